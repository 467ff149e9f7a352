// The story stage select's views over any record: the input's first 84
// bytes give each of the 28 map stages its open state, its map value (any
// byte, as damaged save data may hold) and whether it is cleared, the next
// byte whether the extra route shows; the rest are steps (kind, argument):
// reveal, celebrate, choose (a map stage, a stage off the map, 0 or
// 0xffffffff), the master's move, frames, a press, and the large view's
// operations. Both views run over the sample layouts; at most 600 frames an
// input. Their indices stay on the map and their states in range.
//
// Heavy input: an input runs up to 600 frames of both stage-select views
// (some 110 over a grown corpus), each frame stepping 28 nodes with five
// animated parts apiece, the tree, the detail panel and the master's icon:
// about 30 microseconds a frame under the fuzz preset's instrumentation,
// several milliseconds an input.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/stage_list.h"
#include "game/database/stage_select.h"
#include "game/menu/stage_select/d2a_stage_select.h"
#include "game/save/user_data_hooks.h"
#include "game/save/user_slot_data.h"
#include "platform/file/file.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/menu_entry_layout_writer.h"
#include "tests/support/stage_widget_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace {

using ovn::fuzz::require;
using vask::D2aStageSelectExpansion;
using vask::D2aStageSelectReduction;

constexpr std::size_t kRecordBytes = 3 * vask::kStageTreeRows + 1;
constexpr int kFrameLimit = 600;
constexpr int kViewInputs = 64;

void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
}

template <class Db>
void loadDb(Db& db, ovn::Loader& loader) {
  for (int frame = 0; frame < 1000 && db.updateLoading(); ++frame) ovn::fuzz::settle(loader);
}

// The layouts, the stage list and stage-select table of the 28 map stages
// and their texts, made once.
ovn::TaskBase* setUp() {
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader& loader = *ovn::Loader::getInstance();
  vask::UserDataHooks hooks;
  hooks.stageIndex = &vask::stageIndexHook;
  vask::registerUserDataHooks(hooks, nullptr);
  for (auto& file : ovn::test::stageMapLayoutFiles()) addFile(file.name, file.bytes);
  const auto master = ovn::test::masterLocatorLayoutFile();
  addFile(master.name, master.bytes);
  for (auto& [name, bytes] : ovn::test::writeStageLocatorLayouts()) addFile(name, bytes);
  std::vector<ovn::test::DbRecord> listRows;
  std::vector<ovn::test::DbRecord> selectRows;
  std::vector<ovn::test::TextDbEntry> texts = {{"SYS_COMMON_unknown_3", u"???"}};
  for (int n = 0; n < vask::kStageTreeRows; ++n) {
    char name[8];
    std::snprintf(name, sizeof(name), "st%03d", n);
    listRows.push_back(ovn::test::DbRecord(vask::StageList::kRecordSize)
                           .text(0, name)
                           .text(8, std::to_string(n / 4))
                           .text(40, std::string(name) + "_battle"));
    selectRows.push_back(ovn::test::DbRecord(vask::StageSelect::kRecordSize)
                             .text(0, name)
                             .text(8, "bg01")
                             .i32(16, n)
                             .text(56, std::string("TITLE_") + name));
    texts.push_back({.key = std::string("TITLE_") + name, .text = u"title"});
  }
  addFile(vask::StageList::kPath,
          ovn::test::writeKeyedRecordFile(10, {ovn::test::dbRecordTable("StageDataStruct", vask::StageList::kRecordSize,
                                                                        {0, 8, 16, 24, 32, 40, 48, 56, 64, 72},
                                                                        listRows)})
              .bytes);
  addFile(vask::StageSelect::kPath,
          ovn::test::writeKeyedRecordFile(10, {ovn::test::dbRecordTable("StageSelectStruct",
                                                                        vask::StageSelect::kRecordSize,
                                                                        {0, 8, 24, 32, 40, 48, 56, 64, 72}, selectRows)})
              .bytes);
  loadDb(*vask::StageList::createInstance(), loader);
  loadDb(*vask::StageSelect::createInstance(), loader);
  const std::vector<std::uint8_t> textFile = ovn::test::writeTextDatabase(texts);
  ovn::TextDatabaseSystem::createInstance()->addLoadedFile(textFile.data(), textFile.size());
  return new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
}

std::uint32_t stageOf(std::uint8_t arg) {
  if (arg < vask::kStageTreeRows) return vask::stageTreeRow(arg).stageId;
  if (arg == 255) return 0xffffffffu;
  if (arg == 254) return 0;
  char name[8];
  std::snprintf(name, sizeof(name), "st%03d", arg);
  return ovn::crc32String(name);
}

