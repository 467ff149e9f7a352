#pragma once
// The hero AI over heroes the actor manager made: the hero database with a
// second-form character and a few skill rows, the shared AI rows of level
// 0, and the AI controller of a hero, started up, with commands put into
// its tables.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/hero/hero.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {

class HeroAiBehaviourTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    writeHeroData();
    ASSERT_TRUE(loadHeroData());
    writeSharedRows();
    HeroAiParam::createInstance();
    ASSERT_TRUE(load(*HeroAiParam::getInstance()));
    world_ = std::make_unique<HeroManagerWorld>();
    game_ = world_->game;
    game_->setDifficulty(1);  // every hero at AI level index 0
  }
  void TearDown() override {
    world_.reset();
    HeroAiParam::destroyInstance();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }

  // ch001 (AI levels 0 but 1 at difficulty 0) with a second form; ch009's
  // skill groups 7 (from level 1, a higher grade from 50) and 8 (from 50).
  void writeHeroData() {
    ovn::test::DbRecord first = ovn::test::DbRecord(256).text(0, "ch001").i8(10, 1);
    ovn::test::DbRecord second = ovn::test::DbRecord(256).text(0, "ch001_f");
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({first, second}), ovn::test::heroComboTable({}),
                   ovn::test::heroPathTable({}),
                   ovn::test::heroTable("activeskill", {ovn::test::activeSkillRow(907, "ch009", 1, 7, 1),
                                                        ovn::test::activeSkillRow(917, "ch009", 50, 7, 2),
                                                        ovn::test::activeSkillRow(908, "ch009", 50, 8, 1)})});
  }
  // Level 0 only: normal from 60 % hit points, careful from 0 (with one
  // special entry checked every 10 s), rampage blocks from 50 %; status
  // values 10 + mode class; pressure limits 4; guard bonus steps 40 %; the
  // special mode backs off from every target within 5 m after an attack.
  void writeSharedRows() {
    using ovn::test::KeyedCell;
    std::vector<std::string> columns;
    for (int c = 0; c < 26; ++c) columns.push_back("c" + std::to_string(c));
    const float thresholds[5] = {60.0f, 0.0f, 0.0f, 50.0f, 50.0f};
    std::vector<std::vector<KeyedCell>> rows;
    for (int slot = 0; slot < 5; ++slot) {
      std::vector<KeyedCell> row;
      for (int c = 0; c < 26; ++c) {
        if (c == 0 || c == 1 || c == 24) {
          row.push_back(KeyedCell::integer(c == 24 ? 10 + slot : 0));
        } else {
          float value = c == 2 ? thresholds[slot] : 0.0f;
          if (c == 25) value = 4.0f;                       // pressure limit
          if (slot == 1 && c == 3) value = 10.0f;          // careful: special check period
          if (slot == 1 && c == 5) value = 1.0f;           // careful: one special entry
          if (c == 20) value = 4000.0f;                    // guard bonus step: 40 %
          if (slot == 2 && c == 13) value = 100.0f;        // special: always back off
          if (slot == 2 && c == 14) value = 5.0f;          //   from within 5 m
          row.push_back(KeyedCell::number(value));
        }
      }
      rows.push_back(row);
    }
    std::vector<KeyedCell> fixed = {KeyedCell::number(0.0f), KeyedCell::number(100.0f), KeyedCell::number(0.0f),
                                    KeyedCell::number(0.0f), KeyedCell::number(0.0f)};
    addFile(HeroAiParam::kParameterPath,
            ovn::test::writeKeyedCellFile(9, {ovn::test::dbCellTable("SV_CMD_SHARED_PARAM", columns, rows),
                                              ovn::test::dbCellTable("SV_FIXED_PARAMS", {"f0", "f1", "f2", "f3", "f4"},
                                                                     {fixed})})
                .bytes);
    const std::string json =
        "{\"target_priority_settings\": [{\"hp_lower_limit\": 0, "
        "\"target_priority\": {\"hero_player\": 1, \"hero_route\": 1, \"hero_boss\": 2}}]}";
    addFile(HeroAiParam::kPriorityPath, std::vector<std::uint8_t>(json.begin(), json.end()));
  }

  // A shown hero of the camp, driven by its pad.
  Hero* hero(std::int32_t charaId, std::int32_t camp, const ovn::math::Vector4& position = ovn::math::Vector4{}) {
    Hero* made = world_->hero(charaId, camp);
    EXPECT_NE(made, nullptr);
    made->addFlags2(ActorSimpleModel::kSetupDone);
    made->setPosition(position);
    made->changeController(CON_PAD);
    return made;
  }
  // The hero's AI controller, started up and current.
  static ControllerEnemyHeroAi& ai(Hero* owner) {
    auto* controller = dynamic_cast<ControllerEnemyHeroAi*>(owner->findController(CON_AI));
    EXPECT_NE(controller, nullptr);
    controller->onStartUp();
    return *controller;
  }

  // An attack command of the normal mode: serial, token codes, weight, range
  // (m) and angle (radians); no delay.
  static HeroAiAttackCommand attackCommand(std::int32_t serial, std::initializer_list<std::int32_t> codes,
                                           float weight = 1.0f, float range = 2.0f, float angle = 3.2f) {
    HeroAiAttackCommand command;
    command.serial = serial;
    std::int32_t i = 0;
    for (const std::int32_t code : codes) command.codes[i++] = code;
    command.weight = weight;
    command.range = range * range;
    command.angle = angle;
    return command;
  }
  // The owner's AI with these attack commands in the normal mode, in mode 0.
  static ControllerEnemyHeroAi& aiWithAttacks(Hero* owner, std::initializer_list<HeroAiAttackCommand> commands) {
    ControllerEnemyHeroAi& controller = ai(owner);
    auto& list = controller.editTables().attackCommands[0];
    list.clear();
    for (const HeroAiAttackCommand& command : commands) list.push(command);
    controller.setMode(0);
    return controller;
  }
  // One frame of the AI with the owner's previous position kept.
  static std::int32_t frame(ControllerEnemyHeroAi& controller, float dt) {
    controller.onUpdate(dt);
    return controller.getCommandInput().getCommand();
  }

  std::unique_ptr<HeroManagerWorld> world_;
  GameTask* game_ = nullptr;
};

}  // namespace vask::test
