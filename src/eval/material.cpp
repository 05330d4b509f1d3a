/*
 * Turns a set of piece counts into a precomputed evaluation record: a value, a scale and a set of
 * flags. At start-up InitMaterialTable walks each index, decodes it to counts, and
 * ComputeMaterialEntry prices those counts at four game phases, interpolates between them and
 * shrinks the result by a draw factor for the side ahead. All of this depends on the index alone,
 * so entries can be filled in any order and need no board. SimpleMaterialBalance stands apart: it
 * reads the current bitboards and uses neither the table nor the phases.
 */
#include "eval/material.h"

#include "board/position.h"

MaterialEntry MaterialTable[MATERIAL_TABLE_SIZE];

// Reads the index as a mixed-radix number: dividing by a kind's weight and taking the remainder by
// its base gives that digit. The bases cap the counts at one queen, two rooks, one bishop per
// square colour, two knights and eight pawns a side.
MaterialCounts MaterialCountsOfIndex(int i) {
  MaterialCounts c;
  c.wQ = i % 2;
  c.bQ = i / MATERIAL_WEIGHT_BQ % 2;
  c.wR = i / MATERIAL_WEIGHT_WR % 3;
  c.bR = i / MATERIAL_WEIGHT_BR % 3;
  c.wBl = i / MATERIAL_WEIGHT_WBL % 2;
  c.wBd = i / MATERIAL_WEIGHT_WBD % 2;
  c.bBl = i / MATERIAL_WEIGHT_BBL % 2;
  c.bBd = i / MATERIAL_WEIGHT_BBD % 2;
  c.wN = i / MATERIAL_WEIGHT_WN % 3;
  c.bN = i / MATERIAL_WEIGHT_BN % 3;
  c.wP = i / MATERIAL_WEIGHT_WP % 9;
  c.bP = i / MATERIAL_WEIGHT_BP % 9;
  return c;
}

// Inverse of MaterialCountsOfIndex for counts within its digit ranges. Nothing is checked here: a
// second queen, for example, gives an index that decodes to some other material, so callers must
// keep such positions away from the table.
int MaterialIndexOfCounts(const MaterialCounts& c) {
  return c.wQ * MATERIAL_WEIGHT_WQ + c.bQ * MATERIAL_WEIGHT_BQ + c.wR * MATERIAL_WEIGHT_WR +
         c.bR * MATERIAL_WEIGHT_BR + c.wBl * MATERIAL_WEIGHT_WBL + c.wBd * MATERIAL_WEIGHT_WBD +
         c.bBl * MATERIAL_WEIGHT_BBL + c.bBd * MATERIAL_WEIGHT_BBD + c.wN * MATERIAL_WEIGHT_WN +
         c.bN * MATERIAL_WEIGHT_BN + c.wP * MATERIAL_WEIGHT_WP + c.bP * MATERIAL_WEIGHT_BP;
}

// ---- phase values -------------------------------------------------------------

namespace {

// One term per row: its value at phases 32, 24, 8 and 0, packed as four
// signed 16-bit lanes so that a term is added to all four phases at once.
constexpr uint64_t Lanes(int v32, int v24, int v8, int v0) {
  // A negative lane borrows one from the lane above it, so a lane can't be read by a plain shift
  // and mask. UnpackMaterialLane undoes the borrow.
  return uint64_t(int64_t(v32)) + (uint64_t(int64_t(v24)) << 16) + (uint64_t(int64_t(v8)) << 32) +
         (uint64_t(int64_t(v0)) << 48);
}
constexpr uint64_t PAWN_LANES = Lanes(80, 90, 110, 125);
constexpr uint64_t KNIGHT_LANES = Lanes(265, 280, 320, 355);
constexpr uint64_t BISHOP_LANES = Lanes(280, 295, 325, 360);
constexpr uint64_t ROOK_LANES = Lanes(405, 450, 550, 610);
constexpr uint64_t QUEEN_LANES = Lanes(800, 875, 1025, 1150);
constexpr uint64_t BISHOP_PAIR_LANES = Lanes(35, 40, 50, 55);
constexpr uint64_t ROOK_PAWNS_LANES = Lanes(5, 4, 2, 0);
constexpr uint64_t KNIGHT_PAWNS_LANES = Lanes(0, 2, 4, 5);
constexpr uint64_t TWO_ROOKS_LANES = Lanes(16, 20, 28, 32);
constexpr uint64_t MAJORS_LANES = Lanes(8, 10, 14, 16);
constexpr uint64_t MINORS_LANES = Lanes(20, 15, 10, 5);

// A signed multiplier times a lane constant, wrapping like the lanes' carries.
constexpr uint64_t Times(int n, uint64_t lanes) { return uint64_t(int64_t(n)) * lanes; }

}  // namespace

