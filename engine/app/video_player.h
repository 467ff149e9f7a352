#pragma once
// vask::VideoPlayer: the task through which the game plays full-screen
// movies (the logo movie, event movies, the staff roll), a child of the
// top-priority task created once.
//
// A caller requests a movie by name; the task opens it on its next update,
// reports when it is prepared, starts it on request and takes the engine's
// movie player (ovn::VideoPlayer, which this task alone drives) down again
// when the movie has ended or was stopped. States:
//   0 idle       a requested name is opened: go to 1
//   1 preparing  the device reports ready: go to 2; a stop request stops
//                the device (go to 4); a movie that cannot be opened ends
//                (the player is released, go to 0)
//   2 prepared   waiting for start; a stop request stops the device: go to 4
//   3 playing    a stop request stops the device: go to 4; then as in 4
//   4 stopping   the device's second step; at its end the player is
//                released: go to 0
//
// The task shares its name with the engine's movie player, so it lives in
// the game's namespace.
//
// Threads: execute on MainThread; draw and swap on the distribution threads.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"

namespace vask {

class VideoPlayer final : public ovn::TaskBase {
public:
  enum State : std::int32_t { kIdle = 0, kPreparing = 1, kPrepared = 2, kPlaying = 3, kStopping = 4 };
  // "resource/target/win/video/%s.usm", formatted into this many bytes.
  static constexpr std::uint64_t kPathCapacity = 256;
  // Fixed open values handed to the engine player.
  static constexpr std::int32_t kOpenValue0 = 0;
  static constexpr std::int32_t kOpenValue1 = 16;

  // With no parent, or when the task exists, returns the existing instance
  // (or null); otherwise creates it (tag "VideoPlayer", heap 0) under parent.
  static VideoPlayer* createInstance(ovn::TaskBase* parent);
  static VideoPlayer* getInstance();

  // Stores the request (opened on the next update in state 0), clears the
  // stop request and returns callerFlag. playParameter is the depth handed
  // to the device when the movie starts. An empty name requests nothing.
  bool request(const char* name, std::int32_t width, std::int32_t height, std::int32_t renderLayer,
               float playParameter, bool callerFlag);
  bool isPrepared() const { return state_ == kPrepared; }
  bool isPlaying() const { return state_ == kPlaying; }
  bool isStopping() const { return state_ == kStopping; }
  // True when the engine player does not exist, else the device's end.
  bool isDeviceIdle() const;
  // In state 2 with an engine player: starts playback with the play
  // parameter, goes to 3 and returns true; otherwise false.
  bool start();
  void requestStop() { stopRequested_ = 1; }

  ~VideoPlayer() override;
  bool query() override { return true; }
  void execute(float dt) override { update(dt); }
  void draw(float dt) override;
  void swap(float dt) override;

  void update(float dt);
  std::int32_t state() const { return state_; }

private:
  explicit VideoPlayer(ovn::TaskBase* parent);
  void open();
  // Deletes the engine player with its device.
  static void releasePlayer();

  ovn::SimpleString name_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t renderLayer_ = 0;
  std::int32_t state_ = kIdle;
  std::uint8_t stopRequested_ = 0;
  float playParameter_ = 0.0f;
  std::uint8_t callerFlag_ = 0;
};

}  // namespace vask
