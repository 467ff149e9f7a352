#pragma once
// Stand-in for the audio library of the audio and movie kit and its file
// binder. See README.md.
//
// Threads: every call takes the kit's one lock, so any thread may call: the
// engine calls it from the main thread, the loader thread (cue-sheet loads,
// binder status) and a distribution thread (the per-frame sound update).
// Callbacks (error, memory, server) run on the caller's thread inside the
// kit's calls; the lock is re-entrant, so they may call the kit again.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

// ---- Library ----

using ErrorCallback = void (*)(const char* message, void* context);
// alloc returns null when memory is exhausted; free takes what alloc gave.
struct MemoryCallbacks {
  void* (*alloc)(void* context, std::uint32_t size) = nullptr;
  void (*free)(void* context, void* block) = nullptr;
  void* context = nullptr;
};

// The initialisation record, field for field as the engine fills it.
struct InitRecord {
  std::uint32_t versions[3] = {};
  float serverFrequency[3] = {};
  std::int32_t maxVoices[2] = {};      // 2v + 1
  std::int32_t maxPlaybacks[2] = {};   // 2(2v + 1)
  std::int32_t maxSequences[4] = {};   // 2v + 17
  std::int32_t workSize = 0;           // limitD + 1024
  std::int32_t limitE = 0;
  std::int32_t limitA = 0;
  std::int32_t limitB = 0;             // at most 16
  std::int32_t limitC = 0;             // 8 when the config's is negative
  std::int32_t memoryVoices = 0;       // v - streamCount
  std::int32_t outputChannels[3] = {};
  std::int32_t outputRates[3] = {};
  std::int32_t ones[4] = {};
  std::int32_t twos[2] = {};
  std::int32_t four = 0;
  std::int32_t eight = 0;
  std::int32_t sixteen = 0;
  std::int32_t twoFiftySix = 0;
  float fixedFloat = 0.0f;
};

void setErrorCallback(ErrorCallback callback, void* context);
void setSoundMemoryCallbacks(const MemoryCallbacks& callbacks);
void setFileSystemMemoryCallbacks(const MemoryCallbacks& callbacks);
// False when already initialised, when the record has no voices or a server
// frequency of 0, or under the failInitialize fault (the error callback gets
// the reason). Takes its work area through the sound memory callbacks.
bool initialize(const InitRecord& record);
// Frees every object the kit still holds; nothing when not initialised.
void finalize();
bool isInitialized();
// The server step: every playback advances 1/serverFrequency seconds of the
// virtual clock, pending binds complete, the server callback runs.
void executeMain();
// The length of each server step from now on, in seconds, for a program
// whose steps follow its frames (one step a frame: the frame's time): the
// virtual clock, the playbacks and the mix then move on by it rather than
// by 1/serverFrequency (at most 1 s a step). 0 or less, or not finite,
// returns to 1/serverFrequency;
// kept across finalise and initialise, cleared by reset().
void setServerStepSeconds(double seconds);
using ServerCallback = void (*)(void* context);
void setServerCallback(ServerCallback callback, void* context);

// The audio configuration (ACF bytes, copied); false when not initialised,
// for no bytes, or under the failAcf fault.
bool registerAcf(const void* bytes, std::uint32_t size);
void unregisterAcf();
bool attachBusSetting(const char* name);
// The two set-up parts that have no arguments.
void setUpParts();
void tearDownParts();
// The global scale, kept at 1.0 or more.
void setGlobalScale(float scale);

// ---- Output clock ----

// The output client's audio clock: 48000 Hz, position in frames of the
// virtual clock. False under the noOutputClock fault.
bool hasOutputClient();
bool getClock(std::uint64_t* frequency, std::uint64_t* position);
std::uint32_t outputBlockAlign();

// ---- Listener and 3D sources ----

struct Listener;
struct Source;
Listener* createListener();
void destroyListener(Listener* listener);
void setListenerPosition(Listener* listener, float x, float y, float z);
void setListenerOrientation(Listener* listener, const float front[3], const float up[3]);
void updateListener(Listener* listener);
Source* createSource();
void destroySource(Source* source);
void resetSource(Source* source);
void setSourcePosition(Source* source, float x, float y, float z);
void updateSource(Source* source);

// ---- Streaming buffers and voice pools ----

// Bytes a second one stream of channels at rate needs (bits per sample in
// units of 8 given by width).
std::uint32_t streamDataRate(std::int32_t channels, std::int32_t rate, std::int32_t width);
// The streaming buffer system's id (0 or more), -1 on failure.
std::int32_t createStreamingBuffers(std::int32_t streams, std::uint64_t bytesPerSecond);
void destroyStreamingBuffers(std::int32_t id);
struct VoicePoolSpec {
  std::int32_t id = 0;
  std::int32_t voices = 0;
  std::int32_t maxChannels = 0;
  std::int32_t maxRate = 0;
  bool streaming = false;
  std::int32_t setting = 0;
};
struct VoicePool;
VoicePool* createVoicePool(const VoicePoolSpec& spec);
void freeVoicePool(VoicePool* pool);

