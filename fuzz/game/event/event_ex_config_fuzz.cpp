// The 3D event manager's "AEventConfig" table over arbitrary bytes: the bytes
// are event_ex.bin, read through the manager's query step (which must end),
// then its subtitle question is asked for a spread of ids. The exclusions
// taken can never be more than the file has 16-byte records for.
#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/event/event3d/event3d_manager.h"
#include "platform/file/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ovn::fuzz::require;
  platform::file::addMemoryFile(vask::Event3dManager::kEventExFile, data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    vask::Event3dManager* manager = vask::Event3dManager::createInstance(&root);
    require(manager != nullptr);
    bool read = false;
    for (int frame = 0; frame < 200 && !read; ++frame) {
      read = manager->readEventConfig();
      ovn::fuzz::settle(*loader);
    }
    require(read);
    require(std::uint64_t{manager->subtitleExcludedIds().count()} * vask::Event3dManager::kEventExRecordSize <= size);
    ovn::setLanguageIndex(1);
    manager->setSubtitleOptionEnabled(true);
    for (std::uint32_t id : manager->subtitleExcludedIds()) require(!manager->isSubtitleTarget(id));
    for (const char* name : {"", "en_ch004_01.event", "e"}) manager->isSubtitleTarget(ovn::crc32String(name));
    ovn::setLanguageIndex(0);
    root.destroyChildren();
  }
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
