/*
 * Moves and animates characters for scripted events, from a simple flinch to flights whose whole
 * path is computed here. Each enter picks a motion label, falling back to others and finally to
 * the neutral state, and then derives its starting values. The float, tornado and spiral updates
 * write the position directly from their request block, while the spawn and death states control
 * visibility and scale. The finished flag does not mean that the motion is over, since several
 * states raise it on their first update. Resetting happens in enter, because the same object can
 * be entered again.
 */
#include "game/chara/damage/state/state_event.h"

#include <cmath>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/enemy_side.h"
#include "game/actor/model_fade_component.h"
#include "game/actor/special_skill_control.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

namespace math = ovn::math;

// flags4 of a hero: the action bookkeeping the event states reset.
constexpr std::uint32_t kHeroFlags4Cleared = 0x200 | 0x4000 | 0x10000 | 0x80000;
constexpr std::uint32_t kHeroFlags4Set = 0x1000;
constexpr std::uint32_t kHeroFlags5Event = 0x80;
constexpr std::int32_t kStartMode = 0;
constexpr std::int32_t kStopMode = 1;
constexpr std::int32_t kFirstExtraLayer = 3;
constexpr std::int32_t kLastExtraLayer = 6;
// Character kinds with a fallback label of their own.
constexpr std::int32_t kFallDownKind = 603;
constexpr std::int32_t kBossRobot = 701;
constexpr float kFloorProbe = 10.0f;
// The enemy manager's effects: the vanish, the spawn (twice the scale for
// the big enemies 603 to 605).
constexpr std::int32_t kVanishEffect = 7;
constexpr std::int32_t kSpawnEffect = 2;
constexpr std::int32_t kBigSpawnEffect = 3;
constexpr std::int32_t kFirstBigKind = 603;
constexpr std::int32_t kLastBigKind = 605;
// The boss robot shrinks over the last fifth of its spiral, to a fifth.
constexpr float kShrinkRatio = 0.2f;
constexpr float kTinyDuration = 1.1920929e-7f;
constexpr float kDegrees = 2.0f * math::kPi / 360.0f;

const char* const kFloatStart = "FLOATDAMAGE_START";
const char* const kFloatStartP = "FLOATDAMAGE_P_START";
const char* const kFloatStartT = "FLOATDAMAGE_T_START";
const char* const kFloatDown = "FLOATDAMAGE_DOWN_START";

}  // namespace

// ---- Shared ---------------------------------------------------------------------------------------

EventStateBase::EventStateBase(ActorSimpleModel* owner, const char* name, std::uint32_t id)
    : StateBase(owner, name, id) {}

ActorSimpleModel& EventStateBase::chara() const { return *static_cast<ActorSimpleModel*>(owner_); }

bool EventStateBase::isHero() const { return (owner_->getClassBits() & ActorBase::kClassHero) != 0; }

void EventStateBase::enterCommon() {
  ActorSimpleModel& c = chara();
  c.setActionMode(kActionKindEvent);
  c.addActorFlags(ActorSimpleModel::kRootNotGiven);
  if (isHero()) {
    c.removeFlags4(kHeroFlags4Cleared);
    c.addFlags4(kHeroFlags4Set);
    c.beginDamageMotion();
  }
}

// Both the enemy side and its callback may be unset; the effect is then skipped and the state
// carries on.
void EventStateBase::playManagerEffect(std::int32_t kind) const {
  const EnemySide* side = getEnemySide();
  if (side && side->playEnemyEffect) side->playEnemyEffect(kind, chara().getPosition(), &chara());
}

bool EventStateBase::play(const char* label) const {
  MotionCommandRuntime* runtime = chara().getMotionCommand();
  return runtime && runtime->playByName(label, kStartMode, true, false);
}

// Looks the label up by its CRC-32 without starting it, so an entry can settle on a label before
// it touches the running command stream.
bool EventStateBase::hasLabel(const char* label) const {
  const MotionCommandRuntime* runtime = chara().getMotionCommand();
  return runtime && runtime->rowHasList(ovn::crc32String(label), 0);
}

