#include "engine/core/load/load_xsca.h"

#include <new>

#include "engine/core/camera_animation_file.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"

namespace ovn {

LoadXsca::~LoadXsca() {
  if (object_) {
    object_->~XSCAObject();
    memory::release(object_);
    object_ = nullptr;
  }
}

LoadState LoadXsca::process() {
  if (state() != LOAD_STATE_READ) return state();
  void* block = memory::allocateFrom(sizeof(XSCAObject), "XSCAObject", memory::getCurrentAllocator());
  if (block) {
    // The object reads the bytes in place (and rewrites big-endian headers),
    // so they stay with the core for the object's life.
    object_ = new (block) XSCAObject(data(), size());
    for (std::uint64_t i = 0; i < object_->count_; ++i) object_->getAnimation(i);
  }
  return setState(LOAD_STATE_READY);
}

void LH_Xsca::load(const char* path, std::int32_t) {
  release(false);
  if (Loader* loader = Loader::getInstance()) take(loader->request<LoadXsca>(path, true, nullptr));
}

XSCAObject* LH_Xsca::getObject() const {
  // The object is written by the loader thread before READY is stored.
  LoadCore* held = core();
  if (!held || held->state() != LOAD_STATE_READY) return nullptr;
  auto* xsca = dynamic_cast<LoadXsca*>(held);
  return xsca ? xsca->object() : nullptr;
}

}  // namespace ovn
