// The command handlers that act on a fighting character: effect requests
// (EFFECT by key, EFFECT2 by node path), attack starts from a written file
// (the record's slot, size with the bonus, percentage, attribute, shared
// group id, the counter), the offline-only forms, slots and groups outside
// the set, callbacks retried until the event answers, flags and switches,
// a stop that ends the attacks and clears the action flags, the voice,
// the radial blur and the part placement's packet.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/core/name_id.h"
#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "engine/render/config/render_config.h"
#include "game/net/event_packet_manager.h"
#include "game/actor/actor_major.h"
#include "game/chara/damage/motion_keywords.h"
#include "game/net/net_task.h"
#include "tests/game/chara/command/motion_command_player_fixture.h"
#include "tests/support/loaded_damage_reactions.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask::test {
namespace {

using ovn::test::McomCommand;
using ovn::test::McomWord;
using ovn::test::mcomCommand;

// Stands in for a fighting enemy and records what the command handlers hand to the actor, so a
// test can read it back after stepping the player. Two fields work the other way: answer and bonus
// are what the handlers get when they ask the actor, so a test sets them before the step that is
// meant to see them.
class McomMajor final : public ActorMajor {
public:
  explicit McomMajor(ovn::TaskBase* parent) : ActorMajor(parent, "MAJOR", 1, kCategoryEnemy, 0, "hero.msr") {}
  void registerStates() override {}
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    effects.push_back(request);
    return 0;
  }
  // Records the question even when it is refused, so the size of events shows how often a waiting
  // callback command has asked. With answer at its default of false, such a command stays where it
  // is.
  bool onActorEvent(std::int32_t kind) override {
    events.push_back(kind);
    return answer;
  }
  // Keeps the pair in the order counter, attribute; the checks on prepared depend on that order.
  void prepareAttack(std::int32_t counter, std::int32_t attribute) override { prepared.emplace_back(counter, attribute); }
  // The bonus is added to an attack's size in whole units, after the word has been scaled: a size
  // word of 1500 with a bonus of 0.25 gives a radius of 1.75.
  float getExtraAttackBonus() const override { return bonus; }

  std::vector<EffectRequest> effects;
  std::vector<std::int32_t> events;
  std::vector<std::pair<std::int32_t, std::int32_t>> prepared;
  bool answer = false;
  float bonus = 0.0f;
};

// ATTACK_START's words: w0 time, w1 slot, w2 group, w4 node path, w5-w7
// offset, w8 size, w9 percentage, w19 attribute (x 1000 for reals).
McomCommand attackStart(std::int32_t id, std::int32_t slot, std::int32_t group, const char* attribute = "FIRE") {
  // All 22 words start as zero, so whatever is not set below reaches the handler as 0.
  std::vector<McomWord> words(22, McomWord(0));
  words[0] = -1000;
  words[1] = slot;
  words[2] = group;
  words[4] = McomWord("Spine1");
  words[5] = 100;
  words[8] = 1500;
  // A percentage in thousandths: 50000 is 50 percent, which the record holds as a flatRatio of
  // 0.5.
  words[9] = 50000;
  // The reaction goes in as a name hash, cast because the words are signed. It is the name that
  // SetUp loads through LoadedDamageReactions, so the two have to change together.
  words[10] = static_cast<std::int32_t>(ovn::crc32String("HIT"));
  words[19] = McomWord(attribute);
  return mcomCommand(id, words);
}

