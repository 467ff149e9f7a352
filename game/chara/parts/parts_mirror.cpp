/*
 * Runs an attack as one small state machine per mirror, stepped once per update. startAttack
 * gathers the mirrors at the owner's head, sets how many are active and lets form start the first
 * transition; runState then takes each active mirror through transition, aim, a second transition
 * and fire. The mirrors share one timer, one pending launch and one done flag, so each fire state
 * leaves the counting to a single mirror index. Once the done flag is up, update plays the vanish
 * effects and clears the attack. At activeCount_ 0 no mirror is stepped or drawn.
 */
#include "game/chara/parts/parts_mirror.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_manager.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/net/event_packet_manager.h"
#include "game/net/mirror_packet.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"

namespace vask {

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr float kDegree = 2.0f * ovn::math::kPi / 360.0f;
constexpr std::int32_t kMirrorAllMembers = 8;

// Heights and distances of the formations.
constexpr float kHeadHeight = 2.5f;
constexpr float kFormHeight = 1.66f;
constexpr float kAimDistance = 3.0f;
constexpr float kPairWidth = 2.0f;
constexpr float kPairAimWidth = 2.5f;
constexpr float kPairForwardSpeed = 10.0f;
constexpr float kTriangleSide = 12.0f;
constexpr float kTriangleNear = 4.0f;
// The factor 0.866 is the height of an equilateral triangle over its side: 12 * 0.866 + 4 =
// 14.392. With the near corners at x -6 and 6 and z 4, all three sides are about 12 long.
constexpr float kTriangleFar = kTriangleSide * 0.866f + kTriangleNear;
constexpr float kZigzagAnchorDistance = 1.5f;
const Vector4 kZigzagOffsets[4] = {
    {-1.5f, kFormHeight, 4.5f, 0.0f}, {3.0f, kFormHeight, 8.5f, 0.0f},
    {-4.0f, kFormHeight, 12.5f, 0.0f}, {5.0f, kFormHeight, 16.5f, 0.0f}};
// Behind the back, where a ring forms.
const Vector4 kRingCentre{0.0f, 1.5f, -1.0f, 0.0f};
const Vector4 kRecallOffset{0.0f, kHeadHeight, -1.0f, 0.0f};
constexpr float kRingRadius = 0.7f;
constexpr float kOrbitSpeed = 0.7f;
// Seconds of recall before the ring forms, and the fire time of an attack.
constexpr float kRecallTime = 0.3f;
constexpr float kFireTime = 1.0f;
constexpr float kRingSpeed = 3.0f;
constexpr float kFormSpeed = 4.0f;

// Ring slots by mirror count (degrees).
constexpr float kRingAngles[4][4] = {
    {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 180.0f, 0.0f, 0.0f}, {0.0f, 120.0f, -120.0f, 0.0f}, {45.0f, 135.0f, -135.0f, -45.0f}};

const char* const kShotNames[5] = {"SV13_ATTACK_MIRROR0", "SV13_ATTACK_MIRROR1", "SV13_ATTACK_MIRROR2",
                                   "SV13_ATTACK_MIRROR3", "SV13_ATTACK_MIRROR4"};
const char* const kFormShotNames[5] = {"SV13_ATTACK_MIRROR0_P", "SV13_ATTACK_MIRROR1_P", "SV13_ATTACK_MIRROR2_P",
                                       "SV13_ATTACK_MIRROR3_P", "SV13_ATTACK_MIRROR4_P"};
// Formation cues by mirror count (none for four).
const char* const kFormCues[4] = {"CH005_BN_TIP", "CH005_B3_TIP", "CH005_B4_TIP", nullptr};

const std::uint32_t kVanishEffect = ovn::crc32String("xb_sv1300_act_003_01");
const std::uint32_t kPairEffect = ovn::crc32String("xb_sv1300_act_003_30");
const std::uint32_t kTriangleEffectA = ovn::crc32String("xb_sv1300_act_003_40");
const std::uint32_t kTriangleEffectB = ovn::crc32String("xb_sv1300_act_003_41");
const std::uint32_t kZigzagEffect = ovn::crc32String("xb_sv1300_act_003_50");

Matrix4 ownerRotationMatrix(const PartsOwner& owner) { return ovn::math::makeRotationFromAngles(owner.partsOwnerRotation()); }

// The owner's head: its position raised along its up axis.
Vector4 headOf(const PartsOwner& owner) {
  const Matrix4 rotation = ownerRotationMatrix(owner);
  return ovn::math::clearW(owner.partsOwnerPosition() + rotation.row[1] * kHeadHeight);
}

// The owner's position plus offset in its frame.
Vector4 inOwnerFrame(const PartsOwner& owner, const Vector4& offset) {
  return ovn::math::clearW(owner.partsOwnerPosition() +
                           ovn::math::transform3x3(offset, ownerRotationMatrix(owner)));
}

// Takes the angles in degrees and stores radians, the unit place works in. The offset stays in the
// owner's frame and is turned into a world point again on every transition step.
void setTarget(PartsMirror::MirrorEntry& m, const Vector4& offset, const Vector4& degrees) {
  m.targetOffset = offset;
  m.targetRotation = Vector4{degrees.x * kDegree, degrees.y * kDegree, degrees.z * kDegree, 0.0f};
}

}  // namespace

