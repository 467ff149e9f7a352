/*
 * Builds the hero records from the rows of HeroDB and answers lookups on them. startDatabaseLoad
 * creates the managers, then loadHeroDatabases is polled: it waits for the tables, builds the
 * records and registers the costumes, reads the special positions, and lets the CostumeManager run
 * its model scan. The records, the load step and the JSON handle sit in one HeroDataState that the
 * functions here share. Event paths come from the records, while motion files and the resident
 * effect are read straight from the form-0 row, so those lookups need HeroDB to exist as well.
 */
#include "game/database/hero_data.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/load/json_core.h"
#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/core/text_parse.h"
#include "engine/core/vector_math.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/game_databases.h"
#include "game/database/hero_db.h"
#include "game/database/special_position.h"
#include "game/database/voice_data_db.h"

namespace vask {
namespace {

constexpr const char* kSpecialPositionPath = "resource/common/parameter/hero/sp_position.json";
constexpr const char* kCharacterFolder = "resource/common/character/";
// Bounds the loop in simulateJump: with zero gravity the height never drops below zero and the
// loop would not end.
constexpr std::int32_t kJumpFrameLimit = 100000;
constexpr std::uint32_t kCostumeSlots = 10;

// "HeroPathData" fields.
constexpr std::uint32_t kCueSheet1 = 8;
constexpr std::uint32_t kCueSheet2 = 16;
constexpr std::uint32_t kResidentEffect = 24;
// The lists from here to kUnlockKeys hold one 8-byte text pointer for each of the ten costume
// slots, so each list starts 80 bytes after the last: 32, 112, 192 and so on. The two byte lists
// at 592 and 602 hold one byte per slot.
constexpr std::uint32_t kModelFiles = 32;
constexpr std::uint32_t kCostumeIds = 112;
constexpr std::uint32_t kDisplayNames = 192;
constexpr std::uint32_t kSecondNames = 272;
constexpr std::uint32_t kValueLists = 352;
constexpr std::uint32_t kUnlockSources = 432;
constexpr std::uint32_t kUnlockKeys = 512;
constexpr std::uint32_t kBytes1 = 592;
constexpr std::uint32_t kBytes2 = 602;
// Four motion kinds, each a pair of text pointers (normal, then "_m99_"): 4 x 16 = 64 bytes, which
// ends at 680 where the event pairs start with the same layout.
constexpr std::uint32_t kMotionFiles = 616;
constexpr std::uint32_t kEventFiles = 680;

enum LoadState : std::int32_t {
  kLoadTables = 0,
  kLoadPositions = 1,
  kCostumesBegin = 7,
  kCostumesRun = 8,
  kLoaded = 9,
};

// The hero data's globals: the records, the load state and the special
// position file's handle.
struct HeroDataState {
  HeroData* records = nullptr;
  std::int32_t count = 0;
  std::int32_t loadState = kLoadTables;
  bool loaded = false;
  ovn::LH_Json positions;
};

HeroDataState& state() {
  // Constructed on the first call, so no other global's construction order matters.
  static HeroDataState s;
  return s;
}

// Button texts in their button numbers' order.
const std::uint32_t* buttonIds() {
  static const std::uint32_t ids[5] = {ovn::crc32String("A"), ovn::crc32String("B"), ovn::crc32String("C"),
                                       ovn::crc32String("HA"), ovn::crc32String("HB")};
  return ids;
}

template <class T>
T readField(const std::uint8_t* record, std::uint32_t offset) {
  T value;
  // Copying the bytes makes the read independent of the alignment of the field and of the type the
  // row memory was declared with.
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// A text field of a record whose view checked the offset as a text.
const char* textField(const std::uint8_t* record, std::uint32_t offset) {
  return record ? readField<const char*>(record, offset) : nullptr;
}

bool isEmpty(const char* text) { return !text || !*text; }

// text cut to the field; an empty field for null.
template <std::size_t N>
void copyCut(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text ? text : "");
}

// Whether text fits a field of N bytes whole.
template <std::size_t N>
bool fits(const char* text) {
  return !text || std::strlen(text) < N;
}

// The records live in one raw block filled by placement new, so each destructor is called by hand
// before the block is released. The special positions are owned through plain pointers and are
// cleared first, while the list that names them still exists.
void freeRecords() {
  HeroDataState& s = state();
  if (!s.records) return;
  for (std::int32_t i = 0; i < s.count; ++i) {
    clearSpecialPositionList(s.records[i].specialPositions);
    s.records[i].~HeroData();
  }
  ovn::memory::release(s.records);
  s.records = nullptr;
  s.count = 0;
}

bool allocateRecords(std::int32_t count) {
  HeroDataState& s = state();
  freeRecords();
  // At least one record is made even for an empty database, so heroDataAt and findHeroData have a
  // default record (charaNumber -1) to fall back on. Only a failed allocation leaves records null
  // and count 0.
  if (count < 1) count = 1;
  void* block = ovn::memory::allocate(sizeof(HeroData) * static_cast<std::uint64_t>(count), "HERO_DB", 0);
  if (!block) return false;
  s.records = static_cast<HeroData*>(block);
  for (std::int32_t i = 0; i < count; ++i) new (&s.records[i]) HeroData();
  s.count = count;
  return true;
}

// text cut to the field, with a notice when it did not fit.
template <std::size_t N>
void copyCostumeText(char (&field)[N], const char* text, const char* what) {
  copyCut(field, text);
  if (fits<N>(text)) return;
  if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
    errors->addFormat("[HeroDB]costume %s cut: %.64s", what, text);
  }
}

void registerCostumes(std::int32_t chara, const std::uint8_t* path) {
  CostumeManager* costumes = CostumeManager::getInstance();
  if (!costumes) return;
  for (std::uint32_t j = 0; j < kCostumeSlots; ++j) {
    const char* model = textField(path, kModelFiles + 8 * j);
    // The slots are filled from the front: the first one without a model ends the list.
    // costumeSlot stops at the same place.
    if (!model) break;
    const char* idText = textField(path, kCostumeIds + 8 * j);
    CostumeEntry record;
    // A cut model path would load another file, a cut id text would give
    // the costume another id than its lookups use: such a costume is left
    // out, with a notice.
    const int written = std::snprintf(record.chrPath, sizeof record.chrPath, "%s%s", kCharacterFolder, model);
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof record.chrPath ||
        !fits<sizeof record.idText>(idText)) {
      if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
        errors->addFormat("[HeroDB]costume %.64s left out: path or id too long", idText ? idText : model);
      }
      continue;
    }
    copyCut(record.idText, idText);
    copyCostumeText(record.nameTextId, textField(path, kDisplayNames + 8 * j), "name");
    copyCostumeText(record.descTextId, textField(path, kSecondNames + 8 * j), "description");
    parseCostumeValues(textField(path, kValueLists + 8 * j), record.voiceNumbers);
    // The unlock texts fit 32 bytes in the tables' records.
    char unlockSource[32];
    copyCostumeText(unlockSource, textField(path, kUnlockSources + 8 * j), "unlock kind");
    copyCut(record.unlockKind, unlockSource);
    char unlockKey[32];
    copyCostumeText(unlockKey, textField(path, kUnlockKeys + 8 * j), "unlock parameter");
    copyCut(record.unlockParam, unlockKey);
    // A costume with no unlock kind is unlocked and default. A kind that starts with "DLC" loses
    // the unlocked flag and keeps only the additional one. Any other kind is unlocked without
    // being default.
    record.flags = CostumeManager::kFlagUnlocked;
    if (!*unlockSource) record.flags |= CostumeManager::kFlagDefault;
    if (std::strncmp(unlockSource, "DLC", 3) == 0) {
      record.flags = (record.flags & ~CostumeManager::kFlagUnlocked) | CostumeManager::kFlagAdditional;
    }
    record.category = path[kBytes1 + j];
    record.seType = path[kBytes2 + j];
    costumes->addEntry(chara, record);
  }
}

