/*
 * Keeps the game's view of streamed sound and drives the engine's stream table from it: BGM on
 * group 0, sub-BGM slots on group 1, voice lines on group 2. BGM plays and stops are queued under
 * requestLock_; update runs the overdrive rule and the voice line, lets a waiting BGM start come
 * due, then applies the queue, so the engine receives the net change of a batch. The lock covers
 * the queue alone, not the layer, slot or voice state. Engine access goes through withStreams,
 * which does nothing without the engine sound manager, so that manager must exist first for the
 * constructor to create the groups.
 */
#include "game/sound/sound_stream.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/sound/sound_core.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/stream_table.h"
#include "game/sound/bgm_names.h"
#include "game/sound/sound_manager.h"

namespace vask {
namespace {

SoundStream* streamInstance = nullptr;
// Holds the caller's pointer, not a copy, so the table has to outlive its installation. Each
// reader loads it once into a local, so that its null checks and its calls see the same table.
std::atomic<const SoundStream::Services*> streamInstalledServices{nullptr};

constexpr std::int32_t kBgmGroup = 0;
constexpr std::int32_t kSubBgmGroup = 1;
constexpr std::int32_t kVoiceGroup = 2;
constexpr std::int32_t kGroups = 5;
// BGM names compare over their first 64 characters.
constexpr std::size_t kCompared = 64;

// Clears the whole array first and copies at most N - 1 characters, so the result is always
// terminated; null gives "". Because of the clearing, name must not point into out.
template <std::size_t N>
void copyName(char (&out)[N], const char* name) {
  std::memset(out, 0, N);
  if (name) std::memcpy(out, name, strnlen(name, N - 1));
}

bool sameBgm(const char* a, const char* b) { return a && b && std::strncmp(a, b, kCompared) == 0; }

// A slot's name against a caller's, as far as the slot keeps names.
bool sameName(const char (&kept)[SoundStream::kNameCapacity], const char* name) {
  // The slot holds a name cut to kNameCapacity - 1 characters, so the comparison stops there too;
  // otherwise a longer name would not match the slot it was stored in.
  return name && std::strncmp(kept, name, SoundStream::kNameCapacity - 1) == 0;
}

// Runs visit on the engine's stream table under the sound mutex; nothing
// without the engine sound manager.
template <class Visit>
void withStreams(Visit visit) {
  // The visitor runs before this returns, so callers may pass pointers to their local buffers and
  // read results captured by reference. Without the manager it never runs and such a result keeps
  // its initial value, which therefore has to be the right answer for "no sound".
  ovn::sound::SoundManager* sound = ovn::sound::SoundManager::getInstance();
  if (!sound) return;
  ovn::thread::ScopedLock hold(ovn::sound::soundMutex());
  visit(sound->streams());
}

ovn::math::Vector4 vectorOf(const float* position) {
  return ovn::math::Vector4{position[0], position[1], position[2], position[3]};
}

}  // namespace

void SoundStream::setServices(const Services* services) { streamInstalledServices.store(services); }

void* SoundStream::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, alignof(SoundStream), "SoundStream", ovn::memory::getHeap(2));
}

void SoundStream::operator delete(void* block) { ovn::memory::release(block); }

SoundStream* SoundStream::createInstance() {
  // The result of new is dropped because the constructor registers itself in streamInstance; the
  // destructor takes it out again.
  if (!streamInstance) new SoundStream;
  return streamInstance;
}

SoundStream* SoundStream::getInstance() { return streamInstance; }

void SoundStream::destroyInstance() { delete streamInstance; }

// An explicit layer from 1 to kLayers wins; any other value derives the layer from the level.
// Level 7 with layer 0 gives layer 3, level 2 gives layer 1. The result is never 0, which stands
// for "no current layer".
std::int32_t SoundStream::layerOf(std::int32_t level, std::int32_t layer) {
  if (layer >= 1 && layer <= kLayers) return layer;
  if (level >= 9) return 4;
  if (level >= 6) return 3;
  if (level >= 3) return 2;
  return 1;
}

SoundStream::SoundStream() {
  clearLayers();
  // Voice slots 0 and 1 both map to the voice group. The code that stops or polls the voice reads
  // channels[0], so one entry must be there before the first update.
  voice_.channels.push(kVoiceGroup);
  voice_.channels.push(kVoiceGroup);
  streamInstance = this;
  withStreams([](ovn::sound::StreamTable& streams) {
    // The last two arguments are engine sheet slots: 13 to 18 in pairs, and 19 alone for the voice
    // group. Group 3 is not created here, though the loop below sets a volume scale for its number
    // too.
    streams.createGroup(0, 0, 13, 14);
    streams.createGroup(1, 0, 15, 16);
    streams.createGroup(4, 0, 17, 18);
    streams.createGroup(2, 0, 19, -1);
    for (std::int32_t group = 0; group < kGroups; ++group) streams.setVolumeScale(group, 1.0f);
  });
}

