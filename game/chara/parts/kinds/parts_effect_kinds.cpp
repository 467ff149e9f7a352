/*
 * Ties effects from the effect pool to character parts, and decides for some kinds when the model
 * itself is drawn. playPartEffect finds an effect by the hash of its name and plays it under the
 * part's address and a channel; the same pair later stops it. The updates run the base class
 * first, then need a live owner, and compare the owner's state with flags such as effectPlaying_
 * or skillRunning_, so that an effect starts on a change and not on each frame. onOwnerDown stops
 * the effects and sets suspended_, which holds update back until it is cleared, as cancel does.
 */
#include "game/chara/parts/kinds/parts_effect_kinds.h"

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_base.h"
#include "game/camera/camera_controller.h"
#include "game/chara/status/status_effect_block.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"

namespace vask {

namespace {

// Indexed by step_, in parallel with kTimedFrames: step 0 plays the first name at frame 26, step 3
// the last at frame 35.
constexpr const char* kTimedEffects[TimedEffectPart::kSteps] = {"xb_sv0600_act_002_32", "xb_sv0600_act_002_33",
                                                                 "xb_sv0600_act_002_34", "xb_sv0600_act_002_35"};
// The frame of layer 0 each step waits for.
constexpr float kTimedFrames[TimedEffectPart::kSteps] = {26.0f, 29.0f, 32.0f, 35.0f};

// The cast goes across from the owner interface to the actor, so it gives null for an owner that
// is not an ActorBase.
ActorBase* ownerActor(PartsOwner* owner) { return owner ? dynamic_cast<ActorBase*>(owner) : nullptr; }

// Effects are looked up by the part's address, so a part has to stop its own before it is
// destroyed; several destructors here do so through this helper.
void stopChannel(const CharaPartsModel& part, std::int32_t channel) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(&part, channel, false);
}

}  // namespace

// Plays nothing when the pool, the effect or its container is missing, and does not report it, so
// callers record the effect as started either way. model is where the effect hangs and need not be
// the part's own: the aura uses the sword's.
void playPartEffect(const CharaPartsModel& part, const PartsOwner& owner, std::uint32_t effectId, AnimatedModel* model,
                    std::int32_t channel) {
  EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->find(effectId, found) || !found.container) return;
  const auto flags = static_cast<std::uint32_t>(owner.partsOwnerEffectFlags());
  found.container->play(static_cast<std::uint32_t>(found.index), &part, model, channel, flags, 1.0f, -1, -1);
}

// ---- TimedEffectPart -----------------------------------------------------------------------

TimedEffectPart::~TimedEffectPart() { stopChannel(*this, kChannel); }

const char* TimedEffectPart::stepEffect(std::int32_t step) {
  return step >= 0 && step < kSteps ? kTimedEffects[step] : nullptr;
}

void TimedEffectPart::update(float dt) {
  CharaPartsModel::update(dt);
  // A frame with dt 0 starts nothing, so a stopped game does not advance the sequence.
  if (!running_ || dt == 0.0f) return;
  PartsOwner* owner = liveOwner();
  if (!owner || step_ < 0 || step_ >= kSteps) return;
  // One step per update, so a motion already past the last frame still
  // plays all four in order.
  if (model_.getMotionFrame(0) < kTimedFrames[step_]) return;
  // Hashed once, on the first step played, and then shared by the parts of this kind.
  static const std::uint32_t kIds[kSteps] = {ovn::crc32String(kTimedEffects[0]), ovn::crc32String(kTimedEffects[1]),
                                             ovn::crc32String(kTimedEffects[2]), ovn::crc32String(kTimedEffects[3])};
  playPartEffect(*this, *owner, kIds[step_], &model_, kChannel);
  // After the fourth step step_ stays at 4 and running_ is 0; startSequence has to reset both
  // before the sequence can play again.
  if (++step_ >= kSteps) running_ = 0;
}

// With force false, a part that is already hidden is left alone. The sequence itself is not ended
// here.
void TimedEffectPart::onOwnerMotion(std::uint32_t) { setVisible(false, false, ownerSlot_); }

// Calling this in mid-sequence starts again from the first effect.
void TimedEffectPart::startSequence() {
  step_ = 0;
  running_ = 1;
}

// Ends the stepping alone: effects already started on the channel are not stopped here.
void TimedEffectPart::stopSequence() {
  step_ = 0;
  running_ = 0;
}