// Builds white minus black for all four phases in one sum. Each term changes sign when the colours
// are swapped, so mirrored material gets exactly the opposite value; a new term must keep that.
// Lane sums must also stay within signed 16 bits.
uint64_t PackedMaterialValue(int wP, int wN, int wB, int wR, int wQ, int bP, int bN, int bB, int bR,
                             int bQ) {
  // Black minus white, unlike the piece terms, because a second rook or a second major piece is a
  // deduction for its owner. White with two rooks against one loses 32 + 16 at phase 0 if black
  // has no queen.
  int twoRooks = (bR == 2 ? 1 : 0) - (wR == 2 ? 1 : 0);
  int majors = (bR + bQ >= 2 ? 1 : 0) - (wR + wQ >= 2 ? 1 : 0);
  // Only the sign of the difference counts: being two minors ahead earns the same bonus as being
  // one ahead.
  int minors = (wN + wB > bN + bB) ? 1 : (wN + wB < bN + bB ? -1 : 0);
  // The pawn terms pivot on five own pawns and have opposite signs: with eight pawns each rook
  // loses 15 at phase 32, while each knight gains 15 at phase 0. With fewer than five, rooks gain
  // and knights lose.
  return Times(wP - bP, PAWN_LANES) + Times(wN - bN, KNIGHT_LANES) + Times(wB - bB, BISHOP_LANES) +
         Times(wR - bR, ROOK_LANES) + Times(wQ - bQ, QUEEN_LANES) +
         Times(wB / 2 - bB / 2, BISHOP_PAIR_LANES) +
         Times(bR * (bP - 5) - wR * (wP - 5), ROOK_PAWNS_LANES) +
         Times(wN * (wP - 5) - bN * (bP - 5), KNIGHT_PAWNS_LANES) + Times(twoRooks, TWO_ROOKS_LANES) +
         Times(majors, MAJORS_LANES) + Times(minors, MINORS_LANES);
}

// Lane 0 is phase 32, lane 1 is 24, lane 2 is 8 and lane 3 is 0. The lower lanes have to be peeled
// off first even when only a high one is wanted.
int UnpackMaterialLane(uint64_t packed, int lane) {
  // Peel the lanes off from the bottom: each lane is its 16 bits read as a
  // signed number, and removing it undoes the borrow it made from the next.
  int value = 0;
  for (int k = 0; k <= lane; ++k) {
    // Lanes(-1, 5, 0, 0) is stored as 0x4ffff. The low 16 bits read as -1; subtracting that gives
    // 0x50000, and the shift leaves the true 5 rather than 4.
    value = int16_t(uint16_t(packed & 0xffff));
    packed = (packed - uint64_t(int64_t(value))) >> 16;
  }
  return value;
}

// ---- draw factors -------------------------------------------------------------

