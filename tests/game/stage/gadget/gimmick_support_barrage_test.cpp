// The support barrage: requests and their answers, the choice of the aim
// point, the strikes of the three kinds with their fire signal and timeout,
// the blast's horizontal range, and the refused or unfinished requests.
#include "game/stage/gadget/gimmick_support_barrage.h"

#include <algorithm>
#include <string>

#include "game/camera/camera_controller.h"
#include "game/chara/damage/hit_info.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/gadget/gimmick_obstacle.h"
#include "game/stage/game_task.h"
#include "tests/game/stage/gadget/gadget_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// The one area of the loader made from a file list.
std::uint32_t stageArea() { return ovn::crc32String("stage_files"); }

// A character that records the hits handed to it.
class Fighter : public ActorBase {
public:
  Fighter(ovn::TaskBase* parent, const char* name, std::int32_t category) : ActorBase(parent, name, category) {}
  void registerStates() override {}
  // Only the reaction id is kept, one entry per hit. The size of the list therefore shows whether
  // somebody was hit twice.
  void onDamage(const HitInfo& hit, HitResult&) override { reactions.push_back(hit.reactionId); }
  std::vector<std::uint32_t> reactions;
};

// The barrage with its effects and sounds recorded.
class RecordingBarrage : public Gimmick_SupportBarrage {
public:
  using Gimmick_SupportBarrage::Gimmick_SupportBarrage;
  struct Play {
    std::string name;
    std::int32_t number;
    Vector4 at;
  };
  // Keeps the position passed in and reports 1 for each play without creating an effect.
  std::int32_t playEffectAt(const char* name, const Vector4& offset, const Vector4&, float, std::int32_t effectId,
                            std::int32_t) override {
    plays.push_back({name, effectId, offset});
    return 1;
  }
  // Cues arrive as ids, so cueCount hashes the name it looks for before comparing.
  ovn::sound::SoundHandle playSound(std::int32_t, std::uint32_t cueId, const Vector4*, float,
                                    std::uint32_t) override {
    cues.push_back(cueId);
    return {};
  }
  std::vector<Play> plays;
  std::vector<std::uint32_t> cues;
};

// The id has to be the crc of the name, as a row's parameters carry both; the tests themselves
// look parameters up by nameId.
GadgetParam param(const char* name, const char* value) {
  GadgetParam p;
  std::snprintf(p.name, sizeof p.name, "%s", name);
  p.nameId = ovn::crc32String(name);
  p.value = value;
  return p;
}

