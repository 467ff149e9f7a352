// Actor_Decoy: the walking dummy of the player's side that enemies are
// drawn to while it is out. The actor manager creates one with the
// player's hero (createDecoy, named "DECOY", owned by the hero) and keeps
// it inactive and hidden until the decoy item places it (placeDecoy): for
// the item's lifetime it walks forward, hops, sways, bounces off walls,
// then vanishes with an effect and a sound.
//
// It is a plain actor (no model slots): it owns its model, its move
// collision and its damage collision. Set-up (query) loads its character
// definition, builds the model from it, then creates the collisions and
// hides itself. While held (the end-of-battle hold) nothing of its frame
// runs and its collisions are off.
//
// Threads: the task tree's thread; animate runs in the collision-parallel
// pass.

#pragma once

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/actor/actor_base.h"
#include "game/chara/damage/collision_shape_pool.h"
#include "game/resource/chr_loader.h"

namespace vask {

class AnimatedModel;
class CharaDamageCollision;
class CharaMoveCollision;
struct ChrData;

class Actor_Decoy : public ActorBase {
public:
  static constexpr std::int32_t kType = 17;
  static constexpr std::int32_t kCharaId = 10001;
  static constexpr const char* kDefinitionPath = "/resource/common/character/ch800_w01_00.chr";
  static constexpr float kWalkSpeed = 4.0f;
  static constexpr float kHopSpeed = 0.5f;
  static constexpr float kWallCheckInterval = 0.2f;

  // Under parent with the actor name "Actor_Decoy" and category 4; null
  // without a parent. Only the actor manager creates decoys (createDecoy).
  static Actor_Decoy* create(ovn::TaskBase* parent);

  explicit Actor_Decoy(ovn::TaskBase* parent);
  ~Actor_Decoy() override;

  // Shows or hides the decoy. With a position it is placed there facing
  // rotation (both or neither); withSound lets a hide play the
  // disappearing cue at the player's actor.
  void setAppear(bool appear, bool withSound, const ovn::math::Vector4* position,
                 const ovn::math::Vector4* rotation, float lifetime);
  // Freezes the decoy (collisions off) or lets it go on.
  void setHeld(bool held);
  bool isHeld() const { return held_ != 0; }
  bool isActive() const { return isActorActive(); }

  CharaDamageCollision* getDamageCollision() const { return damageCollision_; }
  CharaMoveCollision* getMoveCollision() const override { return moveCollision_; }
  using ActorBase::getModel;
  AnimatedModel* getModel() const { return model_; }
  void setOwnerHandle(const ovn::WeakHandle& owner) { ownerHandle_ = owner; }
  ovn::WeakHandle getOwnerHandle() const override { return ownerHandle_; }

  float getLifetime() const { return lifetime_; }
  const ovn::math::Vector4& getWalkDirection() const { return walkDirection_; }
  const ovn::math::Vector4& getRotationOffset() const { return rotationOffset_; }
  float getRiseSpeed() const { return riseSpeed_; }
  float getRiseOffset() const { return riseOffset_; }

  // One step of the model build: with a record, starts it (the decoy goes
  // inactive and takes the record's collision size and scale) and returns
  // false; without, runs the next step and returns true while work remains.
  bool buildModel(const ChrData* record);

  // ---- ActorBase ----------------------------------------------------------------------
  bool query() override;
  std::int32_t getType() const override { return kType; }
  void retire() override {}
  void animate(float dt) override;
  void onDamage(const HitInfo& /*hit*/, HitResult& /*result*/) override {}
  // The move collision landed the decoy: the next hop starts.
  void onLanded() override;
  void setCollisionEnabled(bool on) override;
  bool hook45() override;
  ModelObject* getModelObject(std::int32_t slot) override;
  std::int32_t getId68() const override { return 0; }
  void resetAll() override;
  void registerStates() override;
  void postUpdate(float dt) override;
  void drawBody(float dt) override;
  void update(float dt) override;
  void updateModel(float dt) override;
  void warpTo(const ovn::math::Vector4& position) override;
  void hook161() override {}

private:
  void deleteCollisions();
  void createCollisions();
  void playEffect(const char* name) const;

  std::int32_t setupStep_ = 0;
  std::int32_t buildStep_ = 0;
  CharaDamageCollision* damageCollision_ = nullptr;
  CharaMoveCollision* moveCollision_ = nullptr;
  CollisionOwnerRef collisionOwner_;
  AnimatedModel* model_ = nullptr;
  ovn::math::Vector4 scale_{1.0f, 1.0f, 1.0f, 0.0f};
  float lifetime_ = 0.0f;
  LH_Chr definition_;
  const ChrData* record_ = nullptr;
  float collisionRadius_ = 0.0f;
  float collisionHeight_ = 0.0f;
  ovn::WeakHandle ownerHandle_;
  ovn::math::Vector4 walkDirection_{0.0f, 0.0f, 1.0f, 0.0f};
  ovn::math::Vector4 rotationOffset_{};
  float walkSpeed_ = kWalkSpeed;
  float wallCheckTimer_ = 0.0f;
  std::uint8_t held_ = 0;
  float riseSpeed_ = 0.0f;
  float riseOffset_ = 0.0f;
};

}  // namespace vask
