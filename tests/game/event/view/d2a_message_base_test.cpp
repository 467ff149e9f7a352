// The message window base over a small window layout ("in" 0-10, "loop"
// 10-20, "out" 20-30, a text object): readiness and the resting frames of
// open, close and jumpToEnd, the pause rule, the online stretch, the text
// and a window without a layout.
#include "game/event/view/d2a_message_base.h"

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/input/controller.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/app/root_task.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_tag_helper.h"
#include "game/net/net_task.h"
#include "game/stage/pause_task.h"
#include "platform/file/file.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

// Puts a three-section layout into a memory file and drives a minimal concrete window over it. The
// loader and the fixture's task tree are stepped together until the window is active; each test
// then calls the window's methods and compares phase, animation state and exact layout frame. The
// pause test calls executePaused directly and the online test calls draw, so what changes there
// comes from that one call. The last test removes the layout altogether and expects every call to
// be harmless.
constexpr const char* kLayout = "test_message_window.d2b";

class TestWindow : public D2aMessageBase {
public:
  TestWindow(ovn::TaskBase* parent, const char* file) : D2aMessageBase(parent, "TestWindow", file) {}
  std::int32_t getViewKind() const override { return kViewTheater; }
  // Must hash the same name that addWindowLayout gives its text object, or the window finds no
  // text to set.
  std::uint32_t getTextObjectId() const override { return ovn::crc32String("m_text"); }
};

void addWindowLayout() {
  ovn::test::D2bLayout layout;
  // Neighbouring sections share a border frame: 10 is both the end of "in" and the start of
  // "loop", so a window resting at 10 has finished opening without entering the loop.
  layout.sections = {{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}};
  ovn::test::D2bObject text;
  text.type = 1;
  text.uniqueId = 1;
  text.nameId = ovn::crc32String("m_text");
  // Past the last section's end at 30, so the text object stays displayed through all three
  // sections.
  text.dispEnd = 40.0f;
  for (auto& channel : text.pos) channel = ovn::test::d2bValue(10.0f);
  for (auto& channel : text.color) channel = ovn::test::d2bValue(255.0f);
  text.text.push_back({0, u"start", 0});
  layout.objects = {text};
  const std::vector<std::uint8_t> bytes = ovn::test::writeD2b(layout);
  platform::file::addMemoryFile(kLayout, bytes.data(), bytes.size());
}

class D2aMessageBaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    addWindowLayout();
    // The layout file is registered just above, before the constructor names it. The window is not
    // loaded yet; tests call ready() first.
    window_ = new ("TestWindow") TestWindow(&root_, kLayout);
  }
  void TearDown() override {
    // The root is a member of the fixture, so only its children are destroyed here, while the
    // render manager and loader they use still exist.
    root_.destroyChildren();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // The loader is stepped before the tree, so tasks run after the loader's work for that frame.
  void frame() {
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(&root_);
  }
  void ready() {
    for (int i = 0; i < 50 && !window_->isActive(); ++i) frame();
    ASSERT_TRUE(window_->isActive());
  }
  bool playing() const { return (window_->window()->flags_ & ovn::D2aTask::kFlagPlaying) != 0; }
  // The cast relies on the layout's text object being a D2aMessage; a null result stays null.
  const ovn::D2aMessage* text() const { return static_cast<const ovn::D2aMessage*>(window_->getTextObject()); }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  TestWindow* window_ = nullptr;
};

TEST_F(D2aMessageBaseTest, ReadyOnceLoadedOnTheFirstFrameOfInAtLayer30AndDepthOfEntry11) {
  ASSERT_NE(window_->window(), nullptr);
  EXPECT_FALSE(window_->query());
  EXPECT_FALSE(playing());
  ready();
  ovn::D2aTask* layout = window_->window();
  // Several frames may have passed while loading, yet the layout must still stand on its first
  // frame.
  EXPECT_EQ(layout->frame(), 0.0f);
  EXPECT_FALSE(playing());
  EXPECT_TRUE(layout->flags_ & ovn::D2aTask::kFlagFractionalFrames);
  EXPECT_FALSE(layout->flags_ & ovn::D2aTask::kFlagLoop);
  // Channel 4 of the root position holds the depth, written as the value of its first key.
  EXPECT_EQ(layout->data().root.varPos.channels[4].keyAt(0)->value, -40.0f);
  EXPECT_EQ(layout->layer_, ovn::RenderManager::getInstance()->getLayerManager()->getLayer(30));
  EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseNone);
  EXPECT_EQ(window_->getAnimState(), D2aMessageBase::kAnimClosed);
  EXPECT_TRUE(window_->isIdle());
  // Unopened, execute moves nothing.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(layout->frame(), 0.0f);
}

