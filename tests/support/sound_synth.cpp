#include "tests/support/sound_synth.h"

#include <cmath>

#include "tests/support/cue_sheet_writer.h"

namespace ovn::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

double noteHz(int semitone) { return 220.0 * std::pow(2.0, semitone / 12.0); }

// A little linear congruential noise source, the same on every platform.
struct Noise {
  std::uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

std::vector<std::int16_t> quantise(const std::vector<double>& mix) {
  std::vector<std::int16_t> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    double v = mix[i];
    v = v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v);
    out[i] = static_cast<std::int16_t>(std::lrint(v * 32767.0));
  }
  return out;
}

std::size_t frames(double seconds) { return static_cast<std::size_t>(seconds * kSynthRate); }

// Adds a note of a sine with a few harmonics, attack and exponential decay.
void addNote(std::vector<double>& mix, double at, double length, double hz, double level, double decay) {
  const std::size_t begin = frames(at);
  const std::size_t count = frames(length);
  for (std::size_t i = 0; i < count && begin + i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / kSynthRate;
    const double attack = t < 0.01 ? t / 0.01 : 1.0;
    const double release = static_cast<double>(count - i) / static_cast<double>(count) < 0.05 ? 
        static_cast<double>(count - i) / (0.05 * static_cast<double>(count)) : 1.0;
    const double phase = 2.0 * kPi * hz * t;
    const double tone = std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.1 * std::sin(3.0 * phase);
    mix[begin + i] += level * attack * release * std::exp(-decay * t) * tone;
  }
}

void addNoise(std::vector<double>& mix, double at, double length, double level, double decay, std::uint32_t seed,
              double smoothing) {
  Noise noise{seed};
  double low = 0.0;
  const std::size_t begin = frames(at);
  for (std::size_t i = 0; i < frames(length) && begin + i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / kSynthRate;
    low += (noise.next() - low) * smoothing;
    mix[begin + i] += level * std::exp(-decay * t) * low;
  }
}

}  // namespace

std::vector<std::int16_t> titleTheme() {
  std::vector<double> mix(frames(4.0), 0.0);
  const int melody[16] = {12, 16, 19, 24, 23, 19, 16, 14, 12, 16, 19, 21, 19, 16, 14, 12};
  for (int i = 0; i < 16; ++i) addNote(mix, i * 0.25, 0.25, noteHz(melody[i]), 0.22, 3.0);
  const int bass[4] = {0, 5, 7, 0};
  for (int i = 0; i < 4; ++i) addNote(mix, i * 1.0, 1.0, noteHz(bass[i] - 12), 0.25, 1.0);
  return quantise(mix);
}

std::vector<std::int16_t> battleLoop() {
  std::vector<double> mix(frames(2.0), 0.0);
  for (int i = 0; i < 16; ++i) addNote(mix, i * 0.125, 0.125, noteHz((i % 4 == 3 ? 3 : 0) - 12), 0.25, 6.0);
  for (int i = 0; i < 8; ++i) addNoise(mix, i * 0.25, 0.1, i % 2 ? 0.3 : 0.5, 30.0, 17u + i, i % 2 ? 0.9 : 0.2);
  return quantise(mix);
}

std::vector<std::int16_t> hitSound() {
  std::vector<double> mix(frames(0.25), 0.0);
  addNoise(mix, 0.0, 0.25, 0.8, 18.0, 5u, 0.5);
  addNote(mix, 0.0, 0.2, 110.0, 0.5, 15.0);
  return quantise(mix);
}

std::vector<std::int16_t> swingSound() {
  std::vector<double> mix(frames(0.3), 0.0);
  Noise noise{9u};
  double low = 0.0;
  for (std::size_t i = 0; i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(mix.size());
    low += (noise.next() - low) * (0.05 + 0.4 * t);
    mix[i] = 0.6 * std::sin(kPi * t) * low;
  }
  return quantise(mix);
}

std::vector<std::int16_t> footstepSound() {
  std::vector<double> mix(frames(0.12), 0.0);
  addNoise(mix, 0.0, 0.12, 0.5, 40.0, 3u, 0.15);
  return quantise(mix);
}

std::vector<std::int16_t> cursorSound() {
  std::vector<double> mix(frames(0.06), 0.0);
  addNote(mix, 0.0, 0.06, 1760.0, 0.3, 30.0);
  return quantise(mix);
}

std::vector<std::int16_t> decideSound() {
  std::vector<double> mix(frames(0.2), 0.0);
  addNote(mix, 0.0, 0.08, 1318.5, 0.3, 10.0);
  addNote(mix, 0.08, 0.12, 1760.0, 0.3, 10.0);
  return quantise(mix);
}

std::vector<std::int16_t> voiceLine(std::uint32_t seed) {
  std::vector<double> mix(frames(0.8), 0.0);
  Noise noise{seed * 2654435761u + 1u};
  const double base = 140.0 + 60.0 * (noise.next() + 1.0);
  double at = 0.0;
  for (int syllable = 0; syllable < 4 && at < 0.7; ++syllable) {
    const double length = 0.12 + 0.06 * (noise.next() + 1.0);
    addNote(mix, at, length, base * (1.0 + 0.15 * noise.next()), 0.35, 4.0);
    at += length + 0.03;
  }
  return quantise(mix);
}

std::vector<std::uint8_t> sampleSoundBank(const std::string& file) {
  struct Sound {
    const char* name;
    std::vector<std::int16_t> samples;
    std::uint8_t category;
    bool loops;
  };
  std::vector<Sound> sounds;
  if (file == "system") {
    sounds = {{"SYS_CURSOLE", cursorSound(), kEffectCategory, false},
              {"SYS_PAGE", cursorSound(), kEffectCategory, false},
              {"SYS_SELECT_MENU", decideSound(), kEffectCategory, false},
              {"SYS_SELECT", decideSound(), kEffectCategory, false},
              {"SYS_CANCEL", footstepSound(), kEffectCategory, false},
              {"SYS_WARN", hitSound(), kEffectCategory, false},
              {"SYS_PAUSE", decideSound(), kEffectCategory, false},
              {"SYS_HEAL_HP", decideSound(), kEffectCategory, false},
              {"SYS_HEAL_MP", decideSound(), kEffectCategory, false}};
  } else if (file == "action") {
    sounds = {{"ACT_IMP_SLASH_S", hitSound(), kEffectCategory, false},
              {"ACT_SWING", swingSound(), kEffectCategory, false},
              {"ACT_FOOTSTEP", footstepSound(), kEffectCategory, false},
              {"BGM_BATTLE", battleLoop(), kMusicCategory, true}};
  }
  CueSpec loop;
  loop.name = file + "_loop";
  loop.lengthMs = 60000;
  loop.loopLength = 60000;
  if (sounds.empty()) return writeCueSheet({loop});
  std::vector<CueSpec> cues = {loop};
  std::vector<CueSound> waves = {CueSound{}};
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    CueSpec cue;
    cue.id = static_cast<std::int32_t>(i + 1);
    cue.name = sounds[i].name;
    cue.lengthMs = sounds[i].loops ? 0 : static_cast<std::uint32_t>(sounds[i].samples.size() * 1000 / kSynthRate);
    cues.push_back(cue);
    CueSound wave;
    wave.samples = std::move(sounds[i].samples);
    wave.rate = kSynthRate;
    wave.category = sounds[i].category;
    wave.vorbis = sounds[i].loops;  // the music as Ogg Vorbis, the short effects as PCM
    waves.push_back(std::move(wave));
  }
  return writeCueSheet(cues, false, waves);
}

}  // namespace ovn::test
