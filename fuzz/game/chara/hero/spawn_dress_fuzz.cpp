// A slot record's dress entry (112 bytes of a save file) decoded, encoded
// and decoded again: the second decoding must give the first's dress, the
// entry's reserved bytes come back zero and the encoding is a fixed point.
// Stored as the selected entry of a fresh record, the record's reader with
// no item database must refuse it and leave the record as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/check.h"
#include "game/chara/hero/spawn_dress.h"
#include "game/save/user_slot_data.h"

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

  static auto record = std::make_unique<vask::UserSlotData>();
  static const auto pristine = std::make_unique<vask::UserSlotData>(*record);
  vask::storeRecordDress(*record, first);
  const auto stored = std::make_unique<vask::UserSlotData>(*record);
  vask::DressInstance out;
  require(!vask::readRecordDress(*record, out));
  require(std::memcmp(stored.get(), record.get(), sizeof(vask::UserSlotData)) == 0);
  *record = *pristine;
  return 0;
}
