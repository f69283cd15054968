// The game is deterministic: the same scene, seed and input script, run twice from the same saved
// progress, leave the same scene state and the same store after the same number of frames.
// Both runs go through the hosts' shared start-up in this process, headless, one after the other,
// so state that leaks from one engine into the next (statics, process-wide hooks) shows too.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "app/host_options.h"
#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/temp_assets.h"

namespace {

// Exact text of a float: equal text means equal bits.
std::string exact(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(v));
  return buffer;
}

void describeObject(const rh::SceneObject& o, std::ostringstream& out) {
  const rh::Transform& t = o.transform();
  out << o.path() << " active=" << o.activeSelf() << o.activeInHierarchy() << " layer=" << o.layer()
      << " tag=" << o.tag();
  const glm::vec3 p = t.localPosition();
  const glm::quat r = t.localRotation();
  const glm::vec3 s = t.localScale();
  out << " p=" << exact(p.x) << "," << exact(p.y) << "," << exact(p.z) << " r=" << exact(r.w) << ","
      << exact(r.x) << "," << exact(r.y) << "," << exact(r.z) << " s=" << exact(s.x) << ","
      << exact(s.y) << "," << exact(s.z) << "\n";
  for (const auto& c : o.components()) {
    out << "  " << c->type().name << " enabled=" << c->enabled() << c->isActiveAndEnabled();
    for (const rh::FieldInfo& f : c->type().fields)
      out << " " << f.name << "=" << f.save(c.get()).text();
    out << "\n";
  }
  for (const rh::Transform* child : t.children()) describeObject(child->object(), out);
}

// The scene (every object, its transform, flags and every described field of every component)
// and the store (every key with its value), one line each.
std::string stateText(rh::Engine& engine) {
  std::ostringstream out;
  out << "frame=" << engine.time().frameCount << " gameTime=" << engine.time().gameTime
      << " scene=" << engine.activeScene().name << "\n";
  std::vector<rh::SceneObject*> roots;
  engine.rootObjects(roots);
  for (const rh::SceneObject* r : roots) describeObject(*r, out);
  const rh::KeyValueStore& store = engine.store();
  for (const std::string& key : store.keys()) {
    out << "store " << key << "=" << store.getString(key, "") << "|" << store.getInt(key, 0) << "|"
        << exact(store.getFloat(key, 0.0f)) << "\n";
  }
  return out.str();
}

uint64_t fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (const char ch : text) {
    h ^= static_cast<unsigned char>(ch);
    h *= 1099511628211ull;
  }
  return h;
}

// The first line where two state texts differ, for the failure message.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream ia(a), ib(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(ia, la));
    const bool moreB = static_cast<bool>(std::getline(ib, lb));
    if (!moreA && !moreB) return "(none)";
    if (la != lb || moreA != moreB) {
      return "line " + std::to_string(line) + ":\n  first:  " + (moreA ? la : "(end)") +
             "\n  second: " + (moreB ? lb : "(end)");
    }
  }
}

struct PlayRun {
  const char* what;
  const char* scene;
  uint64_t seed;
  int frames;
  const char* script;
};

// Plays `run` from a fresh data directory holding a returning player's progress; returns the
// state text after its frames.
std::string play(const PlayRun& run, const char* script) {
  test_support::TempDir dir;
  const std::string dataDir = dir.path();
  {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dataDir);
    store->setInt("FirstCutScene", 1);
    store->setInt("CurrentLevel", 0);
    store->setInt("SelectedGun", 0);
    store->save();
  }
  const std::string scriptPath = dataDir + "/input.jsonl";
  std::ofstream(scriptPath) << script;

  rh::HostOptions options;
  options.headless = true;
  options.scene = run.scene;
  options.seed = run.seed;
  options.dataDir = dataDir;
  options.inputFile = scriptPath;
  rh::StartedGame game = rh::startGame(options, rh::registerGameComponents);
  rh::Log::clearSinks();  // the start-up's terminal sink: one per run would pile up
  EXPECT_NE(game.engine, nullptr) << "exit code " << game.exitCode;
  if (!game.engine) return {};
  game.engine->runFrames(run.frames, 1.0 / 60.0);
  return stateText(*game.engine);
}

// Taps start and closes the task list, then walks, turns and fires.
constexpr const char* kCampaignScript =
    "{\"frame\": 5, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n"
    "{\"frame\": 8, \"click\": \"HUD/ItemsList/CloseButton\"}\n"
    "{\"frame\": 12, \"axis\": \"Vertical\", \"value\": 1}\n"
    "{\"frame\": 40, \"axis\": \"Horizontal\", \"value\": 0.5}\n"
    "{\"frame\": 60, \"button\": \"Fire1\", \"state\": \"down\"}\n"
    "{\"frame\": 200, \"button\": \"Fire1\", \"state\": \"up\"}\n"
    "{\"frame\": 220, \"axis\": \"Vertical\", \"value\": -1}\n"
    "{\"frame\": 260, \"button\": \"Fire1\", \"state\": \"down\"}\n";

constexpr const char* kOpenWorldScript =
    "{\"frame\": 5, \"axis\": \"Vertical\", \"value\": 1}\n"
    "{\"frame\": 30, \"button\": \"Fire1\", \"state\": \"down\"}\n"
    "{\"frame\": 90, \"axis\": \"Horizontal\", \"value\": -0.7}\n"
    "{\"frame\": 150, \"button\": \"Fire1\", \"state\": \"up\"}\n"
    "{\"frame\": 170, \"button\": \"Fire1\", \"state\": \"down\"}\n";

TEST(Determinism, TheSameRunTwiceLeavesTheSameSceneAndStore) {
  const std::vector<PlayRun> runs = {
      {"campaign", "Gameplay", 5, 400, kCampaignScript},
      {"open world", "Razehold", 11, 400, kOpenWorldScript},
  };
  for (const PlayRun& run : runs) {
    SCOPED_TRACE(run.what);
    const std::string first = play(run, run.script);
    const std::string second = play(run, run.script);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(fnv1a(first), fnv1a(second)) << firstDifference(first, second);
    EXPECT_NE(first.find("frame=400 "), std::string::npos);
    EXPECT_NE(first.find("scene=" + std::string(run.scene)), std::string::npos);
    // The state sees the play: without the input the run ends elsewhere.
    const std::string idle = play(run, "");
    EXPECT_NE(fnv1a(first), fnv1a(idle)) << "the input changed nothing the state shows";
  }
}

}  // namespace
