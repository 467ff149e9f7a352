// The hero's motion events: the rest form and the hidden parts, flag bits,
// and the hand shots with event packet 25 (sent by the local hero, taken by
// a peer's copy only from its member and only for the dagger throw's
// pairs); the iron maiden's packet 37.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/online/packet_manager.h"
#include "game/chara/command/motion_command_player.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/parts/parts_mirror.h"
#include "game/chara/parts/kinds/parts_iron_maiden.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"
#include "tests/game/resource/animated_model_fixture.h"
#include "tests/support/actor_packet_writer.h"
#include "tests/game/net/online_room.h"
#include "tests/support/queued_packets.h"

namespace vask::test {
namespace {

std::vector<ShotLaunchParam>* handShots = nullptr;
ShotBase* recordHandShot(const ShotLaunchParam& request) {
  if (handShots) handShots->push_back(request);
  return nullptr;
}

// A model whose bone tree has the two hand joints.
Bytes handsModel() {
  const char* joints[] = {"Reference", "RightHand", "LeftHand"};
  ovn::test::SkeletonFileSpec tree;
  ovn::test::AnimationSkeletonSpec tracks;
  for (std::int16_t j = 0; j < 3; ++j) {
    ovn::test::SkeletonFileJoint joint;
    joint.name = joints[j];
    joint.parent = static_cast<std::int16_t>(j ? 0 : -1);
    joint.firstChild = static_cast<std::int16_t>(j ? -1 : 1);
    joint.paletteIndex = j;
    tree.joints.push_back(joint);
    tracks.defaultPose.push_back(ovn::test::SkeletonTransform{});
    tracks.nameHashes.push_back(ovn::crc32String(joints[j]));
    tracks.pairs.push_back({static_cast<std::uint16_t>(j), 0x4000});
  }
  return ovn::test::writePackBlocks({ovn::test::onePrimitiveScene("hands"), std::nullopt, std::nullopt,
                                     ovn::test::writeSkeletonFile(tree), ovn::test::writeAnimationSkeleton(tracks)});
}

const std::uint32_t kW7Left = ovn::crc32String("SV03_ATTACK_W7_SWORD_L");
const std::uint32_t kW7Right = ovn::crc32String("SV03_ATTACK_W7_SWORD_R");

class HeroMotionEventsTest : public AnimatedModelFixture {
protected:
  void SetUp() override {
    AnimatedModelFixture::SetUp();
    addFile("hands.mdl", handsModel());
    world_ = std::make_unique<HeroManagerWorld>();
    handShots = &launched_;
    ShotLaunchParam::setLauncher(&recordHandShot);
  }
  void TearDown() override {
    ShotLaunchParam::setLauncher(nullptr);
    handShots = nullptr;
    Hero::setEventReceivers(false);
    world_.reset();
    session_.reset();
    AnimatedModelFixture::TearDown();
  }
  // A hero of kind with parts of ids 0 to count - 1.
  Hero* heroWithParts(std::int32_t kind, std::int32_t count) {
    Hero* hero = world_->hero(kind, 0);
    for (std::int32_t id = 0; id < count; ++id) {
      PartsDescriptor definition;
      definition.id = id;
      hero->slotAt(0)->attachments.push(definition);
    }
    hero->createPartsFor(kind, 0);
    return hero;
  }
  // A hero whose part 0 holds the hands, as member netIndex's character.
  Hero* handedHero(std::int32_t netIndex, bool peersCopy) {
    Hero* hero = heroWithParts(3, 1);
    AnimatedModel& hands = hero->getPart(0, -1)->model();
    hands.loadModel("hands.mdl", 0);
    EXPECT_TRUE(build(hands));
    hero->addActorFlags(ActorBase::kActorNetworkSynced);
    hero->setNetIndices(netIndex, 0);
    if (peersCopy) hero->changeController(CON_NETWORK);
    return hero;
  }
  void goOnline() {
    session_ = std::make_unique<OnlineRoom>(0, std::initializer_list<std::int32_t>{0, 1, 2});
    ASSERT_NE(ovn::PacketManager::getInstance(), nullptr);
    NetTask::create(world_->root)->setSessionFlag(true);
    Hero::setEventReceivers(true);
  }
  static std::vector<CharaPartsModel*> drawn(Hero* hero) {
    std::vector<CharaPartsModel*> parts;
    for (std::uint32_t i = 0; i < hero->getPartCount(-1); ++i) {
      CharaPartsModel* part = hero->getPartAt(static_cast<std::int32_t>(i), -1);
      if (part->isVisible()) parts.push_back(part);
    }
    return parts;
  }

