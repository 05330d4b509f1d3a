// The searches above the low-depth one (search_test.cpp has that, the
// quiescence searches and the frame): principal-variation, cut-node,
// all-node and excluded-move, driven from the search root (record 1) of a
// position set up as a "go" finds it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "board/position.h"
#include "board/zobrist.h"
#include "protocol/output.h"
#include "protocol/search_control.h"
#include "search/all_search.h"
#include "search/cut_search.h"
#include "search/excluded_search.h"
#include "search/node_frame.h"
#include "search/pv_table.h"
#include "search/pv_search.h"
#include "search/transposition.h"
#include "search_harness.h"

namespace {

using search_test::SetUpFen;
using search_test::Snapshot;

std::string Text(uint32_t move) {
  char buffer[16];
  return MoveToText(move, buffer);
}

bool RootInCheck() {
  return (sideToMove ? currentPly->whiteKingCheckers : currentPly->blackKingCheckers) != 0;
}

struct RootResult {
  int32_t score;
  std::string move;
  uint64_t nodes;
  std::string imbalance;  // what the search failed to restore, empty when all was restored
};

// A full-window search of the root at a fixed depth from cleared tables. The
// principal-variation search leaves the move it ended with in the child slot.
RootResult SearchRoot(const std::string& fen, int32_t depth) {
  SetUpFen(fen);
  std::unique_ptr<Snapshot> before(new Snapshot);
  before->Take();
  const int32_t inCheck = RootInCheck() ? 1 : 0;
  const int32_t score = sideToMove ? PvSearchWhite(-MATE_VALUE, MATE_VALUE, depth, inCheck)
                                   : PvSearchBlack(-MATE_VALUE, MATE_VALUE, depth, inCheck);
  RootResult r;
  r.score = score;
  r.move = Text((currentPly + 1)->lastMove);
  r.nodes = whiteNodes + blackNodes + nullNodes;
  r.imbalance = before->Compare();
  return r;
}

struct MateCase {
  const char* fen;
  int plies;                         // mating line length in plies
  std::set<std::string> firstMoves;  // every first move that mates that fast
};

// Mates found at the root score 30000 - plies for the side to move. The
// positions have no transpositions into the mating line from other plies.
TEST(PvSearch, FindsForcedMatesWithExactDistance) {
  const MateCase cases[] = {
      // back-rank mates, both colours
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, {"a1a8"}},
      {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 1, {"a8a1"}},
      // two rooks: cut the seventh rank (or the eighth), then mate on the other
      {"4k3/8/8/8/8/8/1R6/R3K3 w - - 0 1", 3, {"b2b7", "a1a7"}},
      {"r3k3/1r6/8/8/8/8/8/4K3 b - - 0 1", 3, {"b7b2", "a8a2"}},
      // rook ladder from the sixth rank: Ra6+ Kg7/Kh7, Rb7+, Ra8#
      {"8/8/7k/1R6/8/8/8/R2K4 w - - 0 1", 5, {"a1a6"}},
  };
  for (const MateCase& c : cases) {
    SCOPED_TRACE(c.fen);
    const RootResult r = SearchRoot(c.fen, 2 * c.plies + 6);
    EXPECT_EQ(r.score, MATE_VALUE - c.plies);
    EXPECT_EQ(c.firstMoves.count(r.move), 1u) << r.move;
    EXPECT_EQ(r.imbalance, "");
  }
}

TEST(PvSearch, MatedSideScoresTheDistanceNegatively) {
  // Black to move after Ra1-a6+ of the ladder above: mated in two more moves (4 plies).
  const RootResult r = SearchRoot("8/8/R6k/1R6/8/8/8/3K4 b - - 0 1", 12);
  EXPECT_EQ(r.score, -(MATE_VALUE - 4));
  EXPECT_EQ(r.imbalance, "");
}

TEST(PvSearch, FindsClearBestMoves) {
  const struct {
    const char* fen;
    const char* best;
  } cases[] = {
      {"4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", "d1d5"},          // undefended queen
      {"3rk3/8/8/8/3Q4/8/8/4K3 b - - 0 1", "d8d4"},          // the same for black
      {"8/4P1k1/8/8/8/8/8/4K3 w - - 0 1", "e7e8q"},          // unstoppable promotion
      {"4k3/8/8/8/8/8/1p3K2/8 b - - 0 1", "b2b1q"},          // the same for black
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    const RootResult r = SearchRoot(c.fen, 10);
    EXPECT_EQ(r.move, c.best);
    EXPECT_EQ(r.imbalance, "");
  }
}

