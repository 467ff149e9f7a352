/*
 * Synthesises short sounds from sines and noise and packs them into cue sheets. The sound
 * functions mix in doubles through addNote and addNoise, then quantise scales the mix to 16-bit
 * samples. The fixed sounds are kept in one shared Palette, and the bank functions map many cue
 * names onto those few recordings; voice lines are made afresh from a seed. Nothing here depends
 * on time or a global random source, so the same arguments give the same samples on a given build.
 */
#include "tests/support/sound_synth.h"

#include <cmath>

#include "tests/support/cue_sheet_writer.h"

namespace ovn::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Equal temperament counted from 220 Hz: semitone 12 gives 440, -12 gives 110.
double noteHz(int semitone) { return 220.0 * std::pow(2.0, semitone / 12.0); }

// A little linear congruential noise source, the same on every platform.
struct Noise {
  // Unsigned wrap-around is the generator's modulus. The weak low 8 bits are dropped, and the
  // remaining 24, divided by 2^23 and less 1, give a value from -1 up to but not including 1.
  std::uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

// The levels the sounds are written at, as a fraction of their synthesised
// level: the kit sums every voice and saturates, so the banks leave headroom
// for the music, a voice line and a few impacts at once.
constexpr double kMusicGain = 0.7;
constexpr double kEffectGain = 0.45;
constexpr double kVoiceGain = 0.6;

// Clamps after the gain and before the cast, since overlapping notes can sum past 1 and would not
// fit 16 bits. Both ends map to 32767 in size, so -32768 does not occur.
std::vector<std::int16_t> quantise(const std::vector<double>& mix, double gain) {
  std::vector<std::int16_t> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    double v = mix[i] * gain;
    v = v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v);
    out[i] = static_cast<std::int16_t>(std::lrint(v * 32767.0));
  }
  return out;
}

// Rounds down to whole samples, so a mix and a note of the same length in seconds get the same
// count.
std::size_t frames(double seconds) { return static_cast<std::size_t>(seconds * kSynthRate); }

// Adds a note of a sine with a few harmonics, attack and exponential decay.
void addNote(std::vector<double>& mix, double at, double length, double hz, double level, double decay) {
  // The mix does not grow: a note that runs past its end is cut there, and one that starts beyond
  // it adds nothing.
  const std::size_t begin = frames(at);
  const std::size_t count = frames(length);
  for (std::size_t i = 0; i < count && begin + i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / kSynthRate;
    // A 10 ms ramp from zero, so that the note does not start with a click.
    const double attack = t < 0.01 ? t / 0.01 : 1.0;
    // Fades out over the last 5% of the note, because the decay alone may still be loud there: at
    // decay 3 a 0.25 s note is at about 47% when it ends.
    const double release = static_cast<double>(count - i) / static_cast<double>(count) < 0.05 ? 
        static_cast<double>(count - i) / (0.05 * static_cast<double>(count)) : 1.0;
    const double phase = 2.0 * kPi * hz * t;
    const double tone = std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.1 * std::sin(3.0 * phase);
    mix[begin + i] += level * attack * release * std::exp(-decay * t) * tone;
  }
}

// Adds decaying noise through a one-pole low-pass filter. Smoothing near 1 lets the noise through
// almost raw, and small values make it duller and quieter. There is no attack ramp, so it starts
// at once, as an impact should.
void addNoise(std::vector<double>& mix, double at, double length, double level, double decay, std::uint32_t seed,
              double smoothing) {
  Noise noise{seed};
  double low = 0.0;
  const std::size_t begin = frames(at);
  for (std::size_t i = 0; i < frames(length) && begin + i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / kSynthRate;
    // Moves the filter part of the way towards the new noise value; low must carry over from
    // sample to sample.
    low += (noise.next() - low) * smoothing;
    mix[begin + i] += level * std::exp(-decay * t) * low;
  }
}

}  // namespace

