// The additional-content configuration: arbitrary bytes as
// "content_config.bin", parsed and walked as the boot sequence walks it.
// Every content must have a kind by its index, become available, and give
// a path that starts with the dlc folder (or none); indices outside read as
// nothing.
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "game/resource/add_content_manager.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::AddContentManager;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile(AddContentManager::kConfigPath, data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  AddContentManager* manager = AddContentManager::createInstance();
  require(manager != nullptr);
  for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  while (manager->isLoading()) {
  }
  manager->parse();
  const std::int32_t count = manager->getContentCount();
  require(count >= 0);
  char path[256];
  for (std::int32_t index = 0; index < count; ++index) {
    require(manager->getKind(index) == (index < AddContentManager::getFirstIndexOfKind(1) ? 0 : 1));
    manager->refresh(index);
    require(manager->isAvailable(index));
    manager->getValue(index);
    if (manager->getPath(index, path, sizeof(path))) {
      require(std::strncmp(path, "resource/common/dlc/", 20) == 0);
      require(std::strlen(path) < sizeof(path));
    }
  }
  for (const std::int32_t outside : {-1, count}) {
    require(manager->getValue(outside) == -1 && !manager->isAvailable(outside) && manager->getKind(outside) == -1);
    require(manager->getPath(outside, path, sizeof(path)) == nullptr);
  }
  AddContentManager::destroyInstance();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
