// The confirm window over the sample layouts: it loads, opens, scrolls and
// closes on the player's cancel; its dialog's page and scroll bar; a bare
// dialog of 6 rows a page on the rule panel's layout; the loads that must
// end without their parts.
#include <gtest/gtest.h>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_confirm_dialog.h"
#include "game/ui/dialog_services.h"
#include "platform/input/virtual_board.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/input_window.h"
#include "tests/support/list_layout_writer.h"

namespace vask {
namespace confirm_window_test {

namespace board = platform::input::board;

constexpr std::uint8_t kDown = 0xD0;
constexpr std::uint8_t kEscape = 0x01;
constexpr float kFrame = 1.0f / 30.0f;

class ConfirmWindowTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ovn::CPAD::create(0);
    ovn::TextDatabaseSystem::createInstance();
    for (const auto& file : ovn::test::confirmLayoutFiles()) addFile(file.name, file.bytes);
    for (auto& [name, bytes] : ovn::test::listLayoutFiles()) {
      if (name == "com_p_scrollbar_00.d2b") addFile(name, bytes);
    }
  }
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::CPAD::destroy();
    D2aLayoutFiles::TearDown();
  }
  // One frame of the window as its screen runs it: the pads, the loader,
  // then its update and draw.
  void frame(D2aConfirmWindow& window) {
    ovn::WindowSettings::padUpdate()();
    ovn::Loader::getInstance()->update();
    window.update(kFrame);
    window.draw(kFrame);
  }
  bool load(D2aConfirmWindow& window) {
    for (int i = 0; i < 200; ++i) {
      ovn::Loader::getInstance()->update();
      if (window.updateLoading()) return true;
    }
    return false;
  }
  void press(D2aConfirmWindow& window, std::uint8_t key) {
    board::setKey(key, true);
    frame(window);
    board::setKey(key, false);
    frame(window);
  }
  static std::vector<ConfirmRow> rows(std::uint32_t count) {
    std::vector<ConfirmRow> out(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      out[i].titleId = 100 + i;
      out[i].text.assignCStr(u"value");
      out[i].highlight = static_cast<std::uint8_t>(i % 2);
    }
    return out;
  }

  ovn::test::InputWindow window_;
};

TEST_F(ConfirmWindowTest, ElevenRowsKeepTheBarOnItsFirstPageAndDownDoesNothing) {
  D2aConfirmWindow window(true);
  ASSERT_TRUE(load(window));
  D2aConfirmDialog* dialog = window.dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->list().itemCount(), 12 + 4);  // two spare rows each side with the bar
  const std::vector<ConfirmRow> eleven = rows(11);
  window.setRows(eleven.data(), 11);
  window.open();
  for (int i = 0; i < 10 && !window.isOpenFinished(); ++i) frame(window);
  ASSERT_TRUE(window.isOpenFinished());
  press(window, kDown);
  for (int i = 0; i < 20; ++i) frame(window);
  EXPECT_EQ(dialog->list().firstVisibleId(), 0);
  EXPECT_EQ(dialog->scrollBar().position(), 1);
  EXPECT_EQ(dialog->scrollBar().total(), 12);
  // Each shown row has its line colour; the twelfth widget is hidden.
  auto* second = static_cast<D2aCustomDataListItem*>(dialog->list().findItemById(1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->line().state(), 1);
  EXPECT_FALSE(dialog->list().findItemById(11)->isDisplayed());
}

TEST_F(ConfirmWindowTest, FourteenRowsScrollDownToTheLastPageAndStop) {
  D2aConfirmWindow window(true);
  ASSERT_TRUE(load(window));
  const std::vector<ConfirmRow> many = rows(14);
  window.setRows(many.data(), 14);
  window.open();
  for (int i = 0; i < 10 && !window.isOpenFinished(); ++i) frame(window);
  for (int n = 0; n < 4; ++n) {
    press(window, kDown);
    for (int i = 0; i < 20; ++i) frame(window);
  }
  EXPECT_EQ(window.dialog()->list().firstVisibleId(), 2);  // 14 - 12
  EXPECT_EQ(window.dialog()->scrollBar().position(), 2);
  EXPECT_EQ(window.dialog()->scrollBar().total(), 14);
}

TEST_F(ConfirmWindowTest, CancelClosesOnlyOnceTheWindowIsOpen) {
  D2aConfirmWindow window(true);
  ASSERT_TRUE(load(window));
  window.open();
  played();
  press(window, kEscape);  // "in" still plays
  EXPECT_FALSE(window.isClosing());
  for (int i = 0; i < 10 && !window.isOpenFinished(); ++i) frame(window);
  press(window, kEscape);
  EXPECT_TRUE(window.isClosing());
  EXPECT_EQ(played().last, "SYS_CANCEL");
  int frames = 0;
  while (!window.isClosedAfterClose() && frames < 40) {
    frame(window);
    ++frames;
  }
  EXPECT_TRUE(window.isClosedAfterClose());
  EXPECT_FALSE(window.isShown());
}

// The help bar comes back once a close: at once with restore-now, else once
// the "out" has ended, however often the owner asks whether it has; the
// filter is shown on open and hidden on close, both of kind 3 on layer 27.
struct HelpBarCalls {
  int restored = 0;
  int reset = 0;
  int keyHelp = -1;
  std::vector<bool> filters;
};
HelpBarCalls* calls = nullptr;

