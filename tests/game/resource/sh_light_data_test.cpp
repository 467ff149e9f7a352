// SH light data: the file checks, the GPU grid variant (probe upload in
// both byte orders, placement, yaw), the CPU variant through CharaLight, and
// the volume lookup.
#include "game/resource/sh_light_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <cstring>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/render/light/chara_light.h"
#include "platform/d3d11/inspect.h"
#include "tests/game/resource/light_data_fixture.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/sh_light_image_writer.h"

namespace vask {
namespace {

using ovn::SharedRef;
using ovn::math::Matrix4;
using ovn::math::Vector4;
using ovn::test::SHProbeBlockSpec;
using ovn::test::SHVolumeSpec;

// One block holding a 3D grid of nx x ny x nz cells, half extents (ex, ey,
// ez), centred at centre; probe k's first coefficient is (k, -k, 0.5).
SHVolumeSpec gridVolume(std::int32_t nx, std::int32_t ny, std::int32_t nz, const float extents[3],
                        const float centre[3]) {
  SHProbeBlockSpec grid;
  // Kind 2 is the three-dimensional grid, the kind that gets a GPU buffer; a later test uses kind
  // 1, which gets none.
  grid.kind = 2;
  for (int a = 0; a < 3; ++a) {
    grid.extents[a] = extents[a];
    grid.centre[a] = centre[a];
  }
  grid.cells[0] = nx;
  grid.cells[1] = ny;
  grid.cells[2] = nz;
  // Probes sit on the corners of the cells, so each axis has one more than its cells: 2 x 1 x 3
  // cells give 3 * 2 * 4 = 24 probes.
  const std::uint64_t probes = ovn::test::shProbeCount(grid);
  for (std::uint64_t k = 0; k < probes; ++k) {
    // The index is written into the probe itself, so a test can tell from the uploaded values
    // which probe landed where.
    std::vector<float> probe = ovn::test::shConstantProbe(static_cast<float>(k), -static_cast<float>(k), 0.5f);
    grid.probes.insert(grid.probes.end(), probe.begin(), probe.end());
  }
  SHVolumeSpec volume;
  // The volume has the same box as its only block.
  for (int a = 0; a < 3; ++a) {
    volume.extents[a] = extents[a];
    volume.centre[a] = centre[a];
  }
  volume.blocks.push_back(grid);
  return volume;
}

// A file with one volume of 2 x 1 x 3 cells and half extents (2, 1, 3), thus 24 probes in a box of
// 4 x 2 x 6. Three different sizes per axis make swapped axes visible. Without a centre it lies at
// the origin.
std::vector<std::uint8_t> gridFile(bool bigEndian, const float centre[3] = nullptr) {
  const float extents[3] = {2.0f, 1.0f, 3.0f};
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  return ovn::test::writeSHLightImage({gridVolume(2, 1, 3, extents, centre ? centre : zero)}, bigEndian);
}

class SHLightDataTest : public test::LightDataTest {
protected:
  void TearDown() override {
    // CharaLight is reached through a static pointer and may not exist. What a test left
    // registered is removed first, so that it does not reach the next test.
    if (ovn::CharaLight::instance_) ovn::CharaLight::instance_->unregisterAll();
    test::LightDataTest::TearDown();
  }
  // A new object with path loaded.
  SharedRef loaded(const char* path) {
    // create decides which variant the reference holds, so the quality setting must be made before
    // this call. The returned reference keeps the object alive.
    SharedRef ref;
    SHLightLoader::create(ref);
    ref.get<SHLightData>()->load(path);
    settle();
    return ref;
  }
  // Reads the buffer back from the device as floats; each probe takes 27 of them, so probe k
  // starts at 27 * k.
  static std::vector<float> bufferFloats(const ovn::GpuBuffer& buffer) {
    const std::vector<std::uint8_t> bytes = platform::d3d11::readSubresource(buffer.buffer_, 0);
    std::vector<float> floats(bytes.size() / 4);
    std::memcpy(floats.data(), bytes.data(), floats.size() * 4);
    return floats;
  }
};

// Each damaged file loads as plain bytes, and it is createResource that must notice the damage and
// refuse it.
TEST_F(SHLightDataTest, DamagedFilesAndMissingBlocksAreRefusedWithANotice) {
  std::vector<std::uint8_t> good = gridFile(false);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // The block to ask for. The last case asks for block 1 of an undamaged file that has only
    // block 0.
    std::uint32_t block;
  };
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 20);  // past the end padding
  std::vector<std::uint8_t> farBlock = good;
  // The word at 12 is the offset of block 0; this value leads far beyond the end of the file.
  ovn::storeLittleEndian32(farBlock.data() + 12, 0x7FFFFFF0u);
  std::vector<std::uint8_t> manyCells = good;
  // Item 0 of block 0: the block starts after the header's padding; its
  // item offsets at 144 lead to the item, whose ny is at 52.
  const std::uint32_t block = 12 + ovn::loadLittleEndian32(good.data() + 12);
  const std::uint32_t item = block + 144 + ovn::loadLittleEndian32(good.data() + block + 144);
  // 65536 cells along y would need 3 * 65537 * 4 = 786444 probes, while the file holds 24.
  ovn::storeLittleEndian32(manyCells.data() + item + 52, 0x10000);
  std::vector<std::uint8_t> negativeCells = good;
  // As a signed number this is -1 cells, so nx + 1 is 0 and the product of the probe counts is 0
  // too. A comparison with the file's size alone would let it through.
  ovn::storeLittleEndian32(negativeCells.data() + item + 48, 0xFFFFFFFFu);
  const Case cases[] = {
      {"shdata/truncated.shlt", truncated, 0},     {"shdata/far_block.shlt", farBlock, 0},
      {"shdata/many_cells.shlt", manyCells, 0},    {"shdata/negative.shlt", negativeCells, 0},
      {"shdata/no_block_1.shlt", good, 1},
  };
  for (const Case& c : cases) {
    addFile(c.name, c.bytes);
    SharedRef ref = loaded(c.name);
    auto* data = ref.get<SHLightData>();
    // A copy from before the attempt: a refusal must leave the file's bytes as they were, without
    // a half-done conversion.
    const std::vector<std::uint8_t> before(data->getData(), data->getData() + data->getSize());
    EXPECT_FALSE(data->createResource(c.block)) << c.name;
    EXPECT_EQ(data->probeCountX(), 0u) << c.name;
    EXPECT_TRUE(hasNoticeStartingWith("[SHLight]")) << c.name;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), data->getData())) << c.name;
  }
}

