// Glyph lookup: the set search in order with its stop at the first set
// without storage, the bitmap fallback character by language, the read map
// that a frame's finds reach at the swap (emptied past 5000 entries or when
// the font's indices moved), and outline glyphs rendered on the spot from
// DejaVu Sans.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "engine/text/outline_font.h"
#include "platform/d3d11/raster.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/expected_image.h"
#include "tests/support/glyph_file_writer.h"

namespace ovn {
namespace {

using test::GlyFile;
using test::glyRecord;

class GlyphLookup : public ::testing::Test {
protected:
  void SetUp() override {
    Font::create();
    font_ = Font::getInstance();
    language_ = getLanguageIndex();
    ASSERT_NE(font_->findOrCreateFont(0, false), nullptr);
  }
  void TearDown() override {
    setLanguageIndex(static_cast<std::uint32_t>(language_));
    Font::destroy();
  }
  void loadSet(std::int32_t set, const std::vector<std::uint16_t>& codes) {
    GlyFile file;
    for (std::uint16_t code : codes) file.records.push_back(glyRecord(code, 0, 0, 10, 10, 1, 8, 1));
    const std::vector<std::uint8_t> bytes = test::writeGly(file);
    ASSERT_TRUE(font_->loadGlyphFile(0, set, bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr));
  }
  Font* font_ = nullptr;
  std::int32_t language_ = 0;
};

TEST_F(GlyphLookup, BitmapFallbackByLanguage) {
  loadSet(0, {u'*', u'A', 0x25A1});
  struct Case {
    std::uint32_t language;
    char16_t code;
    bool found;
    std::uint16_t answer;
  };
  const Case cases[] = {
      {0, u'A', true, u'A'},   {0, u'X', true, 0x25A1}, {1, u'X', true, u'*'},
      {0, u'\n', false, 0},    {0, u'\r', false, 0},
  };
  for (const Case& c : cases) {
    setLanguageIndex(c.language);
    GlyphRef ref;
    EXPECT_EQ(font_->findGlyph(c.code, 0, ref), c.found) << int(c.code);
    if (c.found) {
      ASSERT_NE(ref.pack, nullptr);
      EXPECT_EQ(ref.record.code, c.answer);
      EXPECT_EQ(ref.pack->sets[ref.set].glyphs[ref.index].code, c.answer);
    } else {
      EXPECT_EQ(ref.pack, nullptr);
    }
  }
  // Without the fallback glyph the code is not retried.
  Font::destroy();
  Font::create();
  font_ = Font::getInstance();
  font_->findOrCreateFont(0, false);
  loadSet(0, {u'A'});
  setLanguageIndex(0);
  GlyphRef ref;
  EXPECT_FALSE(font_->findGlyph(u'X', 0, ref));
  EXPECT_FALSE(font_->findGlyph(u'A', 5, ref));  // no such font
}

TEST_F(GlyphLookup, SetsAreSearchedInOrderUpToTheFirstWithoutStorage) {
  loadSet(0, {u'A', u'B'});
  loadSet(1, {u'C', 0x3042});
  loadSet(3, {u'Q'});  // behind the empty set 2: never reached
  GlyphRef ref;
  ASSERT_TRUE(font_->findGlyph(0x3042, 0, ref));
  EXPECT_EQ(ref.set, 1);
  EXPECT_EQ(ref.index, 1);
  setLanguageIndex(1);
  EXPECT_FALSE(font_->findGlyph(u'Q', 0, ref));
}

TEST_F(GlyphLookup, FindsBecomeReadableAtTheSwapAndABigReadMapEmpties) {
  std::vector<std::uint16_t> codes;
  // From the printable ASCII codes up: the low codes' direct slots must
  // follow the map as it grows and empties.
  for (std::uint16_t c = 0x20; c < 0x20 + Font::kReadMapLimit + 1; ++c) codes.push_back(c);
  loadSet(0, codes);
  GlyphRef ref;
  for (std::uint32_t i = 0; i < Font::kReadMapLimit; ++i) ASSERT_TRUE(font_->findGlyph(codes[i], 0, ref));
  EXPECT_EQ(font_->cachedGlyphCount(0), 0u);  // staged only
  font_->swap();
  EXPECT_EQ(font_->cachedGlyphCount(0), Font::kReadMapLimit);
  for (std::uint32_t i = 0; i < 0x60; ++i) {
    ASSERT_TRUE(font_->findGlyph(codes[i], 0, ref));
    ASSERT_EQ(ref.record.code, codes[i]);
  }
  ASSERT_TRUE(font_->findGlyph(codes.back(), 0, ref));
  font_->swap();
  EXPECT_EQ(font_->cachedGlyphCount(0), 0u);  // 5001 entries: emptied
  // From the read map the same answer comes back.
  ASSERT_TRUE(font_->findGlyph(codes[7], 0, ref));
  font_->swap();
  GlyphRef again;
  ASSERT_TRUE(font_->findGlyph(codes[7], 0, again));
  EXPECT_EQ(again.index, 7);
  EXPECT_EQ(again.record.code, codes[7]);
}

// Outline glyphs render through FreeType and need the device for their
// textures: the renderer's frame fixture.
class OutlineGlyphs : public test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    face_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_FALSE(face_.empty()) << "fonts-dejavu-core is installed by scripts/install-deps.sh";
    platform::file::addMemoryFile("resource/common/fontglyph/DejaVuSans.ttf", face_.data(), face_.size());
    ownsLoader_ = Loader::getInstance() == nullptr;
    if (ownsLoader_) Loader::create();
    Font::create();
    font_ = Font::getInstance();
    const std::string rows = "h\r\nFont,0,main,1,DejaVuSans.ttf\r\nOutlineFontOption,0,24," + std::string(pages()) + ",0\r\n";
    font_->loadFonts(rows.data(), static_cast<std::uint32_t>(rows.size()));
    outline_ = font_->getOutlineFont(0);
    ASSERT_NE(outline_, nullptr);
    ASSERT_TRUE(outline_->hasFace());
  }
  void TearDown() override {
    Font::destroy();
    if (ownsLoader_) Loader::destroy();
    platform::file::clearMemoryFiles();
    DrawTest::TearDown();
  }
  // Atlas size and page count of the face's option row.
  virtual const char* pages() const { return "256,2"; }
  std::vector<char> face_;
  bool ownsLoader_ = false;
  Font* font_ = nullptr;
  OutlineFont* outline_ = nullptr;
};

