#include "game/hud/d2a_ingame_hud.h"

namespace vask {
namespace {
D2AIngameHUD* instance = nullptr;
}  // namespace

D2AIngameHUD* D2AIngameHUD::create(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("D2AIngameHUD") D2AIngameHUD(parent);
  return instance;
}

D2AIngameHUD* D2AIngameHUD::getInstance() { return instance; }

D2AIngameHUD::D2AIngameHUD(ovn::TaskBase* parent) : ovn::TaskBase(parent, "D2AIngameHUD", 0, 0) {
  ovn::CollisionParallelTask::setHud(this);
}

D2AIngameHUD::~D2AIngameHUD() {
  if (instance != this) return;
  ovn::CollisionParallelTask::setHud(nullptr);
  instance = nullptr;
}

}  // namespace vask
