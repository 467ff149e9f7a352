// The magic base: offline it waits hidden for the rules' start, falls with
// its area's side and reports the fall; online the host takes hits of the
// right heroes, hands the beaten base to the beater's team (or to nobody),
// lets an owned base's hold time run out and sends its health thirty times
// a second; the effect cycle and its pause.
#include "game/stage/gadget/gimmick_magic_base.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/collision/physics/collision_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/damage/hit_info.h"
#include "game/database/game_rule_db.h"
#include "game/database/hero_db.h"
#include "game/ui/mdl_enemy_hp.h"
#include "tests/game/stage/gadget/gimmick_fixture.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test::magic_base_test {
namespace {

using ovn::math::Vector4;
using Base = Recording<Gimmick_MagicBase>;

// Character 1 (heroClass gives its class).
class Hero final : public ActorBase {
public:
  using ActorBase::ActorBase;
  void registerStates() override {}
  void execute(float) override {}
  std::int32_t getCharaId() const override { return 1; }
  std::int32_t getNetIndex() const override { return netIndex; }
  // Another machine's hero as this one mirrors it.
  void driveFromNetwork() {
    netIndex = 1;
    addActorFlags(kActorNetworkSynced);
    addController(new ("ControllerBase") ControllerBase(this, CON_NETWORK));
    changeController(CON_NETWORK);
  }
  std::int32_t netIndex = -1;
};

class MagicBaseTest : public GimmickFixture {
protected:
  void SetUp() override {
    GimmickFixture::SetUp();
    row_ = gadgetRecord(GadgetGroup::kTypeGimmick, 23);
    param("wait_effect", "mb_wait");
    param("wakeup_effect", "up_n,up_f,up_e");
    param("break_effect", "br_n,br_f,br_e");
    param("effect_neutral", "held_n");
    param("effect_friendly", "held_f");
    param("effect_enemy", "held_e");
    param("health", "100,50");
    // Hits reach a base whose own collision is on.
    jux::CollisionManager::create();
    row_.col_type = static_cast<std::int32_t>(GadgetCollisionType::BOX);
    row_.col_size[0] = row_.col_size[1] = row_.col_size[2] = 1.0f;
  }
  void TearDown() override {
    HeroDB::destroyInstance();
    GameRuleDB::destroyInstance();
    GimmickFixture::TearDown();
    jux::CollisionManager::destroy();
  }
  Base* addBase(std::uint8_t hidden = 0) {
    GimmickPlacement placement;
    placement.name = "mb";
    placement.label = "mb_a";
    placement.hidden = hidden;
    return add<Gimmick_MagicBase>(placement);
  }
  // 40025: the label, class code and buff kind, and the switch byte.
  void start(const Gimmick_MagicBase& base, bool on, std::int32_t classCode = 0, std::int32_t buff = 0) {
    message::appendData data;
    data.pushId(base.labelId_);
    data.intsB.push(classCode);
    data.intsB.push(buff);
    data.pushBool(on);
    post(Gimmick_MagicBase::kCodeStart, data);
    frame();
  }
  void areaSide(std::int32_t areaKind, std::uint32_t areaId, std::int32_t side) {
    message::appendData data;
    data.pushInt(areaKind);
    data.pushId(areaId);
    data.intsB.push(side);
    post(Gimmick_MagicBase::kCodeAreaSide, data);
    frame();
  }
  ActorBase* hero(std::int32_t team, std::uint32_t area) {
    const std::string name = "hero" + std::to_string(heroes_++);
    auto* actor = new ("Hero") Hero(root_, name.c_str(), ActorBase::kCategoryHero);
    actor->setTeam(team);
    actor->setArea(static_cast<std::int32_t>(area), 1);
    actor->addActorFlags(ActorBase::kActorPlayer);
    return actor;
  }
  // A hit of power on the base by attacker.
  static void hit(Gimmick_MagicBase& base, ActorBase* attacker, float power) {
    HitInfo info;
    info.attacker = attacker;
    info.hitFloat4 = power;
    HitResult result;
    base.onDamage(info, result);
  }
  // 40031 as the host receives it.
  void damage(const Gimmick_MagicBase& base, const ActorBase& attacker, float amount) {
    message::appendData data;
    data.pushId(base.getNameHash());
    data.pushId(attacker.getNameHash());
    data.floats.push(amount);
    post(Gimmick_MagicBase::kCodeDamage, data);
    frame();
  }
  void holdTimeRule(std::int32_t buff, float seconds) {
    using ovn::test::DbRecord;
    addFile(GameRuleDB::kPath,
            ovn::test::writeKeyedRecordFile(
                10, {ovn::test::dbRecordTable("bufList", 12, {}, {DbRecord(12).i32(0, buff).f32(8, seconds)})})
                .bytes);
    GameRuleDB* rules = GameRuleDB::createInstance();
    for (int i = 0; i < 100 && rules->updateLoading(); ++i) settle();
  }