SoundStream::~SoundStream() {
  // Fades out a line that still plays, in 0.2 s. The BGM and sub-BGM groups are not stopped here.
  if (voice_.playing) {
    const std::int32_t group = voice_.channels[0];
    withStreams([&](ovn::sound::StreamTable& streams) { streams.stopGroup(group, 0.2f, false); });
  }
  voice_.queue.clear();
  withStreams([](ovn::sound::StreamTable& streams) { streams.clearResumePoints(); });
  if (streamInstance == this) streamInstance = nullptr;
}

void SoundStream::clearLayers() {
  pendingActive_ = 0;
  pendingDelay_ = 0.0f;
  currentLayer_ = 0;
  for (LayerRecord& record : layers_) record = LayerRecord{};
  pendingLayer_ = LayerRecord{};
  pendingIndex_ = 0;
  for (SubBgmSlot& slot : subBgm_) slot = SubBgmSlot{};
}

// Forgets what was playing without stopping it: with currentLayer_ back at 0, processRequests
// finds no old BGM to fade out. A caller that wants silence has to stop the groups as well. The
// voice line and its follow-ups are left alone.
void SoundStream::clearRequests() {
  clearLayers();
  {
    ovn::thread::ScopedLock hold(requestLock_);
    requests_.clear();
  }
  overdriveOn_ = 0;
  overdriveForced_ = 0;
  overdriveCooldown_ = 0.0f;
}

// ---- Requests ----

void SoundStream::enqueue(const BgmRequest& request) {
  ovn::thread::ScopedLock hold(requestLock_);
  // A request that arrives while the queue is full is dropped without notice.
  if (requests_.count() < kQueueCapacity) requests_.push(request);
}

void SoundStream::requestBgm(const char* name, std::int32_t level, std::int32_t layer, bool immediate, float fadeIn,
                             float fadeOut, float volume, bool force) {
  // In the queue an empty name marks a stop by layer, so a play without a name is refused here.
  if (!name || !name[0]) return;
  BgmRequest request;
  copyName(request.name, name);
  request.level = level;
  request.layer = layer;
  request.immediate = immediate ? 1 : 0;
  request.fadeIn = fadeIn;
  request.fadeOut = fadeOut;
  request.volume = volume;
  request.force = force ? 1 : 0;
  request.isPlay = 1;
  enqueue(request);
}

void SoundStream::requestStopLayer(std::int32_t layer, float fade, bool stopAll) {
  BgmRequest request;
  // A layer below 0 means the current one. A negative fade means the fade-out recorded with the
  // layer, or 1 s when no layer is current.
  request.layer = layer;
  request.fadeOut = fade;
  request.stopAll = stopAll ? 1 : 0;
  enqueue(request);
}

void SoundStream::requestStopByName(const char* name, float fade, bool stopAll) {
  BgmRequest request;
  // A null or empty name leaves the request nameless, and with layer -1 processRequests then
  // treats it as a stop of the current layer.
  copyName(request.name, name);
  request.layer = -1;
  request.fadeOut = fade;
  request.stopAll = stopAll ? 1 : 0;
  enqueue(request);
}

void SoundStream::requestStopCurrent(float fade, bool stopAll) { requestStopLayer(-1, fade, stopAll); }

void SoundStream::releaseLayer(std::int32_t layer) {
  if (layer < 1 || layer > kLayers) return;
  // A layer that is not current makes no sound, so forgetting its name is enough and takes effect
  // at once. The current layer goes through the queue, so that processRequests can fade it out or
  // bring back the layer below.
  if (layer != currentLayer_) {
    layers_[layer].name[0] = '\0';
    return;
  }
  requestStopLayer(layer, -1.0f, false);
}

bool SoundStream::isLayer1Bgm(const char* name) const { return sameBgm(layers_[1].name, name); }

const char* SoundStream::currentBgmName() const {
  // Also "" while a start waits for the old BGM to fade out, since currentLayer_ is 0 during that
  // gap.
  return currentLayer_ >= 1 && currentLayer_ <= kLayers ? layers_[currentLayer_].name : "";
}

std::uint32_t SoundStream::queuedCount() const {
  ovn::thread::ScopedLock hold(requestLock_);
  return requests_.count();
}

SoundStream::BgmRequest SoundStream::queuedAt(std::uint32_t index) const {
  ovn::thread::ScopedLock hold(requestLock_);
  return index < requests_.count() ? requests_[index] : BgmRequest{};
}

// ---- The frame ----

