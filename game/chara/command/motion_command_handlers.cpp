// MotionCommandPlayer: the command handlers, one per command id. A handler
// gets the command's argument words and its track; true moves the track on
// to the next command, false keeps it on this one (the runtime steps over
// BREAK, COMBO_NEXT and MOTION, and starts a new pass after PLAYMC, PADHOLD
// and NO_HITBRANCH).
//
// Built here: the flow commands (labels, jumps, loops, waits, STOP, BREAK,
// END), MOTION, and the commands that start or arm the player's branches
// (PLAYMC, PADHOLD, NO_HITBRANCH, LANDWAIT, LANDCANCEL, LANDCANCEL2,
// HITBRANCHSET, HITBRANCHSET2, HOLDJUMP_INSTANT, HOLDJUMP_INSTANT_END). The
// other rows move on without acting until their handlers (sounds, effects,
// attacks, movement, camera work, callbacks) are added.
#include <iterator>

#include "game/chara/command/motion_command_player.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/control/motion_command.h"
#include "game/chara/damage/motion_keywords.h"
#include "game/database/motion_table.h"

namespace vask {
namespace {

// Labels a jump can go to.
bool isLabel(std::int32_t label) { return label >= 0 && label < 8; }

}  // namespace

using P = MotionCommandPlayer;

const P::Handler P::kHandlers[] = {
    &P::moveOn,  // 0 LABEL
    &P::cmdMotion,  // 1 MOTION
    &P::moveOn,  // 2 ADDMOTION
    &P::moveOn,  // 3 PLAYVOICE
    &P::moveOn,  // 4 PLAY3D
    &P::moveOn,  // 5 PLAY3D_NODE
    &P::moveOn,  // 6 STOP3D_NODE
    &P::moveOn,  // 7 PLAY2D
    &P::moveOn,  // 8 SE_STOP
    &P::moveOn,  // 9 ATTACK_START_1PMODE
    &P::moveOn,  // 10 ATTACK_END_1PMODE
    &P::moveOn,  // 11 ATTACK_START
    &P::moveOn,  // 12 ATTACK_END
    &P::cmdGoto,  // 13 GOTO
    &P::cmdWait,  // 14 WAIT
    &P::moveOn,  // 15 FLAG_ON
    &P::moveOn,  // 16 FLAG_OFF
    &P::moveOn,  // 17 INVINCIBLE_ON
    &P::moveOn,  // 18 INVINCIBLE_OFF
    &P::cmdFrameWait,  // 19 FRAMEWAIT
    &P::moveOn,  // 20 MOVESTART
    &P::moveOn,  // 21 MOVEEND
    &P::moveOn,  // 22 CAMERA
    &P::moveOn,  // 23 XSCACAMERA
    &P::moveOn,  // 24 EFFECT
    &P::moveOn,  // 25 EFFECT2
    &P::moveOn,  // 26 EFFECT_PARTS
    &P::moveOn,  // 27 EFFECTSTOP
    &P::moveOn,  // 28 RIGIDEND
    &P::moveOn,  // 29 BUTTON_ENABLE
    &P::moveOn,  // 30 MSPEED
    &P::moveOn,  // 31 MSPEED_RANDOM
    &P::moveOn,  // 32 MOVE
    &P::moveOn,  // 33 MOVEY
    &P::moveOn,  // 34 MOVEDIRECT
    &P::moveOn,  // 35 BLEND
    &P::moveOn,  // 36 PAD
    &P::moveOn,  // 37 TRIGGER
    &P::cmdLandWait,  // 38 LANDWAIT
    &P::cmdLandCancel,  // 39 LANDCANCEL
    &P::cmdLandCancel2,  // 40 LANDCANCEL2
    &P::moveOn,  // 41 JUMP
    &P::moveOn,  // 42 JUMP_NG
    &P::moveOn,  // 43 SHOT
    &P::cmdStop,  // 44 STOP
    &P::cmdPlayMc,  // 45 PLAYMC
    &P::moveOn,  // 46 DISPON
    &P::moveOn,  // 47 DISPOFF
    &P::moveOn,  // 48 CAMERAEND
    &P::cmdComboNext,  // 49 COMBO_NEXT
    &P::cmdComboLoop,  // 50 COMBO_LOOP
    &P::cmdComboLoopStart,  // 51 COMBO_LOOP_START
    &P::cmdHitBranchSet,  // 52 HITBRANCHSET
    &P::cmdHitBranchSet2,  // 53 HITBRANCHSET2
    &P::moveOn,  // 54 ENEMYCULLINGSTOP
    &P::moveOn,  // 55 ENEMYCULLINGSTART
    &P::moveOn,  // 56 CAMERA_RANDOM
    &P::moveOn,  // 57 GRAVITYSW
    &P::cmdPadHold,  // 58 PADHOLD
    &P::moveOn,  // 59 CAMERA_RESET
    &P::moveOn,  // 60 CAMERA_NORMAL
    &P::moveOn,  // 61 REFERENCE_CUT
    &P::cmdLoopLabel,  // 62 LOOPLABEL
    &P::moveOn,  // 63 PADSENSE
    &P::moveOn,  // 64 ENEMYSTOP
    &P::moveOn,  // 65 COMMENT
    &P::moveOn,  // 66 EFFECTSPEED
    &P::moveOn,  // 67 EFFECTSKIP
    &P::moveOn,  // 68 DAMAGELEVEL
    &P::moveOn,  // 69 HOLDJUMP
    &P::moveOn,  // 70 DRAWPARTS
    &P::moveOn,  // 71 COMBO_CANCELTYPE
    &P::moveOn,  // 72 ROTATE
    &P::moveOn,  // 73 GRAVITY_RATE
    &P::moveOn,  // 74 MOTION_PARTS
    &P::moveOn,  // 75 MOTION_PARTS_SPEED
    &P::moveOn,  // 76 CALLBACK
    &P::moveOn,  // 77 CALLBACK_I
    &P::moveOn,  // 78 CALLBACK_F
    &P::moveOn,  // 79 CALLBACK_S
    &P::moveOn,  // 80 FACE
    &P::moveOn,  // 81 FACE_EYE
    &P::moveOn,  // 82 FACE_MOUTH
    &P::moveOn,  // 83 ATK_START
    &P::moveOn,  // 84 ATK_START2
    &P::moveOn,  // 85 CAMERA_SHAKE
    &P::moveOn,  // 86 ADDMOTION_STOP
    &P::moveOn,  // 87 ADDMOTION_SPEED
    &P::cmdHoldJumpInstant,  // 88 HOLDJUMP_INSTANT
    &P::cmdHoldJumpInstantEnd,  // 89 HOLDJUMP_INSTANT_END
    &P::moveOn,  // 90 RAYEFFECT
    &P::moveOn,  // 91 RANDOMSE
    &P::moveOn,  // 92 BODYPARTS
    &P::moveOn,  // 93 JUMP_RESET
    &P::moveOn,  // 94 GROUP_RESET
    &P::cmdBreak,  // 95 BREAK
    &P::moveOn,  // 96 GAP
    &P::moveOn,  // 97 EFFECTCUT
    &P::moveOn,  // 98 COMBO_SKIP
    &P::moveOn,  // 99 WEAPON_BODYPARTS
    &P::moveOn,  // 100 INTERPOLATE_SKIP
    &P::moveOn,  // 101 PAD_VIBRATION
    &P::moveOn,  // 102 CAMERA_EFFECT
    &P::moveOn,  // 103 RADIAL_BLUR
    &P::moveOn,  // 104 PARTS_FORCE_DRAW
    &P::moveOn,  // 105 ATK_EXTENSION
    &P::moveOn,  // 106 BLEND_RATE_ANIM_STOP
    &P::moveOn,  // 107 BLEND_RATE_ANIM
    &P::moveOn,  // 108 COLLISION_ON
    &P::moveOn,  // 109 COLLISION_OFF
    &P::cmdNoHitBranch,  // 110 NO_HITBRANCH
    &P::moveOn,  // 111 CAMERA_SHAKE_START
    &P::moveOn,  // 112 CAMERA_SHAKE_STOP
    &P::moveOn,  // 113 COMBO_CORRECT_CUT
    &P::cmdEnd,  // 114 END
    &P::moveOn,  // 115 ATTACK_FAKE_START
    &P::moveOn,  // 116 POSITION_PARTS
    &P::moveOn,  // 117 CAMERA_POSITION
    &P::moveOn,  // 118 CAMERA_END
    &P::moveOn,  // 119 ATTACK_PARTS_SET
    &P::moveOn,  // 120 CAMERA_FOV
    &P::moveOn,  // 121 CAMERA_ZROT
    &P::moveOn,  // 122 CAMERA_DISTANCE_OFFSET
    &P::moveOn,  // 123 CAMERA_CONTINUE
    &P::moveOn,  // 124 RUSH_CAMERA_SHAKE
    &P::moveOn,  // 125 CAMERA_3D_SHAKE
};
bool P::moveOn(const MotionCommandArgs&, std::int32_t) {
  static_assert(std::size(kHandlers) == kMotionCommandCount, "one handler per command id");
  return true;
}

bool P::cmdEnd(const MotionCommandArgs&, std::int32_t track) {
  ended_[track] = true;
  setFlag(kFlagEndCheck, true);
  return false;
}

bool P::cmdMotion(const MotionCommandArgs& args, std::int32_t) {
  const std::int32_t motion = MotionTable::findIndex(nameAt(args.word(1)));
  const bool loop = args.word(2) != 0;
  if (!flag(kFlagMotionPlayed)) {
    setFlag(kFlagMotionPlayed, true);
    playMotion(static_cast<std::uint32_t>(motion), args.real(3), args.real(4), loop);
    return true;
  }
  // A later MOTION of the list plays once the pass is over.
  pending_ = PendingMotion{true, static_cast<std::uint32_t>(motion), args.real(3), args.real(4), loop};
  ownerMotionRequest_ = 0;
  return false;
}

bool P::cmdGoto(const MotionCommandArgs& args, std::int32_t) {
  if (jumpPending()) return false;
  if (!isLabel(args.word(0))) return true;
  if (flag(kFlagLoopCounter) && --loopCounter_ < 1) {
    setFlag(kFlagLoopCounter, false);
    return true;
  }
  requestJump(args.word(0));
  return false;
}

bool P::cmdWait(const MotionCommandArgs&, std::int32_t track) {
  if (!isFrameReached(rangeEnd_, track, true)) return false;
  blocked_[track] = true;
  return true;
}

bool P::cmdFrameWait(const MotionCommandArgs& args, std::int32_t track) {
  return isFrameReached(args.real(0), track, false);
}

bool P::cmdStop(const MotionCommandArgs&, std::int32_t) {
  setFlag(kFlagHalted, true);
  return false;
}

bool P::cmdPlayMc(const MotionCommandArgs& args, std::int32_t) {
  // A list the file lacks is passed over, so the pass goes on.
  return !playById(static_cast<std::uint32_t>(args.word(0)), kBranchStopMode, true, true);
}

bool P::cmdComboNext(const MotionCommandArgs&, std::int32_t) {
  setFlag(kFlagComboNext, true);
  return false;
}

bool P::cmdComboLoop(const MotionCommandArgs& args, std::int32_t) {
  if (!flag(kFlagComboInput)) return true;
  setFlag(kFlagComboInput, false);
  if (--comboCounter_ > 0 && isLabel(args.word(0))) {
    requestJump(args.word(0));
    return false;
  }
  return true;
}

bool P::cmdComboLoopStart(const MotionCommandArgs& args, std::int32_t) {
  comboCounter_ = args.word(1);
  return true;
}

bool P::cmdLoopLabel(const MotionCommandArgs& args, std::int32_t) {
  loopCounter_ = args.word(1);
  setFlag(kFlagLoopCounter, true);
  return true;
}

bool P::cmdBreak(const MotionCommandArgs&, std::int32_t) { return false; }

// ---- Branches ----

bool P::cmdLandWait(const MotionCommandArgs&, std::int32_t) {
  const ActorBase* actor = owner();
  return !actor || actor->isOnGround();
}

bool P::cmdLandCancel(const MotionCommandArgs& args, std::int32_t) {
  const ActorBase* actor = owner();
  if (actor && (actor->getClassBits() & ActorBase::kClassMob)) return true;
  landMotion_ = static_cast<std::uint32_t>(args.word(0));
  setFlag(kFlagLandArmed, true);
  landTimer_ = 0.0f;
  return true;
}

bool P::cmdLandCancel2(const MotionCommandArgs& args, std::int32_t track) {
  const ActorBase* actor = owner();
  if (actor && (actor->getClassBits() & ActorBase::kClassMob)) return true;
  cmdLandCancel(args, track);
  landEffect_ = static_cast<std::uint32_t>(args.word(2));
  return true;
}

bool P::cmdHitBranchSet(const MotionCommandArgs& args, std::int32_t) {
  setFlag(kFlagHitBranch, true);
  hitBranchMotion_ = static_cast<std::uint32_t>(args.word(0));
  hitBranchVariant_ = 0;
  hitFlag_ = 0;
  if (!(args.word(2) & 0x10)) hitActor_.release();
  hitBranchMode_ = args.word(2) & 0xF;
  return true;
}

bool P::cmdHitBranchSet2(const MotionCommandArgs& args, std::int32_t) {
  setFlag(kFlagHitBranch, true);
  hitBranchMode_ = args.word(2);
  hitBranchMotion_ = static_cast<std::uint32_t>(args.word(0));
  hitBranchVariant_ = 1;
  hitFlag_ = 0;
  hitActor_.release();
  return true;
}

bool P::cmdNoHitBranch(const MotionCommandArgs& args, std::int32_t) {
  if (hitActor_.isAlive()) return true;
  // A list the file lacks is passed over, as PLAYMC's.
  return !playById(static_cast<std::uint32_t>(args.word(0)), kBranchStopMode, true, true);
}

bool P::cmdPadHold(const MotionCommandArgs& args, std::int32_t) {
  const ActorSimpleModel* model = modelOwner();
  const ControllerBase* controller = model ? model->getController() : nullptr;
  if (!controller) return true;
  const auto mask = static_cast<std::uint32_t>(parsePadButton(nameAt(args.word(1))));
  if (!(controller->getCommandInput().getButtons() & mask)) return true;
  return !playById(static_cast<std::uint32_t>(args.word(2)), kBranchStopMode, true, true);
}

bool P::cmdHoldJumpInstant(const MotionCommandArgs& args, std::int32_t) {
  padJumpMode_ = args.word(2) != 0;
  padJumpMask_ = static_cast<std::uint32_t>(parsePadButton(nameAt(args.word(1))));
  padJumpList_ = static_cast<std::uint32_t>(args.word(3));
  setFlag(kFlagPadJump, true);
  return true;
}

bool P::cmdHoldJumpInstantEnd(const MotionCommandArgs&, std::int32_t) {
  setFlag(kFlagPadJump, false);
  return true;
}

}  // namespace vask
