/*
 * Runs one support action as a state machine. startSupport checks the request, places the hero and
 * sets phase_; onUpdate then writes the hero's commands and moves phase_ on. A skill goes through
 * kActing, an attack through kAttackGoesOn or kActing, and a guard through kHoldGuard, and all of
 * them end in leave. From there a party hero returns to its AI at once, while a support hero
 * passes through kLeaving and kVanishing, with kLeavingJump between them once its jump is seen.
 * The phases share stepTimer_, which is reloaded on the way, and limitTimer_ runs beside it and
 * calls finish when it expires.
 */
#include "game/chara/control/role/controller_support.h"

#include <algorithm>
#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/byte_order.h"
#include "engine/core/matrix.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/simple_vector.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_handles.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/hero/hero.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

using ovn::math::Vector4;
namespace m = ovn::math;

// "Support" record fields.
constexpr std::uint32_t kAttackId = 40;
// Counted from 1 in the record: startSupport stores 3 as combo step 2, and both 0 and 1 as step 0.
constexpr std::uint32_t kAttackStep = 44;
// 1 tries the corners around the summoner, 2 to 4 pick from the adjust rows of that number, and
// any other value keeps the summoner's own spot.
constexpr std::uint32_t kPlacement = 48;
// 1 is a skill, 2 an attack, 3 to 7 a guard; startSupport refuses the rest.
constexpr std::uint32_t kActionKind = 50;
constexpr std::uint32_t kSkillKey = 52;

constexpr std::uint16_t kGroundMask = 3;
constexpr std::int32_t kActionAttacking = 10;
constexpr std::uint32_t kInSupport = 0x4;  // the hero's actor flags
constexpr std::uint32_t kJumping = 0x2000;  // the hero's flags3
constexpr std::int32_t kStateGuard = 10;
constexpr std::int32_t kCommandSkill1 = 24;
constexpr std::int32_t kCommandJump = 5;
constexpr std::int32_t kMotionBufferWindow = 8;
// Highest index used in a combo row's steps. Reading steps[step + 1] is allowed only while step is
// below this.
constexpr std::int32_t kLastStep = 9;
// An airborne summoner's spot is looked for this far down.
constexpr float kGroundReach = 5.0f;
constexpr float kSummonerLift = 0.04f;
constexpr float kPlacementLift = 0.004f;
constexpr float kSpotProbe = 1.0f;
constexpr float kPathRadius = 0.1f;
constexpr float kPathHeight = 1.0f;
constexpr float kCorner = 0.6f;
// The summoner's camera turns behind it for an attack.
constexpr float kCameraTurnTime = 0.2f;

// The stored bytes are little-endian whatever the host, and the cast brings back the sign: 0xFFFF
// reads as -1.
std::int16_t field16(const std::uint8_t* record, std::uint32_t offset) {
  return static_cast<std::int16_t>(ovn::loadLittleEndian16(record + offset));
}
std::int32_t field32(const std::uint8_t* record, std::uint32_t offset) {
  return static_cast<std::int32_t>(ovn::loadLittleEndian32(record + offset));
}

// The hero command of an attack step's input kind (0: none).
std::int32_t commandOfInput(std::int32_t input) {
  switch (input) {
    case 1: return 7;
    case 2: return 8;
    case 3: return 28;
    case 5: return 21;
    // Input kind 4 and unlisted kinds end here too. At the start of an attack a 0 means no command
    // is given and the phase goes to kActing instead of kAttackGoesOn.
    default: return 0;
  }
}

// The height of the ground hit by a ray from -> to.
bool groundAt(const Vector4& from, const Vector4& to, float& height) {
  // height is written only on a hit, so callers must test the result before using it. Without a
  // collision manager the answer is "no ground".
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  jux::CollisionHitList hits;
  if (!collision || !collision->rayTestNearest(from, to, kGroundMask, nullptr, &hits) || hits.count() == 0) return false;
  height = hits.at(0).position.y;
  return true;
}

