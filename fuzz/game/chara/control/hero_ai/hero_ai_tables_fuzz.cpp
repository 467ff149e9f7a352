// The hero AI's command lists over arbitrary bytes: byte 0 is the AI level
// of the rows to read, byte 1 tells which of the seven modes have a shared
// row, the rest is a character's command file. After the mode blocks, the
// parse and the shares, every mode has seven blocks' worth of defaults, at
// least one wait and one guard, bounded texts and at most ten combo steps.
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "game/chara/control/hero_ai/hero_ai_tables.h"
#include "game/database/hero_data.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

template <std::size_t N>
void requireText(const char (&text)[N]) {
  require(std::memchr(text, '\0', N) != nullptr);
}

void checkAttacks(const ovn::SimpleVector<vask::HeroAiAttackCommand>& commands) {
  for (const vask::HeroAiAttackCommand& command : commands) {
    requireText(command.name);
    require(command.combos.count() == 1);
    for (const vask::HeroAiCombo& combo : command.combos) {
      requireText(combo.name);
      require(combo.stepCount >= 1 && combo.stepCount <= vask::kHeroAiComboSteps);
      for (const vask::HeroAiComboStep& step : combo.steps) requireText(step.text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  char path[128];
  vask::heroAiFilePath(path, 1);
  platform::file::addMemoryFile(path, data + 2, size - 2);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();

  vask::HeroSharedParam shared;
  for (std::int32_t c = 0; c < vask::HeroSharedParam::kColumns; ++c) shared.floats[c] = static_cast<float>(c);
  vask::HeroAiModeRows rows;
  for (std::int32_t m = 0; m < vask::kHeroAiModes; ++m) rows.rows[m] = (data[1] >> m) & 1 ? &shared : nullptr;
  rows.fixed[1] = 3.0f;
  rows.fixed[4] = 2.0f;

  {
    vask::HeroCommandParam file;
    file.load(path);
    bool ready = false;
    for (int frame = 0; !ready && frame < 1000; ++frame) {
      ready = file.update();
      for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    require(ready);
    vask::HeroAiTables tables;
    tables.buildModeBlocks(rows);
    tables.parseTables(file, data[0], rows);
    tables.computeShares(rows);
    require(tables.modeBlocks.count() == vask::kHeroAiModes);
    for (std::int32_t m = 0; m < vask::kHeroAiModes; ++m) {
      checkAttacks(tables.attackCommands[m]);
      checkAttacks(tables.reactionCommands[m]);
      require(tables.waitCommands[m].count() >= 1 && tables.guardCommands[m].count() >= 1);
      for (const vask::HeroAiEvadeCommand& evade : tables.evadeCommands[m]) {
        requireText(evade.name);
        require(evade.params.count() <= 8);
      }
      for (const vask::HeroAiWaitCommand& wait : tables.waitCommands[m]) requireText(wait.name);
      for (const vask::HeroAiGuardCommand& guard : tables.guardCommands[m]) requireText(guard.name);
      require(tables.decision[m].waits.count() == (rows.rows[m] ? tables.waitCommands[m].count() : 0u));
    }
    tables.clear();
    require(tables.modeBlocks.count() == 0 && tables.waitCommands[0].count() == 0);
  }  // the file goes before the loader

  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
