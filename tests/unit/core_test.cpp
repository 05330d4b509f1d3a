/*
 * Pins down the low-level conventions that other code builds on: two scores packed in one integer,
 * bit counts and scans, the bit layout of a move, and the order and widths of the ply record's
 * fields. The tests are independent of each other and need no engine set-up. Most expectations are
 * written as literal numbers, so a change of layout fails here even when packing and unpacking
 * still agree with each other.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <random>

#include "board/position.h"
#include "core/types.h"

TEST(PackedScore, SplitRoundTripsEveryHalfSign) {
  const int values[] = {0, 1, -1, 100, -100, 32767, -32768, 12345, -5};
  for (int opening : values) {
    for (int endgame : values) {
      PackedScore s = PackScore(opening, endgame);
      // The endgame half is checked even for pairs that do not fit: -32768 with -1 makes
      // -2147483649, one below the 32-bit minimum, yet its low 16 bits still read as -1.
      EXPECT_EQ(EndgameOf(s), endgame) << opening << " " << endgame;
      // -32768 with a negative endgame half cannot be represented.
      if (opening != -32768 || endgame >= 0) {
        EXPECT_EQ(OpeningOf(s), opening) << opening << " " << endgame;
      }
    }
  }
}

// A negative endgame half borrows one from the opening half, and OpeningOf must give it back. Here
// a + b is -655380, which is -10 * 65536 - 20. Sums split correctly only while the endgame total
// stays within a signed 16-bit range.
TEST(PackedScore, SumsStayExactAndPlainIntegersChangeTheEndgameOnly) {
  PackedScore a = PackScore(-30, 50), b = PackScore(20, -70);
  EXPECT_EQ(OpeningOf(a + b), -10);
  EXPECT_EQ(EndgameOf(a + b), -20);
  EXPECT_EQ(OpeningOf(a + 7), -30);
  EXPECT_EQ(EndgameOf(a + 7), 57);
  EXPECT_EQ(int64_t(PackScore(3, -2)), int64_t(3) * 65536 - 2);
}

TEST(BitCounting, AgreesWithANaiveCountAndScans) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) {
    Bitboard b = random() & random();
    // Every third board gets at least one bit, so the scans below are sure to be exercised.
    if (i % 3 == 0) b |= SquareBit(int(random() % 64));
    int naive = 0, low = -1, high = -1;
    for (int sq = 0; sq < 64; ++sq) {
      if (b >> sq & 1) {
        ++naive;
        if (low < 0) low = sq;
        high = sq;
      }
    }
    ASSERT_EQ(PopCount(b), naive);
    // An empty board has no lowest or highest bit, so only its count is compared.
    if (b) {
      ASSERT_EQ(LowestBit(b), low);
      ASSERT_EQ(HighestBit(b), high);
    }
  }
  EXPECT_EQ(PopCount(~Bitboard(0)), 64);
}

TEST(MoveLayout, FieldsSitWhereTheProtocolReadsThem) {
  Move m = MakeMoveValue(SQ_E7, SQ_E8, MOVE_PROMOTE_QUEEN);
  EXPECT_EQ(MoveTo(m), SQ_E8);
  EXPECT_EQ(MoveFrom(m), SQ_E7);
  EXPECT_EQ(MoveKind(m), MOVE_PROMOTE_QUEEN);
  EXPECT_TRUE(IsPromotion(m));
  // The target takes bits 0 to 5, the origin bits 6 to 11 and the kind starts at bit 12: e7 is 52
  // and e8 is 60, giving 28672 + 3328 + 60 = 32060.
  EXPECT_EQ(m, (7 << 12) | (52 << 6) | 60);
  EXPECT_EQ(PopCount(LIGHT_SQUARES), 32);
  EXPECT_EQ(LIGHT_SQUARES & SquareBit(SQ_A1), 0u);  // a1 is dark
  EXPECT_EQ(LIGHT_SQUARES | DARK_SQUARES, ~Bitboard(0));
}

TEST(PlyRecord, FieldsInOrderWithTheirWidths) {
  EXPECT_EQ(offsetof(PlyState, key), 0u);
  EXPECT_EQ(offsetof(PlyState, pawnKey), 8u);
  EXPECT_EQ(offsetof(PlyState, materialSignature), 16u);
  EXPECT_EQ(offsetof(PlyState, pstScore), 20u);
  EXPECT_EQ(offsetof(PlyState, castling), 24u);
  EXPECT_EQ(offsetof(PlyState, reversibleCount), 25u);
  EXPECT_EQ(offsetof(PlyState, epSquare), 26u);
  EXPECT_EQ(offsetof(PlyState, captured), 27u);
  // 28, or 32 where 64-bit fields are aligned to 8 bytes.
  EXPECT_TRUE(offsetof(PlyState, whiteAttacks) == 28u || offsetof(PlyState, whiteAttacks) == 32u);
  // From here on only the order is fixed, which leaves room for padding that differs between
  // builds.
  EXPECT_LT(offsetof(PlyState, whiteAttacks), offsetof(PlyState, blackAttacks));
  EXPECT_LT(offsetof(PlyState, blackAttacks), offsetof(PlyState, whiteXrayBlockers));
  EXPECT_LT(offsetof(PlyState, whiteXrayBlockers), offsetof(PlyState, blackXrayBlockers));
  EXPECT_LT(offsetof(PlyState, blackXrayBlockers), offsetof(PlyState, staticEval));
  EXPECT_LT(offsetof(PlyState, staticEval), offsetof(PlyState, positionalEval));
  EXPECT_LT(offsetof(PlyState, positionalEval), offsetof(PlyState, killer1));
  EXPECT_LT(offsetof(PlyState, killer1), offsetof(PlyState, killer2));
  EXPECT_LT(offsetof(PlyState, killer2), offsetof(PlyState, lastMove));
  EXPECT_LT(offsetof(PlyState, lastMove), offsetof(PlyState, lazyCount));
  EXPECT_LT(offsetof(PlyState, lazyCount), offsetof(PlyState, savedMaterialFlags));
  EXPECT_LT(offsetof(PlyState, savedMaterialFlags), offsetof(PlyState, materialFlags));
  EXPECT_LT(offsetof(PlyState, materialFlags), offsetof(PlyState, whiteKingCheckers));
  EXPECT_LT(offsetof(PlyState, whiteKingCheckers), offsetof(PlyState, blackKingCheckers));
  EXPECT_EQ(sizeof(PlyState{}.staticEval), 4u);
  EXPECT_EQ(sizeof(PlyState{}.killer1), 2u);
  EXPECT_EQ(sizeof(PlyState{}.lazyCount), 1u);
  EXPECT_EQ(sizeof(PlyState{}.whiteKingCheckers), 8u);
  // The length covers exactly the fields before whiteAttacks, including any padding, so moving a
  // field across that boundary changes what the prefix holds.
  EXPECT_EQ(PLY_COPY_MOVE_BYTES, offsetof(PlyState, whiteAttacks));
  EXPECT_EQ(sizeof plyStack / sizeof plyStack[0], 1024u);
  EXPECT_GE(sizeof repetitionKeys / sizeof repetitionKeys[0], 1024u + 1024u + 250u);
  EXPECT_EQ(sizeof(whiteNodes), 8u);
}
