// The positional-gain table: what a quiet move was seen to gain.
#include <gtest/gtest.h>

#include <cstring>

#include "board/position.h"
#include "core/types.h"
#include "eval/gain.h"

namespace {

// Sets evaluations on two adjacent plies by hand, runs the update for the move between them and
// reads that move's entry back. A gain at or above the entry replaces it, while a smaller one
// lowers it by just one.
TEST(PositionalGain, RisesAtOnceAndFadesByOne) {
  ClearPositionalGains();
  std::memset(board, 0, sizeof board);
  currentPly = plyStack + 1;
  PlyState& parent = plyStack[0];
  PlyState& child = plyStack[1];
  child.captured = 0;
  const Move m = MakeMoveValue(SQ_G1, SQ_F3);
  board[SQ_F3] = WHITE_KNIGHT;
  const int index = GainIndex(WHITE_KNIGHT, m);
  EXPECT_EQ(WHITE_KNIGHT * 4095 + SQ_G1 * 64 + SQ_F3, index);
  // Entries carry over from row to row: a gain of 10 fades 30 to 29, an equal 29 keeps it, and
  // -100 still costs only one, 45 to 44.
  const struct {
    int delta, entry;
  } white[] = {{30, 30}, {10, 29}, {29, 29}, {45, 45}, {-100, 44}};
  for (const auto& c : white) {
    parent.positionalEval = 1000;
    child.positionalEval = 1000 + c.delta;
    UpdatePositionalGainWhite(m);
    EXPECT_EQ(c.entry, GainTable[index]) << c.delta;
  }
  // Black gains when white's view falls; a first loss only fades the entry.
  const Move n = MakeMoveValue(SQ_G8, SQ_F6);
  board[SQ_F6] = BLACK_KNIGHT;
  const int blackIndex = GainIndex(BLACK_KNIGHT, n);
  parent.positionalEval = 0;
  // For Black this is a gain of -12, below the cleared 0, so the entry fades to -1.
  child.positionalEval = 12;
  UpdatePositionalGainBlack(n);
  EXPECT_EQ(-1, GainTable[blackIndex]);
  child.positionalEval = -20;
  UpdatePositionalGainBlack(n);
  EXPECT_EQ(20, GainTable[blackIndex]);
  // A capture changes nothing.
  child.captured = WHITE_PAWN;
  child.positionalEval = -90;
  UpdatePositionalGainBlack(n);
  EXPECT_EQ(20, GainTable[blackIndex]);
  ClearPositionalGains();
  EXPECT_EQ(0, GainTable[blackIndex]);
  EXPECT_EQ(0, GainTable[index]);
  currentPly = plyStack;
}

}  // namespace
