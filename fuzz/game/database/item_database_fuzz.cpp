// The item, item box and alignment effect databases over arbitrary bytes:
// the same bytes serve as item_data.bin, itembox.bin and alignmenteffect.bin.
// Each loads through the loader and its load steps (which must end), then
// every lookup runs with a spread of arguments; records must be whole (70
// stage entries, four dress slots, counts within their arrays), texts
// terminated inside their fields, and the stage pools hold only skills.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/alignment_color_table.h"
#include "game/database/item_box.h"
#include "game/database/item_data.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

// Arguments used as ids, indexes, grades of gold and alignment kinds alike; the ends of the int
// range and the small negatives test the bounds on both sides.
constexpr std::int32_t kNumbers[] = {INT_MIN, -2, -1, 0, 1, 2, 3, 4, 5, 11, 12, 99, 100, 301, INT_MAX};

using ovn::fuzz::settle;

// Checks the loaded records first and then calls the lookups. It takes the data by non-const
// reference because selectStageDrops changes the drop lists that are read afterwards.
void itemLookups(vask::ItemData& data) {
  volatile std::int64_t sink = 0;
  volatile float sinkF = 0.0f;
  for (const vask::InstallSkillRecord& skill : data.installSkills()) {
    require(skill.stageValues.count() == vask::ItemData::kStageCount);
    // Asks only for some record with this id, not for this very one, so repeated ids in the file
    // still pass.
    require(data.findInstallSkill(skill.id) != nullptr);
  }
  for (const vask::DressRecord& dress : data.dresses()) {
    require(dress.charmSkillSlots.count() == 4 && dress.bonusSlots.count() == 4);
    require(dress.stageValues.count() == vask::ItemData::kStageCount);
    sink = sink + data.dressSellRate(dress.grade);
  }
  for (const auto& list : data.boostStatTables()) {
    for (const vask::BoostStatRow& row : list.rows) require(std::memchr(row.name, 0, sizeof row.name));
  }
  for (const vask::CharmSkillRecord& charm : data.charmSkills()) {
    require(std::memchr(charm.effectName, 0, sizeof charm.effectName));
  }
  for (std::int32_t n : kNumbers) {
    sink = sink + data.findItemIndex(n) + data.findCharmSkillIndex(n) + data.getInstallSkillIndex(n) +
           data.getDressIndex(n) + data.crossSaveRewardAt(n) + data.getBigEnemyGoldCount(n);
    sink = sink + (data.findItem(n) != nullptr) + (data.itemAt(n) != nullptr) + (data.charmSkillAt(n) != nullptr) +
           (data.installSkillAt(n) != nullptr) + (data.dressAt(n) != nullptr) + (data.findDress(n) != nullptr);
    // Masking with 3 keeps the tier between 0 and 3 even for negative numbers (-1 gives 3, 99
    // gives 3), so this call varies the first argument with a small tier. The last call does the
    // reverse and passes the raw number as tier.
    sinkF = sinkF + data.getGoldValue(n) + data.getGoldTierChance(n, n & 3) + data.getGoldTierChance(1, n);
    for (bool extra : {false, true}) {
      // A null table is a valid answer, but one that is returned must have a first row, since row
      // 0 is read without looking at the count.
      const ovn::SimpleVector<vask::PartsRow>* rows = data.findPartsTable(n, extra);
      if (rows) sinkF = sinkF + (*rows)[0].percent[0];
    }
  }
  sink = sink + data.getGoldBaseCount();
  // Takes every seventh stage to keep each input quick; difficulties -1 and 4 lie on either side
  // of 0 and 3.
  for (std::uint32_t s = 0; s < vask::ItemData::kStageCount; s += 7) {
    for (std::int32_t difficulty : {-1, 0, 3, 4}) {
      // The selection has to come before the list reads, which show the result for this stage and
      // difficulty.
      data.selectStageDrops(ovn::crc32String(vask::ItemData::kStageNames[s]), difficulty);
      for (std::int32_t id : data.stageDropListA()) require(data.findInstallSkill(id) != nullptr);
      for (std::int32_t id : data.stageDropListB()) require(data.findInstallSkill(id) != nullptr);
      // The bound is tested after each selection, so a list that kept its old contents and grew
      // from one selection to the next would in time exceed it.
      require(data.stageDropListA().count() <= data.installSkills().count());
    }
  }
}

