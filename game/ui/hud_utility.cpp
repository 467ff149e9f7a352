#include "game/ui/hud_utility.h"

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

}  // namespace vask::hudUtility
