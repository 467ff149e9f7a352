// The hero's answers to its motion scripts' events (the CALLBACK commands):
// flag bits, weapon parts, hand shots, guardian and mirror calls, effect
// requests, and the end of a script. Event packet 25 carries a hand-shot
// launch to the peers.
#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/core/byte_order.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/online/matching.h"
#include "game/chara/damage/motion_keywords.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"
#include "game/chara/command/motion_command_player.h"
#include "game/chara/command/motion_command_request.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/rush_manager.h"
#include "game/chara/hero/state/hero_rush_state.h"
#include "game/chara/hero/support_hero.h"
#include "game/chara/parts/parts_mirror.h"
#include "game/chara/parts/kinds/parts_weapon_kinds.h"
#include "game/chara/parts/kinds/parts_effect_kinds.h"
#include "game/chara/parts/kinds/parts_form_switch.h"
#include "game/chara/parts/kinds/parts_iron_maiden.h"
#include "game/database/hero_db.h"
#include "game/net/event_packet_manager.h"
#include "game/net/mirror_packet.h"
#include "game/net/net_task.h"

namespace vask {

namespace {

using ovn::math::Vector4;

// Both packets sent from the motion events, the iron maiden's start and the hand shots, go out
// with this value as the first argument of the send.
constexpr std::int32_t kMotionEventsAllMembers = 8;
// Used in two places: bitsRequest addresses its mask to this key, and event 149 starts the walk
// effect under it.
constexpr std::uint32_t kBitsEffectKey = 128;
constexpr std::uint32_t kLightningKey = 384;
constexpr std::uint32_t kStayEffectKey = 272;
// flags4: a skill runs (the mirrors take its value), and the attack id
// stands for it.
constexpr std::uint32_t kSkillFlag = 0x1000000;
// Counts in mirrorLevel only while kSkillFlag is set as well: 0x3000000 gives getValue148(),
// 0x1000000 gives the current skill, and 0x2000000 alone gives 0.
constexpr std::uint32_t kSkillAttackIdFlag = 0x2000000;

// The hand shots of DAGGER_SHOT by variant: plain left and right, then the
// left and right of the strengthened form.
struct HandShots {
  const char* left;
  const char* right;
  const char* strongLeft;
  const char* strongRight;
};
// The row is the script's variant, 0 or 1. The table also serves as the list of pairs that
// readHandShotPacket accepts from a peer, so peers must hold the same names. A new row would be
// accepted from the network at once, but daggerShot would still need its own variant check
// widened.
constexpr HandShots kDaggerShots[] = {
    {"SV03_ATTACK_W7_SWORD_L", "SV03_ATTACK_W7_SWORD_R", "SV03_ATTACK_W7_SWORD_S_L", "SV03_ATTACK_W7_SWORD_S_R"},
    {"SV03_ATTACK_W8_SWORD_L2", "SV03_ATTACK_W8_SWORD_R2", "SV03_ATTACK_W8_SWORD_S_L2", "SV03_ATTACK_W8_SWORD_S_R2"},
};

// Event bits of the hero's flag words.
constexpr std::uint32_t kComboCountPaused = 0x80000000u;  // flags3
constexpr std::uint32_t kDodgeRunning = 0x1;              // flags5
constexpr std::uint32_t kCounterRunning = 0x4;            // flags5
constexpr std::uint32_t kNormalComboStarted = 0x10000;    // flags5
constexpr std::uint32_t kAutoAim = 0x4000;                // flags4
// Shares actionFlags_ with kSubstanceReset, so the two must stay different bits. Events 112 and
// 121 raise it and 113 lowers it; while it is up, daggerShot picks the strong pair and events 117
// and 123 send no bits.
constexpr std::uint32_t kReinforced = 0x1;                // action flag A
constexpr std::uint32_t kSubstanceReset = 0x2;            // action flag B
constexpr std::uint32_t kKeepOneHitPoint = 0x20;           // damage flags

// The status slot of BUF_START's buff by the hero's kind; -1 none.
std::int32_t buffSlotOfKind(std::int32_t kind) {
  // Some of these slots are tested again by number: 18 in events 117 and 123, 17 in event 125, and
  // 20 in daggerShot. A slot changed here has to change there too, or the buff would run without
  // its effect on those events.
  switch (kind) {
    case 1: case 6: case 11: case 16: return 18;
    case 3: case 10: case 13: case 17: return 17;
    case 9: return 19;
    case 12: case 14: case 27: case 29: return 20;
    case 21: return 15;
    case 24: return 14;
    default: return -1;
  }
}

// Fills the fields that every request needs and leaves key and speed to the caller. The result is
// null without a runtime or when the queue gives no entry, so callers test it before writing. For
// a kUserBitMask request, attach carries the mask instead of an attachment.
MotionEffectRequest* effectRequest(MotionCommandRuntime* runtime, std::int32_t kind, std::uint32_t effect,
                                   std::uint32_t attach) {
  // The entry is filled at once: the next request may move the queue.
  MotionEffectRequest* entry = runtime ? runtime->newEffectRequest() : nullptr;
  if (!entry) return nullptr;
  entry->kind = kind;
  entry->request.effect = effect;
  entry->request.attach = static_cast<std::int32_t>(attach);
  return entry;
}

}  // namespace

// The base class sees the event first. The callback's argument is then read once in its three
// forms, integer, float and string hash, and a case uses the form its command needs. Without a
// runtime the arguments are 0 and player-dependent cases are skipped by their own tests. The
// result is true even for an event that no case handles.
bool Hero::onActorEvent(std::int32_t event) {
  ActorSimpleModel::onActorEvent(event);
  MotionCommandRuntime* runtime = getMotionCommand();
  MotionCommandPlayer* player = MotionCommandPlayer::of(runtime);
  const std::int32_t intArgument = runtime ? runtime->callbackInt() : 0;
  const float floatArgument = runtime ? runtime->callbackFloat() : 0.0f;
  const std::uint32_t stringArgument = runtime ? runtime->callbackHash() : 0;
  switch (event) {
    case 9: flags3_ |= kComboCountPaused; break;
    case 10: flags3_ &= ~kComboCountPaused; break;
    case 11: flags5_ &= ~kDodgeRunning; break;
    case 12:
      if (player) player->setDodgeCancel(true);
      break;
    case 13:
      // The flag tells whether the counter runs, and the hash is its argument. Event 14 clears
      // both, but the end of a script lowers only the flag, so a hash left in counterArgument_
      // does not mean that a counter is running.
      counterArgument_ = stringArgument;
      flags5_ |= kCounterRunning;
      break;
    case 14:
      counterArgument_ = 0;
      flags5_ &= ~kCounterRunning;
      break;
    case 15:
      // A hit of the rush exchange: the manager lands the finish when the
      // hitter is the one that pushes.
      if (hero::State_RushMode* rush = rushState()) {
        message::appendData data;
        data.pushId(nameHash_);
        data.bools.push(rush->work().pushTarget == nameHash_ ? 1 : 0);
        message::sendMessage({0x200, RushManager::kMessageRushHit, -1}, message::ROUTE_LOCAL, false, data);
      }
      break;
    case 16: flags4_ |= kAutoAim; break;
    case 20:
      // Lightning on the local player's character only.
      if (const GameTask* game = GameTask::getInstance(); game && game->isPlayer(this)) {
        static const std::uint32_t kFlashes[2] = {ovn::crc32String("xb_common_prd_002_00"),
                                                  ovn::crc32String("xb_common_prd_003_00")};
        // Both flashes go out under the same key. The key is written before the loop comes round,
        // because the next request may move the queue and leave this entry pointer dangling.
        for (const std::uint32_t flash : kFlashes) {
          if (MotionEffectRequest* entry = effectRequest(runtime, MotionEffectRequest::kResident, flash, 0)) {
            entry->request.key = kLightningKey;
          }
        }
      }
      break;
    case 17: flags4_ &= ~kAutoAim; break;
    case 18: setPhysicsOff(false, -1); break;
    case 19: setPhysicsOff(true, -1); break;
    case 23: queryPartsShown(0); break;
    case 24: resetPartsShown(); break;
    case 25: {
      // The kind's own buff from the skill that runs; character 23 takes
      // another hero's form instead, and character 24's buff brings its
      // guardian out.
      const std::int32_t kind = getCharaId();
      if (kind == 23) {
        startMimic(0, true, 0);
        break;
      }
      // Kind 24 gets slot 14 here and then has its guardian's stop lifted; kind 2 is in no row,
      // gets -1 and applies nothing. The test is for 0 or more, so slot 0 would count as a buff.
      const std::int32_t buff = buffSlotOfKind(kind);
      if (buff >= 0) applyStatusEffectRow(buff, 0.0f);
      if (kind == 24) setGuardianStopped(false, true);
      break;
    }
    case 26: warpToTarget(); break;
    case 28:
      // Outside kStateAvoid the event is ignored, so one that arrives after the hero has left that
      // state does not open the branch.
      if (player && getCurrentStateId() == kStateAvoid) player->setHighComboBranch(true);
      break;
    case 30:
    case 31:
      // The extra attack stops every other actor of an offline battle while
      // the player's hero goes on.
      if (BattleState* scene = BattleState::getInstance();
          scene && (flags_ & kActorPlayer) && !NetTask::isOnlineActive()) {
        if (event == 30) {
          // The freeze and the exemption form a pair: event 30 sets both and event 31 clears both.
          // The exemption is what keeps this hero, whose script has to go on to event 31, out of
          // the freeze it has just started.
          scene->setFreezeBits(BattleState::kFreezeActorEvent);
          flags_ |= kActorFreezeExempt;
        } else {
          scene->clearFreezeBits(BattleState::kFreezeActorEvent);
          flags_ &= ~kActorFreezeExempt;
        }
      }
      break;
    case 29:
      // An opening in the rush exchange, kept on the running state's work.
      if (hero::State_RushMode* rush = rushState()) rush->work().gap = 1;
      break;
    case 32: flags5_ |= kNormalComboStarted; break;
    case 33:
      // The finishing blow of a rush: the running exchange ends and the view
      // goes back.
      if (hero::State_RushMode* rush = rushState()) {
        // The exchange is told to advance only while one is under way, but the message that
        // returns the view goes out in either case.
        if (rush->work().exchange) rush->work().advance = 1;
        message::sendMessageWithInt({0x200, RushManager::kMessageViewBack, -1}, message::ROUTE_LOCAL, false,
                                    message::idToInt(nameHash_));
      }
      break;
    case 37: {
      // The script names the weapon by hash. A negative index means that this character has no
      // such weapon, and getPart is then not asked.
      const std::int32_t id = weaponIndexById(getCharaId(), stringArgument);
      if (CharaPartsModel* part = id >= 0 ? getPart(id, -1) : nullptr) {
        part->followAttachNode();
        part->clearLocalOffsets();
      }
      break;
    }
    case 36:
      if (player) player->setIgnoreLockAim(true);
      break;
    case 35:
      if (hasPendingSupport2()) {
        // The pending support is read for the request before it is cleared. It is cleared even
        // when there is no support hero, so a later event 35 does not find the same request again.
        if (supportHero_) supportHero_->request(0, false, getPendingSupport2());
        clearPendingSupport2();
      }
      break;
    case 100:
      if (CharaPartsModel* part = getPart(0, -1)) part->onActionEvent();
      break;
    case 101:
      if (CharaPartsModel* part = getPart(0, -1)) part->setActionSwitch(false);
      break;
    case 104:
      if (auto* maiden = dynamic_cast<PartsIronMaiden*>(getPart(2, -1))) {
        maiden->start(stringArgument);
        // The hero driven here tells the peers, who start their copy through
        // receiveIronMaidenPacket. The payload is just the 32-bit hash in little-endian order.
        if (isNetworkLocal()) {
          std::uint8_t payload[kIronMaidenPacketSize];
          ovn::storeLittleEndian32(payload, stringArgument);
          EventPacketManager::send(kMotionEventsAllMembers, kEventTypeIronMaiden, sizeof payload, payload);
        }
      }
      break;
    case 109:
      // The charge takes over the attack of slot 1.
      if (auto* ride = dynamic_cast<PartsChargeRide*>(getPart(1, -1))) {
        ride->startCharge(floatArgument, getAttackSet().slot(1).attackId, !isNetworkDriven());
        // The slot is reset after its attack id has been handed to startCharge. In the reverse
        // order the charge would read a slot that is already empty.
        getAttackSet().resetSlot(1);
      }
      break;
    case 110:
      if (auto* ride = dynamic_cast<PartsChargeRide*>(getPart(1, -1))) {
        const bool shown = intArgument != 0;
        ride->fade(shown, false);
        // Reattached only when it is to be shown; hiding leaves the attachment as it was. The two
        // weapon parts are switched together with the ride.
        if (shown) ride->followAttachNode();
        setPartShown(shown, PartsChargeRide::kWeaponA);
        setPartShown(shown, PartsChargeRide::kWeaponB);
      }
      break;
    case 112:
    case 121: actionFlags_ |= kReinforced; break;
    case 113: actionFlags_ &= ~kReinforced; break;
    case 114: daggerShot(intArgument); break;
    case 117:
    case 123:
      // The mask is held back while the hero is reinforced or has slot 18 active. A missing
      // status-effect block counts as no active slot. Event 125 makes a similar test on slot 17
      // but ignores the reinforced flag.
      if (!(actionFlags_ & kReinforced) && !(statusEffects_ && statusEffects_->isActive(18))) {
        bitsRequest(intArgument);
      }
      break;
    case 118:
      if (auto* edge = dynamic_cast<PartsFormSwitch*>(getPart(0, -1))) edge->setSwitchEnabled(intArgument != 0);
      break;
    case 122: actionFlags_ |= kSubstanceReset; break;
    case 125:
      if (!(statusEffects_ && statusEffects_->isActive(17))) bitsRequest(intArgument);
      break;
    case 126:
      // The more specific type is tried first, because the plain test in the else branch would
      // also match a timed part and start it without its sequence.
      if (auto* timed = dynamic_cast<TimedEffectPart*>(getPart(1, -1))) {
        timed->startSequence();
      } else if (CharaPartsModel* part = getPart(1, -1)) {
        part->start(0, 0);
      }
      break;
    case 130: pairedPartsFire(getCharaId()); break;
    case 132:
      if (PartsMirror* mirror = mirrorPart()) mirror->requestLoneShot();
      break;
    case 133:
      if (PartsMirror* mirror = mirrorPart()) {
        // Takes the current skill, or 0 when none runs. Unlike mirrorLevel it does not look at
        // kSkillAttackIdFlag, so the attack id does not replace the skill here.
        mirror->form((flags4_ & kSkillFlag) ? actionTable_.currentSkill() : 0);
      }
      break;
    case 134:
      if (PartsMirror* mirror = mirrorPart()) mirror->gather();
      break;
    case 135:
      if (PartsMirror* mirror = mirrorPart()) mirror->setActiveCount(intArgument);
      break;
    case 136:
    case 137:
    case 138:
    // Events 136 to 139 become mirrors 1 to 4. The final true asks for the call to be sent on to
    // the peers.
    case 139: mirrorCall(event - 135, mirrorLevel(), intArgument != 0, true); break;
    case 140:
      for (std::int32_t id = 18; id <= 21; ++id) {
        if (CharaPartsModel* part = getPart(id, -1)) part->showForMotion();
      }
      break;
    case 141:
    case 142:
    case 147:
    case 148:
      // The second extra motion layer for 141 and 142, the first for 147
      // and 148.
      if (player) {
        const std::int32_t layer = event < 147 ? 2 : 1;
        // The first event of each pair starts the layer and the second ends it: 141 starts layer
        // 2, and 148 ends layer 1.
        if (event == 141 || event == 147) {
          player->startExtraLayer(layer);
        } else {
          player->endExtraLayer(layer);
        }
      }
      break;
    case 143:
      // Character 15's skill costs the player's hero a share of its hit
      // points (the skill's level-0 power, in percent), never the last one.
      if ((flags_ & kActorPlayer) && getValue148() > 0 && findHeroRecord(getValue148())) {
        const std::int32_t percent = HeroActionTable::skillLevelValue(getValue148(), HeroActionTable::kPower, 0);
        // The cost is a share of the maximum, not of what is left: a power of 20 with a maximum of
        // 1000 costs 200 hit points, whatever the hero has at that moment.
        status_.applyDamage(status_.getMaxHp() * (static_cast<float>(percent) * 0.01f), kKeepOneHitPoint);
      }
      break;
    case 144: setGuardianPaused(true, true); break;
    case 145: fireGuardian(true); break;
    case 149:
      // The walking sword's effect on about two steps in three, never while
      // the hero rises or falls.
      if (ovn::randomRange(0, 2) != 0 && runtime && !heightChanging_) {
        static const std::uint32_t kWalkEffect = ovn::crc32String("xb_ch017_act_000_10");
        if (MotionEffectRequest* entry = effectRequest(runtime, MotionEffectRequest::kPlay, kWalkEffect, 0)) {
          entry->request.key = kBitsEffectKey;
          entry->request.speed = runtime->speedScale();
        }
      }
      break;
    default: break;
  }
  return true;
}

// Null when the hero has no part 12 or when that part is not a mirror, so callers test the result.
PartsMirror* Hero::mirrorPart() { return dynamic_cast<PartsMirror*>(getPart(12, -1)); }

// The level that goes with a mirror call: 0 while no skill runs, otherwise the attack id or the
// current skill, depending on which one stands for the skill.
std::int32_t Hero::mirrorLevel() const {
  if (!(flags4_ & kSkillFlag)) return 0;
  return (flags4_ & kSkillAttackIdFlag) ? getValue148() : actionTable_.currentSkill();
}

// Script events and received packets meet here, so a mirror attack starts the same way on both
// sides. They differ in send: a received call passes false, which keeps it from going out again.
void Hero::mirrorCall(std::int32_t mirror, std::int32_t level, bool flag, bool send) {
  if (PartsMirror* part = mirrorPart()) part->startAttack(mirror, level, flag, send);
}

void Hero::partsOwnerSetActionValues(std::int32_t index) {
  std::int32_t kind = 0;
  // The local kind is there to complete the call; its value is not used afterwards.
  setupAttackParameters(index, kind);
}

void Hero::receiveMirrorPacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  std::int32_t netIndex = -1;
  std::int32_t kind = 0;
  std::int32_t level = 0;
  // The member named in the packet has to be its sender, so a peer can start mirrors on its own
  // hero only. The parts packet below is wider and also accepts the host.
  if (!readMirrorPacket(payload, length, netIndex, kind, level) || netIndex != sender) return;
  if (Hero* hero = heroOfMember(sender)) hero->mirrorCall(kind, level, false, false);
}

