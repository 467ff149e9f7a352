#include "engine/text/d2a_texture.h"

#include <cstring>

#include "engine/text/d2a_box_objects.h"
#include "engine/text/d2a_data.h"
#include "platform/d3d11/types.h"

namespace ovn {

bool getFileNameOfPath(char* out, std::size_t capacity, const char* path) {
  if (!out || capacity == 0) return false;
  out[0] = '\0';
  if (!path) return true;
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  const char* dot = std::strrchr(base, '.');
  const std::size_t length = dot ? static_cast<std::size_t>(dot - base) : std::strlen(base);
  if (length >= capacity) return false;
  std::memcpy(out, base, length);
  out[length] = '\0';
  return true;
}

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

bool D2aTexture::isBusy() {
  if (textures_[textureIndex_].updateWhenLoaded()) return true;
  return (flags & kFlagMask) && maskTextures_[maskIndex_].updateWhenLoaded();
}

bool D2aTexture::hitTest(float x, float y) {
  D2aObjectState state;
  getCurrentState(state);
  const D2aObjectState::Transform& t = state.transform;
  const bool centred = (flags & kFlagCentred) != 0;
  float corners[4][2];
  d2aTurnedBox(corners, centred ? t.x : t.x + t.w * 0.5f, centred ? t.y : t.y + t.h * 0.5f, t.w, t.h,
               state.rotation);
  const float point[2] = {x, y};
  return hitTestQuad(point, corners);
}

bool D2aTexture::loadTextureSlot(Texture& slot, const char* name, bool allowWhite, bool load) {
  char file[kFileNameCapacity];
  if (!getFileNameOfPath(file, kMaxBareName + 1, name)) return false;
  std::size_t length = std::strlen(file);
  if (length >= 3 && std::strcmp(file + length - 3, "_jp") == 0) {
    file[length - 2] = 'x';
    file[length - 1] = 'x';
  }
  if (!load) return false;
  slot.release();
  if (length == 0) {
    if (!allowWhite) return false;
    std::strcpy(file, "sys_white");
    length = 9;
  }
  std::memcpy(file + length, ".dds", 5);
  slot.load(file);
  slot.setAddressMode(platform::d3d11::kAddressWrap, platform::d3d11::kAddressWrap, true);
  return true;
}

Texture* D2aTexture::advance(Texture* slots, std::int32_t& index, Texture*& current) {
  index = (index + 1) % 3;
  current = &slots[index];
  return current;
}

bool D2aTexture::setTexture(const char* name, bool load) {
  texName.assignCStr(name);
  return loadTextureSlot(*advance(textures_, textureIndex_, currentTexture_), name, true, load);
}

bool D2aTexture::setMaskTexture(const char* name, bool load) {
  maskName.assignCStr(name);
  if (!name || !*name) return false;
  return loadTextureSlot(*advance(maskTextures_, maskIndex_, currentMask_), name, true, load);
}

void D2aTexture::releaseTextures() {
  for (Texture& slot : textures_) slot.release();
  textureIndex_ = 0;
}

void D2aTexture::releaseMaskTextures() {
  for (Texture& slot : maskTextures_) slot.release();
  maskIndex_ = 0;
}

Texture* D2aTexture::share(const Texture& texture, Texture* slots, std::int32_t& index, Texture*& current,
                           bool handle) {
  if (!texture.isReady()) return nullptr;
  const std::int32_t next = (index + 1) % 3;
  Texture& slot = slots[next];
  // A slot given itself keeps what it holds.
  if (&slot != &texture) {
    if (handle) {
      slot = texture;
    } else {
      slot.setSurface(texture.getSurface());
    }
  }
  slot.updateWhenLoaded();
  index = next;
  current = &slot;
  return current;
}

Texture* D2aTexture::setTextureObject(const Texture& texture) {
  return share(texture, textures_, textureIndex_, currentTexture_, true);
}

Texture* D2aTexture::setTextureResource(const Texture& texture) {
  return share(texture, textures_, textureIndex_, currentTexture_, false);
}

Texture* D2aTexture::setMaskTextureObject(const Texture& texture) {
  return share(texture, maskTextures_, maskIndex_, currentMask_, true);
}

void D2aTexture::getUv(float uv[4], float maskUv[4]) const {
  for (int c = 0; c < 4; ++c) {
    uv[c] = varUv_.values[c];
    maskUv[c] = varUvMask_.values[c];
  }
  if (!owner) return;
  for (int c = 0; c < 4; ++c) {
    if (uvFormulas_[c]) uv[c] = owner->evaluateFormula(uvFormulas_[c], uv[c]);
  }
  for (int c = 0; c < 4; ++c) {
    if (maskUvFormulas_[c]) maskUv[c] = owner->evaluateFormula(maskUvFormulas_[c], maskUv[c]);
  }
}

void D2aTexture::getParentSize(float size[2]) const {
  if (!enable) return;
  const D2aCommon* up = getParentOrRoot();
  if (!up) return;
  D2aObjectState state;
  up->getCurrentState(state);
  size[0] = state.transform.w;
  size[1] = state.transform.h;
}

void D2aTexture::setUvFormula(const std::uint8_t* formula, std::int32_t channel) {
  if (channel >= 0 && channel < 4) uvFormulas_[channel] = formula;
}

void D2aTexture::setMaskUvFormula(const std::uint8_t* formula, std::int32_t channel) {
  if (channel >= 0 && channel < 4) maskUvFormulas_[channel] = formula;
}

}  // namespace ovn
