// The main-thread hand-off: a reward given on another thread is granted by the dispatch on the
// main thread during the next frame; the pending reward is one slot, so two hand-offs before a
// frame both grant the second.

#include "ads/main_thread_handle_work.h"

#include <gtest/gtest.h>

#include <thread>

#include "reward_test_support.h"

namespace game::reward_test {
namespace {

class MainThreadHandOff : public RewardTest {
 protected:
  MainThreadHandOff() {
    MainThreadHandleWork::instance = nullptr;
    handOff = engine.createObject("HandOff").addComponent<MainThreadHandleWork>();
  }
  ~MainThreadHandOff() override { MainThreadHandleWork::instance = nullptr; }

  MainThreadHandleWork* handOff = nullptr;
};

TEST_F(MainThreadHandOff, ARewardFromAnotherThreadIsGrantedOnTheMainThreadNextFrame) {
  ASSERT_EQ(MainThreadHandleWork::instance.get(), handOff);
  const int before = cash();
  bool given = false;
  std::thread([&] { given = MainThreadHandleWork::GiveReward("cash", 400); }).join();
  ASSERT_TRUE(given);
  EXPECT_EQ(cash(), before) << "nothing is granted off the main thread";
  {
    std::lock_guard<std::mutex> lock(MainThreadHandleWork::pendingMutex());
    EXPECT_EQ(MainThreadHandleWork::rewardType, "cash");
    EXPECT_EQ(MainThreadHandleWork::reward, 400);
  }

  engine.frame(kStep);
  EXPECT_EQ(cash(), before + 400);
  engine.runFrames(5, kStep);
  EXPECT_EQ(cash(), before + 400) << "granted once";
}

TEST_F(MainThreadHandOff, TwoHandOffsBeforeAFrameBothGrantTheSecond) {
  const int before = cash();
  std::thread([] {
    MainThreadHandleWork::GiveReward("cash", 100);
    MainThreadHandleWork::GiveReward("Cash", 7);
  }).join();
  engine.frame(kStep);
  EXPECT_EQ(cash(), before + 14);
  EXPECT_EQ(popupText(), "7 cash has been added");
}

TEST_F(MainThreadHandOff, AHandOffAfterTheComponentWentIsStillGranted) {
  engine.destroy(handOff->object());
  engine.frame(kStep);  // the destroy is applied at the end of the frame
  ASSERT_FALSE(MainThreadHandleWork::instance);
  const int before = cash();
  std::thread([] { MainThreadHandleWork::GiveReward("cash", 60); }).join();
  engine.frame(kStep);
  EXPECT_EQ(cash(), before + 60);
  EXPECT_TRUE(log->contains("MainThreadHandleWork: gone; granting the reward without it"));
}

TEST(MainThreadHandOffWithoutEngine, IsRefusedOnceTheEngineIsGone) {
  rh::registerGameComponents();
  {
    rh::Engine engine;
    engine.createObject("HandOff").addComponent<MainThreadHandleWork>();
  }
  bool given = true;
  std::thread([&] { given = MainThreadHandleWork::GiveReward("cash", 1); }).join();
  EXPECT_FALSE(given);
}

}  // namespace
}  // namespace game::reward_test
