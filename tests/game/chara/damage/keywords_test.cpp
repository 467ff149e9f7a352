#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/chara/damage/damage_keywords.h"
#include "game/chara/damage/hit_serial.h"
#include "game/chara/damage/motion_keywords.h"

namespace vask {
namespace {

struct Case {
  const char* text;
  std::int32_t value;
};

TEST(DamageKeywords, KindsSubKindsAndAttributes) {
  const Case kinds[] = {{"ALL", -1}, {"NORMAL", 0}, {"FLOAT", 3}, {"SPSTART", 10}, {"float", -1}, {"", -1}};
  for (const Case& c : kinds) EXPECT_EQ(parseDamageKind(c.text), c.value) << c.text;
  const Case any[] = {{"ALL", 0}, {"SMASH", 5}, {"COMBO_SUCK", 1}, {"FLOAT_RAND", 3}, {"HORTORNADO_TURN", 8}, {"x", 0}};
  for (const Case& c : any) EXPECT_EQ(parseDamageKindAny(c.text), c.value) << c.text;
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
  EXPECT_EQ(damageKindFromCode(22), 0);
  EXPECT_EQ(damageSubKindFromCode(0), 0);
}

TEST(MotionKeywords, AttachPointsButtonsFacesAndSignals) {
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
  const WeaponCase cases[] = {
      {5, "CH005_W01_00_R", 0}, {5, "CH005_W01_00_L", 1},    {5, "SUB_WEAPON", 1}, {5, "CH001_W01_00", -1},
      {10, "GORVANE_SWORD", 0}, {10, "CH010_W01_00", 0},     {291, "CH001_W91_00", 1}, {292, "CAERW_EFFECT", 1},
      {293, "CH006_W13_00", 8}, {294, "KAIREN_ARROW", 2},    {24, "CH024_W10_006", 8}, {24, "CH024_W11_001", 9},
      {28, "CH028_W13_004", 13}, {-1, "MAIN_WEAPON", 0},     {-1, "CH001_W01_00", -1},
  };
  for (const WeaponCase& c : cases) EXPECT_EQ(weaponIndexByName(c.kind, c.weapon), c.index) << c.kind << " " << c.weapon;
  EXPECT_EQ(weaponIndexById(5, ovn::crc32String("CH005_W18_00_4")), 21);
}

TEST(MotionKeywords, NodeReferencesSplitWeaponAndNode) {
  std::int32_t weapon = 7;
  EXPECT_EQ(parseNodeWithWeapon(-1, "/SUB_WEAPON/Spine1", weapon), ovn::crc32String("Spine1"));
  EXPECT_EQ(weapon, 1);
  EXPECT_EQ(parseNodeWithWeapon(-1, "/SUB_WEAPON/n", weapon), ovn::crc32String("n"));
  EXPECT_EQ(weapon, 1);
  EXPECT_EQ(parseNodeWithWeapon(-1, "Spine1", weapon), ovn::crc32String("Spine1"));
  EXPECT_EQ(weapon, -1);
  EXPECT_EQ(parseNodeWithWeapon(-1, "/SUB_WEAPON/", weapon), 0u);
  EXPECT_EQ(weapon, 1);
  EXPECT_EQ(parseNodeWithWeapon(-1, "", weapon), 0u);
  EXPECT_EQ(weapon, -1);
  EXPECT_EQ(parseNodeWithWeapon(-1, "/OTHER/Head", weapon), ovn::crc32String("Head"));
  EXPECT_EQ(weapon, -1);
  EXPECT_EQ(parseNodeWithWeapon(5, "/CH005_W10_00/Tip", weapon), ovn::crc32String("Tip"));
  EXPECT_EQ(weapon, 8);
  // Parts longer than 255 characters are cut, never overrun.
  const std::string longNode(300, 'a');
  EXPECT_EQ(parseNodeWithWeapon(-1, longNode.c_str(), weapon), ovn::crc32String(std::string(255, 'a').c_str()));

  std::uint32_t node = 5;
  EXPECT_EQ(parseWeaponWithNode(-1, "MAIN_WEAPON", node), 0);
  EXPECT_EQ(node, 0u);
  EXPECT_EQ(parseWeaponWithNode(-1, "/SUB_WEAPON/Tip", node), 1);
  EXPECT_EQ(node, ovn::crc32String("Tip"));
}

TEST(HitSerial, EveryCallGivesANewNonZeroSerial) {
  const std::uint32_t first = nextHitSerial();
  const std::uint32_t second = nextHitSerial();
  EXPECT_NE(first, 0u);
  EXPECT_EQ(second, first + 1);
}

}  // namespace
}  // namespace vask
