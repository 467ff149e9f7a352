/*
 * Plays the game's cues on the engine's sound manager, counts references to loaded cue sheets and
 * fades category volumes between mix states. The constructor starts loading the configuration, and
 * updateLoading is then called until it returns true. Plays go through play(), which notes the
 * request before it looks for a device, so requests can be read back without one. Messages and
 * requestMixState set bits in an atomic flag word that the per-frame update turns into one wanted
 * state. Stream calls on the engine are made under soundMutex, the request notes under
 * requestLock_.
 */
#include "game/sound/sound_manager.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app/parallel_tasks.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/core/random.h"
#include "engine/core/text_parse.h"
#include "engine/sound/sound_core.h"
#include "engine/sound/sound_data.h"
#include "engine/sound/sound_manager.h"
#include "game/sound/sound_analyzer.h"
#include "game/sound/sound_stream.h"
#include "platform/audio/audio.h"

namespace vask {
namespace {

SoundManager* managerInstance = nullptr;
std::atomic<SoundManager::EffectSequencerCreator> sequencerCreator{nullptr};
std::atomic<const SoundManager::Services*> installedServices{nullptr};

// With nothing installed the callers get a default-constructed set, which is why they test each
// function in it before calling it.
const SoundManager::Services& services() {
  static const SoundManager::Services none;
  const SoundManager::Services* installed = installedServices.load();
  return installed ? *installed : none;
}

// A negative index stands for a name that has no loadable slot: the loaders below skip it. "ACTSE"
// gives -1, the same answer as an unknown name.
struct SheetIndex {
  const char* name;
  std::int32_t index;
};

// Lookups take the first match in this order.
constexpr SheetIndex kSheetIndices[] = {
    {"BUSSFX", 1},         {"SYSTEM", 0},        {"ACTION", 3},         {"STAGE", 2},
    {"ACTVOICE", -2},      {"ACTSE", -1},        {"BANK_SYSTEM", 0},    {"BANK_ACTION", 3},
    {"BANK_STAGE", 2},     {"BANK_ACTVOICE", -2}, {"BANK_ACTSE", -1},   {"BANK_CH501", 4},
    {"BANK_CH501S", 5},    {"BANK_CH505", 7},    {"BANK_CH601", 6},     {"BANK_CH603", 9},
    {"BANK_CH604", 8},     {"BANK_CH605", 10},   {"BANK_CH701", 11},    {"BANK_MAINTHEME", 12},
};
constexpr std::uint32_t kSheetIndexCount = sizeof(kSheetIndices) / sizeof(kSheetIndices[0]);
// The sheet this task never loads.
constexpr std::int32_t kBusSheet = 1;

// The name ids of kSheetIndices, made once.
const std::uint32_t* sheetNameIds() {
  // Built by a static's constructor, so the hashing runs once even with several threads calling.
  // Entry i belongs to row i of kSheetIndices.
  static const struct Ids {
    std::uint32_t ids[kSheetIndexCount];
    Ids() {
      for (std::uint32_t i = 0; i < kSheetIndexCount; ++i) ids[i] = ovn::crc32String(kSheetIndices[i].name);
    }
  } table;
  return table.ids;
}

// Tables of the configuration file: index into tables_, name, record size,
// text fields. Read in this order, up to the first missing table.
struct ConfigTable {
  std::int32_t index;
  const char* name;
  std::uint32_t recordSize;
  std::uint32_t texts[2];
  std::uint32_t textCount;
};
constexpr std::int32_t kData = 0;
constexpr std::int32_t kDecay = 1;
constexpr std::int32_t kCategories = 2;
constexpr std::int32_t kBgm = 3;
constexpr std::int32_t kPatch = 4;
constexpr std::int32_t kUltimate = 5;
// The row order matters, not just the index: "ultimateBgm" is read before "PATCH" although its
// index is higher, so a missing "ultimateBgm" leaves "PATCH" unread as well.
constexpr ConfigTable kConfigTables[] = {
    {kData, "DATA", 32, {8, 16}, 2},       {kDecay, "DECAY", 16, {}, 0},     {kCategories, "CATE_VOL", 104, {}, 0},
    {kBgm, "BGM", 8, {0}, 1},              {kUltimate, "ultimateBgm", 16, {0, 8}, 2},
    {kPatch, "PATCH", 8, {0}, 1},
};
// Ordered by table index, not by reading order: entry 4 is PATCH with 8 bytes, entry 5 ultimateBgm
// with 16. The sizes have to agree with kConfigTables, since the accessors compute row addresses
// from these.
constexpr std::uint32_t kRecordSizes[6] = {32, 16, 104, 8, 8, 16};

// DATA fields.
constexpr std::uint32_t kDataId = 0;
constexpr std::uint32_t kDataFile = 8;
constexpr std::uint32_t kDataBank = 16;
constexpr std::uint32_t kDataResidency = 24;
// CATE_VOL fields.
constexpr std::uint32_t kCategoryId = 8;
// One float per mix state: eleven of them fill 12 to 55, and the fade times follow at 56. State 10
// has its volume at 52 and its time at 96, inside the 104-byte record.
constexpr std::uint32_t kCategoryVolumes = 12;
constexpr std::uint32_t kCategoryFadeTimes = 56;

constexpr const char* kDefaultUltimateBgm = "M55_BGM_HOUGU";

void parallelUpdate(float dt) {
  if (managerInstance) managerInstance->collisionParallelUpdate(dt);
}

ovn::sound::SoundManager* engine() { return ovn::sound::SoundManager::getInstance(); }

}  // namespace

// Just the pointer is stored, so the installed object has to outlive its use through services();
// null goes back to the empty set.
void SoundManager::setServices(const Services* installed) { installedServices.store(installed); }

void SoundManager::setEffectSequencerCreator(EffectSequencerCreator create) { sequencerCreator.store(create); }

// Without a parent no manager is made, and the call returns the existing one or null.
SoundManager* SoundManager::createInstance(ovn::TaskBase* parent) {
  if (!managerInstance && parent) managerInstance = new ("SoundManager", 2) SoundManager(parent);
  return managerInstance;
}

SoundManager* SoundManager::getInstance() { return managerInstance; }

std::int32_t SoundManager::sheetIndexByName(const char* name) {
  if (!name) return -1;
  for (const SheetIndex& row : kSheetIndices) {
    if (std::strcmp(row.name, name) == 0) return row.index;
  }
  return -1;
}

// Hashes stand in the same order as the names, so "BANK_CH501" gives 4 by either lookup. The
// configuration's bank names come in this way, as name ids.
std::int32_t SoundManager::sheetIndexByNameId(std::uint32_t id) {
  const std::uint32_t* ids = sheetNameIds();
  for (std::uint32_t i = 0; i < kSheetIndexCount; ++i) {
    if (ids[i] == id) return kSheetIndices[i].index;
  }
  return -1;
}

SoundManager::SoundManager(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "SoundManager", 0, 0),
      subscription_(static_cast<std::int32_t>(kMessageMask),
                    [this](const message::messageData& message) { onMessage(message.code); }) {
  // Set before the rest of the constructor, so that code called from here, such as the sequencer
  // creator, already finds the manager through getInstance.
  managerInstance = this;
  loadConfig();
  if (EffectSequencerCreator create = sequencerCreator.load()) create(this);
  characterSheetIds_.clear();
  characterSlots_.clear();
  categoryFades_.clear();
  SoundAnalyzer::createInstance(this);
  // Hooked up after the other members are prepared, since from here on the parallel task can call
  // collisionParallelUpdate.
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kSoundManager, &parallelUpdate);
}

