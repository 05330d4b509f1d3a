// What the root search does under a clock, which no fixed-depth search can
// show: the instant move, the root flags the soft time targets read, the
// "ponderhit" modes while a search runs, and the node-path entry of the
// periodic check. Every case sets the search-control state itself and runs
// under a jump target of its own, as the driver does; the outcomes depend
// on fixed-depth searches and on clock readings taken around the call, never
// on the speed of the machine.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <initializer_list>
#include <string>

#include "board/make_move.h"
#include "board/position.h"
#include "platform/platform.h"
#include "protocol/output.h"
#include "protocol/search_control.h"
#include "protocol/uci.h"
#include "search/excluded_search.h"
#include "search/root.h"
#include "search/transposition.h"
#include "fen_text.h"
#include "search_harness.h"

namespace {

using search_test::SetUpFen;

std::string Text(uint32_t move) {
  char buffer[16];
  return move ? MoveToText(move & MOVE_MASK, buffer) : "0";
}

// The legal move of the current position whose text is `text` (0 when
// none is), from the root list the driver would rebuild.
Move Find(const std::string& text) {
  FirstLegalRootMove();
  for (const MoveEntry* e = rootMoves; *e; ++e) {
    if (Text(*e) == text) return Move(*e & MOVE_MASK);
  }
  return 0;
}

// The root search of the side to move as the driver runs it. True when it
// returned by itself; false when the periodic check jumped out of it.
bool RootSearchReturned() {
  if (setjmp(searchAbortJump)) return false;
  if (sideToMove) RootSearchWhite();
  else RootSearchBlack();
  return true;
}

// The search-control state of a "go" with no clock and no limit, set for
// every case and put back afterwards, so that no case inherits another's.
class RootClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPonderhitMode = ponderhitMode;
    Reset();
  }
  void TearDown() override {
    Reset();
    ponderhitMode = savedPonderhitMode;
    previousSearchDepth = 1000;  // as after a new game
    instantMoveAllowed = 0;
  }
  static void Reset() {
    searching = 0;
    pondering = 0;
    analysisMode = 0;
    depthLimit = 255;
    hardTimeLimit = targetTime = targetTimeQuarter = targetTimeThreeQuarters = NO_TIME_LIMIT;
    timeBudget = NO_TIME_LIMIT;
    timeRatio = 1.0f;
    previousIterationScore = -30000;
    easyMove = scoreDropped = rootFailHigh = 0;
    bestMove = bestScore = bestDepth = 0;
    ponderMove = 0;
    clockStart = searchStartTime = WallClockMicros();
    lastInfoTime = 0;
  }
  // State of a running search (after SetUpFen, which starts a new game).
  static void StartSearch() {
    clockStart = searchStartTime = WallClockMicros();
    lastInfoTime = 0;
    previousIterationScore = -30000;
    easyMove = 0;
    searching = 1;
  }
  int32_t savedPonderhitMode = 0;
};

// ---- the instant move ----------------------------------------------------------------------

// White: the e2 bishop is pinned by the e8 rook. Black: the same position
// mirrored.
const char* const INSTANT_WHITE = "4r1k1/8/8/8/8/8/3PB3/R3K3 w - - 0 1";
const char* const INSTANT_BLACK = "r3k3/3pb3/8/8/8/8/8/4R1K1 b - - 0 1";

// The base case meets every condition; each row changes one thing.
struct InstantSetting {
  const char* fen = INSTANT_WHITE;
  const char* exactMove = "a1a7";     // the exact entry's move (nullptr: none)
  int32_t exactDepth = 16;            // half plies
  int32_t exactValue = 100;
  int32_t previousDepth = 20;         // previousSearchDepth
  const char* deeperMove = nullptr;   // a deeper lower bound with another move
  int32_t otherBelow = 100;           // the best other move's value below the exact value
  float ratio = 1.0f;                 // timeRatio
  int32_t allowed = 1;                // instantMoveAllowed
  uint8_t analysis = 0, ponder = 0;
};

// The move of text in the current position, also one that is not legal
// here (written from its squares then).
Move MoveOf(const char* text) {
  if (!text) return 0;
  const Move m = Find(text);
  return m ? m : MoveOfText(text);
}

