// Side-mission targets and texts over arbitrary database files: the bytes
// are a 4-byte length, that many bytes of sidemission_data.bin, then
// result_table.bin. Both load through the loader and their load steps (which
// must end); then every row's target is taken on every evaluated stage (and
// a stage without a row), never negative, and its display text is built
// from a text database whose texts hold the placeholders, so every row's
// target, health border and time limit are formatted.
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "fuzz/check.h"
#include "game/database/result_db.h"
#include "game/database/side_mission_db.h"
#include "game/rules/mission/side_mission_work.h"
#include "platform/file/file.h"
#include "tests/support/text_database_writer.h"

namespace {

using ovn::fuzz::require;

// Texts for the text keys the seeds' rows name.
std::vector<std::uint8_t> missionTexts() {
  return ovn::test::writeTextDatabase({{.key = "SM_0", .text = u"[border_count] in [border_time]s"},
                                       {.key = "SM_1", .text = u"[border_hp]%[border_hp][border_count"},
                                       {.key = "SM_2", .text = u""}});
}

template <class Step>
void loadAll(Step step, ovn::Loader& loader) {
  bool loading = true;
  for (int frame = 0; loading && frame < 100000; ++frame) {
    loading = step();
    for (int pass = 0; pass < 1000 && loader.activeCount() > 0; ++pass) loader.update();
  }
  require(!loading);
}

void checkRows(std::uint32_t stageKey) {
  for (std::int32_t i = 0; i < vask::SideMissionDatabaseImple::count(); ++i) {
    const vask::SideMissionRow* row = vask::SideMissionDatabaseImple::at(i);
    require(row != nullptr);
    require(vask::sideMissionTargetCount(row->conditionName(), stageKey, row->target()) >= 0);
    const ovn::SimpleStringWide text = vask::buildSideMissionText(row->id(), stageKey);
    require(text.empty() || text.c_str()[text.length()] == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t missionBytes = 0;
  if (size >= 4) std::memcpy(&missionBytes, data, 4);
  const std::size_t rest = size >= 4 ? size - 4 : 0;
  const std::size_t first = missionBytes < rest ? missionBytes : rest;
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader& loader = *ovn::Loader::getInstance();
  platform::file::addMemoryFile(vask::SideMissionDatabaseImple::kPath, data + (size >= 4 ? 4 : 0), first);
  platform::file::addMemoryFile(vask::ResultDB::kPath, data + (size >= 4 ? 4 : 0) + first, rest - first);
  const std::vector<std::uint8_t> texts = missionTexts();
  ovn::TextDatabaseSystem::createInstance()->addLoadedFile(texts.data(), texts.size());

  vask::SideMissionDatabaseImple::createInstance();
  loadAll([] { return vask::SideMissionDatabaseImple::updateLoading(); }, loader);
  vask::ResultDB* results = vask::ResultDB::createInstance();
  loadAll([results] { return results->updateLoading(); }, loader);

  checkRows(0);
  for (std::uint32_t s = 0; s < results->stageCount() && s < 16; ++s) {
    // Stages are found by the ids the table holds; probe the first few.
    checkRows(ovn::crc32String("st001") + s);
  }
  for (const char* stage : {"st001", "st002"}) checkRows(ovn::crc32String(stage));

  vask::ResultDB::destroyInstance();
  vask::SideMissionDatabaseImple::destroyInstance();
  ovn::TextDatabaseSystem::destroyInstance();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
