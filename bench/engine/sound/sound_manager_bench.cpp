// The engine sound manager's frame step with every one of the boot's 71
// voices busy (64 held sounds and the streams) and 7 stream channels
// playing, beside OpenAL Soft updating 71 playing sources (gain, position
// and state, as a game's per-frame sound step does) on a loopback device
// that renders nothing: neither side mixes.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/sound/audio_device.h"
#include "engine/sound/sound_handle.h"
#include "engine/sound/sound_manager.h"
#include "platform/file/file.h"
#include "tests/support/cue_sheet_writer.h"

namespace {

// Shared by both sides: the voice count in our device config, the mono sources asked of OpenAL and
// the number of sources the peer plays. Changing it keeps the two loads equal.
constexpr int kVoices = 71;
constexpr float kFrame = 1.0f / 60.0f;

void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
}

// Sets up a whole sound system in its constructor, so that run() times nothing but a frame step on
// voices that are already busy.
class Ours {
public:
  Ours() {
    using namespace ovn;
    ErrorMessage::create();
    Loader::create();
    // The destructor leaves this heap in place, so a later instance in the same process finds it
    // here and must not create it again.
    if (!memory::getHeap(sound::SoundManager::kSoundHeap)) {
      memory::createHeap(1 << 20, sound::SoundManager::kSoundHeap, "Sound");
    }
    addFile("se.acb", test::writeCueSheet({{1, "SE_LOOP", 0, 0, 1000, {}}}));
    for (int i = 0; i < 4; ++i) {
      const std::string name = "bgm" + std::to_string(i);
      addFile(name + ".acb", test::writeLoopingCueSheet(name, true));
    }
    manager_ = sound::SoundManager::createInstance();
    sound::AudioDeviceConfig config;
    config.voiceCount = kVoices;
    config.streamCount = 7;
    config.streamChannels = 6;
    config.maxSamplingRate = 96000;
    manager_->initDevice(config);
    manager_->loadCueSheet(0, "se.acb");
    // The sheet goes through the loader, so it is drained here, before cues are played from slot
    // 0.
    settle();
    // Seven channels: three groups of two and a layer; four of them play.
    sound::StreamTable& streams = manager_->streams();
    const std::int32_t layer[] = {19};
    // Group g takes the numbers 13 + 2g and 14 + 2g, so the three groups cover 13 to 18 and the
    // layer's 19 follows them: seven in all, matching streamCount.
    for (int group = 0; group < 3; ++group) streams.createGroup(group, 0, 13 + 2 * group, 14 + 2 * group);
    streams.addLayers(0, 1, layer);
    for (int group = 0; group < 3; ++group) {
      const std::string name = "bgm" + std::to_string(group);
      streams.request(group, name.c_str(), 0, 0.5f, 0.5f, 1.0f, 0.0, true, true);
    }
    // Loading and frame steps alternate, so work that an update hands to the loader is finished
    // before the next update. Twenty steps of 1/60 s give the streams a third of a second before
    // the remaining voices are filled.
    for (int i = 0; i < 20; ++i) {
      settle();
      manager_->update(kFrame);
    }
    const math::Vector4 at{1.0f, 0.0f, 2.0f, 1.0f};
    // Plays until a handle comes back empty; kVoices is just the upper bound. Even indices get a
    // position and odd ones do not, the same split the peer makes with i % 2.
    while (held_.size() < static_cast<std::size_t>(kVoices)) {
      sound::SoundHandle handle = held_.size() % 2 ? manager_->playCueById(0, 1, 1.0f)
                                                   : manager_->playCueByIdAt(0, 1, at, 1.0f);
      if (handle.isEmpty()) break;
      held_.push_back(handle);
    }
    // Indices 0, 3, 6 and so on fade towards 0.25, the gain the peer sets on the same indices.
    for (std::size_t i = 0; i < held_.size(); i += 3) held_[i].fadeTo(0.25f, 100.0f);
  }
  ~Ours() {
    // Teardown order matters: the handles go while their manager still exists, the device before
    // the manager, and the loader after both. Clearing the memory files lets the next instance
    // register the same names afresh.
    held_.clear();
    manager_->shutdownDevice();
    ovn::sound::SoundManager::destroyInstance();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void run() {
    // Turns the listener every frame, as the peer does, so that no two successive updates see the
    // same angle.
    manager_->listenerAngle_ += 1.0f;
    manager_->update(kFrame);
  }
  std::size_t held() const { return held_.size(); }

private:
  // Runs the loader until it has no active work. The limit of 100 passes keeps a load that does
  // not finish from hanging the benchmark.
  static void settle() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
  }

