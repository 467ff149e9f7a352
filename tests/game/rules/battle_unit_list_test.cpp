// The battle-unit list: entries by area, replaced per area, and the lookup
// the model actors' side tint reads while the list exists.
#include "game/rules/battle_unit_list.h"

#include <gtest/gtest.h>

#include "game/actor/actor_simple_model.h"
#include "game/net/net_task.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

// The smallest actor that can be tinted: it builds its models at once, so there is something to
// tint, and opens up the team for the test to set.
class TintedActor final : public ActorSimpleModel {
public:
  explicit TintedActor(ovn::TaskBase* parent) : ActorSimpleModel(parent, "TINT", kCategoryNone, 0, nullptr) {
    createModels(1, -1);
  }
  void registerStates() override {}
  void setTeam(std::int32_t team) { team_ = team; }
};

class BattleUnitListTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    actor_ = new ("TintedActor") TintedActor(root_);
    // The actor stands in area 4, so only entries for area 4 can affect its tint.
    actor_->setArea(4, 1);
    list_ = BattleUnitList::createInstance();
  }
  void TearDown() override {
    // One test has already destroyed the list when this runs, so destroying it twice has to be
    // harmless.
    BattleUnitList::destroyInstance();
    root_->destroyNow();
  }

  ovn::TaskBase* root_ = nullptr;
  TintedActor* actor_ = nullptr;
  BattleUnitList* list_ = nullptr;
};

TEST_F(BattleUnitListTest, EntriesByAreaReplaceEachOther) {
  // A second create hands back the existing list instead of a new one.
  EXPECT_EQ(BattleUnitList::createInstance(), list_);
  list_->setEntry({4, 3, false});
  list_->setEntry({5, 1, true});
  list_->setEntry({4, 1, true});
  // Three calls name two areas: the last one overwrites the kind 3 of area 4 with 1 and adds no
  // entry.
  EXPECT_EQ(list_->entryCount(), 2u);
  ASSERT_NE(list_->findEntry(4), nullptr);
  EXPECT_EQ(list_->findEntry(4)->kind, 1);
  EXPECT_EQ(list_->findEntry(6), nullptr);
}

TEST_F(BattleUnitListTest, TheSideTintReadsTheEntryOfTheActorsArea) {
  struct Case {
    const char* what;
    bool online;
    std::int32_t kind;  // 0: no entry
    std::int32_t team;
    std::int32_t variant;
  };
  // With an entry of kind 3 the variant follows the team offline. Online it follows the kind: kind
  // 1 gives 0 even for team 1, and kind 3 gives 1 even for team 0.
  const Case cases[] = {
      {"offline, the other team", false, 3, 1, 1}, {"offline, the player's team", false, 3, 0, 0},
      {"no entry", false, 0, 1, 0},               {"online, kind 1", true, 1, 1, 0},
      {"online, kind 3", true, 3, 0, 1},
  };
  NetTask* net = NetTask::create(root_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the "no entry" case would still find the kind 3 set by the case before it.
    list_->clear();
    if (c.kind) list_->setEntry({4, c.kind, false});
    net->setOnlineFlag(0, c.online);
    actor_->setTeam(c.team);
    actor_->applyTint(-1);
    EXPECT_EQ(actor_->getTintVariant(), c.variant);
  }
  // Without the list the tint goes by team.
  net->setOnlineFlag(0, false);
  BattleUnitList::destroyInstance();
  // Team 1 offline gives variant 1 here but 0 in the "no entry" case: a missing list and an empty
  // one are different answers.
  actor_->setTeam(1);
  actor_->applyTint(-1);
  EXPECT_EQ(actor_->getTintVariant(), 1);
}

}  // namespace
}  // namespace vask
