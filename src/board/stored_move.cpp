#include "board/stored_move.h"

#include "board/gen_side.h"
#include "board/position.h"
#include "board/tables.h"

// The test is exact: a hash move from a key collision must never be one that
// no generator here would produce, since the take-back acts on the kind bits
// whatever piece moved. So pawns need a kind matching the move, every other
// piece kind 0, and castling the king and rook at home with the king, its
// path and its destination unattacked.
template <Color Us> bool IsPseudoLegal(Move move) {
  typedef ColorTraits<Us> T;
  constexpr int own = T::pieceOffset;
  constexpr int enemy = T::enemyOffset;
  typedef GenSide<Us> S;

  const int to = MoveTo(move);
  const int from = MoveFrom(move);
  const int kind = MoveKind(move);
  const int p = board[from];
  const int v = board[to];

  if (p == 0 || (p & 8) != own) return false;
  if ((v != 0 && (v & 8) == own) || v == enemy + KING) return false;

  const Bitboard toBit = SquareBit(to);
  const Bitboard fromBit = SquareBit(from);
  Bitboard enemyAttacks;
  const Bitboard* pawnAttackers;
  if constexpr (Us == White) {
    enemyAttacks = currentPly->blackAttacks;
    pawnAttackers = WhitePawnAttackers;
  } else {
    enemyAttacks = currentPly->whiteAttacks;
    pawnAttackers = BlackPawnAttackers;
  }

  switch (p - own) {
    case PAWN: {
      const bool lastRank = T::RelativeRank(to) == 7;
      // Promotion kinds exactly on the last rank; castling kinds never.
      if (lastRank != (kind >= MOVE_PROMOTE_KNIGHT)) return false;
      if (kind == MOVE_CASTLING || kind == 2) return false;
      if (kind == MOVE_EN_PASSANT)
        return to == currentPly->epSquare && to != 0 && (pawnAttackers[to] & fromBit) != 0;
      if (pawnAttackers[to] & fromBit) return (pieceSets[enemy] & toBit) != 0;
      if (from == to - T::pawnPush) return (occupied & toBit) == 0;
      if (from == to - 2 * T::pawnPush && T::RelativeRank(from) == 1)
        return (occupied & (toBit | SquareBit(to - T::pawnPush))) == 0;
      return false;
    }
    case KNIGHT:
      return kind == MOVE_ORDINARY && (KnightAttacks[from] & toBit) != 0;
    case BISHOP_LIGHT:
    case BISHOP_DARK:
      return kind == MOVE_ORDINARY &&
             ((AntiDiagonalReach(from, occupiedByAntiDiagonal) | DiagonalReach(from, occupiedByDiagonal)) &
              toBit) != 0;
    case ROOK:
      return kind == MOVE_ORDINARY &&
             ((RankReach(from, occupied) | FileReach(from, occupiedByFile)) & toBit) != 0;
    case QUEEN:
      return kind == MOVE_ORDINARY &&
             ((RankReach(from, occupied) | FileReach(from, occupiedByFile) |
               AntiDiagonalReach(from, occupiedByAntiDiagonal) | DiagonalReach(from, occupiedByDiagonal)) &
              toBit) != 0;
    case KING:
      if (kind == MOVE_CASTLING) {
        if (from != T::kingHome) return false;
        if (to == T::shortKingTo)
          return (currentPly->castling & T::castleShortRights) && board[T::shortRookFrom] == own + ROOK &&
                 (occupied & S::CASTLE_SHORT_PATH) == 0 &&
                 (enemyAttacks & (S::CASTLE_SHORT_PATH | SquareBit(T::kingHome))) == 0;
        if (to == T::longKingTo)
          return (currentPly->castling & T::castleLongRights) && board[T::longRookFrom] == own + ROOK &&
                 (occupied & S::CASTLE_LONG_EMPTY) == 0 &&
                 (enemyAttacks & (S::CASTLE_LONG_PATH | SquareBit(T::kingHome))) == 0;
        return false;
      }
      return kind == MOVE_ORDINARY && (KingAttacks[from] & toBit) != 0 && (enemyAttacks & toBit) == 0;
    default:
      return false;
  }
}

template bool IsPseudoLegal<White>(Move);
template bool IsPseudoLegal<Black>(Move);

bool IsPseudoLegal(Move move) { return sideToMove ? IsPseudoLegalWhite(move) : IsPseudoLegalBlack(move); }
