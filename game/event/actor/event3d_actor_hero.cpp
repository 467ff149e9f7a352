/*
 * Lets a 3D scene drive a game character: Event3dActorChara holds what works on any model actor,
 * and Event3dActorHero adds the choice of character and the hero slots. bind picks the scene's
 * main actor or a named character, addMotion gathers files that load hands to the character's
 * motion pool, and release gives them back. takeOver switches the character's own behaviour off
 * and giveBack switches it on again, while begin and end frame each sequence in between. Every
 * access goes through a weak handle, so a character that has gone turns the calls into no-ops or
 * default answers.
 */
#include "game/event/actor/event3d_actor_hero.h"

#include <algorithm>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/model_slot_objects.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/database/hero_db.h"
#include "game/event/actor/event_actor_simple_model.h"
#include "game/event/event3d/event3d_task.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_invoker.h"
#include "game/resource/animated_model.h"

namespace vask {

namespace {

// Both ends are included: layers 3, 4, 5 and 6 are stopped when the scene takes the character and
// again when it gives it back.
constexpr std::int32_t kEvent3dHeroFirstAdditionalLayer = 3;
constexpr std::int32_t kEvent3dHeroLastAdditionalLayer = 6;
// The event-actor kind of a 2D event's character, whose sight control the
// scene switches off while it plays.
constexpr std::int32_t kEvent3dHeroSightActorKind = 14;
// The order matters: savedReference_ uses the same indexes, and setReferenceEnabled switches
// entries 0 and 1 but treats entry 2 apart.
constexpr std::uint32_t kEvent3dHeroRootFlags[3] = {ActorSimpleModel::kRootTranslation,
                                                    ActorSimpleModel::kRootRotation, ActorSimpleModel::kRootScale};
constexpr std::uint32_t kEvent3dHeroFacialFlags = 7;

// The class bit must be tested before the static_cast, which checks nothing itself; other kinds of
// actor yield null.
ActorSimpleModel* event3dHeroModelActor(ActorBase* actor) {
  if (!actor || (actor->getClassBits() & ActorBase::kClassModel) == 0) return nullptr;
  return static_cast<ActorSimpleModel*>(actor);
}

// A negative id or an absent database counts as no record. The hero's model slot is switched only
// for characters that have one.
bool event3dHeroHasRecord(std::int32_t charaId) {
  const HeroDB* heroes = HeroDB::getInstance();
  return charaId >= 0 && heroes && heroes->findCharaIndex(charaId) >= 0;
}

ActorBase* event3dHeroActorOf(const ovn::WeakHandle& handle) {
  return handle.isAlive() ? handle.get<ActorBase>() : nullptr;
}

}  // namespace

// ---- Event3dActorChara ----------------------------------------------------------------------------

Event3dActorChara::Event3dActorChara(Event3dTask* task, std::int32_t kind, std::int32_t modelSlot, const char* target)
    : Event3dActorGameObject(task, kind), modelSlot_(modelSlot), targetName_(target) {
  // A null target has no text to hash and gets an id of all ones.
  targetNameId_ = target ? ovn::crc32String(target) : 0xFFFFFFFFu;
  motionFiles_.setGrowth(2.0f);
  motionNameIds_.setGrowth(2.0f);
}

// release sets the group id to 0, so the motions are given back here only if release has not run
// since the last load.
Event3dActorChara::~Event3dActorChara() {
  if (ActorSimpleModel* chara = character(); chara && motionGroupId_ != 0) chara->releasePoolMotions(motionGroupId_);
}

ActorSimpleModel* Event3dActorChara::character() const {
  return event3dHeroModelActor(event3dHeroActorOf(getObjectHandle()));
}

// A negative part means the character's main model, any other value that part's model.
AnimatedModel* Event3dActorChara::modelOf(std::int32_t part) const {
  ActorSimpleModel* chara = character();
  if (!chara) return nullptr;
  return part < 0 ? chara->getModel(-1) : chara->getPartModel(part, -1);
}

// effectPart decides which model is meant, so stopMotion, getMotionFrame and playEffect all
// address the same one.
AnimatedModel* Event3dActorChara::getModel() { return modelOf(effectPart()); }
const AnimatedModel* Event3dActorChara::getModelConst() const { return modelOf(effectPart()); }

// A missing character counts as loaded, so it cannot hold the scene up. Until the setup is done
// the model is not touched; after that its update both advances the model and gives the answer, so
// this is more than a query.
bool Event3dActorChara::isLoading() {
  ActorSimpleModel* chara = character();
  if (!chara) return false;
  if ((chara->getFlags2() & ActorSimpleModel::kSetupDone) == 0) return true;
  AnimatedModel* model = chara->getModel(-1);
  return model && model->update();
}

void Event3dActorChara::setPosition(const Vector4& position) {
  if (ActorBase* actor = event3dHeroActorOf(getObjectHandle())) actor->setPosition(position);
}

void Event3dActorChara::warp(const Vector4& position) {
  if (ActorBase* actor = event3dHeroActorOf(getObjectHandle())) actor->warpTo(position);
}

void Event3dActorChara::setRotation(const Vector4& angles) {
  // w is forced to 0 here and again in getRotation, so a stray fourth component neither enters nor
  // leaves.
  if (ActorBase* actor = event3dHeroActorOf(getObjectHandle())) actor->setRotation(Vector4{angles.x, angles.y, angles.z, 0.0f});
}

Event3dActor::Vector4 Event3dActorChara::getPosition() const {
  const ActorBase* actor = event3dHeroActorOf(getObjectHandle());
  return actor ? actor->getPosition() : Vector4{};
}

Event3dActor::Vector4 Event3dActorChara::getRotation() const {
  const ActorBase* actor = event3dHeroActorOf(getObjectHandle());
  if (!actor) return {};
  Vector4 rotation = actor->getRotation();
  rotation.w = 0.0f;
  return rotation;
}

// Names are compared by hash and the first entry wins: adding the same name with flag 0 and then
// flag 1 keeps one entry with flag 0. The file and id lists grow together and must stay in step.
void Event3dActorChara::addMotion(const char* name, std::int32_t flag) {
  // A motion action without a file names no motion to load.
  if (!name || name[0] == '\0') return;
  const std::uint32_t nameId = ovn::crc32String(name);
  if (std::find(motionNameIds_.begin(), motionNameIds_.end(), nameId) != motionNameIds_.end()) return;
  MotionFile file;
  file.name.assignCStr(name);
  file.flag = flag;
  motionFiles_.push(file);
  motionNameIds_.push(nameId);
}

void Event3dActorChara::load() {
  ActorSimpleModel* chara = character();
  if (!chara) return;
  // The entries borrow their names from motionFiles_ and the list borrows the entries, so neither
  // may change before loadPoolMotions returns. Any nonzero flag is passed as 1.
  std::vector<PoolMotionList::Entry> entries(motionFiles_.count());
  for (std::uint32_t i = 0; i < motionFiles_.count(); ++i) {
    entries[i].name = motionFiles_[i].name.c_str();
    entries[i].flag = motionFiles_[i].flag != 0 ? 1 : 0;
  }
  PoolMotionList list;
  list.count = static_cast<std::int32_t>(entries.size());
  list.entries = entries.data();
  // A second load of the same scene counts one more use of its motions:
  // the earlier use goes first.
  if (motionGroupId_ != 0) chara->releasePoolMotions(motionGroupId_);
  // A negative model slot loads into slot 0, and a missing task gives an empty group name.
  motionGroupId_ = chara->loadPoolMotions(std::max(modelSlot_, 0), list, task_ ? task_->getName() : "");
}

// Effects are stopped before the motions go. Clearing the group id prevents a second release; the
// collected files stay, so load can be called again.
void Event3dActorChara::release() {
  stopEffect(kAllEffects, true);
  if (ActorSimpleModel* chara = character(); chara && motionGroupId_ != 0) chara->releasePoolMotions(motionGroupId_);
  motionGroupId_ = 0;
}

void Event3dActorChara::playMotion(std::int32_t layer, float blend, const char* name, float poseBlendTime,
                                   float speed, float firstFrame, float lastFrame, bool loop, bool force) {
  if (ActorSimpleModel* chara = character())
    chara->playPoolMotion(layer, blend, name, poseBlendTime, speed, firstFrame, lastFrame, loop, force);
}

void Event3dActorChara::stopMotion(std::int32_t layer) {
  if (AnimatedModel* model = getModel()) model->stopMotion(layer);
}

// Reports layer 0 whatever layers are playing, and -1 without a model.
float Event3dActorChara::getMotionFrame() const {
  const AnimatedModel* model = getModelConst();
  return model ? model->getMotionFrame(0) : -1.0f;
}

void Event3dActorChara::startMotionCommand(const char* command, bool /*flag*/) {
  ActorSimpleModel* chara = character();
  if (MotionCommandRuntime* runtime = chara ? chara->getMotionCommand() : nullptr; runtime && command)
    runtime->playByName(command, 0, true, false);
}

void Event3dActorChara::stopMotionCommand() {
  ActorSimpleModel* chara = character();
  if (MotionCommandRuntime* runtime = chara ? chara->getMotionCommand() : nullptr) runtime->stop(0, false, 0);
}

void Event3dActorChara::resetPhysics() {
  if (ActorSimpleModel* chara = character()) chara->restartPhysicsSettling();
}

void Event3dActorChara::setWeaponVisible(bool visible, std::int32_t part) {
  if (ActorSimpleModel* chara = character()) chara->setPartShownById(visible, part, -1);
}

bool Event3dActorChara::isWeaponVisible(std::int32_t part) const {
  ActorSimpleModel* chara = character();
  return chara && chara->getPartModel(part, -1) && chara->isPartVisible(part, -1);
}

// Writes the scale into the model slot itself; nothing happens when the character has no such
// slot.
void Event3dActorChara::setScale(const Vector4& scale) {
  if (ActorSimpleModel* chara = character()) {
    if (ActorSimpleModel::modelPattern* slot = chara->slotAt(-1)) slot->scale = scale;
  }
}

// The effect is found by the hash of its name without extension, so "a.x" and "a" mean the same
// effect. Scale, oneShot and firstFrame are not used: the effect plays at scale 1. Rotation goes
// before position in the call, the reverse of this method's order.
std::int32_t Event3dActorChara::playEffect(const char* effect, const Vector4& position, const Vector4& rotation,
                                           float /*scale*/, bool /*oneShot*/, float /*firstFrame*/) {
  ActorSimpleModel* chara = character();
  if (!chara || !effect) return -1;
  const ovn::SimpleString name = ovn::removeExtension(ovn::SimpleString(effect));
  return chara->playEffectOnModel(this, ovn::crc32String(name.c_str()), 0, effectPart(), 1.0f, rotation, position, 0);
}

void Event3dActorChara::setEffectPaused(std::int32_t id, bool paused) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->setPaused(this, id, paused);
}

