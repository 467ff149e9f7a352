/*
 * Connects the game's upper modules to the engine and to lower game modules, which call up through
 * tables of callbacks. The tables are constants with static storage; installGameStart registers
 * them along with single functions and switches, and uninstallGameStart withdraws registrations
 * with null or false. Callbacks look their singletons up when called, so a table can be installed
 * long before the tasks it names exist. The boot steps create the databases and permanent tasks
 * and are polled for completion, and several polls also do the loading work.
 */
#include "game/game_start.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/app/application.h"
#include "engine/app/boot_task.h"
#include "engine/app/cpad.h"
#include "engine/app/entry_point.h"
#include "engine/app/top_priority_task.h"
#include "engine/text/button_names.h"
#include "engine/text/d2a_manager.h"
#include "engine/core/localisation.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_cache_model.h"
#include "game/actor/actor_free_camera_world.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_master.h"
#include "game/actor/actor_mob.h"
#include "game/actor/actor_sync_apply.h"
#include "game/actor/battle_hud_side.h"
#include "game/actor/enemy_side.h"
#include "game/actor/gadget_side.h"
#include "game/actor/master_effect.h"
#include "game/basecamp/views/menu_costume_panel_view.h"
#include "game/basecamp/views/d2a_hero_select_controller.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/menu_startup.h"
#include "game/basecamp/pages/basecamp_active_skill_customize.h"
#include "game/basecamp/pages/basecamp_costume_customize.h"
#include "game/basecamp/pages/basecamp_dress_customize.h"
#include "game/basecamp/pages/basecamp_install_skill_customize.h"
#include "game/basecamp/pages/basecamp_pause_top.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/camera/camera_unit_com.h"
#include "game/camera/dead_camera.h"
#include "game/chara/command/enemy_motion_command.h"
#include "game/chara/command/motion_command_player.h"
#include "game/chara/control/enemy/control_tower_ai.h"
#include "game/chara/control/enemy/enemy_controller_maker.h"
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/control/role/controller_support.h"
#include "game/chara/damage/attack_packets.h"
#include "game/chara/damage/damage_reaction_data.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/damage/state/state_event.h"
#include "game/chara/damage/state/state_float_damage.h"
#include "game/chara/hero/arms_draw.h"
#include "game/chara/hero/battle_managers.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/reijyu.h"
#include "game/chara/kind/command_list.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/chara/parts/kinds/lockon_arrow.h"
#include "game/chara/shot/shot_base.h"
#include "game/chara/shot/shot_launcher.h"
#include "game/chara/shot/shot_quz_gatling.h"
#include "game/chara/status/battle_components.h"
#include "game/chara/status/effect_sequencer.h"
#include "game/database/alignment_color_table.h"
#include "game/database/basecamp.h"
#include "game/database/blink_lip_db.h"
#include "game/database/difficulty_db.h"
#include "game/database/command_list_file.h"
#include "game/database/db_record_table.h"
#include "game/database/event_sequence_db.h"
#include "game/database/event_texture_database.h"
#include "game/database/gadget_db.h"
#include "game/database/gallery.h"
#include "game/database/hero_db.h"
#include "game/database/game_databases.h"
#include "game/database/game_rule_db.h"
#include "game/database/hero_ai_param.h"
#include "game/database/item_box.h"
#include "game/database/item_data.h"
#include "game/database/kizuna_level_db.h"
#include "game/database/motion_table.h"
#include "game/database/myroom.h"
#include "game/database/result_db.h"
#include "game/database/shot_model_source.h"
#include "game/database/shot_parameter_db.h"
#include "game/database/side_mission_db.h"
#include "game/database/stage_list.h"
#include "game/database/stage_select.h"
#include "game/database/stage_set.h"
#include "game/database/stage_text_param_record.h"
#include "game/database/tutorial.h"
#include "game/database/user_title_db.h"
#include "game/database/voice_data_db.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/event/actor/event3d_game_services.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/command/event_command_2d.h"
#include "game/event/command/event_command_system_stage.h"
#include "game/event/event2d/event2d_togaki.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_services.h"
#include "game/event/service/event_delay_update_task.h"
#include "game/event/runtime/event_manager.h"
#include "game/ui/delay_delete_task.h"
#include "game/chara/kind/costume_manager.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_services.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "game/game_event_character.h"
#include "game/event/event2d/event2d_message.h"
#include "game/flow/action_part_task.h"
#include "game/flow/battle_services.h"
#include "game/flow/flow_services.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/game_sequence_base.h"
#include "game/flow/menu_background.h"
#include "game/flow/multi_game_task.h"
#include "game/flow/staff_roll.h"
#include "game/flow/now_loading_task.h"
#include "game/flow/d2a_tutorial_list_screen.h"
#include "game/flow/pause_menu_pages.h"
#include "game/flow/scroll_background.h"
#include "game/flow/sequence_param.h"
#include "game/flow/stage_select_task.h"
#include "game/flow/stage_sequence_base.h"
#include "game/flow/team_point_manager.h"
#include "game/flow/menu_task.h"
#include "game/hud/d2a_command_list.h"
#include "game/hud/panels/tactical_info_hud.h"
#include "game/hud/battle_huds.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/d2a_ingame_hud.h"
#include "game/hud/magic_base_buff_info_hud.h"
#include "game/hud/d2a_charm_skill.h"
#include "game/hud/d2a_mission_time.h"
#include "game/hud/hero_hud_side.h"
#include "game/hud/d2a_palad_canon_gauge.h"
#include "game/hud/multi_huds.h"
#include "game/hud/pause_minimap_drawer.h"
#include "game/item/get_item_message_manager.h"
#include "game/item/gold_drop_manager.h"
#include "game/item/item_drop_manager.h"
#include "game/menu/result/stage_result.h"
#include "game/flow/network_room_task.h"
#include "game/menu/option/option_hp_gauge_display.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/pause/battle/menu_minimap_base.h"
#include "game/menu/overlay/d2a_unlock_info.h"
#include "game/menu/pause/battle/battle_pause_page.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/menu/pause/ingame_pause_minimap_manager.h"
#include "game/menu/stage_select/d2a_stage_select.h"
#include "game/net/event_packet_manager.h"
#include "game/net/gadget_packets.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/net_tasks.h"
#include "game/net/online_battle_services.h"
#include "game/net/sync_state_queue.h"
#include "game/resource/add_content_manager.h"
#include "game/resource/animated_model.h"
#include "game/resource/cache/cache_manager.h"
#include "game/resource/collision_task.h"
#include "game/resource/effect_dae_model.h"
#include "game/resource/effect_follow.h"
#include "game/resource/effect_pool.h"
#include "game/rules/message_control_manager.h"
#include "game/rules/mission/side_mission_work.h"
#include "game/rules/rules_gadget_link.h"
#include "game/rules/territory_enemy_link.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "game/save/playable_chara.h"
#include "game/save/trophy_task.h"
#include "game/save/user_slot_data.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/area/area_enemy_link.h"
#include "game/stage/area/area_gadget_link.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/area/area_resource.h"
#include "game/stage/before_actor.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/gadget/gimmick_capture_point.h"
#include "game/stage/filter_2d_effect.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"
#include "game/stage/scene_effect_area.h"
#include "game/ui/chara_picture_services.h"
#include "game/ui/network_view_services.h"
#include "game/ui/d2a_active_skill.h"
#include "game/ui/d2a_sidemission.h"
#include "game/ui/dialog_services.h"
#include "game/ui/dialog_startup.h"
#include "game/ui/game_timers.h"
#include "game/ui/hud_base.h"
#include "game/ui/hud_utility.h"
#include "game/ui/key_help_glyphs.h"
#include "game/ui/mdl_enemy_hp.h"
#include "game/ui/menu_input.h"
#include "game/ui/vibration_control_task.h"

namespace vask {
namespace {

// Splits one engine setting over two modules: the first two switches go to the dialogs and the
// third to the menus. The three are written together, so a caller that wants to change one has to
// pass the current values of the others.
void setTextEntrySwitches(const ovn::Application::TextEntrySwitches& switches) {
  vask::setDialogStartupSwitch0(switches.first);
  vask::setDialogStartupSwitch1(switches.second);
  vask::setMenuStartupSwitch(switches.third);
}

// The lambda is called on the spot, which lets the table be const although its members are set one
// by one. It has static storage, so the address given to setGameServices stays valid for the whole
// run. The other service tables here are built the same way.
const ovn::Application::GameServices kServices = [] {
  ovn::Application::GameServices services;
  services.createAddContentManager = [] { vask::AddContentManager::createInstance(); };
  services.destroyAddContentManager = &vask::AddContentManager::destroyInstance;
  services.setTextEntrySwitches = &setTextEntrySwitches;
  services.effectBoneMatrix = &vask::effectBoneMatrix;
  services.effectRootMatrix = &vask::effectRootMatrix;
  services.effectModelFactory = &vask::EffectDaeModel::create;
  services.createSoundStream = [] { vask::SoundStream::createInstance(); };
  services.destroySoundStream = &vask::SoundStream::destroyInstance;
  return services;
}();

const ovn::TopPriorityTask::GameTasks kSystemTasks = [] {
  ovn::TopPriorityTask::GameTasks tasks;
  tasks.createSceneEffectArea = [](ovn::TaskBase* parent) { vask::SceneEffectArea::createInstance(parent); };
  tasks.createCollisionTask = [](ovn::TaskBase* parent) { vask::CollisionTask::create(parent); };
  tasks.createCameraController = [](ovn::TaskBase* parent) { vask::CameraController::createInstance(parent); };
  tasks.createSoundManager = [](ovn::TaskBase* parent) {
    // A second call keeps the manager that is already there, along with its state, instead of
    // making another one under the new parent.
    if (!vask::SoundManager::getInstance()) vask::SoundManager::createInstance(parent);
  };
  // The 3D event manager first: the event manager's invoker declares the
  // event that plays 3D cut scenes.
  tasks.createEventManagers = [](ovn::TaskBase* parent) {
    vask::Event3dManager::createInstance(parent);
    vask::EventManager::createInstance(parent);
  };
  return tasks;
}();

// What the game sound manager asks of the databases, the event runtime and
// the game task: the configuration's tables go through the record check.
const vask::SoundManager::Services kSoundServices = [] {
  vask::SoundManager::Services services;
  services.readTable = [](const ovn::DbBinaryFile& file, const std::uint8_t* table, std::uint32_t recordSize,
                          const std::uint32_t* textOffsets, std::uint32_t textCount,
                          vask::SoundManager::TableView& out) {
    const vask::DbRecordTable view(file, table, recordSize, textOffsets, textCount);
    // out is written only after this test, so a table that is not present leaves the caller's view
    // as it was, and the false result is the sign not to use it.
    if (!view.present()) return false;
    out.rows = view.rows();
    out.first = view.record(0);
    return true;
  };
  services.heroVoiceCue = [](std::int32_t heroId, std::int32_t column) -> const char* {
    const vask::VoiceDataDB* voices = vask::VoiceDataDB::getInstance();
    // Null without the voice database. A caller must test the pointer before using it as a cue
    // name.
    return voices ? voices->voiceLine(heroId, column) : nullptr;
  };
  services.isMasterCue = [](const char* name) {
    const vask::VoiceDataDB* voices = vask::VoiceDataDB::getInstance();
    return voices && voices->isMasterCue(name);
  };
  services.isEventModeActive = [] {
    const vask::EventManager* events = vask::EventManager::getInstance();
    return events && events->isEventModeActive();
  };
  services.playerGender = [] {
    const vask::GameTask* game = vask::GameTask::getInstance();
    // Without a game task the gender is reported as 0, so a caller cannot tell that case from a
    // player whose gender value is 0.
    return game ? game->getGender() : 0;
  };
  return services;
}();

// What the sound stream asks of the player's hero and the battle.
const vask::SoundStream::Services kStreamServices = [] {
  vask::SoundStream::Services services;
  services.isPlayerBgmSuppressed = [] {
    const vask::GameTask* game = vask::GameTask::getInstance();
    // getPlayer hands out the general player type, while the suppress value belongs to Hero. The
    // cast gives null for a player of another class or for no player, and the music then counts as
    // not suppressed.
    const auto* hero = game ? dynamic_cast<const vask::Hero*>(game->getPlayer()) : nullptr;
    return hero && hero->bgmSuppress_ != 0;
  };
  services.currentStageNameId = [](std::uint32_t& id) {
    const vask::BattleState* battle = vask::BattleState::getInstance();
    if (!battle) return false;
    // The stage is named by the hash of its name, so the stream gets a number and keeps no pointer
    // to the battle's string. Without a battle state id is not written and the result is false.
    id = ovn::crc32String(battle->getStageName().c_str());
    return true;
  };
  return services;
}();

// What the event runtime asks of the pause screen, the loading screen, the
// areas and the game task.
// The dialogs of game/ui reach the screen filter, the pause task and the
// help bar, which sit above them.
const vask::DialogServices kDialogServices = [] {
  vask::DialogServices services;
  services.startFilter = [](bool show, std::int32_t kind, float depth, std::int32_t layer) {
    // Without a filter instance the request is dropped and not kept for later, so a dialog opened
    // before the filter exists has no filter behind it.
    if (vask::Filter2DEffect* filter = vask::Filter2DEffect::getInstance()) filter->startFilter(show, kind, depth, layer);
  };
  services.isPausedExactly = [](std::uint32_t bits) {
    const vask::PauseTask* pause = vask::PauseTask::getInstance();
    return pause && pause->isPausedExactly(bits);
  };
  services.helpBarExists = [] { return vask::D2AScrollInfo::getInstance() != nullptr; };
  services.isTutorialBusy = [] {
    const vask::Event2DTutorial* tutorial = vask::Event2DTutorial::getInstance();
    // A tutorial that waits in the queue counts as busy too, so a dialog learns of it before it
    // appears on the screen.
    return tutorial && tutorial->isShowingOrQueued();
  };
  services.showKeyHelp = [](std::int32_t kind) {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) bar->setKeyHelpByKind(kind);
  };
  services.setHelpBarDepths = [](float caption, float icon) {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) {
      bar->setCaptionDepth(caption);
      bar->setIconDepth(icon);
    }
  };
  services.applyHelpBarPending = [](std::uint32_t mask, bool immediate) {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) bar->applyPending(mask, immediate);
  };
  services.resetHelpBarParts = [] {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) bar->resetPartValues();
  };
  services.restoreHelpBarKeyHelp = [] {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) {
      bar->applyPending(vask::D2AScrollInfo::kRestoreKeyHelp, true);
      bar->clearKeyHelp();
      bar->hidePart(1);
    }
  };
  // The difficulty dialog's levels: the recommended level of the stage's
  // difficulty-table row at each difficulty, as the briefing shows it (0
  // without a row).
  services.stageRecommendedLevel = [](std::uint32_t stageId, std::int32_t difficulty) {
    const vask::StageList* list = vask::StageList::getInstance();
    const vask::StageRecord* stage = list ? list->findById(stageId) : nullptr;
    // -1 means that the stage id is unknown or the stage list is missing, which keeps it apart
    // from the 0 of a known stage. The id has to be turned into a record first, because the
    // difficulty row is looked up by the stage's name.
    if (!stage) return -1;
    return static_cast<std::int32_t>(vask::getBattleStageLevel(vask::findBattleStageRow(difficulty, stage->name)));
  };
  services.optionPageItems = [](std::int32_t page, vask::DialogOptionItem* out, std::int32_t capacity) {
    const vask::OptionListItemData* table = vask::OptionListItemData::getInstance();
    // count starts at 0, so the loop below is skipped unless getPageItems reports items for the
    // page.
    std::int32_t count = 0;
    const std::int32_t* ids = vask::OptionListItemData::getPageItems(page, &count);
    // written runs apart from i, because an unknown id is skipped without using up a place. Ids 4,
    // 99 and 7, with 99 not in the table, fill out[0] and out[1] and return 2. The test against
    // capacity stops the loop before it could write past the caller's array.
    std::int32_t written = 0;
    for (std::int32_t i = 0; table && i < count && written < capacity; ++i) {
      const vask::OptionItem* item = table->item(ids[i]);
      if (!item) continue;  // an id outside the item table
      // The entry holds the start and the length of the item's choices, not a copy of them. It can
      // be used only as long as the option table keeps the item.
      out[written++] = {item->title, item->id, item->choices.begin(), static_cast<std::int32_t>(item->choices.count())};
    }
    return written;
  };
  services.skillIconNumber = [](std::int32_t skillId) {
    const vask::HeroDB* heroes = vask::HeroDB::getInstance();
    // Without the hero database the icon number is -1, whereas the three item lookups that follow
    // answer 0 without theirs.
    return heroes ? heroes->textIdOf(skillId) : -1;
  };
  services.itemKind = [](std::int32_t id) {
    const vask::ItemData* items = vask::ItemData::getInstance();
    return items ? items->getItemKind(id) : 0;
  };
  services.installSkillType = [](std::int32_t skillId) {
    const vask::ItemData* items = vask::ItemData::getInstance();
    return items ? items->getInstallSkillType(skillId) : 0;
  };
  services.installSkillGroup = [](std::int32_t skillId) {
    const vask::ItemData* items = vask::ItemData::getInstance();
    return items ? items->getInstallSkillGroup(skillId) : 0;
  };
  return services;
}();

