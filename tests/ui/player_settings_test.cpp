// The player's settings: each change is stored at once and applied to the engine, a start
// applies what was stored, and values out of range are held in range.

#include "ui/player_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/media/audio_system.h"
#include "platform/media/quality_settings.h"
#include "platform/media/view_settings.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/string_table.h"

namespace game {
namespace {

using Engine = rh::Engine;

// Small readers like this one turn a piece of engine state into a float, so that one table column
// can point at any of them and the result can be compared with the stored number.
float audioMaster(Engine& e) {
  return rh::AudioSystem::of(e).masterVolume;
}
float audioEffects(Engine& e) {
  return rh::AudioSystem::of(e).effectsVolume;
}
float audioMusic(Engine& e) {
  return rh::AudioSystem::of(e).musicVolume;
}
// The store keeps sound on as 1 while the audio system keeps the opposite flag, so the reader
// inverts it: setSoundOn(false) stores 0, sets muted, and reads back here as 0.
float audioSoundOn(Engine& e) {
  return rh::AudioSystem::of(e).muted ? 0.0f : 1.0f;
}
float viewInvert(Engine& e) {
  return rh::ViewSettings::of(e).invertY ? 1.0f : 0.0f;
}
float viewFov(Engine& e) {
  return rh::ViewSettings::of(e).fieldOfView();
}
float viewCap(Engine& e) {
  return static_cast<float>(rh::ViewSettings::of(e).frameRateCap);
}
float viewFullscreen(Engine& e) {
  return rh::ViewSettings::of(e).fullscreen() ? 1.0f : 0.0f;
}
float qualityLevel(Engine& e) {
  return static_cast<float>(rh::QualitySettings::of(e).level());
}

// Stored and applied values must agree even when the request was out of range: a field of view of
// 170 is stored and applied as 110, one of 5 as 40.
TEST(PlayerSettings, EachChangeIsStoredAndAppliedAtOnceInRange) {
  // NaN compares false with everything, so a plain range check would let it through. Its row
  // expects full volume, 1, in both places.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(Engine&)> change;
    const char* key;
    // Chooses the typed getter for the key: integers for the switches, quality and frame cap,
    // floats for volumes and field of view.
    bool integer;
    // The value expected after it has been brought into range, not the one passed in. It serves
    // for the store and the engine alike.
    float stored;
    // The readers capture nothing, so a function pointer will do. The change needs std::function
    // because the NaN row captures its value.
    float (*applied)(Engine&);
  } cases[] = {
      {"master", [](Engine& e) { PlayerSettings::setMasterVolume(e, 0.25f); }, "MasterVolume",
       false, 0.25f, audioMaster},
      {"effects", [](Engine& e) { PlayerSettings::setEffectsVolume(e, 0.5f); }, "EffectsVolume",
       false, 0.5f, audioEffects},
      {"music above 1", [](Engine& e) { PlayerSettings::setMusicVolume(e, 2.0f); }, "MusicVolume",
       false, 1.0f, audioMusic},
      {"master below 0", [](Engine& e) { PlayerSettings::setMasterVolume(e, -1.0f); },
       "MasterVolume", false, 0.0f, audioMaster},
      {"master not a number", [nan](Engine& e) { PlayerSettings::setMasterVolume(e, nan); },
       "MasterVolume", false, 1.0f, audioMaster},
      {"mute", [](Engine& e) { PlayerSettings::setSoundOn(e, false); }, "Sound", true, 0.0f,
       audioSoundOn},
      {"invert", [](Engine& e) { PlayerSettings::setInvertY(e, true); }, "InvertY", true, 1.0f,
       viewInvert},
      {"fov", [](Engine& e) { PlayerSettings::setFieldOfView(e, 80.0f); }, "FieldOfView", false,
       80.0f, viewFov},
      {"fov too wide", [](Engine& e) { PlayerSettings::setFieldOfView(e, 170.0f); }, "FieldOfView",
       false, 110.0f, viewFov},
      {"fov too narrow", [](Engine& e) { PlayerSettings::setFieldOfView(e, 5.0f); }, "FieldOfView",
       false, 40.0f, viewFov},
      {"quality", [](Engine& e) { PlayerSettings::setQuality(e, 0); }, "Settings", true, 0.0f,
       qualityLevel},
      {"cap", [](Engine& e) { PlayerSettings::setFrameRateCap(e, 30); }, "FrameRateCap", true,
       30.0f, viewCap},
      {"cap not offered", [](Engine& e) { PlayerSettings::setFrameRateCap(e, 45); }, "FrameRateCap",
       true, 0.0f, viewCap},
      {"fullscreen", [](Engine& e) { PlayerSettings::setFullscreen(e, true); }, "Fullscreen", true,
       1.0f, viewFullscreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    // No applyAll and no frame follows, so the setter alone has to do both the storing and the
    // applying.
    c.change(engine);
    ASSERT_TRUE(engine.store().has(c.key));
    // The default of -7 is a value no row expects. With a default of 0, rows such as mute could
    // pass without the value having been read.
    const float stored = c.integer ? static_cast<float>(engine.store().getInt(c.key, -7))
                                   : engine.store().getFloat(c.key, -7.0f);
    EXPECT_FLOAT_EQ(stored, c.stored);
    EXPECT_FLOAT_EQ(c.applied(engine), c.stored);
  }
}

TEST(PlayerSettings, AStartAppliesWhatWasStoredAndLeavesUnsetOnesAlone) {
  Engine engine;
  rh::KeyValueStore& store = engine.store();
  // These go straight into the store, past the setters, so the engine hears of them only through
  // applyAll. Effects, music and sensitivity are left unset and show up in the log line as 1, 1
  // and 0.5.
  store.setFloat("MasterVolume", 0.3f);
  store.setInt("Sound", 0);
  store.setInt("InvertY", 1);
  store.setFloat("FieldOfView", 90.0f);
  store.setInt("Settings", 1);
  store.setInt("FrameRateCap", 60);
  store.setString("Language", "zh");
  store.setFloat("ResolutionScale", 0.75f);
  rh::ScopedLogCapture log;
  PlayerSettings::applyAll(engine);
  EXPECT_FLOAT_EQ(rh::AudioSystem::of(engine).masterVolume, 0.3f);
  EXPECT_TRUE(rh::AudioSystem::of(engine).muted);
  EXPECT_TRUE(rh::ViewSettings::of(engine).invertY);
  EXPECT_FLOAT_EQ(rh::ViewSettings::of(engine).fieldOfView(), 90.0f);
  EXPECT_EQ(rh::QualitySettings::of(engine).level(), 1);
  EXPECT_EQ(rh::ViewSettings::of(engine).frameRateCap, 60);
  EXPECT_EQ(rh::StringTable::of(engine).language(), "zh");
  EXPECT_FLOAT_EQ(rh::QualitySettings::of(engine).resolutionScale(), 0.75f);
  // Full screen was never chosen: the window stays as the game was started.
  EXPECT_EQ(rh::ViewSettings::of(engine).fullscreenRequests(), 0u);
  EXPECT_TRUE(log->contains(
      "Settings: language zh, volume 0.3 / 1 / 1, sound off, sensitivity 0.5, invert Y on, field "
      "of view 90, quality Medium, frame cap 60, fullscreen off, resolution 75 %"));

  // With nothing stored, the defaults must hold: highest quality, 60 degrees, sound on.
  Engine fresh;
  PlayerSettings::applyAll(fresh);
  EXPECT_EQ(rh::QualitySettings::of(fresh).level(), rh::QualitySettings::kHighest);
  EXPECT_FLOAT_EQ(rh::ViewSettings::of(fresh).fieldOfView(), 60.0f);
  EXPECT_FALSE(rh::AudioSystem::of(fresh).muted);
  EXPECT_EQ(rh::QualitySettings::of(fresh).resolutionScale(), 0.0f) << "automatic";

  // A scale the screen does not offer is automatic.
  Engine odd;
  // 0.6 lies below the accepted 0.75 and above 0, yet it ends as 0: the scale is not simply
  // clamped as the volumes are.
  odd.store().setFloat("ResolutionScale", 0.6f);
  PlayerSettings::applyAll(odd);
  EXPECT_EQ(rh::QualitySettings::of(odd).resolutionScale(), 0.0f);
}

// Unlike volumes and field of view, which are moved into range and then stored, a bad language or
// sensitivity is turned down with false and leaves no key behind.
TEST(PlayerSettings, RefusedValuesStoreNothing) {
  Engine engine;
  rh::ScopedLogCapture log;
  EXPECT_FALSE(PlayerSettings::setLanguage(engine, "xx"));
  EXPECT_FALSE(PlayerSettings::setSensitivity(engine, -0.5f));
  // Infinity would pass a check for negative numbers alone, so it is tried separately.
  EXPECT_FALSE(PlayerSettings::setSensitivity(engine, std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(engine.store().has("Language"));
  EXPECT_FALSE(engine.store().has("Sensitivity"));
  EXPECT_TRUE(log->contains("Settings: no language \"xx\"; not changed"));
  EXPECT_TRUE(PlayerSettings::setSensitivity(engine, 0.8f));
  EXPECT_FLOAT_EQ(engine.store().getFloat("Sensitivity", 0), 0.8f);
}

}  // namespace
}  // namespace game
