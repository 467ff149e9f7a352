/*
 * Runs the engine's sound: it keeps a reference-counted table of cue sheets, hands out voices from
 * a fixed pool, and updates both the pool and the stream channels each frame. A play finds a
 * voice, looks up its sheet, starts the cue, sets the volume and returns a handle that holds the
 * voice. initDevice() must come first, since without voices every play returns an empty handle.
 * The table, the pool and the use counts share one re-entrant lock, which lets public methods call
 * one another while holding it. Streamed voices are mostly left to the stream channels.
 */
#include "engine/sound/sound_manager.h"

#include <cstring>
#include <new>

#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/sound/audio_device.h"
#include "engine/sound/sound_core.h"
#include "engine/sound/sound_data.h"

namespace ovn::sound {
namespace {

SoundManager* instance = nullptr;

// The path hook's form of path; false when it does not fit.
bool resolve(char (&out)[Loader::kPathCapacity], const char* path) { return path && Loader::resolvePath(out, path); }

}  // namespace

// Returns the existing manager on a repeated call, and null when there is neither a manager nor a
// sound heap. The object is built in place in heap memory, so destroyInstance() has to run the
// destructor and release the block as separate steps.
SoundManager* SoundManager::createInstance() {
  memory::MemoryAllocator* heap = memory::getHeap(kSoundHeap);
  if (!heap || instance) return instance;
  void* block = memory::allocateAlignedFrom(alignof(SoundManager), sizeof(SoundManager), "SoundManager", heap);
  if (block) instance = new (block) SoundManager;
  return instance;
}

SoundManager* SoundManager::getInstance() { return instance; }

void SoundManager::destroyInstance() {
  SoundManager* manager = instance;
  if (!manager) return;
  // The instance pointer stays set until the destructor has finished, so getInstance() still
  // answers during the shutdown.
  manager->~SoundManager();
  memory::release(manager);
  instance = nullptr;
}

SoundManager::SoundManager() {}

SoundManager::~SoundManager() {
  thread::ScopedLock hold(soundMutex());
  // A manager ended without shutdownDevice still leaves the kit closed.
  if (device_) shutdownDevice();
}

// A second call while a device exists does nothing, so a new configuration takes effect only after
// shutdownDevice().
void SoundManager::initDevice(const AudioDeviceConfig& config) {
  thread::ScopedLock hold(soundMutex());
  if (device_) return;
  device_ = memory::createTagged<AudioDeviceCri>("AudioDeviceCri", memory::getCurrentAllocator(), config);
  if (!device_) return;
  voices_ = device_->createVoices(config.voiceCount);
  // A count of 0 when no voices were made lets every loop over the pool run without testing
  // voices_.
  voiceCount_ = voices_ ? static_cast<std::uint32_t>(config.voiceCount) : 0;
  lastVoice_ = 0;
}

void SoundManager::shutdownDevice() {
  thread::ScopedLock hold(soundMutex());
  // The channels' handles go before their voices.
  streams_.resetAll();
  // The sheets go while the device still exists, because releasing them calls into the audio kit.
  // The voices follow, and the device that made them goes last.
  destroyAllSheets();
  if (device_) {
    device_->destroyVoices(voices_);
    AudioDevice* device = device_;
    memory::destroyTagged(device);
  }
  voices_ = nullptr;
  voiceCount_ = 0;
  device_ = nullptr;
}

// ---- Cue sheets ----

SoundManager::SheetEntry* SoundManager::findEntry(std::int32_t sheetId) {
  // The result points into sheets_ itself, so use it before an entry is added or erased.
  for (SheetEntry& entry : sheets_) {
    if (entry.data->id == sheetId) return &entry;
  }
  return nullptr;
}

const SoundManager::SheetEntry* SoundManager::findEntry(std::int32_t sheetId) const {
  for (const SheetEntry& entry : sheets_) {
    if (entry.data->id == sheetId) return &entry;
  }
  return nullptr;
}

// Each load call takes one reference, whether it finds the record or creates it, and is paired
// with one releaseCueSheet(). A new record starts at 1.
SoundData* SoundManager::takeRecord(std::int32_t sheetId) {
  if (SheetEntry* entry = findEntry(sheetId)) {
    ++entry->refs;
    return entry->data;
  }
  SoundData* data = memory::createTagged<SoundData>("SoundData", memory::getCurrentAllocator());
  if (!data) return nullptr;
  data->id = sheetId;
  // Counts records ever created and does not go down on release, so automatic ids are not reused:
  // after two records the next automatic id is kAutoSheetId + 2 even if both are gone. Only
  // destroyAllSheets() restarts it.
  ++sheetSerial_;
  sheets_.push(SheetEntry{data, 1});
  return data;
}

// The returned id says that the path was accepted, not that the sheet is loaded; ask
// isCueSheetLoading() and isCueSheetFailed() for that. An id already in the table gains a
// reference, and its record loads the given path.
std::int32_t SoundManager::loadCueSheet(std::int32_t sheetId, const char* path) {
  thread::ScopedLock hold(soundMutex());
  char resolved[Loader::kPathCapacity];
  if (!resolve(resolved, path)) return -1;
  if (SoundData* data = takeRecord(sheetId)) data->load(resolved);
  return sheetId;
}

std::int32_t SoundManager::loadCueSheetAnySlot(const char* path) {
  thread::ScopedLock hold(soundMutex());
  char resolved[Loader::kPathCapacity];
  if (!resolve(resolved, path)) return -1;
  std::int32_t id = static_cast<std::int32_t>(kAutoSheetId + sheetSerial_);
  for (const SheetEntry& entry : sheets_) {
    // The table stores paths after the path hook, so the comparison needs the resolved form. A
    // match reuses that sheet's id, and the load below then adds a reference to it.
    if (std::strcmp(entry.data->acbName, resolved) == 0) id = entry.data->id;
  }
  // Passes the original path, because loadCueSheet() applies the path hook itself.
  return loadCueSheet(id, path);
}

std::int32_t SoundManager::loadStreamCueSheet(std::int32_t sheetId, const char* acbPath, const char* awbPath) {
  thread::ScopedLock hold(soundMutex());
  if (!acbPath || !awbPath) return -1;
  if (SoundData* data = takeRecord(sheetId)) data->loadStream(acbPath, awbPath);
  return sheetId;
}

std::int32_t SoundManager::loadStreamCueSheetAnySlot(const char* acbPath, const char* awbPath) {
  thread::ScopedLock hold(soundMutex());
  if (!acbPath || !awbPath) return -1;
  for (const SheetEntry& entry : sheets_) {
    // Compares the path as given, since streamed sheets are stored without going through the path
    // hook.
    if (std::strcmp(entry.data->acbName, acbPath) == 0) return entry.data->id;
  }
  return loadStreamCueSheet(static_cast<std::int32_t>(kAutoSheetId + sheetSerial_), acbPath, awbPath);
}

// True only when this call destroyed the record. With two references the first call returns false
// and the second true; an unknown id also returns false.
bool SoundManager::releaseCueSheet(std::int32_t sheetId) {
  thread::ScopedLock hold(soundMutex());
  for (std::uint32_t i = 0; i < sheets_.count(); ++i) {
    if (sheets_[i].data->id != sheetId) continue;
    if (--sheets_[i].refs > 0) return false;
    // The pointer is saved first because eraseAt() removes the entry that holds it.
    SoundData* data = sheets_[i].data;
    sheets_.eraseAt(i);
    memory::destroyTagged(data);
    return true;
  }
  return false;
}

// A negative id asks about the whole table: true if at least one sheet is still loading.
bool SoundManager::isCueSheetLoading(std::int32_t sheetId) const {
  thread::ScopedLock hold(soundMutex());
  for (const SheetEntry& entry : sheets_) {
    if ((sheetId < 0 || entry.data->id == sheetId) && entry.data->isLoading()) return true;
  }
  return false;
}

bool SoundManager::isCueSheetFailed(std::int32_t sheetId) const {
  thread::ScopedLock hold(soundMutex());
  for (const SheetEntry& entry : sheets_) {
    if ((sheetId < 0 || entry.data->id == sheetId) && entry.data->isFailed()) return true;
  }
  return false;
}

std::int32_t SoundManager::findSheetByName(const char* acbPath) const {
  thread::ScopedLock hold(soundMutex());
  std::int32_t found = -1;
  for (const SheetEntry& entry : sheets_) {
    if (acbPath && std::strcmp(entry.data->acbName, acbPath) == 0) found = entry.data->id;
  }
  return found;
}

// The text belongs to the record, so the pointer is good only until the sheet is destroyed.
const char* SoundManager::getSheetName(std::int32_t sheetId) const {
  thread::ScopedLock hold(soundMutex());
  const SheetEntry* entry = findEntry(sheetId);
  return entry ? entry->data->acbName : nullptr;
}

std::int32_t SoundManager::countSheets(std::int32_t sheetId) const {
  thread::ScopedLock hold(soundMutex());
  std::int32_t count = 0;
  // takeRecord() does not add a second record for an id, so the result is 0 or 1 and does not show
  // references; sheetRefs() does.
  for (const SheetEntry& entry : sheets_) count += entry.data->id == sheetId ? 1 : 0;
  return count;
}

SoundData* SoundManager::findSoundData(std::int32_t sheetId) const {
  thread::ScopedLock hold(soundMutex());
  const SheetEntry* entry = findEntry(sheetId);
  return entry ? entry->data : nullptr;
}

std::uint32_t SoundManager::sheetRefs(std::int32_t sheetId) const {
  thread::ScopedLock hold(soundMutex());
  const SheetEntry* entry = findEntry(sheetId);
  return entry ? entry->refs : 0;
}

// Destroys the records whatever their reference counts, so earlier loads need no matching release
// afterwards.
void SoundManager::destroyAllSheets() {
  thread::ScopedLock hold(soundMutex());
  for (SheetEntry& entry : sheets_) memory::destroyTagged(entry.data);
  sheets_.clear();
  sheetSerial_ = 0;
}

std::int32_t SoundManager::getCueCount(std::int32_t sheetId) const {
  thread::ScopedLock hold(soundMutex());
  const SheetEntry* entry = findEntry(sheetId);
  return entry && device_ ? device_->getCueCount(entry->data) : 0;
}

std::int32_t SoundManager::getCueEntry(std::int32_t sheetId, std::int32_t index) const {
  thread::ScopedLock hold(soundMutex());
  const SheetEntry* entry = findEntry(sheetId);
  return entry && device_ ? device_->getCueEntry(entry->data, index) : 0;
}

// ---- Voices ----

SoundCore* SoundManager::acquireVoice(std::uint8_t priority) {
  // The caller must hold soundMutex() until a handle has counted the voice, or another thread
  // could be given the same one.
  if (!voices_ || voiceCount_ == 0) return nullptr;
  std::uint32_t index = static_cast<std::uint32_t>(lastVoice_);
  for (std::uint32_t tested = 0; tested < voiceCount_; ++tested) {
    // Starts after the voice handed out last and tests that one last: with 4 voices and lastVoice_
    // at 2, the order is 3, 0, 1, 2. This spreads plays over the pool instead of reusing the first
    // voices.
    index = (index + 1) % voiceCount_;
    if (voices_[index]->isFree()) {
      lastVoice_ = static_cast<std::int32_t>(index);
      voices_[index]->reset();
      return voices_[index];
    }
  }
  // With no free voice left, this setting makes the play fail rather than take over a sounding
  // voice.
  if (ignorePriority_) return nullptr;
  SoundCore* lowest = nullptr;
  for (std::uint32_t i = 0; i < voiceCount_; ++i) {
    SoundCore* voice = voices_[i];
    // Only a strictly lower priority can be taken, and priority 0, loops and streams are exempt. A
    // play at 50 facing voices at 50, 30 and 20 takes the one at 20; if all are at 50 it gets
    // none.
    if (voice->priority_ == 0 || voice->priority_ >= priority || voice->isLoop() || voice->isStream()) continue;
    if (!lowest || voice->priority_ < lowest->priority_) lowest = voice;
    // Since 0 is exempt, 1 is the lowest priority that can be taken, and searching further cannot
    // find better.
    if (lowest->priority_ == 1) break;
  }
  if (!lowest) return nullptr;
  // The old sound has to end before the reset prepares the voice for the new one. Handles still
  // holding this voice will steer the new sound.
  lowest->stop(0.0f, true);
  lowest->reset();
  return lowest;
}

// The shared path of every play. The start callable receives the voice and the sheet's record, or
// null when no sheet is needed, and reports whether playback began. It runs before this returns,
// so the callers' lambdas may capture their arguments by reference.
template <class Start>
SoundHandle SoundManager::play(std::int32_t sheetId, bool needsSheet, std::uint8_t priority, float volume,
                               Start start) {
  // Held from the search to the handle's first use count: a play on
  // another thread must not take the same voice meanwhile.
  thread::ScopedLock hold(soundMutex());
  SoundCore* voice = acquireVoice(priority);
  // The handle takes its use count only at the end, so the early returns have no count to give
  // back.
  if (!voice) return {};
  const SoundData* data = nullptr;
  if (needsSheet) {
    const SheetEntry* entry = findEntry(sheetId);
    if (!entry) return {};
    data = entry->data;
  }
  if (!start(*voice, data)) return {};
  // A duration of 0 sets the volume at once instead of starting a ramp.
  voice->fadeTo(volume, 0.0f);
  SoundHandle handle;
  handle.attach(voice);
  return handle;
}

namespace {
bool named(const char* name) { return name && name[0]; }
}  // namespace

// The plain cue plays start at once from the beginning and use the default priority. The stream
// variants further down take a start time, can be prepared paused, and use kStreamPriority.
SoundHandle SoundManager::playCueById(std::int32_t sheetId, std::int32_t cue, float volume, bool spareFlag) {
  return play(sheetId, true, kDefaultPriority, volume, [&](SoundCore& voice, const SoundData* data) {
    return voice.playById2D(data, cue, 0.0, true, spareFlag);
  });
}

SoundHandle SoundManager::playCueByName(std::int32_t sheetId, const char* name, float volume, bool spareFlag) {
  // Rejecting an empty name before play() means that no voice is searched for or taken over for
  // it.
  if (!named(name)) return {};
  return play(sheetId, true, kDefaultPriority, volume, [&](SoundCore& voice, const SoundData* data) {
    return voice.playByName2D(data, name, 0.0, true, spareFlag);
  });
}

SoundHandle SoundManager::playCueByIdAt(std::int32_t sheetId, std::int32_t cue, const math::Vector4& position,
                                        float volume, bool spareFlag) {
  return play(sheetId, true, kDefaultPriority, volume, [&](SoundCore& voice, const SoundData* data) {
    return voice.playByIdAt(data, cue, position, 0.0, true, spareFlag);
  });
}

SoundHandle SoundManager::playCueByNameAt(std::int32_t sheetId, const char* name, const math::Vector4& position,
                                          float volume, bool spareFlag) {
  if (!named(name)) return {};
  return play(sheetId, true, kDefaultPriority, volume, [&](SoundCore& voice, const SoundData* data) {
    return voice.playByNameAt(data, name, position, 0.0, true, spareFlag);
  });
}

SoundHandle SoundManager::playCueByIdMulti(std::int32_t sheetId, std::int32_t cue,
                                           const SimpleVector<math::Vector4>& positions, float volume) {
  return play(sheetId, true, kDefaultPriority, volume, [&](SoundCore& voice, const SoundData* data) {
    return voice.playMultiByIdAt(data, cue, positions, 0.0, true);
  });
}

SoundHandle SoundManager::playCueByNameMulti(std::int32_t sheetId, const char* name,
                                             const SimpleVector<math::Vector4>& positions, float volume) {
  if (!named(name)) return {};
  return play(sheetId, true, kDefaultPriority, volume, [&](SoundCore& voice, const SoundData* data) {
    return voice.playMultiByNameAt(data, name, positions, 0.0, true);
  });
}

SoundHandle SoundManager::playSheetFirstCue(std::int32_t sheetId, float volume, double startTime, bool startNow) {
  // The first cue here means cue id 0, not the first entry that getCueEntry() lists.
  return playStreamCueById(sheetId, 0, volume, startTime, startNow);
}

SoundHandle SoundManager::playSheetFirstCueAt(std::int32_t sheetId, const math::Vector4& position, float volume,
                                              double startTime, bool startNow) {
  return playStreamCueByIdAt(sheetId, 0, position, volume, startTime, startNow);
}

// With startNow false the playback is prepared but stays paused, and pause(false) on the returned
// handle lets it run.
SoundHandle SoundManager::playStreamCueById(std::int32_t sheetId, std::int32_t cue, float volume, double startTime,
                                            bool startNow) {
  return play(sheetId, true, kStreamPriority, volume, [&](SoundCore& voice, const SoundData* data) {
    return voice.playById2D(data, cue, startTime, startNow, false);
  });
}

SoundHandle SoundManager::playStreamCueByIdAt(std::int32_t sheetId, std::int32_t cue, const math::Vector4& position,
                                              float volume, double startTime, bool startNow) {
  return play(sheetId, true, kStreamPriority, volume, [&](SoundCore& voice, const SoundData* data) {
    return voice.playByIdAt(data, cue, position, startTime, startNow, false);
  });
}

SoundHandle SoundManager::playStreamCueByName(std::int32_t sheetId, const char* name, float volume,
                                              double startTime, bool startNow) {
  if (!named(name)) return {};
  return play(sheetId, true, kStreamPriority, volume, [&](SoundCore& voice, const SoundData* data) {
    return voice.playByName2D(data, name, startTime, startNow, false);
  });
}

SoundHandle SoundManager::playStreamCueByNameAt(std::int32_t sheetId, const char* name,
                                                const math::Vector4& position, float volume, double startTime,
                                                bool startNow) {
  if (!named(name)) return {};
  return play(sheetId, true, kStreamPriority, volume, [&](SoundCore& voice, const SoundData* data) {
    return voice.playByNameAt(data, name, position, startTime, startNow, false);
  });
}

SoundHandle SoundManager::playWithoutSheet(const char* name, float volume, double startTime, bool startNow) {
  if (!named(name)) return {};
  // The id -1 is not looked up, because needsSheet is false; the voice receives a null sheet and
  // finds the cue by name alone.
  return play(-1, false, kStreamPriority, volume, [&](SoundCore& voice, const SoundData*) {
    return voice.playByName2D(nullptr, name, startTime, startNow, false);
  });
}

SoundHandle SoundManager::playWithoutSheetAt(const char* name, const math::Vector4& position, float volume,
                                             double startTime, bool startNow) {
  if (!named(name)) return {};
  return play(-1, false, kStreamPriority, volume, [&](SoundCore& voice, const SoundData*) {
    return voice.playByNameAt(nullptr, name, position, startTime, startNow, false);
  });
}

// ---- Whole mix ----

void SoundManager::pauseAll() {
  {
    thread::ScopedLock hold(soundMutex());
    for (std::uint32_t i = 0; i < voiceCount_; ++i) {
      // Streamed voices are skipped because the channels pause them through setPausedAll() below.
      if (!voices_[i]->isStream()) voices_[i]->pause(true);
    }
    streams_.setPausedAll(true);
    if (device_) device_->onPause(true);
  }
  // A zero step runs the voices and the device once, so the change takes effect now, while volume
  // ramps do not move on.
  update(0.0f);
}

void SoundManager::resumeAll() {
  {
    thread::ScopedLock hold(soundMutex());
    // The reverse of pauseAll(): the device resumes before the voices and channels that play
    // through it.
    if (device_) device_->onResume();
    for (std::uint32_t i = 0; i < voiceCount_; ++i) {
      if (!voices_[i]->isStream()) voices_[i]->pause(false);
    }
    streams_.setPausedAll(false);
  }
  update(0.0f);
}

void SoundManager::suspend() {
  if (device_) device_->onSuspend();
  update(0.0f);
}

void SoundManager::restore() {
  if (device_) device_->onRestore();
  update(0.0f);
}

void SoundManager::stopAllVoices(float fadeTime) {
  thread::ScopedLock hold(soundMutex());
  for (std::uint32_t i = 0; i < voiceCount_; ++i) {
    // Streams keep playing; stopAllStreams() ends those.
    if (!voices_[i]->isStream()) voices_[i]->stop(fadeTime, false);
  }
}

void SoundManager::stopAllStreams(float fadeTime) {
  thread::ScopedLock hold(soundMutex());
  streams_.stopAll(fadeTime);
}

void SoundManager::pauseVoices(bool paused, bool exempt) {
  thread::ScopedLock hold(soundMutex());
  for (std::uint32_t i = 0; i < voiceCount_; ++i) {
    SoundCore* voice = voices_[i];
    if (voice->isStream()) continue;
    // An id of -1 means no exempting control is set. An exempt voice is passed over in both
    // directions, so it is neither paused nor resumed here.
    if (exempt && pauseExemptAisac_ != -1 && voice->hasAisac(pauseExemptAisac_)) continue;
    voice->pause(paused);
  }
}

void SoundManager::setKindHeld(std::int32_t kind, bool held) {
  thread::ScopedLock hold(soundMutex());
  for (std::uint32_t i = 0; i < voiceCount_; ++i) {
    SoundCore* voice = voices_[i];
    // An idle voice can still carry the kind of its last sound, so the kind alone is not enough.
    // Testing held_ as well lets the end of a hold reach a voice that no longer counts as active.
    if (voice->kind_ == kind && (voice->isActive() || voice->held_)) voice->setHeld(held);
  }
}

void SoundManager::setStreamsPaused(bool paused) {
  thread::ScopedLock hold(soundMutex());
  streams_.setPausedAll(paused);
}

// Without a device the mix setters do nothing, and the master volume reads as 1.
void SoundManager::setMasterVolume(float volume) {
  if (device_) device_->setMasterVolume(volume);
}
float SoundManager::getMasterVolume() const { return device_ ? device_->getMasterVolume() : 1.0f; }
void SoundManager::setCategoryVolume(std::int32_t category, float volume) {
  if (device_) device_->setCategoryVolume(category, volume);
}
void SoundManager::setCategoryFlag(std::int32_t category, bool on) {
  if (device_) device_->setCategoryFlag(category, on);
}
std::uint32_t SoundManager::getClockFrequency() const { return device_ ? device_->getClockFrequency() : 0; }
std::uint64_t SoundManager::getClockPosition() const { return device_ ? device_->getClockPosition() : 0; }
void SoundManager::applyBusSnapshotMs(const char* name, std::int32_t milliseconds) {
  if (device_) device_->applyBusSnapshotMs(name, milliseconds);
}
void SoundManager::applyBusSnapshot(const char* name, float seconds) {
  if (device_) device_->applyBusSnapshot(name, seconds);
}
void SoundManager::clearBusSnapshot(float seconds) {
  if (device_) device_->clearBusSnapshot(seconds);
}
void SoundManager::setCategoryAisac(std::int32_t category, std::int32_t control, float value) {
  if (device_) device_->setCategoryAisac(category, control, value);
}
void SoundManager::setCategoryAisacByName(std::int32_t category, const char* name, float value) {
  if (device_) device_->setCategoryAisacByName(category, name, value);
}

// ---- The frame ----

void SoundManager::update(float dt) {
  thread::ScopedLock hold(soundMutex());
  // The channels run before the voice loop, so a handle they release in this step already shows in
  // the use counts tested below.
  streams_.update(dt);
  std::uint32_t active = 0;
  for (std::uint32_t i = 0; i < voiceCount_; ++i) {
    SoundCore* voice = voices_[i];
    voice->update(dt);
    if (!voice->isActive()) continue;
    // A looping sound is never left playing without a handle.
    if (voice->useCount_ <= 0 && voice->isLoop()) {
      voice->stop(0.0f, false);
      continue;
    }
    ++active;
  }
  statTime_ += dt;
  statSum_ += active;
  ++statFrames_;
  // Closes an averaging window once more than a second has gathered. With steps of 0.25 s, four
  // frames reach exactly 1.0 and continue; the fifth closes it, so active counts of 8, 8, 8, 8 and
  // 13 give 45 / 5 = 9. The frame count was just raised, so the division never meets 0.
  if (statTime_ > 1.0f) {
    statAverage_ = statSum_ / statFrames_;
    statTime_ = 0.0f;
    statSum_ = 0;
    statFrames_ = 0;
  }
  // The peak covers the time since it was last set elsewhere; the averaging window does not reset
  // it.
  if (active > statPeak_) statPeak_ = active;
  // The device updates after the channels and voices, so it works with the values they set in this
  // frame.
  if (device_) device_->update();
  // Copied last, so during the next update this holds the position from the end of the current
  // one.
  previousListenerPosition_ = listenerPosition_;
}

}  // namespace ovn::sound
