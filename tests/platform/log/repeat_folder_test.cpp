/*
 * Feeds lines through a RepeatFolder and checks what a sink would write. The first line of a run
 * shows at once and its repeats are swallowed; the line that ends the run brings back a closing
 * summary, and finish gives the summary of a run still open at the end. A line is a repeat only if
 * both level and text match the line just before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"

namespace {

using rh::LogLevel;
using rh::RepeatFolder;

// What a sink fed through a folder writes, as "level text" lines, the run's end included.
std::vector<std::string> folded(const std::vector<std::pair<LogLevel, std::string>>& lines) {
  std::vector<std::string> out;
  RepeatFolder folder;
  auto put = [&](LogLevel level, const std::string& text) {
    out.push_back(std::string(rh::logLevelName(level)) + " " + text);
  };
  for (const auto& [level, text] : lines) {
    std::optional<RepeatFolder::Closing> closing;
    const bool show = folder.feed(level, text, closing);
    // The closing goes first, since it sums up the run that this line has just ended.
    if (closing) put(closing->level, closing->text);
    if (show) put(level, text);
  }
  if (auto c = folder.finish()) put(c->level, c->text);
  return out;
}

TEST(RepeatFolder, FoldsRunsOfIdenticalLinesOnly) {
  const LogLevel W = LogLevel::Warning;
  const LogLevel I = LogLevel::Info;
  struct Case {
    const char* what;
    std::vector<std::pair<LogLevel, std::string>> in;
    std::vector<std::string> out;
  };
  // The count leaves out the line already shown: three "a" lines give "repeated 2 more times", two
  // give "1 more time".
  const std::vector<Case> cases = {
      {"a run, then another line",
       {{W, "a"}, {W, "a"}, {W, "a"}, {I, "b"}},
       {"warning a", "warning \u2026 repeated 2 more times", "info b"}},
      {"one repeat",
       {{W, "a"}, {W, "a"}, {I, "b"}},
       {"warning a", "warning \u2026 repeated 1 more time", "info b"}},
      {"a run still open at the end",
       {{I, "b"}, {W, "a"}, {W, "a"}},
       {"info b", "warning a", "warning \u2026 repeated 1 more time"}},
      {"same text at another level",
       {{W, "a"}, {I, "a"}, {W, "a"}},
       {"warning a", "info a", "warning a"}},
      {"interleaved lines stay",
       {{W, "a"}, {W, "b"}, {W, "a"}},
       {"warning a", "warning b", "warning a"}},
      {"the same line again after a run",
       {{W, "a"}, {W, "a"}, {W, "b"}, {W, "a"}},
       {"warning a", "warning \u2026 repeated 1 more time", "warning b", "warning a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(folded(c.in), c.out) << c.what;
}

}  // namespace
