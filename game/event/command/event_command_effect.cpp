/*
 * Plays, moves, pauses and stops effects for event scripts through the EventEffect subtask. A
 * create function pushes a command onto the running task, validation requests the effect's package
 * and waits for its loading, and start plays it. Commands hold no pointer to one another or to an
 * effect: a play and a later stop or pause meet only through the key id, which is looked up again
 * at each use. The accessory commands bypass the subtask and post messages instead. The table at
 * the end ties the script names to these functions.
 */
#include "game/event/command/event_command_effect.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/event/command/event_command_table.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_task.h"
#include "game/event/subtask/event_effect.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr float kEventCommandEffectTwoPi = 6.2831855f;
constexpr float kEventCommandEffectPi = kEventCommandEffectTwoPi / 2.0f;
constexpr float kEventCommandEffectDegreesToRadians = kEventCommandEffectTwoPi / 360.0f;
// The package names "%s.efp" of the character forms fit 256 bytes.
constexpr std::size_t kCharacterFileCapacity = 256;
constexpr std::int32_t kCodeAccessoryHide = 20014;
constexpr std::int32_t kCodeAccessoryShow = 20015;
constexpr std::int32_t kCodeGroupHide = 20016;
constexpr std::int32_t kCodeGroupShow = 20017;
// Integer division makes this 1 << 1, that is 2; the codes 20015 to 20017 divide to the same 1, so
// one category serves all four.
constexpr std::int32_t kAccessoryCategory = 1 << (kCodeAccessoryHide / 20000);
constexpr std::uint32_t kLayerWorld = 0;
constexpr std::uint32_t kLayer2D = 21;
constexpr std::uint32_t kLayer2DFront = 22;

std::uint32_t nameIdOf(const char* text) { return ovn::crc32String(text ? text : ""); }

// Used by the world plays. Unlike characterFileName it has no length limit.
std::string withExtension(const char* name) { return std::string(name ? name : "") + ".efp"; }

// "%s.efp" when it fits the 256-byte buffer; a longer name is refused
// (empty) rather than cut into the name of another package.
std::string characterFileName(const char* name) {
  char text[kCharacterFileCapacity];
  // snprintf returns the length the whole text needs, even when it cuts it, so comparing that with
  // the buffer size detects a cut. With four characters for the extension and one for the
  // terminator, a name of up to 251 characters fits. The empty result for a longer one makes
  // validate request no package.
  const int written = std::snprintf(text, sizeof text, "%s.efp", name ? name : "");
  return written >= 0 && static_cast<std::size_t>(written) < sizeof text ? std::string(text) : std::string();
}

// Degrees to radians with pi added to x (the 2D effects' frame).
Vector4 screenRotation(const Vector4& degrees) {
  // An input of 0 degrees on x gives pi, and 90 gives 1.5 pi; y and z are only converted.
  return {degrees.x * kEventCommandEffectDegreesToRadians + kEventCommandEffectPi,
          degrees.y * kEventCommandEffectDegreesToRadians, degrees.z * kEventCommandEffectDegreesToRadians, 0.0f};
}

// A scale of practically zero counts as 1, so 0 gives 1000 just as 1 does, while 0.5 gives 500. A
// negative scale keeps its sign.
float screenScale(float scale) { return (std::fabs(scale) < 1e-6f ? 1.0f : scale) * 1000.0f; }

// The order of the integers is part of the message: the first id leads, and the second is added
// only for the group codes, so a single accessory sends one integer and a group two.
void postAccessory(std::int32_t code, std::uint32_t first, const std::uint32_t* second) {
  message::appendData data;
  data.intsB.push(message::idToInt(first));
  if (second) data.intsB.push(message::idToInt(*second));
  message::postMessageWithData({kAccessoryCategory, code, 0}, data);
}

Vector4 eventCommandEffectAddXyz(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f}; }

}  // namespace

// ---- Bases ----

