#include "game/sound/sound_stream.h"

#include <cstring>

#include "game/sound/sound_manager.h"

namespace vask {
namespace {

SoundStream* instance = nullptr;

void copyName(char (&out)[SoundStream::kNameCapacity], const char* name) {
  std::memset(out, 0, sizeof out);
  if (name) std::strncpy(out, name, sizeof out - 1);
}

// A slot's name against a caller's, as far as the slot keeps names.
bool sameName(const char (&kept)[SoundStream::kNameCapacity], const char* name) {
  return name && std::strncmp(kept, name, SoundStream::kNameCapacity - 1) == 0;
}

}  // namespace

SoundStream* SoundStream::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("SoundStream") SoundStream(parent);
  return instance;
}

SoundStream* SoundStream::getInstance() { return instance; }

SoundStream::~SoundStream() {
  if (instance == this) instance = nullptr;
}

std::int32_t SoundStream::levelOf(std::int32_t priority, std::int32_t level) {
  if (level >= 1 && level <= 4) return level;
  if (priority >= 9) return 4;
  if (priority >= 6) return 3;
  if (priority >= 3) return 2;
  return 1;
}

void SoundStream::enqueue(const Request& request) {
  if (queue_.count() >= kQueueCapacity) return;
  queue_.push(request);
}

void SoundStream::requestPlay(const char* cueName, std::int32_t priority, std::int32_t level, std::int32_t flag,
                              float a, float b, float c, std::int32_t option) {
  Request request;
  request.kind = RequestKind::kPlay;
  copyName(request.name, cueName);
  request.level = levelOf(priority, level);
  request.flag = flag;
  request.settings[0] = a;
  request.settings[1] = b;
  request.settings[2] = c;
  request.option = option;
  enqueue(request);
}

void SoundStream::requestById(std::int32_t id, float fadeTime, std::int32_t flag) {
  Request request;
  request.kind = RequestKind::kById;
  request.id = id;
  request.fadeTime = fadeTime;
  request.flag = flag;
  enqueue(request);
}

void SoundStream::requestByName(const char* cueName, float fadeTime, std::int32_t flag) {
  Request request;
  request.kind = RequestKind::kByName;
  copyName(request.name, cueName);
  request.fadeTime = fadeTime;
  request.flag = flag;
  enqueue(request);
}

void SoundStream::requestStop(float fadeTime, std::int32_t flag) {
  Request request;
  request.kind = RequestKind::kStop;
  request.fadeTime = fadeTime;
  request.flag = flag;
  enqueue(request);
}

void SoundStream::clearRequests() {
  queue_.clear();
  current_ = Request{};
  hasCurrent_ = false;
  for (SubBgmSlot& entry : subBgm_) entry = SubBgmSlot{};
}

void SoundStream::releaseBgmLayer() {
  if (hasCurrent_) requestStop(-1.0f, 0);
}

void SoundStream::execute(float dt) {
  updateVoice(dt);
  for (std::uint32_t i = 0; i < queue_.count(); ++i) {
    const Request& request = queue_[i];
    if (request.kind == RequestKind::kStop) {
      current_ = Request{};
      hasCurrent_ = false;
    } else {
      current_ = request;
      hasCurrent_ = true;
    }
  }
  queue_.clear();
}

std::int32_t SoundStream::playVoiceWithPriority(const char* name, std::int32_t flags, float fade,
                                                std::int32_t chainId) {
  if (!SoundManager::getInstance()) return 0;
  if (!(flags & kVoiceFollowUp) && voice_.playing && (voice_.priority & 0xFFFF) < (flags & 0xFFFF)) return 0;
  return startVoice(name, flags, fade, chainId);
}

std::int32_t SoundStream::playVoiceAt(const char* name, std::int32_t flags, const float*, float fade,
                                     std::int32_t chainId) {
  return playVoiceWithPriority(name, flags, fade, chainId);
}

std::int32_t SoundStream::startVoice(const char* name, std::int32_t flags, float fade, std::int32_t chainId) {
  if (voice_.playing) {
    // At most one follow-up waits for the playing line: the latest.
    for (std::uint32_t i = 0; i < voice_.queue.count();) {
      if (voice_.queue[i].chainId == voice_.id) {
        voice_.queue.eraseAt(i);
      } else {
        ++i;
      }
    }
  }
  if (flags & kVoiceFollowUp) {
    FollowUp entry;
    copyName(entry.name, name);
    entry.fade = fade;
    entry.chainId = chainId;
    voice_.queue.push(entry);
    return chainId;
  }
  if (++voice_.nextId == 0) voice_.nextId = 1;
  voice_.priority = flags;
  voice_.playing = true;
  copyName(voice_.name, name);
  voice_.startTime = voice_.clock;
  voice_.id = voice_.nextId;
  return voice_.id;
}

void SoundStream::updateVoice(float dt) {
  voice_.clock += dt;
  // No stream channel plays a line: a playing line has ended by now.
  if (!voice_.playing) return;
  const std::int32_t finished = voice_.id;
  for (std::uint32_t i = 0; i < voice_.queue.count(); ++i) {
    if (voice_.queue[i].chainId != finished) continue;
    const FollowUp next = voice_.queue[i];
    voice_.queue.eraseAt(i);
    startVoice(next.name, voice_.priority, next.fade, next.chainId);
    return;
  }
  voice_.playing = false;
  voice_.priority = kVoiceIdlePriority;
  voice_.name[0] = '\0';
  voice_.startTime = 0.0f;
  voice_.id = 0;
}

bool SoundStream::isVoiceBusy(std::int32_t value) const {
  if (!voice_.playing) return false;
  if (voice_.priority == value) return true;
  for (const FollowUp& entry : voice_.queue) {
    if (entry.chainId == voice_.id) return true;
  }
  return false;
}

void SoundStream::playSubBgm(const char* name, std::int32_t slot, float, float volume, float, bool positioned,
                             const float* position) {
  if (slot < 1 || slot > kSubBgmSlots) return;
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
  // The stream itself starts with the stream channels; the slot records it.
  if (starting) entry.playing = 1;
}

void SoundStream::stopSubBgm(const char* name, std::int32_t slot, float fade, bool all) {
  if (!name || !name[0] || slot < 1 || slot > kSubBgmSlots || !sameName(subBgm_[slot].name, name)) return;
  releaseBgmLayer(slot, fade, all);
}

void SoundStream::releaseBgmLayer(std::int32_t slot, float fade, bool all) {
  if (all) {
    for (SubBgmSlot& entry : subBgm_) entry.playing = 0;
    return;
  }
  if (slot < 1 || slot > kSubBgmSlots) return;
  std::int32_t next = 0;
  for (std::int32_t i = kSubBgmSlots; i >= 1 && next == 0; --i) {
    if (i != slot && subBgm_[i].name[0]) next = i;
  }
  subBgm_[slot].name[0] = '\0';
  subBgm_[slot].playing = 0;
  if (next == 0) return;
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

bool SoundStream::findPlaying(ovn::SimpleString& out) const {
  // The latest queued request decides what is about to play.
  for (std::uint32_t i = queue_.count(); i > 0; --i) {
    const Request& request = queue_[i - 1];
    if (request.kind == RequestKind::kStop) return false;
    out.assignCStr(request.name);
    return true;
  }
  if (!hasCurrent_) return false;
  out.assignCStr(current_.name);
  return true;
}

}  // namespace vask
