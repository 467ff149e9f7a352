// Building a map of 2,000 lines with 100 IBL and 100 SA_AREA records (the
// map task over the loaded file: every record's part made from its line,
// waited for, and its properties read; IBL and scene-effect-area records
// read their keys to the end of the file, which the map finds for all of
// them in one walk), beside a std::getline splitter that cuts the same text
// into lines and tab fields once. The ratio counter reads ours / peer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "game/stage/area/map_task.h"
#include "platform/file/file.h"

namespace {

std::string mapText() {
  std::string text;
  int lines = 0;
  for (int r = 0; r < 100; ++r) {
    text += "IBL\tspec" + std::to_string(r) + ".dds\tirr.dds\r\nIBL_AREA_SIZE\t4\t4\t4\r\nIBL_POS\t1\t2\t3\r\n";
    text += "SA_AREA\t" + std::to_string(r + 1) + "\t0.5\r\nSA_AREA_SIZE\t2\t2\t2\r\nSA_AREA_POS\t0\t1\t0\r\n";
    lines += 6;
  }
  while (lines < 2000) {
    text += "# filler\tline\t" + std::to_string(lines) + "\r\n";
    ++lines;
  }
  return text;
}

void BM_BuildMapParts(benchmark::State& state) {
  const std::string text = mapText();
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  platform::file::addMemoryFile("bench.map", text.data(), text.size());
  bool built = true;
  double ours = 0.0, peer = 0.0;
  std::size_t fields = 0;
  int parts = 0;
  for (auto _ : state) {
    ours += ovn::bench::perCall(2, [&] {
      ovn::TaskBase root(nullptr, "root", 0, 0);
      vask::MapTask* map = vask::MapTask::create(&root, "bench.map");
      for (int frame = 0; map && frame < 100 && !map->isActive(); ++frame) {
        root.queryChildren();
        for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
      }
      parts = 0;
      for (const vask::MapPartsBase* part = map ? map->firstPart() : nullptr; part; part = part->next()) ++parts;
      built = built && map && map->isActive();
      root.destroyChildren();
    });
    peer += ovn::bench::perCall(2, [&] {
      std::istringstream in(text);
      std::string line;
      std::vector<std::string> cells;
      while (std::getline(in, line)) {
        std::istringstream cellsIn(line);
        std::string cell;
        while (std::getline(cellsIn, cell, '\t')) cells.push_back(cell);
      }
      fields = cells.size();
    });
  }
  if (!built) state.SkipWithError("the map did not build");
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  state.counters["parts"] = parts;
  state.counters["fields"] = static_cast<double>(fields);
  state.counters["ratio_getline"] = ours / peer;
}
BENCHMARK(BM_BuildMapParts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
