#include "game/chara/shot/shot_ground.h"

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"

namespace vask {

using ovn::math::Vector4;

namespace {

// Stage geometry; how far above and below the shot the ground is sought,
// and how high above it the shot flies.
constexpr std::uint16_t kShotGroundGroundMask = 3;
constexpr float kGroundProbeUp = 0.1f;
constexpr float kGroundProbeDown = 20.0f;
constexpr float kShotGroundGroundLift = 0.1f;

}  // namespace

Shot_Ground::Shot_Ground(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : Shot_Normal(parent, tag, request) {}

Shot_Ground::~Shot_Ground() = default;

void Shot_Ground::move(float dt) {
  if (jux::CollisionManager* world = jux::CollisionManager::instance_) {
    jux::CollisionHitList hits;
    const Vector4 from = position_ + Vector4{0.0f, kGroundProbeUp, 0.0f, 0.0f};
    const Vector4 to = position_ - Vector4{0.0f, kGroundProbeDown, 0.0f, 0.0f};
    if (world->rayTestNearest(from, to, kShotGroundGroundMask, nullptr, &hits)) {
      Vector4 p = position_;
      p.y = hits.at(0).position.y + kShotGroundGroundLift;
      setPosition(p);
    }
  }
  Shot_Normal::move(dt);
}

}  // namespace vask
