#pragma once
// The fade and post-effect actions: screen fades, depth of field, colour filter and bloom.
//
// Each reads the common attributes of its "action" element, writes them back, and
// passes over its children.

#include <cstdint>

#include "game/event/event3d/event3d_act.h"

namespace vask {

class Event3dActFade final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActFade";
  static constexpr std::int32_t kKind = 16;
  Event3dActFade(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActPostFxDof final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActPostFxDof";
  static constexpr std::int32_t kKind = 19;
  Event3dActPostFxDof(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActPostFxColorFilter final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActPostFxColorFilter";
  static constexpr std::int32_t kKind = 20;
  Event3dActPostFxColorFilter(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActPostFxBloom final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActPostFxBloom";
  static constexpr std::int32_t kKind = 6;
  Event3dActPostFxBloom(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

}  // namespace vask
