#include "game/menu/overlay/d2a_unlock_info.h"

namespace vask {
namespace {

D2AUnlockInfo* instance = nullptr;

}  // namespace

D2AUnlockInfo* D2AUnlockInfo::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("D2AUnlockInfo") D2AUnlockInfo(parent);
  return instance;
}

D2AUnlockInfo* D2AUnlockInfo::getInstance() { return instance; }

D2AUnlockInfo::~D2AUnlockInfo() {
  if (instance == this) instance = nullptr;
}

}  // namespace vask
