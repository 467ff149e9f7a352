/*
 * Plays an event's effects from two sources and controls them afterwards through the
 * EffectManager. Packages are loaded under a caller's key, found again with findIndex and then
 * driven by index; pool effects are started by name and stopped by label. Each play is registered
 * with this object as its owner and an id, either the package's serial or the id the pool's
 * container returned, and later stops and pauses name that same pair. A missing manager or an
 * unknown index makes a call do nothing.
 */
#include "game/event/subtask/event_effect.h"

#include <string>

#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/effect/effect_manager.h"
#include "game/resource/effect_pool.h"

namespace vask {

namespace {

// An event plays for no character: its sounds take no character's banks.
constexpr std::int32_t kNoBank = -1;
constexpr float kPrerollStep = 1.0f / 30.0f;

// Hands out the address of x as an array of floats, which relies on the vector's components lying
// one after another. The pointer is good only while v lives.
const float* lanes(const ovn::math::Vector4& v) { return &v.x; }

// The pool's containers take a draw code instead of a layer number: 0 and 22 have codes of their
// own, while 5, say, becomes kDrawCodeOther.
std::uint32_t drawCodeOf(std::uint32_t layer) {
  if (layer == 0) return EventEffect::kDrawCodeLayer0;
  if (layer == 22) return EventEffect::kDrawCodeLayer22;
  return EventEffect::kDrawCodeOther;
}

}  // namespace

EventEffect::EventEffect() {
  poolEffects_.setGrowth(2.0f);
  packages_.setGrowth(2.0f);
}

EventEffect::~EventEffect() {
  // This comes first because play gives the manager the address of a package's handle, and the
  // handles go away with the packages.
  stopAll();
  for (EffectData* data : packages_) delete data;
  packages_.clear();
  poolEffects_.clear();
}

void EventEffect::stopAll() { stopOwner(this, false); }

// The pool's plays are registered under the play id the container gave
// them, so that is the id they are paused by.
void EventEffect::pauseAll() { setPoolPaused(true); }

void EventEffect::resumeAll() { setPoolPaused(false); }

// Releases the packages whether marked to keep or not. The next one loaded gets serial 1 again.
void EventEffect::onFinish() {
  for (EffectData* data : packages_) releasePackage(data);
  packages_.clear();
  serialCounter_ = 0;
}

void EventEffect::releasePackage(EffectData* data) {
  if (!data) return;
  data->handle.release();
  delete data;
}

// Turns findIndex's -1, and an index past the end, into null, so the methods that take an index
// need no range check of their own.
EffectData* EventEffect::at(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= packages_.count()) return nullptr;
  return packages_[static_cast<std::uint32_t>(index)];
}

const EffectData* EventEffect::package(std::int32_t index) const { return at(index); }

void EventEffect::loadPackage(const char* name, std::int32_t key) {
  if (!name) return;
  const std::uint32_t hash = ovn::crc32String(name);
  // The hash of the full name tells whether a key's file has changed; the one without the
  // extension is what play looks up in the pool. For "a.b" they are the hashes of "a.b" and "a".
  const std::uint32_t baseHash = ovn::crc32String(ovn::removeExtension(std::string(name)).c_str());
  // A key already present keeps its entry: the same name leaves it alone, another name loads into
  // the same handle. Index, serial and keep flag stay as they were.
  if (EffectData* data = at(findIndex(key))) {
    if (data->nameHash != hash) {
      data->handle.load(name);
      data->nameHash = hash;
      data->baseNameHash = baseHash;
    }
    return;
  }
  EffectData* data = new ("EffectData") EffectData();
  if (!data) return;
  data->nameHash = hash;
  data->baseNameHash = baseHash;
  data->key = key;
  // The serial, not the key or the index, is the id of the package's plays: an index can change
  // when other packages are erased, the serial does not.
  data->serial = ++serialCounter_;
  data->handle.load(name);
  packages_.push(data);
}