SoundManager::~SoundManager() {
  if (managerInstance != this) return;
  // The per-frame hook goes first, so that no new update is started on a manager that is being
  // taken down.
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kSoundManager, nullptr);
  if (ovn::sound::SoundManager* sound = engine()) {
    {
      ovn::thread::ScopedLock hold(ovn::sound::soundMutex());
      sound->streams().clearResumePoints();
    }
    sound->clearBusSnapshot(0.0f);
  }
  // The slots' names would remove their points again; the table has none.
  for (BgmResumePoint& point : bgmResumePoints_) point.name[0] = '\0';
  // Gives back one reference per entry. A slot listed twice, because two DATA rows share a bank,
  // was also loaded twice.
  for (std::int32_t i = 0; i < residentCount_; ++i) {
    if (residentSlots_[i] >= 0) releaseCueSheet(residentSlots_[i]);
  }
  managerInstance = nullptr;
}

// A non-empty name means that the engine holds a resume point for it, and this removes it. An
// empty name has nothing registered, which the manager's destructor uses to skip this step.
SoundManager::BgmResumePoint::~BgmResumePoint() {
  if (!name[0]) return;
  if (ovn::sound::SoundManager* sound = engine()) {
    ovn::thread::ScopedLock hold(ovn::sound::soundMutex());
    sound->streams().removeResumePoint(name);
  }
}

// ---- Configuration ----

void SoundManager::loadConfig() {
  for (float& volume : categoryVolumes_) volume = 1.0f;
  for (SheetRecord& record : sheets_) {
    // Slot -1 marks a free record: takeRecord searches for it and sheetRecordCount leaves it out.
    record.slot_ = -1;
    record.refCount_ = 0;
    record.cues_.clear();
    record.cuesBuilt_ = 0;
    record.name_[0] = '\0';
  }
  if (ovn::sound::SoundManager* sound = engine()) {
    for (std::int32_t category = 0; category <= 10; ++category) sound->setCategoryVolume(category, 1.0f);
  }
  // The load goes on after this call; updateLoading polls isLoading before it reads a table.
  config_.load(kConfigPath);
}

// Moves at most one step per call: wait for the configuration, wait for the resident sheets, then
// finish. The last step runs again on every further call and would re-register the resume points
// and restart the fades, so the caller stops at the first true.
bool SoundManager::updateLoading() {
  if (loadStep_ == 1) {
    if (config_.isLoading()) return false;
    readConfigTables();
    loadResidentCueSheets();
    loadStep_ = 2;
    return false;
  }
  if (loadStep_ == 2) {
    ovn::sound::SoundManager* sound = engine();
    // Without an engine the loop is skipped and loading goes on to the next step.
    for (std::int32_t i = 0; i < residentCount_ && sound; ++i) {
      const std::int32_t slot = residentSlots_[i];
      if (sound->isCueSheetLoading(slot)) return false;
      // A failed sheet is passed over; waiting for it would hold up loading forever.
      if (sound->isCueSheetFailed(slot)) continue;
      if (SheetRecord* record = findRecord(slot); record && !record->cuesBuilt_) buildCueTable(*record);
    }
    loadStep_ = 3;
    return false;
  }
  registerBgmResumePoints();
  categoryFades_.clear();
  // One fade per CATE_VOL row. updateCategoryVolumes does nothing until the two counts agree.
  for (std::int32_t i = 0; i < tables_[kCategories].rows; ++i) categoryFades_.push(CategoryFade{});
  return true;
}

// Clears all views, then fills them until the first table that is missing or refused. Without
// "BGM", for example, DATA, DECAY and CATE_VOL stay readable while BGM, ultimateBgm and PATCH have
// zero rows, which the accessors answer with null or 0.
void SoundManager::readConfigTables() {
  for (TableView& view : tables_) view = TableView{};
  const Services& installed = services();
  for (const ConfigTable& table : kConfigTables) {
    const std::uint8_t* header = config_.findTable(ovn::crc32String(table.name));
    // A table whose records do not check out counts as missing.
    TableView view;
    // The text offsets are handed over because those fields are later read as 8-byte pointers by
    // tableText. Without an installed reader no table is filled.
    if (!header || !installed.readTable ||
        !installed.readTable(config_, header, table.recordSize, table.texts, table.textCount, view)) {
      return;
    }
    if (view.rows < 0 || (view.rows > 0 && !view.first)) return;
    tables_[table.index] = view;
  }
}

// The record holds a pointer at the offset, and that pointer is returned, not a copy of the text.
// The file name of DATA row 2 is read at 2 * 32 + 8 = 72. Null comes back for a bad row or for a
// field that would pass the record's end.
const char* SoundManager::tableText(std::int32_t table, std::int32_t row, std::uint32_t offset) const {
  const TableView& view = tables_[table];
  if (row < 0 || row >= view.rows || offset + 8 > kRecordSizes[table]) return nullptr;
  const char* text = nullptr;
  std::memcpy(&text, view.first + static_cast<std::uint64_t>(row) * kRecordSizes[table] + offset, sizeof text);
  return text;
}