class SupportBarrageTest : public GadgetFixture {
protected:
  void SetUp() override {
    GadgetFixture::SetUp();
    AreaFileList files;
    std::snprintf(files.name, sizeof files.name, "%s", "stage_files");
    ASSERT_NE(AreaLoader::createInstanceFromFiles(root_, files, {}), nullptr);
    for (int i = 0; i < 20 && !AreaLoader::instance()->isActive(); ++i) frame();
    CameraController::createInstance(root_);
    // Places the camera inside the stage's area; one test later moves it far off to break a
    // strike.
    CameraController::getInstance()->setViewEyeAndTarget({10.0f, 0.0f, 0.0f, 0.0f}, {}, 0);
    ASSERT_NE(GameTask::createInstance(root_), nullptr);

    // Each list has one item per kind, split at the commas: kind 1 gets aim1, shell1 and boom1.
    // The shell list stops after two items, so kind 2 has no shell effect.
    record_.params.push(param("aim_eff", "aim0,aim1,aim2"));
    record_.params.push(param("fall_bullet_eff", "shell0,shell1"));
    record_.params.push(param("explosion_eff", "boom0,boom1,boom2"));
    record_.params.push(param("aim_time", "0.5,0.5,0.5"));
    // The fall lasts 2 s and the explosion comes 1 s into it, so a shell normally explodes before
    // its fall ends. The test of an unexploded shell turns this order round.
    record_.params.push(param("fall_time", "2,2,2"));
    record_.params.push(param("explosion_delay_time", "1,1,1"));
    record_.params.push(param("standard_rad", "5,5,5"));
    barrage_ = makeBarrage();
  }
  void TearDown() override {
    // The player is one of the fighters below the root task, so the game task has to let go of it
    // before the fixture tears the tasks down.
    if (GameTask* game = GameTask::getInstance()) game->setPlayer(nullptr);
    GadgetFixture::TearDown();
  }
  // Puts the barrage into the system group and calls query by hand until it reports that loading
  // is done, settling after each call. The row is assigned first, as the parameters are read from
  // it.
  RecordingBarrage* makeBarrage() {
    GadgetGroup* group = manager_->addGroup(GadgetManager::kSystemGroupName);
    auto* barrage = new ("Gadget") RecordingBarrage(group, "SUPPORT_BARRAGE", ActorBase::kCategoryGadget, group->id(),
                                                    SupportBarrageRecord{}, 0);
    barrage->gadgetData_ = &record_;
    bool done = false;
    for (int i = 0; i < 50 && !done; ++i) {
      done = barrage->query();
      settle();
    }
    EXPECT_TRUE(done);
    return barrage;
  }
  // Area ids are name hashes held as unsigned values, while setArea takes a signed one; the cast
  // keeps the bits.
  Fighter* fighter(const char* name, std::int32_t category, const Vector4& at, std::uint32_t area) {
    auto* actor = new ("Fighter") Fighter(root_, name, category);
    actor->setPosition(at);
    actor->setArea(static_cast<std::int32_t>(area), 1);
    return actor;
  }
  // 40065 of kind with (area, character) pairs and one value per target.
  void request(std::int32_t kind, const std::vector<std::pair<std::uint32_t, const char*>>& targets) {
    message::appendData data;
    // The kind goes in once, then each target adds an area id, a name id and one float. The floats
    // must stay in step with the pairs, since each answer carries its own target's value back.
    data.intsB.push(kind);
    for (const auto& [area, name] : targets) {
      data.pushId(area);
      data.pushId(ovn::crc32String(name));
      data.floats.push(7.0f);
    }
    post(40065, data);
    // Delivers the request at once, so it is queued when this returns, but the barrage starts on
    // it only in its next step.
    messages_->dispatchMain(0.0f);
  }
  // Executes first and dispatches second: messages posted by the barrage are delivered within the
  // same step, and it acts on the ones it receives in the next.
  void step(float dt = kFrame) {
    barrage_->execute(dt);
    messages_->dispatchMain(0.0f);
  }
  // Frames until the barrage is idle with no request (at most seconds).
  float runOut(float seconds) {
    // Both conditions count, as the queue can be empty while the barrage is still finishing a
    // strike. On reaching the limit the loop just stops, so callers check the outcome themselves.
    float t = 0.0f;
    for (; t < seconds && (barrage_->requestCount() > 0 || barrage_->state() != 0); t += kFrame) step();
    return t;
  }
  bool played(const char* name) const {
    for (const auto& play : barrage_->plays) {
      if (play.name == name) return true;
    }
    return false;
  }
  std::size_t cueCount(const char* cue) const {
    return std::count(barrage_->cues.begin(), barrage_->cues.end(), ovn::crc32String(cue));
  }

  // The barrage points at this row, so tests can change it, but a change takes effect only after
  // readParameters is called again.
  GadgetData record_ = gadgetRecord(0, 0);
  RecordingBarrage* barrage_ = nullptr;
};

TEST_F(SupportBarrageTest, ParametersGoToTheirKindsAndLongNamesAreCut) {
  const std::string longName(80, 'x');
  // The leading comma makes the item for kind 0 empty and hands the 80 characters to kind 1, where
  // 63 of them are kept.
  record_.params.push(param("bullet_smoke_eff", ("," + longName).c_str()));
  barrage_->readParameters();
  EXPECT_STREQ(barrage_->params(0).aimEffect_, "aim0");
  EXPECT_STREQ(barrage_->params(2).aimEffect_, "aim2");
  EXPECT_STREQ(barrage_->params(2).fallBulletEffect_, "");  // missing item
  EXPECT_EQ(barrage_->params(1).bulletSmokeEffect_, longName.substr(0, 63));
  EXPECT_FLOAT_EQ(barrage_->params(1).explosionDelayTime_, 1.0f);
  EXPECT_FLOAT_EQ(barrage_->params(0).standardRadius_, 5.0f);
  EXPECT_STREQ(barrage_->params(7).aimEffect_, "");  // other kinds: the empty set
  EXPECT_TRUE(barrage_->isEffectAttached(ovn::crc32String("boom1")));
}

