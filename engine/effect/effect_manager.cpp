/*
 * Plays effect packages as timed requests and runs the emitters they start. A play call queues a
 * request known by a serial and by (owner, id); update moves the request timelines, and a node
 * whose start frame is crossed starts in emitterSystem_ under the request's serialBase plus the
 * node index. Control calls edit the queued requests, which shapes nodes still to start, and many
 * of them also reach the live emitters. After the step, postUpdate retires emitters and checks the
 * draw limits, registerDraw enters the draw layers, and Render picks its pass from the current
 * layer. Requests, their index and the emitter calls share lock_; removing a request must be
 * followed by requestsMoved(), because the index stores array positions.
 */
#include "engine/effect/effect_manager.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/process_barrier.h"
#include "engine/diag/mindows.h"
#include "engine/diag/profiler.h"
#include "engine/effect/effect_draw_buffer.h"
#include "engine/effect/effect_draw_pass.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_model.h"
#include "engine/effect/effect_package.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/effect/effect_step.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/light/chara_light.h"

namespace ovn {
namespace {

namespace m = math;

EffectManager* instance = nullptr;
// A serial fills the upper 16 bits of a 32-bit node key and the node index the lower 16, so
// serials must stay below this limit.
constexpr std::uint32_t kSerialLimit = 0x10000;
// Turns seconds into timeline frames: a frameTime of 1/60 second advances a timeline by 0.5 frame
// per tick.
constexpr float kFramesPerSecond = 30.0f;
// Bits 2, 3 and 4 of a request's categories feed the emitter system's selection switches with the
// same numbers; startNode does the copying.
constexpr std::uint32_t kFirstCategorySwitch = 2;
constexpr std::uint32_t kCategorySwitches = 3;
// Ticks one request step may run: ten seconds of timeline.
constexpr float kMaxTicksPerStep = 300.0f;

// The draw layers the retire pass gathers into drawBits, the render layer
// and key each one enters.
struct LayerEntry {
  std::uint32_t bit;
  std::int32_t layer;
  float key;
};
constexpr LayerEntry kDrawBitLayers[] = {
    {0x10, LayerManager::k2D3DObject, 10.0f},
    {0x20, LayerManager::k2D3DObjectTop, 10.0f},
    {0x40, LayerManager::k2DObject, 10000.0f},
    {0x80, LayerManager::k2DObjectTop, 10.0f},
};

// One row of the render-layer table: the profiler scope, the draw layer
// the pass draws and the drawing camera (-1: unchanged).
struct PassRow {
  std::int32_t layer;
  const char* scope;
  std::int32_t drawLayer;
  std::int32_t camera;
};
// Render takes the row whose layer equals the current one. A layer without a row falls through to
// the EX pass or the default pass.
constexpr PassRow kPassRows[] = {
    {LayerManager::kCompositeL, "EfxMng_2D_COMP_L", 17, 2},
    {LayerManager::kCompositeR, "EfxMng_2D_COMP_R", 18, 3},
    {LayerManager::kPostClear, "EfxMng_Clear2D", 19, -1},
    {LayerManager::k2DObject, "EfxMng_2D", 21, 1},
    {LayerManager::k2D3DObject, "EfxMng_2D3D", 16, 1},
    {LayerManager::k2DObjectTop, "EfxMng_2D_TOP", 22, 1},
    {LayerManager::k2D3DObjectTop, "EfxMng_2D3D_TOP", 20, 1},
};

// kAllIds widens the match to all requests of the owner; the owner itself has no wildcard, so a
// null owner matches only requests played with a null owner.
bool matchesKey(const EffectPlayRequest& r, const void* owner, std::int32_t id) {
  return r.owner == owner && (id == EffectManager::kAllIds || r.id == id);
}

// A negative filter lets all nodes through; otherwise just the node with that index passes.
bool passesNodeFilter(const EffectPlayRequest& r, std::int32_t i) { return r.nodeFilter < 0 || r.nodeFilter == i; }

// A null input selects the four fallback values, so callers of play may leave out position,
// rotation or color. A given input must hold four floats.
void copy4(float out[4], const float* in, float w0, float w1, float w2, float w3) {
  if (in) {
    std::memcpy(out, in, 4 * sizeof(float));
  } else {
    out[0] = w0, out[1] = w1, out[2] = w2, out[3] = w3;
  }
}

void store(float out[4], const m::Vector4& v) {
  out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = v.w;
}

// The default light sampler: the character lights at the position, weight
// 0.5.
bool sampleCharaLight(SHCoefficients& out, const m::Vector4& position) {
  const CharaLight* lights = CharaLight::instance_;
  return lights && lights->evaluate(out, position, 0.5f);
}

LayerManager* layerManager() {
  RenderManager* render = RenderManager::getInstance();
  return render ? render->getLayerManager() : nullptr;
}

}  // namespace

// ---- Creation ----

EffectManager* EffectManager::create(std::uint32_t emitters, std::uint32_t particles, std::uint32_t requests,
                                     bool doublePools) {
  // A second call returns the existing manager and ignores the new sizes.
  if (instance) return instance;
  void* block = memory::allocate(sizeof(EffectManager), "EffectManager", 0);
  // All three sizes are doubled here, so a call with 100 requests gives a queue of 200. If the
  // allocation failed, instance stays null and the caller gets null.
  if (block) instance = new (block) EffectManager(emitters * 2, particles * 2, requests * 2, doublePools);
  return instance;
}

EffectManager* EffectManager::getInstance() { return instance; }

void EffectManager::destroyInstance() {
  if (!instance) return;
  EffectManager* effects = instance;
  // The object was built by placement new in a block from memory::allocate, so it is destroyed by
  // hand before the block goes back. The destructor also clears instance, which lets create build
  // a new manager later.
  effects->~EffectManager();
  memory::release(effects);
}

EffectManager::EffectManager(std::uint32_t emitters, std::uint32_t particles, std::uint32_t requests,
                             bool doublePools)
    : maxRequests_(requests) {
  emitterSystem_.initPools(emitters, particles, doublePools);
  emitterSystem_.hooks().lightSampler = &sampleCharaLight;
  createEffectModelShaderList();
  // The whole capacity is reserved up front, and play refuses requests beyond maxRequests_, so the
  // queue never outgrows this or requestLinks_.
  requests_.reserve(requests);
  if (requests > 0) {
    // Four equal runs of slots: heads and tails for the owner chain, then heads and tails for the
    // (owner, id) chain. The power of two lets requestHead mask instead of divide; 200 requests
    // give 256 buckets and 1024 slots. With zero requests the table stays empty and lookups scan
    // the array.
    requestBuckets_.resize(4 * std::bit_ceil(requests));
    requestLinks_.resize(requests);
  }
  registerDebugItems();
}

EffectManager::~EffectManager() {
  emitterSystem_.freePools();
  destroyEffectModelShaderList();
  if (instance == this) instance = nullptr;
  // The menu items point at fields of this object, so the folder has to go before the memory does.
  // The menu may already be gone, in which case there is nothing to delete.
  if (debugFolder_ && Mindows::getInstance()) Mindows::deleteItem(debugFolder_);
  debugFolder_ = nullptr;
  requests_.clear();
}

void EffectManager::registerDebugItems() {
  Mindows* menu = Mindows::getInstance();
  // Without a debug menu the manager runs with no items, and an existing folder keeps a second
  // call from adding them twice.
  if (!menu || debugFolder_) return;
  debugFolder_ = menu->getRootFolder()->addFolder("Effect");
  if (!debugFolder_) return;
  EffectEmitterSystem::Hooks& hooks = emitterSystem_.hooks();
  // The menu receives the addresses of live fields, so an edit in the menu acts on the next update
  // without any callback.
  debugFolder_->addBool("Pause", &debugPause_);
  debugFolder_->addBool("ForwardFrame", &debugForwardFrame_);
  debugFolder_->addFloat("ThresholdCPU", &emitterSystem_.cpuThreshold(), 0.0f, 1000.0f, 1.0f);
  debugFolder_->addFloat("ThresholdGPU", &emitterSystem_.gpuThreshold(), 0.0f, 1000.0f, 1.0f);
  debugFolder_->addBool("ThresholdDraw", &emitterSystem_.thresholdDraw());
  debugFolder_->addBool("LightEnable", &hooks.lightEnable);
  debugFolder_->addBool("LightDebugDraw", &hooks.lightDebugDraw);
  debugFolder_->addBool("SwitchEffectLoadForce", &switchLoadForce_);
}

void EffectManager::setModelCallbacks(BoneMatrixCallback bone, RootMatrixCallback root) {
  thread::ScopedLock hold(lock_);
  boneMatrixCallback_ = bone;
  rootMatrixCallback_ = root;
  // The bone callback is kept twice: startNode uses the manager's copy to resolve bone lists, and
  // the emitter system gets its own through the hooks. Both must change together.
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

std::uint32_t EffectManager::requestCount() const {
  thread::ScopedLock hold(lock_);
  return requests_.count();
}

// ---- The lock ----

EffectManagerLock::EffectManagerLock() : fencedRelease_(!thread::hasProcessWideBarrier()) {}

// Slow path for a thread that found the lock taken. The sleeper is counted before the first
// attempt to take the lock; in the other order a release could fall between a failed attempt and
// the count, set no gate, and leave this thread waiting.
void EffectManagerLock::waitFor(const void* self) {
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  // Where a process-wide barrier exists, the rare waiter pays for the ordering and a release can
  // do without a fence. Where it does not, fencedRelease_ is set and the release side has to
  // provide the ordering.
  if (!fencedRelease_) thread::processWideBarrier();
  for (;;) {
    const void* none = nullptr;
    if (holder_.compare_exchange_strong(none, self, std::memory_order_seq_cst, std::memory_order_seq_cst)) break;
    // Every release from here on sees this sleeper and sets the gate; a set
    // meant for another sleeper costs one more try.
    gate_.wait();
  }
  // The count drops only once the lock is held. Relaxed order is enough, since a release that
  // still sees the old count merely sets the gate once more.
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

// ---- Playing ----

std::uint32_t EffectManager::play(const EfpHandle* package, const void* targetModel, const math::Matrix4* followMatrix,
                                  const float position[4], const float rotation[4], float scale,
                                  const float color[4], std::uint8_t cameraMask, const void* owner, std::int32_t id,
                                  std::int32_t tag, std::int16_t nodeFilter, std::int16_t emitterFilter) {
  thread::ScopedLock hold(lock_);
  // The current owner, id and tag are set before the checks below, so they change even when the
  // play is refused and 0 is returned.
  emitterSystem_.setCurrentOwner(owner, id);
  emitterSystem_.setCurrentTag(tag);
  if (!package || !package->data() || requests_.count() >= maxRequests_) return 0;
  // Serials run from 1 to 65535 and then begin again at 1. Zero is left out because it is the
  // result of a refused play and matches no request in requestOfSerial.
  if (++lastSerial_ >= kSerialLimit) lastSerial_ = 1;
  EffectPlayRequest request;
  request.package = package;
  // A follow matrix wins over the target model. The flag tells startNode which of the two the
  // untyped target pointer is.
  if (followMatrix) {
    request.target = followMatrix;
    request.flags = EffectPlayRequest::kFlagFollowMatrix;
  } else {
    request.target = targetModel;
  }
  request.owner = owner;
  request.id = id;
  request.tag = tag;
  request.scale = scale;
  copy4(request.position, position, 0.0f, 0.0f, 0.0f, 0.0f);
  copy4(request.rotation, rotation, 0.0f, 0.0f, 0.0f, 0.0f);
  copy4(request.color, color, 1.0f, 1.0f, 1.0f, 1.0f);
  // Node keys are this base plus the node index: serial 3 gives 0x30000, and its node 2 gets the
  // key 0x30002.
  request.serialBase = static_cast<std::int32_t>(lastSerial_ << 16);
  request.nodeFilter = nodeFilter;
  request.emitterFilter = emitterFilter;
  // Group and draw layer are not parameters; the request takes whatever the emitter system has as
  // current when play is called.
  request.group = static_cast<std::int16_t>(emitterSystem_.currentGroup());
  request.drawLayer = static_cast<std::int16_t>(emitterSystem_.currentDrawLayer());
  request.cameraMask = cameraMask;
  requests_.push(request);
  // A valid index is extended by the new last position. A stale one is left alone, since the next
  // lookup rebuilds it from the whole array.
  if (!requestIndexStale_) indexRequest(requests_.count() - 1);
  return lastSerial_;
}

// Starts one effect at once, without a request or timeline, so calls that work by request serial
// cannot find it. startEffect takes lock_ again while it is held here, which relies on the lock
// admitting its own holder.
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
  thread::ScopedLock hold(lock_);
  // The handle is polled here: it takes its data once the file has loaded.
  if (!effect->data() && (effect->isLoading() || !effect->data())) return 0;
  // The effect must be current before the start below, which is given only the effect's data and
  // not its handle.
  emitterSystem_.setCurrentEffect(effect);
  return emitterSystem_.startEffect(effect->data(), emitterFilter, attachKind, target, position, rotation, scale,
                                    color, attachFlags, detachFrame);
}

// ---- Control by (owner, id) ----

std::uint32_t EffectManager::requestHead(std::uint32_t chain, const void* owner, std::int32_t id) const {
  // Chain 0 hashes the owner alone, for lookups with kAllIds; chain 1 mixes in the id. The result
  // is the slot of the chain's head, and its tail lies one bucket count further on. With 256
  // buckets and a masked hash of 5, chain 1 has its head at 512 + 5 = 517 and its tail at 773.
  auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(owner));
  if (chain == 1) bits += static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) * 0xD6E8FEB86659FD93ull;
  // The count must be a power of two and not zero: the mask below depends on it, and callers have
  // to rule out an empty table first.
  const std::uint32_t buckets = requestBuckets_.count() / 4;
  return chain * 2 * buckets + (static_cast<std::uint32_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (buckets - 1));
}

