// The another-battle view in the game booted in this process over the
// sample tree: it loads its layout and parts on the main menu, opens with
// the unlock panel coming in after the layout's "in", and shows the stage
// card, ranks and map background. The same background twice loads once; a
// new one while the last still loads hands that to a DelayDeleteTask, and
// only the newest is ever shown; 300 frames of switching leave no deleter
// behind. Nothing is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/root_task.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "game/flow/menu_task.h"
#include "game/menu/gallery/d2a_another_battle_menu.h"
#include "game/ui/d2a_preview_panels.h"
#include "game/ui/d2a_stage_button.h"
#include "game/ui/delay_delete_task.h"
#include "tests/game/menu_boot.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tests/support/stage_widget_layout_writer.h"

namespace vask::test {
namespace {

using ovn::test::kAnotherBattleBackgrounds;

// The delayed deletes under the root task, and whether one holds object.
std::vector<const DelayDeleteTask*> deleters() {
  std::vector<const DelayDeleteTask*> found;
  const ovn::RootTask* root = ovn::RootTask::getInstance();
  for (const ovn::TaskBase* t = root ? root->firstChild() : nullptr; t; t = t->nextSibling()) {
    if (const auto* d = dynamic_cast<const DelayDeleteTask*>(t)) found.push_back(d);
  }
  return found;
}
bool heldByADeleter(const void* object) {
  for (const DelayDeleteTask* d : deleters()) {
    if (d->object() == object) return true;
  }
  return false;
}

class AnotherBattleViewBoot : public MenuBootTest {};

TEST_F(AnotherBattleViewBoot, TheViewOpensShowsAStageAndReplacesItsMapBackgroundThroughDelayedDeletes) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames));

  D2aAnotherBattleMenu* view = D2aAnotherBattleMenu::createInstance(MenuTask::getInstance());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(D2aAnotherBattleMenu::createInstance(MenuTask::getInstance()), view);
  ASSERT_TRUE(boot.runUntil([view] { return view->loadStep() == 3; }, SampleBoot::kLoadFrames));
  ASSERT_NE(view->unlockPanel(), nullptr);
  ASSERT_NE(view->stageInfo(), nullptr);
  float x = 0.0f, y = 0.0f;
  view->getMinimapAttachPos(x, y);
  EXPECT_FLOAT_EQ(x, ovn::test::kAnotherBattleMapAnchor[0]);
  EXPECT_FLOAT_EQ(y, ovn::test::kAnotherBattleMapAnchor[1]);

  // A locked stage: the unlock panel waits for the layout's "in".
  view->setUnlockText(u"Clear st001");
  view->setRank(1, 0);
  for (std::int32_t slot = 1; slot < 4; ++slot) view->setRank(-1, slot);
  view->setPlaceName(u"Plains");
  AnotherBattleStageCard card;
  card.title = u"Another 1";
  card.stageNumber = u"01";
  card.recordNumber = u"010";
  card.iconCount = 2;
  card.iconKinds[0] = 1;
  card.iconKinds[1] = 2;
  card.isNew = 1;
  view->setStageInfo(card);
  view->setThumbnail("bg01", 1);
  view->open(true);
  EXPECT_TRUE(view->isActive());
  EXPECT_TRUE(view->isUnlockInPending());
  EXPECT_FALSE(view->isOpened());
  ASSERT_TRUE(boot.runUntil([view] { return !view->isUnlockInPending(); }, 120));
  EXPECT_GE(view->layout()->frame(), view->layout()->getLabelEnd("in"));
  ASSERT_TRUE(boot.runUntil([view] { return view->isOpened(); }, 120));
  EXPECT_EQ(view->stageInfo()->iconCount(), 2);

  // The same background twice loads once.
  view->setMapBackground(kAnotherBattleBackgrounds[0]);
  const ovn::Texture* first = view->backgroundTexture();
  ASSERT_NE(first, nullptr);
  view->setMapBackground(kAnotherBattleBackgrounds[0]);
  EXPECT_EQ(view->backgroundTexture(), first);
  EXPECT_FALSE(heldByADeleter(first));
  // A new one while the first still loads: the first goes to a delayed
  // delete, and the second is the one shown.
  view->setMapBackground(kAnotherBattleBackgrounds[1]);
  const ovn::Texture* second = view->backgroundTexture();
  EXPECT_NE(second, first);
  EXPECT_TRUE(heldByADeleter(first));
  ASSERT_TRUE(boot.runUntil([view] { return !view->isBackgroundPending(); }, SampleBoot::kLoadFrames));
  EXPECT_EQ(view->backgroundTexture(), second);
  EXPECT_TRUE(second->isReady());
  // The first goes once its own load has ended.
  EXPECT_TRUE(boot.runUntil([first] { return !heldByADeleter(first); }, SampleBoot::kLoadFrames));

  // 300 frames of switching, every frame drawn: each replaced picture goes
  // through a delayed delete, and none is left once the switching stops.
  for (int frame = 0; frame < 300; ++frame) {
    view->setMapBackground(kAnotherBattleBackgrounds[frame % 2]);
    if (frame % 3 == 0) view->hideUnlock();
    if (frame % 3 == 1) view->setUnlockText(u"Clear st002");
    timedFrames(boot, 1);
  }
  EXPECT_TRUE(boot.runUntil([] { return deleters().empty(); }, SampleBoot::kLoadFrames)) << deleters().size();

  view->closeStart();
  ASSERT_TRUE(boot.runUntil([view] { return view->isClosed(); }, 120));
  view->closeEnd();
  EXPECT_FALSE(view->isActive());
  view->kill();
  EXPECT_TRUE(boot.runUntil([] { return D2aAnotherBattleMenu::getInstance() == nullptr; }, SampleBoot::kLoadFrames));
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