// The exact value a node ends with goes to the table and the principal-
// variation table; the same search again is answered from the exact entry
// at once, except in analysis mode, which searches again and refreshes it.
TEST(PvSearch, ExactResultIsStoredAndAnswersARepeatOutsideAnalysis) {
  const RootResult first = SearchRoot("4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", 10);
  ASSERT_EQ(first.move, "d1d5");
  const PvEntry* pv = PvTableFind(currentPly->key);
  ASSERT_NE(pv, nullptr);
  EXPECT_EQ(Text(pv->move), "d1d5");
  EXPECT_EQ(pv->value, first.score);

  const uint64_t nodes = whiteNodes + blackNodes + nullNodes;
  EXPECT_EQ(PvSearchWhite(-MATE_VALUE, MATE_VALUE, 10, 0), first.score);
  EXPECT_EQ(whiteNodes + blackNodes + nullNodes, nodes);
  EXPECT_EQ(PvSearchWhite(-MATE_VALUE, MATE_VALUE, 8, 0), first.score);  // a shallower request too
  EXPECT_EQ(whiteNodes + blackNodes + nullNodes, nodes);

  analysisMode = 1;
  const int32_t again = PvSearchWhite(-MATE_VALUE, MATE_VALUE, 10, 0);
  analysisMode = 0;
  EXPECT_GT(whiteNodes + blackNodes + nullNodes, nodes);
  EXPECT_EQ(Text((currentPly + 1)->lastMove), "d1d5");
  EXPECT_GT(again, 300);
}

// Positions with pieces on both sides, checks, captures and quiet play, so
// that deep searches run null moves, internal deepening, singular tests and
// the in-check kinds.
const char* const CORPUS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 1",
    "4k3/4r3/8/8/8/8/3PPP2/4K3 w - - 0 1",
};

TEST(PvSearch, DeepSearchesRestoreThePositionAndRepeatExactly) {
  for (const char* fen : CORPUS) {
    SCOPED_TRACE(fen);
    // Quick positions go deeper, where the cut nodes run their singular tests.
    const bool cheap = fen == CORPUS[0] || fen == CORPUS[3] || fen == CORPUS[5] || fen == CORPUS[6];
    const int32_t depth = cheap ? 24 : 16;
    const RootResult a = SearchRoot(fen, depth);
    EXPECT_EQ(a.imbalance, "");
    EXPECT_GT(a.nodes, 0u);
    const RootResult b = SearchRoot(fen, depth);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.move, b.move);
    EXPECT_EQ(a.nodes, b.nodes);
    // Printed so that the three arithmetic builds can be compared by hand.
    std::printf("[ signature ] %s  depth %d: score %d move %s nodes %llu\n", fen, depth, a.score, a.move.c_str(),
                (unsigned long long)a.nodes);
  }
}

// The zero-window kinds called directly at the root (ply 0) with their
// stated depths.
template <class F> int32_t RunBalanced(F f, std::string& imbalance) {
  std::unique_ptr<Snapshot> before(new Snapshot);
  before->Take();
  const int32_t v = f();
  imbalance = before->Compare();
  return v;
}

// Every zero-window kind answers the same question the same way where the
// answer is plain: a queen to win, a mate to give, a mate not to be had.
TEST(ZeroWindowSearches, AgreeOnPlainAnswers) {
  const struct {
    const char* fen;
    int32_t reached;  // a beta the side to move reaches
    int32_t missed;   // a beta it cannot reach
  } cases[] = {
      {"4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", 200, 1500},     // Rxd5 wins the queen
      {"3rk3/8/8/8/3Q4/8/8/4K3 b - - 0 1", 200, 1500},     // Rxd4
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 29000, 30000},  // Ra8# scores 29999
      {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 29000, 30000},  // Ra1#
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    for (int32_t depth : {8, 12, 17}) {
      SetUpFen(c.fen);
      std::string imbalance;
      const bool white = sideToMove != 0;
      auto cut = [&](int32_t beta) { return white ? CutSearchWhite(beta, depth) : CutSearchBlack(beta, depth); };
      auto all = [&](int32_t beta) { return white ? AllSearchWhite(beta, depth) : AllSearchBlack(beta, depth); };
      EXPECT_GE(RunBalanced([&] { return cut(c.reached); }, imbalance), c.reached) << depth;
      EXPECT_EQ(imbalance, "");
      EXPECT_GE(RunBalanced([&] { return all(c.reached); }, imbalance), c.reached) << depth;
      EXPECT_EQ(imbalance, "");
      EXPECT_LT(RunBalanced([&] { return cut(c.missed); }, imbalance), c.missed) << depth;
      EXPECT_EQ(imbalance, "");
      EXPECT_LT(RunBalanced([&] { return all(c.missed); }, imbalance), c.missed) << depth;
      EXPECT_EQ(imbalance, "");
    }
  }
}

