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
// "<file>_loop" (silent), and for "system" the menu sounds the game's
// menus play (cursor, page, decide, cancel, warning, pause, healing), for
// "action" the hit, swing and footstep sounds and the battle loop (music in
// Ogg Vorbis, effects in PCM).
std::vector<std::uint8_t> sampleSoundBank(const std::string& file);

}  // namespace ovn::test
