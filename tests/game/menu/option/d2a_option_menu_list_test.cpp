// The option list view over its layouts (memory files through the real
// loader), one page's road: loading to 7, setItems, open, the frames driven
// through the pad, applyValues and close. Moving with one entry, the wrap
// at both ends, the scroll bar by entry count, the float rounded to tenths
// on the way back, the cancel's restore, a shrinking page, the background
// resized by row count and the help text's choice count.
#include "game/menu/option/d2a_option_menu_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/text/d2a_task.h"
#include "game/menu/option/option_d2a_delay_delete.h"
#include "game/sound/sound_manager.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/option_widget_layout_writer.h"

namespace vask::test {
namespace {

constexpr float kDt = 1.0f / 30.0f;

OptionListEntry entry(std::int32_t kind, std::uint32_t value = 0, float number = 0.0f) {
  OptionListEntry e;
  e.kind = kind;
  e.itemId = 1;
  const std::uint32_t choices = static_cast<std::uint32_t>(OptionListItemData::kindChoiceCount(kind));
  e.choiceIds.resize(choices);
  e.choiceTexts.resize(choices);
  e.choiceFlags.resize(choices ? choices : 1);
  e.value = value;
  e.number = number;
  return e;
}

OptionEntries page(std::uint32_t count, std::int32_t kind = 5) {
  OptionEntries entries;
  entries.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) entries[i] = entry(kind, i % 10);
  return entries;
}

class OptionMenuListTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::Controller::create();
    sound_ = SoundManager::createInstance(&root_);
    for (auto files : {ovn::test::optionWidgetLayoutFiles(), ovn::test::optionRowLayoutFiles(),
                       ovn::test::optionListLayoutFiles()}) {
      for (const ovn::test::MenuLayoutFile& file : files) addFile(file.name.c_str(), file.bytes);
    }
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
    OptionD2aDelayDelete::createInstance(&root_);
    view_ = D2aOptionMenuList::createInstance();
    ASSERT_NE(view_, nullptr);
    ASSERT_TRUE(load(*view_));
  }
  void TearDown() override {
    D2aOptionMenuList::destroyInstance();
    root_.destroyChildren();
    ovn::Controller::destroy();
    DatabaseFixture::TearDown();
  }
  // setItems, open at row 0 and the opening played out.
  void openPage(const OptionEntries& entries) {
    view_->setItems(entries);
    view_->open(0);
    for (int i = 0; i < 100 && view_->isAnimating(0); ++i) step(0);
    ASSERT_FALSE(view_->isAnimating(0));
    for (int i = 0; i < 10; ++i) step(0);
  }
  // One frame with the keys pressed; the sound it made ("" for none).
  std::string step(std::uint64_t keys) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = pad.repeat = pad.held = keys;
    const std::uint32_t before = sound_->requestCount();
    view_->update(kDt);
    view_->updateInput();
    view_->draw();
    settle();
    pad.pressed = pad.repeat = pad.held = 0;
    return sound_->requestCount() != before ? sound_->lastRequest().name : std::string();
  }
  // A press, then frames until the list has stopped moving.
  std::string move(std::uint64_t key) {
    const std::string sound = step(key);
    for (int i = 0; i < 60 && view_->list().isMoving(); ++i) step(0);
    return sound;
  }
  std::int32_t cursorEntry() { return view_->list().cursorEntry(); }

  SoundManager* sound_ = nullptr;
  D2aOptionMenuList* view_ = nullptr;
};

