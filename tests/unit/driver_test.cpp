// The search driver and the root search through their real entry points: a
// position set up by the "position" text, a "go" line parsed by the "go"
// parser, one RunSearch, and its printed output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/capture_gen.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/quiet_gen.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "protocol/go.h"
#include "protocol/output.h"
#include "protocol/search_control.h"
#include "search/driver.h"
#include "search/root.h"
#include "search/transposition.h"
#include "test_support.h"

namespace {

class DriverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureEngineInitialised();
    ResizeHashTable(16);
  }
  void SetUp() override { NewGame(true); }
};

void SetPosition(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back(0);
  PositionCommand(buffer.data());
}

// Runs one "go" line and returns what the search printed.
std::string Go(const std::string& goLine) {
  std::vector<char> line(goLine.begin(), goLine.end());
  line.push_back(0);
  testing::internal::CaptureStdout();
  ParseGoAndAllotTime(line.data());
  RunSearch();
  return testing::internal::GetCapturedStdout();
}

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The coordinate texts of the legal moves of the current position, from the
// generators (checked against published perft counts) and the checkers the
// evaluation leaves in the child record.
std::set<std::string> LegalMoveTexts() {
  Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
  bool white = sideToMove != 0;
  bool inCheck = white ? (currentPly->blackAttacks & pieceSets[WHITE_KING]) != 0
                       : (currentPly->whiteAttacks & pieceSets[BLACK_KING]) != 0;
  MoveEntry list[MOVE_LIST_SIZE];
  MoveEntry* end;
  if (inCheck) {
    end = GenerateEvasions(list, ~Bitboard(0));
  } else {
    end = GenerateCaptures(list, ~Bitboard(0));
    end = GenerateQuietMoves(end);
  }
  std::set<std::string> legal;
  uint64_t w = whiteNodes, b = blackNodes;
  for (MoveEntry* e = list; e != end; ++e) {
    Move m = Move(*e & MOVE_MASK);
    MakeMoveUncounted(m);
    Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
    Bitboard own = white ? currentPly->whiteKingCheckers : currentPly->blackKingCheckers;
    UndoMove(m);
    char text[16];
    if (!own) legal.insert(MoveToText(m, text));
  }
  whiteNodes = w;
  blackNodes = b;
  return legal;
}

struct Answer {
  std::string best, ponder, lastInfo;
  int bareDepthLines[64] = {};
};

Answer Parse(const std::string& out) {
  Answer a;
  for (const std::string& l : Lines(out)) {
    std::vector<std::string> w = Words(l);
    if (w.empty()) continue;
    if (w[0] == "bestmove") {
      EXPECT_TRUE(a.best.empty()) << "a second bestmove line";
      a.best = w.size() > 1 ? w[1] : "";
      if (w.size() > 3 && w[2] == "ponder") a.ponder = w[3];
    } else if (w[0] == "info" && w.size() == 3 && w[1] == "depth") {
      int d = atoi(w[2].c_str());
      if (d >= 0 && d < 64) ++a.bareDepthLines[d];
    } else if (w[0] == "info" && w.size() > 3 && w[1] == "depth") {
      EXPECT_TRUE(a.best.empty()) << "an info line after bestmove";
      a.lastInfo = l;
    }
  }
  return a;
}

std::string Field(const std::string& info, const std::string& name, int count = 1) {
  std::vector<std::string> w = Words(info);
  for (size_t i = 0; i + count < w.size(); ++i) {
    if (w[i] == name) {
      std::string s = w[i + 1];
      for (int k = 2; k <= count; ++k) s += " " + w[i + k];
      return s;
    }
  }
  return "";
}

// The root position as the search saw it, to compare after the search.
struct RootSnapshot {
  uint8_t board[64];
  Bitboard sets[16];
  Bitboard occupied, byFile, byAnti, byDiag;
  uint8_t side, whiteKing, blackKing;
  uint64_t key, pawnKey;
  uint8_t castling, ep;

  static RootSnapshot Take() {
    RootSnapshot s;
    memcpy(s.board, ::board, sizeof s.board);
    memcpy(s.sets, pieceSets, sizeof s.sets);
    s.occupied = ::occupied;
    s.byFile = occupiedByFile;
    s.byAnti = occupiedByAntiDiagonal;
    s.byDiag = occupiedByDiagonal;
    s.side = sideToMove;
    s.whiteKing = whiteKingSquare;
    s.blackKing = blackKingSquare;
    s.key = currentPly->key;
    s.pawnKey = currentPly->pawnKey;
    s.castling = currentPly->castling;
    s.ep = currentPly->epSquare;
    return s;
  }
  void ExpectEqualNow(const std::string& where) const {
    SCOPED_TRACE(where);
    EXPECT_EQ(0, memcmp(board, ::board, sizeof board));
    EXPECT_EQ(0, memcmp(sets, pieceSets, sizeof sets));
    EXPECT_EQ(occupied, ::occupied);
    EXPECT_EQ(byFile, occupiedByFile);
    EXPECT_EQ(byAnti, occupiedByAntiDiagonal);
    EXPECT_EQ(byDiag, occupiedByDiagonal);
    EXPECT_EQ(side, sideToMove);
    EXPECT_EQ(whiteKing, whiteKingSquare);
    EXPECT_EQ(blackKing, blackKingSquare);
    EXPECT_EQ(key, currentPly->key);
    EXPECT_EQ(pawnKey, currentPly->pawnKey);
    EXPECT_EQ(castling, currentPly->castling);
    EXPECT_EQ(ep, currentPly->epSquare);
  }
};

