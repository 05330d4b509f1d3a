// The search driver: one "go" from set-up to the bestmove line.
//
// During the search the abort lands here by a non-local jump (while the
// answer waits, in WaitUntilSearchMayAnswer instead), so every frame it skips
// (the node searches, the periodic check, the dispatcher and its line reader)
// must hold trivially destructible objects only, and this routine keeps no
// local that changes after the jump target is set.
#include "search/driver.h"

#include <cstring>

#include "board/make_move.h"
#include "board/position.h"
#include "platform/platform.h"
#include "protocol/output.h"
#include "protocol/search_control.h"
#include "protocol/uci.h"
#include "search/root.h"
#include "search/transposition.h"

namespace {

// Records above the root that a search may have left keys in; the selective
// depth counts the non-zero keys from the root upward.
constexpr int CLEARED_RECORDS = 256;

// The repetition stack holds the game's keys; in analysis mode only the
// positions that occur again later in the game stay, and no record keeps
// the move that led to it.
void RebuildRepetitionStack(int n) {
  repetitionHeight = -1;
  for (int i = 0; i <= n; ++i) repetitionKeys[++repetitionHeight] = plyStack[i].key;
  if (analysisMode && n >= 1) {
    for (int i = 0; i < n; ++i) {
      bool again = false;
      for (int j = i + 2; j < n; j += 2) {
        if (plyStack[j].key == plyStack[i].key) {
          again = true;
          break;
        }
      }
      if (!again) repetitionKeys[i] = 0;
      plyStack[i + 1].lastMove = 0;
    }
  }
}

// Back to the root record: real moves by their take-back, null moves by the
// same inline take-back the node searches use.
void UnwindToRoot() {
  while (currentPly != plyStack + 1) {
    if (currentPly->lastMove) {
      UndoMove(currentPly->lastMove);
    } else {
      UndoNullMove();
    }
  }
}

}  // namespace

void RunSearch() {
  newGamePending = 0;
  BeginTimerPeriod();
  const int64_t now = WallClockMicros();
  searchStartTime = now;
  clockStart = now;
  cpuTimeMark = ProcessCpuMicros();
  bestScore = 0;
  bestDepth = 0;
  ponderMove = 0;
  bestMove = 0;
  nullNodes = 0;
  blackNodes = 0;
  whiteNodes = 0;

  const int n = int(currentPly - plyStack);
  RebuildRepetitionStack(n);
  // Record n becomes the root in record 1 (nothing to copy when it is
  // already there); it is copied before records 0 and 2.. are cleared.
  if (n != 1) plyStack[1] = plyStack[n];
  memset(static_cast<void*>(plyStack + 2), 0, (CLEARED_RECORDS - 2) * sizeof(PlyState));
  memset(static_cast<void*>(plyStack), 0, sizeof(PlyState));
  currentPly = plyStack + 1;

  NextHashGeneration();
  previousIterationScore = -30000;
  easyMove = 0;
  rootListReady = 0;
  searching = 1;
  if (setjmp(searchAbortJump) == 0) {
    if (sideToMove) RootSearchWhite();
    else RootSearchBlack();
  }
  // However the search ended (a limit, the root search's own return, a
  // command), the answer waits until it may be given.
  WaitUntilSearchMayAnswer();

  searching = 0;
  previousSearchDepth = bestDepth;
  UnwindToRoot();
  // Never answer without a move while the root has one: a search stopped
  // before any root move beat alpha plays the first legal move of the root
  // order (the list is rebuilt when the stop came while it was being built).
  if (bestMove == 0) {
    bestMove = int32_t(rootListReady ? rootMoves[0] & MOVE_MASK : FirstLegalRootMove());
  }
  PrintInfoLine(WallClockMicros() - searchStartTime, -32767, bestScore, 32767);
  PrintBestMove();
  EndTimerPeriod();
}
