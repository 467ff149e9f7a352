// Set-up of effect file images: what it refuses (reading nothing outside the
// image and changing nothing), the conversions and the duration it states,
// and that an image is set up only once.
#include "engine/effect/effect_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/core/error_message.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/error_notice.h"

namespace ovn {
namespace {

using test::EffectFileWriter;
using test::RecordBytes;

constexpr std::size_t kColor = offsetof(NB_EPM, color);
// Both constants are byte offsets into the stored record, so the writer can place values in NB_EPM
// without a live object of that type.
constexpr std::size_t kRotation = offsetof(NB_EPM, rotation);

// One image and one emitter of the current version.
EffectFileWriter oneEmitter() {
  // Values go in as the file stores them: colours from 0 to 255 and angles in degrees. Set-up
  // rewrites them, and the tests below compare against the converted numbers.
  EffectFileWriter w;
  w.addImage().text(0, "spark.dds").text(44, "spark_a.dds");
  w.addEpm()
      .text(0, "emitter")
      .u32(offsetof(NB_EPM, imageIndex), 0)
      .i32(offsetof(NB_EPM, startFrame), 10)
      .i32(offsetof(NB_EPM, lifeFrames), 20)
      .i32(offsetof(NB_EPM, emitFrames), 30)
      .f32s(kColor, {255.0f, 128.0f, 0.0f, 255.0f})
      .f32s(kRotation, {90.0f, 0.0f, -180.0f});
  // One graph block for the one emitter. It needs at least 17 entries because graph 16 is filled
  // below.
  w.graphs.resize(1);
  w.graphs[0].resize(21);
  // Graph 3 takes the colour conversion, so 255 and 51 come out as 1.0 and 0.2. Graph 16 takes the
  // angle conversion, so 90 comes out as half of pi.
  w.graphs[0][3].points = {{0.0f, 255.0f}, {1.0f, 51.0f}};
  w.graphs[0][16].points = {{0.0f, 90.0f}};
  return w;
}

// An EffectData points into the image it was set up from, so the fixture owns both: images_ holds
// the bytes and built_ the results to release.
class EffectFileTest : public ::testing::Test {
protected:
  void SetUp() override { ErrorMessage::create(); }
  void TearDown() override {
    // Release runs here, not in a destructor, so that the images are still alive and the error
    // messages still exist while it works.
    for (EffectData& d : built_) releaseEffectData(d);
    ErrorMessage::destroy();
  }
  // Sets up bytes (kept alive by the fixture); false when refused.
  bool build(std::vector<std::uint8_t> bytes, EffectData** out = nullptr) {
    // The bytes reach their final owner before set-up takes addresses in them. When images_ grows
    // later, the inner vectors are moved and their heap storage stays where it is, so those
    // addresses stay valid.
    images_.push_back(std::move(bytes));
    EffectData data;
    const bool ok = buildEffectData(images_.back().data(), images_.back().size(), data, "fx/spark.eff");
    if (ok) built_.push_back(data);
    // The pointer goes into built_, and a later successful build() may reallocate that vector.
    // Fetch it again after each build.
    if (out) *out = ok ? &built_.back() : nullptr;
    return ok;
  }