PartsMirror::PartsMirror(const PartsDescriptor& descriptor)
    : CharaPartsModel(descriptor), anchor_(kModelFlags) {
  mirrors_.reserve(kMirrorCount);
}

PartsMirror::~PartsMirror() {
  // Effects were started with this part as owner, some of them on anchor_, so they are stopped
  // while both still exist.
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, ovn::EffectManager::kAllIds, false);
  // The models were built with placement new in a block from ovn::memory, so the destructor is
  // called by hand and the block released separately; a plain delete would not match.
  const auto destroy = [](AnimatedModel* model) {
    if (!model) return;
    model->~AnimatedModel();
    ovn::memory::release(model);
  };
  for (MirrorEntry& m : mirrors_) destroy(m.model);
  destroy(loadingModel_);
}

// ---- Set-up ------------------------------------------------------------------------------------

bool PartsMirror::setupStep() {
  // Returns true while there is work left, one small step per call, and loads the models one after
  // another. If each load is finished at its first poll, calls 1 to 8 build the four mirrors and
  // call 9 returns false.
  switch (setupStep_) {
    case 0: {
      void* block = ovn::memory::allocate(sizeof(AnimatedModel), "SV13_MIRROR", 0);
      // With no memory the step stays at 0, so the next call simply tries the allocation again.
      if (!block) return true;
      loadingModel_ = new (block) AnimatedModel(kModelFlags);
      loadingModel_->loadModel(descriptor_.modelName, 0);
      setupStep_ = 1;
      return true;
    }
    case 1: {
      if (loadingModel_->update()) return true;
      MirrorEntry entry;
      entry.model = loadingModel_;
      // Ownership has moved to the entry. Without this reset the destructor would destroy the last
      // model twice, once through mirrors_ and once through loadingModel_.
      loadingModel_ = nullptr;
      mirrors_.push(entry);
      if (mirrors_.count() < kMirrorCount) {
        setupStep_ = 0;
        return true;
      }
      const std::size_t length = strnlen(descriptor_.modelName, sizeof(modelLabel_) - 1);
      std::memcpy(modelLabel_, descriptor_.modelName, length);
      modelLabel_[length] = 0;
      setupStep_ = 2;
      return true;
    }
    default:
      return false;
  }
}

void PartsMirror::attach(const ovn::WeakHandle& owner, PartsOwner* view, std::int32_t, std::int32_t slot) {
  owner_.assign(owner);
  ownerView_ = view;
  ownerSlot_ = slot;
  for (MirrorEntry& m : mirrors_) {
    m.model->model().alwaysInView_ = true;
    m.model->model().skipPrimitiveCulling_ = true;
  }
  previousPosition_ = Vector4{};
  PartsOwner* live = liveOwner();
  ownerJointsFinal_ = live && live->partsOwnerJointsFinal() ? 1 : 0;
  // Hidden until gather shows the part. The slot is also kept in ownerSlot_ because gather has to
  // pass it again.
  CharaPartsModel::setVisible(false, false, slot);
  activeCount_ = 0;
  loneShotRequested_ = 0;
  attackDone_ = 0;
}

// ---- Commands ----------------------------------------------------------------------------------

void PartsMirror::clearAttack() {
  // The mirrors keep their states and places; with nothing active they are not stepped, and the
  // next gather resets them. Only the effects under kAttackEffectId are stopped, so vanish effects
  // of an earlier attack play on.
  activeCount_ = 0;
  timer_ = 0.0f;
  noShot_ = 0;
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, kAttackEffectId, false);
}

