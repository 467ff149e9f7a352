// The home-base scene: what it sets while it lives and gives back, the
// briefing's return button by the chain's origin, its set-up steps, its
// start and the intro up to the base's tutorial, the user record it reads
// and writes, the heroes it shows and what it hands the next stage.

#include "game/basecamp/basecamp_task.h"

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/core/random.h"
#include "engine/render/device/graphics_context.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/chara/kind/command_list.h"
#include "game/actor/actor_manager.h"
#include "game/actor/send_state_manager.h"
#include "game/database/basecamp.h"
#include "game/event/event2d/event2d_manager.h"
#include "game/database/difficulty_db.h"
#include "game/database/kizuna_level_db.h"
#include "game/database/myroom.h"
#include "game/stage/game_task.h"
#include "game/database/stage_set.h"
#include "game/flow/sequence_vask_data.h"
#include "game/hud/d2a_action_keyhelp.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/menu/pause/pause_menu_task.h"
#include "game/ui/common_dialog.h"
#include "game/save/user_slot_data.h"
#include "game/sound/bgm.h"
#include "game/stage/scene_effect_area.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/stage_set_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

class BasecampTaskTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    record_ = std::make_unique<UserSlotData>();
    record_->resetForNewGame();
    // Every main hero but 7 is known.
    CommandList::createInstance()->fill(31, [](std::int32_t index) { return index == 7 ? 0 : index; });
  }
  void TearDown() override {
    CommandList::destroyInstance();
    FlowTest::TearDown();
  }
  BasecampTask* make(std::int32_t origin = 0) {
    BasecampSequenceParam param;
    param.stageName.assignCStr("st001");
    param.setName.assignCStr("camp_main");
    param.origin = origin;
    return BasecampTask::createInstance(&root_, param);
  }
  // "st001" with a story index (or none), the heroes its record lets the
  // player select and those it lets into the stage.
  void loadStage(bool indexed, const std::map<std::int32_t, std::int32_t>& selectable,
                 const std::map<std::int32_t, std::int32_t>& allowed, const char* stageSet = "b001") {
    static constexpr std::int32_t kKinds[26] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                14, 15, 16, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    ovn::test::DbRecord row(StageList::kRecordSize);
    row.text(0, "st001").text(8, indexed ? "1" : "").text(24, "camp_main").text(40, stageSet);
    for (std::uint32_t i = 0; i < 26; ++i) {
      if (auto it = selectable.find(kKinds[i]); it != selectable.end()) row.i32(80 + 4 * i, it->second);
      if (auto it = allowed.find(kKinds[i]); it != allowed.end()) row.i32(184 + 4 * i, it->second);
    }
    addRecordFile(StageList::kPath, {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                               {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, {row})});
    ASSERT_TRUE(load(*StageList::createInstance()));
  }
  void own(std::int32_t hero) { record_->hero(hero).playable.unlock(); }
  // The scene from its start to free walking (no player: no walk-in).
  void startWalking(BasecampTask* camp) {
    camp->sendStartReady();
    camp->updateStage(0.1f);
    message::sendMessageWithInt({32, 100014, 0}, 1, false, 51);
    deliver();
    camp->updateStage(0.1f);
    ASSERT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_FREE_WALK);
  }
  // Frames of the scene (messages delivered after each) until it walks
  // freely again; whether it did within limit.
  bool returnToWalking(BasecampTask* camp, int limit = 100) {
    for (int i = 0; i < limit && camp->getState() != BasecampTask::STATE_BASECAMP_FREE_WALK; ++i) {
      camp->updateStage(1.0f / 30.0f);
      if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) fades->postExecute(1.0f / 30.0f);
      deliver();
    }
    return camp->getState() == BasecampTask::STATE_BASECAMP_FREE_WALK;
  }

  std::unique_ptr<UserSlotData> record_;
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
  // The minimap, a child of the scene, has not loaded: set-up waits for it
  // before showing it; without a minimap it goes on.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(camp->stepLoad());
  EXPECT_EQ(camp->getSetupStep(), 3);
  ASSERT_NE(MinimapHud::getInstance(), nullptr);
  EXPECT_TRUE(MinimapHud::getInstance()->isLoadRequested());
  MinimapHud::getInstance()->destroyNow();
  int steps = 1;
  while (!camp->stepLoad() && steps < 20) ++steps;
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(camp->getSetupStep(), 0);
  deliver();
  ASSERT_EQ(actors.size(), 1u);
  EXPECT_EQ(actors[0].code, BasecampTask::kCodePartnerStart);
  EXPECT_EQ(static_cast<std::uint32_t>(actors[0].data.intsA.at(0)), nameId("FOLLOWER_START_POSITION"));
  EXPECT_EQ(actors[0].data.intsA.at(1), static_cast<std::int32_t>(camp->getPartner().actorNameHash));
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

TEST_F(BasecampTaskTest, TheSceneMakesItsMenusMinimapAndKeyHelp) {
  loadStage(false, {}, {});
  BasecampTask* camp = make(1);
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->parent(), camp);
  EXPECT_EQ(menu->currentPageId(), -1);
  PauseMenuTask* pause = PauseMenuTask::getInstance();
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->kind(), 1);
  EXPECT_TRUE(pause->isOutsideList());
  EXPECT_EQ(pause->returnTextId(), camp->getBriefingReturnTextId());
  ASSERT_NE(camp->getActionKeyhelp(), nullptr);
  EXPECT_EQ(camp->getActionKeyhelp(), D2aActionKeyhelp::getInstance());
  camp->destroyNow();
  EXPECT_EQ(BasecampMenuTask::getInstance(), nullptr);
  EXPECT_EQ(PauseMenuTask::getInstance(), nullptr);
  EXPECT_EQ(MinimapHud::getInstance(), nullptr);
}

