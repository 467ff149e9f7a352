/*
 * Converts a DressInstance to and from a fixed byte layout and keeps it in the selected dress
 * entry of a user record. encodeDressEntry and decodeDressEntry mirror each other offset by
 * offset, so they have to change together. Reading rebuilds the dress from its packed form and
 * compares the two; on a difference the rebuilt dress is written back, so a read can modify the
 * record.
 */
#include "game/chara/hero/spawn_dress.h"

#include "game/database/packed_dress.h"

namespace vask {
namespace {

constexpr std::int32_t kOfflineTable = 0;
constexpr std::int32_t kSlotsAt = 20;
constexpr std::int32_t kSlotSize = 12;
// The 48 bytes from kSlotsAt up to here hold four slots of kSlotSize.
constexpr std::int32_t kBonusAt = 68;
constexpr std::int32_t kBonusSize = 8;
static_assert(kBonusAt + DressInstance::kSlotCount * kBonusSize <= UserSlotData::kDressBytes);

void put32(std::uint8_t* at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // Shifting writes the lowest byte first whatever the host's byte order: 0x01020304 is stored as
  // 04 03 02 01.
  for (std::int32_t i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int32_t get32(const std::uint8_t* at) {
  std::uint32_t bits = 0;
  // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
  // shift into a sign bit.
  for (std::int32_t i = 0; i < 4; ++i) bits |= std::uint32_t{at[i]} << (8 * i);
  return static_cast<std::int32_t>(bits);
}

void put16(std::uint8_t* at, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  at[0] = static_cast<std::uint8_t>(bits);
  at[1] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t get16(const std::uint8_t* at) {
  // The cast to a signed type restores negative values: bytes FE FF give -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

}  // namespace

UserSlotData::DressBytes encodeDressEntry(const DressInstance& dress) {
  UserSlotData::DressBytes entry;
  std::uint8_t* b = entry.bytes;
  put32(b, dress.flags);
  put32(b + 4, dress.dressId);
  put32(b + 8, dress.next);
  put16(b + 12, dress.created.year);
  // The day comes before the month here, and the decoder relies on that order. Byte 19 is neither
  // written nor read.
  b[14] = static_cast<std::uint8_t>(dress.created.day);
  b[15] = static_cast<std::uint8_t>(dress.created.month);
  b[16] = static_cast<std::uint8_t>(dress.created.hour);
  b[17] = static_cast<std::uint8_t>(dress.created.minute);
  b[18] = static_cast<std::uint8_t>(dress.created.second);
  for (std::int32_t i = 0; i < DressInstance::kSlotCount; ++i) {
    std::uint8_t* slot = b + kSlotsAt + i * kSlotSize;
    put32(slot, dress.slots[i].charmSkillId);
    put32(slot + 4, dress.slots[i].uses);
    put16(slot + 8, dress.slots[i].level);
    slot[10] = dress.slots[i].randomised;
    std::uint8_t* bonus = b + kBonusAt + i * kBonusSize;
    put32(bonus, dress.bonus[i].skillId);
    bonus[4] = dress.bonus[i].percent[0];
    bonus[5] = dress.bonus[i].percent[1];
    bonus[6] = dress.bonus[i].level;
  }
  return entry;
}

DressInstance decodeDressEntry(const UserSlotData::DressBytes& entry) {
  // Values are taken over as they stand; readRecordDress does the checking.
  DressInstance dress;
  const std::uint8_t* b = entry.bytes;
  dress.flags = get32(b);
  dress.dressId = get32(b + 4);
  dress.next = get32(b + 8);
  dress.created.year = get16(b + 12);
  dress.created.day = static_cast<std::int8_t>(b[14]);
  dress.created.month = static_cast<std::int8_t>(b[15]);
  dress.created.hour = static_cast<std::int8_t>(b[16]);
  dress.created.minute = static_cast<std::int8_t>(b[17]);
  dress.created.second = static_cast<std::int8_t>(b[18]);
  for (std::int32_t i = 0; i < DressInstance::kSlotCount; ++i) {
    const std::uint8_t* slot = b + kSlotsAt + i * kSlotSize;
    dress.slots[i].charmSkillId = get32(slot);
    dress.slots[i].uses = get32(slot + 4);
    dress.slots[i].level = get16(slot + 8);
    dress.slots[i].randomised = slot[10];
    const std::uint8_t* bonus = b + kBonusAt + i * kBonusSize;
    dress.bonus[i].skillId = get32(bonus);
    dress.bonus[i].percent[0] = bonus[4];
    dress.bonus[i].percent[1] = bonus[5];
    dress.bonus[i].level = bonus[6];
  }
  return dress;
}

bool readRecordDress(UserSlotData& record, DressInstance& out) {
  const std::int32_t selected = record.selectedDress(kOfflineTable);
  // On each false return out is left untouched.
  if (selected < 0) return false;
  const DressInstance stored = decodeDressEntry(record.fetchDress(kOfflineTable, selected));
  if ((stored.flags & DressInstance::kMade) == 0) return false;
  DressInstance made;
  // Passing the entry through its packed form yields the dress that form describes, which serves
  // as the reference below.
  if (!makeDressFromPacked(packDress(stored), made)) return false;
  bool same = true;
  for (std::int32_t i = 0; i < DressInstance::kSlotCount; ++i) {
    // Only the skill ids decide; a differing level, percentage or use count does not make the
    // entry count as changed.
    same = same && stored.slots[i].charmSkillId == made.slots[i].charmSkillId && stored.bonus[i].skillId == made.bonus[i].skillId;
  }
  if (!same) {
    // The rebuilt dress replaces the entry whole, so the stored creation time, levels and
    // percentages are not carried over in this case.
    storeRecordDress(record, made);
    out = made;
    return true;
  }
  // With matching ids the stored details are copied onto the rebuilt dress. Flags, dress id, next
  // and the use counts stay as rebuilt.
  made.created = stored.created;
  for (std::int32_t i = 0; i < DressInstance::kSlotCount; ++i) {
    made.slots[i].level = stored.slots[i].level;
    // Any non-zero byte becomes 1.
    made.slots[i].randomised = stored.slots[i].randomised != 0 ? 1 : 0;
    made.bonus[i].percent[0] = stored.bonus[i].percent[0];
    made.bonus[i].percent[1] = stored.bonus[i].percent[1];
    made.bonus[i].level = stored.bonus[i].level;
  }
  out = made;
  return true;
}

void storeRecordDress(UserSlotData& record, const DressInstance& dress) {
  std::int32_t entry = record.selectedDress(kOfflineTable);
  // With nothing selected the dress goes into entry 0, and selecting it afterwards lets the next
  // readRecordDress find it.
  if (entry < 0) entry = 0;
  record.storeDress(kOfflineTable, entry, encodeDressEntry(dress));
  record.selectDress(kOfflineTable, entry);
}

}  // namespace vask