TEST_F(SupportBarrageTest, KindZeroFiresOnTheCannonsSignalOrAfterTenSeconds) {
  fighter("T1", ActorBase::kCategoryEnemy, {0, 0, 0, 0}, stageArea());
  for (bool signal : {false, true}) {
    SCOPED_TRACE(signal ? "signal" : "timeout");
    // The cues are counted per round; without this the timeout round's cue would end the wait of
    // the signal round at once.
    barrage_->cues.clear();
    request(0, {{stageArea(), "T1"}});
    step();  // starts
    step();  // striking, phase 0
    if (signal) {
      post(40066);
      messages_->dispatchMain(0.0f);
    }
    float waited = 0.0f;
    // The limit of 11 s lies just above the 10 s timeout, so a strike that is not released ends
    // the loop and fails the check instead of hanging.
    while (cueCount("BG_TEBB_CANNON_TARGET") == 0 && waited < 11.0f) {
      step();
      waited += kFrame;
    }
    if (signal) {
      EXPECT_LT(waited, 2 * kFrame);
    } else {
      EXPECT_NEAR(waited, 10.0f, 2 * kFrame);
    }
    runOut(5.0f);
    EXPECT_EQ(cueCount("BG_TEBB_CANNON_BOMB"), 1u);
  }
  // A signal with no strike under way is ignored.
  post(40066);
  messages_->dispatchMain(0.0f);
  // The signal came before this request and must not be remembered: after three steps the strike
  // is still waiting in phase 0.
  request(0, {{stageArea(), "T1"}});
  step();
  step();
  step();
  EXPECT_EQ(barrage_->phase(), 0);
}

TEST_F(SupportBarrageTest, TheCannonObstacleAnswersKindZeroAndItsShotReleasesTheStrike) {
  // A local row, which the cannon points at for the rest of the test. Its prepare_time of 0.5 s is
  // what sets the expected wait.
  GadgetData row = gadgetRecord(0, Gimmick_Obstacle::kKindCannon);
  row.params.push(param("prepare_time", "0.5"));
  row.params.push(param("sleep_time", "2"));
  GadgetGroup* group = manager_->addGroup("A1");
  auto* cannon = new ("Gadget") Gimmick_Obstacle(group, "OB", ActorBase::kCategoryGadget, group->id(), nullptr, 1);
  cannon->gadgetData_ = &row;
  for (int i = 0; i < 50 && !cannon->query(); ++i) settle();
  fighter("T1", ActorBase::kCategoryEnemy, {0, 0, 0, 0}, stageArea());
  // Drops whatever the set-up posted, so the counts of signals and answers below belong to this
  // request alone.
  posted_.clear();
  // One message serves both gadgets: the barrage queues the strike and the cannon begins to
  // prepare in the same dispatch.
  request(0, {{stageArea(), "T1"}});
  EXPECT_EQ(cannon->cannonState(), Gimmick_Obstacle::kPreparing);
  float waited = 0.0f;
  while (cueCount("BG_TEBB_CANNON_TARGET") == 0 && waited < 11.0f) {
    // Nothing else drives the cannon here. It runs before the barrage so that the signal from its
    // shot is delivered by the dispatch inside the same step; the barrage then acts on it in the
    // next one.
    cannon->execute(kFrame);
    step();
    waited += kFrame;
  }
  // The strike follows the cannon's shot, not the ten-second timeout.
  EXPECT_NEAR(waited, 0.55f, 3 * kFrame);
  EXPECT_EQ(postedOf(40066).size(), 1u);
  runOut(5.0f);
  EXPECT_EQ(cueCount("BG_TEBB_CANNON_BOMB"), 1u);
  EXPECT_EQ(postedOf(40067).size(), 1u);
}

