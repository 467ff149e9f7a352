#include "engine/sound/video_device.h"

#include <cstdio>

#include "platform/movie/movie.h"

namespace ovn {

namespace movie = platform::movie;

// ---- VideoDevice: the dummy playback -----------------------------------------

VideoDevice::VideoDevice(const VideoDeviceConfig& config) : config_(config) {}

void VideoDevice::open(const char* path, std::int32_t drawLayer) {
  opened_ = 1;
  drawLayer_ = drawLayer;
  playRequested_ = 0;
  std::snprintf(path_, sizeof(path_), "%s", path ? path : "");
  prepare();
  state_ = kOpen;
}

void VideoDevice::stop() {
  playRequested_ = 0;
  state_ = kStop;
}

void VideoDevice::update(float dt) {
  switch (state_) {
    case kReady:
      if (playRequested_) state_ = kPlay;
      break;
    case kPlay:
      dummyTime_ -= dt;
      if (dummyTime_ <= 0.0f) {
        dummyTime_ = 0.0f;
        state_ = kEnd;
      }
      break;
    case kEnd:
      if (!opened_) state_ = kNone;
      break;
    case kOpen:
      dummyTime_ = kDummyTime;
      state_ = kReady;  // through OPEN_DEC and OPEN_WAIT in the same update
      break;
    case kStop:
      state_ = kEnd;  // through STOP_WAIT in the same update
      break;
    case kSetTime:
      state_ = kOpenWait;
      break;
    default:
      break;
  }
}

// ---- VideoDeviceCri: over the movie library -----------------------------------

VideoDeviceCri::VideoDeviceCri(const VideoDeviceConfig& config) : VideoDevice(config) { movie::initialize(); }

VideoDeviceCri::~VideoDeviceCri() {
  VideoDevice::stop();
  release();
  opened_ = 0;
  destroyPlayer();
  movie::finalize();
}

void VideoDeviceCri::destroyPlayer() {
  if (!player_) return;
  movie::destroyPlayer(player_);
  player_ = nullptr;
}

void VideoDeviceCri::prepare() {
  frameCounter_ = 0;
  volume_ = 1.0f;
}

void VideoDeviceCri::setPause(bool paused) {
  if (state_ == kPlay && player_) movie::pause(player_, paused);
  paused_ = paused ? 1 : 0;
}

void VideoDeviceCri::update(float) {
  movie::executeMain();
  switch (state_) {
    case kReady:
      if (playRequested_) {
        movie::start(player_);
        state_ = kPlay;
      }
      break;
    case kPlay:
      if (!player_) {
        state_ = kEnd;
      } else if (movie::getStatus(player_) == movie::kStatusPlaying) {
        newFrame_ = 1;
      } else {
        stop();
      }
      break;
    case kEnd:
      if (!opened_) state_ = kNone;
      break;
    case kOpen:
      if (!player_) {
        player_ = movie::createPlayer();
        movie::setFile(player_, path_);
        movie::decodeHeader(player_);
      }
      state_ = kOpenDec;
      [[fallthrough]];
    case kOpenDec: {
      const movie::Status status = movie::getStatus(player_);
      if (status == movie::kStatusDecodeHeader) break;
      if (status != movie::kStatusWaitPrepare || !movie::getMovieInfo(player_, nullptr, nullptr)) {
        stop();
        break;
      }
      frameCounter_ = 0;
      movie::prepare(player_);
      state_ = kOpenWait;
      [[fallthrough]];
    }
    case kOpenWait: {
      const movie::Status status = movie::getStatus(player_);
      if (status == movie::kStatusReady) {
        state_ = kReady;
      } else if (status < movie::kStatusDecodeHeader || status > movie::kStatusReady) {
        stop();
      }
      break;
    }
    case kStop:
      movie::stop(player_);
      stopWait_ = kStopWait;
      state_ = kStopWait;
      [[fallthrough]];
    case kStopWait: {
      if (!player_) {
        state_ = kEnd;
        break;
      }
      const movie::Status status = movie::getStatus(player_);
      if (status != movie::kStatusStop && status != movie::kStatusError) break;
      if (stopWait_-- > 0) break;
      destroyPlayer();
      state_ = kEnd;
      break;
    }
    case kSetTime:
      if (movie::getStatus(player_) == movie::kStatusStop) {
        movie::prepare(player_);
        state_ = kOpenWait;
      } else if (movie::getStatus(player_) != movie::kStatusPlaying) {
        stop();
      }
      break;
    default:
      break;
  }
}

void VideoDeviceCri::uploadFrame() {
  if (state_ == kPlay && player_ && newFrame_) {
    movie::FrameInfo info;
    if (movie::getFrame(player_, &info)) {
      // The frame textures come with the renderer's draw helper; the frame is
      // taken so that the player moves on.
      ++framesTaken_;
      movie::releaseFrame(player_);
    }
  }
  newFrame_ = 0;
}

}  // namespace ovn