// Gives each test a major actor with a motion command player of its own. The base fixture's
// player_ still does the loading of files; majorPlayer_ then plays from the same container.
class PlayerCommandEffects : public MotionCommandPlayerFixture {
protected:
  void SetUp() override {
    MotionCommandPlayerFixture::SetUp();
    // The reactions are loaded before any attack can start, since the attack commands name "HIT"
    // by its hash.
    reactions_ = std::make_unique<LoadedDamageReactions>(std::initializer_list<const char*>{"HIT"});
    major_ = new ("McomMajor") McomMajor(root_);
    major_->createModels(1, -1);
    ASSERT_TRUE(setUp(major_));
    major_->setActive(true);
    // Neither the actor nor this player is deleted by the fixture: the actor is created under
    // root_, and the player is handed to the actor on the next line.
    majorPlayer_ = new MotionCommandPlayer(major_, 0, false, 16);
    major_->setMotionCommand(majorPlayer_);
  }
  void TearDown() override {
    // A test may leave a NetTask behind with its session flag set, as the offline-only one does.
    // Ending it here keeps that session from reaching the next test; the check covers the tests
    // that create none or have ended theirs already.
    if (NetTask* net = NetTask::getInstance()) net->destroyNow();
    reactions_.reset();
    MotionCommandPlayerFixture::TearDown();
  }
  // Loads lists for the major actor's player and starts "A", which then
  // halts in place (so it does not stop).
  void playOnMajor(std::vector<McomCommand> commands, const char* path = "test.mcb") {
    commands.push_back(ovn::test::mcomStop());
    loadFile(ovn::test::writeMotionCommandLists({{"A", std::move(commands)}}), path);
    // The file was loaded through the fixture's player_, so the major's player has to take over
    // its container id before it can find list "A".
    majorPlayer_->setContainerId(player_->containerId());
    // A failed assertion here returns from this helper alone; the calling test goes on with a list
    // that has not started.
    ASSERT_TRUE(majorPlayer_->playByName("A", 1, true, false));
  }
  // Refers to the actor's live list, not a snapshot. An attack that has ended can still be counted
  // in it, so whether a slot is in use is read from the slot's attackId instead.
  const AttackList& attacks() const { return major_->getAttackSet().list(); }

  McomMajor* major_ = nullptr;
  MotionCommandPlayer* majorPlayer_ = nullptr;
  std::unique_ptr<LoadedDamageReactions> reactions_;
};

TEST_F(PlayerCommandEffects, EffectKeysChooseTheAttachAndEffect2NodePathsTheirPart) {
  std::vector<McomWord> weapon(6, McomWord(0));
  weapon[0] = -1000;
  weapon[1] = 11;
  weapon[4] = McomWord("WEAPON");
  std::vector<McomWord> sword = weapon;
  sword[1] = 12;
  sword[4] = McomWord("SWORD");
  std::vector<McomWord> onPart(15, McomWord(0));
  onPart[0] = -1000;
  onPart[1] = 13;
  onPart[4] = McomWord("SWORD1");
  // The flag word. Its low four bits become the attach kind when the node path names no part (3 &
  // 0xF = 3, as onJoint shows); with a part in the path, the attach is kAttachPart whatever stands
  // here.
  onPart[5] = 3;
  // The leading "/SUB_WEAPON/" picks part 1 and the rest, "Spine1", is hashed as the joint. The
  // plain "Spine1" of onJoint has no such prefix and so names no part.
  onPart[7] = McomWord("/SUB_WEAPON/Spine1");
  onPart[8] = 2000;
  onPart[12] = 500;
  std::vector<McomWord> onJoint = onPart;
  onJoint[1] = 14;
  onJoint[4] = McomWord("SWORD2");
  onJoint[7] = McomWord("Spine1");
  playOnMajor({mcomCommand(24, weapon), mcomCommand(24, sword), mcomCommand(25, onPart), mcomCommand(25, onJoint)});
  majorPlayer_->step(kDt);
  majorPlayer_->postStep(kDt);
  ASSERT_EQ(major_->effects.size(), 4u);
  EXPECT_EQ(major_->effects[0].effect, 11u);
  EXPECT_EQ(major_->effects[0].key, 272u);
  EXPECT_EQ(major_->effects[0].part, 0u);
  EXPECT_EQ(major_->effects[0].attach, EffectRequest::kAttachPart);
  EXPECT_EQ(major_->effects[1].key, 128u);
  EXPECT_EQ(major_->effects[1].attach, EffectRequest::kAttachModel);
  EXPECT_EQ(major_->effects[2].part, 1u);
  EXPECT_EQ(major_->effects[2].attach, EffectRequest::kAttachPart);
  EXPECT_EQ(major_->effects[2].joint, ovn::crc32String("Spine1"));
  EXPECT_FLOAT_EQ(major_->effects[2].value, 2.0f);
  EXPECT_FLOAT_EQ(major_->effects[2].offset.x, 0.5f);
  EXPECT_EQ(major_->effects[3].attach, 3);  // flag word & 0xF without a part

  // An owner that is not present queues nothing.
  major_->effects.clear();
  // The first run has already passed its commands and rests on the STOP, so the list is started
  // again. Without that, the empty result below would say nothing about the absent owner.
  ASSERT_TRUE(majorPlayer_->playByName("A", 1, true, false));
  major_->setPresent(false);
  majorPlayer_->step(kDt);
  majorPlayer_->postStep(kDt);
  EXPECT_TRUE(major_->effects.empty());
}

