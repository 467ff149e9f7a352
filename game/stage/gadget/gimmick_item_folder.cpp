/*
 * Runs an item box through a cycle held in boxState_: query() places it as waiting, execute()
 * makes it stand and later ends its rupture, and resetBox() returns it to waiting. A break comes
 * from a local hit in onDamage() or from a message in onMessage(), and both paths end in
 * breakNow(), which drops the items. loadModel() has to settle boxColour_ before placement,
 * because the colour selects the model, the rupture motion, the map mark and charging. Charging
 * runs beside the cycle: messages raise chargeUsed_, and updateCharge() shows the result as
 * effects and model shade.
 */
#include "game/stage/gadget/gimmick_item_folder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/text_parse.h"
#include "game/chara/damage/hit_info.h"
#include "game/database/gadget_db.h"
#include "game/database/motion_table.h"
#include "game/database/stage_data.h"
#include "game/event/runtime/event_manager.h"
#include "game/item/item_drop_manager.h"
#include "game/net/net_task.h"
#include "game/resource/animated_model.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_kind.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kFloatEpsilon = 1.1920929e-07f;  // 2^-23
constexpr std::uint32_t kHitConsumed = 0x100;
// A hit with this bit in its attackFlags passes the box without being marked as consumed.
constexpr std::uint32_t kHitIgnored = 0x800;
constexpr std::int32_t kCueSheet = 2;
constexpr std::int32_t kBreakTriggerKind = 9;
constexpr const char* kTeamNames[4] = {"TEAM_NONE", "TEAM_0", "TEAM_1", "TEAM_2"};

// The team is the table position minus one: TEAM_NONE gives -1, TEAM_0 gives 0 and TEAM_2 gives 2.
// An unknown name also gives -1, so it cannot be told from TEAM_NONE.
std::int32_t teamOf(const char* name) {
  const std::uint32_t id = ovn::crc32String(name);
  for (std::int32_t i = 0; i < 4; ++i) {
    if (ovn::crc32String(kTeamNames[i]) == id) return i - 1;
  }
  return -1;
}

std::int32_t routeToHost() { return message::isHostOrOffline() ? message::ROUTE_LOCAL : message::ROUTE_HOST; }

std::int32_t asInt(std::uint32_t id) { return static_cast<std::int32_t>(id); }

}  // namespace

// The message handler captures this. subscription_ is the last field declared, so the other fields
// already hold their defaults when the subscription is made; a field added after it would not.
Gimmick_ItemFolder::Gimmick_ItemFolder(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                       std::uint32_t groupId, const std::uint8_t* record, std::uint32_t dataId)
    : GimmickGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  // Boxes are no lock-on or targeting candidates.
  addActorFlags(kActorDefeated);
  // The colour is still -1 here, which yields RUPTURE_000, so the name is valid even for a null
  // record. loadModel() formats it again with the real colour.
  formatRuptureName();
  readCommonRecord(record);
  if (!record) return;
  const auto text = [record](std::uint32_t offset) {
    const char* value = gadgetRecordText(record, offset);
    return value ? value : "";
  };
  itemIdText_.assignCStr(text(kRecordItemId));
  breakEventName_.assignCStr(text(kRecordEventName));
  std::memcpy(&respawnTime_, record + kRecordRespawnTime, sizeof respawnTime_);
  ActorBase::setTeam(teamOf(text(kRecordTeamName)));
  onTeamChanged();
}

// The handler reads this object's fields, so the subscription goes in the body, before any of them
// is destroyed.
Gimmick_ItemFolder::~Gimmick_ItemFolder() {
  stopChargeEffects();
  subscription_.reset();
}

// Three digits are the minimum width: colour 5 gives RUPTURE_005. A negative colour shares the
// name of colour 0.
void Gimmick_ItemFolder::formatRuptureName() {
  // The colour comes from a database record: any i32 fits the buffer.
  std::snprintf(ruptureMotionName_, sizeof ruptureMotionName_, "RUPTURE_%03d", boxColour_ < 0 ? 0 : boxColour_);
}

