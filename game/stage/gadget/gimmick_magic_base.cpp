/*
 * Runs a base that teams capture, as a state machine: query() loads it over several calls,
 * execute() advances baseState_ each frame, and onMessage() turns stage messages into activate(),
 * setTeam() and applyDamage(). Online, onDamage() sends a hit from the attacker's machine to the
 * host, where a killing blow leads through setTeam() to a fall or to joinTeam(). Offline,
 * relation_ comes from the area message, and a friendly value makes an active base fall. Each
 * looping effect has a mark byte that playMarked() and stopMarked() test, so frame code may call
 * them repeatedly. Code that stops effects in bulk and runs on must clear those marks too.
 */
#include "game/stage/gadget/gimmick_magic_base.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/environment_query.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"
#include "engine/effect/effect_manager.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/status/damage_formula.h"
#include "game/database/game_rule_db.h"
#include "game/database/gadget_db.h"
#include "game/database/hero_db.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_kind.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/step_echo.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {

namespace {

constexpr const char* kStartCues[3] = {"BG_MAGIC_BASE1", "BG_MAGIC_BASE2", "BG_MAGIC_BASE3"};
constexpr std::uint32_t kMagicBaseBarBits = MdlEnemyHP::kDrawFrameBar | MdlEnemyHP::kDrawTexts | MdlEnemyHP::kDrawIcons;
// Pauses are not counted: a resume code ends the pause whichever pause code began it, even after
// two of them.
constexpr std::int32_t kPauseCodes[3] = {20001, 20003, 20010};
constexpr std::int32_t kResumeCodes[3] = {20002, 20004, 20011};

bool onlineMatch() { return NetTask::isOnlineActive(); }

bool contains(const std::int32_t (&codes)[3], std::int32_t code) {
  return code == codes[0] || code == codes[1] || code == codes[2];
}

// The first three items of a comma list (missing ones empty).
void splitThree(const char* list, ovn::SimpleString (&out)[3]) {
  // The order has to match sideIndex(): 0 neutral, 1 friendly, 2 enemy. Names after the third are
  // dropped.
  const std::vector<std::string> names = splitGadgetNameList(list);
  for (std::size_t i = 0; i < 3; ++i) out[i].assignCStr(i < names.size() ? names[i].c_str() : "");
}

}  // namespace

// The handler captures this, so the subscription must not outlive the object; it is a member, and
// the destructor resets it explicitly.
Gimmick_MagicBase::Gimmick_MagicBase(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                     std::uint32_t groupId, const std::uint8_t* record, std::uint32_t dataId)
    : GimmickGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  readCommonRecord(record, 120);
}

// Drops the subscription while the members that onMessage() touches still exist, so no message can
// reach a half-destroyed base.
Gimmick_MagicBase::~Gimmick_MagicBase() {
  stopEffects(ovn::EffectManager::kAllIds, false);
  subscription_.reset();
}

// Has to be called until it returns true. Step 0 waits for the base class, step 1 reads the
// parameters and creates the bar, step 2 waits for the bar and falls through to the placement in
// the same call. Later calls return true without placing again.
bool Gimmick_MagicBase::query() {
  switch (setUpStep_) {
    case 0:
      if (!GimmickGadgetBase::query()) return false;
      setUpStep_ = 1;
      return false;
    case 1:
      readParameters();
      if (onlineMatch() && !healthBar_) {
        healthBar_ = MdlEnemyHP::create(this, -1, 0, 3, nullptr, nameText_.c_str(), false, false);
        if (healthBar_) {
          healthBar_->getGaugeEntry().frameStyle = -1;
          healthBar_->setDisplayFlags(MdlEnemyHP::kDrawIcons, false);
        }
      }
      setUpStep_ = 2;
      return false;
    case 2:
      // Without a bar, either offline or because none was created, there is nothing to wait for
      // and the placement follows in this call.
      if (healthBar_ && !healthBar_->isActive()) return false;
      setUpStep_ = 3;
      [[fallthrough]];
    case 3:
      placementSetUp();
      setUpStep_ = 4;
      return true;
    default:
      return true;
  }
}