// Appends one array position to both chains. Positions must be added in rising order, which keeps
// each chain in array order and makes the first match the same one a plain scan would find.
void EffectManager::indexRequest(std::uint32_t position) const {
  const std::uint32_t buckets = requestBuckets_.count() / 4;
  const void* const owner = requests_[position].owner;
  const std::int32_t id = requests_[position].id;
  RequestLink& link = requestLinks_[position];
  // Owner and id are copied into the link so that a walk can reject hash collisions without
  // reading the much larger request.
  link = RequestLink{owner, id, {-1, -1}};
  for (std::uint32_t chain = 0; chain < 2; ++chain) {
    const std::uint32_t head = requestHead(chain, owner, id);
    // An empty chain has tail -1, and the position is then written to the head; otherwise it goes
    // into the next field of the old last link. The tail moves only after that, as the write needs
    // its old value.
    std::int32_t& tail = requestBuckets_[head + buckets];
    (tail < 0 ? requestBuckets_[head] : requestLinks_[static_cast<std::uint32_t>(tail)].next[chain]) =
        static_cast<std::int32_t>(position);
    tail = static_cast<std::int32_t>(position);
  }
}

void EffectManager::buildRequestIndex() const {
  // All heads and tails must be emptied first, or old positions would stay linked into the new
  // chains. Old links need no clearing, because indexRequest overwrites each one before it can be
  // reached.
  for (std::int32_t& slot : requestBuckets_) slot = -1;
  for (std::uint32_t i = 0; i < requests_.count(); ++i) indexRequest(i);
  requestIndexStale_ = false;
}

