/*
 * Keeps a software audio kit's handles, sounds and playing voices, and feeds them block by block
 * to a mixer. A cue sheet is parsed into cues and waves, a player is given one of its cues, and
 * start or prepare copies the player's settings into a playback known by its id. Each executeMain
 * step moves the clock, the playbacks' states and their mix positions, then queues the frames the
 * clock passed over. Handles are looked up in the kit's lists before use, so an unknown one is
 * ignored or refused. One recursive lock guards nearly all state; the meters and the bus callbacks
 * have locks of their own, because the mixing thread uses them.
 */
#include "platform/audio/audio.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>

#include "platform/audio/cue_sheet_format.h"
#include "platform/audio/mixer.h"
#include "platform/audio/output.h"
#include "platform/audio/vorbis.h"

namespace platform::audio {

// Values set here are only staged: the mix reads the copy that updateListener puts into the kit's
// state.
struct Listener {
  float position[3] = {};
  float front[3] = {0.0f, 0.0f, 1.0f};
  float up[3] = {0.0f, 1.0f, 0.0f};
};

// Unlike a listener's, this position is read directly at each mixed block, so a move is heard
// without updateSource.
struct Source {
  float position[3] = {};
  std::int32_t updates = 0;
};

struct VoicePool {
  VoicePoolSpec spec;
};

// The block comes from the file system memory callbacks and goes back through them. The section
// ids repeat what the global section map holds, so both have to change together.
struct Binder {
  void* block = nullptr;
  std::vector<std::uint32_t> sections;
};

// cues, waves, categories and buses run parallel: one cue index reads all four. They are not
// changed once the sheet is in the kit's list, so pointers to cues hold until the sheet is
// released.
struct CueSheet {
  bool streamed = false;
  std::vector<CueInfo> cues;
  // Per cue: its sound (null: silent) and category (kNoCategory: none).
  std::vector<std::shared_ptr<const Wave>> waves;
  std::vector<std::uint8_t> categories;
  std::vector<std::uint8_t> buses;  // per cue: its DSP bus
  // Not owned; destroyBinder sets it to null in each sheet that used it.
  Binder* binder = nullptr;
  std::string awbPath;
};

// The settings for the next start. A playback gets its own copy of params and pool, while source
// and positioning are read through the player at each block and so also steer sounds already
// playing.
struct Player {
  Source* source = nullptr;
  const CueSheet* sheet = nullptr;
  // Set and cleared together with sheet; -1 means no cue.
  std::int32_t cueIndex = -1;
  std::int32_t pool = 0;
  std::int32_t format = 0;
  std::int32_t channels = 0;
  std::int32_t rate = 0;
  std::int64_t startMs = 0;
  bool positioning = false;
  float params[3] = {1.0f, 0.0f, 0.0f};
  float interiorDistance = 0.0f;
  std::map<std::int32_t, float> aisacs;
};

namespace {

// One started cue. The player and sheet pointers stay valid because destroyPlayer and
// releaseCueSheet erase the playbacks concerned before they delete anything.
struct Playback {
  Player* player = nullptr;
  const CueSheet* sheet = nullptr;
  std::int32_t cueIndex = 0;
  std::int32_t pool = 0;
  PlaybackStatus status = kPlaybackPrep;
  bool paused = false;
  // Makes the first server step start the playback paused; pausePlayback clears it.
  bool prepared = false;
  // Time played, against which the cue's length is checked. It is kept apart from position, which
  // counts source frames and follows the pitch.
  double timeMs = 0.0;
  float params[3] = {1.0f, 0.0f, 0.0f};
  // The mix: source frame reached (negative: played out) and the gains the
  // last block ended on.
  double position = 0.0;
  float gains[2] = {};
  bool mixed = false;
};

// Status 1 is waiting and 2 is bound; an id that is not in the map reads as 0.
struct Section {
  Binder* binder = nullptr;
  std::int32_t status = 1;
};

constexpr std::uint32_t kOutputRate = 48000;
constexpr std::uint32_t kBlockAlign = 8;
constexpr std::size_t kLogLimit = 4096;

// Recursive because public functions call each other while they hold it (reset calls finalize),
// and because an error callback run under it may call back into the kit on the same thread.
std::recursive_mutex lock;
ErrorCallback errorCallback = nullptr;
void* errorContext = nullptr;
ServerCallback serverCallback = nullptr;
void* serverContext = nullptr;
MemoryCallbacks soundMemory;
MemoryCallbacks fileSystemMemory;
Faults faults;
bool enforcePools = false;
// The server step's length set by the program (0: 1/serverFrequency).
double stepSeconds = 0.0;
Mixer mixer;
// The category volumes as the mix applies them (1 until set).
float categoryGains[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
bool recording = false;
std::deque<std::string> log;
// What state() reports. The mix also reads the committed listener from here.
State current;
void* workArea = nullptr;
std::vector<std::uint8_t> acf;
std::vector<Listener*> listeners;
std::vector<Source*> sources;
std::vector<VoicePool*> pools;
std::vector<CueSheet*> sheets;
std::vector<Player*> players;
std::vector<Binder*> binders;
std::map<std::int32_t, Playback> playbacks;
std::map<std::uint32_t, Section> sections;
// Ids start at 0, so 0 is a valid playback; refusal is -1.
std::int32_t nextPlayback = 0;
// Starts at 1 because bindSection returns 0 for a refusal.
std::uint32_t nextSection = 1;
std::int32_t nextStreaming = 0;
bool streamingExists = false;

// Formats nothing unless recording is on. A line longer than 159 characters is cut. The caller
// holds the kit's lock.
void record(const char* format, ...) {
  if (!recording) return;
  char line[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The oldest line goes first, so the log holds the latest 4096 calls.
  if (log.size() >= kLogLimit) log.pop_front();
  log.emplace_back(line);
}

void reportError(const char* message) {
  if (errorCallback) errorCallback(message, errorContext);
}

// Compares addresses only and never reads through item, so a handle that has already been deleted
// can be tested. Null is never found, as no list holds it.
template <class T>
bool contains(const std::vector<T*>& list, const T* item) {
  for (const T* entry : list) {
    if (entry == item) return true;
  }
  return false;
}

// Only takes the entry out of the list; deleting the object is left to the caller.
template <class T>
void eraseItem(std::vector<T*>& list, const T* item) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == item) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

bool validPlayer(const Player* player) { return player && contains(players, player); }

// Paused playbacks count, ended ones do not, so a voice is free again as soon as its cue ends, one
// step before the playback is erased.
std::int32_t livePlaybacks(std::int32_t pool) {
  std::int32_t count = 0;
  for (const auto& [id, playback] : playbacks) {
    if (playback.pool == pool && (playback.status == kPlaybackPrep || playback.status == kPlaybackPlaying)) ++count;
  }
  return count;
}

// A null argument matches nothing, so callers pass either a player or a sheet. Erasing hands back
// the next iterator, which is why only the other branch steps on.
void stopPlaybacksOf(const Player* player, const CueSheet* sheet) {
  for (auto it = playbacks.begin(); it != playbacks.end();) {
    if ((player && it->second.player == player) || (sheet && it->second.sheet == sheet)) {
      it = playbacks.erase(it);
    } else {
      ++it;
    }
  }
}

// Little-endian, built byte by byte so that the address needs no alignment: 01 02 00 00 gives 513.
// The caller must have checked that four bytes are there.
std::uint32_t readU32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// A version 2 cue's category and sound at at (moved past them).
bool parseSound(const std::uint8_t* bytes, std::uint64_t size, std::uint64_t& at, bool withBus,
                std::shared_ptr<const Wave>& wave, std::uint8_t& category, std::uint8_t& bus,
                std::uint64_t& vorbisFrames, const char** reason) {
  // The head is category, then bus if the version has one, then encoding, so the encoding is the
  // last head byte in both layouts.
  const std::uint64_t head = withBus ? 3 : 2;
  // The subtraction cannot wrap: at only moves past bytes that were checked to be there, so it
  // never exceeds size.
  if (size - at < head) {
    *reason = "cue sound outside the sheet";
    return false;
  }
  category = bytes[at];
  bus = withBus ? bytes[at + 1] : 0;
  const std::uint8_t encoding = bytes[at + head - 1];
  at += head;
  if (category != kNoCategory && category >= 16) {
    *reason = "bad cue category";
    return false;
  }
  if (bus >= kSheetBusCount) {
    *reason = "bad cue bus";
    return false;
  }
  if (encoding == kSoundNone) return true;
  if (encoding == kSoundVorbis) {
    // The length field itself is checked first; only then can 4 be taken off without wrapping.
    if (size - at < 4 || size - at - 4 < readU32(bytes + at)) {
      *reason = "cue sound outside the sheet";
      return false;
    }
    const std::uint32_t length = readU32(bytes + at);
    // A few bytes of Vorbis may decode to many frames: the sheet's streams
    // share one budget, so a small file never takes more than the largest
    // sound's memory.
    wave = decodeVorbis(bytes + at + 4, length, kMaxSoundFrames - vorbisFrames, reason);
    at += 4ull + length;
    // Lowers what the sheet's later streams may decode to: after a sound of 1000 frames the next
    // one gets at most kMaxSoundFrames - 1000.
    if (wave) vorbisFrames += wave->frames;
    return wave != nullptr;
  }
  // A PCM header is 9 bytes: one for the channels, four for the rate and four for the frame count.
  // An encoding that is none of the known ones also ends here.
  if (encoding != kSoundPcm16 || size - at < 9) {
    *reason = "bad cue sound";
    return false;
  }
  auto made = std::make_shared<Wave>();
  made->channels = bytes[at];
  const std::uint32_t rate = readU32(bytes + at + 1);
  made->frames = readU32(bytes + at + 5);
  at += 9;
  if ((made->channels != 1 && made->channels != 2) || rate < kMinSoundRate || rate > kMaxSoundRate ||
      made->frames > kMaxSoundFrames) {
    *reason = "bad cue sound";
    return false;
  }
  made->rate = static_cast<std::int32_t>(rate);
  // Samples, not frames: 100 stereo frames are 200 samples. The product is taken in 64 bits.
  const std::uint64_t count = static_cast<std::uint64_t>(made->frames) * static_cast<std::uint32_t>(made->channels);
  // Compares in whole samples, so 7 bytes left hold 3. This has to come before the resize, or a
  // few header bytes could ask for memory that the sheet has no data for.
  if ((size - at) / 2 < count) {
    *reason = "cue sound outside the sheet";
    return false;
  }
  made->samples.resize(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    // Low byte first, then read as signed: FF FF becomes -1.
    made->samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[at + i * 2]) |
                                                 static_cast<std::uint16_t>(bytes[at + i * 2 + 1]) << 8);
  }
  at += count * 2;
  wave = std::move(made);
  return true;
}

// Parses a whole cue sheet; the reason for a refusal into reason.
bool parseCueSheet(const std::uint8_t* bytes, std::uint64_t size, CueSheet& sheet, const char** reason) {
  if (!bytes || size < kCueSheetHeaderSize || std::memcmp(bytes, kCueSheetMagic, 4) != 0) {
    *reason = "not a cue sheet";
    return false;
  }
  const std::uint32_t version = readU32(bytes + 4);
  if (version != kCueSheetVersion && version != kCueSheetSoundVersion && version != kCueSheetBusVersion) {
    *reason = "unknown cue sheet version";
    return false;
  }
  sheet.streamed = (readU32(bytes + 8) & kCueSheetStreamed) != 0;
  const std::uint32_t count = readU32(bytes + 12);
  // Besides memory this bounds the duplicate search below, which compares each cue with all those
  // before it.
  if (count > kMaxCues) {
    *reason = "too many cues";
    return false;
  }
  std::uint64_t at = kCueSheetHeaderSize;
  std::uint64_t vorbisFrames = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The fixed part of a cue: four 4-byte fields and the byte with the name's length.
    if (size - at < 17) {
      *reason = "cue outside the sheet";
      return false;
    }
    CueInfo cue;
    cue.id = static_cast<std::int32_t>(readU32(bytes + at));
    cue.lengthMs = readU32(bytes + at + 4);
    cue.loopStart = readU32(bytes + at + 8);
    cue.loopLength = readU32(bytes + at + 12);
    const std::uint32_t nameLength = bytes[at + 16];
    at += 17;
    // The extra byte is the AISAC count that follows the name; asking for it here keeps the read
    // of bytes[at] below inside the sheet.
    if (nameLength == 0 || nameLength > kMaxCueName || size - at < nameLength + 1u) {
      *reason = "bad cue name";
      return false;
    }
    cue.name.assign(reinterpret_cast<const char*>(bytes + at), nameLength);
    // Lookups compare against C strings, which end at the first zero byte, so a name with one
    // inside could never be found.
    if (cue.name.find('\0') != std::string::npos) {
      *reason = "bad cue name";
      return false;
    }
    at += nameLength;
    const std::uint32_t aisacCount = bytes[at];
    at += 1;
    if (aisacCount > kMaxAisacs || size - at < aisacCount * 4ull) {
      *reason = "bad AISAC list";
      return false;
    }
    for (std::uint32_t a = 0; a < aisacCount; ++a) {
      cue.aisacIds.push_back(static_cast<std::int32_t>(readU32(bytes + at)));
      at += 4;
    }
    std::shared_ptr<const Wave> wave;
    std::uint8_t category = kNoCategory;
    std::uint8_t bus = 0;
    // The first version carries no sound data: its cues stay silent, without a category and on bus
    // 0.
    if (version != kCueSheetVersion &&
        !parseSound(bytes, size, at, version == kCueSheetBusVersion, wave, category, bus, vorbisFrames, reason)) {
      return false;
    }
    // Ids and names are each unique in a sheet, so a lookup by either has at most one answer.
    for (const CueInfo& other : sheet.cues) {
      if (other.id == cue.id || other.name == cue.name) {
        *reason = "duplicate cue";
        return false;
      }
    }
    // The four lists grow together and only after every check of the cue, which keeps their
    // indices in step.
    sheet.cues.push_back(std::move(cue));
    sheet.waves.push_back(std::move(wave));
    sheet.categories.push_back(category);
    sheet.buses.push_back(bus);
  }
  // The cues must use up the sheet exactly; leftover bytes mean that the count or a length does
  // not fit the data.
  if (at != size) {
    *reason = "bytes after the last cue";
    return false;
  }
  return true;
}

