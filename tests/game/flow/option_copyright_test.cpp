// The licence page and its view over their layouts (memory files) and a
// text database: loading, the clipped and unshrunk text, scrolling within
// the text's last page, the line height by language, and the page's
// opening and closing with the view's animations.
#include "game/flow/option_copyright.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/menu/option/licence_text_view.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/licence_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

// Drives LicenceTextView, and the OptionCopyright page that holds one, through load, input and
// frames, and reads the results back from the text box's layout keys. The fixture registers the
// layouts as memory files and creates the controller whose pad slot the tests write to. Text goes
// into the shared text database and the language index is set before a view loads, since loading
// turns both into the line count and the contents' size. The database, the language and the
// controller outlive a view, so teardown resets them before the base fixture's own.
class LicenceTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::Controller::create();
    for (const ovn::test::MenuLayoutFile& file : ovn::test::licenceLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    addFile(LicenceTextView::kScrollBarFile, ovn::test::scrollBarLayout());
  }
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::setLanguageIndex(0);
    ovn::Controller::destroy();
    FlowTest::TearDown();
  }
  // Joins the lines with newlines and adds none at the end, so 3 gives "line\nline\nline" and a
  // line count of 3. An existing database is reused, and the text is added to it under the same
  // key.
  void setText(std::int32_t lines) {
    std::u16string text;
    for (std::int32_t i = 0; i < lines; ++i) text += i ? u"\nline" : u"line";
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
    if (!texts) texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{LicenceTextView::kTextKey, text}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  // Steps the loader until it reports done, letting pending work settle after each unfinished
  // step. The bound of 400 turns a stuck load into a failed assertion instead of a hang. Step 4
  // means finished, not successful: missing layouts reach it too.
  void load(LicenceTextView& view) {
    for (int i = 0; i < 400 && !view.loadStep(); ++i) settle();
    ASSERT_EQ(view.step(), 4);
  }
  // A frame of the view with these bits pressed and repeating.
  static void press(LicenceTextView& view, std::uint64_t bits) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = bits;
    pad.repeat = bits;
    view.input();
    view.update(1.0f / 30.0f);
    pad.pressed = 0;
    pad.repeat = 0;
  }
  // Key 1 of the contents object is its vertical position; key 2, read elsewhere, is the text
  // size.
  static float contentsY(const LicenceTextView& view) {
    return d2aPosKey(view.textBox(), ovn::crc32String("m_contents_00"), 1);
  }
};

TEST_F(LicenceTest, LongTextsScrollToTheirLastPageAndShortOnesNever) {
  // Twenty lines fit on a page, so 45 lines stop at 45 - 20 = 25, while 20 and 3 have nowhere to
  // go.
  for (const auto& [lines, last] : {std::pair{45, 25}, {20, 0}, {3, 0}}) {
    SCOPED_TRACE(lines);
    setText(lines);
    LicenceTextView view;
    load(view);
    ASSERT_NE(view.textBox(), nullptr);
    EXPECT_EQ(view.lineCount(), lines);
    const float top = contentsY(view);
    // Thirty presses overshoot the largest limit, 25, so the clamp is exercised as well as the
    // movement.
    for (int i = 0; i < 30; ++i) press(view, ovn::PAD_KEY_DOWN);
    EXPECT_EQ(view.scrollPosition(), last);
    EXPECT_FLOAT_EQ(contentsY(view), last ? static_cast<float>(last) * LicenceTextView::kLineHeight : top);
    press(view, ovn::PAD_KEY_UP);
    EXPECT_EQ(view.scrollPosition(), last ? last - 1 : 0);
    for (int i = 0; i < 30; ++i) press(view, ovn::PAD_KEY_UP);
    EXPECT_EQ(view.scrollPosition(), 0);
    // The next round's setText then starts from a new database, not one that already holds this
    // text under the key.
    ovn::TextDatabaseSystem::destroyInstance();
  }
}

TEST_F(LicenceTest, TheTextIsWrittenUnshrunkAndClippedBelowItsTop) {
  setText(2);
  LicenceTextView view;
  load(view);
  ovn::D2aTask* box = view.textBox();
  ASSERT_NE(box, nullptr);
  const ovn::D2aCommon* contents = box->data().findObjectByHash(ovn::crc32String("m_contents_00"));
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->flags & ovn::D2aCommon::kFlagWindowFix, 0u);
  EXPECT_FLOAT_EQ(d2aPosKey(box, ovn::crc32String("m_contents_00"), 2), ovn::test::kLicenceTextSize);
  // Without a text entry nothing is written and nothing scrolls; a gauge
  // over no lines stands at (1, 1).
  ovn::TextDatabaseSystem::destroyInstance();
  // The new database is left empty, so the lookup of the licence key finds no entry.
  ovn::TextDatabaseSystem::createInstance();
  LicenceTextView empty;
  load(empty);
  EXPECT_EQ(empty.lineCount(), 0);
  press(empty, ovn::PAD_KEY_DOWN);
  EXPECT_EQ(empty.scrollPosition(), 0);
  EXPECT_FLOAT_EQ(empty.gauge().frame(), 100.0f);
}

TEST_F(LicenceTest, LanguageFourteenHasTallerLinesAndWiderContents) {
  setText(30);
  // Set before the view is constructed, because the line height is checked before anything is
  // loaded.
  ovn::setLanguageIndex(LicenceTextView::kWideLanguage);
  LicenceTextView view;
  EXPECT_FLOAT_EQ(view.lineHeight(), LicenceTextView::kWideLineHeight);
  load(view);
  EXPECT_FLOAT_EQ(d2aPosKey(view.textBox(), ovn::crc32String("m_contents_00"), 2),
                  ovn::test::kLicenceTextSize + 5.0f);
  press(view, ovn::PAD_KEY_DOWN);
  press(view, ovn::PAD_KEY_DOWN);
  EXPECT_FLOAT_EQ(contentsY(view), 2.0f * LicenceTextView::kWideLineHeight);
}

TEST_F(LicenceTest, MissingLayoutsLoadAsFailedAndTheViewStillRuns) {
  // Drops the layouts that SetUp registered; no text database is created here either.
  platform::file::clearMemoryFiles();
  LicenceTextView view;
  load(view);
  EXPECT_EQ(view.textBox(), nullptr);
  view.open();
  press(view, ovn::PAD_KEY_DOWN);
  view.draw();
  view.close();
  EXPECT_EQ(view.scrollPosition(), 0);
}

TEST_F(LicenceTest, ThePageOpensAndClosesWithTheViewsAnimations) {
  setText(40);
  // The page hangs under the root task and is ended with kill() below, not deleted.
  auto* page = new ("OptionCopyright") OptionCopyright(&root_);
  for (int i = 0; i < 400 && !page->isLoaded(); ++i) settle();
  ASSERT_EQ(page->view().step(), 4);
  page->open();
  EXPECT_FALSE(page->canActivate());  // "in" plays
  // Twenty frames of 1/30 s give the opening animation two thirds of a second to finish.
  for (int i = 0; i < 20; ++i) page->execute(1.0f / 30.0f);
  EXPECT_TRUE(page->canActivate());
  page->startClose();
  // startClose() just begins the closing animation; the view counts as closed after further frames
  // have run.
  EXPECT_FALSE(page->view().isClosed());
  for (int i = 0; i < 20 && !page->view().isClosed(); ++i) page->execute(1.0f / 30.0f);
  EXPECT_TRUE(page->view().isClosed());
  page->kill();
}

}  // namespace
}  // namespace vask::test
