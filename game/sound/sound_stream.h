#pragma once
// vask::SoundStream: the game's background-music stream. Scenes queue their
// music requests on it (a play of a cue with seven values, a change by id or
// by name, a stop); each frame the stream takes the queued requests in order
// and the last play or change becomes its current request.
//
// Built so far: the request queue, the current request and its name, the
// request-state reset, the BGM channel's flag byte and the playing query.
// Nothing is heard: the stream plays through the engine's stream controller
// and sound device, which come with the game sound Parts; until then "playing"
// means a current request exists.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace vask {

class SoundStream final : public ovn::TaskBase {
public:
  enum class RequestKind : std::int32_t { kPlay = 0, kById = 1, kByName = 2, kStop = 3 };

  // Cue names are kept to 31 characters.
  static constexpr std::uint32_t kNameCapacity = 32;
  // Requests beyond this many in one frame are dropped (a scene queues a few).
  static constexpr std::uint32_t kQueueCapacity = 64;

  struct Request {
    RequestKind kind = RequestKind::kStop;
    char name[kNameCapacity] = {};
    std::int32_t id = -1;  // kById; -1 otherwise
    std::int32_t level = 1;  // 1 to 4 (kPlay)
    std::int32_t flag = 0;
    float settings[4] = {};  // kPlay: the four play settings
    std::int32_t option = 0;   // kPlay
    float fadeTime = 0.0f;     // kById, kByName, kStop
  };

  // Creates the stream (tag "SoundStream") under parent unless it exists or
  // parent is null; returns the instance.
  static SoundStream* createInstance(ovn::TaskBase* parent);
  static SoundStream* getInstance();
  ~SoundStream() override;
  bool query() override { return true; }
  void execute(float dt) override;

  // The level of a play: an explicit level 1 to 4 replaces the one the
  // priority gives (0-2 1, 3-5 2, 6-8 3, 9 or more 4; below 0 1).
  static std::int32_t levelOf(std::int32_t priority, std::int32_t level);

  void requestPlay(const char* cueName, std::int32_t priority, std::int32_t level, std::int32_t flag, float a, float b,
                   float c, std::int32_t option);
  void requestById(std::int32_t id, float fadeTime, std::int32_t flag);
  void requestByName(const char* cueName, float fadeTime, std::int32_t flag);
  void requestStop(float fadeTime, std::int32_t flag);
  // Drops the queued requests and the current one.
  void resetRequestState();
  // Lets go of every BGM layer: the music that sounds stops with its own
  // fade (a stop request with fade time -1); nothing when none sounds.
  void releaseBgmLayer();

  const ovn::SimpleVector<Request>& queued() const { return queue_; }
  bool hasCurrent() const { return hasCurrent_; }
  const Request& current() const { return current_; }
  // The current request's name; "" without one.
  const char* currentRequestName() const { return hasCurrent_ ? current_.name : ""; }
  // A play is current or queued; its name (the latest) is copied to out.
  bool findPlaying(ovn::SimpleString& out) const;

  // The overdrive music: the player's hero in overdrive switches it on and
  // off. Least form: the switch is kept; the music it plays comes with the
  // stream's own playback.
  void setOverdriveBgm(bool on) { overdriveBgm_ = on ? 1 : 0; }
  bool isOverdriveBgm() const { return overdriveBgm_ != 0; }

  // The BGM channel's flag byte (the only channel, kind 0).
  void setChannelFlag(std::uint8_t value) { channelFlag_ = value; }
  std::uint8_t channelFlag() const { return channelFlag_; }

private:
  explicit SoundStream(ovn::TaskBase* parent) : TaskBase(parent, "SoundStream", 0, 0) {}
  void enqueue(const Request& request);
  std::uint8_t overdriveBgm_ = 0;

  ovn::SimpleVector<Request> queue_;
  Request current_;
  bool hasCurrent_ = false;
  std::uint8_t channelFlag_ = 0;
};

}  // namespace vask