// Does the work of start and prepare, with the kit's lock held by the caller. Returns the new
// playback's id or -1. It stops nothing, so one player can have several playbacks at once.
std::int32_t begin(Player* player, bool prepared) {
  if (!validPlayer(player)) return -1;
  record("%s", prepared ? "prepare" : "start");
  if (faults.failStart || !current.initialized || !player->sheet || !contains(sheets, player->sheet) ||
      player->cueIndex < 0) {
    return -1;
  }
  const CueSheet& sheet = *player->sheet;
  // A streamed sheet plays only on the streaming pool with its AWB; an
  // in-memory one never on it.
  if (sheet.streamed != (player->pool == 1)) return -1;
  // Streamed data may come from an AWB path or from a binder with at least one section; the
  // section need not have reached status 2 yet.
  if (sheet.streamed && sheet.awbPath.empty() && (!sheet.binder || sheet.binder->sections.empty())) return -1;
  // The range test comes first because the pool id indexes current.pools. With enforcement off
  // neither a missing pool nor a full one stops a start.
  if (enforcePools) {
    if (player->pool < 0 || player->pool > 1 || !current.pools[player->pool].exists) return -1;
    if (livePlaybacks(player->pool) >= current.pools[player->pool].spec.voices) return -1;
  }
  Playback playback;
  playback.player = player;
  playback.sheet = player->sheet;
  playback.cueIndex = player->cueIndex;
  playback.pool = player->pool;
  playback.prepared = prepared;
  // Only streamed cues honour the start time; in-memory ones begin at 0 whatever the player holds.
  playback.timeMs = sheet.streamed ? static_cast<double>(player->startMs) : 0.0;
  // Milliseconds to source frames: 1500 ms of a 44100 Hz wave start at frame 66150.
  if (const Wave* wave = sheet.waves[static_cast<std::size_t>(player->cueIndex)].get()) {
    playback.position = playback.timeMs * wave->rate / 1000.0;
  }
  // A copy, so later setters on the player do not touch this playback until update is called for
  // it.
  std::memcpy(playback.params, player->params, sizeof playback.params);
  const std::int32_t id = nextPlayback;
  // Wraps to 0 before the sign bit, so an id is never negative and cannot be taken for the refusal
  // -1.
  nextPlayback = nextPlayback == 0x7fffffff ? 0 : nextPlayback + 1;
  playbacks[id] = playback;
  return id;
}

