/*
 * Keeps the teams' start points, targets and numbering and the members' countdown slots in one
 * registered instance. A team needs a nonzero target from setTeamPoints before getStartPoint
 * answers for it, and drawLocalCountdown relies on that answer to find where its text goes. Team
 * and member indices out of range are ignored or get a neutral answer. The status message is built
 * from the caller's records alone.
 */
#include "game/ui/team_information.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/memory.h"
#include "engine/core/wide_string.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"

namespace vask {
namespace {

TeamInformation* teamInformationInstance = nullptr;

bool validTeam(std::int32_t team) { return team >= 0 && team < TeamInformation::kTeams; }

}  // namespace

// When memory runs out the constructor does not run, so the earlier instance stays registered.
TeamInformation* TeamInformation::create() {
  void* block = ovn::memory::allocate(sizeof(TeamInformation), "TeamInformation", 0);
  return block ? new (block) TeamInformation() : nullptr;
}

void TeamInformation::destroy() {
  // The destructor clears the registered pointer, so a copy is needed for the release.
  TeamInformation* doomed = teamInformationInstance;
  if (!doomed) return;
  doomed->~TeamInformation();
  ovn::memory::release(doomed);
}

TeamInformation* TeamInformation::getInstance() { return teamInformationInstance; }

TeamInformation::TeamInformation() {
  for (std::int32_t t = 0; t < kTeams; ++t) teams_[t].index = t;
  // The old instance must go before this one is registered; the other way round destroy would end
  // the object under construction.
  if (teamInformationInstance) destroy();
  teamInformationInstance = this;
}

TeamInformation::~TeamInformation() {
  // The test keeps an instance that is not the registered one from unregistering another.
  if (teamInformationInstance == this) teamInformationInstance = nullptr;
}

void TeamInformation::setTeamPoints(std::int32_t team, std::int32_t target, const StartPoint* points,
                                    std::int32_t count) {
  if (!validTeam(team)) return;
  Team& entry = teams_[team];
  entry.target = target;
  // Points past count keep their earlier values: a count of 3 writes points 0 to 2. With null
  // points only the target changes.
  for (std::int32_t i = 0; i < count && i < entry.pointCount && points; ++i) entry.points[i] = points[i];
}

std::int32_t TeamInformation::teamTarget(std::int32_t team) const { return validTeam(team) ? teams_[team].target : 0; }

// Two successive member numbers share a point: 4 and 5 give point 2, 8 and 9 point 4, and 10 is
// refused.
bool TeamInformation::getStartPoint(std::int32_t team, std::int32_t memberNumber, StartPoint& out) const {
  if (!validTeam(team) || teams_[team].target == 0 || memberNumber < 0 || memberNumber / 2 > 4) return false;
  const Team& entry = teams_[team];
  const std::int32_t point = memberNumber / 2;
  out = point < entry.pointCount ? entry.points[point] : entry.fallback;
  return true;
}

std::int32_t TeamInformation::assignMemberNumber(std::int32_t team, std::int32_t memberNumber) {
  if (memberNumber >= 0 || !validTeam(team)) return memberNumber;
  // The counter only goes up, so the numbers run 0, 1, 2 and none is given twice in a team by this
  // instance.
  return teams_[team].nextMember++;
}

bool TeamInformation::isTeamTarget(std::int32_t team, std::int32_t target) const {
  return validTeam(team) && teams_[team].target == target;
}

void TeamInformation::setMemberFlag(std::int32_t member) {
  if (inRange(member)) members_[member].flag = 1;
}

void TeamInformation::clearMemberFlag(std::int32_t member) {
  if (inRange(member)) members_[member].flag = 0;
}

void TeamInformation::setMemberValue(std::int32_t member, float value) {
  if (inRange(member)) members_[member].value = value;
}

// 12.7 gives "12.00", 9.5 gives "9.50", and NaN or an infinity gives "0.00". The limits keep the
// text to 12 characters at most, well within out.
void TeamInformation::countdownText(float value, char (&out)[24]) {
  if (!std::isfinite(value)) value = 0.0f;
  if (value >= 10.0f) {
    // Kept within the int range the whole part is printed with.
    std::snprintf(out, sizeof out, "%d.00", static_cast<int>(std::fmin(value, 99999999.0)));
  } else {
    std::snprintf(out, sizeof out, "%2.2f", std::fmax(value, -99999999.0));
  }
}

void TeamInformation::drawLocalCountdown(std::int32_t team, std::int32_t member, std::int32_t memberNumber) const {
  // memberFlag also tests the range of member, which makes the direct index into members_ below
  // valid.
  if (!ovn::Font::getInstance() || !memberFlag(member) || memberNumber >= 10) return;
  StartPoint point;
  if (!getStartPoint(team, memberNumber, point)) return;
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  ovn::math::Vector4 screen{0.0f, 0.0f, 0.0f, 0.0f};
  if (!render || !render->worldToScreen(screen, point.position, false, -1)) return;
  char text[24];
  countdownText(members_[member].value, text);
  char16_t wide[24];
  // The capacity is counted in characters, not bytes.
  ovn::mbstowcsWrapper(wide, text, sizeof wide / sizeof wide[0]);
  // White text with an eight-way outline in translucent black.
  ovn::Font::drawTextW(screen.x, screen.y, 10000.0f, 16.0f, 16.0f, wide, 0xFFFFFFFFu, 0, 0, 0.0f, 3, 2.0f, 2.0f,
                       0x50000000u);
}

void TeamInformation::postTeamStatusMessage(const MemberStatus* heroes, std::int32_t count) {
  if (!message::MessageSystem::getInstance()) return;
  message::appendData data;
  // A null list or a count below 1 still posts a message, with a hero count of 0.
  const std::int32_t n = heroes && count > 0 ? count : 0;
  data.intsA.push(n);
  for (std::int32_t i = 0; i < n; ++i) {
    data.intsA.push(static_cast<std::int32_t>(heroes[i].actorId));
    // The lists are flat: hero i has its values from intsB[3 * i] and its flags from bools[5 * i],
    // so two heroes give 3, 6 and 10 entries in intsA, intsB and bools.
    for (std::int32_t v : heroes[i].values) data.intsB.push(v);
    for (std::uint8_t f : heroes[i].flags) data.bools.push(f);
  }
  message::sendMessage({2048, kCodeStatus, 0}, message::ROUTE_LOCAL, false, data);
}

}  // namespace vask
