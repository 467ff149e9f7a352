#include "game/menu/overlay/d2a_scroll_info.h"

namespace vask {
namespace {

D2AScrollInfo* instance = nullptr;

}  // namespace

D2AScrollInfo* D2AScrollInfo::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("D2AScrollInfo") D2AScrollInfo(parent);
  return instance;
}

D2AScrollInfo* D2AScrollInfo::getInstance() { return instance; }

D2AScrollInfo::~D2AScrollInfo() {
  if (instance == this) instance = nullptr;
}

void D2AScrollInfo::setAllPartsVisible(bool visible) {
  for (bool& part : partVisible_) part = visible;
}

bool D2AScrollInfo::areAllPartsVisible() const { return partVisible_[0] && partVisible_[1]; }

}  // namespace vask
