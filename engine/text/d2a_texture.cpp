#include "engine/text/d2a_texture.h"

#include "engine/text/d2a_data.h"

namespace ovn {

D2aTexture::D2aTexture(D2aData* owner_, std::int32_t uniqueId_)
    : D2aCommon(owner_, uniqueId_), currentTexture_(&textures_[0]), currentMask_(&maskTextures_[0]) {
  type = kTypeTexture;
}

void D2aTexture::setup() {
  D2aCommon::setup();
  if (!owner) return;
  owner->variables.add(&varUv_);
  owner->variables.add(&varUvMask_);
}

void D2aTexture::cleanup() {
  D2aCommon::cleanup();
  if (!owner) return;
  owner->variables.remove(&varUv_);
  owner->variables.remove(&varUvMask_);
}

}  // namespace ovn
