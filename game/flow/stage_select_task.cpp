#include "game/flow/stage_select_task.h"

#include "game/flow/sequence_param.h"

namespace vask {
namespace {

StageSelectTask* instance = nullptr;

}  // namespace

StageSelectTask* StageSelectTask::createInstance(ovn::TaskBase* parent, const StageSelectSequenceParam& param) {
  if (!parent) return nullptr;
  instance = new ("StageSelectTask") StageSelectTask(parent, param);
  return instance;
}

StageSelectTask* StageSelectTask::getInstance() { return instance; }

StageSelectTask::StageSelectTask(ovn::TaskBase* parent, const StageSelectSequenceParam& param)
    : GameSequenceBase(parent, "StageSelectTask"), flag_(param.flag) {}

StageSelectTask::~StageSelectTask() {
  if (instance == this) instance = nullptr;
}

}  // namespace vask
