// The rating prompt: every few completed levels, never again once rated (kept in the store, so
// also after a restart), one per process, and the store page when the review flow fails.

#include "ui/rate_us_popup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/game_registry.h"
#include "platform/browser/browser.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/review/review_service.h"
#include "platform/store/key_value_store.h"
#include "platform/store/sqlite_key_value_store.h"

namespace game {
namespace {

// The dialog starts inactive, so a test that finds it active knows the prompt opened it. %AFTER%
// is no valid JSON value; the text can only be loaded once ratingScene has filled it in.
constexpr const char* kScene = R"({"objects": [
  {"name": "Rating", "components": [{"type": "RateUS_Popup", "fields": {
     "popUp": {"ref": "Rating/RateDialog"}, "displayPopupAfter": %AFTER%,
     "appStoreHost": "https://store.example.test", "applicationId": "com.example.razehold"}}],
   "children": [{"name": "RateDialog", "active": false}]}]})";

// Swaps the seven characters of %AFTER% for the number. The placeholder has to stay in kScene,
// since replace throws when find returns npos.
std::string ratingScene(int displayPopupAfter = 3) {
  std::string text = kScene;
  text.replace(text.find("%AFTER%"), 7, std::to_string(displayPopupAfter));
  return text;
}

class RateUsTest : public ::testing::Test {
 protected:
  RateUsTest() { rh::registerGameComponents(); }

  // Loads the scene and runs one frame before it reads the static instance. The component lives in
  // the engine's scene, so the reference must not be used after e is gone.
  RateUS_Popup& load(rh::Engine& e, int displayPopupAfter = 3, const char* name = "Main") {
    EXPECT_TRUE(e.loadSceneFromText(name, ratingScene(displayPopupAfter)));
    e.frame(0.1);
    RateUS_Popup* rating = RateUS_Popup::instance.get();
    EXPECT_NE(rating, nullptr);
    return *rating;
  }
  bool dialogOn(rh::Engine& e) { return e.findIncludingInactive("RateDialog")->activeSelf(); }

  // The completions (1-based) at which CheckRateUS showed the dialog, closing it each time.
  std::vector<int> shownAt(rh::Engine& e, RateUS_Popup& rating, int completions) {
    std::vector<int> shown;
    for (int i = 1; i <= completions; ++i) {
      const bool result = rating.CheckRateUS();
      EXPECT_EQ(result, dialogOn(e)) << "completion " << i;
      if (result) shown.push_back(i);
      // Closing the dialog each time keeps the completions apart: left open after completion 4, it
      // would contradict the false result of completion 5.
      rating.btnNoClick();
    }
    return shown;
  }

  rh::ScopedLogCapture log;
  std::vector<std::string> opened;
  // Declared after opened, so it is destroyed first and its callback never outlives the list it
  // writes to.
  rh::ScopedBrowserOpener browser{[this](const std::string& address) {
    opened.push_back(address);
    return true;
  }};
};

TEST_F(RateUsTest, TheDialogShowsAfterEveryFewCompletions) {
  struct Case {
    int after;
    std::vector<int> shown;
  };
  // The dialog comes on the call after the configured number, and counting then starts again: 3
  // gives 4, 8, 12, while 0 gives every call.
  for (const Case& c : {Case{3, {4, 8, 12}}, Case{1, {2, 4, 6, 8, 10, 12}}, Case{0, {1, 2, 3}}}) {
    SCOPED_TRACE("displayPopupAfter " + std::to_string(c.after));
    rh::Engine e;
    RateUS_Popup& rating = load(e, c.after);
    const int completions = c.shown.back();
    EXPECT_EQ(shownAt(e, rating, completions), c.shown);
  }
}

