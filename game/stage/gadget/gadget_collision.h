#pragma once
// GadgetCollision: the collision set of one gadget in the physics world.
//
// The gadget's own collision is either every object of a collision mesh
// file (".blc") or one static box, sphere or capsule; kinds add up to three
// shape collisions of their own roles: an attack phantom, a check phantom
// (its hit list tells what touches it) and a static barrier. Every object
// carries the owner record {1, gadget}, so a contact leads to the gadget.
// The set follows the gadget's transform (updateTransform) and is switched
// on and off as a whole.
//
// Objects leave the world and are deleted with their shapes through the
// characters' retirement (the manager deletes them at its next safe point,
// so no hit list of this frame points at freed objects).
//
// Threads: the task tree's thread (the one that steps the physics world).

#include <cstdint>

#include "engine/collision/physics/blc_file.h"
#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/chara/damage/collision_shape_pool.h"

namespace jux {
class CollisionObjectBase;
class CollisionShapeBase;
}  // namespace jux

namespace vask {

class GadgetBase;
struct GadgetData;

// A collision description: the mesh file name (no extension), the type (0
// none, 1 mesh file, 2 box, 3 sphere, 4 capsule), the local offset, the
// size (box x, y, z; sphere radius x; capsule radius x, height y) and the
// local rotation in degrees.
struct GadgetCollisionParams {
  ovn::SimpleString name;
  std::uint32_t type = 0;
  ovn::math::Vector4 offset;
  ovn::math::Vector4 size;
  ovn::math::Vector4 rotation;

  // The record's "col_" columns; type 0 without a record.
  static GadgetCollisionParams fromRecord(const GadgetData* record);
};

class GadgetCollision {
public:
  enum Role : std::int32_t { kOwn = 0, kAttack = 1, kCheck = 2, kBarrier = 3 };
  enum Shape : std::uint32_t { kNone = 0, kMeshFile = 1, kBox = 2, kSphere = 3, kCapsule = 4 };
  enum LoadState : std::int32_t { kNotStarted = 0, kMeshLoading = 1, kDone = 2 };
  // The filters of the gadget's own, mesh and barrier objects, of its attack
  // phantom and of its check phantom.
  static constexpr jux::CollisionFilter kSolidFilter{0x401, 0x30, 0};
  static constexpr jux::CollisionFilter kAttackFilter{0x400, 0x10, 0};
  static constexpr jux::CollisionFilter kCheckFilter{0, 4, 0};

  // The description of the gadget's data record; done at once without a
  // gadget or record.
  explicit GadgetCollision(GadgetBase* owner);
  // A description of the kind's own.
  GadgetCollision(GadgetBase* owner, const GadgetCollisionParams& params);
  // Every object leaves the world with its shape; the mesh file's objects
  // leave it before the file is released.
  virtual ~GadgetCollision();
  GadgetCollision(const GadgetCollision&) = delete;
  GadgetCollision& operator=(const GadgetCollision&) = delete;

  // The load step: requests the mesh file or builds the own shape, then
  // (a mesh file once loaded) places its objects at the gadget and adds
  // them to the world; true only on the call after the objects exist.
  bool update();
  // Moves the own object (or the mesh file's objects) to the gadget's
  // transform when the gadget's position, rotation or scale, the
  // description or the extra offsets changed by more than the float
  // epsilon; nothing while locked_. The role collisions stay where built.
  void updateTransform();
  // Every object of the set in or out of the world.
  void setEnabled(bool enabled);
  // The own object is enabled (false without one); with mesh file objects,
  // all of them are.
  bool isEnabled() const;

  // The role's shape collision (shape kind 2 box, 3 sphere, 4 capsule; size,
  // rotation in degrees and offset as a description's) at the gadget; a
  // second call for a role is refused with a notice.
  void createAttack(const ovn::math::Vector4& size, const ovn::math::Vector4& rotation,
                    const ovn::math::Vector4& offset, std::uint32_t shape);
  void createCheck(const ovn::math::Vector4& size, const ovn::math::Vector4& rotation,
                   const ovn::math::Vector4& offset, std::uint32_t shape);
  void createBarrier(const ovn::math::Vector4& size, const ovn::math::Vector4& rotation,
                     const ovn::math::Vector4& offset, std::uint32_t shape);
  jux::CollisionObjectBase* checkObject() const { return checkObject_; }
  // Added to the rotation (radians) of every object from the next update.
  void setExtraRotation(const ovn::math::Vector4& rotation) { extraRotation_ = rotation; }
  jux::CollisionObjectBase* roleObject(std::int32_t role) const;
  // The role's shape of a shape kind (2, 3, 4); null when not built.
  jux::CollisionShapeBase* roleShape(std::int32_t role, std::uint32_t shape) const;

  GadgetBase* owner_;
  GadgetCollisionParams params_;
  CollisionOwnerRef userData_;
  jux::BLCFile meshFile_;
  // Four spheres (own, attack, check, barrier), four boxes, four capsules;
  // each belongs to its object.
  jux::CollisionShapeBase* shapeSlots_[12] = {};
  jux::CollisionObjectBase* ownObject_ = nullptr;
  jux::CollisionObjectBase* attackObject_ = nullptr;
  jux::CollisionObjectBase* checkObject_ = nullptr;
  jux::CollisionObjectBase* barrierObject_ = nullptr;
  std::uint8_t locked_ = 0;
  // Added to the position and rotation (radians) of every object.
  ovn::math::Vector4 extraPosition_;
  ovn::math::Vector4 extraRotation_;
  std::int32_t loadState_ = kNotStarted;
  // The last update's gadget position, rotation and scale, description
  // rotation, offset and size, extra position and rotation.
  ovn::math::Vector4 cache_[8];
  std::int32_t cachedType_ = -1;

private:
  void buildRole(std::int32_t role, const ovn::math::Vector4& size, const ovn::math::Vector4& rotation,
                 const ovn::math::Vector4& offset, std::uint32_t shape);
  void retireRole(std::int32_t role);
  jux::CollisionObjectBase*& roleSlot(std::int32_t role);
  bool meshHoldsObjects() const;
};

}  // namespace vask