void SoundStream::update(float dt) {
  // These steps come before processRequests so that what they queue is applied in the same update.
  updateOverdriveBgm(dt);
  updateVoice(dt);
  // Counts down the gap that processRequests opened. With a fade-out of 1 s and dt 0.25, the start
  // is queued on the fourth update after the gap began.
  if (pendingActive_ == 1 && pendingDelay_ >= 0.0f) {
    pendingDelay_ -= dt;
    if (pendingDelay_ <= 0.0f) {
      const LayerRecord start = pendingLayer_;
      const std::int32_t index = pendingIndex_;
      // Has to be cleared before the request is applied: processRequests puts a BGM whose name
      // equals an active pending one back into waiting, so the start would be held again on every
      // update. The request is immediate for the same reason, as otherwise a new gap would open.
      pendingActive_ = 0;
      pendingDelay_ = 0.0f;
      requestBgm(start.name, start.level, index, true, start.fadeIn, start.fadeOut, start.volume, false);
    }
  }
  processRequests();
}

void SoundStream::startBgm(const LayerRecord& record) {
  withStreams([&](ovn::sound::StreamTable& streams) {
    streams.requestCue(kBgmGroup, "bgm", record.name, record.fadeIn, record.fadeOut, record.volume, 0.0, true, true);
  });
}

void SoundStream::processRequests() {
  // The batch is copied out and the queue emptied under the lock, then worked through without it.
  // Other callers can queue meanwhile, and requestLock_ is never held while the sound mutex is
  // taken.
  ovn::SimpleVector<BgmRequest> requests;
  {
    ovn::thread::ScopedLock hold(requestLock_);
    if (requests_.count() == 0) return;
    for (const BgmRequest& request : requests_) requests.push(request);
    requests_.clear();
  }
  // The state before the batch is copied because the rules below overwrite the layer records. The
  // buffer is zeroed and one longer than the 64 characters copied, so it stays terminated.
  char oldName[kCompared + 1] = {};
  float stopFade = 0.0f;
  float oldVolume = -1.0f;
  if (currentLayer_ >= 1 && currentLayer_ <= kLayers && layers_[currentLayer_].name[0]) {
    std::strncpy(oldName, layers_[currentLayer_].name, kCompared);
    stopFade = layers_[currentLayer_].fadeOut;
    oldVolume = layers_[currentLayer_].volume;
  }
  for (const BgmRequest& request : requests) {
    if (request.isPlay) {
      applyLayerRule(request);
      continue;
    }
    if (request.name[0]) {
      const char* current = currentBgmName();
      if (current[0] && ovn::crc32String(current) == ovn::crc32String(request.name)) {
        stopCurrentLayer(request.fadeOut, request.stopAll != 0);
      } else {
        // A named stop of a BGM that is not current just forgets it on the layers that hold it, so
        // it will not return when a higher layer ends. Nothing audible changes.
        for (std::int32_t layer = kLayers; layer >= 1; --layer) {
          if (sameBgm(layers_[layer].name, request.name)) layers_[layer].name[0] = '\0';
        }
      }
    } else if (request.layer < 0) {
      stopCurrentLayer(request.fadeOut, request.stopAll != 0);
    } else {
      stopLayer(request.layer, request.fadeOut, request.stopAll != 0);
    }
    // When a stop leaves no BGM, its fade replaces the one recorded with the old layer. A negative
    // fade leaves the recorded one in place.
    if (!currentBgmName()[0] && request.fadeOut >= 0.0f) stopFade = request.fadeOut;
  }
  const char* newName = currentBgmName();
  // The waiting BGM was requested again as an immediate start. Its record and layer are refreshed,
  // but pendingDelay_ keeps running, so the repeat neither cuts short nor restarts the fade-out of
  // the old BGM.
  if (newName[0] && pendingActive_ && sameBgm(newName, pendingLayer_.name)) {
    pendingLayer_ = layers_[currentLayer_];
    pendingIndex_ = currentLayer_;
    layers_[currentLayer_].name[0] = '\0';
    currentLayer_ = 0;
  } else if (newName[0] && !sameBgm(newName, oldName)) {
    pendingActive_ = 0;
    const LayerRecord& layer = layers_[currentLayer_];
    // A start that is not immediate first fades the old BGM out and waits for its own fadeOut,
    // even when nothing was playing. Setting currentLayer_ to 0 makes the stream count as silent
    // until update queues the start for pendingIndex_.
    if (!layer.immediate && layer.fadeOut > 0.0f) {
      pendingLayer_ = layer;
      pendingActive_ = 1;
      pendingDelay_ = layer.fadeOut;
      pendingIndex_ = currentLayer_;
      currentLayer_ = 0;
      withStreams([&](ovn::sound::StreamTable& streams) { streams.stopGroup(kBgmGroup, stopFade, false); });
    } else {
      startBgm(layer);
    }
  } else if (newName[0]) {
    const LayerRecord& layer = layers_[currentLayer_];
    // The same BGM goes on without a restart. Volumes are compared in whole hundredths to ignore
    // tiny differences: 0.5 and 0.504 both give 50 and start no fade, while 0.75 gives 75 and
    // does.
    if (static_cast<std::int32_t>(oldVolume * 100.0f) != static_cast<std::int32_t>(layer.volume * 100.0f)) {
      withStreams([&](ovn::sound::StreamTable& streams) {
        streams.fadeTo(kBgmGroup, layer.fadeIn, layer.volume, ovn::sound::StreamTable::kAllChannels);
      });
    }
  } else if (oldName[0]) {
    withStreams([&](ovn::sound::StreamTable& streams) { streams.stopGroup(kBgmGroup, stopFade, false); });
  }
}

