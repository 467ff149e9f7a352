// The special characters' routes: the steps that pick the next area and the
// move toward it. The path search itself is the territory's.
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_post.h"

namespace vask {

namespace {

using message::appendData;

constexpr std::int32_t kCodeMoveStarted = 200105;
constexpr std::int32_t kCodeMoveProgress = 200106;
constexpr std::int32_t kCodeMoveEnded = 200107;
constexpr std::int32_t kCodeHandOver = 200017;

std::int32_t spCharaRouteI32(std::uint32_t value) { return static_cast<std::int32_t>(value); }

void postMove(std::int32_t code, std::uint32_t charaId, std::uint32_t area) {
  appendData data;
  data.pushInt(spCharaRouteI32(charaId));
  data.pushInt(spCharaRouteI32(area));
  territory::post(code, data);
}

}  // namespace

bool SpCharaRoute::add(ovn::SimpleVector<RouteStep>& list, const RouteStep& step) {
  if (list.count() >= kMaxSteps) return false;
  list.push(step);
  return true;
}

bool SpCharaRoute::addGoTo(std::uint32_t area, const RouteTimes& times) {
  RouteStep step;
  step.kind = RouteStep::kGoTo;
  step.targetArea = area;
  step.times = times;
  return add(steps, step);
}

bool SpCharaRoute::addFollow(std::uint32_t followId, const RouteTimes& times) {
  RouteStep step;
  step.kind = RouteStep::kFollow;
  step.followId = followId;
  step.times = times;
  return add(steps, step);
}

bool SpCharaRoute::addOwnerStep(std::int32_t owner, const RouteTimes& times) {
  RouteStep step;
  step.kind = RouteStep::kNearestOwned;
  step.ownerValue = owner;
  step.times = times;
  return add(steps, step);
}

// The step joins extraSteps, which nextArea consults when the main list is used up or its current
// step brings no move.
bool SpCharaRoute::addWait(const RouteTimes& times) {
  RouteStep step;
  step.kind = RouteStep::kNearestProtected;
  step.times = times;
  return add(extraSteps, step);
}

void SpCharaRoute::clearSteps() {
  steps.clear();
  stepIndex = 0;
  extraSteps.clear();
  extraIndex = 0;
}

bool SpCharaRoute::hasSteps() const {
  return state == kIdle && (stepIndex < steps.count() || extraIndex < extraSteps.count());
}

// Returns the next area to head for; current means stay, and 0 means leave the areas. Of the kinds
// here only kGoTo sets done, so a follow or nearest step stays the current one until the list is
// replaced or cleared.
std::uint32_t SpCharaRoute::evaluate(const TerritoryManager& manager, RouteStep& step, std::uint32_t current,
                                     const ovn::SimpleVector<std::int32_t>& avoided) const {
  switch (step.kind) {
    case RouteStep::kGoTo: {
      // Area 0 is no area: the character is sent away.
      if (step.targetArea == 0) {
        step.done = true;
        return 0;
      }
      const std::uint32_t hop = manager.nextAreaToward(current, step.targetArea, avoided);
      // The step is done when its last hop is chosen, not when that hop is completed. From 5
      // toward 9 by way of 7, the first call returns 7 and leaves the step open; the next call,
      // from 7, returns 9 and closes it.
      if (hop == step.targetArea) step.done = true;
      return hop;
    }
    case RouteStep::kFollow: {
      std::uint32_t target = 0;
      const std::uint32_t player = TerritoryManager::playerCharaId();
      if (player != 0 && step.followId == player) {
        target = manager.playerAreaId();
      } else {
        target = manager.areaOfCharacter(step.followId, true);
      }
      return target == 0 ? current : manager.nextAreaToward(current, target, avoided);
    }
    case RouteStep::kNearestOwned:
    case RouteStep::kNearestProtected: {
      // Kind 2: free areas of the owner that no moving character heads for
      // already; kind 3: areas that hold a present uncontrolled character.
      std::uint32_t candidates = 0;
      // Candidates are a bit mask by area index, so indexes 0 and 3 give 9; the bound of 32 keeps
      // the shift within the 32-bit mask.
      for (std::uint32_t i = 0; i < manager.areaCount() && i < 32; ++i) {
        const TerritoryManager::MainAreaInfo& area = *manager.areaAt(i);
        const bool fits = step.kind == RouteStep::kNearestOwned
                              ? area.getOwner() == step.ownerValue && !area.isFightRunning() &&
                                    !manager.isDestinationInUse(area.id())
                              : area.hasPresentUncontrolled();
        if (fits) candidates |= 1u << i;
      }
      const std::uint32_t target = manager.nearestArea(current, candidates, avoided);
      return target == 0 ? current : manager.nextAreaToward(current, target, avoided);
    }
    default:
      return current;
  }
}

// The main step has first say; when it would stay put, the current extra step decides instead.
// times is written only when a step's result is used, so otherwise the caller's values remain.
std::uint32_t SpCharaRoute::nextArea(const TerritoryManager& manager, std::uint32_t current,
                                     const ovn::SimpleVector<std::int32_t>& avoided, RouteTimes& times) {
  if (stepIndex < steps.count()) {
    RouteStep& step = steps[stepIndex];
    const std::uint32_t next = evaluate(manager, step, current, avoided);
    const RouteTimes stepTimes = step.times;
    // The index moves on even if this step brings no move, so a finished step is not evaluated
    // again.
    if (step.done) ++stepIndex;
    if (next != current) {
      times = stepTimes;
      return next;
    }
  }
  if (extraIndex < extraSteps.count()) {
    RouteStep& step = extraSteps[extraIndex];
    const std::uint32_t next = evaluate(manager, step, current, avoided);
    times = step.times;
    if (step.done) ++extraIndex;
    return next;
  }
  return current;
}

void SpCharaRoute::start(std::uint32_t id, std::uint32_t from, std::uint32_t to, float seconds) {
  state = kMoving;
  charaId = id;
  origin = from;
  destination = to;
  travelTime = seconds;
  elapsed = 0.0f;
  if (to != 0) postMove(kCodeMoveStarted, charaId, to);
}

void SpCharaRoute::update(float dt) {
  if (state == kMoving) {
    elapsed += dt;
    // The end needs elapsed strictly above travelTime. With 2.0 seconds and updates of 0.5, four
    // updates post 0.25, 0.5, 0.75 and 1.0, and the fifth ends the move.
    if (elapsed <= travelTime) {
      if (destination != 0) {
        appendData data;
        data.pushInt(spCharaRouteI32(charaId));
        data.pushInt(spCharaRouteI32(destination));
        data.pushFloat(travelTime > 0.0f ? elapsed / travelTime : travelTime == 0.0f ? 1.0f : 0.0f);
        territory::post(kCodeMoveProgress, data);
      }
      return;
    }
    if (destination != 0) postMove(kCodeMoveEnded, charaId, destination);
    appendData request;
    request.pushInt(spCharaRouteI32(charaId));
    request.pushInt(spCharaRouteI32(origin));
    request.pushInt(spCharaRouteI32(destination));
    territory::post(kCodeHandOver, request);
    // hasSteps needs kIdle and update has no branch for kArrived, so after a real destination no
    // further step is taken until other code changes the state; a departure to 0 starts its rest
    // here.
    if (destination != 0) {
      state = kArrived;
    } else {
      beginRest();
    }
  } else if (state == kResting) {
    elapsed += dt;
    if (elapsed > restTime) state = kIdle;
  }
}

// Closes a move toward a real area with the end message but sends no hand-over. The step lists and
// indexes stay as they are, so a go-to whose last hop was cut short is not repeated.
void SpCharaRoute::stop() {
  if (state == kMoving && destination != 0) postMove(kCodeMoveEnded, charaId, destination);
  elapsed = 0.0f;
  state = kIdle;
}

// ---- The character's side ----

void SpCharaInfo::routeStep(float dt) {
  if (!area) return;
  if (route.state == SpCharaRoute::kIdle && route.hasSteps()) {
    RouteTimes times;
    const std::uint32_t current = area->id();
    const std::uint32_t next = route.nextArea(area->manager(), current, behaviour.avoidedAreas, times);
    if (next != current) {
      const bool own = area->manager().getAreaOwner(next) == camp && next != 0;
      behaviour.travelValue = times.stepValue;
      route.start(charaId, current, next, own ? times.toOwnArea : times.toOtherArea);
      if (next != 0) raise(kEventSetOut, nullptr);
    } else {
      route.beginRest();
    }
  }
  route.update(dt);
}

void SpCharaInfo::setRoute(const appendData& order) {
  // Only the main list is replaced: extra steps and a move under way carry on.
  route.steps.clear();
  route.stepIndex = 0;
  if (order.bools.at(0) != 0 && route.state == SpCharaRoute::kIdle) route.beginRest();
  RouteTimes times;
  // Camp 2 reads the two times swapped. With floats 10 and 20, camp 2 gets 20 toward its own areas
  // and 10 toward others, another camp 10 and 20.
  times.toOwnArea = camp == 2 ? order.floats.at(1) : order.floats.at(0);
  times.toOtherArea = camp == 2 ? order.floats.at(0) : order.floats.at(1);
  times.stepValue = order.floats.at(2);
  // A move under way keeps its value; the new one is then taken from the step at the next
  // departure.
  if (!route.isMoving()) behaviour.travelValue = times.stepValue;
  switch (order.intsB.at(0)) {
    case 0:
      // Areas start at index 1: values 3, 5, 0 there make two go-to steps and a final departure. A
      // full list ends the loop and drops the rest.
      for (std::uint32_t i = 1; i < order.intsA.size(); ++i) {
        if (!route.addGoTo(static_cast<std::uint32_t>(order.intsA.at(i)), times)) break;
      }
      break;
    case 1:
      route.addFollow(static_cast<std::uint32_t>(order.intsA.at(1)), times);
      break;
    case 2:
      route.addOwnerStep(order.intsB.at(1), times);
      break;
    default:
      break;
  }
}

}  // namespace vask