TEST(ZeroWindowSearches, ClampOutOfRangeWindows) {
  SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(CutSearchWhite(30000, 10), 29999);
  EXPECT_EQ(CutSearchWhite(-30000, 10), -29999);
  EXPECT_EQ(AllSearchWhite(30000, 10), 29999);
  EXPECT_EQ(AllSearchWhite(-30000, 10), -29999);
  EXPECT_EQ(ExcludedSearchWhite(30000, 10, 0), 29999);
  EXPECT_EQ(ExcludedSearchWhite(-30000, 10, 0), -29999);
  EXPECT_EQ(PvSearchWhite(-40000, -30001, 10, 0), -30000);
  EXPECT_EQ(PvSearchWhite(30001, 40000, 10, 0), 30000);
}

TEST(ZeroWindowSearches, FiftyMoveCountScoresADrawEvenWhenMated) {
  // Black is checkmated (Ra8#), but the reversible count has reached 100.
  SetUpFen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80");
  ASSERT_TRUE(RootInCheck());
  EXPECT_EQ(CutSearchInCheckBlack(-5, 10), 0);
  EXPECT_EQ(AllSearchInCheckBlack(5, 10), 0);
  EXPECT_EQ(PvSearchBlack(-100, 100, 10, 1), 0);
}

TEST(ZeroWindowSearches, CheckmatedSideScoresItsPly) {
  SetUpFen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  std::string imbalance;
  EXPECT_EQ(RunBalanced([] { return CutSearchInCheckBlack(0, 10); }, imbalance), -MATE_VALUE);
  EXPECT_EQ(imbalance, "");
  EXPECT_EQ(RunBalanced([] { return AllSearchInCheckBlack(0, 10); }, imbalance), -MATE_VALUE);
  EXPECT_EQ(imbalance, "");
  EXPECT_EQ(PvSearchBlack(-100, 100, 10, 1), -MATE_VALUE);
}

// At the record cap every kind answers with its node's static score and
// touches neither the table nor the child slot.
TEST(ZeroWindowSearches, PlyGuardStopsAtTheRecordCap) {
  SetUpFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  PlyState* const root = currentPly;
  PlyState* const deep = plyStack + SEARCH_RECORD_CAP;
  *deep = *root;
  currentPly = deep;
  (deep + 1)->lastMove = 0x1234;
  const int32_t eval = deep->staticEval;
  const uint64_t nodes = whiteNodes + blackNodes + nullNodes;
  EXPECT_EQ(PvSearchWhite(-100, 100, 20, 0), eval);
  EXPECT_EQ(CutSearchWhite(eval - 50, 20), eval);
  EXPECT_EQ(AllSearchWhite(eval + 50, 20), eval);
  EXPECT_EQ(ExcludedSearchWhite(eval, 20, MakeMoveValue(SQ_E2, SQ_A6)), eval);
  EXPECT_EQ(CutSearchInCheckWhite(eval, 20), eval);
  EXPECT_EQ(AllSearchInCheckWhite(eval, 20), eval);
  EXPECT_EQ(ExcludedSearchInCheckWhite(eval, 20, 0), eval);
  EXPECT_EQ((deep + 1)->lastMove, 0x1234);
  EXPECT_EQ(whiteNodes + blackNodes + nullNodes, nodes);
  EXPECT_EQ(currentPly, deep);
  currentPly = root;
  // One record below the cap the search runs normally and returns there.
  currentPly = deep - 1;
  *currentPly = *root;
  CutSearchWhite(eval, 10);
  EXPECT_EQ(currentPly, deep - 1);
  EXPECT_GT(whiteNodes + blackNodes + nullNodes, nodes);
  currentPly = root;
}

TEST(ExcludedSearch, OnlyMoveExcludedFailsLowWithoutStalemate) {
  // White's only legal move is Kh1-g1 (h2 is blocked, g2 covered by the pawn
  // on h3), and white has no piece, so no null move either.
  SetUpFen("k7/8/8/8/8/7p/7P/7K w - - 0 1");
  ASSERT_FALSE(RootInCheck());
  const uint32_t only = MakeMoveValue(SQ_H1, SQ_G1);
  std::string imbalance;
  // Nothing else to play: beta - 1, not the stalemate 0.
  EXPECT_EQ(RunBalanced([&] { return ExcludedSearchWhite(-50, 10, only); }, imbalance), -51);
  EXPECT_EQ(imbalance, "");
  // The same search with another excluded move plays Kg1 and reaches the draw-ish beta.
  EXPECT_GE(ExcludedSearchWhite(-50, 10, MakeMoveValue(SQ_H2, SQ_H3)), -50);
  EXPECT_GE(AllSearchWhite(-50, 10), -50);
}