TEST_F(BasecampTaskTest, TheStatesFollowThePauseMenuTheMenusAndTheDoors) {
  std::vector<message::messageData>& actors = listen(4);
  BasecampTask* camp = make();
  camp->sendStartReady();
  camp->updateStage(0.1f);
  message::sendMessageWithInt({32, 100014, 0}, 1, false, 51);
  deliver();
  camp->updateStage(0.1f);
  ASSERT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_FREE_WALK);

  // The pause menu holds no pages: it refuses and the base walks on.
  camp->openPauseMenu();
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_PAUSE);
  deliver();
  deliver();
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_FREE_WALK);
  EXPECT_FALSE(BasecampMenuTask::getInstance()->isPauseRequested());

  // The briefing's door opens the briefing top page; its close to the field
  // walks the player back out of that door.
  message::postMessageFloatBool({32, 100050, 0}, 1, false, 1, 1);
  deliver();
  camp->onDecide();
  EXPECT_EQ(camp->getOpenedZone(), 1);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_MENU_OPENING);
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  ASSERT_EQ(menu->currentPageId(), 31);
  camp->updateStage(0.1f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_MENU);
  menu->currentPage()->setNextPageId(MenuTaskBase::kLeaveLevel);
  menu->currentPage()->setState(MenuPageBase::kStateClosed);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_RETURN);
  EXPECT_EQ(camp->getOpenedZone(), 1);
  menu->execute(0.0f);
  EXPECT_EQ(menu->currentPageId(), -1);
  EXPECT_TRUE(returnToWalking(camp));
  message::postMessageFloatBool({32, 100050, 0}, 1, false, 1, 0);
  deliver();

  // A pause menu that opens: the menu opens for one frame, then is open;
  // its pages' close to the field returns the base to walking.
  PauseMenuTask::getInstance()->destroyNow();
  camp->openPauseMenu();
  deliver();
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_PAUSE);
  message::sendMessageData({1, 38, 0});
  deliver();
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_MENU_OPENING);
  actors.clear();
  camp->updateStage(0.1f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_MENU);
  deliver();
  ASSERT_EQ(actors.size(), 1u);
  EXPECT_EQ(actors[0].code, 40014);
  EXPECT_EQ(actors[0].data.bools.at(0), 0);
  camp->updateStage(0.1f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_MENU);
  message::sendMessageData({1, 39, 0});
  deliver();
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_RETURN);
  EXPECT_EQ(camp->getOpenedZone(), -1);
  actors.clear();
  EXPECT_TRUE(returnToWalking(camp));
  // No door to come back out of: no room entry, only the gadgets' 40014.
  ASSERT_EQ(actors.size(), 1u);
  EXPECT_EQ(actors[0].code, 40014);
  EXPECT_EQ(actors[0].data.bools.at(0), 1);
  // A second close finds no pause asked for and changes nothing.
  message::sendMessageData({1, 39, 0});
  deliver();
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_FREE_WALK);
  // The pause key is ignored while blocked.
  camp->setPauseBlocked(true);
  EXPECT_TRUE(camp->isPauseBlocked());
  // The scene base still hears its own codes beside the scene's handler.
  message::sendMessageData({1, GameSequenceBase::kCodePause, 0});
  deliver();
  EXPECT_TRUE(camp->isPausedByMessage());
  message::sendMessageData({1, GameSequenceBase::kCodeResume, 0});
  deliver();
  EXPECT_FALSE(camp->isPausedByMessage());
}

// The briefing's door: its key help, decide's fade and the menu states,
// the menu's close and the return out of that door.
TEST_F(BasecampTaskTest, TheBriefingDoorShowsItsKeyHelpOpensThePageAndReturnsThePlayerThroughIt) {
  const bool ownsGraphics = ovn::GraphicsContext::create();
  ovn::GraphicsContext::getInstance()->renderWidth_.store(1920);
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
      {{.key = "SYS_MENU_basecamp_room_keyhelp_01", .text = u"Briefing room"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::create(&root_);
  std::vector<message::messageData>& actors = listen(4);
  std::vector<message::messageData>& menus = listen(2);
  std::vector<message::messageData>& stage = listen(512);
  BasecampTask* camp = make();
  startWalking(camp);
  D2aActionKeyhelp* keyhelp = camp->getActionKeyhelp();
  ASSERT_NE(keyhelp, nullptr);

  // Doors of no room change nothing; the briefing's door shows its key
  // help in slot 1 at half the screen's width.
  message::postMessageFloatBool({32, 100050, 0}, 1, false, 5, 1);
  message::postMessageFloatBool({32, 100050, 0}, 1, false, -1, 1);
  deliver();
  camp->updateStage(0.1f);
  EXPECT_FALSE(keyhelp->isShown(1));
  message::postMessageFloatBool({32, 100050, 0}, 1, false, 1, 1);
  deliver();
  camp->updateStage(0.1f);
  ASSERT_TRUE(keyhelp->isShown(1));
  EXPECT_FALSE(keyhelp->isShown(0));
  EXPECT_EQ(std::u16string(keyhelp->slot(1).text.c_str()), u"Briefing room");
  EXPECT_FLOAT_EQ(keyhelp->slot(1).position[0], 960.0f);
  EXPECT_FLOAT_EQ(keyhelp->slot(1).position[1], 750.0f);

  // Decide covers channel 1 in black over 0.4 s and opens page 31 through
  // the menu's opening (5) into the menu (6).
  camp->onDecide();
  EXPECT_TRUE(fades->isCovering(1));
  EXPECT_FLOAT_EQ(fades->channel(1).duration, 0.4f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_MENU_OPENING);
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  EXPECT_EQ(menu->currentPageId(), 31);
  camp->updateStage(0.1f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_MENU);
  EXPECT_FALSE(keyhelp->isShown(1));

  // The page's close to the field: 180021 0 and 20018 0, then the return
  // tells the menus' end (180017 1), the door to place the player and the
  // partner (40080 [1], [player, partner]) and the gadgets their activity
  // (40014 1) as the player walks again.
  deliver();
  actors.clear();
  stage.clear();
  menu->currentPage()->setNextPageId(MenuTaskBase::kLeaveLevel);
  menu->currentPage()->setState(MenuPageBase::kStateClosed);
  deliver();
  auto codes = [](const std::vector<message::messageData>& heard, std::int32_t code) {
    std::vector<message::messageData> found;
    for (const auto& m : heard) {
      if (m.code == code) found.push_back(m);
    }
    return found;
  };
  ASSERT_EQ(codes(menus, 20018).size(), 1u);
  EXPECT_EQ(codes(menus, 20018)[0].data.bools.at(0), 0);
  ASSERT_EQ(codes(stage, 180021).size(), 2u);
  EXPECT_EQ(codes(stage, 180021)[0].data.bools.at(0), 0);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_RETURN);
  menu->execute(0.0f);
  message::postMessageFloatBool({32, 100050, 0}, 1, false, 1, 0);
  ASSERT_TRUE(returnToWalking(camp));
  const auto entries = codes(actors, 40080);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].data.intsB.at(0), 1);
  ASSERT_EQ(entries[0].data.intsA.size(), 2u);
  EXPECT_EQ(entries[0].data.intsA.at(0), 0);  // no player actor here
  EXPECT_EQ(static_cast<std::uint32_t>(entries[0].data.intsA.at(1)), camp->getCurrentPartner().actorNameHash);
  ASSERT_EQ(codes(actors, 40014).size(), 1u);
  EXPECT_EQ(codes(actors, 40014)[0].data.bools.at(0), 1);
  ASSERT_EQ(codes(stage, 180017).size(), 1u);
  EXPECT_EQ(codes(stage, 180017)[0].data.bools.at(0), 1);
  EXPECT_FALSE(fades->isCovering(1));
  ovn::TextDatabaseSystem::destroyInstance();
  if (ownsGraphics) ovn::GraphicsContext::destroy();
}

