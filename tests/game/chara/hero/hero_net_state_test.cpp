// The hero's network state: the sync status record written by the hero
// driven here and read by its copy on a peer (network controller current),
// the records the copy refuses whole, the overdrive's gauge on the copy,
// the area-change report, and a peer's record waiting for the task thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_sync_apply.h"
#include "game/net/net_matching.h"
#include "game/net/sync_state_queue.h"
#include "game/rules/values/message_observable.h"
#include "game/stage/area/area_loader.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"
#include "tests/support/actor_sync_writer.h"

namespace vask::test {
namespace {

using ovn::test::HeroSyncFields;
using Record = std::vector<std::uint8_t>;

// Word 24's bits the copy takes.
constexpr std::uint32_t kBitAilment2 = 1u << 2;
constexpr std::uint32_t kBitAilment11 = 1u << 11;
constexpr std::uint32_t kBitOverdrive = 1u << 13;
constexpr std::uint32_t kBitControllable = 1u << 15;
constexpr std::uint32_t kBitAutonomous = 1u << 16;
constexpr std::uint32_t kBitFlags5A = 1u << 17;

class HeroNetStateTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(world_.root);
    recorder_ = std::make_unique<message::MessageSubscription>(0x200, [this](const message::messageData& m) {
      if (m.code != Hero::kMessageAreaChanged) return;
      std::vector<std::int32_t> ints;
      for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) ints.push_back(m.data.intsA.at(i));
      areaReports_.push_back(ints);
    });
    local_ = world_.hero(1, 0);
    copy_ = world_.hero(2, 1);
    for (Hero* hero : {local_, copy_}) hero->addActorFlags(ActorBase::kActorNetworkSynced);
    copy_->changeController(CON_NETWORK);
    ASSERT_EQ(copy_->getControllerKind(), CON_NETWORK);
    copy_->getHeroStatus().setMaxHp(50.0f);
    copy_->getHeroStatus().setHp(50.0f, 0);
  }
  void TearDown() override { recorder_.reset(); }

  // A record the copy takes: hit points 30 of 80 in area -1.
  static HeroSyncFields fields() {
    HeroSyncFields f;
    f.hp = 30.0f;
    f.maxHp = 80.0f;
    return f;
  }
  Record written(Hero* hero, std::uint8_t fill = 0) {
    Record record(ActorBase::kSyncStatusSize, fill);
    hero->writeSyncStatus(record.data());
    return record;
  }
  void read(const Record& record) { copy_->readSyncStatus(record.data(), record.size()); }
  std::vector<std::vector<std::int32_t>> takeAreaReports() {
    messages_->dispatchMain(0.0f);
    std::vector<std::vector<std::int32_t>> out;
    out.swap(areaReports_);
    return out;
  }

  HeroManagerWorld world_;
  message::MessageSystem* messages_ = nullptr;
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<std::vector<std::int32_t>> areaReports_;
  Hero* local_ = nullptr;
  Hero* copy_ = nullptr;
};