bool EventCommandEffectBase::checkAttachedActors() {
  // The attachments are checked first, then the subtask's existence and then its state, so the
  // state is never read through a null pointer and only the first failure is reported.
  if (!EventCommandBase::checkAttachedActors()) return false;
  const EventEffect* effects = EventEffect::getInstance();
  if (!effects) {
    reportError("EventEffect == NULL");
    return false;
  }
  if (effects->state() != EventSubTask::kStateStarted) {
    reportError("EventEffect is not QueriedTask");
    return false;
  }
  return true;
}

// A null or empty key is stored as 0, which means "no key yet" until validate fills in a default.
EventCommandEffectKeyed::EventCommandEffectKeyed(std::int32_t kindIndex, const char* key)
    : EventCommandEffectBase(kindIndex), effectKey_(key && key[0] ? ovn::crc32String(key) : 0) {}

// Joins the event name and the command id, so command 7 of event "E01" gets the id of "E01_7". Two
// commands of one event without a key therefore stay apart as long as their ids differ.
std::uint32_t EventCommandEffectKeyed::defaultKey(const char* eventName, std::int32_t commandId) {
  // The whole text: two long event names that share their first 60
  // characters are two keys.
  const std::string text = std::string(eventName ? eventName : "") + "_" + std::to_string(commandId);
  return ovn::crc32String(text.c_str());
}

// The default key cannot be made in the constructor: the script sets the command id only after the
// create call has returned. A key that was given is left alone.
bool EventCommandEffectKeyed::validate() {
  if (effectKey_ == 0) effectKey_ = defaultKey(eventName_.c_str(), commandId_);
  return true;
}

// Searches by key on each call instead of storing the index. The cast to a signed number has to
// match the one used when the package is loaded, or the search would compare different values.
// Without the subtask the result is -1.
std::int32_t EventCommandEffectKeyed::effectIndex() const {
  const EventEffect* effects = EventEffect::getInstance();
  return effects ? effects->findIndex(static_cast<std::int32_t>(effectKey_)) : -1;
}

EventCommandEffectFile::EventCommandEffectFile(std::int32_t kindIndex, const char* key, const char* fileName)
    : EventCommandEffectKeyed(kindIndex, key), fileName_(fileName ? fileName : "") {}

// Can be called repeatedly until loading is over; loadRequested_ makes sure that the package is
// requested only once. Without the subtask it returns true at once, so the command does not wait
// for something that cannot load.
bool EventCommandEffectFile::validate() {
  EventEffect* effects = EventEffect::getInstance();
  if (!effects) return true;
  if (!loadRequested_) {
    // The key has to be settled before the request, because the package is loaded under it and
    // start finds the effect by it.
    EventCommandEffectKeyed::validate();
    if (!fileName_.empty()) effects->loadPackage(fileName_.c_str(), static_cast<std::int32_t>(effectKey_));
    loadRequested_ = true;
  }
  return !effects->isLoading(effectIndex());
}

// ---- World plays ----

EventCommandEffect_Play::EventCommandEffect_Play(const char* fileName, const char* key, const Vector4& offsetPosition,
                                                 const Vector4& offsetRotation, float scale, bool eventLocal)
    : EventCommandEffectFile(kKind, key, fileName), offsetPosition_(offsetPosition), offsetRotation_(offsetRotation),
      scale_(scale), eventLocal_(eventLocal) {}

// The unnamed flag and the last number are accepted from the script and dropped. Effects made here
// always belong to the event; only the second form can ask for a kept one.
void EventCommandEffect_Play::CreateCommand(const char* fileName, const char* key, bool, Vector4 position,
                                            Vector4 rotation, float scale, float) {
  pushNewCommand<EventCommandEffect_Play>("EventCommandEffect_Play::CreateCommand",
                                             withExtension(fileName).c_str(), key, position, rotation, scale, true);
}