// Over the briefing's page: the pause key asks nothing while the page still
// opens, and asks the pause menu once it is active, whose refusal gives the
// page back. A gender changed in the menus brings the other master back.
TEST_F(BasecampTaskTest, APageStillOpeningOpensNoPauseAndAChangedGenderComesBackAsTheOtherMaster) {
  GameTask* game = GameTask::createInstance(&root_);
  ASSERT_NE(game, nullptr);
  game->setGender(0);
  BasecampTask* camp = make();
  startWalking(camp);
  message::postMessageFloatBool({32, 100050, 0}, 1, false, 1, 1);
  deliver();
  camp->onDecide();
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  ASSERT_EQ(menu->currentPageId(), 31);
  camp->updateStage(0.1f);
  ASSERT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_MENU);
  ASSERT_EQ(menu->currentPage()->state(), MenuPageBase::kStateWaitOpen);
  camp->openPauseMenu();
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_MENU);
  EXPECT_FALSE(menu->isPauseRequested());

  menu->currentPage()->setState(MenuPageBase::kStateActive);
  camp->openPauseMenu();
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_PAUSE);
  EXPECT_TRUE(menu->isPauseRequested());
  message::sendMessageData({1, 37, 0});
  deliver();
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_MENU);
  EXPECT_FALSE(menu->isPauseRequested());
  EXPECT_EQ(menu->currentPage()->state(), MenuPageBase::kStateWaitOpen);

  game->setGender(1);
  std::vector<message::messageData>& stage = listen(512);
  menu->currentPage()->setNextPageId(MenuTaskBase::kLeaveLevel);
  menu->currentPage()->setState(MenuPageBase::kStateClosed);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_RETURN);
  EXPECT_EQ(game->getPlayerCharaKind(), 302);
  menu->execute(0.0f);
  EXPECT_TRUE(returnToWalking(camp));
  // The new player is put back where the old one stood, its play started
  // again and its input allowed, in that order.
  std::vector<std::int32_t> restart;
  for (const auto& m : stage) {
    if (m.code == 180016 || m.code == 180018 || m.code == 180058) restart.push_back(m.code);
  }
  EXPECT_EQ(restart, (std::vector<std::int32_t>{180016, 180018, 180058}));
}

TEST_F(BasecampTaskTest, ChangedSelectionsShowTheResetNoticeAfterTheIntro) {
  loadStage(true, {{1, 1}}, {{1, 1}});
  record_->setSupportHeroId(0, 2);  // not selectable here
  BasecampTask* camp = make();
  camp->readUserRecord(*record_);
  ASSERT_TRUE(camp->hasResetNotice());
  camp->sendStartReady();
  camp->updateStage(0.1f);
  message::sendMessageWithInt({32, 100014, 0}, 1, false, 51);
  deliver();
  camp->updateStage(0.1f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_RESET_NOTICE);
  EXPECT_TRUE(isAnyDialogOpen());
  camp->updateStage(0.1f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_RESET_NOTICE);
  closeAllDialogs();
  camp->updateStage(0.1f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_FREE_WALK);
  EXPECT_FALSE(camp->hasResetNotice());
}

TEST_F(BasecampTaskTest, ReadingTheRecordFitsThePartnerAndSupportsToTheStage) {
  // Heroes 1 and 2 may be selected here; 24 may not.
  loadStage(true, {{1, 1}, {2, 1}}, {{1, 1}, {2, 1}});
  loadTutorials({51, 52, 53});
  own(5);
  record_->selectHero(5);
  record_->setSupportHeroId(0, 2);
  record_->setSupportHeroId(1, 1);
  record_->setTutorialState(1, 1);
  BasecampTask* camp = make();
  camp->readUserRecord(*record_);
  // Free selection counts only once its flag is unlocked: the owned partner
  // 5 is not selectable, 24 neither, so the first selectable hero follows.
  EXPECT_FALSE(camp->isFreeHeroSelection());
  EXPECT_EQ(camp->getBasecampData().menuData.partner, 1);
  EXPECT_EQ(camp->getPartner().charaId, 1);
  EXPECT_EQ(camp->getBasecampData().supports[0], 2);
  EXPECT_EQ(camp->getBasecampData().supports[1], -1);  // the partner itself
  EXPECT_TRUE(camp->hasResetNotice());
  EXPECT_EQ(camp->getUnlockedTutorials().count(), 1u);
  EXPECT_TRUE(camp->isTutorialUnlocked(52));
  // A tutorial shown in the base joins the list once.
  for (int i = 0; i < 2; ++i) message::postMessageFloatLocal({2048, 220120, 0}, 53);
  deliver();
  EXPECT_EQ(camp->getUnlockedTutorials().count(), 2u);
  EXPECT_TRUE(camp->isTutorialUnlocked(53));
  camp->destroyNow();

  // With the flag the owned partner stays and nothing is reset.
  record_->setFlagAt(BasecampTask::kFreeSelectionFlag, 1);
  record_->setSupportHeroId(1, -1);
  camp = make();
  camp->readUserRecord(*record_);
  EXPECT_TRUE(camp->isFreeHeroSelection());
  EXPECT_EQ(camp->getBasecampData().menuData.partner, 5);
  EXPECT_FALSE(camp->hasResetNotice());
  // The copy goes back into the record.
  camp->getBasecampData().qp = 4321;
  camp->writeUserRecord(*record_);
  EXPECT_EQ(record_->money(), 4321);
  camp->destroyNow();

  // A partner the stage lets in nowhere and no selectable hero: 24.
  endTasks();
  StageList::destroyInstance();
  loadStage(true, {}, {});
  record_->setFlagAt(BasecampTask::kFreeSelectionFlag, 0);
  camp = make();
  camp->readUserRecord(*record_);
  EXPECT_EQ(camp->getBasecampData().menuData.partner, 24);
  EXPECT_EQ(camp->getPartner().charaId, 24);
}

