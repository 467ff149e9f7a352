/*
 * Creates, polls, looks up and destroys the textures shared by the minimap. Loading fills two
 * arrays of owned pointers and one default texture, and lookups hand those pointers out without
 * giving up ownership. Release destroys the textures and nulls the slots but keeps the array
 * sizes, so pointers handed out earlier must no longer be used.
 */
#include "game/hud/minimap/minimap_resource_pool.h"

#include <cstdio>
#include <new>

#include "engine/core/memory.h"
#include "engine/render/resource/texture.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/ui/hud_utility.h"

namespace vask {

namespace {

ovn::Texture* loadNew(const char* name) {
  // Raw storage with placement new: such a texture must go through destroy, never through delete.
  void* block = ovn::memory::allocateOrDie(sizeof(ovn::Texture), alignof(ovn::Texture), "MinimapResourcePool", nullptr);
  auto* texture = new (block) ovn::Texture();
  hudUtility::loadTexture(name, *texture);
  return texture;
}

// Takes the pointer by reference to null the caller's slot, which makes a second release do
// nothing.
void destroy(ovn::Texture*& texture) {
  if (!texture) return;
  texture->~Texture();
  ovn::memory::release(texture);
  texture = nullptr;
}

void deleteAll(ovn::SimpleArray<ovn::Texture*>& textures) {
  for (std::uint32_t i = 0; i < textures.count(); ++i) {
    destroy(textures[i]);
  }
}

bool pollAll(ovn::SimpleArray<ovn::Texture*>& textures) {
  bool loading = false;
  for (std::uint32_t i = 0; i < textures.count(); ++i) {
    if (textures[i] && textures[i]->updateWhenLoaded()) loading = true;
  }
  return loading;
}

}  // namespace

MinimapResourcePool::MinimapResourcePool() { load(); }

MinimapResourcePool::~MinimapResourcePool() {
  // Must precede the frees, which give up the arrays holding the only owning pointers.
  release();
  baseIcons_.free();
  charaIcons_.free();
}

void MinimapResourcePool::load() {
  // Without this, a repeated load would overwrite the old pointers and leak their textures.
  release();
  baseIcons_.resize(kBaseIconCount);
  for (std::uint32_t i = 0; i < kBaseIconCount; ++i) baseIcons_[i] = loadNew(kBaseIconNames[i]);
  charaIcons_.resize(kCharaIconCount);
  for (std::uint32_t i = 0; i < kCharaIconCount; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, kCharaIconPattern, kCharaIds[i]);
    charaIcons_[i] = loadNew(name);
  }
  defaultTexture_ = loadNew(kDefaultTextureName);
}

bool MinimapResourcePool::isLoading() {
  // The results are stored first so that || cannot skip polling a group.
  const bool base = pollAll(baseIcons_);
  const bool faces = pollAll(charaIcons_);
  const bool fallback = defaultTexture_ && defaultTexture_->updateWhenLoaded();
  return base || faces || fallback;
}

ovn::Texture* MinimapResourcePool::getIconTexture(std::uint32_t index) const {
  return index < baseIcons_.count() ? baseIcons_[index] : defaultTexture_;
}

ovn::Texture* MinimapResourcePool::getCharaIconTexture(std::int32_t charaId) const {
  if (isShadowHeroId(charaId) && charaId >= 291 && charaId <= 294) {
    // Id 293 gives 293 - 291 + 4 = 6, the slot of its own icon.
    return getIconTexture(static_cast<std::uint32_t>(charaId - 291 + 4));
  }
  // The slot differs from the id: 21 is in slot 17 and 301 in slot 27.
  for (std::uint32_t i = 0; i < kCharaIconCount && i < charaIcons_.count(); ++i) {
    if (kCharaIds[i] == charaId) return charaIcons_[i];
  }
  return defaultTexture_;
}

void MinimapResourcePool::release() {
  deleteAll(baseIcons_);
  deleteAll(charaIcons_);
  destroy(defaultTexture_);
}

}  // namespace vask
