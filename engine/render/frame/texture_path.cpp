// RenderManager::resolveTexturePath: a texture path through the render
// manager's texture aliases, in place.
#include <cstring>
#include <string>

#include "engine/render/frame/render_manager.h"

namespace ovn {

namespace {
// The path buffers of the callers: 255 characters and the terminator.
constexpr std::size_t kPathCapacity = 256;
}  // namespace

void RenderManager::resolveTexturePath(char* path) {
  if (!path) return;
  std::string resolved(path, strnlen(path, kPathCapacity - 1));
  if (const RenderManager* manager = getInstance()) {
    manager->resolveTextureAlias(resolved);
  } else {
    // No manager, no aliases: the file name.
    const std::size_t separator = resolved.find_last_of("/\\");
    if (separator != std::string::npos) resolved.erase(0, separator + 1);
  }
  // An alias or a file name is never longer than the buffer's text was, or
  // than an alias may be; the cut only guards the buffer.
  const std::size_t length = resolved.size() < kPathCapacity - 1 ? resolved.size() : kPathCapacity - 1;
  std::memcpy(path, resolved.data(), length);
  path[length] = '\0';
}

}  // namespace ovn