TEST_F(BasecampTaskTest, TheStartChoosesThePresentHeroesAndLeavingHandsOnTheirOffers) {
  // 1 owned and let in, 2 only let in, 3 owned but kept out, 4 only in the
  // team, 17 owned (a new record's) but not in the stage's lists; the
  // heroes are shown.
  loadStage(true, {{1, 1}, {2, 1}}, {{1, 1}, {2, 1}, {3, 0}});
  own(1);
  own(3);
  record_->setPossessionValue(0, 4);
  record_->setFlagAt(9, 1);
  record_->setFlagAt(7, 1);
  std::vector<message::messageData>& stage = listen(512);
  BasecampTask* camp = make();
  camp->readUserRecord(*record_);
  camp->sendStartReady();
  const ovn::SimpleVector<SideMissionOffer>& offers = camp->getSideMissionOffers();
  ASSERT_EQ(offers.count(), 5u);
  const std::int32_t heroes[5] = {1, 2, 3, 4, 17};
  const std::uint8_t available[5] = {1, 1, 0, 0, 0};
  for (std::uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(offers[i].charaId, heroes[i]) << i;
    EXPECT_EQ(offers[i].available, available[i]) << i;
    EXPECT_EQ(offers[i].sideMissionId, 0) << i;  // no side missions to draw
  }
  const std::int32_t present[5] = {1, 2, -1, -1, -1};
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(camp->getPresentHero(i), present[i]) << i;
  EXPECT_EQ(camp->getTeamAtStart(0), 4);
  EXPECT_EQ(camp->countPresentNotAllowed(), 0);
  // The bonus side mission is on: the bonus hero's mark is asked for.
  deliver();
  bool marked = false;
  for (const message::messageData& m : stage) marked = marked || (m.code == 180039 && m.data.bools.at(0) == 1);
  EXPECT_TRUE(marked);

  // A hero made present that the stage keeps out is counted and filtered.
  camp->setPresentHero(3, 0);
  EXPECT_EQ(camp->countPresentNotAllowed(), 1);
  camp->filterPresentByStage();
  EXPECT_EQ(camp->getPresentHero(0), 2);
  EXPECT_EQ(camp->getPresentHero(1), -1);
  camp->setPresentHero(1, 1);
  camp->setPresentHero(4, 2);

  // Offers of the present heroes only (4 has one, 9 none); a support the
  // stage does not let in leaves -1.
  camp->setPresentHero(9, 3);
  camp->getBasecampData().supports[0] = 2;
  camp->getBasecampData().supports[1] = 3;
  SequenceVaskData data;
  data.entries.push({77, 1, true});
  camp->storeSequenceData(data);
  ASSERT_EQ(data.entries.count(), 3u);
  EXPECT_EQ(data.entries[0].first, 2);
  EXPECT_EQ(data.entries[1].first, 1);
  EXPECT_EQ(data.entries[2].first, 4);
  EXPECT_FALSE(data.entries[2].flag);
  EXPECT_EQ(data.value(0), 2);
  EXPECT_EQ(data.value(1), -1);
}

TEST_F(BasecampTaskTest, AHomeBaseWithoutAStoryIndexShowsItsOwnedHeroesAndTheTeam) {
  loadStage(false, {}, {});
  own(2);
  own(5);
  record_->setPossessionValue(0, 6);
  record_->setFlagAt(9, 1);
  BasecampTask* camp = make();
  camp->readUserRecord(*record_);
  EXPECT_TRUE(camp->isHeroAvailable(2));
  EXPECT_FALSE(camp->isHeroAvailable(3));
  camp->sendStartReady();
  const std::int32_t present[5] = {2, 5, 6, 17, -1};
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(camp->getPresentHero(i), present[i]) << i;
  // Not shown: nobody is present.
  camp->destroyNow();
  record_->setFlagAt(9, 0);
  camp = make();
  camp->readUserRecord(*record_);
  camp->sendStartReady();
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(camp->getPresentHero(i), -1) << i;
  EXPECT_EQ(camp->getSideMissionOffers().count(), 4u);
}


// ---- The characters at the talk spots ----

