/*
 * Turns a description of saved progress into a running shop. build() empties the store, writes the
 * progress, loads a scene made as JSON text and keeps a pointer to its shop component; start()
 * then runs the first frame. The JSON helpers link objects by path, so the nesting in shopScene()
 * and the paths given to refTo() have to change together. The remaining helpers read the result
 * back from the scene, and the engine and its store are shared by all of them.
 */
#pragma once
// A small weapon shop for the shop tests: six primary entries (gun k costs 500 x k), their
// buttons with per-index sprites, locks on buttons 1 to 5, one 3D model per gun, a secondary
// entry and model, the three dialogs, a cash text and the canvas group the dialogs lock.
// Every object name is unique, so tests find anything with find() / findIncludingInactive().

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frontend/weapon_selection.h"
#include "frontend/weapon_status.h"
#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/prefs_manager.h"

namespace game::shop_test {

using Json = nlohmann::json;

inline constexpr int kGunCount = 6;
inline constexpr int kPriceStep = 500;
inline constexpr int kSecondaryPrice = 300;
inline constexpr int kGrenadePrice = 200;
inline constexpr double kStep = 0.1;

inline int priceOf(int gun) {
  return kPriceStep * gun;
}

inline Json refTo(const std::string& path) {
  return Json{{"ref", path}};
}

inline Json node(const std::string& name, bool active = true) {
  Json o{{"name", name}};
  if (!active) o["active"] = false;
  return o;
}

// An entry with its buy button, lock and price panel (and play button for a primary), named
// after the entry so they can be found by name.
inline Json entry(const std::string& name, bool primary, int gun, int price) {
  // An entry starts switched off, so that switching it on, by the shop or by a test, is an event
  // its component can act on.
  Json e = node(name, false);
  // The name comes twice because the children carry the entry's name: the buy button of Gun2 is
  // "Shop/Entries/Gun2/Gun2Buy". The path holds for entries placed under Shop/Entries.
  const std::string path = "Shop/Entries/" + name + "/" + name;
  Json fields{{"isPrimary", primary},
              {"gunID", gun},
              {"gunPrice", price},
              {"buyBtn", refTo(path + "Buy")},
              {"lockImg", refTo(path + "Lock")},
              {"pricePanel", refTo(path + "Price")}};
  e["children"] = Json::array({node(name + "Buy"), node(name + "Lock"), node(name + "Price")});
  if (primary) {
    e["children"].push_back(node(name + "Play"));
    fields["playBtn"] = refTo(path + "Play");
  }
  e["components"] = Json::array({Json{{"type", "WeaponStatus"}, {"fields", fields}}});
  return e;
}

inline std::string shopScene(bool withShop = true) {
  Json buttons = node("Buttons");
  Json entries = node("Entries");
  Json models = node("Primary3D");
  Json fields{{"primaryGunsPanel", refTo("Shop/Entries")},
              {"primaryGuns3DParent", refTo("Shop/Primary3D")},
              {"secondaryGuns3DParent", refTo("Shop/Secondary3D")},
              {"grenadePrice", kGrenadePrice},
              {"totalCash", refTo("Shop/Cash")},
              {"mainCanvas", refTo("Shop/Group")},
              {"primaryBuyPopUp", refTo("Shop/BuyPrimary")},
              {"secondaryBuyPopUp", refTo("Shop/BuySecondary")},
              {"notEnoughCash", refTo("Shop/NoCash")},
              {"clicksound", "click"},
              {"secondaryGuns3D", Json::array({refTo("Shop/Secondary3D/Sec3D0")})}};
  // Position k in the gun, model, image and sprite lists stands for gun k, so they have to be
  // filled in the same order. A list not yet present starts as null and turns into an array at its
  // first push_back.
  for (int k = 0; k < kGunCount; ++k) {
    const std::string n = std::to_string(k);
    Json button = node("Button" + n);
    button["components"] = Json::array({Json{{"type", "Image"}}});
    // Gun 0 adds nothing to lockImg, so that list is one shorter and shifted: lockImg[0] is the
    // lock of gun 1 and lockImg[4] that of gun 5.
    if (k >= 1) {
      button["children"] = Json::array({node("ButtonLock" + n)});
      fields["lockImg"].push_back(refTo("Shop/Buttons/Button" + n + "/ButtonLock" + n));
    }
    buttons["children"].push_back(button);
    entries["children"].push_back(entry("Gun" + n, true, k, priceOf(k)));
    models["children"].push_back(node("Model" + n, false));
    fields["primaryGuns"].push_back(refTo("Shop/Entries/Gun" + n));
    fields["primaryGuns3D"].push_back(refTo("Shop/Primary3D/Model" + n));
    fields["primaryBtnImage"].push_back(refTo("Shop/Buttons/Button" + n));
    fields["selected"].push_back("test/selected" + n);
    fields["nonSelected"].push_back("test/normal" + n);
  }
  entries["children"].push_back(entry("Secondary0", false, 0, kSecondaryPrice));
  Json secondary = node("Secondary3D");
  secondary["children"] = Json::array({node("Sec3D0", false)});
  Json cash = node("Cash");
  cash["components"] = Json::array({Json{{"type", "Text"}}});
  Json group = node("Group");
  group["components"] = Json::array({Json{{"type", "CanvasGroup"}}});

  Json shop = node("Shop");
  shop["components"] = Json::array({Json{{"type", "AudioSource"}}});
  if (withShop) shop["components"].push_back(Json{{"type", "WeaponSelection"}, {"fields", fields}});
  // The parts are copied into the shop here, so each has to be complete by now; a later change to
  // entries, say, would not reach the scene.
  shop["children"] =
      Json::array({buttons, entries, models, secondary, cash, group, node("BuyPrimary", false),
                   node("BuySecondary", false), node("NoCash", false)});
  return Json{{"objects", Json::array({shop})}}.dump();
}

// The saved progress a test starts from.
struct Progress {
  int cash = 0;
  std::vector<int> ownedGuns{1};
  int selectedGun = -1;  // -1: nothing stored (the default, gun 1)
};

class ShopTest : public ::testing::Test {
 protected:
  ShopTest() { rh::registerGameComponents(); }

