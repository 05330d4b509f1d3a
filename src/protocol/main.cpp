// Program entry: the banner, the start-up tables in dependency order, a new
// game, then the command loop for the life of the process.
#include <cstdio>
#include <cstdlib>

#include "board/setup.h"
#include "core/variant.h"
#include "eval/pawns.h"
#include "platform/platform.h"
#include "protocol/search_control.h"
#include "protocol/startup.h"
#include "protocol/uci.h"
#include "search/transposition.h"

static void FailStartup(const char* what) {
  fprintf(stderr, "cannot allocate the %s\n", what);
  exit(1);
}

int main() {
  PrintBanner();
  if (!AllocatePawnHashTable()) FailStartup("pawn table");
  if (variant::kPosixOptions) {
    processorCount = int32_t(ProcessorCount());
    ponderOption = 0;
    ponderhitMode = 2;
    hashSizeMegabytes = 256;
  }
  // The resize exits with a message when not even the smallest table fits.
  ResizeHashTable(variant::kPosixOptions ? 256 : 128);
  BuildStartupTables();
  // NewGame sets up the start position, which needs every table above.
  NewGame(true);
  for (;;) ReadAndDispatchLine();
}
