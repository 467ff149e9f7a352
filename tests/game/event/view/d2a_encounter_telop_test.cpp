// The boss-appearance caption over its layout and the text database: the
// name's split into its two lines, the character and boss styles and what
// each shows, language 1's band and sub-lines, the label steps until hide,
// and keys that are missing or too long for their buffer.
#include "game/event/view/d2a_encounter_telop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "platform/file/file.h"
#include "tests/support/event_view_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

// Runs the boss caption against real engine services, with an in-memory layout and an in-memory
// text database. The fixture creates the services, and loaded() installs the texts, then builds
// the caption and drives its load to the end. Tests then call show, update and hide and read the
// result back from the layout's objects, looked up by the hash of their names. The helpers that
// read objects dereference the caption, so loaded() has to come first. Name splitting and key
// formatting are static and are tested without the fixture.
constexpr float kFrame = 1.0f / 30.0f;

class D2aEncounterTelopTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    const std::vector<std::uint8_t> layout = ovn::test::writeEncounterCaptionLayout();
    platform::file::addMemoryFile(D2aEncounterTelop::kLayoutFile, layout.data(), layout.size());
    texts_ = ovn::TextDatabaseSystem::createInstance();
    // The language index is global and one test changes it, so the value found here is put back in
    // TearDown and later tests start from the same language.
    language_ = ovn::getLanguageIndex();
  }
  void TearDown() override {
    ovn::setLanguageIndex(static_cast<std::uint32_t>(language_));
    // The caption goes first, while the services it was loaded through still exist; these are then
    // destroyed in the reverse of their creation order.
    telop_.reset();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // The caption loaded over texts of character 12 with this name, and of
  // character 13 with only a split name.
  D2aEncounterTelop& loaded(const std::u16string& name) {
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_PN_class_name_char_s_0012", .text = u"Saber"},
        {.key = "SYS_PN_nick_name_0012", .text = u"Knight"},
        {.key = "SYS_PN_char_name_encount_0012", .text = name},
        {.key = "SYS_PN_char_name_encount_sub_0012", .text = u"of the lake"},
        {.key = "SYS_PN_nick_name_boss", .text = u"WARNING"},
        {.key = "SYS_PN_char_name_encount_boss", .text = u"Dragon"},
        {.key = "SYS_PN_char_name_encount_0013", .text = u"AB\nCD"},
    });
    // Failures are recorded with EXPECT because an ASSERT expands to a bare return, which does not
    // compile in a function that returns a reference.
    EXPECT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
    telop_ = std::make_unique<D2aEncounterTelop>();
    telop_->load();
    // At most 50 loader updates: a load that never finishes ends the loop and fails on the state
    // check below instead of hanging the run.
    for (int i = 0; i < 50 && telop_->isLoading(); ++i) ovn::Loader::getInstance()->update();
    EXPECT_EQ(telop_->loadState(), D2aEncounterTelop::kLoaded);
    EXPECT_EQ(telop_->layout()->state(), ovn::D2aTask::kStateReady);
    return *telop_;
  }
  const ovn::D2aCommon* object(const char* name) const {
    return telop_->layout()->data().findObjectByHash(ovn::crc32String(name));
  }
  // A missing object or a null string reads as "?", which keeps it apart from a text that is
  // present but empty. The cast is unchecked, so the name has to be that of a message object.
  std::u16string text(const char* name) const {
    const auto* message = static_cast<const ovn::D2aMessage*>(object(name));
    return message && message->currentText().c_str() ? std::u16string(message->currentText().c_str()) : u"?";
  }
  // The objects of names that are shown.
  std::vector<std::string> shown(std::initializer_list<const char*> names) const {
    // The result keeps the order of the names asked for, so expected lists follow that order too.
    // A name without an object is left out, just as a hidden one is.
    std::vector<std::string> out;
    for (const char* name : names) {
      if (object(name) && object(name)->isVisible()) out.push_back(name);
    }
    return out;
  }
  std::vector<std::string> shownNames() const {
    // Only these objects are compared. The shadows of the split name and the class texts are not
    // among them, so their visibility is not covered by the lists.
    return shown({"m_name_text_up_00", "m_name_shadow_up_00", "m_text_small_00_anim", "m_name_text_up_01",
                  "m_name_text_under_00", "m_text_small_01_anim", "m_boss_text_00", "m_caption_text_00",
                  "m_warning_text_00_anim", "t_band_under_00", "t_band_under_light_00_anim", "t_boss_icon_00"});
  }

  ovn::TextDatabaseSystem* texts_ = nullptr;
  std::unique_ptr<D2aEncounterTelop> telop_;
  std::int32_t language_ = 0;
};