// Decides which layer record a play goes into and whether that layer becomes current. It changes
// records only; processRequests compares the outcome with the earlier state and talks to the
// engine. The request must not refer to a layer's own storage, because take clears the name before
// it copies.
void SoundStream::applyLayerRule(const BgmRequest& request) {
  const std::int32_t layer = layerOf(request.level, request.layer);
  const auto take = [&](LayerRecord& record) {
    copyName(record.name, request.name);
    record.level = request.level;
    record.immediate = request.immediate;
    record.fadeIn = request.fadeIn;
    record.fadeOut = request.fadeOut;
    record.volume = request.volume;
  };
  if (!request.force) {
    // A play for a layer below the current one is kept there without being heard, unless that
    // record has a higher level. With layer 3 current, a level 5 play without an explicit layer is
    // stored on layer 2 and can sound once layer 3 stops.
    if (layer < currentLayer_) {
      if (request.level >= layers_[layer].level) take(layers_[layer]);
      return;
    }
    // A higher layer does not beat a higher level: with a level 5 BGM current on layer 2, a level
    // 4 request for layer 3 is refused.
    if (layers_[currentLayer_].level > request.level) return;
  }
  // The current BGM requested again moves to the requested layer instead of starting over. Without
  // force it can only stay or move up.
  if (currentLayer_ > 0 && sameBgm(layers_[currentLayer_].name, request.name)) {
    if (layer >= currentLayer_ || request.force) {
      currentLayer_ = layer;
      take(layers_[layer]);
    }
    return;
  }
  take(layers_[layer]);
  currentLayer_ = layer;
  // Cancels an older wait. The new one is armed in processRequests, and only if the BGM differs
  // from the one that was playing.
  if (!request.immediate) {
    pendingActive_ = 0;
    take(pendingLayer_);
    pendingDelay_ = request.fadeOut;
    pendingIndex_ = layer;
  }
}

void SoundStream::stopCurrentLayer(float fade, bool stopAll) {
  const bool current = currentLayer_ >= 1 && currentLayer_ <= kLayers;
  if (fade < 0.0f) fade = current ? layers_[currentLayer_].fadeOut : 1.0f;
  // Ends the music without falling back to a lower layer and cancels a waiting start as well.
  // Index 0 takes the write when no layer is current. The lower layers keep their names.
  if (stopAll) {
    pendingActive_ = 0;
    pendingDelay_ = 0.0f;
    layers_[current ? currentLayer_ : 0].name[0] = '\0';
    currentLayer_ = 0;
    return;
  }
  if (!current) return;
  const std::int32_t stopped = currentLayer_;
  layers_[stopped].fadeOut = fade;
  // Finds the highest named layer under the stopped one, which becomes current again. If layers 1
  // and 2 are named and 4 stops, 2 returns and 1 stays beneath it.
  std::int32_t below = 0;
  for (std::int32_t layer = stopped - 1; layer >= 1 && below == 0; --layer) {
    if (layers_[layer].name[0]) below = layer;
  }
  if (below == 0) {
    layers_[stopped].name[0] = '\0';
    currentLayer_ = 0;
    return;
  }
  // The record is replayed from a copy, since applyLayerRule writes to the same layer. Force is
  // needed because the stopped layer is still current at this point and would otherwise keep the
  // lower one silent.
  BgmRequest again;
  const LayerRecord& record = layers_[below];
  copyName(again.name, record.name);
  again.level = record.level;
  again.layer = below;
  again.immediate = record.immediate;
  again.fadeIn = record.fadeIn;
  again.fadeOut = record.fadeOut;
  again.volume = record.volume;
  again.force = 1;
  again.isPlay = 1;
  applyLayerRule(again);
  // Cleared last, because applyLayerRule still compares with this name: the same BGM on both
  // layers then carries on without a restart.
  layers_[stopped].name[0] = '\0';
}

void SoundStream::stopLayer(std::int32_t layer, float fade, bool stopAll) {
  if (layer < 1 || layer > kLayers) return;
  if (layer == currentLayer_ && layers_[layer].name[0]) stopCurrentLayer(fade, stopAll);
  layers_[layer].name[0] = '\0';
}

// ---- Overdrive music ----