bool isZero(const Vector4& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// a in the integer list, b (when given) in the second list.
void postWithInts(std::int32_t category, std::int32_t code, std::int32_t a, const std::int32_t* b) {
  message::appendData data;
  data.pushInt(a);
  // With b null the second list stays empty, as in the leave message; the start message passes the
  // action kind here.
  if (b) data.intsB.push(*b);
  message::sendMessage({category, code}, 1, false, data);
}

}  // namespace

ControllerBase* createSupportController(ControllerOwner* owner) {
  return new ("Controller_Support") Controller_Support(owner);
}

Hero* Controller_Support::hero() const {
  // Looked up again on each call, so an owner that has gone, or is no Hero, gives null instead of
  // a stale pointer. Callers must test for it.
  return owner_.isAlive() ? dynamic_cast<Hero*>(owner_.get<ActorBase>()) : nullptr;
}

void Controller_Support::reset() {
  stepTimer_ = 0.0f;
  supportId_ = 0;
}

bool Controller_Support::isPathBlocked(const Vector4& from, const Vector4& direction) {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  // With no collision manager nothing counts as blocked.
  if (!collision) return false;
  Vector4 way{direction.x, direction.y, direction.z, 0.0f};
  const float length = std::sqrt(m::lengthSquared3(way).x);
  // The direction's length does not matter: (0, 0, 4) is scaled by 2 / 4 to (0, 0, 2). A zero
  // direction skips the division and leaves a sweep that starts and ends at one point.
  if (length > 0.0f) way = m::multiply(way, m::broadcast(kBlockDistance / length));
  // Raised by 1 so that the sweep runs at body height and not along the floor.
  const Vector4 start{from.x, from.y + kPathHeight, from.z, 0.0f};
  const Vector4 end{start.x + way.x, start.y + way.y, start.z + way.z, 0.0f};
  jux::CollisionHitList hits;
  return collision->sweepSphereNearest(start, end, kGroundMask, kPathRadius, nullptr, &hits);
}

// spot comes in as the summoner's position, already lowered to the ground when it is airborne, and
// is changed only when a new place is found. A true result with spot unchanged therefore means
// "stand where the summoner stands".
bool Controller_Support::place(std::int32_t placement, const Hero& summoner, Vector4& spot) const {
  const Vector4 origin = summoner.getPosition();
  const m::Matrix4 turn = m::makeRotationFromAngles(summoner.getRotation());
  float height = 0.0f;
  if (placement == 1) {
    // The first corner around the summoner with ground under it; with none,
    // the summoner's own spot (a corner without ground would leave the
    // hero in the air).
    constexpr float kCorners[4][2] = {{kCorner, kCorner}, {-kCorner, kCorner}, {kCorner, -kCorner}, {-kCorner, -kCorner}};
    for (const auto& corner : kCorners) {
      // The corner is turned by the summoner's rotation, so the order of the tries follows its
      // facing and not the world axes.
      const Vector4 candidate = m::add(origin, m::transform3x3(Vector4{corner[0], 0.0f, corner[1], 0.0f}, turn));
      const Vector4 above{candidate.x, candidate.y + kSpotProbe, candidate.z, 0.0f};
      const Vector4 below{candidate.x, candidate.y - kSpotProbe, candidate.z, 0.0f};
      if (groundAt(below, above, height)) {
        spot = candidate;
        return true;
      }
    }
    return true;
  }
  if (placement < 2 || placement > 4) return true;
  const HeroDB* db = HeroDB::getInstance();
  ovn::SimpleVector<HeroDB::SupportAdjustItem> offsets;
  if (db) db->collectSupportAdjust(placement, offsets);
  const std::int32_t n = static_cast<std::int32_t>(offsets.count());
  // No rows for this placement, or no database, is not a failure: the hero takes the summoner's
  // spot.
  if (n == 0) return true;
  // A wall within 2 units ahead of the summoner fails the whole placement, before any row is
  // tried.
  if (isPathBlocked(spot, summoner.getForward())) return false;
  const std::int32_t k = ovn::randomRange(0, n - 1);
  for (std::int32_t i = 0; i < n; ++i) {
    // Starts at a random row and wraps, so each row is tried exactly once. With n = 3 and k = 1
    // the order is 2, 0, 1.
    const HeroDB::SupportAdjustItem& item = offsets[static_cast<std::uint32_t>((k + 1 + i) % n)];
    // A level-table row gives one offset: its value along the summoner's
    // facing (its range picks no spot here).
    const Vector4 e = m::transform3x3(Vector4{0.0f, 0.0f, item.value, 0.0f}, turn);
    // The sweep covers 2 units in the row's direction however long the offset is. A negative value
    // points behind the summoner, so that side is tested.
    if (isPathBlocked(origin, e)) continue;
    const Vector4 candidate = m::add(spot, e);
    const Vector4 above{candidate.x, candidate.y + kSpotProbe, candidate.z, 0.0f};
    const Vector4 below{candidate.x, candidate.y - kSpotProbe, candidate.z, 0.0f};
    if (groundAt(above, below, height)) {
      // The ground height replaces the candidate's, with a small lift so the hero does not start
      // inside the floor.
      spot = Vector4{candidate.x, height + kPlacementLift, candidate.z, origin.w};
      return true;
    }
  }
  // Every row was blocked or had no ground within 1 unit above or below, so startSupport gives up.
  return false;
}

