/*
 * Builds the engine's system tasks as children of one task and polls the input devices on every
 * execute. The game hooks in through a table of creator functions behind an atomic pointer.
 * Construction reads it once for the scene, event, collision and camera tasks, while execute reads
 * it again on each call for the sound manager, so a table installed after construction affects
 * only the latter.
 */
#include "engine/app/top_priority_task.h"

#include <atomic>

#include "engine/app/message/message_system.h"
#include "engine/app/parallel_tasks.h"
#include "engine/app/script/script_task.h"
#include "engine/app/timer.h"
#include "engine/app/video_player.h"
#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "engine/diag/profiler.h"
#include "engine/input/game_keyboard.h"
#include "engine/input/touch_device.h"
#include "engine/online/user_service_manager.h"

namespace ovn {
namespace {

TopPriorityTask* topPriorityTaskInstance = nullptr;
std::atomic<const TopPriorityTask::GameTasks*> gameTasks{nullptr};

void runCreator(void (*creator)(TaskBase*), TaskBase* parent) {
  if (creator) creator(parent);
}

}  // namespace

void TopPriorityTask::setGameTasks(const GameTasks* tasks) { gameTasks.store(tasks); }

TopPriorityTask* TopPriorityTask::create(TaskBase* parent) {
  if (!parent) return nullptr;
  return new ("TopPriorityTask") TopPriorityTask(parent);
}

TopPriorityTask* TopPriorityTask::getInstance() { return topPriorityTaskInstance; }

TopPriorityTask::TopPriorityTask(TaskBase* parent) : TaskBase(parent, "TopPriorityTask", 0, kParallelMask) {
  // Set before any child is created, so a creator that calls getInstance already gets this task,
  // with its later children still absent.
  topPriorityTaskInstance = this;
  const GameTasks* game = gameTasks.load();
  // Without an installed table this default holds null creators only; runCreator skips them and
  // just the engine's own children are made.
  const GameTasks none;
  if (!game) game = &none;
  vask::message::MessageSystem::create(this);
  runCreator(game->createSceneEffectArea, this);
  ScriptTask::setTask(this);
  runCreator(game->createEventManagers, this);
  vask::VideoPlayer::createInstance(this);
  runCreator(game->createCollisionTask, this);
  CollisionParallelTask::create(this);
  HudParallelTask::create(this);
  runCreator(game->createCameraController, this);
}

TopPriorityTask::~TopPriorityTask() {
  // The children go first, while the instance still names this task.
  destroyChildren();
  if (topPriorityTaskInstance == this) topPriorityTaskInstance = nullptr;
}

void TopPriorityTask::execute(float dt) {
  if (const GameTasks* game = gameTasks.load()) runCreator(game->createSoundManager, this);
  // The users get the timer's capped, multiplied delta instead of dt: a measured 0.2 s at
  // multiplier 1 arrives as 0.1 s.
  if (UserServiceManager* users = UserServiceManager::getInstance()) users->update(getGameDeltaTime());
  {
    ScopedProfileMark mark("Controller::update");
    if (WindowSettings::PadUpdate padUpdate = WindowSettings::padUpdate()) padUpdate();
  }
  {
    ScopedProfileMark mark("TouchDevice::staticUpdate");
    TouchDevice::staticUpdate(dt);
  }
  {
    ScopedProfileMark mark("Keyboard::update");
    GameKeyboard::refresh();
  }
  if (WindowSettings* settings = WindowSettings::getInstance()) settings->checkFullScreenShortcut();
}

void TopPriorityTask::draw(float dt) {
  if (ErrorMessage* list = ErrorMessage::instance_) list->update(dt);
}

}  // namespace ovn
