// Search-control state, the periodic check that enforces the limits and
// polls input during a search, and the abort jump.
#include "protocol/search_control.h"

#include <cinttypes>
#include <cstdio>

#include "board/position.h"
#include "platform/platform.h"
#include "protocol/output.h"
#include "protocol/uci.h"

uint8_t searching;
jmp_buf searchAbortJump;
uint8_t pondering;
uint8_t analysisMode;
int32_t depthLimit = 255;
int64_t hardTimeLimit = NO_TIME_LIMIT;
int64_t targetTime = NO_TIME_LIMIT;
int64_t targetTimeQuarter = NO_TIME_LIMIT;
int64_t targetTimeThreeQuarters = NO_TIME_LIMIT;
int64_t timeBudget = NO_TIME_LIMIT;
float timeRatio = 1.0f;
int64_t clockStart;
int64_t searchStartTime;
int64_t lastInfoTime;
int64_t cpuTimeMark;
int32_t processorCount;
uint8_t cpuloadPending = 1;
int32_t bestMove;
int32_t bestScore;
int32_t bestDepth;
int32_t ponderMove;
int32_t previousIterationScore = -30000;
int32_t previousSearchDepth = 1000;
int32_t instantMoveAllowed;
uint8_t easyMove;
uint8_t scoreDropped;
uint8_t rootFailHigh;
uint8_t newGamePending;
uint8_t infiniteSearch;
uint8_t stopRequested;

void AbortSearch(int32_t) {
  if (searching) longjmp(searchAbortJump, 1);
}

void StopSearch() {
  stopRequested = 1;
  AbortSearch(0);
}

bool SearchMayAnswer() { return stopRequested || inputClosed || !(pondering || infiniteSearch); }

void WaitUntilSearchMayAnswer() {
  setjmp(searchAbortJump);
  while (!SearchMayAnswer()) ReadAndDispatchLine();
}

namespace {
// With the input gone no word can come from the interface: a search with a
// time limit for the side to move (its clock or "movetime") runs on to its
// limits; any other one ends as if stopped.
bool SearchOutlivesInput() { return !pondering && !infiniteSearch && hardTimeLimit != NO_TIME_LIMIT; }
}  // namespace

void CheckTimeAndInput(int32_t iterationPlies) {
  if (!searching) return;
  int64_t elapsed = WallClockMicros() - clockStart;
  int64_t sinceStart = WallClockMicros() - searchStartTime;
  // Nothing but a command ends a search on the opponent's time.
  if (pondering) elapsed = -1000000;
  if (iterationPlies == depthLimit) AbortSearch(0);
  if (sinceStart - lastInfoTime > 1000000) PrintInfoTime(sinceStart);
  if (elapsed > hardTimeLimit) AbortSearch(0);
  // The soft targets apply only after iterations of 8 plies or more, never
  // on the node path (which passes 0).
  if (iterationPlies >= 8) {
    if (!scoreDropped && elapsed >= targetTime) AbortSearch(0);
    if (easyMove && elapsed >= targetTimeQuarter) AbortSearch(0);
    if (!rootFailHigh && elapsed >= targetTimeThreeQuarters && !scoreDropped) AbortSearch(0);
  }
  while (InputAvailable()) ReadAndDispatchLine();
  if (inputClosed && !SearchOutlivesInput()) AbortSearch(0);
}

void PrintInfoTime(int64_t elapsed) {
  uint64_t ms = uint64_t(elapsed / 1000);
  uint64_t nodes = whiteNodes + blackNodes + nullNodes;
  uint64_t speed = ms == 0 ? 0 : nodes / ms;
  int64_t cpu = ProcessCpuMicros() - cpuTimeMark;
  unsigned load = 0;
  if (processorCount != 0) {
    load = unsigned(double(uint64_t(cpu)) /
                    double(int64_t((elapsed - lastInfoTime) * processorCount)) * 1000.0);
  }
  printf("info time %" INFO_TIME_FORMAT " nodes %" INFO_TIME_FORMAT " nps %" INFO_TIME_FORMAT
         " cpuload %u\n",
         ms, nodes, speed * 1000, load);
  fflush(stdout);
  cpuTimeMark += cpu;
  lastInfoTime = elapsed;
}
