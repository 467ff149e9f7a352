// RenderManager::resolveTexturePath: the file name of a texture path. The
// replacement table that maps a base name's id to another path belongs to
// the renderer's texture loading and is not kept yet; a first call says so
// once on the error list.
#include <atomic>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/render/frame/render_manager.h"

namespace ovn {

void RenderManager::resolveTexturePath(char* path) {
  if (!path) return;
  static std::atomic<bool> noted{false};
  if (!noted.exchange(true) && ErrorMessage::instance_) {
    ErrorMessage::instance_->add("[RenderManager]texture replacements are not kept: paths keep their names", true,
                                 false);
  }
  const char* name = path;
  for (const char* at = path; *at; ++at) {
    if (*at == '/' || *at == '\\') name = at + 1;
  }
  if (name != path) std::memmove(path, name, std::strlen(name) + 1);
}

}  // namespace ovn
