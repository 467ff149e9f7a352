// The upgrade chain of effect files: whole chains from the oldest versions
// against the same effect written at the current one, single steps with
// their stated changes, and the images it refuses or passes through.
#include "engine/effect/effect_upgrade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/effect/effect_file.h"
#include "tests/support/effect_file_writer.h"

namespace ovn {
namespace {

using test::EffectFileWriter;
using test::EffGraphSpec;
using test::RecordBytes;

// Graph parameters are raw 32-bit words, so a float parameter is written as its bit pattern:
// copied with memcpy, not converted, so 1.0f becomes 0x3F800000 and not 1.
std::uint32_t floatBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// Outcome of one upgrade call. The result is the version reached or kEffUpgradeFailed. The size
// starts at -1, so a call that never reports one can be told from a call that wrote an empty
// image.
struct Upgraded {
  std::int32_t result = 0;
  std::int32_t size = -1;
  std::vector<std::uint8_t> bytes;
};

// The whole chain into a destination of 4 x the image, as the loader runs it.
Upgraded upgrade(const std::vector<std::uint8_t>& image, std::uint32_t target = 0x66) {
  Upgraded u;
  // The 0xEE fill makes a byte the chain forgets to write differ from the expected image, where a
  // zero fill could hide it.
  u.bytes.assign(4 * image.size(), 0xEE);
  u.result = effUpdateVersion(u.bytes.data(), u.bytes.size(), &u.size, target, image.data(), image.size());
  // Trims the buffer to the image written. If no size was reported, the bytes stay at four times
  // the input and are still all filler, unless the call wrote without reporting.
  if (u.size >= 0) u.bytes.resize(static_cast<std::size_t>(u.size));
  return u;
}

// One step.
Upgraded step(const std::vector<std::uint8_t>& image) {
  Upgraded u;
  // Zero-filled, unlike in upgrade(), so a byte the step skips reads as 0 here and goes unnoticed.
  // Tests of exact output should use upgrade().
  u.bytes.assign(4 * image.size() + 64, 0);
  u.result = effUpdateVersionSub(u.bytes.data(), u.bytes.size(), &u.size, image.data(), image.size());
  if (u.size >= 0) u.bytes.resize(static_cast<std::size_t>(u.size));
  return u;
}

// These readers copy with memcpy because a field may sit at an unaligned offset, as in the
// unpadded 0x36 files. They check no bounds: the offset plus the field size must lie inside the
// vector.
std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
std::uint64_t u64At(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint64_t v;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}
float f32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  float v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The old effect: one image (animation count 5) and one emitter with two
// animated graphs, written at 0x0027 or 0x0028 from the old layouts.
EffectFileWriter oldEffect(std::uint16_t version) {
  EffectFileWriter w(version);
  w.addImage().text(0, "spark.dds").text(128, "spark_a.dds").i32(260, 0).i32(264, 5).f32(272, 0.5f).f32(276, 0.25f);
  RecordBytes& e = w.addEpm();
  // Bit 14, set only for 0x28, goes with the parameter overrides below. It decides where the start
  // distance comes from later in the chain, so the two versions end with different values there.
  e.text(0, "emitter").u32(64, 0).i32(72, 10).u32(76, version == 0x28 ? 0x4001u : 1u);
  // The interval of 0 is deliberate: the chain has to raise it to 1, which currentEffect() expects
  // at offset 72.
  e.i32(80, 20).i32(84, 30).i32(88, 0).i32(92, 3);  // life, emission, interval, count
  e.f32s(404, {255.0f, 128.0f, 0.0f, 255.0f});      // colour
  e.f32(572, 2.0f);                                 // colour texture speed
  if (version == 0x28) e.f32s(648, {1.0f, 2.0f, 3.0f, 4.0f});  // parameter overrides
  w.curveFlags = {1u << 10};
  w.graphs.resize(1);
  w.graphs[0].resize(4);
  w.graphs[0][0].points = {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 1.0f}};
  w.graphs[0][3].points = {{0.0f, 255.0f}, {1.0f, 51.0f}};
  return w;
}

// The same effect as the chain must leave it at 0x0066: the old fields at
// their new places and every value the steps insert.
EffectFileWriter currentEffect(bool from28) {
  // The default writer produces the current version, 0x66.
  EffectFileWriter w;
  w.addImage()
      .text(0, "spark.dds")
      .text(44, "spark_a.dds")
      .i32(156, 5)
      .i32(160, 5)
      .f32(168, 0.5f)
      .f32(172, 0.25f)
      .u32(228, 1)
      .i32(256, 1)
      .f32s(280, {1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
  // The low bits come from the old file. Bits 35, 39 to 43, 48 and 61 are the ones the steps
  // switch on along the way; 0x1F shifted by 39 covers the five bits from 39.
  const std::uint64_t flag1 = (from28 ? 0x4001u : 1u) | std::uint64_t{1} << 35 | std::uint64_t{0x1F} << 39 |
                              std::uint64_t{1} << 48 | std::uint64_t{1} << 61;
  RecordBytes& e = w.addEpm();
  e.text(0, "emitter").i32(44, 10).u64(48, flag1).i32(64, 20).i32(68, 30).i32(72, 1).i32(76, 3);
  e.f32s(408, {255.0f, 128.0f, 0.0f, 255.0f});
  e.f32s(488, {1.0f, 1.0f, 1.0f, 1.0f}).f32s(536, {1.0f, 1.0f, 1.0f, 1.0f});
  e.f32(668, 2.0f);
  // The start distance at 708 is the fourth override, 4.0, when bit 14 is set, otherwise the
  // header's 1000. The 1.0 and 100000 after it are defaults in both cases.
  e.u32(704, 1).f32(708, from28 ? 4.0f : 1000.0f).f32(712, 1.0f).f32(716, 100000.0f);
  if (from28) e.f32s(748, {1.0f, 2.0f, 3.0f, 4.0f});
  e.i32(784, 1).i32(788, 2).f32(792, 1.0f).f32(800, 1.0f);
  e.f32s(824, {1.0f, 1.0f, 1.0f, 1.0f}).f32(864, 1.0f);
  e.i32(876, 1024).i32(880, 100).f32(888, 3.0f).f32(892, 2.0f).f32(896, 1.0f).f32(900, 1.0f);
  // Bit 10 came from the old file; the chain adds bit 11 beside it.
  w.curveFlags = {3u << 10};
  w.graphs.resize(1);
  // The old emitter has 4 graphs and the current one 56, so 52 are added by the steps.
  w.graphs[0].resize(56);
  for (std::size_t g = 0; g < 56; ++g) {
    EffGraphSpec& graph = w.graphs[0][g];
    graph.params = {0, 0, 0, floatBits(1.0f)};
    // Added graphs from 23 on are flat curves at 1, except 48 to 51, which are flat at 0. The
    // second line must come after the first because it overwrites it. Graphs below 23 stay empty
    // apart from the two filled after the loop.
    if (g >= 23) graph.points = {{0.0f, 1.0f}, {1.0f, 1.0f}};
    if (g >= 48 && g <= 51) graph.points = {{0.0f, 0.0f}, {1.0f, 0.0f}};
  }
  w.graphs[0][0].points = {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 1.0f}};
  w.graphs[0][3].points = {{0.0f, 255.0f}, {1.0f, 51.0f}};
  return w;
}

// ---- Whole chains ----

TEST(EffectUpgrade, OldestVersionsReachTheCurrentLayoutInThirtySevenSteps) {
  // Both versions take 37 steps, so 0x27 does not pass through 0x28: if it did, it would need one
  // step more.
  for (std::uint16_t version : {std::uint16_t{0x27}, std::uint16_t{0x28}}) {
    const std::vector<std::uint8_t> old = oldEffect(version).bytes();
    const std::vector<std::uint8_t> expected = currentEffect(version == 0x28).bytes();
    const Upgraded u = upgrade(old);
    ASSERT_EQ(u.result, 0x66) << std::hex << version;
    EXPECT_EQ(u.size, static_cast<std::int32_t>(expected.size()));
    ASSERT_EQ(u.bytes.size(), expected.size());
    // Compared byte by byte, so that a failure names the first wrong offset instead of printing
    // two whole images.
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(u.bytes[i], expected[i]) << "version " << std::hex << version << " byte " << std::dec << i;
    }

    // One step at a time: 37 of them.
    std::vector<std::uint8_t> image = old;
    int steps = 0;
    // The version is the low 16 bits of the word at offset 4. The limit of 40 ends the loop if a
    // step stops advancing, and the count check then fails instead of the test hanging.
    for (; steps < 40 && u32At(image, 4) % 0x10000 != 0x66; ++steps) {
      const Upgraded s = step(image);
      ASSERT_NE(s.result, kEffUpgradeFailed);
      image = s.bytes;
    }
    EXPECT_EQ(steps, 37);
  }
}

// Emitter "a" carries one graph and uses image 1, while "b" has no graphs. Values that differ from
// the defaults show that the indices and offsets still lead to the right records after the tables
// have moved.
TEST(EffectUpgrade, EveryVersionUpgradesAndSetsUp) {
  for (std::uint16_t version : test::effVersions()) {
    EffectFileWriter w(version);
    w.addImage().text(0, "spark.dds");
    w.addImage().text(0, "smoke.dds");
    // The image index is at offset 64 in the two oldest layouts and at 36 in the later ones.
    w.addEpm().text(0, "a").u32(version <= 0x28 ? 64 : 36, 1);
    w.addEpm().text(0, "b");
    w.graphs = {{EffGraphSpec{{{0.0f, 1.0f}, {1.0f, 3.0f}}}}, {}};
    // Node graphs are written only from 0x38 on; earlier images go without them.
    if (version >= 0x38) {
      w.nodeOffsets.emplace_back(40);
      w.nodeGraphs.resize(1);
      w.nodeGraphs[0].imageIndex = 1;
      w.nodeGraphs[0].graph[2].points = {{0.0f, 4.0f}, {1.0f, 8.0f}};
    }
    Upgraded u = upgrade(w.bytes());
    ASSERT_EQ(u.result, 0x66) << std::hex << version;
    // For a current image the call writes nothing, so the buffer still holds 0xEE filler and must
    // be replaced before it is set up.
    if (version == 0x66) u.bytes = w.bytes();  // a current image is used as it is
    EffectData data;
    ASSERT_TRUE(buildEffectData(u.bytes.data(), u.bytes.size(), data, nullptr)) << std::hex << version;
    EXPECT_EQ(data.epms[0].imageIndex, 1u);
    EXPECT_STREQ(data.images[1].name, "smoke.dds");
    EXPECT_EQ(data.graph(0, 0).pointCount, 2u);
    EXPECT_EQ(data.graph(0, 0).points()[1].value, 3.0f);
    // Graph 55 came with 0x0062.
    EXPECT_EQ(data.graph(1, 55).pointCount, version <= 0x61 ? 2u : 0u) << std::hex << version;
    if (version >= 0x38) {
      ASSERT_EQ(data.nodeGraphCount, 1u);
      EXPECT_EQ(data.nodeGraphs[0].graph[2].points()[1].value, 8.0f);
    }
    // Each pass builds its own data, so it is released before the next version starts.
    releaseEffectData(data);
  }
}

// Without records the output is the header alone, so the size reported and the size stored at
// offset 8 must both equal the header length.
TEST(EffectUpgrade, BareHeadersComeOutAsTheHeaderOfEachVersion) {
  std::vector<std::uint8_t> image = EffectFileWriter(0x27).bytes();
  for (int i = 0; i < 37; ++i) {
    const Upgraded s = step(image);
    ASSERT_NE(s.result, kEffUpgradeFailed);
    const std::uint32_t v = static_cast<std::uint32_t>(s.result);
    // Keyed by the version a step produces, not the one it reads. The length does not only grow:
    // it drops from 104 to 96 at 0x37, then rises to 120 and, at 0x66, to 128.
    const std::int32_t header = v <= 0x36 ? 104 : v == 0x37 ? 96 : v <= 0x65 ? 120 : 128;
    EXPECT_EQ(s.size, header) << std::hex << v;
    EXPECT_EQ(u32At(s.bytes, 8), static_cast<std::uint32_t>(header));
    image = s.bytes;
  }
}

// ---- Pass-through ----

TEST(EffectUpgrade, CurrentAndUnlistedVersionsPassThrough) {
  // An image already at the target returns its version and leaves destination and size untouched,
  // so the caller must go on with its own input. The -7 and 0xAB are markers that prove it.
  const std::vector<std::uint8_t> current = EffectFileWriter().bytes();
  std::vector<std::uint8_t> destination(64, 0xAB);
  std::int32_t size = -7;
  EXPECT_EQ(effUpdateVersion(destination.data(), destination.size(), &size, 0x66, current.data(), current.size()),
            0x66);
  EXPECT_EQ(size, -7);
  EXPECT_EQ(destination, std::vector<std::uint8_t>(64, 0xAB));

  // Versions without a step, whether below, between or above the listed ones, are copied unchanged
  // and do report a size, unlike a current image.
  for (std::uint16_t version : {0x29, 0x3A, 0x67, 0x26}) {
    std::vector<std::uint8_t> image = EffectFileWriter(0x37).bytes();
    // All these versions fit in one byte, so changing the low byte is enough. The body keeps its
    // 0x37 layout.
    image[4] = static_cast<std::uint8_t>(version);
    const Upgraded u = upgrade(image);
    EXPECT_EQ(u.result, version);
    EXPECT_EQ(u.size, static_cast<std::int32_t>(image.size()));
    EXPECT_EQ(u.bytes, image);
  }
}

// ---- Failures ----

TEST(EffectUpgrade, NamesTooLongForTheNewFieldsFailTheFirstStep) {
  // The image flag picks which name gets the tested length; the other stays short, so only one
  // limit is tried at a time.
  struct Case {
    std::size_t length;
    bool image;
    std::int32_t result;
    std::string message;
  };
  // The limits include the terminating zero: 43 characters fit a 44-byte image name, 44 do not.
  // The emitter name works the same way with 36. Names that fit print nothing.
  const Case cases[] = {
      {43, true, 0x66, ""},
      {44, true, kEffUpgradeFailed, "Error : NB_IMAGE::name is too long !!  [" + std::string(44, 'n') + "] 44 > 44\n"},
      {35, false, 0x66, ""},
      {36, false, kEffUpgradeFailed, "Error : NB_EPM::Name is too long !!  [" + std::string(36, 'n') + "] 36 > 36\n"},
  };
  for (const Case& c : cases) {
    EffectFileWriter w(0x27);
    w.addImage().text(0, c.image ? std::string(c.length, 'n') : "spark.dds");
    w.addEpm().text(0, c.image ? "emitter" : std::string(c.length, 'n'));
    ::testing::internal::CaptureStdout();
    const Upgraded u = upgrade(w.bytes());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
    EXPECT_EQ(u.result, c.result) << c.length;
  }
  // The alpha name has 32 bytes.
  EffectFileWriter w(0x28);
  // Its 32 characters fill the new field and leave no room for the terminator.
  w.addImage().text(0, "spark.dds").text(128, std::string(32, 'a'));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(upgrade(w.bytes()).result, kEffUpgradeFailed);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Error : NB_IMAGE::alphaName is too long !!  [" + std::string(32, 'a') + "] 32 > 32\n");
}

TEST(EffectUpgrade, DamagedImagesFailEveryStep) {
  using C = EffectFileWriter::Corruption;
  for (std::uint16_t version : test::effVersions()) {
    // A current image passes through without a step, so its damage would not be reported here.
    if (version == 0x66) continue;
    for (C corruption : {C::FileSizePastEnd, C::TablePastEnd, C::PointsPastEnd, C::ImageIndexOutOfRange,
                         C::NameUnterminated, C::HugeCount}) {
      EffectFileWriter w(version);
      w.addImage().text(0, "spark.dds");
      w.addEpm().text(0, "emitter");
      w.graphs = {{EffGraphSpec{{{0.0f, 1.0f}}}}};
      w.corruption = corruption;
      std::vector<std::uint8_t> destination(4096, 0xCD);
      // An odd starting value shows that the size is left alone when the first step fails.
      std::int32_t size = -3;
      const std::vector<std::uint8_t> image = w.bytes();
      EXPECT_EQ(effUpdateVersion(destination.data(), destination.size(), &size, 0x66, image.data(), image.size()),
                kEffUpgradeFailed)
          << std::hex << version << " " << static_cast<int>(corruption);
      EXPECT_EQ(size, -3);  // the first step failed: nothing written
      EXPECT_EQ(destination, std::vector<std::uint8_t>(4096, 0xCD));
    }
  }
}

// Unlike damage found by the first step, running out of room midway leaves an intermediate image
// in the destination with its size. Callers must therefore judge by the result, not by whether
// something was written.
TEST(EffectUpgrade, AnOutputThatDoesNotFitFails) {
  const std::vector<std::uint8_t> image = oldEffect(0x27).bytes();
  std::vector<std::uint8_t> destination(image.size() + 200);
  std::int32_t size = -1;
  // The image grows past the room on the way: the last image that fitted stays.
  EXPECT_EQ(effUpdateVersion(destination.data(), destination.size(), &size, 0x66, image.data(), image.size()),
            kEffUpgradeFailed);
  EXPECT_GT(size, 0);
  EXPECT_LE(static_cast<std::size_t>(size), destination.size());
  // The stored file size agrees with the reported one, so what remains is a complete image of some
  // earlier version.
  EXPECT_EQ(u32At(destination, 8), static_cast<std::uint32_t>(size));
}

// ---- Single steps ----

TEST(EffectUpgradeStep, DistanceDefaultsFromTheStepFrom0x30) {
  // Three emitters take the three sources of the start distance: the fourth override when bit 14
  // is set, values already present when bit 0 of the word at 592 is set, and otherwise the header.
  EffectFileWriter w(0x30);
  w.addImage();
  w.addEpm().u64(48, std::uint64_t{1} << 14).f32(648, 7.0f);  // the fourth override
  w.addEpm().u32(592, 1).f32s(596, {5.0f, 6.0f, 8.0f});
  w.addEpm();
  const Upgraded u = step(w.bytes());
  ASSERT_EQ(u.result, 0x31);
  // The header holds table offsets counted from the start of the file: images at 24, emitters at
  // 32. Emitter records are 664 bytes in this version, so the third begins at 2 * 664.
  const std::size_t epms = u64At(u.bytes, 32);
  EXPECT_EQ(u32At(u.bytes, epms + 592), 1u);
  EXPECT_EQ(f32At(u.bytes, epms + 596), 7.0f);
  EXPECT_EQ(f32At(u.bytes, epms + 600), 1.0f);
  EXPECT_EQ(f32At(u.bytes, epms + 604), 100000.0f);
  EXPECT_EQ(u64At(u.bytes, epms + 48), (std::uint64_t{1} << 14) | (std::uint64_t{1} << 35));
  EXPECT_EQ(u32At(u.bytes, epms + 664 + 592), 0x11u);  // bit 0 set: gains bit 4, keeps its values
  EXPECT_EQ(f32At(u.bytes, epms + 664 + 596), 5.0f);
  EXPECT_EQ(f32At(u.bytes, epms + 2 * 664 + 596), 1000.0f);  // the header's lodStartDistance
  // Animation counts of 0 become 1.
  const std::size_t images = u64At(u.bytes, 24);
  EXPECT_EQ(u32At(u.bytes, images + 80), 1u);
  EXPECT_EQ(u32At(u.bytes, images + 84), 1u);
}

// The name decides how the counts move. The value at 80 goes to 228 for the model (4) but to 156
// for the texture (6); the field it does not feed becomes 1. The model's 84 goes to 160 (9).
TEST(EffectUpgradeStep, ModelImagesMoveTheirNameInTheStepFrom0x60) {
  EffectFileWriter w(0x60);
  w.addImage().text(0, "rock_anm_001.mdl").i32(76, 3).i32(80, 4).i32(84, 9);
  w.addImage().text(0, "multi.dds").i32(76, 2).i32(80, 6).i32(84, 7);
  const Upgraded u = step(w.bytes());
  ASSERT_EQ(u.result, 0x61);
  const std::size_t images = u64At(u.bytes, 24);
  const char* model = reinterpret_cast<const char*>(u.bytes.data() + images);
  // The name is moved, not copied: its old place must be empty, while a texture keeps its name
  // there.
  EXPECT_STREQ(model, "");
  EXPECT_STREQ(model + 80, "rock_anm_001.mdl");
  EXPECT_EQ(u32At(u.bytes, images + 156), 1u);
  EXPECT_EQ(u32At(u.bytes, images + 160), 9u);
  EXPECT_EQ(u32At(u.bytes, images + 228), 4u);
  const char* multi = model + 288;
  EXPECT_STREQ(multi, "multi.dds");
  EXPECT_STREQ(multi + 80, "");
  EXPECT_EQ(u32At(u.bytes, images + 288 + 156), 6u);
  EXPECT_EQ(u32At(u.bytes, images + 288 + 228), 1u);
  EXPECT_EQ(u32At(u.bytes, images + 288 + 256), 1u);
  EXPECT_EQ(f32At(u.bytes, images + 288 + 284), 1.0f);
}

TEST(EffectUpgradeStep, LateEmitterFixes) {
  {
    EffectFileWriter w(0x64);
    w.addImage();
    // Exactly 1.0 at 772 is reset to 0, and the second emitter's 0.5 shows that other values
    // survive. The 0 at 76 is raised to 1, but the 4 at 72 is kept.
    w.addEpm().f32(772, 1.0f).i32(76, 0).i32(72, 4);
    w.addEpm().f32(772, 0.5f);
    const Upgraded u = step(w.bytes());
    ASSERT_EQ(u.result, 0x65);
    const std::size_t epms = u64At(u.bytes, 32);
    EXPECT_EQ(f32At(u.bytes, epms + 772), 0.0f);
    EXPECT_EQ(u32At(u.bytes, epms + 72), 4u);
    EXPECT_EQ(u32At(u.bytes, epms + 76), 1u);
    EXPECT_EQ(f32At(u.bytes, epms + 912 + 772), 0.5f);
  }
  {
    EffectFileWriter w(0x65);
    w.addImage();
    w.addEpm().u64(48, std::uint64_t{1} << 53);
    const Upgraded u = step(w.bytes());
    ASSERT_EQ(u.result, 0x66);
    // Bit 53 of the emitter's flags turns up as bit 13 of the word at 56 in the first record of
    // the table whose offset is at 40.
    EXPECT_EQ(u64At(u.bytes, u64At(u.bytes, 40) + 56), std::uint64_t{1} << 13);
  }
}

TEST(EffectUpgradeStep, GraphParametersOfTheStepFrom0x57) {
  EffectFileWriter w(0x57);
  w.addImage();
  w.addEpm();
  // The empty graph comes first, so reading parameters from where its points would be would yield
  // 7 and 9, which belong to the second graph.
  w.graphs = {{EffGraphSpec{}, EffGraphSpec{{{0.0f, 1.0f}}, {7, 9}}}};
  const Upgraded u = step(w.bytes());
  ASSERT_EQ(u.result, 0x58);
  // Graph records are 24 bytes here, with the point offset at 8 and the two parameters at 16 and
  // 20, so the second graph starts at 24.
  const std::size_t graphs = u64At(u.bytes, 48);
  // An empty graph gets zeros, not the next graph's point words.
  EXPECT_EQ(u32At(u.bytes, graphs + 16), 0u);
  EXPECT_EQ(u32At(u.bytes, graphs + 20), 0u);
  EXPECT_EQ(u32At(u.bytes, graphs + 24 + 16), 7u);
  EXPECT_EQ(u32At(u.bytes, graphs + 24 + 20), 9u);
  // Points shrink to 8 bytes.
  const std::size_t points = u64At(u.bytes, graphs + 24 + 8);
  EXPECT_EQ(f32At(u.bytes, points + 4), 1.0f);
}

TEST(EffectUpgradeStep, TheWordThe0x53StepAppendsStartsAtZero) {
  EffectFileWriter w(0x53);
  w.addImage();
  w.addEpm();
  // The second emitter's name starts its record with nonzero bytes. A copy running past the first
  // record would bring them into the new word instead of 0.
  w.addEpm().text(0, "next");
  const Upgraded u = step(w.bytes());
  ASSERT_EQ(u.result, 0x54);
  const std::size_t epms = u64At(u.bytes, 32);
  EXPECT_EQ(u32At(u.bytes, epms + 864), 1024u);
  EXPECT_EQ(u32At(u.bytes, epms + 868), 0u);
}

TEST(EffectUpgradeStep, Version0x36IsUnpaddedAnd0x37Padded) {
  EffectFileWriter w(0x36);
  w.addImage();  // one 148-byte record
  w.addEpm();
  const std::vector<std::uint8_t> old = w.bytes();
  // 148 is 18 * 8 + 4, so one image record pushes the table after it off the 8-byte boundary.
  EXPECT_NE(u64At(old, 32) % 8, 0u);  // the emitter table follows the image unpadded
  const Upgraded u = step(old);
  ASSERT_EQ(u.result, 0x37);
  EXPECT_EQ(u64At(u.bytes, 56), 96u);  // the enables start right after the 96-byte header
  EXPECT_EQ(u64At(u.bytes, 32) % 8, 0u);
  // The end of the file is padded too, not just the start of the tables.
  EXPECT_EQ(u.bytes.size() % 8, 0u);
}

}  // namespace
}  // namespace ovn
