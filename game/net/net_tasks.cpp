/*
 * Shows network messages through tasks that wait on the message dialog, sends small timed packets
 * to the session's members, and watches the session for errors. In both dialog tasks query opens
 * the dialog once the user is free, and execute ends the task when the dialog has closed. The
 * monitor is a state machine: it finds a reason, waits until no dialog or text input is in the
 * way, shows a notice through MsgDialogTask and then ends the current scene. The dialog task, its
 * last result and the scene hooks are shared at file level.
 */
#include "game/net/net_tasks.h"

#include "engine/app/color_fade_task.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/online/ime_dialog.h"
#include "engine/online/matching.h"
#include "engine/online/msg_dialog.h"
#include "engine/online/user_service_manager.h"
#include "engine/text/text_database_system.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"

namespace vask {

namespace {

MsgDialogTask* dialogTask = nullptr;
// The result of the last dialog a MsgDialogTask waited for.
std::int32_t lastDialogResult = 0;
const NetMonitorTask::SceneHooks* sceneHooks = nullptr;

bool userBusy() {
  ovn::UserServiceManager* users = ovn::UserServiceManager::getInstance();
  return users && users->isUserBusy(users->userService(-1));
}

// The dialog exists and shows something (a state other than 0 and 3).
bool dialogBusy() {
  const ovn::MsgDialog* dialog = ovn::MsgDialog::getInstance();
  return dialog && !dialog->isClosed();
}

// An open text input dialog (neither idle nor finished).
bool imeOpen() {
  const jux::ImeDialog* ime = jux::ImeDialog::getInstance();
  return ime && ime->state() != jux::ImeDialog::kIdle && ime->state() != jux::ImeDialog::kFinished;
}

void abortIme() {
  if (jux::ImeDialog* ime = jux::ImeDialog::getInstance()) ime->abort();
}

// True implies that sceneHooks is set, which the kNoticeShown step relies on when it reads
// endScene.
bool sceneCurrent() { return sceneHooks && sceneHooks->sceneCurrent && sceneHooks->sceneCurrent(); }

}  // namespace

// ---- MsgDialogTask ----

MsgDialogTask::MsgDialogTask(ovn::TaskBase* parent, std::uint8_t mode, std::int32_t value, std::int32_t user)
    : TaskBase(parent, "MsgDialogTask", 0, 0), mode_(mode), value_(value), user_(user) {}

// Returns null, not the running task, when one exists, so a caller cannot take another's dialog
// for its own. A refused call leaves the last result as it was; only a new task sets it back to 0.
MsgDialogTask* MsgDialogTask::make(ovn::TaskBase* parent, std::uint8_t mode, std::int32_t value, std::int32_t user) {
  if (dialogTask || !parent) return nullptr;
  lastDialogResult = 0;
  dialogTask = new (kTag) MsgDialogTask(parent, mode, value, user);
  return dialogTask;
}

MsgDialogTask* MsgDialogTask::createWithCode(ovn::TaskBase* parent, std::int32_t code) {
  return make(parent, kModeCode, code, 0);
}

MsgDialogTask* MsgDialogTask::createWithText(ovn::TaskBase* parent, const char16_t* text, std::int32_t user,
                                             std::int32_t code) {
  MsgDialogTask* task = make(parent, kModeText, code, user);
  if (!task) return nullptr;
  // The text is copied into the task because the caller's buffer may be short-lived: showNotice
  // passes a local string. At most kTextUnits - 1 units are kept, and a null text becomes an empty
  // one.
  std::int32_t n = 0;
  for (; text && text[n] != u'\0' && n < kTextUnits - 1; ++n) task->text_[n] = text[n];
  task->text_[n] = u'\0';
  task->textPointer_ = task->text_;
  return task;
}

MsgDialogTask* MsgDialogTask::createWithValue(ovn::TaskBase* parent, std::int32_t code, std::int32_t user) {
  return make(parent, kModeText, code, user);
}

MsgDialogTask* MsgDialogTask::getInstance() { return dialogTask; }

MsgDialogTask::~MsgDialogTask() {
  if (dialogTask == this) dialogTask = nullptr;
}

// The flag keeps a query that has yet to run from opening the dialog. Cancelling records no result
// here.
void MsgDialogTask::cancel() {
  cancelled_ = 1;
  if (ovn::MsgDialog* dialog = ovn::MsgDialog::getInstance()) dialog->cancel();
  kill();
}

bool MsgDialogTask::lastResultSet() { return lastDialogResult == 1 || lastDialogResult == 2; }

std::int32_t MsgDialogTask::lastResult() { return lastDialogResult; }

// Returns false, with nothing opened, while the user is busy. A missing dialog service, a dialog
// already open or a cancelled task returns true without a request.
bool MsgDialogTask::query() {
  if (userBusy()) return false;
  ovn::MsgDialog* dialog = ovn::MsgDialog::getInstance();
  if (!dialog || !dialog->isClosed() || cancelled_) return true;
  ovn::MsgDialogRequest request;
  request.code = value_;
  request.value = user_;
  if (mode_ == kModeCode) {
    // In code mode the sign picks the kind: 5 gives kind 1, -5 gives kind 0.
    request.kind = value_ >= 0 ? 1 : 0;
  } else {
    request.kind = 2;
    request.text = textPointer_;
  }
  dialog->show(request);
  return true;
}

void MsgDialogTask::execute(float) {
  if (dialogBusy()) return;
  const ovn::MsgDialog* dialog = ovn::MsgDialog::getInstance();
  // Read only once the dialog has closed. Without a dialog service the result is 0 and the task
  // still ends.
  lastDialogResult = dialog ? dialog->result() : 0;
  kill();
}

// ---- NetKeepTask ----

NetKeepTask* NetKeepTask::create(ovn::TaskBase* parent, float seconds) {
  const bool exists = getInstance() != nullptr;
  NetKeepTask* task = createOnce(parent);
  if (task && !exists) task->seconds_ = seconds;
  return task;
}

void NetKeepTask::execute(float dt) {
  if (ovn::Matching::getInstance() == nullptr) {
    kill();
    return;
  }
  elapsed_ += dt;
  // One send per frame at most: a long frame does not burst the packets it skipped.
  if (elapsed_ <= nextSend_) return;
  nextSend_ += kSendInterval;
  const std::uint8_t keep[4] = {};
  OnetimePacketManager::send(ovn::Matching::kAllMembers, kPacketType, sizeof(keep), keep);
  // Tested after the send, so the packet just sent may be the last. With an interval of 5,
  // seconds_ at 12 and a send due at 10, nextSend_ becomes 15 and the task ends.
  if (armed_ || nextSend_ > seconds_) kill();
}

// ---- NetErrorTask ----

NetErrorTask* NetErrorTask::create(ovn::TaskBase* parent, std::int32_t code) { return create(parent, code, 0, false); }

NetErrorTask* NetErrorTask::createWithValue(ovn::TaskBase* parent, std::int32_t value) {
  return create(parent, 0, value, false);
}

NetErrorTask* NetErrorTask::create(ovn::TaskBase* parent, std::int32_t code, std::int32_t value, bool quiet) {
  const bool exists = getInstance() != nullptr;
  NetErrorTask* task = createOnce(parent);
  // An error raised while a task is already up leaves that task's code, value and quiet flag
  // untouched.
  if (task && !exists) {
    task->code_ = code;
    task->value_ = value;
    task->quiet_ = quiet ? 1 : 0;
  }
  return task;
}

bool NetErrorTask::query() {
  if (userBusy()) return false;
  ovn::MsgDialog* dialog = ovn::MsgDialog::getInstance();
  if (!dialog || !dialog->isClosed()) return true;
  // A quiet error opens no dialog and only keeps the task alive for kQuietSeconds. The monitor's
  // notices wait during that time, since noticeMayShow checks for this task.
  if (quiet_) {
    quietTimer_ = kQuietSeconds;
    return true;
  }
  ovn::MsgDialogRequest request;
  request.kind = 0;
  request.code = code_;
  request.value = value_;
  dialog->show(request);
  return true;
}

void NetErrorTask::execute(float dt) {
  if (quiet_) {
    quietTimer_ -= dt;
    if (quietTimer_ < 0.0f) kill();
  } else if (!dialogBusy()) {
    kill();
  }
}

// ---- NetMonitorTask ----

void NetMonitorTask::setSceneHooks(const SceneHooks* hooks) { sceneHooks = hooks; }

void NetMonitorTask::startMonitoring() {
  state_ = kMonitoring;
  reason_ = kNoReason;
  if (NetTask* net = NetTask::getInstance()) net->setErrorState(0);
}

// Skips kWaitNotice and its checks. A reason other than kUnavailable shows nothing and goes
// straight to the step that ends the scene.
void NetMonitorTask::setUnavailable(std::int32_t reason) {
  reason_ = reason;
  state_ = kNoticeShown;
  if (reason == kUnavailable) showNotice();
}

// Later tests override earlier ones: a client with both kErrorLost and kFlagMemberLost set gets
// kDisconnected. A timeout in the session's flags counts only inside a room, and the NetMatching
// flags count only on a machine that is not the host.
std::int32_t NetMonitorTask::findReason() const {
  std::int32_t reason = kNoReason;
  if (const ovn::Matching* session = ovn::Matching::getInstance()) {
    if ((session->errorFlags() & kErrorLost) != 0) reason = kOffline;
    if (session->isInRoom() && (session->errorFlags() & kErrorTimeout) != 0) reason = kOffline;
  }
  const NetMatching* match = NetMatching::getInstance();
  const NetTask* net = NetTask::getInstance();
  if (match && net && net->hostFlag() == 0) {
    if (match->testFlags(kFlagTimedOut)) reason = kOffline;
    if (match->testFlags(kFlagMemberLost)) reason = kDisconnected;
  }
  return reason;
}

// An open text input is aborted and the answer is false, so the monitor asks again on a later
// step. The wait for other tasks matters because MsgDialogTask::make refuses a second one and the
// notice would be lost.
bool NetMonitorTask::noticeMayShow() const {
  if (imeOpen()) {
    abortIme();
    return false;
  }
  return !MsgDialogTask::getInstance() && !NetErrorTask::getInstance() && !dialogBusy();
}

void NetMonitorTask::showNotice() {
  struct Notice {
    std::int32_t reason;
    std::uint32_t key;
    std::int32_t code;
  };
  static constexpr Notice kNotices[] = {
      {kSignOut, ovn::crc32Constant("SYS_COMMON_net_mon_signout"), 0},
      {kOffline, ovn::crc32Constant("SYS_COMMON_net_mon_offline"), 2},
      {kUnavailable, ovn::crc32Constant("SYS_COMMON_net_mon_unavailable"), 1},
      {kDisconnected, ovn::crc32Constant("SYS_COMMON_net_mon_disconnect"), 3},
  };
  const Notice* notice = nullptr;
  for (const Notice& n : kNotices) {
    if (n.reason == reason_) notice = &n;
  }
  if (!notice) return;
  NetTask* net = NetTask::getInstance();
  if (reason_ == kOffline) {
    if (ovn::MsgDialog* dialog = ovn::MsgDialog::getInstance(); dialog && !dialog->isClosed()) dialog->cancel();
  }
  // Every reason in the table except kUnavailable takes the game back to offline: flags cleared,
  // mode 0. This happens before the dialog task is made, so the state is already offline while the
  // notice is up.
  if (net && reason_ != kUnavailable) {
    net->setOnlineFlag(0, false);
    net->setOnlineFlag(1, false);
    net->setSessionFlag(false);
    net->setMode(0);
    if (reason_ == kSignOut) net->setSignOutNotice(true);
  }
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(notice->key, text, false);
  }
  MsgDialogTask::createWithText(net ? static_cast<ovn::TaskBase*>(net) : this, text.c_str(), 0, notice->code);
}