// An eventLocal of 0 makes a kept effect, any other number one that belongs to the event.
void EventCommandEffect_Play::CreateCommand2(const char* fileName, const char* key, Vector4 position,
                                             Vector4 rotation, float scale, std::int32_t eventLocal) {
  pushNewCommand<EventCommandEffect_Play>("EventCommandEffect_Play::CreateCommand",
                                             withExtension(fileName).c_str(), key, position, rotation, scale,
                                             eventLocal != 0);
}

// Position and rotation both come from attachment 0, with the command's offsets applied to them.
// The keep flag is set after play and on the same index, so both calls address one effect.
void EventCommandEffect_Play::start() {
  EventEffect* effects = EventEffect::getInstance();
  if (!effects) return;
  const std::int32_t index = effectIndex();
  effects->play(index, getAttachedPosition(0, offsetPosition_), getAttachedRotation(0, offsetRotation_), scale_,
                kLayerWorld, nullptr);
  effects->setKeep(index, !eventLocal_);
  echoStep("event effect: %s %s", fileName_.c_str(), eventLocal_ ? "for the event" : "kept");
}

// A skip has to leave the world as the finished event would. A running event effect is stopped,
// and a kept effect that has not started yet is started now, since it should outlast the event.
// The other two cases need nothing: an event effect that never started has nothing to stop, and a
// kept one already plays.
bool EventCommandEffect_Play::onSkip() {
  if (eventLocal_ && started_) {
    if (EventEffect* effects = EventEffect::getInstance()) effects->stop(effectIndex(), false);
  } else if (!eventLocal_ && !started_) {
    start();
  }
  return true;
}

void EventCommandEffect_Stop::CreateCommand(const char* key, bool immediate) {
  pushNewCommand<EventCommandEffect_Stop>("EventCommandEffect_Stop::CreateCommand", key, immediate);
}

// Reaches an effect only through an equal key id. A play without a key gets one built from its own
// command id, so a play that is to be stopped later should be given a key by the script.
void EventCommandEffect_Stop::start() {
  if (EventEffect* effects = EventEffect::getInstance()) effects->stop(effectIndex(), immediate_);
}

void EventCommandEffect_Stop2D::CreateCommand(const char* key, bool immediate) {
  pushNewCommand<EventCommandEffect_Stop2D>("EventCommandEffect_Stop2D", key, immediate);
}

void EventCommandEffect_Stop2D::start() {
  if (EventEffect* effects = EventEffect::getInstance()) effects->stop(effectIndex(), immediate_);
}

// ---- 2D plays ----

EventCommandEffect_Play2D::EventCommandEffect_Play2D(const char* fileName, const Vector4& screenPosition,
                                                     const Vector4& rotationDegrees, float scale, const char* key,
                                                     bool frontLayer)
    : EventCommandEffectFile(kKind, key, fileName), screenPosition_(screenPosition),
      rotation_(screenRotation(rotationDegrees)), scale_(screenScale(scale)), frontLayer_(frontLayer) {}

// The file name is passed on as given, without an added extension, unlike in the world plays, so
// the script has to supply the full package name.
void EventCommandEffect_Play2D::CreateCommand(const char* fileName, Vector4 screenPosition, Vector4 rotationDegrees,
                                              float scale, const char* key, bool frontLayer) {
  pushNewCommand<EventCommandEffect_Play2D>("EventCommandEffect_Play2D::CreateCommand", fileName, screenPosition,
                                               rotationDegrees, scale, key, frontLayer);
}

// Rotation and scale were converted in the constructor and must not be converted again here. The
// position is used as the script gave it, without any attachment.
void EventCommandEffect_Play2D::start() {
  if (EventEffect* effects = EventEffect::getInstance()) {
    effects->play(effectIndex(), screenPosition_, rotation_, scale_, frontLayer_ ? kLayer2DFront : kLayer2D, nullptr);
  }
}

bool EventCommandEffect_Play2D::onSkip() {
  if (!started_) return true;
  if (EventEffect* effects = EventEffect::getInstance()) effects->stop(effectIndex(), false);
  return true;
}