  // The hero runs its scripts on a player of its own.
  static MotionCommandPlayer* givePlayer(Hero* hero) {
    auto* player = new MotionCommandPlayer(hero, 0, true, 0);
    hero->setMotionCommand(player);
    return player;
  }

  std::unique_ptr<HeroManagerWorld> world_;
  std::unique_ptr<OnlineRoom> session_;
  std::vector<ShotLaunchParam> launched_;
};

TEST_F(HeroMotionEventsTest, AllPartsOffThenTheRestFormBack) {
  Hero* hero = heroWithParts(27, 9);
  hero->queryPartsShown(0);
  ASSERT_EQ(drawn(hero).size(), 3u);
  EXPECT_TRUE(hero->onActorEvent(24));
  EXPECT_TRUE(drawn(hero).empty());
  hero->onActorEvent(23);
  const std::vector<CharaPartsModel*> back = drawn(hero);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[2]->getId(), 3);
  EXPECT_EQ(hero->getPartVisibleMask(), 11u);
  // Flag events set and clear their bits; an unknown event changes nothing.
  // Action flag A lives apart from the actor's flags (0x40 there is defeat).
  const std::uint32_t actorFlags = hero->getActorFlags();
  hero->onActorEvent(112);
  EXPECT_TRUE(static_cast<PartsOwner*>(hero)->partsOwnerActionFlags() & 0x1u);
  EXPECT_EQ(hero->getActorFlags(), actorFlags);
  hero->onActorEvent(113);
  EXPECT_FALSE(static_cast<PartsOwner*>(hero)->partsOwnerActionFlags() & 0x1u);
  hero->onActorEvent(9);
  EXPECT_TRUE(hero->getFlags3() & 0x80000000u);
  hero->onActorEvent(10);
  EXPECT_FALSE(hero->getFlags3() & 0x80000000u);
  EXPECT_TRUE(hero->onActorEvent(77));
}

TEST_F(HeroMotionEventsTest, TheDaggerThrowLaunchesFromBothHandsAndAPeersPacketLaunchesTheSame) {
  goOnline();
  Hero* local = handedHero(0, false);
  ASSERT_TRUE(local->isNetworkLocal());
  local->onActorEvent(114);  // variant 0 without a script argument
  ASSERT_EQ(launched_.size(), 2u);
  EXPECT_EQ(launched_[0].shotId, kW7Right);
  EXPECT_EQ(launched_[1].shotId, kW7Left);
  // One packet to each of the two other members.
  const auto queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), 2u);
  for (const auto& q : queued) {
    EXPECT_EQ(q.type, Hero::kEventTypeHandShots);
    EXPECT_EQ(q.payload, ovn::test::writeHandShotPacket(kW7Left, kW7Right));
  }

  Hero* copy = handedHero(1, true);
  ASSERT_TRUE(copy->isNetworkDriven());
  launched_.clear();
  const std::vector<std::uint8_t> packet = ovn::test::writeHandShotPacket(kW7Left, kW7Right);
  const auto send = [&](std::int32_t sender, const std::vector<std::uint8_t>& bytes) {
    EventPacketManager::dispatch(Hero::kEventTypeHandShots, sender, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  };
  send(2, packet);                                                   // not its member
  send(1, std::vector<std::uint8_t>(packet.begin(), packet.end() - 1));  // short
  send(1, ovn::test::writeHandShotPacket(kW7Right, kW7Left));        // not a pair the throw launches
  send(1, ovn::test::writeHandShotPacket(0x1234, 0));
  EXPECT_TRUE(launched_.empty());
  send(1, packet);
  ASSERT_EQ(launched_.size(), 2u);
  EXPECT_EQ(launched_[0].shotId, kW7Right);
  EXPECT_EQ(launched_[1].shotId, kW7Left);
  EXPECT_EQ(ovn::test::queuedPackets().size(), 2u);  // the copy sends nothing on
}

