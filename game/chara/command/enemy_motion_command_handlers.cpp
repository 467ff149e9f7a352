// EnemyMotionCommand: the command handlers, one per command id. A handler
// reads the command's argument words (w0 is the first), acts on the runtime
// and its owner, traces itself, and returns true to go on with the next
// command or false when the list waits or has been redirected (the step's
// rules, enemy_motion_command.cpp). Timed commands wait for their time on
// layer 0 (isDue). Owner operations the owner's class leaves empty make
// their command change nothing.
//
// The JSON lists carry resolved words: motions as motion-table indices,
// effect keys, cue sheets, joints and parts, damage kinds and buttons as
// numbers (motion_command_loader_core.cpp). A label outside 0 to 7, an
// attack slot or attack-id slot outside 0 to 15 and a flag bit outside 0 to
// 63 do nothing.
#include <cmath>
#include <iterator>

#include "engine/core/matrix.h"
#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_packets.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/enemy_side.h"
#include "game/camera/camera_handles.h"
#include "game/chara/command/enemy_motion_command.h"
#include "game/chara/control/motion_command.h"
#include "game/chara/damage/attack_set.h"
#include "game/chara/hero/hero.h"
#include "game/chara/parts/chara_parts_model.h"
#include "game/database/motion_table.h"
#include "game/net/onetime_packet_manager.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "game/ui/vibration_control_task.h"

