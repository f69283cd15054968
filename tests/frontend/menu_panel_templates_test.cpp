// The shipped gun-selection and level-selection panels: each builds in a scene without an error
// line; the shop has one priced entry per primary gun, a lock per lockable gun and the eight
// live, eight backup and five silver materials the skins need, with every gun model drawn with
// its own live materials; the level panel has one button per campaign level; and both panels
// work when their buttons are clicked.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frontend/gun_skins.h"
#include "frontend/level_selection.h"
#include "frontend/weapon_selection.h"
#include "frontend/weapon_status.h"
#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/material.h"
#include "platform/media/mesh_renderer.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "state/prefs_manager.h"

namespace game {
namespace {

// Loads the two shipped panel templates into a small scene with a camera and checks their wiring,
// materials, placement and buttons. Each test calls load, which runs first-run set-up, builds the
// scene, steps one frame and finds the shop; after that, objects are reached by path and buttons
// are clicked through the scene. Preferences that must shape the panels as they are built are
// written before load. Weapon materials are shared between scenes, so the fixture resets them when
// a test ends.
constexpr double kStep = 0.1;
// Guns are numbered 0 to 5, and the number doubles as the index into the shop's lists.
constexpr int kPrimaryGuns = 6;
// Levels are stored as 0 to 11 but shown to the player as 1 to 12.
constexpr int kCampaignLevels = 12;

// The menu's camera: where the weapon display is set to be seen from.
constexpr const char* kPanelsScene = R"({"objects": [
  {"name": "MenuCamera", "position": [0, 1.2, -3],
   "components": [{"type": "Camera", "fields": {"fieldOfView": 50}}]},
  {"template": "templates/main/gun_selection"},
  {"template": "templates/main/level_selection"}]})";

// Counts warnings as problems too, relying on the log levels being ordered by severity.
bool hasProblemLine(const rh::CaptureSink& sink) {
  for (const auto& e : sink.entries()) {
    if (e.level >= rh::LogLevel::Warning) return true;
  }
  return false;
}

// Joins the same lines that hasProblemLine looks for, so a failed check prints what was logged.
std::string problemLines(const rh::CaptureSink& sink) {
  std::string out;
  for (const auto& e : sink.entries()) {
    if (e.level >= rh::LogLevel::Warning) out += e.text + "\n";
  }
  return out;
}

class MenuPanels : public ::testing::Test {
 protected:
  // The component types must be registered before load, because the scene and its templates name
  // them as text.
  MenuPanels() { rh::registerGameComponents(); }
  // Runs before the members are destroyed, so the engine and the shop's lists are still alive for
  // the reset.
  ~MenuPanels() override {
    // The live weapon materials are shared assets: leave them as the files describe them.
    if (WeaponSelection* s = WeaponSelection::instance.get()) s->setGunsColor();
  }

  // Set-up comes first so that the panels are built from a prepared game, with gun 1 and the first
  // level open. An ASSERT that fails here ends load, not the test that called it.
  void load() {
    PrefsManager::firstRunSetUp();
    ASSERT_TRUE(engine.loadSceneFromText("Main", kPanelsScene));
    engine.frame(kStep);
    shop = engine.find("GunSelection")->getComponent<WeaponSelection>();
    ASSERT_NE(shop, nullptr);
  }
  // The object at a path of names from a root, switched on or not.
  rh::SceneObject& obj(const std::string& path) {
    size_t start = 0;
    size_t slash = path.find('/');
    // The first name is looked up in the whole scene, and the rest are followed child by child.
    // For GunSelection/Panel/Shop that means finding GunSelection, then its child Panel, then Shop
    // below that.
    rh::SceneObject* o = engine.findIncludingInactive(path.substr(0, slash));
    while (o && slash != std::string::npos) {
      start = slash + 1;
      slash = path.find('/', start);
      // For the last name slash is npos, which makes the length far too large; substr cuts it off
      // at the end of the string, so the last name needs no special case.
      const std::string name = path.substr(start, slash - start);
      rh::SceneObject* child = nullptr;
      for (const rh::Transform* c : o->transform().children()) {
        // The search does not stop at a match, so among children with the same name the last one
        // wins.
        if (c->object().name() == name) child = &c->object();
      }
      o = child;
    }
    if (!o) ADD_FAILURE() << "no object " << path;
    // A missing object is recorded as a failure, but the caller still gets a valid reference, to a
    // new and empty object named after the path.
    return o ? *o : engine.createObject("missing " + path);
  }
  // Passes on whether the button took the click. False is a meaningful answer: tests use it to
  // show that a locked shop or a locked level refuses input.
  bool click(const std::string& path) { return obj(path).getComponent<rh::Button>()->click(); }