TEST_F(SupportBarrageTest, TheAimIsTheTargetInThePlayersAreaElseTheFirstFound) {
  const std::uint32_t a = ovn::crc32String("AREA_A"), b = ovn::crc32String("AREA_B"), c = ovn::crc32String("AREA_C");
  fighter("TA", ActorBase::kCategoryEnemy, {1, 0, 0, 0}, a);
  fighter("TB", ActorBase::kCategoryHero, {2, 0, 0, 0}, b);
  fighter("TC", ActorBase::kCategoryEnemy, {3, 0, 0, 0}, c);
  Fighter* player = fighter("PLAYER", ActorBase::kCategoryHero, {0, 0, 0, 0}, b);
  GameTask::getInstance()->setPlayer(player);
  // With the player in AREA_B the choice is TB at x = 2, though it is third in the list. With the
  // player elsewhere no area matches, so the first target that exists wins: MISSING is passed over
  // and TA at x = 1 is taken.
  for (std::uint32_t playerArea : {b, ovn::crc32String("ELSEWHERE")}) {
    player->setArea(static_cast<std::int32_t>(playerArea), 1);
    request(1, {{a, "MISSING"}, {a, "TA"}, {b, "TB"}, {c, "TC"}});
    step();
    EXPECT_TRUE(barrage_->currentTarget().found_);
    EXPECT_FLOAT_EQ(barrage_->currentTarget().position_.x, playerArea == b ? 2.0f : 1.0f);
    // Finishes the strike before the next round, whose request would otherwise wait in the queue
    // while the old target is still the current one.
    runOut(5.0f);
  }
}

TEST_F(SupportBarrageTest, TheShellExplodesAfterItsDelayAndThrowsEveryoneWithinTheRadius) {
  Fighter* player = fighter("PLAYER", ActorBase::kCategoryHero, {0, 0, 0, 0}, stageArea());
  GameTask::getInstance()->setPlayer(player);
  // Horizontally 3 and 4 give exactly 5, which still counts as inside the radius, and the height
  // of 40 is left out of the distance.
  Fighter* edge = fighter("EDGE", ActorBase::kCategoryEnemy, {3, 40, 4, 0}, stageArea());  // 5 away, high up
  Fighter* below = fighter("BELOW", ActorBase::kCategoryEnemy, {-5, -30, 0, 0}, stageArea());
  // Just 0.01 beyond the radius, the other side of the limit from the two fighters above.
  Fighter* beyond = fighter("BEYOND", ActorBase::kCategoryEnemy, {5.01f, 0, 0, 0}, stageArea());
  // Only 1 away from the blast and named as a target, but standing in another area, so it is not
  // thrown.
  Fighter* elsewhere = fighter("ELSE", ActorBase::kCategoryHero, {1, 0, 0, 0}, ovn::crc32String("AREA_X"));

  request(1, {{stageArea(), "PLAYER"}, {ovn::crc32String("AREA_X"), "ELSE"}});
  step();  // starts
  step();  // strikes from the next frame
  step();  // aims
  EXPECT_TRUE(played("aim1"));
  EXPECT_EQ(cueCount("BG_TEBB_CANNON_TARGET"), 1u);
  float t = 0.0f;
  while (!played("shell1") && t < 2.0f) {
    step();
    t += kFrame;
  }
  EXPECT_NEAR(t, 0.5f, 2 * kFrame);
  // Timed anew from the shell's appearance: the 1 s is counted from the start of the fall, not
  // from the request.
  t = 0.0f;
  while (!played("boom1") && t < 3.0f) {
    step();
    t += kFrame;
  }
  EXPECT_NEAR(t, 1.0f, 2 * kFrame);
  EXPECT_EQ(cueCount("BG_TEBB_CANNON_BOMB"), 0u);  // kind 1 drops no bomb cue

  const std::uint32_t blowOff = ovn::crc32String("fakeBlowOff");
  EXPECT_EQ(player->reactions, std::vector<std::uint32_t>{blowOff});  // once, though also a hero
  EXPECT_EQ(edge->reactions.size(), 1u);
  EXPECT_EQ(below->reactions.size(), 1u);
  EXPECT_TRUE(beyond->reactions.empty());
  EXPECT_TRUE(elsewhere->reactions.empty());
  const auto answers = postedOf(40067);
  ASSERT_EQ(answers.size(), 2u);  // one per target
  EXPECT_EQ(message::intToId(answers[1].data.intsA.at(0)), ovn::crc32String("AREA_X"));
  // The 7 that request sent with this target comes back unchanged.
  EXPECT_FLOAT_EQ(answers[1].data.floats.at(0), 7.0f);
  // The answers went out with the explosion; the end of the strike must not send them a second
  // time.
  runOut(5.0f);
  EXPECT_EQ(postedOf(40067).size(), 2u);
}