TEST_F(SHLightDataTest, APathPastTheRequestBufferIsRefusedWithANotice) {
  const std::string longPath = "shdata/" + std::string(300, 'p') + ".shlt";
  // The file does exist under its 312-character path, so the refusal comes from the length and not
  // from a missing file.
  addFile(longPath, gridFile(false));
  SharedRef ref = loaded(longPath.c_str());
  EXPECT_EQ(ref.get<SHLightData>()->core(), nullptr);
  EXPECT_FALSE(ref.get<SHLightData>()->createResource(0));
  EXPECT_TRUE(hasNoticeStartingWith("[SHLight] path too long"));
}

TEST_F(SHLightDataTest, GridUploadsItsProbesInIndexOrderFromEitherByteOrder) {
  // Both files describe the same grid, so the expectations are the same and only the conversion
  // differs. Separate paths keep the second pass from sharing the first one's core.
  for (bool bigEndian : {false, true}) {
    const char* path = bigEndian ? "shdata/grid_be.shlt" : "shdata/grid.shlt";
    const float centre[3] = {1.0f, 2.0f, 3.0f};
    addFile(path, gridFile(bigEndian, centre));
    SharedRef ref = loaded(path);
    auto* data = ref.get<SHLightData>();
    ASSERT_TRUE(data->createResource(0)) << path;
    data->setEnabled(true);
    ASSERT_NE(data->bufferResource(), nullptr);
    EXPECT_EQ(data->probeCountX(), 3u);
    EXPECT_EQ(data->probeCountY(), 2u);
    EXPECT_EQ(data->probeCountZ(), 4u);
    // The file stores half extents and the area has full sizes: 2 * (2, 1, 3) = (4, 2, 6).
    EXPECT_FLOAT_EQ(data->areaSize()->x, 4.0f);
    EXPECT_FLOAT_EQ(data->areaSize()->y, 2.0f);
    EXPECT_FLOAT_EQ(data->areaSize()->z, 6.0f);
    EXPECT_FLOAT_EQ(data->areaPosition()->z, 3.0f);
    const std::vector<float> floats = bufferFloats(*data->bufferResource());
    ASSERT_EQ(floats.size(), 24u * 27u);
    // Corner (x, y, z) is probe x + 3 (z + 4 y).
    for (std::uint32_t y = 0; y < 2; ++y) {
      for (std::uint32_t z = 0; z < 4; ++z) {
        for (std::uint32_t x = 0; x < 3; ++x) {
          // x runs fastest, then z, then y. The last corner (2, 1, 3) gives 2 + 3 * (3 + 4) = 23,
          // the last of the 24 probes.
          const std::uint32_t k = x + 3 * (z + 4 * y);
          EXPECT_EQ(floats[k * 27], static_cast<float>(k));
          EXPECT_EQ(floats[k * 27 + 1], -static_cast<float>(k));
          EXPECT_EQ(floats[k * 27 + 2], 0.5f);
        }
      }
    }
  }
}

