// Character 5's mirrors on written models: the attacks' choreography as
// positions and scales, the one shot and the vanish effects; the ring and
// its orbit; the lone shot; event packet 44 sent by the hero driven here and
// followed by a peer's copy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/chara/parts/parts_mirror.h"
#include "game/net/mirror_packet.h"
#include "tests/game/chara/parts/parts_kinds_world.h"

namespace vask::test::parts_mirror_test {
namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

// A step of exact binary seconds: the fire time's 1.0 s ends after eight.
constexpr float kStep = 0.125f;
constexpr float kDegree = ovn::math::kPi / 180.0f;

void expectNear(const Vector4& actual, const Vector4& expected, const char* what, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

float rowLength(const Vector4& row) { return std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z); }

class MirrorTest : public PartsKindsWorld {
protected:
  std::vector<std::string> effectNames() const override {
    return {"xb_sv1300_act_003_01", "xb_sv1300_act_003_30", "xb_sv1300_act_003_40", "xb_sv1300_act_003_41",
            "xb_sv1300_act_003_50"};
  }
  void SetUp() override {
    PartsKindsWorld::SetUp();
    addBodyModel("mirror.mdl");
  }
  // Character 5 at position, turned by yaw, with its mirror part (id 12)
  // set up on the written model.
  PartsMirror* mirrorHero(const Vector4& position, float yaw) {
    hero_ = heroWithParts(5, {partRow(12, "mirror.mdl")});
    hero_->warpTo(position);
    hero_->setRotation(Vector4{0.0f, yaw, 0.0f, 0.0f});
    return dynamic_cast<PartsMirror*>(hero_->getPart(12, -1));
  }
  // The hero's position plus offset turned with it.
  Vector4 inHeroFrame(const Vector4& offset) const {
    return hero_->getPosition() + ovn::math::transform3x3(offset, ovn::math::makeRotationFromAngles(hero_->getRotation()));
  }

