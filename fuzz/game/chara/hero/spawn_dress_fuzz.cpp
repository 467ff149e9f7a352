// A slot record's dress entry (112 bytes of a save file) decoded, encoded
// and decoded again: the second decoding must give the first's dress, the
// entry's reserved bytes come back zero and the encoding is a fixed point.
// Stored as the selected entry of a fresh record, it goes through the
// record's reader with the item database the game gives it, loaded once for
// the run (tests/support dressItemTables: dresses 40 and 41): an entry not
// marked made or of another dress is refused and leaves the record as it
// was; a made entry of a database dress is worn as that dress, its drawn
// values kept when its skill ids are the dress's, else replaced (with the
// record's entry) by the new instance.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/random.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/chara/hero/spawn_dress.h"
#include "game/database/item_data.h"
#include "game/save/user_slot_data.h"
#include "platform/file/file.h"
#include "tests/support/item_table_writer.h"

namespace {

using ovn::fuzz::require;

bool sameDress(const vask::DressInstance& a, const vask::DressInstance& b) {
  if (a.flags != b.flags || a.dressId != b.dressId || a.next != b.next) return false;
  if (a.created.year != b.created.year || a.created.day != b.created.day || a.created.month != b.created.month ||
      a.created.hour != b.created.hour || a.created.minute != b.created.minute ||
      a.created.second != b.created.second) {
    return false;
  }
  for (int i = 0; i < vask::DressInstance::kSlotCount; ++i) {
    const auto& x = a.slots[i];
    const auto& y = b.slots[i];
    if (x.charmSkillId != y.charmSkillId || x.uses != y.uses || x.level != y.level || x.randomised != y.randomised) {
      return false;
    }
    const auto& p = a.bonus[i];
    const auto& q = b.bonus[i];
    if (p.skillId != q.skillId || p.percent[0] != q.percent[0] || p.percent[1] != q.percent[1] || p.level != q.level) {
      return false;
    }
  }
  return true;
}

bool sameSkills(const vask::DressInstance& a, const vask::DressInstance& b) {
  for (int i = 0; i < vask::DressInstance::kSlotCount; ++i) {
    if (a.slots[i].charmSkillId != b.slots[i].charmSkillId || a.bonus[i].skillId != b.bonus[i].skillId) return false;
  }
  return true;
}

// The item database of the run: made once, read by every input.
void loadItems() {
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  const auto file = ovn::test::writeKeyedRecordFile(10, ovn::test::dressItemTables());
  platform::file::addMemoryFile(vask::ItemData::kPath, file.bytes.data(), file.bytes.size());
  vask::ItemData* items = vask::ItemData::createInstance();
  for (int pass = 0; pass < 1000 && items && items->isLoading(); ++pass) ovn::fuzz::settle(*ovn::Loader::getInstance());
  require(items && !items->isLoading());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vask::UserSlotData::DressBytes entry;
  std::memcpy(entry.bytes, data, size < sizeof entry.bytes ? size : sizeof entry.bytes);
  const vask::DressInstance first = vask::decodeDressEntry(entry);
  const vask::UserSlotData::DressBytes encoded = vask::encodeDressEntry(first);
  require(sameDress(vask::decodeDressEntry(encoded), first));
  require(std::memcmp(vask::encodeDressEntry(vask::decodeDressEntry(encoded)).bytes, encoded.bytes,
                      sizeof encoded.bytes) == 0);
  for (std::size_t i = 100; i < sizeof encoded.bytes; ++i) require(encoded.bytes[i] == 0);

  static const bool loaded = [] {
    loadItems();
    return true;
  }();
  (void)loaded;
  // The levels a new instance draws are the same for the same input.
  ovn::setRandomSeed(1);
  static auto record = std::make_unique<vask::UserSlotData>();
  static const auto pristine = std::make_unique<vask::UserSlotData>(*record);
  vask::storeRecordDress(*record, first);
  const std::int32_t selected = record->selectedDress(0);
  const auto stored = std::make_unique<vask::UserSlotData>(*record);
  vask::DressInstance out;
  const bool known = first.dressId == 40 || first.dressId == 41;
  const bool worn = vask::readRecordDress(*record, out);
  require(worn == (known && (first.flags & vask::DressInstance::kMade) != 0));
  if (!worn) {
    require(std::memcmp(stored.get(), record.get(), sizeof(vask::UserSlotData)) == 0);
  } else {
    const std::int32_t bonus = first.flags & vask::DressInstance::kBonus;
    require(out.dressId == first.dressId && out.flags == (vask::DressInstance::kMade | bonus));
    require(out.slots[0].charmSkillId == (first.dressId == 40 ? 21 : 22) && out.bonus[0].skillId == (first.dressId == 40 ? 7 : 0));
    require(record->selectedDress(0) == selected);
    if (sameSkills(first, out)) {
      // The drawn values and the stamp are the entry's; the record is kept.
      require(out.created.year == first.created.year && out.created.second == first.created.second);
      for (int i = 0; i < vask::DressInstance::kSlotCount; ++i) {
        require(out.slots[i].level == first.slots[i].level && out.slots[i].randomised == (first.slots[i].randomised != 0));
        require(out.bonus[i].level == first.bonus[i].level && out.bonus[i].percent[1] == first.bonus[i].percent[1]);
      }
      require(std::memcmp(stored.get(), record.get(), sizeof(vask::UserSlotData)) == 0);
    } else {
      // The new instance is worn and replaces the entry.
      require(sameDress(vask::decodeDressEntry(record->fetchDress(0, selected)), out));
    }
  }
  *record = *pristine;
  return 0;
}
