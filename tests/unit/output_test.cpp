// Protocol output: move texts, the principal-variation info line (score and
// bound texts, field spacing, the walk through the principal-variation table)
// and the bestmove line, compared with hand-written expected lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/setup.h"
#include "protocol/output.h"
#include "protocol/search_control.h"
#include "search/pv_table.h"
#include "fen_text.h"
#include "test_support.h"

namespace {

class OutputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureEngineInitialised(); }
  void SetUp() override {
    NewGame(true);
    ClearPvTable();
  }
  void TearDown() override {
    bestMove = 0;
    ponderMove = 0;
    bestDepth = 0;
    NewGame(true);
  }
};

// Sets the position up and moves its record to the search root (record 1),
// with the records above it cleared, as the driver leaves them.
void EnterRoot(const std::string& position) {
  std::vector<char> text(position.begin(), position.end());
  text.push_back(0);
  PositionCommand(text.data());
  const int n = int(currentPly - plyStack);
  if (n != 1) plyStack[1] = plyStack[n];
  memset(static_cast<void*>(plyStack + 2), 0, 254 * sizeof(PlyState));
  memset(static_cast<void*>(plyStack), 0, sizeof(PlyState));
  currentPly = plyStack + 1;
  repetitionHeight = 1;
  whiteNodes = blackNodes = nullNodes = 0;
  cpuloadPending = 0;
}


// Stores move as the principal-variation entry of the position reached from
// the current one by the moves of path, then goes back.
void StoreAfter(const std::vector<Move>& path, Move move) {
  for (Move m : path) MakeMoveUncounted(m);
  PvTableStore(move, 10, 0);
  for (auto it = path.rbegin(); it != path.rend(); ++it) UndoMove(*it);
  // The records above the root and the counters are as a search start
  // leaves them.
  memset(static_cast<void*>(plyStack + 2), 0, 254 * sizeof(PlyState));
  whiteNodes = blackNodes = nullNodes = 0;
}

std::string InfoLine(int64_t elapsed, int alpha, int score, int beta) {
  testing::internal::CaptureStdout();
  PrintInfoLine(elapsed, alpha, score, beta);
  return testing::internal::GetCapturedStdout();
}

std::string BestMoveLine() {
  testing::internal::CaptureStdout();
  PrintBestMove();
  return testing::internal::GetCapturedStdout();
}

TEST_F(OutputTest, MoveTexts) {
  char buffer[64];
  const struct {
    Move move;
    const char* text;
  } cases[] = {
      {0, "NULL"},
      {MakeMoveValue(12, 28), "e2e4"},
      {MakeMoveValue(4, 6, MOVE_CASTLING), "e1g1"},
      {MakeMoveValue(60, 58, MOVE_CASTLING), "e8c8"},
      {MakeMoveValue(36, 43, MOVE_EN_PASSANT), "e5d6"},
      {MakeMoveValue(52, 60, MOVE_PROMOTE_KNIGHT), "e7e8n"},
      {MakeMoveValue(52, 61, MOVE_PROMOTE_BISHOP), "e7f8b"},
      {MakeMoveValue(9, 0, MOVE_PROMOTE_ROOK), "b2a1r"},
      {MakeMoveValue(55, 63, MOVE_PROMOTE_QUEEN), "h7h8q"},
      {MakeMoveValue(0, 63), "a1h8"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.text, MoveToText(c.move, buffer));
    EXPECT_EQ(buffer, MoveToText(c.move, buffer));
  }
}

