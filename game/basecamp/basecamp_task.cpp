#include "game/basecamp/basecamp_task.h"

#include "game/flow/sequence_param.h"

namespace vask {
namespace {

BasecampTask* instance = nullptr;

}  // namespace

BasecampTask* BasecampTask::createInstance(ovn::TaskBase* parent, const BasecampSequenceParam& param) {
  if (!parent) return nullptr;
  instance = new ("BasecampTask") BasecampTask(parent, param);
  return instance;
}

BasecampTask* BasecampTask::getInstance() { return instance; }

BasecampTask::BasecampTask(ovn::TaskBase* parent, const BasecampSequenceParam& param)
    : StageSequenceBase(parent, "BasecampTask", param), battleSetName_(param.thirdName) {}

BasecampTask::~BasecampTask() {
  if (instance == this) instance = nullptr;
}

}  // namespace vask
