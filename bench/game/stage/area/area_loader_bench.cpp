// The area activation (AreaLoader::updateAreas: the point tested against
// every region of every area, neighbours marked, streaming passes) on 200
// areas of 4 rotated regions each, beside the same point query through
// Bullet's btDbvt (the regions' world boxes in a tree, then the exact box
// test on the candidates) and a plain loop of the exact test. The ratio
// counters read ours / peer.
//
// And relocating a description of about 5 MB (AreaDescCore: the layout
// parse and the checked relocation of every record, after copying the file
// image, which the relocation rewrites) beside rapidjson parsing the same
// content in its JSON form into a DOM.
#include <benchmark/benchmark.h>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "game/stage/area/area_desc.h"
#include "game/stage/area/area_loader.h"
#include "platform/file/file.h"
#include "tests/support/area_description_writer.h"

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;
using ovn::test::AreaDescriptionSpec;

constexpr int kAreas = 200;
constexpr int kRegions = 4;
// The activation point (the start point: point mode 0), inside an area in
// the middle of the grid.
constexpr Vector4 kPoint{1010.0f, 0.0f, 505.0f, 0.0f};

// 200 areas on a 20 x 10 grid of 100-unit cells, each of four boxes turned
// about y, each area a neighbour of the next.
AreaDescriptionSpec gridSpec(int areas, int regions) {
  AreaDescriptionSpec spec;
  for (int a = 0; a < areas; ++a) {
    ovn::test::AreaDescAreaSpec area;
    area.name = "AREA_" + std::to_string(a);
    const float cx = static_cast<float>(a % 20) * 100.0f;
    const float cz = static_cast<float>(a / 20) * 100.0f;
    for (int r = 0; r < regions; ++r) {
      area.regions.push_back({{cx + (r % 2) * 40.0f - 20.0f, 0.0f, cz + (r / 2) * 40.0f - 20.0f},
                              {0.0f, 15.0f * static_cast<float>(r), 0.0f},
                              {45.0f, 30.0f, 45.0f}});
    }
    area.neighbors = {(a + 1) % areas};
    area.neighborTypes = {a % 2};
    spec.areas.push_back(area);
  }
  return spec;
}

// What the peers test: every region's world-to-local matrix and size.
struct Region {
  Matrix4 toLocal;
  Vector4 half;
  int area;
};

bool inside(const Region& region, const Vector4& p) {
  const Matrix4& m = region.toLocal;
  const float x = p.x * m.row[0].x + p.y * m.row[1].x + p.z * m.row[2].x + m.row[3].x;
  const float y = p.x * m.row[0].y + p.y * m.row[1].y + p.z * m.row[2].y + m.row[3].y;
  const float z = p.x * m.row[0].z + p.y * m.row[1].z + p.z * m.row[2].z + m.row[3].z;
  return std::fabs(x) <= region.half.x && std::fabs(y) <= region.half.y && std::fabs(z) <= region.half.z;
}

struct DbvtHits : btDbvt::ICollide {
  const std::vector<Region>* regions = nullptr;
  Vector4 point;
  int hits = 0;
  void Process(const btDbvtNode* leaf) override {
    const Region& region = (*regions)[static_cast<std::size_t>(reinterpret_cast<std::intptr_t>(leaf->data))];
    if (inside(region, point)) ++hits;
  }
};

// The loader of the grid, ready, with its regions copied out for the peers.
struct Stage {
  Stage() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    const std::vector<std::uint8_t> bytes = ovn::test::writeAreaDescription(gridSpec(kAreas, kRegions));
    platform::file::addMemoryFile("bench.la", bytes.data(), bytes.size());
    loader = vask::AreaLoader::createInstance(&root, "bench.la", kPoint, 0);
    for (int i = 0; i < 1000 && !loader->query(); ++i) {
      while (ovn::Loader::getInstance()->activeCount() > 0) ovn::Loader::getInstance()->update();
    }
    for (std::uint32_t a = 0; a < loader->areaCount(); ++a) {
      for (const vask::AreaRegion& region : loader->getArea(static_cast<std::int32_t>(a))->regions) {
        regions.push_back(Region{region.matrix, region.size * 0.5f, static_cast<int>(a)});
      }
    }
  }
  ~Stage() {
    root.destroyChildren();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::AreaLoader* loader = nullptr;
  std::vector<Region> regions;
};


