// The enemy manager's common enemy effects and their running lists.
#include <cstdint>

#include "engine/core/geometry.h"
#include "engine/core/name_id.h"
#include "engine/core/vector_math.h"
#include "engine/effect/effect_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "game/actor/actor_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"

namespace vask {

namespace {

struct EnemyEffectKind {
  const char* name;
  float scale;
  // Tuning values of the list limit and of the least spacing (squared).
  std::int32_t limitValue;
  std::int32_t spacingValue;
  // Far from the camera or not: only the view test applies without it.
  bool cameraTest;
};

// The common enemy effects by kind: hit sparks, the event spawn, dust and
// bursts, the defeat burst; kind 8 has none and never plays.
constexpr EnemyEffectKind kEnemyEffects[EnemyManager::kEnemyEffectKinds] = {
    {"xb_common_enm_002_01", 1.0f, 141, 145, true}, {"xb_common_enm_002_01", 2.0f, 141, 145, true},
    {"xe_common_evt_200_20", 1.0f, 141, 145, false}, {"xe_common_evt_200_20", 2.0f, 141, 145, false},
    {"xb_common_enm_003_00", 1.0f, 142, 146, true}, {"xb_ZA0100_act_005_00", 1.0f, 142, 146, true},
    {"xb_zb000_act_000_05", 1.0f, 142, 146, true},  {"xb_common_enm_003_00", 1.0f, 142, 146, false},
    {nullptr, 0.0f, -1, -1, false},                 {"xb_common_enm_001_00", 1.0f, 144, 148, true}};

// The tuning value of the camera distance limit (squared).
constexpr std::int32_t kCameraDistanceValue = 29;
constexpr float kViewTestRadius = 1.5f;

// The kinds an event stop and the frozen display leave running.
bool playsThroughEvents(std::int32_t kind) { return kind == 2 || kind == 3 || kind == 7; }

float managerEffectsDistanceSq(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const ovn::math::Vector4 d = a - b;
  return ovn::math::dot3Scalar(d, d);
}

}  // namespace

std::int32_t EnemyManager::playEnemyEffect(std::int32_t kind, const ovn::math::Vector4& position, ActorBase* actor,
                                           bool useRotation, const ovn::math::Vector4& rotation) {
  if (kind < 0 || kind >= kEnemyEffectKinds || !kEnemyEffects[kind].name || !actor) return -1;
  if (eventStop_ && !playsThroughEvents(kind)) return -1;
  const EnemyEffectKind& effect = kEnemyEffects[kind];
  ovn::SimpleVector<EffectEntry>& list = effectLists_[kind];
  const std::int32_t limit = unitParam_.getInt(effect.limitValue);
  if (static_cast<std::int64_t>(list.count()) >= limit) return -1;
  const float spacing = unitParam_.getFloat(effect.spacingValue);
  for (const EffectEntry& entry : list) {
    if (managerEffectsDistanceSq(entry.position, position) <= spacing) return -1;
  }
  if (ovn::RenderManager* render = ovn::RenderManager::getInstance()) {
    const std::int32_t cameraKind = 0;
    if (const ovn::RenderCamera* camera = render->getCamera(cameraKind, -1)) {
      if (effect.cameraTest &&
          managerEffectsDistanceSq(position, camera->eye_) > unitParam_.getFloat(kCameraDistanceValue)) {
        return -1;
      }
      if (!camera->frustum_.testSphere(ovn::math::Vector4{position.x, position.y, position.z, kViewTestRadius})) {
        return -1;
      }
    }
  }
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->find(ovn::crc32String(effect.name), found) || !found.container) return -1;
  // A kind-4 burst takes the enemy's yaw (or the given rotation): the enemy
  // keeps no part object whose direction would turn it.
  const float at[4] = {position.x, position.y, position.z, 0.0f};
  const float angles[4] = {useRotation ? rotation.x : 0.0f, useRotation ? rotation.y : actor->getRotation().y,
                           useRotation ? rotation.z : 0.0f, 0.0f};
  const std::uint32_t flags = (static_cast<std::uint32_t>(actor->getEffectFlags()) & 0x380u) | 0x800u;
  const std::int32_t serial = found.container->playWithOffsetForSoundActor(
      static_cast<std::uint32_t>(found.index), actor, this, nullptr, at, angles, effect.scale, -1, flags, 1.0f);
  // A refused play started nothing: it takes no slot.
  if (serial <= 0) return -1;
  EffectEntry entry;
  entry.position = position;
  entry.serial = serial;
  list.push(entry);
  return serial;
}

void EnemyManager::updateEffectLists(float dt) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  const bool halted = eventStop_ || frozen_;
  for (std::int32_t kind = 0; kind < kEnemyEffectKinds; ++kind) {
    ovn::SimpleVector<EffectEntry>& list = effectLists_[kind];
    for (std::uint32_t i = list.count(); i-- > 0;) {
      EffectEntry& entry = list[i];
      const std::uint32_t serial = static_cast<std::uint32_t>(entry.serial);
      if (effects && effects->hasRequest(serial)) {
        if (halted && !playsThroughEvents(kind)) {
          effects->stopRequest(serial, false);
          list.eraseAt(i);
        } else {
          entry.started = true;
        }
        continue;
      }
      entry.unseenSeconds += dt;
      if (entry.started || entry.unseenSeconds >= kUnseenEffectSeconds) list.eraseAt(i);
    }
  }
}

std::int32_t EnemyManager::getEffectEntryCount(std::int32_t kind) const {
  return kind >= 0 && kind < kEnemyEffectKinds ? static_cast<std::int32_t>(effectLists_[kind].count()) : 0;
}

const EnemyManager::EffectEntry* EnemyManager::getEffectEntry(std::int32_t kind, std::int32_t index) const {
  if (kind < 0 || kind >= kEnemyEffectKinds || index < 0 || index >= getEffectEntryCount(kind)) return nullptr;
  return &effectLists_[kind][static_cast<std::uint32_t>(index)];
}

}  // namespace vask
