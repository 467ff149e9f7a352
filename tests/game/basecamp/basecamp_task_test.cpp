// The home-base scene: what it sets while it lives and gives back, the
// briefing's return button by the chain's origin, its set-up steps, its
// start and the intro up to the base's tutorial.

#include "game/basecamp/basecamp_task.h"

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "game/sound/bgm.h"
#include "game/stage/scene_effect_area.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

class BasecampTaskTest : public FlowTest {
protected:
  BasecampTask* make(std::int32_t origin = 0) {
    BasecampSequenceParam param;
    param.stageName.assignCStr("st001");
    param.setName.assignCStr("camp_main");
    param.origin = origin;
    return BasecampTask::createInstance(&root_, param);
  }
};

TEST_F(BasecampTaskTest, TheSceneSetsTheFilterWeightsWhileItLivesAndGivesThemBack) {
  EXPECT_EQ(SceneEffectArea::getScreenFilterWeightA(), 0.3f);
  BasecampTask* camp = make();
  ASSERT_NE(camp, nullptr);
  EXPECT_EQ(BasecampTask::getInstance(), camp);
  EXPECT_EQ(make(), camp);  // one scene at a time
  EXPECT_EQ(camp->getSubscriptionMask(), 2593);
  EXPECT_TRUE(camp->skipsFadeIn());
  EXPECT_TRUE(camp->wantsAutoSave());
  EXPECT_EQ(SceneEffectArea::getScreenFilterWeightA(), 0.8f);
  EXPECT_EQ(SceneEffectArea::getScreenFilterWeightB(), 0.0f);
  camp->destroyNow();
  EXPECT_EQ(BasecampTask::getInstance(), nullptr);
  EXPECT_EQ(SceneEffectArea::getScreenFilterWeightA(), 0.3f);
  EXPECT_EQ(SceneEffectArea::getScreenFilterWeightB(), 0.6f);
}

TEST_F(BasecampTaskTest, TheBriefingReturnsToTheMainMenuOrStageSelectOnlyForAStoryStage) {
  // No stage list: no stage record, no return text for any origin.
  for (std::int32_t origin : {1, 2}) {
    BasecampTask* camp = make(origin);
    EXPECT_EQ(camp->getBriefingReturnTextId(), 0u) << origin;
    camp->destroyNow();
  }
  loadStages({{"st001", "", "camp_main", "", "b001", "", ""}});
  const struct {
    std::int32_t origin;
    std::uint32_t text;
  } cases[] = {{0, 0},
               {1, nameId("SYS_MENU_3-1_button_7")},
               {2, nameId("SYS_COMMON_return_mainmenu")},
               {3, 0},  // from the home base itself
               {4, 0}};
  for (const auto& c : cases) {
    BasecampTask* camp = make(c.origin);
    EXPECT_EQ(camp->getBriefingReturnTextId(), c.text) << c.origin;
    camp->destroyNow();
  }
}

TEST_F(BasecampTaskTest, SetUpSendsThePartnerToTheFollowerMarkerThenEnds) {
  std::vector<message::messageData>& actors = listen(4);
  BasecampTask* camp = make();
  camp->beginLoad();
  int steps = 1;
  while (!camp->stepLoad() && steps < 20) ++steps;
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(camp->getSetupStep(), 0);
  deliver();
  ASSERT_EQ(actors.size(), 1u);
  EXPECT_EQ(actors[0].code, BasecampTask::kCodePartnerStart);
  EXPECT_EQ(static_cast<std::uint32_t>(actors[0].data.intsB.at(0)), nameId("FOLLOWER_START_POSITION"));
  EXPECT_EQ(actors[0].data.intsA.at(0), static_cast<std::int32_t>(camp->getPartner().actorNameHash));
}

TEST_F(BasecampTaskTest, TheStartCoversTheScreenPlaysTheMusicAndTheIntroAsksForTutorial51) {
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::create(&root_);
  ASSERT_NE(fades, nullptr);
  std::vector<message::messageData>& tutorials = listen(32);
  BasecampTask* camp = make();
  const std::uint32_t playsBefore = bgmRequestCount();
  camp->sendStartReady();
  EXPECT_TRUE(fades->isCovering(1));
  EXPECT_FALSE(fades->isCovering(0));
  ASSERT_EQ(bgmRequestCount(), playsBefore + 1);
  const BgmRequest& bgm = lastBgmRequest();
  EXPECT_EQ(bgm.cueId, nameId("BGM_BASECAMP"));
  EXPECT_EQ(bgm.level, 1);
  EXPECT_EQ(bgm.layer, 1);
  EXPECT_TRUE(bgm.immediate);
  EXPECT_EQ(bgm.fadeIn, 1.0f);
  EXPECT_EQ(bgm.fadeOut, 1.0f);
  EXPECT_EQ(bgm.volume, 1.0f);
  EXPECT_FALSE(bgm.force);
  // Without a player actor there is no walk-in: the first frame fades in
  // and asks for the tutorial.
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_INTRO);
  camp->updateStage(0.1f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_INTRO_TUTORIAL);
  EXPECT_TRUE(fades->isUncovering(1));
  EXPECT_TRUE(fades->isUncovering(0));
  deliver();
  ASSERT_FALSE(tutorials.empty());
  EXPECT_EQ(tutorials.back().code, 100013);
  EXPECT_EQ(tutorials.back().data.intsB.at(0), 51);
  EXPECT_EQ(tutorials.back().data.bools.at(0), 1);
  // The tutorial's end moves the scene on, to free walking once no notice
  // is to be shown; a second end changes nothing.
  camp->updateStage(0.1f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_INTRO_TUTORIAL);
  message::sendMessageWithInt({32, 100014, 0}, 1, false, 51);
  deliver();
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_RESET_NOTICE);
  camp->updateStage(0.1f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_FREE_WALK);
  message::sendMessageWithInt({32, 100014, 0}, 1, false, 51);
  deliver();
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_FREE_WALK);
}

}  // namespace
}  // namespace vask::test
