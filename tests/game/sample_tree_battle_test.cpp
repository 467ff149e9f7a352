// Into a stage: the game booted in this process over the sample tree, its
// sequence controller given a battle of a sample stage and then the title.
// The controller launches the battle, the battle loads through its steps
// and starts with its tasks and rules; the end request ends it ({1, 11}),
// the controller writes the record back, saves and launches the next entry.
// No notice beyond the accepted ones.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/color_fade_task.h"
#include "engine/app/cpad.h"
#include "engine/app/script/script_system.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/relaxed_access.h"
#include "engine/input/controller.h"
#include "engine/render/config/render_config.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/effect/effect_manager.h"
#include "engine/render/device/graphics_context.h"
#include "engine/core/localisation.h"
#include "engine/text/d2a_message.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/camera/target_point.h"
#include "game/chara/damage/attack_set.h"
#include "game/chara/status/chara_status.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/chara/hero/rush_manager.h"
#include "game/chara/hero/state/hero_down_states.h"
#include "game/chara/hero/support_hero.h"
#include "game/chara/parts/kinds/lockon_arrow.h"
#include "game/database/motion_table.h"
#include "game/chara/status/battle_components.h"
#include "game/actor/actor_manager.h"
#include "game/actor/send_state_manager.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/kind/d2a_boss_robo_hud.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/event/command/event_command_base.h"
#include "game/event/command/event_command_system_switches.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/actor/event3d_actor_camera.h"
#include "game/event/actor/event3d_actor_hero.h"
#include "game/event/event3d/event3d_act_effect.h"
#include "game/event/event3d/event3d_act_sa_file.h"
#include "game/event/event3d/event3d_actor_d2a.h"
#include "game/event/event3d/event3d_actor_sound.h"
#include "game/event/view/d2a_encounter_telop.h"
#include "game/event/view/d2a_ultimate_subtitle_text.h"
#include "game/event/event3d/event3d_actor_factory.h"
#include "game/event/event3d/event3d_actor_shibl.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_loader.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_model.h"
#include "game/event/event3d/event3d_task.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/event2d/event2d_backlog.h"
#include "game/event/event2d/event2d_selection.h"
#include "game/event/event2d/event2d_message_base.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/event/subtask/event_effect.h"
#include "game/event/subtask/event_enemy.h"
#include "game/event/subtask/event_render.h"
#include "game/event/subtask/event_system.h"
#include "game/event/view/d2a_backlog_dialog.h"
#include "game/event/view/d2a_theater_frame_manager.h"
#include "game/event/view/d2a_theater_message.h"
#include "game/event/view/d2a_togaki_message.h"
#include "game/event/event2d/event2d_togaki.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/event/service/event_resource_store.h"
#include "game/flow/action_part_task.h"
#include "game/flow/event_sequence.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/flow/sequence_vask_data.h"
#include "game/flow/gender_select_task.h"
#include "game/flow/menu_name_input_window.h"
#include "game/flow/menu_task.h"
#include "game/flow/title_task.h"
#include "game/ui/common_dialog.h"
#include "game/hud/magic_base_buff_info_hud.h"
#include "game/hud/battle_huds.h"
#include "game/hud/chain_combo_counter.h"
#include "game/hud/cinematic_message_hud.h"
#include "game/hud/contact_window_hud.h"
#include "game/hud/d2a_mission_time.h"
#include "game/hud/hud_challenge_mission.h"
#include "game/hud/profit_info_hud.h"
#include "game/hud/d2a_reiju_menu.h"
#include "game/hud/d2a_reiju_warp.h"
#include "game/chara/hero/reijyu.h"
#include "game/database/running_stage.h"
#include "game/database/stage_data.h"
#include "game/hud/player_gauges.h"
#include "game/hud/player_info_hud.h"
#include "game/hud/d2a_ingame_hud.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_gadget.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_outer_info_panel.h"
#include "game/hud/minimap/zoc_effect.h"
#include "game/menu/overlay/d2a_saving.h"
#include "game/menu/pause/battle/ingame_pause_pages.h"
#include "game/menu/pause/battle/menu_minimap_base.h"
#include "game/hud/panels/sector_info_hud.h"
#include "game/hud/panels/chain_combo_hud.h"
#include "game/hud/panels/charm_skill_hud.h"
#include "game/hud/panels/d2a_game_over.h"
#include "game/hud/panels/mission_summary_hud.h"
#include "game/hud/panels/principal_info_hud.h"
#include "game/hud/panels/rush_hud.h"
#include "game/hud/panels/sector_rank_info_hud.h"
#include "game/hud/panels/tactical_info_hud.h"
#include "game/item/get_item_message_manager.h"
#include "game/item/gold_drop_manager.h"
#include "game/item/item_drop_manager.h"
#include "game/rules/message_control_manager.h"
#include "game/rules/mission/challenge_mission_manager.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_script_work.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_manager.h"
#include "game/rules/territory_post.h"
#include "game/rules/territory_sector.h"
#include "game/save/save_load_process.h"
#include "game/save/user_slot_data.h"
#include "game/resource/animated_model.h"
#include "game/net/net_task.h"
#include "game/net/net_tasks.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/gadget/gimmick_destructable_object.h"
#include "game/stage/game_task.h"
#include "game/sound/bgm.h"
#include "game/stage/pause_task.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/flow/ingame_pause_tutorial_select.h"
#include "game/flow/ingame_pause_side_mission.h"
#include "game/flow/pause_menu_pages.h"
#include "game/flow/save_load_menu_task.h"
#include "game/stage/scene_effect_area.h"
#include "game/stage/area/area_resource.h"
#include "game/stage/area/map_parts_model.h"
#include "game/stage/area/map_task.h"
#include "game/stage/scene_effect_area.h"
#include "game/stage/step_echo.h"
#include "game/resource/ibl_data_loader.h"
#include "game/resource/sh_light_data.h"
#include "game/ui/hud_utility.h"
#include "game/ui/vibration_control_task.h"
#include "game/ui/mdl_enemy_hp.h"
#include "platform/store/remote_storage.h"
#include "platform/clock/clock.h"
#include "platform/d3d11/raster.h"
#include "platform/input/virtual_board.h"
#include "platform/window/window.h"
#include "tests/game/sample_boot.h"
#include "tests/support/matching_stub.h"
#include "tests/support/player_panel_layout_writer.h"
#include "tests/support/lua_chunk_writer.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;
namespace board = platform::input::board;

// On the engine's manual clock, 1/30 s a frame. A wait for a load (the
// battle, a hero's or a soldier's set-up, an area, a gauge, the save) is
// bounded by SampleBoot::kLoadFrames: the loads take the loader threads'
// time while the frames run as fast as this thread gets them, which a
// loaded machine stretches. A wait for what the frames alone bring keeps
// its tight bound.
class SampleTreeBattle : public SampleTreeTest {
protected:
  // Frames until done answers true, at most limit.
  static bool runUntil(SampleBoot& boot, const std::function<bool()>& done, std::int32_t limit) {
    for (std::int32_t i = 0; i < limit && !done(); ++i) {
      platform::clock::advanceNs(1000000000 / 30);
      boot.runFrames(1);
    }
    return done();
  }
  // The controller once the boot has made the actor manager (after its
  // logos), which the stage's enemies are made by; null when it never came.
  static GameSequenceController* waitForController(SampleBoot& boot) {
    GameSequenceController* controller = nullptr;
    runUntil(
        boot,
        [&controller] {
          controller = GameSequenceController::getInstance();
          return controller && controller->isActive() && ActorManager::getInstance();
        },
        SampleBoot::kLoadFrames);
    return controller && controller->isActive() ? controller : nullptr;
  }
  // A battle of the first sample stage, then the title.
  static void startSampleBattle(GameSequenceController& controller) {
    ActionPartSequenceParam battle;
    battle.stageName.assignCStr(sample::kStages[0].id);
    battle.setName.assignCStr(sample::kStages[0].setName);
    battle.characterFixed = true;
    battle.characterKind = sample::kHeroes[0].chara;
    controller.nextInfo().setSingle(battle);
    controller.nextInfo().add(CodeSequenceParam(kSequenceTitle));
    ovn::SequenceController::start();
  }
  // The battle scene once it has started; null when it never did.
  static ActionPartTask* waitForBattle(SampleBoot& boot) {
    ActionPartTask* scene = nullptr;
    const bool started = runUntil(
        boot,
        [&scene] {
          scene = ActionPartTask::getInstance();
          return scene && scene->loadState() == 5;
        },
        SampleBoot::kLoadFrames);
    return started ? scene : nullptr;
  }
};

TEST_F(SampleTreeBattle, TheControllerRunsABattleOfASampleStageAndGoesOn) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);

  std::vector<std::int32_t> heard;
  const std::int32_t listener = message::MessageSystem::getInstance()->subscribe(
      1, [&heard](const message::messageData& m) { heard.push_back(m.code); });
  // The stage's starting mission: its start, then the music, the summary
  // and the text its control gives the lead.
  const auto missionCue = static_cast<std::int32_t>(ovn::crc32String(sample::kMeadowMissionBgm));
  std::vector<message::messageData> missionHeard;
  const std::int32_t missionListener = message::MessageSystem::getInstance()->subscribe(
      1 | 512 | 1024 | 2048, [&missionHeard, missionCue](const message::messageData& m) {
        if (m.code == 17 || m.code == 200045 || m.code == 200046 || m.code == 200122 || m.code == 200123 || m.code == 220009 ||
            m.code == 180114 || m.code == 220070 || m.code == 200108 || (m.code == 63 && m.data.intsA.at(0) == missionCue)) {
          missionHeard.push_back(m);
        }
      });

  startSampleBattle(*controller);
  ActionPartTask* scene = waitForBattle(boot);
  ASSERT_NE(scene, nullptr) << "the battle never started";
  EXPECT_TRUE(controller->currentUnitName().equals("SEQUENCE_TYPE_ACTION_PART_DIRECT_STAGEID"));
  EXPECT_EQ(scene->loadStepIndex(), 6);
  EXPECT_TRUE(scene->setName().equals(sample::kStages[0].setName));
  // No event scene ran before: the battle's own event lists loaded, and the
  // event its victory plays the 3D cut scene with is declared.
  ASSERT_NE(EventManager::getInstance(), nullptr);
  EXPECT_TRUE(EventManager::getInstance()->isStageReady());
  // The stage's effect, enemy, system and render sub-tasks started before
  // the battle runs.
  const EventSubTask* started[] = {EventEffect::getInstance(), EventEnemy::getInstance(), EventSystem::getInstance(),
                                   EventRenderPostFx::getInstance(), EventRenderMaterial::getInstance()};
  for (const EventSubTask* task : started) {
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->state(), EventSubTask::kStateStarted) << EventSubTask::kindName(task->kind());
  }
  ASSERT_NE(EventInvoker::getInstance(), nullptr);
  EXPECT_EQ(EventInvoker::getInstance()->listLoadResult(), 1);
  EXPECT_NE(EventInvoker::getInstance()->findTask(EventInvoker::kPlay3dEventName), nullptr);
  // The meadow's own list declared its events, loaded before the battle.
  for (const char* id : sample::kMeadowEvents) {
    const EventTask* declared = EventInvoker::getInstance()->findTask(id);
    ASSERT_NE(declared, nullptr) << id;
    EXPECT_EQ(declared->state(), EventTask::kStateLoaded) << id;
  }
  EXPECT_EQ(EventInvoker::getInstance()->entryScriptId(ovn::crc32String(sample::kMeadowEventAlias)),
            ovn::crc32String(sample::kMeadowEvents[0]));
  EXPECT_NE(MessageControlManager::getInstance(), nullptr);
  // The stage's mission script ran to its end: its registration yielded
  // once, and the battle started after it.
  const MessageControlScriptManager* missions = MessageControlScriptManager::getInstance();
  ASSERT_NE(missions, nullptr);
  EXPECT_STREQ(missions->scriptHandle().requestedPath(),
               (std::string("resource/target/win/script/") + sample::kStages[0].setName + ".luac").c_str());
  EXPECT_TRUE(missions->isActive());
  EXPECT_EQ(missions->scriptHandle().script(), nullptr);
  lua_State* lua = ovn::ScriptSystem::mainState();
  ASSERT_NE(lua, nullptr);
  lua_getglobal(lua, "registeredMissionScript");
  const char* registered = lua_tostring(lua, -1);
  EXPECT_STREQ(registered ? registered : "(nil)", sample::kStages[0].setName);
  lua_pop(lua, 1);
  // Its load and each resume stayed far inside a run's budget.
  const ovn::ScriptSystem* scripts = ovn::ScriptSystem::getInstance();
  ASSERT_NE(scripts, nullptr);
  EXPECT_EQ(scripts->peakRun().spent, ovn::ScriptSystem::BudgetKind::kNone);
  EXPECT_LT(scripts->peakRun().instructions * 100, scripts->budget().instructions);
  EXPECT_LT(scripts->peakRun().allocatedBytes * 100, scripts->budget().allocatedBytes);
  // The lock-on arrow is the scene's own child, its model loaded.
  const LockonArrow* arrow = nullptr;
  for (ovn::TaskBase* child = scene->firstChild(); child && !arrow; child = child->nextSibling()) {
    arrow = dynamic_cast<const LockonArrow*>(child);
  }
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->isReady());
  EXPECT_NE(goldDropManager::getInstance(), nullptr);
  EXPECT_NE(ItemDropManager::getInstance(), nullptr);
  EXPECT_NE(GetItemMessageManager::getInstance(), nullptr);
  D2aActionKeyhelp* keyhelp = D2aActionKeyhelp::getInstance();
  ASSERT_NE(keyhelp, nullptr);
  // A context action's key help (160029: text, slot; height ratio) shows
  // its plate from the tree at half the screen's width; 160030 closes it.
  message::appendData help;
  help.pushId(ovn::crc32String("SYS_MES_acthelp"));
  help.pushInt(1);
  help.pushFloat(0.5f);
  message::MessageSystem::getInstance()->post(0x100, 160029, &help, 0, -1);
  ASSERT_TRUE(runUntil(boot, [keyhelp] { return keyhelp->slot(1).state == D2aActionKeyhelp::kShown; }, 60));
  ASSERT_NE(keyhelp->slot(1).d2anime, nullptr);
  EXPECT_EQ(keyhelp->slot(1).d2anime->state(), ovn::D2aTask::kStateReady);
  EXPECT_GT(keyhelp->slot(1).position[0], 0.0f);
  message::appendData close;
  close.pushInt(1);
  message::MessageSystem::getInstance()->post(0x100, 160030, &close, 0, -1);
  ASSERT_TRUE(runUntil(boot, [keyhelp] { return keyhelp->slot(1).state == D2aActionKeyhelp::kIdle; }, 90));
  EXPECT_EQ(keyhelp->slot(1).d2anime, nullptr);
  // The player set-up of the stage start: 81 asks the scene for the start
  // positions (82 -> 83) and for control (84 -> 85), which lets the
  // information works run.
  auto wasHeard = [&heard](std::int32_t code) { return std::find(heard.begin(), heard.end(), code) != heard.end(); };
  ASSERT_TRUE(runUntil(boot, [&] { return wasHeard(85); }, 60));
  for (std::int32_t code : {81, 82, 83, 84, 9}) EXPECT_TRUE(wasHeard(code)) << code;
  EXPECT_FALSE(MessageControlManager::getInstance()->parentWork()->hasFlags(ovn::TaskBase::kFlagPauseRequest));
  // The stage's two areas, one a side: the territory runs them.
  const TerritoryManager* territory = TerritoryManager::instance();
  ASSERT_NE(territory, nullptr);
  EXPECT_EQ(territory->areaCount(), 2u);
  EXPECT_TRUE(territory->isStarted());
  EXPECT_EQ(territory->allAreasOwner(), -1);
  // The sector report of the area the player stands in opens the sector
  // information, whose textures and rank effects came from the tree.
  SectorInfoHud* sectorInfo = SectorInfoHud::getInstance();
  ASSERT_NE(sectorInfo, nullptr);
  EXPECT_TRUE(sectorInfo->plateTexture().isReady());
  EXPECT_EQ(sectorInfo->rankEffect().loadStep(), 3);
  EXPECT_NE(sectorInfo->rankEffect().listId(), 0u);
  const auto sectorReport = [&missionHeard] {
    return std::find_if(missionHeard.begin(), missionHeard.end(), [](const auto& m) { return m.code == 200108; });
  };
  ASSERT_TRUE(runUntil(boot, [&] { return sectorReport() != missionHeard.end(); }, 120)) << "no sector report";
  // The start area holds no enemy hero: nothing lit, the panel stays
  // hidden. A report with one lit marker, posted as the territory posts
  // it, slides it in over the running battle; leaving the sector closes it.
  EXPECT_EQ(sectorReport()->data.intsB.at(1), 0);
  EXPECT_EQ(sectorInfo->state(), SectorInfoHud::kHidden);
  message::appendData lit;
  lit.pushInt(sectorReport()->data.intsA.at(0));
  for (std::int32_t v : {2, 1, 1, 1, 1, 2, 2}) lit.intsB.push(v);
  lit.pushBool(true);
  territory::post(200108, lit);
  ASSERT_TRUE(runUntil(boot, [sectorInfo] { return sectorInfo->state() == SectorInfoHud::kShown; }, 30))
      << "the sector information never opened";
  EXPECT_TRUE(sectorInfo->isVisible());
  EXPECT_EQ(sectorInfo->rankEffect().rankKind(), 2);
  EXPECT_TRUE(runUntil(boot, [sectorInfo] { return sectorInfo->rankEffect().isPlaying(); }, 30));
  message::appendData left;
  left.pushInt(sectorReport()->data.intsA.at(0));
  territory::post(200113, left);
  ASSERT_TRUE(runUntil(boot, [sectorInfo] { return sectorInfo->state() == SectorInfoHud::kHidden; }, 30));
  EXPECT_FALSE(sectorInfo->rankEffect().isPlaying());
  // The area loader read the stage's area description; the enemy side read
  // the enemy area and way-point files of the area the player starts in.
  const AreaLoader* areaLoader = AreaLoader::instance();
  ASSERT_NE(areaLoader, nullptr);
  EnemyAreaManager* enemyAreas = EnemyAreaManager::getInstance();
  ASSERT_NE(enemyAreas, nullptr);
  const auto startArea = static_cast<std::int32_t>(ovn::crc32String(sample::kStages[0].areaName));
  ASSERT_TRUE(runUntil(
      boot, [&] { return enemyAreas->findArea(startArea) && enemyAreas->findArea(startArea)->loaded; },
      SampleBoot::kLoadFrames));
  const EnemySubAreaList* subAreas = enemyAreas->subAreaList(startArea);
  ASSERT_NE(subAreas, nullptr);
  // The open, the corner, the sniper's, the robot boss's and the other
  // kinds'.
  EXPECT_EQ(subAreas->count(), 5u + std::size(sample::kEnemySquads));
  EXPECT_NE(enemyAreas->findSpawnPointByName(startArea, ovn::crc32String(sample::kEnemySpawnPoints[0])), nullptr);
  EXPECT_EQ(enemyAreas->getWayPointCount(startArea),
            static_cast<std::uint32_t>(sample::kEnemyWayPointColumns * sample::kEnemyWayPointColumns));

  // The meadow's script starts "M_main", whose kind-0 control gives the
  // lead its defeat text.
  ASSERT_TRUE(runUntil(
      boot,
      [&] { return std::any_of(missionHeard.begin(), missionHeard.end(), [](const auto& m) { return m.code == 200045; }); },
      60));
  ASSERT_GE(missionHeard.size(), 2u);
  EXPECT_EQ(missionHeard[0].code, 17);
  EXPECT_EQ(missionHeard[0].data.tag, static_cast<std::int32_t>(ovn::crc32String("M_main")));
  const auto heardAt = [&missionHeard](std::int32_t code) {
    return std::find_if(missionHeard.begin(), missionHeard.end(), [code](const auto& m) { return m.code == code; });
  };
  // The opening control changed the stage music to the script's cue and
  // opened the summary of its text, without a time limit.
  ASSERT_NE(heardAt(63), missionHeard.end());
  EXPECT_EQ(heardAt(63)->category, 1);
  EXPECT_LT(heardAt(17), heardAt(63));
  ASSERT_NE(heardAt(220070), missionHeard.end());
  EXPECT_EQ(static_cast<std::uint32_t>(heardAt(220070)->data.intsA.at(0)), ovn::crc32String(sample::kMeadowSummary));
  EXPECT_EQ(heardAt(220070)->data.bools.at(0), 0);
  const message::messageData& assigned = *heardAt(200045);
  EXPECT_EQ(assigned.code, 200045);
  ASSERT_GE(assigned.data.intsA.size(), 4u);
  EXPECT_EQ(assigned.data.intsA.at(0), 9);
  EXPECT_EQ(static_cast<std::uint32_t>(assigned.data.intsA.at(1)), missions->leadCharaNameId());
  EXPECT_EQ(static_cast<std::uint32_t>(assigned.data.intsA.at(3)), ovn::crc32String("SYS_MES_chara_defeated"));
  // The watches' texts follow it: every situation of the ally gets its
  // danger text, and the first area's protection, alert, danger and remote
  // attack their alert text.
  std::set<std::int32_t> allySituations;
  std::set<std::int32_t> nearSituations;
  for (const auto& m : missionHeard) {
    if (m.data.intsA.size() < 4) continue;
    const auto chara = static_cast<std::uint32_t>(m.data.intsA.at(1));
    if (m.code == 200045 && chara == missions->charaRoster()[1].charaNameId &&
        static_cast<std::uint32_t>(m.data.intsA.at(3)) == ovn::crc32String(sample::kMeadowTexts[3]))
      allySituations.insert(m.data.intsA.at(0));
    if (m.code == 200046 && chara == ovn::crc32String(sample::kStages[0].areaName) &&
        static_cast<std::uint32_t>(m.data.intsA.at(2)) == ovn::crc32String(sample::kMeadowTexts[0]))
      nearSituations.insert(m.data.intsA.at(0));
  }
  EXPECT_EQ(allySituations, (std::set<std::int32_t>{0, 1, 2, 6, 7, 10, 11, 13, 16, 17, 18, 19, 21}));
  EXPECT_EQ(nearSituations, (std::set<std::int32_t>{2, 3, 4, 13}));
  // Its second control waits for the player in the first area: the
  // territory answers the mission's request, and the control makes the
  // ally an escort target on the minimap.
  ASSERT_TRUE(runUntil(boot, [&] { return heardAt(180114) != missionHeard.end(); }, 120));
  ASSERT_NE(heardAt(200122), missionHeard.end());
  ASSERT_NE(heardAt(200123), missionHeard.end());
  EXPECT_LT(heardAt(200122), heardAt(200123));
  EXPECT_LT(heardAt(200123), heardAt(220009));
  const message::messageData& request = *heardAt(200122);
  EXPECT_EQ(request.data.tag, static_cast<std::int32_t>(ovn::crc32String("M_main/trigger/1")));
  EXPECT_EQ(static_cast<std::uint32_t>(request.data.intsA.at(0)), missions->leadCharaNameId());
  EXPECT_EQ(static_cast<std::uint32_t>(request.data.intsA.at(1)), ovn::crc32String(sample::kStages[0].areaName));
  EXPECT_EQ(heardAt(200123)->data.tag, request.data.tag);
  const message::messageData& job = *heardAt(220009);
  EXPECT_EQ(job.data.intsA.at(0), 511);
  EXPECT_EQ(static_cast<std::uint32_t>(job.data.intsA.at(1)), missions->charaRoster()[1].charaNameId);
  EXPECT_EQ(job.data.intsB.at(0), sample::kHeroes[1].chara);
  // The ally's over-model panel is asked for the escort's texts.
  EXPECT_LT(heardAt(220009), heardAt(180114));
  EXPECT_EQ(heardAt(180114)->data.intsA.at(0), job.data.intsA.at(1));
  message::MessageSystem::getInstance()->unsubscribe(missionListener);

  // The area swap: the stage's second area, loaded beside the first, is
  // streamed (as an area of a load group is) and switched off until its
  // resources are gone, then on again with view 0's eye moved into it. The
  // loader holds the world by its pause bit alone while the area loads, the
  // actor manager and the camera frozen, and releases it once the area is
  // in place.
  PauseTask* pause = PauseTask::getInstance();
  CameraController* camera = CameraController::getInstance();
  AreaLoader* loader = AreaLoader::instance();
  ASSERT_NE(pause, nullptr);
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(loader->areaCount(), 2u);
  EXPECT_FALSE(pause->isPaused());
  const std::uint32_t secondArea = loader->getAreaNameId(1);
  for (AreaResource* resource : loader->getArea(1)->resources) resource->setMode(AreaResource::kModeStreamed);
  loader->setAreaEnabled(secondArea, false);
  ASSERT_TRUE(runUntil(
      boot,
      [&] {
        const AreaInfo& area = *loader->getArea(1);
        return !area.loaded && std::all_of(area.resources.begin(), area.resources.end(), [](const AreaResource* r) {
          return r->state() == AreaResource::IS_NO_ACTIVE;
        });
      },
      SampleBoot::kLoadFrames));
  EXPECT_FALSE(pause->isPaused());
  loader->setAreaEnabled(secondArea, true);
  bool held = false;
  bool frozen = false;
  bool releasedAfterHold = false;
  // The second area's centre in the world.
  const sample::GroundOffset ground = sample::groundOffset(sample::kStages[0]);
  ASSERT_TRUE(runUntil(
      boot,
      [&] {
        camera->setViewEyeAndTarget({sample::kAreaBoxes[1].centreX + ground.x, 10.0f, ground.z, 1.0f},
                                    {sample::kAreaBoxes[1].centreX + ground.x, 0.0f, 10.0f + ground.z, 1.0f}, 0);
        if (pause->isPaused()) {
          held = held || pause->isPausedExactly(AreaLoader::kPauseBit);
          frozen = frozen || (ActorManager::getInstance()->isPaused() && camera->isPaused());
        } else if (held) {
          releasedAfterHold = true;
        }
        return releasedAfterHold;
      },
      SampleBoot::kLoadFrames))
      << "held " << held << ", frozen " << frozen;
  EXPECT_TRUE(frozen);
  runUntil(boot, [] { return false; }, 1);
  EXPECT_FALSE(ActorManager::getInstance()->isPaused());
  EXPECT_FALSE(camera->isPaused());
  EXPECT_EQ(pause->pauseRequestMask() | pause->resumeRequestMask(), 0u);
  EXPECT_TRUE(loader->getArea(1)->loaded);

  message::sendMessageData({1, 10, 0}, message::ROUTE_LOCAL, false);
  ASSERT_TRUE(runUntil(boot, [] { return TitleTask::getInstance() != nullptr; }, SampleBoot::kLoadFrames))
      << "the flow did not go on";
  EXPECT_EQ(ActionPartTask::getInstance(), nullptr);
  EXPECT_EQ(TerritoryManager::instance(), nullptr);
  EXPECT_NE(std::find(heard.begin(), heard.end(), 11), heard.end());
  // Saved, with the stage the battle wrote into the record; the saving
  // indicator, loaded from the tree, shows while the save is written.
  bool indicatorShown = false;
  EXPECT_TRUE(runUntil(
      boot,
      [&indicatorShown] {
        const D2ASaving* saving = D2ASaving::getInstance();
        indicatorShown = indicatorShown || (saving && saving->isShowing());
        return platform::store::FileExists("savedata/VASKSAVEDATA.bin");
      },
      SampleBoot::kLoadFrames));
  const D2ASaving* saving = D2ASaving::getInstance();
  ASSERT_NE(saving, nullptr);
  ASSERT_NE(saving->layout(), nullptr);
  EXPECT_EQ(saving->layout()->state(), ovn::D2aTask::kStateReady);
  EXPECT_TRUE(runUntil(boot, [&indicatorShown, saving] {
    indicatorShown = indicatorShown || saving->isShowing();
    return indicatorShown && !saving->isShowing();
  }, SampleBoot::kLoadFrames)) << "shown " << indicatorShown;
  ASSERT_NE(controller->currentRecord(), nullptr);
  EXPECT_EQ(controller->currentRecord()->lastStageId(0), ovn::crc32String(sample::kStages[0].id));
  message::MessageSystem::getInstance()->unsubscribe(listener);
  // The stage's decoy asks for its model by an empty path: the loader
  // reports it.
  std::vector<std::string> notices = boot.unexpectedNotices();
  std::erase(notices, "LoadError: (NULL)");
  EXPECT_EQ(notices, std::vector<std::string>{});
}

