// The window-and-content widget over a layout with one child layout (no
// labels: each state lasts one frame): which commands replay the window,
// and the content stopped once the window has closed.
#include "game/ui/d2a_obj_composite.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "platform/file/file.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/circuit_layout_writer.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

class D2aObjCompositeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    const std::vector<std::uint8_t> window = ovn::test::writeD2bLayoutReferring({"com_p_cursor_00"});
    const std::vector<std::uint8_t> content = ovn::test::writeD2bLayout({});
    platform::file::addMemoryFile("com_g_cursor_00.d2b", window.data(), window.size());
    platform::file::addMemoryFile("com_p_cursor_00.d2b", content.data(), content.size());
    layout_ = new ovn::D2aTask("com_g_cursor_00.d2b", 1);
    for (int pass = 0; pass < 100 && !layout_->checkLoaded(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_EQ(layout_->childCount(), 1u);
  }
  void TearDown() override {
    delete layout_;
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // Every playing label of the tree runs to its end; the widget sees it.
  void finish(D2aObjInOutActiveDisable& cursor) {
    layout_->setFrame(2.0f);
    layout_->getChild(0)->setFrame(2.0f);
    cursor.update(0.0f);
  }
  ovn::D2aTask* layout_ = nullptr;
};

TEST_F(D2aObjCompositeTest, CommandsDriveTheWindowAndItsContent) {
  D2aObjInOutActiveDisable cursor(ovn::crc32String("com_p_cursor_00"), layout_);
  EXPECT_EQ(cursor.content().task(), layout_->getChild(0));
  cursor.setState(D2aObjInOutActiveDisable::kShowActive, false, true);
  EXPECT_TRUE(cursor.window().isState(D2aObjSimpleInOut::kIn));
  EXPECT_EQ(cursor.content().state(), D2aObjActiveDisable::kLoopActive);
  finish(cursor);  // "in" holds, "loop_active" loops
  EXPECT_FALSE(cursor.window().isPlaying());
  EXPECT_TRUE(cursor.content().isState(D2aObjActiveDisable::kLoopActive));

  // The content plays and the window is not closing: only the content
  // switches; from disabled it comes back through "disable_to_active".
  cursor.setState(D2aObjInOutActiveDisable::kGoDisabled, false, true);
  finish(cursor);
  EXPECT_TRUE(cursor.content().isState(D2aObjActiveDisable::kLoopDisable));
  cursor.setState(D2aObjInOutActiveDisable::kShowActive, false, true);
  EXPECT_FALSE(cursor.window().isPlaying());
  EXPECT_TRUE(cursor.content().isState(D2aObjActiveDisable::kDisableToActive));

  // Show disabled before the window closed changes only the content.
  cursor.setState(D2aObjInOutActiveDisable::kShowDisabled, false, true);
  EXPECT_FALSE(cursor.window().isPlaying());
  // Closed: every update stops the content; show disabled reopens.
  cursor.setState(D2aObjInOutActiveDisable::kClose, false, true);
  finish(cursor);
  EXPECT_TRUE(cursor.window().isEnded());
  EXPECT_FALSE(cursor.content().isPlaying());
  cursor.setState(D2aObjInOutActiveDisable::kShowDisabled, false, true);
  EXPECT_TRUE(cursor.window().isState(D2aObjSimpleInOut::kIn));
  EXPECT_TRUE(cursor.content().isState(D2aObjActiveDisable::kLoopDisable));
  cursor.setState(7, false, true);  // not a command
  cursor.stop();
  EXPECT_FALSE(cursor.isPlaying());
}

TEST_F(D2aObjCompositeTest, WithoutLayoutsNothingHappens) {
  D2aObjInOutActiveDisable none;
  none.setState(D2aObjInOutActiveDisable::kShowActive, false, true);
  none.update(1.0f);
  EXPECT_FALSE(none.isPlaying());
  // A missing child leaves the content unbound; the window still plays.
  D2aObjInOutActiveDisable windowOnly(ovn::crc32String("missing"), layout_);
  windowOnly.setState(D2aObjInOutActiveDisable::kShowActive, false, true);
  EXPECT_EQ(windowOnly.content().task(), nullptr);
  EXPECT_TRUE(windowOnly.window().isState(D2aObjSimpleInOut::kIn));
}


// The loop window and the flash window over layouts with labels of 5
// frames and one child layout; the frames are put at a label's end, then
// the widget updates.
class D2aObjCompositeLabelTest : public test::D2aLayoutFiles {
protected:
  static void endOf(ovn::D2aTask* task, const char* label) { task->setFrame(task->getLabelEnd(label)); }
};

TEST_F(D2aObjCompositeLabelTest, TheLoopPartLoopsWhileTheWindowIsOpen) {
  ovn::D2aTask* layout = load("window.d2b", {{"in", 0, 5}, {"out", 10, 15}}, {"com_p_deco_00"}, {{"loop", 0, 5}});
  ASSERT_EQ(layout->childCount(), 1u);
  for (const bool endedVariant : {false, true}) {
    SCOPED_TRACE(endedVariant);
    D2aObjInOutLoop window = endedVariant ? D2aObjInOutLoop(ovn::crc32String("com_p_deco_00"), layout)
                                          : D2aObjInOutLoop(layout, ovn::crc32String("com_p_deco_00"));
    ASSERT_EQ(window.loopPart().task(), layout->getChild(0));
    window.setState(D2aObjSimpleInOut::kIn, false, true);
    endOf(layout, "in");
    window.update(0.0f);
    EXPECT_FALSE(window.isPlaying());  // paused where "in" ended
    EXPECT_EQ(window.getFrame(), 5.0f);
    EXPECT_TRUE(window.loopPart().isState(0));
    window.setState(D2aObjSimpleInOut::kOut, false, true);
    endOf(layout, "out");
    window.update(0.0f);
    EXPECT_FALSE(window.isPlaying());
    EXPECT_EQ(window.getFrame(), 0.0f);
    EXPECT_FALSE(window.loopPart().isPlaying());
    EXPECT_EQ(window.ended_, endedVariant);
  }
}

TEST_F(D2aObjCompositeLabelTest, TheFlashWindowFlashesOnceWithItsSound) {
  ovn::D2aTask* layout = load("flash.d2b", {{"in", 0, 5}, {"loop", 10, 15}, {"out", 20, 25}},
                              {D2aObjFlashWindow::kFlashPart}, {{"in", 2, 6}});
  D2aObjFlashWindow window(layout);
  ovn::D2aTask* flash = window.flash();
  ASSERT_NE(flash, nullptr);
  EXPECT_FALSE(flash->flags_ & ovn::D2aTask::kFlagPlaying);
  for (const bool sound : {true, false}) {
    SCOPED_TRACE(sound);
    played();
    window.play(sound);
    const Played p = played();
    EXPECT_EQ(p.count, sound ? 1u : 0u);
    if (sound) {
      EXPECT_EQ(p.last, "SYS_LEVELUP");
    }
    EXPECT_TRUE(window.isState(D2aObjSimpleInLoopOut2::kIn));
    EXPECT_EQ(flash->frame(), 2.0f);
    EXPECT_TRUE(flash->flags_ & ovn::D2aTask::kFlagPlaying);
    window.update(0.0f);
    EXPECT_TRUE(flash->flags_ & ovn::D2aTask::kFlagPlaying);
    endOf(layout, "in");
    endOf(flash, "in");
    window.update(0.0f);
    EXPECT_TRUE(window.isState(D2aObjSimpleInLoopOut2::kLoop));
    EXPECT_FALSE(flash->flags_ & ovn::D2aTask::kFlagPlaying);  // its "in" is over
    endOf(layout, "loop");
    window.update(0.0f);
    EXPECT_TRUE(window.isState(D2aObjSimpleInLoopOut2::kOut));
    endOf(layout, "out");
    window.update(0.0f);
    EXPECT_FALSE(window.isPlaying());  // held on the last frame of "out"
    EXPECT_EQ(window.getFrame(), 25.0f);
  }
}

// The decorated frame over its window, delta part and four circuits: the
// relays hand the light on a lead before each label's end.
TEST_F(D2aObjCompositeLabelTest, TheDecoWindowsCircuitsLightInTurn) {
  for (const auto& [name, bytes] : ovn::test::decoWindowLayoutFiles()) addFile(name, bytes);
  ovn::D2aTask* layout = loadFile("com_g_deco_window_00.d2b");
  ASSERT_EQ(layout->childCount(), 5u);
  D2aObjDecoCircuitWindow window(layout, 3.0f, 0.0f);
  ovn::D2aTask* circuits[2][2] = {{window.leftRelay().task(0), window.leftRelay().task(1)},
                                  {window.rightRelay().task(0), window.rightRelay().task(1)}};
  for (auto& pair : circuits) {
    ASSERT_NE(pair[0], nullptr);
    ASSERT_NE(pair[1], nullptr);
  }
  EXPECT_EQ(circuits[0][0], layout->findChild("com_p_deco_circuit_left_00", 0));
  EXPECT_EQ(circuits[1][1], layout->findChild("com_p_deco_circuit_right_01", 0));
  const auto playing = [](const ovn::D2aTask* task) { return (task->flags_ & ovn::D2aTask::kFlagPlaying) != 0; };

  circuits[0][1]->flags_ |= ovn::D2aTask::kFlagPlaying;
  circuits[0][1]->setFrame(25.0f);
  window.open();
  EXPECT_TRUE(window.isState(D2aObjSimpleInLoopOut2::kIn));
  EXPECT_FALSE(window.isNotOpening());
  EXPECT_TRUE(window.isNotClosing());
  EXPECT_TRUE(window.deltaPart().isState(D2aObjSimpleInLoopOut2::kLoop));
  for (auto& pair : circuits) {
    EXPECT_TRUE(playing(pair[0]));
    EXPECT_EQ(pair[0]->frame(), 0.0f);
    EXPECT_EQ(pair[0]->speed_, 1.0f);
    EXPECT_FALSE(playing(pair[1]));
    EXPECT_EQ(pair[1]->frame(), 0.0f);
  }

  // Left, lead 3: "loop_B" starts at frame 17 of "loop_A"; "loop_A" stops at 20.
  // Right, lead 0: the hand-over and the stop come in one step.
  struct Step {
    float frame;
    bool otherStarted;
    bool ownStopped;
  };
  const Step left[] = {{16.0f, false, false}, {17.0f, true, false}, {20.0f, true, true}};
  const Step right[] = {{17.0f, false, false}, {19.5f, false, false}, {20.0f, true, true}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    circuits[0][0]->setFrame(left[i].frame);
    circuits[1][0]->setFrame(right[i].frame);
    window.update(0.0f);
    for (int side = 0; side < 2; ++side) {
      const Step& step = side == 0 ? left[i] : right[i];
      EXPECT_EQ(playing(circuits[side][1]), step.otherStarted) << side;
      EXPECT_EQ(playing(circuits[side][0]), !step.ownStopped) << side;
      if (step.otherStarted) {
        EXPECT_GE(circuits[side][1]->frame(), 20.0f) << side;
      }
      if (step.ownStopped) {
        EXPECT_EQ(circuits[side][0]->frame(), 0.0f) << side;
      }
    }
  }
  // "loop_B" hands back to "loop_A" the same way; a playing circuit is not restarted.
  circuits[0][1]->setFrame(37.0f);
  circuits[0][0]->flags_ |= ovn::D2aTask::kFlagPlaying;
  circuits[0][0]->setFrame(5.0f);
  window.update(0.0f);
  EXPECT_EQ(circuits[0][0]->frame(), 5.0f);
  circuits[1][1]->setFrame(40.0f);
  window.update(0.0f);
  EXPECT_TRUE(playing(circuits[1][0]));
  EXPECT_FALSE(playing(circuits[1][1]));

  window.close();
  EXPECT_TRUE(window.isState(D2aObjSimpleInLoopOut2::kOut));
  EXPECT_FALSE(window.isNotClosing());
  EXPECT_TRUE(window.isNotOpening());
  window.stop();
  EXPECT_FALSE(window.isPlaying());
  EXPECT_FALSE(window.deltaPart().isPlaying());
  for (auto& pair : circuits) {
    for (ovn::D2aTask* circuit : pair) {
      EXPECT_FALSE(playing(circuit));
      EXPECT_EQ(circuit->frame(), 0.0f);
    }
  }

  // Without its layout, or without its children, the window does nothing.
  D2aObjDecoCircuitWindow none;
  none.open();
  none.update(0.0f);
  none.stop();
  EXPECT_FALSE(none.isPlaying());
  ovn::D2aTask* bare = load("bare.d2b", {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}});
  D2aObjDecoCircuitWindow alone(bare, 3.0f, 3.0f);
  EXPECT_EQ(alone.leftRelay().task(0), nullptr);
  alone.open();
  alone.update(0.0f);
  EXPECT_TRUE(alone.isState(D2aObjSimpleInLoopOut2::kIn));
}

