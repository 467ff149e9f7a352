/*
 * Hands hit resolution its view of an actor: a question is answered by a getter on the actor, by a
 * constant, or by a lookup through a singleton. The adapter holds no data, so one const instance
 * serves all callers, and actor values are read at the moment of the call. The damage callbacks
 * run the other way, passing the damage and a result by reference into the actor's own handlers.
 * Lookups that can fail give null, -1, 0 or false, and callers have to test for that.
 */
#include "game/actor/actor_hit_ops.h"

#include "engine/animation/animation_controller.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/actor_manager.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

// The live actor of one of a shot's handles; null when it went or a is no
// shot.
ActorBase* shotHandleActor(const ActorBase& a, const ovn::WeakHandle& handle) {
  // Both tests come before get, so the handle is resolved only for a shot whose referenced actor
  // is still alive.
  return (a.getClassBits() & ActorBase::kClassShot) && handle.isAlive() ? handle.get<ActorBase>() : nullptr;
}

class ActorHitOps final : public HitActorOps {
public:
  std::uint32_t nameId(const ActorBase& a) const override { return a.getNameHash(); }
  std::uint32_t serial(const ActorBase& a) const override { return a.getSerial(); }
  std::int32_t category(const ActorBase& a) const override { return a.getCategory(); }
  // Words 2 to 5 map to the flag getters of the same number: word 3 gives getFlags3. A word
  // outside 0 to 5 gives 0, which reads as no bit set.
  std::uint32_t flagWord(const ActorBase& a, std::int32_t word) const override {
    switch (word) {
      case 0:
        return a.getClassBits();
      case 1:
        return a.getActorFlags();
      case 2:
        return a.getFlags2();
      case 3:
        return a.getFlags3();
      case 4:
        return a.getFlags4();
      case 5:
        return a.getFlags5();
      default:
        return 0;
    }
  }
  std::int32_t kindId(const ActorBase& a) const override { return a.getCharaId(); }
  ovn::WeakHandle selfHandle(const ActorBase& a) const override { return a.getSelfHandle(); }
  ovn::math::Vector4 position(const ActorBase& a) const override { return a.getPosition(); }
  ovn::math::Vector4 rotation(const ActorBase& a) const override { return a.getRotation(); }
  std::int32_t actionMode(const ActorBase& a) const override { return a.getActionMode(); }
  bool isNetworkDriven(const ActorBase& a) const override { return a.isNetworkDriven(); }
  bool isNetworkLocal(const ActorBase& a) const override { return a.isNetworkLocal(); }
  bool isUpdateStopped(const ActorBase& a) const override { return a.isUpdateStopped(); }
  bool isInvincible(const ActorBase& /*a*/) const override { return false; }
  // Stays -1 even for an actor that isPlayer accepts, so neither answer can be derived from the
  // other.
  std::int32_t playerIndex(const ActorBase& /*a*/) const override { return -1; }
  // The game task decides this, not a flag on the actor; while no game task exists nobody is a
  // player.
  bool isPlayer(const ActorBase& a) const override {
    const GameTask* game = GameTask::getInstance();
    return game && game->isPlayer(&a);
  }
  std::int32_t group(const ActorBase& /*a*/) const override { return -1; }
  std::int32_t group2(const ActorBase& /*a*/) const override { return -1; }
  std::uint8_t hitLock(const ActorBase& /*a*/) const override { return 0; }
  std::int32_t netIndex(const ActorBase& a) const override { return a.getNetIndex(); }
  // The first hero, enemy or master that carries the net index.
  ActorBase* actorOfNetIndex(std::int32_t index) const override {
    const ActorManager* manager = ActorManager::getInstance();
    // Refusing negative indices here keeps a search for -1 from matching an actor whose own net
    // index is -1.
    if (!manager || index < 0) return nullptr;
    // The order matters when two actors carry the same index: a hero wins over an enemy, and an
    // enemy over a master.
    for (std::int32_t category : {ActorBase::kCategoryHero, ActorBase::kCategoryEnemy, ActorBase::kCategoryMaster}) {
      const std::int32_t count = manager->getActorCount(category);
      for (std::int32_t i = 0; i < count; ++i) {
        ActorBase* actor = manager->getActor(category, i, true);
        if (actor && actor->getNetIndex() == index) return actor;
      }
    }
    return nullptr;
  }
  std::int32_t drivingMember(std::int32_t netIndex) const override {
    // Index 7 gives 7, while 8 and -1 both give -1.
    return netIndex >= 0 && netIndex < 8 ? netIndex : -1;
  }
  AttackSet* attackSetOf(ActorBase& a) const override {
    // The class bit is what makes the static_cast valid: ActorMajor's constructor sets it. The
    // returned pointer leads into the actor and must not be kept beyond its life.
    return (a.getClassBits() & ActorBase::kClassMajor) ? &static_cast<ActorMajor&>(a).getAttackSet() : nullptr;
  }
  AnimatedModel* findNode(ActorBase& a, std::int32_t part, std::uint32_t node, std::int32_t& index) const override {
    // Set before any return, so a caller never reads a stale index when the actor has no simple
    // model.
    index = -1;
    auto* model = dynamic_cast<ActorSimpleModel*>(&a);
    if (!model) return nullptr;
    if (part < 0) return model->findJointModel(node, index, -1);
    AnimatedModel* partModel = model->getPartModel(part, -1);
    // A part model is returned even when it lacks the node or has no controller; only index -1
    // tells the caller that the joint was not found.
    index = partModel && partModel->controller() ? partModel->controller()->findJointByHash(node) : -1;
    return partModel;
  }
  std::int32_t attackAlignment(ActorBase& /*a*/) const override { return 0; }
  ActorBase* shotLauncher(const ActorBase& shot) const override { return shotHandleActor(shot, shot.getOwnerHandle()); }
  ActorBase* shotSecondActor(const ActorBase& shot) const override { return shotHandleActor(shot, shot.getTargetHandle()); }
  std::uint32_t shotFlags(const ActorBase& shot) const override { return shot.getAttackFlags(); }
  std::int32_t shotHitPhase(const ActorBase& /*shot*/) const override { return 0; }
  bool canAttack(ActorBase& /*a*/, ActorBase& /*target*/, std::uint32_t /*flags*/,
                 std::int32_t /*attackerId*/) const override {
    return true;
  }
  bool onHit(ActorBase& a, const DamageInfo& damage, HitResult& result) const override {
    return a.onHit(damage, result);
  }
  void onDamage(ActorBase& a, const HitInfo& hit, HitResult& result) const override { a.onDamage(hit, result); }
  bool onHitCheck(ActorBase& a, const DamageInfo& damage, HitResult& result) const override {
    return a.onHitCheck(damage, result);
  }
  bool onImpact(ActorBase& a, const DamageInfo& damage, HitResult& result) const override {
    return a.onImpact(damage, result);
  }
  std::int32_t typeCode(const ActorBase& a) const override { return a.getType(); }
  bool isLightNpc(const ActorBase& a) const override { return a.isLightNpc(); }
  float gravity(const ActorBase& a) const override { return a.getGravity(); }
  std::uint32_t taskFlags(const ActorBase& a) const override { return a.flags(); }
  void setAirborne(ActorBase& a, bool on) const override {
    if (on) {
      a.addActorFlags(ActorBase::kActorAirborne);
    } else {
      a.removeActorFlags(ActorBase::kActorAirborne);
    }
  }
  void onLanded(ActorBase& a) const override { a.onLanded(); }
  bool isFallStateBlocked(const ActorBase& a) const override { return a.isFallStateBlocked(); }
  // The qualified name calls ActorBase's own version directly, so an override in a derived class
  // does not run from here.
  void startFall(ActorBase& a) const override { a.ActorBase::startFall(); }
};

const ActorHitOps kOps;

}  // namespace

const HitActorOps& actorHitOps() { return kOps; }

}  // namespace vask
