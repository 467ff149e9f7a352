#include "game/sound/sound_manager.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/app/parallel_tasks.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/sound/sound_manager.h"

namespace vask {
namespace {

SoundManager* instance = nullptr;
std::atomic<SoundManager::EffectSequencerCreator> sequencerCreator{nullptr};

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

// The name ids of kSheetIndices, made once.
const std::uint32_t* sheetNameIds() {
  static const struct Ids {
    std::uint32_t ids[kSheetIndexCount];
    Ids() {
      for (std::uint32_t i = 0; i < kSheetIndexCount; ++i) ids[i] = ovn::crc32String(kSheetIndices[i].name);
    }
  } table;
  return table.ids;
}

void parallelUpdate(float dt) {
  if (instance) instance->collisionParallelUpdate(dt);
}

}  // namespace

void SoundManager::setEffectSequencerCreator(EffectSequencerCreator create) { sequencerCreator.store(create); }

SoundManager* SoundManager::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("SoundManager") SoundManager(parent);
  return instance;
}

SoundManager* SoundManager::getInstance() { return instance; }

std::int32_t SoundManager::sheetIndexByName(const char* name) {
  if (!name) return -1;
  for (const SheetIndex& row : kSheetIndices) {
    if (std::strcmp(row.name, name) == 0) return row.index;
  }
  return -1;
}

std::int32_t SoundManager::sheetIndexByNameId(std::uint32_t id) {
  const std::uint32_t* ids = sheetNameIds();
  for (std::uint32_t i = 0; i < kSheetIndexCount; ++i) {
    if (ids[i] == id) return kSheetIndices[i].index;
  }
  return -1;
}

SoundManager::SoundManager(ovn::TaskBase* parent) : ovn::TaskBase(parent, "SoundManager", 0, 0) {
  if (EffectSequencerCreator create = sequencerCreator.load()) create(this);
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kSoundManager, &parallelUpdate);
}

SoundManager::~SoundManager() {
  if (instance != this) return;
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kSoundManager, nullptr);
  instance = nullptr;
}

void SoundManager::collisionParallelUpdate(float dt) {
  if (ovn::sound::SoundManager* engine = ovn::sound::SoundManager::getInstance()) engine->update(dt);
}

ovn::sound::SoundHandle SoundManager::playCueByName(std::int32_t sheet, const char* name, const float* position,
                                                   std::uint32_t flags, float volume) {
  if (sheet < 0 || !name || !*name) return {};
  CueRequest request;
  request.sheet = sheet;
  request.cueId = ovn::crc32String(name);
  std::strncpy(request.name, name, sizeof(request.name) - 1);
  request.hasPosition = position != nullptr;
  if (position) std::memcpy(request.position, position, sizeof(request.position));
  request.flags = flags;
  request.volume = volume;
  record(request);
  ovn::sound::SoundManager* engine = ovn::sound::SoundManager::getInstance();
  if (!engine) {
    noticeNoDevice(name);
    return {};
  }
  const bool spare = (flags & 2) != 0;
  if (!position) return engine->playCueByName(sheet, name, volume, spare);
  return engine->playCueByNameAt(sheet, name, ovn::math::Vector4{position[0], position[1], position[2], position[3]},
                                 volume, spare);
}

ovn::sound::SoundHandle SoundManager::playMappedCue(std::int32_t sheet, std::uint32_t cueId, const float* position,
                                                   std::uint32_t flags, float volume) {
  if (sheet < 0) return {};
  CueRequest request;
  request.sheet = sheet;
  request.cueId = cueId;
  request.hasPosition = position != nullptr;
  if (position) std::memcpy(request.position, position, sizeof(request.position));
  request.flags = flags;
  request.volume = volume;
  record(request);
  ovn::sound::SoundManager* engine = ovn::sound::SoundManager::getInstance();
  if (!engine) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", cueId);
    noticeNoDevice(text);
    return {};
  }
  const bool spare = (flags & 2) != 0;
  const std::int32_t cue = static_cast<std::int32_t>(cueId);
  if (!position) return engine->playCueById(sheet, cue, volume, spare);
  return engine->playCueByIdAt(sheet, cue, ovn::math::Vector4{position[0], position[1], position[2], position[3]},
                               volume, spare);
}

void SoundManager::clothCueName(const char* name, std::int32_t variant, bool characterCue, char (&out)[32]) {
  static constexpr const char* kCues[3][5] = {
      {"CLOTH_WALK", "CLOTH_RUN", "CLOTH_SHORT", "CLOTH_LONG", "CLOTH_WHOOSH"},
      {"CLOTH_WALK_ARMOR", "CLOTH_RUN_ARMOR", "CLOTH_SHORT_ARMOR", "CLOTH_LONG_ARMOR", "CLOTH_WHOOSH_ARMOR"},
      {"CLOTH_WALK_SP", "CLOTH_RUN_SP", "CLOTH_SHORT_SP", "CLOTH_LONG_SP", "CLOTH_WHOOSH_SP"}};
  static constexpr const char* kSuffixes[3] = {"", "_ARMOR", "_SP"};
  std::snprintf(out, sizeof out, "%s", name ? name : "");
  if (variant < 1 || variant > 2) return;
  if (characterCue) {
    const std::size_t length = std::strlen(out);
    if (length <= 10 || std::strncmp(out, "CH", 2) != 0 || std::strncmp(out + 5, "_CLOTH", 6) != 0) return;
    // A suffix that does not fit whole is not added: a cut suffix would name
    // another cue.
    const std::size_t suffixLength = std::strlen(kSuffixes[variant]);
    if (length + suffixLength < sizeof out) std::memcpy(out + length, kSuffixes[variant], suffixLength + 1);
    return;
  }
  for (std::int32_t column = 0; column < 5; ++column) {
    if (std::strcmp(out, kCues[0][column]) == 0) {
      std::snprintf(out, sizeof out, "%s", kCues[variant][column]);
      return;
    }
  }
}

