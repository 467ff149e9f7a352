#pragma once
// The light actions: the directional light and the light sync mode.
//
// "action.lightSyncMode" switches the stage light's sync mode to "param"
// ("value") plus one for its window and back to 0 at its end (overlapping
// ones do not stack: the first end sets 0). Without the scene-effect area
// it does nothing.
//
// Threads: as Event3dAct.

#include <cstdint>

#include "game/event/event3d/event3d_act.h"

namespace vask {

class Event3dActLight final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActLight";
  static constexpr std::int32_t kKind = 29;
  Event3dActLight(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                     float outFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind, inFrame) {
    outFrame_ = outFrame;
  }
};

class Event3dActSetSyncLightMode final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActSetSyncLightMode";
  static constexpr std::int32_t kKind = 28;
  Event3dActSetSyncLightMode(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind, inFrame) {}

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  void end() override;
  void update(float /*dt*/) override {}
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  std::int32_t syncMode = 0;
};

}  // namespace vask
