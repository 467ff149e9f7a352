#pragma once
// The small tasks of an online period, each a single instance while it
// exists (a creator does nothing while one exists; the destructor clears
// the instance):
// - MsgDialogTask: shows one message through the message dialog
//   (ovn::MsgDialog) and records its result in a process-wide value, which
//   every creation clears.
// - NetErrorTask: shows one error code through the message dialog and ends
//   when the dialog is free again.
// - NetKeepTask: the room's keep-alive, created when a room is complete
//   (the online game task gives it 180 s): every 5 s it sends a one-time
//   packet of type 0 with 4 zero bytes to every member, and it ends after
//   the send that passes its duration, or after the next send once armed
//   (when a battle's members are set up and the battle's own traffic keeps
//   the session alive). Without a session it ends at once.
// - NetMonitorTask: watches the session for a sign-out, the loss of the
//   connection, an unavailable service and a disconnection; then it pauses
//   the scene, aborts an open text input dialog, shows the notice of the
//   reason and ends the current scene.
//
// Showing a message (the ready step of MsgDialogTask and NetErrorTask): not
// ready while the user service reports the user as busy; ready without
// showing anything when no message dialog exists, the dialog is busy (a
// notice is never shown over another message) or the task was cancelled;
// otherwise the request goes to the dialog.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/instance_task.h"

namespace vask {

class MsgDialogTask final : public ovn::TaskBase {
public:
  // Allocated under the error task's tag.
  static constexpr const char* kTag = "NetErrorTask";
  static constexpr std::int32_t kTextUnits = 512;  // at most 511 are kept
  static constexpr std::uint8_t kModeText = 0;
  static constexpr std::uint8_t kModeCode = 1;

  // Code mode: a message request (kind 1) for a code of 0 or more, an error
  // request (kind 0) for a negative one.
  static MsgDialogTask* createWithCode(ovn::TaskBase* parent, std::int32_t code);
  // Text mode: a text request (kind 2) with a copy of text (null: empty)
  // and code.
  static MsgDialogTask* createWithText(ovn::TaskBase* parent, const char16_t* text, std::int32_t user,
                                       std::int32_t code);
  // Text mode without a text: the request carries no text (the dialog
  // shows nothing), only the code.
  static MsgDialogTask* createWithValue(ovn::TaskBase* parent, std::int32_t code, std::int32_t user);
  static MsgDialogTask* getInstance();
  ~MsgDialogTask() override;

  // Marks it cancelled, closes the dialog and ends the task.
  void cancel();
  // The recorded result of the last dialog is 1 or 2.
  static bool lastResultSet();
  static std::int32_t lastResult();

  std::uint8_t mode() const { return mode_; }
  bool cancelled() const { return cancelled_ != 0; }
  std::int32_t code() const { return value_; }
  std::int32_t user() const { return user_; }
  // The kept text (empty without one).
  const char16_t* text() const { return text_; }

  bool query() override;
  // Waits while the dialog is busy; then records its result and ends.
  void execute(float dt) override;

private:
  MsgDialogTask(ovn::TaskBase* parent, std::uint8_t mode, std::int32_t value, std::int32_t user);
  static MsgDialogTask* make(ovn::TaskBase* parent, std::uint8_t mode, std::int32_t value, std::int32_t user);

  std::uint8_t mode_ = kModeCode;
  std::uint8_t cancelled_ = 0;
  std::int32_t value_ = 0;
  std::int32_t user_ = 0;
  // Set only by createWithText (to text_).
  const char16_t* textPointer_ = nullptr;
  char16_t text_[kTextUnits] = {};
};

class NetKeepTask final : public ovn::InstanceTask<NetKeepTask> {
public:
  static constexpr const char* kTag = "NetKeepTask";
  static constexpr float kSendInterval = 5.0f;
  static constexpr std::int32_t kPacketType = 0;
  // The instance under parent for its seconds (kept when it exists).
  static NetKeepTask* create(ovn::TaskBase* parent, float seconds);
  // The stop request: the task ends after its next send.
  void arm() { armed_ = true; }
  bool armed() const { return armed_; }
  float seconds() const { return seconds_; }
  float elapsed() const { return elapsed_; }
  // The elapsed time at which the next packet goes (5 s after the last).
  float nextSend() const { return nextSend_; }
  void execute(float dt) override;

private:
  friend class ovn::InstanceTask<NetKeepTask>;
  explicit NetKeepTask(ovn::TaskBase* parent) : InstanceTask(parent) {}