class BasecampPopulationTest : public BasecampTaskTest {
protected:
  void TearDown() override {
    Set::destroyInstance();
    Basecamp::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    BasecampTaskTest::TearDown();
  }
  // Text keys "chNNN_..." spoken by character NNN.
  static void loadSpeakers(const std::vector<std::string>& keys) {
    std::vector<ovn::test::TextDbEntry> entries;
    for (const std::string& key : keys) {
      entries.push_back({.key = key, .charaId = static_cast<std::int16_t>(std::stoi(key.substr(2, 3)))});
    }
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  struct Talk {
    const char* key;
    const char* set;
    const char* spot;
    const char* pose;
  };
  void loadTalks(const std::vector<Talk>& talks, const std::vector<const char*>& spots,
                 const std::vector<const char*>& pairTalks = {}) {
    std::vector<ovn::test::DbRecord> rows, bonus;
    for (const Talk& t : talks) {
      ovn::test::DbRecord row(40);
      row.text(0, t.key).text(16, t.set);
      if (t.spot) row.text(24, t.spot);
      if (t.pose) row.text(32, t.pose);
      (std::string(t.set) == "sidemission" ? bonus : rows).push_back(row);
    }
    std::vector<ovn::test::DbRecord> pairs;
    for (const char* key : pairTalks) pairs.push_back(ovn::test::DbRecord(40).text(0, key));
    addRecordFile(Basecamp::kTextPath, {ovn::test::dbRecordTable("BasecampTextList", 40, {0, 16, 24, 32}, rows),
                                        ovn::test::dbRecordTable("BcSidemissionTextList", 40, {0, 16, 24, 32}, bonus),
                                        ovn::test::dbRecordTable("BcSpecialTextList", 40, {0}, pairs)});
    std::vector<ovn::test::DbRecord> positions;
    for (const char* spot : spots) positions.push_back(ovn::test::DbRecord(8).text(0, spot));
    addRecordFile(Basecamp::kPath, {ovn::test::dbRecordTable("positionList", 8, {0}, positions)});
    ASSERT_TRUE(load(*Basecamp::createInstance()));
  }
  BasecampTask* start() {
    BasecampTask* camp = make();
    camp->readUserRecord(*record_);
    return camp;
  }
};

TEST_F(BasecampPopulationTest, TheSetsSpeakersStandAtTheirSpotsWithTheirLinesAndOneOffersTheBonus) {
  loadStage(true, {}, {});
  loadSpeakers({"ch001_a", "ch001_b", "ch004_a", "ch004_sm", "ch001_sm"});
  loadTalks({{"ch001_a", "st001", "spot_a", "2"},
             {"ch001_b", "st001", "spot_x", "5"},
             {"ch004_a", "st001", "spot_a", nullptr},
             {"ch004_sm", "sidemission", nullptr, nullptr},
             {"ch001_sm", "sidemission", nullptr, nullptr}},
            {"spot_a", "spot_b"});
  own(1);
  own(4);
  record_->setFlagAt(7, 1);
  std::vector<message::messageData>& actors = listen(4);
  BasecampTask* camp = start();
  // The last visit's bonus hero weighs nothing: the other is drawn.
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    ovn::setRandomSeed(seed);
    camp->getBasecampData().carriedValue = 1;
    camp->computeNpcPlacement();
    ASSERT_EQ(camp->getNpcs().count(), 2u);
    ASSERT_EQ(camp->getBonusHero(), 4) << seed;
  }
  EXPECT_EQ(camp->getBasecampData().carriedValue, 4);
  ASSERT_EQ(camp->getBonusTalkCount(), 1u);
  EXPECT_EQ(camp->getBonusTalkLine(0), nameId("ch004_sm"));
  const BasecampNpcRecord& first = camp->getNpcs()[0];
  EXPECT_EQ(first.charaId, 1);
  EXPECT_EQ(first.spotId, nameId("spot_a"));
  EXPECT_EQ(first.idlePose, 2);
  ASSERT_EQ(first.lineCount, 2u);
  EXPECT_EQ(first.lines[1], nameId("ch001_b"));

  // Without an actor manager the spawn makes nothing but still sends each
  // character to its spot: both share spot_a.
  actors.clear();
  int steps = 1;
  while (!camp->updateSpawn() && steps < 10) ++steps;
  EXPECT_EQ(steps, 4);
  deliver();
  std::vector<message::messageData> placed;
  for (const message::messageData& m : actors) {
    if (m.code == BasecampTask::kCodeSpotPlace) placed.push_back(m);
  }
  ASSERT_EQ(placed.size(), 2u);
  for (std::int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(static_cast<std::uint32_t>(placed[i].data.intsA.at(0)), nameId("spot_a"));
    EXPECT_EQ(placed[i].data.intsB.at(0), i);
    EXPECT_EQ(placed[i].data.intsB.at(1), 2);
  }

  // The bonus hero joins the present heroes: an empty slot, else the last
  // one not in the team at the start, else slot 4.
  const struct {
    std::int32_t present[5], team[5], expect[5];
  } cases[] = {{{1, -1, 2, 3, 5}, {1, 2, 3, 5, 6}, {1, 4, 2, 3, 5}},
               {{1, 2, 3, 5, 6}, {1, 3, -1, -1, -1}, {1, 2, 3, 5, 4}},
               {{1, 2, 3, 5, 6}, {1, 2, 6, -1, -1}, {1, 2, 3, 4, 6}},
               {{1, 2, 3, 5, 6}, {1, 2, 3, 5, 6}, {1, 2, 3, 5, 4}},
               {{4, 2, 3, 5, 6}, {1, 2, 3, 5, 6}, {4, 2, 3, 5, 6}}};
  for (const auto& c : cases) {
    for (std::int32_t i = 0; i < 5; ++i) {
      camp->setPresentHero(c.present[i], i);
      camp->setTeamAtStart(c.team[i], i);
    }
    camp->addBonusToPresent();
    for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(camp->getPresentHero(i), c.expect[i]) << i;
  }
}

TEST_F(BasecampPopulationTest, OnlyTheLastVisitsHeroLeftIsStillDrawnAndThePartnerNever) {
  loadStage(true, {}, {});
  loadSpeakers({"ch001_a", "ch024_a"});
  loadTalks({{"ch001_a", "st001", "spot_a", nullptr}, {"ch024_a", "st001", "spot_b", nullptr}}, {});
  own(1);
  own(24);
  record_->setFlagAt(7, 1);
  BasecampTask* camp = start();
  ASSERT_EQ(camp->getPartner().charaId, 24);
  camp->getBasecampData().carriedValue = 1;
  camp->computeNpcPlacement();
  EXPECT_EQ(camp->getBonusHero(), 1);
  EXPECT_EQ(camp->getBonusTalkCount(), 0u);
}

TEST_F(BasecampPopulationTest, TheHomeBaseFillsFreeSpotsWithRandomHeroesNeverAnExclusivePair) {
  loadStage(false, {}, {});
  // The base's own set, from the list of home-base sets.
  addRecordFile(Set::kBasecampPath, {ovn::test::dbRecordTable("BasecampSetList", 56, {0, 8, 16, 24, 32, 40},
                                                              {ovn::test::DbRecord(56).text(0, "camp_main")})});
  ASSERT_TRUE(load(*Set::createInstance()));
  loadSpeakers({"ch003_a", "ch017_c", "ch005_c", "ch006_c", "ch008_c"});
  loadTalks({{"ch003_a", "st001", "spot_a", nullptr},
             {"ch017_c", "common", nullptr, nullptr},
             {"ch005_c", "common", nullptr, nullptr},
             {"ch006_c", "common", nullptr, nullptr}},
            {"spot_a", "spot_b", "spot_c", "spot_d"});
  for (std::int32_t hero : {3, 17, 5, 6, 8}) own(hero);  // 8 has no talk
  ASSERT_NE(Set::getInstance()->findStageData("camp_main"), nullptr);
  BasecampTask* camp = start();
  ASSERT_NE(camp->getStageRecord(), nullptr);
  ASSERT_TRUE(camp->getStageRecord()->hasNoIndex());
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    ovn::setRandomSeed(seed);
    camp->computeNpcPlacement();
    const ovn::SimpleVector<BasecampNpcRecord>& npcs = camp->getNpcs();
    ASSERT_EQ(npcs.count(), 3u) << seed;
    EXPECT_EQ(npcs[0].charaId, 3);
    std::set<std::uint32_t> spots;
    for (const BasecampNpcRecord& npc : npcs) {
      EXPECT_NE(npc.charaId, 17) << seed;
      EXPECT_NE(npc.charaId, 8) << seed;
      EXPECT_EQ(npc.lineCount, 1u);
      spots.insert(npc.spotId);
    }
    EXPECT_EQ(spots.size(), 3u);
    EXPECT_EQ(spots.count(nameId("spot_a")), 1u);
  }
}