void SoundStream::updateOverdriveBgm(float dt) {
  // After each request no decision is made until the cooldown has run out, so quick switching
  // cannot flood the queue. If the BGM is still not current by then, it is requested again.
  if (overdriveCooldown_ > 0.0f) {
    overdriveCooldown_ = overdriveCooldown_ > dt ? overdriveCooldown_ - dt : 0.0f;
    return;
  }
  const Services* services = streamInstalledServices.load();
  const bool suppressed =
      (services && services->isPlayerBgmSuppressed && services->isPlayerBgmSuppressed()) || isBossBgmLocked();
  // True only while layer 3 is the current layer, so the overdrive BGM lying under layer 4 does
  // not count as playing.
  const bool playing = currentLayer_ == 3 && std::strcmp(layers_[3].name, kOverdriveBgm) == 0;
  if (overdriveOn_) {
    if (!playing && (!suppressed || overdriveForced_)) {
      requestBgm(kOverdriveBgm, 7, 3, true, 0.0f, 1.0f, 1.0f, false);
      overdriveCooldown_ = kOverdriveCooldown;
    } else if (playing && suppressed && !overdriveForced_) {
      requestStopByName(kOverdriveBgm, -1.0f, false);
      overdriveCooldown_ = kOverdriveCooldown;
    }
  } else if (playing) {
    requestStopByName(kOverdriveBgm, -1.0f, false);
    overdriveCooldown_ = kOverdriveCooldown;
  }
}

bool SoundStream::isBossBgmLocked() const {
  const Services* services = streamInstalledServices.load();
  std::uint32_t stage = 0;
  if (!services || !services->currentStageNameId || !services->currentStageNameId(stage)) return false;
  static const std::uint32_t kSt025 = ovn::crc32String("st025");
  static const std::uint32_t kSt026 = ovn::crc32String("st026");
  static const std::uint32_t kSt027 = ovn::crc32String("st027");
  // Layer 1 keeps its name while a higher layer sounds, so the boss BGM is recognised even with
  // the overdrive BGM on top of it.
  const char* first = layers_[1].name;
  if (stage == kSt025 || stage == kSt026) return std::strcmp(first, "BGM_BOSS_LAST") == 0;
  if (stage == kSt027) {
    return std::strcmp(first, "BGM_BOSS_LAST") == 0 || std::strcmp(first, "BGM_BOSS_TEBB") == 0 ||
           std::strcmp(first, "BGM_EVENT_HEROIC") == 0;
  }
  return false;
}

// ---- Sub-BGM slots ----

void SoundStream::playSubBgm(const char* name, std::int32_t slot, float fadeIn, float volume, float startTime,
                             bool positioned, const float* position) {
  if (slot < 1 || slot > kSubBgmSlots) return;
  // The highest named slot is the one that is heard. A play for a lower slot is only recorded:
  // with slot 2 named, a play for slot 1 waits until slot 2 is released. A play for the same or a
  // higher slot takes over at once.
  std::int32_t top = 0;
  for (std::int32_t i = kSubBgmSlots; i >= 1 && top == 0; --i) {
    if (subBgm_[i].name[0]) top = i;
  }
  const bool starting = slot >= top;
  if (starting && top > 0) subBgm_[top].playing = 0;
  SubBgmSlot& entry = subBgm_[slot];
  copyName(entry.name, name);
  entry.positioned = positioned && position ? 1 : 0;
  for (int i = 0; i < 4; ++i) entry.position[i] = entry.positioned ? position[i] : 0.0f;
  entry.volume = volume;
  if (!starting) return;
  char stream[kNameCapacity];
  streamFolderName(entry.name, stream, sizeof stream, 4);
  withStreams([&](ovn::sound::StreamTable& streams) {
    if (entry.positioned) {
      streams.requestCueAt(kSubBgmGroup, stream, entry.name, vectorOf(entry.position), fadeIn, fadeIn, volume,
                           startTime, false, false, true);
    } else {
      streams.requestCue(kSubBgmGroup, stream, entry.name, fadeIn, fadeIn, volume, startTime, true, true);
    }
  });
  entry.playing = 1;
}

void SoundStream::stopSubBgm(const char* name, std::int32_t slot, float fade, bool all) {
  // The name has to match what the slot holds now, so a late stop for an earlier track does not
  // end the one that replaced it.
  if (!name || !name[0] || slot < 1 || slot > kSubBgmSlots || !sameName(subBgm_[slot].name, name)) return;
  releaseBgmLayer(slot, fade, all);
}

void SoundStream::releaseBgmLayer(std::int32_t slot, float fade, bool all) {
  // Stops the sound of every slot but keeps the names, so the slots stay taken until they are
  // released one by one.
  if (all) {
    withStreams([&](ovn::sound::StreamTable& streams) { streams.stopGroup(kSubBgmGroup, fade, false); });
    for (SubBgmSlot& entry : subBgm_) entry.playing = 0;
    return;
  }
  if (slot < 1 || slot > kSubBgmSlots) return;
  std::int32_t next = 0;
  for (std::int32_t i = kSubBgmSlots; i >= 1 && next == 0; --i) {
    if (i != slot && subBgm_[i].name[0]) next = i;
  }
  // The group is stopped only when no other slot is named; otherwise the play for the next slot
  // below goes to the same group.
  if (subBgm_[slot].playing && next == 0) {
    withStreams([&](ovn::sound::StreamTable& streams) { streams.stopGroup(kSubBgmGroup, fade, false); });
  }
  // Has to be cleared before playSubBgm runs, which looks for the highest named slot itself: a
  // higher slot still named would make it record the next one without starting it.
  subBgm_[slot].name[0] = '\0';
  subBgm_[slot].playing = 0;
  if (next == 0) return;
  // A copy is needed because playSubBgm clears the slot's name before copying the new one in;
  // passing the slot's own name would erase it. The track starts from time 0 with the release's
  // fade.
  const SubBgmSlot again = subBgm_[next];
  playSubBgm(again.name, next, fade, again.volume, 0.0f, again.positioned != 0, again.position);
  subBgm_[next].playing = 1;
}

