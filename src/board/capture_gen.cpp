#include "board/capture_gen.h"

#include "board/gen_side.h"
#include "board/position.h"
#include "board/tables.h"

uint32_t CaptureOrderTable[240];

void InitCaptureOrderScores() {
  // Indexed by kind (code & 7): order-byte rank and worth for the class.
  // The king is never a victim; as mover its class is always 0.
  static const int rankOf[8] = {0, 0, 1, 5, 2, 2, 3, 4};
  static const int worthOf[8] = {0, 0, 1, 9, 1, 1, 2, 3};
  static const uint32_t quietOf[8] = {0,          0x06008000, 0x05008000, 0x07000000,
                                      0x04008000, 0x04008000, 0x03008000, 0x02008000};
  for (int colour = 0; colour < 16; colour += 8) {
    int enemy = 8 - colour;
    for (int mover = 1; mover <= 7; mover++) {
      uint32_t* row = &CaptureOrderTable[16 * (colour + mover - 1)];
      row[0] = quietOf[mover];
      for (int victim = 1; victim <= 7; victim++) {
        if (victim == KING) continue;
        uint32_t order = 0xB0 + 8 * rankOf[victim] - rankOf[mover];
        uint32_t cls = 0;
        if (mover != KING) cls = worthOf[victim] > worthOf[mover] ? 2 : worthOf[victim] == worthOf[mover] ? 1 : 0;
        row[enemy + victim] = (order << 24) | (cls << 20);
      }
    }
  }
}

namespace {

constexpr uint32_t EP_SCORE = 0xb0100000;
constexpr uint32_t PUSH_QUEEN_SCORE = 0xd8000000;
constexpr uint32_t PUSH_KNIGHT_SCORE = 0xc2000000;
constexpr uint32_t CAPTURE_QUEEN_BONUS = 0x28000000;
constexpr uint32_t CAPTURE_KNIGHT_BONUS = 0x1a000000;
constexpr uint32_t EVASION_QUEEN_BONUS = 0x20000000;

// One entry per square of dest, scored by the mover's row at the piece
// standing there (column 0 for an empty square).
inline MoveEntry* AddPieceMoves(MoveEntry* list, const uint32_t* row, int from, Bitboard dest) {
  while (dest) {
    int to = PopLowestBit(dest);
    *list++ = row[board[to]] | Entry(from, to);
  }
  return list;
}

inline const uint32_t* Row(int code) { return &CaptureOrderTable[16 * (code - 1)]; }

// Knight, bishop, rook and queen moves of side Us onto the squares of dest,
// in that order of pieces; both bishop codes score by the light-square row.
template <Color Us> inline MoveEntry* AddOfficerMoves(MoveEntry* list, Bitboard dest) {
  typedef GenSide<Us> S;
  for (Bitboard b = pieceSets[S::KNIGHT_CODE]; b;) {
    int from = PopLowestBit(b);
    list = AddPieceMoves(list, Row(S::KNIGHT_CODE), from, KnightAttacks[from] & dest);
  }
  for (Bitboard b = pieceSets[S::BISHOP_LIGHT_CODE] | pieceSets[S::BISHOP_DARK_CODE]; b;) {
    int from = PopLowestBit(b);
    list = AddPieceMoves(list, Row(S::BISHOP_LIGHT_CODE), from, BishopReach(from) & dest);
  }
  for (Bitboard b = pieceSets[S::ROOK_CODE]; b;) {
    int from = PopLowestBit(b);
    list = AddPieceMoves(list, Row(S::ROOK_CODE), from, RookReach(from) & dest);
  }
  for (Bitboard b = pieceSets[S::QUEEN_CODE]; b;) {
    int from = PopLowestBit(b);
    list = AddPieceMoves(list, Row(S::QUEEN_CODE), from, QueenReach(from) & dest);
  }
  return list;
}

}  // namespace

