// "minimap_data.bin" over arbitrary bytes: the file loads through the loader
// and is parsed twice; every kind index, every pair and every row answers
// within the rows: a depth is 0.0 or its row's depthKey - 5000, a listed
// pair has a row of listPri >= 0, the second parse keeps the row count.
#include <cstdint>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/hud/minimap/minimap_data.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::MinimapData;
using vask::MinimapIconDataRow;

void checkLookups(const MinimapData& data) {
  for (std::int32_t kind = -1; kind <= MinimapData::kKindCount; ++kind) {
    const float depth = data.getIconDepth(kind);
    if (kind < 0 || kind >= MinimapData::kKindCount) {
      require(depth == 0.0f);
      continue;
    }
    const MinimapIconDataRow& row = data.findRow(MinimapData::minimapIconKindTable[kind].nameId);
    require(row.identifierId == 0 ? depth == 0.0f : depth == row.depthKey - 5000.0f || depth != depth);
  }
  for (std::int32_t category = -1; category <= 13; ++category) {
    for (std::int32_t subKind = -1; subKind <= 12; ++subKind) {
      const std::uint32_t id = MinimapData::getIdentifierIdByPair(category, subKind);
      const MinimapIconDataRow& row = data.findRow(id);
      require(data.getListPriority(category, subKind) == (row.identifierId ? row.listPri : 0));
      require(data.isListed(category, subKind) == (row.identifierId != 0 && row.listPri >= 0));
    }
  }
  for (std::uint32_t i = 0; i <= data.getRowCount(); ++i) {
    const MinimapIconDataRow& row = data.getRow(i);
    if (i == data.getRowCount()) require(row.identifierId == 0 && row.identifier.empty());
    const MinimapIconDataRow& first = data.findRow(row.identifierId);
    require(row.identifierId == 0 || first.identifierId == row.identifierId);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile(MinimapData::kPath, data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  {
    MinimapData minimap;
    bool loading = true;
    for (int frame = 0; loading && frame < 100; ++frame) {
      loading = minimap.isLoading();
      ovn::fuzz::settle(*ovn::Loader::getInstance());
    }
    require(!loading);
    minimap.parse();
    checkLookups(minimap);
    const std::uint32_t rows = minimap.getRowCount();
    minimap.parse();
    require(minimap.getRowCount() == rows);
    checkLookups(minimap);
  }
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
