/*
 * Drops a shower of gold pieces around the player in small random bursts. A message for the
 * player's current area reaches startShower, which fixes the piece count, the drop height and one
 * value tier for the whole shower. execute then counts a timer down and calls dropBurst, which
 * sends each burst as a message asking ItemDropManager for the pieces. remaining_ links these
 * steps: 0 means no shower is running.
 */
#include "game/item/gold_drop_manager.h"

#include <algorithm>
#include <new>

#include "engine/app/message/message_send.h"
#include "engine/core/random.h"
#include "game/actor/actor_base.h"
#include "game/database/difficulty_db.h"
#include "game/database/item_data.h"
#include "game/item/item_drop_manager.h"
#include "game/item/item_player.h"
#include "game/stage/battle_state.h"

namespace vask {

using message::messageData;

namespace {

constexpr std::int32_t kCategory = 16;
// Gold pieces fall without box effects and bounce.
constexpr std::int32_t kPieceFlags = ItemDropManager::kNoBoxEffects | ItemDropManager::kBouncing;
constexpr float kBurstInterval = 0.1f;
constexpr float kHeightAbovePlayer = 10.0f;

// The gold row of the running stage's difficulty; 0 without a battle.
std::int32_t goldRow() {
  const DifficultyDB* difficulty = DifficultyDB::getInstance();
  if (!BattleState::getInstance() || !difficulty) return 0;
  return difficulty->dropTable(difficulty->currentRow());
}

}  // namespace

goldDropManager* goldDropManager::createInstance(ovn::TaskBase* parent) {
  if (!instance_ && parent) instance_ = new (kTag) goldDropManager(parent);
  return instance_;
}

goldDropManager::goldDropManager(ovn::TaskBase* parent)
    : TaskBase(parent, kTag, 0, 0),
      subscription_(kCategory, [this](const messageData& message) { onMessage(message); }) {}

goldDropManager::~goldDropManager() {
  if (instance_ == this) instance_ = nullptr;
}

// Ignores a shower for the area id -1 or for an area the player is not in.
void goldDropManager::onMessage(const messageData& message) {
  if (message.code != kShowerCode) return;
  const ActorBase* player = itemPlayer();
  const std::int32_t areaId = message.data.intsA.at(0);
  if (!player || areaId == -1 || areaId != player->getAreaId()) return;
  startShower(areaId, goldRow());
}

// Starting again replaces a running shower; its remaining pieces are lost.
void goldDropManager::startShower(std::int32_t areaId, std::int32_t tableRow) {
  const ActorBase* player = itemPlayer();
  if (!player) return;
  const ItemData* items = ItemData::getInstance();
  areaId_ = areaId;
  dropHeight_ = player->getPosition().y + kHeightAbovePlayer;
  remaining_ = (items ? items->getGoldBaseCount() : 0) + ovn::randomRange(-5, 5);
  tableRow_ = tableRow;
  const float r = ovn::randomFloat();
  float sum = 0.0f;
  tier_ = -1;
  for (std::int32_t tier = 0; tier < 4 && items; ++tier) {
    sum += items->getGoldTierChance(tableRow_, tier);
    // Chances are percentages added up tier by tier. With 70, 20, 7 and 3, a roll of 0.85 gives
    // 85, which exceeds 70 but not 90, so tier 1 is chosen. The sum > 0 test keeps a roll of 0
    // from picking a tier without a chance.
    if (sum > 0.0f && r * 100.0f <= sum) {
      tier_ = tier;
      break;
    }
  }
  // No tier was hit, or there is no item data: nothing drops, and tier_ returns to a valid index
  // for kGoldKinds.
  if (tier_ < 0) {
    tier_ = 0;
    remaining_ = 0;
  }
  timer_ = ovn::randomFloatRange(0.0f, kBurstInterval);
}

void goldDropManager::execute(float dt) {
  if (remaining_ == 0 || dt <= 0.0f) return;
  timer_ -= dt;
  if (timer_ > 0.0f) return;
  // dropBurst uses the player without a check of its own, so a shower whose player has gone ends
  // here.
  if (!itemPlayer()) {
    remaining_ = 0;
    return;
  }
  timer_ = ovn::randomFloatRange(0.0f, kBurstInterval);
  dropBurst();
}

void goldDropManager::dropBurst() {
  const ActorBase* player = itemPlayer();
  const ItemData* items = ItemData::getInstance();
  // A shower that began below zero pieces drops none and ends: a burst never
  // takes fewer than 0 pieces nor leaves fewer than 0.
  const std::int32_t n = std::max(0, std::min(ovn::randomRange(burstMin_, burstMax_), remaining_));
  remaining_ = std::max(0, remaining_ - n);
  ovn::math::Vector4 centre = player->getPosition();
  centre.y += kHeightAbovePlayer;
  const std::int32_t kind = kGoldKinds[tier_];
  // The cast cuts the fraction: 12.9 becomes 12.
  const auto value = static_cast<std::int32_t>(items ? items->getGoldValue(tier_) : 0.0f);
  message::appendData request;
  request.pushInt(areaId_);
  for (std::int32_t i = 0; i < n; ++i) {
    request.intsB.push(kind);
    request.intsB.push(value);
    request.pushInt(kPieceFlags);
    // x and z scatter around the player's present position, while the height stays the one fixed
    // at the start of the shower.
    request.pushVector({centre.x + ovn::randomFloatRange(-scatter_, scatter_), dropHeight_,
                        centre.z + ovn::randomFloatRange(-scatter_, scatter_), 0.0f});
  }
  message::sendMessage({1, ItemDropManager::kDropBurst, -1}, message::ROUTE_LOCAL, false, request);
}

}  // namespace vask
