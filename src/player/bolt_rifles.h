#pragma once
// The bolt-action rifles. Each shot is the shot clip, then (unless it was the last cartridge)
// the bolt clip with its case.
//
// Kar98 reloads the whole magazine (a stripper clip) from empty, cartridge by cartridge
// otherwise. springfield always loads cartridge by cartridge, ending with a closing motion.

#include "player/firearm.h"

namespace game {

class BoltRifle : public Firearm {
 public:
  void fire() override;

 protected:
  rh::Sequence setFire();
  // Starts an insertion clip and its sound; its length. The cartridge goes in at 0.4 of it.
  float startInsertion(const std::string& clip, const std::shared_ptr<rh::AudioClip>& sound);
};

class Kar98 : public BoltRifle {
 public:
  static void describe(rh::FieldTable<Kar98>& f);
  void reload() override;

 private:
  rh::Sequence setreload(float waitTime);
};

class springfield : public BoltRifle {
 public:
  static void describe(rh::FieldTable<springfield>& f);
  void reload() override;

 private:
  rh::Sequence setreload();
};

}  // namespace game
