#pragma once
// UnlockManager: the rules by which game progress opens content (stages,
// characters, modes, gallery entries, costumes, recipes): a list of unlock
// items checked against a user record, unlocking in the record what has
// become due and announcing it.
//
// The task, its build step and the check run over an empty item list (no
// rule file is read and no items are generated from the databases), so a
// check unlocks nothing.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class UserSlotData;

class UnlockManager : public ovn::TaskBase {
public:
  // The instance; created (tag "UnlockManager") under parent on the first
  // call with a parent.
  static UnlockManager* create(ovn::TaskBase* parent);
  static UnlockManager* getInstance();
  ~UnlockManager() override;

  // Builds the item list once the task is active.
  void build();
  bool isBuilt() const { return built_; }
  std::uint32_t itemCount() const { return 0; }
  // Unlocks in record every item that is due (armedOnly: only those armed
  // by a message); quiet announces nothing. Returns how many were unlocked.
  std::int32_t checkAll(UserSlotData& record, bool quiet, bool armedOnly);

private:
  explicit UnlockManager(ovn::TaskBase* parent) : TaskBase(parent, "UnlockManager", 0, 0) {}

  bool built_ = false;
};

// The full check the game flow runs on a record before it is saved: quiet
// while the record has never been checked, which it counts as checked
// afterwards. Nothing without an unlock manager.
void checkUnlocks(UserSlotData& record);
// The check of message 88: only the items a message armed, announced.
void checkArmedUnlocks(UserSlotData& record);

}  // namespace vask
