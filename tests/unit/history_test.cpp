// The history table and the killer moves that make and search keep.
#include <gtest/gtest.h>

#include <cstring>

#include "board/position.h"
#include "core/types.h"
#include "search/history.h"
#include "test_support.h"

namespace {

// Checks the history arithmetic on single entries, then the order of the two killers on a local
// ply. Raising moves an entry depth/256 of the way to 65280, and lowering takes depth/256 of it
// away, so both steps shrink near their end of the range.
TEST(History, RaiseLowerAndKillers) {
  EnsureEngineInitialised();
  ResetHistory();
  for (int p = 0; p < 16; ++p)
    for (int sq = 0; sq < 64; ++sq) ASSERT_EQ(2048, HistoryTable[p][sq]);
  RaiseHistory(WHITE_KING, SQ_G1, 2);
  // (65280 - 2048) * 2 / 256 = 494.
  EXPECT_EQ(2048 + 494, HistoryTable[WHITE_KING][SQ_G1]);
  LowerHistory(BLACK_KNIGHT, SQ_F6, 2);
  // 2048 * 2 / 256 = 16; at depth 16 below, the same rule takes 128.
  EXPECT_EQ(2048 - 16, HistoryTable[BLACK_KNIGHT][SQ_F6]);
  LowerHistory(WHITE_PAWN, SQ_E4, 16);
  EXPECT_EQ(2048 - 128, HistoryTable[WHITE_PAWN][SQ_E4]);
  RaiseHistory(WHITE_ROOK, SQ_D1, 256);
  EXPECT_EQ(65280, HistoryTable[WHITE_ROOK][SQ_D1]);
  // Deeper nodes count as 256, so no entry wraps through 16 bits.
  RaiseHistory(WHITE_ROOK, SQ_D1, 400);
  EXPECT_EQ(65280, HistoryTable[WHITE_ROOK][SQ_D1]);
  RaiseHistory(WHITE_QUEEN, SQ_D1, 1000);
  EXPECT_EQ(65280, HistoryTable[WHITE_QUEEN][SQ_D1]);
  // Capped at 256, the depth removes the whole entry, which stops at 0.
  LowerHistory(WHITE_QUEEN, SQ_D1, 1000);
  EXPECT_EQ(0, HistoryTable[WHITE_QUEEN][SQ_D1]);
  ResetHistory();
  EXPECT_EQ(2048, HistoryTable[WHITE_KING][SQ_G1]);

  PlyState ply;
  std::memset(&ply, 0, sizeof ply);
  const Move a = MakeMoveValue(SQ_G1, SQ_F3), b = MakeMoveValue(SQ_E2, SQ_E4);
  UpdateKillers(&ply, a);
  EXPECT_EQ(a, ply.killer1);
  EXPECT_EQ(0, ply.killer2);
  // Repeating the first killer must not copy it into the second slot, which would push out a
  // different move.
  UpdateKillers(&ply, a);
  EXPECT_EQ(a, ply.killer1);
  EXPECT_EQ(0, ply.killer2);
  UpdateKillers(&ply, b);
  EXPECT_EQ(b, ply.killer1);
  EXPECT_EQ(a, ply.killer2);
  UpdateKillers(&ply, a);  // the second killer swaps to the front
  EXPECT_EQ(a, ply.killer1);
  EXPECT_EQ(b, ply.killer2);
}

}  // namespace
