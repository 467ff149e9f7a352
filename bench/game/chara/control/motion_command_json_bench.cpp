// Loading a JSON motion-command file into command lists, in MB/s, beside
// rapidjson and nlohmann-json only parsing the same text.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "bench/ratio_clock.h"
#include "game/chara/control/motion_command_loader_core.h"
#include "tests/support/motion_command_json_writer.h"

namespace {

// 400 lists of about 40 commands of mixed kinds: about half a megabyte of text.
std::string commandFile() {
  // Each list gets 1 + 8 * 5 + 1 = 42 commands, so the file holds 16,800. String arguments bring
  // their own quotes while numbers and true stay bare.
  std::vector<ovn::test::JsonCommandList> lists;
  for (int l = 0; l < 400; ++l) {
    ovn::test::JsonCommandList list{"list_" + std::to_string(l), {}};
    list.commands.push_back({"MOTION", std::to_string(l % 50), "true", "0", "-1"});
    for (int c = 0; c < 8; ++c) {
      list.commands.push_back({"FRAMEWAIT", std::to_string(c * 2) + ".5"});
      list.commands.push_back({"PLAY3D", std::to_string(c), "\"BANK_CH501\"", "\"cue_" + std::to_string(c) + "\""});
      list.commands.push_back({"EFFECT2", "1", "\"effect\"", "\"SWORD\"", "0", "\"/MAIN_WEAPON/joint\"", "1.0", "0",
                               "90", "0", "0.5", "1.5", "0"});
      list.commands.push_back({"ATTACK_END", "3", "1"});
      list.commands.push_back({"FLAG_ON", "4", "\"COMBO_BRANCH\""});
    }
    list.commands.push_back({"END"});
    lists.push_back(std::move(list));
  }
  return ovn::test::motionCommandJsonText(lists);
}

// Times the three loaders in turn on the same text within each iteration. The library's own time
// column covers them together, so the separate counters are the figures to compare.
void BM_LoadCommandFile(benchmark::State& state) {
  const std::string text = commandFile();
  double ours = 0.0, rapid = 0.0, nlohmannJson = 0.0;
  bool ok = true;
  for (auto _ : state) {
    ours += ovn::bench::perCall(4, [&] {
      // The core is local to the timed call, so building and destroying it counts, as it does for
      // the two documents below. After a failure ok stays false and this parse is skipped, which
      // is why the run is then reported as an error.
      vask::MotionCommandLoaderCore core("bench.json");
      ok = ok && core.parse(text.c_str()) && core.listCount() == 400;
    });
    rapid += ovn::bench::perCall(4, [&] {
      rapidjson::Document document;
      document.Parse(text.c_str(), text.size());
      ok = ok && !document.HasParseError();
    });
    nlohmannJson += ovn::bench::perCall(4, [&] {
      // With exceptions turned off, bad text yields a discarded value instead of a throw.
      const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
      ok = ok && !document.is_discarded();
    });
  }
  if (!ok) state.SkipWithError("a file did not load");
  const double megabytes = static_cast<double>(text.size()) / 1e6;
  const double iterations = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(text.size());
  // Each sum holds the seconds of one load per iteration: 0.5 MB over 5 iterations in 0.025 s
  // gives 100 MB/s.
  state.counters["ours_MBps"] = megabytes * iterations / ours;
  state.counters["rapidjson_MBps"] = megabytes * iterations / rapid;
  state.counters["nlohmann_MBps"] = megabytes * iterations / nlohmannJson;
}
BENCHMARK(BM_LoadCommandFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