// The pause menu's dressing: the battle HUD, the sound mix, and the home
// base's menu pages over which it may open (none, 21, 31, 35, 36, 37).
const vask::PauseMenuTask::Services kPauseMenuServices = [] {
  vask::PauseMenuTask::Services services;
  services.showHuds = [](bool show) {
    if (vask::D2APlayerHUD* hud = vask::D2APlayerHUD::getInstance()) hud->setAllShown(show);
  };
  services.requestMixState = [](std::int32_t state) {
    if (vask::SoundManager* sound = vask::SoundManager::getInstance()) sound->requestMixState(state, false);
  };
  services.releaseMixState = [](std::int32_t state) {
    if (vask::SoundManager* sound = vask::SoundManager::getInstance()) sound->releaseMixState(state);
  };
  services.messageViewCover = [](std::int32_t value) {
    // A nonzero value shows the window of the event message and 0 hides it.
    if (vask::Event2DMessage* view = vask::Event2DMessage::getInstance()) view->setWindowShown(value != 0);
  };
  services.setSoundHold = [](std::int32_t hold) {
    if (vask::SoundManager* sound = vask::SoundManager::getInstance()) sound->setSoundHold(hold != 0);
  };
  services.basecampHero = [] {
    const vask::BasecampTask* base = vask::BasecampTask::getInstance();
    // -1 stands for no home base, so a caller can tell it from a real hero.
    return base ? base->getBasecampData().menuData.partner : -1;
  };
  services.basecampMenuShowsPage = [] {
    const vask::BasecampMenuTask* menu = vask::BasecampMenuTask::getInstance();
    return menu && menu->currentPageId() != -1;
  };
  services.basecampBlocksPause = [] {
    const vask::BasecampMenuTask* menu = vask::BasecampMenuTask::getInstance();
    if (!menu) return false;
    // The page id is read once and compared as a copy, so the whole test below speaks about one
    // page.
    const std::int32_t page = menu->currentPageId();
    // -1 is a menu without an open page, which does not block. Any page outside the five listed
    // does, so a page added later blocks the pause until its number is put here: 21 gives false,
    // 22 gives true.
    return page != -1 && page != 21 && page != 31 && page != 35 && page != 36 && page != 37;
  };
  return services;
}();

// The pause menu's pages: the battle's of the flow, the home base's of the
// base.
const vask::PauseMenuPages::Makers kPauseMenuPageMakers = [] {
  vask::PauseMenuPages::Makers makers;
  makers.battle = vask::IngamePausePages::add;
  makers.basecamp = vask::addBasecampPausePages;
  return makers;
}();

// The tutorial list's command list is the HUD's combo list; the seen
// tutorials and the hero of the home base come from its scene.
class TutorialComboList final : public vask::TutorialCommandListView {
public:
  bool isReady() override { return list_.isReady(); }
  void update(float dt) override { list_.update(dt); }
  void draw() override { list_.draw(); }
  void open() override { list_.open(); }
  void close() override { list_.close(); }
  void setLayer(std::int32_t layer) override { list_.setLayer(layer); }
  void setHero(std::int32_t chara) override { list_.setHero(chara); }

private:
  // Held by value, so the combo list is made and destroyed with its adapter. The methods above
  // only forward to it.
  vask::D2aObjComboList list_;
};

const vask::TutorialListServices kTutorialListServices = [] {
  vask::TutorialListServices services;
  // Makes a new adapter on each call and returns it as a raw pointer. Nothing here keeps track of
  // it, so releasing it falls to the receiver.
  services.createCommandList = []() -> vask::TutorialCommandListView* { return new TutorialComboList(); };
  services.basecampExists = [] { return vask::BasecampTask::getInstance() != nullptr; };
  services.basecampSeen = [](std::int32_t id) {
    const vask::BasecampTask* camp = vask::BasecampTask::getInstance();
    // Without a home base no tutorial counts as seen there. basecampExists lets the list tell that
    // case from a base in which this one is still locked.
    return camp && camp->isTutorialUnlocked(id);
  };
  services.basecampHero = [] {
    const vask::BasecampTask* camp = vask::BasecampTask::getInstance();
    return camp ? camp->getPartner().charaId : -1;
  };
  services.basecampFreeSelection = [](bool on) {
    // The wish is passed on only while the base exists; it is not remembered for a base created
    // afterwards.
    if (vask::BasecampTask* camp = vask::BasecampTask::getInstance()) camp->applyFreeHeroSelection(on);
  };
  return services;
}();

// The HP gauges over models ask whether their owner shows, the camera, the
// player's lock-on target, the option, the pause menu and network play.
const vask::MdlEnemyHPServices kMdlEnemyHPServices = [] {
  vask::MdlEnemyHPServices services;
  services.ownerShown = [](const ovn::TaskBase& owner, bool& shown) {
    const auto* actor = dynamic_cast<const vask::ActorBase*>(&owner);
    // The result says whether the owner is an actor at all, and shown is written only in that
    // case. A caller has to test the result first, since after false it still finds its old value
    // in shown.
    if (!actor) return false;
    // Both conditions are needed: an actor that is visible but cannot be targeted gives shown =
    // false, just as a hidden one does, and the result is true for both.
    shown = !actor->isHidden() && actor->isTargetable();
    return true;
  };
  services.cameraEye = [](ovn::math::Vector4& eye, ovn::math::Vector4& direction) {
    const vask::CameraController* camera = vask::CameraController::getInstance();
    if (!camera) return false;
    const vask::CameraUnitPtr unit = camera->currentUnit();
    // A current unit may be missing even while the camera controller exists, so the handle is
    // checked before the eye and the direction are read. On failure both outputs stay as they
    // were.
    if (!vask::getCameraUnit(unit)) return false;
    eye = vask::getCameraUnitEye(unit);
    direction = vask::getCameraUnitDirection(unit);
    return true;
  };
  services.lockOnTarget = [](ovn::math::Vector4& position) {
    vask::ActorManager* actors = vask::ActorManager::getInstance();
    // The lock-on target is read through ActorMajor, so a player of another class counts as having
    // none. position is written only when there is a target.
    const auto* player = actors ? dynamic_cast<const vask::ActorMajor*>(actors->getPlayerActor(false)) : nullptr;
    const vask::ActorBase* target = player ? player->getLockOnTarget() : nullptr;
    if (!target) return false;
    position = target->getPosition();
    return true;
  };
  services.hpGaugeDisplay = [] { return vask::OptionHpGaugeDisplay::isOn(); };
  services.pausedByMenu = [] {
    const vask::PauseTask* pause = vask::PauseTask::getInstance();
    return pause && pause->isPausedBy(32);
  };
  services.networkPlay = [] { return vask::NetTask::isOnlineActive(); };
  return services;
}();

// The active-skill marks of game/ui read the heroes' classes.
const vask::ActiveSkillIconServices kActiveSkillIconServices = [] {
  vask::ActiveSkillIconServices services;
  services.heroClassNumber = [](std::int32_t hero) { return vask::heroTextRecordInt(hero); };
  services.isHeroClassSkill = [](std::int32_t hero, std::int32_t skill) {
    const vask::HeroDB* heroes = vask::HeroDB::getInstance();
    // Works in two lookups: the hero gives a class number, and the skill is then tested against
    // that class. Two heroes with the same class number therefore get the same answer for a skill.
    return heroes && heroes->isClassSkill(heroes->textRecordInt(hero), skill);
  };
  return services;
}();

// The side-mission screen of game/ui reads the home base, the battle, its
// pause and the databases. In the base its rows are the heroes' offers; its
// first column of marks is the scene's team at the start, its second the
// present heroes.
const vask::SidemissionServices kSidemissionServices = [] {
  vask::SidemissionServices services;
  services.basecampExists = [] { return vask::BasecampTask::getInstance() != nullptr; };
  services.basecampEntries = [](vask::SidemissionBaseEntry* out, std::int32_t capacity) {
    const vask::BasecampTask* camp = vask::BasecampTask::getInstance();
    std::int32_t n = 0;
    if (!camp || !out) return n;
    for (const vask::SideMissionOffer& offer : camp->getSideMissionOffers()) {
      // Tested before anything is written, so the array cannot overflow, and offers past its end
      // are left out without a sign to the caller.
      if (n >= capacity) break;
      // An id of 0 is an offer without a side mission and takes no place. Offers with the ids 12,
      // 0 and 7 give two entries, the second one for 7, so an entry's index is not the offer's
      // index.
      if (offer.sideMissionId == 0) continue;
      out[n++] = {offer.charaId, offer.sideMissionId, offer.available, offer.isBonus};
    }
    return n;
  };
  services.basecampStageNameId = [] {
    const vask::BasecampTask* camp = vask::BasecampTask::getInstance();
    return camp ? camp->getStageId() : 0u;
  };
  services.basecampCurrentStage = [] {
    const vask::BasecampTask* camp = vask::BasecampTask::getInstance();
    return camp ? camp->getStageValue() : 0;
  };
  services.favoriteSlot = [](std::int32_t slot) {
    const vask::BasecampTask* camp = vask::BasecampTask::getInstance();
    return camp ? camp->getTeamAtStart(slot) : -1;
  };
  services.setFavoriteSlot = [](std::int32_t slot, std::int32_t character) {
    // The base takes the character first and the slot second, the reverse of this service's own
    // order. Both are plain integers, so the compiler would accept them the wrong way round
    // without a word.
    if (vask::BasecampTask* camp = vask::BasecampTask::getInstance()) camp->setTeamAtStart(character, slot);
  };
  services.orderSlot = [](std::int32_t slot) {
    const vask::BasecampTask* camp = vask::BasecampTask::getInstance();
    return camp ? camp->getPresentHero(slot) : -1;
  };
  services.setOrderSlot = [](std::int32_t slot, std::int32_t character) {
    // The same swap of arguments as in setFavoriteSlot: character first, then slot.
    if (vask::BasecampTask* camp = vask::BasecampTask::getInstance()) camp->setPresentHero(character, slot);
  };
  services.stageListExists = [] { return vask::StageList::getInstance() != nullptr; };
  services.battleExists = [] { return vask::ActionPartTask::getInstance() != nullptr; };
  services.pauseExists = [] { return vask::IngamePauseMenuTask::getInstance() != nullptr; };
  services.battleStageNameId = [] {
    const vask::ActionPartTask* battle = vask::ActionPartTask::getInstance();
    return battle ? battle->getStageId() : 0u;
  };
  services.pauseEntries = [](vask::SidemissionPauseEntry* out, std::int32_t capacity) {
    const vask::IngamePauseMenuTask* pause = vask::IngamePauseMenuTask::getInstance();
    std::int32_t n = 0;
    if (!pause) return n;
    for (const vask::IngamePauseMenuTask::SideMission& mission : pause->sideMissions()) {
      if (n >= capacity) break;
      // Unlike basecampEntries this keeps a mission whatever its value is, so entry i belongs to
      // the pause menu's mission i until the capacity is reached.
      out[n++] = {mission.charaId, mission.value, mission.bondPoints};
    }
    return n;
  };
  services.pauseCharacter = [] {
    const vask::IngamePauseMenuTask* pause = vask::IngamePauseMenuTask::getInstance();
    return pause ? pause->heroId() : -1;
  };
  services.bondLevelFromPoints = [](std::int32_t points) {
    const vask::kizunaLevelDB* bonds = vask::kizunaLevelDB::getInstance();
    // -1 means that there is no bond table, which differs from a level of 0.
    return bonds ? bonds->levelFromPoints(points) : -1;
  };
  services.galleryOrder = [](std::int32_t* out, std::int32_t capacity) {
    const vask::Gallery* gallery = vask::Gallery::getInstance();
    // -1 tells a missing gallery from one without characters, which returns 0. The other list
    // services here return 0 in both cases.
    if (!gallery) return -1;
    std::int32_t n = 0;
    for (const std::int32_t kind : gallery->kizunaCharas) {
      if (n >= capacity) break;
      out[n++] = kind;
    }
    return n;
  };
  services.sideMissionText = [](ovn::SimpleStringWide& out, std::int32_t id, std::uint32_t stage) {
    vask::getSideMissionText(out, id, stage);
  };
  return services;
}();

// The stage introduction's map: the running stage's menu map, active from
// its making, placed at the view's map position.
class StageIntroMapOfStage final : public vask::StageIntroMap {
public:
  StageIntroMapOfStage() { map_.setActive(true); }
  bool loadStep(float dt) override { return map_.loadStep(dt); }
  void place(const float position[2]) override { map_.setCenter(position); }
  void setShown(bool shown) override { map_.setVisible(shown); }
  void update(float dt) override { map_.update(dt); }
  void draw(float dt) override { map_.draw(dt); }

private:
  // Held by value, so the map's life is that of the adapter. The constructor works on it directly,
  // which is possible because members are built before the constructor's body runs.
  vask::StageIntroMinimap map_;
};

// The online menu's views read the room sequence's status, prepare the
// members' heroes in the multiplayer cache, and name costumes' characters
// and the members' titles; the stage introduction places the HUD minimap,
// shows its map and the help bar's caption.
const vask::NetworkViewServices kNetworkViewServices = [] {
  vask::NetworkViewServices services;
  services.roomStatus = [](std::int32_t& viewMode, float& roomTimer) {
    const vask::NetworkRoomTask* room = vask::NetworkRoomTask::getInstance();
    // Both outputs are written together or not at all, so a caller never sees a new view mode
    // beside an old timer.
    if (!room) return false;
    viewMode = room->viewMode();
    roomTimer = room->roomTimer();
    return true;
  };
  services.prepareMemberHero = [](std::int32_t member, std::int32_t charaId, std::int32_t costume) {
    if (vask::CacheManager* caches = vask::CacheManager::getInstance()) caches->setMultiHero(member, charaId, costume);
  };
  services.costumeCharaId = [](std::int32_t costume) {
    const vask::CostumeManager* costumes = vask::CostumeManager::getInstance();
    // The sign test has to come before the cast: -1 would otherwise become 4294967295 and be
    // looked up as if it were a costume.
    return costumes && costume >= 0 ? costumes->getCostumeCharaId(static_cast<std::uint32_t>(costume)) : -1;
  };
  // The two words joined as the text language writes them (Japanese and
  // Chinese without a blank); a word without a text is left out.
  services.titleText = [](std::int32_t front, std::int32_t back, ovn::SimpleStringWide& out) {
    const vask::UserTitleDB* titles = vask::UserTitleDB::getInstance();
    const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
    // Returns without touching out, so a caller that reuses a string still finds its earlier text
    // there.
    if (!titles || !texts) return;
    const std::int32_t language = ovn::getLanguageIndex();
    ovn::SimpleStringWide words[2];
    const std::int32_t ids[2] = {front, back};
    for (int i = 0; i < 2; ++i) {
      // The ids are positions in the title table and give the name hash of a text. A hash of 0 is
      // a position without a title.
      const std::uint32_t nameId = titles->nameIdAt(ids[i]);
      // A word that fails either test stays the empty string it was made as, and the join below
      // still receives both words in their order, front before back.
      if (nameId != 0 && texts->hasText(nameId)) texts->getString(nameId, words[i], false);
    }
    // The third argument asks for a blank between the words. It is true for language index 1, for
    // example, and false for 0, 13 and 14.
    vask::network_view::joinTitleWords(words[0].c_str(), words[1].c_str(),
                                       language != 0 && language != 13 && language != 14, out);
  };
  services.helpCaption = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    if (vask::D2AScrollInfo* help = vask::D2AScrollInfo::getInstance()) help->setCaptionPath(a, b, c, d);
  };
  services.showHelpCaption = [](bool shown) {
    vask::D2AScrollInfo* help = vask::D2AScrollInfo::getInstance();
    if (!help) return;
    if (shown) {
      help->show(true, false);
    } else {
      help->hide(true, false);
    }
  };
  services.minimapPosition = [](float out[2]) {
    const vask::MinimapHud* hud = vask::MinimapHud::getInstance();
    if (!hud) return false;
    // The two floats are copied into the caller's array and stay valid when the HUD is destroyed.
    // setMinimapPosition takes a pair of the same form, so a position read here can be put back
    // later.
    out[0] = hud->getMapPosition()[0];
    out[1] = hud->getMapPosition()[1];
    return true;
  };
  services.setMinimapPosition = [](const float position[2]) {
    if (vask::MinimapHud* hud = vask::MinimapHud::getInstance()) hud->setMapPosition(position[0], position[1]);
  };
  // Each call makes a map of its own and returns it as a raw pointer. The table does not keep it,
  // so the receiver has to release it.
  services.makeStageIntroMap = []() -> vask::StageIntroMap* { return new StageIntroMapOfStage(); };
  return services;
}();

// The character pictures and panels of game/ui read the face timings,
// event flags, costumes and stats above them, and leave what the render
// thread may still draw to the delayed delete.
const vask::CharaPictureServices kCharaPictureServices = [] {
  vask::CharaPictureServices services;
  services.faceParams = [](std::int32_t id, vask::FaceParams& out) {
    const vask::BlinkLipDB* faces = vask::BlinkLipDB::getInstance();
    if (!faces) return false;
    // The fields all come from the row of the same id. Nothing here tests whether the id has a
    // row, so the result tells only that the database exists, not that the character is known to
    // it.
    out.blinkInterval = faces->getBlinkInterval(id);
    out.blinkRand = faces->getBlinkRand(id);
    out.blinkTime = faces->getBlinkTime(id);
    out.lipTime = faces->getLipTime(id);
    out.probabilityDoubleBlink = faces->getProbabilityDoubleBlink(id);
    out.enableDoubleBlink = faces->isDoubleBlinkEnabled(id);
    out.mouthVariant = faces->getSelectedFaceId(id);
    return true;
  };
  services.eventFlag = [](std::int32_t n, std::int32_t& value) {
    const vask::EventManager* events = vask::EventManager::getInstance();
    // value is written only on success. The result separates an event flag that is 0 from the case
    // in which there are no events to ask.
    if (!events) return false;
    value = events->getEventFlag(n);
    return true;
  };
  services.defaultCostume = [](std::int32_t kind) {
    const vask::CostumeManager* costumes = vask::CostumeManager::getInstance();
    return costumes ? static_cast<std::int32_t>(costumes->getDefaultCostume(kind)) : 0;
  };
  services.costumeModel = [](std::int32_t costume, std::int32_t& value) {
    const vask::EventTextureDatabase* textures = vask::EventTextureDatabase::getInstance();
    // Follows the same pattern as eventFlag: the result tells whether there was a table to ask,
    // and value keeps its old content if there was none.
    if (!textures) return false;
    value = textures->valueOf(static_cast<std::uint32_t>(costume));
    return true;
  };
  services.levelFromExp = [](std::int32_t exp) {
    const vask::DifficultyDB* db = vask::DifficultyDB::getInstance();
    // Without the difficulty table the four stat services still give answers that fit together:
    // level 1, 0 experience, 0 attack and 0 defence.
    return db ? db->levelFromExp(exp) : 1;
  };
  services.expForLevel = [](std::int32_t level) {
    const vask::DifficultyDB* db = vask::DifficultyDB::getInstance();
    return db ? db->expForLevel(level) : 0;
  };
  services.heroAttack = [](std::int32_t kind, std::int32_t level) {
    const vask::DifficultyDB* db = vask::DifficultyDB::getInstance();
    return db ? db->attackForLevel(kind, level, true) : 0;
  };
  services.heroDefense = [](std::int32_t kind, std::int32_t level) {
    const vask::DifficultyDB* db = vask::DifficultyDB::getInstance();
    return db ? db->defenseForLevel(kind, level, true) : 0;
  };
  // Without a task tree the delayed delete frees the object at once.
  services.deleteLater = [](void* object, void (*deleter)(void*)) {
    // The object's type is lost in the void pointer, so it can be freed only through the deleter
    // that comes with it. Both must match, or the wrong destructor would run.
    vask::DelayDeleteTask::createFor("D2aHeroStand textures Deleter", object, deleter, nullptr);
    // The answer is true in every case. The object has been handed over by now, and the caller
    // must neither free it nor use it again.
    return true;
  };
  return services;
}();

