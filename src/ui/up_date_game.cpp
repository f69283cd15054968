/*
 * Compares the stored version text with the game's own on the first frame and switches the dialog
 * on when an update is due. The two buttons arrive as operations: btnUpdate opens the store page
 * and changes nothing here, while btnCancel hides the dialog and ends this object.
 */
#include "ui/up_date_game.h"

#include "platform/browser/browser.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"

namespace game {

UpDateGame::UpDateGame() {
  defineOperation("btnUpdate", &UpDateGame::btnUpdate);
  defineOperation("btnCancel", &UpDateGame::btnCancel);
}

void UpDateGame::describe(rh::FieldTable<UpDateGame>& f) {
  f.field("upgradePopUp", &UpDateGame::upgradePopUp);
  f.field("restrictUpdate", &UpDateGame::restrictUpdate);
  f.field("gameVersion", &UpDateGame::gameVersion);
  f.field("appStoreHost", &UpDateGame::appStoreHost);
  f.field("applicationId", &UpDateGame::applicationId);
}

void UpDateGame::onFirstFrame() {
  // Comes before the early return, so the object is kept across loads even when no update is due.
  engine().keepAcrossLoads(object());
  if (!isUpdateRequired()) return;
  rh::Log::info("UpDateGame: version " + engine().store().getString(kVersionKey, gameVersion) +
                " is announced; this is " + gameVersion);
  if (rh::SceneObject* dialog = upgradePopUp.get()) dialog->setActive(true);
}

bool UpDateGame::isUpdateRequired() const {
  // A missing entry reads as gameVersion itself, so a store without one asks for no update.
  const std::string announced = engine().store().getString(kVersionKey, gameVersion);
  return !announced.empty() && announced != gameVersion;
}

std::string UpDateGame::storeDetailsAddress() const {
  return appStoreHost + std::string(kDetailsPagePath) + applicationId;
}

void UpDateGame::btnUpdate() {
  rh::openInBrowser(storeDetailsAddress());
}

void UpDateGame::btnCancel() {
  if (restrictUpdate) return;
  if (rh::SceneObject* dialog = upgradePopUp.get()) dialog->setActive(false);
  engine().destroy(object());
}

}  // namespace game
