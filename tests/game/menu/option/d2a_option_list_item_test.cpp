// An option row over its layouts (memory files through the real loader):
// the widget its type makes, kept for the same type and replaced (the old
// layout to the layout deleter) for another, the button row, the disabled
// caption and widget, the key emoticon choices and the value read back.
#include "game/menu/option/d2a_option_list_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/text/d2a_task.h"
#include "game/menu/option/option_d2a_delay_delete.h"
#include "game/menu/option/option_value_widgets.h"
#include "game/ui/d2a_tree.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/option_widget_layout_writer.h"

namespace vask::test {
namespace {

// Holds one row layout and at most one row over it. Loading is spread over frames, so the helpers
// call settle() until it is done, at most 400 times.
class OptionRowTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::Controller::create();
    // The layouts are registered before anything asks for them: the row layout is requested
    // further down, the widget layouts when a row makes its widget.
    for (const ovn::test::MenuLayoutFile& file : ovn::test::optionWidgetLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::optionRowLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
    deleter_ = OptionD2aDelayDelete::createInstance(&root_);
    layout_ = ovn::memory::createTagged<ovn::D2aTask>("row", ovn::memory::getHeap(0), "option_g_list_all_00.d2b", 1);
    for (int i = 0; i < 400 && !isD2aTreeLoaded(layout_); ++i) settle();
  }
  // The row was built on layout_, so it is destroyed before it. The deleter was created under
  // root_ and is taken down with the root's children.
  void TearDown() override {
    row_.reset();
    ovn::memory::destroyTagged(layout_);
    root_.destroyChildren();
    ovn::Controller::destroy();
    DatabaseFixture::TearDown();
  }
  // The new row is constructed before the assignment destroys the previous one, so both share
  // layout_ for a moment. A reference from an earlier call is dead afterwards.
  D2aOptionListItem& makeRow(std::int32_t kind) {
    row_ = std::make_unique<D2aOptionListItem>(layout_, kind);
    row_->initItem();
    load();
    return *row_;
  }
  // Kept apart from makeRow because ASSERT_TRUE needs a function returning void. Tests call it
  // again after a setKind that replaces the widget.
  void load() {
    for (int i = 0; i < 400 && !row_->isLoaded(); ++i) settle();
    ASSERT_TRUE(row_->isLoaded());
  }
  static OptionListEntry entry(std::int32_t kind, std::int32_t item, std::uint32_t choices) {
    OptionListEntry e;
    e.kind = kind;
    e.itemId = item;
    e.choiceIds.resize(choices);
    e.choiceTexts.resize(choices);
    // The flags keep at least one element: with 0 choices the ids and texts are empty but
    // choiceFlags has size 1.
    e.choiceFlags.resize(choices ? choices : 1);
    return e;
  }