// The game timers stand still while the battle scene, an event, a 3D
// event or a special attack holds the game.
const vask::GameTimer::Holds kGameTimerHolds = [] {
  // Every one of these questions answers false when the task it asks does not exist, so a timer
  // that runs outside a battle or before the events are set up is not held.
  vask::GameTimer::Holds holds;
  holds.isBattleStopped = [] {
    const vask::ActionPartTask* battle = vask::ActionPartTask::getInstance();
    return battle && battle->isTimerStopped();
  };
  holds.isEventPlayingByMode = [](std::int32_t mode) {
    const vask::EventManager* events = vask::EventManager::getInstance();
    return events && events->isEventPlayingByMode(mode);
  };
  holds.isEvent3dPlaying = [] {
    const vask::Event3dManager* events = vask::Event3dManager::getInstance();
    return events && events->isPlaying();
  };
  holds.isUltimateActive = [] {
    const vask::ActionPartTask* battle = vask::ActionPartTask::getInstance();
    return battle && battle->battleState().isUltimateActive();
  };
  holds.isResultSet = [] {
    const vask::ActionPartTask* battle = vask::ActionPartTask::getInstance();
    // Any end state other than 0 counts as a result, whether the battle was won or lost, and holds
    // the timers.
    return battle && battle->endState() != 0;
  };
  return holds;
}();

// The 2D event commands ask for the player's hero, a boss, the territory
// and the tactical information panel.
const vask::TextCommandServices kTextCommandServices = [] {
  vask::TextCommandServices services;
  services.findPlayer = [](vask::TextCommandServices::Player* out) {
    const vask::ActorManager* actors = vask::ActorManager::getInstance();
    const vask::ActorBase* player = actors ? actors->getPlayerActor(true) : nullptr;
    if (!player) return false;
    out->charaId = player->getCharaId();
    out->nameId = player->getNameHash();
    // Whether the player is active is reported as a field and is not required here. A command can
    // thus find a player that is not active and decide for itself.
    out->active = player->isActorActive();
    out->form = player->getParameterForm();
    return true;
  };
  services.hasBossOfChara = [](std::int32_t charaId) {
    const vask::ActorManager* actors = vask::ActorManager::getInstance();
    return actors && actors->hasBossHero(charaId);
  };
  services.territoryExists = [] { return vask::TerritoryManager::instance() != nullptr; };
  services.warSituationPanelExists = [] { return vask::TacticalInfoHud::getInstance() != nullptr; };
  return services;
}();

const vask::EventServices kEventServices = [] {
  vask::EventServices services;
  services.isPauseRequested = [](std::uint32_t mask) {
    const vask::PauseTask* pause = vask::PauseTask::getInstance();
    return pause && pause->isPauseRequested(mask);
  };
  services.isPausedBy = [](std::uint32_t mask) {
    const vask::PauseTask* pause = vask::PauseTask::getInstance();
    return pause && pause->isPausedBy(mask);
  };
  services.pingWait = [] {
    if (vask::NowLoadingTask* loading = vask::NowLoadingTask::getInstance()) loading->countBlackTime();
  };
  services.areaLoaderExists = [] { return vask::AreaLoader::instance() != nullptr; };
  services.isAreaReady = [](std::uint32_t nameId) {
    const vask::AreaLoader* areas = vask::AreaLoader::instance();
    const vask::AreaInfo* area = areas ? areas->findArea(nameId) : nullptr;
    // An area that is not found and one that is still loading both give false. A script that waits
    // for a name which no area has will therefore not see the wait end by itself.
    return area && area->loaded;
  };
  services.releaseAreaEventHolds = [] {
    if (vask::AreaLoader* areas = vask::AreaLoader::instance()) areas->releaseAllExtraResources();
  };
  services.gameTaskExists = [] { return vask::GameTask::getInstance() != nullptr; };
  services.setGameFlag = [](std::int32_t n) {
    // The number goes on as a hold bit of the game task. clearGameFlag must be called with the
    // same number to undo it; nothing here counts how often a bit was set.
    if (vask::GameTask* game = vask::GameTask::getInstance()) game->setHoldBit(n);
  };
  services.clearGameFlag = [](std::int32_t n) {
    if (vask::GameTask* game = vask::GameTask::getInstance()) game->clearHoldBit(n);
  };
  services.isDeadCameraRunning = [] {
    const vask::DeadCamera* camera = vask::DeadCamera::getInstance();
    return camera && camera->isRunning();
  };
  services.setEnemyEventStop = [](bool stopped) {
    // Reaches only the enemy manager. The effects of dropped items follow through the event-stop
    // listener that installGameStart registers.
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->setEventStop(stopped);
  };
  services.findSpecialActor = [](std::uint32_t nameId, vask::EventServices::SpecialActor* out) {
    const vask::ActorManager* actors = vask::ActorManager::getInstance();
    if (!actors) return false;
    // Heroes are searched before mobs, so if both bear the name hash, the hero is the one
    // reported.
    const vask::ActorBase* actor = actors->findActorByNameHash(vask::ActorBase::kCategoryHero, nameId);
    if (!actor) actor = actors->findActorByNameHash(vask::ActorBase::kCategoryMob, nameId);
    if (!actor) return false;
    out->name = actor->getName();
    out->charaId = actor->getCharaId();
    return true;
  };
  services.findCharacterActor = [](std::int32_t charaId, vask::EventServices::CharacterActor* out) {
    const vask::ActorManager* actors = vask::ActorManager::getInstance();
    if (!actors) return false;
    const vask::ActorBase* actor = nullptr;
    // charaId carries either a character id or a name hash in the same 32 bits, hence the cast
    // before the comparison. The hash of PLAYER stands for whoever the player is and skips the
    // search altogether.
    if (static_cast<std::uint32_t>(charaId) == ovn::crc32Constant("PLAYER")) {
      actor = actors->getPlayerActor(false);
    } else {
      // The test of actor ends this loop after a hit, since the break inside leaves only the inner
      // one. Categories are tried in ascending order, so of two actors with the same character id
      // the one in the lower category is taken.
      for (std::int32_t category = 0; !actor && category < vask::ActorManager::kCategoryCount; ++category) {
        for (std::int32_t i = 0; i < actors->getActorCount(category); ++i) {
          const vask::ActorBase* candidate = actors->getActor(category, i, true);
          if (candidate && candidate->getCharaId() == charaId) {
            actor = candidate;
            break;
          }
        }
      }
      // Reached when no actor has this character id. The value is then read as a name hash, with
      // heroes and enemies tried before mobs.
      if (!actor) actor = actors->findHeroOrEnemyByNameHash(static_cast<std::uint32_t>(charaId), false);
      if (!actor) actor = actors->findActorByNameHash(vask::ActorBase::kCategoryMob, static_cast<std::uint32_t>(charaId));
    }
    if (!actor) return false;
    out->name = actor->getName();
    out->charaId = actor->getCharaId();
    out->costume = actor->getCostume();
    out->modelActor = (actor->getClassBits() & vask::ActorBase::kClassModel) != 0;
    const bool hero = (actor->getClassBits() & vask::ActorBase::kClassHero) != 0;
    // static_cast checks nothing at run time, so the class bit is tested first and the && keeps
    // other actors away from it. An actor that is no hero reports no alternate form.
    out->alternateForm = hero && static_cast<const vask::Hero*>(actor)->isInOverdrive();
    return true;
  };
  services.getGadgetPose = [](std::uint32_t gadgetId, ovn::math::Vector4* position, ovn::math::Vector4* rotation) {
    const vask::GadgetManager* gadgets = vask::GadgetManager::getInstance();
    const vask::GadgetBase* gadget = gadgets ? gadgets->findGadgetById(gadgetId) : nullptr;
    // Neither pointer is written when the gadget is missing. When it is found both are written
    // without a test, so the caller has to pass two valid addresses.
    if (!gadget) return false;
    *position = gadget->getPosition();
    *rotation = gadget->getRotation();
    return true;
  };
  // The 2D events' key help in the menus' help bar.
  services.helpBarExists = [] { return vask::D2AScrollInfo::getInstance() != nullptr; };
  services.isHelpBarShown = [] {
    const vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance();
    return bar && bar->areAllPartsVisible();
  };
  services.openHelpBar = [] {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) bar->setAllPartsVisible(true);
  };
  services.closeHelpBar = [] {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) {
      // The message is cleared along with the hiding, since openHelpBar only makes the parts
      // visible again and sets no text of its own.
      bar->setAllPartsVisible(false);
      bar->clearMessage();
    }
  };
  services.setHelpBarKeyHelp = [](std::uint32_t textId) {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) bar->setKeyHelpById(textId);
  };
  services.saveHelpBarState = [] {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) bar->saveState();
  };
  services.restoreHelpBarState = [] {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) {
      // The three bits go in one call, so the key help, the message and the caption come back
      // together. The dialogs' restore asks for the key help alone. This is the counterpart of
      // saveHelpBarState, which has to be called first for there to be a state to bring back.
      bar->applyPending(vask::D2AScrollInfo::kRestoreKeyHelp | vask::D2AScrollInfo::kRestoreMessage |
                            vask::D2AScrollInfo::kRestoreCaption,
                        true);
    }
  };
  services.showHelpBarMenuTexts = [](std::int32_t a, std::int32_t b) {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) {
      // A menu path has four levels. The two given ones fill the front and -1 fills the levels
      // that are not used.
      const vask::MenuPath path = {a, b, -1, -1};
      // The old message goes first, so it cannot remain beside the new key help if the path turns
      // out to have no message.
      bar->clearMessage();
      bar->showMessageForPath(path);
      bar->setKeyHelp(path);
    }
  };
  services.isHelpBarMessagePlaying = [] {
    const vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance();
    return bar && bar->isMessagePartPlaying();
  };
  services.playHelpBarIn = [] {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) bar->open(false);
  };
  services.setHelpBarPartDepth = [](std::int32_t index, float depth) {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) bar->setPartDepth(index, depth);
  };
  services.setHelpBarMessage = [](const char16_t* text) {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) bar->setHelpMessage(ovn::SimpleStringWide(text));
  };
  services.restartHelpBarScroll = [] {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) bar->restartScroll();
  };
  services.blankHelpBarMessage = [] {
    if (vask::D2AScrollInfo* bar = vask::D2AScrollInfo::getInstance()) bar->clearMessage();
  };
  services.isStageResultActive = [] {
    const vask::StageResult* result = vask::StageResult::getInstance();
    // A result screen that has finished but has not been removed yet counts as inactive, so events
    // need not wait until it is deleted.
    return result && !result->isFinished();
  };
  services.isMenuTaskPresent = [] { return vask::MenuTask::getInstance() != nullptr; };
  services.backgroundExists = [] { return vask::BackgroundTask::getInstance() != nullptr; };
  services.showBackgroundImage = [](const char* path, float depth, std::int32_t layer) {
    if (vask::BackgroundTask* background = vask::BackgroundTask::getInstance()) {
      // The path is set before show, so the background comes up with the wanted image and not with
      // one left from an earlier call.
      background->setBackgroundPath(path, false);
      background->show(depth, layer);
    }
  };
  services.isBackgroundLoading = [] {
    const vask::BackgroundTask* background = vask::BackgroundTask::getInstance();
    return background && background->isLoading();
  };
  services.flipBackground = [] {
    if (vask::BackgroundTask* background = vask::BackgroundTask::getInstance()) background->flip();
  };
  services.startStaffRoll = [](std::int32_t number) -> std::uint64_t {
    vask::GameTask* game = vask::GameTask::getInstance();
    // Gives a handle, not a pointer, and 0 when there is no game task to hold the roll. The two
    // services below look the roll up again by this handle, so a roll that has gone by then is not
    // found and no stale pointer is used.
    return game ? vask::StaffRollTask::start(game, number) : 0;
  };
  services.staffRollState = [](std::uint64_t handle) {
    const vask::StaffRollTask* roll = vask::StaffRollTask::find(vask::GameTask::getInstance(), handle);
    // -1 stands for a roll that is no longer there, which lets an event that waits for its end
    // notice that it has gone.
    return roll ? roll->state() : -1;
  };
  services.killStaffRoll = [](std::uint64_t handle) {
    if (vask::StaffRollTask* roll = vask::StaffRollTask::find(vask::GameTask::getInstance(), handle)) roll->kill();
  };
  services.closeScrollInfo = [] {
    vask::D2AScrollInfo* info = vask::D2AScrollInfo::getInstance();
    // Closes only while part 0 or part 1 is visible. A bar that shows neither is left alone
    // instead of being told to close again.
    if (info && (info->isPartVisible(0) || info->isPartVisible(1))) info->close();
  };
  return services;
}();

// The enemy and system sub-tasks of the events ask the enemy manager and
// the actor manager. Units are named by text; group operations act on the
// units of that name.
// The stage commands' area loader and gadget groups.
const vask::EventStageServices kEventStageServices = [] {
  using vask::AreaLoader;
  vask::EventStageServices services;
  services.areaLoaderExists = [] { return AreaLoader::instance() != nullptr; };
  services.setPathEnabled = [](const char* name, bool enabled) {
    if (AreaLoader* loader = AreaLoader::instance()) loader->setPathEnabled(name, enabled);
  };
  services.loadGroupMask = [] {
    const AreaLoader* loader = AreaLoader::instance();
    // Without a loader the mask reads 0, the same as a loader with no group set.
    return loader ? loader->loadGroupMask() : 0u;
  };
  services.setLoadGroupMask = [](std::uint32_t mask) {
    if (AreaLoader* loader = AreaLoader::instance()) loader->setLoadGroupMask(mask);
  };
  services.clearActivationDelay = [] {
    // Despite the wording of the service, no delay is measured here: the loader's settle counter
    // is put straight to 0.
    if (AreaLoader* loader = AreaLoader::instance()) loader->setSettleCounter(0);
  };
  services.blendMaps = [](std::uint64_t value, float seconds) {
    if (AreaLoader* loader = AreaLoader::instance()) loader->blendMaps(value, seconds);
  };
  services.loadGroupResources = [](const char* groupName) {
    if (AreaLoader* loader = AreaLoader::instance()) loader->loadGroupResources(groupName);
  };
  services.isGroupPending = [](std::uint32_t groupId) {
    const AreaLoader* loader = AreaLoader::instance();
    // Without a loader nothing is pending, and areExtraResourcesReady further down answers true in
    // that case. Events that wait on either one therefore go on at once in a stage that has no
    // area loader.
    return loader && loader->isGroupPending(groupId);
  };
  services.addGadgetResource = [](const char* fileName, const char* groupName, const ovn::math::Matrix4& matrix) {
    if (AreaLoader* loader = AreaLoader::instance()) loader->addGadgetResource(fileName, groupName, matrix);
  };
  services.playerWorldMatrix = [](ovn::math::Matrix4* out) {
    const vask::ActorManager* actors = vask::ActorManager::getInstance();
    const vask::ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
    // A player whose flag bit 0 is clear is refused in the same way as a missing one. out is not
    // touched then, so the caller must not use the matrix after a false result.
    if (!player || (player->getActorFlags() & 1u) == 0) return false;
    *out = ovn::math::matrixFromAngles(player->getRotation());
    const ovn::math::Vector4& position = player->getPosition();
    // Row 3 holds the translation. It has to be set after the assignment above, which writes the
    // whole matrix, and its w is forced to 1 whatever the position's own w is, so that the matrix
    // moves points correctly.
    out->row[3] = ovn::math::Vector4{position.x, position.y, position.z, 1.0f};
    return true;
  };
  services.areExtraResourcesReady = [] {
    const AreaLoader* loader = AreaLoader::instance();
    return !loader || loader->areExtraResourcesReady();
  };
  services.updateResources = [](float dt) {
    if (AreaLoader* loader = AreaLoader::instance()) loader->updateResources(dt);
  };
  services.gadgetManagerExists = [] { return vask::GadgetManager::getInstance() != nullptr; };
  services.removeGadgetGroup = [](std::uint32_t groupId) {
    if (vask::GadgetManager* gadgets = vask::GadgetManager::getInstance()) gadgets->removeGroup(groupId);
  };
  services.gadgetGroupState = [](std::uint32_t groupId) {
    const vask::GadgetManager* gadgets = vask::GadgetManager::getInstance();
    const vask::GadgetGroup* group = gadgets ? gadgets->findGroup(groupId) : nullptr;
    // -1 tells a group that does not exist from the load state of one that does.
    return group ? group->loadState() : -1;
  };
  return services;
}();

// An area named by a script: the id is its name's ("" and null: 0).
std::int32_t areaIdOf(const char* area) { return vask::message::idToInt(ovn::crc32String(area ? area : "")); }