namespace vask {
namespace {

// Shared by several commands, not only by JUMP: the hero-only ones trace it when the owner is no
// hero, and DRAWPARTS when the owner is neither hero nor mob.
constexpr const char* kSkipText = ": JUMP >> skip no hero";
// Compared in cmdEffect with the command's key word: this one key attaches the effect to part 0,
// while other keys attach it to the model.
constexpr std::int32_t kWeaponKey = 272;
constexpr std::uint32_t kHeroMoving = 0x200u;         // flags3
// Raised on the owner whenever startLayerMotion gets as far as starting a layer 0 motion. The
// added layers and the motions of parts do not raise it.
constexpr std::uint32_t kRootRestart = 0x1u;          // flags2
constexpr std::uint32_t kPadInput = 0x8u;             // flags2 of a model actor
constexpr std::uint32_t kComboCorrectCut = 0x8000u;   // flags2
constexpr std::uint32_t kEnemyMotionHandlersPartsForceDraw = 0x1000u;  // flags2
constexpr std::uint32_t kReferenceCut = 0x10000000u;  // flags
constexpr float kLayerZeroWeight = 0.3f;
// EFFECTSKIP divides its time by this and passes the same value on as the step length, so both
// uses must stay equal.
constexpr float kEffectSkipStep = 1.0f / 30.0f;
constexpr const char* kShakeName = "LANDW1";

// The additive layer of ADDMOTION (0 to 3 above layer 3) and of its stop
// and speed (0 to 4); others fall back to layer 3.
std::int32_t addLayer(std::int32_t offset, std::int32_t highest) {
  // With highest 3, an offset of 2 gives kAddLayer + 2, while 4 or -1 gives kAddLayer itself. With
  // highest 4, an offset of 4 is kept, so the stop and speed commands reach one layer more than
  // ADDMOTION can start.
  return EnemyMotionCommand::kAddLayer + (offset >= 0 && offset <= highest ? offset : 0);
}

// The result lies between 0 and 255 and is never negative: 0x0203 gives 3 and -1 gives 255. That
// is why cmdAtkStart checks its slots only against their upper limits.
std::int32_t lowByte(std::int32_t word) { return word & 0xFF; }

}  // namespace

using E = EnemyMotionCommand;

// The position in this table is the command id that the lists carry, so rows must not be
// reordered, and a new command goes at the end together with a higher kMotionCommandCount. Ids
// that share cmdContinue have no effect and leave no trace; those that share cmdTimed only wait
// for their time.
const E::Handler E::kHandlers[] = {
    &E::cmdContinue,  // 0 LABEL
    &E::cmdMotion,  // 1 MOTION
    &E::cmdAddMotion,  // 2 ADDMOTION
    &E::cmdPlayVoice,  // 3 PLAYVOICE
    &E::cmdPlay3d,  // 4 PLAY3D
    &E::cmdPlay3dNode,  // 5 PLAY3D_NODE
    &E::cmdStop3dNode,  // 6 STOP3D_NODE
    &E::cmdPlay2d,  // 7 PLAY2D
    &E::cmdSeStop,  // 8 SE_STOP
    &E::cmdAttackStart1p,  // 9 ATTACK_START_1PMODE
    &E::cmdAttackEnd1p,  // 10 ATTACK_END_1PMODE
    &E::cmdContinue,  // 11 ATTACK_START
    &E::cmdAttackEnd,  // 12 ATTACK_END
    &E::cmdGoto,  // 13 GOTO
    &E::cmdWait,  // 14 WAIT
    &E::cmdFlagOn,  // 15 FLAG_ON
    &E::cmdFlagOff,  // 16 FLAG_OFF
    &E::cmdInvincibleOn,  // 17 INVINCIBLE_ON
    &E::cmdInvincibleOff,  // 18 INVINCIBLE_OFF
    &E::cmdFrameWait,  // 19 FRAMEWAIT
    &E::cmdMoveStart,  // 20 MOVESTART
    &E::cmdMoveEnd,  // 21 MOVEEND
    &E::cmdTimed,  // 22 CAMERA
    &E::cmdTimed,  // 23 XSCACAMERA
    &E::cmdEffect,  // 24 EFFECT
    &E::cmdEffect2,  // 25 EFFECT2
    &E::cmdEffectParts,  // 26 EFFECT_PARTS
    &E::cmdEffectStop,  // 27 EFFECTSTOP
    &E::cmdRigidEnd,  // 28 RIGIDEND
    &E::cmdButtonEnable,  // 29 BUTTON_ENABLE
    &E::cmdMotionSpeed,  // 30 MSPEED
    &E::cmdMotionSpeedRandom,  // 31 MSPEED_RANDOM
    &E::cmdMove,  // 32 MOVE
    &E::cmdMoveY,  // 33 MOVEY
    &E::cmdMoveDirect,  // 34 MOVEDIRECT
    &E::cmdBlend,  // 35 BLEND
    &E::cmdPad,  // 36 PAD
    &E::cmdTrigger,  // 37 TRIGGER
    &E::cmdLandWait,  // 38 LANDWAIT
    &E::cmdLandCancel,  // 39 LANDCANCEL
    &E::cmdLandCancel2,  // 40 LANDCANCEL2
    &E::cmdJump,  // 41 JUMP
    &E::cmdJumpNg,  // 42 JUMP_NG
    &E::cmdContinue,  // 43 SHOT
    &E::cmdStop,  // 44 STOP
    &E::cmdPlayMc,  // 45 PLAYMC
    &E::cmdDispOn,  // 46 DISPON
    &E::cmdDispOff,  // 47 DISPOFF
    &E::cmdTimed,  // 48 CAMERAEND
    &E::cmdComboNext,  // 49 COMBO_NEXT
    &E::cmdComboLoop,  // 50 COMBO_LOOP
    &E::cmdComboLoopStart,  // 51 COMBO_LOOP_START
    &E::cmdHitBranchSet,  // 52 HITBRANCHSET
    &E::cmdHitBranchSet2,  // 53 HITBRANCHSET2
    &E::cmdEnemyCullingStop,  // 54 ENEMYCULLINGSTOP
    &E::cmdEnemyCullingStart,  // 55 ENEMYCULLINGSTART
    &E::cmdCameraRandom,  // 56 CAMERA_RANDOM
    &E::cmdGravitySw,  // 57 GRAVITYSW
    &E::cmdPadHold,  // 58 PADHOLD
    &E::cmdContinue,  // 59 CAMERA_RESET
    &E::cmdContinue,  // 60 CAMERA_NORMAL
    &E::cmdReferenceCut,  // 61 REFERENCE_CUT
    &E::cmdLoopLabel,  // 62 LOOPLABEL
    &E::cmdPadSense,  // 63 PADSENSE
    &E::cmdEnemyStop,  // 64 ENEMYSTOP
    &E::cmdContinue,  // 65 COMMENT
    &E::cmdEffectSpeed,  // 66 EFFECTSPEED
    &E::cmdEffectSkip,  // 67 EFFECTSKIP
    &E::cmdDamageLevel,  // 68 DAMAGELEVEL
    &E::cmdHoldJump,  // 69 HOLDJUMP
    &E::cmdDrawParts,  // 70 DRAWPARTS
    &E::cmdComboCancelType,  // 71 COMBO_CANCELTYPE
    &E::cmdRotate,  // 72 ROTATE
    &E::cmdGravityRate,  // 73 GRAVITY_RATE
    &E::cmdMotionParts,  // 74 MOTION_PARTS
    &E::cmdMotionPartsSpeed,  // 75 MOTION_PARTS_SPEED
    &E::cmdCallback,  // 76 CALLBACK
    &E::cmdCallbackInt,  // 77 CALLBACK_I
    &E::cmdCallbackFloat,  // 78 CALLBACK_F
    &E::cmdCallbackHash,  // 79 CALLBACK_S
    &E::cmdFace,  // 80 FACE
    &E::cmdFaceEye,  // 81 FACE_EYE
    &E::cmdFaceMouth,  // 82 FACE_MOUTH
    &E::cmdAtkStart,  // 83 ATK_START
    &E::cmdAtkStart,  // 84 ATK_START2
    &E::cmdCameraShake,  // 85 CAMERA_SHAKE
    &E::cmdAddMotionStop,  // 86 ADDMOTION_STOP
    &E::cmdAddMotionSpeed,  // 87 ADDMOTION_SPEED
    &E::cmdHoldJumpInstant,  // 88 HOLDJUMP_INSTANT
    &E::cmdHoldJumpInstantEnd,  // 89 HOLDJUMP_INSTANT_END
    &E::cmdRayEffect,  // 90 RAYEFFECT
    &E::cmdRandomSe,  // 91 RANDOMSE
    &E::cmdBodyParts,  // 92 BODYPARTS
    &E::cmdJumpReset,  // 93 JUMP_RESET
    &E::cmdGroupReset,  // 94 GROUP_RESET
    &E::cmdBreak,  // 95 BREAK
    &E::cmdGap,  // 96 GAP
    &E::cmdEffectCut,  // 97 EFFECTCUT
    &E::cmdComboSkip,  // 98 COMBO_SKIP
    &E::cmdWeaponBodyParts,  // 99 WEAPON_BODYPARTS
    &E::cmdInterpolateSkip,  // 100 INTERPOLATE_SKIP
    &E::cmdPadVibration,  // 101 PAD_VIBRATION
    &E::cmdCameraEffect,  // 102 CAMERA_EFFECT
    &E::cmdRadialBlur,  // 103 RADIAL_BLUR
    &E::cmdPartsForceDraw,  // 104 PARTS_FORCE_DRAW
    &E::cmdAtkExtension,  // 105 ATK_EXTENSION
    &E::cmdBlendRateAnimStop,  // 106 BLEND_RATE_ANIM_STOP
    &E::cmdBlendRateAnim,  // 107 BLEND_RATE_ANIM
    &E::cmdCollisionOn,  // 108 COLLISION_ON
    &E::cmdCollisionOff,  // 109 COLLISION_OFF
    &E::cmdNoHitBranch,  // 110 NO_HITBRANCH
    &E::cmdContinue,  // 111 CAMERA_SHAKE_START
    &E::cmdCameraShakeStop,  // 112 CAMERA_SHAKE_STOP
    &E::cmdComboCorrectCut,  // 113 COMBO_CORRECT_CUT
    &E::cmdEnd,  // 114 END
    &E::cmdContinue,  // 115 ATTACK_FAKE_START
    &E::cmdContinue,  // 116 POSITION_PARTS
    &E::cmdContinue,  // 117 CAMERA_POSITION
    &E::cmdContinue,  // 118 CAMERA_END
    &E::cmdAttackPartsSet,  // 119 ATTACK_PARTS_SET
    &E::cmdContinue,  // 120 CAMERA_FOV
    &E::cmdContinue,  // 121 CAMERA_ZROT
    &E::cmdContinue,  // 122 CAMERA_DISTANCE_OFFSET
    &E::cmdContinue,  // 123 CAMERA_CONTINUE
    &E::cmdContinue,  // 124 RUSH_CAMERA_SHAKE
    &E::cmdContinue,  // 125 CAMERA_3D_SHAKE
};

// Stands in for commands that this runtime passes over, so their argument words are not read. The
// assertion compares only the number of rows with the number of ids: two swapped rows still
// compile.
bool E::cmdContinue(const MotionCommandArgs&) {
  static_assert(std::size(kHandlers) == kMotionCommandCount, "one handler per command id");
  return true;
}

// ---- Motions ----------------------------------------------------------------------------------

bool E::startLayerMotion(std::int32_t motion, float start, float end, bool loop, const char* format) {
  // Starts a motion on layer 0 and leaves its range in motionStart_ and motionEnd_, where a later
  // WAIT finds it. Without a model nothing changes, not even the range of the motion before. The
  // result tells whether layer 0 holds a motion afterwards.
  AnimatedModel* model = slotModel();
  if (!model) return false;
  motionStart_ = start;
  motionEnd_ = end;
  trace_.setLineColor(kMotionColor);
  // The table may have no name for the index, and a null pointer must not reach the %s of the
  // format, so an empty text takes its place.
  const char* name = MotionTable::nameAt(motion);
  trace_.print(format, name ? name : "", static_cast<double>(start), static_cast<double>(end));
  model->playMotion(0, motion, kLayerZeroWeight, start, end, loop, true);
  // A negative motion id on the layer after playMotion means that nothing was started.
  const bool playing = model->getMotionId(0) >= 0;
  if (!playing) {
    // A motion the model lacks: every later timed command is due at once.
    motionStart_ = 0.0f;
    motionEnd_ = 0.0f;
  }
  // A negative end asks for the motion's own last frame. Start 10 and end -1 on a motion whose
  // last frame is 60 give the range 10 to 60. If the last frame reads 0 or less, the end becomes
  // the start, here 10. The zero range set for a lacking motion is not negative and passes through
  // unchanged.
  if (motionEnd_ < 0.0f) {
    const float last = model->getMotionEndFrame(0);
    motionEnd_ = last <= 0.0f ? motionStart_ : last;
  }
  model->setMotionFrame(0, motionStart_);
  // A new motion runs at normal speed, whatever an earlier MSPEED had set, so an MSPEED has to
  // follow the MOTION that it is meant to change.
  model->setMotionSpeed(0, 1.0f);
  // Either flag makes the motion cut in without a blend. kFlagHold is used up here and works for
  // one motion, while kFlagInterpolateSkip stays set and affects the motions after this one too.
  if (flag(kFlagInterpolateSkip) || flag(kFlagHold)) {
    model->setBlendTime(0.0f);
    setFlag(kFlagHold, false);
  } else {
    model->setBlendTime(blendTime_);
  }
  // The restart bit and the face update are also applied when the model lacks the motion, because
  // the function does not leave early in that case.
  if (ActorBase* actor = owner()) actor->addFlags2(kRootRestart);
  if (ActorSimpleModel* modelActor = modelOwner()) modelActor->faceUpdate(motion, 1.0f);
  // Starts at the first frame of the new range, so no frame of the replaced motion is carried
  // over.
  previousFrame_ = motionStart_;
  return playing;
}

bool E::cmdMotion(const MotionCommandArgs& args) {
  // Word 1 is the loop switch and stands before the start and end in words 2 and 3. The result is
  // dropped on purpose of the flow: with no model or a lacking motion the list still goes on.
  startLayerMotion(args.word(0), args.real(2), args.real(3), args.word(1) != 0, ": MOTION %s %.2f,%.2f");
  return true;
}

bool E::cmdAddMotion(const MotionCommandArgs& args) {
  // Works like startLayerMotion on one of the added layers, but with full weight and without
  // touching the blend time, the restart bit or the hold flag.
  AnimatedModel* model = slotModel();
  if (!model) return true;
  const std::int32_t layer = addLayer(args.word(1), 3);
  const std::int32_t motion = args.word(0);
  // The added motion takes over the range that WAIT uses, although timed commands are measured on
  // layer 0. After an ADDMOTION that ends at 20, a WAIT is due when layer 0 reaches 20, and the
  // end of the MOTION before it is forgotten.
  motionStart_ = args.real(3);
  motionEnd_ = args.real(4);
  trace_.setLineColor(kAddMotionColor);
  const char* name = MotionTable::nameAt(motion);
  trace_.print(": MOTION %s %.2f,%.2f", name ? name : "", static_cast<double>(motionStart_),
               static_cast<double>(motionEnd_));
  model->playMotion(layer, motion, 1.0f, motionStart_, motionEnd_, args.word(2) != 0, false);
  // The same rule as for layer 0, with the last frame taken from the added layer: start 5 and end
  // -1 on a motion of 30 frames give an end of 30.
  if (motionEnd_ < 0.0f) {
    const float last = model->getMotionEndFrame(layer);
    motionEnd_ = last <= 0.0f ? motionStart_ : last;
  }
  model->setMotionFrame(layer, motionStart_);
  // Resets what an earlier ADDMOTION_SPEED left on this layer, so the speed command belongs after
  // the ADDMOTION.
  model->setMotionSpeed(layer, 1.0f);
  if (ActorSimpleModel* modelActor = modelOwner()) modelActor->hook254(motion, layer);
  previousFrame_ = motionStart_;
  return true;
}

bool E::cmdAddMotionStop(const MotionCommandArgs& args) {
  // The offset must be the one the ADDMOTION was given. Offsets outside 0 to 4 stop the first
  // added layer instead of being refused.
  if (AnimatedModel* model = slotModel()) model->stopMotion(addLayer(args.word(0), 4));
  return true;
}

bool E::cmdAddMotionSpeed(const MotionCommandArgs& args) {
  trace_.print(": ADDMOTION_SPEED %.2f %.2f", static_cast<double>(args.word(0)), static_cast<double>(args.real(1)));
  if (AnimatedModel* model = slotModel()) model->setMotionSpeed(addLayer(args.word(0), 4), args.real(1));
  return true;
}

bool E::cmdMotionSpeed(const MotionCommandArgs& args) {
  // The time test stands ahead of the trace and the change, as in most timed commands here: while
  // the list waits the handler has no effect, and the trace appears once the command is due.
  if (!isDue(args.real(0))) return false;
  trace_.print(": MSPEED %.2f %.2f", static_cast<double>(args.real(0)), static_cast<double>(args.real(1)));
  if (AnimatedModel* model = slotModel()) model->setMotionSpeed(0, args.real(1));
  return true;
}

bool E::cmdMotionSpeedRandom(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": MSPEED_RANDOM %.2f %.2f", static_cast<double>(args.real(1)), static_cast<double>(args.real(2)));
  // The number is drawn only once the command is due, so waiting steps use up no random values,
  // and the speed then stays as drawn.
  if (AnimatedModel* model = slotModel()) model->setMotionSpeed(0, ovn::randomFloatRange(args.real(1), args.real(2)));
  return true;
}