void fillRecord(const HeroDB& db, HeroData& record, std::int32_t chara) {
  std::memset(record.firstCueSheet, 0, sizeof record.firstCueSheet);
  std::memset(record.secondCueSheet, 0, sizeof record.secondCueSheet);
  std::memset(record.eventPaths, 0, sizeof record.eventPaths);
  // Set before the early return, so findHeroData still finds a character that has no form-0 row;
  // its paths then stay empty and no costume is registered.
  record.charaNumber = chara;
  const std::uint8_t* p = db.findModelRecord(chara, 0);
  const std::uint8_t* q = db.findModelRecord(chara, 1);
  if (!p) return;
  registerCostumes(chara, p);
  if (const char* cue = textField(p, kCueSheet1)) copyCut(record.firstCueSheet, cue);
  if (const char* cue = textField(p, kCueSheet2)) copyCut(record.secondCueSheet, cue);
  // Kinds 0, 1, 2, 4 and 5 from the form-0 row's event pairs; kind 3 from
  // the form-1 row's kind-2 pair.
  static const std::int32_t kinds[5] = {0, 1, 2, 4, 5};
  for (std::uint32_t v = 0; v < 2; ++v) {
    for (std::uint32_t i = 0; i < 5; ++i) {
      // The pair index i runs without a gap while the kinds skip 3. Kind 4 is pair 3, so its
      // "_m99_" path is at 680 + 48 + 8 = 736.
      normalizeEventPath(record.eventPaths[v][kinds[i]], textField(p, kEventFiles + 16 * i + 8 * v));
    }
    // The form-1 row's third pair, at 712 and 720. Without a form-1 row, kind 3 gets an empty
    // path.
    normalizeEventPath(record.eventPaths[v][3], q ? textField(q, kEventFiles + 16 * 2 + 8 * v) : nullptr);
  }
}

