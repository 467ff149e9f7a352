// ".gly" glyph files read into a font's glyph sets: bad files refused whole,
// the layouts by version (magic or not, 14- or 20-byte records, fractions
// before 0x1003), render kinds from the flags, and the half-precision words.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/glyph_file_writer.h"

namespace ovn {
namespace {

using test::GlyFile;
using test::glyRecord;
using test::writeGly;

// Each test starts from a newly created font manager holding font id 3, and goes through load()
// and then reads the sets through pack_. The ASSERTs in SetUp stop a test before it would use a
// null pointer.
class GlyphFile : public ::testing::Test {
protected:
  void SetUp() override {
    Font::create();
    font_ = Font::getInstance();
    ASSERT_NE(font_, nullptr);
    pack_ = font_->findOrCreateFont(3, false);
    ASSERT_NE(pack_, nullptr);
  }
  void TearDown() override { Font::destroy(); }

  // The exact buffer lives only for this call, so whatever the tests read from a set afterwards
  // has to outlast the file's bytes. The null last argument means the set is loaded without a page
  // texture.
  bool load(const std::vector<std::uint8_t>& bytes, std::int32_t set = 0, std::int32_t id = 3) {
    test::ExactBuffer exact(bytes);
    return font_->loadGlyphFile(id, set, exact.data(), static_cast<std::uint32_t>(exact.size()), nullptr);
  }

  // Codes ascend, so the set's range should be 0x41 to 0x3042. glyRecord takes no yOffset or
  // flags; the last record gets both by word index, non-zero so that a test can tell whether a
  // layout carries them.
  static GlyFile threeGlyphs() {
    GlyFile file;
    file.records = {glyRecord(0x41, 10, 20, 12, 14, -1, 11, 2), glyRecord(0x42, 30, 20, 13, 14, 1, 10, 1),
                    glyRecord(0x3042, 50, 40, 24, 24, 0, 24, 0)};
    file.records[2].words[3] = 3;  // yOffset
    file.records[2].words[9] = 1;
    return file;
  }