void PartsMirror::startAttack(std::int32_t kind, std::int32_t skill, bool noShot, bool send) {
  PartsOwner* live = liveOwner();
  if (!live) return;
  noShot_ = noShot ? 1 : 0;
  // gather has to come before form: it puts all four mirrors into the recall state, and form then
  // overwrites that state for the active ones. The other way round the formation would be lost and
  // the mirrors would end up in the ring.
  gather();
  activeCount_ = kind;
  form(skill);
  // A copy that is not driven locally does not send, so an attack is not echoed between peers. The
  // packet carries kind and skill but not noShot.
  if (!send || !live->partsOwnerDrivenLocally()) return;
  std::uint8_t payload[kMirrorPacketSize];
  writeMirrorPacket(payload, live->partsOwnerNetIndex(), kind, skill);
  EventPacketManager::send(kMirrorAllMembers, kEventTypeMirror, sizeof payload, payload);
}

// Leaves activeCount_ alone, so a gather by itself shows the ring only if some mirrors are already
// active. The target scale of 0.5 takes effect in the next transition, as the recall state does
// not change the scale.
void PartsMirror::gather() {
  PartsOwner* live = liveOwner();
  if (!live) return;
  // Attach hid the part and the hero's rest form may not have run since;
  // mirrors that come out unseen would fire from nowhere.
  CharaPartsModel::setVisible(true, false, ownerSlot_);
  const Vector4 head = headOf(*live);
  for (MirrorEntry& m : mirrors_) {
    m.state = kRecall;
    m.position = head;
    m.progress = 0.0f;
    m.rotation = Vector4{};
    m.scale = 0.0f;
    m.targetScale = 0.5f;
    place(m);
  }
}

void PartsMirror::form(std::int32_t skill) {
  PartsOwner* live = liveOwner();
  if (activeCount_ == 0 || !live) return;
  // Armed once for the whole formation, whatever the number of mirrors; takeLaunch clears it.
  launchPending_ = 1;
  timer_ = 0.0f;
  // The facing is fixed here, not at the launch. A turn of the owner during the flight changes
  // where the mirrors go, but not the direction in which the pair flies on or the zigzag's anchor
  // is set off.
  forward_ = ovn::math::transform3x3(ovn::math::vectorUnitZ(), ownerRotationMatrix(*live));
  skillValue_ = skill;
  const Vector4 left{-kPairWidth, kFormHeight, -1.0f, 0.0f};
  const Vector4 right{kPairWidth, kFormHeight, -1.0f, 0.0f};
  const Vector4 leftTurn{0.0f, 0.0f, 90.0f, 0.0f};
  const Vector4 rightTurn{0.0f, 0.0f, -90.0f, 0.0f};
  // The clamp comes before the cast, since a negative count would turn into a huge unsigned one.
  const std::uint32_t count = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::clamp(activeCount_, 0, 4)),
                                                      mirrors_.count());
  for (std::uint32_t i = 0; i < count; ++i) {
    MirrorEntry& m = mirrors_[i];
    std::int32_t next = kSingleAim;
    switch (activeCount_) {
      case 1:
        setTarget(m, kRecallOffset, Vector4{});
        break;
      case 2:
        setTarget(m, i == 0 ? left : right, i == 0 ? leftTurn : rightTurn);
        next = kPairAim;
        break;
      case 3:
        if (i == 0) {
          setTarget(m, kRecallOffset, Vector4{});
        } else {
          setTarget(m, i == 1 ? left : right, i == 1 ? leftTurn : rightTurn);
        }
        next = kTriangleAim;
        break;
      default:
        // Four start small at the head and grow on the way.
        setTarget(m, i % 2 == 0 ? left : right, i % 2 == 0 ? leftTurn : rightTurn);
        m.scale = 0.0f;
        m.targetScale = 1.0f;
        next = kZigzagAim;
        break;
    }
    m.progress = 0.0f;
    startTransition(m, kFormSpeed, next);
  }
  // Counts above 4 use the last entry, which is null and so plays nothing.
  const std::int32_t cue = std::clamp(activeCount_, 1, 4) - 1;
  if (kFormCues[cue]) live->partsOwnerPlaySound(kFormCues[cue]);
}

// ---- Per frame ---------------------------------------------------------------------------------

