#pragma once
// Where one frame's time went, for finding the frames that miss their budget: the time of each
// phase of the frame, and the time charged to each source of work in it (a component type's
// callbacks, a system's hooks, a named piece of work such as a prop's fracture). The engine
// fills it only while one is set (Engine::setFrameProfile); without one the frame reads no
// clock. A source's time is inclusive: a named piece of work done inside a component's callback
// counts for both.
//
// Timing every callback costs a few tens of nanoseconds each, so frames measured with a profile
// are a little slower than without; the profile is for telling what a slow frame did, the plain
// frame times are for judging the pace.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace rh {

class Engine;

class FrameProfile {
 public:
  enum class Phase : uint8_t {
    FrameBegin,
    PhysicsCallbacks,
    PhysicsWorld,
    FirstFrames,
    FrameCallbacks,
    Sequences,
    DelayedCalls,
    FrameLate,
    Destroys,
    SceneLoads,
    FrameEnd,
    StoreCommit,
    Count
  };
  static constexpr size_t kPhases = static_cast<size_t>(Phase::Count);
  static const char* phaseName(Phase phase);

  struct Source {
    const void* key = nullptr;
    std::string label;
    double seconds = 0.0;
    int calls = 0;
  };

  // Room for `capacity` distinct sources: a source beyond it is charged to "other sources".
  explicit FrameProfile(size_t capacity = 1024);

  // Forgets the last frame's figures (the engine calls it as a frame begins), and notes the
  // thread's processor time so finishFrame() can tell work from time the thread was not run.
  void startFrame();
  void finishFrame();
  // The processor time the frame's thread spent in the last finished frame; a frame much
  // longer on the wall clock waited for the processor (a busy machine).
  double cpuSeconds() const { return cpuSeconds_; }
  void addPhase(Phase phase, double seconds) { phases_[static_cast<size_t>(phase)] += seconds; }
  double phase(Phase phase) const { return phases_[static_cast<size_t>(phase)]; }
  // Charges `seconds` to the source `key`; `label` names it the first time it is seen (it is
  // only read then).
  void charge(const void* key, const char* label, double seconds);
  // The same for a source named by its C++ type (a system), demangled the first time.
  void chargeType(const void* key, const std::type_info& type, double seconds);
  // This frame's sources, the most expensive first, at most `count`.
  std::vector<Source> topSources(size_t count) const;
  // One line: the phases that took at least `minSeconds`, then the top `count` sources.
  std::string describe(double minSeconds, size_t count) const;

  static double threadCpuNow();
  static double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  // Times a named piece of work (a literal: its address is the source's key) while it lives,
  // when the engine has a profile set; does nothing otherwise.
  class Zone {
   public:
    Zone(const Engine& engine, const char* name);
    ~Zone();
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;

   private:
    FrameProfile* profile_;
    const char* name_;
    double start_ = 0.0;
  };

 private:
  size_t slotOf(const void* key, const char* label, bool mangled);
  void add(size_t slot, double seconds);

  std::array<double, kPhases> phases_{};
  double cpuStart_ = 0.0;
  double cpuSeconds_ = 0.0;
  std::vector<Source> slots_;  // open addressing by key; key null = free
  std::vector<size_t> used_;   // the slots charged this frame
  Source overflow_;
};

}  // namespace rh
