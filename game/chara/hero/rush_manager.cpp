/*
 * Drives a rush or a clash from request to result as a state machine. The message handler mostly
 * records what others report (ids, acks, flags); execute reads those once a frame and moves state_
 * on. A rush passes through the answer window and then repeats start, play and judging for each
 * bout, while a clash has one timed bout and a result. The two heroes are kept as name ids and
 * looked up at each use, so one that disappears reads as null and aborts the bout. The closing
 * messages carry those ids, so they go out before reset clears the first one.
 */
#include "game/chara/hero/rush_manager.h"

#include <cstring>

#include "engine/app/cpad.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/reijyu.h"
#include "game/database/hero_db.h"
#include "game/sound/sound_manager.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

constexpr const char* kAnswerEffect = "xb_common_prd_005_00";
constexpr const char* kClashEffect = "xb_common_prd_006_00";
constexpr const char* kViewBackEffect = "xb_common_prd_002_00";
constexpr const char* kBoutLabels[] = {"RUSH_01", "RUSH_02", "RUSH_03"};
constexpr const char* kFinalLabel = "RUSH_04_F";
// The camera effect values sent with each start.
constexpr std::int32_t kEffectValues[] = {0, 257};
constexpr float kViewBackBlend = 2.0f;
// The finishing hit's hit flags.
constexpr std::uint32_t kFinishHitFlags = 0x2000000;
// flags of the second hero that lets the finishing hit land.
constexpr std::uint32_t kFinishable = 0x800;
constexpr std::uint32_t kBossMark = 0x40000000;  // flags2

// The category is one bit per block of 20000 codes: 46 gives 1 << 0 = 1, 180068 gives 1 << 9 = 512
// and 220121 gives 1 << 11 = 2048.
std::int32_t categoryOf(std::int32_t code) { return 1 << (code / 20000); }

void post(std::int32_t code, const message::appendData& data) {
  message::sendMessage(message::MessageHeader{categoryOf(code), code, -1}, message::ROUTE_LOCAL, false, data);
}

void postIds(std::int32_t code, std::initializer_list<std::uint32_t> ids) {
  message::appendData data;
  for (std::uint32_t id : ids) data.pushId(id);
  post(code, data);
}

void postValues(std::int32_t code, std::int32_t a, std::int32_t b) {
  message::appendData data;
  data.intsB.push(a);
  data.intsB.push(b);
  post(code, data);
}

void postEmpty(std::int32_t code) { post(code, message::appendData{}); }

// The blend time is added only for the view-back effect; the answer and clash effects go out
// without a float.
void startCameraEffect(const char* name, bool viewBack) {
  message::appendData data;
  data.pushId(ovn::crc32String(name));
  for (std::int32_t v : kEffectValues) data.intsB.push(v);
  if (viewBack) data.pushFloat(kViewBackBlend);
  post(RushManager::kMessageCameraEffect, data);
}

void stopCameraEffect(const char* name) { postIds(RushManager::kMessageCameraEffectStop, {ovn::crc32String(name)}); }

void playActionSe(const char* cue) {
  if (SoundManager* sound = SoundManager::getInstance()) sound->playActionSe(cue);
}

void setTimersStopped(bool stopped) {
  if (BattleState* scene = BattleState::getInstance()) scene->setTimerStopped(stopped);
}

bool isHeroClass(const ActorBase* actor) { return actor && (actor->getClassBits() & ActorBase::kClassHero) != 0; }

bool isDefeated(const ActorBase* actor) { return actor->hasActorFlag(ActorBase::kActorDefeated); }

// The clash rate row of the automatic side, when this hero decides it.
bool decidesRate(const ActorBase* hero) { return hero && !hero->hasActorFlag(ActorBase::kActorPlayer); }

const HeroDB* heroDb() { return HeroDB::getInstance(); }

// Without a database every row reads as 0. For the answer window that means the time is already up
// on its first frame, so the rush ends as unanswered.
float commonValue(std::int32_t row) {
  const HeroDB* db = heroDb();
  return db ? db->heroTableInt(row) : 0.0f;
}

}  // namespace

