/*
 * Drives event sub-tasks first by hand and then through the event manager, and after that steps
 * interpolation chunks with times chosen to give exact values. A sub-task goes from new to started
 * to finished, and its update() does nothing visible until it reports ready. The sub-tasks, the
 * service hooks and the render settings are reached through global state, so the manager test puts
 * back what it installs before it returns.
 */
#include "game/event/subtask/event_sub_task.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/task_base.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/event2d/event2d_message.h"
#include "game/event/runtime/event_manager.h"
#include "engine/render/config/render_config.h"
#include "game/event/subtask/event_effect.h"
#include "game/event/subtask/event_enemy.h"
#include "game/event/subtask/event_render.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "game/event/subtask/event_system.h"
#include "game/event/subtask/interpolate_value_chunk.h"

namespace vask {
namespace {

// Readiness is set by the test, and each hook only counts its calls, so a test can tell which hook
// an update() reached.
class GatedSubTask final : public EventSubTask {
public:
  std::int32_t kind() const override { return 16; }
  bool isReady(float) override { return ready; }
  void start() override { ++starts; }
  void onUpdate(float) override { ++updates; }
  void onFinish() override { ++finishes; }
  bool ready = false;
  int starts = 0;
  int updates = 0;
  int finishes = 0;
};

TEST(EventSubTaskTest, StartsOnTheFirstReadyFrameAndUpdatesFromTheNext) {
  GatedSubTask task;
  task.update(0.1f);
  task.update(0.1f);
  EXPECT_EQ(task.state(), EventSubTask::kStateNew);
  // One sum covers both hooks: while the task isn't ready, neither start() nor onUpdate() may run.
  EXPECT_EQ(task.starts + task.updates, 0);
  task.ready = true;
  task.update(0.1f);
  EXPECT_EQ(task.state(), EventSubTask::kStateStarted);
  EXPECT_EQ(task.starts, 1);
  EXPECT_EQ(task.updates, 0);
  task.update(0.1f);
  EXPECT_EQ(task.updates, 1);
  task.finish();
  // An update after finish() must reach neither onUpdate() nor a second onFinish(), so both counts
  // stay at 1.
  task.update(0.1f);
  EXPECT_TRUE(task.isFinished());
  EXPECT_EQ(task.updates, 1);
  EXPECT_EQ(task.finishes, 1);
  EXPECT_STREQ(EventSubTask::kindName(task.kind()), "EVENT_EFFECT");
  EXPECT_STREQ(EventSubTask::kindName(3), "UNKNOWN");
}

TEST(EventSubTaskTest, SingletonsAreMadeOnceAndAfreshAfterDestroy) {
  EventUI* ui = EventUI::setTask();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(EventUI::setTask(), ui);
  // Starting the first instance makes the state check below meaningful: a fresh object is new
  // again, while a reused one would still be started. Comparing pointers would not do, since the
  // allocator may hand out the same address.
  ui->startNow();
  EventUI::destroyInstance();
  EXPECT_EQ(EventUI::getInstance(), nullptr);
  EventUI* fresh = EventUI::setTask();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->state(), EventSubTask::kStateNew);
  EXPECT_FALSE(fresh->isResultBusy());
  delete fresh;  // the destructor clears the instance too
  EXPECT_EQ(EventUI::getInstance(), nullptr);
}

TEST(EventSubTaskTest, TheManagerListsEachSubTaskOnceAndWaitsForItsStart) {
  ovn::TaskBase parent{nullptr, "parent", 0, 0};
  EventManager* manager = EventManager::createInstance(&parent);
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->isStageReady());
  // The hook is a lambda without captures, so it can only read a static. The value is set again by
  // hand because a static outlives one run of the test.
  static bool enemiesActive = false;
  enemiesActive = false;
  EventSubTaskServices services;
  services.isEnemyManagerActive = [] { return enemiesActive; };
  setEventSubTaskServices(&services);
  manager->prepareStage(nullptr, {}, {}, 0);
  manager->setTask(0x200);  // already listed by the preparation
  // The six stage sub-tasks, the UI, the theater scene, the seamless
  // message and the two stage-direction slots.
  EXPECT_EQ(manager->subTaskCount(), 11u);
  // The seamless message, on its window, with the effect over it.
  ASSERT_NE(Event2DMessage::getInstance(), nullptr);
  EXPECT_NE(Event2DMessage::getInstance()->window(), nullptr);
  EXPECT_NE(Event2DMessage::getInstance()->overlay(), nullptr);
  EXPECT_FALSE(manager->isStageReady());  // the list loader has not run
  // The enemy sub-task waits for a running enemy manager, the render ones
  // for the render settings.
  for (int frame = 0; frame < 8; ++frame) manager->execute(0.1f);
  EXPECT_FALSE(manager->isStageReady());
  EXPECT_EQ(EventEnemy::getInstance()->state(), EventSubTask::kStateNew);
  EXPECT_EQ(EventRenderPostFx::getInstance()->state(), EventSubTask::kStateNew);
  // The effect sub-task started in the same frames, so one that waits does not hold back the
  // others.
  EXPECT_EQ(EventEffect::getInstance()->state(), EventSubTask::kStateStarted);
  enemiesActive = true;
  ovn::RenderConfig::create();
  int frames = 0;
  // The cap turns a stage that never gets ready into a failed check below instead of an endless
  // loop.
  while (!manager->isStageReady() && frames < 8) {
    // The theater scene waits for its window, a task under the manager.
    manager->queryChildren();
    manager->execute(0.1f);
    ++frames;
  }
  EXPECT_TRUE(manager->isStageReady());
  EXPECT_EQ(EventUI::getInstance()->state(), EventSubTask::kStateStarted);
  EXPECT_EQ(EventRenderMaterial::getInstance()->state(), EventSubTask::kStateStarted);
  EXPECT_EQ(manager->getEnemyHoldState(), -1);
  manager->resetStage();
  EXPECT_EQ(manager->subTaskCount(), 0u);
  EXPECT_EQ(EventUI::getInstance(), nullptr);
  // The list needs one element type, hence the casts to the base. A reset must destroy the
  // instances, not just take them off the manager's list.
  for (const EventSubTask* gone : {static_cast<const EventSubTask*>(EventEffect::getInstance()),
                                   static_cast<const EventSubTask*>(EventEnemy::getInstance()),
                                   static_cast<const EventSubTask*>(EventSystem::getInstance()),
                                   static_cast<const EventSubTask*>(EventRenderPostFx::getInstance()),
                                   static_cast<const EventSubTask*>(EventRenderMaterial::getInstance())}) {
    EXPECT_EQ(gone, nullptr);
  }
  EXPECT_EQ(manager->getEnemyHoldState(), -1);
  parent.destroyChildren();
  ovn::RenderConfig::destroy();
  // The services object is a local, so the global pointer to it has to be cleared before it goes
  // out of scope.
  setEventSubTaskServices(nullptr);
}

