// The robot boss's states fed motion events: a boss of the form the first
// byte picks, with a model, a motion runtime the script drives and a hero
// to target, enters the state of the list the second byte picks (the
// strike attacks among them); then each ten-byte step sends a motion event
// (700 to 715, any values), updates the state and the barrage, ends the playing label, moves or drops the target, re-enters the
// state (through the wait state or straight, the down restarted), fills the
// work block as the controller would, or sets the health.
//
// Whatever the events carry, the boss stays where numbers are (finite
// position and rotation), stays in its state or goes back to wait, its
// states' phases stay in their ranges, and no strike mark reaches the
// boss's own effect slots.
//
// Heavy input: each input needs a fresh enemy manager (it holds the stage's
// units and enemies and loads the minion files), whose spatial grid alone
// takes a millisecond to make.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/json.h"
#include "fuzz/check.h"
#include "fuzz/game/enemy/minion_world.h"
#include "fuzz/game/resource/animated_model_fixture.h"
#include "game/database/minion_param.h"
#include "game/database/motion_table.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/state/boss_robo_states.h"
#include "game/enemy/state/boss_robo_strike_states.h"
#include "tests/game/chara/control/enemy/enemy_world.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/support/boss_robo_motion_script_writer.h"
#include "tests/support/boss_robo_param_writer.h"
#include "tests/support/model_setup_writer.h"

