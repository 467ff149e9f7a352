/*
 * Runs an enemy's appearance and two deaths in which its model comes apart at 17 joints. The
 * deaths keep a world position for each piece and do not touch the joints from update: callbacks
 * that followPieces registers on the model ask the enemy's current state to rewrite the joint
 * matrices. placePiece then turns the stored positions, and in the smash death the angles, into
 * the model's space. A broken piece has its effect played and its position dropped far down. Both
 * deaths end with vanish, a removal request and the finished flag.
 */
#include "game/enemy/kind/soul_sword_states.h"

#include <cmath>

#include "engine/animation/animation_controller.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/effect_request.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/resource/animated_model.h"

namespace vask {

// The index matters beyond the names: piece 0 has its own timing and effect, and in the smash
// death pieces 0 to 13 are tested against the ground height while 14 to 16 (RightFoot, Null_L,
// Null_R) are tested with a ray.
const SoulSwordPieceJoints kSoulSwordPieces[kSoulSwordPieceCount] = {
    {"Shield01_r", "Shield01_all"}, {"Shield01_l", "Shield01_all"}, {"Shield02_a", "Shield02_all"},
    {"Shield02_b", "Shield02_all"}, {"Sword_a", "Sword_all"},       {"Sword_l_a", "Sword_all"},
    {"Sword_l_b", "Sword_all"},     {"Sword_l_c", "Sword_all"},     {"Sword_l_d", "Sword_all"},
    {"Sword_r_a", "Sword_all"},     {"Sword_r_b", "Sword_all"},     {"Sword_r_c", "Sword_all"},
    {"Sword_r_d", "Sword_all"},     {"LeftFoot", "Hips"},           {"RightFoot", "Hips"},
    {"Null_L", "LeftHand"},         {"Null_R", "RightHand"},
};

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr std::int32_t kActionStanding = 2;
constexpr std::int32_t kSoulSwordStatesActionDown = 13;
// flags1: the armour is breaking.
constexpr std::uint32_t kBreaking = 0x20000;
constexpr std::int32_t kBreakEffect = 1300;
constexpr const char* kFirstBreak = "xb_mb0200_act_000_50";
constexpr const char* kPieceBreak = "xb_mb0200_act_000_60";
// Broken pieces are still placed by the joint callback, so they are hidden by distance: their
// height is lowered by this much, or by kSmashDrop.
constexpr float kVanishDrop = 100000.0f;
constexpr float kSmashDrop = 100000000.0f;
constexpr float kThrowSpeed = 25.0f;
constexpr std::uint16_t kStageMask = 3;
constexpr float kSoulSwordStatesTwoPi = 6.28318531f;
constexpr float kPi = 3.14159265f;
// At 60 updates a second one step is 12 degrees, so the angle runs 0, 12, 24, passes the limit of
// 20 and turns back through 12 and 0 to -24.
constexpr float kWobbleRate = 720.0f * kPi / 180.0f;
constexpr float kWobbleLimit = 20.0f * kPi / 180.0f;

// The joint's index in the current model, -1 when it has none.
std::int32_t jointIndex(Actor_EnemyBase& enemy, const char* name) {
  AnimatedModel* model = enemy.getModel(-1);
  jux::animation::AnimationController* controller = model ? model->controller() : nullptr;
  if (!controller) return -1;
  const std::int32_t joint = controller->findJointByHash(ovn::crc32String(name));
  return joint >= 0 && controller->getJointMatrix(joint) ? joint : -1;
}

Vector4 jointPosition(Actor_EnemyBase& enemy, std::int32_t joint) {
  Vector4 position = enemy.getPosition();
  Vector4 angles;
  enemy.bonePositionByIndex(joint, position, angles);
  return position;
}

void playBreak(Actor_EnemyBase& enemy, const char* name, const Vector4& at) {
  EffectRequest request;
  request.effect = ovn::crc32String(name);
  request.key = kBreakEffect;
  request.attach = EffectRequest::kAttachNone;
  request.offset = at;
  request.requestFlags = EffectRequest::kRequestPlay;
  enemy.playAttachedEffect(request);
}

// Every piece's joint and group joint; false when the model lacks one.
template <class Piece>
bool findJoints(Actor_EnemyBase& enemy, Piece (&pieces)[kSoulSwordPieceCount]) {
  // The search stops at the first missing joint and leaves the later entries as they were, so
  // after false the indices must not be used.
  for (std::int32_t i = 0; i < kSoulSwordPieceCount; ++i) {
    pieces[i].joint = jointIndex(enemy, kSoulSwordPieces[i].joint);
    pieces[i].group = jointIndex(enemy, kSoulSwordPieces[i].group);
    if (pieces[i].joint < 0 || pieces[i].group < 0) return false;
  }
  return true;
}

// The piece joints follow the current death state from the model's joint
// pass on (once per model: a second callback of a joint is dropped).
void followPieces(Actor_EnemyBase& enemy) {
  AnimatedModel* model = enemy.getModel(-1);
  jux::animation::AnimationController* controller = model ? model->controller() : nullptr;
  if (!controller) return;
  Actor_EnemyBase* owner = &enemy;
  for (const SoulSwordPieceJoints& piece : kSoulSwordPieces) {
    controller->addJointCallback(
        [owner](Matrix4* matrix, std::uint32_t joint) {
          // The state is looked up at each call and not captured, so the callback may stay
          // registered after the death state is left: in a state that is no SoulSwordPieceState
          // the cast gives null and the joint keeps its animation. Only the enemy must still
          // exist.
          const auto* state = dynamic_cast<const SoulSwordPieceState*>(owner->getCurrentState());
          const AnimatedModel* current = owner->getModel(-1);
          if (state && current && matrix) state->placePiece(*matrix, joint, current->worldMatrix());
        },
        ovn::crc32String(piece.joint));
  }
}

// The piece's index by its joint's name id; -1 for another joint.
std::int32_t pieceOf(std::uint32_t joint) {
  for (std::int32_t i = 0; i < kSoulSwordPieceCount; ++i) {
    if (ovn::crc32String(kSoulSwordPieces[i].joint) == joint) return i;
  }
  return -1;
}

// matrix keeps its rotation (or takes rotation's) and stands at the world
// position.
void placeAt(Matrix4& matrix, const Vector4& position, const Matrix4& world, const Matrix4* rotation) {
  // Piece positions are in world space but the joint matrix is in model space, hence the inverse.
  // With an unrotated model at (10, 0, 5), a piece at (12, 1, 5) gets the local position (2, 1,
  // 0).
  Matrix4 inverse;
  ovn::math::matrixInverse(inverse, world);
  const Vector4 local = ovn::math::transform(Vector4{position.x, position.y, position.z, 1.0f}, inverse);
  if (rotation) {
    for (int r = 0; r < 3; ++r) matrix.row[r] = rotation->row[r];
  }
  matrix.row[3] = Vector4{local.x, local.y, local.z, 1.0f};
}

void switchOffBody(Actor_EnemyBase& enemy) {
  enemy.setDamageCollisionEnabled(false);
  enemy.setMoveCollisionEnabled(false);
}

}  // namespace

