#include "engine/text/d2a_manager.h"

#include <new>

#include "engine/core/memory.h"

namespace ovn {
namespace {

D2aManager* gManager = nullptr;

}  // namespace

void D2aManager::create() {
  if (gManager) return;
  void* block = memory::allocateFrom(sizeof(D2aManager), "D2aManager", memory::getDefaultAllocator());
  if (block) gManager = new (block) D2aManager();
}

void D2aManager::destroy() {
  if (!gManager) return;
  gManager->~D2aManager();
  memory::release(gManager);
  gManager = nullptr;
}

D2aManager* D2aManager::getInstance() { return gManager; }

D2aManager::~D2aManager() {
  for (auto& group : textures) {
    for (Texture& texture : group) texture.release();
  }
}

Texture* D2aManager::getTexture(std::int32_t group, std::int32_t index) {
  if (group < 0 || group >= kTextureGroups || index < 0 || index >= kTexturesPerGroup) return nullptr;
  return &textures[group][index];
}

void D2aManager::notifySoundTag(const char* name) {
  if (gManager && gManager->soundTagCallback) gManager->soundTagCallback(name);
}

bool D2aManager::isLoading() {
  bool loading = false;
  for (auto& group : textures) {
    for (Texture& texture : group) loading |= texture.updateWhenLoaded();
  }
  return loading;
}

}  // namespace ovn
