#pragma once
// The effect action: effects on actors, at joints and on the screen.
//
// Each reads the common attributes of its "action" element, writes them back, and
// passes over its children.

#include <cstdint>

#include "game/event/event3d/event3d_act.h"

namespace vask {

class Event3dActEffect final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActEffect";
  static constexpr std::int32_t kKind = 11;
  Event3dActEffect(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

}  // namespace vask
