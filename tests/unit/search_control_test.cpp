// The periodic check's stop rules and its timing line, driven through the
// search-control state with a jump target of the test's own.
#include <gtest/gtest.h>

#include <csetjmp>
#include <string>

#include "board/position.h"
#include "core/types.h"
#include "platform/platform.h"
#include "protocol/search_control.h"
#include "protocol/uci.h"

namespace {

struct Limits {
  int64_t hard, target, quarter, threeQuarters;
};
constexpr int64_t FAR = 100000000;     // 100 s: never reached
constexpr int64_t PASSED = 100000;     // 0.1 s: long passed after one second
constexpr int64_t ELAPSED = 1000000;   // the search has run for one second

// True when CheckTimeAndInput(plies) ends the search. The timing line is
// kept out of the way by a recent lastInfoTime.
bool Stops(int32_t plies) {
  if (setjmp(searchAbortJump)) return true;
  CheckTimeAndInput(plies);
  return false;
}

class SearchControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedInputClosed = inputClosed;
    // Whatever waits on the test program's input is read now, so that the
    // cases below see no input (an end of input would end a pondering
    // search by the closed-input rule).
    char line[INPUT_LINE_LIMIT + 1];
    while (InputAvailable() && ReadInputLine(line) >= 0) {
    }
    inputClosed = 0;
    searching = 1;
    pondering = 0;
    infiniteSearch = 0;
    depthLimit = 255;
    scoreDropped = easyMove = rootFailHigh = 0;
    SetLimits({FAR, FAR, FAR, FAR});
    const int64_t now = WallClockMicros();
    clockStart = searchStartTime = now - ELAPSED;
    lastInfoTime = ELAPSED;
  }
  void TearDown() override {
    searching = 0;
    infiniteSearch = 0;
    pondering = 0;
    depthLimit = 255;
    scoreDropped = easyMove = rootFailHigh = 0;
    SetLimits({NO_TIME_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT});
    inputClosed = savedInputClosed;
  }
  static void SetLimits(const Limits& l) {
    hardTimeLimit = l.hard;
    targetTime = l.target;
    targetTimeQuarter = l.quarter;
    targetTimeThreeQuarters = l.threeQuarters;
  }
  uint8_t savedInputClosed = 0;
};

