// The rush manager's staging: its camera, the placing of the heroes and
// the allies, the sparks, the radial blur, the guard shot and the view's
// hand-back (see rush_manager.h).
#include <algorithm>
#include <cmath>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/render/config/render_config.h"
#include "game/actor/actor_effect_helpers.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/chara/hero/rush_manager.h"
#include "game/database/hero_db.h"
#include "game/resource/animated_model.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Same value as RushPair::kWallMask, so the camera search and the start of a rush see the same
// walls; change them together.
constexpr std::uint16_t kWallMask = 3;
// The kinds of placeHero.
constexpr std::int32_t kPlaceSecond = 0;
constexpr std::int32_t kPlaceFirst = 1;
constexpr std::int32_t kPlaceAlly = 2;
// How far the first hero stands from the second; the lift of a placement.
constexpr float kPairDistance = 1.7f;
constexpr float kPlaceLift = 0.2f;
// flags3 of the second hero that its placement clears; flags (word 1) and
// flags5 marks of a placed hero; flags5 of an ally at the player's side.
constexpr std::uint32_t kSecondCleared = 0x1800;
constexpr std::uint32_t kManeuverMark = 0x4000000;
constexpr std::uint32_t kAllyRushMark = 0x200;
constexpr std::uint32_t kPlayerSideAlly = 0x1000;
// classBits of a hero that counts hits and takes sparks.
constexpr std::uint32_t kSparkable = ActorBase::kClassMajor;
// The use counter of the player's work a rush counts.
constexpr std::int32_t kRushUseCounter = 2;
constexpr float kFovChangeTime = 1.0f;
constexpr float kZoomRate = 10.0f;
constexpr float kPlacementFollowRate = 60.0f;
constexpr float kPlacementBlend = 0.5f;
// Candidate yaws of the camera around the pair, degrees.
constexpr float kRushYaws[] = {22.5f, 67.5f, 112.5f, 157.5f};
// Order decides only ties: placeRushCamera replaces its choice only for a strictly nearer spot, so
// the earlier of two equal yaws wins.
constexpr float kClashYaws[] = {90.0f, 70.0f, 110.0f, 50.0f, 130.0f};
// The radial blur at the answer: the screen it is measured on, its power
// and times.
constexpr float kScreenWidth = 1920.0f;
constexpr float kScreenHeight = 1080.0f;
constexpr float kBlurPower = 15.0f;
constexpr float kBlurGrow = 0.1f;
constexpr float kBlurShrinkStart = 0.1f;
constexpr std::int32_t kGuardShotValue = 20;
// Impact sound rows of a spark: none in a rush, the sword clash.
constexpr std::uint16_t kRushSparkSound = 0;
constexpr std::uint16_t kClashSparkSound = 21;

Vector4 heroPosition(const ActorBase* hero) { return hero ? hero->getPosition() : Vector4{}; }

// The skeleton's Spine0, or the actor's position without it.
Vector4 spinePosition(ActorBase* hero) {
  static const std::uint32_t spine = ovn::crc32String("Spine0");
  if (!hero) return Vector4{};
  Vector4 node = hero->getPosition();
  getModelNodePosition(hero->getModel(-1), spine, node);
  return node;
}

float chestHeight(ActorBase* hero) {
  if (!hero) return RushManager::kLowestChest;
  return std::max(spinePosition(hero).y - hero->getPosition().y, RushManager::kLowestChest);
}

Vector4 raised(const Vector4& v, float height) { return Vector4{v.x, v.y + height, v.z, 0.0f}; }

// The horizontal unit direction of v; zero when it has none.
Vector4 rushStagingFlatUnit(const Vector4& v) {
  // Written as a negated greater-than so that a NaN length is also turned into the zero vector.
  const float length = std::sqrt(v.x * v.x + v.z * v.z);
  if (!(length > 1e-6f)) return Vector4{};
  return Vector4{v.x / length, 0.0f, v.z / length, 0.0f};
}

Vector4 anglesOf(const Vector4& direction) {
  Vector4 angles{direction.x, direction.y, direction.z, 0.0f};
  ovn::math::directionToAngles(angles);
  return angles;
}

// Counterpart of anglesOf: x is pitch, y is yaw. Zero angles look along +z, a yaw of 90 degrees
// along +x, and a positive pitch points down.
Vector4 forwardOf(const Vector4& angles) {
  return Vector4{std::cos(angles.x) * std::sin(angles.y), -std::sin(angles.x), std::cos(angles.x) * std::cos(angles.y),
                 0.0f};
}