void fillCombo(HeroComboEntry& entry, const std::uint8_t* row) {
  entry.comboId = readField<std::int32_t>(row, 0);
  entry.comboValue = readField<std::int32_t>(row, 20);
  // Two flags share one byte: a value of 2 gives flags[0] = 0 and flags[1] = 1.
  entry.flags[0] = row[24] & 1;
  entry.flags[1] = (row[24] >> 1) & 1;
  entry.lowestLevel = row[25];
  entry.highestLevel = row[26];
  const std::uint32_t* ids = buttonIds();
  for (std::uint32_t j = 0; j < 10; ++j) {
    const char* motion = textField(row, 296 + 8 * j);
    const char* button = textField(row, 32 + 8 * j);
    // The steps are read up to the first one without a motion or button text, or with an unknown
    // button. The remaining steps keep button 0, which marks them unused.
    if (!motion || !button) break;
    const std::uint32_t buttonId = ovn::crc32String(button);
    std::int32_t number = 0;
    // Matches by hash and stores the position plus one, so "HA" at index 3 becomes 4. The loop
    // stops at the first match, and 0 is left to mean that none was found.
    for (std::int32_t b = 0; b < 5 && number == 0; ++b) number = ids[b] == buttonId ? b + 1 : 0;
    if (number == 0) break;
    HeroComboStep& step = entry.steps[j];
    step.button = number;
    step.motionNameId = ovn::crc32String(motion);
    step.dashFlag = row[112 + j];
    step.damageLevel = row[244 + j];
    step.hitReaction = readField<std::int16_t>(row, 254 + 2 * j);
    copyCut(step.motionName, motion);
    // Copied as raw 32-bit patterns with no number conversion, because the three fields carry
    // float bits in an integer.
    step.attackValueB = readField<std::int32_t>(row, 124 + 4 * j);
    step.attackValueA = readField<std::int32_t>(row, 164 + 4 * j);
    step.attackValueC = readField<std::int32_t>(row, 204 + 4 * j);
    // The cells are two bytes apart and only the first byte of each is taken.
    step.attackValueD = row[274 + 2 * j];
  }
}