// ---- Mix ----

void setCategoryVolume(std::int32_t category, float volume);
void setCategoryFlag(std::int32_t category, bool on);
void setCategoryAisac(std::int32_t category, std::int32_t control, float value);
// The AISAC control id of a name from the registered configuration
// ("AISAC_<n>" is n; other names are their name's byte sum mod 1000); -1
// for null or without a configuration.
std::int32_t aisacIdByName(const char* name);
// null returns to no snapshot.
void applySnapshot(const char* name, std::int32_t milliseconds);

// ---- Cue sheets (format: cue_sheet_format.h) ----

struct Binder;
struct CueSheet;
struct CueInfo {
  std::int32_t id = 0;
  std::string name;
  std::uint32_t lengthMs = 0;
  std::uint32_t loopStart = 0;
  std::uint32_t loopLength = 0;
  std::vector<std::int32_t> aisacIds;
};
// Allocated through the file-system memory callbacks; null when not
// initialised or they fail.
Binder* createBinder();
void destroyBinder(Binder* binder);
// Binds size bytes at offset of the file at path under name; the section's
// id (1 or more), 0 on failure. Its status is 1 (binding) until the next
// server step, then 2 (complete); the bindNeverCompletes fault keeps it 1.
std::uint32_t bindSection(Binder* binder, const char* path, std::uint64_t offset, std::uint64_t size,
                          const char* name);
std::int32_t sectionStatus(std::uint32_t id);
void unbindSection(std::uint32_t id);
// Parses the ACB bytes (copied); null for bytes that are not a whole cue
// sheet, under the failCueSheetLoad fault, or when not initialised (the
// error callback gets the reason). A sheet flagged streamed plays from its
// AWB: the binder's section when one is bound, else awbPath.
CueSheet* loadCueSheet(const void* bytes, std::uint32_t size, Binder* binder, const char* awbPath);
void releaseCueSheet(CueSheet* sheet);
std::int32_t cueCount(const CueSheet* sheet);
// null outside 0..count-1.
const CueInfo* cueEntry(const CueSheet* sheet, std::int32_t index);
const CueInfo* findCueByName(const CueSheet* sheet, const char* name);
const CueInfo* findCueById(const CueSheet* sheet, std::int32_t id);
bool isStreamedSheet(const CueSheet* sheet);
// The AWB the sheet was given ("" for none).
std::string sheetAwbPath(const CueSheet* sheet);
// Loaded sheets, in load order.
std::int32_t loadedSheetCount();
const CueSheet* loadedSheetAt(std::int32_t index);

// ---- Players and playbacks ----

struct Player;
enum PlaybackStatus : std::int32_t {
  kPlaybackRemoved = 0,
  kPlaybackPrep = 1,
  kPlaybackPlaying = 2,
  kPlaybackPlayEnd = 3,
};
enum Parameter : std::int32_t { kParamVolume = 0, kParamPitch = 1, kParamPanAngle = 2 };

Player* createPlayer(Source* source);
void destroyPlayer(Player* player);
void stopPlayer(Player* player);
bool setCueName(Player* player, const CueSheet* sheet, const char* name);
bool setCueId(Player* player, const CueSheet* sheet, std::int32_t id);
void setVoicePoolId(Player* player, std::int32_t pool);
void setDataFormat(Player* player, std::int32_t format);
void setChannelCount(Player* player, std::int32_t channels);
void setSamplingRate(Player* player, std::int32_t rate);
void setStartTime(Player* player, std::int64_t milliseconds);
void set3dPositioning(Player* player, bool on);
void set3dSource(Player* player, Source* source);
void set3dListener(Player* player, Listener* listener);
void setVolume(Player* player, float volume);
void setPitch(Player* player, float cents);
void setPanAngle(Player* player, float degrees);
void setInteriorDistance(Player* player, float distance);
void setFilter(Player* player, std::int32_t type, float frequency, float value, float extra);
void setAisacById(Player* player, std::int32_t id, float value);
void setAisacByName(Player* player, const char* name, float value);
// The AISAC controls of the cue set on the player.
std::vector<std::int32_t> attachedAisacs(const Player* player);
// Starts (playing) or prepares (paused once it plays) the cue set on the
// player; the playback id (0 or more), -1 when no cue is set, the pool of
// the player's pool id is full (when pool sizes are enforced), the player's
// format does not match a streamed sheet, or under the failStart fault.
std::int32_t start(Player* player);
std::int32_t prepare(Player* player);
// Applies the player's parameters to its playback id.
void update(Player* player, std::int32_t playback);