TEST_F(D2aMessageBaseTest, OpenRestsOnTheEndOfInAndCloseOnTheEndOfOut) {
  ready();
  // Closing a window never opened plays nothing.
  window_->close();
  EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseNone);
  EXPECT_FALSE(playing());

  window_->open();
  EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseIn);
  EXPECT_EQ(window_->getAnimState(), D2aMessageBase::kAnimOpening);
  EXPECT_FALSE(window_->isIdle());
  // "in" lasts 10 frames; the limit of 20 leaves room, and the loop stops at the first idle frame.
  for (int i = 0; i < 20 && !window_->isIdle(); ++i) frame();
  EXPECT_EQ(window_->window()->frame(), 10.0f);
  EXPECT_EQ(window_->getAnimState(), D2aMessageBase::kAnimOpen);
  // The phase names the section last started and stays kPhaseIn after it ends; the animation state
  // is what tells opening from open.
  EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseIn);

  window_->close();
  EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseOut);
  EXPECT_EQ(window_->getAnimState(), D2aMessageBase::kAnimClosing);
  frame();
  EXPECT_FALSE(window_->isIdle());
  for (int i = 0; i < 20 && !window_->isIdle(); ++i) frame();
  EXPECT_EQ(window_->window()->frame(), 30.0f);
  EXPECT_EQ(window_->getAnimState(), D2aMessageBase::kAnimClosed);

  window_->reset();
  EXPECT_EQ(window_->window()->frame(), 0.0f);
  EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseNone);
}

TEST_F(D2aMessageBaseTest, JumpToEndSettlesOnTheLastFrameOfInAtTheNextExecute) {
  ready();
  window_->open();
  // Only the frame jumps at once, to the end of the play range. The window counts as open after
  // the next execute, which brings it to 10, the end of "in".
  window_->jumpToEnd();
  EXPECT_EQ(window_->window()->frame(), window_->window()->rangeEnd());
  frame();
  EXPECT_EQ(window_->window()->frame(), 10.0f);
  EXPECT_EQ(window_->getAnimState(), D2aMessageBase::kAnimOpen);
  EXPECT_TRUE(window_->isIdle());
}

TEST_F(D2aMessageBaseTest, AnOpeningWindowRunsWhilePausedOnlyUnderBit64Alone) {
  ready();
  ovn::RootTask::create();
  ovn::Controller::create();
  // The pause task hangs under the global root task, while the window belongs to the fixture's
  // root. The window therefore moves only through the direct executePaused calls below, and
  // destroying the global root leaves it alone.
  ovn::TaskBase* owner = new ("Owner") ovn::TaskBase(ovn::RootTask::getInstance(), "Owner", 0, 0);
  ovn::RootTask::getInstance()->queryChildren();
  PauseTask* pause = PauseTask::createInstance(owner);
  ASSERT_NE(pause, nullptr);
  ovn::RootTask::getInstance()->queryChildren();
  window_->open();
  // No pause at all: a paused execute is not asked for, and does nothing.
  window_->executePaused(0.1f);
  EXPECT_EQ(window_->window()->frame(), 0.0f);
  struct Case {
    std::uint32_t bits;
    bool runs;
  };
  // The pause bits are matched exactly, not tested as a mask: 64 | 32 contains bit 64 and still
  // holds the window, while 64 alone lets it run.
  for (const Case c : {Case{32, false}, Case{64 | 32, false}, Case{64, true}}) {
    pause->requestPause(c.bits);
    // A request takes effect at swapStep, so both the pause and the resume are followed by one
    // before being checked.
    pause->swapStep();
    ASSERT_TRUE(pause->isPausedExactly(c.bits)) << c.bits;
    const float before = window_->window()->frame();
    window_->executePaused(0.1f);
    EXPECT_EQ(window_->window()->frame() > before, c.runs) << c.bits;
    // Resuming the same bits clears the pause fully; a leftover 32 would turn the last case into
    // 64 | 32 and stop the window.
    pause->requestResume(c.bits);
    pause->swapStep();
    ASSERT_FALSE(pause->isPaused());
  }
  ovn::RootTask::getInstance()->destroyNow();
  ovn::Controller::destroy();
  EXPECT_EQ(PauseTask::getInstance(), nullptr);
}