// The mask travels in the request's attach field. The casts to unsigned and back keep its bit
// pattern, and the effect hash stays 0 because the key selects the effect.
void Hero::bitsRequest(std::int32_t value) {
  // The bits go to the effect started under key 128.
  if (MotionEffectRequest* entry = effectRequest(getMotionCommand(), MotionEffectRequest::kUserBitMask, 0,
                                                 static_cast<std::uint32_t>(value))) {
    entry->request.key = kBitsEffectKey;
  }
}

void Hero::daggerShot(std::int32_t variant) {
  const bool plain = !(actionFlags_ & kReinforced) && !(statusEffects_ && statusEffects_->isActive(20));
  // The throw's attack takes the aim level, which it uses up.
  if (MotionCommandPlayer* player = MotionCommandPlayer::of(getMotionCommand())) {
    std::int32_t kind = 0;
    // The attack is set up before launchHandShots builds its request from the hero's current
    // values. The aim level has to be read before clearAim.
    setupAttackParameters(player->aimValue(), kind);
    player->clearAim();
  }
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  // Variant 1 in the strengthened form gives the S_L2 and S_R2 names. Any other variant leaves
  // both hashes at 0, which launches nothing, though the aim level is spent all the same. The
  // check also keeps the index inside the table.
  if (variant == 0 || variant == 1) {
    const HandShots& shots = kDaggerShots[variant];
    left = ovn::crc32String(plain ? shots.left : shots.strongLeft);
    right = ovn::crc32String(plain ? shots.right : shots.strongRight);
  }
  launchHandShots(left, right, false);
}