bool E::cmdMotionParts(const MotionCommandArgs& args) {
  trace_.print(": MOTION_PARTS %d %d", args.word(0), args.word(1));
  ActorSimpleModel* modelActor = modelOwner();
  // A missing part is passed over like a missing owner: the command has been traced, nothing plays
  // and the list goes on.
  CharaPartsModel* parts = modelActor ? modelActor->getPart(args.word(0), -1) : nullptr;
  if (!parts) return true;
  AnimatedModel& model = parts->model();
  float blend = args.real(6);
  // A blend of 0 or less first stops what the part is playing, so that the new motion does not
  // start out of the old one. The test reads the command's own word, so a blend that the flags set
  // to 0 further down does not stop the old motion.
  if (blend <= 0.0f) model.stopMotion(0);
  const float start = args.real(3);
  model.playMotion(0, args.word(1), 1.0f, start, args.real(4), args.word(2) != 0, true);
  model.setMotionFrame(0, start);
  model.setMotionSpeed(0, args.real(5));
  // The same two flags as for layer 0, but kFlagHold is only read here. It stays set, so the next
  // MOTION still finds it.
  if (flag(kFlagInterpolateSkip) || flag(kFlagHold)) blend = 0.0f;
  model.setBlendTime(blend);
  return true;
}

bool E::cmdMotionPartsSpeed(const MotionCommandArgs& args) {
  trace_.print(": MOTION_PARTS_SPEED %.2f", static_cast<double>(args.real(1)));
  ActorSimpleModel* modelActor = modelOwner();
  if (CharaPartsModel* parts = modelActor ? modelActor->getPart(args.word(0), -1) : nullptr) {
    parts->model().setMotionSpeed(0, args.real(1));
  }
  return true;
}

bool E::cmdBlendRateAnimStop(const MotionCommandArgs& args) {
  trace_.print(": BLEND_RATE_ANIM_STOP %d %2.2f", args.word(0), static_cast<double>(args.real(1)));
  ActorSimpleModel* model = modelOwner();
  // There are four ramps, 0 to 3. Another index has been traced by now but changes nothing.
  const std::int32_t index = args.word(0);
  if (!model || index < 0 || index > 3) return true;
  // The ramp is copied, changed and written back whole, so the fields the command does not name,
  // target and rate, keep their values.
  ActorSimpleModel::LayerRamp ramp = model->getLayerRamp(index);
  // A negative word leaves the weight where it is: with a weight of 0.4, a word of -1 keeps 0.4
  // and a word of 0 sets it to 0.
  if (args.real(1) >= 0.0f) ramp.weight = args.real(1);
  ramp.mode = ActorSimpleModel::kRampSetOnce;
  model->setLayerRamp(index, ramp);
  return true;
}

bool E::cmdBlendRateAnim(const MotionCommandArgs& args) {
  trace_.print(": BLEND_RATE_ANIM %d %2.2f %2.2f %2.2f", args.word(0), static_cast<double>(args.real(1)),
               static_cast<double>(args.real(2)), static_cast<double>(args.real(3)));
  ActorSimpleModel* model = modelOwner();
  const std::int32_t index = args.word(0);
  if (!model || index < 0 || index > 3) return true;
  ActorSimpleModel::LayerRamp ramp = model->getLayerRamp(index);
  ramp.weight = args.real(1);
  ramp.target = args.real(2);
  // The word gives the size of the step and the sign comes from the direction: from 1.0 to 0.0
  // with 0.1 the rate is -0.1, from 0.0 to 1.0 it is 0.1. The word itself has to be positive,
  // since a negative one would lead away from the target.
  ramp.rate = ramp.weight > ramp.target ? -args.real(3) : args.real(3);
  ramp.mode = ActorSimpleModel::kRampRunning;
  model->setLayerRamp(index, ramp);
  return true;
}

// ---- Waits, loops, branches ---------------------------------------------------------------

bool E::cmdTimed(const MotionCommandArgs& args) { return isDue(args.real(0)); }

bool E::cmdSeStop(const MotionCommandArgs& args) {
  // Only the wait and the trace belong to this command: no sound is touched here.
  if (!isDue(args.real(0))) return false;
  trace_.print(": PLAYSTOP");
  return true;
}

bool E::cmdCameraRandom(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": RANDOM_CAMERA %.2f", static_cast<double>(args.real(0)));
  return true;
}

bool E::cmdRandomSe(const MotionCommandArgs& args) {
  // The sound manager's random cue answers with an empty handle: nothing
  // plays, only the wait remains.
  if (!isDue(args.real(0))) return false;
  trace_.print(": PLAY_RANDOMSE");
  return true;
}

bool E::cmdWait(const MotionCommandArgs&) {
  // WAIT has no time of its own. It uses the end left by the last MOTION or ADDMOTION: after a
  // MOTION from 0 to 45 it is due at 45, after a motion the model lacks it is due at 0.
  if (!isDue(motionEnd_)) return false;
  trace_.print(": WAIT %.2f ", static_cast<double>(motionEnd_));
  return true;
}

bool E::cmdFrameWait(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": FRAMEWAIT %.2f", static_cast<double>(args.real(0)));
  return true;
}

bool E::cmdGoto(const MotionCommandArgs& args) {
  trace_.print(": GOTO %d", args.word(0));
  std::int32_t target = 0;
  // This handler sets position_ itself on every path, jump or not, whereas handlers such as
  // cmdLoopLabel return true and leave it alone. A new path added here must move it too.
  const bool known = labelPosition(args.word(0), target);
  // The counter is touched only while LOOPLABEL has armed it, because the flag is tested first.
  // Once it has run out, the flag is cleared and the list leaves the loop. Without an armed
  // counter the jump is taken each time.
  if (flag(kFlagLoopCounter) && countDown(loopCounter_) <= 0) {
    setFlag(kFlagLoopCounter, false);
    // Steps over this command: its argument words and two words more, so 3 for a GOTO with one
    // argument.
    position_ += argumentCount_ + 2;
  } else if (known) {
    position_ = target;
  } else {
    // An unknown label is stepped over like a finished loop, so the list cannot stick at the
    // command.
    position_ += argumentCount_ + 2;
  }
  return true;
}

bool E::cmdLoopLabel(const MotionCommandArgs& args) {
  trace_.print(": LOOP_LABEL %d", args.word(1));
  // There is one counter for the whole runtime, used by GOTO and HOLDJUMP alike. A second
  // LOOPLABEL inside a running loop overwrites what was left of the first, so counted loops cannot
  // be nested.
  loopCounter_ = args.word(1);
  setFlag(kFlagLoopCounter, true);
  return true;
}

