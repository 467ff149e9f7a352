// Blood drops: the drops of a burst and their share of the owner's hit
// points, their flight and homing, their end (arrival, flight time, owner
// dead or gone, effect not resident) and the heal each end posts.
#include "game/actor/blood_drop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/chara/status/chara_status.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr const char* kDropEffect = "xb_ch004_act_006_03";
constexpr float kFrame = 1.0f / 30.0f;

struct Heal {
  float amount;
  std::uint32_t nameHash;
};

class BloodDropTest : public test::ActorFixture, protected EffectPoolFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    setUpPool();
    writeTables({effectTable("Drops", {ovn::test::KeyedCell::string(std::string(kDropEffect) + ".efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "Drops");
    messages_ = message::MessageSystem::create(root_);
    heals_ = std::make_unique<message::MessageSubscription>(
        BloodDrop::kMessageCategory, [this](const message::messageData& message) {
          if (message.code == BloodDrop::kMessageHeal) {
            heard_.push_back(Heal{message.data.floats.at(0), message::intToId(message.data.intsA.at(0))});
          }
        });
    savedSeed_ = ovn::randomSeed.load();
    ovn::setRandomSeed(1234);
    status_.setMaxHp(1000.0f);
    owner_ = makeReady(ActorBase::kCategoryHero, "OWNER");
    owner_->status = &status_;
    drops_ = new (BloodDrop::kTag) BloodDrop(root_);
    drops_->setOwner(owner_);
  }
  void TearDown() override {
    ovn::setRandomSeed(savedSeed_);
    heals_.reset();
    ActorFixture::TearDown();
    tearDownPool();
  }
  void dispatch() { messages_->dispatchMain(0.0f); }
  std::uint32_t requests() const { return ovn::EffectManager::getInstance()->requestCount(); }
  // Frames of dt until no drop is left (at most limit seconds); the time.
  float runOut(float limit, float dt = kFrame) {
    float t = 0.0f;
    while (drops_->getDrops().count() > 0 && t < limit) {
      drops_->postExecute(dt);
      t += dt;
    }
    return t;
  }

  message::MessageSystem* messages_ = nullptr;
  std::unique_ptr<message::MessageSubscription> heals_;
  std::vector<Heal> heard_;
  std::uint32_t savedSeed_ = 0;
  CharaStatus status_{nullptr};
  test::RecordingActor* owner_ = nullptr;
  BloodDrop* drops_ = nullptr;
  const std::uint32_t effect_ = ovn::crc32String(kDropEffect);
};

TEST_F(BloodDropTest, ABurstOfFiftyMakesTwentyDropsSharingTheCappedAmount) {
  drops_->spawnBurst(effect_, 50, Vector4{1.0f, 2.0f, 3.0f, 1.0f}, 1.0f, 10.0f);
  const auto& list = drops_->getDrops();
  ASSERT_EQ(list.count(), 20u);
  EXPECT_EQ(drops_->getBurstSize(), 20);
  // 1 % x 50 of 1000 is above the cap of 10 %: 100 shared by 20.
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    EXPECT_FLOAT_EQ(list[i].amount, 5.0f);
    EXPECT_FLOAT_EQ(list[i].timer, 0.016f * static_cast<float>(i));
    EXPECT_EQ(list[i].state, BloodDropParticle::kWaiting);
    EXPECT_EQ(list[i].instanceId, 21u + 10u * i);
  }
  // Under the cap each drop gives percent x count / n.
  drops_->spawnBurst(effect_, 4, Vector4{}, 1.0f, 10.0f);
  EXPECT_FLOAT_EQ(list[20].amount, 10.0f);
  EXPECT_EQ(drops_->getBurstSize(), 4);

  // No count, or no owner: nothing.
  drops_->spawnBurst(effect_, 0, Vector4{}, 1.0f, 10.0f);
  drops_->spawnBurst(effect_, -3, Vector4{}, 1.0f, 10.0f);
  BloodDrop* orphan = new (BloodDrop::kTag) BloodDrop(root_);
  orphan->spawnBurst(effect_, 5, Vector4{}, 1.0f, 10.0f);
  orphan->spawnOne(effect_, Vector4{}, 1.0f);
  EXPECT_EQ(orphan->getDrops().count(), 0u);
  EXPECT_EQ(list.count(), 24u);

  // Each drop starts in its turn, with its effect.
  const std::uint32_t before = requests();
  drops_->postExecute(0.0f);
  EXPECT_EQ(list[0].state, BloodDropParticle::kFlying);
  EXPECT_EQ(list[1].state, BloodDropParticle::kWaiting);
  EXPECT_EQ(requests(), before + 2);  // drop 0 of each burst
  EXPECT_FLOAT_EQ(list[0].timer, BloodDrop::kFlightTime);
  EXPECT_GE(list[0].direction.y, 0.0f);
}

TEST_F(BloodDropTest, ADropThatNeverReachesItsHeroEndsAfterThreeSecondsAndStillHeals) {
  owner_->setPosition(Vector4{5000.0f, 0.0f, 0.0f, 1.0f});
  drops_->spawnOne(effect_, Vector4{}, 2.0f);
  drops_->postExecute(kFrame);  // starts
  ASSERT_EQ(drops_->getDrops()[0].state, BloodDropParticle::kFlying);
  const float flight = runOut(10.0f);
  EXPECT_NEAR(flight, BloodDrop::kFlightTime, 2.0f * kFrame);
  dispatch();
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_FLOAT_EQ(heard_[0].amount, 20.0f);
  EXPECT_EQ(heard_[0].nameHash, owner_->getNameHash());
}

TEST_F(BloodDropTest, DropsHomeInOnTheirHeroAndArriveBeforeTheirTimeRunsOut) {
  owner_->setPosition(Vector4{0.0f, 0.0f, 4.0f, 1.0f});
  drops_->spawnBurst(effect_, 8, Vector4{}, 1.0f, 100.0f);
  const float took = runOut(10.0f);
  EXPECT_LT(took, BloodDrop::kFlightTime);
  dispatch();
  EXPECT_EQ(heard_.size(), 8u);
}

TEST_F(BloodDropTest, WhileTheFrameTimeIsZeroNoDropMovesOrArrives) {
  // The target point (owner + 1 up) is where the drop starts.
  owner_->setPosition(Vector4{0.0f, -1.0f, 0.0f, 1.0f});
  drops_->spawnOne(effect_, Vector4{}, 1.0f);
  for (int i = 0; i < 100; ++i) drops_->postExecute(0.0f);
  ASSERT_EQ(drops_->getDrops().count(), 1u);
  EXPECT_EQ(drops_->getDrops()[0].state, BloodDropParticle::kFlying);
  EXPECT_EQ(drops_->getDrops()[0].position.x, 0.0f);
  EXPECT_EQ(drops_->getDrops()[0].position.y, 0.0f);
}

TEST_F(BloodDropTest, DropsEndAtOnceWhenTheirHeroDiesOrGoesAndWhenTheirEffectIsMissing) {
  // Not resident: the drop ends at its start and still heals.
  drops_->spawnOne(ovn::crc32String("no_such_effect"), Vector4{}, 1.0f);
  drops_->postExecute(kFrame);
  EXPECT_EQ(drops_->getDrops().count(), 0u);
  dispatch();
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_FLOAT_EQ(heard_[0].amount, 10.0f);

  // A dead hero: every drop ends at once, the message still goes (the
  // hero's handler ignores it), and the effects stop.
  drops_->spawnBurst(effect_, 3, Vector4{}, 1.0f, 100.0f);
  drops_->postExecute(0.0f);
  owner_->addActorFlags(ActorBase::kActorDefeated);
  drops_->postExecute(kFrame);
  EXPECT_EQ(drops_->getDrops().count(), 0u);
  dispatch();
  EXPECT_EQ(heard_.size(), 4u);
  owner_->removeActorFlags(ActorBase::kActorDefeated);

  // A hero gone: the drops end without a message; so do those left when
  // the task goes.
  drops_->spawnBurst(effect_, 3, Vector4{}, 1.0f, 100.0f);
  manager_->removeActor(owner_);
  drops_->postExecute(kFrame);
  EXPECT_EQ(drops_->getDrops().count(), 0u);
  dispatch();
  EXPECT_EQ(heard_.size(), 4u);
}

TEST_F(BloodDropTest, DropsLeftWhenTheTaskGoesStillHealTheirHero) {
  drops_->spawnBurst(effect_, 5, Vector4{}, 1.0f, 100.0f);
  drops_->destroyNow();
  drops_ = nullptr;
  dispatch();
  ASSERT_EQ(heard_.size(), 5u);
  EXPECT_FLOAT_EQ(heard_[4].amount, 10.0f);
}

}  // namespace
}  // namespace vask