// Characters 1 to 3 stand before a player at the origin facing +z; each
// report places them (name hashes 101 to 103) and asks for the target.
TEST_F(BasecampPopulationTest, TheClosestCharacterInFrontOfThePlayerAndFacingItIsTheTalkTarget) {
  loadStage(true, {}, {});
  loadSpeakers({"ch001_a", "ch002_a", "ch003_a"});
  loadTalks({{"ch001_a", "st001", "spot_a", nullptr},
             {"ch002_a", "st001", "spot_b", nullptr},
             {"ch003_a", "st001", "spot_c", nullptr}},
            {"spot_a", "spot_b", "spot_c"});
  BasecampTask* camp = start();
  camp->computeNpcPlacement();
  ASSERT_EQ(camp->getNpcs().count(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) camp->npcAt(i)->actorNameHash = 101 + i;
  ActorManager::createInstance(&root_);
  sendStateManager* states = sendStateManager::create(&root_);
  ASSERT_NE(states, nullptr);
  std::vector<message::messageData>& stage = listen(512);
  constexpr float kTowardsPlayer = 3.14159265f;
  struct Place {
    std::uint32_t hash;
    float z;
    float yaw;
  };
  // One batch: the player, then the characters; the target named last.
  auto report = [&](const std::vector<Place>& places) {
    states->clear();
    ActorStateRecord player;
    player.nameHash = 7;
    player.playerFlag = 1;
    states->postState(player);
    for (const Place& p : places) {
      ActorStateRecord chara;
      chara.nameHash = p.hash;
      chara.position = {0.0f, 0.0f, p.z, 1.0f};
      chara.rotation = {0.0f, p.yaw, 0.0f, 0.0f};
      states->postState(chara);
    }
    stage.clear();
    message::postMessageFloatFloat({512, 180118, 0}, 1, states->getCurrentBuffer(),
                                   static_cast<std::int32_t>(states->getRecordCount(states->getCurrentBuffer())));
    deliver();
    deliver();  // what the scene posted as it heard the batch
    std::int32_t named = -1;
    for (const auto& m : stage) {
      if (m.code == 180051) named = m.data.intsA.at(0);
    }
    return named;
  };
  // 3 stands nearest but turned away; 1 is nearer than 2.
  EXPECT_EQ(report({{101, 2.0f, kTowardsPlayer}, {102, 3.0f, kTowardsPlayer}, {103, 1.0f, 0.0f}}), 101);
  EXPECT_EQ(camp->getTalkTarget(), 0);
  EXPECT_FLOAT_EQ(camp->getTalkTargetDistance(), 2.0f);
  // 2 comes nearer and wins.
  EXPECT_EQ(report({{101, 2.0f, kTowardsPlayer}, {102, 1.5f, kTowardsPlayer}, {103, 1.0f, 0.0f}}), 102);
  // 2 walks behind the player: dropped at once (1, reported before it,
  // was not nearer), the others wait for the next report.
  EXPECT_EQ(report({{101, 2.0f, kTowardsPlayer}, {102, -1.5f, 0.0f}, {103, 1.0f, 0.0f}}), 0);
  EXPECT_EQ(camp->getTalkTarget(), -1);
  EXPECT_FLOAT_EQ(camp->getTalkTargetDistance(), -1.0f);
  EXPECT_EQ(report({{101, 2.0f, kTowardsPlayer}, {102, -1.5f, 0.0f}, {103, 1.0f, 0.0f}}), 101);
  // Out of reach (3.5) is no target.
  EXPECT_EQ(report({{101, 3.6f, kTowardsPlayer}, {102, -1.5f, 0.0f}, {103, 1.0f, 0.0f}}), 0);
  // A batch that claims more rows than it has, or names no batch, reads
  // only the rows there are.
  message::postMessageFloatFloat({512, 180118, 0}, 1, states->getCurrentBuffer(), 100000);
  message::postMessageFloatFloat({512, 180118, 0}, 1, 7, 2);
  message::postMessageFloatFloat({512, 180118, 0}, 1, 0, -5);
  deliver();
  ActorManager::getInstance()->releaseAll(true);
}

// Character 1's own line is a room talk of rank 2 (its first version); it
// has a pair talk with the partner (24).
TEST_F(BasecampPopulationTest, TalksTakeTurnsBetweenOwnLinesAndThePairTalkAndAFirstHeardLineIsToldOnce) {
  loadStage(false, {}, {});
  loadSpeakers({"ch001_room_ver01_a"});
  loadTalks({{"ch001_room_ver01_a", "st001", "spot_a", nullptr}}, {"spot_a"},
            {"ch001_ch024_pair_00", "ch001_ch024_pair_01"});
  addRecordFile(Myroom::kPath, {ovn::test::dbRecordTable("MyroomTalk", Myroom::kRecordSize, {0},
                                                         {ovn::test::DbRecord(Myroom::kRecordSize)
                                                              .text(0, "ch001_room_ver01_a")
                                                              .i32(16, 2)
                                                              .i32(32, 1)
                                                              .i32(28, -1)})});
  ASSERT_TRUE(load(*Myroom::createInstance()));
  own(1);
  BasecampTask* camp = start();
  ASSERT_EQ(camp->getPartner().charaId, 24);
  camp->computeNpcPlacement();
  ASSERT_GE(camp->getNpcs().count(), 1u);
  ASSERT_EQ(camp->getNpcs()[0].charaId, 1);
  camp->npcAt(0)->actorNameHash = 101;
  camp->selectTalkTarget(101, {0.0f, 0.0f, 2.0f, 1.0f}, {0.0f, 3.14159265f, 0.0f, 0.0f});
  ASSERT_EQ(camp->getTalkTarget(), 0);
  // The talks are only posted here: no talk sequencer plays them.
  Event2DManager::getInstance()->destroyNow();
  std::vector<message::messageData>& talks = listen(32);
  std::vector<message::messageData>& system = listen(1);
  std::vector<message::messageData>& unlocks = listen(2048);
  auto talk = [&] {
    talks.clear();
    system.clear();
    unlocks.clear();
    camp->onDecide();
    EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_TALK);
    deliver();
    camp->updateStage(0.1f);
    EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_FREE_WALK);
    deliver();
    std::vector<std::uint32_t> lines;
    for (const auto& m : talks) {
      if (m.code != 100012) continue;
      EXPECT_EQ(m.data.intsB.size(), 1u);
      EXPECT_EQ(m.data.intsB.at(0), 0);
      EXPECT_EQ(m.data.bools.at(0), 1);
      const float effect[5] = {1.0f, 0.8f, 3.0f, 0.5f, 0.3f};
      EXPECT_EQ(m.data.floats.size(), 5u);
      for (std::uint32_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(m.data.floats.at(i), effect[i]);
      for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) lines.push_back(static_cast<std::uint32_t>(m.data.intsA.at(i)));
    }
    return lines;
  };
  auto told = [&] {
    std::int32_t notices = 0;
    for (const auto& m : unlocks) {
      if (m.code != 220117) continue;
      // Where the unlock banner reads its text id.
      EXPECT_EQ(m.data.intsA.size(), 1u);
      if (m.data.intsA.size() != 1u) continue;
      EXPECT_EQ(static_cast<std::uint32_t>(m.data.intsA.at(0)), nameId("SYS_UNLOCK_022"));
      EXPECT_EQ(m.data.floats.at(0), 0.0f);
      ++notices;
    }
    for (const auto& m : system) {
      if (m.code != 94) continue;
      // Where GameSequenceController reads a hero pair unlock.
      EXPECT_EQ(m.data.intsB.size(), 3u);
      if (m.data.intsB.size() != 3u) continue;
      EXPECT_EQ(m.data.intsB.at(0), 1);  // hero
      EXPECT_EQ(m.data.intsB.at(1), 1);  // rank 2
      EXPECT_EQ(m.data.intsB.at(2), 0);  // first version
      ++notices;
    }
    return notices;
  };
  const std::vector<std::uint32_t> own = {nameId("ch001_room_ver01_a")};
  const std::vector<std::uint32_t> pair = {nameId("ch001_ch024_pair_00"), nameId("ch001_ch024_pair_01")};
  EXPECT_EQ(talk(), own);
  EXPECT_EQ(told(), 2);
  EXPECT_TRUE(camp->getBasecampData().menuData.findHero(1).talkLineHeard[1][0]);
  EXPECT_EQ(talk(), pair);
  EXPECT_EQ(told(), 0);
  EXPECT_EQ(talk(), own);
  EXPECT_EQ(told(), 0);  // heard before: told once
  EXPECT_EQ(talk(), pair);
  Myroom::destroyInstance();
}