template <Color Us> MoveEntry* GenerateCaptures(MoveEntry* list, Bitboard targets) {
  typedef GenSide<Us> S;
  MoveEntry* const start = list;
  const PlyState* ply = currentPly;
  const Bitboard pawns = pieceSets[S::PAWN_CODE];
  const Bitboard enemyKing = pieceSets[S::ENEMY_KING_CODE];

  // En passant, the capture toward the a-file first; listed whatever targets holds.
  if (int ep = ply->epSquare) {
    if (FileOf(ep) != 7) {
      int from = ep - S::A_CAPTURE;
      if (board[from] == S::PAWN_CODE) *list++ = EP_SCORE | Entry(from, ep, MOVE_EN_PASSANT);
    }
    if (FileOf(ep) != 0) {
      int from = ep - S::H_CAPTURE;
      if (board[from] == S::PAWN_CODE) *list++ = EP_SCORE | Entry(from, ep, MOVE_EN_PASSANT);
    }
  }

  // No capture exists when no target is attacked; promotions still may.
  if (targets & S::OwnAttacks(ply)) {
    const uint32_t* pawnRow = Row(S::PAWN_CODE);
    Bitboard dest = S::CaptureTowardA(pawns) & targets & ~S::PROMOTION_RANK_MASK;
    while (dest) {
      int to = PopLowestBit(dest);
      *list++ = pawnRow[board[to]] | Entry(to - S::A_CAPTURE, to);
    }
    dest = S::CaptureTowardH(pawns) & targets & ~S::PROMOTION_RANK_MASK;
    while (dest) {
      int to = PopLowestBit(dest);
      *list++ = pawnRow[board[to]] | Entry(to - S::H_CAPTURE, to);
    }

    list = AddOfficerMoves<Us>(list, targets);
    int king = S::OwnKingSquare();
    list = AddPieceMoves(list, Row(S::KING_CODE), king, KingAttacks[king] & targets);
  }

  // Queen promotions, and knight promotions that give check.
  const uint32_t* pawnRow = Row(S::PAWN_CODE);
  for (Bitboard b = pawns & S::PRE_PROMOTION_RANK_MASK; b;) {
    int from = PopLowestBit(b);
    int to = from + S::PUSH;
    if (!board[to]) {
      *list++ = PUSH_QUEEN_SCORE | Entry(from, to, MOVE_PROMOTE_QUEEN);
      if (KnightAttacks[to] & enemyKing) *list++ = PUSH_KNIGHT_SCORE | Entry(from, to, MOVE_PROMOTE_KNIGHT);
    }
    if (FileOf(from) != 0) {
      to = from + S::A_CAPTURE;
      if (targets & SquareBit(to)) {
        *list++ = (pawnRow[board[to]] + CAPTURE_QUEEN_BONUS) | Entry(from, to, MOVE_PROMOTE_QUEEN);
        if (KnightAttacks[to] & enemyKing)
          *list++ = (pawnRow[board[to]] + CAPTURE_KNIGHT_BONUS) | Entry(from, to, MOVE_PROMOTE_KNIGHT);
      }
    }
    if (FileOf(from) != 7) {
      to = from + S::H_CAPTURE;
      if (targets & SquareBit(to)) {
        *list++ = (pawnRow[board[to]] + CAPTURE_QUEEN_BONUS) | Entry(from, to, MOVE_PROMOTE_QUEEN);
        if (KnightAttacks[to] & enemyKing)
          *list++ = (pawnRow[board[to]] + CAPTURE_KNIGHT_BONUS) | Entry(from, to, MOVE_PROMOTE_KNIGHT);
      }
    }
  }

  return EndMoveList(start, list);
}

