#pragma once
// The quit screen's cross-promotion cards: each time the screen opens it hides every card and
// shows one chosen at random. A card's button calls OpenLink with its address, which opens in
// the system's browser. Card n (counting from 0) shows the n-th downloaded picture and opens
// the n-th store link of the cross-promotion data (more_game.h) once those exist; until then it
// keeps the picture and address its scene gives it. Pictures that arrive while the screen is
// open appear at once.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/ui/raw_image.h"

namespace game {

class QuitGame_Manager : public rh::Component {  // NOLINT: the scene files' type name
 public:
  std::vector<rh::ObjectRef> Games;             // one card each
  std::vector<rh::Ref<rh::RawImage>> Pictures;  // each card's picture, in the same order

  QuitGame_Manager();
  static void describe(rh::FieldTable<QuitGame_Manager>& f);

  void onEnabled() override;
  void onFrame() override;

  void OpenLink(const std::string& url);
  // The card shown now; -1 when there is none.
  int shownCard() const { return shown_; }

 private:
  void applyPromotion();
  int shown_ = -1;
  uint32_t appliedRevision_ = 0;
};

}  // namespace game