void Hero::launchHandShots(std::uint32_t left, std::uint32_t right, bool fromNetwork) {
  ShotLaunchParam request;
  request.owner.assign(getSelfHandle());
  // Starting values only: fromHand replaces the position and rotation with those of the hand joint
  // before it launches.
  request.position = position_;
  request.rotation = rotation_;
  request.hitMask = getHostileTeams();
  request.hitFloat4 = getFloat154();
  request.hitFloat6 = getFloat152();
  request.hitFloat5 = getFloat156();
  request.hitInt2 = getValue148();
  const auto fromHand = [&](const char* node, std::uint32_t shot) {
    Vector4 at;
    Vector4 angles;
    // A hash of 0 means no shot for this hand. A model without the joint is skipped as well,
    // instead of launching from the body.
    if (shot == 0 || !jointPosAngles(ovn::crc32String(node), -1, at, angles)) return;
    request.position = at;
    request.rotation = angles;
    request.shotId = shot;
    request.launch();
  };
  fromHand("RightHand", right);
  fromHand("LeftHand", left);
  // A launch that came from a peer is not announced again, and a hero that is not driven here
  // leaves the announcement to its own machine.
  if (fromNetwork || !isNetworkLocal()) return;
  std::uint8_t payload[kHandShotPacketSize];
  writeHandShotPacket(payload, left, right);
  EventPacketManager::send(kMotionEventsAllMembers, kEventTypeHandShots, sizeof payload, payload);
}

