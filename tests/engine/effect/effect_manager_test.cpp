// The effect manager's play requests as other subsystems reach them by
// serial and by package.

#include "engine/effect/effect_manager.h"

#include <gtest/gtest.h>

#include "engine/core/matrix.h"

namespace ovn {
namespace {

class EffectManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    EffectManager::create(1024, 4096, 384, false);
    effects_ = EffectManager::getInstance();
    ASSERT_NE(effects_, nullptr);
  }
  void TearDown() override { EffectManager::destroyInstance(); }

  std::uint32_t play(const EfpHandle* package, float x, std::int32_t id) {
    const float position[4] = {x, 0.0f, 0.0f, 0.0f};
    return effects_->play(package, nullptr, nullptr, position, nullptr, 1.0f, nullptr, 1, this, id, 0, -1, -1);
  }

  // Stand-in packages: the manager only compares their addresses.
  const int packageA_ = 0;
  const int packageB_ = 0;
  const EfpHandle* a_ = reinterpret_cast<const EfpHandle*>(&packageA_);
  const EfpHandle* b_ = reinterpret_cast<const EfpHandle*>(&packageB_);
  EffectManager* effects_ = nullptr;
};

TEST_F(EffectManagerTest, SerialZeroAndUnknownSerialsNameNothing) {
  ASSERT_NE(play(a_, 1.0f, 1), 0u);
  float position[4] = {9.0f, 9.0f, 9.0f, 9.0f};
  for (std::uint32_t serial : {0u, 77u}) {
    effects_->setRequestFlags(serial, 4);
    EXPECT_EQ(effects_->getRequestTimer(serial), -1.0f);
    EXPECT_FALSE(effects_->getRequestPosition(serial, position));
  }
  EXPECT_EQ(position[0], 9.0f);
  EXPECT_EQ(effects_->findRequest(this, 1)->flags, 0u);
}

TEST_F(EffectManagerTest, RequestsAreFoundByTheirSerialAcrossTheWholeRange) {
  // Serials from 32768 up make a negative serial base; the lookup must still
  // find them, up to the wrap from 65535 to 1.
  for (std::uint32_t i = 0; i < 65533; ++i) {  // serials 2 to 65534
    const std::uint32_t serial = play(a_, 0.0f, 1);
    ASSERT_NE(serial, 0u);
    effects_->stop(this, 1, false);
  }
  const std::uint32_t last = play(a_, 5.0f, 2);
  const std::uint32_t wrapped = play(a_, 6.0f, 3);
  EXPECT_EQ(last, 65535u);
  EXPECT_EQ(wrapped, 1u);
  effects_->setRequestFlags(last, 0x10);
  effects_->setRequestFlags(last, 0x100);
  EXPECT_EQ(effects_->findRequest(this, 2)->flags, 0x110u);
  EXPECT_EQ(effects_->findRequest(this, 3)->flags, 0u);
  float position[4] = {};
  ASSERT_TRUE(effects_->getRequestPosition(wrapped, position));
  EXPECT_EQ(position[0], 6.0f);
  // Not started until the frame step runs it.
  EXPECT_EQ(effects_->getRequestTimer(last), -1.0f);
}

TEST_F(EffectManagerTest, ReleasingAPackageRemovesEveryRequestOfIt) {
  play(a_, 1.0f, 1);
  play(b_, 2.0f, 1);
  play(a_, 3.0f, 2);
  effects_->releasePackage(a_, false);
  ASSERT_EQ(effects_->requestCount(), 1u);
  EXPECT_EQ(effects_->findRequest(this, 1)->package, b_);
  EXPECT_EQ(effects_->findRequest(this, 2), nullptr);
  effects_->releasePackage(nullptr, false);
  EXPECT_EQ(effects_->requestCount(), 1u);
}