bool E::cmdComboLoop(const MotionCommandArgs& args) {
  // The loop goes back only if kFlagComboLoop has been set since the last pass. The flag is used
  // up here, so each further round needs it set anew; without it the counter is left alone and the
  // list goes on.
  if (flag(kFlagComboLoop)) {
    setFlag(kFlagComboLoop, false);
    std::int32_t target = 0;
    // The count goes down before the label is looked up, so a label that is not known still uses
    // up one round.
    if (countDown(comboCounter_) > 0 && labelPosition(args.word(0), target)) {
      position_ = target;
      // The list has been redirected, so the handler answers false. The trace below therefore
      // marks only the passes that leave the loop.
      return false;
    }
  }
  trace_.print(": COMBO_LOOP");
  return true;
}

bool E::cmdComboLoopStart(const MotionCommandArgs& args) {
  trace_.print(": COMBO_LOOP_START %d", args.word(1));
  // Only the count is stored. Whether COMBO_LOOP goes back also depends on kFlagComboLoop, which
  // is not set here.
  comboCounter_ = args.word(1);
  return true;
}

bool E::cmdComboNext(const MotionCommandArgs&) {
  trace_.print(": COMBO_NEXT");
  // COMBO_CANCELTYPE clears this flag again, so the order of the two commands in a list matters.
  setFlag(kFlagComboNext, true);
  return true;
}

bool E::cmdHoldJump(const MotionCommandArgs& args) {
  const ActorSimpleModel* model = modelOwner();
  const ControllerBase* controller = model ? model->getController() : nullptr;
  if (!controller) return true;
  // Word 1 is a mask, and one pressed button out of it is enough: with mask 0x3, a pad that
  // reports only 0x1 counts as held.
  const bool held = (controller->getCommandInput().getButtons() & static_cast<std::uint32_t>(args.word(1))) != 0;
  // Word 2 chooses the condition. If it is not 0, the jump is made while the button is held; if it
  // is 0, the jump is made while the button is up. Otherwise the list goes on.
  if (args.word(2) != 0 ? !held : held) return true;
  // Shares the counter of LOOPLABEL with GOTO. It is counted only after the button condition has
  // been met, so passes that would not jump cost no round. When it runs out, the flag is cleared
  // and the list goes on past the command.
  if (flag(kFlagLoopCounter) && countDown(loopCounter_) < 1) {
    setFlag(kFlagLoopCounter, false);
    return true;
  }
  std::int32_t target = 0;
  if (!labelPosition(args.word(0), target)) return true;
  position_ = target;
  trace_.print(": HOLD_JUMP");
  return false;
}

bool E::cmdStop(const MotionCommandArgs&) {
  trace_.print(": STOP");
  // The halted flag is what sets this apart from BREAK, which also answers false but leaves no
  // mark behind. Neither calls stop(), as END does.
  setFlag(kFlagHalted, true);
  return false;
}

bool E::cmdBreak(const MotionCommandArgs&) {
  trace_.print(": BREAK");
  return false;
}

bool E::cmdEnd(const MotionCommandArgs&) {
  trace_.print(": END");
  trace_.setLineColor(kTimeColor);
  // Printed ahead of stop(), so the total does not depend on what stop() leaves in totalTime_.
  trace_.print("[TOTAL Time] %.2f", static_cast<double>(totalTime_));
  stop(1, false, 0);
  return false;
}

bool E::cmdPlayMc(const MotionCommandArgs& args) {
  trace_.print(": PLAYMC");
  // A list no source holds is passed over, so the list goes on.
  return !playById(static_cast<std::uint32_t>(args.word(0)), kBranchStopMode, true, true);
}

bool E::cmdNoHitBranch(const MotionCommandArgs& args) {
  trace_.print(": NO_HITBRANCH");
  // A living hit target means that a hit was recorded, and the list goes on. Otherwise the list in
  // word 0 takes over, and if it is not found this list goes on as after PLAYMC. HITBRANCHSET
  // without 0x10 and HITBRANCHSET2 release the target, so hits from before them do not count.
  if (hitTarget_.isAlive()) return true;
  return !playById(static_cast<std::uint32_t>(args.word(0)), kBranchStopMode, true, true);
}

bool E::cmdPadHold(const MotionCommandArgs& args) {
  const ActorSimpleModel* model = modelOwner();
  const ControllerBase* controller = model ? model->getController() : nullptr;
  // An owner without a controller is treated as a button that is not held, so the list goes on.
  // One pressed button of the mask in word 0 is enough to count as held.
  if (!controller || !(controller->getCommandInput().getButtons() & static_cast<std::uint32_t>(args.word(0)))) {
    if (model) trace_.print(": PADHOLD > OFF");
    return true;
  }
  trace_.print(": PADHOLD > ON");
  // While held, the list in word 1 takes over and the handler answers false. A list that is not
  // found gives true, and this one continues.
  return !playById(static_cast<std::uint32_t>(args.word(1)), kBranchStopMode, true, true);
}

bool E::cmdLandWait(const MotionCommandArgs&) {
  trace_.print(": LANDWAIT");
  const ActorBase* actor = owner();
  // Without an owner there is no landing to wait for, so the list goes on instead of standing here
  // for good. The trace above comes before this test and is printed on waiting tries too.
  return !actor || actor->isOnGround();
}

bool E::cmdLandCancel(const MotionCommandArgs& args) {
  trace_.print(": LANDCANCEL");
  // Nothing is played yet: the command stores the list, arms the landing flag and starts the timer
  // at 0. A second LANDCANCEL replaces the stored list and starts the timer again.
  landCancelList_ = static_cast<std::uint32_t>(args.word(0));
  setFlag(kFlagLandArmed, true);
  landTimer_ = 0.0f;
  return true;
}

bool E::cmdLandCancel2(const MotionCommandArgs& args) {
  trace_.print(": LANDCANCEL_2");
  landCancelList_ = static_cast<std::uint32_t>(args.word(0));
  // The one difference from LANDCANCEL: a second word is stored along with the list.
  landCancelEffect_ = static_cast<std::uint32_t>(args.word(1));
  setFlag(kFlagLandArmed, true);
  landTimer_ = 0.0f;
  return true;
}

bool E::cmdHitBranchSet(const MotionCommandArgs& args) {
  trace_.print(": HITBRANCH_SET");
  // Arms the branch and stores the list for it; the command itself redirects nothing and does not
  // wait. A later HITBRANCHSET or HITBRANCHSET2 replaces the stored list, kind and form.
  setFlag(kFlagHitBranch, true);
  hitBranchList_ = static_cast<std::uint32_t>(args.word(0));
  hitBranchSecondForm_ = 0;
  hitTargetFlag_ = 0;
  // Word 1 carries two things: bit 0x10 keeps the target hit so far, and the low four bits give
  // the kind. So 0x12 is kind 2 with the old target kept, and 0x02 is kind 2 with the target
  // released.
  if (!(args.word(1) & 0x10)) hitTarget_.release();
  hitBranchKind_ = args.word(1) & 0xF;
  return true;
}

bool E::cmdHitBranchSet2(const MotionCommandArgs& args) {
  trace_.print(": HITBRANCH_SET2");
  setFlag(kFlagHitBranch, true);
  hitBranchList_ = static_cast<std::uint32_t>(args.word(0));
  // Here the whole word is the kind, so bit 0x10 does not keep the target as in HITBRANCHSET: the
  // target is released in any case. hitBranchSecondForm_ tells the two forms apart later.
  hitBranchKind_ = args.word(1);
  hitBranchSecondForm_ = 1;
  hitTargetFlag_ = 0;
  hitTarget_.release();
  return true;
}

bool E::cmdHoldJumpInstant(const MotionCommandArgs& args) {
  // Unlike HOLDJUMP, which tests the buttons once when the list reaches it, this stores the
  // condition and arms it with kFlagPadHold. The words are ordered differently too: buttons,
  // condition, then the list to play, which is a list id and not a label.
  padHoldButtons_ = static_cast<std::uint32_t>(args.word(0));
  padHoldCondition_ = args.word(1) != 0 ? 1 : 0;
  padHoldList_ = static_cast<std::uint32_t>(args.word(2));
  setFlag(kFlagPadHold, true);
  return true;
}

bool E::cmdHoldJumpInstantEnd(const MotionCommandArgs&) {
  // Only the flag is cleared. The stored buttons, condition and list stay behind without effect
  // until HOLDJUMP_INSTANT writes them anew.
  setFlag(kFlagPadHold, false);
  return true;
}

// ---- Flags --------------------------------------------------------------------------------------

bool E::cmdFlagOn(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": FLAG_ON %.2f %d", static_cast<double>(args.real(0)), args.word(1));
  // The bit number comes from the list as it is, so the range test must stay ahead of setFlag. A
  // number such as 64 or -1 is traced and then ignored.
  if (args.word(1) >= 0 && args.word(1) < 64) setFlag(args.word(1), true);
  return true;
}

bool E::cmdFlagOff(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": FLAG_OFF %.2f %d", static_cast<double>(args.real(0)), args.word(1));
  if (args.word(1) >= 0 && args.word(1) < 64) setFlag(args.word(1), false);
  return true;
}

