#pragma once
// The kinds of breakable props and the task list's record per kind.

#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace game {

// Every destructible prop carries one of these; the task list groups props by it. The numeric
// values index Constants::itemName() and are what scene files and saved data hold.
enum class ItemId : std::int32_t {
  bottle = 0,
  ceilingBulb = 1,
  cup = 2,
  Desk = 3,  // the desk lamp
  Laptop = 4,
  Melon = 5,
  Watermelon = 6,
  Pallet = 7,
  MetalBarrell = 8,
  woodenBarrel = 9,
  plate = 10,
  Plant = 11,
  Rabbit = 12,
  girl = 13,
  TV = 14,
  LCD = 15,
  Vase = 16,
  WoodenBox = 17,
  smallVase = 18,
};

inline constexpr int kItemIdCount = 19;

// One row of the in-level task list: a prop kind present in the level and how many still stand.
struct itemInfo {
  std::string itemName;  // display name, copied from Constants::itemName()[itemId]
  ItemId itemId = ItemId::bottle;
  rh::ObjectRef item;  // the list row (child 0: name text, child 1: count text)
  int itemCount = 0;

  static void describe(rh::FieldTable<itemInfo>& f) {
    f.field("itemName", &itemInfo::itemName);
    f.field("itemId", &itemInfo::itemId);
    f.field("item", &itemInfo::item);
    f.field("itemCount", &itemInfo::itemCount);
  }
};

}  // namespace game

// Scene files may name prop kinds ("itemId": "MetalBarrell") as well as number them.
template <>
struct rh::EnumNames<game::ItemId> {
  static constexpr std::array names{
      "bottle", "ceilingBulb",  "cup",          "Desk",      "Laptop",   "Melon",  "Watermelon",
      "Pallet", "MetalBarrell", "woodenBarrel", "plate",     "Plant",    "Rabbit", "girl",
      "TV",     "LCD",          "Vase",         "WoodenBox", "smallVase"};
};
static_assert(rh::EnumNames<game::ItemId>::names.size() == game::kItemIdCount);