const vask::EventSubTaskServices kEventSubTaskServices = [] {
  vask::EventSubTaskServices services;
  services.enemyManagerExists = [] { return vask::EnemyManager::getInstance() != nullptr; };
  services.isEnemyManagerActive = [] {
    const vask::EnemyManager* enemies = vask::EnemyManager::getInstance();
    return enemies && enemies->isActive();
  };
  services.spawnUnit = [](const char* name) {
    // The unit name may stand for several units, and the call works on all that the enemy manager
    // finds under it. The other services that take a unit's name follow the same rule.
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->activateUnitsByName(name);
  };
  services.setEventHold = [](bool hold) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->setEnemiesHold(hold);
  };
  services.stopUnitSpawn = [](const char* name) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->clearRespawnByName(name);
  };
  services.setVisible = [](bool on, std::int32_t filter) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->setUnitsVisible(on, filter);
  };
  services.deleteGroup = [](const char* area) {
    // The area arrives as text and is turned into an id by areaIdOf. killGroup and withdrawGroup
    // use the same conversion, so one text names the same area in all three.
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->removeAreaEnemies(areaIdOf(area));
  };
  services.deleteUnit = [](const char* name) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->removeUnitsByName(name);
  };
  services.killGroup = [](const char* area) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) {
      enemies->defeatAreaCamp(areaIdOf(area), 1, false, false, true, true);
    }
  };
  services.killUnit = [](const char* name) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->defeatUnitsByName(name);
  };
  services.deleteAllEnemies = [] {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->removeAllEnemies();
  };
  services.removeReadyEntry = [](std::uint32_t areaId) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) {
      // The caller already has the hash here, so only the change to a signed id is needed. Sending
      // it through areaIdOf is not possible, as that one expects the text.
      enemies->dropAreaRequests(vask::message::idToInt(areaId));
    }
  };
  services.withdrawGroup = [](const char* area) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) {
      enemies->withdrawAreaMembers(areaIdOf(area), false);
    }
  };
  services.withdrawUnit = [](const char* name) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->withdrawMembersByName(name);
  };
  services.setUnitHp = [](const char* name, std::int32_t percent) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) {
      // The number keeps its scale and only changes its type: 50 arrives as 50.0, not as 0.5.
      enemies->setHpScaleByName(name, static_cast<float>(percent));
    }
  };
  services.setUnitPosition = [](const char* name, const ovn::math::Vector4& position) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->setUnitPositionByName(name, position);
  };
  services.setUnitControlMode = [](const char* name, std::int32_t mode) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->setUnitCommandByName(name, mode);
  };
  services.setUnitRotation = [](const char* name, const ovn::math::Vector4& rotation) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->setUnitDirectionByName(name, rotation);
  };
  services.setSubAreaActive = [](std::uint32_t areaId, std::uint32_t subAreaId, std::int32_t value) {
    // This service goes to the area manager, not to the enemy manager like its neighbours, so it
    // depends on a different singleton being there.
    if (vask::EnemyAreaManager* areas = vask::EnemyAreaManager::getInstance()) {
      // The two ids travel in different forms: the area's is converted to the signed message id,
      // while the sub-area's stays an unsigned hash.
      areas->setSubAreaActiveByName(vask::message::idToInt(areaId), subAreaId, value);
    }
  };
  services.callPlayerGuard = [] {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->spawnPlayerEscort();
  };
  services.playUnitMotionCommand = [](const char* name, const char* command) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->playUnitMotionCommand(name, command);
  };
  services.stopUnitMotionCommand = [](const char* name) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->stopUnitMotionCommand(name);
  };
  services.hasUnitMotionCommand = [](const char* name, const char* command) {
    const vask::EnemyManager* enemies = vask::EnemyManager::getInstance();
    return enemies && enemies->hasUnitMotionCommand(name, command);
  };
  services.isUnitMotionCommandPlaying = [](const char* name, const char* command) {
    const vask::EnemyManager* enemies = vask::EnemyManager::getInstance();
    return enemies && enemies->isUnitMotionCommandPlaying(name, command);
  };
  services.setPlayerControl = [](bool enable, std::int32_t) {
    vask::ActorManager* actors = vask::ActorManager::getInstance();
    vask::ActorBase* player = actors ? actors->getPlayerActor(true) : nullptr;
    // False says that there was no player to switch, so an event can tell that the control was
    // left as it was.
    if (!player) return false;
    player->setControllable(enable);
    return true;
  };
  services.resetActorsForStage = [] {
    if (vask::ActorManager* actors = vask::ActorManager::getInstance()) actors->resetForStage();
  };
  services.isSpecialCharaAlive = [](std::int32_t charaId) {
    const vask::TerritoryManager* territory = vask::TerritoryManager::instance();
    return territory && territory->hasCharacter(charaId, true);
  };
  services.setAutoStartSuppressed = [](std::uint32_t nameId, bool suppressed) {
    if (vask::TerritoryManager* territory = vask::TerritoryManager::instance()) {
      territory->setAutoStartSuppressed(nameId, suppressed);
    }
  };
  services.territoryExists = [] { return vask::TerritoryManager::instance() != nullptr; };
  services.getAreaOwner = [](std::uint32_t areaId) {
    const vask::TerritoryManager* territory = vask::TerritoryManager::instance();
    // An owner of 0 is also the answer without a territory. territoryExists is there to tell the
    // two apart.
    return territory ? territory->getAreaOwner(areaId) : 0;
  };
  return services;
}();

// The enemy manager's culling of the player's group (the dead camera's
// marks of the player's team, the command camera's ENEMYCULLING).
void cullEnemiesOfPlayerGroup(bool on) {
  vask::EnemyManager* enemies = vask::EnemyManager::getInstance();
  if (!enemies) return;
  // The marks are set once per call and stay with the enemy manager until the culling is switched
  // off, so a camera that calls this with true owes a later call with false. No count is kept here
  // of how many cameras want them.
  if (on) {
    enemies->markActorsInPlayerArea();
  } else {
    enemies->clearActorMarks();
  }
}

// The characters the free camera lists and works.
ActorFreeCameraWorld freeCameraWorld;

// What the dead camera asks of the actors and the enemies.
const vask::DeadCamera::Services kDeadCameraServices = [] {
  vask::DeadCamera::Services services;
  services.actorsBlocked = [] {
    const vask::ActorManager* actors = vask::ActorManager::getInstance();
    // Any value other than 0 blocks. Without an actor manager there is nothing that could hold the
    // dead camera up.
    return actors && actors->getBlockingFlag() != 0;
  };
  services.markPlayerTeam = [] { cullEnemiesOfPlayerGroup(true); };
  services.unmarkPlayerTeam = [] { cullEnemiesOfPlayerGroup(false); };
  return services;
}();

// The scene look's blood model: an animated model of the resource library.
class BloodModel final : public vask::SceneEffectModel {
public:
  BloodModel() : model_(0x4005) { model_.loadModel("gim_blood.mdl", 1); }
  // Sends the memory of this class to the engine's allocator under a fixed tag. The operator
  // delete below has to stay its partner: a block from one heap must not be given back to another.
  static void* operator new(std::size_t size) {
    return ovn::memory::allocate(size, "SceneEffectArea::bgandromedaModel_", 0);
  }
  static void operator delete(void* block) { ovn::memory::release(block); }

  // The call is more than a question: update advances the loading by one step, and its result
  // means that work is left. The model arrives only if somebody keeps asking.
  bool isLoading() override { return model_.update(); }
  void draw(const ovn::math::Matrix4& world, float dt) override {
    // The matrix has to be set before the draw, which takes no position of its own and would
    // otherwise use the one of the frame before.
    model_.setWorldMatrix(world);
    model_.updateAndDraw(dt, 0.0f);
  }

private:
  vask::AnimatedModel model_;
};

// What the scene look asks of the battle, the cameras, the actors and the
// events.
const vask::SceneEffectArea::Services kSceneLookServices = [] {
  vask::SceneEffectArea::Services services;
  services.battleScene = [](std::int32_t& eventTimeMode, std::int32_t& heroSpecialState) {
    const vask::ActionPartTask* battle = vask::ActionPartTask::getInstance();
    if (!battle) return false;
    // Both values come from the same battle in one call, and neither is written when there is
    // none.
    eventTimeMode = battle->battleState().getHaltKind();
    heroSpecialState = battle->getHeroSpecialState();
    return true;
  };
  services.isDeadCameraShowing = [] {
    const vask::DeadCamera* camera = vask::DeadCamera::getInstance();
    // Running alone is not enough: the dead camera must also be the one in control, or the scene
    // would take on its look while another camera still shows the picture.
    return camera && camera->isRunning() && camera->isInControl();
  };
  services.playerWantsDimmedLook = [] {
    const vask::GameTask* game = vask::GameTask::getInstance();
    const auto* actor = game ? dynamic_cast<const vask::ActorBase*>(game->getPlayer()) : nullptr;
    // The class bit rules out the actors that are no heroes before the more costly cast to Hero is
    // tried. An absent player ends here too, as the cast above gives null for it.
    if (!actor || !(actor->getClassBits() & vask::ActorBase::kClassHero)) return false;
    const auto* hero = dynamic_cast<const vask::Hero*>(actor);
    // Three conditions must hold together: the actor really is a Hero, its parameter form is 1,
    // and its own usesDimmedLook agrees. In any other form the look stays as it is, without that
    // function being asked.
    return hero && hero->getParameterForm() == 1 && vask::Hero::usesDimmedLook(hero);
  };
  services.isEventPlayingByTrigger = [](std::int32_t trigger) {
    const vask::EventManager* events = vask::EventManager::getInstance();
    return events && events->isEventPlayingByTrigger(trigger);
  };
  services.isEventPlayingByMode = [](std::int32_t mode) {
    const vask::EventManager* events = vask::EventManager::getInstance();
    return events && events->isEventPlayingByMode(mode);
  };
  services.isEventControlFlagSet = [] {
    const vask::EventManager* events = vask::EventManager::getInstance();
    return events && events->controlFlag_;
  };
  // findGroupEntry (message 180118) waits for the actor manager's
  // character groups.
  services.createBloodModel = []() -> vask::SceneEffectModel* { return new BloodModel; };
  return services;
}();

// The enemy areas' stage set-up. The zone levels are the ranks of the
// territory's areas (a rank's change reaches the enemy manager as the zone
// message); the sector table is the one the stage names, if any.
void beginEnemyAreas(const vask::StageData* stage) {
  vask::EnemyAreaManager* areas = vask::EnemyAreaManager::getInstance();
  // In a stage without enemy areas there is nothing to prepare. finishEnemyAreas answers true in
  // that case, so the pair agree.
  if (!areas) return;
  if (const vask::TerritoryManager* territory = vask::TerritoryManager::instance()) {
    for (std::uint32_t i = 0; i < territory->areaCount(); ++i) {
      const vask::TerritoryManager::MainAreaInfo* area = territory->areaAt(i);
      // Seeds the level of each zone with the rank its area has at the start of the stage. The id
      // is made signed because the enemy side keeps its ids that way; its bits stay the same.
      areas->setZoneLevel(static_cast<std::int32_t>(area->id()), area->rank());
    }
  }
  // The zone levels are set above this return, so a stage without a sector file still gets them.
  // The file name is an array in the record, and a zero in its first place means that none is
  // given.
  if (!stage || stage->ensecFileName[0] == '\0') return;
  // A name the resolver cannot fit goes on as it is: the loader refuses it
  // and the stage runs without sector units.
  char resolved[ovn::Loader::kPathCapacity];
  const char* name = stage->ensecFileName;
  // resolved is read only when the resolver reports success, because the buffer starts without any
  // content and a failed call need not leave a usable path in it.
  areas->loadSectorTable(ovn::Loader::resolvePath(resolved, name) ? resolved : name);
}

// Waits for the area loader's areas, the enemy manager's tables (the pools
// are made of its kinds, within its member budget) and the sector table; a
// stage without a loader or managers has nothing to wait for.
bool finishEnemyAreas() {
  // The second half of the set-up started by beginEnemyAreas. It is meant to be polled: false asks
  // the caller to come back later, true says that the areas are built.
  vask::EnemyAreaManager* areas = vask::EnemyAreaManager::getInstance();
  if (!areas) return true;
  const vask::AreaLoader* loader = vask::AreaLoader::instance();
  const vask::EnemyManager* enemies = vask::EnemyManager::getInstance();
  // A loader or an enemy manager that does not exist is left out of the test, while one that
  // exists must be active. Nothing is built before all of them are through, as the steps below
  // read their finished tables.
  if ((loader && !loader->isActive()) || (enemies && !enemies->isActive()) || !areas->isSectorTableReady()) {
    return false;
  }
  // These three run in the very call that returns true. A caller has to stop polling after that,
  // or pools, height ranges and graph would be worked out a second time.
  areas->computeUnitPools();
  areas->computeAreaHeightRanges();
  areas->buildConnectionGraph();
  return true;
}

// What the network monitor asks of the running scene, which sits above the
// network layer: whether one is current and running, the pause task's
// network-error bit, and the scene's end (a stage-based scene leaves to its
// next scene; another finishes its unit).
ovn::SequenceTask* currentScene() {
  // Both steps can give null: there may be no controller yet, or a controller between two scenes
  // that has no current one.
  const vask::GameSequenceController* controller = vask::GameSequenceController::getInstance();
  return controller ? controller->current() : nullptr;
}
// The hooks are set by position, so the order of the four lambdas has to follow the order of the
// members in SceneHooks: scene exists, scene runs, pause, end of the scene.
constexpr vask::NetMonitorTask::SceneHooks kMonitorSceneHooks{
    [] { return currentScene() != nullptr; },
    [] {
      const ovn::SequenceTask* scene = currentScene();
      // A scene already marked as dead does not count as running, even if its active state has not
      // been cleared yet.
      return scene && scene->isActive() && !scene->isDead();
    },
    [](std::uint32_t bits) {
      // The monitor passes the bits it wants, and this adds them to the pause task's requests.
      // Without a pause task the request is lost.
      if (vask::PauseTask* pause = vask::PauseTask::getInstance()) pause->requestPause(bits);
    },
    [] {
      ovn::SequenceTask* scene = currentScene();
      // The order of the two tests matters, since a stage-based scene is also the controller's
      // current scene. Asked second, it would only have its unit finished and never go to its next
      // scene through finishToNext.
      if (auto* progress = dynamic_cast<vask::ProgressSequenceBase*>(scene)) {
        progress->finishToNext();
      } else if (vask::GameSequenceController* controller = vask::GameSequenceController::getInstance(); scene) {
        // The if above fetches the controller but tests the scene. That is enough, because
        // currentScene can only give a scene that it got from the controller, so a scene implies
        // that the controller exists.
        controller->finishCurrent(0);
      }
    },
};

// The another-battle page's map of the stage under its cursor.
class AnotherBattleMapOfStage final : public vask::MenuStageMap {
public:
  void setCenter(const float center[2]) override { map_.setCenter(center); }
  void setStage(const vask::StageData* stage) override { map_.setStage(stage); }
  void changeStage(const vask::StageData* stage) override { map_.changeStage(stage); }
  void setActive(bool active) override { map_.setActive(active); }
  bool isActive() const override { return map_.isActive(); }
  void update(float dt) override { map_.update(dt); }
  void draw(float dt) override { map_.draw(dt); }

private:
  // Held by value and reached only through the methods above, so the flow library sees the
  // MenuStageMap interface and need not know the minimap's class.
  vask::AnotherBattleMinimap map_;
};

