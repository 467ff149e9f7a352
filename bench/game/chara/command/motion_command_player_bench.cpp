// The motion-command player's hot paths:
// - one frame of 200 model actors, each running a list of 3 tracks of 20
//   commands (a label, 18 FRAMEWAITs three frames apart, a GOTO back) from
//   one of a pool of 100 files: the player's step and postStep of every
//   actor, beside the same timeline as 600 Lua 5.2 coroutines (one per
//   track) that wait by yielding until a C function reports the frame and
//   then call a C function for each command reached;
// - indexing a file of 100 entries x 3 tracks x 20 commands (the container
//   takes the loaded file) beside a floor: a memcpy of the same bytes, which
//   leaves out reading each command, the checks of every row, name and
//   stream, and the label tables.
// - one frame of 200 fighting characters whose lists start an attack, queue
//   an effect and end the attack every frame (LABEL, ATTACK_START, EFFECT,
//   ATTACK_END, BREAK, GOTO), beside the same lists with those three
//   commands turned into COMMENTs of the same words: the handlers' own share
//   of the step.
// The counters give the time of both sides and their ratio.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/game/chara/command/lua_timeline.h"
#include "bench/ratio_clock.h"
#include "engine/app/boot_pools.h"
#include "engine/app/motion_command_container.h"
#include "engine/core/json.h"
#include "engine/core/load/load_handle.h"
#include "fuzz/game/resource/animated_model_fixture.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/command/motion_command_player.h"
#include "game/database/motion_table.h"
#include "game/resource/animated_model.h"
#include "platform/file/file.h"
#include "tests/support/loaded_damage_reactions.h"
#include "tests/support/model_setup_writer.h"
#include "tests/support/motion_command_file_writer.h"

namespace {

using vask::bench::LuaTimeline;
using vask::bench::luaFired;

constexpr float kDt = 1.0f / 30.0f;
constexpr int kActors = 200;
constexpr int kTracks = 3;
constexpr int kFiles = 100;
constexpr int kWaits = 18;
constexpr float kLoopFrames = 60.0f;

class BenchActor final : public vask::ActorSimpleModel {
public:
  explicit BenchActor(ovn::TaskBase* parent) : ActorSimpleModel(parent, "BENCH", kCategoryNone, 0, "bench.msr") {
    createModels(1, -1);
  }
  void registerStates() override {}
};

// Track t of the timeline: LABEL 0, FRAMEWAITs at t, t + 3, ..., GOTO 0.
ovn::test::McomTrack timelineTrack(int t) {
  ovn::test::McomTrack track;
  track.commands.push_back(ovn::test::mcomLabel(0));
  for (int i = 0; i < kWaits; ++i) track.commands.push_back(ovn::test::mcomFrameWait(static_cast<float>(t + 3 * i)));
  track.commands.push_back(ovn::test::mcomGoto(0));
  return track;
}

// A file of entries "LIST0" ... with the timeline on every track (entry 0
// plays the motion first).
std::vector<std::uint8_t> timelineFile(int entries) {
  ovn::test::McomFileSpec spec;
  spec.trackCount = kTracks;
  for (int e = 0; e < entries; ++e) {
    ovn::test::McomEntry entry{"LIST" + std::to_string(e), {}};
    for (int t = 0; t < kTracks; ++t) {
      ovn::test::McomTrack track = timelineTrack(t);
      if (t == 0) track.commands.insert(track.commands.begin(), ovn::test::mcomMotion("MOT_0001", true, 0.0f, kLoopFrames));
      entry.tracks.push_back(track);
    }
    spec.entries.push_back(entry);
  }
  return ovn::test::writeMotionCommandFile(spec);
}

void settle(ovn::Loader* loader) {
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
    ovn::MotionCommandPool::create();
    const std::vector<std::uint8_t> file = timelineFile(1);
    for (int f = 0; f < kFiles; ++f) {
      const std::string path = "bench" + std::to_string(f) + ".mcb";
      platform::file::addMemoryFile(path.c_str(), file.data(), file.size());
      ids.push_back(ovn::MotionCommandPool::getInstance()->load(path.c_str()));
    }
    settle(loader);
    for (std::uint32_t id : ids) ovn::MotionCommandPool::getInstance()->isLoading(id);
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    for (int i = 0; i < kActors; ++i) {
      auto* actor = new ("BenchActor") BenchActor(root);
      for (int pass = 0; pass < 1000 && !actor->query(); ++pass) settle(loader);
      actor->setActive(true);
      auto* player = new vask::MotionCommandPlayer(actor, 0, false, 0);
      actor->setMotionCommand(player);
      player->setContainerId(ids[static_cast<std::size_t>(i % kFiles)]);
      player->playByName("LIST0", 1, true, false);
      actors.push_back(actor);
      players.push_back(player);
    }
  }
  ~Scene() {
    root->destroyNow();
    ovn::MotionCommandPool::destroy();
    vask::MotionTable::destroy();
  }
  void frame(float f) {
    for (std::size_t i = 0; i < actors.size(); ++i) {
      actors[i]->getModel(-1)->setMotionFrame(0, f);
      players[i]->step(kDt);
      players[i]->postStep(kDt);
    }
  }

