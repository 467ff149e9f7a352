#pragma once
// TopPriorityTask: the first permanent child of RootTask, which owns the
// engine's system tasks and polls the input at the start of every execute
// phase.
//
// Its construction creates, in this order (the order in which they run their
// in-order phases): the message system, the scene effect area, the script
// task, the 3D event manager and the event manager, the video player, the
// collision task, CollisionParallelTask, HudParallelTask, the camera
// controller. Its parallel mask distributes its children's post-execute.
//
// The scene effect area, the event managers, the collision task, the camera
// controller and the game's sound manager are game code, which the engine
// does not include: the game installs their creators (setGameTasks) before
// the boot task creates this task; a missing creator creates nothing.
//
// Threads: MainThread (task code), start-up and shutdown.

#include <cstdint>

#include "engine/app/task_base.h"

namespace ovn {

class TopPriorityTask final : public TaskBase {
public:
  // Phase 2 (post-execute) of the children is distributed.
  static constexpr std::uint32_t kParallelMask = 1u << kPhasePostExecute;

  // Creators of the game's system tasks; each takes the top-priority task as
  // parent. createSoundManager creates the game's sound manager unless it
  // exists (run at every execute).
  struct GameTasks {
    void (*createSceneEffectArea)(TaskBase* parent) = nullptr;
    void (*createEventManagers)(TaskBase* parent) = nullptr;  // the 3D event manager, then the event manager
    void (*createCollisionTask)(TaskBase* parent) = nullptr;
    void (*createCameraController)(TaskBase* parent) = nullptr;
    void (*createSoundManager)(TaskBase* parent) = nullptr;
  };
  // tasks must outlive the installation; null removes it.
  static void setGameTasks(const GameTasks* tasks);

  // Nothing without a parent; otherwise the new task (tag "TopPriorityTask",
  // heap 0) with its children.
  static TopPriorityTask* create(TaskBase* parent);
  static TopPriorityTask* getInstance();

  ~TopPriorityTask() override;
  bool query() override { return true; }
  // The game's sound manager when missing, the pad layer's update, the
  // touch device's update, the keyboard copy's refresh and the Alt+Enter
  // check.
  void execute(float dt) override;
  void postExecute(float) override {}
  // The error list's per-frame update.
  void draw(float dt) override;
  void swap(float) override {}

private:
  explicit TopPriorityTask(TaskBase* parent);
};

}  // namespace ovn
