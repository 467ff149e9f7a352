#pragma once
// VideoDevice: the movie device base, with its state machine, the
// full-screen drawing and a "dummy" playback that only waits;
// VideoDeviceCri: the device over the movie library of the audio and movie
// kit (platform/movie here), which decodes frames into three dynamic
// textures in turn and draws the current one over the whole virtual screen,
// letterbox margins included.
//
// Ownership: ovn::VideoPlayer owns the device (VideoDeviceCri::createInstance
// makes it the player's device).
//
// Threads: update on MainThread (the movie task), draw in the movie task's
// draw phase, uploadFrame in its swap step while the render thread waits.
// newFrame_ is set by update and cleared by uploadFrame, which the task
// tree orders within a frame.

#include <cstdint>

#include "engine/render/resource/texture.h"

namespace platform::movie {
struct Player;
}

namespace ovn {

// The device configuration; the game passes all zero.
struct VideoDeviceConfig {
  std::uint8_t useH264 = 0;
  std::uint8_t secondFlag = 0;
  std::int32_t value = 0;
  float firstFloat = 0.0f;
  float secondFloat = 0.0f;
};

class VideoDevice {
public:
  enum State : std::int32_t {
    kNone = 0,
    kReady = 1,
    kPlay = 2,
    kEnd = 3,
    kOpen = 4,
    kOpenDec = 5,
    kOpenWait = 6,
    kStop = 7,
    kStopWait = 8,
    kSetTime = 9,
  };
  // What drawFrame draws.
  enum class FrameDraw : std::uint8_t { kNothing, kVideo, kBackColor };
  // Seconds a dummy playback lasts.
  static constexpr float kDummyTime = 5.0f;
  static constexpr std::uint64_t kPathCapacity = 256;

  explicit VideoDevice(const VideoDeviceConfig& config);
  virtual ~VideoDevice();
  VideoDevice(const VideoDevice&) = delete;
  VideoDevice& operator=(const VideoDevice&) = delete;

  // Opens path (cut to 255 characters) for the draw layer (-1: the
  // caller's); state OPEN.
  void open(const char* path, std::int32_t drawLayer);
  virtual void update(float dt);
  virtual void draw();
  virtual void uploadFrame() {}
  virtual void drawDebugInfo();
  virtual void setPause(bool paused) { (void)paused; }
  virtual void stop();
  // code 2, 4, 8, 16, 32: code/1; -8, -16, -32: 1/-code; others 1/1.
  virtual void setSpeed(std::int32_t code) { (void)code; }
  virtual std::uint64_t getTimeMs() const { return 0; }
  virtual void seek(std::uint64_t milliseconds) { (void)milliseconds; }
  virtual void setVolume(float volume) { (void)volume; }
  virtual void prepare() {}
  virtual void release() {}

  bool isReady() const { return state_ == kReady && !playRequested_; }
  bool isPlaying() const { return state_ == kPlay; }
  bool isPaused() const { return paused_ != 0; }
  bool isEnd() const { return state_ == kEnd; }
  Texture& getTexture() { return texture_; }
  Texture& getAuxTexture() { return auxTexture_; }

  // What drawFrame draws in the present state (video: the caller draws the
  // movie when playing).
  FrameDraw frameDraw(bool video) const;
  // The full-screen quad of the current frame (video, while playing) or a
  // rectangle in the back colour, on drawLayer_ at depth_; nothing without a
  // draw helper.
  void drawFrame(bool video);

  std::int32_t state() const { return state_; }
  const char* path() const { return path_; }
  const VideoDeviceConfig& config() const { return config_; }
  // The state's name for the debug text ("UNKNOWN" beyond 9).
  static const char* stateName(std::int32_t state);

  std::int32_t drawLayer_ = -1;
  float depth_ = 0.0f;
  float drawColor_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float backColor_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::uint64_t seekTimeMs_ = 0;
  std::uint8_t drawEnable_ = 1;
  std::uint8_t playRequested_ = 0;
  std::uint8_t paused_ = 0;
  std::uint8_t opened_ = 0;
  float dummyTime_ = 0.0f;

protected:
  VideoDeviceConfig config_;
  Texture texture_;
  Texture auxTexture_;
  std::int32_t state_ = kNone;
  char path_[kPathCapacity] = {};
};

class VideoDeviceCri final : public VideoDevice {
public:
  // Updates to wait after a stopped or failed player before it goes (named
  // apart from the state STOP_WAIT, which a member of this name would hide).
  static constexpr std::int32_t kStopWaitUpdates = 10;
  static constexpr std::int32_t kFrameTextures = 3;

  // Makes the device (tag "VideoDeviceCri", current allocator) the player's
  // device, replacing any earlier one, and returns it; null without a player.
  static VideoDeviceCri* createInstance(const VideoDeviceConfig& config);
  // Deletes the player's device.
  static void destroyInstance();

  explicit VideoDeviceCri(const VideoDeviceConfig& config);
  ~VideoDeviceCri() override;

  void update(float dt) override;
  void draw() override;
  // Copies a decoded frame into the next frame texture at the row pitch its
  // map gives; a frame of another size than the textures is skipped.
  void uploadFrame() override;
  void drawDebugInfo() override;
  void setPause(bool paused) override;
  void setSpeed(std::int32_t code) override;
  std::uint64_t getTimeMs() const override;
  void seek(std::uint64_t milliseconds) override;
  void setVolume(float volume) override;
  void prepare() override;
  void release() override;

  const platform::movie::Player* player() const { return player_; }
  // Frames copied into a frame texture.
  std::int32_t framesUploaded() const { return framesUploaded_; }
  std::int32_t frameCounter() const { return frameCounter_; }
  const Texture& frameTexture(std::int32_t index) const { return frameTextures_[index]; }
  float requestedVolume() const { return volume_; }

private:
  void destroyPlayer();
  void makePlayer();
  void makeFrameTextures(std::uint32_t width, std::uint32_t height);
  void deleteFrameTextures();

  platform::movie::Player* player_ = nullptr;
  Texture frameTextures_[kFrameTextures];
  std::uint32_t frameWidth_ = 0;
  std::uint32_t frameHeight_ = 0;
  std::int32_t frameCounter_ = 0;
  std::int32_t framesUploaded_ = 0;
  std::uint32_t frameNumber_ = 0;
  std::uint8_t newFrame_ = 0;
  std::int32_t configValue_ = 0;
  float volume_ = 1.0f;
  std::int32_t stopWait_ = kStopWaitUpdates;
  std::int32_t maxSkip_ = 0;
  std::uint64_t timeBaseMs_ = 0;
  std::uint64_t timeStamp_ = 0;
};

}  // namespace ovn
