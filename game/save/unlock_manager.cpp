#include "game/save/unlock_manager.h"

#include "game/save/user_slot_data.h"

namespace vask {
namespace {

UnlockManager* instance = nullptr;

}  // namespace

UnlockManager* UnlockManager::create(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("UnlockManager") UnlockManager(parent);
  return instance;
}

UnlockManager* UnlockManager::getInstance() { return instance; }

UnlockManager::~UnlockManager() {
  if (instance == this) instance = nullptr;
}

void UnlockManager::build() {
  if (isActive()) built_ = true;
}

std::int32_t UnlockManager::checkAll(UserSlotData&, bool, bool) { return 0; }

void checkUnlocks(UserSlotData& record) {
  UnlockManager* manager = UnlockManager::getInstance();
  if (!manager) return;
  manager->checkAll(record, !record.isChecked(), false);
  record.markChecked();
}

void checkArmedUnlocks(UserSlotData& record) {
  if (UnlockManager* manager = UnlockManager::getInstance()) manager->checkAll(record, false, true);
}

}  // namespace vask