bool Controller_Support::startSupport(std::uint32_t summonerHash, std::int32_t supportId, const Vector4& target) {
  // Reloaded before any check, so the limit counts from the request.
  limitTimer_ = kLimitTime;
  Hero* self = hero();
  if (!self) return false;
  const ActorManager* actors = ActorManager::getInstance();
  const auto* summoner = actors ? dynamic_cast<const Hero*>(actors->findHeroByNameHash(summonerHash)) : nullptr;
  if (!summoner) return false;

  self->setArea(summoner->getAreaId(), self->getAreaMask());
  Vector4 spot = summoner->getPosition();
  Vector4 facing = summoner->getRotation();
  if (summoner->hasActorFlag(ActorBase::kActorAirborne)) {
    float height = 0.0f;
    if (groundAt(spot, Vector4{spot.x, spot.y - kGroundReach, spot.z, 0.0f}, height)) spot.y = height + kSummonerLift;
  }
  if (!isZero(target)) {
    const Vector4 to = m::subtract(target, spot);
    // Yaw from the summoner's spot to the target: a target along +z gives 0, one along +x gives a
    // quarter turn. A target straight above or below has no direction on the ground, so the
    // summoner's facing stays.
    if (to.x != 0.0f || to.z != 0.0f) facing = Vector4{facing.x, std::atan2(to.x, to.z), facing.z, 0.0f};
  }

  supportId_ = supportId;
  const HeroDB* db = HeroDB::getInstance();
  const std::uint8_t* record = db ? db->findSupport(supportId) : nullptr;
  // Past this line db is known to be non-null, since the record came from it; the skill lookup
  // below relies on that.
  if (!record) return false;
  if (!place(field16(record, kPlacement), *summoner, spot)) return false;

  const std::int32_t kind = field16(record, kActionKind);
  if (kind == 1) {
    const std::int32_t skill = db->getGroupSkillAtLevel(field16(record, kSkillKey), self->getCharaId(), HeroDB::kSupportSkillLevel);
    // Without a skill for this character the slot keeps what it had, and the phase still goes on
    // to use slot 0.
    if (skill > 0) self->getActionTable().setSkillSlot(0, skill);
    phase_ = kUseSkill;
  } else if (kind == 2) {
    const std::int32_t attackId = field32(record, kAttackId);
    // Attack id 0 leaves the hero's current attack rows and combo step as they are.
    if (attackId != 0) {
      self->setAttackRows(attackId);
      self->setComboStep(std::max(field32(record, kAttackStep) - 1, 0));
      startCameraUnitTurn(summoner->getCameraUnit(), kCameraTurnTime, true);
    }
    phase_ = kStartAttack;
  } else if (kind >= 3 && kind <= 7) {
    fireSupportGuard(spot);
    phase_ = kStartGuard;
  } else {
    // Returns before the start message and before the hero is resumed, moved or shown.
    return false;
  }

  const std::int32_t nameHash = static_cast<std::int32_t>(self->getNameHash());
  postWithInts(kCategoryStart, kMessageStart, nameHash, &kind);
  self->resume();
  self->warpTo(spot);
  self->setRotation(facing);
  self->setActive(true);
  self->addActorFlags(kInSupport);
  self->resetMotionFlags();
  self->setCollisionEnabled(true);
  // A hero waiting off the field holds its body up (its spawn switched the
  // gravity off); in support it stands on the ground it was placed on, which
  // its actions wait for.
  if (CharaMoveCollision* body = self->getMoveCollision()) body->setGravityOn(true);
  self->showModel(true);
  // The guard state is entered here at once; onUpdate then repeats the button, since it begins by
  // clearing the input.
  if (phase_ == kStartGuard) {
    commandInput_.addButtons(kButtonGuard);
    self->changeState(kStateGuard, false, 0);
    self->playVoice(-1, "ACT_ETC_GUARDSP", nullptr, 1.0f, 0);
  } else {
    self->resetToIdle();
  }
  // The support arrives with every skill ready.
  self->getActionTable().resetCooldowns();
  stepTimer_ = kStepTime;
  echoStep("support: hero %d %s", static_cast<int>(self->getCharaId()),
           phase_ == kUseSkill ? "uses its skill" : phase_ == kStartAttack ? "attacks" : "guards");
  return true;
}

