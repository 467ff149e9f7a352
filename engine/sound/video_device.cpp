/*
 * Plays a movie through a state machine stepped once per update, and draws either its current
 * picture or a plain back colour over the whole screen. The base class runs the states on a
 * countdown with no decoder, and the derived class drives the movie library through the same
 * states. Calls such as open, stop and seek mostly set state_ and flags, and the next update does
 * the slow work by polling the library. In a playing frame, update marks a frame as due,
 * uploadFrame copies it into one of several textures, and draw shows the last one copied. The
 * player object holds the single derived instance, whose lifetime also brackets the library's
 * initialize and finalize.
 */
#include "engine/sound/video_device.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/date_time.h"
#include "engine/core/memory.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/sound/video_player.h"
#include "engine/text/font.h"
#include "platform/d3d11/d3d11.h"
#include "platform/movie/movie.h"

namespace ovn {

namespace movie = platform::movie;

namespace {

// Four bytes per pixel with the fourth unused, so a texture read gives alpha 1.
constexpr std::uint32_t kFrameFormat = platform::d3d11::kFormatB8G8R8X8Unorm;
constexpr std::uint32_t kTextColor = 0xffffffffu;
constexpr std::uint32_t kTextShadow = 0xff000000u;

// Takes RGBA floats and packs them as 0xAARRGGBB. Each channel is clamped to 0..1 and rounded to
// nearest: 0.5 gives 127.5 + 0.5 = 128, so {1, 0.5, 0, 1} becomes 0xffff8000.
std::uint32_t packColor(const float color[4]) {
  auto channel = [](float value) {
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
  };
  return channel(color[3]) << 24 | channel(color[0]) << 16 | channel(color[1]) << 8 | channel(color[2]);
}

void debugLine(float x, float y, const char* text) { Font::drawText(x, y, 16.0f, 16.0f, text, kTextColor, kTextShadow); }

std::uint64_t clockMicroseconds() {
  return static_cast<std::uint64_t>(static_cast<double>(performanceTicks()) * secondsPerTick() * 1e6);
}

}  // namespace

// ---- VideoDevice: the dummy playback and the drawing ------------------------

VideoDevice::VideoDevice(const VideoDeviceConfig& config) : config_(config) {}

VideoDevice::~VideoDevice() {
  texture_.release();
  auxTexture_.release();
}

// The table follows the numeric order of the states, with kSetTime last; a new state needs its
// name at the same index and the bound moved.
const char* VideoDevice::stateName(std::int32_t state) {
  static constexpr const char* kNames[] = {"NONE", "READY", "PLAY",     "END",       "OPEN",
                                           "OPEN_DEC", "OPEN_WAIT", "STOP", "STOP_WAIT", "SET_TIME"};
  return state >= 0 && state <= kSetTime ? kNames[state] : "UNKNOWN";
}

// Only records the request and resets per-movie values; the movie itself is opened by the next
// update, from OPEN. A null path becomes an empty one, and a path longer than path_ is cut.
// Colours return to a white tint and an opaque black background, so custom colours have to be set
// after this call.
void VideoDevice::open(const char* path, std::int32_t drawLayer) {
  opened_ = 1;
  drawLayer_ = drawLayer;
  playRequested_ = 0;
  seekTimeMs_ = 0;
  std::snprintf(path_, sizeof(path_), "%s", path ? path : "");
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::memcpy(drawColor_, white, sizeof drawColor_);
  std::memcpy(backColor_, black, sizeof backColor_);
  prepare();
  state_ = kOpen;
}

// Clearing playRequested_ keeps a later READY from starting playback by itself. The teardown
// happens in update, so the state is not END yet on return.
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
    // END holds until opened_ is cleared; only then does the state fall to NONE, where nothing is
    // drawn.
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

// Passes false, so the back colour is drawn even in PLAY, with the remaining seconds written over
// it.
void VideoDevice::draw() {
  drawFrame(false);
  if (state_ != kPlay) return;
  char text[64];
  std::snprintf(text, sizeof text, "dummy video : %.1f wait...", static_cast<double>(dummyTime_));
  Font::drawText(16.0f, 100.0f, 24.0f, 24.0f, text, kTextColor, kTextShadow);
}

void VideoDevice::drawDebugInfo() {
  char text[320];
  std::snprintf(text, sizeof text, "name  :%s", path_);
  debugLine(16.0f, 48.0f, text);
  std::snprintf(text, sizeof text, "state :<%s>", stateName(state_));
  debugLine(16.0f, 64.0f, text);
}

// In every state but NONE and PLAY the back colour is chosen, so the screen stays covered while a
// movie opens, seeks or has ended.
VideoDevice::FrameDraw VideoDevice::frameDraw(bool video) const {
  if (!drawEnable_ || state_ == kNone) return FrameDraw::kNothing;
  return state_ == kPlay && video ? FrameDraw::kVideo : FrameDraw::kBackColor;
}

void VideoDevice::drawFrame(bool video) {
  DrawHelper* helper = DrawHelper::getInstance();
  const FrameDraw what = frameDraw(video);
  if (!helper || what == FrameDraw::kNothing) return;
  const GraphicsContext* context = GraphicsContext::getInstance();
  const float marginX = context ? context->letterboxX_ : 0.0f;
  const float marginY = context ? context->letterboxY_ : 0.0f;
  // The 2D origin lies inside the letterbox bars, so the rectangle starts at minus the margin and
  // grows by two margins. With a width of 1280 and a margin of 160 it runs from -160 for 1600
  // units.
  const float width = (context ? static_cast<float>(context->width2D_) : 0.0f) + 2.0f * marginX;
  const float height = (context ? static_cast<float>(context->height2D_) : 0.0f) + 2.0f * marginY;
  const float x = -marginX;
  const float y = -marginY;
  LayerListElement* saved = helper->getLayer();
  // A negative drawLayer_ draws in the helper's current layer. The saved layer is put back at the
  // end, so later draws by other code are unaffected.
  if (drawLayer_ >= 0) helper->setLayerIndex(drawLayer_);
  const Draw2DOptions options;
  if (what == FrameDraw::kVideo) {
    helper->drawTextureUv(x, y, depth_, width, height, 0.0f, 0.0f, 1.0f, 1.0f, packColor(drawColor_), &texture_,
                          options, nullptr);
  } else {
    const std::uint32_t color = packColor(backColor_);
    helper->drawRect(&x, &y, &depth_, &width, &height, &color, options, nullptr);
  }
  helper->setLayer(saved);
}

// ---- VideoDeviceCri: over the movie library ----------------------------------

namespace {

void* movieAllocate(void*, std::uint32_t size) {
  return memory::allocateAlignedFrom(16, size, "sofdec", memory::getCurrentAllocator());
}

void movieRelease(void*, void* block) { memory::release(block); }

}  // namespace

// Needs the VideoPlayer to exist, as it holds the device. The old device goes first because its
// destructor finalizes the movie library, which would otherwise undo the new one's initialize. If
// the allocation fails, no device is left at all.
VideoDeviceCri* VideoDeviceCri::createInstance(const VideoDeviceConfig& config) {
  VideoPlayer* player = VideoPlayer::getInstance();
  if (!player) return nullptr;
  destroyInstance();
  void* block = memory::allocateFrom(sizeof(VideoDeviceCri), "VideoDeviceCri", memory::getCurrentAllocator());
  if (!block) return nullptr;
  auto* device = new (block) VideoDeviceCri(config);
  player->device_ = device;
  return device;
}

void VideoDeviceCri::destroyInstance() {
  VideoPlayer* player = VideoPlayer::getInstance();
  if (!player || !player->device_) return;
  // The device was built with placement new, so its destructor is called by hand before the block
  // is released.
  player->device_->~VideoDevice();
  memory::release(player->device_);
  player->device_ = nullptr;
}

VideoDeviceCri::VideoDeviceCri(const VideoDeviceConfig& config) : VideoDevice(config) {
  // Set before initialize, so that the library's own start-up allocations already come through
  // these callbacks.
  movie::setAllocator(&movieAllocate, &movieRelease, nullptr);
  if (config_.useH264) movie::setUpH264();
  movie::initialize();
  if (!config_.useH264) movie::setLibrarySetting(config_.secondFlag);
  configValue_ = config_.value;
  volume_ = 1.0f;
}

// No further update will run the STOP states, so the player is destroyed directly here. It has to
// go before finalize shuts the library down.
VideoDeviceCri::~VideoDeviceCri() {
  VideoDevice::stop();
  release();
  opened_ = 0;
  destroyPlayer();
  deleteFrameTextures();
  movie::finalize();
}

void VideoDeviceCri::destroyPlayer() {
  if (!player_) return;
  movie::destroyPlayer(player_);
  player_ = nullptr;
}

// Does nothing when a player already exists. decodeHeader only starts the work; OPEN_DEC polls for
// its end, since the picture size is unknown until then.
void VideoDeviceCri::makePlayer() {
  if (player_) return;
  player_ = movie::createPlayer();
  if (!player_) return;
  if (!config_.useH264) movie::setPlayerAllocator(player_, 3);
  movie::setPlayerSettings(player_, 2, configValue_, 3);
  movie::setFile(player_, path_);
  movie::decodeHeader(player_);
}

void VideoDeviceCri::makeFrameTextures(std::uint32_t width, std::uint32_t height) {
  deleteFrameTextures();
  for (Texture& texture : frameTextures_) texture.createDynamic(width, height, kFrameFormat, 1);
  // Kept for uploadFrame, which compares each decoded frame with this size before copying.
  frameWidth_ = width;
  frameHeight_ = height;
  // Gives texture_ a valid surface before the first frame has been uploaded.
  texture_ = frameTextures_[0];
}

void VideoDeviceCri::deleteFrameTextures() {
  for (Texture& texture : frameTextures_) texture.release();
  texture_.release();
  frameWidth_ = 0;
  frameHeight_ = 0;
}

void VideoDeviceCri::prepare() {
  deleteFrameTextures();
  frameNumber_ = 0;
  maxSkip_ = 0;
  volume_ = 1.0f;
  // The value passed is never below 1: a configured 0.5 is raised to 1.0. release applies the same
  // floor to its own value.
  movie::setGlobalValue(config_.firstFloat < 1.0f ? 1.0f : config_.firstFloat);
}

void VideoDeviceCri::release() {
  movie::setGlobalValue(config_.secondFloat < 1.0f ? 1.0f : config_.secondFloat);
  texture_.release();
}

// The library is told only during PLAY, while the flag is stored in any state.
void VideoDeviceCri::setPause(bool paused) {
  if (state_ == kPlay && player_) movie::pause(player_, paused);
  paused_ = paused ? 1 : 0;
}

// Turns a code into a ratio: 4 plays at 4/1, -8 at 1/8, and a code not listed, such as 1 or -2, at
// 1/1.
void VideoDeviceCri::setSpeed(std::int32_t code) {
  if (state_ != kPlay || !player_) return;
  std::int32_t numerator = 1;
  std::int32_t denominator = 1;
  switch (code) {
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
      numerator = code;
      break;
    case -8:
    case -16:
    case -32:
      denominator = -code;
      break;
    default:
      break;
  }
  movie::setSpeed(player_, numerator, denominator);
}

// Estimates the time between updates by adding the clock time since the last one to the movie time
// read then. With a base of 5000 ms and 16000 microseconds elapsed it returns 5016. A zero
// timeStamp_ means there is nothing to add.
std::uint64_t VideoDeviceCri::getTimeMs() const {
  if (timeStamp_ == 0) return timeBaseMs_;
  return (clockMicroseconds() - timeStamp_) / 1000 + timeBaseMs_;
}

// Works only in PLAY. The library has to reach its stopped status before it can be repositioned,
// so update finishes the job from SET_TIME. playRequested_ is left alone, so playback resumes once
// READY is reached again.
void VideoDeviceCri::seek(std::uint64_t milliseconds) {
  if (!player_ || state_ != kPlay) return;
  seekTimeMs_ = milliseconds;
  movie::stop(player_);
  state_ = kSetTime;
}

// Ignored outside PLAY; update hands the stored value to the player.
void VideoDeviceCri::setVolume(float volume) {
  if (player_ && state_ == kPlay) volume_ = volume;
}

void VideoDeviceCri::update(float) {
  // The library's per-frame processing: two calls every update.
  movie::executeMain();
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
        // Marks a frame as due; uploadFrame consumes the flag.
        newFrame_ = 1;
      } else {
        stop();
      }
      break;
    case kEnd:
      if (!opened_) state_ = kNone;
      break;
    case kOpen:
      makePlayer();
      state_ = kOpenDec;
      [[fallthrough]];
    case kOpenDec: {
      const movie::Status status = movie::getStatus(player_);
      // The header is still being decoded: stay in OPEN_DEC and ask again next update.
      if (status == movie::kStatusDecodeHeader) break;
      std::uint32_t width = 0;
      std::uint32_t height = 0;
      if (status != movie::kStatusWaitPrepare || !movie::getMovieInfo(player_, &width, &height)) {
        stop();
        break;
      }
      frameCounter_ = 0;
      makeFrameTextures(width, height);
      movie::prepare(player_);
      state_ = kOpenWait;
      [[fallthrough]];
    }
    case kOpenWait: {
      const movie::Status status = movie::getStatus(player_);
      if (status == movie::kStatusReady) {
        // Statuses from decode-header up to ready count as progress and keep waiting; one outside
        // that range stops the movie. This relies on the numeric order of the library's status
        // values.
        state_ = kReady;
      } else if (status < movie::kStatusDecodeHeader || status > movie::kStatusReady) {
        stop();
      }
      break;
    }
    case kStop:
      if (player_) movie::stop(player_);
      stopWait_ = kStopWaitUpdates;
      state_ = kStopWait;
      [[fallthrough]];
    case kStopWait: {
      if (!player_) {
        state_ = kEnd;
        break;
      }
      const movie::Status status = movie::getStatus(player_);
      if (status != movie::kStatusStop && status != movie::kStatusError) break;
      // Counts down only on visits where the library has already stopped or failed. With a count
      // of 2, two such visits wait and the third destroys the player and textures.
      if (stopWait_-- > 0) break;
      destroyPlayer();
      deleteFrameTextures();
      state_ = kEnd;
      break;
    }
    case kSetTime: {
      const movie::Status status = player_ ? movie::getStatus(player_) : movie::kStatusError;
      if (status == movie::kStatusStop) {
        // A target of 0 skips the seek call and goes straight to prepare.
        if (seekTimeMs_) movie::seekFrame(player_, movie::timeToFrame(player_, seekTimeMs_, 1000));
        movie::prepare(player_);
        state_ = kOpenWait;
      } else if (status != movie::kStatusPlaying) {
        stop();
      }
      break;
    }
    default:
      break;
  }
  // Tested after the switch, so a state change made in this same update already counts.
  if (player_ && state_ == kPlay) movie::setVolume(player_, volume_);
  if (state_ == kPlay && player_) {
    std::uint64_t count = 0;
    std::uint64_t unit = 0;
    movie::getTime(player_, &count, &unit);
    // The time arrives as count per unit: 90 at 30 per second gives 3000 ms. With a unit of 0 the
    // count is taken as milliseconds, which avoids dividing by zero.
    const std::uint64_t ms = unit ? count * 1000 / unit : count;
    timeBaseMs_ = ms;
    // While the movie time is still 0 the stamp stays 0, so getTimeMs reports 0 instead of running
    // ahead of the first frame.
    timeStamp_ = ms ? clockMicroseconds() : 0;
  } else {
    timeBaseMs_ = 0;
    timeStamp_ = 0;
  }
}

