#pragma once
// The silver skin of a primary gun: which live weapon materials it covers and which silver
// material it copies onto them. The material lists themselves belong to the weapon shop.

#include <memory>
#include <span>
#include <vector>

namespace rh {
class Material;
}  // namespace rh

namespace game {

using MaterialList = std::vector<std::shared_ptr<rh::Material>>;

struct GunSkinEntries {
  int silver = -1;            // index into the silver list; -1: the gun has no skin
  std::span<const int> live;  // indices into the live (and backup) lists
};

// Guns 1 to 5 have skins (gun 1 -> live 0, silver 0; 2 -> 1, 1; 3 -> 2 and 3, 2; 4 -> 4 and 5, 3;
// 5 -> 6 and 7, 4); any other gun none.
GunSkinEntries gunSkinEntries(int gun);

// The number of live weapon materials (entries 0 to 7).
inline constexpr int kLiveWeaponMaterials = 8;

// Copies the gun's silver material onto its live materials. Missing entries are skipped with a
// warning. False when the gun has no skin or nothing could be copied.
bool applySilverSkin(int gun, const MaterialList& silver, const MaterialList& live);
// Copies the backup of each of the gun's live materials back onto it.
bool restoreGunSkin(int gun, const MaterialList& backup, const MaterialList& live);
// Copies the backups of live entries 0 to 7 back onto them.
void restoreAllGunSkins(const MaterialList& backup, const MaterialList& live);

}  // namespace game
