// Magic residue: amounts from the player's hero's rates with the fraction
// carried, orbs that fly to the hero (or to an attractor) and fill its
// gauges, the ten-second cut-off, the attractor table, and the collection
// by message with its reports.

#include "game/chara/status/magic_residue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "engine/core/shared_block.h"
#include "game/database/hero_db.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Runs the residue against a fake hero and a small in-memory hero table, so orb amounts can be
// worked out by hand. The fixture builds its message system, game task, sound manager and residue
// as tasks under one root, and a subscription copies the residue's reports into a list that take()
// empties. Tests post messages through send(), which dispatches at once, then call spawn() and
// step postExecute() by hand. Orbs therefore move or land only when a test runs a frame or sends
// the collect message. Results are read from the orb list, the hero's recorded gains, the sound
// request count and the reports.
Vector4 at(float x, float y, float z) {
  Vector4 v;
  v.x = x;
  v.y = y;
  v.z = z;
  return v;
}

// The player's hero as the residue sees it; records its gauge gains.
class ResidueHero final : public PlayerActor, public ResidueReceiver {
public:
  void markAsPlayer() override {}
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  std::int32_t getPlayerTeam() const override { return 0; }
  std::int32_t getPlayerAreaId() const override { return -1; }
  const Vector4& getPlayerPosition() const override { return position; }
  bool isActorSuspended() const override { return false; }

  // While this is true, spawn() adds no orbs and leaves the carried fraction alone; the first test
  // switches it on for a single call.
  bool isDriveGainBlocked() const override { return blocked; }
  // Raises the amount by this share: kind 5 gives 0.4 * 2.5 = 1.0, and a bonus of 0.5 makes it
  // 1.5.
  float residueBonus() const override { return bonus; }
  // Gauge 0 stands for drive and 2 for ultimate in the recorded gains; the tests tell the two
  // apart by these numbers.
  void addDriveGauge(float amount, bool force) override { gains.push_back({0, amount, force}); }
  void addUltimateGauge(float amount, bool force) override { gains.push_back({2, amount, force}); }
  std::int32_t residueChara() const override { return 1; }
  std::int32_t grade() const override { return 0; }
  const StatusEffectBlock* residueEffects() const override { return nullptr; }
  // The follow and unfollow messages carry an actor id, and the last test sends 77 to match this
  // one and 5 to miss it.
  std::uint32_t residueActorId() const override { return 77; }
  const Vector4& residuePosition() const override { return position; }
  bool residueIsLocal() const override { return true; }

  // One call to a gauge method, kept in order of arrival. The force flag tells orbs that flew in
  // (false) from those taken by the collect message (true).
  struct Gain {
    std::int32_t gauge;
    float amount;
    bool force;
  };
  std::vector<Gain> gains;
  Vector4 position = at(0.0f, 0.0f, 0.0f);
  bool blocked = false;
  float bonus = 0.0f;

private:
  ovn::WeakHandle handle_;
};

constexpr float kFrame = 1.0f / 30.0f;

class MagicResidueTest : public ::testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override {
    setUpPool();
    using ovn::test::KeyedCell;
    writeTables({effectTable("System", {KeyedCell::string("xb_common_any_024_01.eff"),
                                        KeyedCell::string("xb_common_any_024_00.eff"),
                                        KeyedCell::string("xb_common_any_023_00.eff")})});
    ASSERT_NE(boot(), nullptr);
    // Character 1: base 0.4 at grade 0; kind rates NaN (kind 3), 1 (kind
    // 1), 19 (kind 2), 2.5 (kind 5); its second row, which the variant
    // reads: kind 4's rate 5.
    using ovn::test::DbRecord;
    // Offsets are four bytes times the cell number. The kinds do not follow cell order: cells 34
    // to 38 hold kinds 3, 1, 2, 4 and 5, and cell 39 holds the base.
    DbRecord row(256);
    row.text(0, "ch001").f32(4 * 39, 0.4f).f32(4 * 34, std::nanf("")).f32(4 * 35, 1.0f).f32(4 * 36, 19.0f).f32(4 * 38, 2.5f);
    DbRecord variant(256);
    // Kind 4 has a rate only in this row, so the 2.0 it yields in the flight test (0.4 * 5) shows
    // that the second row was read.
    variant.f32(4 * 39, 0.4f).f32(4 * 37, 5.0f);
    addMemoryFile(HeroDB::kParameterPath,
                  ovn::test::writeKeyedRecordFile(10, {ovn::test::heroParameterTable({row, variant})}).bytes);
    HeroDB::createInstance();
    HeroDB* db = HeroDB::getInstance();
    ASSERT_NE(db, nullptr);
    // Loading goes on over several steps, with settle() between them. The limit of 1000 keeps a
    // load that never finishes from hanging the test.
    for (int frame = 0; frame < 1000 && db->updateLoading(); ++frame) settle();

