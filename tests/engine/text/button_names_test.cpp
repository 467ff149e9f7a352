// Button and key names: indexes with the save-data notice, the spacer, the
// mask tables and which key-help lookup a picture name takes.

#include "engine/text/button_names.h"

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"

namespace ovn {
namespace {

class ButtonNames : public ::testing::Test {
protected:
  // A new ErrorMessage for each test starts the notice count at 0.
  void SetUp() override { ErrorMessage::create(); }
  void TearDown() override {
    ErrorMessage::destroy();
    // The queries are global, so an empty set replaces what a test installed before the next one
    // runs.
    installButtonGameQueries(ButtonGameQueries{});
  }
  static std::uint64_t notices() { return ErrorMessage::instance_->count(); }
};

TEST_F(ButtonNames, IndexesPostTheSaveDataNoticeForEveryNameOutsideTheButtonTable) {
  EXPECT_EQ(getButtonIndex(u"SQUARE"), 3);
  EXPECT_EQ(getButtonIndex(u"R"), 13);
  EXPECT_EQ(notices(), 0u);
  // PAttack gives the same index as SQUARE but posts a notice, and asking twice posts two:
  // repeated notices are not merged.
  EXPECT_EQ(getButtonIndex(u"PAttack"), 3);
  EXPECT_EQ(getButtonIndex(u"PAttack"), 3);
  ASSERT_EQ(notices(), 2u);
  EXPECT_STREQ(ErrorMessage::instance_->entry(1)->text, "Need to read Savedata");
  EXPECT_EQ(getButtonIndex(u"StickRDOWN"), 25);
  EXPECT_EQ(getButtonIndex(u"PGAttack"), -1);  // 128 has no index
  // Names are matched with their case, and a null name is accepted and has no index.
  EXPECT_EQ(getButtonIndex(u"square"), -1);
  EXPECT_EQ(getButtonIndex(nullptr), -1);

  EXPECT_EQ(buttonIndexToMask(0), 2048u);
  EXPECT_EQ(buttonIndexToMask(13), 128u);
  // Indexes without a mask give 0, within the range as well as below it.
  EXPECT_EQ(buttonIndexToMask(14), 0u);
  EXPECT_EQ(buttonIndexToMask(18), 0u);
  EXPECT_EQ(buttonIndexToMask(-1), 0u);
  EXPECT_EQ(buttonMaskToIndex(0x80000000u), 23);
  // The two directions are not inverses: index 13 gives mask 128, yet 128 gives no index.
  EXPECT_EQ(buttonMaskToIndex(128), -1);
  EXPECT_EQ(buttonMaskToIndex(0), -1);
}

TEST_F(ButtonNames, TheSpacerFollowsTheWidthFactor) {
  // With no width query installed, known and unknown names alike get the single spacer.
  for (const char16_t* name : {u"CIRCLE", u"PJump", u"unknown"}) {
    EXPECT_EQ(std::u16string(getButtonSpacer(name).c_str()), u"\uE008");
  }
  struct Case {
    float factor;
    const char16_t* spacer;
  };
  // Static, so that the lambda can read it without a capture and it outlives the installed query.
  static float factor_;
  // A factor of 1.2 gives the second spacer alone, while 1.5 puts it after the first. The last
  // factor adds 2 to the power -24, half a float step above 1, which rounds back to exactly 1 and
  // gives the plain spacer.
  for (const Case& c : {Case{1.5f, u"\uE008\uE009"}, Case{2.0f, u"\uE008\uE008"}, Case{1.2f, u"\uE009"},
                        Case{1.0f + 1.0f / 16777216.0f, u"\uE008"}}) {
    factor_ = c.factor;
    ButtonGameQueries queries;
    queries.buttonWidthFactor = [](std::uint32_t) { return factor_; };
    installButtonGameQueries(queries);
    EXPECT_EQ(std::u16string(getButtonSpacer(u"CROSS").c_str()), c.spacer) << c.factor;
  }
}

// Each lookup answers a rectangle that names it and its arguments.
ButtonIconRect lookupRect(float lookup, float a, float b) { return {lookup, a, b, 1.0f}; }

TEST_F(ButtonNames, EachPictureTableUsesItsOwnKeyHelpLookup) {
  EXPECT_TRUE(getButtonIconRect(crc32String("CIRCLE")).isEmpty());  // nothing installed

  static bool keyboard_;
  static std::int32_t type_;
  ButtonGameQueries q;
  // The first number of the rectangle tells which lookup answered and the next two repeat its
  // arguments. The codes and masks used here are small or powers of two, so a float holds them
  // exactly.
  q.keyGlyphRect = [](std::uint32_t code, std::int32_t kind) { return lookupRect(1, float(code), float(kind)); };
  q.inputGlyphRect = [](std::uint64_t mask, std::int32_t flag) { return lookupRect(2, float(mask), float(flag)); };
  q.stickGlyphRect = [](std::int32_t stick) { return lookupRect(3, float(stick), 0); };
  q.directionGlyphRect = [](std::int32_t d) { return lookupRect(4, float(d), 0); };
  q.padGlyphRect = [](std::int32_t type, std::uint64_t mask) { return lookupRect(5, float(type), float(mask)); };
  q.padStickGlyphRect = [](std::int32_t type, std::int32_t stick) { return lookupRect(6, float(type), float(stick)); };
  q.isKeyboardActive = [] { return keyboard_; };
  q.controllerType = [] { return type_; };
  installButtonGameQueries(q);
  keyboard_ = false;
  // Type 4 is not passed on as it is: the PAD_ names below expect 5 in its place.
  type_ = 4;
  struct Case {
    const char* name;
    ButtonIconRect rect;
  };
  // CIRCLE, LockOn and KEY_Ccast4 share the key lookup but differ in its second argument, 1 or 2.
  // NOTHING is in no table and must give the empty rectangle.
  const Case cases[] = {
      {"CIRCLE", lookupRect(1, 0x10003, 1)},   {"KEY_UP", lookupRect(2, 0x80000, 0)}, {"RSTICK", lookupRect(3, 1, 0)},
      {"LockOn", lookupRect(1, 24, 1)},        {"Camera", lookupRect(4, 1, 0)},       {"PAD_CROSS", lookupRect(5, 5, 512)},
      {"PAD_RSTICK", lookupRect(6, 5, 1)},     {"KEY_Ccast4", lookupRect(1, 23, 2)},  {"NOTHING", ButtonIconRect{}},
  };
  for (const Case& c : cases) {
    const ButtonIconRect r = getButtonIconRect(crc32String(c.name));
    EXPECT_EQ(r.left, c.rect.left) << c.name;
    EXPECT_EQ(r.top, c.rect.top) << c.name;
    EXPECT_EQ(r.right, c.rect.right) << c.name;
    EXPECT_EQ(r.bottom, c.rect.bottom) << c.name;
  }
  // The keyboard takes the mask lookup even where a menu key is given; a
  // connected pad's own type is used.
  keyboard_ = true;
  type_ = 3;
  // CIRCLE went to lookup 1 with the keyboard off; now it goes to lookup 2 with its mask.
  EXPECT_EQ(getButtonIconRect(crc32String("CIRCLE")).left, 2.0f);
  EXPECT_EQ(getButtonIconRect(crc32String("CIRCLE")).top, float(0x100000));
  EXPECT_EQ(getButtonIconRect(crc32String("PAD_L3")).top, 3.0f);
}

TEST(ButtonTagTables, GlitchAndColourEntries) {
  EXPECT_EQ(std::u16string(getGlitchGlyphs(0)), u"\uF040\uF047");
  EXPECT_EQ(std::u16string(getGlitchGlyphs(17)).size(), 19u);
  // 17 is the last index. Outside the range the answer is an empty string, never null, so the
  // result can be used without a check.
  EXPECT_EQ(std::u16string(getGlitchGlyphs(18)), u"");
  EXPECT_EQ(std::u16string(getGlitchGlyphs(-1)), u"");
  EXPECT_EQ(getGlitchSquare(), u'\u25A0');
  ASSERT_EQ(getColorCount(), 7);
  EXPECT_EQ(std::u16string(getColorEntry(6)->name), u"BLACK");
  EXPECT_EQ(std::u16string(getColorEntry(6)->number), u"66");
  // Here the index past the end does give null, unlike the glyph table, so callers must test the
  // entry.
  EXPECT_EQ(getColorEntry(7), nullptr);
}

}  // namespace
}  // namespace ovn