EventCommandEffect_PlayWithAttacheChara::EventCommandEffect_PlayWithAttacheChara(
    const char* fileName, std::int32_t charaSlot, const Vector4& offset, const Vector4& rotationDegrees, float scale,
    const char* key, bool frontLayer)
    : EventCommandEffectFile(kKind, key, fileName), charaSlot_(charaSlot), offset_(offset),
      rotation_(screenRotation(rotationDegrees)), scale_(screenScale(scale)), frontLayer_(frontLayer) {}

void EventCommandEffect_PlayWithAttacheChara::CreateCommand(const char* fileName, std::int32_t charaSlot,
                                                            Vector4 offset, Vector4 rotationDegrees, float scale,
                                                            const char* key, bool frontLayer) {
  pushNewCommand<EventCommandEffect_PlayWithAttacheChara>("EventCommandEffect_Play2D::CreateCommand", fileName,
                                                             charaSlot, offset, rotationDegrees, scale, key,
                                                             frontLayer);
}

// A position with both coordinates within 1e-6 of zero means that the character has none, so (0,
// 5) counts as present and (0, 0) does not. On false, out is left untouched and must not be used.
bool EventCommandEffect_PlayWithAttacheChara::charaPosition(Vector4& out) const {
  const std::array<float, 2> p = getTheaterCharaPosition(charaSlot_);
  if (std::fabs(p[0]) < 1e-6f && std::fabs(p[1]) < 1e-6f) return false;
  out = {p[0], p[1], 0.0f, 0.0f};
  return true;
}

// playing_ is set only once play has been called, so while the subtask is missing update keeps
// trying.
void EventCommandEffect_PlayWithAttacheChara::playAt(const Vector4& position) {
  EventEffect* effects = EventEffect::getInstance();
  if (!effects) return;
  effects->play(effectIndex(), eventCommandEffectAddXyz(position, offset_), rotation_, scale_,
                frontLayer_ ? kLayer2DFront : kLayer2D, nullptr);
  playing_ = true;
}

// A character without a position is no error: nothing plays yet, and update starts the effect when
// a position turns up.
void EventCommandEffect_PlayWithAttacheChara::start() {
  Vector4 position;
  if (charaPosition(position)) playAt(position);
}

// Follows the character from frame to frame. With a position, a playing effect is moved and a
// stopped one is played anew; without one, a playing effect is stopped.
bool EventCommandEffect_PlayWithAttacheChara::update(float) {
  EventEffect* effects = EventEffect::getInstance();
  Vector4 position;
  if (!charaPosition(position)) {
    if (playing_ && effects) effects->stop(effectIndex(), true);
    // Cleared even when there is no subtask, so that a returning character goes through playAt
    // again instead of moving an effect that was stopped.
    playing_ = false;
  } else if (playing_) {
    if (effects) effects->setPosition(effectIndex(), eventCommandEffectAddXyz(position, offset_));
  } else {
    playAt(position);
  }
  return true;
}

bool EventCommandEffect_PlayWithAttacheChara::onSkip() {
  if (!started_) return true;
  if (EventEffect* effects = EventEffect::getInstance()) effects->stop(effectIndex(), false);
  return true;
}

// ---- Pause, accessories ----

void EventCommandEffect_PauseEffect::CreateCommand(const char* key, bool paused) {
  pushNewCommand<EventCommandEffect_PauseEffect>("EventCommandEffect_PauseEffect::CreateCommand", key, paused);
}

// One command serves both directions: a true flag pauses the effect of that key, a false one lets
// it go on.
void EventCommandEffect_PauseEffect::start() {
  if (EventEffect* effects = EventEffect::getInstance()) effects->setPaused(effectIndex(), paused_);
}

void EventCommandEffect_StopHeroPowerupScene::CreateCommand() {
  pushNewCommand<EventCommandEffect_StopHeroPowerupScene>("EventCommandEffect_StopHeroPowerupScene::CreateCommand");
}

