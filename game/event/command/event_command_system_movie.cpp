/*
 * Plays movies and the staff roll as event commands, and pushes two commands without effect. A
 * movie is requested in start(), begun by update() once the player has prepared it, and closed by
 * finish() when the device is idle again, on a skip, or on destruction. While it runs, the backlog
 * is blocked and fast-forward is disallowed by message. The staff roll is held by an id from
 * event_services, with 0 for none, and update() polls its state until it is over.
 */
#include "game/event/command/event_command_system_movie.h"

#include <cstring>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/app/video_player.h"
#include "engine/core/localisation.h"
#include "engine/render/device/graphics_context.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_services.h"
#include "game/event/view/d2a_theater_frame_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

constexpr std::int32_t kEventBgmLayer = 4;

// start() sends false and finish() sends true, so the two calls have to stay paired.
void postFastForward(bool allowed) {
  message::sendMessageWithBool({EventCommandSystem_PlayMovie::kFastForwardMask,
                                EventCommandSystem_PlayMovie::kFastForwardCode, -1},
                               message::ROUTE_LOCAL, false, allowed);
}

// Used on both sides of a movie: when it is requested and when a played one finishes.
void releaseEventBgm() {
  if (SoundStream* stream = SoundStream::getInstance()) stream->releaseBgmLayer(kEventBgmLayer, 1.0f, false);
}

}  // namespace

// ---- The movie ----

EventCommandSystem_PlayMovie::EventCommandSystem_PlayMovie(const char* name)
    : EventCommandSystemBase(kKind), movieName_(name ? name : "") {}

EventCommandSystem_PlayMovie::~EventCommandSystem_PlayMovie() {
  // requested_ stays set after a normal end, so finish() runs again here. Its playing_ test keeps
  // the backlog and music work from being repeated; only the fast-forward message is sent once
  // more.
  if (requested_) finish();
}

void EventCommandSystem_PlayMovie::CreateCommand(const char* name) {
  pushSystemCommand<EventCommandSystem_PlayMovie>("EventCommandSystem_PlayMovie", name);
}

// Refuses null, empty and overlong names and those with either slash or two dots in a row: "a/b"
// and "a..b" fail, "a.b" passes. A name of exactly kNameLimit characters is accepted, which
// start() relies on for its buffer size.
bool EventCommandSystem_PlayMovie::isAcceptedName(const char* name) {
  if (!name || !name[0] || std::strlen(name) > kNameLimit) return false;
  return !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

void EventCommandSystem_PlayMovie::start() {
  // The name becomes part of a path: one that climbs out of the movie
  // folder or does not fit is not opened.
  if (!isAcceptedName(movieName_.c_str())) return;
  // A local copy is needed because localizeFileName() changes the text in place; the extra byte
  // holds the terminator. The localised name then replaces movieName_.
  char name[kNameLimit + 1];
  std::snprintf(name, sizeof name, "%s", movieName_.c_str());
  ovn::localizeFileName(name);
  movieName_.assignCStr(name);
  // From here on update() waits for the player; while this is false, as after a refused name, it
  // completes at once.
  requested_ = true;
  if (EventManager* events = EventManager::getInstance()) events->setBacklogBlocked(true);
  if (VideoPlayer* player = VideoPlayer::getInstance()) {
    // Without a graphics context the request goes out with a size of 0 by 0.
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance()) {
      width = static_cast<std::int32_t>(graphics->renderWidth_.load(std::memory_order_relaxed));
      height = static_cast<std::int32_t>(graphics->renderHeight_.load(std::memory_order_relaxed));
    }
    player->request(name, width, height, kRenderLayer, 0.0f, false);
  }
  releaseEventBgm();
  postFastForward(false);
  echoStep("event system: movie %s", name);
}

