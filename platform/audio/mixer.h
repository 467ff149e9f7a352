#pragma once
// The stand-in kit's mixer: voices of 16-bit PCM resampled to the output
// rate, summed in float and saturated to 16-bit stereo. The kit's server
// step (executeMain) takes a snapshot of every audible voice for the block
// of output frames the step covers and queues it; the mixing thread renders
// blocks in order, so the mixed output depends only on the sequence of
// server steps and what was set before each, never on thread timing.
//
// Threads: Mixer's public calls come from the kit under its lock; the
// mixing thread takes only the mixer's own queue lock and the output's.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/cue_sheet_format.h"

namespace platform::audio {

inline constexpr std::uint32_t kMixRate = 48000;
inline constexpr std::int32_t kMixBuses = kSheetBusCount;

// A DSP bus's step on the mixing thread: the bus's stereo mix of samples
// frames, which it may change; false when the bus carries nothing.
using BusStep = bool (*)(std::int32_t bus, std::int32_t channels, std::int32_t samples, float* const* buffers);

// Decoded sound of a cue, shared by the sheet and the voices playing it so
// a sheet released mid-block stays readable until the block is mixed.
struct Wave {
  std::int32_t channels = 1;  // 1 or 2
  std::int32_t rate = kMixRate;
  std::uint32_t frames = 0;
  std::vector<std::int16_t> samples;  // frames * channels, interleaved
};

// One voice over one block: reads wave from position (source frames)
// advancing step source frames an output frame; loops between loopBegin
// and loopEnd when loopEnd > loopBegin, else stops at the wave's end. The
// gains ramp linearly from start to end over the block.
struct VoiceJob {
  std::shared_ptr<const Wave> wave;
  std::int32_t bus = 0;  // the DSP bus it mixes through (0 to kMixBuses - 1)
  double position = 0.0;
  double step = 1.0;
  double loopBegin = 0.0;
  double loopEnd = 0.0;
  float startGain[2] = {};
  float endGain[2] = {};
};

// Adds every voice into left and right (frames floats each, not cleared).
void mixVoices(const VoiceJob* voices, std::size_t count, std::uint32_t frames, float* left, float* right);
// Interleaved 16-bit stereo from the float mix, saturated at full scale.
void saturate(const float* left, const float* right, std::uint32_t frames, std::int16_t* out);
// Where a voice's position is after frames output frames (its loop applied);
// a negative result: the voice has played out.
double advance(const VoiceJob& voice, std::uint32_t frames);

// Receives the mixed output; write is called on the mixing thread.
class Output {
 public:
  virtual ~Output() = default;
  virtual void write(const std::int16_t* interleaved, std::uint32_t frames) = 0;
};

class Mixer {
 public:
  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Starts the mixing thread onto output (not owned; null: the mix is
  // dropped after the dump). With busStep, each block mixes every bus's
  // voices apart, runs the step on each of the kMixBuses buses (silent ones
  // too, so meters fall) and sums them.
  void start(Output* output, BusStep busStep = nullptr);
  // Mixes what is queued, then ends the thread.
  void stop();
  void queue(std::uint32_t frames, std::vector<VoiceJob> voices);
  // Waits until every queued block is mixed (tests, finalisation).
  void drain();
  // Keeps a copy of the mixed output for takeCaptured (tests; off by
  // default): interleaved 16-bit stereo.
  void setCapture(bool on);
  std::vector<std::int16_t> takeCaptured();

 private:
  struct Block {
    std::uint32_t frames = 0;
    std::vector<VoiceJob> voices;
  };
  void run();
  void mixThroughBuses(const Block& block);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Block> blocks_;
  bool stopping_ = false;
  bool busy_ = false;
  bool capture_ = false;
  std::vector<std::int16_t> captured_;
  std::thread thread_;
  Output* output_ = nullptr;
  BusStep busStep_ = nullptr;
  std::vector<float> busLeft_;
  std::vector<float> busRight_;
  std::vector<VoiceJob> busVoices_;
  std::vector<float> left_;
  std::vector<float> right_;
  std::vector<std::int16_t> pcm_;
};

// The WAV file OVN_AUDIO_DUMP names, process-wide so a finalise and a new
// initialise append to one file; its header is rewritten after every block,
// so the file is whole at any moment. Called on the mixing thread.
void dumpMix(const std::int16_t* interleaved, std::uint32_t frames);

}  // namespace platform::audio