TEST_F(PlayerCommandEffects, AttackStartFillsTheRecordAndCountsTheAttack) {
  major_->bonus = 0.25f;
  // Slots 2 and 3 share group 5, while slot 4 uses group 0, so one list shows both a shared and a
  // fresh hit serial.
  playOnMajor({attackStart(11, 2, 5), attackStart(11, 3, 5, "ICE"), attackStart(11, 4, 0)});
  majorPlayer_->step(kDt);
  ASSERT_EQ(attacks().count(), 3u);
  const AttackEntry& first = attacks().at(0);
  EXPECT_EQ(first.slot, 2);
  EXPECT_FLOAT_EQ(first.radius, 1.75f);
  EXPECT_FLOAT_EQ(first.flatRatio, 0.5f);
  EXPECT_EQ(first.attribute, 1);
  EXPECT_EQ(first.attackerId, static_cast<std::int32_t>(major_->getNameHash()));
  EXPECT_EQ(attacks().at(1).attribute, 2);
  // Group 5 shares one hit serial; group 0 takes a fresh one.
  EXPECT_EQ(attacks().at(1).hitSerial, first.hitSerial);
  EXPECT_NE(attacks().at(2).hitSerial, first.hitSerial);
  // The slot remembers the attack it started by the attack's shape id. The stop below is checked
  // from both ends: the set no longer has that id, and the slot goes back to -1.
  EXPECT_EQ(major_->getAttackSet().slot(2).attackId, first.shapeId);
  EXPECT_EQ(majorPlayer_->attackCounter(), 3);
  ASSERT_EQ(major_->prepared.size(), 3u);
  // The actor is given the counter as it stood before the attack was counted: 0 for the first
  // attack and 2 for the third, though the player's counter reads 3 afterwards.
  EXPECT_EQ(major_->prepared[0], std::make_pair(0, 1));
  EXPECT_EQ(major_->prepared[2], std::make_pair(2, 1));

  // A stop ends the attacks of the player's slots.
  majorPlayer_->stop(1, false, 0);
  EXPECT_FALSE(major_->getAttackSet().hasAttack(first.shapeId));
  EXPECT_EQ(major_->getAttackSet().slot(2).attackId, -1);
}

TEST_F(PlayerCommandEffects, FakeAndDirectAttacksHandNothingOverAndLeaveTheCounter) {
  major_->bonus = 0.5f;
  // ATK_START: w0 slot, w1 time, w2 node id, w3 part, w4 reaction, w6
  // attribute, w9 size, w10 percentage, w12 group.
  std::vector<McomWord> atk(28, McomWord(0));
  atk[0] = 6;
  atk[1] = -1000;
  atk[2] = 1234;
  atk[4] = static_cast<std::int32_t>(ovn::crc32String("HIT"));
  atk[6] = 3;
  atk[9] = 1000;
  atk[10] = 25000;
  atk[12] = 5;
  atk[17] = 7471000;  // a side of 7471: past a byte, right all the same
  std::vector<McomWord> atkOutside = atk;
  // Group 16 lies outside the set, so command 84 starts nothing; that is why four commands leave
  // three attacks.
  atkOutside[12] = 16;
  std::vector<McomWord> atkLeft = atk;
  // The side is scaled and then held within a signed byte rather than wrapped: -300500 is -300.5
  // and ends at -128, as 7471 ends at 127.
  atkLeft[17] = -300500;
  playOnMajor({attackStart(115, 2, 5), mcomCommand(83, atk), mcomCommand(84, atkOutside), mcomCommand(83, atkLeft)});
  majorPlayer_->step(kDt);
  ASSERT_EQ(attacks().count(), 3u);
  EXPECT_EQ(attacks().at(1).hitSide, 127);
  EXPECT_EQ(attacks().at(2).hitSide, -128);
  const AttackEntry& fake = attacks().at(0);
  EXPECT_EQ(fake.slot, 2);
  EXPECT_FLOAT_EQ(fake.radius, 2.0f);
  EXPECT_EQ(fake.attribute, 1);
  const AttackEntry& direct = attacks().at(1);
  EXPECT_EQ(direct.slot, 6);
  // 1000 is a size of 1.0, and the bonus of 0.5 makes it 1.5. The bonus thus applies to these
  // attacks too, although prepareAttack is not called for them.
  EXPECT_FLOAT_EQ(direct.radius, 1.5f);
  EXPECT_FLOAT_EQ(direct.flatRatio, 0.25f);
  EXPECT_EQ(direct.reactionId, ovn::crc32String("HIT"));
  EXPECT_EQ(direct.attribute, 3);
  EXPECT_EQ(direct.hitSerial, fake.hitSerial);  // group 5 for both
  // Neither counts nor hands anything to a major actor that is no hero.
  EXPECT_EQ(majorPlayer_->attackCounter(), 0);
  EXPECT_TRUE(major_->prepared.empty());
}

