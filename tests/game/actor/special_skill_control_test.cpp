// The special-skill formation: who is placed on which spot of the user's
// special-position rows, the spiral curve, the reaction requests, and the
// end sequence with its one message 180011.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/load/loader.h"
#include "engine/core/random.h"
#include "game/actor/actor_major.h"
#include "game/actor/event_state_requests.h"
#include "game/actor/special_skill_control.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/database/special_position.h"
#include "game/net/net_task.h"
#include "platform/file/file.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/hero_table_writer.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using test::RecordingActor;

// A state whose work object is a request block.
template <class Request>
class RequestState final : public StateBase {
public:
  // The id is what ties the block to a reaction: the tests add these under 47, 48 and 49 and then
  // look at which one the control entered.
  RequestState(ActorBase* owner, std::uint32_t id) : StateBase(owner, "STATE_EVENT_TEST", id) {}
  // Hands out the address of the block itself, so a test reads straight from request what the
  // control wrote through the state.
  void* getWork() override { return &request; }
  Request request;
};

// An enemy that keeps the placements the formation hands it.
class PlacedEnemy final : public ActorMajor {
public:
  // The character id and the enemy class bit are set here, because the fixture's actor() helper
  // prepares RecordingActors only.
  PlacedEnemy(ovn::TaskBase* parent, std::int32_t chara) : ActorMajor(parent, "PLACED", 1, kCategoryEnemy, 0, nullptr) {
    charaId_ = chara;
    classBits_ |= kClassEnemy;
  }
  void registerStates() override {}
};

