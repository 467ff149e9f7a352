/*
 * Turns the texts of motion commands into numbers by three routes. Attach points, buttons and
 * faces are compared as text, and each set has its own answer for an unknown word. Weapon names
 * are hashed once into a flat list, so callers with a name id and callers with text end in the
 * same search, weaponIndexById. Node references are first split into a node part and a weapon
 * part, which two parsers then read in opposite ways. Signals take their value from their place in
 * one of three numbered lists.
 */
#include "game/chara/damage/motion_keywords.h"

#include <cstring>
#include <vector>

#include "engine/core/name_id.h"
#include "game/chara/damage/keyword_table.h"

namespace vask {
namespace {

using keywords::Keyword;
using keywords::lookup;

// The values can't be worked out from the number in the name: SWORD3 is 176, but SWORD4 is 608. No
// row may use 0, because parseEffectAttachPoint answers 0 for an unknown text.
constexpr Keyword kAttachPoints[] = {
    {"FOOT", 1},     {"SWORD", 128},  {"SWORD1", 144}, {"SWORD2", 160},   {"SWORD3", 176},
    {"DELAY1", 192}, {"DELAY2", 208}, {"DELAY3", 224}, {"SMOKE", 240},    {"TRAIL", 256},
    {"WEAPON", 272}, {"GIMMICK", 560}, {"SWORD4", 608}, {"SWORD5", 624}, {"SWORD6", 640}};

// Each value is a single bit, so results can be combined with a bitwise or; 0 stays free to mean
// no button.
constexpr Keyword kPadButtons[] = {{"PAD_A", 32}, {"PAD_B", 64}, {"PAD_J", 4}};

// NORMAL has the value 0, which is why parseFaceKind reports an unknown text as -1.
constexpr Keyword kFaces[] = {{"NORMAL", 0}, {"SERIOUS", 1}, {"DAMAGE", 2}, {"NORMAL2", 3}};

// Weapon rows: the kinds a row serves (0 ends the list) and its names with
// their indexes.
struct WeaponRow {
  // A second kind shares the whole list: {1, 291} serves both kinds, while {2, 0} serves kind 2
  // alone.
  std::int32_t kinds[2];
  // The index is written out for each name because it need not match the position in the list. In
  // the row of kind 5, CH005_W01_00_L comes first with index 1 and CH005_W18_00_1 follows index 8
  // with 18. Two names may also share an index, as both names of kind 10 do with 0.
  std::vector<Keyword> weapons;
};

const std::vector<WeaponRow>& weaponRows() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The language makes this first initialization thread-safe.
  static const std::vector<WeaponRow> rows = {
      {{1, 291}, {{"CH001_W01_00", 0}, {"CH001_W91_00", 1}, {"CH001_W10_00L", 2}, {"CH001_W10_00R", 3}}},
      {{2, 0}, {{"CH002_W01_00", 0}, {"CH002_W10_00", 1}, {"CH002_W11_00", 2}, {"CH002_W12_00", 3}}},
      {{3, 0}, {{"CH003_W01_00", 0}}},
      {{4, 0},
       {{"CH004_W01_00", 0}, {"CH004_W11_00", 1}, {"CH004_W10_00", 2}, {"CH004_W12_00L", 3}, {"CH004_W12_00R", 4},
        {"CH004_W13_00", 5}}},
      {{5, 0},
       {{"CH005_W01_00_L", 1},   {"CH005_W01_00_R", 0},   {"CH005_W02_00_1", 2},  {"CH005_W02_00_2", 3},
        {"CH005_W02_00_3", 4},   {"CH005_W02_00_4", 5},   {"CH005_W02_00_5", 6},  {"CH005_W02_00_6", 7},
        {"CH005_W10_00", 8},     {"CH005_W18_00_1", 18},  {"CH005_W18_00_2", 19}, {"CH005_W18_00_3", 20},
        {"CH005_W18_00_4", 21},  {"CH005_W11_00", 9},     {"CH005_W12_00", 10},   {"CH005_W13_00", 11},
        {"CH005_W14_00", 12},    {"CH005_W15_00", 13},    {"CH005_W16_00", 14},   {"CH005_W17_00", 15},
        {"CH005_W01_00_L_S", 16}, {"CH005_W01_00_R_S", 17}}},
      {{6, 293},
       {{"CH006_W01_00", 0}, {"CH006_W10_00", 4}, {"CH006_W11_00", 5}, {"CH006_W12_00", 6}, {"CH006_W14_00R", 7},
        {"CH006_W13_00", 8}, {"CH006_CH016_W01_00", 9}, {"CH006_W14_00L", 10}, {"CH006_CH008_W16_00", 11},
        {"CH006_CH024_W01_00", 12}, {"CH006_CH001_W01_00", 13}}},
      {{7, 0}, {{"CH007_W01_00", 0}}},
      {{8, 0},
       {{"CH008_W01_00", 0}, {"CH008_W02_00", 1}, {"CH008_W03_00", 2}, {"CH008_W04_00", 3}, {"CH008_W10_00", 4},
        {"CH008_W16_00R", 5}, {"CH008_W16_00L", 6}, {"CH008_W18_00R", 7}, {"CH008_W18_00L", 8}, {"CH008_W29_00", 9},
        {"CH008_W34_00", 10}, {"CH008_W02_00R", 11}}},
      {{9, 292}, {{"CAERW", 0}, {"CAERW_EFFECT", 1}, {"CAERW_LA_EFFECT", 2}}},
      {{10, 0}, {{"GORVANE_SWORD", 0}, {"CH010_W01_00", 0}}},
      {{12, 0},
       {{"GORVETH_L_CHAIN", 0}, {"GORVETH_R_CHAIN", 1}, {"GORVETH_DAGGER", 3}, {"GORVETH_DAGGER_L", 2},
        {"CH012_W11_00", 4}}},
      {{13, 294}, {{"KAIREN_CAERW", 0}, {"KAIREN_BOW", 1}, {"KAIREN_ARROW", 2}}},
      {{14, 0},
       {{"CH014_W01_00", 0}, {"CH014_W52_00", 1}, {"CH014_W51_00L", 2}, {"CH014_W51_00R", 3}, {"CH014_W53_001", 4},
        {"CH014_W53_002", 5}, {"CH014_W50_00", 6}}},
      {{15, 0}, {{"CH015_W01_00", 0}, {"CH015_W02_00", 1}, {"CH015_W01_00EX", 2}, {"CH015_W01_00L", 3}}},
      {{17, 0}, {{"CH017_W01_00", 0}}},
      {{21, 0},
       {{"CH021_W01_00", 0}, {"CH021_W12_00", 1}, {"CH021_W13_00", 2}, {"CH021_W10_00", 3}, {"CH021_W11_00", 4},
        {"CH021_W10_00B", 5}, {"CH021_W11_00B", 6}}},
      {{22, 0},
       {{"CH022_W01_00", 0}, {"CH022_W02_00", 1}, {"CH022_W03_00", 2}, {"CH022_W10_00", 3}, {"CH022_W11_001", 4},
        {"CH022_W11_002", 5}, {"CH022_W13_00", 6}}},
      {{23, 0}, {{"CH023_W01_00", 0}, {"CH023_W11_00", 1}, {"CH023_W12_00R", 2}, {"CH023_W12_00L", 3}}},
      {{24, 0},
       {{"CH024_W01_00", 0},  {"CH024_W02_00", 1},  {"CH024_W12_00", 2},  {"CH024_W10_001", 3},
        {"CH024_W10_002", 4}, {"CH024_W10_003", 5}, {"CH024_W10_004", 6}, {"CH024_W10_005", 7},
        {"CH024_W10_006", 8}, {"CH024_W11_001", 9}, {"CH024_W11_002", 10}, {"CH024_W11_003", 11},
        {"CH024_W11_004", 12}, {"CH024_W11_005", 13}, {"CH024_W11_006", 14}, {"CH024_W13_00", 15},
        {"CH024_W14_00", 16}, {"CH024_W15_00", 17}, {"CH024_W16_00", 18}}},
      {{25, 0}, {{"CH025_W01_00", 0}, {"CH025_W02_00", 1}, {"CH025_W01_00P", 2}}},
      {{26, 0}, {{"CH026_W01_00", 0}, {"CH026_W02_00", 1}, {"CH026_W01_00B", 2}}},
      {{27, 0},
       {{"CH027_W01_00", 0}, {"CH027_W02_00", 1}, {"CH027_W10_00", 2}, {"CH027_W11_00N", 3}, {"CH027_W11_00", 4},
        {"CH027_W12_00", 5}, {"CH027_W13_00", 6}, {"CH027_W50_00R", 7}, {"CH027_W50_00P", 8}}},
      {{28, 0},
       {{"CH028_W01_00", 0},  {"CH028_W10_001", 1}, {"CH028_W10_002", 2}, {"CH028_W10_003", 3},
        {"CH028_W10_004", 4}, {"CH028_W10_005", 5}, {"CH028_W10_006", 6}, {"CH028_W11_00L", 7},
        {"CH028_W11_00R", 8}, {"CH028_W12_00", 9},  {"CH028_W13_001", 10}, {"CH028_W13_002", 11},
        {"CH028_W13_003", 12}, {"CH028_W13_004", 13}, {"CH028_W50_00", 14}, {"CH028_W50_00S", 15}}},
      {{29, 0},
       {{"CH029_W01_00R", 0}, {"CH029_W01_00L", 1}, {"CH029_W50_00", 2}, {"CH029_W51_00", 3}, {"CH029_W52_00", 4},
        {"CH029_W53_00", 5}}},
      {{30, 0}, {{"CH030_W01_00", 0}, {"CH030_W10_00", 1}, {"CH030_W11_00", 2}, {"CH030_W12_00", 3}}},
  };
  return rows;
}

// The rows' names as name ids, computed once.
struct WeaponId {
  // Copied from the row, so that the search needs this flat list alone.
  std::int32_t kinds[2];
  std::uint32_t nameId;
  std::int32_t index;
};

// Flattens the rows to one entry per weapon name: the row {1, 291} with four names gives four
// entries, each carrying both kinds. Row order is kept, and the search stops at the first match,
// so an earlier entry wins over a later one with the same kind and id.
const std::vector<WeaponId>& weaponIds() {
  static const std::vector<WeaponId> ids = [] {
    std::vector<WeaponId> out;
    for (const WeaponRow& row : weaponRows()) {
      for (const Keyword& weapon : row.weapons) {
        // The id has to come from the same hash the callers use, as the text itself is not kept
        // for a second comparison.
        out.push_back(WeaponId{{row.kinds[0], row.kinds[1]}, ovn::crc32String(weapon.text), weapon.value});
      }
    }
    return out;
  }();
  return ids;
}

// The signals in their three numbered runs.
constexpr const char* kSignals1[] = {
    "RIGHT_FOOTSE", "LEFT_FOOTSE", "ATTACK_FLY_RANDOM_ON", "ATTACK_FLY_RANDOM_OFF", "INTERPOLATE", "ATTR_EFFECT",
    "ATTR_SE", "ENEMY_TURN_STOP", "COMBOCOUNT_PAUSE", "COMBOCOUNT_RESUME", "DODGE_STOP", "DODGE_CANCEL_ENABLE",
    "COUNTER_START", "COUNTER_END", "DAMAGE_REACTION", "AUTO_AIM_ON", "AUTO_AIM_OFF", "PSYSICS_ON", "PSYSICS_OFF",
    "LIGHTNING", "XSCA_COLLCHECK", "AIRPASSIVE_LANDCANCEL", "WEAPON_RESET", "WEAPON_ALL_OFF", "BUF_START",
    "WARP_START", "WARP_END", "COMBO_BRANCH_H", "RUSH_GAP", "EX_ATK_ACTOR_STOP_START", "EX_ATK_ACTOR_STOP_END",
    "NORMAL_COMBO_START", "COUNTER_RUSH_FINISH", "IK_ENABLE", "CHECK_SUPPORT", "LOCKAIM_IGNORE", "PARTS_ADDMODE"};
// A signal's value is 100 plus its position, so SV02_VOICE1 at position 2 is 102. A name inserted
// or removed in the middle renumbers those after it; a new name belongs at the end.
constexpr const char* kSignals100[] = {
    "CORVIA_BREAK", "HIDE_BRANNOC_TRAIL", "SV02_VOICE1", "SV02_VOICE2", "IRONMAIDEN", "SOLDIER1_WAIT",
    "SOLDIER1_RUN", "SOLDIER2_WAIT", "SOLDIER2_RUN", "WHEEL_START", "WHEEL_DRAW", "REINFORCING_STRUCTURE",
    "SET_REINFORCING_STRUCTURE", "END_REINFORCING_STRUCTURE", "DAGGER_SHOT", "ERASE_SWORD", "DRAW_SWORD",
    "DAGGER_CHECK", "SWORD_END_EFFECT", "ARCHER_BLUR", "SV03_SKILL6", "MORVANDEL_SUBSTANCE",
    "MORVANDEL_SUBSTANCE_RESET", "MORVANDEL_CHECK", "SELWYN_IDLING", "SWORDEX_CHECK", "START_VORTHAKE", "VOICE_A",
    "VOICE_B", "VOICE_C", "SCREW_SHOT_MOVE", "MIRROR_ADD", "MIRROR_EXEC_ZERO", "MIRROR_EXEC", "MIRROR_RESET",
    "MIRRORLEVEL", "MIRROR_1", "MIRROR_2", "MIRROR_3", "MIRROR_4", "CH005_W18_00_START", "CH008_AS_5_MOTION",
    "CH008_AS_5_MOTION_END", "CH015_HP_CHECK", "CH024_GUARDIAN_PAUSE", "CH024_GUARDIAN_FIRE", "CH027_W50_SETPOS",
    "CH021_AS_5_MOTION", "CH021_AS_5_MOTION_END", "CH017_WALK_SWORD_EFFECT"};
// Counted from 700 in the same way: BB1_ATK_ROTATION_ON at position 2 is 702.
constexpr const char* kSignals700[] = {
    "BB1_JUMP_LIFTOFF", "BB1_JUMP_LANDING", "BB1_ATK_ROTATION_ON", "BB1_ATK_ROT_ANGLE", "BB1_ATK_ROT_ADJUST",
    "BB1_ATK_MOVE_ON", "BB1_ATK_MOVE_OFF", "BB1_ATK_HOMING_SPEED", "BB1_ATK_HOMING_ON", "BB1_ATK_HOMING_OFF",
    "BB1_ATK_SHOOT_START", "BB1_PARAM", "BB1_PART_TOGGLE", "BB1_L_ARM_COLLISION_TOGGLE",
    "BB1_R_ARM_COLLISION_TOGGLE", "BB1_BODY_COLLISION_TOGGLE"};

// The array size comes from the argument's type, so a longer run needs no change here. The text
// must not be null, as strcmp reads it; motionSignalByName tests that first.
template <std::size_t N>
std::int32_t findSignal(const char* const (&run)[N], std::int32_t first, const char* text) {
  for (std::size_t i = 0; i < N; ++i) {
    if (std::strcmp(run[i], text) == 0) return first + static_cast<std::int32_t>(i);
  }
  return -1;
}

// The pieces of a node reference: the node name and the last weapon part,
// each cut to 255 characters, in place (attack starts read one each).
constexpr std::size_t kPartCapacity = 255;
// The extra byte in each buffer is for the terminator. The zero fill leaves both parts readable as
// empty strings when splitNodeReference returns early on a null text.
struct NodeReference {
  char node[kPartCapacity + 1] = {};
  char weapon[kPartCapacity + 1] = {};
  // Kept apart from the weapon text because a part can be present and empty: "//Spine1" sets this
  // with no weapon characters.
  bool hasWeapon = false;
};

// Gathers what stands between slashes as the weapon and everything else as the node name.
// "/SUB_WEAPON/Spine1" gives weapon SUB_WEAPON and node Spine1; "Spine/A/1" gives weapon A and
// node Spine1, since the pieces around the weapon are joined. A missing closing slash ends the
// weapon at the end of the text, so "Spine1/A" gives node Spine1 and weapon A.
void splitNodeReference(const char* text, NodeReference& out) {
  if (!text) return;
  std::size_t nodeLength = 0;
  for (const char* p = text; *p;) {
    if (*p == '/') {
      out.hasWeapon = true;
      // Starting again at 0 lets a later weapon part replace an earlier one.
      std::size_t weaponLength = 0;
      // The loop steps over the opening slash and goes on reading past the capacity without
      // storing, so the closing slash of an overlong part is still found and its tail doesn't leak
      // into the node name.
      for (++p; *p && *p != '/'; ++p) {
        if (weaponLength < kPartCapacity) out.weapon[weaponLength++] = *p;
      }
      // Cuts off what a longer earlier part left behind. The length is at most 255, the last place
      // in the buffer.
      out.weapon[weaponLength] = '\0';
      if (*p == '/') ++p;
    } else {
      if (nodeLength < kPartCapacity) out.node[nodeLength++] = *p;
      ++p;
    }
  }
  out.node[nodeLength] = '\0';
}

}  // namespace

