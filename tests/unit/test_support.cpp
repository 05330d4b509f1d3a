#include "test_support.h"

#include <cstdio>
#include <cstdlib>

#include <cstring>

#include "board/fen.h"
#include "board/position.h"
#include "board/setup.h"
#include "eval/pawns.h"
#include "protocol/startup.h"

// The start-up table steps of Main, once, without the banner, the
// transposition table and the input loop.
void EnsureEngineInitialised() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!AllocatePawnHashTable()) {
    fprintf(stderr, "cannot allocate the pawn table\n");
    exit(1);
  }
  BuildStartupTables();
}

bool SetUpToolPosition(const char* arg) {
  EnsureEngineInitialised();
  positionReportStream = stderr;
  NewGame(true);
  if (strcmp(arg, "startpos") != 0) ParseFen(arg);
  if (!positionReady) {
    fprintf(stderr, "position not usable\n");
    return false;
  }
  return true;
}
