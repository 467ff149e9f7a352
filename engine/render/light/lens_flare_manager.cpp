/*
 * Keeps a main-side table of flares and a render-side copy of it, and hands texture ownership
 * between them. Edits touch only the main table; update advances loading and fades there, and
 * publish copies the result across. Both tables hold the same raw texture pointers, so a removed
 * flare's textures wait in retired_ until the copy that still names them has been replaced.
 */
#include "engine/render/light/lens_flare_manager.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/texture.h"

namespace ovn {

namespace m = math;

LensFlareManager::Hooks LensFlareManager::hooks;

// clearFlares only moves the textures to retired_, so the loop below is what frees them, after
// both tables have dropped their pointers.
LensFlareManager::~LensFlareManager() {
  clearFlares();
  renderFlares_.clear();
  for (Texture*& texture : retired_) releaseTexture(texture);
  retired_.clear();
}

// The texture was built by placement new in a block from the memory allocator, so its destructor
// is run by hand before the block is given back.
void LensFlareManager::releaseTexture(Texture*& texture) {
  if (!texture) return;
  texture->release();
  texture->~Texture();
  memory::release(texture);
  texture = nullptr;
}

void LensFlareManager::retire(LensFlare& flare) {
  for (Texture*& texture : flare.flareTextures_) {
    if (texture) retired_.push_back(texture);
    texture = nullptr;
  }
}

std::int32_t LensFlareManager::addFlare(const char* texturePath0, const char* texturePath1, const m::Vector4& position,
                                        const m::Vector4& color, float size, float fadeTime, float parameter2,
                                        float parameter3) {
  LensFlare flare;
  const char* paths[2] = {texturePath0, texturePath1};
  for (int i = 0; i < 2; ++i) {
    if (!paths[i]) continue;
    void* block = memory::allocateAlignedFrom(alignof(Texture), sizeof(Texture), "LF_TEX", memory::getCurrentAllocator());
    // A failed allocation leaves the slot null; the flare is still added and update skips that
    // slot.
    if (!block) continue;
    flare.flareTextures_[i] = new (block) Texture();
    flare.flareTextures_[i]->load(paths[i], 0, 1);
  }
  flare.position_ = position;
  flare.color_ = color;
  flare.fade_.init(0.0f);
  flare.size_ = size;
  flare.fadeTime_ = fadeTime;
  flare.parameter2_ = parameter2;
  flare.parameter3_ = parameter3;
  std::int32_t zero = 0;
  // Keeps 0 from being handed out: on the first call the counter goes from 0 to 1, fetch_add
  // returns 1 and leaves 2 for the next flare.
  nextFlareId_.compare_exchange_strong(zero, 1, std::memory_order_relaxed);
  const std::int32_t id = nextFlareId_.fetch_add(1, std::memory_order_relaxed);
  flares_[id] = flare;
  return id;
}

void LensFlareManager::removeFlare(std::int32_t id) {
  const auto found = flares_.find(id);
  if (found == flares_.end()) return;
  retire(found->second);
  flares_.erase(found);
}

void LensFlareManager::clearFlares() {
  for (auto& [id, flare] : flares_) retire(flare);
  flares_.clear();
}

void LensFlareManager::setFlareEnabled(std::int32_t id, bool enabled) {
  if (const auto found = flares_.find(id); found != flares_.end()) found->second.enabled_ = enabled;
}

bool LensFlareManager::isFlareEnabled(std::int32_t id) const {
  const auto found = flares_.find(id);
  return found != flares_.end() && found->second.enabled_;
}

void LensFlareManager::setFlarePosition(std::int32_t id, const m::Vector4& position) {
  if (const auto found = flares_.find(id); found != flares_.end()) found->second.position_ = position;
}

m::Vector4 LensFlareManager::getFlarePosition(std::int32_t id) const {
  const auto found = flares_.find(id);
  return found != flares_.end() ? found->second.position_ : m::Vector4{};
}

void LensFlareManager::setFlareColor(std::int32_t id, const m::Vector4& color) {
  if (const auto found = flares_.find(id); found != flares_.end()) found->second.color_ = color;
}

m::Vector4 LensFlareManager::getFlareColor(std::int32_t id) const {
  const auto found = flares_.find(id);
  return found != flares_.end() ? found->second.color_ : m::Vector4{};
}

bool LensFlareManager::isHidden(const m::Vector4& position) {
  const auto query = hooks.isPointOccluded;
  // Without a hook, every ready flare fades in.
  if (!query) return false;
  const RenderManager* manager = RenderManager::getInstance();
  const Screen* scene = manager ? manager->getScreen(0) : nullptr;
  return query(scene ? scene->getDepthCopyView() : nullptr, position, false, 0);
}

void LensFlareManager::update(float dt) {
  for (auto& [id, flare] : flares_) {
    if (!flare.enabled_) continue;
    if (!flare.ready_) {
      bool loading = false;
      for (Texture* texture : flare.flareTextures_) {
        // No early exit, so both textures are polled in each update even while the first is still
        // loading.
        if (texture && texture->updateWhenLoaded()) loading = true;
      }
      if (loading) continue;
      flare.ready_ = true;
      for (Texture* texture : flare.flareTextures_) {
        // A texture that finished loading but is not usable keeps the flare unready, and the check
        // repeats next update.
        if (texture && !texture->isReady()) flare.ready_ = false;
      }
      continue;
    }
    const bool hidden = isHidden(flare.position_);
    // The fade is retargeted only when the answer changes. Since occluded_ starts true, the first
    // visible answer starts the fade from 0 to 1.
    if (hidden != flare.occluded_) {
      flare.fade_.setTarget(hidden ? 0.0f : 1.0f, flare.fadeTime_);
      flare.occluded_ = hidden;
    }
    flare.fade_.update(dt);
  }
}

void LensFlareManager::publish() {
  renderFlares_ = flares_;
  // The snapshot no longer holds the removed flares: their textures go.
  for (Texture*& texture : retired_) releaseTexture(texture);
  retired_.clear();
}

}  // namespace ovn
