// Perft walks with the state check on: every make agrees with the keys,
// signature, square scores, sets and layouts composed from the board, and
// every take-back restores the position and the parent record byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "../tools/perft_check.h"
#include "../tools/perft_walk.h"
#include "board/fen.h"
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
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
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
  SetCheckedFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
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
