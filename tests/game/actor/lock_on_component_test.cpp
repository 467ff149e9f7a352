// The player's lock-on: scoring of lock points against the line of sight,
// the soft target, the toggle and switch requests, the keep checks, the
// markers and the candidates of the battle units.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/config/render_config.h"
#include "game/actor/enemy_side.h"
#include "game/actor/lock_on_component.h"
#include "tests/game/actor/actor_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using test::Log;
using test::RecordingActor;

// An actor with lock points at fixed world positions; its markers and its
// lock-target name id are logged.
class LockableActor final : public RecordingActor {
public:
  LockableActor(ovn::TaskBase* parent, const char* name, std::int32_t category, Log& log)
      : RecordingActor(parent, name, category, log), log_(log) {}
  // The count comes from the vector, so a test turns a point off by clearing points.
  // getAttachPointPosition does not check its index; whoever calls it has to ask isAttachPointOn
  // first.
  std::int32_t getAttachPointCount() const override { return static_cast<std::int32_t>(points.size()); }
  Vector4 getAttachPointPosition(std::int32_t point) override { return points[static_cast<std::size_t>(point)]; }
  bool isAttachPointOn(std::int32_t point) const override {
    return point >= 0 && point < getAttachPointCount();
  }
  // Writes one line for each call, such as "T show target 1". The flag tells the owner's own
  // marker from the one on the target, and tests compare these lines in order.
  void setHighlight(std::int32_t value, bool flag, std::int32_t point) override {
    log_.push_back(std::string(getName()) + (value ? " show " : " hide ") + (flag ? "owner" : "target") + " " +
                   std::to_string(point));
  }
  std::uint32_t getLockTargetNameHash() const override { return lockHash; }
  void setLockTargetNameHash(std::uint32_t nameHash) override { lockHash = nameHash; }

  // World positions, independent of the actor's own position: moving the actor leaves its lock
  // points where they are.
  std::vector<Vector4> points;
  // Zero means that no target is locked; the component writes the target's name hash here on its
  // owner.
  std::uint32_t lockHash = 0;

private:
  Log& log_;
};

class LockOnTest : public test::ActorFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    owner_ = makeActor("OWNER", 0, {});
    lock_ = new LockOnComponent();
    owner_->addComponent(lock_);
  }
  // The enemy side may point to a local variable of a test, so it is cleared before the actors are
  // taken down.
  void TearDown() override {
    setEnemySide(nullptr);
    ActorFixture::TearDown();
  }
  // An active hero of team with its lock points.
  LockableActor* makeActor(const char* name, std::int32_t team, std::vector<Vector4> points,
                           const Vector4& position = {}, std::int32_t category = ActorBase::kCategoryHero) {
    auto* actor = new ("LockableActor") LockableActor(root_, name, category, log_);
    // Repeats the query until the actor reports that it is ready, at most ten times; the work is
    // done in the loop's condition.
    for (int query = 0; query < 10 && !actor->query(); ++query) {
    }
    actor->setActive(true);
    actor->setTeam(team);
    actor->setPosition(position);
    actor->points = std::move(points);
    return actor;
  }
  // Locks directly, past the toggle request and the scoring, so a test can begin with a chosen
  // point even if another would score better.
  void lockOn(LockableActor* target, std::int32_t point) { lock_->setTarget(target->getSelfHandle(), point); }
  // True only for a hard lock on this very actor. A soft target does not count, because
  // getTargetHandle leaves it out while getTarget returns it.
  bool locked(const ActorBase* target) {
    ovn::WeakHandle handle;
    lock_->getTargetHandle(handle);
    return handle.isAlive() && handle.get<ActorBase>() == target;
  }
  bool hasLock() {
    ovn::WeakHandle handle;
    return lock_->getTargetHandle(handle).isAlive();
  }

  LockableActor* owner_ = nullptr;
  LockOnComponent* lock_ = nullptr;
};