struct Run {
  ovn::TaskBase* root;
  ovn::Loader* loader;
  int frames = 0;

  void frame() {
    ++frames;
    root->queryChildren();
    root->updatePauseFlags(false);
    ovn::TaskBase::runPhase(root, ovn::TaskBase::kPhaseExecute, 1.0f / 30.0f);
    root->deleteDeadChildren();
    ovn::fuzz::settle(*loader);
  }
  template <class Done>
  void until(Done done) {
    while (!done() && frames < kFrameLimit) frame();
  }
};

OVN_FUZZ_UNTRACED void check(const D2aStageSelectReduction& map, const D2aStageSelectExpansion& view) {
  // -1 while the chosen stage has no node.
  require(map.selectedIndex() >= -1 && map.selectedIndex() < vask::kStageTreeRows);
  require(map.masterIndex() >= 0 && map.masterIndex() < vask::kStageTreeRows);
  require(map.previousIndex() >= -1 && map.previousIndex() < vask::kStageTreeRows);
  require(map.subState() >= 0 && map.subState() <= 3);
  require(map.viewState() >= 0 && map.viewState() <= 4);
  require(view.viewState() >= 0 && view.viewState() <= 6);
  require(view.effectKind() >= 0 && view.effectKind() <= 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ovn::TaskBase* root = setUp();
  if (size < kRecordBytes) return 0;
  vask::UserSlotData record;
  for (int n = 0; n < vask::kStageTreeRows; ++n) {
    const std::uint32_t stage = vask::stageTreeRow(n).stageId;
    if (data[3 * n] != 0) record.unlockStage(stage);
    record.setStageValue(stage, data[3 * n + 1]);
    if (data[3 * n + 2] & 1) record.recordStageResult(stage, 1, data[3 * n + 2] >> 1 & 3, 1);
  }
  Run run{root, ovn::Loader::getInstance()};
  // Both views live across inputs as the stage select keeps them while the
  // player comes back to it: an input finds them hidden, as the last one
  // left them, and every kViewInputs-th input makes them anew (loading and
  // freeing their layouts took half of an input). A finding that needs the
  // views' earlier inputs replays with them: run the corpus folder.
  static D2aStageSelectReduction* map = nullptr;
  static D2aStageSelectExpansion* view = nullptr;
  static int inputsOnViews = 0;
  if (!map || ++inputsOnViews >= kViewInputs) {
    if (map) {
      map->destroyNow();
      view->destroyNow();
      ovn::fuzz::settle(*run.loader);
      run.loader->collect(true);
    }
    map = new ("D2aStageSelectReduction") D2aStageSelectReduction(root);
    view = new ("D2aStageSelectExpansion") D2aStageSelectExpansion(root);
    inputsOnViews = 0;
  }
  map->userData = &record;
  view->userData = &record;
  map->extraRouteShown = data[kRecordBytes - 1] & 1;
  run.until([&] { return map->isActive() && view->isActive(); });
  map->open();
  for (std::size_t at = kRecordBytes; at + 1 < size && run.frames < kFrameLimit; at += 2) {
    const std::uint8_t arg = data[at + 1];
    switch (data[at] % 7) {
      case 0: map->revealStage(stageOf(arg)); break;
      case 1: map->playCompletion(stageOf(arg)); break;
      case 2:
        map->selectedStage = stageOf(arg);
        view->selectedStage = stageOf(arg);
        view->day = arg % 9;
        break;
      case 3: map->startMasterMove(); break;
      case 4:
        for (int i = 0; i < arg % 64 && run.frames < kFrameLimit; ++i) run.frame();
        break;
      case 5: map->pressSelected(arg & 1); break;
      default:
        switch (arg % 4) {
          case 0: view->open(); break;
          case 1: view->playCompletion(stageOf(arg / 4)); break;
          case 2: view->markOpened(stageOf(arg / 4)); break;
          default: view->pressSelected(true); break;
        }
        break;
    }
    check(*map, *view);
  }
  map->close();
  view->close();
  run.until([&] {
    return map->viewState() == D2aStageSelectReduction::kHidden && view->viewState() == D2aStageSelectExpansion::kHidden;
  });
  check(*map, *view);
  // The record goes with the input.
  map->userData = nullptr;
  view->userData = nullptr;
  ovn::fuzz::settle(*run.loader);
  run.loader->collect(true);
  return 0;
}