  ovn::Loader* loader = nullptr;
  ovn::TaskBase* root = nullptr;
  std::vector<std::uint32_t> ids;
  std::vector<BenchActor*> actors;
  std::vector<vask::MotionCommandPlayer*> players;
};

void BM_StepAgainstLuaCoroutines(benchmark::State& state) {
  Scene scene;
  LuaTimeline lua(kActors * kTracks, kTracks);
  luaFired = 0;
  double seconds[2] = {0.0, 0.0};
  float f = 0.0f;
  scene.frame(f);
  lua.frame(f);
  for (auto _ : state) {
    f += 1.0f;
    if (f >= kLoopFrames) f = 0.0f;
    seconds[0] += ovn::bench::seconds([&] { scene.frame(f); });
    seconds[1] += ovn::bench::seconds([&] { lua.frame(f); });
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["player us per frame"] = seconds[0] * 1e6 / frames;
  state.counters["lua us per frame"] = seconds[1] * 1e6 / frames;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
  state.counters["lua commands per frame"] = static_cast<double>(luaFired) / frames;
}
BENCHMARK(BM_StepAgainstLuaCoroutines)->Unit(benchmark::kMicrosecond);

void BM_IndexAgainstFloor(benchmark::State& state) {
  ovn::Loader* loader = vask::fuzz::startLoader();
  const std::vector<std::uint8_t> bytes = timelineFile(kFiles);
  platform::file::addMemoryFile("index.mcb", bytes.data(), bytes.size());
  // The bench keeps the file read: each load of the container then finds it
  // ready and indexes it at once.
  ovn::LH_Binary held;
  held.load("index.mcb");
  settle(loader);
  std::vector<std::uint8_t> copy(bytes.size());
  ovn::MotionCommandContainer container;
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::seconds([&] {
      container.load("index.mcb");
      benchmark::DoNotOptimize(container.isLoading());
    });
    seconds[1] += ovn::bench::seconds([&] {
      std::memcpy(copy.data(), bytes.data(), bytes.size());
      benchmark::DoNotOptimize(copy.data());
    });
  }
  if (container.getEntryCount() != kFiles) state.SkipWithError("the file did not index");
  const double runs = static_cast<double>(state.iterations());
  state.counters["index us"] = seconds[0] * 1e6 / runs;
  state.counters["memcpy us"] = seconds[1] * 1e6 / runs;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
  state.counters["file KiB"] = static_cast<double>(bytes.size()) / 1024.0;
  container.release();
  held.release(true);
  loader->collect(true);
}
BENCHMARK(BM_IndexAgainstFloor)->Unit(benchmark::kMicrosecond);

class BenchMajor final : public vask::ActorMajor {
public:
  explicit BenchMajor(ovn::TaskBase* parent) : ActorMajor(parent, "MAJOR", 0, kCategoryNone, 0, "bench.msr") {
    createModels(1, -1);
  }
  void registerStates() override {}
  std::int32_t playAttachedEffect(const vask::EffectRequest&) override { return 0; }
};

