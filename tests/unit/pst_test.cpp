/*
 * Checks the packed piece-square table from several sides: fixed entries, the single-term bonus
 * functions, the symmetry between colours, and sums over whole boards. Each entry holds an opening
 * and an endgame value in one integer, and the tests read it both raw and through OpeningOf and
 * EndgameOf. The tests only read the table, so they share no changing state and can run in any
 * order once the engine is initialised.
 */
#include <gtest/gtest.h>

#include "eval/pst.h"
#include "test_support.h"

namespace {

class PstTest : public ::testing::Test {
 protected:
  // GoogleTest runs this once, before the first test of the suite, so no test has to initialise
  // the engine itself.
  static void SetUpTestSuite() { EnsureEngineInitialised(); }
};

}  // namespace

TEST_F(PstTest, WorkedEntries) {
  struct Row {
    const char* name;
    int code, sq, opening, endgame;
  };
  const Row rows[] = {
      {"white king g1", WHITE_KING, SQ_G1, 49, -50},
      {"black king g8", BLACK_KING, SQ_G8, -49, 50},
      {"white king e4", WHITE_KING, SQ_E4, -10, 22},
      {"white knight a8", WHITE_KNIGHT, SQ_A8, -120, -15},
      {"white knight h8", WHITE_KNIGHT, SQ_H8, -120, -15},
      {"white knight h1", WHITE_KNIGHT, SQ_H1, -58, -22},
      {"white pawn e4", WHITE_PAWN, SQ_E4, 4, -12},
      {"white pawn d7", WHITE_PAWN, SQ_D7, 8, -8},
      {"black pawn d2", BLACK_PAWN, SQ_D2, -8, 8},
      {"white light bishop e4", WHITE_BISHOP_LIGHT, SQ_E4, 15, 5},
      {"white dark bishop e4", WHITE_BISHOP_DARK, SQ_E4, 15, 5},
      {"white dark bishop c1", WHITE_BISHOP_DARK, SQ_C1, -11, -2},
      {"white rook a1", WHITE_ROOK, SQ_A1, -4, 0},
      {"white rook h8", WHITE_ROOK, SQ_H8, -4, -2},
      {"white queen d1", WHITE_QUEEN, SQ_D1, -7, -7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const PackedScore s = PieceSquareTable[r.code][r.sq];
    // The packing is arithmetic, not a bitwise join, so a negative endgame half borrows from the
    // opening half. For the king on g1, 49 * 65536 - 50 = 3211214, whose upper 16 bits read 48;
    // OpeningOf must still return 49.
    EXPECT_EQ(s, r.opening * 65536 + r.endgame);
    EXPECT_EQ(OpeningOf(s), r.opening);
    EXPECT_EQ(EndgameOf(s), r.endgame);
  }
  // Squares 0-7 and 56-63 are the first and last ranks, where no pawn can stand.
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(PieceSquareTable[WHITE_PAWN][f], 0);
    EXPECT_EQ(PieceSquareTable[WHITE_PAWN][56 + f], 0);
    EXPECT_EQ(PieceSquareTable[BLACK_PAWN][f], 0);
    EXPECT_EQ(PieceSquareTable[BLACK_PAWN][56 + f], 0);
  }
}

// The single-term functions agree with the halves of the table.
TEST_F(PstTest, SquareBonusFunctionsMatchTheTable) {
  // Only white rows are compared here; the black ones are tied to them by the colour mirror test.
  for (int sq = 0; sq < 64; ++sq) {
    SCOPED_TRACE(sq);
    EXPECT_EQ(OpeningOf(PieceSquareTable[WHITE_PAWN][sq]), PawnOpeningSquareBonus(sq));
    EXPECT_EQ(EndgameOf(PieceSquareTable[WHITE_PAWN][sq]), PawnEndgameSquareBonus(sq));
    EXPECT_EQ(OpeningOf(PieceSquareTable[WHITE_KNIGHT][sq]), KnightOpeningSquareBonus(sq));
    EXPECT_EQ(EndgameOf(PieceSquareTable[WHITE_KNIGHT][sq]), KnightEndgameSquareBonus(sq));
    EXPECT_EQ(EndgameOf(PieceSquareTable[WHITE_KING][sq]), KingEndgameSquareBonus(sq));
  }
}

