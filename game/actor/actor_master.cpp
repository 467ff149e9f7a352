/*
 * Sets up, moves and draws a character actor with one model slot, and answers questions about its
 * surroundings. Loading runs as two polled state machines: query advances masterSetupStage_ from
 * costume files to finished model and states, while createMotionCommand starts the motion file
 * that isMotionCommandLoading then follows, along with the voice cue sheet. Once set up, execute
 * runs the base frame, then the look-at, the face and the camera distance test, and updateBody and
 * move turn stick input and state flags into a new position. The turn rate is one value shared by
 * all masters, so changing it for one changes it for the rest.
 */
#include "game/actor/actor_master.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/app/boot_pools.h"
#include "engine/app/motion_command_container.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/actor/master_states.h"
#include "game/camera/camera_controller.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/chara/kind/costume_manager.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/hero_data.h"
#include "game/resource/animated_model.h"
#include "game/sound/sound_manager.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Null until setMotionCommandMaker is called. In that case createMotionCommand still loads the
// motion file but attaches no runtime to the master.
Actor_Master::MotionCommandMaker gMasterMotionCommandMaker = nullptr;
// Multiplied by each master's own turnSpeed_ in turnAndMove. registerStates overwrites it when the
// player's master is set up.
float gSharedTurnRate = Actor_Master::kDefaultTurnRate;

constexpr std::int32_t kEventResetParts = 24;
constexpr float kHeadLookRate = 0.5f;
// The areas' boxes at their own size find the area a master stands in.
constexpr float kAreaSearchScale = 1.0f;
constexpr float kHeadLookWeightSpeed = 1.0f;


// Yaw 0 faces +Z and yaw pi/2 faces +X, so sine goes to x and cosine to z. The same convention is
// used for the velocity in turnAndMove.
Vector4 facingOf(const Vector4& rotation) { return Vector4{std::sin(rotation.y), 0.0f, std::cos(rotation.y), 0.0f}; }

// The angle (0 to pi) between facing and the horizontal direction from
// from to point; 0 when the point is straight above.
float horizontalAngle(const Vector4& rotation, const Vector4& from, const Vector4& point) {
  float dx = point.x - from.x;
  float dz = point.z - from.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  // Avoids a division by zero, and makes a point directly above or below count as straight ahead.
  if (length <= 0.0f) return 0.0f;
  dx /= length;
  dz /= length;
  const Vector4 facing = facingOf(rotation);
  const float cosine = facing.x * dx + facing.z * dz;
  // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
  // returns NaN. The clamp keeps the result between 0 and pi.
  return std::acos(cosine > 1.0f ? 1.0f : cosine < -1.0f ? -1.0f : cosine);
}

// An actor without a controller reads as a stick at rest, so updateBody does not send it into the
// walk state.
float moveAmountOf(const ActorBase& actor) {
  const ControllerBase* controller = actor.getController();
  return controller ? controller->getCommandInput().getStickAmount() : 0.0f;
}

}  // namespace

// ---- Statics ----------------------------------------------------------------------------------

void Actor_Master::setMotionCommandMaker(MotionCommandMaker make) { gMasterMotionCommandMaker = make; }

float Actor_Master::getSharedTurnRate() { return gSharedTurnRate; }

void Actor_Master::setSharedTurnRate(float rate) { gSharedTurnRate = rate; }

void Actor_Master::mapClothCue(char (&out)[32], std::int32_t cueSheet, const char* name, std::int32_t variant) {
  SoundManager::clothCueName(cueSheet, name, variant, out);
}

// ---- Construction ---------------------------------------------------------------------------

Actor_Master::Actor_Master(ovn::TaskBase* parent, const char* name, std::int32_t charaId, std::int32_t costume,
                           std::int32_t team)
    : ActorMajor(parent, name, team, kCategory, kModelPhysics, nullptr), status_(this), costume_(costume) {
  classBits_ |= kClassMaster;
  charaId_ = charaId;
  // Before the models: the slots' part sets come from it.
  createWeaponDrawer();
  createModels(1, -1);
  setModelOption(0, 0);
  // Has to follow createModels, since it reads the model pointer of slot 0.
  FaceControl::registerFaceJoints(slots_[0].model);
  setName(name);
  if (heroEntryIsM99(charaId, static_cast<std::uint32_t>(costume))) faceControl_.setDisabled(true);
}