void fillBlock(const HeroDB& db, HeroMovementBlock& block, std::int32_t chara, std::int32_t form) {
  // Assigning a default block brings back the defaults of the fields that no row supplies, such as
  // jumpRepeatFactor 1. When the form has no row, the movement values stay at these defaults, but
  // the text key and the combos below are still filled.
  block.comboEntries.clear();
  block = HeroMovementBlock();
  const std::uint8_t* r = db.findTextRecord(chara, form);
  // Read from form 1 whichever form is being filled, so both blocks of a character report the same
  // hasSecondForm.
  const std::uint8_t* s = db.findTextRecord(chara, 1);
  if (r) {
    auto f = [r](std::uint32_t offset) { return readField<float>(r, offset); };
    // The row stores degrees; 90 becomes about 1.571.
    const float toRadians = ovn::math::kTwoPi / 360.0f;
    block.move0 = f(16);
    block.move1 = f(20);
    block.move2 = f(40);
    block.angle1 = f(24) * toRadians;
    block.move4 = f(44);
    block.move5 = f(48);
    block.angle2 = f(56) * toRadians;
    block.move7 = f(52);
    block.jumpGravity = f(64);
    block.move9 = f(68);
    block.move10 = f(72);
    block.jumpTimeScale = f(76);
    block.jumpSpeed = f(80);
    block.move18 = f(60);
    // The cells are signed bytes, so 0xFF becomes -1 and not 255.
    for (std::uint32_t i = 0; i < 7; ++i) block.smallValues[i] = static_cast<std::int8_t>(r[9 + i]);
    for (std::uint32_t i = 0; i < 8; ++i) block.pairedValues[i] = f(84 + 4 * i);
    // Only characters 7 and 21 take this cell; for the others formValue stays 0.
    if (chara == 7 || chara == 21) block.formValue = f(188);
    block.extra1 = f(28);
    block.extra2 = f(32);
    block.extra3 = f(36);
    // Must follow the three jump assignments above, since it works from the block's values and not
    // from the row.
    block.jump = simulateJump(block.jumpTimeScale, block.jumpGravity, block.jumpSpeed);
  }
  block.hasSecondForm = s && textField(s, 0) ? 1 : 0;
  std::snprintf(block.levelUpTextKey, sizeof block.levelUpTextKey, "BTP_CH%03d_levelup", chara);

  const std::int32_t combos = db.getComboCount(chara, form);
  block.comboEntries.resize(static_cast<std::uint32_t>(combos));
  for (std::int32_t t = 0; t < combos; ++t) {
    if (const std::uint8_t* row = db.getComboRow(chara, t, form)) fillCombo(block.comboEntries[static_cast<std::uint32_t>(t)], row);
  }
}

void buildRecords(const HeroDB& db) {
  HeroDataState& s = state();
  // If the allocation fails, loading still runs to its end with zero records, and findHeroData
  // then returns null.
  if (!allocateRecords(db.getHeroCount())) return;
  for (std::int32_t i = 0; i < s.count; ++i) {
    const std::int32_t chara = db.heroIdAt(i);
    // A -1 ends the id list; the records after it keep their default number.
    if (chara == -1) break;
    fillRecord(db, s.records[i], chara);
  }
  for (std::int32_t i = 0; i < s.count; ++i) {
    for (std::int32_t form = 0; form < 2; ++form) fillBlock(db, s.records[i].blocks[form], s.records[i].charaNumber, form);
  }
}

void readSpecialPositions() {
  HeroDataState& s = state();
  const ovn::JsonElement* root = s.positions.root();
  const ovn::JsonElement* object = root ? root->asObject() : nullptr;
  for (std::int32_t i = 0; object && i < s.count; ++i) {
    char name[16];
    // The JSON root is keyed by character folder name: character 7 reads the member "ch007". If
    // the file gave no root object the loop does not run, and the lists stay empty.
    std::snprintf(name, sizeof name, "ch%03d", s.records[i].charaNumber);
    readSpecialPositionList(object->getMember(name), s.records[i].specialPositions);
  }
  s.positions.release(false);
}

// The costume slot of P with the costume id (0: slot 0), or -1.
std::int32_t costumeSlot(const std::uint8_t* p, std::uint32_t costumeId) {
  // Id 0 stands for the default costume and needs no text match. Other ids are compared with the
  // hash of each slot's id text, and the first match wins.
  if (costumeId == 0) return 0;
  for (std::uint32_t j = 0; j < kCostumeSlots && textField(p, kModelFiles + 8 * j); ++j) {
    const char* idText = textField(p, kCostumeIds + 8 * j);
    if (idText && ovn::crc32String(idText) == costumeId) return static_cast<std::int32_t>(j);
  }
  return -1;
}

