/*
 * Shows one character model at a time and lets the player turn, raise and move it. A spawn starts
 * a small state machine that execute advances by one state a frame: wait for the actor, place it,
 * reveal it, then read the controls. The head height measured while placing feeds the size factor,
 * and through it the height and depth limits used in each later frame. The actor is held by a weak
 * handle, so it is fetched again through actor() and tested for null before each use.
 */
#include "game/flow/gallery_viewer_controller.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/app/cpad.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/database/gallery.h"
#include "game/database/hero_db.h"
#include "game/flow/menu_3d_background.h"
#include "game/resource/animated_model.h"
#include "game/stage/game_task.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// Camera depths closer to zero than this are never divided by.
constexpr float kEpsilon = 1.1920929e-7f;
// The head height at which the size factor starts, and its span.
constexpr float kSmallHead = 1.3f;
constexpr float kLargeHead = 3.0f;
constexpr float kHeadSpan = 1.7f;
// Units a second for height and depth: a frame of 1/60 s moves the model by at most 0.025.
constexpr float kStepPerSecond = 1.5f;
// The three highest bits, which placeHero clears from the actor's flags.
constexpr std::uint32_t kTopFlagBits = 0xE0000000u;
constexpr std::int32_t kRightStick = 1;
// The idle motions by the actor's idle kind (the third kind has none).
constexpr const char* kIdleMotions[] = {"CH_IDLE0", "CH_IDLE1", ""};

float clampTo(float value, float low, float high) {
  // The upper limit first, so the lower one wins when they cross.
  if (value > high) value = high;
  if (value < low) value = low;
  return value;
}

}  // namespace

GalleryViewerController* GalleryViewerController::create(ovn::TaskBase* parent, std::int32_t cameraMode,
                                                          bool useMotionList) {
  if (!parent) return nullptr;
  return new ("GalleryViewerController") GalleryViewerController(parent, cameraMode, useMotionList);
}

GalleryViewerController::GalleryViewerController(ovn::TaskBase* parent, std::int32_t cameraMode, bool useMotionList)
    : TaskBase(parent, "GalleryViewerController", 0, 0), cameraMode_(cameraMode), useMotionList_(useMotionList ? 1 : 0) {
  if (!Menu3dBackGroundManager::getInstance()) Menu3dBackGroundManager::create(parent);
  setCameraMode(cameraMode);
  if (!ActorManager::getInstance()) {
    ovn::TaskBase* game = GameTask::getInstance();
    ActorManager::createInstance(game ? game : parent);
  }
}

GalleryViewerController::~GalleryViewerController() = default;

float GalleryViewerController::sizeFactorOf(float headHeight) {
  // A head at 2.15 gives 1 - 0.85 / 1.7 = 0.5, halfway between the two limits.
  const float t = 1.0f - (kLargeHead - headHeight) / kHeadSpan;
  return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
}

ActorSimpleModel* GalleryViewerController::actor() const {
  return actor_.isAlive() ? actor_.get<ActorSimpleModel>() : nullptr;
}

// Taking off the head height lets a taller model sink further. Head 1.3 gives -1.4; head 3.0 gives
// -0.2 - 1.4 + 1.3 - 3.0 = -3.3. At this limit the head stands where highestHeight allows the
// model's origin, so a change to one base should be weighed against the other.
float GalleryViewerController::lowestHeight() const {
  return (heightSlope_ * sizeFactor() + lowestBase_ + kSmallHead) - headHeight_;
}
float GalleryViewerController::highestHeight() const { return heightSlope_ * sizeFactor() + highestBase_; }
// With the default fields the depth runs from -3 to 3.2 at factor 0 and from -5 to 1.2 at factor
// 1.
float GalleryViewerController::nearestDepth() const { return depthSlope_ * sizeFactor() + nearestBase_; }
float GalleryViewerController::farthestDepth() const { return depthSlope_ * sizeFactor() + farthestBase_; }

void GalleryViewerController::removeActor() {
  ActorSimpleModel* shown = actor();
  ActorManager* manager = ActorManager::getInstance();
  if (shown && manager) {
    shown->setActive(false);
    manager->removeActor(shown);
  }
  // The handle is dropped even when the actor is already dead or the manager is gone.
  actor_.release();
}

