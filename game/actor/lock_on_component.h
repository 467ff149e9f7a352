#pragma once
// LockOnComponent: chooses and keeps the lock-on target of the player's
// character (component kind 5; the hero adds one to the player's hero).
// Every update it keeps or drops the locked target, gathers the candidates
// of the owner's area (opposing heroes, then the members of the battle
// units whose members may be locked), scores each lock point (an attach
// point of the candidate) by its squared distance from the camera's line of
// sight through the owner, remembers the best as the soft target, carries
// out the hero's two requests (lock toggle, target switch), shows or hides
// the lock markers and writes the lock position the owner aims at.
//
// The hero's input step writes requests and switchDirection before the
// update runs, and reads the results (target, lock point, lock position,
// soft-only flag, candidates).
//
// Threads: the owner's execute phase on the task tree's thread.

#include <cstdint>
#include <vector>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_component.h"

namespace vask {

class ActorBase;

// The lock-on's six parameters. A locked target farther than keepDistance
// is released and lock points within candidateDistance are candidates;
// reach, param1, param3 and param5 belong to the search and are kept for
// it.
struct LockOnParams {
  float reach = 1000.0f;
  float param1 = 0.6f;
  float keepDistance = 80.0f;
  float param3 = 1.8f;
  float candidateDistance = 40.0f;
  float param5 = 7.0f;
};

class LockOnComponent final : public ActorComponent {
public:
  static constexpr std::int32_t kKind = 5;
  // Bits of requests.
  static constexpr std::uint8_t kRequestSwitch = 0x1;
  static constexpr std::uint8_t kRequestToggle = 0x2;

  // A scored lock point of the last update: its candidate is
  // candidates()[candidate].
  struct PointEntry {
    std::uint32_t candidate = 0;
    std::int8_t point = 0;
    float score = 0.0f;
  };

  explicit LockOnComponent(const LockOnParams& params = LockOnParams{});
  // A locked target that lives on loses its marker.
  ~LockOnComponent() override;
  const LockOnParams& params() const { return params_; }

  void update(float dt) override;

  // The locked actor while alive, else the soft target while alive, else
  // null.
  ActorBase* getTarget() const;
  // out := a copy of the locked target's handle (empty when none).
  ovn::WeakHandle& getTargetHandle(ovn::WeakHandle& out) const;
  // Locks actor point of handle (a live handle) and shows the markers.
  void setTarget(const ovn::WeakHandle& handle, std::int32_t point);
  // Hides the markers and drops the target.
  void release();
  // Exists, active, not defeated, not suspended, hook76 and hook187 false.
  static bool isValidTarget(ActorBase* actor);
  // Appends the lock-on candidates of the area (heroes, then battle-unit
  // members) to out; those of team only with includeOwnTeam.
  static void gatherCandidates(std::int32_t team, std::int32_t areaId, std::vector<ActorBase*>& out,
                               bool includeOwnTeam);
  // Squared distance of point from the line through origin along direction
  // (of length 1), negative for a point behind origin.
  static float lineScore(const ovn::math::Vector4& origin, const ovn::math::Vector4& direction,
                         const ovn::math::Vector4& point);

  // ---- Read by the hero code ----
  std::int8_t lockPoint() const { return lockPoint_; }
  const ovn::math::Vector4& lockPosition() const { return lockPosition_; }
  bool softOnly() const { return softOnly_ != 0; }
  const std::vector<ActorBase*>& candidates() const { return candidates_; }
  const std::vector<PointEntry>& pointEntries() const { return pointEntries_; }
  const ovn::WeakHandle& softTarget() const { return softTarget_; }
  // ---- Written by the hero's input step (the update clears requests only
  // when a toggle releases the target) ----
  std::uint8_t requests = 0;
  ovn::math::Vector4 switchDirection;


private:
  ActorBase* ownerActor() const;
  void showMarkers(const ovn::WeakHandle& previous);
  void hideMarkers();
  void refreshMarkers();
  // Step 4's checks: true when the locked target stays.
  bool keepsTarget(ActorBase* owner, ActorBase* target) const;
  void switchTarget(const ActorBase* owner, const ovn::math::Vector4& eye);
  void updateLockPosition();

  LockOnParams params_;
  ovn::WeakHandle lockTarget_;
  ovn::WeakHandle softTarget_;
  std::uint8_t softOnly_ = 0;
  std::int8_t lockPoint_ = 0;
  std::vector<ActorBase*> candidates_;
  ovn::math::Vector4 lockPosition_;
  std::vector<PointEntry> pointEntries_;
};

}  // namespace vask
