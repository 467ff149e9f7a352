#include "tools/debug/viewer/viewer_host.h"

#include <cstdio>

#include "game/camera/camera_controller.h"
#include "game/database/stage_list.h"
#include "game/database/stage_set.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/flow/action_part_task.h"
#include "game/flow/game_sequence_base.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "tools/debug/chara_viewer.h"
#include "tools/debug/viewer/view_common.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"

namespace ovn {
namespace {

bool viewerHostInstalled = false;
std::string hostFile;
void (*viewerHostEchoLine)(const char*) = nullptr;
ViewerHost* hostInstance = nullptr;

void echo(const std::string& line) {
  if (viewerHostEchoLine) viewerHostEchoLine(line.c_str());
}

// The launch scene: reads the debug stage's set while it loads, then ends
// at once and starts the battle of the debug stage, or of the stage list's
// first record when that set did not load.
class ViewerLaunch final : public vask::GameSequenceBase {
public:
  static SequenceTask* createUnit(SequenceController* controller) {
    return controller ? new (ViewerHost::kLaunchUnit) ViewerLaunch(controller) : nullptr;
  }
  bool loadStep() override {
    vask::Set* sets = vask::Set::getInstance();
    return !sets || !sets->updateLateSet(ViewerHost::kDebugStageSet);
  }
  void updateScene(float) override {
    if (ended_) return;
    ended_ = true;
    vask::requestSequenceEnd();
  }
  void selectNext(NextSequenceInfo& info) override {
    vask::ActionPartSequenceParam battle;
    const vask::Set* sets = vask::Set::getInstance();
    if (sets && sets->findStageData(ViewerHost::kDebugStageSet)) {
      battle.stageName.assignCStr(ViewerHost::kDebugStage);
      battle.setName.assignCStr(ViewerHost::kDebugStageSet);
    } else {
      const vask::StageList* stages = vask::StageList::getInstance();
      const vask::StageRecord* stage = stages && stages->count() > 0 ? stages->recordAt(0) : nullptr;
      if (!stage) {
        GameSequenceBase::selectNext(info);
        return;
      }
      battle.stageName.assignCStr(stage->name);
      battle.setName.assignCStr(stage->battleSetName);
    }
    echo("viewer: battle stage " + std::string(battle.stageName.c_str()) + " set " + battle.setName.c_str());
    info.setSingle(battle);
  }

private:
  explicit ViewerLaunch(TaskBase* parent) : GameSequenceBase(parent, ViewerHost::kLaunchUnit) {}
  bool ended_ = false;
};

}  // namespace

void ViewerHost::install(const char* file) {
  hostFile = file ? file : "";
  viewerHostInstalled = true;
  vask::GameSequenceController::addProgramUnit(kLaunchUnit, &ViewerLaunch::createUnit);
  vask::GameSequenceController::setFirstUnit(kLaunchUnit);
}

void ViewerHost::remove() {
  viewerHostInstalled = false;
  hostFile.clear();
  viewerHostEchoLine = nullptr;
}

bool ViewerHost::isInstalled() { return viewerHostInstalled; }
void ViewerHost::setEcho(void (*line)(const char*)) { viewerHostEchoLine = line; }

void ViewerHost::createTask(TaskBase* root) {
  if (viewerHostInstalled && root && !hostInstance) hostInstance = new ("ViewerHost") ViewerHost(root);
}

ViewerHost* ViewerHost::getInstance() { return hostInstance; }

ViewerHost::ViewerHost(TaskBase* parent) : TaskBase(parent, "ViewerHost", 0, 0) {}

ViewerHost::~ViewerHost() {
  if (hostInstance == this) hostInstance = nullptr;
}

void ViewerHost::execute(float) {
  Viewer* viewer = Viewer::getInstance();
  switch (state_) {
    case 0: {
      // The battle runs: the viewer and its tool window live in it.
      vask::ActionPartTask* battle = vask::ActionPartTask::getInstance();
      if (!battle || !battle->isActive()) return;
      viewer = Viewer::create(battle);
      ViewUI::create(battle);
      echo("viewer: made");
      state_ = 1;
      return;
    }
    case 1: {
      if (!viewer || !viewer->isActive()) return;
      ViewUI* ui = ViewUI::getInstance();
      if (ui) ui->setup();
      if (ui && ui->viewerMode() == ViewUI::kModeChara) {
        // Mode 1: the character viewer works in the battle instead of the
        // resource views.
        CharaViewer::create(vask::ActionPartTask::getInstance());
        state_ = 3;
        return;
      }
      opened_ = viewer->openFile(hostFile, false, 0);
      echo("viewer: open " + hostFile + (opened_ ? " true" : " false"));
      state_ = 2;
      return;
    }
    case 3: {
      CharaViewer* chara = CharaViewer::getInstance();
      if (!chara || !chara->isActive()) return;
      chara->activate();
      echo("viewer: chara viewer active");
      state_ = 4;
      return;
    }
    case 4:
      echoCharaChanges();
      return;
    default:
      if (viewer) echoChanges();
      return;
  }
}

void ViewerHost::echoCharaChanges() {
  // Each battle unit the character viewer adds is reported once, when its
  // first members stand: its name and member count.
  const CharaViewer* chara = CharaViewer::getInstance();
  if (!chara || chara->state() != CharaViewer::kIdle || chara->spawnedUnitCount() == reportedUnits_) return;
  const vask::EnemyUnitBase* unit = chara->lastSpawnedUnit();
  if (unit && unit->getMemberCount() == 0) return;
  reportedUnits_ = chara->spawnedUnitCount();
  if (!unit) return;
  char line[128];
  std::snprintf(line, sizeof line, "viewer: enemy unit %s members %d", unit->getName(),
                static_cast<int>(unit->getMemberCount()));
  echo(line);
}

void ViewerHost::echoChanges() {
  // Once every view is active (and no configuration waits), a new set of
  // views is reported with what the viewer made of it; the steps between
  // depend on the loader's pace and are left out.
  const Viewer* viewer = Viewer::getInstance();
  if (viewer->isConfigPending()) return;
  std::string names;
  std::string orders;
  for (const ViewCommon* view : viewer->views()) {
    if (!view->isActive()) return;
    names += (names.empty() ? " " : ", ") + view->fileName();
    char order[32];
    std::snprintf(order, sizeof order, " %g", static_cast<double>(view->drawOrder()));
    orders += order;
  }
  char line[64];
  std::snprintf(line, sizeof line, "viewer: views %zu active:", viewer->views().size());
  const std::string views = line + names;
  if (views == lastViews_ || viewer->views().empty()) return;
  // The orders come from the viewer's draw of the frame before: wait for
  // one that has seen these views.
  for (std::size_t i = 0; i < viewer->views().size(); ++i) {
    const ViewCommon* view = viewer->views()[i];
    const float expected = view == viewer->currentView() ? 0.0f : 1000.0f - static_cast<float>(i);
    if (view->drawOrder() != expected) return;
  }
  lastViews_ = views;
  echo(views);
  echo("viewer: draw orders" + orders);
  echo("viewer: current " + (viewer->currentView() ? viewer->currentView()->fileName() : std::string("none")));
  if (const vask::CameraController* camera = vask::CameraController::getInstance()) {
    const math::Vector4& eye = camera->getViewEye(0);
    std::snprintf(line, sizeof line, "viewer: camera eye (%.2f, %.2f, %.2f)", static_cast<double>(eye.x),
                  static_cast<double>(eye.y), static_cast<double>(eye.z));
    echo(line);
  }
}

}  // namespace ovn
