/*
 * Starting texts for the JSON form of the motion commands: one well-formed file of two lists, then
 * the writer's broken texts.
 */
#include "fuzz/seeds.h"
#include "tests/support/motion_command_json_writer.h"

OVN_FUZZ_SEEDS(motion_command_json) {
  using namespace ovn::test;  // NOLINT: the writer's helpers
  std::vector<ovn::fuzz::Seed> seeds;
  // Copies the characters without a terminating zero, as the target builds its string from pointer
  // and size.
  auto add = [&seeds](const std::string& text) { seeds.emplace_back(text.begin(), text.end()); };
  // Arguments are JSON source, so a string carries its own quotes while 3 and true stay bare.
  add(motionCommandJsonText({{"A", {{"MOTION", "3", "true", "0", "-1"}, {"LABEL", "1"}, {"FRAMEWAIT", "10"},
                                    {"EFFECT_PARTS", "0", "\"E\"", "\"/MAIN_WEAPON/N\"", "\"FOOT\"", "1"},
                                    {"CAMERA_RANDOM", "0", "true", "\"ALL\"", "\"a\"", "\"b\"", "\"c\"", "\"d\"",
                                     "\"e\"", "\"f\"", "\"g\"", "\"h\""},
                                    {"GOTO", "1"}, {"END"}}},
                             {"B", {{"PLAY3D", "1", "\"BANK_CH501\"", "\"cue\""}, {"STOP"}}}}));
  for (const std::string& text : brokenMotionCommandJsonTexts()) add(text);
  return seeds;
}