// The battle's HUD: the scene makes the in-game HUD root when it launches
// and, once the player's hero exists, the HUD manager with the stage's 19
// elements, whose ready steps it calls once; the manager shows them once
// all have loaded, and every frame the two parallel passes run through the
// root into the manager's elements.
TEST_F(SampleTreeBattle, TheBattleMakesItsHudAndRunsBothPassesEveryFrame) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  startSampleBattle(*controller);
  ActionPartTask* scene = waitForBattle(boot);
  ASSERT_NE(scene, nullptr) << "the battle never started";

  D2AIngameHUD* root = D2AIngameHUD::getInstance();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->parent(), scene);
  EXPECT_TRUE(root->isActive());
  D2APlayerHUD* hud = D2APlayerHUD::getInstance();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->parent(), scene);
  EXPECT_TRUE(hud->isActive());
  EXPECT_EQ(hud->allReadyCalls(), 1);
  ASSERT_EQ(hud->huds().count(), 19u);
  for (const HudBase* element : hud->huds()) {
    EXPECT_EQ(element->parent(), hud) << element->kind();
    EXPECT_TRUE(element->isActive()) << element->kind();
    // The active-skill selector stays invisible until the skill mode, the
    // sector information until a sector shows.
    EXPECT_EQ(element->getVisible(), element->kind() != ActiveSkillHud::kKind && element->kind() != SectorInfoHud::kKind)
        << element->kind();
  }
  // The common HUD text element loads from the sample tree and lays out.
  hudUtility text;
  ASSERT_TRUE(runUntil(boot, [&text] { return !text.isLoading(); }, 60));
  ASSERT_NE(text.task(), nullptr);
  EXPECT_EQ(text.task()->state(), ovn::D2aTask::kStateReady);
  text.setText(ovn::SimpleStringWide(u"HUD"));
  EXPECT_FALSE(text.glyphs().empty());
  // A money notice shows as a line with its number in place of "[value]".
  GetItemMessageManager* items = GetItemMessageManager::getInstance();
  ASSERT_NE(items, nullptr);
  items->pushMessage(3, 120);
  ASSERT_TRUE(runUntil(boot, [items] { return items->line(0).active_; }, 60));
  EXPECT_EQ(std::u16string(items->line(0).record_.text_), u"120 QP");
  PlayerInfoHud* info = PlayerInfoHud::getInstance();
  ASSERT_NE(info, nullptr);
  const std::int32_t drawnBefore = info->drawnFrames();
  runUntil(boot, [] { return false; }, 300);
  EXPECT_EQ(info->skillPanel().state(), PlayerASkillCooldown::kShown);
  EXPECT_EQ(info->drawnFrames() - drawnBefore, 300);
  // The player's panel over its own layouts: a hit on the sample hero holds
  // the damage bar at the hit points it had, and drive mode plays the
  // picture's effect at the panel's origin.
  EXPECT_EQ(info->loadState(), 3);
  EXPECT_EQ(info->origin()[0], ovn::test::kPlayerPanelOrigin[0]);
  ASSERT_NE(info->hpGauge(), nullptr);
  ASSERT_NE(info->hpGauge()->layout(), nullptr);
  EXPECT_EQ(info->hpGauge()->layout()->state(), ovn::D2aTask::kStateReady);
  ASSERT_NE(info->driveGauge(), nullptr);
  EXPECT_NE(info->driveGauge()->driveKeyHelp(), nullptr);
  auto* hero = dynamic_cast<ActorBase*>(GameTask::getInstance()->getPlayer());
  ASSERT_NE(hero, nullptr);
  CharaStatus* status = hero->getStatus();
  ASSERT_NE(status, nullptr);
  const float before = info->hpGauge()->ratio();
  ASSERT_GT(before, 0.5f);
  status->setHp(status->getHp() * 0.5f, 0);
  runUntil(boot, [] { return false; }, 2);
  EXPECT_EQ(info->hpGauge()->damageState(), HudHPGaugeD2a::kDamageHolding);
  EXPECT_FLOAT_EQ(info->hpGauge()->damageRatio(), info->hpGauge()->displayRatio(before));
  EXPECT_LT(info->hpGauge()->ratio(), before);
  // The boss part gauges' layouts load from the tree, each gauge with its bar.
  D2aBossRoboHud* boss = D2aBossRoboHud::getInstance();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->loadState(), 2);
  EXPECT_EQ(boss->layout()->state(), ovn::D2aTask::kStateReady);
  for (std::int32_t n = 0; n < 2; ++n) {
    EXPECT_NE(boss->gauge(n).gaugeTask_, nullptr) << n;
    EXPECT_NE(boss->gauge(n).barTask_, nullptr) << n;
    EXPECT_FALSE(boss->isPartVisible(n)) << n;
  }
  // The hero's skill input lock shows the active-skill selector with the
  // character's icon atlas from the tree; its end hides it again.
  ActiveSkillHud* skills = ActiveSkillHud::getInstance();
  ASSERT_NE(skills, nullptr);
  ASSERT_NE(skills->markTask(), nullptr);
  EXPECT_TRUE(skills->markTask()->isActive());
  EXPECT_TRUE(skills->markTask()->texture().isReady());
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    ASSERT_NE(skills->icons().gauge(slot), nullptr);
    EXPECT_EQ(skills->icons().gauge(slot)->state(), ovn::D2aTask::kStateReady) << slot;
    ASSERT_NE(info->skillPanel().gauge(slot), nullptr);
    EXPECT_EQ(info->skillPanel().gauge(slot)->state(), ovn::D2aTask::kStateReady) << slot;
  }
  auto* player = dynamic_cast<Hero*>(hero);
  ASSERT_NE(player, nullptr);
  player->lockInput();
  ASSERT_TRUE(runUntil(boot, [skills] { return skills->icons().state() == ASkillIcon::kShown; }, 30));
  EXPECT_TRUE(skills->isVisible());
  EXPECT_EQ(skills->ringFade().state, ActiveSkillFade::kShown);
  player->unlockInput(0.0f);
  ASSERT_TRUE(runUntil(boot, [skills] { return !skills->getVisible(); }, 30));
  EXPECT_EQ(skills->icons().state(), ASkillIcon::kHidden);
  message::appendData drive;
  drive.pushBool(true);
  message::MessageSystem::getInstance()->post(0x800, 220031, &drive, 0, -1);
  runUntil(boot, [] { return false; }, 3);
  ASSERT_NE(info->driveEffectId(), 0u);
  const ovn::EffectPlayRequest* effect =
      ovn::EffectManager::getInstance()->findRequest(info, static_cast<std::int32_t>(info->driveEffectId()));
  ASSERT_NE(effect, nullptr);
  EXPECT_FLOAT_EQ(effect->position[0], ovn::test::kPlayerPanelOrigin[0] + 8.0f);
  EXPECT_FLOAT_EQ(effect->position[1], ovn::test::kPlayerPanelOrigin[1] - 28.0f);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The HP gauges over models in the running battle: the characters and the
// breakable objects that carry one made it under themselves, and it stands
// in the in-game HUD root's list, loaded from the tree; the ally hero's and
// the breakable objects' fade in and draw their frames and bars every
// frame through the collision-parallel passes.
TEST_F(SampleTreeBattle, TheGaugesOverModelsStandInTheHudRootAndDraw) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  startSampleBattle(*controller);
  ASSERT_NE(waitForBattle(boot), nullptr) << "the battle never started";
  runUntil(boot, [] { return false; }, 60);
  const D2AIngameHUD* root = D2AIngameHUD::getInstance();
  ASSERT_NE(root, nullptr);
  ASSERT_GE(root->huds().count(), 2u);
  std::int32_t drawing = 0;
  bool allyDrawn = false;
  std::int32_t buffBars = 0;
  for (HudBase* hud : root->huds()) {
    // Besides the gauges the root holds the magic bases' buff bar.
    if (dynamic_cast<const MagicBaseBuffInfoHud*>(hud)) {
      ++buffBars;
      continue;
    }
    const auto* gauge = dynamic_cast<const MdlEnemyHP*>(hud);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->getLoadStep(), 3);
    EXPECT_TRUE(gauge->isActive());
    ASSERT_NE(gauge->parent(), nullptr);
    if (!gauge->hasDisplayFlags(MdlEnemyHP::kDrawFrameBar)) continue;
    EXPECT_EQ(gauge->getDisplayState(), MdlEnemyHP::kShownState);
    EXPECT_EQ(gauge->lastDraw().meshA, 1);
    ++drawing;
    allyDrawn = allyDrawn || (gauge->getGaugeEntry().category == 1 && dynamic_cast<const Hero*>(gauge->parent()));
  }
  EXPECT_GE(drawing, 2);
  EXPECT_TRUE(allyDrawn);
  EXPECT_EQ(buffBars, 1);
  // The chain-combo HUD made its counters over its layouts from the tree.
  ChainComboHud* combo = ChainComboHud::getInstance();
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(combo->comboCounter(), nullptr);
  ASSERT_NE(combo->skillKillCounter(), nullptr);
  EXPECT_EQ(combo->comboCounter()->layout()->state(), ovn::D2aTask::kStateReady);
  EXPECT_EQ(combo->skillKillCounter()->layout()->state(), ovn::D2aTask::kStateReady);
  // The combo's unit beside its count is the text table's, not the
  // placeholder of a missing text.
  const auto* unit =
      dynamic_cast<const ovn::D2aMessage*>(combo->comboCounter()->layout()->data().findObject(ComboCounter::kUnitText));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(std::u16string(unit->currentText().c_str()), u"Hits");
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The battle's buff bar: hidden at the start, it names the buff the rules
// give the player's team (180085) and hides on its end (180086); another
// team's buff shows nothing.
TEST_F(SampleTreeBattle, TheBuffBarNamesThePlayersTeamsMagicBaseBuff) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  startSampleBattle(*controller);
  ASSERT_NE(waitForBattle(boot), nullptr) << "the battle never started";
  runUntil(boot, [] { return false; }, 60);
  const D2AIngameHUD* root = D2AIngameHUD::getInstance();
  ASSERT_NE(root, nullptr);
  MagicBaseBuffInfoHud* bar = nullptr;
  for (HudBase* hud : root->huds()) {
    if (auto* found = dynamic_cast<MagicBaseBuffInfoHud*>(hud)) bar = found;
  }
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isActive());
  EXPECT_FALSE(bar->isVisible());
  ActorBase* player = static_cast<ActorBase*>(GameTask::getInstance()->getPlayer());
  ASSERT_NE(player, nullptr);
  const auto post = [](std::int32_t code, std::int32_t team, std::int32_t kind) {
    message::appendData data;
    data.intsB.push(team);
    data.intsB.push(kind);
    message::sendMessage({0x200, code, 0}, message::ROUTE_LOCAL, false, data);
  };
  post(180085, player->getTeam() + 1, 20);
  runUntil(boot, [] { return false; }, 2);
  EXPECT_FALSE(bar->isVisible());
  post(180085, player->getTeam(), 10);
  runUntil(boot, [] { return false; }, 30);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(std::u16string(bar->text().c_str()), u"Attack power up");
  EXPECT_GT(bar->drawnFrames(), 0);
  post(180086, 0, 0);
  runUntil(boot, [] { return false; }, 2);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The boss part gauges in the running battle: the mission's 80030 for the
