// Modal dialogs one at a time: waiting dialogs queue behind whatever is open, a primary dialog
// takes the screen from a waiting one, nothing waiting comes up over a level in play, and a
// notice does not stay over a running game.

#include "ui/modal_dialog.h"

#include <gtest/gtest.h>

#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace game {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "LevelComplete", "active": false, "components": [{"type": "ModalDialog"}]},
  {"name": "Pause", "active": false, "components": [{"type": "ModalDialog"}]},
  {"name": "Rating", "active": false,
   "components": [{"type": "ModalDialog", "fields": {"waitsItsTurn": true}}]},
  {"name": "Notice", "active": false,
   "components": [{"type": "ModalDialog", "fields": {"waitsItsTurn": true, "secondsInPlay": 3}}]}
]})";

// Says each frame whether a level is in play, as the HUD does.
class PlayFlag : public rh::Component {
 public:
  inline static bool inPlay = false;
  void onFrame() override { ModalDialogs::of(engine()).setInPlay(inPlay); }
};

class ModalDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rh::registerGameComponents();
    ASSERT_TRUE(engine.loadSceneFromText("Gameplay", kScene));
    engine.createObject("Hud").addComponent<PlayFlag>();
    PlayFlag::inPlay = false;
    engine.frame(0.1);
  }
  rh::SceneObject& dialog(const char* name) { return *engine.findIncludingInactive(name); }
  bool on(const char* name) { return dialog(name).activeSelf(); }
  void open(const char* name) { dialog(name).setActive(true); }
  void close(const char* name) { dialog(name).setActive(false); }
  void frames(int n = 1) { engine.runFrames(n, 0.1); }

  rh::Engine engine;
};

TEST_F(ModalDialogTest, WaitingDialogsQueueBehindAnOpenDialogAndComeUpOneByOne) {
  open("LevelComplete");
  frames();
  rh::ScopedLogCapture log;
  open("Notice");  // the reward notice, then the rating prompt, over the level-complete dialog
  open("Rating");
  frames();
  EXPECT_TRUE(on("LevelComplete"));
  EXPECT_FALSE(on("Notice"));
  EXPECT_FALSE(on("Rating"));
  EXPECT_TRUE(log->contains("Dialog waits: Notice behind LevelComplete"));
  EXPECT_TRUE(log->contains("Dialog waits: Rating behind LevelComplete"));
  frames(5);
  EXPECT_FALSE(on("Notice"));

  close("LevelComplete");
  frames();
  EXPECT_TRUE(on("Notice"));  // first come, first shown
  EXPECT_FALSE(on("Rating"));
  close("Notice");
  frames();
  EXPECT_TRUE(on("Rating"));
  EXPECT_EQ(ModalDialogs::of(engine).openCount(), 1u);
  close("Rating");
  frames(3);
  EXPECT_EQ(ModalDialogs::of(engine).openCount(), 0u);
  EXPECT_FALSE(on("Notice"));
}

TEST_F(ModalDialogTest, APrimaryDialogTakesTheScreenFromAWaitingOneWhichComesBackAfter) {
  open("Rating");
  frames();
  ASSERT_TRUE(on("Rating"));
  rh::ScopedLogCapture log;
  open("Pause");
  frames();
  EXPECT_TRUE(on("Pause"));
  EXPECT_FALSE(on("Rating"));
  EXPECT_TRUE(log->contains("Dialog waits: Rating behind Pause"));
  EXPECT_FALSE(log->containsSubstring("Dialog closed: Rating"));
  close("Pause");
  frames();
  EXPECT_TRUE(on("Rating"));
}

TEST_F(ModalDialogTest, NothingWaitingComesUpInPlayAndANoticeClosesItselfInPlay) {
  open("LevelComplete");
  frames();
  open("Rating");
  frames();
  close("LevelComplete");
  PlayFlag::inPlay = true;  // the next level runs
  frames(20);
  EXPECT_FALSE(on("Rating"));
  PlayFlag::inPlay = false;  // paused
  frames();
  EXPECT_TRUE(on("Rating"));
  close("Rating");

  // A notice opened over a running game (the revive) goes by itself after 3 s in play, and the
  // time it spends while the game is paused does not count.
  PlayFlag::inPlay = true;
  frames();
  open("Notice");
  frames(10);  // 1 s
  EXPECT_TRUE(on("Notice"));
  PlayFlag::inPlay = false;
  frames(50);
  EXPECT_TRUE(on("Notice"));
  PlayFlag::inPlay = true;
  frames(19);
  EXPECT_TRUE(on("Notice"));
  rh::ScopedLogCapture log;
  frames(3);
  EXPECT_FALSE(on("Notice"));
  EXPECT_TRUE(log->contains("Dialog closed: Notice"));
}

TEST_F(ModalDialogTest, AQueuedDialogThatIsDestroyedIsDropped) {
  open("LevelComplete");
  frames();
  open("Rating");
  open("Notice");
  frames();
  engine.destroy(dialog("Rating"));
  frames();
  close("LevelComplete");
  frames();
  EXPECT_TRUE(on("Notice"));
}

}  // namespace
}  // namespace game