// On false the change to neutral has already been requested, so a caller that went on would move
// or hide a character that is leaving the state.
bool EventStateBase::playOrNeutral(const char* label) const {
  if (play(label)) return true;
  chara().resetToIdle(false);
  return false;
}

void EventStateBase::stopCommands() const {
  if (MotionCommandRuntime* runtime = chara().getMotionCommand()) runtime->stop(kStopMode, false, 0);
}

void EventStateBase::clearHeroFlag80() const {
  if (isHero()) chara().removeFlags5(kHeroFlags5Event);
}

const char* EventStateBase::randomFloatLabel() const {
  // The draw comes before the hero test, so heroes use up a random number too. Reordering the two
  // would shift the random sequence for everything after it.
  return ovn::randomInt(2) == 1 && !isHero() ? kFloatStartP : kFloatStart;
}

const char* EventStateBase::tornadoFallback() const {
  // The two special kinds return before the draw. The label returned is not checked here; callers
  // pass it to playOrNeutral, which covers a missing one.
  const std::int32_t kind = chara().getCharaId();
  if (kind == kFallDownKind) return "FALLDOWN_ST";
  if (kind == kBossRobot) return "WAIT_1";
  switch (ovn::randomInt(2)) {
    case 1: return "NORMAL_DAMAGER";
    case 2: return "NORMAL_DAMAGEL";
    default: return "NORMAL_DAMAGEB";
  }
}

// ---- 46: damage -----------------------------------------------------------------------------------

State_Event_Damage::State_Event_Damage(ActorSimpleModel* owner, std::uint32_t id)
    : EventStateBase(owner, "STATE_EVENT_DAMAGE", id) {}

void State_Event_Damage::enter(std::int32_t) {
  enterCommon();
  clearHeroFlag80();
  // One draw fixes the side for both attempts, so a missing event label falls back to the normal
  // damage motion of the same side.
  const bool left = ovn::randomInt(1) == 1;
  if (play(left ? "EVENT_DAMAGEL" : "EVENT_DAMAGER")) return;
  if (play(left ? "NORMAL_DAMAGEL" : "NORMAL_DAMAGER")) return;
  playOrNeutral("STAY");
}

void State_Event_Damage::update(float) { setFinished(true); }

void State_Event_Damage::exit(std::uint32_t) { stopCommands(); }

// ---- 50: dead -------------------------------------------------------------------------------------

State_Event_Dead::State_Event_Dead(ActorSimpleModel* owner) : EventStateBase(owner, "STATE_EVENT_DEAD", kId) {}

void State_Event_Dead::enter(std::int32_t) {
  enterCommon();
  clearHeroFlag80();
  vanished_ = false;
  playOrNeutral("DEATH");
}

void State_Event_Dead::update(float) {
  setFinished(true);
  if (vanished_) return;
  const MotionCommandRuntime* runtime = chara().getMotionCommand();
  // A missing runtime counts as an ended motion, so the character is then hidden on the first
  // update.
  if (runtime && !runtime->isEnded()) return;
  chara().setPresent(false);
  playManagerEffect(kVanishEffect);
  // Keeps the effect from being repeated on each later update. exit does not show the character
  // again, so that is left to whoever moves it out of this state.
  vanished_ = true;
}

void State_Event_Dead::exit(std::uint32_t) { stopCommands(); }

// ---- 51: spawn ------------------------------------------------------------------------------------

State_Event_Spawn::State_Event_Spawn(ActorSimpleModel* owner) : EventStateBase(owner, "STATE_EVENT_SPAWN", kId) {}

void State_Event_Spawn::setScale(const math::Vector4& scale) const {
  chara().setSlotScale(scale, chara().getModelSlot());
}