// Score texts, bound texts and the spacing of every field; the line of a
// search without a best move is "NULL".
TEST_F(OutputTest, ScoreAndBoundTexts) {
  EnterRoot("startpos");
  bestDepth = 11;  // printed as 5: half plies, truncated
  const struct {
    int alpha, score, beta;
    const char* fields;  // from "score" to "time"
  } cases[] = {
      {-32767, 12, 32767, "score cp 12  time"},
      {-32767, 0, 32767, "score cp 0  time"},
      {-50, -50, 50, "score cp -50 upperbound time"},
      {-50, -80, 50, "score cp -80 upperbound time"},
      {-50, 50, 50, "score cp 50 lowerbound time"},
      {-50, 90, 50, "score cp 90 lowerbound time"},
      {-32767, 29999, 32767, "score mate 1  time"},    // mates at ply 1
      {-32767, 29998, 32767, "score mate 1  time"},
      {-32767, 29997, 32767, "score mate 2  time"},
      {-32767, 28977, 32767, "score mate 512  time"},
      {-32767, 28976, 32767, "score cp 28976  time"},
      {-32767, -29998, 32767, "score mate -1  time"},  // mated at ply 2
      {-32767, -29996, 32767, "score mate -2  time"},
      {-32767, -28977, 32767, "score mate -511  time"},
      {-32767, -28976, 32767, "score cp -28976  time"},
      {-32767, -30000, 32767, "score mate 0  time"},   // mated at the root
      {29000, 29999, 32767, "score mate 1  time"},
      {-29999, -29999, 29000, "score mate 0 upperbound time"},
  };
  for (const auto& c : cases) {
    std::string expected = std::string("info depth 5 seldepth 1 ") + c.fields + " 0 nodes 0 nps 0 pv NULL\n";
    EXPECT_EQ(expected, InfoLine(999, c.alpha, c.score, c.beta)) << c.score;
  }
}

TEST_F(OutputTest, TimeNodesSpeedAndLoad) {
  EnterRoot("startpos");
  bestDepth = 8;
  whiteNodes = 1000;
  blackNodes = 2000;
  nullNodes = 34;
  // 3034 nodes in 7 ms: 433 per millisecond, printed times 1000.
  EXPECT_EQ("info depth 4 seldepth 1 score cp 7  time 7 nodes 3034 nps 433000 pv NULL\n",
            InfoLine(7999, -32767, 7, 32767));
  // The load appears once, after 200 ms, and before "pv".
  cpuloadPending = 1;
  EXPECT_EQ("info depth 4 seldepth 1 score cp 7  time 200 nodes 3034 nps 15000 pv NULL\n",
            InfoLine(200000, -32767, 7, 32767));
  EXPECT_EQ(1, cpuloadPending);
  std::string withLoad = InfoLine(200001, -32767, 7, 32767);
  EXPECT_EQ(0, cpuloadPending);
  EXPECT_EQ(0u, withLoad.find("info depth 4 seldepth 1 score cp 7  time 200 nodes 3034 nps 15000 cpuload "))
      << withLoad;
  EXPECT_NE(std::string::npos, withLoad.find(" pv NULL\n")) << withLoad;
  EXPECT_EQ(std::string::npos, InfoLine(300000, -32767, 7, 32767).find("cpuload"));
}

TEST_F(OutputTest, SeldepthCountsRecordsWithKeys) {
  EnterRoot("startpos");
  for (int i = 2; i <= 6; ++i) plyStack[i].key = 0x1234 + i;
  plyStack[8].key = 1;  // past the first gap: not counted
  EXPECT_EQ(0u, InfoLine(0, -32767, 0, 32767).find("info depth 0 seldepth 6 score"));
  for (int i = 2; i <= 8; ++i) plyStack[i].key = 0;
}

// The line follows the table from the best move; the second move becomes
// the expected reply; the walk leaves the root as it found it.
TEST_F(OutputTest, PrincipalVariationFromTheTable) {
  EnterRoot("startpos");
  const uint64_t rootKey = currentPly->key;
  StoreAfter({MoveOfText("e2e4")}, MoveOfText("e7e5"));
  StoreAfter({MoveOfText("e2e4"), MoveOfText("e7e5")}, MoveOfText("g1f3"));
  bestMove = MoveOfText("e2e4");
  bestDepth = 6;
  whiteNodes = 5;
  blackNodes = 7;
  std::string line = InfoLine(0, -32767, 30, 32767);
  EXPECT_EQ("info depth 3 seldepth 1 score cp 30  time 0 nodes 12 nps 0 pv e2e4 e7e5 g1f3\n", line);
  EXPECT_EQ(MoveOfText("e7e5"), ponderMove);
  EXPECT_EQ(plyStack + 1, currentPly);
  EXPECT_EQ(rootKey, currentPly->key);
  EXPECT_EQ(1, sideToMove);
  EXPECT_EQ("bestmove e2e4 ponder e7e5\n", BestMoveLine());
  EXPECT_EQ(5u, whiteNodes);  // the walk counts nothing
  EXPECT_EQ(7u, blackNodes);
}