// What the game flow reaches above it: the actors, the caches, and the
// scenes of other libraries.
const vask::FlowServices kFlowServices = [] {
  vask::FlowServices services;
  // A new map for each caller, returned as a raw pointer that nothing here keeps. The caller has
  // to release it.
  services.makeAnotherBattleMap = []() -> vask::MenuStageMap* { return new AnotherBattleMapOfStage(); };
  services.makeCostumePanel = &vask::makeMenuCostumePanel;
  services.releaseActors = [](bool includeLast) {
    if (vask::ActorManager* actors = vask::ActorManager::getInstance()) actors->releaseAll(includeLast);
  };
  services.announceSet = [](std::uint32_t setNameId) {
    // The hash changes from unsigned to signed only because notifyAll takes its number that way.
    // The bits stay the same, but a hash of 0x80000000 or more arrives as a negative number.
    if (vask::CacheManager* caches = vask::CacheManager::getInstance()) caches->notifyAll(static_cast<std::int32_t>(setNameId));
  };
  services.createBasecamp = [](ovn::TaskBase* parent, const vask::BasecampSequenceParam& param) -> ovn::SequenceTask* {
    return vask::BasecampTask::createInstance(parent, param);
  };
  services.resetCaches = [] {
    if (vask::CacheManager* caches = vask::CacheManager::getInstance()) caches->clearAll();
  };
  services.prepareMemberHero = [](std::int32_t member, std::int32_t charaId, std::int32_t costume) {
    // The same call serves the online menu's views through their own table, so both ways of
    // choosing a hero fill the same cache entry for a member.
    if (vask::CacheManager* caches = vask::CacheManager::getInstance()) caches->setMultiHero(member, charaId, costume);
  };
  services.createNetworkRoom = [](ovn::TaskBase* parent) -> ovn::SequenceTask* {
    return vask::NetworkRoomTask::createInstance(parent);
  };
  services.createAreaLoader = [](ovn::TaskBase* parent, const char* path, const ovn::math::Vector4& start,
                                 std::int32_t loadGroup) {
    vask::AreaLoader::createInstance(parent, path, start, loadGroup);
  };
  services.createAreaLoaderFromFiles = [](ovn::TaskBase* parent, const char* name,
                                          const ovn::SimpleVector<ovn::SimpleString>& files,
                                          const ovn::math::Vector4& start) {
    vask::AreaFileList list;
    // The text needs room for its closing zero, so a name exactly as long as the array is refused
    // as well. Were the array 64 bytes, 63 characters would fit and 64 would not. A refused name
    // means that no loader is created, and the stage goes on without one.
    if (std::strlen(name) >= sizeof list.name) return;  // refused, never cut
    std::strcpy(list.name, name);
    list.files = files;
    vask::AreaLoader::createInstanceFromFiles(parent, list, start);
  };
  services.setAreaPointMode = [](std::int32_t mode) {
    if (vask::AreaLoader* loader = vask::AreaLoader::instance()) loader->setPointMode(mode);
  };
  services.createGadgetManager = [](ovn::TaskBase* parent, const vask::StageData* setRecord) {
    // The support barrage is added only to a manager that really was created, from the set record
    // of the stage.
    if (vask::GadgetManager* manager = vask::GadgetManager::createInstance(parent)) manager->addSupportBarrage(setRecord);
  };
  services.createEnemyManagers = [](ovn::TaskBase* parent) {
    // Both managers are made in one go, as beginEnemyAreas and finishEnemyAreas work on the pair.
    // Those two have to be called after this one, or they find no areas and take the stage for one
    // without any.
    vask::EnemyManager::create(parent);
    vask::EnemyAreaManager::createInstance(parent);
  };
  services.beginEnemyAreas = &beginEnemyAreas;
  services.finishEnemyAreas = &finishEnemyAreas;
  services.clearGadgets = [] {
    if (vask::GadgetManager* manager = vask::GadgetManager::getInstance()) manager->clearGroups();
  };
  services.releaseStageActors = [] {
    if (vask::ActorManager* actors = vask::ActorManager::getInstance()) {
      // The player's actor is taken out first by a call of its own, and the clearing for the end
      // of the scene then deals with the actors that remain.
      actors->removePlayerActor();
      actors->clearForSceneEnd();
    }
  };
  services.resetActorStage = [] {
    if (vask::ActorManager* actors = vask::ActorManager::getInstance()) actors->resetForStage();
  };
  services.setActorContainersEnabled = [](bool enabled) {
    vask::ActorManager* actors = vask::ActorManager::getInstance();
    if (!actors) return;
    // The two directions are separate functions of the manager, so the flag is turned into a
    // choice here. Without a manager neither is called and the state is not remembered.
    if (enabled) {
      actors->enableContainers();
    } else {
      actors->disableContainers();
    }
  };
  services.createHeroSelectView = [](ovn::TaskBase* parent) { vask::D2aHeroSelectController::createInstance(parent); };
  services.createRoomCustomizePage = [](ovn::TaskBase* parent, std::int32_t pageId,
                                        std::int32_t backPage) -> vask::MenuPageBase* {
    // The ids are those the page classes declare themselves, so a changed number needs no change
    // here. An id outside the four gives null, which the caller must test for before it uses the
    // page.
    switch (pageId) {
      case vask::BasecampActiveSkillCustomize::kPageId:
        // The text after new is the tag under which the page's memory is allocated. Each page gets
        // its own name, which keeps them apart in the memory records.
        return new ("BasecampActiveSkillCustomize") vask::BasecampActiveSkillCustomize(parent, backPage);
      case vask::BasecampInstallSkillCustomize::kPageId:
        return new ("BasecampInstallSkillCustomize") vask::BasecampInstallSkillCustomize(parent, backPage);
      case vask::BasecampCostumeCustomize::kPageId:
        return new ("BasecampCostumeCustomize") vask::BasecampCostumeCustomize(parent, backPage);
      case vask::BasecampDressCustomize::kPageId:
        return new ("BasecampDressCustomize") vask::BasecampDressCustomize(parent, backPage);
      default: return nullptr;
    }
  };
  services.readRoomCustomizePage = [](vask::MenuPageBase* page, const vask::RoomSetupData& data) {
    // The pages are reached through their common base, which offers no load call here, so the real
    // class is found by trying the casts in turn. A null page or one of another class passes
    // through the chain and nothing happens.
    if (auto* active = dynamic_cast<vask::BasecampActiveSkillCustomize*>(page)) {
      active->loadFromRoom(data);
    } else if (auto* install = dynamic_cast<vask::BasecampInstallSkillCustomize*>(page)) {
      install->loadFromRoom(data);
    } else if (auto* costume = dynamic_cast<vask::BasecampCostumeCustomize*>(page)) {
      costume->loadFromRoom(data);
    } else if (auto* dress = dynamic_cast<vask::BasecampDressCustomize*>(page)) {
      dress->loadFromNetworkRecord(data);
    }
  };
  services.writeRoomCustomizePage = [](vask::MenuPageBase* page, vask::RoomSetupData& data) {
    // The counterpart of readRoomCustomizePage. The two chains have to cover the same classes: a
    // page that is only read would show the room's values but lose the changes made to them.
    if (auto* active = dynamic_cast<vask::BasecampActiveSkillCustomize*>(page)) {
      active->saveToRoom(data);
    } else if (auto* install = dynamic_cast<vask::BasecampInstallSkillCustomize*>(page)) {
      install->saveToRoom(data);
    } else if (auto* costume = dynamic_cast<vask::BasecampCostumeCustomize*>(page)) {
      costume->saveToRoom(data);
    } else if (auto* dress = dynamic_cast<vask::BasecampDressCustomize*>(page)) {
      dress->saveToNetworkRecord(data);
    }
  };
  return services;
}();

void createBattleTask(vask::BattleTask kind, ovn::TaskBase* parent) {
  using vask::BattleTask;
  // There is no default branch, so a kind that is not listed creates nothing and raises no error.
  // A new kind needs a case here as well as its place in the enumeration.
  switch (kind) {
    case BattleTask::kPlayerInfoHud: vask::D2APlayerInfoHUD::createInstance(parent); break;
    case BattleTask::kItemDropManager: vask::ItemDropManager::createInstance(parent); break;
    case BattleTask::kLockonArrow: vask::createLockonArrow(parent); break;
    case BattleTask::kIngameHud:
      // The elements that hang on the HUD root are made only if the root itself was created. The
      // mission clock and the charm-skill overlay below hang on the parent and do not depend on
      // it.
      if (vask::D2AIngameHUD* root = vask::D2AIngameHUD::createInstance(parent)) {
        // The magic bases' buff bar is the root's own element, out of the
        // HUD manager's list: the pause menu leaves it drawn (it pulses
        // there). It starts hidden until the rules name a buff (180085).
        if (vask::MagicBaseBuffInfoHud* bar = vask::MagicBaseBuffInfoHud::create(root)) {
          bar->isReady();
          root->addHud(bar);
        }
      }
      // With the HUD root: a stage rule's start-timer command (220048) is
      // answered on every stage.
      vask::D2AMissionTime::createInstance(parent);
      // The charm-skill overlay belongs to the battle HUD: every battle
      // stage lets the player's hero choose its charm skills.
      vask::D2ACharmSkill::createInstance(parent);
      break;
    case BattleTask::kMasterEffect: vask::masterEffect::create(parent); break;
    case BattleTask::kCameraEffect: vask::CameraEffect::create(parent); break;
    case BattleTask::kMagicResidue: vask::MagicResidue::create(parent); break;
    case BattleTask::kWordEffect: vask::wordEffect::create(parent); break;
    case BattleTask::kSlowEffect: vask::slowEffect::create(parent); break;
    case BattleTask::kRushManager: vask::RushManager::createInstance(parent); break;
    case BattleTask::kGoldDropManager: vask::goldDropManager::createInstance(parent); break;
    case BattleTask::kVaskAttackManager: vask::VaskAttackManager::createInstance(parent); break;
    case BattleTask::kActionKeyhelp: vask::D2aActionKeyhelp::create(parent); break;
    case BattleTask::kGetItemMessageManager: vask::GetItemMessageManager::create(parent); break;
  }
}

// The cast is not checked at run time. It relies on the rule that whatever is registered as the
// player is an ActorBase; null stays null. Code that cannot rely on this uses dynamic_cast
// instead.
const vask::ActorBase* asActor(const vask::PlayerActor* actor) { return static_cast<const vask::ActorBase*>(actor); }

// A hero as the online battle's managers see it.
vask::OnlineHero onlineHero(const vask::ActorBase& actor) {
  vask::OnlineHero hero;
  hero.actorId = actor.getNameHash();
  hero.team = actor.getTeam();
  hero.charaId = actor.getCharaId();
  hero.memberIndex = actor.getNetIndex();
  // Three things must hold: there is a controller, it is not the AI one, and the hero belongs to a
  // member, whose index is 0 or more. A hero taken over by the AI fails the second, and one with
  // index -1 fails the third.
  hero.memberControlled = actor.getController() != nullptr && actor.getControllerKind() != vask::CON_AI &&
                          hero.memberIndex >= 0;
  hero.alive = !actor.isDeadInTree();
  // The member number, the level and the counts exist only for a Hero. For any other actor the
  // fields keep the values that OnlineHero starts with, so they must not be read as measured
  // zeros.
  if (const auto* member = dynamic_cast<const vask::Hero*>(&actor)) {
    hero.teamMemberNumber = member->getTeamMemberIndex();
    const vask::HeroStatus& status = member->getHeroStatus();
    hero.level = status.level();
    hero.netKills = status.netKills();
    hero.netDeaths = status.netDeaths();
  }
  return hero;
}

// The spawn flags of another online member's hero (16899): a player's hero
// keeping the costume its member chose.
constexpr std::uint32_t kMemberHeroFlags =
    vask::ActorManager::kHeroPlayerFlags | vask::ActorManager::kHeroKeepCostume;

// A weak handle does not keep its hero in existence, so isAlive has to be asked before get. A hero
// that has been removed gives null, and the services below take that as nothing to do.
vask::ActorBase* heroActor(const ovn::WeakHandle& hero) { return hero.isAlive() ? hero.get<vask::ActorBase>() : nullptr; }

// The heroes of the actor manager, the multiplayer HUD views and the
// territory for the online battle's managers.
const vask::OnlineBattleServices kOnlineBattleServices = [] {
  vask::OnlineBattleServices services;
  services.heroCount = []() -> std::int32_t {
    const vask::ActorManager* actors = vask::ActorManager::getInstance();
    // The 1 is the same actor category that heroAt asks for. The two have to stay alike, since the
    // count from here bounds the index given there.
    return actors ? actors->getActorCount(1) : 0;
  };
  services.heroAt = [](std::int32_t index, vask::OnlineHero& out) {
    const vask::ActorManager* actors = vask::ActorManager::getInstance();
    const vask::ActorBase* actor = actors ? actors->getActor(1, index, true) : nullptr;
    // An index that gives no actor leaves out as it was. A caller that walks from 0 to heroCount
    // still has to test each result.
    if (!actor) return false;
    out = onlineHero(*actor);
    return true;
  };
  services.heroOf = [](const ovn::WeakHandle& hero, vask::OnlineHero& out) {
    const vask::ActorBase* actor = hero.isAlive() ? hero.get<vask::ActorBase>() : nullptr;
    if (!actor) return false;
    out = onlineHero(*actor);
    return true;
  };
  services.playerHero = [](vask::OnlineHero& out) {
    const vask::GameTask* game = vask::GameTask::getInstance();
    const vask::PlayerActor* player = game ? game->getPlayer() : nullptr;
    if (!player) return false;
    // The player is not asked for its class here, for the reason given at asActor. onlineHero then
    // fills in the fields of a Hero only if it is one.
    out = onlineHero(*static_cast<const vask::ActorBase*>(player));
    return true;
  };
  services.playerHandle = []() -> ovn::WeakHandle {
    const vask::GameTask* game = vask::GameTask::getInstance();
    const vask::PlayerActor* player = game ? game->getPlayer() : nullptr;
    // Without a player the handle is empty, and callers test it like any other handle instead of
    // testing a pointer.
    return player ? asActor(player)->getSelfHandle() : ovn::WeakHandle();
  };
  services.setTeamMemberNumber = [](const ovn::WeakHandle& hero, std::int32_t number) {
    // Both a dead handle and an actor that is no Hero end in null here, because dynamic_cast
    // passes null through.
    if (auto* member = dynamic_cast<vask::Hero*>(heroActor(hero))) member->setTeamMemberIndex(number);
  };
  services.setHeroTeam = [](const ovn::WeakHandle& hero, std::int32_t team) {
    if (vask::ActorBase* actor = heroActor(hero)) actor->setTeam(team);
  };
  // A hero bound to its member's network player takes part in the sync:
  // the machine that drives it sends its records, the others apply them.
  services.bindMemberHero = [](const ovn::WeakHandle& hero, std::int32_t member, bool remote) {
    vask::ActorBase* actor = heroActor(hero);
    if (!actor) return;
    // The second index is 1 for a hero driven by another machine and 0 for one driven here. Both
    // indices are set before the flag below, so the hero is not marked as synced while it still
    // lacks its member.
    actor->setNetIndices(member, remote ? 1 : 0);
    actor->addActorFlags(vask::ActorBase::kActorNetworkSynced);
  };
  // The name plate and the substitute flag come with the hero's name plate
  // and network state.
  services.substituteMemberHero = [](const ovn::WeakHandle& hero, std::int32_t hostMember, bool aiControl) {
    vask::ActorBase* actor = heroActor(hero);
    if (!actor) return;
    // The hero changes to the host's member number. The second index is 1, the same value that
    // bindMemberHero gives to a remote hero.
    actor->setNetIndices(hostMember, 1);
    actor->addActorFlags(vask::ActorBase::kActorNetworkSynced);
    // Only the machine that is asked to steer the hero gives it an AI controller. With false the
    // controller it has stays in place.
    if (aiControl) actor->changeController(vask::CON_AI);
  };
  // Another member's hero: its playable character, its team as the camp,
  // and the member number; the member's set-up values come
  // with the room's member records, so the spawn description stays zeroed.
  services.createMemberHero = [](std::int32_t member, std::int32_t charaIndex, std::int32_t team,
                                 std::int32_t costume) -> ovn::WeakHandle {
    vask::ActorManager* actors = vask::ActorManager::getInstance();
    // The room sends a position in the list of playable characters, not a character id, so it is
    // translated first.
    const std::int32_t charaId = vask::playableCharaIdAt(charaIndex);
    // Only an id above 0 is spawned. An index that leads to no character, a missing actor manager
    // and a failed spawn all end in the same empty handle.
    vask::ActorBase* hero =
        actors && charaId > 0 ? actors->createHero(charaId, 0, team, kMemberHeroFlags, costume, member, {}) : nullptr;
    return hero ? hero->getSelfHandle() : ovn::WeakHandle();
  };
  services.isMemberHeroLoaded = [](const ovn::WeakHandle& hero) {
    const vask::ActorBase* actor = heroActor(hero);
    // A hero that is gone counts as loaded, so the wait for the members' heroes cannot hang on one
    // that was removed meanwhile. The comparison is with >=, so a hero that has gone past the
    // ready stage counts as well.
    return !actor || actor->getSetupStage() >= vask::ActorBase::kSetupReady;
  };
  services.readyMemberHero = [](const ovn::WeakHandle& hero, std::int32_t controllerKind) {
    vask::ActorBase* actor = heroActor(hero);
    if (!actor) return;
    // The controller is changed before the hero becomes active, so it does not spend its first
    // active moment under the wrong one. Call this after isMemberHeroLoaded has answered true.
    actor->changeController(controllerKind);
    actor->setActive(true);
  };
  services.removeHero = [](const ovn::WeakHandle& hero) {
    vask::ActorManager* actors = vask::ActorManager::getInstance();
    // The actor is found in the first part of the if, and both it and the manager are tested in
    // the second. After the call the handle no longer leads to a usable hero.
    if (vask::ActorBase* actor = heroActor(hero); actors && actor) actors->removeActor(actor);
  };
  services.createViews = [](ovn::TaskBase* parent) {
    // These four are the views that the services below look up by getInstance. Until they exist,
    // those services do nothing or answer with false or 0.
    vask::HudMultiIconLog::create(parent);
    vask::HudMultiPlayerInfo::create(parent);
    vask::HudMultiKohGauge::create(parent);
    vask::D2aPaladCanonGauge::create(parent);
  };
  services.isTeamGaugeOpen = [] {
    const vask::D2aPaladCanonGauge* gauge = vask::D2aPaladCanonGauge::getInstance();
    return gauge && gauge->isOpen();
  };
  services.openTeamGauge = [](bool open) {
    vask::D2aPaladCanonGauge* gauge = vask::D2aPaladCanonGauge::getInstance();
    if (!gauge) return;
    // The service has one flag for both directions while the gauge has two calls, and its close
    // takes a flag of its own that open lacks.
    if (open) {
      gauge->open();
    } else {
      gauge->close(false);
    }
  };
  services.setTeamGaugeBar = [](std::int32_t team, float ratio) {
    if (vask::D2aPaladCanonGauge* gauge = vask::D2aPaladCanonGauge::getInstance()) gauge->setValue(team, ratio);
  };
  services.addLogEntry = [](std::int32_t kind, const char16_t* text) {
    if (vask::HudMultiIconLog* log = vask::HudMultiIconLog::getInstance()) log->addEntry(kind, text);
  };
  services.setPanelSlotName = [](std::int32_t slot, const char16_t* name) {
    if (vask::HudMultiPlayerInfo* panel = vask::HudMultiPlayerInfo::getInstance()) panel->setName(slot, name);
  };
  services.showPanelSymbol = [](std::int32_t slot, std::int32_t symbol) {
    if (vask::HudMultiPlayerInfo* panel = vask::HudMultiPlayerInfo::getInstance()) panel->setChat(slot, symbol);
  };
  // The manager's count of joined members: 0 hides the panel and every
  // slot.
  services.showPanelSlots = [](std::int32_t count) {
    vask::HudMultiPlayerInfo* panel = vask::HudMultiPlayerInfo::getInstance();
    if (!panel) return;
    // The panel itself comes up before its slots and goes after them. With a count of 3 the slots
    // 0 to 2 are shown and the rest are hidden.
    if (count > 0) panel->show();
    // The loop is bounded by the panel's slots and not by the count, so a count larger than the
    // panel shows them all and goes no further.
    for (std::int32_t slot = 0; slot < vask::HudMultiPlayerInfo::kSlots; ++slot) {
      if (slot < count) {
        panel->showSlot(slot);
      } else {
        panel->hideSlot(slot);
      }
    }
    if (count <= 0) panel->hide();
  };
  // state: the buff bits; a, b, c: points, kills, deaths; markA: the
  // character is up; markB: an opponent, shown in team 1's colours (the
  // player and the teammates in team 0's).
  services.setPanelSlot = [](std::int32_t slot, std::int32_t state, std::int32_t a, std::int32_t b, std::int32_t c,
                             bool markA, bool markB) {
    vask::HudMultiPlayerInfo* panel = vask::HudMultiPlayerInfo::getInstance();
    if (!panel) return;
    // markB becomes a team number here, 1 for an opponent and 0 otherwise. It is a matter of
    // colour on this machine's panel and not the team the hero really plays for.
    panel->setTeam(slot, markB ? 1 : 0);
    panel->setBuffs(slot, state);
    panel->setScores(slot, a, b, c);
    panel->setCharaEnabled(slot, markA);
  };
  services.setPanelSlotIcon = [](std::int32_t slot, std::int32_t charaId) {
    if (vask::HudMultiPlayerInfo* panel = vask::HudMultiPlayerInfo::getInstance()) panel->setChara(slot, charaId);
  };
  // The parameter is a reference to an array of exactly 8 marks, so a caller with an array of
  // another length does not compile.
  services.setPanelPositionMarks = [](const bool (&marks)[8]) {
    if (vask::HudMultiPlayerInfo* panel = vask::HudMultiPlayerInfo::getInstance()) panel->updateTowerMarks(marks);
  };
  services.openClockGauge = [](bool open) {
    vask::HudMultiKohGauge* gauge = vask::HudMultiKohGauge::getInstance();
    if (!gauge) return;
    if (open) {
      gauge->open();
    } else {
      gauge->close();
    }
  };
  services.clockGaugeState = []() -> std::int32_t {
    const vask::HudMultiKohGauge* gauge = vask::HudMultiKohGauge::getInstance();
    // Without a gauge the state reads 0, so 0 alone does not prove that a gauge is there.
    return gauge ? gauge->gaugeState() : 0;
  };
  services.setClockGaugeTime = [](float seconds) {
    if (vask::HudMultiKohGauge* gauge = vask::HudMultiKohGauge::getInstance()) gauge->setTime(seconds);
  };
  // The area maps' locators and the team bases' spots are the markers of
  // the gadget group of that id (the group of an area's gadget bundle bears
  // the area's id): a locator by its name, a spot by its id; a locator
  // gives the marker's rotation, a spot the direction it faces.
  services.findLocator = [](std::uint32_t areaMapId, const char* name, ovn::math::Vector4& position,
                            ovn::math::Vector4& direction) {
    const vask::GadgetManager* gadgets = vask::GadgetManager::getInstance();
    const vask::GadgetBase* marker =
        gadgets && name ? gadgets->findMarker(areaMapId, ovn::crc32String(name)) : nullptr;
    // A null name, a missing gadget manager and an unknown marker all end here, and both outputs
    // keep their old values.
    if (!marker) return false;
    position = marker->getPosition();
    // What goes out as direction is a set of rotation angles, while findBaseSpot gives a vector of
    // length 1. The two results must not be used in place of each other.
    direction = marker->getRotation();
    return true;
  };
  services.findBaseSpot = [](std::uint32_t areaId, std::uint32_t spotId, ovn::math::Vector4& position,
                             ovn::math::Vector4& direction) {
    const vask::GadgetManager* gadgets = vask::GadgetManager::getInstance();
    const vask::GadgetBase* marker = gadgets ? gadgets->findMarker(areaId, spotId) : nullptr;
    if (!marker) return false;
    position = marker->getPosition();
    const float yaw = marker->getRotation().y;
    // Turns the angle about the vertical axis into a direction on the ground. A yaw of 0 gives (0,
    // 0, 1), and a quarter turn, about 1.5708, gives (1, 0, 0). The height part is 0, so a tilted
    // marker still yields a level direction.
    direction = ovn::math::Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f};
    return true;
  };
  services.setTeamBaseArea = [](std::int32_t team, std::uint32_t areaId) {
    if (vask::TerritoryManager* territory = vask::TerritoryManager::instance()) territory->setBaseArea(team, areaId);
  };
  services.isSameActor = [](const ovn::WeakHandle& hero, const vask::PlayerActor* actor) {
    // The handle must be alive first, because a new actor could stand at the address of a removed
    // one. The actor is turned into an ActorBase before the comparison, as an object's address can
    // differ between its base classes.
    return actor && hero.isAlive() && hero.object() == static_cast<const void*>(asActor(actor));
  };
  services.createTowerAis = [] {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->createTowerAis();
  };
  services.setTowerAisEnabled = [](bool enabled) {
    if (vask::EnemyManager* enemies = vask::EnemyManager::getInstance()) enemies->setTowerAisEnabled(enabled);
  };
  return services;
}();

