// 10,000 shared requests through the loader: each handle loads one of a set
// of files already loaded (a loaded-set lookup and a reference), then all
// are released; and the same requests while the files are still loading
// (the loading-set lookup), followed by the passes that read them.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/load/load_handle.h"
#include "engine/core/load/loader.h"
#include "tests/support/temp_directory.h"

namespace {

constexpr int kRequests = 10000;
constexpr int kFiles = 100;

std::string fileName(int i) { return "bench/file" + std::to_string(i) + ".bin"; }

// Loose files are read relative to the current directory.
struct Fixture {
  ovn::test::TempDirectory temp;
  ovn::test::CurrentDirectoryScope cwd{temp.path()};
  std::vector<std::string> paths;

  Fixture() {
    for (int i = 0; i < kFiles; ++i) {
      temp.writeFile(fileName(i), std::string(64, static_cast<char>('a' + i % 26)));
      paths.push_back(fileName(i));
    }
    ovn::Loader::create();
  }
  ~Fixture() { ovn::Loader::destroy(); }
};

void sharedRequestsOfLoadedFiles(benchmark::State& state) {
  Fixture fixture;
  std::vector<ovn::LH_Binary> keep(kFiles);
  for (int i = 0; i < kFiles; ++i) keep[i].loadSync(fixture.paths[i].c_str(), 0);
  std::vector<ovn::LH_Binary> handles(kRequests);
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) handles[i].load(fixture.paths[i % kFiles].c_str(), 0);
    for (ovn::LH_Binary& handle : handles) handle.release(false);
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(sharedRequestsOfLoadedFiles)->Unit(benchmark::kMillisecond);

void sharedRequestsWhileLoading(benchmark::State& state) {
  Fixture fixture;
  ovn::Loader* loader = ovn::Loader::getInstance();
  std::vector<ovn::LH_Binary> handles(kRequests);
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) handles[i].load(fixture.paths[i % kFiles].c_str(), 0);
    while (loader->activeCount() > 0) loader->update();
    for (ovn::LH_Binary& handle : handles) handle.release(true);
    loader->updateFrame();
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(sharedRequestsWhileLoading)->Unit(benchmark::kMillisecond);

}  // namespace
