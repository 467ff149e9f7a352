// Draw errors (engine/core/draw_error.h): each text once until the scene
// changes, on the echo whether or not the error list exists or has room,
// and on the list as a plain notice.
#include "engine/core/draw_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/error_message.h"

namespace ovn {
namespace {

std::vector<std::string>& echoed() {
  static std::vector<std::string> lines;
  return lines;
}

void echo(const char* text) { echoed().push_back(text); }

class DrawErrorTest : public ::testing::Test {
protected:
  void SetUp() override {
    echoed().clear();
    resetDrawErrors();
    setDrawErrorEcho(&echo);
    ErrorMessage::destroy();
    ErrorMessage::create();
    ASSERT_NE(ErrorMessage::instance_, nullptr);
  }
  void TearDown() override {
    ErrorMessage::destroy();
    setDrawErrorEcho(nullptr);
    resetDrawErrors();
  }
};

TEST_F(DrawErrorTest, EachTextOnceUntilTheSceneChanges) {
  for (int frame = 0; frame < 3; ++frame) {
    reportDrawError("layout %s part %u: no texture named (drawn white)", "a.d2b", 3u);
    reportDrawError("text 0x%08X has no entry", 0x1234ABCDu);
  }
  const std::vector<std::string> first = {"DrawError: layout a.d2b part 3: no texture named (drawn white)",
                                          "DrawError: text 0x1234ABCD has no entry"};
  EXPECT_EQ(echoed(), first);
  ASSERT_EQ(ErrorMessage::instance_->count(), 2u);
  EXPECT_STREQ(ErrorMessage::instance_->entry(1)->text, first[1].c_str());
  EXPECT_EQ(ErrorMessage::instance_->entry(1)->color, ErrorMessage::kPlainColor);
  // A new scene meets the same fault: reported again.
  resetDrawErrors();
  reportDrawError("text 0x%08X has no entry", 0x1234ABCDu);
  EXPECT_EQ(echoed().size(), 3u);
  EXPECT_EQ(echoed().back(), first[1]);
}

TEST_F(DrawErrorTest, TheEchoHearsWhatTheListCannotHold) {
  // No list, then a full one: the echo still gets every first report.
  ErrorMessage::destroy();
  reportDrawError("model %s not loaded", "before.mdl");
  ErrorMessage::create();
  for (std::uint64_t i = 0; i < ErrorMessage::kCapacity; ++i) ErrorMessage::instance_->add("filler", false, false);
  reportDrawError("model %s not loaded", "after.mdl");
  ASSERT_EQ(echoed().size(), 2u);
  EXPECT_EQ(echoed()[0], "DrawError: model before.mdl not loaded");
  EXPECT_EQ(echoed()[1], "DrawError: model after.mdl not loaded");
  // A text past the list's length is cut to it, and is one text.
  const std::string longName(400, 'x');
  reportDrawError("text %s has no entry", longName.c_str());
  reportDrawError("text %s has no entry", (longName + "y").c_str());
  ASSERT_EQ(echoed().size(), 3u);
  EXPECT_EQ(echoed()[2].size(), ErrorMessageEntry::kMaxLength);
}

TEST_F(DrawErrorTest, ASceneKeepsAtMostItsShareOfTexts) {
  for (std::uint64_t i = 0; i < kMaxDrawErrorsPerScene + 10; ++i) reportDrawError("glyph %llu", (unsigned long long)i);
  EXPECT_EQ(echoed().size(), kMaxDrawErrorsPerScene);
  resetDrawErrors();
  reportDrawError("glyph %d", 0);
  EXPECT_EQ(echoed().size(), kMaxDrawErrorsPerScene + 1);
}

}  // namespace
}  // namespace ovn
