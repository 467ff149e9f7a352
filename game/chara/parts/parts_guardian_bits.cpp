/*
 * Drives four small weapon parts that wait on their owner's joints and fly out to shoot, and the
 * controller part that rules them. The controller moves only through its own appear and disappear
 * states; in its update each bit looks the controller up through the owner and shows or withdraws
 * itself to match. A fire request is only noted, and the bit's next update turns it into fly-out,
 * hover and shot. A bit keeps two tracks: state_ for its place in that sequence and flightMode_
 * for the flight itself. state_ is kBack as soon as the shot leaves, so only flightMode_ tells
 * that the bit is still away.
 */
#include "game/chara/parts/parts_guardian_bits.h"

#include <algorithm>
#include <cmath>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/chara/damage/hit_serial.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/database/hero_db.h"
#include "game/database/hero_skill_levels.h"
#include "game/database/motion_table.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"

namespace vask {

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr float kNoBlend = 0.0f;
// The ease-out of the fly-out to the hover point, and the hover before the
// shot.
constexpr float kFlyOutTime = 0.41666667f;
constexpr float kHoverTime = 0.125f;
constexpr float kLandingWait = 1.0f;
// Subtracted from in the update, so at 1/60 s per step a delay of 0.01 is used up by a single
// step.
constexpr float kEffectDelay = 0.01f;
constexpr float kFireSpeed = 1.2f;
constexpr std::uint16_t kStageMask = 3;
// For a unit normal this is a slope of about 41 degrees: a level floor gives 1.0 and counts as
// ground, an upright wall gives 0.0.
constexpr float kGroundNormalY = 0.75f;

const char* const kControllerMotions[4] = {"WEP_1201", "WEP_1202", "WEP_1203", "WEP_1204"};

// The bit motion table: the motion, its loop flag and the entry that follows
// when it ends (-1 none).
struct BitMotion {
  const char* name;
  bool loop;
  std::int32_t next;
};
// Two pairs: entry 0 runs once into the loop 1, entry 2 once into the loop 3. The bit's update
// takes motionEntry_ == 3 as the sign that the fire motion is over, so the order of the entries
// matters.
constexpr BitMotion kBitMotions[4] = {
    {"WEP_1201", false, 1}, {"WEP_1202", true, -1}, {"WEP_1203", false, 3}, {"WEP_1204", true, -1}};

// Effect names by use (appear, vanish, trail, ground impact, wall impact)
// and effect group, with their channels.
const char* const kEffectNames[5][2] = {{"xb_ch024_act_100_00", "xb_ch024_act_100_01"},
                                         {"xb_ch024_act_100_20", "xb_ch024_act_100_21"},
                                         {"xb_ch024_act_101_10", "xb_ch024_act_101_11"},
                                         {"xb_ch024_act_101_00", "xb_ch024_act_101_02"},
                                         {"xb_ch024_act_101_01", "xb_ch024_act_101_03"}};
constexpr std::int32_t kEffectChannels[5] = {GuardianBit::kAppearChannel, GuardianBit::kAppearChannel,
                                             GuardianBit::kTrailChannel, GuardianBit::kImpactChannel,
                                             GuardianBit::kImpactChannel};
// Rows of kEffectNames and kEffectChannels; a change of order here must be made in both tables.
constexpr std::int32_t kUseAppear = 0;
constexpr std::int32_t kUseVanish = 1;
constexpr std::int32_t kUseTrail = 2;
constexpr std::int32_t kUseGround = 3;
constexpr std::int32_t kUseWall = 4;
// A channel nothing plays on any more; stopped with the trail when a bit
// goes.
constexpr std::int32_t kOldChannel = 927;

// Callers take a negative index as a motion that does not exist and play nothing.
std::int32_t partsMotion(const char* name) { return MotionTable::findPartsIndexByHash(ovn::crc32String(name)); }

}  // namespace

// ---- GuardianBitController ---------------------------------------------------------------------

void GuardianBitController::update(float dt) {
  CharaPartsModel::update(dt);
  PartsOwner* live = liveOwner();
  if (!live) return;
  switch (state_) {
    case kAppearRequested:
      live->partsOwnerPlaySound("CH024_BIT_APPEAR");
      playMotionIndex(0);
      state_ = kAppearing;
      break;
    case kAppearing:
      if (model_.isMotionEnd(0)) {
        playMotionIndex(1);
        state_ = kActive;
      }
      break;
    case kDisappearRequested:
      live->partsOwnerPlaySound("CH024_BIT_DISAPPEAR");
      state_ = kDisappearing;
      break;
    case kDisappearing:
      model_.stopMotion(0);
      state_ = kIdle;
      break;
    default:
      break;
  }
}

