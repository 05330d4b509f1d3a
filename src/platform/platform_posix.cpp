// POSIX platform layer. Input goes through a small buffered reader of our own
// over descriptor 0, so that InputAvailable also sees lines that were read
// ahead together with an earlier one (stdio's buffer would hide them from
// select, and a "stop" sent right behind a "go" would never be seen).
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/platform.h"

namespace {
char inputBuffer[1 << 16];
int inputStart = 0;
int inputEnd = 0;
bool inputEof = false;

// Refills the buffer; false at the end of input (or on a read error).
bool FillInput() {
  if (inputEof) return false;
  if (inputStart == inputEnd) inputStart = inputEnd = 0;
  if (inputStart > 0 && inputEnd == int(sizeof inputBuffer)) {
    memmove(inputBuffer, inputBuffer + inputStart, size_t(inputEnd - inputStart));
    inputEnd -= inputStart;
    inputStart = 0;
  }
  for (;;) {
    ssize_t n = read(0, inputBuffer + inputEnd, sizeof inputBuffer - size_t(inputEnd));
    if (n > 0) {
      inputEnd += int(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    inputEof = true;
    return false;
  }
}
}  // namespace

bool InputAvailable() {
  if (inputStart < inputEnd) return true;
  if (inputEof) return false;
  fd_set readSet;
  FD_ZERO(&readSet);
  FD_SET(0, &readSet);
  timeval timeout = {0, 0};
  return select(1, &readSet, nullptr, nullptr, &timeout) > 0;
}

int ReadInputByte() {
  if (inputStart == inputEnd && !FillInput()) return -1;
  return (unsigned char)inputBuffer[inputStart++];
}

int64_t WallClockMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Whole seconds of processor time, in microseconds.
int64_t ProcessCpuMicros() {
  return int64_t(clock() / CLOCKS_PER_SEC) * 1000000;
}

uint32_t ProcessorCount() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? uint32_t(n) : 1;
}

void BeginTimerPeriod() {}
void EndTimerPeriod() {}
