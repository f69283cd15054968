#pragma once
// A mark that fades: after `holdSeconds` the alpha of its renderer's own material copy falls to
// 0 over `fadeSeconds`, then the object (with anything under it, such as an impact's particles)
// is destroyed.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class Decal : public Component {
 public:
  float holdSeconds = 4.0f;
  float fadeSeconds = 2.0f;

  static void describe(FieldTable<Decal>& f) {
    f.field("holdSeconds", &Decal::holdSeconds);
    f.field("fadeSeconds", &Decal::fadeSeconds);
  }

  void onFirstFrame() override;
  void onFrame() override;

 private:
  float age_ = 0.0f;
  float startAlpha_ = 1.0f;
};

}  // namespace rh
