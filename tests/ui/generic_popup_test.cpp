// The shared popup: choosing an entry by name, texts, the timed close, sound, the OK button and
// surviving scene loads.

#include "ui/generic_popup.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game {
namespace {

// A popup holder with an unnamed ("null") entry first and the "popup" entry every caller uses.
// Both panels start switched on: creating the popup must hide them.
constexpr const char* kPopupScene = R"({"objects": [
  {"name": "Popups", "components": [
     {"type": "AudioSource"},
     {"type": "GenericPopup", "fields": {
        "startAudioSource": {"ref": "Popups"},
        "popups": [
          {"panel": {"ref": "Popups/Unnamed"}},
          {"popupName": "popup", "panel": {"ref": "Popups/Panel"},
           "heading": {"ref": "Popups/Panel/Heading"},
           "description": {"ref": "Popups/Panel/Description"},
           "audio": "success",
           "btn_ok": {"ref": "Popups/Panel/Ok"}}]}}],
   "children": [
     {"name": "Unnamed"},
     {"name": "Panel", "children": [
        {"name": "Heading", "components": [{"type": "Text"}]},
        {"name": "Description", "components": [{"type": "Text"}]},
        {"name": "Ok", "components": [{"type": "Button"}]}]}]},
  {"name": "SceneProp"}]})";

// Length of a frame in seconds. Sums of 0.1 are not exact in binary, so the tests check at 2.9 s
// and 3.1 s and keep clear of 3 s itself.
constexpr double kStep = 0.1;

// Loads the popup scene into a new engine for each test, so the tests begin with a freshly made
// popup and closed panels.
class GenericPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the load, since the scene text names its components by type.
    rh::registerGameComponents();
    ASSERT_TRUE(engine.loadSceneFromText("Main", kPopupScene));
    popup = engine.find("Popups")->getComponent<GenericPopup>();
    ASSERT_NE(popup, nullptr);
    // Creation has already hidden the panel by now, so a search of active objects alone would not
    // do.
    panel = engine.findIncludingInactive("Panel");
    ASSERT_NE(panel, nullptr);
  }

  // Searches inactive objects too, so that texts can be read after the panel has closed.
  rh::Text& text(const char* name) {
    return *engine.findIncludingInactive(name)->getComponent<rh::Text>();
  }
  rh::AudioSource& source() { return *engine.find("Popups")->getComponent<rh::AudioSource>(); }
  // Adding 0.5 rounds to the nearest frame: 2.9 / 0.1 can come out just below 29 and would
  // otherwise be cut to 28.
  void advance(double seconds) { engine.runFrames(static_cast<int>(seconds / kStep + 0.5), kStep); }

  // Declared before the engine, so it is built first and destroyed last and captures for the
  // engine's whole life.
  rh::ScopedLogCapture log;
  rh::Engine engine;
  // Owned by the engine, not by the fixture. It stays valid across scene loads because the popup
  // outlives them.
  GenericPopup* popup = nullptr;
  rh::SceneObject* panel = nullptr;
};

// No frame has run since the load, so both effects must happen during the load itself.
TEST_F(GenericPopupTest, CreationPublishesTheInstanceAndHidesEveryPanel) {
  EXPECT_EQ(GenericPopup::instance.get(), popup);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(engine.findIncludingInactive("Unnamed")->activeSelf());
}

TEST_F(GenericPopupTest, ShowsTheNamedEntryWithItsTexts) {
  EXPECT_TRUE(popup->ShowPopup("popup", "NETWORK ERROR", "Try again later", false));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(text("Heading").text, "NETWORK ERROR");
  EXPECT_EQ(text("Description").text, "Try again later");
  EXPECT_FALSE(log->containsSubstring("not available"));
}

TEST_F(GenericPopupTest, UnknownOrNullNamesAreRefusedWithAnError) {
  // "Popup" shows that case matters, and "null" that the entry without a name cannot be reached by
  // that word.
  for (const char* name : {"missing", "Popup", "null", ""}) {
    SCOPED_TRACE(name);
    log->clear();
    // Asks for the timed close on purpose: the end of the test checks that none of these refused
    // calls started one.
    EXPECT_FALSE(popup->ShowPopup(name, "H", "D", true));
    const std::string line = "popup " + std::string(name) + " not available.";
    // Exactly one entry is expected, which is why the log is cleared for each name.
    ASSERT_EQ(log->entries().size(), 1u);
    EXPECT_EQ(log->entries()[0].text, line);
    EXPECT_EQ(log->entries()[0].level, rh::LogLevel::Error);
  }
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(engine.findIncludingInactive("Unnamed")->activeSelf());
  EXPECT_EQ(text("Heading").text, "");
  // A refused call starts no timed close either.
  EXPECT_TRUE(popup->ShowPopup("popup", "H", "D", false));
  // Runs 40 frames, well past the three seconds after which a close left by a refused call would
  // have hidden the panel.
  advance(4.0);
  EXPECT_TRUE(panel->activeSelf());
}