bool E::cmdTrigger(const MotionCommandArgs& args) {
  trace_.print(": TRIGGER");
  setFlag(kFlagTrigger, args.word(0) != 0);
  return true;
}

bool E::cmdComboSkip(const MotionCommandArgs& args) {
  trace_.print(": COMBOSKIP %d", args.word(0));
  setFlag(kFlagComboSkip, args.word(0) != 0);
  return true;
}

bool E::cmdInterpolateSkip(const MotionCommandArgs& args) {
  trace_.print(args.word(0) != 0 ? ": INTERPOLATE_SKIP ON" : ": INTERPOLATE_SKIP OFF");
  // Remains set for the motions that follow until the command is given with 0. Both
  // startLayerMotion and cmdMotionParts read it and then play without a blend.
  setFlag(kFlagInterpolateSkip, args.word(0) != 0);
  return true;
}

bool E::cmdComboCancelType(const MotionCommandArgs& args) {
  trace_.print(": COMBO_CANCEL %d %d %d", args.word(0), args.word(1), args.word(2));
  // The three words replace the whole set of types: 1 0 1 turns types 1 and 3 on and type 2 off,
  // whatever was set before.
  setFlag(kFlagCancelType1, args.word(0) != 0);
  setFlag(kFlagCancelType2, args.word(1) != 0);
  setFlag(kFlagCancelType3, args.word(2) != 0);
  // A hero's combo-cancel field returns to 0 with the hero's combo parts.
  setFlag(kFlagComboNext, false);
  return true;
}

bool E::cmdBlend(const MotionCommandArgs& args) {
  trace_.print(": BLEND %.2f", static_cast<double>(args.real(0)));
  // A negative word returns to the default time, while 0 is kept and means no blend. The value is
  // only stored: the next MOTION reads it, and a motion that is already running is not changed.
  blendTime_ = args.real(0) < 0.0f ? kDefaultBlendTime : args.real(0);
  return true;
}

bool E::cmdPad(const MotionCommandArgs& args) {
  trace_.print(": PAD %d", args.word(0));
  ActorSimpleModel* model = modelOwner();
  // The runtime flag and the actor's bit change together, so without a model actor neither is
  // touched.
  if (!model) return true;
  setFlag(kFlagPad, args.word(0) != 0);
  if (args.word(0) != 0) {
    model->addFlags2(kPadInput);
  } else {
    model->removeFlags2(kPadInput);
  }
  return true;
}

// ---- The owner ------------------------------------------------------------------------------

bool E::cmdInvincibleOn(const MotionCommandArgs&) {
  trace_.print(": INVINCIBLE ON");
  if (ActorBase* actor = owner()) actor->addActorFlags(ActorBase::kActorInvincible);
  return true;
}

bool E::cmdInvincibleOff(const MotionCommandArgs&) {
  trace_.print(": INVINCIBLE OFF");
  if (ActorBase* actor = owner()) actor->removeActorFlags(ActorBase::kActorInvincible);
  return true;
}

bool E::cmdMoveStart(const MotionCommandArgs&) {
  ActorBase* actor = owner();
  // The hero test also covers a missing owner: the pointer is used below only after isHeroActor
  // has accepted it.
  trace_.print(isHeroActor(actor) ? ": MOVESTART" : kSkipText);
  if (isHeroActor(actor)) actor->addFlags3(kHeroMoving);
  return true;
}

bool E::cmdMoveEnd(const MotionCommandArgs&) {
  ActorBase* actor = owner();
  trace_.print(isHeroActor(actor) ? ": MOVEEND" : kSkipText);
  if (isHeroActor(actor)) actor->removeFlags3(kHeroMoving);
  return true;
}

bool E::cmdRigidEnd(const MotionCommandArgs&) {
  ActorBase* actor = owner();
  if (!isHeroActor(actor)) {
    trace_.print(kSkipText);
    return true;
  }
  // Mode 18 only keeps the trace quiet. The change to mode 3 is asked for in either case, and
  // setActionModeUnlessLocked decides about it.
  if (actor->getActionMode() != 18) trace_.print(": RIGID_END");
  setActionModeUnlessLocked(actor, 3);
  return true;
}

bool E::cmdButtonEnable(const MotionCommandArgs&) {
  ActorBase* actor = owner();
  trace_.print(isHeroActor(actor) ? ": BUTTON_ENABLE" : kSkipText);
  if (isHeroActor(actor)) setActionModeUnlessLocked(actor, 5);
  return true;
}

bool E::cmdGap(const MotionCommandArgs&) {
  trace_.print(": GAP");
  // Not limited to heroes, unlike RIGIDEND and BUTTON_ENABLE.
  setActionModeUnlessLocked(owner(), 8);
  return true;
}

bool E::cmdDispOn(const MotionCommandArgs&) {
  trace_.print(": DISPON");
  // Whatever the command's name suggests, the state changed is whether the owner can be
  // controlled. DISPOFF takes it away in the same way.
  if (ActorBase* actor = owner()) actor->setControllable(true);
  return true;
}

bool E::cmdDispOff(const MotionCommandArgs&) {
  trace_.print(": DISPOFF");
  if (ActorBase* actor = owner()) actor->setControllable(false);
  return true;
}

bool E::cmdDamageLevel(const MotionCommandArgs& args) {
  trace_.print(": DAMAGE_LEVEL %d", args.word(0));
  if (ActorBase* actor = owner()) actor->setArmorLevel(args.word(0));
  return true;
}

bool E::cmdRotate(const MotionCommandArgs& args) {
  trace_.print(": ROTATE");
  ActorBase* actor = owner();
  if (!actor) return true;
  ovn::math::Vector4 rotation = actor->getRotation();
  // The word is added to the present angle, not set in its place. The wrap keeps the sum within
  // half a turn to either side: 3.0 plus 0.5 gives 3.5, which is stored as about -2.78.
  rotation.y = ovn::math::wrapAngleToPi(rotation.y + args.real(0));
  actor->setRotation(rotation);
  return true;
}

bool E::cmdCollisionOn(const MotionCommandArgs&) {
  trace_.print(": COLLISION ON");
  if (ActorBase* actor = owner()) actor->setCollisionEnabled(true);
  return true;
}

bool E::cmdCollisionOff(const MotionCommandArgs&) {
  trace_.print(": COLLISION OFF");
  if (ActorBase* actor = owner()) actor->setCollisionEnabled(false);
  return true;
}

bool E::cmdReferenceCut(const MotionCommandArgs& args) {
  trace_.print(": REFERENCE_CUT %d", args.word(0));
  if (ActorSimpleModel* model = modelOwner()) {
    // This bit lives in the actor flags, not in flags2 as those of PARTS_FORCE_DRAW and
    // COMBO_CORRECT_CUT do, so the calls differ although the three handlers look alike.
    if (args.word(0) != 0) {
      model->addActorFlags(kReferenceCut);
    } else {
      model->removeActorFlags(kReferenceCut);
    }
  }
  return true;
}

bool E::cmdPartsForceDraw(const MotionCommandArgs& args) {
  trace_.print(": PARTS_DRAW_FORCE %d", args.word(0));
  if (ActorSimpleModel* model = modelOwner()) {
    if (args.word(0) != 0) {
      model->addFlags2(kEnemyMotionHandlersPartsForceDraw);
    } else {
      model->removeFlags2(kEnemyMotionHandlersPartsForceDraw);
    }
  }
  return true;
}

bool E::cmdComboCorrectCut(const MotionCommandArgs& args) {
  trace_.print(": COMBO_CORRECT_CUT");
  if (ActorSimpleModel* model = modelOwner()) {
    if (args.word(0) != 0) {
      model->addFlags2(kComboCorrectCut);
    } else {
      model->removeFlags2(kComboCorrectCut);
    }
  }
  return true;
}

bool E::cmdGravitySw(const MotionCommandArgs& args) {
  // The switch belongs to the owner's move collision, which has none:
  // only the trace remains.
  if (modelOwner()) trace_.print(": GRAVITY_SW %d", args.word(0));
  return true;
}

bool E::cmdPadSense(const MotionCommandArgs& args) {
  trace_.print(": PAD_SENSE %.2f %.2f", static_cast<double>(args.real(0)), static_cast<double>(args.real(1)));
  // Owners that are no major actor have no such setting: the command is traced and changes
  // nothing.
  if (ActorMajor* major = majorOwner(owner())) major->setPadSense(args.real(0), args.real(1));
  return true;
}

bool E::cmdAtkExtension(const MotionCommandArgs& args) {
  trace_.print(": ATK_EXTENSION %d", args.word(0));
  // cmdAtkStart copies the actor's action flags into its request when the attack starts, so this
  // command has to stand before the ATK_START that it is meant for.
  if (ActorMajor* major = majorOwner(modelOwner())) major->setActionFlag(static_cast<std::uint32_t>(args.word(0)));
  return true;
}