// Polls in two phases. Until the player is prepared and start() succeeds, playing_ is false and
// the command waits; after that it waits for the device to become idle. A player that disappears
// during playback counts as the end of the movie.
bool EventCommandSystem_PlayMovie::update(float) {
  if (!requested_) return true;
  VideoPlayer* player = VideoPlayer::getInstance();
  if (player && player->isPrepared() && player->start()) playing_ = true;
  if (!playing_ || (player && !player->isDeviceIdle())) return false;
  finish();
  return true;
}

bool EventCommandSystem_PlayMovie::onSkip() {
  // The stop request has to come before finish(), which clears playing_.
  if (playing_) {
    if (VideoPlayer* player = VideoPlayer::getInstance()) player->requestStop();
  }
  finish();
  return true;
}

void EventCommandSystem_PlayMovie::finish() {
  // Clearing the flag first makes this part run once for a played movie, though update(), onSkip()
  // and the destructor can all get here.
  if (playing_) {
    playing_ = false;
    if (EventManager* events = EventManager::getInstance()) events->setBacklogBlocked(false);
    releaseEventBgm();
  }
  postFastForward(true);
}

// ---- The staff roll ----

EventCommandSystem_PlayStaffRoll::~EventCommandSystem_PlayStaffRoll() {
  // A command destroyed while its roll is still up ends the roll, without the fade of finish().
  if (staffRoll_ != 0) event_services::killStaffRoll(staffRoll_);
}

void EventCommandSystem_PlayStaffRoll::CreateCommand(std::int32_t number) {
  pushSystemCommand<EventCommandSystem_PlayStaffRoll>("EventCommandSystem_PlayStaffRoll::CreateCommand", number);
}

void EventCommandSystem_PlayStaffRoll::start() {
  // An id of 0 means no roll was started. The backlog, scroll info and theater frame are still
  // dealt with, and the first update completes the command.
  staffRoll_ = event_services::startStaffRoll(number_);
  if (EventManager* events = EventManager::getInstance()) events->setBacklogAvailable(false);
  event_services::closeScrollInfo();
  D2aTheaterFrameManager* frame = D2aTheaterFrameManager::getInstance();
  if (frame && frame->isActive()) frame->playOut();
  echoStep("event system: staff roll %d%s", static_cast<int>(number_), staffRoll_ ? "" : " (none)");
}

bool EventCommandSystem_PlayStaffRoll::update(float) {
  if (staffRoll_ == 0) return true;
  const std::int32_t state = event_services::staffRollState(staffRoll_);
  // A roll the tree took away (its parent ended) counts as finished.
  if (state != kFinished && state >= 0) return false;
  finish(true);
  echoStep("event system: staff roll %d finished", static_cast<int>(number_));
  return true;
}

// Also valid without a roll: finish() then skips the kill and only sets the fades.
bool EventCommandSystem_PlayStaffRoll::onSkip() {
  finish(true);
  return true;
}

void EventCommandSystem_PlayStaffRoll::finish(bool fade) {
  if (staffRoll_ != 0) event_services::killStaffRoll(staffRoll_);
  // Cleared after the kill so that the destructor or a second finish() does not kill the same id
  // again.
  staffRoll_ = 0;
  if (!fade) return;
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
  if (!fades) return;
  // Static, so the colour outlives this call even if the fade task keeps the pointer.
  static constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  fades->startFadeRange(1, 1.0f, 1.0f, kBlack, 0.0f);
  fades->startFadeRange(0, 0.0f, 0.0f, kBlack, 0.0f);
}

// ---- No effect ----

void EventCommandSystem_CostumeChange::CreateCommand() {
  pushSystemCommand<EventCommandSystem_CostumeChange>("EventCommandSystem_CostumeChange::CreateCommand");
}

// The push result is ignored, so the caller is not told if the command was refused.
void EventCommandSystem_ChangeKizunaLevel::CreateCommand(std::int32_t a, std::int32_t b, bool flag) {
  pushSystemCommand<EventCommandSystem_ChangeKizunaLevel>("EventCommandSystem_ChangeKizunaLevel", a, b, flag);
}

}  // namespace vask
