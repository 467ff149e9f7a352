// The HUD manager and the in-game HUD root in the task tree as the game
// runs them: the top-priority task's parallel tasks hand the root the two
// passes on the distribution threads, the root hands them to the manager
// and to its gauges. The element list offline and online, the visible
// start once every element has loaded, the show and hide operations, the
// messages of category 1 and the pass filters.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/parallel_tasks.h"
#include "engine/app/root_task.h"
#include "engine/app/timer.h"
#include "engine/app/top_priority_task.h"
#include "game/enemy/kind/d2a_boss_robo_hud.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_stack.h"
#include "game/event/runtime/event_task.h"
#include "game/hud/d2a_ultimate_alert_hud.h"
#include "game/hud/cinematic_message_hud.h"
#include "game/hud/battle_huds.h"
#include "game/hud/hud_challenge_mission.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/player_info_hud.h"
#include "game/hud/d2a_ingame_hud.h"
#include "game/hud/panels/sector_info_hud.h"
#include "game/hud/panels/mission_summary_hud.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"
#include "tests/engine/app/task_frame.h"

namespace vask {
namespace {

constexpr float kUnscaledDelta = 0.025f;

// A gauge of the root's list that counts its passes and the deltas they got.
class CountingGauge final : public HudBase {
public:
  explicit CountingGauge(ovn::TaskBase* parent) : HudBase(parent, "CountingGauge", kKindAll, 1, 0) {
    D2AIngameHUD::getInstance()->addHud(this);
  }
  ~CountingGauge() override {
    if (D2AIngameHUD* root = D2AIngameHUD::getInstance()) root->removeHud(this);
  }
  bool query() override { return ready_; }
  void collisionParallelUpdate(float dt) override { count(0, dt); }
  void collisionParallelUpdatePaused(float dt) override { count(1, dt); }
  void collisionParallelPostUpdate(float dt) override { count(2, dt); }
  void hudParallelUpdate(float dt) override { count(3, dt); }
  void hudParallelUpdatePaused(float dt) override { count(4, dt); }
  void hudParallelPostUpdate(float dt) override { count(5, dt); }
  std::int32_t calls(int pass) const { return calls_[pass].load(); }
  bool deltasRight() const { return !wrongDelta_.load(); }
  void count(int pass, float dt) {
    calls_[pass].fetch_add(1);
    if (dt != kUnscaledDelta) wrongDelta_.store(true);
  }
  bool ready_ = true;

private:
  std::atomic<std::int32_t> calls_[6] = {};
  std::atomic<bool> wrongDelta_{false};
};

std::atomic<bool> paused{false};
bool isPaused() { return paused.load(); }

class PlayerHudTest : public ::testing::Test {
protected:
  void SetUp() override {
    paused.store(false);
    ovn::Timer::create(30);
    ovn::startTaskDistThreads();
    root_ = ovn::RootTask::create();
    ovn::TopPriorityTask::create(root_);  // with the message system and the parallel tasks
    scene_ = new ("Scene") ovn::TaskBase(root_, "Scene", 0, 0);
    ovn::CollisionParallelTask::setPauseQuery(&isPaused);
  }
  void TearDown() override {
    ovn::CollisionParallelTask::setPauseQuery(nullptr);
    root_->destroyNow();
    ovn::releaseTaskDistThreads();
    ovn::Timer::destroy();
  }
  // One frame, its messages delivered after it.
  void frame() {
    ovn::Timer* timer = ovn::Timer::getInstance();
    timer->unscaledDelta_ = kUnscaledDelta;
    timer->scaledDelta_ = kUnscaledDelta / 2.0f;
    ovn::test::runTaskFrame(*root_, 1.0f / 30.0f);
    message::MessageSystem::getInstance()->dispatchMain(0.0f);
  }
  void send(std::int32_t code, std::vector<std::int32_t> ints = {}) {
    message::appendData data;
    for (std::int32_t value : ints) data.pushInt(value);
    message::MessageSystem::getInstance()->post(1, code, &data, 0, -1);
    message::MessageSystem::getInstance()->dispatchMain(0.0f);
  }
  // Frames until the manager has found its elements loaded (the player
  // panel's load steps take a few).
  void untilActive(const D2APlayerHUD& hud) {
    for (int i = 0; i < 10 && !hud.isActive(); ++i) frame();
    ASSERT_TRUE(hud.isActive());
  }
  D2APlayerHUD* makeHud(const PlayerHudSetup& setup = {}) {
    D2AIngameHUD::createInstance(scene_);
    D2APlayerHUD* hud = D2APlayerHUD::createInstance(scene_, setup);
    hud->isAllReady();
    // The battle-part task's load request (its load step 2).
    MinimapHud::requestRefresh();
    return hud;
  }

