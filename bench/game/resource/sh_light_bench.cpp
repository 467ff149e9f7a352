// SH light for 100 characters a frame: each character's probe volume looked
// up among 16 enabled grid volumes (SHLightLoader::find, the GPU path's
// per-draw lookup) and its SH blended on the CPU from the same file
// registered with CharaLight (evaluateConstants, the low-quality path),
// beside a floor, not a peer: a loop that tests the same axis-aligned boxes
// in turn and scales one stored probe into the seven constants, without
// blending the volume's probes or holding a reference to it, so less work
// than either path does. Reports the time of each per frame and their
// ratio.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/light/chara_light.h"
#include "game/resource/sh_light_data.h"
#include "platform/file/file.h"
#include "tests/support/sh_light_image_writer.h"

namespace {

namespace m = ovn::math;

constexpr int kCharacters = 100;
constexpr int kVolumes = 16;

// 16 volumes of 3 x 2 x 3 probes in a 4 x 4 layout, 10 units apart.
std::vector<ovn::test::SHVolumeSpec> volumes() {
  std::vector<ovn::test::SHVolumeSpec> out;
  for (int i = 0; i < kVolumes; ++i) {
    ovn::test::SHVolumeSpec v;
    ovn::test::SHProbeBlockSpec grid;
    grid.kind = 2;
    grid.cells[0] = 2;
    grid.cells[1] = 1;
    grid.cells[2] = 2;
    for (int a = 0; a < 3; ++a) v.extents[a] = grid.extents[a] = 5.0f;
    v.centre[0] = grid.centre[0] = 10.0f * static_cast<float>(i % 4);
    v.centre[2] = grid.centre[2] = 10.0f * static_cast<float>(i / 4);
    for (std::uint64_t k = 0; k < ovn::test::shProbeCount(grid); ++k) {
      const std::vector<float> probe = ovn::test::shConstantProbe(0.1f * static_cast<float>(k), 0.5f, 1.0f);
      grid.probes.insert(grid.probes.end(), probe.begin(), probe.end());
    }
    v.blocks.push_back(grid);
    out.push_back(v);
  }
  return out;
}

struct Scene {
  std::vector<m::Vector4> positions;
  std::vector<ovn::SharedRef> grids;
  std::vector<std::uint8_t> file;
  std::uint32_t handle = 0;
  // The floor's data: box centres and half extents, and one probe a box.
  std::vector<m::Vector4> centres;
  std::vector<float> probe = ovn::test::shConstantProbe(0.3f, 0.5f, 1.0f);

  Scene() {
    ovn::GraphicsDevice::create();
    ovn::GraphicsDevice::getInstance()->initialize(ovn::GraphicsSettings{});
    static ovn::WindowSettings settings("sh_light_bench_no_such.ini");
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    file = ovn::test::writeSHLightImage(volumes());
    // One file of 16 blocks; each object stands for its own block.
    platform::file::addMemoryFile("shdata/bench.shlt", file.data(), file.size());
    for (std::uint32_t i = 0; i < kVolumes; ++i) {
      ovn::SharedRef ref;
      vask::SHLightLoader::create(ref);
      auto* data = ref.get<vask::SHLightData>();
      data->load("shdata/bench.shlt");
      while (ovn::Loader::getInstance()->activeCount() > 0) ovn::Loader::getInstance()->update();
      data->createResource(i);
      data->setEnabled(true);
      data->setMatrix(m::matrixIdentity());
      grids.push_back(ref);
    }
    handle = ovn::CharaLight::instance_->registerImage(file.data(), file.size());
    std::uint32_t seed = 11;
    for (int c = 0; c < kCharacters; ++c) {
      seed = seed * 1664525u + 1013904223u;
      const float x = -5.0f + 40.0f * static_cast<float>(seed >> 8) / 16777216.0f;
      seed = seed * 1664525u + 1013904223u;
      const float z = -5.0f + 40.0f * static_cast<float>(seed >> 8) / 16777216.0f;
      positions.push_back(m::Vector4{x, 1.0f, z, 1.0f});
    }
    for (int i = 0; i < kVolumes; ++i)
      centres.push_back(m::Vector4{10.0f * static_cast<float>(i % 4), 0.0f, 10.0f * static_cast<float>(i / 4), 5.0f});
  }

  std::uint32_t ours() {
    std::uint32_t found = 0;
    m::Vector4 constants[7];
    for (const m::Vector4& p : positions) {
      ovn::SharedRef volume;
      vask::SHLightLoader::find(volume, p);
      found += volume.object() ? 1 : 0;
      found += ovn::CharaLight::instance_->evaluateConstants(constants, nullptr, p, 0.5f, 1.0f) ? 1 : 0;
    }
    return found;
  }

  std::uint32_t floor() {
    std::uint32_t found = 0;
    float constants[7][4];
    for (const m::Vector4& p : positions) {
      int chosen = -1;
      float best = 1.0f;
      for (int i = 0; i < kVolumes; ++i) {
        const m::Vector4& c = centres[i];
        const float u[3] = {(p.x - c.x + c.w) / (2 * c.w), (p.y - c.y + c.w) / (2 * c.w), (p.z - c.z + c.w) / (2 * c.w)};
        if (u[0] < 0 || u[0] > 1 || u[1] < 0 || u[1] > 1 || u[2] < 0 || u[2] > 1) continue;
        const float score = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
        if (score < best * best * 3.0f) {
          best = score;
          chosen = i;
        }
      }
      found += chosen >= 0 ? 1 : 0;
      for (int k = 0; k < 7; ++k)
        for (int j = 0; j < 4; ++j) constants[k][j] = probe[(k * 4 + j) % 27] * 0.2820948f;
      benchmark::DoNotOptimize(constants);
      ++found;
    }
    return found;
  }
};

void BM_SHLightFrame(benchmark::State& state) {
  static Scene scene;
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    std::uint32_t a = 0, b = 0;
    seconds[0] += ovn::bench::seconds([&] { a = scene.ours(); });
    seconds[1] += ovn::bench::seconds([&] { b = scene.floor(); });
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["ours us"] = seconds[0] * 1e6 / iterations;
  state.counters["floor us"] = seconds[1] * 1e6 / iterations;
  state.counters["ours/floor"] = seconds[0] / seconds[1];
}

}  // namespace

BENCHMARK(BM_SHLightFrame)->Unit(benchmark::kMicrosecond);