TEST_F(ConfirmWindowTest, TheHelpBarIsRestoredOnceAClose) {
  HelpBarCalls record;
  calls = &record;
  DialogServices services;
  services.helpBarExists = [] { return true; };
  services.showKeyHelp = [](std::int32_t kind) { calls->keyHelp = kind; };
  services.applyHelpBarPending = [](std::uint32_t mask, bool immediate) {
    if (mask == 3 && immediate) ++calls->restored;
  };
  services.resetHelpBarParts = [] { ++calls->reset; };
  services.startFilter = [](bool show, std::int32_t kind, float, std::int32_t layer) {
    if (kind == 3 && layer == 27) calls->filters.push_back(show);
  };
  setDialogServices(&services);
  D2aConfirmWindow window(true);
  ASSERT_TRUE(load(window));
  for (const bool restoreNow : {true, false}) {
    record.restored = record.reset = 0;
    window.open();
    EXPECT_EQ(record.keyHelp, 1);
    for (int i = 0; i < 10 && !window.isOpenFinished(); ++i) frame(window);
    window.close(restoreNow);
    EXPECT_EQ(record.restored, restoreNow ? 1 : 0) << restoreNow;
    EXPECT_FALSE(window.isCloseFinished());
    for (int i = 0; i < 40 && !window.isClosedAfterClose(); ++i) frame(window);
    ASSERT_TRUE(window.isClosedAfterClose());
    window.isCloseFinished();
    EXPECT_EQ(record.restored, 1) << restoreNow;
    EXPECT_EQ(record.reset, 1) << restoreNow;
  }
  EXPECT_EQ(record.filters, (std::vector<bool>{true, false, true, false}));
  setDialogServices(nullptr);
  calls = nullptr;
}

// The option screen's form: on the screen's own task, not interactive, no
// scroll bar; the keys do nothing.
TEST_F(ConfirmWindowTest, OnAGivenTaskItTakesNoKeysAndHasNoBar) {
  ovn::D2aTask* screen = loadFile("multi_l_confirm_rule_00.d2b");
  D2aConfirmWindow window(screen, false, ovn::crc32String("n_confirm_rule_anim"), ovn::crc32String("n_rule"));
  ASSERT_TRUE(load(window));
  ASSERT_NE(window.dialog(), nullptr);
  EXPECT_FALSE(window.dialog()->hasScrollBar());
  EXPECT_EQ(window.dialog()->list().itemCount(), 12);
  window.open();
  for (int i = 0; i < 10 && !window.isOpenFinished(); ++i) {
    screen->update(kFrame);
    frame(window);
  }
  press(window, kEscape);
  EXPECT_FALSE(window.isClosing());
}

TEST_F(ConfirmWindowTest, SixRowsAPageShortenTheBackgroundBySixPitches) {
  ovn::D2aTask* panel = loadFile("multi_g_dialog_rule.d2b");
  ASSERT_NE(panel, nullptr);
  const ovn::test::DialogLayoutMeasures m;
  D2aConfirmDialog dialog(panel, 6);
  dialog.layout(960.0f, 550.0f);
  const ovn::D2aVarPos* background = panel->findObjectVarPos(ovn::crc32String("t_bg_00"));
  EXPECT_FLOAT_EQ(background->channels[3].keyAt(0)->value, m.confirmBackground - 6 * m.rowPitch);
  const ovn::D2aVarPos* line = panel->findObjectVarPos(ovn::crc32String("n_list_vertical"));
  EXPECT_FLOAT_EQ(line->channels[1].keyAt(0)->value, m.listOrigin[1] * 0.5f);
  EXPECT_FLOAT_EQ(dialog.list().getFirstRowY(), m.listOrigin[1] * 0.5f + 550.0f);
  EXPECT_FLOAT_EQ(dialog.list().itemHeight(), m.rowPitch);
  // Twelve rows a page keep the authored sizes.
  ovn::D2aTask* full = loadFile("multi_g_dialog_rule.d2b");
  D2aConfirmDialog twelve(full, 12);
  twelve.layout(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(full->findObjectVarPos(ovn::crc32String("t_bg_00"))->channels[3].keyAt(0)->value,
                  m.confirmBackground);
}

// The owning screen cannot hang on a load: a dialog whose scroll bar or
// rows' layouts are missing ends its load; a window without its overlay
// stays in state 2, as a window whose dialog could not be made.
TEST_F(ConfirmWindowTest, LoadsEndWithoutTheirParts) {
  platform::file::clearMemoryFiles();
  for (const auto& file : ovn::test::confirmLayoutFiles()) {
    if (file.name == "multi_g_dialog_rule.d2b") addFile(file.name, file.bytes);
  }
  ovn::D2aTask* panel = loadFile("multi_g_dialog_rule.d2b");
  D2aConfirmDialog dialog(panel, 6);
  dialog.layout(960.0f, 550.0f);
  dialog.createItems(true);
  int frames = 0;
  while (dialog.updateLoading() && frames < 200) {
    ovn::Loader::getInstance()->update();
    ++frames;
  }
  EXPECT_LT(frames, 200);
  EXPECT_EQ(dialog.loadState(), 5);

  D2aConfirmWindow window(true);  // its layout is missing: no overlay
  for (int i = 0; i < 50; ++i) {
    ovn::Loader::getInstance()->update();
    EXPECT_FALSE(window.updateLoading());
  }
  EXPECT_EQ(window.loadState(), 2);
  EXPECT_EQ(window.dialog(), nullptr);
}

}  // namespace confirm_window_test
}  // namespace vask
