// Any bytes as a ".viewer" configuration whose entries open the program's
// own views of the effect, effect-package, model, utility-model, map,
// texture and camera-animation kinds (their files absent: failed loads),
// then frames of the viewer (at most 30): once every view is active each
// reads its own entry's settings (pause and step flags, layer and parent
// indices, vectors, colours, floats, the skeleton name and the motion
// list), is restarted and runs; then every view writes its settings back
// and the viewer lets them go. Nothing may read outside the bytes, loop,
// leak or crash; a pending configuration never outlives the frames once
// its views are active.
//
// The viewer and its tool window live for the process; each input leaves
// them as it found them: its views deleted (the frames of a killed task's
// delete countdown) and their files collected, the error log its failed
// loads wrote cleared and its configuration file dropped. An input then
// ends with the blocks it began with, and libFuzzer does not run it again
// to scan the heap for leaks (that had been half of the time). No state of
// one input reaches the next.
#include <cstddef>
#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/xml_document.h"
#include "engine/effect/effect_manager.h"
#include "engine/input/controller.h"
#include "engine/render/config/render_config.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "platform/file/file.h"
#include "tools/debug/viewer/view_common.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"

using ovn::fuzz::require;

namespace {

constexpr int kFrames = 30;
constexpr int kRunFrames = 6;

struct World {
  ovn::TaskBase root{nullptr, "root", 0, 0};
  ovn::Viewer* viewer = nullptr;
  ovn::ViewUI* ui = nullptr;
};

World& world() {
  static World* made = [] {
    // The views' files are absent whatever the input: their opens fail
    // without reaching the disk.
    platform::file::setDiskEnabled(false);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Controller::create();
    ovn::RenderConfig::create();
    ovn::EffectManager::create(64, 256, 64, false);
    auto* w = new World;
    w->viewer = ovn::Viewer::create(&w->root);
    w->ui = ovn::ViewUI::create(&w->root);
    w->ui->setSettingsPath(nullptr);
    w->ui->setup();
    return w;
  }();
  return *made;
}

// The loader's I/O thread, stood in for: its steps until nothing is left
// to read. A read that fails ends a step, so without it each absent file
// (a model view's motion list names up to 256) took a loader pass of its
// own, and every pass walks all the loads in flight.
void readAll() {
  for (int step = 0; step < 1024 && ovn::Loader::ioStep(); ++step) {
  }
}

void frame(ovn::TaskBase& root) {
  readAll();
  ovn::Loader::getInstance()->update();
  root.queryChildren();
  root.updatePauseFlags(false);
  ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseExecute, 1.0f / 30.0f);
  ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseDraw, 1.0f / 30.0f);
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->update(1.0f / 30.0f);
    effects->postUpdate();
  }
  root.deleteDeadChildren();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& w = world();
  platform::file::addMemoryFile("fz.viewer", data, size);
  require(w.viewer->openFile("fz.viewer", false, 0));
  const std::size_t opened = w.viewer->views().size();
  // Frames until the views have taken their settings, then a few in which
  // they run with them (their files absent, later frames repeat these).
  int frames = 0;
  for (; frames < kFrames && w.viewer->isConfigPending(); ++frames) frame(w.root);
  require(!w.viewer->isConfigPending());
  for (int i = 0; i < kRunFrames && frames < kFrames; ++i, ++frames) frame(w.root);
  require(w.viewer->views().size() == opened);
  if (ovn::XmlElement* saved = ovn::XmlElement::create("Viewer")) {
    for (ovn::ViewCommon* view : w.viewer->views()) {
      view->writeViewElement(saved);
      view->showPanel();
    }
    ovn::XmlNode::destroy(saved);
  }
  w.viewer->destroyAllViews();
  for (int i = 0; i < ovn::TaskBase::kDeleteCountdown; ++i) frame(w.root);
  for (const ovn::TaskBase* child = w.viewer->firstChild(); child; child = child->nextSibling()) require(!child->isDead());
  readAll();
  ovn::fuzz::release(*ovn::Loader::getInstance());
  w.ui->clearErrorLog();
  platform::file::clearMemoryFiles();
  return 0;
}
