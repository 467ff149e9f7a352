#include "game/flow/stage_sequence_base.h"

namespace vask {

namespace {
StageSequenceBase* instance = nullptr;
StageSequenceBase::ActorAddEffectCreator addEffectCreator = nullptr;
}  // namespace

void StageSequenceBase::setActorAddEffectCreator(ActorAddEffectCreator create) { addEffectCreator = create; }

StageSequenceBase* StageSequenceBase::getInstance() { return instance; }

StageSequenceBase::StageSequenceBase(ovn::TaskBase* parent, const char* name) : ovn::TaskBase(parent, name, 0, 0) {
  instance = this;
}

StageSequenceBase::~StageSequenceBase() {
  if (instance == this) instance = nullptr;
}

void StageSequenceBase::begin() {
  if (addEffectCreator) addEffectCreator(this);
}

}  // namespace vask
