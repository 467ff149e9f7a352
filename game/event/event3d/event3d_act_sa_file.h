#pragma once
// The scene-effect file action: blends in a scene-effect parameter file.
//
// Each reads the common attributes of its "action" element, writes them back, and
// passes over its children.

#include <cstdint>

#include "game/event/event3d/event3d_act.h"

namespace vask {

class Event3dActSaFile final : public Event3dActCommon {
public:
  static constexpr const char* kTag = "Event3dActSaFile";
  static constexpr std::int32_t kKind = 36;
  Event3dActSaFile(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActCommon(section, name, startFrame, endFrame, kKind) {}
};

}  // namespace vask