void VideoDeviceCri::draw() {
  drawFrame(true);
  // Moves uploadFrame on to the next texture in the ring, so the count advances per draw and not
  // per decoded frame.
  ++frameCounter_;
}

void VideoDeviceCri::uploadFrame() {
  if (state_ == kPlay && player_ && newFrame_) {
    movie::FrameInfo info;
    if (movie::getFrame(player_, &info)) {
      frameNumber_ = info.frameNumber;
      Texture& target = frameTextures_[frameCounter_ % kFrameTextures];
      const GraphicsContext* context = GraphicsContext::getInstance();
      platform::d3d11::DeviceContext* immediate = context ? context->getImmediateContext() : nullptr;
      TextureSurface& surface = target.getSurface();
      // A frame of another size than the textures would be copied past
      // their rows: it is skipped.
      if (immediate && surface.resource_ && info.width == frameWidth_ && info.height == frameHeight_) {
        platform::d3d11::MappedSubresource mapped;
        // Discard hands back fresh memory, so the write need not wait for the GPU to finish with
        // the old contents.
        if (immediate->map(surface.resource_, 0, platform::d3d11::kMapWriteDiscard, 0, &mapped) ==
                platform::d3d11::kOk &&
            mapped.data) {
          // Rows are laid out by the mapped pitch, which may be larger than width times four.
          const bool copied = movie::copyFrame(player_, mapped.data,
                                               std::uint64_t{mapped.rowPitch} * info.height, mapped.rowPitch);
          immediate->unmap(surface.resource_, 0);
          if (copied) {
            // Switched only after a complete copy; after a failed one, draw keeps showing the
            // previous picture.
            texture_.setSurface(surface);
            ++framesUploaded_;
          }
        }
      }
      // Pairs with the successful getFrame, and so runs even when the copy was skipped or failed.
      movie::releaseFrame(player_);
    }
  }
  // Cleared even if no frame was taken; the next update in PLAY sets it again.
  newFrame_ = 0;
}

void VideoDeviceCri::drawDebugInfo() {
  VideoDevice::drawDebugInfo();
  char text[128];
  // Continues below the two base lines at 48 and 64; each call of line moves y down by 16.
  float y = 80.0f;
  auto line = [&](const char* format, auto... values) {
    std::snprintf(text, sizeof text, format, values...);
    debugLine(16.0f, y, text);
    y += 16.0f;
  };
  std::uint64_t count = 0;
  std::uint64_t unit = 0;
  movie::getTime(player_, &count, &unit);
  line("frame_no   :%d", static_cast<int>(frameNumber_));
  line("frame_rate :%d", static_cast<int>(unit));
  line("time :%llu/%llu", static_cast<unsigned long long>(count), static_cast<unsigned long long>(unit));
  line("skipped :%d (maxskip %d)", 0, static_cast<int>(maxSkip_));
  if (state_ == kPlay && player_) {
    line("remine :% 8d", static_cast<int>(movie::framesLeft(player_)));
    line("volume :%.1f (req=%.1f)", static_cast<double>(movie::getVolume(player_)), static_cast<double>(volume_));
  }
}

}  // namespace ovn