    messages_ = message::MessageSystem::create(&root_);
    game_ = GameTask::createInstance(&root_);
    game_->setPlayer(&hero_);
    sound_ = SoundManager::createInstance(&root_);
    ASSERT_NE(sound_, nullptr);
    residue_ = MagicResidue::create(&root_);
    ASSERT_NE(residue_, nullptr);
    // By the formula in send(), bit 0 stands for codes below 20000 and 2048 (bit 11) for codes
    // 220000 to 239999. The two report codes are picked out inside, so other messages in those
    // ranges are ignored.
    recorder_ = new message::MessageSubscription(1 | 2048, [this](const message::messageData& m) {
      if (m.code == MagicResidue::kMessageDelivered || m.code == MagicResidue::kMessageCollected) {
        // The lists are copied out here so a test can look at them after the dispatch has ended.
        Report report{m.code, {}, {}, {}};
        for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) report.ints.push_back(m.data.intsA.at(i));
        for (std::uint32_t i = 0; i < m.data.intsB.size(); ++i) report.second.push_back(m.data.intsB.at(i));
        for (std::uint32_t i = 0; i < m.data.floats.size(); ++i) report.floats.push_back(m.data.floats.at(i));
        reports_.push_back(report);
      }
    });
  }
  // The recorder is not a task under root_, so it is deleted by hand while the message system
  // still exists. The player is cleared next, because game_ goes with the children, and hero_ is
  // destroyed before root_ as a later member.
  void TearDown() override {
    delete recorder_;
    game_->setPlayer(nullptr);
    root_.destroyChildren();
    HeroDB::destroyInstance();
    tearDownPool();
  }

  struct Report {
    std::int32_t code;
    std::vector<std::int32_t> ints;
    std::vector<float> floats;
    std::vector<std::int32_t> second;
  };
  // Dispatches first, so reports still waiting in the message system are included, then swaps the
  // list out. A second call returns only what has come in since.
  std::vector<Report> take() {
    messages_->dispatchMain(0.0f);
    std::vector<Report> out;
    out.swap(reports_);
    return out;
  }
  // Posting alone would leave the message queued; the dispatch makes sure the residue has handled
  // it before the test goes on.
  void send(std::int32_t code, const message::appendData& data) {
    message::sendMessage({1 << (code / 20000), code, -1}, message::ROUTE_LOCAL, false, data);
    messages_->dispatchMain(0.0f);
  }
  // The values are read back by position and type, so the order id, position, radius, enabled has
  // to match what the residue expects.
  void attractor(std::int32_t id, const Vector4& position, float radius, bool enabled = true) {
    message::appendData data;
    data.pushInt(id);
    data.pushVector(position);
    data.pushFloat(radius);
    data.pushBool(enabled);
    send(MagicResidue::kMessageAttractor, data);
  }
  // Frames until no orb is left; false when some remain after 15 s.
  bool flyAll() {
    // 450 frames at 1/30 s make 15 s, well past the ten-second cut-off, so a false result means
    // that the cut-off failed as well.
    for (int frame = 0; frame < 450; ++frame) {
      if (residue_->orbs().count() == 0) return true;
      residue_->postExecute(kFrame);
    }
    return residue_->orbs().count() == 0;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  GameTask* game_ = nullptr;
  SoundManager* sound_ = nullptr;
  MagicResidue* residue_ = nullptr;
  ResidueHero hero_;
  message::MessageSubscription* recorder_ = nullptr;
  std::vector<Report> reports_;
};