  float seconds_ = 0.0f;
  float elapsed_ = 0.0f;
  float nextSend_ = kSendInterval;
  bool armed_ = false;
};

class NetErrorTask final : public ovn::InstanceTask<NetErrorTask> {
public:
  static constexpr const char* kTag = "NetErrorTask";
  static constexpr float kQuietSeconds = 0.33f;
  // The instance under parent showing code (a shown one keeps its code).
  static NetErrorTask* create(ovn::TaskBase* parent, std::int32_t code);
  // Code 0 with a value.
  static NetErrorTask* createWithValue(ovn::TaskBase* parent, std::int32_t value);
  // Quiet: shows nothing and only waits kQuietSeconds.
  static NetErrorTask* create(ovn::TaskBase* parent, std::int32_t code, std::int32_t value, bool quiet);
  std::int32_t code() const { return code_; }
  std::int32_t value() const { return value_; }
  bool quiet() const { return quiet_ != 0; }
  float quietTimer() const { return quietTimer_; }

  // Shows an error request (kind 0) with the code and the value.
  bool query() override;
  // A quiet one counts its timer down and ends below 0; another ends as
  // soon as the dialog is free (state 0 or 3), or when no dialog exists,
  // which could never show it.
  void execute(float dt) override;

private:
  friend class ovn::InstanceTask<NetErrorTask>;
  explicit NetErrorTask(ovn::TaskBase* parent) : InstanceTask(parent) {}

  std::int32_t code_ = 0;
  std::int32_t value_ = 0;
  std::uint8_t quiet_ = 0;
  float quietTimer_ = 0.0f;
};

class NetMonitorTask final : public ovn::InstanceTask<NetMonitorTask> {
public:
  static constexpr const char* kTag = "NetMonitorTask";
  // States.
  static constexpr std::int32_t kWaitSession = 0;
  static constexpr std::int32_t kMonitoring = 1;
  static constexpr std::int32_t kWaitNotice = 2;
  static constexpr std::int32_t kNoticeShown = 3;
  static constexpr std::int32_t kFinished = 4;
  // Reasons.
  static constexpr std::int32_t kNoReason = 0;
  static constexpr std::int32_t kSignOut = 1;
  static constexpr std::int32_t kOffline = 2;
  static constexpr std::int32_t kUnavailable = 3;
  static constexpr std::int32_t kDisconnected = 4;
  // The pause bit the monitor asks for (network error).
  static constexpr std::uint32_t kPauseBit = 32;
  // Bits of the session's errorFlags_: the contact or the connection was
  // lost (0x4, 0x10), a room step timed out (0x2), the service is
  // unavailable (0x8000).
  static constexpr std::uint32_t kErrorLost = 0x14;
  static constexpr std::uint32_t kErrorTimeout = 0x2;
  static constexpr std::uint32_t kErrorUnavailable = 0x8000;
  // Bits of the session manager's flag word, read while this machine does
  // not host: a room step timed out (offline), a member was lost
  // (disconnected).
  static constexpr std::uint32_t kFlagTimedOut = 2;
  static constexpr std::uint32_t kFlagMemberLost = 4;
  static constexpr float kFadeSeconds = 0.1f;
  static constexpr std::int32_t kFadeChannel = 1;

  // What the monitor asks of the scene, which sits above the network
  // layer; the game installs them (null removes them; a missing one is
  // skipped).
  struct SceneHooks {
    // A scene task is current; it is current and running.
    bool (*sceneCurrent)() = nullptr;
    bool (*sceneActive)() = nullptr;
    // ORs bits into the pause task's request mask.
    void (*requestPause)(std::uint32_t bits) = nullptr;
    // Asks the current scene to end.
    void (*endScene)() = nullptr;
  };
  static void setSceneHooks(const SceneHooks* hooks);

  // The instance under parent (state 0, reason 0).
  static NetMonitorTask* create(ovn::TaskBase* parent) { return createOnce(parent); }
  // State 1, reason 0; the network task's error state becomes 0.
  void startMonitoring();
  // Sets the reason and state 3; for reason 3 (unavailable) its notice is
  // shown at once.
  void setUnavailable(std::int32_t reason);

  std::int32_t state() const { return state_; }
  std::int32_t reason() const { return reason_; }
  bool isFinished() const { return state_ == kFinished; }
  bool isMonitoring() const { return state_ == kMonitoring; }
  bool isSignedOut() const { return reason_ == kSignOut; }
  bool isOffline() const { return reason_ == kOffline; }
  bool isUnavailable() const { return reason_ == kUnavailable; }
  bool hasReason() const { return reason_ != kNoReason; }
  // A notice is due or shown (states 2 and 3).
  bool isNoticeShowing() const { return state_ == kWaitNotice || state_ == kNoticeShown; }

  void execute(float dt) override;

private:
  friend class ovn::InstanceTask<NetMonitorTask>;
  explicit NetMonitorTask(ovn::TaskBase* parent) : InstanceTask(parent) {}

  // The reason the session and the session manager give now (0: none).
  std::int32_t findReason() const;
  // Waits for every open dialog and filter; true once the notice may show.
  bool noticeMayShow() const;
  void showNotice();

  std::int32_t state_ = kWaitSession;
  std::int32_t reason_ = kNoReason;
};

}  // namespace vask