void Actor_Master::setPartShown(bool shown, std::int32_t id) {
  if (armsDraw_) {
    ActorMajor::setPartShown(shown, id);
  } else {
    setPartShownById(shown, id, -1);
  }
}

// Gives back the cue sheet taken in isMotionCommandLoading and the motion file taken in
// createMotionCommand. Both singletons are checked because they may already be gone when the actor
// is destroyed.
Actor_Master::~Actor_Master() {
  if (cueSheets_[0] >= 0) {
    if (SoundManager* sound = SoundManager::getInstance()) sound->releaseCueSheet(cueSheets_[0]);
    cueSheets_[0] = -1;
  }
  if (ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance()) pool->release(motionCommandFileId_);
  deleteMoveCollision();
}

// ---- Costume ----------------------------------------------------------------------------------

void Actor_Master::setCostumeFile(const char* path) {
  std::memset(costumeFile_, 0, sizeof costumeFile_);
  // A null path leaves an empty string and a zero hash. query reads that empty string as having no
  // costume file of its own.
  costumeFileHash_ = 0;
  if (!path) return;
  std::snprintf(costumeFile_, sizeof costumeFile_, "%s", path);
  // Hashes the stored copy rather than the argument, so buffer and hash agree even if snprintf had
  // to shorten the path.
  costumeFileHash_ = ovn::crc32String(costumeFile_);
}

// Sets slot 0 to the default costume's file first and keeps the chosen costume's path apart in
// costumeFile_; query decides which of the two is requested. Costume 0 stands for the default and
// leaves costumeFile_ untouched. The cloth sound variant falls back to 0 when no record was found.
void Actor_Master::applyCostume() {
  const CostumeManager* costumes = CostumeManager::getInstance();
  const CostumeEntry* fallback =
      costumes ? costumes->findEntry(costumes->getDefaultCostume(charaId_)) : nullptr;
  setModelFile(fallback ? fallback->chrPath : nullptr, 0);
  const CostumeEntry* entry =
      costumes && costume_ != 0 ? costumes->findEntry(static_cast<std::uint32_t>(costume_)) : nullptr;
  if (costume_ != 0) setCostumeFile(entry ? entry->chrPath : nullptr);
  clothSoundVariant_ = entry ? entry->seType : 0;
}

// ---- Set-up -------------------------------------------------------------------------------------

bool Actor_Master::query() {
  // Each call handles one stage and returns, so the caller polls until it gets true at stage 14. A
  // costume with its own file goes 0, 6, 7, 9 and on to 14, which takes at least nine calls; the
  // default costume goes 0, 8, 9 and on, which takes at least eight.
  switch (masterSetupStage_) {
    case 0:
      applyCostume();
      // A costume without a record loads the default costume's file.
      masterSetupStage_ = costume_ != 0 && costumeFile_[0] ? 6 : 8;
      return false;
    case 6:
      masterSetupStage_ = 7;
      return false;
    case 7:
      // Replaces the default costume's path that applyCostume put in slot 0. It must come before
      // the request, which loads whatever file the slot names.
      setModelFile(costumeFile_, 0);
      requestModelFile(0);
      masterSetupStage_ = 9;
      return false;
    case 8:
      requestModelFile(0);
      masterSetupStage_ = 9;
      return false;
    case 9:
      // The steps below use the loaded file, so the stage repeats until the handle has finished.
      if (modelFiles_[0].handle.isLoading()) return false;
      applySlotScale(0);
      copySlotRecords(setupRecord(0), 0);
      restartSlotSetup();
      // This first call starts the slot set-up and its result is ignored; stage 10 repeats the
      // same call until it reports completion.
      setupModelSlot(nullptr, charaId_, 0, false, true);
      masterSetupStage_ = 10;
      return false;
    case 10:
      if (!setupModelSlot(nullptr, charaId_, 0, false, true)) return false;
      if (slots_[0].model) slots_[0].motionPack.applyMotions(*slots_[0].model);
      masterSetupStage_ = 11;
      return false;
    case 11:
      if (AnimatedModel* model = slots_[0].model) {
        // Stays -1 when the model has no controller to search for the joint.
        slots_[0].referenceJoint = model->controller() ? model->controller()->findJoint("Reference") : -1;
      }
      masterSetupStage_ = 12;
      return false;
    case 12:
      // The base set-up, then the first pose, the reference track and the
      // collision size of slot 0's record.
      if (!finishModelSetup()) return false;
      masterSetupStage_ = 13;
      return false;
    case 13:
      faceControl_.setModelReady(slots_[0].model != nullptr);
      faceControl_.setExpression(0, 0.0f, true);
      setEffectsSuppressed(true);
      flags2_ |= kSetupDone;
      // Runs last because it creates the move collision and enters the wait state, by which time
      // the model set-up has finished.
      registerStates();
      masterSetupStage_ = 14;
      return false;
    case 14:
      return true;
    default:
      return false;
  }
}