TEST_F(SupportBarrageTest, RequestsRunInTurnAndTheOnesThatCannotStrikeAreAnsweredAtOnce) {
  fighter("T1", ActorBase::kCategoryEnemy, {0, 0, 0, 0}, stageArea());
  struct Case {
    const char* what;
    std::int32_t kind;
    const char* target;
    std::size_t answersAtOnce;
  };
  // Neither case may hold up the queue: both are answered, removed and back at idle within a
  // single step.
  const Case cases[] = {
      {"no target found", 1, "MISSING", 1},
      {"a kind without a strike", 5, "T1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    posted_.clear();
    request(c.kind, {{stageArea(), c.target}});
    step();
    EXPECT_EQ(postedOf(40067).size(), c.answersAtOnce);
    EXPECT_EQ(barrage_->requestCount(), 0u);
    EXPECT_EQ(barrage_->state(), 0);
  }

  // Two requests at once: struck one after the other, each answered once.
  posted_.clear();
  // Kind 2 goes in before kind 1, so the kind being struck after one step shows that requests run
  // in order of arrival and not by number.
  request(2, {{stageArea(), "T1"}});
  request(1, {{stageArea(), "T1"}, {stageArea(), "T1"}});
  EXPECT_EQ(barrage_->requestCount(), 2u);
  step();
  EXPECT_EQ(barrage_->kind(), 2);
  runOut(10.0f);
  // Answers go to targets, not requests: one for the first request and two for the second, even
  // though its two targets are the same fighter.
  EXPECT_EQ(postedOf(40067).size(), 3u);
  EXPECT_TRUE(played("boom2"));
  EXPECT_TRUE(played("boom1"));

  // A queue of 32 at most.
  for (int i = 0; i < 40; ++i) request(1, {{stageArea(), "T1"}});
  // No step runs between the 40 requests, so none leaves the queue; the 8 beyond the limit are
  // dropped.
  EXPECT_EQ(barrage_->requestCount(), Gimmick_SupportBarrage::kMaxRequests);
}

TEST_F(SupportBarrageTest, AStrikeEndingUnexplodedOrLeftByTheCameraIsAnsweredOnce) {
  fighter("T1", ActorBase::kCategoryEnemy, {0, 0, 0, 0}, stageArea());
  // The shell's fall ends before its explosion.
  for (GadgetParam& p : record_.params) {
    // A fall of 0.5 s is over before the 1 s explosion delay has passed, so the strike ends with
    // no blast, and its target still has to get an answer.
    if (p.nameId == ovn::crc32String("fall_time")) p.value = "0.5,0.5,0.5";
  }
  barrage_->readParameters();
  request(1, {{stageArea(), "T1"}});
  runOut(5.0f);
  EXPECT_EQ(postedOf(40067).size(), 1u);
  EXPECT_FALSE(played("boom1"));
  EXPECT_EQ(barrage_->requestCount(), 0u);

  // The camera leaves the target's area while it aims.
  posted_.clear();
  request(1, {{stageArea(), "T1"}});
  // The first step starts the request and the second brings the barrage to the strike, so the
  // camera moves away from a strike under way and not from a waiting request.
  step();
  step();
  CameraController::getInstance()->setViewEyeAndTarget({600000.0f, 0.0f, 0.0f, 0.0f}, {}, 0);
  step();
  // The step that notices the camera has gone both answers and removes the request. Letting the
  // barrage run on to idle afterwards must leave the count at one.
  EXPECT_EQ(postedOf(40067).size(), 1u);
  EXPECT_EQ(barrage_->requestCount(), 0u);
  runOut(1.0f);
  EXPECT_EQ(postedOf(40067).size(), 1u);
  EXPECT_EQ(barrage_->state(), 0);
}

TEST_F(SupportBarrageTest, TheManagerPutsTheBarrageIntoTheSystemGroup) {
  GadgetBase* made = manager_->createSupportBarrage(SupportBarrageRecord{}, "SUPPORT_BARRAGE", 0, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->groupId_, manager_->systemGroupId());
  // The label is made from the group's prefix and the gadget's name, so scripts address it as
  // SYSTEM_SUPPORT_BARRAGE and not by the bare name.
  EXPECT_EQ(made->labelId_, ovn::crc32String("SYSTEM_SUPPORT_BARRAGE"));
  EXPECT_EQ(manager_->findGroup(manager_->systemGroupId())->loadState(), GadgetGroup::kGadgetsCreated);
  EXPECT_EQ(manager_->createSupportBarrage(SupportBarrageRecord{}, "SUPPORT_BARRAGE", 12345, 0), nullptr);
}

}  // namespace
}  // namespace vask::test