// ---- 1: the appearance --------------------------------------------------------------------------

State_SoulSword_Spawn::State_SoulSword_Spawn(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_SOUL_SWORD_SPAWN", kId) {}

void State_SoulSword_Spawn::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kActionStanding);
  rotation_ = e.getRotation();
  if (!play("SPAWN")) e.returnToIdle();
}

void State_SoulSword_Spawn::update(float) {
  enemy().setRotation(rotation_);
  if (isLabelFinished()) setFinished(true);
}

void State_SoulSword_Spawn::exit(std::uint32_t) { stopRuntime(); }

// ---- 36 and 24: the pieces vanish ---------------------------------------------------------------

State_SoulSword_Dead::State_SoulSword_Dead(Actor_EnemyBase* owner, std::uint32_t id)
    : EnemyState(owner, "STATE_SOUL_SWORD_SMASH_DEAD", id) {}

void State_SoulSword_Dead::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kSoulSwordStatesActionDown);
  // The state can be entered again, so phase_ and built_ start over; with built_ at 0 placePiece
  // ignores positions left from before.
  phase_ = 0;
  // A defeated enemy sent back to idle would never go: without its down
  // motion it breaks apart at once.
  built_ = 0;
  play("DOWN_1");
  switchOffBody(e);
  // Registered before the pieces exist: until buildPieces sets built_, placePiece leaves the
  // matrices alone and the down motion shows as animated.
  followPieces(e);
}

