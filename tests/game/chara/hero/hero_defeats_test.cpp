// Defeat reports and counters (message 91, packet 34 taken only from the
// member that drives the defeated hero), the hit counters with packet 33,
// and the hero's score sender, over a two-member session seen from one
// machine: what one side queues is handed to the other side's receivers.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/online/packet_manager.h"
#include "game/chara/hero/player_work.h"
#include "game/flow/multi_game_task.h"
#include "game/net/defeat_packet.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/rules/values/message_observable.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"
#include "tests/support/actor_packet_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask::test {
namespace {

// Puts two heroes on one machine, local_ driven here and peer_ standing for the other member's
// hero, and lets a test play both ends of the traffic. Outgoing packets are read back from the
// packet queue, while incoming ones are faked with EventPacketManager::dispatch and take effect at
// deliverQueued. Defeat messages reach reports_ through recorder_ once the message system
// dispatches. Tests start offline and call goOnline when they need the session, so a test can
// check the same hero before and after it joins.
class HeroDefeatsTest : public ::testing::Test {
protected:
  // The message system must exist before the recorder subscribes. The progress receivers are a
  // static switch that outlives the fixture, which is why TearDown turns it off again.
  void SetUp() override {
    messages_ = message::MessageSystem::create(world_.root);
    recorder_ = std::make_unique<message::MessageSubscription>(1, [this](const message::messageData& m) {
      // Other message codes are ignored. The three integers kept are the kind, the defeater's id
      // and the defeated hero's id, in that order, so peer_ beating local_ gives {0, id(peer_),
      // id(local_)}.
      if (m.code == Hero::kMessageDefeatReport) reports_.push_back({m.data.intsA.at(0), m.data.intsA.at(1),
                                                                     m.data.intsA.at(2)});
    });
    local_ = world_.hero(1, 0);
    peer_ = world_.hero(2, 1);
    // The indices 3 and 5 differ from each other and from the member and team numbers 0 and 1, so
    // a packet field filled from the wrong source shows up in the expectations.
    local_->setTeamMemberIndex(3);
    peer_->setTeamMemberIndex(5);
    Hero::setProgressReceivers(true);
  }
  // Undoes goOnline in reverse: event packets first, then the session, then the packet manager.
  // Tests that stayed offline run this too, so these calls must also work when nothing was
  // created.
  void TearDown() override {
    Hero::setProgressReceivers(false);
    recorder_.reset();
    EventPacketManager::destroyInstance();
    session_.reset();
    ovn::PacketManager::destroyInstance();
  }
  // This machine is member 0 and drives local_; peer_ is member 1's hero.
  void goOnline() {
    // The packet manager comes first because the rest of the session setup and the queue checks
    // build on it. The calls below then make member 0 of a session with members 0 and 1.
    ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    session_ = std::make_unique<ovn::test::MatchingStub>(0, 0, std::initializer_list<std::int32_t>{0, 1});
    EventPacketManager::createInstance();
    NetTask* net = NetTask::create(world_.root);
    net->setOnlineFlag(0, true);
    net->setSessionFlag(true);
    // Both heroes need the synced flag and a member index, but only peer_ gets the network
    // controller. That difference is what makes local_ network-local and peer_ network-driven, as
    // the two assertions confirm before a test relies on it.
    local_->addActorFlags(ActorBase::kActorNetworkSynced);
    local_->setNetIndices(0, 0);
    peer_->addActorFlags(ActorBase::kActorNetworkSynced);
    peer_->setNetIndices(1, 0);
    peer_->changeController(CON_NETWORK);
    ASSERT_TRUE(local_->isNetworkLocal());
    ASSERT_TRUE(peer_->isNetworkDriven());
  }
  // Copies the matching packets and leaves the queue as it was, so counts are cumulative: after
  // one send and one flush that sends nothing, the size is still 1.
  std::vector<ovn::test::QueuedPacket> queued(std::int32_t type) const {
    std::vector<ovn::test::QueuedPacket> out;
    for (const ovn::test::QueuedPacket& p : ovn::test::queuedPackets()) {
      if (p.type == type) out.push_back(p);
    }
    return out;
  }
  // Reports wait in the message system until dispatchMain hands them to recorder_. The swap then
  // empties reports_, so a second call returns only what was reported since the first.
  std::vector<std::vector<std::int32_t>> takeReports() {
    messages_->dispatchMain(0.0f);
    std::vector<std::vector<std::int32_t>> out;
    out.swap(reports_);
    return out;
  }
  // Message integers are signed 32-bit values, so the name hash is cast the same way before
  // comparing.
  static std::int32_t id(const Hero* hero) { return static_cast<std::int32_t>(hero->getNameHash()); }

