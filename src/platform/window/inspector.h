#pragma once
// The debug inspector (Dear ImGui, toggled with F1): the scene tree with each object's
// transform and components, every registered field as JSON text to edit (Enter applies), the
// key-value store's contents, the time scale and frame times, and the last lines of the log.
//
// ImGui starts on first opening, so a game that never opens the inspector pays nothing for it.
// While open it does allocate each frame (text of fields and store values); it is a debugging
// tool, not part of the game's frame.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/handle.h"

namespace rh {

class Engine;
class GlWindow;
class RingLogSink;
class FrameTimes;
class SceneObject;
struct SceneRenderStats;
struct UiRenderStats;

struct InspectorReadings {
  const FrameTimes* frameTimes = nullptr;
  const SceneRenderStats* scene = nullptr;
  const UiRenderStats* ui = nullptr;
};

class Inspector {
 public:
  Inspector(GlWindow& window, Engine& engine, std::shared_ptr<RingLogSink> log);
  ~Inspector();
  Inspector(const Inspector&) = delete;
  Inspector& operator=(const Inspector&) = delete;

  bool isOpen() const { return open_; }
  // False (closed) when the inspector's drawing cannot start.
  bool setOpen(bool open);
  // Lets the inspector see an event; true when it wants it for itself (typing into a field,
  // clicking its window), so the game should not get it.
  bool takeEvent(const SDL_Event& event);
  // The object whose components and fields are shown.
  void select(SceneObject* object);
  SceneObject* selected() const { return selected_.get(); }
  // Draws the inspector over the current frame when open.
  void draw(const InspectorReadings& readings);

 private:
  bool start();
  void drawSceneTab();
  void drawTreeNode(SceneObject& object);
  void drawObject(SceneObject& object);
  void drawStoreTab();
  void drawTimeTab(const InspectorReadings& readings);
  void drawLogTab();

  GlWindow& window_;
  Engine& engine_;
  std::shared_ptr<RingLogSink> log_;
  bool open_ = false;
  bool started_ = false;
  ObjectRef selected_;
  // Field edits in progress (by component and field), and the last error per field.
  std::map<uint64_t, std::string> editing_;
  std::map<uint64_t, std::string> errors_;
  uint64_t activeField_ = 0;
  std::vector<SceneObject*> roots_;
  bool followLog_ = true;
};

}  // namespace rh