TEST_F(PlayerCommandEffects, SlotsOrGroupsOutsideTheSetStartNothing) {
  // Each command has one word out of range and a valid partner, so neither check can hide behind
  // the other: slots 16 and -1 with group 0, then groups 16 and -2 with slot 1. Group -1 is not
  // covered here.
  playOnMajor({attackStart(11, 16, 0), attackStart(11, -1, 0), attackStart(11, 1, 16), attackStart(11, 1, -2)});
  majorPlayer_->step(kDt);
  EXPECT_EQ(attacks().count(), 0u);
  EXPECT_EQ(majorPlayer_->attackCounter(), 0);
  EXPECT_TRUE(major_->prepared.empty());
}

TEST_F(PlayerCommandEffects, OfflineOnlyAttacksNeverStartOnline) {
  // The end command's words are its time and the slot to end, here the slot that command 9 has
  // just started.
  std::vector<McomWord> end = {-1000, 2};
  playOnMajor({attackStart(9, 2, 0), mcomCommand(10, end)});
  majorPlayer_->step(kDt);
  EXPECT_EQ(attacks().count(), 1u);  // offline: started, then ended
  EXPECT_EQ(major_->getAttackSet().slot(2).attackId, -1);

  NetTask* net = NetTask::create(root_);
  net->setSessionFlag(true);
  ASSERT_TRUE(NetTask::isSessionActive());
  ASSERT_TRUE(majorPlayer_->playByName("A", 1, true, false));
  // Both values are taken after the list has started again, so that anything the restart itself
  // does to them is left out and the comparison covers the step alone.
  const std::uint32_t before = attacks().count();
  const std::int32_t counter = majorPlayer_->attackCounter();
  majorPlayer_->step(kDt);
  EXPECT_EQ(attacks().count(), before);
  EXPECT_EQ(majorPlayer_->attackCounter(), counter);
}

TEST_F(PlayerCommandEffects, CallbacksWaitUntilTheEventAnswers) {
  std::vector<McomWord> callback = {-1000, 0, McomWord("HIT_START")};
  std::vector<McomWord> withInt = {-1000, 0, McomWord("HIT_START"), 42};
  playOnMajor({mcomCommand(76, callback), mcomCommand(77, withInt)});
  majorPlayer_->step(kDt);
  majorPlayer_->step(kDt);
  // Two steps give two events, both from command 76: it holds the track at position 0, so command
  // 77 has not been reached yet.
  EXPECT_EQ(major_->events.size(), 2u);  // asked once a step
  EXPECT_EQ(majorPlayer_->trackPosition(0), 0);
  major_->answer = true;
  // Once the event answers, both commands pass within this one step: 76 lets the track go on, and
  // 77 asks in turn and stores its 42.
  majorPlayer_->step(kDt);
  EXPECT_EQ(majorPlayer_->callbackInt(), 42);
  EXPECT_EQ(major_->events.back(), motionSignalByName("HIT_START"));
  EXPECT_GT(majorPlayer_->trackPosition(0), 0);
}

