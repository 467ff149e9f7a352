// The member actors of a unit: the unit flags object's table, and an actor
// left untouched without one.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/json.h"
#include "game/actor/actor_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/support/unit_flags_writer.h"

namespace vask {
namespace enemy_unit_members_test {

using ovn::test::UnitFlags;

// An actor of a character id that keeps the item it drops, as heroes do.
class MemberActor final : public test::RecordingActor {
public:
  // The id is set in the constructor body, after the base is built. It matters to the table: ids 1
  // and 2 accept the two change flags, while id 3 is expected to keep them clear.
  MemberActor(ovn::TaskBase* parent, std::int32_t charaId)
      : RecordingActor(parent, "member", kCategoryNone, log) {
    charaId_ = charaId;
  }
  void setDropItemId(std::int32_t item) override { drop = item; }
  std::int32_t getDropItemId() const override { return drop; }
  // No row of the table expects 77, so finding it after a call means the setter never ran. An
  // object without an item key gives -1 instead.
  std::int32_t drop = 77;
  test::Log log;
};

class UnitFlagsTest : public test::ActorFixture {
protected:
  // The actor after the object of text, every flag word's bits of the
  // table set first so that a clear shows.
  struct Result {
    bool noDamage, undead, boss, entersScene, classChange, initialChange;
    std::int32_t item;
  };
  // Builds a fresh actor for each call, so no flags carry over between cases. The result is
  // returned by value because the actor is gone by then.
  Result apply(const std::string& text, std::int32_t charaId, bool startSet) {
    MemberActor* actor = new ("member") MemberActor(root_, charaId);
    if (startSet) {
      actor->addActorFlags(ActorBase::kActorNoDamage | ActorBase::kActorUndead);
      actor->addFlags3(EnemyAreaManager::kMemberEntersScene);
      actor->addFlags4(EnemyAreaManager::kMemberClassChange | EnemyAreaManager::kMemberInitialChange);
    }
    ovn::JsonDocument document;
    document.parse(text.c_str());
    // A non-fatal check is needed here, since gtest's ASSERT macros can't be used in a function
    // that returns a value.
    EXPECT_FALSE(document.error()) << text;
    EnemyAreaManager::applyUnitFlags(*actor, document.root());
    // Filled by position, so the order here must match the fields of Result. It has to be read
    // before destroyNow.
    const Result result{actor->hasActorFlag(ActorBase::kActorNoDamage),
                        actor->hasActorFlag(ActorBase::kActorUndead),
                        (actor->getFlags2() & EnemyAreaManager::kMemberBoss) != 0,
                        (actor->getFlags3() & EnemyAreaManager::kMemberEntersScene) != 0,
                        (actor->getFlags4() & EnemyAreaManager::kMemberClassChange) != 0,
                        (actor->getFlags4() & EnemyAreaManager::kMemberInitialChange) != 0,
                        actor->drop};
    actor->destroyNow();
    return result;
  }
};

TEST_F(UnitFlagsTest, EachKeyFollowsItsRowOfTheTable) {
  struct Case {
    const char* name;
    UnitFlags flags;
    std::int32_t charaId;
    bool startSet;
    Result expected;
  };
  UnitFlags all;
  // The values are JSON text rather than C++ bools, which lets a case put a number where a bool
  // belongs.
  all.noDamage = all.undead = all.boss = all.enterScene = all.classChange = all.initialChange = "true";
  all.itemDrop = "12";
  UnitFlags allFalse;
  allFalse.noDamage = allFalse.undead = allFalse.boss = allFalse.enterScene = "false";
  allFalse.classChange = allFalse.initialChange = "false";
  UnitFlags fraction;
  fraction.itemDrop = "1.5";
  UnitFlags huge;
  // This is 2 to the 32nd. Cutting it to 32 bits would give 0, so the expected -1 shows that it is
  // rejected, unlike 1.5, which gives 0.
  huge.itemDrop = "4294967296";
  UnitFlags wrongKind;  // a number where a bool belongs reads as false
  wrongKind.noDamage = wrongKind.enterScene = wrongKind.classChange = "1";
  // Expected values run in the order of Result: no damage, undead, boss, enters scene, class
  // change, initial change, item. In the last row undead stays true because its key is absent,
  // while no damage, given as 1, is cleared.
  const Case cases[] = {
      {"all true, hero 1", all, 1, false, {true, true, true, true, true, true, 12}},
      {"all true, hero 2", all, 2, false, {true, true, true, true, true, true, 12}},
      {"all true, other id", all, 3, false, {true, true, true, true, false, false, 12}},
      {"all false clear", allFalse, 1, true, {false, false, false, false, false, false, -1}},
      // Absent: the damage flags untouched, enter scene set, changes cleared.
      {"empty object, set", {}, 1, true, {true, true, false, true, false, false, -1}},
      {"empty object, clear", {}, 1, false, {false, false, false, true, false, false, -1}},
      {"item with a fraction", fraction, 1, false, {false, false, false, true, false, false, 0}},
      {"item past 32 bits", huge, 1, false, {false, false, false, true, false, false, -1}},
      {"wrong kinds", wrongKind, 1, true, {false, true, false, false, false, false, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result got = apply(ovn::test::writeUnitFlags(c.flags), c.charaId, c.startSet);
    EXPECT_EQ(got.noDamage, c.expected.noDamage);
    EXPECT_EQ(got.undead, c.expected.undead);
    EXPECT_EQ(got.boss, c.expected.boss);
    EXPECT_EQ(got.entersScene, c.expected.entersScene);
    EXPECT_EQ(got.classChange, c.expected.classChange);
    EXPECT_EQ(got.initialChange, c.expected.initialChange);
    EXPECT_EQ(got.item, c.expected.item);
  }
}

TEST_F(UnitFlagsTest, WithoutAnObjectNothingIsTouched) {
  // Both texts parse without error but have an array as root, so they pass the check in apply and
  // reach the flags code.
  for (const char* text : {"[true]", "[]"}) {
    SCOPED_TRACE(text);
    const Result got = apply(text, 1, true);
    EXPECT_TRUE(got.noDamage && got.undead && got.entersScene && got.classChange && got.initialChange);
    EXPECT_FALSE(got.boss);
    EXPECT_EQ(got.item, 77);
  }
  // This actor starts with its flags clear, unlike those above. An empty object would turn enters
  // scene on, so the flag staying clear shows that a null value skips the defaults too.
  MemberActor* actor = new ("member") MemberActor(root_, 1);
  EnemyAreaManager::applyUnitFlags(*actor, nullptr);
  EXPECT_EQ(actor->drop, 77);
  EXPECT_FALSE(actor->getFlags3() & EnemyAreaManager::kMemberEntersScene);
  actor->destroyNow();
}

}  // namespace enemy_unit_members_test
}  // namespace vask