// Writes the root bucket: the exact entry (and the deeper lower bound), and
// under the verification's key of the exact move the value of the best other
// move as both bounds, so that the excluded-move search answers at once.
void StoreInstantEntries(const InstantSetting& s, Move exact) {
  const uint64_t key = currentPly->key;
  HashEntry* bucket = HashBucket(key);
  for (int i = 0; i < 4; i++) bucket[i] = HashEntry{};
  const uint32_t lock = HashLock(key);
  const uint8_t d = uint8_t(s.exactDepth);
  bucket[0] = HashEntry{lock, uint8_t(HASH_EXACT | HASH_LOWER | HASH_UPPER), 0, d, d, exact,
                        int16_t(s.exactValue), int16_t(s.exactValue)};
  if (s.deeperMove) {
    bucket[1] = HashEntry{lock, HASH_LOWER, 0, 0, uint8_t(d + 2), MoveOf(s.deeperMove), int16_t(s.exactValue), 0};
  }
  const uint64_t xkey = sideToMove ? ExcludedMoveKey<White>(key, exact) : ExcludedMoveKey<Black>(key, exact);
  HashEntry* xbucket = HashBucket(xkey);
  ASSERT_NE(bucket, xbucket);
  for (int i = 0; i < 4; i++) xbucket[i] = HashEntry{};
  const uint8_t depth = uint8_t(s.previousDepth - 6);
  const int16_t other = int16_t(s.exactValue - s.otherBelow);
  xbucket[0] = HashEntry{HashLock(xkey), uint8_t(HASH_LOWER | HASH_UPPER), 0, depth, depth,
                         MoveOf(sideToMove ? "e1d1" : "e8d8"), other, other};
}