TEST_F(PlayerCommandEffects, FlagsAndSwitchesAndTheirUndoingByStop) {
  playOnMajor({mcomCommand(17), mcomCommand(15, {-1000, 8}), mcomCommand(15, {-1000, 64}), mcomCommand(37, {1}),
               mcomCommand(68, {4}), mcomCommand(105, {static_cast<std::int32_t>(ovn::crc32String("GUARD_BREAK"))}),
               mcomCommand(72, {3142}), mcomCommand(35, {-5}), mcomCommand(104, {1}), mcomCommand(49),
               mcomCommand(71, {1, 0, 1}), mcomCommand(8, {-1000}), mcomCommand(48, {-1000})});
  majorPlayer_->step(kDt);
  majorPlayer_->step(kDt);  // COMBO_NEXT rests the track until the next step
  EXPECT_TRUE(major_->hasActorFlag(ActorBase::kActorInvincible));
  EXPECT_TRUE(majorPlayer_->isFlagOn(MotionCommandPlayer::kFlagComboBranch));
  EXPECT_TRUE(majorPlayer_->isFlagOn(MotionCommandPlayer::kFlagTrigger));
  EXPECT_EQ(major_->getArmorLevel(), 4);
  std::uint32_t flags = 0;
  EXPECT_EQ(major_->getActionFlags(flags), 0x4u);
  // The word 3142 is 3.142 radians, just over pi (3.14159), so a full turn is taken off and the
  // actor holds about -3.1412.
  EXPECT_NEAR(major_->getRotation().y, 3.142f - ovn::math::kTwoPi, 1e-4f);  // past pi: brought back
  EXPECT_FLOAT_EQ(majorPlayer_->blendTime(), MotionCommandPlayer::kDefaultBlendTime);
  EXPECT_TRUE(major_->getFlags2() & ActorSimpleModel::kAlwaysDrawParts);
  // COMBO_CANCELTYPE: the three cancel types, COMBO_NEXT's flag cleared.
  EXPECT_TRUE(majorPlayer_->isFlagOn(MotionCommandPlayer::kFlagCancelType1));
  EXPECT_FALSE(majorPlayer_->isFlagOn(MotionCommandPlayer::kFlagCancelType2));
  EXPECT_TRUE(majorPlayer_->isFlagOn(MotionCommandPlayer::kFlagCancelType3));
  EXPECT_FALSE(majorPlayer_->isFlagOn(MotionCommandPlayer::kFlagComboNext));
  EXPECT_TRUE(majorPlayer_->isHalted());  // every command passed: the list's last STOP holds it

  // The stop has to undo what the list switched on in the actor itself, not just in the player:
  // invincibility, the action flags and the forced drawing of parts.
  majorPlayer_->stop(1, false, 0);
  EXPECT_FALSE(major_->hasActorFlag(ActorBase::kActorInvincible));
  EXPECT_EQ(major_->getActionFlags(flags), 0u);
  EXPECT_FALSE(major_->getFlags2() & ActorSimpleModel::kAlwaysDrawParts);
}

TEST_F(PlayerCommandEffects, VoicesAndTheRadialBlurTakeTheirWords) {
  // The config is a shared instance that may already exist. The test creates one when there is
  // none and destroys it only in that case, leaving another owner's config alone.
  const bool ownConfig = ovn::RenderConfig::getInstance() == nullptr;
  if (ownConfig) ovn::RenderConfig::create();
  playOnMajor({mcomCommand(3, {-1000, 77}), mcomCommand(103, {250, 750, 2000, 100, 300, 1500})});
  majorPlayer_->step(kDt);
  EXPECT_EQ(majorPlayer_->soundCount(), 1);
  const ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  EXPECT_TRUE(config->radialBlurEnable);
  EXPECT_FLOAT_EQ(config->radialBlurCenter[0], 0.25f);
  EXPECT_FLOAT_EQ(config->radialBlurCenter[1], 0.75f);
  EXPECT_FLOAT_EQ(config->radialBlurMaxPower, 2.0f);
  EXPECT_FLOAT_EQ(config->radialBlurStopMagTime, 0.1f);
  EXPECT_FLOAT_EQ(config->radialBlurStopMinTime, 0.3f);
  EXPECT_FLOAT_EQ(config->radialBlurStartMinTime, 1.5f);
  // The command sets the blur's limits and times and enables it, but the current power is still 0
  // after the step.
  EXPECT_FLOAT_EQ(config->radialBlurPower, 0.0f);
  if (ownConfig) ovn::RenderConfig::destroy();
}

