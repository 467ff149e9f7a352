// The events' two small views over their layouts: the skip prompt (its
// set-up once loaded, the variants in and out, the arrow's cells) and the
// special-attack subtitle (hidden once loaded, shown on frame 0, its text
// replaced while shown, hidden again).
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/cpad.h"
#include "engine/app/pad_assignment.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/d2a_texture.h"
#include "engine/text/text_database_system.h"
#include "game/event/runtime/event_services.h"
#include "game/event/view/d2a_skip_anime.h"
#include "game/ui/key_help_glyphs.h"
#include "game/event/view/d2a_ultimate_subtitle_text.h"
#include "platform/file/file.h"
#include "tests/support/event_view_layout_writer.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

// Drives two event views as tasks under a root task, over layouts registered as in-memory files.
// Each view is created as a child of the root, and every step updates the loader and then runs one
// task frame, until the view becomes active. From there the tests call the view directly and read
// the outcome from its states, its layout frame, its texts or the UV keys of its pictures. The key
// glyph test also sets up the pad, the text database and the pause service, and takes them down
// itself.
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
    // The root is a fixture member and outlives TearDown, so its views are destroyed here by hand
    // while the render manager and the loader still exist.
    root_.destroyChildren();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void step() {
    // The loader goes first, so the views run their frame on the newest load state.
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(&root_);
  }
  // Steps up to 50 times until the view is active. The assertion ends only this helper, not the
  // test that called it.
  template <class View>
  void ready(View* view) {
    for (int i = 0; i < 50 && !view->hasFlags(ovn::TaskBase::kFlagActive); ++i) step();
    ASSERT_TRUE(view->hasFlags(ovn::TaskBase::kFlagActive));
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

// A picture's UV channels at frame 0 (-1 for a channel without a key
// there); empty without the picture.
std::vector<float> uvAtFrame0(ovn::D2aTask* task, const char* name) {
  const ovn::D2aVarUv* uv = task ? task->findTextureUv(ovn::crc32String(name)) : nullptr;
  if (!uv) return {};
  std::vector<float> out;
  for (const auto& channel : uv->channels) {
    // A key found for frame 0 counts only if it sits on frame 0 itself; otherwise the channel
    // reads as -1.
    const ovn::D2aKey<float>* key = channel.findKey(0);
    out.push_back(key && key->frame == 0 ? key->value : -1.0f);
  }
  return out;
}

std::vector<float> keyGlyph(const D2ASkipAnime& view) { return uvAtFrame0(view.skipState().task(), D2ASkipAnime::kKeyObject); }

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
  // The playIn made during loading is not replayed once the layout is there, so the prompt stays
  // hidden until it is asked for again.
  EXPECT_FALSE(view->isDisplayed());
  ASSERT_NE(view->skipState().task(), nullptr);
  ASSERT_NE(view->autoState().task(), nullptr);

  view->playIn(D2ASkipAnime::kKindSkip);
  EXPECT_TRUE(view->isDisplayed());
  EXPECT_TRUE(view->rootState().isState(D2aObjSimpleInLoopOut2::kIn));
  EXPECT_TRUE(view->skipState().isState(D2aObjSimpleInLoopOut2::kIn));
  // Nothing but the passing of frames takes the prompt from its in state to its loop; playOut
  // below changes the state at once, without a step.
  for (int i = 0; i < 12; ++i) step();
  EXPECT_TRUE(view->skipState().isState(D2aObjSimpleInLoopOut2::kLoop));
  view->playOut(D2ASkipAnime::kKindSkip);
  EXPECT_TRUE(view->skipState().isState(D2aObjSimpleInLoopOut2::kOut));

  // The fast-forward variant stops the skip prompt.
  view->stopAll();
  view->playIn(D2ASkipAnime::kKindFastForward);
  EXPECT_TRUE(view->autoState().isState(D2aObjSimpleInLoopOut2::kIn));
  EXPECT_FALSE(view->skipState().isPlaying());
  // Indices outside the range are ignored and leave the value at -1: 3 is already too high, while
  // 2 is accepted below.
  for (const std::int32_t index : {3, -1}) {
    view->setArrowFrame(index);
    EXPECT_EQ(view->arrowFrame(), -1) << index;
  }
  view->setArrowFrame(2);
  EXPECT_EQ(view->arrowFrame(), 2);
  // Cell 2 covers u from 0 to 0.5 and v from 0.5 to 1, listed as left, top, right, bottom.
  EXPECT_EQ(uvAtFrame0(view->autoState().task(), "t_arrow_00"), (std::vector<float>{0.0f, 0.5f, 0.5f, 1.0f}));
  // An unknown kind changes nothing, so the fast-forward prompt stays in its in state.
  view->playOut(7);
  EXPECT_TRUE(view->autoState().isState(D2aObjSimpleInLoopOut2::kIn));
}

