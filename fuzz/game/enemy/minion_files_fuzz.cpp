// The enemy manager over fuzzed minion files: the input's first byte picks
// which of the six minion files hold the rest (bit n for file n; the others
// are missing and fail to load), the manager waits for them, binds its
// tables and applies the limits row; then every model-file getter, the
// model of each minion kind and the EQS record of each row are read, and
// each record steers a formation query.
// Answers must be in range: file names end inside the file, the record's
// floors hold, and the culling tiers and the guard and escort sizes agree
// with the tuning record however often the tables are bound. An enemy of
// each minion kind at the listed levels then runs its first set-up step and
// reads its parameter row: a row found gives a knock-back scale above 0, a
// row missing is reported and reads nothing. A battle unit with its query
// on takes MINION_EQS row 1 at set-up: its ring buffer keeps 1 to 300
// points and generates no more than that.
//
// Heavy input: each input needs a fresh enemy manager (it holds the stage's
// units and enemies and loads the minion files), whose spatial grid alone
// takes a millisecond to make.
#include <cstdint>
#include <cstring>

#include "engine/app/environment_query.h"
#include "engine/app/task_base.h"
#include "fuzz/check.h"
#include "fuzz/game/enemy/minion_world.h"
#include "game/database/minion_param.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/actor/enemy_formation_query.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::EnemyManager;

// A file name from a getter: null, or text that ends within the file's
// bytes (or at the zero byte the loader puts after them).
void name(const char* text, const ovn::DbBinaryFile& file) {
  if (!text) return;
  const std::uint8_t* begin = file.handle().getData();
  const std::size_t size = file.handle().getSize();
  const auto* at = reinterpret_cast<const std::uint8_t*>(text);
  require(begin && at >= begin && at < begin + size);
  require(std::memchr(text, 0, static_cast<std::size_t>(begin + size - at) + 1) != nullptr);
}

void limits(const EnemyManager& manager) {
  const vask::EnemyUnitParam& param = manager.getUnitParam();
  require(param.guardMembers() == param.escortMembers());
  for (std::int32_t tier = 0; tier < EnemyManager::kCullingTierCount; ++tier) {
    require(manager.getCullingTier(tier).value == param.getInt(149 + tier));
    const float distance = manager.getCullingTier(tier).distance;
    const float value = param.getFloat(152 + tier);
    require(std::memcmp(&distance, &value, sizeof value) == 0);
  }
}

void eqs(const EnemyManager& manager, std::int32_t row) {
  vask::EqsParam out;
  out.setFloat(15, 7.0f);
  out.setFloat(16, -1.0f);
  manager.getEqsParam(out, row);
  require(out.getInt(11) != 0 && out.getInt(4) > 0);
  require(!(out.getFloat(3) <= 0.0f));
  if (row <= 0 || row >= manager.getMinionEqsTable().rowCount()) {
    require(out.getFloat(15) == 7.0f && out.getFloat(16) == -1.0f && out.getInt(4) == 250);
  } else {
    require(!(out.getFloat(15) < 0.0f) && !(out.getFloat(16) < 0.0f));
  }
  // The record's rings and weights drive an enemy's formation query: the
  // rings fit the list and the choice lies inside it, whatever the row holds.
  ovn::EqsRingGenerator buffer;
  buffer.setRingRadii(out.getFloat(0), out.getFloat(1));
  buffer.setSpacing(out.getFloat(2));
  buffer.setOuterSpacingFactor(out.getFloat(3));
  buffer.setMaxPoints(out.getInt(4));
  static ovn::EqsItemList list;
  const std::int32_t slots[] = {0, 1, 1, -1};
  const float most = vask::countFormationUses(buffer, slots, 4);
  const ovn::math::Vector4 origin{1.0f, 0.0f, 2.0f, 0.0f};
  const std::uint32_t best = vask::runFormationQuery(out, &buffer, nullptr, ovn::math::Vector4{0.0f, 0.0f, 1.0f, 0.0f},
                                                     most, origin, ovn::math::Vector4{}, list);
  require(list.count_ <= ovn::EqsItemList::kCapacity && buffer.pointCount_ == list.count_);
  require(best == 0 || best < list.count_);
}

void enemy(ovn::TaskBase* root, std::int32_t kind, std::int32_t level) {
  auto* actor = new ("Actor_EnemyBase") vask::Actor_EnemyBase(root, "EN");
  actor->setCharaKind(kind);
  actor->setLevel(level);
  require(!actor->query());
  require(actor->getEnemySetupStep() == 1);
  actor->loadMinionParameters();
  const bool found = actor->findParameterRow() >= 0;
  require(actor->isSetupMissed() != found);
  require(!found || actor->getSlideFactor() > 0.0f);
  const float ratio = actor->getCounterRatio();
  require(ratio == ratio);  // read from a cell, never from garbage
  actor->destroyNow();
}

void queryBuffer(EnemyManager& manager) {
  vask::EnemyUnitBase* unit = manager.createBattleUnit(1, 1, 1);
  if (!unit) return;
  unit->setQueryEnabled(true);
  unit->query();
  const ovn::EqsRingGenerator* buffer = unit->getQueryBuffer();
  require(buffer && buffer->maxPoints_ >= 1 && buffer->maxPoints_ <= ovn::EqsItemList::kCapacity);
  static ovn::EqsItemList list;
  const float centre[4] = {};
  unit->getQueryBuffer()->generate(centre, list);
  require(list.count_ <= buffer->maxPoints_);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t present = data[0];
  for (std::int32_t file = 0; file < EnemyManager::kMinionFileCount; ++file) {
    if (present & (1u << file)) platform::file::addMemoryFile(EnemyManager::kMinionFilePaths[file], data + 1, size - 1);
  }
  vask::fuzz::MinionWorld world;
  ovn::TaskBase* root = world.root;
  EnemyManager* manager = world.manager;
  require(manager->query() && !manager->isDatabaseLoading());
  limits(*manager);

  const ovn::DbBinaryFile& model = manager->getMinionFile(EnemyManager::kModelFile);
  for (std::int32_t row = -1; row <= 70; ++row) {
    name(manager->getMinionChrFile(row), model);
    name(manager->getMinionMotionCmdFile(row), model);
    name(manager->getMinionDamageCollisionFile(row), model);
    name(manager->getMinionMoveCollisionFile(row), model);
  }
  require(!manager->getMinionChrFile(0) && !manager->getMinionMoveCollisionFile(0));
  // Each minion kind at every level the parameter table lists, and at one
  // it may not.
  const vask::ParamTable& params = manager->getMinionParamTable();
  for (std::int32_t type = 0; type <= 13; ++type) {
    const std::int32_t kind = vask::minionEquipmentValue(type);
    name(manager->getChrFileOfKind(kind, -1), model);
    for (std::int32_t row = 0; row < params.rowCount() && row < 64; ++row) {
      name(manager->getChrFileOfKind(kind, params.key1At(row)), model);
    }
  }
  for (std::int32_t type = 1; type <= 12; ++type) {
    const std::int32_t kind = vask::minionEquipmentValue(type);
    enemy(root, kind, -7);
    for (std::int32_t row = 0; row < params.rowCount() && row < 8; ++row) enemy(root, kind, params.key1At(row));
  }
  const std::int32_t eqsRows = manager->getMinionEqsTable().rowCount();
  for (std::int32_t row = -1; row <= eqsRows && row < 64; ++row) eqs(*manager, row);
  eqs(*manager, eqsRows);
  queryBuffer(*manager);

  manager->bindTables();
  limits(*manager);
  return 0;
}
