/*
 * Moves a reward from whichever thread earned it to the main thread. GiveReward fills the shared
 * slot and posts runOnMainThread, which has the slot read back and passed to
 * Constants::RewardedAd, through a sequence when a component is live and directly when not.
 * onCreated must have stored the poster before GiveReward can deliver.
 */
#include "ads/main_thread_handle_work.h"

#include <utility>

#include "platform/log/log.h"
#include "state/constants.h"

namespace game {
namespace {

std::pair<std::string, int> pendingReward() {
  // Kind and amount are copied under one lock, so a GiveReward in between cannot pair one reward's
  // kind with another's amount.
  std::lock_guard<std::mutex> lock(MainThreadHandleWork::pendingMutex());
  return {MainThreadHandleWork::rewardType, MainThreadHandleWork::reward};
}

}  // namespace

std::mutex& MainThreadHandleWork::pendingMutex() {
  static std::mutex mutex;
  return mutex;
}

void MainThreadHandleWork::onCreated() {
  instance = this;
  rh::MainThreadPoster poster = rh::MainThreadQueue::of(engine()).poster();
  std::lock_guard<std::mutex> lock(pendingMutex());
  poster_ = std::move(poster);
}

bool MainThreadHandleWork::GiveReward(const std::string& _rewardType, int _reward) {
  rh::MainThreadPoster poster;
  {
    std::lock_guard<std::mutex> lock(pendingMutex());
    rewardType = _rewardType;
    reward = _reward;
    poster = poster_;
  }
  // Posted after the lock is released, so the slot is not held locked during the call into the
  // queue.
  return poster.post(&MainThreadHandleWork::runOnMainThread);
}

void MainThreadHandleWork::runOnMainThread() {
  if (MainThreadHandleWork* self = instance.get()) {
    self->startSequence(self->grantPending());
    return;
  }
  // The hand-off went with its scene, but the queue lives with the engine: a reward already
  // earned is still granted rather than lost.
  rh::Log::warning("MainThreadHandleWork: gone; granting the reward without it");
  const std::pair<std::string, int> pending = pendingReward();
  Constants::RewardedAd(pending.first, pending.second);
}

rh::Sequence MainThreadHandleWork::grantPending() {
  const std::pair<std::string, int> pending = pendingReward();
  Constants::RewardedAd(pending.first, pending.second);
  co_await rh::nextFrame();
}

}  // namespace game
