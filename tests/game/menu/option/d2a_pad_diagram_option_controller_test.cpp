// The pad diagram screen over its layouts (memory files through the real
// loader): the labels bound to the picture's label objects and titled by
// the default table's actions, the label cursor skipping the direction pad,
// L2's popup of eight actions and a choice trading places and stored back,
// and the vibration preview 14 frames after the last change.
#include "game/menu/option/d2a_pad_diagram_option_controller.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/text/text_database_system.h"
#include "game/menu/option/d2a_option_list_item.h"
#include "game/menu/option/option_d2a_delay_delete.h"
#include "game/sound/sound_manager.h"
#include "game/ui/vibration_control_task.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/option_widget_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

// Runs the pad diagram screen over in-memory layouts and a generated text database, from loading
// to storing the record back. SetUp loads the screen, gives it the default table and brings it to
// its active state, so each test starts on the open page. Keys reach it through frame(), which
// fills the current pad slot and then runs input, update and draw; decide and cancel are called
// directly. Changes are checked at up to three places: the model's rows, the titles on the labels
// and the masks in the stored record. Unlike the other services, the screen object is built with
// the fixture itself, before SetUp.
class PadDiagramTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::Controller::create();
    SoundManager::createInstance(&root_);
    vibration_ = VibrationControlTask::createInstance(&root_);
    for (auto files : {ovn::test::optionWidgetLayoutFiles(), ovn::test::optionRowLayoutFiles(),
                       ovn::test::optionAssignLayoutFiles(), ovn::test::padDiagramLayoutFiles()}) {
      for (const ovn::test::MenuLayoutFile& file : files) addFile(file.name.c_str(), file.bytes);
    }
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
    std::vector<ovn::test::TextDbEntry> texts;
    // Each action number gets its own letter, 'a' plus the number, so a title tells which action a
    // label shows: 3 is "action d", 8 is "action i" and 16 is "action q".
    for (int a = 0; a <= 16; ++a) {
      texts.push_back({.key = "SYS_MENU_9-3_preview_title_" + std::to_string(a),
                       .text = u"action " + std::u16string(1, static_cast<char16_t>(u'a' + a))});
    }
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(texts);
    ASSERT_TRUE(ovn::TextDatabaseSystem::createInstance()->addLoadedFile(file.data(), file.size()));
    OptionD2aDelayDelete::createInstance(&root_);
    OptionListItemData::createInstance();
    for (int i = 0; i < 1000 && !screen_.stepLoad(); ++i) settle();
    ASSERT_EQ(screen_.loadState(), 3);
    // The table must be filled before loadOptions reads it, and the options loaded before onShow,
    // since the labels take their titles from the table's actions.
    ovn::resetPadAssignment(record_.table, 0);
    screen_.loadOptions(record_);
    screen_.onShow();
    for (int i = 0; i < 200 && !screen_.finishShow(); ++i) frame(0);
    ASSERT_TRUE(screen_.isActive());
  }
  void TearDown() override {
    // The flag is not part of the fixture, so one test leaving it on would change the pause title
    // for the tests after it.
    setOnlineMenuOpen(false);
    OptionListItemData::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    root_.destroyChildren();
    ovn::Controller::destroy();
    // The screen gives its layouts' textures back to the loader, which the
    // database fixture ends.
    holder_.reset();
    DatabaseFixture::TearDown();
  }
  void frame(std::uint64_t keys) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    // One call is one press: all three fields carry the mask for this frame only and are zeroed
    // after it.
    pad.pressed = pad.repeat = pad.held = keys;
    screen_.dispatchInput();
    screen_.update(1.0f / 30.0f);
    screen_.draw();
    settle();
    pad.pressed = pad.repeat = pad.held = 0;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame(0);
  }

  ControllerOptionRecord record_;
  VibrationControlTask* vibration_ = nullptr;
  // An optional, so that TearDown can end the screen at a chosen moment, before the base fixture's
  // teardown. It must be declared ahead of screen_, which is bound to its content, and screen_
  // must not be used after the reset.
  std::optional<D2aPadDiagramOptionController> holder_{std::in_place};
  D2aPadDiagramOptionController& screen_ = *holder_;
};