// The bonus hero speaks its bonus lines while its side mission is offered;
// its dialog follows the talk (without a dialog view it answers "return").
TEST_F(BasecampPopulationTest, TheBonusHeroSpeaksItsBonusLinesAndItsDialogFollows) {
  loadStage(true, {}, {});
  loadSpeakers({"ch001_a", "ch004_a", "ch004_sm"});
  loadTalks({{"ch001_a", "st001", "spot_a", nullptr},
             {"ch004_a", "st001", "spot_b", nullptr},
             {"ch004_sm", "sidemission", nullptr, nullptr}},
            {"spot_a", "spot_b"});
  own(1);
  own(4);
  record_->setFlagAt(7, 1);
  BasecampTask* camp = start();
  camp->getBasecampData().carriedValue = 1;  // the last visit's: 4 is drawn
  camp->computeNpcPlacement();
  ASSERT_EQ(camp->getBonusHero(), 4);
  std::uint32_t bonus = 0;
  while (bonus < camp->getNpcs().count() && camp->getNpcs()[bonus].charaId != 4) ++bonus;
  ASSERT_LT(bonus, camp->getNpcs().count());
  camp->npcAt(bonus)->actorNameHash = 104;
  camp->selectTalkTarget(104, {0.0f, 0.0f, 2.0f, 1.0f}, {0.0f, 3.14159265f, 0.0f, 0.0f});
  ASSERT_EQ(camp->getTalkTarget(), static_cast<std::int32_t>(bonus));
  Event2DManager::getInstance()->destroyNow();
  std::vector<message::messageData>& talks = listen(32);
  camp->onDecide();
  deliver();
  std::vector<std::uint32_t> lines;
  for (const auto& m : talks) {
    if (m.code != 100012) continue;
    for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) lines.push_back(static_cast<std::uint32_t>(m.data.intsA.at(i)));
  }
  EXPECT_EQ(lines, std::vector<std::uint32_t>{nameId("ch004_sm")});
  camp->updateStage(0.1f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_BONUS_DIALOG);
  EXPECT_TRUE(isAnyDialogOpen());
  camp->updateStage(0.1f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_BONUS_DIALOG);  // while it is open
  closeAllDialogs();  // closed without a choice: "return"
  camp->updateStage(0.1f);
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_FREE_WALK);
  EXPECT_FALSE(camp->isBonusMissionAccepted());
}

