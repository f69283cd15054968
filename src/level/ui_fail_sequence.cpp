// The fail cut-scene that follows a declined or expired continue offer, and the switches for
// the level's police and neighbour characters.

#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/character/npc_ai.h"
#include "platform/character/player_character.h"
#include "platform/engine/scene_object.h"
#include "platform/media/audio_source.h"
#include "world/spawn_police.h"

namespace game {

void UIController::startFailCutscene() {
  startSequence(failCutscene());
}

rh::Sequence UIController::failCutscene() {
  // The level is lost from here on: the clock stops (it would otherwise end the level a second
  // time) and the player can neither move nor shoot props while the cut-scene plays. With the
  // level marked lost first, the player's death does not bring a game-over screen of its own.
  if (levelController()) LevelsController::isGameOver = true;
  if (levelEnd_ == LevelEnd::None) levelEnd_ = LevelEnd::Lost;
  if (rh::PlayerCharacter* p = playerCharacter()) p->die();

  GUIOff();
  OffPoliceModel();
  neighborsModelOff();
  if (rh::SceneObject* cross = ammoCross.get()) cross->setActive(false);
  if (rh::AudioSource* s = source.get(); s && failureSound) s->playOneShot(failureSound);

  co_await rh::wait(kFailSceneDelay);
  if (rh::SceneObject* scene = failScene.get()) scene->setActive(true);

  co_await rh::wait(kFailSceneSeconds);
  // The red overlay has told its story: it draws above the HUD, so it must not stay over the
  // game-over buttons.
  if (rh::SceneObject* scene = failScene.get()) scene->setActive(false);
  if (rh::SceneObject* dialog = gameOverDialog.get()) dialog->setActive(true);
  logLevelFailed();
}

void UIController::OffPoliceModel() {
  for (const rh::ObjectRef& police : policeModels) {
    if (rh::SceneObject* o = police.get()) o->setActive(false);
  }
  SpawnPolice::resetPoliceModelCount();
}

void UIController::OffPoliceModelJustOne() {
  for (size_t i = 1; i < policeModels.size(); ++i) {
    if (rh::SceneObject* o = policeModels[i].get()) o->setActive(false);
  }
  SpawnPolice::resetPoliceModelCount();
}

void UIController::setNeighboursAttack(bool canAttack) {
  for (const rh::ObjectRef& neighbour : Neighbour) {
    rh::SceneObject* o = neighbour.get();
    if (!o) continue;
    rh::NpcAi* ai = o->getComponent<rh::NpcAi>();
    if (!ai) ai = o->getComponentInChildren<rh::NpcAi>(true);
    if (ai) ai->canAttack = canAttack;
  }
}

void UIController::setNeighboursActive(bool active) {
  for (const rh::ObjectRef& neighbour : Neighbour) {
    if (rh::SceneObject* o = neighbour.get()) o->setActive(active);
  }
}

void UIController::neighborAttackTrue() {
  setNeighboursAttack(true);
}

void UIController::neighborAttackFalse() {
  setNeighboursAttack(false);
}

void UIController::neighborsModelOn() {
  setNeighboursActive(true);
}

void UIController::neighborsModelOff() {
  setNeighboursActive(false);
}

}  // namespace game
