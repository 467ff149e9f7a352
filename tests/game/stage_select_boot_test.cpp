// The story stage select in the game booted in this process over the sample
// tree: a record that cleared "st000" and opened "st001" reaches the stage
// select, whose small map celebrates the clear, reveals the opened stage and
// shows the line between them and the opened stage's detail; deciding it leads
// through the large view, which waits for the globe, brings its locator in,
// pointing at the stage's area on the globe, and closes after the decision.
// Deciding a stage with a home base leads into the base: it loads over its
// set, places the player at its start marker and runs the intro to its
// tutorial request. No notice beyond the accepted ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "game/database/difficulty_db.h"
#include "engine/text/text_database_system.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_master.h"
#include "game/actor/actor_npc.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/flow/menu_background.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/pages/basecamp_hero_select.h"
#include "game/basecamp/pages/basecamp_pause_top.h"
#include "game/basecamp/pages/basecamp_side_mission.h"
#include "game/basecamp/pages/basecamp_team_setting.h"
#include "game/basecamp/pages/basecamp_top_pages.h"
#include "game/basecamp/views/d2a_brefing_top.h"
#include "game/basecamp/views/d2a_hero_select_controller.h"
#include "game/ui/d2a_common_button.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/d2a_sidemission.h"
#include "game/flow/event_sequence.h"
#include "game/flow/d2a_tutorial_list_screen.h"
#include "game/flow/ingame_pause_tutorial_select.h"
#include "game/flow/pause_menu_pages.h"
#include "game/menu/pause/pause_menu_task.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/control/controller_base.h"
#include "game/hud/d2a_action_keyhelp.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/database/side_mission_db.h"
#include "game/database/stage_list.h"
#include "game/flow/sequence_vask_data.h"
#include "game/rules/mission/side_mission_work.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/event/view/d2a_tutorial_message.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/flow/stage_select_task.h"
#include "game/flow/stage_sequence_base.h"
#include "game/menu/stage_select/d2a_stage_select.h"
#include "game/save/playable_chara.h"
#include "game/save/user_slot_data.h"
#include "game/sound/bgm.h"
#include "game/stage/pause_task.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_stage_button.h"
#include "game/ui/d2a_stage_select_locator.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/sample_tree.h"
#include "tests/support/stage_widget_layout_writer.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

class StageSelectInTheGame : public SampleTreeTest {
protected:
  void TearDown() override {
    if (pad_) board::unplug(pad_);
    SampleTreeTest::TearDown();
  }
  void pressB(SampleBoot& boot) { press(boot, platform::input::kXInputB); }
  void press(SampleBoot& boot, std::uint16_t button) {
    for (bool down : {true, false}) {
      platform::input::XInputGamepad gamepad;
      gamepad.buttons = down ? button : 0;
      board::setGamepad(pad_, gamepad);
      boot.runUntil([] { return false; }, 3);
    }
  }
  // Holds the pad's left stick towards the point (x, z) as the view sees
  // it (stick up: away from the camera), steering every frame, until near
  // answers true (at most limit frames); then lets the stick go.
  bool walkTo(SampleBoot& boot, float x, float z, const std::function<bool()>& near, std::int32_t limit) {
    const auto steer = [&] {
      const ActorManager* actors = ActorManager::getInstance();
      const ActorBase* hero = actors ? actors->getPlayerActor(false) : nullptr;
      const CameraController* camera = CameraController::getInstance();
      if (!hero || !camera) return;
      const float dx = x - hero->getPosition().x;
      const float dz = z - hero->getPosition().z;
      float fx = camera->getViewTarget(0).x - camera->getViewEye(0).x;
      float fz = camera->getViewTarget(0).z - camera->getViewEye(0).z;
      const float d = std::sqrt(dx * dx + dz * dz);
      const float f = std::sqrt(fx * fx + fz * fz);
      if (d < 1e-3f || f < 1e-3f) return;
      fx /= f;
      fz /= f;
      platform::input::XInputGamepad stick;
      stick.thumbLY = static_cast<std::int16_t>(30000.0f * (dx * fx + dz * fz) / d);
      // Stick right turns the heading's yaw down: towards -x when the view
      // looks along +z.
      stick.thumbLX = static_cast<std::int16_t>(30000.0f * (dz * fx - dx * fz) / d);
      board::setGamepad(pad_, stick);
    };
    const bool reached = boot.runUntil(
        [&] {
          if (near()) return true;
          steer();
          return false;
        },
        limit);
    board::setGamepad(pad_, platform::input::XInputGamepad{});
    boot.runUntil([] { return false; }, 3);
    return reached;
  }
  board::PadId pad_ = 0;
};