// Calls visit with the array position of each matching request, in array order, until visit
// returns false. The caller holds lock_. The visitor may edit a request but must not remove one or
// change its owner or id, as the walk and the index depend on them.
template <class Visit>
void EffectManager::walkOwnerRequests(const void* owner, std::int32_t id, Visit visit) const {
  if (requestBuckets_.count() == 0) {
    for (std::uint32_t i = 0; i < requests_.count(); ++i) {
      if (matchesKey(requests_[i], owner, id) && !visit(i)) return;
    }
    return;
  }
  // The rebuild is put off until a lookup needs it, so a run of removals costs one rebuild and not
  // one each.
  if (requestIndexStale_) buildRequestIndex();
  const std::uint32_t chain = id == kAllIds ? 0 : 1;
  for (std::int32_t i = requestBuckets_[requestHead(chain, owner, id)]; i >= 0;) {
    const RequestLink& link = requestLinks_[static_cast<std::uint32_t>(i)];
    // Different keys can share a bucket, so owner and id are compared on each link. Chain 0 skips
    // the id test, having been chosen for kAllIds.
    if (link.owner == owner && (id == kAllIds || link.id == id) && !visit(static_cast<std::uint32_t>(i))) return;
    i = link.next[chain];
  }
}

template <class Change>
void EffectManager::forEachRequest(const void* owner, std::int32_t id, Change change) {
  walkOwnerRequests(owner, id, [&](std::uint32_t i) {
    change(requests_[i]);
    return true;
  });
}

// Scans the array instead of the index, because each removal makes the index stale. After a
// removal i stays put, since another request may now stand at that position.
template <class Match>
void EffectManager::removeRequests(Match match) {
  for (std::uint32_t i = 0; i < requests_.count();) {
    if (match(requests_[i])) {
      requests_.eraseAt(i);
      requestsMoved();
    } else {
      ++i;
    }
  }
}

bool EffectManager::isPlaying(const void* owner, std::int32_t id) const {
  thread::ScopedLock hold(lock_);
  bool found = false;
  // The assignment yields true and the negation stops the walk at the first match.
  walkOwnerRequests(owner, id, [&](std::uint32_t) { return !(found = true); });
  if (found) return true;
  // No request is left here, but emitters can outlive theirs, as after a soft stopRequest, so they
  // are asked too.
  return hasLiveEmitters() && emitterSystem_.hasEmitters(owner, id);
}

// A soft stop keeps the request but marks its timeline as expired, so it starts no more nodes;
// stepRequests removes it once its emitters are gone. A hard stop drops the request at once. The
// emitters get the same choice through the soft argument.
void EffectManager::stop(const void* owner, std::int32_t id, bool soft) {
  thread::ScopedLock hold(lock_);
  if (soft) {
    forEachRequest(owner, id, [](EffectPlayRequest& r) { r.currentFrame = EffectPlayRequest::kExpiring; });
  } else {
    removeRequests([owner, id](const EffectPlayRequest& r) { return matchesKey(r, owner, id); });
  }
  if (hasLiveEmitters()) emitterSystem_.stopEmitters(owner, id, soft);
}

// Requests keep all 32 bits, while emitters receive the low 16 only: 0x10001 reaches them as
// 0x0001. Bits above 15 therefore act on the request alone.
void EffectManager::setFlags(const void* owner, std::int32_t id, std::uint32_t bits) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [bits](EffectPlayRequest& r) { r.flags |= bits; });
  if (hasLiveEmitters()) emitterSystem_.setFlags(owner, id, static_cast<std::uint16_t>(bits));
}

void EffectManager::clearFlags(const void* owner, std::int32_t id, std::uint32_t bits) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [bits](EffectPlayRequest& r) { r.flags &= ~bits; });
  if (hasLiveEmitters()) emitterSystem_.clearFlags(owner, id, static_cast<std::uint16_t>(bits));
}

// The request is changed as well as the emitters so that nodes starting later use the new position
// too. The setters below follow the same pattern.
void EffectManager::setPosition(const void* owner, std::int32_t id, const math::Vector4& position) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [&](EffectPlayRequest& r) { store(r.position, position); });
  if (hasLiveEmitters()) emitterSystem_.setPosition(owner, id, position);
}

void EffectManager::addPosition(const void* owner, std::int32_t id, const math::Vector4& offset) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [&](EffectPlayRequest& r) {
    r.position[0] += offset.x, r.position[1] += offset.y, r.position[2] += offset.z, r.position[3] += offset.w;
  });
  if (hasLiveEmitters()) emitterSystem_.addPosition(owner, id, offset);
}

