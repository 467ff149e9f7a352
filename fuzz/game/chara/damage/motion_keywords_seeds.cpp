/*
 * Pairs a kind selector with keyword texts, from slash-separated paths to empty, overlong and
 * oddly delimited ones, as starting inputs.
 */
#include <string>

#include "fuzz/seeds.h"

namespace {

// The kind picked by the selector byte (see the target's kind list), then
// the text.
ovn::fuzz::Seed text(std::uint8_t kindSelector, const std::string& keyword) {
  return ovn::fuzz::selected(kindSelector, std::vector<std::uint8_t>(keyword.begin(), keyword.end()));
}

}  // namespace

OVN_FUZZ_SEEDS(motion_keywords) {
  const std::string longName(300, 'a');
  // The explicit length 16 (11 characters, the NUL, 4 more) keeps "/Tip" after the embedded NUL;
  // built from the bare literal, the string would stop at "/SUB_WEAPON".
  return {text(0, "/SUB_WEAPON/Spine1"),
          text(0, "/SUB_WEAPON/"),
          text(0, "Spine1"),
          text(0, "/"),
          text(0, ""),
          text(5, "/CH005_W10_00/Tip"),
          text(5, "CH005_W01_00_L"),
          text(14, "CH001_W91_00"),
          text(0, "/SUB_WEAPON//MAIN_WEAPON/Tip"),
          text(0, longName),
          text(0, "/SUB_WEAPON/" + longName),
          text(0, "/" + longName + "/Tip"),
          text(0, std::string("/SUB_WEAPON\0/Tip", 16)),
          text(0, "DAMAGE_REACTION"),
          text(0, "BB1_BODY_COLLISION_TOGGLE"),
          text(0, "SWORD6"),
          text(0, "PAD_J"),
          text(0, "NORMAL2")};
}