// memcpy reads the value whatever the record's alignment. 0 is returned outside the table, so a
// caller cannot tell it from a stored 0.
std::int32_t SoundManager::tableI32(std::int32_t table, std::int32_t row, std::uint32_t offset) const {
  const TableView& view = tables_[table];
  if (row < 0 || row >= view.rows || offset + 4 > kRecordSizes[table]) return 0;
  std::int32_t value = 0;
  std::memcpy(&value, view.first + static_cast<std::uint64_t>(row) * kRecordSizes[table] + offset, sizeof value);
  return value;
}

float SoundManager::tableF32(std::int32_t table, std::int32_t row, std::uint32_t offset) const {
  const TableView& view = tables_[table];
  if (row < 0 || row >= view.rows || offset + 4 > kRecordSizes[table]) return 0.0f;
  float value = 0.0f;
  std::memcpy(&value, view.first + static_cast<std::uint64_t>(row) * kRecordSizes[table] + offset, sizeof value);
  return value;
}

// Loads the sheets of DATA rows with a nonzero residency: the bank name gives the slot, the file
// name the path. Each successful load adds one entry to residentSlots_, which is what
// updateLoading waits for and the destructor releases.
void SoundManager::loadResidentCueSheets() {
  residentCount_ = 0;
  for (std::int32_t row = 0; row < tables_[kData].rows; ++row) {
    if (tableI32(kData, row, kDataResidency) == 0) continue;
    const char* bank = tableText(kData, row, kDataBank);
    const char* file = tableText(kData, row, kDataFile);
    const std::int32_t slot = bank ? sheetIndexByNameId(ovn::crc32String(bank)) : -1;
    // A row without a file names no sheet.
    if (slot < 0 || slot == kBusSheet || !file || !file[0]) continue;
    if (residentCount_ >= kSheetRecords) break;
    char path[256];
    // A path that does not fit is skipped, since a cut one would name another file.
    if (std::snprintf(path, sizeof path, "%s.acb", file) >= static_cast<int>(sizeof path)) continue;
    if (!loadCueSheet(slot, path)) continue;
    residentSlots_[residentCount_++] = slot;
  }
}

const char* SoundManager::bgmName(std::int32_t index) const { return tableText(kBgm, index, 0); }

std::int32_t SoundManager::bgmIndex(const char* name) const {
  if (!name) return -1;
  for (std::int32_t row = 0; row < tables_[kBgm].rows; ++row) {
    const char* text = tableText(kBgm, row, 0);
    if (text && std::strcmp(text, name) == 0) return row;
  }
  return -1;
}

std::int32_t SoundManager::dataSheetNames(bool residencyTwo, const char** out, std::int32_t capacity) const {
  std::int32_t count = 0;
  for (std::int32_t row = 0; row < tables_[kData].rows && out && count < capacity; ++row) {
    // With residencyTwo the rows of residency 2 are listed, without it all the others, including
    // those of residency 0 that are not resident. The names stay in the configuration's memory.
    if ((tableI32(kData, row, kDataResidency) == 2) != residencyTwo) continue;
    if (const char* file = tableText(kData, row, kDataFile)) out[count++] = file;
  }
  return count;
}

const char* SoundManager::patchName(std::int32_t index) const { return tableText(kPatch, index, 0); }

std::int32_t SoundManager::listSheetCues(std::int32_t slot, CueListing* out, std::int32_t capacity) const {
  ovn::sound::SoundManager* sound = engine();
  const ovn::sound::SoundData* data = sound && slot >= 0 ? sound->findSoundData(slot) : nullptr;
  const platform::audio::CueSheet* sheet = data ? data->getCueSheet() : nullptr;
  if (!sheet || !out) return 0;
  std::int32_t count = 0;
  const std::int32_t cues = platform::audio::cueCount(sheet);
  for (std::int32_t i = 0; i < cues && count < capacity; ++i) {
    if (const platform::audio::CueInfo* cue = platform::audio::cueEntry(sheet, i)) {
      // The listing points at the sheet's own text, so it can be used just as long as the sheet
      // stays loaded.
      out[count++] = CueListing{cue->name.c_str(), cue->id, 0};
    }
  }
  return count;
}

// Finds the row whose code carries kind as its third to fifth characters: "xx501" gives 501. The
// first row without a positive number supplies the fallback, and the built-in cue is used when
// there is no such row. A matching row with a null cue goes straight to the built-in one.
const char* SoundManager::ultimateBgm(std::int32_t kind) const {
  const char* fallback = nullptr;
  for (std::int32_t row = 0; row < tables_[kUltimate].rows; ++row) {
    const char* code = tableText(kUltimate, row, 8);
    std::int32_t number = 0;
    if (code && std::strlen(code) >= 5) {
      const char digits[4] = {code[2], code[3], code[4], '\0'};
      number = ovn::parseInt(digits);
    }
    if (number > 0 && number == kind) {
      const char* cue = tableText(kUltimate, row, 0);
      return cue ? cue : kDefaultUltimateBgm;
    }
    if (number <= 0 && !fallback) fallback = tableText(kUltimate, row, 0);
  }
  return fallback ? fallback : kDefaultUltimateBgm;
}

// ---- Per frame ----

void SoundManager::collisionParallelUpdate(float dt) {
  // Volumes are stepped first, so they are set when the engine and then the stream advance by the
  // same dt.
  updateCategoryVolumes(dt);
  if (ovn::sound::SoundManager* sound = engine()) sound->update(dt);
  if (SoundStream* stream = SoundStream::getInstance()) stream->update(dt);
}

bool SoundManager::isMasterCue(const char* name) const {
  const Services& installed = services();
  return name && installed.isMasterCue && installed.isMasterCue(name);
}

