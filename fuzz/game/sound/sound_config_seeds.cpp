// Seeds of the sound configuration target: the sample tree's file, one
// without CATE_VOL, one whose DATA rows lack file and bank names, and many
// character rows.
#include "fuzz/seeds.h"
#include "tests/support/sound_config_writer.h"

using ovn::test::SoundConfig;
using ovn::test::writeSoundConfig;

OVN_FUZZ_SEEDS(sound_config) {
  SoundConfig sample = ovn::test::sampleSoundConfig();
  SoundConfig noCategories = sample;
  noCategories.omit = {"CATE_VOL"};
  SoundConfig unnamed;
  unnamed.data = {{200, "", "BANK_CH501", 0}, {202, "ch601", "", 0}, {4, "theme", "BANK_MAINTHEME", 1}};
  unnamed.ultimate = {{"", "ch"}, {"ULT", "ch-12"}, {"ULT_B", "ch005x"}};
  unnamed.bgm = {"", "BGM_A"};
  SoundConfig characters = sample;
  for (std::int32_t id : {200, 201, 202, 203, 204, 205, 701}) {
    characters.data.push_back({id, "chara" + std::to_string(id), "BANK_CH701", 0});
  }
  return {writeSoundConfig(sample), writeSoundConfig(noCategories), writeSoundConfig(unnamed),
          writeSoundConfig(characters)};
}
