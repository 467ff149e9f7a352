#pragma once
// Reads of a loaded layout's objects for widget tests: the frame-0 key of
// a texture object's UVs as a cell of a 4 x 4 sheet, of an object's colour
// as 0xAARRGGBB and of a message's text, and an object's visibility; the
// state a state object plays. The object must exist.

#include <cstdint>
#include <string>

#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"

namespace vask::test {

inline float textureUv(ovn::D2aTask* task, const char* object, int channel) {
  return task->findTextureUv(ovn::crc32String(object))->channels[channel].evaluate(0.0f);
}

// The cell whose left and top the UVs name.
inline int textureCell(ovn::D2aTask* task, const char* object) {
  return static_cast<int>(textureUv(task, object, 0) * 4.0f + 0.5f) +
         4 * static_cast<int>(textureUv(task, object, 1) * 4.0f + 0.5f);
}

inline std::uint32_t objectColour(ovn::D2aTask* task, const char* object) {
  const ovn::D2aVarColor* colour = task->findObjectVarColor(ovn::crc32String(object));
  std::uint32_t packed = 0;
  for (int c = 0; c < 4; ++c) packed = packed << 8 | static_cast<std::uint32_t>(colour->channels[c].evaluate(0.0f));
  return packed;
}

inline bool objectVisible(ovn::D2aTask* task, const char* object) {
  return task->data().findObjectByHash(ovn::crc32String(object))->isVisible();
}

// "?" for a message without a key.
inline std::u16string messageText(ovn::D2aTask* task, const char* object) {
  const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(object)));
  if (!m || m->varString.channels[0].count() == 0) return u"?";
  const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
  return text ? text : u"";
}

// A state object's state while it plays, -1 when it does not.
template <typename Part>
std::int32_t playingState(const Part& part) {
  return part.isPlaying() ? part.state() : -1;
}

// The frame-0 key of a position channel.
inline float objectPos(ovn::D2aTask* task, const char* object, int channel) {
  return task->data().findObjectByHash(ovn::crc32String(object))->varPos.channels[channel].keyAt(0)->value;
}

}  // namespace vask::test
