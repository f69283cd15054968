/*
 * Keeps one frame's timings in a fixed-size hash table keyed by address, and turns them into a
 * ranked list or a single line of text. Charges pass through slotOf(), which finds or claims a
 * slot, and then add(), which accumulates time and records the slot in used_. That list lets a
 * reset or a report touch just the slots charged this frame. startFrame() must come before the
 * frame's charges, and finishFrame() before cpuSeconds_ is read.
 */
#include "platform/engine/frame_profile.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "platform/engine/engine.h"

namespace rh {

const char* FrameProfile::phaseName(Phase phase) {
  switch (phase) {
    case Phase::FrameBegin:
      return "frame begin";
    case Phase::PhysicsCallbacks:
      return "physics-step callbacks";
    case Phase::PhysicsWorld:
      return "physics world";
    case Phase::FirstFrames:
      return "first frames";
    case Phase::FrameCallbacks:
      return "frame callbacks";
    case Phase::Sequences:
      return "timed sequences";
    case Phase::DelayedCalls:
      return "delayed calls";
    case Phase::FrameLate:
      return "late phase";
    case Phase::Destroys:
      return "destroys";
    case Phase::SceneLoads:
      return "scene loads";
    case Phase::FrameEnd:
      return "frame end";
    case Phase::StoreCommit:
      return "store commit";
    case Phase::Count:
      break;
  }
  return "?";
}

FrameProfile::FrameProfile(size_t capacity) {
  // A power of two, with room to spare so probing stays short.
  size_t size = 16;
  while (size < capacity * 2) size *= 2;
  // With capacity 1024 the table gets 2048 slots. It is never resized later, so slot indices held
  // in used_ stay valid.
  slots_.resize(size);
  used_.reserve(size);
  overflow_.label = "other sources";
}

double FrameProfile::threadCpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void FrameProfile::finishFrame() {
  cpuSeconds_ = threadCpuNow() - cpuStart_;
}

// Clears figures but leaves keys and labels in their slots, so a recurring source is not named or
// demangled again. finishFrame() must run on the same thread, since the clock counts that thread
// alone.
void FrameProfile::startFrame() {
  cpuStart_ = threadCpuNow();
  cpuSeconds_ = 0.0;
  phases_.fill(0.0);
  for (size_t i : used_) {
    slots_[i].seconds = 0.0;
    slots_[i].calls = 0;
  }
  used_.clear();
  overflow_.seconds = 0.0;
  overflow_.calls = 0;
}

// Keys must be non-null, as null marks a free slot. The mask works as a modulo because the table
// size is a power of two.
size_t FrameProfile::slotOf(const void* key, const char* label, bool mangled) {
  const size_t mask = slots_.size() - 1;
  size_t i = std::hash<const void*>{}(key)&mask;
  for (size_t probes = 0; probes < slots_.size() / 2; ++probes, i = (i + 1) & mask) {
    Source& s = slots_[i];
    if (s.key == key) return i;
    if (!s.key) {
      s.key = key;
      s.label = label ? label : "?";
      if (mangled && label) {
        int status = 0;
        // The demangled string is malloc'd and must be freed here; if demangling fails, the label
        // stays the raw type name.
        char* plain = abi::__cxa_demangle(label, nullptr, nullptr, &status);
        if (status == 0 && plain) s.label = plain;
        std::free(plain);
      }
      return i;
    }
  }
  return slots_.size();  // full
}

void FrameProfile::charge(const void* key, const char* label, double seconds) {
  add(slotOf(key, label, false), seconds);
}

void FrameProfile::chargeType(const void* key, const std::type_info& type, double seconds) {
  add(slotOf(key, type.name(), true), seconds);
}

void FrameProfile::add(size_t i, double seconds) {
  Source& s = i < slots_.size() ? slots_[i] : overflow_;
  // A zero call count means first charge this frame, so each slot enters used_ once.
  if (s.calls == 0 && i < slots_.size()) used_.push_back(i);
  s.seconds += seconds;
  ++s.calls;
}

std::vector<FrameProfile::Source> FrameProfile::topSources(size_t count) const {
  std::vector<Source> out;
  out.reserve(used_.size() + 1);
  for (size_t i : used_) out.push_back(slots_[i]);
  if (overflow_.calls > 0) out.push_back(overflow_);
  std::sort(out.begin(), out.end(),
            [](const Source& a, const Source& b) { return a.seconds > b.seconds; });
  if (out.size() > count) out.resize(count);
  return out;
}

std::string FrameProfile::describe(double minSeconds, size_t count) const {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "processor %.2f", cpuSeconds_ * 1e3);
  std::string out = buffer;
  for (size_t p = 0; p < kPhases; ++p) {
    if (phases_[p] < minSeconds) continue;
    std::snprintf(buffer, sizeof buffer, ", %s %.2f", phaseName(static_cast<Phase>(p)),
                  phases_[p] * 1e3);
    out += buffer;
  }
  const std::vector<Source> top = topSources(count);
  if (!top.empty()) out += "; by source: ";
  for (size_t i = 0; i < top.size(); ++i) {
    // Seconds are printed as milliseconds: 0.0042 over 3 calls ends in "4.20 (3)".
    std::snprintf(buffer, sizeof buffer, "%s%s %.2f (%d)", i ? ", " : "", top[i].label.c_str(),
                  top[i].seconds * 1e3, top[i].calls);
    out += buffer;
  }
  return out;
}

// The profile pointer is kept for the destructor, so the profile must outlive the zone.
FrameProfile::Zone::Zone(const Engine& engine, const char* name)
    : profile_(engine.frameProfile()), name_(name) {
  if (profile_) start_ = now();
}

FrameProfile::Zone::~Zone() {
  if (profile_) profile_->charge(name_, name_, now() - start_);
}

}  // namespace rh