void Event3dActorChara::startMouth(bool flag, std::int32_t value) {
  if (ActorSimpleModel* chara = character()) chara->startTalk(chara->getModelSlot(), flag, value);
}

void Event3dActorChara::stopMouth() {
  if (ActorSimpleModel* chara = character()) chara->stopMouth();
}

void Event3dActorChara::setFacialFlag1(bool enabled) {
  if (ActorSimpleModel* chara = character()) chara->setFacialFlags(1, enabled);
}

void Event3dActorChara::setFacialFlag2(bool enabled) {
  if (ActorSimpleModel* chara = character()) chara->setFacialFlags(2, enabled);
}

void Event3dActorChara::begin(const Vector4& position, const Vector4& rotation) {
  if (ActorBase* actor = event3dHeroActorOf(getObjectHandle())) {
    // Keeps a handle of the actor found now, which getObjectHandle of a hero falls back on once
    // the task's main actor is no longer alive.
    objectHandle_ = actor->getSelfHandle();
    stopMotionCommand();
    setVisible(true);
  }
  Event3dActorGameObject::begin(position, rotation);
}

// Clears what would compete with the scene's motions: additional layers, expression, automatic
// eyelids and a running motion command. Nothing is saved here, because giveBack sets fixed values.
void Event3dActorChara::takeOver() {
  ActorSimpleModel* chara = character();
  if (!chara) return;
  for (std::int32_t layer = kEvent3dHeroFirstAdditionalLayer; layer <= kEvent3dHeroLastAdditionalLayer; ++layer)
    stopMotion(layer);
  chara->setExpression(0, 1.0f);
  // All three bits are cleared first and then 1 and 2 are set again, so from 7 only bit 4 stays
  // off during the scene.
  chara->setFacialFlags(kEvent3dHeroFacialFlags, false);
  setFacialFlag1(true);
  setFacialFlag2(true);
  chara->setAutoEyelid(false);
  stopMotionCommand();
  chara->setComponentAEnabled(false);
  chara->setComponentBEnabled(false);
  charaId_ = chara->getCharaId();
}

