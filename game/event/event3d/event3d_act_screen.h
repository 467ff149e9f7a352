#pragma once
// The flash, haze, nega-posi, colour shift and glow colour actions.
//
// Each reads the common attributes of its "action" element, writes them back, and
// passes over its children.

#include <cstdint>

#include "game/event/event3d/event3d_act.h"

namespace vask {

class Event3dActFlash final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActFlash";
  static constexpr std::int32_t kKind = 29;
  Event3dActFlash(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                     float outFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind, inFrame) {
    outFrame_ = outFrame;
  }
};

class Event3dActHaze final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActHaze";
  static constexpr std::int32_t kKind = 30;
  Event3dActHaze(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                    float outFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind, inFrame) {
    outFrame_ = outFrame;
  }
};

class Event3dNegaPosi final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dNegaPosi";
  static constexpr std::int32_t kKind = 31;
  Event3dNegaPosi(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                     float outFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind, inFrame) {
    outFrame_ = outFrame;
  }
};

class Event3dActColorShift final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActColorShift";
  static constexpr std::int32_t kKind = 32;
  Event3dActColorShift(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                          float outFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind, inFrame) {
    outFrame_ = outFrame;
  }
};

class Event3dActModelMaterialGlowColor final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActModelMaterialGlowColor";
  static constexpr std::int32_t kKind = 24;
  Event3dActModelMaterialGlowColor(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                                      float outFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind, inFrame) {
    outFrame_ = outFrame;
  }
};

}  // namespace vask