// unit "118_BB1_002" shows the window with gauge 1; bound to a character,
// the gauge follows its hit points once its in has played, and a hit opens
// the damage band, which holds 0.8 s at the old value and then closes on
// the bar. The sample stages hold no robot boss: the player's hero stands
// in as the gauge's source.
TEST_F(SampleTreeBattle, ABossGaugeShowsTheTrailOfAHit) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  startSampleBattle(*controller);
  ASSERT_NE(waitForBattle(boot), nullptr) << "the battle never started";
  D2aBossRoboHud* boss = D2aBossRoboHud::getInstance();
  ASSERT_NE(boss, nullptr);
  ASSERT_TRUE(runUntil(boot, [boss] { return boss->loadState() == 2; }, 60));
  message::appendData show;
  show.pushInt(static_cast<std::int32_t>(ovn::crc32String("118_BB1_002")));
  show.pushBool(true);
  message::MessageSystem::getInstance()->post(0x10, 80030, &show, 0, -1);
  runUntil(boot, [] { return false; }, 2);
  EXPECT_TRUE(boss->getVisible());
  EXPECT_TRUE(boss->isPartVisible(1));
  EXPECT_FALSE(boss->isPartVisible(0));
  auto* hero = dynamic_cast<ActorBase*>(GameTask::getInstance()->getPlayer());
  ASSERT_NE(hero, nullptr);
  CharaStatus* status = hero->getStatus();
  ASSERT_NE(status, nullptr);
  boss->setPartSource(1, hero);
  ASSERT_TRUE(runUntil(boot, [boss] { return boss->gauge(1).tracking_; }, 90));
  runUntil(boot, [] { return false; }, 3);
  const float before = boss->gauge(1).value_;
  ASSERT_GT(before, 0.5f);
  status->setHp(status->getHp() * 0.5f, 0);
  runUntil(boot, [] { return false; }, 2);
  const D2aObjBossGauge& gauge = boss->gauge(1);
  EXPECT_LT(gauge.value_, before);
  EXPECT_TRUE(gauge.damageVisible_);
  EXPECT_FLOAT_EQ(gauge.trail_, before);  // held
  runUntil(boot, [] { return false; }, 30);  // 1 s: past the hold
  EXPECT_LT(gauge.trail_, before);
  EXPECT_GT(gauge.trail_, gauge.value_);
  ASSERT_TRUE(runUntil(boot, [&gauge] { return !gauge.damageVisible_; }, 300));
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The meadow's watch is a unit bound to its territory sector by its
// creation timing, so its soldier carries an HP gauge over its model; its
// member comes by rule, when its sector holds one. The territory made the
// sector of the watch's unit character (the same row of the sector table,
// the same name), absent at the start: its camp does not hold the area.
// Once the character appears its sector holds a member, and the rules wake
// the watch (80023 with its name). With the hero at its ground its soldier
// appears with its gauge, which stands in the in-game HUD root and loads
// from the tree.
TEST_F(SampleTreeBattle, TheWatchsSoldierCarriesItsGaugeOverItsModel) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  startSampleBattle(*controller);
  ASSERT_NE(waitForBattle(boot), nullptr) << "the battle never started";
  // In the game the main menu before every battle lets the actors' containers
  // run (its readiness enables them); this boot goes to the battle directly.
  ActorManager::getInstance()->enableContainers();
  EnemyManager* enemies = EnemyManager::getInstance();
  TerritoryManager* territory = TerritoryManager::instance();
  ASSERT_NE(enemies, nullptr);
  ASSERT_NE(territory, nullptr);
  const std::string name = std::string(sample::kStages[0].areaName) + "_watch";
  EnemyUnitBase* watch = nullptr;
  for (std::int32_t i = 0; i < enemies->getBattleUnitCount(); ++i) {
    EnemyUnitBase* unit = enemies->getBattleUnit(i);
    if (unit && name == unit->getName()) watch = unit;
  }
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(watch->getMemberCount(), 0);
  constexpr std::int32_t kHeld = 1;  // a sector unit holds one member
  TerritorySector* sector = territory->findSectorByName(ovn::crc32String(name.c_str()));
  ASSERT_NE(sector, nullptr);
  ASSERT_EQ(watch->getSector(), sector);
  SpCharaInfo* chara = territory->findInAreas(ovn::crc32String(name.c_str()));
  ASSERT_NE(chara, nullptr);
  EXPECT_EQ(chara->sector, sector);
  EXPECT_EQ(sector->memberTarget, 0);
  EXPECT_EQ(sector->owner(), 2);
  ASSERT_TRUE(chara->appearNow(true));
  ASSERT_TRUE(runUntil(boot, [sector] { return sector->memberTarget == kHeld; }, 30));
  // The rules wake the watch (80023 with its name), which refills it.
  message::appendData wake;
  wake.pushInt(static_cast<std::int32_t>(ovn::crc32String(name.c_str())));
  message::MessageSystem::getInstance()->post(0x10, 80023, &wake, 0, -1);
  const auto soldiers = [watch] {
    std::vector<Actor_EnemyBase*> out;
    for (std::int32_t i = 0; i < watch->getMemberCount(); ++i) {
      auto* enemy = dynamic_cast<Actor_EnemyBase*>(watch->getMember(i));
      if (enemy && enemy->isActorActive() && !enemy->hasActorFlag(ActorBase::kActorDefeated)) out.push_back(enemy);
    }
    return out;
  };
  // The watch appears with the last squad, once the hero comes near.
  const sample::EnemySquad& ground = sample::kEnemySquads[std::size(sample::kEnemySquads) - 1];
  Hero* hero = nullptr;
  ASSERT_TRUE(runUntil(
      boot,
      [&hero] {
        hero = dynamic_cast<Hero*>(static_cast<ActorBase*>(GameTask::getInstance()->getPlayer()));
        return hero && hero->getSetupStage() == ActorBase::kSetupReady && hero->isActorActive() &&
               hero->getCurrentStateId() == Hero::kStateWait;
      },
      SampleBoot::kLoadFrames));
  const sample::GroundOffset offset = sample::groundOffset(sample::kStages[0]);
  hero->warpTo({ground.x + offset.x, 0.0f, ground.z - 5.0f + offset.z, 1.0f});
  ASSERT_TRUE(runUntil(boot, [&] { return static_cast<std::int32_t>(soldiers().size()) == kHeld; },
                       SampleBoot::kLoadFrames));
  const D2AIngameHUD* root = D2AIngameHUD::getInstance();
  ASSERT_NE(root, nullptr);
  std::vector<const MdlEnemyHP*> gauges;
  for (Actor_EnemyBase* soldier : soldiers()) {
    const MdlEnemyHP* gauge = soldier->getHpBar();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->parent(), soldier);
    EXPECT_NE(std::find(root->huds().begin(), root->huds().end(), gauge), root->huds().end());
    gauges.push_back(gauge);
  }
  // Its gauge loads and the culling pass has the soldier in view.
  ASSERT_TRUE(runUntil(
      boot,
      [&gauges] {
        return std::all_of(gauges.begin(), gauges.end(), [](const MdlEnemyHP* g) { return g->getLoadStep() == 3; });
      },
      SampleBoot::kLoadFrames));
  for (Actor_EnemyBase* soldier : soldiers()) EXPECT_TRUE(soldier->isInViewRange());
  for (const MdlEnemyHP* gauge : gauges) {
    EXPECT_TRUE(gauge->isVisible());
    EXPECT_FALSE(gauge->hasDisplayFlags(MdlEnemyHP::kDrawFrameBar));  // not a named unit
  }
  // Present and in view, the soldier's gauge fades in.
  ASSERT_TRUE(runUntil(
      boot,
      [&gauges] {
        return std::all_of(gauges.begin(), gauges.end(),
                           [](const MdlEnemyHP* g) { return g->getDisplayState() == MdlEnemyHP::kShownState; });
      },
      120));
  for (const MdlEnemyHP* gauge : gauges) EXPECT_GT(gauge->getAlpha(), 0.0f);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The mission summary panel is the HUD manager's first element: it loads
// its four textures from the sample tree and stays hidden until the
// meadow's mission shows its summary; a summary with a countdown of 3
// reports 2, 1 and 0 a second apart and then its end.
TEST_F(SampleTreeBattle, TheMissionSummaryShowsTheMissionsSummaryAndCountsDown) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  startSampleBattle(*controller);
  ActionPartTask* scene = waitForBattle(boot);
  ASSERT_NE(scene, nullptr) << "the battle never started";
  D2APlayerHUD* hud = D2APlayerHUD::getInstance();
  ASSERT_NE(hud, nullptr);
  MissionSummaryHud* summary = MissionSummaryHud::getInstance();
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(hud->huds()[0], summary);
  EXPECT_TRUE(summary->isActive());
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_TRUE(summary->texture(i).isReady()) << i;
  ASSERT_TRUE(runUntil(boot, [summary] { return summary->mainState() == MissionSummaryHud::kShown; }, 300))
      << "the mission's summary never showed";
  EXPECT_TRUE(summary->isVisible());

  std::vector<std::int32_t> counts;
  std::int32_t ends = 0;
  message::MessageSubscription listener(0x800, [&](const message::messageData& m) {
    if (m.code == 220076) counts.push_back(m.data.intsA.at(0));
    if (m.code == 220077) ++ends;
  });
  message::appendData data;
  data.pushId(ovn::crc32String(sample::kMeadowSummary));
  data.pushInt(3);
  data.pushInt(0);
  data.pushBool(true);
  message::sendMessage({0x800, 220070, -1}, message::ROUTE_LOCAL, false, data);
  ASSERT_TRUE(runUntil(boot, [&ends] { return ends > 0; }, 300)) << "the countdown never ended";
  EXPECT_EQ(counts, (std::vector<std::int32_t>{2, 1, 0}));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The stage rules' information works ask the banners and panels by message
// and go on when these answer: the mission information (160032) shows the
// mission banner from the sample tree's layouts (220089), which answers
// 220090 once it has gone out, and the work replies 160033; a sector's
// rise (200104) shows the rank notice (220105, answered 220106); a
// character's report (200097) gives a feed line on the tactical panel
// (220100, answered 220101), and a friend's low health its chatter line in
// the contact window (220111, answered 220112).
TEST_F(SampleTreeBattle, TheRulesRequestsShowTheBannersAndPanelsWhichAnswer) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  startSampleBattle(*controller);
  ActionPartTask* scene = waitForBattle(boot);
  ASSERT_NE(scene, nullptr) << "the battle never started";
  PrincipalInfoHud* banners = PrincipalInfoHud::getInstance();
  ASSERT_NE(banners, nullptr);
  EXPECT_EQ(banners->parent(), D2APlayerHUD::getInstance());
  for (std::int32_t i = 0; i < PrincipalInfoHud::kBannerCount; ++i) {
    EXPECT_EQ(banners->layout(static_cast<PrincipalInfoHud::Banner>(i)).state(), ovn::D2aTask::kStateReady) << i;
  }
  std::vector<std::int32_t> heard;
  message::MessageSubscription listener(0x900, [&heard](const message::messageData& m) {
    for (std::int32_t code : {220089, 220090, 160033}) {
      if (m.code == code) heard.push_back(code);
    }
  });
  message::appendData mission;
  mission.pushId(ovn::crc32String("SYS_MES_info_msn_start"));
  message::sendMessage({0x100, 160032, 5}, message::ROUTE_LOCAL, false, mission);
  ASSERT_TRUE(runUntil(
      boot, [banners] { return banners->bannerState(PrincipalInfoHud::kMission) != PrincipalInfoHud::kIdle; }, 30))
      << "the mission banner never showed";
  ovn::D2aTask& layout = banners->layout(PrincipalInfoHud::kMission);
  EXPECT_NE(layout.flags_ & ovn::D2aTask::kFlagDisplay, 0);
  EXPECT_EQ(banners->lastTextId(), ovn::crc32String("SYS_MES_info_msn_start"));
  const auto replied = [&heard] { return std::find(heard.begin(), heard.end(), 160033) != heard.end(); };
  ASSERT_TRUE(runUntil(boot, replied, 300)) << "the banner never answered";
  // The panel's answer, then the command's own (220090 too) to its work.
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard[0], 220089);
  EXPECT_EQ(heard[1], 220090);
  EXPECT_EQ(layout.flags_ & ovn::D2aTask::kFlagDisplay, 0);

  SectorRankInfoHud* rank = SectorRankInfoHud::getInstance();
  TacticalInfoHud* tactical = TacticalInfoHud::getInstance();
  ASSERT_NE(rank, nullptr);
  ASSERT_NE(tactical, nullptr);
  EXPECT_TRUE(rank->texture().isReady());
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_TRUE(tactical->texture(i).isReady()) << i;
  std::vector<std::int32_t> answers;
  message::MessageSubscription panels(0x800, [&answers](const message::messageData& m) {
    for (std::int32_t code : {220100, 220101, 220105, 220106}) {
      if (m.code == code) answers.push_back(code);
    }
  });
  message::appendData sector;
  for (std::int32_t v : {3, 5, 1, 1}) sector.intsB.push(v);
  sector.pushBool(false);
  sector.pushBool(true);
  message::sendMessage({0x400, 200104, 6}, message::ROUTE_LOCAL, false, sector);
  ASSERT_TRUE(runUntil(boot, [rank] { return rank->state() != SectorRankInfoHud::kIdle; }, 30))
      << "the rank notice never showed";
  EXPECT_TRUE(rank->isVisible());
  message::appendData report;
  for (std::int32_t v : {23, 0, 0, 0, 0}) report.pushInt(v);
  for (std::int32_t v : {1, 1, 1, -1, 0, 0}) report.intsB.push(v);
  for (int i = 0; i < 7; ++i) report.pushBool(false);
  message::sendMessage({0x400, 200097, 7}, message::ROUTE_LOCAL, false, report);
  ASSERT_TRUE(runUntil(boot, [tactical] { return tactical->state() != TacticalInfoHud::kIdle; }, 300))
      << "the tactical panel never showed";
  EXPECT_TRUE(tactical->isVisible());
  const auto answered = [&answers] {
    return std::count(answers.begin(), answers.end(), 220101) == 1 &&
           std::count(answers.begin(), answers.end(), 220106) == 1;
  };
  ASSERT_TRUE(runUntil(boot, answered, 600)) << "the panels never answered";
  EXPECT_EQ(std::count(answers.begin(), answers.end(), 220100), 1);
  EXPECT_EQ(std::count(answers.begin(), answers.end(), 220105), 1);
  EXPECT_FALSE(rank->isVisible());
  EXPECT_FALSE(tactical->isVisible());

  // A friend's report of low health (kind 0, character 1 on side 1) makes the
  // character rule ask 220111 for its chatter line; it plays in the contact
  // window, loaded from the tree, and the rule's request is answered
  // (220112 under its tag) once the line has played.
  ContactWindowHud* window = ContactWindowHud::getInstance();
  CinematicMessageHud* talk = CinematicMessageHud::getInstance();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(window->parent(), D2APlayerHUD::getInstance());
  EXPECT_TRUE(window->view().contactTexture().isReady());
  EXPECT_TRUE(window->view().squareTexture().isReady());
  EXPECT_EQ(window->view().caption().task()->state(), ovn::D2aTask::kStateReady);
  EXPECT_EQ(talk->layout().state(), ovn::D2aTask::kStateReady);
  std::vector<message::messageData> talks;
  message::MessageSubscription talkListener(0x800, [&talks](const message::messageData& m) {
    if (m.code == 220111 || m.code == 220112 || m.code == 220113) talks.push_back(m);
  });
  const auto count = [&talks](std::int32_t code) {
    return std::count_if(talks.begin(), talks.end(), [code](const message::messageData& m) { return m.code == code; });
  };
  message::appendData chatter;
  for (std::int32_t v : {0, 0, 0, 0, 0}) chatter.pushInt(v);
  for (std::int32_t v : {1, 1, 1, -1, 0, 0}) chatter.intsB.push(v);
  for (int i = 0; i < 7; ++i) chatter.pushBool(false);
  message::sendMessage({0x400, 200097, 8}, message::ROUTE_LOCAL, false, chatter);
  ASSERT_TRUE(runUntil(boot, [&count] { return count(220111) == 1; }, 60)) << "the rule never asked its line";
  const message::messageData asked = talks.front();
  EXPECT_EQ(asked.data.intsA.at(0), static_cast<std::int32_t>(ovn::crc32String("BTS_CH001_fri_warnhp")));
  // The line's face and voice load on the loader's threads in real time, so
  // a loaded machine takes more of the manual clock's frames to show it.
  ASSERT_TRUE(runUntil(boot, [window] { return window->view().state() == ContactWindowHudView::kShown; }, 900))
      << "the contact window never showed the line";
  EXPECT_EQ(window->speakerId(), 1);
  EXPECT_TRUE(window->view().faceIcon().icon().isReady());
  EXPECT_EQ(count(220113), 1);
  const ovn::D2aCommon* caption =
      window->view().caption().task()->data().findObject(ContactWindowHudTextManager::kTextFirst);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(std::u16string(static_cast<const ovn::D2aMessage*>(caption)->currentText().c_str()),
            u"My strength is failing!");
  ASSERT_TRUE(runUntil(boot, [&count] { return count(220112) >= 1; }, 300)) << "the line was never answered";
  for (int i = 0; i < 60; ++i) runUntil(boot, [] { return false; }, 1);
  ASSERT_EQ(count(220112), 1);
  const auto answer = std::find_if(talks.begin(), talks.end(), [](const message::messageData& m) { return m.code == 220112; });
  EXPECT_EQ(answer->data.tag, asked.data.tag);
  EXPECT_FALSE(talk->isVisible());
  EXPECT_EQ(window->view().state(), ContactWindowHudView::kClosed);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The stage's challenge, profit and timer HUDs: the battle makes them with
// the HUD, they load their textures and layouts from the sample tree, and
// the stage's challenge missions talk with the challenge HUD by message
// (the mission shows 5 minutes and a target of 1, and the HUD answers
// 220067 once its start banner is done); a rule's start-timer command
// shows the mission timer, which answers 220049 once its time has run out.
TEST_F(SampleTreeBattle, TheChallengeProfitAndTimerHudsRunInTheBattle) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  startSampleBattle(*controller);
  ActionPartTask* scene = waitForBattle(boot);
  ASSERT_NE(scene, nullptr) << "the battle never started";
  HudChallengeMission* challenge = HudChallengeMission::getInstance();
  ProfitInfoHud* profit = ProfitInfoHud::getInstance();
  D2AMissionTime* timer = D2AMissionTime::getInstance();
  ASSERT_NE(challenge, nullptr);
  ASSERT_NE(profit, nullptr);
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(challenge->isActive());
  EXPECT_TRUE(profit->isActive());
  EXPECT_TRUE(timer->isActive());
  ASSERT_NE(timer->layout(), nullptr);
  EXPECT_EQ(timer->layout()->state(), ovn::D2aTask::kStateReady);
  ASSERT_NE(timer->digits().task(), nullptr);
  // Deadlines in frames: the loads behind them run on the loader's threads,
  // which a busy machine slows against the game's frames.
  ASSERT_TRUE(runUntil(boot, [profit] { return profit->drawnFrames() > 0; }, 600)) << "the profit panel never drew";
  EXPECT_GE(profit->levelLine().level(), 1);

  std::vector<std::int32_t> heard;
  message::MessageSubscription listener(0x800, [&heard](const message::messageData& m) {
    if (m.code >= 220048 && m.code <= 220068) heard.push_back(m.code);
  });
  ChallengeMissionManager* missions = scene->challengeMissions();
  ASSERT_NE(missions, nullptr);
  ASSERT_EQ(missions->challengeList().count(), 1u);
  missions->begin(0);
  const auto has = [&heard](std::int32_t code) { return std::find(heard.begin(), heard.end(), code) != heard.end(); };
  ASSERT_TRUE(runUntil(boot, [&has] { return has(220067); }, 1200)) << "the mission's information never came up";
  EXPECT_EQ(challenge->state(), HudChallengeMission::kRunning);
  EXPECT_EQ(challenge->panel().header_.icons().count(), 1);
  EXPECT_GT(challenge->drawnFrames(), 0);
  ASSERT_TRUE(runUntil(boot, [challenge] { return challenge->panel().boxes_.timeShown(); }, 600));
  EXPECT_FLOAT_EQ(challenge->panel().boxes_.limit_, 300.0f);
  EXPECT_EQ(challenge->panel().boxes_.target_, 1);
  EXPECT_TRUE(challenge->panel().boxes_.countShown());

  message::appendData start;
  start.pushFloat(2.0f);
  message::sendMessage({0x800, 220048, -1}, message::ROUTE_LOCAL, false, start);
  ASSERT_TRUE(runUntil(boot, [timer] { return timer->isRunning(); }, 5));
  EXPECT_EQ(timer->shownDigit(0), 0);
  ASSERT_TRUE(runUntil(boot, [&has] { return has(220049); }, 300)) << "the timer never answered";
  EXPECT_FALSE(timer->isShown());
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The battle's minimap: the HUD manager makes it, the battle's load step
// asks it to load, and it builds the meadow's map (400 x 300 map units at
// scale 1, a square of 512) from the stage data, loads its frame, square
// and the map texture the stage names from the sample tree and draws them
// every frame with the jamming layer.
TEST_F(SampleTreeBattle, TheMinimapLoadsTheStagesMapAndDrawsIt) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  startSampleBattle(*controller);
  ActionPartTask* scene = waitForBattle(boot);
  ASSERT_NE(scene, nullptr) << "the battle never started";
  MinimapHud* minimap = MinimapHud::getInstance();
  ASSERT_NE(minimap, nullptr);
  EXPECT_EQ(minimap->parent(), D2APlayerHUD::getInstance());
  EXPECT_TRUE(minimap->isLoadRequested());
  ASSERT_TRUE(minimap->isSetUp());
  EXPECT_TRUE(minimap->getEnabled());
  const MinimapData& data = minimap->getData();
  EXPECT_EQ(std::string(data.mapTextureName.c_str()), sample::minimapTextureName(sample::kStages[0]));
  EXPECT_FLOAT_EQ(data.mapScale, 1.0f);
  EXPECT_FLOAT_EQ(data.mapWidth, 400.0f);
  EXPECT_FLOAT_EQ(data.mapHeight, 300.0f);
  EXPECT_FLOAT_EQ(data.mapFrameSize, 512.0f);
  EXPECT_EQ(minimap->getSectors().count(), 2u);
  EXPECT_TRUE(minimap->getMapTexture().isReady());
  EXPECT_TRUE(minimap->getSquareTexture().isReady());
  EXPECT_TRUE(minimap->getSquareLineTexture().isReady());
  EXPECT_TRUE(minimap->getJammingLayer().isEnabled());
  const std::int32_t drawn = minimap->getDrawnFrames();
  runUntil(boot, [] { return false; }, 30);
  EXPECT_EQ(minimap->getDrawnFrames() - drawn, 30);

  // A menu minimap over the running battle loads the stage's map and its
  // sector icons, one load state a call, and its centre moves the HUD
  // minimap.
  StageIntroMinimap menuMap;
  menuMap.setActive(true);
  for (int frame = 0; frame < 100 && menuMap.loadStep(1.0f / 30.0f); ++frame) runUntil(boot, [] { return false; }, 1);
  EXPECT_EQ(menuMap.loadState(), MenuMinimapBase::kLoaded);
  EXPECT_TRUE(menuMap.isVisible());
  EXPECT_EQ(std::string(menuMap.mapTextureName().c_str()), sample::minimapTextureName(sample::kStages[0]));
  EXPECT_FLOAT_EQ(menuMap.scale(), 1.0f);
  EXPECT_TRUE(menuMap.backgroundTexture().isReady());
  EXPECT_EQ(menuMap.sectors().count(), 2u);
  EXPECT_EQ(menuMap.icons().count(), 2u);
  const float place[2] = {640.0f, 360.0f};
  menuMap.setCenter(place);
  EXPECT_FLOAT_EQ(minimap->getMapPosition()[0], 640.0f);
  EXPECT_FLOAT_EQ(minimap->getMapPosition()[1], 360.0f);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The minimap over the sample stage: the sector icons of both map areas in
