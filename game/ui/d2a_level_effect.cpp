/*
 * Ties the flash object's visibility to the state's playback: play shows it, and update or stop
 * hides it again.
 */
#include "game/ui/d2a_level_effect.h"

#include "game/ui/menu_input.h"

namespace vask {

D2aLevelEffect::D2aLevelEffect(ovn::D2aTask* task) : D2aObjStateTable(task) { showFlash(false); }

void D2aLevelEffect::play(bool withSound) {
  if (withSound) playUiSound(kSound);
  if (!task_) return;
  setState(0, false, true);
  showFlash(true);
}

void D2aLevelEffect::update(float dt) {
  D2aObjStateTable::update(dt);
  if (flashShown_ && !isPlaying()) showFlash(false);
}

void D2aLevelEffect::stop() {
  D2aObjStateTable::stop();
  showFlash(false);
}

void D2aLevelEffect::showFlash(bool shown) {
  // Stays false without a task, so update never tries to hide a flash that was not shown.
  flashShown_ = shown && task_ != nullptr;
  if (task_) setObjectVisible(kFlashName, shown);
}

}  // namespace vask