  OptionD2aDelayDelete* deleter_ = nullptr;
  ovn::D2aTask* layout_ = nullptr;
  std::unique_ptr<D2aOptionListItem> row_;
};

TEST_F(OptionRowTest, TheSameTypeKeepsItsWidgetAndAnotherHandsTheOldLayoutToTheDeleter) {
  D2aOptionListItem& row = makeRow(2);
  OptionWidgetBase* widget = row.widget();
  // Taken before the type changes, since widgetLayout() no longer gives this pointer afterwards.
  // It serves only to ask the deleter about it.
  ovn::D2aTask* old = row.widgetLayout();
  ASSERT_NE(dynamic_cast<OptionSelectCheckBox*>(widget), nullptr);
  row.setKind(2, false);
  EXPECT_EQ(row.widget(), widget);
  EXPECT_EQ(deleter_->pendingCount(), 0u);
  row.setKind(6, false);
  EXPECT_TRUE(deleter_->isPending(old));
  ASSERT_NE(dynamic_cast<OptionFloatBar*>(row.widget()), nullptr);
  // The replacement's layout starts loading with setKind and needs frames of its own, hence the
  // second load(). Its x reads 0 until setPosition adds the given 30 to the layout's pattern x.
  EXPECT_FALSE(row.isWidgetLoaded());
  load();
  EXPECT_FLOAT_EQ(row.widgetX(), 0.0f);
  row.setPosition(30.0f, false, 0.0f);
  EXPECT_FLOAT_EQ(row.widgetX(), ovn::test::kOptionRowPatternX + 30.0f);
}

TEST_F(OptionRowTest, AButtonRowIsLoadedAtOnceAndTakesNoInput) {
  for (std::int32_t kind : {-1, 9}) {
    D2aOptionListItem& row = makeRow(kind);
    EXPECT_TRUE(row.isWidgetLoaded());
    EXPECT_EQ(row.widget(), nullptr);
    EXPECT_EQ(row.widgetLayout(), nullptr);
    row.setEntry(entry(kind, 18, 0));
    row.input(true);
    row.update(1.0f / 30.0f);
    row.draw();
    OptionListEntry out;
    // 7 is a marker: with no widget to read from, getValue must leave the entry as it was.
    out.value = 7;
    row.getValue(out);
    EXPECT_EQ(out.value, 7u);
  }
}

TEST_F(OptionRowTest, ADisabledItemGreysItsCaptionAndItsWidget) {
  D2aOptionListItem& row = makeRow(6);
  // The type stays 6, so the widget is kept and only the disabled state changes.
  row.setKind(6, true);
  EXPECT_EQ(row.caption().state(), 1);
  EXPECT_EQ(row.captionIcon().state(), 1);
  EXPECT_TRUE(static_cast<OptionFloatBar*>(row.widget())->isGrayedOut());
  OptionListEntry value = entry(6, 21, 0);
  value.number = 0.5f;
  row.setEntry(value);
  row.setItemState(D2aOptionListItem::kStateFocus);
  ovn::Controller* input = ovn::Controller::getInstance();
  ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
  pad.pressed = pad.repeat = ovn::PAD_KEY_RIGHT;
  row.input(false);  // ignored
  // The pad slot belongs to the controller, not the row, so the key is cleared before the test
  // goes on.
  pad.pressed = pad.repeat = 0;
  row.setKind(6, false);
  EXPECT_EQ(row.caption().state(), 0);
  OptionListEntry out;
  out.value = 3;
  row.getValue(out);
  // Still the 0.5 set above: neither the key press nor enabling the row again changed it.
  EXPECT_FLOAT_EQ(out.number, 0.5f);
  EXPECT_EQ(out.value, 3u);  // a float bar leaves the integer alone
}

TEST_F(OptionRowTest, TheKeyItemsShowTheirButtonOrKeyEmoticon) {
  D2aOptionListItem& row = makeRow(1);
  OptionListEntry keys = entry(1, D2aOptionListItem::kKeyboardKeyItem, 1);
  keys.choiceIds[0] = 3;
  row.setEntry(keys);
  // Fetched once for the whole test: the type stays 1 throughout, so the row keeps this widget.
  // The cast relies on type 1 making a check box.
  const auto* box = static_cast<const OptionSelectCheckBox*>(row.widget());
  EXPECT_EQ(messageText(box->button(0).task(), "m_name_00_anim"), u"<$14><emoticon/KEY_Drive></>");
  OptionListEntry pad = entry(1, D2aOptionListItem::kPadKeyItem, 1);
  // Id 0 names no button, which leaves the markup pair empty. Id 3 gives KEY_Drive for the
  // keyboard item but PAD_CROSS for the pad item.
  pad.choiceIds[0] = 0;
  row.setEntry(pad);
  EXPECT_EQ(messageText(box->button(0).task(), "m_name_00_anim"), u"<$14></>");
  pad.choiceIds[0] = 3;
  row.setEntry(pad);
  // Focus rewrites the text: the emoticon then stands without the surrounding markup pair it had
  // before.
  row.setItemState(D2aOptionListItem::kStateFocus);
  EXPECT_EQ(messageText(box->button(0).task(), "m_name_00_anim"), u"<emoticon/PAD_CROSS>");
}

}  // namespace
}  // namespace vask::test
