// Piece sets, occupancy layouts, king squares, keys, material signature and
// square-score sum of the global position, composed here from their
// definitions and the board, side to move and the record's castling rights
// and en passant square alone, for comparing with what set-up and
// make/take-back keep incrementally. No test framework needed, so the test
// tools can use it too.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/tables.h"
#include "board/zobrist.h"
#include "core/types.h"
#include "eval/pst.h"

struct ScratchState {
  Bitboard sets[16];
  Bitboard occ, occFile, occAnti, occDiag;
  int whiteKing, blackKing;  // -1 when missing
  uint64_t key, pawnKey;
  uint32_t signature;
  uint32_t pst;
};

inline ScratchState StateFromScratch() {
  ScratchState d{};
  d.whiteKing = d.blackKing = -1;
  d.pawnKey = PAWN_KEY_CONSTANT;
  int counts[16] = {};
  for (int sq = 0; sq < 64; ++sq) {
    int c = board[sq];
    if (!c) continue;
    ++counts[c];
    d.sets[c] |= SquareBit(sq);
    d.sets[c & 8] |= SquareBit(sq);
    d.occ |= SquareBit(sq);
    d.occFile |= uint64_t(1) << FileLayoutIndex[sq];
    d.occAnti |= uint64_t(1) << AntiDiagonalLayoutIndex[sq];
    d.occDiag |= uint64_t(1) << DiagonalLayoutIndex[sq];
    if (c == WHITE_KING) d.whiteKing = sq;
    if (c == BLACK_KING) d.blackKing = sq;
    d.key ^= pieceKeys[c][sq];
    if ((c & 7) == PAWN || (c & 7) == KING) d.pawnKey ^= pieceKeys[c][sq];
    d.pst += uint32_t(PieceSquareTable[c][sq]);
  }
  const PlyState* p = currentPly;
  d.key ^= castlingKeys[p->castling];
  d.pawnKey ^= castlingKeys[p->castling];
  if (p->epSquare) d.key ^= epKeys[p->epSquare & 7];
  if (sideToMove) d.key ^= sideKey;
  // Phase 1 per minor, 3 per rook, 6 per queen; the mixed-radix count index.
  int phase = 0;
  for (int side = 0; side < 16; side += 8)
    phase += counts[side + 2] + counts[side + 4] + counts[side + 5] + 3 * counts[side + 6] + 6 * counts[side + 7];
  uint32_t index = counts[7] * 1 + counts[15] * 2 + counts[6] * 4 + counts[14] * 12 + counts[4] * 36 +
                   counts[5] * 72 + counts[12] * 144 + counts[13] * 288 + counts[2] * 576 + counts[10] * 1728 +
                   counts[1] * 5184 + counts[9] * 46656;
  d.signature = (index << 8) + uint32_t(phase);
  bool out = false;
  for (int side = 0; side < 16; side += 8)
    out = out || counts[side + 7] >= 2 || counts[side + 6] >= 3 || counts[side + 4] >= 2 ||
          counts[side + 5] >= 2 || counts[side + 2] >= 3 || counts[side + 1] > 8;
  if (out) d.signature |= 0x80000000u;
  return d;
}