bool SoundStream::isSubBgmPlaying(const char* name) const {
  for (std::int32_t i = 1; i <= kSubBgmSlots; ++i) {
    if (subBgm_[i].playing && subBgm_[i].name[0] && sameName(subBgm_[i].name, name)) return true;
  }
  return false;
}

// ---- Voice lines ----

std::int32_t SoundStream::playVoiceWithPriority(const char* name, std::int32_t flags, float fade,
                                                std::int32_t chainId) {
  return playVoiceAt(name, flags, nullptr, fade, chainId);
}

std::int32_t SoundStream::playVoiceAt(const char* name, std::int32_t flags, const float* position, float fade,
                                      std::int32_t chainId) {
  if (!SoundManager::getInstance()) return 0;
  // The low 16 bits are the priority, and the smaller number wins. While a line of priority 3
  // plays, one of 5 is refused, and one of 3 or 1 replaces it. Follow-ups skip the test because
  // they wait instead of cutting in.
  if (!(flags & kVoiceFollowUp) && voice_.playing && (voice_.priority & 0xFFFF) < (flags & 0xFFFF)) return 0;
  return startVoice(0, name, flags, fade, 1.0f, position, chainId);
}

std::int32_t SoundStream::startVoice(std::int32_t slot, const char* name, std::int32_t flags, float fadeIn,
                                     float volume, const float* position, std::int32_t chainId) {
  const SoundManager* sound = SoundManager::getInstance();
  if (!sound) return 0;
  // A muted master line still runs at volume 0, so its id, its duration and its follow-ups behave
  // as they do with the voice on.
  if (!sound->isMasterVoiceOn() && sound->isMasterCue(name)) volume = 0.0f;
  if (voice_.playing) {
    // At most one follow-up waits for the playing line: the latest.
    for (std::uint32_t i = 0; i < voice_.queue.count();) {
      if (voice_.queue[i].chainId == voice_.id) {
        // The index stays where it is after an erase, since the next entry has moved into this
        // place. A new line that cuts in also drops the follow-up of the line it replaces.
        voice_.queue.eraseAt(i);
      } else {
        ++i;
      }
    }
  }
  if (flags & kVoiceFollowUp) {
    // Only stored here; updateVoice starts it when the line with id chainId ends. The caller gets
    // chainId back, not an id of the follow-up's own, which it receives once it starts.
    FollowUp entry;
    entry.slot = slot;
    copyName(entry.name, name);
    entry.fadeIn = fadeIn;
    entry.positioned = position ? 1 : 0;
    if (position) std::memcpy(entry.position, position, sizeof entry.position);
    entry.volume = volume;
    entry.chainId = chainId;
    voice_.queue.push(entry);
    return chainId;
  }
  // 0 means "nothing started" to callers and marks the idle state, so the counter skips it.
  if (++voice_.nextId == 0) voice_.nextId = 1;
  voice_.priority = flags;
  voice_.playing = 1;
  copyName(voice_.name, name);
  voice_.startTime = voice_.clock;
  voice_.id = voice_.nextId;
  const std::int32_t group = slot >= 0 && static_cast<std::uint32_t>(slot) < voice_.channels.count()
                                 ? voice_.channels[static_cast<std::uint32_t>(slot)]
                                 : kVoiceGroup;
  withStreams([&](ovn::sound::StreamTable& streams) {
    if (position) {
      streams.requestAt(group, voice_.name, 0, vectorOf(position), fadeIn, fadeIn, volume, 0.0, false, false, true);
    } else {
      char stream[kNameCapacity];
      streamFolderName(voice_.name, stream, sizeof stream, 6);
      streams.requestCue(group, stream, voice_.name, fadeIn, fadeIn, volume, 0.0, true, true);
    }
  });
  return voice_.id;
}