void SoundManager::updateCategoryVolumes(float dt) {
  const std::int32_t rows = tables_[kCategories].rows;
  if (rows <= 0 || categoryFades_.count() != static_cast<std::uint32_t>(rows)) return;
  const Services& installed = services();
  const bool quiet = sceneMode_.load() == 2 || (installed.isEventModeActive && installed.isEventModeActive());
  // One read of the atomic word serves the whole call, so a message that arrives meanwhile takes
  // effect in the next update. The mask keeps bits 0 to 10.
  const std::uint32_t flags = mixStateFlags_.load() & 0x7FF;
  std::int32_t wanted = kMixDefault;
  if (flags) {
    // The lowest set bit wins: with bits 3 and 5 set the state is 3.
    wanted = 0;
    while (!(flags & (1u << wanted))) ++wanted;
  }
  // Quiet scenes replace just the default state; another state chosen by a flag keeps its own
  // volumes.
  if (wanted == kMixDefault) wanted = quiet ? kMixSilent : kMixDefault;
  if (wanted != currentMixState_) {
    for (std::int32_t r = 0; r < rows; ++r) {
      CategoryFade& fade = categoryFades_[static_cast<std::uint32_t>(r)];
      // Starting from the present value, not from the old target, keeps the volume from jumping
      // when a fade is interrupted.
      fade.start = fade.current;
      // State 3, for example, reads its volume at 12 + 4 * 3 = 24.
      fade.target = tableF32(kCategories, r, kCategoryVolumes + 4u * static_cast<std::uint32_t>(wanted));
      fade.elapsed = 0.0f;
      fade.duration = tableF32(kCategories, r, kCategoryFadeTimes + 4u * static_cast<std::uint32_t>(wanted));
      // Also true for NaN. Duration 1 with elapsed 1 makes the loop below reach the target in this
      // same call, without dividing by zero.
      if (!(fade.duration > 0.0f)) {
        fade.duration = 1.0f;
        fade.elapsed = 1.0f;
      }
    }
    currentMixState_ = wanted;
  }
  ovn::sound::SoundManager* sound = engine();
  for (std::int32_t r = 0; r < rows; ++r) {
    CategoryFade& fade = categoryFades_[static_cast<std::uint32_t>(r)];
    // Duration 0 marks a finished fade. It writes nothing more, so a volume set elsewhere stays
    // until the next change of state.
    if (!(fade.duration > 0.0f)) continue;
    fade.elapsed += dt;
    float t = fade.elapsed / fade.duration;
    // With a duration of 0.5 and dt 0.2, a fade from 1 to 0 passes 0.6 and 0.2; the third step has
    // elapsed 0.6, is held at t = 1 and lands exactly on 0.
    if (fade.elapsed >= fade.duration) {
      t = 1.0f;
      fade.duration = 0.0f;
    }
    fade.current = fade.start + (fade.target - fade.start) * t;
    if (sound) sound->setCategoryVolume(tableI32(kCategories, r, kCategoryId), fade.current);
  }
}

// Messages switch mix flags on and off; the volumes follow in the next updateCategoryVolumes. The
// flags are bits, not counts: two switching-on messages are undone by one switching-off message.
void SoundManager::onMessage(std::int32_t code) {
  constexpr std::uint32_t kRush = 1u << kMixRush;
  constexpr std::uint32_t kKizuna = 1u << kMixKizunaTalk;
  constexpr std::uint32_t kEvent = 1u << kMixEvent;
  constexpr std::uint32_t kSpecial = 1u << kMixSpecial;
  switch (code) {
    case 46: mixStateFlags_.fetch_or(kRush); break;
    case 49: mixStateFlags_.fetch_and(~kRush); break;
    case 86: mixStateFlags_.fetch_or(kKizuna); break;
    case 87: mixStateFlags_.fetch_and(~kKizuna); break;
    case 100001:
    case 100012: mixStateFlags_.fetch_or(kEvent); break;
    case 100005:
    case 100040: mixStateFlags_.fetch_and(~kEvent); break;
    case 100018: mixStateFlags_.fetch_or(kSpecial); break;
    case 180042: mixStateFlags_.fetch_and(~kSpecial); break;
    default: break;
  }
}

// ---- Plays ----

ovn::sound::SoundHandle SoundManager::play(std::int32_t slot, std::int32_t cueId, const char* name,
                                           const float* position, std::uint32_t flags, float volume,
                                           std::uint32_t recordId) {
  // A negative slot is turned away before the request is noted, unlike the later refusals.
  if (slot < 0) return emptyHandle_;
  CueRequest request;
  request.sheet = slot;
  request.cueId = recordId;
  // A longer name is cut in the note alone; the play below uses the full text.
  if (name) std::strncpy(request.name, name, sizeof(request.name) - 1);
  request.hasPosition = position != nullptr;
  if (position) std::memcpy(request.position, position, sizeof(request.position));
  request.flags = flags;
  request.volume = volume;
  // Noted before the device and distance checks, so lastRequest also shows plays that made no
  // sound.
  record(request);
  ovn::sound::SoundManager* sound = engine();
  if (!sound) {
    char text[16];
    // A play by id is named by eight hex digits: 300 becomes "0000012c".
    if (!name) std::snprintf(text, sizeof(text), "%08x", recordId);
    noticeNoDevice(name ? name : text);
    return emptyHandle_;
  }
  const bool spare = (flags & 2) != 0;
  if (position) {
    // Flag bit 0 drops sounds beyond the hearing range. Comparing squares saves the root: with
    // range 10 and the listener at the origin, a sound at (6, 8, 0) gives 100 > 100, false, and
    // still plays. The fourth component does not count.
    if (flags & 1) {
      const float dx = listenerPosition_[0] - position[0];
      const float dy = listenerPosition_[1] - position[1];
      const float dz = listenerPosition_[2] - position[2];
      if (dx * dx + dy * dy + dz * dz > hearingRange_ * hearingRange_) return emptyHandle_;
    }
    const ovn::math::Vector4 at{position[0], position[1], position[2], position[3]};
    ovn::sound::SoundHandle handle =
        name ? sound->playCueByNameAt(slot, name, at, volume, spare) : sound->playCueByIdAt(slot, cueId, at, volume, spare);
    if (handle.isEmpty()) return emptyHandle_;
    handle.setIgnoreDoppler();
    return handle;
  }
  ovn::sound::SoundHandle handle =
      name ? sound->playCueByName(slot, name, volume, spare) : sound->playCueById(slot, cueId, volume, spare);
  if (handle.isEmpty()) return emptyHandle_;
  // Without a position the handle is set to ignore pan and distance-independent of the listener's
  // place as well as Doppler; a positioned one above ignores Doppler alone.
  handle.setIgnorePan();
  handle.setIgnoreVolume();
  handle.setIgnoreDoppler();
  return handle;
}