TEST_F(RootClockTest, InstantMoveNeedsEveryCondition) {
  struct Case {
    const char* what;
    void (*change)(InstantSetting&);
    bool taken;
  };
  const Case cases[] = {
      {"every condition holds", [](InstantSetting&) {}, true},
      {"black to move", [](InstantSetting& s) { s.fen = INSTANT_BLACK, s.exactMove = "a8a2"; }, true},
      {"exact depth 6 below the previous search", [](InstantSetting& s) { s.exactDepth = 14; }, true},
      {"exact depth 7 below the previous search", [](InstantSetting& s) { s.exactDepth = 13; }, false},
      {"previous search of 18", [](InstantSetting& s) { s.previousDepth = 18, s.exactDepth = 12; }, true},
      {"previous search of 17", [](InstantSetting& s) { s.previousDepth = 17, s.exactDepth = 12; }, false},
      {"value 24999", [](InstantSetting& s) { s.exactValue = 24999; }, true},
      {"value 25000", [](InstantSetting& s) { s.exactValue = 25000; }, false},
      {"value -24999", [](InstantSetting& s) { s.exactValue = -24999; }, true},
      {"value -25000", [](InstantSetting& s) { s.exactValue = -25000; }, false},
      {"a deeper bound holds another move", [](InstantSetting& s) { s.deeperMove = "d2d4"; }, false},
      {"no move stored", [](InstantSetting& s) { s.exactMove = nullptr; }, false},
      {"stored move not playable here", [](InstantSetting& s) { s.exactMove = "b1b5"; }, false},
      // A lock collision can hand over a move that is pseudo-legal only.
      {"stored move leaves the king attacked", [](InstantSetting& s) { s.exactMove = "e2d3"; }, false},
      {"the best other move 51 below", [](InstantSetting& s) { s.otherBelow = 51; }, true},
      {"another move 50 below", [](InstantSetting& s) { s.otherBelow = 50; }, false},
      {"time ratio 1.04", [](InstantSetting& s) { s.ratio = 1.04f; }, true},
      {"time ratio 1.06", [](InstantSetting& s) { s.ratio = 1.06f; }, false},
      {"not allowed", [](InstantSetting& s) { s.allowed = 0; }, false},
      {"analysis mode", [](InstantSetting& s) { s.analysis = 1; }, false},
      {"pondering", [](InstantSetting& s) { s.ponder = 1; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstantSetting s;
    c.change(s);
    SetUpFen(s.fen);
    const Move exact = MoveOf(s.exactMove);
    StoreInstantEntries(s, exact);
    previousSearchDepth = s.previousDepth;
    instantMoveAllowed = s.allowed;
    timeRatio = s.ratio;
    analysisMode = s.analysis;
    pondering = s.ponder;
    depthLimit = 1;  // a search that goes on stops after its first iteration
    StartSearch();
    testing::internal::CaptureStdout();
    const bool returned = RootSearchReturned();
    testing::internal::GetCapturedStdout();
    searching = 0;
    if (c.taken) {
      EXPECT_TRUE(returned);
      EXPECT_EQ(Text(exact), Text(bestMove));
      EXPECT_EQ(s.exactValue, bestScore);
      EXPECT_EQ(s.exactDepth, bestDepth);
      EXPECT_EQ(0, instantMoveAllowed);
    } else {
      EXPECT_FALSE(returned);
      EXPECT_EQ(2, bestDepth);  // the first iteration's result
      EXPECT_EQ(1, instantMoveAllowed);
    }
  }
}

// ---- easyMove, scoreDropped and rootFailHigh ---------------------------------------------

// After the iteration at depth 2, and only then, the root search marks an
// easy move: one legal move, or a best move 200 or more above the second
// entry (moves that never raised alpha carry -30000). It clears rootFailHigh
// at the start of every iteration; at depth 2 every move gets the full
// principal-variation search, so nothing in the loop sets it again there.
TEST_F(RootClockTest, EasyMoveIsMarkedAfterTheFirstIteration) {
  const struct {
    const char* what;
    const char* fen;
    int32_t iterations;
    uint8_t easy;
  } cases[] = {
      {"one legal move", "6rk/8/8/8/p7/7p/P6P/7K w - - 0 1", 1, 1},
      {"the first move stays best", "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", 1, 1},
      {"the black twin", "3rk3/8/8/8/3Q4/8/8/4K3 b - - 0 1", 1, 1},
      // Rxb2 first, then the promotion beats it by far more than 200.
      {"a later best move far ahead", "4k3/6P1/8/8/8/2p5/1p6/1R2K3 w - - 0 1", 1, 1},
      // Several moves raise alpha in turn, each by little.
      {"a later best move close ahead", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, 0},
      // The depth-4 list has its best move far above the rest; no mark then.
      {"not after the second iteration", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpFen(c.fen);
    depthLimit = c.iterations;
    StartSearch();
    rootFailHigh = scoreDropped = 1;  // left over from an earlier search
    ASSERT_FALSE(RootSearchReturned());
    searching = 0;
    EXPECT_EQ(2 * c.iterations, bestDepth);
    EXPECT_EQ(c.easy, easyMove);
    if (c.iterations == 1) {
      EXPECT_EQ(0, rootFailHigh);
    }
  }
}

// One pass of the root move loop at depth 4 over a list of the test's own
// order: the first move gets the principal-variation search, the second a
// zero-window test first.
TEST_F(RootClockTest, RootMoveLoopKeepsTheFlags) {
  // Rxd5 wins the queen; Kf2 loses the rook.
  const char* const fen = "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1";
  // Sets up the position with cleared tables and the list of those moves.
  auto setUp = [&](std::initializer_list<const char*> moves) {
    SetUpFen(fen);
    Move list[4];
    int n = 0;
    for (const char* m : moves) list[n++] = Find(m);
    for (int i = 0; i < n; i++) rootMoves[i] = list[i];
    rootMoves[n] = 0;
  };
  // Each move's value alone with the full window, from the same cleared tables.
  auto alone = [&](const char* text) {
    setUp({text});
    return RootMoveLoopWhite(-MATE_VALUE, MATE_VALUE, 4);
  };
  const int32_t good = alone("d1d5"), bad = alone("e1f2");
  ASSERT_GT(good, bad + 400);
  const int32_t between = (good + bad) / 2;
  const auto goodFirst = {"d1d5", "e1f2"}, badFirst = {"e1f2", "d1d5"}, goodOnly = {"d1d5"};

  const struct {
    const char* what;
    std::initializer_list<const char*> moves;
    int32_t alpha, previous;  // previous: previousIterationScore; beta is 30000
    uint8_t easyBefore, failHighBefore;
    uint8_t easy, dropped, failHigh;
    const char* best;  // bestMove afterwards ("0": none found)
  } cases[] = {
      {"the first move stays best", goodFirst, -MATE_VALUE, good, 1, 0, 1, 0, 0, "d1d5"},
      {"the loop never clears rootFailHigh", goodFirst, -MATE_VALUE, good, 1, 1, 1, 0, 1, "d1d5"},
      {"a later move beats the first", badFirst, -MATE_VALUE, -30000, 1, 0, 0, 0, 1, "d1d5"},
      {"new best 26 below the last iteration", goodFirst, -MATE_VALUE, good + 26, 1, 0, 0, 1, 0, "d1d5"},
      {"new best 25 below the last iteration", goodFirst, -MATE_VALUE, good + 25, 1, 0, 1, 0, 0, "d1d5"},
      {"first move fails low, a later one recovers", badFirst, between, -30000, 1, 0, 0, 0, 1, "d1d5"},
      {"every move fails low", badFirst, good + 100, -30000, 1, 0, 0, 1, 0, "0"},
      {"the only move fails low", goodOnly, good + 100, -30000, 1, 0, 0, 1, 0, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setUp(c.moves);
    previousIterationScore = c.previous;
    bestMove = 0;
    easyMove = c.easyBefore;
    rootFailHigh = c.failHighBefore;
    scoreDropped = 1;  // the loop decides it afresh
    RootMoveLoopWhite(c.alpha, MATE_VALUE, 4);
    EXPECT_EQ(c.easy, easyMove);
    EXPECT_EQ(c.dropped, scoreDropped);
    EXPECT_EQ(c.failHigh, rootFailHigh);
    EXPECT_EQ(c.best, Text(bestMove));
  }
}

// ---- "ponderhit" while the search runs --------------------------------------------------

// True when the line ended the search (the abort jumped).
bool DispatchStops(const char* text) {
  char line[64];
  std::strcpy(line, text);
  if (setjmp(searchAbortJump)) return true;
  DispatchCommand(line);
  return false;
}

// Pondering ends in every mode. Never: the limits count from 10 ms before
// the "ponderhit"; Sometimes: from the search's start, and an easy move is
// played at once; Always: the move is played at once.
TEST_F(RootClockTest, PonderhitModesWhileSearching) {
  const struct {
    const char* what;
    int32_t mode;
    uint8_t easy;
    bool stops;
    bool fromPonderhit;  // clockStart moves to the "ponderhit"
  } cases[] = {
      {"Never", 1, 0, false, true},
      {"Never with an easy move", 1, 1, false, true},
      {"Sometimes", 2, 0, false, false},
      {"Sometimes with an easy move", 2, 1, true, false},
      {"Always", 3, 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    searching = 1;
    pondering = 1;
    ponderhitMode = c.mode;
    easyMove = c.easy;
    // The search has pondered for two seconds.
    const int64_t start = WallClockMicros() - 2000000;
    clockStart = searchStartTime = start;
    const int64_t before = WallClockMicros();
    const bool stops = DispatchStops("ponderhit");
    const int64_t after = WallClockMicros();
    searching = 0;
    EXPECT_EQ(c.stops, stops);
    EXPECT_EQ(0, pondering);
    if (c.fromPonderhit) {
      EXPECT_GE(clockStart, before - 10000);
      EXPECT_LE(clockStart, after - 10000);
    } else {
      EXPECT_EQ(start, clockStart);
    }
  }
}

// ---- the node-path entry of the periodic check ----------------------------------------------

// Every byte a make may touch: the position, the records up to the one the
// move would fill, and the repetition stack.
std::string PositionBytes() {
  std::string b;
  auto add = [&b](const void* p, size_t n) { b.append(static_cast<const char*>(p), n); };
  add(board, sizeof board);
  add(pieceSets, sizeof pieceSets);
  add(&occupied, sizeof occupied);
  add(&occupiedByFile, sizeof occupiedByFile);
  add(&occupiedByAntiDiagonal, sizeof occupiedByAntiDiagonal);
  add(&occupiedByDiagonal, sizeof occupiedByDiagonal);
  add(&sideToMove, sizeof sideToMove);
  add(&whiteKingSquare, sizeof whiteKingSquare);
  add(&blackKingSquare, sizeof blackKingSquare);
  const PlyState* ply = currentPly;
  add(&ply, sizeof ply);
  add(&repetitionHeight, sizeof repetitionHeight);
  add(repetitionKeys, sizeof repetitionKeys);
  add(plyStack, sizeof(PlyState) * size_t(currentPly - plyStack + 2));
  return b;
}

// True when the make ran to its end; false when the check jumped out of it.
bool MakeReturned(Move move) {
  if (setjmp(searchAbortJump)) return false;
  if (sideToMove) MakeMoveWhite(move);
  else MakeMoveBlack(move);
  return true;
}

// A counted white move that brings the count to a multiple of 4096 runs the
// check before it changes anything, so a jump from it leaves the position
// exactly as before the move (only the node is counted); no other count
// runs it, and black moves never do.
TEST_F(RootClockTest, CountedWhiteMoveChecksBeforeItMoves) {
  const struct {
    const char* what;
    const char* position;
    const char* move;
    uint64_t count;  // the mover's node count before the move
    bool checks;
  } cases[] = {
      {"white from 4095", "startpos", "e2e4", 4095, true},
      {"white from 8191", "startpos", "g1f3", 8191, true},
      {"white from 4094", "startpos", "e2e4", 4094, false},
      {"white from 4096", "startpos", "e2e4", 4096, false},
      {"white from 2047", "startpos", "e2e4", 2047, false},
      {"black from 4095", "startpos moves e2e4", "e7e5", 4095, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    search_test::SetUpSearch(c.position);
    const Move move = Find(c.move);
    ASSERT_NE(0, move);
    const bool white = sideToMove != 0;
    uint64_t& count = white ? whiteNodes : blackNodes;
    count = c.count;
    const PlyState* const ply = currentPly;
    const std::string before = PositionBytes();
    searching = 1;
    depthLimit = 0;  // the node path passes 0 plies: any check called stops
    const bool returned = MakeReturned(move);
    searching = 0;
    EXPECT_EQ(c.count + 1, count);
    EXPECT_EQ(!c.checks, returned);
    if (returned) {
      EXPECT_EQ(ply + 1, currentPly);
      if (white) UndoMoveWhite(move);
      else UndoMoveBlack(move);
    } else {
      EXPECT_TRUE(before == PositionBytes());
    }
  }
}

}  // namespace
