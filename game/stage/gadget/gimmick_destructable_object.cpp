/*
 * Drives a stage object through one state value, objectState_, which damage, messages and the
 * frame update change and which the drawing reads. query() builds the object over several calls,
 * and until its placement step has run the object is neither ready nor enabled by this code.
 * wakeUp() and putDown() are the two entries that messages use, and a lethal hit also ends in
 * putDown(); both check the current state first, so repeated requests do nothing. execute() then
 * carries the short states onward, by separate paths for sprinklers and for other objects, while
 * draw() chooses effects and model from the state that results.
 */
#include "game/stage/gadget/gimmick_destructable_object.h"

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/status/damage_formula.h"
#include "game/database/gadget_db.h"
#include "game/net/net_task.h"
#include "game/resource/animated_model.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_kind.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {

namespace {

using ovn::math::Vector4;

constexpr std::uint32_t kBarBits = MdlEnemyHP::kDrawFrameBar | MdlEnemyHP::kDrawTexts | MdlEnemyHP::kDrawIcons;

std::int32_t stateOfName(const char* text) {
  const std::uint32_t id = ovn::crc32String(text ? text : "");
  if (id == ovn::crc32String("SLEEP")) return GimmickDestructableObject::kSleeping;
  if (id == ovn::crc32String("ACTIVE")) return GimmickDestructableObject::kActive;
  return GimmickDestructableObject::kInvisible;
}

// The index in the table is the team number, so "TEAM_1" gives 1; reordering the names would move
// objects to other teams.
std::int32_t teamOfName(const char* text) {
  const std::uint32_t id = ovn::crc32String(text ? text : "");
  const char* names[3] = {"TEAM_0", "TEAM_1", "TEAM_2"};
  for (std::int32_t team = 0; team < 3; ++team) {
    if (id == ovn::crc32String(names[team])) return team;
  }
  return -1;
}

// Leaves out as it was when there is no database, the key is empty or the record is not found. The
// key itself is read at once and must not be null.
void readText(const char* key, ovn::SimpleStringWide& out) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  ovn::TextRecord record;
  if (texts && key[0] && texts->getTextRecord(record, ovn::crc32String(key))) record.getText(out);
}

}  // namespace

GimmickDestructableObject::GimmickDestructableObject(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                                     std::uint32_t groupId, const std::uint8_t* record,
                                                     std::uint32_t dataId)
    : GimmickGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  // With a null record the constructor stops after the common part, so the state keeps its
  // default, kInvisible, and no team is set here.
  keepSkeleton_ = 1;
  readCommonRecord(record);
  if (!record) return;
  objectState_ = stateOfName(gadgetRecordText(record, 112));
  // The qualified call skips any override of setTeam, so onTeamChanged() is called by hand once
  // the team is in place.
  ActorBase::setTeam(teamOfName(gadgetRecordText(record, 128)));
  onTeamChanged();
}

// Effects may be following a model, so they stop before the models are released. The message
// handler captures this, so the subscription is destroyed here, before the members the handler
// touches.
GimmickDestructableObject::~GimmickDestructableObject() {
  stopAllEffects();
  fallSound_.stop(0.0f, false);
  for (auto& model : models_) model.reset();
  subscription_.reset();
}

// Takes at most one step per call and reports true only from step 4 on. Even when nothing has to
// be waited for, four calls return false and the fifth returns true.
bool GimmickDestructableObject::query() {
  switch (setUpStep_) {
    case 0:
      if (!GimmickGadgetBase::query()) return false;
      setUpStep_ = 1;
      return false;
    case 1:
      readParameters();
      // The bar receives the job and name texts at creation, so readParameters() has to come
      // first. If no bar results, the next step does not wait and the later code runs without one.
      if (!healthBar_) {
        healthBar_ = MdlEnemyHP::create(this, -1, 0, 3, jobText_.c_str(), nameText_.c_str(), false, false);
      }
      setUpStep_ = 2;
      return false;
    case 2:
      if (healthBar_ && !healthBar_->isActive()) return false;
      setUpStep_ = 3;
      return false;
    case 3:
      placementSetUp();
      setUpStep_ = 4;
      return false;
    default:
      return true;
  }
}

