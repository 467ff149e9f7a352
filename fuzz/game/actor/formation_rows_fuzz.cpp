// The special-position rows of a character, as the formation reads them:
// the input is the text of one character's row array in the special-position
// file. Every row that parses is queried as the formation does (counts,
// picks with use counts that grow with each pick, the facing and centre
// rows) over the targets and cuts the rows name and a few fixed ones, and
// each picked row's point is drawn. Picks must be rows of the list, and use
// counts are only kept inside their entries.
#include <cstdint>
#include <string>

#include "engine/core/json.h"
#include "engine/core/simple_vector.h"
#include "fuzz/check.h"
#include "game/actor/special_skill_control.h"
#include "game/database/special_position.h"

namespace {

using ovn::fuzz::require;

bool listed(const ovn::SimpleVector<vask::SpecialPosition*>& rows, const vask::SpecialPosition* row) {
  for (const vask::SpecialPosition* r : rows) {
    if (r == row) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ovn::JsonDocument document;
  document.parse(text.c_str());
  ovn::SimpleVector<vask::SpecialPosition*> rows;
  vask::readSpecialPositionList(document.root(), rows);
  const vask::FormationRows formation(rows.data(), static_cast<std::int32_t>(rows.count()));

  std::int32_t useCounts[vask::SpecialSkillControl::kUseCountCapacity] = {};
  std::int32_t cuts[8] = {0, 1, 2, 3};
  for (std::uint32_t i = 0; i < rows.count() && i < 4; ++i) cuts[4 + i] = rows[i]->cut;
  for (const std::int32_t cut : cuts) {
    for (std::int32_t target = -2; target <= 5; ++target) {
      const std::int32_t count = formation.countEntries(target, cut);
      require(count >= 0 && static_cast<std::uint32_t>(count) <= rows.count());
      for (std::int32_t r = 0; r < count + 1; ++r) {
        const vask::SpecialPosition* row = formation.pickEntry(r, target, cut, useCounts);
        if (!row) continue;
        require(listed(rows, row));
        ovn::math::Vector4 point;
        row->computePoint(point);
        if (row->slotNumber >= 0 && row->slotNumber < vask::SpecialSkillControl::kUseCountCapacity) {
          ++useCounts[row->slotNumber];
        }
        require(vask::FormationRows::useCount(useCounts, *row) >= 0);
      }
      const vask::SpecialPosition* found = formation.findEntry(target, cut);
      require(!found || listed(rows, found));
    }
  }
  vask::clearSpecialPositionList(rows);
  return 0;
}
