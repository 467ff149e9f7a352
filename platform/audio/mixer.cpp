/*
 * Renders queued blocks of voices into 16-bit stereo on one mixing thread. A block goes from queue
 * into blocks_, run pops it, and mixVoices resamples and adds its voices, either straight into
 * left_ and right_ or bus by bus when a step is set. The float sum is then saturated, dumped,
 * written to the output and, if asked, captured. mutex_ guards the queue, the flags and the
 * captured samples, while the mix buffers belong to the mixing thread alone and need no lock.
 * Blocks are accepted only between start and stop.
 */
#include "platform/audio/mixer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::audio {

namespace {

constexpr float kScale = 1.0f / 32768.0f;
constexpr double kOne = 4294967296.0;             // 1.0 in 32.32 fixed point
constexpr float kFraction = 1.0f / 4294967296.0f;  // a fixed point's low word as a fraction

bool loops(const VoiceJob& voice) { return voice.loopEnd > voice.loopBegin; }

// The sample index after index: wraps to the loop's start inside a loop,
// -1 past the end of a voice that does not loop.
std::int64_t nextIndex(const VoiceJob& voice, std::int64_t index, std::int64_t frames) {
  // With a loop of 4 to 10, index 9 is followed by 4; without a loop in a 10-frame wave it is
  // followed by -1, which mixFrame reads as silence.
  const std::int64_t next = index + 1;
  if (loops(voice) && next >= static_cast<std::int64_t>(voice.loopEnd)) return static_cast<std::int64_t>(voice.loopBegin);
  return next < frames ? next : -1;
}

// One output frame at position by the careful path: the loop's wrap, the
// wave's end and the sample after the last.
template <int Channels>
void mixFrame(const VoiceJob& voice, double position, float gainL, float gainR, float& left, float& right) {
  // The position must lie in 0 up to the wave's frames, since samples[at] is read unchecked;
  // mixOne tests that first. Past the last sample the interpolation runs to zero: a last sample of
  // 1000 at fraction 0.25 gives 750.
  const Wave& wave = *voice.wave;
  const std::int64_t waveFrames = wave.frames;
  const std::int16_t* samples = wave.samples.data();
  const auto at = static_cast<std::int64_t>(position);
  const float frac = static_cast<float>(position - static_cast<double>(at));
  const std::int64_t next = nextIndex(voice, at, waveFrames);
  if constexpr (Channels == 1) {
    const float a = samples[at];
    const float b = next >= 0 ? samples[next] : 0.0f;
    const float value = (a + (b - a) * frac) * kScale;
    left += value * gainL;
    right += value * gainR;
  } else {
    const float aL = samples[at * 2];
    const float aR = samples[at * 2 + 1];
    const float bL = next >= 0 ? samples[next * 2] : 0.0f;
    const float bR = next >= 0 ? samples[next * 2 + 1] : 0.0f;
    left += (aL + (bL - aL) * frac) * kScale * gainL;
    right += (aR + (bR - aR) * frac) * kScale * gainR;
  }
}

// Mixes frames output frames of voice. Runs of frames whose sample and the
// one after it both lie before the loop's end (or the wave's) go through a
// loop without those checks; at the source's own rate (step 1 from a whole
// frame) without interpolation either. Every path gives the same samples.
template <int Channels>
void mixOne(const VoiceJob& voice, std::uint32_t frames, float* left, float* right) {
  const Wave& wave = *voice.wave;
  const auto waveFrames = static_cast<double>(wave.frames);
  const std::int16_t* samples = wave.samples.data();
  const bool looping = loops(voice);
  // The first index the run may not read: the loop wraps at its end's whole
  // frame (nextIndex), the wave ends at its last.
  const double end = looping ? std::fmin(std::floor(voice.loopEnd), waveFrames) : waveFrames;
  const double span = voice.loopEnd - voice.loopBegin;
  const double step = voice.step;
  double position = voice.position;
  // The ramp stops one step short of endGain: 0 to 1 over 4 frames gives 0, 0.25, 0.5, 0.75. A
  // next block that starts at this endGain therefore continues without a repeated value.
  const float stepL = (voice.endGain[0] - voice.startGain[0]) / static_cast<float>(frames);
  const float stepR = (voice.endGain[1] - voice.startGain[1]) / static_cast<float>(frames);
  float gainL = voice.startGain[0];
  float gainR = voice.startGain[1];
  std::uint32_t i = 0;
  while (i < frames) {
    // Subtracting the span keeps the overshoot, so the loop stays in pitch: with a loop of 4 to
    // 10, position 10.5 becomes 4.5.
    if (looping) {
      while (position >= voice.loopEnd) position -= span;
    } else if (position >= waveFrames) {
      return;
    }
    // This also ends a looping voice whose loop end lies beyond the wave, before any sample there
    // is read.
    if (position < 0.0 || position >= waveFrames) return;
    // Frames k of the run keep position + k * step below end - 1.
    const double room = end - 1.0 - position;
    std::uint32_t run = 0;
    if (room > 0.0) {
      // For 10 frames without a loop, position 0 and step 1.5, room is 9 and fit is 6: the frames
      // at 0 to 7.5 run unchecked, and the one at 9.0 takes the careful path. Fit is compared as a
      // double because a tiny step can make it too large for 32 bits. The loop after it takes back
      // frames that rounding in the division let through.
      const double fit = std::ceil(room / step);
      run = fit < static_cast<double>(frames - i) ? static_cast<std::uint32_t>(fit) : frames - i;
      while (run > 0 && position + static_cast<double>(run - 1) * step >= end - 1.0) --run;
    }
    // Here the sample after this one is past the end or wraps, so a single frame is mixed and the
    // outer loop tests the position again.
    if (run == 0) {
      mixFrame<Channels>(voice, position, gainL, gainR, left[i], right[i]);
      position += step;
      gainL += stepL;
      gainR += stepR;
      ++i;
      continue;
    }
    const std::uint32_t stop = i + run;
    // From a whole frame at step 1 the fraction stays zero, so the interpolation would return the
    // sample itself.
    if (step == 1.0 && position == std::floor(position)) {
      const std::int16_t* at = samples + static_cast<std::int64_t>(position) * Channels;
      for (; i < stop; ++i, at += Channels, gainL += stepL, gainR += stepR) {
        if constexpr (Channels == 1) {
          const float value = at[0] * kScale;
          left[i] += value * gainL;
          right[i] += value * gainR;
        } else {
          left[i] += at[0] * kScale * gainL;
          right[i] += at[1] * kScale * gainR;
        }
      }
      position += static_cast<double>(run);
      continue;
    }
    // In the run the position goes as 32.32 fixed point: no conversions a
    // frame; it parts from the double sum by under 2^-32 a frame, and the
    // block's end position is the double one (advance).
    const auto whole = static_cast<std::uint64_t>(position);
    // The high word is the sample index and the low word the fraction: position 2.25 becomes index
    // 2 with 0x40000000 below it, which kFraction turns back into 0.25.
    std::uint64_t fixed = whole << 32 | static_cast<std::uint64_t>((position - static_cast<double>(whole)) * kOne);
    const auto stride = static_cast<std::uint64_t>(step * kOne);
    const std::uint32_t begin = i;
    for (; i < stop; ++i, fixed += stride, gainL += stepL, gainR += stepR) {
      const std::int16_t* at = samples + (fixed >> 32) * Channels;
      const float frac = static_cast<float>(static_cast<std::uint32_t>(fixed)) * kFraction;
      if constexpr (Channels == 1) {
        const float a = at[0];
        const float value = (a + (at[1] - a) * frac) * kScale;
        left[i] += value * gainL;
        right[i] += value * gainR;
      } else {
        const float aL = at[0];
        const float aR = at[1];
        left[i] += (aL + (at[2] - aL) * frac) * kScale * gainL;
        right[i] += (aR + (at[3] - aR) * frac) * kScale * gainR;
      }
    }
    position += static_cast<double>(i - begin) * step;
  }
}

}  // namespace

