/*
 * Plays one movie at a time by driving the engine's ovn::VideoPlayer through a state machine. A
 * request only stores the name and parameters; update opens the movie once the state is idle,
 * waits until it is ready and holds it until start is called. The movie's end or a stop request
 * leads back to idle, destroying the engine player on the way. That player can be absent, so each
 * use fetches it afresh and checks for null.
 */
#include "engine/app/video_player.h"

#include <cstdio>

#include "engine/diag/profiler.h"
#include "engine/sound/video_device.h"
#include "engine/sound/video_player.h"

namespace vask {
namespace {
VideoPlayer* instance = nullptr;
}  // namespace

VideoPlayer* VideoPlayer::createInstance(ovn::TaskBase* parent) {
  if (!parent || instance) return instance;
  instance = new ("VideoPlayer") VideoPlayer(parent);
  return instance;
}

VideoPlayer* VideoPlayer::getInstance() { return instance; }

VideoPlayer::VideoPlayer(ovn::TaskBase* parent) : ovn::TaskBase(parent, "VideoPlayer", 0, 0) {}

VideoPlayer::~VideoPlayer() {
  if (ovn::VideoPlayer* player = ovn::VideoPlayer::getInstance()) player->stop();
  // Nothing else takes the engine player down at shutdown.
  releasePlayer();
  if (instance == this) instance = nullptr;
}

// A request made while a movie is open stays stored until the state is idle again, and a later one
// overwrites it. It also withdraws a stop not yet handled. The result merely echoes callerFlag.
bool VideoPlayer::request(const char* name, std::int32_t width, std::int32_t height, std::int32_t renderLayer,
                          float playParameter, bool callerFlag) {
  name_.assignCStr(name ? name : "");
  width_ = width;
  height_ = height;
  renderLayer_ = renderLayer;
  playParameter_ = playParameter;
  callerFlag_ = callerFlag ? 1 : 0;
  stopRequested_ = 0;
  return callerFlag;
}

bool VideoPlayer::isDeviceIdle() const {
  ovn::VideoPlayer* player = ovn::VideoPlayer::getInstance();
  return !player || player->isEnd();
}

bool VideoPlayer::start() {
  ovn::VideoPlayer* player = ovn::VideoPlayer::getInstance();
  if (state_ != kPrepared || !player) return false;
  player->play();
  player->setDepth(playParameter_);
  state_ = kPlaying;
  return true;
}

void VideoPlayer::releasePlayer() { ovn::VideoPlayer::destroyInstance(); }

void VideoPlayer::open() {
  char path[kPathCapacity];
  const int written = std::snprintf(path, sizeof(path), "resource/target/win/video/%s.usm", name_.c_str());
  // Cleared before anything can fail, so update does not retry a failed open on every call.
  name_.assignCStr("");
  ovn::VideoPlayer* player = ovn::VideoPlayer::createInstance();
  // snprintf returns the full length without the terminator: prefix and extension take 30
  // characters, so a 10-character name gives 40 and needs a capacity of at least 41.
  if (written < 0 || static_cast<std::uint64_t>(written) >= sizeof(path) || !player) {
    // A name too long for the path names no movie: nothing is opened.
    state_ = kIdle;
    return;
  }
  if (!player->device()) ovn::VideoDeviceCri::createInstance(ovn::VideoDeviceConfig());
  player->open(path, width_, height_, renderLayer_, kOpenValue0, kOpenValue1);
  state_ = kPreparing;
}

void VideoPlayer::update(float dt) {
  ovn::VideoPlayer* player = ovn::VideoPlayer::getInstance();
  {
    ovn::ScopedProfileMark mark("Video::update");
    if (player) player->update(dt);
  }
  switch (state_) {
    case kIdle:
      if (name_.length() > 0) open();
      break;
    case kPreparing:
      if (stopRequested_) {
        stopRequested_ = 0;
        if (player) player->stop();
        state_ = kStopping;
      } else if (player && player->isReady()) {
        state_ = kPrepared;
      } else if (!player || player->isEnd()) {
        // Reached when the player ended without becoming ready; the local pointer must not be used
        // after this call.
        releasePlayer();
        state_ = kIdle;
      }
      break;
    case kPrepared:
      if (stopRequested_) {
        stopRequested_ = 0;
        if (player) player->stop();
        state_ = kStopping;
      }
      break;
    case kPlaying:
    case kStopping:
      // A stop leaves the state at kStopping until the player reports its end, which may already
      // happen below in the same call.
      if (state_ == kPlaying && stopRequested_) {
        stopRequested_ = 0;
        if (player) player->stop();
        state_ = kStopping;
      }
      if (player) player->update(dt);
      if (!player || player->isEnd()) {
        releasePlayer();
        state_ = kIdle;
      }
      break;
    default:
      break;
  }
}

void VideoPlayer::draw(float) {
  // A stopping movie is no longer drawn, though swap still uploads its frames.
  if (state_ != kPlaying) return;
  if (ovn::VideoPlayer* player = ovn::VideoPlayer::getInstance()) player->draw();
}

void VideoPlayer::swap(float) {
  ovn::VideoPlayer* player = ovn::VideoPlayer::getInstance();
  if (player && player->device()) player->uploadFrame();
}

}  // namespace vask
