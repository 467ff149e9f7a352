#pragma once
// CharaSightControl (tag "CharaSightControl"): turns a character's head
// (and any further joints) towards a point of interest. Each model slot of
// a model actor with sight joints in its setup record owns one; the actor
// registers a joint callback per sight joint with the slot's model, which
// hands the joint's matrix to applyToJoint after the motion is evaluated,
// and runs update once a frame.
//
// Angles are radians in (pitch, yaw, roll, 0); yaw is relative to the
// owner's rotation and every angle is clamped into [minAngles, maxAngles]
// (roll only with rollEnabled). Each update takes followRate of the
// remaining angle (a fraction per update, not per second; negative snaps);
// a blended look at a point moves from where it started to the target
// over followRate seconds instead.
//
// Revisions move further joints with the look: a revision names a joint
// and holds parts, each adding offset x angle to the joint's translation
// while its axis angle lies in [lower, upper).
//
// Threads: update and the look operations run on the owner's thread. The
// joint callbacks (applyToJoint) may run on another thread in the model's
// animation pass, never beside update: they read only the angles update
// wrote, never the owner or the actor looked at (update copies the
// actor's position through the owner while it runs).

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

class SightOwner;

// One correction of a revision (tag "SightControlRevisionImple").
struct SightControlRevisionImple {
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  std::uint32_t keyHash = 0;  // name id of the part's key
  std::int32_t axis = 0;      // 0 pitch, 1 yaw, 2 roll
  ovn::math::Vector4 offset;  // translation per radian
  float upper = 3.14159265f;
  float lower = -3.14159265f;
};

// The corrections of one joint (tag "SightControlRevision"); owns its parts.
struct SightControlRevision {
  SightControlRevision() = default;
  ~SightControlRevision();
  SightControlRevision(const SightControlRevision&) = delete;
  SightControlRevision& operator=(const SightControlRevision&) = delete;
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  ovn::SimpleString name;
  std::uint32_t nameHash = 0;
  ovn::SimpleVector<SightControlRevisionImple*> parts;
};

class CharaSightControl {
public:
  enum Mode : std::int32_t { kLookAhead = 0, kLookAtPoint = 1, kLookAtActor = 2 };
  static constexpr std::uint32_t kJointNameCapacity = 32;
  struct SightJoint {
    char name[kJointNameCapacity] = {};  // cut to 31 characters
    std::uint32_t nameHash = 0;
    float pitchWeight = 0.0f;
    float yawWeight = 0.0f;
    float rollWeight = 0.0f;
  };

