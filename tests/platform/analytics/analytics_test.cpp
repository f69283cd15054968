// The local analytics log: one flushed JSON line per event in analytics.jsonl of the data
// directory, the memory fallback, and the engine's analytics service.

#include "platform/analytics/analytics.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {
namespace {

// Checks the analytics log against real files in a temporary directory and against its memory
// fallback, then the service that an Engine provides on top of it. Events go in through logEvent
// and are read back by two routes, the raw lines of the file and the log's own events(), so that
// what is stored and what is read can be compared separately. The directory is deleted with its
// contents when its object goes out of scope, so it has to be declared before the log that writes
// into it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rh_analytics_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer. On failure dir_ stays empty, which the check below reports.
    if (mkdtemp(pattern.data())) dir_ = pattern;
    EXPECT_FALSE(dir_.empty());
  }
  ~TempDir() {
    // The overload taking an error code does not report a failed removal by throwing, which would
    // end the program in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const std::string& path() const { return dir_; }

 private:
  std::string dir_;
};

// A file that cannot be opened gives an empty list, so callers notice it through the line count.
std::vector<std::string> fileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Uses the wall clock, counted from the Unix epoch, so that the result can be compared with timeMs
// in the file.
int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Reduces events to their names, since their times differ from run to run.
std::vector<std::string> names(const std::vector<AnalyticsEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.name);
  return out;
}

TEST(AnalyticsLog, WritesOneFlushedLinePerEventInTheDataDirectory) {
  TempDir dir;
  AnalyticsLog log = AnalyticsLog::inDataDir(dir.path());
  ASSERT_TRUE(log.isPersistent());
  EXPECT_EQ(log.path(), dir.path() + "/analytics.jsonl");
  // The two readings bracket both calls, so the stored time can be checked without knowing it
  // exactly.
  const int64_t before = nowMs();
  EXPECT_TRUE(log.logEvent("Main_Menu"));
  // The quotation marks must be escaped in the file, or the line would not parse back to the same
  // name.
  EXPECT_TRUE(log.logEvent("Add_Miss_Rewarded \"quoted\""));
  const int64_t after = nowMs();

  // Read while the log is still open: each line must already be on disk.
  const std::vector<std::string> lines = fileLines(log.path());
  ASSERT_EQ(lines.size(), 2u);
  const nlohmann::json first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["event"], "Main_Menu");
  EXPECT_GE(first["timeMs"].get<int64_t>(), before);
  EXPECT_LE(first["timeMs"].get<int64_t>(), after);
  EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "Add_Miss_Rewarded \"quoted\"");
  EXPECT_EQ(names(log.events()),
            (std::vector<std::string>{"Main_Menu", "Add_Miss_Rewarded \"quoted\""}));
}

TEST(AnalyticsLog, AppendsToEarlierRunsAndSkipsBrokenLines) {
  TempDir dir;
  { AnalyticsLog(dir.path() + "/analytics.jsonl").logEvent("LevelFail_03"); }
  std::ofstream(dir.path() + "/analytics.jsonl", std::ios::app) << "not json\n";
  ScopedLogCapture capture;
  AnalyticsLog again = AnalyticsLog::inDataDir(dir.path());
  again.logEvent("Level_Complete_10");
  EXPECT_EQ(names(again.events()), (std::vector<std::string>{"LevelFail_03", "Level_Complete_10"}));
  // The warning counts lines from 1 and names the broken one; the events on either side of it
  // survive.
  EXPECT_TRUE(capture->containsSubstring("line 2 of"));
}

TEST(AnalyticsLog, KeepsEventsInMemoryWithoutAUsableFile) {
  ScopedLogCapture capture;
  AnalyticsLog noDir = AnalyticsLog::inDataDir(std::nullopt);
  EXPECT_TRUE(capture->contains("Analytics: no data directory; events are kept in memory"));
  EXPECT_FALSE(noDir.isPersistent());
  noDir.logEvent("Main_Menu");
  EXPECT_EQ(names(noDir.events()), std::vector<std::string>{"Main_Menu"});

  // The parent directory does not exist, so the file cannot be created and the log falls back to
  // memory.
  AnalyticsLog unopenable("/nonexistent-dir/analytics.jsonl");
  EXPECT_FALSE(unopenable.isPersistent());
  EXPECT_TRUE(
      capture->containsSubstring("Analytics: cannot open /nonexistent-dir/analytics.jsonl"));
  unopenable.logEvent("Add_Miss_Interstitial");
  EXPECT_EQ(names(unopenable.events()), std::vector<std::string>{"Add_Miss_Interstitial"});
}

TEST(AnalyticsLog, RefusesAnEventWithoutAName) {
  ScopedLogCapture capture;
  AnalyticsLog log;
  EXPECT_FALSE(log.logEvent(""));
  EXPECT_TRUE(log.events().empty());
  EXPECT_TRUE(capture->contains("Analytics: an event needs a name; not logged"));
}

TEST(AnalyticsService, LogsIntoTheDirectoryTheHostOpened) {
  TempDir dir;
  Engine engine;
  Analytics& analytics = Analytics::of(engine);
  EXPECT_EQ(&Analytics::of(engine), &analytics);
  // Comes before the first event, so that the event goes to the file.
  analytics.openIn(dir.path());
  analytics.logEvent("Main_Menu");
  EXPECT_TRUE(analytics.isPersistent());
  EXPECT_EQ(fileLines(dir.path() + "/analytics.jsonl").size(), 1u);
  EXPECT_EQ(names(analytics.events()), std::vector<std::string>{"Main_Menu"});
}

TEST(AnalyticsService, WithoutADirectoryItKeepsEventsInMemoryAndSaysSoOnce) {
  ScopedLogCapture capture;
  Engine engine;
  Analytics& analytics = Analytics::of(engine);
  analytics.logEvent("a");
  // A second event is needed to show that the notice is not repeated.
  analytics.logEvent("b");
  EXPECT_FALSE(analytics.isPersistent());
  EXPECT_EQ(names(analytics.events()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(capture->count("Analytics: no log was opened; events are kept in memory"), 1);
}

}  // namespace
}  // namespace rh
