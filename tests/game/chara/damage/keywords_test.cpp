/*
 * Runs the text-to-number parsers for damage and motion data over tables of cases, then checks the
 * hit serial counter. Each table row pairs a text with its expected code, and the loop streams the
 * text so that a failure names its row. Matching is exact and case-sensitive, and an unknown text
 * gives the fallback of its parser, 0 or -1. The node and weapon reference tests also check the
 * value written through the reference parameter, which has to be set even when nothing is found.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "game/chara/damage/damage_keywords.h"
#include "game/chara/damage/hit_serial.h"
#include "game/chara/damage/motion_keywords.h"

namespace vask::test::keywords_test {

struct Case {
  const char* text;
  std::int32_t value;
};

TEST(DamageKeywords, KindsSubKindsAndAttributes) {
  // -1 stands for "ALL" and for an unknown text alike, so a caller cannot tell the two apart from
  // the result.
  const Case kinds[] = {{"ALL", -1}, {"NORMAL", 0}, {"FLOAT", 3}, {"SPSTART", 10}, {"float", -1}, {"", -1}};
  for (const Case& c : kinds) EXPECT_EQ(parseDamageKind(c.text), c.value) << c.text;
  // Here "ALL" and unknown texts give 0 instead of -1.
  const Case any[] = {{"ALL", 0}, {"SMASH", 5}, {"COMBO_SUCK", 1}, {"FLOAT_RAND", 3}, {"HORTORNADO_TURN", 8}, {"x", 0}};
  for (const Case& c : any) EXPECT_EQ(parseDamageKindAny(c.text), c.value) << c.text;
  // The same word has different numbers per parser: COMBO_SUCK is kind 1 above but sub-kind 5
  // here.
  const Case subKinds[] = {{"FLOAT_RAND", 3}, {"COMBO_SHORT", 4}, {"COMBO_SUCK", 5}, {"TORNADO_TURN", 2}, {"FLOAT", 0}};
  for (const Case& c : subKinds) EXPECT_EQ(parseDamageSubKind(c.text), c.value) << c.text;
  const Case attributes[] = {{"FIRE", 1}, {"STUN_BRANNOC", 10}, {"GRAVITY", 11}, {"fire", 0}};
  for (const Case& c : attributes) EXPECT_EQ(parseAttackAttribute(c.text), c.value) << c.text;
  EXPECT_EQ(parseDamageKind(nullptr), -1);
  EXPECT_EQ(parseAttackAttribute(nullptr), 0);
  // Codes: the sub-kind only for the kinds that keep one.
  EXPECT_EQ(damageKindFromCode(9), 8);
  EXPECT_EQ(damageSubKindFromCode(9), 2);
  EXPECT_EQ(damageKindFromCode(20), 13);
  EXPECT_EQ(damageKindFromCode(-1), 0);
  // A code without a kind falls back to 0, not to the -1 of the text parser: 20 still gives 13,
  // while 22 and -1 give 0.
  EXPECT_EQ(damageKindFromCode(22), 0);
  EXPECT_EQ(damageSubKindFromCode(0), 0);
}

TEST(MotionKeywords, AttachPointsButtonsFacesAndSignals) {
  // 0 means no match. The whole text must match: SWORD6 is known, but SWORD7 and "SWORD " with a
  // trailing space are not.
  const Case points[] = {{"FOOT", 1},     {"SWORD", 128}, {"SWORD6", 640}, {"DELAY2", 208},
                         {"WEAPON", 272}, {"SWORD7", 0},  {"SWORD ", 0},   {"sword", 0}};
  for (const Case& c : points) EXPECT_EQ(parseEffectAttachPoint(c.text), c.value) << c.text;
  EXPECT_EQ(parsePadButton("PAD_J"), 4);
  EXPECT_EQ(parsePadButton("PAD_X"), 0);
  EXPECT_EQ(parseFaceKind("NORMAL2"), 3);
  EXPECT_EQ(parseFaceKind("SMILE"), -1);
  EXPECT_EQ(parseFaceEye("anything"), -1);
  EXPECT_EQ(parseFaceMouth("anything"), -1);
  EXPECT_EQ(parsePartsPlaceholder("anything"), 0);
  const Case signals[] = {{"RIGHT_FOOTSE", 1},        {"DAMAGE_REACTION", 15}, {"PARTS_ADDMODE", 37},
                          {"CORVIA_BREAK", 100},      {"CH017_WALK_SWORD_EFFECT", 149},
                          {"BB1_BODY_COLLISION_TOGGLE", 715}, {"damage_reaction", -1}, {"", -1}};
  for (const Case& c : signals) EXPECT_EQ(motionSignalByName(c.text), c.value) << c.text;
  EXPECT_EQ(motionSignalByName(nullptr), -1);
}

TEST(MotionKeywords, WeaponsByCharacterKindThenTheDefaults) {
  struct WeaponCase {
    std::int32_t kind;
    const char* weapon;
    std::int32_t index;
  };
  // A kind's own names come first, then the shared ones: kind 5 has no SUB_WEAPON of its own
  // listed here, yet gets 1. Another character's name gives -1, and two names may share an index,
  // as both rows of kind 10 do.
  const WeaponCase cases[] = {
      {5, "CH005_W01_00_R", 0}, {5, "CH005_W01_00_L", 1},    {5, "SUB_WEAPON", 1}, {5, "CH001_W01_00", -1},
      {10, "GORVANE_SWORD", 0}, {10, "CH010_W01_00", 0},     {291, "CH001_W91_00", 1}, {292, "CAERW_EFFECT", 1},
      {293, "CH006_W13_00", 8}, {294, "KAIREN_ARROW", 2},    {24, "CH024_W10_006", 8}, {24, "CH024_W11_001", 9},
      {28, "CH028_W13_004", 13}, {-1, "MAIN_WEAPON", 0},     {-1, "CH001_W01_00", -1},
  };
  for (const WeaponCase& c : cases) EXPECT_EQ(weaponIndexByName(c.kind, c.weapon), c.index) << c.kind << " " << c.weapon;
  // The same lookup starting from the CRC-32 of the name.
  EXPECT_EQ(weaponIndexById(5, ovn::crc32String("CH005_W18_00_4")), 21);
}

// The name id a node output should hold: 0 for no node name.
std::uint32_t nodeId(const std::string& name) { return name.empty() ? 0u : ovn::crc32String(name.c_str()); }

TEST(MotionKeywords, NodeReferencesSplitWeaponAndNode) {
  // Texts past 255 characters in the node name or a weapon part: the part is
  // cut at 255 and nothing is read or written past it.
  const std::string longName(300, 'a');
  const std::string cutName(255, 'a');
  const std::string longNodeOfWeapon = "/SUB_WEAPON/" + longName;
  struct NodeCase {
    std::int32_t kind;
    const char* text;
    std::string node;
    std::int32_t weapon;
  };
  const NodeCase nodeCases[] = {
      {-1, "/SUB_WEAPON/Spine1", "Spine1", 1},
      {-1, "Spine1", "Spine1", -1},
      {-1, "/SUB_WEAPON/", "", 1},
      {-1, "/SUB_WEAPON", "", 1},  // a part may run to the end of the text
      {-1, "", "", -1},
      {-1, nullptr, "", -1},
      {-1, "/", "", -1},
      {-1, "/OTHER/Head", "Head", -1},
      {-1, "Spi/SUB_WEAPON/ne1", "Spine1", 1},  // characters around a part make one name
      {-1, "/SUB_WEAPON//MAIN_WEAPON/Tip", "Tip", 0},  // the last part wins
      {5, "/CH005_W10_00/Tip", "Tip", 8},
      {5, "/MAIN_WEAPON/Tip", "Tip", 0},
      {-1, "/CH005_W10_00/Tip", "Tip", -1},  // a character's weapon is not in the default list
      {-1, longName.c_str(), cutName, -1},
      {-1, longNodeOfWeapon.c_str(), cutName, 1},
  };
  for (const NodeCase& c : nodeCases) {
    const std::string shown = c.text ? std::string(c.text).substr(0, 40) : "(null)";
    // No row expects 7, so a parser that leaves the output unwritten fails.
    std::int32_t weapon = 7;
    EXPECT_EQ(parseNodeWithWeapon(c.kind, c.text, weapon), nodeId(c.node)) << shown;
    EXPECT_EQ(weapon, c.weapon) << shown;
  }
}

TEST(MotionKeywords, WeaponReferencesReadTheWeaponFirst) {
  const std::string longName(300, 'a');
  struct WeaponCase {
    std::int32_t kind;
    std::string text;
    std::int32_t weapon;
    std::string node;
  };
  // Unlike the node parser, a bare text is read as a weapon: "Tip" gives weapon -1 and no node,
  // where the node parser would take it as the node.
  const WeaponCase weaponCases[] = {
      {-1, "MAIN_WEAPON", 0, ""},  // a bare name is the weapon; the node stays 0
      {5, "CH005_W01_00_L", 1, ""},
      {-1, "Tip", -1, ""},
      {-1, "/SUB_WEAPON/Tip", 1, "Tip"},
      {-1, "/SUB_WEAPON/", 1, ""},
      {-1, "/A//SUB_WEAPON/Tip", 1, "Tip"},
      {5, "/CH005_W01_00_R/Tip", 0, "Tip"},
      {-1, longName, -1, ""},
      {-1, "/" + longName + "/Tip", -1, "Tip"},
      {-1, "/SUB_WEAPON/" + longName, 1, std::string(255, 'a')},
  };
  for (const WeaponCase& c : weaponCases) {
    // A stale value that must be overwritten, with 0 when the text names no node.
    std::uint32_t node = 5;
    EXPECT_EQ(parseWeaponWithNode(c.kind, c.text.c_str(), node), c.weapon) << c.text.substr(0, 40);
    EXPECT_EQ(node, nodeId(c.node)) << c.text.substr(0, 40);
  }
  std::uint32_t node = 5;
  EXPECT_EQ(parseWeaponWithNode(-1, nullptr, node), -1);
  EXPECT_EQ(node, 0u);
}

TEST(HitSerial, EveryCallGivesANewNonZeroSerial) {
  // Just the difference is compared, because earlier callers in the same run may already have
  // taken serials.
  const std::uint32_t first = nextHitSerial();
  const std::uint32_t second = nextHitSerial();
  EXPECT_NE(first, 0u);
  EXPECT_EQ(second, first + 1);
}

}  // namespace vask::test::keywords_test