void Actor_Master::createMotionCommand() {
  // Stage 14 means nothing is pending. Setting it first lets every early return below leave
  // isMotionCommandLoading answering false; stage 0 is set only once a load has been requested.
  motionLoadStage_ = 14;
  ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  if (!pool) return;
  const char* name = heroMotionFile(charaId_, static_cast<std::uint32_t>(costume_), 0);
  if (!name || !*name) return;
  char path[ovn::MotionCommandPool::kPathCapacity];
  if (!heroMotionCommandPath(path, sizeof path, name, "Actor_Master")) return;
  motionCommandFileId_ = pool->load(path);
  if (gMasterMotionCommandMaker) {
    if (MotionCommandRuntime* runtime = gMasterMotionCommandMaker(*this)) {
      setMotionCommand(runtime);
      runtime->setContainerId(motionCommandFileId_);
    }
  }
  motionLoadStage_ = 0;
}

bool Actor_Master::isMotionCommandLoading() const {
  // Polling also advances the load, although the method is const. The stages run 0, 1, 4, 5, 14:
  // first the motion container, then the voice cue sheet. A master without a usable voice record
  // skips 5, still answers true once, and answers false from the next call on.
  switch (motionLoadStage_) {
    case 0:
      motionLoadStage_ = 1;
      return true;
    case 1: {
      const ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
      ovn::MotionCommandContainer* container = pool ? pool->find(motionCommandFileId_) : nullptr;
      // A missing pool or container counts as finished, so the poll cannot wait forever on a file
      // that is not there.
      if (!container || !container->isLoading()) motionLoadStage_ = 4;
      return true;
    }
    case 4: {
      // The voice record of this character only (the lookup answers another
      // character's record for an unknown one).
      const HeroData* data = findHeroData(charaId_);
      SoundManager* sound = SoundManager::getInstance();
      if (data && data->charaNumber == charaId_ && data->firstCueSheet[0] && sound) {
        const_cast<Actor_Master*>(this)->cueSheets_[0] = sound->loadCueSheetByName(data->firstCueSheet);
        motionLoadStage_ = 5;
      } else {
        motionLoadStage_ = 14;
      }
      return true;
    }
    case 5: {
      SoundManager* sound = SoundManager::getInstance();
      // A cue sheet id of -1 has nothing to wait for and ends the load at once.
      if (cueSheets_[0] != -1 && sound && sound->isCueSheetLoading(cueSheets_[0])) return true;
      motionLoadStage_ = 14;
      return false;
    }
    default:
      return false;
  }
}

void Actor_Master::deleteMoveCollision() {
  delete moveCollision_;
  // Cleared so that warpTo and a later delete see that there is no collision.
  moveCollision_ = nullptr;
}

