/*
 * Holds the single D2aManager and ties its life to that of the tag registry. The constructor
 * starts the registry, and the destructor releases the textures, tables and common layout before
 * ending it. loadCommonMsgTagD2a replaces the layout that findMessageTag searches, and isLoading
 * both polls and advances the texture loads.
 */
#include "engine/text/d2a_manager.h"

#include <new>

#include "engine/core/error_message.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2b_reader.h"
#include "engine/text/text_tag_helper.h"

namespace ovn {
namespace {

D2aManager* gManager = nullptr;

}  // namespace

void D2aManager::create() {
  if (gManager) return;
  // If the allocation fails, gManager stays null and a later create tries again.
  void* block = memory::allocateFrom(sizeof(D2aManager), "D2aManager", memory::getDefaultAllocator());
  if (block) gManager = new (block) D2aManager();
}

void D2aManager::destroy() {
  if (!gManager) return;
  // gManager stays set while the destructor runs, so getInstance still answers during the
  // teardown.
  D2aManager* manager = gManager;
  manager->~D2aManager();
  memory::release(manager);
  gManager = nullptr;
}

D2aManager* D2aManager::getInstance() { return gManager; }

D2aManager::D2aManager() {
  if (TextTagHelper* helper = TextTagHelper::createInstance()) {
    helper->registerSystemSupportTag();
    helper->loadIconConfig(kIconTablePath);
  }
}

D2aManager::~D2aManager() {
  for (auto& group : textures) {
    for (Texture& texture : group) texture.release();
  }
  messageTables.clearMessageTables();
  memory::destroyTagged(commonMessageTags);
  commonMessageTags = nullptr;
  TextTagHelper::destroyInstance();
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
    // The |= calls updateWhenLoaded on each texture even after one has reported loading; a
    // short-circuit || would leave the rest without their update.
    for (Texture& texture : group) loading |= texture.updateWhenLoaded();
  }
  const TextTagHelper* helper = TextTagHelper::instance();
  return loading || (helper && helper->isLoading());
}

bool D2aManager::loadCommonMsgTagD2a(const char* file, const char* firstTexture, const char* secondTexture) {
  (void)firstTexture;
  (void)secondTexture;
  if (!file) return false;
  char path[Loader::kPathCapacity];
  LH_Binary bytes(kMaxCommonLayoutSize);
  // An unresolved path skips the load, and the missing data is caught by the next test.
  if (Loader::resolvePath(path, file)) bytes.loadSync(path, 1);
  if (!bytes.getData()) return false;  // the loader reports what it cannot read
  if (bytes.getSize() == 0) {
    ErrorMessage::reportLoadError(bytes.getPath() ? bytes.getPath() : file);
    return false;
  }
  auto* data = memory::createTagged<D2aData>("D2aManager::commonMsgTagD2a_", memory::getDefaultAllocator());
  if (!data) return false;
  // The old layout goes once the new object exists, so a failed allocation keeps the old one. The
  // new one is installed before it is read.
  memory::destroyTagged(commonMessageTags);
  commonMessageTags = data;
  const bool read = loadD2b(bytes.getData(), bytes.getSize(), *data, &messageTables, true);
  if (read) {
    data->computeLength();
    // Evaluation comes before the draw because message objects take their settings from the
    // evaluated values.
    data->variables.evaluateAll(0.0f);
    data->draw(0.0f);
  } else {
    ErrorMessage::reportLoadError(bytes.getPath() ? bytes.getPath() : file);
  }
  // Released last: the reader uses the bytes and the error report uses their path.
  bytes.release(false);
  return read;
}

D2aMessage* D2aManager::findMessageTag(std::int32_t id) const {
  if (!commonMessageTags) return nullptr;
  D2aCommon* object = commonMessageTags->findMessageTag(id);
  // The type test guards the cast; an object of another type gives null.
  return object && object->type == D2aCommon::kTypeMessageTag ? static_cast<D2aMessage*>(object) : nullptr;
}

}  // namespace ovn