// their holders' colours (side 1 ally, side 2 enemy) from the textures the
// set's map records name, the heroes (the player's first) shown in the
// sector the territory rules report (200094, 200097), one placed by the
// actors' state batch (180118), the player's marker, which the batch's
// record of the player's hero (revived by the stage start, 180018) places,
// and the first area's wall.
TEST_F(SampleTreeBattle, TheMinimapShowsTheSectorsInTheirHoldersColoursAndTheHeroes) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  // In the game the main menu before every battle lets the actors' containers
  // run (its readiness enables them); this boot goes to the battle directly.
  ActorManager::getInstance()->enableContainers();
  std::set<std::int32_t> seen;
  message::MessageSubscription listener(0x7FFFFFFF, [&seen](const message::messageData& m) {
    if (m.code == 180118 || m.code == 200094 || m.code == 200097 || m.code == 220013 || m.code == 220007) {
      seen.insert(m.code);
    }
  });
  startSampleBattle(*controller);
  ActionPartTask* scene = waitForBattle(boot);
  ASSERT_NE(scene, nullptr) << "the battle never started";
  MinimapHud* minimap = MinimapHud::getInstance();
  ASSERT_NE(minimap, nullptr);
  ASSERT_TRUE(minimap->isSetUp());
  runUntil(boot, [] { return false; }, 30);
  const sample::Stage& stage = sample::kStages[0];
  const std::string areas[2] = {stage.areaName, sample::secondAreaName(stage)};
  const float ally[3] = {50.0f / 255.0f, 70.0f / 255.0f, 95.0f / 255.0f};
  // The meadow's mission makes its second area a target (200035): the
  // territory rules' notice (220013) marks its sector.
  for (int i = 0; i < 2; ++i) {
    const IconSectorColor* icon = minimap->findSectorIcon(ovn::crc32String(areas[i].c_str()));
    ASSERT_NE(icon, nullptr) << areas[i];
    EXPECT_EQ(icon->isMarkerActive(IconSectorColor::kMarkerTarget), i == 1) << areas[i];
  }
  for (std::int32_t mode : {0, 1}) {
    minimap->setMapMode(mode);
    for (int i = 0; i < 2; ++i) {
      const std::uint32_t id = ovn::crc32String(areas[i].c_str());
      const IconSectorColor* icon = minimap->findSectorIcon(id);
      ASSERT_NE(icon, nullptr) << areas[i];
      EXPECT_EQ(icon->getOwner(), minimap->getSectorOwner(id)) << areas[i];
      EXPECT_EQ(icon->getOwner(), i + 1) << areas[i];
      if (i == 0) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(icon->getFillColour()[c], ally[c], 1e-5f);
      } else {
        EXPECT_GT(icon->getFillColour()[0], icon->getFillColour()[2]);
      }
    }
  }
  minimap->setMapMode(0);
  // The mission names the first area a magic base (220007, area role 3):
  // the minimap opens the kind-4 side panel beside the map, titled from the
  // text database, pointing at the area's sector; it flashes in, opens and
  // is drawn with the minimap.
  ASSERT_EQ(seen.count(220007), 1u);
  const MinimapOuterInfoPanel* magicBase = nullptr;
  for (const MinimapOuterInfoPanel* panel : minimap->currentPanels()) {
    if (panel->getKind() == 4) magicBase = panel;
  }
  ASSERT_NE(magicBase, nullptr);
  EXPECT_EQ(static_cast<std::uint32_t>(magicBase->getKey()), ovn::crc32String(stage.areaName));
  EXPECT_EQ(magicBase->getType(), MinimapOuterInfoPanel::kTypeArea);
  EXPECT_EQ(magicBase->getTitleTextId(), ovn::crc32String("SYS_MES_outer_info_magic_base"));
  EXPECT_TRUE(magicBase->getTitle().equals(u"Magic base"));
  EXPECT_TRUE(runUntil(boot, [&] { return magicBase->getState() == MinimapOuterInfoPanel::kStateShown; }, 60));
  EXPECT_EQ(magicBase->getFrameAlpha(), 1.0f);
  EXPECT_TRUE(magicBase->isPlaced());
  float sectorCentre[2];
  ASSERT_TRUE(minimap->getSectorMapCentre(ovn::crc32String(stage.areaName), sectorCentre));
  EXPECT_FLOAT_EQ(magicBase->getTarget()[0], sectorCentre[0]);
  EXPECT_FLOAT_EQ(magicBase->getTarget()[1], sectorCentre[1]);
  const std::int32_t drawnBefore = minimap->getDrawnFrames();
  runUntil(boot, [] { return false; }, 2);
  EXPECT_GT(minimap->getDrawnFrames(), drawnBefore);
  // The territory's area report that the first area changed colour
  // (200095, event 1, side 1): a zone-of-control wave runs from its sector
  // to the enemy-held second, cyan for side 1, and ends by itself.
  message::appendData changed;
  changed.pushInt(1);
  changed.pushId(ovn::crc32String(stage.areaName));
  changed.intsB.push(1);
  message::sendMessage({0x400, 200095, 0}, message::ROUTE_LOCAL, false, changed);
  const auto wave = [&]() -> const ZocEffect* {
    for (MinimapIcon* icon : minimap->currentIconSet().objects) {
      if (icon->getCategory() == MinimapIcon::kCategoryZoc) return static_cast<const ZocEffect*>(icon);
    }
    return nullptr;
  };
  ASSERT_TRUE(runUntil(boot, [&] { return wave() != nullptr; }, 5));
  EXPECT_EQ(static_cast<std::uint32_t>(wave()->getSectorA()), ovn::crc32String(stage.areaName));
  EXPECT_EQ(static_cast<std::uint32_t>(wave()->getSectorB()), ovn::crc32String(areas[1].c_str()));
  EXPECT_TRUE(wave()->getSideFlag());
  EXPECT_GT(wave()->getMarkCount(), 0u);
  EXPECT_TRUE(runUntil(boot, [&] { return wave() == nullptr; }, 600));
  // The wall of the stage's first area stands: the gadget manager's record
  // of it gives a shown wall icon at the wall's place.
  const GadgetManager* gadgets = GadgetManager::getInstance();
  ASSERT_NE(gadgets, nullptr);
  const GadgetStateRecord* wall = nullptr;
  for (const GadgetStateRecord& record : gadgets->gadgetStates()) {
    if (std::string(record.label.c_str()) == sample::kWallLabel) wall = &record;
  }
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->kind, 1);
  EXPECT_EQ(wall->flag, 1);
  const IconGadgetBase* wallIcon = minimap->findGadgetIconByHandle(static_cast<std::int32_t>(wall->actorId));
  ASSERT_NE(wallIcon, nullptr);
  EXPECT_EQ(wallIcon->getIconType(), IconGadgetBase::kWall);
  EXPECT_TRUE(wallIcon->isShown());
  float wallAt[2];
  minimap->worldToMap(wall->position.x, wall->position.y, wall->position.z, wallAt);
  EXPECT_FLOAT_EQ(wallIcon->getPosition()[0], wallAt[0]);
  EXPECT_FLOAT_EQ(wallIcon->getPosition()[1], wallAt[1]);
  // The stage's two heroes (the player's first) have their icons, shown in
  // the sector the rules' reports (200097) put them in.
  ovn::SimpleVector<IconCharaBase*> heroes;
  minimap->collectHeroIcons(heroes);
  ASSERT_EQ(heroes.count(), 2u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(static_cast<std::uint32_t>(heroes[i]->getSectorId()), ovn::crc32String(stage.areaName));
    EXPECT_EQ(heroes[i]->getCharacterKind(), sample::kHeroes[i].chara);
  }
  // The last batch (the other buffer is the one being filled): the hero it
  // reports stands where the batch puts it, the player's hero gives the
  // player's marker, local and offline: green at scale 1, its icon where the
  // record puts the hero.
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors->getPlayerActor(false);
  ASSERT_NE(player, nullptr);
  bool heroReported = false;
  bool playerReported = false;
  for (std::int32_t buffer = 0; buffer < 2; ++buffer) {
    ActorStateRecord record;
    for (std::int32_t i = 0; actors->getStateRecord(buffer, i, record); ++i) {
      float at[2];
      minimap->worldToMap(record.position.x, record.position.y, record.position.z, at);
      const auto unit = static_cast<std::int32_t>(record.nameHash);
      if (record.playerFlag) {
        EXPECT_EQ(record.nameHash, player->getNameHash());
        ASSERT_EQ(minimap->getPlayerMarkerCount(), 1u);
        const MinimapPlayerMarker& marker = minimap->getPlayerMarker(0);
        EXPECT_EQ(marker.unitId, unit);
        EXPECT_EQ(marker.characterKind, sample::kHeroes[0].chara);
        EXPECT_EQ(marker.visible, 1);
        EXPECT_EQ(marker.haloOn, 1);
        EXPECT_FLOAT_EQ(marker.iconScale, 1.0f);
        EXPECT_FLOAT_EQ(marker.colour[0], 0.0f);
        EXPECT_FLOAT_EQ(marker.colour[1], 1.0f);
        const IconCharaBase* icon = minimap->findCharaIconOfState(unit, IconCharaBase::kStatePlayer);
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(icon->getCharacterKind(), sample::kHeroes[0].chara);
        EXPECT_FLOAT_EQ(icon->getPosition()[0], at[0]);
        EXPECT_FLOAT_EQ(icon->getPosition()[1], at[1]);
        playerReported = true;
      } else if (const IconCharaBase* reported = minimap->findCharaIconOfState(unit, IconCharaBase::kStateHero)) {
        EXPECT_FLOAT_EQ(reported->getPosition()[0], at[0]);
        EXPECT_FLOAT_EQ(reported->getPosition()[1], at[1]);
        heroReported = true;
      }
    }
  }
  EXPECT_TRUE(heroReported);
  EXPECT_TRUE(playerReported);
  for (const std::int32_t code : {180118, 200094, 200097, 220013}) EXPECT_TRUE(seen.count(code)) << code;
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The story's opening scene: the event scene hands its event scripts to the
// event manager, the invoker loads the list script "ev_prologue.luac" and
// the event script it declares, the scene starts the event by its alias,
// the event (blocking) takes the stage through the event mode (1 entering,
// 2 active, 3 leaving, 0: the actor and gadget managers answer its 100001,
// 100006 opens the start gate again), plays its theater scene with the
// keys, ends (100047) and the flow goes on to the next entry.
TEST_F(SampleTreeBattle, ThePrologueSceneLoadsItsScriptsItsEventEndsAndTheFlowGoesOn) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  ASSERT_TRUE(runUntil(
      boot,
      [&controller] {
        controller = GameSequenceController::getInstance();
        // Once the boot has made the actor manager (after its logos), as
        // for the battle above.
        return controller && controller->isActive() && ActorManager::getInstance() && EventManager::getInstance();
      },
      3000));
  std::vector<std::uint32_t> ended;
  std::vector<std::int32_t> modeCodes;
  std::vector<std::uint8_t> fastForward;
  const std::int32_t listener = message::MessageSystem::getInstance()->subscribe(
      EventTask::kEventCategory, [&ended, &modeCodes, &fastForward](const message::messageData& m) {
        if (m.code == EventTask::kCodeEventEnded) ended.push_back(static_cast<std::uint32_t>(m.data.intsA.at(0)));
        if (m.code == EventCommandSystem_SetEnableFastForward_Imple::kCodeFastForward) {
          fastForward.push_back(m.data.bools.at(0));
        }
        if ((m.code >= EventInvoker::kCodeModeBegin && m.code <= EventInvoker::kCodeStartGateOpen) ||
            m.code == EventInvoker::kCodeModeActive) {
          modeCodes.push_back(m.code);
        }
      });

  // The minimap's event view and its area goals, in order: {code, first int}.
  std::vector<std::pair<std::int32_t, std::int32_t>> minimapPosts;
  const std::int32_t minimapListener = message::MessageSystem::getInstance()->subscribe(
      2048, [&minimapPosts](const message::messageData& m) {
        if ((m.code == 220013 || m.code == 220028 || m.code == 220029) && m.data.intsA.size() + m.data.bools.size()) {
          minimapPosts.emplace_back(m.code, m.data.intsA.size() ? m.data.intsA.at(0) : m.data.bools.at(0));
        }
      });
  // The enemy and minimap commands' steps.
  static std::vector<std::string> steps;
  steps.clear();
  setStepEcho([](const char* line) { steps.emplace_back(line); });
  struct EchoOff {
    ~EchoOff() { setStepEcho(nullptr); }
  } echoOff;
  // A battle's mission script maps the event's area tags to its areas; this
  // scene has none, so the test maps the prologue's tag to the opening
  // stage's first area as one would.
  EventManager::getInstance()->setEventAlias(sample::kPrologueAreaTag, sample::kOpeningStage.areaName);
  const std::int32_t areaId = message::idToInt(ovn::crc32String(sample::kOpeningStage.areaName));

  const std::string prologue = sample::kStoryEvents[0];
  EventSequenceParam scene;
  scene.stageName.assignCStr(sample::kOpeningStage.id);
  scene.setName.assignCStr(prologue.c_str());
  scene.eventId = static_cast<std::int32_t>(ovn::crc32String(prologue.c_str()));
  scene.flag = true;  // viewed only: the record stays as it is
  controller->nextInfo().setSingle(scene);
  controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
  ovn::SequenceController::start();

  ASSERT_TRUE(runUntil(boot, [] { return EventSequence::getInstance() != nullptr; }, 3000)) << "no event scene";
  ASSERT_TRUE(runUntil(
      boot, [] { const EventSequence* s = EventSequence::getInstance(); return s && s->eventLoadState() == 5; },
      3000))
      << "the scene's own loading never ended";
  // The stage's events made the theater's screen frame under the event
  // manager, which loads the tree's "event_g_frame_00.d2b"; the first line
  // a message event opens plays it in, and the end of the event mode (its
  // 100005) hides it again.
  D2aTheaterFrameManager* theaterFrame = D2aTheaterFrameManager::getInstance();
  ASSERT_NE(theaterFrame, nullptr);
  EXPECT_EQ(theaterFrame->parent(), EventManager::getInstance());
  ASSERT_TRUE(runUntil(boot, [theaterFrame] { return theaterFrame->hasFlags(ovn::TaskBase::kFlagActive); }, 300));
  ASSERT_NE(theaterFrame->part(), nullptr);
  // With it the theater's talk window (its use follows at the end) and the
  // theater scene bound to it, a sub-task of the stage that started once
  // the window had loaded.
  D2aTheaterMessage* talk = D2aTheaterMessage::getInstance();
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(talk->parent(), EventManager::getInstance());
  const Event2DAdventure* theaterScene = Event2DAdventure::getInstance();
  ASSERT_NE(theaterScene, nullptr);
  EXPECT_EQ(theaterScene->window(), talk);
  EXPECT_EQ(theaterScene->state(), EventSubTask::kStateStarted);
  // It started with the theater's tables read from the tree: every hero has
  // its speaker row.
  ASSERT_TRUE(theaterScene->theaterData().isReady());
  EXPECT_EQ(theaterScene->theaterData().positions().count(), std::size(sample::kHeroes));
  EXPECT_EQ(theaterScene->theaterData().findPosition(sample::kHeroes[0].chara).speakerId, sample::kHeroes[0].chara);
  // And the stage-direction pair: both windows under the event manager over
  // the tree's window, text, bubble and cursor layouts, each with its
  // controller started on it.
  for (std::int32_t slot = 0; slot < Event2DTogaki::kSlotCount; ++slot) {
    D2aTogakiMessage* narration = D2aTogakiMessage::getInstance(slot);
    ASSERT_NE(narration, nullptr) << slot;
    EXPECT_EQ(narration->parent(), EventManager::getInstance());
    ASSERT_TRUE(runUntil(boot, [narration] { return narration->hasFlags(ovn::TaskBase::kFlagActive); }, 300));
    EXPECT_NE(narration->textMessage(), nullptr);
    EXPECT_NE(narration->cursorState().task(), nullptr);
    EXPECT_NE(narration->bubbleState().task(), nullptr);
    const Event2DTogaki* controller = Event2DTogaki::getInstance(slot);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->window(), narration);
    EXPECT_EQ(controller->state(), EventSubTask::kStateStarted);
  }
  // The event manager's message backlog has loaded its window and its rows
  // from the tree (the list measured on the tree's row) and waits, suspended,
  // for a line to make it available; beside it the choices (kind 8).
  const Event2dMessageBackLog* backlog = EventManager::getInstance()->backlog();
  ASSERT_NE(backlog, nullptr);
  ASSERT_TRUE(runUntil(boot, [] { return EventManager::getInstance()->isBacklogLoaded(); }, 300));
  EXPECT_EQ(backlog->dialog()->layoutTask()->state(), ovn::D2aTask::kStateReady);
  EXPECT_EQ(backlog->dialog()->list().itemCount(), D2aBacklogList::kRows);
  EXPECT_GT(backlog->dialog()->list().linePitch(), 0.0f);
  ASSERT_NE(D2AMessageSelection::getInstance(), nullptr);
  EXPECT_EQ(D2AMessageSelection::getInstance()->kind(), 8);
  struct OpeningLine : Event2DMessageBase {
    OpeningLine() : Event2DMessageBase(nullptr) { startNow(); }
    std::int32_t kind() const override { return 1; }
    bool updateOpening(float) override { return false; }
  } line;
  MessageRequester requester;
  MessageRequest request;
  request.requester = &requester;
  ASSERT_TRUE(line.requestMessage(request));
  line.update(1.0f / 30.0f);
  EXPECT_TRUE(theaterFrame->isShown());
  EXPECT_TRUE(theaterFrame->isActive());
  // That line gives way to the event's own lines.
  line.cancelRequest(&requester);
  const EventInvoker* invoker = EventInvoker::getInstance();
  ASSERT_NE(invoker, nullptr);
  EXPECT_EQ(invoker->listLoadResult(), 1);
  const EventTask* event = invoker->findTask((prologue + "_main").c_str());
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->coroutineMode(), EventTask::kModeNormal);
  // The modes each frame shows, once each, in their order; and the event's
  // command while the event waits for the mode: the base command functions
  // gave it its id, a window from 0 without an end, the hold flag and the
  // caller's free actor, "CALLDER" at its own list index.
  std::vector<std::int32_t> modes;
  bool commandSeen = false;
  // The camera commands' shot, seen in view 0 while the event mode lasts:
  // 3 m up and 8 m before the event's origin on the stage's ground.
  std::vector<float> shotEye;
  const sample::GroundOffset ground = sample::groundOffset(sample::kOpeningStage);
  const std::vector<float> shot = {ground.x, 3.0f, ground.z - 8.0f};
  // The event's theater scene waits for the keys.
  boot.setAnswerEventScenes(true);
  // What the renderer was given while the event held the stage: the lowered
  // bloom, the warm colour and depth-of-field pattern 13.
  const ovn::RenderConfig* look = ovn::RenderConfig::getInstance();
  ASSERT_NE(look, nullptr);
  bool eventLookSeen = false;
  // The character commands' temporary character: a mob of the second
  // hero's character, shown while the event plays.
  bool guestShown = false;
  ASSERT_TRUE(runUntil(
      boot,
      [&modes, &commandSeen, &shotEye, &shot, &eventLookSeen, &guestShown, look,
       mainId = ovn::crc32String((prologue + "_main").c_str())] {
        const ActorManager* actors = ActorManager::getInstance();
        const ActorBase* guest =
            actors ? actors->findActorByNameHash(ActorBase::kCategoryMob, ovn::crc32String(sample::kPrologueGuest))
                   : nullptr;
        const bool present = guest && guest->hasActorFlag(ActorBase::kActorPresent);
        if (present && guest->getCharaId() == sample::kHeroes[1].chara) guestShown = true;
        const EventInvoker* events = EventInvoker::getInstance();
        const std::int32_t mode = events ? events->eventMode() : 0;
        if (modes.empty() || modes.back() != mode) modes.push_back(mode);
        if (mode == 2 && ovn::readSetting(look->bloomWeight) == 0.5f && ovn::readSetting(look->ezdofEnable)) {
          eventLookSeen = true;
          EXPECT_NEAR(ovn::readSetting(look->colorFilterMultiply[0]), 1.0f, 0.011f);
          EXPECT_NEAR(ovn::readSetting(look->colorFilterMultiply[1]), 0.8f, 0.011f);
          EXPECT_NEAR(ovn::readSetting(look->colorFilterMultiply[2]), 0.6f, 0.011f);
          EXPECT_TRUE(ovn::readSetting(look->ezdofWithEffect));
          EXPECT_TRUE(ovn::readSetting(look->ezdofLiteMode));
          EXPECT_FLOAT_EQ(ovn::readSetting(look->ezdofBlurPower), 0.1f);
          EXPECT_FLOAT_EQ(ovn::readSetting(look->ezdofFar), 20.0f);
          EXPECT_FLOAT_EQ(ovn::readSetting(look->ezdofFocal), 10.0f);
        }
        const EventTask* starting = events ? events->findTaskByHash(mainId) : nullptr;
        const EventCommandBase* command = starting ? starting->commandAt(0) : nullptr;
        if (!commandSeen && command && starting->state() == EventTask::kStateStarting) {
          commandSeen = true;
          EXPECT_EQ(starting->commandCount(), 227u);
          EXPECT_EQ(command->commandId_, 0);
          EXPECT_EQ(command->startTime_, 0.0f);
          EXPECT_EQ(command->endTime_, 0.0f);
          EXPECT_TRUE(command->hold_);
          const AttachedActor* caller = command->getAttachedEntry(0);
          EXPECT_TRUE(caller && !caller->invalid && caller->actorKind == 5 && caller->actorIndex == 0 &&
                      caller->actorName.equals("CALLDER"));
          EXPECT_NE(starting->findActorByName(5, "CALLDER", 0), nullptr);
        }
        const CameraController* cameras = CameraController::getInstance();
        if (shotEye.empty() && mode != 0 && cameras) {
          const ovn::math::Vector4 eye = cameras->getViewEye(0);
          if (std::vector<float>{eye.x, eye.y, eye.z} == shot) shotEye = shot;
        }
        return EventSequence::getInstance() == nullptr;
      },
      3000))
      << "the scene never ended";
  EXPECT_TRUE(commandSeen);
  EXPECT_EQ(shotEye, shot);
  EXPECT_TRUE(eventLookSeen) << "the prologue's look never reached the renderer";
  // The end of the event mode gave the area's own look back.
  EXPECT_FALSE(ovn::readSetting(look->ezdofEnable) && ovn::readSetting(look->ezdofFar) == 20.0f);
  EXPECT_NE(ovn::readSetting(look->bloomWeight), 0.5f);
  // The temporary character went with its event.
  EXPECT_TRUE(guestShown);
  EXPECT_EQ(ActorManager::getInstance()->findActorByNameHash(ActorBase::kCategoryMob,
                                                             ovn::crc32String(sample::kPrologueGuest)),
            nullptr);
  // Mode 3 shows for a frame: the event camera's first finish ends its run,
  // the next releases its units in view 0.
  EXPECT_EQ(modes, (std::vector<std::int32_t>{0, 1, 2, 3, 0}));
  EXPECT_FALSE(theaterFrame->isShown());
  EXPECT_FALSE(theaterFrame->isActive());

  // The event set the physics world's wind along x; the world has swung
  // its strength between 1 and 3 since.
  const jux::CollisionManager* collision = jux::CollisionManager::instance_;
  ASSERT_NE(collision, nullptr);
  EXPECT_TRUE(collision->isWindEnabled());
  EXPECT_EQ(collision->windDirection().x, 1.0f);
  EXPECT_GE(collision->windStrength(), 1.0f);
  EXPECT_LE(collision->windStrength(), 3.0f);
  // The event forbade fast-forwarding for itself (100024 with 0); the end
  // of the event mode gave the permission back.
  EXPECT_EQ(fastForward, std::vector<std::uint8_t>{0});
  ASSERT_NE(EventFastForwardManager::getInstance(), nullptr);
  EXPECT_TRUE(EventFastForwardManager::getInstance()->isEnabled());
  // The scene's end reset the event stage: its tasks are gone with it.
  EXPECT_EQ(invoker->taskCount(), 0u);
  EXPECT_EQ(ended, std::vector<std::uint32_t>{ovn::crc32String((prologue + "_main").c_str())});
  EXPECT_TRUE(runUntil(boot, [] { return TitleTask::getInstance() != nullptr; }, SampleBoot::kLoadFrames))
      << "the flow did not go on";
  // The opening stage's squad was spawned and withdrawn, and its area
  // marked as a goal, after the wall's goal (this scene has no enemy manager
  // and no minimap: they tell their steps and post for the HUD).
  const std::vector<std::string> enemySteps = {
      std::string("event enemy: ") + sample::kPrologueSquadUnit + " spawned",
      std::string("event enemy: ") + sample::kPrologueSquadUnit + " withdrawn"};
  char areaGoal[48];
  std::snprintf(areaGoal, sizeof areaGoal, "event ui: minimap goal %08x on", static_cast<unsigned>(areaId));
  auto step = steps.begin();
  for (const std::string& wanted : {enemySteps[0], enemySteps[1], std::string(areaGoal)}) {
    step = std::find(step, steps.end(), wanted);
    EXPECT_NE(step, steps.end()) << wanted;
  }
  // The event minimap shown (220028 [1], 220029 [1]), the area's goal on;
  // at the event's end 220028 [0], 220029 [0] and then the area's goal again.
  using Post = std::pair<std::int32_t, std::int32_t>;
  EXPECT_EQ(minimapPosts, (std::vector<Post>{{220028, 1}, {220029, 1}, {220013, areaId}, {220028, 0}, {220029, 0},
                                             {220013, areaId}}));
  message::MessageSystem::getInstance()->unsubscribe(minimapListener);
  // No fade runs in mode 3: its 100005 shows it; the actor manager's
  // release answers with 100006.
  EXPECT_EQ(modeCodes, (std::vector<std::int32_t>{EventInvoker::kCodeModeBegin, EventInvoker::kCodeGadgetAck,
                                                  EventInvoker::kCodeActorAckA, EventInvoker::kCodeActorAckB,
                                                  EventInvoker::kCodeModeActive, EventInvoker::kCodeModeEnd,
                                                  EventInvoker::kCodeStartGateOpen}));
  // The theater's talk window stays with the event manager, over the tree's
  // talk, name-plate, background, reference and act layouts; a portrait the
  // event resource store loads from the tree stands in its first slot and
  // follows the slot's act.
  ASSERT_EQ(D2aTheaterMessage::getInstance(), talk);
  ASSERT_TRUE(runUntil(boot, [talk] { return talk->hasFlags(ovn::TaskBase::kFlagActive); }, 300));
  ASSERT_NE(talk->getTextObject(), nullptr);
  ASSERT_NE(talk->cursorTask(), nullptr);
  ASSERT_NE(talk->nameAnime().task(), nullptr);
  EventResourceStore* store = EventResourceStore::getInstance();
  ASSERT_NE(store, nullptr);
  store->addCharaPortrait(1, 0, 0);
  ovn::D2aTask* portrait = nullptr;
  ASSERT_TRUE(runUntil(boot, [&] { return (portrait = store->acquirePortrait(1, 0, 0)) != nullptr; }, 300));
  talk->addPortrait(1, portrait, 0, 0);
  talk->setSlotChara(1, 0, 0);
  const float standAt[2] = {320.0f, 0.0f};
  talk->placeSlotPortrait(portrait, 0, standAt, 9310.0f);
  talk->playSlotAct(0, "theater_p_act_in_00", "in", 0, false, false);
  talk->shown_ = true;
  EXPECT_NE(talk->findPortrait(1, 0)->faceLayout(), nullptr);
  ASSERT_TRUE(runUntil(boot, [talk] { return !talk->isSlotActing(0); }, 60));
  EXPECT_EQ(portrait->layer_, ovn::RenderManager::getInstance()->getLayerManager()->getLayer(30));
  talk->shown_ = false;
  talk->clearSlots();
  store->releasePortrait(1, 0, 0);
  store->releaseCharaPortrait(1, 0, 0);
  TitleTask::resetFirstTitle();
  message::MessageSystem::getInstance()->unsubscribe(listener);
  // The stage's list script, its event scripts and each event's function
  // (all its resumes in a frame are one run) stayed far inside a run's
  // budget.
  const ovn::ScriptSystem* scripts = ovn::ScriptSystem::getInstance();
  ASSERT_NE(scripts, nullptr);
  EXPECT_EQ(scripts->peakRun().spent, ovn::ScriptSystem::BudgetKind::kNone);
  EXPECT_LT(scripts->peakRun().instructions * 100, scripts->budget().instructions) << scripts->peakRun().instructions;
  EXPECT_LT(scripts->peakRun().allocatedBytes * 100, scripts->budget().allocatedBytes)
      << scripts->peakRun().allocatedBytes;
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
}

