#include "test_support.h"

#include <cstdio>
#include <cstdlib>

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