// Sixteen quarter-second notes and four one-second bass notes each fill the 4 seconds exactly, so
// the theme can repeat without a gap.
std::vector<std::int16_t> titleTheme() {
  std::vector<double> mix(frames(4.0), 0.0);
  const int melody[16] = {12, 16, 19, 24, 23, 19, 16, 14, 12, 16, 19, 21, 19, 16, 14, 12};
  for (int i = 0; i < 16; ++i) addNote(mix, i * 0.25, 0.25, noteHz(melody[i]), 0.22, 3.0);
  const int bass[4] = {0, 5, 7, 0};
  for (int i = 0; i < 4; ++i) addNote(mix, i * 1.0, 1.0, noteHz(bass[i] - 12), 0.25, 1.0);
  return quantise(mix, kMusicGain);
}

std::vector<std::int16_t> battleLoop() {
  std::vector<double> mix(frames(2.0), 0.0);
  // Each fourth note is 3 semitones up, so the pattern is -12, -12, -12, -9. Sixteen notes of
  // 0.125 s fill the 2 seconds.
  for (int i = 0; i < 16; ++i) addNote(mix, i * 0.125, 0.125, noteHz((i % 4 == 3 ? 3 : 0) - 12), 0.25, 6.0);
  // Even beats are louder and dull like a drum, odd ones softer and bright. A seed per beat, 17 to
  // 24, keeps the hits from being identical.
  for (int i = 0; i < 8; ++i) addNoise(mix, i * 0.25, 0.1, i % 2 ? 0.3 : 0.5, 30.0, 17u + i, i % 2 ? 0.9 : 0.2);
  return quantise(mix, kMusicGain);
}

std::vector<std::int16_t> hitSound() {
  std::vector<double> mix(frames(0.25), 0.0);
  addNoise(mix, 0.0, 0.25, 0.8, 18.0, 5u, 0.5);
  addNote(mix, 0.0, 0.2, 110.0, 0.5, 15.0);
  return quantise(mix, kEffectGain);
}

// Has its own loop instead of addNoise because the filter opens as it runs, from 0.05 to nearly
// 0.45, under a half sine that rises from silence and falls back to it.
std::vector<std::int16_t> swingSound() {
  std::vector<double> mix(frames(0.3), 0.0);
  Noise noise{9u};
  double low = 0.0;
  for (std::size_t i = 0; i < mix.size(); ++i) {
    // A fraction of the whole sound from 0 to 1, not seconds as in the helpers above.
    const double t = static_cast<double>(i) / static_cast<double>(mix.size());
    low += (noise.next() - low) * (0.05 + 0.4 * t);
    mix[i] = 0.6 * std::sin(kPi * t) * low;
  }
  return quantise(mix, kEffectGain);
}

std::vector<std::int16_t> footstepSound() {
  std::vector<double> mix(frames(0.12), 0.0);
  addNoise(mix, 0.0, 0.12, 0.5, 40.0, 3u, 0.15);
  return quantise(mix, kEffectGain);
}

std::vector<std::int16_t> cursorSound() {
  std::vector<double> mix(frames(0.06), 0.0);
  addNote(mix, 0.0, 0.06, 1760.0, 0.3, 30.0);
  return quantise(mix, kEffectGain);
}

std::vector<std::int16_t> decideSound() {
  std::vector<double> mix(frames(0.2), 0.0);
  addNote(mix, 0.0, 0.08, 1318.5, 0.3, 10.0);
  // Starts where the first note ends; 0.08 + 0.12 fills the 0.2 s mix.
  addNote(mix, 0.08, 0.12, 1760.0, 0.3, 10.0);
  return quantise(mix, kEffectGain);
}

