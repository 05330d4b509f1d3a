// The "go" parser and the time allotment: the limits each command line gives,
// worked out by hand from the allotment's rules (sudden death, the moves-to-go
// period, the ponder allowance, the small-clock floors, move time and depth).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "board/setup.h"
#include "core/types.h"
#include "core/variant.h"
#include "protocol/go.h"
#include "protocol/search_control.h"
#include "protocol/uci.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "search/transposition.h"
#include "test_support.h"

namespace {

struct GoSetting {
  uint8_t white = 1;
  uint8_t ponder = 0;
  int32_t mode = 0;  // 1 Never, 2 Sometimes, 3 Always
  uint8_t newGame = 1;
};

void RunGo(const std::string& text, const GoSetting& s) {
  sideToMove = s.white;
  ponderOption = s.ponder;
  ponderhitMode = s.mode;
  newGamePending = s.newGame;
  std::vector<char> line(text.begin(), text.end());
  line.push_back(0);
  ParseGoAndAllotTime(line.data());
}

// A fresh game: no period carried over from an earlier test.
void ResetPeriod() {
  movesToGoStored = 0;
  whiteBaseTime = blackBaseTime = 0;
  lastMovesToGo = 0;
}

// The 32-bit build keeps the float steps at the x87 unit's wider precision,
// so its float-derived limits may differ by rounding.
#if ENGINE_VARIANT == ENGINE_VARIANT_W32
constexpr int64_t FLOAT_SLACK = 8;
#else
constexpr int64_t FLOAT_SLACK = 0;
#endif

struct ClockCase {
  const char* line;
  GoSetting setting;
  int64_t target;
  int64_t hard;
};

TEST(GoAllotment, SuddenDeathAndSmallClocks) {
  const int64_t avail = 59500000;  // 60 s less the 0.5 s margin (the greater of the two)
  GoSetting black;
  black.white = 0;
  GoSetting ponderAlways;
  ponderAlways.ponder = 1;
  ponderAlways.mode = 3;
  GoSetting ponderSometimes;
  ponderSometimes.ponder = 1;
  ponderSometimes.mode = 2;
  GoSetting ponderNever;
  ponderNever.ponder = 1;
  ponderNever.mode = 1;
  GoSetting alwaysButOff;
  alwaysButOff.mode = 3;
  const ClockCase cases[] = {
      {"go wtime 60000", {}, avail / 40, avail / 5},
      {"go wtime 1000 btime 60000", black, avail / 40, avail / 5},
      {"go wtime 60000", ponderAlways, avail / 34, avail / 5},
      {"go wtime 60000", ponderSometimes, avail / 36, avail / 5},
      {"go wtime 60000", ponderNever, avail / 40, avail / 5},
      {"go wtime 60000", alwaysButOff, avail / 40, avail / 5},
      // 400 ms: 9/10 of it is the greater, and below half a second the
      // minimum limits hold whatever the increment.
      {"go wtime 400", {}, 5000, 10000},
      {"go wtime 400 winc 1000", {}, 5000, 10000},
      {"go wtime 50", {}, 5000, 10000},
      {"go wtime 0", {}, 5000, 10000},
      // 900 ms + 0.1 s: avail 810 ms lies between 0.5 s and 1 s.
      {"go wtime 900 winc 100", {}, 810000 / 80, 810000 / 20},
      // 10 s + 0.1 s: avail 9.5 s, u 475 ms; divisors 37 and 4 after truncation.
      {"go wtime 10000 btime 10000 winc 100 binc 100", {}, 100000 + 9500000 / 37, 9500000 / 4},
      // An increment of at least u: its own branch.
      {"go wtime 10000 winc 1000", {}, 1000000 + 9500000 / 28, 9500000 / 2},
      // 2 s: avail is 9/10 of it, 1.8 s, below 2 s, so a tenth of it is the
      // hard limit.
      {"go wtime 2000", {}, 1800000 / 40, 1800000 / 10},
      // A clock for the side to move overrides the move time.
      {"go movetime 1000 wtime 60000", {}, avail / 40, avail / 5},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.line);
    ResetPeriod();
    RunGo(c.line, c.setting);
    EXPECT_EQ(analysisMode, 0);
    EXPECT_EQ(targetTime, c.target);
    EXPECT_EQ(timeBudget, c.target);
    EXPECT_EQ(targetTimeQuarter, c.target / 4);
    EXPECT_EQ(targetTimeThreeQuarters, 3 * c.target / 4);
    EXPECT_EQ(hardTimeLimit, c.hard);
    EXPECT_EQ(depthLimit, 255);
  }
}