ovn::sound::SoundHandle SoundManager::playCue(std::int32_t slot, std::int32_t cueId, const float* position,
                                              std::uint32_t flags, float volume) {
  return play(slot, cueId, nullptr, position, flags, volume, static_cast<std::uint32_t>(cueId));
}

ovn::sound::SoundHandle SoundManager::playCueByName(std::int32_t slot, const char* name, const float* position,
                                                    std::uint32_t flags, float volume) {
  if (!name || !*name) return emptyHandle_;
  // The name decides the play, so cue id 0 goes unused; the note keeps the name's CRC.
  return play(slot, 0, name, position, flags, volume, ovn::crc32String(name));
}

// Plays a cue by name id through the table that buildCueTable made. Until the sheet has finished
// loading and one of the loading checks has built that table, the lookup gives -1 and nothing
// sounds.
ovn::sound::SoundHandle SoundManager::playMappedCue(std::int32_t slot, std::uint32_t nameId, const float* position,
                                                    std::uint32_t flags, float volume) {
  if (slot < 0) return emptyHandle_;
  const std::int32_t cue = findMappedCue(slot, nameId);
  if (cue < 0) {
    // Kept as a request: the callers' checks see what was asked for.
    CueRequest request;
    request.sheet = slot;
    request.cueId = nameId;
    request.hasPosition = position != nullptr;
    if (position) std::memcpy(request.position, position, sizeof(request.position));
    request.flags = flags;
    request.volume = volume;
    record(request);
    return emptyHandle_;
  }
  // The note gets the name id, not the cue number, so both paths of this method record the same
  // key.
  return play(slot, cue, nullptr, position, flags, volume, nameId);
}

void SoundManager::clothCueName(std::int32_t kind, const char* name, std::int32_t variant, char (&out)[32]) {
  static constexpr const char* kCues[3][5] = {
      {"CLOTH_WALK", "CLOTH_RUN", "CLOTH_SHORT", "CLOTH_LONG", "CLOTH_WHOOSH"},
      {"CLOTH_WALK_ARMOR", "CLOTH_RUN_ARMOR", "CLOTH_SHORT_ARMOR", "CLOTH_LONG_ARMOR", "CLOTH_WHOOSH_ARMOR"},
      {"CLOTH_WALK_SP", "CLOTH_RUN_SP", "CLOTH_SHORT_SP", "CLOTH_LONG_SP", "CLOTH_WHOOSH_SP"}};
  static constexpr const char* kSuffixes[4] = {"*", "_ARMOR", "_SP", "_CLOTH"};
  std::snprintf(out, sizeof out, "%s", name ? name : "");
  if (kind == -1) {
    const std::size_t length = std::strlen(out);
    // 11 is the length of "CH", three characters and "_CLOTH". With variant 1, "CH017_CLOTH_RUN"
    // becomes "CH017_CLOTH_RUN_ARMOR".
    if (variant < 1 || variant > 3 || length < 11 || std::strncmp(out, "CH", 2) != 0 ||
        std::strncmp(out + 5, "_CLOTH", 6) != 0) {
      return;
    }
    // A suffix that does not fit whole is not added: a cut suffix would name
    // another cue.
    const std::size_t suffixLength = std::strlen(kSuffixes[variant]);
    // The strict comparison leaves room for the terminator, which is copied along: 25 characters
    // plus "_ARMOR" make 31 and fit, 26 make 32 and stay without a suffix.
    if (length + suffixLength < sizeof out) std::memcpy(out + length, kSuffixes[variant], suffixLength + 1);
    return;
  }
  // Rows 1 and 2 of kCues hold the replacements: "CLOTH_RUN" with variant 2 becomes
  // "CLOTH_RUN_SP". A name outside row 0 stays as copied.
  if (variant < 1 || variant > 2) return;
  for (std::int32_t column = 0; column < 5; ++column) {
    if (std::strcmp(out, kCues[0][column]) == 0) {
      std::snprintf(out, sizeof out, "%s", kCues[variant][column]);
      return;
    }
  }
}

ovn::sound::SoundHandle SoundManager::playHeroVoice(std::int32_t kind, std::int32_t heroId, std::int32_t variant,
                                                    const float* position) {
  if (variant < 0) variant = ovn::randomRange(0, 1);
  {
    // The block ends the lock before the voice is looked up and played. The note holds the variant
    // after the random choice, and an unknown kind is counted too.
    ovn::thread::ScopedLock hold(requestLock_);
    lastHeroVoice_ = HeroVoiceRequest{kind, heroId, variant, position != nullptr};
    ++heroVoiceCount_;
  }
  std::int32_t column = -1;
  switch (kind) {
    case 0: column = 0; break;
    // Kinds 1 to 4 have two neighbouring columns each, so variant has to be 0 or 1 here: kind 2
    // with variant 1 reads column 4, and kind 3 begins at 5.
    case 1: column = variant + 1; break;
    case 2: column = variant + 3; break;
    case 3: column = variant + 5; break;
    case 4: column = variant + 7; break;
    case 5: column = 9; break;
    default: return emptyHandle_;
  }
  const Services& installed = services();
  const char* cue = installed.heroVoiceCue ? installed.heroVoiceCue(heroId, column) : nullptr;
  if (!cue || !cue[0]) return emptyHandle_;
  static const std::uint32_t kFemaleSwap = ovn::crc32String("ch_017_act_00180");
  // One line of hero 17 has a second recording, used when playerGender gives 1. The cue is
  // compared by hash, computed once.
  if (kind == 3 && heroId == 17 && installed.playerGender && installed.playerGender() == 1 &&
      ovn::crc32String(cue) == kFemaleSwap) {
    cue = "ch_017_act_00190";
  }
  if (SoundStream* stream = SoundStream::getInstance()) {
    if (position) {
      stream->playVoiceAt(cue, SoundStream::kVoiceIdlePriority, position, 0.0f, 0);
    } else {
      stream->playVoiceWithPriority(cue, SoundStream::kVoiceIdlePriority, 0.0f, 0);
    }
  }
  // The voice runs on the stream, so the handle is empty even after a successful start and cannot
  // be used to stop it.
  return emptyHandle_;
}

// Returns a copy made under the lock, so the caller's value stays whole when another thread notes
// a new request.
SoundManager::HeroVoiceRequest SoundManager::lastHeroVoice() const {
  ovn::thread::ScopedLock hold(requestLock_);
  return lastHeroVoice_;
}

