// Windows platform layer: console or pipe input readiness, the multimedia
// timer as wall clock, process times and the processor count.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "protocol/search_control.h"

namespace {
int inputInitialised = 0;
HANDLE stdinHandle;
int stdinIsPipe = 0;
}  // namespace

bool InputAvailable() {
  // Characters the C library has already read ahead count as input.
  if (stdin->_cnt > 0) return true;
  if (inputClosed) return false;
  if (!inputInitialised) {
    inputInitialised = 1;
    stdinHandle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    stdinIsPipe = !GetConsoleMode(stdinHandle, &mode);
    if (!stdinIsPipe) {
      SetConsoleMode(stdinHandle, mode & ~(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
      FlushConsoleInputBuffer(stdinHandle);
    }
  }
  if (stdinIsPipe) {
    DWORD available = 0;
    if (!PeekNamedPipe(stdinHandle, nullptr, 0, nullptr, &available, nullptr)) return true;
    return available > 0;
  }
  DWORD events = 0;
  GetNumberOfConsoleInputEvents(stdinHandle, &events);
  return events > 1;
}

int ReadInputByte() {
  int c = getc(stdin);
  return c == EOF ? -1 : c;
}

int64_t WallClockMicros() {
  // timeGetTime wraps every 49.7 days; counting the wraps keeps every
  // difference between two readings right across one.
  static int64_t high = 0;
  static DWORD last = 0;
  DWORD now = timeGetTime();
  if (now < last) high += int64_t(1) << 32;
  last = now;
  return (high + int64_t(now)) * 1000;
}

int64_t ProcessCpuMicros() {
  FILETIME creation, exitTime, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &creation, &exitTime, &kernel, &user)) return 0;
  ULARGE_INTEGER k, u;
  k.LowPart = kernel.dwLowDateTime;
  k.HighPart = kernel.dwHighDateTime;
  u.LowPart = user.dwLowDateTime;
  u.HighPart = user.dwHighDateTime;
  return int64_t((k.QuadPart + u.QuadPart) / 10);
}

uint32_t ProcessorCount() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors;
}

void BeginTimerPeriod() { timeBeginPeriod(1); }
void EndTimerPeriod() { timeEndPeriod(1); }
