#pragma once
// The player's spawn dress kept in the slot record: the offline game's
// equipped dress is the selected entry of the record's dress table A, a
// dress instance in its 112-byte entry form, so every battle of the slot
// wears the same dress (levels drawn once, when it was made).
//
// Entry form, little-endian: i32 flags at 0, i32 dress id at 4, i32 next at
// 8, the making stamp at 12 (i16 year, i8 day, month, hour, minute, second),
// the four charm slots at 20 + 12 i (i32 charm-skill id, i32 uses, i16
// level, u8 randomised), the four bonus skills at 68 + 8 i (i32 skill id,
// u8 percent 0 and 1, u8 level); bytes 19, 31 + 12 i, 75 + 8 i and 100 to
// 111 zero.
//
// Threads: the task tree's thread (the item database's and the record's).

#include "game/save/user_slot_data.h"
#include "game/ui/install_skills.h"

namespace vask {

UserSlotData::DressBytes encodeDressEntry(const DressInstance& dress);
DressInstance decodeDressEntry(const UserSlotData::DressBytes& entry);

// The record's equipped offline dress into out. The entry is outside input:
// its dress id and bonus flag (its compact record, packDress) make a new
// instance through the item database, which must hold the dress, and the
// entry's charm and bonus skill ids must be that dress's; only the values
// drawn at making (levels, the randomised marks, bonus percents) and the
// stamp come from the entry; an entry whose skill ids are not the dress's
// is replaced by the new instance, which is worn. Making the instance draws
// as a spawn always has, so the random sequence at spawn keeps its place.
// False (out and record untouched) without a selected entry, for an entry
// not marked made or for a dress the database does not hold.
bool readRecordDress(UserSlotData& record, DressInstance& out);
// Stores dress in the record's selected table-A entry (entry 0 when none is
// selected) and selects it.
void storeRecordDress(UserSlotData& record, const DressInstance& dress);

}  // namespace vask