TEST_F(HeroMotionEventsTest, AnIronMaidenPacketStartsOnlyItsMembersPart) {
  goOnline();
  Hero* hero = heroWithParts(4, 3);
  hero->addActorFlags(ActorBase::kActorNetworkSynced);
  hero->setNetIndices(2, 0);
  hero->changeController(CON_NETWORK);
  auto* maiden = dynamic_cast<PartsIronMaiden*>(hero->getPart(2, -1));
  ASSERT_NE(maiden, nullptr);
  const std::vector<std::uint8_t> packet = ovn::test::writeIronMaidenPacket(0xABCD);
  EventPacketManager::dispatch(Hero::kEventTypeIronMaiden, 1, packet.data(), 4);
  EventPacketManager::dispatch(Hero::kEventTypeIronMaiden, 2, packet.data(), 3);
  EXPECT_EQ(maiden->specialPositionId(), 0u);
  EventPacketManager::dispatch(Hero::kEventTypeIronMaiden, 2, packet.data(), 4);
  EXPECT_EQ(maiden->specialPositionId(), 0xABCDu);
}

TEST_F(HeroMotionEventsTest, APartsScrewPacketHidesOrShowsOnlyItsMembersCopysParts) {
  goOnline();
  const auto copyOf = [&](std::int32_t kind, std::int32_t parts, std::int32_t member, bool peers) {
    Hero* hero = heroWithParts(kind, parts);
    hero->addActorFlags(ActorBase::kActorNetworkSynced);
    hero->setNetIndices(member, 0);
    if (peers) hero->changeController(CON_NETWORK);
    return hero;
  };
  Hero* daggers = copyOf(5, 11, 1, true);
  Hero* blade = copyOf(28, 16, 2, true);
  Hero* local = copyOf(5, 11, 0, false);
  ASSERT_TRUE(local->isNetworkLocal());
  const auto shown = [](Hero* hero, std::int32_t id) { return hero->getPart(id, -1)->isVisible(); };
  struct Case {
    std::int32_t sender;
    std::vector<std::uint8_t> bytes;
    bool start;
    bool daggers;  // parts 9 and 10 of member 1's character 5 afterwards
    bool blade;    // part 15 of member 2's character 28 afterwards
  };
  const Case cases[] = {
      {1, {1, 0, 5, 0, 0, 0, 0, 0}, true, false, true},    // vanish, from its member
      {0, {1, 1, 5, 0, 1, 0, 0, 0}, false, true, false},   // show, from the host
      {1, {1, 0, 5, 0, 1, 0, 0, 0}, true, false, true},    // show with the flag clear hides
      {2, {2, 0, 28, 0, 0, 0, 0, 0}, true, true, false},   // character 28's part 15
      {2, {1, 0, 5, 0, 0, 0, 0, 0}, true, true, true},     // neither the member nor the host
      {1, {1, 0, 5, 0, 0, 0, 0}, true, true, true},        // short
      {1, {1, 0, 5, 0, 0, 0, 0, 0, 0}, true, true, true},  // long
      {1, {1, 0, 6, 0, 0, 0, 0, 0}, true, true, true},     // unknown part kind
      {1, {1, 0, 5, 0, 2, 0, 0, 0}, true, true, true},     // unknown mode
      {1, {1, 0, 28, 0, 0, 0, 0, 0}, true, true, true},    // kind of another character
      {0, {7, 0, 5, 0, 0, 0, 0, 0}, true, true, true},     // no hero of the member
      {0, {200, 0, 5, 0, 0, 0, 0, 0}, true, true, true},   // index out of range
      {0, {0, 0, 5, 0, 0, 0, 0, 0}, true, true, true},     // the hero driven here
  };
  for (const Case& c : cases) {
    for (Hero* hero : {daggers, local}) {
      hero->setPartShownById(c.start, 9, -1);
      hero->setPartShownById(c.start, 10, -1);
    }
    blade->setPartShownById(c.start, 15, -1);
    EventPacketManager::dispatch(Hero::kEventTypePartsScrew, c.sender, c.bytes.data(),
                                 static_cast<std::uint32_t>(c.bytes.size()));
    const std::string at = "sender " + std::to_string(c.sender) + ", " + std::to_string(c.bytes.size()) + " bytes";
    EXPECT_EQ(shown(daggers, 9), c.daggers) << at;
    EXPECT_EQ(shown(daggers, 10), c.daggers) << at;
    EXPECT_EQ(shown(blade, 15), c.blade) << at;
    EXPECT_EQ(shown(local, 9), c.start) << at;
    EXPECT_EQ(shown(local, 10), c.start) << at;
  }
}