TEST(InterpolateValueChunkTest, AChannelArrivesOnTheStepThatReachesItsDuration) {
  InterpolateValueChunk chunk;
  EXPECT_TRUE(chunk.isFinished());  // an empty chunk
  // Channel 0 covers 10 in 2 seconds, so each 0.5 step adds 2.5. Channel 1 starts at its target,
  // and channel 2 has no duration.
  const float starts[3] = {0.0f, 1.0f, 4.0f};
  const float targets[3] = {10.0f, 1.0f, 8.0f};
  const float durations[3] = {2.0f, 2.0f, 0.0f};
  static std::vector<float> seen;
  seen.clear();
  ASSERT_TRUE(chunk.setup(starts, targets, durations, 3,
                          [](const InterpolateChannel* channels, std::int32_t) { seen.push_back(channels[0].current); }));
  EXPECT_FLOAT_EQ(chunk.current(2), 8.0f);  // duration 0: at its target at once
  for (float expected : {2.5f, 5.0f, 7.5f, 10.0f}) {
    EXPECT_FALSE(chunk.isFinished());
    chunk.update(0.5f);
    EXPECT_FLOAT_EQ(chunk.current(0), expected);
  }
  EXPECT_TRUE(chunk.isFinished());
  EXPECT_EQ(seen, (std::vector<float>{2.5f, 5.0f, 7.5f, 10.0f}));  // the last values too
  chunk.update(0.5f);
  EXPECT_FLOAT_EQ(chunk.current(0), 10.0f);
  EXPECT_FLOAT_EQ(chunk.current(2), 8.0f);

  // Three channels were accepted above, four are refused. A refused setup must leave the earlier
  // channels and their values as they were.
  const float four[4] = {};
  EXPECT_FALSE(chunk.setup(four, four, four, 4, nullptr));
  EXPECT_EQ(chunk.count(), 3);
  EXPECT_FLOAT_EQ(chunk.current(0), 10.0f);
}

TEST(InterpolateValueChunkTest, ALongStepClampsAndAHeldChannelKeepsTheChunkOpen) {
  InterpolateValueChunk chunk;
  const float starts[2] = {0.0f, 0.0f};
  const float targets[2] = {10.0f, 4.0f};
  ASSERT_TRUE(chunk.setupUniform(starts, targets, 2.0f, 2, nullptr));
  EXPECT_FALSE(chunk.isHeld(-1));
  // This holds channel 0, as its unchanged value after the next update shows; setHeld(0) releases
  // it. The -1 query is true while the hold is on.
  chunk.setHeld(1);
  EXPECT_TRUE(chunk.isHeld(-1));
  EXPECT_FALSE(chunk.isHeld(2));
  chunk.update(3.0f);
  EXPECT_FLOAT_EQ(chunk.current(0), 0.0f);
  EXPECT_FALSE(chunk.isFinished());
  chunk.setHeld(0);
  // The step is longer than the duration of 2, so the value must stop at 10 and not run on to 15.
  chunk.update(3.0f);
  EXPECT_FLOAT_EQ(chunk.current(0), 10.0f);
  // The value comes from the time passed in, not from the channel's progress: 4 * 1.0 / 2.0 is 2,
  // though the channel has already arrived. An index past the channels gives 0.
  EXPECT_FLOAT_EQ(chunk.valueAt(1, 1.0f), 2.0f);
  EXPECT_FLOAT_EQ(chunk.valueAt(5, 1.0f), 0.0f);
  EXPECT_TRUE(chunk.isFinished());

  InterpolateVectorChunk vector;
  ovn::math::Vector4 from{};
  ovn::math::Vector4 to{};
  to.x = 2.0f;
  to.z = -4.0f;
  vector.set(from, to, 1.0f);
  const ovn::math::Vector4 half = vector.evaluate(0.5f);
  EXPECT_FLOAT_EQ(half.x, 1.0f);
  EXPECT_FLOAT_EQ(half.z, -2.0f);
  EXPECT_FLOAT_EQ(half.w, 0.0f);
}

}  // namespace
}  // namespace vask