  void build(const Progress& progress, bool withShop = true) {
    rh::KeyValueStore& store = engine.store();
    store.deleteAll();
    // Zero cash is left unstored, so such a test also covers the default for a missing key.
    if (progress.cash != 0) PrefsManager::setTotalCash(progress.cash);
    for (int gun : progress.ownedGuns) PrefsManager::setGunStatus(gun, PrefsManager::unLocked);
    if (progress.selectedGun >= 0) PrefsManager::setSelectedGun(progress.selectedGun);
    // The progress has to be stored before this load, because the locks on the gun buttons are
    // already set from it when the scene is created, before any frame.
    ASSERT_TRUE(engine.loadSceneFromText("Main", shopScene(withShop)));
    shop = withShop ? engine.find("Shop")->getComponent<WeaponSelection>() : nullptr;
  }
  // Runs the first frame (the stored gun is shown).
  void start() { engine.frame(kStep); }

  rh::SceneObject& obj(const std::string& name) {
    rh::SceneObject* o = engine.findIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // Takes the parents into account. Gun2Buy is itself on in the scene, yet it does not count as
  // shown while its entry Gun2 is off.
  bool shown(const std::string& name) { return obj(name).activeInHierarchy(); }
  bool canvasInteractable() {
    return engine.find("Shop/Group")->getComponent<rh::CanvasGroup>()->interactable;
  }
  const rh::Sprite* spriteOf(int button) {
    return obj("Button" + std::to_string(button)).getComponent<rh::Image>()->sprite.get();
  }
  const rh::Sprite* named(const std::string& name) {
    return rh::AssetRegistry<rh::Sprite>::get(name).get();
  }
  // Which of the six primary entries (and models) are shown.
  std::vector<int> shownEntries() {
    // Listing the guns in rising order lets a test state in one comparison which are on and that
    // the others are off.
    std::vector<int> out;
    for (int k = 0; k < kGunCount; ++k) {
      if (shown("Gun" + std::to_string(k))) out.push_back(k);
    }
    return out;
  }
  std::vector<int> shownModels() {
    std::vector<int> out;
    for (int k = 0; k < kGunCount; ++k) {
      if (shown("Model" + std::to_string(k))) out.push_back(k);
    }
    return out;
  }

  // Members are created in order and destroyed in reverse, so with log before engine the capture
  // covers the engine's whole life.
  rh::ScopedLogCapture log;
  rh::Engine engine;
  // Belongs to the loaded scene, not to the fixture. It is null after a build without the shop
  // component, and each successful build() sets it again.
  WeaponSelection* shop = nullptr;
};

}  // namespace game::shop_test