bool E::cmdBodyParts(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": BODYPARTS");
  if (ActorBase* actor = owner()) actor->setModelSwitchById(static_cast<std::uint32_t>(args.word(1)), args.word(2) != 0);
  return true;
}

bool E::cmdWeaponBodyParts(const MotionCommandArgs& args) {
  trace_.print(": WEAPON_BODYPARTS %d", args.word(0));
  ActorSimpleModel* modelActor = modelOwner();
  CharaPartsModel* parts = modelActor ? modelActor->getPart(args.word(0), -1) : nullptr;
  // The switch needs a loaded model. If the part is not ready, the change is dropped and not tried
  // again, since the handler returns true either way.
  if (parts && parts->model().isReady()) {
    parts->model().model().setVisibilitySwitch(static_cast<std::uint32_t>(args.word(1)), args.word(2) != 0);
  }
  return true;
}

bool E::cmdDrawParts(const MotionCommandArgs& args) {
  ActorSimpleModel* modelActor = modelOwner();
  constexpr std::uint32_t kDrawing = ActorBase::kClassHero | ActorBase::kClassMob;
  // Only heroes and mobs may show or hide parts this way; one of the two class bits is enough.
  if (!modelActor || !(modelActor->getClassBits() & kDrawing)) {
    trace_.print(kSkipText);
    return true;
  }
  trace_.print(": DRAW_PARTS %d %d", args.word(0), args.word(1));
  // The arguments are swapped against the list: word 0 is the part and word 1 the switch.
  modelActor->setPartShown(args.word(1) != 0, args.word(0));
  return true;
}

bool E::cmdFace(const MotionCommandArgs& args) {
  trace_.print(": CHANGE_FACE %d", args.word(0));
  ActorSimpleModel* modelActor = modelOwner();
  if (!modelActor) return true;
  modelActor->setExpression(args.word(0), 0.0f);
  // Records that a list has changed the expression. It is set only when there was a model actor to
  // change, and FACE_MOUTH does not set it.
  setFlag(kFlagFaceChanged, true);
  return true;
}

// The eye hook of the model actors is empty in every class: the command
// only traces.
bool E::cmdFaceEye(const MotionCommandArgs& args) {
  trace_.print(": CHANGE_FACE_EYE %d", args.word(0));
  return true;
}

bool E::cmdFaceMouth(const MotionCommandArgs& args) {
  trace_.print(": CHANGE_FACE_MOUTH %d", args.word(0));
  if (ActorSimpleModel* modelActor = modelOwner()) modelActor->setMouth(args.word(0));
  return true;
}

bool E::cmdMove(const MotionCommandArgs& args) {
  ActorSimpleModel* modelActor = modelOwner();
  // Tested ahead of the time: without a model actor the command is passed over at once, where a
  // command such as BODYPARTS would wait for its time first.
  if (!modelActor) return true;
  if (!isDue(args.real(0))) return false;
  trace_.print(": MOVE %.2f %.2f", static_cast<double>(args.real(1)), static_cast<double>(args.real(2)));
  modelActor->startMotionMove(args.real(1), args.real(2), args.real(3), args.word(4) != 0, nullptr, false);
  return true;
}

bool E::cmdMoveY(const MotionCommandArgs& args) {
  ActorSimpleModel* modelActor = modelOwner();
  if (!modelActor) return true;
  if (!isDue(args.real(0))) return false;
  trace_.print(": MOVEY %.2f %.2f", static_cast<double>(args.real(1)), static_cast<double>(args.real(2)));
  modelActor->startMotionMoveTurned(args.real(1), args.real(2), args.real(3), args.real(4), false);
  return true;
}

// ---- Heroes -------------------------------------------------------------------------------------

bool E::cmdMoveDirect(const MotionCommandArgs& args) {
  Hero* hero = heroOwner(owner());
  if (!hero) {
    trace_.print(kSkipText);
    return true;
  }
  trace_.print(": MOVEDIRECT %.2f %.2f %.2f", static_cast<double>(args.real(0)), static_cast<double>(args.real(1)),
               static_cast<double>(args.real(2)));
  // The three words are a direction as seen from the hero. Only the hero's angle around the y axis
  // turns it, so the height part stays as given. The turn is applied once, at this moment: if the
  // hero rotates later, the stored move does not follow.
  const ovn::math::Vector4 local{args.real(0), args.real(1), args.real(2), 0.0f};
  const ovn::math::Vector4 turn{0.0f, hero->getRotation().y, 0.0f, 0.0f};
  hero->setDirectMove(ovn::math::transform3x3(local, ovn::math::makeRotationFromAngles(turn)));
  // The flag is raised after the move has been stored, so whoever finds it set also finds the new
  // value.
  hero->addFlags3(Hero::kMoveDirect);
  return true;
}

bool E::cmdGravityRate(const MotionCommandArgs& args) {
  trace_.print(": GRAVITY_RATE");
  // A negative word restores the normal scale: -1 gives 1.0. Other values pass as they are, so 0.5
  // halves the scale and 0 is handed on as 0.
  if (Hero* hero = heroOwner(owner())) hero->setGravityScale(args.real(0) < 0.0f ? 1.0f : args.real(0));
  return true;
}

bool E::cmdJump(const MotionCommandArgs& args) {
  Hero* hero = heroOwner(owner());
  trace_.print(hero ? ": JUMP" : kSkipText);
  // JUMP and JUMP_NG read the same four words and differ only in the last argument, true here and
  // false there.
  if (hero) hero->startScriptedJump(args.real(0), args.real(1), args.real(2), args.real(3), true);
  return true;
}

bool E::cmdJumpNg(const MotionCommandArgs& args) {
  Hero* hero = heroOwner(owner());
  trace_.print(hero ? ": JUMP_NG" : kSkipText);
  if (hero) hero->startScriptedJump(args.real(0), args.real(1), args.real(2), args.real(3), false);
  return true;
}

bool E::cmdJumpReset(const MotionCommandArgs&) {
  Hero* hero = heroOwner(owner());
  if (hero) {
    // No trace on this path: the command shows up in the trace only when it is skipped.
    hero->resetJump();
  } else {
    trace_.print(kSkipText);
  }
  return true;
}

// ---- Callbacks ------------------------------------------------------------------------------

bool E::cmdCallback(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": CALLBACK %.2f %x", static_cast<double>(args.real(0)), static_cast<unsigned>(args.word(1)));
  ActorBase* actor = owner();
  // The owner's answer to the event becomes the handler's own. An event that answers false
  // therefore keeps the list from going on to the next command in this step. With no owner the
  // list goes on.
  return !actor || actor->onActorEvent(args.word(1));
}

bool E::callbackWithValue(const MotionCommandArgs& args, char kind) {
  ActorSimpleModel* model = modelOwner();
  // As in MOVE, a missing model actor passes the command over without waiting.
  if (!model) return true;
  if (!isDue(args.real(0))) return false;
  // The value is stored before the event is sent, because the event carries only the id from word
  // 1 and its receiver has to fetch the value from the runtime. Storing it afterwards would show
  // the receiver the value of an earlier callback.
  if (MotionCommandRuntime* runtime = model->getMotionCommand()) {
    if (kind == 'I') {
      runtime->setCallbackInt(args.word(2));
    } else if (kind == 'F') {
      runtime->setCallbackFloat(args.real(2));
    } else {
      runtime->setCallbackHash(static_cast<std::uint32_t>(args.word(2)));
    }
  }
  return model->onActorEvent(args.word(1));
}

bool E::cmdCallbackInt(const MotionCommandArgs& args) {
  // The time is tested only later, in callbackWithValue, so this trace is also printed on tries
  // that still wait. The F and hash forms do the same.
  trace_.print(": CALLBACK I %.2f %x %d", static_cast<double>(args.real(0)), static_cast<unsigned>(args.word(1)),
               args.word(2));
  return callbackWithValue(args, 'I');
}

bool E::cmdCallbackFloat(const MotionCommandArgs& args) {
  trace_.print(": CALLBACK F %.2f %x %f", static_cast<double>(args.real(0)), static_cast<unsigned>(args.word(1)),
               static_cast<double>(args.real(2)));
  return callbackWithValue(args, 'F');
}

bool E::cmdCallbackHash(const MotionCommandArgs& args) {
  trace_.print(": CALLBACK %.2f %x CRC:%x", static_cast<double>(args.real(0)), static_cast<unsigned>(args.word(1)),
               static_cast<unsigned>(args.word(2)));
  return callbackWithValue(args, 'S');
}

// ---- Sounds ---------------------------------------------------------------------------------