// The edges are listed in the order of the picture's UV channels, so the result compares directly
// with keyGlyph.
std::vector<float> glyphOf(std::uint32_t code) {
  const ovn::ButtonIconRect rect = getKeyGlyphRect(code, 1);
  return {rect.left, rect.top, rect.right, rect.bottom};
}

// Kept at namespace scope so that the service's lambda reads the current value without a capture.
std::uint32_t pausedBits = 0;

TEST_F(D2aEventPromptsTest, TheSkipKeysGlyphFollowsTheAssignmentAndOnlyPauseBitOneFreezesThePrompt) {
  ovn::CPAD::create(0);
  ovn::TextDatabaseSystem::createInstance();
  EventServices services;
  services.isPausedBy = [](std::uint32_t mask) { return (pausedBits & mask) != 0; };
  // The services are a local object passed by address, so they have to be unset before this test
  // returns.
  setEventServices(&services);
  D2ASkipAnime* view = D2ASkipAnime::create(&root_);
  ready(view);
  view->playIn(D2ASkipAnime::kKindSkip);
  step();
  const std::vector<float> before = glyphOf(0x10008);
  EXPECT_EQ(keyGlyph(*view), before);

  // Menu key 6 moved to another button: the next frame shows its glyph.
  ovn::CPADWork work = ovn::CPAD::getInstance()->getWork();
  work.menuMasks[8] = work.menuMasks[2];
  ASSERT_TRUE(ovn::CPAD::getInstance()->setWork(work));
  const std::vector<float> after = glyphOf(0x10008);
  // The comparison below means something only if the two buttons have different glyphs. The same
  // code gives both, because the lookup depends on the current assignment.
  ASSERT_NE(after, before);
  // Changing the assignment does not touch the picture by itself; the view renews it in its next
  // frame.
  EXPECT_EQ(keyGlyph(*view), before);
  step();
  EXPECT_EQ(keyGlyph(*view), after);

  struct Case {
    std::uint32_t bits;
    bool runs;
  };
  // The prompt freezes when bit 1 is among the paused bits: 1 | 32 shares it and stops the
  // animation, while 32 or 64 alone lets the frame advance.
  for (const Case c : {Case{1, false}, Case{1 | 32, false}, Case{32, true}, Case{64, true}}) {
    pausedBits = c.bits;
    const float frame = view->skipState().task()->frame();
    view->executePaused(1.0f / 30.0f);
    EXPECT_EQ(view->skipState().task()->frame() > frame, c.runs) << c.bits;
  }
  pausedBits = 0;
  setEventServices(nullptr);
  // The view is destroyed before the text database and the pad, which this test created itself and
  // which are gone by the time TearDown runs.
  root_.destroyChildren();
  ovn::TextDatabaseSystem::destroyInstance();
  ovn::CPAD::destroy();
}

TEST_F(D2aEventPromptsTest, TheSubtitleShowsOnFrameZeroAndTakesNewTextWhileShown) {
  D2aUltimateSubtitleText* subtitle = D2aUltimateSubtitleText::create(&root_);
  ASSERT_NE(subtitle, nullptr);
  subtitle->setText(u"early");  // the object does not exist yet
  ready(subtitle);
  EXPECT_FALSE(subtitle->isShown());
  // The pointer is kept for the whole test, so each check reads the live object after the call
  // before it.
  const auto* text = static_cast<const ovn::D2aMessage*>(
      subtitle->layout().data().findObjectByHash(ovn::crc32String(D2aUltimateSubtitleText::kTextObject)));
  ASSERT_NE(text, nullptr);
  // Text set before the object existed is dropped, not kept for later.
  EXPECT_TRUE(text->currentText().empty());
  subtitle->setText(u"First line");
  subtitle->show();
  EXPECT_TRUE(subtitle->isShown());
  EXPECT_TRUE(text->currentText().equals(u"First line"));
  for (int i = 0; i < 5; ++i) step();
  // The layout stays on frame 0 however many frames pass while the subtitle is shown.
  EXPECT_EQ(subtitle->layout().frame(), 0.0f);
  subtitle->setText(nullptr);
  EXPECT_TRUE(text->currentText().empty());
  // This test creates no text database, and a lookup by id then has to end in an empty text.
  subtitle->setTextById(ovn::crc32String("NO_TEXT_DATABASE"));
  EXPECT_TRUE(text->currentText().empty());
  subtitle->hide();
  EXPECT_FALSE(subtitle->isShown());
}

}  // namespace
}  // namespace vask