// v turned about the vertical axis by radians (the yaw grows with it).
Vector4 turned(const Vector4& v, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return Vector4{v.x * c + v.z * s, v.y, -v.x * s + v.z * c, 0.0f};
}

bool isCurrentPlayer(const ActorBase* actor) {
  const GameTask* game = GameTask::getInstance();
  return actor && game && dynamic_cast<const ActorBase*>(game->getPlayer()) == actor;
}

bool isPlayerHero(const ActorBase* actor) { return actor && actor->hasActorFlag(ActorBase::kActorPlayer); }

// Whether the wall mask meets the line between two points.
bool blocked(const Vector4& from, const Vector4& to) {
  // Without a collision manager nothing blocks, so placeRushCamera then takes the nearest
  // candidate unfiltered.
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  jux::CollisionHitList hits;
  return collision && collision->rayTestNearest(from, to, kWallMask, nullptr, &hits) && hits.count() > 0;
}

bool hasLabel(const MotionCommandRuntime* motion, std::uint32_t label) { return motion && motion->rowHasList(label, 0); }

}  // namespace

// ---- Set-up --------------------------------------------------------------------------------------

void RushManager::readCameraParameters() {
  const HeroDB* db = HeroDB::getInstance();
  if (!db) return;
  const std::int32_t rows = db->getRushCameraRowCount();
  // A table with fewer rows leaves the remaining parameters at the values they had. Row 0 fills
  // follow rates 0 and 2, the two that updateRushCamera picks from.
  const auto read = [db, rows](std::int32_t row, std::int32_t column, float& value) {
    if (row < rows) value = db->getRushCamera(row, column);
  };
  read(0, 0, cameraParameters_.followRate[0]);
  read(0, 2, cameraParameters_.followRate[2]);
  read(1, 0, cameraParameters_.startFov);
  for (std::int32_t column = 0; column < 3; ++column) {
    read(2, column, cameraParameters_.fov[column]);
    read(3, column, cameraParameters_.distance[column]);
    read(4, column, cameraParameters_.height[column]);
  }
  read(5, 1, cameraParameters_.allyAngle);
}

RushManager::~RushManager() { releaseCameraUnit(rushCamera_); }

void RushManager::measureChestHeights() {
  secondChestHeight_ = chestHeight(secondHero());
  firstChestHeight_ = chestHeight(firstHero());
}

// ---- Camera --------------------------------------------------------------------------------------

void RushManager::startRushCamera() {
  Vector4 eye;
  // Takes over the eye and target of the current view, so the viewpoint does not jump when this
  // unit becomes active.
  if (const CameraController* cameras = CameraController::getInstance()) {
    cameraTarget_ = cameras->getViewTarget(0);
    eye = cameras->getViewEye(0);
  }
  resetCameraUnitUpAndFov(rushCamera_, 0);
  setCameraUnitEyeAndTarget(rushCamera_, eye, cameraTarget_, 0.0f, 0);
  if (mode_ == kModeRush) setCameraUnitFov(rushCamera_, cameraParameters_.startFov);
  activateCameraUnit(rushCamera_, true, 0.0f);
  // These angles point from the target out to the eye, the reverse of the view direction.
  // moveRushCamera relies on it when it puts the eye at the target plus forwardOf(cameraAngles_)
  // times the distance.
  cameraAngles_ = homeAngles_ = anglesOf(eye - cameraTarget_);
  setCameraUnitFollow(rushCamera_, false);
  cameraBlend_ = 0.0f;
}

void RushManager::updateRushCamera(float dt) {
  if (state_ == kIdle) return;
  const float rate = cameraParameters_.followRate[mode_ == kModeRush ? 0 : 2];
  const float zoomTarget = state_ == kAnswered ? kAnsweredZoom : 1.0f;
  // The comparisons rely on the order of the state enum. A clash intro sets the blend to 1 at
  // once; otherwise it holds still from kRushIntro to kAnswered and grows by dt up to 1 outside
  // that range.
  if (state_ == kClashIntro) {
    cameraBlend_ = 1.0f;
  } else if (state_ < kRushIntro || state_ > kAnswered) {
    cameraBlend_ = std::clamp(cameraBlend_ + dt, 0.0f, 1.0f);
  }
  if (allies_.count() > 0) cameraMode_ = kCameraRushWithAllies;
  moveRushCamera(dt, rate, zoomTarget);
}

