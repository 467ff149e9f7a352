// The another-battle view over the graphics device stand-in, its layouts in
// memory: a missing text database leaves every part unbound; the unlock
// text brings an unlock panel that is out back in and leaves one coming in
// alone; and over 300 rendered frames of switching map backgrounds, every
// replaced picture, loaded or still loading, is held by a delayed delete
// past the frame that replaced it, and none is left behind.
#include "game/menu/gallery/d2a_another_battle_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/root_task.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_preview_panels.h"
#include "game/ui/delay_delete_task.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/stage_widget_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using ovn::test::kAnotherBattleBackgrounds;

// Each test builds the view under a real root task and drives it with step(), which runs the task
// tree, the loader and the renderer in the order of a game frame. Layouts and pictures come from
// memory files registered before the view exists, so loading still takes its usual steps over
// several frames. Whether the text database is installed before readyView() decides whether the
// view binds its parts. Replaced textures are followed by address, through the delayed-delete
// tasks found directly under the root.
class AnotherBattleMenuTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    for (auto& file : ovn::test::anotherBattleLayoutFiles()) addFile(file.name, file.bytes);
    for (auto& file : ovn::test::stageMapLayoutFiles()) addFile(file.name, file.bytes);
    for (auto& file : ovn::test::heroIconLayoutFiles()) addFile(file.name, file.bytes);
    for (auto& file : ovn::test::stageButtonLayoutFiles()) addFile(file.name, file.bytes);
    addFile("sys_white.dds", ovn::test::makeDds2D(4, 4, 1, 28).bytes());
    for (const char* picture : kAnotherBattleBackgrounds) addFile(picture, ovn::test::makeDds2D(4, 4, 1, 28).bytes());
    root_ = ovn::RootTask::create();
  }
  void TearDown() override {
    // The tree is taken down before the services its tasks use. The loader then collects what was
    // released before it is destroyed itself, and the memory files go after it.
    root_->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    DrawTest::TearDown();
  }
  static void addFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
  }
  static void withTexts() {
    // One text is enough: what matters to the view is that the database exists, so this has to run
    // before readyView().
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{"SYS_COMMON_index_mapinfo", u"Map"}});
    ASSERT_TRUE(ovn::TextDatabaseSystem::createInstance()->addLoadedFile(file.data(), file.size()));
  }
  // One frame of the tree, the loader and the renderer.
  void step() {
    const float dt = 1.0f / 30.0f;
    // Tasks are queried, executed and drawn before deletions are carried out, and the loader and
    // renderer follow. A texture replaced before the step therefore has to outlive the drawing of
    // this frame.
    root_->controlQuery();
    root_->controlExecute(dt);
    root_->controlDraw(dt);
    root_->controlDeleteTask();
    ovn::Loader::getInstance()->update();
    helper_->flushFrame();
    frame(dt);
  }
  template <class Done>
  bool runUntil(Done done, int limit = 200) {
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the last step.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }
  std::vector<const DelayDeleteTask*> deleters() const {
    std::vector<const DelayDeleteTask*> found;
    // Only direct children of the root are searched; a deleter placed deeper in the tree would not
    // be seen.
    for (const ovn::TaskBase* t = root_->firstChild(); t; t = t->nextSibling()) {
      if (const auto* d = dynamic_cast<const DelayDeleteTask*>(t)) found.push_back(d);
    }
    return found;
  }
  bool heldByADeleter(const void* object) const {
    for (const DelayDeleteTask* d : deleters()) {
      // Only the address is compared; the object itself is not read.
      if (d->object() == object) return true;
    }
    return false;
  }
  D2aAnotherBattleMenu* readyView() {
    D2aAnotherBattleMenu* view = D2aAnotherBattleMenu::createInstance(root_);
    // Load step 3 is the end of loading, reached with or without a text database.
    EXPECT_TRUE(runUntil([view] { return view->loadStep() == 3; }));
    return view;
  }

  ovn::RootTask* root_ = nullptr;
};