TEST_F(MagicResidueTest, AmountsCarryTheirFractionsToTheNextDefeat) {
  // Base 0.4 times rate 1. Kind 0 has no rate and gives 0.
  EXPECT_FLOAT_EQ(MagicResidue::amountOf(1, false), 0.4f);
  EXPECT_FLOAT_EQ(MagicResidue::amountOf(0, false), 0.0f);
  EXPECT_FLOAT_EQ(MagicResidue::amountOf(3, false), 0.0f);  // a rate that is not a number gives nothing
  hero_.bonus = 0.5f;
  EXPECT_FLOAT_EQ(MagicResidue::amountOf(5, false), 1.5f);
  hero_.bonus = 0.0f;

  const Vector4 enemy = at(10.0f, 0.0f, 0.0f);
  // Three defeats at 0.4 add up to 0.4, 0.8 and 1.2. The first two stay below a whole unit and
  // make no orb; the third pays out 1 and keeps 0.2.
  const std::uint32_t expected[] = {0, 0, 1};
  for (std::uint32_t orbs : expected) {
    residue_->spawn(nullptr, enemy, 1, 0, false);
    EXPECT_EQ(residue_->orbs().count(), orbs);
  }
  EXPECT_NEAR(residue_->carry(), 0.2f, 1e-5f);
  EXPECT_FLOAT_EQ(residue_->orbs()[0].amount, 1.0f);
  EXPECT_EQ(residue_->orbs()[0].effectId, 21u);

  // 7.6 on a fresh carry: two orbs of 3.5, 0.6 carried.
  root_.destroyChildren();
  // Destroying the children took the old tasks with it, so the pointers must be set again.
  // TearDown() calls through game_, and the new game task knows no player until told.
  messages_ = message::MessageSystem::create(&root_);
  game_ = GameTask::createInstance(&root_);
  game_->setPlayer(&hero_);
  residue_ = MagicResidue::create(&root_);
  // 0.4 * 19 = 7.6: the whole part 7 is split evenly over two orbs, and the fraction stays behind.
  residue_->spawn(nullptr, enemy, 2, 0, false);
  ASSERT_EQ(residue_->orbs().count(), 2u);
  EXPECT_FLOAT_EQ(residue_->orbs()[0].amount, 3.5f);
  EXPECT_FLOAT_EQ(residue_->orbs()[1].amount, 3.5f);
  EXPECT_NEAR(residue_->carry(), 0.6f, 1e-5f);
  EXPECT_EQ(residue_->orbs()[1].effectId, 31u);

  // A hero that takes no residue, and an effect that is not resident (the
  // variant of kind 1), leave everything as it is.
  hero_.blocked = true;
  // The carry is checked after both calls: a refused spawn must not add its amount to it, or the
  // next defeat would pay out too much.
  residue_->spawn(nullptr, enemy, 2, 0, false);
  hero_.blocked = false;
  residue_->spawn(nullptr, enemy, 1, 0, true);
  EXPECT_EQ(residue_->orbs().count(), 2u);
  EXPECT_NEAR(residue_->carry(), 0.6f, 1e-5f);
}

