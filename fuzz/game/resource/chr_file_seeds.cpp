// Seeds of the character definition fuzz target: every statement, comments,
// quoted fields, missing and surplus fields, an over-long path, an empty
// file and a file cut inside a quote.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/chr_writer.h"

OVN_FUZZ_SEEDS(chr_file) {
  const auto k = [](std::uint32_t id) { return ovn::test::keywordWithId(id); };
  const std::string full = ovn::test::writeTabLines({
      {";MODEL", "x"},
      {"MODEL", "model/ch800.mdl"},
      {"MOTION", "motion/run.mtb", "RUN"},
      {"MOTION", "motion/idle.mtb"},
      {k(0x089B5828), "skeleton/a.skl"},
      {k(0x0D1C9214), "p0"},
      {k(0x5304F12B), "physics/a"},
      {k(0xA3D04835), "\"quoted\"\"path\""},
      {"COLLISION", "1.5", "2"},
      {"SCALE", "1", "2", "3", "4"},
      {k(0x16FECCFF), "7", "model/sword.mdl", "hand_R", "90", "0", "-180", "1", "2", "3", "1", "1", "1", "b", "TRUE"},
      {k(0xC412B034), "7", "c"},
      {k(0xDECBD28A), "neck", "head", "10", "20", "30", "40"},
      {k(0x3D68F6A8), "spine", "0.25", "0.75"},
      {k(0x72D237A2), "shot", "12"},
      {"ADDEFFECT", "spark", "true", "TRUE", "FALSE", "5"},
      {k(0xB6F095B4), "513"},
      {k(0x7B97BB70)},
      {"EVENT_EFFECT_2", "false"},
      {"MOTION", std::string(400, 'm'), "LONG"},
  });
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.emplace_back(full.begin(), full.end());
  seeds.emplace_back();
  const std::string cut = "MODEL\t\"model/open\r\nSCALE\t1";
  seeds.emplace_back(cut.begin(), cut.end());
  return seeds;
}