// What the battle scene reaches above the flow: the rules, the HUDs, the
// character tasks and the actors.
const vask::BattleServices kBattleServices = [] {
  vask::BattleServices services;
  services.createTask = &createBattleTask;
  services.createPlayerHud = [](ovn::TaskBase* parent, const vask::PlayerHudSetup& setup) {
    vask::D2APlayerHUD::createInstance(parent, setup);
  };
  services.isPlayerHudAllReady = [] {
    vask::D2APlayerHUD* hud = vask::D2APlayerHUD::getInstance();
    // A scene without a player HUD counts as ready, so the loading does not wait for something
    // that will not come.
    return !hud || hud->isAllReady();
  };
  services.showPlayerHuds = [](bool show) {
    if (vask::D2APlayerHUD* hud = vask::D2APlayerHUD::getInstance()) hud->setAllShown(show);
  };
  services.showKeyhelp = [](std::uint32_t textId, float x, float y, std::int32_t slot) {
    vask::D2aActionKeyhelp* keyhelp = vask::D2aActionKeyhelp::getInstance();
    if (!keyhelp) return;
    ovn::SimpleStringWide text;
    // The text stays empty when there is no text database. The id is then lost, since only the
    // finished text is passed on.
    if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(textId, text, false);
    const float at[2] = {x, y};
    // An empty text goes on as null, so show gets either real words or a clear sign that there are
    // none. The pointer belongs to the local string and is valid only during this call.
    keyhelp->show(text.empty() ? nullptr : text.c_str(), at, slot);
  };
  services.hideKeyhelp = [](std::int32_t slot) {
    if (vask::D2aActionKeyhelp* keyhelp = vask::D2aActionKeyhelp::getInstance()) keyhelp->hide(slot);
  };
  services.requestMinimapRefresh = &vask::MinimapHud::requestRefresh;
  services.createDamageReaction = &vask::DamageReactionData::create;
  services.isDamageReactionLoading = &vask::DamageReactionData::isLoading;
  services.parseDamageReaction = &vask::DamageReactionData::parse;
  services.destroyDamageReaction = &vask::DamageReactionData::destroy;
  services.createMessageControl = [](const vask::MessageControlSetup& setup) {
    vask::MessageControlManager::create(setup.parent, setup.stageName, setup.set, setup.online, setup.playerCharaId,
                                        setup.heroName, setup.team, setup.sideSwap, setup.charaMap);
  };
  services.createTerritory = [](const vask::TerritorySetup& setup) {
    // Remembered before create runs, because afterwards an instance exists in both cases and the
    // difference can no longer be seen.
    const bool existed = vask::TerritoryManager::instance() != nullptr;
    vask::TerritoryManager* territory =
        vask::TerritoryManager::create(setup.parent, setup.set, setup.stageName, 0, setup.online, setup.isHost,
                                       setup.team, setup.otherTeam, setup.allyMask, setup.enemyMask);
    // The set's characters are added only to a territory that this call made. Adding them to one
    // that was already there would enter them twice.
    if (territory && !existed && setup.set) territory->addSetCharacters(*setup.set);
  };
  services.countTerritoryAreas = [](const ovn::SimpleVector<std::uint32_t>& excluded, std::int32_t& held,
                                    std::int32_t& total) {
    const vask::TerritoryManager* territory = vask::TerritoryManager::instance();
    if (!territory) return false;
    // Both counts are given the same list of excluded areas, so an area that is missing from the
    // total is missing from the held ones too. The outputs are written only when there is a
    // territory.
    total = territory->countNotListed(excluded);
    held = territory->countOwnedNotListed(1, excluded, territory->playerAreaId());
    return true;
  };
  services.playReadyStageStartingEvents = &vask::MessageControlManager::playReadyStageStartingEvents;
  services.interruptUltimate = &vask::MessageControlManager::interruptUltimate;
  services.isUltimateIdle = &vask::MessageControlManager::isUltimateIdle;
  services.spawnPlayer = [](std::int32_t charaId, std::int32_t costume, const vask::StageCharaRecord& record,
                            bool sideSwap) -> std::uint32_t {
    vask::ActorManager* actors = vask::ActorManager::getInstance();
    // The character's record brings the active skills it takes into battle.
    vask::SpawnDescription setup;
    // The record decides how many skills are copied. std::copy does not look at the target, so
    // SpawnDescription must have at least as many places as the record.
    std::copy(std::begin(record.skills), std::end(record.skills), setup.skills);
    // The result is the id of the new player's actor, or 0 when there is no actor manager to make
    // one.
    return actors ? actors->spawnPlayerActor(charaId, costume, 0, setup, sideSwap, false) : 0;
  };
  services.spawnSupport = [](std::int32_t index, std::int32_t charaId, const vask::StageCharaRecord& record) {
    vask::ActorManager* actors = vask::ActorManager::getInstance();
    if (!actors) return;
    vask::SpawnDescription setup;
    // Copies the skills by the same rule as spawnPlayer, so the support hero brings those of its
    // own record and the rest of the description keeps its starting values.
    std::copy(std::begin(record.skills), std::end(record.skills), setup.skills);
    actors->spawnSupportHero(index, charaId, setup);
  };
  services.createHeroUnits = [](const vask::StageData& set, std::int32_t playerCharaId, bool sideSwap) {
    vask::EnemyManager* enemies = vask::EnemyManager::getInstance();
    if (!enemies) return;
    ovn::SimpleVector<vask::CharaData> listed;
    set.appendCharaData(listed, playerCharaId, sideSwap);
    std::vector<vask::CharaData> entries;
    std::vector<std::uint8_t> flags;
    for (const vask::CharaData& entry : listed) {
      // The player's own character is left out, as it does not enter the battle as an enemy unit,
      // and so are the entries that are no heroes.
      if (!vask::isHeroCharaId(entry.charaId_) || entry.charaId_ == playerCharaId) continue;
      // entries and flags grow together, so flags[i] belongs to entries[i]. A list of the player,
      // hero A, a soldier and hero B gives two entries and two flags. A filter put between the two
      // calls would shift the flags against their heroes.
      entries.push_back(entry);
      flags.push_back(entry.copyCharacterFlag_ ? 1 : 0);
    }
    enemies->createHeroUnits(entries, {}, flags);
  };
  services.readCharaValues = [](const vask::UserSlotData& record) {
    if (vask::ActorManager* actors = vask::ActorManager::getInstance()) actors->loadCharaSettings(record);
  };
  services.charaValue = [](std::int32_t charaId) {
    const vask::ActorManager* actors = vask::ActorManager::getInstance();
    return actors ? actors->getCharaSetting(charaId) : 0;
  };
  services.heroHealth = [](std::uint32_t actorId, float& current, float& maximum) {
    const vask::ActorManager* actors = vask::ActorManager::getInstance();
    const auto* hero = actors ? dynamic_cast<const vask::Hero*>(actors->findHeroByNameHash(actorId)) : nullptr;
    // An id that belongs to no hero leaves both values untouched, so a display can keep the last
    // ones it had.
    if (!hero) return false;
    current = hero->getHeroStatus().getHp();
    maximum = hero->getHeroStatus().getMaxHp();
    return true;
  };
  services.heroName = [](std::uint32_t actorId) -> const char* {
    const vask::ActorManager* actors = vask::ActorManager::getInstance();
    const vask::ActorBase* hero = actors ? actors->findHeroByNameHash(actorId) : nullptr;
    return hero ? hero->getName() : nullptr;
  };
  // -1 stands for no actor. The test comes before asActor's result is used, since the conversion
  // lets null through.
  services.actorCharaId = [](const vask::PlayerActor* actor) { return actor ? asActor(actor)->getCharaId() : -1; };
  return services;
}();

// The result screen's fixed texts read the running battle's stage.
const vask::StageResultView::Services kStageResultViewServices = [] {
  vask::StageResultView::Services services;
  services.setRecord = []() -> const vask::StageData* {
    const vask::ActionPartTask* battle = vask::ActionPartTask::getInstance();
    // The battle is asked on each call and the view stores nothing, so the record can become null
    // as soon as the battle has been removed.
    return battle ? battle->getSetRecord() : nullptr;
  };
  services.stageId = []() -> std::uint32_t {
    const vask::ActionPartTask* battle = vask::ActionPartTask::getInstance();
    return battle ? battle->getStageId() : 0u;
  };
  return services;
}();

// The stage-select views ask the scene for its globe camera and use the
// menu background.
const vask::StageSelectViewServices kStageSelectViewServices = [] {
  vask::StageSelectViewServices services;
  services.hasScene = [] { return vask::StageSelectTask::getInstance() != nullptr; };
  services.isCameraSettled = [] {
    const vask::StageSelectTask* scene = vask::StageSelectTask::getInstance();
    // Without the scene the camera counts as settled, so a view shown elsewhere does not wait for
    // it. isStagePositionDrawn goes the other way and answers false, which keeps a view from
    // pointing at the zero position that stagePosition returns then.
    return !scene || scene->isTurnNearlyDone();
  };
  services.stagePosition = [] {
    const vask::StageSelectTask* scene = vask::StageSelectTask::getInstance();
    return scene ? scene->selectionScreenAnchor() : ovn::math::Vector4{};
  };
  services.isStagePositionDrawn = [] {
    const vask::StageSelectTask* scene = vask::StageSelectTask::getInstance();
    return scene && scene->hasSelectionLocator();
  };
  services.showMenuBackground = [](std::int32_t mode, float depth, std::int32_t layer) {
    if (vask::D2aScrollBackground* background = vask::D2aScrollBackground::getInstance()) {
      background->setKind(mode, depth, layer);
    }
  };
  services.hideMenuBackground = [] {
    if (vask::D2aScrollBackground* background = vask::D2aScrollBackground::getInstance()) background->hide(false);
  };
  return services;
}();

// What the game task reaches above it.
const vask::GameTask::Services kGameTaskServices = [] {
  vask::GameTask::Services services;
  // The loading screen and the scroll info are handed back to the game task, while the unlock info
  // below is only created and has to be found by its own getInstance.
  services.createLoadingScreen = [](ovn::TaskBase* parent) -> ovn::TaskBase* {
    return vask::NowLoadingTask::create(parent);
  };
  services.createScrollInfo = [](ovn::TaskBase* parent) -> ovn::TaskBase* {
    return vask::D2AScrollInfo::createInstance(parent);
  };
  services.createUnlockInfo = [](ovn::TaskBase* parent) { vask::D2AUnlockInfo::createInstance(parent); };
  services.isBattleRunning = [] { return vask::ActionPartTask::getInstance() != nullptr; };
  services.isBasecampRunning = [] { return vask::BasecampTask::getInstance() != nullptr; };
  services.isBasecampActive = [] {
    const vask::BasecampTask* camp = vask::BasecampTask::getInstance();
    // The base may already exist and still not be active, for example while it is being set up.
    // isBasecampRunning asks only for the first, so the two can differ.
    return camp && camp->hasFlags(ovn::TaskBase::kFlagActive);
  };
  // An open page of the basecamp's menus frees the cursor.
  services.isBasecampMenuOpen = [] { return !vask::BasecampMenuTask::isMenuClosed(); };
  services.applyToCaches = [](const vask::UserOptions& options, const vask::UserSlotData& record) {
    if (vask::CacheManager* caches = vask::CacheManager::getInstance()) caches->updateFromUserData(options, record);
  };
  services.applyCameraOptions = [](const vask::UserCameraOptions& camera) {
    if (vask::CameraController* controller = vask::CameraController::getInstance()) controller->applyCameraOptions(camera);
  };
  services.advanceStageClock = &vask::ShotParameterDB::updateRelease;
  services.isEventIdle = [] {
    const vask::EventManager* events = vask::EventManager::getInstance();
    // Idle means that the event manager exists and that neither trigger 0 nor trigger 1 has an
    // event playing. Without the manager the answer is false, so nothing that waits for idle
    // events starts too early.
    return events && !events->isEventPlayingByTrigger(0) && !events->isEventPlayingByTrigger(1);
  };
  return services;
}();

// One poll of a database's load step: ready once it reports so, or when
// the database was never created.
template <class Database>
bool isDatabaseReady() {
  Database* db = Database::getInstance();
  // updateLoading does one step of the work and answers true while some is left, so this has to be
  // called again each frame until it gives true. It fits only databases that follow this meaning;
  // one whose step answers true when it has finished needs its own poll.
  return !db || !db->updateLoading();
}

// A boot step that creates one database and waits until it is loaded.
template <class Database>
ovn::BootTask::GamePart databasePart() {
  ovn::BootTask::GamePart part;
  // The task that the boot passes in is not used, since a database is not hung into the task tree.
  // The lambda needs no captured state, because the template argument already fixes which database
  // it creates.
  part.start = [](ovn::TaskBase*) { Database::createInstance(); };
  part.isDone = [] { return isDatabaseReady<Database>(); };
  return part;
}

