/*
 * Builds layout objects with the d2b helpers, then sets the fields in which a screen part differs:
 * how long it shows, its depth, text window or colour. Objects are returned by value, so a caller
 * can go on adjusting one, as uiAlphaKeys does with its first colour channel.
 */
#include "tests/support/ui_layout_parts.h"

namespace ovn::test {

D2bObject uiPicture(std::uint16_t id, const std::string& name, const std::string& texture, float x, float y, float w,
                    float h, float length, float depth) {
  D2bObject o = d2bTexture(id, name, texture, x, y, w, h);
  o.dispEnd = length;
  o.pos[4] = d2bValue(depth);
  // Clamped: a stretched picture's edge does not blend with the opposite one.
  o.flags |= 0x10;
  return o;
}

D2bObject uiText(std::uint16_t id, const std::string& name, float x, float y, float size, float windowWidth,
                 float length, const std::u16string& fixed) {
  D2bObject o = d2bKeyed(1, id, name, x, y, size, size, length);
  o.window[0] = windowWidth;
  // The window is one and a half glyphs tall: size 32 gives 48.
  o.window[1] = size * 1.5f;
  o.text = {{0, fixed, 0}};
  return o;
}

D2bObject uiAnchor(std::uint16_t id, const std::string& name, float x, float y, float length) {
  D2bObject o = d2bKeyed(2, id, name, x, y, 1.0f, 1.0f, length);
  // The first colour channel is alpha, so the anchor is placed but not seen.
  o.color[0] = d2bValue(0.0f);
  return o;
}

D2bObject uiBar(std::uint16_t id, const std::string& name, float x, float y, float w, float h,
                const std::vector<float>& argb, float length, float depth) {
  D2bObject o = d2bKeyed(2, id, name, x, y, w, h, length);
  // argb must hold at least four values, as indexes 0 to 3 are read.
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(argb[static_cast<std::size_t>(c)]);
  o.pos[4] = d2bValue(depth);
  return o;
}

D2bObject uiRef(std::uint16_t id, const std::string& file, float x, float y, float length) {
  D2bObject o = d2bReference(id, file, file);
  const float place[5] = {x, y, 1.0f, 1.0f, 0.0f};
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(place[c]);
  for (D2bChannel& channel : o.color) channel = d2bValue(255.0f);
  o.dispEnd = length;
  return o;
}

void uiAlphaKeys(D2bObject& part, const std::vector<std::pair<std::int32_t, float>>& keys) {
  // The old keys go first, so an empty list leaves the channel without keys.
  part.color[0].keys.clear();
  for (const auto& [frame, value] : keys) part.color[0].keys.push_back({frame, value, 0});
}

}  // namespace ovn::test
