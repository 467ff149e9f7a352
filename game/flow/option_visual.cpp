/*
 * Keeps the display rows in step with the game while the page is open: each frame the list view's
 * values are read into the rows, and a row that changed is applied at once. loadValues has to run
 * before openHook, because it stores the brightness lock that clearScene tests and fills the rows
 * that openHook counts. leave either closes through the base or opens the restart notice, in which
 * case frameHook finishes the close. On a discard the rows are applied once more from their
 * restored values.
 */
#include "game/flow/option_visual.h"

#include <cmath>

#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "game/flow/d2a_tutorial_list_screen.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/option/option_page_values.h"
#include "game/menu/pause/pause_menu_task.h"
#include "game/stage/filter_2d_effect.h"
#include "game/ui/common_dialog.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

namespace ov = option_values;

constexpr std::int32_t kSceneFilter = 2;
constexpr std::int32_t kSceneFilterDepth = 18;
constexpr std::int32_t kSceneFilterLayer = 27;
// The smallest brightness step that counts as a change.
constexpr float kBrightnessStep = 1.0f / 8388608.0f;

bool inHomeBase(std::int32_t mode) { return mode == 1 || mode == 2; }

}  // namespace

OptionVisual::OptionVisual(ovn::TaskBase* parent, std::int32_t mode)
    : OptionListPage(parent, "OptionVisual", kPageId, mode) {}

// Mode 3 is never locked, and modes 0 and 4 are locked whatever the scene holds. In modes 1 and 2,
// missing services or a missing base lock the row, but a base without a menu instance leaves it
// editable.
bool OptionVisual::brightnessLockedNow() const {
  if (mode() == 3) return false;
  if (!inHomeBase(mode())) return true;
  const TutorialListServices* services = tutorialListServices();
  if (!services || !services->basecampExists || !services->basecampExists()) return true;
  const MenuTaskBase* base = MenuTaskBase::instanceOf(MenuTaskBase::kRoleBasecamp);
  return base && base->currentPage() != nullptr;
}