// A zero frame count would divide by zero in the gain ramp, and a zero step in the run length. The
// negated comparison also skips a NaN step. A skipped voice adds nothing, and the others still
// mix.
void mixVoices(const VoiceJob* voices, std::size_t count, std::uint32_t frames, float* left, float* right) {
  if (frames == 0) return;
  for (std::size_t v = 0; v < count; ++v) {
    const VoiceJob& voice = voices[v];
    if (!voice.wave || voice.wave->frames == 0 || !(voice.step > 0.0) || voice.position < 0.0) continue;
    if (voice.wave->channels == 2) {
      mixOne<2>(voice, frames, left, right);
    } else {
      mixOne<1>(voice, frames, left, right);
    }
  }
}

// Full scale is 32768, so 0.5 gives 16384, while 1.0 is held at 32767. Clamping comes before lrint
// so that the result fits 16 bits.
void saturate(const float* left, const float* right, std::uint32_t frames, std::int16_t* out) {
  for (std::uint32_t i = 0; i < frames; ++i) {
    for (int c = 0; c < 2; ++c) {
      float value = (c == 0 ? left[i] : right[i]) * 32768.0f;
      if (!(value > -32768.0f)) value = -32768.0f;  // NaN saturates low too
      if (value > 32767.0f) value = 32767.0f;
      out[i * 2 + static_cast<std::uint32_t>(c)] = static_cast<std::int16_t>(std::lrint(value));
    }
  }
}

