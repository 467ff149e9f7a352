#pragma once
// Stream channels: music, voices and other long sounds played from streamed
// cue sheets (an ACB with its AWB). The engine sound manager owns one
// StreamTable; the game makes stream groups in it (two channels that take
// turns, so a new stream fades in while the old fades out, plus optional
// layers that follow the group's current channel) and asks for streams by
// name. Each channel (StreamController) runs a state machine once a frame:
// it loads the stream's cue sheet, prepares the playback paused, waits
// until every channel of its group is ready, starts them together, and on a
// stop fades out, stores where the cue stopped (its resume point), stops and
// releases the sheet. A group's StreamAttribute holds a volume scale, a
// language flag and a playlist of at most 32 names.
//
// Threads: the thread that runs the sound manager's update, under
// soundMutex() (the manager takes it for every call).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/sound/sound_handle.h"

namespace ovn::sound {

// Channel states: each family spans ten values, the state itself 10k + 2.
enum StreamState : std::int32_t {
  kStreamWait = 2,
  kStreamReq = 12,
  kStreamFadeIn = 22,
  kStreamFadeOut = 32,
  kStreamStop = 42,
  kStreamError = 52,
  kStreamDec = 62,
  kStreamSync = 72,
  kStreamReady = 82,
  kStreamStart = 92,
};

// -999 as a channel's sheet id: the stream is a file without a cue sheet.
inline constexpr std::int32_t kNoCueSheet = -999;

struct StreamController {
  static constexpr std::uint32_t kNameCapacity = 64;

  std::int32_t group = -1;
  std::int32_t sheetId = 0;
  StreamController* layerOf = nullptr;
  StreamController* partner = nullptr;
  SoundHandle handle;
  char streamName[kNameCapacity] = {};
  std::int32_t cueId = 0;
  char cueName[kNameCapacity] = {};
  std::int32_t state = kStreamWait;
  float volume = 0.0f;
  float fadeTime = 0.0f;
  math::Vector4 position{};
  double startTime = 0.0;
  std::uint64_t userValue = 0;
  bool requestPending = false;
  bool paused = false;
  bool autoStart = true;
  bool positioned = false;
  bool markIgnoreVolume = false;
  bool markIgnorePan = false;
  bool option = false;
  bool dirty = false;
  bool sheetRequested = false;
  bool isPrimary = false;
  float decTime = 0.0f;
  std::int32_t errorCount = 0;

  void reset();
};

struct StreamAttribute {
  static constexpr std::uint32_t kPlaylistCapacity = 32;
  struct Name {
    char text[32];
  };

  std::int32_t group = -1;
  float volumeScale = 1.0f;
  bool localized = false;
  SimpleVector<Name> playlist;
  std::int32_t order[kPlaylistCapacity] = {};
  std::int32_t playlistPosition = 0;
  bool shuffle = false;

  StreamAttribute();
  // Empties the playlist and refills order with 0..31.
  void reset();
  // order 0..31, then the first count entries each swapped with a random one.
  void shuffleOrder(std::int32_t count);
};

class StreamTable {
public:
  static constexpr std::uint32_t kResumeNameCapacity = 32;
  // Seconds a prepared stream may take to reach the playing state.
  static constexpr float kDecTimeout = 3.0f;
  // ERROR visits after which a channel resets itself.
  static constexpr std::int32_t kErrorLimit = 3;
  // Group index values: 0 to 3 one channel, above all of them.
  static constexpr std::int32_t kAllChannels = 4;

  struct LayerEntry {
    char name[32];
    float fadeScale;
    float volumeScale;
  };

  StreamTable() = default;
  ~StreamTable();
  StreamTable(const StreamTable&) = delete;
  StreamTable& operator=(const StreamTable&) = delete;

  // Group set-up: a channel for each of sheetA, sheetB that is >= 0 or -999.
  void createGroup(std::int32_t group, std::int32_t ignored, std::int32_t sheetA, std::int32_t sheetB);
  void addLayers(std::int32_t group, std::int32_t count, const std::int32_t* sheetIds);
  void setVolumeScale(std::int32_t group, float scale);
  void setLocalized(std::int32_t group, bool localized);
  void setUserValue(std::int32_t group, std::uint64_t value);
  void setOption(std::int32_t group, bool option);

