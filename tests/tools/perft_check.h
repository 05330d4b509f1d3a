// A check for the perft walk: after every make, the incremental keys,
// material signature and square-score sum equal those composed from the
// board, and the piece sets, layouts and king squares agree with the board;
// after every take-back, the position and the parent record are restored
// byte for byte. Mismatches are counted and the first one is described.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "../unit/scratch_state.h"
#include "board/position.h"
#include "board/tables.h"

// Static hooks plug into the perft walk as its Check parameter, so all state is shared by the
// whole run. Enter files a snapshot of the position under its ply, AfterMake compares the live
// state with one composed from scratch, and AfterUndo compares it with the filed snapshot. Enter
// must therefore run at a node before its first move.
struct PerftStateCheck {
  struct Snapshot {
    uint8_t board[64];
    Bitboard sets[16];
    Bitboard occ, occFile, occAnti, occDiag;
    uint8_t side, whiteKing, blackKing;
    PlyState* ply;
    PlyState record;
    int32_t height;
    uint64_t topKey;
  };

  // One slot per ply: deeper nodes fill higher slots, so a node's snapshot stays valid for all its
  // sibling moves.
  static inline Snapshot saved[PLY_STACK_SIZE];
  static inline uint64_t makes = 0, undos = 0, failures = 0;
  static inline char firstFailure[256] = "";

  static void Reset() {
    makes = undos = failures = 0;
    firstFailure[0] = 0;
  }

  // One make or take-back can fail several comparisons, so failures may exceed the number of
  // moves. The ply printed is that of the record current at the call.
  static void Fail(const char* what, Move move) {
    if (failures++ == 0) {
      const int from = MoveFrom(move), to = MoveTo(move);
      snprintf(firstFailure, sizeof firstFailure, "%s after %c%c%c%c (kind %d) at ply %d", what,
               'a' + FileOf(from), '1' + RankOf(from), 'a' + FileOf(to), '1' + RankOf(to), int(MoveKind(move)),
               int(currentPly - plyStack));
    }
  }

  static void Take(Snapshot& s) {
    memset(&s, 0, sizeof s);
    memcpy(s.board, board, sizeof board);
    memcpy(s.sets, pieceSets, sizeof pieceSets);
    s.occ = occupied, s.occFile = occupiedByFile, s.occAnti = occupiedByAntiDiagonal, s.occDiag = occupiedByDiagonal;
    s.side = sideToMove, s.whiteKing = whiteKingSquare, s.blackKing = blackKingSquare;
    s.ply = currentPly;
    // A raw byte copy, padding included, because AfterUndo compares the record with memcmp.
    memcpy(&s.record, currentPly, sizeof(PlyState));
    s.height = repetitionHeight;
    // A height of -1 means an empty stack, which has no top key to read; 0 stands in.
    s.topKey = repetitionHeight >= 0 ? repetitionKeys[repetitionHeight] : 0;
  }

  static void Enter() {
    const long index = currentPly - plyStack;
    if (index >= 0 && index < PLY_STACK_SIZE) Take(saved[index]);
  }

  // Runs before the legality test, so moves that leave the mover's own king attacked are checked
  // too.
  static void AfterMake(Move move) {
    makes++;
    const ScratchState d = StateFromScratch();
    const PlyState& p = *currentPly;
    if (p.key != d.key) Fail("key", move);
    if (p.pawnKey != d.pawnKey) Fail("pawn key", move);
    // Bit 31 is masked off here because it is compared one way only: composed 0 with incremental 1
    // passes, composed 1 with incremental 0 fails.
    if ((p.materialSignature & 0x7fffffffu) != (d.signature & 0x7fffffffu)) Fail("material signature", move);
    // Bit 31 wherever set-up would set it; a promotion may leave it set.
    if ((d.signature & 0x80000000u) && !(p.materialSignature & 0x80000000u)) Fail("signature bit 31", move);
    if (uint32_t(p.pstScore) != d.pst) Fail("square-score sum", move);

    if (memcmp(d.sets, pieceSets, sizeof d.sets) != 0) Fail("piece sets", move);
    if (occupied != d.occ || occupiedByFile != d.occFile || occupiedByAntiDiagonal != d.occAnti ||
        occupiedByDiagonal != d.occDiag)
      Fail("occupancy layouts", move);
    if (!(d.sets[WHITE_KING] & SquareBit(whiteKingSquare)) || !(d.sets[BLACK_KING] & SquareBit(blackKingSquare)))
      Fail("king squares", move);
  }

  static void AfterUndo(Move move) {
    undos++;
    const long index = currentPly - plyStack;
    if (index < 0 || index >= PLY_STACK_SIZE) {
      Fail("record pointer", move);
      // Without a valid index there is no snapshot to compare with.
      return;
    }
    Snapshot now;
    Take(now);
    const Snapshot& was = saved[index];
    if (memcmp(now.board, was.board, sizeof now.board) != 0) Fail("board restored", move);
    if (memcmp(now.sets, was.sets, sizeof now.sets) != 0) Fail("piece sets restored", move);
    if (now.occ != was.occ || now.occFile != was.occFile || now.occAnti != was.occAnti || now.occDiag != was.occDiag)
      Fail("occupancy layouts restored", move);
    if (now.side != was.side) Fail("side restored", move);
    if (now.whiteKing != was.whiteKing || now.blackKing != was.blackKing) Fail("king squares restored", move);
    if (now.ply != was.ply) Fail("record pointer restored", move);
    // Any write to the parent's record between Enter and the take-back counts as a mismatch.
    if (memcmp(&now.record, &was.record, sizeof(PlyState)) != 0) Fail("record restored", move);
    // Only the height and top key are compared, not the entries beneath.
    if (now.height != was.height || now.topKey != was.topKey) Fail("repetition stack restored", move);
  }
};
