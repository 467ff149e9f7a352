/*
 * Counts the battle clock locally on each member and corrects it from the host. Each frame first
 * sends or shows the clock, then steps a small state machine that counts only once the gauge has
 * finished opening. Messages drive that machine and only set state; the next execute acts on it. A
 * received packet overwrites the elapsed time and the limit together, so the frame after it counts
 * on from the host's values.
 */
#include "game/flow/team_point_manager.h"

#include <cmath>
#include <cstring>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/online/matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/net/online_battle_services.h"

namespace vask {
namespace {

TeamPointManager* teamPointManagerInstance = nullptr;

constexpr std::int32_t kCodeClose = 1;
constexpr std::int32_t kCodeEnd = 35;
constexpr std::int32_t kCodeStart = 220060;
constexpr std::int32_t kCodeWarning = 220061;
constexpr std::int32_t kCodeStop = 220073;

// The packet manager takes a plain function, so this one finds the instance through the file's
// pointer and drops the packet when there is none.
void receiveClock(std::int32_t sender, const void* payload, std::uint32_t length) {
  if (teamPointManagerInstance) teamPointManagerInstance->applyClock(sender, payload, length);
}

// The network battle runs (the online game task's session flag).
bool battleSessionRuns() {
  const NetTask* net = NetTask::getInstance();
  return net && net->getSessionFlag();
}

}  // namespace

TeamPointManager* TeamPointManager::create(ovn::TaskBase* parent, std::uint32_t timeLimit) {
  // With an instance already there, timeLimit is ignored and the running clock keeps its own
  // limit.
  if (!teamPointManagerInstance && parent)
    teamPointManagerInstance = new (kOnlineManagerTag) TeamPointManager(parent, timeLimit);
  return teamPointManagerInstance;
}

TeamPointManager* TeamPointManager::getInstance() { return teamPointManagerInstance; }

TeamPointManager::TeamPointManager(ovn::TaskBase* parent, std::uint32_t timeLimit)
    : TaskBase(parent, "PlayerInfoManager", 0, 0),
      timeLimit_(timeLimit),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {
  teamPointManagerInstance = this;
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeClock, &receiveClock);
}

TeamPointManager::~TeamPointManager() {
  // Only the registered instance takes the receiver away, so destroying another one would not cut
  // off its packets.
  if (teamPointManagerInstance == this) {
    teamPointManagerInstance = nullptr;
    OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeClock, nullptr);
  }
}

bool TeamPointManager::applyClock(std::int32_t sender, const void* payload, std::uint32_t length) {
  // The length is tested before the payload is read; both copies below rely on the full 8 bytes.
  if (length != kPacketSize || !payload || !isSessionHostMember(sender) || !battleSessionRuns()) return false;
  float elapsed = 0.0f;
  std::uint32_t limit = 0;
  std::memcpy(&elapsed, payload, 4);
  std::memcpy(&limit, static_cast<const std::uint8_t*>(payload) + 4, 4);
  // Tested before either member is written, so a refused packet leaves the clock as it was.
  if (!std::isfinite(elapsed) || elapsed < 0.0f) return false;
  elapsed_ = elapsed;
  timeLimit_ = limit;
  return true;
}

// Ready on the third call, and on each later one.
bool TeamPointManager::query() {
  // 0 -> 1; 1 -> 2 once the gauge has loaded; 2 -> 3; 3: ready.
  if (loadState_ < 3) ++loadState_;
  return loadState_ == 3;
}

void TeamPointManager::syncAndShow(float dt) {
  syncAccumulator_ += dt;
  if (syncAccumulator_ >= kSyncInterval) {
    // Restarts from zero, so the excess is dropped: 0.75 + 0.5 gives 1.25, sends, and counts again
    // from 0.
    syncAccumulator_ = 0.0f;
    if (battleSessionRuns() && isSessionHost()) {
      std::uint8_t packet[kPacketSize];
      std::memcpy(packet, &elapsed_, 4);
      std::memcpy(packet + 4, &timeLimit_, 4);
      OnetimePacketManager::send(ovn::Matching::kAllMembers, OnetimePacketManager::kTypeClock, kPacketSize, packet);
    }
  }
  const OnlineBattleServices& services = onlineBattleServices();
  if (services.setClockGaugeTime) {
    // With a limit the gauge shows the time left (limit 300, elapsed 12.5: 287.5), without one the
    // time gone.
    services.setClockGaugeTime(timeLimit_ != 0 ? static_cast<float>(timeLimit_) - elapsed_ : elapsed_);
  }
}

void TeamPointManager::execute(float dt) {
  syncAndShow(dt);
  if (!shown_ || !visible_) return;
  const OnlineBattleServices& services = onlineBattleServices();
  // Without the service the state reads 0, which counts as settled, so opening and closing still
  // finish.
  const std::int32_t gauge = services.clockGaugeState ? services.clockGaugeState() : 0;
  const bool gaugeSettled = gauge != 1 && gauge != 5;
  if (state_ == kOpening && gaugeSettled) {
    // Counting starts on the next frame, as this one only changes the state.
    state_ = kRunning;
  } else if (state_ == kClosing && gaugeSettled) {
    state_ = kHidden;
    shown_ = false;
  } else if (state_ == kRunning) {
    advance(dt);
  }
}

// A paused clock does not advance, but the host still sends it and the gauge is still fed.
void TeamPointManager::executePaused(float dt) { syncAndShow(dt); }

void TeamPointManager::advance(float dt) {
  if (!running_) return;
  elapsed_ += dt;
  if (timeLimit_ == 0) return;
  const float limit = static_cast<float>(timeLimit_);
  if (elapsed_ > limit || forceEnd_) {
    // Held at the limit, the clock passes it again on the next frame with a positive dt, so an end
    // not sent for lack of a session is tried again; timeUpSent_ stops repeats.
    elapsed_ = limit;
    if (!timeUpSent_ && battleSessionRuns()) {
      timeUpSent_ = true;
      const std::int32_t routing = message::hostRouting();
      message::sendMessage({1, kCodeEnd, 0}, routing, false, {});
    }
  } else if (!warned_ && elapsed_ >= limit - kWarningSeconds) {
    warned_ = true;
    message::appendData data;
    data.intsA.push(5);
    message::sendMessage({2048, kCodeWarning, 0}, message::ROUTE_LOCAL, false, data);
  }
}

void TeamPointManager::onMessage(const message::messageData& message) {
  const OnlineBattleServices& services = onlineBattleServices();
  switch (message.code) {
    case kCodeStart:
      shown_ = true;
      state_ = kOpening;
      elapsed_ = 0.0f;
      forceEnd_ = false;
      if (services.openClockGauge) services.openClockGauge(true);
      break;
    // Takes effect in advance, which returns before reading it when there is no limit.
    case kCodeStop: forceEnd_ = true; break;
    case kCodeClose:
      state_ = kClosing;
      if (services.openClockGauge) services.openClockGauge(false);
      break;
    case online_code::kEventStart:
    case online_code::kSuspend: visible_ = false; break;
    case online_code::kEventEnd:
    case online_code::kResume: visible_ = true; break;
    default: break;
  }
}

}  // namespace vask
