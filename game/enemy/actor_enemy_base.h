#pragma once
// Actor_EnemyBase: the character actor of every enemy (soldiers, flying
// kinds, mid-bosses and bosses). A model actor that registers as an enemy
// (category 2, the enemy class bit), loads the physics file its setup
// record names (model flags 0x1) and answers type code 5; each enemy kind
// is a small subclass that makes its model slots (one or three) and
// installs its own enemy controller.
//
// Built so far: construction as an enemy of the base kind 500, the enemy
// controller the enemy states and battle units steer it through, the state
// byte whose bits 0, 2 and 3 hide the effects of the enemy's motion
// commands, the target priority and the death-completion hook. Its minion
// data, unit membership, target, status, states, spawn, damage and
// per-frame update come with the enemy actors.
//
// Threads: the task tree's thread (an actor).

#include <cstdint>

#include "game/actor/actor_simple_model.h"

namespace vask {

class Actor_EnemyBase : public ActorSimpleModel {
public:
  static constexpr std::int32_t kTypeCode = 5;
  // The kind id the base sets; the kinds store their own.
  static constexpr std::int32_t kBaseKind = 500;
  // Bits of the state byte that hide the motion commands' effects.
  static constexpr std::uint8_t kHideRuntimeEffects = 0x1 | 0x4 | 0x8;

  // modelFilePath names the setup file of slot 0 (null for none).
  Actor_EnemyBase(ovn::TaskBase* parent, const char* name, const char* modelFilePath = nullptr);

  std::int32_t getType() const override { return kTypeCode; }
  void registerStates() override {}

  // The current controller when it is an enemy controller (its kind mask
  // carries the enemy bit); null otherwise.
  ControllerBase* activeController() const;

  // The end of a defeat, with the reason's name id.
  virtual void completeDeath(std::uint32_t /*reasonId*/, std::int32_t /*value*/) {}

  std::uint8_t getStateByte() const { return stateByte_; }
  void setStateByte(std::uint8_t bits) { stateByte_ = bits; }
  bool hidesRuntimeEffects() const { return (stateByte_ & kHideRuntimeEffects) != 0; }
  std::int32_t getTargetPriority() const { return targetPriority_; }
  void setTargetPriority(std::int32_t priority) { targetPriority_ = priority; }

protected:
  std::uint8_t stateByte_ = 0;
  std::int32_t targetPriority_ = 0;
};

}  // namespace vask
