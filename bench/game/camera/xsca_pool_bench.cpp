// XscaPool::findAnimation over 20 lists of 100 names each, looking up every
// registered name in turn (so the average walk crosses half the lists),
// beside a std::unordered_map from name id to (list, index) over the same
// names. The pool keeps registration order and first-registered-wins, which
// the map does not; the ratio shows what that costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/app/boot_pools.h"
#include "engine/core/name_id.h"
#include "game/camera/camera_animation_list.h"

namespace {

constexpr int kLists = 20;
constexpr int kNames = 100;

struct Names {
  std::vector<std::string> text;
  std::vector<std::uint32_t> ids;
  Names() {
    for (int list = 0; list < kLists; ++list) {
      for (int n = 0; n < kNames; ++n) {
        text.push_back("xc_list" + std::to_string(list) + "_cam" + std::to_string(n));
        ids.push_back(ovn::crc32String(text.back().c_str()));
      }
    }
  }
};

const Names& names() {
  static const Names made;
  return made;
}

void BM_XscaPoolFindAnimation(benchmark::State& state) {
  ovn::XscaPool::create();
  ovn::XscaPool::setListCreator(&vask::createCameraAnimationList);
  ovn::XscaPool& pool = *ovn::XscaPool::getInstance();
  for (int list = 0; list < kLists; ++list) {
    std::vector<const char*> listNames;
    for (int n = 0; n < kNames; ++n) listNames.push_back(names().text[list * kNames + n].c_str());
    pool.add(("LIST" + std::to_string(list)).c_str(), listNames.data(), kNames);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const ovn::XscaPool::Found found = pool.findAnimation(names().ids[next]);
    benchmark::DoNotOptimize(found);
    next = next + 1 == names().ids.size() ? 0 : next + 1;
  }
  ovn::XscaPool::destroy();
}
BENCHMARK(BM_XscaPoolFindAnimation);

void BM_UnorderedMapFind(benchmark::State& state) {
  std::unordered_map<std::uint32_t, std::pair<int, int>> map;
  for (int list = 0; list < kLists; ++list) {
    for (int n = 0; n < kNames; ++n) map.emplace(names().ids[list * kNames + n], std::make_pair(list, n));
  }
  std::size_t next = 0;
  for (auto _ : state) {
    auto found = map.find(names().ids[next]);
    benchmark::DoNotOptimize(found);
    next = next + 1 == names().ids.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_UnorderedMapFind);

}  // namespace
