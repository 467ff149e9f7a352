/*
 * Turns the loss of one camp in an area into a decided owner, which the area then applies. A fresh
 * camp count is compared with the stored one; a drop to zero requests a result, which comes back
 * as a message and lets the watching state pass. Acting then either asks for the blow and waits
 * for its end, or finishes within the same step. A reset clears the result and flags, without
 * which no second request would be sent.
 */
#include "game/rules/territory_invasion.h"

#include "engine/app/message/message_network.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_post.h"

namespace vask {

namespace {

constexpr std::int32_t kCategory = 1024;

}  // namespace

// Returns to watching, not to start, so begin does not run again; a subclass that needs fresh
// counts must take them in its own reset.
void TerritoryInvasion::reset(MainAreaInfo&) { state_ = kStateWatching; }

// The tests are separate ifs, so one call can run from start to done when check passes and act
// leaves nothing to wait for. In the constructed state no branch matches and nothing happens.
void TerritoryInvasion::step(float dt, MainAreaInfo& area, std::int32_t flag) {
  if (state_ == kStateStart) {
    begin(area);
    state_ = kStateWatching;
  }
  if (state_ == kStateWatching) {
    if (!check(dt, area)) return;
    act(area);
    state_ = kStateActing;
  }
  if (state_ == kStateActing && isDone(dt, area, flag)) state_ = kStateDone;
}

// ---- Overwhelm ----

TerritoryInvasionOverwhelm::TerritoryInvasionOverwhelm(std::int32_t kind, std::uint32_t areaId)
    : TerritoryInvasion(kind), areaId_(areaId), subscription_(kCategory, [this](const messageData& message) {
        // The subscription covers the whole category, so messages tagged for other areas are
        // dropped here.
        if (static_cast<std::uint32_t>(message.data.tag) == areaId_) onMessage(message);
      }) {}

void TerritoryInvasionOverwhelm::reset(MainAreaInfo& area) {
  TerritoryInvasion::reset(area);
  result_ = 0;
  byPlayer_ = false;
  requested_ = false;
  waiting_ = false;
}

bool TerritoryInvasionOverwhelm::check(float, MainAreaInfo& area) { return area.isChangeable() && result_ != 0; }

void TerritoryInvasionOverwhelm::act(MainAreaInfo& area) {
  // Far from the player waiting_ stays false, so isDone holds in the same step and the result
  // applies without a blow.
  if (!area.isPlayerInOrNextTo()) return;
  message::appendData data;
  data.pushInt(static_cast<std::int32_t>(area.id()));
  data.intsB.push(result_);
  data.intsB.push(area.getOwner());
  data.intsB.push(area.ownerTeamIndex());
  data.pushBool(area.isPlayerInArea());
  territory::post(kCodeBlowRequest, data, static_cast<std::int32_t>(areaId_));
  waiting_ = true;
}

void TerritoryInvasionOverwhelm::onMessage(const messageData& message) {
  if (message.code == kCodeResult) {
    // Online only the host decides: its broadcast is the only result.
    const TerritoryManager* manager = TerritoryManager::instance();
    if (!manager) return;
    if (manager->isOnline() && !manager->isHostMessage(message)) return;
    result_ = manager->relativeSide(message.data.intsB.at(0), message.data.intsB.at(1));
    byPlayer_ = message.data.bools.at(0) != 0;
  } else if (message.code == kCodeBlowDone) {
    waiting_ = false;
  }
}

void TerritoryInvasionOverwhelm::requestResult(std::int32_t side, bool byPlayer) {
  if (requested_) return;
  // Set before the authority test, so a machine that may not decide also counts as having asked
  // until reset.
  requested_ = true;
  const TerritoryManager* manager = TerritoryManager::instance();
  if (!manager || !manager->authority()) return;
  message::appendData data;
  // The side is relative to the sender, so its team index travels along for relativeSide to
  // convert on arrival.
  data.intsB.push(manager->ownTeamIndex());
  data.intsB.push(side);
  data.pushBool(byPlayer);
  message::sendMessage({kCategory, kCodeResult, message::idToInt(areaId_)}, message::ROUTE_LOCAL_AND_HOST, false,
                       data);
}

// ---- Ascendancy ----

void TerritoryInvasionAscendancy::recount(MainAreaInfo& area) {
  const std::int32_t owner = area.getOwner();
  const std::int32_t other = owner == 1 ? 2 : 1;
  area.countCamps(owner, other, ownerCount_, otherCount_);
}

void TerritoryInvasionAscendancy::reset(MainAreaInfo& area) {
  TerritoryInvasionOverwhelm::reset(area);
  recount(area);
}

void TerritoryInvasionAscendancy::onAreaChanged(MainAreaInfo& area) {
  const std::int32_t owner = area.getOwner();
  const std::int32_t other = owner == 1 ? 2 : 1;
  std::int32_t a = 0;
  std::int32_t b = 0;
  area.countCamps(owner, other, a, b);
  // Only a fall from above zero counts: 2 to 0 asks, while -1 or 0 to 0 does not. The owner's camp
  // is tested first, so if both vanish together the other side wins.
  if (ownerCount_ > 0 && a <= 0) {
    requestResult(other, area.isPlayerInArea());
  } else if (otherCount_ > 0 && b <= 0) {
    requestResult(owner, area.isPlayerInArea());
  }
  ownerCount_ = a;
  otherCount_ = b;
}

// Leaves the stored counts alone, so asking for a prediction cannot swallow the fall that
// onAreaChanged has yet to see.
std::int32_t TerritoryInvasionAscendancy::predictedOwner() const {
  if (result() != 0) return result();
  const TerritoryManager* manager = TerritoryManager::instance();
  const MainAreaInfo* area = manager ? manager->findMainArea(areaId()) : nullptr;
  if (!area) return -1;
  const std::int32_t owner = area->getOwner();
  const std::int32_t other = owner == 1 ? 2 : 1;
  std::int32_t a = 0;
  std::int32_t b = 0;
  area->countCamps(owner, other, a, b);
  if (ownerCount_ > 0 && a <= 0) return other;
  if (otherCount_ <= 0 || b > 0) return -1;
  return owner;
}

}  // namespace vask
