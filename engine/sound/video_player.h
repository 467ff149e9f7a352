#pragma once
// ovn::VideoPlayer: the engine's movie player, a singleton façade that owns
// one movie device. The game's movie task is its only driver.
//
// Threads: MainThread (the movie task), and its swap step for uploadFrame.

#include <cstdint>

namespace ovn {

class VideoDevice;
struct VideoDeviceConfig;

class VideoPlayer {
public:
  // Creates the singleton (tag "VideoPlayer") when absent; returns it.
  static VideoPlayer* createInstance();
  static VideoPlayer* getInstance();
  // Deletes the singleton with its device.
  static void destroyInstance();

  // Makes a VideoDeviceCri (tag "VideoDeviceCri") the player's device,
  // replacing any earlier one.
  VideoDevice* createDevice(const VideoDeviceConfig& config);
  void destroyDevice();
  VideoDevice* device() const { return device_; }

  // Resolves path through the loader's path resolution into 256 bytes and
  // opens it on the device for the draw layer; the other values are unused
  // by the devices. False without a device or when the path does not fit.
  bool open(const char* path, std::int32_t width, std::int32_t height, std::int32_t drawLayer, std::int32_t unused0,
            std::int32_t unused1);
  // Requests playback from the start at depth 0.
  void play();
  void setDepth(float depth);
  void update(float dt);
  void draw();
  void uploadFrame();
  void stop();
  // stop, release, and the device no longer counts as opened.
  void close();

  // Device queries; false without a device.
  bool isReady() const;
  bool isPlaying() const;
  bool isEnd() const;

  virtual ~VideoPlayer();

private:
  VideoPlayer() = default;
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  VideoDevice* device_ = nullptr;
};

}  // namespace ovn