void GuardianBitController::playMotionIndex(std::int32_t index) {
  const std::int32_t motion = partsMotion(kControllerMotions[index]);
  if (motion < 0) return;
  model_.playMotion(0, motion, 1.0f, 0.0f, -1.0f, index == 1 || index == 3, true);
  model_.setMotionSpeed(0, 1.0f);
}

void GuardianBitController::reset() {
  CharaPartsModel::reset();
  state_ = kIdle;
  paused_ = 0;
  shotCharaId_ = 0;
  nextBit_ = 0;
}

void GuardianBitController::appear() {
  state_ = kAppearRequested;
  nextBit_ = 0;
}

// Ignored when already idle, so no sound plays for a controller that never appeared. With the
// character id cleared, a bit that fires after this flies without launching a shot.
void GuardianBitController::disappear() {
  if (state_ <= kIdle) return;
  state_ = kDisappearRequested;
  shotCharaId_ = 0;
}

// The turn passes on even when the part is missing or is no bit, so the order stays in step with
// the calls: 0, 1, 2, 3, then 3 + 1 masked with 3 gives 0 again.
void GuardianBitController::fireNext() {
  PartsOwner* live = liveOwner();
  if (auto* bit = live ? dynamic_cast<GuardianBit*>(live->partsOwnerPart(kBitOrder[nextBit_])) : nullptr) {
    bit->requestFire();
  }
  nextBit_ = (nextBit_ + 1) & 3;
}

void GuardianBitController::setPaused(bool paused) {
  // A repeated call with the same value must stop here, or each one would restart the looping
  // motion below.
  if ((paused_ != 0) == paused) return;
  paused_ = paused ? 1 : 0;
  if (PartsOwner* live = liveOwner()) {
    for (const std::int32_t id : kBitOrder) {
      if (auto* bit = dynamic_cast<GuardianBit*>(live->partsOwnerPart(id))) bit->setPaused(paused);
    }
  }
  // A resume plays the looping motion again, even when it already plays.
  if (!paused) playMotionIndex(1);
}

// ---- GuardianBit -------------------------------------------------------------------------------

GuardianBit::~GuardianBit() {
  // The manager knows these effects by this bit's address, so they are stopped before the address
  // stops being valid.
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(this, kOldChannel, true);
    effects->stop(this, kTrailChannel, true);
  }
}

const GuardianBit::Constants& GuardianBit::constants() const {
  static const Constants kById[4] = {{10.0f, 0.08f, Vector4{1.0f, 1.5f, 0.0f, 0.0f}, 0},
                                     {10.0f, 0.1f, Vector4{2.0f, 1.5f, 0.0f, 0.0f}, 0},
                                     {14.0f, 0.08f, Vector4{-2.0f, 1.5f, 0.0f, 0.0f}, 1},
                                     {14.0f, 0.1f, Vector4{-1.0f, 1.5f, 0.0f, 0.0f}, 1}};
  const std::int32_t id = getId();
  // Ids 19 to 22 take rows 0 to 3, so id 21 takes row 2; any other id falls back to row 0.
  return kById[id >= 19 && id <= 22 ? id - 19 : 0];
}

// Looked up anew on each use and not kept, so a part that has been replaced is never reached
// through an old pointer. Null when the owner is gone or its part 2 is of another type.
GuardianBitController* GuardianBit::controller() const {
  PartsOwner* live = liveOwner();
  return live ? dynamic_cast<GuardianBitController*>(live->partsOwnerPart(2)) : nullptr;
}

