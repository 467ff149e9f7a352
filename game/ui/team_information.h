#pragma once
// TeamInformation: the teams of an online battle. For each of the three
// teams its five start points and a target value (the team's base area; a
// team without one has no start points), a member numbering, and a flag and
// a value for each of the eight members. The online battle scene creates it
// when its battle sequence starts and destroys it at the end; heroes ask it
// where to (re)appear and report their member state into it. It also posts
// the members' status message that the player panel applies.
//
// Heroes sit above this library: callers pass a hero's team, member number
// and member index rather than the actor.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class TeamInformation {
public:
  static constexpr std::int32_t kTeams = 3;
  static constexpr std::int32_t kStartPoints = 5;
  static constexpr std::int32_t kMembers = 8;
  // The status message's code (category 2048).
  static constexpr std::int32_t kCodeStatus = 220058;

  struct StartPoint {
    ovn::math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    ovn::math::Vector4 direction{0.0f, 0.0f, 0.0f, 0.0f};
  };
  // One hero's entry of the status message: its actor id, three status
  // values and five flags (on the local team, connected, down, two state
  // bytes).
  struct MemberStatus {
    std::uint32_t actorId = 0;
    std::int32_t values[3] = {};
    std::uint8_t flags[5] = {};
  };

  // Allocates (tag "TeamInformation") and registers a new instance; a
  // second creation replaces the registered one (the old one is deleted).
  static TeamInformation* create();
  // Deletes the instance when it exists.
  static void destroy();
  static TeamInformation* getInstance();
  virtual ~TeamInformation();

  // The team's target value, and the first five of count points (position
  // and direction) as its start points; a team outside 0-2 is ignored.
  void setTeamPoints(std::int32_t team, std::int32_t target, const StartPoint* points, std::int32_t count);
  std::int32_t teamTarget(std::int32_t team) const;
  // Where a hero of team with member number m appears: start point m / 2
  // (the default when the team has fewer), while the team has a target and
  // m / 2 is at most 4; false (nothing written) otherwise.
  bool getStartPoint(std::int32_t team, std::int32_t memberNumber, StartPoint& out) const;
  // A hero without a member number (negative) gets its team's next one; the
  // number it keeps otherwise (and for a team outside 0-2).
  std::int32_t assignMemberNumber(std::int32_t team, std::int32_t memberNumber);
  // The hero's target value is its team's.
  bool isTeamTarget(std::int32_t team, std::int32_t target) const;

  // The member slot of member index 0-7 (others are ignored): its flag and
  // value, which the hero's state code keeps.
  void setMemberFlag(std::int32_t member);
  void clearMemberFlag(std::int32_t member);
  void setMemberValue(std::int32_t member, float value);
  bool memberFlag(std::int32_t member) const { return inRange(member) && members_[member].flag != 0; }
  float memberValue(std::int32_t member) const { return inRange(member) ? members_[member].value : 0.0f; }

  // The local player's countdown, once per frame while the online battle
  // draws: with the font system, when member slot member (0-7) has its flag
  // and the hero's team has a target, the slot's value (countdownText) at
  // the screen point of the hero's start point (member number below 10),
  // depth 10000. The caller passes the local hero's team, member index
  // and member number, and calls only for a hero driven by a member.
  void drawLocalCountdown(std::int32_t team, std::int32_t member, std::int32_t memberNumber) const;
  // "%d.00" of the whole part from 10 up, else two decimals ("%2.2f").
  static void countdownText(float value, char (&out)[24]);

  // Set by the online battle's start step.
  void setStarted() { started_ = 1; }
  bool isStarted() const { return started_ != 0; }

  // Posts {2048, 220058}: the hero count and the actor ids in the first
  // int list, three values per hero in the second, five flags per hero in
  // the bytes. Nothing without the message system.
  static void postTeamStatusMessage(const MemberStatus* heroes, std::int32_t count);

private:
  TeamInformation();
  static bool inRange(std::int32_t member) { return member >= 0 && member < kMembers; }

  struct Team {
    StartPoint fallback;
    std::int32_t index = 0;
    std::int32_t target = 0;
    std::int32_t nextMember = 0;
    std::int32_t pointCount = kStartPoints;
    StartPoint points[kStartPoints];
  };
  struct Member {
    std::uint8_t flag = 0;
    float value = 0.0f;
  };

  Team teams_[kTeams];
  std::uint8_t started_ = 0;
  Member members_[kMembers];
};

}  // namespace vask