std::uint32_t variantOf(const char* modelFile) { return modelFile && std::strstr(modelFile, "_m99_") ? 1 : 0; }

const std::uint8_t* formZeroPath(std::int32_t chara) {
  const HeroDB* db = HeroDB::getInstance();
  return db ? db->findModelRecord(chara, 0) : nullptr;
}

const char* motionFileOf(const std::uint8_t* p, std::uint32_t variant, std::int32_t kind) {
  // Only the four motion kinds have a pair in the row; a larger kind would read into the event
  // pairs. The result points at the row's own text and is not a copy. An empty "_m99_" entry falls
  // back to the normal one: kind 2 tries 616 + 32 + 8 = 656, then 648.
  if (!p || kind < 0 || kind > 3) return "";
  const std::uint32_t pair = kMotionFiles + 16 * static_cast<std::uint32_t>(kind);
  const char* chosen = textField(p, pair + 8 * variant);
  if (!isEmpty(chosen)) return chosen;
  const char* normal = textField(p, pair);
  return normal ? normal : "";
}

}  // namespace

// Steps the jump frame by frame, applying gravity to the speed before the height moves. The apex
// is noted on the first falling frame, with the height reached before it. With s = 1, g = 10 and v
// = 1, the height peaks at about 0.0417 after frame 5, so apexFrames is 6 and apexTime 0.1002.
// Frame 11 takes the height below zero, so jumpFrames is 11.
HeroJump simulateJump(float s, float g, float v) {
  HeroJump jump;
  // Written as a negation so that a NaN time scale is turned away along with zero and negative
  // ones.
  if (!(s > 0.0f)) return jump;
  const float dt = 0.0167f * s;
  float t = 0.0f;
  float h = 0.0f;
  std::int32_t frames = 0;
  bool apexFound = false;
  do {
    if (frames >= kJumpFrameLimit) return HeroJump();  // never lands (no gravity)
    frames += 1;
    t += dt;
    const float dy = (v - t * g) * dt;
    if (dy < 0.0f && !apexFound) {
      jump.apexFrames = frames;
      jump.apexTime = t;
      jump.apexHeight = h;
      apexFound = true;
    }
    h += dy;
  } while (h >= 0.0f);
  jump.jumpFrames = frames;
  return jump;
}

// Replaces what out held, also when text is null. "3,,12" gives 3 and 12, and a trailing comma
// adds nothing. A piece longer than 255 characters is cut before it is parsed.
void parseCostumeValues(const char* text, ovn::SimpleVector<std::int32_t>& out) {
  out.clear();
  if (!text) return;
  while (*text) {
    const char* end = std::strchr(text, ',');
    const std::size_t length = end ? static_cast<std::size_t>(end - text) : std::strlen(text);
    if (length > 0) {
      char piece[256];
      const std::size_t kept = length < sizeof piece ? length : sizeof piece - 1;
      std::memcpy(piece, text, kept);
      piece[kept] = '\0';
      out.push(ovn::parseInt(piece));
    }
    if (!end) break;
    text = end + 1;
  }
}

// The field must have 128 bytes, as all of them are cleared first. "a/b" becomes "a/b.event",
// "a/b.bin" stays as it is, and a dot at the very end does not count as an extension. With the
// terminator, a text without extension may have at most 121 characters. Looking at 256 characters
// is enough, since a longer text cannot fit anyway.
void normalizeEventPath(char* field, const char* text) {
  std::memset(field, 0, 128);
  if (isEmpty(text)) return;
  const std::uint32_t length = static_cast<std::uint32_t>(strnlen(text, 256));
  const std::uint32_t dot = ovn::lastDotIndex(text, length);
  const bool hasExtension = dot != ovn::kNoPathIndex && dot + 1 < length;
  const int written = std::snprintf(field, 128, hasExtension ? "%s" : "%s.event", text);
  // A cut path would name another file.
  if (written < 0 || written >= 128) std::memset(field, 0, 128);
}