void GuardianBit::update(float dt) {
  if (!isOwnersSlotCurrent()) return;
  PartsOwner& owner = *liveOwner();
  // Every timer below runs on the owner's time: at a scale of 0.5 the landing wait of 1.0 s lasts
  // 2.0 s.
  dt *= owner.partsOwnerTimeScale();
  ownerJointsFinal_ = owner.partsOwnerJointsFinal() ? 1 : 0;
  homeFound_ = attachMatrix(homeMatrix_, homePosition_, homeAngles_);
  // Without a joint the bit is its own home, so the approach in follow() has no distance to cover
  // and the bit stays where it is.
  if (!homeFound_) homePosition_ = position_;

  const GuardianBitController* carrier = controller();
  const bool active = carrier && carrier->isActive();
  if (active && state_ == kParked) {
    // Keeps draw() from showing the bit until its motion reaches the launch frame, although it is
    // set visible before that.
    launched_ = 0;
    flightMode_ = kAtHome;
    state_ = kShown;
  } else if (!active && state_ != kParked) {
    state_ = kWithdrawn;
  }

  switch (state_) {
    case kShown:
      if (homeFound_) {
        position_ = homePosition_;
        angles_ = homeAngles_;
      }
      if (!isVisible()) show(true);
      playEntry(0, 1.0f, false);
      state_ = kWaitingLaunch;
      break;
    case kWaitingLaunch:
      // The bit waits on its joint, its motion running, until the launch
      // frame.
      if (model_.getMotionFrame(0) < constants().launchFrame) {
        follow(dt, homePosition_);
        break;
      }
      playEffect(kUseAppear);
      launched_ = 1;
      state_ = kHanging;
      [[fallthrough]];
    case kHanging:
    case kBack:
      follow(dt, homePosition_);
      break;
    case kFireRequested: {
      follow(dt, homePosition_);
      elapsed_ = 0.0f;
      playEntry(2, kFireSpeed, false);
      // Only the owner's yaw turns the offset, so the hover point stays level when the owner
      // tilts. It is fixed here, once per shot: a later turn of the owner moves the home position
      // but not the offset.
      const Matrix4 yaw = ovn::math::makeRotationY(owner.partsOwnerRotation().y);
      hoverOffset_ = ovn::math::transform3x3(constants().hoverOffset, yaw);
      state_ = kFlyingOut;
      break;
    }
    case kFlyingOut:
    case kHovering: {
      // The ease 2u - u * u starts fast and slows down: halfway through the time (u = 0.5) the
      // target is already at 0.75 of the offset. u is clamped because past 1 the curve would turn
      // back towards home.
      const float u = std::clamp(elapsed_ / kFlyOutTime, 0.0f, 1.0f);
      const Vector4 target = homePosition_ + hoverOffset_ * (2.0f * u - u * u);
      elapsed_ += dt;
      if (state_ == kFlyingOut) {
        // Reached when the motion chain at the end of an earlier update has moved from entry 2 to
        // 3, so the length of the fire motion, not kFlyOutTime, decides when the hover begins.
        if (motionEntry_ == 3) {
          state_ = kHovering;
          hoverWait_ = kHoverTime;
        }
      } else {
        hoverWait_ -= dt;
        if (hoverWait_ <= 0.0f) {
          fire();
          // Set whether or not fire() found its target area; the flight, if there is one, goes on
          // in advanceFlight().
          state_ = kBack;
        }
      }
      follow(dt, target);
      break;
    }
    case kWithdrawn:
      stopChannel(kTrailChannel);
      scheduleEffect(kUseVanish);
      if (isVisible()) show(false);
      state_ = kParked;
      break;
    default:
      break;
  }

  // An effect scheduled in the switch above can play in this same update; one scheduled by
  // advanceFlight() below waits for the next. The vanish effect is let through while hidden
  // because kWithdrawn hides the bit before its effect is due.
  if (effectPending_) {
    effectDelay_ -= dt;
    if (effectDelay_ <= 0.0f) {
      if (isVisible() || effectIndex_ == kUseVanish) playEffect(effectIndex_);
      effectPending_ = 0;
    }
  }
  advanceFlight(dt);
  if (motionChainPending_ && model_.isMotionEnd(0)) {
    // Cleared before playEntry(), which sets it again for the entry that follows.
    motionChainPending_ = 0;
    const std::int32_t next = motionEntry_ >= 0 ? kBitMotions[motionEntry_].next : -1;
    if (next >= 0) playEntry(next, 1.0f, false);
  }
}

void GuardianBit::playEntry(std::int32_t entry, float speed, bool keepBlend) {
  const BitMotion& m = kBitMotions[entry];
  const std::int32_t motion = partsMotion(m.name);
  if (motion >= 0) {
    model_.playMotion(0, motion, 1.0f, 0.0f, -1.0f, m.loop, true);
    model_.setMotionLoop(0, m.loop);
    model_.setMotionFrame(0, 0.0f);
    model_.setMotionSpeed(0, speed);
    if (!keepBlend) model_.setBlendTime(kNoBlend);
  }
  // Noted even when the motion was not found, so the chain and the wait for entry 3 do not depend
  // on the lookup.
  motionEntry_ = entry;
  motionChainPending_ = 1;
}