bool E::cmdPlayVoice(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": VOICE %x", static_cast<unsigned>(args.word(1)));
  if (ActorBase* actor = owner()) actor->playSound(-2, static_cast<std::uint32_t>(args.word(1)), nullptr, 1.0f, 0);
  return true;
}

bool E::cmdPlay3d(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": PLAY3D %3.f, %d, %x", static_cast<double>(args.real(0)), args.word(1),
               static_cast<unsigned>(args.word(2)));
  if (ActorBase* actor = owner()) {
    actor->playSound(args.word(1), static_cast<std::uint32_t>(args.word(2)), nullptr, 1.0f, 0);
  }
  return true;
}

bool E::cmdPlay3dNode(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": PLAY3DNODE");
  ActorSimpleModel* model = modelOwner();
  if (!model) return true;
  const auto joint = static_cast<std::uint32_t>(args.word(2));
  // Word 6 chooses between two ways. If it is not 0, the sound is handed to the actor's joint
  // sounds in group 0 or 1, picked by word 1. If it is 0, the sound is played once at the place
  // where the joint is now.
  if (args.word(6) != 0) {
    model->addJointSound(args.word(1) != 0 ? 1 : 0, args.word(3), joint, args.word(4),
                         static_cast<std::uint32_t>(args.word(5)));
    return true;
  }
  ovn::math::Vector4 position;
  ovn::math::Vector4 angles;
  // A joint that cannot be found lets the sound play at the actor's own position instead of
  // dropping it. The angles are filled only because the call asks for them.
  if (!model->jointPosAngles(joint, args.word(3), position, angles)) position = model->getPosition();
  model->playSound(args.word(4), static_cast<std::uint32_t>(args.word(5)), &position, 1.0f, 0);
  return true;
}

bool E::cmdStop3dNode(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": STOP3DNODE");
  // Word 1 must name the same group as the PLAY3D_NODE that added the sound. Sounds played there
  // with word 6 at 0 were never added to a group.
  if (ActorSimpleModel* model = modelOwner()) model->stopJointSounds(args.word(1) != 0 ? 1 : 0);
  return true;
}

bool E::cmdPlay2d(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": PLAY2D %d %x", args.word(1), static_cast<unsigned>(args.word(2)));
  const ActorBase* actor = owner();
  SoundManager* sounds = SoundManager::getInstance();
  // The sound has no position, yet it depends on the owner: if the owner is missing or not
  // present, nothing plays and the list goes on.
  if (actor && actor->isPresent() && sounds) {
    sounds->playMappedCue(args.word(1), static_cast<std::uint32_t>(args.word(2)), nullptr, 0, 1.0f);
  }
  return true;
}

// ---- Attacks --------------------------------------------------------------------------------

bool E::cmdAttackStart1p(const MotionCommandArgs&) {
  trace_.print(": ATTACKSTART no use!!");
  return true;
}

bool E::cmdAttackEnd1p(const MotionCommandArgs&) {
  trace_.print(": ATTACKEND no use!!");
  return true;
}

bool E::cmdAttackPartsSet(const MotionCommandArgs&) {
  trace_.print(": ATTACK_PARTS_SET only motionCommand_player!");
  return true;
}

bool E::cmdAttackEnd(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": ATTACK_END %.2f, %d", static_cast<double>(args.real(0)), args.word(1));
  ActorMajor* major = majorOwner(owner());
  // The whole word is tested here, while ATK_START uses only the low byte of its slot word. A word
  // of 0x101 is refused here but means slot 1 there.
  if (major && args.word(1) >= 0 && args.word(1) < AttackSet::kSlotCount) {
    major->getAttackSet().endAttack(args.word(1), true);
  }
  return true;
}

bool E::cmdAtkStart(const MotionCommandArgs& args) {
  // The time is in word 1 here, because word 0 holds the attack slot, unlike in the other timed
  // commands.
  if (!isDue(args.real(1))) return false;
  trace_.print(": ATK_START %.2f %d", static_cast<double>(args.real(1)), lowByte(args.word(0)));
  ActorMajor* major = majorOwner(owner());
  const std::int32_t slot = lowByte(args.word(0));
  const std::int32_t idSlot = lowByte(args.word(12));
  // Both limits are checked before the request is built. A refused attack has been traced by now,
  // and the list goes on.
  if (!major || slot >= AttackSet::kSlotCount || idSlot >= kAttackIdSlots) return true;
  AttackRequest request;
  // Gathers the attack from three sources: the command's words give shape, place and reactions,
  // the runtime gives the list id and the serial, and the owner gives its flags, teams and current
  // values. The owner's values are read now, so later changes do not reach this request.
  request.sourceId = static_cast<std::int32_t>(currentListId_);
  request.slot = static_cast<std::int8_t>(slot);
  request.nodeId = static_cast<std::uint32_t>(args.word(2));
  request.modelSlot = args.word(3);
  request.offset = ovn::math::Vector4{args.real(13), args.real(14), args.real(15), 0.0f};
  request.radius = args.real(9);
  // The list gives a percentage: 50 becomes 0.5.
  request.flatRatio = args.real(10) / 100.0f;
  request.reactionId = static_cast<std::uint32_t>(args.word(4));
  request.altReactionId = static_cast<std::uint32_t>(args.word(5));
  // Word 17 is a real number although the field is a small integer. The fraction is cut off, so
  // 2.9 becomes 2, and the value has to fit into 8 bits.
  request.hitSide = static_cast<std::int8_t>(ovn::math::truncateSaturated(args.real(17)));
  request.hitFloat3 = args.real(27);
  request.attribute = static_cast<std::int8_t>(lowByte(args.word(6)));
  request.hitShort1 = static_cast<std::int16_t>(args.word(7));
  request.hitFloat4 = args.real(11);
  request.hitFloat6 = major->getFloat152();
  request.hitByte2 = static_cast<std::int8_t>(major->getValue158());
  // Starts at 0 so that the request gets a defined value even if the call writes nothing.
  std::uint32_t actionFlags = 0;
  major->getActionFlags(actionFlags);
  request.attackFlags = actionFlags;
  // Word 12 serves twice: as the hit group and as the slot from which attackIdForSlot gives the
  // serial.
  request.hitGroup = idSlot;
  request.hitSerial = static_cast<std::uint32_t>(attackIdForSlot(idSlot));
  request.attackerId = static_cast<std::int32_t>(major->getNameHash());
  request.hitMask = major->getHostileTeams();
  request.campIndex = major->getTeam();
  major->getAttackSet().startAttack(request, true);
  return true;
}

// ---- Effects --------------------------------------------------------------------------------

void E::traceEffect(const char* label, float time, std::uint32_t effect) {
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  // A name needs the pool, a hit in it and a container for that hit, tested in this order so that
  // no missing step is followed. If one is lacking, the trace shows the effect's number instead.
  const char* name = pool && pool->find(effect, found) && found.container ? found.container->findName(effect) : nullptr;
  if (name) {
    trace_.print("%s %.2f %s", label, static_cast<double>(time), name);
  } else {
    trace_.print("%s %.2f %d", label, static_cast<double>(time), static_cast<std::int32_t>(effect));
  }
}

bool E::cmdEffect(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.setLineColor(kEffectColor);
  traceEffect(": EFFECT", args.real(0), static_cast<std::uint32_t>(args.word(1)));
  ActorBase* actor = owner();
  if (!actor) return true;
  EffectRequest request;
  request.effect = static_cast<std::uint32_t>(args.word(1));
  request.key = static_cast<std::uint32_t>(args.word(2));
  // Key 272 attaches to part 0. Any other key attaches to the model, with all bits set in the part
  // field.
  if (args.word(2) == kWeaponKey) {
    request.part = 0;
    request.attach = EffectRequest::kAttachPart;
  } else {
    request.part = 0xFFFFFFFFu;
    request.attach = EffectRequest::kAttachModel;
  }
  if (actor->isPresent()) actor->playAttachedEffect(request);
  // The key is registered even when the owner is not present and the effect was not played. Only a
  // missing owner leaves it out.
  registerEffectKey(request.key);
  return true;
}

bool E::cmdEffect2(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  traceEffect(": PLAYEFFECT", args.real(0), static_cast<std::uint32_t>(args.word(1)));
  ActorBase* actor = owner();
  if (!actor) return true;
  EffectRequest request;
  request.effect = static_cast<std::uint32_t>(args.word(1));
  request.key = static_cast<std::uint32_t>(args.word(2));
  // The full form: the list itself gives the way of attaching, the joint and the part, which
  // EFFECT derives from the key. Only the low byte of word 3 is kept.
  request.attach = static_cast<std::uint8_t>(args.word(3));
  request.joint = static_cast<std::uint32_t>(args.word(4));
  request.part = static_cast<std::uint32_t>(args.word(5));
  request.value = args.real(6);
  request.direction = ovn::math::Vector4{args.real(7), args.real(8), args.real(9), 0.0f};
  request.offset = ovn::math::Vector4{args.real(10), args.real(11), args.real(12), 0.0f};
  if (actor->isPresent()) actor->playAttachedEffect(request);
  registerEffectKey(request.key);
  return true;
}

