#pragma once
// The light actions: the directional light and the light sync mode.
//
// Each reads the common attributes of its "action" element, writes them back, and
// passes over its children.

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

class Event3dActSetSyncLightMode final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActSetSyncLightMode";
  static constexpr std::int32_t kKind = 28;
  Event3dActSetSyncLightMode(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind, inFrame) {}
};

}  // namespace vask
