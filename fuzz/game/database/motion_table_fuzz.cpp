// The motion name table over arbitrary bytes as motiondb.json, read through
// the loader as the boot reads it: the load must end; every name slot below
// a count must be NUL-terminated within its 16 bytes and none past it; each
// slot's name, when shorter than the slot, must be found at or before its
// index; the marker indices must name their markers and the event count
// must agree with them.
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "game/database/motion_table.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::MotionTable;

using NameAt = const char* (*)(std::int32_t);
using FindIndex = std::int32_t (*)(const char*);

void checkList(std::int32_t count, NameAt nameAt, FindIndex find) {
  require(count >= 0);
  require(nameAt(-1) == nullptr && nameAt(count) == nullptr);
  for (std::int32_t i = 0; i < count; ++i) {
    const char* slot = nameAt(i);
    require(slot != nullptr && slot[MotionTable::kNameSlot - 1] == '\0');
    const std::size_t length = std::strlen(slot);
    // A name that fills the slot was cut and is found by its full text only.
    if (length < MotionTable::kNameSlot - 1) {
      const std::int32_t first = find(slot);
      require(first >= 0 && first <= i);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile(MotionTable::kPath, data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();

  MotionTable::request();
  bool loading = true;
  for (int frame = 0; loading && frame < 100000; ++frame) {
    loading = MotionTable::updateLoading();
    for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  require(!loading && MotionTable::isLoaded());
  checkList(MotionTable::count(), &MotionTable::nameAt, &MotionTable::findIndex);
  checkList(MotionTable::partsCount(), &MotionTable::partsNameAt, &MotionTable::findPartsIndex);

  const std::int32_t start = MotionTable::eventDummyStart(), end = MotionTable::eventDummyEnd();
  require(start < MotionTable::count() && end < MotionTable::count());
  if (start >= 0) require(std::strcmp(MotionTable::nameAt(start), "EVT_DUMMY_START") == 0);
  if (end >= 0) require(std::strcmp(MotionTable::nameAt(end), "EVT_DUMMY_END") == 0);
  const std::int32_t count = MotionTable::eventDummyCount();
  if (start < 0 || end < 0) {
    require(count == -1);
  } else {
    require(count == (end < start ? 0 : end - start + 1));
  }

  MotionTable::destroy();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
