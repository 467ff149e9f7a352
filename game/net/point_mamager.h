#pragma once
// PointMamager (the class name is spelled so): the team point race of an
// online battle. It keeps the points of three teams and of up to ten hero
// actors; on the host it decides the winner (the first team whose points
// reach the target, else the leader at time-up, else after an overtime)
// and broadcasts the standings to the other members four times a second;
// the others apply what the host sends. The online battle scene creates
// it, resets it at battle start, sets its target and shows its gauge.
//
// Messages (mask 545; L0/L1 the int lists, L2 the floats):
// - 56: L2[0] points to team L1[0] (-1: every team; absent: team 0) and to
//   every non-zero actor id of L0; a team outside -1..2 or non-finite
//   points are ignored;
// - 57: time is up (host of a running session only): the standings are
//   snapshot and the time-up step starts;
// - 180008 / 180010: suspend / resume.
// Sent: {1, 59} with the winner in L1 and the three team ratios in L2
// (routing 1 on the host, else 2); on entering overtime {1, 220061} with
// L0 [0, 3], routing 3. One-time packet 9 (92 bytes: three f32 team points,
// ten u32 actor ids, ten f32 member points) to every member; received ones
// are applied only from the host, with exactly 92 bytes of finite values.
//
// Threads: the task tree's thread only.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"

namespace vask {

class PointMamager : public ovn::TaskBase {
public:
  static constexpr std::int32_t kCategoryMask = 545;
  static constexpr std::int32_t kTeams = 3;
  static constexpr std::int32_t kMembers = 10;
  static constexpr std::uint32_t kPacketSize = 92;
  static constexpr float kSyncInterval = 0.25f;
  static constexpr float kOvertimeSeconds = 108000.0f;
  static constexpr float kFullEpsilon = 1.1920929e-7f;

  // Phases of the time-up block.
  static constexpr std::int32_t kPhaseNone = 0;
  static constexpr std::int32_t kPhaseTimeUp = 1;
  static constexpr std::int32_t kPhaseOvertime = 2;
  static constexpr std::int32_t kPhaseSettled = 3;

  // Creates the instance (tag "PointMamager") under parent unless one
  // exists; returns the instance (null without a parent).
  static PointMamager* create(ovn::TaskBase* parent);
  static PointMamager* getInstance();
  ~PointMamager() override;

  // Team points, changed flags, member count, target and decided to 0 (the
  // time-up block stays).
  void reset();

  float teamPoints(std::int32_t team) const;
  // Points over target, clamped to [0, 1]; 0 while target is 0.
  float teamRatio(std::int32_t team) const;
  void setTeamPoints(std::int32_t team, float points);
  void addTeamPoints(std::int32_t team, float delta);
  bool isTeamFull(std::int32_t team) const;
  float memberPoints(std::uint32_t actorId) const;
  // Updates the actor's record, else appends one while fewer than ten are
  // stored; actor 0 is ignored.
  void setMemberPoints(std::uint32_t actorId, float points);
  void addMemberPoints(std::uint32_t actorId, float delta);
  // Bars 0 and 1 of the team gauge show the ratios of teams 0 and 1; the
  // gauge opens or closes to follow gaugeShown.
  void updateGauge();

  float target() const { return target_; }
  void setTarget(float target) { target_ = target; }
  bool gaugeShown() const { return gaugeShown_; }
  void setGaugeShown(bool shown) { gaugeShown_ = shown; }
  bool decided() const { return decided_; }
  std::int32_t memberCount() const { return static_cast<std::int32_t>(memberCount_); }
  std::int32_t phase() const { return phase_; }
  std::int32_t settledBy() const { return settledBy_; }
  std::int32_t leader() const { return leader_; }
  std::int32_t winner() const { return winner_; }
  float overtimeLeft() const { return overtimeLeft_; }

  // The standings packet as the host sends it.
  void packStandings(std::uint8_t (&out)[kPacketSize]) const;
  // Applies a received standings packet from sender; false (nothing
  // changed) unless sender hosts the session and the payload is exactly 92
  // bytes of finite values.
  bool applyStandings(std::int32_t sender, const void* payload, std::uint32_t length);

  bool query() override;
  void execute(float dt) override;

  void onMessage(const message::messageData& message);

private:
  struct Team {
    float points = 0.0f;
    bool changed = false;
  };
  struct Member {
    std::uint32_t actorId = 0;
    float points = 0.0f;
  };

  explicit PointMamager(ovn::TaskBase* parent);

  // The team leading a snapshot: 2 when it exceeds both others, else 1 when
  // team 0 < team 1, else 0.
  static std::int32_t leaderOf(const float (&points)[kTeams]);
  void timeUp();
  void timeUpStep(float dt);
  // The leader check of the time-up step: the result, or -1 for none.
  std::int32_t leaderResult() const;
  void sendWinner(std::int32_t team);
  void broadcast() const;

  bool gaugeShown_ = false;
  bool decided_ = false;
  float syncTimer_ = 0.0f;
  float target_ = 0.0f;
  std::int32_t teamCount_ = kTeams;
  Team teams_[kTeams];
  std::uint64_t memberCount_ = 0;
  Member members_[kMembers];
  float snapshot_[kTeams] = {};
  std::int32_t phase_ = kPhaseNone;
  std::int32_t settledBy_ = 0;
  std::int32_t leader_ = 0;
  std::int32_t winner_ = -1;
  float overtimeLeft_ = 0.0f;
  message::MessageSubscription subscription_;
};

}  // namespace vask
