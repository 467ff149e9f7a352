// Character 23's mimic form change: the target choice (none without a
// hero that shows a model), the start that fails without the target's model
// data, the parameter refresh that keeps the hit-point share, and event
// packet 40 taken only from the member that owns the hero, never sent
// again.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/online/packet_manager.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/database/difficulty_db.h"
#include "game/database/hero_db.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/net/online_room.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/queued_packets.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// Level l: hit points 500 + 20 l.
ovn::test::KeyedRecordTable levelTable() {
  std::vector<DbRecord> levels;
  for (std::int32_t l = 1; l <= 150; ++l) levels.push_back(DbRecord(28).i32(0, l).i32(4, 500 + 20 * l));
  return ovn::test::dbRecordTable("LV_TABLE", 28, {}, levels);
}

class HeroMimicTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    addRecordFile(DifficultyDB::kPath, {levelTable()});
    ASSERT_TRUE(load(*DifficultyDB::createInstance()));
    ActorManager::createInstance(&root_);
    mimic_ = new ("Hero") Hero(&root_, "K23", 0, 0, Hero::kMimicChara, SpawnDescription{});
    mimic_->setActive(true);
    other_ = new ("Hero") Hero(&root_, "K01", 1, 0, 1, SpawnDescription{});
    other_->setActive(true);
  }
  void TearDown() override {
    root_.destroyChildren();
    room_.reset();
    DifficultyDB::destroyInstance();
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // An online session; driven: the mimic is the copy of member 1's hero,
  // else the local one.
  void goOnline(bool driven) {
    room_ = std::make_unique<test::OnlineRoom>(0, std::initializer_list<std::int32_t>{0, 1});
    ASSERT_NE(ovn::PacketManager::getInstance(), nullptr);
    NetTask* net = NetTask::create(&root_);
    net->setOnlineFlag(0, true);
    net->setSessionFlag(true);
    if (!driven) return;
    mimic_->addActorFlags(ActorBase::kActorNetworkSynced);
    mimic_->setNetIndices(1, 0);
    mimic_->changeController(CON_NETWORK);
    ASSERT_TRUE(mimic_->isNetworkDriven());
  }
  static std::vector<std::uint8_t> packet(std::int32_t code, std::int32_t value) {
    std::vector<std::uint8_t> bytes(Hero::kMimicPacketSize);
    std::memcpy(bytes.data(), &code, 4);
    std::memcpy(bytes.data() + 4, &value, 4);
    return bytes;
  }
  std::size_t mimicPacketsQueued() const {
    std::size_t count = 0;
    for (const ovn::test::QueuedPacket& p : ovn::test::queuedPackets()) count += p.type == Hero::kEventTypeMimic;
    return count;
  }

  std::unique_ptr<test::OnlineRoom> room_;
  Hero* mimic_ = nullptr;
  Hero* other_ = nullptr;
};

TEST_F(HeroMimicTest, WithoutAnEligibleTargetTheStartFails) {
  // The other hero shows no model: no target, and the start fails at once.
  mimic_->startMimic(0, true, 0);
  EXPECT_NE(mimic_->getFlags5() & Hero::kMimicStartRequest, 0u);
  EXPECT_EQ(mimic_->getMimicTarget(), 0u);
  mimic_->requestMimicStart();
  EXPECT_EQ(mimic_->getMimicStep(), 1);
  mimic_->stepMimic(1.0f / 30.0f);
  EXPECT_EQ(mimic_->getMimicStep(), 0);
  EXPECT_FALSE(mimic_->isMimicStarted());
  EXPECT_EQ(mimic_->getMimicSource(), nullptr);

  // A target whose model data is not loaded fails the same way.
  mimic_->startMimic(0, false, 0);
  mimic_->requestMimicStart();
  mimic_->stepMimic(1.0f / 30.0f);
  EXPECT_EQ(mimic_->getMimicStep(), 0);

  // While a new choice is blocked nothing is chosen.
  mimic_->removeFlags5(Hero::kMimicStartRequest);
  mimic_->addFlags5(Hero::kMimicChoiceBlocked);
  mimic_->startMimic(0, true, 0);
  EXPECT_EQ(mimic_->getFlags5() & Hero::kMimicStartRequest, 0u);
}