// Makes a babble of up to four syllables whose pitch and rhythm come from the seed. The order of
// the noise.next() calls is part of the result: an added or moved call changes each later value.
std::vector<std::int16_t> voiceLine(std::uint32_t seed) {
  std::vector<double> mix(frames(0.8), 0.0);
  Noise noise{seed * 2654435761u + 1u};
  // next() + 1 lies between 0 and 2, so the base pitch lies between 140 and 260 Hz.
  const double base = 140.0 + 60.0 * (noise.next() + 1.0);
  double at = 0.0;
  // Syllables last 0.12 to 0.24 s with 0.03 s between them, so four may need more than the 0.8 s
  // there is. None starts at 0.7 s or later, and addNote cuts what runs over.
  for (int syllable = 0; syllable < 4 && at < 0.7; ++syllable) {
    const double length = 0.12 + 0.06 * (noise.next() + 1.0);
    addNote(mix, at, length, base * (1.0 + 0.15 * noise.next()), 0.35, 4.0);
    at += length + 0.03;
  }
  return quantise(mix, kVoiceGain);
}

namespace {

struct Sound {
  std::string name;
  // Not owned: the samples must outlive the Sound. The banks below point into the static palette.
  const std::vector<std::int16_t>* samples;
  std::uint8_t category;
  bool loops;
};

// A sheet of the silent looping cue "<name>_loop" (id 0), then sounds from
// id 1 (music in Ogg Vorbis, effects in PCM).
std::vector<std::uint8_t> bankOf(const std::string& name, const std::vector<Sound>& sounds) {
  CueSpec loop;
  loop.name = name + "_loop";
  loop.lengthMs = 60000;
  loop.loopLength = 60000;
  // Without sounds the sheet holds just the loop cue and is written without a wave list.
  if (sounds.empty()) return writeCueSheet({loop});
  std::vector<CueSpec> cues = {loop};
  // A blank wave for the loop cue keeps the two lists in step: cue n goes with wave n, and its id
  // is n as well.
  std::vector<CueSound> waves = {CueSound{}};
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    CueSpec cue;
    cue.id = static_cast<std::int32_t>(i + 1);
    cue.name = sounds[i].name;
    // Looping cues get length 0. For the others, multiplying by 1000 before dividing by the rate
    // keeps the milliseconds: a quarter-second sound gives about 250.
    cue.lengthMs = sounds[i].loops ? 0 : static_cast<std::uint32_t>(sounds[i].samples->size() * 1000 / kSynthRate);
    cues.push_back(cue);
    CueSound wave;
    wave.samples = *sounds[i].samples;
    wave.rate = kSynthRate;
    wave.category = sounds[i].category;
    // The loop flag picks the encoding, not the category: ACT_ETC_GUARD_LOOP is an effect, yet it
    // is written as Vorbis.
    wave.vorbis = sounds[i].loops;
    waves.push_back(std::move(wave));
  }
  return writeCueSheet(cues, false, waves);
}

// The sounds, made once.
struct Palette {
  std::vector<std::int16_t> cursor = cursorSound();
  std::vector<std::int16_t> decide = decideSound();
  std::vector<std::int16_t> footstep = footstepSound();
  std::vector<std::int16_t> hit = hitSound();
  std::vector<std::int16_t> swing = swingSound();
  std::vector<std::int16_t> battle = battleLoop();
  std::vector<std::int16_t> theme = titleTheme();
};

// Built on the first call and kept until the program ends, which is what keeps the sample pointers
// in Sound valid.
const Palette& palette() {
  static const Palette made;
  return made;
}

}  // namespace

