#include "board/see.h"

#include "board/position.h"
#include "board/tables.h"
#include "core/variant.h"
#include "eval/attacks.h"

namespace {

// King values by build: the table's (mover or victim), the defender's king
// inside the exchange, and the mover's king inside the exchange. Each set
// gives the same answer for every legal move.
constexpr int32_t SEE_TABLE_KING = variant::kSmallKingSee ? 12345678 : 55555;
constexpr int32_t SEE_DEFENDER_KING = variant::kSmallKingSee ? 12345 : 55555;
constexpr int32_t SEE_MOVER_KING = variant::kSmallKingSee ? 23456 : 111110;
// A balance above this arises only after the defender's king has captured.
constexpr int32_t SEE_KING_TAKEN = 6174;
constexpr int32_t SEE_MARGIN = -60;

template <Color Us> struct SeeTraits;
template <> struct SeeTraits<White> {
  static Bitboard Blockers(const PlyState* p) { return p->whiteXrayBlockers; }
  static const uint8_t* Slider() { return WhiteXraySlider; }
  static int EnemyKing() { return blackKingSquare; }
  static const Bitboard* OwnPawnAttackers() { return WhitePawnAttackers; }
  static const Bitboard* EnemyPawnAttackers() { return BlackPawnAttackers; }
};
template <> struct SeeTraits<Black> {
  static Bitboard Blockers(const PlyState* p) { return p->blackXrayBlockers; }
  static const uint8_t* Slider() { return BlackXraySlider; }
  static int EnemyKing() { return whiteKingSquare; }
  static const Bitboard* OwnPawnAttackers() { return BlackPawnAttackers; }
  static const Bitboard* EnemyPawnAttackers() { return WhitePawnAttackers; }
};

// The reach of line kind k (0 anti-diagonal, 1 diagonal, 2 rank, 3 file) from
// a square on the line through `to`, which shares `to`'s pattern.
inline Bitboard LineFrom(int k, int s, const int pattern[4]) {
  switch (k) {
    case LINE_ANTI_DIAGONAL: return AntiDiagonalAttacks[s][pattern[0]];
    case LINE_DIAGONAL: return DiagonalAttacks[s][pattern[1]];
    case LINE_RANK: return RankAttacks[s][pattern[2]];
    default: return FileAttacks[s][pattern[3]];
  }
}

// One side's least valuable attacker in `attackers`: its square and value,
// or -1 when the side has none. The king is last.
struct Pick {
  int square;
  int32_t value;
  bool slider;
  bool king;
};

template <int Offset>
inline Pick LeastValuable(Bitboard attackers, int32_t kingValue) {
  Bitboard b;
  if ((b = attackers & pieceSets[Offset + PAWN])) return {LowestBit(b), 100, false, false};
  if ((b = attackers & pieceSets[Offset + KNIGHT])) return {LowestBit(b), 325, false, false};
  if ((b = attackers & (pieceSets[Offset + BISHOP_LIGHT] | pieceSets[Offset + BISHOP_DARK])))
    return {LowestBit(b), 325, true, false};
  if ((b = attackers & pieceSets[Offset + ROOK])) return {LowestBit(b), 500, true, false};
  if ((b = attackers & pieceSets[Offset + QUEEN])) return {LowestBit(b), 975, true, false};
  if ((b = attackers & pieceSets[Offset + KING])) return {LowestBit(b), kingValue, false, true};
  return {-1, 0, false, false};
}

}  // namespace

const int32_t SeeValue[16] = {0, 100, 325, SEE_TABLE_KING, 325, 325, 500, 975,
                              0, 100, 325, SEE_TABLE_KING, 325, 325, 500, 975};

