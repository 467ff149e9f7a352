/*
 * Runs the life of every item box, from the roll or message that creates it to the release of its
 * memory. The drop methods choose a kind and a model and end in spawnBox, which fills a box and
 * appends it to boxes_; from then on execute advances each box once per frame through updateBox.
 * Other methods ask for a box's removal by setting its state, and only execute and the destructor
 * free it. pickUp either hands the item out at once or, online, parks the box until onPickDecision
 * settles it. A frame's execute must come before draw, because draw relies on the shown_ flag and
 * world matrix that execute leaves behind.
 */
#include "game/actor/enemy_side.h"
#include "game/item/item_drop_manager.h"

#include <cmath>
#include <new>
#include <numbers>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/database/item_data.h"
#include "game/item/item_player.h"
#include "game/net/net_task.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/stage/step_echo.h"

namespace vask {

using message::appendData;
using message::messageData;
using ovn::math::Vector4;

namespace {

constexpr std::int32_t kDropManagerCategoryMask = 5;  // categories 1 and 4
constexpr std::uint32_t kModelFlags = 0x8007;
// Speeds are in units per second and accelerations in units per second squared, since updateBox
// multiplies them by dt.
constexpr float kGravity = 20.0f;
// Negative, so that a landing turns the fall into a rise: hitting the ground at -10 sends the box
// up again at 4.
constexpr float kBounceFactor = -0.4f;
// A bouncing box that reaches the ground with a vertical speed between this and kStopAbove settles
// instead of bouncing again.
constexpr float kStopBelow = -0.5f;
constexpr float kStopAbove = 0.1f;
constexpr float kHomingAcceleration = 60.0f;
constexpr float kHomingTopSpeed = 30.0f;

// modelIndex mirrors the row's place in the table and is not read by the lookups; rowOf computes
// the row from the index, so rows must stay in order without gaps.
struct ModelRow {
  std::int32_t modelIndex;
  const char* path;
  const char* firstEffect;
  const char* secondEffect;
  const char* pickUpEffect;
};

// Row 0 is the fallback (index -1); row i + 1 is model i.
constexpr ModelRow kModelRows[ItemDropManager::kModelCount + 1] = {
    {-1, nullptr, nullptr, nullptr, nullptr},
    {0, "resource/common/model/gim_drop_01.mdl", "xg_com_001_11", nullptr, "xb_cord_hael_000_00"},
    {1, "resource/common/model/gim_drop_02.mdl", "xg_com_001_11", nullptr, "xb_cord_hael_000_00"},
    {2, "resource/common/model/gim_drop_03.mdl", "xg_com_001_10", nullptr, "xb_common_any_016_00"},
    {3, "resource/common/model/gim_drop_04.mdl", "xg_com_001_10", nullptr, "xb_common_any_016_00"},
    {4, "resource/common/model/gim_drop_05.mdl", "xg_com_001_14", nullptr, "xb_common_any_017_00"},
    {5, "resource/common/model/gim_drop_06.mdl", "xg_com_001_13", nullptr, "xb_common_any_015_10"},
    {6, "resource/common/model/gim_drop_17.mdl", "xg_com_001_13", nullptr, "xb_common_any_015_10"},
    {7, "resource/common/model/gim_drop_07.mdl", "xg_com_001_12", nullptr, "xb_common_any_015_00"},
    {8, "resource/common/model/gim_drop_16.mdl", "xg_com_001_12", nullptr, "xb_common_any_015_00"},
    {9, "resource/common/model/gim_drop_08.mdl", "xg_com_001_12", nullptr, "xb_common_any_015_00"},
    {10, "resource/common/model/gim_drop_09.mdl", "xg_com_001_10", "xg_com_216_00", "xb_common_any_015_00"},
    {11, "", nullptr, nullptr, nullptr},
    {12, "resource/common/model/gim_drop_10.mdl", "xg_com_001_10", "xg_com_216_01", "xb_common_any_015_00"},
    {13, "resource/common/model/gim_drop_11.mdl", "xg_com_001_16", "xg_com_215_00", "xb_common_any_015_10"},
    {14, "resource/common/model/gim_drop_12.mdl", "xg_com_001_16", nullptr, "xb_common_any_015_10"},
    {15, "resource/common/model/gim_drop_13.mdl", "xg_com_001_16", nullptr, "xb_common_any_015_10"},
    {16, "resource/common/model/gim_drop_14.mdl", "xg_com_001_16", nullptr, "xb_common_any_015_10"},
    {17, "resource/common/model/gim_drop_15.mdl", "xg_com_001_16", nullptr, "xb_common_any_015_10"},
};

// The rows' effect name ids, hashed once.
struct EffectIds {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  std::uint32_t pickUp = 0;
};

// 0 stands for no effect: startEffects and playPickUpEffect both skip an id of 0.
std::uint32_t idOrNone(const char* name) { return name ? ovn::crc32String(name) : 0; }

// row must come from rowOf, because the array access is unchecked. The table is built on the first
// call and kept, so later calls hash nothing.
const EffectIds& effectIdsOf(std::int32_t row) {
  static const auto table = [] {
    struct Table {
      EffectIds ids[ItemDropManager::kModelCount + 1];
    } built;
    for (std::int32_t i = 0; i <= ItemDropManager::kModelCount; ++i) {
      built.ids[i] = {idOrNone(kModelRows[i].firstEffect), idOrNone(kModelRows[i].secondEffect),
                      idOrNone(kModelRows[i].pickUpEffect)};
    }
    return built;
  }();
  return table.ids[row];
}

// The table row of a model index; a model index the table lacks uses row 0.
std::int32_t rowOf(std::int32_t modelIndex) {
  // Model 4 gives row 5; -1 and 18 both give row 0, which has no path and no effects.
  return modelIndex >= 0 && modelIndex < ItemDropManager::kModelCount ? modelIndex + 1 : 0;
}

struct KindModel {
  std::int32_t kind;
  std::int32_t model;
};

// Kinds mean different things to the two maps: kind 3 exists only here and kind 13 only in the
// character map, yet both show model 1. A new kind must be added to each map whose callers may
// drop it.
constexpr KindModel kGeneralMap[] = {{3, 1},   {5, 3},   {10, 5},  {11, 6},  {17, 7},  {18, 14},
                                     {19, 15}, {20, 16}, {22, 0},  {24, 2},  {26, 4},  {33, 10},
                                     {35, 12}, {40, 17}, {50, 13}, {60, 8}};
// Kind 34 leads to model 11, whose row has an empty path, so its box gets a model object but loads
// no file.
constexpr KindModel kCharacterMap[] = {{12, 0},  {13, 1},  {14, 3},  {15, 5},  {16, 7},  {18, 14},
                                       {19, 15}, {20, 16}, {21, 6},  {23, 2},  {25, 4},  {33, 10},
                                       {34, 11}, {35, 12}, {40, 17}, {50, 13}, {60, 8}};

// Linear search in which the first match wins. The result for a missing kind is -2 rather than -1,
// because spawnBox accepts -1 as the fallback row while the callers must be able to stop before
// it.
template <std::size_t N>
std::int32_t modelIn(const KindModel (&map)[N], std::int32_t kind) {
  for (const KindModel& entry : map) {
    if (entry.kind == kind) return entry.model;
  }
  return -2;
}

// Squared, so that comparisons with a squared radius or step need no square root; w is ignored.
float distanceSq(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The host and an offline game handle the message themselves; other machines send it to the host.
std::int32_t routeToHost() { return message::isHostOrOffline() ? message::ROUTE_LOCAL : message::ROUTE_HOST; }

}  // namespace

// ---- Creation ----

ItemDropManager* ItemDropManager::createInstance(ovn::TaskBase* parent) {
  // A second call returns the existing instance and ignores its parent argument.
  if (!instance_ && parent) instance_ = new (kTag) ItemDropManager(parent);
  return instance_;
}

// The callback captures this. subscription_ is the last member declared, so it is built after the
// fields the handlers use and is destroyed before them.
ItemDropManager::ItemDropManager(ovn::TaskBase* parent)
    : TaskBase(parent, kTag, 1, 0),
      baseMatrix_(ovn::math::matrixIdentity()),
      subscription_(kDropManagerCategoryMask, [this](const messageData& message) { onMessage(message); }) {
  boxes_.setGrowth(2.0f);
}

ItemDropManager::~ItemDropManager() {
  for (ItemBox* box : boxes_) {
    // Effects go first, because their requests were started with the box's model, which destroyBox
    // frees.
    stopEffects(*box);
    destroyBox(box);
  }
  boxes_.clear();
  // Covers effects started with this manager as owner that no box tracks, such as the pick-up
  // effect.
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->clearFlags(this, -2, ~0u);
  if (instance_ == this) instance_ = nullptr;
}

std::int32_t ItemDropManager::generalModelOf(std::int32_t kind) { return modelIn(kGeneralMap, kind); }
std::int32_t ItemDropManager::characterModelOf(std::int32_t kind) { return modelIn(kCharacterMap, kind); }

// Through the maps these are the gold kinds (models 14 to 17) and kinds 16, 17 and 60 (models 7
// and 8); model 9 is what rollEnemyDrop uses for the other stage drops.
bool ItemDropManager::isHomingModel(std::int32_t modelIndex) {
  return (modelIndex >= 7 && modelIndex <= 9) || (modelIndex >= 14 && modelIndex <= 17);
}

// ---- Drops ----

std::int32_t ItemDropManager::rollEnemyDrop(const Vector4& position, std::int32_t charaKind, std::int32_t areaId,
                                            std::int32_t ownerMask, bool noEnemyExtras, bool secondRoll) {
  // The rolls are tried in a fixed order and the first hit ends the method, so a later kind's real
  // chance depends on the earlier ones failing. Reordering the tests changes the drop rates even
  // with the same data.
  if (NetTask::isOnlineActive()) return -1;
  const ItemData* items = ItemData::getInstance();
  if (!items) return -1;
  const Vector4 velocity = defaultVelocity();
  const auto box = [&](std::int32_t kind, std::int32_t model) {
    spawnBox(position, model, areaId, ownerMask, kind, velocity, -1, 0, 0, -1);
    return kind;
  };
  // These five kinds never leave empty-handed: if rolls 13 and 12 both fail, kind 18 is given
  // directly without a box. With noEnemyExtras set they go through the ordinary rolls below.
  if (charaKind >= 501 && charaKind <= 505 && !noEnemyExtras) {
    if (items->rollDrop(13)) return box(13, 1);
    if (items->rollDrop(12)) return box(12, 0);
    giveDirect(position, 18, -1);
    return 18;
  }
  // A second roll skips kinds 23 and 14 but still tries all the others.
  if (!secondRoll && items->rollDrop(23)) return box(23, 2);
  if (!secondRoll && items->rollDrop(14)) return box(14, 3);
  if (items->rollDrop(21)) return box(21, 5);
  const std::int32_t picked = items->pickStageDrop(stageDropColumn());
  if (picked > 0) {
    // Kind 16 needs no counter check, as its box carries an id that spawnBox draws from a list.
    // Other stage drops check a character counter: 1 for kind 31, 2 for kind 32, 0 for the rest.
    // When that counter is full, or there is no actor manager, the id is returned but no box is
    // made.
    if (picked != 16) {
      const std::int32_t counter = picked == 31 ? 1 : (picked == 32 ? 2 : 0);
      const ActorManager* actors = ActorManager::getInstance();
      if (!actors || actors->isCharaCounterFull(counter)) return picked;
    }
    box(picked, picked == 16 ? 7 : 9);
    return picked;
  }
  if (items->rollDrop(13)) return box(13, 1);
  if (items->rollDrop(12)) return box(12, 0);
  if (items->rollDrop(19)) {
    giveDirect(position, 19, -1);
    return 19;
  }
  return -1;
}

void ItemDropManager::dropKind(const Vector4& position, std::int32_t areaId, std::int32_t ownerMask,
                               std::int32_t kind, std::int32_t param) {
  if (NetTask::isOnlineActive()) return;
  // The map is checked before spawning, so a kind it lacks ends here without making room for a new
  // box.
  const std::int32_t model = characterModelOf(kind);
  if (model == -2) return;
  spawnBox(position, model, areaId, ownerMask, kind, defaultVelocity(), param, 0, 0, -1);
}

void ItemDropManager::dropFromGadget(const Vector4& position, std::int32_t areaId, std::int32_t kind,
                                     std::int32_t boxId, std::int32_t extra) {
  // Unlike dropKind this also works online. boxId is what later lets removeBox and onPickDecision
  // find this box again.
  spawnByKind(position, areaId, kind, defaultVelocity(), -1, 0, boxId, extra);
}

void ItemDropManager::spawnByKind(const Vector4& position, std::int32_t areaId, std::int32_t kind,
                                  const Vector4& velocity, std::int32_t param, std::int32_t flags, std::int32_t boxId,
                                  std::int32_t extra) {
  const std::int32_t model = generalModelOf(kind);
  if (model == -2) return;
  // The owner mask is 0, since drops by message or gadget name no dropper.
  spawnBox(position, model, areaId, 0, kind, velocity, param, flags, boxId, extra);
}

bool ItemDropManager::spawnBox(const Vector4& position, std::int32_t modelIndex, std::int32_t areaId,
                               std::int32_t ownerMask, std::int32_t kind, const Vector4& velocity,
                               std::int32_t param, std::int32_t flags, std::int32_t boxId, std::int32_t extra) {
  const ItemData* items = ItemData::getInstance();
  // The kind's on-field limit: at the limit the oldest resting box of the
  // kind makes room (the new one is spawned all the same).
  const std::int32_t limit = items ? items->getDropLimit(kind) : 0;
  std::int32_t sameKind = 0;
  for (const ItemBox* box : boxes_) sameKind += box->kind_ == kind ? 1 : 0;
  if (sameKind >= limit && boxes_.count() > 0) {
    for (ItemBox* box : boxes_) {
      // Only a resting box can be retired, so a burst whose boxes are all still loading or falling
      // may exceed the limit for a while. boxes_ is filled at the end, which makes the first match
      // the oldest.
      if (box->kind_ == kind && box->state_ == kResting) {
        box->state_ = kVanishing;
        break;
      }
    }
  }
  std::int32_t amount = 0;
  // These kinds are containers: param is the id handed out on pick-up. A caller's param of 0 or
  // more is kept, and a negative one draws from list B for kind 60 or list A for 16 and 17.
  if (kind == 16 || kind == 17 || kind == 60) {
    if (param < 0) {
      param = !items ? -1 : (kind == 60 ? items->pickFromListB() : items->pickFromListA());
      if (param < 0) return false;
    }
  } else if (isGoldKind(kind)) {
    // For gold, param is the amount: 250 gives 250, 0 stays 0 and a negative value means 1000.
    // param is then reset to -1 so that pickUp hands out the kind itself and not the amount as an
    // id.
    amount = param < 0 ? 1000 : param;
    param = -1;
  } else {
    param = -1;
  }

  void* block = ovn::memory::allocate(sizeof(ItemBox), "ItemDropManager::ItemBox", 0);
  if (!block) return false;
  auto* box = new (block) ItemBox();
  const std::int32_t row = rowOf(modelIndex);
  void* modelBlock = ovn::memory::allocate(sizeof(AnimatedModel), "ItemBoxModel", 0);
  // If this allocation fails the box still exists without a model: it falls and can be picked up,
  // and the code that uses model_ tests it for null.
  if (modelBlock) {
    box->model_ = new (modelBlock) AnimatedModel(kModelFlags);
    const char* path = kModelRows[row].path;
    if (path && path[0] != '\0') box->model_->loadModel(path, 0);
  }
  box->areaId_ = areaId;
  box->ownerMask_ = ownerMask;
  box->modelIndex_ = modelIndex;
  box->kind_ = kind;
  box->param_ = param;
  box->amount_ = amount;
  // With kNoBoxEffects both name ids stay 0, which makes startEffects skip the slots. The pick-up
  // effect is looked up by model and plays regardless.
  if ((flags & kNoBoxEffects) == 0) {
    box->effects_[0].nameId = effectIdsOf(row).first;
    box->effects_[1].nameId = effectIdsOf(row).second;
  }
  box->bounce_ = (flags & kBouncing) != 0 ? 1 : 0;

  // The ground: the collision world under the point, else the area's
  // ground, else height 0.
  box->position_ = position;
  // The box rests one unit above the ground, so both the start and groundY_ are raised by 1. For a
  // drop at height 5 the box starts at 6 and the ray runs from 6.1 down to -24; a floor at 5 gives
  // a groundY_ of 6.
  box->position_.y += 1.0f;
  box->groundY_ = 0.0f;
  jux::CollisionHitList hits;
  const Vector4 from{box->position_.x, box->position_.y + 0.1f, box->position_.z, 0.0f};
  const Vector4 to{box->position_.x, box->position_.y - 30.0f, box->position_.z, 0.0f};
  float ground = 0.0f;
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (collision && collision->rayTestNearest(from, to, 3, nullptr, &hits) && hits.count() > 0) {
    box->groundY_ = hits.at(0).position.y + 1.0f;
  } else if (probeGroundHeight(areaId, box->position_, 10.0f, -10.0f, ground, false)) {
    box->groundY_ = ground + 1.0f;
  }

  // Squared distance, so the player picks the box up within 2 units.
  box->pickRadiusSq_ = 4.0f;
  box->rotation_.y = ovn::randomFloatRange(0.0f, 2.0f * std::numbers::pi_v<float>);
  box->velocityX_ = velocity.x;
  box->velocityY_ = velocity.y;
  box->velocityZ_ = velocity.z;
  // Seconds a homing box rests before it flies; other models never read it.
  box->homingDelay_ = isGoldKind(kind) ? 1.0f : 3.0f;
  box->boxId_ = boxId;
  box->extra_ = extra;
  // The box is first updated by the next execute that gets past its early returns, and it cannot
  // be picked up or removed by id until it leaves this state.
  box->state_ = kLoading;
  boxes_.push(box);
  return true;
}

// Posts the item as if it had been picked up, for drops that leave nothing on the ground.
void ItemDropManager::giveDirect(const Vector4& position, std::int32_t kind, std::int32_t param) {
  appendData data;
  data.intsB.push(kind);
  data.intsB.push(param);
  data.pushVector(position);
  message::sendMessage({512, kGiveItem, -1}, message::ROUTE_LOCAL, false, data);
  echoStep("item: picked up %d", kind);
}

bool ItemDropManager::removeBox(std::int32_t boxId) {
  // 0 is the id of boxes whose dropper gave none, so matching it would remove an unrelated box.
  if (boxId == 0) return false;
  for (ItemBox* box : boxes_) {
    if (box->boxId_ == boxId && (box->state_ == kFalling || box->state_ == kResting)) {
      box->state_ = kVanishing;
      return true;
    }
  }
  return false;
}

void ItemDropManager::collectBoxesOfModel(std::int32_t modelIndex) {
  ActorBase* player = itemPlayer();
  if (!player) return;
  for (ItemBox* box : boxes_) {
    if (box->modelIndex_ != modelIndex) continue;
    appendData data;
    data.intsB.push(box->kind_);
    // The item is given at the player's position, not where the box lies. The boxes vanish without
    // a pick-up effect, because kVanishing skips the kPicked step.
    data.pushVector(player->getPosition());
    message::sendMessage({512, kGiveItem, -1}, message::ROUTE_LOCAL, false, data);
    box->state_ = kVanishing;
  }
}

void ItemDropManager::stopBoxEffects(bool flag) {
  if (!flag) return;
  for (ItemBox* box : boxes_) {
    if (!box->shown_) continue;
    stopEffects(*box);
    // Clearing shown_ also hides the box from draw, and it makes execute restart the effects of a
    // resting box once it is shown again.
    box->shown_ = 0;
  }
}

// ---- Frame ----

void ItemDropManager::execute(float dt) {
  ActorBase* player = itemPlayer();
  if (!player) return;
  if (enemyManagerIsEventStop()) {
    stopBoxEffects(true);
    return;
  }
  // With an inactive player the boxes freeze in place, but draw goes on showing those already
  // visible.
  if (!player->isActorActive()) return;
  const bool eventFreeze = ActorManager::inEventMode();
  // Backwards, so that eraseAt does not shift a box that is still to be visited.
  for (std::uint32_t i = boxes_.count(); i-- > 0;) {
    ItemBox* box = boxes_[i];
    if (box->state_ == kDestroyed) {
      destroyBox(box);
      boxes_.eraseAt(i);
      continue;
    }
    // A player whose area mask is 0 counts as being in no area, so every box is then treated as
    // outside.
    const bool inPlayerArea = box->areaId_ == player->getAreaId() && player->getAreaMask() != 0;
    bool drawn = false;
    // drawn stays false unless the box's state sets it, so boxes that are loading, vanishing or
    // fading count as hidden.
    updateBox(*box, *player, inPlayerArea, eventFreeze, dt, drawn);
    if (drawn) {
      placeModel(*box);
      // A resting box shown again restarts its effects (a homing box only
      // before it starts flying).
      if (!box->shown_ && box->state_ == kResting && (!isHomingModel(box->modelIndex_) || box->homingDelay_ > 0.0f)) {
        startEffects(*box);
      }
      box->shown_ = 1;
    } else if (box->shown_) {
      stopEffects(*box);
      box->shown_ = 0;
    }
  }
}

// Performs one step of the box's state. It never frees the box; it only marks it kDestroyed, and
// execute releases it on its next pass, so the reference stays valid throughout.
void ItemDropManager::updateBox(ItemBox& box, ActorBase& player, bool inPlayerArea, bool eventFreeze, float dt,
                                bool& drawn) {
  switch (box.state_) {
    case kLoading:
      // The box waits while the model's update returns true; a box without a model starts falling
      // at once.
      if (!box.model_ || !box.model_->update()) {
        if (box.model_) box.model_->setModelOpacity(1.0f);
        box.state_ = kFalling;
      }
      return;
    case kFalling: {
      // During an event a box outside the player's area does not fall: a homing one is collected
      // on the spot, any other hangs where it is until the event ends or the player enters the
      // area.
      if (!inPlayerArea && eventFreeze) {
        if (isHomingModel(box.modelIndex_)) pickUp(box, player, true);
        return;
      }
      // Boxes outside the player's area fall unseen.
      drawn = inPlayerArea;
      box.position_.y += box.velocityY_ * dt;
      box.velocityY_ -= kGravity * dt;
      box.position_.x += box.velocityX_ * dt;
      box.position_.z += box.velocityZ_ * dt;
      if (box.position_.y <= box.groundY_) {
        // Successive landings at about -10, -4, -1.6 and -0.64 still bounce; the next, at about
        // -0.26, lies inside the stop range and the box rests. A box without kBouncing rests at
        // its first contact at any speed.
        if (box.bounce_ && !(box.velocityY_ > kStopBelow && box.velocityY_ < kStopAbove)) {
          box.velocityY_ *= kBounceFactor;
        } else {
          box.position_.y = box.groundY_;
          box.state_ = kResting;
          startEffects(box);
        }
      }
      return;
    }
    case kResting: {
      if (!inPlayerArea) {
        // Homing boxes left behind in another area are collected automatically rather than lost;
        // the others stay until the player returns.
        if (isHomingModel(box.modelIndex_)) pickUp(box, player, true);
        return;
      }
      drawn = true;
      box.rotation_.y += std::numbers::pi_v<float> * dt;
      // Tested before the homing steps, so it serves both a player walking into the box and a
      // homing box that has reached the player.
      if (distanceSq(player.getPosition(), box.position_) < box.pickRadiusSq_) {
        pickUp(box, player, eventFreeze);
        return;
      }
      if (!isHomingModel(box.modelIndex_)) return;
      if (eventFreeze) {
        pickUp(box, player, true);
        return;
      }
      if (box.homingDelay_ > 0.0f) {
        box.homingDelay_ -= dt;
        // The effects belong to the resting box and end as it takes off; execute checks
        // homingDelay_ so as not to restart them in flight.
        if (box.homingDelay_ <= 0.0f) stopEffects(box);
        return;
      }
      // Speed grows from 0 and reaches the top of 30 after half a second of flight.
      box.homingSpeed_ = std::min(box.homingSpeed_ + kHomingAcceleration * dt, kHomingTopSpeed);
      const float step = dt * box.homingSpeed_;
      Vector4 target = player.getPosition();
      target.y += 1.0f;
      const float remaining = distanceSq(target, box.position_);
      // The step would overshoot the target, so the box is put on the player's position and the
      // radius test picks it up next frame. At speed 30 and a dt of 0.02 the step is 0.6, so this
      // happens below a distance of 0.6.
      if (step * step > remaining) {
        box.position_ = player.getPosition();
      } else {
        const float length = std::sqrt(remaining);
        box.position_.x += (target.x - box.position_.x) / length * step;
        box.position_.y += (target.y - box.position_.y) / length * step;
        box.position_.z += (target.z - box.position_.z) / length * step;
      }
      return;
    }
    // The box keeps spinning but is no longer tested for pick-up, so a single request goes out;
    // onPickDecision moves it on.
    case kWaitingForHost:
      if (!inPlayerArea) return;
      drawn = true;
      box.rotation_.y += std::numbers::pi_v<float> * dt;
      return;
    case kPicked:
      // Must run before the vanishing step, which shares the rest of the work.
      playPickUpEffect(box, player);
      [[fallthrough]];
    case kVanishing:
      stopEffects(box);
      if (box.model_) box.model_->setModelOpacity(-1.0f);
      box.stateCounter_ = 0;
      box.state_ = kFading;
      return;
    case kFading:
      if (box.stateCounter_ == 0) stopEffects(box);
      // The counter goes from 0 to 6, so the box spends seven updates here; the one that finds 6
      // marks it destroyed, and the following execute frees it.
      if (box.stateCounter_ > 5) box.state_ = kDestroyed;
      ++box.stateCounter_;
      return;
    default:
      return;
  }
}

// Leaves the resting or falling state on both paths, which keeps the next frame from handing out
// the same box twice. Online nothing is given here: the item is given only when the host's
// decision arrives.
void ItemDropManager::pickUp(ItemBox& box, ActorBase& player, bool autoCollected) {
  if (NetTask::isOnlineActive()) {
    appendData data;
    data.pushVector(player.getPosition());
    data.pushId(player.getNameHash());
    data.pushInt(box.boxId_);
    data.intsB.push(player.getNetIndex());
    data.intsB.push(box.areaId_);
    data.intsB.push(box.kind_);
    data.intsB.push(box.extra_);
    message::sendMessage({4, kPickRequest, -1}, routeToHost(), false, data);
    box.state_ = kWaitingForHost;
    return;
  }
  appendData data;
  // A container box of kind 16 with param_ 205 gives item 205; with param_ -1, as for gold and
  // plain items, the kind itself is given.
  const std::int32_t item = box.param_ > 0 ? box.param_ : box.kind_;
  data.intsB.push(item);
  data.intsB.push(box.amount_);
  data.pushVector(player.getPosition());
  data.pushBool(autoCollected);
  message::sendMessage({512, kGiveItem, -1}, message::ROUTE_LOCAL, false, data);
  echoStep("item: picked up %d", item);
  // Automatic collection skips the pick-up effect, since the player did not touch the box.
  box.state_ = autoCollected ? kVanishing : kPicked;
}

// One effect is tracked for the whole manager, so each pick-up stops the previous one, even if the
// new box has no effect of its own. It plays on the hero's model and thus outlives the box.
void ItemDropManager::playPickUpEffect(const ItemBox& box, ActorBase& hero) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (effects && pickUpEffect_ > 0) effects->stopRequest(static_cast<std::uint32_t>(pickUpEffect_), false);
  pickUpEffect_ = -1;
  EffectPool::Found found;
  const EffectPool* pool = EffectPool::getInstance();
  const std::uint32_t effectId = effectIdsOf(rowOf(box.modelIndex_)).pickUp;
  if (effectId == 0 || !pool || !pool->find(effectId, found)) return;
  const std::int32_t serial = found.container->playSerial(static_cast<std::uint32_t>(found.index), this,
                                                          hero.getModel(-1), 0, 0, 1.0f, 0, 0);
  pickUpEffect_ = serial > 0 ? serial : -1;
}

void ItemDropManager::startEffects(ItemBox& box) {
  const EffectPool* pool = EffectPool::getInstance();
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!pool) return;
  for (std::int32_t i = 0; i < box.effectCount_; ++i) {
    EffectSlot& slot = box.effects_[i];
    if (slot.nameId == 0) continue;
    // A box that lands in the same frame it is first shown gets here twice, from updateBox and
    // from execute; this test prevents a second copy.
    if (slot.handle > 0 && effects && effects->isRequestAlive(static_cast<std::uint32_t>(slot.handle))) continue;
    EffectPool::Found found;
    if (!pool->find(slot.nameId, found)) continue;
    const std::int32_t serial =
        found.container->playSerial(static_cast<std::uint32_t>(found.index), this, box.model_, 1 << i, 0, 1.0f, 0, 0);
    slot.handle = serial > 0 ? serial : -1;
  }
}