bool State_SoulSword_Dead::buildPieces() {
  Actor_EnemyBase& e = enemy();
  if (!findJoints(e, pieces_)) return false;
  // Sixteen delays from 0.35 s to 1.40 s, one for each piece but the first.
  float delays[kSoulSwordPieceCount - 1];
  std::int32_t left = kSoulSwordPieceCount - 1;
  for (std::int32_t i = 0; i < left; ++i) delays[i] = kFirstDelay + kDelayStep * static_cast<float>(i);
  for (std::int32_t i = 0; i < kSoulSwordPieceCount; ++i) {
    Piece& p = pieces_[i];
    if (i == 0) {
      p.delay = 0.0f;
    } else {
      // Drawn without repetition from the values left.
      const std::int32_t pick = ovn::randomRange(0, left - 1);
      p.delay = delays[pick];
      // The last unused delay fills the gap. With left at 16 and pick 3, 0.56 s is taken, slot 3
      // gets 1.40 s and left falls to 15; the last piece draws from 0 to 0.
      delays[pick] = delays[--left];
    }
    p.active = 1;
    // From here on the piece stands at this world position, even if the animation goes on.
    p.position = jointPosition(e, p.joint);
  }
  e.addActorFlags(kBreaking);
  // Set after the positions are filled, since placePiece reads them as soon as this is 1.
  built_ = 1;
  return true;
}

void State_SoulSword_Dead::placePiece(Matrix4& matrix, std::uint32_t joint, const Matrix4& world) const {
  const std::int32_t i = built_ ? pieceOf(joint) : -1;
  if (i >= 0) placeAt(matrix, pieces_[i].position, world, nullptr);
}

void State_SoulSword_Dead::finish() {
  Actor_EnemyBase& e = enemy();
  phase_ = 2;
  e.vanish();
  e.requestRemoval(false);
  setFinished(true);
}

void State_SoulSword_Dead::update(float dt) {
  if (phase_ == 0) {
    if (!isLabelFinished()) return;
    // A model without every piece cannot break apart: it goes at once.
    if (!buildPieces()) {
      finish();
      return;
    }
    phase_ = 1;
    // The countdown begins with the next update, where piece 0 with its delay of 0 breaks at once.
    return;
  }
  if (phase_ == 1) {
    // Tells whether a piece was active when the pass began. The update that breaks the last one
    // therefore stays in phase 1, the next finds none and sets phase 2, and the one after that
    // calls finish.
    bool any = false;
    for (std::int32_t i = 0; i < kSoulSwordPieceCount; ++i) {
      Piece& p = pieces_[i];
      if (!p.active) continue;
      any = true;
      p.delay -= dt;
      if (p.delay > 0.0f) continue;
      p.active = 0;
      playBreak(enemy(), i == 0 ? kFirstBreak : kPieceBreak, p.position);
      p.position.y -= kVanishDrop;
    }
    if (!any) phase_ = 2;
    return;
  }
  if (!isFinished()) finish();
}

void State_SoulSword_Dead::exit(std::uint32_t) {
  stopRuntime();
  enemy().removeActorFlags(kBreaking);
}

// ---- 38: the pieces fly apart -------------------------------------------------------------------

State_SoulSword_SmashDead::State_SoulSword_SmashDead(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_SOUL_SWORD_SMASH_DEAD", kId) {}

void State_SoulSword_SmashDead::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kSoulSwordStatesActionDown);
  e.addActorFlags(kBreaking);
  switchOffBody(e);
  done_ = 0;
  built_ = 0;
  lifeTimer_ = kLifeSeconds;
  // The least throw (25 along z, none downward) turned by the enemy's yaw.
  const float yaw = e.getRotation().y;
  // A yaw of 0 gives (0, 0, 25), a yaw of 90 degrees (25, 0, 0).
  const Vector4 base{std::sin(yaw) * kThrowSpeed, 0.0f, std::cos(yaw) * kThrowSpeed, 0.0f};
  const float fall = e.getFallGravity() > 0.0f ? e.getFallGravity() : 1.0f;
  acceleration_ = Vector4{0.0f, -e.getGravity() * fall, 0.0f, 0.0f};
  wobbleTimer_ = kWobbleSeconds;
  wobbleBack_ = ovn::randomInt(1) != 0 ? 1 : 0;
  groundHeight_ = e.getPosition().y;
  probeGroundHeight(e.getAreaId(), e.getPosition(), 10.0f, -10.0f, groundHeight_, false);
  if (!findJoints(e, pieces_)) {
    // A model without every piece cannot break apart: it goes at once.
    for (Piece& p : pieces_) p.active = 0;
    // With no piece active, the next update finds nothing left, vanishes the enemy and requests
    // its removal.
    return;
  }
  for (Piece& p : pieces_) {
    // The spread is added along the world axes and is not turned with the yaw: at yaw 0 a piece
    // gets x from -15 to 15 and z from 19 to 31, at 90 degrees x from 10 to 40 and z from -6 to 6.
    p.velocity = Vector4{base.x + ovn::randomFloatRange(-15.0f, 15.0f), base.y + ovn::randomFloatRange(-1.0f, 3.0f),
                         base.z + ovn::randomFloatRange(-6.0f, 6.0f), 0.0f};
    p.angularVelocity = Vector4{ovn::randomFloatRange(-kSoulSwordStatesTwoPi, kSoulSwordStatesTwoPi),
                                ovn::randomFloatRange(-kSoulSwordStatesTwoPi, kSoulSwordStatesTwoPi),
                                ovn::randomFloatRange(-kSoulSwordStatesTwoPi, kSoulSwordStatesTwoPi), 0.0f};
    p.angles = Vector4{};
    p.active = 1;
    p.position = jointPosition(e, p.joint);
    p.previousPosition = p.position;
  }
  built_ = 1;
  followPieces(e);
}

