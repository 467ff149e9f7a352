/*
 * Builds a decorative model from its record and the gadget data row, then manages one wait effect
 * across two per-frame calls. execute decides whether the effect is allowed and colours one that
 * plays; draw starts or stops it, with effectAllowed_ and effectId_ carrying the state between
 * them. An effect started in draw therefore gets its camp colour in a later execute. loadModel and
 * createCollision use the record's own files and fall back to the base when the record names none.
 */
#include "game/stage/gadget/accessories_model.h"

#include <cstring>
#include <string>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/database/gadget_db.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_pool.h"
#include "game/rules/territory_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_collision.h"
#include "game/stage/gadget/gadget_kind.h"

namespace vask {

const float* Accessories_Model::campColour(std::int32_t owner) { return owner == 2 ? kOtherCampColour : kPlayerCampColour; }

Accessories_Model::Accessories_Model(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                     std::uint32_t groupId, const std::uint8_t* record, std::uint32_t dataId)
    : AccessoryGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  kindFlag_ = 0;
  readRecord(record);
}

Accessories_Model::~Accessories_Model() {
  // The wait effect was started with this gadget as its actor, so effects are stopped while the
  // gadget still exists.
  stopAllEffects();
  // The handler captures this, so the subscription ends before the members the handler writes to
  // are destroyed.
  subscription_.reset();
}

void Accessories_Model::readRecord(const std::uint8_t* record) {
  readRecordHead(record);
  if (!record) return;
  // Turns a missing text into an empty one, so the code below can test the first character without
  // a null check.
  const auto text = [record](std::uint32_t offset) {
    const char* value = gadgetRecordText(record, offset);
    return value ? value : "";
  };
  addShapesFromRecord(record);
  label_.assignCStr(text(96));
  if (label_.c_str()[0]) labelId_ = ovn::crc32String(label_.c_str());
  // Copied as raw bytes, so the value's type places no alignment demand on the record.
  std::memcpy(&placementValue_, record + 104, sizeof placementValue_);
  hiddenAtStart_ = record[108];
  areaMode_ = record[109];
  // The ending is added only to a name that is there: "rock" becomes "rock.mdl". A bare ".mdl"
  // would not be empty, and loadModel would then no longer fall back to the base's model.
  if (const char* model = text(120); model[0]) modelFile_.assignCStr((std::string(model) + ".mdl").c_str());
  collisionFile_.assignCStr(text(128));
  auxText_.assignCStr(text(136));
}

bool Accessories_Model::query() {
  // The base is asked on each call, and setupState_ moves only once it reports done. States 0 and
  // 1 each return false, so the placement comes on the third such call at the earliest.
  if (!AccessoryGadgetBase::query()) return false;
  switch (setupState_) {
    case 0:
      setupState_ = 1;
      return false;
    case 1:
      if (gadgetData_) {
        // Keeps a pointer to the row's text, not a copy, so the row has to outlive its use in
        // playWaitEffect.
        if (gadgetData_->wait_effect[0]) waitEffectName_ = gadgetData_->wait_effect;
        if (std::strcmp(getParamText("set_camp_color"), "TRUE") == 0) campColour_ = 1;
      }
      setupState_ = 2;
      return false;
    case 2:
      setUpModelPlacement();
      setupState_ = 3;
      return true;
    default:
      return true;
  }
}

bool Accessories_Model::loadModel() {
  if (modelFile_.c_str()[0] == '\0') return AccessoryGadgetBase::loadModel();
  // A model that already exists is kept, so a repeated call does not load it twice.
  if (!model_) {
    // Without a data row the model gets the flags without shadow; the two sets differ only in bit
    // 0x2.
    const bool shadow = gadgetData_ && gadgetData_->shadow;
    model_ = std::make_shared<AnimatedModel>(shadow ? kOwnModelShadowFlags : kOwnModelFlags);
    model_->loadModel(modelFile_.c_str(), 0);
  }
  return true;
}

bool Accessories_Model::createCollision() {
  if (collisionFile_.c_str()[0] == '\0') return AccessoryGadgetBase::createCollision();
  GadgetCollisionParams params;
  params.name.assignCStr(collisionFile_.c_str());
  params.type = GadgetCollision::kMeshFile;
  collision_ = std::make_shared<GadgetCollision>(this, params);
  return true;
}