TEST_F(MagicResidueTest, OrbsFlyToTheHeroAndFillItsGauges) {
  // Kind 2 (7.6): two orbs of 3.5 to the drive gauge; kind 4 always to the
  // ultimate gauge (carried 0.6 + 2.0: two orbs of 1).
  residue_->spawn(nullptr, at(6.0f, 0.0f, 2.0f), 2, 0, false);
  residue_->spawn(nullptr, at(-3.0f, 4.0f, 20.0f), 4, 0, false);
  ASSERT_EQ(residue_->orbs().count(), 4u);
  ASSERT_TRUE(flyAll());
  ASSERT_EQ(hero_.gains.size(), 4u);
  std::int32_t ultimate = 0;
  for (const ResidueHero::Gain& gain : hero_.gains) {
    EXPECT_FALSE(gain.force);
    // Kind 2 pays 7 as 3.5 + 3.5. Kind 4 then has 2.6, pays 2 as 1 + 1 and leaves 0.6.
    EXPECT_FLOAT_EQ(gain.amount, gain.gauge == 2 ? 1.0f : 3.5f);
    ultimate += gain.gauge == 2 ? 1 : 0;
  }
  EXPECT_EQ(ultimate, 2);
  // Each arrival plays its gauge's cue for the local player.
  EXPECT_EQ(sound_->requestCount(), 4u);
  const std::uint32_t cue = sound_->lastRequest().cueId;
  // Which orb lands last depends on the flight, so either cue is accepted.
  EXPECT_TRUE(cue == ovn::crc32String("ACT_MD_GAIN") || cue == ovn::crc32String("ACT_HG_GAIN"));
  // One report per collecting frame, with the whole amounts collected.
  std::int32_t total = 0;
  for (const Report& report : take()) {
    ASSERT_EQ(report.code, MagicResidue::kMessageCollected);
    // The selector in the first list, the amount in the second.
    ASSERT_EQ(report.ints, std::vector<std::int32_t>{2});
    ASSERT_EQ(report.second.size(), 1u);
    total += report.second[0];
  }
  // Fractions are cut for each orb before adding: 3 + 3 + 1 + 1 = 8, although the gauges received
  // 9.
  EXPECT_EQ(total, 8);
}

TEST_F(MagicResidueTest, AnOrbStillFlyingAfterTenSecondsIsCollected) {
  // Far enough away that the orbs cannot arrive in time, so only the cut-off can end their flight.
  hero_.position = at(1.0e6f, 0.0f, 0.0f);
  residue_->spawn(nullptr, at(0.0f, 0.0f, 0.0f), 2, 0, false);
  ASSERT_EQ(residue_->orbs().count(), 2u);
  float elapsed = 0.0f;
  // The 12 s limit ends the loop even if the orbs are never collected; the count check below then
  // fails.
  while (residue_->orbs().count() > 0 && elapsed < 12.0f) {
    residue_->postExecute(kFrame);
    elapsed += kFrame;
  }
  EXPECT_EQ(residue_->orbs().count(), 0u);
  EXPECT_GT(elapsed, 10.0f);
  EXPECT_EQ(hero_.gains.size(), 2u);
}

TEST_F(MagicResidueTest, AttractorsTakeTheOrbsInTheirReach) {
  // One more than 32 entries, all far from the origin with a reach of 1, so they fill the table
  // without drawing any orb spawned below.
  for (std::int32_t id = 1; id <= 33; ++id) attractor(id, at(1000.0f + id, 0.0f, 0.0f), 1.0f);
  EXPECT_EQ(residue_->attractorCount(), MagicResidue::kMaxAttractors);
  // A known id is updated in place; the nearest enabled one in reach wins.
  attractor(5, at(3.0f, 0.0f, 0.0f), 10.0f);
  attractor(6, at(1.0f, 0.0f, 0.0f), 10.0f, false);
  attractor(7, at(2.0f, 0.0f, 0.0f), 10.0f);
  EXPECT_EQ(residue_->attractorCount(), MagicResidue::kMaxAttractors);
  // Index 4 is id 5, the fifth one added: an update keeps its entry's place.
  EXPECT_FLOAT_EQ(residue_->attractor(4).position.x, 3.0f);

  residue_->spawn(nullptr, at(0.0f, 0.0f, 0.0f), 2, 0, false);
  ASSERT_EQ(residue_->orbs().count(), 2u);
  // Id 6 is nearest at distance 1 but disabled, so 7 at distance 2 wins over 5 at distance 3.
  EXPECT_EQ(residue_->orbs()[0].attractorId, 7);
  ASSERT_TRUE(flyAll());
  EXPECT_TRUE(hero_.gains.empty());
  std::int32_t pairs = 0;
  for (const Report& report : take()) {
    // Orbs that go to an attractor count towards the collected amounts too, so those reports turn
    // up here as well and are passed over.
    if (report.code != MagicResidue::kMessageDelivered) continue;
    ASSERT_EQ(report.ints.size(), 1u);
    EXPECT_EQ(report.ints[0], 7);
    EXPECT_FLOAT_EQ(report.floats[0], 3.5f);
    ++pairs;
  }
  EXPECT_EQ(pairs, 2);
}