bool Gimmick_ItemFolder::query() {
  switch (setUpStep_) {
    case 0:
      if (!GimmickGadgetBase::query()) return false;
      setUpStep_ = 1;
      return false;
    case 1:
      checkRadius_ = getParamFloat("check_radius");
      registerEffects(kFarEffect, 1);
      registerEffects(kNearEffect, 1);
      registerEffects(kEmptyEffect, 1);
      // Placement tests boxColour_ for -1, so it has to wait until the base's loading is through.
      placementSetUp();
      // Step 2 makes further calls return true at once; otherwise each would place and announce
      // the box again.
      setUpStep_ = 2;
      return true;
    default:
      return true;
  }
}

// Missing managers do not end the search early. Without a game task the difficulty is 0, and
// without stage data the box id is 0, which is still looked up in the database.
bool Gimmick_ItemFolder::findBoxRecord(ItemBoxInfo& out) const {
  const GameTask* game = GameTask::getInstance();
  const std::int32_t difficulty = game ? game->getDifficulty() : 0;
  const GadgetManager* manager = GadgetManager::getInstance();
  const StageData* stage = manager ? manager->stageSet() : nullptr;
  const std::uint32_t boxId = stage ? stage->itemListId(difficulty, groupId_, labelId_) : 0;
  const ItemBox* boxes = ItemBox::getInstance();
  return boxes && boxes->findItemBox(out, boxId);
}

bool Gimmick_ItemFolder::findDropList(ItemSetInfo& out, std::uint32_t id) const {
  const ItemBox* boxes = ItemBox::getInstance();
  return boxes && boxes->findItemSet(out, id);
}

bool Gimmick_ItemFolder::loadModel() {
  // Loading again would otherwise append to the old list and leave the colours pointing at old
  // names.
  modelNames_.clear();
  // The list is indexed by colour, so the name at position 2 is the model of colour 2 and the
  // order of the parameter's names matters.
  for (const std::string& name : splitGadgetNameList(getParamText("item_mdl_name"))) {
    modelNames_.push(ovn::SimpleString(name.c_str()));
  }
  registerEffectsFromParam("item_break_effect");

  ItemBoxInfo record;
  // Colour -1 marks a box that has nothing to show. placementSetUp(), createCollision() and
  // resetBox() all test for it, which keeps such a box gone even when a respawn is asked for.
  if (!findBoxRecord(record) || record.color == -1) {
    boxColour_ = -1;
    ready_ = 0;
    enabled_ = 0;
    boxState_ = kGone;
    return false;
  }
  boxColour_ = record.color;
  // The record's count is outside data: never more slots than it holds.
  dropEntryCount_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(record.slotCount, std::size(record.slots)));
  for (std::uint32_t i = 0; i < dropEntryCount_; ++i) dropEntries_[i] = record.slots[i];
  if (boxColour_ == kChargeColour) {
    // The capacity comes from the gadget's row, or is 500 without one. It is kept as a float
    // because the amounts drawn from it are floats.
    chargeCapacity_ = gadgetData_ ? static_cast<float>(getParamInt("charge_num_ps4"))
                                  : static_cast<float>(kChargeCapacityDefault);
    scale_ = {1.5f, 1.5f, 1.5f, scale_.w};
  } else {
    scale_ = {1.0f, 1.0f, 1.0f, scale_.w};
  }
  updateChargeColour();
  // With four names, colours 0 to 3 are valid; colour 4 is reported and replaced by 0. With an
  // empty list even 0 has no name, and the base's model is loaded instead.
  if (boxColour_ < 0 || boxColour_ >= static_cast<std::int32_t>(modelNames_.count())) {
    if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
      char line[256];
      std::snprintf(line, sizeof line,
                    boxColour_ < 0 ? "[Gimmick][ItemFolder]Invalid Item ID : %s"
                                   : "[Gimmick][ItemFolder]Item Color Not Support : %s",
                    itemIdText_.c_str());
      errors->add(line, false, false);
    }
    boxColour_ = 0;
  }
  // Has to follow the fallback above, so that the rupture motion belongs to the colour whose model
  // is loaded.
  formatRuptureName();
  const bool named = boxColour_ < static_cast<std::int32_t>(modelNames_.count()) &&
                     modelNames_[static_cast<std::uint32_t>(boxColour_)].c_str()[0];
  if (!named) return GimmickGadgetBase::loadModel();
  // An existing model object is kept and loads the new file, so pointers shared elsewhere stay
  // valid.
  if (!model_) {
    // The two flag words differ in the bit of value 2, set when the gadget's row asks for a
    // shadow.
    const std::uint32_t flags = gadgetData_ && gadgetData_->shadow ? 518u : 516u;
    model_ = std::make_shared<AnimatedModel>(flags);
  }
  model_->load((std::string(modelNames_[static_cast<std::uint32_t>(boxColour_)].c_str()) + ".mdl").c_str());
  return true;
}