namespace {

// One side's counts as the draw rules see them. B is the total of Bl and Bd, which are needed only
// to tell whether two bishops run on the same colour.
struct Side {
  int P, N, B, Bl, Bd, R, Q;
  int Minors() const { return N + B; }
  // Coarse strength used to choose the rule group: minor 1, rook 2, queen 4. Pawns are left out,
  // as they are in Points and Bare.
  int Weight() const { return N + B + 2 * R + 4 * Q; }
  int Points() const { return 3 * N + 3 * B + 5 * R + 9 * Q; }
  bool Bare() const { return N + B + R + Q == 0; }
  // Exactly this many of each piece kind, minors split into knights and bishops.
  bool Is(int n, int b, int r, int q) const { return N == n && B == b && R == r && Q == q; }
  // Exactly this many minors of any kind, with the given rooks and queens.
  bool IsMinors(int m, int r, int q) const { return Minors() == m && R == r && Q == q; }
};

// Tenths of the material value that the stronger side S keeps against W.
int DrawFactor(const Side& s, const Side& w) {
  // Two pawns keep the full value whatever the pieces are. W's own pawns are consulted in just two
  // places below, both where S has two knights.
  if (s.P >= 2) return 10;

  if (s.P == 1) {
    if (w.Bare()) return 10;
    // W has exactly one minor piece. S with a lone minor keeps 3 tenths, with a lone rook 7; two
    // knights do better when W has a pawn.
    if (w.IsMinors(1, 0, 0)) {
      if (s.IsMinors(1, 0, 0)) return 3;
      if (s.Is(0, 0, 1, 0)) return 7;
      if (s.Is(2, 0, 0, 0)) return w.P > 0 ? 5 : 3;
      return 10;
    }
    if (w.Is(0, 0, 1, 0)) return s.Is(0, 0, 1, 0) ? 8 : 10;
    if (w.IsMinors(2, 0, 0)) return s.Weight() == 2 ? 4 : 10;
    // W of weight 3 or more.
    if (s.Weight() != w.Weight()) return 10;
    // Both sides now have equal weight of at least 3. Any minor on W's side gives 3, a lone queen
    // 7, and what is left, rooks with or without a queen, 5.
    if (w.Minors() > 0) return 3;
    if (w.Is(0, 0, 0, 1)) return 7;
    return 5;
  }

  // S has no pawns.
  if (s.Bare()) return 10;
  // A lone minor without pawns cannot win by force, so the whole material value becomes zero,
  // whatever W has.
  if (s.IsMinors(1, 0, 0)) return 0;

  const int ws = s.Weight();
  // Heavy material is judged by the point margin instead of by exact pieces. Queen, rook and
  // knight (17) against queen and rook (14) differ by 3 and keep 4 tenths. A negative margin falls
  // into the first case.
  if (ws >= 7) {
    const int d = s.Points() - w.Points();
    if (d <= 1) return 1;
    if (d == 2) return 2;
    if (d == 3) return 4;
    if (d == 4) return 7;
    return 9;
  }

  // S of weight 2 to 6: by S's exact material, against W's.
  const int ww = w.Weight();
  // Names for W's exact material. In the cases below, these specific tests must come before the
  // broad ones on ww, since the first match wins; material matched by neither keeps the full 10.
  const bool wOneKnight = w.Is(1, 0, 0, 0);
  const bool wOneBishop = w.Is(0, 1, 0, 0);
  const bool wOneMinor = w.IsMinors(1, 0, 0);
  const bool wOneRook = w.Is(0, 0, 1, 0);
  const bool wOneQueen = w.Is(0, 0, 0, 1);
  const bool wTwoKnights = w.Is(2, 0, 0, 0);
  const bool wTwoBishops = w.Is(0, 2, 0, 0);
  const bool wBishopKnight = w.Is(1, 1, 0, 0);
  const bool wTwoMinors = w.IsMinors(2, 0, 0);
  const bool wThreeMinors = w.IsMinors(3, 0, 0);
  const bool wFourMinors = w.IsMinors(4, 0, 0);
  const bool wRookMinor = w.IsMinors(1, 1, 0);
  const bool wRookTwoMinors = w.IsMinors(2, 1, 0);
  const bool wRookThreeMinors = w.IsMinors(3, 1, 0);
  const bool wTwoRooks = w.Is(0, 0, 2, 0);
  const bool wTwoRooksMinor = w.IsMinors(1, 2, 0);
  const bool wQueenMinor = w.IsMinors(1, 0, 1);
  const bool wQueenRook = w.Is(0, 0, 1, 1);
  const bool wQueenTwoMinors = w.IsMinors(2, 0, 1);

  if (s.Is(2, 0, 0, 0)) {  // two knights
    // Two knights cannot force mate against a bare king, hence 0. With a pawn on W's side mate can
    // be possible, because the pawn's moves can remove the stalemate.
    if (w.Bare()) return w.P == 0 ? 0 : 3;
    if (wOneMinor || ww == 2) return 1;
    return 10;
  }
  if (s.Is(0, 0, 1, 0)) {  // one rook
    if (wOneKnight) return 2;
    if (wOneBishop || ww == 2) return 1;
    return 10;
  }
  if (s.Is(0, 2, 0, 0)) {  // two bishops
    if (wOneKnight) return 8;
    if (wOneBishop || ww == 2) return 1;
    return 10;
  }
  if (s.Is(1, 1, 0, 0)) {  // bishop and knight
    if (wOneMinor || ww == 2) return 1;
    return 10;
  }
  if (s.Is(1, 0, 1, 0)) {  // rook and knight
    if (wOneRook) return 1;
    if (wTwoMinors || ww == 3) return 2;
    return 10;
  }
  if (s.Is(0, 1, 1, 0)) {  // rook and bishop
    if (wOneRook) return 1;
    if (wTwoKnights) return 6;
    if (wBishopKnight) {
      // S has exactly one bishop here, and so has W. Bishops on different square colours keep 7
      // tenths, on the same colour only 2.
      const bool opposite = (s.Bl && w.Bd) || (s.Bd && w.Bl);
      return opposite ? 7 : 2;
    }
    if (wTwoBishops || ww == 3) return 2;
    return 10;
  }
  if (s.Is(2, 1, 0, 0)) {  // two knights and a bishop
    if (ww == 2 || ww == 3) return 2;
    return 10;
  }
  if (s.Is(1, 2, 0, 0)) {  // two bishops and a knight
    if (wOneRook) return 7;
    // Must precede the next test: two knights also weigh 2, but keep 4 tenths rather than the 2
    // given to W's other minor pairs.
    if (wTwoKnights) return 4;
    if (wTwoBishops || wBishopKnight || ww == 3) return 2;
    return 10;
  }
  if (s.Is(0, 0, 0, 1)) {  // one queen
    if (wOneRook) return 7;
    if (wTwoKnights) return 2;
    if (wBishopKnight) return 8;
    if (wTwoBishops) return 7;
    if (ww == 3 || ww == 4) return 1;
    return 10;
  }
  if (s.Is(0, 0, 2, 0)) {  // two rooks
    if (wTwoMinors) return 7;
    if (ww == 3) return 2;
    if (ww == 4) return 1;
    return 10;
  }
  if (s.IsMinors(2, 1, 0)) {  // rook and two minor pieces
    if (wRookMinor) return 3;
    if (wThreeMinors || ww == 4) return 2;
    return 10;
  }
  if (s.Is(2, 2, 0, 0)) {  // two bishops and two knights
    if (wRookMinor) return 4;
    if (wThreeMinors) return 2;
    if (wOneQueen) return 8;
    if (ww == 4) return 1;
    return 10;
  }
  if (s.Is(1, 0, 0, 1)) {  // queen and knight
    if (wTwoRooks) return 3;
    if (ww == 4) return 2;
    if (ww == 5) return 1;
    return 10;
  }
  if (s.Is(0, 1, 0, 1)) {  // queen and bishop
    if (wTwoRooks) return 7;
    if (ww == 4) return 2;
    if (ww == 5) return 1;
    return 10;
  }
  if (s.Is(1, 0, 2, 0) || s.Is(0, 1, 2, 0)) {  // two rooks and a minor piece
    if (wOneQueen) return s.N ? 7 : 8;
    if (wTwoRooks) return 3;
    if (wRookTwoMinors) return 2;
    if (wFourMinors || ww == 5) return 1;
    return 10;
  }
  if (s.IsMinors(3, 1, 0)) {  // rook and three minor pieces
    if (wOneQueen) return 9;
    if (wTwoRooks) return 7;
    if (wRookTwoMinors) return 3;
    if (wFourMinors) return 1;
    if (ww == 5) return 2;
    return 10;
  }
  if (s.Is(0, 0, 1, 1)) {  // queen and rook
    // These first three tests all cover weight 4, yet give three different factors. A lone queen
    // has that weight too, matches none of them and leaves the full value.
    if (wRookTwoMinors) return 6;
    if (wTwoRooks) return 3;
    if (wFourMinors) return 2;
    if (ww == 5 || ww == 6) return 1;
    return 10;
  }
  if (s.IsMinors(2, 0, 1)) {  // queen and two minor pieces
    if (wFourMinors) return 5;
    if (wQueenMinor || wTwoRooksMinor) return 2;
    if (wRookThreeMinors || ww == 6) return 1;
    return 10;
  }
  if (s.IsMinors(2, 2, 0)) {  // two rooks and two minor pieces
    if (wQueenMinor) return 7;
    if (wTwoRooksMinor) return 2;
    if (wRookThreeMinors || ww == 6) return 1;
    return 10;
  }
  if (s.IsMinors(4, 1, 0)) {  // rook and four minor pieces
    if (wQueenMinor) return 9;
    if (wTwoRooksMinor) return 3;
    if (wRookThreeMinors || wQueenTwoMinors) return 2;
    // Queen and rook weigh 6, so this has to stay ahead of the weight test that follows, which
    // would give 1.
    if (wQueenRook) return 4;
    if (ww == 6) return 1;
    return 10;
  }
  return 10;
}

}  // namespace

