/*
 * Winds up the hero's special attack and asks the host for leave to start it. enter() plays the
 * wind-up and sends the request, onMessage() stores the answer, and update() walks from the
 * acknowledgement through a timed invincibility to the decision. start() then hands the hero to
 * the event state, while cancel() returns it to idle. work_.finished tells exit() whether the
 * attack was settled or only interrupted; an interrupted one keeps its charge cue paused for the
 * next enter().
 */
#include "game/chara/hero/state/hero_special_attack_state.h"

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/online/matching.h"
#include "game/actor/actor_manager.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/hero/hero.h"
#include "game/net/net_matching.h"
#include "game/sound/bgm.h"
#include "game/stage/battle_state.h"

namespace vask {

// Sorts a message into an answer for one hero, using only its arguments. Every list is checked for
// length before it is read, and anything that does not fit gives 0, which onMessage() takes as no
// answer.
std::int32_t specialAttackAnswer(const message::messageData& message, std::uint32_t nameHash,
                                 std::int32_t localMember) {
  using hero::State_Hero_SpecialAttack;
  const bool acknowledge = message.code == State_Hero_SpecialAttack::kMessageAcknowledge;
  if (!acknowledge && message.code != State_Hero_SpecialAttack::kMessageDecision) return 0;
  const message::appendData& data = message.data;
  // An answer names its hero and member; one that does not, or names
  // another, is not this hero's.
  if (data.intsA.size() < 1 || data.intsB.size() < 1) return 0;
  // Both must match: the hero's id and the member that sent the request. An answer to another
  // member's copy of the same hero is passed over.
  if (message::intToId(data.intsA.at(0)) != nameHash || data.intsB.at(0) != localMember) return 0;
  if (acknowledge) return State_Hero_SpecialAttack::kAcknowledged;
  if (data.bools.size() < 1) return 0;
  // Only the value 1 starts the attack; every other decision is a cancel.
  return data.bools.at(0) == 1 ? State_Hero_SpecialAttack::kStart : State_Hero_SpecialAttack::kCancel;
}

namespace hero {
namespace {

using ovn::math::Vector4;

constexpr std::int32_t kActionSpecial = 11;
constexpr std::int32_t kSpecialAttackStateSoundSheetAction = 3;
// The sound flag of a cue played without a position.
constexpr std::uint32_t kSpecialAttackStateSoundNotPositioned = 0x1;
// flags: an attack runs inside the special attack.
constexpr std::uint32_t kAttackInSpecial = 0x1000;
// flags4: the hero is ready to act; the special was used.
constexpr std::uint32_t kReadyMark = 0x80000;
constexpr std::uint32_t kSpecialUsed = 0x100000;

constexpr const char* kChargeCue = "ACT_SPCL_HOUGU_CHARGE";
constexpr const char* kSpecialAttackStateStartCue = "ACT_SPCL_HOUGU_START";
constexpr float kChargeFade = 0.5f;
constexpr const char* kSpecialMusic = "M55_BGM_HOUGU";
// The default motion of character 23 back in its own form.
constexpr const char* kOwnFormMotion = "MOT_1261";
constexpr std::int32_t kMusicStopRequest = 4;
constexpr const char* kStartEffect = "xb_common_any_014_10";
constexpr std::uint32_t kStartEffectKey = 432;
constexpr std::int32_t kWindUpEffectKey = 272;

// Gives -1 without a session. The request carries the same value, so an answer that returns it
// still matches.
std::int32_t localMember() {
  const ovn::Matching* session = ovn::Matching::getInstance();
  return session ? session->getOwnIndex() : -1;
}

// A hero without a move collision is left as it is.
void specialAttackStateSetFollowing(Hero& hero, bool on) {
  if (CharaMoveCollision* body = hero.getMoveCollision()) body->setGravityOn(on);
}

}  // namespace

// Cuts the charge cue without a fade and forgets any pending resume, so the next enter() sets
// everything up anew.
void State_Hero_SpecialAttack::Work::reset() {
  chargeCue.stop(0.0f, false);
  resume = false;
  finished = false;
}

State_Hero_SpecialAttack::State_Hero_SpecialAttack(Hero* owner)
    : StateBase(owner, "STATE_SPECIAL_ATTACK", kId),
      hero_(*owner),
      subscription_(0x200, [this](const message::messageData& message) { onMessage(message); }) {}

// The cue may be paused for a resume that never comes, so it is stopped with the state.
State_Hero_SpecialAttack::~State_Hero_SpecialAttack() { work_.reset(); }

// Only stores the answer; the state change happens later in update(). A cancel lifts the manager's
// pause right away, without waiting for that update.
void State_Hero_SpecialAttack::onMessage(const message::messageData& message) {
  const std::int32_t answer = specialAttackAnswer(message, hero_.getNameHash(), localMember());
  if (answer == kNoAnswer) return;
  answer_ = answer;
  if (answer == kCancel) {
    if (ActorManager* manager = ActorManager::getInstance()) manager->setPauseByte(0);
  }
}

void State_Hero_SpecialAttack::enter(std::int32_t) {
  hero_.setActionMode(kActionSpecial);
  hero_.removeFlags3(Hero::kMoveWalking);
  hero_.addFlags4(Hero::kSpecialRunning);
  work_.finished = false;
  hero_.endRise();
  // Holds an airborne hero up during the wind-up; exit() turns gravity back on in every case.
  if (hero_.isAirborne()) specialAttackStateSetFollowing(hero_, false);
  const bool player = hero_.isPlayerHero();
  if (player) hero_.addActorFlags(Hero::kInvincibleMark);

  // Coming back from an interruption: the cue goes on where it was paused, and the return skips
  // the set-up below, so no second shot or request goes out.
  if (work_.resume) {
    work_.chargeCue.pause(false);
    work_.resume = false;
    return;
  }

  // The timed invincibility is for heroes that are not the player's. A player's hero keeps the
  // mark set above until exit().
  invincibleTime_ = kInvincibleTime;
  invincible_ = false;
  if (!player) {
    invincible_ = true;
    hero_.addActorFlags(Hero::kInvincibleMark);
  }
  work_.chargeCue = hero_.playVoice(kSpecialAttackStateSoundSheetAction, kChargeCue, nullptr, 1.0f,
                                    kSpecialAttackStateSoundNotPositioned);
  musicStarted_ = false;
  if (!player) {
    ShotLaunchParam shot;
    shot.shotId = ovn::crc32String("SP_ENEMY_START");
    shot.owner.assign(hero_.getSelfHandle());
    shot.position = hero_.getPosition();
    shot.rotation = hero_.getRotation();
    shot.launch();
  }
  if (MotionCommandRuntime* motion = hero_.getMotionCommand()) {
    motion->playByName(player ? "SPECIAL_PLAYER" : "SPECIAL_CPU", 0, true, true);
  }

  phase_ = kWaitAcknowledge;
  waitTimer_ = 0.0f;
  // The request names the hero, its net index and team, then the character and the member, with
  // position and facing. An answer has to bring back the hero's id as its first intsA value and
  // the member as its first intsB value.
  message::appendData data;
  data.intsA.push(message::idToInt(hero_.getNameHash()));
  data.intsA.push(NetMatching::netIndexOf(&hero_));
  data.intsA.push(hero_.getTeam());
  data.intsB.push(hero_.getCharaId());
  data.intsB.push(localMember());
  data.vectors.push(hero_.getPosition());
  data.vectors.push(hero_.getForward());
  data.bools.push(0);
  message::sendMessage({0x200, kMessageRequest, -1}, message::hostRouting(), false, data);
}

void State_Hero_SpecialAttack::update(float dt) {
  // Checked before anything else, so a busy or defeated hero gives up in whichever phase it is.
  if (hero_.isBusy() || hero_.hasActorFlag(ActorBase::kActorDefeated)) {
    cancel();
    return;
  }
  // While the hero is absent, out of control or not ready, neither timer runs and a stored answer
  // waits.
  if (!hero_.isPresent() || !hero_.isActorControllable() || !(hero_.getFlags4() & kReadyMark)) return;
  if (phase_ == kWaitAcknowledge) {
    waitTimer_ += dt;
    // Tested before the answer is read: without an acknowledgement inside kAnswerWait the attack
    // is given up.
    if (waitTimer_ > kAnswerWait) {
      cancel();
      return;
    }
    if (answer_ == kAcknowledged) {
      answer_ = kNoAnswer;
      phase_ = kInvincible;
    }
  }
  // The phases are separate tests, not a switch, so one update can pass through several. A
  // player's hero has invincible_ false and goes from the acknowledgement to the decision in the
  // same call.
  if (phase_ == kInvincible) {
    if (invincible_) {
      // Counts only from the acknowledgement on, so the time spent waiting for the host does not
      // use up the invincibility.
      invincibleTime_ -= dt;
      if (invincibleTime_ <= 0.0f) {
        invincible_ = false;
        hero_.removeActorFlags(Hero::kInvincibleMark);
      }
    }
    if (!invincible_) phase_ = kWaitDecision;
  }
  if (phase_ == kWaitDecision) {
    const std::int32_t answer = answer_;
    // Used up before start() or cancel() runs, as both leave the state; a decision left standing
    // would be read again by the next special attack.
    if (answer == kStart || answer == kCancel) answer_ = kNoAnswer;
    if (answer == kStart) {
      start();
    } else if (answer == kCancel) {
      cancel();
    }
  }
}

void State_Hero_SpecialAttack::start() {
  // Character 23 in another character's form takes its own back first.
  if (hero_.wearsOtherModel()) {
    hero_.setMimicEnded(true);
    hero_.playBaseMotion(kOwnFormMotion);
  }
  hero_.removeFlags4(Hero::kSpecialRunning);
  // Must be set before the change to the event state below. exit() would otherwise see kStateEvent
  // with an unfinished attack and take it for an interruption.
  work_.finished = true;
  if (BattleState* scene = BattleState::getInstance()) scene->setUltimateActor(&hero_);
  // The sound manager has no per-character special music: every
  // character takes the common piece.
  playBgm(kSpecialMusic, 10, 4, 1, 1.0f, 1.0f, 1.0f, 0);
  musicStarted_ = true;
  hero_.getHeroStatus().setAllAilmentsPaused(1);
  work_.chargeCue.stop(kChargeFade, false);
  hero_.playVoice(kSpecialAttackStateSoundSheetAction, kSpecialAttackStateStartCue, nullptr, 1.0f,
                  kSpecialAttackStateSoundNotPositioned);
  // Ends the wind-up effect before the start effect is attached under its own key.
  hero_.stopEffectSynced(kWindUpEffectKey, true);
  hero_.addActorFlags(Hero::kInvincibleMark);
  EffectRequest effect;
  effect.effect = ovn::crc32String(kStartEffect);
  effect.key = kStartEffectKey;
  effect.attach = EffectRequest::kAttachModel;
  effect.requestFlags = EffectRequest::kRequestPlay;
  hero_.playAttachedEffect(effect);
  // The AI controller keeps no count of special attacks.
  hero_.addActorFlags(kAttackInSpecial);
  hero_.addFlags4(kSpecialUsed);
  // Cleared so that exit(), reached through the state change below, does not stop the music that
  // has just begun.
  musicStarted_ = false;  // the event owns the music now
  // The gauge is spent here and not in cancel(), so a refused or timed-out attack does not empty
  // it.
  hero_.setGaugeValue(HeroStatus::kGaugeUltimate, 0.0f);
  hero_.changeState(Hero::kStateEvent, false, 0);
}

void State_Hero_SpecialAttack::cancel() {
  // Set before the reset to idle, so exit() clears up fully instead of pausing the cue for a
  // resume.
  work_.finished = true;
  hero_.resetToIdle(false);
  message::sendMessage({0x800, kMessageCancelled, -1}, message::ROUTE_LOCAL, false, message::appendData());
  hero_.clearCounterHold();
}

void State_Hero_SpecialAttack::exit(std::uint32_t nextId) {
  hero_.removeActorFlags(Hero::kInvincibleMark);
  specialAttackStateSetFollowing(hero_, true);
  hero_.velocity() = Vector4{};
  // Only state 0 or the event state counts as an interruption, and only while the attack is
  // unsettled. With finished false, a change to 0 pauses the cue, while a change to some other
  // state stops it and drops the attack.
  const bool interrupted = !work_.finished && (nextId == 0 || nextId == Hero::kStateEvent);
  if (interrupted) {
    work_.chargeCue.pause(true);
    work_.resume = true;
  }
  hero_.stopEffectSynced(kWindUpEffectKey, true);
  // An interrupted attack keeps kSpecialRunning on the hero as well as its cue; a settled or
  // dropped one loses both here.
  if (!interrupted) {
    hero_.removeFlags4(Hero::kSpecialRunning);
    work_.reset();
    if (musicStarted_) stopBgmLayer(kMusicStopRequest, -1.0f, 0);
    musicStarted_ = false;
  }
  phase_ = kWaitAcknowledge;
}

}  // namespace hero
}  // namespace vask
