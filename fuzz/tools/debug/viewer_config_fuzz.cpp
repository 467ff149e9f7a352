// Any bytes as a ".viewer" configuration opened by the resource viewer
// (Viewer::openFile), then 30 frames of the viewer and its views: the
// entries' paths pick views of every kind the stand-in views below take
// (characters, layouts, models), the camera entry is read, and once the
// views are active each takes its own entry's settings through the view
// base's element helpers and is restarted. A view then walks its parent
// selectors. Nothing may read outside the bytes, loop or crash; a document
// that does not parse opens nothing, and a pending configuration never
// outlives the frames once its views are active.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/xml_document.h"
#include "engine/input/controller.h"
#include "fuzz/check.h"
#include "platform/file/file.h"
#include "tools/debug/viewer/view_common.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"

using ovn::fuzz::require;

namespace {

class FuzzView final : public ovn::ViewCommon {
public:
  FuzzView(ovn::TaskBase* parent, const char* path, std::int32_t kind) : ViewCommon(parent, path) { kind_ = kind; }
  void loadSettings(ovn::XmlElement* element) override {
    ovn::readXmlVectorChild(position_, position_, element, "position");
    ovn::readXmlVectorChild(rotation_, rotation_, element, "rotation");
    speed_ = ovn::readXmlFloatChild(speed_, element, "speed");
    ovn::readXmlInt(section_, element ? element->childElementByName("sectionIndex") : nullptr);
    std::int32_t parent = parentView_;
    ovn::readXmlInt(parent, element ? element->childElementByName("parent") : nullptr);
    parentView_ = parent;
  }
  void restart() override {
    showParentSelector();
    showParentBoneSelector();
    (void)parentJointMatrix();
  }
  ovn::math::Vector4 getPosition() const override { return position_; }
  void setPosition(const ovn::math::Vector4& v) override { position_ = v; }

private:
  ovn::math::Vector4 position_{};
  ovn::math::Vector4 rotation_{};
  float speed_ = 1.0f;
  std::int32_t section_ = 0;
};

template <std::int32_t Kind>
ovn::ViewCommon* make(ovn::Viewer* viewer, const char* path) {
  return new ("FuzzView") FuzzView(viewer, path, Kind);
}

struct World {
  ovn::TaskBase root{nullptr, "root", 0, 0};
  ovn::Viewer* viewer = nullptr;
};

World& world() {
  static World* made = [] {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Controller::create();
    ovn::Viewer::setViewCreator(ovn::Viewer::kKindChara, &make<ovn::Viewer::kKindChara>);
    ovn::Viewer::setViewCreator(ovn::Viewer::kKindD2a, &make<ovn::Viewer::kKindD2a>);
    ovn::Viewer::setViewCreator(1, &make<1>);
    auto* w = new World;
    w->viewer = ovn::Viewer::create(&w->root);
    ovn::ViewUI::create(&w->root)->setup();
    return w;
  }();
  return *made;
}

void frame(ovn::TaskBase& root) {
  // The program's views load their files: one loader pass a frame.
  ovn::Loader::getInstance()->update();
  root.queryChildren();
  root.updatePauseFlags(false);
  ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseExecute, 1.0f / 30.0f);
  ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseDraw, 1.0f / 30.0f);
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
  require(opened == 0 || w.viewer->currentView() != nullptr);
  ovn::Loader::getInstance()->collect(true);
  return 0;
}