void State_Event_Spawn::enter(std::int32_t) {
  ActorSimpleModel& c = chara();
  // Does not go through enterCommon, so the root movement flag and a hero's action flags stay as
  // they were.
  c.setActionMode(kActionKindEvent);
  phase_ = 0;
  timer_ = 0.0f;
  // Must be read before the scale is set to zero. On a repeated entry it gets the full scale only
  // because exit has put it back first.
  savedScale_ = c.slot(c.getModelSlot()).scale;
  if (!playOrNeutral("WAIT_1")) return;
  setScale(math::Vector4{0.0f, 0.0f, 0.0f, savedScale_.w});
  c.setPresent(false);
}

// The phases are tested one after another without else, so a single update can pass through
// several. The first one already grows the model by its own frame time, and one of 0.2 seconds or
// more finishes the spawn at once.
void State_Event_Spawn::update(float dt) {
  ActorSimpleModel& c = chara();
  if (phase_ == 0) {
    // The fade-in is optional; a character without the component just grows.
    if (auto* fade = dynamic_cast<ModelFadeComponent*>(c.getComponents().find(ModelFadeComponent::kKind, 0))) {
      fade->start(0.0f, 1.0f, kGrowTime);
    }
    const std::int32_t kind = c.getCharaId();
    playManagerEffect(kind >= kFirstBigKind && kind <= kLastBigKind ? kBigSpawnEffect : kSpawnEffect);
    c.setPresent(true);
    phase_ = 1;
  }
  if (phase_ == 1) {
    timer_ += dt;
    if (timer_ >= kGrowTime) {
      setScale(savedScale_);
      phase_ = 2;
    } else {
      const float k = timer_ / kGrowTime;
      // Scales from the saved value and not from the current one, so steps do not compound: 0.05
      // seconds in, the model is at a quarter of its size. w is left alone throughout.
      setScale(math::Vector4{savedScale_.x * k, savedScale_.y * k, savedScale_.z * k, savedScale_.w});
    }
  }
  if (phase_ == 2) setFinished(true);
}

void State_Event_Spawn::exit(std::uint32_t) {
  // Needed when the state is left before the growth is complete, as the slot would otherwise keep
  // a partial or zero scale.
  setScale(savedScale_);
  stopCommands();
}

// ---- 47: float ------------------------------------------------------------------------------------

State_Event_FloatDamage::State_Event_FloatDamage(ActorSimpleModel* owner)
    : EventStateBase(owner, "STATE_EVENT_FLOATDAMAGE", kId) {}

void State_Event_FloatDamage::enter(std::int32_t) {
  ActorSimpleModel& c = chara();
  enterCommon();
  label_ = randomFloatLabel();
  if (!hasLabel(label_)) label_ = kFloatStart;
  // Reset before the label is tried, so an entry that ends early does not keep the velocity of an
  // earlier flight.
  phase_ = 0;
  falling_ = false;
  velocity_ = math::Vector4{};
  if (!playOrNeutral(label_)) return;

  const math::Vector4 position = c.getPosition();
  // Serves as the landing height when the probe finds no ground.
  startHeight_ = position.y;
  // Away from the source, flat, turned by the request's yaw.
  math::Vector4 away{position.x - request_.sourcePosition.x, 0.0f, position.z - request_.sourcePosition.z, 0.0f};
  const float length = std::sqrt(away.x * away.x + away.z * away.z);
  // On the source itself the character is blown along its own facing.
  away = length > 0.0f ? away * (1.0f / length) : c.getForward();
  away.y = 0.0f;
  away.w = 0.0f;
  const float s = std::sin(request_.yawOffset);
  const float co = std::cos(request_.yawOffset);
  // Turns the flat direction about the vertical axis. With a yaw offset of 90 degrees, a push
  // along +Z becomes one along +X.
  const math::Vector4 direction{away.x * co + away.z * s, 0.0f, away.z * co - away.x * s, 0.0f};
  // launchVelocity.z is the speed along the ground and y the speed upwards; x is not used. The y
  // component has to be set after the multiplication, which leaves it at zero.
  velocity_ = direction * request_.launchVelocity.z;
  velocity_.y = request_.launchVelocity.y;
  velocity_.w = 0.0f;
  math::Vector4 rotation = c.getRotation();
  // The yaw comes from the reversed flight direction, after the request's turn has been applied. A
  // flight along +X gives atan2(-1, 0), or -90 degrees.
  rotation.y = std::atan2(-direction.x, -direction.z);
  c.setRotation(rotation);
}