template <Color Us> bool SeeOk(Move move) {
  typedef SeeTraits<Us> T;
  constexpr int us = ColorTraits<Us>::pieceOffset;
  constexpr int them = ColorTraits<Us>::enemyOffset;
  const int to = MoveTo(move), from = MoveFrom(move);
  const int32_t moverValue = SeeValue[board[from]];
  const int32_t victimValue = SeeValue[board[to]];

  // Defenders pinned to their king take no part, unless the pinning slider
  // is the piece that moves or the pin line runs through the destination.
  Bitboard free = pieceSets[them];
  Bitboard pinnedCandidates = T::Blockers(currentPly) & pieceSets[them];
  if (pinnedCandidates) {
    const uint8_t* slider = T::Slider();
    const int enemyKing = T::EnemyKing();
    do {
      const int b = PopLowestBit(pinnedCandidates);
      if (slider[b] != from && LineKind[b][enemyKing] != LineKind[to][b]) free &= SquareClear[b];
    } while (pinnedCandidates);
  }

  const int32_t risk = moverValue - victimValue;
  if (risk > 100 && (T::EnemyPawnAttackers()[to] & pieceSets[them + PAWN] & free)) return false;
  if (risk > 325) {
    if (KnightAttacks[to] & pieceSets[them + KNIGHT] & free) return false;
  }

  int pattern[4];
  pattern[0] = int((occupiedByAntiDiagonal >> AntiDiagonalShift[to]) & 63);
  pattern[1] = int((occupiedByDiagonal >> DiagonalShift[to]) & 63);
  const Bitboard diagonalLines = AntiDiagonalAttacks[to][pattern[0]] | DiagonalAttacks[to][pattern[1]];
  if (risk > 325 &&
      (diagonalLines & (pieceSets[them + BISHOP_LIGHT] | pieceSets[them + BISHOP_DARK]) & free))
    return false;
  pattern[2] = int((occupied >> RankShift[to]) & 63);
  pattern[3] = int((occupiedByFile >> FileShift[to]) & 63);
  const Bitboard straightLines = RankAttacks[to][pattern[2]] | FileAttacks[to][pattern[3]];

  const Bitboard diagonalSliders =
      pieceSets[us + BISHOP_LIGHT] | pieceSets[us + BISHOP_DARK] | pieceSets[us + QUEEN] |
      ((pieceSets[them + BISHOP_LIGHT] | pieceSets[them + BISHOP_DARK] | pieceSets[them + QUEEN]) & free);
  const Bitboard straightSliders = pieceSets[us + ROOK] | pieceSets[us + QUEEN] |
                                   ((pieceSets[them + ROOK] | pieceSets[them + QUEEN]) & free);
  // Slider set by line kind.
  const Bitboard sliders[4] = {diagonalSliders, diagonalSliders, straightSliders, straightSliders};

  const Bitboard ends = SquareBit(from) | SquareBit(to);
  Bitboard attackers =
      (KnightAttacks[to] & (pieceSets[us + KNIGHT] | (pieceSets[them + KNIGHT] & free))) |
      (diagonalLines & diagonalSliders) | (straightLines & straightSliders) |
      (KingAttacks[to] & (pieceSets[us + KING] | pieceSets[them + KING])) |
      (T::OwnPawnAttackers()[to] & pieceSets[us + PAWN]) |
      (T::EnemyPawnAttackers()[to] & pieceSets[them + PAWN] & free);
  attackers &= ~ends;
  Bitboard unseen = ~ends;

  // The slider behind the mover now bears on the destination.
  const int moverLine = LineKind[from][to];
  if (moverLine != LINE_NONE) attackers |= LineFrom(moverLine, from, pattern) & unseen & sliders[moverLine];

  int32_t balance = victimValue - moverValue;
  for (;;) {
    unseen &= ~attackers;

    const Pick d = LeastValuable<them>(attackers & pieceSets[them], SEE_DEFENDER_KING);
    if (d.square < 0) return true;
    // The defender's king stays in the set; any capture after it ends the test.
    if (!d.king) {
      attackers &= SquareClear[d.square];
      // A piece that has captured never joins again, even when a later
      // discovery looks through its square.
      unseen &= SquareClear[d.square];
    }
    if (d.slider) {
      const int k = LineKind[d.square][to];
      attackers |= LineFrom(k, d.square, pattern) & unseen & sliders[k];
    }
    balance += d.value;
    if (balance < SEE_MARGIN) return false;

    const Bitboard ours = attackers & pieceSets[us];
    if (!ours) return false;
    if (ours == (ours & pieceSets[us + KING]) && balance > SEE_KING_TAKEN) return true;
    const Pick a = LeastValuable<us>(ours, SEE_MOVER_KING);
    attackers &= SquareClear[a.square];
    unseen &= SquareClear[a.square];
    if (a.slider) {
      const int k = LineKind[a.square][to];
      attackers |= LineFrom(k, a.square, pattern) & unseen & sliders[k];
    }
    balance -= a.value;
    if (balance >= SEE_MARGIN) return true;
  }
}

template bool SeeOk<White>(Move);
template bool SeeOk<Black>(Move);