TEST(ExcludedSearch, OnlyEvasionExcludedScoresMate) {
  // Black in check along the eighth rank; g7 is covered by the king on f6,
  // so Kh8-h7 is the only evasion.
  SetUpFen("R6k/8/5K2/8/8/8/8/8 b - - 0 1");
  ASSERT_TRUE(RootInCheck());
  const uint32_t only = MakeMoveValue(SQ_H8, SQ_H7);
  std::string imbalance;
  EXPECT_EQ(RunBalanced([&] { return ExcludedSearchInCheckBlack(-100, 10, only); }, imbalance), -MATE_VALUE);
  EXPECT_EQ(imbalance, "");
  // With the evasion allowed the side is not mated at once.
  EXPECT_GT(ExcludedSearchInCheckBlack(-100, 10, 0), -MATE_VALUE);
  EXPECT_GT(AllSearchInCheckBlack(-100, 10), -MATE_VALUE);
}

// The singular question: without the one winning move the side stays a
// queen against a rook down, with any other move left out it still wins the queen.
TEST(ExcludedSearch, LeavingOutTheOnlyGoodMoveFailsLow) {
  const struct {
    const char* fen;
    Move best, other;
  } cases[] = {
      // the side to move has a rook more than the opponent's rook against a queen
      {"r3k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", MakeMoveValue(SQ_D1, SQ_D5), MakeMoveValue(SQ_E1, SQ_F2)},
      {"3rk3/8/8/8/3Q4/8/8/R3K3 b - - 0 1", MakeMoveValue(SQ_D8, SQ_D4), MakeMoveValue(SQ_E8, SQ_F7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    for (int32_t depth : {8, 12, 16}) {
      SetUpFen(c.fen);
      const bool white = sideToMove != 0;
      auto excluded = [&](int32_t beta, Move m) {
        return white ? ExcludedSearchWhite(beta, depth, m) : ExcludedSearchBlack(beta, depth, m);
      };
      std::string imbalance;
      EXPECT_LT(RunBalanced([&] { return excluded(-300, c.best); }, imbalance), -300) << depth;
      EXPECT_EQ(imbalance, "");
      EXPECT_GE(RunBalanced([&] { return excluded(-200, c.other); }, imbalance), -200) << depth;
      EXPECT_EQ(imbalance, "");
    }
  }
}

TEST(ExcludedSearch, InCheckLeavingOutTheOnlyEvasionScoresMate) {
  // White in check from the queen on e2: every king step is covered, Kxe2
  // is the only legal move.
  SetUpFen("4k3/8/8/8/8/8/4q3/4K3 w - - 0 1");
  ASSERT_TRUE(RootInCheck());
  const Move take = MakeMoveValue(SQ_E1, SQ_E2);
  std::string imbalance;
  // Without it the side is mated at ply 0.
  EXPECT_EQ(RunBalanced([&] { return ExcludedSearchInCheckWhite(-300, 10, take); }, imbalance), -MATE_VALUE);
  EXPECT_EQ(imbalance, "");
  // With it, the bare kings draw.
  EXPECT_GE(RunBalanced([&] { return ExcludedSearchInCheckWhite(-300, 10, 0); }, imbalance), -300);
  EXPECT_EQ(imbalance, "");
}

TEST(ExcludedSearch, KeyDiffersFromThePositionAndPerMove) {
  SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const uint64_t key = currentPly->key;
  const uint32_t e2e4 = MakeMoveValue(SQ_E2, SQ_E4), d2d4 = MakeMoveValue(SQ_D2, SQ_D4);
  const uint64_t x1 = ExcludedMoveKey<White>(key, e2e4);
  EXPECT_NE(x1, key);
  EXPECT_NE(x1, ExcludedMoveKey<White>(key, d2d4));
  EXPECT_EQ(x1, key ^ pieceKeys[WHITE_KING][SQ_E2] ^ pieceKeys[BLACK_KING][SQ_E4]);
  EXPECT_EQ(ExcludedMoveKey<Black>(key, e2e4), key ^ pieceKeys[BLACK_KING][SQ_E2] ^ pieceKeys[WHITE_KING][SQ_E4]);
}

}  // namespace
