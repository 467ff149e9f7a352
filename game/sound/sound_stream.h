#pragma once
// vask::SoundStream: the game's player of streamed sound over the engine's
// StreamTable (ovn::sound::SoundManager::streams()): the BGM with its four
// priority layers (group 0), the sub-BGM group's four override slots (group
// 1), the voice player with priorities and chained follow-up lines (group
// 2), and thin per-group wrappers. The StreamTable owns the channels, their
// cue sheets and fades; the stream decides what plays in which group and
// when.
//
// A singleton made by the game's start-up services right after the engine
// sound manager and before the game sound manager, and destroyed before the
// engine manager; not a task: the game sound manager's parallel update calls
// update. Groups 0, 1 and 4 have two channels (sheet ids 13 and 14, 15 and
// 16, 17 and 18), group 2 one (19). Without the engine sound manager the
// requests are still taken and the layers kept, and nothing plays (a voice
// line ends at the next update).
//
// BGM requests queue and take effect in the next update: a play request
// goes to its layer (1 to 4, or derived from its level: 0-2 1, 3-5 2, 6-8
// 3, 9 and above 4); the highest named layer sounds. A non-immediate change
// with a fade-out stops the old BGM at once and starts the new one after
// that fade-out.
//
// Threads: the requests come from the task tree's thread, the update from a
// distribution thread of the parallel phase; the BGM request queue is under
// its own lock, everything else belongs to the thread that runs the frame's
// sound code. StreamTable calls are made under the engine's sound mutex.

#include <cstddef>
#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"

namespace vask {

class SoundStream {
public:
  // Sub-BGM and voice names are kept to 31 characters, BGM names to 255.
  static constexpr std::uint32_t kNameCapacity = 32;
  static constexpr std::uint32_t kBgmNameCapacity = 256;
  static constexpr std::int32_t kLayers = 4;
  static constexpr std::int32_t kSubBgmSlots = 4;
  // Requests beyond this many in one frame are dropped (a scene queues a few).
  static constexpr std::uint32_t kQueueCapacity = 64;
  // The voice player's flags: the priority in the low 16 bits (a smaller
  // number is more important); kVoiceFollowUp queues the line after line
  // chainId instead of playing it.
  static constexpr std::int32_t kVoiceFollowUp = 0x10000;
  static constexpr std::int32_t kVoiceIdlePriority = 5;
  static constexpr float kOverdriveCooldown = 0.2f;
  static constexpr const char* kOverdriveBgm = "M00_OVERDRIVE";

  // What the stream asks of the higher floors; every member may be null.
  struct Services {
    // The player hero's BGM-suppress flag.
    bool (*isPlayerBgmSuppressed)() = nullptr;
    // The current stage's name id; false without a stage.
    bool (*currentStageNameId)(std::uint32_t& id) = nullptr;
  };
  // services must outlive the installation; null removes it.
  static void setServices(const Services* services);

  // Makes the singleton (tag "SoundStream", heap 2) unless it exists, with
  // its groups in the engine's StreamTable; returns it.
  static SoundStream* createInstance();
  static SoundStream* getInstance();
  static void destroyInstance();

  struct LayerRecord {
    char name[kBgmNameCapacity] = {};
    std::int32_t level = 0;
    std::uint8_t immediate = 1;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    float volume = 0.0f;
  };
  struct BgmRequest {
    char name[kBgmNameCapacity] = {};
    std::int32_t level = 0;
    std::int32_t layer = 0;
    std::uint8_t immediate = 0;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;  // stops: the fade (negative: each layer's own)
    float volume = 0.0f;
    std::uint8_t force = 0;
    std::uint8_t isPlay = 0;
    std::uint8_t stopAll = 0;
  };
  struct SubBgmSlot {
    char name[kNameCapacity] = {};
    std::uint8_t positioned = 0;
    float volume = 1.0f;
    float position[4] = {};
    std::uint8_t playing = 0;
  };

  // The layer of a play request: layer 1 to 4 as given, else by the level.
  static std::int32_t layerOf(std::int32_t level, std::int32_t layer);

  // ---- BGM layers (queued; the work is done in the next update) ----
  void requestBgm(const char* name, std::int32_t level, std::int32_t layer, bool immediate, float fadeIn,
                  float fadeOut, float volume, bool force);
  // layer -1: the current one.
  void requestStopLayer(std::int32_t layer, float fade, bool stopAll);
  void requestStopByName(const char* name, float fade, bool stopAll);
  void requestStopCurrent(float fade, bool stopAll);
  // A layer that is not current loses its name at once; the current one is
  // stopped with its own fade-out.
  void releaseLayer(std::int32_t layer);
  bool isLayer1Bgm(const char* name) const;
  // The layers, the pending start, the sub-BGM slots, the queue and the
  // overdrive switches as at construction (a stage's end).
  void clearRequests();

