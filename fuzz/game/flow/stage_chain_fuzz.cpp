// Chains of scenes built from any stage.bin: the bytes load through the
// stage list (its load must end), then every stage record, and a few ids no
// record has, build a chain over a fixed event database, with and without a
// difficulty, and the chain is walked forward, back and to branches. A chain
// holds at least one entry; its entries' back indexes point before them;
// only a chain of more than one entry has an end, its last; every move lands
// inside the list.
#include <cstddef>
#include <cstdint>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/event_sequence_db.h"
#include "game/database/stage_list.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "platform/file/file.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace {

using ovn::fuzz::require;
using NextSequenceInfo = vask::GameSequenceController::NextSequenceInfo;

using ovn::fuzz::settle;

// The event lists the sample stages name, loaded once.
void loadEvents(ovn::Loader& loader) {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  using ovn::test::DbRecord;
  const auto events = ovn::test::writeKeyedRecordFile(
      10, {ovn::test::dbRecordTable("EventSetList", 64, {0}, {}),
           ovn::test::dbRecordTable("EventSequenceData", 64, {0, 8, 16, 24, 32, 40, 48, 56},
                                    {DbRecord(64).text(0, "ev_prologue").text(8, "a").text(16, "b"),
                                     DbRecord(64).text(0, "st201_clear").text(8, "c"),
                                     DbRecord(64).text(0, "ev_long").text(8, "1").text(16, "2").text(24, "3").text(32, "4")
                                         .text(40, "5").text(48, "6").text(56, "7")})});
  platform::file::addMemoryFile(vask::EventSequenceDB::kPath, events.bytes.data(), events.bytes.size());
  vask::EventSequenceDB::createInstance();
  for (int frame = 0; frame < 1000 && vask::EventSequenceDB::getInstance()->updateLoading(); ++frame) settle(loader);
}

void checkChain(const NextSequenceInfo& info) {
  require(info.count() >= 1);
  for (std::int32_t i = 0; i < info.count(); ++i) {
    const vask::ISequenceParam* entry = info.at(i);
    require(entry != nullptr);
    require(entry->backIndex < (i > 0 ? i : 1));
    require(!entry->isChainEnd || (info.count() > 1 && i == info.count() - 1));
    require(entry->kind() >= 0 && entry->kind() <= 8);
  }
}

void walk(NextSequenceInfo& info) {
  const std::int32_t moves[][2] = {{1, -1}, {1, -1}, {-1, -1}, {1, 2}, {-1, -1}, {-1, -1}, {1, -1}};
  for (const auto& move : moves) {
    info.setMove(move[0], move[1]);
    info.advance();
    require(info.current() >= 0 && info.current() < info.count());
  }
  for (std::int32_t i = 0; i < info.count(); ++i) {
    info.setCurrent(i);
    info.selectBranch(info.at(info.count() - 1)->branchId());
    info.advance();
    require(info.current() >= 0 && info.current() < info.count());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool created = false;
  if (!created) {
    created = true;
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
  ovn::Loader& loader = *ovn::Loader::getInstance();
  loadEvents(loader);
  platform::file::addMemoryFile(vask::StageList::kPath, data, size);
  vask::StageList* stages = vask::StageList::createInstance();
  bool loading = true;
  for (int frame = 0; loading && frame < 2000; ++frame) {
    loading = stages->updateLoading();
    settle(loader);
  }
  require(!loading);

  std::uint32_t ids[8] = {0, 1, 0xFFFFFFFFu};
  std::uint32_t idCount = 3;
  for (std::uint32_t i = 0; i < stages->count() && idCount < 8; ++i) ids[idCount++] = stages->recordAt(i)->id;
  for (std::uint32_t i = 0; i < idCount; ++i) {
    NextSequenceInfo info;
    info.setSingle(vask::StageSelectSequenceParam());
    info.buildStageChain(ids[i], false);
    checkChain(info);
    walk(info);
    info.clear();
    info.buildStageChain(ids[i], 3, true);
    checkChain(info);
    walk(info);
  }
  vask::StageList::destroyInstance();
  // The stage list's file let go, so that the next input finds the loader
  // as this one did.
  settle(loader);
  loader.collect(true);
  return 0;
}