// Writes eight bytes, the left hash at 0 and the right at 4, so out must have room for them.
// readHandShotPacket relies on this layout and order.
void Hero::writeHandShotPacket(std::uint8_t* out, std::uint32_t left, std::uint32_t right) {
  ovn::storeLittleEndian32(out, left);
  ovn::storeLittleEndian32(out + 4, right);
}

bool Hero::readHandShotPacket(const void* payload, std::uint32_t length, std::uint32_t& left, std::uint32_t& right) {
  if (!payload || length != kHandShotPacketSize) return false;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  const std::uint32_t l = ovn::loadLittleEndian32(in);
  const std::uint32_t r = ovn::loadLittleEndian32(in + 4);
  // Only the pairs DAGGER_SHOT launches: a peer names no other shot.
  for (const HandShots& shots : kDaggerShots) {
    // The hashes have to match as a pair from one row and one form. A plain left with a strong
    // right is refused, as are a left of W7 with a right of W8 and a pair of zeros. left and right
    // are written only on a match.
    if ((l == ovn::crc32String(shots.left) && r == ovn::crc32String(shots.right)) ||
        (l == ovn::crc32String(shots.strongLeft) && r == ovn::crc32String(shots.strongRight))) {
      left = l;
      right = r;
      return true;
    }
  }
  return false;
}