const char* const KIWIPETE = "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

}  // namespace

TEST_F(DriverTest, BestAndPonderMovesAreLegal) {
  const char* const positions[] = {
      "startpos",
      "startpos moves e2e4 c7c5 g1f3",
      KIWIPETE,
      "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
      "fen 4k3/8/8/8/8/8/4q3/4K3 w - - 0 1",                  // in check, one evasion set
      "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",        // en passant and pins
      "fen n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",          // promotions
  };
  for (const char* p : positions) {
    SCOPED_TRACE(p);
    SetPosition(p);
    std::set<std::string> legal = LegalMoveTexts();
    Answer a = Parse(Go("go depth 4"));
    ASSERT_EQ(1u, legal.count(a.best)) << a.best;
    EXPECT_EQ("4", Field(a.lastInfo, "depth"));
    if (!a.ponder.empty()) {
      // The ponder move answers the best move.
      char text[16];
      Move best = 0;
      for (MoveEntry* e = rootMoves; *e; ++e) {
        if (a.best == MoveToText(*e & MOVE_MASK, text)) best = Move(*e & MOVE_MASK);
      }
      ASSERT_NE(0, best);
      MakeMoveUncounted(best);
      EXPECT_EQ(1u, LegalMoveTexts().count(a.ponder)) << a.ponder;
      UndoMove(best);
    }
  }
}