TEST(LockOnLineScoreTest, SquaredDistanceFromTheLineNegativeBehind) {
  const Vector4 origin{1.0f, 0.0f, 0.0f, 0.0f};
  const Vector4 forward{0.0f, 0.0f, 1.0f, 0.0f};
  const struct {
    Vector4 point;
    float score;
  } cases[] = {
      {{1.0f, 0.0f, 5.0f, 0.0f}, 0.0f},     // on the line
      {{4.0f, 0.0f, 5.0f, 0.0f}, 9.0f},     // 3 to the side
      {{1.0f, 2.0f, 7.0f, 0.0f}, 4.0f},     // 2 above
      {{4.0f, 0.0f, -5.0f, 0.0f}, -109.0f},  // behind: measured from the mirrored point, negative
  };
  // Only the distance to the side counts: (4, 0, 5) lies 3 beside the line and scores 9 however
  // far along it is. For (4, 0, -5) the nearest line point is mirrored to z = 5, which gives 3² +
  // 10² = 109, with a minus sign to mark it as behind.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(LockOnComponent::lineScore(origin, forward, c.point), c.score);
}

TEST_F(LockOnTest, WithoutACameraTheLineRunsFromAboveBehindToTheOrigin) {
  // Near the line from (0, 5, -3) through the origin, carried through the
  // owner; b lies straight ahead, which a level line would prefer.
  LockableActor* a = makeActor("A", 1, {{0.0f, -10.0f, 6.5f, 0.0f}});
  LockableActor* b = makeActor("B", 1, {{0.0f, 0.0f, 8.0f, 0.0f}});
  lock_->update(0.0f);

  // The line goes from (0, 5, -3) to the origin, so its direction is (0, -5, 3) divided by the
  // square root of 25 + 9.
  const float length = std::sqrt(34.0f);
  const Vector4 direction{0.0f, -5.0f / length, 3.0f / length, 0.0f};
  ASSERT_EQ(lock_->pointEntries().size(), 2u);
  EXPECT_NEAR(lock_->pointEntries()[0].score, LockOnComponent::lineScore({}, direction, a->points[0]), 1e-4f);
  EXPECT_NEAR(lock_->pointEntries()[1].score, LockOnComponent::lineScore({}, direction, b->points[0]), 1e-4f);
  // The lowest score wins: a scores about 0.18 and b about 47. Along a level line b would score 0
  // and a 100, so this choice proves the slope of the line.
  EXPECT_EQ(lock_->softTarget().get<ActorBase>(), a);
  EXPECT_TRUE(lock_->softOnly());
  EXPECT_EQ(lock_->getTarget(), a);
  // A soft target is no lock: getTarget offers it, but the target handle stays empty until a
  // request locks it.
  EXPECT_FALSE(hasLock());
}

TEST_F(LockOnTest, PointsBehindOrOutOfRangeGetNoEntryAndNoSoftTarget) {
  makeActor("BEHIND", 1, {{0.0f, 0.0f, -10.0f, 0.0f}});
  makeActor("FAR", 1, {{0.0f, 0.0f, 40.0f, 0.0f}});   // at the range: out
  makeActor("ALLY", 0, {{0.0f, 0.0f, 8.0f, 0.0f}});   // the owner's team
  lock_->requests = LockOnComponent::kRequestToggle;
  lock_->update(0.0f);
  EXPECT_TRUE(lock_->pointEntries().empty());
  EXPECT_EQ(lock_->softTarget().get<ActorBase>(), nullptr);
  EXPECT_FALSE(lock_->softOnly());
  EXPECT_FALSE(hasLock());
  EXPECT_EQ(lock_->requests, LockOnComponent::kRequestToggle);  // kept for the hero's input step
  // BEHIND and FAR are still candidates, as range and side are judged for each point later on. The
  // ally is left out earlier, by its team.
  EXPECT_EQ(lock_->candidates().size(), 2u);
}

TEST_F(LockOnTest, AToggleLocksTheBestPointAndASecondReleasesWithoutRelocking) {
  LockableActor* target = makeActor("T", 1, {{3.0f, 0.0f, 8.0f, 0.0f}, {0.0f, -10.0f, 6.5f, 0.0f}});
  lock_->requests = LockOnComponent::kRequestToggle;
  lock_->update(0.0f);
  ASSERT_TRUE(locked(target));
  // Point 0 scores about 56 and point 1 about 0.18, so the second point of the same actor is
  // locked.
  EXPECT_EQ(lock_->lockPoint(), 1);
  EXPECT_EQ(owner_->lockHash, target->getNameHash());
  EXPECT_FLOAT_EQ(lock_->lockPosition().y, -10.0f);

  log_.clear();
  lock_->requests = LockOnComponent::kRequestToggle;
  lock_->update(0.0f);
  EXPECT_FALSE(hasLock());
  // A toggle that releases a lock is used up, unlike one that found nothing to lock. If it stayed
  // set, the next update would lock the same target again.
  EXPECT_EQ(lock_->requests, 0);
  EXPECT_EQ(owner_->lockHash, 0u);
  EXPECT_EQ(lock_->softTarget().get<ActorBase>(), target);  // still worked out
  EXPECT_TRUE(lock_->softOnly());
  // The update first refreshes the markers of the lock it still holds and then releases it, so the
  // show lines come before the hide lines.
  const Log hidden{"T show target 1", "OWNER show owner 0", "T hide target 1", "OWNER hide owner 0"};
  EXPECT_EQ(log_, hidden);
}