TEST_F(OptionMenuListTest, LoadsToReadyWithTenRowsAndTheWindowsRowPitch) {
  EXPECT_EQ(view_->state(), D2aOptionMenuList::kReady);
  EXPECT_EQ(view_->list().itemCount(), D2aOptionMenuList::kWidgetCount);
  EXPECT_FLOAT_EQ(view_->rowPitch(), ovn::test::kOptionRowPitch);
  EXPECT_FLOAT_EQ(view_->bgScaleY(), ovn::test::kOptionBgScale);
  EXPECT_FLOAT_EQ(view_->bgScaleDrop(), ovn::test::kOptionBgDrop);
  // A second holder shares the view; it lives until the last one lets go.
  EXPECT_EQ(D2aOptionMenuList::createInstance(), view_);
  D2aOptionMenuList::destroyInstance();
  EXPECT_EQ(D2aOptionMenuList::getInstance(), view_);
}

TEST_F(OptionMenuListTest, OneEntryMovesNowhereSilentlyAndStillChangesItsValue) {
  openPage(page(1));
  EXPECT_EQ(move(ovn::PAD_KEY_DOWN), "");
  EXPECT_EQ(move(ovn::PAD_KEY_UP), "");
  EXPECT_EQ(cursorEntry(), 0);
  step(ovn::PAD_KEY_RIGHT);
  EXPECT_EQ(view_->entries()[0].value, 1u);
}

TEST_F(OptionMenuListTest, MovesRowByRowAndWrapsAtBothEnds) {
  openPage(page(12));
  EXPECT_EQ(move(ovn::PAD_KEY_DOWN), uiSoundName(3));
  EXPECT_EQ(cursorEntry(), 1);
  move(ovn::PAD_KEY_UP);
  EXPECT_EQ(cursorEntry(), 0);
  move(ovn::PAD_KEY_UP);
  EXPECT_EQ(cursorEntry(), 11);
  // The rows now show the page's end, each bound to its own entry.
  for (std::int32_t i = 0; i < view_->list().itemCount(); ++i) {
    const D2aOptionListItem* row = view_->list().row(i);
    const std::int32_t id = row->id();
    if (id >= 0 && id < 12) {
      EXPECT_EQ(row->entry().value, static_cast<std::uint32_t>(id % 10)) << id;
    }
  }
  move(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(cursorEntry(), 0);
  for (int i = 0; i < 11; ++i) move(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(cursorEntry(), 11);
  // A value changed on a row scrolled into view goes to its own entry.
  step(ovn::PAD_KEY_RIGHT);
  EXPECT_EQ(view_->entries()[11].value, 2u);
  EXPECT_EQ(view_->entries()[10].value, 0u);
}

TEST_F(OptionMenuListTest, TheScrollBarShowsOnlyPastEightEntries) {
  for (const std::uint32_t count : {1u, 8u, 9u, 20u}) {
    openPage(page(count));
    step(0);
    ovn::D2aTask* bar = view_->scrollBar().bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ((bar->flags_ & ovn::D2aTask::kFlagDisplay) != 0, count > 8) << count;
    if (count > 8) {
      EXPECT_FLOAT_EQ(d2aPosKey(bar, ovn::crc32String("n_handle_anim"), 3), 8.0f / static_cast<float>(count)) << count;
    }
    view_->close();
    for (int i = 0; i < 100 && view_->isAnimating(1); ++i) step(0);
  }
}

TEST_F(OptionMenuListTest, ApplyRoundsFloatsToTenthsAndRestoreGivesTheSnapshotBack) {
  OptionEntries entries = page(3);
  entries[1] = entry(6, 0, 0.5f);
  openPage(entries);
  OptionListEntry edited = entries[1];
  edited.number = 0.54f;
  view_->setEntry(edited, 1, false);
  view_->applyValues(entries);
  EXPECT_FALSE(view_->changed());
  EXPECT_FLOAT_EQ(entries[1].number, 0.5f);
  EXPECT_TRUE(view_->isValueChanged(1, edited));
  EXPECT_FALSE(view_->isValueChanged(1, entries[1]));

  edited.number = 0.56f;
  view_->setEntry(edited, 1, false);
  step(ovn::PAD_KEY_RIGHT);  // entry 0's check bar: 0 -> 1
  view_->applyValues(entries);
  EXPECT_TRUE(view_->changed());
  EXPECT_FLOAT_EQ(entries[1].number, 0.6f);
  EXPECT_EQ(entries[0].value, 1u);
  view_->restoreValues(entries);
  EXPECT_EQ(entries[0].value, 0u);
  EXPECT_FLOAT_EQ(entries[1].number, 0.5f);

  // A page holding fewer entries than the view gets only its own back.
  OptionEntries shorter = page(2);
  view_->applyValues(shorter);
  EXPECT_EQ(shorter.count(), 2u);
  view_->setItems(shorter);
  EXPECT_EQ(view_->entries().count(), 2u);
  EXPECT_EQ(view_->snapshot().count(), 2u);
}

TEST_F(OptionMenuListTest, FloatsThatAreNoNumberOrHugeComeBackAsTenthsInRange) {
  const struct {
    float number;
    float back;
  } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0.0f},
               {std::numeric_limits<float>::infinity(), 1000000.0f},
               {-std::numeric_limits<float>::infinity(), -1000000.0f},
               {3.1999998f, 3.2f}};
  OptionEntries entries = page(2);
  openPage(entries);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    OptionListEntry edited = entry(6, 0, c.number);
    view_->setEntry(edited, 1, false);
    view_->applyValues(entries);
    EXPECT_FLOAT_EQ(entries[1].number, c.back);
  }
}

