// The events' two small views over their layouts: the skip prompt (its
// set-up once loaded, the variants in and out, the arrow's cells) and the
// special-attack subtitle (hidden once loaded, shown on frame 0, its text
// replaced while shown, hidden again).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "game/event/view/d2a_skip_anime.h"
#include "game/event/view/d2a_ultimate_subtitle_text.h"
#include "platform/file/file.h"
#include "tests/support/event_view_layout_writer.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

void addPromptFile(const char* name, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(name, bytes.data(), bytes.size());
}

class D2aEventPromptsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    addPromptFile("com_l_skip_00.d2b", ovn::test::writeSkipPromptLayout());
    addPromptFile("com_p_skip_00.d2b", ovn::test::writeSkipPromptPartLayout());
    addPromptFile("com_p_skip_auto_00.d2b", ovn::test::writeFastForwardPromptPartLayout());
    addPromptFile("ultimate_l_subtitle.d2b", ovn::test::writeMessageWindowLayout("m_subtitle_00"));
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void step() {
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(&root_);
  }
  template <class View>
  void ready(View* view) {
    for (int i = 0; i < 50 && !view->hasFlags(ovn::TaskBase::kFlagActive); ++i) step();
    ASSERT_TRUE(view->hasFlags(ovn::TaskBase::kFlagActive));
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(D2aEventPromptsTest, ViewsWithoutAParentAreNotMade) {
  EXPECT_EQ(D2ASkipAnime::create(nullptr), nullptr);
  EXPECT_EQ(D2aUltimateSubtitleText::create(nullptr), nullptr);
}

TEST_F(D2aEventPromptsTest, TheSkipPromptPlaysItsVariantsInAndOut) {
  D2ASkipAnime* view = D2ASkipAnime::create(&root_);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isLoading());
  // Before the layout has loaded the calls only set flags.
  view->playIn(D2ASkipAnime::kKindSkip);
  view->setArrowFrame(2);
  EXPECT_EQ(view->arrowFrame(), -1);
  ready(view);
  EXPECT_FALSE(view->isLoading());
  EXPECT_FALSE(view->isDisplayed());
  ASSERT_NE(view->skipState().task(), nullptr);
  ASSERT_NE(view->autoState().task(), nullptr);

  view->playIn(D2ASkipAnime::kKindSkip);
  EXPECT_TRUE(view->isDisplayed());
  EXPECT_TRUE(view->rootState().isState(D2aObjSimpleInLoopOut2::kIn));
  EXPECT_TRUE(view->skipState().isState(D2aObjSimpleInLoopOut2::kIn));
  for (int i = 0; i < 12; ++i) step();
  EXPECT_TRUE(view->skipState().isState(D2aObjSimpleInLoopOut2::kLoop));
  view->playOut(D2ASkipAnime::kKindSkip);
  EXPECT_TRUE(view->skipState().isState(D2aObjSimpleInLoopOut2::kOut));

  // The fast-forward variant stops the skip prompt.
  view->stopAll();
  view->playIn(D2ASkipAnime::kKindFastForward);
  EXPECT_TRUE(view->autoState().isState(D2aObjSimpleInLoopOut2::kIn));
  EXPECT_FALSE(view->skipState().isPlaying());
  for (const std::int32_t index : {3, -1}) {
    view->setArrowFrame(index);
    EXPECT_EQ(view->arrowFrame(), -1) << index;
  }
  view->setArrowFrame(2);
  EXPECT_EQ(view->arrowFrame(), 2);
  view->playOut(7);
  EXPECT_TRUE(view->autoState().isState(D2aObjSimpleInLoopOut2::kIn));
}

TEST_F(D2aEventPromptsTest, TheSubtitleShowsOnFrameZeroAndTakesNewTextWhileShown) {
  D2aUltimateSubtitleText* subtitle = D2aUltimateSubtitleText::create(&root_);
  ASSERT_NE(subtitle, nullptr);
  subtitle->setText(u"early");  // the object does not exist yet
  ready(subtitle);
  EXPECT_FALSE(subtitle->isShown());
  const auto* text = static_cast<const ovn::D2aMessage*>(
      subtitle->layout().data().findObjectByHash(ovn::crc32String(D2aUltimateSubtitleText::kTextObject)));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->currentText().empty());
  subtitle->setText(u"First line");
  subtitle->show();
  EXPECT_TRUE(subtitle->isShown());
  EXPECT_TRUE(text->currentText().equals(u"First line"));
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(subtitle->layout().frame(), 0.0f);
  subtitle->setText(nullptr);
  EXPECT_TRUE(text->currentText().empty());
  subtitle->setTextById(ovn::crc32String("NO_TEXT_DATABASE"));
  EXPECT_TRUE(text->currentText().empty());
  subtitle->hide();
  EXPECT_FALSE(subtitle->isShown());
}

}  // namespace
}  // namespace vask
