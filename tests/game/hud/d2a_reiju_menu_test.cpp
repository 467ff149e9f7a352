// The command-spell menu over its layouts and the real loader: the staged
// and the instant openings, the cursor, the tutorial its opening asks for,
// and the use sequence that consumes the strokes one after the other.

#include "game/hud/d2a_reiju_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_task.h"
#include "platform/file/file.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/reiju_layout_writer.h"

namespace vask {
namespace {

// Steps the menu by hand against layouts served from memory. The fixture registers the layout
// files before a menu exists, and make() polls query() while the loader updates; from there the
// tests call execute() in steps of kFrame until a state changes, with a frame limit so that a
// stuck animation fails instead of hanging. What the menu sends reaches requested_ when a test
// calls dispatchMain().
constexpr float kFrame = 1.0f / 30.0f;

class D2aReijuMenuTest : public testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    messages_ = message::MessageSystem::create(root_);
    // 32 is the category of the code: 100013 / 20000 is 5, and 1 << 5 is 32. The tutorial number
    // is the first entry of intsB.
    tutorials_ = new message::MessageSubscription(32, [this](const message::messageData& m) {
      if (m.code == 100013) requested_.push_back(m.data.intsB.at(0));
    });
    for (const auto& files : {ovn::test::writeReijuMenuLayouts(), ovn::test::listLayoutFiles()}) {
      for (const auto& [name, bytes] : files) platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
    }
  }
  void TearDown() override {
    // The subscription goes before root_, which was handed to the message system as its parent;
    // the loader is collected and destroyed after the tree that used it.
    delete tutorials_;
    root_->destroyNow();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // A ready menu: its layout tree loaded and prepared.
  D2aReijuMenu* make() {
    auto* menu = new ("D2aReijuMenu") D2aReijuMenu(root_, 0);
    // The pass limit ends the wait when a layout never loads; the check of the state below then
    // reports it. It is an EXPECT because the ASSERT macros need a function that returns void.
    for (int pass = 0; pass < 200 && !menu->query(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_EQ(menu->layout()->state(), ovn::D2aTask::kStateReady);
    return menu;
  }
  // Frames while busy, at most limit; false when it stayed busy.
  template <class Busy>
  bool runWhile(D2aReijuMenu& menu, Busy busy, int limit = 300) {
    for (int i = 0; i < limit && busy(); ++i) menu.execute(kFrame);
    // Asked once more after the loop, so a change in the very last permitted frame still counts as
    // success. The default limit is 10 s of menu time.
    return !busy();
  }
  static bool opened(D2aReijuMenu& menu) { return menu.isOpened(); }

  ovn::TaskBase* root_ = nullptr;
  message::MessageSystem* messages_ = nullptr;
  message::MessageSubscription* tutorials_ = nullptr;
  std::vector<std::int32_t> requested_;
};

TEST_F(D2aReijuMenuTest, AMissingLayoutStillOpensAndClosesTheMenu) {
  // Drops the files SetUp registered, so the layout cannot load. make() is no use here, since it
  // expects the layout to reach the ready state.
  platform::file::clearMemoryFiles();
  auto* menu = new ("D2aReijuMenu") D2aReijuMenu(root_, 0);
  menu->open();  // before it is ready: the opening starts again once it is
  for (int pass = 0; pass < 200 && !menu->query(); ++pass) ovn::Loader::getInstance()->update();
  ASSERT_TRUE(runWhile(*menu, [&] { return !menu->isOpened(); }));
  menu->startUse(1);
  ASSERT_TRUE(runWhile(*menu, [&] { return menu->isScreenActive(); }));
  EXPECT_EQ(menu->usedStrokes(), 1);
}

TEST_F(D2aReijuMenuTest, ThreeStrokesAreUsedThirdSecondFirstEachAfterThePreviousUse) {
  D2aReijuMenu* menu = make();
  menu->open();
  ASSERT_TRUE(runWhile(*menu, [&] { return !menu->isOpened(); }));
  const D2aObjReijuMarkSet& marks = menu->markSet();
  // No stroke count was set, so three is what a menu starts with.
  ASSERT_EQ(marks.count_, 3);
  menu->startUse(3);
  // The frame each mark starts "exe_use".
  std::vector<int> startedAt(4, -1);
  const D2aObjReijuMark* order[4] = {&marks.thirdStroke_[0], &marks.thirdStroke_[1], &marks.secondStroke_,
                                     &marks.firstStroke_};
  int frame = 0;
  for (; frame < 300 && menu->isScreenActive(); ++frame) {
    menu->execute(kFrame);
    for (int i = 0; i < 4; ++i) {
      // The test for a negative value keeps the first frame in which kUse was seen; later frames
      // leave it alone.
      if (startedAt[i] < 0 && order[i]->isState(D2aObjReijuMark::kUse)) startedAt[i] = frame;
    }
  }
  ASSERT_LT(frame, 300);  // closed
  EXPECT_EQ(menu->usedStrokes(), 3);
  EXPECT_EQ(marks.count_, 0);
  EXPECT_EQ(startedAt[0], startedAt[1]);  // the third stroke is both of its marks
  ASSERT_GT(startedAt[0], 0);             // after "out_btn"
  // Each next one once the previous "exe_use" (4 frames) has played out,
  // before the 0.3 s (9 frames) wait.
  EXPECT_GT(startedAt[2], startedAt[0]);
  // Six allows two frames beyond the 4 that are played and stays below the 9 of the wait, so a
  // stroke that started after the wait would fail here.
  EXPECT_LE(startedAt[2] - startedAt[0], 6);
  EXPECT_GT(startedAt[3], startedAt[2]);
  EXPECT_LE(startedAt[3] - startedAt[2], 6);
  EXPECT_TRUE(menu->frame().ended_);
}

TEST_F(D2aReijuMenuTest, WithoutStrokesEveryMarkShowsUsedAndTheFirstNeverAppears) {
  D2aReijuMenu* menu = make();
  menu->setStrokeCount(0);
  menu->open();
  const D2aObjReijuMarkSet& marks = menu->markSet();
  bool appeared = false;
  // Sampled after each frame, because kIn is a passing state: once the menu is open, the final
  // state no longer tells whether the first mark came in.
  for (int i = 0; i < 300 && !menu->isOpened(); ++i) {
    menu->execute(kFrame);
    appeared = appeared || marks.firstStroke_.isState(D2aObjReijuMark::kIn);
  }
  ASSERT_TRUE(menu->isOpened());
  EXPECT_FALSE(appeared);
  for (const D2aObjReijuMark* mark : {&marks.thirdStroke_[0], &marks.thirdStroke_[1], &marks.secondStroke_,
                                      &marks.firstStroke_}) {
    EXPECT_EQ(mark->state(), D2aObjReijuMark::kAfterUse);
  }
}

TEST_F(D2aReijuMenuTest, TheUsedStrokesFadeToTheFirstStrokesAlphaNotItsRed) {
  D2aReijuMenu* menu = make();
  // With one stroke left, the first mark is still unused, while both marks of the third and the
  // one of the second show the used image.
  menu->setStrokeCount(1);
  menu->open();
  ASSERT_TRUE(runWhile(*menu, [&] { return !menu->isOpened(); }));
  const D2aObjReijuMarkSet& marks = menu->markSet();
  ASSERT_NE(marks.firstStroke_.task(), nullptr);
  float color[4] = {};
  marks.firstStroke_.task()->getObjectColor(ovn::crc32String("t_reiju_before_00_anim"), color);
  ASSERT_EQ(color[0], 1.0f);
  ASSERT_LT(color[3], 0.9f);  // the fade's first key, 0.4: apart from the red
  for (const D2aObjReijuMark* mark : {&marks.thirdStroke_[0], &marks.thirdStroke_[1], &marks.secondStroke_}) {
    const ovn::D2aCommon* used =
        mark->task()->data().findObjectByHashNth(ovn::crc32String("t_reiju_after_00_anim"), 0);
    ASSERT_NE(used, nullptr);
    // The object's colour runs from 0 to 1 and the layout's channel from 0 to 255. An alpha of 0.4
    // is therefore expected as 102, whereas the red of 1.0 would give 255, far outside the
    // tolerance.
    EXPECT_NEAR(used->varColor.channels[0].evaluate(230.0f), color[3] * 255.0f, 0.5f);
  }
}

TEST_F(D2aReijuMenuTest, TheCursorIgnoresIndicesAboveTwoAndTheInstantOpeningClosesTheOtherCursors) {
  D2aReijuMenu* menu = make();
  // The valid indices are 0 to 2. The refused move must leave both the cursor and the animation of
  // button 0 as they were.
  menu->moveCursor(3);
  EXPECT_EQ(menu->cursor(), 0);
  EXPECT_EQ(menu->button(0)->state(), -1);  // nothing played
  menu->moveCursor(1);
  EXPECT_EQ(menu->cursor(), 1);
  EXPECT_EQ(menu->button(1)->state(), D2aObjReijuButton::kToActive);

  // The staged opening leaves the cursor of an enabled button other than
  // the current one as it was; the instant opening closes it.
  for (bool instant : {false, true}) {
    SCOPED_TRACE(instant ? "instant" : "staged");
    // A new menu for each pass, since a window state of -1 can be seen only where nothing has been
    // played on that window.
    D2aReijuMenu* fresh = make();
    if (instant) {
      fresh->openInstant();
    } else {
      fresh->open();
    }
    ASSERT_TRUE(runWhile(*fresh, [&] { return !fresh->isOpened(); }));
    EXPECT_EQ(fresh->button(1)->cursor_.window().state(), instant ? D2aObjSimpleInOut::kOut : -1);
    EXPECT_EQ(fresh->button(0)->cursor_.window().state(), D2aObjSimpleInOut::kIn);
    EXPECT_EQ(fresh->button(0)->state(), D2aObjReijuButton::kLoopActive);
    EXPECT_EQ(fresh->instantOpen(), instant);
  }
}

TEST_F(D2aReijuMenuTest, TheStagedOpeningAsksForTheTutorialOfItsCommands) {
  struct Case {
    bool recoverEnabled;
    std::int32_t tutorial;
  };
  for (const Case& c : {Case{true, 19}, Case{false, 18}}) {
    SCOPED_TRACE(c.tutorial);
    // Emptied for each pass, so that the size of 1 checked below counts this opening's request
    // alone.
    requested_.clear();
    D2aReijuMenu* menu = make();
    // Must come before open(), as the opening picks the tutorial by this flag: 19 with command 2
    // enabled, 18 without it.
    menu->setCommandEnabled(2, c.recoverEnabled);
    menu->open();
    ASSERT_TRUE(runWhile(*menu, [&] { return !menu->isOpened(); }));
    messages_->dispatchMain(0.0f);
    ASSERT_EQ(requested_.size(), 1u);
    EXPECT_EQ(requested_[0], c.tutorial);
    // The cursor rests on button 0, so an enabled button 2 settles in the passive loop and not in
    // the active one.
    EXPECT_EQ(menu->button(2)->state(), c.recoverEnabled ? D2aObjReijuButton::kLoopPassive
                                                         : D2aObjReijuButton::kLoopDisable);
  }
}

}  // namespace
}  // namespace vask