  std::int32_t currentLayer() const { return currentLayer_; }
  // Layer 0..4; null outside.
  const LayerRecord* layer(std::int32_t index) const {
    return index >= 0 && index <= kLayers ? &layers_[index] : nullptr;
  }
  // The current layer's BGM name ("" without one).
  const char* currentBgmName() const;
  bool isPending() const { return pendingActive_ != 0; }
  float pendingDelay() const { return pendingDelay_; }
  const LayerRecord& pendingLayer() const { return pendingLayer_; }
  // The requests waiting for the next update.
  std::uint32_t queuedCount() const;
  BgmRequest queuedAt(std::uint32_t index) const;

  // ---- Overdrive music ----
  void setOverdriveOn() {
    overdriveOn_ = 1;
    overdriveCooldown_ = 0.0f;
  }
  void setOverdriveOff() { overdriveOn_ = 0; }
  void setOverdriveForced(bool value) { overdriveForced_ = value ? 1 : 0; }
  bool isOverdriveOn() const { return overdriveOn_ != 0; }
  void updateOverdriveBgm(float dt);
  // On stages "st025" and "st026" layer 1 holds "BGM_BOSS_LAST"; on "st027"
  // it holds that, "BGM_BOSS_TEBB" or "BGM_EVENT_HEROIC".
  bool isBossBgmLocked() const;

  // ---- Sub-BGM slots (group 1) ----
  // Slot 1 to 4 (others are ignored) takes the stream; at or above the
  // highest named slot it starts (the top slot stops), below it is only
  // remembered. position (4 floats) is read when positioned.
  void playSubBgm(const char* name, std::int32_t slot, float fadeIn, float volume, float startTime, bool positioned,
                  const float* position = nullptr);
  // Releases the slot when it holds name (a set name, slot 1 to 4).
  void stopSubBgm(const char* name, std::int32_t slot, float fade, bool all);
  // all: group 1 stops and every slot with it (names stay). Otherwise the
  // slot is emptied and the highest other named slot plays again (fade as
  // its fade-in); with none, group 1 stops.
  void releaseBgmLayer(std::int32_t slot, float fade, bool all);
  bool isSubBgmPlaying(const char* name) const;
  const SubBgmSlot* subBgmSlot(std::int32_t slot) const {
    return slot >= 1 && slot <= kSubBgmSlots ? &subBgm_[slot] : nullptr;
  }

  // ---- Voice lines (group 2) ----
  // A line of priority 0 at volume 1.0.
  std::int32_t playVoice(const char* name, float fade) { return playVoiceWithPriority(name, 0, fade, 0); }
  // Refused (0) without the game's sound manager, or while a more important
  // line plays (a follow-up is never refused). Queuing a follow-up drops
  // the one queued before for the playing line. The new line's id, or
  // chainId for a follow-up.
  std::int32_t playVoiceWithPriority(const char* name, std::int32_t flags, float fade, std::int32_t chainId);
  // The same at position (4 floats).
  std::int32_t playVoiceAt(const char* name, std::int32_t flags, const float* position, float fade,
                           std::int32_t chainId);
  void stopVoice(float fade) { stopVoiceWithPriority(0, fade); }
  void stopVoiceWithPriority(std::int32_t priority, float fade);
  // A line plays whose flags equal value, or one with follow-ups queued.
  bool isVoiceBusy(std::int32_t value) const;
  bool isVoiceLinePlaying() const { return voice_.playing != 0; }
  // The voice group's pause flag: its playing streams pause while it is set
  // and resume when it is cleared (a stage's reset clears it).
  void setVoiceChannelFlag(bool flag);
  bool voiceChannelFlag() const { return voiceChannelFlag_ != 0; }
  const char* voiceLineName() const { return voice_.name; }
  std::int32_t voiceLinePriority() const { return voice_.priority; }

