// The HUD's common text element over a layout held as a memory file: its
// load (also a failed one), the node's colour and settings, the layout of
// its text inside the node's window, and the draw of its glyphs alone on
// the task's layer, read back from the font commands queued.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/render/resource/texture.h"
#include "engine/text/text_tag_helper.h"
#include "game/ui/hud_utility.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/engine/text/glyph_font_fixture.h"
#include "tests/support/hud_common_layout_writer.h"

namespace vask {
namespace {

using ovn::LayerManager;

// Sets up the engine services that a text element needs on top of the draw fixture, and takes them
// down in reverse order. Elements are locals of the test bodies, so they are gone before TearDown
// starts.
class HudUtilityElement : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Font::create();
    ovn::TextTagHelper::createInstance();
    // Font 1 gets glyphs for these characters alone, so the texts to be laid out or drawn keep to
    // them.
    ASSERT_TRUE(ovn::test::makeGlyphFont(1, u"ABxyz "));
  }
  void TearDown() override {
    ovn::TextTagHelper::destroyInstance();
    ovn::Font::destroy();
    // Collects while the loader still exists; after destroy there is no instance left to do it.
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    DrawTest::TearDown();
  }
  // The bytes are stored under the file name the element itself asks for, so a layout has to be
  // added before the element is constructed.
  static void addLayout(const ovn::test::D2bLayout& layout) {
    const std::vector<std::uint8_t> bytes = ovn::test::writeD2b(layout);
    platform::file::addMemoryFile(hudUtility::kLayoutFile, bytes.data(), bytes.size());
  }
  // Steps the loader until the element has loaded; false when it never does.
  static bool load(hudUtility& element) {
    for (int pass = 0; pass < 100; ++pass) {
      if (!element.isLoading()) return true;
      ovn::Loader::getInstance()->update();
    }
    // The last update of the loop may have ended the load, so the question is asked once more.
    return !element.isLoading();
  }
  // Collects the distinct line numbers of the runs; the size of the set is the number of lines the
  // text was broken into.
  static std::set<std::int32_t> lines(const ovn::TextRunList& runs) {
    std::set<std::int32_t> out;
    for (const ovn::TextRun& run : runs) out.insert(run.line);
    return out;
  }
  // Meant for an element whose layout has loaded: the node is looked up in the task's data, and
  // the cast relies on it being a message.
  static ovn::D2aMessage* node(hudUtility& element) {
    return static_cast<ovn::D2aMessage*>(element.task()->data().findObject(hudUtility::kTextNode));
  }
};

TEST_F(HudUtilityElement, LoadsStillAndAFailedLoadLeavesEveryOperationIdle) {
  addLayout(ovn::test::hudCommonLayout());
  hudUtility element;
  ASSERT_NE(element.task(), nullptr);
  EXPECT_TRUE(element.isLoading());
  // The element's task is held still: its playing flag is clear from the start, before the load
  // has ended.
  EXPECT_EQ(element.task()->flags_ & ovn::D2aTask::kFlagPlaying, 0);
  ASSERT_TRUE(load(element));
  EXPECT_EQ(element.task()->state(), ovn::D2aTask::kStateReady);
  EXPECT_TRUE(element.isDisplayed());
  element.setDisplay(false);
  EXPECT_FALSE(element.isDisplayed());

  platform::file::clearMemoryFiles();
  hudUtility missing;
  // A failed load ends the loading as well, so load() returns true here too; only the task's state
  // tells a failure from a success.
  ASSERT_TRUE(load(missing));
  EXPECT_EQ(missing.task()->state(), ovn::D2aTask::kStateFailed);
  const float pair[2] = {10.0f, 20.0f};
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // None of the setters has a node to write to now. Each must return without touching it, and
  // neither text call may leave glyphs behind for the draw.
  missing.setTextPosition(pair);
  missing.setTextScale(pair);
  missing.setTextDepth(-5001.0f);
  missing.setTextColor(white);
  missing.setTextArea(pair);
  missing.setTextAlign(1);
  missing.setTextFont(2);
  missing.setText(ovn::SimpleStringWide(u"AB"));
  missing.setTextColored(ovn::SimpleStringWide(u"<color/RED>AB</color>"), 0);
  missing.update(1.0f / 30.0f);
  missing.draw(1.0f / 30.0f);
  EXPECT_TRUE(missing.glyphs().empty());
  EXPECT_TRUE(ovn::test::drawnGlyphs(1).empty());
}