  ovn::sound::SoundManager* manager_ = nullptr;
  std::vector<ovn::sound::SoundHandle> held_;
};

// Keeps kVoices looping sources playing on a loopback device, which mixes only when samples are
// requested; run() requests none.
class Peer {
public:
  Peer() {
    // The loopback functions belong to an extension and have to be looked up at run time. A null
    // result leaves device_ and context_ null, which ready() reports.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    device_ = openLoopback ? openLoopback(nullptr) : nullptr;
    // Key and value pairs ended by a zero. A loopback device has no output of its own to take a
    // format from, so channels, sample type and frequency are given here.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,            48000,           ALC_MONO_SOURCES,     kVoices,
                                 0};
    context_ = device_ ? alcCreateContext(device_, attributes) : nullptr;
    if (!context_ || !alcMakeContextCurrent(context_)) return;
    std::vector<float> wave(4800);
    // 4800 samples at 48000 Hz last a tenth of a second, and 0.05 radians a sample makes a tone of
    // about 382 Hz.
    for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = std::sin(static_cast<float>(i) * 0.05f);
    alGenBuffers(1, &buffer_);
    alBufferData(buffer_, AL_FORMAT_MONO_FLOAT32, wave.data(), static_cast<ALsizei>(wave.size() * sizeof(float)), 48000);
    sources_.resize(kVoices);
    alGenSources(kVoices, sources_.data());
    for (ALuint source : sources_) {
      alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer_));
      alSourcei(source, AL_LOOPING, AL_TRUE);
      alSourcePlay(source);
    }
  }
  ~Peer() {
    if (!context_) return;
    // OpenAL refuses to delete a buffer still attached to a source, so the sources go first. The
    // context is then released before it is destroyed, and the device closes last.
    alSourceStopv(static_cast<ALsizei>(sources_.size()), sources_.data());
    alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    alDeleteBuffers(1, &buffer_);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }
  // alGetError also clears the error it returns, so the first call answers for the constructor's
  // calls and a later one only for what came after.
  bool ready() const { return context_ != nullptr && alGetError() == AL_NO_ERROR; }
  void run() {
    angle_ += 1.0f;
    const float radians = angle_ * 3.14159265f / 180.0f;
    // Forward vector, then up vector: 0 degrees faces (0, 0, 1) and 90 degrees faces (1, 0, 0).
    const float orientation[6] = {std::sin(radians), 0.0f, std::cos(radians), 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    ALint playing = 0;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      alSourcef(sources_[i], AL_GAIN, i % 3 ? 1.0f : 0.25f);
      if (i % 2 == 0) alSource3f(sources_[i], AL_POSITION, 1.0f, 0.0f, 2.0f);
      ALint state = 0;
      alGetSourcei(sources_[i], AL_SOURCE_STATE, &state);
      playing += state == AL_PLAYING;
    }
    benchmark::DoNotOptimize(playing);
  }

private:
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  ALuint buffer_ = 0;
  std::vector<ALuint> sources_;
  float angle_ = 0.0f;
};

void SoundUpdate_Ours(benchmark::State& state) {
  Ours ours;
  // Reported because the filling loop can stop early: the counter shows how many sounds the timing
  // really covers.
  state.counters["voices held"] = static_cast<double>(ours.held());
  for (auto _ : state) ours.run();
}
BENCHMARK(SoundUpdate_Ours)->Unit(benchmark::kMicrosecond);

void SoundUpdate_OpenAL(benchmark::State& state) {
  Peer peer;
  if (!peer.ready()) {
    state.SkipWithError("no OpenAL Soft loopback device");
    return;
  }
  for (auto _ : state) peer.run();
}
BENCHMARK(SoundUpdate_OpenAL)->Unit(benchmark::kMicrosecond);

void SoundUpdateRatio(benchmark::State& state) {
  Ours ours;
  Peer peer;
  if (!peer.ready()) {
    state.SkipWithError("no OpenAL Soft loopback device");
    return;
  }
  ovn::bench::sideBySide(state, 200, [&] { ours.run(); }, [&] { peer.run(); });
}
BENCHMARK(SoundUpdateRatio)->Unit(benchmark::kMillisecond);

}  // namespace