// The left and right gains a playback mixes at now: its volume and
// category volume, panned by its 3D position against the listener or by its
// pan angle (constant power).
void targetGains(const Playback& playback, float gains[2]) {
  float volume = playback.params[kParamVolume];
  // Limits the volume to 0 to 4. The comparison is false for a value that is not a number, which
  // therefore becomes silence.
  volume = volume > 0.0f ? (volume < 4.0f ? volume : 4.0f) : 0.0f;
  const std::uint8_t category = playback.sheet->categories[static_cast<std::size_t>(playback.cueIndex)];
  // Category 0 acts as the master: its gain applies to every playback. The next test leaves 0 out
  // so that it is not applied twice, and lets a cue without a category take the master alone.
  volume *= categoryGains[0] > 0.0f ? categoryGains[0] : 0.0f;
  if (category > 0 && category < 16) volume *= categoryGains[category] > 0.0f ? categoryGains[category] : 0.0f;
  float pan = 0.0f;
  const Player* player = playback.player;
  if (player && player->positioning && player->source) {
    float d[3];
    for (int i = 0; i < 3; ++i) d[i] = player->source->position[i] - current.listenerPosition[i];
    const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Full level within a metre, then falling as 1/distance.
    if (distance > 1.0f) volume /= distance;
    // Closer than this the direction means nothing and the division could blow up, so the sound
    // stays centred.
    if (distance > 1e-4f) {
      const float* front = current.listenerFront;
      // The sideways part of the direction on the ground plane. With front (0, 0, 1), a source 2
      // units along +x gives 2 * 1 / 2 = 1, fully right. Front is not normalised here, so it
      // should have unit length.
      pan = (d[0] * front[2] - d[2] * front[0]) / distance;
    }
  } else {
    // 90 degrees gives 1 (right) and 180 gives 0, so a sound directly behind is centred like one
    // in front.
    pan = std::sin(playback.params[kParamPanAngle] * (3.14159265f / 180.0f));
  }
  // Written as a negation so that a pan that is not a number is caught too and becomes -1.
  if (!(pan >= -1.0f)) pan = -1.0f;
  if (pan > 1.0f) pan = 1.0f;
  // Maps -1 to 1 onto 0 to 90 degrees. A centred sound gets about 0.707 of the volume on each
  // side, and the squares of the two gains always add up to the volume squared.
  const float angle = (pan + 1.0f) * (3.14159265f / 4.0f);
  gains[0] = std::cos(angle) * volume;
  gains[1] = std::sin(angle) * volume;
}

// Queues the block of output frames the clock moved over, with every
// playing voice that has sound, and moves the voices on past it.
void queueMix(double fromMs, double toMs) {
  // Both ends are rounded from absolute clock times, not the difference, so each block starts
  // where the last one ended. With steps of 1.5 frames the blocks are 2, 1, 2, 1 frames long and
  // nothing drifts.
  const auto from = static_cast<std::uint64_t>(std::llround(fromMs * (kMixRate / 1000.0)));
  const auto to = static_cast<std::uint64_t>(std::llround(toMs * (kMixRate / 1000.0)));
  if (to <= from) return;
  // One block is at most 1048576 frames, even if the clock moved further.
  const auto frames = static_cast<std::uint32_t>(to - from < 0x100000 ? to - from : 0x100000);
  std::vector<VoiceJob> jobs;
  for (auto& [id, playback] : playbacks) {
    // A paused voice keeps its position and goes on from there; a negative position marks a sound
    // that has run out.
    if (playback.status != kPlaybackPlaying || playback.paused || playback.position < 0.0) continue;
    const auto index = static_cast<std::size_t>(playback.cueIndex);
    const std::shared_ptr<const Wave>& wave = playback.sheet->waves[index];
    // A cue without sound gets no job, but executeMain still runs its time, so it ends like any
    // other.
    if (!wave || wave->frames == 0) continue;
    const CueInfo& cue = playback.sheet->cues[index];
    VoiceJob job;
    // The job shares ownership of the wave, so the samples outlive a release of the sheet while
    // the block waits to be mixed.
    job.wave = wave;
    job.bus = playback.sheet->buses[index];
    job.position = playback.position;
    float cents = playback.params[kParamPitch];
    // Four octaves either way at most.
    cents = cents > -4800.0f ? (cents < 4800.0f ? cents : 4800.0f) : -4800.0f;
    // Source frames per output frame. A wave at half the mix rate steps by 0.5, and a pitch of
    // +1200 cents doubles that to 1.
    job.step = static_cast<double>(wave->rate) / kMixRate * std::exp2(cents / 1200.0);
    const double framesPerMs = wave->rate / 1000.0;
    // Loop points are in milliseconds: a start of 500 at 44100 Hz is frame 22050. The end is held
    // to the wave's own length.
    if (cue.loopLength > 0) {
      job.loopBegin = cue.loopStart * framesPerMs;
      job.loopEnd = std::fmin(static_cast<double>(wave->frames), (cue.loopStart + cue.loopLength) * framesPerMs);
      // A loop that starts at or past the end of the wave would be empty, so the whole sound loops
      // instead.
      if (job.loopEnd <= job.loopBegin) {
        job.loopBegin = 0.0;
        job.loopEnd = wave->frames;
      }
    } else if (cue.lengthMs == 0) {
      // A length of 0 means endless, as in executeMain, so the whole sound loops. With a length
      // and no loop the job's loop fields are left alone.
      job.loopEnd = wave->frames;
    }
    float target[2];
    targetGains(playback, target);
    for (int c = 0; c < 2; ++c) {
      // The gain runs from where the last block ended to the new target, which avoids a jump that
      // would be heard as a click. The first block has no earlier gain and starts on the target.
      job.startGain[c] = playback.mixed ? playback.gains[c] : target[c];
      job.endGain[c] = target[c];
      playback.gains[c] = target[c];
    }
    playback.mixed = true;
    // Moved on now, under the kit's lock, not when the block is mixed; the mixing thread works
    // from the job and needs no access to the playback.
    playback.position = advance(job, frames);
    jobs.push_back(std::move(job));
  }
  // Called even without jobs, so the frames of a silent stretch are queued as well.
  mixer.queue(frames, std::move(jobs));
}