bool E::cmdEffectParts(const MotionCommandArgs& args) {
  ActorSimpleModel* model = modelOwner();
  if (!model) return true;
  if (!isDue(args.real(0))) return false;
  trace_.setLineColor(kEffectColor);
  traceEffect(": EFFECT_PARTS", args.real(0), static_cast<std::uint32_t>(args.word(1)));
  EffectRequest request;
  request.effect = static_cast<std::uint32_t>(args.word(1));
  request.key = static_cast<std::uint32_t>(args.word(3));
  // Word 5 chooses the form. With word 5 at 3, the effect goes to part 3 with the joint from word
  // 6 and the way of attaching from word 4, and word 2 is ignored. With word 5 at 0 and word 2 at
  // 1, it goes to part 1 as a whole, and words 4 and 6 are ignored.
  if (args.word(5) >= 1) {
    request.joint = static_cast<std::uint32_t>(args.word(6));
    request.part = static_cast<std::uint32_t>(args.word(5));
    request.attach = static_cast<std::uint8_t>(args.word(4));
  } else {
    request.part = static_cast<std::uint32_t>(args.word(2));
    request.attach = EffectRequest::kAttachPart;
  }
  if (model->isPresent()) model->playAttachedEffect(request);
  registerEffectKey(request.key);
  return true;
}

bool E::cmdCameraEffect(const MotionCommandArgs& args) {
  ActorSimpleModel* model = modelOwner();
  if (!model) return true;
  if (!isDue(args.real(0))) return false;
  trace_.setLineColor(kEffectColor);
  traceEffect(": EFFECT", args.real(0), static_cast<std::uint32_t>(args.word(1)));
  // Here the key is registered only if the effect was really started, unlike in the other effect
  // commands.
  if (playResidentEffect(*model, static_cast<std::uint32_t>(args.word(1)), args.word(2))) {
    registerEffectKey(static_cast<std::uint32_t>(args.word(2)));
  }
  return true;
}

bool E::cmdEffectStop(const MotionCommandArgs& args) {
  if (!isDue(args.real(0))) return false;
  trace_.print(": STOPEFFECT %.2f %d", static_cast<double>(args.real(0)), args.word(1));
  stopOwnerEffectKey(owner(), args.word(1), args.word(2));
  return true;
}

bool E::cmdEffectSpeed(const MotionCommandArgs& args) {
  trace_.print(": EFFECT_SPEED %d %.2f", args.word(0), static_cast<double>(args.real(1)));
  ActorSimpleModel* model = modelOwner();
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!model || !effects) return true;
  effects->setSpeed(model->effectOwner(), args.word(0), args.real(1));
  // Only an actor that is local to this machine reports the change. A copy elsewhere that runs the
  // same command sets its own speed but sends nothing, so the packet is not repeated.
  if (model->isNetworkLocal()) {
    std::uint8_t payload[kEffectSpeedPacketSize];
    // The buffer is not initialised, so it must be written before send() reads it. Its size and
    // the size sent are the same constant.
    writeEffectSpeedPacket(payload, model->getNetIndex(), args.word(0), args.real(1));
    OnetimePacketManager::send(kAllMembers, OnetimePacketManager::kTypeActorEffectSpeed, kEffectSpeedPacketSize,
                               payload);
  }
  return true;
}

bool E::cmdEffectSkip(const MotionCommandArgs& args) {
  trace_.print(": EFFECT_SKIP %d %.2f", args.word(0), static_cast<double>(args.real(1)));
  ActorSimpleModel* model = modelOwner();
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  // Written as a negated comparison so that a NaN is refused together with 0 and negative times; a
  // plain test for 0 or less would let it through.
  if (!model || !effects || !(args.real(1) > 0.0f)) return true;
  // Turns the time into whole steps of 1/30: 0.5 gives 15, while 0.05 gives 1.5 and is cut to 1.
  // The limit is applied before the conversion, because a float too large for the integer type has
  // no defined result.
  const float steps = std::fmin(args.real(1) / kEffectSkipStep, 32767.0f);
  effects->forwardFrames(model->effectOwner(), args.word(0), static_cast<std::int32_t>(steps), kEffectSkipStep);
  return true;
}

bool E::cmdEffectCut(const MotionCommandArgs& args) {
  trace_.print(": EFFECT_CUT %d %x", args.word(0), static_cast<unsigned>(args.word(1)));
  ActorBase* actor = owner();
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (actor && effects) effects->setUserBit(actor->effectOwner(), args.word(0), args.word(1));
  return true;
}

bool E::cmdRayEffect(const MotionCommandArgs& args) {
  rayEffect_ = static_cast<std::uint32_t>(args.word(0));
  rayEffectKey_ = static_cast<std::uint32_t>(args.word(1));
  // The sign is turned over: a word of 2.0 is stored as -2.0. The command only stores its words
  // and arms kFlagRayEffect; it starts no effect itself.
  rayEffectHeight_ = -args.real(2);
  setFlag(kFlagRayEffect, true);
  return true;
}

// ---- The camera, the screen, the pad and the enemy side ---------------------------------

bool E::cmdCameraShake(const MotionCommandArgs& args) {
  trace_.print(": CAMERA_SHAKE %.2f %.2f %.2f", static_cast<double>(args.real(0)), static_cast<double>(args.real(1)),
               static_cast<double>(args.real(2)));
  // The three numbers reach only the trace. The shake is looked up by its fixed name, so changing
  // them in a list does not change the shake.
  if (ActorBase* actor = owner()) startCameraUnitShakeByName(actor->getCameraUnit(), kShakeName);
  return true;
}

bool E::cmdCameraShakeStop(const MotionCommandArgs&) {
  trace_.print(": CAMERA_SHAKE STOP");
  if (ActorBase* actor = owner()) stopCameraUnitShake(actor->getCameraUnit());
  return true;
}

bool E::cmdRadialBlur(const MotionCommandArgs& args) {
  trace_.print(": RADIAL BLUR (%.2f,%.2f) %.2f %.2f %.2f %.2f", static_cast<double>(args.real(0)),
               static_cast<double>(args.real(1)), static_cast<double>(args.real(2)), static_cast<double>(args.real(3)),
               static_cast<double>(args.real(4)), static_cast<double>(args.real(5)));
  startMotionRadialBlur(args);
  return true;
}

bool E::cmdPadVibration(const MotionCommandArgs& args) {
  trace_.print(": PAD_VIBRATION %d", args.word(0));
  const ActorBase* actor = owner();
  VibrationControlTask* vibration = VibrationControlTask::getInstance();
  // Only the local player's own actor may shake the pad; the same command run for another actor is
  // traced and passed over.
  if (!isLocalPlayerActor(actor) || !vibration) return true;
  const ControllerBase* controller = actor->getController();
  // The index is read only from a controller that is a pad. With another kind, or with none, the
  // request is still made, with -1 as the index.
  const std::int32_t pad = controller && controller->getKind() == CON_PAD ? controller->getPadIndex() : -1;
  vibration->requestVibration(pad, static_cast<std::uint32_t>(args.word(0)), 0);
  return true;
}

bool E::cmdEnemyCullingStop(const MotionCommandArgs&) {
  trace_.print(": ENEMY_CULLING_STOP");
  const ActorBase* actor = owner();
  // Limited to the local player, as is the release in ENEMYCULLINGSTART, so the two stay balanced
  // for one and the same actor. A list that takes the hold has to give it back.
  if (isLocalPlayerActor(actor)) enemyManagerHoldCulling();
  return true;
}

bool E::cmdEnemyCullingStart(const MotionCommandArgs&) {
  trace_.print(": ENEMY_CULLING_START");
  const ActorBase* actor = owner();
  if (isLocalPlayerActor(actor)) enemyManagerReleaseCulling();
  return true;
}

bool E::cmdEnemyStop(const MotionCommandArgs& args) {
  trace_.print(": ENEMYSTOP %d", args.word(0));
  const ActorBase* actor = owner();
  if (!isLocalPlayerActor(actor)) return true;
  setMotionEnemyStop(actor, args.word(0) != 0);
  // Remembers the last switch made for the enemies. It is written only after the local player
  // test, so for other owners it does not claim a stop that was never made.
  enemyStopActive_ = args.word(0) != 0 ? 1 : 0;
  return true;
}

bool E::cmdGroupReset(const MotionCommandArgs&) {
  trace_.print(": Group >> reset");
  return true;
}

}  // namespace vask