TEST_F(SearchControlTest, StopRules) {
  struct Case {
    const char* what;
    int32_t plies, depth;
    Limits limits;
    uint8_t ponder, dropped, easy, failHigh;
    bool stops;
    uint8_t closed = 0, infinite = 0;
  };
  const Case cases[] = {
      {"nothing reached", 0, 255, {FAR, FAR, FAR, FAR}, 0, 0, 0, 0, false},
      {"depth limit", 5, 5, {FAR, FAR, FAR, FAR}, 0, 0, 0, 0, true},
      {"past the depth limit is not equal", 6, 5, {FAR, FAR, FAR, FAR}, 0, 0, 0, 0, false},
      {"hard limit on the node path", 0, 255, {PASSED, FAR, FAR, FAR}, 0, 0, 0, 0, true},
      {"hard limit while pondering", 0, 255, {PASSED, FAR, FAR, FAR}, 1, 0, 0, 0, false},
      {"negative hard limit", 0, 255, {-9000, FAR, FAR, FAR}, 0, 0, 0, 0, true},
      {"negative hard limit while pondering", 0, 255, {-9000, FAR, FAR, FAR}, 1, 0, 0, 0, false},
      {"depth limit while pondering", 4, 4, {FAR, FAR, FAR, FAR}, 1, 0, 0, 0, true},
      {"target on the node path", 0, 255, {FAR, PASSED, PASSED, PASSED}, 0, 0, 1, 0, false},
      {"target after 7 plies", 7, 255, {FAR, PASSED, PASSED, PASSED}, 0, 0, 1, 0, false},
      {"target after 8 plies", 8, 255, {FAR, PASSED, FAR, FAR}, 0, 0, 0, 0, true},
      {"target with the score dropped", 8, 255, {FAR, PASSED, FAR, FAR}, 0, 1, 0, 1, false},
      {"target while pondering", 9, 255, {FAR, PASSED, PASSED, PASSED}, 1, 0, 1, 0, false},
      {"quarter with an easy move", 8, 255, {FAR, FAR, PASSED, FAR}, 0, 1, 1, 1, true},
      {"quarter without an easy move", 8, 255, {FAR, FAR, PASSED, FAR}, 0, 0, 0, 0, false},
      {"three quarters", 10, 255, {FAR, FAR, FAR, PASSED}, 0, 0, 0, 0, true},
      {"three quarters after a fail high", 10, 255, {FAR, FAR, FAR, PASSED}, 0, 0, 0, 1, false},
      {"three quarters with the score dropped", 10, 255, {FAR, FAR, FAR, PASSED}, 0, 1, 0, 0, false},
      // With the input gone only a search with a time limit of its own goes on.
      {"closed input, limited search", 0, 255, {FAR, FAR, FAR, FAR}, 0, 0, 0, 0, false, 1, 0},
      {"closed input, no time limit", 0, 255, {NO_TIME_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT},
       0, 0, 0, 0, true, 1, 0},
      {"closed input, infinite with a time limit", 0, 255, {FAR, FAR, FAR, FAR}, 0, 0, 0, 0, true, 1, 1},
      {"closed input, pondering", 0, 255, {FAR, FAR, FAR, FAR}, 1, 0, 0, 0, true, 1, 0},
      {"closed input, infinite", 0, 255, {FAR, FAR, FAR, FAR}, 0, 0, 0, 0, true, 1, 1},
      {"open input, infinite", 0, 255, {FAR, FAR, FAR, FAR}, 0, 0, 0, 0, false, 0, 1},
  };
  for (const Case& c : cases) {
    depthLimit = c.depth;
    SetLimits(c.limits);
    pondering = c.ponder;
    scoreDropped = c.dropped;
    easyMove = c.easy;
    rootFailHigh = c.failHigh;
    inputClosed = c.closed;
    infiniteSearch = c.infinite;
    EXPECT_EQ(c.stops, Stops(c.plies)) << c.what;
  }
}

TEST_F(SearchControlTest, NothingStopsWithoutASearch) {
  searching = 0;
  SetLimits({PASSED, PASSED, PASSED, PASSED});
  depthLimit = 0;
  EXPECT_FALSE(Stops(0));
  EXPECT_FALSE(Stops(8));
}

// The timing line comes once more than a second has passed since the last
// one (or the search start) and restarts the count from there.
TEST_F(SearchControlTest, TimingLine) {
  whiteNodes = 5000;
  blackNodes = 0;
  nullNodes = 0;
  processorCount = 0;
  lastInfoTime = 1000000;
  testing::internal::CaptureStdout();
  PrintInfoTime(3000000);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ("info time 3000 nodes 5000 nps 1000 cpuload 0\n", out);
  EXPECT_EQ(3000000, lastInfoTime);

  // One second of processor time in one second on four processors: 250.
  // The POSIX clock counts whole seconds, so a second boundary crossed
  // between the two readings doubles it.
  processorCount = 4;
  cpuTimeMark = ProcessCpuMicros() - 1000000;
  testing::internal::CaptureStdout();
  PrintInfoTime(4000000);
  out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(out == "info time 4000 nodes 5000 nps 1000 cpuload 250\n" ||
              out == "info time 4000 nodes 5000 nps 1000 cpuload 500\n")
      << out;
  EXPECT_GE(ProcessCpuMicros(), cpuTimeMark);

  // Through the check: 1.5 s since the search start, the last line at 0.4 s.
  const int64_t now = WallClockMicros();
  searchStartTime = clockStart = now - 1500000;
  lastInfoTime = 400000;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Stops(0));
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(0u, out.find("info time 15")) << out;
  EXPECT_GE(lastInfoTime, 1500000);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Stops(0));  // not again within the second
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  whiteNodes = 0;
  processorCount = 0;
}

}  // namespace
