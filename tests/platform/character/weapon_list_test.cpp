// Selecting weapons by number: visibility, the change report and the first weapon.

#include <utility>
#include <vector>

#include "character_test_scene.h"
#include "platform/log/log.h"

namespace rh::character_test {
namespace {

// Drives the weapon list by calling it directly and checks which weapon is out and which changes
// are reported. The fixture hooks the change report before it adds the player, so the selection
// made on the first frame is recorded as well. SetUp runs no frame: until a test runs one, the
// list has not started and its current number is -1.
class WeaponListTest : public CharacterScene {
 protected:
  void SetUp() override {
    CharacterHooks::of(engine).onWeaponChanged = [this](WeaponList& list, int number) {
      changes.emplace_back(&list, number);
    };
    addFloor();
    rig = addPlayer();
  }
  bool shown(const Weapon* w) const { return w->object().activeSelf(); }
  PlayerRig rig;
  std::vector<std::pair<WeaponList*, int>> changes;
};

TEST_F(WeaponListTest, TheFirstWeaponIsOutOnTheFirstFrame) {
  EXPECT_EQ(rig.list->currentWeapon(), -1);
  EXPECT_EQ(rig.list->current(), nullptr);
  engine.frame(kDt);
  EXPECT_EQ(rig.list->currentWeapon(), 0);
  EXPECT_EQ(rig.list->current(), rig.rifle);
  EXPECT_TRUE(shown(rig.rifle));
  EXPECT_FALSE(shown(rig.pistol));
  EXPECT_EQ(changes, (std::vector<std::pair<WeaponList*, int>>{{rig.list, 0}}));
}

TEST_F(WeaponListTest, SelectingShowsOneWeaponAndReportsTheChange) {
  engine.frame(kDt);
  // Drops the report of the first frame's selection, so the comparison below covers just the two
  // calls.
  changes.clear();
  rig.list->selectWeapon(1);
  EXPECT_EQ(rig.list->current(), rig.pistol);
  EXPECT_TRUE(shown(rig.pistol));
  EXPECT_FALSE(shown(rig.rifle));
  rig.list->selectWeapon(0);
  EXPECT_TRUE(shown(rig.rifle));
  EXPECT_FALSE(shown(rig.pistol));
  EXPECT_EQ(changes, (std::vector<std::pair<WeaponList*, int>>{{rig.list, 1}, {rig.list, 0}}));
}

TEST_F(WeaponListTest, UnknownNumbersWarnAndChangeNothing) {
  rig.list->weapons.resize(4);  // 2 and 3 are empty slots
  engine.frame(kDt);
  changes.clear();
  ScopedLogCapture log;
  // One warning for each of the five numbers: below the range, the two empty slots, one past the
  // end (size 4) and far past it.
  for (int number : {-1, 2, 3, 4, 99}) rig.list->selectWeapon(number);
  EXPECT_EQ(log->entries().size(), 5u);
  EXPECT_TRUE(log->containsSubstring("no weapon number 2"));
  EXPECT_EQ(rig.list->currentWeapon(), 0);
  EXPECT_TRUE(shown(rig.rifle));
  EXPECT_TRUE(changes.empty());
}

TEST_F(WeaponListTest, SetFirstWeaponBeforeTheStartWaitsForTheFirstFrame) {
  rig.list->setFirstWeapon(1);
  EXPECT_EQ(rig.list->currentWeapon(), -1);
  EXPECT_TRUE(changes.empty());
  engine.frame(kDt);
  EXPECT_EQ(rig.list->current(), rig.pistol);
  EXPECT_FALSE(shown(rig.rifle));
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(WeaponListTest, SetFirstWeaponAfterTheStartSelectsAtOnce) {
  engine.frame(kDt);
  rig.list->setFirstWeapon(1);
  EXPECT_EQ(rig.list->firstWeapon, 1);
  EXPECT_EQ(rig.list->current(), rig.pistol);
  EXPECT_TRUE(shown(rig.pistol));
}

TEST_F(WeaponListTest, AMissingFirstWeaponFallsBackToTheLowestOneWithAWarning) {
  rig.list->firstWeapon = 9;
  // With slot 0 emptied and 9 outside the list, the lowest weapon left is number 1, the pistol.
  rig.list->weapons[0] = nullptr;
  ScopedLogCapture log;
  engine.frame(kDt);
  EXPECT_EQ(rig.list->current(), rig.pistol);
  EXPECT_TRUE(log->containsSubstring("first weapon 9 is not in the list"));
}

TEST_F(WeaponListTest, ADestroyedWeaponIsAnEmptySlot) {
  engine.frame(kDt);
  engine.destroy(rig.pistol->object());
  engine.frame(kDt);
  // Capturing starts after the destruction has gone through, so the one entry counted is the
  // refused selection's warning.
  ScopedLogCapture log;
  rig.list->selectWeapon(1);
  EXPECT_EQ(rig.list->current(), rig.rifle);
  EXPECT_EQ(log->entries().size(), 1u);
}

}  // namespace
}  // namespace rh::character_test
