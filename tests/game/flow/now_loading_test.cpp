// The loading screen: its kinds and modes, the plain indicator of a black
// screen, the tips and the 3D flight.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/cpad.h"
#include "engine/core/random.h"
#include "engine/input/controller.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/command_list.h"
#include "game/flow/d2a_now_loading.h"
#include "game/flow/now_loading_task.h"
#include "game/stage/scene_effect_area.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/error_notice.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// A part of the named sections holding an empty message object of each
// name, in order.
ovn::test::D2bLayout messagePart(std::vector<ovn::test::D2bSection> sections,
                                 const std::vector<const char*>& names) {
  ovn::test::D2bLayout part;
  part.sections = std::move(sections);
  for (const char* name : names) {
    ovn::test::D2bObject message;
    message.type = ovn::D2aCommon::kTypeMessage;
    message.uniqueId = static_cast<std::uint16_t>(part.objects.size() + 1);
    message.nameId = ovn::crc32String(name);
    message.text = {{0, u"", 0}};
    part.objects.push_back(message);
  }
  return part;
}

class NowLoadingTest : public test::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::TextDatabaseSystem::createInstance();
    addFile(D2ANowLoading::kLayoutFile, ovn::test::writeD2bLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}}));
    task_ = NowLoadingTask::create(&root_);
    ASSERT_NE(task_, nullptr);
    screen_ = task_->screen();
    ASSERT_NE(screen_, nullptr);
    for (int i = 0; i < 10 && !screen_->isSetUp(); ++i) {
      settle();
      frame();
    }
    ASSERT_TRUE(screen_->isSetUp());
  }
  void TearDown() override {
    CommandList::destroyInstance();
    FlowTest::TearDown();
    ovn::TextDatabaseSystem::destroyInstance();
  }
  // Gallery entries with these characters, flags open as given.
  void gallery(const std::vector<std::int32_t>& charas, const std::vector<bool>& open) {
    Gallery* gallery = Gallery::createInstance();
    settle();
    gallery->items.clear();
    for (std::size_t i = 0; i < charas.size(); ++i) {
      GalleryItem item;
      item.id = 500 + static_cast<std::int32_t>(i);
      item.charaId = charas[i];
      gallery->items.push(item);
    }
    ovn::SimpleVector<D2ANowLoading::EncyclopediaFlag> flags;
    for (std::size_t i = 0; i < open.size(); ++i) {
      D2ANowLoading::EncyclopediaFlag flag;
      flag.id = 500 + static_cast<std::int32_t>(i);
      flag.open = open[i];
      flags.push(flag);
    }
    screen_->setEncyclopediaFlags(flags);
  }
  // Shows kind 2 with tips, lets the tip text show, closes until closed.
  std::int32_t showTipOnce() {
    task_->show(2, 1, false);
    frame();
    const std::int32_t shown = screen_->lastTip();
    task_->requestClose();
    for (int i = 0; i < 100 && !screen_->isClosed(); ++i) frame();
    EXPECT_TRUE(screen_->isClosed());
    return shown;
  }

  NowLoadingTask* task_ = nullptr;
  D2ANowLoading* screen_ = nullptr;
};

TEST_F(NowLoadingTest, KindsOpenTheirModesAndCloseWhenAskedUnlessNoneWasAsked) {
  EXPECT_EQ(task_->kind(), NowLoadingTask::kNoRequest);
  EXPECT_TRUE(task_->isShowing());  // kind 1 counts as showing and as idle
  EXPECT_TRUE(task_->isIdle());
  task_->requestClose();
  frame();
  EXPECT_TRUE(screen_->isClosed());

  struct Case {
    std::int32_t kind, mode;
  };
  for (const Case c : {Case{2, D2ANowLoading::kSceneLoad}, Case{3, D2ANowLoading::kAreaLoad},
                       Case{4, D2ANowLoading::kBasecamp}}) {
    task_->show(c.kind, 0, false);
    EXPECT_EQ(screen_->mode(), c.mode) << c.kind;
    EXPECT_TRUE(task_->isShowing());
    EXPECT_FALSE(task_->isIdle());
    EXPECT_EQ(screen_->panelState(), D2ANowLoading::kPanelIn);
    for (int i = 0; i < 10 && screen_->panelState() == D2ANowLoading::kPanelIn; ++i) frame();
    EXPECT_EQ(screen_->panelState(), D2ANowLoading::kPanelLoop);
    task_->requestClose();
    EXPECT_TRUE(screen_->isOpen());  // the close happens in the next execute
    frame();
    EXPECT_EQ(screen_->panelState(), D2ANowLoading::kPanelOut);
    // The screen shows while "out" plays.
    for (int i = 0; i < 12 && !task_->isIdle(); ++i) frame();
    EXPECT_TRUE(task_->isIdle()) << c.kind;  // "out" played
    EXPECT_FALSE(task_->isShowing());
  }
}

