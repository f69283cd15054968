#pragma once
// One button of the level-selection panel: shows its level's number (from 1), whether the level
// is open, its best time ("--:--" until the level has been completed) and the stars stored for
// it (hidden on a locked level); pressing an open one stores the level as the current one and
// starts the menu's loading screen.

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {
class AudioClip;
class AudioSource;
class Button;
class Sprite;
class Text;
}  // namespace rh

namespace game {

class StarRating;

class LevelSelection : public rh::Component {
 public:
  static constexpr const char* kNoTimeText = "--:--";
  static constexpr const char* kSecondsSuffix = " sec";

  // Set in the scene.
  int levelNo = 0;          // 0-based level index
  rh::ObjectRef levelTxt;   // its first child's Text shows the number
  rh::ObjectRef levelLock;  // its parent's Image frames the button
  rh::Ref<rh::Text> levelTimeText;
  std::shared_ptr<rh::Sprite> UnlockedImage;  // the button's own image when the level is open
  std::shared_ptr<rh::AudioClip> tapSound;
  rh::Ref<rh::AudioSource> source;
  rh::Ref<StarRating> levelStars;  // optional
  // Found on the button's own object when it is created.
  rh::Ref<rh::Button> levelButton;

  LevelSelection();
  static void describe(rh::FieldTable<LevelSelection>& f);

  void onCreated() override;
  void onFirstFrame() override;
  void onEnabled() override;

  // Bound to the button's click.
  void loadLevel();
  // Only the main menu's loadingOn().
  void LoadNext();

  bool isLocked() const;
  // "--:--", or the stored best time followed by " sec" once the level has been completed.
  std::string bestTimeText() const;

 private:
  void showTime();
  void showStars(bool open);
  void setFrameImageEnabled(bool enabled);
  void setShineEnabled(bool enabled);
};

}  // namespace game