class FormationTest : public test::ActorFixture {
protected:
  // Builds the tree itself instead of calling the base SetUp, so that the message system is there
  // before the actor manager. The control is not created here; it must exist once the manager
  // does.
  void SetUp() override {
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    system_ = message::MessageSystem::create(root_);
    manager_ = ActorManager::createInstance(root_);
    ASSERT_NE(manager_, nullptr);
    control_ = SpecialSkillControl::getInstance();
    ASSERT_NE(control_, nullptr);
    listener_ = std::make_unique<message::MessageSubscription>(0x7FFFFFFF, [this](const message::messageData& m) {
      codes_.push_back(m.code);
    });
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    // The seed is global, so it is kept here and put back in TearDown. Random draws made during a
    // test then do not shift those of later tests.
    seed_ = ovn::randomSeed;
  }
  void TearDown() override {
    listener_.reset();
    // The query is global too. Clearing it here also covers a test that stops early, so that the
    // next one does not run as online.
    NetTask::setStageOnlineQuery(nullptr);
    destroyHeroData();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    ovn::randomSeed = seed_;
    ActorFixture::TearDown();
    // The control has to go down with the task tree; an instance left behind would carry its state
    // into the next test.
    EXPECT_EQ(SpecialSkillControl::getInstance(), nullptr);
  }
  // Character 1's special-position rows (a JSON array of rows).
  void loadRows(const std::string& rows) {
    // The key ch001 is the same text the parameter and path records below carry, which is how the
    // rows come to belong to character 1.
    const std::string json = R"({"ch001": )" + rows + "}";
    platform::file::addMemoryFile("resource/common/parameter/hero/sp_position.json", json.data(), json.size());
    const std::vector<std::uint8_t> tables =
        ovn::test::writeKeyedRecordFile(
            10, {ovn::test::heroParameterTable({ovn::test::DbRecord(256).text(0, "ch001"), ovn::test::DbRecord(256)}),
                 ovn::test::heroComboTable({}), ovn::test::heroPathTable({ovn::test::DbRecord(760).text(0, "ch001")})})
            .bytes;
    // Both memory files have to be registered before startDatabaseLoad, as the load reads them by
    // path.
    platform::file::addMemoryFile(HeroDB::kParameterPath, tables.data(), tables.size());
    startDatabaseLoad();
    ovn::Loader* loader = ovn::Loader::getInstance();
    bool loading = true;
    // Loading advances by polling: each round steps the databases and then runs the loader until
    // it has nothing active. Both loops are bounded, so a load that sticks ends in the failed
    // assertion below and not in a hang.
    for (int frame = 0; frame < 1000 && loading; ++frame) {
      loading = loadHeroDatabases();
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    ASSERT_TRUE(areHeroDatabasesLoaded());
  }
  // A row at a fixed point (a box of no size).
  static std::string row(std::int32_t cut, std::int32_t target, float x, float z, float scale = 1.0f) {
    // POS gets x and z with y fixed at 0, so a spot lies on the ground plane and a test can tell
    // rows apart by one coordinate.
    return R"({"POS_TYPE": 1, "CUT": )" + std::to_string(cut) + R"(, "TARGET": )" + std::to_string(target) +
           R"(, "POS": [)" + std::to_string(x) + ", 0, " + std::to_string(z) + R"(], "SCALE": )" +
           std::to_string(scale) + "}";
  }
  RecordingActor* actor(std::int32_t category, const char* name, std::int32_t chara, std::int32_t team,
                        const Vector4& position = {}) {
    RecordingActor* made = makeReady(category, name);
    made->setCharaId(chara);
    made->setTeam(team);
    // Everyone starts in area 1, 1, the user included, so that area is not what keeps an actor out
    // unless a test changes it.
    made->setArea(1, 1);
    made->setPosition(position);
    // Category alone does not set the class bit, so enemies get it here.
    if (category == ActorBase::kCategoryEnemy) made->setClassBits(ActorBase::kClassEnemy);
    return made;
  }
  // Character 1 is the one loadRows gives rows to, and team 0 makes team 1 the opponents in these
  // tests.
  RecordingActor* user() { return actor(ActorBase::kCategoryHero, "USER", 1, 0); }
  static bool formed(const ActorBase* a) {
    // Compared with the whole mask, because a plain non-zero test would also accept an actor with
    // just one of the two bits.
    return (a->getFlags2() & (SpecialSkillControl::kInFormation | SpecialSkillControl::kPlaced)) ==
           (SpecialSkillControl::kInFormation | SpecialSkillControl::kPlaced);
  }
  std::int32_t count(std::int32_t code) const {
    std::int32_t n = 0;
    for (std::int32_t c : codes_) n += c == code;
    return n;
  }
  void frame(float dt) {
    // Only the manager is given dt; the two dispatches deliver messages without letting time pass,
    // so a test's clock is the sum of its frame steps.
    manager_->execute(dt);
    system_->dispatchMain(0.0f);
    system_->dispatchMain(0.0f);
  }

  message::MessageSystem* system_ = nullptr;
  SpecialSkillControl* control_ = nullptr;
  std::unique_ptr<message::MessageSubscription> listener_;
  std::vector<std::int32_t> codes_;
  std::uint32_t seed_ = 0;
};

TEST_F(FormationTest, BossesTakeGroupThreeAloneAndFourAndFiveInPairsButNeverAThird) {
  // Each row has its own coordinate, so the position alone tells which group was used: x 30, 40 or
  // 50 for groups 3, 4 and 5, and z 60 for the ordinary spot.
  loadRows("[" + row(0, 3, 30, 0) + "," + row(0, 4, 40, 0) + "," + row(0, 5, 50, 0) + "," + row(0, 0, 0, 60) + "]");
  RecordingActor* skillUser = user();
  RecordingActor* first = actor(ActorBase::kCategoryEnemy, "BOSS1", 701, 1, Vector4{1, 0, 1, 0});
  control_->startFormation(skillUser->getNameHash(), 0, Vector4{}, Vector4{});
  EXPECT_TRUE(formed(first));
  EXPECT_FLOAT_EQ(first->getPosition().x, 30.0f);

  RecordingActor* second = actor(ActorBase::kCategoryEnemy, "BOSS2", 701, 1, Vector4{2, 0, 2, 0});
  RecordingActor* third = actor(ActorBase::kCategoryEnemy, "BOSS3", 701, 1, Vector4{3, 0, 3, 0});
  // With more than one boss the choice is made afresh: the first moves from group 3 at 30 to group
  // 4 at 40, and the second takes group 5 at 50.
  control_->startFormation(skillUser->getNameHash(), 0, Vector4{}, Vector4{});
  EXPECT_FLOAT_EQ(first->getPosition().x, 40.0f);
  EXPECT_FLOAT_EQ(second->getPosition().x, 50.0f);
  // The third boss does not fall back on the ordinary spot at z 60 either. It gets no formation
  // flag and stays at x 3.
  EXPECT_FALSE(third->getFlags2() & SpecialSkillControl::kInFormation);
  EXPECT_FLOAT_EQ(third->getPosition().x, 3.0f);
}

TEST_F(FormationTest, AUserWithoutRowsOfItsOwnLeavesItsOpponentsWhereTheyStand) {
  // Only character 1 has rows; an enemy of character 701 using a skill must
  // not borrow them.
  loadRows("[" + row(0, 0, 0, 10, 2.0f) + "," + row(0, 2, 5, 0) + "]");
  RecordingActor* boss = actor(ActorBase::kCategoryEnemy, "BOSS", 701, 1, Vector4{9, 0, 9, 0});
  RecordingActor* hero = actor(ActorBase::kCategoryHero, "HERO", 1, 0, Vector4{4, 0, 4, 0});
  // The roles are turned round: the enemy is the user and the hero the opponent.
  control_->startFormation(boss->getNameHash(), 0, Vector4{}, Vector4{});
  // Formed without being moved: the flags are set even though no row was found, so the hero still
  // belongs to the formation.
  EXPECT_TRUE(formed(hero));
  EXPECT_FLOAT_EQ(hero->getPosition().x, 4.0f);
  EXPECT_FLOAT_EQ(hero->getPosition().z, 4.0f);
  // No row was taken, so no use may have been counted, not even for the rows of character 1.
  for (std::int32_t i = 0; i < SpecialSkillControl::kUseCountCapacity; ++i) EXPECT_EQ(control_->useCounts()[i], 0);
}

TEST_F(FormationTest, OpponentsTakeTheirSpotsAlliesAreHiddenAndGroupsFallBackOnOrdinarySpots) {
  // Cut 2, turned half a turn about y around (100, 0, 0).
  loadRows("[" + row(2, 0, 0, 10, 2.0f) + "," + row(2, 2, 5, 0) + "," + row(2, 2, 6, 0) + "," + row(1, 0, 7, 7) +
           "]");
  RecordingActor* skillUser = user();
  RecordingActor* ally = actor(ActorBase::kCategoryHero, "ALLY", 2, 0);
  RecordingActor* player = actor(ActorBase::kCategoryHero, "PLAYER", 3, 1);
  RecordingActor* rival = actor(ActorBase::kCategoryHero, "RIVAL", 4, 1);
  player->addActorFlags(ActorBase::kActorPlayer);
  RecordingActor* mid = actor(ActorBase::kCategoryEnemy, "MID", 602, 1);  // no group-1 rows
  RecordingActor* away = actor(ActorBase::kCategoryEnemy, "AWAY", 501, 1);
  away->setArea(2, 1);
  // The half turn maps a local (x, 0, z) to (-x, 0, -z) before the origin is added, so the spot at
  // x 5 becomes 100 - 5 = 95, x 6 becomes 94 and z 10 becomes -10.
  control_->startFormation(skillUser->getNameHash(), 2, Vector4{100, 0, 0, 0}, Vector4{0, ovn::math::kPi, 0, 0});

  // The player-side hero, placed first, takes the first unique spot, the
  // other the second (the first one's count is 1 by then).
  EXPECT_TRUE(formed(player));
  EXPECT_NEAR(player->getPosition().x, 95.0f, 1e-4f);
  EXPECT_NEAR(rival->getPosition().x, 94.0f, 1e-4f);
  // The mid-sized enemy falls back on the ordinary spot, with its scale.
  EXPECT_TRUE(formed(mid));
  EXPECT_NEAR(mid->getPosition().z, -10.0f, 1e-4f);
  EXPECT_FALSE(away->getFlags2() & SpecialSkillControl::kInFormation);  // another area: left as it is
  EXPECT_TRUE(away->isPresent());
  // The ally shares team 0 with the user. The user is on that team too but has to stay visible.
  EXPECT_FALSE(ally->isPresent());
  EXPECT_TRUE(skillUser->isPresent());

  // Hiding the formation acts on the placed opponents, which the start left visible.
  control_->setFormationShown(false);
  EXPECT_FALSE(player->isPresent());
  EXPECT_FALSE(mid->isPresent());
}

TEST_F(FormationTest, AlliesTheFormationHidComeBackAtItsEndAndNoOthers) {
  loadRows("[" + row(0, 0, 0, 10) + "," + row(1, 0, 0, 20) + "]");
  RecordingActor* skillUser = user();
  RecordingActor* allyHero = actor(ActorBase::kCategoryHero, "ALLY", 2, 0);
  RecordingActor* allyEnemy = actor(ActorBase::kCategoryEnemy, "FRIEND", 501, 0);
  RecordingActor* hiddenBefore = actor(ActorBase::kCategoryEnemy, "HIDDEN", 501, 0);
  // Hidden by something other than the formation, so the end must not bring this one back.
  hiddenBefore->setPresent(false);
  control_->startFormation(skillUser->getNameHash(), 0, Vector4{}, Vector4{});
  // At the second cut the allies are already hidden. The control must still remember that it hid
  // them itself, or they would pass for actors like HIDDEN and stay away after the end.
  control_->startFormation(skillUser->getNameHash(), 1, Vector4{}, Vector4{});
  EXPECT_FALSE(allyHero->isPresent());
  EXPECT_FALSE(allyEnemy->isPresent());

  control_->endFormation(skillUser->getNameHash(), 0);
  EXPECT_TRUE(allyHero->isPresent());
  EXPECT_TRUE(allyEnemy->isPresent());
  EXPECT_FALSE(hiddenBefore->isPresent());
}

TEST_F(FormationTest, OnlineAnEligibleEnemyIsPlacedAndWokenEvenWhileInactiveHere) {
  loadRows("[" + row(0, 0, 0, 10) + "]");
  NetTask::setStageOnlineQuery([] { return true; });
  RecordingActor* skillUser = user();
  RecordingActor* eligible = actor(ActorBase::kCategoryEnemy, "PEER", 501, 1, Vector4{3, 0, 3, 0});
  eligible->setActive(false);
  // Both enemies are inactive and on the same team and area. This flag is the difference that lets
  // PEER be placed while OTHER is left out.
  eligible->addFlags3(0x80000);
  RecordingActor* other = actor(ActorBase::kCategoryEnemy, "OTHER", 501, 1, Vector4{4, 0, 4, 0});
  other->setActive(false);
  control_->startFormation(skillUser->getNameHash(), 0, Vector4{}, Vector4{});
  EXPECT_TRUE(formed(eligible));
  // Placing is not enough: the actor has to be active afterwards, although it was switched off
  // before the start.
  EXPECT_TRUE(eligible->isActorActive());
  EXPECT_FLOAT_EQ(eligible->getPosition().z, 10.0f);
  EXPECT_FALSE(other->getFlags2() & SpecialSkillControl::kInFormation);
}

TEST_F(FormationTest, ALaterCutMovesTheFormedAgainAndTheEndReturnsThemToWhereTheyStoodFirst) {
  loadRows("[" + row(0, 0, 0, 10, 2.0f) + "," + row(1, 0, 0, 20) + "]");
  RecordingActor* skillUser = user();
  auto* enemy = new ("PlacedEnemy") PlacedEnemy(root_, 501);
  enemy->setActive(true);
  enemy->setArea(1, 1);
  enemy->setPosition(Vector4{3, 0, 3, 0});
  control_->startFormation(skillUser->getNameHash(), 0, Vector4{}, Vector4{});
  EXPECT_FLOAT_EQ(enemy->getPosition().z, 10.0f);
  EXPECT_FLOAT_EQ(enemy->getActorScale().x, 2.0f);
  control_->startFormation(skillUser->getNameHash(), 1, Vector4{}, Vector4{});
  EXPECT_FLOAT_EQ(enemy->getPosition().z, 20.0f);
  // The scale comes from the row of the current cut, so the 2 of cut 0 does not carry over into
  // cut 1.
  EXPECT_FLOAT_EQ(enemy->getActorScale().x, 1.0f);

  control_->endFormation(skillUser->getNameHash(), 0);
  // Back to (3, 3) and not to z 10: the place to return to is recorded at the first cut, and a
  // later cut must not overwrite it with a formation spot.
  EXPECT_FLOAT_EQ(enemy->getPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(enemy->getPosition().z, 3.0f);
  EXPECT_FALSE(enemy->getFlags2() & SpecialSkillControl::kInFormation);
  EXPECT_TRUE(enemy->getFlags2() & SpecialSkillControl::kReturnToPlace);
}

TEST_F(FormationTest, ReactionsFillTheRequestsOfTheStatesTheActorsHave) {
  loadRows("[" + row(0, 0, 0, 10) + "," + row(0, -2, 0, 20) + "]");
  RecordingActor* skillUser = user();
  RecordingActor* enemy = actor(ActorBase::kCategoryEnemy, "E", 501, 1);
  // The ids decide which reaction reaches which block: 47 is entered by launchAll, 48 by
  // startTornadoDamage and 49 by setSpiral.
  auto* flying = new ("State") RequestState<EventFloatRequest>(enemy, 47);
  auto* tornado = new ("State") RequestState<EventTornadoRequest>(enemy, 48);
  auto* spiral = new ("State") RequestState<EventSpiralRequest>(enemy, 49);
  enemy->addState(flying);
  enemy->addState(tornado);
  enemy->addState(spiral);
  // Formed like the other but without any of these states, to show that a reaction passes over an
  // actor that cannot enter it.
  RecordingActor* bare = actor(ActorBase::kCategoryEnemy, "BARE", 501, 1);
  control_->startFormation(skillUser->getNameHash(), 0, Vector4{}, Vector4{});
  ASSERT_TRUE(formed(enemy) && formed(bare));
  // The centre is filled by startFormation already, from the row with target -2, before any
  // tornado is started.
  EXPECT_FLOAT_EQ(tornado->request.center.z, 20.0f);

  // Six different values, so that each request field shows which argument it came from: growRate
  // takes the fourth, shrinkRate the third and growTime the sixth.
  control_->startTornadoDamage(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(enemy->getCurrentStateId(), 48u);
  EXPECT_EQ(tornado->request.growRate, 4.0f);  // the third and fourth trade places
  EXPECT_EQ(tornado->request.shrinkRate, 3.0f);
  EXPECT_EQ(tornado->request.growTime, 6.0f);
  EXPECT_EQ(bare->getCurrentStateId(), 0u);

  LaunchParameters launch{Vector4{1, 2, 3, 0}, Vector4{1, 2, 3, 0}, 9.0f, 0.0f};
  control_->launchAll(Vector4{5, 0, 5, 0}, launch);
  EXPECT_EQ(enemy->getCurrentStateId(), 47u);
  EXPECT_EQ(flying->request.sourcePosition.x, 5.0f);
  EXPECT_EQ(flying->request.launchVelocity.y, 2.0f);
  EXPECT_EQ(flying->request.gravity, 9.0f);
  EXPECT_EQ(flying->request.yawOffset, 0.0f);

  control_->setSpiral(Vector4{0, 1, 0, 0}, Vector4{});
  EXPECT_EQ(enemy->getCurrentStateId(), 49u);
  // The first actor in the spiral starts without delay; each one after it waits a further
  // reactionStep.
  EXPECT_EQ(spiral->request.startDelay, 0.0f);
  EXPECT_FLOAT_EQ(control_->spiral().reactionStep, 0.05f);
}

TEST_F(FormationTest, TheSpiralPassesOverASuspendedActorWithoutSpendingItsStep) {
  // Character 606 always keys above 650, so awake it starts first and 650 waits one step.
  RecordingActor* sleeper = actor(ActorBase::kCategoryEnemy, "SLEEPER", 606, 1);
  RecordingActor* last = actor(ActorBase::kCategoryEnemy, "LAST", 650, 1);
  auto* sleeperSpiral = new ("State") RequestState<EventSpiralRequest>(sleeper, 49);
  auto* lastSpiral = new ("State") RequestState<EventSpiralRequest>(last, 49);
  sleeper->addState(sleeperSpiral);
  last->addState(lastSpiral);
  // The flag is set by hand, so setSpiral can be tested without loading rows or starting a
  // formation.
  sleeper->addFlags2(SpecialSkillControl::kInFormation);
  last->addFlags2(SpecialSkillControl::kInFormation);

  control_->setSpiral(Vector4{}, Vector4{});
  EXPECT_EQ(sleeper->getCurrentStateId(), 49u);
  EXPECT_FLOAT_EQ(lastSpiral->request.startDelay, 0.05f);

  sleeper->suspend();
  // A marker that setSpiral would overwrite with 0 or a multiple of the step, so finding -1
  // afterwards proves the suspended actor was not touched.
  sleeperSpiral->request.startDelay = -1.0f;
  control_->setSpiral(Vector4{}, Vector4{});
  EXPECT_EQ(sleeperSpiral->request.startDelay, -1.0f);
  // LAST now comes first and gets 0. Had the sleeper still used up its turn, this would be 0.05 as
  // before.
  EXPECT_EQ(lastSpiral->request.startDelay, 0.0f);
  sleeper->resume();
}

TEST_F(FormationTest, TheEndSequenceSendsItsMessageOnceHalfASecondAfterTheEnd) {
  RecordingActor* skillUser = user();
  message::appendData data;
  data.pushInt(static_cast<std::int32_t>(skillUser->getNameHash()));
  data.intsB.push(7);
  // The sequence is started here by the message and not by a direct call, so the control's own
  // handling of 180010 is covered as well.
  message::sendMessage(message::MessageHeader{0x200, 180010, -1}, message::ROUTE_LOCAL, false, data);
  system_->dispatchMain(0.0f);
  EXPECT_EQ(control_->endState(), SpecialSkillControl::kEndFirstWait);
  // Drops the codes heard so far, so that the counts below cover just the end sequence.
  codes_.clear();
  // Steps of 0.125 add up exactly in binary, so the clock stands at exactly 0.5 after four of
  // them. The message goes out on the fifth, at 0.625.
  for (int i = 0; i < 4; ++i) frame(0.125f);  // 0.5 s: not yet
  EXPECT_EQ(control_->endState(), SpecialSkillControl::kEndSecondWait);
  EXPECT_EQ(count(SpecialSkillControl::kEndMessage), 0);
  frame(0.125f);
  EXPECT_EQ(count(SpecialSkillControl::kEndMessage), 1);
  EXPECT_EQ(control_->endState(), SpecialSkillControl::kEndIdle);
  // One more second in the idle state, to show that the message is not repeated.
  for (int i = 0; i < 8; ++i) frame(0.125f);
  EXPECT_EQ(count(SpecialSkillControl::kEndMessage), 1);

  // A stage start returns a running sequence to idle.
  control_->endFormation(skillUser->getNameHash(), 0);
  manager_->resetForStage();
  EXPECT_EQ(control_->endState(), SpecialSkillControl::kEndIdle);
}

TEST(SpiralCurveTest, TheCurveStartsAtItsOriginAndCollapsesThereWithoutDuration) {
  SpiralCurve curve;
  curve.setOrigin(Vector4{1, 2, 3, 0});
  // The angles are not zero on purpose: turning the frame must not move the starting point off the
  // origin.
  curve.setAngles(Vector4{0.3f, 1.2f, 0.0f, 0.0f});
  const Vector4 start = curve.evaluate(0.0f);
  EXPECT_NEAR(start.x, 1.0f, 1e-5f);
  EXPECT_NEAR(start.y, 2.0f, 1e-5f);
  EXPECT_NEAR(start.z, 3.0f, 1e-5f);
  EXPECT_EQ(start.w, 0.0f);
  // At duration the local point has risen to height (turned by the frame).
  curve.setAngles(Vector4{});
  // With no turn the height lies along z, so the end is expected at the origin's 3 plus height.
  EXPECT_NEAR(curve.evaluate(curve.duration).z, 3.0f + curve.height, 1e-3f);
  curve.duration = 0.0f;
  // With no duration there is no curve to follow, so each time, even one far past the end, must
  // give exactly the origin.
  for (float t : {0.0f, 1.0f, 100.0f}) {
    const Vector4 p = curve.evaluate(t);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 3.0f);
  }
}

TEST(FormationRowsTest, UseCountsAreReadAndKeptOnlyInsideTheirEntries) {
  ovn::JsonDocument document;
  document.parse(R"([{"CUT": 0, "TARGET": 2, "POS": [0, 0, 0]}])");
  ASSERT_NE(document.root(), nullptr);
  // Both rows come from the same JSON item and differ only in the index given to create, 3 and 64,
  // which decides the counter slot they use.
  SpecialPosition* inside = SpecialPosition::create(document.root()->getItem(0), 3);
  SpecialPosition* outside = SpecialPosition::create(document.root()->getItem(0), 64);
  ASSERT_TRUE(inside && outside);
  std::int32_t counts[SpecialSkillControl::kUseCountCapacity] = {};
  // Slot 6 belongs to the row with index 3, two slots per index; index 64 therefore leads to slot
  // 128.
  counts[6] = 1;
  EXPECT_EQ(FormationRows::useCount(counts, *inside), 1);
  EXPECT_EQ(FormationRows::useCount(counts, *outside), 0);  // slot 128: past the counters
  const SpecialPosition* rows[] = {inside, outside};
  const FormationRows formation(rows, 2);
  // The less used row wins: inside has been used once, while outside reads as 0 because it has no
  // counter.
  EXPECT_EQ(formation.pickEntry(0, 2, 0, counts), outside);
  EXPECT_EQ(formation.countEntries(2, 0), 2);
  // Both rows belong to cut 0, so asking for target 2 in cut 1 finds nothing and gives null.
  EXPECT_EQ(formation.findEntry(2, 1), nullptr);
  // FormationRows only looks at the rows through the array, so the test destroys what create gave
  // it.
  SpecialPosition::destroy(inside);
  SpecialPosition::destroy(outside);
}

}  // namespace
}  // namespace vask