// The subscription hands each message's code and payload to onMessage. The camera unit is made
// only when a camera controller exists at construction; nothing here makes it later.
RushManager::RushManager(ovn::TaskBase* parent)
    : InstanceTask(parent),
      subscription_(kCategoryMask, [this](const message::messageData& m) { onMessage(m.code, &m.data); }) {
  if (CameraController* cameras = CameraController::getInstance()) {
    cameras->createUnit(rushCamera_, "RUSH", kCameraXsca, kCameraPriority, 0, 0);
    setCameraUnitFollow(rushCamera_, true);
  }
  readCameraParameters();
}

bool RushManager::isClashExcludedAttack(std::int32_t attackId) {
  // The hero database gives no attack's type; only the ranges
  // exclude.
  struct Range {
    std::int32_t first;
    std::int32_t last;
  };
  // Both ends of a range are excluded: 175 and 179 match, 180 does not.
  constexpr Range kExcluded[] = {{175, 179}, {210, 214}, {225, 229}, {410, 414}, {560, 564}};
  for (const Range& r : kExcluded) {
    if (attackId >= r.first && attackId <= r.last) return true;
  }
  return false;
}

// Null when no id is set, when there is no actor manager or when the hero is gone; callers must
// test the result at each use.
ActorBase* RushManager::firstHero() const {
  const ActorManager* actors = ActorManager::getInstance();
  return actors && firstId_ != 0 ? actors->findHeroByNameHash(firstId_) : nullptr;
}

ActorBase* RushManager::secondHero() const {
  const ActorManager* actors = ActorManager::getInstance();
  return actors && secondId_ != 0 ? actors->findHeroByNameHash(secondId_) : nullptr;
}

// ---- Messages ----------------------------------------------------------------------------------

void RushManager::onMessage(std::int32_t code, const void* payload) {
  // The payload is the message's appendData, passed by the subscription in the constructor; no
  // other type may come through here.
  const auto& data = *static_cast<const message::appendData*>(payload);
  switch (code) {
    case kMessageRequest: {
      const std::int32_t mode = data.intsB.at(0);
      const std::uint32_t struck = message::intToId(data.intsA.at(1));
      // A mode of 0 would read as idle: such a request names no rush.
      if (mode == 0 || struck == 0) return;
      // While a request is held, only requests of the same mode may join it, so one start never
      // mixes rush and clash candidates.
      if (mode_ != 0 && mode_ != mode) return;
      const std::uint32_t attacking = message::intToId(data.intsA.at(0));
      // An attacker id of 0 keeps the one already recorded, while a later non-zero id replaces it.
      if (attacking != 0) firstId_ = attacking;
      candidates_.push(struck);
      mode_ = mode;
      return;
    }
    case kMessageEventStart:
      // Only the flag is set here; the abort itself runs at the top of the next execute.
      suspended_ = 1;
      return;
    case kMessageEventEnd:
      suspended_ = 0;
      return;
    case kMessageMotionDone: {
      const std::uint32_t hero = message::intToId(data.intsA.at(0));
      // The done value ends the bout straight from the handler, whichever hero sent it. Without it
      // the message is only an ack, and judging a rush bout waits for the first hero's.
      if (data.intsB.at(0) != 0) {
        if (state_ != kIdle) end(false);
        return;
      }
      if (hero == 0) return;
      if (hero == firstId_ && firstAck_ == 0) firstAck_ = hero;
      if (hero == secondId_ && secondAck_ == 0) secondAck_ = hero;
      return;
    }
    case kMessageRushHit: {
      const std::uint32_t hitting = message::intToId(data.intsA.at(0));
      ActorBase* second = secondHero();
      // Only a hit that landed, and not one dealt by the second hero, counts as the finishing hit.
      if (hitting == secondId_ || !second || data.bools.at(0) == 0) return;
      postIds(kMessageFinishStruck, {secondId_});
      sparkCount_ = 5.0f;
      // Every landed hit repeats the message and the sparks above, but the damage below is tied to
      // the hit that sets finishing_, so it cannot be applied twice in one rush.
      if (finishing_) return;
      finishing_ = 1;
      ActorBase* first = firstHero();
      auto* struck = dynamic_cast<Hero*>(second);
      if (first && struck && (second->getClassBits() & kFinishable)) {
        HitInfo hit;
        hit.attacker = first;
        hit.attackFlags = kFinishHitFlags;
        std::uint16_t result = 0;
        struck->applyDamageToHp(hit, result, finishDamage_);
      }
      return;
    }
    case kMessageCamera:
      if (firstId_ != 0 && message::intToId(data.intsA.at(0)) == firstId_) {
        shakeRushCamera(static_cast<std::uint32_t>(data.intsA.at(1)));
      }
      return;
    case kMessageViewBack: {
      const ActorManager* actors = ActorManager::getInstance();
      const ActorBase* hero = actors ? actors->findHeroByNameHash(message::intToId(data.intsA.at(0))) : nullptr;
      if (hero && !hero->hasActorFlag(ActorBase::kActorPlayer)) {
        handBackView(false);
        startCameraEffect(kViewBackEffect, true);
      }
      return;
    }
    default:
      return;
  }
}