// Can be called repeatedly: handles are reset to -1, so later calls find nothing to stop.
void ItemDropManager::stopEffects(ItemBox& box) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (EffectSlot& slot : box.effects_) {
    if (slot.handle > 0 && effects) effects->stopRequest(static_cast<std::uint32_t>(slot.handle), false);
    slot.handle = -1;
  }
}

// The rotation is applied before the translation, so the box spins about its own position.
void ItemDropManager::placeModel(ItemBox& box) {
  if (!box.model_) return;
  ovn::math::Matrix4 world = ovn::math::matrixMultiply(baseMatrix_, ovn::math::makeRotationY(box.rotation_.y));
  world = ovn::math::postTranslate(world, box.position_);
  box.model_->setWorldMatrix(world);
  box.model_->update();
}

void ItemDropManager::destroyBox(ItemBox* box) {
  if (box->model_) {
    // Both blocks come from ovn::memory::allocate with placement new, so the destructors are
    // called by hand and the memory goes back through release; delete would not match. ItemBox
    // does not free its model, so that must come first.
    box->model_->~AnimatedModel();
    ovn::memory::release(box->model_);
  }
  box->~ItemBox();
  ovn::memory::release(box);
}

void ItemDropManager::draw(float dt) {
  // The same event-stop and player conditions as in execute, so boxes that were not updated for
  // these reasons are not drawn either.
  if (enemyManagerIsEventStop() || !itemPlayer()) return;
  for (ItemBox* box : boxes_) {
    if (box->shown_ && box->model_) box->model_->updateAndDraw(dt, 0.0f);
  }
}

