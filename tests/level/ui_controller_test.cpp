// The in-level HUD: task list rows, the time scale of every dialog, the quality buttons, the
// pause slider, the melee buttons, the read-outs, scene buttons and the open-world HUD.

#include "level/ui_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "level_test_support.h"
#include "platform/character/player_character.h"
#include "platform/character/walker.h"
#include "platform/media/quality_settings.h"
#include "platform/physics/character_mover.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace game::level_test {
namespace {

using HudTest = CampaignTest;

// Rows are the children of ItemParent in the order they were added. The index is not checked here,
// so a test must have registered enough kinds first.
rh::SceneObject& row(CampaignTest& t, size_t i) {
  return t.find("ItemParent")->transform().child(i).object();
}
// In a row, child 0 holds the label and child 1 the count. The Text is dereferenced unchecked, so
// both children must carry one.
rh::Text& rowText(CampaignTest& t, size_t i, size_t child) {
  return *row(t, i).transform().child(child).object().getComponent<rh::Text>();
}

// ---- Task list ----

TEST_F(HudTest, RowsAppearInTheOrderKindsFirstRegisterWithTheirCounts) {
  returningPlayer();
  load();
  // Four registrations of two kinds give two rows: the second and third TV raise the count of the
  // existing row instead of adding another.
  hud->InitialiseItem(ItemId::TV);
  hud->InitialiseItem(ItemId::cup);
  hud->InitialiseItem(ItemId::TV);
  hud->InitialiseItem(ItemId::TV);

  ASSERT_EQ(find("ItemParent")->transform().childCount(), 2u);
  EXPECT_EQ(rowText(*this, 0, 0).text, "TV");
  EXPECT_EQ(rowText(*this, 0, 1).text, "3");
  // The label on the row is not the member name: the same kind is logged as "cup" at the end of
  // this test.
  EXPECT_EQ(rowText(*this, 1, 0).text, "CUP");
  EXPECT_EQ(rowText(*this, 1, 1).text, "1");
  EXPECT_TRUE(row(*this, 0).activeSelf());

  ASSERT_EQ(hud->itemList.size(), 2u);
  EXPECT_EQ(hud->itemList[0].itemId, ItemId::TV);
  EXPECT_EQ(hud->itemList[0].itemCount, 3);
  EXPECT_EQ(hud->itemList[0].itemName, "TV");
  EXPECT_EQ(hud->itemList[0].item.get(), &row(*this, 0));
  EXPECT_EQ(log->count("TV"), 3);  // the kind's member name, once per registration
  EXPECT_EQ(log->count("cup"), 1);
}

TEST_F(HudTest, AFinishedRowTakesTheFinishedLookAndStaysAtZero) {
  returningPlayer();
  load();
  for (int i = 0; i < 3; ++i) hud->InitialiseItem(ItemId::TV);
  hud->InitialiseItem(ItemId::cup);
  // Kept as a reference, so each check below reads the sprite the row has at that moment.
  const rh::Image& background = *row(*this, 0).getComponent<rh::Image>();
  const glm::vec4 plain = rowText(*this, 0, 0).colour;

  // Three TVs were registered, so two reports bring the count to 2 and then 1. The look must not
  // change until the count reaches zero.
  for (const char* expected : {"2", "1"}) {
    hud->ItemDestroyed(ItemId::TV);
    EXPECT_EQ(rowText(*this, 0, 1).text, expected);
    EXPECT_EQ(background.sprite, nullptr);
    EXPECT_EQ(rowText(*this, 0, 0).colour, plain);
  }
  hud->ItemDestroyed(ItemId::TV);
  EXPECT_EQ(rowText(*this, 0, 1).text, "0");
  ASSERT_NE(hud->completeTaskBg, nullptr);
  EXPECT_EQ(background.sprite, hud->completeTaskBg);
  EXPECT_EQ(rowText(*this, 0, 0).colour, hud->completedTaskColor);
  EXPECT_EQ(rowText(*this, 0, 1).colour, hud->completedTaskColor);

  // The count stops at zero, so a surplus report must not make it negative or remove the row.
  hud->ItemDestroyed(ItemId::TV);  // a fourth report
  EXPECT_EQ(hud->itemList[0].itemCount, 0);
  EXPECT_EQ(rowText(*this, 0, 1).text, "0");
  EXPECT_EQ(find("ItemParent")->transform().childCount(), 2u);  // the row stays
  EXPECT_EQ(rowText(*this, 1, 1).text, "1");                    // other kinds untouched
  EXPECT_EQ(row(*this, 1).getComponent<rh::Image>()->sprite, nullptr);
}

TEST_F(HudTest, UnregisteredAndUnknownKindsChangeNothing) {
  returningPlayer();
  load();
  hud->InitialiseItem(ItemId::bottle);
  EXPECT_EQ(rowText(*this, 0, 0).text, "瓶");

  // Vase was not registered, so the report must neither add an entry nor lower the count of the
  // bottle.
  hud->ItemDestroyed(ItemId::Vase);
  EXPECT_EQ(hud->itemList.size(), 1u);
  EXPECT_EQ(rowText(*this, 0, 1).text, "1");

  // A value outside the known kinds can still arrive through a cast. It is refused with a log line
  // and leaves no entry behind.
  hud->InitialiseItem(static_cast<ItemId>(42));
  EXPECT_EQ(hud->itemList.size(), 1u);
  EXPECT_TRUE(log->containsSubstring("unknown prop kind 42"));
}

TEST_F(HudTest, WithoutARowTemplateTheKindIsCountedWithAnError) {
  returningPlayer();
  load();
  // With no template there is nothing to build a row from, but the count must go on: two
  // registrations less one destroyed leaves 1. The entry then has no row on screen, and
  // ItemDestroyed has to cope with that.
  hud->itemsListTemplate = nullptr;
  hud->InitialiseItem(ItemId::Laptop);
  hud->InitialiseItem(ItemId::Laptop);
  hud->ItemDestroyed(ItemId::Laptop);
  ASSERT_EQ(hud->itemList.size(), 1u);
  EXPECT_EQ(hud->itemList[0].itemCount, 1);
  EXPECT_EQ(find("ItemParent")->transform().childCount(), 0u);
  EXPECT_TRUE(log->containsSubstring("no itemsListTemplate"));
}

// ---- Time scale ----

struct ScaleCase {
  // Used as the last part of the test's name, so it has to be letters and digits without spaces
  // and differ from the other cases.
  const char* name;
  std::function<void(UIController&)> act;
  // Differs from `after` wherever the call is meant to change the scale; the two are equal where
  // it must leave the scale alone.
  float before;
  float after;
};

// GoogleTest finds this by argument type and uses it in its messages; otherwise it would print the
// struct as raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.name;
}

