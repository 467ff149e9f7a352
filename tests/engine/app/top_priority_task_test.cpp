/*
 * Runs TopPriorityTask and the two parallel tasks it creates inside a real task tree, with fakes
 * for everything the game supplies. The game's tasks come in through a table of creator functions,
 * the HUD, pause query and collision updates through static setters. Each frame drives the whole
 * tree from the root. Work on the test's own thread is recorded by name in a journal, which shows
 * its order; work on the distribution threads is only counted, in atomics.
 */
#include "engine/app/top_priority_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/parallel_tasks.h"
#include "engine/app/root_task.h"
#include "engine/app/script/script_task.h"
#include "engine/app/timer.h"
#include "engine/app/video_player.h"
#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "tests/engine/app/task_frame.h"

namespace ovn {
namespace {

// A game system task that records, in creation and execute order, its name.
std::vector<std::string>& taskJournal() {
  // The vector has no lock, so code that runs on the distribution threads must not write to it.
  static std::vector<std::string> entries;
  return entries;
}

class GameSystemTask : public TaskBase {
public:
  GameSystemTask(TaskBase* parent, const char* name) : TaskBase(parent, name, 0, 0), name_(name) {
    taskJournal().push_back(std::string("create ") + name);
  }
  // Ready at once, so the task already executes in the first frame after its creation.
  bool query() override { return true; }
  void execute(float) override { taskJournal().push_back(std::string("execute ") + name_); }

private:
  // Borrowed, not copied: callers pass string literals, which outlive the task.
  const char* name_;
};

std::atomic<int> soundManagerCalls{0};
// The pointer is dropped on purpose: the task hangs under its parent and goes when TearDown
// destroys the tree.
void createSceneTask(TaskBase* parent) { new ("Scene") GameSystemTask(parent, "scene"); }
void createEventTasks(TaskBase* parent) { new ("Events") GameSystemTask(parent, "events"); }
void createCollisionTaskFake(TaskBase* parent) { new ("Collision") GameSystemTask(parent, "collision"); }
void createCameraTask(TaskBase* parent) { new ("Camera") GameSystemTask(parent, "camera"); }
// Creates no task, so it shows up neither among the children nor in the journal, only in its
// count.
void createSoundManagerFake(TaskBase*) { soundManagerCalls.fetch_add(1); }

std::atomic<int> topPadUpdates{0};
// Writes to the journal as well as the counter, so that the test can see the pad poll come before
// the tasks of the same frame.
void countTopPadUpdate() {
  topPadUpdates.fetch_add(1);
  taskJournal().push_back("pad");
}

// The in-game HUD: counts its passes, which run on the distribution threads.
class FakeHud : public TaskBase, public ParallelHud {
public:
  explicit FakeHud(TaskBase* parent) : TaskBase(parent, "FakeHud", 0, 0) {}
  bool query() override { return ready; }
  // Gives callers that hold the object as a ParallelHud its TaskBase side.
  const TaskBase& hudTask() const override { return *this; }
  void collisionParallelUpdate(float dt) override { note(collision, collisionDt, dt); }
  void collisionParallelUpdatePaused(float dt) override { note(collisionPaused, collisionPausedDt, dt); }
  void collisionParallelPostUpdate(float dt) override { note(collisionPost, collisionPostDt, dt); }
  void hudParallelUpdate(float dt) override { note(hud, hudDt, dt); }
  void hudParallelUpdatePaused(float dt) override { note(hudPaused, hudPausedDt, dt); }
  void hudParallelPostUpdate(float dt) override { note(hudPost, hudPostDt, dt); }

