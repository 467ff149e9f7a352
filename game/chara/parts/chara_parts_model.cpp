/*
 * Loads, places, animates and draws a model part carried by a character, and runs the attacks tied
 * to its motion. setupStep is called until it returns false; attach then hands the part to an
 * owner, hidden at first. Each frame, update goes through updateTransform, which takes a placement
 * from a joint or from the part's own position, to composeTransform, which poses the model.
 * endFrame reports motion changes to the other members, whose parts take them in through
 * applyMotionRecord. The owner can vanish at any time, so the methods ask liveOwner() anew.
 */
#include "game/chara/parts/chara_parts_model.h"

#include <cmath>
#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/database/motion_table.h"
#include "game/net/event_packet_manager.h"

namespace vask {

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

// A free-standing part turns this share of the way to its direction of
// travel each update, once it moved at least this far (squared,
// horizontally).
constexpr float kTurnShare = 0.2f;
constexpr float kMinTravelSq = 0.001f;
// The timed-attack list's first allocation.
constexpr std::size_t kTimedAttacksFirst = 8;
constexpr std::int32_t kAllMembers = 8;

// The text after the last slash or backslash.
const char* fileNameOf(const char* path) {
  // A path without a separator is returned whole, and one ending in a separator gives an empty
  // name: "a/b\c" gives "c".
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name;
}

Vector4 anglesOf(const Matrix4& m) {
  // Three zero-length axes hold no orientation to convert, so such a matrix gives zero angles. One
  // axis with length is enough to reach the conversion.
  const bool zero = ovn::math::dot3Scalar(m.row[0], m.row[0]) == 0.0f &&
                    ovn::math::dot3Scalar(m.row[1], m.row[1]) == 0.0f &&
                    ovn::math::dot3Scalar(m.row[2], m.row[2]) == 0.0f;
  return zero ? Vector4{} : ovn::math::matrixToEulerAngles(m);
}

}  // namespace

void* CharaPartsModel::operator new(std::size_t size, const char* tag) {
  return ovn::memory::allocateOrDie(size, 16, tag ? tag : "PARTS", nullptr);
}

void CharaPartsModel::operator delete(void* block) { ovn::memory::release(block); }

// The language calls this form when a constructor throws after the tagged operator new; the plain
// form above serves ordinary deletes.
void CharaPartsModel::operator delete(void* block, const char*) { ovn::memory::release(block); }

CharaPartsModel::CharaPartsModel(const PartsDescriptor& descriptor)
    : model_(kModelFlags), motionPack_(&MotionTable::findPartsIndex), descriptor_(descriptor) {
  // The node is copied so that it can differ from the descriptor's later; attachMatrix looks up
  // this copy.
  attachNode_ = descriptor_.attachNode;
}

CharaPartsModel::~CharaPartsModel() {
  if (physics_.isReady()) physics_.unload();
}

// ---- Set-up ----------------------------------------------------------------------------

bool CharaPartsModel::setupStep() {
  // Each call does one step, and true asks for another call. A part with neither motion pack nor
  // physics passes through 0, 1, 3, 5 and 7, so once its model has loaded, the call that finds 7
  // is the first to return false.
  switch (setupStep_) {
    case 0:
      model_.loadModel(descriptor_.modelName, 0);
      setupStep_ = 1;
      return true;
    case 1: {
      // The controller is read further down, so this step repeats until the model has finished
      // loading.
      if (model_.update()) return true;
      const char* label = fileNameOf(descriptor_.modelName);
      // Longer names are cut so that the terminating zero still fits in modelLabel_.
      const std::size_t length = strnlen(label, sizeof(modelLabel_) - 1);
      std::memcpy(modelLabel_, label, length);
      modelLabel_[length] = 0;
      jux::animation::AnimationController* controller = model_.controller();
      // With -1, composeTransform skips pinning the reference joint.
      referenceJoint_ = controller ? controller->findJoint("Reference") : -1;
      setupStep_ = 3;
      return true;
    }
    case 3:
      if (descriptor_.motionPack[0]) {
        motionPack_.load(descriptor_.motionPack);
        setupStep_ = 4;
      } else {
        setupStep_ = 5;
      }
      return true;
    case 4:
      if (motionPack_.isLoading()) return true;
      // This flag gates the motion calls in attach, update and reset; a part without a pack leaves
      // it unset.
      hasMotions_ = 1;
      motionPack_.applyMotions(model_);
      setupStep_ = 5;
      return true;
    case 5:
      if (descriptor_.physics[0]) {
        physics_.load(descriptor_.physics, false);
        setupStep_ = 6;
      } else {
        setupStep_ = 7;
      }
      return true;
    case 6:
      if (physics_.isLoading()) return true;
      // A load that ended without becoming ready still moves on, and the part then runs without
      // physics.
      if (physics_.isReady()) physics_.setUp(model_);
      setupStep_ = 7;
      return true;
    default:
      return false;
  }
}

