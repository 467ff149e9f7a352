/*
 * Runs a small menu around one save and load page, with a yes/no question put first when the menu
 * is there to save. openAutosaveNotice starts either path, and update, run after the base class in
 * both execute and executePaused, turns the dialog's answer and the page's state into the flags
 * isDone reads. The import methods write save data into settings_ and hand it to whichever pages
 * exist, so data may arrive before or after the page is made.
 */
#include "game/flow/save_load_menu_task.h"

#include "engine/core/name_id.h"
#include "game/flow/option_save_load.h"
#include "game/flow/pause_menu_pages.h"
#include "game/menu/option/option_page_values.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"

namespace vask {
namespace {

SaveLoadMenuTask* saveLoadMenuTaskInstance = nullptr;

}  // namespace

SaveLoadMenuTask* SaveLoadMenuTask::createInstance(ovn::TaskBase* parent, std::int32_t page) {
  // With an instance alive both arguments are ignored: the caller gets the old menu with its old
  // kind.
  if (!saveLoadMenuTaskInstance && parent)
    saveLoadMenuTaskInstance = new ("SaveLoadMenuTask::instance__") SaveLoadMenuTask(parent, page);
  return saveLoadMenuTaskInstance;
}

SaveLoadMenuTask* SaveLoadMenuTask::getInstance() { return saveLoadMenuTaskInstance; }

SaveLoadMenuTask::SaveLoadMenuTask(ovn::TaskBase* parent, std::int32_t page)
    : MenuTaskBase(parent, kNoPage, kSceneKept), page_(page) {}

SaveLoadMenuTask::~SaveLoadMenuTask() {
  if (saveLoadMenuTaskInstance == this) saveLoadMenuTaskInstance = nullptr;
}

bool SaveLoadMenuTask::resetToLoaded(std::int32_t page, std::int32_t hostKind) {
  if (closeState_ != 0 || !hasFlags(kFlagActive) || isDeadInTree()) return false;
  OptionSaveLoad* existing = page51();
  // The page is asked before a member changes here, so its refusal leaves the menu as it was.
  if (existing && !existing->resetToLoaded(hostKind)) return false;
  settings_ = OptionSettingData();
  page_ = page;
  noticePending_ = 0;
  noticeAnswered_ = 0;
  finished_ = 1;
  autosave_ = 1;
  shown_ = 0;
  previousPageId_ = kNoPage;
  currentPageId_ = startPageId_;
  requestedPageId_ = kNoPage;
  // Hands over the emptied profiles, so the page does not go on with slots of the earlier use.
  if (existing) existing->setSlots(settings_.currentProfile, settings_.slotProfiles);
  return true;
}

// Ready at once: the menu lives with its scene, whose load must not wait
// for it; its page loads by itself and opens once loaded.
bool SaveLoadMenuTask::query() {
  if (loadStep_ == 0) {
    startMenu();
    loadStep_ = 1;
  }
  return true;
}

void SaveLoadMenuTask::execute(float dt) {
  MenuTaskBase::execute(dt);
  update();
}

void SaveLoadMenuTask::executePaused(float dt) {
  MenuTaskBase::executePaused(dt);
  update();
}

OptionSaveLoad* SaveLoadMenuTask::page51() const {
  return static_cast<OptionSaveLoad*>(findPage(OptionSaveLoad::kPageId));
}

OptionSaveLoad* SaveLoadMenuTask::createPage(std::int32_t hostKind) {
  // A page already there keeps its host kind; hostKind counts only for a new one.
  if (OptionSaveLoad* existing = page51()) return existing;
  auto* page = new ("OptionSaveLoad") OptionSaveLoad(this, hostKind);
  page->setSlots(settings_.currentProfile, settings_.slotProfiles);
  addPage(page);
  return page;
}

void SaveLoadMenuTask::openAutosaveNotice() {
  if (page_ == kLoadPage) {
    createPage(OptionSaveLoad::kHostTitle);
    finished_ = 0;
    shown_ = 1;
    changePage(kLoadPage);
    return;
  }
  // finished_ stays untouched here, so a new menu (finished_ 1) reports done at once.
  if (!autosave_) return;
  finished_ = 0;
  noticePending_ = 1;
  noticeAnswered_ = 0;
  // Made before the answer, so the page can load behind the question; update waits for its
  // kFlagActive after a yes and kills it after a no.
  createPage(OptionSaveLoad::kHostSavePrompt);
  openYesNoDialog(ovn::crc32String(kNoticeText), false, 0, false, 0);
  echoStep("save prompt: question");
}

void SaveLoadMenuTask::update() {
  if (noticePending_) {
    if (!noticeAnswered_) {
      if (isAnyDialogOpen()) return;
      // A dialog that left no result counts as a no, so only a definite yes leads to saving.
      if (!checkDialogExists(0, false) || getDialogResult(0) != kDialogResultYes) {
        // No: the page goes and the scene goes on without a save.
        echoStep("save prompt: answer no");
        if (OptionSaveLoad* page = page51()) {
          removePage(OptionSaveLoad::kPageId);
          page->kill();
        }
        noticePending_ = 0;
        finished_ = 1;
        return;
      }
      noticeAnswered_ = 1;
      echoStep("save prompt: answer yes");
    }
    // After a yes this may repeat for several frames: noticePending_ stays 1 until the page is
    // active.
    const OptionSaveLoad* page = page51();
    if (page && page->hasFlags(kFlagActive)) {
      changePage(kSavePage);
      noticePending_ = 0;
      noticeAnswered_ = 0;
      shown_ = 1;
    }
    return;
  }
  if (!shown_) return;
  const OptionSaveLoad* page = page51();
  if (!page || currentPageId_ != OptionSaveLoad::kPageId || !page->isActive()) {
    shown_ = 0;
    finished_ = 1;
  }
}

bool SaveLoadMenuTask::isDone() const {
  if (page_ == kLoadPage) return finished_ != 0;
  // Save prompt by steps: question open, finished_ 0 and noticePending_ 1; yes and page active,
  // noticePending_ 0 and shown_ 1; page closed, finished_ 1 and so done.
  return finished_ != 0 && !noticePending_ && !noticeAnswered_;
}

bool SaveLoadMenuTask::isLoadChosen() const {
  const OptionSaveLoad* page = page51();
  return page && page->isLoadChosen();
}

void SaveLoadMenuTask::importSaveData(const UserOptions& options, const UserSlotData& record) {
  option_values::importOptions(options, settings_);
  // Read from settings_, so it must follow importOptions.
  autosave_ = settings_.autosave != 0 ? 1 : 0;
  settings_.currentProfile = OptionSaveLoad::profileOf(record);
  refreshPage();
}

void SaveLoadMenuTask::importSlot(std::int32_t index, const UserSlotData& record) {
  SlotProfileData* slot = settings_.slotProfile(index);
  if (!slot) return;
  *slot = OptionSaveLoad::profileOf(record);
  refreshPage();
}

// The home base's pause menu shows the same slots.
void SaveLoadMenuTask::refreshPage() {
  if (OptionSaveLoad* page = page51()) page->setSlots(settings_.currentProfile, settings_.slotProfiles);
  if (PauseMenuPages* pause = PauseMenuPages::getInstance()) pause->refreshSaveLoad(settings_);
}

}  // namespace vask