// Gives -1 when no row has the item. The const_cast is there only to reach entries(); nothing is
// written through it.
std::int32_t OptionVisual::indexOf(std::int32_t item) const {
  const auto& rows = const_cast<OptionVisual*>(this)->entries();
  for (std::uint32_t i = 0; i < rows.count(); ++i) {
    if (rows[i].itemId == item) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void OptionVisual::loadValues(const OptionSettingData& record) {
  brightnessLocked_ = brightnessLockedNow();
  ovn::SimpleStringWide format;
  getText(kResolutionFormat, format);
  const ov::DisplayValues display = ov::displayValuesOf(ovn::WindowSettings::getInstance());
  ov::loadDisplayValues(entries(), record, display, format, brightnessLocked_);
  windowMode_ = display.windowMode;
  // Looked up after loadDisplayValues, so the positions belong to the rows just loaded.
  resolutionIndex_ = indexOf(31);
  lowTextureIndex_ = indexOf(32);
  lowModelIndex_ = indexOf(33);
}

void OptionVisual::storeValues(OptionSettingData& record) {
  // A cancel stores too, since the rows then hold the opening values again. A page without rows
  // writes nothing.
  if (!(isLeftByKeep() || leftByCancel_) || entries().count() == 0) return;
  ov::storeDisplayValues(entries(), record, ovn::WindowSettings::getInstance());
}

void OptionVisual::clearScene(bool clear) {
  // The stored state makes repeated calls harmless, so stepWaitClose may ask again without
  // restarting the backdrop or filter. A locked page never took them away and has nothing to bring
  // back.
  if (brightnessLocked_ || sceneCleared_ == clear) return;
  sceneCleared_ = clear;
  if (inHomeBase(mode())) {
    if (PauseMenuTask* pause = PauseMenuTask::getInstance()) {
      clear ? pause->stopBasecampBackdrop() : pause->startBasecampBackdrop();
    }
  }
  if (Filter2DEffect* filter = Filter2DEffect::getInstance()) {
    filter->startFilter(!clear, kSceneFilter, getUiDepth(kSceneFilterDepth), kSceneFilterLayer);
  }
}

void OptionVisual::openHook() {
  waitingRestartNotice_ = false;
  closing_ = false;
  OptionListPage::openHook();
  if (D2aOptionMenuList* view = list()) view->setRowCount(static_cast<std::int32_t>(entries().count()));
  clearScene(true);
}

// While the notice is up the list takes no input, so the rows cannot change under the dialog.
bool OptionVisual::inputHook() { return !waitingRestartNotice_ && OptionListPage::inputHook(); }

// Items 32 and 33 fall through to the default on purpose: they only matter at the next start.
void OptionVisual::applyEntry(const OptionListEntry& entry) {
  switch (entry.itemId) {
    case 29:
      if (!entry.disabled) ov::applyBrightness(entry.number);
      break;
    case 30:
      windowMode_ = static_cast<std::int32_t>(entry.value);
      if (ovn::WindowSettings* settings = ovn::WindowSettings::getInstance()) settings->requestMode(windowMode_);
      break;
    case 31:
      if (ovn::WindowSettings* settings = ovn::WindowSettings::getInstance()) {
        settings->applyResolution(static_cast<std::int32_t>(entry.value));
      }
      break;
    // Choice 0 is the switch's "on": value 0 passes true, value 1 passes false.
    case 34: ov::applyFxaa(entry.value == 0); break;
    default: break;
  }
}

void OptionVisual::applyChanges() {
  D2aOptionMenuList* view = list();
  if (!view) return;
  ovn::SimpleArray<OptionListEntry>& now = entries();
  // The copy has to come before applyValues, which overwrites the same rows; taken later, it would
  // show no difference.
  const ovn::SimpleArray<OptionListEntry> before = now;
  view->applyValues(now);
  for (std::uint32_t i = 0; i < now.count() && i < before.count(); ++i) {
    const OptionListEntry& entry = now[i];
    // Brightness is a float and is compared with a tolerance: 0.50 to 0.51 is applied, while
    // rounding noise below the step is ignored. The other rows compare their whole-number choice.
    const bool changed = entry.itemId == 29 ? std::fabs(entry.number - before[i].number) >= kBrightnessStep
                                            : entry.value != before[i].value;
    if (changed) applyEntry(entry);
  }
}

void OptionVisual::frameHook(float dt) {
  OptionListPage::frameHook(dt);
  // Stops once closing begins, or the view's edited values would overwrite the rows a discard has
  // just restored.
  if (!closing_ && listShown_) applyChanges();
  if (waitingRestartNotice_ && !isAnyDialogOpen()) {
    waitingRestartNotice_ = false;
    nextPageId_ = backPage();
    setState(kStateClosing);
  }
}

void OptionVisual::leave() {
  // Reads the view first, so that the tests below see the last edits.
  readBackValues();
  const D2aOptionMenuList* view = list();
  const auto changedAt = [this, view](std::int32_t index) {
    return view && listShown_ && index >= 0 && static_cast<std::uint32_t>(index) < entries().count() &&
           view->isValueChanged(index, entries()[static_cast<std::uint32_t>(index)]);
  };
  if (isLeftByKeep() && valuesChanged() && (changedAt(lowTextureIndex_) || changedAt(lowModelIndex_))) {
    // Returns without the base's leave, so the page stays open behind the notice until frameHook
    // sees no dialog.
    waitingRestartNotice_ = true;
    openDecisionDialog(ovn::crc32String(kRestartNotice), false, 0, false, 0);
    return;
  }
  OptionPageBase::leave();
}

void OptionVisual::startCloseHook() {
  closing_ = true;
  // A discard: the base has put the rows back; the game takes them again.
  if (leftByCancel_) {
    for (const OptionListEntry& entry : entries()) applyEntry(entry);
  }
  OptionListPage::startCloseHook();
}

void OptionVisual::stepWaitClose(float dt) {
  D2aOptionMenuList* view = list();
  // The scene comes back only after the list's closing animation has ended.
  if (view && listShown_ && view->isPlayingPhase(1)) return;
  clearScene(false);
  OptionListPage::stepWaitClose(dt);
}

}  // namespace vask
