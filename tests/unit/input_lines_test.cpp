// The input line buffer as a search polls it: only whole lines count as
// input waiting, pieces wait for the rest, over-long lines vanish whole
// whether they stream in or arrive at once.
#include <gtest/gtest.h>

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

}  // namespace
