#pragma once
// The weapon shop of the menu's gun-selection panel: the category tabs, one button and one entry
// per primary gun (only the selected entry is shown), purchases of weapons and grenades with
// their confirmation and not-enough-cash dialogs, the 3D weapon display, and the weapon
// materials that the silver skins are copied onto.
//
// Material lists: the weapon models render with the shared materials of OriginalMaterials
// (eight entries); OriginalMaterialsBackup holds untouched copies of them (same order) and
// SilverMaterials the five silver skins. Which live entries belong to which gun, and which
// silver entry skins them, is gunSkinEntries() in gun_skins.h; the main menu and the reward
// dispatch copy the skins through WeaponSelection::instance.
//
// Scene buttons reach the operations by name; the bool ones take 1 (primary) or 0 (secondary).

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {
class AudioClip;
class CanvasGroup;
class Image;
class Material;
class Sprite;
class Text;
}  // namespace rh

namespace game {

class WeaponStatus;

class WeaponSelection : public rh::Component {
 public:
  static constexpr int kLiveMaterialCount = 8;  // OriginalMaterials and its backup
  static constexpr int kSilverMaterialCount = 5;
  static constexpr int kFirstLockableGun = 1;
  static constexpr int kLastLockableGun = 5;

  // The live shop, set when it is created.
  inline static rh::Ref<WeaponSelection> instance;

  // Set in the scene.
  rh::ObjectRef primaryGunsPanel;
  rh::ObjectRef primaryGuns3DParent;
  rh::ObjectRef secondaryGuns3DParent;
  std::vector<rh::ObjectRef> primaryGuns;  // entry objects (with WeaponStatus) by gun number
  std::vector<rh::ObjectRef> primaryGuns3D;
  std::vector<rh::ObjectRef> secondaryGuns3D;
  std::vector<rh::Ref<rh::Image>> primaryBtnImage;
  std::vector<std::shared_ptr<rh::Sprite>> selected;
  std::vector<std::shared_ptr<rh::Sprite>> nonSelected;
  std::vector<rh::ObjectRef> lockImg;  // entry k belongs to gun k + 1
  int grenadePrice = 0;
  rh::Ref<rh::Text> totalCash;
  rh::Ref<WeaponStatus> selectedWeapon;
  rh::Ref<WeaponStatus> selectedSecondary;
  rh::Ref<rh::CanvasGroup> mainCanvas;
  rh::ObjectRef primaryBuyPopUp;
  rh::ObjectRef secondaryBuyPopUp;
  rh::ObjectRef notEnoughCash;
  std::shared_ptr<rh::AudioClip> clicksound;  // played on the shop object's own AudioSource
  std::vector<std::shared_ptr<rh::Material>> SilverMaterials;
  std::vector<std::shared_ptr<rh::Material>> OriginalMaterials;
  std::vector<std::shared_ptr<rh::Material>> OriginalMaterialsBackup;

  WeaponSelection();
  static void describe(rh::FieldTable<WeaponSelection>& f);

  void onCreated() override;     // instance, lock images, panels, every entry hidden
  void onEnabled() override;     // hides the banner
  void onFirstFrame() override;  // shows the stored selected gun
  void onFrame() override;       // the cash text

  // Bound to buttons.
  void onClickGunsCatoguryButton(std::string_view category);  // "Primary", "Secondary", "Grenades"
  void OnClickGunButton(int gunIndex);
  void OnClickBuy(bool isPrimary);
  void OnClickYes(bool isPrimary);
  void OnClickNo(bool isPrimary);
  void OnClickNotEnoughCashOK();
  void OnClickBuyGrenade();
  void setGunsColor();  // every live material takes the properties of its backup
  void sounds();        // the click, once

 private:
  void openDialog(const rh::ObjectRef& dialog);
  void closeDialog(const rh::ObjectRef& dialog);
  void setCanvasInteractable(bool interactable);

  int shownCash_ = 0;
  bool cashShown_ = false;
};

}  // namespace game
