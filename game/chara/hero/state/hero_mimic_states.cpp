/*
 * Runs the hero's change into another form and back as two step machines that update() moves on by
 * timers and frame counts. The model change itself is asked of the hero; the states wrap it in
 * effects, scale blends and waits. Both begin with enterCommon(), which makes the hero invincible
 * and clears its movement marks, and both finish through handOverToWait(). A state can also be
 * left at an earlier step, so each exit() undoes what the steps may have switched on.
 */
#include "game/chara/hero/state/hero_mimic_states.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_effect_helpers.h"
#include "game/actor/actor_manager.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_state_common.h"
#include "game/resource/animated_model.h"

namespace vask::hero {
namespace {

using ovn::math::Vector4;

constexpr std::int32_t kMimicStatesFaceSerious = 1;
constexpr std::int32_t kMimicCategory = 512;
// flags3: the marks that move the hero.
constexpr std::uint32_t kMimicStatesMovementMarks = Hero::kMoveWalking | Hero::kMoveVelocity | Hero::kMoveDirect |
                                                    Hero::kMoveJumping | Hero::kMoveAirControl | Hero::kMoveBoosted;
// flags5: the special-input mark (the mimic's start request).
constexpr std::uint32_t kSpecialInput = Hero::kMimicStartRequest;
// Where the growth starts and the shrink ends, so the two blends mirror each other.
const Vector4 kTenth{0.1f, 0.1f, 0.1f, 0.0f};
// The grown form draws in its own colours.
constexpr float kFormColour = 1.0f;

// The key is how the effect is found again: stopEffect() and pauseEffect() are called with the
// same number, so effects that are handled apart need different keys.
void playAt(Hero& hero, const char* name, std::uint32_t key) {
  EffectRequest request;
  request.effect = ovn::crc32String(name);
  request.key = key;
  request.attach = EffectRequest::kAttachPosition;
  request.direction = hero.getRotation();
  request.requestFlags = EffectRequest::kRequestPlay;
  hero.playAttachedEffect(request);
}

// A global actor stop: no actor draws.
bool actorsStopped() {
  // Without a manager nothing counts as stopped, and the effects keep running.
  const ActorManager* manager = ActorManager::getInstance();
  return manager && manager->effectsHidden();
}

bool isTransformed(const Hero& hero) { return hero.getModelSlot() != 0; }

// The form is changing while the hero's mimic start runs.
bool mimicBusy(const Hero& hero) { return hero.getMimicStep() != 0; }

// The invincible mark set here is taken off in the exit of either state, so it covers the whole
// change.
void enterCommon(Hero& hero, std::int32_t actionClass) {
  hero.setExpression(kMimicStatesFaceSerious, 0.0f);
  hero.setActionMode(actionClass);
  hero.removeFlags3(kMimicStatesMovementMarks);
  hero.removeFlags5(kSpecialInput);
  hero.addActorFlags(Hero::kInvincibleMark);
}

// The end of either state: a hero driven from the network waits for its
// peer's next state; any other stands.
void handOverToWait(Hero& hero) {
  if (hero.isNetworkDriven()) {
    hero.setActionMode(0);
    hero.changeState(0, false, 0);
  } else {
    hero.changeState(Hero::kStateWait, true, 0);
  }
}

void exitCommon(Hero& hero) {
  // Control is given back here as well as in kStepWaitForm: a state left between kStepWaitChange
  // and the new form's appearance would otherwise leave the hero uncontrollable.
  hero.setControllable(true);
  hero.delegateHook();
  hero.removeActorFlags(Hero::kInvincibleMark);
  hero.stopScaleBlend();
  hero.clearSpecialCounter();
}

}  // namespace

// ---- State_Mimic ----------------------------------------------------------------------------------

State_Mimic::State_Mimic(Hero* owner) : StateBase(owner, "STATE_MIMIC", kId), hero_(*owner) {}

void State_Mimic::enter(std::int32_t) {
  enterCommon(hero_, kActionClass);
  timer_ = 0.0f;
  frames_ = 0;
  startEffect_ = false;
  endEffect_ = false;
  paused_ = false;
  // With slot 1 already shown, the first update() goes straight to the hand-over: no effect plays
  // and no model change is asked for.
  step_ = hero_.getModelSlot() == 1 ? kStepHandOver : kStepStart;
}

void State_Mimic::exit(std::uint32_t) {
  exitCommon(hero_);
  // Lift the pause before stopping, so paused_ and the two attachments agree again when the state
  // is next entered.
  pauseEffects(false);
  stopEffect(&hero_, static_cast<std::int32_t>(kStartKey), false);
  stopEffect(&hero_, static_cast<std::int32_t>(kEndKey), false);
  startEffect_ = false;
  endEffect_ = false;
}

// update() calls this each frame with the current stop state; the early return lets only a change
// through to the effects.
void State_Mimic::pauseEffects(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  pauseEffect(&hero_, static_cast<std::int32_t>(kStartKey), paused);
  pauseEffect(&hero_, static_cast<std::int32_t>(kEndKey), paused);
}

void State_Mimic::update(float dt) {
  // Only the effects are held by a global stop. The steps below still run and their timers still
  // count.
  pauseEffects(actorsStopped());
  switch (step_) {
    case kStepStart:
      timer_ = 0.0f;
      playAt(hero_, kStartEffect, kStartKey);
      startEffect_ = true;
      hero_.clearTimedBuffs();
      step_ = kStepWaitChange;
      break;
    case kStepWaitChange:
      timer_ += dt;
      // At 60 updates a second the 0.5 s delay lasts about 30 updates, in which the start effect
      // plays over the old model.
      if (timer_ < kChangeDelay) break;
      // The own model's added effects go before it is replaced.
      removeActorEffect(&hero_, kModelEffectKind, 0);
      // Layer 0 counts as restarted: peers hear of the motion once more.
      if (AnimatedModel* shown = hero_.getModel(-1)) shown->layerChanges_[0] = 1;
      // Control stays off while the model is exchanged; it returns with the new form, or in
      // exitCommon() if the state ends earlier.
      hero_.setControllable(false);
      hero_.refreshParts(-1);
      if (MotionCommandRuntime* motion = hero_.getMotionCommand()) motion->reset();
      frames_ = 0;
      step_ = kStepBeginMimic;
      break;
    case kStepBeginMimic:
      // The counter rises before the test, so updates 1 to 10 only wait and the 11th asks for the
      // mimic start.
      if (++frames_ <= kStartFrames) break;
      frames_ = 0;
      timer_ = 0.0f;
      hero_.requestMimicStart();
      step_ = kStepParameters;
      break;
    case kStepParameters:
      // Same counting as above: three updates pass after the request, and the fourth applies the
      // form's buff and parameters.
      if (++frames_ <= kParameterFrames) break;
      message::postMessageWithData({kMimicCategory, Hero::kMessageMimicEnded, -1}, message::appendData{});
      hero_.applyStatusEffectRow(kFormBuffSlot, 0.0f);
      hero_.applyKindParameters();
      step_ = kStepWaitForm;
      break;
    case kStepWaitForm:
      timer_ += dt;
      // Both conditions must hold: the minimum wait of 1.33 s, counted from the first update in
      // this step, and the hero's own mimic steps being back at 0. A slow model change therefore
      // lengthens the wait.
      if (timer_ < kFormWait || mimicBusy(hero_)) break;
      if (!hero_.isMimicStarted()) {
        // The model change failed: no end effect, no growth.
        step_ = kStepHandOver;
        break;
      }
      timer_ = 0.0f;
      stopEffect(&hero_, static_cast<std::int32_t>(kStartKey), false);
      startEffect_ = false;
      playAt(hero_, kEndEffect, kEndKey);
      endEffect_ = true;
      // The target is the scale stored for the slot now shown, so this must come after the model
      // change. The blend takes kGrowTime, the same time kStepGrow waits.
      hero_.startScaleBlend(kTenth, hero_.slot(hero_.getModelSlot()).scale, kGrowTime);
      hero_.setControllable(true);
      if (MotionCommandRuntime* motion = hero_.getMotionCommand()) motion->playByName("STAY", 0, false, false);
      if (AnimatedModel* shown = hero_.getModel(-1)) shown->setModelColour(kFormColour, kFormColour, kFormColour);
      step_ = kStepGrow;
      break;
    case kStepGrow:
      timer_ += dt;
      if (timer_ < kGrowTime) break;
      timer_ = 0.0f;
      hero_.reattachModel();
      // The step is moved on before the state change is asked for; if update() still runs
      // afterwards, kStepHandOver asks again instead of growing twice.
      step_ = kStepHandOver;
      handOverToWait(hero_);
      break;
    case kStepHandOver:
      handOverToWait(hero_);
      break;
    default:
      break;
  }
}

// ---- State_MimicEnd -------------------------------------------------------------------------------

State_MimicEnd::State_MimicEnd(Hero* owner) : StateBase(owner, "STATE_MIMICEnd", kId), hero_(*owner) {}

void State_MimicEnd::enter(std::int32_t) {
  enterCommon(hero_, kActionClass);
  hero_.getActionTable().setCurrentCommand(0);
  reverted_ = false;
  effect_ = false;
  timer_ = 0.0f;
  step_ = kStepStart;
}

// Ends either a finished or a broken-off return. The effect under kReturnKey is not stopped here,
// so it may play on after the state.
void State_MimicEnd::exit(std::uint32_t) {
  hero_.setControllable(true);
  hero_.delegateHook();
  // Left before the form shrank away: the own model comes back now.
  if (!reverted_) hero_.setMimicEnded(true);
  hero_.removeActorFlags(Hero::kInvincibleMark);
  hero_.stopScaleBlend();
  hero_.clearSpecialCounter();
  // effect_ is true only while the shrink runs; once kStepShrink has ended, the effect was already
  // stopped there.
  if (effect_) stopEffect(&hero_, static_cast<std::int32_t>(kShrinkKey), false);
  effect_ = false;
}

void State_MimicEnd::update(float dt) {
  switch (step_) {
    case kStepStart:
      // A hero in its own model has nothing to shrink: the state just lets the current motion
      // finish and hands over.
      if (!isTransformed(hero_)) {
        step_ = kStepWaitMotion;
        break;
      }
      playAt(hero_, State_Mimic::kStartEffect, kShrinkKey);
      effect_ = true;
      // The growth in reverse, from the shown slot's scale to a tenth, over the 1.33 s that
      // kStepShrink waits.
      hero_.startScaleBlend(hero_.slot(hero_.getModelSlot()).scale, kTenth, kShrinkTime);
      timer_ = 0.0f;
      hero_.clearTimedBuffs();
      hero_.refreshParts(-1);
      step_ = kStepShrink;
      break;
    case kStepShrink:
      timer_ += dt;
      if (timer_ < kShrinkTime) break;
      // Set together with the request for the own model, so that exit() does not ask for it a
      // second time.
      reverted_ = true;
      hero_.setMimicEnded(true);
      timer_ = 0.0f;
      // The blend has to end here, or the returning model would stay under the shrunken scale.
      hero_.stopScaleBlend();
      stopEffect(&hero_, static_cast<std::int32_t>(kShrinkKey), false);
      playAt(hero_, State_Mimic::kEndEffect, kReturnKey);
      effect_ = false;
      step_ = kStepHandOver;
      break;
    case kStepWaitMotion:
      if (!motionFinished(hero_)) break;
      step_ = kStepHandOver;
      handOverToWait(hero_);
      break;
    case kStepHandOver:
      handOverToWait(hero_);
      break;
    default:
      break;
  }
}

}  // namespace vask::hero
