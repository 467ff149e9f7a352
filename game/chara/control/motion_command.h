#pragma once
// The motion-command set: the 126 commands of the timed scripts that go
// with a character's motions, their names, and the number encoding of their
// arguments.
//
// A command list runs from an array of 32-bit words. The command at word
// position p is: its id (MotionCommandId), its argument count n, then n
// argument words; the next command is at p + n + 2. END ends a list. LABEL,
// COMBO_LOOP_START and LOOPLABEL define labels 0 to 7 in their first word
// (the rule is scanMotionCommandLabels, engine/app/motion_command_container.h).
//
// Reals, frames and angles are stored as the value x 1000 (radians for
// angles), computed in single precision and truncated toward zero; frames
// count 30 per second.
//
// Threads: constant tables and pure functions, any thread.

#include <cstdint>

namespace vask {

enum class MotionCommandId : std::int32_t {
  LABEL,
  MOTION,
  ADDMOTION,
  PLAYVOICE,
  PLAY3D,
  PLAY3D_NODE,
  STOP3D_NODE,
  PLAY2D,
  SE_STOP,
  ATTACK_START_1PMODE,
  ATTACK_END_1PMODE,
  ATTACK_START,
  ATTACK_END,
  GOTO,
  WAIT,
  FLAG_ON,
  FLAG_OFF,
  INVINCIBLE_ON,
  INVINCIBLE_OFF,
  FRAMEWAIT,
  MOVESTART,
  MOVEEND,
  CAMERA,
  XSCACAMERA,
  EFFECT,
  EFFECT2,
  EFFECT_PARTS,
  EFFECTSTOP,
  RIGIDEND,
  BUTTON_ENABLE,
  MSPEED,
  MSPEED_RANDOM,
  MOVE,
  MOVEY,
  MOVEDIRECT,
  BLEND,
  PAD,
  TRIGGER,
  LANDWAIT,
  LANDCANCEL,
  LANDCANCEL2,
  JUMP,
  JUMP_NG,
  SHOT,
  STOP,
  PLAYMC,
  DISPON,
  DISPOFF,
  CAMERAEND,
  COMBO_NEXT,
  COMBO_LOOP,
  COMBO_LOOP_START,
  HITBRANCHSET,
  HITBRANCHSET2,
  ENEMYCULLINGSTOP,
  ENEMYCULLINGSTART,
  CAMERA_RANDOM,
  GRAVITYSW,
  PADHOLD,
  CAMERA_RESET,
  CAMERA_NORMAL,
  REFERENCE_CUT,
  LOOPLABEL,
  PADSENSE,
  ENEMYSTOP,
  COMMENT,
  EFFECTSPEED,
  EFFECTSKIP,
  DAMAGELEVEL,
  HOLDJUMP,
  DRAWPARTS,
  COMBO_CANCELTYPE,
  ROTATE,
  GRAVITY_RATE,
  MOTION_PARTS,
  MOTION_PARTS_SPEED,
  CALLBACK,
  CALLBACK_I,
  CALLBACK_F,
  CALLBACK_S,
  FACE,
  FACE_EYE,
  FACE_MOUTH,
  ATK_START,
  ATK_START2,
  CAMERA_SHAKE,
  ADDMOTION_STOP,
  ADDMOTION_SPEED,
  HOLDJUMP_INSTANT,
  HOLDJUMP_INSTANT_END,
  RAYEFFECT,
  RANDOMSE,
  BODYPARTS,
  JUMP_RESET,
  GROUP_RESET,
  BREAK,
  GAP,
  EFFECTCUT,
  COMBO_SKIP,
  WEAPON_BODYPARTS,
  INTERPOLATE_SKIP,
  PAD_VIBRATION,
  CAMERA_EFFECT,
  RADIAL_BLUR,
  PARTS_FORCE_DRAW,
  ATK_EXTENSION,
  BLEND_RATE_ANIM_STOP,
  BLEND_RATE_ANIM,
  COLLISION_ON,
  COLLISION_OFF,
  NO_HITBRANCH,
  CAMERA_SHAKE_START,
  CAMERA_SHAKE_STOP,
  COMBO_CORRECT_CUT,
  END,
  ATTACK_FAKE_START,
  POSITION_PARTS,
  CAMERA_POSITION,
  CAMERA_END,
  ATTACK_PARTS_SET,
  CAMERA_FOV,
  CAMERA_ZROT,
  CAMERA_DISTANCE_OFFSET,
  CAMERA_CONTINUE,
  RUSH_CAMERA_SHAKE,
  CAMERA_3D_SHAKE,
};
inline constexpr std::int32_t kMotionCommandCount = 126;

// The id of the command named exactly (case-sensitive) name; -1 for any
// other text, the empty text and null.
std::int32_t motionCommandIdByName(const char* name);
// The command's name; null for an id outside 0 to 125.
const char* motionCommandName(std::int32_t id);

// A real (or frame) as its word: value x 1000 in single precision, truncated
// toward zero. Values beyond the word's range give its nearest end; NaN
// gives 0.
std::int32_t encodeMotionReal(float value);
// An angle in degrees as its word: radians x 1000, as encodeMotionReal.
std::int32_t encodeMotionAngle(float degrees);
// A real word back: word x 0.001.
inline float decodeMotionReal(std::int32_t word) { return static_cast<float>(word) * 0.001f; }

}  // namespace vask
