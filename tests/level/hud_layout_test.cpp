// The in-play HUD on the screens players have: the reference 16:9, a 4:3 tablet and a 20:9
// phone. The panels and controls a player sees together must not cover one another, in the
// level and in the open world, whose weapon panel shares the corner with the health bar.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_host.h"
#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "support/screen_layout.h"

namespace game {
namespace {

using testing_support::covers;
using testing_support::describe;

// The pieces of the HUD a player sees together. Children of one of them (a button's label, a
// panel's bar) belong to it and are not compared.
const std::vector<std::string> kWidgets = {
    "HUD/TopBar/PauseButton",
    "HUD/TopBar/TaskListButton",
    "HUD/TopBar/AutoShootButton",
    "HUD/TopBar/WaveLabel",
    "HUD/TopBar/WaveText",
    "HUD/TopBar/PropsLabel",
    "HUD/TopBar/PropsText",
    "HUD/TopBar/TimeLabel",
    "HUD/TopBar/TimeText",
    "HUD/CombatHud/HealthPanel",
    "HUD/CombatHud/AmmoPanel",
    "GunPanelCanvas/GunPanel",
    "HUD/TouchControls/Joystick",
    "HUD/TouchControls/SprintButton",
    "HUD/TouchControls/FireButton",
    "HUD/TouchControls/AimButton",
    "HUD/TouchControls/ReloadButton",
    "HUD/TouchControls/JumpButton",
    "HUD/TouchControls/SwitchButton",
    "HUD/TouchControls/GrenadeButton",
};

// Widgets that come and go during play, shown for the check as a player would see them over the
// rest. The open world's unlock banner and advert error take the top of the weapon panel for a
// moment: they may cover that panel (and each other), but not its advert button.
struct ShownAtTimes {
  const char* path;
  const char* inPlaceOf;
  const char* keepsFree;
};
const std::vector<ShownAtTimes> kShownAtTimes = {
    {"HUD/SprintRewardButton", "", ""},
    {"GunPanelCanvas/UnlockBanner", "GunPanelCanvas/GunPanel",
     "GunPanelCanvas/GunPanel/WatchAdButton"},
    {"GunPanelCanvas/AdsErrorPanel", "GunPanelCanvas/GunPanel",
     "GunPanelCanvas/GunPanel/WatchAdButton"},
};

// What a widget shown at times stands in for, or "" for the widgets always there.
std::string standsFor(const std::string& path) {
  for (const ShownAtTimes& w : kShownAtTimes) {
    if (path == w.path) return w.inPlaceOf;
  }
  return "";
}

// Whether a and b take turns in one place: a banner and the panel it stands in for, or two
// banners of the same panel.
bool takeTurns(const std::string& a, const std::string& b) {
  const std::string forA = standsFor(a);
  const std::string forB = standsFor(b);
  return (!forA.empty() && (forA == b || forA == forB)) || (!forB.empty() && forB == a);
}

// A text-only widget a scene blanks (the open world has no wave, props or clock) shows nothing.
bool blankText(const rh::SceneObject& o) {
  const rh::Text* text = o.getComponent<rh::Text>();
  return text && text->text.empty() && !o.getComponent<rh::Image>() &&
         o.transform().childCount() == 0;
}

class HudLayout : public ::testing::TestWithParam<const char*> {
 protected:
  HudLayout() { rh::registerGameComponents(); }

  void load() {
    engine.store().setInt("FirstCutScene", 1);
    engine.store().setInt("CurrentLevel", 0);
    ASSERT_TRUE(rh::loadBuildList(engine));
    ASSERT_TRUE(engine.loadSceneNow(GetParam()));
    engine.frame(1.0 / 30.0);
  }

  rh::SceneObject* findIncludingInactive(const std::string& path) {
    const size_t slash = path.find('/');
    rh::SceneObject* root = engine.findIncludingInactive(path.substr(0, slash));
    if (!root) return nullptr;
    rh::Transform* t = root->transform().find(path.substr(slash + 1));
    return t ? &t->object() : nullptr;
  }

  // The shown widgets of the lists, found whether their root is active or not.
  std::vector<const rh::UiRect*> shownWidgets() {
    std::vector<std::string> paths = kWidgets;
    for (const ShownAtTimes& w : kShownAtTimes) paths.push_back(w.path);
    std::vector<const rh::UiRect*> shown;
    for (const std::string& path : paths) {
      const rh::SceneObject* o = findIncludingInactive(path);
      if (!o || !o->activeInHierarchy() || blankText(*o)) continue;
      if (const rh::UiRect* r = o->getComponent<rh::UiRect>()) shown.push_back(r);
    }
    return shown;
  }

  rh::ScopedLogCapture log;
  rh::Engine engine;
};

TEST_P(HudLayout, NoShownPanelOrControlCoversAnotherOnAnyScreenShape) {
  load();
  for (const ShownAtTimes& w : kShownAtTimes) {
    if (rh::SceneObject* o = findIncludingInactive(w.path)) o->setActive(true);
  }
  for (const testing_support::ScreenShape& screen : testing_support::kScreenShapes) {
    SCOPED_TRACE(screen.name);
    ASSERT_TRUE(rh::Screen::of(engine).setSize(screen.width, screen.height));
    engine.frame(1.0 / 30.0);
    const std::vector<const rh::UiRect*> shown = shownWidgets();
    ASSERT_GE(shown.size(), 6u) << "the HUD's widgets were not found";
    const rh::ScreenRect whole = rh::Screen::of(engine).rect();
    for (size_t i = 0; i < shown.size(); ++i) {
      const rh::ScreenRect a = shown[i]->screenRect();
      EXPECT_TRUE(a.x >= whole.x - 0.5f && a.y >= whole.y - 0.5f &&
                  a.x + a.width <= whole.width + 0.5f && a.y + a.height <= whole.height + 0.5f)
          << shown[i]->object().path() << " " << describe(a) << " is off the screen";
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const rh::ScreenRect b = shown[j]->screenRect();
        if (takeTurns(shown[i]->object().path(), shown[j]->object().path())) continue;
        EXPECT_FALSE(covers(a, b)) << shown[i]->object().path() << " " << describe(a) << " covers "
                                   << shown[j]->object().path() << " " << describe(b);
      }
    }
    // A banner over a panel leaves the button it must not hide free to press.
    for (const ShownAtTimes& w : kShownAtTimes) {
      const rh::SceneObject* banner = findIncludingInactive(w.path);
      const rh::SceneObject* button = findIncludingInactive(w.keepsFree);
      if (!banner || !button || !banner->activeInHierarchy()) continue;
      EXPECT_FALSE(covers(banner->getComponent<rh::UiRect>()->screenRect(),
                          button->getComponent<rh::UiRect>()->screenRect()))
          << w.path << " covers " << w.keepsFree;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(InPlay, HudLayout, ::testing::Values("Gameplay", "Razehold"),
                         [](const ::testing::TestParamInfo<const char*>& scene) {
                           return std::string(scene.param);
                         });

}  // namespace
}  // namespace game