void EffectManager::setRotation(const void* owner, std::int32_t id, const math::Vector4& angles) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [&](EffectPlayRequest& r) { store(r.rotation, angles); });
  if (hasLiveEmitters()) emitterSystem_.setRotation(owner, id, angles);
}

void EffectManager::addRotation(const void* owner, std::int32_t id, const math::Vector4& angles) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [&](EffectPlayRequest& r) {
    r.rotation[0] += angles.x, r.rotation[1] += angles.y, r.rotation[2] += angles.z, r.rotation[3] += angles.w;
  });
  if (hasLiveEmitters()) emitterSystem_.addRotation(owner, id, angles);
}

// Requests hold no matrix, so it is split into the translation from row 3 and Euler angles. Scale
// in the matrix does not reach the request; the emitters are given the full matrix.
void EffectManager::setMatrix(const void* owner, std::int32_t id, const math::Matrix4& matrix) {
  thread::ScopedLock hold(lock_);
  const m::Vector4 translation{matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 0.0f};
  const m::Vector4 angles = m::matrixToEulerAngles(matrix);
  forEachRequest(owner, id, [&](EffectPlayRequest& r) {
    store(r.position, translation);
    store(r.rotation, angles);
  });
  if (hasLiveEmitters()) emitterSystem_.setMatrix(owner, id, matrix);
}

void EffectManager::setColor(const void* owner, std::int32_t id, const float color[4]) {
  // A null color leaves everything as it is, unlike in play, where null means white.
  if (!color) return;
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [color](EffectPlayRequest& r) { std::memcpy(r.color, color, sizeof(r.color)); });
  if (hasLiveEmitters()) emitterSystem_.setColor(owner, id, m::Vector4{color[0], color[1], color[2], color[3]});
}

void EffectManager::addColor(const void* owner, std::int32_t id, const float color[4]) {
  if (!color) return;
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [color](EffectPlayRequest& r) {
    for (int i = 0; i < 4; ++i) r.color[i] += color[i];
  });
  if (hasLiveEmitters()) emitterSystem_.addColor(owner, id, m::Vector4{color[0], color[1], color[2], color[3]});
}

void EffectManager::setSize(const void* owner, std::int32_t id, float factor) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [factor](EffectPlayRequest& r) { r.scale = factor; });
  if (hasLiveEmitters()) emitterSystem_.scaleSize(owner, id, factor);
}

void EffectManager::scaleSize(const void* owner, std::int32_t id, float factor) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [factor](EffectPlayRequest& r) { r.scale *= factor; });
  if (hasLiveEmitters()) emitterSystem_.scaleSize(owner, id, factor);
}

void EffectManager::setExtraVelocity(const void* owner, std::int32_t id, const math::Vector4& velocity) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [&](EffectPlayRequest& r) { store(r.extraVelocity, velocity); });
  if (hasLiveEmitters()) emitterSystem_.setExtraVelocity(owner, id, velocity);
}

void EffectManager::setSpeed(const void* owner, std::int32_t id, float speed) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [speed](EffectPlayRequest& r) { r.speed = speed; });
  if (hasLiveEmitters()) emitterSystem_.setSpeed(owner, id, speed);
}

// Pausing is speed 0 and resuming is speed 1, so a value given to setSpeed before the pause is not
// brought back. The separate speedFactor is untouched and still multiplies the speed.
void EffectManager::setPaused(const void* owner, std::int32_t id, bool paused) {
  setSpeed(owner, id, paused ? 0.0f : 1.0f);
}

void EffectManager::setOwnDrawsOwner(const void* owner) {
  thread::ScopedLock hold(lock_);
  emitterSystem_.setOwnDrawsOwner(owner);
}

const void* EffectManager::ownDrawsOwner() const {
  thread::ScopedLock hold(lock_);
  return emitterSystem_.ownDrawsOwner();
}

void EffectManager::setDrawLayer(const void* owner, std::int32_t id, std::int32_t layer) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [layer](EffectPlayRequest& r) { r.drawLayer = static_cast<std::int16_t>(layer); });
  if (hasLiveEmitters()) emitterSystem_.setDrawLayer(owner, id, layer);
}

void EffectManager::setDepthBias(const void* owner, std::int32_t id, float bias) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [bias](EffectPlayRequest& r) { r.depthBias = bias; });
  if (hasLiveEmitters()) emitterSystem_.setDepthBias(owner, id, bias);
}

// Bit n makes tick pass over node n, for its start and its end alike; emitters already running are
// not touched. The number wraps at 32, so 33 names bit 1.
void EffectManager::setUserBit(const void* owner, std::int32_t id, std::int32_t n) {
  thread::ScopedLock hold(lock_);
  const std::uint32_t bit = 1u << (static_cast<std::uint32_t>(n) & 31u);
  forEachRequest(owner, id, [bit](EffectPlayRequest& r) { r.skipMask |= bit; });
}

void EffectManager::clearUserBit(const void* owner, std::int32_t id, std::int32_t n) {
  thread::ScopedLock hold(lock_);
  const std::uint32_t bit = 1u << (static_cast<std::uint32_t>(n) & 31u);
  forEachRequest(owner, id, [bit](EffectPlayRequest& r) { r.skipMask &= ~bit; });
}

// Changes how fast the timeline ticks and the speed given to nodes started afterwards. Live
// emitters keep theirs, as they do their placement in the two Only setters below.
void EffectManager::setSpeedFactor(const void* owner, std::int32_t id, float factor) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [factor](EffectPlayRequest& r) { r.speedFactor = factor; });
}

void EffectManager::setPositionOnly(const void* owner, std::int32_t id, const math::Vector4& position) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [&](EffectPlayRequest& r) { store(r.position, position); });
}

void EffectManager::setRotationOnly(const void* owner, std::int32_t id, const math::Vector4& angles) {
  thread::ScopedLock hold(lock_);
  forEachRequest(owner, id, [&](EffectPlayRequest& r) { store(r.rotation, angles); });
}

// Runs count rounds of one forced timeline tick followed by one emitter step. Alternating them
// lets a node started in round 2 of 5 receive its emitter steps from that round on; running all
// the ticks first would give it all five.
void EffectManager::forwardFrames(const void* owner, std::int32_t id, std::int32_t count, float frameTime) {
  RequestFilter filter;
  filter.byOwner = true;
  filter.owner = owner;
  filter.id = id;
  for (std::int32_t i = 0; i < count; ++i) {
    // Forced ticks ignore speed, so requests paused by a speed of 0 still advance. Frozen requests
    // and the global pause are still respected. The call takes and frees lock_ itself, so the lock
    // is not held across rounds.
    stepRequests(frameTime, filter, true);
    thread::ScopedLock hold(lock_);
    if (hasLiveEmitters()) emitterSystem_.forwardEmitters(owner, id, 1);
  }
}