bool Gimmick_ItemFolder::createCollision() {
  // The state alone would refuse too much: it is kGone from construction until placementSetUp(),
  // and a box hidden at start is gone too but may return. Colour -1 singles out the box without a
  // record.
  if (boxState_ == kGone && boxColour_ == -1) return false;
  return GimmickGadgetBase::createCollision();
}

void Gimmick_ItemFolder::placementSetUp() {
  setUpPlacement();
  boxState_ = kWaiting;
  if (hiddenAtStart_ || boxColour_ == -1) {
    ready_ = 0;
    enabled_ = 0;
    boxState_ = kGone;
  } else {
    ready_ = 1;
    enabled_ = 1;
  }
  // A hidden box is registered as well, with its state given as false.
  if (isShownOnMap()) {
    if (GadgetManager* manager = GadgetManager::getInstance()) manager->addGadgetState(*this, enabled_ && areaActive_);
  }
  message::appendData data;
  data.intsB.push(asInt(getNameHash()));
  message::sendMessage({4, kCodePlaced, 0}, message::ROUTE_LOCAL, false, data);
  // guideShown_ starts at 1, which mutes the tutorial message. Clearing it for charge boxes lets
  // updateNearFar() send that message once after placement.
  if (isChargeBox()) guideShown_ = 0;
}

void Gimmick_ItemFolder::execute(float dt) {
  // The clock runs ahead of the isActive() test, so a box that is switched off still counts
  // towards its return. A negative time disables it.
  if (respawnTime_ >= 0.0f && boxState_ == kGone) {
    respawnTimer_ += dt;
    // The timer restarts with every request. With a time of 30, the first request goes out once
    // more than 30 seconds have passed, and another follows after the same wait if the box is
    // still gone.
    if (respawnTimer_ > respawnTime_) {
      respawnTimer_ = 0.0f;
      postRespawn();
    }
  }
  if (!isActive()) {
    stopChargeEffects();
    return;
  }
  GimmickGadgetBase::execute(dt);
  switch (boxState_) {
    // Appearing waits for an active frame, so the idle motion, the collision and the map mark come
    // back together after a placement or a reset.
    case kWaiting:
      playBoxMotion("STAY", true);
      setCollisionEnabled(true);
      if (isShownOnMap()) {
        if (GadgetManager* manager = GadgetManager::getInstance())
          manager->updateGadgetState(*this, enabled_ && areaActive_);
      }
      // chargeUsed_ counts what has been taken, so 0 means a full box.
      if (isChargeBox()) chargeUsed_ = 0.0f;
      boxState_ = kStanding;
      break;
    case kRupturing:
      // breakNow() has already switched the collision off and dropped the items. Here the box just
      // becomes gone, and the respawn clock starts with the next call.
      if (isBoxMotionDone()) {
        ready_ = 0;
        enabled_ = 0;
        boxState_ = kGone;
      }
      break;
    default:
      break;
  }
  if (isChargeBox()) updateCharge(dt);
}

void Gimmick_ItemFolder::draw(float dt) {
  updateOutOfAreaByCamera();
  if (!isActive()) return;
  if (model_ && model_->isReady()) {
    model_->postUpdate(0, dt, 0);
    model_->draw(fadeDrawKey());
  }
}

