// The stage cache list ("cache.bin") over arbitrary bytes: the list loads,
// reads its rows 100 a step until done, and answers counts; it keeps at
// most 128 entries.
#include <cstddef>
#include <cstdint>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "game/resource/cache/area_cache_controllers.h"
#include "platform/file/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vask::StageCacheList;
  platform::file::addMemoryFile(StageCacheList::kPath, data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader& loader = *ovn::Loader::getInstance();
  {
    StageCacheList list;
    list.load(StageCacheList::kPath);
    bool done = false;
    for (int step = 0; step < 100 && !done; ++step) {
      for (int pass = 0; pass < 1000 && loader.activeCount() > 0; ++pass) loader.update();
      done = list.step();
    }
    ovn::fuzz::require(done);
    ovn::fuzz::require(list.entryCount() <= StageCacheList::kMaxEntries);
    (void)list.countOf(ovn::crc32String("s1"));
    list.release();
  }
  loader.collect(true);
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
