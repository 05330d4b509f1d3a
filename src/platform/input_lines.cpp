// Input lines over each platform's raw byte reader. A search polls here
// between nodes, so nothing may wait for a line to complete: bytes are
// taken as they arrive, and only a whole line (or the end of input) counts
// as input waiting. Idle, the reader blocks, as nothing else is to be done.
#include <cstring>

#include "platform/platform.h"

uint8_t inputClosed;

namespace {
// Room for one line at the limit and what arrived behind it.
char pending[2 * (INPUT_LINE_LIMIT + 1)];
int pendingStart = 0;
int pendingEnd = 0;
bool endOfInput = false;
// The line in progress grew past the limit: its bytes are dropped up to
// and including its newline.
bool dropping = false;

// Drops what belongs to an over-long line, so that no piece of it is ever
// taken for a line and it never waits for room; then the newline of the
// first pending line, if it has come.
const char* FirstLineEnd() {
  for (;;) {
    const char* first = pending + pendingStart;
    const char* newline = static_cast<const char*>(memchr(first, '\n', size_t(pendingEnd - pendingStart)));
    const int length = int((newline ? newline : pending + pendingEnd) - first);
    if (dropping) {
      if (!newline) {
        pendingStart = pendingEnd = 0;
        return nullptr;
      }
      pendingStart += length + 1;
      dropping = false;
    } else if (length >= INPUT_LINE_LIMIT) {
      dropping = true;
    } else {
      return newline;
    }
  }
}

// Takes in what the platform has (with wait, blocks until something comes);
// false when nothing came.
bool Pull(bool wait) {
  if (endOfInput) return false;
  if (pendingStart > 0) {
    memmove(pending, pending + pendingStart, size_t(pendingEnd - pendingStart));
    pendingEnd -= pendingStart;
    pendingStart = 0;
  }
  const int room = int(sizeof pending) - pendingEnd;
  if (room == 0) return false;  // whole lines wait to be read
  const int n = ReadInputBytes(pending + pendingEnd, room, wait);
  if (n < 0) {
    endOfInput = true;
    return false;
  }
  pendingEnd += n;
  return n > 0;
}

bool LineOrEndWaiting() { return FirstLineEnd() != nullptr || endOfInput; }
}  // namespace

bool InputAvailable() {
  // The end, once read, is no more input: a poll must not spin on it.
  if (inputClosed) return false;
  while (!LineOrEndWaiting() && Pull(false)) {
  }
  return LineOrEndWaiting();
}

int ReadInputLine(char* buffer) {
  while (!LineOrEndWaiting()) Pull(true);
  const char* newline = FirstLineEnd();
  // At the end of input an unfinished line is the last line (an over-long
  // one is gone already).
  int count = newline ? int(newline - (pending + pendingStart)) + 1 : pendingEnd - pendingStart;
  if (count == 0) {
    inputClosed = 1;
    return -1;
  }
  memcpy(buffer, pending + pendingStart, size_t(count));
  buffer[count] = 0;
  pendingStart += count;
  return count;
}