// The boot's text step: the queries the text database reads the game
// through, the tag registry with its system tags, then the database asked
// to load (its files, the game's tags).
void startTextDatabase() {
  // The functions that texts and tags need from the game are installed before the load is asked
  // for at the end. No text can then be taken apart while one of these questions still has no
  // answer.
  ovn::TextGameQueries queries;
  queries.encyclopediaTerm = &vask::heroEncyclopediaTermId;
  queries.loadHudTexture = &vask::hudUtility::loadTexture;
  queries.itemNameTextId = [](std::int32_t item) -> std::uint32_t {
    const vask::ItemData* items = vask::ItemData::getInstance();
    // A text id of 0 is given for a missing item database, so the text side needs no case of its
    // own for it.
    return items ? items->getNameTextId(item) : 0;
  };
  ovn::TextDatabaseSystem::installGameQueries(queries);
  // The wait mark turns its page when the stage-direction text does.
  ovn::TextTagGameQueries tagQueries;
  tagQueries.advanceRequest = &vask::Event2DTogaki::isPageAdvanced;
  tagQueries.playerNames = [](ovn::SimpleStringWide& given, ovn::SimpleStringWide& family) {
    const vask::GameTask* game = vask::GameTask::getInstance();
    // False leaves both names as they were. They are always written as a pair, so a given name
    // does not stand beside an old family name.
    if (!game) return false;
    given = game->getGivenName();
    family = game->getFamilyName();
    return true;
  };
  tagQueries.isMenuKeyTriggered = &vask::isMenuKeyTriggered;
  ovn::installTextTagGameQueries(tagQueries);
  ovn::ButtonGameQueries buttonQueries;
  buttonQueries.keyGlyphRect = &vask::getKeyGlyphRect;
  buttonQueries.directionGlyphRect = &vask::getDirectionGlyphRect;
  buttonQueries.inputGlyphRect = &vask::getInputGlyphRect;
  buttonQueries.padGlyphRect = &vask::getPadGlyphRect;
  buttonQueries.stickGlyphRect = &vask::getStickGlyphRect;
  buttonQueries.padStickGlyphRect = &vask::getPadStickGlyphRect;
  buttonQueries.buttonWidthFactor = &vask::getButtonWidthFactor;
  buttonQueries.isKeyboardActive = [] {
    const ovn::CPAD* pad = ovn::CPAD::getInstance();
    // The pad object is looked up at each question, so a switch between keyboard and controller
    // changes the shown glyphs without a new installation.
    return pad && pad->isKeyboardActive();
  };
  buttonQueries.controllerType = [] { return ovn::CPAD::getControllerType(); };
  ovn::installButtonGameQueries(buttonQueries);
  // The system tags go only into an empty registry. If this step ran again while the helper still
  // had its tags, they would otherwise be registered a second time.
  if (ovn::TextTagHelper* tags = ovn::TextTagHelper::createInstance(); tags && tags->tagCount() == 0) {
    tags->registerSystemSupportTag();
  }
  // If there is no instance, no load is asked for. textDatabaseLoaded answers true in that case,
  // so the boot goes on without texts instead of standing still.
  if (ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance()) texts->requestLoad();
}

// One loading step of the text database a frame; done once it is loaded.
bool textDatabaseLoaded() {
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return true;
  if (!texts->isLoaded()) texts->updateLoading();
  // Asked again after the step above, so the frame that finishes the load already reports it and
  // the boot does not lose one more frame.
  return texts->isLoaded();
}

// The character's bond costume and stage costumes, which the costume
// achievements count.
std::int32_t bondAndStageCostumes(std::int32_t charaId, std::uint32_t* out, std::int32_t capacity) {
  const CostumeManager* costumes = CostumeManager::getInstance();
  if (!costumes || !out) return 0;
  std::int32_t n = 0;
  ovn::SimpleVector<std::uint32_t> ids;
  costumes->listCostumesByUnlock(charaId, CostumeManager::kUnlockKizuna, ids);
  // Only the first bond costume counts, even if the list has more. It goes to the front, and the
  // stage costumes follow it.
  if (ids.count() > 0 && n < capacity) out[n++] = ids[0];
  costumes->listCostumesByUnlock(charaId, CostumeManager::kUnlockStage, ids);
  for (std::uint32_t id : ids) {
    // The loop runs on when the array is full but writes no more. With a capacity of 4 the last
    // place filled is out[3], and the result is the number written, not the number found.
    if (n < capacity) out[n++] = id;
  }
  return n;
}

// A step has a start and, where there is something to wait for, an isDone. Several isDone
// functions also do one piece of the loading, so they have to be polled and must not be treated as
// plain questions. Steps that only have a start, like the vibration and the sequence controller,
// create their task and leave nothing to wait for.
const ovn::BootTask::GameSteps kBootSteps = [] {
  ovn::BootTask::GameSteps steps;
  using ovn::BootTask;
  // The message-tag step: D2a sound tags make no sound; the common
  // message-tag layout, then its textures and the icons, loaded.
  steps.parts[BootTask::kStepMessageTags].start = [](ovn::TaskBase*) {
    ovn::D2aManager* manager = ovn::D2aManager::getInstance();
    // Without the manager nothing is loaded, and isDone answers true for the same case, so the
    // step passes.
    if (!manager) return;
    manager->soundTagCallback = [](const char*) {};
    manager->loadCommonMsgTagD2a("com_m_mtag.d2b", "wd_01_02.dds", "wd_01_01.dds");
  };
  steps.parts[BootTask::kStepMessageTags].isDone = [] {
    ovn::D2aManager* manager = ovn::D2aManager::getInstance();
    return !manager || !manager->isLoading();
  };
  steps.parts[BootTask::kStepTextDatabase].start = [](ovn::TaskBase*) {
    startTextDatabase();
    vask::StageTextParamRecord::createInstance();
  };
  steps.parts[BootTask::kStepTextDatabase].isDone = [] {
    // Stored before the text database is asked. Written as the right side of the &&, this step
    // would not be run until the other database had finished, and the two would load one after the
    // other.
    const bool stageTexts = !vask::stageTextUpdateLoading();
    return textDatabaseLoaded() && stageTexts;
  };
  steps.parts[BootTask::kStepGallery] = databasePart<vask::Gallery>();
  steps.parts[BootTask::kStepItemData].start = [](ovn::TaskBase*) { vask::ItemData::createInstance(); };
  steps.parts[BootTask::kStepItemData].isDone = [] {
    vask::ItemData* items = vask::ItemData::getInstance();
    // ItemData is only asked whether it is loading and gets no load step from here, which is why
    // it does not use databasePart.
    return !items || !items->isLoading();
  };
  steps.parts[BootTask::kStepHeroDatabases].start = [](ovn::TaskBase*) {
    // The databases, the command-list file and the command list are all started here, but the poll
    // below deals with them in order.
    vask::startDatabaseLoad();
    vask::CommandListFile::createInstance();
    vask::CommandList::createInstance();
  };
  steps.parts[BootTask::kStepHeroDatabases].isDone = [] {
    // loadHeroDatabases answers true while it has work left. The && keeps the command-list file
    // from getting its load steps until the heroes are done, so the order here sets the order of
    // loading.
    return !vask::loadHeroDatabases() && isDatabaseReady<vask::CommandListFile>();
  };
  steps.parts[BootTask::kStepEventDatabases].start = [](ovn::TaskBase*) {
    vask::EventSequenceDB::createInstance();
    vask::BlinkLipDB::createInstance();
  };
  // Then the additional content: its packages register with the costume
  // manager, which loads their texts.
  steps.parts[BootTask::kStepEventDatabases].isDone = [] {
    // The || stops at the first database that is not ready, so the blink and lip table gets no
    // step while the event sequences are loading. Nothing below runs before both are finished.
    if (!isDatabaseReady<vask::EventSequenceDB>() || !isDatabaseReady<vask::BlinkLipDB>()) return false;
    vask::CostumeManager* costumes = vask::CostumeManager::getInstance();
    // registerContents answers true while there is work left, so this is called again each frame
    // until the packages are through.
    return !costumes || !costumes->registerContents();
  };
  steps.parts[BootTask::kStepMotionTable].start = [](ovn::TaskBase*) { vask::MotionTable::request(); };
  steps.parts[BootTask::kStepMotionTable].isDone = [] { return !vask::MotionTable::updateLoading(); };
  // This database's load step answers true once it has finished.
  steps.parts[BootTask::kStepEventTextures].start = [](ovn::TaskBase*) { vask::EventTextureDatabase::createInstance(); };
  steps.parts[BootTask::kStepEventTextures].isDone = [] {
    vask::EventTextureDatabase* db = vask::EventTextureDatabase::getInstance();
    return !db || db->updateLoading();
  };
  steps.parts[BootTask::kStepBattleDatabases].start = [](ovn::TaskBase*) {
    // The model source is set and the load state cleared before the first poll, so updateLoading
    // begins from the start and already knows where the shot models come from.
    vask::ShotParameterDB::setModelSource(&vask::AnimatedShotModelSource::instance());
    vask::ShotParameterDB::resetLoadState();
    vask::createLevelDatabases();
    vask::Gadget::createInstance();
    vask::ItemBox::createInstance();
    vask::AlignmentColorTable::reset();
    vask::HeroAiParam::createInstance();
  };
  // The loads go side by side: each advances every frame until all are
  // done, so the shot pool's models do not hold back the tables after them.
  // A finished load answers done again without work.
  steps.parts[BootTask::kStepBattleDatabases].isDone = [] {
    vask::Gadget* gadgets = vask::Gadget::getInstance();
    vask::ItemBox* boxes = vask::ItemBox::getInstance();
    // Each result is stored first and the six are joined at the end. Calls written straight into
    // one || chain would stop at the first load that is still busy, and the ones behind it would
    // get no step in that frame.
    const bool shots = vask::ShotParameterDB::updateLoading();
    // The six flags all mean still loading. This function and isDatabaseReady below answer the
    // opposite, that a load is finished, so both are turned round here.
    const bool levels = !vask::areLevelDatabasesLoaded();
    // A table that was never created counts as not loading, so it cannot hold the step up.
    const bool gadgetRows = gadgets && gadgets->updateLoading();
    const bool itemBoxes = boxes && boxes->updateLoading();
    const bool heroAi = !isDatabaseReady<vask::HeroAiParam>();
    const bool colours = vask::AlignmentColorTable::updateLoading();
    return !(shots || levels || gadgetRows || itemBoxes || heroAi || colours);
  };
  steps.parts[BootTask::kStepGameRules] = databasePart<vask::GameRuleDB>();
  steps.parts[BootTask::kStepSet] = databasePart<vask::Set>();
  steps.parts[BootTask::kStepBasecamp] = databasePart<vask::Basecamp>();
  steps.parts[BootTask::kStepMyroom] = databasePart<vask::Myroom>();
  steps.parts[BootTask::kStepStageList].start = [](ovn::TaskBase*) { vask::StageList::createInstance(); };
  steps.parts[BootTask::kStepStageList].isDone = [] {
    vask::StageList* list = vask::StageList::getInstance();
    return !list || !list->updateLoading();
  };
  steps.parts[BootTask::kStepResults].start = [](ovn::TaskBase*) {
    vask::ResultDB::createInstance();
    vask::Tutorial::createInstance();
    vask::StageSelect::createInstance();
  };
  steps.parts[BootTask::kStepResults].isDone = [] {
    // The && runs the three one after another: the tutorials get their first step once the results
    // are ready, and the stage selection once the tutorials are.
    return isDatabaseReady<vask::ResultDB>() && isDatabaseReady<vask::Tutorial>() &&
           isDatabaseReady<vask::StageSelect>();
  };
  steps.parts[BootTask::kStepSideMissions] = databasePart<vask::SideMissionDatabaseImple>();
  steps.parts[BootTask::kStepUserTitles] = databasePart<vask::UserTitleDB>();
  steps.parts[BootTask::kStepVibration].start = [](ovn::TaskBase* root) {
    vask::VibrationControlTask::createInstance(root);
  };
  // The game's permanent tasks under RootTask: the game task (with the
  // loading screen under it) and the achievement rules.
  steps.parts[BootTask::kStepSystemTasks].start = [](ovn::TaskBase* root) {
    // The game task comes first. createActorSystemTasks later hangs its tasks on it and does
    // nothing if it is not there.
    vask::GameTask::createInstance(root);
    vask::TrophyTask::createInstance(root);
  };
  // The sound manager is not created by this step but through kSystemTasks, so the step waits here
  // for work done elsewhere. It is done as soon as the instance exists; whether its data has
  // loaded is not asked.
  steps.parts[BootTask::kStepSystemTasks].isDone = [] { return vask::SoundManager::getInstance() != nullptr; };
  steps.parts[BootTask::kStepSequenceController].start = [](ovn::TaskBase* root) {
    vask::GameSequenceController::createInstance(root);
  };
  steps.parts[BootTask::kStepEffectPool].start = [](ovn::TaskBase*) { vask::EffectPool::createInstance(); };
  steps.parts[BootTask::kStepEffectPool].isDone = [] {
    vask::EffectPool* pool = vask::EffectPool::getInstance();
    // Does the pool's loading one step per poll, in the same sense as isDatabaseReady: true from
    // updateLoading means that work is left.
    return !pool || !pool->updateLoading();
  };
  steps.isLoadingScreenActive = [] {
    const vask::NowLoadingTask* task = vask::NowLoadingTask::getInstance();
    // A loading screen that exists but is not active counts as not shown, so the boot can go on to
    // ask for it with showLoadingScreen.
    return task && task->isActive();
  };
  steps.showLoadingScreen = [] {
    if (vask::NowLoadingTask* task = vask::NowLoadingTask::getInstance()) task->show(2, 0, true);
  };
  steps.createActorSystemTasks = &createActorSystemTasks;
  steps.createEventDelayTask = [](ovn::TaskBase* root) { vask::EventDelayUpdateTask::create(root); };
  steps.destroyAllDatabases = [] { vask::destroyGameDatabases(); };
  return steps;
}();

}  // namespace

void createActorSystemTasks() {
  GameTask* game = GameTask::getInstance();
  // The tasks below need the game task as their parent, so this has to run after the boot step
  // that creates it. Called earlier it does nothing, and nothing tries again by itself.
  if (!game) return;
  BeforeActor::createInstance(game);
  ActorManager::createInstance(game);
  CacheManager::createInstance(game);
}

namespace {

// The ground under position from the map of areaId (see AreaHeightSource).
std::int32_t areaAtPosition(const ovn::math::Vector4& position, float scale) {
  const AreaLoader* loader = AreaLoader::instance();
  // -1 covers a missing loader as well as a place outside every area. The index is the loader's
  // own and is of no use to a caller, so the next line exchanges it for the area's name id.
  const std::int32_t index = loader ? loader->findAreaAt(position, scale) : -1;
  // An index of 0 or more can only have come from the loader, so the loader needs no second test.
  // The cast keeps the bits of the id, and areaGroundHeight turns them back when it gets the id.
  return index >= 0 ? static_cast<std::int32_t>(loader->getAreaNameId(index)) : -1;
}

// Has three answers. -1 means that the area has no height map, so the caller has to find the
// ground in another way. 0 means that there is a map but no height at this place, and 1 that
// height has been set.
std::int32_t areaGroundHeight(std::int32_t areaId, const ovn::math::Vector4& position, float& height) {
  const AreaLoader* loader = AreaLoader::instance();
  const AreaResourceMap* map = loader ? loader->findMapResource(static_cast<std::uint32_t>(areaId)) : nullptr;
  if (!map || !map->hasHeightMap()) return -1;
  return map->queryHeight(position, height) ? 1 : 0;
}

// The two creators are set by position, the support controller first and the hero AI second.
// Exchanged, they would still compile if their types agree, and each role would get the other's
// controller.
const Hero::RoleControllers kRoleControllers = {&createSupportController, &createHeroAiController};

// An enemy's held reaction shot ends and reads as a shot.
const Actor_EnemyBase::HeldShotOperations kHeldShotOperations = {
    [](ActorBase& shot, bool silent, std::int32_t endKind) {
      // An actor that is no shot is left alone, so the enemy may pass what it holds without asking
      // for its class first.
      if (auto* held = dynamic_cast<ShotBase*>(&shot)) held->end(silent, endKind);
    },
    [](const ActorBase& shot) {
      const auto* held = dynamic_cast<const ShotBase*>(&shot);
      // -1 is given for an actor that is no shot.
      return held ? held->getKind() : -1;
    },
    [](const ActorBase& shot) {
      const auto* held = dynamic_cast<const ShotBase*>(&shot);
      // Prefers the point the shot came from. An actor that is no shot has none, and its own
      // position is used in its place, so the enemy gets a usable point in both cases.
      return held ? held->getOrigin() : shot.getPosition();
    },
};

// The hooks let the enemy manager work on hero units through ActorBase alone. Each one tries the
// cast to Hero itself and leaves other actors as they are, and the order has to follow the members
// of HeroUnitHooks.
const EnemyManager::HeroUnitHooks kHeroUnitHooks = {
    [](ActorBase& hero, std::int32_t level) {
      if (auto* h = dynamic_cast<Hero*>(&hero)) h->setStrengthRank(level);
    },
    [](const ActorBase& hero) {
      const auto* h = dynamic_cast<const Hero*>(&hero);
      return h ? h->getStrengthRank() : 0;
    },
    // A percentage of -1 (or any below 0) lifts the lock.
    [](ActorBase& hero, float percentage) {
      // A percentage becomes a ratio: 25 is stored as 0.25. 0 gives 0.0 just as -1 does, so a lock
      // at 0 percent cannot be told from no lock.
      if (auto* h = dynamic_cast<Hero*>(&hero)) h->setHpFloorRatio(percentage > 0.0f ? percentage * 0.01f : 0.0f);
    },
    // The hero actors the enemy commands remove leave the battle as heroes do.
    [](ActorBase& hero) {
      auto* leaving = dynamic_cast<Hero*>(&hero);
      if (leaving) leaving->removeFromBattle();
      // True says that the hero has been taken out the heroes' way. False means that the actor was
      // no hero, and the caller still has to remove it.
      return leaving != nullptr;
    },
};

}  // namespace