void GimmickDestructableObject::readParameters() {
  const float health = getParamFloat("health");
  status_.setMaxHp(health);
  readText(getParamText("name_text_id"), nameText_);
  readText(getParamText("job_text_id"), jobText_);
  explosionEffect_.assignCStr(getParamText("explosion_eff"));
  registerEffects(explosionEffect_.c_str(), 1);
  explosionDelay_ = getParamFloat("explosion_delay_time");
  if (gadgetData_) {
    registerEffects(gadgetData_->wakeup_effect, 1);
    registerEffects(gadgetData_->wait_effect, 1);
    registerEffects(gadgetData_->break_effect, 1);
  }
}

void GimmickDestructableObject::placementSetUp() {
  setUpPlacement();
  ready_ = 1;
  enabled_ = 1;
  status_.reset();
  // The bar takes both figures after the status reset, so it starts in agreement with status_.
  if (healthBar_) {
    healthBar_->setMaxHp(status_.getMaxHp());
    healthBar_->setValueImmediate(status_.getHp());
  }
  // Sprinklers are entered with the manager once, here; updateSprinkler() afterwards sends it
  // their current state.
  if (isSprinkler()) {
    if (GadgetManager* manager = GadgetManager::getInstance()) manager->addGadgetState(*this, enabled_ && areaActive_);
  }
}

bool GimmickDestructableObject::loadModel() {
  if (!gadgetData_) return false;
  const std::uint32_t flags = kModelFlags | (gadgetData_->shadow ? AnimatedModel::kFlagShadow : 0u);
  // The order is fixed by getModel(): index 0 is the model used up to kActive, index 1 the one
  // used from kFallen on.
  const char* names[2] = {gadgetData_->mdl_name, getParamText("break_mdl_name")};
  return loadNamedModels(models_, names, flags);
}

bool GimmickDestructableObject::bindMotionSet() {
  bindModels(models_);
  return true;
}

bool GimmickDestructableObject::isModelLoading() { return updateModelLoading(models_); }

void GimmickDestructableObject::updateModelTransform() { transformModels(models_); }

AnimatedModel* GimmickDestructableObject::getModel() const {
  if (objectState_ >= kInvisible && objectState_ <= kActive) return models_[0].get();
  if (objectState_ >= kFallen && objectState_ <= kBroken) return models_[1].get();
  return nullptr;
}

// Returns 0 for a null or empty name, the same value that activeEffect_ uses for "nothing
// playing". The effect follows whichever model the state selects at that moment, so callers must
// mind whether they change objectState_ before or after this call.
std::int32_t GimmickDestructableObject::startEffect(const char* name, std::int32_t id) {
  if (!name || !name[0]) return 0;
  if (getModel()) return playEffectFollow(name, id, 1.0f);
  // The position already carries the row's model offset (readCommonRecord).
  return playEffectAt(name, getPosition(), getRotation(), 1.0f, id, 0);
}

void GimmickDestructableObject::stopActiveEffect() {
  if (activeEffect_ == 0) return;
  stopEffects(kEffectActive, false);
  activeEffect_ = 0;
}

// Fallen and broken objects are refused, and no other code returns them to an earlier state, so an
// object that has gone down stays down. The status is reset on each waking, and hits count only
// after the next enabled update has moved kWaking to kActive.
void GimmickDestructableObject::wakeUp() {
  if (objectState_ != kInvisible && objectState_ != kSleeping) return;
  setCollisionEnabled(true);
  status_.reset();
  startEffect(gadgetData_ ? gadgetData_->wakeup_effect : "", kEffectWake);
  ready_ = 1;
  if (isSprinkler()) sendSprinklerReport(kCodeSprinklerWoke);
  objectState_ = kWaking;
}

void GimmickDestructableObject::putDown(bool explode) {
  if (objectState_ < kSleeping || objectState_ > kActive) return;
  setCollisionEnabled(false);
  stopActiveEffect();
  // Started while the state still selects the main model; after the change to kFallen it would be
  // attached to the break model.
  if (explode && explosionEffect_.c_str()[0]) startEffect(explosionEffect_.c_str(), kEffectExplosion);
  if (isSprinkler()) sendSprinklerReport(kCodeSprinklerFell);
  // updateSprinkler() measures the explosion delay from this zero. Other objects have no such
  // timer and remain in kFallen.
  fallTimer_ = 0.0f;
  objectState_ = kFallen;
  if (isSprinkler()) {
    const Vector4 at = getPosition();
    fallSound_ = playSound(2, ovn::crc32String(kFallCue), &at, 1.0f, 0);
  }
}