void PartsMirror::update(float dt) {
  PartsOwner* live = liveOwner();
  ownerJointsFinal_ = live && live->partsOwnerJointsFinal() ? 1 : 0;
  if (!live) return;
  // A lone shot takes the whole update. It can only be requested while no mirror is active, but an
  // attack started before this update waits one update for it.
  if (loneShotRequested_) {
    fireLoneShot();
    return;
  }
  if (activeCount_ == 0) return;
  orbitAngle_ = ovn::math::wrapAngleToPi(orbitAngle_ + kOrbitSpeed * dt);
  // Cleared before the loop and acted on after it, so all active mirrors still finish their step
  // in the update that ends the attack.
  attackDone_ = 0;
  const std::uint32_t count = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(activeCount_, 0)),
                                                      mirrors_.count());
  for (std::uint32_t i = 0; i < count; ++i) runState(i, dt);
  if (!attackDone_) return;
  EffectPool::Found found;
  const EffectPool* pool = EffectPool::getInstance();
  const bool haveVanish = pool && pool->find(kVanishEffect, found);
  for (std::uint32_t i = 0; i < count; ++i) {
    MirrorEntry& m = mirrors_[i];
    if (haveVanish) {
      // Each mirror has its own instance id: mirror 0 uses 300, mirror 2 uses 500. The effect
      // takes the mirror's position, rotation and scale as they stand.
      found.container->playWithOffset(static_cast<std::uint32_t>(found.index), this, nullptr, &m.position.x,
                                      &m.rotation.x, m.scale, kVanishEffectId + 100 * static_cast<std::int32_t>(i),
                                      0, 1.0f, -1, -1);
    }
    m.state = kIdle;
  }
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, kAttackEffectId, false);
  timer_ = 0.0f;
  activeCount_ = 0;
  noShot_ = 0;
}

// Setting progress to 0 matters after a recall, where the same field held seconds. The time taken
// is 1 / speed: 0.25 s at kFormSpeed, about 0.33 s at kRingSpeed.
void PartsMirror::startTransition(MirrorEntry& m, float speed, std::int32_t next) {
  m.state = kTransition;
  m.nextState = next;
  m.speed = speed;
  m.progress = 0.0f;
}

bool PartsMirror::takeLaunch() {
  if (!launchPending_) return false;
  launchPending_ = 0;
  return true;
}

