// Key glyphs in texts: where a mark's character sits in a message's text
// (lines, colour tags, alignment, window fit, joined dash runs, indexes
// out of the text), the overlay's entries and marks over a layout, and the
// quads it draws (character limit, scale, alpha, kinds without a button).
#include "game/ui/d2a_key_glyph_overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/cpad.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/font.h"
#include "game/ui/key_help_glyphs.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/glyph_file_writer.h"

namespace vask {
namespace {

// Without a font every character up to U+00FF is half the size wide.
constexpr float kSize[2] = {20.0f, 24.0f};

struct Located {
  float x;
  float y;
};

Located locate(const ovn::D2aMessage& message, const std::u16string& text, std::int32_t index,
               const float* size = kSize) {
  float out[2] = {-1.0f, -1.0f};
  locateTextCharacter(message, size, text.c_str(), text.size(), index, out);
  return {out[0], out[1]};
}

TEST(KeyGlyphOverlay, MarksFindTheCharacterBeforeTheirIndex) {
  ovn::D2aMessage message(nullptr, 0, false);
  message.linespace = 4.0f;
  // Line 0 "ab", line 1 "cdefg" with "ef" in a colour tag.
  const std::u16string text = u"ab\ncd<$14>ef</>g";
  struct Case {
    std::int32_t index;
    Located at;
  };
  const Case cases[] = {
      {0, {0, 0}},    {-7, {0, 0}},   {1, {0, 0}},    {2, {10, 0}},  {3, {0, 28}},
      {5, {20, 28}},  {7, {40, 28}},  {8, {50, 28}},  {500, {50, 28}},
  };
  for (const Case& c : cases) {
    const Located at = locate(message, text, c.index);
    EXPECT_FLOAT_EQ(at.x, c.at.x) << c.index;
    EXPECT_FLOAT_EQ(at.y, c.at.y) << c.index;
  }
  // Alignment: centred lines, right-aligned lines, a block centred or at
  // the bottom (two lines of 24 and one spacing of 4: 52 high).
  message.align = 1;
  EXPECT_FLOAT_EQ(locate(message, text, 2).x, 0.0f);
  EXPECT_FLOAT_EQ(locate(message, text, 7).x, 15.0f);
  message.align = 2;
  EXPECT_FLOAT_EQ(locate(message, text, 7).x, -10.0f);
  message.align = 0;
  message.alignV = 1;
  EXPECT_FLOAT_EQ(locate(message, text, 3).y, 2.0f);
  message.alignV = 2;
  EXPECT_FLOAT_EQ(locate(message, text, 3).y, -24.0f);
  message.alignV = 0;
  // A text fitted into a window half its width shrinks its offsets.
  message.flags |= ovn::D2aCommon::kFlagWindowFix;
  message.wnd_x = 25.0f;
  EXPECT_FLOAT_EQ(locate(message, text, 7).x, 20.0f);
  message.wnd_x = 500.0f;
  EXPECT_FLOAT_EQ(locate(message, text, 7).x, 40.0f);
  // No text: the start.
  float out[2] = {9.0f, 9.0f};
  locateTextCharacter(message, kSize, nullptr, 12, 4, out);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
  // Broken tags are characters: "<$1x>" counts five.
  EXPECT_FLOAT_EQ(locate(message, u"<$1x>a", 6).x, 50.0f);
}

TEST(KeyGlyphOverlay, DashRunsAreMeasuredAsOneJoinedGlyph) {
  ovn::Font::create();
  ovn::Font* font = ovn::Font::getInstance();
  font->findOrCreateFont(0, false);
  const std::vector<std::uint8_t> glyphs = ovn::test::writeGly(ovn::test::asciiGlyphFont(16));
  ASSERT_TRUE(font->loadGlyphFile(0, 0, glyphs.data(), static_cast<std::uint32_t>(glyphs.size()), nullptr));
  ovn::D2aMessage message(nullptr, 0, false);
  message.font = 0;
  const float size[2] = {16.0f, 16.0f};
  // Each glyph: bearing 1, advance 14, right part 1 (16 in all); three
  // dashes joined are 1 + 3 x 14 + 1.
  EXPECT_FLOAT_EQ(locate(message, u"a---b", 5, size).x, 16.0f + 44.0f);
  EXPECT_FLOAT_EQ(locate(message, u"a-+-b", 5, size).x, 16.0f * 4);
  // A mark inside the run: the dashes before it, joined.
  EXPECT_FLOAT_EQ(locate(message, u"a---b", 3, size).x, 16.0f + 1.0f + 14.0f + 1.0f);
  ovn::Font::destroy();
}

class KeyGlyphOverlayLayout : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ovn::test::D2bLayout layout;
    ovn::test::D2bObject text;
    text.type = 1;
    text.uniqueId = 1;
    text.nameId = ovn::crc32String("m_help");
    text.pos[0] = ovn::test::d2bValue(100.0f);
    text.pos[1] = ovn::test::d2bValue(200.0f);
    text.pos[2] = ovn::test::d2bValue(20.0f);
    text.pos[3] = ovn::test::d2bValue(24.0f);
    text.pos[4] = ovn::test::d2bValue(10.0f);
    text.color[0] = ovn::test::d2bValue(102.0f);
    for (std::int32_t c = 1; c < 4; ++c) text.color[c] = ovn::test::d2bValue(255.0f);
    text.text.push_back({0, u"Press [ ] to jump", 0});
    layout.objects.push_back(text);
    addFile("help.d2b", ovn::test::writeD2b(layout));
    layout_ = loadFile("help.d2b");
    ASSERT_EQ(layout_->state(), ovn::D2aTask::kStateReady);
    layout_->applyCurrentFrame();
  }
  static KeyGlyphMark mark(std::int32_t index, std::int32_t kind) {
    KeyGlyphMark m;
    m.charIndex = index;
    m.keyKind = kind;
    m.text.assignCStr(u"Press [ ] to jump");
    return m;
  }
  ovn::D2aTask* layout_ = nullptr;
};