int DrawFactorWhiteAhead(int wP, int wN, int wB, int wBl, int wBd, int wR, int wQ, int bP, int bN,
                         int bB, int bBl, int bBd, int bR, int bQ) {
  const Side white{wP, wN, wB, wBl, wBd, wR, wQ};
  const Side black{bP, bN, bB, bBl, bBd, bR, bQ};
  return DrawFactor(white, black);
}

int DrawFactorBlackAhead(int wP, int wN, int wB, int wBl, int wBd, int wR, int wQ, int bP, int bN,
                         int bB, int bBl, int bBd, int bR, int bQ) {
  // Swaps the two sides' arguments, so one rule set serves both colours and they cannot drift
  // apart.
  return DrawFactorWhiteAhead(bP, bN, bB, bBl, bBd, bR, bQ, wP, wN, wB, wBl, wBd, wR, wQ);
}

// ---- scale and flags ----------------------------------------------------------

uint8_t MaterialScaleForCounts(int wP, int wN, int wB, int wBl, int wBd, int wR, int wQ, int bP,
                               int bN, int bB, int bBl, int bBd, int bR, int bQ) {
  // The larger pawn count moves the scale within each ending. Opposite bishops go from 48 without
  // pawns to 80 with eight, while pawn endings go down from 192 to 128. Other material gets 128,
  // and each result fits in uint8_t.
  const int mx = wP > bP ? wP : bP;
  const bool noQueens = wQ == 0 && bQ == 0;
  const bool noRooks = wR == 0 && bR == 0;
  const bool noBishops = wB == 0 && bB == 0;
  const bool noKnights = wN == 0 && bN == 0;
  const bool bishopEach = wB == 1 && bB == 1;
  // With one bishop each, equal light-square counts, both 1 or both 0, mean that the bishops share
  // a colour.
  const bool sameBishops = bishopEach && wBl == bBl;
  const bool oppositeBishops = bishopEach && wBl != bBl;
  if (wN == 1 && bN == 1 && noBishops && noRooks && noQueens) return uint8_t(128 + mx);
  if (wQ == 1 && bQ == 1 && noKnights && noBishops && noRooks) return uint8_t(112 + mx);
  if (wR == 1 && bR == 1 && noKnights && noBishops && noQueens) return uint8_t(96 + 2 * mx);
  if (sameBishops && noKnights && noRooks && noQueens) return uint8_t(120 + 2 * mx);
  if (oppositeBishops && noKnights && noRooks && noQueens) return uint8_t(48 + 4 * mx);
  if (oppositeBishops && wR == 1 && bR == 1 && noKnights && noQueens) return uint8_t(112 + mx);
  if (noKnights && noBishops && noRooks && noQueens) return uint8_t(192 - 8 * mx);
  return 128;
}