TEST_F(OutlineGlyphs, CharactersRenderOnFirstUse) {
  FontPack* pack = font_->findFont(0);
  for (char16_t blank : {u' ', u'\n', char16_t(0x3000)}) EXPECT_EQ(outline_->addCharacter(blank, *pack, false), 9);
  EXPECT_EQ(font_->cacheCharacters(u"AB", 0, true), 0);
  GlyphRef ref;
  std::int32_t result = -1;
  ASSERT_TRUE(font_->getGlyph(u'g', 0, 24.0f, ref, &result));
  EXPECT_EQ(result, -1);  // untouched on success
  EXPECT_EQ(ref.record.code, u'g');
  EXPECT_EQ(ref.record.flags & kGlyphResident, 0);
  EXPECT_EQ(pack->sets[0].glyphs.count(), 3u);
  EXPECT_EQ(outline_->pendingCount(), 3u);
  // Characters already in the sets are found, not added again.
  EXPECT_EQ(font_->cacheCharacters(u"gA", 0, false), 0);
  EXPECT_EQ(pack->sets[0].glyphs.count(), 3u);
  EXPECT_EQ(outline_->pendingCount(), 3u);
  GlyphMetrics m;
  unpackGlyphMetrics(m, ref.record, true);
  EXPECT_GT(m.width, 5.0f);
  EXPECT_GT(m.advanceWidth + m.bearing + m.rightBearing, m.width - 2.0f);
  // A resident glyph after a dynamic one is refused.
  EXPECT_EQ(font_->cacheCharacters(u"C", 0, true), 8);
  // DejaVu has no kana: 7, and "*" stands in.
  EXPECT_FALSE(font_->getGlyph(0x3042, 0, 24.0f, ref, &result));
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(font_->findGlyph(u'*', 0, ref));
  // Dropping the dynamic glyphs keeps the resident ones.
  font_->requestOutlineCache(0);
  EXPECT_EQ(pack->sets[0].glyphs.count(), 2u);
  EXPECT_EQ(outline_->addCharacter(u'x', *pack, false), 11);  // reset pending
  // The face still answers what it holds.
  EXPECT_TRUE(font_->faceHasCharacter(u'x', 0));
  EXPECT_FALSE(font_->faceHasCharacter(0x3042, 0));
  EXPECT_FALSE(font_->faceHasCharacter(u'x', 3));  // no such outline font
  font_->update(1.0f / 30.0f);
  font_->swap();
  EXPECT_EQ(outline_->addCharacter(u'x', *pack, false), 0);
}

