// The screen effects asked for by message: one instance per name id shared
// by counted holders, lifetimes, the unsigned instance serial, and hiding
// while the battle's effects are hidden.

#include "game/chara/status/camera_effect.h"

#include <gtest/gtest.h>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "game/chara/status/effects_hidden.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask {

// Writes serial_ directly so a test can start just below the 32-bit wrap; ids step by sixteen, so
// getting there through start() would take some 268 million instances.
struct CameraEffectSerialAccess {
  static void set(CameraEffect& effect, std::uint32_t serial) { effect.serial_ = serial; }
};

namespace {

// Kept at namespace scope because the lambda given to setEffectsHiddenQuery captures nothing and
// so can read only static state.
bool hiddenForTest = false;

class CameraEffectTest : public ::testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override {
    setUpPool();
    using ovn::test::KeyedCell;
    // Both names must be in the table before boot(), since an effect that is not resident makes no
    // entry and every start() below would come to nothing.
    writeTables({effectTable("System", {KeyedCell::string("flash"), KeyedCell::string("blur")})});
    ASSERT_NE(boot(), nullptr);
    effects_ = ovn::EffectManager::getInstance();
    messages_ = message::MessageSystem::create(&root_);
    ASSERT_NE(messages_, nullptr);
    camera_ = CameraEffect::create(&root_);
    ASSERT_NE(camera_, nullptr);
    // The flag outlives each fixture, and the destruction test leaves it true; without this line
    // the next test would begin with its effects hidden.
    hiddenForTest = false;
    setEffectsHiddenQuery([] { return hiddenForTest; });
  }
  void TearDown() override {
    setEffectsHiddenQuery(nullptr);
    // The tasks go while the pool and effect manager still stand, because the camera effect's
    // destruction still changes its play requests.
    root_.destroyChildren();
    tearDownPool();
  }

  // Sends a start message and dispatches it at once, so the entry can be checked on return. The
  // order of the pushes matters: in intsB the tag (9) comes first, then the flags.
  void start(const char* name, std::uint32_t flags = 0, float lifetime = 0.0f) {
    message::appendData data;
    data.pushId(ovn::crc32String(name));
    data.intsB.push(9);
    data.intsB.push(static_cast<std::int32_t>(flags));
    // A lifetime of 0 sends no float at all, which covers the message without that value; such an
    // entry runs until it is stopped.
    if (lifetime != 0.0f) data.pushFloat(lifetime);
    message::sendMessage({0x200, CameraEffect::kMessageStart, -1}, message::ROUTE_LOCAL, false, data);
    messages_->dispatchMain(0.0f);
  }
  void stop(const char* name, bool immediate = false) {
    message::appendData data;
    data.pushId(ovn::crc32String(name));
    data.pushBool(immediate);
    message::sendMessage({0x200, CameraEffect::kMessageStop, -1}, message::ROUTE_LOCAL, false, data);
    messages_->dispatchMain(0.0f);
  }
  // Requests are found by owner address and instance id together, so the camera effect's own
  // pointer is part of the key.
  const ovn::EffectPlayRequest* request(std::int32_t id) { return effects_->findRequest(camera_, id); }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  ovn::EffectManager* effects_ = nullptr;
  message::MessageSystem* messages_ = nullptr;
  CameraEffect* camera_ = nullptr;
};

TEST_F(CameraEffectTest, HoldersShareOneInstanceUntilTheLastStop) {
  start("flash");
  start("flash");
  start("flash");
  ASSERT_EQ(camera_->entries().count(), 1u);
  const CameraEffectEntry entry = camera_->entries()[0];
  EXPECT_EQ(entry.refCount, 3);
  EXPECT_EQ(entry.tag, 9);
  EXPECT_EQ(entry.instanceId, 16);
  ASSERT_NE(request(16), nullptr);

  stop("flash");
  stop("flash");
  // A name without an entry must not touch the others: flash stands at 3 - 2 = 1 holder and stays.
  stop("unknown");
  EXPECT_EQ(camera_->entries().count(), 1u);
  EXPECT_NE(request(16), nullptr);
  stop("flash");
  EXPECT_EQ(camera_->entries().count(), 0u);
  EXPECT_EQ(request(16), nullptr);  // not immediate: gone at once
  stop("flash");                    // nothing left to stop

  // 0x10000 adds no second holder; a new instance takes the next id.
  start("blur", CameraEffect::kFlagSingleHolder);
  // The count stays at 1, so the single stop below is enough to end the entry.
  start("blur", CameraEffect::kFlagSingleHolder);
  ASSERT_EQ(camera_->entries().count(), 1u);
  EXPECT_EQ(camera_->entries()[0].refCount, 1);
  EXPECT_EQ(camera_->entries()[0].instanceId, 32);
  stop("blur", true);
  EXPECT_EQ(camera_->entries().count(), 0u);
  ASSERT_NE(request(32), nullptr);  // immediate: left to expire
  EXPECT_EQ(request(32)->currentFrame, ovn::EffectPlayRequest::kExpiring);
}

