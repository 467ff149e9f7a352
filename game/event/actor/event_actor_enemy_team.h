#pragma once
// EventActorEnemyTeam (kind 10): a crowd of enemy soldiers that exists only
// for an event. Its members are mobs of character 501 made through the
// actor manager under the team's name when the factory first sets the
// actor up; they are placed around a point with some scatter, turned,
// shown, animated and coloured together, and removed when the actor goes.
//
// Member counts are script input: a negative count spawns none, and no team
// spawns more than kMaxMembers.
//
// Threads: the task tree's thread only.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_array.h"
#include "engine/core/simple_string.h"
#include "game/event/runtime/event_actor.h"

namespace vask {

class ActorBase;

class EventActorEnemyTeam final : public EventActor {
public:
  static constexpr std::int32_t kKind = 10;
  static constexpr std::int32_t kMemberCharaId = 501;
  static constexpr std::int32_t kMaxMembers = 256;
  // States every mob of the team's name enters together.
  static constexpr std::uint32_t kStateDead = 50;
  static constexpr std::uint32_t kStateSpawn = 51;
  // The ground snap: probed from 10 above to 10 below, members stand this
  // far above the ground found.
  static constexpr float kProbeUp = 10.0f;
  static constexpr float kProbeDown = -10.0f;
  static constexpr float kAboveGround = 0.1f;

  explicit EventActorEnemyTeam(const char* name);
  // Removes every member still alive.
  ~EventActorEnemyTeam() override;

  // 0: spawns the members; 1: waits until every one has set up; true at 2.
  bool setup() override;
  bool isValid() const override { return spawnState_ == 2; }
  void setActive(bool active) override;
  // Each member at the point, scattered over a square of side spread_ and
  // snapped to the ground under it (time ignored).
  void setPosition(const Vector4& point, float time) override;
  // Each member faces the point, level.
  void lookAt(const Vector4& point) override;
  void setVisible(bool visible) override;
  void setSpread(float spread) override { spread_ = spread; }
  // true: side 1, hostile to all but 1; false: side 0, hostile to all but
  // 0; each member's model takes the side's colour.
  void setCampColor(bool other) override;
  void setMemberCount(std::int32_t count) override { memberCount_ = count; }
  Vector4 getPosition() const override { return teamPosition_; }
  std::int32_t getMemberCount() const override { return memberCount_; }
  // Every mob of the team's name enters state 50 or 51.
  void teamFloatDamageStart(const Vector4& point, float speed, std::int32_t gravity, std::int32_t motionSpeed) override;
  void teamDeadStart() override;
  void teamSpawnStart() override;
  // Plays the motion command from its start on the member at index;
  // nothing outside the members.
  void playMemberMotion(const char* name, std::int32_t member) override;
  void playMotion(const char* name) override;

  std::uint32_t memberSlots() const { return members_.count(); }
  // The member at index while it lives, else null.
  ActorBase* member(std::uint32_t index) const;
  std::int32_t spawnState() const { return spawnState_; }

  // The AddEventEnemyTeam command's second name; the actor does not read it.
  ovn::SimpleString label_;

private:

  std::int32_t memberCount_ = 0;
  ovn::SimpleArray<ovn::WeakHandle> members_;
  std::int32_t spawnState_ = 0;
  Vector4 teamPosition_;
  float spread_ = 0.0f;
};

}  // namespace vask