// Called only by update, which has already found a live owner; the owner is dereferenced here
// without another check.
void PartsMirror::runState(std::uint32_t index, float dt) {
  PartsOwner& owner = *liveOwner();
  MirrorEntry& m = mirrors_[index];
  const Vector4 ownerPosition = ovn::math::clearW(owner.partsOwnerPosition());
  switch (m.state) {
    case kRecall: {
      const Vector4 head = headOf(owner);
      // Closes a share of the gap that grows with dt: 0.45 of it at 1/60 s. The limit of 1 keeps a
      // long frame from overshooting the head.
      m.position = m.position + (head - m.position) * std::min(dt * 30.0f * 0.9f, 1.0f);
      place(m);
      m.progress += dt;
      if (m.progress > kRecallTime) {
        m.targetOffset = kRecallOffset;
        m.targetRotation = m.rotation;
        startTransition(m, kRingSpeed, kOrbit);
      }
      break;
    }
    case kTransition: {
      m.progress = std::min(m.progress + dt * m.speed, 1.0f);
      const Vector4 target = inOwnerFrame(owner, m.targetOffset);
      // The blend starts from the current value, not from the starting one, so the steps compound.
      // With progress 0.2, 0.4, 0.6, 0.8 and 1, the distance left is 0.8, 0.48, 0.192, 0.0384 and
      // 0 of the first. The last step lands exactly on the target, even if the owner moved
      // meanwhile.
      m.rotation = m.rotation + (m.targetRotation - m.rotation) * m.progress;
      m.position = m.position + (target - m.position) * m.progress;
      m.scale += (m.targetScale - m.scale) * m.progress;
      place(m);
      if (m.progress >= 1.0f) {
        m.progress = 0.0f;
        m.state = m.nextState;
      }
      break;
    }
    case kOrbit: {
      const std::int32_t count = std::clamp(activeCount_, 1, 4);
      // The row is chosen by the active count, the column by the mirror. With three active, mirror
      // 1 has 120 degrees and its slot is about (0.61, -0.35), before orbitAngle_ turns the ring.
      const float theta = kRingAngles[count - 1][index] * kDegree;
      const Vector4 slot{kRingRadius * std::sin(theta), kRingRadius * std::cos(theta), 0.0f, 0.0f};
      const float c = std::cos(orbitAngle_);
      const float s = std::sin(orbitAngle_);
      const Vector4 turned{slot.x * c - slot.y * s, slot.x * s + slot.y * c, 0.0f, 0.0f};
      const Vector4 target = inOwnerFrame(owner, turned + kRingCentre);
      const Vector4 targetRotation{-90.0f * kDegree, theta - orbitAngle_, 0.0f, 0.0f};
      m.rotation = m.rotation + (targetRotation - m.rotation) * m.progress;
      // The transition left progress at 0, so the pull towards the moving slot fades in over one
      // second instead of starting with a jerk.
      m.position = m.position + (target - m.position) * (m.progress * std::min(9.0f * dt, 1.0f));
      place(m);
      m.progress = std::min(m.progress + dt, 1.0f);
      break;
    }
    case kSingleAim:
      setTarget(m, Vector4{0.0f, kFormHeight, kAimDistance, 0.0f}, Vector4{-90.0f, 0.0f, 0.0f, 0.0f});
      m.targetScale = 1.0f;
      startTransition(m, kFormSpeed, kSingleFire);
      break;
    case kSingleFire:
      // The position is now fixed in the world and no longer follows the owner. The model is not
      // placed again either, so it keeps the matrix of the last transition step.
      if (takeLaunch()) launchShot(1, m.position);
      timer_ += dt;
      if (timer_ > kFireTime) attackDone_ = 1;
      break;
    case kPairAim:
      m.targetScale = 1.0f;
      // Only the offset changes; the quarter turn set by form stays as the target rotation.
      m.targetOffset = Vector4{index == 0 ? -kPairAimWidth : kPairAimWidth, kFormHeight, kAimDistance, 0.0f};
      startTransition(m, kFormSpeed, kPairFire);
      break;
    case kPairFire:
      if (takeLaunch()) {
        launchShot(2, ownerPosition);
        playOnAnchor(kPairEffect);
        anchorRotation_ = owner.partsOwnerRotation();
      }
      // The pair flies on along the facing the formation took.
      m.position = m.position + forward_ * (kPairForwardSpeed * dt);
      if (index == 0 && mirrors_.count() > 1) placeAnchor((mirrors_[0].position + mirrors_[1].position) * 0.5f);
      place(m);
      // timer_ is shared, so just one mirror may add dt; if both did, the fire time would be
      // halved.
      if (index == 1) {
        timer_ += dt;
        if (timer_ > kFireTime) attackDone_ = 1;
      }
      break;
    case kTriangleAim:
      m.targetScale = 1.0f;
      if (index == 0) {
        // Mirror 0 is the far corner, mirrors 1 and 2 the near left and right ones.
        setTarget(m, Vector4{0.0f, kFormHeight, kTriangleFar, 0.0f}, Vector4{90.0f, 0.0f, 0.0f, 0.0f});
      } else {
        const float side = index == 1 ? -1.0f : 1.0f;
        setTarget(m, Vector4{side * kTriangleSide * 0.5f, kFormHeight, kTriangleNear, 0.0f},
                  Vector4{-90.0f, 0.0f, -side * 60.0f, 0.0f});
      }
      startTransition(m, kFormSpeed, kTriangleFire);
      break;
    case kTriangleFire: {
      Vector4 sum;
      // All three mirrors started together with the same speed and arrive in the same update, so
      // at the launch the sum holds final positions. Their centre lies at about z 7.46 in the
      // owner's frame.
      for (std::uint32_t i = 0; i < 3 && i < mirrors_.count(); ++i) sum = sum + mirrors_[i].position;
      if (takeLaunch()) {
        launchShot(3, sum * (1.0f / 3.0f));
        playOnAnchor(kTriangleEffectA);
        playOnAnchor(kTriangleEffectB);
        anchorRotation_ = owner.partsOwnerRotation();
      }
      // The position no longer changes, but place applies the owner's current rotation, so the
      // mirrors still turn with the owner.
      place(m);
      if (index == 2) placeAnchor(sum * 0.333f);
      if (index == 0) {
        timer_ += dt;
        if (timer_ > kFireTime) attackDone_ = 1;
      }
      break;
    }
    case kZigzagAim:
      m.targetScale = 1.0f;
      setTarget(m, kZigzagOffsets[index], Vector4{0.0f, 0.0f, index % 2 == 0 ? 90.0f : -90.0f, 0.0f});
      startTransition(m, kFormSpeed, kZigzagFire);
      break;
    case kZigzagFire:
      if (takeLaunch()) {
        launchShot(4, ownerPosition);
        anchorRotation_ = owner.partsOwnerRotation();
        // Taken once at the launch, so the effect stays put when the owner walks on. The height is
        // set apart from forward_, which may be tilted.
        anchorPosition_ = ownerPosition + forward_ * kZigzagAnchorDistance;
        anchorPosition_.y = ownerPosition.y + kFormHeight;
        playOnAnchor(kZigzagEffect);
      }
      if (index == 3) placeAnchor(anchorPosition_);
      if (index == 0) {
        timer_ += dt;
        if (timer_ > kFireTime) attackDone_ = 1;
      }
      break;
    default:
      break;
  }
}

