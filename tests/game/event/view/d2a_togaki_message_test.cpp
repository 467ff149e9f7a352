// The stage-direction window over its layouts (the text at (100, 60), glyphs
// 20 wide and 16 high, a Latin character advancing 10, a 600-wide box, line
// space 4): the slot table, the cached placement, and where the cursor
// stands behind a character.
#include "game/event/view/d2a_togaki_message.h"

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/text_tag_helper.h"
#include "platform/file/file.h"
#include "tests/support/task_frames.h"
#include "tests/support/theater_layout_writer.h"

namespace vask {
namespace {

using ovn::test::kTogakiLineSpace;
using ovn::test::kTogakiTextHeight;
using ovn::test::kTogakiTextX;
using ovn::test::kTogakiTextY;

// Shared set-up for the stage-direction window tests. SetUp creates the window in slot 0 and runs
// it until it is active, so every test starts with the layouts loaded and the text placement
// cached.
class D2aTogakiMessageTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    ovn::Font::create();
    // The system tags have to be registered for "<center>" to be read as a tag and not as text.
    ovn::TextTagHelper::createInstance()->registerSystemSupportTag();
    ovn::test::addTalkLayoutMemoryFiles();
    view_ = D2aTogakiMessage::createInstance(&root_, 0);
    ASSERT_NE(view_, nullptr);
    for (int i = 0; i < 60 && !view_->isActive(); ++i) {
      ovn::Loader::getInstance()->update();
      ovn::test::runExecuteFrame(&root_);
    }
    ASSERT_TRUE(view_->isActive());
  }
  void TearDown() override {
    // The language is global state that one test sets to 1; without this reset it would carry over
    // into the tests that follow.
    ovn::setLanguageIndex(0);
    root_.destroyChildren();
    ovn::TextTagHelper::destroyInstance();
    ovn::Font::destroy();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  std::pair<float, float> cursorAt(std::int32_t n, const char16_t* text) {
    // The window fills in two floats, returned as a pair so that tests can compare positions
    // directly.
    float at[2];
    view_->computeCursorPos(n, ovn::SimpleStringWide(text), at);
    return {at[0], at[1]};
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  D2aTogakiMessage* view_ = nullptr;
};

TEST_F(D2aTogakiMessageTest, SlotsOutsideTheTableHaveNoWindowAndADestroyedWindowLeavesItsSlot) {
  // Only slots 0 and 1 exist, so the indices on either side give null.
  EXPECT_EQ(D2aTogakiMessage::createInstance(&root_, 2), nullptr);
  EXPECT_EQ(D2aTogakiMessage::createInstance(&root_, -1), nullptr);
  // An existing window is returned whatever the parent, but an empty slot cannot be filled without
  // one.
  EXPECT_EQ(D2aTogakiMessage::createInstance(nullptr, 0), view_);
  EXPECT_EQ(D2aTogakiMessage::createInstance(nullptr, 1), nullptr);
  EXPECT_EQ(view_->getViewKind(), D2aMessageBase::kViewTogaki);
  EXPECT_STREQ(D2aTogakiMessage::debugSuffix(1), "(W)");
  // The parts are bound and the text's placement read from the layout.
  ASSERT_NE(view_->textMessage(), nullptr);
  EXPECT_NE(view_->cursorState().task(), nullptr);
  EXPECT_NE(view_->bubbleState().task(), nullptr);
  EXPECT_EQ(view_->textPos()[0], kTogakiTextX);
  // The offset is the text's position relative to the layout's base point.
  EXPECT_EQ(view_->textOffset()[0], kTogakiTextX - ovn::test::kTogakiBaseX);
  EXPECT_EQ(view_->textOffset()[1], kTogakiTextY - ovn::test::kTogakiBaseY);
  EXPECT_EQ(view_->textBoxSize()[0], ovn::test::kTogakiBoxWidth);
  EXPECT_EQ(view_->textMessage()->lineBreakMode, 1);
  view_->destroyNow();
  EXPECT_EQ(D2aTogakiMessage::getInstance(0), nullptr);
  D2aTogakiMessage* again = D2aTogakiMessage::createInstance(&root_, 0);
  ASSERT_NE(again, nullptr);
  // The old pointer died with destroyNow(), so view_ must point to the new window before anything
  // else uses it.
  view_ = again;
}

TEST_F(D2aTogakiMessageTest, TheCursorStandsBehindTheRunOfTheCharacter) {
  // From one line to the next it is 4 + 16 = 20.
  const float lineStep = kTogakiLineSpace + kTogakiTextHeight;
  // A Latin character advances half the glyph size.
  const float advance = ovn::test::kTogakiTextSize / 2.0f;
  struct Case {
    std::int32_t n;
    const char16_t* text;
    float x;
    float y;
  };
  // With an advance of 10 and a line step of 20, the "World!" case expects x 6 * 10 = 60 and y 20.
  // The empty line in "Ab\n\nCd" still takes a step, so "Cd" is at y 40. The centred case gives
  // (20 + 600) / 2 = 310. All are relative to the text's position.
  const Case cases[] = {
      // Behind the whole run holding the character, not in its middle.
      {3, u"Hello", 5.0f * advance, 0.0f},
      {5, u"Hello", 5.0f * advance, 0.0f},
      {6, u"Hello\nWorld!", 6.0f * advance, lineStep},
      {4, u"Ab\n\nCd", 2.0f * advance, 2.0f * lineStep},
      // Past the text: x 0 below every line.
      {40, u"Ab\nCd", 0.0f, lineStep},
      // A centred line: (line width + box width) / 2.
      {2, u"<center>Ab</center>", (2.0f * advance + ovn::test::kTogakiBoxWidth) / 2.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const auto [x, y] = cursorAt(c.n, c.text);
    EXPECT_EQ(x, kTogakiTextX + c.x) << c.n;
    EXPECT_EQ(y, kTogakiTextY + c.y) << c.n;
  }
}

TEST_F(D2aTogakiMessageTest, VerticalCentringLiftsTheCursorHalfABlockAndLanguageOneShiftsIt) {
  // The baseline for both parts of the test: the same character and text, without centring and in
  // language 0.
  const auto plain = cursorAt(2, u"Ab\nCd");
  view_->setVCenter(true);
  EXPECT_EQ(view_->textMessage()->alignV, 1);
  const auto centred = cursorAt(2, u"Ab\nCd");
  float width = 0.0f;
  float height = 0.0f;
  // The height of the whole two-line block is measured with the window's own text object, as half
  // of it is what centring takes off y.
  view_->textMessage()->measureText(ovn::SimpleStringWide(u"Ab\nCd"), ovn::test::kTogakiTextSize, width, height);
  EXPECT_EQ(centred.first, plain.first);
  EXPECT_EQ(centred.second, plain.second - height / 2.0f);
  // Centring is switched off again so that the language shift can be compared with the baseline
  // alone.
  view_->setVCenter(false);
  EXPECT_EQ(view_->textMessage()->alignV, 0);
  ovn::setLanguageIndex(1);
  const auto shifted = cursorAt(2, u"Ab\nCd");
  // Language 1 moves the cursor in x only; y must stay as it was.
  EXPECT_EQ(shifted.first, plain.first + D2aTogakiMessage::kLanguageOffsetX);
  EXPECT_EQ(shifted.second, plain.second);
  // setCursorPos adds the cursor's offset on "n_all".
  view_->setCursorPos(100.0f, 200.0f);
  const ovn::D2aVarPos* root = view_->cursorLayout()->findObjectVarPos(ovn::crc32String(D2aTogakiMessage::kCursorRoot));
  ASSERT_NE(root, nullptr);
  // The stored position is the given one plus a fixed offset, so callers pass the plain text
  // position and must not add the offset themselves.
  EXPECT_EQ(root->channels[0].evaluate(0.0f), 100.0f + D2aTogakiMessage::kCursorOffset[0]);
  EXPECT_EQ(root->channels[1].evaluate(0.0f), 200.0f + D2aTogakiMessage::kCursorOffset[1]);
}

}  // namespace
}  // namespace vask