void Gimmick_ItemFolder::postRespawn() const {
  // The gadget manager finds the box by its label and team.
  message::appendData data;
  data.intsA.push(asInt(labelId_));
  data.intsB.push(getTeam());
  message::sendMessage({4, kCodeRespawn, 0}, routeToHost(), false, data);
}

void Gimmick_ItemFolder::onDamage(const HitInfo& hit, HitResult& result) {
  // A charge box lets hits through while charge remains and can be broken once drained. Both tests
  // are needed, because canCharge() is also true for ordinary boxes.
  if (isChargeBox() && canCharge()) return;
  if (boxState_ == kGone || !collision_ || !isCollisionEnabled() || !enabled_ || !areaActive_) return;
  ActorBase* attacker = hit.attacker;
  if (!attacker || (hit.attackFlags & kHitIgnored)) return;
  const bool online = NetTask::isOnlineActive();
  const GameTask* game = GameTask::getInstance();
  const bool playerSide = game && game->isPlayerTeam(attacker->getTeam());
  // Offline the attacker has to be on the player's team. Online a hero of any team counts as well.
  if (!playerSide && !(online && attacker->getCategory() == kCategoryHero)) return;
  // Set on both paths: online the attack is used up here, although the box stands until the break
  // message arrives.
  result.flags |= kHitConsumed;
  if (online) {
    message::appendData data;
    data.intsA.push(asInt(getNameHash()));
    data.intsB.push(asInt(getNameHash()));
    message::sendMessage({4, kCodeHitOnline, 0}, routeToHost(), false, data);
    return;
  }
  breakNow();
}

void Gimmick_ItemFolder::breakNow() {
  // A rupturing box is refused, so a second hit or message during the motion cannot drop the items
  // twice. A gone box is let through and drops again.
  if (boxState_ != kGone && boxState_ != kWaiting && boxState_ != kStanding) return;
  setCollisionEnabled(false);
  drop();
  if (isShownOnMap()) {
    if (GadgetManager* manager = GadgetManager::getInstance()) manager->updateGadgetState(*this, false);
  }
  if (breakEventName_.c_str()[0]) {
    if (EventManager* events = EventManager::getInstance())
      events->startEvent(breakEventName_.c_str(), kBreakTriggerKind, 0);
  }
  // Out of its area the box skips the rupture and is gone at once, so its state does not wait for
  // a motion to end.
  if (outOfArea_) {
    ready_ = 0;
    enabled_ = 0;
    boxState_ = kGone;
  } else {
    playBoxMotion(ruptureMotionName_, false);
    boxState_ = kRupturing;
  }
  const ovn::math::Vector4 at = getPosition();
  playSound(kCueSheet, ovn::crc32String(kBreakCue), &at, 1.0f, 0);
}

// Ranges are laid end to end in entry order. Weights 30, -5 and 70 give entry 0 the range 0 to 30
// and entry 2 the range 30 to 100: r = 30 picks entry 0, r = 31 picks entry 2. The result 0 also
// covers an empty list, so the caller has to check the count before using it as an index.
std::uint32_t Gimmick_ItemFolder::pickDropEntry(const ItemBoxSlot* slots, std::uint32_t count, float r) {
  float running = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    // A negative weight would move every later range: it takes no part.
    const float weight = slots[i].weight;
    // Written as a negated comparison so that a NaN weight is skipped too.
    if (!(weight >= 0.0f)) continue;
    if (r >= running && r <= running + weight) return i;
    running += weight;
  }
  return 0;
}

