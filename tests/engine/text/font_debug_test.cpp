// The font manager's debug items (only while the debug menu exists, removed
// with the manager) and the font check view: the glyph grid on the debug
// layer, paged, switched between sets and resized by the pad.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/diag/mindows.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/glyph_file_writer.h"
#include "tests/support/mindows_reads.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

TEST(FontDebugItems, RegisterOnlyWithTheMenuAndLeaveWithTheManager) {
  Font::create();
  Font::getInstance()->addDebugItems(nullptr);  // no menu: nothing, and nothing remembered
  Mindows::createInstance(true);
  MindowsFolder* root = Mindows::getInstance()->getRootFolder();
  EXPECT_EQ(test::childCount(root), 0u);

  Font* font = Font::getInstance();
  font->addDebugItems(nullptr);
  font->addDebugItems(nullptr);  // once under the root
  ASSERT_EQ(test::childCount(root), 1u);
  MindowsFolder* folder = test::folderNamed(root, "Font");
  ASSERT_NE(folder, nullptr);
  auto* rate = static_cast<MindowsFloat*>(test::childNamed(folder, "WidthRate"));
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(rate->kind(), MindowsCommon::kFloat);
  rate->setFromText("0.5");
  EXPECT_EQ(font->widthRate(), 0.5f);
  EXPECT_FLOAT_EQ(rate->minimum(), 0.000001f);
  EXPECT_EQ(rate->maximum(), 100000.0f);
  MindowsFolder* check = test::folderNamed(folder, "Font Check");
  ASSERT_NE(check, nullptr);
  ASSERT_EQ(test::childCount(check), 3u);
  const bool enable = font->fontCheck().enable;
  const bool black = font->fontCheck().blackBackground;
  test::childAt(check, 0)->activate();
  EXPECT_NE(font->fontCheck().enable, enable);
  test::childAt(check, 1)->activate();
  EXPECT_NE(font->fontCheck().blackBackground, black);
  auto* type = static_cast<MindowsInt*>(test::childNamed(check, "Font Type"));
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->kind(), MindowsCommon::kInt);
  type->setFromText("2");
  EXPECT_EQ(font->fontCheck().fontId, 2);
  EXPECT_EQ(type->maximum(), Font::kMaxFonts - 1);

  // Under a given folder: not this manager's to remove.
  MindowsFolder* tools = root->addFolder("Tools");
  font->addDebugItems(tools);
  ASSERT_NE(test::childNamed(tools, "Font"), nullptr);
  Font::destroy();
  EXPECT_EQ(test::childNamed(root, "Font"), nullptr);
  EXPECT_EQ(test::childCount(root), 1u);
  Mindows::destroyInstance();
}

class FontCheckView : public test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    Font::create();
    font_ = Font::getInstance();
    Controller::create();
    controller_ = Controller::getInstance();
    ASSERT_NE(controller_, nullptr);
    // Sets 0 and 1 of font 0 in use, 2 empty.
    FontPack* pack = font_->findOrCreateFont(0, false);
    for (std::int32_t set = 0; set < 2; ++set) {
      ASSERT_TRUE(pack->textures[set].create(1024, 64, d3d::kFormatB8G8R8A8Unorm, 1));
      const std::vector<std::uint8_t> bytes = test::writeGly(test::asciiGlyphFont(16));
      ASSERT_TRUE(font_->loadGlyphFile(0, set, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                       &pack->textures[set]));
    }
    glyphs_ = pack->sets[0].glyphs.count();
  }
  void TearDown() override {
    Controller::destroy();
    Font::destroy();
    DrawTest::TearDown();
  }
  // Glyph quads the view queued on the debug layer this frame.
  std::uint32_t viewQuads() {
    helper_->flush(-1);
    std::uint32_t n = 0;
    for (const RenderCommand* e : entries(LayerManager::kDebug)) {
      if (const auto* command = dynamic_cast<const DrawHelper::ComDrawFont*>(e->item)) n += command->glyphCount_;
    }
    nextLists();
    return n;
  }
  // One frame of the view with the buttons pressed, then released.
  void frame(std::uint64_t buttons) {
    controller_->inject(buttons);
    controller_->update(0.0f);
    font_->update(0.0f);
    controller_->update(0.0f);
  }
  Font* font_ = nullptr;
  Controller* controller_ = nullptr;
  std::uint32_t glyphs_ = 0;
};

TEST_F(FontCheckView, DrawsTheSetInPagesAndStepsByThePad) {
  frame(0);
  EXPECT_EQ(viewQuads(), 0u);  // off by default
  Font::FontCheck& check = font_->fontCheck();
  check.enable = true;
  check.size = 200;
  check.first = static_cast<std::int16_t>(glyphs_);  // past the set: the label alone
  frame(0);
  const std::uint32_t label = viewQuads();
  EXPECT_EQ(label, 16u);  // "Size:200 Tex:1/2"
  check.first = 0;
  frame(0);
  const std::uint32_t page = viewQuads() - label;
  ASSERT_GT(page, 0u);
  ASSERT_LT(page, glyphs_);  // 9 x 4 cells on the 1920 x 1080 screen

  frame(PAD_KEY_RIGHT);  // next page
  EXPECT_EQ(check.first, static_cast<std::int16_t>(page));
  EXPECT_EQ(check.previous, 0);
  frame(PAD_KEY_RIGHT);
  EXPECT_EQ(check.first, static_cast<std::int16_t>(2 * page));
  frame(PAD_KEY_LEFT);  // back one page
  EXPECT_EQ(check.first, static_cast<std::int16_t>(page));
  EXPECT_EQ(check.previous, 0);

  frame(PAD_KEY_UP);  // set 1 holds glyphs
  EXPECT_EQ(check.set, 1);
  EXPECT_EQ(check.first, 0);
  frame(PAD_KEY_UP);  // set 2 does not
  EXPECT_EQ(check.set, 1);
  frame(PAD_KEY_DOWN);
  frame(PAD_KEY_DOWN);
  EXPECT_EQ(check.set, 0);

  frame(PAD_R);
  EXPECT_EQ(check.size, 200);
  check.size = 5;
  frame(PAD_L);
  EXPECT_EQ(check.size, 5);
  frame(PAD_R);
  EXPECT_EQ(check.size, 6);

  // While the debug menu holds the focus (mode 1) nothing steps.
  controller_->setFocusOwner(1);
  frame(PAD_R | PAD_KEY_RIGHT);
  EXPECT_EQ(check.size, 6);
  EXPECT_EQ(check.first, 0);
  controller_->setFocusOwner(0);

  viewQuads();
  check.fontId = 3;  // no such font: the background only
  frame(0);
  EXPECT_EQ(viewQuads(), 0u);
}

}  // namespace
}  // namespace ovn