TEST_F(KeyGlyphOverlayLayout, EntriesPlaceTheirMarksAndDrawWithinTheLimit) {
  D2aKeyGlyphOverlay overlay;
  EXPECT_TRUE(overlay.isEnabled());
  const std::int32_t id = overlay.addGlyphEntry(layout_, "m_help", "help_bar");
  EXPECT_EQ(id, static_cast<std::int32_t>(ovn::crc32String("help_bar")));
  const KeyGlyphEntry* entry = overlay.findEntry(id);
  ASSERT_NE(entry, nullptr);
  EXPECT_FLOAT_EQ(entry->cellSize[0], 10.0f);
  EXPECT_FLOAT_EQ(entry->cellSize[1], 24.0f);
  EXPECT_EQ(entry->font, 1);
  overlay.addGlyphMark(id, mark(8, 0));   // the blank inside "[ ]"
  overlay.addGlyphMark(id, mark(3, 10));  // a kind without a button
  overlay.addGlyphMark(id, mark(12, 0));
  overlay.addGlyphMark(id + 1, mark(1, 0));  // no such entry
  ASSERT_EQ(entry->marks.count(), 3u);
  EXPECT_FLOAT_EQ(entry->marks[0].position[0], 70.0f);

  ovn::SimpleVector<KeyGlyphQuad> quads;
  overlay.buildGlyphQuads(quads);
  ASSERT_EQ(quads.count(), 3u);
  EXPECT_FLOAT_EQ(quads[0].x, 170.0f);
  EXPECT_FLOAT_EQ(quads[0].y, 200.0f);
  EXPECT_FLOAT_EQ(quads[0].depth, 9.0f);
  EXPECT_FLOAT_EQ(quads[0].width, 10.0f);
  EXPECT_EQ(quads[0].color, 0x66FFFFFFu);
  EXPECT_FALSE(quads[0].rect.isEmpty());
  EXPECT_TRUE(quads[1].rect.isEmpty());

  // A limit of 8 draws the marks up to index 8; -1 all of them again.
  overlay.setGlyphCharLimit(id, 8);
  overlay.buildGlyphQuads(quads);
  EXPECT_EQ(quads.count(), 2u);
  overlay.setGlyphCharLimit(id, -1);
  overlay.buildGlyphQuads(quads);
  EXPECT_EQ(quads.count(), 3u);

  // Remeasured: 1.15 times the cell, still centred on it.
  overlay.remeasureGlyphEntries();
  overlay.buildGlyphQuads(quads);
  EXPECT_FLOAT_EQ(quads[0].width, 11.5f);
  EXPECT_FLOAT_EQ(quads[0].height, 24.0f * 1.15f);
  EXPECT_FLOAT_EQ(quads[0].x, 170.0f - 0.75f);
  EXPECT_FLOAT_EQ(quads[0].y, 200.0f - 1.8f);

  overlay.setGlyphEntryVisible(id, false);
  overlay.buildGlyphQuads(quads);
  EXPECT_EQ(quads.count(), 0u);
  overlay.setGlyphEntryVisible(id, true);
  overlay.setEnabled(false);
  overlay.buildGlyphQuads(quads);
  EXPECT_EQ(quads.count(), 0u);
  overlay.drawGlyphs();
  overlay.setEnabled(true);

  overlay.clearGlyphMarks(id);
  EXPECT_EQ(entry->marks.count(), 0u);
  EXPECT_EQ(entry->charLimit, -1);
  overlay.removeGlyphEntry(id);
  EXPECT_EQ(overlay.findEntry(id), nullptr);
  EXPECT_EQ(overlay.entryCount(), 0u);
}