void Gimmick_ItemFolder::drop() {
  ItemDropManager* drops = ItemDropManager::getInstance();
  if (!drops) return;
  const ovn::math::Vector4 at = getPosition();
  const std::int32_t area = asInt(groupId_);
  const std::int32_t boxId = asInt(getNameHash());
  if (dropEntryCount_ > 0) {
    // The sum leaves out the same weights as pickDropEntry(), so the random value falls within its
    // ranges. The weights need not add up to a fixed total.
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < dropEntryCount_; ++i) {
      if (dropEntries_[i].weight >= 0.0f) sum += dropEntries_[i].weight;
    }
    const ItemBoxSlot& entry = dropEntries_[pickDropEntry(dropEntries_, dropEntryCount_, ovn::randomFloatMax(sum))];
    ItemSetInfo list;
    // A missing or empty list falls through to the placement's item id at the end.
    if (findDropList(list, entry.setId) && list.entryCount > 0) {
      const std::uint32_t length = static_cast<std::uint32_t>(std::min<std::uint64_t>(list.entryCount, 8));
      // The repeat count comes from the database file: a huge one would
      // stall the frame, so a break throws at most kDropLimit items.
      const std::int64_t repeat = std::min<std::int64_t>(std::max(entry.count, 0), kDropLimit / length);
      const float total = static_cast<float>(repeat * length);
      // The random start turns the whole circle, so repeated breaks do not throw along the same
      // lines.
      float angle = ovn::randomFloatMax(kTwoPi);
      if (angle >= kTwoPi) angle = 0.0f;
      for (std::int64_t k = 0; k < repeat; ++k) {
        for (std::uint32_t i = 0; i < length; ++i) {
          // A single item takes the manager's default velocity. From two on they share the circle:
          // a list of 3 repeated twice makes 6 items, each a sixth of a turn after the last.
          const ovn::math::Vector4 velocity = total < 2.0f ? ItemDropManager::defaultVelocity()
                                                           : ovn::math::Vector4{kSpreadSpeed * std::sin(angle),
                                                                                kLaunchSpeed,
                                                                                kSpreadSpeed * std::cos(angle), 0.0f};
          const char* param = list.entries[i].dropParam.c_str();
          // An empty parameter is passed as -1. boxId ties the drop to this box, and resetBox()
          // uses the same number to remove one.
          drops->spawnByKind(at, area, list.entries[i].dropKind, velocity, param[0] ? ovn::parseInt(param) : -1, 0,
                             boxId, getTeam());
          angle += kTwoPi / total;
        }
      }
      return;
    }
  }
  // Reached when the record has no entries, or when the chosen entry's list is missing or empty.
  drops->dropFromGadget(at, area, ovn::parseInt(itemIdText_.c_str()), boxId, getTeam());
}

void Gimmick_ItemFolder::resetBox(bool notifyDrops) {
  if (notifyDrops) {
    // The drops carry the actor name id as their box id.
    if (ItemDropManager* drops = ItemDropManager::getInstance()) drops->removeBox(asInt(getNameHash()));
  }
  // A waiting or standing box is left as it is, keeping its motion and the charge already used.
  if (boxState_ == kGone || boxState_ == kRupturing) {
    if (boxColour_ == -1) return;
    ready_ = 1;
    enabled_ = 1;
    // Ends the rupture motion; execute() starts the idle one and restores the collision on the
    // next active frame.
    if (model_) model_->stopMotion(0);
    boxState_ = kWaiting;
  }
}

void Gimmick_ItemFolder::playBoxMotion(const char* name, bool loop) {
  if (!model_) return;
  const std::int32_t motion = MotionTable::findIndex(name);
  // A name that is not in the motion table leaves the current motion running.
  if (motion >= 0) model_->changeMotion(0, motion, 0.0f, loop, true);
}

// Without a model the motion counts as finished; otherwise a rupturing box could not become gone.
bool Gimmick_ItemFolder::isBoxMotionDone() const { return !model_ || model_->isMotionEnd(0); }

// ---- Charge -------------------------------------------------------------------------------

bool Gimmick_ItemFolder::isHiddenForPlayer() const {
  if (outOfArea_) return true;
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  // With no player to compare areas with, the box counts as visible.
  return player && player->getPlayerAreaId() != asInt(groupId_);
}

// This is the share already used, not what is left: 125 of 500 gives 0.25 and a drained box gives
// 1. The zero test prevents a division by zero.
float Gimmick_ItemFolder::chargeRatio() const {
  if (!isChargeBox() || chargeCapacity_ == 0.0f) return 1.0f;
  return std::clamp(chargeUsed_ / chargeCapacity_, 0.0f, 1.0f);
}