void RushManager::moveRushCamera(float dt, float followRate, float zoomTarget) {
  const float step = kZoomRate * dt;
  // Moves at a fixed speed and stops on the target: with dt 0.02 the step is 0.2, so 1.0 toward
  // 1.5 goes 1.2, 1.4, 1.5.
  cameraZoom_ = cameraZoom_ < zoomTarget ? std::min(cameraZoom_ + step, zoomTarget)
                                         : std::max(cameraZoom_ - step, zoomTarget);
  ActorBase* second = secondHero();
  ActorBase* first = firstHero();
  const Vector4 b = raised(heroPosition(second), secondChestHeight_);
  const Vector4 f = raised(heroPosition(first), firstChestHeight_);
  const std::int32_t mode = std::clamp(cameraMode_, 0, 2);
  Vector4 direction;
  if (mode == kCameraRushWithAllies) {
    cameraTarget_ = b;
    // Behind the first hero and its allies, looking at the second.
    Vector4 sum = f;
    float count = 1.0f;
    const ActorManager* actors = ActorManager::getInstance();
    for (const Ally& ally : allies_) {
      ActorBase* hero = actors ? actors->findHeroByNameHash(ally.nameId) : nullptr;
      const Vector4 at = hero ? spinePosition(hero) : Vector4{};
      // An exact zero position stands for an ally that was not found; counting it would drag the
      // average toward the origin.
      if (at.x == 0.0f && at.y == 0.0f && at.z == 0.0f) continue;
      sum = sum + at;
      count += 1.0f;
    }
    // The vector runs from the second hero to the group's average, so the eye lands on the group's
    // side. With two allies found the sum is divided by 3.
    direction = rushStagingFlatUnit(sum * (1.0f / count) - b);
  } else {
    // Blend 0 aims at the second hero, 1 at the midpoint of the pair, and 0.5, as set at the
    // placement, a quarter of the way to the first.
    cameraTarget_ = b + ((b + f) * 0.5f - b) * cameraBlend_;
    const Vector4 from = forwardOf(cameraAngles_);
    const Vector4 to = forwardOf(homeAngles_);
    // The cap of 1 keeps a long frame from overshooting the home direction. Opposite directions
    // can cancel to zero on the way, and the test below then keeps the old angles.
    direction = from + (to - from) * std::min(1.0f, dt * followRate);
  }
  cameraTarget_.w = 0.0f;
  if (direction.x != 0.0f || direction.y != 0.0f || direction.z != 0.0f) cameraAngles_ = anglesOf(direction);
  float distance = cameraParameters_.distance[mode] * cameraZoom_;
  if (mode == kCameraRushWithAllies && allies_.count() > 1) distance *= cameraParameters_.allyDistanceScale;
  Vector4 eye = cameraTarget_ + forwardOf(cameraAngles_) * distance;
  // Added after the distance, so the eye rises without changing cameraAngles_; the view tilts
  // while the stored direction stays as it was.
  eye.y += cameraParameters_.height[mode];
  eye.w = 0.0f;
  setCameraUnitEyeAndTarget(rushCamera_, eye, cameraTarget_, 0.0f, 0);
}

