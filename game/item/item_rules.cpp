// The item database's rules that ask about the player: the drop roll of a
// kind and the stage drop pick.

#include "game/item/item_player.h"

#include <algorithm>

#include "engine/core/random.h"
#include "game/actor/actor_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/status/chara_status.h"
#include "game/chara/status/hero_status.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/difficulty_db.h"
#include "game/database/item_data.h"
#include "game/database/running_stage.h"
#include "game/database/stage_list.h"
#include "game/item/item_drop_manager.h"
#include "game/stage/game_task.h"

namespace vask {

// Each step can fail on its own: no game task, a player object that is not an ActorBase, or a
// handle that is no longer alive. Callers therefore have just one null to test.
ActorBase* itemPlayer() {
  GameTask* game = GameTask::getInstance();
  ActorBase* player = game ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr;
  return player && player->getSelfHandle().isAlive() ? player : nullptr;
}

float itemDropModifier(ActorBase& actor) {
  const StatusEffectBlock* block = actor.getStatusEffectBlock();
  return block ? block->itemRate() : 1.0f;
}

std::int32_t stageDropColumn() {
  const DifficultyDB* difficulty = DifficultyDB::getInstance();
  return difficulty ? difficulty->dropTable(difficulty->currentRow()) : 0;
}

namespace {

// The rate of the first row whose [low, high) holds percent; false when none.
template <class Row>
bool rateForRatio(const ovn::SimpleVector<Row>* rows, float percent, float& rate) {
  if (!rows) return false;
  for (const Row& row : *rows) {
    // The upper bound is exclusive, so adjoining rows such as [0, 50) and [50, 100) never both
    // claim 50. A full gauge, 100 percent, matches only a row whose gaugeHigh is above 100.
    if (percent >= row.gaugeLow && percent < row.gaugeHigh) {
      rate = row.dropRate;
      return true;
    }
  }
  return false;
}

float percentOf(float value, float maximum) { return maximum > 0.0f ? value / maximum * 100.0f : 0.0f; }

}  // namespace

// A record with a positive percent rolls against that alone. Otherwise kinds 12 and 13 take their
// rate from the player's HP ratio and kind 23 from the drive gauge, and other kinds do not drop.
bool ItemData::rollDrop(std::int32_t kind) const {
  ActorBase* player = itemPlayer();
  const ItemRecord* item = findItem(kind);
  if (!player || !item) return false;
  const float r = ovn::randomFloatRange(0.0f, 100.0f);
  const float m = itemDropModifier(*player);
  // A percent of 40 with a modifier of 1.5 drops for r up to 60; 80 would give 120 and is capped
  // at 100.
  if (item->percent > 0.0f) return r <= std::min(item->percent * m, 100.0f);
  float rate = 0.0f;
  const CharaStatus* status = player->getStatus();
  if (kind == 12 || kind == 13) {
    const float percent = status ? percentOf(status->getHp(), status->getMaxHp()) : 0.0f;
    if (!rateForRatio(findNamedRows(healTables_, item->paramTableId), percent, rate)) return false;
  } else if (kind == 23) {
    const auto* hero = dynamic_cast<const HeroStatus*>(status);
    const float percent =
        hero ? percentOf(hero->gauge(HeroStatus::kGaugeDrive), hero->gaugeMax(HeroStatus::kGaugeDrive)) : 0.0f;
    if (!rateForRatio(findNamedRows(driveTables_, item->paramTableId), percent, rate)) return false;
  } else {
    return false;
  }
  if (!ItemDropManager::getInstance()) return false;
  // The difficulty table carries no per-kind drop factor: every kind
  // drops at factor 1.
  rate *= m;
  return rate > 0.0f && r < rate;
}

// Two rolls decide the drop: record 30's percent first acts as a gate for the whole pick, then the
// row of column chooses the kind. Returns -1 when nothing drops.
std::int32_t ItemData::pickStageDrop(std::int32_t column) const {
  ActorBase* player = itemPlayer();
  if (!player) return -1;
  float r = ovn::randomFloatRange(0.0f, 100.0f);
  const float m = itemDropModifier(*player);
  const auto* hero = dynamic_cast<const Hero*>(player);
  const float c = hero ? hero->skillItemBonus() : 0.0f;
  const ItemRecord* gate = findItem(30);
  if (!gate) return -1;
  // The hero's bonus adds a share of the modifier: percent 20, m 1.5 and c 0.5 give 20 * 2.25 =
  // 45.
  const float limit = std::min(gate->percent * (m + c * m), 100.0f);
  if (gate->percent > 0.0f) {
    if (r > limit) return -1;
    // A number that passed the gate is at most limit, so reusing it would favour the first kinds
    // of the row. With no gate percent the first number is still unbiased and serves directly.
    r = ovn::randomFloatRange(0.0f, 100.0f);
  }
  const GameTask* game = GameTask::getInstance();
  RunningStage stage;
  const StageList* stages = StageList::getInstance();
  const StageRecord* record = findRunningStage(stage) && stages ? stages->findById(stage.stageId) : nullptr;
  const ovn::SimpleVector<PartsRow>* table =
      findPartsTable(game ? game->getDifficulty() : 0, record && record->hasNoIndex());
  // The sign is tested before the cast, which would turn a negative column into a huge index.
  if (!table || column < 0 || static_cast<std::uint32_t>(column) >= table->count()) return -1;
  return pickStageDropKind((*table)[static_cast<std::uint32_t>(column)], r);
}

std::int32_t pickStageDropKind(const PartsRow& row, float r) {
  static constexpr std::int32_t kKinds[4] = {30, 31, 32, 16};
  float sum = 0.0f;
  for (std::int32_t i = 0; i < 4; ++i) {
    // Chances 10, 0, 5, 20 with r = 12: the sums run 10, 10, 15, so the third kind, 32, is picked.
    // An r of 35 or more picks none.
    sum += row.percent[i];
    if (row.percent[i] > 0.0f && r < sum) return kKinds[i];
  }
  return -1;
}

}  // namespace vask