ovn::sound::SoundHandle SoundManager::playHeroVoice(std::int32_t kind, std::int32_t charaId, std::int32_t variant,
                                                    const float* position) {
  HeroVoiceRequest request;
  request.kind = kind;
  request.charaId = charaId;
  request.variant = variant < 0 ? ovn::randomRange(0, 1) : variant;
  request.hasPosition = position != nullptr;
  ovn::thread::ScopedLock hold(requestLock_);
  lastHeroVoice_ = request;
  ++heroVoiceCount_;
  return {};
}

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

bool SoundManager::loadCueSheet(std::int32_t slot, const char* file) {
  if (slot < 0 || slot >= kSheetSlots || !file) return false;
  std::snprintf(sheetFiles_[slot], sizeof sheetFiles_[slot], "%s", file);
  if (ovn::sound::SoundManager* engine = ovn::sound::SoundManager::getInstance()) engine->loadCueSheet(slot, file);
  return true;
}

bool SoundManager::isCueSheetLoading(std::int32_t slot) const {
  const ovn::sound::SoundManager* engine = ovn::sound::SoundManager::getInstance();
  return engine && slot >= 0 && engine->isCueSheetLoading(slot);
}

void SoundManager::releaseCueSheet(std::int32_t slot) {
  bool held = false;
  if (slot >= 0 && slot < kSheetSlots) {
    held = sheetFiles_[slot][0] != 0;
    sheetFiles_[slot][0] = 0;
  }
  if (slot >= kSheetSlots && slot < kSheetSlots + kNamedSheets) namedSheets_[slot - kSheetSlots][0] = 0;
  // Only a sheet this manager loaded gives its reference back.
  ovn::sound::SoundManager* engine = ovn::sound::SoundManager::getInstance();
  if (held && engine) engine->releaseCueSheet(slot);
}

const char* SoundManager::cueSheetFile(std::int32_t slot) const {
  if (slot >= 0 && slot < kSheetSlots) return sheetFiles_[slot];
  if (slot >= kSheetSlots && slot < kSheetSlots + kNamedSheets) return namedSheets_[slot - kSheetSlots];
  return "";
}

std::int32_t SoundManager::loadCueSheetByName(const char* name) {
  // A cut name would name another sheet: refused.
  if (!name || !name[0] || std::strlen(name) >= kNamedSheetCapacity) return -1;
  for (std::int32_t i = 0; i < kNamedSheets; ++i) {
    if (namedSheets_[i][0]) continue;
    std::snprintf(namedSheets_[i], kNamedSheetCapacity, "%s", name);
    return kSheetSlots + i;
  }
  return -1;
}

void SoundManager::requestMixState(std::int32_t state, std::int32_t) {
  if (state >= 0 && state < kMixStates) mixStates_[state] = true;
}

void SoundManager::releaseMixState(std::int32_t state) {
  if (state >= 0 && state < kMixStates) mixStates_[state] = false;
}

bool SoundManager::isMixStateRequested(std::int32_t state) const {
  return state >= 0 && state < kMixStates && mixStates_[state];
}

void SoundManager::record(const CueRequest& request) {
  ovn::thread::ScopedLock hold(requestLock_);
  lastRequest_ = request;
  ++requestCount_;
}

void SoundManager::noticeNoDevice(const char* cue) {
  // Without the engine's sound manager (no "Sound" heap, or a test that
  // made none) every play ends here.
  if (!noDeviceNoticed_.exchange(true) && ovn::ErrorMessage::instance_) {
    ovn::ErrorMessage::instance_->addFormat("[SoundManager]cue %s not played: no sound device", cue);
  }
}

void SoundManager::setListenerPosition(const float position[4]) {
  if (position) std::memcpy(listenerPosition_, position, sizeof(listenerPosition_));
}

void SoundManager::setListenerAngle(float degrees) { listenerAngle_ = degrees; }

void SoundManager::getListenerPosition(float out[4]) const { std::memcpy(out, listenerPosition_, sizeof(listenerPosition_)); }

float SoundManager::getListenerAngle() const { return listenerAngle_; }

void SoundManager::requestCharaCueSheet(std::int32_t charaNumber) {
  for (std::uint32_t i = 0; i < charaSheetCount_; ++i) {
    if (charaSheets_[i] == charaNumber) return;
  }
  if (charaSheetCount_ < kMaxCharaSheets) charaSheets_[charaSheetCount_++] = charaNumber;
}

}  // namespace vask