// Overwrites moveCollision_ without freeing it, so an existing one must be deleted first, as
// recreateMoveCollision does.
void Actor_Master::createMoveCollision() {
  const bool padDriven = (classBits_ & kClassPadMaster) != 0;
  CollisionDesc desc;
  desc.filterGroup = 4;
  // The condition groups as (partner or pad-driven) ? 7 : 4. Those masters get the lower two mask
  // bits as well as bit 4, the others bit 4 alone.
  desc.filterMask = isPartner() || padDriven ? 7 : 4;
  desc.ownerRef = const_cast<CollisionOwnerRef*>(&getAttackOwner());
  desc.offset = Vector4{0.0f, 0.25f, 0.0f, 0.0f};
  desc.radius = padDriven ? 0.7f : 0.5f;
  desc.height = 2.0f;
  desc.probeRadius = 0.001f;
  moveCollision_ = new ("MoveCollision") CharaMoveCollisionNormal(this, desc);
}

void Actor_Master::recreateMoveCollision() {
  deleteMoveCollision();
  createMoveCollision();
}

void Actor_Master::warpTo(const Vector4& position) {
  ActorBase::warpTo(position);
  // The collision keeps its own position, so it has to be warped along with the actor. It does not
  // exist before registerStates has run.
  if (moveCollision_) moveCollision_->warp(position, true);
}

void Actor_Master::registerStates() {
  createMoveCollision();
  addState(new ("State_WAIT") State_WAIT(this, kStateWait));
  addState(new ("State_WALK") State_WALK(this, kStateWalk));
  // Both states must be added before this, since it selects one of them by id.
  changeState(kStateWait, false, 0);
  createSightControl(-1);
  if (flags_ & kActorPlayer) {
    if (const HeroMovementBlock* block = heroParameterBlock(charaId_, 0)) gSharedTurnRate = block->angle1;
  }
}

// ---- The frame ----------------------------------------------------------------------------------

void Actor_Master::execute(float dt) {
  ActorMajor::execute(dt);
  updateLookAt(dt);
  faceControl_.update(dt);
  testCameraProximity();
  // A master that is neither pad-driven nor a partner stays where it was
  // placed.
  if (!isPartner() && !(classBits_ & kClassPadMaster)) setPosition(auxVectors_[0]);
}

void Actor_Master::testCameraProximity() {
  const ActorManager* manager = ActorManager::getInstance();
  const ActorBase* player = manager ? manager->getPlayerActor(false) : nullptr;
  const CameraUnitBase* unit = player ? player->getCameraUnit().get() : nullptr;
  // In first person, or without a player camera, presence is not touched and the last result
  // stands.
  if (!unit || unit->kindCode() == kFirstPersonCameraKind) return;
  const CameraController* camera = CameraController::getInstance();
  const Vector4 eye = camera ? camera->getViewEye(0) : unit->eye();
  // The distance ignores height, so a camera straight above the master hides it too.
  setPresent(distanceBetween(eye, position_, false) >= kCameraHideDistance);
}

void Actor_Master::draw(float dt) {
  if (!hidden_) ActorMajor::draw(dt);
}

bool Actor_Master::onActorEvent(std::int32_t kind) {
  ActorMajor::onActorEvent(kind);
  if (kind == kEventResetParts) resetPartsShown();
  return true;
}

void Actor_Master::resetToIdle(bool flag) {
  // updateBody starts walking on any nonzero stick amount, so the stick is cleared before the wait
  // state is entered.
  if (ControllerBase* controller = getController()) controller->setStick(0.0f, Vector4{});
  changeState(kStateWait, flag, 0);
}

void Actor_Master::updateBody(float) {
  if (!isActorActive()) return;
  // skipAutoWalk_ suppresses this switch for a single active update, as it is cleared a few lines
  // below.
  if (!skipAutoWalk_ && !(flags_ & kActorAirborne) && moveAmountOf(*this) != 0.0f) changeState(kStateWalk, false, 0);
  if (getModel(-1)) setModelHeldFlag((flags_ & kActorAirborne) ? false : legIkEnabled_ != 0);
  skipAutoWalk_ = 0;
  postMasterState();
  // A master placed without an area takes the one it stands in.
  if (areaId_ == -1) areaId_ = findAreaAtPosition(position_, kAreaSearchScale);
}

