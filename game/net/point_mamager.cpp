/*
 * Runs a three-team point race. Add-points messages and the host's standings packets end in
 * setTeamPoints and setMemberPoints; execute then, on the host only, broadcasts on a timer, looks
 * for a full team and, once timeUp has started a phase, runs timeUpStep until it settles. The
 * changed flags connect the two halves: writes between steps raise them, leaderResult reads them,
 * and the end of execute clears them. A decision is sent once, and decided_ blocks another until
 * reset.
 */
#include "game/net/point_mamager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/online/matching.h"
#include "game/net/onetime_packet_manager.h"
#include "game/net/online_battle_services.h"

namespace vask {
namespace {

PointMamager* pointMamagerInstance = nullptr;

constexpr std::int32_t kCodeAddPoints = 56;
constexpr std::int32_t kCodeTimeUp = 57;
constexpr std::int32_t kCodeWinner = 59;
constexpr std::int32_t kCodeCountDown = 220061;

void receiveStandings(std::int32_t sender, const void* payload, std::uint32_t length) {
  if (pointMamagerInstance) pointMamagerInstance->applyStandings(sender, payload, length);
}

}  // namespace

PointMamager* PointMamager::create(ovn::TaskBase* parent) {
  if (!pointMamagerInstance && parent) pointMamagerInstance = new ("PointMamager") PointMamager(parent);
  return pointMamagerInstance;
}

PointMamager* PointMamager::getInstance() { return pointMamagerInstance; }

PointMamager::PointMamager(ovn::TaskBase* parent)
    : TaskBase(parent, "PointMamager", 0, 0),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {
  pointMamagerInstance = this;
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypePointStandings, &receiveStandings);
}

PointMamager::~PointMamager() {
  // Only the registered object clears the pointer and the receiver, so destroying another cannot
  // disconnect the live one.
  if (pointMamagerInstance == this) {
    pointMamagerInstance = nullptr;
    OnetimePacketManager::setReceiver(OnetimePacketManager::kTypePointStandings, nullptr);
  }
}

void PointMamager::reset() {
  for (Team& team : teams_) team = Team();
  memberCount_ = 0;
  target_ = 0.0f;
  decided_ = false;
}

float PointMamager::teamPoints(std::int32_t team) const {
  return team >= 0 && team < teamCount_ ? teams_[team].points : 0.0f;
}

float PointMamager::teamRatio(std::int32_t team) const {
  if (target_ == 0.0f) return 0.0f;
  return std::clamp(teamPoints(team) / target_, 0.0f, 1.0f);
}

void PointMamager::setTeamPoints(std::int32_t team, float points) {
  if (team < 0 || team >= teamCount_) return;
  teams_[team].points = points;
  // Raised even when the value is the same: leaderResult asks whether a team was written this
  // step, not whether its points differ.
  teams_[team].changed = true;
}

void PointMamager::addTeamPoints(std::int32_t team, float delta) { setTeamPoints(team, teamPoints(team) + delta); }

// The ratio is clamped, so points past the target count as full too: 120 of 100 gives 1. With
// target 0 the ratio is 0 and no team is full.
bool PointMamager::isTeamFull(std::int32_t team) const { return std::fabs(teamRatio(team) - 1.0f) < kFullEpsilon; }

float PointMamager::memberPoints(std::uint32_t actorId) const {
  for (std::uint64_t i = 0; i < memberCount_; ++i) {
    if (members_[i].actorId == actorId) return members_[i].points;
  }
  return 0.0f;
}

void PointMamager::setMemberPoints(std::uint32_t actorId, float points) {
  if (actorId == 0) return;
  for (std::uint64_t i = 0; i < memberCount_; ++i) {
    if (members_[i].actorId == actorId) {
      members_[i].points = points;
      return;
    }
  }
  // An eleventh actor is dropped without notice; this bound also keeps packStandings within its
  // ten slots.
  if (memberCount_ < kMembers) members_[memberCount_++] = Member{actorId, points};
}

void PointMamager::addMemberPoints(std::uint32_t actorId, float delta) {
  setMemberPoints(actorId, memberPoints(actorId) + delta);
}

