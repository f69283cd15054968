/*
 * Shows one randomly chosen card of a list and supplies the cards with pictures and links from
 * MoreGame's static lists. Enabling the component hides the cards, copies the lists in and then
 * picks. Each frame compares MoreGame's revision number with the one last applied, so lists that
 * change while the screen is open are copied again.
 */
#include "ui/quit_game_manager.h"

#include "platform/browser/browser.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/ui/button.h"
#include "ui/more_game.h"

namespace game {

QuitGame_Manager::QuitGame_Manager() {
  defineOperation("OpenLink", &QuitGame_Manager::OpenLink);
}

void QuitGame_Manager::describe(rh::FieldTable<QuitGame_Manager>& f) {
  f.field("Games", &QuitGame_Manager::Games);
  f.field("Pictures", &QuitGame_Manager::Pictures);
}

void QuitGame_Manager::onEnabled() {
  for (const rh::ObjectRef& card : Games) {
    if (rh::SceneObject* o = card.get()) o->setActive(false);
  }
  // Reset before the early return, so that shownCard() gives -1 when the list is empty.
  shown_ = -1;
  if (Games.empty()) return;
  applyPromotion();
  shown_ = rh::Random::global().rangeIntExclusive(0, static_cast<int>(Games.size()));
  if (rh::SceneObject* o = Games[static_cast<size_t>(shown_)].get()) {
    o->setActive(true);
    const rh::RawImage* picture =
        static_cast<size_t>(shown_) < Pictures.size() ? Pictures[shown_].get() : nullptr;
    rh::Log::info("QuitGame_Manager: card \"" + o->name() + "\" shown" +
                  (picture && picture->texture ? " with its downloaded picture" : ""));
  }
}

void QuitGame_Manager::onFrame() {
  if (appliedRevision_ != MoreGame::listsRevision) applyPromotion();
}

void QuitGame_Manager::applyPromotion() {
  appliedRevision_ = MoreGame::listsRevision;
  // Picture and link are judged separately. With five cards, three downloaded pictures and two
  // links, cards 0 and 1 get both, card 2 gets its picture, and cards 3 and 4 keep what they had.
  for (size_t i = 0; i < Games.size(); ++i) {
    if (i < MoreGame::moreGameImage.size() && MoreGame::moreGameImage[i] && i < Pictures.size()) {
      if (rh::RawImage* picture = Pictures[i].get()) {
        picture->texture = MoreGame::moreGameImage[i];
        picture->colour = glm::vec4(1.0f);
      }
    }
    if (i >= MoreGame::MoreGameLinks.size() || MoreGame::MoreGameLinks[i].empty()) continue;
    rh::SceneObject* card = Games[i].get();
    rh::Button* button = card ? card->getComponent<rh::Button>() : nullptr;
    if (!button) continue;
    // Just the argument of "OpenLink" calls is replaced; other operations on the same button keep
    // theirs.
    for (rh::TargetCall& call : button->onClick) {
      if (call.operation == "OpenLink") call.argument.value = MoreGame::MoreGameLinks[i];
    }
  }
}

void QuitGame_Manager::OpenLink(const std::string& url) {
  rh::openInBrowser(url);  // anything but an http or https address is refused with a log line
}

}  // namespace game
