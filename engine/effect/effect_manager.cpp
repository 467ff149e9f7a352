#include "engine/effect/effect_manager.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_resource_manager.h"

namespace ovn {
namespace {

EffectManager* instance = nullptr;
constexpr std::uint32_t kSerialLimit = 0x10000;

// The first request of requests with serial (the upper 16 bits of its serial
// base), or null; serial 0 names nothing. The caller holds the lock.
template <class Requests>
auto requestOfSerial(Requests& requests, std::uint32_t serial) -> decltype(&requests[0]) {
  for (std::uint32_t i = 0; serial != 0 && i < requests.count(); ++i) {
    if (static_cast<std::uint32_t>(requests[i].serialBase) >> 16 == serial) return &requests[i];
  }
  return nullptr;
}

}  // namespace

EffectManager* EffectManager::create(std::uint32_t emitters, std::uint32_t particles, std::uint32_t requests,
                                     bool doublePools) {
  if (instance) return instance;
  void* block = memory::allocate(sizeof(EffectManager), "EffectManager", 0);
  if (block) instance = new (block) EffectManager(emitters * 2, particles * 2, requests * 2, doublePools);
  return instance;
}

EffectManager* EffectManager::getInstance() { return instance; }

void EffectManager::destroyInstance() {
  if (!instance) return;
  instance->~EffectManager();
  memory::release(instance);
  instance = nullptr;
}

EffectManager::EffectManager(std::uint32_t emitters, std::uint32_t particles, std::uint32_t requests,
                             bool doublePools)
    : maxRequests_(requests) {
  emitterSystem_.initPools(emitters, particles, doublePools);
  requests_.reserve(requests);
}

std::uint32_t EffectManager::play(const EfpHandle* package, const void* targetModel, const math::Matrix4* followMatrix,
                                  const float position[4], const float rotation[4], float scale,
                                  const float color[4], std::uint8_t cameraMask, const void* owner, std::int32_t id,
                                  std::int32_t tag, std::int16_t nodeFilter, std::int16_t emitterFilter) {
  thread::ScopedLock hold(lock_);
  if (!package || requests_.count() >= maxRequests_) return 0;
  if (++lastSerial_ >= kSerialLimit) lastSerial_ = 1;
  EffectPlayRequest request;
  request.package = package;
  if (followMatrix) {
    request.target = followMatrix;
    request.flags = EffectPlayRequest::kFlagFollowMatrix;
  } else {
    request.target = targetModel;
  }
  request.cameraMask = cameraMask;
  request.nodeFilter = nodeFilter;
  request.emitterFilter = emitterFilter;
  request.owner = owner;
  request.id = id;
  request.tag = tag;
  request.scale = scale;
  if (position) std::memcpy(request.position, position, sizeof(request.position));
  if (rotation) std::memcpy(request.rotation, rotation, sizeof(request.rotation));
  if (color) std::memcpy(request.color, color, sizeof(request.color));
  request.serialBase = static_cast<std::int32_t>(lastSerial_ << 16);
  requests_.push(request);
  return lastSerial_;
}

void EffectManager::setModelCallbacks(BoneMatrixCallback bone, RootMatrixCallback root) {
  thread::ScopedLock hold(lock_);
  boneMatrixCallback_ = bone;
  rootMatrixCallback_ = root;
  emitterSystem_.hooks().boneMatrix = bone;
}

EffectManager::BoneMatrixCallback EffectManager::boneMatrixCallback() const {
  thread::ScopedLock hold(lock_);
  return boneMatrixCallback_;
}

EffectManager::RootMatrixCallback EffectManager::rootMatrixCallback() const {
  thread::ScopedLock hold(lock_);
  return rootMatrixCallback_;
}

template <class Change>
void EffectManager::forEachRequest(const void* owner, std::int32_t id, Change change) {
  thread::ScopedLock hold(lock_);
  for (EffectPlayRequest& request : requests_) {
    if (request.owner == owner && (id == kAllIds || request.id == id)) change(request);
  }
}

template <class Match>
void EffectManager::removeRequests(Match match) {
  thread::ScopedLock hold(lock_);
  for (std::uint32_t i = 0; i < requests_.count();) {
    if (match(requests_[i])) {
      requests_.eraseAt(i);
    } else {
      ++i;
    }
  }
}

std::uint32_t EffectManager::playEffect(EffectHandle* effect, std::int32_t emitterFilter, std::int32_t attachKind,
                                       const void* target, const float position[4], const float rotation[4],
                                       float scale, const float color[4], const void* owner, std::int32_t id,
                                       std::int32_t tag, std::int32_t attachFlags, std::int32_t detachFrame) {
  thread::ScopedLock hold(lock_);
  emitterSystem_.setCurrentOwner(owner, id);
  emitterSystem_.setCurrentTag(tag);
  return startEffect(effect, emitterFilter, attachKind, target, position, rotation, scale, color, attachFlags,
                     detachFrame);
}

std::uint32_t EffectManager::startEffect(EffectHandle* effect, std::int32_t emitterFilter,
                                        std::int32_t attachKind, const void* target, const float position[4],
                                        const float rotation[4], float scale, const float color[4],
                                        std::int32_t attachFlags, std::int32_t detachFrame) {
  if (!effect) return 0;
  // The handle is polled here: it takes its data once the file has loaded.
  if (effect->isLoading() || !effect->data()) return 0;
  emitterSystem_.setCurrentEffect(effect);
  return emitterSystem_.startEffect(effect->data(), emitterFilter, attachKind, target, position, rotation, scale,
                                    color, attachFlags, detachFrame);
}

void EffectManager::stop(const void* owner, std::int32_t id, bool soft) {
  thread::ScopedLock hold(lock_);
  // Expiring requests end with their emitters, which comes with the frame
  // step of requests.
  if (!soft) {
    removeRequests([owner, id](const EffectPlayRequest& request) {
      return request.owner == owner && (id == kAllIds || request.id == id);
    });
  }
  emitterSystem_.stopEmitters(owner, id, soft);
}

void EffectManager::releasePackage(const EfpHandle* package, bool) {
  if (!package) return;
  removeRequests([package](const EffectPlayRequest& request) { return request.package == package; });
}

void EffectManager::setRequestFlags(std::uint32_t serial, std::uint32_t bits) {
  thread::ScopedLock hold(lock_);
  if (EffectPlayRequest* request = requestOfSerial(requests_, serial)) request->flags |= bits;
}

float EffectManager::getRequestTimer(std::uint32_t serial) const {
  thread::ScopedLock hold(lock_);
  const EffectPlayRequest* request = requestOfSerial(requests_, serial);
  return request ? request->currentFrame : -1.0f;
}

bool EffectManager::getRequestPosition(std::uint32_t serial, float out[4]) const {
  thread::ScopedLock hold(lock_);
  const EffectPlayRequest* request = requestOfSerial(requests_, serial);
  if (!request || !out) return false;
  std::memcpy(out, request->position, sizeof(request->position));
  return true;
}

void EffectManager::setSpeed(const void* owner, std::int32_t id, float speed) {
  forEachRequest(owner, id, [speed](EffectPlayRequest& request) { request.speed = speed; });
  thread::ScopedLock hold(lock_);
  emitterSystem_.setSpeed(owner, id, speed);
}

void EffectManager::setPaused(const void* owner, std::int32_t id, bool paused) {
  setSpeed(owner, id, paused ? 0.0f : 1.0f);
}

void EffectManager::setDrawLayer(const void* owner, std::int32_t id, std::int32_t layer) {
  forEachRequest(owner, id,
                 [layer](EffectPlayRequest& request) { request.drawLayer = static_cast<std::int16_t>(layer); });
  thread::ScopedLock hold(lock_);
  emitterSystem_.setDrawLayer(owner, id, layer);
}

void EffectManager::setColor(const void* owner, std::int32_t id, const float color[4]) {
  if (!color) return;
  forEachRequest(owner, id,
                 [color](EffectPlayRequest& request) { std::memcpy(request.color, color, sizeof(request.color)); });
  thread::ScopedLock hold(lock_);
  emitterSystem_.setColor(owner, id, math::Vector4{color[0], color[1], color[2], color[3]});
}

void EffectManager::setFlags(const void* owner, std::int32_t id, std::uint32_t bits) {
  forEachRequest(owner, id, [bits](EffectPlayRequest& request) { request.flags |= bits; });
  thread::ScopedLock hold(lock_);
  emitterSystem_.setFlags(owner, id, static_cast<std::uint16_t>(bits));
}

void EffectManager::clearFlags(const void* owner, std::int32_t id, std::uint32_t bits) {
  forEachRequest(owner, id, [bits](EffectPlayRequest& request) { request.flags &= ~bits; });
}

void EffectManager::forwardFrames(const void* owner, std::int32_t id, float seconds, float step) {
  if (!(seconds > 0.0f) || !(step > 0.0f)) return;
  forEachRequest(owner, id, [seconds, step](EffectPlayRequest& request) {
    request.forwardTime += seconds;
    request.forwardStep = step;
  });
}

void EffectManager::setUserBit(const void* owner, std::int32_t id, std::int32_t bit) {
  if (bit < 0 || bit > 31) return;
  forEachRequest(owner, id, [bit](EffectPlayRequest& request) { request.userBits |= 1u << bit; });
}

void EffectManager::setTimeFactor(const void* owner, std::int32_t id, float factor) {
  thread::ScopedLock hold(lock_);
  for (EffectPlayRequest& request : requests_) {
    if (request.owner == owner && (id == kAllIds || request.id == id)) request.timeFactor = factor;
  }
}

const EffectPlayRequest* EffectManager::findRequest(const void* owner, std::int32_t id) const {
  thread::ScopedLock hold(lock_);
  for (const EffectPlayRequest& request : requests_) {
    if (request.owner == owner && request.id == id) return &request;
  }
  return nullptr;
}

void EffectManager::update(float dt) {
  // The emitter update runs without the lock: starts and control calls come
  // from the task phases before it.
  emitterSystem_.updateEmitters(dt * 30.0f);
}

void EffectManager::postUpdate() {
  emitterSystem_.retireAndCount();
  if (effect::EffectResourceManager* resources = effect::EffectResourceManager::getInstance()) resources->flush();
}

void EffectManager::swap() {}

}  // namespace ovn