// ---- The frame ---------------------------------------------------------------------------------

void RushManager::execute(float dt) {
  // Checked before the state step, so an event stops the bout before another press, timer or
  // judgement is processed.
  if (suspended_ && state_ > kIdle) {
    end(true);
    return;
  }
  // Counts from the first bout on; the intro, the answer window and the answer's display do not
  // use up kRushTimeLimit.
  if (state_ > kAnswered) elapsed_ += dt;
  switch (state_) {
    case kIdle:
      // A request that cannot start is dropped whole, so it is not tried again each frame and does
      // not block one of the other mode.
      if (candidates_.count() > 0 && !start()) clearRequest();
      break;
    case kRushIntro:
      timer_ -= dt;
      if (timer_ <= 0.0f) {
        timer_ = commonValue(kCommonAnswerWindow);
        state_ = kAnswerWindow;
      }
      break;
    case kAnswerWindow: {
      timer_ -= dt;
      const ActorBase* second = secondHero();
      // Failure is tested first: a press in the very frame the time runs out no longer counts.
      if (timer_ <= 0.0f || !second || isDefeated(second)) {
        answerFailed();
      } else if (pressInput()) {
        answerSucceeded();
      }
      break;
    }
    case kAnswered:
      timer_ -= dt;
      if (timer_ <= 0.0f) {
        stopCameraEffect(kAnswerEffect);
        boutsBegin();
      }
      break;
    case kBoutStart:
      boutStart();
      break;
    case kRushBout:
      // Once finishing_ is set the bout is closed without counting time or presses. This cuts a
      // normal bout short after a landed hit, and closes the finishing bout one frame after its
      // start; its length then depends on the first hero's ack.
      if (finishing_) {
        boutEnd(firstId_);
        state_ = kBoutJudged;
        break;
      }
      boutTime_ -= dt;
      if (boutTime_ <= 0.0f) {
        boutEnd(firstId_);
        state_ = kBoutJudged;
      } else {
        countPresses(dt);
      }
      break;
    case kBoutJudged:
      // Past the time limit the rush ends here without waiting for the ack and without a finishing
      // bout. Otherwise judging holds until the first hero has reported.
      if (elapsed_ > kRushTimeLimit) {
        finishing_ = 1;
      } else if (firstAck_ == 0) {
        break;
      }
      if (finishing_) {
        playActionSe("ACT_RUSH_END");
        end(false);
        return;
      }
      // Enough presses lead to the next bout: after bout 3 comes 4. After bout 9 the count would
      // be 10, so it is set back to 9, which keeps the parameter row valid, and control falls
      // through to the finishing bout. Too few presses fall through at once, so a missed bout also
      // leads to the finishing bout.
      if (presses_ >= pressesNeeded_) {
        ++bout_;
        if (bout_ <= kLastBout) {
          state_ = kBoutStart;
          break;
        }
        bout_ = kLastBout;
      }
      finishing_ = 1;
      setTimersStopped(false);
      postEmpty(kMessageRushLastBout);
      state_ = kBoutStart;
      break;
    case kClashIntro:
      clashBegin();
      break;
    case kClashWait:
      timer_ -= dt;
      if (timer_ <= 0.0f) clashBout();
      break;
    case kClashBout:
      if (sparkCount_ == 0.0f) scheduleSparks();
      countPresses(dt);
      if (dt != 0.0f) {
        autoAccum_ += dt;
        // At most one automatic press is made a frame, and the remainder is carried over. With an
        // interval of 0.5 and frames of 0.4 the sum goes 0.4, then 0.8: one press, and 0.3 stays
        // for the next frame.
        if (autoAccum_ >= autoInterval_) {
          ++autoPresses_;
          autoAccum_ -= autoInterval_;
        }
      }
      boutTime_ -= dt;
      // Presses of this last frame, on both sides, are already counted when the result is taken.
      if (boutTime_ <= 0.0f) {
        boutEnd(firstId_);
        boutEnd(secondId_);
        clashResult();
      } else {
        postValues(kMessageClashProgress, presses_, autoPresses_);
      }
      break;
    // Covers kClashOver, which has no step of its own: the clash stays there until a done message,
    // an event or a missing hero ends it.
    default:
      break;
  }
  updateRushCamera(dt);
  // The state is tested again because the switch may have just finished and reset the bout;
  // without that test a second over message would go out.
  if (state_ != kIdle && (!firstHero() || !secondHero())) end(true);
  runSparks(dt);
}

