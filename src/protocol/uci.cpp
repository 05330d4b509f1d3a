// The command loop: reading input lines, dispatching the UCI commands, the
// options and the "uci" reply.
#include "protocol/uci.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/position.h"
#include "board/setup.h"
#include "core/variant.h"
#include "platform/platform.h"
#include "protocol/go.h"
#include "protocol/output.h"
#include "protocol/search_control.h"
#include "search/driver.h"
#include "search/transposition.h"

uint8_t ponderOption = 0;
// The reference builds hold no mode until the first "uci"; the POSIX build
// sets its options once at start-up.
int32_t ponderhitMode = 0;
int32_t hashSizeMegabytes = 256;

void PrintBanner() {
  if (variant::kPosixOptions) {
    // A line-output call: one more newline follows the banner.
    puts(ENGINE_NAME "\n" __DATE__ " " __TIME__ "\n" ENGINE_BANNER_NOTES);
  } else {
    printf("%s", ENGINE_NAME "\n" __DATE__ " " __TIME__ "\n" ENGINE_BANNER_NOTES);
  }
  fflush(stdout);
}

void ParseErrorHook(const char* format, ...) { (void)format; }

void ReadAndDispatchLine() {
  // Local, not static: a search started by this line reads further lines
  // through here, and the dispatcher still tests this line afterwards.
  char line[INPUT_LINE_LIMIT + 1];
  int length = ReadInputLine(line);
  if (length < 0) {
    // End of input: idle, it ends the program as "quit" does; a search
    // sees inputClosed and ends by its own rules.
    if (!searching) exit(0);
    return;
  }
  // A last line without its newline keeps all its characters.
  if (line[length - 1] == '\n') line[length - 1] = 0;
  DispatchCommand(line);
}

static void HandleSetOption(char* line) {
  AbortSearch(0);
  char* name = strstr(line, "name ");
  char* value = strstr(line, "value ");
  if (!name || !value || name >= value) return;
  // Cuts the name before "value "; with nothing between the two keywords
  // this is the blank of "name " itself, and the name reads "value ...",
  // which matches no option.
  value[-1] = 0;
  name += 5;
  value += 6;
  if (!strcmp(name, "Ponder")) {
    if (!strcmp(value, "true") || !strcmp(value, "yes") || !strcmp(value, "1")) ponderOption = 1;
    if (!strcmp(value, "false") || !strcmp(value, "no") || !strcmp(value, "0")) ponderOption = 0;
  }
  if (!strcmp(name, "Move on Ponderhit")) {
    if (!strcmp(value, "Never")) ponderhitMode = 1;
    if (!strcmp(value, "Sometimes")) ponderhitMode = 2;
    if (!strcmp(value, "Always")) ponderhitMode = 3;
  }
  if (!strcmp(name, "Hash")) {
    // Out-of-range text saturates here and is then ignored with the rest.
    long long n = strtoll(value, nullptr, 10);
    if (n < 4 || n > 16384) return;
    if (variant::kPosixOptions) {
      if (n == hashSizeMegabytes) return;
      hashSizeMegabytes = int32_t(n);
    }
    ResizeHashTable(int32_t(n));
  }
}

void DispatchCommand(char* line) {
  if (!strcmp(line, "ponderhit")) {
    pondering = 0;
    if (ponderhitMode == 3) AbortSearch(0);
    else if (ponderhitMode == 2) {
      if (easyMove) AbortSearch(0);
    } else if (ponderhitMode == 1) {
      clockStart = WallClockMicros() - 10000;
    }
  }
  if (!strcmp(line, "quit")) exit(0);
  if (!strcmp(line, "stop")) StopSearch();
  if (!strcmp(line, "isready")) {
    if (variant::kPosixOptions) puts("readyok");
    else printf("readyok\n");
    fflush(stdout);
  }
  if (!strcmp(line, "ucinewgame")) {
    StopSearch();
    NewGame(true);
  }
  if (searching) return;
  if (!strncmp(line, "setoption", 9)) HandleSetOption(line);
  if (!strncmp(line, "go", 2)) {
    ParseGoAndAllotTime(line);
    if (positionReady) {
      RunSearch();
    } else {
      // A position that cannot be searched has no move to give, but its
      // answer keeps the rule of every search: under "infinite" or "ponder"
      // it waits until the interface asks.
      searching = 1;
      WaitUntilSearchMayAnswer();
      searching = 0;
      bestMove = 0;
      PrintBestMove();
    }
  }
  if (!strncmp(line, "position", 8)) {
    // The ninth byte is skipped whatever it is; "position" alone gives "".
    char* text = line[8] ? line + 9 : line + 8;
    PositionCommand(text);
  }
  if (!strcmp(line, "uci")) AnswerUci();
}

void AnswerUci() {
  if (!variant::kPosixOptions) {
    processorCount = int32_t(ProcessorCount());
    ponderOption = 0;
    ponderhitMode = 2;
  }
  printf("id name %s\n", ENGINE_NAME);
  printf("id author The Orvanel team\n");
  printf("id date January 2027\n");
  printf("id copyright Free to use, study and share\n");
  printf("id thanks Everyone who tested the engine\n");
  printf("id dedication To chess players everywhere\n");
  printf("option name Hash type spin default %d min 4 max 16384\n",
         variant::kPosixOptions ? int(hashSizeMegabytes) : 128);
  printf("option name Ponder type check default false\n");
  printf("option name Move on Ponderhit type combo var Never var Sometimes var Always default Sometimes\n");
  printf("uciok\n");
  fflush(stdout);
}