std::int32_t parseEffectAttachPoint(const char* text) { return lookup(kAttachPoints, text, 0); }
std::int32_t parsePadButton(const char* text) { return lookup(kPadButtons, text, 0); }
// The fallback is -1 because 0 is a real face.
std::int32_t parseFaceKind(const char* text) { return lookup(kFaces, text, -1); }
std::int32_t parseFaceEye(const char*) { return -1; }
std::int32_t parseFaceMouth(const char*) { return -1; }
std::int32_t parsePartsPlaceholder(const char*) { return 0; }

std::int32_t weaponIndexById(std::int32_t charaKind, std::uint32_t weaponNameId) {
  for (const WeaponId& weapon : weaponIds()) {
    // The test for 0 keeps an unused second place from matching a character kind of 0.
    if ((weapon.kinds[0] == charaKind || (weapon.kinds[1] != 0 && weapon.kinds[1] == charaKind)) &&
        weapon.nameId == weaponNameId) {
      return weapon.index;
    }
  }
  // The default names are tried after the kind's own list, and for a kind without a row too. Their
  // index is not checked against the list: kind 3 has index 0 alone, and SUB_WEAPON still gives 1
  // for it. Both ids are hashed on the first call that gets this far.
  static const std::uint32_t kMain = ovn::crc32String("MAIN_WEAPON");
  static const std::uint32_t kSub = ovn::crc32String("SUB_WEAPON");
  if (weaponNameId == kMain) return 0;
  if (weaponNameId == kSub) return 1;
  return -1;
}