void BM_UpdateAreas(benchmark::State& state) {
  Stage stage;
  // The world boxes of the regions in Bullet's tree.
  btDbvt tree;
  for (std::size_t i = 0; i < stage.regions.size(); ++i) {
    const Matrix4 world = ovn::math::matrixInverse(stage.regions[i].toLocal);
    const Vector4& h = stage.regions[i].half;
    btVector3 low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
    for (int c = 0; c < 8; ++c) {
      const Vector4 p = ovn::math::transform(
          Vector4{c & 1 ? h.x : -h.x, c & 2 ? h.y : -h.y, c & 4 ? h.z : -h.z, 1.0f}, world);
      low.setMin(btVector3(p.x, p.y, p.z));
      high.setMax(btVector3(p.x, p.y, p.z));
    }
    tree.insert(btDbvtVolume::FromMM(low, high), reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
  }
  vask::AreaLoader& loader = *stage.loader;
  double ours = 0.0, dbvt = 0.0, plain = 0.0;
  int sink = 0;
  constexpr int kCalls = 64;
  for (auto _ : state) {
    ours += ovn::bench::perCall(kCalls, [&] {
      loader.updateAreas(0.0f);
    });
    dbvt += ovn::bench::perCall(kCalls, [&] {
      DbvtHits hits;
      hits.regions = &stage.regions;
      hits.point = kPoint;
      const btVector3 p(hits.point.x, hits.point.y, hits.point.z);
      tree.collideTV(tree.m_root, btDbvtVolume::FromMM(p, p), hits);
      sink += hits.hits;
    });
    plain += ovn::bench::perCall(kCalls, [&] {
      for (const Region& region : stage.regions) sink += inside(region, kPoint) ? 1 : 0;
    });
  }
  benchmark::DoNotOptimize(sink);
  state.counters["inside_areas"] = static_cast<double>(loader.findLastInsideArea() >= 0);
  state.counters["ours_us"] = ours / static_cast<double>(state.iterations()) * 1e6;
  state.counters["ratio_dbvt"] = ours / dbvt;
  state.counters["ratio_plain_loop"] = ours / plain;
}
BENCHMARK(BM_UpdateAreas)->Unit(benchmark::kMicrosecond);

void BM_RelocateDescription(benchmark::State& state) {
  // About 5 MB: areas of many regions, resources and neighbours.
  AreaDescriptionSpec spec = gridSpec(2000, 40);
  for (int r = 0; r < 4000; ++r) {
    spec.resources.push_back({"map_" + std::to_string(r) + ".map", "resourceTypeMap", "AREA_" + std::to_string(r % 2000),
                              {1.0f, 2.0f, 3.0f}, {0.0f, 90.0f, 0.0f}});
    spec.areas[static_cast<std::size_t>(r % 2000)].resources.push_back(r);
  }
  const std::vector<std::uint8_t> image = ovn::test::writeAreaDescription(spec);
  const std::string json = ovn::test::writeAreaDescriptionJson(spec);
  std::vector<std::uint8_t> buffer(image.size());
  double ours = 0.0, peer = 0.0;
  bool ok = true;
  for (auto _ : state) {
    ours += ovn::bench::perCall(4, [&] {
      std::memcpy(buffer.data(), image.data(), image.size());
      vask::AreaDescCore core("bench.la");
      ok = ok && core.parse(buffer.data(), buffer.size()) && core.onLoaded();
    });
    peer += ovn::bench::perCall(4, [&] {
      rapidjson::Document document;
      document.Parse(json.c_str(), json.size());
      ok = ok && !document.HasParseError();
    });
  }
  if (!ok) state.SkipWithError("a document did not load");
  state.counters["bytes"] = static_cast<double>(image.size());
  state.counters["json_bytes"] = static_cast<double>(json.size());
  state.counters["ratio_rapidjson"] = ours / peer;
}
BENCHMARK(BM_RelocateDescription)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