void State_SoulSword_SmashDead::placePiece(Matrix4& matrix, std::uint32_t joint, const Matrix4& world) const {
  const std::int32_t i = built_ ? pieceOf(joint) : -1;
  if (i < 0) return;
  const Piece& p = pieces_[i];
  const Matrix4 rotation = ovn::math::rotationMatrixFromAngles(p.angles);
  placeAt(matrix, p.position, world, &rotation);
}

void State_SoulSword_SmashDead::endPiece(Piece& piece, const char* effect) {
  piece.active = 0;
  // The effect must take the position before the drop, or it would play far below.
  playBreak(enemy(), effect, piece.position);
  piece.position.y -= kSmashDrop;
}

void State_SoulSword_SmashDead::update(float dt) {
  if (done_) return;
  Actor_EnemyBase& e = enemy();
  lifeTimer_ -= dt;
  bool any = false;
  for (std::int32_t i = 0; i < kSoulSwordPieceCount; ++i) {
    Piece& p = pieces_[i];
    if (!p.active) continue;
    any = true;
    // Piece 0 does not travel: it rocks about x and z where it stands and ends after 0.5 s, unless
    // one of the tests below ends it sooner.
    if (i == 0) {
      wobbleTimer_ -= dt;
      const float step = kWobbleRate * dt * (wobbleBack_ ? -1.0f : 1.0f);
      p.angles.z += step;
      p.angles.x += step;
      if (p.angles.z < -kWobbleLimit) wobbleBack_ = 0;
      if (p.angles.z > kWobbleLimit) wobbleBack_ = 1;
      if (wobbleTimer_ <= 0.0f) {
        endPiece(p, kFirstBreak);
        continue;
      }
    } else {
      p.angles.x = ovn::math::wrapAngleToPi(p.angles.x + p.angularVelocity.x * dt);
      p.angles.y = ovn::math::wrapAngleToPi(p.angles.y + p.angularVelocity.y * dt);
      p.angles.z = ovn::math::wrapAngleToPi(p.angles.z + p.angularVelocity.z * dt);
      p.position = p.position + p.velocity * dt;
    }
    p.velocity = p.velocity + acceleration_ * dt;
    // One timer serves all the pieces, so those still flying when the 2 s are over break in the
    // same update.
    bool ends = lifeTimer_ < 0.0f;
    if (i <= 13) {
      ends = ends || p.position.y < groundHeight_;
    } else {
      jux::CollisionManager* collision = jux::CollisionManager::instance_;
      jux::CollisionHitList hits;
      // The ray covers the whole path since the last update, so a fast piece does not jump through
      // a thin wall: at 25 a second and 60 updates it moves about 0.42 each time. Without a
      // collision manager only the life timer ends these pieces.
      ends = ends || (collision && collision->rayTestNearest(p.previousPosition, p.position, kStageMask, nullptr, &hits));
      p.previousPosition = p.position;
    }
    if (ends) endPiece(p, kPieceBreak);
  }
  // The update that breaks the last piece does not end the state; the next one does, and done_
  // turns later calls away.
  if (!any) {
    done_ = 1;
    e.vanish();
    e.requestRemoval(true);
    setFinished(true);
  }
}

void State_SoulSword_SmashDead::exit(std::uint32_t) {
  stopRuntime();
  enemy().removeActorFlags(kBreaking);
}

}  // namespace vask
