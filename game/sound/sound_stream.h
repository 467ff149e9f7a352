#pragma once
// vask::SoundStream: the game's background-music stream. Scenes queue their
// music requests on it (a play of a cue with seven values, a change by id or
// by name, a stop); each frame the stream takes the queued requests in order
// and the last play or change becomes its current request.
//
// It keeps the request queue, the current request and its name, the
// request-state reset, the BGM channel's flag byte and the playing query;
// the voice player's priorities and follow-up lines; the sub-BGM group's
// four override slots (a slot that would start its stream is marked
// playing). Nothing is heard: no stream controller or sound device plays
// the streams, so "playing" means a current request exists, and a voice
// line ends at the next frame (no channel plays it).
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
  // Drops the queued requests, the current one and the sub-BGM slots.
  void clearRequests();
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
  // off. The switch is kept; the stream plays no music for it.
  void setOverdriveBgm(bool on) { overdriveBgm_ = on ? 1 : 0; }
  bool isOverdriveBgm() const { return overdriveBgm_ != 0; }

  // ---- Voice lines ---------------------------------------------------------------------------
  // The voice player's flags: the priority in the low 16 bits (a smaller
  // number is more important); kVoiceFollowUp queues the line after line
  // chainId instead of playing it.
  static constexpr std::int32_t kVoiceFollowUp = 0x10000;
  static constexpr std::int32_t kVoiceIdlePriority = 5;
  // A voice line. Refused (0) without the game's sound manager, or while a
  // more important line plays (a follow-up is never refused). Queuing a
  // follow-up drops the one queued before for the playing line. Returns
  // the new line's id, or chainId for a follow-up.
  std::int32_t playVoiceWithPriority(const char* name, std::int32_t flags, float fade, std::int32_t chainId);
  // The same at position (4 floats).
  std::int32_t playVoiceAt(const char* name, std::int32_t flags, const float* position, float fade,
                           std::int32_t chainId);
  // A line plays whose flags equal value, or one with follow-ups queued.
  bool isVoiceBusy(std::int32_t value) const;
  bool isVoiceLinePlaying() const { return voice_.playing; }
  const char* voiceLineName() const { return voice_.name; }
  std::int32_t voiceLinePriority() const { return voice_.priority; }

  // ---- Sub-BGM slots (the ambient streams of the stage) --------------------------------------
  static constexpr std::int32_t kSubBgmSlots = 4;
  struct SubBgmSlot {
    char name[kNameCapacity] = {};
    std::uint8_t positioned = 0;
    float volume = 1.0f;
    float position[4] = {};
    std::uint8_t playing = 0;
  };
  // Slot 1 to 4 (others are ignored) takes the stream; at or above the
  // highest named slot it starts (the top slot stops), below it is only
  // remembered. position (4 floats) is read when positioned.
  void playSubBgm(const char* name, std::int32_t slot, float fadeIn, float volume, float startTime, bool positioned,
                  const float* position = nullptr);
  // Releases the slot when it holds name (a set name, slot 1 to 4).
  void stopSubBgm(const char* name, std::int32_t slot, float fade, bool all);
  // all: every slot stops (names stay). Otherwise the slot is emptied and
  // the highest other named slot plays again (fade as its fade-in).
  void releaseBgmLayer(std::int32_t slot, float fade, bool all);
  // A slot holds name and plays.
  bool isSubBgmPlaying(const char* name) const;
  // Slot 1 to 4; null for others.
  const SubBgmSlot* subBgmSlot(std::int32_t slot) const {
    return slot >= 1 && slot <= kSubBgmSlots ? &subBgm_[slot] : nullptr;
  }

  // The BGM channel's flag byte (the only channel, kind 0).
  void setChannelFlag(std::uint8_t value) { channelFlag_ = value; }
  std::uint8_t channelFlag() const { return channelFlag_; }

private:
  struct FollowUp {
    char name[kNameCapacity] = {};
    float fade = 0.0f;
    std::int32_t chainId = 0;
  };
  struct VoicePlayer {
    std::int32_t priority = kVoiceIdlePriority;  // the playing line's flags
    bool playing = false;
    char name[kNameCapacity] = {};
    float startTime = 0.0f;
    std::int32_t id = 0;
    float clock = 0.0f;
    ovn::SimpleVector<FollowUp> queue;
    std::int32_t nextId = 1;
  };

  explicit SoundStream(ovn::TaskBase* parent) : TaskBase(parent, "SoundStream", 0, 0) {}
  void enqueue(const Request& request);
  // Plays a line past the admission test; its id (chainId for a follow-up).
  std::int32_t startVoice(const char* name, std::int32_t flags, float fade, std::int32_t chainId);
  void updateVoice(float dt);
  std::uint8_t overdriveBgm_ = 0;

  ovn::SimpleVector<Request> queue_;
  Request current_;
  bool hasCurrent_ = false;
  std::uint8_t channelFlag_ = 0;
  VoicePlayer voice_;
  // Slot 0 is never filled.
  SubBgmSlot subBgm_[kSubBgmSlots + 1];
};

}  // namespace vask