  // The hero table: character 1 ("ch001") of class classCode.
  void heroClass(std::int8_t classCode) {
    using ovn::test::DbRecord;
    addFile(HeroDB::kParameterPath,
            ovn::test::writeKeyedRecordFile(
                10, {ovn::test::dbRecordTable("HeroParameter", 256, {0},
                                              {DbRecord(256).text(0, "ch001").i8(192, classCode), DbRecord(256)})})
                .bytes);
    HeroDB::createInstance();
    for (int i = 0; i < 100 && HeroDB::getInstance()->updateLoading(); ++i) settle();
  }

  int heroes_ = 0;
};

TEST_F(MagicBaseTest, AHiddenOfflineBaseWaitsForTheRulesStart) {
  Base* base = addBase(1);
  frames(3);
  EXPECT_EQ(base->baseState(), Gimmick_MagicBase::kWaiting);
  EXPECT_TRUE(postedOf(Gimmick_MagicBase::kCodeStarted).empty());
  EXPECT_EQ(base->played(), std::vector<std::string>{"mb_wait"});
  start(*base, false);
  EXPECT_EQ(base->baseState(), Gimmick_MagicBase::kWaiting);

  start(*base, true, 5, 7);
  EXPECT_EQ(base->baseState(), Gimmick_MagicBase::kActive);
  const auto started = postedOf(Gimmick_MagicBase::kCodeStarted);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].data.intsB.at(0), 5);
  EXPECT_EQ(started[0].data.intsB.at(1), 7);
  EXPECT_EQ(started[0].data.bools.at(0), 0);
  // The start effect of the neutral side with its sound, then the held loop.
  frames(30);
  const std::vector<std::string> played = base->played();
  EXPECT_EQ(std::count(played.begin(), played.end(), "up_n"), 1);
  EXPECT_EQ(played.back(), "held_n");
  EXPECT_EQ(base->cues, std::vector<std::uint32_t>{ovn::crc32String("BG_MAGIC_BASE1")});
  std::uint8_t extra[16] = {};
  base->exportGadgetState(extra);
  std::int32_t words[4];
  std::memcpy(words, extra, sizeof words);
  EXPECT_EQ(words[2], 5);
  EXPECT_EQ(words[3], 7);
  // The registry's record, refreshed each frame, has them, the buff kind
  // also as the base's progress.
  const GadgetStateRecord* record = nullptr;
  for (const GadgetStateRecord& each : manager_->gadgetStates()) {
    if (each.actorId == base->getNameHash()) record = &each;
  }
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->progress, 7);
  EXPECT_EQ(record->state, Gimmick_MagicBase::kActive);
  std::memcpy(words, record->extra, sizeof words);
  EXPECT_EQ(words[2], 5);
}

TEST_F(MagicBaseTest, AnOfflineBaseFallsWithItsAreaAndOneStartedFriendlyFallsAtOnce) {
  Base* placed = addBase();
  EXPECT_EQ(postedOf(Gimmick_MagicBase::kCodeStarted).size(), 1u);  // flag 1 at placement
  // Only area kind 1 of the base's own area changes its side.
  areaSide(0, group_->id(), 1);
  areaSide(1, ovn::crc32String("other"), 1);
  EXPECT_EQ(placed->relation(), -1);
  EXPECT_EQ(placed->baseState(), Gimmick_MagicBase::kActive);
  areaSide(1, group_->id(), 1);
  frame();
  EXPECT_EQ(placed->baseState(), Gimmick_MagicBase::kFallenOffline);
  EXPECT_EQ(postedOf(Gimmick_MagicBase::kCodeFell).size(), 1u);
  EXPECT_EQ(placed->played().back(), "br_e");  // offline always the enemy entry

  Base* hidden = addBase(1);
  areaSide(1, group_->id(), 1);
  start(*hidden, true);
  EXPECT_EQ(hidden->baseState(), Gimmick_MagicBase::kFallenOffline);
  EXPECT_EQ(postedOf(Gimmick_MagicBase::kCodeFellAtOnce).size(), 1u);
  EXPECT_EQ(hidden->played().back(), "br_e");
  frames(99);  // 3.3 s
  EXPECT_EQ(hidden->baseState(), Gimmick_MagicBase::kFallenOffline);
  frames(2);
  EXPECT_EQ(hidden->baseState(), Gimmick_MagicBase::kFinished);
  start(*hidden, true);
  EXPECT_EQ(hidden->baseState(), Gimmick_MagicBase::kFinished);
}

