// The unlock rule file "unlock_data.bin" over any bytes: the manager loads
// it through the loader, builds its item list (rows of 30 conditions, empty
// cells and missing columns included) and checks a record twice. The list
// never holds more items than the file's rows and the catalogue give, every
// index it announces is one of its items, and a second check unlocks
// nothing (every item that was due is unlocked by the first).
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "game/save/unlock_manager.h"
#include "game/save/user_data_hooks.h"
#include "game/save/user_slot_data.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

// Every name has a place: the low bits of its id.
std::int32_t placeOf(std::uint32_t id) { return static_cast<std::int32_t>(id % 64); }

void catalogue(vask::UnlockCatalogue& out) {
  out.hasGallery = true;
  out.music.push({ovn::crc32String("bgm_a"), true});
  out.encyclopedia.push({3, ovn::crc32String("event_a")});
  out.hasItemDatabase = true;
  out.installSkills.push({7, 1});
  out.installSkills.push({8, 2});
  out.dresses.push({500, 0, true, 3, 10});
  out.highLevelStages.push({ovn::crc32String("st201"), 3});
}

constexpr std::uint32_t kCatalogueItems = 27 + 1 + 1 + 2 + 3 + 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = [] {
    vask::UserDataHooks hooks;
    hooks.stageIndex = placeOf;
    hooks.eventIndex = placeOf;
    hooks.musicIndex = placeOf;
    vask::registerUserDataHooks(hooks, nullptr);
    vask::installUnlockCatalogue(catalogue);
    return true;
  }();
  (void)once;
  platform::file::addMemoryFile(vask::UnlockManager::kPath, data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    vask::UnlockManager* manager = vask::UnlockManager::create(&root);
    require(manager != nullptr);
    for (int pass = 0; pass < 1000 && !manager->query(); ++pass) loader->update();
    require(manager->query());
    root.queryChildren();
    manager->build();
    require(manager->isBuilt());
    vask::UnlockDataParent* items = manager->items();
    // At most one item per row of the three tables, 64 KiB holding fewer
    // than 8 K rows of 8-byte cells.
    require(items->count() >= kCatalogueItems && items->count() <= kCatalogueItems + size / 8);

    auto record = std::make_unique<vask::UserSlotData>();
    record->recordStageResult(ovn::crc32String("st201"), 1, 3, 0);
    record->unlockEvent(ovn::crc32String("event_a"));
    record->installSkillFlag(1).unlock();
    items->checkAll(*record, record->isChecked(), nullptr);
    record->markChecked();
    items->checkAll(*record, false, nullptr);
    for (std::int32_t index : items->announced())
      require(index >= 0 && static_cast<std::uint32_t>(index) < items->count());
    require(items->checkAll(*record, false, nullptr) == 0);
    require(items->checkAll(*record, false, &vask::UnlockData::isArmed) == 0);
  }
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