TEST_F(AnotherBattleMenuTest, WithoutTheTextDatabaseTheViewIsReadyWithNothingBound) {
  // A view needs a parent task; without one none is made.
  EXPECT_EQ(D2aAnotherBattleMenu::createInstance(nullptr), nullptr);
  D2aAnotherBattleMenu* view = readyView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->rootAnim(), nullptr);
  EXPECT_EQ(view->unlockPanel(), nullptr);
  EXPECT_EQ(view->stageInfo(), nullptr);
  // From here on each call meets parts that are null and must pass over them. With no animation to
  // wait for, open and closed are reported at once, without a step between.
  view->open(true);
  view->setUnlockText(u"x");
  view->setStageInfo(AnotherBattleStageCard{});
  view->setRank(0, 0);
  view->setThumbnail("bg01", 1);
  EXPECT_TRUE(view->isOpened());
  view->closeStart();
  EXPECT_TRUE(view->isClosed());
  // A whole frame, drawing included, must also pass with nothing bound.
  step();
}

TEST_F(AnotherBattleMenuTest, TheUnlockTextBringsAPanelThatIsOutBackIn) {
  withTexts();
  D2aAnotherBattleMenu* view = readyView();
  ASSERT_NE(view->unlockPanel(), nullptr);
  view->open(false);
  D2aObjPreviewUnlock* panel = view->unlockPanel();
  view->setUnlockText(u"Clear st001");
  EXPECT_TRUE(panel->isState(D2aObjSimpleInLoopOut2::kIn));
  step();
  // One step has moved the animation off its start, so a restart by the second text would show as
  // a different frame number.
  const float frame = panel->getFrame();
  view->setUnlockText(u"Clear st002");  // coming in: only the text changes
  EXPECT_FLOAT_EQ(panel->getFrame(), frame);
  view->hideUnlock();
  EXPECT_TRUE(panel->isState(D2aObjSimpleInLoopOut2::kOut));
  // The out animation must finish first, so that the next hide meets a panel that is already out
  // rather than one still leaving.
  ASSERT_TRUE(runUntil([panel] { return !panel->isPlaying(); }));
  view->hideUnlock();  // out already: stays out
  EXPECT_FALSE(panel->isPlaying());
  view->setUnlockText(u"Clear st003");
  EXPECT_TRUE(panel->isState(D2aObjSimpleInLoopOut2::kIn));
}

TEST_F(AnotherBattleMenuTest, BackgroundsSwitchedEveryFrameGoThroughDelayedDeletes) {
  withTexts();
  D2aAnotherBattleMenu* view = readyView();
  view->open(false);
  view->showMapBackground(true);
  int handedOver = 0;
  for (int i = 0; i < 300; ++i) {
    const ovn::Texture* before = view->backgroundTexture();
    // The same name is set again on the frames between changes and must not replace the texture,
    // or the count after the loop would be too high.
    view->setMapBackground(kAnotherBattleBackgrounds[(i / 7) % 2]);  // a change every 7 frames
    // A null texture has nothing to hand over, so the first picture is not counted.
    if (before && view->backgroundTexture() != before) {
      EXPECT_TRUE(heldByADeleter(before)) << i;
      ++handedOver;
    }
    step();
    if (before && view->backgroundTexture() != before) {
      EXPECT_TRUE(heldByADeleter(before)) << i;  // still there after the frame
    }
    // Deleters have to expire about as fast as they are made; a growing backlog would break this
    // limit.
    EXPECT_LE(deleters().size(), 8u);
  }
  // i / 7 runs from 0 to 42 over 300 frames, so the picture changes at i = 7, 14 and so on up to
  // 294: 42 times.
  EXPECT_EQ(handedOver, 42);
  // The last change came only a few frames before the loop's end, so its picture may still be
  // loading.
  ASSERT_TRUE(runUntil([view] { return !view->isBackgroundPending(); }));
  EXPECT_TRUE(view->backgroundTexture()->isReady());
  EXPECT_TRUE(runUntil([this] { return deleters().empty(); }, 10));
}

}  // namespace
}  // namespace vask
