/*
 * Runs the streamed sound channels. A request mostly just sets fields on a channel; the per-frame
 * update then walks that channel through a state machine that loads its cue sheet, starts a paused
 * voice, waits for it and lets it sound. createGroup makes up to two partnered channels, one of
 * them primary, and a new request normally goes to the partner, so the old stream sounds until the
 * new one starts. Layers are extra channels tied to a primary. Volume scale and playlist are kept
 * per group in a StreamAttribute, play times per name in the resume points.
 */
#include "engine/sound/stream_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/random.h"
#include "engine/core/tagged_object.h"
#include "engine/sound/sound_manager.h"

namespace ovn::sound {
namespace {

// State families span ten values: k for 10k + 1 .. 10k + 10.
std::int32_t familyOf(std::int32_t state) { return (state - 1) / 10; }
bool inFamily(std::int32_t state, std::int32_t base) { return familyOf(state) == familyOf(base); }
// In these three states the voice exists but is held paused on purpose, so update must not apply
// the channel's own pause flag to it; kStreamStart lifts that pause.
bool isPrepared(std::int32_t state) {
  return state == kStreamDec || state == kStreamSync || state == kStreamReady;
}

// Whole copies only: false, with out empty, when text does not fit.
bool copyName(char* out, std::uint64_t capacity, const char* text) {
  // snprintf returns the length the whole text needs, without the terminator. A result equal to
  // capacity is therefore already too long: 64 characters do not fit in 64 bytes.
  const int written = std::snprintf(out, capacity, "%s", text ? text : "");
  if (written < 0 || static_cast<std::uint64_t>(written) >= capacity) {
    out[0] = 0;
    return false;
  }
  return true;
}

// Falls back to the current allocator when the sound heap does not exist, so channels can be made
// without it.
memory::MemoryAllocator* soundHeap() {
  memory::MemoryAllocator* heap = memory::getHeap(SoundManager::kSoundHeap);
  return heap ? heap : memory::getCurrentAllocator();
}

// Fade times closer to zero than this count as "at once" in stopGroup and stopAll.
constexpr float kNoFade = 1.0f / 8388608.0f;  // 2^-23

}  // namespace

// ---- StreamController ----

void StreamController::reset() {
  // The voice has to stop while the handle still refers to it. group, sheetId, partner, layerOf
  // and isPrimary are left as they are: the channel keeps its place in the group, and releaseSheet
  // can still be called after a reset.
  handle.stop(0.0f, false);
  streamName[0] = 0;
  cueName[0] = 0;
  position = math::Vector4{};
  cueId = 0;
  volume = 0.0f;
  fadeTime = 0.0f;
  startTime = 0.0;
  userValue = 0;
  requestPending = false;
  paused = false;
  autoStart = true;
  positioned = false;
  markIgnoreVolume = false;
  markIgnorePan = false;
  option = false;
  dirty = false;
  sheetRequested = false;
  errorCount = 0;
  state = kStreamWait;
}

// ---- StreamAttribute ----

StreamAttribute::StreamAttribute() {
  shuffleOrder(static_cast<std::int32_t>(kPlaylistCapacity));
  reset();
}

// Empties the playlist and puts the order table back to 0, 1, 2 and so on. volumeScale, localized
// and shuffle are untouched, so the group's scale outlives a change of stream.
void StreamAttribute::reset() {
  playlist.clear();
  for (std::uint32_t i = 0; i < kPlaylistCapacity; ++i) order[i] = static_cast<std::int32_t>(i);
  playlistPosition = 0;
}

// Mixes the first count entries of the order table and leaves the others at their own index.
// Starting from the identity and only swapping keeps those entries a permutation of 0 to count -
// 1, so each name comes up once in a pass.
void StreamAttribute::shuffleOrder(std::int32_t count) {
  for (std::uint32_t i = 0; i < kPlaylistCapacity; ++i) order[i] = static_cast<std::int32_t>(i);
  if (count > static_cast<std::int32_t>(kPlaylistCapacity)) count = kPlaylistCapacity;
  for (std::int32_t i = 0; i < count; ++i) {
    // randomInt(n) is in [0, n]: count - 1 keeps the swap inside the list.
    const std::int32_t other = randomInt(count - 1);
    const std::int32_t kept = order[i];
    order[i] = order[other];
    order[other] = kept;
  }
}

// ---- StreamTable ----

StreamTable::~StreamTable() {
  // The table owns its channels and attributes; the partner and layerOf pointers inside them are
  // plain links and are not followed here.
  for (StreamController*& channel : channels_) memory::destroyTagged(channel);
  channels_.clear();
  for (StreamAttribute*& attribute : attributes_) memory::destroyTagged(attribute);
  attributes_.clear();
  resumePoints_.clear();
}

StreamController* StreamTable::makeChannel(std::int32_t group, std::int32_t sheetId) {
  auto* channel = memory::createTagged<StreamController>("StreamController", soundHeap());
  if (!channel) return nullptr;
  channel->group = group;
  channel->sheetId = sheetId;
  // New channels go to the end. This creation order is what forGroup's index and the layer search
  // in requestLayered count by.
  channels_.push(channel);
  return channel;
}

// A sheet id makes a channel when it is 0 or more, or kNoCueSheet for a stream played without a
// sheet; other negative ids make none. With both made, A starts as primary and the two become
// partners. With one, that one is primary and has no partner, so its streams replace each other on
// the same channel.
void StreamTable::createGroup(std::int32_t group, std::int32_t, std::int32_t sheetA, std::int32_t sheetB) {
  StreamController* first = sheetA >= 0 || sheetA == kNoCueSheet ? makeChannel(group, sheetA) : nullptr;
  StreamController* second = sheetB >= 0 || sheetB == kNoCueSheet ? makeChannel(group, sheetB) : nullptr;
  if (first) first->isPrimary = true;
  if (second) second->isPrimary = first == nullptr;
  if (first && second) {
    first->partner = second;
    second->partner = first;
  }
  // One attribute serves the whole group, so a second call for the same group keeps the existing
  // scale and playlist.
  if ((first || second) && !attribute(group)) {
    if (auto* made = memory::createTagged<StreamAttribute>("StreamAttribute", soundHeap())) {
      made->group = group;
      attributes_.push(made);
    }
  }
}

// Layers are tied to the channel that is primary at the time of the call, not to the group. They
// do not move along when the primary role passes to the partner.
void StreamTable::addLayers(std::int32_t group, std::int32_t count, const std::int32_t* sheetIds) {
  StreamController* main = primary(group);
  if (!main || !sheetIds) return;
  for (std::int32_t i = 0; i < count; ++i) {
    if (sheetIds[i] < 0 && sheetIds[i] != kNoCueSheet) continue;
    if (StreamController* layer = makeChannel(group, sheetIds[i])) layer->layerOf = main;
  }
}

// Layers share the group number, hence the layerOf test. The answer can change with any request,
// so callers look it up again afterwards instead of keeping the pointer.
StreamController* StreamTable::primary(std::int32_t group) const {
  for (StreamController* channel : channels_) {
    if (channel->group == group && channel->isPrimary && !channel->layerOf) return channel;
  }
  return nullptr;
}

StreamAttribute* StreamTable::attribute(std::int32_t group) const {
  for (StreamAttribute* attribute : attributes_) {
    if (attribute->group == group) return attribute;
  }
  return nullptr;
}

void StreamTable::setVolumeScale(std::int32_t group, float scale) {
  // The scale is multiplied in by request and fadeTo. A voice that already plays keeps its volume
  // until one of those is called.
  if (StreamAttribute* found = attribute(group)) found->volumeScale = scale;
}

void StreamTable::setLocalized(std::int32_t group, bool localized) {
  if (StreamAttribute* found = attribute(group)) found->localized = localized;
}

void StreamTable::setUserValue(std::int32_t group, std::uint64_t value) {
  for (StreamController* channel : channels_) {
    // The value reaches the voice when step creates it in kStreamFadeIn + 3, so a change after
    // that counts for the channel's next voice.
    if (channel->group == group) channel->userValue = value;
  }
}

// request clears the option on the channel it picks, so this has to be called after the request
// and before the voice is created.
void StreamTable::setOption(std::int32_t group, bool option) {
  for (StreamController* channel : channels_) {
    if (channel->group == group) channel->option = option;
  }
}

template <class Visit>
void StreamTable::forGroup(std::int32_t group, std::int32_t index, Visit visit) {
  // index counts the channels of this group only, in table order. If the group's channels sit at
  // table places 0, 3 and 4, index 1 visits the one at place 3. An index of kAllChannels or above
  // visits them all.
  std::int32_t at = 0;
  for (StreamController* channel : channels_) {
    if (channel->group != group) continue;
    if (index >= kAllChannels || at == index) visit(*channel);
    ++at;
  }
}

// An empty stream name together with requestPending is how a stop is written. update and step
// recognise that pair, fade or cut the voice and then leave the channel at rest.
void StreamTable::stopRequest(StreamController& channel, float fadeTime) {
  channel.streamName[0] = 0;
  channel.fadeTime = fadeTime;
  channel.volume = 0.0f;
  channel.requestPending = true;
}

// Picks the channel for a new stream and fills in its request; step does the loading and playing
// later. A null or overlong name is ignored. Everything that request clears on the channel
// (cueName, positioned, the mark flags, option) must be set after it, as requestCue and requestAt
// do.
void StreamTable::request(std::int32_t group, const char* streamName, std::int32_t cueId, float fadeIn,
                          float fadeOut, float volume, double startTime, bool autoStart, bool resetPlaylist,
                          StreamController* channel) {
  StreamController* target = channel ? channel : primary(group);
  if (!target || !streamName) return;
  char name[StreamController::kNameCapacity];
  if (!copyName(name, sizeof name, streamName)) return;
  if (StreamAttribute* found = attribute(group)) {
    if (resetPlaylist) found->reset();
    volume *= found->volumeScale;
    if (found->localized) {
      char localized[StreamController::kNameCapacity];
      // The added characters count towards the capacity, so a name that passed the check above can
      // still be refused here.
      const int written = std::snprintf(localized, sizeof localized, "xx/%s_xx", streamName);
      if (written < 0 || static_cast<std::uint64_t>(written) >= sizeof localized) return;
      std::memcpy(name, localized, sizeof name);
    }
  }
  // A new request gets the full number of tries again in kStreamError.
  target->errorCount = 0;
  // Asking for the stream that already sounds only fades it to the new volume instead of
  // restarting it. The handle's name is what sounds, streamName is what was last asked for. Both
  // must match: a pending stop has emptied streamName, and that channel then needs a full request.
  const char* voiceName = target->handle.getName();
  if (target->handle.isActive() && voiceName && std::strcmp(voiceName, name) == 0 &&
      std::strcmp(target->streamName, name) == 0 && target->cueId == cueId) {
    target->handle.fadeTo(volume, fadeIn);
    return;
  }
  StreamController* partner = target->partner;
  // The new stream goes to the partner so the two can overlap. Say A plays on the primary and B is
  // requested: the partner becomes primary and loads B while A plays on, and when B reaches
  // kStreamStart it stops A. If the partner still has a request waiting, the present primary is
  // overwritten instead.
  if (partner && partner->partner == target && !partner->requestPending) {
    if (isPrepared(target->state)) {
      // A voice that was held for a later start would wait in kStreamReady; with autoStart on it
      // can move on and be stopped like any other.
      target->autoStart = true;
      target->volume = 0.0f;
    }
    target->isPrimary = false;
    partner->isPrimary = true;
    // Kept on the outgoing channel until the new stream starts, when step hands it to stopRequest
    // as the fade-out time.
    target->fadeTime = fadeOut;
    target = partner;
  }
  std::memcpy(target->streamName, name, sizeof name);
  target->autoStart = autoStart;
  target->requestPending = true;
  target->volume = volume;
  target->fadeTime = fadeIn;
  target->startTime = startTime;
  target->cueId = cueId;
  target->cueName[0] = 0;
  target->positioned = false;
  target->markIgnoreVolume = false;
  target->markIgnorePan = false;
  target->option = false;
  // Layers still sounding from an earlier use of this channel are stopped. requestLayered writes
  // its own layer requests after this, over these stops.
  for (StreamController* layer : channels_) {
    if (layer->layerOf == target) stopRequest(*layer, fadeOut);
  }
}

void StreamTable::requestCue(std::int32_t group, const char* streamName, const char* cueName, float fadeIn,
                             float fadeOut, float volume, double startTime, bool autoStart, bool resetPlaylist,
                             StreamController* channel) {
  request(group, streamName, 0, fadeIn, fadeOut, volume, startTime, autoStart, resetPlaylist, channel);
  // Written after request, which clears cueName and may have made the partner primary. A cue name
  // too long for the field leaves it empty, and step then plays by cue id, which is 0 here.
  if (StreamController* main = primary(group)) copyName(main->cueName, sizeof main->cueName, cueName);
}

void StreamTable::requestAt(std::int32_t group, const char* streamName, std::int32_t cueId,
                            const math::Vector4& position, float fadeIn, float fadeOut, float volume,
                            double startTime, bool markIgnoreVolume, bool markIgnorePan, bool autoStart) {
  request(group, streamName, cueId, fadeIn, fadeOut, volume, startTime, autoStart, true);
  // The primary is looked up after request because the roles may have been swapped, and because
  // request has just cleared positioned and both mark flags.
  if (StreamController* main = primary(group)) {
    main->position = position;
    main->markIgnoreVolume = markIgnoreVolume;
    main->markIgnorePan = markIgnorePan;
    main->positioned = true;
  }
}

void StreamTable::requestCueAt(std::int32_t group, const char* streamName, const char* cueName,
                               const math::Vector4& position, float fadeIn, float fadeOut, float volume,
                               double startTime, bool markIgnoreVolume, bool markIgnorePan, bool autoStart) {
  requestCue(group, streamName, cueName, fadeIn, fadeOut, volume, startTime, autoStart, true);
  if (StreamController* main = primary(group)) {
    main->position = position;
    main->markIgnoreVolume = markIgnoreVolume;
    main->markIgnorePan = markIgnorePan;
    main->positioned = true;
  }
}

// Replaces the group's playlist and starts its first name; step moves on to the next when the
// voice has ended. The first pass runs in list order, since reset has restored the order table and
// a shuffle takes place only at the end of a pass.
void StreamTable::requestPlaylist(std::int32_t group, const char* const* names, std::int32_t count, float fade,
                                  float volume, double startTime, bool shuffle, bool autoStart) {
  StreamAttribute* found = attribute(group);
  if (!found) return;
  found->reset();
  found->shuffle = shuffle;
  for (std::int32_t i = 0; names && i < count; ++i) {
    // The order table has room for 32 entries: more are not taken.
    if (found->playlist.count() >= StreamAttribute::kPlaylistCapacity) break;
    StreamAttribute::Name entry = {};
    std::snprintf(entry.text, sizeof entry.text, "%s", names[i] ? names[i] : "");
    found->playlist.push(entry);
  }
  // advancePlaylist reads an entry straight away, so it needs at least one.
  if (found->playlist.count() == 0) return;
  StreamController* main = primary(group);
  if (main) advancePlaylist(*main, *found, fade, volume, startTime, autoStart);
}

// Requests the next name and moves the position on. The list repeats until it is reset: with three
// names the position goes 0, 1, 2 and back to 0, and with shuffle on a new order is drawn at each
// return to 0. The list must not be empty.
void StreamTable::advancePlaylist(StreamController& channel, StreamAttribute& found, float fade, float volume,
                                  double startTime, bool autoStart) {
  const std::int32_t count = static_cast<std::int32_t>(found.playlist.count());
  std::int32_t index = found.order[found.playlistPosition];
  if (index >= count) index = 0;
  StreamAttribute::Name entry = found.playlist[static_cast<std::uint32_t>(index)];
  ++found.playlistPosition;
  if (found.playlistPosition >= count) {
    found.playlistPosition = 0;
    if (found.shuffle) found.shuffleOrder(count);
  }
  // The playlist's own request keeps the playlist it comes from.
  request(channel.group, entry.text, 0, fade, fade, volume, startTime, autoStart, false);
}

// Starts up to four streams as one: the first named entry on the primary, the others on its
// layers. Unnamed entries use up no layer, so with entries 0, 2 and 3 named, entry 0 takes the
// primary, 2 the first layer and 3 the second.
void StreamTable::requestLayered(std::int32_t group, const LayerEntry entries[4], float fade, float volume,
                                 double startTime, bool autoStart) {
  StreamController* main = primary(group);
  if (!main || !entries) return;
  bool first = true;
  std::uint32_t layer = 0;
  for (std::int32_t i = 0; i < 4; ++i) {
    if (!entries[i].name[0]) continue;
    const float entryFade = fade * entries[i].fadeScale;
    const float entryVolume = volume * entries[i].volumeScale;
    if (first) {
      request(group, entries[i].name, 0, entryFade, entryFade, entryVolume, startTime, autoStart, true);
      // request may have passed the primary role to the partner, and the layers wanted are those
      // of the channel that now leads.
      main = primary(group);
      first = false;
      continue;
    }
    // The channels that follow the primary: its layers, in table order.
    StreamController* target = nullptr;
    std::uint32_t seen = 0;
    for (StreamController* channel : channels_) {
      if (channel->layerOf != main) continue;
      if (seen++ == layer) {
        target = channel;
        break;
      }
    }
    ++layer;
    // With fewer layers than named entries, the remaining entries are dropped.
    if (!target) break;
    char name[StreamController::kNameCapacity];
    if (!copyName(name, sizeof name, entries[i].name)) continue;
    std::memcpy(target->streamName, name, sizeof name);
    target->cueId = 0;
    target->cueName[0] = 0;
    target->fadeTime = entryFade;
    target->volume = entryVolume;
    target->startTime = startTime;
    target->autoStart = autoStart;
    // This replaces the stop that request may have left on the layer; layers without an entry keep
    // that stop and fall silent.
    target->requestPending = true;
  }
}

// Notes how far the voice has played, but only for names registered with addResumePoint. It reads
// the name and time from the voice, so it must run before the handle is stopped.
void StreamTable::storeResume(const StreamController& channel) {
  const char* name = channel.handle.getName();
  if (!name) return;
  const double time = channel.handle.getTime();
  for (ResumePoint& point : resumePoints_) {
    if (std::strcmp(point.name, name) == 0) point.time = time;
  }
}

// Gives back the channel's reference to its sheet. Channels that play without a sheet hold none,
// and without a manager there is nothing to give back.
void StreamTable::releaseSheet(StreamController& channel) {
  if (channel.sheetId == kNoCueSheet) return;
  if (SoundManager* manager = SoundManager::getInstance()) manager->releaseCueSheet(channel.sheetId);
}

void StreamTable::resetChannel(StreamController& channel) { channel.reset(); }

// An immediate stop acts on the voices now: with no fade the channel is also reset and its sheet
// released, with a fade only the voice is told to fade out. Otherwise a stop request is left for
// update to carry out.
void StreamTable::stopGroup(std::int32_t group, float fadeTime, bool immediate) {
  for (StreamController* channel : channels_) {
    if (channel->group != group) continue;
    if (immediate) {
      storeResume(*channel);
      if (std::fabs(fadeTime) < kNoFade) {
        resetChannel(*channel);
        releaseSheet(*channel);
      } else {
        channel->handle.stop(fadeTime, false);
      }
    } else {
      stopRequest(*channel, fadeTime);
    }
  }
  // Without this, a primary at rest would find the playlist still filled and start the next name
  // once its voice ended.
  if (StreamAttribute* found = attribute(group)) found->reset();
}

void StreamTable::stopAll(float fadeTime) {
  for (StreamController* channel : channels_) {
    // Times are taken first, since the stop below ends the voices they are read from.
    storeResume(*channel);
    channel->handle.stop(0.0f, false);
    if (std::fabs(fadeTime) < kNoFade) releaseSheet(*channel);
  }
  resetAll();
}

// Neither saves resume times nor releases sheets; a caller that needs either does it first, as
// stopAll does.
void StreamTable::resetAll() {
  for (StreamController* channel : channels_) resetChannel(*channel);
  for (StreamAttribute* found : attributes_) found->reset();
}

// Only the flags change here. update passes them to the voices, leaving out those held for their
// start; a voice that starts while flagged is paused at the next update.
void StreamTable::setPausedAll(bool paused) {
  for (StreamController* channel : channels_) channel->paused = paused;
}

void StreamTable::setPaused(std::int32_t group, bool paused) {
  forGroup(group, kAllChannels, [&](StreamController& channel) { channel.paused = paused; });
}

void StreamTable::fadeTo(std::int32_t group, float duration, float volume, std::int32_t index) {
  const StreamAttribute* found = attribute(group);
  // Scaled like the volume in request, so both use the same range: 0.5 with a group scale of 0.8
  // fades to 0.4.
  const float scaled = volume * (found ? found->volumeScale : 1.0f);
  forGroup(group, index, [&](StreamController& channel) { channel.handle.fadeTo(scaled, duration); });
}

void StreamTable::setPitch(std::int32_t group, float ratio, std::int32_t index) {
  forGroup(group, index, [&](StreamController& channel) { channel.handle.setPitch(ratio); });
}

void StreamTable::setPosition(std::int32_t group, const math::Vector4& position, std::int32_t index) {
  const float at[4] = {position.x, position.y, position.z, position.w};
  forGroup(group, index, [&](StreamController& channel) {
    // Stored as well as sent to the voice, so that a positioned stream still loading begins at the
    // new place.
    channel.position = position;
    channel.handle.setPosition(at);
  });
}

// Reports the first channel that sounds, has a named request waiting or is in states 11 to 30. The
// name copied can be empty, as when that channel is being stopped.
bool StreamTable::findPlaying(std::int32_t group, char* buffer, std::uint32_t length) const {
  for (const StreamController* channel : channels_) {
    if (channel->group != group) continue;
    if (channel->handle.isActive() || (channel->streamName[0] && channel->requestPending) ||
        (channel->state >= 11 && channel->state <= 30)) {
      if (buffer && length) std::snprintf(buffer, length, "%s", channel->streamName);
      return true;
    }
  }
  return false;
}

// Unlike findPlaying this looks through the whole group, so the buffer ends up with the name of
// the last busy channel that has one. sheetRequested covers the time between asking for the sheet
// and having a voice.
bool StreamTable::isBusy(std::int32_t group, char* buffer, std::uint32_t length) const {
  bool busy = false;
  for (const StreamController* channel : channels_) {
    if (channel->group != group) continue;
    if (channel->handle.isActive() || (channel->streamName[0] && channel->requestPending) ||
        channel->sheetRequested) {
      busy = true;
      if (buffer && length && channel->streamName[0]) std::snprintf(buffer, length, "%s", channel->streamName);
    }
  }
  return busy;
}

template <class Test>
bool StreamTable::firstAnswering(std::int32_t group, char* buffer, std::uint32_t length, Test test) const {
  for (const StreamController* channel : channels_) {
    if (channel->group != group || !test(channel->handle)) continue;
    if (buffer && length) std::snprintf(buffer, length, "%s", channel->streamName);
    return true;
  }
  return false;
}

bool StreamTable::isPaused(std::int32_t group, char* buffer, std::uint32_t length) const {
  return firstAnswering(group, buffer, length, [](const SoundHandle& handle) { return handle.isPaused(); });
}

bool StreamTable::isFading(std::int32_t group, char* buffer, std::uint32_t length) const {
  return firstAnswering(group, buffer, length, [](const SoundHandle& handle) { return handle.isFading(); });
}

bool StreamTable::isFadingIn(std::int32_t group, char* buffer, std::uint32_t length) const {
  return firstAnswering(group, buffer, length, [](const SoundHandle& handle) { return handle.isFadingIn(); });
}

bool StreamTable::isFadingOut(std::int32_t group, char* buffer, std::uint32_t length) const {
  return firstAnswering(group, buffer, length, [](const SoundHandle& handle) { return handle.isFadingOut(); });
}

double StreamTable::getTime(std::int32_t group) const {
  const StreamController* main = primary(group);
  return main && main->handle.isActive() ? main->handle.getTime() : 0.0;
}

// The gate that lets a group's channels start together. Channels at rest or in error do not count,
// which also leaves out an old stream still sounding, as it rests in kStreamWait. Each other
// channel with a sheet must be playing and past kStreamDec. False when no channel counts.
bool StreamTable::allReady(std::int32_t group) const {
  bool any = false;
  for (const StreamController* channel : channels_) {
    if (channel->group != group) continue;
    if (inFamily(channel->state, kStreamWait) || inFamily(channel->state, kStreamError)) continue;
    any = true;
    if (channel->sheetId == kNoCueSheet) continue;
    if (inFamily(channel->state, kStreamFadeOut) || inFamily(channel->state, kStreamStop) ||
        inFamily(channel->state, kStreamDec) || !channel->handle.isPlaying()) {
      return false;
    }
  }
  return any;
}

// Registers a name once, so its play time is recorded from now on. The time 0.0 means there is
// nothing to resume, and step then uses the start time of the request.
void StreamTable::addResumePoint(const char* name) {
  if (!name) return;
  for (const ResumePoint& point : resumePoints_) {
    if (std::strcmp(point.name, name) == 0) return;
  }
  ResumePoint point = {};
  if (!copyName(point.name, sizeof point.name, name)) return;
  point.time = 0.0;
  resumePoints_.push(point);
}

void StreamTable::removeResumePoint(const char* name) {
  if (!name) return;
  for (std::uint32_t i = 0; i < resumePoints_.count(); ++i) {
    if (std::strcmp(resumePoints_[i].name, name) == 0) {
      resumePoints_.eraseAt(i);
      // Names are unique in the list, so the search can end here, before the erase shifts any
      // index still to be visited.
      return;
    }
  }
}

void StreamTable::clearResumePoints() { resumePoints_.clear(); }

// Names stay registered, so their next stop records a time again.
void StreamTable::zeroResumePoints() {
  for (ResumePoint& point : resumePoints_) point.time = 0.0;
}

void StreamTable::setResumeTime(const char* name, double time) {
  if (!name) return;
  for (ResumePoint& point : resumePoints_) {
    if (std::strcmp(point.name, name) == 0) point.time = time;
  }
}

double StreamTable::getResumeTime(const char* name) const {
  if (!name) return 0.0;
  for (const ResumePoint& point : resumePoints_) {
    if (std::strcmp(point.name, name) == 0) return point.time;
  }
  return 0.0;
}

// Each tag is four characters wide, so printed states line up in columns.
const char* StreamTable::stateTag(std::int32_t state) {
  switch (state) {
    case kStreamWait: return "WAIT";
    case kStreamReq: return "REQ ";
    case kStreamFadeIn: return "FI  ";
    case kStreamFadeIn + 1: return "FI+1";
    case kStreamFadeIn + 2: return "FI+2";
    case kStreamFadeIn + 3: return "FI+3";
    case kStreamFadeOut: return "FO  ";
    case kStreamFadeOut + 1: return "FO+1";
    case kStreamFadeOut + 2: return "FO+2";
    case kStreamFadeOut + 3: return "FO+3";
    case kStreamFadeOut + 4: return "FO+4";
    case kStreamStop: return "STOP";
    case kStreamStop + 1: return "ST+1";
    case kStreamStop + 2: return "ST+2";
    case kStreamError: return "ERR ";
    case kStreamDec: return "DEC ";
    case kStreamSync: return "SYNC";
    case kStreamReady: return "REDY";
    case kStreamStart: return "STRT";
    default: return "----";
  }
}

// Reads requestPending on a move to kStreamWait, so code that wants another request handled sets
// that flag before calling this.
void StreamTable::moveTo(StreamController& channel, std::int32_t state) {
  channel.state = state;
  channel.dirty = state == kStreamWait ? channel.requestPending : true;
}

void StreamTable::update(float dt) {
  for (StreamController* channel : channels_) {
    if (channel->group < 0) continue;
    StreamController& ch = *channel;
    // Brings the voice in line with the channel's pause flag, calling pause only on a difference.
    if (!isPrepared(ch.state) && ch.handle.isActive()) {
      if (ch.paused && !ch.handle.isPaused()) {
        ch.handle.pause(true);
      } else if (!ch.paused && ch.handle.isPaused()) {
        ch.handle.pause(false);
      }
    }
    if (!ch.streamName[0] && ch.requestPending) {
      // A stop that arrives before the stream sounds breaks off the start. kStreamFadeIn + 2 is
      // left out, so a sheet load under way is waited for first.
      if (inFamily(ch.state, kStreamFadeIn) && ch.state != kStreamFadeIn + 2) {
        moveTo(ch, kStreamWait);
        ch.sheetRequested = false;
      } else if (isPrepared(ch.state) || inFamily(ch.state, kStreamStart)) {
        // The voice is still paused here and kStreamReq waits on a paused voice. Outside the
        // prepared states the pause check above releases it at the next update, and it can then be
        // stopped.
        moveTo(ch, kStreamWait);
      }
    }
    // Every move continues in the same frame; the bound only guards a
    // request that would bounce between states for ever.
    for (std::int32_t moves = 0; moves < 32 && step(ch, dt); ++moves) {
    }
  }
}

// One move of the state machine. True means the state changed and update calls again in the same
// frame; false means the channel waits for something and is looked at again next frame.
bool StreamTable::step(StreamController& ch, float dt) {
  SoundManager* manager = SoundManager::getInstance();
  switch (ch.state) {
    // The resting state, both for a silent channel and for one whose stream is sounding. With no
    // request waiting, only a primary whose voice has ended goes on to the next playlist name.
    case kStreamWait: {
      if (ch.requestPending) {
        ch.requestPending = false;
        moveTo(ch, kStreamReq);
        return true;
      }
      StreamAttribute* found = ch.isPrimary && !ch.layerOf ? attribute(ch.group) : nullptr;
      if (found && found->playlist.count() && !ch.handle.isActive()) {
        // ch.volume already contains the group scale and request multiplies it in again, so it is
        // divided out first. With 0.8 asked and a scale of 0.5 the channel holds 0.4; 0.4 / 0.5
        // gives 0.8 and request makes 0.4 again. Undivided, each track would be half as loud as
        // the last. A scale of 0 or less is taken as 1 to avoid the division.
        const float scale = found->volumeScale > 0.0f ? found->volumeScale : 1.0f;
        advancePlaylist(ch, *found, ch.fadeTime, ch.volume / scale, ch.startTime, ch.autoStart);
      }
      return false;
    }
    case kStreamReq: {
      // A voice in mid-fade or paused is left to finish or resume before the request touches it.
      if (ch.handle.isFading() || ch.handle.isPaused()) return false;
      if (ch.handle.isActive()) {
        const char* name = ch.handle.getName();
        if (name && std::strcmp(name, ch.streamName) == 0) {
          moveTo(ch, kStreamStart);
        } else {
          // Another stream, or a stop, while this one sounds: the old voice goes first. For a
          // named request the end of that path sets requestPending again, so the channel comes
          // back here without a voice and moves on to kStreamFadeIn.
          moveTo(ch, ch.fadeTime > 0.0f ? kStreamFadeOut : kStreamStop);
        }
      } else {
        moveTo(ch, ch.streamName[0] ? kStreamFadeIn : kStreamWait);
      }
      return true;
    }
    case kStreamFadeIn:
      // A stream that ended by itself leaves its sheet loaded, and the next one loads under the
      // same id, so the old reference is given back first.
      releaseSheet(ch);
      moveTo(ch, kStreamFadeIn + 1);
      return true;
    case kStreamFadeIn + 1: {
      ch.sheetRequested = true;
      if (ch.sheetId != kNoCueSheet) {
        char awb[Loader::kPathCapacity];
        char resolved[Loader::kPathCapacity];
        char acb[Loader::kPathCapacity];
        const int written = std::snprintf(awb, sizeof awb, "%s.awb", ch.streamName);
        const bool fits = written > 0 && static_cast<std::uint64_t>(written) < sizeof awb &&
                          Loader::resolvePath(resolved, awb) && copyName(acb, sizeof acb, resolved);
        if (!fits || !manager) {
          moveTo(ch, kStreamError);
          return true;
        }
        const std::size_t length = std::strlen(acb);
        // resolved ends in ".awb" or a form the hook gave; the ACB sits beside it.
        char* dot = std::strrchr(acb, '.');
        // Swaps the extension in place: in "bgm/a.awb" the dot is at 5 and the length is 9, so 5 +
        // 4 <= 9 holds. The test makes sure three characters follow the dot, and the copy leaves
        // the terminator alone.
        if (dot && static_cast<std::size_t>(dot - acb) + 4 <= length) std::memcpy(dot + 1, "acb", 3);
        manager->loadStreamCueSheet(ch.sheetId, acb, resolved);
      }
      moveTo(ch, kStreamFadeIn + 2);
      return true;
    }
    case kStreamFadeIn + 2:
      if (ch.sheetId != kNoCueSheet) {
        if (!manager) {
          moveTo(ch, kStreamError);
          return true;
        }
        // The wait for the load is spread over frames; the main loop is not held up.
        if (manager->isCueSheetLoading(ch.sheetId)) return false;
        if (manager->isCueSheetFailed(ch.sheetId)) {
          moveTo(ch, kStreamError);
          return true;
        }
      }
      moveTo(ch, kStreamFadeIn + 3);
      return true;
    case kStreamFadeIn + 3: {
      // A stored time wins over the requested start time, but only for streams asked for by cue
      // name.
      const double resume = ch.cueName[0] ? getResumeTime(ch.cueName) : 0.0;
      const double start = resume > 0.0 ? resume : ch.startTime;
      SoundHandle played;
      if (manager) {
        if (ch.sheetId == kNoCueSheet) {
          char awb[Loader::kPathCapacity];
          const int written = std::snprintf(awb, sizeof awb, "%s.awb", ch.streamName);
          if (written > 0 && static_cast<std::uint64_t>(written) < sizeof awb) {
            played = ch.positioned ? manager->playWithoutSheetAt(awb, ch.position, 0.0f, start, false)
                                   : manager->playWithoutSheet(awb, 0.0f, start, false);
            // Playback used the name with ".awb" added. request and kStreamReq compare the voice's
            // name with streamName, so the voice is given the plain one.
            played.setName(ch.streamName);
          }
        } else if (ch.cueName[0]) {
          played = ch.positioned ? manager->playStreamCueByNameAt(ch.sheetId, ch.cueName, ch.position, 0.0f, start, false)
                                 : manager->playStreamCueByName(ch.sheetId, ch.cueName, 0.0f, start, false);
        } else {
          played = ch.positioned ? manager->playStreamCueByIdAt(ch.sheetId, ch.cueId, ch.position, 0.0f, start, false)
                                 : manager->playStreamCueById(ch.sheetId, ch.cueId, 0.0f, start, false);
        }
      }
      ch.handle = played;
      ch.decTime = 0.0f;
      if (ch.handle.isEmpty()) {
        // Makes kStreamError send the channel back for another try instead of leaving it there
        // until the count runs out.
        ch.requestPending = true;
        moveTo(ch, kStreamError);
        return true;
      }
      ch.sheetRequested = false;
      // The voice was asked not to start at once, so its marks, option, user value, fade and pause
      // are all in place before commit. The pause holds it silent until kStreamStart.
      if (ch.markIgnoreVolume) ch.handle.setIgnoreVolume();
      if (ch.markIgnorePan) ch.handle.setIgnorePan();
      if (ch.option) ch.handle.setOption(1);
      ch.handle.setUserValue(ch.userValue);
      ch.handle.fade(ch.fadeTime, 0.0f, ch.volume);
      ch.handle.pause(true);
      ch.handle.commit();
      moveTo(ch, kStreamDec);
      return true;
    }
    case kStreamFadeOut:
      moveTo(ch, kStreamFadeOut + 1);
      return true;
    case kStreamFadeOut + 1:
      ch.handle.fade(ch.fadeTime, -1.0f, 0.0f);
      moveTo(ch, kStreamFadeOut + 2);
      return true;
    case kStreamFadeOut + 2:
      if (ch.handle.isFading()) return false;
      moveTo(ch, kStreamFadeOut + 3);
      return true;
    case kStreamFadeOut + 3:
    case kStreamStop + 1:
      // The order matters: the time is read while the voice exists, and the sheet is released only
      // after the voice that plays from it has stopped.
      storeResume(ch);
      ch.handle.stop(0.0f, false);
      releaseSheet(ch);
      moveTo(ch, ch.state == kStreamStop + 1 ? kStreamStop + 2 : kStreamFadeOut + 4);
      return true;
    case kStreamFadeOut + 4:
    case kStreamStop + 2:
      // A name here means this stop made room for a new stream, so the request is raised again.
      // After a plain stop the name is empty and the channel stays at rest.
      if (ch.streamName[0]) ch.requestPending = true;
      moveTo(ch, kStreamWait);
      return true;
    case kStreamStop:
      moveTo(ch, kStreamStop + 1);
      return true;
    case kStreamError:
      // With a limit of n, n visits pass and the next one gives up, resets the channel and
      // releases its sheet. A failed load has no request waiting, so it stays here and uses up one
      // visit per frame.
      if (ch.errorCount++ >= kErrorLimit) {
        resetChannel(ch);
        releaseSheet(ch);
        return false;
      }
      if (ch.requestPending) {
        moveTo(ch, kStreamWait);
        return true;
      }
      return false;
    case kStreamDec:
      ch.decTime += dt;
      if (ch.handle.isPlaying()) {
        moveTo(ch, kStreamSync);
        return true;
      }
      // The voice did not begin to play in time: it is dropped and the same request goes through
      // loading and playing again.
      if (ch.decTime >= kDecTimeout) {
        ch.handle.stop(0.0f, false);
        ch.requestPending = true;
        moveTo(ch, kStreamWait);
        return true;
      }
      return false;
    case kStreamSync:
      if (!allReady(ch.group)) return false;
      moveTo(ch, kStreamReady);
      return true;
    case kStreamReady:
      // A stream requested without autoStart stays here, loaded and paused, until the flag is set.
      if (!ch.autoStart) return false;
      moveTo(ch, kStreamStart);
      return true;
    case kStreamStart:
      ch.handle.pause(false);
      // The old stream is told to stop only now that the new one is heard, with the fade-out time
      // request stored on it. An idle partner passes through kStreamReq and comes back to rest.
      if (ch.isPrimary && ch.partner) stopRequest(*ch.partner, ch.partner->fadeTime);
      moveTo(ch, kStreamWait);
      return true;
    default:
      moveTo(ch, kStreamWait);
      return true;
  }
}

}  // namespace ovn::sound