// The player's hero's command spells over the sample stage: the menu opens
// over its layouts, the warp (Enter on the first command) closes it and
// opens the list, whose rows are the minimap's answers to its asks (the
// hero's own area shown disabled), and Escape goes back to the menu.
TEST_F(SampleTreeBattle, TheHerosCommandSpellsOpenTheMenuAndTheWarpList) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  startSampleBattle(*controller);
  ASSERT_NE(waitForBattle(boot), nullptr) << "the battle never started";
  // In the game the main menu before every battle lets the actors' containers
  // run; this boot goes to the battle directly.
  ActorManager::getInstance()->enableContainers();
  Hero* hero = nullptr;
  ASSERT_TRUE(runUntil(
      boot,
      [&hero] {
        hero = dynamic_cast<Hero*>(static_cast<ActorBase*>(GameTask::getInstance()->getPlayer()));
        return hero && hero->getReijyu() && hero->getSetupStage() == ActorBase::kSetupReady && hero->isActorActive();
      },
      SampleBoot::kLoadFrames));
  Reijyu* spells = hero->getReijyu();
  auto* menu = static_cast<D2aReijuMenu*>(spells->getMenu());
  auto* list = static_cast<D2aReijuWarp*>(spells->getWarpView());
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(menu->layout()->state(), ovn::D2aTask::kStateReady);
  EXPECT_EQ(list->layout()->state(), ovn::D2aTask::kStateReady);
  // Every destination of the stage's set allowed.
  AreaDataList rows;
  RunningStage stage;
  ASSERT_TRUE(findRunningStage(stage) && stage.set);
  stage.set->copyAreaData(rows, hero->getTeam() != 0);
  ASSERT_GT(rows.count, 1u);
  for (std::uint64_t i = 0; i < rows.count; ++i) spells->setHeroFlag(static_cast<std::int32_t>(rows.entries[i].resourceId), 1);

  // Asked for once the stage's opening fade has passed.
  ASSERT_TRUE(runUntil(
      boot,
      [&] {
        spells->open(Reijyu::kOpenWarp);
        return spells->getMenuState() != 0;
      },
      600));
  ASSERT_TRUE(runUntil(boot, [&] { return spells->getMenuState() == 3; }, 300))
      << "menu state " << spells->getMenuState() << ", menu step " << menu->step();
  EXPECT_TRUE(menu->isOpened());
  EXPECT_EQ(menu->markSet().count_, 3);
  EXPECT_TRUE(menu->commandEnabled(Reijyu::kOptionWarp));
  const auto key = [&boot](std::uint8_t scanCode) {
    board::setKey(scanCode, true);
    runUntil(boot, [] { return false; }, 1);
    board::setKey(scanCode, false);
  };
  key(0x1C);  // Enter: the warp, under the cursor
  ASSERT_TRUE(runUntil(boot, [&] { return spells->getMenuState() == 7; }, 300));
  EXPECT_FALSE(menu->isScreenActive());
  EXPECT_TRUE(list->isOpened());
  EXPECT_EQ(list->positions().count(), rows.count);
  ASSERT_EQ(list->items().count(), rows.count);
  ASSERT_GE(list->currentIndex(), 0);
  EXPECT_EQ(list->items()[static_cast<std::uint32_t>(list->currentIndex())].isEnabled, 0);
  key(0x01);  // Escape: back to the menu
  ASSERT_TRUE(runUntil(boot, [&] { return spells->getMenuState() == 3; }, 300));
  EXPECT_FALSE(list->isScreenActive());
  spells->close();
  ASSERT_TRUE(runUntil(boot, [&] { return spells->getMenuState() == 0; }, 300));
  EXPECT_FALSE(menu->isScreenActive());
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The first play as a player plays it, on the engine's manual clock (1/30 s
// a frame) and the virtual board's pad: the title's new game, the main
// menu's story, then st000. The fresh record's hero stands on the stage's
// ground with its model ready, walks while the stick is held, stands again
// when it is let go, and its attack button plays the first combo row's
// list, whose attack shape lives from its start frame to its end frame and
// hits the crate it faces.
class FirstPlayBattle : public SampleTreeBattle {
protected:
  void SetUp() override {
    SampleTreeBattle::SetUp();
    setStepEcho(&recordStep);
    steps().clear();
  }
  void TearDown() override {
    if (pad_) board::unplug(pad_);
    setStepEcho(nullptr);
    TitleTask::resetFirstTitle();
    SampleTreeBattle::TearDown();
  }
  static std::vector<std::string>& steps() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void recordStep(const char* line) { steps().emplace_back(line); }
  void hold(std::uint16_t buttons, std::int16_t stickX = 0) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = buttons;
    gamepad.thumbLX = stickX;
    board::setGamepad(pad_, gamepad);
  }
  void press(SampleBoot& boot, std::uint16_t button) {
    hold(button);
    runUntil(boot, [] { return false; }, 3);
    hold(0);
    runUntil(boot, [] { return false; }, 3);
  }
  // Title, new game, story: true once the first stage has started.
  bool playIntoTheFirstStage(SampleBoot& boot) {
    // Every wait spans loads on the loader threads: bounded as loads are.
    constexpr std::int32_t kLoads = SampleBoot::kLoadFrames;
    pad_ = board::plugXInputPad();
    hold(platform::input::kXInputB);  // the logos give way to held input
    // The first boot's two notices, answered with B.
    if (!boot.answerDialogs([this](bool down) { hold(down ? platform::input::kXInputB : 0); }, 2, kLoads)) return false;
    hold(platform::input::kXInputB);
    if (!runUntil(boot, [] { return TitleTask::getInstance() != nullptr; }, kLoads)) return false;
    hold(0);
    TitleTask* title = TitleTask::getInstance();
    if (!runUntil(boot, [&] { return title->movieState() == 3; }, kLoads)) return false;
    press(boot, platform::input::kXInputB);
    if (!runUntil(boot, [&] { return title->titleState() == TitleTask::kTitleMenu; }, kLoads)) return false;
    press(boot, platform::input::kXInputB);  // new game
    const auto menuActive = [] {
      const MenuTask* menu = MenuTask::getInstance();
      return menu && menu->currentPageState() == MenuPageBase::kStateActive;
    };
    if (!runUntil(boot, menuActive, kLoads)) return false;
    press(boot, platform::input::kXInputB);  // story
    // A new record's profile first: the gender page's decide, the name
    // page's default names, its finish key (Start) and yes.
    const auto pageActive = [](std::int32_t id) {
      return [id] {
        const MenuTask* menu = MenuTask::getInstance();
        return menu && menu->currentPageId() == id && menu->currentPageState() == MenuPageBase::kStateActive;
      };
    };
    if (!runUntil(boot, pageActive(GenderSelectTask::kPageId), kLoads)) return false;
    press(boot, platform::input::kXInputB);
    const auto choosingNames = [] {
      const MenuTask* menu = MenuTask::getInstance();
      const auto* page = menu ? dynamic_cast<const menu::NameInputWindow*>(menu->currentPage()) : nullptr;
      return page && page->mode() == menu::NameInputWindow::kModeChoose;
    };
    if (!runUntil(boot, choosingNames, kLoads)) return false;
    press(boot, platform::input::kXInputStart);
    if (!runUntil(boot, [] { return CommonFrexibleDialog::getInstance(0)->state() == 2; }, kLoads)) return false;
    press(boot, platform::input::kXInputB);
    // The opening scene starts on the stage too: the battle's start counts.
    // Its theater scene waits for the keys: B every 20 frames for its
    // lines, pages and choice, A (cancel) for its tutorial.
    const std::string started = std::string("stage: start ") + sample::kOpeningStage.id;
    const auto battle = [&started] {
      return ActionPartTask::getInstance() && !steps().empty() && steps().back() == started;
    };
    // Each round runs 20 frames: the rounds cover a load-bound wait.
    for (int i = 0; i < kLoads / 20 && !battle(); ++i) {
      const Event2DTutorial* tutorial = Event2DTutorial::getInstance();
      if (EventSequence::getInstance()) {
        press(boot, tutorial && tutorial->isState(Event2DTutorial::kShown) ? platform::input::kXInputA
                                                                           : platform::input::kXInputB);
      }
      if (runUntil(boot, battle, 14)) return true;
    }
    return battle();
  }
  // From the first stage's end to the start of the second: the chain's end
  // asks whether to save (autosave is on by default), which the pad
  // answers no (down, then B); true once the second stage has started
  // within limit frames.
  bool answerSavePromptAndReachTheSecondStage(SampleBoot& boot, std::int32_t limit) {
    const std::string second = std::string("stage: start ") + sample::kSecondOpeningStage.id;
    const auto started = [&second] { return !steps().empty() && steps().back() == second; };
    const auto asked = [] {
      const SaveLoadMenuTask* menu = SaveLoadMenuTask::getInstance();
      return menu && menu->isNoticePending();
    };
    if (!runUntil(boot, [&] { return started() || asked(); }, limit)) return false;
    if (started()) return true;
    boot.setAnswerDialogs(false);
    const bool open = runUntil(boot, [] { return CommonFrexibleDialog::getInstance(0)->state() == 2; }, 300);
    if (open) {
      press(boot, platform::input::kXInputDpadDown);
      press(boot, platform::input::kXInputB);
    }
    boot.setAnswerDialogs(true);
    return open && runUntil(boot, started, limit) && stepSeen("save prompt: answer no");
  }
  static bool stepSeen(const std::string& line) {
    return std::find(steps().begin(), steps().end(), line) != steps().end();
  }
  // The crate of the area's gadget bundle.
  static GimmickDestructableObject* findCrate(const char* area) {
    const GadgetManager* gadgets = GadgetManager::getInstance();
    const GadgetGroup* group = gadgets ? gadgets->findGroup(ovn::crc32String(area)) : nullptr;
    for (ovn::TaskBase* child = group ? group->firstChild() : nullptr; child; child = child->nextSibling()) {
      if (auto* crate = dynamic_cast<GimmickDestructableObject*>(child)) return crate;
    }
    return nullptr;
  }
  static Hero* playerHero() {
    const GameTask* game = GameTask::getInstance();
    return game ? dynamic_cast<Hero*>(static_cast<ActorBase*>(game->getPlayer())) : nullptr;
  }
  // The player's hero once it is set up, active and standing; null when it
  // is not within 300 frames.
  Hero* standingHero(SampleBoot& boot) {
    Hero* hero = nullptr;
    const bool stands = runUntil(
        boot,
        [&hero] {
          hero = playerHero();
          return hero && hero->getSetupStage() == ActorBase::kSetupReady && hero->isActorActive() &&
                 hero->getCurrentStateId() == Hero::kStateWait;
        },
        300);
    return stands ? hero : nullptr;
  }

  board::PadId pad_ = 0;
};