void State_Event_FloatDamage::update(float dt) {
  ActorSimpleModel& c = chara();
  setFinished(true);
  if (phase_ == 0) phase_ = 1;
  if (phase_ == 1) {
    // Gravity is applied before the move, so this frame already uses the new speed. A launch at 6
    // under a gravity of 12 begins to fall after about half a second. With no gravity and no
    // downward launch the fall never begins, and so neither does the landing.
    velocity_.y -= dt * request_.gravity;
    math::Vector4 next = c.getPosition() + velocity_ * dt;
    next.w = c.getPosition().w;
    if (!falling_ && velocity_.y < 0.0f) {
      falling_ = true;
      // The falling form of the label, where the file has it.
      const char* down = nullptr;
      if (std::strcmp(label_, kFloatStart) == 0) {
        down = kFloatDown;
      } else if (std::strcmp(label_, kFloatStartT) == 0) {
        down = hasLabel("FLOATDAMAGE_T_DOWN_START") ? "FLOATDAMAGE_T_DOWN_START" : kFloatDown;
      } else if (std::strcmp(label_, kFloatStartP) == 0) {
        down = hasLabel("FLOATDAMAGE_P_DOWN_START") ? "FLOATDAMAGE_P_DOWN_START" : kFloatDown;
      }
      if (down) {
        label_ = down;
        play(label_);
      }
    }
    // The ground is tested only on the way down; at take-off the character is still at floor level
    // and would land at once.
    if (falling_) {
      float floor = startHeight_;
      float ground = 0.0f;
      // Probes 10 units above and below the new position, not the old one, so the height belongs
      // to the spot being moved to.
      if (probeGroundHeight(c.getAreaId(), next, kFloorProbe, -kFloorProbe, ground, false)) floor = ground;
      if (floor >= next.y) {
        phase_ = 2;
        // Lifts a step that went below the floor back onto it. Phase 2 no longer writes the
        // position, so this is the final height.
        next.y = floor;
        if (isHero()) {
          if (AnimatedModel* model = c.getModel(-1)) {
            // Stops layers 3 to 6 so that their motions do not go on playing over the lying pose.
            for (std::int32_t layer = kFirstExtraLayer; layer <= kLastExtraLayer; ++layer) model->stopMotion(layer);
          }
          label_ = "DOWN";
        } else {
          label_ = "FLOATDAMAGE_LANDING";
        }
        play(label_);
      }
    }
    c.setPosition(next);
  }
  // Written on every update, also after landing, so that the falling and landing labels run at the
  // requested speed too.
  if (AnimatedModel* model = c.getModel(-1)) model->setMotionSpeed(0, request_.motionSpeed);
}

void State_Event_FloatDamage::exit(std::uint32_t) {
  clearHeroFlag80();
  stopCommands();
}

// ---- 48: tornado ----------------------------------------------------------------------------------

State_Event_TornadoDamage::State_Event_TornadoDamage(ActorSimpleModel* owner)
    : EventStateBase(owner, "STATE_EVENT_TORNADODAMAGE", kId) {}