TEST_F(LockOnTest, ASwitchNeverPicksTheLockedPointButMayPickAnotherOfTheTarget) {
  // h runs from the eye (0, 5, -3) to the locked point: its right side has
  // positive x here. The locked point lies next to the line of sight (the
  // lowest score).
  LockableActor* target =
      makeActor("T", 1, {{0.1f, -10.0f, 6.0f, 0.0f}, {0.5f, 1.0f, 9.0f, 0.0f}}, Vector4{3.0f, 0.0f, 10.0f, 0.0f});
  LockableActor* left = makeActor("L", 1, {{-0.2f, -10.0f, 6.0f, 0.0f}}, Vector4{-5.0f, 0.0f, 10.0f, 0.0f});
  lockOn(target, 0);
  // The switch compares sides against the locked position, which this update works out; without it
  // the first switch would have no line to start from.
  lock_->update(0.0f);  // the lock position
  ASSERT_TRUE(locked(target));

  // Set once for all three switches: an update leaves this request standing, so the later steps
  // change only the direction.
  lock_->requests = LockOnComponent::kRequestSwitch;
  lock_->switchDirection = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  lock_->update(0.0f);
  EXPECT_TRUE(locked(target));
  EXPECT_EQ(lock_->lockPoint(), 1);

  lock_->switchDirection = Vector4{-1.0f, 0.0f, 0.0f, 0.0f};
  lock_->update(0.0f);
  EXPECT_TRUE(locked(left));
  EXPECT_EQ(lock_->lockPoint(), 0);

  // Parallel to h in the horizontal plane: no side, nothing picked.
  lock_->switchDirection = Vector4{-0.2f, 0.0f, 9.0f, 0.0f};
  // From the eye (0, 5, -3) to the locked point (-0.2, -10, 6) h is (-0.2, -15, 9). Seen from
  // above that is the very direction asked for, so no point lies on the wanted side.
  lock_->update(0.0f);
  EXPECT_TRUE(locked(left));
}