  std::vector<std::vector<std::uint8_t>> images_;
  std::vector<EffectData> built_;
};

// ---- Invalid input ----

TEST_F(EffectFileTest, DamagedImagesAreRefusedUntouched) {
  using C = EffectFileWriter::Corruption;
  for (C corruption : {C::FileSizePastEnd, C::TablePastEnd, C::PointsPastEnd, C::ImageIndexOutOfRange,
                       C::NameUnterminated, C::HugeCount}) {
    EffectFileWriter w = oneEmitter();
    w.corruption = corruption;
    // The test calls buildEffectData on its own vector because build() takes a copy, which would
    // hide a write into a refused image.
    std::vector<std::uint8_t> bytes = w.bytes();
    const std::vector<std::uint8_t> before = bytes;
    EffectData data;
    EXPECT_FALSE(buildEffectData(bytes.data(), bytes.size(), data, "fx/bad.eff")) << static_cast<int>(corruption);
    EXPECT_EQ(bytes, before) << static_cast<int>(corruption);
    EXPECT_EQ(data.epms, nullptr);
  }
  EffectData data;
  EXPECT_FALSE(buildEffectData(nullptr, 0, data, nullptr));
  // The vector holds a whole valid image; only the stated size of 100 is short. The refusal
  // therefore has to come from the size argument.
  std::vector<std::uint8_t> shortImage = oneEmitter().bytes();
  EXPECT_FALSE(buildEffectData(shortImage.data(), 100, data, nullptr));  // shorter than its header
}

TEST_F(EffectFileTest, TablesThatShareBytesOrStandOffTheirAlignmentAreRefused) {
  // Each case patches one offset in a fresh copy of a valid image, so a refusal can be put down to
  // that one change.
  std::vector<std::uint8_t> base = oneEmitter().bytes();
  const auto patch64 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) {
    std::memcpy(b.data() + at, &v, 8);
  };
  // Byte 40 of the header holds the offset of the emitter table. Reading it back keeps the test
  // independent of where the writer places that table.
  std::uint64_t epmOffset;
  std::memcpy(&epmOffset, base.data() + 40, 8);
  std::vector<std::uint8_t> shared = base;
  patch64(shared, 64, epmOffset);  // the enables over the emitter record
  EXPECT_FALSE(build(shared));
  std::vector<std::uint8_t> header = base;
  patch64(header, 56, 0);  // the graph blocks over the header
  EXPECT_FALSE(build(header));
  std::vector<std::uint8_t> unaligned = base;
  // Four bytes further on, the table no longer starts on its alignment.
  patch64(unaligned, 40, epmOffset + 4);
  EXPECT_FALSE(build(unaligned));
}

TEST_F(EffectFileTest, OnlyTheCurrentVersionIsSetUp) {
  EffectFileWriter w = oneEmitter();
  std::vector<std::uint8_t> bytes = w.bytes();
  // Byte 4 is the low byte of the version, 0x66 in a fresh image. Changing it alone gives the
  // 00000026 seen in the notice.
  bytes[4] = 0x26;
  EXPECT_FALSE(build(bytes));
  EXPECT_TRUE(test::hasErrorNotice("[Eff] Error: too old eff version!  ver:00000026  fx/spark.eff\n"));
  // Old and unlisted versions given directly would be read in the wrong
  // layout: the upgrade chain comes first.
  bytes[4] = 0x36;
  EXPECT_FALSE(build(bytes));
  EXPECT_TRUE(test::hasErrorNotice("[Eff] Warning: old eff version!  ver:00000036  fx/spark.eff\n"));
  // One above the current 0x66: a newer version is refused as well.
  bytes[4] = 0x67;
  EXPECT_FALSE(build(bytes));
}

TEST_F(EffectFileTest, AnImageIsSetUpOnce) {
  EffectData* first = nullptr;
  ASSERT_TRUE(build(oneEmitter().bytes(), &first));
  // A reference, not a copy: the second set-up must run on the very bytes the first one has
  // already converted.
  std::vector<std::uint8_t>& image = images_.back();
  const std::vector<std::uint8_t> after = image;
  EffectData again;
  EXPECT_FALSE(buildEffectData(image.data(), image.size(), again, nullptr));
  EXPECT_EQ(image, after);
  // The stored 255 became 1.0. A second division by 255 would leave about 0.0039.
  EXPECT_FLOAT_EQ(first->epms[0].color[0], 1.0f);  // converted once
}

TEST_F(EffectFileTest, StoredImageSlotsAreNeverFollowed) {
  std::vector<std::uint8_t> bytes = oneEmitter().bytes();
  std::uint64_t slotOffset;
  std::memcpy(&slotOffset, bytes.data() + offsetof(EffFileHeader, imageSlotOffset), 8);
  // Fills the stored slot with non-zero bytes, which would read as non-null pointers if set-up
  // kept them. Both pointers must come out null.
  std::memset(bytes.data() + slotOffset, 0xAB, sizeof(EffImageSlot));
  EffectData* d = nullptr;
  ASSERT_TRUE(build(bytes, &d));
  EXPECT_EQ(d->imageSlots[0].textures, nullptr);
  EXPECT_EQ(d->imageSlots[0].models, nullptr);
}

// ---- Stated values ----

TEST_F(EffectFileTest, SetUpRelocatesAndConvertsInPlace) {
  EffectData* d = nullptr;
  ASSERT_TRUE(build(oneEmitter().bytes(), &d));
  const std::uint8_t* image = images_.back().data();
  EXPECT_EQ(d->version, 0x66u);
  ASSERT_EQ(d->epmCount, 1u);
  ASSERT_EQ(d->imageCount, 1u);
  EXPECT_STREQ(d->images[0].name, "spark.dds");
  EXPECT_STREQ(d->epms[0].Name, "emitter");
  EXPECT_GE(reinterpret_cast<const std::uint8_t*>(d->graphs), image);
  EXPECT_EQ(d->epmEnabled[0], 1);
  EXPECT_EQ(d->lodStartDistance, 1000.0f);
  EXPECT_EQ(d->param0, 100.0f);
  const NB_EPM& e = d->epms[0];
  EXPECT_FLOAT_EQ(e.color[0], 1.0f);
  // 128 / 255 is about 0.50196.
  EXPECT_NEAR(e.color[1], 0.50196f, 1e-5f);
  EXPECT_EQ(e.color[2], 0.0f);
  EXPECT_FLOAT_EQ(e.color[3], 1.0f);
  EXPECT_EQ(e.rotation[0], 1.5707964f);
  EXPECT_FLOAT_EQ(e.rotation[2], -3.1415927f);
  const EFF_GRAPH& red = d->graph(0, 3);
  ASSERT_EQ(red.pointCount, 2u);
  EXPECT_FLOAT_EQ(red.points()[0].value, 1.0f);
  EXPECT_FLOAT_EQ(red.points()[1].value, 0.2f);
  EXPECT_EQ(d->graph(0, 16).points()[0].value, 1.5707964f);
  EXPECT_EQ(d->gpuResources, nullptr);
  EXPECT_STREQ(d->path, "fx/spark.eff");
}

TEST_F(EffectFileTest, DurationOverTheEnabledEmitters) {
  struct Case {
    std::int32_t start, emit, life;
    std::uint32_t enabled;
    std::uint32_t duration;
  };
  // A finite duration is start + emit - 1 + life, so the first row gives 10 + 30 - 1 + 20 = 59.
  // Zero means that no end can be stated, and with no enabled emitter the result is 1.
  const Case cases[] = {
      {10, 30, 20, 1, 59},
      {10, 0, 20, 1, 0},   // endless emission
      {10, 30, 0, 1, 0},   // no life
      {10, 0, 20, 0, 1},   // a disabled endless emitter does not count
  };
  for (const Case& c : cases) {
    EffectFileWriter w = oneEmitter();
    w.epms[0].i32(offsetof(NB_EPM, startFrame), c.start).i32(offsetof(NB_EPM, emitFrames), c.emit)
        .i32(offsetof(NB_EPM, lifeFrames), c.life);
    // A stored enable of 7 must come out as exactly 1, so set-up reduces any non-zero value to a
    // flag.
    w.enabled = {c.enabled == 0 ? 0u : 7u};
    EffectData* d = nullptr;
    ASSERT_TRUE(build(w.bytes(), &d));
    EXPECT_EQ(d->durationFrames, c.duration) << c.start << " " << c.emit << " " << c.life;
    EXPECT_EQ(d->epmEnabled[0], c.enabled == 0 ? 0 : 1);
  }
  EffectFileWriter none;
  EffectData* d = nullptr;
  ASSERT_TRUE(build(none.bytes(), &d));
  EXPECT_EQ(d->durationFrames, 1u);
  EXPECT_EQ(d->getDuration(0), 1u);
}

TEST_F(EffectFileTest, DurationWithAnEmissionCap) {
  EffectData* d = nullptr;
  ASSERT_TRUE(build(oneEmitter().bytes(), &d));
  EXPECT_EQ(d->getDuration(0), 59u);
  EXPECT_EQ(d->getDuration(5), 34u);  // 5 - 1 + 20 + 10
  // Changes the record after set-up. getDuration() follows the new value, so it works from the
  // records at each call. Uncapped, the endless emission gives 0, while a cap of 5 makes it finite
  // again.
  d->epms[0].emitFrames = 0;
  EXPECT_EQ(d->getDuration(0), 0u);
  EXPECT_EQ(d->getDuration(5), 34u);  // 20 + 5 + 10 - 1
}

}  // namespace
}  // namespace ovn