// Looks up boxes and sets by id and checks a result only when the lookup reports a hit; a miss is
// allowed for any id.
void boxLookups(const vask::ItemBox& boxes, const std::uint8_t* data, std::size_t size) {
  // Ids from the bytes, and the ids of a few likely names.
  std::uint32_t ids[8] = {0, ovn::crc32String("box"), ovn::crc32String("set"), 0, 0, 0, 0, 0};
  // Copies up to five whole 4-byte ids into slots 3 to 7 and stops before a partial one: 10 bytes
  // of input fill slots 3 and 4, and the rest stay 0. memcpy is used because the input need not be
  // aligned for a 32-bit read.
  for (std::size_t i = 0; i < 5 && (i + 1) * 4 <= size; ++i) std::memcpy(&ids[3 + i], data + i * 4, 4);
  for (std::uint32_t id : ids) {
    vask::ItemBoxInfo box;
    if (boxes.findItemBox(box, id)) require(box.id == id && box.slotCount <= 4);
    vask::ItemSetInfo set;
    if (boxes.findItemSet(set, id)) require(set.id == id && set.entryCount <= 4);
  }
}

void alignmentLookups() {
  ovn::SimpleVector<vask::AlignmentEffect> list;
  for (std::int32_t chara : {1, 5, 17, 291, 500, -1}) {
    for (const char* text : {"enemy", "ch005", ""}) {
      // One list collects the results of all 18 calls, so the count before the call marks where
      // the new entries begin and only those are checked.
      const std::uint32_t before = list.count();
      char path[96];
      // The lookup takes a hash of the full path, so the name is first set into it: "ch005"
      // becomes "/resource/common/character/ch005.chr". The empty text gives a path with no name
      // before the extension.
      std::snprintf(path, sizeof path, "/resource/common/character/%s.chr", text);
      vask::AlignmentColorTable::findForChara(list, ovn::crc32String(path), chara);
      for (std::uint32_t i = before; i < list.count(); ++i) require(list[i].kind >= 1 && list[i].kind <= 11);
    }
  }
  // Most of these numbers are not alignment kinds, which run from 1 to 11 above; getColor must
  // cope with them as well.
  for (std::int32_t kind : kNumbers) {
    std::uint32_t color[4] = {};
    vask::AlignmentColorTable::getColor(color, kind);
  }
}

}  // namespace

// Loads and checks the three databases one after another over the same bytes, then releases
// everything so that the next input in this process starts clean. The load loops differ in the
// call that advances them, and each ends with a check that loading finished within its frame
// limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* path : {vask::ItemData::kPath, vask::ItemBox::kPath, vask::AlignmentColorTable::kPath}) {
    platform::file::addMemoryFile(path, data, size);
  }
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();

  vask::ItemData* items = vask::ItemData::createInstance();
  bool loading = true;
  for (int frame = 0; loading && frame < 100000; ++frame) {
    // isLoading is the call repeated each frame here, with the loader settled after it, until it
    // returns false.
    loading = items->isLoading();
    settle(*loader);
  }
  require(!loading);
  itemLookups(*items);

  vask::ItemBox::createInstance();
  vask::ItemBox* boxes = vask::ItemBox::getInstance();
  loading = true;
  for (int frame = 0; loading && frame < 100000; ++frame) {
    loading = boxes->updateLoading();
    settle(*loader);
  }
  require(!loading);
  boxLookups(*boxes, data, size);

  // This table is used through static functions without an instance, so reset stands where the
  // others call createInstance, and release below is its counterpart.
  vask::AlignmentColorTable::reset();
  loading = true;
  // The limit is 100 frames here, not 100000, so this load has to finish in far fewer steps than
  // the other two.
  for (int frame = 0; loading && frame < 100; ++frame) {
    loading = vask::AlignmentColorTable::updateLoading();
    settle(*loader);
  }
  require(!loading);
  alignmentLookups();

  vask::AlignmentColorTable::release();
  vask::ItemBox::destroyInstance();
  vask::ItemData::destroyInstance();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