TEST_F(StageSelectInTheGame, TheMapShowsTheClearedAndOpenedStagesAndTheLargeViewFollows) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  const std::uint32_t first = ovn::crc32String("st000");
  const std::uint32_t second = ovn::crc32String("st001");
  // The boot finished first: its loading screen must not open after the
  // stage select's has closed (SampleBoot::startMainMenu).
  ASSERT_TRUE(boot.runUntil(
      [&] {
        controller = GameSequenceController::getInstance();
        return ovn::isBootFinished() && controller && controller->isActive() && controller->currentRecord() &&
               stageIndexHook(second) >= 0;
      },
      SampleBoot::kLoadFrames));
  UserSlotData* record = controller->currentRecord();
  record->setProfileRegistered(true);
  record->setFlagAt(4, 1);
  record->unlockStage(first);
  record->setStageValue(first, 1);
  record->recordStageResult(first, ovn::test::sample::kHeroes[0].chara, 0, 1);
  record->unlockStage(second);
  record->setLastSmallMapStage(second);
  // Normal: the sample's difficulty table holds the normal and hard rows.
  record->setDifficulty(1);
  controller->nextInfo().setSingle(StageSelectSequenceParam());
  ovn::SequenceController::start();
  pad_ = board::plugXInputPad();
  ASSERT_NE(pad_, 0u);

  ASSERT_TRUE(boot.runUntil(
      [] { return StageSelectTask::getInstance() && StageSelectTask::getInstance()->state() == 4; },
      SampleBoot::kLoadFrames))
      << (StageSelectTask::getInstance() ? StageSelectTask::getInstance()->state() : -1) << " at frame "
      << boot.frames();
  StageSelectTask* scene = StageSelectTask::getInstance();
  // The stage select's tutorial opens over it, paused: two pages with their
  // pictures, turned with right and closed with cancel.
  Event2DTutorial* tutorial = Event2DTutorial::getInstance();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(boot.runUntil([&] { return tutorial->isState(Event2DTutorial::kShown); }, SampleBoot::kLoadFrames))
      << tutorial->state();
  EXPECT_EQ(tutorial->currentId(), ovn::test::sample::kStageSelectTutorial);
  EXPECT_EQ(tutorial->textureCount(), 2u);
  ASSERT_NE(PauseTask::getInstance(), nullptr);
  EXPECT_TRUE(PauseTask::getInstance()->isPausedBy(Event2DTutorial::kPauseBit));
  const D2aTutorialMessage* page = tutorial->view();
  EXPECT_EQ(page->pageCount(), 2);
  EXPECT_STREQ(page->keyHelp().c_str(), Event2DTutorial::kKeyHelpMiddle);
  EXPECT_EQ(messageText(page->layout(), "m_title_00"), u"Stage select");
  press(boot, platform::input::kXInputDpadRight);
  EXPECT_TRUE(boot.runUntil([&] { return tutorial->page() == 1; }, SampleBoot::kLoadFrames)) << tutorial->page();
  EXPECT_STREQ(page->keyHelp().c_str(), Event2DTutorial::kKeyHelpLast);
  press(boot, platform::input::kXInputA);  // cancel
  ASSERT_TRUE(boot.runUntil([&] { return !tutorial->isBusy(); }, SampleBoot::kLoadFrames)) << tutorial->state();
  ASSERT_TRUE(boot.runUntil([&] { return !PauseTask::getInstance()->isPaused(); }, SampleBoot::kLoadFrames));
  const D2aStageSelectReduction* map = scene->reductionView();
  ASSERT_NE(map, nullptr);
  // The celebration and the reveal run one after the other, then the cursor
  // comes.
  ASSERT_TRUE(boot.runUntil(
      [&] { return map->viewState() == D2aStageSelectReduction::kShown && map->isIdle() && !map->cursorPending(); },
      SampleBoot::kLoadFrames))
      << map->viewState() << " " << map->subState();
  // The clear was shown and the opened stage revealed, in the record too.
  EXPECT_EQ(scene->userData().stageValue(first), 2);
  EXPECT_EQ(scene->userData().stageValue(second), 1);
  EXPECT_TRUE(map->isRevealed(0));
  EXPECT_TRUE(map->isRevealed(1));
  EXPECT_FALSE(map->isRevealed(2));
  EXPECT_TRUE(map->completeIcon(0)->isDisplayed());
  // "st001"'s line joins it to "st000"; nothing else shows.
  std::vector<std::string> lines;
  for (const char* line : ovn::test::kStageMapLines) {
    if (objectVisible(map->treeLayout(), line)) lines.push_back(line);
  }
  EXPECT_EQ(lines, std::vector<std::string>{"t_line_a_00"});
  EXPECT_FALSE(map->node(5)->isDisplayed());  // the extra route waits for the finals
  // The cursor and the master are on the record's stage, the detail names it.
  EXPECT_EQ(map->selectedIndex(), 1);
  EXPECT_EQ(map->masterIndex(), 1);
  EXPECT_FALSE(map->cursorPending());
  EXPECT_EQ(messageText(map->detail()->task(), "m_stage_title_00"), u"The ridge");
  EXPECT_EQ(messageText(map->detail()->task(), "m_stage_no_00"), u"Chapter 1");
  EXPECT_FALSE(map->unlockPanelShown());

  pressB(boot);  // the small map (a stage without a result starts without asking)
  ASSERT_TRUE(boot.runUntil([&] { return scene->state() == 8; }, SampleBoot::kLoadFrames)) << scene->state();
  EXPECT_EQ(map->viewState(), D2aStageSelectReduction::kHidden);
  const D2aStageSelectExpansion* view = scene->expansionView();
  ASSERT_TRUE(
      boot.runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kLocatorIn; }, SampleBoot::kLoadFrames))
      << view->viewState();
  // The globe is the scene's model gadget with a locator for each stage's
  // area: the locator line points from the panel to the stage's area on it,
  // the thumbnail beside that point.
  ASSERT_NE(scene->skyBallGadget(), nullptr);
  EXPECT_TRUE(scene->hasSelectionLocator());
  EXPECT_TRUE(view->locator()->isDisplayed());
  EXPECT_FLOAT_EQ(view->thumbnailPlace()[0], view->locatorEnd()[0] + D2aStageSelectExpansion::kThumbnailOffset[0]);
  EXPECT_TRUE(view->panel(0)->task()->flags_ & ovn::D2aTask::kFlagDisplay);
  EXPECT_FALSE(view->panel(1)->task()->flags_ & ovn::D2aTask::kFlagDisplay);
  EXPECT_FLOAT_EQ(view->locatorStart()[1], -142.0f);
  // The globe has turned to the stage: its panel is filled.
  EXPECT_EQ(messageText(view->panel(0)->task(), "m_stage_title_00"), u"The ridge");
  // Once the ball has turned, the line ends where the screen's camera shows
  // the area's joint of the drawn ball, inside the screen.
  // The view decides by itself two seconds after its locator is in, and the
  // scene then ends: the turn of one second ends before that, and a scene
  // gone meanwhile fails here instead of being read.
  ASSERT_TRUE(boot.runUntil([&] { return StageSelectTask::getInstance() != scene || scene->skyBall().isTurnDone(); },
                            SampleBoot::kLoadFrames));
  ASSERT_EQ(StageSelectTask::getInstance(), scene);
  // The chosen area's glow and the large view's play on the globe, and
  // their particles leave the game's random sequence where it was.
  const void* globe = scene->skyBallGadget()->effectOwner();
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  EXPECT_EQ(effects->ownDrawsOwner(), globe);
  const std::uint32_t seed = ovn::randomSeed.load();
  boot.runUntil([] { return false; }, 2);
  ASSERT_EQ(StageSelectTask::getInstance(), scene);
  EXPECT_TRUE(effects->isPlaying(globe, StageSelectSkyBall::kAreaEffectKind));
  EXPECT_TRUE(effects->isPlaying(globe, StageSelectSkyBall::kModeEffectKind));
  EXPECT_EQ(ovn::randomSeed.load(), seed);
  ovn::math::Vector4 screen{};
  ASSERT_TRUE(ovn::RenderManager::getInstance()->worldToScreen(screen, scene->selectionScreenAnchor(), false, 0));
  EXPECT_GT(screen.x, 800.0f);
  EXPECT_LT(screen.x, 1600.0f);
  EXPECT_GT(screen.y, 0.0f);
  EXPECT_LT(screen.y, 900.0f);
  EXPECT_NEAR(view->locatorEnd()[0], screen.x - D2aStageSelectExpansion::kEndOffset[0], 1.0f);
  EXPECT_NEAR(view->locatorEnd()[1], screen.y - D2aStageSelectExpansion::kEndOffset[1], 1.0f);
  // Held, shown, then decided by the scene: the view closes after the press.
  ASSERT_TRUE(boot.runUntil([&] { return view->closedAfterDecision(); }, SampleBoot::kLoadFrames)) << view->viewState();
  EXPECT_EQ(view->viewState(), D2aStageSelectExpansion::kHidden);
  EXPECT_TRUE(scene->isDecided());
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