void Gimmick_MagicBase::readParameters() {
  const char* heldNames[3] = {"effect_neutral", "effect_friendly", "effect_enemy"};
  for (std::int32_t i = 0; i < 3; ++i) {
    heldEffects_[i].assignCStr(getParamText(heldNames[i]));
    registerEffects(heldEffects_[i].c_str(), 1);
  }
  // Without gadget data these names stay empty. playMarked() still marks such a phase, so the
  // effect cycle runs on with nothing shown.
  if (gadgetData_) {
    waitEffect_.assignCStr(getParamText("wait_effect"));
    splitThree(getParamText("wakeup_effect"), wakeupEffects_);
    splitThree(getParamText("break_effect"), breakEffects_);
  }
  // Offline the health values stay 0 and no class names are loaded.
  if (!onlineMatch()) return;
  // The first value is the health of a freshly started base, the second that of a base a team has
  // taken. With "500,800" a neutral base has 500 and a taken one 800; a missing value counts as 0.
  const std::vector<std::string> values = splitGadgetNameList(getParamText("health"));
  healthStart_ = values.size() > 0 ? ovn::parseFloat(values[0].c_str()) : 0.0f;
  healthTaken_ = values.size() > 1 ? ovn::parseFloat(values[1].c_str()) : 0.0f;
  classNameCount_ = 0;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // Class codes 0 to 7 use the text keys ending in 2000 to 2007. Codes without a text are skipped
  // and the array stays packed: if code 3 has none, code 4 sits at index 3. That is why
  // findClassName() compares codes and does not index by them.
  for (std::int32_t code = 0; code < kClassCount && texts; ++code) {
    char key[40];
    std::snprintf(key, sizeof key, "SYS_PN_class_name_common_%d", 2000 + code);
    ovn::TextRecord record;
    if (!texts->getTextRecord(record, ovn::crc32String(key))) continue;
    classNames_[classNameCount_].classCode = code;
    record.getText(classNames_[classNameCount_].name);
    ++classNameCount_;
  }
  // An empty parameter names no text (its id would be the empty key's).
  const char* nameKey = getParamText("name_text_id");
  ovn::TextRecord record;
  if (texts && nameKey[0] && texts->getTextRecord(record, ovn::crc32String(nameKey))) record.getText(nameText_);
}

// Chooses the first state. Online the base waits for a start message; offline it is active at once
// unless it is hidden at the start.
void Gimmick_MagicBase::placementSetUp() {
  setUpPlacement();
  ready_ = 1;
  enabled_ = 1;
  areaMode_ = 1;
  relation_ = groupAreaValue();
  if (onlineMatch()) {
    baseState_ = kWaiting;
    // The qualified call only records the team. This class's own setTeam(-1) means a fall, and it
    // returns early while the base is not active.
    ActorBase::setTeam(-1);
    onTeamChanged();
  } else if (hiddenAtStart_) {
    baseState_ = kWaiting;
  } else {
    baseState_ = kActive;
    // The flag 1 marks a start made by the placement; activate() sends the same code with 0.
    send(kCodeStarted, true, 1);
  }
  if (GadgetManager* manager = GadgetManager::getInstance()) manager->addGadgetState(*this, enabled_ && areaActive_);
}

void Gimmick_MagicBase::execute(float dt) {
  GimmickGadgetBase::execute(dt);
  updateHealthBar(dt);
  if (GadgetManager* manager = GadgetManager::getInstance()) manager->updateGadgetState(*this, enabled_ && areaActive_);
  switch (baseState_) {
    case kWaiting:
      updateIdle(true);
      break;
    case kActive:
      // The idle loop belongs to the waiting and finished states. After the first active frame its
      // mark is clear and this call does nothing.
      stopMarked(kEffectIdle);
      if (onlineMatch()) {
        updateActiveOnline(dt);
      } else {
        updateActiveOffline(dt);
      }
      break;
    case kFallenOnline:
    case kFallenOffline:
      if (stateTimer_ > kFallTime) {
        stopAllEffects();
        // The marks must follow stopAllEffects(). With breakEffectOn_ left at 1, playMarked()
        // would take the collapse for running and the next fall would show none.
        waitEffectOn_ = wakeupEffectOn_ = heldEffectOn_ = breakEffectOn_ = 0;
        // An online base can be started again from kWaiting. No transition leaves kFinished, so an
        // offline base falls once.
        baseState_ = baseState_ == kFallenOnline ? kWaiting : kFinished;
      } else {
        stateTimer_ += dt;
      }
      break;
    case kFinished:
      updateIdle(false);
      break;
    default:
      break;
  }
}

