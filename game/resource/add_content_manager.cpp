#include "game/resource/add_content_manager.h"

#include <new>

#include "engine/core/memory.h"

namespace vask {
namespace {

AddContentManager* instance = nullptr;

}  // namespace

AddContentManager* AddContentManager::createInstance() {
  if (instance) return instance;
  void* block = ovn::memory::allocate(sizeof(AddContentManager), "AddContentManager", 0);
  if (block) instance = new (block) AddContentManager();
  return instance;
}

void AddContentManager::destroyInstance() {
  if (!instance) return;
  AddContentManager* manager = instance;
  instance = nullptr;
  manager->~AddContentManager();
  ovn::memory::release(manager);
}

AddContentManager* AddContentManager::getInstance() { return instance; }

AddContentManager::AddContentManager() { config_.load(kConfigPath); }

}  // namespace vask