// A stored line that comes back to a position of the same line ends with the
// move that returns there.
TEST_F(OutputTest, RepeatedPositionEndsTheLine) {
  EnterRoot("startpos");
  const std::vector<Move> cycle = {MoveOfText("g1f3"), MoveOfText("g8f6"), MoveOfText("f3g1"), MoveOfText("f6g8")};
  std::vector<Move> path;
  for (size_t i = 0; i < 8; ++i) {
    path.push_back(cycle[i % 4]);
    StoreAfter(path, cycle[(i + 1) % 4]);
  }
  bestMove = MoveOfText("g1f3");
  EXPECT_EQ(0u, InfoLine(0, -32767, 0, 32767).find("info depth 0 seldepth 1 score cp 0  time 0 nodes 0 nps 0 "
                                                    "pv g1f3 g8f6 f3g1 f6g8\n"));
  EXPECT_EQ(plyStack + 1, currentPly);
}

// A best move without a table entry behind it prints a line of one move and
// a bestmove line without an expected reply; a stored move that does not fit
// the position, or that leaves the mover's king attacked, ends the line
// before it is printed.
TEST_F(OutputTest, LineEndsAtMissingOrUnplayableMoves) {
  EnterRoot("startpos");
  bestMove = MoveOfText("d2d4");
  EXPECT_NE(std::string::npos, InfoLine(0, -32767, 0, 32767).find(" pv d2d4\n"));
  EXPECT_EQ(0, ponderMove);
  EXPECT_EQ("bestmove d2d4\n", BestMoveLine());

  StoreAfter({MoveOfText("d2d4")}, MoveOfText("e2e4"));  // a white move with black to move
  EXPECT_NE(std::string::npos, InfoLine(0, -32767, 0, 32767).find(" pv d2d4\n"));
  EXPECT_EQ(0, ponderMove);

  // The black knight on e7 is pinned by the rook on e1: after Kd1, its move
  // is pseudo-legal but leaves the black king attacked.
  ClearPvTable();
  EnterRoot("fen 4k3/4n3/8/8/8/8/8/4RK2 w - - 0 1");
  StoreAfter({MoveOfText("f1g1")}, MoveOfText("e7c6"));
  bestMove = MoveOfText("f1g1");
  EXPECT_NE(std::string::npos, InfoLine(0, -32767, 0, 32767).find(" pv f1g1\n"));
  EXPECT_EQ(0, ponderMove);
  EXPECT_EQ(plyStack + 1, currentPly);
  EXPECT_EQ("bestmove f1g1\n", BestMoveLine());

  bestMove = 0;
  EXPECT_EQ("bestmove NULL\n", BestMoveLine());
}

// The walk stops at 250 moves however long the stored line is. The kings go
// round cycles of 24 and 22 squares far apart, so no position of the line
// comes back within 264 moves of each side.
TEST_F(OutputTest, LineHoldsAtMostTwoHundredFiftyMoves) {
  const char* whiteCycle[] = {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "b8", "c8", "c7", "b7",
                              "b6", "c6", "c5", "b5", "b4", "c4", "c3", "b3", "b2", "c2", "c1", "b1"};
  const char* blackCycle[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "g8", "h8", "h7",
                              "g7", "g6", "h6", "h5", "g5", "g4", "h4", "h3", "g3", "g2", "g1"};
  std::vector<Move> line;
  for (int i = 0; i < 150; ++i) {
    line.push_back(MakeMoveValue(Sq(whiteCycle[i % 24]), Sq(whiteCycle[(i + 1) % 24])));
    line.push_back(MakeMoveValue(Sq(blackCycle[i % 22]), Sq(blackCycle[(i + 1) % 22])));
  }
  EnterRoot("fen 8/8/8/8/8/8/8/K4k2 w - - 0 1");
  for (size_t i = 0; i < line.size(); ++i) {
    MakeMoveUncounted(line[i]);
    if (i + 1 < line.size()) PvTableStore(line[i + 1], 10, 0);
  }
  for (size_t i = line.size(); i-- > 0;) UndoMove(line[i]);
  memset(static_cast<void*>(plyStack + 2), 0, 254 * sizeof(PlyState));
  bestMove = line[0];
  std::string out = InfoLine(0, -32767, 0, 32767);
  std::string expected = " pv";
  char text[16];
  for (int i = 0; i < 250; ++i) expected += std::string(" ") + MoveToText(line[size_t(i)], text);
  ASSERT_NE(std::string::npos, out.find(" pv ")) << out;
  EXPECT_EQ(expected + "\n", out.substr(out.find(" pv "))) << out;
  EXPECT_EQ(plyStack + 1, currentPly);
}

}  // namespace