void GuardianBit::follow(float dt, const Vector4& target) {
  Matrix4 rotation;
  if (flightMode_ == kAtHome) {
    // An exponential approach tuned per 1/60 s, never past the target.
    position_ = position_ + (target - position_) * std::min(dt * 60.0f * constants().followFactor, 1.0f);
    if (homeFound_) angles_ = homeAngles_;
    rotation = homeFound_ ? homeMatrix_ : ovn::math::makeRotationFromAngles(angles_);
  } else {
    // Away from home the position belongs to advanceFlight(), so the target is ignored and only
    // the transform is composed.
    rotation = ovn::math::makeRotationFromAngles(angles_);
  }
  composeTransform(dt, rotation, position_, true);
}

void GuardianBit::fire() {
  PartsOwner* live = liveOwner();
  const HeroDB* heroes = HeroDB::getInstance();
  static const std::uint32_t kTargetPosition = ovn::crc32String("CH024_AS1");
  HeroSpecialPosition area;
  // Without its target area the bit stays on its joint.
  if (!live || !heroes || !heroes->readSpecialPosition(kTargetPosition, area)) return;
  if (flightMode_ != kAtHome) stopChannel(kTrailChannel);
  flightMode_ = kFlying;
  // The area's four values: its lateral and depth half-widths, its forward
  // distance and the flight time.
  const float lateral = area.values[0];
  const float depth = area.values[1];
  const float distance = area.values[2];
  const float time = area.values[3];
  // x to the owner's right, z forward.
  const Vector4 aim{ovn::randomFloatRange(-lateral, lateral), 0.0f, distance + ovn::randomFloatRange(-depth, depth), 0.0f};
  const Matrix4 turn = ovn::math::makeRotationFromAngles(live->partsOwnerRotation());
  const Vector4 target = ovn::math::clearW(live->partsOwnerPosition() + ovn::math::transform3x3(aim, turn));
  const Vector4 path = ovn::math::clearW(target - position_);
  const float length = std::sqrt(ovn::math::dot3Scalar(path, path));
  flightDirection_ = ovn::math::normalize3(path);
  Vector4 angles = flightDirection_;
  ovn::math::directionToAngles(angles);
  angles_ = angles;
  flightTime_ = time;
  // A flight of no time ends on its first step instead of dividing by it.
  flightSpeed_ = time > 0.0f ? length / time : 0.0f;

  const GuardianBitController* carrier = controller();
  const std::int32_t chara = carrier ? carrier->shotCharaId() : 0;
  // Without a character id or its record no shot is launched, but the bit still flies, with its
  // trail and sound.
  if (chara != 0 && heroes && heroes->findRecord(chara)) {
    // The level-0 values of the character's skill record, as the hero's own
    // attacks take them.
    const auto level0 = [chara](std::int32_t table) { return heroSkillLevelValue(chara, table, 0); };
    ShotLaunchParam request;
    request.shotId = ovn::crc32String("CH24_AS_1_1");
    request.owner.assign(owner_);
    request.position = position_;
    request.rotation = angles_;
    // The fields set after this call replace whatever the owner wrote into them, so the order
    // matters.
    live->partsOwnerAttackValues(request);
    request.hitSerial = nextHitSerial();
    request.attackFlags = 0;
    request.hitFloat4 = static_cast<float>(level0(HeroSkillLevels::kPower));
    request.hitFloat6 = static_cast<float>(level0(HeroSkillLevels::kPower2));
    request.hitFloat5 = static_cast<float>(level0(HeroSkillLevels::kValue3));
    request.reserved = -1;
    request.alignmentId = static_cast<std::int8_t>(level0(HeroSkillLevels::kCount2));
    request.hitInt2 = static_cast<std::int8_t>(level0(HeroSkillLevels::kCount));
    request.hitByte2 = 0;
    request.hitByte3 = static_cast<std::uint8_t>(chara);
    request.extraWord = 2;
    request.modelSlot = -1;
    request.nodeId = 0;
    request.launch();
  }
  playEffect(kUseTrail);
  live->partsOwnerPlaySound("CH024_BIT_SHOT");
}