TEST_F(NowLoadingTest, ABlackScreenShowsTheIndicatorAfterOneSecondUntilChannelOneUncovers) {
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::create(&root_);
  fades->startFadeRange(1, 1.0f, 1.0f, kBlack, 0.0f);  // held black
  auto blackFrames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      task_->countBlackTime();
      frame(0.1f);
    }
  };
  blackFrames(9);
  EXPECT_FALSE(task_->isIndicatorShown());
  EXPECT_TRUE(screen_->isClosed());
  // Frames nobody asks to count leave the time where it is while black.
  frame(0.1f);
  EXPECT_NEAR(task_->blackTime(), 0.9f, 1e-5f);
  blackFrames(2);
  EXPECT_TRUE(task_->isIndicatorShown());
  EXPECT_EQ(screen_->mode(), D2ANowLoading::kIndicator);
  EXPECT_FALSE(screen_->wantsTips());
  EXPECT_FALSE(screen_->wants3d());
  // An uncovering channel stops the count but is still black.
  fades->startFadeRange(1, 1.0f, 0.0f, kBlack, 10.0f);
  blackFrames(3);
  EXPECT_TRUE(task_->isIndicatorShown());
  // Uncovered: closed that very frame.
  fades->startFadeRange(1, 0.0f, 0.0f, kBlack, 0.0f);
  frame(0.1f);
  EXPECT_FALSE(task_->isIndicatorShown());
  EXPECT_FALSE(screen_->isOpen() && screen_->panelState() != D2ANowLoading::kPanelOut);
  for (int i = 0; i < 10 && !screen_->isClosed(); ++i) frame(0.1f);
  EXPECT_TRUE(screen_->isClosed());

  // A scene's screen over the indicator takes it over: the time starts again.
  fades->startFadeRange(1, 1.0f, 1.0f, kBlack, 0.0f);
  blackFrames(11);
  ASSERT_EQ(screen_->mode(), D2ANowLoading::kIndicator);
  task_->show(2, 0, false);
  EXPECT_EQ(screen_->mode(), D2ANowLoading::kSceneLoad);
  EXPECT_FALSE(task_->isIndicatorShown());
  EXPECT_EQ(task_->blackTime(), 0.0f);
}

TEST_F(NowLoadingTest, TheTipIsNeverTheSameTwiceRunningAndNeedsAnOpenShowableEntry) {
  ovn::setRandomSeed(7);
  CommandList::createInstance();
  // 0 and 2 open; 1 closed; 3 a hero nobody may select; 4 past the flags.
  gallery({-1, 1, 2, 18, 3}, {true, false, true, true});
  std::int32_t previous = showTipOnce();
  EXPECT_TRUE(previous == 0 || previous == 2) << previous;
  for (int i = 0; i < 8; ++i) {
    const std::int32_t shown = showTipOnce();
    EXPECT_TRUE(shown == 0 || shown == 2) << shown;
    EXPECT_NE(shown, previous);
    previous = shown;
  }
  // The entry names no character on 0: a drawn one; on 2 the entry's.
  if (previous == 2) {
    EXPECT_EQ(screen_->tipCharacter(), 2);
  }
  EXPECT_EQ(std::string(screen_->tipPicturePath().c_str()).rfind("ui_startup_ch", 0), 0u);
  EXPECT_FALSE(screen_->tipBody().empty());
  EXPECT_EQ(screen_->tipPanelHeight(), 162.0f);  // one line: 40 + 122

  // Nothing open: the notice, and the last choice stays.
  gallery({-1, -1}, {false, false});
  const std::int32_t before = screen_->chosenTip();
  showTipOnce();
  EXPECT_EQ(screen_->chosenTip(), before);
  EXPECT_TRUE(ovn::test::hasErrorNotice(D2ANowLoading::kNoTipNotice));
}

