// The option pages' base: six load steps (one a call, a step not done
// holding the load) and then onLoaded once, the hooks of opening, closing,
// input, frame and draw, and the way back to the option top page.

#include "game/flow/option_page_base.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/cpad.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/input/controller.h"
#include "game/flow/game_sequence_controller.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

class RecordingOptionPage final : public OptionPageBase {
public:
  explicit RecordingOptionPage(ovn::TaskBase* parent) : OptionPageBase(parent, "RecordingOptionPage", 3, 7) {}
  bool extraLoadStep(std::int32_t step) override {
    log += std::to_string(step);
    return step != 3 || ++holds > 1;  // step 3 is done on its second call
  }
  void onLoaded() override { log += "L"; }
  void openHook() override { log += "o"; }
  void startCloseHook() override { log += "c"; }
  bool inputHook() override {
    log += "i";
    return true;
  }
  void frameHook(float) override { log += "f"; }
  void drawHook(float) override { log += "d"; }

  std::string log;
  int holds = 0;
};

TEST(OptionPageBase, SixLoadStepsThenOnLoadedAndTheHooksInTheirPlaces) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  auto* page = new ("RecordingOptionPage") RecordingOptionPage(&root);
  EXPECT_EQ(page->optionPageId(), 3);
  EXPECT_EQ(page->itemListId(), 7);
  for (int call = 0; call < 7; ++call) EXPECT_FALSE(page->isLoaded()) << call;
  EXPECT_EQ(page->log, "1233456L");
  EXPECT_EQ(page->loadStep(), OptionPageBase::kLoadSteps);
  page->log.clear();
  page->start();
  page->open();
  page->handleInput();
  page->execute(0.0f);
  page->draw(0.0f);
  page->setNextPageId(page->getNextPage());
  page->startClose();
  EXPECT_EQ(page->log, "oifdc");
  EXPECT_EQ(page->getNextPage(), OptionPageBase::kOptionTopPage);
  // A closed page draws nothing: the top page stays in the task tree under
  // the page it opened.
  page->setState(OptionPageBase::kStateClosed);
  page->log.clear();
  page->draw(0.0f);
  EXPECT_EQ(page->log, "");
  root.destroyChildren();
}

// The camera page's values (item list 42) edited and left with the keys.
class OptionPageLeaving : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::Controller::create();
    OptionListItemData::createInstance();
    messages_ = message::MessageSystem::create(&root_);
    messages_->subscribe(1, [this](const message::messageData& m) {
      if (m.code == GameSequenceController::kCodeSaveSlot) saves_.push_back(m.data.intsB.at(0));
    });
  }
  void TearDown() override {
    root_.destroyChildren();
    OptionListItemData::destroyInstance();
    ovn::Controller::destroy();
  }
  OptionPageBase* make(std::int32_t mode) {
    auto* page = new ("OptionPage") OptionPageBase(&root_, "OptionPage", 42, 42, mode);
    page->open();
    page->setState(MenuPageBase::kStateActive);
    return page;
  }
  // One frame of input with the menu key pressed.
  void press(OptionPageBase& page, std::int32_t key) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[key]));
    page.handleInput();
    pad.pressed = 0;
  }
  void deliver() {
    for (int i = 0; i < 3; ++i) messages_->dispatchMain(0.0f);
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  std::vector<std::int32_t> saves_;
};

TEST_F(OptionPageLeaving, CancelAsksOnlyAfterAChangeAndKeepingSavesOutsideBattles) {
  OptionPageBase* page = make(0);
  ASSERT_EQ(page->entries().count(), 6u);
  // Cancel without a change: straight back to the top page, nothing saved.
  press(*page, OptionPageBase::kCancelKey);
  EXPECT_EQ(page->state(), MenuPageBase::kStateClosing);
  EXPECT_EQ(page->nextPageId(), OptionPageBase::kOptionTopPage);
  page->setState(MenuPageBase::kStateClosed);
  deliver();
  EXPECT_TRUE(saves_.empty());

  // Cancel after a change asks; without a yes the page keeps its edit.
  page->open();
  page->setState(MenuPageBase::kStateActive);
  page->entries()[2].value = 9;
  press(*page, OptionPageBase::kCancelKey);
  EXPECT_EQ(page->state(), MenuPageBase::kStateConfirm);
  EXPECT_FALSE(page->isInputEnabled());
  page->stepConfirm(0.0f);
  EXPECT_EQ(page->state(), MenuPageBase::kStateActive);
  EXPECT_TRUE(page->isInputEnabled());
  EXPECT_EQ(page->entries()[2].value, 9u);
  // Menu key 6 keeps the edit and saves with slot -1.
  press(*page, OptionPageBase::kKeepKey);
  EXPECT_TRUE(page->isLeftByKeep());
  EXPECT_EQ(page->state(), MenuPageBase::kStateClosing);
  page->setState(MenuPageBase::kStateClosed);
  deliver();
  EXPECT_EQ(page->entries()[2].value, 9u);
  EXPECT_EQ(saves_, (std::vector<std::int32_t>{-1}));

  // A battle's pause (mode 3) and the online menu (4) never save.
  saves_.clear();
  for (std::int32_t mode : {3, 4}) {
    OptionPageBase* other = make(mode);
    other->entries()[0].value = 1;
    press(*other, OptionPageBase::kKeepKey);
    other->setState(MenuPageBase::kStateClosed);
  }
  deliver();
  EXPECT_TRUE(saves_.empty());
}

TEST_F(OptionPageLeaving, AForcedCloseGivesTheEditedValuesBackAsACancelDoes) {
  OptionPageBase* page = make(1);
  page->entries()[3].value = 7;
  page->entries()[4].number = 0.25f;
  // The pause menu's forced close: straight to state 7.
  page->setNextPageId(MenuTaskBase::kLeaveLevel);
  page->setState(MenuPageBase::kStateClosed);
  deliver();
  EXPECT_EQ(page->entries()[3].value, 0u);
  EXPECT_EQ(page->entries()[4].number, 0.0f);
  EXPECT_FALSE(page->valuesChanged());
  EXPECT_TRUE(saves_.empty());
}

}  // namespace
}  // namespace vask
