/*
 * Keeps one save and load menu and a flag for whether it stands open: openAutosaveNotice raises
 * the flag, the next execute lowers it, and the import calls merely count what they were handed.
 */
#include "game/menu/option/save_load_menu_task.h"

namespace vask {
namespace {

SaveLoadMenuTask* instance = nullptr;

}  // namespace

SaveLoadMenuTask* SaveLoadMenuTask::createInstance(ovn::TaskBase* parent, std::int32_t page) {
  // A later call returns the existing menu and ignores both arguments, even a different page.
  if (!instance && parent) instance = new ("SaveLoadMenuTask") SaveLoadMenuTask(parent, page);
  return instance;
}

SaveLoadMenuTask* SaveLoadMenuTask::getInstance() { return instance; }

SaveLoadMenuTask::~SaveLoadMenuTask() {
  if (instance == this) instance = nullptr;
}

void SaveLoadMenuTask::execute(float) { open_ = false; }

void SaveLoadMenuTask::openAutosaveNotice() {
  if (page_ == kSavePage && !autosave_) return;
  open_ = true;
}

void SaveLoadMenuTask::importSaveData(const UserOptions&, const UserSlotData&) { ++userDataApplied_; }

void SaveLoadMenuTask::importSlot(std::int32_t index, const UserSlotData&) {
  if (index >= 0 && index < kSlotCount) ++slotsApplied_[index];
}

std::int32_t SaveLoadMenuTask::slotApplied(std::int32_t index) const {
  return index >= 0 && index < kSlotCount ? slotsApplied_[index] : 0;
}

}  // namespace vask