void State_Event_TornadoDamage::enter(std::int32_t) {
  ActorSimpleModel& c = chara();
  enterCommon();
  const char* label = kFloatStart;
  switch (ovn::randomInt(2)) {
    case 1: label = isHero() ? kFloatStart : kFloatStartP; break;
    case 2: label = kFloatStartT; break;
    default: break;
  }
  if (!hasLabel(label)) label = tornadoFallback();
  phase_ = 0;
  if (!playOrNeutral(label)) return;

  // The circle is measured flat: the centre's height is where the rise
  // ends, not part of the radius.
  const math::Vector4 position = c.getPosition();
  const float dx = position.x - request_.center.x;
  const float dz = position.z - request_.center.z;
  radius_ = std::sqrt(dx * dx + dz * dz);
  // Angle zero points along +Z, matching the sine for x and cosine for z in update, so the circle
  // begins where the character stands. An offset of 3 and 4 gives radius 5, and the sine and
  // cosine lead back to 3 and 4.
  angle_ = std::atan2(dx, dz);
  // A factor of 1 or less means no growth at all. A character exactly on the centre has both radii
  // at zero; it stays on the axis and can only move vertically.
  maxRadius_ = request_.maxRadiusFactor * radius_;
  growLeft_ = request_.growTime;
  verticalVelocity_ = math::Vector4{0.0f, request_.riseSpeed, 0.0f, 0.0f};
  // The request gives degrees per second; the sign decides which way the character circles.
  spin_ = request_.spinSpeed * kDegrees;
}

void State_Event_TornadoDamage::update(float dt) {
  ActorSimpleModel& c = chara();
  setFinished(true);
  if (phase_ == 0) phase_ = 1;
  if (phase_ == 1) {
    // The limit is checked before the step, so the radius can end up to one step above it: from
    // 9.9 with a limit of 10, a step of 0.6 gives 10.5. Growth time alone decides when shrinking
    // starts, whether or not the limit was reached.
    if (radius_ < maxRadius_) radius_ += request_.growRate * dt;
    growLeft_ -= dt;
    if (growLeft_ <= 0.0f) {
      growLeft_ = 0.0f;
      phase_ = 2;
    }
  } else if (radius_ > kSmallestRadius) {
    radius_ = std::fmax(radius_ - request_.shrinkRate * dt, kSmallestRadius);
  }
  angle_ += spin_ * dt;
  const math::Vector4 position = c.getPosition();
  const math::Vector4 target{request_.center.x + std::sin(angle_) * radius_, 0.0f,
                             request_.center.z + std::cos(angle_) * radius_, 0.0f};
  // x and z aim at an absolute point on the circle, so errors do not add up, while the height is
  // built up step by step.
  math::Vector4 move{target.x - position.x, verticalVelocity_.y * dt, target.z - position.z, 0.0f};
  // Tests the height before the move, so the rise can pass the centre by one step. A downward
  // speed is not stopped here.
  if (position.y > request_.center.y && move.y > 0.0f) move.y = 0.0f;
  c.setPosition(position + move);
}

void State_Event_TornadoDamage::exit(std::uint32_t) {
  clearHeroFlag80();
  stopCommands();
}

// ---- 49: spiral -----------------------------------------------------------------------------------

State_Event_SpiralDamage::State_Event_SpiralDamage(ActorSimpleModel* owner)
    : EventStateBase(owner, "STATE_EVENT_SPIRALDAMAGE", kId) {}

void State_Event_SpiralDamage::setCollisions(bool on) const {
  ActorSimpleModel& c = chara();
  if (CharaMoveCollision* body = c.getMoveCollision()) body->setActive(on);
  c.setCollisionEnabled(on);
}

void State_Event_SpiralDamage::enter(std::int32_t) {
  ActorSimpleModel& c = chara();
  enterCommon();
  const char* label = randomFloatLabel();
  if (!hasLabel(label)) label = tornadoFallback();
  speed_ = 0.0f;
  progress_ = 0.0f;
  firstStep_ = true;
  offset_ = math::Vector4{};
  spin_ = math::Vector4{};
  if (!playOrNeutral(label)) return;
  // Comes after the label check, so an entry that falls back to neutral keeps its collisions. exit
  // switches both back on in either case.
  setCollisions(false);
  c.setPresent(false);
  const float turn = 2.0f * math::kPi;
  c.setRotation(math::Vector4{ovn::randomFloatMax(turn), ovn::randomFloatMax(turn), ovn::randomFloatMax(turn), 0.0f});
  const SpecialSkillControl* control = SpecialSkillControl::getInstance();
  // Without the control the range is zero and the character keeps its random rotation without
  // spinning.
  const float range = control ? control->spiral().stateValueD : 0.0f;
  spin_ = math::Vector4{ovn::randomFloatRange(-range, range), ovn::randomFloatRange(-range, range),
                        ovn::randomFloatRange(-range, range), 0.0f};
}