void Event3dActorChara::giveBack() {
  ActorSimpleModel* chara = character();
  if (!chara) return;
  for (std::int32_t layer = kEvent3dHeroFirstAdditionalLayer; layer <= kEvent3dHeroLastAdditionalLayer; ++layer)
    stopMotion(layer);
  // All three facial bits go on, whichever of them the scene had switched.
  chara->setFacialFlags(kEvent3dHeroFacialFlags, true);
  chara->setAutoEyelid(true);
  chara->setComponentAEnabled(true);
  chara->setComponentBEnabled(true);
  setModelSwitch(false);
}

// ---- Event3dActorHero -----------------------------------------------------------------------------

Event3dActorHero::Event3dActorHero(Event3dTask* task, std::int32_t id, const char* target)
    : Event3dActorChara(task, kKindPlayer, id, target), heroSlot_(id) {}

// Both target and slot must agree, so the same target with ids 0 and 2 needs two actors: one for
// the character, one for its part.
bool Event3dActorHero::matches(const char* kindWord, const char* target, const char* /*file*/, const char* /*file2*/,
                               const char* /*file3*/, std::int32_t id) const {
  const std::uint32_t targetId = target ? ovn::crc32String(target) : kNoTarget;
  return event3dTextEquals(kindWord, "Player") && targetId == targetNameId_ && id == heroSlot_;
}

