// The enemy fading out of the player's camera, letting a player that walked
// into it through, and the per-frame step of its motion move.
#include "engine/core/matrix.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/damage/chara_collision.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// The fade distance: tuning value 52, 2 without the enemy manager.
constexpr std::int32_t kFadeDistanceValue = 52;
constexpr float kDefaultFadeDistance = 2.0f;
// The big walkers' test point rises no higher than this above their feet.
constexpr float kBigWalkerTestHeight = 4.0f;
// A player inside the enemy for longer than this is let through.
constexpr float kOverlapSeconds = 0.3f;
constexpr std::int32_t kActionIdle = 2;
constexpr std::int32_t kActionMoving = 3;

float horizontalDistanceSq(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// The local player's character, null without one.
const ActorBase* playerActor() {
  const GameTask* game = GameTask::getInstance();
  return game ? dynamic_cast<const ActorBase*>(game->getPlayer()) : nullptr;
}

}  // namespace

// ---- Camera fade ------------------------------------------------------------------------------

void Actor_EnemyBase::updateCameraFade() {
  const CameraController* camera = CameraController::getInstance();
  const ActorBase* player = playerActor();
  if (!camera || !player) {
    fadeOut_ = 0;
    setFade(1.0f);
    return;
  }
  const ovn::RenderCamera& view = camera->getViewCamera(getCameraUnitViewIndex(player->getCameraUnit()));
  const Vector4& eye = view.eye_;
  const Vector4& at = getPosition();
  const float toEnemy = horizontalDistanceSq(eye, at);

  // The far model from the near-camera distance on.
  const float near = nearCameraDistanceSq_;
  if (near > 0.0f) {
    const bool far = (flags3_ & kLodModel) != 0;
    if (far && near > toEnemy) {
      removeFlags3(kLodModel);
      setLodModel();
    } else if (!far && toEnemy >= near) {
      addFlags3(kLodModel);
      setLodModel();
    }
  }

  const EnemyManager* enemies = EnemyManager::getInstance();
  const float fadeDistance =
      enemies ? enemies->getUnitParam().getFloat(kFadeDistanceValue) : kDefaultFadeDistance;
  const bool eventStop = enemies && enemies->isEventStop();
  bool fade = false;
  if (horizontalDistanceSq(eye, player->getPosition()) > toEnemy) {
    // Between the camera and the player: faded when the body reaches
    // within the fade distance of the lens. The test point climbs the body
    // towards the eye's height, no higher than the body.
    float height = moveCollision_ ? moveCollision_->getHeight() : 0.0f;
    if (charaId_ == 603 || charaId_ == 604) height = kBigWalkerTestHeight;
    Vector4 point{at.x, at.y, at.z, 1.0f};
    const float dy = eye.y - at.y;
    if (dy > height) {
      point.y += height;
    } else if (dy > 0.0f) {
      point.y += dy;
    }
    const float depth = -ovn::math::transform(point, view.viewMatrix_).z;
    fade = fadeDistance > depth;
  } else if (eventStop) {
    // An event's camera may stand anywhere: whatever is close to it goes.
    const float dx = eye.x - at.x;
    const float dy = eye.y - at.y;
    const float dz = eye.z - at.z;
    fade = fadeDistance * fadeDistance > dx * dx + dy * dy + dz * dz;
  }

  if (fade || hasUpdateFlag(kUpdateForcedFade)) {
    fadeOut_ = 1;
  } else {
    fadeOut_ = 0;
    setFade(1.0f);
  }
  // An event's shot does not wait for the fade.
  if (eventStop && fadeOut_) setFade(0.0f);
}

// ---- Player overlap ---------------------------------------------------------------------------

void Actor_EnemyBase::updatePlayerOverlap(float dt) {
  const ActorBase* player = playerActor();
  const CharaMoveCollision* playerBody = player ? player->getMoveCollision() : nullptr;
  if (!playerBody || !moveCollision_) return;
  const std::int32_t action = getActionMode();
  if (action != kActionIdle && action != kActionMoving) {
    removeFlags5(kOverlapRelease);
    overlapTimer_ = 0.0f;
    return;
  }
  if (overlapLimit_ <= 0.0f) {
    // Kept for the enemy's life: the sum of the squared radii, a little
    // inside the bodies' touching distance.
    const float rP = playerBody->getRadius();
    const float rE = moveCollision_->getRadius();
    overlapLimit_ = rP * rP + rE * rE;
  }
  if (overlapLimit_ > getDistanceToPlayerSq()) {
    overlapTimer_ += dt;
    if (overlapTimer_ > kOverlapSeconds) {
      setMoveCollisionEnabled(false);
      addFlags5(kOverlapRelease);
    }
    return;
  }
  removeFlags5(kOverlapRelease);
  overlapTimer_ = 0.0f;
}

// ---- Motion move ------------------------------------------------------------------------------

void Actor_EnemyBase::stepMotionMove(Vector4& displacement, float dt) {
  if (!hasUpdateFlag(kUpdateMotionMove)) return;
  MotionMove& move = motionMove_;
  move.elapsed += dt;
  // A move counted in motion frames is the motion's own.
  if (move.fromCurrentFrame) return;
  // The move commands give the time the move ends first (start) and the
  // time it begins to slow second (end); duration is the time between.
  if (move.elapsed >= move.start) {
    clearUpdateFlags(kUpdateMotionMove);
    return;
  }
  float speed = move.value;
  if (move.elapsed > move.end && move.duration > 0.0f) speed *= 1.0f - (move.elapsed - move.end) / move.duration;
  const Vector4 direction = move.kind ? move.direction : getForward();
  const float step = dt * speed;
  displacement.x += step * direction.x;
  displacement.y += step * direction.y;
  displacement.z += step * direction.z;
}

}  // namespace vask
