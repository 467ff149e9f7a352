#pragma once
// VideoDevice: the movie device base, with its state machine and a "dummy"
// playback that only waits; VideoDeviceCri: the device over the movie
// library of the audio and movie kit (platform/movie here).
//
// Built so far: both state machines, the player's life on the kit, frame
// hand-over (a decoded frame is taken and released at the swap step) and
// the queries. The frame textures, the full-screen drawing and the debug
// text come with the renderer's draw helper; until then draw and upload
// take no texture and draw nothing.
//
// Threads: update and draw on MainThread (the movie task), uploadFrame in
// the movie task's swap step.

#include <cstdint>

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
  // Seconds a dummy playback lasts.
  static constexpr float kDummyTime = 5.0f;
  static constexpr std::uint64_t kPathCapacity = 256;

  explicit VideoDevice(const VideoDeviceConfig& config);
  virtual ~VideoDevice() = default;
  VideoDevice(const VideoDevice&) = delete;
  VideoDevice& operator=(const VideoDevice&) = delete;

  // Opens path (cut to 255 characters) for the draw layer; state OPEN.
  void open(const char* path, std::int32_t drawLayer);
  virtual void update(float dt);
  virtual void draw() {}
  virtual void uploadFrame() {}
  virtual void setPause(bool paused) { (void)paused; }
  virtual void stop();
  virtual void prepare() {}
  virtual void release() {}

  bool isReady() const { return state_ == kReady && !playRequested_; }
  bool isPlaying() const { return state_ == kPlay; }
  bool isPaused() const { return paused_ != 0; }
  bool isEnd() const { return state_ == kEnd; }

  std::int32_t state() const { return state_; }
  const char* path() const { return path_; }
  const VideoDeviceConfig& config() const { return config_; }

  std::int32_t drawLayer_ = -1;
  float depth_ = 0.0f;
  std::uint8_t playRequested_ = 0;
  std::uint8_t paused_ = 0;
  std::uint8_t opened_ = 0;
  float dummyTime_ = 0.0f;

protected:
  VideoDeviceConfig config_;
  std::int32_t state_ = kNone;
  char path_[kPathCapacity] = {};
};

class VideoDeviceCri final : public VideoDevice {
public:
  // Updates to wait after a stopped or failed player before it goes.
  static constexpr std::int32_t kStopWait = 10;

  explicit VideoDeviceCri(const VideoDeviceConfig& config);
  ~VideoDeviceCri() override;

  void update(float dt) override;
  void uploadFrame() override;
  void setPause(bool paused) override;
  void prepare() override;
  void release() override {}

  const platform::movie::Player* player() const { return player_; }
  // Decoded frames taken from the player at the swap step.
  std::int32_t framesTaken() const { return framesTaken_; }

private:
  void destroyPlayer();

  platform::movie::Player* player_ = nullptr;
  std::int32_t frameCounter_ = 0;
  std::int32_t framesTaken_ = 0;
  std::uint8_t newFrame_ = 0;
  std::int32_t stopWait_ = kStopWait;
  float volume_ = 1.0f;
};

}  // namespace ovn