  // Declared before the engine, so it also captures what the engine logs while it is being built
  // and torn down.
  rh::ScopedLogCapture log;
  rh::Engine engine;
  WeaponSelection* shop = nullptr;
};

TEST_F(MenuPanels, BothPanelsBuildWithoutAProblemLine) {
  load();
  // Five more frames of 0.1 seconds follow the one in load, so problems logged by early updates
  // count as well as those from building.
  engine.runFrames(5, kStep);
  EXPECT_FALSE(hasProblemLine(log.sink())) << problemLines(log.sink());
}

TEST_F(MenuPanels, TheShopHasOnePricedEntryPerPrimaryGunWithItsOwnParts) {
  load();
  // The sizes are asserted, not just expected, because the loop below indexes these lists by gun
  // number.
  ASSERT_EQ(shop->primaryGuns.size(), static_cast<size_t>(kPrimaryGuns));
  ASSERT_EQ(shop->primaryGuns3D.size(), static_cast<size_t>(kPrimaryGuns));
  ASSERT_EQ(shop->primaryBtnImage.size(), static_cast<size_t>(kPrimaryGuns));
  ASSERT_EQ(shop->selected.size(), static_cast<size_t>(kPrimaryGuns));
  ASSERT_EQ(shop->nonSelected.size(), static_cast<size_t>(kPrimaryGuns));
  // One fewer than the guns, since one of the six has no lock.
  ASSERT_EQ(shop->lockImg.size(), 5u);
  EXPECT_GT(shop->grenadePrice, 0);
  EXPECT_TRUE(shop->totalCash);
  EXPECT_TRUE(shop->mainCanvas);
  EXPECT_TRUE(shop->primaryBuyPopUp && shop->secondaryBuyPopUp && shop->notEnoughCash);
  // Starts below zero so that a free first gun would pass; after that each price must be strictly
  // higher than the one before.
  int lastPrice = -1;
  // Kept across the whole loop, so a part used twice is caught even between guns: six entries with
  // four parts each must give 24 different objects.
  std::set<const rh::SceneObject*> parts;
  for (int gun = 0; gun < kPrimaryGuns; ++gun) {
    SCOPED_TRACE("gun " + std::to_string(gun));
    ASSERT_TRUE(shop->primaryGuns[gun]);
    const WeaponStatus* entry = shop->primaryGuns[gun]->getComponent<WeaponStatus>();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isPrimary);
    EXPECT_EQ(entry->gunID, gun);
    EXPECT_GT(entry->gunPrice, lastPrice);  // dearer guns further down the list
    lastPrice = entry->gunPrice;
    for (const rh::ObjectRef& part :
         {entry->buyBtn, entry->playBtn, entry->lockImg, entry->pricePanel}) {
      ASSERT_TRUE(part);
      EXPECT_TRUE(parts.insert(part.get()).second) << part->name() << " is shared";
    }
    // The price panel shows the entry's own price.
    const rh::Text* price = entry->pricePanel->getComponentInChildren<rh::Text>(true);
    ASSERT_NE(price, nullptr);
    // Looks for the number inside the label, so the text may hold other characters around the
    // price.
    EXPECT_NE(price->text.find(std::to_string(entry->gunPrice)), std::string::npos) << price->text;
    EXPECT_TRUE(shop->primaryGuns3D[gun]);
  }
}