void GalleryViewerController::spawnHero(std::int32_t charaId, std::int32_t costume) {
  removeActor();
  // Set before the early returns, so a spawn that cannot start leaves the viewer in the empty
  // state and not in loading.
  state_ = kStateNone;
  if (!HeroDB::getInstance()) return;
  costume_ = costume;
  ActorManager* manager = ActorManager::getInstance();
  if (!manager) return;
  manager->createMobForChara(actor_, kActorName, charaId, costume, kSpawnFlags, nullptr, -1);
  collectMotions(charaId);
  state_ = kStateLoading;
}

void GalleryViewerController::despawnHero() {
  removeActor();
  state_ = kStateNone;
}

void GalleryViewerController::collectMotions(std::int32_t charaId) {
  const Gallery* gallery = Gallery::getInstance();
  if (!gallery || !ovn::TextDatabaseSystem::instance()) return;
  char key[16];
  // Character 7 gives "_ch07_". The underscore after the number keeps 10 from matching 100, and
  // the buffer holds the longest 32-bit number with its end.
  std::snprintf(key, sizeof(key), "_ch%02d_", charaId);
  motionNames_.clear();
  for (const GalleryActionItem& item : gallery->actions) {
    const char* text = item.key.text.c_str();
    if (!text || !std::strstr(text, key)) continue;
    motionNames_.push(ovn::SimpleString(item.motion.text.c_str()));
  }
}

void GalleryViewerController::playMotionAt(std::int32_t index) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= motionNames_.count()) return;
  // Kept beyond this call: placeHero starts the motion at this index for the next hero too, if
  // that hero's list is long enough.
  motionIndex_ = index;
  const char* name = motionNames_[static_cast<std::uint32_t>(index)].c_str();
  motionPlayer_.play(name ? name : "");
}

void GalleryViewerController::setBackgroundForMode(std::int32_t mode) {
  if (Menu3dBackGroundManager* background = Menu3dBackGroundManager::getInstance()) {
    background->showBackground(backgroundKindOf(mode), true, true);
  }
}

void GalleryViewerController::resetBackground() {
  if (Menu3dBackGroundManager* background = Menu3dBackGroundManager::getInstance()) background->resetCamera();
}

bool GalleryViewerController::query() { return areChildrenActive(); }

void GalleryViewerController::execute(float dt) {
  switch (state_) {
    case kStateLoading: {
      const ActorSimpleModel* shown = actor();
      // A missing actor also moves on, since waiting for it would keep isSettingUp true and hold
      // the pages. The later states each test for null.
      if (!shown || (shown->isActive() && (shown->getFlags2() & ActorSimpleModel::kSetupDone) != 0)) {
        motionPlayer_.setActor(actor());
        motionPlayer_.resetActorParts();
        state_ = kStatePlacing;
      }
      break;
    }
    case kStatePlacing:
      placeHero();
      state_ = kStateShowing;
      break;
    case kStateShowing:
      if (ActorSimpleModel* shown = actor()) shown->setPresent(true);
      state_ = kStateRunning;
      break;
    case kStateRunning:
      updateControl(dt);
      break;
    default:
      break;
  }
}

GalleryViewerController::Vector4 GalleryViewerController::cameraEye() const {
  const Menu3dBackGroundManager* background = Menu3dBackGroundManager::getInstance();
  return background ? background->getCameraEye() : Vector4{};
}

float GalleryViewerController::depthCorrectedX(float z) const {
  const Vector4 c = cameraEye();
  if (std::fabs(c.z) < kEpsilon) return 0.0f;
  // This puts the model on the line from the camera through the origin when the camera's x is zero
  // or negative. With the eye at x -0.72, z 4 and the model at z -2, x is 0.72 * (1 - 2 / 4) =
  // 0.36; at z 0 it is 0.
  return std::fabs(c.x) * (1.0f - (c.z + z) / c.z);
}

float GalleryViewerController::angleToCamera() const {
  const ActorSimpleModel* shown = actor();
  if (!shown) return 0.0f;
  const Vector4 c = cameraEye();
  const Vector4& p = shown->getPosition();
  const float dx = c.x - p.x;
  const float dz = c.z - p.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  float nz = 0.0f;
  if (length > 0.0f && std::isfinite(length)) nz = dz / length;
  if (!std::isfinite(nz)) nz = 0.0f;
  nz = clampTo(nz, -1.0f, 1.0f);
  // The angle on the ground plane between the z axis and the direction to the camera, from 0 to
  // pi. It carries no sign, so the callers choose the way to turn. The clamp above keeps a
  // rounding error from taking acos out of its range.
  return std::acos(nz);
}

