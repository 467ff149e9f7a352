#pragma once
// The placement actions: they place, turn, scale, aim and attach the sequence's actor.
//
// Each reads the common attributes of its "action" element, writes them back, and
// passes over its children.

#include <cstdint>

#include "game/event/event3d/event3d_act.h"

namespace vask {

class Event3dActPosition final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActPosition";
  static constexpr std::int32_t kKind = 0;
  Event3dActPosition(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActRotation final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActRotation";
  static constexpr std::int32_t kKind = 1;
  Event3dActRotation(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActScale final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActScale";
  static constexpr std::int32_t kKind = 2;
  Event3dActScale(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActAttach final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActAttach";
  static constexpr std::int32_t kKind = 2;
  Event3dActAttach(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActTarget final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActTarget";
  static constexpr std::int32_t kKind = 5;
  Event3dActTarget(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

}  // namespace vask