TEST(D2aEncounterTelopName, SplitsAtTheFirstSeparatorAndDropsEverySeparator) {
  struct Case {
    const char16_t* name;
    bool split;
    const char16_t* upper;
    const char16_t* lower;
  };
  // In the third case the first separator ends the upper line at "AB" and the later newline is
  // dropped, which joins "C" and "D" into "CD". A trailing separator still counts as a split, with
  // an empty lower line, and a null name behaves like an empty one.
  const Case cases[] = {
      {u"AB\u30FBCD", true, u"AB", u"CD"},   {u"ABCD", false, u"ABCD", u""},
      {u"AB\u30FBC\nD", true, u"AB", u"CD"}, {u"AB\n", true, u"AB", u""},
      {u"\u30FB\u30FB\n", true, u"", u""},   {u"", false, u"", u""},
      {nullptr, false, u"", u""},
  };
  for (const Case& c : cases) {
    // Both outputs start with old content, so a case that expects an empty line also proves that
    // the line was overwritten.
    ovn::SimpleStringWide upper(u"old");
    ovn::SimpleStringWide lower(u"old");
    EXPECT_EQ(D2aEncounterTelop::splitName(c.name, upper, lower), c.split);
    EXPECT_TRUE(upper.equals(c.upper));
    EXPECT_TRUE(lower.equals(c.lower));
  }
}

TEST(D2aEncounterTelopName, AKeyThatDoesNotFitIsEmpty) {
  char key[D2aEncounterTelop::kKeyCapacity];
  EXPECT_TRUE(D2aEncounterTelop::formatKey(key, "SYS_PN_nick_name_%04d", 7));
  EXPECT_STREQ(key, "SYS_PN_nick_name_0007");
  // The longest number an int gives: 29 characters of prefix and 11 of "-2147483648" make 40, or
  // 41 with the terminator. The minimum is written as a subtraction because 2147483648 does not
  // fit an int.
  EXPECT_TRUE(D2aEncounterTelop::formatKey(key, "SYS_PN_char_name_encount_sub_%04d", -2147483647 - 1));
  // 63 digits and the underscore make 64 characters, 65 with the terminator, which must be more
  // than the buffer holds. The key is then emptied, not left cut short or with its previous
  // content.
  EXPECT_FALSE(D2aEncounterTelop::formatKey(key, "%063d_", 1));
  EXPECT_STREQ(key, "");
}

TEST_F(D2aEncounterTelopTest, ASplitNameFillsTheTwoLinesWithSubLine01) {
  D2aEncounterTelop& telop = loaded(u"AB\u30FBCD");
  telop.show(12, false);
  EXPECT_EQ(telop.style(), D2aEncounterTelop::kStyleCharacter);
  EXPECT_TRUE(telop.nameSplit());
  // A split name uses the up_01 and under_00 objects, while a whole name uses up_00; each text is
  // repeated in its shadow object.
  EXPECT_EQ(text("m_name_text_up_01"), u"AB");
  EXPECT_EQ(text("m_name_shadow_up_01"), u"AB");
  EXPECT_EQ(text("m_name_text_under_00"), u"CD");
  EXPECT_EQ(text("m_name_shadow_under_00"), u"CD");
  EXPECT_EQ(text("m_text_small_01_anim"), u"of the lake");
  EXPECT_EQ(text("m_caption_text_00"), u"Knight");
  for (const char* name : {"m_class_text_00", "m_class_text_01", "m_class_shadow_00"}) EXPECT_EQ(text(name), u"Saber");
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"m_name_text_up_01", "m_name_text_under_00", "m_text_small_01_anim",
                                                    "m_caption_text_00", "t_band_under_00",
                                                    "t_band_under_light_00_anim"}));
}