// A file name other than the three below gives a bank with just its silent loop cue.
std::vector<std::uint8_t> sampleSoundBank(const std::string& file) {
  const Palette& p = palette();
  std::vector<Sound> sounds;
  // Stores the address of samples, so pass a member of the palette; a temporary would be gone
  // before bankOf reads it.
  const auto effects = [&](const std::vector<const char*>& names, const std::vector<std::int16_t>& samples) {
    for (const char* name : names) sounds.push_back({name, &samples, kEffectCategory, false});
  };
  if (file == "system") {
    effects({"SYS_CURSOLE", "SYS_PAGE"}, p.cursor);
    effects({"SYS_SELECT_MENU", "SYS_SELECT", "SYS_PAUSE", "SYS_HEAL_HP", "SYS_HEAL_MP", "SYS_LEVELUP", "SYS_ITEMBOX",
             "SYS_MENU_DIALOG_BUTTON_DECISION", "SYS_MISSION_START", "SYS_MISSION_CLEAR", "SYS_MISSION_VICTORY",
             "SYS_TEXT_ULTIMATE", "SYS_TEXT_GET_ULTIMATE_CIRCUIT", "SYS_DRV_GAUGE_MAX", "SYS_UNLOCK_022",
             "SYS_UNLOCK_043", "SYS_CC_ATTACK", "SYS_CC_GUARD", "SYS_CC_HEAL", "SYS_CC_SUPPORT", "SYS_CC_BARRIOR",
             "SYS_CC_DECOY", "SYS_CC_DECOY_DISAPPEAR"},
            p.decide);
    effects({"SYS_CANCEL", "SYS_MENU_DIALOG_BUTTON_CANCEL"}, p.footstep);
    effects({"SYS_WARN", "SYS_MISSION_LOSE", "SYS_MISSION_FAILED"}, p.hit);
  } else if (file == "action") {
    // The impacts (by attack kind), the elements' and the clashes'.
    effects({"ACT_IMP_SLASH_S", "ACT_IMP_SLASH_L", "ACT_IMP_SLASH_MULTI", "ACT_IMP_STAB_S", "ACT_IMP_STAB_L",
             "ACT_IMP_STAB_MULTI", "ACT_IMP_PUNCH_S", "ACT_IMP_PUNCH_L", "ACT_IMP_PUNCH_MULTI", "ACT_IMP_KICK_S",
             "ACT_IMP_KICK_L", "ACT_IMP_KICK_MULTI", "ACT_IMP_MGC_S", "ACT_IMP_MGC_L", "ACT_IMP_MGC_MULTI",
             "ACT_IMP_GEAR_S", "ACT_IMP_GEAR_L", "ACT_IMP_GRDBREAK", "ACT_IMP_ANTI_DASH", "ACT_IMP_DOWN_L",
             "ENM_IMP_HIT_S", "ENM_IMP_HIT_L", "ACT_TSUBA_START", "ACT_TSUBA_HIT", "ACT_TSUBA_LOSE", "ACT_ELM_FIRE",
             "ACT_ELM_ICE", "ACT_ELM_THUNDER", "ACT_ELM_POISON", "ACT_ELM_STONE", "ACT_ETC_DEFEAT"},
            p.hit);
    effects({"ACT_SWING", "ACT_ETC_JUMP", "ACT_RUSH_START", "ACT_RUSH_END", "ACT_SPCL_HOUGU_START",
             "ACT_SPCL_HOUGU_CHARGE", "ACT_ETC_SECTORJUMP_START", "ACT_ETC_SECTORJUMP_WARPING",
             "ACT_ETC_SECTORJUMP_END"},
            p.swing);
    effects({"ACT_MD_GAIN", "ACT_MD_MAX", "ACT_HG_GAIN", "ACT_HG_MAX", "ACT_ETC_STATUSUP_END"}, p.cursor);
    // The steps: "FT_[HVY_]<ground>_RUN_R", "_RUN_L" and "_LAND".
    effects({"ACT_FOOTSTEP"}, p.footstep);
    // Two weights, seven grounds and three kinds make 42 cues, such as "FT_HVY_GRASS_RUN_L", all
    // on the one footstep recording.
    for (const char* heavy : {"", "HVY_"}) {
      for (const char* ground : {"DIRT", "STONE_SAND", "GRASS", "WOOD_SOLID", "WATER", "GRAVEL", "METAL"}) {
        for (const char* kind : {"_RUN_R", "_RUN_L", "_LAND"}) {
          sounds.push_back({std::string("FT_") + heavy + ground + kind, &p.footstep, kEffectCategory, false});
        }
      }
    }
    sounds.push_back({"BGM_BATTLE", &p.battle, kMusicCategory, true});
  } else if (file == "stage") {
    effects({"BG_JAMMER_DOWN", "BG_TEBB_CANNON_SHOT", "BG_TEBB_CANNON_BOMB", "BG_MONO_SECTOR"}, p.hit);
    effects({"BG_TEBB_CANNON_START", "BG_TEBB_CANNON_STOP", "BG_TEBB_CANNON_TARGET", "BG_MAGIC_BASE1",
             "BG_MAGIC_BASE2", "BG_MAGIC_BASE3"},
            p.decide);
  }
  return bankOf(file, sounds);
}

