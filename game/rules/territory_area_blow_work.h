#pragma once
// The territory-area-blow work: turns a territory request into an area-blow
// presentation served by the area invasion effect.
//
// A queued work ("MessageControlTerritoryAreaBlowWork", category 1024) that
// listens to 200020 and holds presentation channel 16. Each request runs
// ControlCommandTerritoryAreaBlow: its one trigger asks 200022 with a copy of
// the request's payload and waits for 200023 with tag 0; the work then
// replies {1024, 200021} with the request's tag. Requests arriving together
// run one after another.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "game/rules/control_command_base.h"
#include "game/rules/message_control_work.h"

namespace vask {

namespace territory_area_blow {
inline constexpr std::int32_t kCategory = 1024;
inline constexpr std::int32_t kRequest = 200020;
inline constexpr std::int32_t kReply = 200021;
inline constexpr std::int32_t kBlow = 200022;      // asked of the area invasion effect
inline constexpr std::int32_t kBlowDone = 200023;  // its answer
inline constexpr std::int32_t kChannel = 16;
}  // namespace territory_area_blow

class ControlCommandTerritoryAreaBlow : public ControlCommandBase {
public:
  ControlCommandTerritoryAreaBlow();
  // Hands the request's payload to the trigger.
  void onStart(const messageData& request) override;

private:
  std::int32_t blowTrigger_ = -1;
};

class MessageControlTerritoryAreaBlowWork : public MessageControlRequestWork {
public:
  explicit MessageControlTerritoryAreaBlowWork(ovn::TaskBase* parent);
  std::int32_t replyCodeFor(std::int32_t code) override;
};

}  // namespace vask