TEST_F(EffectManagerTest, RequestFollowsItsMatrixBeforeItsModel) {
  const int model = 0;
  math::Matrix4 follow = {};
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  struct Case {
    const void* model;
    const math::Matrix4* matrix;
    const void* target;
    std::uint32_t flags;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, 0},
      {&model, nullptr, &model, 0},
      {&model, &follow, &follow, EffectPlayRequest::kFlagFollowMatrix},
      {nullptr, &follow, &follow, EffectPlayRequest::kFlagFollowMatrix},
  };
  std::int32_t id = 0;
  for (const Case& c : cases) {
    ++id;
    ASSERT_NE(effects_->play(a_, c.model, c.matrix, nullptr, nullptr, 2.0f, half, 4, this, id, 1, 3, -1), 0u);
    const EffectPlayRequest* request = effects_->findRequest(this, id);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->target, c.target) << id;
    EXPECT_EQ(request->flags, c.flags) << id;
  }
  // The rest of the play is recorded as given; no position, rotation or
  // colour mean zero, zero and white.
  const EffectPlayRequest* request = effects_->findRequest(this, 1);
  EXPECT_EQ(request->cameraMask, 4);
  EXPECT_EQ(request->tag, 1);
  EXPECT_EQ(request->nodeFilter, 3);
  EXPECT_EQ(request->emitterFilter, -1);
  EXPECT_EQ(request->scale, 2.0f);
  EXPECT_EQ(request->position[0], 0.0f);
  EXPECT_EQ(request->rotation[1], 0.0f);
  EXPECT_EQ(request->color[3], 0.5f);
  ASSERT_NE(effects_->play(a_, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, this, 9, 0, -1, -1), 0u);
  EXPECT_EQ(effects_->findRequest(this, 9)->color[0], white[0]);
}

TEST_F(EffectManagerTest, KeyedControlsReachOnlyTheirOwnersRequests) {
  play(a_, 1.0f, 1);
  play(a_, 2.0f, 2);
  const int other = 0;
  effects_->play(a_, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, &other, 1, 0, -1, -1);

  effects_->setUserBit(this, 1, 3);
  effects_->setUserBit(this, 1, 31);
  effects_->setUserBit(this, 1, 32);  // ignored
  effects_->setUserBit(this, 1, -1);  // ignored
  effects_->forwardFrames(this, 1, 0.5f, 1.0f / 30.0f);
  effects_->forwardFrames(this, 1, 0.25f, 1.0f / 30.0f);
  effects_->forwardFrames(this, 2, 0.0f, 1.0f / 30.0f);  // nothing to run ahead
  effects_->setTimeFactor(this, EffectManager::kAllIds, 0.5f);
  effects_->setTimeFactor(this, 2, 0.25f);

  const EffectPlayRequest* first = effects_->findRequest(this, 1);
  EXPECT_EQ(first->userBits, 0x80000008u);
  EXPECT_EQ(first->forwardTime, 0.75f);
  EXPECT_EQ(first->forwardStep, 1.0f / 30.0f);
  EXPECT_EQ(first->timeFactor, 0.5f);
  const EffectPlayRequest* second = effects_->findRequest(this, 2);
  EXPECT_EQ(second->forwardTime, 0.0f);
  EXPECT_EQ(second->timeFactor, 0.25f);
  const EffectPlayRequest* others = effects_->findRequest(&other, 1);
  EXPECT_EQ(others->userBits, 0u);
  EXPECT_EQ(others->timeFactor, 1.0f);
}

TEST_F(EffectManagerTest, EveryIdOfAnOwnerIsNamedByMinusTwo) {
  play(a_, 1.0f, 1);
  play(a_, 1.0f, 2);
  const int other = 0;
  effects_->play(a_, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, &other, 1, 0, -1, -1);
  effects_->setFlags(this, EffectManager::kAllIds, 0x6);
  effects_->clearFlags(this, EffectManager::kAllIds, 0x2);
  EXPECT_EQ(effects_->findRequest(this, 1)->flags & 0x6u, 0x4u);
  EXPECT_EQ(effects_->findRequest(this, 2)->flags & 0x6u, 0x4u);
  EXPECT_EQ(effects_->findRequest(&other, 1)->flags & 0x6u, 0u);
  effects_->stop(this, EffectManager::kAllIds, false);
  EXPECT_EQ(effects_->findRequest(this, 1), nullptr);
  EXPECT_EQ(effects_->findRequest(this, 2), nullptr);
  EXPECT_NE(effects_->findRequest(&other, 1), nullptr);
}

}  // namespace
}  // namespace ovn