// A texture name becomes its ".dds" request (a '.' in a folder name kept);
// an empty or missing name requests nothing, so no ".dds" load error.
TEST_F(HudUtilityElement, TexturesAreRequestedByTheirDdsNameAndAnEmptyNameRequestsNothing) {
  ovn::Texture named;
  hudUtility::loadTexture("dir.v2/icon.png", named);
  const char* path = named.handle_.getPath();
  EXPECT_STREQ(path ? path : "(null)", "dir.v2/icon.dds");
  // Both forms of "no name" are tried because a null pointer must not be read as a string.
  for (const char* name : {"", static_cast<const char*>(nullptr)}) {
    ovn::Texture none;
    hudUtility::loadTexture(name, none);
    EXPECT_EQ(none.handle_.getPath(), nullptr);
    EXPECT_FALSE(none.updateWhenLoaded());
  }
}

TEST_F(HudUtilityElement, TheNodeTakesItsColourWithRedAndBlueExchangedAndItsSettings) {
  addLayout(ovn::test::hudCommonLayout());
  hudUtility element;
  ASSERT_TRUE(load(element));
  const std::uint32_t id = ovn::crc32String(hudUtility::kTextNode);
  struct Case {
    float rgba[4];
    float argb[4];  // as the node holds it: alpha, red, green, blue (of 255)
  };
  // The first colour is pure red and arrives as pure blue; the last is blue at half alpha and
  // arrives as red with alpha 128. The middle one shows the scaling: 0.2 * 255 = 51, and 0.5 * 255
  // = 127.5 is held as 128.
  const Case cases[] = {{{1.0f, 0.0f, 0.0f, 1.0f}, {255, 0, 0, 255}}, {{0.5f, 0.2f, 0.5f, 1.0f}, {255, 128, 51, 128}},
                        {{0.0f, 0.0f, 1.0f, 0.5f}, {128, 255, 0, 0}}};
  for (const Case& c : cases) {
    element.setTextColor(c.rgba);
    // The setters write to the node's data; the frame is applied before the colour is read back
    // through the task.
    element.task()->applyCurrentFrame();
    float out[4];
    element.task()->getObjectColor(id, out);  // r, g, b, a in 0 to 1
    // The two arrays are ordered differently: alpha is last in out but first in the expected
    // values, so each index is shifted by one.
    EXPECT_NEAR(out[3] * 255.0f, c.argb[0], 1e-3f) << c.rgba[0];
    EXPECT_NEAR(out[0] * 255.0f, c.argb[1], 1e-3f) << c.rgba[0];
    EXPECT_NEAR(out[1] * 255.0f, c.argb[2], 1e-3f) << c.rgba[0];
    EXPECT_NEAR(out[2] * 255.0f, c.argb[3], 1e-3f) << c.rgba[0];
  }
  const float position[2] = {300.0f, 200.0f};
  const float scale[2] = {24.0f, 26.0f};
  const float area[2] = {400.0f, 50.0f};
  element.setTextPosition(position);
  element.setTextScale(scale);
  element.setTextDepth(-5001.0f);
  element.setTextArea(area);
  element.setTextAlign(2);
  element.setTextAlignV(1);
  element.setTextFont(3);
  element.setTextCharacterGap(1.5f);
  element.task()->applyCurrentFrame();
  float transform[5];
  element.task()->getObjectTransform(id, transform);
  // In the order of the transform: x and y, the two scales, then the depth.
  const float expected[5] = {300.0f, 200.0f, 24.0f, 26.0f, -5001.0f};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(transform[i], expected[i]) << i;
  const ovn::D2aMessage* message = node(element);
  EXPECT_EQ(message->wnd_x, 400.0f);
  EXPECT_EQ(message->wnd_y, 50.0f);
  EXPECT_EQ(message->align, 2);
  EXPECT_EQ(message->alignV, 1);
  EXPECT_EQ(message->font, 3);
  EXPECT_EQ(message->character_gap, 1.5f);
}