TEST_F(FirstPlayBattle, TheHeroStandsItsAttacksBreakTheCrateAndItWalksWithTheStick) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(playIntoTheFirstStage(boot)) << (steps().empty() ? "" : steps().back());
  const ActionPartTask* scene = ActionPartTask::getInstance();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getStageId(), ovn::crc32String(sample::kOpeningStage.id));
  // A fresh record's story is the first play: the story's opening scene
  // (the prologue's event list, at the head of the first stage's chain),
  // then the first stage's battle (no home base); queued are the main menu,
  // the opening scene, both stages' battles and the stage select.
  const auto menuAt = std::find(steps().begin(), steps().end(), "sequence: Main Menu");
  ASSERT_NE(menuAt, steps().end());
  std::vector<std::string> scenes;
  for (auto it = menuAt + 1; it != steps().end(); ++it) {
    if (it->rfind("sequence: ", 0) == 0) scenes.push_back(*it);
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"sequence: SEQUENCE_TYPE_EVENT_SEQUENCE_DIRECT_STAGEID",
                                              "sequence: SEQUENCE_TYPE_ACTION_PART_DIRECT_STAGEID"}));
  const GameSequenceController::NextSequenceInfo& next = GameSequenceController::getInstance()->nextInfo();
  ASSERT_EQ(next.count(), 5);
  EXPECT_EQ(next.at(0)->kind(), kSequenceMainMenu);
  const auto* opening = dynamic_cast<const EventSequenceParam*>(next.at(1));
  ASSERT_NE(opening, nullptr);
  EXPECT_TRUE(opening->setName.equals(sample::kStoryEvents[0]));
  EXPECT_TRUE(opening->stageName.equals(sample::kOpeningStage.id));
  for (std::int32_t i = 2; i <= 3; ++i) {
    const auto* queued = dynamic_cast<const ActionPartSequenceParam*>(next.at(i));
    ASSERT_NE(queued, nullptr) << i;
    EXPECT_TRUE(queued->stageName.equals((i == 2 ? sample::kOpeningStage : sample::kSecondOpeningStage).id)) << i;
  }
  EXPECT_EQ(next.at(4)->kind(), kSequenceStageSelect);

  // The fresh record's hero, its model built from its definition's files:
  // it lands on the area's ground and stands.
  Hero* hero = nullptr;
  bool landed = false;
  ASSERT_TRUE(runUntil(
      boot,
      [&hero, &landed] {
        hero = playerHero();
        landed = landed || (hero && hero->getCurrentStateId() == Hero::kStateLanding);
        return landed && hero->getSetupStage() == ActorBase::kSetupReady && hero->isActorActive() &&
               hero->getCurrentStateId() == Hero::kStateWait;
      },
      300))
      << (hero ? hero->getCurrentStateId() : 0);
  EXPECT_EQ(hero->getCharaId(), sample::kFirstPlayHero.chara);
  const AnimatedModel* model = hero->getModel(-1);
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->isReady());
  EXPECT_EQ(model->countLoadedMotions(), std::size(sample::kHeroMotions));
  EXPECT_TRUE(hero->isOnGround());
  EXPECT_NEAR(hero->getPosition().y, 0.0f, 0.05f);  // on the floor of the area's map
  // Its motion-command file's standing list played the standing motion.
  ASSERT_NE(hero->getMotionCommand(), nullptr);
  EXPECT_EQ(model->getMotionId(0), MotionTable::findIndex("IDLE"));

  // The stage's health query is answered with the hero's share of its
  // hit points.
  float health = -1.0f;
  const std::int32_t listener = message::MessageSystem::getInstance()->subscribe(
      512, [&health](const message::messageData& m) {
        if (m.code == 180048) health = m.data.floats.at(0);
      });
  message::sendMessageData({512, 180047, 0}, message::ROUTE_LOCAL, false);
  runUntil(boot, [&health] { return health >= 0.0f; }, 5);
  message::MessageSystem::getInstance()->unsubscribe(listener);
  EXPECT_FLOAT_EQ(health, 1.0f);

  // The attack button, facing the crate beside the start: the attack state
  // and its list's attack shape in slot 0, which hits the crate and is gone
  // again once the list's end frame passed. Another hit breaks the crate.
  GimmickDestructableObject* crate = findCrate(sample::kOpeningStage.areaName);
  ASSERT_NE(crate, nullptr);
  ASSERT_EQ(crate->objectState(), GimmickDestructableObject::kActive);
  const float full = crate->getStatus()->getHp();
  EXPECT_FLOAT_EQ(full, sample::kCrateHealth);
  const AttackSet& attacks = hero->getAttackSet();
  EXPECT_EQ(attacks.list().count(), 0u);
  press(boot, platform::input::kXInputX);
  ASSERT_TRUE(runUntil(boot, [hero] { return hero->getCurrentStateId() == Hero::kStateAttack; }, 10));
  EXPECT_TRUE(hero->getMotionCommand()->isPlayingList(sample::kHeroAttackLists[0]));
  ASSERT_TRUE(runUntil(boot, [&attacks] { return attacks.slot(0).attackId >= 0; }, 30));
  EXPECT_EQ(attacks.list().count(), 1u);
  const std::int32_t shape = attacks.slot(0).attackId;
  EXPECT_TRUE(attacks.hasAttack(shape));
  ASSERT_TRUE(runUntil(boot, [crate, full] { return crate->getStatus()->getHp() < full; }, 30));
  ASSERT_TRUE(runUntil(boot, [&attacks, shape] { return !attacks.hasAttack(shape); }, 30));
  ASSERT_TRUE(runUntil(boot, [hero] { return hero->getCurrentStateId() == Hero::kStateWait; }, 60));
  // The strong attack starts the combo row of its button with the strong
  // blow, whose shape breaks the crate.
  press(boot, platform::input::kXInputY);
  ASSERT_TRUE(runUntil(boot, [hero] { return hero->getCurrentStateId() == Hero::kStateAttack; }, 10));
  EXPECT_TRUE(hero->getMotionCommand()->isPlayingList(sample::kHeroAttackLists[2]));
  EXPECT_TRUE(runUntil(boot, [crate] { return crate->objectState() == GimmickDestructableObject::kFallen; }, 40));
  ASSERT_TRUE(runUntil(boot, [hero] { return hero->getCurrentStateId() == Hero::kStateWait; }, 60));

  // The attack in the air, once the jump falls: its row in the air plays
  // the strike from above, whose attack shape stands in its window.
  press(boot, platform::input::kXInputA);
  ASSERT_TRUE(runUntil(boot, [hero] { return hero->isAirborne() && (hero->getFlags3() & Hero::kMoveFalling); }, 60));
  press(boot, platform::input::kXInputX);
  ASSERT_TRUE(runUntil(boot, [hero] { return hero->getCurrentStateId() == Hero::kStateAttack; }, 10));
  EXPECT_TRUE(hero->getMotionCommand()->isPlayingList(sample::kHeroAttackLists[3]));
  EXPECT_TRUE(runUntil(boot, [&attacks] { return attacks.slot(0).attackId >= 0; }, 20));
  ASSERT_TRUE(runUntil(boot, [hero] { return hero->getCurrentStateId() == Hero::kStateWait; }, 90));

  // The stick held walks it away; let go, it stops and stands.
  const ovn::math::Vector4 start = hero->getPosition();
  hold(0, 32767);
  ASSERT_TRUE(runUntil(boot, [hero] { return hero->getCurrentStateId() == Hero::kStateWalk; }, 30));
  runUntil(boot, [] { return false; }, 60);
  EXPECT_EQ(model->getMotionId(0), MotionTable::findIndex("WALK"));
  // The camera target stands where the frame's end left the walking hero.
  {
    ovn::SharedRef held;
    ASSERT_TRUE(held.assignFromWeak(hero->getTargetRef()));
    const auto* target = held.get<TargetPoint>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->position.x, hero->getPosition().x);
    EXPECT_EQ(target->position.z, hero->getPosition().z);
  }
  const ovn::math::Vector4 walked = hero->getPosition();
  const float dx = walked.x - start.x;
  const float dz = walked.z - start.z;
  EXPECT_GT(dx * dx + dz * dz, 4.0f * 4.0f);
  EXPECT_NEAR(walked.y, 0.0f, 0.05f);
  hold(0);
  ASSERT_TRUE(runUntil(boot, [hero] { return hero->getCurrentStateId() == Hero::kStateWait; }, 60));
  const ovn::math::Vector4 stopped = hero->getPosition();
  runUntil(boot, [] { return false; }, 10);
  EXPECT_FLOAT_EQ(hero->getPosition().x, stopped.x);
  EXPECT_FLOAT_EQ(hero->getPosition().z, stopped.z);

  // Every file the hero and the stage asked for was found.
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
}

// The master's panel in the running battle follows the player's hero: the
// slots hold the dress's charm skills with their uses, a charm skill used
// takes one use off its slot, command spells spent grey the emblem's
// pieces. Then the hero is defeated, last of its camp and without command
// spells: the game-over screen freezes the battle, plays its layout from
// the tree to the end (the loop left after 5 s), fades out and reports the
// end once (10, bools [1]), which ends the stage.
TEST_F(SampleTreeBattle, TheMastersPanelFollowsTheHeroAndADefeatRunsTheGameOverScreen) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  startSampleBattle(*controller);
  ASSERT_NE(waitForBattle(boot), nullptr) << "the battle never started";
  ActorManager::getInstance()->enableContainers();
  Hero* hero = nullptr;
  ASSERT_TRUE(runUntil(
      boot,
      [&hero] {
        hero = dynamic_cast<Hero*>(static_cast<ActorBase*>(GameTask::getInstance()->getPlayer()));
        return hero && hero->getReijyu() && hero->getSetupStage() == ActorBase::kSetupReady && hero->isActorActive();
      },
      SampleBoot::kLoadFrames));
  D2APlayerHUD* hud = D2APlayerHUD::getInstance();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(runUntil(boot, [hud] { return hud->allReadyCalls() > 0; }, 600));
  ASSERT_GE(hud->huds().count(), 2u);
  auto* panel = dynamic_cast<CharmSkillHud*>(hud->huds()[1]);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isActive());
  // The sample record wears no dress: the hero's charm skills are a dress
  // with the sample charm skill (id 1) in two slots, 2 uses and 1, and the
  // battle's start is asked again.
  PlayerWork* work = hero->getPlayerWork();
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(panel->commands().count(), 4u);
  EXPECT_EQ(panel->commands()[0].maximum, 0);
  DressInstance dress;
  dress.flags = DressInstance::kMade;
  dress.slots[0].charmSkillId = 1;
  dress.slots[0].uses = 2;
  dress.slots[2].charmSkillId = 1;
  for (DressInstance::CharmSlot& slot : dress.slots) {
    if (slot.charmSkillId == 0) slot.uses = 0;
  }
  work->loadDress(dress, true);
  ASSERT_TRUE(hud->isAllReady());
  ASSERT_EQ(panel->commands().count(), 4u);
  std::int32_t used = -1;
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    const CharmSkillCommand& command = panel->commands()[static_cast<std::uint32_t>(slot)];
    EXPECT_EQ(command.maximum, work->skills.getUses(slot)) << slot;
    if (used < 0 && work->charmSkillId(slot) > 0 && command.remaining > 0) used = slot;
  }
  ASSERT_GE(used, 0) << "the sample dress carries no charm skill";
  const std::int32_t before = panel->commands()[static_cast<std::uint32_t>(used)].remaining;
  ASSERT_TRUE(runUntil(
      boot,
      [&] {
        hero->useCharmSkillBySlot(used);
        return panel->commands()[static_cast<std::uint32_t>(used)].remaining < before;
      },
      300));
  EXPECT_EQ(panel->commands()[static_cast<std::uint32_t>(used)].remaining, before - 1);
  EXPECT_TRUE(panel->commands()[static_cast<std::uint32_t>(used)].useFlash);
  Reijyu* spells = hero->getReijyu();
  spells->useStrokes(1);
  runUntil(boot, [] { return false; }, 2);
  EXPECT_EQ(panel->marks().count, 2);
  EXPECT_EQ(panel->marks().baseColors[0], 0xFF888888u);
  spells->useStrokes(spells->getSpellsLeft());
  runUntil(boot, [] { return false; }, 2);
  EXPECT_EQ(panel->marks().count, 0);

  D2AGameOver* screen = D2AGameOver::getInstance();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->layout()->state(), ovn::D2aTask::kStateReady);
  EXPECT_EQ(screen->step(), -1);
  std::vector<bool> ends;
  const std::int32_t listener = message::MessageSystem::getInstance()->subscribe(1, [&ends](const message::messageData& m) {
    if (m.code == D2AGameOver::kEndCode) ends.push_back(m.data.bools.at(0) != 0);
  });
  hero->addActorFlags(ActorBase::kActorDefeated);
  hero->changeState(hero::State_DOWN::kId, true, 0);
  PauseTask* pause = PauseTask::getInstance();
  ASSERT_NE(pause, nullptr);
  ASSERT_TRUE(runUntil(boot, [screen] { return screen->step() >= 1; }, 90));
  EXPECT_TRUE(screen->isScreenActive());
  EXPECT_TRUE(pause->isPausedBy(D2AGameOver::kPauseBit));
  EXPECT_EQ(lastBgmRequest().cueId, ovn::crc32String(D2AGameOver::kMusic));
  ASSERT_TRUE(runUntil(boot, [screen] { return screen->step() == 3; }, 60));
  // Without a key the out starts 5 s after the loop.
  EXPECT_FALSE(runUntil(boot, [screen] { return screen->step() >= 4; }, 140));
  ASSERT_TRUE(runUntil(boot, [screen] { return screen->step() >= 4; }, 20));
  ASSERT_TRUE(runUntil(boot, [screen] { return screen->step() == 5; }, 60));
  EXPECT_TRUE(ends.empty());
  ASSERT_TRUE(runUntil(boot, [&ends] { return !ends.empty(); }, 60));
  EXPECT_EQ(screen->step(), 6);
  EXPECT_FALSE(screen->isScreenActive());
  // The battle runs on to its end, no longer frozen by the screen (the
  // stage may be gone by then, and the screen with it).
  for (int frame = 0; frame < 10; ++frame) {
    runUntil(boot, [] { return false; }, 1);
    const PauseTask* still = PauseTask::getInstance();
    EXPECT_FALSE(still && still->isPausedBy(D2AGameOver::kPauseBit)) << frame;
  }
  message::MessageSystem::getInstance()->unsubscribe(listener);
  EXPECT_EQ(ends, std::vector<bool>{true});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The sample tree's 3D cut scene on the first stage, loaded by the 3D
