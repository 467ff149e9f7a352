#include "game/ui/hud_utility.h"

#include <cmath>

#include "engine/core/simple_string.h"
#include "engine/render/resource/texture.h"
#include "game/ui/dialog_services.h"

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

namespace {

// The name with its extension forced to ".dds"; empty for none.
std::string ddsNameOf(const char* name) {
  if (!name || name[0] == '\0') return {};
  std::string path(name);
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  path += ".dds";
  return path;
}

// Which side of the line through a-b the point p lies on (the sign).
float sideOf(const float a[2], const float b[2], const float p[2]) {
  return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
}

}  // namespace

void loadTexture(const char* name, ovn::Texture& texture) {
  const std::string path = ddsNameOf(name);
  if (!path.empty()) texture.load(path.c_str());
}

void makeDdsFileName(ovn::SimpleString& out, const char* name) {
  const std::string path = ddsNameOf(name);
  out.assign(path.c_str(), path.size());
}

bool segmentsIntersect(const float a1[2], const float a2[2], const float b1[2], const float b2[2]) {
  const float d1 = sideOf(b1, b2, a1);
  const float d2 = sideOf(b1, b2, a2);
  const float d3 = sideOf(a1, a2, b1);
  const float d4 = sideOf(a1, a2, b2);
  return ((d1 > 0.0f && d2 < 0.0f) || (d1 < 0.0f && d2 > 0.0f)) && ((d3 > 0.0f && d4 < 0.0f) || (d3 < 0.0f && d4 > 0.0f));
}

void setIconAtlasRect(float out[4], std::int32_t skillId) {
  const std::int32_t number = dialog_services::skillIconNumber(skillId);
  const std::int32_t cell = number >= 1 && number <= 8 ? number - 1 : 0;
  out[0] = static_cast<float>(cell % 4) * 0.25f;
  out[1] = static_cast<float>(cell / 4) * 0.5f;
  out[2] = out[0] + 0.25f;
  out[3] = out[1] + 0.5f;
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