// ---- Owner hand-over ---------------------------------------------------------------------

void CharaPartsModel::attach(const ovn::WeakHandle& owner, PartsOwner* view, std::int32_t, std::int32_t slot) {
  owner_.assign(owner);
  ownerView_ = view;
  ownerSlot_ = slot;
  // The part is placed by its owner every frame: its own view tests would
  // only hide it where the owner shows.
  model_.model().alwaysInView_ = true;
  model_.model().skipPrimitiveCulling_ = true;
  previousPosition_ = Vector4{};
  if (hasMotions_) model_.stopMotion(0);
  // ownerSlot_ and the owner are set by now. A part that is already hidden returns early from this
  // call, as force is false.
  setVisible(false, false, slot);
  PartsOwner* live = liveOwner();
  ownerJointsFinal_ = live && live->partsOwnerJointsFinal() ? 1 : 0;
}

bool CharaPartsModel::isOwnersSlotCurrent() const {
  const PartsOwner* live = liveOwner();
  // False for a part whose owner is gone as well as for one whose slot is not the owner's current
  // one; update and draw both stop on it.
  return live && live->partsOwnerSlot() == ownerSlot_;
}

AnimatedModel* CharaPartsModel::followModel() const {
  // An explicitly set model wins over the owner's, which lets a part hang on another part, as the
  // partner of a thrown weapon does.
  if (followModel_) return followModel_;
  PartsOwner* live = liveOwner();
  return live ? live->partsOwnerModel() : nullptr;
}

// ---- Per frame ----------------------------------------------------------------------------

void CharaPartsModel::update(float dt) {
  if (!isOwnersSlotCurrent()) return;
  // The slot test above has just found a live owner, so the pointer is not tested again here.
  dt *= liveOwner()->partsOwnerTimeScale();
  updateTransform(dt, hasMotions_ != 0);
  // This comes after updateTransform has advanced the motion. release also empties the timed
  // attacks, so the call below then finds nothing to start.
  if (hideAtMotionEnd_ && hasMotions_ && model_.isMotionEnd(0)) release();
  updateTimedAttacks(dt);
}

// ---- Timed attacks -------------------------------------------------------------------------

void CharaPartsModel::addTimedAttack(const AttackRequest& request, float startFrame, float endFrame) {
  // endTimedAttacks gives the storage back, so the first attack added after it reserves again.
  if (timedAttacks_.capacity() == 0) timedAttacks_.reserve(kTimedAttacksFirst);
  PartsTimedAttack attack;
  attack.startFrame = startFrame;
  attack.endFrame = endFrame;
  attack.request = request;
  timedAttacks_.push_back(attack);
}