TEST_F(PadDiagramTest, LabelsTitledByTheTablesActions) {
  ASSERT_EQ(screen_.panel().itemCount(), 7u);
  // Labels are addressed by side and position; position 0 of side 0 is L2, which has action 8 in
  // the default table.
  PadButtonLabel* l2 = screen_.panel().label(0, 0);
  ASSERT_NE(l2, nullptr);
  ASSERT_TRUE(l2->hasRow(0));
  EXPECT_EQ(messageText(l2->button(0).task(), "m_name_00_anim"), u"action i") << "special attack (8)";
  PadButtonLabel* right = screen_.panel().label(1, 7);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->kind(), 2);
  // This label is of kind 2 and its second button has a title of its own: action 14 gives 'a' +
  // 14, "action o".
  EXPECT_EQ(messageText(right->button(1).task(), "m_name_00_anim"), u"action o") << "lock-on (14) on R3";
  EXPECT_TRUE(screen_.panel().label(0, 2)->isLocked(0)) << "the direction pad";
  // The pause action is titled otherwise while the online menu is open.
  setOnlineMenuOpen(true);
  // No frame runs between setting the flag and the check, so this call is what brings the new
  // title to the label; title 16 replaces the pause action's usual one.
  screen_.panel().refreshActionTitles();
  EXPECT_EQ(messageText(screen_.panel().label(0, 3)->button(0).task(), "m_name_00_anim"), u"action q");
}

TEST_F(PadDiagramTest, LabelCursorSkipsTheDirectionPadAndAChoiceTradesPlaces) {
  screen_.onDecide();
  ASSERT_EQ(screen_.mode(), OptionSubViewBase::kModeAssignList);
  EXPECT_EQ(screen_.panel().side(), 0);
  EXPECT_EQ(screen_.panel().position(), 0);
  frame(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(screen_.panel().position(), 1);
  frame(ovn::PAD_KEY_DOWN);
  // Position 2 is the locked direction pad, so the step down from 1 lands on 3, and the two steps
  // up afterwards skip it the same way.
  EXPECT_EQ(screen_.panel().position(), 3);
  frame(ovn::PAD_KEY_UP);
  frame(ovn::PAD_KEY_UP);
  EXPECT_EQ(screen_.panel().position(), 0);

  // L2: eight actions; down to jump (the last) and decide.
  screen_.onDecide();
  ASSERT_EQ(screen_.mode(), OptionSubViewBase::kModePopup);
  EXPECT_EQ(screen_.popup().visibleCount(), 8u);
  EXPECT_EQ(screen_.popup().cursorValue(), 8);
  // The popup opens on L2's own action, 8, which is the first of 8, 7, 6, 5, 2, 4, 1, 3. One step
  // up therefore wraps round to the last, jump (3).
  frame(ovn::PAD_KEY_UP);
  EXPECT_EQ(screen_.popup().cursorValue(), 3);
  screen_.onDecide();
  for (int i = 0; i < 100 && screen_.mode() == OptionSubViewBase::kModePopup; ++i) frame(0);
  EXPECT_EQ(screen_.mode(), OptionSubViewBase::kModeAssignList);
  // Row 0 is L2 and row 12 is cross, which held jump: cross receives L2's former action 8, so no
  // action is lost or doubled.
  EXPECT_EQ(screen_.model().diagramRows()[0].action, 3);
  EXPECT_EQ(screen_.model().diagramRows()[12].action, 8);
  EXPECT_EQ(messageText(screen_.panel().label(0, 0)->button(0).task(), "m_name_00_anim"), u"action d");

  screen_.onCancel();
  EXPECT_EQ(screen_.mode(), OptionSubViewBase::kModePage);
  // Starts as a copy of the loaded record, so the masks checked below differ from the defaults
  // only through the store.
  ControllerOptionRecord out = record_;
  screen_.storeOptions(out);
  EXPECT_EQ(out.table.padMasks[10], 0x1000u) << "jump on L2";
  EXPECT_EQ(out.table.padMasks[19], 0x200u) << "special attack on cross";
  EXPECT_EQ(out.vibration, 1);
}

TEST_F(PadDiagramTest, VibrationPreviewFourteenFramesAfterTheLastChange) {
  frame(ovn::PAD_KEY_DOWN);
  ASSERT_EQ(screen_.panel().itemCursor(), 1);
  frame(ovn::PAD_KEY_RIGHT);  // off
  ASSERT_FALSE(screen_.panel().isVibrationOn());
  frames(5);
  frame(ovn::PAD_KEY_LEFT);  // on again
  // Eighteen frames have now passed since the switch off but only twelve since the switch back on;
  // the request still being 0 shows that the second change restarted the count.
  frames(12);
  EXPECT_EQ(vibration_->requestedRow(1), 0u);
  // Two more frames make fourteen since the last change, and the preview is requested by the hash
  // of its row name.
  frames(2);
  EXPECT_EQ(vibration_->requestedRow(1), ovn::crc32String("ATTACK_M"));
  EXPECT_TRUE(vibration_->isEnabled());
}

}  // namespace
}  // namespace vask::test