// Returns the first match in array order, or null. The pointer aims into the request array and
// holds only as long as no request is removed.
const EffectPlayRequest* EffectManager::findRequest(const void* owner, std::int32_t id) const {
  thread::ScopedLock hold(lock_);
  const EffectPlayRequest* found = nullptr;
  walkOwnerRequests(owner, id, [&](std::uint32_t i) {
    found = &requests_[i];
    return false;
  });
  return found;
}

// ---- Control by serial and other keys ----

EffectPlayRequest* EffectManager::requestOfSerial(std::uint32_t serial) {
  // Serials have no index, so this scans the array. Serial 0 finds nothing, so the result of a
  // refused play can be passed to the by-serial calls and has no effect. The caller holds lock_.
  for (std::uint32_t i = 0; serial != 0 && i < requests_.count(); ++i) {
    if (requests_[i].serial() == serial) return &requests_[i];
  }
  return nullptr;
}

const EffectPlayRequest* EffectManager::requestOfSerial(std::uint32_t serial) const {
  return const_cast<EffectManager*>(this)->requestOfSerial(serial);
}

// Stops only nodes this request could have started: those active and let through by its filter.
// Without package data there are no nodes to walk. The request itself stays in the queue, so the
// caller removes it.
void EffectManager::stopRequestNodes(const EffectPlayRequest& request, bool soft) {
  const EfpPackage* package = request.package ? request.package->data() : nullptr;
  if (!package) return;
  for (std::uint32_t i = 0; i < package->nodes.count(); ++i) {
    if (passesNodeFilter(request, static_cast<std::int32_t>(i)) && package->nodes[i].active) {
      stopNode(request.serialBase + static_cast<std::int32_t>(i), soft);
    }
  }
}

void EffectManager::stopRequest(std::uint32_t serial, bool soft) {
  thread::ScopedLock hold(lock_);
  EffectPlayRequest* request = requestOfSerial(serial);
  if (!request) return;
  // The nodes are stopped first because their keys come from the request, which is gone after the
  // erase. Even a soft stop removes the request at once here, unlike stop, and its emitters end on
  // their own.
  stopRequestNodes(*request, soft);
  requests_.eraseAt(static_cast<std::uint32_t>(request - requests_.data()));
  requestsMoved();
}

// Asks whether emitters of the request's nodes are running, not whether the request is queued;
// hasRequest answers that. A request whose nodes have yet to start gives false.
bool EffectManager::isRequestAlive(std::uint32_t serial) const {
  thread::ScopedLock hold(lock_);
  const EffectPlayRequest* request = requestOfSerial(serial);
  const EfpPackage* package = request && request->package ? request->package->data() : nullptr;
  if (!package) return false;
  for (std::uint32_t i = 0; i < package->nodes.count(); ++i) {
    const EfpNode& node = package->nodes[i];
    if (passesNodeFilter(*request, static_cast<std::int32_t>(i)) && node.active &&
        emitterSystem_.isHandleAlive(&node.effect)) {
      return true;
    }
  }
  return false;
}

bool EffectManager::hasRequest(std::uint32_t serial) const {
  thread::ScopedLock hold(lock_);
  return requestOfSerial(serial) != nullptr;
}

void EffectManager::setRequestFlags(std::uint32_t serial, std::uint32_t bits) {
  thread::ScopedLock hold(lock_);
  if (EffectPlayRequest* request = requestOfSerial(serial)) request->flags |= bits;
}

// Sets bits that startNode reads, so the change shows from the next node start on.
void EffectManager::setRequestCategory(std::uint32_t serial, std::uint32_t bits) {
  thread::ScopedLock hold(lock_);
  if (EffectPlayRequest* request = requestOfSerial(serial)) request->categories |= bits;
}

void EffectManager::clearRequestCategory(std::uint32_t serial, std::uint32_t bits) {
  thread::ScopedLock hold(lock_);
  if (EffectPlayRequest* request = requestOfSerial(serial)) request->categories &= ~bits;
}

float EffectManager::getRequestTimer(std::uint32_t serial) const {
  thread::ScopedLock hold(lock_);
  const EffectPlayRequest* request = requestOfSerial(serial);
  // A request that was stopped softly reports the expired mark here, not a timeline frame; -1 is
  // the answer for an unknown serial.
  return request ? request->currentFrame : -1.0f;
}

bool EffectManager::getRequestPosition(std::uint32_t serial, float out[4]) const {
  thread::ScopedLock hold(lock_);
  const EffectPlayRequest* request = requestOfSerial(serial);
  if (!request || !out) return false;
  std::memcpy(out, request->position, sizeof(request->position));
  return true;
}

void EffectManager::stopNode(std::int32_t nodeKey, bool soft) {
  thread::ScopedLock hold(lock_);
  emitterSystem_.stopByNodeKey(nodeKey, soft);
}

void EffectManager::stopStart(std::int32_t startSerial, bool soft) {
  thread::ScopedLock hold(lock_);
  emitterSystem_.stopBySerial(startSerial, soft);
}

void EffectManager::stopEffectFile(const EffectHandle* effect) {
  thread::ScopedLock hold(lock_);
  emitterSystem_.finishHandle(effect);
}

// Requests keep a bare pointer to their package, so this has to run before the handle goes away.
// For each request the nodes are stopped before the erase, while its package and serialBase can
// still be read.
void EffectManager::releasePackage(const EfpHandle* package, bool soft) {
  if (!package) return;
  thread::ScopedLock hold(lock_);
  for (std::uint32_t i = 0; i < requests_.count();) {
    if (requests_[i].package == package) {
      stopRequestNodes(requests_[i], soft);
      requests_.eraseAt(i);
      requestsMoved();
    } else {
      ++i;
    }
  }
}

void EffectManager::setFlagsByTag(std::int32_t tag, std::uint32_t bits) {
  thread::ScopedLock hold(lock_);
  // The index covers owner and id only, so a tag needs the full scan. The low 16 bits then go to
  // the emitters, as in setFlags.
  for (EffectPlayRequest& request : requests_) {
    if (request.tag == tag) request.flags |= bits;
  }
  emitterSystem_.setFlagsByTag(tag, static_cast<std::uint16_t>(bits));
}

void EffectManager::clearFlagsByTag(std::int32_t tag, std::uint32_t bits) {
  thread::ScopedLock hold(lock_);
  for (EffectPlayRequest& request : requests_) {
    if (request.tag == tag) request.flags &= ~bits;
  }
  emitterSystem_.clearFlagsByTag(tag, static_cast<std::uint16_t>(bits));
}

// ---- The request step ----

