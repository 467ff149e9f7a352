// The enemy motion-command runtime's step: one frame of 200 model actors,
// each running one list of a JSON command file (MOTION, a label, 18
// FRAMEWAITs three frames apart from its offset 0, 1 or 2, a GOTO back) —
// the step and postStep of every actor — beside the same timeline as 200
// Lua 5.2 coroutines (lua_timeline.h), one per list. The counters give the
// time of both sides and their ratio.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/game/chara/command/lua_timeline.h"
#include "bench/ratio_clock.h"
#include "engine/core/json.h"
#include "fuzz/game/resource/animated_model_fixture.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/command/enemy_motion_command.h"
#include "game/chara/control/motion_command_loader_core.h"
#include "game/database/motion_table.h"
#include "platform/file/file.h"
#include "tests/support/model_setup_writer.h"
#include "tests/support/motion_command_json_writer.h"

namespace {

using vask::bench::LuaTimeline;
using vask::bench::luaFired;

// Compares the enemy command runtime with Lua coroutines on one shared timeline. Scene puts the
// model, motion table and command file in memory, then starts a list on each actor; the benchmark
// drives Scene and LuaTimeline with the same frame number f, which it advances itself. Actor i and
// coroutine i both use offset i % kOffsets, so the two sides wait for the same frames.
constexpr float kDt = 1.0f / 30.0f;
constexpr int kActors = 200;
constexpr int kOffsets = 3;
// Must lie beyond the last wait, 2 + 3 * 17 = 53, so that every list reaches its GOTO before the
// frame wraps.
constexpr float kLoopFrames = 60.0f;

class BenchActor final : public vask::ActorSimpleModel {
public:
  explicit BenchActor(ovn::TaskBase* parent) : ActorSimpleModel(parent, "BENCH", kCategoryNone, 0, "bench.msr") {
    createModels(1, -1);
  }
  void registerStates() override {}
};

// Lists "T0" to "T2": the timeline from offset t, the motion played first.
std::string timelineText() {
  std::vector<ovn::test::JsonCommandList> lists;
  for (int t = 0; t < kOffsets; ++t) {
    // The label comes after MOTION, so the GOTO goes back to the waits without starting the motion
    // again.
    ovn::test::JsonCommandList list{"T" + std::to_string(t), {{"MOTION", "0", "true", "0", "60"}, {"LABEL", "0"}}};
    for (int i = 0; i < 18; ++i) list.commands.push_back({"FRAMEWAIT", std::to_string(t + 3 * i)});
    list.commands.push_back({"GOTO", "0"});
    lists.push_back(list);
  }
  return ovn::test::motionCommandJsonText(lists);
}

void settle(ovn::Loader* loader) {
  // The step limit ends the loop even if a load never finishes.
  for (int step = 0; step < 1000 && loader->activeCount() > 0; ++step) loader->update();
}

struct Scene {
  Scene() {
    loader = vask::fuzz::startLoader();
    vask::fuzz::addHeroFiles("bench.mdl", "bench.mtb");
    ovn::test::ModelSetupSpec setup;
    setup.modelFile = "bench.mdl";
    setup.motions = {{"bench.mtb", "MOT_0001"}};
    const std::vector<std::uint8_t> record = ovn::test::writeModelSetup(setup);
    platform::file::addMemoryFile("bench.msr", record.data(), record.size());
    ovn::JsonDocument table;
    table.parse("{\"BASE_MOTION\": [\"MOT_0001\"], \"PARTS_MOTION\": []}");
    vask::MotionTable::build(table.root());
    const std::string text = timelineText();
    platform::file::addMemoryFile("bench.json", text.data(), text.size());
    file.load("bench.json");
    settle(loader);
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    for (int i = 0; i < kActors; ++i) {
      auto* actor = new ("BenchActor") BenchActor(root);
      // An actor may ask for further files while it gets ready, so the loader is run between
      // queries until query() reports true.
      for (int pass = 0; pass < 1000 && !actor->query(); ++pass) settle(loader);
      actor->setActive(true);
      auto* runtime = new vask::EnemyMotionCommand(actor, 0);
      actor->setMotionCommand(runtime);
      runtime->addListSource(0, &file, 0);
      // The 200 actors spread over the lists as 67 on T0, 67 on T1 and 66 on T2.
      runtime->playByName(("T" + std::to_string(i % kOffsets)).c_str(), 1, true, false);
      actors.push_back(actor);
      runtimes.push_back(runtime);
    }
  }
  ~Scene() {
    // The runtimes were given the address of file, so the actors go before the file is released
    // and the motion table destroyed.
    root->destroyNow();
    file.release(true);
    vask::MotionTable::destroy();
  }
  void frame(float f) {
    for (std::size_t i = 0; i < actors.size(); ++i) {
      // The frame is set by hand before the step, so the waits are tested against f and both sides
      // stay on the same frame.
      actors[i]->getModel(-1)->setMotionFrame(0, f);
      runtimes[i]->step(kDt);
      runtimes[i]->postStep(kDt);
    }
  }

  ovn::Loader* loader = nullptr;
  vask::LH_MotionCommand file;
  ovn::TaskBase* root = nullptr;
  std::vector<BenchActor*> actors;
  std::vector<vask::EnemyMotionCommand*> runtimes;
};

void BM_EnemyStepAgainstLuaCoroutines(benchmark::State& state) {
  Scene scene;
  LuaTimeline lua(kActors, kOffsets);
  // A global that outlives the run; the library may call this function several times, and each
  // count must start at zero.
  luaFired = 0;
  double seconds[2] = {0.0, 0.0};
  float f = 0.0f;
  // Both sides take frame 0 untimed, so the loop below starts at frame 1.
  scene.frame(f);
  lua.frame(f);
  for (auto _ : state) {
    f += 1.0f;
    // f runs from 0 to 59 and back to 0, the wrap that lets each timeline begin again.
    if (f >= kLoopFrames) f = 0.0f;
    seconds[0] += ovn::bench::seconds([&] { scene.frame(f); });
    seconds[1] += ovn::bench::seconds([&] { lua.frame(f); });
  }
  // Lists that stopped would make our side look fast, so the result is thrown out if the first
  // actor's list no longer plays.
  if (!scene.runtimes.front()->isPlaying()) state.SkipWithError("the lists did not run");
  const double frames = static_cast<double>(state.iterations());
  state.counters["enemy us per frame"] = seconds[0] * 1e6 / frames;
  state.counters["lua us per frame"] = seconds[1] * 1e6 / frames;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
  // A check on the peer's work: 200 coroutines firing 18 times in 60 frames come to about 60 a
  // frame.
  state.counters["lua commands per frame"] = static_cast<double>(luaFired) / frames;
}
BENCHMARK(BM_EnemyStepAgainstLuaCoroutines)->Unit(benchmark::kMicrosecond);

}  // namespace