// The mixing thread's step of one DSP bus of rack 0 (mixBus).
bool runBus(std::int32_t bus, std::int32_t channels, std::int32_t samples, float* const* buffers);

// The process's one device output, opened at the first initialisation and
// kept (never closed: the mixing thread of a later initialisation, or one
// still running at exit, may write to it). Without a device the reason is
// told once and the kit runs silent.
Output* deviceOutput() {
  static Output* const output = [] {
    std::string reason;
    Output* made = openOutput(&reason).release();
    if (!made && !reason.empty()) std::fprintf(stderr, "audio: %s; running silent\n", reason.c_str());
    return made;
  }();
  return output;
}

// The pointer leads into the map and holds until that playback is erased, so use it only while the
// kit's lock is held.
Playback* findPlayback(std::int32_t id) {
  auto it = playbacks.find(id);
  return it == playbacks.end() ? nullptr : &it->second;
}

// The counter rises only for blocks that a callback handed out; the fallback to operator new is
// not counted.
void* allocateThrough(const MemoryCallbacks& callbacks, std::uint32_t size, std::uint32_t& counter) {
  if (!callbacks.alloc) return ::operator new(size, std::nothrow);
  void* block = callbacks.alloc(callbacks.context, size);
  if (block) ++counter;
  return block;
}

// Expects the same callbacks the block was allocated through, so they should not be changed while
// such blocks exist.
void freeThrough(const MemoryCallbacks& callbacks, void* block) {
  if (!block) return;
  if (callbacks.free) {
    callbacks.free(callbacks.context, block);
  } else {
    ::operator delete(block);
  }
}

// Playbacks and sections go first because they point at players, sheets and binders. The flags in
// current are not touched; finalize and reset see to those.
void clearObjects() {
  playbacks.clear();
  sections.clear();
  for (Player* player : players) delete player;
  players.clear();
  for (CueSheet* sheet : sheets) delete sheet;
  sheets.clear();
  for (Binder* binder : binders) {
    freeThrough(fileSystemMemory, binder->block);
    delete binder;
  }
  binders.clear();
  for (Listener* listener : listeners) delete listener;
  listeners.clear();
  for (Source* source : sources) delete source;
  sources.clear();
  for (VoicePool* pool : pools) delete pool;
  pools.clear();
  acf.clear();
  streamingExists = false;
}

}  // namespace

// ---- Library ----

void setErrorCallback(ErrorCallback callback, void* context) {
  std::lock_guard hold(lock);
  errorCallback = callback;
  errorContext = context;
}

void setSoundMemoryCallbacks(const MemoryCallbacks& callbacks) {
  std::lock_guard hold(lock);
  soundMemory = callbacks;
  current.soundMemoryContext = callbacks.context;
}

void setFileSystemMemoryCallbacks(const MemoryCallbacks& callbacks) {
  std::lock_guard hold(lock);
  fileSystemMemory = callbacks;
  current.fileSystemMemoryContext = callbacks.context;
}

bool initialize(const InitRecord& record) {
  std::lock_guard hold(lock);
  const char* refusal = nullptr;
  // The first reason that applies is reported. The server frequency has to be above 0 because
  // executeMain divides by it; the negated test also refuses a value that is not a number.
  if (current.initialized) refusal = "already initialised";
  else if (faults.failInitialize) refusal = "initialisation failed";
  else if (record.maxVoices[0] <= 0 || !(record.serverFrequency[0] > 0.0f)) refusal = "bad initialisation record";
  if (refusal) {
    reportError(refusal);
    return false;
  }
  const std::uint32_t workBytes = static_cast<std::uint32_t>(record.workSize > 0 ? record.workSize : 1024);
  workArea = allocateThrough(soundMemory, workBytes, current.soundAllocations);
  if (!workArea) {
    reportError("no memory for the work area");
    return false;
  }
  current.initialized = true;
  current.record = record;
  // Started last, after everything that can fail, so a refused initialisation leaves no mixer
  // running.
  mixer.start(deviceOutput(), &runBus);
  return true;
}

// Does nothing unless initialised, so a second call is harmless. The clock, the step and
// allocation counts and the category volumes carry over to a later initialisation; only reset
// clears them.
void finalize() {
  std::lock_guard hold(lock);
  if (!current.initialized) return;
  // Before the objects are deleted, so no mixing goes on while they disappear. The stop waits for
  // the mixing thread with the kit's lock held, so nothing on that thread may wait for this lock.
  mixer.stop();
  clearObjects();
  freeThrough(soundMemory, workArea);
  workArea = nullptr;
  current.initialized = false;
  current.acfSize = 0;
  current.busSetting.clear();
  current.partsUp = false;
  current.listenerExists = false;
  current.pools[0] = PoolInfo{};
  current.pools[1] = PoolInfo{};
  current.streamingStreams = 0;
  current.streamingBytes = 0;
}

bool isInitialized() {
  std::lock_guard hold(lock);
  return current.initialized;
}

// One server step. A playback goes from prep to playing, then to ended, and is erased a step after
// that, so callers have one whole step in which to see that it ended.
void executeMain() {
  ServerCallback callback = nullptr;
  void* context = nullptr;
  {
    std::lock_guard hold(lock);
    if (!current.initialized) return;
    // A server frequency of 60 gives steps of about 16.67 ms unless the program has set a length.
    const double stepMs = stepSeconds > 0.0 ? stepSeconds * 1000.0 : 1000.0 / current.record.serverFrequency[0];
    ++current.serverSteps;
    const double fromMs = current.clockMs;
    current.clockMs += stepMs;
    for (auto it = playbacks.begin(); it != playbacks.end();) {
      Playback& playback = it->second;
      if (playback.status == kPlaybackPlayEnd) {
        it = playbacks.erase(it);
        continue;
      }
      if (playback.status == kPlaybackPrep) {
        playback.status = kPlaybackPlaying;
        // A prepared playback counts as playing but stands still until pausePlayback releases it.
        if (playback.prepared) playback.paused = true;
      } else if (playback.status == kPlaybackPlaying && !playback.paused) {
        playback.timeMs += stepMs;
        const CueInfo& cue = playback.sheet->cues[static_cast<std::size_t>(playback.cueIndex)];
        const bool loops = cue.loopLength > 0 || cue.lengthMs == 0;
        // Checked after the time is added: a 40 ms cue with 16 ms steps reaches 16, 32, then 48
        // and ends on the third.
        if (!loops && playback.timeMs >= cue.lengthMs) playback.status = kPlaybackPlayEnd;
      }
      ++it;
    }
    // After the state changes, so a playback that has just begun is already in this block and one
    // that has just ended is not.
    queueMix(fromMs, current.clockMs);
    if (!faults.bindNeverCompletes) {
      for (auto& [id, section] : sections) section.status = 2;
    }
    callback = serverCallback;
    context = serverContext;
  }
  // Called with the lock released, from copies taken under it, so a slow callback does not hold up
  // other threads that use the kit.
  if (callback) callback(context);
}

// A value that is not finite or not above 0 goes back to the server frequency; 2.5 becomes 1.
void setServerStepSeconds(double seconds) {
  std::lock_guard hold(lock);
  // At most a second a step, so one step never queues an unbounded block.
  stepSeconds = std::isfinite(seconds) && seconds > 0.0 ? (seconds < 1.0 ? seconds : 1.0) : 0.0;
}

void setServerCallback(ServerCallback callback, void* context) {
  std::lock_guard hold(lock);
  serverCallback = callback;
  serverContext = context;
}