// CampaignTest is already a test fixture, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second Test base.
class TimeScaleTest : public CampaignTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScaleTest, EachDialogSetsTheTimeScale) {
  const ScaleCase& c = GetParam();
  returningPlayer();
  load();
  engine.frame(kStep);
  // Loading a campaign level for a returning player has already set the scale to 0. Setting it
  // here, after the first frame, makes the result depend on the call under test alone.
  engine.setTimeScale(c.before);
  c.act(*hud);
  EXPECT_EQ(engine.timeScale(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    UIController, TimeScaleTest,
    ::testing::Values(
        ScaleCase{"GUIOn", [](UIController& h) { h.GUIOn(); }, 1, 0},
        ScaleCase{"TasksList", [](UIController& h) { h.TasksList(); }, 1, 0},
        ScaleCase{"ItemsDialogueClose",
                  [](UIController& h) { h.ItemsDialogueClose(h.ItemsList.get()); }, 0, 1},
        ScaleCase{"OnCLickPause", [](UIController& h) { h.OnCLickPause(); }, 1, 0},
        ScaleCase{"OnCLickUnPause", [](UIController& h) { h.OnCLickUnPause(); }, 0, 1},
        ScaleCase{"timeZero", [](UIController& h) { h.timeZero(); }, 1, 0},
        ScaleCase{"TimeOne", [](UIController& h) { h.TimeOne(); }, 0, 1},
        ScaleCase{"StartButtonLeavesIt", [](UIController& h) { h.OnCLickLevelStart(); }, 0, 0}),
    [](const ::testing::TestParamInfo<ScaleCase>& test) { return test.param.name; });

// Both conditions are needed for the freeze: the cut-scene already played and a level controller
// in the scene. If either is missing, the scale becomes 1.
TEST_F(HudTest, EnablingFreezesOnlyAReturningPlayersCampaignLevel) {
  struct Case {
    bool cutScenePlayed;
    bool withController;
    float expected;
  };
  for (const Case& c : {Case{true, true, 0}, Case{false, true, 1}, Case{true, false, 1}}) {
    SCOPED_TRACE(std::string(c.cutScenePlayed ? "cut-scene played" : "first start") +
                 (c.withController ? ", campaign" : ", open world"));
    // Each case gets its own engine, so the FirstCutScene key written for one case cannot leak
    // into the next.
    rh::Engine local;
    CampaignTest::registerTypes();
    if (c.cutScenePlayed) local.store().setInt("FirstCutScene", 1);
    // One half is neither of the expected results, so a scale that loading left untouched would
    // fail each case.
    local.setTimeScale(0.5f);
    CampaignSpec plan;
    plan.withController = c.withController;
    ASSERT_TRUE(local.loadSceneFromText("Gameplay", campaignScene(plan)));
    EXPECT_EQ(local.timeScale(), c.expected);
  }
}

TEST_F(HudTest, TimeZeroWaitsFourSecondsThenFreezesALevel) {
  returningPlayer();
  startLevel();
  // TimeZero and timeZero are two operations that differ in case alone: this one acts after a
  // wait, while timeZero in the table above freezes at once.
  hud->TimeZero();
  // 3.75 s and then 0.25 s add up to the full wait of 4 s, with the scale checked on each side of
  // the moment it drops.
  advance(3.75);
  EXPECT_EQ(engine.timeScale(), 1.0f);
  advance(0.25);
  EXPECT_EQ(engine.timeScale(), 0.0f);
}

TEST_F(HudTest, TimeZeroInTheOpenWorldRunsTheGame) {
  CampaignSpec plan;
  plan.withController = false;
  load(plan);
  // The same call as in the level test above, but without a controller the wait ends with the
  // scale at 1 instead of 0.
  hud->TimeZero();
  advance(4.0);
  EXPECT_EQ(engine.timeScale(), 1.0f);
}

// ---- Pause, quality, weapon buttons ----

TEST_F(HudTest, PauseShowsTheStoredSensitivityOrHalf) {
  returningPlayer();
  load();
  const rh::Slider& slider = *find("Sensitivity")->getComponent<rh::Slider>();
  hud->OnCLickPause();
  EXPECT_TRUE(isOn("PauseDialog"));
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
  // Showing the default of 0.5 must not write it: a missing key means that the player has not
  // chosen yet.
  EXPECT_FALSE(store().has("Sensitivity"));
  EXPECT_TRUE(hud->source->isPlaying());  // the click

  hud->OnCLickUnPause();
  EXPECT_FALSE(isOn("PauseDialog"));
  store().setFloat("Sensitivity", 0.8f);
  hud->OnCLickPause();
  EXPECT_FLOAT_EQ(slider.value(), 0.8f);
}

// ---- Sensitivity ----

class SensitivityTest : public CampaignTest {
 protected:
  // The player, with the walker the slider steers; its own sensitivity is not the slider's.
  rh::Walker& givePlayer() {
    rh::SceneObject& o = engine.createObject("Hero");
    o.addComponent<rh::CharacterMover>();
    auto* walker = o.addComponent<rh::Walker>();
    // The slider's value is multiplied by four for the walker, and no value used in these tests
    // gives 3.3, so finding 3.3 later means that the walker was not touched.
    walker->lookSensitivity = 3.3f;
    hud->player = o.addComponent<rh::PlayerCharacter>();
    return *walker;
  }
  // The pause dialog's slider, wired to the HUD as the scene wires it.
  rh::Slider& slider() {
    auto* s = find("Sensitivity")->getComponent<rh::Slider>();
    // The tests call this helper several times, so the empty list guards against a second
    // listener. The minimum is set before the listener is added, so a change of range cannot reach
    // the HUD as a choice.
    if (s->onValueChanged.empty()) {
      s->setMinValue(0.1f);
      s->onValueChanged.push_back(rh::TargetCall{find("HUD"), "OnChangeSensitivity", {}});
    }
    return *s;
  }
};

// The walker gets four times the slider's value, for example 0.5 gives 2.0 and 0.1 gives 0.4,
// while the store keeps the slider's own value.
TEST_F(SensitivityTest, TheSliderStoresItsValueAndSetsTheWalkersLookSensitivity) {
  returningPlayer();
  load();
  rh::Walker& walker = givePlayer();
  struct Case {
    float slider;
    float lookSensitivity;
  };
  // The last case leaves 0.8 in the store, and the pause dialog check after the loop relies on
  // that.
  for (const Case c : {Case{0.5f, 2.0f}, Case{0.1f, 0.4f}, Case{1.0f, 4.0f}, Case{0.8f, 3.2f}}) {
    SCOPED_TRACE(c.slider);
    slider().setValue(c.slider);
    EXPECT_FLOAT_EQ(store().getFloat("Sensitivity", -1.0f), c.slider);
    EXPECT_FLOAT_EQ(walker.lookSensitivity, c.lookSensitivity);
  }
  // The pause dialog shows what was stored.
  slider().setValueWithoutNotify(0.2f);
  // The slider was just moved to 0.2 without telling the HUD, so the 0.8 it shows next can come
  // only from the store.
  hud->OnCLickPause();
  EXPECT_FLOAT_EQ(slider().value(), 0.8f);
}

TEST_F(SensitivityTest, OpeningThePauseDialogDoesNotChooseAValue) {
  returningPlayer();
  load();
  rh::Walker& walker = givePlayer();
  slider().setValueWithoutNotify(0.9f);
  // Opening the dialog moves the slider from 0.9 to the default 0.5. If that move notified the
  // listener, 0.5 would be stored and the walker would be set to 2.0.
  hud->OnCLickPause();
  EXPECT_FLOAT_EQ(slider().value(), 0.5f);
  EXPECT_FALSE(store().has("Sensitivity"));
  EXPECT_FLOAT_EQ(walker.lookSensitivity, 3.3f);
}

TEST_F(SensitivityTest, TheStoredValueReachesTheWalkerWhenTheLevelStarts) {
  returningPlayer();
  store().setFloat("Sensitivity", 0.25f);
  load();
  rh::Walker& walker = givePlayer();
  // The player is added after the load but before this first frame, so the stored value has to be
  // applied when the frame runs: 0.25 times four is 1.0.
  engine.frame(kStep);
  EXPECT_FLOAT_EQ(walker.lookSensitivity, 1.0f);

  // Nothing stored: the walker keeps the scene's value.
  store().deleteKey("Sensitivity");
  load();
  rh::Walker& fresh = givePlayer();
  engine.frame(kStep);
  EXPECT_FLOAT_EQ(fresh.lookSensitivity, 3.3f);
}

TEST_F(SensitivityTest, BadValuesAndAMissingPlayerAreReported) {
  returningPlayer();
  load();
  // The store is written even without a walker, so the choice is not lost. This 0.6 is also the
  // value that the bad inputs below must leave in place.
  hud->OnChangeSensitivity(0.6f);  // no player yet: stored, with a warning
  EXPECT_FLOAT_EQ(store().getFloat("Sensitivity", -1.0f), 0.6f);
  EXPECT_TRUE(log->containsSubstring("no player walker"));

  rh::Walker& walker = givePlayer();
  // NaN fails every ordered comparison and infinity is above 0, so a plain test for "less than 0"
  // would let both through.
  for (const float bad :
       {-0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(bad);
    // Cleared in each round, so the message found belongs to this value and not to the one before.
    log->clear();
    hud->OnChangeSensitivity(bad);
    EXPECT_TRUE(log->containsSubstring("is not a number of 0 or more; ignored"));
    EXPECT_FLOAT_EQ(store().getFloat("Sensitivity", -1.0f), 0.6f);
    EXPECT_FLOAT_EQ(walker.lookSensitivity, 3.3f);
  }
}

TEST_F(HudTest, QualityButtonsFollowTheTable) {
  struct Case {
    int number;
    int low, med, high;
    int quality;
  };
  returningPlayer();
  load();
  auto size = [&](const char* name) { return find(name)->getComponent<rh::Text>()->fontSize; };
  // 70 is the font size of the chosen label and 50 that of the others. Numbers other than 0 and 1,
  // here 5 and -1, are stored as given but select high quality. The final 0 shows that the buttons
  // recover from such a number.
  for (const Case& c : {Case{0, 70, 50, 50, 0}, Case{1, 50, 70, 50, 1}, Case{2, 50, 50, 70, 2},
                        Case{5, 50, 50, 70, 2}, Case{-1, 50, 50, 70, 2}, Case{0, 70, 50, 50, 0}}) {
    SCOPED_TRACE("settings " + std::to_string(c.number));
    hud->OnChangeSettings(c.number);
    EXPECT_EQ(store().getInt("Settings", -99), c.number);
    EXPECT_EQ(size("LowText"), c.low);
    EXPECT_EQ(size("MedText"), c.med);
    EXPECT_EQ(size("HighText"), c.high);
    EXPECT_EQ(rh::QualitySettings::of(engine).level(), c.quality);
  }
}

TEST_F(HudTest, MeleeWeaponsHideReloadAndZoom) {
  returningPlayer();
  load();  // melee weapons 0 and 7
  // Melee and other weapons alternate, so from the second step on both buttons have to change each
  // time.
  for (auto [weapon, shown] : {std::pair{7, false}, {3, true}, {0, false}, {1, true}}) {
    SCOPED_TRACE("weapon " + std::to_string(weapon));
    hud->ToggleButton(weapon);
    EXPECT_EQ(isOn("BtnReload"), shown);
    EXPECT_EQ(isOn("BtnZoom"), shown);
  }
}

TEST_F(HudTest, WithoutAReloadButtonToggleButtonDoesNothing) {
  returningPlayer();
  CampaignSpec plan;
  plan.withReloadButton = false;
  load(plan);
  // Weapon 7 is melee and would normally hide both buttons. Without the reload button the call
  // changes neither, so zoom stays on too.
  hud->ToggleButton(7);
  EXPECT_TRUE(isOn("BtnZoom"));
  EXPECT_TRUE(isOn("BtnReload"));
}

// ---- Read-outs, start, scene buttons, open world ----

TEST_F(HudTest, ReadOutsFollowTheController) {
  returningPlayer();
  CampaignSpec plan;
  // The first number of a wave is the count that EnemyText starts from: 2, then 5 once both props
  // of the first wave are reported destroyed.
  plan.levels[0].waves = {{2, 0}, {5, 0}};
  startLevel(plan);
  engine.frame(kStep);
  EXPECT_EQ(textOf("WaveText"), "1");
  EXPECT_EQ(textOf("EnemyText"), "2");
  EXPECT_EQ(textOf("TimeText"), "59");
  controller->OnPropDestroyed();
  controller->OnPropDestroyed();
  advance(1.0);
  EXPECT_EQ(textOf("WaveText"), "2");
  EXPECT_EQ(textOf("EnemyText"), "5");
  EXPECT_EQ(textOf("TimeText"), "58");
}

TEST_F(HudTest, StartButtonClosesTheDialogAndOpensTheTaskList) {
  returningPlayer();
  load();
  engine.frame(kStep);
  ASSERT_TRUE(isOn("StartDialog"));
  hud->OnCLickLevelStart();
  EXPECT_FALSE(isOn("StartDialog"));
  EXPECT_TRUE(isOn("ItemsList"));
  EXPECT_EQ(controller->levelsTime, 59);
  // The level's clock is started by this button: one second is already off it, and the next
  // countdown call is waiting.
  EXPECT_TRUE(controller->isCallPending("levelsCountDownTime"));
}

TEST_F(HudTest, SceneButtonsReachTheOperationsByName) {
  returningPlayer();
  load();
  engine.frame(kStep);
  rh::SceneObject* hudObject = find("HUD");
  // Builds a button that calls the HUD by operation name, as a scene file does. The argument may
  // be absent, a path or a number, which covers the forms the HUD's operations take here.
  auto button = [&](const char* operation, rh::MessageArg argument = {}) {
    auto* b = engine.createObject(std::string("Button") + operation).addComponent<rh::Button>();
    b->onClick.push_back(rh::TargetCall{hudObject, operation, rh::CallArgument{argument}});
    return b;
  };
  // The clicks form one session: each starts from the dialogs and time scale that the previous one
  // left, so their order matters.
  button("OnCLickLevelStart")->click();
  EXPECT_TRUE(isOn("ItemsList"));
  // A scene button hands over a path, not an object, so it has to be resolved to the dialog before
  // that can be closed.
  button("ItemsDialogueClose", std::string("HUD/ItemsList"))->click();
  EXPECT_FALSE(isOn("ItemsList"));
  EXPECT_EQ(engine.timeScale(), 1.0f);
  button("OnCLickPause")->click();
  EXPECT_TRUE(isOn("PauseDialog"));
  button("OnChangeSettings", 1)->click();
  EXPECT_EQ(store().getInt("Settings", -1), 1);
  button("OnCLickUnPause")->click();
  EXPECT_FALSE(isOn("PauseDialog"));
  button("TasksList")->click();
  EXPECT_TRUE(isOn("ItemsList"));
  button("TimeOne")->click();
  EXPECT_EQ(engine.timeScale(), 1.0f);

  // A path that names nothing still resumes the game, with an error line.
  engine.setTimeScale(0.0f);
  button("ItemsDialogueClose", std::string("HUD/NoSuchDialog"))->click();
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_TRUE(log->containsSubstring("found no object \"HUD/NoSuchDialog\""));
}

TEST_F(HudTest, TheStartDialogNamesTheLevelAndItsTimeLimit) {
  struct Case {
    int level;
    const char* number;
    const char* limit;
  };
  // The stored level counts from 0 and the dialog from 1. Both levels are in the plan each time;
  // the stored number picks which one is described.
  const Case cases[] = {{0, "LEVEL 1", "TIME LIMIT 75 SEC"}, {1, "LEVEL 2", "NO TIME LIMIT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    returningPlayer(c.level);
    CampaignSpec plan;
    plan.levels[0].levelTime = 75;
    LevelSpec freeTime;
    // This type makes the dialog say that there is no limit, whereas the first level shows its
    // levelTime of 75.
    freeTime.type = "LevelFreeTime";
    plan.levels.push_back(freeTime);
    load(plan);
    engine.frame(kStep);
    ASSERT_TRUE(isOn("StartDialog"));
    EXPECT_TRUE(isOn("LevelNumber"));
    EXPECT_EQ(textOf("LevelNumber"), c.number);
    EXPECT_TRUE(isOn("TimeLimit"));
    EXPECT_EQ(textOf("TimeLimit"), c.limit);
  }
}

TEST_F(HudTest, HeadShotEffectSwitchesOn) {
  returningPlayer();
  load();
  hud->enableHeadShotEffect();
  EXPECT_TRUE(isOn("HeadShotEffect"));
}

TEST_F(HudTest, OpenWorldShowsTheObjectiveAndHasNoClock) {
  CampaignSpec plan;
  plan.withController = false;
  plan.showStartPopup = true;
  load(plan);
  EXPECT_EQ(UIController::instence.get(), hud);
  EXPECT_EQ(hud->levelController(), nullptr);
  EXPECT_TRUE(isOn("StartDialog"));
  EXPECT_EQ(textOf("StartText"), "破坏道具和室内装饰来切换武器");
  EXPECT_FALSE(isOn("LevelNumber"));  // no level, so no number or clock to name
  EXPECT_FALSE(isOn("TimeLimit"));
  // With a controller, a returning player's game would stand at 0 while this dialog is open; in
  // the open world it runs on.
  EXPECT_EQ(engine.timeScale(), 1.0f);

  engine.frame(kStep);
  EXPECT_EQ(textOf("TimeText"), "");  // no read-outs without a controller
  hud->OnCLickLevelStart();
  EXPECT_FALSE(isOn("StartDialog"));
  EXPECT_TRUE(isOn("ItemsList"));

  hud->GUIOff();
  // In the open world GUIOn brings up CfpPanel instead of the start dialog and leaves time
  // running, unlike the campaign case in the time scale table, which freezes.
  hud->GUIOn();
  EXPECT_TRUE(isOn("CfpPanel"));
  EXPECT_FALSE(isOn("StartDialog"));
  EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(HudTest, CreationMarksTheSessionAndTakesTheClickSound) {
  // Set to 1 beforehand, so the 0 read after the load shows that creating the HUD cleared it, even
  // without a level controller.
  store().setInt("IsFirstTime", 1);
  returningPlayer();
  CampaignSpec plan;
  plan.withController = false;
  load(plan);
  EXPECT_EQ(store().getInt("IsFirstTime", -1), 0);
  EXPECT_EQ(hud->source->clip, hud->clickSound);
  // Without this check the comparison above would also pass if both clips were null.
  EXPECT_NE(hud->clickSound, nullptr);
}

}  // namespace
}  // namespace game::level_test
