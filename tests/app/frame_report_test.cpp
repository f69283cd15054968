// The headless frame-time report: which frames count against the budget and what it prints.

#include "app/frame_report.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "platform/engine/frame_profile.h"

namespace rh {
namespace {

std::string printed(const FrameReport& report) {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  report.print(out);
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

// A slow start-up frame is not held against the budget; slow frames later are, each with its
// scene; a frame exactly on the budget is within it.
TEST(FrameReport, CountsFramesOverTheBudgetAfterStartUpWithTheirScene) {
  FrameReport report(0);
  report.add(0.050, "Boot");  // start-up
  report.add(0.001, "Boot");
  report.add(FrameReport::kBudgetSeconds, "Main");
  report.add(0.0095, "Gameplay");
  report.add(0.002, "Gameplay");
  EXPECT_EQ(report.frames(), 5);
  EXPECT_EQ(report.overBudget(), 1u);
  EXPECT_DOUBLE_EQ(report.slowest(), 0.0095);
  EXPECT_DOUBLE_EQ(report.median(), 0.008);
  const std::string text = printed(report);
  EXPECT_NE(text.find("5 frames, median 8.000 ms, start-up 50.000 ms"), std::string::npos) << text;
  EXPECT_NE(text.find("slowest after start-up 9.500 ms (frame 3, scene \"Gameplay\")"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("1 frames over 8 ms after start-up"), std::string::npos) << text;
  EXPECT_NE(text.find("frame 3: 9.500 ms in \"Gameplay\""), std::string::npos) << text;
}

// With a profile, each frame over the budget (and the slowest) says what it spent its time on:
// processor time, the phases that took time and the costliest sources.
TEST(FrameReport, WithAProfileASlowFrameSaysWhatItSpentItsTimeOn) {
  FrameReport report(0);
  FrameProfile profile;
  static const int spinner = 0;
  static const int idler = 0;
  auto frame = [&](double seconds, double spun) {
    profile.startFrame();
    profile.addPhase(FrameProfile::Phase::FrameCallbacks, spun);
    profile.charge(&spinner, "Spinner", spun);
    profile.charge(&idler, "Idler", 0.0001);
    profile.finishFrame();
    report.add(seconds, "Gameplay", &profile);
  };
  frame(0.020, 0.019);  // start-up
  frame(0.001, 0.0005);
  frame(0.0095, 0.009);
  const std::string text = printed(report);
  const size_t line = text.find("frame 2: 9.500 ms in \"Gameplay\"");
  ASSERT_NE(line, std::string::npos) << text;
  const size_t spent = text.find("spent (ms): processor ", line);
  ASSERT_NE(spent, std::string::npos) << text;
  EXPECT_NE(text.find("frame callbacks 9.00; by source: Spinner 9.00 (1), Idler 0.10 (1)", spent),
            std::string::npos)
      << text;
  // Described: the slowest frame and the one over the budget (the same frame here), no other.
  size_t described = 0;
  for (size_t at = text.find("spent (ms)"); at != std::string::npos;
       at = text.find("spent (ms)", at + 1)) {
    ++described;
  }
  EXPECT_EQ(described, 2u) << text;
}

}  // namespace
}  // namespace rh