// Keeps its own copy of the bytes. A refused call reports an error and leaves an earlier
// configuration in place.
bool registerAcf(const void* bytes, std::uint32_t size) {
  std::lock_guard hold(lock);
  if (!current.initialized || !bytes || size < 4 || faults.failAcf || std::memcmp(bytes, kAcfMagic, 4) != 0) {
    reportError("audio configuration refused");
    return false;
  }
  acf.assign(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + size);
  current.acfSize = size;
  return true;
}

void unregisterAcf() {
  std::lock_guard hold(lock);
  acf.clear();
  current.acfSize = 0;
  // The bus setting goes too, since attachBusSetting accepts one only while a configuration is
  // registered.
  current.busSetting.clear();
}

bool attachBusSetting(const char* name) {
  std::lock_guard hold(lock);
  if (!current.initialized || acf.empty() || !name || !*name) return false;
  current.busSetting = name;
  return true;
}

void setUpParts() {
  std::lock_guard hold(lock);
  current.partsUp = current.initialized;
}

void tearDownParts() {
  std::lock_guard hold(lock);
  current.partsUp = false;
}

void setGlobalScale(float scale) {
  std::lock_guard hold(lock);
  // Below 1, or not a number, is stored as 1.
  current.globalScale = scale >= 1.0f ? scale : 1.0f;
}

// ---- Output clock ----

bool hasOutputClient() {
  std::lock_guard hold(lock);
  return current.initialized && !faults.noOutputClock;
}

// The position comes from the kit's step clock, not from the device: 1500 ms read as frame 72000.
// It moves only in executeMain. Either pointer may be null.
bool getClock(std::uint64_t* frequency, std::uint64_t* position) {
  std::lock_guard hold(lock);
  if (!current.initialized || faults.noOutputClock) return false;
  if (frequency) *frequency = kOutputRate;
  if (position) *position = static_cast<std::uint64_t>(current.clockMs * kOutputRate / 1000.0);
  return true;
}

std::uint32_t outputBlockAlign() {
  std::lock_guard hold(lock);
  return current.initialized && !faults.noOutputClock ? kBlockAlign : 0;
}

// ---- Listener and sources ----

Listener* createListener() {
  std::lock_guard hold(lock);
  if (!current.initialized) return nullptr;
  listeners.push_back(new Listener);
  current.listenerExists = true;
  return listeners.back();
}

void destroyListener(Listener* listener) {
  std::lock_guard hold(lock);
  if (!contains(listeners, listener)) return;
  eraseItem(listeners, listener);
  delete listener;
  current.listenerExists = !listeners.empty();
}

void setListenerPosition(Listener* listener, float x, float y, float z) {
  std::lock_guard hold(lock);
  if (!contains(listeners, listener)) return;
  listener->position[0] = x;
  listener->position[1] = y;
  listener->position[2] = z;
}

// Copied as given; the pan relies on front having unit length.
void setListenerOrientation(Listener* listener, const float front[3], const float up[3]) {
  std::lock_guard hold(lock);
  if (!contains(listeners, listener) || !front || !up) return;
  std::memcpy(listener->front, front, sizeof listener->front);
  std::memcpy(listener->up, up, sizeof listener->up);
}

// Makes the staged position and front the ones the mix uses. With several listeners the one
// updated last counts, and its values stay in use after it is destroyed.
void updateListener(Listener* listener) {
  std::lock_guard hold(lock);
  if (!contains(listeners, listener)) return;
  std::memcpy(current.listenerPosition, listener->position, sizeof current.listenerPosition);
  std::memcpy(current.listenerFront, listener->front, sizeof current.listenerFront);
  ++current.listenerUpdates;
}

// Works before initialize too, unlike createListener.
Source* createSource() {
  std::lock_guard hold(lock);
  sources.push_back(new Source);
  return sources.back();
}

void destroySource(Source* source) {
  std::lock_guard hold(lock);
  if (!contains(sources, source)) return;
  // Players let go of the source before it is deleted, as the mix reads it through them. Their
  // sounds then pan by angle.
  for (Player* player : players) {
    if (player->source == source) player->source = nullptr;
  }
  eraseItem(sources, source);
  delete source;
}

void resetSource(Source* source) {
  std::lock_guard hold(lock);
  if (contains(sources, source)) *source = Source{};
}

void setSourcePosition(Source* source, float x, float y, float z) {
  std::lock_guard hold(lock);
  if (!contains(sources, source)) return;
  source->position[0] = x;
  source->position[1] = y;
  source->position[2] = z;
  record("source %.2f %.2f %.2f", x, y, z);
}

void updateSource(Source* source) {
  std::lock_guard hold(lock);
  if (contains(sources, source)) ++source->updates;
}

// ---- Streaming buffers and pools ----

std::uint32_t streamDataRate(std::int32_t channels, std::int32_t rate, std::int32_t width) {
  if (channels <= 0 || rate <= 0 || width <= 0) return 0;
  // For example 2 channels at 48000 with width 4 give 96000. A result too large for 32 bits
  // becomes the largest value.
  const std::uint64_t bytes = static_cast<std::uint64_t>(channels) * static_cast<std::uint64_t>(rate) *
                              static_cast<std::uint64_t>(width) / 4;
  return bytes > 0xffffffffu ? 0xffffffffu : static_cast<std::uint32_t>(bytes);
}

std::int32_t createStreamingBuffers(std::int32_t streams, std::uint64_t bytesPerSecond) {
  std::lock_guard hold(lock);
  // Only one set of buffers can exist at a time; a second request gets -1 until the first is
  // destroyed.
  if (!current.initialized || streams < 0 || streamingExists) return -1;
  streamingExists = true;
  current.streamingStreams = streams;
  current.streamingBytes = bytesPerSecond;
  return nextStreaming++;
}

void destroyStreamingBuffers(std::int32_t id) {
  std::lock_guard hold(lock);
  if (id < 0 || !streamingExists) return;
  streamingExists = false;
  current.streamingStreams = 0;
  current.streamingBytes = 0;
}

// Ids are 0 and 1, one pool each. Pool 1 is the one begin keeps for streamed sheets.
VoicePool* createVoicePool(const VoicePoolSpec& spec) {
  std::lock_guard hold(lock);
  if (!current.initialized || spec.id < 0 || spec.id > 1 || current.pools[spec.id].exists || spec.voices < 0) {
    return nullptr;
  }
  auto* pool = new VoicePool{spec};
  pools.push_back(pool);
  current.pools[spec.id].exists = true;
  current.pools[spec.id].spec = spec;
  return pool;
}

void freeVoicePool(VoicePool* pool) {
  std::lock_guard hold(lock);
  if (!contains(pools, pool)) return;
  // Cleared while the pool can still be read for its id. Playbacks already counted on the pool go
  // on.
  current.pools[pool->spec.id] = PoolInfo{};
  eraseItem(pools, pool);
  delete pool;
}

// ---- Mix ----

void setCategoryVolume(std::int32_t category, float volume) {
  std::lock_guard hold(lock);
  if (category >= 0 && category < 16) {
    // Kept twice: the first copy is what state() reports, the second what the mix applies. Reports
    // show the State default until a volume is set, while the mix starts from 1.
    current.categoryVolumes[category] = volume;
    categoryGains[category] = volume;
  }
  record("category %d volume %.2f", category, volume);
}

void setCategoryFlag(std::int32_t category, bool on) {
  std::lock_guard hold(lock);
  if (category >= 0 && category < 16) current.categoryFlags[category] = on;
  record("category %d flag %d", category, on ? 1 : 0);
}

void setCategoryAisac(std::int32_t category, std::int32_t control, float value) {
  std::lock_guard hold(lock);
  record("category %d aisac %d %.2f", category, control, value);
}