TEST_F(MagicBaseTest, OnlineOnlyHeroesOfItsClassHurtANeutralBaseAndTheBeaterTakesIt) {
  goOnline(true);
  setPlayer(1, static_cast<std::int32_t>(group_->id()));
  Base* base = addBase();
  EXPECT_EQ(base->baseState(), Gimmick_MagicBase::kWaiting);
  ASSERT_NE(base->healthBar(), nullptr);
  start(*base, true, 3);
  EXPECT_EQ(base->getStatus()->getHp(), 100.0f);
  heroClass(0);
  ActorBase* attacker = hero(1, group_->id());
  hit(*base, attacker, 10.0f);
  frame();
  EXPECT_TRUE(postedOf(Gimmick_MagicBase::kCodeDamage).empty());

  start(*base, false);  // a neutral active base stops
  EXPECT_EQ(base->baseState(), Gimmick_MagicBase::kFallenOnline);
  frames(101);
  EXPECT_EQ(base->baseState(), Gimmick_MagicBase::kWaiting);
  start(*base, true, 0);
  hit(*base, attacker, 10.0f);
  frame();
  ASSERT_EQ(postedOf(Gimmick_MagicBase::kCodeDamage).size(), 1u);
  EXPECT_GT(base->getStatus()->getHp(), 0.0f);
  // A hero outside the base's area cannot hurt it.
  hit(*base, hero(1, ovn::crc32String("elsewhere")), 10.0f);
  frame();
  EXPECT_EQ(postedOf(Gimmick_MagicBase::kCodeDamage).size(), 1u);

  // Damage that is not a finite positive amount is refused.
  const float before = base->getStatus()->getHp();
  damage(*base, *attacker, -50.0f);
  damage(*base, *attacker, std::nanf(""));
  EXPECT_EQ(base->getStatus()->getHp(), before);
  damage(*base, *attacker, 500.0f);
  const auto fell = postedOf(Gimmick_MagicBase::kCodeFallReport);
  ASSERT_EQ(fell.size(), 1u);
  EXPECT_EQ(message::intToId(fell[0].data.intsA.at(1)), attacker->getNameHash());
  EXPECT_EQ(fell[0].data.intsB.at(0), 1);
  EXPECT_EQ(base->getTeam(), 1);
  EXPECT_EQ(base->relation(), Gimmick_MagicBase::kFriendly);
  EXPECT_EQ(base->getStatus()->getHp(), 50.0f);
  // Its own team cannot hurt it; a second team for an owned base is ignored.
  hit(*base, attacker, 10.0f);
  damage(*base, *attacker, 10.0f);
  EXPECT_EQ(base->getStatus()->getHp(), 50.0f);
  base->setTeam(0);
  EXPECT_EQ(base->getTeam(), 1);
}

// Each machine sees every hero's blows, and only the one that drives the
// attacker reports them: the host takes its own hero's hit, not a guest's
// hero it mirrors (the guest reports that one), so each hit counts once.
TEST_F(MagicBaseTest, OnlyTheMachineThatDrivesTheAttackerReportsItsHit) {
  goOnline(true);
  setPlayer(1, static_cast<std::int32_t>(group_->id()));
  Base* base = addBase();
  heroClass(0);
  start(*base, true, 0);
  ActorBase* own = hero(1, group_->id());
  auto* mirrored = static_cast<Hero*>(hero(1, group_->id()));
  mirrored->driveFromNetwork();
  ASSERT_TRUE(mirrored->isNetworkDriven());
  hit(*base, mirrored, 10.0f);
  frame();
  EXPECT_TRUE(postedOf(Gimmick_MagicBase::kCodeDamage).empty());
  EXPECT_EQ(base->getStatus()->getHp(), 100.0f);
  hit(*base, own, 10.0f);
  frame();
  const auto reports = postedOf(Gimmick_MagicBase::kCodeDamage);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(message::intToId(reports[0].data.intsA.at(1)), own->getNameHash());
  EXPECT_LT(base->getStatus()->getHp(), 100.0f);
}

TEST_F(MagicBaseTest, ABeatenNeutralBaseOfBuffKind100FallsToNobody) {
  goOnline(true);
  Base* base = addBase();
  start(*base, true, 0, Gimmick_MagicBase::kBuffStaysNeutral);
  ActorBase* attacker = hero(0, group_->id());
  damage(*base, *attacker, 500.0f);
  const auto fell = postedOf(Gimmick_MagicBase::kCodeFallReport);
  ASSERT_EQ(fell.size(), 1u);
  EXPECT_EQ(fell[0].data.intsB.at(0), -1);
  EXPECT_EQ(base->getTeam(), -1);
  EXPECT_EQ(base->baseState(), Gimmick_MagicBase::kFallenOnline);
}

