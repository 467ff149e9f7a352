// The stage result's dialogs over the sample layouts with any records: the
// first byte picks the active-skill, install-skill or side-mission dialog;
// the next bytes give its record (counts past their arrays, unknown and
// extreme skill ids, owned levels past the maximum or below 0, hero kinds
// outside the voice table), and each byte after that one frame: a time
// step up to a tenth of a second and a decide press. The dialog is made
// ready, prepared and opened, then runs up to 600 frames as the stage
// result drives it, until it closes. Its state stays among its own, its
// page and rows within their lists, and no card outside the page is read.
//
// Heavy input: each input runs a whole result dialog for up to 600 frames
// (the active-skill dialog with its detail, cross effect and ripple
// layouts; the side-mission judge with its list item and received-order
// icons; the install dialog with a card and an icon layout per gain), and
// its layouts go back to their loaded state after it. That is about 6 ms
// under the fuzz preset's instrumentation, and libFuzzer's feature
// bookkeeping for the edges a dialog covers about 4 ms more.
//
// The three dialogs live for the process, as an owner keeping them would:
// loaded once and reset to a new dialog's state (their layouts' loaded
// state, no records, closed), then given an input's records, and reset
// again after it, so that an input depends on no earlier one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/hero_db.h"
#include "game/database/item_data.h"
#include "game/menu/result/active_skill_dialog.h"
#include "game/menu/result/install_skill_dialog.h"
#include "game/menu/result/side_mission_judge_dialog.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "platform/file/file.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/item_table_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/result_dialog_layout_writer.h"

namespace {

using ovn::fuzz::require;

constexpr int kFrames = 600;

void addFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
}

void pump() {
  for (int i = 0; i < 4; ++i) ovn::Loader::getInstance()->update();
}

struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    for (const ovn::test::ResultDialogLayoutFile& file : ovn::test::resultDialogFilesWithParts()) {
      addFile(file.name, file.bytes);
    }
    // Skills 1 to 3 of grades 1 to 3; install skills 1 to 3 of maximum
    // levels 4, 0 and -2.
    std::vector<ovn::test::DbRecord> skills;
    for (std::int32_t id = 1; id <= 3; ++id) {
      skills.push_back(ovn::test::activeSkillRow(id, "ch001", 1, 1, static_cast<std::uint8_t>(id))
                           .f32(252, 1e30f * static_cast<float>(id - 2))
                           .i32(48, id == 3 ? INT32_MIN : 5));
    }
    addFile(vask::HeroDB::kParameterPath,
            ovn::test::writeKeyedRecordFile(10, {ovn::test::heroTable("activeskill", skills)}).bytes);
    std::vector<ovn::test::DbRecord> items;
    const std::int32_t maxLevels[] = {4, 0, -2};
    for (std::int32_t id = 1; id <= 3; ++id) {
      items.push_back(ovn::test::itemTableRecord("ABCODE").i32(0, id).i32(20, maxLevels[id - 1]));
    }
    addFile(vask::ItemData::kPath,
            ovn::test::writeKeyedRecordFile(10, {ovn::test::itemRecordTable("ABCODE", items)}).bytes);
    vask::HeroDB::createInstance();
    vask::ItemData* itemData = vask::ItemData::createInstance();
    for (int pass = 0; pass < 1000 && (vask::HeroDB::getInstance()->updateLoading() || itemData->isLoading()); ++pass) {
      pump();
    }
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::SoundManager::createInstance(root);
    vask::SoundStream::createInstance();
  }
  ovn::TaskBase* root = nullptr;
};

void ready(vask::ResultDialogBase& dialog) {
  for (int pass = 0; pass < 400 && dialog.isLoading(); ++pass) pump();
}

float frameTime(std::uint8_t b) { return static_cast<float>(b >> 1) * (0.1f / 127.0f); }

vask::ActiveSkillDialog& keptActiveSkillDialog() {
  static vask::ActiveSkillDialog* dialog = [] {
    auto* made = new vask::ActiveSkillDialog();
    ready(*made);
    require(made->keepLoadedState() && made->reset());
    return made;
  }();
  return *dialog;
}

void runActive(ovn::fuzz::ByteReader& in) {
  vask::ActiveSkillEntryList list;
  list.count = in.padded<std::uint64_t>();
  for (vask::ActiveSkillEntry& e : list.entries) {
    e.kind = in.padded<std::int32_t>();
    e.oldSkillId = in.padded<std::int32_t>();
    e.newSkillId = in.padded<std::int32_t>();
  }
  // As the last input's reset (or the first one) left it.
  vask::ActiveSkillDialog& dialog = keptActiveSkillDialog();
  dialog.setEntries(list);
  dialog.setHeroKind(in.padded<std::int32_t>());
  ready(dialog);
  dialog.prepare();
  dialog.open();
  for (int f = 0; f < kFrames && in.more(); ++f) {
    const std::uint8_t b = in.byte();
    dialog.update(frameTime(b));
    if (b & 1) dialog.decide();
    require(dialog.state() >= 0 && dialog.state() <= 6);
    require(dialog.entryCount() <= 10);
    require(dialog.page() >= 0 && (dialog.page() == 0 || static_cast<std::uint64_t>(dialog.page()) < dialog.entryCount()));
    dialog.draw();
    // Closed, a dialog's frames only run its layouts' idle loops.
    if (dialog.isClosed()) break;
  }
  // Given back as it was before the input: the texts the input set go now,
  // and the input ends with the blocks it began with.
  require(dialog.reset());
}