// event manager for the player's hero and prepared: the loader reads the
// document and makes its actors with the game's kinds, the "Player"
// sequence binds the hero (the scene's main actor), the "Model" sequence
// loads the tree's model of the scene, the scene-effect file action reads
// its ".sa" set and the caption its layout; the hero stays as it was until
// the scene plays, and its loader goes again.
TEST_F(FirstPlayBattle, TheSampleSceneBindsTheHeroAndLoadsItsModel) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(playIntoTheFirstStage(boot)) << (steps().empty() ? "" : steps().back());
  Hero* hero = standingHero(boot);
  ASSERT_NE(hero, nullptr);
  const std::uint32_t flags = hero->getActorFlags();
  Event3dManager* events3d = Event3dManager::getInstance();
  ASSERT_NE(events3d, nullptr);
  const auto mainActor = static_cast<std::int32_t>(hero->getNameHash());
  Event3dLoaderRefCounter* loader =
      events3d->loadEventForced("en_ch004_01.event", Event3dTask::kKindAbsolute, mainActor);
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(runUntil(boot, [&] { return events3d->prepare("en_ch004_01", mainActor); }, 600));
  Event3dTask* scene = loader->getTask();
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->getState(), Event3dTask::kStatePrepared);
  Event3dActorHero* player = nullptr;
  Event3dModel* model = nullptr;
  Event3dActorCamera* camera = nullptr;
  for (std::uint32_t i = 0; i < scene->getActorFactory()->count(); ++i) {
    Event3dActor* actor = scene->getActorFactory()->at(i);
    if (auto* p = dynamic_cast<Event3dActorHero*>(actor)) player = p;
    if (auto* m = dynamic_cast<Event3dModel*>(actor)) model = m;
    if (auto* c = dynamic_cast<Event3dActorCamera*>(actor)) camera = c;
  }
  ASSERT_TRUE(player && model && camera);
  const Event3dActSaFile* look = nullptr;
  for (const Event3dSequence* sequence : scene->getCut(0)->getSequences())
    for (const Event3dSection* section : sequence->getSections())
      for (const Event3dAct* action : section->getActions())
        if (auto* file = dynamic_cast<const Event3dActSaFile*>(action)) look = file;
  ASSERT_NE(look, nullptr);
  EXPECT_STREQ(look->fileName.c_str(), "ev_ch004_01_look.sa");
  EXPECT_TRUE(look->isFileReady());
  EXPECT_EQ(look->loadState, Event3dActSaFile::kReady);
  const Event3dActorEncounterTelop* caption = nullptr;
  for (std::uint32_t i = 0; i < scene->getActorFactory()->count(); ++i)
    if (auto* t = dynamic_cast<Event3dActorEncounterTelop*>(scene->getActorFactory()->at(i))) caption = t;
  ASSERT_TRUE(caption && caption->telop() && caption->telop()->layout());
  EXPECT_EQ(caption->telop()->loadState(), D2aEncounterTelop::kLoaded);
  EXPECT_EQ(caption->telop()->layout()->state(), ovn::D2aTask::kStateReady);
  EXPECT_TRUE(player->usesMainActor());
  EXPECT_EQ(player->character(), hero);
  EXPECT_STREQ(model->modelFile().c_str(), "chr_004.mdl");
  ASSERT_NE(model->getModel(), nullptr);
  EXPECT_TRUE(model->getModel()->isReady());
  EXPECT_EQ(model->loadState(), 3);
  EXPECT_FALSE(getCameraUnit(camera->unit()));
  EXPECT_FALSE(hero->isInEventMode());
  EXPECT_EQ(hero->getActorFlags() & ActorBase::kActorPresent, flags & ActorBase::kActorPresent);
  events3d->releaseLoader("en_ch004_01.event");
  runUntil(boot, [] { return false; }, 2);
  EXPECT_FALSE(events3d->hasLoader("en_ch004_01.event"));
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The sample tree's 3D cut scene played on the first stage: its actions
// place, turn, scale, animate and hide the scene's model over the frames
// of its cut and its effect plays on the model; the scale goes back at the
// end of its window,
// the placement stays, and the wait marker holds the scene until it is
// continued. With subtitles on (language 1), its character's caption shows
// the split name over the band and the voice line's subtitle shows under
// it.
TEST_F(FirstPlayBattle, TheSampleScenesActionsPlaceAnimateAndShowItsModel) {
  // The stage's event that plays 3D scenes, made blocking as a story
  // event's is: it holds the event mode while its scene plays.
  const std::string play3d = EventInvoker::kPlay3dEventName;
  const std::string source = "function " + play3d + "_SetEventInfo()\n  setCoroutineNormalFlag()\nend\n"
                             "function " + play3d + "()\n  system_startEvent3dTask('', {0, 0, 0}, 0)\n"
                             "  EventCommandBase_SetCommonParameter(0, 0.0, 0.0)\nend\n";
  const std::string chunk = ovn::test::compileLuaChunk(source, ("=" + play3d).c_str());
  ASSERT_FALSE(chunk.empty());
  ASSERT_TRUE(tree_.writeFile("resource/target/win/script/" + play3d + ".luac", chunk));
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(playIntoTheFirstStage(boot)) << (steps().empty() ? "" : steps().back());
  Hero* hero = standingHero(boot);
  ASSERT_NE(hero, nullptr);
  Event3dManager* events3d = Event3dManager::getInstance();
  ASSERT_NE(events3d, nullptr);
  const auto mainActor = static_cast<std::int32_t>(hero->getNameHash());
  Event3dLoaderRefCounter* loader =
      events3d->loadEventForced("en_ch004_01.event", Event3dTask::kKindAbsolute, mainActor);
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(runUntil(boot, [&] { return events3d->prepare("en_ch004_01", mainActor); }, 600));
  Event3dTask* scene = loader->getTask();
  ASSERT_NE(scene, nullptr);
  Event3dModel* model = nullptr;
  for (std::uint32_t i = 0; i < scene->getActorFactory()->count(); ++i)
    if (auto* m = dynamic_cast<Event3dModel*>(scene->getActorFactory()->at(i))) model = m;
  ASSERT_TRUE(model && model->getModel());
  const Event3dActEffect* aura = nullptr;
  for (const Event3dSequence* sequence : scene->getCut(0)->getSequences())
    for (const Event3dSection* section : sequence->getSections())
      for (const Event3dAct* action : section->getActions())
        if (auto* effect = dynamic_cast<const Event3dActEffect*>(action)) aura = effect;
  ASSERT_NE(aura, nullptr);

  const Event3dActorEncounterTelop* caption = nullptr;
  for (std::uint32_t i = 0; i < scene->getActorFactory()->count(); ++i)
    if (auto* t = dynamic_cast<Event3dActorEncounterTelop*>(scene->getActorFactory()->at(i))) caption = t;
  ASSERT_TRUE(caption && caption->telop() && caption->telop()->layout());
  const std::int32_t language = ovn::getLanguageIndex();
  ovn::setLanguageIndex(1);
  events3d->setSubtitleOptionEnabled(true);

  // The event manager plays a loaded scene by its file-name id (kind 4)
  // through the stage's event that plays 3D scenes.
  message::appendData ask;
  for (std::int32_t v : {0, 4, 0, static_cast<std::int32_t>(loader->fileNameId())}) ask.pushInt(v);
  ask.intsB.push(0);
  message::sendMessage({32, EventManager::kCodePlay3dEvent, 0}, message::ROUTE_LOCAL, false, ask);
  // The aura plays on the model from the cut's start.
  ASSERT_TRUE(runUntil(boot, [&] { return scene->isPlaying() && scene->getCurrentFrame() >= 5.0f; }, 600))
      << scene->getState() << " " << EventInvoker::getInstance()->eventMode();
  EXPECT_TRUE(aura->playing);
  ASSERT_GE(aura->handle, 0);
  EXPECT_TRUE(ovn::EffectManager::getInstance()->isPlaying(model, aura->handle));
  ASSERT_TRUE(runUntil(boot, [&] { return scene->getCurrentFrame() >= 15.0f; }, 60))
      << scene->getState() << " " << EventInvoker::getInstance()->eventMode();
  const float frame = scene->getCurrentFrame();
  // The caption of character 4 from frame 5 and the voice line's subtitle.
  ASSERT_TRUE(caption->telop()->isShown());
  EXPECT_TRUE(caption->isVisible());
  const auto captionText = [&](const char* name) {
    const auto* text = static_cast<const ovn::D2aMessage*>(
        caption->telop()->layout()->data().findObjectByHash(ovn::crc32String(name)));
    return text && text->isVisible() ? std::u16string(text->currentText().c_str()) : std::u16string(u"(hidden)");
  };
  EXPECT_EQ(captionText("m_name_text_up_01"), u"Ada");
  EXPECT_EQ(captionText("m_name_text_under_00"), u"Rune");
  EXPECT_EQ(captionText("m_caption_text_00"), u"The swift spear");
  EXPECT_EQ(captionText("m_name_text_up_00"), u"(hidden)");
  EXPECT_EQ(captionText("m_text_small_01_anim"), u"(hidden)");  // no sub-line in language 1
  EXPECT_TRUE(caption->telop()->layout()->data().findObjectByHash(ovn::crc32String("t_band_under_00"))->isVisible());
  D2aUltimateSubtitleText* subtitle = events3d->subtitleView();
  ASSERT_NE(subtitle, nullptr);
  EXPECT_TRUE(subtitle->isShown());
  const auto* line = static_cast<const ovn::D2aMessage*>(
      subtitle->layout().data().findObjectByHash(ovn::crc32String(D2aUltimateSubtitleText::kTextObject)));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->currentText().equals(u"Hold the bridge!"));
  EXPECT_EQ(subtitle->layout().frame(), 0.0f);
  ovn::setLanguageIndex(static_cast<std::uint32_t>(language));
  // Within a frame of where the actions put it at the scene's frame.
  EXPECT_NEAR(model->getPosition().x, 0.0f, 1e-3f);
  EXPECT_NEAR(model->getPosition().z, 9.0f * frame / 90.0f, 0.2f);
  EXPECT_NEAR(model->getRotation().y, 1.5707963f * frame / 30.0f, 0.06f);
  EXPECT_NEAR(model->getScale().x, 1.0f + (frame - 10.0f) / 10.0f, 0.2f);
  EXPECT_TRUE(model->isVisible());
  EXPECT_GE(model->getModel()->getMotionId(0), 0);  // the walk
  // The first cut's music on the scene's layer, its bloom and the model's
  // tint on its way back to white.
  EXPECT_EQ(lastBgmRequest().cueId, ovn::crc32String("BGM_EVENT_STRATEGY"));
  EXPECT_EQ(lastBgmRequest().layer, Event3dActorSound::kBgmLayer);
  EXPECT_NE(SceneEffectArea::getInstance()->overrideFlags_ & SceneEffectArea::kOverrideBloom, 0u);
  ovn::math::Vector4 tint{};
  model->getMaterialColor(tint);
  EXPECT_NEAR(tint.x, 1.0f, 1e-4f);
  EXPECT_NEAR(tint.y, 0.5f + 0.5f * frame / 30.0f, 0.05f);

  ASSERT_TRUE(runUntil(boot, [&] { return scene->isWaiting(); }, 120));
  EXPECT_NEAR(model->getPosition().z, 4.5f, 0.2f);
  EXPECT_NEAR(model->getRotation().y, 1.5707963f, 1e-4f);  // the end of its turn stays
  EXPECT_NEAR(model->getScale().x, 1.0f, 1e-4f);           // the scale before the action
  ASSERT_TRUE(events3d->continueAnyEvent(nullptr));
  ASSERT_TRUE(runUntil(boot, [&] { return scene->getCurrentFrame() >= 62.0f; }, 120));
  EXPECT_FALSE(model->isVisible());
  ASSERT_TRUE(runUntil(boot, [&] { return scene->getCurrentFrame() >= 72.0f; }, 120));
  EXPECT_TRUE(model->isVisible());
  events3d->stopAll(true);
  runUntil(boot, [] { return false; }, 2);
  EXPECT_FALSE(aura->playing);
  events3d->releaseLoader("en_ch004_01.event");
  runUntil(boot, [] { return false; }, 8);
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The sample scene's own lighting, map, screen colours and pad on the
// first stage: its preparation loads the light set, the IBL pair and the
// bridge map without a load error; as it plays, the lights are on, the
// bridge shows, the stage light and the haze blend, the colours shift for
// the first second and the pad's strong motor fades from full power; all
// of it goes back when the scene ends.
TEST_F(FirstPlayBattle, TheSampleSceneBringsItsLightsMapScreenColoursAndPadVibration) {
  const std::string play3d = EventInvoker::kPlay3dEventName;
  const std::string source = "function " + play3d + "_SetEventInfo()\n  setCoroutineNormalFlag()\nend\n"
                             "function " + play3d + "()\n  system_startEvent3dTask('', {0, 0, 0}, 0)\n"
                             "  EventCommandBase_SetCommonParameter(0, 0.0, 0.0)\nend\n";
  const std::string chunk = ovn::test::compileLuaChunk(source, ("=" + play3d).c_str());
  ASSERT_FALSE(chunk.empty());
  ASSERT_TRUE(tree_.writeFile("resource/target/win/script/" + play3d + ".luac", chunk));
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(playIntoTheFirstStage(boot)) << (steps().empty() ? "" : steps().back());
  Hero* hero = standingHero(boot);
  ASSERT_NE(hero, nullptr);
  Event3dManager* events3d = Event3dManager::getInstance();
  ASSERT_NE(events3d, nullptr);
  const auto mainActor = static_cast<std::int32_t>(hero->getNameHash());
  Event3dLoaderRefCounter* loader =
      events3d->loadEventForced("en_ch004_01.event", Event3dTask::kKindAbsolute, mainActor);
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(runUntil(boot, [&] { return events3d->prepare("en_ch004_01", mainActor); }, 600));
  Event3dTask* scene = loader->getTask();
  ASSERT_NE(scene, nullptr);
  Event3dActorSHIBL* lights = nullptr;
  for (std::uint32_t i = 0; i < scene->getActorFactory()->count(); ++i)
    if (auto* l = dynamic_cast<Event3dActorSHIBL*>(scene->getActorFactory()->at(i))) lights = l;
  ASSERT_TRUE(lights && lights->shLight() && lights->ibl());
  EXPECT_TRUE(lights->ibl()->isReady());
  EXPECT_STREQ(lights->file(2).c_str(), "ibl_ev_ch004_spe.mds");
  AreaLoader* areas = AreaLoader::instance();
  ASSERT_NE(areas, nullptr);
  // The scene's own map, under the scene's key of its name.
  AreaResourceMap* bridge =
      areas->findExtraMapResource(scene->makeResourceKey("ev_ch004_bridge.map").c_str());
  ASSERT_TRUE(bridge && bridge->mapTask());
  ASSERT_TRUE(runUntil(boot, [&] { return bridge->mapTask()->isActive(); }, 300));
  auto* bridgeModel = static_cast<MapPartsModel*>(bridge->mapTask()->modelAt(0));
  ASSERT_NE(bridgeModel, nullptr);
  EXPECT_FALSE(bridgeModel->visible_);

  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  SceneEffectArea* look = SceneEffectArea::getInstance();
  ASSERT_TRUE(config && look);
  const bool hazeBefore = ovn::readSetting(config->hazeEnable);

  message::appendData ask;
  for (std::int32_t v : {0, 4, 0, static_cast<std::int32_t>(loader->fileNameId())}) ask.pushInt(v);
  ask.intsB.push(0);
  message::sendMessage({32, EventManager::kCodePlay3dEvent, 0}, message::ROUTE_LOCAL, false, ask);
  ASSERT_TRUE(runUntil(boot, [&] { return scene->isPlaying() && scene->getCurrentFrame() >= 5.0f; }, 600));
  const float at = scene->getCurrentFrame();
  EXPECT_TRUE(ovn::readSetting(config->hazeEnable));
  EXPECT_NEAR(ovn::readSetting(config->hazeWeight), 0.05f + 0.05f * at / 90.0f, 0.002f);
  EXPECT_TRUE(ovn::readSetting(config->colorShiftEnable));
  EXPECT_NEAR(look->overrides_.shLightPower, 1.2f + 0.3f * at / 90.0f, 0.02f);
  EXPECT_TRUE(lights->shLight()->isEnabled());
  EXPECT_TRUE(lights->ibl()->isActive());
  EXPECT_TRUE(bridgeModel->visible_);
  VibrationControlTask* vibration = VibrationControlTask::getInstance();
  ASSERT_NE(vibration, nullptr);
  const auto pad = static_cast<std::int32_t>(ovn::Controller::getInstance()->getCurrentPad());
  const float frame = scene->getCurrentFrame();
  // Within a frame or two of the power the ramp reached at the scene's frame.
  EXPECT_NEAR(vibration->motorPower(pad, 0), 255.0f * (1.0f - frame / 30.0f), 20.0f);
  ASSERT_TRUE(runUntil(boot, [&] { return scene->isWaiting(); }, 120));
  EXPECT_EQ(vibration->motorPower(pad, 0), 0);
  EXPECT_FALSE(ovn::readSetting(config->colorShiftEnable));
  // The sample tree's vibration table plays a heavy hit's pattern on the
  // pad: its two pulses, then the motors rest.
  EXPECT_EQ(vibration->loadStep(), -1);
  vibration->requestVibration(pad, ovn::crc32String("DAMAGE_H"), true);
  runUntil(boot, [] { return false; }, 2);
  EXPECT_EQ(vibration->motorPower(pad, 0), 255);
  EXPECT_EQ(vibration->motorPower(pad, 1), 200);
  ASSERT_TRUE(runUntil(boot, [&] { return vibration->slot(pad).state == VibrationControlTask::kIdle; }, 60));
  EXPECT_EQ(vibration->slot(pad).pulseCount, 2);
  EXPECT_EQ(vibration->motorPower(pad, 0), 0);

  events3d->stopAll(true);
  runUntil(boot, [] { return false; }, 2);
  EXPECT_FALSE(bridgeModel->visible_);
  EXPECT_FALSE(lights->shLight()->isEnabled());
  EXPECT_EQ(ovn::readSetting(config->hazeEnable), hazeBefore);
  events3d->releaseLoader("en_ch004_01.event");
  runUntil(boot, [] { return false; }, 8);
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// A battle whose sequence data names a support character (as a home-base
// visit leaves it) spawns that support hero for the player's hero: its
// holder takes it in its slot, and it sets up as a hero of the support role.
// The first stage ends, the first play's chain goes on to its second stage.
TEST_F(FirstPlayBattle, TheSecondStageSpawnsTheSupportTheSequenceDataNames) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(playIntoTheFirstStage(boot)) << (steps().empty() ? "" : steps().back());
  GameSequenceController* controller = GameSequenceController::getInstance();
  ASSERT_NE(controller, nullptr);
  const sample::Hero& support = sample::kHeroes[1];
  controller->nextInfo().sequenceData().setValue(0, support.chara);
  message::sendMessageData({1, 10, 0}, message::ROUTE_LOCAL, false);
  ASSERT_TRUE(answerSavePromptAndReachTheSecondStage(boot, 20000)) << steps().back();
  const ActionPartTask* scene = ActionPartTask::getInstance();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getStageId(), ovn::crc32String(sample::kSecondOpeningStage.id));
  EXPECT_EQ(scene->battleState().getSupportCharaId(0), support.chara);

  Hero* hero = playerHero();
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(hero->getSupportHero(), nullptr);
  const ovn::WeakHandle* held = hero->getSupportHero()->getSupportCharacter(0);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(held->isAlive());
  auto* helper = dynamic_cast<Hero*>(held->get<ActorBase>());
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->getCharaId(), support.chara);
  EXPECT_TRUE(helper->isSupportHero());
  EXPECT_FALSE(hero->getSupportHero()->getSupportCharacter(1)->isAlive());
  ASSERT_TRUE(runUntil(boot, [helper] { return helper->getSetupStage() == ActorBase::kSetupReady; }, 300));
  EXPECT_EQ(helper->getControllerKind(), CON_SUPPORT_HERO);
  ASSERT_NE(helper->getModel(-1), nullptr);
  EXPECT_TRUE(helper->getModel(-1)->isReady());
}

// The rush HUD over the rush manager's duels on the second stage, where the
// support hero stands beside the player's: the HUD manager made it over the
// sample tree's layouts (the gauge's widest lead 4 from the hero database).
// A rush answered with the press action plays its rush loop, replays
// "to_rush" on a press and ends in the finish burst and the reset; a
// showdown in which the player never presses shows the gauge, starts the
// rush after both intros and ends with the red flash and the needle at
// -256. The layout draws while the rush runs.
TEST_F(FirstPlayBattle, TheRushHudShowsTheRushManagersRushAndShowdown) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(playIntoTheFirstStage(boot)) << (steps().empty() ? "" : steps().back());
  GameSequenceController* controller = GameSequenceController::getInstance();
  ASSERT_NE(controller, nullptr);
  controller->nextInfo().sequenceData().setValue(0, sample::kHeroes[1].chara);
  message::sendMessageData({1, 10, 0}, message::ROUTE_LOCAL, false);
  ASSERT_TRUE(answerSavePromptAndReachTheSecondStage(boot, 20000));
  Hero* hero = playerHero();
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(hero->getSupportHero(), nullptr);
  auto* helper = dynamic_cast<Hero*>(hero->getSupportHero()->getSupportCharacter(0)->get<ActorBase>());
  ASSERT_NE(helper, nullptr);
  ASSERT_TRUE(runUntil(boot, [helper] { return helper->getSetupStage() == ActorBase::kSetupReady; }, 300));
  RushManager* manager = RushManager::getInstance();
  RushHud* rush = RushHud::getInstance();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(rush, nullptr);
  ASSERT_NE(rush->layout(), nullptr);
  EXPECT_EQ(rush->layout()->state(), ovn::D2aTask::kStateReady);
  runUntil(boot, [] { return false; }, 1);
  ASSERT_NE(rush->mainPart().flash(1).inner().task(), nullptr);
  ASSERT_NE(rush->messagePart().task(), nullptr);
  ASSERT_EQ(rush->cyberCount(), 6u);
  ASSERT_NE(rush->cyber(5).task(), nullptr);
  ASSERT_NE(rush->gauge().task(), nullptr);
  EXPECT_EQ(rush->gauge().maxLead(), 4);

  // The pad button the press action is bound to.
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  ASSERT_NE(pad, nullptr);
  const std::int32_t padIndex = hero->getController() ? hero->getController()->getPadIndex() : -1;
  std::uint16_t pressButton = 0;
  for (std::uint16_t button : {platform::input::kXInputA, platform::input::kXInputB, platform::input::kXInputX,
                               platform::input::kXInputY, platform::input::kXInputRightShoulder,
                               platform::input::kXInputLeftShoulder}) {
    hold(button);
    runUntil(boot, [] { return false; }, 1);
    const bool bound = pad->isHold(padIndex, RushManager::kPressAction);
    hold(0);
    runUntil(boot, [] { return false; }, 3);
    if (bound) {
      pressButton = button;
      break;
    }
  }
  ASSERT_NE(pressButton, 0) << "no button gives the press action";

  std::vector<std::int32_t> heard;
  message::MessageSubscription listener(0x801, [&heard](const message::messageData& m) {
    if (m.code == RushManager::kMessageOver || (m.code >= 220121 && m.code <= 220127)) heard.push_back(m.code);
  });
  const auto request = [](const Hero* attacking, const Hero* struck, std::int32_t mode) {
    message::appendData data;
    data.pushId(attacking->getNameHash());
    data.pushId(struck->getNameHash());
    data.intsB.push(mode);
    message::sendMessage({1, RushManager::kMessageRequest, -1}, message::ROUTE_LOCAL, false, data);
  };
  const auto shows = [](const RushHudPart& part, const char* label) {
    return part.task() && (part.task()->flags_ & ovn::D2aTask::kFlagDisplay) != 0 && part.task()->isPlayingLabel(label);
  };

  request(hero, helper, RushManager::kModeRush);
  ASSERT_TRUE(runUntil(boot, [&] { return shows(rush->mainPart(), "loop_standby"); }, 60));
  EXPECT_TRUE(runUntil(boot, [&] { return shows(rush->cursor(), "loop"); }, 30));
  ASSERT_TRUE(runUntil(boot, [&] { return manager->getState() == RushManager::kAnswerWindow; }, 60));
  const std::int32_t drawn = rush->drawnFrames();
  press(boot, pressButton);
  ASSERT_TRUE(runUntil(boot, [&] { return shows(rush->mainPart(), "loop_rush"); }, 90)) << manager->getState();
  EXPECT_GT(rush->drawnFrames(), drawn);
  ASSERT_TRUE(runUntil(boot, [&] { return manager->getState() == RushManager::kRushBout; }, 120));
  press(boot, pressButton);
  EXPECT_NE(std::find(heard.begin(), heard.end(), RushManager::kMessagePress), heard.end());
  ASSERT_TRUE(runUntil(boot, [&] { return shows(rush->mainPart(), "finish_rush"); }, 1200)) << manager->getState();
  ASSERT_TRUE(runUntil(boot, [&] { return manager->getState() == RushManager::kIdle; }, 1200)) << manager->getState();
  ASSERT_TRUE(runUntil(boot, [&] { return rush->phase() == RushHud::kIdle && rush->mainPart().state() == -1; }, 60));

  heard.clear();
  request(helper, hero, RushManager::kModeClash);
  ASSERT_TRUE(runUntil(boot, [&] { return rush->phase() == RushHud::kShowdownIntro; }, 120)) << manager->getState();
  EXPECT_TRUE(shows(rush->gauge(), "in"));
  ASSERT_TRUE(runUntil(boot, [&] { return rush->phase() == RushHud::kRunning; }, 60));
  EXPECT_TRUE(shows(rush->mainPart(), "to_rush"));
  ASSERT_TRUE(runUntil(boot, [&] { return shows(rush->gauge(), "flash_red"); }, 300)) << manager->getState();
  EXPECT_EQ(rush->gauge().needle(), -256.0f);
  EXPECT_EQ(rush->gauge().playerCount(), 0);  // a tie goes to the other side
  EXPECT_NE(std::find(heard.begin(), heard.end(), RushManager::kMessageClashProgress), heard.end());
  ASSERT_TRUE(runUntil(boot, [&] { return rush->gauge().state() == -1; }, 120));
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The first stage drawn by the graphics device stand-in, read back from the
// window as OVN_CAPTURE_DIR writes the frames: once the battle's fade has
// uncovered the screen, a frame shows the ground and the hero (not one
// colour), and two frames 30 apart, the stick held between them, differ
// where the hero walked.
TEST_F(FirstPlayBattle, CapturedFramesShowTheStageAndTheHeroWalking) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(playIntoTheFirstStage(boot)) << (steps().empty() ? "" : steps().back());
  Hero* hero = nullptr;
  ASSERT_TRUE(runUntil(
      boot,
      [&hero] {
        hero = playerHero();
        const ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
        return hero && hero->getSetupStage() == ActorBase::kSetupReady &&
               hero->getCurrentStateId() == Hero::kStateWait && fades && !fades->isScreenCovered();
      },
      300));
  platform::window::Window* window = ovn::GraphicsContext::getInstance()->getWindow();
  ASSERT_NE(window, nullptr);
  window->keepFrames(true);
  platform::d3d11::setExecution(ovn::GraphicsContext::currentDevice(), true, 2);
  runUntil(boot, [] { return false; }, 5);

  struct Look {
    std::size_t colours = 0;
    std::size_t ground = 0;
    std::size_t heroPixels = 0;
    float heroX = 0.0f, heroY = 0.0f;  // the centre of the hero's pixels
  };
  // The frames are the final composite's: gamma-corrected and passed
  // through the stage's colour settings, so the colours are paler than the
  // meshes' own. The hero's body yellow in any of its box's shades (bright,
  // green at least three quarters of red, blue under three fifths of it,
  // as its shaded side has): not the ground's greens, the skin nor the
  // crate's darker brown.
  const auto isHero = [](const std::uint8_t* p) {
    return p[0] > 140 && p[1] < p[0] && 4 * p[1] >= 3 * p[0] && 5 * p[2] < 3 * p[0];
  };
  // The player panel's corner (the lower left quarter of the screen's
  // width, its lower half) holds the hero's bust, which is no hero.
  const auto look = [&isHero](const platform::window::Picture& frame) {
    Look out;
    std::set<std::uint32_t> colours;
    for (std::uint32_t y = 0; y < frame.height; ++y) {
      for (std::uint32_t x = 0; x < frame.width; ++x) {
        const std::uint8_t* p = &frame.rgba[(std::size_t{y} * frame.width + x) * 4];
        colours.insert(p[0] | p[1] << 8 | p[2] << 16);
        if (p[1] > p[0] && p[1] > p[2] + 30) ++out.ground;
        const bool panel = 4 * x < frame.width && 2 * y > frame.height;
        if (!panel && isHero(p)) {
          ++out.heroPixels;
          out.heroX += static_cast<float>(x);
          out.heroY += static_cast<float>(y);
        }
      }
    }
    out.colours = colours.size();
    if (out.heroPixels) {
      out.heroX /= static_cast<float>(out.heroPixels);
      out.heroY /= static_cast<float>(out.heroPixels);
    }
    return out;
  };
  platform::window::Picture before, after;
  ASSERT_TRUE(window->visibleFrame(&before));
  hold(0, 32767);
  runUntil(boot, [] { return false; }, 30);
  ASSERT_TRUE(window->visibleFrame(&after));
  hold(0);
  window->keepFrames(false);

  const Look first = look(before);
  const Look second = look(after);
  EXPECT_GT(first.colours, 4u);
  EXPECT_GT(second.colours, 4u);
  EXPECT_GT(first.ground, before.width * before.height / 4);
  EXPECT_GT(second.ground, after.width * after.height / 4);
  ASSERT_GT(first.heroPixels, 100u);
  ASSERT_GT(second.heroPixels, 100u);
  // The hero's pixels moved, and where it stood the later frame shows no
  // hero.
  const float dx = second.heroX - first.heroX, dy = second.heroY - first.heroY;
  EXPECT_GT(dx * dx + dy * dy, 10.0f * 10.0f) << first.heroX << "," << first.heroY << " " << second.heroX << ","
                                               << second.heroY;
  const auto at = [](const platform::window::Picture& frame, float x, float y) {
    return &frame.rgba[(static_cast<std::size_t>(y) * frame.width + static_cast<std::size_t>(x)) * 4];
  };
  EXPECT_TRUE(isHero(at(before, first.heroX, first.heroY)));
  EXPECT_FALSE(isHero(at(after, first.heroX, first.heroY)));
  EXPECT_TRUE(isHero(at(after, second.heroX, second.heroY)));
}

