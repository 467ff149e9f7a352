#pragma once
// The actor setting actions: visibility, weapons, model options, camera parameters and reactions.
//
// Each reads the common attributes of its "action" element, writes them back, and
// passes over its children.

#include <cstdint>

#include "game/event/event3d/event3d_act.h"

namespace vask {

class Event3dActCameraParam final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActCameraParam";
  static constexpr std::int32_t kKind = 9;
  Event3dActCameraParam(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActReaction final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActReaction";
  static constexpr std::int32_t kKind = 10;
  Event3dActReaction(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActVisible final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActVisible";
  static constexpr std::int32_t kKind = 17;
  Event3dActVisible(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dActModelConfig final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActModelConfig";
  static constexpr std::int32_t kKind = 3;
  Event3dActModelConfig(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

class Event3dAcWeaponConfig final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dAcWeaponConfig";
  static constexpr std::int32_t kKind = 4;
  Event3dAcWeaponConfig(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

}  // namespace vask