// Calls are not queued: the later texts replace the earlier ones at once in the same panel.
TEST_F(GenericPopupTest, ASecondCallOverwritesTheOpenPopup) {
  popup->ShowPopup("popup", "First", "first message", false);
  popup->ShowPopup("popup", "Second", "second message", false);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(text("Heading").text, "Second");
  EXPECT_EQ(text("Description").text, "second message");
}

TEST_F(GenericPopupTest, StaysOpenWithoutTheTimedClose) {
  popup->ShowPopup("popup", "H", "D", false);
  advance(10.0);
  EXPECT_TRUE(panel->activeSelf());
}

// 29 frames leave the panel open and two more, at 3.1 s, find it closed.
TEST_F(GenericPopupTest, ClosesItselfThreeSecondsAfterOpening) {
  popup->ShowPopup("popup", "H", "D", true);
  advance(2.9);
  EXPECT_TRUE(panel->activeSelf());
  advance(0.2);
  EXPECT_FALSE(panel->activeSelf());
}

// A timed close belongs to the call that started it. The second call asks for none, so only the
// first can have closed the panel, and its hiding leaves the newer text in place.
TEST_F(GenericPopupTest, ReopeningDoesNotPostponeAnEarlierTimedClose) {
  popup->ShowPopup("popup", "H", "D", true);
  advance(1.5);
  popup->ShowPopup("popup", "Again", "reopened", false);
  advance(1.6);  // 3.1 s after the first call, 1.6 s after the second
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(text("Heading").text, "Again");
}

// The calls come at 0, 1.5 and 3.1 s and the closes at 3 and 4.5 s. The third call starts no close
// of its own, so the panel is open at 4.1 s and shut at 4.6 s by the second call's.
TEST_F(GenericPopupTest, EachTimedCloseFiresOnItsOwnSchedule) {
  popup->ShowPopup("popup", "H", "D", true);
  advance(1.5);
  popup->ShowPopup("popup", "H", "D", true);
  advance(1.6);
  EXPECT_FALSE(panel->activeSelf());
  popup->ShowPopup("popup", "H", "D", false);  // at 3.1 s
  advance(1.0);
  EXPECT_TRUE(panel->activeSelf());
  advance(0.5);  // the second close is due 3 s after the second call, at 4.5 s
  EXPECT_FALSE(panel->activeSelf());
}

// Ten seconds of frames at time scale 0 count for nothing, so the full three seconds still lie
// ahead once time runs again.
TEST_F(GenericPopupTest, TimedCloseRunsOnGameTime) {
  engine.setTimeScale(0.0f);
  popup->ShowPopup("popup", "H", "D", true);
  advance(10.0);
  EXPECT_TRUE(panel->activeSelf());
  engine.setTimeScale(1.0f);
  advance(2.9);
  EXPECT_TRUE(panel->activeSelf());
  advance(0.2);
  EXPECT_FALSE(panel->activeSelf());
}

// One state of the "Sound" setting. When stored is false the key is never written and value is
// ignored.
struct SoundCase {
  const char* what;
  bool stored;
  int value;
  bool plays;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SoundCase; without it failures would print the raw bytes.
void PrintTo(const SoundCase& c, std::ostream* os) {
  *os << "Sound " << c.what;
}

class GenericPopupSoundTest : public GenericPopupTest,
                              public ::testing::WithParamInterface<SoundCase> {};

TEST_P(GenericPopupSoundTest, PlaysOnlyWhenSoundReadsOne) {
  // The popup already exists here, so the setting must be read when it is shown and not when it is
  // created.
  if (GetParam().stored) engine.store().setInt("Sound", GetParam().value);
  ASSERT_FALSE(source().isPlaying());
  EXPECT_TRUE(popup->ShowPopup("popup", "H", "D", false));
  EXPECT_EQ(source().isPlaying(), GetParam().plays);
}

// An absent key counts as off, and 2 shows that being non-zero is not enough. The last argument
// turns what into part of the test name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(SoundSetting, GenericPopupSoundTest,
                         ::testing::Values(SoundCase{"absent", false, 0, false},
                                           SoundCase{"off", true, 0, false},
                                           SoundCase{"on", true, 1, true},
                                           SoundCase{"two", true, 2, false}),
                         [](const auto& test) { return std::string(test.param.what); });