TEST_F(StageSelectInTheGame, AStageWithAHomeBaseLeadsFromTheStageSelectIntoTheBase) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  const std::uint32_t opened = ovn::crc32String(ovn::test::sample::kStages[0].id);
  ASSERT_TRUE(boot.runUntil(
      [&] {
        controller = GameSequenceController::getInstance();
        return ovn::isBootFinished() && controller && controller->isActive() && controller->currentRecord() &&
               stageIndexHook(opened) >= 0;
      },
      SampleBoot::kLoadFrames));
  // The first play's stages cleared, the meadow (which has a home base)
  // opened and under the cursor.
  UserSlotData* record = controller->currentRecord();
  record->setProfileRegistered(true);
  record->setFlagAt(4, 1);
  for (const char* cleared : {"st000", "st001"}) {
    const std::uint32_t id = ovn::crc32String(cleared);
    record->unlockStage(id);
    record->setStageValue(id, 2);
    record->recordStageResult(id, ovn::test::sample::kHeroes[0].chara, 0, 1);
  }
  record->unlockStage(opened);
  record->setStageValue(opened, 2);
  record->setLastSmallMapStage(opened);
  record->setDifficulty(1);
  controller->nextInfo().setSingle(StageSelectSequenceParam());
  ovn::SequenceController::start();
  pad_ = board::plugXInputPad();
  ASSERT_NE(pad_, 0u);

  ASSERT_TRUE(boot.runUntil(
      [] { return StageSelectTask::getInstance() && StageSelectTask::getInstance()->state() == 4; }, 3000));
  StageSelectTask* scene = StageSelectTask::getInstance();
  Event2DTutorial* tutorial = Event2DTutorial::getInstance();
  ASSERT_TRUE(boot.runUntil([&] { return tutorial->isState(Event2DTutorial::kShown); }, 600)) << tutorial->state();
  press(boot, platform::input::kXInputA);  // the tutorial closes
  ASSERT_TRUE(boot.runUntil([&] { return !tutorial->isBusy(); }, 600)) << tutorial->state();
  ASSERT_TRUE(boot.runUntil([&] { return !PauseTask::getInstance()->isPaused(); }, 60));
  const D2aStageSelectReduction* map = scene->reductionView();
  ASSERT_TRUE(boot.runUntil([&] { return map->isIdle(); }, 600));
  pressB(boot);
  ASSERT_TRUE(boot.runUntil([] { return BasecampTask::getInstance() != nullptr; }, 3000)) << scene->state();

  // The base loads over its set, places the player at its start marker,
  // plays its music and holds the player (the camera off the pad) through
  // the intro until its tutorial is asked for.
  BasecampTask* camp = BasecampTask::getInstance();
  EXPECT_STREQ(camp->getSetName().c_str(), ovn::test::sample::kBasecampScene);
  const float* marker = ovn::test::sample::kPlayerStartPosition;
  const auto player = [] {
    ActorManager* actors = ActorManager::getInstance();
    return actors ? actors->getPlayerActor(false) : nullptr;
  };
  ASSERT_TRUE(boot.runUntil(
      [&] {
        const ActorBase* hero = player();
        return hero && std::fabs(hero->getPosition().x - marker[0]) < 0.5f &&
               std::fabs(hero->getPosition().z - marker[2]) < 0.5f;
      },
      3000))
      << camp->stageLoadState();
  EXPECT_EQ(camp->getState(), BasecampTask::STATE_BASECAMP_INTRO);
  EXPECT_EQ(camp->stageLoadState(), StageSequenceBase::kLoadStarted);
  ASSERT_NE(CameraController::getInstance(), nullptr);
  EXPECT_FALSE(CameraController::getInstance()->isPadControlEnabled(0));
  // The intro drives the player's stick at 0.8 the way the marker faces
  // (the start lets the player's input through).
  ASSERT_TRUE(boot.runUntil([&] { return camp->getStateTimer() > 0.1f; }, 300));
  ASSERT_NE(player()->getController(), nullptr);
  EXPECT_TRUE(player()->getController()->hasStickOverride());
  EXPECT_FLOAT_EQ(player()->getController()->getCommandInput().getStickAmount(), BasecampTask::kIntroStickAmount);
  // Set-up made the partner that follows the master as a character of the
  // base.
  ASSERT_NE(camp->getCurrentPartner().actorNameHash, 0u);
  const ActorBase* partner = ActorManager::getInstance()->findActorByNameHash(7, camp->getCurrentPartner().actorNameHash);
  ASSERT_NE(partner, nullptr);
  EXPECT_EQ(partner->getCharaId(), camp->getPartner().charaId);
  EXPECT_TRUE(partner->isActive());
  // The meadow's talkers stand at their spots as characters of the base:
  // heroes 1 (at the fire) and 2 (at the table), with their lines.
  const ovn::SimpleVector<BasecampNpcRecord>& npcs = camp->getNpcs();
  ASSERT_EQ(npcs.count(), 2u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(npcs[i].charaId, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(npcs[i].spotId, ovn::crc32String(i == 0 ? "pos_fire" : "pos_table"));
    EXPECT_EQ(npcs[i].lineCount, 1u);
    const auto* npc =
        dynamic_cast<const ActorNpc*>(ActorManager::getInstance()->findActorByNameHash(7, npcs[i].actorNameHash));
    ASSERT_NE(npc, nullptr) << i;
    EXPECT_TRUE(npc->isActive()) << i;
    // Each stands in its spot's idle pose; the partner's is in partner mode.
    EXPECT_EQ(npc->getIdleSet(), npcs[i].idlePose) << i;
    EXPECT_EQ(npc->isPartner(), npcs[i].charaId == camp->getPartner().charaId) << i;
  }
  EXPECT_TRUE(dynamic_cast<const ActorNpc*>(partner) && static_cast<const ActorNpc*>(partner)->isPartner());
  // Set-up waited for the minimap and showed it.
  ASSERT_NE(MinimapHud::getInstance(), nullptr);
  EXPECT_TRUE(MinimapHud::getInstance()->isActive());
  EXPECT_TRUE(MinimapHud::getInstance()->getShown());
  ASSERT_TRUE(boot.runUntil([&] { return camp->getState() == BasecampTask::STATE_BASECAMP_INTRO_TUTORIAL; }, 3000))
      << camp->getState() << " load state " << camp->stageLoadState();
  // Their idles started at a random frame once they played.
  for (std::uint32_t i = 0; i < npcs.count(); ++i) {
    const auto* npc =
        dynamic_cast<const ActorNpc*>(ActorManager::getInstance()->findActorByNameHash(7, npcs[i].actorNameHash));
    EXPECT_TRUE(npc && !npc->isRandomIdlePending()) << i;
  }
  EXPECT_GE(camp->getStateTimer(), BasecampTask::kIntroWalkSeconds);
  EXPECT_TRUE(CameraController::getInstance()->isPadControlEnabled(0));
  EXPECT_FALSE(player()->getController()->hasStickOverride());
  // The field's key help is on the help bar.
  ASSERT_NE(D2AScrollInfo::getInstance(), nullptr);
  EXPECT_EQ(D2AScrollInfo::getInstance()->keyHelpId(), ovn::crc32String("SYS_MENU_basecamp_keyhelp_00"));
  EXPECT_EQ(lastBgmRequest().cueId, ovn::crc32String("BGM_BASECAMP"));

  // The tutorial closes and the player walks; before the player-room door
  // decide opens the menus' top page of that room, whose cancel returns the
  // player to the field.
  ASSERT_TRUE(boot.runUntil([&] { return tutorial->isState(Event2DTutorial::kShown); }, 600)) << tutorial->state();
  press(boot, platform::input::kXInputA);
  ASSERT_TRUE(boot.runUntil([&] { return camp->getState() == BasecampTask::STATE_BASECAMP_FREE_WALK; }, 600))
      << camp->getState();
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->pageCount(), 4);
  // The menus hold the dormitory room's layout, read from the sample tree.
  Background2dWeaponTextureManager* room = Background2dWeaponTextureManager::getInstance();
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(boot.runUntil([&] { return room->layout().checkLoaded(); }, 300));
  EXPECT_EQ(room->layout().state(), ovn::D2aTask::kStateReady);

  // The page takes keys once active and past its tutorial's wait.
  const auto pageTakesKeys = [&] {
    return menu->currentPageState() == MenuPageBase::kStateActive && !menu->currentPage()->isTutorialWaiting();
  };

  // The player walks on the pad (the stick towards the door as the view
  // sees it) from where the intro left it to the briefing room's door, whose gadget
  // tells the scene from the actors' state batch; the door's key help
  // shows, and decide there opens the briefing's top page. Its cancel
  // brings the player back out of that door.
  const ovn::test::sample::CampDoor& briefingDoor = ovn::test::sample::kCampDoors[1];
  const float walkStart = player()->getPosition().z;
  EXPECT_LT(walkStart, briefingDoor.position[2] - 4.0f);
  ASSERT_TRUE(walkTo(boot, briefingDoor.position[0], briefingDoor.position[2], [&] { return camp->isPlayerNearRoom(1); },
                     300))
      << player()->getPosition().x << " " << player()->getPosition().z;
  EXPECT_GT(player()->getPosition().z, walkStart + 2.0f);
  EXPECT_TRUE(camp->isPlayerNearRoom(1));
  EXPECT_EQ(camp->playerAreaPage(), 31);
  const float toDoorX = player()->getPosition().x - briefingDoor.position[0];
  const float toDoorZ = player()->getPosition().z - briefingDoor.position[2];
  EXPECT_LT(std::sqrt(toDoorX * toDoorX + toDoorZ * toDoorZ), 2.0f);
  ASSERT_TRUE(boot.runUntil([&] { return camp->getActionKeyhelp()->isShown(1); }, 30));
  pressB(boot);
  ASSERT_TRUE(boot.runUntil([&] { return camp->getState() == BasecampTask::STATE_BASECAMP_MENU; }, 60))
      << camp->getState();
  EXPECT_EQ(menu->currentPageId(), 31);
  EXPECT_EQ(camp->getOpenedZone(), 1);
  // The menu starts over a waiting player, not a walk.
  EXPECT_EQ(player()->getCurrentStateId(), Actor_Master::kStateWait);
  ASSERT_TRUE(boot.runUntil([&] { return menu->currentPageId() == 31 && pageTakesKeys(); }, 600));
  // Each button leading to a page shows that page's new entries.
  {
    auto* briefing = dynamic_cast<BasecampBriefingTop*>(menu->currentPage());
    ASSERT_NE(briefing, nullptr);
    const D2aCommonMenuView& view = briefing->menuView();
    std::int32_t shown = 0;
    for (std::int32_t i = 0; i < briefing->getButtonCount(); ++i) {
      const D2aCommonButton* button = view.menu()->findButton(i);
      if (!button || view.getIdAt(i) == -1) continue;
      ++shown;
      EXPECT_EQ(button->newCount(), camp->getBasecampData().countNewEntries(view.getIdAt(i), briefing->isPartyUnlocked(),
                                                                            briefing->isHardUnlocked()))
          << i;
    }
    EXPECT_GT(shown, 0);
  }
  press(boot, platform::input::kXInputA);
  ASSERT_TRUE(boot.runUntil([&] { return camp->getState() == BasecampTask::STATE_BASECAMP_FREE_WALK; }, 600))
      << camp->getState() << " return step " << camp->getReturnStep();
  // Put out on the door's spot, it walks in along the door's facing (+z,
  // the sample door's rotation 0) for the fade's time.
  EXPECT_NEAR(player()->getPosition().x, briefingDoor.position[0], 1.0f);
  EXPECT_GT(player()->getPosition().z, briefingDoor.position[2] + 1.0f);
  EXPECT_LT(player()->getPosition().z, briefingDoor.position[2] + 12.0f);
  EXPECT_FALSE(camp->isPlayerNearRoom(1));
  // The view is the player's again: its camera unit on, past the return's
  // last mode call (0 while placed, 1 once walking).
  EXPECT_TRUE(isCameraUnitActive(player()->getCameraUnit()));
  EXPECT_EQ(getCameraUnitMode(player()->getCameraUnit()), 1);
  // Decide counts once the screen has faded back in.
  ASSERT_TRUE(boot.runUntil([] { return !ovn::ColorFadeTask::isAnyFading(); }, 300));
  message::postMessageFloatBool({32, 100050, 0}, 1, false, 0, 1);
  boot.runFrames(1);
  pressB(boot);
  ASSERT_TRUE(boot.runUntil([&] { return camp->getState() == BasecampTask::STATE_BASECAMP_MENU; }, 60))
      << camp->getState();
  EXPECT_EQ(menu->currentPageId(), 21);
  EXPECT_FALSE(BasecampMenuTask::isMenuClosed());
  ASSERT_TRUE(boot.runUntil(pageTakesKeys, 300)) << menu->currentPageState();
  press(boot, platform::input::kXInputA);
  ASSERT_TRUE(boot.runUntil([&] { return camp->getState() == BasecampTask::STATE_BASECAMP_FREE_WALK; }, 300))
      << camp->getState() << " page state " << menu->currentPageState();
  EXPECT_TRUE(BasecampMenuTask::isMenuClosed());
  // Out of the player's room's door the player walked in away from it; once
  // the walk-in has let the stick go, the pad walks it back (stick down)
  // to that door, where it stands.
  ASSERT_TRUE(boot.runUntil([&] { return !player()->getController()->hasStickOverride(); }, 300));
  const ovn::test::sample::CampDoor& roomDoor = ovn::test::sample::kCampDoors[0];
  ASSERT_TRUE(walkTo(boot, roomDoor.position[0], roomDoor.position[2], [&] { return camp->isPlayerNearRoom(0); }, 300))
      << player()->getPosition().x << " " << player()->getPosition().z;
  EXPECT_TRUE(camp->isPlayerNearRoom(0));

  // Before the player's room the pause key opens the base's pause menu on
  // its top page: the room's move button is disabled (the cursor starts on
  // the next), the others lead on, the second area's button shows its
  // highlighted label, and the world walks on under it.
  const auto openPause = [&] {
    // Not while the field's fade back runs (the menu refuses then).
    boot.runUntil(
        [] {
          const ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
          return !fades || (!ovn::ColorFadeTask::isAnyFading() && !fades->isScreenCovered());
        },
        300);
    press(boot, platform::input::kXInputStart);
    return boot.runUntil(
        [] {
          const PauseMenuPages* pages = PauseMenuPages::getInstance();
          return pages && pages->menu().isOpen() && pages->currentPageId() == BasecampPauseTop::kPageId &&
                 pages->currentPageState() == MenuPageBase::kStateActive;
        },
        600);
  };
  ASSERT_TRUE(openPause()) << camp->getState();
  EXPECT_FALSE(PauseTask::getInstance()->isPaused());
  PauseMenuPages* pages = PauseMenuPages::getInstance();
  auto* top = dynamic_cast<BasecampPauseTop*>(pages->currentPage());
  ASSERT_NE(top, nullptr);
  const D2aCommonMenuView& buttons = top->menuView();
  EXPECT_EQ(buttons.itemCount(), BasecampPauseTop::kButtonCount);
  for (std::int32_t i = 0; i < BasecampPauseTop::kButtonCount; ++i) {
    EXPECT_EQ(buttons.isSelectable(i), i != 0 && i != BasecampPauseTop::kDisabledButton) << i;
  }
  EXPECT_EQ(buttons.getCursor(), 1);
  ovn::SimpleStringWide label;
  buttons.getButtonText(1, label);
  EXPECT_EQ(std::u16string(label.c_str()).rfind(u"<$84>", 0), 0u);
  // The leave button says that it leaves the base, not the battle pause's
  // give-up label that the base entered from the stage select is handed.
  buttons.getButtonText(BasecampPauseTop::kReturnButton, label);
  EXPECT_EQ(std::u16string(label.c_str()), u"Leave the base");
  // Down twice to the tutorial list: it opens as page 62 and its cancel
  // comes back to the top with the cursor on its button.
  for (int i = 0; i < 2; ++i) press(boot, platform::input::kXInputDpadDown);
  EXPECT_EQ(buttons.getCursor(), 3);
  pressB(boot);
  ASSERT_TRUE(boot.runUntil(
      [&] {
        return pages->currentPageId() == IngamePauseTutorialSelect::kPageId &&
               pages->currentPageState() == MenuPageBase::kStateActive;
      },
      600))
      << pages->currentPageId() << " state " << pages->currentPageState();
  // It lists the command list and the tutorials seen: the base's own (its
  // intro) and the stage select's, in the order table's order, on layer 30
  // of the base's pause.
  auto* list = dynamic_cast<IngamePauseTutorialSelect*>(pages->currentPage());
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->view(), nullptr);
  EXPECT_EQ(list->view()->renderLayer(), 30);
  ASSERT_EQ(list->view()->entries().count(), 3u);
  EXPECT_EQ(list->view()->entries()[0].commandList, 1);
  EXPECT_EQ(list->view()->entries()[1].titleTextId, ovn::crc32String("SYS_tutorial_051_title"));
  EXPECT_EQ(list->view()->entries()[2].titleTextId, ovn::crc32String("SYS_tutorial_069_title"));
  ASSERT_NE(list->view()->commandList(), nullptr);
  press(boot, platform::input::kXInputA);
  ASSERT_TRUE(boot.runUntil(
      [&] {
        return pages->currentPageId() == BasecampPauseTop::kPageId &&
               pages->currentPageState() == MenuPageBase::kStateActive;
      },
      600));
  EXPECT_EQ(buttons.getCursor(), 3);
  // The return button asks first; "no" keeps the menu on its top page.
  for (int i = 0; i < 8 && buttons.getCursor() != BasecampPauseTop::kReturnButton; ++i) {
    press(boot, platform::input::kXInputDpadDown);
  }
  ASSERT_EQ(buttons.getCursor(), BasecampPauseTop::kReturnButton);
  pressB(boot);
  const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(boot.runUntil([&] { return dialog->state() == 2; }, 600))
      << dialog->state() << " view phase " << getDialogViewPhase(0) << " page " << pages->currentPageId();
  press(boot, platform::input::kXInputDpadDown);
  EXPECT_EQ(dialog->cursor(), 1);
  pressB(boot);
  ASSERT_TRUE(boot.runUntil([&] { return dialog->state() == 0; }, 600)) << dialog->state();
  EXPECT_EQ(dialog->result(), 2);
  ASSERT_TRUE(boot.runUntil([&] { return pages->currentPageState() == MenuPageBase::kStateActive; }, 60));
  EXPECT_EQ(pages->currentPageId(), BasecampPauseTop::kPageId);
  EXPECT_TRUE(PauseMenuTask::getInstance()->isOpen());
  EXPECT_NE(camp->getState(), BasecampTask::STATE_BASECAMP_FREE_WALK);
  // The cancel key leaves the menu for the field.
  press(boot, platform::input::kXInputA);
  ASSERT_TRUE(boot.runUntil([&] { return camp->getState() == BasecampTask::STATE_BASECAMP_FREE_WALK; }, 600))
      << camp->getState();
  EXPECT_FALSE(PauseMenuTask::getInstance()->isOpen());

  // Before the briefing's door (area 31) its own button is disabled and
  // keeps its own label.
  message::postMessageFloatBool({32, BasecampTask::kCodeDoorNear, 0}, 1, false, 0, 0);
  message::postMessageFloatBool({32, BasecampTask::kCodeDoorNear, 0}, 1, false, 1, 1);
  boot.runFrames(2);
  ASSERT_TRUE(openPause()) << camp->getState();
  top = dynamic_cast<BasecampPauseTop*>(pages->currentPage());
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->menuView().isSelectable(0));
  EXPECT_FALSE(top->menuView().isSelectable(1));
  top->menuView().getButtonText(1, label);
  EXPECT_NE(std::u16string(label.c_str()).rfind(u"<$84>", 0), 0u);
  press(boot, platform::input::kXInputA);
  ASSERT_TRUE(boot.runUntil([&] { return camp->getState() == BasecampTask::STATE_BASECAMP_FREE_WALK; }, 600));

  // Back before the player's room, the pause's briefing button opens the
  // briefing once the pause has closed; its decide sends the player out:
  // the base leaves forward to the stage's next scene. The second hero goes
  // along as a support.
  camp->getBasecampData().supports[0] = ovn::test::sample::kHeroes[1].chara;
  // The party is formed: the briefing's team and side-mission buttons are on.
  camp->getBasecampData().flag9 = true;
  message::postMessageFloatBool({32, BasecampTask::kCodeDoorNear, 0}, 1, false, 1, 0);
  message::postMessageFloatBool({32, BasecampTask::kCodeDoorNear, 0}, 1, false, 0, 1);
  boot.runFrames(2);
  ASSERT_TRUE(openPause()) << camp->getState();
  EXPECT_EQ(pages->currentPage() ? static_cast<BasecampPauseTop*>(pages->currentPage())->menuView().getCursor() : -1, 1);
  pressB(boot);
  ASSERT_TRUE(boot.runUntil(
      [&] { return menu->currentPageId() == 31 && pageTakesKeys(); }, 600))
      << menu->currentPageId() << " state " << menu->currentPageState() << " scene " << camp->getState();
  EXPECT_FALSE(PauseMenuTask::getInstance()->isOpen());
  // The briefing's cursor starts on the hero select; up wraps to the
  // sortie button, whose decide runs the sortie checks. They pass (the
  // partner may enter, the item table is nearly empty, there are no
  // supports and the present heroes may enter) and the difficulty dialog
  // opens on the page's difficulty (normal); a choice starts the stage.
  auto* briefing = dynamic_cast<BasecampBriefingTop*>(menu->currentPage());
  ASSERT_NE(briefing, nullptr);
  // The briefing's hero select (button 0), team setting (1) and side
  // missions (4) open their pages over the tree's screens and return to the
  // briefing on cancel, changing nothing: the hero select's screen shows the
  // sample heroes' cards and the front hero's stand, the team setting the
  // supports, the side missions their rows.
  const auto backToBriefing = [&] {
    for (int attempt = 0; attempt < 10 && menu->currentPageId() != 31; ++attempt) {
      if (pageTakesKeys()) press(boot, platform::input::kXInputA);
      boot.runUntil([&] { return menu->currentPageId() == 31; }, 60);
    }
    return boot.runUntil([&] { return menu->currentPageId() == 31 && pageTakesKeys(); }, 600);
  };
  ASSERT_EQ(briefing->menuView().getCursor(), 0);
  pressB(boot);
  ASSERT_TRUE(boot.runUntil([&] { return menu->currentPageId() == 32 && pageTakesKeys(); }, 600))
      << menu->currentPageId() << " state " << menu->currentPageState();
  auto* heroSelect = dynamic_cast<BasecampHeroSelect*>(menu->currentPage());
  ASSERT_NE(heroSelect, nullptr);
  D2aHeroSelectController* screen = D2aHeroSelectController::getInstance();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isReady());
  ASSERT_GT(heroSelect->carousel().entries().count(), 0u);
  EXPECT_EQ(heroSelect->carousel().cursorCharacter(), camp->getBasecampData().menuData.partner);
  ASSERT_TRUE(boot.runUntil([&] { return screen->drawnStands().count() > 0 && screen->drawnCards().count() > 0; }, 300))
      << screen->drawnStands().count() << " cards " << screen->drawnCards().count();
  EXPECT_EQ(screen->drawnStands()[0].chara, heroSelect->carousel().cursorCharacter());
  {
    // The carousel holds the heroes' status from the base's working copy,
    // and the detail key's records and the player's QP were taken from it.
    const BasecampData& campData = camp->getBasecampData();
    const std::int32_t cursor = heroSelect->carousel().cursorCharacter();
    const MenuHeroRecord& hero = campData.menuData.findHero(cursor);
    ASSERT_EQ(hero.id, cursor);
    const HeroStatusRecord& status = heroSelect->carousel().statusOf(cursor);
    EXPECT_EQ(status.id, cursor);
    EXPECT_EQ(status.experience, hero.experience);
    EXPECT_EQ(status.level, getLevelFromExp(hero.experience));
    ASSERT_NE(heroSelect->detailRecord(playableCharaIndex(cursor)), nullptr);
    EXPECT_EQ(heroSelect->detailRecord(playableCharaIndex(cursor))->level, status.level);
    ASSERT_NE(heroSelect->detail(), nullptr);
    EXPECT_EQ(heroSelect->detail()->resourceLeading(), campData.qp);
  }
  const std::int32_t partnerBefore = camp->getBasecampData().menuData.partner;
  press(boot, platform::input::kXInputDpadRight);
  boot.runFrames(15);
  EXPECT_NE(heroSelect->carousel().cursorCharacter(), partnerBefore);
  ASSERT_TRUE(backToBriefing());
  EXPECT_EQ(camp->getBasecampData().menuData.partner, partnerBefore);
  EXPECT_EQ(briefing->menuView().getCursor(), 0);

  // The team button's tutorial (65) counts as seen (as its end tells the
  // base); a tutorial shown closes with the cancel key.
  message::postMessageFloatBool({32, BasecampTask::kCodeTutorialUnlocked, 0}, 1, false, 65, 0);
  boot.runFrames(2);
  const auto settleBriefing = [&] {
    for (int attempt = 0; attempt < 40; ++attempt) {
      const Event2DTutorial* tutorial = Event2DTutorial::getInstance();
      const bool showing = tutorial && tutorial->isShowingOrQueued();
      if (!showing && briefing->tutorialState() == 0 && pageTakesKeys()) return true;
      if (showing && tutorial->isState(Event2DTutorial::kShown)) {
        press(boot, platform::input::kXInputA);
      } else {
        boot.runFrames(5);
      }
    }
    return false;
  };
  EXPECT_TRUE(briefing->isPartyUnlocked());
  press(boot, platform::input::kXInputDpadDown);
  ASSERT_EQ(briefing->menuView().getCursor(), 1);
  ASSERT_TRUE(settleBriefing()) << briefing->tutorialState();
  // The sample support as a hero the player owns, at the bond level a new
  // game starts with, which reaches the sample tree's support skill of
  // every hero (a card the player cannot choose lists none).
  ASSERT_NE(camp->getBasecampData().supports[0], -1);
  MenuHeroRecord& supportHero = camp->getBasecampData().menuData.findHero(camp->getBasecampData().supports[0]);
  supportHero.unlocked.unlock();
  supportHero.bondLevel = 0;
  pressB(boot);
  ASSERT_TRUE(boot.runUntil([&] { return menu->currentPageId() == 33 && pageTakesKeys(); }, 600))
      << menu->currentPageId() << " state " << menu->currentPageState();
  ASSERT_NE(D2aHeroSelectController::getInstance(), nullptr);
  EXPECT_EQ(D2aHeroSelectController::getInstance()->supportShown(0), camp->getBasecampData().supports[0]);
  {
    // The skill list lists the support's first skill and the support
    // window names it.
    auto* team = dynamic_cast<BasecampTeamSetting*>(menu->currentPage());
    ASSERT_NE(team, nullptr);
    ASSERT_NE(team->listWindow().list(), nullptr);
    ASSERT_EQ(team->listWindow().entryCount(), 1)
        << team->skills().count() << " cursor " << team->carousel().cursorCharacter() << " bond "
        << team->bondLevelOf(camp->getBasecampData().supports[0]) << " support " << camp->getBasecampData().supports[0]
        << " state " << team->carousel().stateOf(team->carousel().cursorCharacter());
    EXPECT_EQ(std::u16string(team->listWindow().records()[0].text.c_str()), u"Flank guard");
    ovn::D2aTask* window =
        findD2aChild(D2aHeroSelectController::getInstance()->layout(), "list_g_window_support_00", 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(messageText(window, "m_name_00"), u"Flank guard");
    // Its description names the support's own skill and the leader's (the
    // partner's trigger skill; "its own skill" when the support leads).
    const auto textOf = [](const std::string& key) {
      ovn::SimpleStringWide text;
      ovn::TextDatabaseSystem::instance()->getString(ovn::crc32String(key.c_str()), text, false);
      return std::u16string(text.empty() ? u"" : text.c_str());
    };
    const auto skillOf = [&](std::int32_t chara) {
      char code[8];
      std::snprintf(code, sizeof code, "ch%03d", chara);
      return textOf(std::string("SKILL_SUPPORT_") + code);
    };
    const std::int32_t supportId = camp->getBasecampData().supports[0];
    const std::int32_t leader = team->getHeroId();
    const std::u16string expected = u"Uses " + skillOf(supportId) + u" as the leader uses " +
                                    (leader == supportId ? textOf("SYS_SUPPORT_00_info") : skillOf(leader)) + u".";
    EXPECT_FALSE(skillOf(supportId).empty());
    EXPECT_EQ(messageText(window, "m_detail_00"), expected) << leader;
  }
  ASSERT_TRUE(backToBriefing());

  for (int i = 0; i < 3; ++i) press(boot, platform::input::kXInputDpadDown);
  ASSERT_EQ(briefing->menuView().getCursor(), 4);
  ASSERT_TRUE(settleBriefing()) << briefing->tutorialState();
  pressB(boot);
  ASSERT_TRUE(boot.runUntil([&] { return menu->currentPageId() == 34 && menu->currentPageState() == 2; }, 600))
      << menu->currentPageId() << " state " << menu->currentPageState();
  auto* sideMissions = dynamic_cast<BasecampSideMission*>(menu->currentPage());
  ASSERT_NE(sideMissions, nullptr);
  ASSERT_NE(sideMissions->screen(), nullptr);
  EXPECT_TRUE(sideMissions->screen()->isScreenActive());
  ASSERT_TRUE(backToBriefing());
  for (int i = 0; i < 4; ++i) press(boot, platform::input::kXInputDpadUp);
  // Every present hero offers an order of the sample tree's enabled
  // missions, none of them one the base's stage excludes, and its text
  // reads with its target filled in.
  for (std::int32_t i = 0; i < BasecampTask::kPresentSlots; ++i) {
    const std::int32_t hero = camp->getPresentHero(i);
    if (hero < 0) continue;
    const SideMissionRow* order = SideMissionDatabaseImple::find(camp->sideMissionOf(hero));
    ASSERT_NE(order, nullptr) << "hero " << hero << " order " << camp->sideMissionOf(hero);
    EXPECT_NE(order->listFlag(), 0) << order->id();
    EXPECT_FALSE(SideMissionDatabaseImple::appliesToStage(*order, ovn::crc32String(ovn::test::sample::kStages[0].id)))
        << order->id();
    const ovn::SimpleStringWide text = buildSideMissionText(order->id(), 0);
    ASSERT_FALSE(text.empty()) << order->id();
    EXPECT_EQ(std::u16string(text.c_str()).find(u"[border_"), std::u16string::npos) << order->id();
  }
  // What the base hands the stage: the orders of the present heroes and the
  // supports.
  std::vector<std::int32_t> present;
  for (std::int32_t i = 0; i < BasecampTask::kPresentSlots; ++i) {
    if (camp->getPresentHero(i) >= 0 && camp->sideMissionOf(camp->getPresentHero(i)) != 0) {
      present.push_back(camp->getPresentHero(i));
    }
  }
  const std::int32_t support = ovn::test::sample::kHeroes[1].chara;
  const std::int32_t carriedSupport = camp->isHeroAvailable(support) ? support : -1;
  ASSERT_NE(briefing->view(), nullptr);
  EXPECT_EQ(briefing->view()->displayState(), D2aBrefingTop::kDisplayIn);
  EXPECT_EQ(briefing->menuView().getCursor(), 0);
  press(boot, platform::input::kXInputDpadUp);
  EXPECT_EQ(briefing->menuView().getCursor(), BasecampBriefingTop::kSortieButton);
  pressB(boot);
  // The support the stage does not let in: the supports' check asks first
  // (1 of 2); its first button goes on to the difficulty.
  const CommonFrexibleDialog* check = CommonFrexibleDialog::getInstance(0);
  ASSERT_TRUE(boot.runUntil([&] { return check->state() == 2; }, 300))
      << briefing->flowState() << " kind " << briefing->dialogKind();
  EXPECT_EQ(briefing->dialogKind(), BasecampBriefingTop::kDialogSupports);
  EXPECT_EQ(check->cursor(), 0);
  EXPECT_TRUE(camp->isPauseBlocked());
  pressB(boot);
  ASSERT_TRUE(boot.runUntil(
      [&] { return briefing->dialogKind() == BasecampBriefingTop::kDialogDifficulty && check->state() == 2; }, 300))
      << briefing->flowState() << " kind " << briefing->dialogKind() << " dialog " << check->state();
  EXPECT_TRUE(camp->isPauseBlocked());
  // The difficulty's tutorial opens over the dialog, once: cancel closes it
  // (the boot's own answer would decide the dialog as the tutorial closes).
  boot.setAnswerDialogs(false);
  Event2DTutorial* shown = Event2DTutorial::getInstance();
  ASSERT_TRUE(boot.runUntil([&] { return shown->isState(Event2DTutorial::kShown); }, 600)) << shown->state();
  EXPECT_EQ(shown->currentId(), BasecampBriefingTop::kDifficultyTutorial);
  press(boot, platform::input::kXInputA);
  ASSERT_TRUE(boot.runUntil([&] { return !shown->isBusy(); }, 600)) << shown->state();
  ASSERT_EQ(check->state(), 2) << "the dialog under the tutorial closed, result " << check->result();
  // Down to hard: result 3, difficulty 2, which the pause menu keeps.
  const CommonFrexibleDialog* difficulty = check;
  EXPECT_EQ(difficulty->cursor(), 1);
  press(boot, platform::input::kXInputDpadDown);
  EXPECT_EQ(difficulty->cursor(), 2);
  pressB(boot);
  ASSERT_TRUE(boot.runUntil([&] { return briefing->difficulty() == 2; }, 300)) << briefing->difficulty();
  ASSERT_NE(PauseMenuTask::getInstance(), nullptr);
  EXPECT_EQ(PauseMenuTask::getInstance()->stageDifficulty(), 2);
  ASSERT_TRUE(boot.runUntil([] { return BasecampTask::getInstance() == nullptr; }, 3000));
  // The chain goes on to the stage's next scene, its story scene before
  // the battle (the base was not the chain's last: no save menu).
  ASSERT_TRUE(boot.runUntil(
      [] {
        const StageSequenceBase* next = StageSequenceBase::getInstance();
        return next && dynamic_cast<const EventSequence*>(next) != nullptr;
      },
      3000));
  EXPECT_STREQ(StageSequenceBase::getInstance()->getStageLabel(), ovn::test::sample::kStages[0].id);
  SequenceVaskData& carried = GameSequenceController::getInstance()->nextInfo().sequenceData();
  std::vector<std::int32_t> orders;
  for (const SequenceVaskData::Entry& entry : carried.entries) orders.push_back(entry.first);
  EXPECT_EQ(orders, present);
  // The base's end save wrote the chosen difficulty into the record the
  // stage plays with.
  ASSERT_NE(GameSequenceController::getInstance()->currentRecord(), nullptr);
  EXPECT_EQ(GameSequenceController::getInstance()->currentRecord()->difficulty(), 2);
  EXPECT_EQ(carried.value(0), carriedSupport);
  EXPECT_EQ(carried.value(1), -1);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
