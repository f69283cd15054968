// The headless frame-time report: which frames count against the budget and what it prints.

#include "app/frame_report.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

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

}  // namespace
}  // namespace rh
