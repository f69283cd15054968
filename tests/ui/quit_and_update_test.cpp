// The quit screen's cards (one shown at random, the downloaded pictures and links on them, the
// link opened in the browser), the update prompt (plain inequality of versions, a dialog that
// cannot be dismissed with restrictUpdate) and the three small main-menu dialogs.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/small_dialogs.h"
#include "game/game_registry.h"
#include "platform/browser/browser.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/raw_image.h"
#include "ui/more_game.h"
#include "ui/quit_game_manager.h"
#include "ui/up_date_game.h"

namespace game {
namespace {

// A quit screen with `cards` cards, each a button that opens "https://shop/<n>".
std::string quitScene(int cards) {
  std::string games;
  std::string pictures;
  std::string children;
  // Cards count from 1 but the lists from 0, so Card1 is entry 0 of Games, Pictures and the
  // downloaded lists. The refs use the lower-case ids, while the tests look cards up by name.
  for (int i = 1; i <= cards; ++i) {
    const std::string n = std::to_string(i);
    games += std::string(i > 1 ? "," : "") + R"({"ref": "card)" + n + R"("})";
    pictures += std::string(i > 1 ? "," : "") + R"({"ref": "picture)" + n + R"("})";
    children += std::string(i > 1 ? "," : "") + R"({"name": "Card)" + n + R"(", "id": "card)" + n +
                R"(", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": {"ref": "quit"}, "operation": "OpenLink", "argument": "https://shop/)" +
                n + R"("}]}}], "children": [{"name": "Picture", "id": "picture)" + n +
                R"(", "components": [{"type": "RawImage"}]}]})";
  }
  return R"({"objects": [{"name": "QuitScreen", "id": "quit", "active": false,
      "components": [{"type": "QuitGame_Manager", "fields": {"Games": [)" +
         games + R"(], "Pictures": [)" + pictures + R"(]}}], "children": [)" + children + "]}]}";
}

// The downloaded lists are static members of MoreGame and outlive an engine, so the fixture
// empties them before and after each test. Otherwise one test's links would turn up on the next
// one's cards.
class QuitScreenTest : public ::testing::Test {
 protected:
  QuitScreenTest() {
    rh::registerGameComponents();
    MoreGame::MoreGameLinks.clear();
    MoreGame::moreGameImage.clear();
  }
  ~QuitScreenTest() override {
    MoreGame::MoreGameLinks.clear();
    MoreGame::moreGameImage.clear();
  }
  QuitGame_Manager& load(int cards) {
    // A function that returns a value cannot use ASSERT_TRUE, so a failed load is reported but
    // does not stop the test here.
    EXPECT_TRUE(engine.loadSceneFromText("Main", quitScene(cards)));
    engine.frame(0.1);
    return *engine.findComponent<QuitGame_Manager>(true);
  }
  rh::SceneObject& screen() { return *engine.findIncludingInactive("QuitScreen"); }
  // Opens the screen and returns the names of the cards then shown.
  std::vector<std::string> open() {
    // No frame runs between opening and reading the children, so the card must already be chosen
    // when setActive returns.
    screen().setActive(true);
    std::vector<std::string> shown;
    for (rh::Transform* child : screen().transform().children()) {
      if (child->object().activeSelf()) shown.push_back(child->object().name());
    }
    return shown;
  }
  void close() { screen().setActive(false); }
  rh::Button& button(const char* card) {
    return *engine.findIncludingInactive(card)->getComponent<rh::Button>();
  }
  // Makes a single row of white pixels, four bytes each: width 2 gives 8 bytes. Each call returns
  // a new object, so comparing pointers tells which picture a card got.
  static std::shared_ptr<rh::Texture> picture(int width) {
    auto t = std::make_shared<rh::Texture>();
    t->width = width;
    t->rgba.assign(static_cast<size_t>(width) * 4, 255);
    return t;
  }

  rh::Engine engine;
  rh::ScopedLogCapture log;
  std::vector<std::string> opened;
  // Records addresses instead of starting a browser, and reports success. It is declared after
  // opened because members are destroyed in reverse order, so the opener goes before the vector it
  // writes to.
  rh::ScopedBrowserOpener browser{[this](const std::string& address) {
    opened.push_back(address);
    return true;
  }};
};

TEST_F(QuitScreenTest, OneCardIsAlwaysThatCard) {
  load(1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(open(), (std::vector<std::string>{"Card1"}));
    close();
  }
  EXPECT_TRUE(log->contains("QuitGame_Manager: card \"Card1\" shown"));
}

TEST_F(QuitScreenTest, EachOpeningShowsExactlyOneCardAndEveryCardComesUp) {
  load(3);
  // A fixed seed makes the run repeatable. If the draws are even, the chance that a given card is
  // missed in 60 openings is (2/3)^60, far below one in a billion.
  rh::Random::global().seed(11);
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    const std::vector<std::string> shown = open();
    // Must stop the test on failure, since shown[0] below is undefined for an empty vector.
    ASSERT_EQ(shown.size(), 1u);
    seen.insert(shown[0]);
    close();
  }
  EXPECT_EQ(seen, (std::set<std::string>{"Card1", "Card2", "Card3"}));
}

TEST_F(QuitScreenTest, CardsShowTheDownloadedPicturesAndOpenTheDownloadedLinks) {
  QuitGame_Manager& quit = load(3);
  // The second picture has not arrived, and the third game has no link.
  MoreGame::MoreGameLinks = {"https://store/one", "https://store/two"};
  MoreGame::moreGameImage = {picture(1), nullptr, picture(3)};
  // Each change to the lists in this test is followed by a raise of the revision. Keep the two
  // together when adding steps.
  ++MoreGame::listsRevision;
  open();
  // Relies on the picture being the card's only child, as quitScene builds it.
  auto pictureOf = [&](const char* card) {
    return engine.findIncludingInactive(card)
        ->transform()
        .children()[0]
        ->object()
        .getComponent<rh::RawImage>();
  };
  EXPECT_EQ(pictureOf("Card1")->texture, MoreGame::moreGameImage[0]);
  EXPECT_EQ(pictureOf("Card2")->texture, nullptr);
  EXPECT_EQ(pictureOf("Card3")->texture, MoreGame::moreGameImage[2]);

  // A picture that arrives while the screen is open shows at the next frame.
  MoreGame::moreGameImage[1] = picture(2);
  ++MoreGame::listsRevision;
  engine.frame(0.1);
  EXPECT_EQ(pictureOf("Card2")->texture, MoreGame::moreGameImage[1]);

  for (const char* card : {"Card1", "Card2", "Card3"}) {
    engine.findIncludingInactive(card)->setActive(true);
    button(card).click();
  }
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://store/one", "https://store/two", "https://shop/3"}));
  EXPECT_GE(quit.shownCard(), 0);
}

TEST_F(QuitScreenTest, OpenLinkRefusesAnythingButWebAddresses) {
  QuitGame_Manager& quit = load(1);
  quit.OpenLink("javascript:alert(1)");
  quit.OpenLink("file:///etc/passwd");
  EXPECT_TRUE(opened.empty());
  quit.OpenLink("https://store/one");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store/one"}));
}

// ---- The update prompt ----

class UpdatePromptTest : public QuitScreenTest {
 protected:
  // The version goes into the store before the scene loads, so the prompt finds it when it starts.
  // Null writes nothing but does not clear an older value; the caller has to delete the key.
  UpDateGame& load(bool restrict, const char* storedVersion) {
    if (storedVersion) engine.store().setString("Version", storedVersion);
    EXPECT_TRUE(engine.loadSceneFromText("Boot", std::string(R"({"objects": [
        {"name": "UpdatePrompt", "components": [{"type": "UpDateGame", "fields": {
           "upgradePopUp": {"ref": "UpdatePrompt/UpdateDialog"}, "gameVersion": "1.4.0",
           "appStoreHost": "https://store.test", "applicationId": "com.kestrane.razehold",
           "restrictUpdate": )") + (restrict ? "true" : "false") +
                                                     R"(}}],
         "children": [{"name": "UpdateDialog", "active": false}]}]})"));
    engine.frame(0.1);
    engine.frame(0.1);
    return *engine.findComponent<UpDateGame>();
  }
  // Removes the prompt, which survives scene loads.
  void removePrompt() {
    if (rh::SceneObject* prompt = engine.findIncludingInactive("UpdatePrompt")) {
      engine.destroy(*prompt);
    }
    // The frame lets the destruction take effect before the next scene is loaded.
    engine.frame(0.1);
  }
  bool dialogShown() {
    // The search includes inactive objects, so a hidden dialog and a removed one both give false.
    const rh::SceneObject* d = engine.findIncludingInactive("UpdateDialog");
    return d && d->activeSelf();
  }
};

// Versions are compared as text, not by order: the older 1.3.9 brings the dialog up, and so does
// 1.4.0 with a trailing space. An empty or absent version does not.
TEST_F(UpdatePromptTest, TheDialogShowsForAnyOtherNonEmptyVersion) {
  const struct {
    const char* stored;  // null: no key at all
    bool shown;
  } cases[] = {
      {nullptr, false}, {"1.4.0", false}, {"", false},      {"1.5.0", true},
      {"1.3.9", true},  {"1.4", true},    {"1.4.0 ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(no key)");
    // All rows share one engine and the prompt survives loads, so without this a lookup could find
    // the previous row's dialog. The key is deleted too, or the row without a key would see an old
    // version.
    removePrompt();
    engine.store().deleteKey("Version");
    load(false, c.stored);
    EXPECT_EQ(dialogShown(), c.shown);
  }
}

TEST_F(UpdatePromptTest, UpdateOpensTheStorePageAndKeepsTheDialogOpen) {
  UpDateGame& update = load(false, "2.0.0");
  // The address is put together from appStoreHost, the store's details path and applicationId.
  update.btnUpdate();
  EXPECT_EQ(
      opened,
      (std::vector<std::string>{"https://store.test/store/apps/details?id=com.kestrane.razehold"}));
  EXPECT_TRUE(dialogShown());
}

TEST_F(UpdatePromptTest, CancelClosesAndRemovesThePromptUnlessTheUpdateIsRequired) {
  UpDateGame& restricted = load(true, "2.0.0");
  restricted.btnCancel();
  engine.frame(0.1);
  EXPECT_TRUE(dialogShown());
  EXPECT_NE(engine.findComponent<UpDateGame>(), nullptr);

  // Cancel left the required prompt in place, so it has to be removed by hand before the second
  // half.
  removePrompt();
  UpDateGame& free = load(false, "2.0.0");
  // After the frame the plain reference would dangle. The Ref can still be tested and turns false
  // once its object is gone.
  rh::Ref<UpDateGame> ref(&free);
  free.btnCancel();
  engine.frame(0.1);
  EXPECT_FALSE(dialogShown());
  EXPECT_FALSE(ref) << "the prompt's object is gone";
}

TEST_F(UpdatePromptTest, ThePromptSurvivesASceneLoad) {
  load(false, "2.0.0");
  // The new scene holds only a menu, so a prompt found afterwards must be the one from the boot
  // scene, with its dialog still open.
  ASSERT_TRUE(engine.loadSceneFromText("Main", R"({"objects": [{"name": "Menu"}]})"));
  engine.frame(0.1);
  EXPECT_NE(engine.findComponent<UpDateGame>(), nullptr);
  EXPECT_TRUE(dialogShown());
}

// ---- The small dialogs ----

TEST_F(QuitScreenTest, SmallDialogsCloseOnNoAndPrivacyPolicyClosesOnYesOnlyWithTheAdService) {
  // The optional ad service object is spliced in before the closing brackets, so both scenes have
  // the same three dialogs and differ only in that service.
  auto scene = [](bool withAds) {
    return std::string(R"({"objects": [
      {"name": "Privacy", "components": [{"type": "PrivacyPolicy"}]},
      {"name": "More", "components": [{"type": "_MoreGames"}]},
      {"name": "Social", "components": [{"type": "facebook"}]})") +
           (withAds ? R"(, {"name": "Ads", "components": [{"type": "AdsManager", "fields": {
         "PrivacyPolicyLink": "https://ads.test.invalid/privacy", "nextSceneName": "Main",
         "timeToLoadNextScene": 100000}}]})"
                    : "") +
           "]}";
  };
  auto shown = [&](const char* name) { return engine.findIncludingInactive(name)->activeSelf(); };

  ASSERT_TRUE(engine.loadSceneFromText("Main", scene(false)));
  engine.frame(0.1);
  // Without the ad service, yes does nothing on the three dialogs: they stay up and no address
  // reaches the browser.
  engine.findComponent<PrivacyPolicy>()->btnYes();
  engine.findComponent<_MoreGames>()->btnYes();
  engine.findComponent<facebook>()->btnYes();
  EXPECT_TRUE(shown("Privacy"));
  EXPECT_TRUE(shown("More"));
  EXPECT_TRUE(shown("Social"));
  EXPECT_TRUE(opened.empty()) << "no address belongs to these buttons";
  engine.findComponent<_MoreGames>()->btnNo();
  engine.findComponent<facebook>()->btnNo();
  engine.findComponent<PrivacyPolicy>()->btnNo();
  EXPECT_FALSE(shown("Privacy"));
  EXPECT_FALSE(shown("More"));
  EXPECT_FALSE(shown("Social"));

  ASSERT_TRUE(engine.loadSceneFromText("Main", scene(true)));
  engine.frame(0.1);
  // The same press now closes the dialog, the only difference being the AdsManager in the scene,
  // which carries the policy link.
  engine.findComponent<PrivacyPolicy>()->btnYes();
  EXPECT_FALSE(shown("Privacy"));
  EXPECT_FALSE(isPackageInstalled("com.kestrane.ironvale"));
}

}  // namespace
}  // namespace game