TEST_F(SHLightDataTest, GridPlacementKeepsTheRotationAndCentresOnTheGrid) {
  const float centre[3] = {1.0f, 0.0f, 0.0f};
  addFile("shdata/grid.shlt", gridFile(false, centre));
  SharedRef ref = loaded("shdata/grid.shlt");
  auto* data = ref.get<SHLightData>();
  ASSERT_TRUE(data->createResource(0));
  data->setEnabled(true);
  // A quarter turn about Y (the Z axis onto +X), moved by (10, 0, 0).
  Matrix4 m = ovn::math::matrixIdentity();
  m.row[0] = Vector4{0.0f, 0.0f, -1.0f, 0.0f};
  m.row[2] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  m.row[3] = Vector4{10.0f, 0.0f, 0.0f, 1.0f};
  // Points are row vectors: the centre (1, 0, 0) picks row 0, which is (0, 0, -1), and row 3 adds
  // (10, 0, 0).
  data->setMatrix(m);
  // The grid's centre (1, 0, 0) lands at (10, 0, -1).
  EXPECT_FLOAT_EQ(data->areaPosition()->x, 10.0f);
  EXPECT_FLOAT_EQ(data->areaPosition()->z, -1.0f);
  // The stored matrix has its translation moved to the turned centre, so it differs from the one
  // passed in.
  EXPECT_FLOAT_EQ(data->matrix().row[3].z, -1.0f);
  // The yaw comes from the Z axis, here (1, 0, 0): atan2(1, 0) is pi / 2.
  EXPECT_NEAR(data->invRotationY(), 1.5707964f, 1e-5f);

  struct Case {
    Vector4 zAxis;
    float yaw;
  };
  // The expected angles are atan2(x, z) of the Z axis: straight back gives pi, and an axis
  // pointing straight up has x and z both 0 and must give 0 rather than an undefined angle.
  const Case cases[] = {{Vector4{0.0f, 0.0f, 1.0f, 0.0f}, 0.0f},   {Vector4{0.0f, 0.0f, -1.0f, 0.0f}, 3.1415927f},
                        {Vector4{-1.0f, 0.0f, 0.0f, 0.0f}, -1.5707964f}, {Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f}};
  for (const Case& c : cases) {
    Matrix4 r = ovn::math::matrixIdentity();
    // Only row 2 changes, so the matrix need not be a real rotation; the yaw depends on that row
    // alone.
    r.row[2] = c.zAxis;
    EXPECT_NEAR(SHLightData::rotationYOf(r), c.yaw, 1e-5f) << c.zAxis.x << " " << c.zAxis.z;
  }
}

