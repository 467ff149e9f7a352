/*
 * Keeps one entry for each running effect name and counts its holders, so that repeated requests
 * share an instance. Messages reach start and stop through the subscription; the frame's
 * postExecute runs the lifetimes down and then passes on changes of the hidden state. Whichever
 * way an effect finishes, end stops the instance and erases the entry.
 */
#include "game/chara/status/camera_effect.h"

#include "engine/effect/effect_manager.h"
#include "game/chara/status/effects_hidden.h"
#include "game/resource/effect_pool.h"

namespace vask {
namespace {

constexpr std::uint32_t kHideBit = 0x4;

}  // namespace

CameraEffect::CameraEffect(ovn::TaskBase* parent)
    : InstanceTask(parent),
      subscription_(kCategoryMask, [this](const message::messageData& message) { handleMessage(message); }) {}

CameraEffect::~CameraEffect() {
  while (entries_.count() > 0) end(0, true);
}

void CameraEffect::handleMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case kMessageStart:
      start(static_cast<std::uint32_t>(data.intsA.at(0)), data.intsB.at(0), static_cast<std::uint32_t>(data.intsB.at(1)),
            data.floats.at(0));
      break;
    case kMessageStop:
      stop(static_cast<std::uint32_t>(data.intsA.at(0)), data.bools.at(0) != 0);
      break;
    default:
      break;
  }
}

bool CameraEffect::start(std::uint32_t nameId, std::int32_t tag, std::uint32_t flags, float lifetime) {
  for (CameraEffectEntry& entry : entries_) {
    if (entry.nameId != nameId) continue;
    // A repeated request adds at most a holder: its tag, flags and lifetime are dropped and the
    // running entry keeps its own.
    if (!(flags & kFlagSingleHolder)) ++entry.refCount;
    return false;
  }
  EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->find(nameId, found)) return false;
  // Ids go 16, 32, 48 and so on. After 0xFFFFFFF0 the sum wraps to 0, which is replaced by 16.
  serial_ += kSerialStep;
  if (serial_ == 0) serial_ = kSerialStep;
  const auto instanceId = static_cast<std::int32_t>(serial_);
  const auto index = static_cast<std::uint32_t>(found.index);
  found.container->play(index, this, nullptr, instanceId, flags, 1.0f, -1, -1);
  entries_.push({index, instanceId, tag, nameId, 1, 0, lifetime});
  return true;
}

void CameraEffect::stop(std::uint32_t nameId, bool immediate) {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (entries_[i].nameId != nameId) continue;
    // start never adds a second entry for a name, so the search can finish at the first match. It
    // must not go on after end, which has changed the list under the index.
    if (--entries_[i].refCount < 1) end(i, immediate);
    return;
  }
}

void CameraEffect::end(std::uint32_t index, bool soft) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    const std::int32_t id = entries_[index].instanceId;
    // The hide bit goes first, so that particles left to expire by a soft stop are visible; once
    // the entry is erased, nothing here would clear it.
    effects->clearFlags(this, id, kHideBit);
    effects->stop(this, id, soft);
  }
  entries_.eraseAt(index);
}

void CameraEffect::postExecute(float dt) { update(dt); }

void CameraEffect::update(float dt) {
  for (std::uint32_t i = 0; i < entries_.count();) {
    CameraEffectEntry& entry = entries_[i];
    if (entry.lifetime > 0.0f && !entry.hidden) {
      entry.lifetime -= dt;
      // Expiry releases one holder. With two holders the entry stays at count 1, and its lifetime,
      // now 0 or less, is no longer counted, so the other holder lasts until a stop.
      if (entry.lifetime <= 0.0f && --entry.refCount <= 0) {
        end(i, false);
        // No increment: after the erase this index holds an entry not yet visited, or is the end.
        continue;
      }
    }
    ++i;
  }
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  const bool hide = effectsHidden();
  for (CameraEffectEntry& entry : entries_) {
    // Only changes are sent to the manager. A new entry starts as shown, so one started while
    // effects are hidden gets its hide bit here.
    if ((entry.hidden != 0) == hide) continue;
    if (effects) {
      if (hide) {
        effects->setFlags(this, entry.instanceId, kHideBit);
      } else {
        effects->clearFlags(this, entry.instanceId, kHideBit);
      }
    }
    entry.hidden = hide ? 1 : 0;
  }
}

}  // namespace vask
