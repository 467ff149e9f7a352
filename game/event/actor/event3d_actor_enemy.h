#pragma once
// Event3dActorEnemy ("Enemy", kind 1): the battle's fighters as one group,
// the heroes and enemies the special-skill control has in its formation.
// In a character's scene (kind 1) the formation lines up around the
// sequence's placement when it begins; the actor's visibility switches the
// members on and off, and the reaction action makes them react. Without
// the special-skill control nothing reaches the stage, while isVisible
// still answers the last value set. One scene has one enemy actor.
//
// Threads: as Event3dActor.

#include "game/event/event3d/event3d_actor.h"

namespace vask {

class Event3dActorEnemy : public Event3dActor {
public:
  explicit Event3dActorEnemy(Event3dTask* task) : Event3dActor(task, kKindEnemy) {}

  bool matches(const char* kindWord, const char*, const char*, const char*, const char*,
               std::int32_t) const override {
    return event3dTextEquals(kindWord, "Enemy");
  }
  void begin(const Vector4& position, const Vector4& rotation) override;
  void setVisible(bool visible) override;
  bool isVisible() const override { return visible_; }
  void reactStagger() override;
  void reactFromPoint(const Vector4& position, const Event3dReactionParam& param) override;
  void reactBlowAway(float a, float b, float c, float d, float e, float f) override;
  void reactWave(const Vector4& position, const Vector4& angles) override;
  // The members behind the plane through position facing the angles' +z.
  void reactBehindPlane(const Vector4& position, const Vector4& angles, const Event3dReactionParam& param) override;
  void updateReactBehindPlane(const Vector4& position, const Vector4& angles,
                              const Event3dReactionParam& param) override {
    reactBehindPlane(position, angles, param);
  }
  void endReactWave() override;
  void endReactBehindPlane() override;

  const Vector4& placement() const { return placement_; }

private:
  bool visible_ = true;
  Vector4 placement_{};
};

}  // namespace vask
