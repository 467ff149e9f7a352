#pragma once
// GameSequenceController: the game's sequence controller, a child of
// RootTask made by the boot task.
//
// It builds the graph of the game's scene units and launches the next one
// when the controller goes idle. So far no scene unit exists: the
// controller builds none, stays settling after its start and pumps the
// message queues every frame, which is what the running game needs of it
// until the scenes come.
//
// Threads: MainThread (task code).

#include "engine/app/message/sequence_controller.h"

namespace vask {

class GameSequenceController final : public ovn::SequenceController {
public:
  // Allocates (tag "GameSequenceController", heap 0) and constructs it
  // under parent; nothing without a parent.
  static GameSequenceController* create(ovn::TaskBase* parent);

private:
  explicit GameSequenceController(ovn::TaskBase* parent) : SequenceController(parent) {}
  void setupUnits(ovn::SequenceHolder* holder) override;
  void onIdle() override;
};

}  // namespace vask
