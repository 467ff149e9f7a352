#include "game/flow/launch_sequence.h"

#include "engine/app/message/message_send.h"

namespace vask {

LaunchSequence* LaunchSequence::createInstance(ovn::TaskBase* parent) {
  if (!parent) return nullptr;
  auto* scene = new ("LaunchSequence") LaunchSequence(parent);
  message::sendMessageWithInt({1, ovn::SequenceController::kCodeFinishUnit, 0}, 1, false, 0);
  return scene;
}

}  // namespace vask
