/*
 * Takes the poses that arrive for a network-driven actor and moves the actor's own position and
 * rotation towards them. receiveState checks a state and starts the interpolator on it; onUpdate
 * then advances that same interpolator frame by frame while the session flag is set. activate
 * switches the move collision to its remote setting and works out the smoothing time, and
 * deactivate puts the local setting back.
 */
#include "game/chara/control/controller_network.h"

#include <cmath>

#include "engine/online/matching.h"
#include "game/chara/damage/chara_collision.h"
#include "game/net/net_task.h"

namespace vask {

namespace {

using ovn::math::PoseInterpolator;
using ovn::math::PoseRef;
using ovn::math::Vector4;

// The class bit of model actors, the ones whose move collision snaps.
constexpr std::uint32_t kModelClass = 0x400;

// The test is negated so that a NaN, which compares false with everything, is refused along with
// infinities and oversized values; w is not looked at.
bool usable(const Vector4& v) {
  for (float value : {v.x, v.y, v.z}) {
    if (!(std::fabs(value) <= Controller_NETWORK::kLargestValue)) return false;
  }
  return true;
}

}  // namespace

PoseRef Controller_NETWORK::pose() const {
  ControllerOwner* owner = ownerView();
  return owner && owner_.isAlive() ? owner->getPose() : PoseRef{};
}

CharaMoveCollision* Controller_NETWORK::liveMoveCollision() const {
  ControllerOwner* owner = ownerView();
  return owner && owner_.isAlive() ? owner->getMoveCollision() : nullptr;
}

void Controller_NETWORK::onUpdate(float dt) {
  if (ControllerOwner* owner = ownerView(); owner && (owner->getClassBits() & kModelClass)) {
    if (CharaMoveCollision* body = owner->getMoveCollision()) body->setSnapOn(false);
  }
  clearInput();
  const NetTask* net = NetTask::getInstance();
  if (net && net->getSessionFlag()) interpolator_.update(pose(), dt);
}

void Controller_NETWORK::deactivate() {
  if (CharaMoveCollision* body = liveMoveCollision()) {
    body->setGravityOn(false);
    body->setMask(kLocalMask);
  }
}

void Controller_NETWORK::activate() {
  if (CharaMoveCollision* body = liveMoveCollision()) {
    body->setGravityOn(true);
    body->setMask(kRemoteMask);
  }
  updateInterpolationTime();
}

bool Controller_NETWORK::receiveState(const Vector4& position, const Vector4& rotation, bool snap) {
  if (!usable(position) || !usable(rotation)) return false;
  const PoseRef character = pose();
  interpolator_.start(character, position, rotation, snap);
  // Offline no step runs: a state that is not smoothed is taken now, or it
  // would never arrive.
  if (!PoseInterpolator::isSmoothingAllowed()) interpolator_.update(character, 0.0f);
  return true;
}

void Controller_NETWORK::updateInterpolationTime() {
  ControllerOwner* owner = ownerView();
  const std::int32_t member = owner ? owner->getNetIndex() : -1;
  // An actor without a member leaves here, before the reset, so a smoothing under way goes on
  // undisturbed.
  if (member < 0) return;
  float ms = -1.0f;
  const ovn::Matching* session = ovn::Matching::getInstance();
  if (session && !session->isOwnIndex(member)) {
    // A latency of 40 gives 24, raised to 30; 100 gives 60, stored as 0.06 s. A negative answer
    // stays negative and takes the default below.
    ms = session->getMemberLatency(member) * kLatencyShare;
    if (ms >= 0.0f && ms < kShortestTimeMs) ms = kShortestTimeMs;
  }
  if (ms < 0.0f) {
    const NetTask* net = NetTask::getInstance();
    ms = net && net->errorState() == kSlowErrorState ? kErrorTimeMs : kShortestTimeMs;
  }
  interpolator_.reset();
  interpolator_.setDuration(ms / 1000.0f);
}

}  // namespace vask
