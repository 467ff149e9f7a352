#pragma once
// ovn::VideoPlayer: the engine's movie player, a singleton façade that owns
// one movie device. The game's movie task is its only driver.
//
// Threads: MainThread (the movie task), and its swap step for uploadFrame.

#include <cstdint>

namespace ovn {

class Texture;
class VideoDevice;
class VideoDeviceCri;

class VideoPlayer {
public:
  // Creates the singleton (tag "VideoPlayer") when absent; returns it.
  static VideoPlayer* createInstance();
  static VideoPlayer* getInstance();
  // Deletes the singleton with its device.
  static void destroyInstance();

  // The device; VideoDeviceCri::createInstance makes it.
  VideoDevice* device() const { return device_; }

  // Resolves path through the loader's path resolution into 256 bytes and
  // opens it on the device for the draw layer; the other values are unused
  // by the devices. False without a device or when the path does not fit.
  bool open(const char* path, std::int32_t width, std::int32_t height, std::int32_t drawLayer, std::int32_t unused0,
            std::int32_t unused1);
  // Requests playback from the start at depth 0.
  void play();
  void setDepth(float depth);
  void setDrawEnable(std::uint8_t enable);
  // RGBA, 0 to 1.
  void setDrawColor(const float color[4]);
  void setBackColor(const float color[4]);
  void update(float dt);
  // The device's draw, then its debug text when showDebugInfo_ is set.
  void draw();
  void uploadFrame();
  void stop();
  // stop, release, and the device no longer counts as opened.
  void close();

  void setPause(bool paused);
  void setSpeed(std::int32_t code);
  void seek(std::uint64_t milliseconds);
  void setVolume(float volume);

  // Device queries; false (0, null) without a device.
  bool isReady() const;
  bool isPlaying() const;
  bool isPaused() const;
  bool isEnd() const;
  std::uint64_t getTimeMs() const;
  Texture* getTexture() const;
  Texture* getAuxTexture() const;

  std::uint8_t showDebugInfo_ = 0;

  virtual ~VideoPlayer();

private:
  friend class VideoDeviceCri;
  VideoPlayer() = default;
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  VideoDevice* device_ = nullptr;
};

}  // namespace ovn
