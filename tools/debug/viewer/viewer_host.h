#pragma once
// ViewerHost: what the program's viewer option brings up. The resource
// viewer lives in a battle on the debug stage: the host adds a launch scene
// to the game's flow, which after the boot's launch scene reads the debug
// stage's set (a set no list names, so the boot never reads it) and starts
// its battle: its sky (area 0) and its ground (area 1) stand around the
// origin, where the viewer shows what it opens. Without that set the launch
// scene starts the battle of the stage list's first record instead. Once
// the battle runs the host makes the Viewer and its tool
// window (ViewUI) under the battle's task, sets the tool up, and opens the
// file it was given (a resource or a ".viewer" configuration); in the tool's
// mode 1 ("ViewerMode" 1) it makes the character viewer under the battle
// instead and activates it once it is ready. Files dropped
// on the window then reach the viewer through the window's dropped-file
// function, which the viewer installs.
//
// With an echo installed the host reports, one line each: the battle's
// stage and set (the debug stage's, or the first record's), the viewer made,
// the file opened, and each new set of views once all of them are active:
// their file names, the draw orders the viewer's draw gave them, the current
// view and the camera's eye (view 0); in mode 1 the character viewer
// active and each battle unit it adds (name, members) once it is idle again,
// so a program test can follow the viewer.
//
// Threads: install/remove on the program's first thread before and after
// the application; the tasks on the task tree's thread.

#include <cstdint>
#include <string>

#include "engine/app/task_base.h"

namespace ovn {

class ViewerHost final : public TaskBase {
public:
  static constexpr const char* kLaunchUnit = "ViewerLaunch";
  // The debug stage: its stage id, which no stage list row carries (the
  // battle then takes the stage list's default record for its stage's
  // data), and its set, resource/common/database/set/<set>.bin.
  static constexpr const char* kDebugStage = "PTDEBUG_DEBUGSTAGE";
  static constexpr const char* kDebugStageSet = "PTDEBUG_DEBUGSTAGE";

  // Before the application: the launch scene becomes a unit of the flow and
  // its first scene; file is opened once the viewer is up (copied).
  static void install(const char* file);
  static void remove();
  static bool isInstalled();
  static void setEcho(void (*echo)(const char* line));
  // The boot's debug-task step: the host task under root (nothing when not
  // installed).
  static void createTask(TaskBase* root);
  static ViewerHost* getInstance();

  ~ViewerHost() override;
  void execute(float dt) override;

  std::int32_t state() const { return state_; }
  bool opened() const { return opened_; }

private:
  explicit ViewerHost(TaskBase* parent);
  void echoChanges();
  void echoCharaChanges();

  std::int32_t state_ = 0;
  bool opened_ = false;
  std::string lastViews_;
  std::int32_t reportedUnits_ = 0;
};

}  // namespace ovn
