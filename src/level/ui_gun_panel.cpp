// The HUD's gun panel in the open-world scene: which weapon is held, which comes next, the unlock
// banner and the watch-an-advert-to-unlock button. The open-world controller drives it.

#include "ads/ads_manager.h"
#include "level/ui_controller.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

namespace game {
namespace {

constexpr float kUnlockBannerSeconds = 1.0f;
constexpr int kUnlockAdvertReward = 20000;

// The panel shows a weapon by taking the sprite (and tint) of its entry in GunsImages.
void showImage(const rh::ObjectRef& target, const std::vector<rh::Ref<rh::Image>>& images,
               int index) {
  rh::SceneObject* object = target.get();
  if (!object || index < 0 || index >= static_cast<int>(images.size())) return;
  const rh::Image* source = images[static_cast<size_t>(index)].get();
  rh::Image* shown = object->getComponent<rh::Image>();
  if (!source || !shown) return;
  shown->sprite = source->sprite;
  shown->colour = source->colour;
}

}  // namespace

void UIController::showGunOnPanel(int i) {
  showImage(CurrentGunImage, GunsImages, i);
  showImage(NextGunImage, GunsImages, i + 1);
  for (const rh::ObjectRef& marker : UnLockedGunImages) {
    if (rh::SceneObject* o = marker.get()) o->setActive(false);
  }
  if (i >= 0 && i < static_cast<int>(UnLockedGunImages.size())) {
    if (rh::SceneObject* o = UnLockedGunImages[static_cast<size_t>(i)].get()) o->setActive(true);
  }
}

void UIController::OnWatchAdToUnlockWeapon() {
  if (AdsManager* ads = AdsManager::Instance(engine())) {
    ads->ShowRewardedAd("UnlockNextWeapon", kUnlockAdvertReward);
  }
}

void UIController::JustDelay() {
  callLater("ClosePopUp", kUnlockBannerSeconds);
}

void UIController::ClosePopUp() {
  if (rh::SceneObject* o = GunUnlockPanel.get()) o->setActive(false);
}

}  // namespace game