void Hero::receiveHandShotPacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  if (!readHandShotPacket(payload, length, left, right)) return;
  // Goes straight to launchHandShots and not through daggerShot: the hashes already say which form
  // was thrown, so this copy's own flags, status effects and aim level are not consulted.
  if (Hero* hero = heroOfMember(sender)) hero->launchHandShots(left, right, true);
}

void Hero::receiveIronMaidenPacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  if (!payload || length != kIronMaidenPacketSize) return;
  Hero* hero = heroOfMember(sender);
  auto* maiden = hero ? dynamic_cast<PartsIronMaiden*>(hero->getPart(2, -1)) : nullptr;
  // Calls start directly and not through event 104, so the packet is not answered with another. A
  // member without a hero, or a hero without this part, drops it.
  if (maiden) maiden->start(ovn::loadLittleEndian32(static_cast<const std::uint8_t*>(payload)));
}

// The layout is member in byte 0, visibility in byte 1, kind in bytes 2 and 3, and mode in bytes 4
// and 5. The outputs are written only after the size, kind and mode have passed.
bool Hero::readPartsScrewPacket(const void* payload, std::uint32_t length, std::int32_t& netIndex,
                                std::int32_t& kind, bool& shown) {
  if (!payload || length != kPartsScrewPacketSize) return false;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  const std::uint16_t partKind = ovn::loadLittleEndian16(in + 2);
  const std::uint16_t mode = ovn::loadLittleEndian16(in + 4);
  if ((partKind != 5 && partKind != 28) || mode > 1) return false;
  netIndex = in[0];
  kind = partKind;
  // Mode 0 hides whatever byte 1 says. Mode 1 with byte 1 at 1 shows, and mode 1 with byte 1 at 0
  // hides.
  shown = mode == 1 && in[1] != 0;
  return true;
}

