#include "game/stage/game_task.h"

#include <atomic>

#include "game/save/user_slot_data.h"

namespace vask {

namespace {
GameTask* instance = nullptr;
std::atomic<bool> staffRollActive{false};
}  // namespace

bool isStaffRollActive() { return staffRollActive.load(std::memory_order_relaxed); }
void setStaffRollActive(bool active) { staffRollActive.store(active, std::memory_order_relaxed); }

GameTask* GameTask::create(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("GameTask") GameTask(parent);
  return instance;
}

GameTask* GameTask::getInstance() { return instance; }

GameTask::GameTask(ovn::TaskBase* parent) : ovn::TaskBase(parent, "GameTask", 0, 0) {}

GameTask::~GameTask() {
  if (instance == this) instance = nullptr;
}

void GameTask::setPlayer(PlayerActor* actor) {
  player_ = actor;
  if (actor) actor->markAsPlayer();
}

void GameTask::clearPlayer(const PlayerActor* actor) {
  if (!actor || actor == player_) player_ = nullptr;
}

ovn::WeakHandle& GameTask::getPlayerRef(ovn::WeakHandle& out) const {
  if (player_) {
    out = player_->getSelfHandle();
  } else {
    out.release();
  }
  return out;
}

void GameTask::applyUserData(const UserOptions&, const UserSlotData& record) {
  difficulty_ = record.difficulty();
  gender_ = record.masterGender();
}

}  // namespace vask
