// Search-control state shared by the "go" parser, the search and the output,
// and the periodic check and abort that end a search early.
#pragma once

#include <csetjmp>
#include <cstdint>

#include "board/upcalls.h"  // the periodic check and the game flags, declared for the board
#include "core/types.h"

extern uint8_t searching;
extern jmp_buf searchAbortJump;
extern uint8_t pondering;
extern uint8_t analysisMode;
extern int32_t depthLimit;
extern int64_t hardTimeLimit;
extern int64_t targetTime;
extern int64_t targetTimeQuarter;
extern int64_t targetTimeThreeQuarters;
extern int64_t timeBudget;
extern float timeRatio;
extern int64_t clockStart;
extern int64_t searchStartTime;
extern int64_t lastInfoTime;
extern int64_t cpuTimeMark;
extern int32_t processorCount;
extern uint8_t cpuloadPending;
extern int32_t bestMove;
extern int32_t bestScore;
extern int32_t bestDepth;
extern int32_t ponderMove;
extern int32_t previousIterationScore;
extern uint8_t easyMove;
extern uint8_t scoreDropped;
extern uint8_t rootFailHigh;
extern uint8_t infiniteSearch;     // "go" gave "infinite": the answer waits for "stop"
extern uint8_t stopRequested;      // "stop" or "ucinewgame" came since the "go"

// Whether a search that has ended may print its answer. One that runs on
// the opponent's time or without end keeps its result until the interface
// asks ("stop", "ponderhit", "quit") or the input ends, whatever ended it.
bool SearchMayAnswer();
// Reads and dispatches lines, while searching is set, until the answer may
// be given. A "stop", "ponderhit" or "ucinewgame" read here jumps back into
// it, its flags set; it needs nothing of the frame it is called from.
void WaitUntilSearchMayAnswer();
void AbortSearch(int32_t ignored);
// "stop": the search ends and answers at once, infinite or pondering.
void StopSearch();
void PrintInfoTime(int64_t elapsed);