// Runs every frame while waiting or finished. It keeps the idle loop on only while the base is in
// range, ready and not halted, and clears what an active phase may have left behind.
void Gimmick_MagicBase::updateIdle(bool stopCollapse) {
  if (!outOfArea_ && ready_ && !isHalted()) {
    if (!waitEffectOn_ && !effectsPaused_) playMarked(kEffectIdle, waitEffect_);
  } else {
    stopMarked(kEffectIdle);
  }
  stopMarked(kEffectStart);
  wakeupTimer_ = 0.0f;
  stopMarked(kEffectHeld);
  if (stopCollapse) stopMarked(kEffectCollapse);
}

void Gimmick_MagicBase::updateActiveOffline(float dt) {
  if (relation_ == kFriendly) {
    send(kCodeFell, true, -1);
    baseState_ = kFallenOffline;
    stateTimer_ = 0.0f;
    // relation_ is already friendly here, so kEnemy is passed by hand to show the collapse of the
    // side that lost the base, breakEffects_[2].
    playCollapse(kEnemy);
    return;
  }
  if (!outOfArea_ && ready_ && !isHalted()) {
    effectCycle(dt);
    return;
  }
  // With the marks and the timer cleared, effectCycle() begins again at the start effect once the
  // base is ready and in range.
  stopMarked(kEffectStart);
  wakeupTimer_ = 0.0f;
  stopMarked(kEffectHeld);
  stopMarked(kEffectCollapse);
}

// Plays the start effect with its cue, then after kWakeupTime swaps it for the held loop, which
// stays. With dt 0.1 the first call starts it, the next seven bring the timer to 0.7, and the
// ninth swaps. A friendly base swaps on the second call. The side is read only when a loop starts,
// so a later change of relation_ shows only after the marks are cleared, as joinTeam() does.
void Gimmick_MagicBase::effectCycle(float dt) {
  if (heldEffectOn_) return;
  const std::int32_t side = sideIndex(relation_);
  if (wakeupEffectOn_) {
    if ((wakeupTimer_ > kWakeupTime || relation_ == kFriendly) && !effectsPaused_) {
      stopMarked(kEffectStart);
      wakeupTimer_ = 0.0f;
      playMarked(kEffectHeld, heldEffects_[side]);
    }
    wakeupTimer_ += dt;
    return;
  }
  if (effectsPaused_) return;
  playMarked(kEffectStart, wakeupEffects_[side]);
  const ovn::math::Vector4 at = getPosition();
  playSound(2, ovn::crc32String(kStartCues[side]), &at, 1.0f, 0);
}

void Gimmick_MagicBase::updateActiveOnline(float dt) {
  relation_ = relationToPlayer();
  // Only the host lets the hold time run out. fmax stops it at exactly 0, so the equality test
  // below is reliable: 0.01 left with dt 0.016 gives 0, not -0.006. A hold time that starts at 0
  // never enters this block and sets no limit.
  if (message::isHostOrOffline() && holdTimer_ > 0.0f) {
    holdTimer_ = std::fmax(holdTimer_ - dt, 0.0f);
    if (holdTimer_ == 0.0f && relation_ != kNeutral) {
      // No hero caused this fall, so the attacker is 0; team -1 says that nobody takes the base.
      sendFallReport(0, -1);
      setTeam(-1);
      // The base has just fallen and its marks are cleared. Going on to effectCycle() would start
      // a new loop over the collapse.
      return;
    }
  }
  effectCycle(dt);
  if (healthBar_) healthBar_->setDisplayFlags(kMagicBaseBarBits, playerInArea());
}