// A record with no entry open: the tips show without a tip, so without
// their backing panel; once a tip is chosen the panel comes.
TEST_F(NowLoadingTest, WithoutATipTheTipsShowNoPanel) {
  gallery({-1, -1}, {false, false});
  task_->show(2, 1, false);
  frame();
  EXPECT_TRUE(screen_->isTipShown());
  EXPECT_EQ(screen_->chosenTip(), -1);
  EXPECT_FALSE(screen_->isTipPanelShown());
  task_->requestClose();
  for (int i = 0; i < 100 && !screen_->isClosed(); ++i) frame();
  gallery({-1, -1}, {true, false});
  task_->show(2, 1, false);
  frame();
  EXPECT_EQ(screen_->chosenTip(), 0);
  EXPECT_TRUE(screen_->isTipPanelShown());
}

TEST_F(NowLoadingTest, ASecondOpenInTheSameModeChangesNothingNotEvenTheTip) {
  gallery({-1, -1, -1}, {true, true, true});
  task_->show(2, 1, true);
  frame();
  const std::int32_t tip = screen_->lastTip();
  const ovn::SimpleString picture(screen_->tipPicturePath().c_str());
  for (int i = 0; i < 5; ++i) {
    task_->show(2, 1, false);
    EXPECT_EQ(screen_->chosenTip(), tip);
    EXPECT_TRUE(screen_->wants3d());  // the flags stay too
  }
  EXPECT_STREQ(screen_->tipPicturePath().c_str(), picture.c_str());
  EXPECT_TRUE(screen_->effectsPlaying());
  // Another mode takes the new flags.
  task_->show(3, 0, false);
  EXPECT_FALSE(screen_->wants3d());
  EXPECT_FALSE(screen_->effectsPlaying());
}

TEST_F(NowLoadingTest, TheFlightJumpsBackPast10000AndTheSticksKeepItInItsBox) {
  ovn::CPAD::create(0);
  ASSERT_NE(ovn::CPAD::getInstance(), nullptr);
  ovn::Controller* input = ovn::Controller::getInstance();
  ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
  task_->show(2, 0, true);
  ASSERT_TRUE(screen_->wants3d());
  EXPECT_EQ(screen_->rowPosition(0).z, 0.0f);
  EXPECT_EQ(screen_->rowPosition(5).x, 80.0f);
  EXPECT_EQ(screen_->rowPosition(6).z, -160.0f);

  // Forward 7 units a second; the row behind moves 240 ahead once the
  // camera passes the next row.
  float lowest = 0.0f;
  bool movedRow = false;
  bool jumped = false;
  for (int i = 0; i < 2000 && !jumped; ++i) {
    const float before = screen_->cameraPosition().z;
    screen_->updateFlight(1.0f);
    if (screen_->rowPosition(0).z == -240.0f) movedRow = true;
    jumped = screen_->cameraPosition().z > before;
    if (!jumped) lowest = screen_->cameraPosition().z;
  }
  EXPECT_TRUE(movedRow);
  ASSERT_TRUE(jumped);
  EXPECT_LE(lowest, -10000.0f + 7.0f);
  EXPECT_GE(lowest, -10000.0f);
  EXPECT_EQ(screen_->cameraPosition().z, 0.0f);
  EXPECT_EQ(screen_->currentRow(), 0);
  EXPECT_EQ(screen_->rowPosition(0).z, 0.0f);

  // Full stick right and down: x stops inside 80, the height stays in 0..10.
  for (float direction : {1.0f, -1.0f}) {
    pad.axes[0].value = static_cast<std::int16_t>(direction * 32767.0f);
    pad.axes[1].value = static_cast<std::int16_t>(direction * 32767.0f);
    for (int i = 0; i < 200; ++i) {
      screen_->updateFlight(1.0f);
      ASSERT_GT(screen_->cameraPosition().x, -80.0f);
      ASSERT_LT(screen_->cameraPosition().x, 80.0f);
      ASSERT_GT(screen_->cameraPosition().y, 0.0f);
      ASSERT_LT(screen_->cameraPosition().y, 10.0f);
    }
    EXPECT_GT(std::fabs(screen_->cameraPosition().x), 77.0f);
  }
  ovn::CPAD::destroy();
}

