/*
 * Maps a gun number to entries in the material lists and copies material properties between those
 * lists. The live material objects stay in place and only their properties change. Applying a skin
 * spreads one silver material over the gun's live entries, while restoring pairs each backup entry
 * with the live entry of the same index. A bad index or an empty slot becomes a warning and a
 * null, which the copying step skips.
 */
#include "frontend/gun_skins.h"

#include <array>
#include <string>

#include "platform/log/log.h"
#include "platform/media/material.h"

namespace game {
namespace {

// GunSkinEntries holds a span into these arrays, so they need static storage to outlive the call
// that returns it.
constexpr std::array<int, 1> kGun1{0};
constexpr std::array<int, 1> kGun2{1};
constexpr std::array<int, 2> kGun3{2, 3};
constexpr std::array<int, 2> kGun4{4, 5};
constexpr std::array<int, 2> kGun5{6, 7};

rh::Material* entry(const MaterialList& list, int index, const char* listName) {
  if (index >= 0 && static_cast<size_t>(index) < list.size() && list[index]) {
    return list[index].get();
  }
  rh::Log::warning(std::string("Gun skins: no material at ") + listName + " entry " +
                   std::to_string(index));
  return nullptr;
}

// Copies `from` onto each listed live entry; true when at least one was copied.
bool copyOnto(const rh::Material* from, std::span<const int> indices, const MaterialList& live) {
  if (!from) return false;
  bool copied = false;
  for (int i : indices) {
    if (rh::Material* to = entry(live, i, "live")) {
      to->copyPropertiesFrom(*from);
      copied = true;
    }
  }
  return copied;
}

}  // namespace

GunSkinEntries gunSkinEntries(int gun) {
  switch (gun) {
    case 1:
      return {0, kGun1};
    case 2:
      return {1, kGun2};
    case 3:
      return {2, kGun3};
    case 4:
      return {3, kGun4};
    case 5:
      return {4, kGun5};
    default:
      return {};
  }
}

bool applySilverSkin(int gun, const MaterialList& silver, const MaterialList& live) {
  const GunSkinEntries skin = gunSkinEntries(gun);
  if (skin.silver < 0) return false;
  return copyOnto(entry(silver, skin.silver, "silver"), skin.live, live);
}

bool restoreGunSkin(int gun, const MaterialList& backup, const MaterialList& live) {
  const GunSkinEntries skin = gunSkinEntries(gun);
  bool copied = false;
  for (int i : skin.live) {
    const std::array<int, 1> one{i};
    // copyOnto stands left of || so that it runs for each entry; the other way round, a success on
    // gun 3's entry 2 would skip entry 3.
    copied = copyOnto(entry(backup, i, "backup"), one, live) || copied;
  }
  return copied;
}

void restoreAllGunSkins(const MaterialList& backup, const MaterialList& live) {
  for (int i = 0; i < kLiveWeaponMaterials; ++i) {
    const std::array<int, 1> one{i};
    copyOnto(entry(backup, i, "backup"), one, live);
  }
}

}  // namespace game
