/*
 * Runs the message log as a small state machine that execute polls each frame. open raises open_;
 * a gradual close also raises closing_, and both stay up until the dialog reports that it has
 * closed, whereas an immediate close drops both on the spot. What open takes from the sound, pause
 * and help bar services is given back in close, where voicePaused_ and helpBarWasShown_ choose
 * between two ways of doing so. setLocked, closeNow and closeIfOpen are the outside routes into
 * close.
 */
#include "game/event/event2d/event2d_backlog.h"

#include <cstring>

#include "engine/core/tagged_object.h"
#include "game/event/event2d/event2d_message_base.h"
#include "game/event/runtime/event_services.h"
#include "game/event/service/event_skip_manager.h"
#include "game/event/view/d2a_backlog_dialog.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/pause_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// The voice cues' naming rule of the voice group.
constexpr std::int32_t kVoiceCueKind = 6;
// The help bar's texts while the log is open.
constexpr std::int32_t kMenuPath[2] = {3, 2};

}  // namespace

Event2dMessageBackLog::Event2dMessageBackLog(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "Event2dMessageBackLog", 0, 0) {
  dialog_ = new ("D2aBacklogDialog") D2aBacklogDialog(this);
}

bool Event2dMessageBackLog::isBusy() const { return dialog_ && !dialog_->isLoaded(); }

bool Event2dMessageBackLog::updateLoading() { return dialog_ && dialog_->updateLoading(); }

// One live message event with windowShown_ other than 1 is enough to block; having no live events
// does not block.
bool Event2dMessageBackLog::isBlockedFromOpening() const {
  if (isAnyDialogOpen()) return true;
  for (const Event2DMessageBase* event = Event2DMessageBase::firstLive(); event; event = event->nextLive()) {
    if (event->windowShown_ != 1) return true;
  }
  return false;
}

void Event2dMessageBackLog::execute(float) {
  if (!dialog_ || !dialog_->isLoaded()) return;
  // Tested before the lock and the skip, so a gradual close that has begun still finishes while
  // either holds, and no key is read until it has.
  if (closing_) {
    if (dialog_->isCloseDone()) open_ = closing_ = false;
    return;
  }
  if (locked_) return;
  if (const EventSkipManager* skip = EventSkipManager::getInstance(); skip && skip->isSkipping()) return;
  if (!open_) {
    if (!isBlockedFromOpening() && isMenuKeyTriggered(kMenuKeyBacklog)) open();
    return;
  }
  // The chain takes at most one action a frame, closing first, so a close key pressed together
  // with a direction closes without scrolling.
  if (isMenuKeyTriggered(kMenuKeyBacklog) || isMenuKeyTriggered(kMenuKeyBacklogCancel)) {
    close(false, true);
  } else if (isMenuDown(kMenuRepeat)) {
    dialog_->scroll(D2aListScrollBase::kMoveDown);
  } else if (isMenuUp(kMenuRepeat)) {
    dialog_->scroll(D2aListScrollBase::kMoveUp);
  } else if (isMenuRight(kMenuRepeat)) {
    dialog_->scroll(D2aListScrollBase::kPageDown);
  } else if (isMenuLeft(kMenuRepeat)) {
    dialog_->scroll(D2aListScrollBase::kPageUp);
  } else if (isMenuKeyTriggered(kMenuKeyDecide)) {
    replayVoice();
  }
}