TEST_F(OptionMenuListTest, TheBackgroundShrinksForFewerRowsAndComesBackAtEight) {
  ovn::D2aTask* layout = view_->layout();
  ovn::D2aVarPos* bg = layout->findObjectVarPos(ovn::crc32String("t_bg_00_anim"));
  ASSERT_NE(bg, nullptr);
  const float pitch = view_->rowPitch();
  view_->setRowCount(6);
  EXPECT_FLOAT_EQ(bg->channels[3].evaluate(25.0f), ovn::test::kOptionBgScale - 2.0f * pitch);
  EXPECT_FLOAT_EQ(bg->channels[3].evaluate(342.0f),
                  ovn::test::kOptionBgScale - 2.0f * pitch - ovn::test::kOptionBgDrop / 2.0f);
  // The panel is placed by its centre, which moves up by half of what it
  // lost: its top stays under the header.
  const float centre = ovn::test::kOptionBgY + 0.5f * ovn::test::kOptionBgScale;
  EXPECT_FLOAT_EQ(bg->channels[1].evaluate(0.0f), centre - pitch);
  EXPECT_FLOAT_EQ(bg->channels[1].evaluate(0.0f) - 0.5f * bg->channels[3].evaluate(25.0f), ovn::test::kOptionBgY);
  view_->setRowCount(8);
  EXPECT_FLOAT_EQ(bg->channels[3].evaluate(25.0f), ovn::test::kOptionBgScale);
  EXPECT_FLOAT_EQ(bg->channels[3].evaluate(342.0f), ovn::test::kOptionBgScale - ovn::test::kOptionBgDrop);
  EXPECT_FLOAT_EQ(bg->channels[1].evaluate(0.0f), centre);
}

TEST(OptionMenuListHelp, ItemZeroShowsItsChoiceCountForTheTag) {
  const struct {
    std::int32_t item;
    const char16_t* text;
    const char16_t* shown;
  } cases[] = {
      {0, u"Levels: [level_count].", u"Levels: 3."},
      {0, u"[level_count] and [level_count]", u"3 and [level_count]"},
      {0, u"no tag", u"no tag"},
      {1, u"Levels: [level_count].", u"Levels: [level_count]."},
  };
  for (const auto& c : cases) {
    OptionListEntry e;
    e.itemId = c.item;
    e.kind = 3;
    ovn::SimpleStringWide text(c.text);
    D2aOptionListScroll::formatRowHelp(e, text);
    EXPECT_EQ(std::u16string(text.c_str()), std::u16string(c.shown));
  }
}

}  // namespace
}  // namespace vask::test