std::uint32_t SoundManager::heroVoiceCount() const {
  ovn::thread::ScopedLock hold(requestLock_);
  return heroVoiceCount_;
}

SoundManager::CueRequest SoundManager::lastRequest() const {
  ovn::thread::ScopedLock hold(requestLock_);
  return lastRequest_;
}

std::uint32_t SoundManager::requestCount() const {
  ovn::thread::ScopedLock hold(requestLock_);
  return requestCount_;
}

void SoundManager::record(const CueRequest& request) {
  ovn::thread::ScopedLock hold(requestLock_);
  lastRequest_ = request;
  ++requestCount_;
}

// exchange lets one caller through, so a game without a device reports one cue instead of every
// play.
void SoundManager::noticeNoDevice(const char* cue) {
  // Without the engine's sound manager (no "Sound" heap, or a test that
  // made none) every play ends here.
  if (!noDeviceNoticed_.exchange(true) && ovn::ErrorMessage::instance_) {
    ovn::ErrorMessage::instance_->addFormat("[SoundManager]cue %s not played: no sound device", cue);
  }
}

// ---- Cue sheets ----

SoundManager::SheetRecord* SoundManager::findRecord(std::int32_t slot) {
  for (SheetRecord& record : sheets_) {
    // Free records hold slot -1, so without the second test a search for -1 would return one of
    // them.
    if (record.slot_ == slot && slot >= 0) return &record;
  }
  return nullptr;
}

const SoundManager::SheetRecord* SoundManager::findRecord(std::int32_t slot) const {
  for (const SheetRecord& record : sheets_) {
    if (record.slot_ == slot && slot >= 0) return &record;
  }
  return nullptr;
}

// A slot that has a record gains a reference and keeps its first name; otherwise the first free
// record is taken. Returns false when none is free.
bool SoundManager::takeRecord(std::int32_t slot, const char* file) {
  if (SheetRecord* record = findRecord(slot)) {
    ++record->refCount_;
    return true;
  }
  for (SheetRecord& record : sheets_) {
    if (record.slot_ >= 0) continue;
    record.slot_ = slot;
    record.refCount_ = 1;
    record.cues_.clear();
    // Marks the cue table as not built, so that the next loading check after the sheet arrives
    // fills it.
    record.cuesBuilt_ = 0;
    const std::string stem = ovn::removeExtension(std::string(file));
    std::snprintf(record.name_, sizeof record.name_, "%s", stem.c_str());
    return true;
  }
  return false;
}

void SoundManager::releaseRecord(std::int32_t slot) {
  SheetRecord* record = findRecord(slot);
  // The count drops just when a record was found; the record is freed when the last reference
  // goes.
  if (!record || --record->refCount_ > 0) return;
  record->slot_ = -1;
  record->refCount_ = 0;
  record->cues_.clear();
  record->cuesBuilt_ = 0;
  record->name_[0] = '\0';
}

void SoundManager::buildCueTable(SheetRecord& record) {
  record.cues_.clear();
  // Set before the sheet is looked up, so a sheet without data is not tried again at each check.
  record.cuesBuilt_ = 1;
  ovn::sound::SoundManager* sound = engine();
  const ovn::sound::SoundData* data = sound ? sound->findSoundData(record.slot_) : nullptr;
  const platform::audio::CueSheet* sheet = data ? data->getCueSheet() : nullptr;
  if (!sheet) return;
  const std::int32_t count = platform::audio::cueCount(sheet);
  for (std::int32_t i = 0; i < count; ++i) {
    const platform::audio::CueInfo* cue = platform::audio::cueEntry(sheet, i);
    if (cue) record.cues_.push(CueEntry{ovn::crc32String(cue->name.c_str()), cue->id});
  }
}

bool SoundManager::loadCueSheet(std::int32_t slot, const char* file) {
  if (slot < 0 || !file || !file[0]) return false;
  // A 61st distinct slot is refused: it would have no record to release.
  if (!findRecord(slot) && sheetRecordCount() >= kSheetRecords) return false;
  // The engine is called for a slot that is already loaded too, which keeps its references in step
  // with refCount_; releaseCueSheet gives one back on both sides. True means that a record was
  // taken, not that loading has finished, and without an engine the record alone is kept.
  if (ovn::sound::SoundManager* sound = engine()) sound->loadCueSheet(slot, file);
  return takeRecord(slot, file);
}

std::int32_t SoundManager::keepNamedSheet(const char* name) {
  // A cut name would name another sheet: refused.
  if (!name || !name[0] || std::strlen(name) >= kNamedSheetCapacity) return -1;
  for (std::int32_t i = 0; i < kNamedSheets; ++i) {
    if (namedSheets_[i][0]) continue;
    std::snprintf(namedSheets_[i], kNamedSheetCapacity, "%s", name);
    // Numbers from kSheetSlots up lie above the ordinary slots, so releaseCueSheet and
    // cueSheetFile can tell a kept name from a loaded sheet.
    return kSheetSlots + i;
  }
  return -1;
}

std::int32_t SoundManager::loadCueSheetFile(const char* file) {
  ovn::sound::SoundManager* sound = engine();
  if (!sound) return keepNamedSheet(file);
  // The record limit is checked before the engine picks a slot, because a sheet without a record
  // could not be released through this manager.
  if (!file || !file[0] || sheetRecordCount() >= kSheetRecords) return -1;
  const std::int32_t slot = sound->loadCueSheetAnySlot(file);
  if (slot < 0) return -1;
  takeRecord(slot, file);
  return slot;
}

std::int32_t SoundManager::loadCueSheetByName(const char* name) {
  // The bare name is kept here, while takeRecord strips the extension from a loaded file, so
  // cueSheetFile reports no ".acb" in either case.
  if (!engine()) return keepNamedSheet(name);
  if (!name || !name[0]) return -1;
  char file[128];
  // A cut name would name another sheet: refused.
  if (std::snprintf(file, sizeof file, "%s.acb", name) >= static_cast<int>(sizeof file)) return -1;
  return loadCueSheetFile(file);
}

