/*
 * Registers one command on the work and one trigger in the command, both at construction, and from
 * then on only data moves. onStart uses the trigger number kept from construction to pass on the
 * request's payload. That has to happen before the trigger is armed, because arm builds its query
 * from the stored copy.
 */
#include "game/rules/territory_area_blow_work.h"

namespace vask {

namespace {

// Asks for the blow with the payload the command hands over.
class AreaBlowTrigger : public MessageControlTrigger {
public:
  AreaBlowTrigger() : MessageControlTrigger(territory_area_blow::kCategory, 0) {}
  void setData(const appendData& data) override { data_ = data; }
  void arm(MessageQuery& query) override {
    query.setQuery(territory_area_blow::kBlow, territory_area_blow::kBlowDone, data_);
  }

private:
  appendData data_;
};

}  // namespace

ControlCommandTerritoryAreaBlow::ControlCommandTerritoryAreaBlow()
    : ControlCommandBase(territory_area_blow::kCategory, territory_area_blow::kRequest, -1, 0) {
  blowTrigger_ = addTriggerInNewPhase(new ("MessageControlClass") AreaBlowTrigger());
}

void ControlCommandTerritoryAreaBlow::onStart(const messageData& request) {
  passTriggerData(blowTrigger_, request.data);
}

MessageControlTerritoryAreaBlowWork::MessageControlTerritoryAreaBlowWork(ovn::TaskBase* parent)
    : MessageControlRequestWork(parent, "", territory_area_blow::kCategory, territory_area_blow::kRequest, 0,
                                territory_area_blow::kChannel, 0, 0) {
  addCommand(new ("MessageControlClass") ControlCommandTerritoryAreaBlow());
}

// Ignores the code passed in, so whatever is asked gets the same reply code.
std::int32_t MessageControlTerritoryAreaBlowWork::replyCodeFor(std::int32_t) { return territory_area_blow::kReply; }

}  // namespace vask
