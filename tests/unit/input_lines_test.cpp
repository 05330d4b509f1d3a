// The input line buffer as a search polls it: only whole lines count as
// input waiting, pieces wait for the rest, over-long lines vanish whole
// whether they stream in or arrive at once; at the end of input an
// unfinished line is the last line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "open_input.h"
#include "platform/platform.h"

namespace {

struct Step {
  std::string bytes;               // written to standard input
  std::vector<std::string> lines;  // the whole lines then waiting, in order
};

std::vector<std::string> WaitingLines() {
  static char buffer[INPUT_LINE_LIMIT + 1];
  std::vector<std::string> lines;
  while (InputAvailable()) {
    int n = ReadInputLine(buffer);
    if (n < 0) break;
    lines.emplace_back(buffer, size_t(n));
  }
  return lines;
}

TEST(InputLinesTest, OnlyWholeLinesAreInput) {
  const std::string limit(INPUT_LINE_LIMIT - 1, 'x');  // with its newline, at the limit
  const std::string over(INPUT_LINE_LIMIT, 'x');
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } const cases[] = {
      {"a line in pieces", {{"isr", {}}, {"ead", {}}, {"y\n", {"isready\n"}}}},
      {"two lines at once", {{"stop\nisready\n", {"stop\n", "isready\n"}}}},
      {"a line and the start of the next", {{"stop\npo", {"stop\n"}}, {"nderhit\n", {"ponderhit\n"}}}},
      {"a carriage return stays part of the line", {{"stop\r\n", {"stop\r\n"}}}},
      {"a line at the limit", {{limit + "\n", {limit + "\n"}}}},
      {"an over-long line at once", {{"isready" + over + "isready\nuci\n", {"uci\n"}}}},
      {"an over-long line behind a whole one", {{"uci\n" + over + "\nstop\n", {"uci\n", "stop\n"}}}},
      {"an over-long line streaming in",
       {{over.substr(0, 40000), {}}, {over.substr(40000), {}}, {"isready", {}}, {"\nstop\n", {"stop\n"}}}},
      {"just past the limit", {{over + "\nisready\n", {"isready\n"}}}},
  };
  ASSERT_TRUE(WaitingLines().empty());
  for (const Case& c : cases) {
    for (const Step& s : c.steps) {
      SendToInput(s.bytes);
      EXPECT_EQ(s.lines, WaitingLines()) << c.what;
    }
    EXPECT_FALSE(inputClosed) << c.what;
  }
}

struct EndCase {
  const char* what;
  std::string bytes;                // written, then the interface closes its end
  std::vector<std::string> before;  // the whole lines waiting before the end
  std::vector<std::string> after;   // the lines read after it
};

// Runs in a child process, as the end of input is for good: exits with
// status 0 when the input reads as the case says, else 1 with what differed.
[[noreturn]] void ReadToTheEnd(const EndCase& c) {
  static char buffer[INPUT_LINE_LIMIT + 1];
  std::string fault;
  ConnectFreshInput();
  SendToInput(c.bytes);
  if (WaitingLines() != c.before) fault += "whole lines before the end differ; ";
  CloseInput();
  if (!InputAvailable()) fault += "the end is not input waiting; ";
  std::vector<std::string> after;
  int n = 0;
  // A bound, so that a reader that never tells the end fails, not hangs.
  while (after.size() <= c.after.size() && (n = ReadInputLine(buffer)) >= 0) {
    if (n == 0 || size_t(n) != strlen(buffer)) fault += "a line's count disagrees with its text; ";
    after.emplace_back(buffer, size_t(n));
  }
  if (after != c.after) fault += "lines after the end differ; ";
  if (n >= 0) fault += "no end after the last line; ";
  if (!inputClosed) fault += "inputClosed not set; ";
  if (InputAvailable()) fault += "a poll after the end still finds input; ";
  if (ReadInputLine(buffer) != -1) fault += "the end did not last; ";
  fputs(fault.c_str(), stderr);
  _exit(fault.empty() ? 0 : 1);
}

// Named for gtest's death tests, which run first, while no other test has
// left bytes in the line buffer that the child would inherit.
TEST(InputLinesDeathTest, EndOfInput) {
  const std::string over(INPUT_LINE_LIMIT, 'x');
  const EndCase cases[] = {
      {"nothing pending", "", {}, {}},
      {"an unfinished line", "isready", {}, {"isready"}},
      {"a line and the start of the next", "stop\nisr", {"stop\n"}, {"isr"}},
      {"an over-long unfinished line", over, {}, {}},
      {"an unfinished line behind an over-long one", over + "\nuci", {}, {"uci"}},
  };
  for (const EndCase& c : cases) {
    EXPECT_EXIT(ReadToTheEnd(c), ::testing::ExitedWithCode(0), "") << c.what;
  }
}

}  // namespace
