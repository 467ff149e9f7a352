// MotionCommandPlayer: the command handlers, one per command id. A handler
// gets the command's argument words and its track; true moves the track on
// to the next command, false keeps it on this one (the runtime steps over
// BREAK, COMBO_NEXT and MOTION, and starts a new pass after PLAYMC, PADHOLD
// and NO_HITBRANCH). The camera commands are in
// motion_command_handlers_camera.cpp.
//
// LABEL, COMMENT, GROUP_RESET, FACE_EYE and FACE_MOUTH never act.
// Handlers read only the words a command carries (MotionCommandArgs).
#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/byte_order.h"
#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/enemy_side.h"
#include "game/camera/camera_handles.h"
#include "game/chara/command/motion_command_player.h"
#include "game/chara/control/motion_command.h"
#include "game/chara/damage/attack_set.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/damage_keywords.h"
#include "game/chara/damage/motion_keywords.h"
#include "game/chara/hero/hero.h"
#include "game/chara/parts/chara_parts_model.h"
#include "game/database/motion_table.h"
#include "game/database/shot_parameter_db.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/resource/animated_model.h"
#include "game/sound/sound_manager.h"
#include "game/ui/vibration_control_task.h"

namespace vask {
namespace {

// Labels a jump can go to.
bool isLabel(std::int32_t label) { return label >= 0 && label < 8; }

}  // namespace

using P = MotionCommandPlayer;

// A command's id is its row here, so a row may not be moved or dropped: every later id would then
// run its neighbour's handler. Ids can share a handler: 83 and 84 both run cmdAtkStart, and 8, 48
// and 56 only wait for their frame. A new command needs its row at the matching position and a
// higher kMotionCommandCount.
const P::Handler P::kHandlers[] = {
    &P::moveOn,  // 0 LABEL
    &P::cmdMotion,  // 1 MOTION
    &P::cmdAddMotion,  // 2 ADDMOTION
    &P::cmdPlayVoice,  // 3 PLAYVOICE
    &P::cmdPlay3d,  // 4 PLAY3D
    &P::cmdPlay3dNode,  // 5 PLAY3D_NODE
    &P::cmdStop3dNode,  // 6 STOP3D_NODE
    &P::cmdPlay2d,  // 7 PLAY2D
    &P::cmdTimedOnly,  // 8 SE_STOP
    &P::cmdAttackStart1p,  // 9 ATTACK_START_1PMODE
    &P::cmdAttackEnd1p,  // 10 ATTACK_END_1PMODE
    &P::cmdAttackStart,  // 11 ATTACK_START
    &P::cmdAttackEnd,  // 12 ATTACK_END
    &P::cmdGoto,  // 13 GOTO
    &P::cmdWait,  // 14 WAIT
    &P::cmdFlagOn,  // 15 FLAG_ON
    &P::cmdFlagOff,  // 16 FLAG_OFF
    &P::cmdInvincibleOn,  // 17 INVINCIBLE_ON
    &P::cmdInvincibleOff,  // 18 INVINCIBLE_OFF
    &P::cmdFrameWait,  // 19 FRAMEWAIT
    &P::cmdMoveStart,  // 20 MOVESTART
    &P::cmdMoveEnd,  // 21 MOVEEND
    &P::cmdCamera,  // 22 CAMERA
    &P::cmdXscaCamera,  // 23 XSCACAMERA
    &P::cmdEffect,  // 24 EFFECT
    &P::cmdEffect2,  // 25 EFFECT2
    &P::cmdEffectParts,  // 26 EFFECT_PARTS
    &P::cmdEffectStop,  // 27 EFFECTSTOP
    &P::cmdRigidEnd,  // 28 RIGIDEND
    &P::cmdButtonEnable,  // 29 BUTTON_ENABLE
    &P::cmdMotionSpeed,  // 30 MSPEED
    &P::cmdMotionSpeedRandom,  // 31 MSPEED_RANDOM
    &P::cmdMove,  // 32 MOVE
    &P::cmdMoveY,  // 33 MOVEY
    &P::cmdMoveDirect,  // 34 MOVEDIRECT
    &P::cmdBlend,  // 35 BLEND
    &P::cmdPad,  // 36 PAD
    &P::cmdTrigger,  // 37 TRIGGER
    &P::cmdLandWait,  // 38 LANDWAIT
    &P::cmdLandCancel,  // 39 LANDCANCEL
    &P::cmdLandCancel2,  // 40 LANDCANCEL2
    &P::cmdJump,  // 41 JUMP
    &P::cmdJumpNg,  // 42 JUMP_NG
    &P::cmdShot,  // 43 SHOT
    &P::cmdStop,  // 44 STOP
    &P::cmdPlayMc,  // 45 PLAYMC
    &P::cmdDispOn,  // 46 DISPON
    &P::cmdDispOff,  // 47 DISPOFF
    &P::cmdTimedOnly,  // 48 CAMERAEND
    &P::cmdComboNext,  // 49 COMBO_NEXT
    &P::cmdComboLoop,  // 50 COMBO_LOOP
    &P::cmdComboLoopStart,  // 51 COMBO_LOOP_START
    &P::cmdHitBranchSet,  // 52 HITBRANCHSET
    &P::cmdHitBranchSet2,  // 53 HITBRANCHSET2
    &P::cmdEnemyCullingStop,  // 54 ENEMYCULLINGSTOP
    &P::cmdEnemyCullingStart,  // 55 ENEMYCULLINGSTART
    &P::cmdTimedOnly,  // 56 CAMERA_RANDOM
    &P::cmdGravitySw,  // 57 GRAVITYSW
    &P::cmdPadHold,  // 58 PADHOLD
    &P::cmdCameraReset,  // 59 CAMERA_RESET
    &P::cmdCameraNormal,  // 60 CAMERA_NORMAL
    &P::cmdReferenceCut,  // 61 REFERENCE_CUT
    &P::cmdLoopLabel,  // 62 LOOPLABEL
    &P::cmdPadSense,  // 63 PADSENSE
    &P::cmdEnemyStop,  // 64 ENEMYSTOP
    &P::moveOn,  // 65 COMMENT
    &P::cmdEffectSpeed,  // 66 EFFECTSPEED
    &P::cmdEffectSkip,  // 67 EFFECTSKIP
    &P::cmdDamageLevel,  // 68 DAMAGELEVEL
    &P::cmdHoldJump,  // 69 HOLDJUMP
    &P::cmdDrawParts,  // 70 DRAWPARTS
    &P::cmdComboCancelType,  // 71 COMBO_CANCELTYPE
    &P::cmdRotate,  // 72 ROTATE
    &P::cmdGravityRate,  // 73 GRAVITY_RATE
    &P::cmdMotionParts,  // 74 MOTION_PARTS
    &P::cmdMotionPartsSpeed,  // 75 MOTION_PARTS_SPEED
    &P::cmdCallback,  // 76 CALLBACK
    &P::cmdCallbackInt,  // 77 CALLBACK_I
    &P::cmdCallbackFloat,  // 78 CALLBACK_F
    &P::cmdCallbackHash,  // 79 CALLBACK_S
    &P::cmdFace,  // 80 FACE
    &P::moveOn,  // 81 FACE_EYE
    &P::moveOn,  // 82 FACE_MOUTH
    &P::cmdAtkStart,  // 83 ATK_START
    &P::cmdAtkStart,  // 84 ATK_START2
    &P::cmdCameraShake,  // 85 CAMERA_SHAKE
    &P::cmdAddMotionStop,  // 86 ADDMOTION_STOP
    &P::cmdAddMotionSpeed,  // 87 ADDMOTION_SPEED
    &P::cmdHoldJumpInstant,  // 88 HOLDJUMP_INSTANT
    &P::cmdHoldJumpInstantEnd,  // 89 HOLDJUMP_INSTANT_END
    &P::cmdRayEffect,  // 90 RAYEFFECT
    &P::cmdRandomSe,  // 91 RANDOMSE
    &P::cmdBodyParts,  // 92 BODYPARTS
    &P::cmdJumpReset,  // 93 JUMP_RESET
    &P::moveOn,  // 94 GROUP_RESET
    &P::cmdBreak,  // 95 BREAK
    &P::cmdGap,  // 96 GAP
    &P::cmdEffectCut,  // 97 EFFECTCUT
    &P::cmdComboSkip,  // 98 COMBO_SKIP
    &P::cmdWeaponBodyParts,  // 99 WEAPON_BODYPARTS
    &P::cmdInterpolateSkip,  // 100 INTERPOLATE_SKIP
    &P::cmdPadVibration,  // 101 PAD_VIBRATION
    &P::cmdCameraEffect,  // 102 CAMERA_EFFECT
    &P::cmdRadialBlur,  // 103 RADIAL_BLUR
    &P::cmdPartsForceDraw,  // 104 PARTS_FORCE_DRAW
    &P::cmdAtkExtension,  // 105 ATK_EXTENSION
    &P::cmdBlendRateAnimStop,  // 106 BLEND_RATE_ANIM_STOP
    &P::cmdBlendRateAnim,  // 107 BLEND_RATE_ANIM
    &P::cmdCollisionOn,  // 108 COLLISION_ON
    &P::cmdCollisionOff,  // 109 COLLISION_OFF
    &P::cmdNoHitBranch,  // 110 NO_HITBRANCH
    &P::cmdCameraShakeStart,  // 111 CAMERA_SHAKE_START
    &P::cmdCameraShakeStop,  // 112 CAMERA_SHAKE_STOP
    &P::cmdComboCorrectCut,  // 113 COMBO_CORRECT_CUT
    &P::cmdEnd,  // 114 END
    &P::cmdAttackFakeStart,  // 115 ATTACK_FAKE_START
    &P::cmdPositionParts,  // 116 POSITION_PARTS
    &P::cmdCameraPosition,  // 117 CAMERA_POSITION
    &P::cmdCameraEnd,  // 118 CAMERA_END
    &P::cmdAttackPartsSet,  // 119 ATTACK_PARTS_SET
    &P::cmdCameraFov,  // 120 CAMERA_FOV
    &P::cmdCameraZRot,  // 121 CAMERA_ZROT
    &P::cmdCameraDistanceOffset,  // 122 CAMERA_DISTANCE_OFFSET
    &P::cmdCameraContinue,  // 123 CAMERA_CONTINUE
    &P::cmdRushCameraShake,  // 124 RUSH_CAMERA_SHAKE
    &P::cmdCamera3dShake,  // 125 CAMERA_3D_SHAKE
};
bool P::moveOn(const MotionCommandArgs&, std::int32_t) {
  // Catches a missing or extra row when compiling. Two rows in swapped order still pass it, as
  // only the number of rows is compared.
  static_assert(std::size(kHandlers) == kMotionCommandCount, "one handler per command id");
  return true;
}

bool P::cmdEnd(const MotionCommandArgs&, std::int32_t track) {
  // Only this track is marked as ended, while kFlagEndCheck is one flag for the whole player. The
  // track stays on END, so nothing written behind it runs in this pass.
  ended_[track] = true;
  setFlag(kFlagEndCheck, true);
  return false;
}

bool P::cmdMotion(const MotionCommandArgs& args, std::int32_t) {
  const std::int32_t motion = MotionTable::findIndex(nameAt(args.word(1)));
  const bool loop = args.word(2) != 0;
  // The first MOTION of a pass finds the flag clear, plays at once and lets its track go on. Any
  // later one only fills pending_ and holds its track. There is one pending_ slot, so if two
  // tracks both reach a second MOTION, the one handled last is the one kept.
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
  // While a jump is waiting, the track stays here without touching the loop counter. Counting
  // first would use up a pass of the loop for a jump that is not this command's own.
  if (jumpPending()) return false;
  if (!isLabel(args.word(0))) return true;
  // With kFlagLoopCounter off the jump is taken every time. With it on, a counter of 3 goes to 2
  // (jump), 1 (jump) and 0 (move on), so the commands between the label and GOTO run three times
  // in all. A start value of 1 or less never jumps. Clearing the flag on the way out makes a later
  // GOTO unlimited again until the next LOOPLABEL.
  if (flag(kFlagLoopCounter) && countDown(loopCounter_) < 1) {
    setFlag(kFlagLoopCounter, false);
    return true;
  }
  requestJump(args.word(0));
  return false;
}

bool P::cmdWait(const MotionCommandArgs&, std::int32_t track) {
  // Waits for the end of the current range, not for a frame of its own. cmdAddMotion rewrites
  // rangeEnd_, so a WAIT behind ADDMOTION goes by the additive motion's end unless the range has
  // been set again since. Once the end is reached the track steps past WAIT, but is marked as
  // blocked.
  if (!isFrameReached(rangeEnd_, track, true)) return false;
  blocked_[track] = true;
  return true;
}

bool P::cmdFrameWait(const MotionCommandArgs& args, std::int32_t track) {
  // Frames are written in thousandths: a word of 12500 waits for frame 12.5. Every other handler
  // that tests args.real for its frame reads it the same way.
  return isFrameReached(args.real(0), track, false);
}

bool P::cmdStop(const MotionCommandArgs&, std::int32_t) {
  // The halt is a flag of the whole player, not of this track alone.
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
  // Without a combo input the command is passed and the counter keeps its value.
  if (!flag(kFlagComboInput)) return true;
  // The input is used up before the counter is looked at, so one press pays for one pass at most,
  // even when no jump follows.
  setFlag(kFlagComboInput, false);
  // With COMBO_LOOP_START 3, the first input leaves 2 and jumps, the second leaves 1 and jumps,
  // and the third leaves 0 and moves on. A label outside 0 to 7 still costs one count, because the
  // counter is lowered before the label is tested.
  if (countDown(comboCounter_) > 0 && isLabel(args.word(0))) {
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
  // There is one loop counter for the whole player, shared by GOTO and HOLDJUMP on all tracks. A
  // second LOOPLABEL therefore replaces the count of a loop still running, and loops cannot be
  // nested by counter.
  loopCounter_ = args.word(1);
  setFlag(kFlagLoopCounter, true);
  return true;
}

bool P::cmdBreak(const MotionCommandArgs&, std::int32_t) { return false; }

// ---- Branches ----

bool P::cmdLandWait(const MotionCommandArgs&, std::int32_t) {
  const ActorBase* actor = owner();
  // A missing owner counts as landed; otherwise the track would wait here for good.
  return !actor || actor->isOnGround();
}

bool P::cmdLandCancel(const MotionCommandArgs& args, std::int32_t) {
  const ActorBase* actor = owner();
  // Mob owners never arm the landing branch; the command is passed and an earlier landMotion_
  // stays as it was.
  if (actor && (actor->getClassBits() & ActorBase::kClassMob)) return true;
  landMotion_ = static_cast<std::uint32_t>(args.word(0));
  setFlag(kFlagLandArmed, true);
  // The timer restarts with each arming, so a second LANDCANCEL does not inherit the time of the
  // first.
  landTimer_ = 0.0f;
  return true;
}

bool P::cmdLandCancel2(const MotionCommandArgs& args, std::int32_t track) {
  const ActorBase* actor = owner();
  // The mob test is repeated because cmdLandCancel answers true whether it armed the branch or
  // not. Without it, a mob's landEffect_ would be set with no landing branch behind it.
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
  // Word 2 holds two things: the low four bits are the mode, and bit 0x10 keeps the actor hit
  // earlier. For example 0x12 gives mode 2 and keeps hitActor_, while 0x02 gives mode 2 and
  // releases it. The choice matters to NO_HITBRANCH as well, which reads the same handle.
  if (!(args.word(2) & 0x10)) hitActor_.release();
  hitBranchMode_ = args.word(2) & 0xF;
  return true;
}

bool P::cmdHitBranchSet2(const MotionCommandArgs& args, std::int32_t) {
  setFlag(kFlagHitBranch, true);
  // Here the whole word is the mode, with no keep bit cut out of it, and the hit actor is released
  // every time. hitBranchVariant_ is what tells the two commands apart afterwards.
  hitBranchMode_ = args.word(2);
  hitBranchMotion_ = static_cast<std::uint32_t>(args.word(0));
  hitBranchVariant_ = 1;
  hitFlag_ = 0;
  hitActor_.release();
  return true;
}

bool P::cmdNoHitBranch(const MotionCommandArgs& args, std::int32_t) {
  // Something was hit and is still there, so the no-hit list is not wanted and the track moves on.
  // Because HITBRANCHSET can keep an older hitActor_, a hit made before that command can count
  // here too.
  if (hitActor_.isAlive()) return true;
  // A list the file lacks is passed over, as PLAYMC's.
  return !playById(static_cast<std::uint32_t>(args.word(0)), kBranchStopMode, true, true);
}

bool P::cmdPadHold(const MotionCommandArgs& args, std::int32_t) {
  const ActorSimpleModel* model = modelOwner();
  const ControllerBase* controller = model ? model->getController() : nullptr;
  if (!controller) return true;
  const auto mask = static_cast<std::uint32_t>(parsePadButton(nameAt(args.word(1))));
  // The buttons are looked at once, when the track gets here; the command does not wait for a
  // press. If the mask has several buttons, one of them is enough.
  if (!(controller->getCommandInput().getButtons() & mask)) return true;
  return !playById(static_cast<std::uint32_t>(args.word(2)), kBranchStopMode, true, true);
}

bool P::cmdHoldJumpInstant(const MotionCommandArgs& args, std::int32_t) {
  // Only stores what to watch for: word 1 the button, word 2 the mode and word 3 the list. Nothing
  // is tested or played here. The track goes on at once while the watch stays armed, and a second
  // HOLDJUMP_INSTANT replaces the first.
  padJumpMode_ = args.word(2) != 0;
  padJumpMask_ = static_cast<std::uint32_t>(parsePadButton(nameAt(args.word(1))));
  padJumpList_ = static_cast<std::uint32_t>(args.word(3));
  setFlag(kFlagPadJump, true);
  return true;
}

bool P::cmdHoldJumpInstantEnd(const MotionCommandArgs&, std::int32_t) {
  // Clears the flag alone; mask, mode and list keep their last values and mean nothing until the
  // command arms them again.
  setFlag(kFlagPadJump, false);
  return true;
}

}  // namespace vask

// ---- Attacks ----

namespace vask {
namespace {

constexpr std::uint32_t kMotionHandlersHeroMoving = 0x200u;  // flags3
// Either of the two bits is enough for kHeroAttackFlag to be added in fillAttackCommon.
constexpr std::uint32_t kHeroFlag4Bits = (1u << 24) | (1u << 29);
constexpr std::uint32_t kHeroAttackFlag = 0x400000u;
constexpr std::uint32_t kMotionHandlersComboCorrectCut = 0x8000u;  // flags2
// Serves for attack slots and for hit groups. It has to be asked before a slot is narrowed to
// eight bits: a word of 256 would turn into slot 0 and start an attack there.
bool inSlotRange(std::int32_t value) { return value >= 0 && value < AttackSet::kSlotCount; }

}  // namespace

bool P::cmdAttackStart(const MotionCommandArgs& args, std::int32_t track) {
  return startListAttack(args, track, false);
}

bool P::cmdAttackFakeStart(const MotionCommandArgs& args, std::int32_t track) {
  return startListAttack(args, track, true);
}

namespace {

// The fields every attack command fills the same way: the list id, the
// group's attack id and the owner's name, teams and action flags.
void fillAttackCommon(AttackRequest& request, ActorMajor& major, std::uint32_t listId, std::int32_t group,
                      std::int32_t attackId, bool heroAddition) {
  request.sourceId = static_cast<std::int32_t>(listId);
  std::uint32_t actionFlags = 0;
  major.getActionFlags(actionFlags);
  // Callers choose whether the hero's extra flag may be added: startListAttack and
  // cmdAttackPartsSet allow it, cmdAtkStart does not. It goes into the local copy of the flags, so
  // the owner's own action flags are not changed.
  if (heroAddition && isHeroActor(&major) && (major.getFlags4() & kHeroFlag4Bits)) actionFlags |= kHeroAttackFlag;
  request.attackFlags = actionFlags;
  request.hitGroup = group;
  request.hitSerial = static_cast<std::uint32_t>(attackId);
  request.attackerId = static_cast<std::int32_t>(major.getNameHash());
  request.hitMask = major.getHostileTeams();
  request.campIndex = major.getTeam();
}

// The words ATTACK_START and ATTACK_PARTS_SET share (the latter carries
// each one word later), the node and the size aside.
void fillListAttackWords(AttackRequest& request, const MotionCommandArgs& args, std::int32_t shift,
                         std::int32_t attribute) {
  // With shift 0 the slot is word 1 and the first reaction word 10; with shift 1 they are words 2
  // and 11. A new shared field has to add shift too, or ATTACK_PARTS_SET would read its neighbour.
  // The caller checks the slot's range first, since the cast to eight bits hides a bad one.
  request.slot = static_cast<std::int8_t>(args.word(1 + shift));
  request.offset = ovn::math::Vector4{args.real(5 + shift), args.real(6 + shift), args.real(7 + shift), 0.0f};
  // Written as a percentage in thousandths: a word of 50000 is 50.0 and becomes a ratio of 0.5.
  // speedPercent below is left as a percentage.
  request.flatRatio = args.real(9 + shift) / 100.0f;
  request.reactionId = static_cast<std::uint32_t>(args.word(10 + shift));
  request.altReactionId = static_cast<std::uint32_t>(args.word(12 + shift));
  request.tiltRange = args.real(14 + shift);
  request.speedPercent = args.real(15 + shift);
  request.hitSide = static_cast<std::int8_t>(args.word(16 + shift));
  request.hitFloat3 = args.real(17 + shift);
  request.attribute = static_cast<std::int8_t>(attribute);
  request.hitShort1 = static_cast<std::int16_t>(args.word(20 + shift));
  request.hitInt1 = args.word(21 + shift);
}

// The owner's seven attack values.
void fillOwnerValues(AttackRequest& request, const ActorMajor& major) {
  // Callers overwrite some of these fields for their own kind of attack, so this has to run before
  // those lines.
  request.hitFloat4 = major.getFloat154();
  request.hitFloat5 = major.getFloat156();
  request.hitFloat6 = major.getFloat152();
  request.hitByte2 = static_cast<std::int8_t>(major.getValue158());
  request.alignmentId = static_cast<std::int16_t>(major.getValue160());
  request.hitInt2 = major.getValue148();
  request.hitByte3 = static_cast<std::uint8_t>(major.getValue150());
}

}  // namespace

// The common body of ATTACK_START and ATTACK_FAKE_START. It checks owner and suppression, waits
// for the frame, checks slot and group, then prepares the owner, fills one request and hands it to
// the owner's attack set. A fake attack takes no attack number and skips hook162.
bool P::startListAttack(const MotionCommandArgs& args, std::int32_t track, bool fake) {
  ActorMajor* major = majorOwner(owner());
  // These owners and lists skip the attack at once, without waiting for its frame, so the commands
  // behind it on the track may come earlier than they otherwise would.
  if (!major || isAttacksSuppressed()) return true;
  // While this is false the handler is called again from its top at later steps. Whatever changes
  // the owner or the counter must stay below this line, or it would happen once per step of
  // waiting.
  if (!isFrameReached(args.real(0), track, false)) return false;
  // A slot or group outside the set's sixteen starts nothing.
  if (!inSlotRange(args.word(1)) || !inSlotRange(args.word(2))) return true;
  const std::int32_t attribute = parseAttackAttribute(nameAt(args.word(19)));
  if (!fake) {
    // The owner is prepared with the present number and only then does the counter move on.
    // Swapping the two calls would give prepareAttack the next attack's number.
    major->prepareAttack(attackCounter_, attribute);
    nextAttackCounter();
  } else if (isHeroActor(major)) {
    major->prepareAttack(0, 0);
  }

  AttackRequest request;
  fillListAttackWords(request, args, 0, attribute);
  // parseNodeWithWeapon gives back the node and fills part as well. Starting from -1 means no
  // weapon part; cmdEffect2 tests the same value with part >= 0.
  std::int32_t part = -1;
  request.nodeId = parseNodeWithWeapon(major->getCharaId(), nameAt(args.word(4)), part);
  request.modelSlot = part;
  // The owner's bonus is added to the written size, so a word of 1500 with a bonus of 0.5 gives a
  // radius of 2.0. ATTACK_PARTS_SET uses its written size alone.
  request.radius = args.real(8) + major->getAttackBonus();
  fillOwnerValues(request, *major);
  // Has to come after fillOwnerValues, which would put the owner's numbers back into the cleared
  // fields.
  if (fake) {
    // A fake attack carries only the owner values that shape its reach.
    request.hitFloat4 = 0.0f;
    request.hitFloat6 = 0.0f;
    request.alignmentId = 0;
    request.hitByte3 = 0;
  }
  fillAttackCommon(request, *major, currentId_, args.word(2), attackIdForSlot(args.word(2)), true);
  major->getAttackSet().startAttack(request, true);
  if (!fake) major->hook162(false);
  return true;
}

bool P::cmdAtkStart(const MotionCommandArgs& args, std::int32_t track) {
  // The word order is this command's own: slot in word 0, frame in word 1, group in word 12. The
  // wait comes before the owner test, so the track keeps its timing even when there is no major
  // actor to attack.
  if (!isFrameReached(args.real(1), track, false)) return false;
  ActorMajor* major = majorOwner(owner());
  if (!major || !inSlotRange(args.word(0)) || !inSlotRange(args.word(12))) return true;
  AttackRequest request;
  request.slot = static_cast<std::int8_t>(args.word(0));
  // The node and the part are taken as plain numbers, not looked up by name as ATTACK_START does.
  request.nodeId = static_cast<std::uint32_t>(args.word(2));
  request.modelSlot = args.word(3);
  request.offset = ovn::math::Vector4{args.real(13), args.real(14), args.real(15), 0.0f};
  request.radius = args.real(9) + major->getAttackBonus();
  request.flatRatio = args.real(10) / 100.0f;
  request.reactionId = static_cast<std::uint32_t>(args.word(4));
  request.altReactionId = static_cast<std::uint32_t>(args.word(5));
  // The side's sign is what counts (> 0 right, < 0 left): one past a byte
  // keeps it.
  request.hitSide = static_cast<std::int8_t>(std::clamp(std::trunc(args.real(17)), -128.0f, 127.0f));
  request.hitFloat3 = args.real(27);
  request.attribute = static_cast<std::int8_t>(args.word(6));
  request.hitShort1 = static_cast<std::int16_t>(args.word(7));
  // The command gives this value and hitByte2 itself, where the other attack commands take them
  // from the owner. Of the owner's seven values only hitFloat6 is used.
  request.hitFloat4 = args.real(11);
  request.hitFloat6 = major->getFloat152();
  request.hitByte2 = static_cast<std::int8_t>(args.word(16));
  fillAttackCommon(request, *major, currentId_, args.word(12), attackIdForSlot(args.word(12)), false);
  major->getAttackSet().startAttack(request, true);
  return true;
}

bool P::cmdAttackPartsSet(const MotionCommandArgs& args, std::int32_t) {
  ActorMajor* major = majorOwner(owner());
  // Slot and group are words 2 and 3, one later than in ATTACK_START, because word 0 names the
  // weapon part that strikes.
  if (!major || !inSlotRange(args.word(2)) || !inSlotRange(args.word(3))) return true;
  const std::int32_t part = weaponIndexById(major->getCharaId(), static_cast<std::uint32_t>(args.word(0)));
  CharaPartsModel* parts = part >= 0 ? major->getPart(part, -1) : nullptr;
  // Left before prepareAttack, so a weapon the owner does not carry changes nothing on the owner.
  if (!parts) return true;
  const std::int32_t attribute = parseAttackAttribute(nameAt(args.word(20)));
  major->prepareAttack(attackCounter_, attribute);
  AttackRequest request;
  fillListAttackWords(request, args, 1, attribute);
  request.nodeId = static_cast<std::uint32_t>(args.word(4));
  request.radius = args.real(9);
  fillOwnerValues(request, *major);
  // Clears what fillOwnerValues has just written, so it must stay below that call.
  request.hitByte3 = 0;
  fillAttackCommon(request, *major, currentId_, args.word(3), attackIdForSlot(args.word(3)), true);
  // The attack goes to the weapon part with two more reals, not to the owner's getAttackSet(),
  // which is the set ATTACK_END works on.
  parts->startAttack(request, args.real(24), args.real(25));
  return true;
}

bool P::cmdShot(const MotionCommandArgs& args, std::int32_t track) {
  ActorSimpleModel* model = modelOwner();
  if (!model) return true;
  // The owner test stands before the wait, so a list without a model actor runs past SHOT at once.
  // Preparing, counting and launching all stand behind it and so happen once.
  if (!isFrameReached(args.real(0), track, false)) return false;
  std::int32_t part = -1;
  const std::uint32_t node = parseNodeWithWeapon(model->getCharaId(), nameAt(args.word(2)), part);
  const auto shotId = static_cast<std::uint32_t>(args.word(3));
  const char* attributeText = shotParameter(shotIndex(shotId)).attribute();
  // The attribute comes from the shot's own record, not from a word of the command; a record
  // without the text counts as attribute 0.
  const std::int32_t attribute = attributeText ? parseAttackAttribute(attributeText) : 0;
  model->prepareAttack(attackCounter_, attribute);
  nextAttackCounter();
  std::uint32_t actionFlags = 0;
  // Only a major actor has action flags to give. A plain model actor still shoots, with flags 0.
  if (ActorMajor* major = majorOwner(model)) major->getActionFlags(actionFlags);
  model->launchShotAtJoint(args.word(3), node, part, static_cast<std::int32_t>(actionFlags),
                           attackIdForSlot(args.word(5)), attribute);
  model->hook162(true);
  return true;
}

bool P::cmdAttackStart1p(const MotionCommandArgs& args, std::int32_t track) {
  // In a network session the command is passed at once, without waiting for its frame; the right
  // side of the || is then not run. ATTACK_END_1PMODE does the same, so start and end are skipped
  // together.
  return NetTask::isSessionActive() || cmdAttackStart(args, track);
}

bool P::cmdAttackEnd(const MotionCommandArgs& args, std::int32_t track) {
  // The wait comes first, so the track keeps its timing even when the owner has no attack set.
  if (!isFrameReached(args.real(0), track, false)) return false;
  if (ActorMajor* major = majorOwner(owner())) major->getAttackSet().endAttack(args.word(1), true);
  return true;
}

bool P::cmdAttackEnd1p(const MotionCommandArgs& args, std::int32_t track) {
  return NetTask::isSessionActive() || cmdAttackEnd(args, track);
}

bool P::cmdAtkExtension(const MotionCommandArgs& args, std::int32_t) {
  if (ActorMajor* major = majorOwner(owner())) major->setActionFlag(static_cast<std::uint32_t>(args.word(0)));
  return true;
}

bool P::cmdDamageLevel(const MotionCommandArgs& args, std::int32_t) {
  if (ActorBase* actor = owner()) actor->setArmorLevel(args.word(0));
  return true;
}

// ---- Owner switches and flags ----

bool P::cmdInvincibleOn(const MotionCommandArgs&, std::int32_t) {
  if (ActorBase* actor = owner()) actor->addActorFlags(ActorBase::kActorInvincible);
  return true;
}

bool P::cmdInvincibleOff(const MotionCommandArgs&, std::int32_t) {
  if (ActorBase* actor = owner()) actor->removeActorFlags(ActorBase::kActorInvincible);
  return true;
}

bool P::cmdCollisionOn(const MotionCommandArgs&, std::int32_t) {
  if (ActorBase* actor = owner()) actor->setCollisionEnabled(true);
  return true;
}

bool P::cmdCollisionOff(const MotionCommandArgs&, std::int32_t) {
  if (ActorBase* actor = owner()) actor->setCollisionEnabled(false);
  return true;
}

bool P::cmdFlagOn(const MotionCommandArgs& args, std::int32_t track) {
  // The number in word 1 goes straight to setFlag, which also takes the player's own kFlag
  // constants. A list can therefore switch those flags by number, and giving a constant another
  // number changes what such a list does.
  if (!isFrameReached(args.real(0), track, false)) return false;
  // The flag word has 64 bits; others are none.
  if (args.word(1) >= 0 && args.word(1) < 64) setFlag(args.word(1), true);
  return true;
}

bool P::cmdFlagOff(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  if (args.word(1) >= 0 && args.word(1) < 64) setFlag(args.word(1), false);
  return true;
}

bool P::cmdTrigger(const MotionCommandArgs& args, std::int32_t) {
  setFlag(kFlagTrigger, args.word(0) != 0);
  return true;
}

bool P::cmdComboSkip(const MotionCommandArgs& args, std::int32_t) {
  setFlag(kFlagComboSkip, args.word(0) != 0);
  return true;
}

bool P::cmdInterpolateSkip(const MotionCommandArgs& args, std::int32_t) {
  setFlag(kFlagInterpolateSkip, args.word(0) != 0);
  return true;
}

bool P::cmdBlend(const MotionCommandArgs& args, std::int32_t) {
  const float seconds = args.real(0);
  // A negative time asks for the default, while 0 is kept and means no blend time: a word of 200
  // gives 0.2, 0 gives 0 and -1 gives kDefaultBlendTime.
  blendTime_ = seconds < 0.0f ? kDefaultBlendTime : seconds;
  return true;
}

bool P::cmdRotate(const MotionCommandArgs& args, std::int32_t) {
  ActorBase* actor = owner();
  if (!actor) return true;
  ovn::math::Vector4 rotation = actor->getRotation();
  // The turn is added to the present yaw and brought back into the range of minus pi to pi: a yaw
  // of 3.0 turned by 0.5 becomes about -2.78, not 3.5.
  rotation.y = ovn::math::wrapAngleToPi(rotation.y + args.real(0));
  actor->setRotation(rotation);
  return true;
}

bool P::cmdDispOn(const MotionCommandArgs&, std::int32_t) {
  // DISPON and DISPOFF do their work through setControllable alone.
  if (ActorBase* actor = owner()) actor->setControllable(true);
  return true;
}

bool P::cmdDispOff(const MotionCommandArgs&, std::int32_t) {
  if (ActorBase* actor = owner()) actor->setControllable(false);
  return true;
}

bool P::cmdRigidEnd(const MotionCommandArgs&, std::int32_t) {
  if (ActorBase* actor = owner(); isHeroActor(actor)) setActionModeUnlessLocked(actor, 3);
  return true;
}

bool P::cmdButtonEnable(const MotionCommandArgs&, std::int32_t) {
  if (ActorBase* actor = owner(); isHeroActor(actor)) setActionModeUnlessLocked(actor, 5);
  return true;
}

bool P::cmdGap(const MotionCommandArgs&, std::int32_t) {
  // Not limited to heroes, unlike RIGIDEND and BUTTON_ENABLE: any owner not in the locked mode
  // changes to mode 8.
  setActionModeUnlessLocked(owner(), 8);
  return true;
}

bool P::cmdMoveStart(const MotionCommandArgs&, std::int32_t) {
  if (ActorBase* actor = owner(); isHeroActor(actor)) actor->addFlags3(kMotionHandlersHeroMoving);
  return true;
}

bool P::cmdMoveEnd(const MotionCommandArgs&, std::int32_t) {
  if (ActorBase* actor = owner(); isHeroActor(actor)) actor->removeFlags3(kMotionHandlersHeroMoving);
  return true;
}

bool P::cmdPadSense(const MotionCommandArgs& args, std::int32_t) {
  if (ActorMajor* major = majorOwner(owner())) major->setPadSense(args.real(0), args.real(1));
  return true;
}

bool P::cmdReferenceCut(const MotionCommandArgs& args, std::int32_t) {
  if (ActorSimpleModel* model = modelOwner()) {
    if (args.word(0) != 0) {
      model->addActorFlags(ActorSimpleModel::kRootNotGiven);
    } else {
      model->removeActorFlags(ActorSimpleModel::kRootNotGiven);
    }
  }
  return true;
}

bool P::cmdComboCorrectCut(const MotionCommandArgs& args, std::int32_t) {
  if (ActorSimpleModel* model = modelOwner()) {
    if (args.word(0) != 0) {
      model->addFlags2(kMotionHandlersComboCorrectCut);
    } else {
      model->removeFlags2(kMotionHandlersComboCorrectCut);
    }
  }
  return true;
}

bool P::cmdPartsForceDraw(const MotionCommandArgs& args, std::int32_t) {
  if (ActorSimpleModel* model = modelOwner()) {
    if (args.word(0) != 0) {
      model->addFlags2(ActorSimpleModel::kAlwaysDrawParts);
    } else {
      model->removeFlags2(ActorSimpleModel::kAlwaysDrawParts);
    }
  }
  return true;
}

bool P::cmdBodyParts(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  if (ActorBase* actor = owner()) actor->setModelSwitchById(static_cast<std::uint32_t>(args.word(1)), args.word(3) != 0);
  return true;
}

// ---- Callbacks ----

bool P::callOwnerEvent(const MotionCommandArgs& args) {
  // The owner's answer is also the handler's. An owner that answers false holds the track on the
  // callback and gets the same event again at the next step, so its event code has to bear being
  // called repeatedly.
  ActorBase* actor = owner();
  // Without an owner nobody can answer: the track moves on.
  return !actor || actor->onActorEvent(motionSignalByName(nameAt(args.word(2))));
}

bool P::cmdCallback(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  return callOwnerEvent(args);
}

bool P::cmdCallbackInt(const MotionCommandArgs& args, std::int32_t track) {
  if (!modelOwner()) return true;
  if (!isFrameReached(args.real(0), track, false)) return false;
  // The value is stored before the event goes out, so the owner can read it while handling the
  // event. In the reverse order it would see the value of an earlier callback. The float and hash
  // forms keep the same order.
  setCallbackInt(args.word(3));
  return callOwnerEvent(args);
}

bool P::cmdCallbackFloat(const MotionCommandArgs& args, std::int32_t track) {
  if (!modelOwner()) return true;
  if (!isFrameReached(args.real(0), track, false)) return false;
  setCallbackFloat(args.real(3));
  return callOwnerEvent(args);
}

bool P::cmdCallbackHash(const MotionCommandArgs& args, std::int32_t track) {
  if (!modelOwner()) return true;
  if (!isFrameReached(args.real(0), track, false)) return false;
  setCallbackHash(static_cast<std::uint32_t>(args.word(3)));
  return callOwnerEvent(args);
}

// ---- Effects ----

namespace {

constexpr std::int32_t kMotionHandlersWeaponKey = 272;
// Bit 0x10 of the word whose low four bits are the attach mode in EFFECT2 and EFFECT_PARTS, so
// both have to be masked out separately.
constexpr std::int32_t kKeepUntracked = 0x10;

}  // namespace

bool P::cmdEffect(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  ActorBase* actor = owner();
  if (!actor || !actor->isPresent()) return true;
  // The effect is not started here: the handler fills a request that the player works off later.
  // Every early return stands above this line, because a request once taken counts even if nothing
  // is written to it.
  MotionEffectRequest* effect = newEffectRequest();
  const std::int32_t key = parseEffectAttachPoint(nameAt(args.word(4)));
  effect->request.effect = static_cast<std::uint32_t>(args.word(1));
  effect->request.key = static_cast<std::uint32_t>(key);
  effect->keepUntracked = args.word(5) & kKeepUntracked;
  effect->request.speed = speedScale();
  // Under the weapon key the effect hangs on the owner's part 0; any other key hangs on the model
  // itself.
  if (key == kMotionHandlersWeaponKey) {
    effect->request.part = 0;
    effect->request.attach = EffectRequest::kAttachPart;
  } else {
    effect->request.attach = EffectRequest::kAttachModel;
  }
  return true;
}

bool P::cmdEffect2(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  ActorBase* actor = owner();
  if (!actor || !actor->isPresent()) return true;
  MotionEffectRequest* effect = newEffectRequest();
  effect->request.effect = static_cast<std::uint32_t>(args.word(1));
  effect->request.key = static_cast<std::uint32_t>(parseEffectAttachPoint(nameAt(args.word(4))));
  effect->keepUntracked = args.word(5) & kKeepUntracked;
  std::int32_t part = -1;
  effect->request.joint = parseNodeWithWeapon(actor->getCharaId(), nameAt(args.word(7)), part);
  effect->request.part = static_cast<std::uint32_t>(part);
  effect->request.value = args.real(8);
  effect->request.direction = ovn::math::Vector4{args.real(9), args.real(10), args.real(11), 0.0f};
  effect->request.offset = ovn::math::Vector4{args.real(12), args.real(13), args.real(14), 0.0f};
  effect->request.speed = speedScale();
  // A weapon part found in the node name wins over the written attach mode. Without one, a word 5
  // of 0x13 gives attach mode 3 with keepUntracked set. request.part then holds -1 as an unsigned
  // number, so it means something only with kAttachPart.
  effect->request.attach = part >= 0 ? EffectRequest::kAttachPart : (args.word(5) & 0xF);
  return true;
}

bool P::cmdEffectStop(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  MotionEffectRequest* effect = newEffectRequest();
  effect->kind = MotionEffectRequest::kStop;
  effect->request.key = static_cast<std::uint32_t>(parseEffectAttachPoint(nameAt(args.word(2))));
  // In a stop request the attach field carries word 3 instead of an attach mode. EFFECTCUT uses
  // the field in the same way for its word 2.
  effect->request.attach = args.word(3);
  return true;
}

bool P::cmdEffectSpeed(const MotionCommandArgs& args, std::int32_t) {
  if (!modelOwner()) return true;
  MotionEffectRequest* effect = newEffectRequest();
  effect->kind = MotionEffectRequest::kSpeed;
  effect->request.key = static_cast<std::uint32_t>(parseEffectAttachPoint(nameAt(args.word(1))));
  // The written factor comes on top of the player's speed scale: a word of 2000 makes the effect
  // run at twice the speed of the list.
  effect->request.speed = speedScale() * args.real(2);
  return true;
}

bool P::cmdEffectSkip(const MotionCommandArgs& args, std::int32_t) {
  if (!modelOwner()) return true;
  MotionEffectRequest* effect = newEffectRequest();
  effect->kind = MotionEffectRequest::kForward;
  effect->request.key = static_cast<std::uint32_t>(parseEffectAttachPoint(nameAt(args.word(1))));
  effect->request.advance = args.real(2);
  // A fixed speed, where the other effect commands use speedScale(), so the skip comes out the
  // same at any playing speed of the list.
  effect->request.speed = 1.0f / 30.0f;
  return true;
}

bool P::cmdEffectCut(const MotionCommandArgs& args, std::int32_t) {
  MotionEffectRequest* effect = newEffectRequest();
  effect->kind = MotionEffectRequest::kUserBit;
  effect->request.key = static_cast<std::uint32_t>(parseEffectAttachPoint(nameAt(args.word(1))));
  effect->request.attach = args.word(2);
  return true;
}

// ---- Sounds, parts, the screen ----

bool P::cmdPlayVoice(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  MotionSoundRequest* sound = newSoundRequest();
  // Stands where PLAY2D and PLAY3D put a sheet index they look up; the cue number then comes
  // straight from word 1.
  sound->bank = -2;
  sound->cue = args.word(1);
  return true;
}

bool P::cmdPositionParts(const MotionCommandArgs& args, std::int32_t) {
  ActorSimpleModel* model = modelOwner();
  if (!model) return true;
  model->placePartAtSpecialPosition(args.word(0), args.word(2));
  // Each machine that runs the list places the part on its own copy of the actor, but only the one
  // the actor is local to sends the event. Without the test, one command would go out once per
  // machine.
  if (model->isNetworkLocal()) {
    // Event 26: i32 net index, i32 part id, i32 position id.
    std::uint8_t payload[kPositionPartsPacketSize];
    // The three numbers lie at offsets 0, 4 and 8 in a fixed byte order, so the receiver has to
    // read the same twelve bytes in the same way. Another field means changing the packet size and
    // the reading side together.
    ovn::storeLittleEndian32(payload, static_cast<std::uint32_t>(model->getNetIndex()));
    ovn::storeLittleEndian32(payload + 4, static_cast<std::uint32_t>(args.word(0)));
    ovn::storeLittleEndian32(payload + 8, static_cast<std::uint32_t>(args.word(2)));
    EventPacketManager::send(kAllMembers, kPositionPartsPacketType, kPositionPartsPacketSize, payload);
  }
  return true;
}

bool P::cmdRadialBlur(const MotionCommandArgs& args, std::int32_t) {
  startMotionRadialBlur(args);
  return true;
}

// ---- Timed rows without an action, combos, the additive layer ----

bool P::cmdTimedOnly(const MotionCommandArgs& args, std::int32_t track) {
  // The wait is the whole effect, and it still matters: the commands behind it on the track come
  // no earlier than this frame. Replacing the row by moveOn would let them run too soon.
  return isFrameReached(args.real(0), track, false);
}

bool P::cmdComboCancelType(const MotionCommandArgs& args, std::int32_t) {
  // A hero owner's combo counter returns to 0 with the hero's combo parts.
  setFlag(kFlagCancelType1, args.word(0) != 0);
  setFlag(kFlagCancelType2, args.word(1) != 0);
  setFlag(kFlagCancelType3, args.word(2) != 0);
  // Also takes back a combo step asked for before this command, for example by a COMBO_NEXT on
  // another track.
  setFlag(kFlagComboNext, false);
  return true;
}

bool P::cmdAddMotionStop(const MotionCommandArgs&, std::int32_t) {
  if (AnimatedModel* model = ownerModel()) model->stopMotion(kAddLayer);
  return true;
}

bool P::cmdAddMotionSpeed(const MotionCommandArgs& args, std::int32_t) {
  if (AnimatedModel* model = ownerModel()) model->setMotionSpeed(kAddLayer, args.real(1) * speedMultiplier_);
  return true;
}

// ---- Layer-0 speed, pad ----

bool P::cmdMotionSpeed(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  if (AnimatedModel* model = ownerModel()) {
    const float speed = args.real(1) * speedMultiplier_;
    // In reverse play the speed changes its sign, so lists write it as a positive number: 1500
    // with a multiplier of 1 gives 1.5 forwards and -1.5 in reverse.
    model->setMotionSpeed(0, flag(kFlagReverse) ? -speed : speed);
  }
  return true;
}

bool P::cmdMotionSpeedRandom(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  if (AnimatedModel* model = ownerModel()) {
    // Drawn behind the wait, so the random speed is picked once, when the frame is reached, and
    // not anew at each step.
    model->setMotionSpeed(0, ovn::randomFloatRange(args.real(1), args.real(2)) * speedMultiplier_);
  }
  return true;
}

bool P::cmdPad(const MotionCommandArgs& args, std::int32_t) {
  ActorSimpleModel* model = modelOwner();
  if (!model) return true;
  const bool on = args.word(0) != 0;
  // A pad-locked hero keeps its pad off unless the pad override is on.
  if (const Hero* hero = heroOwner(model); on && hero && hero->isPadLocked() && !padOverride_) {
    return true;
  }
  // The pad state is kept twice, as the player's flag and as a bit in the owner's flags2, and both
  // must change together. The return for a locked hero stands above both. It applies to switching
  // on only; switching off always goes through.
  setFlag(kFlagPad, on);
  if (on) {
    model->addFlags2(kPadInputFlag);
  } else {
    model->removeFlags2(kPadInputFlag);
  }
  return true;
}

bool P::cmdHoldJump(const MotionCommandArgs& args, std::int32_t) {
  const ActorSimpleModel* model = modelOwner();
  const ControllerBase* controller = model ? model->getController() : nullptr;
  if (!controller) return true;
  const auto mask = static_cast<std::uint32_t>(parsePadButton(nameAt(args.word(2))));
  // One held button of the mask is enough. With mode 0 the list therefore loops until a button is
  // pressed, and with any other mode it loops for as long as one is held.
  const bool held = (controller->getCommandInput().getButtons() & mask) != 0;
  // Mode 0 moves on while a button is held, another mode while none is.
  if (args.word(3) == 0 ? held : !held) return true;
  // The count set by LOOPLABEL limits this loop too: with 2 left it jumps once and then moves on,
  // whatever the buttons do. Unlike GOTO, the count is lowered before the label is tested. Without
  // LOOPLABEL only the buttons end the loop.
  if (flag(kFlagLoopCounter)) {
    if (countDown(loopCounter_) < 1) {
      setFlag(kFlagLoopCounter, false);
      return true;
    }
  }
  if (!isLabel(args.word(0))) return true;
  requestJump(args.word(0));
  return false;
}

// ---- Layer weight ramps of layers 3 to 6 ----

bool P::cmdBlendRateAnimStop(const MotionCommandArgs& args, std::int32_t) {
  ActorSimpleModel* model = modelOwner();
  const std::int32_t index = args.word(0);
  // Index 0 to 3 stands for layers 3 to 6. Other indexes are passed over before getLayerRamp sees
  // them.
  if (!model || index < 0 || index > 3) return true;
  // Works on a copy and writes it back whole, so the fields not set here keep their values.
  ActorSimpleModel::LayerRamp ramp = model->getLayerRamp(index);
  // A negative weight means keep the present one: -1 freezes the layer where its ramp stands,
  // while 0 takes the layer out.
  if (args.real(1) >= 0.0f) ramp.weight = args.real(1);
  ramp.mode = ActorSimpleModel::kRampSetOnce;
  model->setLayerRamp(index, ramp);
  return true;
}

bool P::cmdBlendRateAnim(const MotionCommandArgs& args, std::int32_t) {
  ActorSimpleModel* model = modelOwner();
  const std::int32_t index = args.word(0);
  if (!model || index < 0 || index > 3) return true;
  ActorSimpleModel::LayerRamp ramp = model->getLayerRamp(index);
  ramp.weight = args.real(1);
  ramp.target = args.real(2);
  ramp.rate = args.real(3) * speedMultiplier_;
  // The list writes the rate without a direction, and the sign is found here: from 1.0 to 0.0 at
  // 0.1 the rate becomes -0.1, and from 0.0 to 1.0 it stays 0.1. A rate written as negative would
  // run away from its target.
  if (ramp.weight > ramp.target) ramp.rate = -ramp.rate;
  ramp.mode = ActorSimpleModel::kRampRunning;
  model->setLayerRamp(index, ramp);
  return true;
}

}  // namespace vask

// ---- The additive layer, part motions ----

namespace vask {

bool P::cmdAddMotion(const MotionCommandArgs& args, std::int32_t) {
  AnimatedModel* model = ownerModel();
  if (!model) return true;
  const std::int32_t motion = MotionTable::findIndex(nameAt(args.word(1)));
  const float start = args.real(4);
  float end = args.real(5);
  // The end is passed as written, even when negative. The motion must be on the layer before
  // getMotionEndFrame can be asked about it below.
  model->playMotion(kAddLayer, motion, 1.0f, start, end, args.word(3) != 0, false);
  // The player's one frame range is now the additive motion's, and a WAIT after this command goes
  // by it.
  rangeStart_ = start;
  // A negative end means the motion's own last frame: with -1000 and a motion ending at frame 60
  // the range ends at 60. If the layer reports no length, the range shrinks to its start, so that
  // a WAIT is not left with a negative end.
  if (end < 0.0f) {
    end = model->getMotionEndFrame(kAddLayer);
    if (end <= 0.0f) end = start;
  }
  rangeEnd_ = end;
  model->setMotionFrame(kAddLayer, start);
  model->setMotionSpeed(kAddLayer, speedMultiplier_);
  if (ActorSimpleModel* modelActor = modelOwner()) modelActor->hook254(motion, kAddLayer);
  // The frame last seen is set back to the start along with the range, so the old motion's frame
  // is not compared with the new range.
  previousFrame_ = rangeStart_;
  return true;
}

bool P::cmdMotionParts(const MotionCommandArgs& args, std::int32_t) {
  ActorBase* actor = owner();
  if (!actor) return true;
  AnimatedModel* model = nullptr;
  std::int32_t motion = -1;
  float speed = args.real(7);
  // The class bit decides both the cast and the table. A model actor plays on one of its weapon
  // parts, from the parts table and at the player's speed multiplier. A gadget plays on its own
  // model, from the general table and at the written speed.
  if (actor->getClassBits() & ActorBase::kClassModel) {
    auto* modelActor = static_cast<ActorSimpleModel*>(actor);
    const std::int32_t part = weaponIndexById(actor->getCharaId(), static_cast<std::uint32_t>(args.word(0)));
    CharaPartsModel* parts = part >= 0 ? modelActor->getPart(part, -1) : nullptr;
    if (parts) model = &parts->model();
    motion = MotionTable::findPartsIndexByHash(static_cast<std::uint32_t>(args.word(2)));
    speed *= speedMultiplier_;
  } else if (actor->getClassBits() & ActorBase::kClassGadget) {
    // A gadget has one animated model, whatever the part group.
    model = actor->getModel(-1);
    motion = MotionTable::findIndexByHash(static_cast<std::uint32_t>(args.word(2)));
  }
  // Reached with null by an owner of neither class and by a weapon part the owner does not have.
  if (!model) return true;
  const float blend = args.real(8);
  // With no blend wanted, the old motion is stopped first, so the new one does not start out of
  // its pose.
  if (blend <= 0.0f) model->stopMotion(0);
  const float start = args.real(5);
  model->playMotion(0, motion, 1.0f, start, args.real(6), args.word(4) != 0, true);
  model->setMotionFrame(0, start);
  model->setMotionSpeed(0, speed);
  // Either of the two flags overrules the written blend time and makes the change a hard cut.
  model->setBlendTime(flag(kFlagInterpolateSkip) || flag(kFlagNoBlend) ? 0.0f : blend);
  // A step of zero time puts the new pose on the part now, without moving the motion on from its
  // start frame.
  model->animate(0.0f);
  return true;
}

bool P::cmdMotionPartsSpeed(const MotionCommandArgs& args, std::int32_t) {
  ActorSimpleModel* modelActor = modelOwner();
  if (!modelActor) return true;
  const std::int32_t part = weaponIndexById(modelActor->getCharaId(), static_cast<std::uint32_t>(args.word(0)));
  if (CharaPartsModel* parts = part >= 0 ? modelActor->getPart(part, -1) : nullptr) {
    parts->model().setMotionSpeed(0, args.real(2) * speedMultiplier_);
  }
  return true;
}

// ---- Sounds ----

bool P::cmdPlay3d(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  MotionSoundRequest* sound = newSoundRequest();
  sound->bank = SoundManager::sheetIndexByNameId(static_cast<std::uint32_t>(args.word(1)));
  // PLAY3D and PLAY2D fill different fields: here word 4 is the index of a cue name, there word 3
  // is the cue number itself. Putting one into the other's field would pick another sound.
  sound->cueNameIndex = args.word(4);
  return true;
}

bool P::cmdPlay2d(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  const ActorBase* actor = owner();
  if (!actor || !actor->isPresent()) return true;
  MotionSoundRequest* sound = newSoundRequest();
  sound->bank = SoundManager::sheetIndexByNameId(static_cast<std::uint32_t>(args.word(1)));
  sound->cue = args.word(3);
  return true;
}

bool P::cmdRandomSe(const MotionCommandArgs& args, std::int32_t track) {
  // The sound manager's random cue answers with an empty handle: nothing
  // ever plays, so only the wait remains.
  return isFrameReached(args.real(0), track, false);
}

bool P::nodePosition(ActorSimpleModel& model, std::int32_t nameIndex, ovn::math::Vector4& out) const {
  std::int32_t part = -1;
  const std::uint32_t node = parseNodeWithWeapon(model.getCharaId(), nameAt(nameIndex), part);
  ovn::math::Vector4 angles;
  // out may be used only when this is true. The joint's angles are asked for because the call
  // returns both, and are then dropped.
  return model.jointPosAngles(node, part, out, angles);
}

bool P::cmdPlay3dNode(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  ActorSimpleModel* model = modelOwner();
  if (!model) return true;
  const std::int32_t bank = SoundManager::sheetIndexByNameId(static_cast<std::uint32_t>(args.word(4)));
  // Word 8 chooses between two ways. Nonzero, the model keeps the sound on its joint under group 0
  // or 1, and STOP3D_NODE can end it. Zero, one request is queued at the place where the node is
  // now, and it does not belong to either group. The two ways read their cue from different words,
  // 6 and 7.
  if (args.word(8) != 0) {
    std::int32_t part = -1;
    const std::uint32_t node = parseNodeWithWeapon(model->getCharaId(), nameAt(args.word(3)), part);
    model->addJointSound(args.word(1) != 0 ? 1 : 0, part, node, bank, static_cast<std::uint32_t>(args.word(6)));
    return true;
  }
  ovn::math::Vector4 position;
  // Looked up before a request is taken, so a node the model lacks leaves no half-filled sound in
  // the queue.
  if (!nodePosition(*model, args.word(3), position)) return true;
  MotionSoundRequest* sound = newSoundRequest();
  sound->atPosition = 1;
  sound->bank = bank;
  sound->cueNameIndex = args.word(7);
  sound->position = position;
  return true;
}

bool P::cmdStop3dNode(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  // Ends the whole group, 0 or 1, that word 1 selects, not one joint's sound.
  if (ActorSimpleModel* model = modelOwner()) model->stopJointSounds(args.word(1) != 0 ? 1 : 0);
  return true;
}

bool P::cmdCamera3dShake(const MotionCommandArgs& args, std::int32_t) {
  ActorSimpleModel* model = modelOwner();
  if (!model || isCameraSuppressed()) return true;
  ovn::math::Vector4 position;
  if (!nodePosition(*model, args.word(3), position)) return true;
  const ActorManager* manager = ActorManager::getInstance();
  // The shake starts at the owner's node but acts on the camera of the player actor the manager
  // names, who may be someone other than the owner. Without a manager or a player nothing shakes.
  if (const ActorBase* player = manager ? manager->getPlayerActor(false) : nullptr) {
    startCameraUnitShakeAt(player->getCameraUnit(), static_cast<std::uint32_t>(args.word(0)), position);
  }
  return true;
}

// ---- Effects bound to parts, the ray effect, resident effects ----

bool P::cmdEffectParts(const MotionCommandArgs& args, std::int32_t track) {
  ActorSimpleModel* model = modelOwner();
  if (!model) return true;
  if (!isFrameReached(args.real(0), track, false)) return false;
  if (!model->isPresent()) return true;
  std::uint32_t node = 0;
  // The counterpart of parseNodeWithWeapon: the part is the result and the node is written to the
  // argument. A negative part means the name is a node of the model itself.
  const std::int32_t part = parseWeaponWithNode(model->getCharaId(), nameAt(args.word(4)), node);
  MotionEffectRequest* effect = newEffectRequest();
  effect->request.effect = static_cast<std::uint32_t>(args.word(1));
  effect->request.key = static_cast<std::uint32_t>(parseEffectAttachPoint(nameAt(args.word(6))));
  effect->keepUntracked = args.word(7) & kKeepUntracked;
  effect->request.speed = speedScale();
  // On a weapon part the node is left out and the attach mode is fixed. On the model, the joint is
  // given and the low four bits of word 7 choose the mode.
  if (part >= 0) {
    effect->request.part = static_cast<std::uint32_t>(part);
    effect->request.attach = EffectRequest::kAttachPart;
  } else {
    effect->request.joint = node;
    effect->request.attach = args.word(7) & 0xF;
  }
  return true;
}

bool P::cmdRayEffect(const MotionCommandArgs& args, std::int32_t) {
  rayEffect_ = static_cast<std::uint32_t>(args.word(0));
  rayEffectKey_ = parseEffectAttachPoint(nameAt(args.word(3)));
  // The sign is turned because placeRayEffect counts upwards: a word of 2000 becomes -2.0, a ray
  // that goes down. The command only arms the ray; the flag stays up for later steps, since there
  // may be no ground within reach yet.
  rayHeightOffset_ = -args.real(4);
  setFlag(kFlagRayEffect, true);
  return true;
}

bool P::cmdCameraEffect(const MotionCommandArgs& args, std::int32_t track) {
  if (!modelOwner() || isCameraSuppressed()) return true;
  if (!isFrameReached(args.real(0), track, false)) return false;
  MotionEffectRequest* effect = newEffectRequest();
  effect->kind = MotionEffectRequest::kResident;
  effect->request.effect = static_cast<std::uint32_t>(args.word(1));
  effect->request.key = static_cast<std::uint32_t>(parseEffectAttachPoint(nameAt(args.word(4))));
  // Set in every case, not read from a word as the other effect commands do.
  effect->keepUntracked = 1;
  return true;
}

// ---- Parts and the face ----

bool P::cmdWeaponBodyParts(const MotionCommandArgs& args, std::int32_t) {
  ActorSimpleModel* modelActor = modelOwner();
  if (!modelActor) return true;
  const std::int32_t part = weaponIndexById(modelActor->getCharaId(), static_cast<std::uint32_t>(args.word(0)));
  CharaPartsModel* parts = part >= 0 ? modelActor->getPart(part, -1) : nullptr;
  // The switch is dropped, not kept for later, if the part's model is not ready at this moment.
  if (parts && parts->model().isReady()) {
    parts->model().model().setVisibilitySwitch(static_cast<std::uint32_t>(args.word(2)), args.word(4) != 0);
  }
  return true;
}

bool P::cmdDrawParts(const MotionCommandArgs& args, std::int32_t) {
  ActorSimpleModel* modelActor = modelOwner();
  constexpr std::uint32_t kDrawingClasses = ActorBase::kClassHero | ActorBase::kClassMob | ActorBase::kClassMaster;
  if (!modelActor || !(modelActor->getClassBits() & kDrawingClasses)) return true;
  const std::int32_t part = weaponIndexById(modelActor->getCharaId(), static_cast<std::uint32_t>(args.word(0)));
  modelActor->setPartShown(args.word(2) != 0, part);
  return true;
}

bool P::cmdFace(const MotionCommandArgs& args, std::int32_t) {
  ActorSimpleModel* modelActor = modelOwner();
  if (!modelActor) return true;
  modelActor->setExpression(parseFaceKind(nameAt(args.word(1))), 0.0f);
  setFlag(kFlagFaceChanged, true);
  return true;
}

// ---- Movement and jumps ----

bool P::cmdMove(const MotionCommandArgs& args, std::int32_t track) {
  ActorSimpleModel* modelActor = modelOwner();
  if (!modelActor) return true;
  if (!isFrameReached(args.real(0), track, false)) return false;
  // Only the first value follows the playing speed: a word of 2000 at a speed scale of 1.5 gives
  // 3.0, while the other two stay as written.
  modelActor->startMotionMove(args.real(1) * speedScale(), args.real(2), args.real(3), args.word(4) != 0, nullptr, false);
  return true;
}

bool P::cmdMoveY(const MotionCommandArgs& args, std::int32_t track) {
  ActorSimpleModel* modelActor = modelOwner();
  if (!modelActor) return true;
  if (!isFrameReached(args.real(0), track, false)) return false;
  modelActor->startMotionMoveTurned(args.real(1), args.real(2), args.real(3), args.real(4), false);
  return true;
}

bool P::cmdMoveDirect(const MotionCommandArgs& args, std::int32_t) {
  Hero* hero = heroOwner(owner());
  if (!hero) return true;
  const ovn::math::Vector4 local{args.real(0), args.real(1), args.real(2), 0.0f};
  // The written direction is relative to the hero and is turned by the yaw the hero has when the
  // command runs. The vector is set before the flag, so kMoveDirect never stands with an older
  // direction.
  hero->setDirectMove(turnByYaw(local, hero->getRotation().y));
  hero->addFlags3(Hero::kMoveDirect);
  return true;
}

bool P::cmdGravitySw(const MotionCommandArgs& args, std::int32_t) {
  if (ActorSimpleModel* model = modelOwner()) {
    if (CharaMoveCollision* body = model->getMoveCollision()) body->setGravityOn(args.word(0) != 0);
  }
  return true;
}

bool P::cmdGravityRate(const MotionCommandArgs& args, std::int32_t) {
  if (Hero* hero = heroOwner(owner())) {
    const float rate = args.real(0);
    // A negative rate restores the normal scale of 1.0, while 0 is a real value and switches the
    // pull off: 500 gives half gravity and -1 gives 1.0.
    hero->setGravityScale(rate < 0.0f ? 1.0f : rate);
  }
  return true;
}

bool P::cmdJump(const MotionCommandArgs& args, std::int32_t) {
  // JUMP and JUMP_NG pass the same four reals and differ only in the last argument, so a change to
  // one belongs in the other as well.
  if (Hero* hero = heroOwner(owner())) hero->startScriptedJump(args.real(0), args.real(1), args.real(2), args.real(3), true);
  return true;
}

bool P::cmdJumpNg(const MotionCommandArgs& args, std::int32_t) {
  if (Hero* hero = heroOwner(owner())) {
    hero->startScriptedJump(args.real(0), args.real(1), args.real(2), args.real(3), false);
  }
  return true;
}

bool P::cmdJumpReset(const MotionCommandArgs&, std::int32_t) {
  if (Hero* hero = heroOwner(owner())) hero->resetJump();
  return true;
}

// ---- The pad's vibration, the enemy side ----

bool P::cmdPadVibration(const MotionCommandArgs& args, std::int32_t) {
  const ActorBase* actor = owner();
  const ControllerBase* controller = actor ? actor->getController() : nullptr;
  VibrationControlTask* vibration = VibrationControlTask::getInstance();
  // An owner steered by anything other than a pad has no pad index to use, so its list passes the
  // command without shaking anyone's pad.
  if (!controller || controller->getKind() != CON_PAD || !vibration) return true;
  vibration->requestVibration(controller->getPadIndex(), static_cast<std::uint32_t>(args.word(0)), 0);
  return true;
}

bool P::cmdEnemyCullingStop(const MotionCommandArgs&, std::int32_t) {
  const ActorBase* actor = owner();
  if (isLocalPlayerActor(actor)) enemyManagerHoldCulling();
  return true;
}

bool P::cmdEnemyCullingStart(const MotionCommandArgs&, std::int32_t) {
  const ActorBase* actor = owner();
  if (isLocalPlayerActor(actor)) enemyManagerReleaseCulling();
  return true;
}

bool P::cmdEnemyStop(const MotionCommandArgs& args, std::int32_t) {
  const ActorBase* actor = owner();
  if (!isLocalPlayerActor(actor)) return true;
  setMotionEnemyStop(actor, args.word(0) != 0);
  // Remembers whether this player has the enemies stopped. It is written only behind the
  // local-player test, so a player that never made the stop does not record one.
  enemyStop_ = args.word(0) != 0 ? 1 : 0;
  return true;
}

}  // namespace vask
