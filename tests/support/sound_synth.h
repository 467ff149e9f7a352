#pragma once
// Sounds synthesised in code for the sample tree's banks: mono 16-bit at
// kSynthRate, deterministic (the same samples on every build), short.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

inline constexpr std::int32_t kSynthRate = 22050;
// The kit categories the sample banks put their cues in (the game's option
// volumes: 1 music, 2 effects, 3 voices; 0 applies to every cue).
inline constexpr std::uint8_t kMusicCategory = 1;
inline constexpr std::uint8_t kEffectCategory = 2;
inline constexpr std::uint8_t kVoiceCategory = 3;
// The DSP bus the voice lines mix through (the one the game measures when it
// reacts to what is said); everything else mixes through bus 0.
inline constexpr std::uint8_t kVoiceBus = 7;

// A four-second theme (melody over a bass line) that loops seamlessly.
std::vector<std::int16_t> titleTheme();
// A two-second driving loop (pulse bass and noise beats).
std::vector<std::int16_t> battleLoop();
// Short one-shots.
std::vector<std::int16_t> hitSound();
std::vector<std::int16_t> swingSound();
std::vector<std::int16_t> footstepSound();
std::vector<std::int16_t> cursorSound();
std::vector<std::int16_t> decideSound();
// A short voiced phrase whose pitch and rhythm follow seed (one a hero).
std::vector<std::int16_t> voiceLine(std::uint32_t seed);

// The cue sheet of the sound configuration's bank file: its looping cue
// "<file>_loop" (silent), and under the names the game plays them by: for
// "system" the menus', the missions' banners' and the battle panels' sounds,
// for "action" every impact, element, step, guard, clash and gauge sound
// and the battle loop, for "stage" the stage gimmicks' sounds (music in Ogg
// Vorbis, effects in PCM).
std::vector<std::uint8_t> sampleSoundBank(const std::string& file);
// A hero's cue sheet (the first of its path row): its looping cue
// "<sheet>_loop" (silent) and the moves a hero sounds from its own sheet
// (jump, guard, guard loop, defence, cancel); with moves false the loop only.
std::vector<std::uint8_t> heroSoundBank(const std::string& sheet, bool moves);
// The voice stream of lines (one synthesised phrase each, by its name, in Ogg
// Vorbis, lasting lengthMs) and the BGM stream of names (the menus' and
// result's the theme, every other the battle loop, in Ogg Vorbis).
std::vector<std::uint8_t> voiceStreamBank(const std::vector<std::string>& lines, std::uint32_t lengthMs);
std::vector<std::uint8_t> bgmStreamBank(const std::vector<std::string>& names);

}  // namespace ovn::test