void Accessories_Model::setUpModelPlacement() {
  setUpPlacement();
  ready_ = 1;
  // Collision is switched on after setUpPlacement, not before the gadget has been placed.
  if (collision_) setCollisionEnabled(true);
  // startIdleMotion uses model_ unchecked, so this return upholds its precondition.
  if (!model_) return;
  const std::int32_t motions = countMotions();
  // Motions are numbered from 0: with three of them the bounds are 0 and 2. An empty set never
  // gets here, where the upper bound would be -1.
  if (motions > 0) startIdleMotion(ovn::randomRange(0, motions - 1));
}

std::int32_t Accessories_Model::countMotions() const {
  const MotionPackCore* pack = motionSetHandle_.pack();
  return pack ? static_cast<std::int32_t>(pack->entryCount()) : 0;
}

void Accessories_Model::startIdleMotion(std::int32_t motion) {
  model_->changeMotion(0, motion, 0.0f, true, true);
  // The motion has to be set first, because the end frame is asked of layer 0. The random start
  // keeps copies of one model from all moving in step.
  model_->setMotionFrame(0, ovn::randomFloatRange(0.0f, model_->getMotionEndFrame(0)));
  model_->setMotionSpeed(0, 1.0f);
}

void Accessories_Model::execute(float dt) {
  AccessoryGadgetBase::execute(dt);
  // While halted, the area test is skipped and effectAllowed_ keeps its last value, but the
  // colouring further down still runs.
  if (!isHalted()) {
    effectAllowed_ = 1;
    const GameTask* game = GameTask::getInstance();
    const PlayerActor* player = game ? game->getPlayer() : nullptr;
    if (!player || player->getPlayerAreaId() != static_cast<std::int32_t>(groupId_)) {
      stopWaitEffect();
      // Clearing the permission as well as stopping the effect matters: draw would otherwise start
      // it again in the same frame.
      effectAllowed_ = 0;
      return;
    }
  }
  if (effectId_ == 0) return;
  const TerritoryManager* territory = TerritoryManager::instance();
  // Asked every frame, so a change of owner recolours an effect that is already playing. Without a
  // territory manager owner 1 is assumed, which gives the player camp's colour.
  setWaitEffectColour(campColour(territory ? territory->getAreaOwner(groupId_) : 1));
}

void Accessories_Model::draw(float dt) {
  AccessoryGadgetBase::draw(dt);
  if (!isActive()) {
    stopWaitEffect();
    return;
  }
  // When playWaitEffect fails it returns 0, so the next draw of an active gadget tries again.
  if (effectAllowed_ && effectId_ == 0 && waitEffectName_) effectId_ = playWaitEffect();
}

std::int32_t Accessories_Model::playWaitEffect() {
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->findByName(waitEffectName_, found) || !found.container) return 0;
  const ovn::math::Vector4& p = getPosition();
  const ovn::math::Vector4& r = getRotation();
  const float at[4] = {p.x, p.y, p.z, p.w};
  const float turn[4] = {r.x, r.y, r.z, r.w};
  const std::int32_t id = found.container->playWithOffsetForActor(static_cast<std::uint32_t>(found.index), this,
                                                                 nullptr, at, turn, scale_.x, 0, 1, 1.0f);
  // A negative id becomes 0, the one value that means no effect; kept as it is, it would pass for
  // a playing effect and block further starts.
  return id < 0 ? 0 : id;
}

void Accessories_Model::setWaitEffectColour(const float colour[4]) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->setColor(effectOwner(), effectId_, colour);
}

void Accessories_Model::stopWaitEffect() {
  if (effectId_ != 0) stopEffects(effectId_, false);
  effectId_ = 0;
}

void Accessories_Model::onMessage(const message::messageData& message) {
  if (isHideRequest(message.code)) {
    setAllEffectFlags(kEffectHidden, true);
    enabled_ = 0;
  } else if (isShowRequest(message.code)) {
    setAllEffectFlags(kEffectHidden, false);
    enabled_ = 1;
  }
}

}  // namespace vask
