#include "eval/attacks.h"

#include "board/position.h"
#include "board/tables.h"
#include "core/color.h"

uint8_t WhiteXraySlider[64];
uint8_t BlackXraySlider[64];

namespace {

// What one side's piece walk writes: its attack set, the checkers of the
// enemy king, its blocker set and its slider table.
struct SideTargets {
  Bitboard* attacks;
  Bitboard* enemyKingCheckers;
  Bitboard* blockers;
  uint8_t* xraySlider;
};

// The slider on s and the enemy king on k attack, along one kind of line,
// only the squares strictly between them: the lone piece there, or the empty
// squares when nothing stands between.
inline void RecordXray(const SideTargets& t, int s, Bitboard x) {
  if (x) {
    *t.blockers |= x;
    t.xraySlider[LowestBit(x)] = uint8_t(s);
  }
}

inline void DiagonalXray(const SideTargets& t, int s, int k) {
  if (BishopRays[s] & SquareBit(k)) RecordXray(t, s, BishopReach(s) & BishopReach(k));
}

inline void OrthogonalXray(const SideTargets& t, int s, int k) {
  if (RookRays[s] & SquareBit(k)) RecordXray(t, s, RookReach(s) & RookReach(k));
}

// Knights, bishops of both square colours, rooks, queens of side Us, each
// from the lowest square up. A slider that gives check gets no x-ray step.
template <Color Us>
inline void PieceAttacks(const SideTargets& t, int enemyKing) {
  constexpr int off = ColorTraits<Us>::pieceOffset;
  const Bitboard kingBit = SquareBit(enemyKing);
  Bitboard attacks = *t.attacks;
  Bitboard checkers = *t.enemyKingCheckers;

  for (Bitboard b = pieceSets[off + KNIGHT]; b;) {
    int s = PopLowestBit(b);
    Bitboard a = KnightAttacks[s];
    attacks |= a;
    if (a & kingBit) checkers |= SquareBit(s);
  }
  for (Bitboard b = pieceSets[off + BISHOP_LIGHT] | pieceSets[off + BISHOP_DARK]; b;) {
    int s = PopLowestBit(b);
    Bitboard a = BishopReach(s);
    attacks |= a;
    if (a & kingBit) checkers |= SquareBit(s);
    else DiagonalXray(t, s, enemyKing);
  }
  for (Bitboard b = pieceSets[off + ROOK]; b;) {
    int s = PopLowestBit(b);
    Bitboard a = RookReach(s);
    attacks |= a;
    if (a & kingBit) checkers |= SquareBit(s);
    else OrthogonalXray(t, s, enemyKing);
  }
  for (Bitboard b = pieceSets[off + QUEEN]; b;) {
    int s = PopLowestBit(b);
    Bitboard a = QueenReach(s);
    attacks |= a;
    if (a & kingBit) {
      checkers |= SquareBit(s);
    } else if (BishopRays[s] & kingBit) {
      DiagonalXray(t, s, enemyKing);
    } else {
      OrthogonalXray(t, s, enemyKing);
    }
  }
  *t.attacks = attacks;
  *t.enemyKingCheckers = checkers;
}

}  // namespace

void ComputeAttackMaps() {
  PlyState* p = currentPly;
  const int wk = whiteKingSquare;
  const int bk = blackKingSquare;
  const Bitboard wkBit = SquareBit(wk);
  const Bitboard bkBit = SquareBit(bk);

  p->whiteXrayBlockers = 0;
  p->blackXrayBlockers = 0;

  p->whiteAttacks = KingAttacks[wk];
  p->blackKingCheckers = (p->whiteAttacks & bkBit) ? wkBit : 0;
  p->blackAttacks = KingAttacks[bk];
  p->whiteKingCheckers = (p->blackAttacks & wkBit) ? bkBit : 0;

  PieceAttacks<White>({&p->whiteAttacks, &p->blackKingCheckers, &p->whiteXrayBlockers, WhiteXraySlider}, bk);
  PieceAttacks<Black>({&p->blackAttacks, &p->whiteKingCheckers, &p->blackXrayBlockers, BlackXraySlider}, wk);

  // Pawn checkers stand on the squares from which a pawn of their colour hits the king.
  const Bitboard wp = pieceSets[WHITE_PAWN], bp = pieceSets[BLACK_PAWN];
  p->blackKingCheckers |= WhitePawnAttackers[bk] & wp;
  p->whiteKingCheckers |= BlackPawnAttackers[wk] & bp;
  p->whiteAttacks |= PawnAttackSet<White>(wp);
  p->blackAttacks |= PawnAttackSet<Black>(bp);
}