  CharaSightControl() = default;
  virtual ~CharaSightControl();
  CharaSightControl(const CharaSightControl&) = delete;
  CharaSightControl& operator=(const CharaSightControl&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // ---- Virtual operations, in their order ------------------------------------------------------
  // The rotation of a listed joint from the current angles and its weights;
  // the identity for a joint not listed.
  virtual ovn::math::Matrix4 jointRotation(std::uint32_t nameHash) const;
  // Once a frame: moves the angles towards the target's.
  virtual void update(float dt);
  // The joint callback: turns a listed joint's matrix in place (keeping its
  // translation), or moves a revision's joint by its parts. False before
  // the first update, while off and for a joint neither listed nor revised.
  virtual bool applyToJoint(ovn::math::Matrix4& matrix, std::uint32_t nameHash);
  // The angles (pitch, yaw, 0, 0) of a direction.
  virtual ovn::math::Vector4 toAngles(const ovn::math::Vector4& direction) const;
  // Each angle wrapped into [-pi, pi], yaw made relative to the owner's,
  // then clamped to the limits.
  virtual ovn::math::Vector4 clampAngles(const ovn::math::Vector4& angles) const;

  // ---- Set-up --------------------------------------------------------------------------------
  // Stores the owner and finds both joints in its current model's skeleton
  // (-1 without a controller or joint).
  void setJoints(SightOwner* owner, std::uint32_t eyeJointHash, std::uint32_t targetJointHash);
  void addJoint(const char* name, float pitchWeight, float yawWeight, float rollWeight);
  // Every listed joint with that name id (or name) takes the weights.
  void setJointWeights(std::uint32_t nameHash, float pitchWeight, float yawWeight, float rollWeight);
  void setJointWeights(const char* name, float pitchWeight, float yawWeight, float rollWeight);

  // ---- Looks ---------------------------------------------------------------------------------
  // Unless force is false while a blended look at a point runs: looks at
  // point, following at rate (blend: blending over rate seconds).
  void lookAtPoint(const ovn::math::Vector4& point, float rate, bool blend, bool force);
  // Back to looking ahead at rate.
  void stopLook(float rate);

  // Looks at the actor behind actor (its position plus offset) at rate,
  // without a blend; while the actor is gone the offset alone is the point.
  void lookAtActor(const ovn::WeakHandle& actor, const ovn::math::Vector4& offset, float rate);

  // ---- Revisions -----------------------------------------------------------------------------
  // The range of a revision part: offset per radian inside [lower, upper).
  struct RevisionRange {
    ovn::math::Vector4 offset;
    float lower = -3.14159265f;
    float upper = 3.14159265f;
  };
  // In the revision of jointName (made when there is none), the last part
  // keyed key takes range; without one a part of axis is appended.
  void addRevision(const char* key, const char* jointName, const RevisionRange& range, std::int32_t axis);
  void addPitchRevision(const char* key, const char* jointName, const RevisionRange& range) {
    addRevision(key, jointName, range, 0);
  }
  void addYawRevision(const char* key, const char* jointName, const RevisionRange& range) {
    addRevision(key, jointName, range, 1);
  }
  void addRollRevision(const char* key, const char* jointName, const RevisionRange& range) {
    addRevision(key, jointName, range, 2);
  }
  const ovn::SimpleVector<SightControlRevision*>& revisions() const { return revisions_; }

  // The translation of the eye (target) joint's matrix in the owner's
  // current model; zero without owner, controller or joint.
  ovn::math::Vector4 getEyePosition() const;
  ovn::math::Vector4 getTargetJointPosition() const;

  std::int32_t getMode() const { return mode_; }
  const ovn::math::Vector4& getTargetPoint() const { return targetPoint_; }
  const ovn::math::Vector4& getAngles() const { return angles_; }
  std::int32_t getEyeJoint() const { return eyeJoint_; }
  std::int32_t getTargetJoint() const { return targetJoint_; }
  bool isUpdated() const { return updated_ != 0; }
  bool isBlending() const { return blending_ != 0; }
  // While off (a character in a damage state) no joint is turned; on at
  // construction.
  void setActive(bool on) { active_ = on ? 1 : 0; }
  bool isActive() const { return active_ != 0; }
  const ovn::SimpleVector<SightJoint>& joints() const { return joints_; }

  // Written directly by the owning actor.
  float followRate_ = 0.3f;  // also the blend time of a blended look
  std::uint8_t rollEnabled_ = 0;
  std::uint8_t postMultiply_ = 0;  // rotation before the joint's matrix (else after)
  ovn::math::Vector4 minAngles_;   // (pitch, yaw, roll, -)
  ovn::math::Vector4 maxAngles_;

private:
  ovn::math::Vector4 jointPosition(std::int32_t joint) const;
  float ownerYaw() const;

  // The point looked at this update: the target point, plus the target
  // actor's position in an actor look.
  ovn::math::Vector4 lookPoint() const;
  bool applyRevisions(ovn::math::Matrix4& matrix, std::uint32_t nameHash) const;

  SightOwner* owner_ = nullptr;
  std::int32_t eyeJoint_ = -1;
  std::int32_t targetJoint_ = -1;
  std::int32_t mode_ = kLookAhead;
  // A handle, not a pointer: the actor may go while it is looked at.
  ovn::WeakHandle targetActor_;
  ovn::math::Vector4 targetPoint_;
  std::uint8_t updated_ = 0;
  std::uint8_t active_ = 1;
  ovn::SimpleVector<SightJoint> joints_;
  ovn::math::Vector4 angles_;
  ovn::math::Vector4 lastAngles_;
  float blendElapsed_ = 0.0f;
  std::uint8_t blending_ = 0;
  float blendDuration_ = 0.0f;
  ovn::math::Vector4 blendStart_;
  ovn::SimpleVector<SightControlRevision*> revisions_;
};

}  // namespace vask
