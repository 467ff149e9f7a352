#include "game/event/event3d/event3d_act_light.h"

#include "game/stage/scene_effect_area.h"

namespace vask {

// ---- Light sync mode ----

void Event3dActSetSyncLightMode::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& name) {
    if (name == "param") syncMode = intAttribute(r, "value");
  });
}

void Event3dActSetSyncLightMode::start() {
  // The document's mode counts from 0, the area's from 1 (0: not synced);
  // the document's largest number wraps rather than overflows.
  const auto mode = static_cast<std::int32_t>(static_cast<std::uint32_t>(syncMode) + 1u);
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->setLightSyncMode(mode);
}

void Event3dActSetSyncLightMode::end() {
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->setLightSyncMode(0);
}

}  // namespace vask