void Gimmick_MagicBase::updateHealthBar(float dt) {
  if (!onlineMatch()) return;
  if (healthBar_) {
    if (baseState_ == kActive) {
      healthBar_->setDisplayFlags(kMagicBaseBarBits, playerInArea() && !isHalted());
    } else {
      healthBar_->setDisplayFlags(kMagicBaseBarBits, false);
    }
    healthBar_->setMaxHp(status_.getMaxHp());
    healthBar_->setValue(status_.getHp());
    healthBar_->setPosition(getPosition());
    // The class name is shown only on a base without a team, because only then does onDamage() ask
    // for a matching class.
    if (getTeam() == -1) {
      healthBar_->setName(findClassName());
      healthBar_->getGaugeEntry().textMode = 3;
    } else {
      healthBar_->setName(u"");
    }
    healthBar_->getGaugeEntry().category = relation_ == kFriendly ? 1 : 0;
  }
  if (!message::isHostOrOffline()) return;
  // The timer restarts at 0 and drops the remainder, so at most one packet leaves here per frame.
  // With dt 0.02 the sum passes 0.0333 on every second frame, one packet per 0.04 s.
  syncTimer_ += dt;
  if (syncTimer_ > kSyncInterval) {
    sendHealth();
    syncTimer_ = 0.0f;
  }
}

bool Gimmick_MagicBase::playerInArea() const {
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  return player && player->getPlayerAreaId() == static_cast<std::int32_t>(groupId_);
}

void Gimmick_MagicBase::onDamage(const HitInfo& hit, HitResult&) {
  ActorBase* attacker = hit.attacker;
  if (!onlineMatch() || !collision_ || !isCollisionEnabled() || !attacker || baseState_ != kActive) return;
  if (!attacker->hasActorFlag(kActorPlayer)) return;
  // Every machine sees every hero's blows; only the one that drives the
  // attacker reports them, so the host hears each hit once.
  if (attacker->isNetworkDriven()) return;
  // A neutral base checks the class and ignores the team; an owned base checks the team and
  // ignores the class.
  if (getTeam() == -1) {
    if (heroTextRecordInt(attacker->getCharaId()) != classCode_) return;
  } else if (attacker->getTeam() == getTeam()) {
    return;
  }
  if (attacker->getAreaId() != static_cast<std::int32_t>(groupId_)) return;
  // The raw hit value is used as it is when the attacker has no status to compute the damage with.
  float damage = hit.hitFloat4;
  if (CharaStatus* status = attacker->getStatus()) {
    DamageQuery query;
    query.power = hit.hitFloat4;
    query.target = this;
    query.hitFlags = hit.attackFlags;
    damage = status->computeDamage(query, nullptr);
  }
  // Written as a negated comparison so that NaN is rejected along with zero and negative damage.
  if (!(damage > 0.0f)) return;
  message::appendData data;
  // The order is what the kCodeDamage case reads back: this base's name hash first, the attacker's
  // second, the amount as the first float.
  data.pushId(getNameHash());
  data.pushId(attacker->getNameHash());
  data.floats.push(damage);
  message::sendMessage({4, kCodeDamage, 0}, message::hostRouting(), false, data);
}

void Gimmick_MagicBase::applyDamage(float damage, std::uint32_t attackerNameHash) {
  if (baseState_ != kActive) return;
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* attacker = actors ? actors->findActorByNameHash(kCategoryHero, attackerNameHash) : nullptr;
  // An attacker that cannot be found counts as team -1. Its damage still applies, but a neutral
  // base it beats falls instead of changing hands.
  const std::int32_t attackerTeam = attacker ? attacker->getTeam() : -1;
  // onDamage() tested the team on the sender's machine; the base may have changed hands before the
  // message arrived, so the test is repeated here.
  if (getTeam() != -1 && getTeam() == attackerTeam) return;
  if (status_.applyDamage(damage, 1) == CharaStatus::kDied) {
    if (getTeam() != -1) {
      sendFallReport(attackerNameHash, -1);
      setTeam(-1);
    } else if (actors) {
      // With buff kind 100, a base beaten by team 2 reports -1 and falls. With another kind it
      // reports 2, and setTeam(2) takes it over while it stays active.
      const std::int32_t team = buffKind_ == kBuffStaysNeutral ? -1 : attackerTeam;
      sendFallReport(attackerNameHash, team);
      setTeam(team);
    }
  }
  if (message::isHostOrOffline()) {
    sendHealth();
    // The health has just been sent, so the interval starts anew and updateHealthBar() does not
    // send it again right away.
    syncTimer_ = 0.0f;
  }
}

