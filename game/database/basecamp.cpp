/*
 * Reads two binary files one after the other into lists of its own and answers lookups from those
 * lists. The constructor requests the first file, and repeated updateLoading calls then walk a
 * step counter: wait, read three lists, request the second file, wait, read three more. readTables
 * does the reading in slices and keeps its place in members between calls, handing each row to the
 * reader of its kind. Step 8 publishes the lists, and until then the lookups return their miss
 * answers.
 */
#include "game/database/basecamp.h"

#include <cstring>
#include <new>

#include "engine/core/chara_key.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"

namespace vask {
namespace {

Basecamp* instance = nullptr;

// The lookups return references, so a miss needs objects that outlive the call; these are shared
// by all misses.
const ovn::SimpleVector<BasecampTalkLine> kNoLines;
const ovn::SimpleVector<std::int32_t> kNoSpeakers;
const ovn::SimpleVector<NamedText> kNoTexts;
const ovn::SimpleVector<std::uint32_t> kNoPositions;
const BasecampMotionSet kDefaultMotionSet;

// Turns the whole degrees of the motion set table into radians: 90 becomes about 1.5708.
constexpr float kRadiansPerDegree = 6.28318530717958647692f / 360.0f;

// The table name ids, hashed once.
struct TableIds {
  std::uint32_t talk[3] = {ovn::crc32String("BasecampTextList"), ovn::crc32String("BcAnotherTextList"),
                           ovn::crc32String("BcSidemissionTextList")};
  std::uint32_t briefing[2] = {ovn::crc32String("BcBriefingTextList"), ovn::crc32String("BcAnotherBriefingTextList")};
  std::uint32_t pairTalk[1] = {ovn::crc32String("BcSpecialTextList")};
  std::uint32_t position[1] = {ovn::crc32String("positionList")};
  std::uint32_t room[1] = {ovn::crc32String("CharacterRoomData")};
  std::uint32_t motionSet[1] = {ovn::crc32String("MotionSetData")};
  std::uint32_t sidemission = ovn::crc32String("sidemission");
};

const TableIds& tableIds() {
  static const TableIds ids;
  return ids;
}

// Keeps the speakers in order of first appearance. Negative numbers, the miss answer of the key
// and text searches, are dropped here so that callers need not check.
void addSpeaker(ovn::SimpleVector<std::int32_t>& speakers, std::int32_t chara) {
  if (chara < 0) return;
  for (std::int32_t known : speakers) {
    if (known == chara) return;
  }
  speakers.push(chara);
}

// Copies text into a fixed field, cut to what fits with its terminator.
void copyName(char* field, std::uint32_t capacity, const char* text) {
  // One byte is kept back for the terminator: a 40-byte name in a 32-byte field keeps its first 31
  // bytes.
  const std::size_t length = strnlen(text, capacity - 1);
  std::memcpy(field, text, length);
  field[length] = '\0';
}

}  // namespace

Basecamp* Basecamp::createInstance() {
  if (instance) return instance;
  void* block = ovn::memory::allocate(sizeof(Basecamp), "Basecamp::instance_", 0);
  if (block) instance = new (block) Basecamp();
  return instance;
}

void Basecamp::destroyInstance() {
  Basecamp* db = instance;
  if (!db) return;
  // Cleared before the destructor runs, so getInstance no longer hands out an object that is being
  // taken down.
  instance = nullptr;
  db->~Basecamp();
  ovn::memory::release(db);
}

Basecamp* Basecamp::getInstance() { return instance; }

Basecamp::Basecamp() { file_.load(kTextPath, 1); }

Basecamp::~Basecamp() = default;

bool Basecamp::updateLoading() {
  const TableIds& ids = tableIds();
  // Relaxed is enough here because the thread that loads is also the only one that writes the
  // step.
  const std::int32_t step = step_.load(std::memory_order_relaxed);
  switch (step) {
    case 0:
    case 4:
      if (!file_.isLoading()) step_.store(step + 1, std::memory_order_relaxed);
      return true;
    case 1:
      if (readTables(ids.talk, 3, Rows::kTalk)) step_.store(2, std::memory_order_relaxed);
      return true;
    case 2:
      if (readTables(ids.briefing, 2, Rows::kBriefing)) step_.store(3, std::memory_order_relaxed);
      return true;
    case 3:
      if (readTables(ids.pairTalk, 1, Rows::kPairTalk)) {
        // basecamp_text.bin goes at once.
        file_.load(kPath, 1);
        step_.store(4, std::memory_order_relaxed);
      }
      return true;
    case 5:
      if (readTables(ids.position, 1, Rows::kPosition)) step_.store(6, std::memory_order_relaxed);
      return true;
    case 6:
      if (readTables(ids.room, 1, Rows::kRoom)) step_.store(7, std::memory_order_relaxed);
      return true;
    case 7:
      // The release store pairs with the acquire in isReady: a thread that sees 8 also sees the
      // filled lists. The earlier steps publish nothing and stay relaxed. A new list has to be
      // read before this store.
      if (readTables(ids.motionSet, 1, Rows::kMotionSet)) step_.store(8, std::memory_order_release);
      return true;
    default:
      // Reached one call after step 8 was stored, so the lookups already answer while the file is
      // still held for that one call.
      file_.release(false);
      return false;
  }
}

// Opening a table, reading a row, closing a table and noticing the end each cost one step. A
// single table of 250 rows takes three calls: the opening and 99 rows, then 100 rows, then 51
// rows, the closing and the end. On true, table_ is null and both counters are 0, as the next list
// needs them.
bool Basecamp::readTables(const std::uint32_t* tableIds, std::uint32_t tableCount, Rows kind) {
  for (std::int32_t steps = 0; steps < kStepsPerCall; ++steps) {
    if (!table_) {
      if (tableIndex_ >= tableCount) {
        row_ = 0;
        tableIndex_ = 0;
        return true;
      }
      // The index moves on before the result is known, so a table that is not found leaves table_
      // null and the next step tries the following id.
      table_ = file_.findTable(tableIds[tableIndex_++]);
      row_ = 0;
      // A table whose records do not check out has no rows.
      switch (kind) {
        // The number is the record size, and the braces hold the offsets that the row readers
        // fetch as text; a new text column needs its offset in both places.
        case Rows::kTalk: rows_ = DbRecordTable(file_, table_, 40, {0, 16, 24, 32}); break;
        case Rows::kBriefing: rows_ = DbRecordTable(file_, table_, 40, {0, 16}); break;
        case Rows::kPairTalk: rows_ = DbRecordTable(file_, table_, 40, {0}); break;
        case Rows::kPosition: rows_ = DbRecordTable(file_, table_, 8, {0}); break;
        case Rows::kRoom: rows_ = DbRecordTable(file_, table_, 16, {0, 8}); break;
        case Rows::kMotionSet: rows_ = DbRecordTable(file_, table_, 400, {0, 8, 16, 24, 144, 152}); break;
      }
      continue;
    }
    if (row_ >= rows_.rows()) {
      table_ = nullptr;
      continue;
    }
    readRow(kind, row_++);
  }
  return false;
}

void Basecamp::readRow(Rows kind, std::int32_t row) {
  switch (kind) {
    case Rows::kTalk: readTalkRow(row); break;
    case Rows::kBriefing: readBriefingRow(row); break;
    case Rows::kPairTalk: readPairTalkRow(row); break;
    case Rows::kPosition: {
      const char* name = rows_.text(row, 0);
      // Rows without a name are skipped, so an index into positions_ need not equal the row
      // number.
      if (name && name[0] != '\0') positions_.push(ovn::crc32String(name));
      break;
    }
    case Rows::kRoom: {
      BasecampRoomChara room;
      room.roomId = ovn::crc32String(rows_.text(row, 0));
      room.chara = ovn::charaNumberOfNameId(ovn::crc32String(rows_.text(row, 8)));
      roomCharas_.push(room);
      break;
    }
    case Rows::kMotionSet: readMotionSetRow(row); break;
  }
}

// Sets are matched by hash and shared by the talk and briefing tables, so rows of different tables
// with one key end up in the same set. The callers finish with the returned reference before they
// ask for another set, since adding one may move the elements.
BasecampTalkSet& Basecamp::talkSetOf(const char* key) {
  const std::uint32_t keyId = ovn::crc32String(key);
  for (BasecampTalkSet& set : talkSets_) {
    if (set.keyId == keyId) return set;
  }
  BasecampTalkSet set;
  set.key.assignCStr(key);
  set.keyId = keyId;
  talkSets_.push(set);
  return talkSets_[talkSets_.count() - 1];
}

void Basecamp::readTalkRow(std::int32_t row) {
  const char* lineKey = rows_.text(row, 0);
  const char* setKey = rows_.text(row, 16);
  if (!lineKey || !setKey) return;
  // The set exists even when its line is dropped.
  BasecampTalkSet& set = talkSetOf(setKey);
  BasecampTalkLine line;
  line.key.assignCStr(lineKey);
  line.keyId = ovn::crc32String(lineKey);
  line.value = ovn::parseInt(rows_.text(row, 32));
  // Leaves before the speaker is added, so a dropped line does not put its character among the
  // set's speakers.
  if (ovn::hasFSuffix(line.key)) return;
  const char* text = rows_.text(row, 24);
  line.text.assignCStr(text);
  line.textId = text ? ovn::crc32String(text) : 0;
  set.lines.push(line);
  addSpeaker(set.speakers, ovn::findCharaNumberInKey(lineKey, 0));
}

void Basecamp::readBriefingRow(std::int32_t row) {
  const char* key = rows_.text(row, 0);
  const char* setKey = rows_.text(row, 16);
  if (!key || !setKey) return;
  BasecampTalkSet& set = talkSetOf(setKey);
  const NamedText briefing(key);
  if (ovn::hasFSuffix(briefing.text)) return;
  set.briefings.push(briefing);
  // Unlike a talk line, whose speaker is in its key, a briefing's speaker comes from the text
  // database. That has to hold the key while this row is read; otherwise the speaker is left out,
  // and it is not asked for again.
  addSpeaker(set.speakers, getTextSpeaker(briefing.nameId));
}

void Basecamp::readPairTalkRow(std::int32_t row) {
  const char* key = rows_.text(row, 0);
  if (!key) return;
  const NamedText talk(key);
  if (ovn::hasFSuffix(talk.text)) return;
  const std::int32_t charaA = ovn::findCharaNumberInKey(key, 0);
  const std::int32_t charaB = ovn::findCharaNumberInKey(key, 1);
  if (charaA < 0 || charaB < 0) return;
  for (BasecampPairTalk& pair : pairTalks_) {
    // The order counts: keys naming 1 then 2 and keys naming 2 then 1 make two entries, and
    // findPairTalkKeys compares the same way.
    if (pair.charaA == charaA && pair.charaB == charaB) {
      pair.keys.push(talk);
      return;
    }
  }
  BasecampPairTalk pair;
  pair.charaA = charaA;
  pair.charaB = charaB;
  pair.keys.push(talk);
  pairTalks_.push(pair);
}

void Basecamp::readMotionSetRow(std::int32_t row) {
  static const std::uint32_t kBones[4] = {ovn::crc32String("Head"), ovn::crc32String("Neck"),
                                          ovn::crc32String("Spine1"), ovn::crc32String("Spine2")};
  // Column offsets of the bones' first factor in group 1, entry 0, in the
  // order above (the table lists Spine2 before Spine1).
  static const std::uint32_t kBoneOffsets[4] = {80, 96, 128, 112};

  // Pushed empty and filled in place, as a set with its fixed arrays takes some 10 KB.
  motionSets_.push(BasecampMotionSet());
  BasecampMotionSet& set = motionSets_[motionSets_.count() - 1];
  set.chara = ovn::charaNumberOfNameId(ovn::crc32String(rows_.text(row, 0)));
  if (const char* name = rows_.text(row, 8)) copyName(set.name, BasecampMotionSet::kNameCapacity, name);
  for (std::uint32_t g = 0; g < 2; ++g) {
    BasecampMotionGroup& group = set.groups[set.groupCount++];
    // Group 1 repeats group 0's columns 128 bytes further on. Within a group, names lie 8 bytes
    // apart and numbers 4. For g = 1 and j = 1 the name is at 152, at is 132, the value is at 164
    // and the rate at 172.
    const std::uint32_t base = 128 * g;
    for (std::uint32_t j = 0; j < 2; ++j) {
      const char* name = rows_.text(row, base + 16 + 8 * j);
      // Entries are packed: with the first name empty, the second becomes entries[0]. The group
      // itself is counted even when it stays empty.
      if (!name || name[0] == '\0') continue;
      BasecampSightEntry& entry = group.entries[group.entryCount++];
      copyName(entry.name, BasecampSightEntry::kNameCapacity, name);
      const std::uint32_t at = base + 4 * j;
      entry.value = rows_.i32(row, at + 32);
      entry.rate = rows_.f32(row, at + 40);
      entry.maxAngle[0] = static_cast<float>(rows_.i32(row, at + 48)) * kRadiansPerDegree;
      // The table holds the size of the lower limit and the sign is added here: 30 becomes about
      // -0.5236.
      entry.minAngle[0] = -static_cast<float>(rows_.i32(row, at + 56)) * kRadiansPerDegree;
      entry.maxAngle[1] = static_cast<float>(rows_.i32(row, at + 64)) * kRadiansPerDegree;
      entry.minAngle[1] = -static_cast<float>(rows_.i32(row, at + 72)) * kRadiansPerDegree;
      for (std::uint32_t b = 0; b < 4; ++b) {
        BoneFactor& bone = entry.bones[entry.boneCount++];
        bone.boneId = kBones[b];
        bone.factor[0] = rows_.f32(row, at + kBoneOffsets[b]);
        // A bone's two factors are 8 bytes apart, with the other entry's between them: Head uses
        // 80 and 88 for j = 0, and 84 and 92 for j = 1 in group 0.
        bone.factor[1] = rows_.f32(row, at + kBoneOffsets[b] + 8);
      }
    }
  }
}

// ---- Lookups ----

const BasecampTalkSet* Basecamp::findTalkSet(std::uint32_t keyId) const {
  // Checked before the list is touched, since loading may still be adding to it. The references
  // that lookups return on a hit point into this object and end with destroyInstance.
  if (!isReady()) return nullptr;
  for (const BasecampTalkSet& set : talkSets_) {
    if (set.keyId == keyId) return &set;
  }
  return nullptr;
}

const ovn::SimpleVector<BasecampTalkLine>& Basecamp::findTalkLines(std::uint32_t keyId) const {
  const BasecampTalkSet* set = findTalkSet(keyId);
  return set ? set->lines : kNoLines;
}

const ovn::SimpleVector<BasecampTalkLine>& Basecamp::findSidemissionTalkLines() const {
  return findTalkLines(tableIds().sidemission);
}

const ovn::SimpleVector<std::int32_t>& Basecamp::findSpeakers(std::uint32_t keyId) const {
  const BasecampTalkSet* set = findTalkSet(keyId);
  return set ? set->speakers : kNoSpeakers;
}

const ovn::SimpleVector<NamedText>& Basecamp::findBriefings(std::uint32_t keyId) const {
  const BasecampTalkSet* set = findTalkSet(keyId);
  return set ? set->briefings : kNoTexts;
}

const ovn::SimpleVector<NamedText>& Basecamp::findPairTalkKeys(std::int32_t charaA, std::int32_t charaB) const {
  if (!isReady()) return kNoTexts;
  for (const BasecampPairTalk& pair : pairTalks_) {
    if (pair.charaA == charaA && pair.charaB == charaB) return pair.keys;
  }
  return kNoTexts;
}

std::int32_t Basecamp::findRoomChara(std::uint32_t roomId) const {
  if (!isReady()) return -1;
  for (const BasecampRoomChara& room : roomCharas_) {
    if (room.roomId == roomId) return room.chara;
  }
  return -1;
}

const BasecampMotionSet& Basecamp::findMotionSet(std::int32_t chara) const {
  if (!isReady()) return kDefaultMotionSet;
  for (const BasecampMotionSet& set : motionSets_) {
    if (set.chara == chara) return set;
  }
  return kDefaultMotionSet;
}

const ovn::SimpleVector<std::uint32_t>& Basecamp::positions() const { return isReady() ? positions_ : kNoPositions; }

std::int32_t Basecamp::getTextSpeaker(std::uint32_t keyId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return -1;
  ovn::TextRecord record;
  if (!texts->getTextRecord(record, keyId)) return -1;
  return record.getParamId();
}

}  // namespace vask
