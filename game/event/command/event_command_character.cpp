/*
 * Turns script calls into timed commands that place, walk, turn, spin, scale, show or hide a
 * character. A call comes in through the binding table at the end, whose trampolines reach a
 * static CreateCommand; that pushes a command object whose constructor names its character to the
 * current task. From then on the command holds no actor pointer: start captures where the
 * character is, update applies an interpolated value for the active time, and onEnd or onSkip
 * settles the final one. Position commands and walks also talk to each other through
 * notifications, so that the one started last owns the character's position.
 */
#include "game/event/command/event_command_character.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/app/message/message_send.h"
#include "engine/app/script/command_binding.h"
#include "engine/core/matrix.h"
#include "game/event/command/event_command_character_motion.h"
#include "game/event/command/event_command_character_status.h"
#include "game/event/command/event_command_character_util.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/event/service/event_config_file.h"
#include "game/stage/step_echo.h"

namespace vask {

using ovn::math::Vector4;
using namespace character_command;

// ---- EventCommandActorBase ----

EventCommandActorBase::EventCommandActorBase(std::int32_t kindIndex, const char* actorName)
    : EventCommandBase(kCategoryCharacter), kindIndex_(kindIndex), actorName_(actorName ? actorName : "") {
  // Registering while the command is built lets getActor find the character later under the same
  // kind, name and index -1. Without a current task nothing is registered and getActor answers
  // null.
  if (EventTask* task = currentTask()) task->registerActor(kActorKind, actorName_.c_str(), -1, 0);
}

// Looks the character up afresh on each call, so a caller must test the result for null each time
// and must not keep it from one step to the next.
EventActor* EventCommandActorBase::getActor() const {
  const EventTask* task = currentTask();
  EventActor* actor = task ? task->findActorByName(kActorKind, actorName_.c_str(), -1) : nullptr;
  if (!actor) return nullptr;
  const std::int32_t kind = actor->kind();
  // The lookup asks for kind 14, but the actor that comes back may report a kind of its own, so
  // the accepted kinds are tested here. Any other kind is treated like a missing character.
  return kind == 0 || kind == 1 || kind == 2 || kind == kActorKind ? actor : nullptr;
}

bool EventCommandActorBase::validate() {
  if (!EventCommandBase::validate()) return false;
  EventActor* actor = getActor();
  // A missing character counts as ready here, so it does not hold the event back; reporting it is
  // left to checkAttachedActors.
  return !actor || actor->setup();
}

bool EventCommandActorBase::checkAttachedActors() {
  if (!EventCommandBase::checkAttachedActors()) return false;
  const EventActor* actor = getActor();
  if (actor && actor->isValid()) return true;
  // The fixed text takes 21 characters and the terminator one, which leaves 106 for the name;
  // snprintf cuts a longer message to fit.
  char text[kNameErrorSize];
  std::snprintf(text, sizeof text, "Actor [%s] is not found", actorName_.c_str());
  reportError(text);
  return false;
}

const EventCommandActorBase* EventCommandActorBase::sameCharacter(const EventCommandBase* other) const {
  // Leaving out this very command means that a command's own notification cannot cancel it. The
  // category is compared before the cast, so commands of other families drop out early.
  if (!other || other == this || other->category_ != kCategoryCharacter) return nullptr;
  const auto* command = dynamic_cast<const EventCommandActorBase*>(other);
  if (!command || std::strcmp(command->actorName_.c_str(), actorName_.c_str()) != 0) return nullptr;
  return command;
}

// Takes the direction from the character to the point and turns it into angles in place, using
// only the yaw. On false, out is left untouched, so callers must supply their own fallback.
bool facingRotation(const EventActor& character, const Vector4& point, Vector4& out) {
  const Vector4 here = character.getPosition();
  Vector4 d{point.x - here.x, point.y - here.y, point.z - here.z, 0.0f};
  // A zero vector has no direction, so no yaw can be derived from it.
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return false;
  ovn::math::directionToAngles(d);
  const Vector4 current = character.getRotation();
  out = {current.x, wrapPi(d.y), current.z, 0.0f};
  return true;
}

// ---- setVisible ----

EventCommandCharacter_SetVisible::EventCommandCharacter_SetVisible(const char* actorName, bool visible, bool all)
    : EventCommandActorBase(kKind, actorName), visible_(visible), all_(all) {}

void EventCommandCharacter_SetVisible::CreateCommand(const char* actorName, bool visible) {
  const EventTask* task = currentTask();
  if (!task) return;
  // The event's starter may preset whom this shows.
  if (const CommandValueList* argument = task->findArgument(kCategoryCharacter, kKind)) {
    actorName = argument->getString(0);
    visible = argument->getBool(0);
  }
  // Tested after the preset has been applied, so a starter can ask for "ALL" as well. "PLAYER"
  // then stands in as the actor name, which gives the command a single character to register and
  // look up; all_ remembers the real request.
  const bool all = actorName && std::strcmp(actorName, "ALL") == 0;
  pushCommand<EventCommandCharacter_SetVisible>("EventCommandCharacter_SetVisible",
                                                         all ? "PLAYER" : actorName, visible, all);
}

void EventCommandCharacter_SetVisible::start() {
  // The draw-all case returns before the lookup: it works by message and changes neither the
  // visibility nor the state of the "PLAYER" actor directly.
  if (all_) {
    message::appendData data;
    data.bools.push(static_cast<std::uint8_t>(visible_ ? 1 : 0));
    message::sendMessage({kDrawAllMask, kDrawAllCode, -1}, message::ROUTE_LOCAL, false, std::move(data));
    return;
  }
  EventActor* actor = getActor();
  if (!actor) return;
  actor->setVisible(visible_);
  const EventTask* task = currentTask();
  if (visible_ && task &&
      (task->coroutineMode() == EventTask::kModeNormal || task->coroutineMode() == EventTask::kModeQuick)) {
    actor->changeState(kEventState);
  }
  echoStep("event character: %s %s", actorName_.c_str(), visible_ ? "shown" : "hidden");
}

// ---- setPosition ----

EventCommandCharacter_SetPosition::EventCommandCharacter_SetPosition(const char* actorName, const Vector4& position,
                                                                     float time, std::int32_t kindIndex)
    : EventCommandActorBase(kindIndex, actorName), position_(finiteVector(position)), time_(finiteOr0(time)) {
  // Set in this constructor so that walks, which are built through it, listen for rival commands
  // as well.
  listensToNotify_ = true;
}

void EventCommandCharacter_SetPosition::CreateCommand(const char* actorName, Vector4 position, float time) {
  pushCommand<EventCommandCharacter_SetPosition>("EventCommandCharacter_SetPosition", actorName, position,
                                                          time);
}

// A missing character yields the zero vector; that does no harm to the course of the command,
// because update and onEnd move nothing without an actor.
Vector4 EventCommandCharacter_SetPosition::getStartPosition() const {
  const EventActor* actor = getActor();
  return actor ? actor->getPosition() : Vector4{};
}

Vector4 EventCommandCharacter_SetPosition::getTargetPosition() const { return getAttachedPosition(0, position_); }

void EventCommandCharacter_SetPosition::start() {
  // Both end points come from virtual methods, so a walk reuses this start with its own start
  // point. They are fixed here once: an attached actor that moves later does not bend the path.
  interpolator_.set(getStartPosition(), getTargetPosition(), time_);
  if (EventActor* actor = getActor()) {
    const AttachedActor* attachment = getAttachedEntry(0);
    // A follow target from an earlier command would compete with the interpolation for the
    // position. It is kept only when attachment 0 has its option set, in which case onEnd sets the
    // target anew.
    if (!attachment || !attachment->option) actor->clearFollowTarget();
    actor->stopCircleWalk();
  }
  // Tells the other commands that this one now owns the position. The receivers here ignore the
  // value 0 and decide by the sender's name and kind.
  notifyOthers(0);
}

// Sets the position from the active time instead of adding up dt, so uneven frames cause no drift.
// A cancelled command reports completion without touching the character.
bool EventCommandCharacter_SetPosition::update(float) {
  if (cancelled_) return true;
  const float t = activeTime(*this);
  if (EventActor* actor = getActor()) actor->warpTo(interpolator_.evaluate(t));
  // The test does not depend on the actor, so a command whose character has vanished still ends on
  // time. With a time of 0 the first update completes it.
  return t >= time_;
}

void EventCommandCharacter_SetPosition::onEnd() {
  // A command that lost the character to a later one must not warp it to the old target.
  if (cancelled_) return;
  EventActor* actor = getActor();
  if (!actor) return;
  // Warps to the exact target, since the last update may have run at a time short of or past the
  // end.
  actor->warpTo(interpolator_.target());
  const AttachedActor* attachment = getAttachedEntry(0);
  // Following begins only after the final warp. position_ is handed over as the script gave it, as
  // the offset from the followed actor, not as the resolved world position.
  const EventActor* followed = attachment && attachment->option ? getAttachedActor(0) : nullptr;
  if (followed) {
    actor->setFollowTarget(followed->kind(), followed->nameId(), followed->index(), attachment->nodeName.c_str(),
                           position_);
  }
}

// Runs whatever is left of the command at once. An unstarted command needs start first, because
// the interpolator has no target until then; both calls are virtual, so a walk goes through its
// own start and end.
bool EventCommandCharacter_SetPosition::onSkip() {
  if (!started_) start();
  onEnd();
  return true;
}

void EventCommandCharacter_SetPosition::onNotify(EventCommandBase* sender, std::int32_t) {
  // A command that has not started yet must survive the start of an earlier one; its own turn
  // comes later, and its own start will then cancel that earlier one.
  if (!started_) return;
  const EventCommandActorBase* other = sameCharacter(sender);
  if (other && (other->kindIndex_ == kKind || other->kindIndex_ == kWalkKind)) cancelled_ = true;
}

// ---- actionWalk ----

namespace {

// Selects a walk configuration by character id, model pattern and the requested pattern. Null
// covers both a missing manager and no match, and callers then take their path without a
// configuration.
const EventConfigCharacter* walkConfig(const EventActor& actor, std::int32_t pattern) {
  const EventManager* manager = EventManager::getInstance();
  return manager ? manager->findCharaConfig(actor.getCharaId(), actor.getModelPattern(), pattern) : nullptr;
}

float length(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

EventCommandCharacter_ActionWalk::EventCommandCharacter_ActionWalk(const char* actorName, const Vector4& from,
                                                                   const Vector4& to, float speedScale,
                                                                   std::int32_t configPattern)
    : EventCommandCharacter_SetPosition(actorName, to, 0.0f, kKind), from_(finiteVector(from)),
      configPattern_(configPattern), speedScale_(finiteOr0(speedScale)) {}

void EventCommandCharacter_ActionWalk::CreateCommand(const char* actorName, Vector4 from, Vector4 to,
                                                     float speedScale, std::int32_t configPattern) {
  pushCommand<EventCommandCharacter_ActionWalk>("EventCommandCharacter_ActionWalk", actorName, from, to, speedScale,
                                                configPattern);
}

Vector4 EventCommandCharacter_ActionWalk::getStartPosition() const { return getAttachedPosition(1, from_); }

Vector4 EventCommandCharacter_ActionWalk::getTargetPosition() const { return getAttachedPosition(0, position_); }

void EventCommandCharacter_ActionWalk::start() {
  EventActor* actor = getActor();
  const EventConfigCharacter* config = actor ? walkConfig(*actor, configPattern_) : nullptr;
  const Vector4 from = getStartPosition();
  const Vector4 to = getTargetPosition();
  const Vector4 way{to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
  // For example, a distance of 10 with a walkStep of 2 gives 5 s; a speed scale of 2 halves that
  // to 2.5 s, and a y scale of 1.25 shortens it to 2 s, as a larger character covers more ground
  // per step. The checks against 0 keep each division defined; a y scale that is not positive is
  // simply left out.
  float time = config && config->walkStep > 0.0f ? length(way) / config->walkStep : 0.0f;
  time = speedScale_ > 0.0f ? time / speedScale_ : 0.0f;
  const float scaleY = actor ? actor->getScale().y : 1.0f;
  if (scaleY > 0.0f) time /= scaleY;
  // A walk that cannot end in finite time lands at once.
  time_ = finiteOr0(time);
  // With both points equal there is no direction to face, and the character keeps its rotation.
  // Otherwise only the yaw of the way is used, so walking up or down a slope does not tilt the
  // character.
  if (actor && (way.x != 0.0f || way.y != 0.0f || way.z != 0.0f)) {
    Vector4 angles = way;
    ovn::math::directionToAngles(angles);
    actor->setRotation({0.0f, angles.y, 0.0f, 0.0f}, true);
  }
  // Must come after time_ is set, since the base start hands it to the interpolator, and before
  // the motion is played: its notification makes an earlier walk on this character return to the
  // idle motion, which would otherwise replace the new walk motion.
  EventCommandCharacter_SetPosition::start();
  if (actor && config) {
    actor->playMotion(config->walkMotionCommand.c_str());
    // Marks that this command has a walk motion to undo. Without a configuration no motion was
    // started, so stopWalking later leaves the current one alone.
    walking_ = true;
  }
  echoStep("event character: %s walks %.2f s", actorName_.c_str(), static_cast<double>(time_));
}

bool EventCommandCharacter_ActionWalk::update(float dt) {
  const bool done = EventCommandCharacter_SetPosition::update(dt);
  // Read after the base update. Once cancelled, the motion may belong to a later command, so its
  // speed is no longer touched.
  if (!cancelled_) {
    if (EventActor* actor = getActor()) actor->setMotionSpeed(0, speedScale_);
  }
  return done;
}

// Clears the flag before the idle motion is played, so the motion is restored at most once per
// walk, whether the end or a later walk gets here first.
void EventCommandCharacter_ActionWalk::stopWalking() {
  if (!walking_) return;
  walking_ = false;
  if (EventActor* actor = getActor()) actor->playIdleMotion();
}

void EventCommandCharacter_ActionWalk::onEnd() {
  EventCommandCharacter_SetPosition::onEnd();
  // Runs for a cancelled walk too. If a position command cancelled it, the walk motion is still
  // playing and ends here; if a later walk did, onNotify has already cleared walking_ and the new
  // walk's motion stays untouched.
  stopWalking();
}

void EventCommandCharacter_ActionWalk::onNotify(EventCommandBase* sender, std::int32_t value) {
  EventCommandCharacter_SetPosition::onNotify(sender, value);
  if (!started_) return;
  const EventCommandActorBase* other = sameCharacter(sender);
  // Only another walk stops the motion right away. A position command merely sets cancelled_
  // through the base, and the motion is stopped when this command ends.
  if (other && other->kindIndex_ == kWalkKind) stopWalking();
}

// ---- CircleWalk ----

EventCommandCharacter_CircleWalk::EventCommandCharacter_CircleWalk(const char* actorName, const Vector4& centre,
                                                                   const Vector4& start, float speedScale)
    : EventCommandActorBase(kKind, actorName), centre_(finiteVector(centre)), start_(finiteVector(start)),
      speedScale_(finiteOr0(speedScale)) {}

void EventCommandCharacter_CircleWalk::CreateCommand(const char* actorName, Vector4 centre, Vector4 start,
                                                     float speedScale) {
  pushCommand<EventCommandCharacter_CircleWalk>("EventCommandCharacter_CircleWalk", actorName, centre, start,
                                                speedScale);
}

// Only hands the circle over to the actor, which does the moving; this class therefore has no
// update or end of its own. Each early return leaves a circle that is already running as it was.
void EventCommandCharacter_CircleWalk::start() {
  EventActor* actor = getActor();
  if (!actor) return;
  const Vector4 centre = getAttachedPosition(0, centre_);
  Vector4 from = getAttachedPosition(1, start_);
  // Puts the start at the centre's height, so the radius is measured horizontally and the circle
  // stays level. A start directly above the centre thus has a radius of 0.
  from.y = centre.y;
  const EventConfigCharacter* config = walkConfig(*actor, 0);
  const float radius = length({from.x - centre.x, from.y - centre.y, from.z - centre.z, 0.0f});
  // The radius is a divisor below, so 0 must be ruled out. Finite points can still give an
  // infinite length, because the squares may overflow.
  if (radius == 0.0f || !std::isfinite(radius)) return;
  const float scaleY = actor->getScale().y;
  // Speed along the circle divided by its radius gives the turn rate: a walkStep of 2 on a radius
  // of 4 with a y scale of 1.5 gives 0.75. speedScale_ is passed on separately and is not part of
  // this figure.
  const float rate = finiteOr0(config ? config->walkStep / radius * scaleY : scaleY / radius);
  actor->setCircleWalk(centre, from, rate, speedScale_);
  actor->startCircleWalk(config ? config->walkMotionCommand.c_str() : kDefaultWalkMotion);
}

// ---- setRotation ----

EventCommandCharacter_SetRotation::EventCommandCharacter_SetRotation(const char* actorName, const Vector4& degrees,
                                                                     float time, bool relative)
    : EventCommandActorBase(kKind, actorName), rotation_(radians(degrees)), time_(finiteOr0(time)),
      relative_(relative) {}

void EventCommandCharacter_SetRotation::CreateCommand(const char* actorName, Vector4 degrees, float time,
                                                      bool relative) {
  pushCommand<EventCommandCharacter_SetRotation>("EventCommandCharacter_SetRotation", actorName, degrees,
                                                          time, relative);
}

// Chooses between adding to the current rotation and facing an attached actor. In either case the
// interpolator gets its values here, so update and onSkip need not know which one applied.
void EventCommandCharacter_SetRotation::start() {
  const EventActor* actor = getActor();
  const Vector4 current = actor ? actor->getRotation() : Vector4{};
  const EventActor* target = getAttachedActor(0);
  if (relative_ || !target) {
    interpolator_.set(current, addXyz(current, rotation_), time_);
    // The interpolator works in radians, so the yaw is divided back into degrees for the log.
    echoStep("event character: %s turns to yaw %.1f", actorName_.c_str(),
             static_cast<double>(interpolator_.target().y / kDegreesToRadians));
    return;
  }
  Vector4 facing{};
  if (!actor || !facingRotation(*actor, target->getPosition(), facing)) {
    // With no character, or one standing on the target, there is nothing to face. Equal end points
    // hold the current rotation while the command still takes its full time.
    interpolator_.set(current, current, time_);
    return;
  }
  // Both yaws are wrapped to [-pi, pi] first, so their difference is below 2 pi in size or equal
  // to it, and a single correction is enough. From 3.0 to -3.0 the difference is -6.0, so the goal
  // becomes about 3.28 and the turn is 0.28 instead of 6.0 the other way.
  const float from = wrapPi(current.y);
  float to = wrapPi(facing.y + rotation_.y);
  // The shorter way round, through +-pi when that is nearer.
  if (to - from > kPi) to -= kTwoPi;
  if (to - from < -kPi) to += kTwoPi;
  // Pitch and roll are 0 at both ends, so they drop to 0 with the first update and are not blended
  // from the current rotation.
  interpolator_.set({0.0f, from, 0.0f, 0.0f}, {0.0f, to, 0.0f, 0.0f}, time_);
}

bool EventCommandCharacter_SetRotation::update(float) {
  const float t = activeTime(*this);
  if (EventActor* actor = getActor()) actor->setRotation(interpolator_.evaluate(t), true);
  return t >= time_;
}

// Goes straight to the interpolator's target, which depends on the rotation or the attached actor
// as found by start; hence the late start when the command had not begun.
bool EventCommandCharacter_SetRotation::onSkip() {
  if (!started_) start();
  if (EventActor* actor = getActor()) actor->setRotation(interpolator_.target(), true);
  return true;
}

// ---- setPosRot ----

EventCommandCharacter_SetPositionRotation::EventCommandCharacter_SetPositionRotation(const char* actorName,
                                                                                     const Vector4& position,
                                                                                     const Vector4& degrees)
    : EventCommandActorBase(kKind, actorName), position_(finiteVector(position)), rotation_(radians(degrees)) {}

void EventCommandCharacter_SetPositionRotation::CreateCommand(const char* actorName, Vector4 position,
                                                              Vector4 degrees) {
  pushCommand<EventCommandCharacter_SetPositionRotation>("EventCommandCharacter_SetPositionRotation",
                                                                  actorName, position, degrees);
}

void EventCommandCharacter_SetPositionRotation::start() {
  EventActor* actor = getActor();
  if (!actor) return;
  // Attachment 0 serves as the reference for position and rotation alike, and both are resolved
  // now, so later movement of that actor has no effect.
  actor->warpTo(getAttachedPosition(0, position_));
  actor->setRotation(getAttachedRotation(0, rotation_), true);
}

// ---- worp ----

EventCommandCharacter_Warp::EventCommandCharacter_Warp(const char* actorName, const char* gadgetName,
                                                       std::int32_t gadgetIndex)
    : EventCommandActorBase(kKind, actorName), gadgetName_(gadgetName ? gadgetName : ""), gadgetIndex_(gadgetIndex) {
  // The gadget is registered with the same kind, name and index that start uses for its lookup.
  // Changing one side alone would make the warp find nothing.
  if (EventTask* task = currentTask()) task->registerActor(kGadgetKind, gadgetName_.c_str(), gadgetIndex_, 0);
}

void EventCommandCharacter_Warp::CreateCommand(const char* actorName, const char* gadgetName,
                                               std::int32_t gadgetIndex) {
  const EventTask* task = currentTask();
  if (!task) return;
  // The event's starter may preset the gadget.
  if (const CommandValueList* argument = task->findArgument(kCategoryCharacter, kKind)) {
    // Only the gadget is replaced; the character remains the one named by the script.
    gadgetName = argument->getString(0);
    gadgetIndex = argument->getInt(0);
  }
  pushCommand<EventCommandCharacter_Warp>("EventCommandCharacter_Warp", actorName, gadgetName, gadgetIndex);
}

void EventCommandCharacter_Warp::start() {
  // The camera cuts with the character instead of blending after it.
  if (const EventInvoker* invoker = EventInvoker::getInstance()) {
    // Done before the gadget and the character are looked up, so the blend is cancelled even when
    // one of them is missing and no warp follows.
    if (EventActor* camera = invoker->camera()) camera->cancelBlend();
  }
  const EventTask* task = currentTask();
  const EventActor* gadget = task ? task->findActorByName(kGadgetKind, gadgetName_.c_str(), gadgetIndex_) : nullptr;
  EventActor* actor = getActor();
  if (!gadget || !actor) return;
  Vector4 position = gadget->getPosition();
  position.y += kLift;
  Vector4 direction = gadget->getDirection();
  // Converts the direction to angles in place. Only the yaw is passed on, which keeps the
  // character upright on a tilted gadget.
  ovn::math::directionToAngles(direction);
  actor->warpTo(position);
  actor->setRotation({0.0f, direction.y, 0.0f, 0.0f}, true);
  actor->resetMovement();
}

// ---- spin ----

EventCommandCharacter_Spin::EventCommandCharacter_Spin(const char* actorName, const Vector4& degrees,
                                                       bool accelerate)
    : EventCommandActorBase(kKind, actorName), accelerate_(accelerate) {
  // The script's vector fills exactly one of the two fields and the other starts at zero, so
  // update can run the same steps for both modes.
  const Vector4 rate = radians(degrees);
  angularVelocity_ = accelerate ? Vector4{} : rate;
  angularAcceleration_ = accelerate ? rate : Vector4{};
}

void EventCommandCharacter_Spin::CreateCommand(const char* actorName, Vector4 degrees, bool accelerate) {
  pushCommand<EventCommandCharacter_Spin>("EventCommandCharacter_Spin", actorName, degrees, accelerate);
}

bool EventCommandCharacter_Spin::update(float dt) {
  // The velocity grows before it is used. At 90 degrees per second squared and a dt of 0.5, the
  // first update reaches 45 degrees per second and turns 22.5 degrees, the second reaches 90 and
  // turns 45; the sum therefore depends on the frame length. The velocity also keeps growing while
  // the character is missing.
  angularVelocity_ = finiteVector(addXyz(angularVelocity_, {dt * angularAcceleration_.x, dt * angularAcceleration_.y,
                                                         dt * angularAcceleration_.z, 0.0f}));
  EventActor* actor = getActor();
  if (!actor) return false;
  const Vector4 step{dt * angularVelocity_.x, dt * angularVelocity_.y, dt * angularVelocity_.z, 0.0f};
  // The step is composed with the current rotation as matrices, because adding angles axis by axis
  // gives a wrong result once more than one axis turns. Matrix products do not commute, so
  // swapping the operands would turn the character about different axes.
  const ovn::math::Matrix4 increment = ovn::math::makeRotationFromAngles(step);
  const ovn::math::Matrix4 current = ovn::math::makeRotationFromAngles(actor->getRotation());
  const ovn::math::Matrix4 turned = ovn::math::matrixMultiply(increment, current);
  // A component that comes out non-finite is replaced, so it cannot reach the actor and feed back
  // into the next update through getRotation.
  actor->setRotation(finiteVector(ovn::math::matrixToEulerAngles(turned)), true);
  return false;
}

// ---- setScale ----

EventCommandCharacter_SetScale::EventCommandCharacter_SetScale(const char* actorName, const Vector4& scale,
                                                               float time)
    : EventCommandActorBase(kKind, actorName), scale_(finiteVector(scale)), time_(finiteOr0(time)) {}

void EventCommandCharacter_SetScale::CreateCommand(const char* actorName, Vector4 scale, float time) {
  pushCommand<EventCommandCharacter_SetScale>("EventCommandCharacter_SetRotation::CreateCommand", actorName,
                                                       scale, time);
}

// Blends from the scale found now to scale_, which is an absolute goal and not a factor on the
// current scale. Without a character the blend starts from a scale of 1.
void EventCommandCharacter_SetScale::start() {
  const EventActor* actor = getActor();
  interpolator_.set(actor ? actor->getScale() : Vector4{1.0f, 1.0f, 1.0f, 0.0f}, scale_, time_);
}

bool EventCommandCharacter_SetScale::update(float) {
  const float t = activeTime(*this);
  if (EventActor* actor = getActor()) actor->setScale(interpolator_.evaluate(t));
  return t >= time_;
}

// Sets scale_ directly, the same value that start gives the interpolator as its target, so a
// skipped command ends at the same scale as one played through.
bool EventCommandCharacter_SetScale::onSkip() {
  if (!started_) start();
  if (EventActor* actor = getActor()) actor->setScale(scale_);
  return true;
}

// ---- skipReset ----

EventCommandCharacter_ResetAfterSkip::EventCommandCharacter_ResetAfterSkip(
    const char* actorName, const Vector4& position, const Vector4& degrees, const Vector4& lookAtPoint,
    const char* motionName, std::int32_t flags)
    : EventCommandActorBase(kKind, actorName), position_(finiteVector(position)), rotation_(radians(degrees)),
      lookAtPoint_(finiteVector(lookAtPoint)), motionName_(motionName ? motionName : ""), flags_(flags) {
  waitForPrevious_ = true;
}

void EventCommandCharacter_ResetAfterSkip::CreateCommand(const char* actorName, Vector4 position, Vector4 degrees,
                                                         Vector4 lookAtPoint, const char* motionName,
                                                         std::int32_t flags) {
  pushCommand<EventCommandCharacter_ResetAfterSkip>("EventCommandCharacter_ResetAfterSkip", actorName,
                                                             position, degrees, lookAtPoint, motionName, flags);
}

// Each flag bit enables its own step, so 3 places and turns the character while 5 places it and
// plays the motion. A motion name without its flag is ignored.
bool EventCommandCharacter_ResetAfterSkip::onSkip() {
  EventActor* actor = getActor();
  if (!actor) return true;
  // The position must come first: the facing below is computed from where the character stands,
  // and turning before the warp would aim it from its old place.
  if (flags_ & kResetPosition) actor->warpTo(getAttachedPosition(0, position_));
  if (flags_ & kResetRotation) {
    Vector4 rotation = rotation_;
    Vector4 facing{};
    // The look-at point counts only with an actor attached at 1. Without one, or with the
    // character standing on the point, the plain rotation_ is used.
    if (getAttachedActor(1) && facingRotation(*actor, getAttachedPosition(1, lookAtPoint_), facing)) {
      // Here the script's rotation is an offset on top of the facing: a facing yaw of 1.0 with a
      // rotation yaw of 0.5 gives 1.5. Pitch and roll are added to the character's current ones,
      // which facingRotation keeps.
      rotation = addXyz(facing, rotation_);
    }
    actor->setRotation(rotation, true);
  }
  if (flags_ & kResetMotion) actor->playMotion(motionName_.c_str());
  return true;
}

// ---- Registration ----

namespace {

// One script name with its target. The handler's type is erased so that functions with different
// parameters fit in one table; the trampoline carries the parameter types needed to call it.
struct CharacterBinding {
  const char* name;
  void* handler;
  int (*trampoline)(lua_State*);
};

// Deduces the parameter list from the handler and uses it for the trampoline too, so the two
// cannot disagree. Changing the parameters of a CreateCommand therefore changes what scripts must
// pass. An overloaded function could not be deduced here, which is why the variants need names of
// their own, such as CreateCommand2.
template <class... Args>
CharacterBinding characterBind(const char* name, void (*handler)(Args...)) {
  return {name, reinterpret_cast<void*>(handler), &ovn::script::commandTrampoline<Args...>};
}

// The script interface: these names, in this order, with these parameters.
const CharacterBinding kCharacterBindings[] = {
    characterBind("character_setVisible", &EventCommandCharacter_SetVisible::CreateCommand),
    characterBind("character_setPosition", &EventCommandCharacter_SetPosition::CreateCommand),
    characterBind("character_setRotation", &EventCommandCharacter_SetRotation::CreateCommand),
    characterBind("character_setPosRot", &EventCommandCharacter_SetPositionRotation::CreateCommand),
    characterBind("character_playMotionCommand", &EventCommandCharacter_PlayMotionCommand::CreateCommand),
    characterBind("character_stopMotionCommand", &EventCommandCharacter_StopMotionCommand::CreateCommand),
    characterBind("character_startClassChange", &EventCommandCharacter_ClassChange::CreateCommand),
    characterBind("character_worp", &EventCommandCharacter_Warp::CreateCommand),
    characterBind("character_setWeaponView", &EventCommandCharacter_SetShowWeapon::CreateCommand),
    characterBind("character_setWeaponViewConfig", &EventCommandCharacter_SetShowWeapon::CreateCommandConfig),
    characterBind("character_setWeaponView2", &EventCommandCharacter_SetShowWeapon::CreateCommand2),
    characterBind("character_changeModel", &EventCommandCharacter_SetModelType::CreateCommand),
    characterBind("character_setInvincible", &EventCommandCharacter_SetInvincibleMode::CreateCommand),
    characterBind("character_changeControllerMode", &EventCommandCharacter_SetControllerMode::CreateCommand),
    characterBind("character_generalFunction", &EventCommandCharacter_GeneralFunction::CreateCommand),
    characterBind("character_spin", &EventCommandCharacter_Spin::CreateCommand),
    characterBind("character_sightcontrolon", &EventCommandCharacter_SightControlOn::CreateCommand),
    characterBind("character_sightcontrolon2", &EventCommandCharacter_SightControlOn::CreateCommand2),
    characterBind("character_sightcontroloff", &EventCommandCharacter_SightControlOff::CreateCommand),
    characterBind("character_setScale", &EventCommandCharacter_SetScale::CreateCommand),
    characterBind("character_stateBranchingScript", &EventCommandCharacter_StateBranchingScript::CreateCommand),
    characterBind("character_setStayMotionCommand", &EventCommandCharacter_SetStayMotionCommand::CreateCommand),
    characterBind("character_setEventSwitch", &EventCommandCharacter_SetEventSwitch::CreateCommand),
    characterBind("character_changeFace", &EventCommandCharacter_ChangeFace::CreateCommand),
    characterBind("character_startPursue", &EventCommandCharacter_PursueStart::CreateCommand),
    characterBind("character_addTemporaryCharacter", &EventCommandCharacter_AddTemporaryCharacter::CreateCommand),
    characterBind("character_setRampageLevel", &EventCommandCharacter_SetRampageLevel::CreateCommand),
    characterBind("character_setDamageLockHpPercent", &EventCommandCharacter_SetDamageLockHpPercent::CreateCommand),
    characterBind("character_SetSVTPowerUpRender", &EventCommandCharacter_SetSVTPowerUpRender::CreateCommand),
    characterBind("character_playAdditionalMotion", &EventCommandCharacter_PlayAdditionalMotion::CreateCommand),
    characterBind("character_stopAdditionalMotion", &EventCommandCharacter_StopAdditionalMotion::CreateCommand),
    characterBind("enemy_addEventEnemy", &EventCommandEnemy_AddEventEnemy::CreateCommand),
    characterBind("character_setPartsVisible", &EventCommandCharacter_SetPartsVisible::CreateCommand),
    characterBind("character_setTransparency", &EventCommandCharacter_SetTransparency::CreateCommand),
    characterBind("character_setAlignmentMode", &EventCommandCharacter_SetAlignmentMode::CreateCommand),
    characterBind("character_setPhysics", &EventCommandCharacter_SetPhysics::CreateCommand),
    characterBind("character_setGravity", &EventCommandCharacter_SetGravity::CreateCommand),
    characterBind("character_eventFloatDamageStart", &EventCommandCharacter_EventFloatDamageStart::CreateCommand),
    characterBind("character_eventDeadStart", &EventCommandCharacter_EventDeadStart::CreateCommand),
    characterBind("character_SetAutoBlink", &EventCommandCharacter_SetAutoBlink::CreateCommand),
    characterBind("character_SetShowBloodTempleSky", &EventCommandCharacter_SetShowBloodTempleSky::CreateCommand),
    characterBind("character_StartJamming", &EventCommandCharacter_SetShowJamming::CreateCommand),
    characterBind("character_unloadHero", &EventCommandCharacter_UnloadHero::CreateCommand),
    characterBind("character_callNoLoadHero", &EventCommandCharacter_CallNoLoadHero::CreateCommand),
    characterBind("character_eventEnemySetCampColor", &EventCommandCharacter_EventEnemySetCampColor::CreateCommand),
    characterBind("character_eyeaimcontrolon", &EventCommandCharacter_EyeAimControlOn::CreateCommand),
    characterBind("character_eyeaimcontrolon2", &EventCommandCharacter_EyeAimControlOn::CreateCommand2),
    characterBind("character_eyeaimcontroloff", &EventCommandCharacter_EyeAimControlOff::CreateCommand),
    characterBind("character_skipReset", &EventCommandCharacter_ResetAfterSkip::CreateCommand),
    characterBind("character_setCharaStatus", &EventCommandCharacter_SetCharaStatus::CreateCommand),
    characterBind("character_actionWalk", &EventCommandCharacter_ActionWalk::CreateCommand),
    characterBind("character_MotionCommandCall", &EventCommandCharacter_MotionCommandCall::CreateCommand),
    characterBind("character_SetEnableMotionInterpolate",
                  &EventCommandCharacter_SetEnableMotionInterpolate::CreateCommand),
    characterBind("character_SetEnableCollision", &EventCommandCharacter_SetEnableCollision::CreateCommand),
    characterBind("character_CircleWalk", &EventCommandCharacter_CircleWalk::CreateCommand),
    characterBind("character_SetShowSkyCube", &EventCommandCharacter_SetShowSkyCube::CreateCommand),
    characterBind("character_StopPlayerMove", &EventCommandCharacter_StopPlayerMove::CreateCommand),
};

}  // namespace

void registerCharacterCommands() {
  // Walks the same table that the count and name functions read, so a new entry is registered,
  // counted and listed without further changes.
  for (const CharacterBinding& binding : kCharacterBindings) {
    ovn::ScriptSystem::registerFunction(binding.name, binding.handler, binding.trampoline);
  }
}

std::int32_t characterCommandCount() { return static_cast<std::int32_t>(std::size(kCharacterBindings)); }

const char* characterCommandName(std::int32_t position) {
  // Both ends are checked before indexing because position is signed; the last valid value is the
  // count minus 1.
  if (position < 0 || position >= characterCommandCount()) return nullptr;
  return kCharacterBindings[position].name;
}

}  // namespace vask