TEST_F(HudUtilityElement, TextIsLaidOutInTheWindowUnlessItIsFixed) {
  // Sixteen pairs with spaces between them, far more than the window holds on one line. The same
  // text must break into several lines in the normal node and stay on one in the fixed node.
  const ovn::SimpleStringWide text(u"AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB");
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed);
    // Removes the layout of the previous pass, so that the new element loads the one with this
    // pass's fixed setting.
    platform::file::clearMemoryFiles();
    addLayout(ovn::test::hudCommonLayout(25.0f, 100.0f, fixed));
    hudUtility element;
    ASSERT_TRUE(load(element));
    element.setText(text);
    ASSERT_FALSE(element.glyphs().empty());
    EXPECT_EQ(lines(element.glyphs()).size() > 1, !fixed);
    EXPECT_EQ(node(element)->currentText().c_str(), std::u16string(text.c_str()));
    // The coloured form goes to the node; the layout reads the tags itself.
    element.setTextColored(ovn::SimpleStringWide(u"<color/RED>AB</color>"), 1);
    EXPECT_EQ(node(element)->currentText().c_str(), std::u16string(u"<$62>AB</>"));
    // An empty string must replace the old text; the node may not keep the coloured one.
    element.setText(ovn::SimpleStringWide());
    EXPECT_EQ(node(element)->currentText().c_str(), std::u16string());
  }
}

TEST_F(HudUtilityElement, DrawsOnlyItsGlyphsOnTheTasksLayerAndRestoresTheCallers) {
  ovn::test::D2bLayout layout = ovn::test::hudCommonLayout(-1.0f, -1.0f);
  // A second message in the same layout, with letters that the tested text does not use. If draw
  // put out the whole layout, "xyz" would turn up among the glyphs read back below.
  layout.objects.push_back(ovn::test::hudLayoutMessage(2, "m_other", 0.0f, 100.0f, u"xyz"));
  addLayout(layout);
  hudUtility element;
  ASSERT_TRUE(load(element));
  element.setText(ovn::SimpleStringWide(u"AB"));
  const float position[2] = {100.0f, 50.0f};
  element.setTextPosition(position);
  element.setDisplay(false);  // the owner's flag: draw does not read it

  // The caller draws on another layer than the task. draw has to switch to the task's layer for
  // its glyphs and then put this one back, or whatever the caller draws next would land on the
  // wrong layer.
  ovn::LayerListElement* callers = manager_->getLayerManager()->getLayer(LayerManager::k2DPre);
  helper_->setLayer(callers);
  element.update(1.0f / 30.0f);
  element.draw(1.0f / 30.0f);
  EXPECT_EQ(helper_->getLayer(), callers);
  const std::vector<ovn::test::DrawnGlyph> drawn = ovn::test::drawnGlyphs(1, LayerManager::k2DObject);
  EXPECT_EQ(ovn::test::textOf(drawn), u"AB");
  ASSERT_FALSE(drawn.empty());
  // The first glyph need not start exactly at the text position, so two units of difference are
  // allowed.
  EXPECT_NEAR(drawn[0].x, 100.0f, 2.0f);
  // The caller's layer stays empty, which shows that the switch came before the first glyph was
  // queued.
  EXPECT_TRUE(ovn::test::drawnGlyphs(1, LayerManager::k2DPre).empty());
}

}  // namespace
}  // namespace vask