// LABEL 0, ATTACK_START (22 words), EFFECT (6 words), ATTACK_END, BREAK,
// GOTO 0; with acting false the three middle commands are COMMENTs.
std::vector<std::uint8_t> attackFile(bool acting) {
  std::vector<ovn::test::McomWord> start(22, ovn::test::McomWord(0));
  start[0] = -1000;
  start[1] = 1;
  start[2] = 3;
  start[4] = ovn::test::McomWord("Spine1");
  start[8] = 1000;
  start[10] = static_cast<std::int32_t>(ovn::crc32String("HIT"));
  start[19] = ovn::test::McomWord("FIRE");
  std::vector<ovn::test::McomWord> effect = {-1000, 7, 0, 0, ovn::test::McomWord("SWORD"), 0};
  std::vector<ovn::test::McomWord> end = {-1000, 1};
  const auto command = [acting](std::int32_t id, std::vector<ovn::test::McomWord> words) {
    return ovn::test::mcomCommand(acting ? id : 65, std::move(words));
  };
  return ovn::test::writeMotionCommandLists({{"LIST0",
                                              {ovn::test::mcomLabel(0), command(11, start), command(24, effect),
                                               command(12, end), ovn::test::mcomBreak(), ovn::test::mcomGoto(0)}}});
}

struct AttackScene {
  explicit AttackScene(ovn::Loader* loader) {
    const std::vector<std::uint8_t> files[2] = {attackFile(true), attackFile(false)};
    const char* paths[2] = {"acting.mcb", "comments.mcb"};
    for (int f = 0; f < 2; ++f) {
      platform::file::addMemoryFile(paths[f], files[f].data(), files[f].size());
      ids[f] = ovn::MotionCommandPool::getInstance()->load(paths[f]);
    }
    settle(loader);
    for (std::uint32_t id : ids) ovn::MotionCommandPool::getInstance()->isLoading(id);
    for (int side = 0; side < 2; ++side) {
      for (int i = 0; i < kActors; ++i) {
        auto* actor = new ("BenchMajor") BenchMajor(root);
        for (int pass = 0; pass < 1000 && !actor->query(); ++pass) settle(loader);
        actor->setActive(true);
        auto* player = new vask::MotionCommandPlayer(actor, 0, false, 0);
        actor->setMotionCommand(player);
        player->setContainerId(ids[side]);
        player->playByName("LIST0", 1, true, false);
        players[side].push_back(player);
      }
    }
  }
  void frame(int side, bool purge = true) {
    for (vask::MotionCommandPlayer* player : players[side]) {
      player->step(kDt);
      player->postStep(kDt);
      // The owner's hit test gives the ended attacks' shapes back each frame.
      if (purge) static_cast<vask::ActorMajor*>(player->owner())->getAttackSet().list().purge();
    }
  }
  // Under a root of their own; the base scene's actor manager names them.
  ovn::TaskBase* root = new ("Root") ovn::TaskBase(nullptr, "AttackRoot", 0, 0);
  std::uint32_t ids[2] = {};
  std::vector<vask::MotionCommandPlayer*> players[2];
};

void BM_AttackHandlersAgainstComments(benchmark::State& state) {
  Scene base;  // the loader, the model files, the pool and the motion table
  vask::test::LoadedDamageReactions reactions{"HIT"};
  AttackScene scene(base.loader);
  double seconds[2] = {0.0, 0.0};
  scene.frame(0);
  scene.frame(1);
  for (auto _ : state) {
    seconds[0] += ovn::bench::seconds([&] { scene.frame(0); });
    seconds[1] += ovn::bench::seconds([&] { scene.frame(1); });
  }
  scene.frame(0, false);  // the frame's ended attacks stay for the check
  auto* major = static_cast<BenchMajor*>(scene.players[0].front()->owner());
  if (!major || major->getAttackSet().slot(1).attackId >= 0 || major->getAttackSet().list().count() == 0) {
    state.SkipWithError("the lists did not start and end attacks");
  }
  scene.root->destroyNow();
  const double frames = static_cast<double>(state.iterations());
  state.counters["handlers us per frame"] = seconds[0] * 1e6 / frames;
  state.counters["comments us per frame"] = seconds[1] * 1e6 / frames;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
}
BENCHMARK(BM_AttackHandlersAgainstComments)->Unit(benchmark::kMicrosecond);

}  // namespace