std::int32_t aisacIdByName(const char* name) {
  std::lock_guard hold(lock);
  if (!name || acf.empty()) return -1;
  std::int32_t number = 0;
  // "AISAC_12" gives 12. Another name gives the sum of its bytes modulo 1000, so "ab" is 97 + 98 =
  // 195.
  if (std::sscanf(name, "AISAC_%d", &number) == 1 && number >= 0) return number;
  std::uint32_t sum = 0;
  for (const char* c = name; *c; ++c) sum += static_cast<std::uint8_t>(*c);
  return static_cast<std::int32_t>(sum % 1000);
}

void applySnapshot(const char* name, std::int32_t milliseconds) {
  std::lock_guard hold(lock);
  current.snapshot = name ? name : "";
  current.snapshotMs = milliseconds;
}

// ---- Cue sheets ----

Binder* createBinder() {
  std::lock_guard hold(lock);
  if (!current.initialized) return nullptr;
  void* block = allocateThrough(fileSystemMemory, 256, current.fileSystemAllocations);
  if (!block) return nullptr;
  auto* binder = new Binder;
  binder->block = block;
  binders.push_back(binder);
  return binder;
}

// Everything that points at the binder is dealt with first: its sections leave the map and its
// sheets drop it. A streamed sheet without an AWB path cannot start after this.
void destroyBinder(Binder* binder) {
  std::lock_guard hold(lock);
  if (!contains(binders, binder)) return;
  for (std::uint32_t id : binder->sections) sections.erase(id);
  for (CueSheet* sheet : sheets) {
    if (sheet->binder == binder) sheet->binder = nullptr;
  }
  freeThrough(fileSystemMemory, binder->block);
  eraseItem(binders, binder);
  delete binder;
}

// Registers the section without opening the path. It reads as status 1 until a later executeMain
// turns it to 2.
std::uint32_t bindSection(Binder* binder, const char* path, std::uint64_t, std::uint64_t size, const char*) {
  std::lock_guard hold(lock);
  if (!contains(binders, binder) || !path || !*path || size == 0) return 0;
  const std::uint32_t id = nextSection++;
  sections[id] = Section{binder, 1};
  binder->sections.push_back(id);
  return id;
}

std::int32_t sectionStatus(std::uint32_t id) {
  std::lock_guard hold(lock);
  auto it = sections.find(id);
  return it == sections.end() ? 0 : it->second.status;
}

void unbindSection(std::uint32_t id) {
  std::lock_guard hold(lock);
  auto it = sections.find(id);
  if (it == sections.end()) return;
  // The binder behind a listed section still exists, because destroyBinder removes its sections
  // from the map.
  std::vector<std::uint32_t>& list = it->second.binder->sections;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == id) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  sections.erase(it);
}

CueSheet* loadCueSheet(const void* bytes, std::uint32_t size, Binder* binder, const char* awbPath) {
  const char* reason = nullptr;
  CueSheet* made = nullptr;
  {
    std::lock_guard hold(lock);
    if (!current.initialized) {
      reason = "library not initialised";
    } else if (faults.failCueSheetLoad) {
      reason = "cue sheet load failed";
    }
  }
  // Parsed (and its sounds decoded) outside the lock: the sound update and
  // the setters go on meanwhile.
  auto* sheet = new CueSheet;
  // Until it is pushed into the list no other thread can reach this sheet, so it can be filled
  // without the lock.
  if (!reason && parseCueSheet(static_cast<const std::uint8_t*>(bytes), size, *sheet, &reason)) {
    std::lock_guard hold(lock);
    // Asked again because the library may have been finalised while the sheet was parsed. The
    // binder is looked up only now for the same reason.
    if (current.initialized) {
      sheet->binder = contains(binders, binder) ? binder : nullptr;
      sheet->awbPath = awbPath ? awbPath : "";
      sheets.push_back(sheet);
      made = sheet;
    } else {
      reason = "library not initialised";
    }
  }
  if (!made) delete sheet;
  if (!made) {
    char message[96];
    std::snprintf(message, sizeof message, "loadCueSheet: %s", reason);
    reportError(message);
  }
  return made;
}

// Playbacks go first, as they read the sheet at each step. Blocks already queued still sound,
// since their jobs share the waves. Players that had a cue of this sheet are left without one.
void releaseCueSheet(CueSheet* sheet) {
  std::lock_guard hold(lock);
  if (!contains(sheets, sheet)) return;
  stopPlaybacksOf(nullptr, sheet);
  for (Player* player : players) {
    if (player->sheet == sheet) {
      player->sheet = nullptr;
      player->cueIndex = -1;
    }
  }
  eraseItem(sheets, sheet);
  delete sheet;
}

std::int32_t cueCount(const CueSheet* sheet) {
  std::lock_guard hold(lock);
  return contains(sheets, sheet) ? static_cast<std::int32_t>(sheet->cues.size()) : 0;
}

// The pointer is into the sheet and ends with releaseCueSheet.
const CueInfo* cueEntry(const CueSheet* sheet, std::int32_t index) {
  std::lock_guard hold(lock);
  if (!contains(sheets, sheet) || index < 0 || static_cast<std::size_t>(index) >= sheet->cues.size()) return nullptr;
  return &sheet->cues[static_cast<std::size_t>(index)];
}

const CueInfo* findCueByName(const CueSheet* sheet, const char* name) {
  std::lock_guard hold(lock);
  if (!contains(sheets, sheet) || !name) return nullptr;
  for (const CueInfo& cue : sheet->cues) {
    if (cue.name == name) return &cue;
  }
  return nullptr;
}

const CueInfo* findCueById(const CueSheet* sheet, std::int32_t id) {
  std::lock_guard hold(lock);
  if (!contains(sheets, sheet)) return nullptr;
  for (const CueInfo& cue : sheet->cues) {
    if (cue.id == id) return &cue;
  }
  return nullptr;
}

bool isStreamedSheet(const CueSheet* sheet) {
  std::lock_guard hold(lock);
  return contains(sheets, sheet) && sheet->streamed;
}

std::string sheetAwbPath(const CueSheet* sheet) {
  std::lock_guard hold(lock);
  return contains(sheets, sheet) ? sheet->awbPath : std::string();
}

std::int32_t loadedSheetCount() {
  std::lock_guard hold(lock);
  return static_cast<std::int32_t>(sheets.size());
}

// Sheets are in load order, and releasing one moves the later ones down, so an index does not name
// a sheet for long.
const CueSheet* loadedSheetAt(std::int32_t index) {
  std::lock_guard hold(lock);
  if (index < 0 || static_cast<std::size_t>(index) >= sheets.size()) return nullptr;
  return sheets[static_cast<std::size_t>(index)];
}

// ---- Players ----

Player* createPlayer(Source* source) {
  std::lock_guard hold(lock);
  auto* player = new Player;
  player->source = contains(sources, source) ? source : nullptr;
  players.push_back(player);
  return player;
}

void destroyPlayer(Player* player) {
  std::lock_guard hold(lock);
  if (!validPlayer(player)) return;
  stopPlaybacksOf(player, nullptr);
  eraseItem(players, player);
  delete player;
}

// Erases the playbacks at once: their status becomes removed without passing through the ended
// state.
void stopPlayer(Player* player) {
  std::lock_guard hold(lock);
  if (!validPlayer(player)) return;
  record("stopPlayer");
  stopPlaybacksOf(player, nullptr);
}