TEST_F(PlayerCommandEffects, PositionPartsOfANetworkLocalOwnerSendsPacket26) {
  // The packet manager comes first and goes last: the session stub, the event packets and the net
  // task are set up after it and taken down before it at the end of the test.
  ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
  auto session = std::make_unique<ovn::test::MatchingStub>(0, 0, std::initializer_list<std::int32_t>{0, 1});
  EventPacketManager::createInstance();
  NetTask* net = NetTask::create(root_);
  playOnMajor({mcomCommand(116, {3, 0, 9})});
  majorPlayer_->step(kDt);  // offline: placed, nothing sent
  // An empty queue here means that the one packet counted later must come from the second run.
  EXPECT_TRUE(ovn::test::queuedPackets().empty());

  net->setSessionFlag(true);
  major_->addActorFlags(ActorBase::kActorNetworkSynced);
  major_->setNetIndices(1, 0);
  // The session flag, the synced flag and the net indices are all set before this check; it makes
  // sure the owner counts as local before a packet is expected.
  ASSERT_TRUE(major_->isNetworkLocal());
  ASSERT_TRUE(majorPlayer_->playByName("A", 1, true, false));
  majorPlayer_->step(kDt);
  auto queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].kind, ovn::kEventPacketKind);
  EXPECT_EQ(queued[0].type, 26);
  // Three 32-bit integers, low byte first: 1 is the owner's first net index, then 3 and 9 are the
  // command's words w0 and w2.
  EXPECT_EQ(queued[0].payload, (std::vector<std::uint8_t>{1, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0}));

  net->destroyNow();
  EventPacketManager::destroyInstance();
  session.reset();
  ovn::PacketManager::destroyInstance();
}

TEST_F(PlayerCommandEffects, MotionSpeedsAndThePadSwitch) {
  playOnMajor({mcomCommand(30, {-1000, 2000}), mcomCommand(36, {1}), mcomCommand(69, {0, 0, McomWord("PAD_A"), 1})});
  majorPlayer_->step(kDt);
  AnimatedModel* model = major_->getModel(-1);
  ASSERT_NE(model, nullptr);
  EXPECT_FLOAT_EQ(model->getMotionSpeed(0), 2.0f);
  // The pad switch is kept in two places, a flag of the player and a bit in the actor's flags.
  // Command 36 sets both with 1 and clears both with 0, so the two must stay in step.
  EXPECT_TRUE(majorPlayer_->isFlagOn(MotionCommandPlayer::kFlagPad));
  EXPECT_TRUE(major_->getFlags2() & MotionCommandPlayer::kPadInputFlag);
  EXPECT_TRUE(majorPlayer_->isHalted());  // HOLDJUMP mode 1 moves on: no button held

  playOnMajor({mcomCommand(31, {-1000, 1500, 1500}), mcomCommand(36, {0}), mcomCommand(107, {1, 800, 200, 500}),
               mcomCommand(106, {2, 300}), mcomCommand(106, {4, 300})},
              "second.mcb");
  majorPlayer_->step(kDt);
  EXPECT_FLOAT_EQ(model->getMotionSpeed(0), 1.5f);
  EXPECT_FALSE(majorPlayer_->isFlagOn(MotionCommandPlayer::kFlagPad));
  EXPECT_FALSE(major_->getFlags2() & MotionCommandPlayer::kPadInputFlag);
  // Ramps: from 0.8 down to 0.2 (rate negated); ramp 2 set once; index 4 none.
  const ActorSimpleModel::LayerRamp& down = major_->getLayerRamp(1);
  // The ramp has been started but not yet advanced in this step, so the weight is still the
  // starting value, 800 thousandths.
  EXPECT_FLOAT_EQ(down.weight, 0.8f);
  EXPECT_FLOAT_EQ(down.target, 0.2f);
  // The word gives a plain 0.5; the sign comes from the direction, and is negative here because
  // the target 0.2 lies below the start 0.8.
  EXPECT_FLOAT_EQ(down.rate, -0.5f);
  EXPECT_EQ(down.mode, ActorSimpleModel::kRampRunning);
  EXPECT_FLOAT_EQ(major_->getLayerRamp(2).weight, 0.3f);
  EXPECT_EQ(major_->getLayerRamp(2).mode, ActorSimpleModel::kRampSetOnce);
  // No command names ramp 0, so it has to stay idle; this also shows that index 4 did not end up
  // there.
  EXPECT_EQ(major_->getLayerRamp(0).mode, ActorSimpleModel::kRampIdle);
}

}  // namespace
}  // namespace vask::test
