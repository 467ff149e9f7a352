/*
 * Delegates an option page's loading, input and closing to a licence text view; the page's own
 * leave keys still work because the input hook returns true each time.
 */
#include "game/flow/option_copyright.h"

namespace vask {

OptionCopyright::OptionCopyright(ovn::TaskBase* parent, std::int32_t mode)
    : OptionPageBase(parent, "OptionCopyright", kPageId, kPageId, mode) {
  pageId_ = kPageId;
}

bool OptionCopyright::extraLoadStep(std::int32_t step) {
  // The view's layouts load within the first step.
  return step != 1 || view_.loadStep();
}

bool OptionCopyright::inputHook() {
  view_.input();
  return true;
}

void OptionCopyright::stepWaitClose(float dt) {
  if (!view_.isClosed()) return;
  OptionPageBase::stepWaitClose(dt);
}

}  // namespace vask
