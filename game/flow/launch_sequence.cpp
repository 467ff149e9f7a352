/*
 * Creates a scene that posts its own finish message as soon as it is made, and copies the saved
 * hero and vibration setting into their tasks.
 */
#include "game/flow/launch_sequence.h"

#include "engine/app/message/message_send.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/stage/game_task.h"
#include "game/ui/vibration_control_task.h"

namespace vask {

LaunchSequence* LaunchSequence::createInstance(ovn::TaskBase* parent) {
  // Returns before the message is posted, so a failed creation ends no scene.
  if (!parent) return nullptr;
  auto* scene = new ("LaunchSequence") LaunchSequence(parent);
  message::sendMessageWithInt({1, ovn::SequenceController::kCodeFinishUnit, 0}, 1, false, 0);
  return scene;
}

void LaunchSequence::onApplyUserData(UserOptions& options, UserSlotData& record) {
  if (GameTask* game = GameTask::getInstance()) game->setPlayerCharaKind(record.selectedHeroId());
  if (VibrationControlTask* vibration = VibrationControlTask::getInstance()) {
    vibration->setEnabled(options.vibration != 0);
  }
}

}  // namespace vask