uint8_t MaterialFlagsForCounts(int wP, int wN, int wB, int wBl, int wBd, int wR, int wQ, int bP,
                               int bN, int bB, int bBl, int bBd, int bR, int bQ) {
  (void)wBd;
  (void)bBd;
  const int wPieces = wN + wB + wR + wQ;
  const int bPieces = bN + bB + bR + bQ;
  const bool wLoneMinor = wN + wB == 1 && wR + wQ == 0;
  const bool bLoneMinor = bN + bB == 1 && bR + bQ == 0;
  const bool fewPawns = wP <= 4 && bP <= 4;

  uint8_t flags = 0;
  // The bit stays clear for a side with no pieces, and also for one with a lone minor when neither
  // side has more than four pawns. Five pawns on either side are enough to set it again.
  if (bPieces > 0 && !(bLoneMinor && fewPawns)) flags |= MATERIAL_BLACK_PIECES;
  if (wPieces > 0 && !(wLoneMinor && fewPawns)) flags |= MATERIAL_WHITE_PIECES;

  EndingKind kind = NoEnding;
  // Needed for the bishop against knight case: without it, one bishop against one rook or queen
  // would also pass the counts tested there.
  const bool minorsOnly = wR + wQ + bR + bQ == 0;
  if (wQ == 1 && bQ == 1 && wPieces == 1 && bPieces == 1)
    kind = QueenEnding;
  else if (wR == 1 && bR == 1 && wPieces == 1 && bPieces == 1)
    kind = RookEnding;
  else if (wB == 1 && bB == 1 && wPieces == 1 && bPieces == 1)
    kind = wBl == bBl ? SameBishopEnding : OppositeBishopEnding;
  else if (wN == 1 && bN == 1 && wPieces == 1 && bPieces == 1)
    kind = KnightEnding;
  else if (minorsOnly && wPieces == 1 && bPieces == 1 && wB + bB == 1)
    kind = BishopKnightEnding;
  else if (wPieces + bPieces == 0 && wP + bP == 1)
    kind = SinglePawnEnding;
  // The kind is a number stored in a bit field, not a flag of its own, so it must be shifted into
  // place and read back through the same shift.
  flags |= uint8_t(kind << MATERIAL_KIND_SHIFT);

  if (wLoneMinor) flags |= MATERIAL_WHITE_LONE_MINOR;
  if (bLoneMinor) flags |= MATERIAL_BLACK_LONE_MINOR;

  const bool noPawns = wP + bP == 0;
  // One side has exactly a bishop and a knight and the other no pieces; the flag below also
  // demands that no pawn is left on the board.
  const bool wMates = wN == 1 && wB == 1 && wR + wQ == 0 && bPieces == 0;
  const bool bMates = bN == 1 && bB == 1 && bR + bQ == 0 && wPieces == 0;
  if (noPawns && (wMates || bMates)) flags |= MATERIAL_BISHOP_KNIGHT_MATE;
  return flags;
}

