// The local store review flow: request, then launch with the info; the rating panel answered
// headless or by the person at the screen; both failures that send callers to the store page.

#include "platform/review/review_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace rh {
namespace {

// Tenths of a second keep delays at whole frames: a latency of 0.3 s takes three.
constexpr double kFrame = 0.1;

// Runs the review flow the way a game would: a timed sequence that waits for each step.
class ReviewRunner : public Component {
 public:
  // One line per finished step, in order, so a test can see how far the flow got.
  std::vector<std::string> steps;

  // A coroutine that gives up control at each co_await and goes on once the awaited operation is
  // done. The local shared pointers keep both operations alive while it is suspended.
  Sequence run() {
    ReviewService& review = ReviewService::of(engine());
    std::shared_ptr<ReviewOperation> request = review.requestReviewFlow();
    co_await request;
    if (!request->succeeded()) {
      steps.push_back(std::string("request failed: ") + reviewErrorMessage(request->error()));
      // A failed request has no info to launch with, so the flow ends here and records no launch
      // step.
      co_return;
    }
    steps.push_back("request done");
    std::shared_ptr<ReviewOperation> launch = review.launchReviewFlow(*request->reviewInfo());
    co_await launch;
    steps.push_back(launch->succeeded()
                        ? std::string("launch done")
                        : std::string("launch failed: ") + reviewErrorMessage(launch->error()));
  }
};

class ReviewTest : public ::testing::Test {
 protected:
  ReviewTest() : review(ReviewService::of(engine)) {}

  // ASSERT_TRUE needs a function returning void. A failure leaves only this helper, and the
  // calling test carries on.
  void use(ReviewSettings s) { ASSERT_TRUE(review.setSettings(s)); }
  // Starts a fresh runner, advances a fixed number of frames and returns a copy of its steps. A
  // flow that needs more time than that comes back with fewer steps.
  std::vector<std::string> runFlow(int frames) {
    ReviewRunner* runner = engine.createObject("Runner").addComponent<ReviewRunner>();
    runner->startSequence(runner->run());
    engine.runFrames(frames, kFrame);
    return runner->steps;
  }

  // Declared before the engine, so it is built first and destroyed last and captures what the
  // engine logs over its whole life.
  ScopedLogCapture log;
  Engine engine;
  ReviewService& review;
};

TEST_F(ReviewTest, ASuccessfulFlowShowsThePanelAndTheHeadlessPlayerRates) {
  ReviewSettings s;
  s.stars = 4;
  s.latency = 0.3;
  s.answerAfter = 1.0;
  use(s);
  ReviewRunner* runner = engine.createObject("Runner").addComponent<ReviewRunner>();
  runner->startSequence(runner->run());
  // Two frames make 0.2 s, still short of the 0.3 s latency.
  engine.runFrames(2, kFrame);
  EXPECT_TRUE(runner->steps.empty()) << "the request takes its latency";
  engine.runFrames(1, kFrame);  // 0.3 s: the sequence resumes in the same frame
  EXPECT_EQ(runner->steps, std::vector<std::string>{"request done"});
  EXPECT_FALSE(review.panel().visible);
  // The launch has its own 0.3 s latency, counted from the frame in which the request finished.
  engine.runFrames(3, kFrame);  // the launch's latency
  ASSERT_TRUE(review.panel().visible);
  EXPECT_EQ(review.panel().maxStars, 5);
  // Nine frames are 0.9 s of the 1.0 s answer time, so the panel must still be open; the tenth
  // closes it and finishes the launch.
  engine.runFrames(9, kFrame);
  EXPECT_TRUE(review.panel().visible);
  engine.runFrames(1, kFrame);  // 1 s after it opened
  EXPECT_FALSE(review.panel().visible);
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"request done", "launch done"}));
  EXPECT_EQ(review.ratings(), std::vector<int>{4});
  EXPECT_TRUE(log->contains("Review: rated 4 of 5 stars"));
}

TEST_F(ReviewTest, EachFailureStopsAtItsStep) {
  // The failure setting picks the step that breaks. A failing request leaves one entry, while a
  // failing launch leaves the successful request's entry before its own.
  const struct {
    ReviewFailure fail;
    std::vector<std::string> steps;
  } cases[] = {
      {ReviewFailure::Request, {"request failed: the review service is not available"}},
      {ReviewFailure::Launch,
       {"request done", "launch failed: the review flow could not be shown"}},
  };
  for (const auto& c : cases) {
    ReviewSettings s;
    s.fail = c.fail;
    use(s);
    EXPECT_EQ(runFlow(30), c.steps);
    EXPECT_TRUE(review.ratings().empty());
    EXPECT_FALSE(log->contains("Review: rating panel shown"));
  }
}

TEST_F(ReviewTest, ADismissedPanelStillCompletesTheLaunch) {
  ReviewSettings s;
  s.answer = RatingAnswer::Dismiss;
  use(s);
  // The caller sees the same steps as after a rating; only the ratings list and the log tell the
  // two apart.
  EXPECT_EQ(runFlow(30), (std::vector<std::string>{"request done", "launch done"}));
  EXPECT_TRUE(review.ratings().empty());
  EXPECT_TRUE(log->contains("Review: rating panel dismissed"));
}