bool RushManager::pressInput() const {
  const ActorBase* hero = nullptr;
  // In a rush the first hero is the one who answers. In a clash the player may be on either side,
  // so the game's player is asked for instead.
  if (mode_ == kModeRush) {
    hero = firstHero();
  } else if (const GameTask* game = GameTask::getInstance()) {
    hero = dynamic_cast<const ActorBase*>(game->getPlayer());
  }
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (!hero || !pad || isDefeated(hero)) return false;
  const ControllerBase* controller = hero->getController();
  return pad->isTrigger(controller ? controller->getPadIndex() : -1, kPressAction);
}

void RushManager::countPresses(float dt) {
  // A frame with no time passing counts no press. One frame adds at most one, since the pad only
  // says whether the action was triggered.
  if (dt > 0.0f && pressInput()) {
    ++presses_;
    postEmpty(kMessagePress);
  }
}

// ---- Start, answer and bouts -------------------------------------------------------------------

bool RushManager::start() {
  // Returns false when no valid pair is found, and the caller then drops the request. No mark,
  // lock or message is set before both heroes have passed their checks.
  ActorBase* first = firstHero();
  if (!isHeroClass(first)) return false;
  if (auto* hero = dynamic_cast<Hero*>(first)) hero->rememberTransform();
  // The hero the first one is locked on to wins among the candidates.
  const std::uint32_t locked = first->getLockTargetNameHash();
  std::uint32_t opponent = 0;
  for (std::uint32_t id : candidates_) {
    if (id == locked && locked != 0) opponent = id;
  }
  if (opponent == 0) {
    const ActorManager* actors = ActorManager::getInstance();
    // Without a locked candidate, the first one in order of arrival that exists and is not the
    // first hero wins. The manager needs no null test here, since firstHero has just found a hero
    // through it.
    for (std::uint32_t id : candidates_) {
      if (id != firstId_ && actors->findHeroByNameHash(id)) {
        opponent = id;
        break;
      }
    }
  }
  if (opponent == 0) return false;
  secondId_ = opponent;
  ActorBase* second = secondHero();
  if (!isHeroClass(second)) return false;

  cameraMode_ = kCameraRush;
  first->addFlags5(kRushFirstMarks);
  if (mode_ == kModeRush) {
    postEmpty(kMessageRushStarted);
    finishDamage_ = commonValue(kCommonFinishDamage);
    launchGuardShot();
    state_ = kRushIntro;
  } else {
    state_ = kClashIntro;
  }
  second->addFlags5(kRushStruckMark);
  message::appendData startValue;
  startValue.pushInt(0);
  startValue.pushFloat(commonValue(kCommonStartValue));
  post(kMessageStartValue, startValue);
  // The length of the rush intro. A clash does not use it: clashBegin sets its own wait in the
  // next frame.
  timer_ = 0.5f;
  sparkCount_ = 0.0f;
  sparkTimer_ = 0.0f;
  cameraZoom_ = 1.0f;
  allies_.clear();
  if (mode_ == kModeRush) startRushCamera();
  playActionSe(mode_ == kModeRush ? "ACT_RUSH_START" : "ACT_TSUBA_START");
  // The bout holds the first hero's command spells until the reset.
  if (auto* hero = dynamic_cast<Hero*>(first); hero && hero->getReijyu()) hero->getReijyu()->setLockBits(Reijyu::kLockRush);
  return true;
}