// Computes the end position in one go instead of frame by frame. With a loop of 100 to 300,
// position 290, step 1 and 480 frames, the sum is 770; 670 past the loop's start leaves 70 after
// whole turns, giving 170. The -1 of a finished voice stays -1 if passed in again, and mixVoices
// skips it.
double advance(const VoiceJob& voice, std::uint32_t frames) {
  if (!voice.wave || voice.position < 0.0) return -1.0;
  double position = voice.position + voice.step * frames;
  if (loops(voice)) {
    if (position >= voice.loopEnd) {
      position = voice.loopBegin + std::fmod(position - voice.loopBegin, voice.loopEnd - voice.loopBegin);
    }
    return position;
  }
  return position < static_cast<double>(voice.wave->frames) ? position : -1.0;
}

Mixer::Mixer() = default;

Mixer::~Mixer() { stop(); }

// Any earlier thread first finishes its blocks onto its old output. That stop must come before the
// lock, because it takes mutex_ itself. The output and step are set before the thread exists, so
// run can read them without the lock.
void Mixer::start(Output* output, BusStep busStep) {
  stop();
  std::lock_guard hold(mutex_);
  output_ = output;
  busStep_ = busStep;
  stopping_ = false;
  thread_ = std::thread([this] { run(); });
}

// The join happens with mutex_ released, since run needs it to take the remaining blocks. output_
// is cleared only after the join, when nothing can write to it. Without a running thread this does
// nothing, so the destructor may follow an explicit stop.
void Mixer::stop() {
  {
    std::lock_guard hold(mutex_);
    if (!thread_.joinable()) return;
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  std::lock_guard hold(mutex_);
  output_ = nullptr;
}

// Blocks that arrive while no thread runs are dropped, so they can't pile up or play after a later
// start.
void Mixer::queue(std::uint32_t frames, std::vector<VoiceJob> voices) {
  if (frames == 0) return;
  {
    std::lock_guard hold(mutex_);
    if (!thread_.joinable()) return;
    blocks_.push_back(Block{frames, std::move(voices)});
  }
  wake_.notify_one();
}

// An empty queue is not enough: the last block leaves blocks_ before it is mixed, and busy_ covers
// that time. Its captured samples are added under the same lock that clears busy_, so takeCaptured
// after drain sees them all.
void Mixer::drain() {
  std::unique_lock hold(mutex_);
  idle_.wait(hold, [this] { return blocks_.empty() && !busy_; });
}

void Mixer::setCapture(bool on) {
  std::lock_guard hold(mutex_);
  capture_ = on;
  if (!on) captured_.clear();
}

// The swap empties captured_ but leaves capturing on, so successive calls return successive
// stretches of the mix.
std::vector<std::int16_t> Mixer::takeCaptured() {
  std::lock_guard hold(mutex_);
  std::vector<std::int16_t> taken;
  taken.swap(captured_);
  return taken;
}

// Adds to left_ and right_, which run must have zeroed. A voice with a bus outside the range, such
// as -1 or 8, goes to bus 0 rather than being lost. The step's result is not used: the buffers are
// summed whatever it returns.
void Mixer::mixThroughBuses(const Block& block) {
  busLeft_.resize(block.frames);
  busRight_.resize(block.frames);
  for (std::int32_t bus = 0; bus < kMixBuses; ++bus) {
    busVoices_.clear();
    for (const VoiceJob& voice : block.voices) {
      if (voice.bus == bus || (bus == 0 && (voice.bus < 0 || voice.bus >= kMixBuses))) busVoices_.push_back(voice);
    }
    std::fill(busLeft_.begin(), busLeft_.end(), 0.0f);
    std::fill(busRight_.begin(), busRight_.end(), 0.0f);
    mixVoices(busVoices_.data(), busVoices_.size(), block.frames, busLeft_.data(), busRight_.data());
    float* const buffers[2] = {busLeft_.data(), busRight_.data()};
    busStep_(bus, 2, static_cast<std::int32_t>(block.frames), buffers);
    for (std::uint32_t i = 0; i < block.frames; ++i) {
      left_[i] += busLeft_[i];
      right_[i] += busRight_[i];
    }
  }
  // The copies hold references to their waves; clearing them lets a released sheet's sound go now
  // instead of at the next block.
  busVoices_.clear();
}

void Mixer::run() {
  for (;;) {
    Block block;
    {
      std::unique_lock hold(mutex_);
      wake_.wait(hold, [this] { return stopping_ || !blocks_.empty(); });
      // The wait ends with an empty queue only when stopping, so blocks queued before stop are
      // still mixed.
      if (blocks_.empty()) {
        idle_.notify_all();
        return;
      }
      block = std::move(blocks_.front());
      blocks_.pop_front();
      busy_ = true;
    }
    // Mixing runs without mutex_, so a caller of queue never waits for a block to render.
    left_.assign(block.frames, 0.0f);
    right_.assign(block.frames, 0.0f);
    pcm_.resize(static_cast<std::size_t>(block.frames) * 2);
    if (busStep_) {
      mixThroughBuses(block);
    } else {
      mixVoices(block.voices.data(), block.voices.size(), block.frames, left_.data(), right_.data());
    }
    saturate(left_.data(), right_.data(), block.frames, pcm_.data());
    dumpMix(pcm_.data(), block.frames);
    if (output_) output_->write(pcm_.data(), block.frames);
    {
      std::lock_guard hold(mutex_);
      if (capture_) captured_.insert(captured_.end(), pcm_.begin(), pcm_.end());
      busy_ = false;
      if (blocks_.empty()) idle_.notify_all();
    }
  }
}

namespace {

// opened records that the environment was looked at, even when no file came of it, so it is tried
// once per process. bytes counts sample data only, without the header.
struct Dump {
  std::mutex mutex;
  bool opened = false;
  std::FILE* file = nullptr;
  std::uint64_t bytes = 0;
};

Dump& dump() {
  static Dump instance;
  return instance;
}

// Stores the low byte first on any host: 48000 (0xBB80) becomes 80 BB 00 00.
void putU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Overwrites the 44 bytes at the start and then returns to the end, where the next samples are
// appended. The rates follow from 4 bytes a stereo frame: 192000 bytes a second.
void writeHeader(std::FILE* file, std::uint64_t bytes) {
  // Past 4 GiB the sizes stay at their largest; readers then take the file
  // as it is.
  const std::uint32_t data = bytes > 0xFFFFFFF0u - 36 ? 0xFFFFFFF0u - 36 : static_cast<std::uint32_t>(bytes);
  std::uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                             1,   0,   2,   0};
  putU32(header + 4, 36 + data);
  putU32(header + 24, kMixRate);
  putU32(header + 28, kMixRate * 4);
  header[32] = 4;
  header[34] = 16;
  std::memcpy(header + 36, "data", 4);
  putU32(header + 40, data);
  std::fseek(file, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, file);
  std::fseek(file, 0, SEEK_END);
}

}  // namespace