// Black rows are the rank-mirrored negation of the white rows, the occupancy
// rows are empty and both bishop codes share one row.
TEST_F(PstTest, ColourMirrorAndRowRules) {
  for (int sq = 0; sq < 64; ++sq) {
    EXPECT_EQ(PieceSquareTable[0][sq], 0);
    EXPECT_EQ(PieceSquareTable[8][sq], 0);
    EXPECT_EQ(PieceSquareTable[WHITE_BISHOP_LIGHT][sq], PieceSquareTable[WHITE_BISHOP_DARK][sq]);
    EXPECT_EQ(PieceSquareTable[BLACK_BISHOP_LIGHT][sq], PieceSquareTable[BLACK_BISHOP_DARK][sq]);
    for (int p = WHITE_PAWN; p <= WHITE_QUEEN; ++p) {
      const PackedScore w = PieceSquareTable[p][sq];
      // A black code is the white code plus 8, and sq ^ 56 flips the rank but keeps the file: g1 =
      // 6 becomes g8 = 62.
      const PackedScore b = PieceSquareTable[8 + p][sq ^ 56];
      EXPECT_EQ(b, -w) << "code " << p << " square " << sq;
      EXPECT_EQ(OpeningOf(b), -OpeningOf(w));
      EXPECT_EQ(EndgameOf(b), -EndgameOf(w));
    }
  }
}

// Summing entries keeps both halves exact: the start position sums to zero,
// and a lopsided position's sum splits into the sums of its halves.
TEST_F(PstTest, BoardSums) {
  const uint8_t backRank[8] = {WHITE_ROOK, WHITE_KNIGHT, WHITE_BISHOP_DARK, WHITE_QUEEN,
                               WHITE_KING, WHITE_BISHOP_LIGHT, WHITE_KNIGHT, WHITE_ROOK};
  PackedScore sum = 0;
  for (int f = 0; f < 8; ++f) {
    sum += PieceSquareTable[backRank[f]][f];
    sum += PieceSquareTable[WHITE_PAWN][8 + f];
    sum += PieceSquareTable[BLACK_PAWN][48 + f];
    // Black's bishops swap codes on the mirrored squares (c8 is light).
    int black = backRank[f] + 8;
    // Both bishop codes share a row, so the swap leaves the sum unchanged; it keeps each code true
    // to its square's colour.
    if (black == BLACK_BISHOP_DARK) black = BLACK_BISHOP_LIGHT;
    else if (black == BLACK_BISHOP_LIGHT) black = BLACK_BISHOP_DARK;
    sum += PieceSquareTable[black][56 + f];
  }
  // Each white entry cancels against the black one on the mirrored square, for example pawns on 8
  // + f and 48 + f.
  EXPECT_EQ(sum, 0);

  const struct { int code, sq; } pieces[] = {
      {WHITE_KING, SQ_A1},  {WHITE_KNIGHT, SQ_H1}, {WHITE_KNIGHT, SQ_A8}, {WHITE_PAWN, SQ_A2},
      {WHITE_PAWN, SQ_H3},  {WHITE_ROOK, SQ_H8},   {BLACK_KING, SQ_E4},   {BLACK_QUEEN, SQ_D4},
      {BLACK_PAWN, SQ_B7},  {BLACK_KNIGHT, SQ_E5}, {BLACK_BISHOP_DARK, SQ_F8}};
  PackedScore total = 0;
  int opening = 0, endgame = 0;
  for (const auto& pc : pieces) {
    total += PieceSquareTable[pc.code][pc.sq];
    opening += OpeningOf(PieceSquareTable[pc.code][pc.sq]);
    endgame += EndgameOf(PieceSquareTable[pc.code][pc.sq]);
  }
  // The split is exact only while the endgame total fits in a signed 16-bit half.
  EXPECT_EQ(OpeningOf(total), opening);
  EXPECT_EQ(EndgameOf(total), endgame);
}
