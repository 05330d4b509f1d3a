/*
 * Checks the material table and the arithmetic behind it: the index of a set of piece counts, the
 * value, scale and flags stored there, the packed phase values and the draw factors. Rows of
 * hand-worked counts are turned into an index and compared with the entry found, and two sweeps
 * over the whole table check colour symmetry and the additive signature. The fixture initialises
 * the engine once, before any entry is read. The last two tests write to globals: one rebuilds the
 * table in place, the other replaces the piece sets and puts them back at its end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/position.h"
#include "eval/material.h"
#include "test_support.h"

namespace {

// Counts in the order of the count functions' arguments.
struct Counts {
  // Bishops are counted apart by square colour because results depend on it: rook and bishop each
  // with opposite bishops has scale 115 in the rows below, with like ones 128.
  int wP, wN, wBl, wBd, wR, wQ, bP, bN, bBl, bBd, bR, bQ;
};

// Assigns field by field, so the rows keep their own reading order whatever the order of members
// in MaterialCounts.
MaterialCounts ToTable(const Counts& c) {
  MaterialCounts m;
  m.wQ = c.wQ; m.bQ = c.bQ; m.wR = c.wR; m.bR = c.bR;
  m.wBl = c.wBl; m.wBd = c.wBd; m.bBl = c.bBl; m.bBd = c.bBd;
  m.wN = c.wN; m.bN = c.bN; m.wP = c.wP; m.bP = c.bP;
  return m;
}

int IndexOf(const Counts& c) { return MaterialIndexOfCounts(ToTable(c)); }

// Returns a reference into the live table, so it can be used only after the fixture's set-up has
// run.
const MaterialEntry& EntryOf(const Counts& c) { return MaterialTable[IndexOf(c)]; }

// The factor functions want the bishop total ahead of its two parts. Deriving it here keeps a row
// from contradicting itself.
int FactorWhiteAhead(const Counts& c) {
  return DrawFactorWhiteAhead(c.wP, c.wN, c.wBl + c.wBd, c.wBl, c.wBd, c.wR, c.wQ, c.bP, c.bN,
                              c.bBl + c.bBd, c.bBl, c.bBd, c.bR, c.bQ);
}

// The colour swap of a count set; with flipSquares the bishops also change
// square colour, as they do when a board is mirrored rank for rank.
MaterialCounts Swapped(const MaterialCounts& c, bool flipSquares) {
  MaterialCounts s;
  s.wQ = c.bQ; s.bQ = c.wQ; s.wR = c.bR; s.bR = c.wR;
  s.wN = c.bN; s.bN = c.wN; s.wP = c.bP; s.bP = c.wP;
  // Mirroring the ranks takes c1, a dark square, to c8, a light one, so a dark-squared white
  // bishop turns into a light-squared black one.
  s.wBl = flipSquares ? c.bBd : c.bBl;
  s.wBd = flipSquares ? c.bBl : c.bBd;
  s.bBl = flipSquares ? c.wBd : c.wBl;
  s.bBd = flipSquares ? c.wBl : c.wBd;
  return s;
}

// The ending kind and the bishop-and-knight mate bit name no colour and pass through; the other
// flags change sides. KBN-K, 0x82, becomes 0x81, which is what the K vs KBN row expects.
uint8_t SwapColourFlags(uint8_t f) {
  uint8_t kept = f & (MATERIAL_KIND_MASK | MATERIAL_BISHOP_KNIGHT_MATE);
  if (f & MATERIAL_BLACK_PIECES) kept |= MATERIAL_WHITE_PIECES;
  if (f & MATERIAL_WHITE_PIECES) kept |= MATERIAL_BLACK_PIECES;
  if (f & MATERIAL_WHITE_LONE_MINOR) kept |= MATERIAL_BLACK_LONE_MINOR;
  if (f & MATERIAL_BLACK_LONE_MINOR) kept |= MATERIAL_WHITE_LONE_MINOR;
  return kept;
}

// SetUpTestSuite runs once before the first test of the suite, so the tests share one
// initialisation and one table.
class MaterialTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureEngineInitialised(); }
};

}  // namespace

// Worked examples: counts -> index, value, scale, flags.
TEST_F(MaterialTest, WorkedExamples) {
  // Each piece adds a fixed weight to the index: a white knight 576, a black knight 1728, a white
  // pawn 5184, a black pawn 46656. KNN-KP is thus 2 * 576 + 46656, and KRP-KR is 5184 plus 16 for
  // the two rooks.
  struct Row {
    const char* name;
    Counts c;
    int index;  // -1: not checked
    int value, scale, flags;
  };
  //                                   wP wN Bl Bd wR wQ  bP bN Bl Bd bR bQ
  const Row rows[] = {
      {"start position", {8, 2, 1, 1, 2, 1, 8, 2, 1, 1, 2, 1}, MATERIAL_TABLE_SIZE - 1, 0, 128, 0x03},
      {"bare kings", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 192, 0x00},
      {"KP-K", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5184, 125, 184, 0x1c},
      {"KBN-K", {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 612, 680, 128, 0x82},
      {"KNN-K", {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1152, 0, 128, 0x02},
      {"KNN-KP", {0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, 2 * 576 + 46656, 159, 128, 0x02},
      {"KP-KNN", {1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}, 2 * 1728 + 5184, -159, 128, 0x01},
      {"KRP-KR", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, 5200, 89, 98, 0x0b},
      {"KR-KB", {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, -1, 23, 128, 0x42},
      {"KR-KN", {0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0}, -1, 52, 128, 0x42},
      {"KQ-KR", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, -1, 322, 128, 0x03},
      {"KQPPP-KQ", {3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, -1, 315, 115, 0x07},
      {"KBlPP-KBdP", {2, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0}, -1, 121, 56, 0x70},
      {"KB-KR truncates toward zero", {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}, -1, -23, 128, 0x21},
      {"KR-KQ truncates toward zero", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}, -1, -322, 128, 0x03},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.index >= 0) {
      EXPECT_EQ(IndexOf(r.c), r.index);
    }
    const MaterialEntry& e = EntryOf(r.c);
    // The value is interpolated by phase and then cut by the draw factor. KBN-K has phase 2, a
    // quarter of the way from 695 at phase 0 to 635 at phase 8, which gives 680, and its factor
    // keeps all of it. KB-KR has phase 4 and lies at -235, of which a tenth is kept: -23.5 becomes
    // -23, the exact negative of KR-KB, where rounding down would give -24.
    EXPECT_EQ(e.value, r.value);
    EXPECT_EQ(e.scale, r.scale);
    EXPECT_EQ(e.flags, r.flags);
  }
}

// The four phase values, worked by hand from the term table, including
// negative lanes whose borrows the unpacking must undo.
TEST_F(MaterialTest, PackedPhaseValues) {
  struct Row {
    const char* name;
    int wP, wN, wB, wR, wQ, bP, bN, bB, bR, bQ;
    // The number in each name is the game phase the value belongs to, from 32 with all pieces on
    // the board down to 0 with none but pawns.
    int v32, v24, v8, v0;
  };
  const Row rows[] = {
      {"KBN-K", 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 565, 580, 635, 695},
      {"KB-KR", 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -130, -160, -225, -245},
      {"KR-KQ", 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, -370, -405, -465, -540},
      {"KP-K", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 80, 90, 110, 125},
      {"K-KQRR", 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, -1636, -1785, -2103, -2322},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Bishops are passed as one total here, since these values do not distinguish square colours.
    const uint64_t packed =
        PackedMaterialValue(r.wP, r.wN, r.wB, r.wR, r.wQ, r.bP, r.bN, r.bB, r.bR, r.bQ);
    // Lanes are numbered from the fullest phase: lane 0 is phase 32 and lane 3 is phase 0. In the
    // rows where white is behind all four are negative, so each lane has to be recovered with its
    // sign.
    EXPECT_EQ(UnpackMaterialLane(packed, 0), r.v32);
    EXPECT_EQ(UnpackMaterialLane(packed, 1), r.v24);
    EXPECT_EQ(UnpackMaterialLane(packed, 2), r.v8);
    EXPECT_EQ(UnpackMaterialLane(packed, 3), r.v0);
  }
}

// Draw factors from the case analysis, one row per case worth guarding.
TEST_F(MaterialTest, DrawFactorsWhiteAhead) {
  // Factors are in tenths of the advantage: 10 keeps it whole and 0 removes it, which is why KNN-K
  // has the value 0 above. In the last rows d is the lead with a queen as 9, a rook as 5 and a
  // minor piece as 3: QRN vs RRB is 17 against 13, so d is 4.
  struct Row {
    const char* name;
    Counts c;
    int factor;
  };
  //                                              wP wN Bl Bd wR wQ  bP bN Bl Bd bR bQ
  const Row rows[] = {
      {"two pawns ahead", {2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, 10},
      {"P vs bare", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 10},
      {"BP vs N", {1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0}, 3},
      {"RP vs B", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 7},
      {"NNP vs N with pawns", {1, 2, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0}, 5},
      {"NNP vs N", {1, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, 3},
      {"QP vs N", {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}, 10},
      {"RP vs R", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, 8},
      {"QP vs R", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 10},
      {"RP vs BN", {1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0}, 4},
      {"NBP vs NB", {1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0}, 4},
      {"RBP vs RN", {1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0}, 3},
      {"QP vs Q", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, 7},
      {"QP vs RR", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0}, 5},
      {"RRP vs Q", {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1}, 7},
      {"QRP vs Q", {1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1}, 10},
      {"B vs pawns", {0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0}, 0},
      {"NN vs bare", {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"NN vs pawn", {0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, 3},
      {"NN vs R", {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 1},
      {"BB vs N", {0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0}, 8},
      {"BN vs bare", {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10},
      {"RB vs BN opposite", {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0}, 7},
      {"RB vs BN same", {0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0}, 2},
      {"RB vs NN", {0, 0, 1, 0, 1, 0, 0, 2, 0, 0, 0, 0}, 6},
      {"RN vs R", {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, 1},
      {"RN vs N", {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0}, 10},
      {"BBN vs R", {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0}, 7},
      {"Q vs BN", {0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0}, 8},
      {"Q vs BB", {0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0}, 7},
      {"Q vs RN", {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0}, 1},
      {"RR vs R", {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0}, 10},
      {"RR vs BN", {0, 0, 0, 0, 2, 0, 0, 1, 1, 0, 0, 0}, 7},
      {"BBNN vs Q", {0, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, 8},
      {"BBNN vs RR", {0, 2, 1, 1, 0, 0, 0, 0, 0, 0, 2, 0}, 1},
      {"QN vs RR", {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0}, 3},
      {"QB vs RR", {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 2, 0}, 7},
      {"RRN vs Q", {0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1}, 7},
      {"RRB vs Q", {0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 1}, 8},
      {"RBNN vs Q", {0, 2, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}, 9},
      {"QR vs Q", {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1}, 10},
      {"QR vs RBN", {0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 0}, 6},
      {"QBN vs BBNN", {0, 1, 1, 0, 0, 1, 0, 2, 1, 1, 0, 0}, 5},
      {"RRBN vs QN", {0, 1, 1, 0, 2, 0, 0, 1, 0, 0, 0, 1}, 7},
      {"RBBNN vs QR", {0, 2, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1}, 4},
      {"RBBNN vs RRBN", {0, 2, 1, 1, 1, 0, 0, 1, 1, 0, 2, 0}, 1},
      {"QRN vs Q, d 8", {0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1}, 9},
      {"QRB vs QR, d 3", {0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1}, 4},
      {"QRR vs QRN, d 2", {0, 0, 0, 0, 2, 1, 0, 1, 0, 0, 1, 1}, 2},
      {"QRN vs QRB, d 0", {0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1}, 1},
      {"QRN vs QN, d 5", {0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1}, 9},
      {"QRR vs QR, d 5", {0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 1, 1}, 9},
      {"QRRN vs QRR, d 3", {0, 1, 0, 0, 2, 1, 0, 0, 0, 0, 2, 1}, 4},
      {"QRR vs QRB d 2", {0, 0, 0, 0, 2, 1, 0, 0, 1, 0, 1, 1}, 2},
      {"QRBN vs QRR, d 1", {0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 2, 1}, 1},
      {"QRN vs RRB, d 4", {0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0}, 7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(FactorWhiteAhead(r.c), r.factor);
    // The black twin is the same rule with the colours exchanged.
    const Counts& c = r.c;
    // White's counts still come first in this call. Passing black's numbers there makes black the
    // side ahead with the same material, so the factor must be the same.
    EXPECT_EQ(DrawFactorBlackAhead(c.bP, c.bN, c.bBl + c.bBd, c.bBl, c.bBd, c.bR, c.bQ, c.wP, c.wN,
                                   c.wBl + c.wBd, c.wBl, c.wBd, c.wR, c.wQ),
              r.factor);
  }
}

// Several rows differ from a neighbour in one respect, to show what decides the result. Bishop
// against knight gives 0x78 with three white pawns and 0x7b with five, so only the two piece flags
// change. The mate bit 0x80 appears for bishop and knight against a bare king, but not once the
// defender has a pawn or the attacker a second bishop.
TEST_F(MaterialTest, FlagsAndScales) {
  struct Row {
    const char* name;
    Counts c;
    int scale, flags;
  };
  //                                               wP wN Bl Bd wR wQ  bP bN Bl Bd bR bQ
  const Row rows[] = {
      {"B vs N, few pawns", {3, 0, 1, 0, 0, 0, 2, 1, 0, 0, 0, 0}, 128, 0x78},
      {"B vs N, five pawns", {5, 0, 0, 1, 0, 0, 2, 1, 0, 0, 0, 0}, 128, 0x7b},
      {"N vs N", {2, 1, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0}, 131, 0x74},
      {"R vs R, no pawns", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, 96, 0x0b},
      {"B vs B same colour", {1, 0, 0, 1, 0, 0, 4, 0, 0, 1, 0, 0}, 128, 0x6c},
      {"RB vs RB opposite", {2, 0, 1, 0, 1, 0, 3, 0, 0, 1, 1, 0}, 115, 0x03},
      {"RB vs RB same", {2, 0, 1, 0, 1, 0, 3, 0, 1, 0, 1, 0}, 128, 0x03},
      {"pawns only", {5, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}, 152, 0x00},
      {"K vs KP", {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, 184, 0x1c},
      {"K vs KBN", {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0}, 128, 0x81},
      {"KBN vs KP: no mate flag", {0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0}, 128, 0x02},
      {"KBBN vs K: no mate flag", {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 128, 0x02},
      {"N vs pawns", {0, 1, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0}, 128, 0x22},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const MaterialEntry& e = EntryOf(r.c);
    EXPECT_EQ(e.scale, r.scale);
    EXPECT_EQ(e.flags, r.flags);
  }
}

// Swapping the colours of any index's counts negates the value, keeps the
// scale and the ending kind, and swaps the colour flags. With and without the
// bishops changing square colour, as a board mirror does.
TEST_F(MaterialTest, ColourSwapSymmetryOverWholeTable) {
  // Shared by both passes, so at most ten mismatches are reported in all; a systematic error would
  // otherwise print a line for nearly every index.
  int failures = 0;
  for (int flip = 0; flip < 2; ++flip) {
    for (int i = 0; i < MATERIAL_TABLE_SIZE && failures < 10; ++i) {
      // Goes from index to counts, exchanges the colours, and goes back to the index of the
      // mirrored material.
      const int j = MaterialIndexOfCounts(Swapped(MaterialCountsOfIndex(i), flip != 0));
      const MaterialEntry& a = MaterialTable[i];
      const MaterialEntry& b = MaterialTable[j];
      // Where the swapped counts lead back to the same index, as with bare kings, the first
      // condition forces the value to be 0.
      if (a.value != -b.value || a.scale != b.scale || a.flags != SwapColourFlags(b.flags)) {
        ++failures;
        ADD_FAILURE() << "index " << i << " vs " << j << ": " << a.value << "/" << int(a.scale)
                      << "/" << int(a.flags) << " against " << b.value << "/" << int(b.scale)
                      << "/" << int(b.flags);
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// The signature is linear: the increments of all pieces of any count set add
// up to (index << 8) + phase, so adding or removing one piece's increment
// moves to the entry of the changed material.
TEST_F(MaterialTest, SignatureIsTheSumOfIncrements) {
  for (int i = 0; i < MATERIAL_TABLE_SIZE; ++i) {
    const MaterialCounts c = MaterialCountsOfIndex(i);
    // Decoding and encoding again must give the same index, so no two indices can stand for the
    // same counts.
    ASSERT_EQ(MaterialIndexOfCounts(c), i);
    // The slots follow the piece codes: pawn, knight, king, light bishop, dark bishop, rook, queen
    // at 1 to 7 for white and 9 to 15 for black. The kings are counted as 1, so the sum comes out
    // right only if their increments are 0.
    const int pieceCount[16] = {0,     c.wP,  c.wN, 1, c.wBl, c.wBd, c.wR, c.wQ,
                                0,     c.bP,  c.bN, 1, c.bBl, c.bBd, c.bR, c.bQ};
    uint32_t signature = 0;
    for (int code = 0; code < 16; ++code) signature += uint32_t(pieceCount[code] * MaterialIncrement[code]);
    // Minor pieces weigh 1, rooks 3 and queens 6. The full set gives 8 + 4 * 3 + 2 * 6 = 32, which
    // fits in the eight bits below the index.
    const int phase = c.wN + c.bN + c.wBl + c.wBd + c.bBl + c.bBd + 3 * (c.wR + c.bR) + 6 * (c.wQ + c.bQ);
    ASSERT_EQ(signature, (uint32_t(i) << 8) + uint32_t(phase)) << "index " << i;
    ASSERT_EQ(MaterialIndexOf(signature), i);
    ASSERT_EQ(GamePhaseOf(signature), phase);
    // Nine possible black pawn counts of 46656 indices each make 419904 entries, so the highest
    // index shifted by 8 stays below 2^27. Bits 27 to 30 remain clear, and bit 31 is left free for
    // the out-of-table mark.
    ASSERT_EQ(signature & 0x78000000u, 0u);
  }
  // The start position: the highest index, phase 32.
  EXPECT_EQ(8 * MaterialIncrement[WHITE_PAWN] + 2 * MaterialIncrement[WHITE_KNIGHT] +
                MaterialIncrement[WHITE_BISHOP_LIGHT] + MaterialIncrement[WHITE_BISHOP_DARK] +
                2 * MaterialIncrement[WHITE_ROOK] + MaterialIncrement[WHITE_QUEEN] +
                8 * MaterialIncrement[BLACK_PAWN] + 2 * MaterialIncrement[BLACK_KNIGHT] +
                MaterialIncrement[BLACK_BISHOP_LIGHT] + MaterialIncrement[BLACK_BISHOP_DARK] +
                2 * MaterialIncrement[BLACK_ROOK] + MaterialIncrement[BLACK_QUEEN],
            ((MATERIAL_TABLE_SIZE - 1) << 8) + 32);
}

// Rebuilding the table gives the same bytes: the build is a pure function of
// the index. The checksum pins the table across the arithmetic builds.
TEST_F(MaterialTest, TableIsDeterministic) {
  uint64_t hash = 1469598103934665603ULL;
  for (int i = 0; i < MATERIAL_TABLE_SIZE; ++i) {
    unsigned char bytes[4];
    // Hashes the first four bytes of each entry as they lie in memory, so the result depends on
    // the member order and the platform's byte order as well as on the contents.
    std::memcpy(bytes, &MaterialTable[i], 4);
    for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ULL;
  }
  // Static because the copy takes more than 1.6 million bytes, too much to put on some stacks.
  static MaterialEntry copy[MATERIAL_TABLE_SIZE];
  std::memcpy(copy, MaterialTable, sizeof copy);
  // Rebuilds in place, so tests that run later read the new table. An entry that depended on what
  // the table held before would show up in the comparison.
  InitMaterialTable();
  EXPECT_EQ(std::memcmp(copy, MaterialTable, sizeof copy), 0);
  // The hash is not compared here; it is recorded and printed so that the output of different
  // builds can be set side by side.
  RecordProperty("material_table_fnv1a", std::to_string(hash));
  std::printf("material table FNV-1a: %016llx\n", (unsigned long long)hash);
}

// Material beyond the table's ranges is counted from the piece sets.
TEST_F(MaterialTest, SimpleMaterialBalance) {
  // The piece sets are global, so they are put aside and copied back at the end. The checks are
  // EXPECT and not ASSERT, so a failure does not skip that last copy.
  Bitboard saved[16];
  std::memcpy(saved, pieceSets, sizeof saved);
  std::memset(pieceSets, 0, sizeof pieceSets);
  // Two white queens and a bishop pair against a rook, two knights and a pawn.
  pieceSets[WHITE_QUEEN] = SquareBit(SQ_D1) | SquareBit(SQ_A8);
  // One bishop on each square colour makes a pair, which is worth 50 on top of the two pieces.
  pieceSets[WHITE_BISHOP_LIGHT] = SquareBit(SQ_F1);
  pieceSets[WHITE_BISHOP_DARK] = SquareBit(SQ_C1);
  pieceSets[BLACK_ROOK] = SquareBit(SQ_H8);
  pieceSets[BLACK_KNIGHT] = SquareBit(SQ_B8) | SquareBit(SQ_G8);
  pieceSets[BLACK_PAWN] = SquareBit(SQ_E7);
  // Counted from white's side with queen 975, rook 500, minor piece 325 and pawn 100: 1950 + 650 +
  // 50 - 500 - 650 - 100 = 1400.
  EXPECT_EQ(SimpleMaterialBalance(), 2 * 975 + 2 * 325 + 50 - 500 - 2 * 325 - 100);
  // Two black bishops on the same square colour earn no pair bonus.
  pieceSets[BLACK_BISHOP_DARK] = SquareBit(SQ_C7) | SquareBit(SQ_A5);
  // Two more minor pieces for black and no bonus: 1400 - 650 = 750.
  EXPECT_EQ(SimpleMaterialBalance(), 2 * 975 + 2 * 325 + 50 - 500 - 2 * 325 - 100 - 2 * 325);
  pieceSets[BLACK_BISHOP_LIGHT] = SquareBit(SQ_F8);
  // With both bishop sets occupied black gets the bonus once, not once for each possible pairing:
  // 750 - 325 - 50 = 375.
  EXPECT_EQ(SimpleMaterialBalance(), 2 * 975 + 2 * 325 + 50 - 500 - 2 * 325 - 100 - 3 * 325 - 50);
  std::memcpy(pieceSets, saved, sizeof saved);
}