TEST_F(ReviewTest, CompletionsComeInTheFramePhaseNeverInsideTheCall) {
  ReviewSettings s;
  // Even with no delay at all, a callback must wait for the next frame, so callers never hear back
  // before their own call has returned.
  s.latency = 0.0;
  s.answerAfter = 0.0;
  use(s);
  std::vector<std::string> heard;
  std::optional<ReviewInfo> info;
  review.requestReviewFlow([&](const ReviewOperation& op) {
    heard.push_back("request");
    // Copied out of the operation, because the launch happens later, outside this callback.
    info = op.reviewInfo();
  });
  EXPECT_TRUE(heard.empty());
  engine.frame(kFrame);
  ASSERT_EQ(heard, std::vector<std::string>{"request"});
  ASSERT_TRUE(info.has_value());
  review.launchReviewFlow(*info, [&](const ReviewOperation& op) {
    heard.push_back(op.succeeded() ? "launch" : "launch error");
  });
  // With both delays at zero the launch still takes two frames: this one opens the panel and the
  // next one answers it and reports back.
  engine.frame(kFrame);  // the panel opens
  EXPECT_EQ(heard.size(), 1u);
  engine.frame(kFrame);  // answered and completed
  EXPECT_EQ(heard, (std::vector<std::string>{"request", "launch"}));
}

TEST_F(ReviewTest, TheWindowAnswersForThePlayer) {
  ReviewSettings s;
  s.answer = RatingAnswer::Player;
  s.latency = 0.0;
  use(s);
  EXPECT_FALSE(review.selectStars(3)) << "no panel open";
  std::shared_ptr<ReviewOperation> request = review.requestReviewFlow();
  engine.frame(kFrame);
  std::shared_ptr<ReviewOperation> launch = review.launchReviewFlow(*request->reviewInfo());
  // Five seconds pass without an answer: in this mode the panel waits for the calls below and does
  // not rate by itself.
  engine.runFrames(50, kFrame);
  ASSERT_TRUE(review.panel().visible);
  EXPECT_FALSE(launch->isDone());
  EXPECT_FALSE(review.submitRating()) << "no stars chosen yet";
  EXPECT_FALSE(review.selectStars(6));
  EXPECT_TRUE(log->containsSubstring("6 stars is not a rating"));
  EXPECT_TRUE(review.selectStars(2));
  EXPECT_EQ(review.panel().stars, 2);
  // Accepts the two stars, but the operation stays open until the next frame completes it.
  EXPECT_TRUE(review.submitRating());
  EXPECT_FALSE(launch->isDone()) << "completed in the frame phase";
  engine.frame(kFrame);
  EXPECT_TRUE(launch->succeeded());
  EXPECT_EQ(review.ratings(), std::vector<int>{2});
}

TEST_F(ReviewTest, AnInfoLaunchesOnceAndOnlyIfIssued) {
  ReviewSettings s;
  s.latency = 0.0;
  s.answer = RatingAnswer::Player;
  use(s);
  // This info did not come from a request. The call still returns an operation, and the refusal
  // arrives through it on the next frame like any other result.
  std::shared_ptr<ReviewOperation> forged = review.launchReviewFlow(ReviewInfo{12345});
  EXPECT_FALSE(forged->isDone());
  engine.frame(kFrame);
  EXPECT_EQ(forged->error(), ReviewError::InvalidRequest);

  std::shared_ptr<ReviewOperation> request = review.requestReviewFlow();
  engine.frame(kFrame);
  const ReviewInfo info = *request->reviewInfo();
  std::shared_ptr<ReviewOperation> first = review.launchReviewFlow(info);
  // No frame has run since the first launch, so the info is used up by the launch call itself and
  // not when the flow completes.
  std::shared_ptr<ReviewOperation> second = review.launchReviewFlow(info);
  engine.frame(kFrame);
  EXPECT_EQ(second->error(), ReviewError::InvalidRequest);
  EXPECT_FALSE(first->isDone());
  // Ends the first launch, which still counts as a success.
  review.dismissPanel();
  engine.frame(kFrame);
  EXPECT_TRUE(first->succeeded());
  // Finishing the flow does not make its info valid again; another launch needs a new request.
  std::shared_ptr<ReviewOperation> reused = review.launchReviewFlow(info);
  engine.frame(kFrame);
  EXPECT_EQ(reused->error(), ReviewError::InvalidRequest);
}

TEST(ReviewSettingsText, ReadsKeysAndRefusesBadOnes) {
  std::string error;
  const std::optional<ReviewSettings> s =
      parseReviewSettings("fail=launch, answer=dismiss,stars=2,latency=0.5,after=3", error);
  ASSERT_TRUE(s.has_value()) << error;
  EXPECT_EQ(s->fail, ReviewFailure::Launch);
  EXPECT_EQ(s->answer, RatingAnswer::Dismiss);
  EXPECT_EQ(s->stars, 2);
  EXPECT_DOUBLE_EQ(s->latency, 0.5);
  EXPECT_DOUBLE_EQ(s->answerAfter, 3.0);

  // Each text is refused for one reason, and the fragment is a part of the message that must name
  // it.
  const struct {
    const char* text;
    const char* fragment;
  } bad[] = {
      {"", "empty"},
      {"fail=sometimes", "fail needs"},
      {"answer=maybe", "answer needs"},
      {"stars=0", "stars must be 1 to 5"},
      {"stars=x", "stars needs"},
      {"latency=-1", "latency"},
      {"mood=good", "unknown review setting"},
      {"fail", "not key=value"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    // The same error string serves every row, so each refusal has to replace the message left by
    // the one before.
    EXPECT_FALSE(parseReviewSettings(c.text, error).has_value());
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace rh
