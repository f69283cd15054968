#pragma once
// The pump shotgun: the shot clip, then (unless it was the last shell) the pump clip with its
// case. It loads shell by shell, each shown in the loading hand, and closes with one motion
// when the magazine had shells left and another (with sound and a case) when it was empty. Its
// pose rule lets it fire while a grenade throw or melee strike is under way.

#include "player/firearm.h"

namespace game {

class trenchgun : public Firearm {
 public:
  std::shared_ptr<rh::AudioClip> pumpSound, reloadonceSound, reloadlast2Sound;
  std::string toreloadAnim, reloadonceAnim, reloadlastAnim, reloadlast2Anim, pumpAnim;
  rh::ObjectRef handshell;

  trenchgun() { speed = 1.0f; }
  static void describe(rh::FieldTable<trenchgun>& f);

  void onstart() override;
  void fire() override;
  void reload() override;

 protected:
  void poseStep(float d) override;
  void markerStep() override;

 private:
  rh::Sequence setfire();
  rh::Sequence setreload();
  rh::Sequence setreload2();
  // Shell by shell; `a` and `b` split the insertion clip around the moment the shell goes in.
  rh::Sequence loadShells(float a, float b, bool fromEmpty);
};

}  // namespace game