// The position is a parameter because startSupport fires the shot before it warps the hero there.
void Controller_Support::fireSupportGuard(const Vector4& position) {
  Hero* self = hero();
  if (!self) return;
  ShotLaunchParam shot;
  shot.shotId = ovn::crc32String("SUPPORT_GUARD");
  shot.owner = self->getSelfHandle();
  shot.position = position;
  shot.rotation = self->getRotation();
  shot.hitMask = self->getHostileTeams();
  shot.extraWord = kGuardShotCount;
  shot.launch();
}

void Controller_Support::tickLimit(float dt) {
  limitTimer_ -= dt;
  if (limitTimer_ <= 0.0f) finish();
}

void Controller_Support::onUpdate(float dt) {
  clearInput();
  Hero* self = hero();
  // Going idle without a hero is what lets the later cases use self without a test of their own.
  if (!self) phase_ = kIdle;
  const bool airborne = self && self->isAirborne();
  const bool acting = self && self->getActionMode() == kActionAttacking;
  switch (phase_) {
    case kUseSkill:
      // No action starts in the air. The hero waits in this phase until it has landed, and the
      // limit keeps running so that it can't wait forever.
      if (!airborne) {
        commandInput_.setCommand(kCommandSkill1);
        phase_ = kActing;
      }
      tickLimit(dt);
      break;
    case kStartAttack:
      if (!airborne) {
        const HeroComboEntry* row = self->currentAttackRow();
        // Clamped before it is used as an index into the row's steps.
        const std::int32_t step = std::clamp(self->getComboStep(), 0, kLastStep);
        const std::int32_t command = row ? commandOfInput(row->steps[step].button) : 0;
        commandInput_.setCommand(command);
        phase_ = command != 0 ? kAttackGoesOn : kActing;
      }
      tickLimit(dt);
      break;
    case kStartGuard:
      if (!airborne) {
        commandInput_.addButtons(kButtonGuard);
        phase_ = kHoldGuard;
      }
      tickLimit(dt);
      break;
    case kHoldGuard:
      commandInput_.addButtons(kButtonGuard);
      stepTimer_ -= dt;
      if (stepTimer_ <= 0.0f) leave();
      break;
    case kActing:
      if (!acting) {
        // Counts only updates without an action and is not reloaded when one starts again. With
        // 0.5 s and updates of 0.25 s, the second idle update leaves.
        stepTimer_ -= dt;
        if (stepTimer_ <= 0.0f) leave();
      }
      // leave may have just changed the phase. Ticking the limit then could call finish on a hero
      // already handed back to its AI.
      if (phase_ == kActing) tickLimit(dt);
      break;
    case kLeaving:
      stepTimer_ -= dt;
      if (stepTimer_ <= 0.0f) {
        finish();
      } else if (self->getFlags3() & kJumping) {
        phase_ = kLeavingJump;
      } else {
        // Given again on each update until the jumping flag shows that the jump was taken.
        commandInput_.setCommand(kCommandJump);
        tickLimit(dt);
      }
      break;
    case kLeavingJump:
      // Goes on with what kLeaving left of its 2 s: a jump seen after 0.5 s has 1.5 s to end.
      stepTimer_ -= dt;
      if (!(self->getFlags3() & kJumping) || stepTimer_ <= 0.0f) finish();
      break;
    case kAttackGoesOn: {
      const HeroComboEntry* row = self->currentAttackRow();
      const std::int32_t step = self->getComboStep();
      // The order of the tests matters: steps[step + 1] is read only once step is known to be 0 to
      // 8 and row is non-null.
      const bool last = step >= kLastStep || step < 0 || !row || row->steps[step + 1].button == 0;
      if (!last && self->getRequestedCommand() == 0) {
        const MotionCommandRuntime* motion = self->getMotionCommand();
        if (motion && motion->isFlagOn(kMotionBufferWindow)) {
          // Queues the next step while the current motion has its buffer window open, and only
          // when no command is waiting. At step 2, with steps[3].button being 2, command 8 is
          // requested.
          self->setRequestedCommand(commandOfInput(row->steps[step + 1].button));
        }
      }
      if (!acting) {
        stepTimer_ -= dt;
        if (stepTimer_ <= 0.0f) leave();
      }
      if (phase_ == kAttackGoesOn) tickLimit(dt);
      break;
    }
    case kVanishing:
      stepTimer_ -= dt;
      if (stepTimer_ <= 0.0f) vanish();
      break;
    default:
      break;
  }
}