// Without moves the sheet still exists but holds just its loop cue.
std::vector<std::uint8_t> heroSoundBank(const std::string& sheet, bool moves) {
  const Palette& p = palette();
  std::vector<Sound> sounds;
  if (moves) {
    for (const char* name : {"ACT_ETC_JUMP", "ACT_ETC_JUMP_EXTRA", "ACT_ETC_ACTCANCEL"}) {
      sounds.push_back({name, &p.swing, kEffectCategory, false});
    }
    for (const char* name : {"ACT_ETC_GUARD", "ACT_ETC_GUARDSP", "ACT_ETC_DEFENCE"}) {
      sounds.push_back({name, &p.hit, kEffectCategory, false});
    }
    sounds.push_back({"ACT_ETC_GUARD_LOOP", &p.footstep, kEffectCategory, true});
  }
  return bankOf(sheet, sounds);
}

// Writes one cue per line with ids from 0 and no loop cue in front, so a cue's id is its index in
// lines. lengthMs is written as given and is not measured from the samples, which last 0.8 s.
std::vector<std::uint8_t> voiceStreamBank(const std::vector<std::string>& lines, std::uint32_t lengthMs) {
  std::vector<CueSpec> cues;
  std::vector<CueSound> sounds;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    cues.push_back({static_cast<std::int32_t>(i), lines[i], lengthMs, 0, 0, {}});
    // The phrase follows the line's name, so each line sounds its own.
    std::uint32_t seed = 0;
    // "ab" gives 97 * 31 + 98 = 3105. The cast to an unsigned byte gives the same seed whether
    // char is signed or not.
    for (const char c : lines[i]) seed = seed * 31u + static_cast<std::uint8_t>(c);
    CueSound sound;
    sound.samples = voiceLine(seed);
    sound.rate = kSynthRate;
    sound.category = kVoiceCategory;
    sound.bus = kVoiceBus;
    sound.vorbis = true;
    sounds.push_back(std::move(sound));
  }
  return writeCueSheet(cues, true, sounds);
}

std::vector<std::uint8_t> bgmStreamBank(const std::vector<std::string>& names) {
  const Palette& p = palette();
  std::vector<CueSpec> cues;
  std::vector<CueSound> sounds;
  for (std::size_t i = 0; i < names.size(); ++i) {
    cues.push_back({static_cast<std::int32_t>(i), names[i], 0, 0, 0, {}});
    // Names other than these four get the battle loop, including unknown ones.
    const bool calm = names[i] == "BGM_MAINTHEME" || names[i] == "BGM_MENU" || names[i] == "BGM_EVENT_STRATEGY" ||
                      names[i] == "BGM_RESULT";
    CueSound sound;
    // Copies the samples, so moving the sound into the list leaves the shared palette intact.
    sound.samples = calm ? p.theme : p.battle;
    sound.rate = kSynthRate;
    sound.category = kMusicCategory;
    sound.vorbis = true;
    sounds.push_back(std::move(sound));
  }
  return writeCueSheet(cues, true, sounds);
}

}  // namespace ovn::test