TEST_F(LockOnTest, TheTargetIsDroppedWhenAKeepCheckFails) {
  LockableActor* target = makeActor("T", 1, {{0.0f, 0.0f, 8.0f, 0.0f}});
  const struct {
    const char* what;
    // Each entry gets both actors and spoils exactly one condition; the unnamed parameter is the
    // actor it leaves alone.
    void (*spoil)(LockableActor& owner, LockableActor& target);
  } cases[] = {
      {"point off", [](LockableActor&, LockableActor& t) { t.points.clear(); }},
      {"defeated", [](LockableActor&, LockableActor& t) { t.addActorFlags(ActorBase::kActorDefeated); }},
      {"other area", [](LockableActor&, LockableActor& t) { t.setArea(5, 1); }},
      {"area jump", [](LockableActor& o, LockableActor&) { o.addFlags3(0x4000000); }},
      {"too far", [](LockableActor& o, LockableActor&) { o.setPosition(Vector4{0.0f, 50.0f, 90.0f, 0.0f}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row starts by undoing what the earlier rows may have spoiled. Otherwise the lock would
    // fail for an old reason and the row would prove nothing.
    target->points = {{0.0f, 0.0f, 8.0f, 0.0f}};
    target->removeActorFlags(ActorBase::kActorDefeated);
    target->setArea(-1, 0);
    owner_->removeFlags3(0x4000000);
    owner_->setPosition({});
    lockOn(target, 0);
    lock_->update(0.0f);
    // The lock has to survive one update with nothing spoiled, so the release after spoil can only
    // come from that change.
    ASSERT_TRUE(locked(target));
    c.spoil(*owner_, *target);
    lock_->update(0.0f);
    EXPECT_FALSE(hasLock());
  }
  // An owner out of play lets go at once.
  target->points = {{0.0f, 0.0f, 8.0f, 0.0f}};
  lockOn(target, 0);
  owner_->setActive(false);
  lock_->update(0.0f);
  EXPECT_FALSE(hasLock());
}

TEST_F(LockOnTest, MarkersFollowTheRenderSwitchAndTheOwnersSuppression) {
  ovn::RenderConfig::create();
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->markerSwitch, 1);
  LockableActor* target = makeActor("T", 1, {{0.0f, 0.0f, 8.0f, 0.0f}});
  lockOn(target, 0);
  // Drops the lines logged while the lock was set, so the comparison sees only what the update
  // itself writes.
  log_.clear();
  config->markerSwitch = 0;
  lock_->update(0.0f);
  EXPECT_EQ(log_, (Log{"T hide target 0", "OWNER hide owner 0"}));
  log_.clear();
  config->markerSwitch = 1;
  lock_->update(0.0f);
  EXPECT_EQ(log_, (Log{"T show target 0", "OWNER show owner 0"}));
  // The configuration is a single shared instance, so it is destroyed here to keep its switch from
  // reaching other tests.
  ovn::RenderConfig::destroy();
}

TEST_F(LockOnTest, ATargetLosesItsMarkerWhenTheLockingHeroGoes) {
  LockableActor* target = makeActor("T", 1, {{0.0f, 0.0f, 8.0f, 0.0f}, {0.0f, 1.0f, 8.0f, 0.0f}});
  lockOn(target, 1);
  log_.clear();
  owner_->destroyNow();
  owner_ = nullptr;
  // The hide names point 1, the locked one, and not the first point. The dying owner logs no line
  // for its own marker.
  EXPECT_EQ(log_, (Log{"T hide target 1"}));
}

// The enemy side offers two members of a lock-on unit, one of them defeated.
ActorBase* offered[2] = {};
// Offers both members without a filter, the defeated one too; leaving it out is up to the
// component. The context is handed back to visit unchanged.
void offerMembers(std::int32_t areaId, void (*visit)(ActorBase*, void*), void* context) {
  if (areaId != -1) return;
  for (ActorBase* member : offered) visit(member, context);
}

TEST_F(LockOnTest, BattleUnitMembersFollowTheHeroes) {
  static const EnemySide side{[] { return true; }};
  EnemySide withMembers = side;
  withMembers.forEachLockOnMember = &offerMembers;
  // The component's view of the enemy side goes through this pointer to a local, so it is cleared
  // at the end of the test, while withMembers still lives.
  setEnemySide(&withMembers);
  offered[0] = makeActor("M0", 1, {}, {}, ActorBase::kCategoryEnemy);
  offered[1] = makeActor("M1", 1, {}, {}, ActorBase::kCategoryEnemy);
  offered[1]->addActorFlags(ActorBase::kActorDefeated);
  LockableActor* hero = makeActor("H", 1, {});
  lock_->update(0.0f);
  // The hero is created after M0 yet stands first, so heroes are gathered before unit members.
  // None of them has a lock point, which shows that candidates are collected before points are
  // looked at.
  const std::vector<ActorBase*> expected{hero, offered[0]};
  EXPECT_EQ(lock_->candidates(), expected);
  setEnemySide(nullptr);
}

TEST_F(LockOnTest, ItsParametersSetTheDistanceAtWhichALockIsReleased) {
  LockableActor* owner = makeActor("SHORT", 0, {});
  LockOnParams params;
  params.keepDistance = 10.0f;
  auto* lock = new LockOnComponent(params);
  owner->addComponent(lock);
  LockableActor* target = makeActor("T", 1, {{0.0f, 0.0f, 8.0f, 0.0f}});
  lock->setTarget(target->getSelfHandle(), 0);
  lock->update(0.0f);
  ovn::WeakHandle handle;
  EXPECT_TRUE(lock->getTargetHandle(handle).isAlive());
  // The distance runs to the lock point at z = 8, not to the target actor at the origin, which is
  // only 3 away. The switch test holds a point about 11.7 away with default parameters, so the
  // release here comes from the limit of 10.
  owner->setPosition(Vector4{0.0f, 0.0f, -3.0f, 0.0f});  // 11 away
  lock->update(0.0f);
  EXPECT_FALSE(lock->getTargetHandle(handle).isAlive());
}

}  // namespace
}  // namespace vask
