/*
 * Runs one voice: the base class keeps the engine's state (flags, position, name, hold and volume
 * ramp), and the derived class drives a kit player and its 3D source. A play call sets up the
 * player, starts or prepares it, and stores the playback id that later queries and controls use.
 * Setters write to the player and then call apply, which carries the change to the running
 * playback. Each update pushes the position of a positioned voice and then steps the volume ramp.
 * The positioned play calls build on the plain ones and add their state only after those succeed.
 */
#include "engine/sound/sound_core.h"

#include <cmath>
#include <cstring>

#include "engine/sound/audio_device.h"
#include "engine/sound/sound_data.h"
#include "engine/sound/sound_manager.h"
#include "platform/audio/audio.h"

namespace ovn::sound {

// Never destroyed: a handle may be released by the destructor of an object
// of static storage (a scene's sound manager held by one) after a mutex of
// static storage made later would be gone.
thread::Mutex& soundMutex() {
  // The language makes this first-use initialization thread-safe, so threads that ask at the same
  // moment get the same mutex.
  static thread::Mutex* const mutex = new thread::Mutex("Sound");
  return *mutex;
}

// ---- ValueRamp ----

void ValueRamp::advance(float dt) {
  // The sign of rate is the direction: zero or more moves towards the to value, negative moves
  // back towards from. The ramp ends at the bound it is heading for; at the opposite bound it is
  // only clamped and stays active.
  elapsed += rate * dt;
  const float before = current;
  if (rate >= 0.0f) {
    if (elapsed < 0.0f) {
      elapsed = 0.0f;
      current = from;
      return;
    }
    if (elapsed >= duration) {
      active = false;
      current = to;
      elapsed = duration;
      return;
    }
  } else {
    if (elapsed < 0.0f) {
      elapsed = 0.0f;
      active = false;
      current = from;
      return;
    }
    if (elapsed >= duration) {
      elapsed = duration;
      current = to;
      return;
    }
  }
  // Reaching here means elapsed is at least 0 and below duration, so the division is never by
  // zero. From 0 to 1 over 2, an elapsed of 0.5 gives 0.25.
  current = from + (to - from) * elapsed / duration;
  lastDelta = current - before;
}

// ---- SoundCore ----

SoundCore::~SoundCore() { positions_.clear(); }

// A paused voice holds its ramp still but has its volume sent again. The step that ends the ramp
// also sends its value, because active is tested before advancing.
void SoundCore::update(float dt) {
  if (!volumeRamp_.active) return;
  if (!isPaused()) volumeRamp_.advance(dt);
  setVolume(volumeRamp_.current);
}

bool SoundCore::playByName(const SoundData*, const char*, double, bool, bool, bool) { return true; }
bool SoundCore::playById(const SoundData*, std::int32_t, double, bool, bool, bool) { return true; }
bool SoundCore::playMultiByName(const SoundData*, const char*, double, bool, std::int32_t) { return true; }
bool SoundCore::playMultiById(const SoundData*, std::int32_t, double, bool, std::int32_t) { return true; }

// The flag and position are set after the play call because SoundCoreCri::play clears flags_ when
// it succeeds. A refused play leaves both as they were.
bool SoundCore::playByIdAt(const SoundData* sheet, std::int32_t cue, const math::Vector4& position, double startTime,
                           bool startNow, bool spareFlag) {
  if (!playById(sheet, cue, startTime, startNow, true, spareFlag)) return false;
  flags_ |= kFlagPositioned;
  position_ = position;
  return true;
}

bool SoundCore::playByNameAt(const SoundData* sheet, const char* cue, const math::Vector4& position,
                             double startTime, bool startNow, bool spareFlag) {
  if (!playByName(sheet, cue, startTime, startNow, true, spareFlag)) return false;
  flags_ |= kFlagPositioned;
  position_ = position;
  return true;
}

namespace {
// Shared by the id and name variants, which differ only in the play callable. It receives the
// number of positions, and its refusal leaves the voice's position state untouched. On success the
// list is copied, the first entry (or a default vector for an empty list) becomes the single
// position, and updatePositions places the sources at once.
template <class Play>
bool playMultiAt(SoundCore& core, const SimpleVector<math::Vector4>& positions, Play play) {
  if (!play(static_cast<std::int32_t>(positions.count()))) return false;
  core.flags_ |= SoundCore::kFlagPositioned;
  core.positions_ = positions;
  core.position_ = positions.count() ? positions[0] : math::Vector4{};
  core.updatePositions();
  return true;
}
}  // namespace

bool SoundCore::playMultiByIdAt(const SoundData* sheet, std::int32_t cue, const SimpleVector<math::Vector4>& positions,
                                double startTime, bool startNow) {
  return playMultiAt(*this, positions,
                     [&](std::int32_t count) { return playMultiById(sheet, cue, startTime, startNow, count); });
}

bool SoundCore::playMultiByNameAt(const SoundData* sheet, const char* cue,
                                  const SimpleVector<math::Vector4>& positions, double startTime, bool startNow) {
  return playMultiAt(*this, positions,
                     [&](std::int32_t count) { return playMultiByName(sheet, cue, startTime, startNow, count); });
}

void SoundCore::fade(float duration, float from, float to) {
  // A negative from means starting at the ramp's current value. Otherwise current is set first,
  // since fadeTo takes its start from there: fade(2, 0, 1) climbs from 0 to 1 over 2. The two
  // methods take duration and target in opposite order.
  if (from >= 0.0f) {
    volumeRamp_.from = from;
    volumeRamp_.to = from;
    volumeRamp_.current = from;
    volumeRamp_.elapsed = 0.0f;
    volumeRamp_.rate = 1.0f;
    volumeRamp_.active = false;
  }
  fadeTo(to, duration);
}

void SoundCore::fadeTo(float to, float duration) {
  volumeRamp_.elapsed = 0.0f;
  volumeRamp_.duration = duration;
  volumeRamp_.rate = 1.0f;
  volumeRamp_.active = true;
  volumeRamp_.from = volumeRamp_.current;
  volumeRamp_.to = to;
  volumeRamp_.lastDelta = 0.0f;
  // With no time to run, the target is sent here, because update skips an inactive ramp and would
  // never deliver it.
  if (duration <= 0.0f) {
    volumeRamp_.current = to;
    volumeRamp_.elapsed = duration;
    volumeRamp_.active = false;
    setVolume(to);
  }
}

// Returns the engine-side state to its defaults for the next use. It makes no stop or pause call,
// so clearing pausedByHold_ does not resume a voice that a hold had paused.
void SoundCore::reset() {
  useCount_ = 0;
  flags_ = 0;
  spare_[0] = 0.0f;
  spare_[1] = -1.0f;
  spare_[2] = 0.0f;
  priority_ = kDefaultPriority;
  userValue_ = 0;
  kind_ = 0;
  held_ = false;
  pausedByHold_ = false;
  name_[0] = 0;
  position_ = math::Vector4{};
  positions_.clear();
  volumeRamp_ = ValueRamp{};
  setOption(0);
}

// A hold pauses only a voice that is active and not already paused, and pausedByHold_ records that
// it did. Releasing the hold therefore resumes just those voices; one paused by another caller
// before the hold stays paused. Repeating either call changes nothing more.
void SoundCore::setHeld(bool held) {
  held_ = held;
  if (held && isActive() && !isPaused()) {
    pause(true);
    pausedByHold_ = true;
  } else if (!held && pausedByHold_) {
    pausedByHold_ = false;
    pause(false);
  }
}

void SoundCore::setName(const char* name) {
  // A null name keeps the old one, which matters because play may pass the null result of
  // getCueName. Longer names are cut to fit, and the cleared last byte terminates them.
  if (!name) return;
  std::memset(name_, 0, sizeof name_);
  std::memcpy(name_, name, strnlen(name, sizeof name_ - 1));
}

// ---- SoundCoreCri ----

SoundCoreCri::SoundCoreCri(AudioDevice* device) : SoundCore(device) {
  // The source comes first because the player is created with it.
  source_ = platform::audio::createSource();
  player_ = platform::audio::createPlayer(source_);
}

SoundCoreCri::~SoundCoreCri() {
  sourceList_ = nullptr;
  for (platform::audio::Source*& source : multiSources_) {
    if (source) platform::audio::destroySource(source);
    source = nullptr;
  }
  // The player is stopped before its source is destroyed, and is itself destroyed last.
  if (player_) platform::audio::stopPlayer(player_);
  if (source_) platform::audio::destroySource(source_);
  if (player_) platform::audio::destroyPlayer(player_);
  player_ = nullptr;
  source_ = nullptr;
}

// Player settings reach a sound already started only through this call. With no playback id there
// is nothing to refresh.
void SoundCoreCri::apply() {
  if (playbackId_ != -1) platform::audio::update(player_, playbackId_);
}

void SoundCoreCri::update(float dt) {
  // Only a single-position voice is placed here; one playing from several positions has its
  // sources moved by updatePositions.
  if (isActive() && (flags_ & kFlagPositioned) && SoundManager::getInstance() && !multi_) {
    platform::audio::setSourcePosition(source_, position_.x, position_.y, position_.z);
    platform::audio::updateSource(source_);
  }
  SoundCore::update(dt);
}

void SoundCoreCri::stop(float, bool force) {
  // Force gets past the validity test, but the kit is still called only for an id other than -1.
  // The first argument is unused, so the stop has no fade.
  if (!isValid() && !force) return;
  if (playbackId_ != -1) platform::audio::stopPlayback(playbackId_);
  playbackId_ = -1;
}

void SoundCoreCri::pause(bool paused) {
  if (isValid()) platform::audio::pausePlayback(playbackId_, paused);
}

float SoundCoreCri::getVolume() const {
  return isValid() ? platform::audio::getParameter(playbackId_, platform::audio::kParamVolume) : 0.0f;
}

void SoundCoreCri::setPan3d(float angle, float distance) {
  if (!isValid()) return;
  // The angle is given in turns and sent in degrees, so 0.25 becomes 90; getPan3dAngle divides by
  // 360 to undo this.
  platform::audio::setPanAngle(player_, angle * 360.0f);
  platform::audio::setInteriorDistance(player_, distance);
  apply();
}

float SoundCoreCri::getPan3dAngle() const {
  return isValid() ? platform::audio::getParameter(playbackId_, platform::audio::kParamPanAngle) / 360.0f : 0.0f;
}

void SoundCoreCri::setPitch(float ratio) {
  if (!isValid()) return;
  // A frequency ratio becomes cents, 1200 to the octave: 2.0 gives 1200 and 0.5 gives -1200. The
  // logarithm has no value for zero or less, so such a ratio gives 0, no shift.
  const float cents = ratio > 0.0f ? static_cast<float>(1200.0 * std::log(ratio) / std::log(2.0)) : 0.0f;
  platform::audio::setPitch(player_, cents);
  apply();
}

float SoundCoreCri::getPitch() const {
  return isValid() ? platform::audio::getParameter(playbackId_, platform::audio::kParamPitch) / 100.0f + 1.0f : 0.0f;
}

bool SoundCoreCri::hasAisac(std::int32_t id) const {
  if (!isValid()) return false;
  for (std::int32_t attached : platform::audio::attachedAisacs(player_)) {
    if (attached == id) return true;
  }
  return false;
}

double SoundCoreCri::getTime() const {
  return isValid() ? static_cast<double>(platform::audio::getTimeMs(playbackId_)) * 0.001 : 0.0;
}

void SoundCoreCri::setFilter(std::int32_t type, float frequency, float value) {
  // The player takes the filter even with no valid playback, unlike in setPitch or setVolume;
  // apply then does nothing if there is no id.
  platform::audio::setFilter(player_, type, frequency, value, 0.0f);
  apply();
}

bool SoundCoreCri::isActive() const {
  if (!isValid()) return false;
  const platform::audio::PlaybackStatus status = platform::audio::getStatus(playbackId_);
  // A prepared voice that has not begun to sound counts as active, whereas isPlaying accepts only
  // the playing state.
  return status == platform::audio::kPlaybackPrep || status == platform::audio::kPlaybackPlaying;
}

bool SoundCoreCri::isPaused() const { return isValid() && platform::audio::isPaused(playbackId_); }

bool SoundCoreCri::isPlaying() const {
  return isValid() && platform::audio::getStatus(playbackId_) == platform::audio::kPlaybackPlaying;
}

bool SoundCoreCri::isLoop() const {
  if (!isValid()) return false;
  std::uint32_t loopStart = 0;
  std::uint32_t loopLength = 0;
  if (!platform::audio::getFormatInfo(playbackId_, &loopStart, &loopLength)) return false;
  // Either value being nonzero marks a loop, so one that starts at the very beginning is still
  // recognized by its length.
  return loopStart != 0 || loopLength != 0;
}

void SoundCoreCri::setAisacByName(const char* name, float value) {
  if (!isValid() || !name) return;
  platform::audio::setAisacByName(player_, name, value);
  apply();
}

void SoundCoreCri::setAisacById(std::int32_t id, float value) {
  if (!isValid()) return;
  platform::audio::setAisacById(player_, id, value);
  apply();
}

// Common path of the name and id plays: a non-null cueName selects by name, otherwise cueId is
// used. The player is reused, so it is stopped and its source reset before the new cue is set.
// Failure to start gives false with no playback id, and by then the previous sound is already
// stopped.
bool SoundCoreCri::play(const SoundData* sheet, const char* cueName, std::int32_t cueId, double startTime,
                        bool startNow, bool use3d) {
  if (!sheet) return false;
  multi_ = false;
  streamed_ = false;
  platform::audio::stopPlayer(player_);
  platform::audio::resetSource(source_);
  const platform::audio::CueSheet* kitSheet = sheet->getCueSheet();
  if (cueName) {
    platform::audio::setCueName(player_, kitSheet, cueName);
  } else {
    platform::audio::setCueId(player_, kitSheet, cueId);
  }
  char lookedUp[kNameCapacity] = {};
  // Streamed sheets use pool 1 and honour startTime in milliseconds, so 1.5 becomes 1500. Other
  // sheets use pool 0 and start from the beginning whatever startTime says.
  if (sheet->streamed) {
    streamed_ = true;
    platform::audio::setVoicePoolId(player_, 1);
    platform::audio::setDataFormat(player_, 3);
    platform::audio::setChannelCount(player_, 2);
    platform::audio::setSamplingRate(player_, 48000);
    platform::audio::setStartTime(player_, static_cast<std::int64_t>(startTime * 1000.0));
    if (!cueName) {
      if (const platform::audio::CueInfo* cue = platform::audio::findCueById(kitSheet, cueId)) {
        std::memcpy(lookedUp, cue->name.c_str(), strnlen(cue->name.c_str(), sizeof lookedUp - 1));
      }
    }
  } else {
    platform::audio::setVoicePoolId(player_, 0);
    platform::audio::setDataFormat(player_, 4);
    platform::audio::setSamplingRate(player_, 48000);
    platform::audio::setStartTime(player_, 0);
  }
  platform::audio::set3dPositioning(player_, use3d);
  if (use3d) {
    platform::audio::set3dSource(player_, source_);
    platform::audio::set3dListener(player_, device_ ? device_->getListener() : nullptr);
  }
  const std::int32_t id = startNow ? platform::audio::start(player_) : platform::audio::prepare(player_);
  if (id == -1) {
    playbackId_ = -1;
    return false;
  }
  // The id must be stored before naming, because getCueName asks the kit about the current
  // playback. The caller's name is preferred, then the one found for a streamed id, then the kit's
  // answer.
  playbackId_ = id;
  if (cueName) {
    setName(cueName);
  } else if (lookedUp[0]) {
    setName(lookedUp);
  } else {
    setName(getCueName());
  }
  flags_ = 0;
  return true;
}

bool SoundCoreCri::playByName(const SoundData* sheet, const char* cue, double startTime, bool startNow, bool use3d,
                              bool) {
  // A null name is refused here, as play would take it as a request for cue id 0.
  return cue && play(sheet, cue, 0, startTime, startNow, use3d);
}

bool SoundCoreCri::playById(const SoundData* sheet, std::int32_t cue, double startTime, bool startNow, bool use3d,
                            bool) {
  return play(sheet, nullptr, cue, startTime, startNow, use3d);
}

// The kit's 3D source list is never made, so multi-position plays fail.
bool SoundCoreCri::playMultiByName(const SoundData*, const char*, double, bool, std::int32_t) {
  return sourceList_ != nullptr;
}

bool SoundCoreCri::playMultiById(const SoundData*, std::int32_t, double, bool, std::int32_t) {
  return sourceList_ != nullptr;
}

void SoundCoreCri::updatePositions() {
  // The loop is bounded by the stored positions, multiCount_ and the size of the source array, and
  // empty slots are skipped. With 5 positions and a multiCount_ of 3, at most three sources move.
  const std::uint32_t count = positions_.count() < static_cast<std::uint32_t>(multiCount_)
                                  ? positions_.count()
                                  : static_cast<std::uint32_t>(multiCount_);
  for (std::uint32_t i = 0; i < count && i < static_cast<std::uint32_t>(kMultiSources); ++i) {
    if (!multiSources_[i]) continue;
    platform::audio::setSourcePosition(multiSources_[i], positions_[i].x, positions_[i].y, positions_[i].z);
    platform::audio::updateSource(multiSources_[i]);
  }
}

void SoundCoreCri::setVolume(float volume) {
  // The ramp in SoundCore::update also comes through here, so with no valid playback its values
  // are dropped while the ramp itself goes on.
  if (!isValid()) return;
  platform::audio::setVolume(player_, volume);
  apply();
}

// Asks the kit which cue and sheet the playback came from, then finds the entry by id. The pointer
// leads into the kit's cue entry, so copy the text, as setName does, if it must be kept. Null
// means no valid playback or no such cue.
const char* SoundCoreCri::getCueName() const {
  if (!isValid()) return nullptr;
  std::int32_t cueId = 0;
  const platform::audio::CueSheet* sheet = nullptr;
  if (!platform::audio::getSourceInfo(playbackId_, &cueId, &sheet)) return nullptr;
  const platform::audio::CueInfo* cue = platform::audio::findCueById(sheet, cueId);
  return cue ? cue->name.c_str() : nullptr;
}

}  // namespace ovn::sound
