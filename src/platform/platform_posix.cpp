// POSIX platform layer: standard input read straight from descriptor 0
// (stdio's buffer would hide lines read ahead from select), the monotonic
// clock, processor time and the processor count.
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/platform.h"

namespace {
// Waits until descriptor 0 is readable (with wait) or tells whether it is
// now. Readable also means at its end, which the read then tells, as it
// tells a descriptor that is not open.
bool InputReadable(bool wait) {
  for (;;) {
    fd_set readSet;
    FD_ZERO(&readSet);
    FD_SET(0, &readSet);
    timeval timeout = {0, 0};
    int ready = select(1, &readSet, nullptr, nullptr, wait ? nullptr : &timeout);
    if (ready < 0 && errno == EINTR) {
      if (wait) continue;
      return false;
    }
    return ready != 0;
  }
}
}  // namespace

int ReadInputBytes(char* dest, int room, bool wait) {
  if (!wait && !InputReadable(false)) return 0;
  for (;;) {
    ssize_t n = read(0, dest, size_t(room));
    if (n > 0) return int(n);
    if (n < 0 && errno == EINTR) continue;
    // A non-blocking descriptor (the flag belongs to the open file, shared
    // with the parent, and stays as it is): nothing has arrived yet.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait) return 0;
      InputReadable(true);
      continue;
    }
    return -1;
  }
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
