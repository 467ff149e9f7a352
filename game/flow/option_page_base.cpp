#include "game/flow/option_page_base.h"

namespace vask {

OptionPageBase::OptionPageBase(ovn::TaskBase* parent, const char* name, std::int32_t optionPageId,
                               std::int32_t itemListId)
    : MenuPageBase(parent, name, 0), optionPageId_(optionPageId), itemListId_(itemListId) {}

bool OptionPageBase::isLoaded() {
  // One step a call: a step that is not done holds the load there.
  if (loadStep_ < kLoadSteps) {
    if (extraLoadStep(loadStep_ + 1) && ++loadStep_ == kLoadSteps) onLoaded();
    return false;
  }
  return MenuPageBase::isLoaded();
}

void OptionPageBase::open() {
  MenuPageBase::open();
  openHook();
}

void OptionPageBase::startClose() {
  MenuPageBase::startClose();
  startCloseHook();
}

void OptionPageBase::handleInput() {
  if (inputHook()) MenuPageBase::handleInput();
}

void OptionPageBase::execute(float dt) {
  MenuPageBase::execute(dt);
  frameHook(dt);
}

void OptionPageBase::draw(float dt) {
  MenuPageBase::draw(dt);
  drawHook(dt);
}

}  // namespace vask
