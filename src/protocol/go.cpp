// The "go" command: the search limits and the engine's time allotment.
//
// A time period runs from a new game, or from a rise in moves-to-go (a new
// time control), to the next one. Within it, t compares the time per move
// now with the time per move at the period's start; behind schedule (t < 1)
// the engine spends only its share plus the increment, ahead of it more,
// growing with t squared, never more than what is available.
#include "protocol/go.h"

#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "protocol/search_control.h"
#include "protocol/uci.h"

uint8_t movesToGoStored;
int64_t whiteBaseTime;
int64_t blackBaseTime;
int32_t lastMovesToGo;

namespace {
// Clock values beyond this (about 12.7 days, in microseconds) are clamped,
// which keeps every product of the allotment inside 64 bits.
constexpr int64_t MAX_CLOCK_MICROS = int64_t(1) << 40;
constexpr int64_t MAX_CLOCK_MILLIS = MAX_CLOCK_MICROS / 1000;

int64_t ClampedMillisToMicros(long long ms) {
  if (ms < 0) ms = 0;
  if (ms > MAX_CLOCK_MILLIS) ms = MAX_CLOCK_MILLIS;
  return int64_t(ms) * 1000;
}

int64_t PeriodBase(int64_t clock) {
  int64_t a = clock - 500000, b = 95 * clock / 100;
  return a > b ? a : b;
}

#if ENGINE_VARIANT == ENGINE_VARIANT_W32
// The 32-bit build keeps the intermediates of the allotment on the x87 unit.
typedef long double AllotFloat;
#else
typedef float AllotFloat;
#endif
}  // namespace

void ParseGoAndAllotTime(char* line) {
  depthLimit = 255;
  timeRatio = 1.0f;
  timeBudget = NO_TIME_LIMIT;
  hardTimeLimit = NO_TIME_LIMIT;
  cpuloadPending = 1;
  pondering = 0;
  infiniteSearch = 0;
  stopRequested = 0;
  lastInfoTime = 0;
  int64_t wtime = NO_TIME_LIMIT, btime = NO_TIME_LIMIT;
  int64_t winc = 0, binc = 0;
  int32_t movestogo = 0;

  const char* separators = " ";
  char* save = nullptr;
  char* word = strtok_r(line, separators, &save);  // the command itself
  for (word = word ? strtok_r(nullptr, separators, &save) : nullptr; word;
       word = strtok_r(nullptr, separators, &save)) {
    bool takesValue = !strcmp(word, "depth") || !strcmp(word, "movetime") || !strcmp(word, "wtime") ||
                      !strcmp(word, "btime") || !strcmp(word, "winc") || !strcmp(word, "binc") ||
                      !strcmp(word, "movestogo");
    if (takesValue) {
      char* value = strtok_r(nullptr, separators, &save);
      if (!value) {
        ParseErrorHook("go: %s without a value", word);
        break;
      }
      long long n = strtoll(value, nullptr, 10);  // saturates instead of overflowing
      if (!strcmp(word, "depth")) {
        depthLimit = n > 1 ? (n < 255 ? int32_t(n) : 255) : 1;
      } else if (!strcmp(word, "movetime")) {
        if (n < 1) n = 1;
        if (n > MAX_CLOCK_MILLIS) n = MAX_CLOCK_MILLIS;
        hardTimeLimit = (int64_t(n) - 10) * 1000;
      } else if (!strcmp(word, "wtime")) {
        wtime = ClampedMillisToMicros(n);
      } else if (!strcmp(word, "btime")) {
        btime = ClampedMillisToMicros(n);
      } else if (!strcmp(word, "winc")) {
        winc = ClampedMillisToMicros(n);
      } else if (!strcmp(word, "binc")) {
        binc = ClampedMillisToMicros(n);
      } else {
        // 0 means no moves-to-go, as when the word is absent.
        movestogo = n <= 0 ? (n == 0 ? 0 : 1) : (n > 1000000 ? 1000000 : int32_t(n));
      }
    } else if (!strcmp(word, "ponder")) {
      if (ponderOption) pondering = 1;
      else ParseErrorHook("go: ponder while the Ponder option is off");
    } else if (!strcmp(word, "infinite")) {
      infiniteSearch = 1;
    } else {
      ParseErrorHook("go: unknown word %s", word);
    }
  }

  int64_t a = 0;
  if (ponderOption) a = ponderhitMode == 3 ? 6 : ponderhitMode == 2 ? 4 : 0;
  targetTime = targetTimeThreeQuarters = targetTimeQuarter = NO_TIME_LIMIT;
  int64_t clock = sideToMove ? wtime : btime;
  if (clock == NO_TIME_LIMIT) {
    analysisMode = 1;
    return;
  }
  int64_t inc = sideToMove ? winc : binc;
  int64_t avail = clock - 500000;
  if (9 * clock / 10 > avail) avail = 9 * clock / 10;
  if (avail < 0) avail = 0;

  if (newGamePending || movestogo > lastMovesToGo) {
    movesToGoStored = uint8_t(movestogo);
    // A side whose clock this command did not give keeps its old base.
    if (wtime != NO_TIME_LIMIT) whiteBaseTime = PeriodBase(wtime);
    if (btime != NO_TIME_LIMIT) blackBaseTime = PeriodBase(btime);
  }
  int64_t m0 = movesToGoStored;
  int64_t base = sideToMove ? whiteBaseTime : blackBaseTime;
  int64_t target, hard;
  int32_t m = movestogo;
  if (m != 0) {
    lastMovesToGo = m;
    AllotFloat t = AllotFloat(float(m0 * avail)) / AllotFloat(float(base * m));
    timeRatio = float(t);
    AllotFloat A = AllotFloat(float(avail));
    if (t < AllotFloat(1.0f)) {
      target = inc + avail / m;
    } else {
      AllotFloat x = ((A * t) * t) / AllotFloat(float(m)) + AllotFloat(float(inc));
      if (!(A >= x)) x = A;
      target = int64_t(x);
    }
    if (double(t) < 1.2 && m > 2) {
      AllotFloat y = ((A * t) * AllotFloat(float(m + 2))) / AllotFloat(float(3 * m));
      AllotFloat z = AllotFloat(float(6 * target));
      hard = int64_t(z >= y ? y : z);
    } else {
      hard = (int64_t(m + 1) * avail) / int64_t(2 * m);
    }
    hardTimeLimit = hard < 10000 ? 10000 : hard;
    if (target < 5000) target = 5000;
  } else {
    int64_t u = avail / 20;
    if (inc < u) {
      target = inc + avail / ((((40 - a) * avail) / 20 - 12 * inc) / u);
      hard = avail / (((5 * avail) / 20 - 3 * inc) / u);
    } else {
      target = inc + avail / (28 - a);
      hard = avail / 2;
    }
    hardTimeLimit = hard;
    if (avail < 500000) {
      hardTimeLimit = 10000;
      target = 5000;
    } else if (avail < 1000000 && inc < 500000) {
      hardTimeLimit = u;
      target = avail / 80;
      if (target < 5000) target = 5000;
    } else {
      if (avail < 2000000 && inc < 500000) hardTimeLimit = avail / 10;
      if (target < 5000) target = 5000;
    }
  }
  timeBudget = target;
  targetTime = target;
  analysisMode = 0;
  targetTimeQuarter = target / 4;
  targetTimeThreeQuarters = (3 * target) / 4;
}
