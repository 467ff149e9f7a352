#include "game/sound/sound_stream.h"

#include <cstring>

namespace vask {
namespace {

SoundStream* instance = nullptr;

void copyName(char (&out)[SoundStream::kNameCapacity], const char* name) {
  std::memset(out, 0, sizeof out);
  if (name) std::strncpy(out, name, sizeof out - 1);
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

void SoundStream::resetRequestState() {
  queue_.clear();
  current_ = Request{};
  hasCurrent_ = false;
}

void SoundStream::releaseBgmLayer() {
  if (hasCurrent_) requestStop(-1.0f, 0);
}

void SoundStream::execute(float) {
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
