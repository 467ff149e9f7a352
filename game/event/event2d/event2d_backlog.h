#pragma once
// Event2dMessageBackLog: the message backlog of story events, a task under
// the event manager with its view D2aBacklogDialog (which keeps the log) as
// its child. Each frame, while it is not closing, not locked and no event
// is being skipped: a closed log opens on the backlog key (menu key 7)
// unless a common dialog is open or a message event's window is hidden; an
// open log closes on the backlog key or cancel (menu key 4) and otherwise
// scrolls with the directions and replays the cursor line's voice on
// decide.
//
// Opening pauses the music and voice streams, asks for pause bit 256, shows
// the dialog, puts the backlog's help (menu path 3-2) in the help bar,
// plays "SYS_SELECT", takes mix state 1 and pauses the second stream
// group; closing undoes each of these. Under pause bit 1 (the scripts' own
// pause) the log does not open and nothing is paused.
//
// The event manager suspends the task until the backlog is made available
// and again when it is made unavailable (after closing it); the task runs
// while the game is paused.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class D2aBacklogDialog;

class Event2dMessageBackLog final : public ovn::TaskBase {
public:
  static constexpr std::uint32_t kPauseBit = 256;
  static constexpr std::uint32_t kScriptPauseBit = 1;
  static constexpr std::int32_t kMixState = 1;
  static constexpr std::int32_t kSoundOpen = 29;
  static constexpr std::int32_t kSoundClose = 30;
  static constexpr std::int32_t kMusicGroup = 0;
  static constexpr std::int32_t kSecondGroup = 1;
  static constexpr std::int32_t kVoiceGroup = 2;

  // Makes the dialog (tag "D2aBacklogDialog", heap 0) as its child.
  explicit Event2dMessageBackLog(ovn::TaskBase* parent);
  ~Event2dMessageBackLog() override = default;

  void execute(float dt) override;
  void executePaused(float dt) override { execute(dt); }

  // The dialog is still loading (false once it can open, or without one).
  bool isBusy() const;
  // One step of the dialog's loading; isBusy after it.
  bool updateLoading();
  bool isOpen() const { return open_; }
  bool isClosing() const { return closing_; }
  bool isLocked() const { return locked_; }
  // The steps of opening (the checks of execute are the caller's).
  void open();
  // True closes an open log at once, with the closing sound, and keeps it
  // from opening; false lets it open again.
  void setLocked(bool locked);
  // An open, unlocked log closes at once without sound; otherwise the
  // dialog is put back to its closed state.
  void closeNow();
  // An open log that is not closing closes at once without sound.
  void closeIfOpen();
  void clearLog();
  D2aBacklogDialog* dialog() const { return dialog_; }

private:
  void close(bool immediate, bool withSound);
  void replayVoice();
  bool isBlockedFromOpening() const;

  bool helpBarWasShown_ = false;
  D2aBacklogDialog* dialog_ = nullptr;
  bool voicePaused_ = false;
  bool open_ = false;
  bool closing_ = false;
  bool locked_ = false;
};

}  // namespace vask
