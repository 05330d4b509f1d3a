// Windows platform layer: standard input from a pipe, a file or a console,
// the multimedia timer as wall clock, process times and the processor count.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>

#include "platform/platform.h"

namespace {
int inputInitialised = 0;
HANDLE stdinHandle;
int stdinIsPipe = 0;  // not a console: a pipe, or a file
// A carriage return that ended what had arrived: the next byte tells
// whether it stands before a newline.
bool carriageReturnHeld = false;

void ClassifyInput() {
  if (inputInitialised) return;
  inputInitialised = 1;
  stdinHandle = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  stdinIsPipe = !GetConsoleMode(stdinHandle, &mode);
  if (!stdinIsPipe) {
    SetConsoleMode(stdinHandle, mode & ~(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
    FlushConsoleInputBuffer(stdinHandle);
  }
}

// What text mode did to a carriage return and newline: the return goes.
int DropCarriageReturns(char* bytes, int count) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (bytes[i] == '\r') {
      if (i + 1 == count) {
        carriageReturnHeld = true;
        break;
      }
      if (bytes[i + 1] == '\n') continue;
    }
    bytes[kept++] = bytes[i];
  }
  return kept;
}

// A console is read through the C library in text mode, a line at a time:
// a person typing sees the wait for the rest of the line.
int ReadConsoleLine(char* dest, int room) {
  int count = 0;
  while (count < room) {
    int c = getc(stdin);
    if (c == EOF) return count > 0 ? count : -1;
    dest[count++] = char(c);
    if (c == '\n') break;
  }
  return count;
}
}  // namespace

int ReadInputBytes(char* dest, int room, bool wait) {
  ClassifyInput();
  if (!stdinIsPipe) {
    if (!wait) {
      // One pending event alone (a key release, say) is no input.
      DWORD events = 0;
      GetNumberOfConsoleInputEvents(stdinHandle, &events);
      if (stdin->_cnt <= 0 && events <= 1) return 0;
    }
    return ReadConsoleLine(dest, room);
  }
  const int held = carriageReturnHeld ? 1 : 0;
  DWORD want = DWORD(room - held);
  if (!wait) {
    // Only what the pipe holds is read, so the read never waits. Where the
    // test fails (a file, a broken pipe) reading tells: a file never waits,
    // and a broken pipe reads as the end of input.
    DWORD available = 0;
    if (PeekNamedPipe(stdinHandle, nullptr, 0, nullptr, &available, nullptr)) {
      if (available == 0) return 0;
      if (available < want) want = available;
    }
  }
  if (want == 0) return 0;
  DWORD got = 0;
  if (!ReadFile(stdinHandle, dest + held, want, &got, nullptr) || got == 0) {
    if (!held) return -1;
    carriageReturnHeld = false;  // a last carriage return stays
    dest[0] = '\r';
    return 1;
  }
  if (held) {
    dest[0] = '\r';
    carriageReturnHeld = false;
  }
  return DropCarriageReturns(dest, int(got) + held);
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
