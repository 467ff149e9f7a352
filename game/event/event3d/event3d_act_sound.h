#pragma once
// The sound actions: sound effects, BGM and voices.
//
// Each reads the common attributes of its "action" element, writes them back, and
// passes over its children.

#include <cstdint>

#include "game/event/event3d/event3d_act.h"

namespace vask {

class Event3dActSe final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActSe";
  static constexpr std::int32_t kKind = 12;
  Event3dActSe(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActBgm final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActBgm";
  static constexpr std::int32_t kKind = 13;
  Event3dActBgm(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActVoice final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActVoice";
  static constexpr std::int32_t kKind = 14;
  Event3dActVoice(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

}  // namespace vask
