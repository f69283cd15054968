// The screens and dialogs a player meets outside the in-play HUD, on the screens players have:
// the reference 16:9, a 4:3 tablet and a 20:9 phone. On every shape a dialog's buttons and texts
// stay inside its panel and on the screen, and the buttons of one screen do not cover one another.
// (A text's rect is often wider than its words, so texts are only kept inside, not compared.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "game/game_registry.h"
#include "platform/engine/built_in_paths.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "platform/ui/string_table.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/window/font_atlas.h"
#include "platform/window/text_layout.h"
#include "support/screen_layout.h"

namespace game {
namespace {

using testing_support::covers;
using testing_support::describe;
using testing_support::inside;

// One screen or dialog: the object shown for it, and the panel its contents must stay inside
// ("" for a screen that takes the whole window).
struct DialogCase {
  const char* scene;
  const char* shown;
  const char* panel;
};

const std::vector<DialogCase> kDialogs = {
    {"Main", "MenuCanvas/MainMenuPanel", ""},
    {"Main", "GunSelection/Panel/Shop", ""},
    {"Main", "LevelSelection", ""},
    {"Main", "Settings/Dialog", "Settings/Dialog/Panel"},
    {"Main", "DialogCanvas/QuitDialog", "DialogCanvas/QuitDialog/Panel"},
    {"Main", "DialogCanvas/FreeCashDialog", "DialogCanvas/FreeCashDialog/Panel"},
    {"Main", "DialogCanvas/VideoNotAvailable", "DialogCanvas/VideoNotAvailable/Panel"},
    {"Main", "DialogCanvas/RateUsDialog", "DialogCanvas/RateUsDialog/Panel"},
    {"Main", "DialogCanvas/MoreGamesDialog", "DialogCanvas/MoreGamesDialog/Panel"},
    {"Main", "DialogCanvas/PrivacyPolicyDialog", "DialogCanvas/PrivacyPolicyDialog/Panel"},
    {"Main", "DialogCanvas/SocialPageDialog", "DialogCanvas/SocialPageDialog/Panel"},
    {"Main", "DialogCanvas/SilverSkinPopup", "DialogCanvas/SilverSkinPopup/Panel"},
    {"Main", "RatePrompt/RateDialog", "RatePrompt/RateDialog/Panel"},
    {"Main", "PopupCanvas/Popup", "PopupCanvas/Popup/Panel"},
    {"Gameplay", "HUD/StartDialog", "HUD/StartDialog/Panel"},
    {"Gameplay", "HUD/PauseDialog", "HUD/PauseDialog/Panel"},
    {"Gameplay", "HUD/LevelCompleteDialog", "HUD/LevelCompleteDialog/Panel"},
    {"Gameplay", "HUD/GameOverDialog", "HUD/GameOverDialog/Panel"},
    {"Gameplay", "HUD/ContinuePopUp", "HUD/ContinuePopUp/Panel"},
    {"Gameplay", "HUD/ItemsList", "HUD/ItemsList"},
    {"Gameplay", "Settings/Dialog", "Settings/Dialog/Panel"},
    {"Gameplay", "RateUs/RateDialog", "RateUs/RateDialog/Panel"},
    {"Gameplay", "PopupCanvas/Popup", "PopupCanvas/Popup/Panel"},
};

bool isButton(const rh::SceneObject& o) {
  return o.getComponent<rh::Button>() != nullptr;
}

bool isShownText(const rh::SceneObject& o) {
  const rh::Text* text = o.getComponent<rh::Text>();
  return text && !text->shownText().empty();
}

// What a player reads or presses: the active buttons and the non-empty texts under `root`. A
// button's own label belongs to the button and is not collected apart from it.
void collectShown(const rh::SceneObject& o, bool underButton,
                  std::vector<const rh::SceneObject*>& out) {
  if (!o.activeInHierarchy()) return;
  const bool button = isButton(o);
  if (o.getComponent<rh::UiRect>() && (button || (!underButton && isShownText(o)))) {
    out.push_back(&o);
  }
  for (const rh::Transform* child : o.transform().children()) {
    collectShown(child->object(), underButton || button, out);
  }
}

// Every live, non-empty text under `o`, button labels included.
void collectTexts(const rh::SceneObject& o, std::vector<const rh::Text*>& out) {
  if (!o.activeInHierarchy()) return;
  if (o.getComponent<rh::UiRect>() && isShownText(o)) out.push_back(o.getComponent<rh::Text>());
  for (const rh::Transform* child : o.transform().children()) collectTexts(child->object(), out);
}

// The number of lines `text` has of its own: one, and one more for each line break.
int ownLines(const std::vector<char32_t>& text) {
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), U'\n'));
}

// Whether the text has a place to wrap besides its own line breaks: a space, or a character a
// line may break at anywhere (Chinese).
bool canWrap(const std::vector<char32_t>& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char32_t c) { return c == U' ' || rh::breaksAnywhere(c); });
}

rh::FontAtlas& fonts() {
  static rh::FontAtlas* atlas = [] {
    auto* a = new rh::FontAtlas();
    std::string error;
    EXPECT_TRUE(a->loadDefaultFonts(rh::builtInAssetsDir(), error)) << error;
    return a;
  }();
  return *atlas;
}

class DialogLayout : public ::testing::TestWithParam<DialogCase> {
 protected:
  DialogLayout() { rh::registerGameComponents(); }

  void load() {
    engine.store().setInt("FirstCutScene", 1);
    engine.store().setInt("CurrentLevel", 0);
    ASSERT_TRUE(rh::loadBuildList(engine));
    ASSERT_TRUE(engine.loadSceneNow(GetParam().scene));
    engine.frame(1.0 / 30.0);
  }