void GalleryViewerController::placeHero() {
  ActorSimpleModel* shown = actor();
  if (!shown) return;
  motionPlayer_.setActor(shown);
  // Stays 0 when no "Head" joint is found, which gives size factor 0.
  headHeight_ = 0.0f;
  if (AnimatedModel* model = shown->getModel(-1)) {
    if (jux::animation::AnimationController* controller = model->controller()) {
      if (const ovn::math::Matrix4* head = controller->getJointMatrix(controller->findJoint("Head"))) {
        headHeight_ = head->row[3].y;
      }
    }
  }
  const float d = sizeFactor() * depthSlope_;
  const Vector4 c = cameraEye();
  Vector4 position{0.0f, kBaseHeight, d, 0.0f};
  // Scales the head's height with its distance from the camera, so that it looks equally high at
  // any depth from an eye at height 0. With the camera at z 4, head 3.0 and d -2: 6 * 0.47 / 4 -
  // 3.0 = -2.295, which puts the head at 0.705.
  if (std::fabs(c.z) >= kEpsilon) position.y = (c.z - d) * (kBaseHeight + kSmallHead) / c.z - headHeight_;
  position.x = depthCorrectedX(position.z);
  shown->warpTo(position);
  const float yaw = -angleToCamera();
  shown->setRotation(Vector4{0.0f, yaw, 0.0f, 0.0f});
  shown->setActive(true);
  shown->removeActorFlags(kTopFlagBits);
  if (!useMotionList_) {
    motionPlayer_.play(kIdleMotions[0]);
  } else if (motionIndex_ >= 0 && static_cast<std::uint32_t>(motionIndex_) < motionNames_.count()) {
    const char* name = motionNames_[static_cast<std::uint32_t>(motionIndex_)].c_str();
    motionPlayer_.play(name ? name : "");
  }
  shown->setPhysicsOff(true, shown->getModelSlot());
  // Hidden for now; the showing state reveals it on the next execute, after the placement and the
  // first motion are set.
  shown->setPresent(false);
}

void GalleryViewerController::updateControl(float dt) {
  ActorSimpleModel* shown = actor();
  if (!shown) return;
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  const float stickX = pad ? pad->getStickAxis(-1, kRightStick, 0) : 0.0f;
  const float stickY = pad ? pad->getStickAxis(-1, kRightStick, 1) : 0.0f;
  const float e = dt * kStepPerSecond;
  float f = 0.0f;
  if (isMenuTabPrevious(kMenuHeld)) {
    f = -e;
  } else if (isMenuTabNext(kMenuHeld)) {
    f = e;
  }
  Vector4 position = shown->getPosition();
  position.y = clampTo(position.y + stickY * e, lowestHeight(), highestHeight());
  position.z = clampTo(position.z + f, nearestDepth(), farthestDepth());
  // Must follow the depth clamp, because x is worked out from the depth really reached.
  if (cameraMode_ == 0) position.x = depthCorrectedX(position.z);
  shown->warpTo(position);
  Vector4 rotation = shown->getRotation();
  rotation.y += ovn::math::kTwoPi * stickX * dt;
  // Only the yaw is kept; tilt and roll are reset to 0 each frame.
  shown->setRotation(Vector4{0.0f, rotation.y, 0.0f, 0.0f});
  motionPlayer_.update(dt);
}

void GalleryViewerController::setCameraMode(std::int32_t mode) {
  ActorSimpleModel* shown = actor();
  if (!shown) return;
  cameraMode_ = mode;
  float offsetX = kListCameraX;
  if (mode == 1) {
    offsetX = shown->getPosition().x;
    Vector4 rotation = shown->getRotation();
    // Measured before the camera moves below, so it takes back the turn towards the old camera
    // position.
    rotation.y += angleToCamera();
    shown->setRotation(rotation);
  }
  if (Menu3dBackGroundManager* background = Menu3dBackGroundManager::getInstance()) {
    background->showBackground(backgroundKindOf(mode), true, true);
    background->setPlacement(Vector4{offsetX, 0.0f, kBackgroundDepth, 0.0f});
    Vector4 eye = background->getCameraEye();
    Vector4 target = background->getCameraTarget();
    eye.x = offsetX;
    target.x = offsetX;
    background->setCameraEye(eye);
    background->setCameraTarget(target);
  }
  if (mode == 0) {
    Vector4 rotation = shown->getRotation();
    // Here the camera has already moved, so the model turns towards its new position. Swapping
    // this with the background block would use the old angle.
    rotation.y -= angleToCamera();
    shown->setRotation(rotation);
  }
}

}  // namespace vask
