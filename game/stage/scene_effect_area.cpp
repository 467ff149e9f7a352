#include "game/stage/scene_effect_area.h"

namespace vask {
namespace {
SceneEffectArea* instance = nullptr;
}  // namespace

SceneEffectArea* SceneEffectArea::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("SceneEffectArea") SceneEffectArea(parent);
  return instance;
}

SceneEffectArea* SceneEffectArea::getInstance() { return instance; }

SceneEffectArea::SceneEffectArea(ovn::TaskBase* parent) : ovn::TaskBase(parent, "SceneEffectArea", 0, 0) {}

SceneEffectArea::~SceneEffectArea() {
  if (instance == this) instance = nullptr;
}

}  // namespace vask