// The result is a position in packages_ and can go stale: with keys 10 and 20, once releaseUnkept
// drops 10, the index of 20 goes from 1 to 0.
std::int32_t EventEffect::findIndex(std::int32_t key) const {
  for (std::uint32_t i = 0; i < packages_.count(); ++i) {
    if (packages_[i]->key == key) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// An unknown index gives false too, so false alone does not prove that the package is there.
bool EventEffect::isLoading(std::int32_t index) {
  EffectData* data = at(index);
  return data && data->handle.isLoading();
}

void EventEffect::play(std::int32_t index, const Vector4& position, const Vector4& rotation, float startValue,
                       std::uint32_t layer, AnimatedModel* follow) {
  EffectData* data = at(index);
  if (!data) return;
  EffectPool::Found found;
  // The package's own handle is played only when the pool is absent or does not hold the name.
  // Both ways register this and the serial, so stop and setPaused need not know which was taken.
  if (EffectPool* pool = EffectPool::getInstance(); pool && pool->find(data->baseNameHash, found)) {
    found.container->playWithOffset(static_cast<std::uint32_t>(found.index), this, follow, lanes(position),
                                    lanes(rotation), startValue, data->serial, drawCodeOf(layer), 1.0f, kNoBank,
                                    kNoBank);
    return;
  }
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  effects->play(&data->handle, follow, nullptr, lanes(position), lanes(rotation), startValue, kWhite, 1, this,
                data->serial, 0, -1, -1);
  // Set after the play, since it is addressed by the owner and serial registered just above. This
  // path passes the layer number itself, not a draw code.
  effects->setDrawLayer(this, data->serial, static_cast<std::int32_t>(layer));
}

void EventEffect::stop(std::int32_t index, bool immediate) {
  const EffectData* data = at(index);
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  // The manager's flag is the reverse of this one: immediate true becomes soft false.
  if (data && effects) effects->stop(this, data->serial, !immediate);
}

void EventEffect::setPaused(std::int32_t index, bool paused) {
  const EffectData* data = at(index);
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (data && effects) effects->setPaused(this, data->serial, paused);
}

void EventEffect::setPosition(std::int32_t index, const Vector4& position) {
  if (const EffectData* data = at(index)) setEffectPosition(this, data->serial, position);
}

void EventEffect::setKeep(std::int32_t index, bool keep) {
  if (EffectData* data = at(index)) data->keep = keep ? 1 : 0;
}

void EventEffect::releaseUnkept() {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  std::uint32_t i = 0;
  while (i < packages_.count()) {
    EffectData* data = packages_[i];
    if (data->keep) {
      ++i;
      continue;
    }
    // Stopped before the release, as a play may still be using the package's handle.
    if (effects) effects->stop(this, data->serial, false);
    releasePackage(data);
    // i stays where it is, because the erase brings another entry, or the end, to this position.
    packages_.eraseAt(i);
  }
}

void EventEffect::playPoolEffect(const char* name, const char* label, AnimatedModel* follow,
                                 const Vector4& position, const Vector4& rotation, std::int32_t startValue,
                                 float scale, float preroll) {
  EffectPool* pool = EffectPool::getInstance();
  if (!pool || !name) return;
  // The name is hashed as given, while loadPackage strips the extension for its pool lookup, so a
  // name must come without one to find the same entry.
  const std::uint32_t hash = ovn::crc32String(name);
  EffectPool::Found found;
  if (!pool->find(hash, found)) return;
  // Here -1 is passed where play gives a serial. The returned id goes into the record, because
  // stopping and pausing need it.
  const std::int32_t playId = found.container->playWithOffset(
      static_cast<std::uint32_t>(found.index), this, follow, lanes(position), lanes(rotation),
      static_cast<float>(startValue), -1, kDrawCodeLayer0, scale, kNoBank, kNoBank);
  PoolEffect record;
  record.playId = playId;
  record.nameHash = hash;
  record.label.assignCStr(label);
  poolEffects_.push(record);
  // The preroll counts frames of 1/30 s and loses its fraction: 45.5 forwards 45 steps, which is
  // 1.5 s.
  if (preroll > 0.0f) {
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
      effects->forwardFrames(this, ovn::EffectManager::kAllIds, static_cast<std::int32_t>(preroll), kPrerollStep);
    }
  }
}

void EventEffect::stopPoolEffects(const char* label, bool soft) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  std::uint32_t i = 0;
  while (i < poolEffects_.count()) {
    // Several records may share a label, and every match is stopped and dropped. A null label
    // selects the records whose label is empty.
    if (!poolEffects_[i].label.equals(label ? label : "")) {
      ++i;
      continue;
    }
    if (effects) effects->stop(this, poolEffects_[i].playId, soft);
    poolEffects_.eraseAt(i);
  }
}

// Goes through the records of playPoolEffect; a package's plays are paused by index with
// setPaused, even when the pool supplied the effect.
void EventEffect::setPoolPaused(bool paused) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  for (const PoolEffect& record : poolEffects_) effects->setPaused(this, record.playId, paused);
}

bool EventEffect::hasPoolEffect(const char* name) const {
  EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  return pool && name && pool->find(ovn::crc32String(name), found);
}

// Owner and id come from the caller, so this can also move a play registered under another owner.
void EventEffect::setEffectPosition(const void* owner, std::int32_t id, const Vector4& position) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->setPosition(owner, id, position);
}

void EventEffect::setEffectRotation(const void* owner, std::int32_t id, const Vector4& rotation) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->setRotation(owner, id, rotation);
}

void EventEffect::stopOwner(const void* owner, bool soft) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(owner, ovn::EffectManager::kAllIds, soft);
  }
}

}  // namespace vask
