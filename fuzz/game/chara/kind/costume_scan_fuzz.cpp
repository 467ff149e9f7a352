// Bytes as a costume entry and its character definition: the first byte
// holds the entry's flags, the next 192 bytes fill its id text, name text
// id, unlock kind and unlock parameter as they stand (ends may be missing),
// the rest is the ".chr" text. The entry goes through addEntry (twice: the
// second copy is ignored) and the model-name scan; whatever the bytes, the
// texts keep their ends, the scan ends, a second scan loads nothing, and
// the lookups answer within the registry.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "game/chara/kind/costume_manager.h"
#include "platform/file/file.h"
#include "tests/support/error_notice.h"

namespace {

constexpr std::size_t kEntryBytes = 1 + 32 + 32 + 64 + 64;

struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
};

template <std::size_t N>
void fill(char (&field)[N], const std::uint8_t* data, std::size_t size, std::size_t& at) {
  const std::size_t n = at < size ? (size - at < N ? size - at : N) : 0;
  if (n) std::memcpy(field, data + at, n);
  at += N;
}

bool terminated(const char* text, std::size_t size) { return std::memchr(text, 0, size) != nullptr; }

// Scans to the end; the number of frames (-1: it did not end).
int scan(vask::CostumeManager& costumes) {
  costumes.beginModelScan();
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int frame = 1; frame < 100; ++frame) {
    if (!costumes.stepModelScan()) return frame;
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  static std::uint32_t serial = 0;
  ovn::test::clearErrorNotices();  // the list stays short: notices come again each input
  vask::CostumeManager* costumes = vask::CostumeManager::createInstance();

  vask::CostumeEntry entry;
  entry.flags = size > 0 ? data[0] : 0;
  std::size_t at = 1;
  fill(entry.idText, data, size, at);
  fill(entry.nameTextId, data, size, at);
  fill(entry.unlockKind, data, size, at);
  fill(entry.unlockParam, data, size, at);
  // Each input its own file: the loader keeps a released file's core a while.
  std::snprintf(entry.chrPath, sizeof entry.chrPath, "resource/common/character/f%u.chr", serial++);
  const std::size_t textSize = size > kEntryBytes ? size - kEntryBytes : 0;
  platform::file::addMemoryFile(entry.chrPath, data + kEntryBytes * (textSize > 0), textSize);
  costumes->addEntry(7, entry);
  vask::CostumeEntry again = entry;
  std::snprintf(again.chrPath, sizeof again.chrPath, "resource/common/character/other.chr");
  costumes->addEntry(8, again);
  ovn::fuzz::require(costumes->getCostumeCount() <= 1);

  const std::uint32_t id = costumes->getCostumeIdAt(0);
  const vask::CostumeEntry* stored = costumes->findEntry(id);
  ovn::fuzz::require(stored == nullptr || (stored->charaId == 7 && terminated(stored->idText, 32) &&
                                           terminated(stored->nameTextId, 32) && terminated(stored->unlockKind, 64) &&
                                           terminated(stored->unlockParam, 64)));
  const std::int32_t frames = scan(*costumes);
  ovn::fuzz::require(frames > 0);
  if (stored) {
    const std::uint32_t names = stored->modelNames.count();
    for (const vask::CostumeModelName& item : stored->modelNames) {
      ovn::fuzz::require(terminated(item.name, sizeof item.name) && item.nameHash == ovn::crc32String(item.name));
      ovn::fuzz::require(item.name[0] != '\0' && !std::strchr(item.name, '/'));
      costumes->mapModelName(item.name, 7, id);
    }
    // Once it has names, the costume loads nothing again.
    if (names > 0) ovn::fuzz::require(scan(*costumes) == 1 && stored->modelNames.count() == names);
    ovn::SimpleVector<vask::CostumeManager::CostumeItem> list;
    costumes->listCostumes(7, list, (entry.flags & 1) != 0);
    ovn::fuzz::require(list.count() <= 1);
    for (std::int32_t kind = 0; kind < 6; ++kind) costumes->findCostumeByUnlock(7, kind, stored->unlockParam);
  }
  vask::CostumeManager::destroyInstance();
  platform::file::clearMemoryFiles();
  // The definitions of this input go now, not after five frames' passes.
  ovn::Loader::getInstance()->collect(true);
  return 0;
}