TEST_F(DriverTest, FindsMateInOne) {
  struct Case {
    const char* position;
    const char* mate;
  } const cases[] = {
      {"fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8"},
      {"fen r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1"},
      {"fen r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 2 3", "f3f7"},
      {"fen 7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", "b1b8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    NewGame(true);
    SetPosition(c.position);
    Answer a = Parse(Go("go depth 4"));
    EXPECT_EQ(c.mate, a.best);
    EXPECT_EQ("mate 1", Field(a.lastInfo, "score", 2));
  }
}

TEST_F(DriverTest, NoLegalMoveAnswersNull) {
  struct Case {
    const char* position;
    const char* score;
  } const cases[] = {
      {"fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1", "mate 0"},  // checkmated
      {"fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "cp 0"},       // stalemated
      {"fen 8/8/8/8/8/5k2/5q2/5K2 w - - 0 1", "mate 0"},
  };
  for (const Case& c : cases) {
    for (const char* go : {"go depth 5", "go movetime 200", "go wtime 1000 btime 1000"}) {
      SCOPED_TRACE(std::string(c.position) + " / " + go);
      SetPosition(c.position);
      std::string out = Go(go);
      Answer a = Parse(out);
      EXPECT_EQ("NULL", a.best);
      EXPECT_EQ(c.score, Field(a.lastInfo, "score", 2));
      EXPECT_EQ("NULL", Field(a.lastInfo, "pv"));
      EXPECT_EQ("0", Field(a.lastInfo, "depth"));
    }
  }
}

// With the input already closed, an infinite search that has nothing to
// search answers instead of waiting for a "stop" that cannot come.
TEST_F(DriverTest, InfiniteSearchWithClosedInputAnswers) {
  SetPosition("fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  uint8_t saved = inputClosed;
  inputClosed = 1;
  Answer a = Parse(Go("go infinite"));
  inputClosed = saved;
  EXPECT_EQ("NULL", a.best);
}

TEST_F(DriverTest, StacksAreBackAtTheRootAfterwards) {
  struct Case {
    const char* position;
    int records;  // index of the current record before the search
  } const cases[] = {
      {"startpos", 0},
      {"startpos moves e2e4", 1},
      {"startpos moves e2e4 e7e5 g1f3 b8c6 f1b5", 5},
      {"startpos moves g1f3 g8f6 f3g1 f6g8 g1f3", 5},  // a repeated game position
      {"fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1 moves e7d8", 1},
  };
  for (const Case& c : cases) {
    for (const char* go : {"go depth 5", "go wtime 3000 btime 3000", "go movetime 30"}) {
      SCOPED_TRACE(std::string(c.position) + " / " + go);
      NewGame(true);
      SetPosition(c.position);
      ASSERT_EQ(c.records, int(currentPly - plyStack));
      RootSnapshot before = RootSnapshot::Take();
      Answer a = Parse(Go(go));
      EXPECT_FALSE(a.best.empty());
      EXPECT_EQ(plyStack + 1, currentPly);
      EXPECT_EQ(c.records, repetitionHeight);
      EXPECT_EQ(0u, plyStack[0].key);
      before.ExpectEqualNow("after the search");
      // A second "go" without a new position searches the same root with a
      // history of record 0 and the root.
      std::set<std::string> legal = LegalMoveTexts();
      Answer again = Parse(Go("go depth 3"));
      EXPECT_EQ(1u, legal.count(again.best)) << again.best;
      EXPECT_EQ(plyStack + 1, currentPly);
      EXPECT_EQ(1, repetitionHeight);
      before.ExpectEqualNow("after the second search");
    }
  }
}

// Searches stopped by their time limit at many different points (inside
// null-move subtrees, check sequences, the root loop) all leave the root
// position as it was and answer with a legal move.
TEST_F(DriverTest, StoppedSearchesUnwindToTheRoot) {
  const char* const positions[] = {
      KIWIPETE,
      "fen r1b1k2r/ppp2ppp/2n5/3qp3/1b1P4/2N2N2/PP2QPPP/R1B1KB1R b KQkq - 0 1",
      "fen 6k1/5p1p/6p1/8/8/1q6/5PPP/3R2K1 w - - 0 1",
  };
  for (const char* p : positions) {
    for (int ms = 12; ms <= 40; ms += 4) {
      SCOPED_TRACE(std::string(p) + " / movetime " + std::to_string(ms));
      SetPosition(p);
      RootSnapshot before = RootSnapshot::Take();
      std::set<std::string> legal = LegalMoveTexts();
      Answer a = Parse(Go("go movetime " + std::to_string(ms)));
      EXPECT_EQ(1u, legal.count(a.best)) << a.best;
      EXPECT_EQ(plyStack + 1, currentPly);
      EXPECT_EQ(0, repetitionHeight);
      before.ExpectEqualNow("after the stop");
    }
  }
}

TEST_F(DriverTest, FixedDepthSearchIsDeterministic) {
  const char* const positions[] = {"startpos", KIWIPETE};
  for (const char* p : positions) {
    SCOPED_TRACE(p);
    std::string first, second;
    NewGame(true);
    SetPosition(p);
    Answer a = Parse(Go("go depth 6"));
    NewGame(true);
    SetPosition(p);
    Answer b = Parse(Go("go depth 6"));
    EXPECT_EQ(a.best, b.best);
    EXPECT_NE("", Field(a.lastInfo, "nodes"));
    EXPECT_EQ(Field(a.lastInfo, "nodes"), Field(b.lastInfo, "nodes"));
    EXPECT_EQ(Field(a.lastInfo, "pv"), Field(b.lastInfo, "pv"));
  }
}

// Without a clock, the plain depth line appears from 5 plies on, once per
// pass of the root move loop, and never for the shallower iterations.
TEST_F(DriverTest, DepthLinesStartAtFivePlies) {
  SetPosition("startpos");
  Answer a = Parse(Go("go depth 5"));
  for (int d = 1; d <= 4; ++d) EXPECT_EQ(0, a.bareDepthLines[d]) << d;
  EXPECT_EQ(1, a.bareDepthLines[5]);
  EXPECT_EQ("5", Field(a.lastInfo, "depth"));
}

// The driver's answer for a search stopped before any root move was found:
// the first legal move of the root order, computed without touching the
// node counts or the position.
TEST_F(DriverTest, FirstLegalRootMoveIsLegalAndLeavesNoTrace) {
  const char* const positions[] = {
      "startpos", KIWIPETE, "fen 4k3/8/8/8/8/8/4q3/4K3 w - - 0 1",
      "fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1",  // none
  };
  for (const char* p : positions) {
    SCOPED_TRACE(p);
    SetPosition(p);
    std::set<std::string> legal = LegalMoveTexts();
    RootSnapshot before = RootSnapshot::Take();
    PlyState* ply = currentPly;
    whiteNodes = 4095;  // the next counted white move would run the check
    blackNodes = 7;
    uint32_t m = FirstLegalRootMove();
    EXPECT_EQ(4095u, whiteNodes);
    EXPECT_EQ(7u, blackNodes);
    EXPECT_EQ(ply, currentPly);
    before.ExpectEqualNow("after the rebuild");
    char text[16];
    if (legal.empty()) EXPECT_EQ(0u, m);
    else EXPECT_EQ(1u, legal.count(MoveToText(m, text))) << text;
  }
}
