#pragma once
// The motion actions: body and facial motions of the sequence's actor; the additive variant has
// kind 7 (body) or 35 (facial).
//
// Each reads the common attributes of its "action" element, writes them back, and
// passes over its children.

#include <cstdint>

#include "game/event/event3d/event3d_act.h"

namespace vask {

class Event3dActMotion final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActMotion";
  static constexpr std::int32_t kKind = 6;
  static constexpr std::int32_t kKindAdditive = 7;
  Event3dActMotion(Event3dSection* section, const char* name, float startFrame, float endFrame, bool additive)
      : Event3dActCommon(section, name, startFrame, endFrame, additive ? kKindAdditive : kKind) {}
};

class Event3dActFacialMotion final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActFacialMotion";
  static constexpr std::int32_t kKind = 34;
  static constexpr std::int32_t kKindAdditive = 35;
  Event3dActFacialMotion(Event3dSection* section, const char* name, float startFrame, float endFrame, bool additive)
      : Event3dActCommon(section, name, startFrame, endFrame, additive ? kKindAdditive : kKind) {}
};

}  // namespace vask