TEST_F(GenericPopupTest, OkButtonHidesThePanel) {
  popup->ShowPopup("popup", "H", "D", false);
  // The scene gives this button no action, so whatever the click does was attached by the popup
  // through btn_ok.
  rh::Button* ok = engine.find("Popups/Panel/Ok")->getComponent<rh::Button>();
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->click());
  EXPECT_FALSE(panel->activeSelf());
  // The popup can be opened again after closing.
  EXPECT_TRUE(popup->ShowPopup("popup", "H", "D", false));
  EXPECT_TRUE(panel->activeSelf());
}

// The handler hides whatever object it is given. For a destroyed object or null it must do
// nothing, and getting to the end of the test is the proof.
TEST_F(GenericPopupTest, BtnOkClickToleratesAGoneObject) {
  rh::SceneObject& other = engine.createObject("Other");
  const rh::ObjectRef ref = other;
  popup->BtnOkClick(ref);
  EXPECT_FALSE(other.activeSelf());
  engine.destroy(other);
  // Runs a frame so that the destruction has taken effect before the old reference is used; other
  // must not be touched from here on.
  engine.frame(kStep);
  popup->BtnOkClick(ref);
  popup->BtnOkClick(nullptr);
}

TEST_F(GenericPopupTest, SurvivesASceneLoad) {
  popup->ShowPopup("popup", "Before", "the load", false);
  ASSERT_TRUE(engine.loadSceneFromText("Gameplay", R"({"objects": [{"name": "Level"}]})"));
  // Shows that the old scene was really unloaded, so the popup did not live on merely because
  // nothing was removed.
  EXPECT_EQ(engine.find("SceneProp"), nullptr);
  ASSERT_TRUE(GenericPopup::instance);
  EXPECT_EQ(GenericPopup::instance.get(), popup);
  EXPECT_TRUE(panel->activeSelf());

  EXPECT_TRUE(GenericPopup::instance->ShowPopup("popup", "After", "the load", true));
  EXPECT_EQ(text("Heading").text, "After");
  advance(3.1);
  EXPECT_FALSE(panel->activeSelf());
  // The timed close has just hidden the panel, so the button must be looked up among inactive
  // objects. Its click has to work after the load as before.
  rh::Button* ok = engine.findIncludingInactive("Ok")->getComponent<rh::Button>();
  GenericPopup::instance->ShowPopup("popup", "H", "D", false);
  EXPECT_TRUE(ok->click());
  EXPECT_FALSE(panel->activeSelf());
}

// Each scene carries a popup; only the first one made lives on, however often scenes change.
TEST_F(GenericPopupTest, ALaterScenesPopupStepsAsideForTheLivingOne) {
  // SetUp made the first popup, and each visit loads a scene holding another one.
  for (int visit = 0; visit < 3; ++visit) {
    ASSERT_TRUE(engine.loadSceneFromText("Main", kPopupScene));
    // Gives the newcomer a frame to be removed before the popups are counted.
    engine.frame(kStep);
    EXPECT_EQ(GenericPopup::instance.get(), popup);
    std::vector<GenericPopup*> living;
    engine.findComponents(living);
    EXPECT_EQ(living.size(), 1u) << "after visit " << visit;
  }
  // The survivor must still drive its own panel, although each visit brought objects of the same
  // names.
  EXPECT_TRUE(popup->ShowPopup("popup", "Still", "here", false));
  EXPECT_TRUE(panel->activeSelf());
}

// Uses its own engine rather than the fixture. The instance is static and outlasts any one engine,
// so it has to read as unset once its popup is gone.
TEST(GenericPopupLifetimeTest, InstanceUnsetOnceThePopupIsDestroyed) {
  rh::registerGameComponents();
  rh::Engine engine;
  ASSERT_TRUE(engine.loadSceneFromText("Main", kPopupScene));
  ASSERT_TRUE(GenericPopup::instance);
  engine.destroy(*engine.find("Popups"));
  engine.frame(kStep);
  EXPECT_FALSE(GenericPopup::instance);
}

}  // namespace
}  // namespace game