void PartsMirror::place(MirrorEntry& m) {
  PartsOwner* live = liveOwner();
  if (!live || !m.model) return;
  // Scale and own rotation come first, then the owner's rotation. The translation is written last
  // because position is already a world point and must not be turned.
  Matrix4 own = ovn::math::makeRotationFromAngles(m.rotation);
  for (int row = 0; row < 3; ++row) own.row[row] = own.row[row] * m.scale;
  Matrix4 world = ovn::math::matrixMultiply(own, ownerRotationMatrix(*live));
  world.row[3] = Vector4{m.position.x, m.position.y, m.position.z, 1.0f};
  m.model->setWorldMatrix(world);
}

void PartsMirror::placeAnchor(const Vector4& at) {
  Matrix4 world = ovn::math::makeRotationFromAngles(anchorRotation_);
  world.row[3] = Vector4{at.x, at.y, at.z, 1.0f};
  anchor_.setWorldMatrix(world);
}

void PartsMirror::playOnAnchor(std::uint32_t effectId) {
  EffectPool::Found found;
  const EffectPool* pool = EffectPool::getInstance();
  // Without the pool or the effect nothing is played, and the attack goes on unchanged.
  if (!pool || !pool->find(effectId, found)) return;
  found.container->play(static_cast<std::uint32_t>(found.index), this, &anchor_, kAttackEffectId, 0, 1.0f, -1, -1);
}

void PartsMirror::draw(float dt, bool visible) {
  if (!visible || !liveOwner()) return;
  const std::uint32_t count = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(activeCount_, 0)),
                                                      mirrors_.count());
  for (std::uint32_t i = 0; i < count; ++i) {
    mirrors_[i].model->postUpdate(0, dt, 0);
    mirrors_[i].model->draw(0.0f);
  }
}

// ---- Shots -------------------------------------------------------------------------------------

void PartsMirror::fireLoneShot() {
  PartsOwner& owner = *liveOwner();
  owner.partsOwnerPlaySound(kFormCues[0]);
  // Cleared before the launch, which would otherwise carry the skill value of the last attack.
  skillValue_ = 0;
  launchShot(0, inOwnerFrame(owner, Vector4{0.0f, 1.5f, 1.8f, 0.0f}));
  loneShotRequested_ = 0;
}

void PartsMirror::launchShot(std::int32_t kind, const Vector4& at) {
  PartsOwner* live = liveOwner();
  if (noShot_ || !live || kind < 0 || kind > 4) return;
  const char* name = kShotNames[kind];
  const std::int32_t form = live->partsOwnerHeroForm();
  // A negative form keeps the plain shot name and leaves the owner's action values alone; form 0
  // also keeps the plain name, and any higher form takes the "_P" one.
  if (form >= 0) {
    if (form != 0) name = kFormShotNames[kind];
    if (skillValue_ != 0) live->partsOwnerSetActionValues(0);
  }
  ShotLaunchParam request;
  request.shotId = ovn::crc32String(name);
  request.owner.assign(owner_);
  request.position = at;
  request.rotation = live->partsOwnerRotation();
  live->partsOwnerAttackValues(request);
  // Set after partsOwnerAttackValues, which is handed the whole request, so that these values are
  // the ones launched.
  request.hitSerial = 0;
  request.attackFlags = 0;
  request.reserved = -1;
  request.hitInt2 = skillValue_;
  request.modelSlot = -1;
  request.nodeId = 0;
  request.launch();
}

}  // namespace vask