TEST_F(HeroNetStateTest, ARecordThatCannotHoldIsRefusedWhole) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float hp;
    float maxHp;
    std::size_t length;
  };
  const Case cases[] = {
      {"short", 30, 80, 39}, {"long", 30, 80, 41},        {"empty", 30, 80, 0},        {"hp NaN", nan, 80, 40},
      {"max NaN", 30, nan, 40}, {"max infinite", 30, inf, 40}, {"max 0", 0, 0, 40},    {"max negative", -1, -2, 40},
      {"hp above max", 81, 80, 40}, {"hp negative", -1, 80, 40},
  };
  for (const Case& c : cases) {
    HeroSyncFields f = fields();
    f.hp = c.hp;
    f.maxHp = c.maxHp;
    f.syncWord = 7;
    Record record = ovn::test::writeHeroSyncRecord(f);
    record.resize(c.length, 0);
    read(record);
    EXPECT_EQ(copy_->getHeroStatus().getHp(), 50.0f) << c.what;
    EXPECT_EQ(copy_->getHeroStatus().getMaxHp(), 50.0f) << c.what;
    EXPECT_EQ(copy_->getSyncWord(), 0) << c.what;
  }

  // The skip bit carries nothing; the hero driven here takes no record.
  HeroSyncFields f = fields();
  f.skip = true;
  read(ovn::test::writeHeroSyncRecord(f));
  EXPECT_EQ(copy_->getHeroStatus().getHp(), 50.0f);
  const Record whole = ovn::test::writeHeroSyncRecord(fields());
  local_->readSyncStatus(whole.data(), whole.size());
  EXPECT_NE(local_->getHeroStatus().getMaxHp(), 80.0f);

  // With an area loader, only its areas (and -1) are places.
  AreaFileList files;
  std::snprintf(files.name, sizeof files.name, "%s", "stage");
  ASSERT_NE(AreaLoader::createInstanceFromFiles(world_.root, files, ovn::math::Vector4{}), nullptr);
  f = fields();
  f.area = 12345;
  read(ovn::test::writeHeroSyncRecord(f));
  EXPECT_EQ(copy_->getHeroStatus().getHp(), 50.0f);
  f.area = static_cast<std::int32_t>(ovn::crc32String("stage"));
  read(ovn::test::writeHeroSyncRecord(f));
  EXPECT_EQ(copy_->getHeroStatus().getHp(), 30.0f);
  EXPECT_EQ(copy_->getAreaId(), f.area);
}

TEST_F(HeroNetStateTest, WhatTheHeroWritesItsCopyShows) {
  local_->getHeroStatus().setMaxHp(80.0f);
  local_->getHeroStatus().setHp(30.0f, 0);
  local_->setSyncWord(0x12345678);
  local_->hook232(0xA5C3F00Fu);  // every bit of the mask counts, the top byte too
  local_->getActionTable().setChain(5, 3, 70000);  // hits beyond 16 bits are held at 65535
  local_->getHeroStatus().setAilment(2, 10.0f, 0.0f, 0.0f);
  local_->getHeroStatus().setAilment(11, 10.0f, 0.0f, 0.0f);
  for (int i = 0; i < 4; ++i) local_->reportDefeat(0, copy_, 0, 0, 0, 0);
  local_->addFlags5(0x40);
  local_->setArea(77, 0x5);

  // The header and the bits the record does not use keep what was there.
  const Record record = written(local_, 0xEE);
  EXPECT_EQ(record[0], 0xEE);
  EXPECT_EQ(record[3], 0xEE);
  HeroSyncFields sent;
  ASSERT_TRUE(ovn::test::readHeroSyncRecord(record, sent));
  EXPECT_FALSE(sent.skip);
  EXPECT_EQ(sent.partMask, 0xA5C3F00Fu);
  EXPECT_EQ(sent.chainLevel, 5);
  EXPECT_EQ(sent.chainKind, 3);
  EXPECT_EQ(sent.chainHits, 65535);
  EXPECT_EQ(sent.flagBits & (kBitAilment2 | kBitAilment11 | kBitFlags5A), kBitAilment2 | kBitAilment11 | kBitFlags5A);
  EXPECT_EQ(record[31] & 0xFE, 0xEE & 0xFE);  // bits 25 to 31 of word 28

  read(record);
  EXPECT_EQ(copy_->getHeroStatus().getHp(), 30.0f);
  EXPECT_EQ(copy_->getHeroStatus().getMaxHp(), 80.0f);
  EXPECT_EQ(copy_->getSyncWord(), 0x12345678);
  EXPECT_EQ(copy_->getPartVisibleMask(), 0xA5C3F00Fu);
  EXPECT_EQ(copy_->getActionTable().chainLevel(), 5);
  EXPECT_EQ(copy_->getActionTable().chainKind(), 3);
  EXPECT_EQ(copy_->getActionTable().chainHits(), 65535);
  EXPECT_TRUE(copy_->getHeroStatus().ailment(2).active);
  EXPECT_TRUE(copy_->getHeroStatus().ailment(11).active);
  EXPECT_FALSE(copy_->getHeroStatus().ailment(3).active);
  EXPECT_EQ(copy_->getDefeatsTaken(), 4);
  EXPECT_EQ(copy_->getScoreSender()->totalDead.get(), 4);
  EXPECT_TRUE(copy_->getFlags5() & 0x40);
  EXPECT_EQ(copy_->getAreaId(), 77);
  EXPECT_EQ(copy_->getAreaMask(), 0x5u);
  // The copy's own record is only the skip bit.
  const Record skipped = written(copy_);
  EXPECT_EQ(skipped, ovn::test::writeHeroSyncRecord([] {
              HeroSyncFields f;
              f.hp = f.maxHp = 0.0f;
              f.partMask = 0;
              f.area = 0;
              f.skip = true;
              return f;
            }()));
}

