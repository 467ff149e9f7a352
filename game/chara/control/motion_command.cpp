/*
 * Translates between command names and the numeric ids used in command streams, and turns real
 * arguments into integer words. Both name lookups share one constant table whose index is the id,
 * so a name found by the first maps back through the second. The encoders keep no state; angles
 * become radians and then take the same path as reals.
 */
#include "game/chara/control/motion_command.h"

#include <cmath>
#include <cstring>

#include "engine/core/value_packing.h"

namespace vask {
namespace {

// Entries must keep the order of MotionCommandId: GOTO is entry 13 here and enumerator 13 there. A
// swapped pair still compiles but loads the wrong command. One entry too few leaves a null at the
// end, which strcmp must not receive.
constexpr const char* kNames[kMotionCommandCount] = {
    "LABEL",
    "MOTION",
    "ADDMOTION",
    "PLAYVOICE",
    "PLAY3D",
    "PLAY3D_NODE",
    "STOP3D_NODE",
    "PLAY2D",
    "SE_STOP",
    "ATTACK_START_1PMODE",
    "ATTACK_END_1PMODE",
    "ATTACK_START",
    "ATTACK_END",
    "GOTO",
    "WAIT",
    "FLAG_ON",
    "FLAG_OFF",
    "INVINCIBLE_ON",
    "INVINCIBLE_OFF",
    "FRAMEWAIT",
    "MOVESTART",
    "MOVEEND",
    "CAMERA",
    "XSCACAMERA",
    "EFFECT",
    "EFFECT2",
    "EFFECT_PARTS",
    "EFFECTSTOP",
    "RIGIDEND",
    "BUTTON_ENABLE",
    "MSPEED",
    "MSPEED_RANDOM",
    "MOVE",
    "MOVEY",
    "MOVEDIRECT",
    "BLEND",
    "PAD",
    "TRIGGER",
    "LANDWAIT",
    "LANDCANCEL",
    "LANDCANCEL2",
    "JUMP",
    "JUMP_NG",
    "SHOT",
    "STOP",
    "PLAYMC",
    "DISPON",
    "DISPOFF",
    "CAMERAEND",
    "COMBO_NEXT",
    "COMBO_LOOP",
    "COMBO_LOOP_START",
    "HITBRANCHSET",
    "HITBRANCHSET2",
    "ENEMYCULLINGSTOP",
    "ENEMYCULLINGSTART",
    "CAMERA_RANDOM",
    "GRAVITYSW",
    "PADHOLD",
    "CAMERA_RESET",
    "CAMERA_NORMAL",
    "REFERENCE_CUT",
    "LOOPLABEL",
    "PADSENSE",
    "ENEMYSTOP",
    "COMMENT",
    "EFFECTSPEED",
    "EFFECTSKIP",
    "DAMAGELEVEL",
    "HOLDJUMP",
    "DRAWPARTS",
    "COMBO_CANCELTYPE",
    "ROTATE",
    "GRAVITY_RATE",
    "MOTION_PARTS",
    "MOTION_PARTS_SPEED",
    "CALLBACK",
    "CALLBACK_I",
    "CALLBACK_F",
    "CALLBACK_S",
    "FACE",
    "FACE_EYE",
    "FACE_MOUTH",
    "ATK_START",
    "ATK_START2",
    "CAMERA_SHAKE",
    "ADDMOTION_STOP",
    "ADDMOTION_SPEED",
    "HOLDJUMP_INSTANT",
    "HOLDJUMP_INSTANT_END",
    "RAYEFFECT",
    "RANDOMSE",
    "BODYPARTS",
    "JUMP_RESET",
    "GROUP_RESET",
    "BREAK",
    "GAP",
    "EFFECTCUT",
    "COMBO_SKIP",
    "WEAPON_BODYPARTS",
    "INTERPOLATE_SKIP",
    "PAD_VIBRATION",
    "CAMERA_EFFECT",
    "RADIAL_BLUR",
    "PARTS_FORCE_DRAW",
    "ATK_EXTENSION",
    "BLEND_RATE_ANIM_STOP",
    "BLEND_RATE_ANIM",
    "COLLISION_ON",
    "COLLISION_OFF",
    "NO_HITBRANCH",
    "CAMERA_SHAKE_START",
    "CAMERA_SHAKE_STOP",
    "COMBO_CORRECT_CUT",
    "END",
    "ATTACK_FAKE_START",
    "POSITION_PARTS",
    "CAMERA_POSITION",
    "CAMERA_END",
    "ATTACK_PARTS_SET",
    "CAMERA_FOV",
    "CAMERA_ZROT",
    "CAMERA_DISTANCE_OFFSET",
    "CAMERA_CONTINUE",
    "RUSH_CAMERA_SHAKE",
    "CAMERA_3D_SHAKE",
};

}  // namespace

std::int32_t motionCommandIdByName(const char* name) {
  if (!name) return -1;
  for (std::int32_t id = 0; id < kMotionCommandCount; ++id) {
    // Whole names are compared, so MOVE does not match MOVEY, and CAMERAEND and CAMERA_END stay
    // distinct.
    if (std::strcmp(kNames[id], name) == 0) return id;
  }
  // buildList in the JSON loader ends its list at this -1.
  return -1;
}

const char* motionCommandName(std::int32_t id) { return id >= 0 && id < kMotionCommandCount ? kNames[id] : nullptr; }

// For example, 1.5 becomes 1500, and -0.0015 becomes -1 rather than -2.
std::int32_t encodeMotionReal(float value) {
  // Past 2^31 the conversion would be undefined: the ends of the range hold.
  return ovn::math::truncateSaturated(value * 1000.0f);
}

// 180 degrees gives about 3.14159 radians, stored as 3141.
std::int32_t encodeMotionAngle(float degrees) { return encodeMotionReal(degrees * (6.2831855f / 360.0f)); }

}  // namespace vask