  // Requests. A stream name that does not fit (with its language form) is
  // refused: a cut name would load another stream.
  void request(std::int32_t group, const char* streamName, std::int32_t cueId, float fadeIn, float fadeOut,
               float volume, double startTime, bool autoStart, bool resetPlaylist,
               StreamController* channel = nullptr);
  void requestCue(std::int32_t group, const char* streamName, const char* cueName, float fadeIn, float fadeOut,
                  float volume, double startTime, bool autoStart, bool resetPlaylist,
                  StreamController* channel = nullptr);
  void requestAt(std::int32_t group, const char* streamName, std::int32_t cueId, const math::Vector4& position,
                 float fadeIn, float fadeOut, float volume, double startTime, bool markIgnoreVolume,
                 bool markIgnorePan, bool autoStart);
  void requestCueAt(std::int32_t group, const char* streamName, const char* cueName, const math::Vector4& position,
                    float fadeIn, float fadeOut, float volume, double startTime, bool markIgnoreVolume,
                    bool markIgnorePan, bool autoStart);
  void requestPlaylist(std::int32_t group, const char* const* names, std::int32_t count, float fade, float volume,
                       double startTime, bool shuffle, bool autoStart);
  void requestLayered(std::int32_t group, const LayerEntry entries[4], float fade, float volume, double startTime,
                      bool autoStart);

  void stopGroup(std::int32_t group, float fadeTime, bool immediate);
  void stopAll(float fadeTime);
  void resetAll();
  void setPausedAll(bool paused);
  // The pause flag of every channel of one group: the next update pauses the
  // group's playing streams while it is set and resumes them when cleared.
  void setPaused(std::int32_t group, bool paused);
  void fadeTo(std::int32_t group, float duration, float volume, std::int32_t index);
  void setPitch(std::int32_t group, float ratio, std::int32_t index);
  // Moves the selected channels' voices; a channel that has not started yet
  // starts there.
  void setPosition(std::int32_t group, const math::Vector4& position, std::int32_t index);

  bool findPlaying(std::int32_t group, char* buffer, std::uint32_t length) const;
  bool isBusy(std::int32_t group, char* buffer, std::uint32_t length) const;
  // The first channel of the group whose voice is paused, fading, fading in
  // or fading out; its stream name into buffer (length bytes) when given.
  bool isPaused(std::int32_t group, char* buffer = nullptr, std::uint32_t length = 0) const;
  bool isFading(std::int32_t group, char* buffer = nullptr, std::uint32_t length = 0) const;
  bool isFadingIn(std::int32_t group, char* buffer = nullptr, std::uint32_t length = 0) const;
  bool isFadingOut(std::int32_t group, char* buffer = nullptr, std::uint32_t length = 0) const;
  double getTime(std::int32_t group) const;
  bool allReady(std::int32_t group) const;

  void addResumePoint(const char* name);
  void removeResumePoint(const char* name);
  void clearResumePoints();
  void zeroResumePoints();
  void setResumeTime(const char* name, double time);
  double getResumeTime(const char* name) const;

  // The frame's step for every channel in a group.
  void update(float dt);

  // The four-letter tag of a state ("----" for others).
  static const char* stateTag(std::int32_t state);

  StreamController* primary(std::int32_t group) const;
  StreamAttribute* attribute(std::int32_t group) const;
  std::uint32_t channelCount() const { return channels_.count(); }
  StreamController* channel(std::uint32_t index) const { return index < channels_.count() ? channels_[index] : nullptr; }

private:
  struct ResumePoint {
    char name[kResumeNameCapacity];
    double time;
  };

  StreamController* makeChannel(std::int32_t group, std::int32_t sheetId);
  void stopRequest(StreamController& channel, float fadeTime);
  void storeResume(const StreamController& channel);
  void releaseSheet(StreamController& channel);
  void resetChannel(StreamController& channel);
  void advancePlaylist(StreamController& channel, StreamAttribute& attribute, float fade, float volume,
                       double startTime, bool autoStart);
  // One step of the state machine; true when the channel moved on.
  bool step(StreamController& channel, float dt);
  void moveTo(StreamController& channel, std::int32_t state);
  template <class Test>
  bool firstAnswering(std::int32_t group, char* buffer, std::uint32_t length, Test test) const;
  template <class Visit>
  void forGroup(std::int32_t group, std::int32_t index, Visit visit);

  SimpleVector<StreamController*> channels_;
  SimpleVector<StreamAttribute*> attributes_;
  SimpleVector<ResumePoint> resumePoints_;
};

}  // namespace ovn::sound