TEST_F(HeroNetStateTest, TheCopyTakesCountsHeldAt99AndFlagsOutsideTheEventModeOnly) {
  HeroSyncFields f = fields();
  f.defeatsDealt = 200;
  f.defeatsTaken = 150;
  f.auraLevel = 2;
  f.flagBits = kBitAutonomous;  // control not enabled
  f.partMask = 0x0000FFFF;
  read(ovn::test::writeHeroSyncRecord(f));
  EXPECT_EQ(copy_->getDefeatsDealt(), 99);
  EXPECT_EQ(copy_->getDefeatsTaken(), 99);
  EXPECT_EQ(copy_->getAuraLevel(), 2);
  EXPECT_TRUE(copy_->getNetControllerFlag());
  EXPECT_FALSE(copy_->hasActorFlag(ActorBase::kActorControllable));
  EXPECT_EQ(copy_->getPartVisibleMask(), 0x0000FFFFu);

  // In the event mode the event owns the parts and the control flag.
  ActorManager::getInstance()->setEndOfBattleSwitch(1);
  f.flagBits = kBitControllable;
  f.partMask = 0xFFFFFFFF;
  f.hp = 0.0f;
  read(ovn::test::writeHeroSyncRecord(f));
  ActorManager::getInstance()->setEndOfBattleSwitch(0);
  EXPECT_FALSE(copy_->hasActorFlag(ActorBase::kActorControllable));
  EXPECT_EQ(copy_->getPartVisibleMask(), 0x0000FFFFu);
  EXPECT_FALSE(copy_->getNetControllerFlag());
  // 0 hit points is a defeat; the next record with hit points revives.
  EXPECT_TRUE(copy_->getHeroStatus().isDown());
  f.hp = 5.0f;
  read(ovn::test::writeHeroSyncRecord(f));
  EXPECT_FALSE(copy_->getHeroStatus().isDown());
  EXPECT_FALSE(copy_->hasActorFlag(ActorBase::kActorDefeated));
}

TEST_F(HeroNetStateTest, APeerLeavingTheOverdriveEmptiesItsCopysDriveGauge) {
  copy_->getHeroStatus().setGaugeMax(HeroStatus::kGaugeDrive, 100.0f);
  HeroSyncFields f = fields();
  f.flagBits = kBitOverdrive;
  read(ovn::test::writeHeroSyncRecord(f));
  EXPECT_TRUE(copy_->isInOverdrive());
  EXPECT_EQ(copy_->gaugeValue(HeroStatus::kGaugeDrive), 100.0f);
  copy_->setGaugeValue(HeroStatus::kGaugeDrive, 40.0f);
  read(ovn::test::writeHeroSyncRecord(f));  // still in it: the gauge is left alone
  EXPECT_EQ(copy_->gaugeValue(HeroStatus::kGaugeDrive), 40.0f);
  f.flagBits = 0;
  read(ovn::test::writeHeroSyncRecord(f));
  EXPECT_FALSE(copy_->isInOverdrive());
  EXPECT_EQ(copy_->gaugeValue(HeroStatus::kGaugeDrive), 0.0f);
}