void stopPlayback(std::int32_t playback);
void pausePlayback(std::int32_t playback, bool paused);
// 0.0 for an unknown playback.
float getParameter(std::int32_t playback, Parameter parameter);
// kPlaybackRemoved for an unknown or stopped playback.
PlaybackStatus getStatus(std::int32_t playback);
bool isPaused(std::int32_t playback);
std::int64_t getTimeMs(std::int32_t playback);
bool getFormatInfo(std::int32_t playback, std::uint32_t* loopStart, std::uint32_t* loopLength);
// The cue id and sheet of a playback; false for an unknown one.
bool getSourceInfo(std::int32_t playback, std::int32_t* cueId, const CueSheet** sheet);

// ---- Level meters ----

void attachLevelMeter(bool on);
// RMS and peak levels of the master bus's channels (zero: nothing mixes).
bool getLevelInfo(std::int32_t channels, float* rms, float* peak);

// Level meters over sample buffers: a meter keeps, per channel, the RMS
// level (linear, 0 to 1 for full-scale samples) of the last buffers fed to
// it; reset zeroes them. Meters have their own lock (apart from the kit's),
// so a bus callback on the mixing thread may feed one.
struct LevelMeterConfig {
  std::int32_t maxChannels = 8;  // channels kept (1 to 8)
};
struct LevelMeter;
// Null for a config outside 1..8 channels.
LevelMeter* createLevelMeter(const LevelMeterConfig& config);
void destroyLevelMeter(LevelMeter* meter);
void resetLevelMeter(LevelMeter* meter);
// channels buffers of samples floats each; channels past the meter's are
// left out.
void feedLevelMeter(LevelMeter* meter, std::int32_t channels, std::int32_t samples, const float* const* buffers);
// Copies min(channels, kept) levels; the number copied (0 for null).
std::int32_t readLevelMeter(const LevelMeter* meter, std::int32_t channels, float* levels);

// DSP buses: rack 0 has 8 buses; each may carry one filter callback that
// the mixing thread calls with the bus's buffers: every block, the stereo
// mix (2 channels of the block's frames) of the voices whose cues the
// sheet puts on that bus, which the callback may change before it joins
// the output. Attaching a null callback
// detaches; attach and detach wait for a callback that is running, so once
// they return the old callback no longer runs. A callback must not attach.
inline constexpr std::int32_t kBusCount = 8;
using BusFilterCallback = void (*)(void* user, std::int32_t channels, std::int32_t samples, float* const* buffers);
bool attachBusFilter(std::int32_t rack, std::int32_t bus, BusFilterCallback callback, void* user);
// The mixing step of one bus (the stand-in's mixing thread; tests call it
// from their own threads): runs its callback; false without one.
bool mixBus(std::int32_t rack, std::int32_t bus, std::int32_t channels, std::int32_t samples, float* const* buffers);

// ---- Records and switches (tests) ----

struct Faults {
  bool failInitialize = false;
  bool failAcf = false;
  bool failCueSheetLoad = false;
  bool failStart = false;
  bool bindNeverCompletes = false;
  bool noOutputClock = false;
};
void setFaults(const Faults& faults);
// Starting more playbacks in a pool than it has voices fails while on.
void setEnforcePoolSizes(bool on);
// Recording of every player setter into the call log (off by default; the
// log is bounded to 4096 lines and then drops the oldest).
void setRecording(bool on);
std::vector<std::string> callLog();
// The mix (48000 Hz, 16-bit stereo, OVN_AUDIO_DUMP's WAV): every server step
// mixes the output frames it covers on the mixing thread. drainMix waits
// until each step so far is mixed; with setCaptureMix(true) takeMixed hands
// over (and forgets) the interleaved samples mixed since the last take.
void drainMix();
void setCaptureMix(bool on);
std::vector<std::int16_t> takeMixed();
void clearCallLog();

struct PoolInfo {
  bool exists = false;
  VoicePoolSpec spec;
  std::int32_t playing = 0;
};
struct State {
  bool initialized = false;
  InitRecord record;
  std::uint32_t acfSize = 0;
  std::string busSetting;
  bool partsUp = false;
  float globalScale = 1.0f;
  std::int32_t streamingStreams = 0;
  std::uint64_t streamingBytes = 0;
  bool listenerExists = false;
  float listenerPosition[3] = {};
  float listenerFront[3] = {};
  std::int32_t listenerUpdates = 0;
  PoolInfo pools[2];
  std::uint64_t serverSteps = 0;
  double clockMs = 0.0;
  std::uint32_t soundAllocations = 0;
  std::uint32_t fileSystemAllocations = 0;
  void* soundMemoryContext = nullptr;
  void* fileSystemMemoryContext = nullptr;
  float categoryVolumes[16] = {};
  bool categoryFlags[16] = {};
  std::string snapshot;
  std::int32_t snapshotMs = 0;
  std::int32_t playbacks = 0;  // live (not removed)
  std::int32_t sheets = 0;
};
State state();
// Finalises and restores every switch, callback and record.
void reset();

}  // namespace platform::audio