TEST_F(MenuPanels, TheMaterialListsHaveTheShapeTheSkinsNeed) {
  load();
  ASSERT_EQ(shop->OriginalMaterials.size(), 8u);
  ASSERT_EQ(shop->OriginalMaterialsBackup.size(), 8u);
  ASSERT_EQ(shop->SilverMaterials.size(), 5u);
  const std::string materials = engine.assetsDir() + "/materials/";
  // Shared by the three lists, so 8 + 8 + 5 = 21 different materials are needed. One material
  // serving as both live and backup would be overwritten by the skin it is meant to undo.
  std::set<const rh::Material*> distinct;
  for (const auto* list :
       {&shop->OriginalMaterials, &shop->OriginalMaterialsBackup, &shop->SilverMaterials}) {
    for (const auto& m : *list) {
      ASSERT_NE(m, nullptr);
      EXPECT_TRUE(std::filesystem::is_regular_file(materials + m->name() + ".json")) << m->name();
      EXPECT_TRUE(distinct.insert(m.get()).second) << m->name() << " is listed twice";
    }
  }
  // The backups must equal the live materials before any skin is applied, or resetting a gun would
  // change its look instead of restoring it.
  for (size_t i = 0; i < 8; ++i) {
    const rh::Material& live = *shop->OriginalMaterials[i];
    const rh::Material& backup = *shop->OriginalMaterialsBackup[i];
    EXPECT_EQ(live.color, backup.color) << i;
    EXPECT_EQ(live.floats(), backup.floats()) << i;
    EXPECT_EQ(live.colors(), backup.colors()) << i;
  }
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_GT(shop->SilverMaterials[i]->getFloat("metallic"), 0.9f) << i;
  }
}

// Each gun model draws with exactly the live entries its skin covers, so a silver skin shows on
// that gun and no other; gun 0 uses none of them.
TEST_F(MenuPanels, EachGunModelDrawsWithTheLiveMaterialsOfItsSkin) {
  load();
  for (int gun = 0; gun < kPrimaryGuns; ++gun) {
    SCOPED_TRACE("gun " + std::to_string(gun));
    std::vector<rh::MeshRenderer*> renderers;
    // Includes inactive objects, because models of guns that are not selected are switched off.
    shop->primaryGuns3D[gun]->getComponentsInChildren(renderers, /*includeInactive=*/true);
    ASSERT_FALSE(renderers.empty());
    std::set<int> used;
    for (const rh::MeshRenderer* r : renderers) {
      for (const auto& m : r->materials) {
        for (int i = 0; i < 8; ++i) {
          // Compares the pointers, not names or colours: a skin changes the shared object itself,
          // so a renderer holding a lookalike copy would never turn silver. Materials outside the
          // list are ignored, so a model may have other parts.
          if (m == shop->OriginalMaterials[i]) used.insert(i);
        }
      }
    }
    const GunSkinEntries skin = gunSkinEntries(gun);
    // Sets are compared, so the order of the renderers and repeated use of a material do not
    // matter, but a missing or an extra entry fails.
    const std::set<int> expected(skin.live.begin(), skin.live.end());
    EXPECT_EQ(used, expected);
  }
}

// Every primary model lies wholly in the free middle of the screen (1280 x 720, y from the
// bottom): right of the gun list, left of the skin buttons, above the entry's name and below
// the category tabs, so no part of a gun hides under the UI.
TEST_F(MenuPanels, EveryGunModelIsInViewOfTheMenuCameraInTheFreeMiddleOfTheShop) {
  load();
  const rh::Camera& camera = *obj("MenuCamera").getComponent<rh::Camera>();
  const glm::vec2 screen(1280.0f, 720.0f);
  // Together the four limits leave a window 560 wide (410 to 970) and 312 high (300 to 612).
  constexpr float kGunListRight = 410.0f;
  constexpr float kSkinButtonsLeft = 970.0f;
  constexpr float kEntryNameTop = 300.0f;
  constexpr float kTabsBottom = 612.0f;
  for (int gun = 0; gun < kPrimaryGuns; ++gun) {
    SCOPED_TRACE("gun " + std::to_string(gun));
    std::vector<rh::MeshRenderer*> renderers;
    shop->primaryGuns3D[gun]->getComponentsInChildren(renderers, true);
    for (const rh::MeshRenderer* r : renderers) {
      rh::MeshBounds box;
      ASSERT_TRUE(r->worldBounds(box)) << r->object().name();
      // The three bits of corner choose max or min for x, y and z: corner 5, binary 101, is max x,
      // min y, max z. With all eight corners in front of the camera and inside the window, the
      // rest of the box is inside too.
      for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? box.max.x : box.min.x,
                          (corner & 2) ? box.max.y : box.min.y,
                          (corner & 4) ? box.max.z : box.min.z);
        const glm::vec3 s = camera.worldToScreenPoint(p, screen);
        // A point behind the camera can still project to a believable x and y, so depth is checked
        // as well.
        EXPECT_GT(s.z, 0.0f) << r->object().name();
        EXPECT_GT(s.x, kGunListRight) << r->object().name();
        EXPECT_LT(s.x, kSkinButtonsLeft) << r->object().name();
        EXPECT_GT(s.y, kEntryNameTop) << r->object().name();
        EXPECT_LT(s.y, kTabsBottom) << r->object().name();
      }
    }
  }
}