  // Returned by query; while false, the HUD stays inactive and none of its passes may run.
  bool ready = true;
  std::atomic<int> collision{0}, collisionPaused{0}, collisionPost{0}, hud{0}, hudPaused{0}, hudPost{0};
  // The delta each pass was handed last.
  std::atomic<float> collisionDt{-1.0f}, collisionPausedDt{-1.0f}, collisionPostDt{-1.0f}, hudDt{-1.0f},
      hudPausedDt{-1.0f}, hudPostDt{-1.0f};

private:
  // Shared by the six passes. The stored deltas start at -1, which no test passes as a delta, so a
  // pass that never ran cannot look like one that was handed a real value.
  static void note(std::atomic<int>& calls, std::atomic<float>& last, float dt) {
    ++calls;
    last = dt;
  }
};

std::atomic<int> collisionSlotCalls[CollisionParallelTask::kSlotCount];
// An update is a plain function pointer that receives only the delta, so the slot is fixed at
// compile time and each instantiation counts for itself.
template <int Slot>
void countCollisionSlot(float) {
  collisionSlotCalls[Slot].fetch_add(1);
}
// Atomic because the pause query can be called from a distribution thread while the test thread
// owns the value.
std::atomic<bool> gamePaused{false};
bool isGamePaused() { return gamePaused.load(); }

class TopPriorityTaskTest : public ::testing::Test {
protected:
  // The counters are globals and keep their values between tests, so they are cleared first. The
  // distribution threads start before any task exists that could need them.
  void SetUp() override {
    taskJournal().clear();
    soundManagerCalls.store(0);
    topPadUpdates.store(0);
    gamePaused.store(false);
    for (auto& calls : collisionSlotCalls) calls.store(0);
    ErrorMessage::create();
    startTaskDistThreads();
    root_ = RootTask::create();
    game_.createSceneEffectArea = &createSceneTask;
    game_.createEventManagers = &createEventTasks;
    game_.createCollisionTask = &createCollisionTaskFake;
    game_.createCameraController = &createCameraTask;
    game_.createSoundManager = &createSoundManagerFake;
    // Hands over the address of a fixture member, so TearDown has to withdraw it before the
    // fixture goes.
    TopPriorityTask::setGameTasks(&game_);
    WindowSettings::setPadUpdate(&countTopPadUpdate);
  }
  void TearDown() override {
    // The order matters: the HUD and the callbacks are withdrawn first, then the tree is
    // destroyed, and only then are the threads released that its tasks run on.
    CollisionParallelTask::setHud(nullptr);
    CollisionParallelTask::setPauseQuery(nullptr);
    Timer::destroy();
    for (std::int32_t slot = 0; slot < CollisionParallelTask::kSlotCount; ++slot) {
      CollisionParallelTask::setUpdate(static_cast<CollisionParallelTask::Slot>(slot), nullptr);
    }
    if (RootTask* root = RootTask::getInstance()) root->destroyNow();
    releaseTaskDistThreads();
    TopPriorityTask::setGameTasks(nullptr);
    WindowSettings::setPadUpdate(nullptr);
    ErrorMessage::destroy();
  }
  void frame(float dt) { test::runTaskFrame(*root_, dt); }

