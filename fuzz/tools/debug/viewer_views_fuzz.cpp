// Any bytes as a ".viewer" configuration whose entries open the program's
// own views of the effect, effect-package, model, utility-model, map,
// texture and camera-animation kinds (their files absent: failed loads),
// then 30 frames of the viewer: once every view is active each reads its
// own entry's settings (pause and step flags, layer and parent indices,
// vectors, colours, floats, the skeleton name and the motion list), is
// restarted and runs; then every view writes its settings back and the
// viewer lets them go. Nothing may read outside the bytes, loop, leak or
// crash; a pending configuration never outlives the frames once its views
// are active.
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
#include "platform/file/file.h"
#include "tools/debug/viewer/view_common.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"

using ovn::fuzz::require;

namespace {

struct World {
  ovn::TaskBase root{nullptr, "root", 0, 0};
  ovn::Viewer* viewer = nullptr;
};

World& world() {
  static World* made = [] {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Controller::create();
    ovn::RenderConfig::create();
    ovn::EffectManager::create(64, 256, 64, false);
    auto* w = new World;
    w->viewer = ovn::Viewer::create(&w->root);
    ovn::ViewUI* ui = ovn::ViewUI::create(&w->root);
    ui->setSettingsPath(nullptr);
    ui->setup();
    return w;
  }();
  return *made;
}

void frame(ovn::TaskBase& root) {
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
  for (int i = 0; i < 30; ++i) frame(w.root);
  require(!w.viewer->isConfigPending());
  require(w.viewer->views().size() == opened);
  if (ovn::XmlElement* saved = ovn::XmlElement::create("Viewer")) {
    for (ovn::ViewCommon* view : w.viewer->views()) {
      view->writeViewElement(saved);
      view->showPanel();
    }
    ovn::XmlNode::destroy(saved);
  }
  w.viewer->destroyAllViews();
  frame(w.root);
  ovn::Loader::getInstance()->collect(true);
  return 0;
}