// More than a query: the first call after loading ends also builds the cue table that
// playMappedCue needs. A caller of loadCueSheet therefore polls this until it returns false. A
// failed sheet counts as no longer loading.
bool SoundManager::isCueSheetLoading(std::int32_t slot) {
  ovn::sound::SoundManager* sound = engine();
  if (!sound || slot < 0) return false;
  if (sound->isCueSheetLoading(slot)) return true;
  if (sound->isCueSheetFailed(slot)) return false;
  if (SheetRecord* record = findRecord(slot); record && !record->cuesBuilt_) buildCueTable(*record);
  return false;
}

void SoundManager::releaseCueSheet(std::int32_t slot) {
  if (slot < 0) return;
  ovn::sound::SoundManager* sound = engine();
  // Without an engine these slots hold just a kept name, and an empty string makes the entry free
  // again.
  if (!sound && slot >= kSheetSlots && slot < kSheetSlots + kNamedSheets) namedSheets_[slot - kSheetSlots][0] = 0;
  // Only a sheet this manager loaded gives its reference back.
  if (!findRecord(slot)) return;
  if (sound) sound->releaseCueSheet(slot);
  releaseRecord(slot);
}

std::int32_t SoundManager::findMappedCue(std::int32_t slot, std::uint32_t nameId) const {
  const SheetRecord* record = findRecord(slot);
  if (!record) return -1;
  for (const CueEntry& entry : record->cues_) {
    if (entry.nameId == nameId) return entry.cueId;
  }
  return -1;
}

const char* SoundManager::cueSheetFile(std::int32_t slot) const {
  if (const SheetRecord* record = findRecord(slot)) return record->name_;
  if (!engine() && slot >= kSheetSlots && slot < kSheetSlots + kNamedSheets) return namedSheets_[slot - kSheetSlots];
  return "";
}

std::int32_t SoundManager::sheetRecordCount() const {
  std::int32_t count = 0;
  for (const SheetRecord& record : sheets_) count += record.slot_ >= 0 ? 1 : 0;
  return count;
}

std::int32_t SoundManager::sheetRefCount(std::int32_t slot) const {
  const SheetRecord* record = findRecord(slot);
  return record ? record->refCount_ : 0;
}

// ---- Character sheets ----

std::int32_t SoundManager::characterSheetId(std::int32_t kind) {
  // Several kinds share a sheet: 501 to 504, 601 and 606 all give 200. 0 means that the kind has
  // none.
  switch (kind) {
    case 501:
    case 502:
    case 503:
    case 504:
    case 601:
    case 606: return 200;
    case 505: return 201;
    case 602: return 202;
    case 603: return 203;
    case 604: return 205;
    case 605: return 204;
    case 701: return 701;
    default: return 0;
  }
}

void SoundManager::requestCharacterSheet(std::int32_t kind) {
  const std::int32_t id = characterSheetId(kind);
  if (id == 0) return;
  for (std::int32_t listed : characterSheetIds_) {
    // Compared by sheet, not by kind, so requesting 501 and then 503 leaves one entry.
    if (listed == id) return;
  }
  characterSheetIds_.push(id);
}

void SoundManager::requestAllCharacterSheets() {
  clearCharacterSheetRequests();
  // The twelve kinds shrink to seven sheet ids, since six of them map to 200.
  for (std::int32_t kind : {501, 502, 503, 504, 505, 601, 602, 603, 604, 605, 606, 701}) requestCharacterSheet(kind);
}

std::int32_t SoundManager::dataRowOf(std::int32_t sheetId) const {
  for (std::int32_t row = 0; row < tables_[kData].rows; ++row) {
    if (tableI32(kData, row, kDataId) == sheetId) return row;
  }
  return -1;
}

void SoundManager::loadCharacterRow(std::int32_t row) {
  const char* file = tableText(kData, row, kDataFile);
  if (!file || !file[0]) return;
  char path[256];
  if (std::snprintf(path, sizeof path, "%s.acb", file) >= static_cast<int>(sizeof path)) return;
  const char* bank = tableText(kData, row, kDataBank);
  const std::int32_t slot = bank ? sheetIndexByNameId(ovn::crc32String(bank)) : -1;
  // A bank without a slot loads nothing: no sheet goes into slot -1.
  if (slot < 0 || !loadCueSheet(slot, path)) return;
  // Listed just after a successful load, so that releaseCharacterSheets gives back exactly the
  // references taken here.
  characterSlots_.push(slot);
}

void SoundManager::loadCharacterCueSheets() {
  for (std::int32_t id : characterSheetIds_) {
    const std::int32_t row = dataRowOf(id);
    if (row < 0) continue;
    loadCharacterRow(row);
    // Sheet 200 brings 202 along. When 202 is requested as well, its slot is loaded and listed
    // twice, and the two releases later balance that.
    if (id == 200) {
      const std::int32_t extra = dataRowOf(202);
      if (extra >= 0) loadCharacterRow(extra);
    }
  }
}

// Returns at the first sheet still loading, and builds the cue tables of finished ones on the way,
// as isCueSheetLoading does for a single slot.
bool SoundManager::areCharacterSheetsLoading() {
  ovn::sound::SoundManager* sound = engine();
  if (!sound) return false;
  for (std::int32_t slot : characterSlots_) {
    if (sound->isCueSheetLoading(slot)) return true;
    if (sound->isCueSheetFailed(slot)) continue;
    if (SheetRecord* record = findRecord(slot); record && !record->cuesBuilt_) buildCueTable(*record);
  }
  return false;
}

void SoundManager::releaseCharacterSheets() {
  for (std::int32_t slot : characterSlots_) {
    // Drops one reference per entry. A slot that is also resident goes from 2 to 1 and stays
    // loaded.
    if (slot >= 0) releaseCueSheet(slot);
  }
  characterSlots_.clear();
}

// Forgets the loaded slots without releasing them, so releaseCharacterSheets has to run before
// this while character sheets are held.
void SoundManager::clearCharacterSheetRequests() {
  characterSheetIds_.clear();
  characterSlots_.clear();
}

// ---- Volumes and mix states ----

void SoundManager::setCategoryVolume(std::int32_t category, float volume) {
  if (category < 0 || category > 3) return;
  ovn::sound::SoundManager* sound = engine();
  // Category 0 is left unchanged without an engine, while 1 to 3 are still remembered for
  // getCategoryVolume.
  if (category == 0 && !sound) return;
  categoryVolumes_[category] = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
  if (sound) sound->setCategoryVolume(category, volume);
}

