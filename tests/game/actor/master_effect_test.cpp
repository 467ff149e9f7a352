// The master marker: the gadgets' area list, the marker kept on the master
// while it stands in play in the player's area, and what the master's wait
// state learns of its area.
#include "game/actor/master_effect.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/state_base.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask {
namespace {

// Stands in for the master's wait state under the id the marker looks for. getWork hands out the
// work as an untyped pointer, so it has to be a MasterWaitWork; the tests read there what the
// marker wrote.
class MasterWaitState final : public StateBase {
public:
  explicit MasterWaitState(ActorBase* owner) : StateBase(owner, "STATE_WAIT", masterEffect::kWaitStateId) {}
  void* getWork() override { return &work; }
  MasterWaitWork work;
};

class MasterEffectTest : public test::ActorFixture, protected EffectPoolFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    setUpPool();
    writeTables({effectTable("Marker", {ovn::test::KeyedCell::string(std::string(masterEffect::kMarkerEffect) + ".efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "Marker");
    messages_ = message::MessageSystem::create(root_);
    added_ = ActorAddEffect::createInstance(root_);
    game_ = GameTask::createInstance(root_);
    marker_ = masterEffect::create(root_);
    ASSERT_NE(marker_, nullptr);
    // A second create returns the marker that already exists, so callers need not check for one
    // first.
    EXPECT_EQ(masterEffect::create(root_), marker_);  // one at a time

    master_ = makeReady(ActorBase::kCategoryHero, "MASTER");
    master_->setCharaId(301);
    master_->setControllable(true);
    wait_ = new ("MasterWaitState") MasterWaitState(master_);
    master_->addState(wait_);
    player_ = makeReady(ActorBase::kCategoryHero, "PLAYER");
    game_->setPlayer(player_);
    // Both start in area 4, so each test begins with every condition for the marker met and
    // changes only what it is about.
    setAreas(4, 4);
  }
  void TearDown() override {
    ActorFixture::TearDown();
    // The marker hangs under the root, so taking down the actor fixture has to remove it. The
    // check comes before the pool goes.
    EXPECT_EQ(masterEffect::getInstance(), nullptr);
    tearDownPool();
  }
  // The first number is the operation, 7 to list an area and 8 to take it off, and the second is
  // the area. The message is dispatched at once, so the list can be read right after the call.
  void gadget(std::initializer_list<std::int32_t> ints) {
    message::appendData data;
    for (const std::int32_t value : ints) data.pushInt(value);
    message::postMessageWithData(message::MessageHeader{masterEffect::kCategoryMask, masterEffect::kMessageGadgetArea, -1},
                                 data);
    messages_->dispatchMain(0.0f);
  }
  void setAreas(std::int32_t master, std::int32_t player) {
    master_->setArea(master, 1);
    player_->setArea(player, 1);
  }
  bool marked() const { return added_->has(master_, masterEffect::kMarkerKind, 0); }
  // Copies the areas in the order the marker holds them, so the comparisons check the order as
  // well as the content.
  std::vector<std::int32_t> listed() const {
    std::vector<std::int32_t> out;
    for (const std::int32_t area : marker_->getListedAreas()) out.push_back(area);
    return out;
  }

  message::MessageSystem* messages_ = nullptr;
  ActorAddEffect* added_ = nullptr;
  GameTask* game_ = nullptr;
  masterEffect* marker_ = nullptr;
  test::RecordingActor* master_ = nullptr;
  test::RecordingActor* player_ = nullptr;
  MasterWaitState* wait_ = nullptr;
};

TEST_F(MasterEffectTest, TheGadgetsListEachAreaOnce) {
  gadget({7, 12});
  gadget({7, 12});
  // The repeated 12 adds nothing, so after this the list is 12, 5 in order of arrival.
  gadget({7, 5});
  EXPECT_EQ(listed(), (std::vector<std::int32_t>{12, 5}));
  gadget({8, 99});  // not listed: nothing
  gadget({9, 5});   // another operation: ignored
  EXPECT_EQ(listed(), (std::vector<std::int32_t>{12, 5}));
  gadget({8, 12});
  EXPECT_EQ(listed(), (std::vector<std::int32_t>{5}));
  gadget({7});  // no area id: 0
  EXPECT_EQ(listed(), (std::vector<std::int32_t>{5, 0}));
  // Without an operation the message does nothing, whereas an operation without an area counts as
  // area 0.
  gadget({});
  EXPECT_EQ(listed(), (std::vector<std::int32_t>{5, 0}));
}

TEST_F(MasterEffectTest, TheMarkerStaysOnTheMasterInThePlayersAreaAndGoesOtherwise) {
  marker_->postExecute(0.0f);
  marker_->postExecute(0.0f);
  EXPECT_TRUE(marked());
  EXPECT_EQ(added_->getEntryCount(), 1u);  // asked every frame, one marker

  // Without a player actor the marker goes, the master still in play.
  game_->setPlayer(nullptr);
  marker_->postExecute(0.0f);
  EXPECT_FALSE(marked());

  // The master out of play: defeated, inactive, or the battle over.
  game_->setPlayer(player_);
  // True only if the marker goes after the change and is back after the undo, so each call leaves
  // the marker shown for the next. The last one restores the id as 302 instead of 301, which shows
  // that both count as a master.
  const auto outOfPlay = [&](auto change, auto undo) {
    change();
    marker_->postExecute(0.0f);
    const bool shown = marked();
    undo();
    marker_->postExecute(0.0f);
    return !shown && marked();
  };
  EXPECT_TRUE(outOfPlay([&] { master_->addActorFlags(ActorBase::kActorDefeated); },
                        [&] { master_->removeActorFlags(ActorBase::kActorDefeated); }));
  EXPECT_TRUE(outOfPlay([&] { master_->removeActorFlags(ActorBase::kActorControllable); },
                        [&] { master_->addActorFlags(ActorBase::kActorControllable); }));
  // The end of the battle removes the marker although neither actor has changed.
  EXPECT_TRUE(outOfPlay([&] { manager_->setEndOfBattleSwitch(1); }, [&] { manager_->setEndOfBattleSwitch(0); }));
  EXPECT_TRUE(outOfPlay([&] { player_->addActorFlags(ActorBase::kActorDefeated); },
                        [&] { player_->removeActorFlags(ActorBase::kActorDefeated); }));
  // Not a master's character: no master at all.
  EXPECT_TRUE(outOfPlay([&] { master_->setCharaId(3); }, [&] { master_->setCharaId(302); }));
}

TEST_F(MasterEffectTest, AMasterInAnotherAreaHasNoMarkerButItsWaitStateLearnsItsArea) {
  setAreas(4, 6);
  gadget({7, 4});
  marker_->postExecute(0.0f);
  EXPECT_FALSE(marked());
  // The flag follows whether the master's own area is listed. The player being in area 6 hides the
  // marker but does not keep the state from learning this.
  EXPECT_TRUE(wait_->work.battle);
  EXPECT_TRUE(wait_->work.oneShot);  // the change raised a request

  // The marker only raises this flag, so the test lowers it by hand to see whether the next frame
  // raises it again.
  wait_->work.oneShot = false;
  marker_->postExecute(0.0f);
  EXPECT_FALSE(wait_->work.oneShot);  // no change, no request

  gadget({8, 4});
  marker_->postExecute(0.0f);
  EXPECT_FALSE(wait_->work.battle);
  // Leaving the list counts as a change just as joining it does, so a request is raised in both
  // directions.
  EXPECT_TRUE(wait_->work.oneShot);

  // With no player actor the state learns nothing.
  game_->setPlayer(nullptr);
  // With a player this would turn battle on again, as it did at the start; the flags below stay
  // down only because there is none.
  gadget({7, 4});
  wait_->work.oneShot = false;
  marker_->postExecute(0.0f);
  EXPECT_FALSE(wait_->work.battle);
  EXPECT_FALSE(wait_->work.oneShot);
}

}  // namespace
}  // namespace vask