namespace {

using ovn::fuzz::require;
using ovn::math::Vector4;
using vask::Actor_BossRobo;

// The states a script may enter, one a line.
constexpr std::uint32_t kStates[] = {
    vask::STATE_BOSSROBO_ATTACK,
    vask::STATE_BOSSROBO_ATTACK8,
    vask::STATE_BOSSROBO_V2_ATTACK_4,
    vask::STATE_BOSSROBO_JUMP,
    vask::STATE_BOSSROBO_WALK,
    vask::STATE_BOSSROBO_DOWN,
    vask::STATE_BOSSROBO_V1_ATTACK_6,
    vask::STATE_BOSSROBO_V1_ATTACK_7,
    vask::STATE_BOSSROBO_V1_ATTACK_9,
};
constexpr std::size_t kStateCount = sizeof kStates / sizeof kStates[0];

std::int32_t wordAt(const std::uint8_t* p) {
  std::uint32_t w = 0;
  for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(w);
}
float floatAt(const std::uint8_t* p) {
  const auto bits = static_cast<std::uint32_t>(wordAt(p));
  float f = 0.0f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
// (low half, high half) of the word in hundredths of a unit, on the ground.
Vector4 pointOf(std::int32_t word) {
  const auto w = static_cast<std::uint32_t>(word);
  const auto x = static_cast<std::int16_t>(w & 0xFFFFu);
  const auto z = static_cast<std::int16_t>(w >> 16);
  return Vector4{static_cast<float>(x) / 100.0f, 0.0f, static_cast<float>(z) / 100.0f, 1.0f};
}
bool finite(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void addFiles() {
  static const bool tableBuilt = [] {
    ovn::JsonDocument table;
    table.parse("{\"BASE_MOTION\": [\"MOT_0001\", \"MOT_0002\"], \"PARTS_MOTION\": []}");
    vask::MotionTable::build(table.root());
    return true;
  }();
  (void)tableBuilt;
  vask::fuzz::addHeroFiles("hero.mdl", "m0.mtb");
  static const std::vector<std::uint8_t> setup = [] {
    ovn::test::ModelSetupSpec spec;
    spec.modelFile = "hero.mdl";
    spec.motions = {{"m0.mtb", "MOT_0001"}};
    return ovn::test::writeModelSetup(spec);
  }();
  platform::file::addMemoryFile("hero.msr", setup.data(), setup.size());
  static const std::vector<std::uint8_t> param =
      ovn::test::writeBossRoboParamFile(ovn::test::sampleBossRoboParamRows()).bytes;
  platform::file::addMemoryFile(vask::BossBattleParam::kPath, param.data(), param.size());
}

// The controller's fill of the current state's work block: bounded values
// for what it computes, the level row's values (any) for the down's times.
void fill(vask::StateBase* state, std::uint8_t code, std::int32_t i, float f) {
  if (auto* down = dynamic_cast<vask::State_BossRobo_Down*>(state)) {
    auto& w = down->work();
    w.downKind = code % 4;
    w.duration = f;
    w.hpGate = static_cast<std::uint8_t>(i & 1);
    w.hpGateRatio = static_cast<float>((i >> 1) & 0xFF) / 255.0f;
    w.extendPending = (i >> 9) & 1;
  } else if (auto* jump = dynamic_cast<vask::State_BossRobo_Jump*>(state)) {
    jump->work().destination = pointOf(i);
    jump->work().rotationChange.y = (static_cast<float>(code) / 255.0f - 0.5f) * 6.2831853f;
  } else if (auto* walk = dynamic_cast<vask::State_BossRobo_Walk*>(state)) {
    walk->setGoal(pointOf(i));
  }
}

// Strike marks keep below the boss's fixed effect slots.
void checkStrikes(const vask::BossRoboStrikeState::Run& run) {
  require(run.phase >= 0 && run.phase <= 2);
  require(run.strikes.count() <= static_cast<std::uint32_t>(Actor_BossRobo::kMaxStrikes));
  for (std::uint32_t n = 0; n < run.strikes.count(); ++n) {
    require(Actor_BossRobo::kStrikeMarkSlot + run.strikes[n].index < Actor_BossRobo::kSlotPartHit);
  }
}

void checkBarrage(const Actor_BossRobo& boss) {
  const auto& strikes = boss.barrageStrikes();
  require(strikes.count() <= static_cast<std::uint32_t>(Actor_BossRobo::kMaxStrikes) + 1);
  for (std::uint32_t n = 0; n < strikes.count(); ++n) {
    require(Actor_BossRobo::kStrikeMarkSlot + strikes[n].index < Actor_BossRobo::kSlotPartHit);
  }
  require(boss.getBarragePhase() >= 0 && boss.getBarragePhase() <= Actor_BossRobo::kBarrageFinished);
}

void checkPhases(vask::StateBase* state) {
  if (auto* down = dynamic_cast<vask::State_BossRobo_Down*>(state)) {
    require(down->work().phase >= 0 && down->work().phase <= 2);
  } else if (auto* charge = dynamic_cast<vask::State_BossRobo_v1_Attack8*>(state)) {
    require(charge->work().phase >= 0 && charge->work().phase <= 4);
  } else if (auto* charge2 = dynamic_cast<vask::State_BossRobo_v2_Attack_4*>(state)) {
    require(charge2->work().phase >= 0 && charge2->work().phase <= 3);
  } else if (auto* walk = dynamic_cast<vask::State_BossRobo_Walk*>(state)) {
    require(walk->work().step >= 0 && walk->work().step <= 3);
  } else if (auto* jump = dynamic_cast<vask::State_BossRobo_Jump*>(state)) {
    require(jump->work().step == 0 || jump->work().step == 1);
  } else if (auto* aimed = dynamic_cast<vask::State_BossRobo_v1_Attack_6*>(state)) {
    checkStrikes(aimed->work().run);
  } else if (auto* fan = dynamic_cast<vask::State_BossRobo_v1_Attack_7*>(state)) {
    checkStrikes(fan->work().run);
  } else if (auto* barrage = dynamic_cast<vask::State_BossRobo_v1_Attack_9*>(state)) {
    require(barrage->work().step == 0 || barrage->work().step == 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  vask::fuzz::MinionWorld world;
  addFiles();
  ovn::Loader* loader = ovn::Loader::getInstance();
  const std::int32_t form = (data[0] & 1) ? Actor_BossRobo::kSecondForm : Actor_BossRobo::kFirstForm;
  const std::uint32_t stateId = kStates[data[1] % kStateCount];

  auto* boss = new ("Actor_BossRobo") Actor_BossRobo(world.root, "BOSS", form);
  boss->setModelFile("hero.msr", 0);
  boss->createModels(1, -1);
  bool ready = false;
  for (int pass = 0; pass < 400 && !ready; ++pass) {
    ready = boss->query();
    ovn::fuzz::settle(*loader);
  }
  require(ready && boss->getModel(-1) != nullptr);
  boss->setActive(true);
  boss->setTeam(0);
  auto* runtime = vask::test::EnemyWorld::giveMotions(boss);
  auto* hero = new ("WorldHero") vask::test::WorldHero(world.root);
  hero->setActive(true);
  hero->setTeam(1);
  hero->setPosition(Vector4{0.0f, 0.0f, 30.0f, 1.0f});
  boss->setTarget(hero->getSelfHandle());
  boss->getStatus()->setMaxHp(100.0f);
  boss->getStatus()->setHp(100.0f, vask::CharaStatus::kHitRevive);
  boss->changeState(stateId, true, 0);

  for (std::size_t at = 2; at + ovn::test::kBossScriptStepSize <= size; at += ovn::test::kBossScriptStepSize) {
    const std::uint8_t* step = data + at;
    const std::uint8_t code = step[1];
    const std::int32_t i = wordAt(step + 2);
    const float f = floatAt(step + 6);
    vask::StateBase* state = boss->getCurrentState();
    switch (step[0] % ovn::test::kBossScriptOpCount) {
      case ovn::test::kBossScriptEvent:
        runtime->valueInt = i;
        runtime->valueFloat = f;
        require(boss->onActorEvent(700 + code % 16));
        break;
      case ovn::test::kBossScriptUpdate: {
        const float dt = static_cast<float>(code % 16) / 30.0f;
        if (state) state->update(dt);
        boss->updateBarrage(dt);
        boss->move(dt);
        break;
      }
      case ovn::test::kBossScriptEndLabel: runtime->setFlag(0, true); break;
      case ovn::test::kBossScriptTarget:
        if (code & 1) {
          boss->clearTarget();
        } else {
          hero->setPosition(pointOf(i));
          boss->setTarget(hero->getSelfHandle());
        }
        break;
      case ovn::test::kBossScriptReenter:
        if (auto* down = dynamic_cast<vask::State_BossRobo_Down*>(boss->findState(stateId))) {
          down->work().restart = static_cast<std::uint8_t>(code & 1);
        }
        if (code & 2) boss->changeState(vask::STATE_ENEMY_BASE_WAIT, true, 0);
        boss->changeState(stateId, true, 0);
        break;
      case ovn::test::kBossScriptFill: fill(boss->findState(stateId), code, i, f); break;
      default: boss->getStatus()->setHp(100.0f * static_cast<float>(code) / 255.0f, vask::CharaStatus::kHitRevive); break;
    }
    require(finite(boss->getPosition()) && finite(boss->getRotation()));
    const std::uint32_t now = boss->getCurrentStateId();
    require(now == stateId || now == vask::STATE_ENEMY_BASE_WAIT);
    checkPhases(boss->getCurrentState());
    checkBarrage(*boss);
  }
  boss->changeState(vask::STATE_ENEMY_BASE_WAIT, true, 0);
  return 0;
}