// ---- ChainPart --------------------------------------------------------------------------------

void ChainPart::draw(float dt, bool visible) {
  if (!visible || !liveOwner()) return;
  const AnimatedModel* followed = followModel();
  // The chain is left out while the model it hangs on blends; without a followed model there is
  // nothing to wait for and the base class decides.
  if (followed && followed->isBlending()) return;
  CharaPartsModel::draw(dt, visible);
}

// ---- AuraSwordPart ----------------------------------------------------------------------------

namespace {

// Effect flags of a request: 0x4 hides it, 0x2 freezes it.
constexpr std::uint32_t kEffectHidden = 0x4;
constexpr std::uint32_t kEffectFrozen = 0x2;
// The channel of the owner's own skill effects, stopped with the aura's.
constexpr std::int32_t kSkillLoopChannel = 127;
// Set on the aura while the skill is not running and cleared while it runs; see the end of update.
constexpr std::int32_t kSkillUserBit = 1;

}  // namespace

AuraSwordPart::~AuraSwordPart() { stopEffects(); }

const char* AuraSwordPart::auraEffect() { return "xb_sv0200_act_000_90"; }

const char* AuraSwordPart::skillEndEffect(std::int32_t charaId) {
  return charaId == 17 ? "xb_ch017_act_106_02" : "xb_sv0200_act_000_11";
}

// Leaves auraStarted_ as it is. onOwnerDown clears it afterwards, so that ensureAura plays the
// aura anew once updates resume.
void AuraSwordPart::stopEffects() {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->clearFlags(this, kAuraChannel, kEffectHidden | kEffectFrozen);
    effects->stop(this, kAuraChannel, false);
    effects->stop(this, kSkillLoopChannel, false);
    effects->stop(this, kSkillEndChannel, false);
  }
}

void AuraSwordPart::update(float dt) {
  CharaPartsModel::update(dt);
  PartsOwner* owner = liveOwner();
  ActorBase* actor = ownerActor(owner);
  if (!actor || suspended_) return;
  // changed gathers three events: the aura was started just now, the skill began, or the skill
  // ended. Any of them plays the aura again and sets its user bit to match the skill.
  bool changed = ensureAura();
  // At dt 0 the skill is not checked: no end burst in a stopped frame.
  if (dt > 0.0f) {
    // skillRunning_ still holds the result of the last check, so comparing it with running finds
    // the edges: 0 to 1 is a begin, 1 to 0 an end with a burst, and equal values are no event. It
    // must be overwritten after both comparisons. An actor without a status block counts as not
    // running.
    const StatusEffectBlock* block = actor->getStatusEffectBlock();
    const bool running = block && block->isActive(kSkillSlot);
    if (running && !skillRunning_) changed = true;
    if (!running && skillRunning_) {
      // The burst hangs on the owner's part 0; without that part it is skipped, but the end still
      // counts as a change.
      if (CharaPartsModel* sword = owner->partsOwnerPart(0)) {
        playPartEffect(*this, *owner, ovn::crc32String(skillEndEffect(actor->getCharaId())), &sword->model(),
                   kSkillEndChannel);
      }
      changed = true;
    }
    skillRunning_ = running ? 1 : 0;
  }
  if (!changed) return;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (auraStarted_) {
    if (effects) effects->stop(this, kAuraChannel, false);
    CharaPartsModel* sword = owner->partsOwnerPart(0);
    if (sword) playPartEffect(*this, *owner, ovn::crc32String(auraEffect()), &sword->model(), kAuraChannel);
    // The aura played again keeps the shown state it had.
    applyAuraShown();
  }
  if (!effects) return;
  if (skillRunning_) {
    effects->clearUserBit(this, kAuraChannel, kSkillUserBit);
  } else {
    effects->setUserBit(this, kAuraChannel, kSkillUserBit);
  }
}

bool AuraSwordPart::ensureAura() {
  bool started = false;
  if (!auraStarted_) {
    PartsOwner* owner = liveOwner();
    CharaPartsModel* sword = owner ? owner->partsOwnerPart(0) : nullptr;
    if (sword) playPartEffect(*this, *owner, ovn::crc32String(auraEffect()), &sword->model(), kAuraChannel);
    auraVisible_ = 1;
    // Set even when there is no part 0 to hang the aura on, so this start is tried once; later
    // plays come from update when the skill changes.
    auraStarted_ = 1;
    started = true;
  }
  applyAuraShown();
  return started;
}