void NetMonitorTask::execute(float) {
  switch (state_) {
    case kWaitSession: {
      const ovn::Matching* session = ovn::Matching::getInstance();
      if (!session) break;
      if (session->isOnline()) {
        state_ = kMonitoring;
      } else if ((session->errorFlags() & kErrorUnavailable) != 0) {
        reason_ = kUnavailable;
        state_ = kWaitNotice;
      }
      break;
    }
    case kMonitoring: {
      // A reason that is already set is kept and not searched for again.
      if (reason_ == kNoReason) reason_ = findReason();
      if (reason_ == kNoReason) break;
      if (reason_ >= kOffline) {
        if (NetTask* net = NetTask::getInstance()) net->setErrorState(reason_);
      }
      if (sceneHooks && sceneHooks->sceneActive && sceneHooks->sceneActive() && sceneHooks->requestPause) {
        sceneHooks->requestPause(kPauseBit);
      }
      // Closing the text input starts here, so it is less likely to hold up the next state.
      abortIme();
      state_ = kWaitNotice;
      break;
    }
    case kWaitNotice:
      if (!noticeMayShow()) break;
      showNotice();
      state_ = kNoticeShown;
      break;
    case kNoticeShown:
      // The scene stays until the notice's task has gone. If no task could be made, this step
      // passes at once.
      if (MsgDialogTask::getInstance()) break;
      if (sceneCurrent()) {
        if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) {
          const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
          fade->startFade(kFadeChannel, false, black, kFadeSeconds, false);
        }
        if (sceneHooks->endScene) sceneHooks->endScene();
      }
      state_ = kFinished;
      break;
    // kFinished does nothing here; startMonitoring puts the monitor back to work.
    default: break;
  }
}

}  // namespace vask
