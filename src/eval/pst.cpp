/*
 * Builds the piece-square table from small arrays indexed by file, rank or distance to a long
 * diagonal. The start-up routine fills the white rows first, through the same single-term
 * functions that are offered to callers, and then derives the black rows from them, so that order
 * must be kept.
 */
#include "eval/pst.h"

#include <cstdlib>

PackedScore PieceSquareTable[16][64];

namespace {

// Source tables, index 0..7 (file a..h, rank 1..8, or diagonal distance).
constexpr int PFo[8] = {-20, -8, -2, 5, 5, -2, -8, -20};
constexpr int PRo[8] = {0, -3, -2, -1, 1, 2, 3, 0};
constexpr int PFe[8] = {-4, -6, -8, -10, -10, -8, -6, -4};
constexpr int PRe[8] = {0, -3, -3, -2, -1, 0, 2, 0};
constexpr int NFo[8] = {-26, -10, 1, 5, 5, 1, -10, -26};
constexpr int NRo[8] = {-32, -10, 6, 15, 21, 19, 10, -11};
constexpr int ND[8] = {2, 1, 0, -1, -2, -4, -7, -10};
constexpr int NFe[8] = {-4, -1, 2, 4, 4, 2, -1, -4};
constexpr int NRe[8] = {-10, -5, -2, 1, 3, 5, 2, -3};
constexpr int KFo[8] = {40, 45, 15, -5, -5, 15, 45, 40};
constexpr int KRo[8] = {4, 1, -2, -5, -10, -15, -25, -35};
constexpr int KD[8] = {2, 0, -2, -5, -8, -12, -20, -30};
constexpr int KFe[8] = {-15, 0, 10, 15, 15, 10, 0, -15};
constexpr int KRe[8] = {-30, -5, 0, 5, 10, 5, 0, -10};
constexpr int BDo[8] = {10, 5, 1, -3, -5, -7, -8, -12};
constexpr int BDe[8] = {3, 2, 0, 0, -2, -2, -3, -3};
constexpr int RF[8] = {-4, 0, 4, 8, 8, 4, 0, -4};
constexpr int RR[8] = {0, 0, 0, 0, 1, 1, 1, -2};
constexpr int QDo[8] = {3, 2, 1, 0, -2, -4, -7, -10};
constexpr int QDe[8] = {1, 0, -1, -3, -4, -6, -8, -12};
constexpr int QC[8] = {-2, 0, 1, 2, 2, 1, 0, -2};

// Sum of a table read at the square's distances from the two long diagonals
// (a8-h1 first, then a1-h8).
int Diagonal(const int* t, int sq) {
  int f = FileOf(sq), r = RankOf(sq);
  return t[std::abs(f + r - 7)] + t[std::abs(f - r)];
}

bool OnBackRank(int sq) { return RankOf(sq) == 0 || RankOf(sq) == 7; }

}  // namespace

// The test is needed because the file term alone would give back-rank squares a value, such as -20
// on a1.
int PawnOpeningSquareBonus(int sq) { return OnBackRank(sq) ? 0 : PFo[FileOf(sq)] + PRo[RankOf(sq)]; }

int PawnEndgameSquareBonus(int sq) { return OnBackRank(sq) ? 0 : PFe[FileOf(sq)] + PRe[RankOf(sq)]; }

int KnightOpeningSquareBonus(int sq) {
  // Replaces the regular sum, which would be -26 - 11 = -37, and applies to the opening half only.
  // Mirroring carries it to a1 and h1 for a black knight.
  if (sq == SQ_A8 || sq == SQ_H8) return -120;
  return NFo[FileOf(sq)] + NRo[RankOf(sq)];
}

int KnightEndgameSquareBonus(int sq) { return Diagonal(ND, sq) + NFe[FileOf(sq)] + NRe[RankOf(sq)]; }

int KingEndgameSquareBonus(int sq) { return Diagonal(KD, sq) + KFe[FileOf(sq)] + KRe[RankOf(sq)]; }

void InitPieceSquareTables() {
  for (int sq = 0; sq < 64; ++sq) {
    const int f = FileOf(sq), r = RankOf(sq);
    // Opening-only deduction for a bishop or queen on the first rank: a bishop on c1 gets -7 + 1 -
    // 5 = -11.
    const int firstRank = r == 0 ? 5 : 0;
    PieceSquareTable[WHITE_PAWN][sq] = PackScore(PawnOpeningSquareBonus(sq), PawnEndgameSquareBonus(sq));
    PieceSquareTable[WHITE_KNIGHT][sq] =
        PackScore(KnightOpeningSquareBonus(sq), KnightEndgameSquareBonus(sq));
    PieceSquareTable[WHITE_KING][sq] = PackScore(KFo[f] + KRo[r], KingEndgameSquareBonus(sq));
    const PackedScore bishop = PackScore(Diagonal(BDo, sq) - firstRank, Diagonal(BDe, sq));
    PieceSquareTable[WHITE_BISHOP_LIGHT][sq] = bishop;
    PieceSquareTable[WHITE_BISHOP_DARK][sq] = bishop;
    PieceSquareTable[WHITE_ROOK][sq] = PackScore(RF[f], RR[r]);
    // One array serves file and rank alike, and the sum enters both halves of the queen's score.
    const int centre = QC[f] + QC[r];
    PieceSquareTable[WHITE_QUEEN][sq] =
        PackScore(Diagonal(QDo, sq) + centre - firstRank, Diagonal(QDe, sq) + centre);
  }
  // A black piece scores the negated bonus of the white piece on the
  // rank-mirrored square, so the sum over a board is white's advantage.
  for (int p = WHITE_PAWN; p <= WHITE_QUEEN; ++p)
    for (int sq = 0; sq < 64; ++sq) PieceSquareTable[8 + p][sq] = -PieceSquareTable[p][sq ^ 56];
}