TEST_F(NowLoadingTest, AScenesLoadingLookGivesWayToTheLookItReplaced) {
  SceneEffectArea* area = SceneEffectArea::createInstance(&root_);
  ASSERT_NE(area, nullptr);
  area->activeBaseIndex_ = 1;
  task_->show(2, 0, false);
  EXPECT_EQ(area->activeBaseIndex_, 2);
  task_->show(3, 0, false);  // leaving mode 1
  EXPECT_EQ(area->activeBaseIndex_, 1);
  task_->show(2, 0, false);
  area->activeBaseIndex_ = 5;  // another look chosen meanwhile stays
  task_->requestClose();
  frame();
  EXPECT_EQ(area->activeBaseIndex_, 5);
}

// A battle's stage names its own look (base set 0) while the loading look
// is on: the loading look gives way to it, not to the menu's look it
// replaced; with the loading look off nothing is kept for later.
TEST_F(NowLoadingTest, ALookNamedDuringTheLoadingLookComesAfterIt) {
  SceneEffectArea* area = SceneEffectArea::createInstance(&root_);
  ASSERT_NE(area, nullptr);
  ASSERT_NE(screen_, nullptr);
  area->activeBaseIndex_ = 1;
  EXPECT_FALSE(screen_->setLookAfterLoading(0));
  task_->show(2, 0, false);
  ASSERT_EQ(area->activeBaseIndex_, 2);
  EXPECT_TRUE(screen_->setLookAfterLoading(0));
  task_->requestClose();
  frame();
  EXPECT_EQ(area->activeBaseIndex_, 0);
  EXPECT_FALSE(screen_->setLookAfterLoading(3));
}

// The window's thread asks whether the screen shows (the close permission)
// while the task tree opens and closes it.
TEST_F(NowLoadingTest, TheShowingQueryMayBeAskedFromAnotherThread) {
  std::atomic<bool> stop{false};
  std::atomic<int> asked{0};
  std::thread window([&] {
    while (!stop.load()) {
      NowLoadingTask::isLoadingScreenShowing();
      NowLoadingTask::isLoadingScreenIdle();
      asked.fetch_add(1);
    }
  });
  for (int i = 0; i < 20; ++i) {
    task_->show(2 + i % 3, 0, i % 2 == 0);
    frame();
    task_->requestClose();
    frame();
  }
  EXPECT_TRUE(ovn::test::eventually([&] { return asked.load() > 0; }));
  stop.store(true);
  window.join();
}

