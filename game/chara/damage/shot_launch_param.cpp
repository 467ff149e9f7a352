/*
 * Passes a launch request on, by reference and unchanged, to one process-wide function pointer. It
 * starts null and can be cleared again, so launch tests it on each call.
 */
#include "game/chara/damage/shot_launch_param.h"

#include <atomic>

#include "engine/core/error_message.h"

namespace vask {

namespace {

ShotLaunchParam::Launcher launcher = nullptr;

// Without an installed shot side: said once per run.
void noticeNoLauncher() {
  static std::atomic<bool> said{false};
  // The exchange answers false once, so later launches leave here.
  if (said.exchange(true)) return;
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
    list->add("[ShotLaunchParam] no shot launcher: shots are not fired", true, false);
  }
}

}  // namespace

void ShotLaunchParam::setLauncher(Launcher value) { launcher = value; }

ShotBase* ShotLaunchParam::launch() const {
  if (!launcher) {
    noticeNoLauncher();
    return nullptr;
  }
  return launcher(*this);
}

}  // namespace vask