TEST(GoAllotment, MovesToGoPeriod) {
  struct PeriodStep {
    const char* line;
    uint8_t newGame;
    int64_t target;
    int64_t hard;
    float ratio;
    uint8_t stored;
  };
  // One game: a period of 40 moves, behind schedule at 30 to go, ahead of
  // it at 20 to go (t about 1.664, so the target grows with t squared).
  const PeriodStep steps[] = {
      {"go wtime 60000 btime 60000 movestogo 40", 1, 59500000 / 40, 6 * (59500000 / 40), 1.0f, 40},
      {"go wtime 30000 btime 30000 movestogo 30", 0, 29500000 / 30, 6 * (29500000 / 30), 0.661064446f, 40},
      {"go wtime 50000 btime 50000 movestogo 20", 0, 6851910, (21 * int64_t(49500000)) / 40, 1.66386557f, 40},
  };
  ResetPeriod();
  for (const PeriodStep& s : steps) {
    SCOPED_TRACE(s.line);
    GoSetting g;
    g.newGame = s.newGame;
    RunGo(s.line, g);
    EXPECT_EQ(analysisMode, 0);
    EXPECT_EQ(movesToGoStored, s.stored);
    EXPECT_EQ(whiteBaseTime, 59500000);
    EXPECT_NEAR(double(timeRatio), double(s.ratio), 1e-6);
    EXPECT_NEAR(double(targetTime), double(s.target), double(FLOAT_SLACK));
    EXPECT_NEAR(double(hardTimeLimit), double(s.hard), double(FLOAT_SLACK));
    EXPECT_EQ(targetTimeQuarter, targetTime / 4);
  }
  EXPECT_EQ(lastMovesToGo, 20);

  // A rise in moves-to-go starts a new period from this command's clocks.
  RunGo("go wtime 40000 btime 30000 movestogo 40", GoSetting{1, 0, 0, 0});
  EXPECT_EQ(movesToGoStored, 40);
  EXPECT_EQ(whiteBaseTime, 39500000);
  EXPECT_EQ(blackBaseTime, 29500000);
  EXPECT_FLOAT_EQ(timeRatio, 1.0f);
  EXPECT_EQ(targetTime, 39500000 / 40);

  // A "go" without moves-to-go leaves the period alone.
  RunGo("go wtime 20000 btime 20000", GoSetting{1, 0, 0, 0});
  EXPECT_EQ(lastMovesToGo, 40);
  EXPECT_EQ(whiteBaseTime, 39500000);
  EXPECT_EQ(targetTime, 19500000 / 40);

  // 300 moves to go is stored as its low 8 bits, 44: t = 44 / 300.
  ResetPeriod();
  RunGo("go wtime 60000 movestogo 300", {});
  EXPECT_EQ(movesToGoStored, 44);
  EXPECT_NEAR(double(timeRatio), 44.0 / 300.0, 1e-6);
  EXPECT_EQ(targetTime, 59500000 / 300);
  EXPECT_NEAR(double(hardTimeLimit), 6.0 * (59500000 / 300), double(FLOAT_SLACK));

  // Black to move reads black's base.
  ResetPeriod();
  GoSetting black;
  black.white = 0;
  RunGo("go wtime 100000 btime 60000 movestogo 40", black);
  EXPECT_EQ(blackBaseTime, 59500000);
  EXPECT_EQ(whiteBaseTime, 99500000);
  EXPECT_EQ(targetTime, 59500000 / 40);
}