void GimmickDestructableObject::sendSprinklerReport(std::int32_t code) const {
  message::appendData data;
  data.pushId(getNameHash());
  message::sendMessage({4, code, 0}, message::hostRouting(), false, data);
}

void GimmickDestructableObject::onDamage(const HitInfo& hit, HitResult& result) {
  if (objectState_ != kActive || !enabled_ || !areaActive_) return;
  ActorBase* attacker = hit.attacker;
  if (!attacker || (hit.attackFlags & kHitIgnore)) return;
  const GameTask* game = GameTask::getInstance();
  const bool playerSide = game && game->isPlayerTeam(attacker->getTeam());
  // Online, a hero of whatever team can damage the object; otherwise the attacker must belong to
  // the player's team.
  if (!playerSide && !(NetTask::isOnlineActive() && attacker->getCategory() == kCategoryHero)) return;
  float damage = 0.0f;
  // An attacker without a status deals 0 damage. The hit then passes through applyDamage() but is
  // not registered in the result while the object stays alive.
  if (CharaStatus* status = attacker->getStatus()) {
    DamageQuery query;
    query.power = hit.hitFloat4;
    query.target = this;
    query.hitFlags = hit.attackFlags;
    damage = status->computeDamage(query, nullptr);
  }
  const std::int32_t report = status_.applyDamage(damage, CharaStatus::kHitLethal);
  if (report == CharaStatus::kDied) {
    result.flags |= kHitConsumed;
    // This leaves kActive at once, so a further hit in the same frame is turned away by the first
    // check.
    putDown(true);
  } else if (report == CharaStatus::kAlive && damage > 0.0f) {
    result.flags |= kHitRegistered;
  }
}

void GimmickDestructableObject::execute(float dt) {
  if (isSprinkler()) {
    updateSprinkler(dt);
  } else {
    updateBody(dt);
  }
}

void GimmickDestructableObject::updateBody(float dt) {
  // Runs before the early return, so the bar is still refreshed or hidden while the object is
  // disabled.
  updateHealthBar();
  if (!enabled_ || !areaActive_) return;
  GimmickGadgetBase::execute(dt);
  if (objectState_ == kInvisible) setCollisionEnabled(false);
  if (objectState_ == kWaking) objectState_ = kActive;
  if (objectState_ == kBreaking) objectState_ = kBroken;
}

void GimmickDestructableObject::updateSprinkler(float dt) {
  areaMode_ = 0;
  // Collision is worked out anew each frame, so a state that needs it off has to switch it off
  // again below.
  setCollisionEnabled(ready_ && enabled_ && areaActive_);
  updateHealthBar();
  if (!enabled_ || !areaActive_) return;
  GimmickGadgetBase::execute(dt);
  switch (objectState_) {
    case kInvisible:
      setCollisionEnabled(false);
      break;
    case kWaking:
      objectState_ = kActive;
      break;
    case kFallen:
      fallTimer_ += dt;
      // The wait depends on an explosion effect being named, not on whether one was played; with
      // no name the break comes at the first update. The delay must be exceeded: with a delay of
      // 1.0 and frames of 0.25, the timer reads 1.0 on the fourth update and still waits, and the
      // fifth, at 1.25, breaks.
      if (explosionEffect_.c_str()[0] && !(fallTimer_ > explosionDelay_)) break;
      if (!fallSound_.isEmpty()) fallSound_.stop(0.0f, false);
      if (gadgetData_ && gadgetData_->break_SE[0]) playSound(2, ovn::crc32String(gadgetData_->break_SE), nullptr, 1.0f, 0);
      setCollisionEnabled(false);
      stopEffects(kEffectExplosion, false);
      // The state is still kFallen here, which already selects the break model, so the effect
      // follows that one if it is loaded.
      startEffect(gadgetData_ ? gadgetData_->break_effect : "", kEffectBreak);
      playMotionCommand("break", 0, true);
      objectState_ = kBreaking;
      break;
    case kBreaking:
      if (isMotionCommandDone("break")) objectState_ = kBroken;
      break;
    case kBroken:
      setCollisionEnabled(false);
      break;
    default:
      break;
  }
  if (GadgetManager* manager = GadgetManager::getInstance()) manager->updateGadgetState(*this, enabled_ && areaActive_);
}