// Supply limits apply in mode 1 alone, where the box's group has to be in the table filled by
// kCodeSupplyGroup messages. forcedUsable_ overrides that.
bool Gimmick_ItemFolder::isUsable() const {
  if (forcedUsable_ || supplyMode_ != 1) return true;
  for (std::uint32_t i = 0; i < supplyGroupCount_; ++i) {
    if (supplyGroups_[i].groupId == asInt(groupId_)) return true;
  }
  return false;
}

void Gimmick_ItemFolder::postChargeState() const {
  message::appendData data;
  // A gone or waiting box still reports itself as available while charge is left; rupturing or
  // being drained makes this false.
  const bool available =
      (boxState_ == kGone || boxState_ == kWaiting || boxState_ == kStanding) && chargeUsed_ < chargeCapacity_;
  data.bools.push(available ? 1 : 0);
  data.intsA.push(asInt(getNameHash()));
  data.vectors.push(getPosition());
  data.floats.push(checkRadius_);
  message::sendMessage({1, kCodeChargeState, 0}, message::ROUTE_LOCAL, false, data);
}

void Gimmick_ItemFolder::updateCharge(float dt) {
  postChargeState();
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  if (boxState_ == kStanding && !outOfArea_ && (!player || player->getPlayerAreaId() == asInt(groupId_))) {
    if (chargeUsed_ < chargeCapacity_ && isUsable()) {
      if (player) updateNearFar(dt, player->getPlayerPosition());
      // Both timers advance after updateNearFar() has cleared one of them. The cleared one
      // therefore stays at a single frame's time while the other grows for as long as the player
      // stays on that side.
      nearTimer_ += dt;
      farTimer_ += dt;
    } else {
      stopChargeEffect(kEffectFar);
      stopChargeEffect(kEffectNear);
    }
    // The capacity test comes first, so a capacity near zero counts as empty without being divided
    // by.
    if (std::fabs(chargeCapacity_) < kFloatEpsilon || chargeUsed_ / chargeCapacity_ >= 1.0f) {
      playChargeEffect(kEffectEmpty, kEmptyEffect);
    } else {
      stopChargeEffect(kEffectEmpty);
    }
    updateChargeColour();
    return;
  }
  if (boxState_ != kGone) stopChargeEffects();
  updateChargeColour();
}

void Gimmick_ItemFolder::updateNearFar(float, const ovn::math::Vector4& playerPosition) {
  const ovn::math::Vector4 at = getPosition();
  const float dx = playerPosition.x - at.x;
  const float dy = playerPosition.y - at.y;
  const float dz = playerPosition.z - at.z;
  // Height counts in the distance, and a player exactly at the radius is still far.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) < checkRadius_) {
    farTimer_ = 0.0f;
    // The near effect starts at once, but the far one is held until the player has been inside for
    // more than half a second, so the two overlap. The other branch does the same in reverse.
    if (nearTimer_ > kEffectSwitchTime && farHandle_) stopChargeEffect(kEffectFar);
    playChargeEffect(kEffectNear, kNearEffect);
    if (!guideShown_) {
      message::appendData data;
      data.intsB.push(kGuideTutorial);
      data.bools.push(1);
      message::sendMessage({32, kCodeTutorial, 0}, message::ROUTE_LOCAL, false, data);
      guideShown_ = 1;
    }
  } else {
    nearTimer_ = 0.0f;
    if (farTimer_ > kEffectSwitchTime && nearHandle_) stopChargeEffect(kEffectNear);
    playChargeEffect(kEffectFar, kFarEffect);
  }
}

void Gimmick_ItemFolder::playChargeEffect(std::int32_t id, const char* name) {
  std::int32_t& handle = id == kEffectFar ? farHandle_ : id == kEffectNear ? nearHandle_ : emptyHandle_;
  if (handle) return;
  const std::int32_t played = playEffectAt(name, getPosition(), getRotation(), 1.0f, id, 0);
  // A result of 0 is stored as -1, so a failed start counts as playing and is not tried again
  // every frame. Stopping goes by effect id, so the stored value serves just as a mark.
  handle = played ? played : -1;
}