void Actor_Master::move(float dt) {
  // Works on copies and writes them back at the end. During hit stop it returns early, so position
  // and rotation stay as they are and the last move velocity reads zero. Extra velocity takes
  // precedence: while its flag is set, walking neither turns nor moves the master.
  Vector4 p = position_;
  Vector4 r = rotation_;
  lastMoveVelocity_ = Vector4{};
  if (flags2_ & kHitStopRunning) return;
  const float f = getTimeFactor();
  if (flags3_ & kExtraVelocityMoves) {
    Vector4 v = extraVelocity_ * f;
    v.w = 0.0f;
    lastMoveVelocity_ = lastMoveVelocity_ + v;
    p = p + v * dt;
  } else if (flags3_ & kWalking) {
    turnAndMove(p, r, dt);
  }
  setPosition(p);
  rotation_ = r;
}

void Actor_Master::turnAndMove(Vector4& p, Vector4& r, float dt) {
  // At zero speed the target is the current yaw, so the master does not turn on the spot.
  const float target = moveSpeed_ != 0.0f ? moveDirection_.y : r.y;
  // Wrapping picks the shorter way round. From yaw 3.0 to -3.0 the raw difference is -6.0, which
  // wraps to about 0.28, a small turn across pi instead of nearly a full circle.
  float d = ovn::math::wrapAngleToPi(target - r.y);
  if (turnLimited_) {
    // The largest turn for this step. With a shared rate of 2, a turnSpeed_ of 1 and a dt of 0.05
    // the limit is 0.1, so a wanted turn of 0.5 is cut to 0.1 and the rest follows in later steps.
    const float limit = gSharedTurnRate * turnSpeed_ * dt;
    if (d > limit) d = limit;
    if (d < -limit) d = -limit;
  }
  r.y = ovn::math::wrapAngleToPi(r.y + d);
  const float s = moveSpeed_ * getTimeFactor();
  // Uses the yaw just reached, not the target, so a limited turn makes the master walk a curve.
  Vector4 v{std::sin(r.y) * s, 0.0f, std::cos(r.y) * s, 0.0f};
  const Vector4 down{0.0f, -1.0f, 0.0f, 0.0f};
  // When the master's down is not world down, the velocity is rotated by the same amount, which
  // keeps it along the tilted ground plane. The exact comparison skips the quaternion work for an
  // upright master.
  if (downVector_.x != down.x || downVector_.y != down.y || downVector_.z != down.z) {
    v = rotateByQuaternion(ovn::math::quaternionFromTo(down, downVector_), v);
    v.w = 0.0f;
  }
  lastMoveVelocity_ = lastMoveVelocity_ + v;
  lastMoveVelocity_ = lastMoveVelocity_ + v * dt;
  p = p + v * dt;
}

void Actor_Master::startMotionMove(float distance, float duration, float start, bool flag, const Vector4* direction,
                                   bool useFrame) {
  AnimatedModel* model = getModel(-1);
  // Without a model there is no motion to follow, so the call changes nothing and any move already
  // set up remains.
  if (!model) return;
  flags2_ |= 0x2;
  arcDuration_ = duration;
  arcStart_ = start;
  arcDistance_ = distance;
  arcTime_ = 0.0f;
  rotation_.x = 0.0f;
  arcRemaining_ = duration - start;
  arcDirection_ = direction ? *direction : getForward();
  arcFlag_ = flag ? 1 : 0;
  arcUseFrame_ = useFrame ? 1 : 0;
  arcFrame_ = model->getMotionFrame(0);
  arcActive_ = 1;
  // The remaining length is counted from the current motion frame instead of start. For duration
  // 30 and start 5 it is 25; with useFrame at frame 12 it is 18, and at frame 40 the -10 is raised
  // to 0.
  if (useFrame) arcRemaining_ = duration - arcFrame_;
  if (arcRemaining_ < 0.0f) arcRemaining_ = 0.0f;
}

