// The screen task base in a task tree: a screen is ready once its layout
// has loaded but stands still until a phase is asked for; the phases as
// the base runs them; the cursor of a screen whose lists are empty; cancel
// and decide; the rows the highlight walks (never more than exist); the
// manual variant, ready at once.
#include "game/ui/d2a_base_task.h"

#include <gtest/gtest.h>

#include "engine/core/memory.h"
#include "engine/core/simple_string_wide.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

// A screen over a layout file, with row buttons on that layout.
class Screen : public D2ABaseTask {
public:
  Screen(ovn::TaskBase* parent, const char* file, std::int32_t rows) : D2ABaseTask(parent, "Screen", 0, 0) {
    if (file) {
      void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), "Screen::d2anime_", 0);
      d2anime_ = new (block) ovn::D2aTask(file, 1);
    }
    for (std::int32_t i = 0; i < rows; ++i) rowButtons_.push(D2aObjPlainButton());
  }
  ~Screen() override {
    if (!d2anime_) return;
    d2anime_->~D2aTask();
    ovn::memory::release(d2anime_);
  }
  void bindRows() {
    for (D2aObjPlainButton& row : rowButtons_) row = D2aObjPlainButton(d2anime_);
  }
  std::int32_t updates = 0;

protected:
  void onUpdate(float) override { ++updates; }
};

class D2ABaseTaskTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    test::D2aLayoutFiles::SetUp();
    addFile("screen.d2b", ovn::test::writeD2bLayout({{"in", 0, 10}, {"loop", 10, 40}, {"to_active", 40, 45}}));
  }
  // One frame of the tree: the query pass, the loader, the execute phase.
  void frame() {
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root_);
  }
  Screen* loadedScreen(std::int32_t rows = 0) {
    auto* screen = new ("Screen") Screen(root_, "screen.d2b", rows);
    for (int i = 0; i < 50 && !screen->isActive(); ++i) frame();
    EXPECT_TRUE(screen->isActive());
    return screen;
  }
};

TEST_F(D2ABaseTaskTest, AScreenNeverGivenAPhaseIsReadyButStandsStill) {
  Screen* screen = loadedScreen();
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(screen->updates, 0);
  EXPECT_FALSE(screen->isScreenActive());
  EXPECT_TRUE(screen->isPhase(0));
  EXPECT_TRUE(screen->isOpen());
  EXPECT_EQ(screen->getIndex0(), -1);
  EXPECT_FALSE(screen->isModeTwo());
}

TEST_F(D2ABaseTaskTest, PhasesRunAsTheBaseDrivesThem) {
  Screen* screen = loadedScreen();
  screen->requestPhase(1);
  EXPECT_TRUE(screen->isScreenActive());  // at once
  EXPECT_TRUE(screen->isPhase(1));
  frame();
  EXPECT_TRUE(screen->isPhase(2));
  EXPECT_EQ(screen->layout()->frame(), 10.0f);  // the start of "loop"
  EXPECT_EQ(screen->updates, 1);
  screen->requestPhase(3);
  frame();
  EXPECT_TRUE(screen->isPhase(4));
  EXPECT_FALSE(screen->isOpen());
  EXPECT_FALSE(screen->isScreenActive());
  frame();
  EXPECT_EQ(screen->updates, 2);  // closed: no more updates
  // 4 is no request; other values neither.
  screen->requestPhase(4);
  screen->requestPhase(-1);
  EXPECT_TRUE(screen->isPhase(4));
  screen->requestPhase(0);  // start: the next update opens
  EXPECT_TRUE(screen->isPhase(0));
}

TEST_F(D2ABaseTaskTest, CursorOfAScreenWithoutListItems) {
  Screen* screen = loadedScreen();
  for (const bool wrap : {true, false}) {
    MenuCursor* cursor = screen->getCursor();
    cursor->set(0, 0, 3, 5);
    cursor->setWrap(wrap);
    EXPECT_EQ(screen->cursorUp(), wrap);
    EXPECT_EQ(cursor->getIndex(), wrap ? 4 : 0);
    EXPECT_EQ(cursor->getTop(), wrap ? 2 : 0);
    EXPECT_EQ(played().count, 0u);  // silent
  }
  EXPECT_FALSE(screen->decide());
  EXPECT_EQ(played().count, 0u);
  EXPECT_FALSE(screen->isDecideFinished());
  EXPECT_TRUE(screen->cancel());
  EXPECT_EQ(played().last, "SYS_CANCEL");
  EXPECT_FALSE(screen->pageDown());  // the cursor's enabled flag is off

  // With items in the object list, the list moves (and sounds).
  D2aSelectListItem record;
  screen->getObjectList()->addItem(new D2aHudSelectD(), record);
  screen->getObjectList()->addItem(new D2aHudSelectD(), record);
  EXPECT_TRUE(screen->cursorDown());
  EXPECT_EQ(screen->getObjectList()->getCursor(), 1);
  EXPECT_EQ(played().last, "SYS_CURSOLE");
  EXPECT_TRUE(screen->decide());
  EXPECT_EQ(played().last, "SYS_SELECT");
}

TEST_F(D2ABaseTaskTest, HighlightWalksThePageButNeverMoreRowsThanExist) {
  Screen* screen = loadedScreen(4);
  screen->bindRows();
  screen->getCursor()->setPageSize(4);
  screen->highlightRow(2);
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(screen->getRowButton(i)->state(), i == 2 ? 1 : 4) << i;
  }
  screen->markRowSet(0);
  EXPECT_EQ(screen->getRowButton(0)->state(), 9);
  EXPECT_EQ(screen->getRowButton(3)->state(), 4);
  // A page larger than the rows: only the rows that exist.
  screen->getCursor()->setPageSize(10);
  screen->highlightRow(3);
  EXPECT_EQ(screen->getRowButton(3)->state(), 1);
  EXPECT_EQ(screen->getRowButton(4), nullptr);
}

TEST_F(D2ABaseTaskTest, ManualScreenIsReadyAtItsFirstQueryAndTextsNeedTheirServices) {
  auto* manual = new ("Manual") D2AManualBaseTask(root_, "Manual", 0, 0);
  EXPECT_TRUE(manual->query());
  manual->requestPhase(1);
  frame();
  EXPECT_TRUE(manual->isPhase(1));  // its owner drives it: the tree's update does nothing
  ovn::SimpleStringWide text(u"kept");
  manual->getText("SYS_ANY", text);  // no text database
  EXPECT_TRUE(text.equals(u"kept"));
  // The help bar hears every screen's caption, not its own.
  struct HelpBar : D2AManualBaseTask {
    using D2AManualBaseTask::D2AManualBaseTask;
    void receiveHelpMessage(const ovn::SimpleStringWide& t) override { shown = t; }
    ovn::SimpleStringWide shown;
  };
  auto* bar = new ("HelpBar") HelpBar(root_, "HelpBar", 0, 0);
  D2ABaseTask::setHelpBar(bar);
  manual->setHelpMessage(ovn::SimpleStringWide(u"hello"));
  EXPECT_TRUE(bar->shown.equals(u"hello"));
  bar->kill();
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(D2ABaseTask::getHelpBar(), nullptr);
  manual->setHelpMessage(ovn::SimpleStringWide(u"nobody"));
}

}  // namespace
}  // namespace vask
