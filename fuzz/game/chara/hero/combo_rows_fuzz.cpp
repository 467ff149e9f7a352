// Bytes as the hero parameter file: its "HeroComboList" rows go through the
// hero data build into the heroes' attack tables. For each character, on
// the ground and in the air and at three levels, every command asks the
// attack table at steps 0 to 10, and the attack state's continuation runs
// through the buffer and combo windows with every command. The lookups must
// answer only their four results, hand out labels of the rows they keep,
// and the chain must stay within its ten steps.
//
// Heavy input: one input builds the hero data and walks every character's
// attack table and combo chains at three levels, in two forms, on the ground
// and in the air.
#include <cstdint>
#include <initializer_list>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/game/battle_base.h"
#include "fuzz/settle.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_attack_states.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "platform/file/file.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"

namespace {

using ovn::fuzz::require;

constexpr std::int32_t kLastCommand = 28;

using ovn::fuzz::settle;

void lookUp(vask::Hero& hero, bool airborne) {
  for (std::int32_t command = 0; command <= kLastCommand; ++command) {
    for (std::int32_t step = 0; step <= vask::Hero::kComboSteps; ++step) {
      const std::int32_t found = hero.selectAttackCandidates(step, command, airborne);
      require(found >= vask::Hero::kAttackNone && found <= vask::Hero::kAttackSpecial);
      const vask::HeroComboEntry* row = hero.currentAttackRow();
      require((found != vask::Hero::kAttackFound || row != nullptr) && hero.getAttackCandidateCount() <= 100000u);
      const std::uint32_t label = hero.attackIdForCommand(step, command);
      if (label != 0) require(step < vask::Hero::kComboSteps && row != nullptr);
    }
  }
}

void chain(vask::Hero& hero, vask::test::FakeMotionRuntime& motion) {
  for (std::int32_t first : {7, 8, 18, 19, 20, 21, 28}) {
    if (hero.selectAttackCandidates(0, first, hero.isAirborne()) != vask::Hero::kAttackFound) continue;
    hero.changeState(vask::State_ATTACK::kId, true, 0);
    vask::InputRecord& input = hero.getController()->getCommandInput();
    for (std::int32_t round = 0; round < 12 && hero.getCurrentStateId() == vask::State_ATTACK::kId; ++round) {
      for (std::int32_t command = 0; command <= kLastCommand; ++command) {
        if (command == 5) continue;  // a jump would end the chain at once
        motion.setFlags({8});
        input.setCommand(command);
        hero.getCurrentState()->control(1.0f / 30.0f);
        if (hero.getCurrentStateId() != vask::State_ATTACK::kId) break;
        motion.setFlags({6});
        input.setCommand(0);
        hero.getCurrentState()->control(1.0f / 30.0f);
        require(hero.getComboStep() >= 0 && hero.getComboStep() < vask::Hero::kComboSteps);
        if (hero.getCurrentStateId() != vask::State_ATTACK::kId) break;
      }
    }
    hero.changeState(0, false, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile(vask::HeroDB::kParameterPath, data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  vask::startDatabaseLoad();
  bool loading = true;
  for (int frame = 0; loading && frame < 100000; ++frame) {
    loading = vask::loadHeroDatabases();
    settle(*loader);
  }
  require(!loading);

  {
    vask::fuzz::BattleBase& base = vask::fuzz::BattleBase::get();
    ovn::TaskBase* root = base.input();
    for (std::int32_t i = 0; i < vask::heroDataCount(); ++i) {
      const vask::HeroData* record = vask::heroDataAt(i);
      auto* hero = new ("Hero") vask::Hero(root, "HERO", 0, 0, record->charaNumber, vask::SpawnDescription{});
      hero->setActive(true);
      hero->addState(new ("State_ATTACK") vask::State_ATTACK(hero));
      hero->addState(new ("State_SkillATTACK") vask::State_SkillATTACK(hero));
      hero->addState(new ("State_Km_ATTACK") vask::State_Km_ATTACK(hero));
      auto* motion = new vask::test::FakeMotionRuntime();
      hero->setMotionCommand(motion);
      for (std::int32_t level : {1, 50, 255}) {
        hero->getHeroStatus().setLevel(level);
        for (std::int32_t form : {0, 1}) {
          hero->setParameterForm(form);
          hero->removeActorFlags(vask::ActorBase::kActorAirborne);
          hero->removeFlags3(vask::Hero::kMoveFalling);
          lookUp(*hero, false);
          chain(*hero, *motion);
          hero->addActorFlags(vask::ActorBase::kActorAirborne);
          hero->addFlags3(vask::Hero::kMoveFalling);
          lookUp(*hero, true);
          chain(*hero, *motion);
        }
      }
    }
    base.endInput();
  }

  vask::destroyHeroData();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