// Mind the argument order: (0.5, 0.8, 1.0) sets category 3 to 0.5, category 1 to 0.8 and category
// 2 to 1.0. Category 0 is not touched.
void SoundManager::setCategoryVolumes(float category3, float category1, float category2) {
  setCategoryVolume(3, category3);
  setCategoryVolume(1, category1);
  setCategoryVolume(2, category2);
}

float SoundManager::getCategoryVolume(std::int32_t category) const {
  return category >= 0 && category <= 3 ? categoryVolumes_[category] : 0.0f;
}

void SoundManager::requestMixState(std::int32_t n, bool exclusive) {
  if (n < 0 || n >= kMixStates) return;
  if (exclusive) {
    // Replaces the whole word, including flags set by messages. The other branch adds a bit, which
    // shows just when no lower one is set.
    mixStateFlags_.store(1u << n);
  } else {
    mixStateFlags_.fetch_or(1u << n);
  }
}

void SoundManager::releaseMixState(std::int32_t n) {
  if (n < 0 || n >= kMixStates) return;
  // A weaker request may come back into effect: with bits 2 and 5 set, releasing 2 makes the next
  // update fade to 5.
  mixStateFlags_.fetch_and(~(1u << n));
}

void SoundManager::resetStreams() {
  // Waiting requests go before the groups are stopped, so that a queued play does not start music
  // again afterwards.
  if (SoundStream* stream = SoundStream::getInstance()) stream->clearRequests();
  // Takes soundMutex itself and is therefore called before the lock below.
  zeroBgmResumeTimes();
  mixStateFlags_.store(0);
  sceneMode_.store(0);
  if (ovn::sound::SoundManager* sound = engine()) {
    ovn::thread::ScopedLock hold(ovn::sound::soundMutex());
    sound->streams().stopGroup(1, 2.0f, false);
    sound->streams().stopGroup(0, 2.0f, false);
  }
}

// Stops at once with fade 0 and, unlike resetStreams, leaves resume times, mix flags and scene
// mode as they are.
void SoundManager::stopAllStreams() {
  if (SoundStream* stream = SoundStream::getInstance()) stream->clearRequests();
  if (ovn::sound::SoundManager* sound = engine()) {
    ovn::thread::ScopedLock hold(ovn::sound::soundMutex());
    sound->streams().stopGroup(1, 0.0f, false);
    sound->streams().stopGroup(0, 0.0f, false);
  }
}

void SoundManager::pauseAll() {
  if (ovn::sound::SoundManager* sound = engine()) sound->pauseVoices(true, true);
}

void SoundManager::resumeAll() {
  if (ovn::sound::SoundManager* sound = engine()) sound->pauseVoices(false, true);
}

// Reaches the engine's streams and voices but does not clear the requests waiting in SoundStream,
// as stopAllStreams does.
void SoundManager::stopAll() {
  if (ovn::sound::SoundManager* sound = engine()) {
    sound->stopAllStreams(0.0f);
    sound->stopAllVoices(0.0f);
  }
}

// ---- Listener ----

void SoundManager::setListenerPosition(const float position[4]) {
  if (!position) return;
  // This copy is what play() measures the hearing range from, and it is kept even without an
  // engine.
  std::memcpy(listenerPosition_, position, sizeof(listenerPosition_));
  if (ovn::sound::SoundManager* sound = engine()) {
    sound->listenerPosition_ = ovn::math::Vector4{position[0], position[1], position[2], position[3]};
  }
}

void SoundManager::setListenerAngle(const float angle[4]) {
  // Converts the first component from radians to degrees: half of pi gives 90.
  if (angle) setListenerAngleDegrees(angle[0] * 360.0f / (2.0f * 3.14159265358979f));
}

void SoundManager::setListenerAngleDegrees(float degrees) {
  listenerAngle_ = degrees;
  if (ovn::sound::SoundManager* sound = engine()) sound->listenerAngle_ = degrees;
}

void SoundManager::getListenerPosition(float out[4]) const { std::memcpy(out, listenerPosition_, sizeof(listenerPosition_)); }

float SoundManager::getListenerAngle() const { return listenerAngle_; }

// ---- BGM resume points ----

void SoundManager::registerBgmResumePoints() {
  ovn::sound::SoundManager* sound = engine();
  for (std::int32_t i = 0; i < kBgmResumePointCount; ++i) {
    BgmResumePoint& point = bgmResumePoints_[i];
    if (sound) {
      ovn::thread::ScopedLock hold(ovn::sound::soundMutex());
      // Removing the old point first keeps a repeated call from registering the same name twice.
      if (point.name[0]) sound->streams().removeResumePoint(point.name);
      sound->streams().addResumePoint(kBgmResumePointNames[i]);
    }
    // The name is stored just when the engine took the point. An empty one tells the destructor
    // and zeroBgmResumeTimes that there is nothing to act on.
    std::snprintf(point.name, sizeof point.name, "%s", sound ? kBgmResumePointNames[i] : "");
  }
}

void SoundManager::zeroBgmResumeTimes() {
  ovn::sound::SoundManager* sound = engine();
  if (!sound) return;
  ovn::thread::ScopedLock hold(ovn::sound::soundMutex());
  for (const BgmResumePoint& point : bgmResumePoints_) {
    if (point.name[0]) sound->streams().setResumeTime(point.name, 0.0);
  }
}

void SoundManager::zeroBgmResumeTime(const char* name) {
  ovn::sound::SoundManager* sound = engine();
  if (!name || !sound) return;
  for (const char* listed : kBgmResumePointNames) {
    // A name outside the fixed list has no resume point and is ignored.
    if (std::strcmp(listed, name) != 0) continue;
    ovn::thread::ScopedLock hold(ovn::sound::soundMutex());
    sound->streams().setResumeTime(listed, 0.0);
    return;
  }
}

const char* SoundManager::bgmResumePointName(std::int32_t slot) const {
  return slot >= 0 && slot < kBgmResumePointCount ? bgmResumePoints_[slot].name : "";
}

void SoundManager::setSoundHold(bool on) {
  // Counts changes, not calls: on, on, off from the released state adds 2. The engine is told on
  // every call.
  if ((soundHold_ != 0) != on) ++soundHoldChanges_;
  soundHold_ = on ? 1 : 0;
  if (ovn::sound::SoundManager* sound = engine()) sound->setKindHeld(kHeldPlaybackKind, on);
}

}  // namespace vask
