#pragma once
// Types a label's text out one character (one Unicode code point) at a time, pausing
// `textTimer` seconds after each, once per creation of the component.
//
// The label keeps its whole text and shows a growing number of its characters, so code that
// reads or sets the text meanwhile sees the real message. The pauses are in real time: the
// level start dialog types its mission text while it holds the game still.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"

namespace rh {
class Text;
}  // namespace rh

namespace game {

class TyperWriter : public rh::Component {
 public:
  rh::Ref<rh::Text> txt;  // the own label
  std::string story;      // the whole text, from the label at creation
  float textTimer = 0.05f;

  static void describe(rh::FieldTable<TyperWriter>& f);

  void onCreated() override;

 private:
  rh::Sequence type();
};

}  // namespace game