void startDatabaseLoad() {
  HeroDataState& s = state();
  s.loadState = kLoadTables;
  s.loaded = false;
  // The CostumeManager has to exist before the records are built: registerCostumes returns without
  // a notice when there is none, and the costumes would be missing.
  CostumeManager::createInstance();
  HeroDB::createInstance();
  VoiceDataDB::createInstance();
}

// Does one step per call and returns true while there is more to do. A false result alone does not
// mean success: without a HeroDB the first step also returns false, and areHeroDatabasesLoaded
// stays false.
bool loadHeroDatabases() {
  HeroDataState& s = state();
  if (s.loaded) return false;
  HeroDB* db = HeroDB::getInstance();
  switch (s.loadState) {
    case kLoadTables: {
      if (!db || db->updateLoading()) return db != nullptr;
      VoiceDataDB* voices = VoiceDataDB::getInstance();
      if (voices && voices->updateLoading()) return true;
      // Runs only once the HeroDB tables have finished loading and the voice data, if it exists,
      // has too. The special positions are requested afterwards because they are stored in these
      // records.
      buildRecords(*db);
      s.positions.release(false);
      s.positions.load(kSpecialPositionPath);
      s.loadState = kLoadPositions;
      return true;
    }
    case kLoadPositions:
      if (s.positions.isLoading()) return true;
      readSpecialPositions();
      s.loadState = kCostumesBegin;
      return true;
    case kCostumesBegin:
      if (CostumeManager* costumes = CostumeManager::getInstance()) costumes->beginModelScan();
      s.loadState = kCostumesRun;
      return true;
    case kCostumesRun: {
      CostumeManager* costumes = CostumeManager::getInstance();
      // A missing CostumeManager counts as a finished scan, so the load cannot hang here. The
      // loaded flag is set on the call after this one.
      if (!costumes || !costumes->stepModelScan()) s.loadState = kLoaded;
      return true;
    }
    default:
      s.loaded = true;
      return false;
  }
}

bool areHeroDatabasesLoaded() { return state().loaded; }

// Every pointer handed out by the lookups here is invalid afterwards. The load step is reset too,
// so startDatabaseLoad can begin again.
void destroyHeroData() {
  HeroDataState& s = state();
  CostumeManager::destroyInstance();
  freeRecords();
  s.positions.release(false);
  // Also when the boot stopped before the hero data finished loading: the
  // databases must not outlive the loader.
  VoiceDataDB::destroyInstance();
  HeroDB::destroyInstance();
  s.loadState = kLoadTables;
  s.loaded = false;
}

std::int32_t heroDataCount() { return state().count; }

const HeroData* heroDataAt(std::int32_t index) {
  const HeroDataState& s = state();
  if (!s.records) return nullptr;
  // An index outside the records gives record 0, not null, so callers that walk the records must
  // stop at heroDataCount.
  return &s.records[index >= 0 && index < s.count ? index : 0];
}

const HeroData* findHeroData(std::int32_t chara) {
  const HeroDataState& s = state();
  for (std::int32_t i = 0; i < s.count; ++i) {
    if (s.records[i].charaNumber == chara) return &s.records[i];
  }
  // An unknown character gets the first record. The parameter block and special position lookups
  // inherit this, so they answer with another character's data; compare charaNumber where that
  // matters.
  return heroDataAt(0);
}

const HeroMovementBlock* heroParameterBlock(std::int32_t chara, std::int32_t form) {
  const HeroData* record = findHeroData(chara);
  return record ? &record->blocks[form == 1 ? 1 : 0] : nullptr;
}

const ovn::SimpleVector<HeroComboEntry>* heroParameterBlock2(std::int32_t chara, std::int32_t form) {
  const HeroMovementBlock* block = heroParameterBlock(chara, form);
  return block ? &block->comboEntries : nullptr;
}

std::int32_t getSpecialPositionCount(std::int32_t chara) {
  const HeroData* record = findHeroData(chara);
  return record ? static_cast<std::int32_t>(record->specialPositions.count()) : 0;
}