void Event2dMessageBackLog::open() {
  if (!dialog_ || open_ || locked_) return;
  PauseTask* pause = PauseTask::getInstance();
  // The scripts' own pause (held, or asked for and not released) keeps the
  // log shut; asked before the streams pause, which nothing would resume
  // then.
  if (pause && (pause->isPausedBy(kScriptPauseBit) ||
                (pause->isPauseRequested(kScriptPauseBit) && !pause->isResumeRequested(kScriptPauseBit)))) {
    return;
  }
  SoundStream* stream = SoundStream::getInstance();
  if (stream) {
    stream->setGroupPaused(kMusicGroup, true);
    stream->setVoiceChannelFlag(true);
  }
  // Stands for the log's own hold on the voice channel; replayVoice clears it once that hold is
  // lifted.
  voicePaused_ = true;
  if (pause && !pause->isPausedBy(kPauseBit)) pause->requestPause(kPauseBit);
  dialog_->open(false);
  open_ = true;
  echoStep("event 2d: log open");
  event_services::saveHelpBarState();
  event_services::showHelpBarMenuTexts(kMenuPath[0], kMenuPath[1]);
  // Remembered for close: a bar that was already playing gets its saved state back, while one
  // brought in here is closed again.
  helpBarWasShown_ = event_services::isHelpBarMessagePlaying();
  if (!helpBarWasShown_) event_services::playHelpBarIn();
  playUiSound(kSoundOpen);
  if (SoundManager* sound = SoundManager::getInstance()) sound->requestMixState(kMixState, false);
  if (stream) stream->setGroupPaused(kSecondGroup, true);
}

void Event2dMessageBackLog::close(bool immediate, bool withSound) {
  SoundStream* stream = SoundStream::getInstance();
  if (stream) {
    if (voicePaused_) {
      stream->setVoiceChannelFlag(false);
    } else {
      // After a replay the channel flag is already lifted, and what may still be playing is the
      // log's voice, which must not run on into the scene.
      stream->stopGroup(kVoiceGroup, 0.0f);
    }
    stream->setGroupPaused(kMusicGroup, false);
  }
  if (dialog_) dialog_->close(immediate);
  echoStep("event 2d: log closed");
  closing_ = true;
  // An immediate close leaves nothing for execute to wait for.
  if (immediate) open_ = closing_ = false;
  // A request that has not taken effect yet counts as well; otherwise the pause could still arrive
  // after the log has gone.
  if (PauseTask* pause = PauseTask::getInstance();
      pause && (pause->isPausedBy(kPauseBit) || pause->isPauseRequested(kPauseBit))) {
    pause->requestResume(kPauseBit);
  }
  if (helpBarWasShown_) {
    event_services::restoreHelpBarState();
  } else {
    event_services::closeHelpBar();
  }
  if (withSound) playUiSound(kSoundClose);
  if (SoundManager* sound = SoundManager::getInstance()) sound->releaseMixState(kMixState);
  if (stream) stream->setGroupPaused(kSecondGroup, false);
}

void Event2dMessageBackLog::replayVoice() {
  if (!dialog_) return;
  char voice[BacklogEntry::kVoiceSize] = {};
  // Copied before the decide scroll, so the name does not depend on what the dialog does with its
  // selection there. The zeroed buffer and the length less one keep it terminated; a longer name
  // is cut.
  if (const char* selected = dialog_->getSelectedVoice()) std::strncpy(voice, selected, sizeof voice - 1);
  dialog_->scroll(D2aListScrollBase::kDecide);
  if (voice[0] == '\0') return;
  if (SoundStream* stream = SoundStream::getInstance()) {
    stream->setVoiceChannelFlag(false);
    stream->stopGroup(kVoiceGroup, 0.0f);
    stream->requestGroupCue(kVoiceGroup, nullptr, voice, kVoiceCueKind, 0.0f, 0.0f, 1.0f, 0.0, true);
  }
  voicePaused_ = false;
}

void Event2dMessageBackLog::setLocked(bool locked) {
  // The close is immediate, so open_ and closing_ are already false when the lock takes hold.
  if (locked && open_) close(true, true);
  locked_ = locked;
}

// open refuses while locked and setLocked closes first, so a locked log holds no pause or sound
// and just its dialog needs closing.
void Event2dMessageBackLog::closeNow() {
  if (open_ && !locked_) {
    close(true, false);
  } else if (dialog_ && dialog_->isLoaded()) {
    dialog_->close(true);
  }
}

void Event2dMessageBackLog::closeIfOpen() {
  if (open_ && !closing_) close(true, false);
}

void Event2dMessageBackLog::clearLog() {
  if (dialog_) dialog_->clearLog();
}

}  // namespace vask