// Hides the aura with a flag instead of stopping it, so it can reappear without a restart. It
// shows while the part is visible, auraVisible_ is set and the owner is in its attacking action.
// ensureAura calls this each time, so a change of action shows on the next update.
void AuraSwordPart::applyAuraShown() {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  const ActorBase* actor = ownerActor(liveOwner());
  if (!effects) return;
  if (isVisible() && auraVisible_ && actor && actor->getActionKind() == kAttackingAction) {
    effects->clearFlags(this, kAuraChannel, kEffectHidden);
  } else {
    effects->setFlags(this, kAuraChannel, kEffectHidden);
  }
}

void AuraSwordPart::onOwnerDown() {
  stopEffects();
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, kAuraChannel, false);
  auraStarted_ = 0;
  // update returns before ensureAura while this is set; otherwise the cleared auraStarted_ would
  // start the aura again on the next frame.
  suspended_ = 1;
  // Inverted: a skill that ran neither before going down nor after the
  // revival ends with one burst at the first update after it.
  skillRunning_ = skillRunning_ ? 0 : 1;
}

void AuraSwordPart::cancel() {
  stopEffects();
  skillRunning_ = 0;
  suspended_ = 0;
}

void AuraSwordPart::onOwnerMotion(std::uint32_t) {
  model_.stopMotion(0);
  setActionSwitch(true);
}

// ---- SkillEffectPart --------------------------------------------------------------------------

// No end effect here: it would be attached to the model this destruction
// frees.
SkillEffectPart::~SkillEffectPart() { stopLoop(); }

void SkillEffectPart::stopLoop() {
  stopChannel(*this, kLoopChannel);
  effectPlaying_ = 0;
}

void SkillEffectPart::update(float dt) {
  CharaPartsModel::update(dt);
  PartsOwner* owner = liveOwner();
  ActorBase* actor = ownerActor(owner);
  if (!actor || suspended_) return;
  const StatusEffectBlock* block = actor->getStatusEffectBlock();
  if (block && block->isActive(kSkillSlot)) {
    // The loop is started once and then left to run; effectPlaying_ is what tells a running skill
    // from one that has just begun.
    if (effectPlaying_) return;
    // The static is shared by the parts running this function, so the name given at the first use
    // holds for them all.
    static const std::uint32_t kLoop = ovn::crc32String(loopEffect());
    playPartEffect(*this, *owner, kLoop, &model_, kLoopChannel);
    effectPlaying_ = 1;
  } else if (effectPlaying_) {
    // The end effect goes to kEndChannel, while stopLoop stops kLoopChannel.
    onActionEvent();
    stopLoop();
  }
}

void SkillEffectPart::onActionEvent() {
  PartsOwner* owner = liveOwner();
  if (!owner) return;
  static const std::uint32_t kEnd = ovn::crc32String(endEffect());
  playPartEffect(*this, *owner, kEnd, &model_, kEndChannel);
}

// Stops the loop without an end effect, unlike cancel.
void SkillEffectPart::onOwnerDown() {
  stopLoop();
  suspended_ = 1;
}

// The end effect plays here whether or not the loop was running. With effectPlaying_ cleared, the
// next update starts the loop again if the skill is still active.
void SkillEffectPart::cancel() {
  onActionEvent();
  stopLoop();
  suspended_ = 0;
}

// ---- FormEffectPart ---------------------------------------------------------------------------

FormEffectPart::~FormEffectPart() {
  // Stops the effects on every channel of the part, change effects included; stopLoop then clears
  // effectPlaying_.
  stopChannel(*this, ovn::EffectManager::kAllIds);
  stopLoop();
  suspended_ = 0;
}

void FormEffectPart::stopLoop() {
  // update calls this on each frame the part is not shown, so the check spares the effect manager
  // a repeated stop.
  if (!effectPlaying_) return;
  stopChannel(*this, kLoopChannel);
  effectPlaying_ = 0;
}