// A start acts on a waiting base, a stop only on an active base online; offline a stop is ignored.
// Other combinations change nothing, so a repeated start neither refills the health nor sends a
// second message.
void Gimmick_MagicBase::activate(bool on, bool force, bool notify) {
  // The host decides the bases: a machine that follows it can hear the
  // stop late and the next start close behind it, within the collapse the
  // host has already finished. Dropping that start would leave this base
  // fallen while the host's is in play, so the collapse ends here at once.
  if (on && baseState_ == kFallenOnline && onlineMatch() && !message::isHostOrOffline()) {
    stopAllEffects();
    waitEffectOn_ = wakeupEffectOn_ = heldEffectOn_ = breakEffectOn_ = 0;
    baseState_ = kWaiting;
  }
  if (baseState_ == kWaiting && onlineMatch()) {
    if (!on) return;
    ActorBase::setTeam(-1);
    onTeamChanged();
    baseState_ = kActive;
    // Fills the health with the neutral amount, so nothing is left over from an earlier round.
    setMaxHealth(healthStart_);
    if (healthBar_) healthBar_->setName(findClassName());
    if (notify) send(kCodeStarted, true, 0);
    echoStep("magic base: %s started with buff %d", label_.c_str(), static_cast<int>(buffKind_));
    return;
  }
  if (baseState_ == kWaiting) {
    if (!on) return;
    if (relation_ == kFriendly) {
      baseState_ = kFallenOffline;
      stateTimer_ = 0.0f;
      playCollapse(kEnemy);
      send(kCodeFellAtOnce, true, -1);
    } else {
      send(kCodeStarted, true, 0);
      baseState_ = kActive;
    }
    return;
  }
  // A neutral base stops at once. One that a side holds resists while its hold time is above zero:
  // with holdTimer_ at 12 an unforced stop is ignored, at 0 the base falls. onMessage() passes
  // force as false.
  if (baseState_ == kActive && onlineMatch() && !on &&
      (relation_ == kNeutral || force || ovn::isNearlyZero(holdTimer_))) {
    ActorBase::setTeam(-1);
    onTeamChanged();
    baseState_ = kFallenOnline;
    stateTimer_ = 0.0f;
    // relation_ is not recomputed after the team is cleared, so the collapse still has the colour
    // of the side that held the base.
    playCollapse(relation_);
    if (notify) send(kCodeFell, true, -1);
    echoStep("magic base: %s stopped", label_.c_str());
  }
}

// An owned base has to pass through -1 before another team can have it. Offline, -1 leaves the
// state active: only the effects restart and the release is reported.
void Gimmick_MagicBase::setTeam(std::int32_t team) {
  if (team == -1) {
    if (baseState_ != kActive) return;
    stopAllEffects();
    waitEffectOn_ = wakeupEffectOn_ = heldEffectOn_ = breakEffectOn_ = 0;
    if (onlineMatch()) {
      ActorBase::setTeam(-1);
      onTeamChanged();
      baseState_ = kFallenOnline;
      stateTimer_ = 0.0f;
      playCollapse(relation_);
      send(kCodeFell, true, -1);
      echoStep("magic base: %s fell", label_.c_str());
    }
    // Sent online and offline alike, after the fall message when there is one.
    send(kCodeReleased, false, -1);
    return;
  }
  if (getTeam() != -1) return;
  joinTeam(team);
}

void Gimmick_MagicBase::joinTeam(std::int32_t team) {
  stopAllEffects();
  waitEffectOn_ = wakeupEffectOn_ = heldEffectOn_ = breakEffectOn_ = 0;
  // The team has to be set before relationToPlayer(), which reads it through getTeam().
  ActorBase::setTeam(team);
  onTeamChanged();
  relation_ = relationToPlayer();
  setMaxHealth(healthTaken_);
  const GameRuleDB* rules = GameRuleDB::getInstance();
  holdTimer_ = rules ? rules->bufDuration(buffKind_) : 0.0f;
  // The next cycle shows the new side's held loop at once.
  wakeupEffectOn_ = 1;
  // Marking the start phase as running skips its effect and cue. effectCycle() compares with a
  // strict greater-than, so a friendly base changes to the held loop on its next call and an enemy
  // one a call later.
  wakeupTimer_ = kWakeupTime;
  echoStep("magic base: %s taken by team %d", label_.c_str(), static_cast<int>(team));
}