// DejaVu has no full-width forms: U+FF01 to U+FF5E take their ASCII glyph's
// ink centred in a cell one em (the pixel size, 24) wide; the block's
// neighbours are still missing.
TEST_F(OutlineGlyphs, FullWidthFormsAreComposedFromTheirAsciiGlyphs) {
  for (const auto& [fullWidth, ascii] : {std::pair{char16_t(0xFF10), u'0'}, std::pair{char16_t(0xFF01), u'!'},
                                        std::pair{char16_t(0xFF5E), u'~'}}) {
    SCOPED_TRACE(static_cast<int>(fullWidth));
    EXPECT_TRUE(font_->faceHasCharacter(fullWidth, 0));
    GlyphRef wide;
    GlyphRef narrow;
    ASSERT_TRUE(font_->getGlyph(fullWidth, 0, 24.0f, wide, nullptr));
    ASSERT_TRUE(font_->getGlyph(ascii, 0, 24.0f, narrow, nullptr));
    EXPECT_EQ(wide.record.code, fullWidth);
    GlyphMetrics w;
    GlyphMetrics n;
    unpackGlyphMetrics(w, wide.record, true);
    unpackGlyphMetrics(n, narrow.record, true);
    EXPECT_EQ(w.width, n.width);
    EXPECT_EQ(w.height, n.height);
    EXPECT_EQ(w.advanceWidth, n.advanceWidth);  // the same ink
    EXPECT_NEAR(w.bearing + w.advanceWidth + w.rightBearing, 24.0f, 0.05f);
    EXPECT_NEAR(w.bearing, w.rightBearing, 0.05f);
    EXPECT_GT(w.bearing, n.bearing);
  }
  for (char16_t outside : {char16_t(0xFF00), char16_t(0xFF5F)}) {
    EXPECT_FALSE(font_->faceHasCharacter(outside, 0));
    GlyphRef ref;
    std::int32_t result = -1;
    EXPECT_FALSE(font_->getGlyph(outside, 0, 24.0f, ref, &result));
    EXPECT_EQ(result, OutlineFont::kNoGlyph);
  }
}

