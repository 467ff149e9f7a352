#pragma once
// ovn::sound::SoundManager: the engine's single sound service. It owns the
// audio device and its voice pool, keeps the loaded cue sheets (SoundData)
// by sheet id with reference counts, hands out voices for plays as
// SoundHandles, runs the stream channels and updates everything once a
// frame.
//
// Sheet ids: chosen by the caller (the game's slots 0 to 19) or automatic,
// from kAutoSheetId + the count of records ever made.
//
// Life: createInstance (heap 2 "Sound"; nothing without it), initDevice,
// setMasterVolume(1.0) at boot; shutdownDevice, destroyInstance at the end.
// Every caller tests getInstance for null.
//
// Threads: the main thread and, once a frame, a distribution thread (the
// game sound manager's collision-parallel update runs update there). Voice
// acquisition and handle use counts run under soundMutex(), so plays from
// either thread never take the same voice; cue-sheet records and the
// stream channels belong to the thread that runs the frame's sound code.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/sound/sound_handle.h"
#include "engine/sound/stream_table.h"

namespace ovn::sound {

class AudioDevice;
class SoundCore;
class SoundData;
struct AudioDeviceConfig;

class SoundManager {
public:
  static constexpr std::uint32_t kAutoSheetId = 0x10000000;
  static constexpr std::uint8_t kStreamPriority = 99;
  static constexpr std::uint8_t kDefaultPriority = 50;
  static constexpr std::int32_t kSoundHeap = 2;

  using ErrorCallback = void (*)(const char* message);
  using ClockCallback = void (*)(std::uint64_t a, std::uint64_t b, std::uint64_t position);

  static SoundManager* createInstance();
  static SoundManager* getInstance();
  static void destroyInstance();

  // Makes the kit-backed device (tag "AudioDeviceCri") and its voices.
  void initDevice(const AudioDeviceConfig& config);
  // Deletes every sheet record, the voices and the device.
  void shutdownDevice();
  AudioDevice* device() const { return device_; }

  // ---- Cue sheets ----
  // The path goes through the loader's path hook. Returns the sheet id.
  std::int32_t loadCueSheet(std::int32_t sheetId, const char* path);
  std::int32_t loadCueSheetAnySlot(const char* path);
  std::int32_t loadStreamCueSheet(std::int32_t sheetId, const char* acbPath, const char* awbPath);
  std::int32_t loadStreamCueSheetAnySlot(const char* acbPath, const char* awbPath);
  // refs - 1; true only when the record went.
  bool releaseCueSheet(std::int32_t sheetId);
  // Any record of the id (of any id when sheetId < 0).
  bool isCueSheetLoading(std::int32_t sheetId) const;
  bool isCueSheetFailed(std::int32_t sheetId) const;
  std::int32_t findSheetByName(const char* acbPath) const;
  const char* getSheetName(std::int32_t sheetId) const;
  std::int32_t countSheets(std::int32_t sheetId) const;
  SoundData* findSoundData(std::int32_t sheetId) const;
  // The reference count of the first record of the id; 0 when none.
  std::uint32_t sheetRefs(std::int32_t sheetId) const;
  void destroyAllSheets();
  std::int32_t getCueCount(std::int32_t sheetId) const;
  std::int32_t getCueEntry(std::int32_t sheetId, std::int32_t index) const;

  // ---- Plays (an empty handle on failure; volume applied at once) ----
  SoundHandle playCueById(std::int32_t sheetId, std::int32_t cue, float volume, bool spareFlag = false);
  SoundHandle playCueByName(std::int32_t sheetId, const char* name, float volume, bool spareFlag = false);
  SoundHandle playCueByIdAt(std::int32_t sheetId, std::int32_t cue, const math::Vector4& position, float volume,
                            bool spareFlag = false);
  SoundHandle playCueByNameAt(std::int32_t sheetId, const char* name, const math::Vector4& position, float volume,
                              bool spareFlag = false);
  SoundHandle playCueByIdMulti(std::int32_t sheetId, std::int32_t cue, const SimpleVector<math::Vector4>& positions,
                               float volume);
  SoundHandle playCueByNameMulti(std::int32_t sheetId, const char* name,
                                 const SimpleVector<math::Vector4>& positions, float volume);
  SoundHandle playSheetFirstCue(std::int32_t sheetId, float volume, double startTime, bool startNow);
  SoundHandle playSheetFirstCueAt(std::int32_t sheetId, const math::Vector4& position, float volume,
                                  double startTime, bool startNow);
  SoundHandle playStreamCueById(std::int32_t sheetId, std::int32_t cue, float volume, double startTime,
                                bool startNow);
  SoundHandle playStreamCueByIdAt(std::int32_t sheetId, std::int32_t cue, const math::Vector4& position,
                                  float volume, double startTime, bool startNow);
  SoundHandle playStreamCueByName(std::int32_t sheetId, const char* name, float volume, double startTime,
                                  bool startNow);
  SoundHandle playStreamCueByNameAt(std::int32_t sheetId, const char* name, const math::Vector4& position,
                                    float volume, double startTime, bool startNow);
  // No cue sheet: the kit voice refuses these.
  SoundHandle playWithoutSheet(const char* name, float volume, double startTime, bool startNow);
  SoundHandle playWithoutSheetAt(const char* name, const math::Vector4& position, float volume, double startTime,
                                 bool startNow);

