// The hero AI's data over arbitrary bytes: the same bytes serve as the
// shared command parameters, the target-priority file and a character's
// command file. The database loads through its load steps and the command
// tables through their update; then every shared record, setting and
// command cell is read. Loading must end, records must exist exactly for
// the rows read, and each setting's entries must be sorted.
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/hero_ai_param.h"
#include "game/database/hero_data.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

using ovn::fuzz::settle;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  char commandPath[128];
  vask::heroAiFilePath(commandPath, 1);
  for (const char* path : {vask::HeroAiParam::kParameterPath, vask::HeroAiParam::kPriorityPath,
                           static_cast<const char*>(commandPath)}) {
    platform::file::addMemoryFile(path, data, size);
  }
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();

  vask::HeroAiParam::createInstance();
  vask::HeroAiParam* param = vask::HeroAiParam::getInstance();
  require(param != nullptr);
  bool loading = true;
  for (int frame = 0; loading && frame < 1000; ++frame) {
    loading = param->updateLoading();
    settle(*loader);
  }
  require(!loading && !param->updateLoading());

  volatile float sinkF = 0.0f;
  const std::uint32_t records = param->sharedParamCount();
  for (std::int32_t group = -1; group <= static_cast<std::int32_t>(records / 5) + 1; ++group) {
    for (std::int32_t slot = -1; slot <= 5; ++slot) {
      const vask::HeroSharedParam* record = param->getSharedParam(group, slot);
      const bool exists = group >= 0 && slot >= 0 && slot < 5 && static_cast<std::uint32_t>(group * 5 + slot) < records;
      require((record != nullptr) == exists);
      for (std::int32_t c = -1; record && c <= vask::HeroSharedParam::kColumns; ++c) {
        sinkF = sinkF + record->floatAt(c) + static_cast<float>(record->intAt(c));
      }
    }
  }
  for (const vask::HeroTargetPrioritySetting& setting : param->prioritySettings()) {
    require(setting.entries.count() <= 8);
    for (std::uint32_t i = 1; i < setting.entries.count(); ++i) {
      const vask::HeroTargetPriority& before = setting.entries[i - 1];
      const vask::HeroTargetPriority& after = setting.entries[i];
      require(before.priority < after.priority || (before.priority == after.priority && before.category < after.category));
    }
    for (const vask::HeroTargetPriority& entry : setting.entries) require(entry.category >= 0 && entry.category < 8);
  }
  for (std::int32_t i = -1; i <= 5; ++i) sinkF = sinkF + param->fixedParam(i);

  {
  vask::HeroCommandParam command;
  command.load(commandPath);
  bool ready = false;
  for (int frame = 0; !ready && frame < 1000; ++frame) {
    ready = command.update();
    settle(*loader);
  }
  require(ready);
  volatile std::int64_t sink = 0;
  for (std::int32_t table = -1; table <= 2; ++table) {
    const std::int32_t rows = command.rowCount(table);
    require(rows >= 0);
    for (std::int32_t row = -1; row <= rows && row < 64; ++row) {
      for (std::int32_t column = -1; column < 16; ++column) {
        const char* text = command.getString(table, column, row);
        if (text) sink = sink + static_cast<std::int64_t>(std::strlen(text));
        sink = sink + command.getInt(table, column, row) + command.getStringId(table, column, row);
        sinkF = sinkF + command.getFloat(table, column, row);
      }
    }
  }
  }  // the command file goes before the loader

  vask::HeroAiParam::destroyInstance();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
