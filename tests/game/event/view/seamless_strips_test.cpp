// The seamless message strips over the renderer and a glyph font: buffers
// written only within their ends and frames without allocation whatever the
// text, the layout of tiles, characters and cubes by language, the quads
// the tiles become, the body's opening sequence, transparent colour sets,
// and replacing a message.

#include "game/event/view/seamless_strips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/text/font.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/engine/text/glyph_font_fixture.h"

namespace vask {
namespace {

constexpr float kStripFrame = 1.0f / 30.0f;
constexpr float kStripSentinel = 12345.0f;
constexpr std::uint32_t kStripGuard = 6;

class SeamlessStripsTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    language_ = ovn::getLanguageIndex();
    ovn::setLanguageIndex(0);
    ovn::Font::create();
    ASSERT_TRUE(ovn::test::makeGlyphFont(SeamlessNameStrip::kFontIndex, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    ASSERT_TRUE(ovn::test::makeGlyphFont(SeamlessSingleLineStrip::kFontIndex, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    saved_ = helper_->setLayerIndex(ovn::LayerManager::k2DObject);
    // The window's four buffers, each with a guard quad past its end.
    const std::uint32_t counts[4] = {SeamlessSingleLineStrip::kVertices, SeamlessDoubleLineStrip::kVerticesPerLine,
                                     SeamlessDoubleLineStrip::kVerticesPerLine, SeamlessNameStrip::kVertices};
    for (std::uint32_t i = 0; i < 4; ++i) {
      ASSERT_TRUE(guarded_[i].allocate(counts[i] + kStripGuard, "test"));
      for (std::uint32_t v = counts[i]; v < counts[i] + kStripGuard; ++v) guarded_[i].cube.positions[v][0] = kStripSentinel;
      ASSERT_TRUE(buffers_[i].allocate(counts[i], "test"));
    }
    wire(body_, buffers_);
  }
  void TearDown() override {
    helper_->setLayer(saved_);
    ovn::Font::destroy();
    ovn::setLanguageIndex(static_cast<std::uint32_t>(language_));
    DrawTest::TearDown();
  }

  static void wire(SeamlessMessageBody& body, BoxDrawParam* buffers) {
    body.single().setBuffer(&buffers[0]);
    body.doubleLine().setBuffers(&buffers[1], &buffers[2]);
    body.name().setBuffer(&buffers[3]);
  }
  // Updates only: the test's draw pools hold a few frames' commands.
  void frames(SeamlessMessageBody& body, int count) {
    for (int i = 0; i < count; ++i) body.update(kStripFrame);
  }
  // The triangle batches and glyphs queued so far.
  std::vector<const ovn::DrawHelper::ComDrawTriangles*> batches() {
    helper_->flush(-1);
    std::vector<const ovn::DrawHelper::ComDrawTriangles*> out;
    for (const auto* command : commands<ovn::DrawHelper::DrawCommand>())
      if (const auto* t = dynamic_cast<const ovn::DrawHelper::ComDrawTriangles*>(command)) out.push_back(t);
    return out;
  }
  static bool quadIsEmpty(const BoxDrawParam& buffer, std::uint32_t quad) {
    for (std::uint32_t v = quad * 6; v < quad * 6 + 6; ++v) {
      if (buffer.cube.positions[v][0] != buffer.cube.positions[quad * 6][0] ||
          buffer.cube.positions[v][1] != buffer.cube.positions[quad * 6][1] || buffer.cube.colors[v] != 0 ||
          buffer.frame.colors[v] != 0)
        return false;
    }
    return true;
  }

  std::int32_t language_ = 0;
  ovn::LayerListElement* saved_ = nullptr;
  BoxDrawParam guarded_[4];
  BoxDrawParam buffers_[4];
  SeamlessMessageBody body_;
};

TEST_F(SeamlessStripsTest, BuffersAreWrittenOnlyWithinTheirEndsAndFramesDoNotAllocate) {
  // The font's scratch buffers grow on its first run, outside any strip.
  for (std::int32_t font : {SeamlessNameStrip::kFontIndex, SeamlessSingleLineStrip::kFontIndex})
    ovn::Font::drawTextW(0.0f, 0.0f, 0.0f, 10.0f, 10.0f, u"A", 0xFF000000u, 0, font, 0.0f, 5, 1.0f, 1.0f, 0xFF000000u);
  nextLists();
  SeamlessMessageBody body;
  wire(body, guarded_);
  const std::u16string longText(2000, u'A');
  const std::u16string texts[] = {u"", u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN", longText};
  for (const std::u16string& text : texts) {
    for (int kind = 0; kind < 2; ++kind) {
      if (kind == 0) {
        body.setSingleLine(0, text.c_str(), text.c_str());
      } else {
        body.setDoubleLine(1, text.c_str(), text.c_str(), text.c_str());
      }
      std::uint64_t allocations = 0;
      for (const std::int32_t direction : {SeamlessMessageBody::kDirectionOpen, SeamlessMessageBody::kDirectionClose}) {
        body.startSequence(direction);
        for (int frame = 0; frame < 60; ++frame) {
          const std::uint64_t before = ovn::memory::threadAllocationCount();
          body.update(kStripFrame);
          // Drawn every twentieth frame, so that the long texts' glyph
          // commands fit the test's pools.
          if (frame % 20 == 0) body.draw();
          allocations += ovn::memory::threadAllocationCount() - before;
          if (frame % 20 == 0) nextLists();
        }
      }
      EXPECT_EQ(allocations, 0u) << text.size() << " units, kind " << kind;
    }
    for (const BoxDrawParam& buffer : guarded_)
      for (std::uint32_t v = buffer.count() - kStripGuard; v < buffer.count(); ++v)
        ASSERT_EQ(buffer.cube.positions[v][0], kStripSentinel) << text.size() << " units";
  }
  // A buffer shorter than a strip's quads takes only the quads that fit.
  BoxDrawParam shortBuffer;
  ASSERT_TRUE(shortBuffer.allocate(8, "test"));
  SeamlessSingleLineStrip strip;
  strip.setBuffer(&shortBuffer);
  strip.setText(longText.c_str(), 0);
  strip.open();
  strip.update(kStripFrame);
  EXPECT_FALSE(quadIsEmpty(shortBuffer, 0));  // lead cube 0
  EXPECT_EQ(shortBuffer.cube.colors[7], 0u);
}

TEST_F(SeamlessStripsTest, TwelveCharactersGiveTwelveTilesOfWhichTenAreQuads) {
  body_.single().setAngle(SeamlessStripBase::kWindowAngle);
  body_.setSingleLine(0, u"ABCDEFGHIJKL", u"");
  const SeamlessSingleLineStrip& strip = body_.single();
  ASSERT_EQ(strip.characters().count(), 12u);
  ASSERT_EQ(strip.tiles().count(), 12u);
  EXPECT_FLOAT_EQ(strip.endCube(0).x(), 12 * 44.8f + 9.0f);
  EXPECT_FLOAT_EQ(strip.endCube(1).x(), 12 * 44.8f + 26.5f);
  // Character 1 stands on the grid, turned by the angle about the origin.
  const float c = std::cos(SeamlessStripBase::kWindowAngle), s = std::sin(SeamlessStripBase::kWindowAngle);
  EXPECT_NEAR(strip.characters()[1].x(), c * 66.3f - s * 22.0f + 325.0f, 1e-3f);
  EXPECT_NEAR(strip.characters()[1].y(), s * 66.3f + c * 22.0f + 410.0f, 1e-3f);
  EXPECT_TRUE(strip.characters()[1].text().equals(u"B"));
  EXPECT_EQ(strip.tiles()[2].edgeStyle(), 10);
  EXPECT_EQ(strip.tiles()[11].edgeStyle(), -1);

  body_.startSequence(SeamlessMessageBody::kDirectionOpen);
  frames(body_, 40);
  const BoxDrawParam& buffer = buffers_[0];
  for (std::uint32_t quad = 0; quad < SeamlessSingleLineStrip::kQuads; ++quad)
    EXPECT_FALSE(quadIsEmpty(buffer, quad)) << quad;  // 5 cubes, tiles 0 to 9, 2 accents
  // Quad 5 is tile 0, shown: corners in the order 0, 1, 2, 1, 3, 2, each
  // turned about the origin, moved and doubled.
  const float corner0x = (c * (21.5f - 22.4f) - s * (22.0f - 22.4f) + 325.0f) * 2.0f;
  const float corner0y = (s * (21.5f - 22.4f) + c * (22.0f - 22.4f) + 410.0f) * 2.0f;
  EXPECT_NEAR(buffer.cube.positions[30][0], corner0x, 1e-3f);
  EXPECT_NEAR(buffer.cube.positions[30][1], corner0y, 1e-3f);
  EXPECT_EQ(buffer.cube.positions[31][0], buffer.cube.positions[33][0]);
  EXPECT_EQ(buffer.cube.positions[32][1], buffer.cube.positions[35][1]);
  EXPECT_EQ(buffer.frame.positions[34][0], buffer.cube.positions[34][0]);
  EXPECT_FLOAT_EQ(buffer.frame.uvs[34][0], BoxAnimElement::kFrameU1);
  EXPECT_EQ(buffer.cube.uvs[34][1], 1.0f);
  EXPECT_EQ(buffer.frame.colors[30], 0xFFFFFA00u);  // fill 0, 250, 255, 255 with red low
  // The accent of tile 2: a quarter in its top-left corner, in the second
  // edge colour over a transparent frame layer.
  EXPECT_EQ(buffer.cube.colors[15 * 6], 0xBE2D0F00u);
  EXPECT_EQ(buffer.frame.colors[15 * 6], 0u);

  // Two batches of 102 vertices, then all twelve characters.
  nextLists();
  body_.single().draw();
  const auto drawn = batches();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0]->vertexCount_, 102u);
  EXPECT_EQ(drawn[1]->vertexCount_, 102u);
  EXPECT_EQ(ovn::test::textOf(ovn::test::drawnGlyphs(SeamlessSingleLineStrip::kFontIndex)), u"ABCDEFGHIJKL");
}

TEST_F(SeamlessStripsTest, NameStripLeadsWithAnEmptySlotAndDrawsEveryCharacter) {
  body_.setSingleLine(0, u"AB", u"ABCDEFGH");
  const SeamlessNameStrip& name = body_.name();
  ASSERT_EQ(name.characters().count(), 9u);
  ASSERT_EQ(name.tiles().count(), 9u);
  EXPECT_TRUE(name.characters()[0].text().empty());
  EXPECT_TRUE(name.characters()[1].text().equals(u"A"));
  EXPECT_FLOAT_EQ(name.characters()[1].x(), 20.8f + 115.0f + 325.0f);  // angle 0
  EXPECT_FLOAT_EQ(name.tiles()[1].x(), 20.8f + 445.9f);
  EXPECT_EQ(name.tiles()[5].edgeStyle(), 12);
  EXPECT_FLOAT_EQ(name.endCube(0).x(), 8 * 20.8f + 455.9f + 4.4f);
  body_.startSequence(SeamlessMessageBody::kDirectionOpen);
  frames(body_, 60);
  for (std::uint32_t quad = 0; quad < 9; ++quad) EXPECT_FALSE(quadIsEmpty(buffers_[3], quad)) << quad;
  EXPECT_TRUE(quadIsEmpty(buffers_[3], 9));
  nextLists();
  body_.draw();
  // Eight outline passes before each character's own, in the character
  // colour of set 0.
  std::vector<ovn::test::DrawnGlyph> glyphs = ovn::test::drawnGlyphs(SeamlessNameStrip::kFontIndex);
  ASSERT_EQ(glyphs.size(), 8u * 9u);
  std::u16string text;
  for (const ovn::test::DrawnGlyph& glyph : glyphs)
    if (glyph.argb == 0xFF000F2Du) text.push_back(glyph.code);
  EXPECT_EQ(text, u"ABCDEFGH");

  // The double-arrow mark on the empty slot: each arrow 1.3 times larger in
  // the outline colour, then at 14 units in the inner one, left then right
  // of the slot along the strip.
  nextLists();
  body_.name().draw();
  helper_->flush(-1);
  std::vector<ovn::ColorTexVertex> corners;
  for (const auto* command : commands<ovn::DrawHelper::DrawCommand>()) {
    if (const auto* quads = dynamic_cast<const ovn::DrawHelper::ComDrawTexture*>(command)) {
      const auto* v = static_cast<const ovn::ColorTexVertex*>(quads->vertices_);
      corners.insert(corners.end(), v, v + quads->vertexCount_);
    }
  }
  ASSERT_EQ(corners.size(), 16u);
  const TextAnimElement& slot = name.characters()[0];
  const struct {
    float side, size;
    std::uint32_t color;
  } arrows[] = {{-1.0f, 18.2f, 0xFFFFFA00u}, {-1.0f, 14.0f, 0xFF2D0F00u}, {1.0f, 18.2f, 0xFFFFFA00u},
                {1.0f, 14.0f, 0xFF2D0F00u}};
  for (std::uint32_t a = 0; a < 4; ++a) {
    float left = corners[a * 4].x, right = left, top = corners[a * 4].y, bottom = top;
    for (std::uint32_t k = a * 4; k < a * 4 + 4; ++k) {
      left = std::min(left, corners[k].x);
      right = std::max(right, corners[k].x);
      top = std::min(top, corners[k].y);
      bottom = std::max(bottom, corners[k].y);
      EXPECT_EQ(corners[k].color, arrows[a].color) << a;
    }
    EXPECT_NEAR((left + right) * 0.5f, (slot.x() + arrows[a].side * 2.87f) * 2.0f, 0.01f) << a;
    EXPECT_NEAR((top + bottom) * 0.5f, slot.y() * 2.0f, 0.01f) << a;
    EXPECT_NEAR(right - left, arrows[a].size, 0.01f) << a;
  }

  // An empty name keeps its empty slot on one tile.
  body_.setSingleLine(0, u"AB", nullptr);
  EXPECT_EQ(name.characters().count(), 1u);
  EXPECT_EQ(name.tiles().count(), 1u);
}

TEST_F(SeamlessStripsTest, LayoutFollowsTheLanguage) {
  // Line 2 is indented in language 0 when it has at most two units.
  struct Case {
    std::int32_t language;
    const char16_t* line2;
    float indent;
  };
  const Case cases[] = {{0, u"AB", 192.0f}, {0, u"", 192.0f}, {0, u"ABC", 0.0f}, {1, u"AB", 0.0f}};
  for (const Case& c : cases) {
    ovn::setLanguageIndex(static_cast<std::uint32_t>(c.language));
    body_.setDoubleLine(0, u"ABCD", c.line2, u"A");
    const SeamlessDoubleLineStrip& lines = body_.doubleLine();
    EXPECT_EQ(lines.indent(), c.indent) << c.language << " " << std::u16string(c.line2).size();
    if (lines.characters(1).count() > 0) {
      EXPECT_FLOAT_EQ(lines.characters(1)[0].x(), c.indent + 44.0f + 296.25f);
    }
  }
  // Other languages place each character after the measured widths before
  // it (unknown 'a' is half the size) and count tiles by the width.
  ovn::setLanguageIndex(1);
  body_.setSingleLine(0, u"AaA", u"aA");
  const SeamlessSingleLineStrip& single = body_.single();
  ASSERT_EQ(single.characters().count(), 3u);
  EXPECT_NEAR(single.characters()[2].x(), 21.5f + 44.8f + 22.4f + 325.0f, 1e-3f);
  EXPECT_EQ(single.tiles().count(), 3u);  // 112 / 44.8 rounded up
  const SeamlessNameStrip& name = body_.name();
  ASSERT_EQ(name.characters().count(), 3u);
  EXPECT_NEAR(name.characters()[2].x(), 135.8f + 17.067f / 2.0f + 325.0f, 1e-3f);
  EXPECT_EQ(name.tiles().count(), 3u);  // 25.6 / 20.8 rounded up, plus the slot
}

TEST_F(SeamlessStripsTest, TheNamePlateFollowsTheLineStrip) {
  // Single line of 4: elements start after their delays, the name once all
  // have finished appearing.
  body_.setSingleLine(0, u"ABCD", u"AB");
  body_.startSequence(SeamlessMessageBody::kDirectionOpen);
  const SeamlessSingleLineStrip& single = body_.single();
  EXPECT_EQ(single.characters()[3].getCurve().delay(), 3.0f);
  EXPECT_EQ(single.leadCube(0).getCurve().delay(), 5.0f);
  EXPECT_EQ(single.endCube(1).getCurve().delay(), 7.0f);
  int frame = 0;
  while (!single.isAllFinished() && frame < 60) {
    EXPECT_FALSE(body_.name().isAnyActive()) << frame;
    body_.update(kStripFrame);
    ++frame;
  }
  EXPECT_TRUE(body_.name().isAnyActive());
  EXPECT_EQ(body_.sequenceState(), SeamlessMessageBody::kStateIdle);
  EXPECT_GE(frame, 10);  // end cube 1: 7 frames of delay and 3 of stretch

  // Two lines: the strip starts at once, the name not before 1/15 s and not
  // before the strip has finished.
  body_.setDoubleLine(1, u"ABCD", u"AB", u"AB");
  EXPECT_EQ(body_.name().characters()[1].colorSet(), 1);
  body_.startSequence(SeamlessMessageBody::kDirectionOpen);
  EXPECT_TRUE(body_.doubleLine().isAnyActive());
  float elapsed = 0.0f;
  const float step = 1.0f / 120.0f;
  while (!body_.name().isAnyActive() && elapsed < 2.0f) {
    body_.update(step);
    elapsed += step;
    if (body_.name().isAnyActive()) {
      EXPECT_GE(elapsed, SeamlessMessageBody::kDoubleDelay);
      EXPECT_TRUE(body_.doubleLine().isAllFinished());
    }
  }
  EXPECT_TRUE(body_.name().isAnyActive());

  // Closing runs the same way and the strips hide themselves at the end.
  body_.startSequence(SeamlessMessageBody::kDirectionClose);
  for (int i = 0; i < 90; ++i) body_.update(kStripFrame);
  EXPECT_FALSE(body_.doubleLine().isVisible());
  EXPECT_FALSE(body_.name().isVisible());
  // Shown again without an open: zero-width quads and no characters.
  body_.doubleLine().setVisible(true);
  nextLists();
  body_.draw();
  EXPECT_TRUE(ovn::test::drawnGlyphs(SeamlessDoubleLineStrip::kFontIndex).empty());
  for (std::uint32_t v = 0; v < SeamlessDoubleLineStrip::kVerticesPerLine; v += 6)
    EXPECT_EQ(buffers_[1].cube.positions[v][0], buffers_[1].cube.positions[v + 1][0]) << v;
}

// Each element of a strip against a copy of it taken at the open or close
// and updated on its own, every frame: the strip's update skips settled
// elements and only counts down waiting ones, and rewrites its quads only
// when an element they show changed, which must change nothing.
template <class Element>
void expectSameCurves(const ovn::SimpleArray<Element>& elements, const std::vector<Element>& own, int frame) {
  ASSERT_EQ(elements.count(), own.size());
  for (std::uint32_t i = 0; i < elements.count(); ++i) {
    const AnimCurve& a = elements[i].getCurve();
    const AnimCurve& b = own[i].getCurve();
    ASSERT_TRUE(a.delay() == b.delay() && a.time() == b.time() && a.phase() == b.phase() &&
                a.isActive() == b.isActive() && a.isFinished() == b.isFinished() && a.scaleX() == b.scaleX() &&
                a.scaleY() == b.scaleY() && a.alpha() == b.alpha())
        << "element " << i << ", frame " << frame << ": delay " << a.delay() << " / " << b.delay();
  }
}

bool sameVertices(const BoxDrawParam& a, const BoxDrawParam& b) {
  const std::size_t n = a.count();
  const BoxVertexLayer* layers[2][2] = {{&a.cube, &b.cube}, {&a.frame, &b.frame}};
  for (const auto& layer : layers) {
    if (std::memcmp(layer[0]->positions, layer[1]->positions, n * sizeof(float[4])) != 0 ||
        std::memcmp(layer[0]->uvs, layer[1]->uvs, n * sizeof(float[4])) != 0 ||
        std::memcmp(layer[0]->colors, layer[1]->colors, n * sizeof(std::uint32_t)) != 0)
      return false;
  }
  return b.count() == n;
}

TEST_F(SeamlessStripsTest, EveryElementOfALongTextFollowsItsOwnCurve) {
  const std::u16string line(300, u'A');
  // Quads rebuilt from scratch: a copy of the strip over buffers of its own
  // rewrites them all in an update of 0 s, which changes no element.
  BoxDrawParam fresh[2];
  for (BoxDrawParam& buffer : fresh) ASSERT_TRUE(buffer.allocate(SeamlessDoubleLineStrip::kVerticesPerLine, "test"));
  for (const float dt : {kStripFrame, 1.0f / 97.0f, 0.3f}) {
    SeamlessDoubleLineStrip strip;
    strip.setAngle(SeamlessStripBase::kWindowAngle);
    strip.setBuffers(&buffers_[1], &buffers_[2]);
    strip.setText(line.c_str(), line.substr(0, 40).c_str(), 0);
    for (const bool opening : {true, false}) {
      if (opening) {
        strip.open();
      } else {
        strip.close();
      }
      std::vector<TextAnimElement> characters[2];
      std::vector<BoxAnimElement> tiles[2];
      for (std::uint32_t l = 0; l < 2; ++l) {
        characters[l].assign(strip.characters(l).begin(), strip.characters(l).end());
        tiles[l].assign(strip.tiles(l).begin(), strip.tiles(l).end());
      }
      for (int frame = 0; frame < 400; ++frame) {
        strip.update(dt);
        for (std::uint32_t l = 0; l < 2; ++l) {
          for (TextAnimElement& e : characters[l]) e.update(dt);
          for (BoxAnimElement& e : tiles[l]) e.update(dt);
          expectSameCurves(strip.characters(l), characters[l], frame);
          expectSameCurves(strip.tiles(l), tiles[l], frame);
        }
        if (!strip.isAnyActive()) continue;
        SeamlessDoubleLineStrip copy = strip;
        copy.setBuffers(&fresh[0], &fresh[1]);
        copy.update(0.0f);
        ASSERT_TRUE(sameVertices(buffers_[1], fresh[0]) && sameVertices(buffers_[2], fresh[1]))
            << "frame " << frame << ", " << dt << " s";
      }
    }
  }
}

TEST_F(SeamlessStripsTest, ColourSetTwoDrawsTransparent) {
  SeamlessSingleLineStrip strip;
  strip.setBuffer(&buffers_[0]);
  strip.setText(u"ABC", 2);
  strip.setVisible(true);
  strip.open();
  for (int i = 0; i < 30; ++i) strip.update(kStripFrame);
  strip.draw();
  for (std::uint32_t v = 0; v < buffers_[0].count(); ++v) {
    ASSERT_EQ(buffers_[0].cube.colors[v], 0u) << v;
    ASSERT_EQ(buffers_[0].frame.colors[v], 0u) << v;
  }
  EXPECT_TRUE(ovn::test::drawnGlyphs(SeamlessSingleLineStrip::kFontIndex).empty());
}

TEST_F(SeamlessStripsTest, ANewMessageReplacesTheOldOneCompletely) {
  body_.setSingleLine(0, u"FIRST", u"AB");
  body_.startSequence(SeamlessMessageBody::kDirectionOpen);
  body_.update(kStripFrame);
  body_.setSingleLine(1, u"SECOND", u"CD");
  EXPECT_EQ(body_.mode(), 1);
  EXPECT_TRUE(body_.single().text().equals(u"SECOND"));
  EXPECT_EQ(body_.single().characters().count(), 6u);
  EXPECT_FALSE(body_.single().isAnyActive());
  EXPECT_EQ(body_.single().characters()[0].colorSet(), 1);
  body_.setDoubleLine(0, u"AB", u"CD", u"EF");
  EXPECT_EQ(body_.kind(), SeamlessMessageBody::kKindDouble);
  EXPECT_FALSE(body_.single().isVisible());
  EXPECT_TRUE(body_.doubleLine().isVisible());
  // Buffers are cleared by the reset, and a strip with no active element
  // does nothing in its update.
  EXPECT_TRUE(quadIsEmpty(buffers_[0], 0));
  body_.update(kStripFrame);
  EXPECT_TRUE(quadIsEmpty(buffers_[0], 0));

  // A copy is its own: the window resets its body by assigning a new one.
  SeamlessMessageBody copy = body_;
  body_ = SeamlessMessageBody();
  EXPECT_TRUE(copy.doubleLine().text(1).equals(u"CD"));
  EXPECT_EQ(copy.doubleLine().tiles(0).count(), 2u);
  EXPECT_EQ(body_.doubleLine().tiles(0).count(), 0u);
  EXPECT_EQ(body_.mode(), -1);
  EXPECT_EQ(body_.direction(), -1);
}

}  // namespace
}  // namespace vask
