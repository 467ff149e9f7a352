#pragma once
// The interpolated value actions: radial blur, rim light and material colour, blended over
// their in and out frames.
//
// Each reads the common attributes of its "action" element, writes them back, and
// passes over its children.

#include <cstdint>

#include "game/event/event3d/event3d_act.h"

namespace vask {

class Event3dActRenderPostFxRadialBlur final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActRenderPostFxRadialBlur";
  static constexpr std::int32_t kKind = 21;
  Event3dActRenderPostFxRadialBlur(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                                      float outFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind, inFrame) {
    outFrame_ = outFrame;
  }
};

class Event3dActModelRimLight final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActModelRimLight";
  static constexpr std::int32_t kKind = 22;
  Event3dActModelRimLight(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                             float outFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind, inFrame) {
    outFrame_ = outFrame;
  }
};

class Event3dActModelMaterialColor final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActModelMaterialColor";
  static constexpr std::int32_t kKind = 23;
  Event3dActModelMaterialColor(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                                  float outFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind, inFrame) {
    outFrame_ = outFrame;
  }
};

}  // namespace vask