TEST_F(HeroMotionEventsTest, TheMirrorEventsDriveCharacter5sMirrors) {
  Hero* hero = heroWithParts(5, 18);
  hero->attachParts(0);
  auto* mirror = dynamic_cast<PartsMirror*>(hero->getPart(12, -1));
  ASSERT_NE(mirror, nullptr);
  hero->onActorEvent(132);  // no mirror out: a lone shot
  EXPECT_TRUE(mirror->loneShotRequested());
  hero->onActorEvent(138);  // three mirrors, no skill running: level 0
  EXPECT_EQ(mirror->activeCount(), 3);
  EXPECT_EQ(mirror->skillValue(), 0);
  EXPECT_FALSE(mirror->isNoShot());
  hero->onActorEvent(135);  // the event's integer: none
  EXPECT_EQ(mirror->activeCount(), 0);
}

TEST_F(HeroMotionEventsTest, ScriptSwitchesExtraLayersAndTheAimGoToThePlayer) {
  Hero* hero = heroWithParts(3, 1);
  hero->onActorEvent(12);  // no player: nothing to switch
  MotionCommandPlayer* player = givePlayer(hero);
  hero->onActorEvent(12);
  hero->onActorEvent(36);
  EXPECT_TRUE(player->isDodgeCancel());
  EXPECT_TRUE(player->isIgnoreLockAim());
  hero->onActorEvent(28);  // only while avoiding
  EXPECT_FALSE(player->isHighComboBranch());
  hero->onActorEvent(141);
  hero->onActorEvent(147);
  EXPECT_TRUE(player->isExtraLayerOn(2));
  EXPECT_TRUE(player->isExtraLayerOn(1));
  hero->onActorEvent(142);
  EXPECT_FALSE(player->isExtraLayerOn(2));
  EXPECT_TRUE(player->isExtraLayerOn(1));
  hero->onActorEvent(148);
  EXPECT_FALSE(player->isExtraLayerOn(1));
  // The dagger throw takes the aim and uses it up.
  player->setAimValue(2);
  hero->onActorEvent(114);
  EXPECT_EQ(player->aimValue(), 0);
}

TEST_F(HeroMotionEventsTest, TheExtraAttackStopsTheOfflineBattleForThePlayersHeroOnly) {
  ActionPartTask* scene = ActionPartTask::createInstance(world_->root, ActionPartSequenceParam());
  ASSERT_NE(scene, nullptr);
  Hero* other = heroWithParts(3, 1);
  other->onActorEvent(30);
  EXPECT_EQ(scene->battleState().getFreezeWord(), 0u);
  Hero* hero = heroWithParts(3, 1);
  hero->addActorFlags(ActorBase::kActorPlayer);
  hero->onActorEvent(30);
  EXPECT_EQ(scene->battleState().getFreezeWord(), BattleState::kFreezeActorEvent);
  EXPECT_TRUE(hero->hasActorFlag(ActorBase::kActorFreezeExempt));
  hero->onActorEvent(31);
  EXPECT_EQ(scene->battleState().getFreezeWord(), 0u);
  EXPECT_FALSE(hero->hasActorFlag(ActorBase::kActorFreezeExempt));
  scene->destroyNow();
}

TEST_F(HeroMotionEventsTest, ScriptEndsAndTheIronMaidensLaunch) {
  Hero* hero = heroWithParts(1, 2);
  MotionCommandPlayer* player = givePlayer(hero);
  hero->onMotionCommandEnd(ovn::crc32String("STAY"));
  EXPECT_EQ(player->effectCount(), 0);
  hero->onMotionCommandEnd(ovn::crc32String("STAY_B"));
  EXPECT_EQ(player->effectCount(), 1);

  // Without its special position the device stays idle.
  Hero* maidenHero = heroWithParts(4, 3);
  dynamic_cast<PartsIronMaiden*>(maidenHero->getPart(2, -1))->start(0x55u);
  EXPECT_FALSE(maidenHero->part2Active());
  EXPECT_FALSE(heroWithParts(4, 2)->part2Active());
}

}  // namespace
}  // namespace vask::test