TEST_F(OutlineGlyphs, ShelfPackingMovesToRowsAndPages) {
  GlyphRecord glyph;
  glyph.width = 20;
  outline_->setCursor(240, 10, 0);
  ASSERT_EQ(outline_->allocateCell(glyph, 24, false), 0);
  EXPECT_EQ(glyph.x, 0);
  EXPECT_EQ(glyph.y, 42);  // 10 + 24 + 8
  EXPECT_EQ(outline_->cursorX(), 22u);
  // The next row would end below the page: page 1 at (0, 0).
  outline_->setCursor(250, 256 - 40, 0);
  ASSERT_EQ(outline_->allocateCell(glyph, 24, false), 0);
  EXPECT_EQ(outline_->page(), 1u);
  EXPECT_EQ(glyph.y, 0);
  // Past the last page.
  outline_->setCursor(250, 256 - 40, 1);
  EXPECT_EQ(outline_->allocateCell(glyph, 24, false), 6);
  EXPECT_EQ(outline_->allocateCell(glyph, 24, false), 6);

  // A bitmap taller than the step grows its row: the next row starts below
  // it; one that cannot grow its row on this page goes to the next page.
  outline_->setCursor(0, 0, 0);
  glyph.height = 40;
  ASSERT_EQ(outline_->allocateCell(glyph, 24, false), 0);
  EXPECT_EQ(outline_->rowHeight(), 40u);
  glyph.height = 10;
  for (int i = 0; i < 11; ++i) ASSERT_EQ(outline_->allocateCell(glyph, 24, false), 0);
  EXPECT_EQ(glyph.y, 40);
  EXPECT_EQ(outline_->rowHeight(), 32u);
  outline_->setCursor(0, 256 - 32, 0);
  glyph.height = 40;
  ASSERT_EQ(outline_->allocateCell(glyph, 24, false), 0);
  EXPECT_EQ(outline_->page(), 1u);
  EXPECT_EQ(glyph.x, 0);
  EXPECT_EQ(glyph.y, 0);
  // No page holds it: refused, the cursor where it was.
  glyph.width = 255;
  EXPECT_EQ(outline_->allocateCell(glyph, 24, false), OutlineFont::kNoBitmap);
  glyph.width = 20;
  glyph.height = 257;
  EXPECT_EQ(outline_->allocateCell(glyph, 24, false), OutlineFont::kNoBitmap);
  EXPECT_EQ(outline_->page(), 1u);
}

// Every glyph of the face at 24 px, each on its own: its bitmap and the
// rectangle its record samples lie inside its cell (the gap after it
// included, down to the row's end), the rectangle covers the bitmap, and no
// two rectangles of a page meet. Accented capitals rise above the cell's
// top and still sit on the baseline.
class WholeFace : public OutlineGlyphs {
protected:
  const char* pages() const override { return "1024,4"; }
};

TEST_F(WholeFace, EveryGlyphLiesInsideItsPageCell) {
  FontPack* pack = font_->findFont(0);
  struct Placed {
    std::uint32_t page;
    GlyphRecord record;
  };
  std::vector<Placed> placed;
  std::uint32_t pending = 0;
  for (std::uint32_t code = 0x21; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const char16_t c = static_cast<char16_t>(code);
    if (!font_->faceHasCharacter(c, 0)) continue;
    const std::int32_t result = outline_->addCharacter(c, *pack, false);
    if (result == OutlineFont::kNoGlyph) continue;  // no ink (marks of zero size)
    ASSERT_EQ(result, OutlineFont::kDone) << std::hex << code;
    const OutlineFont::PendingGlyph glyph = outline_->pendingGlyph(pending++);
    const GlyphSet& set = pack->sets[glyph.page];
    const auto at = std::find_if(set.glyphs.begin(), set.glyphs.end(),
                                 [c](const GlyphRecord& r) { return r.code == c; });
    ASSERT_NE(at, set.glyphs.end()) << std::hex << code;
    const GlyphRecord& r = *at;
    ASSERT_EQ(glyph.page, outline_->page());
    const std::uint32_t cellX = outline_->cursorX() - r.width - 2u;
    const std::uint32_t cellY = outline_->cursorY();
    const std::uint32_t cellBottom = cellY + outline_->rowHeight();
    SCOPED_TRACE(testing::Message() << std::hex << "U+" << code << std::dec << " cell " << cellX << "," << cellY);
    EXPECT_EQ(glyph.x, r.x);
    EXPECT_EQ(glyph.y, r.y);
    EXPECT_GE(r.x, cellX);
    EXPECT_GE(r.y, cellY);
    EXPECT_LE(r.x + r.width + 2u, 1024u);
    EXPECT_LE(r.y + r.height, cellBottom);
    EXPECT_LE(cellBottom, 1024u);
    EXPECT_LE(glyph.bitmapWidth, r.width);
    EXPECT_LE(glyph.bitmapRows, r.height);
    placed.push_back({glyph.page, r});
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(placed.size(), 5000u);
  EXPECT_GT(outline_->page(), 0u);  // the packing went on to later pages
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const GlyphRecord& a = placed[i].record;
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      const GlyphRecord& b = placed[j].record;
      if (placed[j].page != placed[i].page) continue;
      const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
      ASSERT_TRUE(apart) << std::hex << "U+" << a.code << " meets U+" << b.code;
    }
  }
  // On the line: 'A' and the accented capitals end on one baseline, the
  // accents' ink above the cell's top (a negative yOffset).
  GlyphRef plain, ring, acute;
  ASSERT_TRUE(font_->findGlyph(u'A', 0, plain));
  ASSERT_TRUE(font_->findGlyph(u'\u00C5', 0, ring));
  ASSERT_TRUE(font_->findGlyph(u'\u00C9', 0, acute));
  const auto bottom = [](const GlyphRecord& r) { return static_cast<std::int16_t>(r.yOffset) + r.height; };
  EXPECT_LT(static_cast<std::int16_t>(ring.record.yOffset), 0);
  EXPECT_NEAR(bottom(ring.record), bottom(plain.record), 1);
  EXPECT_NEAR(bottom(acute.record), bottom(plain.record), 1);
}