void CharaPartsModel::updateTimedAttacks(float) {
  PartsOwner* live = liveOwner();
  AttackSet* attacks = live ? live->partsOwnerAttackSet() : nullptr;
  if (timedAttacks_.empty() || !attacks) return;
  // The frame is read after this update's animation step. Both comparisons are strict: with start
  // 10 and end 20, frame 10 still waits, 10.5 starts the attack and 20.5 ends it. If one step
  // jumps from 9 to 25, the attack starts now and ends in the next update, because an entry
  // changes state once per pass. A negative end frame leaves the attack running until
  // endTimedAttacks.
  const float frame = model_.getMotionFrame(0);
  for (std::size_t i = 0; i < timedAttacks_.size();) {
    PartsTimedAttack& attack = timedAttacks_[i];
    if (attack.state == PartsTimedAttack::kWaiting && frame > attack.startFrame) {
      // The attack set looks the attack's joint up in this part's model.
      attack.request.modelSlot = getId();
      attacks->startAttack(attack.request, true);
      attack.state = PartsTimedAttack::kRunning;
    } else if (attack.state == PartsTimedAttack::kRunning && attack.endFrame >= 0.0f && frame > attack.endFrame) {
      attack.state = PartsTimedAttack::kFinished;
      attacks->endAttack(attack.request.slot, true);
      // Erasing invalidates the attack reference, so the slot is used before it. The next entry
      // moves to index i, which is why the increment is skipped.
      timedAttacks_.erase(timedAttacks_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

void CharaPartsModel::endTimedAttacks() {
  PartsOwner* live = liveOwner();
  if (AttackSet* attacks = live ? live->partsOwnerAttackSet() : nullptr) {
    for (const PartsTimedAttack& attack : timedAttacks_) {
      // Waiting entries were not started, so they are dropped without telling the attack set.
      if (attack.state == PartsTimedAttack::kRunning) attacks->endAttack(attack.request.slot, true);
    }
  }
  // Swapping with an empty vector also frees the storage, and it happens even when the owner or
  // its attack set is gone.
  std::vector<PartsTimedAttack>().swap(timedAttacks_);
}

bool CharaPartsModel::updateTransform(float dt, bool advance) {
  PartsOwner* live = liveOwner();
  // Refreshed before the placement, because jointWorldMatrix chooses its calculation by this flag.
  ownerJointsFinal_ = live && live->partsOwnerJointsFinal() ? 1 : 0;
  Matrix4 rotation;
  Vector4 position;
  if (flags_ & kFlagFollowsJoint) {
    // Without a joint to follow, the model keeps its last world matrix and its motion does not
    // advance, since composeTransform is skipped.
    if (!attachMatrix(rotation, position, angles_)) return false;
    position_ = position;
  } else {
    const Vector4 travel = ovn::math::subtract(position_, previousPosition_);
    // Height does not count: a part moving straight up keeps its angles. A step of 0.04 along x
    // gives 0.0016 and turns the part; one of 0.03 gives 0.0009 and does not.
    if (facesMovement_ && travel.x * travel.x + travel.z * travel.z >= kMinTravelSq) {
      Vector4 direction = ovn::math::normalize3(travel);
      ovn::math::directionToAngles(direction);
      // With a steady target of 1, an angle starting at 0 goes to 0.2, 0.36 and then 0.488.
      angles_.x += kTurnShare * (direction.x - angles_.x);
      angles_.y += kTurnShare * (direction.y - angles_.y);
      angles_.z += kTurnShare * (direction.z - angles_.z);
    }
    rotation = ovn::math::makeRotationFromAngles(angles_);
    position = position_;
  }
  const bool composed = composeTransform(dt, rotation, position, advance);
  // Stored after use, so the next update measures travel from here.
  previousPosition_ = position_;
  return composed;
}

bool CharaPartsModel::attachMatrix(Matrix4& matrix, Vector4& position, Vector4& angles) {
  AnimatedModel* followed = followModel();
  jux::animation::AnimationController* controller = followed ? followed->controller() : nullptr;
  if (!controller) return false;
  std::int32_t joint = controller->findJointByHash(attachNode_);
  // The attach node must exist even when the reference joint replaces it below. The outputs are
  // untouched on each failing return.
  if (joint < 0) return false;
  jux::animation::AnimationController* own = model_.controller();
  // A pinned part that is not fully reset aligns its own reference joint with the followed
  // model's, provided both models have joints to match.
  if (descriptor_.pinReference && !descriptor_.fullReset && own && own->getJointCount() > 0) {
    const std::int32_t reference = controller->findJoint("Reference");
    if (reference >= 0) joint = reference;
  }
  // Tested first because jointWorldMatrix returns identity for a missing matrix without writing
  // attachMatrix_, and the lines below would then read the value of an earlier call.
  if (!controller->getJointMatrix(joint)) return false;
  jointWorldMatrix(*followed, joint);
  matrix = attachMatrix_;
  position = Vector4{matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 0.0f};
  // The translation now travels in position. composeTransform multiplies by this matrix and adds
  // the position itself, so leaving it in would mix the two.
  matrix.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  angles = anglesOf(matrix);
  return true;
}

Matrix4 CharaPartsModel::jointWorldMatrix(const AnimatedModel& model, std::int32_t joint) {
  jux::animation::AnimationController* controller = model.controller();
  const Matrix4* jointMatrix = controller ? controller->getJointMatrix(joint) : nullptr;
  if (!jointMatrix) return ovn::math::matrixIdentity();
  if (ownerJointsFinal_) {
    attachMatrix_ = *jointMatrix;
  } else {
    // Carried from the placement the joints were evaluated under: an owner
    // moved after its pass leaves them one placement behind, while a model
    // placed before its pass (a part carrying other parts) has them where
    // it stands, and carrying those again would move them twice.
    Matrix4 inverseEvaluated;
    // For plain translations, a joint at x 12 evaluated with the model at 10, which now stands at
    // 15, ends at 12 - 10 + 15 = 17.
    ovn::math::matrixInverse(inverseEvaluated, model.jointsWorldMatrix());
    attachMatrix_ =
        ovn::math::matrixMultiply(ovn::math::matrixMultiply(*jointMatrix, inverseEvaluated), model.worldMatrix());
  }
  return attachMatrix_;
}

bool CharaPartsModel::composeTransform(float dt, const Matrix4& rotation, const Vector4& position, bool advance) {
  Matrix4 local = ovn::math::makeRotationFromAngles(descriptor_.rotation);
  // Scaling the rows stretches the model along its own axes, before the joint's rotation applies.
  local.row[0] = local.row[0] * descriptor_.scale.x;
  local.row[1] = local.row[1] * descriptor_.scale.y;
  local.row[2] = local.row[2] * descriptor_.scale.z;
  Matrix4 world = ovn::math::matrixMultiply(local, rotation);
  // The model stands at the part's position moved by its offsets; the
  // position itself stays where the joint or the placement put it.
  const Vector4 offset = ovn::math::transform3x3(descriptor_.offset, rotation);
  // The descriptor's offset turns with the part, while extraOffset_ is added along the world axes.
  const Vector4 at = ovn::math::add(ovn::math::add(position, offset), ovn::math::clearW(extraOffset_));
  PartsOwner* live = liveOwner();
  if (advance) {
    const bool stopped = motionPaused_ || (live && live->partsOwnerAnimationStopped());
    // A stopped part is still animated, with zero time, so its motion holds its frame. The physics
    // below keeps the full dt.
    model_.animate(stopped ? 0.0f : dt);
  }
  if (descriptor_.pinReference && referenceJoint_ >= 0 && model_.controller()) {
    jux::animation::AnimationController* own = model_.controller();
    // This has to follow animate, which writes the pose, and precede computeJointMatrices, which
    // uses it. Clearing the translation keeps the motion from carrying the model away from its
    // joint.
    if (jux::animation::JointTransform* pose = own->getJointMotion(own->trackOfJoint(referenceJoint_))) {
      pose->translation = Vector4{0.0f, 0.0f, 0.0f, pose->translation.w};
      if (descriptor_.fullReset) {
        pose->rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        pose->scale = Vector4{1.0f, 1.0f, 1.0f, pose->scale.w};
      }
    }
  }
  world.row[3] = Vector4{at.x, at.y, at.z, 1.0f};
  // The order matters: the joints are evaluated under this world matrix, and the physics is
  // applied to the skeleton afterwards so that its result stays on top.
  model_.setWorldMatrix(world);
  const bool physicsOn = physics_.setUpState() == ModelPhysics::kSetUpDone;
  if (physicsOn) physics_.update(dt, model_);
  model_.computeJointMatrices();
  if (physicsOn && isVisible() && !physics_.isSuspended()) physics_.applyToSkeleton(model_);
  if (live) {
    const float fade = live->partsOwnerFade();
    // A negative fade leaves the opacity as it was; 1.4 is held to 1.
    if (fade >= 0.0f) model_.setModelOpacity(fade > 1.0f ? 1.0f : fade);
  }
  return true;
}

void CharaPartsModel::draw(float dt, bool visible) {
  if (!visible || !isOwnersSlotCurrent()) return;
  model_.postUpdate(0, dt, 0);
  model_.draw(0.0f);
}

void CharaPartsModel::endFrame() {
  // Reporting reads the change bits, so they are cleared after it; a change is therefore reported
  // in one frame.
  reportMotion();
  for (std::uint32_t& changes : model_.layerChanges_) changes = 0;
}

void CharaPartsModel::reset() {
  previousPosition_ = Vector4{};
  // Clearing the layer empties its record; the speed stays, as a cleared
  // speed would freeze the next motion started on the layer.
  if (hasMotions_) model_.stopMotion(0);
}

void CharaPartsModel::setVisible(bool visible, bool force, std::int32_t) {
  // force passes this test so that the physics suspension below is set again even when the flag
  // already matches.
  if (!force && visible == isVisible()) return;
  if (visible) {
    flags_ |= kFlagVisible;
  } else {
    flags_ &= ~kFlagVisible;
  }
  if (physics_.isReady()) physics_.setSuspended(!visible);
}

void CharaPartsModel::showForMotion() {
  // Shown until layer 0's motion ends, when update calls release, which undoes all three settings.
  setVisible(true, false, ownerSlot_);
  held_ = 1;
  hideAtMotionEnd_ = 1;
}

void CharaPartsModel::release() {
  held_ = 0;
  hideAtMotionEnd_ = 0;
  setVisible(false, false, ownerSlot_);
  endTimedAttacks();
}

// ---- Network motion ------------------------------------------------------------------------

bool CharaPartsModel::reportMotion() {
  PartsOwner* live = liveOwner();
  if (!live || !live->partsOwnerDrivenLocally() || !sendsMotionReports() || live->partsOwnerSlot() != ownerSlot_ ||
      model_.layerChanges_[0] == 0) {
    return false;
  }
  PartsMotionRecord record;
  EventPacketManager::buildActorMotionEx(record, live->partsOwnerNetIndex(), getId(), model_.getMotionId(0),
                                         model_.isMotionLoop(0), model_.getMotionFrame(0), model_.getMotionSpeed(0),
                                         model_.getBlendTime());
  // A started motion replaces the peer's; a speed change keeps its frame.
  record.keep = (model_.layerChanges_[0] & 0x1) == 0 ? 1 : 0;
  std::uint8_t packet[kPartsMotionRecordSize];
  writePartsMotionRecord(packet, record);
  EventPacketManager::send(kAllMembers, kEventTypeActorMotionEx, kPartsMotionRecordSize, packet);
  return true;
}

void CharaPartsModel::applyMotionRecord(const PartsMotionRecord& record) {
  const std::int32_t motion = record.motion;
  // A speed change for a motion this part is not playing falls through and starts that motion at
  // the record's frame.
  if (record.keep && model_.getMotionId(0) == motion) {
    model_.setMotionSpeed(0, record.speed / 100.0f);
    return;
  }
  if (!model_.hasMotion(motion)) return;
  model_.changeMotion(0, motion, 1.0f, record.layerFlag != 0, false);
  // Set after changeMotion, so the sent values replace those of the fresh start. The record holds
  // hundredths: 1250 means frame 12.5.
  model_.setMotionFrame(0, record.frame / 100.0f);
  model_.setMotionSpeed(0, record.speed / 100.0f);
  model_.setBlendTime(record.blendTime / 100.0f);
}

void CharaPartsModel::playDefaultMotion() {
  // The table may load after the first call: the id is kept, not the index.
  static const std::uint32_t kDefaultMotion = ovn::crc32String("WEP_0001");
  const std::int32_t motion = MotionTable::findPartsIndexByHash(kDefaultMotion);
  // Repeated calls leave a default motion that is already playing alone. A negative index means
  // the table has no such motion yet.
  if (motion < 0 || model_.getMotionId(0) == motion) return;
  model_.playMotion(0, motion, 1.0f, 0.0f, -1.0f, true, true);
  model_.setBlendTime(0.0f);
}

void CharaPartsModel::setPhysicsOff(bool off) {
  // The same switch as in setVisible, so the next change of visibility replaces what is set here.
  if (physics_.isReady()) physics_.setSuspended(off);
}

void CharaPartsModel::setColour(const Vector4& colour, float intensity) {
  model_.setModelLight(colour);
  model_.setModelLightIntensity(intensity);
}

void CharaPartsModel::placeFree(std::uint32_t placementId, const Vector4& position, const Vector4& offset,
                                const Vector4& worldOffset, const Vector4& angles) {
  placementId_ = placementId;
  flags_ &= ~kFlagFollowsJoint;
  // A caller that wants the part to turn along its path has to switch this on after placing it.
  facesMovement_ = 0;
  position_ = position;
  // Equal positions make the first travel zero, so the jump to the new place is not taken for
  // movement.
  previousPosition_ = position;
  placementOffset_ = offset;
  extraOffset_ = worldOffset;
  angles_ = angles;
}

// Puts the model in place at once, without advancing its motion or waiting for the next update.
void CharaPartsModel::start(std::int32_t, std::int32_t) { updateTransform(0.0f, false); }

}  // namespace vask