void State_Event_SpiralDamage::update(float dt) {
  ActorSimpleModel& c = chara();
  if (request_.startDelay > 0.0f) {
    // Counts down in the request block itself, so the delay must be filled in again for each
    // entry. The update that uses it up still returns: a delay of 0.05 at 0.02 per frame hides
    // three updates, and the path starts on the fourth.
    request_.startDelay -= dt;
    c.setPresent(false);
    return;
  }
  const SpecialSkillControl* control = SpecialSkillControl::getInstance();
  if (!control) return;
  const SpiralCurve& spiral = control->spiral();
  // Curve values are taken when the delay is over and not in enter, so they reflect the control's
  // settings at that moment.
  if (firstStep_) {
    // The outer, high end of the spiral, somewhat off the curve.
    progress_ = spiral.duration;
    speed_ = spiral.stateValueA;
    const float range = spiral.stateValueC;
    offset_ = math::Vector4{ovn::randomFloatRange(-range, range), ovn::randomFloatRange(-range, range),
                            ovn::randomFloatRange(-range, range), 0.0f};
    firstStep_ = false;
  }
  // progress_ runs from the duration down to zero. From here on the character stays hidden until
  // the state is changed from outside.
  if (progress_ <= 0.0f) {
    c.setPresent(false);
    return;
  }
  math::Vector4 at = spiral.evaluate(progress_) + offset_;
  at.w = c.getPosition().w;
  c.setPosition(at);
  // Progress uses the speed from before the increase. The gain is proportional to the speed
  // itself: with stateValueB at 0.5, a speed of 2 and a step of 0.1, progress drops by 0.2 and the
  // speed becomes 2.1. A starting speed of zero would stay zero.
  const float speed = speed_;
  speed_ += spiral.stateValueB * dt * speed_;
  progress_ -= speed * dt;
  c.setPresent(true);
  c.setRotation(c.getRotation() + spin_ * dt);
  // The duration test protects the division below.
  if (c.getCharaId() == kBossRobot && std::fabs(spiral.duration) > kTinyDuration) {
    const float ratio = progress_ / spiral.duration;
    if (ratio <= kShrinkRatio) {
      // Goes from 1 at a fifth of the path left to 0.5 at a tenth, then holds at 0.2. The lower
      // bound also covers progress that has just dropped below zero. k replaces the actor's scale
      // and does not multiply it.
      const float k = std::fmax(ratio / kShrinkRatio, kShrinkRatio);
      c.setActorScale(math::Vector4{k, k, k, c.getActorScale().w});
    }
  }
}

void State_Event_SpiralDamage::exit(std::uint32_t) {
  setCollisions(true);
  clearHeroFlag80();
  stopCommands();
}

// ---- Registration ---------------------------------------------------------------------------------

StateBase* makeEventState(ActorSimpleModel* owner, std::uint32_t id) {
  // Each call builds a separate object, so characters do not share request blocks or progress. The
  // damage state is created here under its default id only.
  switch (id) {
    case kStateEventDamage: return new ("State_Event_Damage") State_Event_Damage(owner);
    case kStateEventFloatDamage: return new ("State_Event_FloatDamage") State_Event_FloatDamage(owner);
    case kStateEventTornadoDamage: return new ("State_Event_TornadoDamage") State_Event_TornadoDamage(owner);
    case kStateEventSpiralDamage: return new ("State_Event_SpiralDamage") State_Event_SpiralDamage(owner);
    case kStateEventDead: return new ("State_Event_Dead") State_Event_Dead(owner);
    case kStateEventSpawn: return new ("State_Event_Spawn") State_Event_Spawn(owner);
    default: return nullptr;
  }
}

}  // namespace vask