void PointMamager::updateGauge() {
  const OnlineBattleServices& services = onlineBattleServices();
  if (services.setTeamGaugeBar) {
    services.setTeamGaugeBar(0, teamRatio(0));
    services.setTeamGaugeBar(1, teamRatio(1));
  }
  if (!services.isTeamGaugeOpen || !services.openTeamGauge) return;
  const bool open = services.isTeamGaugeOpen();
  if (gaugeShown_ && !open) services.openTeamGauge(true);
  if (!gaugeShown_ && open) services.openTeamGauge(false);
}

void PointMamager::packStandings(std::uint8_t (&out)[kPacketSize]) const {
  // Unused slots must go out as zero, since the receiver skips actor id 0. Ids start at 12, after
  // three floats, and points at 52, after ten ids; member 2 lands at 20 and 60.
  std::memset(out, 0, kPacketSize);
  for (std::int32_t t = 0; t < kTeams; ++t) std::memcpy(out + 4 * t, &teams_[t].points, 4);
  for (std::uint64_t i = 0; i < memberCount_; ++i) {
    std::memcpy(out + 12 + 4 * i, &members_[i].actorId, 4);
    std::memcpy(out + 52 + 4 * i, &members_[i].points, 4);
  }
}

bool PointMamager::applyStandings(std::int32_t sender, const void* payload, std::uint32_t length) {
  if (length != kPacketSize || !payload || !isSessionHostMember(sender)) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(payload);
  float teams[kTeams];
  std::uint32_t ids[kMembers];
  float points[kMembers];
  std::memcpy(teams, bytes, sizeof(teams));
  std::memcpy(ids, bytes + 12, sizeof(ids));
  std::memcpy(points, bytes + 52, sizeof(points));
  // Every float is checked before the first store, so a packet refused for its last value leaves
  // the standings untouched.
  for (float value : teams) {
    if (!std::isfinite(value)) return false;
  }
  for (float value : points) {
    if (!std::isfinite(value)) return false;
  }
  for (std::int32_t t = 0; t < kTeams; ++t) setTeamPoints(t, teams[t]);
  // This merges by actor id: an actor already stored but absent from the packet keeps its record.
  for (std::int32_t i = 0; i < kMembers; ++i) setMemberPoints(ids[i], points[i]);
  return true;
}

bool PointMamager::query() {
  // Activation: the race starts empty.
  reset();
  return true;
}

void PointMamager::execute(float dt) {
  if (isSessionHost()) {
    // The timer starts at 0, so the host's first step broadcasts. Overshoot is not carried over:
    // with dt 0.1 the next packets come every third step, 0.3 s apart.
    syncTimer_ = std::max(syncTimer_ - dt, 0.0f);
    if (syncTimer_ <= 0.0f) {
      broadcast();
      syncTimer_ = kSyncInterval;
    }
    if (!decided_) {
      std::int32_t winner = -1;
      // When two teams are full in the same step, the lower index wins; a full team also takes
      // precedence over the time-up phases.
      for (std::int32_t t = 0; t < kTeams && winner < 0; ++t) {
        if (isTeamFull(t)) winner = t;
      }
      if (winner < 0 && phase_ != kPhaseNone) {
        timeUpStep(dt);
        if (settledBy_ != 0 && winner_ != -1) winner = winner_;
      }
      if (winner >= 0) {
        sendWinner(winner);
        decided_ = true;
        gaugeShown_ = false;
      }
    }
  }
  // Must come after timeUpStep, which needs to see the writes made since the previous step.
  for (Team& team : teams_) team.changed = false;
}

