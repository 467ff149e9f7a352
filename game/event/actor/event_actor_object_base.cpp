/*
 * Carries out the event operations that work the same for any wrapped actor. Each call fetches the
 * actor through object(), which checks the weak handle, and a null result turns the call into a
 * no-op or a default value. A change of position goes on to updateArea, so that an area-tracked
 * actor's area follows its new place. Derived classes fill object_ and override what differs for
 * them.
 */
#include "game/event/actor/event_actor_object_base.h"

#include <algorithm>

#include "game/actor/actor_base.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/status/chara_status.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/rules/territory_manager.h"

namespace vask {
namespace {

constexpr float kObjectBaseDegreesToRadians = 6.2831855f / 360.0f;

}  // namespace

EventActorObjectBase::EventActorObjectBase(std::int32_t kind, const char* name, std::int32_t index)
    : EventActor(kind, name, index) {
  // Tells callers holding a plain EventActor that a downcast to this class is allowed; the look-at
  // code in EventActorSimpleModel relies on it for its static_cast.
  wrapsObject_ = 1;
}

ActorBase* EventActorObjectBase::object() const { return object_.isAlive() ? object_.get<ActorBase>() : nullptr; }

void EventActorObjectBase::updateArea(const Vector4& position) {
  ActorBase* actor = object();
  if (!actor || (actor->getClassBits() & ActorBase::kClassMob) == 0) return;
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  if (!areas) return;
  std::int32_t areaId = -1;
  std::int32_t subArea = -1;
  // When no area is found, the actor keeps its present area and mask.
  if (!areas->findSubAreaAt(position, areaId, subArea)) return;
  std::uint32_t mask = actor->getAreaMask();
  // Bits are only added: mask 0x1 with sub-area 3 becomes 0x9. The range test keeps the shift
  // within 32 bits, beyond which it is undefined; a sub-area outside it still updates the area id.
  if (subArea >= 0 && subArea < 32) mask |= 1u << static_cast<std::uint32_t>(subArea);
  actor->setArea(areaId, mask);
}

void EventActorObjectBase::setPosition(const Vector4& position, float) {
  ActorBase* actor = object();
  if (!actor) return;
  actor->setPosition(position);
  updateArea(position);
}

void EventActorObjectBase::warpTo(const Vector4& position) {
  ActorBase* actor = object();
  if (!actor) return;
  actor->warpTo(position);
  updateArea(position);
}

void EventActorObjectBase::setRotation(const Vector4& angles, bool inRadians) {
  ActorBase* actor = object();
  if (!actor) return;
  if (inRadians) {
    actor->setRotation(angles);
  } else {
    actor->setRotation(Vector4{angles.x * kObjectBaseDegreesToRadians, angles.y * kObjectBaseDegreesToRadians,
                               angles.z * kObjectBaseDegreesToRadians, 0.0f});
  }
}

void EventActorObjectBase::setVisible(bool visible) {
  ActorBase* actor = object();
  if (!actor) return;
  actor->setPresent(visible);
  actor->setControllable(visible);
}

void EventActorObjectBase::setControllerMode(std::int32_t mode) {
  ActorBase* actor = object();
  if (!actor) return;
  switch (mode) {
    case 0:
    case 1: actor->changeController(mode); break;
    case 2:
      // Other categories keep the controller they have.
      if (actor->getCategory() == ActorBase::kCategoryHero) actor->changeController(2);
      break;
    default: break;
  }
}

void EventActorObjectBase::changeState(std::int32_t stateId) {
  if (ActorBase* actor = object()) actor->changeState(static_cast<std::uint32_t>(stateId), false, 0);
}

EventActor::Vector4 EventActorObjectBase::getPosition() const {
  const ActorBase* actor = object();
  return actor ? actor->getPosition() : Vector4{};
}

EventActor::Vector4 EventActorObjectBase::getRotation() const {
  const ActorBase* actor = object();
  return actor ? actor->getRotation() : Vector4{};
}

bool EventActorObjectBase::isVisible() const {
  const ActorBase* actor = object();
  return actor && actor->hasActorFlag(ActorBase::kActorPresent);
}

std::int32_t EventActorObjectBase::getControllerMode() const {
  const ActorBase* actor = object();
  if (!actor) return -1;
  const std::int32_t kind = actor->getControllerKind();
  return kind >= 0 && kind <= 2 ? kind : -1;
}

std::int32_t EventActorObjectBase::getStateId() const {
  const ActorBase* actor = object();
  return actor ? static_cast<std::int32_t>(actor->getCurrentStateId()) : -1;
}

bool EventActorObjectBase::isDefeated() const {
  const ActorBase* actor = object();
  if (!actor) return false;
  const bool dead = actor->hasActorFlag(ActorBase::kActorDefeated);
  // The player goes by the flag alone and never reaches the territory lookup.
  if (actor->hasActorFlag(ActorBase::kActorPlayer)) return dead;
  // A character the territory tracks is defeated once its unit has no
  // strength left, whatever its actor shows.
  const TerritoryManager* territory = TerritoryManager::instance();
  if (territory && territory->hasUnit(actor->getNameHash(), false)) {
    // The name has a unit; asking again with true counts only units with strength left. A unit
    // that fails the second query means defeated, even with the actor's flag clear.
    return !territory->hasUnit(actor->getNameHash(), true);
  }
  return dead;
}

std::uint32_t EventActorObjectBase::getNameId() const {
  const ActorBase* actor = object();
  return actor ? actor->getNameHash() : 0;
}

void EventActorObjectBase::setInvincible(bool on) {
  ActorBase* actor = object();
  if (!actor) return;
  if (on) {
    actor->addActorFlags(ActorBase::kActorInvincible);
  } else {
    actor->removeActorFlags(ActorBase::kActorInvincible);
  }
}

void EventActorObjectBase::generalFunction(std::int32_t value) {
  ActorBase* actor = object();
  // Heroes handle function 0: half their hit points, one at least.
  if (!actor || value != 0 || (actor->getClassBits() & ActorBase::kClassHero) == 0) return;
  // 100 hit points become 50; 1.5 would become 0.75 and is held at 1, so this cannot defeat the
  // hero.
  if (CharaStatus* status = actor->getStatus()) status->setHp(std::max(1.0f, status->getHp() * 0.5f), 0);
}

void EventActorObjectBase::setScale(const Vector4& scale) {
  ActorBase* actor = object();
  // The class bit has to be tested before the static_cast, as only an actor with it is an
  // ActorSimpleModel.
  if (!actor || (actor->getClassBits() & ActorBase::kClassModel) == 0) return;
  static_cast<ActorSimpleModel*>(actor)->setSlotScale(scale, -1);
}

}  // namespace vask