TEST_F(HeroNetStateTest, AnAreaChangeIsReportedOnceAnAreaWasReported) {
  const auto id = static_cast<std::int32_t>(local_->getNameHash());
  ASSERT_EQ(local_->getAreaId(), -1);
  local_->reportAreaChange();
  local_->setArea(3, 1);
  local_->reportAreaChange();  // from no area (-1): an arrival, nothing
  EXPECT_TRUE(takeAreaReports().empty());
  local_->setArea(-1, 0);
  local_->reportAreaChange();
  EXPECT_EQ(takeAreaReports(), (std::vector<std::vector<std::int32_t>>{{id, 3, -1}}));
  local_->setArea(0, 0);
  local_->reportAreaChange();
  local_->setArea(4, 1);
  local_->reportAreaChange();  // from 0, never reported: nothing
  EXPECT_TRUE(takeAreaReports().empty());
  local_->reportAreaChange();
  local_->setArea(9, 1);
  local_->reportAreaChange();
  EXPECT_EQ(takeAreaReports(), (std::vector<std::vector<std::int32_t>>{{id, 4, 9}}));
  local_->addActorFlags(0x4000000);  // held
  local_->setArea(2, 1);
  local_->reportAreaChange();
  EXPECT_TRUE(takeAreaReports().empty());
  local_->removeActorFlags(0x4000000);
  local_->reportAreaChange();
  EXPECT_EQ(takeAreaReports(), (std::vector<std::vector<std::int32_t>>{{id, 9, 2}}));
}

TEST_F(HeroNetStateTest, APeersRecordWaitsInTheQueueForTheTaskThread) {
  NetMatching* matching = NetMatching::createInstance();
  matching->attachPlayerActor(copy_->getSelfHandle(), 2);
  SyncStateQueue::setApplier(&applySyncRecord);
  const std::uint64_t dropped = SyncStateQueue::dropped();
  const Record record = ovn::test::writeHeroSyncRecord(fields());
  const std::vector<std::uint8_t> tooLong(SyncStateQueue::kRecordMax + 1, 0);
  // The session's receive path posts from its own thread.
  std::thread receiver([&] {
    SyncStateQueue::post(2, SyncStateQueue::kStatus, record.data(), static_cast<std::uint32_t>(record.size()));
    SyncStateQueue::post(5, SyncStateQueue::kStatus, record.data(), static_cast<std::uint32_t>(record.size()));
    SyncStateQueue::post(2, SyncStateQueue::kTransform, record.data(), static_cast<std::uint32_t>(record.size()));
    SyncStateQueue::post(2, 7, record.data(), static_cast<std::uint32_t>(record.size()));
    SyncStateQueue::post(2, SyncStateQueue::kStatus, tooLong.data(), static_cast<std::uint32_t>(tooLong.size()));
  });
  receiver.join();
  EXPECT_EQ(copy_->getHeroStatus().getMaxHp(), 50.0f);  // nothing before the frame
  EXPECT_EQ(SyncStateQueue::dropped() - dropped, 2u);   // the unknown block and the long record

  // Only the status record of the copy's index applies: the transform of
  // the wrong size and the index nobody holds change nothing.
  const ovn::math::Vector4 at = copy_->getPosition();
  EXPECT_EQ(SyncStateQueue::deliver(), 3u);
  EXPECT_EQ(copy_->getHeroStatus().getMaxHp(), 80.0f);
  EXPECT_EQ(copy_->getHeroStatus().getHp(), 30.0f);
  EXPECT_EQ(copy_->getPosition().x, at.x);
  EXPECT_EQ(SyncStateQueue::deliver(), 0u);

  // Without the match the record finds no actor.
  NetMatching::destroyInstance();
  HeroSyncFields f = fields();
  f.hp = 10.0f;
  const Record later = ovn::test::writeHeroSyncRecord(f);
  SyncStateQueue::post(2, SyncStateQueue::kStatus, later.data(), static_cast<std::uint32_t>(later.size()));
  SyncStateQueue::deliver();
  EXPECT_EQ(copy_->getHeroStatus().getHp(), 30.0f);
  SyncStateQueue::setApplier(nullptr);
}

}  // namespace
}  // namespace vask::test