// Clears just what a pending request has filled in. With mode_ back at 0, either mode is accepted
// again.
void RushManager::clearRequest() {
  elapsed_ = 0.0f;
  candidates_.clear();
  firstId_ = 0;
  mode_ = 0;
}

void RushManager::answerSucceeded() {
  postIds(kMessageAnswered, {firstId_, secondId_});
  placeRushPair();
  postEmpty(kMessageRushAnswered);
  startCameraEffect(kAnswerEffect, false);
  setTimersStopped(true);
  if (const ActorBase* second = secondHero()) {
    startRadialBlur(second->getPosition() + ovn::math::Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  }
  // The answer is shown for one second before the bouts begin.
  timer_ = 1.0f;
  state_ = kAnswered;
}

// Closes a rush that never reached its bouts. Unlike end, it neither restarts the timers nor stops
// a camera effect, because both are first touched by a successful answer.
void RushManager::answerFailed() {
  message::appendData data;
  data.pushId(firstId_);
  data.pushId(secondId_);
  data.bools.push(0);
  post(kMessageOver, data);
  handBackView(true);
  postIds(kMessageStageView, {0});
  postEmpty(kMessageRushLastBout);
  reset();
}

void RushManager::boutsBegin() {
  message::appendData data;
  data.pushId(firstId_);
  data.pushId(secondId_);
  data.intsB.push(mode_);
  post(kMessageBoutsBegin, data);
  postIds(kMessageStageView, {0});
  setTimersStopped(true);
  bout_ = 0;
  finishing_ = 0;
  cameraPlaced_ = 0;
  measureChestHeights();
  // Both modes meet here. A rush loads its time and press goal in boutStart, while a clash goes
  // straight to play with the values clashBegin has prepared.
  state_ = mode_ == kModeRush ? kBoutStart : kClashBout;
}

void RushManager::clashBegin() {
  placeClashPair();
  startCameraEffect(kClashEffect, false);
  setTimersStopped(true);
  timer_ = 1.0f;
  const HeroDB* db = heroDb();
  // Set before the wait and left alone by it, so the clash bout starts with its full time.
  boutTime_ = db ? db->getCounterRushCommon(1) : kDefaultClashTime;
  // The automatic side's rate: the side that is not the player's decides
  // its row (1 for a boss).
  const ActorBase* first = firstHero();
  const ActorBase* second = secondHero();
  // The first hero decides if it is not the player's, otherwise the second. With no decider or no
  // database the interval stays at one second: over the default 7 seconds that is about 7
  // automatic presses, so the player needs about 8 to win.
  const ActorBase* decider = decidesRate(first) ? first : (decidesRate(second) ? second : nullptr);
  autoInterval_ = 1.0f;
  if (decider && db) autoInterval_ = db->getCounterRushRatio((decider->getFlags2() & kBossMark) ? 1 : 0);
  presses_ = 0;
  autoPresses_ = 0;
  autoAccum_ = 0.0f;
  state_ = kClashWait;
}

void RushManager::clashBout() {
  stopCameraEffect(kClashEffect);
  startClashCamera();
  boutsBegin();
  postEmpty(kMessageClashBegins);
}

void RushManager::boutStart() {
  const HeroDB* db = heroDb();
  const std::uint8_t* row = db ? db->getRushParameter(bout_) : nullptr;
  pressesNeeded_ = 0;
  boutTime_ = 0.0f;
  // A row starts with the presses needed (4 bytes), followed by the bout's seconds as a float;
  // memcpy reads them from the byte pointer without alignment demands. Without a row both stay 0:
  // the bout closes in the next frame and counts as reached, since 0 >= 0.
  if (row) {
    std::memcpy(&pressesNeeded_, row, sizeof pressesNeeded_);
    std::memcpy(&boutTime_, row + 4, sizeof boutTime_);
  }
  presses_ = 0;
  autoPresses_ = 0;
  autoAccum_ = 0.0f;
  autoInterval_ = 0.0f;
  if (finishing_) handBackView(true);
  // The finishing label depends on finishing_, not on the bout number, as a missed bout can bring
  // it on early. The random index must stay within the three labels.
  const char* label = finishing_ ? kFinalLabel : kBoutLabels[ovn::randomRange(0, 2)];
  // Cleared before the bout message goes out, so that an ack from the previous bout cannot judge
  // this one and a reply to the message is not wiped.
  firstAck_ = 0;
  secondAck_ = 0;
  message::appendData data;
  data.pushId(firstId_);
  data.pushId(secondId_);
  data.pushId(ovn::crc32String(label));
  data.pushInt(0);
  data.bools.push(finishing_);
  post(kMessageBout, data);
  state_ = kRushBout;
}

void RushManager::boutEnd(std::uint32_t heroId) {
  boutTime_ = 0.0f;
  postIds(kMessageBoutEnd, {heroId != 0 ? heroId : firstId_});
}

void RushManager::clashResult() {
  const ActorBase* first = firstHero();
  const bool firstIsPlayer = first && first->hasActorFlag(ActorBase::kActorPlayer);
  // If the first hero is not the player's, the second is taken as the player's side.
  const std::uint32_t playerSide = firstIsPlayer ? firstId_ : secondId_;
  const std::uint32_t autoSide = firstIsPlayer ? secondId_ : firstId_;
  // Strictly more presses are needed: 12 against 12 goes to the automatic side, 13 against 12 to
  // the player.
  const bool playerWon = autoPresses_ < presses_;
  postIds(kMessageClashWon, {playerWon ? playerSide : autoSide});
  postIds(kMessageClashLost, {playerWon ? autoSide : playerSide});
  if (playerWon) handBackView(true);
  postValues(kMessageClashResult, presses_, autoPresses_);
  state_ = kClashOver;
}

// May be called in any running state, so it stops both camera effects and restarts the timers
// whatever had been started. The camera is handed back before reset clears the mode and the first
// hero's id.
void RushManager::end(bool aborted) {
  message::appendData data;
  data.pushId(firstId_);
  data.pushId(secondId_);
  data.bools.push(aborted ? 1 : 0);
  post(kMessageOver, data);
  setTimersStopped(false);
  postIds(kMessageStageView, {0});
  stopCameraEffect(kClashEffect);
  stopCameraEffect(kAnswerEffect);
  cameraPlaced_ = 0;
  handBackView(true);
  reset();
}

void RushManager::reset() {
  // Must come before firstId_ is cleared, or the hero could no longer be found and its command
  // spells would stay locked. Only the rush bit is released; other locks remain.
  if (auto* hero = dynamic_cast<Hero*>(firstHero()); hero && hero->getReijyu()) {
    hero->getReijyu()->clearLockBits(Reijyu::kLockRush);
  }
  candidates_.clear();
  firstId_ = 0;
  mode_ = 0;
  suspended_ = 0;
  elapsed_ = 0.0f;
  state_ = kIdle;
}

}  // namespace vask