TEST_F(MagicBaseTest, AnOwnedBaseWhoseHoldTimeRunsOutFallsToNobody) {
  holdTimeRule(9, 1.0f);
  goOnline(true);
  setPlayer(1, -1);
  Base* base = addBase();
  start(*base, true, 0, 9);
  damage(*base, *hero(0, group_->id()), 500.0f);
  ASSERT_EQ(base->getTeam(), 0);
  EXPECT_NEAR(base->holdTimer(), 1.0f, 0.05f);
  EXPECT_EQ(base->relation(), Gimmick_MagicBase::kEnemy);
  posted_.clear();
  frames(32);
  const auto fell = postedOf(Gimmick_MagicBase::kCodeFallReport);
  ASSERT_EQ(fell.size(), 1u);
  EXPECT_EQ(fell[0].data.intsA.at(1), 0);
  EXPECT_EQ(fell[0].data.intsB.at(0), -1);
  EXPECT_EQ(base->baseState(), Gimmick_MagicBase::kFallenOnline);
  EXPECT_EQ(postedOf(Gimmick_MagicBase::kCodeFell).size(), 1u);
  EXPECT_EQ(postedOf(Gimmick_MagicBase::kCodeReleased).size(), 1u);
  frames(101);
  EXPECT_EQ(base->baseState(), Gimmick_MagicBase::kWaiting);
}

// A start that reaches a machine following the host while its base still
// collapses from the stop before it (both relayed close together) starts
// the base there as on the host; the host itself keeps the collapse.
class MagicBaseCollapseTest : public MagicBaseTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MagicBaseCollapseTest, AStartHeardDuringTheCollapseStartsTheBaseOnlyWhereTheHostIsFollowed) {
  const bool host = GetParam();
  goOnline(host);
  Base* base = addBase();
  start(*base, true, 0, 10);
  start(*base, false);
  ASSERT_EQ(base->baseState(), Gimmick_MagicBase::kFallenOnline);
  frames(10);
  start(*base, true, 0, 10);
  EXPECT_EQ(base->baseState(), host ? Gimmick_MagicBase::kFallenOnline : Gimmick_MagicBase::kActive);
  frames(101);
  EXPECT_EQ(base->baseState(), host ? Gimmick_MagicBase::kWaiting : Gimmick_MagicBase::kActive);
}

INSTANTIATE_TEST_SUITE_P(HostAndGuest, MagicBaseCollapseTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Host" : "Guest"; });

TEST_F(MagicBaseTest, TheHostSendsTheHealthPacketEveryThirtiethOfASecond) {
  goOnline(true);
  Base* base = addBase();
  start(*base, true);
  ovn::PacketManager::getInstance()->clearQueues();
  frames(3);
  const auto packets = packetsOf(OnetimePacketManager::kTypeBaseHealth);
  ASSERT_GE(packets.size(), 1u);
  ASSERT_EQ(packets.back().payload.size(), 12u);
  float health[2];
  std::uint32_t hash = 0;
  std::memcpy(health, packets.back().payload.data(), 8);
  std::memcpy(&hash, packets.back().payload.data() + 8, 4);
  EXPECT_EQ(health[0], 100.0f);
  EXPECT_EQ(health[1], 100.0f);
  EXPECT_EQ(hash, base->getNameHash());
  // Another machine sends nothing, and takes the host's packet.
  NetTask::getInstance()->setHostFlag(false);
  ovn::PacketManager::getInstance()->clearQueues();
  frames(3);
  EXPECT_TRUE(packetsOf(OnetimePacketManager::kTypeBaseHealth).empty());
  GimmickGadgetBase::applyHealthPacket(40.0f, 80.0f, base->getNameHash());
  EXPECT_EQ(base->getStatus()->getHp(), 40.0f);
  EXPECT_EQ(base->getStatus()->getMaxHp(), 80.0f);
}

TEST_F(MagicBaseTest, PauseHoldsTheEffectCycle) {
  Base* base = addBase();
  post(20001);
  frame();
  base->plays.clear();
  frames(30);
  EXPECT_TRUE(base->played().empty());
  post(20002);
  frames(2);
  // The pause took the base out of play, so it starts over.
  EXPECT_EQ(base->played(), std::vector<std::string>{"up_n"});
}

}  // namespace
}  // namespace vask::test::magic_base_test