// Frames in the frame loop's order: the draw step, the swap step, then the
// render thread's frame.
class OutlinePages : public OutlineGlyphs {
protected:
  void step() {
    font_->update(1.0f / 30.0f);
    font_->swap();
    frame();
  }
  // The red channel summed over a rectangle of a page.
  std::uint32_t inkIn(std::int32_t page, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) const {
    const platform::window::Picture picture =
        test::pictureOfTexture(outline_->getPageTexture(page)->getSurface().resource_);
    std::uint32_t ink = 0;
    for (std::uint32_t row = y; row < y + h && row < picture.height; ++row)
      for (std::uint32_t col = x; col < x + w && col < picture.width; ++col)
        ink += picture.rgba[(static_cast<std::size_t>(row) * picture.width + col) * 4];
    return ink;
  }
  bool opaqueBlackAt(std::int32_t page, std::uint32_t x, std::uint32_t y) const {
    const platform::window::Picture picture =
        test::pictureOfTexture(outline_->getPageTexture(page)->getSurface().resource_);
    if (x >= picture.width || y >= picture.height) return false;
    const std::uint8_t* texel = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
    return texel[0] == 0 && texel[1] == 0 && texel[2] == 0 && texel[3] == 255;
  }
  std::uint32_t setTargetCommands() const {
    std::uint32_t n = 0;
    for (const IRender* item : commands<IRender>(LayerManager::kOutlineFont))
      if (dynamic_cast<const OutlineFont::ComSetRenderTarget*>(item)) ++n;
    return n;
  }
};

// A glyph added while text draws reaches its page through the recorded
// commands: the pages are cleared first (the glyph waits for it), then the
// glyph's quad lands on its cell and the switch that carried it marks it
// drawn, so the swap retires it.
TEST_F(OutlinePages, AddedGlyphLandsOnItsPage) {
  platform::d3d11::setExecution(GraphicsContext::currentDevice(), true, 2);
  GlyphRef ref;
  ASSERT_TRUE(font_->getGlyph(u'W', 0, 24.0f, ref));
  step();
  EXPECT_TRUE(outline_->pagesCleared());
  EXPECT_EQ(outline_->pendingCount(), 1u);  // not drawn before the clear ran
  EXPECT_TRUE(opaqueBlackAt(0, 255, 255));
  EXPECT_TRUE(opaqueBlackAt(1, 0, 0));
  EXPECT_EQ(inkIn(0, ref.record.x, ref.record.y, ref.record.width, ref.record.height), 0u);
  step();
  EXPECT_GT(inkIn(0, ref.record.x, ref.record.y, ref.record.width, ref.record.height), 255u * 20);
  EXPECT_TRUE(opaqueBlackAt(0, 255, 255));
  step();
  EXPECT_EQ(outline_->pendingCount(), 0u);
  EXPECT_EQ(outline_->retiredCount(), 1u);
  // The retired texture lives through three swap steps.
  for (int i = 0; i < 3; ++i) step();
  EXPECT_EQ(outline_->retiredCount(), 0u);
}

