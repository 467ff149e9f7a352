#include "game/ui/hud_utility.h"

#include <cmath>

#include "engine/render/resource/texture.h"

namespace vask::hudUtility {

std::u16string replaceAll(std::u16string_view text, std::u16string_view pattern, std::u16string_view replacement) {
  if (pattern.empty()) return std::u16string(text);
  std::u16string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(pattern); at != std::u16string_view::npos; at = text.find(pattern, from)) {
    out.append(text.substr(from, at - from));
    out.append(replacement);
    from = at + pattern.size();
  }
  out.append(text.substr(from));
  return out;
}

void loadTexture(const char* name, ovn::Texture& texture) {
  if (!name || name[0] == '\0') return;
  std::string path(name);
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  path += ".dds";
  texture.load(path.c_str());
}

void rotateVec2Degrees(const float in[2], float degrees, float out[2]) {
  const float radians = degrees * 0.017453292f;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  const float x = in[0];
  const float y = in[1];
  out[0] = x * c - y * s;
  out[1] = x * s + y * c;
}

}  // namespace vask::hudUtility