TEST_F(SHLightDataTest, AnItemThatIsNoThreeDimensionalGridMakesNoBuffer) {
  SHVolumeSpec volume;
  SHProbeBlockSpec flat;
  // A flat item with cells along x and z only. The file itself is well formed, so it is the kind
  // that keeps it from getting a buffer.
  flat.kind = 1;
  flat.cells[0] = 2;
  flat.cells[2] = 2;
  volume.blocks.push_back(flat);
  addFile("shdata/flat.shlt", ovn::test::writeSHLightImage({volume}));
  SharedRef ref = loaded("shdata/flat.shlt");
  auto* data = ref.get<SHLightData>();
  EXPECT_FALSE(data->createResource(0));
  data->setEnabled(true);  // owners enable without checking
  EXPECT_TRUE(data->isEnabled());
  // Enabled does not imply that there is a buffer; users of the data have to check for null.
  EXPECT_EQ(data->bufferResource(), nullptr);
  // Its size stays zero: find never selects it.
  SharedRef none;
  SHLightLoader::find(none, Vector4{});
  EXPECT_EQ(none.object(), nullptr);
}

TEST_F(SHLightDataTest, FindPrefersTheVolumeWhoseMinimumCornerIsNearerAndSkipsDisabledOnes) {
  const float extents[3] = {2.0f, 2.0f, 2.0f};
  const float origin[3] = {0.0f, 0.0f, 0.0f};
  const float shifted[3] = {1.0f, 1.0f, 1.0f};
  addFile("shdata/a.shlt", ovn::test::writeSHLightImage({gridVolume(1, 1, 1, extents, origin)}));
  addFile("shdata/b.shlt", ovn::test::writeSHLightImage({gridVolume(1, 1, 1, extents, shifted)}));
  SharedRef a = loaded("shdata/a.shlt");
  SharedRef b = loaded("shdata/b.shlt");
  for (SharedRef* r : {&a, &b}) {
    ASSERT_TRUE(r->get<SHLightData>()->createResource(0));
    r->get<SHLightData>()->setEnabled(true);
    // The identity leaves each volume at the centre given in its file.
    r->get<SHLightData>()->setMatrix(ovn::math::matrixIdentity());
  }
  SharedRef out;
  // On each axis a spans -2 to 2 and b spans -1 to 3. The origin lies (0 + 2) / 4 = 0.5 of the way
  // into a and (0 + 1) / 4 = 0.25 into b, and the smaller share wins.
  SHLightLoader::find(out, Vector4{});
  EXPECT_EQ(out.get<SHLightData>(), b.get<SHLightData>());  // u = 0.25 in b, 0.5 in a
  b.get<SHLightData>()->setEnabled(false);
  SHLightLoader::find(out, Vector4{});
  EXPECT_EQ(out.get<SHLightData>(), a.get<SHLightData>());
  // Outside: the far-face distance decides (9 + 2 below a).
  SHLightLoader::find(out, Vector4{0.0f, -9.0f, 0.0f, 0.0f});
  EXPECT_EQ(out.get<SHLightData>(), a.get<SHLightData>());
  a.get<SHLightData>()->setEnabled(false);
  // out still holds a from the last lookup; finding nothing must clear it, or the caller would go
  // on using a disabled volume.
  SHLightLoader::find(out, Vector4{});
  EXPECT_EQ(out.object(), nullptr);
}

