// Prop names, coins, sound, the per-level unlock flag and stars, and the experience levels.

#include "state/constants.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <utility>

#include "platform/engine/fields.h"
#include "platform/log/log.h"
#include "state/game_store.h"
#include "state_test_support.h"

namespace game::state_test {
namespace {

using ConstantsTest = StateTest;

// Equal addresses from two calls show that the accessor returns a reference to one lasting list
// rather than building a new one. The size is asserted before the list is indexed.
TEST_F(ConstantsTest, ItemNamesAreBuiltOnceInItemIdOrder) {
  const std::vector<std::string>& first = Constants::itemName();
  const std::vector<std::string>& second = Constants::itemName();
  EXPECT_EQ(&first, &second);
  ASSERT_EQ(first.size(), 19u);

  // Pairing each id with its text checks that the enum's numeric value is the index into the list,
  // so inserting or reordering an ItemId without moving its name fails here.
  const std::pair<ItemId, const char*> expected[] = {
      {ItemId::bottle, "瓶"},
      {ItemId::ceilingBulb, "CEILING BULB"},
      {ItemId::cup, "CUP"},
      {ItemId::Desk, "DESK LAMP"},
      {ItemId::Laptop, "LAPTOP"},
      {ItemId::Melon, "瓜"},
      {ItemId::Watermelon, "WATERMELON"},
      {ItemId::Pallet, "PALLET"},
      {ItemId::MetalBarrell, "METAL BARREL"},
      {ItemId::woodenBarrel, "WOODEN BARREL"},
      {ItemId::plate, "PLATE"},
      {ItemId::Plant, "植物"},
      {ItemId::Rabbit, "RABBIT STATUE"},
      {ItemId::girl, "GIRL STATUE"},
      {ItemId::TV, "TV"},
      {ItemId::LCD, "LCD"},
      {ItemId::Vase, "VASE"},
      {ItemId::WoodenBox, "WOODEN BOX"},
      {ItemId::smallVase, "SMALL VASE"},
  };
  for (const auto& [id, name] : expected) {
    EXPECT_EQ(first[static_cast<size_t>(id)], name) << "ItemId " << static_cast<int>(id);
  }
}

// A null resolver: the prop-kind fields hold no references.
class NoReferences : public rh::LoadContext {
 public:
  rh::SceneObject* resolveObject(rh::FieldValue) override { return nullptr; }
  rh::Component* resolveComponent(rh::FieldValue) override { return nullptr; }
  rh::SceneObject* resolveTemplate(const std::string&) override { return nullptr; }
};

// A prop kind loads from either its enumerator name or its number, and is saved as the quoted
// name. Number 18 is smallVase, the last of the 19 kinds.
TEST(ItemIdFieldTest, SceneFilesNameOrNumberPropKinds) {
  NoReferences ctx;
  ItemId id = ItemId::bottle;
  rh::FieldCodec<ItemId>::load(id, rh::FieldData("MetalBarrell").view(), ctx);
  EXPECT_EQ(id, ItemId::MetalBarrell);
  rh::FieldCodec<ItemId>::load(id, rh::FieldData(18).view(), ctx);
  EXPECT_EQ(id, ItemId::smallVase);
  EXPECT_EQ(rh::FieldCodec<ItemId>::save(ItemId::Desk).text(), "\"Desk\"");
  // The enumerator is spelled with a double l, and names must match exactly, so the single-l
  // spelling is rejected with an error instead of falling back to some default kind.
  EXPECT_THROW(rh::FieldCodec<ItemId>::load(id, rh::FieldData("MetalBarrel").view(), ctx),
               rh::FieldError);
}

struct XpCase {
  std::int32_t xp;
  int level;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; without it
// a failing case would be printed as raw bytes.
void PrintTo(const XpCase& c, std::ostream* os) {
  *os << "xp " << c.xp << " -> " << c.level;
}

class PlayerLevelTest : public StateTest, public ::testing::WithParamInterface<XpCase> {};

// Checks the level from both sides: its own threshold is reached and the next one is not. This
// also covers the ends, where level -1 counts as reached and level 12, past the highest level
// given here, does not.
TEST_P(PlayerLevelTest, LevelIsTheHighestThresholdReached) {
  store->setInt("playerXP", GetParam().xp);
  EXPECT_EQ(Constants::playerLevel(), GetParam().level);
  EXPECT_TRUE(Constants::isXpReached(GetParam().level));
  EXPECT_FALSE(Constants::isXpReached(GetParam().level + 1));
}

// Most thresholds appear with the value just below them, so an off-by-one comparison fails: 109 is
// still level 1 and 110 is level 2. Negative experience gives level -1.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, PlayerLevelTest,
    ::testing::Values(XpCase{std::numeric_limits<std::int32_t>::min(), -1}, XpCase{-1, -1},
                      XpCase{0, 0}, XpCase{9, 0}, XpCase{10, 1}, XpCase{109, 1}, XpCase{110, 2},
                      XpCase{309, 2}, XpCase{310, 3}, XpCase{499, 3}, XpCase{500, 4},
                      XpCase{999, 4}, XpCase{1000, 5}, XpCase{1999, 5}, XpCase{2000, 6},
                      XpCase{4999, 6}, XpCase{5000, 7}, XpCase{9999, 7}, XpCase{10000, 8},
                      XpCase{14999, 8}, XpCase{15000, 9}, XpCase{19999, 9}, XpCase{20000, 10},
                      XpCase{4999999, 10}, XpCase{5000000, 11},
                      XpCase{std::numeric_limits<std::int32_t>::max(), 11}));

// With no stored value, reading gives 10 but adding starts from 0, so adding 5 stores 5, not 15,
// and the level drops from 1 to 0. Adding 105 then gives 110, and subtracting 120 gives -10:
// experience has no floor at zero.
TEST_F(ConstantsTest, ExperienceReadsTenButAddsToZeroWhenAbsent) {
  EXPECT_EQ(Constants::playerXP(), 10);
  EXPECT_EQ(Constants::playerLevel(), 1);

  Constants::playerXP(5);
  EXPECT_EQ(store->getInt("playerXP", -99), 5);
  EXPECT_EQ(Constants::playerLevel(), 0);

  Constants::playerXP(105);
  EXPECT_EQ(Constants::playerXP(), 110);
  EXPECT_EQ(Constants::playerLevel(), 2);

  Constants::playerXP(-120);
  EXPECT_EQ(Constants::playerXP(), -10);
  EXPECT_EQ(Constants::playerLevel(), -1);
}

// Starting one below the limit, adding 10 would overflow; the sum is held at the maximum and the
// event is logged.
TEST_F(ConstantsTest, ExperienceHoldsAtTheIntLimitInsteadOfWrapping) {
  rh::ScopedLogCapture log;
  store->setInt("playerXP", std::numeric_limits<std::int32_t>::max() - 1);
  Constants::playerXP(10);
  EXPECT_EQ(Constants::playerXP(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Constants::playerLevel(), 11);
  EXPECT_TRUE(log->containsSubstring("experience left the int range"));
}

// Unlike playerXP(n), which adds, Coins(n) replaces the balance, as setting 0 after 250 shows.
TEST_F(ConstantsTest, CoinsDefaultToHundredAndNeverGoNegative) {
  EXPECT_EQ(Constants::Coins(), 100);
  Constants::Coins(-50);
  // A balance of zero must really be stored: if the key were absent, the next read would return
  // the default of 100.
  EXPECT_TRUE(store->has("Coins"));
  EXPECT_EQ(Constants::Coins(), 0);
  Constants::Coins(250);
  EXPECT_EQ(store->getInt("Coins", -1), 250);
  Constants::Coins(0);
  EXPECT_EQ(Constants::Coins(), 0);
}

TEST_F(ConstantsTest, SoundIsOnUntilSwitchedOff) {
  EXPECT_TRUE(Constants::IsSound());
  Constants::IsSound(false);
  EXPECT_EQ(store->getInt("Sound", -1), 0);
  EXPECT_FALSE(Constants::IsSound());
  Constants::IsSound(true);
  EXPECT_EQ(store->getInt("Sound", -1), 1);
  // Any non-zero value reads as on, not just the 1 that the setter writes.
  store->setInt("Sound", 7);
  EXPECT_TRUE(Constants::IsSound());
}

TEST_F(ConstantsTest, LevelZeroIsOpenAndOthersOpenOnce) {
  EXPECT_FALSE(Constants::isLevelLocked(0));
  EXPECT_TRUE(Constants::isLevelLocked(3));

  // The argument is the level just finished, so 2 opens level 3. True means the level was newly
  // opened; a repeat returns false. Level 2 itself stays locked, since opening a level does not
  // open those before it.
  EXPECT_TRUE(Constants::UnlockNextLevel(2));
  EXPECT_EQ(store->getInt("Level3", 0), 1);
  EXPECT_FALSE(Constants::isLevelLocked(3));
  EXPECT_TRUE(Constants::isLevelLocked(2));

  EXPECT_FALSE(Constants::UnlockNextLevel(2));
  EXPECT_EQ(store->getInt("Level3", 0), 1);

  // Any non-zero value counts as open, and an already open level is left alone.
  store->setInt("Level5", 9);
  EXPECT_FALSE(Constants::isLevelLocked(5));
  EXPECT_FALSE(Constants::UnlockNextLevel(4));
  EXPECT_EQ(store->getInt("Level5", 0), 9);
}

// The key holds the whole level number, so level 12 must not touch or be mistaken for level 1, in
// the unlock flags or in the stars.
TEST_F(ConstantsTest, TwoDigitLevelsUseTheirOwnKeys) {
  EXPECT_TRUE(Constants::UnlockNextLevel(11));
  EXPECT_TRUE(store->has("Level12"));
  EXPECT_FALSE(store->has("Level1"));
  EXPECT_FALSE(Constants::isLevelLocked(12));
  EXPECT_TRUE(Constants::isLevelLocked(1));

  Constants::setLevelStars(12, 2);
  EXPECT_EQ(store->getInt("star12", -1), 2);
  EXPECT_EQ(Constants::GetLevelStars(1), 0);
}

TEST_F(ConstantsTest, StarsAreCappedAtThreeAndTheLastWriteWins) {
  EXPECT_EQ(Constants::GetLevelStars(4), 0);
  Constants::setLevelStars(4, 5);
  EXPECT_EQ(store->getInt("star4", -1), 3);
  // A lower result replaces a higher one, here 3 by 2, so a caller that wants to keep the best
  // score has to compare first.
  Constants::setLevelStars(4, 2);
  EXPECT_EQ(Constants::GetLevelStars(4), 2);
}

// The setters change values in the store but do not ask it to save, so code that needs progress
// kept must trigger the save itself.
TEST_F(ConstantsTest, SettersLeaveSavingToTheCaller) {
  Constants::Coins(10);
  Constants::IsSound(false);
  Constants::UnlockNextLevel(1);
  Constants::setLevelStars(1, 1);
  Constants::playerXP(3);
  EXPECT_EQ(store->saves, 0);
}

// No engine at all: the static classes keep working on a temporary store and say so.
TEST(GameStoreWithoutEngineTest, FallsBackToAnInMemoryStoreWithAnError) {
  // The fallback is taken only when no engine is current, so one left over from another test would
  // make the checks below meaningless.
  ASSERT_EQ(rh::Engine::current(), nullptr);
  rh::ScopedLogCapture log;
  Constants::Coins(42);
  // Reading back 42 instead of the default 100 shows that separate calls share the same temporary
  // store.
  EXPECT_EQ(Constants::Coins(), 42);
  EXPECT_FALSE(gameStore().persistent());
  EXPECT_TRUE(log->contains(
      "gameStore: no engine is running; progress goes to a temporary in-memory store"));
}

}  // namespace
}  // namespace game::state_test