void Hero::receivePartsScrewPacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  std::int32_t member = -1;
  std::int32_t kind = 0;
  bool shown = false;
  if (!readPartsScrewPacket(payload, length, member, kind, shown)) return;
  const ovn::Matching* session = ovn::Matching::getInstance();
  // A member may speak for its own hero, and the host for anyone's. Without a session the host
  // exception falls away.
  if (sender != member && !(session && session->isHostIndex(sender))) return;
  // Only network-driven copies: a hero driven here keeps its own parts.
  Hero* hero = heroOfMember(member);
  // The kind in the packet must be that of the hero, because the part numbers chosen below belong
  // to that character.
  if (!hero || hero->getCharaId() != kind) return;
  if (kind == 5) {
    hero->setPartShownById(shown, 9, -1);
    hero->setPartShownById(shown, 10, -1);
  } else {
    hero->setPartShownById(shown, 15, -1);
  }
}

// Kind 5 throws parts 9 and 10, kind 28 throws part 15, and other kinds do nothing.
// pairedPartsReset and receivePartsScrewPacket use the same numbers and have to stay in step.
void Hero::pairedPartsFire(std::int32_t kind) {
  const auto fire = [this](std::int32_t id) {
    if (auto* thrown = dynamic_cast<PartsThrownWeapon*>(getPart(id, -1))) thrown->throwStart();
  };
  if (kind == 5) {
    fire(9);
    fire(10);
  } else if (kind == 28) {
    fire(15);
  }
}