void EffectManager::stepRequests(float frameTime, const RequestFilter& filter, bool forced) {
  thread::ScopedLock hold(lock_);
  // Frames one tick advances. Speed does not scale this; it decides how many ticks run per call.
  const float h = frameTime * kFramesPerSecond;
  for (std::uint32_t i = 0; i < requests_.count();) {
    // This reference is good only until an erase; the branches that erase leave the loop body
    // straight after.
    EffectPlayRequest& request = requests_[i];
    if ((request.flags & EffectPlayRequest::kFlagFrozen) ||
        (paused_ && !(request.flags & EffectPlayRequest::kFlagRunsInPause))) {
      ++i;
      continue;
    }
    // Tested before the filter, so an expired request is cleaned up by any step call, whatever
    // owner or group it is for. Frozen and paused requests were passed over above and wait.
    if (request.currentFrame <= EffectPlayRequest::kExpiring) {
      if (emitterSystem_.isRequestKeyAlive(request.serialBase)) {
        ++i;
      } else {
        requests_.eraseAt(i);
        requestsMoved();
      }
      continue;
    }
    if ((filter.byOwner && !matchesKey(request, filter.owner, filter.id)) ||
        (filter.group >= 0 && filter.group != request.group)) {
      ++i;
      continue;
    }
    const EfpPackage* package = request.package ? request.package->data() : nullptr;
    if (!package) {
      ++i;
      continue;
    }
    // Speed adds up in whole ticks: at speed 0.25 the first three calls run no tick and the fourth
    // runs one, while speed 2 runs two per call.
    request.accumulator += forced ? 1.0f : request.speedFactor * request.speed;
    // An endless speed (or a runaway sum of them) would tick for ever.
    if (!(request.accumulator <= kMaxTicksPerStep)) {
      // The negated test above also catches NaN, which fails the comparison here and becomes 0;
      // positive infinity becomes the maximum.
      request.accumulator = request.accumulator > 0.0f ? kMaxTicksPerStep : 0.0f;
    }
    while (request.accumulator >= 1.0f) {
      // Read before tick, which clears firstStep and sets it again on a restart.
      const bool beginning = request.firstStep;
      if (!tick(request, *package, h)) {
        request.accumulator -= 1.0f;
      } else if (beginning) {
        // The loop end lies in the restart window: the timeline would
        // restart in every tick. One restart ends the update.
        request.accumulator -= 1.0f;
        // Drops the remaining whole ticks and keeps the fraction: from 3.5 the line above leaves
        // 2.5 and this one 0.5, which counts towards the next call.
        request.accumulator -= std::floor(request.accumulator > 0.0f ? request.accumulator : 0.0f);
        break;
      }
      // A restart keeps its tick: the timeline begins again in this step.
    }
    // Only a package with a last frame and no loop ends by itself, and only once its emitters are
    // gone. With a lastFrame of 0 or a loop the request stays until something stops it.
    if (package->loopEnd == 0 && package->lastFrame != 0 &&
        request.currentFrame >= static_cast<float>(package->lastFrame) &&
        !emitterSystem_.isRequestKeyAlive(request.serialBase)) {
      requests_.eraseAt(i);
      requestsMoved();
      continue;
    }
    ++i;
  }
}