void PointMamager::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case kCodeAddPoints: {
      const std::int32_t team = data.intsB.size() > 0 ? data.intsB.at(0) : 0;
      const float points = data.floats.at(0);
      if (team < -1 || team >= kTeams || !std::isfinite(points)) break;
      if (team == -1) {
        for (std::int32_t t = 0; t < kTeams; ++t) addTeamPoints(t, points);
      } else {
        addTeamPoints(team, points);
      }
      // Each non-zero actor gets the full amount, not a share, and an id listed twice gets it
      // twice.
      for (std::uint32_t i = 0; i < data.intsA.size(); ++i) {
        const auto actorId = message::intToId(data.intsA.at(i));
        if (actorId != 0) addMemberPoints(actorId, points);
      }
      break;
    }
    case kCodeTimeUp:
      if (isSessionHost()) timeUp();
      break;
    case online_code::kSuspend: suspend(); break;
    case online_code::kResume: resume(); break;
    default: break;
  }
}

// Ties go to the lower index: 5/5/5 gives 0 and 3/7/7 gives 1, as team 2 must strictly exceed both
// others.
std::int32_t PointMamager::leaderOf(const float (&points)[kTeams]) {
  if (points[2] > points[0] && points[2] > points[1]) return 2;
  return points[0] < points[1] ? 1 : 0;
}

void PointMamager::timeUp() {
  for (std::int32_t t = 0; t < kTeams; ++t) snapshot_[t] = teams_[t].points;
  phase_ = kPhaseTimeUp;
  settledBy_ = 0;
  winner_ = -1;
  leader_ = leaderOf(snapshot_);
}

// Works on the snapshot of the previous step, or of timeUp on the first. A new leader there wins
// at once, a leader that has gained since wins too, and otherwise a write to another team this
// step gives -1. With snapshot 40/30/10 and leader 0, a write to team 1 alone yields -1; if it
// brought team 1 to 45, the next step finds it ahead in the snapshot and returns 1.
std::int32_t PointMamager::leaderResult() const {
  const std::int32_t recomputed = leaderOf(snapshot_);
  if (recomputed != leader_) return recomputed;
  if (teams_[leader_].points > snapshot_[leader_]) return leader_;
  for (std::int32_t t = 0; t < kTeams; ++t) {
    if (t != leader_ && teams_[t].changed) return -1;
  }
  return leader_;
}

void PointMamager::timeUpStep(float dt) {
  if (leader_ < 0 || leader_ > 2 || leader_ >= teamCount_) {
    settledBy_ = 1;
    winner_ = leader_;
    phase_ = kPhaseSettled;
    return;
  }
  if (phase_ == kPhaseTimeUp) {
    const std::int32_t result = leaderResult();
    if (result >= 0) {
      settledBy_ = 1;
      winner_ = result;
      phase_ = kPhaseSettled;
    } else {
      phase_ = kPhaseOvertime;
      overtimeLeft_ = kOvertimeSeconds;
      if (isSessionHost()) {
        message::appendData data;
        data.intsA.push(0);
        data.intsA.push(3);
        message::sendMessage({1, kCodeCountDown, 0}, message::ROUTE_LOCAL_AND_HOST, false, data);
      }
    }
  } else if (phase_ == kPhaseOvertime) {
    const std::int32_t result = leaderResult();
    if (result >= 0) {
      settledBy_ = 2;
      winner_ = result;
      phase_ = kPhaseSettled;
    }
    overtimeLeft_ -= dt;
    if (overtimeLeft_ < 0.0f) {
      settledBy_ = 2;
      winner_ = leader_;
      phase_ = kPhaseSettled;
    }
  } else {
    return;
  }
  // Refreshing the snapshot each step lets leaderResult notice a change of lead one step later.
  for (std::int32_t t = 0; t < kTeams; ++t) snapshot_[t] = teams_[t].points;
}

void PointMamager::sendWinner(std::int32_t team) {
  message::appendData data;
  data.intsB.push(team);
  for (std::int32_t t = 0; t < kTeams; ++t) data.floats.push(teamRatio(t));
  const std::int32_t routing = message::hostRouting();
  message::sendMessage({1, kCodeWinner, 0}, routing, false, data);
}

void PointMamager::broadcast() const {
  std::uint8_t packet[kPacketSize];
  packStandings(packet);
  OnetimePacketManager::send(ovn::Matching::kAllMembers, OnetimePacketManager::kTypePointStandings, kPacketSize,
                             packet);
}

}  // namespace vask