TEST_F(KeyGlyphOverlayLayout, EntriesWithoutTheirObjectKeepMarksAtTheOrigin) {
  D2aKeyGlyphOverlay overlay;
  const std::int32_t missing = overlay.addGlyphEntry(layout_, "m_none", "a");
  const std::int32_t bare = overlay.addGlyphEntry(nullptr, "m_help", "b");
  EXPECT_EQ(overlay.findEntry(bare)->font, -1);
  KeyGlyphMark m = mark(8, 0);
  m.position[0] = 5.0f;
  overlay.addGlyphMark(missing, m);
  overlay.addGlyphMark(bare, m);
  EXPECT_EQ(overlay.findEntry(missing)->marks[0].position[0], 0.0f);
  // Without a layout the mark is kept as given.
  EXPECT_EQ(overlay.findEntry(bare)->marks[0].position[0], 5.0f);
  ovn::SimpleVector<KeyGlyphQuad> quads;
  overlay.buildGlyphQuads(quads);
  EXPECT_EQ(quads.count(), 0u);
  overlay.remeasureGlyphEntries();
  overlay.clearGlyphEntries();
  EXPECT_EQ(overlay.entryCount(), 0u);
}

TEST(KeyGlyphOverlay, KeyKindsNameTheirButtons) {
  EXPECT_EQ(keyKindMask(0), 2048u);
  EXPECT_EQ(keyKindMask(9), 1u);
  EXPECT_EQ(keyKindMask(23), 2147483648u);
  EXPECT_EQ(keyKindMask(29), 8388608u);
  for (std::int32_t kind : {10, 11, 30, -1}) {
    EXPECT_EQ(keyKindMask(kind), 0u) << kind;
    EXPECT_TRUE(keyKindGlyphRect(kind).isEmpty()) << kind;
  }
  // Without the pad layer a help kind stays as it is.
  EXPECT_EQ(keyKindToGlyphKind(1), 1);
  ovn::CPAD::create(0);
  struct Case {
    std::uint32_t code;
    std::uint32_t mask;
    std::int32_t kind;
    std::int32_t glyph;
  };
  const Case cases[] = {{8, 512, 0, 1}, {8, 1024, 3, 3}, {9, 256, 2, 2}, {10, 2048, 1, 0}, {10, 4096, 1, 1},
                        {0, 256, 5, 2}};
  for (const Case& c : cases) {
    ovn::CPADWork work = ovn::CPAD::getInstance()->getWork();
    work.padMasks[c.code] = c.mask;
    ASSERT_TRUE(ovn::CPAD::getInstance()->setWork(work));
    EXPECT_EQ(keyKindToGlyphKind(c.kind), c.glyph) << c.code << " " << c.mask;
  }
  ovn::CPAD::destroy();
}

}  // namespace
}  // namespace vask