void runInstall(ovn::fuzz::ByteReader& in) {
  vask::InstallSkillGainList gains;
  const std::uint32_t copies = in.padded<std::uint8_t>();
  std::vector<std::int32_t> ids;
  for (std::uint32_t i = 0; i < copies; ++i) ids.push_back(in.padded<std::int8_t>());
  std::sort(ids.begin(), ids.end());
  for (std::int32_t id : ids) gains.pairs.push({id, 0});
  for (int i = 0; i < 8; ++i) {
    gains.before.entries[i].id = in.padded<std::int8_t>();
    gains.before.entries[i].level = in.padded<std::int8_t>();
  }
  const float start[2] = {2800.0f, 540.0f};
  static vask::InstallSkillDialog* kept = [&start] {
    auto* made = new vask::InstallSkillDialog(vask::InstallSkillGainList{}, false, start);
    for (int pass = 0; pass < 400 && made->isLoading(); ++pass) pump();
    require(made->keepLoadedState());
    return made;
  }();
  vask::InstallSkillDialog& dialog = *kept;
  require(dialog.resetWith(gains, (copies & 1) != 0, start));
  for (int pass = 0; pass < 400 && !dialog.isReady(); ++pass) pump();
  dialog.prepare();
  dialog.open();
  dialog.revealIndex = 0;
  dialog.revealing = 1;
  for (int f = 0; f < kFrames && in.more(); ++f) {
    const std::uint8_t b = in.byte();
    dialog.update(frameTime(b));
    dialog.icons().update(frameTime(b));
    if (dialog.revealing) {
      dialog.decidePressed = (b & 1) != 0;
      if (!dialog.revealStep()) dialog.revealing = 0;
    }
    require(dialog.cardsOnPage() >= 0 && dialog.cardsOnPage() <= vask::InstallSkillDialog::kCardsPerPage);
    require(dialog.revealIndex >= 0 && dialog.revealIndex <= dialog.cardsOnPage() + 1);
    require(dialog.consumedEntries() <= static_cast<std::int32_t>(dialog.entries().count()));
    dialog.draw();
    dialog.icons().draw();
    // Closed, a dialog's frames only run its layouts' idle loops.
    if (dialog.isClosed()) break;
  }
  // Given back as it was before the input, without its gains: the texts,
  // cards and icons the input made go now, and the input ends with the
  // blocks it began with.
  require(dialog.resetWith(vask::InstallSkillGainList{}, false, start));
}

void runSideMissions(ovn::fuzz::ByteReader& in) {
  vask::SideMissionResultList list;
  list.count = in.padded<std::uint64_t>();
  for (vask::SideMissionResult& r : list.rows) {
    r.heroKind = in.padded<std::int8_t>();
    r.sideMissionId = in.padded<std::int16_t>();
    r.success = in.padded<std::uint8_t>();
    r.bondLevelBefore = in.padded<std::int32_t>();
    r.bondLevelAfter = in.padded<std::int32_t>();
  }
  static vask::D2aSideMissionJudgeDialog* kept = [] {
    auto* made = new vask::D2aSideMissionJudgeDialog();
    ready(*made);
    require(made->keepLoadedState());
    return made;
  }();
  vask::D2aSideMissionJudgeDialog& dialog = *kept;
  require(dialog.resetWith(list, in.padded<std::uint32_t>()));
  ready(dialog);
  dialog.prepare();
  dialog.open();
  for (int f = 0; f < kFrames && in.more(); ++f) {
    const std::uint8_t b = in.byte();
    dialog.update(frameTime(b));
    if ((b & 1) && dialog.isRowComplete()) dialog.next();
    require(dialog.state() >= 0 && dialog.state() <= 5);
    require(static_cast<std::uint64_t>(dialog.currentRow()) <= dialog.count() && dialog.count() <= 5);
    dialog.draw();
    // Closed, a dialog's frames only run its layouts' idle loops.
    if (dialog.isClosed()) break;
  }
  // Given back as it was before the input, without its results: the rows,
  // item and texts the input made go now, and the input ends with the
  // blocks it began with.
  require(dialog.resetWith(vask::SideMissionResultList{}, 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  (void)world;
  ovn::fuzz::ByteReader in(data, size);
  if (!in.more()) return 0;
  switch (in.byte() % 3) {
    case 0:
      runActive(in);
      break;
    case 1:
      runInstall(in);
      break;
    default:
      runSideMissions(in);
      break;
  }
  // The notices of the pictures the sample layouts name (not written here)
  // run out instead of piling up from input to input.
  if (ovn::ErrorMessage::instance_) ovn::ErrorMessage::instance_->update(3600.0f);
  ovn::fuzz::release(*ovn::Loader::getInstance());
  return 0;
}