// Only registers addresses and functions and makes no task itself, so it can run before the task
// tree exists. The creators given here are called later, when the engine, the boot or a stage
// wants its tasks. Whatever is added here also needs its line in uninstallGameStart.
void installGameStart() {
  ovn::Application::setGameServices(&kServices);
  ovn::TopPriorityTask::setGameTasks(&kSystemTasks);
  GameTask::setServices(&kGameTaskServices);
  // The sound manager makes the effect sequencer its child.
  SoundManager::setEffectSequencerCreator([](ovn::TaskBase* parent) { EffectSequencer::create(parent); });
  // The tables are handed over by address. They are constants of this program part and outlive the
  // objects that use them.
  SoundManager::setServices(&kSoundServices);
  SoundStream::setServices(&kStreamServices);
  // The actor manager creates heroes, which sit above it.
  ActorManager::setHeroClass(&Hero::kManagerClass);
  // How a peer's hero took a hit reaches its copies here.
  EventPacketManager::setReceiver(kEventTypeHitForward, &Hero::receiveForwardedHit);
  // and how a peer's stage blows heroes off or respawns them.
  EventPacketManager::setReceiver(Hero::kEventTypeHeroRespawn, &Hero::receiveRespawnPacket);
  // and what a peer's hero does with its weapon parts.
  Hero::setEventReceivers(true);
  // its hit counts and defeats, its area jumps,
  Hero::setProgressReceivers(true);
  Hero::setPresenceReceivers(true);
  // A peer's hero ending its gatling volley ends its copies here.
  Shot_QuzGatling::setVanishReceiver(true);
  // A peer's minion removed, and its death effect, reach its copy here.
  Actor_EnemyBase::setNetworkReceivers(true);
  // The sync records peers send reach their actors on the task thread.
  SyncStateQueue::setApplier(&applySyncRecord);
  // and the actors fill the blocks their network objects send.
  NetObject::setSyncWriter(&writeSyncRecord);
  // A member that leaves the session leaves its hero to the machine that
  // keeps it.
  NetMatching::setMemberLeaveHandler([](void* actor) {
    // The pointer must be the ActorBase pointer itself that was handed over as void. A cast from
    // void moves no address, so a pointer to another base of the same object would be read wrongly
    // here.
    auto* base = static_cast<ActorBase*>(actor);
    // The class bit is tested first, and the cast to Hero then confirms it. A member's actor that
    // is no hero is not marked and stays as it is.
    if (auto* hero = (base->getClassBits() & ActorBase::kClassHero) ? dynamic_cast<Hero*>(base) : nullptr) hero->markNetworkLeave();
  });
  // A defeated enemy's drops go to the item drops too.
  static const Actor_EnemyBase::ItemDrops enemyDrops{
      [](std::int32_t kind, const ovn::math::Vector4& position, std::int32_t area, std::uint32_t mask, bool flag,
         bool retry) {
        ItemDropManager* drops = ItemDropManager::getInstance();
        // The item drops take the position before the kind, the reverse of the order in which the
        // enemy passes them. The mask changes its type but keeps its bits. -1 means that there is
        // no drop manager and so no drop.
        return drops ? drops->rollEnemyDrop(position, kind, area, static_cast<std::int32_t>(mask), flag, retry) : -1;
      },
      [](const ovn::math::Vector4& position, std::int32_t area, std::uint32_t mask, std::int32_t kind,
         std::int32_t value) {
        // The fixed kind and value come last here, while the roll above takes the kind second. The
        // two calls must not be matched by position.
        if (ItemDropManager* drops = ItemDropManager::getInstance()) {
          drops->dropKind(position, area, static_cast<std::int32_t>(mask), kind, value);
        }
      }};
  // enemyDrops is a static local, so this address stays valid after the function has returned. An
  // ordinary local would leave the enemies with a pointer into a stack frame that is gone.
  Actor_EnemyBase::setItemDrops(&enemyDrops);
  // A player's hero told to use an item (180033) uses it through the item
  // rules.
  Hero::setItemUser([](std::int32_t item, Hero& hero, const ovn::math::Vector4&, std::int32_t value) {
    // The hero is passed as the one who uses the item, and the position is not needed for that.
    // Without the item data the request ends here and the item has no effect.
    if (const ItemData* items = ItemData::getInstance()) items->useItem(item, &hero, 0, value, false);
  });
  // A hero leaving the battle leaves its drop to the item drops.
  Hero::setItemDropper([](const ovn::math::Vector4& position, std::int32_t charaKind, std::int32_t itemId,
                          std::int32_t area, std::uint32_t subAreaMask) {
    ItemDropManager* drops = ItemDropManager::getInstance();
    if (!drops) return;
    const auto mask = static_cast<std::int32_t>(subAreaMask);
    // A negative item id leaves the drop to chance, and the character kind decides what may come.
    // Any other id drops just that item: -1 rolls for charaKind, 5 drops kind 5 without a roll.
    if (itemId < 0) {
      drops->rollEnemyDrop(position, charaKind, area, mask, false, false);
    } else {
      // No value comes with a hero's drop, so -1 is passed for it.
      drops->dropKind(position, area, mask, itemId, -1);
    }
  });
  // and the item rules cast a hero's charm skills.
  Hero::setCharmSkillCaster([](std::int32_t id, std::int32_t slot, ActorBase* caster, bool replay) {
    if (const ItemData* items = ItemData::getInstance()) items->castCode(id, slot, caster, replay);
  });
  // The hero's support and AI controllers sit above the hero.
  Hero::setRoleControllers(&kRoleControllers);
  StageSequenceBase::setActorAddEffectCreator([](ovn::TaskBase* parent) { ActorAddEffect::createInstance(parent); });
  // The enemy side sits above the area resources that hand it their files.
  AreaEnemyLink::install(&EnemyAreaManager::areaLink());
  // and above the territory, which tells it about the areas.
  TerritoryEnemyLink::install(&EnemyManager::territoryLink());
  // So do the gadgets, which area resources load.
  AreaGadgetLink::install(&GadgetManager::areaLink());
  // and the stage rules find their capture points and magic bases there.
  installRulesGadgetLink(&GadgetManager::rulesLink());
  // The host's capture points and magic bases tell the other machines their
  // capturer and health.
  CapturePacketReceiver::install(&Gimmick_CapturePoint::applyCapturePacket);
  HealthPacketReceiver::install(&GimmickGadgetBase::applyHealthPacket);
  // The capture point's capturer is the team that holds the area point,
  // which the match clock keeps for the area gauge.
  Gimmick_CapturePoint::setHolderSink([](std::int32_t team) {
    // Without the clock the change is dropped, so a team that takes the point before the clock
    // exists is not made known later.
    if (TeamPointManager* clock = TeamPointManager::getInstance()) clock->setHolderTeam(team);
  });
  // From here on the boot takes its steps from kBootSteps. This has to happen before the boot
  // begins, since the databases are created in those steps.
  ovn::BootTask::setGameSteps(&kBootSteps);
  ovn::setLoadingScreenQuery(&vask::NowLoadingTask::isLoadingScreenShowing);
  setFlowServices(&kFlowServices);
  setBattleServices(&kBattleServices);
  setOnlineBattleServices(&kOnlineBattleServices);
  // The network task starts an online period with the online game task.
  NetTask::setOnlineGameCreator([](NetTask* parent) { MultiGameTask::createInstance(parent); });
  // Lets the network monitor pause or end the current scene, although the scenes lie above the
  // network modules and cannot be included there.
  NetMonitorTask::setSceneHooks(&kMonitorSceneHooks);
  TrophyTask::setBondLevelFunction(&getKizunaLevel);
  TrophyTask::setCostumeFunction(&bondAndStageCostumes);
  DeadCamera::setServices(&kDeadCameraServices);
  CameraUnitCOM::setEnemyCulling(&cullEnemiesOfPlayerGroup);
  // The world is an object of its own and not const, unlike the tables, because the free camera
  // also acts on the characters through it.
  CameraUnitFREE::setWorld(&freeCameraWorld);
  SceneEffectArea::setServices(&kSceneLookServices);
  // A pause freezes the system tasks, which sit above the pause task.
  PauseTask::setSystemTasks([](ovn::TaskBase* (&out)[PauseTask::kSystemTaskCount]) {
    // The list is filled when the pause task asks for it and not at installation, when these tasks
    // do not exist yet. Nothing is stored, so a task that has been made anew in the meantime is
    // found as well. The six places must agree with kSystemTaskCount.
    out[0] = ActorManager::getInstance();
    out[1] = SceneEffectArea::getInstance();
    out[2] = EventManager::getInstance();
    out[3] = EventDelayUpdateTask::getInstance();
    out[4] = Event3dManager::getInstance();
    out[5] = CameraController::getInstance();
  });
  // The actors' ground probes ask the area maps first; a master placed
  // without an area asks the areas where it stands.
  setAreaHeightSource(&areaGroundHeight);
  // The two work together: this one finds the id of the area at a position, and areaGroundHeight
  // takes such an id to read the height there.
  setAreaLookup(&areaAtPosition);
  // The actor manager's messages, loader and HP bars ask the enemy side.
  setEnemySide(&EnemyManager::actorSide());
  // The event runtime asks the floors above it.
  setEventServices(&kEventServices);
  setTextCommandServices(&kTextCommandServices);
  setEventSubTaskServices(&kEventSubTaskServices);
  installEventCharacterServices(true);
  setEventStageServices(&kEventStageServices);
  // The invoker makes and drives its event actors through their factory.
  setEventActorSide(&EventActorFactory::invokerSide());
  // The 3D cut scenes drive the stage's characters, fighters and camera.
  setEvent3dServices(&event3dGameServices());
  GameTimer::setHolds(&kGameTimerHolds);
  setDialogServices(&kDialogServices);
  setCharaPictureServices(&kCharaPictureServices);
  setNetworkViewServices(&kNetworkViewServices);
  MdlEnemyHP::setServices(&kMdlEnemyHPServices);
  // This table comes from a function that belongs to the minimap's drawer, so no address is taken
  // here.
  IngamePauseMinimapManager::setServices(pauseMinimapServices());
  setActiveSkillIconServices(&kActiveSkillIconServices);
  setSidemissionServices(&kSidemissionServices);
  setStageSelectViewServices(&kStageSelectViewServices);
  StageResultView::setServices(&kStageResultViewServices);
  // The heroes' warp and event states ask the gadget side.
  setGadgetSide(&GadgetManager::actorSide());
  // The heroes tell the battle HUD of their skill lock and their panels.
  setBattleHudSide(&heroHudSide());
  // The pause menu hides the HUD's elements and takes sound mix state 2
  // while it is open, and opens over no page of the home base's menu but
  // the top levels.
  PauseMenuTask::setServices(&kPauseMenuServices);
  PauseMenuPages::setMakers(&kPauseMenuPageMakers);
  setTutorialListServices(&kTutorialListServices);
  PauseMenuTask::setPages(PauseMenuPages::pageTable());
  // The HUD elements draw only while the event runtime lets the HUD show.
  HudBase::setEventGate([] {
    const EventManager* events = EventManager::getInstance();
    // Without an event manager the HUD may draw, so a scene that has no events does not lose it.
    return !events || events->isHudAllowed();
  });
  // The command spells' menu and warp list are the HUD's views.
  Reijyu::setViewMaker(&makeReijuViews);
  // Enemies run a binary command set on the player, a JSON command file on
  // the enemy runtime.
  Actor_EnemyBase::setMotionCommandMaker(&EnemyMotionCommand::makeForEnemy);
  // The enemy kinds and battle units make their controllers by kind.
  Actor_EnemyBase::setControllerMaker(&makeEnemyController);
  // A hit under the third timed modifier asks the heroes' attribute groups.
  Actor_EnemyBase::setHeroAttributeAnswer(&Hero::damageGroupOf);
  Actor_EnemyBase::setHeldShotOperations(&kHeldShotOperations);
  // A battle unit's forced defeat credits the player's hero with the kill.
  EnemyUnitBase::setDefeatCredit([](ActorBase* hero, ActorBase* enemy, std::uint32_t kindBits) {
    // Only a Hero keeps a count of its hits, so an actor of another class gets no credit and the
    // defeat still takes place.
    if (auto* credited = dynamic_cast<Hero*>(hero)) credited->registerHit(enemy, 0, true, 70, kindBits);
  });
  EnemyManager::setTowerAiMaker(&makeControlTowerAi);
  // The hero units' rampage level is the hero's strength rank; their damage
  // lock its hit-point floor.
  EnemyManager::setHeroUnitHooks(&kHeroUnitHooks);
  // Mobs take the event states of the fight code.
  Actor_Mob::setEventStateMaker(&makeEventState);
  // Every character registers the shared fake float of the damage states.
  ActorMajor::setFakeFloatDamageCreator([](ActorMajor* owner, std::uint32_t) -> StateBase* {
    // The state number is left unnamed because this creator makes one kind of state only. The
    // owner is all that the state needs, and the receiver gets the new object to keep.
    return new ("State_Fake_FloatDamage") State_Fake_FloatDamage(owner);
  });
  // The masters, the cache actors, the mobs and the gadgets run their binary command
  // files on the player (owner time factor, no debug lines).
  const auto makePlayer = [](ActorBase& owner) -> MotionCommandRuntime* {
    // The lambda captures nothing, so the four classes below can keep it after this function has
    // returned. Each call makes a player of its own for the owner it is given.
    return new MotionCommandPlayer(&owner, 0, true, 0);
  };
  Actor_Master::setMotionCommandMaker(makePlayer);
  ActorCacheModel::setMotionCommandMaker(makePlayer);
  Actor_Mob::setMotionCommandMaker(makePlayer);
  GadgetBase::setMotionCommandMaker(makePlayer);
  // Masters and mobs of a hero kind draw their weapons as the heroes do.
  WeaponPartDrawer::setMaker([](ActorSimpleModel& owner) -> WeaponPartDrawer* { return new ARMSDRAW(&owner); });
  // Everything that fires projectiles reaches the shots, which sit above it.
  ShotLaunchParam::setLauncher(&launchShot);
  // An event stop of the enemies stops the dropped items' effects too.
  EnemyManager::setEventStopListener([](bool stopped) {
    // Passes both directions on: true stops the effects and false lets them run again, so they
    // follow the enemies' own stop.
    if (ItemDropManager* drops = ItemDropManager::getInstance()) drops->stopBoxEffects(stopped);
  });
}

// Takes registrations back by setting them to null or false. The tables themselves are constants
// and are not destroyed, so installGameStart can be called again later. Tasks and databases are
// not touched here: this removes only the ways by which lower modules reach the upper ones.
void uninstallGameStart() {
  ShotLaunchParam::setLauncher(nullptr);
  EnemyManager::setEventStopListener(nullptr);
  setAreaHeightSource(nullptr);
  setAreaLookup(nullptr);
  setEnemySide(nullptr);
  setEventServices(nullptr);
  setTextCommandServices(nullptr);
  setEventSubTaskServices(nullptr);
  // False makes the other module set its table to null, so this has the same effect as the
  // neighbouring calls with nullptr.
  installEventCharacterServices(false);
  setEventStageServices(nullptr);
  setEventActorSide(nullptr);
  setEvent3dServices(nullptr);
  GameTimer::setHolds(nullptr);
  setDialogServices(nullptr);
  setCharaPictureServices(nullptr);
  setNetworkViewServices(nullptr);
  MdlEnemyHP::setServices(nullptr);
  IngamePauseMinimapManager::setServices(nullptr);
  PauseMenuTask::setServices(nullptr);
  // The pages and the makers that fill them are separate registrations, so both have to be
  // withdrawn along with the services of the pause menu.
  PauseMenuTask::setPages(nullptr);
  PauseMenuPages::setMakers(nullptr);
  setTutorialListServices(nullptr);
  setActiveSkillIconServices(nullptr);
  setSidemissionServices(nullptr);
  setStageSelectViewServices(nullptr);
  StageResultView::setServices(nullptr);
  setGadgetSide(nullptr);
  setBattleHudSide(nullptr);
  Reijyu::setViewMaker(nullptr);
  Actor_EnemyBase::setMotionCommandMaker(nullptr);
  Actor_EnemyBase::setControllerMaker(nullptr);
  Actor_EnemyBase::setHeroAttributeAnswer(nullptr);
  Actor_EnemyBase::setHeldShotOperations(nullptr);
  EnemyUnitBase::setDefeatCredit(nullptr);
  EnemyManager::setTowerAiMaker(nullptr);
  EnemyManager::setHeroUnitHooks(nullptr);
  Actor_Master::setMotionCommandMaker(nullptr);
  Actor_Mob::setEventStateMaker(nullptr);
  ActorMajor::setFakeFloatDamageCreator(nullptr);
  ActorCacheModel::setMotionCommandMaker(nullptr);
  Actor_Mob::setMotionCommandMaker(nullptr);
  GadgetBase::setMotionCommandMaker(nullptr);
  WeaponPartDrawer::setMaker(nullptr);
  ovn::Application::setGameServices(nullptr);
  ovn::TopPriorityTask::setGameTasks(nullptr);
  GameTask::setServices(nullptr);
  SoundManager::setEffectSequencerCreator(nullptr);
  SoundManager::setServices(nullptr);
  SoundStream::setServices(nullptr);
  ActorManager::setHeroClass(nullptr);
  // A receiver is tied to its event type, so the type has to be named again here. Clearing one
  // leaves the receivers of the other types in place.
  EventPacketManager::setReceiver(kEventTypeHitForward, nullptr);
  EventPacketManager::setReceiver(Hero::kEventTypeHeroRespawn, nullptr);
  // These receivers are switched by a flag, because the class registers its own functions. The
  // ones that were given as functions are cleared with null instead.
  Hero::setEventReceivers(false);
  Hero::setProgressReceivers(false);
  Hero::setPresenceReceivers(false);
  Shot_QuzGatling::setVanishReceiver(false);
  Actor_EnemyBase::setNetworkReceivers(false);
  SyncStateQueue::setApplier(nullptr);
  NetObject::setSyncWriter(nullptr);
  NetMatching::setMemberLeaveHandler(nullptr);
  Hero::setItemDropper(nullptr);
  Hero::setItemUser(nullptr);
  // Removes the address of the static table that installGameStart keeps for the enemies' drops.
  // The table itself stays until the program ends.
  Actor_EnemyBase::setItemDrops(nullptr);
  Hero::setCharmSkillCaster(nullptr);
  StageSequenceBase::setActorAddEffectCreator(nullptr);
  AreaEnemyLink::install(nullptr);
  TerritoryEnemyLink::install(nullptr);
  AreaGadgetLink::install(nullptr);
  installRulesGadgetLink(nullptr);
  CapturePacketReceiver::install(nullptr);
  Gimmick_CapturePoint::setHolderSink(nullptr);
  HealthPacketReceiver::install(nullptr);
  // The boot steps lose their table too, so a boot started after this point needs installGameStart
  // to have run again.
  ovn::BootTask::setGameSteps(nullptr);
  ovn::setLoadingScreenQuery(nullptr);
  setFlowServices(nullptr);
  setBattleServices(nullptr);
  setOnlineBattleServices(nullptr);
  NetTask::setOnlineGameCreator(nullptr);
  NetMonitorTask::setSceneHooks(nullptr);
  TrophyTask::setBondLevelFunction(nullptr);
  TrophyTask::setCostumeFunction(nullptr);
  DeadCamera::setServices(nullptr);
  CameraUnitCOM::setEnemyCulling(nullptr);
  CameraUnitFREE::setWorld(nullptr);
  SceneEffectArea::setServices(nullptr);
  PauseTask::setSystemTasks(nullptr);
}

}  // namespace vask
