// Replay of the game's move words after a "position" set-up, keeping the
// ply and repetition stacks within bounds however long the game.
#include "board/move_replay.h"

#include <cstring>

#include "board/capture_gen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/quiet_gen.h"
#include "board/text_word.h"
#include "board/upcalls.h"
#include "core/types.h"
#include "eval/attacks.h"

namespace {

inline bool IsFileChar(char c) { return c >= 'a' && c <= 'h'; }
inline bool IsRankChar(char c) { return c >= '1' && c <= '8'; }

// At the top of either stack, keep only the newest 256 records and keys:
// the repetition test never looks further back than the 8-bit reversible
// count, so every position that can still repeat stays.
void MakeRoomForMove() {
  constexpr int KEEP = 256;
  const int ply = int(currentPly - plyStack);
  if (ply >= PLY_STACK_SIZE - 1) {
    memmove(plyStack, plyStack + (ply - (KEEP - 1)), KEEP * sizeof(PlyState));
    currentPly = plyStack + (KEEP - 1);
  }
  if (repetitionHeight >= REPETITION_STACK_SIZE - 1) {
    memmove(repetitionKeys, repetitionKeys + (repetitionHeight - (KEEP - 1)), KEEP * sizeof(uint64_t));
    repetitionHeight = KEEP - 1;
  }
}

// Plays one move word, if a generated move of the current position matches
// it and does not leave the mover's king attacked.
void ApplyMoveWord(const Word& w) {
  if (w.length < 4 || !IsFileChar(w.start[0]) || !IsRankChar(w.start[1]) || !IsFileChar(w.start[2]) ||
      !IsRankChar(w.start[3])) {
    ParseErrorHook("bad move word %.*s", int(w.length > 16 ? 16 : w.length), w.start);
    return;
  }
  ComputeAttackMaps();
  PlyState* p = currentPly;
  const bool inCheck = sideToMove ? (p->blackAttacks & pieceSets[WHITE_KING]) != 0
                                  : (p->whiteAttacks & pieceSets[BLACK_KING]) != 0;
  // Twice the generators' room: captures and quiet moves share the array.
  MoveEntry list[2 * MOVE_LIST_SIZE];
  if (inCheck) {
    GenerateEvasions(list, ~Bitboard(0));
  } else {
    MoveEntry* end = GenerateCaptures(list, occupied);
    GenerateQuietMoves(end);
  }

  const int from = MakeSquare(w.start[0] - 'a', w.start[1] - '1');
  const int to = MakeSquare(w.start[2] - 'a', w.start[3] - '1');
  uint32_t move = uint32_t(from * 64 + to);
  if (move) {
    const int piece = board[from];
    if ((piece == WHITE_KING || piece == BLACK_KING) && (to - from == 2 || from - to == 2))
      move |= MOVE_CASTLING << 12;
    if (to && to == p->epSquare && (piece == WHITE_PAWN || piece == BLACK_PAWN)) move |= MOVE_EN_PASSANT << 12;
  }
  if (w.length == 5) {
    switch (w.start[4]) {
      case 'n': move |= MOVE_PROMOTE_KNIGHT << 12; break;
      case 'b': move |= MOVE_PROMOTE_BISHOP << 12; break;
      case 'r': move |= MOVE_PROMOTE_ROOK << 12; break;
      case 'q': move |= MOVE_PROMOTE_QUEEN << 12; break;
      default: break;
    }
  }

  for (const MoveEntry* e = list; *e; ++e) {
    if (EntryMove(*e) != move) continue;
    MakeRoomForMove();
    const uint8_t mover = sideToMove;
    MakeMoveUncounted(Move(move));
    ComputeAttackMaps();
    if (mover ? currentPly->whiteKingCheckers : currentPly->blackKingCheckers) {
      UndoMove(Move(move));
      break;
    }
    return;
  }
  ParseErrorHook("move not matched %.*s", int(w.length > 16 ? 16 : w.length), w.start);
}

}  // namespace

void ApplyMoveList(const char* text) {
  if (!positionReady) {
    if (ReadWord(text).length) ParseErrorHook("moves on an unusable position");
    return;
  }
  for (;;) {
    const Word w = ReadWord(text);
    if (!w.length) return;
    ApplyMoveWord(w);
    text = w.start + w.length;
  }
}