void Gimmick_MagicBase::setMaxHealth(float value) {
  status_.setMaxHp(value);
  // The fill reads the maximum back from the status, so health and maximum agree with what the
  // status actually holds.
  status_.setHp(status_.getMaxHp(), CharaStatus::kHitRevive);
  if (message::isHostOrOffline()) {
    sendHealth();
    syncTimer_ = 0.0f;
  }
}

std::int32_t Gimmick_MagicBase::relationToPlayer() const {
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  // The -1 test comes first: a player who also has team -1 would otherwise count as friendly to a
  // base nobody owns.
  if (getTeam() == -1 || !player) return kNeutral;
  return player->getPlayerTeam() == getTeam() ? kFriendly : kEnemy;
}

void Gimmick_MagicBase::sendHealth() {
  if (!onlineMatch() || !message::isHostOrOffline()) return;
  // Layout: health at byte 0, maximum at 4, name hash at 8, all in the machine's own byte order.
  // The hash tells the receiver which base is meant, so a reader must keep these offsets.
  std::uint8_t packet[12];
  const float health = status_.getHp();
  const float maxHealth = status_.getMaxHp();
  const std::uint32_t hash = getNameHash();
  std::memcpy(packet, &health, 4);
  std::memcpy(packet + 4, &maxHealth, 4);
  std::memcpy(packet + 8, &hash, 4);
  OnetimePacketManager::send(8, OnetimePacketManager::kTypeBaseHealth, sizeof packet, packet);
}

const char16_t* Gimmick_MagicBase::findClassName() const {
  for (std::int32_t i = 0; i < classNameCount_; ++i) {
    // The pointer leads into this object's own text; it must not be kept beyond the base's life or
    // a new reading of the parameters.
    if (classNames_[i].classCode == classCode_) return classNames_[i].name.c_str();
  }
  return u"";
}

// Writes bytes 8 to 15 only and leaves the first eight alone, so the buffer has to hold at least
// 16 bytes.
void Gimmick_MagicBase::exportGadgetState(std::uint8_t* out) const {
  std::memcpy(out + 8, &classCode_, 4);
  std::memcpy(out + 12, &buffKind_, 4);
}

// Neutral is relation 3, which would run past the arrays of three, so every value other than
// friendly and enemy maps to entry 0.
std::int32_t Gimmick_MagicBase::sideIndex(std::int32_t relation) {
  if (relation == kFriendly) return 1;
  if (relation == kEnemy) return 2;
  return 0;
}

void Gimmick_MagicBase::playCollapse(std::int32_t relation) {
  playMarked(kEffectCollapse, breakEffects_[sideIndex(relation)]);
  stopMarked(kEffectStart);
  wakeupTimer_ = 0.0f;
  stopMarked(kEffectHeld);
}

// Returns a reference so that callers can test and set the mark in one place. An unknown id gets
// the spare byte, which effectMarks() does not report.
std::uint8_t& Gimmick_MagicBase::mark(std::int32_t id) {
  switch (id) {
    case kEffectIdle: return waitEffectOn_;
    case kEffectStart: return wakeupEffectOn_;
    case kEffectHeld: return heldEffectOn_;
    case kEffectCollapse: return breakEffectOn_;
    default: return noMark_;
  }
}

// The effect ids are distinct powers of two and can be joined: start and collapse together give 4
// + 16 = 20.
std::int32_t Gimmick_MagicBase::effectMarks() const {
  return (waitEffectOn_ ? kEffectIdle : 0) | (wakeupEffectOn_ ? kEffectStart : 0) |
         (heldEffectOn_ ? kEffectHeld : 0) | (breakEffectOn_ ? kEffectCollapse : 0);
}

void Gimmick_MagicBase::playMarked(std::int32_t id, const ovn::SimpleString& name) {
  std::uint8_t& on = mark(id);
  if (on) return;
  // An empty name plays nothing but still marks the phase, so that the
  // cycle does not restart it (and its sound) every frame.
  if (name.c_str()[0]) playEffectAt(name.c_str(), getPosition(), getRotation(), 1.0f, id, 0);
  on = 1;
}