void dumpMix(const std::int16_t* interleaved, std::uint32_t frames) {
  Dump& d = dump();
  std::lock_guard hold(d.mutex);
  if (!d.opened) {
    d.opened = true;
    const char* path = std::getenv("OVN_AUDIO_DUMP");
    if (path && *path) {
      d.file = std::fopen(path, "wb");
      if (d.file) {
        // An empty header reserves the first 44 bytes, so later rewrites don't cover samples.
        writeHeader(d.file, 0);
      } else {
        std::fprintf(stderr, "audio: cannot write the mix to %s\n", path);
      }
    }
  }
  if (!d.file || frames == 0) return;
  std::uint8_t bytes[4096];
  std::uint32_t done = 0;
  while (done < frames) {
    // 1024 stereo frames of 4 bytes fill the 4096-byte buffer exactly; 2500 frames go out as 1024,
    // 1024 and 452.
    const std::uint32_t count = frames - done < 1024 ? frames - done : 1024;
    for (std::uint32_t i = 0; i < count * 2; ++i) {
      const auto value = static_cast<std::uint16_t>(interleaved[done * 2 + i]);
      bytes[i * 2] = static_cast<std::uint8_t>(value);
      bytes[i * 2 + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    std::fwrite(bytes, 1, count * 4, d.file);
    done += count;
  }
  d.bytes += static_cast<std::uint64_t>(frames) * 4;
  writeHeader(d.file, d.bytes);
  std::fflush(d.file);
}

}  // namespace platform::audio