// ---- Messages ----

void ItemDropManager::onMessage(const messageData& message) {
  if (message.code == kDropBurst) {
    onDropBurst(message);
  } else if (message.code == kPickDecision) {
    onPickDecision(message);
  }
}

void ItemDropManager::onDropBurst(const messageData& message) {
  const appendData& data = message.data;
  // intsA holds the area and then one flags value per drop, intsB holds kind and param in pairs,
  // and vectors holds the positions. Drop 1 therefore reads intsA 2, intsB 2 and 3, and vector 1;
  // five values in intsB make two drops and the odd one is ignored.
  const std::int32_t areaId = data.intsA.at(0);
  const std::uint32_t pairs = data.intsB.size() / 2;
  for (std::uint32_t i = 0; i < pairs; ++i) {
    // A pair without a position ends the burst; a position that is not a
    // finite point (a damaged forwarded message) drops nothing.
    if (i >= data.vectors.size()) break;
    const Vector4& at = data.vectors.at(i);
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) continue;
    spawnByKind(at, areaId, data.intsB.at(2 * i), defaultVelocity(), data.intsB.at(2 * i + 1),
                data.intsA.at(i + 1), 0, -1);
  }
}

// Every machine removes its own copy of the box, but only the one whose player is the picker gives
// the item. The layout is intsA [picker, box id], intsB [area, item] and the position in vectors.
void ItemDropManager::onPickDecision(const messageData& message) {
  const appendData& data = message.data;
  const std::int32_t boxId = data.intsA.at(1);
  ItemBox* found = nullptr;
  for (std::uint32_t i = boxes_.count(); i-- > 0;) {
    ItemBox* box = boxes_[i];
    // States 1 to 3 are accepted, because on machines other than the picker's the box is usually
    // still falling or resting. The search runs from the newest box.
    if (box->boxId_ == boxId && box->state_ >= kFalling && box->state_ <= kWaitingForHost) {
      found = box;
      break;
    }
  }
  if (found) {
    // Goes straight to kVanishing, because kPicked would play the effect on the local player; it
    // is played below on the hero who took the box.
    found->state_ = kVanishing;
    ActorBase* player = itemPlayer();
    if (player && player->isActorActive() && player->getAreaId() == data.intsB.at(0)) {
      const std::uint32_t picker = message::intToId(data.intsA.at(0));
      if (picker == player->getNameHash()) {
        appendData give;
        give.intsB.push(data.intsB.at(1));
        give.pushVector(data.vectors.at(0));
        message::sendMessage({512, kGiveItem, -1}, message::ROUTE_LOCAL, false, give);
      }
      const ActorManager* actors = ActorManager::getInstance();
      if (ActorBase* hero = actors ? actors->findHeroByNameHash(picker) : nullptr) playPickUpEffect(*found, *hero);
    }
  }
  // Sent whether or not the box was found or the item given here, and it returns the decision's
  // own tag.
  appendData ack;
  ack.intsB.push(boxId);
  message::sendMessage({4, kPickAck, data.tag}, routeToHost(), false, ack);
}

}  // namespace vask
