// Perft walks with the state check on: every make agrees with the keys,
// signature, square scores, sets and layouts composed from the board, and
// every take-back restores the position and the parent record byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "../tools/perft_check.h"
#include "../tools/perft_walk.h"
#include "board/fen.h"
#include "fen_text.h"
#include "perft_positions.h"
#include "test_support.h"

namespace {

void SetCheckedFen(const std::string& fen) {
  EnsureEngineInitialised();
  ParseFen(fen.c_str());
  ComputeAttackMaps();
  PerftStateCheck::Reset();
}

struct CheckCase {
  const char* fen;
  int depth;
  uint64_t nodes;  // published count at that depth
};

const CheckCase CHECK_CASES[] = {
    {PERFT_POSITIONS[0], 4, 197281},
    {PERFT_POSITIONS[1], 3, 97862},
    {PERFT_POSITIONS[2], 5, 674624},
    {PERFT_POSITIONS[3], 4, 422333},
    {PERFT_POSITIONS[4], 3, 62379},
    {PERFT_POSITIONS[5], 3, 89890},
};

}  // namespace

TEST(PerftCheck, EveryMakeMatchesScratchAndEveryTakeBackRestores) {
  for (const CheckCase& c : CHECK_CASES) {
    for (const std::string& fen : {std::string(c.fen), MirrorFen(c.fen)}) {
      SetCheckedFen(fen);
      EXPECT_EQ((Perft<false, PerftStateCheck>(c.depth)), c.nodes) << fen;
      EXPECT_EQ(PerftStateCheck::failures, 0u) << fen << ": " << PerftStateCheck::firstFailure;
      EXPECT_GE(PerftStateCheck::makes, c.nodes) << fen;
      EXPECT_EQ(PerftStateCheck::undos, PerftStateCheck::makes) << fen;
    }
  }
}

TEST(PerftCheck, TheCheckSeesACorruptedChildAndAnUnrestoredParent) {
  SetCheckedFen(PERFT_POSITIONS[1]);
  const Move castle = MakeMoveValue(SQ_E1, SQ_G1, MOVE_CASTLING);
  PerftStateCheck::Enter();
  MakeMoveWhite(castle);
  PerftStateCheck::AfterMake(castle);
  EXPECT_EQ(PerftStateCheck::failures, 0u) << PerftStateCheck::firstFailure;
  currentPly->pawnKey ^= 1;
  PerftStateCheck::AfterMake(castle);
  EXPECT_EQ(PerftStateCheck::failures, 1u);
  EXPECT_NE(std::string(PerftStateCheck::firstFailure).find("pawn key"), std::string::npos);
  UndoMoveWhite(castle);
  PerftStateCheck::AfterUndo(castle);
  EXPECT_EQ(PerftStateCheck::failures, 1u);
  currentPly->reversibleCount++;
  PerftStateCheck::AfterUndo(castle);
  EXPECT_EQ(PerftStateCheck::failures, 2u);
  currentPly->reversibleCount--;
}
