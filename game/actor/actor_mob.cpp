#include "game/actor/actor_mob.h"

#include <cstdio>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_effect.h"
#include "game/chara/kind/costume_manager.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/hero_data.h"

namespace vask {

namespace {

constexpr std::uint32_t kEventDamage = 46;
constexpr std::uint32_t kEventFloatDamage = 47;
constexpr std::uint32_t kEventTornadoDamage = 48;
constexpr std::uint32_t kEventSpiralDamage = 49;
constexpr std::uint32_t kEventDead = 50;
constexpr std::uint32_t kEventSpawn = 51;

// onActorEvent kinds.
constexpr std::int32_t kEventFoot = 6;
constexpr std::int32_t kEventFootSound = 7;
constexpr std::int32_t kEventPartsShown = 23;
constexpr std::int32_t kEventPartsReset = 24;

}  // namespace

Actor_Mob* Actor_Mob::create(ovn::TaskBase* parent, const MobSpawnDescription& description) {
  if (!parent) return nullptr;
  return new ("Actor_Mob") Actor_Mob(parent, description);
}

Actor_Mob::Actor_Mob(ovn::TaskBase* parent, const MobSpawnDescription& description)
    : ActorSimpleModelChara(parent, "ActorMob", kCategoryMob, description.modelFlags, nullptr),
      enemyVariant_(description.enemyVariant),
      costume_(description.costume) {
  classBits_ |= kClassMob;
  charaId_ = description.charaId;
  // The base made the empty controller current; a mob takes no input.
  setName(description.name ? description.name : "ActorMob");
  if (description.motionCommandFile && description.motionCommandFile[0]) {
    std::snprintf(motionCommandFile_, sizeof motionCommandFile_, "%s", description.motionCommandFile);
    flags2_ |= kHasMotionCommandFile;
  }
  createModels(1, -1);
  chooseModelSource(description);
  if (heroEntryIsM99(charaId_, static_cast<std::uint32_t>(costume_))) face_.setDisabled(true);
}

Actor_Mob::~Actor_Mob() { releaseNow(); }

void Actor_Mob::chooseModelSource(const MobSpawnDescription& description) {
  const CostumeManager* costumes = CostumeManager::getInstance();
  const char* file = nullptr;
  if (isEnemyCharaId(charaId_)) {
    // The enemy manager's character file of (character, variant) joins with
    // the enemy files; until then an enemy mob sets up without a model.
  } else if (costume_ != 0) {
    const CostumeEntry* entry = costumes ? costumes->findEntry(static_cast<std::uint32_t>(costume_)) : nullptr;
    file = entry ? entry->chrPath : nullptr;
  } else if (description.modelFile && description.modelFile[0]) {
    file = description.modelFile;
    costume_ = 0;
  } else if (costumes) {
    costume_ = static_cast<std::int32_t>(costumes->getDefaultCostume(charaId_));
    const CostumeEntry* entry = costumes->findEntry(static_cast<std::uint32_t>(costume_));
    file = entry ? entry->chrPath : nullptr;
  }
  if (file) setModelFile(file, 0);
}

// ---- States --------------------------------------------------------------------------------------

namespace {
Actor_Mob::EventStateMaker eventStateMaker = nullptr;
}  // namespace

void Actor_Mob::setEventStateMaker(EventStateMaker make) { eventStateMaker = make; }

void Actor_Mob::registerStates() {
  // In this order; the states themselves are the fight code's.
  static constexpr std::uint32_t kEventStates[] = {kEventDamage,        kEventDead,         kEventFloatDamage,
                                                   kEventTornadoDamage, kEventSpiralDamage, kEventSpawn};
  if (eventStateMaker && getStateCount() == 0) {
    for (std::uint32_t id : kEventStates) addState(eventStateMaker(this, id));
  }
  hookMobReady();
  resetAll();
  for (std::int32_t slot = 0; slot < getModelCount(); ++slot) createSightControl(slot);
  hookMobStatesDone();
}

bool Actor_Mob::changeState(std::uint32_t id, bool /*force*/, std::int32_t argument) {
  switch (id) {
    case kEventDamage:
    case kEventFloatDamage:
    case kEventDead:
    case kEventSpawn:
      return ActorSimpleModelChara::changeState(id, false, argument);
    default:
      return true;
  }
}

void Actor_Mob::resetAll() {
  reset();
  resetExtra();
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) stopLookAt(slot);
  face_.setExpression(0, 0.0f, false);
}

