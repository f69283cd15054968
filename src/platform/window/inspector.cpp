/*
 * Draws a debugging window over the game with tabs for the scene, the stored values, time and the
 * log. Opening it starts ImGui on first use; after that the host offers events to takeEvent() and
 * calls draw() each frame, and both do nothing while it is closed. The tabs read the live engine
 * and write edits straight back to it. Selection, half-typed field text and field errors persist
 * between frames because ImGui rebuilds its widgets every time. The window and engine are held by
 * reference and must outlive it.
 */
#include "platform/window/inspector.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <cstdio>

#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"
#include "platform/store/key_value_store.h"
#include "platform/window/field_text.h"
#include "platform/window/frame_times.h"
#include "platform/window/gl_window.h"
#include "platform/window/ring_log_sink.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/ui_renderer.h"

namespace rh {
namespace {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kChineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr float kFontPixels = 15.0f;

// Checked beforehand because ImGui asserts on a font file it cannot open.
bool fileExists(const char* path) {
  if (std::FILE* f = std::fopen(path, "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

// Packs the component's serial above a 16-bit field index, so serial 5 and field 2 give 5 * 65536
// + 2 = 327682. Field indices must stay below 65536 or they would run into the serial.
uint64_t fieldKey(const Component& c, size_t field) {
  return (static_cast<uint64_t>(c.handleId().serial) << 16) | static_cast<uint64_t>(field);
}

ImVec4 levelColour(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return ImVec4(1.0f, 0.8f, 0.3f, 1.0f);
    case LogLevel::Error:
      return ImVec4(1.0f, 0.4f, 0.4f, 1.0f);
    default:
      return ImVec4(0.85f, 0.85f, 0.85f, 1.0f);
  }
}

}  // namespace

Inspector::Inspector(GlWindow& window, Engine& engine, std::shared_ptr<RingLogSink> log)
    : window_(window), engine_(engine), log_(std::move(log)) {}

Inspector::~Inspector() {
  // Nothing was created if start() never succeeded. Otherwise the backends go before the ImGui
  // context they keep their data in, and the GL context must still exist.
  if (!started_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool Inspector::start() {
  if (started_) return true;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file dropped in the working directory
  io.LogFilename = nullptr;
  // Object names and log lines may be Chinese: a Latin font with the common Chinese characters
  // merged in.
  if (fileExists(kLatinFont)) {
    io.Fonts->AddFontFromFileTTF(kLatinFont, kFontPixels);
    if (fileExists(kChineseFont)) {
      ImFontConfig merge;
      // Merging adds glyphs to the font loaded just before, so the Latin font has to come first.
      // If that one is absent neither is loaded, and ImGui uses its built-in font.
      merge.MergeMode = true;
      io.Fonts->AddFontFromFileTTF(kChineseFont, kFontPixels, &merge,
                                   io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
    }
  }
  if (!ImGui_ImplSDL2_InitForOpenGL(window_.sdlWindow(), window_.context()) ||
      !ImGui_ImplOpenGL3_Init(window_.glslVersion())) {
    Log::warning("Inspector: cannot start its drawing");
    ImGui::DestroyContext();
    return false;
  }
  started_ = true;
  return true;
}

// Returns the state actually reached: asking to open can still answer false when the drawing
// cannot start, and a later call tries again.
bool Inspector::setOpen(bool open) {
  if (open && !start()) return open_ = false;
  open_ = open;
  return open_;
}

// Returns true when the inspector wants the event for itself, so the host can keep it from the
// game. ImGui sees each event first; its want flags are worked out when a frame begins, so they
// describe the latest frame.
bool Inspector::takeEvent(const SDL_Event& e) {
  if (!open_ || !started_) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // F1 always reaches the host, so the inspector can be closed from a text field.
      return io.WantCaptureKeyboard && e.key.keysym.scancode != SDL_SCANCODE_F1;
    case SDL_TEXTINPUT:
      return io.WantTextInput;
    default:
      return false;
  }
}

void Inspector::draw(const InspectorReadings& readings) {
  if (!open_ || !started_) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // Position and size apply only on first use, so the user's moves and resizes last for the
  // session.
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(560, 620), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector (F1)")) {
    if (ImGui::BeginTabBar("tabs")) {
      if (ImGui::BeginTabItem("Scene")) {
        drawSceneTab();
        ImGui::EndTabItem();
      }
      if (ImGui::BeginTabItem("Store")) {
        drawStoreTab();
        ImGui::EndTabItem();
      }
      if (ImGui::BeginTabItem("Time")) {
        drawTimeTab(readings);
        ImGui::EndTabItem();
      }
      if (ImGui::BeginTabItem("Log")) {
        drawLogTab();
        ImGui::EndTabItem();
      }
      ImGui::EndTabBar();
    }
  }
  // End must be called even when Begin returned false for a collapsed window, unlike tab bars and
  // tab items, which are ended only if they opened.
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Typed text and errors belong to the fields of the old object, so they are dropped with it.
// Reselecting the same object returns early and keeps a half-finished edit.
void Inspector::select(SceneObject* object) {
  if (selected_.get() == object) return;
  editing_.clear();
  errors_.clear();
  activeField_ = 0;
  selected_ = object;
}

// Draws the object and, if its node is open, its children by recursion.
void Inspector::drawTreeNode(SceneObject& object) {
  const auto& children = object.transform().children();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
  if (!object.activeInHierarchy())
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
  const bool openNode =
      ImGui::TreeNodeEx(static_cast<void*>(&object), flags, "%s", object.name().c_str());
  if (!object.activeInHierarchy()) ImGui::PopStyleColor();
  // A click on the arrow only folds or unfolds the node and leaves the selection alone.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) select(&object);
  if (openNode) {
    for (Transform* child : children) drawTreeNode(child->object());
    // Leaf nodes also report themselves open, so they too reach this pop, which balances the push
    // made by TreeNodeEx.
    ImGui::TreePop();
  }
}

void Inspector::drawSceneTab() {
  ImGui::Text("Scene \"%s\" (build index %d), %zu objects", engine_.activeScene().name.c_str(),
              engine_.activeScene().buildIndex, engine_.objectCount());
  // The tree takes 40 percent of the remaining height, 200 of 500 pixels for example, and the
  // object panel fills the rest.
  const float treeHeight = ImGui::GetContentRegionAvail().y * 0.4f;
  if (ImGui::BeginChild("tree", ImVec2(0, treeHeight), true)) {
    // The list is a member so its storage is reused between frames; it has to be emptied before
    // being filled again.
    roots_.clear();
    engine_.rootObjects(roots_);
    for (SceneObject* root : roots_) drawTreeNode(*root);
  }
  ImGui::EndChild();
  if (ImGui::BeginChild("object", ImVec2(0, 0), true)) {
    // The selection is asked afresh each frame, and a null answer shows the hint instead of an
    // object.
    if (SceneObject* o = selected_.get()) {
      drawObject(*o);
    } else {
      ImGui::TextDisabled("Select an object in the tree.");
    }
  }
  ImGui::EndChild();
}

// Each widget edits a local copy, and the setter runs only when ImGui reports a change, so merely
// showing an object does not write to it.
void Inspector::drawObject(SceneObject& o) {
  bool active = o.activeSelf();
  if (ImGui::Checkbox("##active", &active)) o.setActive(active);
  ImGui::SameLine();
  ImGui::Text("%s", o.name().c_str());
  ImGui::Text("tag %s   layer %d", o.tag().c_str(), o.layer());
  Transform& t = o.transform();
  glm::vec3 position = t.localPosition();
  if (ImGui::DragFloat3("position", &position.x, 0.05f)) t.setLocalPosition(position);
  glm::vec3 euler = t.localEulerAngles();
  if (ImGui::DragFloat3("rotation", &euler.x, 0.5f)) t.setLocalEulerAngles(euler);
  glm::vec3 scale = t.localScale();
  if (ImGui::DragFloat3("scale", &scale.x, 0.01f)) t.setLocalScale(scale);

  for (const auto& c : o.components()) {
    if (c->isDestroyed()) continue;
    // Components share labels such as "enabled", so the address scopes their ids; without it two
    // checkboxes would collide.
    ImGui::PushID(c.get());
    const ComponentType& type = c->type();
    const bool expanded =
        ImGui::CollapsingHeader(type.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
    if (expanded) {
      bool enabled = c->enabled();
      if (ImGui::Checkbox("enabled", &enabled)) c->setEnabled(enabled);
      if (type.fields.empty()) ImGui::TextDisabled("(no fields)");
      for (size_t i = 0; i < type.fields.size(); ++i) {
        const FieldInfo& field = type.fields[i];
        const uint64_t key = fieldKey(*c, i);
        std::string& text = editing_[key];
        // While a field is being typed into it keeps the typed text; otherwise it shows the
        // live value.
        if (activeField_ != key) text = fieldText(*c, field);
        // A negative width leaves that many pixels free on the right, here for the field's name.
        ImGui::SetNextItemWidth(-160.0f);
        const bool entered =
            ImGui::InputText(field.name.c_str(), &text, ImGuiInputTextFlags_EnterReturnsTrue);
        if (ImGui::IsItemActive()) {
          activeField_ = key;
        } else if (activeField_ == key) {
          activeField_ = 0;
        }
        // Only Enter applies the text. A rejected value leaves its error below the field until a
        // valid one is entered or another object is selected.
        if (entered) {
          std::string error;
          if (setFieldFromText(*c, field, text, error)) {
            errors_.erase(key);
          } else {
            errors_[key] = error;
          }
          // Giving up the edit makes the next frame read the component again, so the field shows
          // the value it really holds.
          activeField_ = 0;
        }
        if (auto it = errors_.find(key); it != errors_.end()) {
          ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", it->second.c_str());
        }
      }
    }
    ImGui::PopID();
  }
}

void Inspector::drawStoreTab() {
  KeyValueStore& store = engine_.store();
  ImGui::Text("%s store", store.persistent() ? "Saved" : "In-memory");
  ImGui::SameLine();
  if (ImGui::Button("Save now")) store.save();
  if (ImGui::BeginTable(
          "store", 3, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY)) {
    ImGui::TableSetupColumn("key");
    ImGui::TableSetupColumn("value");
    ImGui::TableSetupColumn("type", ImGuiTableColumnFlags_WidthFixed, 50.0f);
    ImGui::TableHeadersRow();
    for (const std::string& key : store.keys()) {
      ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(0);
      ImGui::TextUnformatted(key.c_str());
      ImGui::TableSetColumnIndex(1);
      // A getter answers its fallback for a value of another type; two different fallbacks
      // tell the types apart.
      const char* typeName = "string";
      // An int of 5 answers 5 to both calls and matches. For another type the fallbacks 0 and 1
      // come back and differ, so the float test is tried next, and what fails both is shown as a
      // string.
      if (store.getInt(key, 0) == store.getInt(key, 1)) {
        ImGui::Text("%d", store.getInt(key, 0));
        typeName = "int";
      } else if (store.getFloat(key, 0.0f) == store.getFloat(key, 1.0f)) {
        ImGui::Text("%g", static_cast<double>(store.getFloat(key, 0.0f)));
        typeName = "float";
      } else {
        ImGui::TextUnformatted(store.getString(key, "").c_str());
      }
      ImGui::TableSetColumnIndex(2);
      ImGui::TextUnformatted(typeName);
    }
    ImGui::EndTable();
  }
}

// Frame times arrive in seconds and are shown in milliseconds, so 0.0167 reads as 16.70. The
// readings are optional pointers, and a null one simply leaves out its lines.
void Inspector::drawTimeTab(const InspectorReadings& r) {
  float scale = engine_.timeScale();
  if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f)) engine_.setTimeScale(scale);
  if (ImGui::Button("Pause")) engine_.setTimeScale(0.0f);
  ImGui::SameLine();
  if (ImGui::Button("Normal speed")) engine_.setTimeScale(1.0f);
  const TimeInfo& time = engine_.time();
  ImGui::Text("frame %llu   game time %.2f s   real time %.2f s",
              static_cast<unsigned long long>(time.frameCount), time.gameTime, time.realTime);
  if (r.frameTimes) {
    ImGui::Text("frame time: last %.2f ms, median %.2f ms, 95%% %.2f ms (last %zu frames)",
                r.frameTimes->last() * 1000.0, r.frameTimes->median() * 1000.0,
                r.frameTimes->percentile(0.95) * 1000.0, r.frameTimes->count());
  }
  if (r.scene) {
    ImGui::Text(
        "world: %d cameras, %d draw calls (+%d depth only), %d instances, %d culled, %d particles",
        r.scene->cameras, r.scene->drawCalls, r.scene->depthDrawCalls, r.scene->instances,
        r.scene->culled, r.scene->particles);
  }
  if (r.ui) {
    ImGui::Text("UI: %d items, %d draw calls, %d glyphs", r.ui->items, r.ui->drawCalls,
                r.ui->glyphs);
  }
  ImGui::Text("renderer: %s", window_.rendererName().c_str());
}

void Inspector::drawLogTab() {
  if (!log_) {
    ImGui::TextDisabled("No log kept.");
    return;
  }
  if (ImGui::Button("Clear")) log_->clear();
  ImGui::SameLine();
  ImGui::Checkbox("follow", &followLog_);
  if (ImGui::BeginChild("log", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar)) {
    log_->forEach([](LogLevel level, std::string_view line) {
      ImGui::PushStyleColor(ImGuiCol_Text, levelColour(level));
      // A string_view need not end in a zero byte, so the end is passed explicitly. Unformatted
      // text also keeps percent signs in log lines from being read as format codes.
      ImGui::TextUnformatted(line.data(), line.data() + line.size());
      ImGui::PopStyleColor();
    });
    // Follows new lines only while the view is already within a pixel of the bottom, so scrolling
    // up to read is not undone on the next frame.
    if (followLog_ && ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f) {
      ImGui::SetScrollHereY(1.0f);
    }
  }
  // Like End, EndChild is called whether or not BeginChild returned true.
  ImGui::EndChild();
}

}  // namespace rh