  // ---- Per-group wrappers over the StreamTable ----
  // Group 0..4: a stream plays or is about to; its name into out (size
  // bytes) when given.
  bool isGroupPlaying(std::int32_t group, char* out, std::uint32_t size) const;
  bool isGroupPaused(std::int32_t group, char* out, std::uint32_t size) const;
  bool isGroupFading(std::int32_t group, char* out, std::uint32_t size) const;
  bool isGroupFadingIn(std::int32_t group, char* out, std::uint32_t size) const;
  bool isGroupFadingOut(std::int32_t group, char* out, std::uint32_t size) const;
  bool isGroupReady(std::int32_t group) const;
  // Seconds into the group's current stream (0 when none plays).
  double groupTime(std::int32_t group) const;
  // A group for sheetA and sheetB (each >= 0, or -999 for a file without a
  // cue sheet; others make no channel).
  void createGroup(std::int32_t group, std::int32_t sheetA, std::int32_t sheetB);
  // Requests start the group's playlist afresh.
  void requestGroupStream(std::int32_t group, const char* stream, std::int32_t cueId, float fadeIn, float fadeOut,
                          float volume, double startTime, bool autoStart);
  // stream null: the stream holding cue by its naming rule of kind.
  void requestGroupCue(std::int32_t group, const char* stream, const char* cue, std::int32_t kind, float fadeIn,
                       float fadeOut, float volume, double startTime, bool autoStart);
  // position: 4 floats. Outside group 0 the stream name must fit 32 bytes.
  void requestGroupStreamAt(std::int32_t group, const char* stream, std::int32_t cueId, const float* position,
                            float fadeIn, float fadeOut, float volume, double startTime);
  void requestGroupCueAt(std::int32_t group, const char* cue, std::int32_t kind, const float* position, float fadeIn,
                         float fadeOut, float volume, double startTime);
  void requestGroupPlaylist(std::int32_t group, const char* const* names, std::int32_t count, float fade,
                            float volume, double startTime, bool shuffle, bool autoStart);
  // Streams prepared with autoStart off start together.
  void startPrepared(std::int32_t group);
  void setGroupPaused(std::int32_t group, bool paused);
  // position: 4 floats, for every channel of the group.
  void setGroupPosition(std::int32_t group, const float* position);
  void setGroupLocalized(std::int32_t group, bool localized);
  void stopGroup(std::int32_t group, float fade);
  void setGroupVolumeScale(std::int32_t group, float scale);
  // Fades the BGM channel while name is the current layer's BGM.
  void fadeBgmVolume(const char* name, float duration, float volume);
  // Groups 0 to 4 stopped at once.
  void stopEverything();

  // The frame's step: the overdrive music, the voice player, the delayed
  // BGM start, then the queued requests.
  void update(float dt);

private:
  struct FollowUp {
    std::int32_t slot = 0;
    char name[kNameCapacity] = {};
    float fadeIn = 1.0f;
    float position[4] = {};
    std::uint8_t positioned = 0;
    float volume = 1.0f;
    std::int32_t chainId = 0;
  };
  struct VoicePlayer {
    std::int32_t priority = kVoiceIdlePriority;  // the playing line's flags
    std::uint8_t playing = 0;
    char name[kNameCapacity] = {};
    float startTime = 0.0f;
    std::int32_t id = 0;
    float clock = 0.0f;
    ovn::SimpleVector<std::int32_t> channels;
    ovn::SimpleVector<FollowUp> queue;
    std::int32_t nextId = 1;
  };

  SoundStream();
  ~SoundStream();
  // On heap 2 with the tag "SoundStream".
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  void enqueue(const BgmRequest& request);
  void processRequests();
  void applyLayerRule(const BgmRequest& request);
  void stopCurrentLayer(float fade, bool stopAll);
  void stopLayer(std::int32_t layer, float fade, bool stopAll);
  void startBgm(const LayerRecord& record);
  void clearLayers();
  // A voice line past the admission test; its id (chainId for a follow-up).
  std::int32_t startVoice(std::int32_t slot, const char* name, std::int32_t flags, float fadeIn, float volume,
                          const float* position, std::int32_t chainId);
  void updateVoice(float dt);

  std::int32_t pendingActive_ = 0;
  float pendingDelay_ = 0.0f;
  std::int32_t currentLayer_ = 0;
  LayerRecord layers_[kLayers + 1];
  LayerRecord pendingLayer_;
  std::int32_t pendingIndex_ = 0;
  SubBgmSlot subBgm_[kSubBgmSlots + 1];
  std::uint8_t overdriveOn_ = 0;
  std::uint8_t overdriveForced_ = 0;
  float overdriveCooldown_ = 0.0f;
  mutable ovn::thread::Mutex requestLock_;
  ovn::SimpleVector<BgmRequest> requests_;
  VoicePlayer voice_;
  std::uint8_t voiceChannelFlag_ = 0;
};

}  // namespace vask