TEST(GoAllotment, NoClockDepthAndMoveTime) {
  struct LimitCase {
    const char* line;
    int32_t depth;
    int64_t hard;
  };
  const LimitCase cases[] = {
      {"go infinite", 255, NO_TIME_LIMIT},
      {"go depth 0", 1, NO_TIME_LIMIT},
      {"go depth 1", 1, NO_TIME_LIMIT},
      {"go depth 7", 7, NO_TIME_LIMIT},
      {"go movetime 1000", 255, 990000},
      {"go movetime 0", 255, -9000},
      {"go movetime 1", 255, -9000},
      {"go    movetime   500  depth  3  ", 3, 490000},
      // Only the other side's clock: no allotment.
      {"go btime 60000 binc 1000", 255, NO_TIME_LIMIT},
      // A keyword without its value is ignored.
      {"go depth", 255, NO_TIME_LIMIT},
      {"go nodes 1000 mate 3 movetime 200", 255, 190000},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.line);
    RunGo(c.line, {});
    EXPECT_EQ(analysisMode, 1);
    EXPECT_EQ(depthLimit, c.depth);
    EXPECT_EQ(hardTimeLimit, c.hard);
    EXPECT_EQ(targetTime, NO_TIME_LIMIT);
    EXPECT_EQ(timeBudget, NO_TIME_LIMIT);
    EXPECT_EQ(pondering, 0);
  }
  // "ponder" counts only with the Ponder option on.
  GoSetting ponderOn;
  ponderOn.ponder = 1;
  RunGo("go ponder wtime 60000", ponderOn);
  EXPECT_EQ(pondering, 1);
  RunGo("go ponder wtime 60000", {});
  EXPECT_EQ(pondering, 0);
}

TEST(GoAllotment, HostileValuesGiveSaneLimits) {
  const char* lines[] = {
      "go wtime 1000 movestogo 2147483648",
      "go wtime 1000 movestogo -2147483648",
      "go wtime 1000 movestogo -1",
      "go wtime 99999999999999999999 winc 99999999999999999999",
      "go wtime -5000 winc -100",
      "go wtime 60000 movestogo 1",
      "go wtime 60000 movestogo 2",
      "go wtime 5000 winc 3000000",
  };
  for (const char* text : lines) {
    SCOPED_TRACE(text);
    ResetPeriod();
    RunGo(text, {});
    EXPECT_EQ(analysisMode, 0);
    EXPECT_GE(targetTime, 5000);
    EXPECT_GE(hardTimeLimit, 10000);
    EXPECT_LT(targetTime, NO_TIME_LIMIT);
    EXPECT_LT(hardTimeLimit, NO_TIME_LIMIT);
  }
  // A negative clock is an empty one: the minimum limits.
  ResetPeriod();
  RunGo("go wtime -5000", {});
  EXPECT_EQ(targetTime, 5000);
  EXPECT_EQ(hardTimeLimit, 10000);
}

// A mate in one on the board: the mated node has no move, stores nothing and
// is searched again by every internal deepening below it, so deep iterations
// make almost no moves and each takes about a quarter longer than the last.
// The move time must hold all the same (two of them, so that the stop does
// not fall by chance just after an iteration's end).
TEST(GoAllotment, MoveTimeHoldsWhenTheTreeMakesNoMoves) {
  EnsureEngineInitialised();
  ResizeHashTable(16);
  const char* moveTimes[] = {"go movetime 800", "go movetime 1400"};
  for (const char* go : moveTimes) {
    SCOPED_TRACE(go);
    NewGame(true);
    char position[] = "fen k7/8/8/8/8/8/rr6/7K b - - 0 1";
    PositionCommand(position);
    GoSetting black;
    black.white = 0;
    RunGo(go, black);
    const int64_t limit = hardTimeLimit;
    testing::internal::CaptureStdout();
    const int64_t start = WallClockMicros();
    RunSearch();
    const int64_t used = WallClockMicros() - start;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("bestmove b2b1"), std::string::npos) << out;
    // Room for slow configurations (sanitizers, emulation), well below the
    // overrun of a tree that never reaches the check (about 300 ms here).
    EXPECT_LT(used, limit + 150000);
  }
}

}  // namespace
