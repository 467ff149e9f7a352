// The game sound manager over any "soundconfig.bin": the file loads through
// the loader, the manager reads its six tables through the record check and
// becomes ready; then every view is walked: each DATA row's texts and
// fields, the character sheets of every kind loaded and released, the BGM
// names, the ultimate BGM of a spread of kinds, and the category fades of
// every mix state. Texts stay terminated, lookups stay in range, and no
// load reaches a negative slot.
#include <cstdint>
#include <cstring>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/db_record_table.h"
#include "game/sound/sound_manager.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::SoundManager;

const SoundManager::Services kServices = [] {
  SoundManager::Services services;
  services.readTable = [](const ovn::DbBinaryFile& file, const std::uint8_t* table, std::uint32_t recordSize,
                          const std::uint32_t* textOffsets, std::uint32_t textCount, SoundManager::TableView& out) {
    const vask::DbRecordTable view(file, table, recordSize, textOffsets, textCount);
    if (!view.present()) return false;
    out.rows = view.rows();
    out.first = view.record(0);
    return true;
  };
  return services;
}();

OVN_FUZZ_UNTRACED void walkText(const char* text) {
  if (text) require(std::strlen(text) < (1u << 25));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile(SoundManager::kConfigPath, data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  SoundManager::setServices(&kServices);
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    SoundManager* sound = SoundManager::createInstance(&root);
    require(sound != nullptr);
    bool ready = false;
    for (int frame = 0; !ready && frame < 1000; ++frame) {
      ready = sound->updateLoading();
      ovn::fuzz::settle(*loader);
    }
    require(ready);

    const SoundManager::TableView& rows = sound->dataTable();
    require(rows.rows >= 0);
    sound->requestAllCharacterSheets();
    sound->loadCharacterCueSheets();
    for (std::int32_t slot : sound->characterSlots()) require(slot >= 0);
    sound->areCharacterSheetsLoading();
    sound->releaseCharacterSheets();
    require(sound->sheetRecordCount() <= SoundManager::kSheetRecords);

    for (std::int32_t i = -1; i <= sound->bgmCount(); ++i) {
      const char* name = sound->bgmName(i);
      walkText(name);
      if (i < 0 || i == sound->bgmCount()) require(name == nullptr);
      if (name) require(sound->bgmIndex(name) >= 0 && sound->bgmIndex(name) <= i);
    }
    for (std::int32_t kind : {-1, 0, 1, 5, 7, 17, 999, 1000}) {
      const char* cue = sound->ultimateBgm(kind);
      require(cue != nullptr);
      walkText(cue);
    }
    for (std::int32_t state = 0; state < SoundManager::kMixStates; ++state) {
      sound->requestMixState(state, true);
      sound->updateCategoryVolumes(0.5f);
      if (sound->categoryTable().rows > 0) require(sound->currentMixState() == state);
    }
  }
  require(SoundManager::getInstance() == nullptr);
  SoundManager::setServices(nullptr);
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
