/*
 * Starts no load: every request gets handle 0, so isLoading answers false and release has nothing
 * to do.
 */
#include "game/database/sub_resource_loader.h"

#include <atomic>

#include "engine/core/error_message.h"

namespace vask {

namespace {
std::atomic<bool> noticed{false};
}  // namespace

std::uint32_t SubResourceLoader::load(const char* name, std::int32_t) {
  // The exchange lets a single caller through, even when several arrive together.
  if (!noticed.exchange(true) && ovn::ErrorMessage::instance_) {
    ovn::ErrorMessage::instance_->addFormat("[SubResourceLoader]%s not loaded: no loader for it", name ? name : "");
  }
  return 0;
}

bool SubResourceLoader::isLoading(std::uint32_t) { return false; }

void SubResourceLoader::release(std::uint32_t) {}

}  // namespace vask