// Measuring adds the glyphs it lacks as drawing would, and the next draw
// steps draw them into their cells before any text uses them; they stay on
// the page once retired. After a reset has cleared their cells, measuring
// again adds them again and they land again.
TEST_F(OutlinePages, MeasuredGlyphsLandOnTheirPagesAndComeBackAfterAReset) {
  platform::d3d11::setExecution(GraphicsContext::currentDevice(), true, 2);
  step();
  ASSERT_TRUE(outline_->pagesCleared());
  auto inkOfMeasuredPair = [this] {
    GlyphRef d, e;
    EXPECT_TRUE(font_->findGlyph(u'd', 0, d));
    EXPECT_TRUE(font_->findGlyph(u'e', 0, e));
    return std::min(inkIn(0, d.record.x, d.record.y, d.record.width, d.record.height),
                    inkIn(0, e.record.x, e.record.y, e.record.width, e.record.height));
  };
  EXPECT_GT(font_->measureText(24.0f, u"de", true, 0, 0.0f), 10.0f);
  EXPECT_EQ(outline_->pendingCount(), 2u);
  step();
  EXPECT_GT(inkOfMeasuredPair(), 255u * 20);
  for (int i = 0; i < 8 && outline_->pendingCount() > 0; ++i) step();
  EXPECT_EQ(outline_->pendingCount(), 0u);
  step();
  EXPECT_GT(inkOfMeasuredPair(), 255u * 20);

  GlyphRef before;
  ASSERT_TRUE(font_->findGlyph(u'd', 0, before));
  font_->requestOutlineCache(0);
  step();
  EXPECT_FALSE(outline_->isResetPending());
  EXPECT_EQ(inkIn(0, before.record.x, before.record.y, before.record.width, before.record.height), 0u);
  EXPECT_GT(font_->measureText(24.0f, u"de", true, 0, 0.0f), 10.0f);
  EXPECT_EQ(outline_->pendingCount(), 2u);
  step();
  EXPECT_GT(inkOfMeasuredPair(), 255u * 20);
}

// A reset clears what follows the resident glyphs, never their own cells:
// the descenders of a resident row keep their ink.
TEST_F(OutlinePages, ResetKeepsTheResidentGlyphsWhole) {
  platform::d3d11::setExecution(GraphicsContext::currentDevice(), true, 2);
  step();
  ASSERT_TRUE(outline_->pagesCleared());
  ASSERT_EQ(font_->cacheCharacters(u"gjy", 0, true), 0);
  GlyphRef dynamic;
  ASSERT_TRUE(font_->getGlyph(u'x', 0, 24.0f, dynamic));
  for (int i = 0; i < 8 && outline_->pendingCount() > 0; ++i) step();
  ASSERT_EQ(outline_->pendingCount(), 0u);
  auto inkOf = [this](char16_t c) {
    GlyphRef ref;
    EXPECT_TRUE(font_->findGlyph(c, 0, ref));
    return inkIn(0, ref.record.x, ref.record.y, ref.record.width, ref.record.height);
  };
  const std::uint32_t before[3] = {inkOf(u'g'), inkOf(u'j'), inkOf(u'y')};
  EXPECT_GT(inkOf(u'x'), 255u * 20);
  font_->requestOutlineCache(0);
  step();
  ASSERT_FALSE(outline_->isResetPending());
  EXPECT_EQ(inkIn(0, dynamic.record.x, dynamic.record.y, dynamic.record.width, dynamic.record.height), 0u);
  EXPECT_EQ(inkOf(u'g'), before[0]);
  EXPECT_EQ(inkOf(u'j'), before[1]);
  EXPECT_EQ(inkOf(u'y'), before[2]);
}