TEST_F(MagicResidueTest, CollectingAllDeliversSilentlyAndReportsThePairsOnce) {
  attractor(9, at(0.0f, 0.0f, 0.0f), 5.0f);
  residue_->spawn(nullptr, at(1.0f, 0.0f, 0.0f), 2, 0, false);  // two orbs to attractor 9
  // Orbs choose their target when they spawn. Switching the attractor off now leaves the first
  // pair bound to it and sends the next pair to the hero.
  attractor(9, at(0.0f, 0.0f, 0.0f), 5.0f, false);
  residue_->spawn(nullptr, at(1.0f, 0.0f, 0.0f), 2, 0, false);  // two to the hero (0.6 carried: 8.2)
  ASSERT_EQ(residue_->orbs().count(), 4u);
  // Empties the list so that the counts below cover just the collect message.
  take();
  send(MagicResidue::kMessageCollectAll, message::appendData{});
  EXPECT_EQ(residue_->orbs().count(), 0u);
  ASSERT_EQ(hero_.gains.size(), 2u);
  EXPECT_TRUE(hero_.gains[0].force);
  EXPECT_EQ(sound_->requestCount(), 0u);  // silently
  // 7.6 plus the carried 0.6 is 8.2, so the second pair shares 8 as 4 + 4.
  EXPECT_FLOAT_EQ(hero_.gains[0].amount, 4.0f);
  std::vector<Report> reports = take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].code, MagicResidue::kMessageDelivered);
  // Both deliveries share one message; the ids and the amounts are parallel lists, matched by
  // index.
  EXPECT_EQ(reports[0].ints, (std::vector<std::int32_t>{9, 9}));
  EXPECT_EQ(reports[0].floats, (std::vector<float>{3.5f, 3.5f}));
  // The next frame reports the four orbs' whole amounts.
  residue_->postExecute(kFrame);
  reports = take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].ints, std::vector<std::int32_t>{2});
  // 3 + 3 + 4 + 4 = 14, cut orb by orb and including the pair that went to the attractor.
  EXPECT_EQ(reports[0].second, std::vector<std::int32_t>{14});
}

TEST_F(MagicResidueTest, WhileTheHeroFollowsOrbsStartAtTheHero) {
  hero_.position = at(50.0f, 0.0f, 0.0f);
  message::appendData other;
  other.pushInt(5);
  send(MagicResidue::kMessageFollow, other);  // another actor's skill
  residue_->spawn(nullptr, at(0.0f, 0.0f, 0.0f), 2, 0, false);
  EXPECT_FLOAT_EQ(residue_->orbs()[0].position.x, 0.0f);

  message::appendData mine;
  mine.pushInt(77);
  send(MagicResidue::kMessageFollow, mine);
  residue_->spawn(nullptr, at(0.0f, 0.0f, 0.0f), 2, 0, false);
  // No frame runs in this test, so orbs stay where they spawned and none leave the list: each
  // spawn adds two, at indices 0, 2 and 4.
  EXPECT_FLOAT_EQ(residue_->orbs()[2].position.x, 50.0f);
  send(MagicResidue::kMessageUnfollow, mine);
  residue_->spawn(nullptr, at(0.0f, 0.0f, 0.0f), 2, 0, false);
  EXPECT_FLOAT_EQ(residue_->orbs()[4].position.x, 0.0f);
}

}  // namespace
}  // namespace vask