// Only the id of the name is kept, so the script's string need not outlive the call. A null name
// is hashed as an empty one.
EventCommandEffect_ShowAccessoriesEffect::EventCommandEffect_ShowAccessoriesEffect(const char* name, bool show)
    : EventCommandEffectBase(kKind), accessoryNameId_(nameIdOf(name)), show_(show) {}

void EventCommandEffect_ShowAccessoriesEffect::CreateCommand(const char* name, bool show) {
  pushNewCommand<EventCommandEffect_ShowAccessoriesEffect>("EventCommandEffect_ShowAccessoriesEffect", name, show);
}

void EventCommandEffect_ShowAccessoriesEffect::start() {
  postAccessory(show_ ? kCodeAccessoryShow : kCodeAccessoryHide, accessoryNameId_, nullptr);
}

EventCommandEffect_ShowAccessoriesGroup::EventCommandEffect_ShowAccessoriesGroup(const char* group, const char* member,
                                                                                 bool show)
    : EventCommandEffectBase(kKind), groupNameId_(nameIdOf(group)), memberNameId_(nameIdOf(member)), show_(show) {}

void EventCommandEffect_ShowAccessoriesGroup::CreateCommand(const char* group, const char* member, bool show) {
  pushNewCommand<EventCommandEffect_ShowAccessoriesGroup>("EventCommandEffect_ShowAccessoriesGroup", group, member,
                                                             show);
}

// The group id goes first and the member id second; swapping them would name another group.
void EventCommandEffect_ShowAccessoriesGroup::start() {
  postAccessory(show_ ? kCodeGroupShow : kCodeGroupHide, groupNameId_, &memberNameId_);
}

// ---- The curve ----

EventCommandEffect_SplineCurveEffect::EventCommandEffect_SplineCurveEffect(
    const char* fileName, const char* key, const Vector4& startOffset, const Vector4& endOffset, float scale,
    float duration, float arcHeight)
    : EventCommandEffectFile(kKind, key, fileName), startOffset_(startOffset), endOffset_(endOffset), scale_(scale),
      duration_(duration), arcHeight_(arcHeight) {
  // An event argument replaces both values together: its number 0 overrides the arc height the
  // script gave, and number 1 is the one source of the arc angle here. The angle is in radians, as
  // it goes straight into cos and sin.
  if (const CommandValueList* argument = findCommandArgument()) {
    arcHeight_ = argument->getFloat(0);
    arcAngle_ = argument->getFloat(1);
  }
}

void EventCommandEffect_SplineCurveEffect::CreateCommand(const char* fileName, const char* key, Vector4 startOffset,
                                                         Vector4 endOffset, float scale, float duration,
                                                         float arcHeight) {
  pushNewCommand<EventCommandEffect_SplineCurveEffect>("EventCommandEffect_SplineCurveEffect", fileName, key,
                                                          startOffset, endOffset, scale, duration, arcHeight);
}

bool EventCommandEffect_SplineCurveEffect::checkAttachedActors() {
  // Written as a negation so that a duration that is not a number fails too. Update divides by the
  // duration and relies on this check.
  if (!(duration_ > 0.0f)) {
    reportError("interp <= 0");
    return false;
  }
  return EventCommandEffectFile::checkAttachedActors();
}