void SoundStream::updateVoice(float dt) {
  // Runs even while no line plays, because startVoice takes its start time from this clock.
  voice_.clock += dt;
  if (!voice_.playing) return;
  bool sounding = false;
  const std::int32_t group = voice_.channels[0];
  // Without the engine sound manager this stays false, so a line ends at the next update and its
  // follow-up then takes its turn.
  withStreams([&](ovn::sound::StreamTable& streams) { sounding = streams.findPlaying(group, nullptr, 0); });
  if (sounding) return;
  const std::int32_t finished = voice_.id;
  for (std::uint32_t i = 0; i < voice_.queue.count(); ++i) {
    if (voice_.queue[i].chainId != finished) continue;
    // Copied and removed before the call, because startVoice erases entries chained to the line
    // that is still marked as playing. It passes the finished line's flags, which never contain
    // kVoiceFollowUp, so the line starts instead of being queued again.
    const FollowUp next = voice_.queue[i];
    voice_.queue.eraseAt(i);
    if (startVoice(next.slot, next.name, voice_.priority, next.fadeIn, next.volume,
                   next.positioned ? next.position : nullptr, next.chainId) != 0) {
      return;
    }
    break;
  }
  voice_.playing = 0;
  voice_.priority = kVoiceIdlePriority;
  voice_.name[0] = '\0';
  voice_.startTime = 0.0f;
  voice_.id = 0;
}

void SoundStream::stopVoiceWithPriority(std::int32_t priority, float fade) {
  // Compares the whole value, flags included, unlike the test in playVoiceAt, which looks at the
  // low 16 bits.
  if (!voice_.playing || voice_.priority != priority) return;
  const std::int32_t group = voice_.channels[0];
  withStreams([&](ovn::sound::StreamTable& streams) { streams.stopGroup(group, fade, false); });
  voice_.playing = 0;
  voice_.priority = kVoiceIdlePriority;
  voice_.name[0] = '\0';
  voice_.id = 0;
  // Follow-ups for slot 0 go with the stopped line; no later update may start them.
  for (std::uint32_t i = 0; i < voice_.queue.count();) {
    if (voice_.queue[i].slot == 0) {
      voice_.queue.eraseAt(i);
    } else {
      ++i;
    }
  }
}

void SoundStream::setVoiceChannelFlag(bool flag) {
  voiceChannelFlag_ = flag ? 1 : 0;
  withStreams([&](ovn::sound::StreamTable& streams) { streams.setPaused(kVoiceGroup, flag); });
}

bool SoundStream::isVoiceBusy(std::int32_t value) const {
  if (!voice_.playing) return false;
  if (voice_.priority == value) return true;
  // Also busy for any value while a follow-up waits for the line that plays now.
  for (const FollowUp& entry : voice_.queue) {
    if (entry.chainId == voice_.id) return true;
  }
  return false;
}

// ---- Group wrappers ----

bool SoundStream::isGroupPlaying(std::int32_t group, char* out, std::uint32_t size) const {
  bool playing = false;
  withStreams([&](ovn::sound::StreamTable& streams) { playing = streams.findPlaying(group, out, size); });
  return playing;
}

namespace {
template <class Query>
bool askStreams(Query query) {
  // Each of these queries answers false without the engine sound manager, including isGroupReady.
  bool answer = false;
  withStreams([&](ovn::sound::StreamTable& streams) { answer = query(streams); });
  return answer;
}
}  // namespace

bool SoundStream::isGroupPaused(std::int32_t group, char* out, std::uint32_t size) const {
  return askStreams([&](ovn::sound::StreamTable& streams) { return streams.isPaused(group, out, size); });
}

bool SoundStream::isGroupFading(std::int32_t group, char* out, std::uint32_t size) const {
  return askStreams([&](ovn::sound::StreamTable& streams) { return streams.isFading(group, out, size); });
}

bool SoundStream::isGroupFadingIn(std::int32_t group, char* out, std::uint32_t size) const {
  return askStreams([&](ovn::sound::StreamTable& streams) { return streams.isFadingIn(group, out, size); });
}

bool SoundStream::isGroupFadingOut(std::int32_t group, char* out, std::uint32_t size) const {
  return askStreams([&](ovn::sound::StreamTable& streams) { return streams.isFadingOut(group, out, size); });
}

bool SoundStream::isGroupReady(std::int32_t group) const {
  return askStreams([&](ovn::sound::StreamTable& streams) { return streams.allReady(group); });
}

double SoundStream::groupTime(std::int32_t group) const {
  double time = 0.0;
  withStreams([&](ovn::sound::StreamTable& streams) { time = streams.getTime(group); });
  return time;
}

void SoundStream::createGroup(std::int32_t group, std::int32_t sheetA, std::int32_t sheetB) {
  withStreams([&](ovn::sound::StreamTable& streams) { streams.createGroup(group, 0, sheetA, sheetB); });
}

void SoundStream::requestGroupStream(std::int32_t group, const char* stream, std::int32_t cueId, float fadeIn,
                                     float fadeOut, float volume, double startTime, bool autoStart) {
  withStreams([&](ovn::sound::StreamTable& streams) {
    streams.request(group, stream, cueId, fadeIn, fadeOut, volume, startTime, autoStart, true);
  });
}