// The day counter's texts by the game language: the "_us" objects for
// language 1, the plain ones for every other; the other of each pair empty.
class DayCounterTest : public test::D2aLayoutFiles {
protected:
  void TearDown() override {
    ovn::setLanguageIndex(0);
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  static std::u16string textOf(ovn::D2aTask* task, const char* object) { return test::messageText(task, object); }
};

TEST_F(DayCounterTest, TextsFollowTheLanguage) {
  addFile("com_g_day_counter_00.d2b", ovn::test::dayCounterLayout());
  ovn::D2aTask* layout = loadFile("com_g_day_counter_00.d2b");
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file =
      ovn::test::writeTextDatabase({{.key = "SYS_COMMON_day_text", .text = u"days"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  struct Case {
    std::uint32_t language;
    const char* number;
    const char* days;
    const char* numberOther;
    const char* daysOther;
  };
  const Case cases[] = {{0, "m_number_00", "m_days_00", "m_number_00_us", "m_days_00_us"},
                        {1, "m_number_00_us", "m_days_00_us", "m_number_00", "m_days_00"},
                        {7, "m_number_00", "m_days_00", "m_number_00_us", "m_days_00_us"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ovn::setLanguageIndex(c.language);
    layout->setText(c.number, u"stale");
    D2aObjDayCounter counter(layout, true);
    EXPECT_EQ(textOf(layout, c.days), u"days");
    EXPECT_EQ(textOf(layout, c.daysOther), u"");
    EXPECT_EQ(textOf(layout, c.number), u"");
    counter.setNumber(1234);
    EXPECT_EQ(textOf(layout, c.number), u"1234");
    EXPECT_EQ(textOf(layout, c.numberOther), u"");
    counter.setNumber(-5);
    EXPECT_EQ(textOf(layout, c.number), u"-5");
    counter.clearNumber();
    EXPECT_EQ(textOf(layout, c.number), u"");
    counter.setDayText(u"jours");
    EXPECT_EQ(textOf(layout, c.days), u"jours");
    EXPECT_EQ(textOf(layout, c.daysOther), u"");
    counter.setDayText(nullptr);  // an empty text
    EXPECT_EQ(textOf(layout, c.days), u"");
    // Without the fill the day text stays as it was.
    layout->setText(c.days, u"kept");
    D2aObjDayCounter plain(layout, false);
    EXPECT_EQ(textOf(layout, c.days), u"kept");
  }
  // A text the database lacks empties the day text.
  ovn::TextDatabaseSystem::destroyInstance();
  ovn::setLanguageIndex(0);
  D2aObjDayCounter missing(layout, true);
  EXPECT_EQ(textOf(layout, "m_days_00"), u"");
  // Without a layout nothing happens.
  D2aObjDayCounter none;
  none.setNumber(3);
  none.fillDayText();
}

}  // namespace
}  // namespace vask
