// The enemy manager's frame: the frozen path, the engage timers, the parked
// enemies' spawn delays, the camp mark, and the post-execute step with its
// frame counter and the culling pass on its timer; its messages' categories.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "game/camera/camera_controller.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask {
namespace enemy_manager_frame_test {

// An enemy that counts the spawn preparations the manager asks for.
class ParkedEnemy final : public Actor_EnemyBase {
public:
  // The float is the delay the manager counts down; with whileFrozen the enemy also carries the
  // flag that keeps its countdown running while the enemies are frozen.
  ParkedEnemy(ovn::TaskBase* parent, float delay, bool whileFrozen) : Actor_EnemyBase(parent, "PARKED") {
    setRespawnDelay(delay);
    if (whileFrozen) addFlags5(EnemyManager::kSpawnDelayWhileFrozen);
  }
  // Stands in for the base's spawn preparation and does not call it, so a parked enemy whose delay
  // runs out is only counted. The two expectations hold for every call: a delayed spawn is
  // prepared under the territory rules and never as a first spawn.
  void prepareSpawn(bool territoryRules, bool first) override {
    ++preparations;
    EXPECT_TRUE(territoryRules);
    EXPECT_FALSE(first);
  }
  int preparations = 0;
};

// A side commander that counts its frames.
class CountingTower final : public TowerAiControl {
public:
  void update(float) override { ++updates; }
  void setEnabled(bool) override {}
  bool isEnabled() const override { return true; }
  std::int32_t getCamp() const override { return 0; }
  // Shared by all towers, because the maker is a plain function and the manager makes the objects.
  // It outlives a test, so it is zeroed before counting, and one frame with two towers adds 2.
  static inline int updates = 0;
};

TowerAiControl* makeCountingTower(std::int32_t, float, float) { return new CountingTower; }

class EnemyManagerFrameTest : public test::EnemyManagerFixture {
protected:
  // Makes an enemy and hands it to the manager's delayed spawns. addDelayedSpawn takes the handle
  // by reference and empties it, so the raw pointer returned here holds no reference to the enemy.
  ParkedEnemy* park(float delay, bool whileFrozen) {
    auto* enemy = new ("ParkedEnemy") ParkedEnemy(root_, delay, whileFrozen);
    ovn::WeakHandle handle = enemy->getSelfHandle();
    manager->addDelayedSpawn(handle);
    EXPECT_EQ(handle.block(), nullptr);  // the caller's copy is released
    return enemy;
  }
  // Makes a unit whose status is exactly the given bits: all bits are cleared first, so nothing
  // createBattleUnit set can affect an engage check. Passing 0 gives an inactive unit.
  EnemyUnitBase* unit(std::int32_t area, std::uint32_t mask, std::uint32_t status = EnemyUnitBase::kStatusActive) {
    EnemyUnitBase* made = manager->createBattleUnit(area, 1, 1);
    made->setSubAreaMask(mask);
    made->clearStatusBits(~0u);
    made->addStatusBits(status);
    return made;
  }
  static bool engaged(const EnemyUnitBase* unit) { return (unit->getStatusBits() & EnemyUnitBase::kStatusEngaged) != 0; }
  // The engage choice runs only where the player stands: a hero has
  // entered every sub area of area.
  void playerIn(std::int32_t area) {
    // The area manager is made on the first call and reused after that, so a test can place the
    // player in areas 1 and 2 at once. The same holds for sub areas that already exist.
    EnemyAreaManager* areas = EnemyAreaManager::getInstance();
    if (!areas) areas = EnemyAreaManager::createInstance(root_);
    areas->setSubArea(area);
    for (std::int32_t index = 0; index < 32; ++index) {
      EnemySubArea* sub = areas->findSubAreaByMask(area, 1u << index);
      if (!sub) sub = areas->addSubArea(area, index);
      sub->heroHasEntered = true;
    }
    // Comes last, since the area found here is dereferenced without a check and must exist by now.
    areas->findArea(area)->heroInside = true;
  }
  static std::int32_t noticeCount() { return static_cast<std::int32_t>(ovn::ErrorMessage::instance_->count()); }

};

TEST_F(EnemyManagerFrameTest, FrozenOnlyTheMarkedParkedEnemiesCountDown) {
  ParkedEnemy* marked = park(0.5f, true);
  ParkedEnemy* plain = park(0.5f, false);
  EnemyUnitBase* sector = unit(1, 0x1);
  playerIn(1);
  // A new timer starts at the engage interval of 0.3 s, and index 0 stands for bit 0x1, the sub
  // area of the unit above.
  manager->addEngageTimer(1, 0);
  manager->setCampMark(1, 1, 1.0f);
  // A non-zero value, so that the reset to 0 at the start of a frozen frame can be seen below.
  manager->addSetupMs(7);
  NetTask::create(root_)->setSessionFlag(true);
  EnemyManager::setTowerAiMaker(&makeCountingTower);
  manager->createTowerAis();
  // The maker is static and would outlive this manager, so it is taken back as soon as the towers
  // exist; otherwise later tests would get counting towers too.
  EnemyManager::setTowerAiMaker(nullptr);
  ASSERT_EQ(manager->getTowerAiCount(), 2);
  CountingTower::updates = 0;
  manager->freezeEnemies();

  manager->execute(0.3f);
  EXPECT_EQ(manager->getSetupMsThisFrame(), 0u);
  EXPECT_FLOAT_EQ(marked->getRespawnDelay(), 0.2f);
  EXPECT_FLOAT_EQ(plain->getRespawnDelay(), 0.5f);
  // The marked enemy goes from 0.2 to -0.1, is prepared once and leaves the list. The plain one
  // still has its full 0.5 and stays as the single entry.
  manager->execute(0.3f);
  EXPECT_EQ(marked->preparations, 1);
  EXPECT_EQ(manager->getDelayedSpawnCount(), 1);
  // Nothing else ran: no engage timer, camp mark, elapsed time or side
  // commander moved.
  EXPECT_EQ(CountingTower::updates, 0);
  EXPECT_FLOAT_EQ(manager->getEngageTimer(0)->seconds, 0.3f);
  EXPECT_FALSE(engaged(sector));
  EXPECT_FLOAT_EQ(manager->getCampMark().seconds, 1.0f);
  EXPECT_EQ(manager->getElapsedTime(), 0.0f);

  // Unfrozen every parked enemy counts down, and the rest of the frame runs.
  manager->unfreezeEnemies();
  // One 0.2 s frame moves everything that stood still: the plain enemy 0.5 to 0.3, the timer 0.3
  // to 0.1, the camp mark 1.0 to 0.8, and each of the two towers updates once.
  manager->execute(0.2f);
  EXPECT_FLOAT_EQ(plain->getRespawnDelay(), 0.3f);
  EXPECT_FLOAT_EQ(manager->getEngageTimer(0)->seconds, 0.1f);
  EXPECT_FLOAT_EQ(manager->getCampMark().seconds, 0.8f);
  EXPECT_FLOAT_EQ(manager->getElapsedTime(), 0.2f);
  EXPECT_EQ(CountingTower::updates, 2);
  // An event stop holds the spawn delays only.
  manager->setEventStop(true);
  // The timer goes from 0.1 below zero and engages the unit, and the camp mark drops to 0.3, while
  // the parked enemy keeps its 0.3.
  manager->execute(0.5f);
  EXPECT_FLOAT_EQ(plain->getRespawnDelay(), 0.3f);
  EXPECT_TRUE(engaged(sector));
  manager->setEventStop(false);
  // Longer than the 0.3 left on both the parked enemy and the camp mark, so both run out in this
  // frame.
  manager->execute(0.4f);
  EXPECT_EQ(plain->preparations, 1);
  EXPECT_EQ(manager->getDelayedSpawnCount(), 0);
  EXPECT_EQ(manager->getCampMark().mode, 0);  // ran out: mode, area and seconds cleared
  EXPECT_EQ(manager->getCampMark().area, 0);
  EXPECT_EQ(manager->getCampMark().seconds, 0.0f);
}

TEST_F(EnemyManagerFrameTest, AParkedEnemyThatIsGoneIsDropped) {
  ParkedEnemy* gone = park(0.1f, false);
  ParkedEnemy* kept = park(0.5f, false);
  // This is the actor fixture's actor manager, not the enemy manager. The pointer must not be used
  // after this call; the parked entry is left with a handle to an actor that is gone.
  manager_->removeActor(gone);
  // Long enough for the removed enemy's 0.1 to have run out, yet only its entry goes. The kept one
  // falls to 0.3 and runs out in the 0.4 s frame.
  manager->execute(0.2f);
  EXPECT_EQ(kept->preparations, 0);
  EXPECT_EQ(manager->getDelayedSpawnCount(), 1);  // the kept one waits on
  manager->execute(0.4f);
  EXPECT_EQ(kept->preparations, 1);
  EXPECT_EQ(manager->getDelayedSpawnCount(), 0);
}

TEST_F(EnemyManagerFrameTest, AnEngageTimerRunningOutEngagesItsSubAreaOnceAndRestartsWithoutTheExcess) {
  EnemyUnitBase* chosen = unit(1, 0x2);
  // Each of these four units misses one condition of the engage choice: the sub area, the area,
  // the active status, or being free of the no-engage bit.
  EnemyUnitBase* otherSubArea = unit(1, 0x1);
  EnemyUnitBase* otherArea = unit(2, 0x2);
  EnemyUnitBase* inactive = unit(1, 0x2, 0);
  EnemyUnitBase* noEngage = unit(1, 0x2, EnemyUnitBase::kStatusActive | EnemyUnitBase::kStatusNoEngage);
  playerIn(1);
  playerIn(2);
  manager->addEngageTimer(1, 1);
  manager->addEngageTimer(1, 1);  // one timer per area and index
  ASSERT_EQ(manager->getEngageTimerCount(), 1);
  // The second argument is a mask and the timer holds an index: index 1 is bit 0x2, which 0x6
  // contains and 0x1 does not.
  EXPECT_TRUE(manager->hasEngageTimer(1, 0x6));
  EXPECT_FALSE(manager->hasEngageTimer(1, 0x1));
  EXPECT_FALSE(manager->hasEngageTimer(2, 0x2));

  // Leaves 0.05 s on the timer, so nothing engages yet.
  manager->execute(0.25f);
  EXPECT_FALSE(engaged(chosen));
  manager->execute(1.0f);  // crosses 0 by 0.95
  EXPECT_TRUE(engaged(chosen));
  // The restart is a full interval. Carrying the excess over would give 0.3 - 0.95 = -0.65, and
  // the timer would run out again in the next frame.
  EXPECT_FLOAT_EQ(manager->getEngageTimer(0)->seconds, manager->getUnitParam().engageInterval());
  EXPECT_FLOAT_EQ(manager->getEngageTimer(0)->seconds, 0.3f);
  for (const EnemyUnitBase* left : {otherSubArea, otherArea, inactive, noEngage}) EXPECT_FALSE(engaged(left));
  // Cleared by hand so that a second engagement shows. The restarted timer has 0.01 s left after
  // 0.29 and runs out in the 0.02 frame.
  chosen->clearStatusBits(EnemyUnitBase::kStatusEngaged);
  manager->execute(0.29f);
  EXPECT_FALSE(engaged(chosen));
  manager->execute(0.02f);
  EXPECT_TRUE(engaged(chosen));
}

TEST_F(EnemyManagerFrameTest, OnlySubAreaIndicesWithABitEngageTheOthersAreDroppedWithANotice) {
  const struct {
    std::int32_t index;
    bool kept;
  } cases[] = {{0, true}, {31, true}, {32, false}, {40, false}, {-1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // Bits 0 and 31 are the ends of the valid range. They also catch an index that wraps to five
    // bits: 32 would become 0 and -1 would become 31, and the unit would wrongly engage.
    EnemyUnitBase* top = unit(5, 0x80000001u);
    playerIn(5);
    manager->addEngageTimer(5, c.index);
    // Taken after the timer is added, so the notice counted below comes from the frame in which it
    // runs out. The old count is also the position of the new entry. The list outlives the
    // managers made in this loop, so counts are relative.
    const std::int32_t notices = noticeCount();
    manager->execute(0.3f);
    EXPECT_EQ(engaged(top), c.kept);
    EXPECT_EQ(manager->getEngageTimerCount(), c.kept ? 1 : 0);
    EXPECT_EQ(noticeCount(), notices + (c.kept ? 0 : 1));
    if (!c.kept) {
      const std::string text = ovn::ErrorMessage::instance_->entry(static_cast<std::uint64_t>(notices))->text;
      EXPECT_NE(text.find("sub-area index " + std::to_string(c.index)), std::string::npos) << text;
    }
    manager->removeBattleUnit(top);
    // A timer left behind runs out again later; drop it with a fresh manager.
    EnemyManager::destroy();
    // The fixture's pointer must be set again, because the next case and TearDown work on the new
    // manager.
    manager = EnemyManager::create(root_);
  }
}

// The player hero stands in area 1; a unit of area 2 has two members.
class EnemyCullingTest : public EnemyManagerFrameTest {
protected:
  void SetUp() override {
    EnemyManagerFrameTest::SetUp();
    game_ = GameTask::createInstance(root_);
    CameraController::createInstance(root_);
    player_ = makeReady(ActorBase::kCategoryHero, "PLAYER");
    player_->setArea(1, 0x1);
    game_->setPlayer(player_);
    far_ = unit(2, 0x1);
    // The loop variable is a reference to the array slot, so the actors made here are stored in
    // members_.
    for (auto*& member : members_) {
      member = makeReady(ActorBase::kCategoryEnemy, "MEMBER");
      member->addFlags3(0x80000);  // resumes once its unit is inside
      far_->addMember(member);
    }
  }
  // True only when the unit is suspended and its first member is both suspended and inactive. The
  // second member is not looked at.
  bool culled() const { return far_->isSuspended() && members_[0]->isSuspended() && !members_[0]->isActorActive(); }

  GameTask* game_ = nullptr;
  test::RecordingActor* player_ = nullptr;
  EnemyUnitBase* far_ = nullptr;
  test::RecordingActor* members_[2] = {};
};

// The player's late update runs in the post-execute, once a frame, for a
// set-up hero that asks for it.
TEST_F(EnemyCullingTest, ThePlayersLateUpdateRunsForASetUpHeroThatAsksForIt) {
  // The log is cleared first, so the result is for one post-execute alone. The six calls in this
  // test add up to 0.06 s, short of the 0.2 s that would start a culling pass.
  const auto lateUpdates = [this] {
    log_.clear();
    manager->postExecute(0.01f);
    return std::count(log_.begin(), log_.end(), "lateUpdate");
  };
  EXPECT_EQ(lateUpdates(), 0);  // it does not ask
  player_->late = true;
  EXPECT_EQ(lateUpdates(), 0);  // no hero
  // Being of the hero category is not enough; the class bit is needed as well as the request.
  player_->setClassBits(ActorBase::kClassHero);
  EXPECT_EQ(lateUpdates(), 1);
  EXPECT_EQ(lateUpdates(), 1);
  game_->clearPlayer(player_);
  EXPECT_EQ(lateUpdates(), 0);  // not the player
  test::RecordingActor* fresh = make(ActorBase::kCategoryHero, "FRESH");  // not set up
  fresh->setClassBits(ActorBase::kClassHero);
  fresh->late = true;
  game_->setPlayer(fresh);
  EXPECT_EQ(lateUpdates(), 0);
}

TEST_F(EnemyCullingTest, CullingRunsInThePostExecuteThatGathers0_2sAndDropsTheExcess) {
  // The counter is global and carries on from earlier tests, so only differences are compared.
  const std::uint32_t frames = frameCounter;
  manager->postExecute(0.15f);
  EXPECT_FALSE(culled());
  EXPECT_FLOAT_EQ(manager->getCullingTimer(), 0.15f);
  // The timer reaches 0.3 and the pass runs. It then starts from 0, not from the 0.1 left over.
  manager->postExecute(0.15f);
  EXPECT_TRUE(culled());
  EXPECT_TRUE(members_[1]->isSuspended());
  EXPECT_EQ(manager->getCullingTimer(), 0.0f);
  EXPECT_EQ(frameCounter, frames + 2);

  // The player walks into area 2: the next pass wakes the unit and members.
  player_->setArea(2, 0x1);
  // With the excess kept, this frame would already have reached 0.2 s and woken the unit. The next
  // one reaches exactly 0.2, which is enough for a pass.
  manager->postExecute(0.1f);
  EXPECT_TRUE(culled());
  manager->postExecute(0.1f);
  EXPECT_FALSE(far_->isSuspended());
  for (const auto* member : members_) {
    EXPECT_FALSE(member->isSuspended());
    EXPECT_TRUE(member->isActorActive());
  }

  // Held culling runs no pass; the frames are still counted.
  player_->setArea(1, 0x1);
  manager->holdCulling();
  manager->postExecute(1.0f);
  EXPECT_FALSE(far_->isSuspended());
  // Two frames before the walk, two after it and the held one make five.
  EXPECT_EQ(frameCounter, frames + 5);
  manager->releaseCulling();
  // A full 0.2 s, so a pass is due whether or not the held frame counted towards the timer.
  manager->postExecute(0.2f);
  EXPECT_TRUE(culled());
}

TEST_F(EnemyCullingTest, NoPassWithoutAHeroPlayerOrDuringAnEventStopAndGadgetUnitsStayAwakeOnline) {
  manager->setEventStop(true);
  // Called directly, which leaves the timer out of it. The cases without a pass come first,
  // because a unit culled once would still look culled in the checks that follow.
  manager->culling();
  EXPECT_FALSE(culled());
  manager->setEventStop(false);
  game_->clearPlayer(player_);
  manager->culling();
  EXPECT_FALSE(culled());

  game_->setPlayer(player_);
  far_->setOptionBits(EnemyUnitBase::kOptionLockOnA | EnemyUnitBase::kOptionGadgetBound);
  far_->setMode(EnemyUnitBase::MODE_HOLD);  // a unit still in its spawn wait is culled
  // The player is back in area 1, away from the unit, so only the session keeps it awake; with the
  // flag off, the same unit is culled.
  NetTask::create(root_)->setSessionFlag(true);
  manager->culling();
  EXPECT_FALSE(culled());
  NetTask::getInstance()->setSessionFlag(false);
  manager->culling();
  EXPECT_TRUE(culled());
}

TEST_F(EnemyManagerFrameTest, TheHandlerTakesTheCategoriesOfMask0x431) {
  // The manager from SetUp was made before there was a message system, so it is made again once
  // one exists.
  EnemyManager::destroy();
  message::MessageSystem* messages = message::MessageSystem::create(root_);
  ASSERT_NE(messages, nullptr);
  manager = EnemyManager::create(root_);
  EXPECT_EQ(manager->getMessageCategories(), 0x431);
  const struct {
    std::int32_t category;
    bool taken;
  } cases[] = {{0x1, true}, {0x10, true}, {0x20, true}, {0x400, true}, {0x2, false}, {0x40, false}, {0x800, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    // Each case starts unfrozen; otherwise a freeze taken by an earlier category would still show
    // in the ones that must be ignored.
    manager->unfreezeEnemies();
    messages->post(c.category, EnemyManager::kMessageFreeze, 0, -1);
    messages->dispatchMain(0.0f);
    EXPECT_EQ(manager->isFrozen(), c.taken);
  }
}

TEST_F(EnemyManagerFrameTest, TheSeparationTreeIsMadeAtTheDepthOfTheTuning) {
  const EnemyQuadTree* tree = manager->getQuadTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->depth(), 5u);
  // Each level has four times the cells of the one above: 1 + 4 + 16 + 64 + 256 + 1024 = 1365. The
  // last index is therefore 1364, and that cell starts out empty.
  EXPECT_EQ(tree->cellCount(), 1365u);
  EXPECT_EQ(tree->cell(1364).emptySubtree, 1);
}

TEST(EnemyQuadTreeTest, ADepthGivesItsCellsAndOneAbove10IsRefused) {
  EnemyQuadTree tree;
  EXPECT_EQ(tree.cellCount(), 0u);
  const struct {
    std::uint32_t depth;
    // Going from depth 5 to 2 shows that a tree can also be made smaller, and leaves depth 2 with
    // 1 + 4 + 16 = 21 cells for the checks after the loop.
    std::uint32_t cells;
  } cases[] = {{0, 1}, {1, 5}, {5, 1365}, {2, 21}};
  for (const auto& c : cases) {
    ASSERT_TRUE(tree.setDepth(c.depth));
    EXPECT_EQ(tree.depth(), c.depth);
    EXPECT_EQ(tree.cellCount(), c.cells);
  }
  // A refused depth changes nothing: the tree keeps the depth and cells of the last accepted call.
  EXPECT_FALSE(tree.setDepth(11));
  EXPECT_EQ(tree.depth(), 2u);
  EXPECT_EQ(tree.cellCount(), 21u);
  tree.release();
  EXPECT_EQ(tree.cellCount(), 0u);
}

}  // namespace enemy_manager_frame_test
}  // namespace vask