void Hero::pairedPartsReset(std::int32_t kind, bool value) {
  const auto reset = [this](std::int32_t id, bool quiet) {
    auto* thrown = dynamic_cast<PartsThrownWeapon*>(getPart(id, -1));
    // Recalls a part only while it is visible and its phase lies before kSliding. The comparison
    // depends on the order of the phase values, so a phase inserted there changes which throws are
    // recalled.
    if (thrown && thrown->phase() < PartsThrownWeapon::kSliding && thrown->isVisible()) thrown->recall(quiet);
  };
  if (kind == 5) {
    reset(9, value);
    reset(10, value);
  } else if (kind == 28) {
    // Kind 28 is recalled with true whatever the caller passes; value matters for kind 5 alone.
    reset(15, true);
  }
}

void Hero::onMotionCommandEnd(std::uint32_t listId) {
  // The parts hear of the end first, with the list's hash, before the hero clears its own flag and
  // resets the parts of its kind.
  for (std::uint32_t i = 0; i < getPartCount(-1); ++i) getPartAt(static_cast<std::int32_t>(i), -1)->onOwnerMotion(listId);
  flags5_ &= ~kCounterRunning;
  const std::int32_t kind = getCharaId();
  static const std::uint32_t kAs4 = ovn::crc32String("AS_4");
  if (kind == 12) setModelSwitchByName("SET_mask", true);
  // The end of AS_4 recalls the pair with false, and the end of any other script with true.
  if (kind == 5) pairedPartsReset(5, listId != kAs4);
  if (kind == 28) pairedPartsReset(28, true);
  // Undoes the pause of event 144, so a script that stops early does not leave the guardian
  // paused.
  if (kind == 24) setGuardianPaused(false, true);
  static const std::uint32_t kStayB = ovn::crc32String("STAY_B");
  if (kind == 1 && listId == kStayB) {
    static const std::uint32_t kStayEffect = ovn::crc32String("xb_sv0000_act_000_04");
    if (MotionEffectRequest* entry = effectRequest(getMotionCommand(), MotionEffectRequest::kPlay, kStayEffect, 0)) {
      entry->request.key = kStayEffectKey;
    }
  }
}

void Hero::onModelTransform(ovn::math::Matrix4& world) {
  if (!isRiding()) return;
  // rideOffset_ is given in the hero's own axes, so it is turned by the hero's rotation before it
  // is added to the translation row. Added unturned, it would stay fixed to the world while the
  // hero turns.
  const ovn::math::Vector4 shift =
      ovn::math::transform3x3(rideOffset_, ovn::math::makeRotationFromAngles(getRotation()));
  world.row[3] = ovn::math::Vector4{world.row[3].x + shift.x, world.row[3].y + shift.y, world.row[3].z + shift.z, 1.0f};
}

bool Hero::part2Active() {
  const auto* maiden = dynamic_cast<PartsIronMaiden*>(getPart(2, -1));
  // False both for a hero without an iron maiden and for one whose maiden is idle.
  return maiden && maiden->state() != PartsIronMaiden::kIdle;
}

}  // namespace vask