TEST_F(MenuPanels, ASilverSkinChangesOnlyItsGunsModelAndTheResetUndoesIt) {
  load();
  // A copy, not a reference, since the skin is about to overwrite the live colour.
  const glm::vec4 before = shop->OriginalMaterials[4]->color;
  // For gun 4 the skin covers live entries 4 and 5, both coloured from silver entry 3. The colours
  // are then read through the model's renderers, which shows that the change reaches what is
  // drawn.
  ASSERT_TRUE(applySilverSkin(4, shop->SilverMaterials, shop->OriginalMaterials));
  std::vector<rh::MeshRenderer*> renderers;
  shop->primaryGuns3D[4]->getComponentsInChildren(renderers, true);
  for (const rh::MeshRenderer* r : renderers) {
    const std::string& name = r->sharedMaterial()->name();
    if (name == shop->OriginalMaterials[4]->name() || name == shop->OriginalMaterials[5]->name()) {
      EXPECT_EQ(r->sharedMaterial()->color, shop->SilverMaterials[3]->color) << name;
    }
  }
  // Entry 6 is the neighbour just past gun 4's pair and belongs to gun 5, so it must still match
  // its backup.
  EXPECT_EQ(shop->OriginalMaterials[6]->color, shop->OriginalMaterialsBackup[6]->color);
  shop->setGunsColor();
  EXPECT_EQ(shop->OriginalMaterials[4]->color, before);
}

TEST_F(MenuPanels, TheShopButtonsSelectAndBuyThroughTheScene) {
  // Enough for the gun and the grenade bought below, so neither purchase can end in the dialog
  // about missing cash.
  PrefsManager::setTotalCash(100000);
  load();
  const std::string shopPath = "GunSelection/Panel/Shop/";
  const std::string entries = shopPath + "PrimaryGunsPanel/Entries/";
  EXPECT_TRUE(obj(entries + "Gun1").activeSelf());  // the first-run gun
  EXPECT_TRUE(obj("GunSelection/Guns3D/Primary/Gun1").activeSelf());

  ASSERT_TRUE(click(shopPath + "PrimaryGunsPanel/GunButtons/GunButton3"));
  // Choosing a gun stores it at once, even though it is still locked; what shows that it is not
  // owned is the buy button standing where the play button would be.
  EXPECT_EQ(PrefsManager::getSelectedGun(), 3);
  EXPECT_TRUE(obj(entries + "Gun3/BuyButton").activeInHierarchy());
  EXPECT_FALSE(obj(entries + "Gun3/PlayButton").activeInHierarchy());
  ASSERT_TRUE(click(entries + "Gun3/BuyButton"));
  EXPECT_TRUE(obj("GunSelection/Panel/Dialogs/PrimaryBuyPopUp").activeSelf());
  EXPECT_FALSE(click(entries + "Gun3/BuyButton"));  // the shop is locked while the dialog is up
  // The purchase happens on this answer. It must unlock the gun in the preferences, swap buy for
  // play and remove the lock from the list button.
  ASSERT_TRUE(click("GunSelection/Panel/Dialogs/PrimaryBuyPopUp/Panel/YesButton"));
  EXPECT_EQ(PrefsManager::getGunStatus(3), "Unlocked");
  EXPECT_TRUE(obj(entries + "Gun3/PlayButton").activeInHierarchy());
  EXPECT_FALSE(obj(shopPath + "PrimaryGunsPanel/GunButtons/GunButton3/Lock").activeSelf());

  ASSERT_TRUE(click(shopPath + "Tabs/TabGrenades"));
  // The grenade tab hides both groups of gun models, so none is left standing behind the grenade
  // shop.
  EXPECT_FALSE(obj("GunSelection/Guns3D/Primary").activeSelf());
  EXPECT_FALSE(obj("GunSelection/Guns3D/Secondary").activeSelf());
  // Read after the gun has been paid for, so the difference below is the grenade's price alone.
  const int cash = PrefsManager::getTotalCash();
  ASSERT_TRUE(click(shopPath + "GrenadeShop/BuyGrenadeButton"));
  EXPECT_EQ(PrefsManager::getTotalCash(), cash - shop->grenadePrice);
  ASSERT_TRUE(click(shopPath + "Tabs/TabPrimary"));
  EXPECT_TRUE(obj(shopPath + "PrimaryGunsPanel").activeSelf());
}

