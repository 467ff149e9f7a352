#include "fuzz/seeds.h"
#include "tests/support/cue_sheet_writer.h"

OVN_FUZZ_SEEDS(cue_sheet) {
  using namespace ovn::test;
  std::vector<std::uint8_t> cut = writeCueSheet({{1, "SE_A", 100, 0, 0, {}}});
  cut.resize(cut.size() - 2);
  return {writeCueSheet({{1, "SE_A", 100, 0, 0, {3, 4}}, {2, "SE_LOOP", 0, 0, 500, {}}}),
          writeLoopingCueSheet("BGM_MAINTHEME_M", false), writeLoopingCueSheet("BGM_STREAM", true), cut,
          writeCueSheet({}),
          // Sheets that carry sound: a looping mono cue, then a stereo one-shot
          // beside a silent cue.
          writeSoundCueSheet("BGM_SYNTH", {0, 1000, -1000, 32767, -32768, 0}, 22050, 1),
          writeCueSheet({{1, "SE_HIT", 50, 0, 0, {}}, {2, "SE_NONE", 50, 0, 0, {}}}, false,
                        {CueSound{{100, -100, 2000, -2000}, 2, 48000, 2}, CueSound{}}),
          // and one whose sound is an Ogg Vorbis stream, or a chain of two.
          writeSoundCueSheet("BGM_VORBIS", std::vector<std::int16_t>(2048, 3000), 22050, 1, true),
          writeCueSheet({{1, "SE_CHAIN", 50, 0, 0, {}}}, false,
                        {CueSound{.samples = std::vector<std::int16_t>(4096, -2500), .category = 2, .vorbis = true,
                                  .chained = true}})};
}
