// Gadget rows and install-skill pools.
//
// Gadget rows: 500 rows of 90 text cells read by key as the gadget database
// reads them (column and row searched by name id for every cell), beside a
// column cache built once per table (the column indices found once, each
// cell then read by index); and the gadget database's whole load of those
// rows through its load steps. Figures per pass over the table.
//
// Install-skill pools: ItemData::selectStageDrops for one stage (the last
// stage column, the scan's worst case) over 100 and 400 install skills,
// once per battle, beside the same pools built with the stage's position
// found once (every skill keeps its stages in one order).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/database/gadget_db.h"
#include "game/database/item_data.h"
#include "platform/file/file.h"
#include "tests/support/item_table_writer.h"

namespace {

using ovn::test::KeyedCell;

constexpr std::int32_t kGadgetRows = 500;
constexpr std::int32_t kGadgetColumns = 90;

void settle(ovn::Loader& loader) {
  for (int pass = 0; pass < 100000 && loader.activeCount() > 0; ++pass) loader.update();
}

// The gadget table: the database's own columns first, then filler columns
// up to 90, every cell a text.
class GadgetFile {
public:
  GadgetFile() {
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
    std::vector<std::string> columns = {"name", "type", "kind", "shadow", "mdl_name", "col_type", "col_name"};
    for (const vask::Gadget::ParamName& param : vask::Gadget::kParams) columns.push_back(param.column);
    for (std::int32_t c = static_cast<std::int32_t>(columns.size()); c < kGadgetColumns; ++c) {
      columns.push_back("extra_" + std::to_string(c));
    }
    std::vector<ovn::test::GadgetRow> rows;
    for (std::int32_t r = 0; r < kGadgetRows; ++r) {
      ovn::test::GadgetRow row{"GADGET_" + std::to_string(r), {}};
      for (const std::string& column : columns) row.cells.push_back({column, KeyedCell::string("1")});
      row.cells[0].second = KeyedCell::string(row.key);
      row.cells[1].second = KeyedCell::string("GIMMICK");
      row.cells[2].second = KeyedCell::string("DOOR");
      rows.push_back(row);
    }
    for (const std::string& column : columns) columnIds_.push_back(ovn::crc32String(column.c_str()));
    bytes_ = ovn::test::writeKeyedCellFile(9, {ovn::test::gadgetTable(rows)}).bytes;
    platform::file::addMemoryFile(vask::Gadget::kPath, bytes_.data(), bytes_.size());
    file_.load(vask::Gadget::kPath);
    while (file_.isLoading()) settle(*loader_);
    table_ = file_.findTable(ovn::crc32String("GADGET_DATA"));
  }
  ~GadgetFile() {
    file_.release(true);
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }

  ovn::Loader* loader_ = nullptr;
  ovn::DbBinaryFile file_;
  const std::uint8_t* table_ = nullptr;
  std::vector<std::uint32_t> columnIds_;
  std::vector<std::uint8_t> bytes_;
};

void GadgetCellsByKey(benchmark::State& state) {
  GadgetFile file;
  for (auto _ : state) {
    std::size_t length = 0;
    for (std::int32_t r = 0; r < kGadgetRows; ++r) {
      const std::uint32_t rowId = ovn::crc32String(file.file_.getRowKey(file.table_, r));
      for (std::uint32_t columnId : file.columnIds_) {
        const char* text = file.file_.getStringByKey(file.table_, columnId, rowId);
        length += text ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kGadgetRows * kGadgetColumns);
}

void GadgetCellsByColumnCache(benchmark::State& state) {
  GadgetFile file;
  for (auto _ : state) {
    std::size_t length = 0;
    std::vector<std::int32_t> columns;
    for (std::uint32_t columnId : file.columnIds_) columns.push_back(file.file_.findColumn(file.table_, columnId));
    for (std::int32_t r = 0; r < kGadgetRows; ++r) {
      for (std::int32_t column : columns) {
        const char* text = file.file_.getString(file.table_, column, r);
        length += text ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kGadgetRows * kGadgetColumns);
}

void GadgetDatabaseLoad(benchmark::State& state) {
  GadgetFile file;
  for (auto _ : state) {
    vask::Gadget::createInstance();
    vask::Gadget* gadgets = vask::Gadget::getInstance();
    while (gadgets->updateLoading()) settle(*file.loader_);
    benchmark::DoNotOptimize(gadgets->count());
    vask::Gadget::destroyInstance();
  }
  state.SetItemsProcessed(state.iterations() * kGadgetRows);
}

// An item file of n install skills whose stage values alternate the pools.
class SkillFile {
public:
  explicit SkillFile(std::int32_t n) {
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
    std::vector<ovn::test::DbRecord> skills;
    for (std::int32_t i = 0; i < n; ++i) {
      ovn::test::DbRecord row = ovn::test::itemTableRecord("ABCODE").i32(0, i + 1);
      for (std::uint32_t at = 108; at < 259; ++at) row.i8(at, static_cast<std::int8_t>(i % 4));
      skills.push_back(row);
    }
    bytes_ = ovn::test::writeKeyedRecordFile(10, {ovn::test::itemRecordTable("ABCODE", skills)}).bytes;
    platform::file::addMemoryFile(vask::ItemData::kPath, bytes_.data(), bytes_.size());
    data_ = vask::ItemData::createInstance();
    while (data_->isLoading()) settle(*loader_);
  }
  ~SkillFile() {
    vask::ItemData::destroyInstance();
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }

  ovn::Loader* loader_ = nullptr;
  vask::ItemData* data_ = nullptr;
  std::vector<std::uint8_t> bytes_;
};

void SelectStageDrops(benchmark::State& state) {
  SkillFile file(static_cast<std::int32_t>(state.range(0)));
  const std::uint32_t stage = ovn::crc32String("st118");
  for (auto _ : state) {
    file.data_->selectStageDrops(stage, 2);
    benchmark::DoNotOptimize(file.data_->stageDropListA().count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StagePoolsByPosition(benchmark::State& state) {
  SkillFile file(static_cast<std::int32_t>(state.range(0)));
  const std::uint32_t stage = ovn::crc32String("st118");
  std::vector<std::int32_t> first;
  std::vector<std::int32_t> second;
  for (auto _ : state) {
    first.clear();
    second.clear();
    std::uint32_t position = 0;
    while (position < vask::ItemData::kStageCount &&
           ovn::crc32String(vask::ItemData::kStageNames[position]) != stage) {
      ++position;
    }
    for (const vask::InstallSkillRecord& skill : file.data_->installSkills()) {
      const std::int32_t value = skill.stageValues[position].values[2];
      if (value & 1) first.push_back(skill.id);
      if (value & 2) second.push_back(skill.id);
    }
    benchmark::DoNotOptimize(first.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(GadgetCellsByKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(GadgetCellsByColumnCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(GadgetDatabaseLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(SelectStageDrops)->Arg(100)->Arg(400);
BENCHMARK(StagePoolsByPosition)->Arg(100)->Arg(400);