TEST_F(SHLightDataTest, LowQualityModelMakesCpuDataThatFindNeverReturns) {
  // Set before the object is created, since the setting decides which class create makes.
  setLowQualityModel(true);
  EXPECT_FALSE(SHLightLoader::useProbeBuffer());
  addFile("shdata/grid_be.shlt", gridFile(true));
  SharedRef ref = loaded("shdata/grid_be.shlt");
  auto* data = dynamic_cast<SHLightCharaData*>(ref.get<SHLightData>());
  ASSERT_NE(data, nullptr);
  // The file has one block, so the index 7 would be refused by the GPU variant; here the index is
  // not used to pick a block.
  ASSERT_TRUE(data->createResource(7));  // every block goes to CharaLight
  EXPECT_EQ(data->core(), nullptr);      // the copy replaces the file
  ovn::CharaLight* light = ovn::CharaLight::instance_;
  ASSERT_NE(light, nullptr);
  const std::int32_t before = light->getImageCount();

  data->setEnabled(true);
  // Enabling twice must register once, or a single disable would leave an image behind.
  data->setEnabled(true);
  EXPECT_EQ(light->getImageCount(), before + 1);
  EXPECT_TRUE(data->isEnabled());
  // No matrix was set by the test, so enabling alone has to send one.
  EXPECT_TRUE(data->isMatrixSent());
  // CharaLight converted the copy to this machine's order.
  EXPECT_LT(ovn::loadLittleEndian16(data->dataCopy() + 4), 256);
  const std::int32_t firstId = data->charaLightId();
  data->setEnabled(false);
  EXPECT_EQ(light->getImageCount(), before);
  EXPECT_FALSE(data->isEnabled());
  data->setEnabled(true);
  // Disabling really unregisters, so enabling again is a new registration with a new id; an id
  // kept from before is stale.
  EXPECT_NE(data->charaLightId(), firstId);
  EXPECT_EQ(light->getImageCount(), before + 1);

  SharedRef out;
  SHLightLoader::find(out, Vector4{});
  EXPECT_EQ(out.object(), nullptr);
  // This was the last reference, so the object is destroyed here while still enabled.
  ref.release();  // the destructor unregisters
  EXPECT_EQ(light->getImageCount(), before);
}

// Three threads look volumes up while this thread creates, enables, places and drops one 40 times.
// The lookups must never meet an object that is already gone.
TEST_F(SHLightDataTest, LookupsOnRenderThreadsWhileOwnersComeAndGo) {
  addFile("shdata/grid.shlt", gridFile(false));
  std::atomic<bool> stop{false};
  std::atomic<int> finished{0};
  std::atomic<std::uint32_t> hits{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      while (!stop.load()) {
        // Local to the loop body, so a found volume is held for as long as its probe count is
        // read, even if the owner lets go meanwhile, and is released before the next lookup.
        SharedRef out;
        SHLightLoader::find(out, Vector4{0.1f * static_cast<float>(t), 0.0f, 0.0f, 0.0f});
        // A null result is normal here: between two rounds no volume is registered, and before it
        // is enabled a new one is not selected.
        if (auto* data = out.get<SHLightData>()) hits += data->probeCountX() == 3 ? 1 : 0;
      }
      ++finished;
    });
  }
  for (int round = 0; round < 40; ++round) {
    SharedRef ref = loaded("shdata/grid.shlt");
    auto* data = ref.get<SHLightData>();
    if (data->createResource(0)) data->setEnabled(true);
    // Placement comes after enabling, so lookups may run while the matrix changes. The reference
    // goes at the end of the round, which takes the volume away again.
    data->setMatrix(ovn::math::matrixIdentity());
  }
  // Waits on the counter, not on join, because joining a stuck thread would block the whole test
  // run.
  const bool ended = ovn::test::eventually([&] {
    stop.store(true);
    return finished.load() == 3;
  });
  for (std::thread& t : threads) {
    // Each thread has to be joined or detached before the vector goes, as destroying a joinable
    // std::thread ends the program.
    if (ended) t.join();
    else t.detach();
  }
  ASSERT_TRUE(ended);
  // With the owners gone and the threads joined, no reference is left, so each object must have
  // taken itself out of the registry.
  EXPECT_EQ(SHLightLoader::registryCount(), 0u);
}

}  // namespace
}  // namespace vask
