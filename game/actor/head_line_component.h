#pragma once
// HeadLineComponent: a line effect from the head of its hero to the head of
// the player's character, shown while a condition holds (component kind 4;
// the hero adds one of sub-kind 1 to every hero and one of sub-kind 2 to
// every hero that is not the player's own):
// - sub-kind 1 shows "xb_common_any_025_01_a" while the hero is locked on to
//   the player's character (never on the player's own actor);
// - sub-kind 2 shows "xb_common_any_025_00_a" while the hero is present,
//   active, not suspended and its hook185 holds, unless its hook209 does.
// The effect is started once, attached to a matrix the component keeps;
// after that the component only moves the matrix and hides or shows the
// effect. A pause stops the effect, so it starts again afterwards.
//
// Threads: the owner's execute phase on the task tree's thread.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_component.h"

namespace vask {

class ActorBase;

class HeadLineComponent final : public ActorComponent {
public:
  static constexpr std::int32_t kKind = 4;
  // The id the effect is registered under, with the component as its owner.
  static constexpr std::int32_t kEffectId = 765;
  // Effect flags: 2 ends an effect, 4 hides it.
  static constexpr std::uint32_t kEffectEnd = 0x2;
  static constexpr std::uint32_t kEffectHidden = 0x4;

  explicit HeadLineComponent(std::int32_t subKind) : ActorComponent(kKind, subKind) {}
  // Ends the effect: flag 2 cleared, normal speed, stopped.
  ~HeadLineComponent() override;

  void update(float dt) override;
  // Stops the effect; the next update that shows the line starts it again.
  void pause() override;

  bool isLineOn() const { return lineOn_ != 0; }
  bool isEffectStarted() const { return effectStarted_ != 0; }
  std::int32_t getEffectInstance() const { return effectInstance_; }
  const ovn::math::Matrix4& getLineMatrix() const { return lineMatrix_; }
  const ovn::math::Vector4& getLineAngles() const { return lineAngles_; }

private:
  void lineFromTarget(ActorBase& owner);
  void lineToPlayer(ActorBase& owner);
  // The line from the owner's head to the player's, each raised by 0.5.
  void placeHeadLine(ActorBase& owner, ActorBase& player, std::uint32_t effectId);
  void placeLine(ActorBase& owner, std::uint32_t effectId, const ovn::math::Vector4& from,
                 const ovn::math::Vector4& to);

  std::uint8_t lineOn_ = 0;
  std::uint8_t effectStarted_ = 0;
  ovn::math::Matrix4 lineMatrix_ = ovn::math::matrixIdentity();
  ovn::math::Vector4 lineAngles_;
  std::int32_t effectId_ = kEffectId;
  std::int32_t effectInstance_ = 0;
};

}  // namespace vask