// A frame holds at most 100 commands a font: a reset whose page clears find
// no room stays requested (and glyphs stay refused) until a frame has room.
TEST_F(OutlinePages, ResetStaysPendingUntilItsClearsAreQueued) {
  step();
  ASSERT_TRUE(outline_->pagesCleared());
  GlyphRef ref;
  ASSERT_TRUE(font_->getGlyph(u'W', 0, 24.0f, ref));
  // Every draw step switches to the glyph's page again: one command each.
  for (int i = 0; i < 110; ++i) font_->update(1.0f / 30.0f);
  EXPECT_EQ(setTargetCommands(), 100u);
  font_->requestOutlineCache(0);
  font_->update(1.0f / 30.0f);
  EXPECT_TRUE(outline_->isResetPending());
  FontPack* pack = font_->findFont(0);
  EXPECT_EQ(outline_->addCharacter(u'x', *pack, false), OutlineFont::kResetPending);
  font_->swap();
  font_->update(1.0f / 30.0f);
  EXPECT_FALSE(outline_->isResetPending());
  EXPECT_EQ(outline_->pendingCount(), 0u);
  EXPECT_EQ(outline_->addCharacter(u'x', *pack, false), OutlineFont::kDone);
}

// Two drawing threads look glyphs up, measure and draw while each adds
// outline glyphs the other reads: additions and searches take the outline
// lock, finds are staged under the cache lock, each thread lays its runs
// out in its own buffers (a TSan run checks the sharing).
// The printable characters stand in their pages in code order before any
// text asks for them, so that no drawing thread's order places them.
TEST_F(OutlineGlyphs, PrintableCharactersStandInCodeOrderBeforeAnyUse) {
  font_->cachePrintableCharacters();
  EXPECT_EQ(outline_->pendingCount(), 94u);
  GlyphRef previous;
  for (char16_t code = 0x21; code <= 0x7E; ++code) {
    GlyphRef ref;
    ASSERT_TRUE(font_->findGlyph(code, 0, ref)) << static_cast<int>(code);
    EXPECT_NE(ref.record.flags & kGlyphResident, 0) << static_cast<int>(code);
    // Along its row after the one before, or first on a new row or page.
    if (code > 0x21) {
      EXPECT_TRUE(ref.record.x > previous.record.x || ref.record.x == 0) << static_cast<int>(code);
    }
    previous = ref;
  }
  Font::drawTextW(0.0f, 0.0f, 1.0f, 24.0f, 24.0f, u"zyx 0 A!", 0xFFFFFFFFu, 1, 0);
  EXPECT_EQ(outline_->pendingCount(), 94u);
  // Once more, as a second boot step would: nothing new.
  font_->cachePrintableCharacters();
  EXPECT_EQ(outline_->pendingCount(), 94u);
}

TEST_F(OutlineGlyphs, TwoThreadsAddAndLookUpAtOnce) {
  std::atomic<std::int32_t> found[2] = {{0}, {0}};
  auto work = [this, &found](int t) {
    const char16_t* texts[2] = {u"abcdefghijklm", u"nopqrstuvwxyz"};
    DrawHelper::setThreadSlot(static_cast<std::uint32_t>(t));
    for (int round = 0; round < 3; ++round) {
      Font::drawTextW(0.0f, 0.0f, 1.0f, 24.0f, 24.0f, texts[1 - t], 0xFFFFFFFFu, 1, 0);
      for (const char16_t* c = texts[t]; *c; ++c) {
        GlyphRef ref;
        if (font_->getGlyph(*c, 0, 24.0f, ref) && ref.record.code == *c) ++found[t];
        GlyphRef other;
        font_->findGlyph(texts[1 - t][c - texts[t]], 0, other);
        font_->measureText(24.0f, texts[1 - t], true, 0, 1.0f);
      }
    }
  };
  std::thread first(work, 0);
  std::thread second(work, 1);
  first.join();
  second.join();
  EXPECT_EQ(found[0].load(), 3 * 13);
  EXPECT_EQ(found[1].load(), 3 * 13);
  EXPECT_EQ(font_->findFont(0)->sets[0].glyphs.count(), 26u);
}

}  // namespace
}  // namespace ovn