// ---- End of battle -----------------------------------------------------------------------------

void Actor_Mob::hook36() {
  setActive(true);
  resume();
  setPresent(false);
  setControllable(false);
}

void Actor_Mob::hook38() {
  setActive(false);
  resetPartsShown();
  suspend();
}

bool Actor_Mob::onActorEvent(std::int32_t event) {
  // Part events (100) join with the weapon parts.
  if (event == kEventFoot) onFootEvent(getMotionCommandEventId(), false);
  if (event == kEventFootSound) onFootEvent(getMotionCommandEventId(), true);
  if (event == kEventPartsShown || event == kEventPartsReset) resetPartsShown();
  return true;
}

void Actor_Mob::onFootEvent(std::uint32_t eventId, bool soundOnly) {
  // A mob has no move collision: it looks for the ground under itself.
  constexpr float kProbeAbove = 0.5f;
  constexpr float kProbeBelow = 2.0f;
  constexpr std::uint16_t kGroundMask = 3;
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  ActorEffect* effects = ActorEffect::getInstance();
  if (!collision || !effects) return;
  const ovn::math::Vector4 from{position_.x, position_.y + kProbeAbove, position_.z, 0.0f};
  const ovn::math::Vector4 to{position_.x, position_.y - kProbeBelow, position_.z, 0.0f};
  jux::CollisionHitList hits;
  if (!collision->rayTestNearest(from, to, kGroundMask, nullptr, &hits) || hits.count() == 0) return;
  const jux::CollisionHit& hit = hits.at(0);
  effects->addFootEvent(this, eventId, hit.object ? hit.object->attributes_ : 0u, soundOnly);
}

void Actor_Mob::setWeaponVisible(const char* partName, bool visible, std::int32_t value) {
  if (!partName) return;
  static const std::uint32_t kMain = ovn::crc32String("MAIN_WEAPON");
  static const std::uint32_t kSub = ovn::crc32String("SUB_WEAPON");
  const std::uint32_t id = ovn::crc32String(partName);
  // The value is the weapon drawer's (main weapon only); without one the
  // part's own visibility is all there is to set.
  (void)value;
  if (id == kMain) {
    setPartShown(visible, 0);
  } else if (id == kSub) {
    setPartShown(visible, 1);
  }
}

// ---- Resources ---------------------------------------------------------------------------------

void Actor_Mob::requestResources(std::uint32_t /*nameHash*/) {
  if (isResourceReady()) return;
  resourceStep_ = 1;
}

bool Actor_Mob::stepResources() {
  if (resourceStep_ == 0) return false;
  // The slot's set-up, the effect container, the motion-command file and
  // the cue sheets join as steps 1 to 6 with their pools; until then the
  // request is ready at the next step.
  resourceStep_ = 0;
  flags2_ |= kResourcesReady;
  return false;
}

bool Actor_Mob::isResourceLoading(float /*dt*/) const { return resourceStep_ != 0 && !isResourceReady(); }

bool Actor_Mob::releaseResources(bool immediate) {
  if (immediate) {
    releaseNow();
  } else if (isResourceReady()) {
    // A second request starts the wait again.
    releasePending_ = 1;
    releaseFrameCount_ = 0;
  }
  return true;
}

void Actor_Mob::releaseNow() {
  releasePending_ = 0;
  releaseFrameCount_ = 0;
  effectContainerId_ = 0;
  motionCommandDataId_ = 0;
  flags2_ &= ~kResourcesReady;
}

void Actor_Mob::preUpdate(float /*dt*/) {
  if (!releasePending_) return;
  if (++releaseFrameCount_ >= kReleaseDelay) releaseNow();
}

void Actor_Mob::postUpdate(float dt) {
  if (releasePending_) return;
  ActorSimpleModelChara::postUpdate(dt);
  updateLookAt(dt);
  face_.update(dt);
  publishTransform();
}

}  // namespace vask