// Without a target the actor stands for the scene's main actor and binds only while that one is
// alive. Otherwise the name is resolved, and only a model actor's handle is stored, since the
// other methods need a model.
bool Event3dActorHero::bind(Event3dCut* /*cut*/) {
  if (targetNameId_ == kNoTarget) {
    usesMainActor_ = true;
    return task_ && task_->getMainActorHandle().isAlive();
  }
  usesMainActor_ = false;
  ActorBase* found = EventActorSimpleModel::resolveCharacter(targetNameId_, -1, nullptr);
  if (event3dHeroModelActor(found)) objectHandle_ = found->getSelfHandle();
  return found != nullptr;
}

ovn::WeakHandle Event3dActorHero::getObjectHandle() const {
  // The main actor is asked of the task at each call, so a change of main actor is followed
  // without a new bind.
  if (usesMainActor_ && task_ && task_->getMainActorHandle().isAlive()) return task_->getMainActorHandle();
  return objectHandle_;
}

ovn::WeakHandle Event3dActorHero::getActorHandle() const { return getObjectHandle(); }

void Event3dActorHero::setFacialExpression(std::uint32_t expression) {
  // Expressions 0 to 3 are accepted. The type is unsigned, so a -1 passed in arrives as a huge
  // value and is refused as well.
  if (expression > 3) return;
  if (ActorSimpleModel* chara = character()) chara->setExpression(static_cast<std::int32_t>(expression), 1.0f);
}

void Event3dActorHero::setReferenceEnabled(bool enabled) {
  ActorSimpleModel* chara = character();
  if (!chara) return;
  if (enabled) {
    chara->addActorFlags(kEvent3dHeroRootFlags[0] | kEvent3dHeroRootFlags[1]);
  } else {
    chara->removeActorFlags(kEvent3dHeroRootFlags[0] | kEvent3dHeroRootFlags[1]);
  }
  // Root scale is switched on in both cases; only translation and rotation follow enabled.
  chara->addActorFlags(kEvent3dHeroRootFlags[2]);
}

// Slots 0 and 1 show or hide the whole character. From 2 up the slot names a part by position, so
// slot 3 switches part 1 and leaves the character as it is.
void Event3dActorHero::setVisible(bool visible) {
  ActorSimpleModel* chara = character();
  if (!chara) return;
  if (heroSlot_ >= 2) {
    chara->setPartShownAt(visible, heroSlot_ - 2, -1);
    return;
  }
  // A suspended character is resumed first, even when it is about to be hidden.
  if (chara->isSuspended()) chara->resume();
  chara->setPresent(visible);
}

bool Event3dActorHero::isVisible() const {
  ActorSimpleModel* chara = character();
  if (!chara) return false;
  if (heroSlot_ >= 2) return chara->isPartVisible(heroSlot_ - 2, -1);
  return chara->isPresent();
}