namespace {

// Shared by both cue setters; find gets an untyped key that must match it, a C string for
// cueByName or a pointer to an id for cueById. The old cue is dropped before the search, so after
// a failed lookup start returns -1 and does not play the previous sound.
bool setCue(Player* player, const CueSheet* sheet, const CueInfo* (*find)(const CueSheet*, const void*),
            const void* key) {
  if (!validPlayer(player)) return false;
  player->sheet = nullptr;
  player->cueIndex = -1;
  if (!contains(sheets, sheet)) return false;
  const CueInfo* cue = find(sheet, key);
  if (!cue) return false;
  player->sheet = sheet;
  // The distance from the first cue is the index, so find has to return an element of this sheet's
  // own list.
  player->cueIndex = static_cast<std::int32_t>(cue - sheet->cues.data());
  return true;
}

const CueInfo* cueByName(const CueSheet* sheet, const void* key) {
  for (const CueInfo& cue : sheet->cues) {
    if (cue.name == static_cast<const char*>(key)) return &cue;
  }
  return nullptr;
}

const CueInfo* cueById(const CueSheet* sheet, const void* key) {
  for (const CueInfo& cue : sheet->cues) {
    if (cue.id == *static_cast<const std::int32_t*>(key)) return &cue;
  }
  return nullptr;
}

}  // namespace

bool setCueName(Player* player, const CueSheet* sheet, const char* name) {
  std::lock_guard hold(lock);
  // Logged before any check, so refused calls show up as well. A null name stops before setCue and
  // leaves the player's cue as it was.
  record("setCueName %s", name ? name : "(null)");
  return name && setCue(player, sheet, &cueByName, name);
}

bool setCueId(Player* player, const CueSheet* sheet, std::int32_t id) {
  std::lock_guard hold(lock);
  record("setCueId %d", id);
  return setCue(player, sheet, &cueById, &id);
}