TEST_F(RateUsTest, OnceRatedItNeverShowsAgainEvenAfterARestart) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("rh_rate_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/store.db";
  {
    // The inner scope destroys the engine, and the store it owns, before the same database is
    // opened again below.
    rh::Engine e;
    auto first = rh::SqliteKeyValueStore::open(path);
    ASSERT_NE(first.store, nullptr) << first.problem;
    // The store is handed over before the scene loads, so the prompt works on this database from
    // its first frame.
    e.setStore(std::move(first.store));
    RateUS_Popup& rating = load(e);
    EXPECT_FALSE(rating.isRated());
    // With the default of 3 the fourth call is the first to show the dialog.
    for (int i = 0; i < 4; ++i) rating.CheckRateUS();
    ASSERT_TRUE(dialogOn(e));
    rating.btnRateClick();
    EXPECT_FALSE(dialogOn(e));
    EXPECT_TRUE(rating.isRated());
    EXPECT_EQ(e.store().getInt("isRated", 0), 1);
    // Twelve completions would bring three prompts (4, 8 and 12) if the rating had not been
    // recorded.
    EXPECT_TRUE(shownAt(e, rating, 12).empty());
  }
  {
    rh::Engine e;  // the next start of the game
    auto reopened = rh::SqliteKeyValueStore::open(path);
    ASSERT_NE(reopened.store, nullptr) << reopened.problem;
    e.setStore(std::move(reopened.store));
    RateUS_Popup& rating = load(e);
    EXPECT_TRUE(rating.isRated());
    EXPECT_TRUE(shownAt(e, rating, 12).empty());
    // Once rated, a check returns without counting, so the twelve calls above leave the count at
    // zero.
    EXPECT_EQ(rating.rateUScount, 0);
  }
  // The error_code overload does not throw on a file system error, so a failed cleanup cannot fail
  // the test.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

TEST_F(RateUsTest, TheCountIsNotKeptAcrossStarts) {
  for (int start = 0; start < 2; ++start) {
    rh::Engine e;
    RateUS_Popup& rating = load(e);
    EXPECT_EQ(shownAt(e, rating, 4), std::vector<int>{4}) << "start " << start;
  }
}

TEST_F(RateUsTest, TheFirstPromptSurvivesLoadsAndALaterOneRemovesItself) {
  rh::Engine e;
  RateUS_Popup& first = load(e, 3, "Main");
  // One call sets the count to 1, which tells the surviving prompt from a newly loaded one.
  first.CheckRateUS();
  ASSERT_TRUE(e.loadSceneFromText("Gameplay", ratingScene(1)));
  e.frame(0.1);
  EXPECT_EQ(RateUS_Popup::instance.get(), &first);
  EXPECT_EQ(first.rateUScount, 1);
  std::vector<RateUS_Popup*> all;
  e.findComponents(all, true);
  EXPECT_EQ(all.size(), 1u);
  // The second scene asked for 1; the value 3 shows that its fields did not overwrite those of the
  // first prompt.
  EXPECT_EQ(first.displayPopupAfter, 3);
}

struct ReviewCase {
  const char* name;
  rh::ReviewFailure fail;
  const char* errorLine;  // null: the flow runs and nothing opens
};

class RateUsReviewTest : public RateUsTest, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(RateUsReviewTest, AFailedReviewStepOpensTheStorePage) {
  const ReviewCase c = GetParam();
  rh::Engine e;
  rh::ReviewSettings settings;
  settings.fail = c.fail;
  // The answer comes after 0.2 s, well within the 2 s that the 20 frames of 0.1 s below cover.
  settings.latency = 0.0;
  settings.answerAfter = 0.2;
  ASSERT_TRUE(rh::ReviewService::of(e).setSettings(settings));
  RateUS_Popup& rating = load(e);

  rating.btnRateClick();
  // No frame has run since the click, so the rating is recorded before the outcome of the review
  // is known and stays even if a step fails.
  EXPECT_TRUE(rating.isRated()) << "rated as soon as the button is pressed";
  EXPECT_TRUE(log->contains("Review started"));
  e.runFrames(20, 0.1);

  if (c.errorLine) {
    EXPECT_TRUE(log->contains(c.errorLine));
    // Exactly one page opens, its address built from the scene's appStoreHost and applicationId.
    EXPECT_EQ(opened, std::vector<std::string>{
                          "https://store.example.test/store/apps/details?id=com.example.razehold"});
  } else {
    EXPECT_FALSE(log->containsSubstring("Error in Ingame rateus"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(rh::ReviewService::of(e).ratings().size(), 1u);
  }
  // Holds for all three outcomes: neither success nor a failed step may leave review info behind.
  EXPECT_FALSE(rating.hasPendingReviewInfo());
}

INSTANTIATE_TEST_SUITE_P(
    RateUs, RateUsReviewTest,
    ::testing::Values(ReviewCase{"Flows", rh::ReviewFailure::None, nullptr},
                      ReviewCase{"RequestFails", rh::ReviewFailure::Request,
                                 "Error in Ingame rateus taking player to store_1"},
                      ReviewCase{"LaunchFails", rh::ReviewFailure::Launch,
                                 "Error in Ingame rateus taking player to store_2"}),
    [](const ::testing::TestParamInfo<ReviewCase>& test) { return std::string(test.param.name); });

TEST_F(RateUsTest, TheNoButtonOnlyClosesTheDialog) {
  rh::Engine e;
  // With 0 every check prompts, so the second check at the end proves that the no button did not
  // count as a rating.
  RateUS_Popup& rating = load(e, 0);
  ASSERT_TRUE(rating.CheckRateUS());
  rating.btnNoClick();
  EXPECT_FALSE(dialogOn(e));
  EXPECT_FALSE(rating.isRated());
  EXPECT_TRUE(rating.CheckRateUS());
}

}  // namespace
}  // namespace game