// Advances one request by h frames and starts or ends the nodes whose frames it crossed. Returns
// true when the loop end was crossed and the timeline was set to begin again.
bool EffectManager::tick(EffectPlayRequest& request, const EfpPackage& package, float h) {
  if (request.firstStep) {
    request.currentFrame = static_cast<float>(package.loopStart);
    // Placing the previous frame one step before the start makes events exactly on loopStart fire:
    // with loopStart 0 and h 1 the first window runs from -1 to 0.
    request.previousFrame = request.currentFrame - h;
    request.firstStep = false;
  } else {
    request.previousFrame = request.currentFrame;
    request.currentFrame += h;
  }
  const float previous = request.previousFrame;
  const float current = request.currentFrame;
  // The window leaves out its lower end and includes its upper one, so neighbouring windows share
  // no frame. With h 0.5, frame 10 fires in the tick from 9.5 to 10 and not in the next from 10 to
  // 10.5. With h 0 nothing fires after the first tick either, as the window is empty.
  const auto passes = [previous, current](std::int32_t frame) {
    const auto f = static_cast<float>(frame);
    return previous < f && f <= current;
  };
  for (std::uint32_t i = 0; i < package.nodes.count(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    const EfpNode& node = package.nodes[i];
    if (!passesNodeFilter(request, index) || !node.active) continue;
    // The mask has 32 bits, and a shift by 32 or more is undefined, so nodes from index 32 on
    // cannot be skipped.
    if (i < 32 && (request.skipMask & (1u << i))) continue;
    if (passes(node.startFrame)) startNode(request, node, index);
    // An end frame stops the node softly, and 0 means it has none. The start is checked first, so
    // a node whose two frames fall in one tick is started and then stopped.
    if (node.endFrame != 0 && passes(node.endFrame)) stopNode(request.serialBase + index, true);
  }
  // The loop end comes after the node events and stops all nodes hard, so nothing from the old
  // round runs on into the next. A node that started in this same tick is stopped too.
  if (package.loopEnd != 0 && passes(package.loopEnd)) {
    for (std::uint32_t j = 0; j < package.nodes.count(); ++j) {
      stopNode(request.serialBase + static_cast<std::int32_t>(j), false);
    }
    request.currentFrame = 0.0f;
    // The next tick moves currentFrame to loopStart, so the 0 set above shows only until then.
    request.firstStep = true;
    return true;
  }
  return false;
}

// Starts one node's effect: works out what it attaches to, combines the node's placement with the
// request's, sets the current values startEffect needs, and then applies the settings addressed by
// node key. It needs lock_ held and a request with a loaded package.
void EffectManager::startNode(EffectPlayRequest& request, const EfpNode& node, std::int32_t index) {
  const std::int32_t nodeKey = request.serialBase + index;
  std::int32_t kind = node.parentType;
  const void* target = request.target;
  // The bone target and the bone list live on this stack frame and are passed by pointer, so they
  // must be declared outside the branches to last until startEffect returns.
  BoneTarget bone;
  SimpleArray<const m::Matrix4*> bones;
  if (!target) {
    // Without a target only the camera kind can still attach; the others fall back to kind 0 with
    // no target.
    if (kind != 0 && kind != effect::kKindCamera) kind = 0;
  } else if (request.flags & EffectPlayRequest::kFlagFollowMatrix) {
    // A matrix has no bones: kinds 3 and 4 stay in place, and a bone list
    // follows the matrix itself.
    if (kind == 3 || kind == effect::kKindBone) kind = 0;
    if (kind == effect::kKindBoneList) kind = effect::kKindNode;
  } else if (kind == effect::kKindBone && boneMatrixCallback_) {
    // A single bone is passed on as model and bone id and is not looked up here, unlike the bones
    // of a list.
    bone.model = target;
    bone.boneId = node.parentHash;
    target = &bone;
  } else if (kind == effect::kKindBoneList && boneMatrixCallback_ && node.randomBones.count() > 0) {
    bones.resize(node.randomBones.count());
    for (std::uint32_t k = 0; k < bones.count() && kind == effect::kKindBoneList; ++k) {
      bones[k] = boneMatrixCallback_(request.target, node.randomBones[k].hash, 0);
      // One bone that cannot be found gives up the whole list: the kind becomes 0, which also ends
      // the loop, and the node starts with no target.
      if (!bones[k]) kind = 0;
    }
    if (kind == 0) bones.free();
    target = kind == 0 ? nullptr : &bones;
  } else {
    // All other cases with a model target end here, whatever their kind, including bone kinds
    // without a bone callback or with an empty list. They follow the model's root matrix, or start
    // with no target if there is none.
    const m::Matrix4* root = rootMatrixCallback_ ? rootMatrixCallback_(target) : nullptr;
    kind = root ? effect::kKindNode : 0;
    target = root;
  }

  const m::Matrix4 turn = m::rotationMatrixFromAngles(
      m::Vector4{request.rotation[0], request.rotation[1], request.rotation[2], 0.0f});
  // The node's offset is turned by the request's rotation before scaling, so the whole package
  // turns and grows around the request's position.
  const m::Vector4 offset =
      m::transform(m::Vector4{node.position[0], node.position[1], node.position[2], 1.0f}, turn);
  float position[4];
  float rotation[4];
  float color[4];
  // With no rotation, a node offset of 3, a request scale of 2 and a request position of 10 give 3
  // * 2 + 10 = 16.
  position[0] = offset.x * request.scale + request.position[0];
  position[1] = offset.y * request.scale + request.position[1];
  position[2] = offset.z * request.scale + request.position[2];
  position[3] = request.position[3];
  for (int k = 0; k < 4; ++k) {
    // Angles are added component by component and colors multiplied, so the request's default
    // white leaves the node color unchanged.
    rotation[k] = node.rotation[k] + request.rotation[k];
    color[k] = node.color[k] * request.color[k];
  }

  // The start call has no parameters for these values, so they go in beforehand as current values
  // and are reset after the start.
  emitterSystem_.setCurrentGroup(request.group);
  emitterSystem_.setCurrentDrawLayer(request.drawLayer);
  emitterSystem_.setCurrentOwner(request.owner, request.id);
  emitterSystem_.setCurrentTag(request.tag);
  emitterSystem_.setCurrentNodeKey(nodeKey);
  for (std::uint32_t s = 0; s < kCategorySwitches; ++s) {
    const std::uint32_t n = kFirstCategorySwitch + s;
    // Each of the three switches is written as 0 or 1, so nothing remains from the node started
    // before. Categories 0b01100 turn switches 2 and 3 on and switch 4 off.
    emitterSystem_.setSelectionSwitch(n, (request.categories >> n) & 1u);
  }
  {
    thread::ScopedLock hold(lock_);
    // The package's node handles have loaded (the package completed after
    // them): the poll in startEffect only reads.
    startEffect(const_cast<EffectHandle*>(&node.effect), request.emitterFilter, kind, target, position, rotation,
                request.scale * node.scale, color, static_cast<std::int32_t>(node.parentFlags), node.parentValue);
  }
  const m::Vector4 velocity{request.extraVelocity[0], request.extraVelocity[1], request.extraVelocity[2],
                            request.extraVelocity[3]};
  // These settings need the emitters to exist, so they follow the start. The node key confines
  // them to this node, where (owner, id) could also reach other requests.
  emitterSystem_.setExtraVelocityByNodeKey(nodeKey, velocity);
  emitterSystem_.setFlagsByNodeKey(nodeKey, static_cast<std::uint16_t>(request.flags));
  emitterSystem_.setSpeedByNodeKey(nodeKey, request.speedFactor * request.speed);
  emitterSystem_.setCameraMaskByNodeKey(nodeKey, request.cameraMask);
  emitterSystem_.setDepthBiasByNodeKey(nodeKey, request.depthBias);

  // Back to neutral, since later calls read the current values: play, for one, copies the current
  // group and draw layer into its request and would otherwise inherit this node's.
  emitterSystem_.setCurrentOwner(nullptr, 0);
  emitterSystem_.setCurrentTag(0);
  emitterSystem_.setCurrentNodeKey(0);
  emitterSystem_.setCurrentGroup(0);
  emitterSystem_.setCurrentDrawLayer(0);

  if (request.package && request.package->data()->loopStart != 0 && hasLiveEmitters()) {
    // Less than one tick's frames: the node started inside this tick.
    const float ahead = request.currentFrame - static_cast<float>(node.startFrame);
    // Catches up emitters that began partway through the tick: a start frame of 19 met by a
    // current frame of 21 gives 2 steps. The cast drops fractions, so 0.5 frame ahead gives none.
    const float steps = ahead < kMaxTicksPerStep ? ahead : kMaxTicksPerStep;
    emitterSystem_.forwardEmitters(request.owner, request.id, static_cast<std::int32_t>(steps));
  }
  // bones is freed here: the emitters keep their own copy.
}

// ---- Frame ----

void EffectManager::update(float frameTime) {
  const RenderConfig* config = RenderConfig::getInstance();
  // The material pause holds timelines and emitters alike, and comes before the debug switches.
  if (config && config->pauseMaterial) return;
  thread::ScopedLock hold(lock_);
  if (!debugPause_) {
    // Requests step first, so emitters started by a node are already there for the update below.
    // The two calls differ in unit: stepRequests takes seconds and converts them itself,
    // updateEmitters takes frames.
    stepRequests(frameTime * timeScale_, RequestFilter{}, false);
    emitterSystem_.updateEmitters(frameTime * timeScale_ * kFramesPerSecond);
  } else if (debugForwardFrame_) {
    stepRequests(1.0f / kFramesPerSecond, RequestFilter{}, false);
    emitterSystem_.updateEmitters(timeScale_);
    // The switch asks for a single frame, so it is cleared after use and the debug pause holds
    // again.
    debugForwardFrame_ = false;
  }
}

// Moves live emitters while the request timelines stand still, so no node starts or ends.
void EffectManager::updateEmittersOnly(float frameTime) {
  thread::ScopedLock hold(lock_);
  emitterSystem_.updateEmitters(frameTime * timeScale_ * kFramesPerSecond);
}

// Steps one group by hand. A negative group switches the filter off, so the request step then
// covers all groups. The time is used as given, without timeScale_.
void EffectManager::stepGroup(std::int32_t group, float frameTime) {
  RequestFilter filter;
  filter.group = group;
  stepRequests(frameTime, filter, false);
  thread::ScopedLock hold(lock_);
  emitterSystem_.stepGroup(group);
}

void EffectManager::stopGroup(std::int32_t group) {
  thread::ScopedLock hold(lock_);
  emitterSystem_.finishGroup(group);
}

void EffectManager::postUpdate() {
  thread::ScopedLock hold(lock_);
  {
    ScopedProfileMark swap("EffSwap");
    emitterSystem_.swapDrawState();
  }
  emitterSystem_.retireAndCount();
  if (effect::EffectResourceManager* resources = effect::EffectResourceManager::getInstance()) resources->flush();
  // Read after retireAndCount, so the limits are compared with this frame's particle counts.
  const EffectEmitterSystem::Counters& counters = emitterSystem_.counters();
  // The draw lists' usable capacities; the shipped ones while drawing has
  // not started.
  const bool drawing = getEffectDrawList(-1) != nullptr;
  const std::int32_t models = drawing ? getObjectCapacity(-1) : kModelParticleCapacity;
  const std::int32_t sprites = drawing ? getSpriteCapacity(-1) : kSpriteParticleCapacity;
  if (ErrorMessage* list = ErrorMessage::instance_) {
    // Reaching the capacity exactly already counts as over, since no room is left for one more
    // particle.
    if (counters.modelParticles >= models) list->add("Effect : Model Particle Over!!!", true, false);
    if (counters.spriteParticles >= sprites) list->add("Effect : Sprite Particle Over!!!", true, false);
  }
  // Last, as the capacities above are read from the draw lists before they are reset.
  resetDrawBuffers();
}

void EffectManager::registerDraw() {
  LayerManager* layers = layerManager();
  if (!layers) return;
  // The manager enters itself once per layer, and Render later tells the entries apart by layer
  // id. These three are entered each time; the layers in kDrawBitLayers only when their bit is
  // set.
  layers->addCommand(this, LayerManager::kEffect, 0.0f, 255);
  layers->addCommand(this, LayerManager::kEmpty20, 0.0f, 255);
  layers->addCommand(this, LayerManager::kEffectEx, 0.0f, 255);
  std::uint32_t bits;
  {
    thread::ScopedLock hold(lock_);
    // The bits are copied out so that lock_ is not held while the layer manager is called.
    bits = emitterSystem_.counters().drawBits;
  }
  for (const LayerEntry& entry : kDrawBitLayers) {
    if (bits & entry.bit) layers->addCommand(this, entry.layer, entry.key, 255);
  }
}

void EffectManager::registerDrawWith(std::int32_t value) {
  // The value must be stored before the commands are added, and it lasts for one default pass,
  // because Render sets it back to 0 there.
  drawValue_.store(value, std::memory_order_relaxed);
  registerDraw();
}

void EffectManager::registerCompositeDraw(bool right) {
  if (LayerManager* layers = layerManager()) {
    layers->addCommand(this, right ? LayerManager::kCompositeR : LayerManager::kCompositeL, -10000.0f, 255);
  }
}

void EffectManager::registerClear2DDraw() {
  if (LayerManager* layers = layerManager()) layers->addCommand(this, LayerManager::kPostClear, 10.0f, 255);
}

void EffectManager::Render(RenderContext& context) {
  // One object serves many layers, so the current layer is all that selects the pass. Without a
  // layer the id is -1.
  const std::int32_t layer = context.currentLayer_ ? LayerManager::getIdOf(context.currentLayer_) : -1;
  for (const PassRow& row : kPassRows) {
    if (row.layer != layer) continue;
    ScopedProfileMark scope(row.scope);
    if (row.camera >= 0) EffectEmitterSystem::setDrawingCamera(row.camera);
    DrawEffDirector(context, emitterSystem_, row.drawLayer);
    // The drawing camera is not stored per manager, so it goes back to 0 for whatever is drawn
    // next.
    EffectEmitterSystem::setDrawingCamera(0);
    return;
  }
  if (layer == LayerManager::kEffectEx) {
    ScopedProfileMark scope("EfxMng_EX");
    drawEffectExPass(context);
    return;
  }
  ScopedProfileMark scope("EfxMng_DEFAULT");
  Screen* screen = context.getScreen();
  const bool effectLayer = layer == LayerManager::kEffect || layer == LayerManager::kEmpty20;
  // Of layers 19 and 20 the first drawn in a frame runs the pass; the later
  // one draws what the first deferred to its reduced target.
  if (effectLayer && screen && screen->effectLayerDone_.exchange(true, std::memory_order_relaxed)) {
    // exchange sets the flag and returns its old value in one step, so exactly one of the two
    // layers gets false and draws the full pass, even if both are drawn at the same time.
    plDrawReductionEffectDirector(context);
  } else {
    DrawEffDirector(context, emitterSystem_, drawValue_.load(std::memory_order_relaxed));
  }
  EffectEmitterSystem::setDrawingCamera(0);
  drawValue_.store(0, std::memory_order_relaxed);
}

void EffectManager::prepare(RenderContext& context) {
  // Once per view and frame; the drawing has nothing to prepare yet.
  if (Screen* screen = context.getScreen()) screen->effectsPrepared_.store(true, std::memory_order_relaxed);
}

// ---- State ----

void EffectManager::setPauseMode(bool paused) {
  // The manager's flag holds the timelines and the system's own flag covers the emitters, so both
  // are set under one lock. Requests with kFlagRunsInPause go on ticking.
  thread::ScopedLock hold(lock_);
  paused_ = paused;
  emitterSystem_.setPaused(paused);
}

// Without dropRequests the live emitters are finished but the timelines go on, so nodes that lie
// ahead still start.
void EffectManager::clearAll(bool dropRequests) {
  thread::ScopedLock hold(lock_);
  if (dropRequests) {
    requests_.clear();
    requestsMoved();
  }
  emitterSystem_.finishAll();
}

void EffectManager::resizePools(std::uint32_t emitters, std::uint32_t particles) {
  thread::ScopedLock hold(lock_);
  // Read before the pools are freed, so that the new ones keep the same doubling mode. The sizes
  // are used as given, without the factor of 2 from create, and the request queue keeps its
  // capacity.
  const bool doubled = emitterSystem_.doublePools();
  emitterSystem_.freePools();
  emitterSystem_.initPools(emitters, particles, doubled);
}

void EffectManager::setHistoryChunks(std::uint32_t count) {
  thread::ScopedLock hold(lock_);
  emitterSystem_.setHistoryChunks(count);
}

void EffectManager::setFullCapacity(bool on) {
  thread::ScopedLock hold(lock_);
  emitterSystem_.setFullCapacity(on);
  // Emitter system and draw lists switch together, so that the particles simulated and the room to
  // draw them follow the same mode.
  setDrawListMode(on);
}

}  // namespace ovn