TEST_F(CameraEffectTest, AnEffectThatIsNotResidentMakesNoEntry) {
  EXPECT_FALSE(camera_->start(ovn::crc32String("absent"), 0, 0, 0.0f));
  EXPECT_EQ(camera_->entries().count(), 0u);
  EXPECT_EQ(effects_->requestCount(), 0u);
}

TEST_F(CameraEffectTest, InstanceIdsStepBySixteenAndSkipZeroWhenTheSerialWraps) {
  // 0xFFFFFFE0 + 16 is 0xFFFFFFF0, which reads as -16 when signed. The next step lands on 0, which
  // is skipped, so the second instance gets 16.
  CameraEffectSerialAccess::set(*camera_, 0xFFFFFFE0u);
  start("flash");
  start("blur");
  ASSERT_EQ(camera_->entries().count(), 2u);
  EXPECT_EQ(camera_->entries()[0].instanceId, -16);
  EXPECT_EQ(camera_->entries()[1].instanceId, 16);
}

TEST_F(CameraEffectTest, LifetimesReleaseOneHolderAndStandStillWhileHidden) {
  start("flash", 0, 1.0f);
  // Joining without a lifetime leaves the running one alone: flash still has its 1.0 s to go.
  start("flash");  // a second holder of the running entry
  start("blur", 0, 0.5f);
  // blur has 0.5 - 0.6, below zero, and goes; flash keeps 1.0 - 0.6 = 0.4 s.
  camera_->postExecute(0.6f);
  ASSERT_EQ(camera_->entries().count(), 1u);  // blur expired
  EXPECT_EQ(request(32), nullptr);
  EXPECT_EQ(camera_->entries()[0].refCount, 2);

  hiddenForTest = true;
  camera_->postExecute(0.1f);  // runs down before it hides
  EXPECT_EQ(camera_->entries()[0].hidden, 1);
  ASSERT_NE(request(16), nullptr);
  EXPECT_NE(request(16)->flags & 0x4u, 0u);
  camera_->postExecute(5.0f);  // hidden: the lifetime stands still
  EXPECT_FLOAT_EQ(camera_->entries()[0].lifetime, 0.3f);

  hiddenForTest = false;
  // A zero step brings the instance back without using up lifetime, so 0.3 s are left for the step
  // of 0.5 below.
  camera_->postExecute(0.0f);
  EXPECT_EQ(camera_->entries()[0].hidden, 0);
  EXPECT_EQ(request(16)->flags & 0x4u, 0u);
  camera_->postExecute(0.5f);  // the lifetime releases one of the two holders
  ASSERT_EQ(camera_->entries().count(), 1u);
  EXPECT_EQ(camera_->entries()[0].refCount, 1);
  stop("flash");
  EXPECT_EQ(camera_->entries().count(), 0u);
}

TEST_F(CameraEffectTest, DestructionUnhidesAndLetsEveryInstanceExpire) {
  start("flash");
  start("blur");
  hiddenForTest = true;
  camera_->postExecute(0.0f);
  // camera_ dangles after destroyChildren, so its address is saved first; it serves only as a
  // lookup key.
  const void* owner = camera_;
  root_.destroyChildren();
  EXPECT_EQ(CameraEffect::getInstance(), nullptr);
  for (std::int32_t id : {16, 32}) {
    const ovn::EffectPlayRequest* left = effects_->findRequest(owner, id);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->currentFrame, ovn::EffectPlayRequest::kExpiring);
    EXPECT_EQ(left->flags & 0x4u, 0u);
  }
}

}  // namespace
}  // namespace vask