void Gimmick_ItemFolder::stopChargeEffect(std::int32_t id) {
  std::int32_t& handle = id == kEffectFar ? farHandle_ : id == kEffectNear ? nearHandle_ : emptyHandle_;
  if (!handle) return;
  stopEffects(id, false);
  handle = 0;
}

void Gimmick_ItemFolder::stopChargeEffects() {
  stopChargeEffect(kEffectFar);
  stopChargeEffect(kEffectNear);
  stopChargeEffect(kEffectEmpty);
}

void Gimmick_ItemFolder::updateChargeColour() {
  if (!isChargeBox() || !model_ || std::fabs(chargeCapacity_) < kFloatEpsilon) return;
  const float ratio = chargeUsed_ / chargeCapacity_;
  if (ratio >= 1.0f) {
    model_->setModelColour(1.0f, 1.0f, 1.0f);
    return;
  }
  // The shade rises to one half while charge is being used and then jumps to 1 when the box is
  // drained: 250 of 500 gives 0.25, and 500 of 500 gives 1.
  const float shade = 0.5f * std::max(ratio, 0.0f);
  model_->setModelColour(shade, shade, shade);
}

// Keeps chargeUsed_ between 0 and the capacity: with 480 of 500 used, an amount of 50 ends at 500.
// A negative amount gives charge back, down to 0 used.
void Gimmick_ItemFolder::applyCharge(float amount) {
  const float used = std::min(chargeCapacity_, chargeUsed_ + amount);
  chargeUsed_ = used > 0.0f ? used : 0.0f;
}

// ---- Messages -----------------------------------------------------------------------------

void Gimmick_ItemFolder::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  const std::int32_t self = asInt(getNameHash());
  switch (message.code) {
    case kCodeChargeDrawn: {
      if (!isChargeBox()) return;
      // With the flag set, the message carries ids and amounts in pairs, and one box may appear
      // several times: amounts 10 and 5 under its id make 15. Otherwise it carries one id and one
      // amount.
      if (data.bools.at(0)) {
        float sum = 0.0f;
        const std::uint32_t pairs = std::min(data.intsA.size(), data.floats.size());
        for (std::uint32_t i = 0; i < pairs; ++i) {
          if (data.intsA.at(i) == self) sum += data.floats.at(i);
        }
        if (sum > 0.0f) applyCharge(sum);
      } else if (data.intsA.size() > 0 && data.intsA.at(0) == self) {
        applyCharge(data.floats.at(0));
      }
      return;
    }
    case kCodeBreak:
      // Online, a hit reported by onDamage() takes effect here. A repeat that arrives during the
      // rupture is stopped by the state test in breakNow().
      if (data.intsA.size() > 0 && data.intsA.at(0) == self) breakNow();
      message::postMessageFloat({4, kCodeBreakAnswer, 0}, routeToHost(), false, self);
      return;
    case kCodeSupplyControl:
      // The second number is a group id, so one message steers all the boxes of that group.
      if (data.intsA.size() < 2 || data.intsA.at(1) != asInt(groupId_)) return;
      switch (data.intsA.at(0)) {
        case 1: supplyMode_ = data.intsB.at(0); break;
        case 7: forcedUsable_ = 1; break;
        case 8: forcedUsable_ = 0; break;
        default: break;
      }
      return;
    case kCodeSupplyGroup: {
      if (data.bools.size() < 5 || !data.bools.at(4) || data.intsA.at(0) != 7) return;
      const std::int32_t key = data.intsA.at(3);
      const std::int32_t group = data.intsA.at(1);
      // A known key has its group replaced in place, so a supply that moves does not leave its old
      // group usable.
      for (std::uint32_t i = 0; i < supplyGroupCount_; ++i) {
        if (supplyGroups_[i].key == key) {
          supplyGroups_[i].groupId = group;
          return;
        }
      }
      // The table holds eight keys; a ninth new key is dropped, while the known ones can still be
      // updated.
      if (supplyGroupCount_ < kSupplyGroupLimit) supplyGroups_[supplyGroupCount_++] = {key, group};
      return;
    }
    default:
      return;
  }
}

}  // namespace vask