void SoundStream::requestGroupCue(std::int32_t group, const char* stream, const char* cue, std::int32_t kind,
                                  float fadeIn, float fadeOut, float volume, double startTime, bool autoStart) {
  if (!cue) return;
  char folder[kNameCapacity];
  // Without a stream name the folder is derived from the cue and kind. The buffer stays valid for
  // the request, which runs before this function returns.
  if (!stream) {
    streamFolderName(cue, folder, sizeof folder, kind);
    stream = folder;
  }
  withStreams([&](ovn::sound::StreamTable& streams) {
    streams.requestCue(group, stream, cue, fadeIn, fadeOut, volume, startTime, autoStart, true);
  });
}

void SoundStream::requestGroupStreamAt(std::int32_t group, const char* stream, std::int32_t cueId,
                                       const float* position, float fadeIn, float fadeOut, float volume,
                                       double startTime) {
  if (!stream || !position) return;
  char copied[kNameCapacity];
  if (group != kBgmGroup) {
    // A cut name would load another stream: one that does not fit is refused.
    if (std::strlen(stream) >= sizeof copied) return;
    copyName(copied, stream);
    stream = copied;
  }
  withStreams([&](ovn::sound::StreamTable& streams) {
    streams.requestAt(group, stream, cueId, vectorOf(position), fadeIn, fadeOut, volume, startTime, false, false,
                      true);
  });
}

void SoundStream::requestGroupCueAt(std::int32_t group, const char* cue, std::int32_t kind, const float* position,
                                    float fadeIn, float fadeOut, float volume, double startTime) {
  if (!cue || !position) return;
  char folder[kNameCapacity];
  streamFolderName(cue, folder, sizeof folder, kind);
  withStreams([&](ovn::sound::StreamTable& streams) {
    streams.requestCueAt(group, folder, cue, vectorOf(position), fadeIn, fadeOut, volume, startTime, false, false,
                         true);
  });
}

void SoundStream::requestGroupPlaylist(std::int32_t group, const char* const* names, std::int32_t count, float fade,
                                       float volume, double startTime, bool shuffle, bool autoStart) {
  withStreams([&](ovn::sound::StreamTable& streams) {
    streams.requestPlaylist(group, names, count, fade, volume, startTime, shuffle, autoStart);
  });
}

void SoundStream::startPrepared(std::int32_t group) {
  withStreams([&](ovn::sound::StreamTable& streams) {
    for (std::uint32_t i = 0; i < streams.channelCount(); ++i) {
      ovn::sound::StreamController* channel = streams.channel(i);
      // Only channels of the group that have reached the ready state are started; those still
      // loading or already playing are skipped, so a call made too early has no effect on them.
      // isGroupReady tells when the group is ready.
      if (channel->group != group || channel->state != ovn::sound::kStreamReady) continue;
      channel->state = ovn::sound::kStreamStart;
      channel->dirty = true;
    }
  });
}

void SoundStream::setGroupPaused(std::int32_t group, bool paused) {
  withStreams([&](ovn::sound::StreamTable& streams) {
    for (std::uint32_t i = 0; i < streams.channelCount(); ++i) {
      ovn::sound::StreamController* channel = streams.channel(i);
      if (channel->group == group) channel->paused = paused;
    }
  });
}

void SoundStream::setGroupPosition(std::int32_t group, const float* position) {
  if (!position) return;
  withStreams([&](ovn::sound::StreamTable& streams) {
    streams.setPosition(group, vectorOf(position), ovn::sound::StreamTable::kAllChannels);
  });
}

void SoundStream::setGroupLocalized(std::int32_t group, bool localized) {
  withStreams([&](ovn::sound::StreamTable& streams) { streams.setLocalized(group, localized); });
}

void SoundStream::stopGroup(std::int32_t group, float fade) {
  withStreams([&](ovn::sound::StreamTable& streams) { streams.stopGroup(group, fade, false); });
}

void SoundStream::setGroupVolumeScale(std::int32_t group, float scale) {
  withStreams([&](ovn::sound::StreamTable& streams) { streams.setVolumeScale(group, scale); });
}

void SoundStream::fadeBgmVolume(const char* name, float duration, float volume) {
  // Applies only while name is the current BGM, so a late fade cannot change its successor. The
  // volume in the layer record stays as it was requested.
  if (!name || !sameBgm(currentBgmName(), name)) return;
  withStreams([&](ovn::sound::StreamTable& streams) {
    streams.fadeTo(kBgmGroup, duration, volume, ovn::sound::StreamTable::kAllChannels);
  });
}

void SoundStream::stopEverything() {
  withStreams([](ovn::sound::StreamTable& streams) {
    // Stops the engine's groups without a fade but leaves the records here alone: layers, slots
    // and queued requests remain, and a waiting BGM start still comes due in update.
    for (std::int32_t group = 0; group < kGroups; ++group) streams.stopGroup(group, 0.0f, true);
  });
}

}  // namespace vask