  // Declared first and therefore destroyed last, after the members that were set up on top of its
  // root.
  HeroManagerWorld world_;
  message::MessageSystem* messages_ = nullptr;
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<std::vector<std::int32_t>> reports_;
  std::unique_ptr<ovn::test::MatchingStub> session_;
  Hero* local_ = nullptr;
  Hero* peer_ = nullptr;
};

TEST_F(HeroDefeatsTest, TheHundredthDefeatStaysAt99InTheCounterAndThePacket) {
  goOnline();
  // The four trailing indices are zero although the packet must carry member 1, team 1, player 5:
  // with a defeater pointer given, those values come from the hero itself.
  for (int i = 0; i < 100; ++i) local_->reportDefeat(0, peer_, 0, 0, 0, 0);
  EXPECT_EQ(local_->getDefeatsTaken(), 99);
  // The defeater is another member's: not counted here.
  EXPECT_EQ(peer_->getDefeatsDealt(), 0);
  const auto packets = queued(kEventTypeDefeat);
  ASSERT_EQ(packets.size(), 100u);
  // The last packet is the one to look at, since its count would read 100 without the cap. The cap
  // limits only the number: the hundredth defeat still sends a packet and a report.
  DefeatPacketFields fields;
  ASSERT_TRUE(unpackDefeatPacket(packets.back().payload.data(), kDefeatPacketSize, fields));
  EXPECT_EQ(fields.count, 99);
  EXPECT_EQ(fields.defeatedMember, 0);
  EXPECT_EQ(fields.defeatedTeam, 0);
  EXPECT_EQ(fields.defeatedPlayer, 3);
  EXPECT_EQ(fields.defeaterMember, 1);
  EXPECT_EQ(fields.defeaterTeam, 1);
  EXPECT_EQ(fields.defeaterPlayer, 5);
  const auto reports = takeReports();
  ASSERT_EQ(reports.size(), 100u);
  EXPECT_EQ(reports[0], (std::vector<std::int32_t>{0, id(peer_), id(local_)}));
}

TEST_F(HeroDefeatsTest, ASelfDefeatReportsKind2OfflineAndOtherDefeatersReportNothing) {
  // Kind 2 needs no defeater pointer: the hero is named on both sides of the report. It does not
  // raise the defeats-taken counter.
  local_->reportDefeat(2, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(takeReports(), (std::vector<std::vector<std::int32_t>>{{2, id(local_), id(local_)}}));
  EXPECT_EQ(local_->getDefeatsTaken(), 0);
  // Offline a hero's defeat is counted but reported to nobody.
  local_->reportDefeat(0, peer_, 0, 0, 0, 0);
  EXPECT_EQ(local_->getDefeatsTaken(), 1);
  EXPECT_TRUE(takeReports().empty());
  // No defeater, a kind-1 report naming a hero not here, an unknown kind.
  goOnline();
  // The count is still 1 from the offline defeat, so an increase would expose a wrongly accepted
  // call. Player 6 matches neither hero (3 and 5), while the kind-7 call names peer_ correctly,
  // leaving the kind as the sole reason to drop it. The final kind-2 call is reported locally but
  // sends no packet 34.
  local_->reportDefeat(0, nullptr, 0, 0, 0, 0);
  local_->reportDefeat(1, nullptr, 0, 3, 1, 6);
  local_->reportDefeat(7, peer_, 0, 3, 1, 5);
  local_->reportDefeat(2, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(local_->getDefeatsTaken(), 1);
  EXPECT_TRUE(queued(kEventTypeDefeat).empty());
  EXPECT_EQ(takeReports(), (std::vector<std::vector<std::int32_t>>{{2, id(local_), id(local_)}}));
}

TEST_F(HeroDefeatsTest, AnOnlinePlayersHeroDefeatedByItselfReportsKind2OnceForTwoDefeats) {
  goOnline();
  local_->addActorFlags(ActorBase::kActorPlayer);
  // The second call must add nothing: a hero already defeated may be told so again, and a repeated
  // report would count one fall twice for whoever listens.
  local_->onDefeat(0x1000);
  local_->onDefeat(0x1000);
  EXPECT_TRUE(local_->hasActorFlag(ActorBase::kActorDefeated));
  EXPECT_EQ(takeReports(), (std::vector<std::vector<std::int32_t>>{{2, id(local_), id(local_)}}));
  // A peer's hero is reported by the member that drives it.
  peer_->addActorFlags(ActorBase::kActorPlayer);
  peer_->onDefeat(0x1000);
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(HeroDefeatsTest, AnOnlinePlayersHeroKilledByAHitReportsItsAttackerAsKind0) {
  goOnline();
  local_->addActorFlags(ActorBase::kActorPlayer);
  HitInfo hit;
  hit.attacker = peer_;
  std::uint16_t flags = 0;
  // The damage is far beyond any hit points the hero could have, so this one hit is sure to defeat
  // it. The attacker in the hit becomes the defeater, with no direct call to reportDefeat.
  local_->applyDamageToHp(hit, flags, 1.0e9f);
  ASSERT_TRUE(local_->hasActorFlag(ActorBase::kActorDefeated));
  EXPECT_EQ(takeReports(), (std::vector<std::vector<std::int32_t>>{{0, id(peer_), id(local_)}}));
  EXPECT_EQ(local_->getDefeatsTaken(), 1);
}

TEST_F(HeroDefeatsTest, PacketThirtyFourIsTakenOnlyFromTheMemberDrivingTheDefeatedHero) {
  goOnline();
  // Member 1 reports that its hero (team 1, player 5) fell to ours.
  ovn::test::DefeatPacketWord fields;
  // Defeated member 1 matches the sender index passed to dispatch below, which is the condition
  // for the packet to be accepted.
  fields.defeatedMember = 1;
  fields.defeatedTeam = 1;
  fields.defeatedPlayer = 5;
  fields.defeaterMember = 0;
  fields.defeaterPlayer = 3;
  fields.count = 4;
  const std::vector<std::uint8_t> word = ovn::test::writeDefeatPacket(fields);
  // The packer lays it out the same way, keeping bits 23 to 27.
  std::uint32_t packed = 0x0F800000;
  packDefeatPacket(packed, 1, 1, 5, 0, 3, 0, 4);
  std::uint32_t written = 0;
  std::memcpy(&written, word.data(), sizeof written);
  EXPECT_EQ(packed, written | 0x0F800000);
  EventPacketManager::dispatch(kEventTypeDefeat, 1, word.data(), kDefeatPacketSize);
  EXPECT_EQ(local_->getDefeatsDealt(), 0);  // waits for the task thread
  // The two counters follow different rules. The defeater's goes up by one, from 0 to 1, while the
  // defeated copy takes the packet's total, jumping from 0 to 4 in one step, so it matches its
  // owner even if earlier packets were missed.
  EXPECT_EQ(EventPacketManager::deliverQueued(), 1u);
  EXPECT_EQ(local_->getDefeatsDealt(), 1);
  EXPECT_EQ(peer_->getDefeatsTaken(), 4);  // the copy shows the peer's count
  EXPECT_EQ(takeReports(), (std::vector<std::vector<std::int32_t>>{{0, id(local_), id(peer_)}}));

  // Another member, a member naming a hero it does not drive, the wrong
  // length: nothing.
  EventPacketManager::dispatch(kEventTypeDefeat, 2, word.data(), kDefeatPacketSize);
  // Sent by member 1 about player 3, our own hero. The claimed defeated member agrees with the
  // sender, so that check alone would not be enough to refuse it.
  ovn::test::DefeatPacketWord ours;
  ours.defeatedMember = 1;
  ours.defeatedPlayer = 3;
  ours.defeaterMember = 1;
  ours.defeaterTeam = 1;
  ours.defeaterPlayer = 5;
  EventPacketManager::dispatch(kEventTypeDefeat, 1, ovn::test::writeDefeatPacket(ours).data(), kDefeatPacketSize);
  EventPacketManager::dispatch(kEventTypeDefeat, 1, word.data(), 3);
  // Our own member index as the sender, naming our hero defeated by itself.
  ovn::test::DefeatPacketWord self;
  self.defeatedMember = 0;
  self.defeatedPlayer = 3;
  self.defeaterMember = 0;
  self.defeaterPlayer = 3;
  self.count = 9;
  EventPacketManager::dispatch(kEventTypeDefeat, 0, ovn::test::writeDefeatPacket(self).data(), kDefeatPacketSize);
  // Only the lack of any effect is checked, so a bad packet may be dropped at dispatch or at
  // delivery. The counters keep the values left by the one good packet.
  EventPacketManager::deliverQueued();
  EXPECT_EQ(local_->getDefeatsDealt(), 1);
  EXPECT_EQ(local_->getDefeatsTaken(), 0);
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(HeroDefeatsTest, HitCountersFeedTheComboAndAPeersHeroReportsThemWithPacket33) {
  goOnline();
  // Our own hero: the combo grows, nothing is sent, the counters clear.
  local_->countHit(0);
  local_->countHit(0x8000 | 0x800);
  local_->flushHitCounters();
  EXPECT_EQ(local_->getHeroStatus().combo(), 2);
  EXPECT_EQ(local_->getScoreSender()->maxCombo.get(), 2);
  EXPECT_TRUE(queued(Hero::kEventTypeHitCounters).empty());
  EXPECT_EQ(local_->getHitCounters()[0].changed, 0);

  // Hits of member 1's hero counted here go to its owner.
  peer_->countHit(0x4000);
  peer_->countHit(0x4000 | 0x8000);
  peer_->countHit(0);
  peer_->flushHitCounters();
  auto packets = queued(Hero::kEventTypeHitCounters);
  ASSERT_EQ(packets.size(), 1u);
  ASSERT_EQ(packets[0].payload.size(), Hero::kHitCountersPacketSize);
  // Twelve little-endian bytes: the owner's member index 1 in four bytes, then the counters 3, 1,
  // 2 and 0 in two bytes each.
  const std::uint8_t expected[] = {1, 0, 0, 0, 3, 0, 1, 0, 2, 0, 0, 0};
  EXPECT_EQ(std::memcmp(packets[0].payload.data(), expected, sizeof expected), 0);
  EXPECT_EQ(peer_->getHitCounters()[2].count, 0);
  peer_->flushHitCounters();  // nothing counted: nothing sent
  EXPECT_EQ(queued(Hero::kEventTypeHitCounters).size(), 1u);

  // The other side: member 1 reports what our hero landed there.
  const std::vector<std::uint8_t> report = ovn::test::writeHitCountersPacket(0, {4, 0, 0, 0});
  EventPacketManager::dispatch(Hero::kEventTypeHitCounters, 1, report.data(), Hero::kHitCountersPacketSize);
  // We never hear our own hero's counts from ourselves.
  EventPacketManager::dispatch(Hero::kEventTypeHitCounters, 0, report.data(), Hero::kHitCountersPacketSize);
  EventPacketManager::deliverQueued();
  EXPECT_EQ(local_->getHeroStatus().combo(), 6);
}

TEST_F(HeroDefeatsTest, AHitCountersPacketOutsideItsRangesIsRefused) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool read;
  };
  // Members up to 7 are read, and 15 is the one higher value let through. Counts are signed
  // 16-bit, so the bytes FF FF make -1 and refuse the packet. The length must be exactly 12,
  // neither 11 nor 13.
  const Case cases[] = {
      {"member 7", {7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, true},
      {"no member (15)", {15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, true},
      {"member 8", {8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, false},
      {"negative count", {1, 0, 0, 0, 1, 0, 0xFF, 0xFF, 0, 0, 0, 0}, false},
      {"short", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, false},
      {"long", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    std::int32_t member = -1;
    Hero::HitCounters counters = {};
    EXPECT_EQ(Hero::readHitCountersPacket(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), member,
                                          counters),
              c.read)
        << c.what;
  }
  std::int32_t member = -1;
  Hero::HitCounters counters = {};
  // The no-member case is read again for its contents: its first count is 0 and its last is 1, so
  // only counter 3 is marked as changed.
  ASSERT_TRUE(Hero::readHitCountersPacket(cases[1].bytes.data(), 12, member, counters));
  EXPECT_EQ(member, 15);
  EXPECT_EQ(counters[0].changed, 0);  // a count of 0 leaves the counter alone
  EXPECT_EQ(counters[3].changed, 1);
  EXPECT_FALSE(Hero::readHitCountersPacket(nullptr, 12, member, counters));
}

TEST_F(HeroDefeatsTest, TheScoreSenderStartsFromTheSpawnValuesAndPublishesWithTheUpdate) {
  SpawnDescription spawn;
  // The spawn vector carries integers in its float fields as raw bits. A plain conversion to
  // 1200.0f would store a different pattern, and the hero would read back another number.
  spawn.vectors[1].x = std::bit_cast<float>(std::int32_t{1200});
  spawn.vectors[1].y = std::bit_cast<float>(std::int32_t{35});
  Hero* hero = new ("Hero") Hero(world_.root, "SCORE", 0, 0, 1, spawn);
  GameScoreSender* sender = hero->getScoreSender();
  ASSERT_NE(sender, nullptr);
  EXPECT_EQ(sender->getKey(), id(hero));
  EXPECT_EQ(sender->exp.get(), 1200);
  EXPECT_EQ(sender->bondPoints(), 35);
  // Values set at spawn count as changes, so the first update publishes them. The update clears
  // the mark and leaves two messages pending, which are counted here without being dispatched.
  EXPECT_TRUE(sender->exp.isChanged());
  hero->updateBody(0.0f);
  EXPECT_FALSE(sender->exp.isChanged());
  EXPECT_EQ(messages_->pendingMainCount(), 2u);
}

TEST_F(HeroDefeatsTest, ProgressCountsHoldAtTheRecordsCapAndOnlinePointsGoOutWhenTheirWholePartChanges) {
  EXPECT_EQ(local_->countProgress(), nullptr);  // no work record
  Hero* player = new ("Hero") Hero(world_.root, "PLAYER", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
  PlayerWork* work = player->getPlayerWork();
  ASSERT_NE(work, nullptr);
  GameScoreSender& sender = *player->getScoreSender();
  EXPECT_EQ(player->countProgress(), work);
  EXPECT_EQ(sender.totalMagicbase.get(), 1);
  // Starting one below the cap, the first call reaches it and the second must hold there. The
  // sender's total follows the record and stops at the same value.
  work->reserved = PlayerWork::kCap - 1;
  player->countProgress();
  player->countProgress();
  EXPECT_EQ(work->reserved, PlayerWork::kCap);
  EXPECT_EQ(sender.totalMagicbase.get(), PlayerWork::kCap);
  // 2147483632 plus 100 passes the largest 32-bit signed value, so the limit has to be applied
  // without first forming the sum in that type.
  std::int32_t near = 0x7FFFFFF0;
  EXPECT_EQ(Hero::addWithLimit(near, 100, 0x7FFFFFFF), 0x7FFFFFFF);  // no overflow on the way

  // Offline, or online without the online game, nothing is read.
  MultiGameTask::createInstance(world_.root)->setPoints(3, 12.0f);
  local_->updateOnlinePoints();
  EXPECT_EQ(local_->getOnlinePoints(), 0.0f);
  goOnline();
  MultiGameTask* game = MultiGameTask::getInstance();
  struct Step {
    float points;
    float kept;
    std::int32_t published;
  };
  // The steps build on each other. 12.9 has the same whole part as the kept 12.0, so 12.0 stays;
  // 13.2 replaces it. The kept value may be negative or huge, but the published one is held
  // between 0 and 99999999.
  const Step steps[] = {
      {12.0f, 12.0f, 12}, {12.9f, 12.0f, 12},  // the same whole part: kept as it was
      {13.2f, 13.2f, 13}, {-4.0f, -4.0f, 0}, {5.0e9f, 5.0e9f, 99999999},
  };
  for (const Step& step : steps) {
    game->setPoints(3, step.points);
    local_->updateOnlinePoints();
    EXPECT_EQ(local_->getOnlinePoints(), step.kept) << step.points;
    EXPECT_EQ(local_->getScoreSender()->totalAddPoint.get(), step.published) << step.points;
  }
  game->setPoints(3, std::numeric_limits<float>::quiet_NaN());  // refused: the last value stays
  EXPECT_EQ(game->points(3), 5.0e9f);
  EXPECT_EQ(game->points(8), 0.0f);
}

// One call to the charm skill caster, with a defaulted comparison so that a whole list of calls
// can be checked in one expectation.
struct Replayed {
  ActorBase* caster;
  std::int32_t slot;
  std::int32_t id;
  bool replay;
  bool operator==(const Replayed&) const = default;
};
// Lives outside the fixture because the caster lambda captures nothing. It therefore outlasts a
// test and is cleared before use.
std::vector<Replayed> replayed;

TEST_F(HeroDefeatsTest, PacketTwentyNineReplaysACharmSkillOnTheSendersOwnHeroOnly) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    bool read;
  };
  // Four bytes of slot, then four of skill id, little-endian: 0x14, 0x50 is 0x5014, or 20500.
  // Slots 0 to 3 are valid, and reading the slot unsigned turns -1 into a huge number that the
  // same upper bound refuses.
  const Case cases[] = {
      {{3, 0, 0, 0, 0x14, 0x50, 0, 0}, true},
      {{4, 0, 0, 0, 0x14, 0x50, 0, 0}, false},           // slot 4
      {{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, false},     // slot -1 read unsigned
      {{0, 0, 0, 0, 1, 0, 0}, false},                    // short
      {{0, 0, 0, 0, 1, 0, 0, 0, 0}, false},              // long
  };
  for (const Case& c : cases) {
    std::uint32_t slot = 9;
    std::int32_t id = 0;
    EXPECT_EQ(Hero::readCharmSkillPacket(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), slot, id),
              c.read);
  }
  std::uint8_t packet[Hero::kCharmSkillPacketSize];
  Hero::writeCharmSkillPacket(packet, 3, 20500);
  EXPECT_EQ(std::memcmp(packet, cases[0].bytes.data(), sizeof packet), 0);
  EXPECT_EQ(ovn::test::writeCharmSkillPacket(3, 20500), cases[0].bytes);

  replayed.clear();
  // The caster is a static hook shared by the heroes, so it is set back to null after delivery to
  // keep later tests from recording into this list.
  Hero::setCharmSkillCaster([](std::int32_t id, std::int32_t slot, ActorBase* caster, bool replay) {
    replayed.push_back({caster, slot, id, replay});
  });
  goOnline();
  EventPacketManager::dispatch(Hero::kEventTypeCharmSkill, 1, packet, sizeof packet);
  EXPECT_TRUE(replayed.empty());  // waits for the task thread
  EventPacketManager::dispatch(Hero::kEventTypeCharmSkill, 0, packet, sizeof packet);  // our own hero: not replayed
  EventPacketManager::dispatch(Hero::kEventTypeCharmSkill, 2, packet, sizeof packet);  // no hero of member 2
  EventPacketManager::dispatch(Hero::kEventTypeCharmSkill, 1, cases[1].bytes.data(), 8);
  EventPacketManager::deliverQueued();
  Hero::setCharmSkillCaster(nullptr);
  // The peer's copy has no work record: the replay still casts, and counts
  // no use.
  EXPECT_EQ(replayed, (std::vector<Replayed>{{peer_, 3, 20500, true}}));
  EXPECT_EQ(peer_->getHeroStatus().bondCounter(), 0);
}

TEST_F(HeroDefeatsTest, OnlineAPlayersUseTellsThePeersWithPacket29) {
  Hero* player = world_.hero(1, 0, Hero::kSpawnPlayer);
  ASSERT_NE(player->getPlayerWork(), nullptr);
  PlayerWork& work = *player->getPlayerWork();
  // Slot 2 is filled with an enabled skill and one use left, so that the use request below has
  // something to spend.
  work.skills.skillsEnabled = true;
  work.skills.activeSkills[2].id = 20500;
  work.skills.usesLeft[2] = 1;
  world_.game->setPlayer(player);
  goOnline();
  message::appendData data;
  // The message names only the slot. The skill id 20500 in the packet is looked up from the
  // player's work record, so the peers can replay the skill without having that record.
  data.intsB.push(2);
  message::sendMessage({0x200, Hero::kMessageUseCharmSkill, -1}, message::ROUTE_LOCAL, false, data);
  messages_->dispatchMain(0.0f);
  const auto packets = queued(Hero::kEventTypeCharmSkill);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].payload, ovn::test::writeCharmSkillPacket(2, 20500));
}

}  // namespace
}  // namespace vask::test