  Hero* hero_ = nullptr;
};

TEST_F(MirrorTest, FourMirrorsFlyFromTheHeadThroughThePairIntoTheZigzagFireOnceAndVanish) {
  // The whole choreography runs without the shot too.
  for (const bool noShot : {false, true}) {
    SCOPED_TRACE(noShot);
    launched_.clear();
    PartsMirror* mirror = mirrorHero(Vector4{1.0f, 0.0f, 2.0f, 0.0f}, ovn::math::kPi / 2.0f);
    ASSERT_NE(mirror, nullptr);
    ASSERT_EQ(mirror->mirrorCount(), 4u);
    mirror->startAttack(4, 7, noShot, true);
    ASSERT_EQ(mirror->activeCount(), 4);
    // Out of the head (2.5 up), at scale 0.
    const Vector4 head{1.0f, 2.5f, 2.0f, 0.0f};
    for (std::uint32_t i = 0; i < 4; ++i) {
      expectNear(mirror->mirror(i).position, head, "head");
      EXPECT_EQ(mirror->mirror(i).scale, 0.0f);
      EXPECT_EQ(mirror->mirror(i).state, PartsMirror::kTransition);
    }
    // Two steps at speed 4: the pair, grown, left and right of the hero.
    mirror->update(kStep);
    EXPECT_NEAR(mirror->mirror(0).scale, 0.5f, 1e-5f);
    mirror->update(kStep);
    for (std::uint32_t i = 0; i < 4; ++i) {
      const float side = i % 2 == 0 ? -2.0f : 2.0f;
      expectNear(mirror->mirror(i).position, inHeroFrame(Vector4{side, 1.66f, -1.0f, 0.0f}), "pair");
      EXPECT_NEAR(mirror->mirror(i).rotation.z, (i % 2 == 0 ? 90.0f : -90.0f) * kDegree, 1e-5f);
      EXPECT_EQ(mirror->mirror(i).state, PartsMirror::kZigzagAim);
    }
    // The aim, then two steps into the zigzag at scale 1.
    for (int i = 0; i < 3; ++i) mirror->update(kStep);
    const Vector4 zigzag[4] = {{-1.5f, 1.66f, 4.5f, 0.0f}, {3.0f, 1.66f, 8.5f, 0.0f}, {-4.0f, 1.66f, 12.5f, 0.0f},
                               {5.0f, 1.66f, 16.5f, 0.0f}};
    for (std::uint32_t i = 0; i < 4; ++i) {
      const PartsMirror::MirrorEntry& m = mirror->mirror(i);
      expectNear(m.position, inHeroFrame(zigzag[i]), "zigzag");
      EXPECT_EQ(m.scale, 1.0f);
      EXPECT_EQ(m.state, PartsMirror::kZigzagFire);
      // The model stands there, at its scale.
      const Matrix4& world = m.model->worldMatrix();
      expectNear(world.row[3], m.position, "model");
      EXPECT_NEAR(rowLength(world.row[0]), 1.0f, 1e-5f);
    }
    EXPECT_TRUE(launched_.empty());
    // The fire: one shot from the hero, the zigzag's effect on the anchor.
    mirror->update(kStep);
    if (noShot) {
      EXPECT_TRUE(launched_.empty());
    } else {
      ASSERT_EQ(launched_.size(), 1u);
      EXPECT_EQ(launched_[0].shotId, ovn::crc32String("SV13_ATTACK_MIRROR4"));
      expectNear(launched_[0].position, hero_->getPosition(), "shot");
      EXPECT_NEAR(launched_[0].rotation.y, ovn::math::kPi / 2.0f, 1e-6f);
      EXPECT_EQ(launched_[0].hitInt2, 7);
      EXPECT_EQ(launched_[0].reserved, -1);
    }
    ASSERT_NE(effect(mirror, PartsMirror::kAttackEffectId), nullptr);
    EXPECT_EQ(effect(mirror, PartsMirror::kAttackEffectId)->package, package("xb_sv1300_act_003_50"));
    EXPECT_EQ(effect(mirror, PartsMirror::kAttackEffectId)->target, &mirror->anchor());
    // The anchor 1.5 ahead of the hero, 1.66 up.
    expectNear(mirror->anchor().worldMatrix().row[3], inHeroFrame(Vector4{0.0f, 1.66f, 1.5f, 0.0f}), "anchor");
    // 1.0 s of fire in all: still out after 8 steps, gone on the ninth.
    for (int i = 0; i < 7; ++i) mirror->update(kStep);
    EXPECT_EQ(mirror->activeCount(), 4);
    EXPECT_EQ(effect(mirror, 300), nullptr);
    mirror->update(kStep);
    EXPECT_EQ(mirror->activeCount(), 0);
    EXPECT_FALSE(mirror->isNoShot());
    for (std::uint32_t i = 0; i < 4; ++i) {
      const ovn::EffectPlayRequest* vanish = effect(mirror, 300 + 100 * static_cast<std::int32_t>(i));
      ASSERT_NE(vanish, nullptr) << i;
      EXPECT_EQ(vanish->package, package("xb_sv1300_act_003_01"));
      EXPECT_EQ(vanish->target, nullptr);
      EXPECT_NEAR(vanish->position[0], inHeroFrame(zigzag[i]).x, 1e-4f) << i;
      EXPECT_NEAR(vanish->position[2], inHeroFrame(zigzag[i]).z, 1e-4f) << i;
      EXPECT_EQ(mirror->mirror(i).state, PartsMirror::kIdle);
    }
    EXPECT_EQ(effect(mirror, PartsMirror::kAttackEffectId), nullptr);
    EXPECT_EQ(launched_.size(), noShot ? 0u : 1u);
    ovn::EffectManager::getInstance()->stop(mirror, ovn::EffectManager::kAllIds, false);
  }
}

TEST_F(MirrorTest, ThePairAndTheTriangleFireFromTheirFormations) {
  const float far = 12.0f * 0.866f + 4.0f;
  struct Case {
    std::int32_t kind;
    const char* shot;
    Vector4 from;              // where the shot starts
    const char* effects[2];    // what plays on the anchor
    Vector4 anchor;            // where the anchor stands after the fire
  };
  const Case cases[] = {
      // The pair flies on at 10 per second, 1.25 a step from its aim at 3;
      // mirror 0 sets the anchor between the two before mirror 1 moves.
      {2, "SV13_ATTACK_MIRROR2", {}, {"xb_sv1300_act_003_30", "xb_sv1300_act_003_30"}, {0.0f, 1.66f, 3.625f, 0.0f}},
      // The triangle fires from its centre; the anchor at a third of the sum.
      {3, "SV13_ATTACK_MIRROR3", {0.0f, 1.66f, (far + 8.0f) / 3.0f, 0.0f},
       {"xb_sv1300_act_003_40", "xb_sv1300_act_003_41"}, {0.0f, 1.66f * 0.999f, (far + 8.0f) * 0.333f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    launched_.clear();
    PartsMirror* mirror = mirrorHero(Vector4{}, 0.0f);
    ASSERT_NE(mirror, nullptr);
    mirror->startAttack(c.kind, 0, false, false);
    for (int i = 0; i < 6; ++i) mirror->update(kStep);
    ASSERT_EQ(launched_.size(), 1u);
    EXPECT_EQ(launched_[0].shotId, ovn::crc32String(c.shot));
    expectNear(launched_[0].position, c.from, "shot");
    const ovn::EffectPlayRequest* played = effect(mirror, PartsMirror::kAttackEffectId);
    ASSERT_NE(played, nullptr);
    EXPECT_TRUE(played->package == package(c.effects[0]) || played->package == package(c.effects[1]));
    expectNear(mirror->anchor().worldMatrix().row[3], c.anchor, "anchor");
    ovn::EffectManager::getInstance()->stop(mirror, ovn::EffectManager::kAllIds, false);
  }
}

TEST_F(MirrorTest, ThreeMirrorsRingAt120DegreesAndTheOrbitWrapsWithoutAJump) {
  PartsMirror* mirror = mirrorHero(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
  ASSERT_NE(mirror, nullptr);
  mirror->gather();
  mirror->setActiveCount(3);
  // 0.3 s of recall, a transition at speed 3, then the orbit closes in.
  for (int i = 0; i < 16; ++i) mirror->update(kStep);
  const Vector4 centre{0.0f, 1.5f, -1.0f, 0.0f};
  Vector4 offsets[3];
  for (std::uint32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(mirror->mirror(i).state, PartsMirror::kOrbit) << i;
    offsets[i] = mirror->mirror(i).position - centre;
    EXPECT_NEAR(offsets[i].z, 0.0f, 1e-4f) << i;
    EXPECT_NEAR(rowLength(offsets[i]), 0.7f, 1e-4f) << i;
  }
  for (std::uint32_t i = 0; i < 3; ++i) {
    const Vector4& a = offsets[i];
    const Vector4& b = offsets[(i + 1) % 3];
    EXPECT_NEAR((a.x * b.x + a.y * b.y) / (0.7f * 0.7f), -0.5f, 1e-3f) << i;
  }

  // Just below pi, one step goes past it: the angle comes back from -pi and
  // the mirrors move on by the step's small arc, their models turning on.
  mirror->setOrbitAngle(ovn::math::kPi - 0.1f);
  mirror->update(kStep);
  ASSERT_GT(mirror->orbitAngle(), 3.0f);
  Vector4 before[3];
  Matrix4 modelBefore[3];
  for (std::uint32_t i = 0; i < 3; ++i) {
    before[i] = mirror->mirror(i).position;
    modelBefore[i] = mirror->mirror(i).model->worldMatrix();
  }
  mirror->update(kStep);
  EXPECT_LT(mirror->orbitAngle(), -ovn::math::kPi + 0.1f);
  const float arc = 0.7f * 0.7f * kStep;
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_LT(rowLength(mirror->mirror(i).position - before[i]), arc + 1e-3f) << i;
    const Matrix4& now = mirror->mirror(i).model->worldMatrix();
    for (int row = 0; row < 3; ++row) EXPECT_LT(rowLength(now.row[row] - modelBefore[i].row[row]), 0.1f) << i;
  }
}

TEST_F(MirrorTest, TheLoneShotFiresOnlyWithNoMirrorOutAndAFormTakesTheVariant) {
  PartsMirror* mirror = mirrorHero(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
  ASSERT_NE(mirror, nullptr);
  // No mirror out: form does nothing.
  mirror->form(3);
  EXPECT_EQ(mirror->mirror(0).state, PartsMirror::kIdle);
  mirror->requestLoneShot();
  mirror->update(kStep);
  ASSERT_EQ(launched_.size(), 1u);
  EXPECT_EQ(launched_[0].shotId, ovn::crc32String("SV13_ATTACK_MIRROR0"));
  expectNear(launched_[0].position, Vector4{0.0f, 1.5f, 1.8f, 0.0f}, "lone");
  EXPECT_EQ(launched_[0].hitInt2, 0);
  EXPECT_FALSE(mirror->loneShotRequested());

  // While an attack runs the request is ignored; in the second form the
  // shots are the variants.
  mirror->startAttack(1, 0, false, false);
  mirror->requestLoneShot();
  EXPECT_FALSE(mirror->loneShotRequested());
  hero_->setParameterForm(1);
  for (int i = 0; i < 6 && launched_.size() < 2; ++i) mirror->update(kStep);
  ASSERT_EQ(launched_.size(), 2u);
  EXPECT_EQ(launched_[1].shotId, ovn::crc32String("SV13_ATTACK_MIRROR1_P"));
  // The single mirror fires from where it aimed: 3 ahead, 1.66 up.
  expectNear(launched_[1].position, Vector4{0.0f, 1.66f, 3.0f, 0.0f}, "single");
  // A cancel ends the attack at once, without the vanish effect.
  mirror->cancel();
  EXPECT_EQ(mirror->activeCount(), 0);
  EXPECT_EQ(effect(mirror, 300), nullptr);
}

TEST_F(MirrorTest, TheRingAndEveryAttackShowTheHiddenPartSoItsMirrorsAreDrawn) {
  PartsMirror* mirror = mirrorHero(Vector4{}, 0.0f);
  ASSERT_NE(mirror, nullptr);
  EXPECT_FALSE(mirror->isVisible());
  constexpr std::uint32_t kBit = 1u << 12;
  // The ring's gather and an attack, each after every part was hidden.
  for (const std::int32_t event : {134, 136, 139}) {
    SCOPED_TRACE(event);
    hero_->resetPartsShown();
    hero_->updateParts(kStep, false);
    ASSERT_EQ(hero_->getPartVisibleMask() & kBit, 0u);
    hero_->onActorEvent(event);
    EXPECT_TRUE(mirror->isVisible());
    // The drawn state the hero's draw and its peers take.
    hero_->updateParts(kStep, true);
    EXPECT_NE(hero_->getPartVisibleMask() & kBit, 0u);
    mirror->cancel();
  }
  // A lone shot brings no mirror out.
  hero_->resetPartsShown();
  hero_->onActorEvent(132);
  EXPECT_FALSE(mirror->isVisible());
}

TEST_F(MirrorTest, TheHeroDrivenHereSendsTheAttackAndAPeersCopyFliesItWithItsShot) {
  goOnline();
  PartsMirror* mirror = mirrorHero(Vector4{}, 0.0f);
  ASSERT_NE(mirror, nullptr);
  hero_->addActorFlags(ActorBase::kActorNetworkSynced);
  hero_->setNetIndices(1, 0);
  // Driven here: the event starts the attack and tells the peers.
  ASSERT_TRUE(hero_->isNetworkLocal());
  hero_->onActorEvent(139);
  EXPECT_EQ(mirror->activeCount(), 4);
  std::uint8_t sent[kMirrorPacketSize];
  writeMirrorPacket(sent, 1, 4, 0);
  // One to each other member.
  const std::vector<ovn::test::QueuedPacket> queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), 2u);
  for (const ovn::test::QueuedPacket& q : queued) {
    EXPECT_EQ(q.type, kEventTypeMirror);
    EXPECT_EQ(q.payload, std::vector<std::uint8_t>(sent, sent + sizeof sent));
  }
  mirror->cancel();

  // The peer's copy: only its member's whole packet starts it, shot and all,
  // and nothing goes out again.
  ovn::PacketManager::getInstance()->clearQueues();
  hero_->changeController(CON_NETWORK);
  ASSERT_TRUE(hero_->isNetworkDriven());
  std::uint8_t packet[kMirrorPacketSize];
  writeMirrorPacket(packet, 1, 4, -7);
  EventPacketManager::dispatch(kEventTypeMirror, 2, packet, sizeof packet);      // not its member
  EventPacketManager::dispatch(kEventTypeMirror, 1, packet, sizeof packet - 1);  // short
  writeMirrorPacket(packet, 2, 4, -7);                                           // names another member
  EventPacketManager::dispatch(kEventTypeMirror, 1, packet, sizeof packet);
  writeMirrorPacket(packet, 1, 5, -7);  // no such kind
  EventPacketManager::dispatch(kEventTypeMirror, 1, packet, sizeof packet);
  EXPECT_EQ(mirror->activeCount(), 0);
  writeMirrorPacket(packet, 1, 4, -7);
  EventPacketManager::dispatch(kEventTypeMirror, 1, packet, sizeof packet);
  EXPECT_EQ(mirror->activeCount(), 4);
  EXPECT_EQ(mirror->skillValue(), -7);
  EXPECT_FALSE(mirror->isNoShot());
  for (int i = 0; i < 6; ++i) mirror->update(kStep);
  ASSERT_EQ(launched_.size(), 1u);
  EXPECT_EQ(launched_[0].hitInt2, -7);
  EXPECT_TRUE(ovn::test::queuedPackets().empty());
}

}  // namespace
}  // namespace vask::test::parts_mirror_test
