#pragma once
// Actor_EnemyBase: the character actor of every enemy (soldiers, flying
// kinds, mid-bosses and bosses). It registers as an enemy (category 2, the
// enemy class bit) and answers type code 5; each enemy kind is a small
// subclass that installs its own enemy controller.
//
// Built so far: construction as an enemy of the base kind 500, and the
// enemy controller the enemy states and battle units steer it through.
// Its minion data, unit membership, target, status, states, spawn, damage
// and per-frame update come with the enemy actors.
//
// Threads: the task tree's thread (an actor).

#include <cstdint>

#include "game/actor/actor_base.h"

namespace vask {

class Actor_EnemyBase : public ActorBase {
public:
  static constexpr std::int32_t kTypeCode = 5;
  // The kind id the base sets; the kinds store their own.
  static constexpr std::int32_t kBaseKind = 500;

  Actor_EnemyBase(ovn::TaskBase* parent, const char* name);

  std::int32_t getType() const override { return kTypeCode; }
  void registerStates() override {}

  // The current controller when it is an enemy controller (its kind mask
  // carries the enemy bit); null otherwise.
  ControllerBase* activeController() const;
};

}  // namespace vask