// Finds the curve's middle point: halfway between the ends, raised by the arc height as a share of
// their distance, then turned about the line between them. From (0, 0, 0) to (10, 0, 0) with
// height 0.5, the middle (5, 0, 0) is raised by 5 to (5, 5, 0); an angle of a quarter turn makes
// it (5, 0, -5) instead.
Vector4 EventCommandEffect_SplineCurveEffect::middlePoint(const Vector4& a, const Vector4& b) const {
  Vector4 m{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, 0.0f};
  // A height that is zero, negative or not a number gives the plain middle, and with it a straight
  // path.
  if (!(arcHeight_ > 0.0f)) return m;
  const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  Vector4 v{0.0f, d * arcHeight_, 0.0f, 0.0f};
  // The distance test guards the divisions below. Ends that coincide lose nothing by it, as the
  // raise is zero for them as well.
  if (arcAngle_ != 0.0f && d > 0.0f) {
    // Right-handed turn about the unit axis from b towards a (Rodrigues).
    const Vector4 k{-dx / d, -dy / d, -dz / d, 0.0f};
    const float c = std::cos(arcAngle_), s = std::sin(arcAngle_);
    const float kv = k.x * v.x + k.y * v.y + k.z * v.z;
    const Vector4 cross{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x, 0.0f};
    // The part of the raise along the axis survives the turn unchanged. For ends straight above
    // one another the whole raise lies on that axis, so the angle has no effect and the middle
    // stays on their line.
    v = {v.x * c + cross.x * s + k.x * kv * (1.0f - c), v.y * c + cross.y * s + k.y * kv * (1.0f - c),
         v.z * c + cross.z * s + k.z * kv * (1.0f - c), 0.0f};
  }
  return eventCommandEffectAddXyz(m, v);
}

// Reads attachment 0 for the beginning and attachment 1 for the end, so the script has to attach
// them in that order. Both are read once: actors that move later do not change the curve. The
// spline must be built here, before the first update evaluates it.
void EventCommandEffect_SplineCurveEffect::start() {
  const Vector4 a = getAttachedPosition(0, startOffset_);
  const Vector4 b = getAttachedPosition(1, endOffset_);
  const Vector4 points[3] = {a, middlePoint(a, b), b};
  spline_.build(points, 3);
  if (EventEffect* effects = EventEffect::getInstance()) {
    effects->play(effectIndex(), startOffset_, Vector4{}, scale_, kLayerWorld, nullptr);
  }
}

bool EventCommandEffect_SplineCurveEffect::update(float) {
  const float elapsed = timers().time(1);
  if (EventEffect* effects = EventEffect::getInstance()) {
    // The share of the duration that has passed is the place on the curve: 0.5 seconds of 2 gives
    // 0.25. The move comes before the end test, so the last call still places the effect, with a
    // share slightly above 1.
    effects->setPosition(effectIndex(), spline_.evaluate(elapsed / duration_));
  }
  return elapsed > duration_;
}

// ---- On an actor, on the camera ----

EventCommandEffect_PlayOnActor::EventCommandEffect_PlayOnActor(const char* actorName, const char* fileName,
                                                               const char* key)
    : EventCommandEffectFile(kKind, key, characterFileName(fileName).c_str()), actorNameId_(nameIdOf(actorName)) {
  // Registered while the script runs, so that the task knows the actor before the command starts.
  // The kind and the index -1 have to match the search in start, or the actor would not be found.
  if (EventTask* task = currentTask()) task->registerActor(kActorKind, actorName ? actorName : "", -1, 0);
}

void EventCommandEffect_PlayOnActor::CreateCommand(const char* actorName, const char* fileName, const char* key) {
  pushNewCommand<EventCommandEffect_PlayOnActor>("EventCommandEffect_PlayOnActor", actorName, fileName, key);
}

// Changes the command made just before it and nothing else. Both category and kind are compared
// before the cast, because a kind number identifies a class only within its category; if another
// command came in between, the call has no effect.
void EventCommandEffect_PlayOnActor::SetScale(float scale) {
  EventCommandBase* last = getLastCommand();
  if (!last || last->category_ != kCategoryEffect || last->getCommandKind() != kKind) return;
  static_cast<EventCommandEffect_PlayOnActor*>(last)->scale_ = scale;
}