template <Color Us> MoveEntry* GenerateEvasions(MoveEntry* list, Bitboard targets) {
  typedef GenSide<Us> S;
  MoveEntry* const start = list;
  const PlyState* ply = currentPly;
  const int king = S::OwnKingSquare();
  Bitboard checkers = S::OwnCheckers(ply);
  const int checker = PopLowestBit(checkers);

  // King steps: off the checking lines (a pawn checks only its square, so
  // every neighbour stays open to it), unattacked, not onto own pieces.
  Bitboard escapes = KingEscapes[king][checker];
  if (board[checker] == S::ENEMY_PAWN_CODE) escapes |= KingAttacks[king];
  escapes &= ~S::EnemyAttacks(ply) & ~pieceSets[S::OWN_SET] & targets;
  if (checkers) {
    int second = LowestBit(checkers);
    if (board[second] != S::ENEMY_PAWN_CODE) escapes &= KingEscapes[king][second];
  }
  list = AddPieceMoves(list, Row(S::KING_CODE), king, escapes);
  if (checkers) {
    return EndMoveList(start, list);
  }

  const Bitboard block = targets & EvasionTargets[king][checker];
  if (block) {
    const uint32_t* pawnRow = Row(S::PAWN_CODE);
    const Bitboard checkerBit = SquareBit(checker);
    const Bitboard ownPawns = pieceSets[S::PAWN_CODE];

    // Pawn captures of the checker, the one toward the h-file first: it
    // stands on the lower file of the same rank, so ascending order gives
    // it first. The table keeps a checker on the far ranks from indexing
    // off the board.
    if (block & checkerBit) {
      for (Bitboard capturers = S::OwnPawnAttackers(checker) & ownPawns; capturers;) {
        int from = PopLowestBit(capturers);
        uint32_t score = pawnRow[board[checker]];
        if (checkerBit & S::PROMOTION_RANK_MASK) {
          *list++ = (score + EVASION_QUEEN_BONUS) | Entry(from, checker, MOVE_PROMOTE_QUEEN);
          *list++ = Entry(from, checker, MOVE_PROMOTE_KNIGHT);
          *list++ = Entry(from, checker, MOVE_PROMOTE_ROOK);
          *list++ = Entry(from, checker, MOVE_PROMOTE_BISHOP);
        } else {
          *list++ = score | Entry(from, checker);
        }
      }
    }

    // En passant of a checking pawn that has just made its double step.
    if (int ep = ply->epSquare) {
      if (block & SquareBit(ep - S::PUSH)) {
        if (FileOf(ep) != 0) {
          int from = ep - S::H_CAPTURE;
          if (board[from] == S::PAWN_CODE) *list++ = EP_SCORE | Entry(from, ep, MOVE_EN_PASSANT);
        }
        if (FileOf(ep) != 7) {
          int from = ep - S::A_CAPTURE;
          if (board[from] == S::PAWN_CODE) *list++ = EP_SCORE | Entry(from, ep, MOVE_EN_PASSANT);
        }
      }
    }

    // Interposing pushes; the squares between king and checker are empty.
    const uint32_t pushScore = pawnRow[0];
    Bitboard single = S::Push(ownPawns) & ~occupied;
    for (Bitboard dest = single & block; dest;) {
      int to = PopLowestBit(dest);
      int from = to - S::PUSH;
      if (SquareBit(to) & S::PROMOTION_RANK_MASK) {
        *list++ = pushScore | Entry(from, to, MOVE_PROMOTE_QUEEN);
        *list++ = Entry(from, to, MOVE_PROMOTE_KNIGHT);
        *list++ = Entry(from, to, MOVE_PROMOTE_ROOK);
        *list++ = Entry(from, to, MOVE_PROMOTE_BISHOP);
      } else {
        *list++ = pushScore | Entry(from, to);
      }
    }
    for (Bitboard dest = S::Push(single & S::DOUBLE_STEP_OVER_MASK) & ~occupied & block; dest;) {
      int to = PopLowestBit(dest);
      *list++ = pushScore | Entry(to - 2 * S::PUSH, to);
    }

    list = AddOfficerMoves<Us>(list, block);
  }

  return EndMoveList(start, list);
}

template MoveEntry* GenerateCaptures<White>(MoveEntry*, Bitboard);
template MoveEntry* GenerateCaptures<Black>(MoveEntry*, Bitboard);
template MoveEntry* GenerateEvasions<White>(MoveEntry*, Bitboard);
template MoveEntry* GenerateEvasions<Black>(MoveEntry*, Bitboard);

MoveEntry* GenerateCaptures(MoveEntry* list, Bitboard targets) {
  return sideToMove ? GenerateCapturesWhite(list, targets & pieceSets[BLACK_PIECES])
                    : GenerateCapturesBlack(list, targets & pieceSets[WHITE_PIECES]);
}

MoveEntry* GenerateEvasions(MoveEntry* list, Bitboard targets) {
  return sideToMove ? GenerateEvasionsWhite(list, targets) : GenerateEvasionsBlack(list, targets);
}
