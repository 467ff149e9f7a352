#pragma once
// Enemy parameters per battle stage and difficulty group ("DIFFICULTY" of
// enemy_new.bin, cell layout): each "DIFFICULTY" row of DifficultyDB finds
// its enemy row through its group and its stage id. The rows give the
// enemy manager's unit and enemy values, the recovery and "ability" item
// strengths, the parts drop pattern and the status-effect rates and
// defences of every character kind.
//
// The file is held by a static holder from the level boot step to the
// shutdown (createLevelDatabases / updateLevelDatabases /
// destroyLevelDatabases in game_databases.h).
//
// Threads: main thread only.

#include <cstdint>

namespace vask {

struct EnemyRowKey {
  char key[32] = {};  // the stage id text, at most 31 characters
  std::int32_t row = 0;
};

// The enemy row of a difficulty row; 0 when its stage is not in its group.
std::int32_t enemyParamRowOf(std::int32_t difficultyRow);
std::int32_t getEnemyAtkUnit(std::int32_t difficultyRow);
std::int32_t getEnemyAtkEnemy(std::int32_t difficultyRow);
float getEnemyReHpSmall(std::int32_t difficultyRow);
float getEnemyReHpBig(std::int32_t difficultyRow);
float getEnemyReLaSmall(std::int32_t difficultyRow);
float getEnemyReLaBig(std::int32_t difficultyRow);
float getEnemyAbility(std::int32_t difficultyRow);
// The file's one-based pattern made zero-based; never below 0.
std::int32_t getEnemyPartsPattern(std::int32_t difficultyRow);
// 0.18 when the kind or its column is unknown.
float getEnemyAttrRate(std::int32_t kind, std::int32_t difficultyRow);
// 0 when the kind (case 0..2) or its column is unknown.
float getEnemyAttrDef(std::int32_t enemyKind, std::int32_t difficultyRow);
float getHeroAttrDef(std::int32_t heroCase, std::int32_t difficultyRow);

// The same for DifficultyDB's current row (row 0 without the database).
std::int32_t getCurrentAtkUnit();
std::int32_t getCurrentAtkEnemy();
std::int32_t getCurrentPartsPattern();
float getCurrentAttrRate(std::int32_t kind, std::uint16_t flags);
// Heroes: case 0 with flag bit 4, else case 2 with bit 2, else case 1.
float getCurrentAttrDef(std::int32_t kind, std::uint16_t flags);

// The group lists (built once the file has loaded).
std::int32_t enemyParamGroupSize(std::int32_t group);
const EnemyRowKey* enemyParamGroupAt(std::int32_t group, std::int32_t index);

}  // namespace vask