TEST_F(HeroMimicTest, TheParameterRefreshKeepsTheHitPointShare) {
  HeroStatus& status = mimic_->getHeroStatus();
  // The form's maximum was 4,000 with a quarter left; the own kind's level-1
  // maximum is 520.
  status.setMaxHp(4000.0f);
  status.setHp(1000.0f, 0);
  mimic_->applyKindParameters();
  EXPECT_FLOAT_EQ(status.getMaxHp(), 520.0f);
  EXPECT_FLOAT_EQ(status.getHp(), 130.0f);
  // A maximum of 0 gives a share of 0, never a division by it.
  status.setMaxHp(0.0f);
  mimic_->applyKindParameters();
  EXPECT_FLOAT_EQ(status.getHp(), 0.0f);
}

TEST_F(HeroMimicTest, APeersTargetIsTakenOnlyFromTheOwningMemberAndNotSentAgain) {
  goOnline(true);
  const std::vector<std::uint8_t> choose = packet(0, 0x1234);
  EventPacketManager::setReceiver(Hero::kEventTypeMimic, &Hero::receiveMimicPacket);
  struct ReceiverGone {
    ~ReceiverGone() { EventPacketManager::setReceiver(Hero::kEventTypeMimic, nullptr); }
  } gone;
  // Another member, a short packet, an unknown code: nothing.
  EventPacketManager::dispatch(Hero::kEventTypeMimic, 2, choose.data(), Hero::kMimicPacketSize);
  EventPacketManager::dispatch(Hero::kEventTypeMimic, 1, choose.data(), Hero::kMimicPacketSize - 1);
  const std::vector<std::uint8_t> unknown = packet(7, 0x1234);
  EventPacketManager::dispatch(Hero::kEventTypeMimic, 1, unknown.data(), Hero::kMimicPacketSize);
  EXPECT_EQ(mimic_->getMimicTarget(), 0u);
  EXPECT_EQ(mimic_->getFlags5() & Hero::kMimicStartRequest, 0u);

  EventPacketManager::dispatch(Hero::kEventTypeMimic, 1, choose.data(), Hero::kMimicPacketSize);
  EXPECT_EQ(mimic_->getMimicTarget(), 0x1234u);
  EXPECT_NE(mimic_->getFlags5() & Hero::kMimicStartRequest, 0u);
  EXPECT_EQ(mimicPacketsQueued(), 0u);
}

TEST_F(HeroMimicTest, TheLocalHeroTellsItsPeersItsChoice) {
  goOnline(false);
  mimic_->startMimic(0, true, 0);
  const std::vector<ovn::test::QueuedPacket> queued = ovn::test::queuedPackets();
  ASSERT_EQ(mimicPacketsQueued(), 1u);
  for (const ovn::test::QueuedPacket& p : queued) {
    if (p.type != Hero::kEventTypeMimic) continue;
    ASSERT_EQ(p.payload.size(), Hero::kMimicPacketSize);
    EXPECT_EQ(p.payload, packet(0, 0));  // no eligible target
  }
}

TEST_F(HeroMimicTest, OnlineAHeroOfNoMemberTakesItsKindsStoredSkills) {
  using ovn::test::activeSkillRow;
  // Character 23's special rows in table order; the two excluded families,
  // another character's row, a plain grade and a row without group are
  // passed over.
  addRecordFile(HeroDB::kParameterPath,
                {ovn::test::heroTable("activeskill", {activeSkillRow(175, "ch023", 1, 1, 6), activeSkillRow(601, "ch023", 1, 1, 6),
                                                      activeSkillRow(602, "ch023", 1, 2, 1), activeSkillRow(930, "ch023", 1, 3, 6),
                                                      activeSkillRow(700, "ch001", 1, 1, 6), activeSkillRow(603, "ch023", 1, 0, 6),
                                                      activeSkillRow(604, "ch023", 1, 4, 6), activeSkillRow(605, "ch023", 1, 5, 6),
                                                      activeSkillRow(606, "ch023", 1, 6, 6)})});
  HeroDB::createInstance();
  ASSERT_TRUE(load(*HeroDB::getInstance()));
  goOnline(false);
  mimic_->applyKindParameters();
  const HeroActionTable& table = mimic_->getActionTable();
  const std::int32_t expected[] = {601, 604, 605, 606};
  for (std::int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(table.getSlotSkill(slot), expected[slot]) << slot;
}

}  // namespace
}  // namespace vask::test
