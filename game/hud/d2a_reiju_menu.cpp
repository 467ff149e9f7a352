#include "game/hud/d2a_reiju_menu.h"

namespace vask {
namespace {

bool validOption(std::int32_t option) { return option >= 0 && option < D2aReijuMenu::kOptions; }

}  // namespace

D2aReijuMenu::D2aReijuMenu(ovn::TaskBase* parent) : TaskBase(parent, kTag, 0, 0) {}

void D2aReijuMenu::open(bool network) {
  opened_ = true;
  lastNetwork_ = network;
  marked_ = -1;
  animation_ = 0;
  ++openCount_;
}

void D2aReijuMenu::close(bool network) {
  opened_ = false;
  lastNetwork_ = network;
}

void D2aReijuMenu::setCursor(std::int32_t option) {
  if (validOption(option)) cursor_ = option;
}

void D2aReijuMenu::markOption(std::int32_t option) {
  if (validOption(option)) marked_ = option;
}

void D2aReijuMenu::setAvailable(const std::int32_t (&available)[kOptions]) {
  for (std::int32_t i = 0; i < kOptions; ++i) available_[i] = available[i];
}

bool D2aReijuMenu::available(std::int32_t option) const { return validOption(option) && available_[option] != 0; }

}  // namespace vask
