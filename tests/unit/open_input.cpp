// The unit tests run searches as the engine does, polling standard input.
// Whatever the test runner connects there (often nothing, which reads as
// the end of input and would end every search at once), the tests see an
// interface that is connected and silent: a pipe whose writing end stays
// open for the life of the program, written to only by tests of the input.
#include "open_input.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
int writeEnd = -1;

struct SilentInterface {
  SilentInterface() { ConnectFreshInput(); }
} silentInterface;
}  // namespace

void ConnectFreshInput() {
  int ends[2];
  if (pipe(ends) != 0) return;
  // Room for the longest test input, so that a test writes it whole
  // before the engine reads.
  fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
  // With descriptor 0 closed at start, the pipe's read end is 0 itself: it is
  // already in place and must stay open.
  if (ends[0] != 0) {
    dup2(ends[0], 0);
    close(ends[0]);
  }
  CloseInput();
  writeEnd = ends[1];
}

void CloseInput() {
  if (writeEnd >= 0) close(writeEnd);
  writeEnd = -1;
}

void SendToInput(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(writeEnd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}