  ovn::RootTask* root_ = nullptr;
  ovn::TaskBase* scene_ = nullptr;
};

TEST_F(PlayerHudTest, TheListHoldsTheStagesElementsInOrderAsTheManagersChildren) {
  struct Case {
    bool online;
    std::vector<std::uint32_t> kinds;
  };
  const std::vector<std::uint32_t> common = {0x1,   0x2,   0x4,   0x8,    0x10,   0x20,  0x40,  0x80,
                                             0x200, 0x100, 0x400, 0x800, 0x1000, 0x4000, 0x80000, 0x100000};
  std::vector<std::uint32_t> offline = common;
  offline.insert(offline.end(), {0x20000, 0x2000, 0x40000});
  std::vector<std::uint32_t> online = common;
  online.push_back(0x8000);
  for (const Case& c : {Case{false, offline}, Case{true, online}}) {
    NetTask* net = NetTask::create(scene_);
    net->setOnlineFlag(1, c.online);
    PlayerHudSetup setup;
    setup.team = 1;
    setup.sideSwap = true;
    setup.charaId = 7;
    setup.actorId = 0xABCD;
    setup.skills[3] = 44;
    std::int32_t equipment[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(setup.blockA, equipment, sizeof setup.blockA);
    std::memcpy(setup.blockB, equipment + 4, sizeof setup.blockB);
    setup.shared[2] = 9;
    D2APlayerHUD* hud = makeHud(setup);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(D2APlayerHUD::createInstance(scene_, PlayerHudSetup{}), hud);
    std::vector<std::uint32_t> kinds;
    for (const HudBase* element : hud->huds()) {
      kinds.push_back(element->kind());
      EXPECT_EQ(element->parent(), hud) << element->kind();
    }
    EXPECT_EQ(kinds, c.kinds) << c.online;
    if (c.online) {
      ASSERT_NE(D2aUltimateAlertHud::getInstance(), nullptr);
      EXPECT_EQ(D2aUltimateAlertHud::getInstance()->ownTeam(), 1);
      EXPECT_EQ(D2aUltimateAlertHud::getInstance()->fontId(), 1);
      EXPECT_EQ(HudChallengeMission::getInstance(), nullptr);
    } else {
      EXPECT_EQ(hud->huds()[hud->huds().count() - 1], HudChallengeMission::getInstance());
    }
    // What the set-up record hands the elements.
    const ActiveSkillConfig& config = ActiveSkillHud::getInstance()->config();
    EXPECT_EQ(config.charaId, 7);
    EXPECT_EQ(config.actorId, 0xABCD);
    EXPECT_EQ(config.skillCount, 4);
    EXPECT_EQ(config.skills[3], 44);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(config.equipment[i], i + 1);
    EXPECT_EQ(config.sharedEquipment[2], 9);
    EXPECT_TRUE(MinimapHud::getInstance()->hasDistinctMasters());
    EXPECT_FALSE(CinematicMessageHud::getInstance()->usesVariantTexts());
    scene_->destroyChildren();
    EXPECT_EQ(D2APlayerHUD::getInstance(), nullptr);
    EXPECT_EQ(MissionSummaryHud::getInstance(), nullptr);
    EXPECT_EQ(D2aBossRoboHud::getInstance(), nullptr);
  }
}

TEST_F(PlayerHudTest, ElementsShowTogetherInTheFrameAfterTheLastHasLoaded) {
  // A panel that exists already is listed where it is; it stays inactive
  // (loading) while its parent is never queried.
  auto* loader = new ("Loader") ovn::TaskBase(nullptr, "Loader", 0, 0);
  MissionSummaryHud* loading = MissionSummaryHud::createInstance(loader);
  D2APlayerHUD* hud = makeHud();
  EXPECT_EQ(hud->huds()[0], loading);
  hud->setAllVisible(false);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_FALSE(hud->isActive());
  for (const HudBase* element : hud->huds()) EXPECT_FALSE(element->getVisible()) << element->kind();
  EXPECT_EQ(PlayerInfoHud::getInstance()->drawnFrames(), 0);
  loading->setFlags(ovn::TaskBase::kFlagActive);
  frame();
  EXPECT_TRUE(hud->isActive());
  EXPECT_TRUE(hud->isHudShown());
  for (const HudBase* element : hud->huds()) {
    // The active-skill selector turns itself invisible again while all its
    // layers are hidden (until the hero's skill mode shows it); the
    // minimap disables itself without a stage map; the sector information
    // hides itself until a sector shows.
    if (element->kind() == ActiveSkillHud::kKind || element->kind() == SectorInfoHud::kKind) continue;
    EXPECT_EQ(element->isVisible(), element->kind() != MinimapHud::kKind) << element->kind();
  }
  EXPECT_FALSE(ActiveSkillHud::getInstance()->isVisible());
  EXPECT_EQ(PlayerInfoHud::getInstance()->drawnFrames(), 1);
  scene_->destroyChildren();
  loader->destroyNow();
}

TEST_F(PlayerHudTest, CodeThreeStopsOnlyThePostUpdatesAndFourResumesThem) {
  D2APlayerHUD* hud = makeHud();
  untilActive(*hud);  // the elements became active, then the manager
  PlayerInfoHud* info = PlayerInfoHud::getInstance();
  ASSERT_EQ(info->drawnFrames(), 1);
  ASSERT_EQ(info->skillPanel().state(), PlayerASkillCooldown::kShowing);
  send(D2APlayerHUD::kCodeStop);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(info->drawnFrames(), 1);
  EXPECT_EQ(info->skillPanel().state(), PlayerASkillCooldown::kShown);  // its fade went on
  send(D2APlayerHUD::kCodeResume);
  frame();
  EXPECT_EQ(info->drawnFrames(), 2);
}

TEST_F(PlayerHudTest, CodeOneHidesUnlessItsValueIsOneAndOnlyWithoutAnOverride) {
  GameTask* game = GameTask::createInstance(scene_);
  ASSERT_NE(game, nullptr);
  D2APlayerHUD* hud = makeHud();
  struct Case {
    std::vector<std::int32_t> ints;
    std::int32_t overrideId;
    bool shown;
  };
  const Case cases[] = {
      {{}, -1, false}, {{0}, -1, false}, {{2}, -1, false}, {{1}, -1, true}, {{3}, -1, true}, {{}, 5, true},
  };
  for (const Case& c : cases) {
    send(D2APlayerHUD::kCodeResume);
    game->setSpecialModeIndex(c.overrideId);
    send(D2APlayerHUD::kCodeHide, c.ints);
    EXPECT_EQ(hud->isHudShown(), c.shown) << (c.ints.empty() ? -1 : c.ints[0]) << " " << c.overrideId;
  }
  game->setSpecialModeIndex(-1);
}

TEST_F(PlayerHudTest, OnlineTheEventStateUndoesACodeThreeTheNextFrameUnlessATriggerEventPlays) {
  NetTask* net = NetTask::create(scene_);
  net->setOnlineFlag(0, true);
  EventManager* events = EventManager::createInstance(scene_);
  ASSERT_NE(events, nullptr);
  D2APlayerHUD* hud = makeHud();
  untilActive(*hud);
  send(D2APlayerHUD::kCodeStop);
  EXPECT_FALSE(hud->isHudShown());
  const std::int32_t drawn = PlayerInfoHud::getInstance()->drawnFrames();
  frame();
  EXPECT_TRUE(hud->isHudShown());
  EXPECT_EQ(PlayerInfoHud::getInstance()->drawnFrames(), drawn + 1);
  // A trigger-kind-1 event hides it each frame, whatever the messages say.
  EventTask trigger("hud_trigger_event");
  trigger.setTriggerKind(1);
  EventInvoker::getInstance()->observer()->notifyStarted(trigger);
  ASSERT_TRUE(events->isTriggerEventPlaying());
  send(D2APlayerHUD::kCodeResume);
  frame();
  EXPECT_FALSE(hud->isHudShown());
  EXPECT_EQ(PlayerInfoHud::getInstance()->drawnFrames(), drawn + 1);
  EventInvoker::getInstance()->observer()->notifyStopped(trigger);
  frame();
  EXPECT_TRUE(hud->isHudShown());
}

TEST_F(PlayerHudTest, HidingTwiceAndShowingOnceShowsAndKindsSelectTheirElements) {
  D2APlayerHUD* hud = makeHud();
  frame();
  frame();
  hud->setAllShown(false);
  hud->setAllShown(false);
  for (const HudBase* element : hud->huds()) {
    EXPECT_FALSE(element->getShown());
    EXPECT_FALSE(element->isDrawEnabled());
  }
  hud->setAllShown(true);
  for (const HudBase* element : hud->huds()) EXPECT_TRUE(element->getShown() && element->isDrawEnabled());
  hud->setShownByKind(0x4, false);
  for (const HudBase* element : hud->huds()) {
    EXPECT_EQ(element->getShown(), element != PlayerInfoHud::getInstance()) << element->kind();
  }
  const std::int32_t drawn = PlayerInfoHud::getInstance()->drawnFrames();
  frame();
  EXPECT_EQ(PlayerInfoHud::getInstance()->drawnFrames(), drawn);
}

TEST_F(PlayerHudTest, TheRootRunsItsGaugesCollisionPassesOnlyWhileTheyRunAndHudPassesUntilTheyDie) {
  D2AIngameHUD* ingame = D2AIngameHUD::createInstance(scene_);
  EXPECT_TRUE(ingame->query());  // no gauge: ready
  CountingGauge* gauges[4];
  for (CountingGauge*& gauge : gauges) gauge = new ("CountingGauge") CountingGauge(scene_);
  auto [running, suspended, inactive, dying] = gauges;
  EXPECT_EQ(ingame->huds().count(), 4u);
  EXPECT_FALSE(ingame->query());  // its gauges are not active yet
  frame();
  frame();  // the gauges became active in the first, the root in the second
  ASSERT_TRUE(ingame->isActive());
  std::int32_t before[4][6];
  for (int g = 0; g < 4; ++g) {
    for (int pass = 0; pass < 6; ++pass) before[g][pass] = gauges[g]->calls(pass);
  }
  EXPECT_EQ(before[0][0], 1);
  suspended->suspend();
  dying->kill();
  inactive->ready_ = false;
  inactive->clearFlags(ovn::TaskBase::kFlagActive);
  constexpr int kFrames = 6;
  for (int i = 0; i < kFrames; ++i) {
    paused.store(i >= kFrames - 2);  // between frames, on this thread
    frame();
  }
  auto calls = [&](int g, int pass) { return gauges[g]->calls(pass) - before[g][pass]; };
  // The killed gauge was deleted by the delete passes and left the list.
  EXPECT_EQ(ingame->huds().count(), 3u);
  const std::int32_t expected[6] = {kFrames - 2, 2, kFrames, kFrames - 2, 2, kFrames};
  for (int pass = 0; pass < 6; ++pass) EXPECT_EQ(calls(0, pass), expected[pass]) << pass;
  EXPECT_TRUE(running->deltasRight());
  for (int g : {1, 2}) {
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(calls(g, pass), 0) << g << " " << pass;
    for (int pass = 3; pass < 6; ++pass) EXPECT_EQ(calls(g, pass), expected[pass]) << g << " " << pass;
  }
  EXPECT_FALSE(ingame->query());  // a gauge is not active
}

// A gauge is deleted with its owner (an enemy's unit, say) without a kill
// of its own: from the owner's kill on it gets no pass, so no draw of it is
// left for the renderer when the delete pass frees it.
TEST_F(PlayerHudTest, AGaugeWhoseOwnerIsKilledGetsNoPassUntilItIsDeletedWithIt) {
  D2AIngameHUD* ingame = D2AIngameHUD::createInstance(scene_);
  auto* owner = new ("Owner") ovn::TaskBase(scene_, "Owner", 0, 0);
  auto* gauge = new ("CountingGauge") CountingGauge(owner);
  frame();
  frame();
  ASSERT_TRUE(ingame->isActive());
  ASSERT_EQ(gauge->calls(0), 1);
  std::int32_t before[6];
  for (int pass = 0; pass < 6; ++pass) before[pass] = gauge->calls(pass);
  owner->kill();
  for (int i = 1; i < ovn::TaskBase::kDeleteCountdown; ++i) {
    frame();
    ASSERT_EQ(ingame->huds().count(), 1u);  // not deleted yet
    for (int pass = 0; pass < 6; ++pass) EXPECT_EQ(gauge->calls(pass), before[pass]) << i << " " << pass;
  }
  frame();
  EXPECT_EQ(ingame->huds().count(), 0u);
}

// A task of the distributed post-execute phase that hands the root a gauge
// once.
class GaugeAdder final : public ovn::TaskBase {
public:
  GaugeAdder(ovn::TaskBase* parent, HudBase* gauge) : TaskBase(parent, "GaugeAdder", 0, 0), gauge_(gauge) {}
  void postExecute(float) override {
    if (gauge_) D2AIngameHUD::getInstance()->addHud(gauge_);
    gauge_ = nullptr;
  }

private:
  HudBase* gauge_;
};

TEST_F(PlayerHudTest, AGaugeAddedInTheDistributedPhaseJoinsTheListInTheNextSerialPhase) {
  D2AIngameHUD* ingame = D2AIngameHUD::createInstance(scene_);
  frame();
  auto* gauge = new ("CountingGauge") CountingGauge(scene_);
  ingame->removeHud(gauge);
  EXPECT_EQ(ingame->huds().count(), 0u);
  new ("GaugeAdder") GaugeAdder(ovn::TopPriorityTask::getInstance(), gauge);
  frame();  // the adder runs on a distribution thread
  EXPECT_EQ(ingame->huds().count(), 0u);
  frame();
  ASSERT_EQ(ingame->huds().count(), 1u);
  EXPECT_EQ(ingame->huds()[0], gauge);
}

// Tasks of the distributed post-execute phase that hand the root gauges out
// of step: the gate (the first item) holds its thread until the first adder
// (the next item) has begun on the other thread; that adder hands its gauge
// and then holds its thread until the second adder, which the gate's thread
// takes next, has handed its own. The gauges arrive in the items' order, but
// on the threads crosswise whenever the gate runs on distribution thread 0.
class SteppedGaugeAdder final : public ovn::TaskBase {
public:
  SteppedGaugeAdder(ovn::TaskBase* parent, HudBase* gauge, ovn::thread::Event* waitFor, ovn::thread::Event* thenSet,
                    bool waitAfter)
      : TaskBase(parent, "SteppedGaugeAdder", 0, 0), gauge_(gauge), waitFor_(waitFor), thenSet_(thenSet),
        waitAfter_(waitAfter) {}
  // Steps once, in its first post-execute.
  void postExecute(float) override {
    if (done_) return;
    done_ = true;
    thread = ovn::currentDistThread();
    if (waitFor_ && !waitAfter_) wait();
    if (gauge_) D2AIngameHUD::getInstance()->addHud(gauge_);
    if (thenSet_) thenSet_->set();
    if (waitFor_ && waitAfter_) wait();
  }
  std::atomic<std::int32_t> thread{-1};
  std::atomic<bool> met{true};

private:
  void wait() {
    if (waitFor_->wait(10 * 1000 * 1000) != ovn::thread::Event::kSignalled) met = false;
  }
  bool done_ = false;
  HudBase* gauge_;
  ovn::thread::Event* waitFor_;
  ovn::thread::Event* thenSet_;
  bool waitAfter_;
};

TEST_F(PlayerHudTest, GaugesAddedInTheDistributedPhaseJoinInTheItemsOrderWhateverThreadRanThem) {
  D2AIngameHUD* ingame = D2AIngameHUD::createInstance(scene_);
  frame();
  ovn::TaskBase* parallel = ovn::TopPriorityTask::getInstance();
  std::vector<HudBase*> expected;
  bool crosswise = false;
  // Which thread takes the gate follows the scheduler: rounds until one ran
  // crosswise. On a loaded machine one thread can win the gate many rounds
  // in a row, so the bound is far above what a fair start needs (a round
  // takes well under a millisecond).
  for (int round = 0; round < 512 && !crosswise; ++round) {
    SCOPED_TRACE(round);
    ovn::thread::Event firstBegun(nullptr, true, false);
    ovn::thread::Event secondAdded(nullptr, true, false);
    CountingGauge* gauges[2] = {new ("CountingGauge") CountingGauge(scene_),
                                new ("CountingGauge") CountingGauge(scene_)};
    for (CountingGauge* gauge : gauges) ingame->removeHud(gauge);
    auto* gate = new ("SteppedGaugeAdder") SteppedGaugeAdder(parallel, nullptr, &firstBegun, nullptr, false);
    auto* first = new ("SteppedGaugeAdder") SteppedGaugeAdder(parallel, gauges[0], &secondAdded, &firstBegun, true);
    auto* second = new ("SteppedGaugeAdder") SteppedGaugeAdder(parallel, gauges[1], nullptr, &secondAdded, false);
    frame();  // the adders run on the distribution threads
    frame();  // the root's query takes the gauges in
    EXPECT_TRUE(gate->met.load() && first->met.load());
    EXPECT_EQ(first->thread.load() + second->thread.load(), 1);  // one on each thread
    crosswise = crosswise || first->thread.load() == 1;
    expected.push_back(gauges[0]);
    expected.push_back(gauges[1]);
    ASSERT_EQ(ingame->huds().count(), expected.size());
    for (std::uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ingame->huds()[i], expected[i]) << i;
    for (SteppedGaugeAdder* adder : {gate, first, second}) adder->kill();
  }
  EXPECT_TRUE(crosswise);
}

}  // namespace
}  // namespace vask