// ---- the entry ------------------------------------------------------------------

void ComputeMaterialEntry(int index) {
  const MaterialCounts c = MaterialCountsOfIndex(index);
  const int wB = c.wBl + c.wBd, bB = c.bBl + c.bBd;

  const uint64_t packed = PackedMaterialValue(c.wP, c.wN, wB, c.wR, c.wQ, c.bP, c.bN, bB, c.bR, c.bQ);
  const int v32 = UnpackMaterialLane(packed, 0);
  const int v24 = UnpackMaterialLane(packed, 1);
  const int v8 = UnpackMaterialLane(packed, 2);
  const int v0 = UnpackMaterialLane(packed, 3);

  // Phase runs from 0 with no pieces to 32 with the full set: 8 minors, 4 rooks at 3 and 2 queens
  // at 6. The digit ranges of the index keep it within these bounds.
  const int p = c.wN + c.bN + wB + bB + 3 * (c.wR + c.bR) + 6 * (c.wQ + c.bQ);
  int m;
  if (p >= 24)
    m = ((p - 24) * v32 + (32 - p) * v24) / 8;
  else if (p >= 8)
    m = ((p - 8) * v24 + (24 - p) * v8) / 16;
  else
    m = (p * v8 + (8 - p) * v0) / 8;

  // The sign of the interpolated value decides who is the stronger side. A zero goes to the black
  // branch, which is harmless since the product is zero anyway.
  const int f = m > 0 ? DrawFactorWhiteAhead(c.wP, c.wN, wB, c.wBl, c.wBd, c.wR, c.wQ, c.bP, c.bN,
                                             bB, c.bBl, c.bBd, c.bR, c.bQ)
                      : DrawFactorBlackAhead(c.wP, c.wN, wB, c.wBl, c.wBd, c.wR, c.wQ, c.bP, c.bN,
                                             bB, c.bBl, c.bBd, c.bR, c.bQ);
  MaterialEntry& e = MaterialTable[index];
  // Rook against knight without pawns: phase 4, lanes 250 at phase 8 and 275 at phase 0, so m is
  // 262. The factor 2 leaves 262 * 2 / 10 = 52. Division truncates toward zero, so mirrored
  // material stays symmetric.
  e.value = int16_t(m * f / 10);
  e.scale = MaterialScaleForCounts(c.wP, c.wN, wB, c.wBl, c.wBd, c.wR, c.wQ, c.bP, c.bN, bB, c.bBl,
                                   c.bBd, c.bR, c.bQ);
  e.flags = MaterialFlagsForCounts(c.wP, c.wN, wB, c.wBl, c.wBd, c.wR, c.wQ, c.bP, c.bN, bB, c.bBl,
                                   c.bBd, c.bR, c.bQ);
}

