/*
 * Keeps the running state of the client and its controller interface in process-wide atomics, with
 * two switches that make either start fail.
 */
#include "platform/store/store_session.h"

#include <atomic>

#include "platform/store/matchmaking.h"
#include "platform/store/remote_storage.h"

namespace platform::store {
namespace {

std::atomic<bool> started{false};
std::atomic<bool> controllerStarted{false};
std::atomic<bool> failStart{false};
std::atomic<bool> failControllerStart{false};

}  // namespace

bool start() {
  if (failStart.load()) return false;
  started.store(true);
  // A write killed before its rename left a temporary beside its file.
  removeStaleTemporaries();
  return true;
}

bool startController() {
  // The controller depends on a started client, so a call before start returns false even with the
  // switch off.
  if (!started.load() || failControllerStart.load()) return false;
  controllerStarted.store(true);
  return true;
}

void stopController() { controllerStarted.store(false); }

void stop() {
  // The hub is disconnected before the flags drop, so after a successful start isStarted still
  // answers true during that call.
  disconnectHub();
  controllerStarted.store(false);
  started.store(false);
}

bool isStarted() { return started.load(); }
bool isControllerStarted() { return controllerStarted.load(); }
bool isInBigPictureMode() { return false; }

void setFailStart(bool fail) { failStart.store(fail); }
void setFailControllerStart(bool fail) { failControllerStart.store(fail); }

}  // namespace platform::store