// The squads of st000 as a player meets them: none is out while the hero is
// far; a squad's three soldiers appear as it comes near their ground, close
// in and attack, and the player's special mode sends one on its way back
// to its wait; the hero's attacks take their hit points down to 0, each
// defeat is a step of the flow ("defeat: N of 6") and the player's kill,
// and the defeated leave the enemy manager's list. The stage's defeat
// mission clears the stage with the last kill, and once the victory banner
// has answered, the stage ends and the chain goes on. The hero is put
// before each squad (its warp) and turned to the nearest soldier before
// each press of the attack button.
// The pause key pauses st000 under the battle's pause menu: the actors and
// the camera stand still (the hero does not move with the stick held), the
// top page, made and loaded with the side-mission and tutorial pages while
// the battle ran, opens on the next frames, and the back key on the top
// page resumes them and the battle goes on; the next opening's pages are
// made again.
TEST_F(FirstPlayBattle, ThePauseKeyStopsTheStageAndTheBackKeyResumesIt) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(playIntoTheFirstStage(boot)) << (steps().empty() ? "" : steps().back());
  Hero* hero = standingHero(boot);
  ASSERT_NE(hero, nullptr);
  PauseTask* pause = PauseTask::getInstance();
  ASSERT_NE(pause, nullptr);
  IngamePauseMenuTask* menu = IngamePauseMenuTask::getInstance();
  ASSERT_NE(menu, nullptr);
  // Not while another holder pauses the stage or the start's fade covers
  // the screen (the menu refuses then).
  const ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
  ASSERT_TRUE(runUntil(
      boot,
      [&] {
        return !pause->isPaused() && pause->pauseRequestMask() == 0 && !ovn::ColorFadeTask::isAnyFading() &&
               !(fades && fades->isScreenCovered());
      },
      300));
  // The pages load on the loader's thread: a loaded machine takes many
  // frames.
  const auto loadedPage = [](std::int32_t id) {
    const PauseMenuPages* host = PauseMenuPages::getInstance();
    const MenuPageBase* page = host ? host->findPage(id) : nullptr;
    return page && page->hasFlags(ovn::TaskBase::kFlagActive);
  };
  ASSERT_TRUE(runUntil(
      boot,
      [] {
        const PauseMenuPages* host = PauseMenuPages::getInstance();
        return host && host->pageCount() > 0 && host->hasFlags(ovn::TaskBase::kFlagActive);
      },
      3000));
  EXPECT_TRUE(loadedPage(PauseMenuPages::kTopPage));
  EXPECT_TRUE(loadedPage(IngamePauseSideMission::kPageId));
  EXPECT_TRUE(loadedPage(IngamePauseTutorialSelect::kPageId));
  EXPECT_FALSE(menu->isOpen());
  press(boot, platform::input::kXInputStart);
  ASSERT_TRUE(runUntil(boot, [&] { return menu->isOpen() && pause->isPausedBy(PauseMenuTask::kPauseBit); }, 120));
  EXPECT_TRUE(runUntil(
      boot,
      [] {
        const PauseMenuPages* host = PauseMenuPages::getInstance();
        return host->currentPageId() == PauseMenuPages::kTopPage &&
               host->currentPageState() >= MenuPageBase::kStateOpening;
      },
      2));
  runUntil(boot, [] { return false; }, 2);
  EXPECT_TRUE(ActorManager::getInstance()->isPaused());
  ASSERT_NE(CameraController::getInstance(), nullptr);
  EXPECT_TRUE(CameraController::getInstance()->isPaused());
  const ovn::math::Vector4 before = hero->getPosition();
  hold(0, 30000);
  runUntil(boot, [] { return false; }, 20);
  hold(0);
  EXPECT_FLOAT_EQ(hero->getPosition().x, before.x);
  EXPECT_FLOAT_EQ(hero->getPosition().z, before.z);
  // Once the top page has opened, the back key leaves the menu: the stage
  // runs again.
  ASSERT_TRUE(runUntil(
      boot,
      [] {
        const PauseMenuPages* host = PauseMenuPages::getInstance();
        return host && host->currentPageId() == PauseMenuPages::kTopPage &&
               host->currentPageState() == MenuPageBase::kStateActive;
      },
      3000));
  // The top page shows the set's win and defeat conditions and, the stage
  // having no mission goal, no goal counter.
  auto* top = static_cast<IngamePauseTop*>(PauseMenuPages::getInstance()->findPage(IngamePauseTop::kPageId));
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->conditions().winText.equals(u"Defeat every soldier"));
  EXPECT_TRUE(top->conditions().defeatText.equals(u"Your hero falls"));
  EXPECT_FALSE(top->view().counters().shown);
  press(boot, platform::input::kXInputA);
  ASSERT_TRUE(runUntil(boot, [&] { return !menu->isOpen() && !pause->isPaused(); }, 300)) << menu->isOpen();
  runUntil(boot, [] { return false; }, 2);
  EXPECT_FALSE(ActorManager::getInstance()->isPaused());
  EXPECT_FALSE(CameraController::getInstance()->isPaused());
  const MenuPageBase* nextTop = PauseMenuPages::getInstance()->findPage(PauseMenuPages::kTopPage);
  EXPECT_NE(nextTop, nullptr);
  EXPECT_FALSE(nextTop && nextTop->isRunning());
  // The battle goes on: the hero walks with the stick again.
  hold(0, 30000);
  EXPECT_TRUE(runUntil(boot, [&] { return std::fabs(hero->getPosition().x - before.x) > 0.5f; }, 60));
  hold(0);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

TEST_F(FirstPlayBattle, TheSquadsFallToTheHerosAttacksAndTheirDefeatClearsTheStage) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(playIntoTheFirstStage(boot)) << (steps().empty() ? "" : steps().back());
  Hero* hero = standingHero(boot);
  ASSERT_NE(hero, nullptr);
  EnemyManager* enemies = EnemyManager::getInstance();
  ASSERT_NE(enemies, nullptr);
  const auto active = [enemies] {
    std::vector<Actor_EnemyBase*> out;
    for (std::int32_t i = 0; i < enemies->getEnemyCount(); ++i) {
      Actor_EnemyBase* enemy = enemies->getEnemy(i);
      if (enemy && enemy->isActorActive() && !enemy->hasActorFlag(ActorBase::kActorDefeated)) out.push_back(enemy);
    }
    return out;
  };
  std::int32_t squadMembers = 0;
  for (const sample::EnemySquad& squad : sample::kEnemySquads) squadMembers += squad.members;
  EXPECT_EQ(enemies->getStageEnemyCount(), squadMembers);
  runUntil(boot, [] { return false; }, 30);
  EXPECT_TRUE(active().empty());  // the squads' triggers are far from the start
  // The stage's defeat mission runs: its watch asks for a KO of every
  // soldier; until then nothing answers it.
  const MessageControlScriptManager* missions = MessageControlScriptManager::getInstance();
  ASSERT_NE(missions, nullptr);
  ASSERT_EQ(missions->missions().count(), 1u);
  const MessageControlScriptWork* mission = missions->missions()[0];
  EXPECT_TRUE(mission->command().isRunning());
  bool koReached = false;
  bool victoryAsked = false;
  std::int32_t victoryAnswers = 0;
  std::int32_t victoryEventsDone = 0;  // the victory's 3D event at its wait
  const std::int32_t listener = message::MessageSystem::getInstance()->subscribe(
      32 | 256 | 2048, [&koReached, &victoryAsked, &victoryAnswers, &victoryEventsDone](const message::messageData& m) {
        koReached = koReached || m.code == 160026;
        victoryAsked = victoryAsked || m.code == 220095;
        if (m.code == 220096) ++victoryAnswers;
        if (m.category == 32 && m.code == 100033) ++victoryEventsDone;
      });
  EXPECT_FALSE(koReached);
  const std::string cleared = std::string("stage: clear ") + sample::kOpeningStage.id;
  const auto hasCleared = [&cleared] { return std::find(steps().begin(), steps().end(), cleared) != steps().end(); };

  const ChainComboHud* combo = ChainComboHud::getInstance();
  ASSERT_NE(combo, nullptr);
  std::int32_t comboShown = 0;  // rounds ending with a combo count on screen
  bool attacked = false;   // a soldier in its attack state
  bool wounded = false;    // a soldier standing with less than its full hit points
  bool fellToZero = false;  // a defeated soldier, its hit points at 0
  std::int32_t defeated = 0;
  // The squads' grounds stand where the stage's ground offset places its area.
  const sample::GroundOffset offset = sample::groundOffset(sample::kOpeningStage);
  for (const sample::EnemySquad& squad : sample::kEnemySquads) {
    SCOPED_TRACE(squad.name);
    hero->warpTo({squad.x + offset.x, 0.0f, squad.z - 5.0f + offset.z, 1.0f});
    ASSERT_TRUE(runUntil(boot, [&] { return static_cast<std::int32_t>(active().size()) == squad.members; }, 300));
    for (Actor_EnemyBase* soldier : active()) {
      EXPECT_NEAR(soldier->getPosition().x, squad.x + offset.x, squad.groundRadius);
      EXPECT_NEAR(soldier->getPosition().z, squad.z + offset.z, squad.groundRadius);
      EXPECT_EQ(soldier->getTeam(), ActionPartTask::getInstance()->battleState().getOtherTeam());
    }
    if (&squad == &sample::kEnemySquads[0]) {
      // The player's special mode holds them: a soldier on its way to the
      // hero goes back to its wait at once.
      Actor_EnemyBase* moving = nullptr;
      EXPECT_TRUE(runUntil(boot, [&] {
        for (Actor_EnemyBase* soldier : active()) {
          const std::uint32_t state = soldier->getCurrentStateId();
          if (state == STATE_ENEMY_BASE_WALK || state == STATE_ENEMY_BASE_RUN) moving = soldier;
        }
        return moving != nullptr;
      }, 600));
      if (moving) {
        GameTask* game = GameTask::getInstance();
        game->setSpecialModeIndex(0);
        runUntil(boot, [] { return false; }, 2);
        EXPECT_EQ(moving->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
        game->setSpecialModeIndex(-1);
      }
      // Left alone, they close in and strike at the hero.
      EXPECT_TRUE(runUntil(boot, [&] {
        for (Actor_EnemyBase* soldier : active()) {
          attacked = attacked || soldier->getCurrentStateId() == STATE_ENEMY_BASE_ATTACK;
        }
        return attacked;
      }, 900));
    }
    const std::int32_t target = defeated + squad.members;
    for (int round = 0; round < 200 && enemies->getEnemyDefeatCount() < target; ++round) {
      for (std::int32_t i = 0; i < enemies->getEnemyCount(); ++i) {
        Actor_EnemyBase* soldier = enemies->getEnemy(i);
        if (soldier && soldier->hasActorFlag(ActorBase::kActorDefeated)) {
          fellToZero = fellToZero || soldier->getStatus()->getHp() <= 0.0f;
        }
      }
      Actor_EnemyBase* nearest = nullptr;
      float best = 1.0e9f;
      for (Actor_EnemyBase* soldier : active()) {
        const float hp = soldier->getStatus()->getHp();
        wounded = wounded || (hp > 0.0f && hp < soldier->getStatus()->getMaxHp());
        const float dx = soldier->getPosition().x - hero->getPosition().x;
        const float dz = soldier->getPosition().z - hero->getPosition().z;
        if (dx * dx + dz * dz < best) {
          best = dx * dx + dz * dz;
          nearest = soldier;
        }
      }
      if (nearest && hero->getCurrentStateId() == Hero::kStateWait) {
        ovn::math::Vector4 rotation = hero->getRotation();
        rotation.y = std::atan2(nearest->getPosition().x - hero->getPosition().x,
                                nearest->getPosition().z - hero->getPosition().z);
        hero->setRotation(rotation);
      }
      press(boot, platform::input::kXInputX);
      // The hits' combo reaches the chain-combo HUD's counter.
      const ComboCounter* counter = combo ? combo->comboCounter() : nullptr;
      if (counter && counter->isActive()) {
        ovn::D2aTask* numbers =
            counter->layout()->findChildByHash(ovn::crc32String(ComboCounter::kNumberChild), 0);
        const auto* text = numbers ? dynamic_cast<const ovn::D2aMessage*>(
                                         numbers->data().findObject(ComboCounter::kNumberText))
                                   : nullptr;
        if (text && !text->currentText().empty() && text->currentText().c_str()[0] != u'0') ++comboShown;
      }
    }
    defeated = enemies->getEnemyDefeatCount();
    ASSERT_EQ(defeated, target);
    if (target < squadMembers) {
      EXPECT_FALSE(koReached);
      EXPECT_FALSE(hasCleared());
    }
  }
  EXPECT_TRUE(wounded);
  EXPECT_TRUE(fellToZero);
  EXPECT_GT(comboShown, 0);
  // Every defeat counted against the stage's enemies, in order.
  std::vector<std::string> counted;
  for (const std::string& step : steps()) {
    if (step.rfind("defeat: ", 0) == 0) counted.push_back(step);
  }
  std::vector<std::string> expected;
  for (std::int32_t n = 1; n <= squadMembers; ++n) {
    expected.push_back("defeat: " + std::to_string(n) + " of " + std::to_string(squadMembers));
  }
  EXPECT_EQ(counted, expected);
  // Each was the player's kill: the mission's KO watch is answered once the
  // last falls, and its clear control clears the stage and asks for the
  // victory banner.
  EXPECT_EQ(hero->getHeroStatus().kills(), squadMembers);
  EXPECT_TRUE(runUntil(boot, [&koReached] { return koReached; }, 30));
  EXPECT_TRUE(runUntil(boot, hasCleared, 30));
  EXPECT_TRUE(runUntil(boot, [&victoryAsked] { return victoryAsked; }, 30));
  const UserSlotData* record = GameSequenceController::getInstance()->currentRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->flagAt(UserSlotData::kFlagFirstStageDone), 0);
  // The defeated go from the enemy manager's list while the victory banner
  // holds (at least 2 s).
  EXPECT_TRUE(runUntil(boot, [enemies] { return enemies->getEnemyCount() == 0; }, 60)) << enemies->getEnemyCount();
  EXPECT_EQ(victoryAnswers, 0);
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});

  // Once the victory banner has gone out again and answered, the clear
  // event (the stage has a result row) plays the victory's 3D event, which
  // the hero has none of, so its play answers at once, and shows the result
  // screen, which the decide button (B) leaves and confirms; then it ends
  // the stage: the record takes the first stage's flag and the chain goes
  // on to the second stage (its end's save question answered no).
  ASSERT_TRUE(runUntil(boot, [&] { return stepSeen("result: overall rank B"); }, 20000)) << steps().back();
  for (int i = 0; i < 40 && !stepSeen("result: closed"); ++i) press(boot, platform::input::kXInputB);
  EXPECT_TRUE(stepSeen("result: closed"));
  const std::string second = std::string("stage: start ") + sample::kSecondOpeningStage.id;
  EXPECT_TRUE(answerSavePromptAndReachTheSecondStage(boot, 20000)) << steps().back();
  message::MessageSystem::getInstance()->unsubscribe(listener);
  EXPECT_EQ(victoryAnswers, 1);
  EXPECT_EQ(victoryEventsDone, 1);
  const auto result = std::find(steps().begin(), steps().end(), std::string("stage: result ") + sample::kOpeningStage.id);
  EXPECT_LT(std::find(steps().begin(), steps().end(), cleared), result);
  EXPECT_LT(result, std::find(steps().begin(), steps().end(), second));
  EXPECT_EQ(record->flagAt(UserSlotData::kFlagFirstStageDone), 1);
}

// In the booted game the network monitor of an online period turns a lost
// contact into its notice: the battle is paused with the network-error bit,
// the notice reaches the error list (as the text database's stand-in for a
// key the sample texts lack), the network task's error state becomes 2 and
// the battle ends to the next scene (the hooks the game installs).
TEST_F(SampleTreeBattle, TheMeadowsEventsStopTheSquadsSpawnsAndSpawnAndWithdrawItAgain) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  startSampleBattle(*controller);
  ASSERT_NE(waitForBattle(boot), nullptr) << "the battle never started";
  EnemyManager* enemies = EnemyManager::getInstance();
  ASSERT_NE(enemies, nullptr);
  EnemyUnitBase* squad = enemies->findBattleUnitByName(ovn::crc32String(sample::kMeadowSquadUnit));
  ASSERT_NE(squad, nullptr) << sample::kMeadowSquadUnit;
  EXPECT_FALSE(squad->hasOptionBit(0));
  EventInvoker* invoker = EventInvoker::getInstance();
  ASSERT_NE(invoker, nullptr);
  const auto play = [&boot, invoker](const char* id) {
    if (!invoker->startEvent(id, 0, false, 0)) return false;
    // Waited for from its start to its finished state.
    bool ran = false;
    return runUntil(
        boot,
        [invoker, id, &ran] {
          const EventTask* task = invoker->findTask(id);
          ran = ran || (task && task->state() >= EventTask::kStateStarting);
          return ran && task && task->state() == EventTask::kStateFinished;
        },
        120);
  };
  // The arrival: the squad spawns no more.
  ASSERT_TRUE(play(sample::kMeadowEvents[0]));
  EXPECT_TRUE(squad->hasOptionBit(0));
  EXPECT_EQ(squad->getRespawnsLeft(), 0);
  // The retreat: it may spawn again and withdraws.
  ASSERT_TRUE(play(sample::kMeadowEvents[1]));
  EXPECT_FALSE(squad->hasOptionBit(0));
  EXPECT_NE(squad->getStatusBits() & EnemyUnitBase::kStatusArmed, 0u);
}

TEST_F(SampleTreeBattle, TheNetworkMonitorPausesAndEndsABattleWhoseContactIsLost) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  startSampleBattle(*controller);
  ActionPartTask* scene = waitForBattle(boot);
  ASSERT_NE(scene, nullptr) << "the battle never started";
  NetTask* net = NetTask::getInstance();
  ASSERT_NE(net, nullptr);
  ovn::test::MatchingStub session(0, 0, {0, 1});
  session.setConnected(true);
  NetMonitorTask* monitor = NetMonitorTask::create(net);
  ASSERT_NE(monitor, nullptr);
  ASSERT_TRUE(runUntil(boot, [&] { return monitor->isMonitoring(); }, 300));
  session.raiseError(ovn::Matching::kErrorContactLost);
  ASSERT_TRUE(runUntil(boot, [&] { return monitor->state() >= NetMonitorTask::kNoticeShown; }, 300));
  EXPECT_TRUE(monitor->isOffline());
  EXPECT_EQ(net->errorState(), 2);
  ASSERT_NE(PauseTask::getInstance(), nullptr);
  EXPECT_TRUE(runUntil(boot, [] { return PauseTask::getInstance()->isPausedBy(NetMonitorTask::kPauseBit); }, 300));
  ASSERT_TRUE(runUntil(boot, [&] { return monitor->isFinished(); }, 900));
  const std::vector<std::string> notices = boot.notices();
  // The notice of a player gone offline, the sample tree's text.
  EXPECT_NE(std::find(notices.begin(), notices.end(), "You are offline."), notices.end());
  EXPECT_TRUE(runUntil(boot, [] { return ActionPartTask::getInstance() == nullptr; }, 3000)) << "the battle did not end";
  monitor->kill();
  boot.runFrames(5);
}

}  // namespace
}  // namespace vask::test
