/*
 * Reads the rule tables of one binary file into typed lists, a slice per call, and answers lookups
 * on those lists. updateLoading drives a step counter: it requests the file, waits for it, reads
 * bufList whole, then hands one table family after another to readFamily, which resumes where its
 * last call stopped and passes each row to readRow. The file is released only after the last
 * family, because rows are read straight from it. Lookups work on the lists alone and scan from
 * the front, so the first of several equal keys wins. They report a miss as null or 0, and during
 * loading they see only what has been read so far.
 */
#include "game/database/game_rule_db.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"

namespace vask {

// The family's kind is a field of detail::GameRuleFamily, a type of the
// library's namespace, so it is not file-local either.
namespace detail {
// Selects the readRow case that decodes a row. A new family needs a value here, a case there, an
// entry in families() and a higher kFamilyCount.
enum class GameRuleFamilyKind {
  kBufs,
  kMagicBasePhases,
  kMagicBases,
  kGroups,
  kStages,
  kSpawnPoints,
  kCapturePointLists,
  kCapturePointPhaseTimes,
  kCaptureTimes,
  kInitialCapturePoints,
  kSymbolChats,
  kEvaluations,
  kReminderIntervals,
};
}  // namespace detail
using detail::GameRuleFamilyKind;

namespace {

// Set by the constructor and cleared by the destructor, so createInstance and destroyInstance do
// not assign it themselves.
GameRuleDB* ruleDbInstance = nullptr;

// Byte offsets of the text columns inside a record, one list per layout; text columns are 8 bytes
// wide. Here the key sits at 0 and the 16 points at 8 to 128, which fills the 136-byte record.
constexpr std::uint32_t kCapturePointTexts[] = {0,  8,  16, 24, 32,  40,  48,  56, 64,
                                                72, 80, 88, 96, 104, 112, 120, 128};
constexpr std::uint32_t kStageTexts[] = {0, 8, 16, 24, 32, 40, 48, 56};
// Only the four time texts are listed; the nine integers that follow at 32 to 64 are plain data.
constexpr std::uint32_t kPhaseTexts[] = {0, 8, 16, 24};
// Starts at 8 because the record opens with the integer id at 0.
constexpr std::uint32_t kSymbolTexts[] = {8, 16, 24, 32, 40};
constexpr std::uint32_t kPairTexts[] = {0, 8};
constexpr std::uint32_t kOneText[] = {0};

// A null text's name id, as the rows store it for a missing name.
std::uint32_t ruleDbIdOf(const char* text) { return ovn::crc32String(text); }

// False for null as well as for a text without characters; rows that need a name are filtered with
// it.
bool hasText(const char* text) { return text && text[0] != '\0'; }

// Length of text up to stop or its end, capped at limit.
std::uint32_t partLength(const char* text, char stop, std::uint32_t limit) {
  std::uint32_t n = 0;
  while (n < limit && text[n] != '\0' && text[n] != stop) ++n;
  return n;
}

// The decimal number of text[0..length), read as parseInt reads it.
std::int32_t parsePart(const char* text, std::uint32_t length) {
  // Callers reject parts of 255 characters or more, so length is at most 254 and the terminator
  // still fits.
  char buffer[256];
  for (std::uint32_t i = 0; i < length; ++i) buffer[i] = text[i];
  buffer[length] = '\0';
  return ovn::parseInt(buffer);
}

}  // namespace

// One table family of the load: the tables read in turn (groups: three)
// and the record layout of their rows.
struct detail::GameRuleFamily {
  GameRuleFamilyKind kind;
  // Three slots for the sake of the groups; the loop in readFamily stops at nameCount, so unused
  // slots are never looked up.
  const char* names[3];
  std::int32_t nameCount;
  std::uint32_t recordSize;
  // Offsets of the text columns; null with a count of 0 for records made of numbers only.
  const std::uint32_t* texts;
  std::uint32_t textCount;
};

namespace {

template <std::size_t N>
constexpr std::uint32_t countOf(const std::uint32_t (&)[N]) {
  return N;
}

// Steps 2 to 13 of the load, in order; bufList is read whole in step 1.
const detail::GameRuleFamily* families() {
  using F = detail::GameRuleFamily;
  // Indexed by step minus kFirstFamilyStep, so the position of an entry is its load step:
  // magicBasePhase is step 2 and reminderInterval step 13.
  static const F kFamilies[] = {
      {GameRuleFamilyKind::kMagicBasePhases, {"magicBasePhase"}, 1, 72, kPhaseTexts, countOf(kPhaseTexts)},
      {GameRuleFamilyKind::kMagicBases, {"magicBaseList"}, 1, 8, kOneText, 1},
      {GameRuleFamilyKind::kGroups, {"groupA", "groupB", "groupC"}, 3, 8, nullptr, 0},
      {GameRuleFamilyKind::kStages, {"stageData"}, 1, 64, kStageTexts, countOf(kStageTexts)},
      {GameRuleFamilyKind::kSpawnPoints, {"spawnPoint"}, 1, 8, kOneText, 1},
      {GameRuleFamilyKind::kCapturePointLists,
       {"capturePointList"},
       1,
       136,
       kCapturePointTexts,
       countOf(kCapturePointTexts)},
      {GameRuleFamilyKind::kCapturePointPhaseTimes, {"capturePointPhaseTime"}, 1, 8, kOneText, 1},
      {GameRuleFamilyKind::kCaptureTimes, {"captureTime"}, 1, 8, kOneText, 1},
      {GameRuleFamilyKind::kInitialCapturePoints, {"initialCapturePoint"}, 1, 16, kPairTexts, 2},
      {GameRuleFamilyKind::kSymbolChats, {"symbolChat"}, 1, 48, kSymbolTexts, countOf(kSymbolTexts)},
      {GameRuleFamilyKind::kEvaluations, {"evaluationTable"}, 1, 28, nullptr, 0},
      {GameRuleFamilyKind::kReminderIntervals, {"reminderInterval"}, 1, 8, kOneText, 1},
  };
  return kFamilies;
}

// Must equal the number of entries in families(). With 12 families the steps 2 to 13 read tables,
// step 14 releases the file and step 15 means ready.
constexpr std::int32_t kFamilyCount = 12;
constexpr std::int32_t kFirstFamilyStep = 2;
constexpr std::int32_t kReleaseStep = kFirstFamilyStep + kFamilyCount;
constexpr std::int32_t kReadyStep = kReleaseStep + 1;

}  // namespace

float parseRuleTime(const char* text, float* out) {
  // Null returns before out is touched, so the caller's two values stay as they were; every later
  // path has zeroed them first.
  if (!text) return 0.0f;
  if (out) out[0] = out[1] = 0.0f;
  if (std::strcmp(text, "INFINITY") == 0) return -1.0f;
  const std::uint32_t first = partLength(text, ':', 255);
  // A length of 255 means the scan hit its cap, not that it found the end of the part.
  if (first >= 255) return 0.0f;
  const std::int32_t n = parsePart(text, first);
  // Without a colon the number is plain seconds. Only out is split into minutes and seconds: "90"
  // fills {1, 30} and "45" fills {0, 45}, while the return value is the undivided number.
  if (text[first] != ':') {
    if (n > 59) {
      if (out) {
        out[0] = static_cast<float>(n / 60);
        out[1] = static_cast<float>(n % 60);
      }
    } else if (out) {
      out[1] = static_cast<float>(n);
    }
    return static_cast<float>(n);
  }
  const char* rest = text + first + 1;
  // Stops at a second colon, so anything after it is ignored: "1:30:20" reads as "1:30".
  const std::uint32_t second = partLength(rest, ':', 255);
  if (second >= 255) return 0.0f;
  const std::int32_t s = parsePart(rest, second);
  // The parts are stored as written, with no carry from seconds to minutes: "1:90" fills {1, 90}
  // and returns 150.
  if (out) {
    out[0] = static_cast<float>(n);
    out[1] = static_cast<float>(s);
  }
  // In 64 bits: minutes near the i32 limit must not wrap.
  return static_cast<float>(static_cast<std::int64_t>(n) * 60 + s);
}

// ---- the singleton ----

GameRuleDB* GameRuleDB::createInstance() {
  void* block = ovn::memory::allocate(sizeof(GameRuleDB), "GameRuleDB", 0);
  // A failed allocation gives null and leaves the registered instance unchanged, since only the
  // constructor sets it.
  return block ? new (block) GameRuleDB() : nullptr;
}

GameRuleDB* GameRuleDB::getInstance() { return ruleDbInstance; }

void GameRuleDB::destroyInstance() {
  GameRuleDB* db = ruleDbInstance;
  if (!db) return;
  // The object was built by placement new in a block of the engine's allocator, so it is destroyed
  // by hand and the block released after that.
  db->~GameRuleDB();
  ovn::memory::release(db);
}

GameRuleDB::GameRuleDB() { ruleDbInstance = this; }

GameRuleDB::~GameRuleDB() {
  // Only the registered object clears the pointer; the end of any other one leaves the
  // registration alone.
  if (ruleDbInstance == this) ruleDbInstance = nullptr;
}

// Does at most one step per call and is meant to be called again until it returns false. Once
// ready, further calls change nothing.
bool GameRuleDB::updateLoading() {
  const std::int32_t step = step_.load(std::memory_order_relaxed);
  if (step == 0) {
    file_.load(kPath, 1);
    step_.store(1, std::memory_order_relaxed);
    return true;
  }
  if (step == 1) {
    if (file_.isLoading()) return true;
    static const Family kBufList = {GameRuleFamilyKind::kBufs, {"bufList"}, 1, 12, nullptr, 0};
    // Read in a single call without the iteration limit that the later families have. Each 12-byte
    // record is an integer id followed by two floats.
    const DbRecordTable bufs(file_, file_.findTable(ovn::crc32String("bufList")), kBufList.recordSize, {});
    for (std::int32_t row = 0; row < bufs.rows(); ++row) readRow(kBufList, bufs, row);
    step_.store(2, std::memory_order_relaxed);
    return true;
  }
  if (step < kReleaseStep) {
    // The step moves on only when the family is finished; otherwise the next call enters the same
    // family at the saved position.
    if (readFamily(families()[step - kFirstFamilyStep])) step_.store(step + 1, std::memory_order_relaxed);
    return true;
  }
  if (step == kReleaseStep) {
    file_.release(false);
    step_.store(kReadyStep, std::memory_order_release);
    return true;
  }
  return false;
}

// Each iteration does one thing: open a table, read a row, or close a table. A single table of 97
// rows takes 1 + 97 + 1 iterations, and the 100th finds no table left and returns true. With 98
// rows the limit is reached first, and the next call reports the end.
bool GameRuleDB::readFamily(const Family& family) {
  for (std::int32_t iteration = 0; iteration < kIterationsPerCall; ++iteration) {
    if (!hasTable_) {
      if (tableIndex_ >= family.nameCount) {
        // Resets the position for the next family. A tableIndex_ left at 1 would make the next
        // family of one table look finished before it was opened.
        table_ = DbRecordTable();
        row_ = 0;
        tableIndex_ = 0;
        return true;
      }
      // The index moves on even if the table is absent, so the next iteration tries the following
      // name instead of repeating this one.
      const std::uint8_t* header = file_.findTable(ovn::crc32String(family.names[tableIndex_++]));
      table_ = DbRecordTable(file_, header, family.recordSize, family.texts, family.textCount);
      hasTable_ = table_.present();
      row_ = 0;
      // The group is made when its table opens, before any row, so a table that is present but has
      // no rows still counts as a group with no steps.
      if (hasTable_ && family.kind == GameRuleFamilyKind::kGroups) groups_.push(GameRuleGroup());
    } else if (row_ < table_.rows()) {
      readRow(family, table_, row_++);
    } else {
      hasTable_ = false;
    }
  }
  return false;
}

void GameRuleDB::readRow(const Family& family, const DbRecordTable& t, std::int32_t row) {
  switch (family.kind) {
    case GameRuleFamilyKind::kBufs: {
      GameRuleBuf buf;
      buf.id = t.i32(row, 0);
      buf.values.value = t.f32(row, 4);
      buf.values.duration = t.f32(row, 8);
      bufs_.push(buf);
      break;
    }
    case GameRuleFamilyKind::kMagicBasePhases: {
      MagicBasePhase phase;
      for (std::uint32_t i = 0; i < 4; ++i) {
        const char* text = t.text(row, 8 * i);
        // A missing text becomes -1, the same value "INFINITY" gives, whereas parseRuleTime itself
        // would return 0 for null.
        phase.times[i] = text ? parseRuleTime(text) : -1.0f;
      }
      for (std::uint32_t i = 0; i < 9; ++i) {
        const std::int32_t base = t.i32(row, 32 + 4 * i);
        // Keeps only positive numbers and closes the gaps, so a position in bases is not a column
        // number: columns 3, 0, 5 become {3, 5}.
        if (base > 0) phase.bases.push(base);
      }
      magicBasePhases_.push(phase);
      break;
    }
    case GameRuleFamilyKind::kMagicBases:
      // Pushed for every row, even one without a text, so the index used by magicBaseAt equals the
      // row number.
      magicBases_.push(ruleDbIdOf(t.text(row, 0)));
      break;
    case GameRuleFamilyKind::kSpawnPoints:
      spawnPoints_.push(ruleDbIdOf(t.text(row, 0)));
      break;
    case GameRuleFamilyKind::kGroups: {
      GroupStep step;
      step.threshold = t.i32(row, 0);
      step.value = t.f32(row, 4);
      // Steps go to the group pushed last, the one readFamily added when it opened the current
      // table.
      groups_[groups_.count() - 1].steps.push(step);
      break;
    }
    case GameRuleFamilyKind::kStages: {
      const char* name = t.text(row, 0);
      // Rows without a name are dropped, so a stage index can be lower than its row number.
      if (!hasText(name)) break;
      GameRuleStage stage;
      stage.name.assignCStr(name);
      stage.nameId = ruleDbIdOf(name);
      // Type 0 is the id of the text at offset 8 and type 1 that of the text at 16;
      // findStageTypedId searches by these numbers.
      stage.ids.push({0, static_cast<std::int32_t>(ruleDbIdOf(t.text(row, 8)))});
      stage.ids.push({1, static_cast<std::int32_t>(ruleDbIdOf(t.text(row, 16)))});
      stage.textsA[0].assignCStr(t.text(row, 24));
      stage.textsA[1].assignCStr(t.text(row, 32));
      stage.textsB[0].assignCStr(t.text(row, 40));
      stage.textsB[1].assignCStr(t.text(row, 48));
      stage.setName.assignCStr(t.text(row, 56));
      stages_.push(stage);
      break;
    }
    case GameRuleFamilyKind::kCapturePointLists: {
      const char* key = t.text(row, 0);
      if (!hasText(key)) break;
      CapturePointList list;
      list.id = ruleDbIdOf(key);
      for (std::uint32_t i = 1; i <= 16; ++i) {
        const char* point = t.text(row, 8 * i);
        // Blank columns are skipped, so points set in columns 1 and 3 end up at indexes 0 and 1.
        // getSetValue counts in this closed-up order.
        if (hasText(point)) list.points.push(ruleDbIdOf(point));
      }
      capturePointLists_.push(list);
      break;
    }
    case GameRuleFamilyKind::kCapturePointPhaseTimes:
      // A row with a missing text is stored as 0, not skipped. The getter reads just the first
      // row.
      capturePointPhaseTimes_.push(parseRuleTime(t.text(row, 0)));
      break;
    case GameRuleFamilyKind::kCaptureTimes:
      captureTimes_.push(parseRuleTime(t.text(row, 0)));
      break;
    case GameRuleFamilyKind::kReminderIntervals:
      reminderIntervals_.push(parseRuleTime(t.text(row, 0)));
      break;
    case GameRuleFamilyKind::kInitialCapturePoints: {
      const char* key = t.text(row, 0);
      const char* value = t.text(row, 8);
      // A pair is kept only if both texts are present.
      if (key && value) initialCapturePoints_.push({ruleDbIdOf(key), ruleDbIdOf(value)});
      break;
    }
    case GameRuleFamilyKind::kSymbolChats: {
      SymbolChatEntry entry;
      entry.id = t.i32(row, 0);
      for (std::uint32_t i = 0; i < 5; ++i) {
        const char* chat = t.text(row, 8 + 8 * i);
        // Unlike the capture points, an absent chat keeps its place as 0, so the index passed to
        // findSymbolChat is still the column.
        entry.chats[i] = chat ? ruleDbIdOf(chat) : 0;
      }
      symbolChats_.push(entry);
      break;
    }
    case GameRuleFamilyKind::kEvaluations: {
      EvaluationEntry entry;
      // The first two numbers are the keys of findEvaluation and the other five are its results.
      for (std::uint32_t i = 0; i < 7; ++i) entry.values[i] = t.i32(row, 4 * i);
      evaluations_.push(entry);
      break;
    }
  }
}

// ---- lookups ----

const GameRuleBuf::Values* GameRuleDB::findBuf(std::int32_t id) const {
  for (const GameRuleBuf& buf : bufs_) {
    // The pointer returned leads into bufs_, so it must not be kept beyond the database.
    if (buf.id == id) return &buf.values;
  }
  return nullptr;
}

float GameRuleDB::bufDuration(std::int32_t id) const {
  const GameRuleBuf::Values* values = findBuf(id);
  // An unknown id gives 0, which also reads as an unlimited duration; use findBuf where the two
  // must be told apart.
  return values ? values->duration : 0.0f;
}

const MagicBasePhase* GameRuleDB::magicBasePhaseAt(std::int32_t index) const {
  return index >= 0 && index < magicBasePhaseCount() ? &magicBasePhases_[index] : nullptr;
}

const std::uint32_t* GameRuleDB::magicBaseAt(std::int32_t index) const {
  return index >= 0 && index < magicBaseCount() ? &magicBases_[index] : nullptr;
}

std::int32_t GameRuleDB::groupSize(std::int32_t group) const {
  return group >= 0 && group < groupCount() ? static_cast<std::int32_t>(groups_[group].steps.count()) : 0;
}

const GroupStep* GameRuleDB::groupStepAt(std::int32_t group, std::int32_t step) const {
  // groupSize is 0 for a bad group, so this one test also rejects the group index before groups_
  // is accessed.
  if (step < 0 || step >= groupSize(group)) return nullptr;
  return &groups_[group].steps[step];
}

const char* GameRuleDB::stageNameAt(std::int32_t index) const {
  return index >= 0 && index < stageCount() ? stages_[index].name.c_str() : nullptr;
}

const GameRuleStage* GameRuleDB::findStage(std::uint32_t stageId) const {
  for (const GameRuleStage& stage : stages_) {
    if (stage.nameId == stageId) return &stage;
  }
  return nullptr;
}

const char* GameRuleDB::findStageTextA(std::uint32_t stageId, std::int32_t index) const {
  // The index is checked first because the text arrays have three entries; a bad one skips the
  // search.
  const GameRuleStage* stage = index >= 0 && index < 3 ? findStage(stageId) : nullptr;
  return stage ? stage->textsA[index].c_str() : nullptr;
}

const char* GameRuleDB::findStageTextB(std::uint32_t stageId, std::int32_t index) const {
  const GameRuleStage* stage = index >= 0 && index < 3 ? findStage(stageId) : nullptr;
  return stage ? stage->textsB[index].c_str() : nullptr;
}

const char* GameRuleDB::findStageSetName(std::uint32_t stageId) const {
  const GameRuleStage* stage = findStage(stageId);
  return stage ? stage->setName.c_str() : nullptr;
}

std::int32_t GameRuleDB::findStageTypedId(std::uint32_t stageId, std::int32_t type) const {
  const GameRuleStage* stage = findStage(stageId);
  if (!stage) return 0;
  for (const GameRuleStage::TypedId& entry : stage->ids) {
    if (entry.type == type) return entry.id;
  }
  return 0;
}

std::uint32_t GameRuleDB::spawnPointAt(std::int32_t index) const {
  return index >= 0 && index < static_cast<std::int32_t>(spawnPoints_.count()) ? spawnPoints_[index] : 0;
}

const ovn::SimpleVector<std::uint32_t>* GameRuleDB::findCapturePoints(std::uint32_t keyId) const {
  for (const CapturePointList& list : capturePointLists_) {
    if (list.id == keyId) return &list.points;
  }
  return nullptr;
}

std::int32_t GameRuleDB::getSetValue(std::int32_t setNameId, std::int32_t index) const {
  // Name ids travel as signed numbers in some interfaces, such as findStageTypedId. The cast
  // restores the same 32 bits: -1294967296 is the id 3000000000.
  const ovn::SimpleVector<std::uint32_t>* values = findCapturePoints(static_cast<std::uint32_t>(setNameId));
  if (!values || index < 0 || static_cast<std::uint32_t>(index) >= values->count()) return 0;
  return static_cast<std::int32_t>((*values)[static_cast<std::uint32_t>(index)]);
}

float GameRuleDB::capturePointPhaseTime() const {
  return capturePointPhaseTimes_.count() ? capturePointPhaseTimes_[0] : 0.0f;
}

float GameRuleDB::captureTime() const { return captureTimes_.count() ? captureTimes_[0] : 0.0f; }

std::uint32_t GameRuleDB::findInitialCapturePoint(std::uint32_t keyId) const {
  for (const InitialCapturePoint& pair : initialCapturePoints_) {
    if (pair.key == keyId) return pair.value;
  }
  return 0;
}

std::uint32_t GameRuleDB::findSymbolChat(std::int32_t id, std::int32_t index) const {
  // Each entry holds five chats, so 0 to 4 are the valid indexes.
  if (index < 0 || index > 4) return 0;
  for (const SymbolChatEntry& entry : symbolChats_) {
    if (entry.id == id) return entry.chats[index];
  }
  return 0;
}

std::int32_t GameRuleDB::findEvaluation(std::int32_t first, std::int32_t second, std::int32_t index) const {
  if (index < 0 || index > 4) return 0;
  for (const EvaluationEntry& entry : evaluations_) {
    // The results begin after the two keys, so index 4 reads values[6], the last one.
    if (entry.values[0] == first && entry.values[1] == second) return entry.values[index + 2];
  }
  return 0;
}

}  // namespace vask