void RushManager::placeRushCamera(bool fovChange) {
  // While cameraPlaced_ is set, a further call leaves the home direction, the blend and the field
  // of view alone.
  if (cameraPlaced_) return;
  cameraPlaced_ = 1;
  measureChestHeights();
  cameraAngles_ = anglesOf(Vector4{} - getCameraUnitDirection(rushCamera_));
  cameraBlend_ = kPlacementBlend;
  // With dt 0 neither the zoom nor the easing toward home advances; the call recomputes target and
  // eye for the present positions, the new chest heights and the blend.
  moveRushCamera(0.0f, kPlacementFollowRate, 1.0f);

  ActorBase* first = firstHero();
  const Vector4 from = spinePosition(first);
  const Vector4 g = rushStagingFlatUnit(spinePosition(secondHero()) - from);
  const Vector4 eye = getCameraUnitEye(rushCamera_);
  const Vector4 s = rushStagingFlatUnit(eye - from);
  // One sign for all candidates keeps them on a single side of the pair's line. In a rush it
  // follows from where the eye is, in a clash from whether the first hero is a player.
  float side = 1.0f;
  if (mode_ == kModeRush) {
    if (ovn::math::cross3(s, g).y < 0.0f) side = -1.0f;
  } else if (isPlayerHero(first)) {
    side = -1.0f;
  }
  const std::int32_t mode = std::clamp(cameraMode_, 0, 2);
  const bool clash = mode == kCameraClash;
  const float* yaws = clash ? kClashYaws : kRushYaws;
  const std::size_t count = clash ? std::size(kClashYaws) : std::size(kRushYaws);
  // The search measures at target height; moveRushCamera adds the mode's height later, so the wall
  // test does not include that rise.
  const float reach = cameraParameters_.distance[mode] * cameraZoom_;
  bool found = false;
  float nearest = 0.0f;
  Vector4 best;
  for (std::size_t i = 0; i < count; ++i) {
    const Vector4 direction = turned(g, side * yaws[i] * ovn::math::kPi / 180.0f);
    const Vector4 candidate = cameraTarget_ + direction * reach;
    if (blocked(cameraTarget_, candidate)) continue;
    const Vector4 d = candidate - eye;
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    if (!found || squared < nearest) {
      found = true;
      nearest = squared;
      best = direction;
    }
  }
  // With every spot behind a wall the camera keeps looking as it does.
  homeAngles_ = found ? anglesOf(best) : cameraAngles_;
  setCameraUnitFollow(rushCamera_, true);
  if (fovChange) startCameraUnitFov(rushCamera_, kFovChangeTime, cameraParameters_.fov[mode], 0);
}

void RushManager::startClashCamera() {
  // A clash is not mode 1: the start keeps the field of view.
  startRushCamera();
  // Must follow startRushCamera, which sets the eye and target that the placing reads back from
  // the unit. The false holds back the field of view change, since this method starts one itself,
  // even when the camera was already placed.
  placeRushCamera(false);
  startCameraUnitFov(rushCamera_, kFovChangeTime, cameraParameters_.fov[std::clamp(cameraMode_, 0, 2)], 0);
  startRadialBlur(cameraTarget_);
}

// Does nothing when the rush camera is not active. After a rush, or when forced, the player's own
// camera takes over the rush eye and target so the view carries on from there; after a clash it is
// reset.
void RushManager::handBackView(bool forced) {
  if (!isCameraUnitActive(rushCamera_)) return;
  CameraParams rush;
  getCameraUnitRecord(rushCamera_, rush);
  for (ActorBase* hero : {firstHero(), secondHero()}) {
    auto* player = dynamic_cast<Hero*>(hero);
    if (!player || !isPlayerHero(player)) continue;
    const CameraUnitPtr& own = player->getOwnCameraUnit();
    if (mode_ == kModeRush || forced) {
      CameraParams record;
      getCameraUnitRecord(own, record);
      record.eye = rush.eye;
      record.target = rush.target;
      setCameraUnitRecord(own, record);
      resetCameraUnitAngle(own);
    } else {
      resetCameraUnit(own);
    }
  }
  activateCameraUnit(rushCamera_, false, 0.0f);
}

void RushManager::shakeRushCamera(std::uint32_t shakeId) { startCameraUnitShake(rushCamera_, shakeId); }

// ---- Placing -------------------------------------------------------------------------------------

void RushManager::placeRushPair() {
  ActorBase* second = secondHero();
  ActorBase* first = firstHero();
  if (!first || !second || !(first->getClassBits() & ActorBase::kClassHero) || !(second->getClassBits() & ActorBase::kClassHero)) return;
  // Everyone is placed along the line the pair stood on before.
  const Vector4 line = second->getPosition() - first->getPosition();
  placeHero(second, kPlaceSecond, line);
  placeHero(first, kPlaceFirst, line);
  const bool firstIsPlayer = isCurrentPlayer(first);
  if (firstIsPlayer) {
    if (PlayerWork* work = static_cast<Hero*>(first)->getPlayerWork()) work->countUse(kRushUseCounter);
  }
  if (const ActorManager* actors = ActorManager::getInstance()) {
    const std::int32_t count = actors->getActorCount(ActorBase::kCategoryHero);
    for (std::int32_t i = 0; i < count; ++i) {
      ActorBase* hero = actors->getActor(ActorBase::kCategoryHero, i, true);
      if (!hero || hero == first || hero == second) continue;
      if ((hero->getFlags5() & kPlayerSideAlly) && firstIsPlayer) {
        placeHero(hero, kPlaceAlly, line);
        // Pushed after placeHero, so the stored position is read once the ally has been moved, not
        // where it came from.
        allies_.push(Ally{hero->getNameHash(), hero->getPosition()});
        if (auto* ally = dynamic_cast<Hero*>(hero)) ally->rememberTransform();
      } else if (auto* major = dynamic_cast<ActorMajor*>(hero)) {
        major->setHpBarVisible(false);
      }
    }
  }
  // Comes last, because the search measures the chest heights and spines of the pair after the
  // move.
  placeRushCamera(true);
}