  RootTask* root_ = nullptr;
  TopPriorityTask::GameTasks game_;
};

TEST_F(TopPriorityTaskTest, CreatesTheSystemTasksInOrderAndPollsInputFirst) {
  // Without a parent no task is made.
  EXPECT_EQ(TopPriorityTask::create(nullptr), nullptr);
  TopPriorityTask* top = TopPriorityTask::create(root_);
  ASSERT_NE(top, nullptr);
  // A sibling created after the top task. It must execute behind all the system tasks, which shows
  // that the whole subtree runs before later siblings.
  auto* later = new ("Later") GameSystemTask(root_, "later");
  (void)later;

  std::vector<const TaskBase*> children;
  for (TaskBase* child = top->firstChild(); child; child = child->nextSibling()) children.push_back(child);
  // Four of the nine come from the game's creators; the engine's own five are checked by index
  // below.
  ASSERT_EQ(children.size(), 9u);
  EXPECT_EQ(children[0], vask::message::MessageSystem::getInstance());
  EXPECT_EQ(children[2], ScriptTask::getInstance());
  EXPECT_EQ(children[4], vask::VideoPlayer::getInstance());
  EXPECT_NE(dynamic_cast<const CollisionParallelTask*>(children[6]), nullptr);
  EXPECT_NE(dynamic_cast<const HudParallelTask*>(children[7]), nullptr);
  // Post-execute is the only parallel phase, so the execute phase keeps the order that the journal
  // checks.
  EXPECT_EQ(top->parallelMask(), 1u << TaskBase::kPhasePostExecute);
  const std::vector<std::string> created = {"create scene", "create events", "create collision", "create camera",
                                            "create later"};
  EXPECT_EQ(taskJournal(), created);

  taskJournal().clear();
  for (int i = 0; i < 2; ++i) frame(1.0f / 30.0f);
  const std::vector<std::string> executed = {
      "pad", "execute scene", "execute events", "execute collision", "execute camera", "execute later",
      "pad", "execute scene", "execute events", "execute collision", "execute camera", "execute later"};
  EXPECT_EQ(taskJournal(), executed);
  EXPECT_EQ(soundManagerCalls.load(), 2);

  // The draw phase runs the error list's countdown.
  ErrorMessage::instance_->addFormat("%s", "brief");
  // 61 frames of 1/30 s make about 2.03 s, enough for the message to run out.
  for (int i = 0; i < 61; ++i) frame(1.0f / 30.0f);
  EXPECT_EQ(ErrorMessage::instance_->count(), 0u);
}

TEST_F(TopPriorityTaskTest, ParallelTasksRunTheirUpdatesOnTheDistributionThreadsEveryFrame) {
  TopPriorityTask* top = TopPriorityTask::create(root_);
  ASSERT_NE(top, nullptr);
  auto* hud = new ("FakeHud") FakeHud(root_);
  CollisionParallelTask::setHud(hud);
  CollisionParallelTask::setPauseQuery(&isGamePaused);
  CollisionParallelTask::setUpdate(CollisionParallelTask::kActorManager, &countCollisionSlot<0>);
  CollisionParallelTask::setUpdate(CollisionParallelTask::kActorEffect, &countCollisionSlot<1>);
  CollisionParallelTask::setUpdate(CollisionParallelTask::kEffectSequencer, &countCollisionSlot<2>);
  CollisionParallelTask::setUpdate(CollisionParallelTask::kSoundManager, &countCollisionSlot<3>);

  constexpr int kFrames = 300;
  for (int i = 0; i < kFrames; ++i) {
    // Pausing at index 200 gives 200 running and 100 paused frames. The plain and paused passes
    // split the frames between them; the post passes and the collision slots run in all 300.
    if (i == kFrames - 100) gamePaused.store(true);  // set between frames, on this thread
    frame(1.0f / 30.0f);
  }
  for (const auto& calls : collisionSlotCalls) EXPECT_EQ(calls.load(), kFrames);
  // The HUD became active in the first frame's query, before post-execute.
  EXPECT_EQ(hud->collision.load(), kFrames - 100);
  EXPECT_EQ(hud->collisionPaused.load(), 100);
  EXPECT_EQ(hud->collisionPost.load(), kFrames);
  EXPECT_EQ(hud->hud.load(), kFrames - 100);
  EXPECT_EQ(hud->hudPaused.load(), 100);
  EXPECT_EQ(hud->hudPost.load(), kFrames);

  // An inactive or killed HUD is not touched; the collision updates go on.
  auto* waiting = new ("FakeHud") FakeHud(root_);
  waiting->ready = false;
  CollisionParallelTask::setHud(waiting);
  frame(1.0f / 30.0f);
  EXPECT_EQ(waiting->collisionPost.load() + waiting->hudPost.load(), 0);
  CollisionParallelTask::setHud(hud);
  hud->kill();
  frame(1.0f / 30.0f);
  EXPECT_EQ(hud->collisionPost.load(), kFrames);
  EXPECT_EQ(hud->hudPost.load(), kFrames);
  // 300 frames plus one with the waiting HUD and one with the killed HUD.
  EXPECT_EQ(collisionSlotCalls[0].load(), kFrames + 2);
  CollisionParallelTask::setHud(nullptr);
}

// The HUD's passes take the unscaled game delta, channel 1 of the game
// timer: a slow motion (channel 0) and the frame's own delta leave them
// untouched.
TEST_F(TopPriorityTaskTest, TheHudPassesTakeTheTimersUnscaledChannel) {
  TopPriorityTask* top = TopPriorityTask::create(root_);
  ASSERT_NE(top, nullptr);
  auto* hud = new ("FakeHud") FakeHud(root_);
  CollisionParallelTask::setHud(hud);
  CollisionParallelTask::setPauseQuery(&isGamePaused);
  Timer::create(30);
  Timer* timer = Timer::getInstance();
  ASSERT_NE(timer, nullptr);
  // 0.01, 0.05 and the frame's 1/30 all differ, so the value a pass received tells its source. The
  // timer is never updated here, so both fields keep these values.
  timer->scaledDelta_ = 0.01f;
  timer->unscaledDelta_ = 0.05f;
  frame(1.0f / 30.0f);
  // The second frame is paused, so that between them the two frames reach all six passes.
  gamePaused.store(true);
  frame(1.0f / 30.0f);
  for (const std::atomic<float>* dt : {&hud->collisionDt, &hud->collisionPausedDt, &hud->collisionPostDt, &hud->hudDt,
                                        &hud->hudPausedDt, &hud->hudPostDt}) {
    EXPECT_FLOAT_EQ(dt->load(), 0.05f);
  }
  CollisionParallelTask::setHud(nullptr);
}

}  // namespace
}  // namespace ovn