void Actor_Master::startMotionMoveTurned(float distance, float yawOffset, float duration, float start,
                                         bool useFrame) {
  // The offset is relative to the current yaw: at yaw 0, an offset of pi/2 gives the direction (1,
  // 0, 0). startMotionMove copies the vector, so passing the address of a local is fine.
  const Vector4 direction = facingOf(Vector4{0.0f, ovn::math::wrapAngleToPi(rotation_.y + yawOffset), 0.0f, 0.0f});
  startMotionMove(distance, duration, start, true, &direction, useFrame);
}

ovn::sound::SoundHandle Actor_Master::playVoice(std::int32_t cueSheet, const char* cueName, const Vector4* position,
                                                float parameter, std::uint32_t soundFlags) {
  char mapped[32];
  mapClothCue(mapped, cueSheet, cueName, clothSoundVariant_);
  return ActorMajor::playVoice(cueSheet, mapped, position, parameter, soundFlags);
}

// ---- Head and eyes ------------------------------------------------------------------------------

float Actor_Master::horizontalAngleTo(const Vector4& point) const { return horizontalAngle(rotation_, position_, point); }

void Actor_Master::lookAtActorInRange(ActorBase* target, float range, float angle, float blend, const Vector4& offset) {
  // The range is horizontal and angle is the full width of the cone in degrees: 90 accepts targets
  // up to 45 degrees, about 0.785 radians, to either side. A null target or a failed test releases
  // the look instead.
  if (target && distanceBetween(target->getPosition(), position_, false) < range &&
      horizontalAngleTo(target->getPosition()) < angle * 0.5f * kDegreesToRadians) {
    startLookAtActor(blend, target->getSelfHandle(), nullptr, offset, 0, 0);
    lookingAtActor_ = 1;
    return;
  }
  releaseLookAt(blend);
  lookingAtActor_ = 0;
}

void Actor_Master::releaseLook(float blend) {
  releaseLookAt(blend);
  lookingAtActor_ = 0;
}

void Actor_Master::setEyeTarget(ActorBase* actor) {
  if (actor) {
    faceControl_.lookAtActor(actor->getSelfHandle(), "Head", Vector4{}, FaceControl::kAxisHorizontal, kHeadLookRate,
                             kHeadLookWeightSpeed);
  } else {
    // With no actor given, the eyes follow the camera.
    faceControl_.lookAtCamera(FaceControl::kAxisHorizontal, kHeadLookRate, kHeadLookWeightSpeed);
  }
}

// Without full, height is left out. Between (3, 10, 4) and the origin the result is 5, and with
// full it is about 11.18.
float Actor_Master::distanceBetween(const Vector4& a, const Vector4& b, bool full) {
  const float dx = a.x - b.x;
  const float dy = full ? a.y - b.y : 0.0f;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool Actor_Master::isInViewCone(const Vector4& point, const Vector4& from, const Vector4& rotation, float angle) {
  return horizontalAngle(rotation, from, point) < angle * 0.5f * kDegreesToRadians;
}

bool Actor_Master::placeFromMessage(const message::appendData& data) {
  // The first integer names the addressed master by hash; a message for another one is declined
  // with false. The vectors must hold the position first and the rotation second.
  if (data.intsA.size() < 1 || static_cast<std::uint32_t>(data.intsA.at(0)) != nameHash_) return false;
  Vector4 position = data.vectors.at(0);
  position.w = 0.0f;
  warpTo(position);
  // execute moves a master that is neither pad-driven nor a partner back to this vector every
  // frame, so without this write the warp would be undone.
  auxVectors_[0] = position;
  rotation_ = data.vectors.at(1);
  return true;
}

void Actor_Master::postMasterState() {
  const ControllerBase* controller = getController();
  // Without a controller the second argument is false, the same as for a controller of another
  // kind.
  postState((flags_ & kActorPlayer) != 0, controller && controller->getKind() == CON_PAD);
}

}  // namespace vask
