/*
 * Edits the current profile's name and gender against a baseline, before_, that outlives a trip to
 * the name page. fromNamePage_ is set as the page hands over, read by storeValues() during that
 * close, and consumed by the next loadValues(), which then keeps the old baseline instead of
 * taking a new one.
 */
#include "game/flow/option_profile.h"

#include "engine/core/localisation.h"
#include "game/ui/name_input_window.h"

namespace vask {
namespace {

namespace ov = option_values;

}  // namespace

OptionProfile::OptionProfile(ovn::TaskBase* parent, std::int32_t mode)
    : OptionListPage(parent, "OptionProfile", kPageId, mode) {
  if (mode == 3) {
    for (OptionListEntry& entry : entries()) entry.disabled = 1;
  }
}

void OptionProfile::loadValues(const OptionSettingData& record) {
  if (!fromNamePage_) before_ = ov::profileBeforeOf(record.currentProfile);
  fromNamePage_ = false;
  ov::loadProfileValues(entries(), record.currentProfile, ovn::getLanguageIndex(), mode());
}

void OptionProfile::storeValues(OptionSettingData& record) {
  ov::ProfileLeave how;
  how.keptOrCancelled = isLeftByKeep() || leftByCancel_;
  how.cancelled = leftByCancel_;
  how.fromNamePage = fromNamePage_;
  how.nextPage = nextPageId_;
  ov::storeProfileValues(entries(), before_, how, record.currentProfile);
}

void OptionProfile::frameHook(float dt) {
  OptionListPage::frameHook(dt);
  // The name row asked for the name page (once).
  NameInputWindow* names = NameInputWindow::getInstance();
  if (names && state() == kStateActive && names->takePresetFlag()) {
    fromNamePage_ = true;
    readBackValues();
    nextPageId_ = kNamePage;
    setState(kStateClosing);
  }
}

void OptionProfile::leave() {
  readBackValues();
  // Compared with before_ and not through valuesChanged(), whose reference is taken anew at each
  // opening and could miss a name changed on the name page.
  if (!ov::profileChanged(entries(), before_, ovn::getLanguageIndex())) {
    nextPageId_ = backPage();
    setState(kStateClosing);
    return;
  }
  if (leftByCancel_) {
    setState(kStateConfirm);
    return;
  }
  nextPageId_ = backPage();
  setState(kStateClosing);
}

}  // namespace vask