// Defines a public setter that stores the value and logs it as the function's name plus the value.
// The format must fit the type. Nothing is logged for an unknown player.
#define PLAYER_SETTER(name, field, type, format)  \
  void name(Player* player, type value) {         \
    std::lock_guard hold(lock);                   \
    if (!validPlayer(player)) return;             \
    player->field = value;                        \
    record(#name " " format, value);              \
  }

// The pool decides what begin accepts: 1 for streamed sheets, another value for in-memory ones.
PLAYER_SETTER(setVoicePoolId, pool, std::int32_t, "%d")
PLAYER_SETTER(setDataFormat, format, std::int32_t, "%d")
PLAYER_SETTER(setChannelCount, channels, std::int32_t, "%d")
PLAYER_SETTER(setSamplingRate, rate, std::int32_t, "%d")
PLAYER_SETTER(setInteriorDistance, interiorDistance, float, "%.2f")
#undef PLAYER_SETTER

void setStartTime(Player* player, std::int64_t milliseconds) {
  std::lock_guard hold(lock);
  if (!validPlayer(player)) return;
  player->startMs = milliseconds;
  record("setStartTime %lld", static_cast<long long>(milliseconds));
}

// Read at each block, so the switch also affects sounds that are already playing.
void set3dPositioning(Player* player, bool on) {
  std::lock_guard hold(lock);
  if (!validPlayer(player)) return;
  player->positioning = on;
  record("set3dPositioning %d", on ? 1 : 0);
}

void set3dSource(Player* player, Source* source) {
  std::lock_guard hold(lock);
  if (!validPlayer(player)) return;
  player->source = contains(sources, source) ? source : nullptr;
  record("set3dSource %s", source ? "source" : "none");
}

void set3dListener(Player* player, Listener* listener) {
  std::lock_guard hold(lock);
  if (!validPlayer(player)) return;
  record("set3dListener %s", listener ? "listener" : "none");
}

// Like pitch and pan angle, heard in a running playback only after update.
void setVolume(Player* player, float volume) {
  std::lock_guard hold(lock);
  if (!validPlayer(player)) return;
  player->params[kParamVolume] = volume;
  record("setVolume %.3f", volume);
}

void setPitch(Player* player, float cents) {
  std::lock_guard hold(lock);
  if (!validPlayer(player)) return;
  player->params[kParamPitch] = cents;
  record("setPitch %.1f", cents);
}

void setPanAngle(Player* player, float degrees) {
  std::lock_guard hold(lock);
  if (!validPlayer(player)) return;
  player->params[kParamPanAngle] = degrees;
  record("setPanAngle %.1f", degrees);
}

void setFilter(Player* player, std::int32_t type, float frequency, float value, float extra) {
  std::lock_guard hold(lock);
  if (!validPlayer(player)) return;
  record("setFilter %d %.1f %.2f %.2f", type, frequency, value, extra);
}

void setAisacById(Player* player, std::int32_t id, float value) {
  std::lock_guard hold(lock);
  if (!validPlayer(player)) return;
  player->aisacs[id] = value;
  record("setAisacById %d %.2f", id, value);
}

void setAisacByName(Player* player, const char* name, float value) {
  std::lock_guard hold(lock);
  if (!validPlayer(player) || !name) return;
  record("setAisacByName %s %.2f", name, value);
}

// The ids listed with the player's current cue in its sheet, not those given to setAisacById.
std::vector<std::int32_t> attachedAisacs(const Player* player) {
  std::lock_guard hold(lock);
  if (!validPlayer(player) || !player->sheet || player->cueIndex < 0) return {};
  return player->sheet->cues[static_cast<std::size_t>(player->cueIndex)].aisacIds;
}

std::int32_t start(Player* player) {
  std::lock_guard hold(lock);
  return begin(player, false);
}

// Plays nothing by itself: the playback comes up paused and sounds after pausePlayback with false.
std::int32_t prepare(Player* player) {
  std::lock_guard hold(lock);
  return begin(player, true);
}

// Hands the player's present volume, pitch and pan to one of its running playbacks. Another
// player's playback is left alone.
void update(Player* player, std::int32_t playback) {
  std::lock_guard hold(lock);
  Playback* found = findPlayback(playback);
  if (!validPlayer(player) || !found || found->player != player) return;
  std::memcpy(found->params, player->params, sizeof found->params);
}

void stopPlayback(std::int32_t playback) {
  std::lock_guard hold(lock);
  playbacks.erase(playback);
  record("stopPlayback");
}

void pausePlayback(std::int32_t playback, bool paused) {
  std::lock_guard hold(lock);
  if (Playback* found = findPlayback(playback)) {
    found->paused = paused;
    // Otherwise the first server step would pause a prepared playback again after the caller had
    // released it early.
    found->prepared = false;
  }
  record("pausePlayback %d", paused ? 1 : 0);
}

float getParameter(std::int32_t playback, Parameter parameter) {
  std::lock_guard hold(lock);
  const Playback* found = findPlayback(playback);
  if (!found || parameter < 0 || parameter > 2) return 0.0f;
  return found->params[parameter];
}

// An id that was never given out and one already erased both read as removed.
PlaybackStatus getStatus(std::int32_t playback) {
  std::lock_guard hold(lock);
  const Playback* found = findPlayback(playback);
  return found ? found->status : kPlaybackRemoved;
}

bool isPaused(std::int32_t playback) {
  std::lock_guard hold(lock);
  const Playback* found = findPlayback(playback);
  return found && found->paused;
}

// Runs on through loops without going back to the loop start. A streamed cue counts from its start
// time.
std::int64_t getTimeMs(std::int32_t playback) {
  std::lock_guard hold(lock);
  const Playback* found = findPlayback(playback);
  return found ? static_cast<std::int64_t>(found->timeMs) : 0;
}

bool getFormatInfo(std::int32_t playback, std::uint32_t* loopStart, std::uint32_t* loopLength) {
  std::lock_guard hold(lock);
  const Playback* found = findPlayback(playback);
  if (!found) return false;
  const CueInfo& cue = found->sheet->cues[static_cast<std::size_t>(found->cueIndex)];
  if (loopStart) *loopStart = cue.loopStart;
  if (loopLength) *loopLength = cue.loopLength;
  return true;
}

bool getSourceInfo(std::int32_t playback, std::int32_t* cueId, const CueSheet** sheet) {
  std::lock_guard hold(lock);
  const Playback* found = findPlayback(playback);
  if (!found) return false;
  if (cueId) *cueId = found->sheet->cues[static_cast<std::size_t>(found->cueIndex)].id;
  if (sheet) *sheet = found->sheet;
  return true;
}

// ---- Level meters ----

namespace {
bool meterOn = false;
}

void attachLevelMeter(bool on) {
  std::lock_guard hold(lock);
  meterOn = on;
}

bool getLevelInfo(std::int32_t channels, float* rms, float* peak) {
  std::lock_guard hold(lock);
  if (!meterOn || channels <= 0 || channels > 8) return false;
  for (std::int32_t i = 0; i < channels; ++i) {
    if (rms) rms[i] = 0.0f;
    if (peak) peak[i] = 0.0f;
  }
  return true;
}

// channels is how many levels the meter keeps; each level is the RMS of the last block fed to that
// channel.
struct LevelMeter {
  std::int32_t channels = 8;
  float levels[8] = {};
};

namespace {
// The meters have a lock of their own, not the kit's: bus callbacks feed
// them on the mixing thread, which must never wait for the kit's lock (a
// finalise holds it while it joins that thread).
std::mutex meterLock;
std::vector<LevelMeter*> meters;

struct BusSlot {
  BusFilterCallback callback = nullptr;
  void* user = nullptr;
};
// Held while a bus callback runs, so a detach waits for it; apart from the
// kit's lock, so readers of meters are not held up by mixing.
std::mutex busLock;
BusSlot buses[kBusCount];
}  // namespace

LevelMeter* createLevelMeter(const LevelMeterConfig& config) {
  if (config.maxChannels < 1 || config.maxChannels > 8) return nullptr;
  std::lock_guard hold(meterLock);
  LevelMeter* meter = new LevelMeter;
  meter->channels = config.maxChannels;
  meters.push_back(meter);
  return meter;
}

void destroyLevelMeter(LevelMeter* meter) {
  std::lock_guard hold(meterLock);
  for (auto it = meters.begin(); it != meters.end(); ++it) {
    if (*it != meter) continue;
    meters.erase(it);
    delete meter;
    return;
  }
}

void resetLevelMeter(LevelMeter* meter) {
  std::lock_guard hold(meterLock);
  if (contains(meters, meter)) std::memset(meter->levels, 0, sizeof meter->levels);
}

void feedLevelMeter(LevelMeter* meter, std::int32_t channels, std::int32_t samples, const float* const* buffers) {
  if (channels <= 0 || samples <= 0 || !buffers) return;
  std::lock_guard hold(meterLock);
  if (!contains(meters, meter)) return;
  // Surplus channels are dropped. A channel that is not fed, or has a null buffer, keeps its
  // earlier level.
  const std::int32_t kept = channels < meter->channels ? channels : meter->channels;
  for (std::int32_t c = 0; c < kept; ++c) {
    if (!buffers[c]) continue;
    double sum = 0.0;
    for (std::int32_t i = 0; i < samples; ++i) sum += static_cast<double>(buffers[c][i]) * buffers[c][i];
    // Samples 0.5 and -0.5 sum to 0.5 in squares, 0.25 on average, so the level is 0.5.
    meter->levels[c] = static_cast<float>(std::sqrt(sum / samples));
  }
}

// The meter is read only once it is found in the list. Returns how many levels were written, 0 for
// an unknown meter; entries past that count are untouched.
std::int32_t readLevelMeter(const LevelMeter* meter, std::int32_t channels, float* levels) {
  std::lock_guard hold(meterLock);
  if (!levels || channels <= 0) return 0;
  for (const LevelMeter* known : meters) {
    if (known != meter) continue;
    const std::int32_t count = channels < meter->channels ? channels : meter->channels;
    std::memcpy(levels, meter->levels, sizeof(float) * static_cast<std::size_t>(count));
    return count;
  }
  return 0;
}

// A null callback detaches. Because of the lock this returns only after a running callback has
// finished, so the old user data is no longer in use by then. A callback must not call this or
// mixBus itself, as the lock is not recursive.
bool attachBusFilter(std::int32_t rack, std::int32_t bus, BusFilterCallback callback, void* user) {
  if (rack != 0 || bus < 0 || bus >= kBusCount) return false;
  std::lock_guard hold(busLock);
  buses[bus] = BusSlot{callback, callback ? user : nullptr};
  return true;
}

// False means that no callback ran and the buffers are as they were.
bool mixBus(std::int32_t rack, std::int32_t bus, std::int32_t channels, std::int32_t samples, float* const* buffers) {
  if (rack != 0 || bus < 0 || bus >= kBusCount) return false;
  std::lock_guard hold(busLock);
  if (!buses[bus].callback) return false;
  buses[bus].callback(buses[bus].user, channels, samples, buffers);
  return true;
}

namespace {
// Goes through mixBus and so takes only the bus lock, never the kit's.
bool runBus(std::int32_t bus, std::int32_t channels, std::int32_t samples, float* const* buffers) {
  return mixBus(0, bus, channels, samples, buffers);
}
}  // namespace

// ---- Records and switches ----

void setFaults(const Faults& value) {
  std::lock_guard hold(lock);
  faults = value;
}

void setEnforcePoolSizes(bool on) {
  std::lock_guard hold(lock);
  enforcePools = on;
}

void setRecording(bool on) {
  std::lock_guard hold(lock);
  recording = on;
}

// The kit's lock is held throughout, so no server step can queue another block meanwhile.
void drainMix() {
  std::lock_guard hold(lock);
  mixer.drain();
}

void setCaptureMix(bool on) { mixer.setCapture(on); }

std::vector<std::int16_t> takeMixed() { return mixer.takeCaptured(); }

std::vector<std::string> callLog() {
  std::lock_guard hold(lock);
  return {log.begin(), log.end()};
}

void clearCallLog() {
  std::lock_guard hold(lock);
  log.clear();
}

// The counts are worked out on the copy at the moment of asking; current itself does not keep
// them. The playback total includes ended ones that the next step will erase.
State state() {
  std::lock_guard hold(lock);
  State copy = current;
  copy.playbacks = 0;
  for (const auto& [id, playback] : playbacks) {
    if (playback.status != kPlaybackRemoved) ++copy.playbacks;
  }
  copy.pools[0].playing = livePlaybacks(0);
  copy.pools[1].playing = livePlaybacks(1);
  copy.sheets = static_cast<std::int32_t>(sheets.size());
  return copy;
}

void reset() {
  // The bus callbacks first and apart: a running callback takes the kit's
  // lock under the bus lock.
  {
    std::lock_guard bus(busLock);
    for (BusSlot& slot : buses) slot = BusSlot{};
  }
  std::lock_guard hold(lock);
  // Returns early if the library is not initialised, yet sources and players can exist without it,
  // hence the separate clearObjects below.
  finalize();
  clearObjects();
  errorCallback = nullptr;
  errorContext = nullptr;
  serverCallback = nullptr;
  serverContext = nullptr;
  // Only after the objects are gone: their blocks must be freed through the callbacks that
  // allocated them.
  soundMemory = MemoryCallbacks{};
  fileSystemMemory = MemoryCallbacks{};
  faults = Faults{};
  enforcePools = false;
  stepSeconds = 0.0;
  recording = false;
  mixer.setCapture(false);
  for (float& gain : categoryGains) gain = 1.0f;
  meterOn = false;
  {
    std::lock_guard meterHold(meterLock);
    for (LevelMeter* meter : meters) delete meter;
    meters.clear();
  }
  log.clear();
  // Last, since the steps above still write to it. The id counters are not reset, so ids from
  // before do not soon match new playbacks or sections.
  current = State{};
}

}  // namespace platform::audio