std::int32_t weaponIndexByName(std::int32_t charaKind, const char* weaponName) {
  // A null name is hashed as an empty text.
  return weaponIndexById(charaKind, ovn::crc32String(weaponName ? weaponName : ""));
}

std::uint32_t parseNodeWithWeapon(std::int32_t charaKind, const char* text, std::int32_t& weapon) {
  NodeReference reference;
  splitNodeReference(text, reference);
  // Without a weapon part the search is skipped, so -1 covers both no weapon and an unknown one.
  // For "/SUB_WEAPON/Spine1" and a kind that doesn't list SUB_WEAPON itself, weapon becomes 1 and
  // the id of Spine1 is returned.
  weapon = reference.hasWeapon ? weaponIndexById(charaKind, ovn::crc32String(reference.weapon)) : -1;
  return reference.node[0] == '\0' ? 0 : ovn::crc32String(reference.node);
}

std::int32_t parseWeaponWithNode(std::int32_t charaKind, const char* text, std::uint32_t& node) {
  // Set before any return, so the caller never reads an old value.
  node = 0;
  NodeReference reference;
  splitNodeReference(text, reference);
  // Without slashes the splitter has put the whole text into the node part, so that part is read
  // as the weapon: "CH003_W01_00" for kind 3 returns 0 and leaves node at 0.
  if (!reference.hasWeapon) return weaponIndexById(charaKind, ovn::crc32String(reference.node));
  if (reference.node[0] != '\0') node = ovn::crc32String(reference.node);
  return weaponIndexById(charaKind, ovn::crc32String(reference.weapon));
}

std::int32_t motionSignalByName(const char* text) {
  if (!text) return -1;
  // The next run is searched only while value is negative. Each run has to end before the next
  // one's first number, or two names would share a value.
  std::int32_t value = findSignal(kSignals1, 1, text);
  if (value < 0) value = findSignal(kSignals100, 100, text);
  if (value < 0) value = findSignal(kSignals700, 700, text);
  return value;
}

}  // namespace vask