void RushManager::placeClashPair() {
  const Vector4 line = heroPosition(secondHero()) - heroPosition(firstHero());
  placeHero(secondHero(), kPlaceSecond, line);
  placeHero(firstHero(), kPlaceFirst, line);
  // startClashCamera reads this mode for its yaw list, distance and field of view, so the pair has
  // to be placed before that call.
  cameraMode_ = kCameraClash;
}

void RushManager::placeHero(ActorBase* actor, std::int32_t kind, const Vector4& line) {
  auto* hero = dynamic_cast<Hero*>(actor);
  if (!hero) return;
  // D: from the first hero to the second, horizontal; Q: the second hero.
  const Vector4 q = heroPosition(secondHero());
  const Vector4 dFull{line.x, 0.0f, line.z, 0.0f};
  const Vector4 d = rushStagingFlatUnit(dFull);
  MotionCommandRuntime* motion = hero->getMotionCommand();
  const bool clash = mode_ != kModeRush;
  // The second hero is the fixed point: it keeps its place and rotation, and the others are set
  // relative to it. In a clash it plays its failed motion if it has one.
  if (kind == kPlaceSecond) {
    hero->removeFlags3(kSecondCleared);
    hero->resetMotionFlags();
    const std::uint32_t failed = ovn::crc32String("RUSH_FAILED");
    if (clash && hasLabel(motion, failed)) motion->playById(failed, 0, true, false);
    return;
  }
  Vector4 position = hero->getPosition();
  hero->resetMotionFlags();
  if (kind == kPlaceFirst) {
    hero->addActorFlags(kManeuverMark);
    // With the second hero at z 10 and the first before it along +z, this gives z 8.3, whatever
    // gap they had.
    position = q - d * kPairDistance;
  } else if (kind == kPlaceAlly) {
    hero->getRushPair().rushAlly = 1;
    hero->addActorFlags(kManeuverMark);
    hero->addFlags5(kAllyRushMark);
    // As far from the second hero as the first stands, turned aside toward
    // the ally's side.
    const Vector4 toQ = q - hero->getPosition();
    const float side = ovn::math::cross3(dFull, toQ).y < 0.0f ? -1.0f : 1.0f;
    // line was taken before the placing, so this is the pair's old gap. Heroes 4 apart put the
    // ally 4 from the second hero, while the first now stands at 1.7.
    const float reach = std::sqrt(dFull.x * dFull.x + dFull.z * dFull.z);
    const Vector4 r = turned(d, side * cameraParameters_.allyAngle * ovn::math::kPi / 180.0f);
    position = q - r * reach;
  }
  position.y += kPlaceLift;
  position.w = 0.0f;
  hero->warpTo(position);
  const Vector4 facing = rushStagingFlatUnit(q - position);
  // Zero when the pair shared one horizontal spot; the old rotation then stays, as there is no
  // direction to face.
  if (facing.x != 0.0f || facing.z != 0.0f) {
    Vector4 rotation = hero->getRotation();
    rotation.y = std::atan2(facing.x, facing.z);
    hero->setRotation(rotation);
  }
  hero->resetMotionFlags();
  hero->addActorFlags(Hero::kInvincibleMark);
  if (CharaMoveCollision* body = hero->getMoveCollision()) body->setActive(false);
  // Skips the clash freeze as well as the motion: a hero without a motion runtime keeps its
  // model's speed.
  if (!motion) return;
  if (!clash) {
    const std::uint32_t success = ovn::crc32String("RUSH_SUCCESS");
    if (hasLabel(motion, success)) motion->playById(success, 0, true, false);
  } else if (AnimatedModel* model = hero->getModel(-1)) {
    model->setMotionSpeed(0, 0.0f);
  }
}