  // ---- Whole mix ----
  void pauseAll();
  void resumeAll();
  void suspend();
  void restore();
  void stopAllVoices(float fadeTime);
  void stopAllStreams(float fadeTime);
  void pauseVoices(bool paused, bool exempt);
  void setStreamsPaused(bool paused);
  // The hold flag of every active voice of that playback kind: a held voice
  // pauses while it plays and plays on when the hold is cleared (a voice
  // paused before the hold stays paused).
  void setKindHeld(std::int32_t kind, bool held);
  void setMasterVolume(float volume);
  float getMasterVolume() const;
  void setCategoryVolume(std::int32_t category, float volume);
  void setCategoryFlag(std::int32_t category, bool on);
  std::uint32_t getClockFrequency() const;
  std::uint64_t getClockPosition() const;
  void applyBusSnapshotMs(const char* name, std::int32_t milliseconds);
  void applyBusSnapshot(const char* name, float seconds);
  void clearBusSnapshot(float seconds);
  // Whether the debug overlay (drawInfo_) is on: debug screens move aside
  // for it.
  bool isDebugDrawOn() const { return drawInfo_; }
  void setCategoryAisac(std::int32_t category, std::int32_t control, float value);
  void setCategoryAisacByName(std::int32_t category, const char* name, float value);
  void setSpareScaleA(float value) {
    if (value > 0.0f) spareScaleA_ = value;
  }
  void setSpareScaleB(float value) {
    if (value > 0.0f) spareScaleB_ = value;
  }

  // The frame's sound step (dt seconds): streams, voices (an unheld looping
  // voice is stopped), statistics, the device's listener and server step.
  void update(float dt);

  StreamTable& streams() { return streams_; }
  SoundCore* voice(std::uint32_t index) const { return index < voiceCount_ ? voices_[index] : nullptr; }
  std::uint32_t voiceCount() const { return voiceCount_; }
  std::uint32_t statAverage() const { return statAverage_; }
  std::uint32_t statPeak() const { return statPeak_; }

  math::Vector4 listenerPosition_{};
  math::Vector4 previousListenerPosition_{};
  // Degrees about the vertical axis.
  float listenerAngle_ = 0.0f;
  bool ignorePriority_ = false;
  bool drawInfo_ = false;
  float drawScale_ = 1.0f;
  std::int32_t pauseExemptAisac_ = -1;
  // Called on the kit's threads.
  ErrorCallback errorCallback_ = nullptr;
  ClockCallback clockCallback_ = nullptr;

private:
  SoundManager();
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  struct SheetEntry {
    SoundData* data = nullptr;
    std::uint32_t refs = 0;
  };

  // A voice for a play of priority p (reset), or null. Under soundMutex().
  SoundCore* acquireVoice(std::uint8_t priority);
  SheetEntry* findEntry(std::int32_t sheetId);
  const SheetEntry* findEntry(std::int32_t sheetId) const;
  // The record of the id (refs + 1) or a new one (refs 1).
  SoundData* takeRecord(std::int32_t sheetId);
  template <class Start>
  SoundHandle play(std::int32_t sheetId, bool needsSheet, std::uint8_t priority, float volume, Start start);

  SimpleVector<SheetEntry> sheets_;
  std::uint32_t sheetSerial_ = 0;
  AudioDevice* device_ = nullptr;
  SoundCore** voices_ = nullptr;
  std::uint32_t voiceCount_ = 0;
  std::int32_t lastVoice_ = 0;
  StreamTable streams_;
  float statTime_ = 0.0f;
  std::uint32_t statFrames_ = 0;
  std::uint32_t statSum_ = 0;
  std::uint32_t statAverage_ = 0;
  std::uint32_t statPeak_ = 0;
  float spareScaleA_ = 0.0f;
  float spareScaleB_ = 100.0f;
};

}  // namespace ovn::sound