// A layout holding the panel's parts: the square group stands in front, and
// once its "in" has played the layout holds while the text and the square
// loop.
// The group's parts loop while the layout holds its last frame; the text
// part holds the word and one, two and three dots, each in a glow.
TEST_F(NowLoadingTest, ThePanelsPartsLoopWhileTheLayoutHolds) {
  task_->destroyNow();
  const std::vector<std::uint8_t> texts = ovn::test::writeTextDatabase(
      {{D2ANowLoading::kLoadingWordText, u"Now loading"}, {D2ANowLoading::kLoadingDotText, u"."}});
  ASSERT_TRUE(ovn::TextDatabaseSystem::instance()->addLoadedFile(texts.data(), texts.size()));
  const std::vector<std::uint8_t> empty = ovn::test::writeD2bLayout({});
  for (const char* file : {"com_p_square_loading_00", "startup_p_ch_tips_00", "startup_p_msg_tips_00"}) {
    addFile((std::string(file) + ".d2b").c_str(), empty);
  }
  const std::vector<const char*> names = {D2ANowLoading::kLoadingWordObject, "m_dot_loading_00", "m_dot_loading_01",
                                          "m_dot_loading_02"};
  addFile("startup_p_msg_loading_00.d2b", ovn::test::writeD2b(messagePart({}, names)));
  addFile("com_g_square_loading_00.d2b",
          ovn::test::writeD2bLayoutReferring({"startup_p_msg_loading_00", "com_p_square_loading_00"}));
  addFile(D2ANowLoading::kLayoutFile,
          ovn::test::writeD2bLayoutReferring({"com_g_square_loading_00", "startup_p_ch_tips_00", "startup_p_msg_tips_00"},
                                            {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}}));
  task_ = NowLoadingTask::create(&root_);
  screen_ = task_->screen();
  ovn::D2aTask* layout = screen_->layoutTask();
  for (int i = 0; i < 20 && !screen_->isSetUp(); ++i) {
    settle();
    frame();
  }
  ovn::D2aTask* group = layout->getChild(0);
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(screen_->isSetUp());
  ASSERT_EQ(group->childCount(), 2u);
  const char16_t* shown[] = {u"<glow/6>Now loading</glow>", u"<glow/6>.</glow>", u"<glow/6>..</glow>",
                             u"<glow/6>...</glow>"};
  for (int i = 0; i < 4; ++i) {
    const auto* message = static_cast<const ovn::D2aMessage*>(group->getChild(0)->data().findObject(names[i]));
    ASSERT_NE(message, nullptr) << names[i];
    EXPECT_TRUE(message->currentText().equals(shown[i])) << names[i];
  }

  task_->show(2, 0, false);
  for (int i = 0; i < 10 && screen_->panelState() == D2ANowLoading::kPanelIn; ++i) frame();
  ASSERT_EQ(screen_->panelState(), D2ANowLoading::kPanelLoop);
  frame();
  EXPECT_EQ(layout->flags_ & ovn::D2aTask::kFlagPlaying, 0);
  for (std::int32_t i = 0; i < 2; ++i) {
    EXPECT_NE(group->getChild(i)->flags_ & ovn::D2aTask::kFlagPlaying, 0) << i;
    EXPECT_NE(group->getChild(i)->flags_ & ovn::D2aTask::kFlagLoop, 0) << i;
  }
  task_->requestClose();
  for (int i = 0; i < 10 && !screen_->isClosed(); ++i) frame();
  EXPECT_TRUE(screen_->isClosed());
}

TEST_F(NowLoadingTest, TheTipsTitleAndBodyGoIntoItsTextPart) {
  task_->destroyNow();
  addFile("startup_p_msg_tips_00.d2b",
          ovn::test::writeD2b(messagePart({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}},
                                          {D2ANowLoading::kTipTitleText, D2ANowLoading::kTipBodyText})));
  addFile(D2ANowLoading::kLayoutFile, ovn::test::writeD2bLayoutReferring(
                                          {"startup_p_msg_tips_00"}, {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}}));
  task_ = NowLoadingTask::create(&root_);
  screen_ = task_->screen();
  for (int i = 0; i < 20 && !screen_->isSetUp(); ++i) {
    settle();
    frame();
  }
  ASSERT_TRUE(screen_->isSetUp());
  gallery({-1}, {true});
  task_->show(2, 1, false);
  frame();
  ovn::D2aTask* tips = screen_->layoutTask()->getChild(0);
  ASSERT_NE(tips, nullptr);
  const auto* title = static_cast<const ovn::D2aMessage*>(tips->data().findObject(D2ANowLoading::kTipTitleText));
  const auto* body = static_cast<const ovn::D2aMessage*>(tips->data().findObject(D2ANowLoading::kTipBodyText));
  ASSERT_NE(title, nullptr);
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(screen_->tipBody().empty());
  EXPECT_TRUE(body->currentText().equals(screen_->tipBody().c_str()));
  EXPECT_TRUE(title->currentText().equals(screen_->tipTitle().c_str()));
}

TEST(NowLoadingInput, TheSticksAreSmoothedOnlyOnTheWayBack) {
  EXPECT_EQ(D2ANowLoading::smoothInput(0.2f, 0.5f), 0.5f);
  EXPECT_EQ(D2ANowLoading::smoothInput(0.5f, -0.5f), -0.5f);
  EXPECT_NEAR(D2ANowLoading::smoothInput(1.0f, 0.0f), 0.94f, 1e-6f);
  EXPECT_EQ(D2ANowLoading::smoothInput(0.01f, 0.0f), 0.0f);  // 0.0094 is below 0.01
}

}  // namespace
}  // namespace vask
