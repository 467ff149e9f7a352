#pragma once
// HitHelper: a registry of tracked points, each known by a numeric handle:
// a point that follows a joint of an animated model, or a fixed point given
// by position and rotation. Once per frame (its execute) it refreshes every
// joint-following point from the model's skeleton, so that other code can
// ask, by handle, where a point is, which way it faces and what frame of
// axes it carries.
//
// One instance, a child task of the actor manager, which empties the
// registry at scene end; the handle sequence is never reset, so handles stay
// unique for the life of the instance. Handle 0 is never issued: it stands
// for no point.
//
// Models: the registry keeps plain model pointers (not owned). Whoever
// releases a model calls removeModel first, which drops the model's points.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

class AnimatedModel;

class HitHelper final : public ovn::TaskBase {
public:
  // Modes of a point.
  static constexpr std::uint32_t kJointPoint = 0;
  static constexpr std::uint32_t kFixedPoint = 1;

  // A point's axes (getFrame).
  struct Frame {
    ovn::math::Vector4 position;
    ovn::math::Vector4 right;
    ovn::math::Vector4 up;
    ovn::math::Vector4 forward;
  };

  // The instance when there is one; otherwise a new one (tag "HitHelper",
  // task name "HITHELPER") under parent; null without either.
  static HitHelper* create(ovn::TaskBase* parent);
  static HitHelper* getInstance();

  ~HitHelper() override;

  // A point following the joint nameId of model's skeleton, with the
  // joint's position and rotation of now; 0 (nothing registered) when the
  // model is null, has no skeleton or no such joint.
  std::uint32_t addJointPoint(AnimatedModel* model, std::uint32_t nameId);
  // A point at position facing rotation (angles, radians).
  std::uint32_t addFixedPoint(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation);
  // Removes the first point with handle; the others keep their order.
  void removePoint(std::uint32_t handle);
  // Removes every point that follows a joint of model.
  void removeModel(const AnimatedModel* model);
  bool hasPoint(std::uint32_t handle) const;
  // The point's position (w 0) and rotation angles; zero without the point.
  ovn::math::Vector4 getPosition(std::uint32_t handle) const;
  ovn::math::Vector4 getRotation(std::uint32_t handle) const;
  // (sin y, 0, cos y, 0) of the point's yaw; zero without the point.
  ovn::math::Vector4 getDirection(std::uint32_t handle) const;
  // The position, the right axis (row 0 of the point's rotation), the up
  // axis (world up turned about the right axis by the pitch) and the
  // horizontal forward perpendicular to the right axis; out unchanged
  // without the point.
  void getFrame(std::uint32_t handle, Frame& out) const;
  // 0 at registration, and without the point.
  std::int32_t getUserValue(std::uint32_t handle) const;
  void setUserValue(std::uint32_t handle, std::int32_t value);
  // Empties the registry and frees its buffer; the handles go on.
  void clearPoints();
  std::uint32_t getPointCount() const { return points_.count(); }

  // Refreshes every joint-following point: the joint's world position and
  // rotation, or zero once the model has no such joint.
  void execute(float dt) override;

private:
  struct Point {
    std::uint32_t handle = 0;
    std::uint32_t mode = 0;
    std::int32_t jointIndex = 0;
    AnimatedModel* model = nullptr;
    ovn::math::Vector4 position;
    ovn::math::Vector4 rotation;
    std::int32_t userValue = 0;
  };

  explicit HitHelper(ovn::TaskBase* parent);
  std::uint32_t nextHandle();
  const Point* find(std::uint32_t handle) const;
  static void readJoint(Point& point);

  ovn::SimpleVector<Point> points_;
  std::uint32_t lastHandle_ = 1;
};

}  // namespace vask
