#include "engine/postfx/post_effect.h"

#include <new>

#include "engine/core/memory.h"

namespace ovn {
namespace {
PostEffect* instance = nullptr;
}  // namespace

bool PostFxHaze::init(const Texture* texture) {
  params_.texture = texture;
  setUp_ = true;
  return true;
}

PostEffect* PostEffect::create() {
  if (!instance) {
    void* block = memory::allocate(sizeof(PostEffect), "PostEffect", 0);
    if (block) instance = new (block) PostEffect;
    if (instance) installOcclusionQuery(true);
  }
  return instance;
}

PostEffect* PostEffect::getInstance() { return instance; }

void PostEffect::destroy() {
  if (!instance) return;
  installOcclusionQuery(false);
  instance->~PostEffect();
  memory::release(instance);
  instance = nullptr;
}

void PostEffect::update(float) {}
void PostEffect::swap() {}

}  // namespace ovn
