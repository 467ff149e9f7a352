#pragma once
// The event actors that stand for places: EventActorWorld (kind 4, name
// "WORLD", index 0), the event's own frame (the invoker's event world
// matrix), and EventActorFree (kind 5, name "FREE"), a point with a
// rotation the scripts set and read. Both are always valid.
//
// Units: radians, except that setRotation takes degrees unless told
// radians. Threads: the task tree's thread.

#include <cstdint>

#include "game/event/runtime/event_actor.h"

namespace vask {

class EventActorWorld final : public EventActor {
public:
  static constexpr std::int32_t kKind = 4;
  EventActorWorld() : EventActor(kKind, "WORLD", 0) {}

  bool isValid() const override { return true; }
  // The world matrix's translation row, w cleared.
  Vector4 getPosition() const override;
  // Exactly zero for the identity; otherwise the angles of its rotation.
  Vector4 getRotation() const override;
  // The invoker's event world matrix (the identity without an invoker).
  Matrix4 getMatrix() const override;
};

class EventActorFree final : public EventActor {
public:
  static constexpr std::int32_t kKind = 5;
  explicit EventActorFree(std::int32_t index) : EventActor(kKind, "FREE", index) {}

  bool isValid() const override { return true; }
  // Time is ignored: a free point moves at once.
  void setPosition(const Vector4& position, float) override { position_ = position; }
  // Degrees (w becomes 0) unless inRadians.
  void setRotation(const Vector4& angles, bool inRadians) override;
  Vector4 getPosition() const override { return position_; }
  Vector4 getRotation() const override { return rotation_; }
  Vector4 getDirection() const override { return direction_; }

private:
  Vector4 position_;
  Vector4 rotation_;
  Vector4 direction_;
};

}  // namespace vask