void Gimmick_MagicBase::stopMarked(std::int32_t id) {
  std::uint8_t& on = mark(id);
  if (!on) return;
  stopEffects(id, false);
  on = 0;
}

// The collapse is not among the paused ids. Clearing ready_ also makes the frame code treat the
// base as not ready until the resume.
void Gimmick_MagicBase::pauseEffects(bool paused) {
  pauseEffectIds({kEffectIdle, kEffectStart, kEffectHeld}, paused);
  effectsPaused_ = paused ? 1 : 0;
  ready_ = paused ? 0 : 1;
}

// The ids are the label and, if asked for, the group; the integers are class code and buff kind. A
// flag of -1 adds no bool at all, which differs from 0, a bool that is false.
void Gimmick_MagicBase::send(std::int32_t code, bool withGroup, std::int32_t flag) const {
  message::appendData data;
  data.pushId(labelId_);
  if (withGroup) data.pushId(groupId_);
  data.intsB.push(classCode_);
  data.intsB.push(buffKind_);
  if (flag >= 0) data.pushBool(flag != 0);
  message::sendMessage({4, code, 0}, message::ROUTE_LOCAL, false, data);
}

// The first integer is the team that gets the base, -1 for none. Callers send the report before
// setTeam(), so it goes out ahead of the fall message.
void Gimmick_MagicBase::sendFallReport(std::uint32_t attacker, std::int32_t team) const {
  message::appendData data;
  data.pushId(labelId_);
  data.pushId(attacker);
  data.intsB.push(team);
  data.intsB.push(classCode_);
  data.intsB.push(buffKind_);
  message::sendMessage({4, kCodeFallReport, 0}, message::hostRouting(), false, data);
}

void Gimmick_MagicBase::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  const auto firstIs = [&data](std::uint32_t id) {
    return data.intsA.size() > 0 && data.intsA.at(0) == message::idToInt(id);
  };
  // A message without a bool counts as off, so a start has to carry a true one.
  const bool on = data.bools.size() > 0 && data.bools.at(0) != 0;
  if (contains(kPauseCodes, message.code)) {
    pauseEffects(true);
    return;
  }
  if (contains(kResumeCodes, message.code)) {
    pauseEffects(false);
    return;
  }
  switch (message.code) {
    case kCodeSwitch:
      if (firstIs(labelId_)) activate(on, false, true);
      break;
    case kCodeSwitchGroup:
      if (firstIs(groupId_)) activate(on, false, true);
      break;
    case kCodeStart:
      // A start without ids addresses every base; with ids the first must be this base's label.
      if (data.intsA.size() != 0 && !firstIs(labelId_)) break;
      // Class code and buff kind are stored before activate(), which shows the class name and
      // sends both values on. Values the message lacks keep their earlier setting.
      if (data.intsB.size() > 0) classCode_ = data.intsB.at(0);
      if (data.intsB.size() > 1) buffKind_ = data.intsB.at(1);
      activate(on, false, true);
      break;
    case kCodeTeam:
      // A message without a team number means team 0, which takes a free base; a release needs an
      // explicit -1.
      if (firstIs(labelId_)) setTeam(data.intsB.size() > 0 ? data.intsB.at(0) : 0);
      break;
    case kCodeDamage: {
      if (!message::isHostOrOffline() || !firstIs(getNameHash())) break;
      // A damage from another machine that is not a finite positive amount
      // would heal the base or poison its health.
      const float damage = data.floats.size() > 0 ? data.floats.at(0) : 0.0f;
      if (!std::isfinite(damage) || damage <= 0.0f) break;
      const std::uint32_t attacker = data.intsA.size() > 1 ? static_cast<std::uint32_t>(data.intsA.at(1)) : 0;
      applyDamage(damage, attacker);
      break;
    }
    case kCodeAreaSide:
      // Online the relation follows from the teams in relationToPlayer(), so the area's side must
      // not overwrite it.
      if (onlineMatch()) break;
      if (data.intsA.size() > 1 && data.intsA.at(0) == 1 && data.intsA.at(1) == message::idToInt(groupId_)) {
        relation_ = data.intsB.size() > 0 ? data.intsB.at(0) : 0;
      }
      break;
    default:
      break;
  }
}

}  // namespace vask