// Runs after follow() in the same update, so a position set here reaches the model's transform in
// the next one.
void GuardianBit::advanceFlight(float dt) {
  if (flightMode_ == kFlying) {
    const Vector4 from = position_;
    position_ = position_ + flightDirection_ * (flightSpeed_ * dt);
    bool hit = false;
    jux::CollisionManager* collision = jux::CollisionManager::instance_;
    jux::CollisionHitList hits;
    // A step of no length, as with a time scale of 0, has no ray to test.
    if (collision && flightSpeed_ * dt > 0.0f &&
        collision->rayTestNearest(from, position_, kStageMask, nullptr, &hits) && hits.count() > 0) {
      const jux::CollisionHit& at = hits.at(0);
      hit = true;
      position_ = ovn::math::clearW(at.position);
      playEffect(std::fabs(at.normal.y) > kGroundNormalY ? kUseGround : kUseWall);
    }
    flightTime_ -= dt;
    if (flightTime_ <= 0.0f || hit) {
      stopChannel(kTrailChannel);
      // flightTime_ is used again, now as the wait on the ground before the bit returns.
      flightTime_ = kLandingWait;
      flightMode_ = kLanded;
    }
  } else if (flightMode_ == kLanded) {
    flightTime_ -= dt;
    if (flightTime_ <= 0.0f) {
      returnHome();
      scheduleEffect(kUseAppear);
    }
  }
}

void GuardianBit::returnHome() {
  if (homeFound_) {
    position_ = homePosition_;
    angles_ = homeAngles_;
  }
  playEntry(0, 1.0f, false);
  flightMode_ = kAtHome;
}

void GuardianBit::requestFire() {
  if (state_ < kShown || state_ >= kWithdrawn) return;
  // A bit still flying or lying at its target is called back at once, so a new shot always starts
  // from home.
  if (flightMode_ != kAtHome) {
    // The trail is the flight's: it does not come home with the bit.
    stopChannel(kTrailChannel);
    returnHome();
  }
  state_ = kFireRequested;
}

// Acts only on a change and only while the bit is in play; otherwise just the flag is kept.
// Pausing drops a running flight, and on resume the bit starts again from its joint with its
// appear effect.
void GuardianBit::setPaused(bool paused) {
  const bool inPlay = state_ >= kShown && state_ < kWithdrawn;
  if (paused && !paused_ && inPlay) {
    scheduleEffect(kUseVanish);
    if (flightMode_ == kLanded) playEffect(kUseVanish);
    flightMode_ = kAtHome;
    stopChannel(kTrailChannel);
  } else if (!paused && paused_ && inPlay) {
    returnHome();
    scheduleEffect(kUseAppear);
  }
  paused_ = paused ? 1 : 0;
}

void GuardianBit::draw(float dt, bool visible) {
  if (paused_ || !launched_) return;
  CharaPartsModel::draw(dt, visible);
}

void GuardianBit::reset() {
  CharaPartsModel::reset();
  effectPending_ = 0;
  effectDelay_ = 0.0f;
  effectIndex_ = 0;
  flightMode_ = kAtHome;
  flightDirection_ = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  flightSpeed_ = 0.0f;
  flightTime_ = 0.0f;
  state_ = kParked;
  paused_ = 0;
  launched_ = 0;
  hoverWait_ = 0.0f;
  hoverOffset_ = Vector4{};
  elapsed_ = 0.0f;
  motionEntry_ = -1;
  motionChainPending_ = 0;
}

// There is one slot: a second effect scheduled before the first has played replaces it and starts
// the delay anew.
void GuardianBit::scheduleEffect(std::int32_t index) {
  effectPending_ = 1;
  effectDelay_ = kEffectDelay;
  effectIndex_ = index;
}

void GuardianBit::show(bool shown) { setVisible(shown, false, ownerSlot_); }

void GuardianBit::stopChannel(std::int32_t channel) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, channel, true);
}

void GuardianBit::playEffect(std::int32_t use) {
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  PartsOwner* live = liveOwner();
  if (!pool || !live || !pool->find(ovn::crc32String(kEffectNames[use][constants().effectGroup]), found)) return;
  const auto flags = static_cast<std::uint32_t>(live->partsOwnerEffectFlags());
  const auto index = static_cast<std::uint32_t>(found.index);
  if (use == kUseGround || use == kUseWall) {
    // An impact takes position_ and not the model's place, which still dates from before this
    // flight step. A matrix whose first row is zero has no axes to read angles from, so zero
    // angles are used.
    const Matrix4& world = model_.worldMatrix();
    const bool zero = ovn::math::dot3Scalar(world.row[0], world.row[0]) == 0.0f;
    const Vector4 angles = zero ? Vector4{} : ovn::math::matrixToEulerAngles(world);
    found.container->playWithOffset(index, this, nullptr, &position_.x, &angles.x, 1.0f, kEffectChannels[use], flags,
                                    1.0f, -1, -1);
    return;
  }
  found.container->play(index, this, &model_, kEffectChannels[use], flags, 1.0f, -1, -1);
}

}  // namespace vask
