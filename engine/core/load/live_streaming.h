#pragma once
// LiveStreaming: the platform interface for gameplay broadcasting, and
// LiveStreamingWin, this platform's implementation, which broadcasts nothing.
//
// Game code switches broadcasting on and off through switchStreaming
// whenever its own broadcasting condition changes. The other operations
// belong to platforms that broadcast; here they do nothing and return the
// stated neutral values (0, or -1 where a platform would report "none").
//
// Lifetime: one process-wide instance, made by create() during the
// application's construction and destroyed by destroy() in its destructor,
// both on the main thread; game tasks call it in between.

#include <cstdint>

namespace ovn {

class LiveStreaming {
public:
  // Makes the instance (a LiveStreamingWin, tag "LiveStreaming", current
  // allocator) unless one exists; on exhausted memory it stays null.
  static void create();
  // Destroys the instance, if any, and sets it to null.
  static void destroy();
  // The instance, or null.
  static LiveStreaming* getInstance();

  virtual ~LiveStreaming() = default;

  virtual void initialize() = 0;
  // Called with true or false whenever the game's broadcasting condition
  // changes; what it does is the platform's matter.
  virtual void switchStreaming(bool on) = 0;
  virtual void update() = 0;
  virtual void startBroadcast() = 0;
  virtual void stopBroadcast() = 0;
  virtual void pauseBroadcast() = 0;
  virtual void resumeBroadcast() = 0;
  virtual std::int32_t isBroadcasting() = 0;
  virtual std::int32_t isPaused() = 0;
  virtual void showSettings() = 0;
  virtual std::int32_t getStatus() = 0;
  virtual std::int32_t getViewerCount() = 0;
  virtual std::int32_t getLastError() = 0;
  virtual void clearLastError() = 0;
  virtual std::int32_t isCommentAvailable() = 0;
  virtual void refreshComments() = 0;
  virtual std::int32_t getChannelId() = 0;
  virtual std::int32_t getSessionId() = 0;
  virtual std::int32_t isMicrophoneOn() = 0;
  virtual std::int32_t isCameraOn() = 0;
  virtual std::int32_t isSupported() = 0;

protected:
  LiveStreaming() = default;

private:
  static LiveStreaming* instance_;
};

class LiveStreamingWin final : public LiveStreaming {
public:
  LiveStreamingWin() = default;
  ~LiveStreamingWin() override = default;

  void initialize() override {}
  void switchStreaming(bool) override {}
  void update() override {}
  void startBroadcast() override {}
  void stopBroadcast() override {}
  void pauseBroadcast() override {}
  void resumeBroadcast() override {}
  std::int32_t isBroadcasting() override { return 0; }
  std::int32_t isPaused() override { return 0; }
  void showSettings() override {}
  std::int32_t getStatus() override { return 0; }
  std::int32_t getViewerCount() override { return 0; }
  std::int32_t getLastError() override { return 0; }
  void clearLastError() override {}
  std::int32_t isCommentAvailable() override { return 0; }
  void refreshComments() override {}
  std::int32_t getChannelId() override { return -1; }
  std::int32_t getSessionId() override { return -1; }
  std::int32_t isMicrophoneOn() override { return 0; }
  std::int32_t isCameraOn() override { return 0; }
  std::int32_t isSupported() override { return 0; }
};

}  // namespace ovn