const SpecialPosition* getSpecialPositionAt(std::int32_t chara, std::int32_t index) {
  const HeroData* record = findHeroData(chara);
  if (!record || index < 0 || static_cast<std::uint32_t>(index) >= record->specialPositions.count()) return nullptr;
  return record->specialPositions[static_cast<std::uint32_t>(index)];
}

const char* heroEntryName(std::int32_t chara, std::uint32_t costumeId, std::int32_t kind) {
  const std::uint8_t* p = formZeroPath(chara);
  const std::int32_t slot = p ? costumeSlot(p, costumeId) : -1;
  const HeroData* record = findHeroData(chara);
  // findHeroData may have fallen back to the first record, but a character without a form-0 row
  // has slot -1 and leaves here with an empty text, as does an unknown costume id.
  if (slot < 0 || kind < 0 || kind > 5 || !record) return "";
  const std::uint32_t variant = variantOf(textField(p, kModelFiles + 8 * static_cast<std::uint32_t>(slot)));
  const char* path = record->eventPaths[variant][kind];
  // An "_m99_" costume without an event path of its own uses the normal one.
  return *path ? path : record->eventPaths[0][kind];
}

const char* heroMotionFile(std::int32_t chara, std::uint32_t costumeId, std::int32_t kind) {
  const std::uint8_t* p = formZeroPath(chara);
  const std::int32_t slot = p ? costumeSlot(p, costumeId) : -1;
  if (slot < 0) return "";
  return motionFileOf(p, variantOf(textField(p, kModelFiles + 8 * static_cast<std::uint32_t>(slot))), kind);
}

const char* heroMotionFileForModel(std::int32_t chara, const char* modelFile, std::int32_t kind) {
  // Takes the variant from the given file name, so no costume id has to match; a null name counts
  // as normal.
  return motionFileOf(formZeroPath(chara), variantOf(modelFile), kind);
}

bool heroEntryIsM99(std::int32_t chara, std::uint32_t costumeId) {
  const std::uint8_t* p = formZeroPath(chara);
  if (!p) return false;
  const std::int32_t slot = costumeSlot(p, costumeId);
  // An unknown costume id is judged by slot 0 here, whereas heroEntryName and heroMotionFile
  // return an empty text for it.
  return variantOf(textField(p, kModelFiles + 8 * static_cast<std::uint32_t>(slot < 0 ? 0 : slot))) == 1;
}

const char* heroResidentEffect(std::int32_t chara) {
  const char* name = textField(formZeroPath(chara), kResidentEffect);
  return name ? name : "";
}

bool heroViewerMotionFile(char* buffer, std::int32_t chara, std::uint32_t costumeId) {
  const char* file = heroMotionFile(chara, costumeId, 3);
  // Kind 3 is preferred and kind 0 is the fallback. When both are empty the function still returns
  // true with an empty buffer, so the caller must check the text as well.
  if (!*file) file = heroMotionFile(chara, costumeId, 0);
  const int written = std::snprintf(buffer, 128, "%s", file);
  if (written >= 0 && written < 128) return true;
  buffer[0] = '\0';
  return false;
}

bool heroMotionCommandPath(char* buffer, std::size_t size, const char* name, const char* owner) {
  const int written = std::snprintf(buffer, size, "resource/common/database/hero/%s", name);
  // snprintf returns the full length it needed, so a result equal to size already means that the
  // last character was lost to the terminator. The folder takes 30 characters, which leaves 97 for
  // the name in a 128-byte buffer.
  if (written >= 0 && static_cast<std::size_t>(written) < size) return true;
  if (size > 0) buffer[0] = '\0';
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
    list->addFormat("[%s]motion command file name too long: %.64s...", owner, name);
  }
  return false;
}

bool heroAiFilePath(char* buffer, std::int32_t chara) {
  // Large enough for any 32-bit number: "ch", up to 11 characters with the sign, and the
  // terminator.
  char name[16];
  std::snprintf(name, sizeof name, "ch%03d", chara);
  const int written = std::snprintf(buffer, 128, "%s/svai_%s.bin", "resource/common/database/hero", name);
  if (written >= 0 && written < 128) return true;
  buffer[0] = '\0';
  return false;
}

float gravity() { return 9.8f; }

}  // namespace vask