TEST_F(MenuPanels, NotEnoughCashOpensItsDialogWhoseButtonClosesIt) {
  load();
  // setTotalCash adds, so adding the negated total brings it to zero. It runs after load because
  // first-run set-up grants cash.
  PrefsManager::setTotalCash(-PrefsManager::getTotalCash());
  const std::string shopPath = "GunSelection/Panel/Shop/";
  ASSERT_TRUE(click(shopPath + "PrimaryGunsPanel/GunButtons/GunButton5"));
  ASSERT_TRUE(click(shopPath + "PrimaryGunsPanel/Entries/Gun5/BuyButton"));
  EXPECT_TRUE(obj("GunSelection/Panel/Dialogs/NotEnoughCash").activeSelf());
  ASSERT_TRUE(click("GunSelection/Panel/Dialogs/NotEnoughCash/Panel/OkButton"));
  EXPECT_FALSE(obj("GunSelection/Panel/Dialogs/NotEnoughCash").activeSelf());
  // Closing the dialog must also unlock the shop, or its buttons would go on refusing clicks.
  EXPECT_TRUE(obj("GunSelection/Panel/Shop").getComponent<rh::CanvasGroup>()->interactable);
}

TEST_F(MenuPanels, TheLevelPanelHasOneButtonPerCampaignLevel) {
  load();
  std::vector<LevelSelection*> buttons;
  // The order found is the order in the panel, so comparing levelNo with the index also checks
  // that the buttons are laid out in level order.
  obj("LevelSelection").getComponentsInChildren(buttons, true);
  ASSERT_EQ(buttons.size(), static_cast<size_t>(kCampaignLevels));
  for (int level = 0; level < kCampaignLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const LevelSelection& b = *buttons[level];
    EXPECT_EQ(b.levelNo, level);
    ASSERT_TRUE(b.levelTxt && b.levelLock && b.levelTimeText && b.source);
    EXPECT_EQ(b.levelLock->parent()->name(), "Frame");
    EXPECT_TRUE(b.levelButton);
    // The number is not on levelTxt itself but on its first child, and counts from one: level 0
    // reads 1 and level 11 reads 12.
    const auto& numberChildren = b.levelTxt->transform().children();
    ASSERT_FALSE(numberChildren.empty());
    EXPECT_EQ(numberChildren.front()->object().getComponent<rh::Text>()->text,
              std::to_string(level + 1));
    EXPECT_EQ(b.levelLock->activeSelf(), level != 0);             // only the first level is open
    EXPECT_EQ(b.levelTimeText->text, level == 0 ? "--:--" : "");  // locked: no time
  }
}

TEST_F(MenuPanels, ALevelButtonStoresItsLevelWhenClicked) {
  // Written before load so that the button is already open when the panel is built.
  PrefsManager::setCurrentLevelStatus(4, PrefsManager::unLocked);
  load();
  // Object names count from one and stored levels from zero, so Level5 stores 4.
  ASSERT_TRUE(click("LevelSelection/Grid/Level5"));
  EXPECT_EQ(PrefsManager::getCurrentLevel(), 4);
  EXPECT_FALSE(click("LevelSelection/Grid/Level6"));  // locked
  // The refused click must leave the earlier choice in place, not store 5.
  EXPECT_EQ(PrefsManager::getCurrentLevel(), 4);
}

}  // namespace
}  // namespace game