  rh::SceneObject* findIncludingInactive(const std::string& path) {
    const size_t slash = path.find('/');
    rh::SceneObject* root = engine.findIncludingInactive(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    rh::Transform* t = root->transform().find(path.substr(slash + 1));
    return t ? &t->object() : nullptr;
  }

  // Shows `o` and every object above it.
  static void showWithParents(rh::SceneObject& o) {
    for (rh::Transform* t = &o.transform(); t; t = t->parent()) t->object().setActive(true);
  }

  rh::ScopedLogCapture log;
  rh::Engine engine;
};

TEST_P(DialogLayout, ContentsStayInsideThePanelAndClearOfEachOtherOnAnyScreenShape) {
  const DialogCase& dialog = GetParam();
  load();
  rh::SceneObject* shown = findIncludingInactive(dialog.shown);
  ASSERT_NE(shown, nullptr) << dialog.shown << " is not in the scene";
  showWithParents(*shown);
  const rh::SceneObject* panel = nullptr;
  if (*dialog.panel) {
    panel = findIncludingInactive(dialog.panel);
    ASSERT_NE(panel, nullptr) << dialog.panel << " is not in the scene";
    ASSERT_NE(panel->getComponent<rh::UiRect>(), nullptr);
  }
  for (const testing_support::ScreenShape& screen : testing_support::kScreenShapes) {
    SCOPED_TRACE(screen.name);
    ASSERT_TRUE(rh::Screen::of(engine).setSize(screen.width, screen.height));
    engine.frame(1.0 / 30.0);
    // A dialog that waits its turn behind the modal queue closes on its first frame; the check
    // is of its layout, so it is shown again.
    showWithParents(*shown);
    std::vector<const rh::SceneObject*> items;
    collectShown(*shown, false, items);
    ASSERT_FALSE(items.empty()) << dialog.shown << " shows no button or text";
    const rh::ScreenRect whole = rh::Screen::of(engine).rect();
    const rh::ScreenRect bounds = panel ? panel->getComponent<rh::UiRect>()->screenRect() : whole;
    if (panel) {
      EXPECT_TRUE(inside(bounds, whole))
          << dialog.panel << " " << describe(bounds) << " is cut off by the screen";
    }
    for (size_t i = 0; i < items.size(); ++i) {
      const rh::ScreenRect a = items[i]->getComponent<rh::UiRect>()->screenRect();
      const bool inPanel = !panel || items[i]->transform().isChildOf(panel->transform());
      EXPECT_TRUE(inside(a, inPanel ? bounds : whole))
          << items[i]->path() << " " << describe(a) << " sticks out of "
          << (inPanel ? "its panel " + describe(bounds) : std::string("the screen"));
      for (size_t j = i + 1; j < items.size(); ++j) {
        if (!isButton(*items[i]) || !isButton(*items[j])) continue;
        if (items[j]->transform().isChildOf(items[i]->transform())) continue;
        const rh::ScreenRect b = items[j]->getComponent<rh::UiRect>()->screenRect();
        EXPECT_FALSE(covers(a, b)) << items[i]->path() << " " << describe(a) << " covers "
                                   << items[j]->path() << " " << describe(b);
      }
    }
  }
}

TEST_P(DialogLayout, EveryTextFitsItsRectInEnglishAndChineseOnAnyScreenShape) {
  const DialogCase& dialog = GetParam();
  load();
  rh::SceneObject* shown = findIncludingInactive(dialog.shown);
  ASSERT_NE(shown, nullptr) << dialog.shown << " is not in the scene";
  showWithParents(*shown);
  rh::TextLayout layout;
  std::vector<char32_t> codePoints;
  std::vector<rh::GlyphQuad> quads;
  for (const char* language : {"en", "zh"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(rh::StringTable::of(engine).setLanguage(language));
    for (const testing_support::ScreenShape& screen : testing_support::kScreenShapes) {
      SCOPED_TRACE(screen.name);
      ASSERT_TRUE(rh::Screen::of(engine).setSize(screen.width, screen.height));
      engine.frame(1.0 / 30.0);
      showWithParents(*shown);
      std::vector<const rh::Text*> texts;
      collectTexts(*shown, texts);
      ASSERT_FALSE(texts.empty()) << dialog.shown << " shows no text";
      for (const rh::Text* text : texts) {
        // Laid out as the renderer lays it: its size in pixels on this screen, in its rect.
        const rh::ScreenRect rect = text->object().getComponent<rh::UiRect>()->screenRect();
        const float unitScale = std::abs(rh::uiFrameOf(text->object()).unitScale.y);
        const int pixelSize = static_cast<int>(std::lround(text->fontSize * unitScale));
        codePoints.clear();
        text->codePoints(codePoints);
        quads.clear();
        const int lines =
            layout.layout(fonts(), codePoints, rect, pixelSize, text->alignment, quads);
        const std::string what = text->object().path() + " \"" + text->shownText() + "\" " +
                                 describe(rect) + " at " + std::to_string(pixelSize) + " px";
        if (!canWrap(codePoints)) {
          EXPECT_LE(lines, ownLines(codePoints)) << what << " breaks inside a word";
        }
        for (const rh::GlyphQuad& q : quads) {
          // Two pixels of slack: a glyph's anti-aliased edge may graze the rect.
          const rh::ScreenRect grown{rect.x - 2.0f, rect.y - 2.0f, rect.width + 4.0f,
                                     rect.height + 4.0f};
          if (!inside(q.rect, grown)) {
            ADD_FAILURE() << what << " runs out of its rect (a glyph at " << describe(q.rect)
                          << ")";
            break;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FrontEndAndLevel, DialogLayout, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogCase>& dialog) {
                           std::string name =
                               std::string(dialog.param.scene) + "_" + dialog.param.shown;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace game
