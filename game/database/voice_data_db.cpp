/*
 * Loads the voice file and answers with cue names taken from its four tables. updateLoading
 * requests the file on its first call, then waits, parses and publishes the ready step; callers
 * repeat it until it returns false. The file is not released after parsing because the record
 * tables keep reading from it. Character lookups go through voiceCharas_, a list parallel to the
 * rows of voices_, while the master and support lookups address rows directly.
 */
#include "game/database/voice_data_db.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/hero_db.h"

namespace vask {
namespace {

// The costumes' voice cues: voice number n (1 to 3) of the character for
// the variant, while the voice tables exist.
const char* costumeCue(std::int32_t chara, std::int32_t variant, std::int32_t number) {
  // The instance is looked up on every call, so the function registered with CostumeManager may
  // outlive the database and then answers null.
  const VoiceDataDB* voices = VoiceDataDB::getInstance();
  return voices ? voices->costumeVoiceLine(chara, variant, number) : nullptr;
}

VoiceDataDB* voiceDataDbInstance = nullptr;

}  // namespace

void VoiceDataDB::createInstance() {
  void* block = ovn::memory::allocate(sizeof(VoiceDataDB), "VoiceDataDB", 0);
  // The constructor stores the instance pointer itself, so the new address is not kept here.
  if (block) new (block) VoiceDataDB();
}

void VoiceDataDB::destroyInstance() {
  VoiceDataDB* db = voiceDataDbInstance;
  if (!db) return;
  db->~VoiceDataDB();
  ovn::memory::release(db);
}

VoiceDataDB* VoiceDataDB::getInstance() { return voiceDataDbInstance; }

VoiceDataDB::VoiceDataDB() {
  // A second instance replaces the first as the one the game reads.
  voiceDataDbInstance = this;
  CostumeManager::setVoiceCueSource(&costumeCue);
}

VoiceDataDB::~VoiceDataDB() {
  // Only the registered instance clears the pointer; destroying another one leaves the current one
  // in place.
  if (voiceDataDbInstance == this) voiceDataDbInstance = nullptr;
}

bool VoiceDataDB::updateLoading() {
  switch (step_.load(std::memory_order_relaxed)) {
    case 0:
      file_.load(kPath, 1);
      step_.store(1, std::memory_order_relaxed);
      return true;
    case 1:
      if (file_.isLoading()) return true;
      parse();
      // Publishes the tables to readers on other threads.
      step_.store(kStepReady, std::memory_order_release);
      return true;
    default:
      return false;
  }
}

void VoiceDataDB::parse() {
  // Seventeen text cells of 8 bytes fill the 136-byte row: the character name at 0 and the sixteen
  // cues at 8 to 128.
  static const std::uint32_t kVoiceTexts[] = {0,  8,  16, 24, 32,  40,  48,  56, 64,
                                              72, 80, 88, 96, 104, 112, 120, 128};
  voices_ = DbRecordTable(file_, file_.findTable(ovn::crc32String("voiceTable")), kVoiceRecordSize, kVoiceTexts,
                          sizeof kVoiceTexts / sizeof kVoiceTexts[0]);
  masters_ = DbRecordTable(file_, file_.findTable(ovn::crc32String("masterVoiceTable")), kMasterRecordSize, {0, 8});
  supports_ =
      DbRecordTable(file_, file_.findTable(ovn::crc32String("supportVoice")), kSupportRecordSize, {0, 8, 16, 24});
  cues_ = DbRecordTable(file_, file_.findTable(ovn::crc32String("masterCueList")), kCueRecordSize, {0, 8});
  // The character names are parsed once here, so a lookup compares integers instead of parsing
  // texts.
  voiceCharas_.resize(static_cast<std::uint32_t>(voices_.rows()));
  for (std::int32_t r = 0; r < voices_.rows(); ++r) {
    voiceCharas_[static_cast<std::uint32_t>(r)] = parseCharaId(voices_.text(r, 0));
  }
}

std::int32_t VoiceDataDB::voiceRowOf(std::int32_t chara) const {
  // Rows without a character hold -1, so zero and negative numbers are refused before the search
  // could match such a row.
  if (!isReady() || chara <= 0) return -1;
  for (std::uint32_t r = 0; r < voiceCharas_.count(); ++r) {
    if (voiceCharas_[r] == chara) return static_cast<std::int32_t>(r);
  }
  return -1;
}

const char* VoiceDataDB::voiceCell(std::int32_t row, std::int32_t column) const {
  // Column 0 is the character's name, not a cue, and is refused.
  if (column < 1 || column > kVoiceColumns) return nullptr;
  return voices_.text(row, 8 * static_cast<std::uint32_t>(column));
}

const char* VoiceDataDB::voiceLine(std::int32_t chara, std::int32_t index) const {
  if (index < 0 || index >= kVoiceColumns) return nullptr;
  const std::int32_t row = voiceRowOf(chara);
  // Callers count cues from 0 and the table from 1: index 0 is column 1, at offset 8.
  return row < 0 ? nullptr : voiceCell(row, index + 1);
}

const char* VoiceDataDB::costumeVoiceLine(std::int32_t chara, std::int32_t gender, std::int32_t group) const {
  if (group < 1 || group > 3) return nullptr;
  const std::int32_t row = voiceRowOf(chara);
  if (row < 0) return nullptr;
  // Each group is a pair of columns: group 1 uses 11 and 12, group 2 uses 13 and 14, group 3 uses
  // 15 and 16. Column 11, the male cue of group 1, is also the last resort for every group.
  const char* male = voiceCell(row, 2 * group + 9);
  const char* female = voiceCell(row, 2 * group + 10);
  const char* line = gender == 0 ? male : female;
  if (!line && gender == 1) line = male;
  return line ? line : voiceCell(row, 11);
}

const char* VoiceDataDB::masterLine(std::int32_t column, std::int32_t row) const {
  if (!isReady() || column < 0 || column > 1) return nullptr;
  return masters_.text(row, 8 * static_cast<std::uint32_t>(column));
}

const char* VoiceDataDB::masterClassLine(std::int32_t column, std::int32_t chara, std::int32_t kind) const {
  // Each kind owns a block of eight rows, one per slot: kind 3 has rows 1 to 8, kind 1 has 9 to
  // 16, kind 2 has 17 to 24 and kind 0 has 25 to 32. Class 2 has slot 1, so with kind 1 it reads
  // row 10.
  static constexpr std::int32_t kFirstRowOfKind[4] = {25, 9, 17, 1};
  if (kind < 0 || kind > 3) return nullptr;
  const std::int32_t slot = classSlot(heroTextRecordInt(chara));
  if (slot < 0) return nullptr;
  // Readiness and the column are checked in masterLine.
  return masterLine(column, slot + kFirstRowOfKind[kind]);
}

bool VoiceDataDB::isMasterCue(const char* name) const {
  if (!name || !isReady()) return false;
  for (std::int32_t r = 0; r < cues_.rows(); ++r) {
    // Both texts of a row are cues, and a null cell is skipped.
    for (std::uint32_t offset : {0u, 8u}) {
      const char* cue = cues_.text(r, offset);
      if (cue && std::strcmp(cue, name) == 0) return true;
    }
  }
  return false;
}

// 0 before loading ends, so a loop over the rows simply does not run.
std::int32_t VoiceDataDB::supportCount() const { return isReady() ? supports_.rows() : 0; }

const char* VoiceDataDB::supportCue(std::int32_t row, std::int32_t index) const {
  if (!isReady() || index < 0 || index > 1) return nullptr;
  return supports_.text(row, 8 * static_cast<std::uint32_t>(index));
}

std::int32_t VoiceDataDB::supportValue(std::int32_t row, std::int32_t index) const {
  // The record is tested first because an integer cell has no null to signal a missing row.
  if (!isReady() || index < 0 || index > 1 || !supports_.record(row)) return -1;
  return supports_.i32(row, 32 + 4 * static_cast<std::uint32_t>(index));
}

std::int32_t VoiceDataDB::supportChara(std::int32_t row, std::int32_t index) const {
  if (!isReady() || index < 0 || index > 1) return -1;
  return parseCharaId(supports_.text(row, 16 + 8 * static_cast<std::uint32_t>(index)));
}

std::int32_t VoiceDataDB::classSlot(std::int32_t classIndex) {
  // Even classes 0, 2, 4, 6 take slots 0 to 3 and odd classes 1, 3, 5, 7 take slots 4 to 7.
  static constexpr std::int32_t kSlots[8] = {0, 4, 1, 5, 2, 6, 3, 7};
  return classIndex >= 0 && classIndex < 8 ? kSlots[classIndex] : -1;
}

bool VoiceDataDB::isExchangeItemGroup(std::int32_t itemId) {
  // Both ranges include their ends: 20003 belongs to the group, 20004 does not.
  return (itemId >= 20001 && itemId <= 20003) || (itemId >= 20011 && itemId <= 20013) || itemId == 20351;
}

}  // namespace vask