TEST_F(D2aMessageBaseTest, OnlineTheRootIsStretched) {
  ready();
  // A reference into the live layout data, so each check below reads what the latest draw wrote to
  // the root.
  const ovn::D2aVarPos& root = window_->window()->data().root.varPos;
  window_->draw(0.0f);
  EXPECT_NE(root.channels[2].keyAt(0)->value, 2.0f);
  NetTask* net = NetTask::create(&root_);
  ASSERT_NE(net, nullptr);
  // The net task existing is not enough; the stretch appears only once its online flag is set.
  window_->draw(0.0f);
  EXPECT_NE(root.channels[2].keyAt(0)->value, 2.0f);
  net->setOnlineFlag(1, true);
  window_->draw(0.0f);
  EXPECT_EQ(root.channels[2].keyAt(0)->value, 2.0f);
  EXPECT_EQ(root.channels[3].keyAt(0)->value, 1.9852941f);
}

TEST_F(D2aMessageBaseTest, TextIsSetClearedAndCounted) {
  ovn::TextTagHelper::createInstance();
  ready();
  ASSERT_NE(text(), nullptr);
  window_->setText(ovn::SimpleStringWide(u"Hello"));
  EXPECT_TRUE(text()->currentText().equals(u"Hello"));
  EXPECT_EQ(window_->countTextChars(ovn::SimpleStringWide(u"Hello")), 5u);
  // Five units give a count of 4, since the line break is not counted.
  EXPECT_EQ(window_->countTextChars(ovn::SimpleStringWide(u"ab\ncd")), 4u);
  // An empty string replaces the text instead of leaving "Hello" in place.
  window_->setText(ovn::SimpleStringWide());
  EXPECT_TRUE(text()->currentText().empty());
  ovn::TextTagHelper::destroyInstance();
}

// A window without a layout (as when its allocation fails): ready, idle,
// closed and silent.
TEST_F(D2aMessageBaseTest, AWindowWithoutALayoutIsReadyIdleAndSilent) {
  struct Bare : TestWindow {
    explicit Bare(ovn::TaskBase* parent) : TestWindow(parent, nullptr) { destroyLayout(); }
    // Takes the place of a failed allocation: the destructor is run by hand, then the memory is
    // released, and the pointer is cleared so that later calls see no layout. It runs in the
    // constructor, before any query or execute can touch the window.
    void destroyLayout() {
      d2a_window_->~D2aTask();
      ovn::memory::release(d2a_window_);
      d2a_window_ = nullptr;
    }
  };
  Bare* bare = new ("Bare") Bare(&root_);
  // True without a single frame, since there is nothing to wait for.
  EXPECT_TRUE(bare->query());
  bare->open();
  bare->close();
  bare->jumpToEnd();
  bare->reset();
  bare->setText(ovn::SimpleStringWide(u"x"));
  bare->execute(0.1f);
  bare->draw(0.0f);
  EXPECT_TRUE(bare->isIdle());
  // open() and jumpToEnd() have both been called, yet the state stays closed and the phase none,
  // so nothing waits on an animation that cannot play.
  EXPECT_EQ(bare->getAnimState(), D2aMessageBase::kAnimClosed);
  EXPECT_EQ(bare->getTextObject(), nullptr);
  EXPECT_EQ(bare->countTextChars(ovn::SimpleStringWide(u"x")), 0u);
  EXPECT_EQ(bare->phase(), D2aMessageBase::kPhaseNone);
  EXPECT_EQ(bare->getMessagePos()[0], 0.0f);
}

}  // namespace
}  // namespace vask