void GimmickDestructableObject::updateHealthBar() {
  if (!healthBar_) return;
  bool shown = (objectState_ == kWaking || objectState_ == kActive) && isEyeInOwnArea() && !isHalted();
  const GameTask* game = GameTask::getInstance();
  // Without a player the range test is skipped, and state, area and halt alone decide whether the
  // bar shows.
  if (const PlayerActor* player = game ? game->getPlayer() : nullptr) {
    const Vector4& p = player->getPlayerPosition();
    const Vector4& at = getPosition();
    const float dx = p.x - at.x;
    const float dz = p.z - at.z;
    // Height is ignored and the square root is spared: offsets of 3 in x and 4 in z give 25, which
    // is compared with a squared range.
    const float distanceSq = dx * dx + dz * dz;
    healthBar_->setDistanceToPlayerSq(distanceSq);
    if (distanceSq > MdlEnemyHP::displayRangeSq(barRangeMode_)) shown = false;
  }
  healthBar_->setDisplayFlags(kBarBits, shown);
  healthBar_->setValue(status_.getHp());
  healthBar_->setPosition(getPosition());
}

void GimmickDestructableObject::draw(float dt) {
  if (isSprinkler()) {
    updateOutOfAreaByCamera();
  } else {
    updateAreaTest();
  }
  if (!isActive()) {
    for (std::int32_t id : {kEffectWake, kEffectActive, kEffectBreak, kEffectExplosion}) stopEffects(id, false);
    // Clearing the handle lets the kActive case start the waiting effect again when the object
    // becomes active for drawing once more.
    activeEffect_ = 0;
    return;
  }
  switch (objectState_) {
    case kInvisible:
      for (std::int32_t id : {kEffectWake, kEffectActive, kEffectBreak, kEffectExplosion}) stopEffects(id, false);
      activeEffect_ = 0;
      break;
    case kSleeping:
    case kBroken:
      // Stops the waiting effect alone, so a break effect can play on after the object reaches
      // kBroken.
      stopActiveEffect();
      break;
    case kActive:
      // The zero test keeps a running effect from being started again each frame. When no effect
      // is named the handle stays 0, and the call is simply repeated and returns at once.
      if (activeEffect_ == 0) activeEffect_ = startEffect(gadgetData_ ? gadgetData_->wait_effect : "", kEffectActive);
      break;
    default:
      break;
  }
  drawModelFaded(dt, getModel());
  drawHook();
}

void GimmickDestructableObject::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  // A message without a bool counts as off, so a matching switch that carries none puts the object
  // down.
  const bool on = data.bools.size() > 0 && data.bools.at(0) != 0;
  const auto wakeOrPutDown = [this, on] {
    if (on) {
      wakeUp();
    } else {
      putDown(true);
    }
  };
  switch (message.code) {
    case kCodeBarRange:
      barRangeMode_ = data.intsA.size() > 0 ? data.intsA.at(0) : 0;
      break;
    case kCodeSwitch:
      if (data.intsA.size() > 0 && data.intsA.at(0) == message::idToInt(labelId_)) wakeOrPutDown();
      break;
    case kCodeSwitchKind:
      if (data.intsB.size() > 0 && data.intsB.at(0) == getDataKind()) wakeOrPutDown();
      break;
    case kCodeWakeSprinkler:
      if (!isSprinkler()) break;
      // An absent id matches everything: no ints wakes each sprinkler that receives the message,
      // one int limits it to a label, and a second also requires the group.
      if (data.intsA.size() > 0 && data.intsA.at(0) != message::idToInt(labelId_)) break;
      if (data.intsA.size() > 1 && data.intsA.at(1) != message::idToInt(groupId_)) break;
      wakeUp();
      break;
    default:
      break;
  }
}

}  // namespace vask
