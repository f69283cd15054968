#pragma once
// Hands a reward that was earned on another thread to the engine's main thread: GiveReward
// stores the kind and amount and queues a timed sequence on the main-thread dispatch queue,
// which runs the reward dispatch there. The ad service does not use it (its events already
// arrive on the main thread).

#include <mutex>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"
#include "platform/mainthread/main_thread_queue.h"

namespace game {

class MainThreadHandleWork : public rh::Component {
 public:
  // The live hand-off, set when it is created.
  inline static rh::Ref<MainThreadHandleWork> instance;
  // The pending reward: one slot, so a second GiveReward before the queue has run overwrites
  // the first, and every queued run then grants the latest. Written from any thread: touch
  // them only while holding pendingMutex().
  inline static std::string rewardType;
  inline static int reward = 0;
  static std::mutex& pendingMutex();

  static void describe(rh::FieldTable<MainThreadHandleWork>&) {}

  // Installs the engine's main-thread queue and makes it the one GiveReward posts to.
  void onCreated() override;

  // Any thread. False when no hand-off has been created yet or its engine has shut down (the
  // reward is then not granted). Writes nothing to the log, which is main-thread only.
  static bool GiveReward(const std::string& _rewardType, int _reward);

  // Main thread: what a queued run does: the dispatch with the pending reward, then one frame.
  rh::Sequence grantPending();

 private:
  static void runOnMainThread();
  inline static rh::MainThreadPoster poster_;  // guarded by pendingMutex()
};

}  // namespace game