// Must run before any entry is read; running it again just writes the same values.
void InitMaterialTable() {
  for (int index = 0; index < MATERIAL_TABLE_SIZE; ++index) ComputeMaterialEntry(index);
}

// White's view, with fixed piece values. It counts bitboards, so it also handles promoted material
// that the table index cannot express, such as two queens on one side.
int SimpleMaterialBalance() {
  const int wB = PopCount(pieceSets[WHITE_BISHOP_LIGHT] | pieceSets[WHITE_BISHOP_DARK]);
  const int bB = PopCount(pieceSets[BLACK_BISHOP_LIGHT] | pieceSets[BLACK_BISHOP_DARK]);
  int balance = 975 * (PopCount(pieceSets[WHITE_QUEEN]) - PopCount(pieceSets[BLACK_QUEEN])) +
                500 * (PopCount(pieceSets[WHITE_ROOK]) - PopCount(pieceSets[BLACK_ROOK])) +
                325 * (wB - bB) +
                325 * (PopCount(pieceSets[WHITE_KNIGHT]) - PopCount(pieceSets[BLACK_KNIGHT])) +
                100 * (PopCount(pieceSets[WHITE_PAWN]) - PopCount(pieceSets[BLACK_PAWN]));
  // The pair bonus needs bishops on both square colours; two bishops on the same colour earn
  // nothing extra.
  if (pieceSets[WHITE_BISHOP_LIGHT] && pieceSets[WHITE_BISHOP_DARK]) balance += 50;
  if (pieceSets[BLACK_BISHOP_LIGHT] && pieceSets[BLACK_BISHOP_DARK]) balance -= 50;
  return balance;
}
