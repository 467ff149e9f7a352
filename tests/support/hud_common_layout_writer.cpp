/*
 * A generic message object gets fixed defaults first, and the layout function then sets the flag
 * and window on its single object before copying it in.
 */
#include "tests/support/hud_common_layout_writer.h"

#include "engine/core/name_id.h"

namespace ovn::test {

D2bObject hudLayoutMessage(std::uint16_t uniqueId, const char* name, float x, float y, const std::u16string& text) {
  D2bObject message;
  message.type = 1;
  message.uniqueId = uniqueId;
  // The name is passed on here only as its CRC-32.
  message.nameId = crc32String(name);
  const float box[5] = {x, y, 20.0f, 20.0f, 0.0f};
  for (int c = 0; c < 5; ++c) message.pos[c] = d2bValue(box[c]);
  for (D2bChannel& channel : message.color) channel = d2bValue(255.0f);
  message.font = 1;
  message.text = {{0, text, 0}};
  return message;
}

D2bLayout hudCommonLayout(float windowWidth, float windowHeight, bool windowFix) {
  D2bObject text = hudLayoutMessage(1, "m_text", 0.0f, 0.0f, u"");
  // 0x20 is the window-fix bit; the assignment replaces the whole flag word.
  text.flags = windowFix ? 0x20u : 0u;
  text.window[0] = windowWidth;
  text.window[1] = windowHeight;
  D2bLayout layout;
  layout.objects = {text};
  return layout;
}

}  // namespace ovn::test
