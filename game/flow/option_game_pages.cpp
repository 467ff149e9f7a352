/*
 * Moves play and camera settings between the working record, the entries shown in the option list
 * and the running game. Values are loaded before the page opens, read back on leaving and stored
 * during the close, where each running instance that is found gets its share. Turning item 8 off
 * adds a detour: leave() opens a question while the page stays active, frameHook() waits for the
 * answer, and storeValues() tells the base only if item8Confirmed_ is still set.
 */
#include "game/flow/option_game_pages.h"

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "game/camera/camera_controller.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/flow/action_part_task.h"
#include "game/flow/d2a_tutorial_list_screen.h"
#include "game/menu/option/option_hp_gauge_display.h"
#include "game/menu/option/option_page_values.h"
#include "game/flow/save_load_menu_task.h"
#include "game/save/user_camera_options.h"
#include "game/stage/game_task.h"
#include "game/ui/common_dialog.h"

namespace vask {
namespace {

constexpr std::int32_t kModeBasePause = 1;
constexpr std::int32_t kModeBaseOutsidePause = 2;
constexpr std::int32_t kModeBattlePause = 3;
constexpr std::int32_t kOptionPagesDialogYes = 1;

}  // namespace

// ---- OptionGame ----

OptionGame::OptionGame(ovn::TaskBase* parent, std::int32_t mode) : OptionListPage(parent, "OptionGame", kPageId, mode) {}

void OptionGame::loadValues(const OptionSettingData& record) {
  option_values::loadGameValues(entries(), record, ovn::getLanguageIndex(), mode());
  const SlotProfileData& profile = record.currentProfile;
  item8Shown_ = profile.gameItem8Shown != 0;
  item8Before_ = profile.gameItem8 != 0;
  // Cleared first so that a reload without the item-8 row can't keep an index from an earlier
  // load, which leave() would then use to read another entry.
  item8Index_ = -1;
  for (std::uint32_t i = 0; i < entries().count(); ++i) {
    if (entries()[i].itemId == kItem8) item8Index_ = static_cast<std::int32_t>(i);
  }
}

void OptionGame::openHook() {
  waitingDialog_ = false;
  item8Confirmed_ = false;
  OptionListPage::openHook();
}

void OptionGame::leave() {
  readBackValues();
  // Item 8 loads as 0 while it is on: any other value turned it off.
  const bool changed8 = item8Shown_ && item8Before_ && item8Index_ >= 0 &&
                        entries()[static_cast<std::uint32_t>(item8Index_)].value != 0;
  // Only a keep asks here. The row's value is inverted: with gameItem8 at 1 the row loads as 0,
  // and picking 1 makes changed8 true. A cancel falls through to the base, which has its own
  // question for edited values.
  if (isLeftByKeep() && changed8 && valuesChanged()) {
    item8Confirmed_ = true;
    waitingDialog_ = true;
    resetDialog(0);
    setDialogMessageId(ovn::crc32String(kItem8Question), 0);
    setDialogButtonsDecisionCancel(0);
    openDialog(true, 0, false, 0, true);
    return;
  }
  OptionPageBase::leave();
}

void OptionGame::frameHook(float dt) {
  OptionListPage::frameHook(dt);
  if (!waitingDialog_ || isAnyDialogOpen()) return;
  waitingDialog_ = false;
  // A yes goes straight to closing and not through leave() again, which would find the same change
  // and ask once more.
  if (getDialogResult(0) == kOptionPagesDialogYes) {
    nextPageId_ = backPage();
    setState(kStateClosing);
    return;
  }
  // Input was switched off before the question, so a no has to switch it on again or the page
  // would take no more keys.
  item8Confirmed_ = false;
  setInputEnabled(true);
}

void OptionGame::storeValues(OptionSettingData& record) {
  // The record is filled first, since what is applied below is read from the record and not from
  // the entries.
  option_values::storeGameValues(entries(), record);
  if (mode() == kModeBattlePause) {
    if (ActionPartTask* battle = ActionPartTask::getInstance()) {
      battle->setGameOption(0, record.gameSwitch1 != 0);
      battle->setGameOption(1, record.gameSwitch2 != 0);
      battle->setGameOption(2, record.gameSwitch3 != 0);
    }
    if (SaveLoadMenuTask* saves = SaveLoadMenuTask::getInstance()) saves->setAutosave(record.autosave != 0);
  }
  // Game item 4 is the HP-gauge display: 0 hides the gauges' frame and bar.
  OptionHpGaugeDisplay::set(record.gameChoice);
  if (ActionPartTask* battle = ActionPartTask::getInstance()) {
    battle->battleState().setHpGaugeOption(OptionHpGaugeDisplay::isOn());
  }
  if (GameTask* game = GameTask::getInstance()) {
    game->optionInt_ = record.gameChoice;
    game->eventAutoFlag_ = record.gameSwitch7;
  }
  if (Event3dManager* events = Event3dManager::getInstance()) events->setSubtitleOptionEnabled(record.gameSwitch9 != 0);
  const TutorialListServices* base = tutorialListServices();
  if (item8Confirmed_ && (mode() == kModeBasePause || mode() == kModeBaseOutsidePause) && base &&
      base->basecampExists && base->basecampExists()) {
    if (base->basecampFreeSelection) base->basecampFreeSelection(record.currentProfile.gameItem8 != 0);
    openDecisionDialog(ovn::crc32String(kItem8Changed), false, 0, false, 0);
  }
}

// ---- OptionCamera ----

OptionCamera::OptionCamera(ovn::TaskBase* parent, std::int32_t mode)
    : OptionListPage(parent, "OptionCamera", kPageId, mode) {}

void OptionCamera::loadValues(const OptionSettingData& record) {
  option_values::loadCameraValues(entries(), record);
}

void OptionCamera::storeValues(OptionSettingData& record) {
  option_values::storeCameraValues(entries(), record);
  // Built from the record after the store, so the camera gets the new values.
  if (CameraController* camera = CameraController::getInstance()) {
    camera->applyCameraOptions(option_values::cameraOptionsOf(record.camera));
  }
}

}  // namespace vask