// Looks the actor up by the id of its name at the moment of playing, so no pointer has to stay
// valid between creation and start. If the actor is not found, the effect is played without a
// model.
void EventCommandEffect_PlayOnActor::start() {
  EventEffect* effects = EventEffect::getInstance();
  if (!effects) return;
  const EventTask* task = currentTask();
  EventActor* actor = task ? task->findActorByHash(kActorKind, actorNameId_, -1) : nullptr;
  effects->play(effectIndex(), Vector4{}, Vector4{}, scale_, kLayerWorld,
                actor ? actor->getAnimatedModel(-1) : nullptr);
}

// Stops with the flag true, where the 2D plays pass false. A command that has not started leaves
// nothing to stop.
bool EventCommandEffect_PlayOnActor::onSkip() {
  if (!started_) return true;
  if (EventEffect* effects = EventEffect::getInstance()) effects->stop(effectIndex(), true);
  return true;
}

EventCommandEffect_PlayOnCamera::EventCommandEffect_PlayOnCamera(const char* fileName, const char* key, float scale)
    : EventCommandEffectFile(kKind, key, characterFileName(fileName).c_str()), scale_(scale) {}

void EventCommandEffect_PlayOnCamera::CreateCommand(const char* fileName, const char* key, float scale) {
  pushNewCommand<EventCommandEffect_PlayOnCamera>("EventCommandEffect_PlayOnCamera", fileName, key, scale);
}

void EventCommandEffect_PlayOnCamera::start() {
  if (EventEffect* effects = EventEffect::getInstance()) {
    effects->play(effectIndex(), Vector4{}, Vector4{}, scale_, kLayerWorld, nullptr);
  }
}

bool EventCommandEffect_PlayOnCamera::onSkip() {
  if (!started_) return true;
  if (EventEffect* effects = EventEffect::getInstance()) effects->stop(effectIndex(), true);
  return true;
}

// ---- Registration ----

namespace {

// The one list behind registration, count and names, so a new script function needs only an entry
// here. Positions given to effectCommandName follow this order, and inserting an entry shifts
// those after it. Not every entry creates a command: the scale setter changes an existing one.
const CommandBinding kEffectBindings[] = {
    bindCommand("effect_startEffect", &EventCommandEffect_Play::CreateCommand),
    bindCommand("effect_startEffect2", &EventCommandEffect_Play::CreateCommand2),
    bindCommand("effect_stopEffect", &EventCommandEffect_Stop::CreateCommand),
    bindCommand("effect_startEffect2D", &EventCommandEffect_Play2D::CreateCommand),
    bindCommand("effect_stopEffect2D", &EventCommandEffect_Stop2D::CreateCommand),
    bindCommand("effect_stopHeroPowerupScene", &EventCommandEffect_StopHeroPowerupScene::CreateCommand),
    bindCommand("effect_showAccessoriesEffect", &EventCommandEffect_ShowAccessoriesEffect::CreateCommand),
    bindCommand("effect_SplineCurveEffect", &EventCommandEffect_SplineCurveEffect::CreateCommand),
    bindCommand("effect_pauseEffect", &EventCommandEffect_PauseEffect::CreateCommand),
    bindCommand("character_playEfpEffect", &EventCommandEffect_PlayOnActor::CreateCommand),
    bindCommand("character_playEfpEffect_setScale", &EventCommandEffect_PlayOnActor::SetScale),
    bindCommand("effect_showAccessoriesGroup", &EventCommandEffect_ShowAccessoriesGroup::CreateCommand),
    bindCommand("effect_playEffectWithAttacheChara", &EventCommandEffect_PlayWithAttacheChara::CreateCommand),
    bindCommand("character_playEfpCameraEffect", &EventCommandEffect_PlayOnCamera::CreateCommand),
};

}  // namespace

void registerEffectCommands() { registerBindings(kEffectBindings); }

// Taken from the table's size, so it stays right when entries are added; valid positions run from
// 0 to one less than this.
std::int32_t effectCommandCount() { return static_cast<std::int32_t>(std::size(kEffectBindings)); }

const char* effectCommandName(std::int32_t position) { return bindingName(kEffectBindings, position); }

}  // namespace vask