void FormEffectPart::update(float dt) {
  CharaPartsModel::update(dt);
  PartsOwner* owner = liveOwner();
  ActorBase* actor = ownerActor(owner);
  const bool drawsParts = actor && actor->isActorActive() && actor->isPresent() &&
                          (actor->getActorFlags() & ActorBase::kActorControllable);
  // drawsParts is false for a null actor, so the test order keeps getCharaId from being called on
  // one.
  if (!drawsParts || !isVisible() || actor->getCharaId() != kCharacter) {
    stopLoop();
    return;
  }
  if (suspended_) return;
  const StatusEffectBlock* block = actor->getStatusEffectBlock();
  const std::uint32_t flags = owner->partsOwnerActionFlags();
  // Later lines win: form 1 by default, form 0 with the skill active or flag A, and form 1 again
  // with flag B. A running skill with flag B set therefore gives 1.
  form_ = 1;
  if ((block && block->isActive(kSkillSlot)) || (flags & kActionFlagA)) form_ = 0;
  if (flags & kActionFlagB) form_ = 1;
  showFormEffect(true);
  // Stored last, because showFormEffect finds a change by comparing form_ with the previous value.
  shownForm_ = form_;
}

void FormEffectPart::showFormEffect(bool allowChange) {
  PartsOwner* owner = liveOwner();
  if (!owner) return;
  // Going from form 0 to 1 stops the old loop, plays the change effect and starts the new loop.
  // With the same form and no loop running, the loop starts without a change effect.
  if (effectPlaying_) {
    if (form_ == shownForm_) return;
    stopLoop();
  }
  if (allowChange && form_ != shownForm_) onFormChange();
  playPartEffect(*this, *owner, ovn::crc32String(loopEffect(form_)), &model_, kLoopChannel);
  effectPlaying_ = 1;
}

// Uses the new form, so form_ has to be set before this is called.
void FormEffectPart::onFormChange() {
  if (PartsOwner* owner = liveOwner()) {
    playPartEffect(*this, *owner, ovn::crc32String(changeEffect(form_)), &model_, kChangeChannel);
  }
}

void FormEffectPart::draw(float dt, bool visible) {
  // The base setVisible is called by name below, which skips this class's own version: the loop
  // and shownForm_ stay as they are, and the next update stops the loop if the part is now hidden.
  const ActorBase* actor = ownerActor(liveOwner());
  // A peer's visibility mask decides a network-driven owner's part.
  if (actor && actor->isNetworkDriven() && visible != isVisible()) CharaPartsModel::setVisible(visible, false, ownerSlot_);
  // The second form shows its effects alone.
  if (form_ == 0) CharaPartsModel::draw(dt, visible);
}

void FormEffectPart::setVisible(bool visible, bool force, std::int32_t slot) {
  if (visible == isVisible() && !force) return;
  // Then shownForm_ is set to the other form on purpose: with form_ 1 it becomes 0, so if the next
  // visible update finds form 1 again it sees a change and plays the change effect with the loop.
  if (!visible) stopLoop();
  // The next update shows the form's effect again.
  shownForm_ = form_ ? 0 : 1;
  CharaPartsModel::setVisible(visible, force, slot);
}

void FormEffectPart::onOwnerDown() {
  stopLoop();
  suspended_ = 1;
}

// shownForm_ is kept, so if the form is unchanged the next update restarts the loop without a
// change effect.
void FormEffectPart::cancel() {
  stopChannel(*this, ovn::EffectManager::kAllIds);
  stopLoop();
  suspended_ = 0;
}

void FormEffectPart::onOwnerMotion(std::uint32_t) {
  // With both flags gone the next update takes the form from the skill alone: 0 while it is
  // active, otherwise 1.
  if (PartsOwner* owner = liveOwner()) owner->partsOwnerClearActionFlags(kActionFlagA | kActionFlagB);
}

// ---- CameraClipPart ---------------------------------------------------------------------------

void CameraClipPart::draw(float dt, bool visible) {
  if (!visible || !liveOwner()) return;
  // Without a camera there is no distance to test and the part is drawn.
  if (const CameraController* camera = CameraController::getInstance()) {
    const ovn::math::Vector4& eye = camera->getViewEye(0);
    // Row 3 of the world matrix is the model's position. The distance stays squared because
    // clipDistanceSq_ is squared too, which saves a root.
    const ovn::math::Vector4& at = model_.worldMatrix().row[3];
    const float dx = at.x - eye.x;
    const float dy = at.y - eye.y;
    const float dz = at.z - eye.z;
    // Strictly nearer: a part exactly at the distance is drawn.
    if (dx * dx + dy * dy + dz * dz < clipDistanceSq_) return;
  }
  CharaPartsModel::draw(dt, visible);
}

}  // namespace vask