// ---- Sparks, shot, blur --------------------------------------------------------------------------

void RushManager::scheduleSparks() {
  sparkTimer_ = ovn::randomFloatRange(0.0f, 0.5f);
  sparkCount_ = static_cast<float>(ovn::randomRange(3, 7));
}

void RushManager::runSparks(float dt) {
  if (sparkCount_ == 0.0f) return;
  // The timer is not set again after a spark, so once the first delay has run out one spark comes
  // per call until the count is 0. A count of 3 takes three calls in a row.
  sparkTimer_ -= dt;
  if (sparkTimer_ > 0.0f) return;
  fireSpark();
  sparkCount_ = std::max(sparkCount_ - 1.0f, 0.0f);
}

void RushManager::fireSpark() {
  ActorBase* first = firstHero();
  ActorBase* second = secondHero();
  if (!first || !second || !(second->getClassBits() & kSparkable)) return;
  const bool clash = mode_ != kModeRush;
  ActorBase* counting = nullptr;
  // In a rush the first hero gets the hit count; in a clash only a player does, the first hero
  // before the second. With no player in the clash counting stays null and nothing is counted.
  if (!clash) {
    if (first->getClassBits() & kSparkable) counting = first;
  } else if (isPlayerHero(first)) {
    counting = first;
  } else if (isPlayerHero(second)) {
    counting = second;
  }
  if (auto* major = dynamic_cast<ActorMajor*>(counting)) major->countHit(0);
  Vector4 position = (spinePosition(first) + spinePosition(second)) * 0.5f;
  position.x += ovn::randomFloatRange(-1.0f, 1.0f) * 2.2f;
  position.y += ovn::randomFloatRange(-1.0f, 1.0f);
  position.z += ovn::randomFloatRange(-1.0f, 1.0f) * 1.2f;
  position.w = 0.0f;
  const bool firstChosen = !clash || ovn::randomRange(0, 1) == 0;
  const ActorBase* chosen = firstChosen ? first : second;
  const ActorBase* other = firstChosen ? second : first;
  const HeroDB* db = HeroDB::getInstance();
  const std::int32_t kind = db ? db->getCounterRushHeroInt(chosen->getCharaId()) : 0;
  const bool either = ovn::randomRange(0, 1) == 0;
  // The database kind of the chosen hero picks a pair of effects and one draw picks within it.
  // Kinds other than 2 and 3, and a missing database, keep 27 or 28.
  std::uint16_t effect = either ? 27 : 28;
  if (kind == 2) effect = either ? 24 : 26;
  if (kind == 3) effect = either ? 23 : 25;
  addHitEffect(second, position, other->getRotation(), effect, clash ? kClashSparkSound : kRushSparkSound, false, 0,
               0);
}

void RushManager::launchGuardShot() {
  ActorBase* first = firstHero();
  if (!first) return;
  ShotLaunchParam shot;
  shot.shotId = ovn::crc32String("SUPPORT_GUARD");
  shot.owner = first->getSelfHandle();
  // Starts halfway between the heroes and carries the first hero's hostile teams as its hit mask.
  shot.position = (first->getPosition() + heroPosition(secondHero())) * 0.5f;
  shot.position.w = 0.0f;
  shot.rotation = first->getRotation();
  shot.hitMask = first->getHostileTeams();
  shot.extraWord = kGuardShotValue;
  shot.launch();
}

void RushManager::startRadialBlur(const Vector4& worldPosition) {
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config || !ovn::RenderConfig::hooks.worldToScreen) return;
  const Vector4 screen = ovn::RenderConfig::hooks.worldToScreen(worldPosition);
  // As the motion command RADIAL_BLUR starts it: off, the running values
  // back to 0, the values set, on again; its shrink time stays.
  config->radialBlurEnable = false;
  config->radialBlurElapsed = 0.0f;
  config->radialBlurPower = 0.0f;
  // The center is stored as a fraction of the screen: a point at 960, 540 becomes 0.5, 0.5.
  config->radialBlurCenter[0] = screen.x / kScreenWidth;
  config->radialBlurCenter[1] = screen.y / kScreenHeight;
  config->radialBlurMaxPower = kBlurPower;
  config->radialBlurStopMagTime = kBlurGrow;
  config->radialBlurStartMinTime = kBlurShrinkStart;
  config->radialBlurEnable = true;
}

}  // namespace vask