TEST_F(BasecampPopulationTest, RandomHeroesTakeTheirRankedRoomTalksAndNeverStandWhereTheSetFieldsThemAgainst) {
  // The base's set fields 5 (slot 12) and 9 (slot 61) on the other side, 6
  // (slot 3) on the player's.
  loadStage(false, {}, {}, "camp_main");
  addFile(ovn::test::stageSetPath("camp_main").c_str(),
          ovn::test::writeStageSetFile("camp_main", {{12, 5}, {3, 6}, {61, 9}}));
  addRecordFile(Set::kBasecampPath, {ovn::test::dbRecordTable("BasecampSetList", 56, {0, 8, 16, 24, 32, 40},
                                                              {ovn::test::DbRecord(56).text(0, "camp_other")})});
  ASSERT_TRUE(load(*Set::createInstance()));
  ASSERT_EQ(Set::getInstance()->findStageData("camp_main")->charaCount(), 3u);
  loadSpeakers({"ch005_c", "ch006_c", "ch009_c"});
  loadTalks({{"ch005_c", "common", nullptr, nullptr},
             {"ch006_c", "common", nullptr, nullptr},
             {"ch009_c", "common", nullptr, nullptr}},
            {"spot_a", "spot_b", "spot_c", "spot_d"});
  // Bond level 1 reaches talk rank 2; hero 8 speaks only in the room talks:
  // its whole rank-2 talk, never the rank-1 one nor a talk kept from the
  // first situation.
  std::vector<ovn::test::DbRecord> levels;
  for (std::int32_t level = 1; level <= 30; ++level) levels.push_back(ovn::test::DbRecord(232).i8(12, 2));
  std::vector<std::uint32_t> rewardTexts;
  for (std::uint32_t k = 0; k < 27; ++k) rewardTexts.push_back(16 + 8 * k);
  addRecordFile(kizunaLevelDB::kPath, {ovn::test::dbRecordTable("KizunaTable", 232, rewardTexts, levels)});
  ASSERT_TRUE(load(*kizunaLevelDB::createInstance()));
  auto talk = [](const char* key, std::int32_t rank, bool first) {
    return ovn::test::DbRecord(Myroom::kRecordSize).text(0, key).i32(16, rank).i32(32, first ? 1 : 0).i32(28, -1);
  };
  addRecordFile(Myroom::kPath, {ovn::test::dbRecordTable("MyroomTalk", Myroom::kRecordSize, {0},
                                                         {talk("ch008_room_ver01_a", 2, true),
                                                          talk("ch008_room_ver01_b", 2, true),
                                                          talk("ch008_room_ver02_a", 2, false),
                                                          talk("ch008_room_ver01_c", 1, true)})});
  ASSERT_TRUE(load(*Myroom::createInstance()));
  GameTask::createInstance(&root_);
  for (std::int32_t hero : {5, 6, 8, 9}) own(hero);
  BasecampTask* camp = start();
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    ovn::setRandomSeed(seed);
    camp->computeNpcPlacement();
    std::map<std::int32_t, std::vector<std::uint32_t>> placed;
    for (const BasecampNpcRecord& npc : camp->getNpcs()) {
      placed[npc.charaId].assign(npc.lines, npc.lines + npc.lineCount);
    }
    ASSERT_EQ(placed.size(), 2u) << seed;
    EXPECT_EQ(placed[6], std::vector<std::uint32_t>{nameId("ch006_c")});
    EXPECT_EQ(placed[8], (std::vector<std::uint32_t>{nameId("ch008_room_ver01_a"), nameId("ch008_room_ver01_b")}));
  }
  Myroom::destroyInstance();
  kizunaLevelDB::destroyInstance();
}

class BasecampLevelsTest : public BasecampPopulationTest {
protected:
  void TearDown() override {
    DifficultyDB::destroyInstance();
    BasecampPopulationTest::TearDown();
  }
  // Level l from (l - 1) x 100 experience.
  void loadLevels() {
    std::vector<ovn::test::DbRecord> levels;
    for (std::int32_t l = 1; l <= 30; ++l) levels.push_back(ovn::test::DbRecord(28).i32(0, l).i32(16, (l - 1) * 100));
    addRecordFile(DifficultyDB::kPath, {ovn::test::dbRecordTable("LV_TABLE", 28, {}, levels)});
    ASSERT_TRUE(load(*DifficultyDB::createInstance()));
  }
  // Draws of the bonus hero over seeds 1..n: how often each was drawn.
  std::map<std::int32_t, int> draws(BasecampTask* camp, int n) {
    std::map<std::int32_t, int> counts;
    for (int seed = 1; seed <= n; ++seed) {
      ovn::setRandomSeed(static_cast<std::uint32_t>(seed));
      camp->getBasecampData().carriedValue = -1;
      camp->computeNpcPlacement();
      ++counts[camp->getBonusHero()];
    }
    return counts;
  }
};

TEST_F(BasecampLevelsTest, TheBonusHeroWeighsThirtyLessItsLevelAndAllNothingDrawsUniformly) {
  loadStage(true, {}, {});
  loadLevels();
  loadSpeakers({"ch001_a", "ch004_a"});
  loadTalks({{"ch001_a", "st001", "spot_a", nullptr}, {"ch004_a", "st001", "spot_b", nullptr}}, {});
  own(1);
  own(4);
  record_->setFlagAt(7, 1);
  record_->setExperience(1, 2800);  // level 29: weight 1
  record_->setExperience(4, 2900);  // level 30: weight 0
  BasecampTask* camp = start();
  EXPECT_EQ(draws(camp, 50), (std::map<std::int32_t, int>{{1, 50}}));
  // Both at level 30: every weight is 0 and the candidates draw evenly
  // (chi-square of 400 draws below 10.83, p = 0.001).
  record_->setExperience(1, 2900);
  camp->readUserRecord(*record_);
  const std::map<std::int32_t, int> counts = draws(camp, 400);
  ASSERT_EQ(counts.size(), 2u);
  double chi = 0.0;
  for (const auto& [hero, n] : counts) chi += (n - 200.0) * (n - 200.0) / 200.0;
  EXPECT_LT(chi, 10.83) << counts.at(1) << " " << counts.at(4);
}

TEST_F(BasecampPopulationTest, WithSixOrMorePresentableHeroesTheTeamsAreAlwaysPresent) {
  // Seven owned heroes the stage lets in; 5 and 9 are in the team.
  std::map<std::int32_t, std::int32_t> allowed;
  for (std::int32_t hero : {1, 2, 3, 4, 5, 6, 9}) {
    allowed[hero] = 1;
    own(hero);
  }
  loadStage(true, allowed, allowed);
  record_->setFlagAt(9, 1);
  record_->setPossessionValue(0, 5);
  record_->setPossessionValue(1, 9);
  std::set<std::int32_t> others;
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    ovn::setRandomSeed(seed);
    BasecampTask* camp = start();
    camp->sendStartReady();
    std::set<std::int32_t> present;
    for (std::int32_t i = 0; i < 5; ++i) present.insert(camp->getPresentHero(i));
    ASSERT_EQ(present.size(), 5u) << seed;
    EXPECT_EQ(present.count(5), 1u) << seed;
    EXPECT_EQ(present.count(9), 1u) << seed;
    for (std::int32_t hero : present) others.insert(hero);
    camp->destroyNow();
  }
  EXPECT_EQ(others.size(), 7u);  // the other three are drawn from all five
}

}  // namespace
}  // namespace vask::test