void Controller_Support::sendLeave(const Hero& self) {
  echoStep("support: hero %d leaves", static_cast<int>(self.getCharaId()));
  postWithInts(kCategoryLeave, kMessageLeave, static_cast<std::int32_t>(self.getNameHash()), nullptr);
}

void Controller_Support::returnToAi(Hero& self) {
  // This runs inside the controller's own onUpdate, and leave still writes phase_ afterwards, so
  // the switch must not destroy this object.
  self.changeController(CON_AI);
  self.removeActorFlags(kInSupport);
  self.resetMotionFlags();
  self.setCollisionEnabled(true);
  self.showModel(true);
}

void Controller_Support::leave() {
  Hero* self = hero();
  // Only a support hero goes on to the jump. A party hero stays on the field and is finished here,
  // with no vanishing.
  if (self && !self->isSupportHero()) {
    returnToAi(*self);
    sendLeave(*self);
    phase_ = kIdle;
    return;
  }
  stepTimer_ = kLeaveTime;
  phase_ = kLeaving;
}

void Controller_Support::finish() {
  Hero* self = hero();
  if (!self) {
    phase_ = kIdle;
    return;
  }
  // Hides either kind of hero for 1 s before vanish decides what becomes of it. A party hero gets
  // here when the time limit runs out.
  self->setCollisionEnabled(false);
  self->setPresent(false);
  stepTimer_ = kVanishTime;
  phase_ = kVanishing;
}

void Controller_Support::vanish() {
  // Set before the hero lookup, so the action ends even when the hero is gone.
  phase_ = kIdle;
  Hero* self = hero();
  if (!self) return;
  if (self->isSupportHero()) {
    self->setCollisionEnabled(false);
    self->setActive(false);
    self->suspend();
  } else {
    // Undoes the hiding done by finish, so the party hero is seen again under its AI.
    self->setPresent(true);
    returnToAi(*self);
  }
  sendLeave(*self);
}

}  // namespace vask