  Font* font_ = nullptr;
  FontPack* pack_ = nullptr;
};

// A good load comes first, so a refused file has something to damage: after every case set 0 must
// still hold three glyphs ending at 0x3042.
TEST_F(GlyphFile, DamagedFilesAreRefusedAndLeaveTheSet) {
  ASSERT_TRUE(load(writeGly(threeGlyphs())));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int32_t set;
    std::int32_t id;
  };
  GlyFile lying = threeGlyphs();
  lying.overrideCount = true;
  lying.count = 4;  // one record more than the file holds
  GlyFile noEm = threeGlyphs();
  noEm.emSize = 0;
  GlyFile noCell = threeGlyphs();
  noCell.cellSize = 0;
  std::vector<std::uint8_t> cut = writeGly(threeGlyphs());
  // Nine bytes still include the magic, so the refusal has to come from the header's length.
  cut.resize(9);  // inside the header
  const Case cases[] = {
      {"count past the end", writeGly(lying), 0, 3},
      {"emSize 0", writeGly(noEm), 0, 3},
      {"cellSize 0", writeGly(noCell), 0, 3},
      {"cut header", cut, 0, 3},
      {"magic alone", {0x46, 0x47}, 0, 3},
      {"one byte", {0x46}, 0, 3},
      {"no font of the id", writeGly(threeGlyphs()), 0, 4},
      {"set outside 0-7", writeGly(threeGlyphs()), 8, 3},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(load(c.bytes, c.set, c.id)) << c.name;
    EXPECT_EQ(pack_->sets[0].glyphs.count(), 3u) << c.name;
    EXPECT_EQ(pack_->sets[0].lastCode, 0x3042) << c.name;
  }
  // The refused load for id 4 must not have created that font as a side effect.
  EXPECT_EQ(font_->findFont(4), nullptr);
  EXPECT_FALSE(font_->loadGlyphFile(3, 0, nullptr, 10, nullptr));
}

TEST_F(GlyphFile, NoGlyphsMakeAnEmptySet) {
  ASSERT_TRUE(load(writeGly(threeGlyphs())));
  GlyFile none;
  // A file without records is valid, unlike the damaged ones: it succeeds and replaces the three
  // glyphs loaded before.
  EXPECT_TRUE(load(writeGly(none)));
  const GlyphSet& set = pack_->sets[0];
  EXPECT_FALSE(set.inUse());
  EXPECT_EQ(set.glyphCount, 0);
  // First above last is an empty range, which no code can fall into.
  EXPECT_EQ(set.firstCode, 0xFFFF);
  EXPECT_EQ(set.lastCode, 0);
}

TEST_F(GlyphFile, CurrentVersionReadsBackExactly) {
  GlyFile file = threeGlyphs();
  file.emSize = 26;
  file.nominalSize = 24;
  file.cellSize = 30;
  // At this version the word is read as the texture scale; before 0x1003 the same word is the
  // baseline shift.
  file.word4 = 2;
  file.dfPadding = 4;
  ASSERT_TRUE(load(writeGly(file), 5));
  const GlyphSet& set = pack_->sets[5];
  EXPECT_EQ(set.version, 0x1005);
  EXPECT_EQ(set.firstCode, 0x41);
  EXPECT_EQ(set.lastCode, 0x3042);
  EXPECT_EQ(set.emSize, 26.0f);
  EXPECT_EQ(set.nominalSize, 24.0f);
  EXPECT_EQ(set.cellSize, 30.0f);
  EXPECT_EQ(set.textureScale, 2.0f);
  EXPECT_EQ(set.baselineShift, 0.0f);
  EXPECT_EQ(set.dfPadding, 4);
  EXPECT_EQ(set.renderKind, 9);  // padding counts only in 0x1001
  EXPECT_EQ(set.widthRate, 1.0f);
  ASSERT_EQ(set.glyphs.count(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    const GlyphRecord& r = set.glyphs[i];
    // Listed in the file's word order, so index w names the same word on both sides. The
    // comparison is on raw 16-bit values: the bearing of -1 is 0xFFFF here.
    const std::uint16_t words[10] = {r.code,  r.x,       r.y,            r.yOffset,      r.width,
                                     r.height, r.bearing, r.advanceWidth, r.rightBearing, r.flags};
    for (int w = 0; w < 10; ++w) EXPECT_EQ(words[w], file.records[i].words[w]) << i << " word " << w;
  }
  GlyphMetrics m;
  // With false the words are taken as integers, with true as half floats.
  unpackGlyphMetrics(m, set.glyphs[0], false);
  EXPECT_EQ(m.bearing, -1.0f);  // signed
  EXPECT_EQ(m.advanceWidth, 11.0f);
  EXPECT_EQ(m.width, 12.0f);
}

TEST_F(GlyphFile, OlderVersionsAndFlags) {
  struct Case {
    const char* name;
    bool magic;
    std::uint16_t version;
    std::uint16_t padding;
    std::uint16_t flags;
    std::uint16_t storedVersion;
    std::int32_t renderKind;
    std::uint16_t height;  // of every record
  };
  // The first row sets both padding and flags yet stays at kind 9, so neither counts without the
  // magic.
  const Case cases[] = {
      // No magic: version 0x1000, fractions, texture scale 1; without a
      // texture the cell height is 0.5 truncated.
      {"no magic", false, 0, 5, 3, 0x1000, 9, 0},
      {"0x1001 padding is a distance field", true, 0x1001, 3, 0, 0x1001, 18, 0},
      {"0x1002 flags bit 0", true, 0x1002, 0, 1, 0x1002, 18, 0},
      {"flags 3: bit 1 wins", true, 0x1002, 0, 3, 0x1002, 5, 0},
      {"0x1003 height is cellSize", true, 0x1003, 0, 0, 0x1003, 9, 28},
      {"0x1004 14-byte records", true, 0x1004, 0, 2, 0x1004, 5, 28},
  };
  for (const Case& c : cases) {
    GlyFile file = threeGlyphs();
    file.magic = c.magic;
    file.version = c.version;
    file.dfPadding = c.padding;
    file.flags = c.flags;
    // As a fraction 32767 gives exactly 1, and cellSize 28 gives 28 / 32767, about 0.00085.
    file.nominalSize = 32767;  // above 32767 x fraction 1
    file.cellSize = 28;
    file.word4 = -16384;
    ASSERT_TRUE(load(writeGly(file))) << c.name;
    const GlyphSet& set = pack_->sets[0];
    EXPECT_EQ(set.version, c.storedVersion) << c.name;
    EXPECT_EQ(set.renderKind, c.renderKind) << c.name;
    const bool fractions = c.storedVersion < 0x1003;
    EXPECT_FLOAT_EQ(set.nominalSize, fractions ? 1.0f : 32767.0f) << c.name;
    EXPECT_FLOAT_EQ(set.cellSize, fractions ? 28.0f / 32767.0f : 28.0f) << c.name;
    EXPECT_FLOAT_EQ(set.baselineShift, fractions ? -16384.0f / 32767.0f : 0.0f) << c.name;
    EXPECT_FLOAT_EQ(set.textureScale, fractions ? 1.0f : -16384.0f) << c.name;
    ASSERT_EQ(set.glyphs.count(), 3u) << c.name;
    // The record written with yOffset 3 and flags 1, so the zeros below show that those words were
    // dropped.
    const GlyphRecord& r = set.glyphs[2];
    EXPECT_EQ(r.code, 0x3042) << c.name;
    EXPECT_EQ(r.width, 24) << c.name;
    EXPECT_EQ(r.advanceWidth, 24) << c.name;
    EXPECT_EQ(r.yOffset, 0) << c.name;  // not carried
    EXPECT_EQ(r.flags, 0) << c.name;
    // The record's own height of 24 is never the answer: from 0x1003 it is the cell size, 28.
    EXPECT_EQ(r.height, c.height) << c.name;
  }
}

TEST(GlyphHalf, ConversionTable) {
  struct Case {
    float value;
    std::uint16_t half;
  };
  // Conversion truncates: the step above 1 is 1/1024, so 1.0009 stays 0x3C00. Values too small for
  // a normal half become 0 without their sign. 65504 is the largest finite half; 1e6 gets an
  // all-ones exponent and keeps its top ten mantissa bits, 0x3A1.
  const Case cases[] = {{1.0f, 0x3C00}, {0.000001f, 0}, {-0.000001f, 0}, {0.0f, 0},  {-2.0f, 0xC000},
                        {0.5f, 0x3800}, {1.0009f, 0x3C00}, {65504.0f, 0x7BFF}, {1e6f, 0x7FA1}};
  for (const Case& c : cases) EXPECT_EQ(floatToHalf(c.value), c.half) << c.value;
  EXPECT_EQ(halfToFloat(0x3C00), 1.0f);
  EXPECT_EQ(halfToFloat(0), 0.0f);
  EXPECT_EQ(halfToFloat(0xB800), -0.5f);
  GlyphRecord outline;
  // All three values fit a half exactly, so the round trip can be compared with plain equality.
  outline.bearing = floatToHalf(1.5f);
  outline.advanceWidth = floatToHalf(12.25f);
  outline.rightBearing = floatToHalf(-0.75f);
  GlyphMetrics m;
  unpackGlyphMetrics(m, outline, true);
  EXPECT_EQ(m.bearing, 1.5f);
  EXPECT_EQ(m.advanceWidth, 12.25f);
  EXPECT_EQ(m.rightBearing, -0.75f);
}

}  // namespace
}  // namespace ovn