TEST_F(D2aEncounterTelopTest, AWholeNameFillsTheUpperLineWithSubLine00) {
  D2aEncounterTelop& telop = loaded(u"ABCD");
  telop.show(12, false);
  EXPECT_FALSE(telop.nameSplit());
  EXPECT_EQ(text("m_name_text_up_00"), u"ABCD");
  EXPECT_EQ(text("m_text_small_00_anim"), u"of the lake");
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"m_name_text_up_00", "m_name_shadow_up_00", "m_text_small_00_anim",
                                                    "m_caption_text_00", "t_band_under_00",
                                                    "t_band_under_light_00_anim"}));
}

TEST_F(D2aEncounterTelopTest, TheBossStyleShowsTheWarningTheBossNameAndItsIconWithoutTheBand) {
  D2aEncounterTelop& telop = loaded(u"AB\u30FBCD");
  telop.show(12, false);
  telop.show(12, true);  // again while shown: refilled and restarted
  EXPECT_EQ(telop.style(), D2aEncounterTelop::kStyleBoss);
  EXPECT_EQ(telop.animStep(), 0);
  // The warning and the boss name come from keys without a number, so they replace character 12's
  // own nickname and name. The class text is still that of character 12.
  EXPECT_EQ(text("m_warning_text_00_anim"), u"WARNING");
  EXPECT_EQ(text("m_warning_shadow_00"), u"WARNING");
  EXPECT_EQ(text("m_boss_text_00"), u"Dragon");
  EXPECT_EQ(text("m_boss_shadow_00"), u"Dragon");
  EXPECT_EQ(text("m_class_text_00"), u"Saber");
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"m_boss_text_00", "m_warning_text_00_anim", "t_boss_icon_00"}));
}

TEST_F(D2aEncounterTelopTest, LanguageOneHidesTheSubLinesAndShowsTheBandOnlyUnderASplitName) {
  // Set before loading, so that both the load and the two shows run under language 1.
  ovn::setLanguageIndex(1);
  D2aEncounterTelop& telop = loaded(u"ABCD");
  telop.show(12, false);
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"m_name_text_up_00", "m_name_shadow_up_00", "m_caption_text_00"}));
  // Character 13's name, "AB\nCD", splits, so the second show has to hide the whole-name objects
  // of the first and bring in the band.
  telop.show(13, false);
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"m_name_text_up_01", "m_name_text_under_00", "m_caption_text_00",
                                                    "t_band_under_00", "t_band_under_light_00_anim"}));
  // Keys the database lacks give empty texts.
  EXPECT_EQ(text("m_caption_text_00"), u"");
  EXPECT_EQ(text("m_class_text_00"), u"");
}

TEST_F(D2aEncounterTelopTest, TheLabelsRunInInStayThenFixLoopUntilHide) {
  D2aEncounterTelop& telop = loaded(u"ABCD");
  telop.update(kFrame);  // hidden: nothing moves
  EXPECT_EQ(telop.layout()->frame(), 0.0f);
  telop.show(12, false);
  // A step is stored only when it differs from the last one stored, so a step held for many frames
  // appears once and a return to an earlier step would add an entry.
  std::vector<std::int32_t> steps;
  std::int32_t loops = 0;
  float last = 0.0f;
  for (int i = 0; i < 200; ++i) {
    telop.update(kFrame);
    if (steps.empty() || steps.back() != telop.animStep()) steps.push_back(telop.animStep());
    // A frame lower than that of the previous update means that the last label has wrapped round.
    // The 200 updates cover about 6.7 seconds, enough for at least three wraps.
    if (telop.animStep() == 2 && telop.layout()->frame() < last) ++loops;
    last = telop.layout()->frame();
    EXPECT_LE(telop.layout()->frame(), 50.0f);
  }
  EXPECT_EQ(steps, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_GE(loops, 3);
  telop.hide();
  EXPECT_FALSE(telop.isShown());
  EXPECT_EQ(telop.layout()->frame(), 0.0f);
  // hide() has put the layout back on frame 0, and an update after it must not move it.
  telop.update(kFrame);
  EXPECT_EQ(telop.layout()->frame(), 0.0f);
}

}  // namespace
}  // namespace vask