// Works on the 2D event's actor with the same name hash; if the event has none for this character,
// there is no sight control to switch.
void Event3dActorHero::setEventSight(bool on) {
  ActorSimpleModel* chara = character();
  EventInvoker* invoker = EventInvoker::getInstance();
  if (!chara || !invoker) return;
  EventActor* actor = invoker->findActorByHash(kEvent3dHeroSightActorKind, chara->getNameHash(), -1);
  if (!actor) return;
  if (on) {
    actor->reapplySight();
  } else {
    actor->sightControlOff(0.0f);
  }
}

void Event3dActorHero::takeOver() {
  Event3dActorChara::takeOver();
  ActorSimpleModel* chara = character();
  if (!chara) return;
  // Only slot 0 saves and changes the character's flags. Slot 1 can drive the same main actor, and
  // saving there too would record values already changed.
  if (heroSlot_ == 0) {
    chara->setEventMode(true, task_ && task_->getKind() == Event3dTask::kKindCharacter ? 1 : 0);
    for (std::int32_t i = 0; i < 3; ++i) savedReference_[i] = chara->hasActorFlag(kEvent3dHeroRootFlags[i]);
    // The scene's motions move the character: its root motion is given and
    // it animates while the scene plays.
    savedModelFlag_ = chara->hasActorFlag(ActorSimpleModel::kRootNotGiven);
    savedFrozen_ = (chara->getFlags2() & ActorSimpleModel::kAnimationFrozen) != 0;
    chara->removeActorFlags(ActorSimpleModel::kRootNotGiven);
    chara->removeFlags2(ActorSimpleModel::kAnimationFrozen);
    // Marks the saved values as real, so a giveBack without a takeOver does not write unset ones
    // to the character.
    taken_ = true;
  }
  // For slots from 2 up this is the part's visibility, and giveBack restores it the same way.
  savedVisible_ = isVisible();
  setEventSight(false);
}

void Event3dActorHero::giveBack() {
  Event3dActorChara::giveBack();
  ActorSimpleModel* chara = character();
  if (!chara) return;
  if (heroSlot_ == 0 && taken_) {
    // begin may have left the main actor on model slot 1, so slot 0 is put back.
    if (usesMainActor_ && task_ && event3dHeroHasRecord(task_->getMainActorCharaId()))
      chara->changeModelSlot(0, true, false);
    // Each flag is set or cleared to its saved state, because setReferenceEnabled may have changed
    // it either way. The next two need no clearing: takeOver removed them, so they are only added
    // back if they were set.
    for (std::int32_t i = 0; i < 3; ++i) {
      if (savedReference_[i]) {
        chara->addActorFlags(kEvent3dHeroRootFlags[i]);
      } else {
        chara->removeActorFlags(kEvent3dHeroRootFlags[i]);
      }
    }
    if (savedModelFlag_) chara->addActorFlags(ActorSimpleModel::kRootNotGiven);
    if (savedFrozen_) chara->addFlags2(ActorSimpleModel::kAnimationFrozen);
    chara->setAutoEyelid(true);
    chara->setEventMode(false, 0);
    taken_ = false;
  }
  setVisible(savedVisible_);
  setEventSight(true);
}

// The model slot is switched before the character is shown and placed, so those steps meet the
// right model. Slots from 2 up are parts and switch nothing.
void Event3dActorHero::begin(const Vector4& position, const Vector4& rotation) {
  if (usesMainActor_ && (heroSlot_ == 0 || heroSlot_ == 1)) {
    if (ActorSimpleModel* chara = character(); chara && event3dHeroHasRecord(chara->getCharaId()))
      chara->changeModelSlot(heroSlot_, true, false);
  }
  setVisible(true);
  Event3dActorChara::begin(position, rotation);
}

// Hidden between sequences; the next begin shows it again, and giveBack restores the visibility
// from before the scene.
void Event3dActorHero::end(bool restore) {
  Event3dActorChara::end(restore);
  setVisible(false);
}

// The 2D event gets its sight control back for the length of the pause, and resume takes it away
// again.
void Event3dActorHero::pause(std::uint32_t flags) {
  Event3dActorChara::pause(flags);
  setEventSight(true);
}

void Event3dActorHero::resume(std::uint32_t flags) {
  Event3dActorChara::resume(flags);
  setEventSight(false);
}

}  // namespace vask
