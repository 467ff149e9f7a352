#pragma once
// The play speed, map, animation and vibration actions.
//
// Each reads the common attributes of its "action" element, writes them back, and
// passes over its children.

#include <cstdint>

#include "game/event/event3d/event3d_act.h"

namespace vask {

class Event3dActPlaySpeed final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActPlaySpeed";
  static constexpr std::int32_t kKind = 37;
  Event3dActPlaySpeed(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActShowMap final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActShowMap";
  static constexpr std::int32_t kKind = 38;
  Event3dActShowMap(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActAnimation final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActAnimation";
  static constexpr std::int32_t kKind = 39;
  Event3dActAnimation(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActVibration final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActVibration";
  static constexpr std::int32_t kKind = 40;
  Event3dActVibration(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

}  // namespace vask
