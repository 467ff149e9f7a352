/*
 * Steps the online services once per frame from a single task and answers the game's questions
 * about the network state. execute hands out the packets that have queued up, and postExecute
 * updates each service that exists. The static queries and the pose smoothing callback read the
 * one instance through taskInstance, which create sets and the destructor clears. Stage sequence
 * and online game sit above this layer and are reached only through two installed function
 * pointers.
 */
#include "game/net/net_task.h"

#include <algorithm>

#include "engine/app/message/message_network.h"
#include "engine/app/timer.h"
#include "engine/core/pose_interpolator.h"
#include "engine/online/matching.h"
#include "engine/online/matching_adhoc.h"
#include "engine/online/matching_internet.h"
#include "engine/online/msg_dialog.h"
#include "engine/online/np_basic.h"
#include "engine/online/packet_manager.h"
#include "engine/online/send_data.h"
#include "engine/online/system_services.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_tasks.h"
#include "game/net/online_game.h"
#include "game/net/sync_state_queue.h"

namespace vask {

namespace {
NetTask* taskInstance = nullptr;
NetTask::StageOnlineQuery stageOnlineQuery = nullptr;
NetTask::OnlineGameCreator onlineGameCreator = nullptr;
// Children of the network task distribute their draw phase.
constexpr std::uint32_t kNetTaskParallelMask = 8;

// The pose interpolator calls this through the pointer the constructor installs. taskInstance is
// stored only after the constructor returns, so the answer is false until then.
bool sessionFlagSet() { return taskInstance && taskInstance->getSessionFlag() != 0; }

// The local-network or the internet session exists.
bool directSessionExists() {
  return ovn::MatchingAdhoc::getAdhocInstance() != nullptr || ovn::MatchingInternet::getInternetInstance() != nullptr;
}
}  // namespace

NetTask* NetTask::create(ovn::TaskBase* parent) {
  if (!taskInstance && parent) taskInstance = new ("NetTask") NetTask(parent);
  return taskInstance;
}

NetTask* NetTask::getInstance() { return taskInstance; }

bool NetTask::isOnlineActive() {
  if (taskInstance && (taskInstance->onlineFlags_[0] || taskInstance->onlineFlags_[1])) return true;
  const StageOnlineQuery query = stageOnlineQuery;
  return query && query();
}

void NetTask::setStageOnlineQuery(StageOnlineQuery query) { stageOnlineQuery = query; }

void NetTask::setOnlineGameCreator(OnlineGameCreator create) { onlineGameCreator = create; }

void NetTask::setSessionKind(std::int32_t kind) {
  if (kind == kModeLan || kind == kModeSteam) mode_ = kind;
  // Tested before the creator runs: that call may make the OnlineGame, and the phase of an earlier
  // match would then stay.
  if (!OnlineGame::getInstance()) matchPhase_ = 0;
  if (onlineGameCreator) onlineGameCreator(this);
}

void NetTask::markSessionEnding() {
  if (NetMatching* match = NetMatching::getInstance()) {
    match->setAbortRequest(true);
    match->setLeaveRequest(true);
  }
}

bool NetTask::isChatRestricted() {
  if (!directSessionExists()) return false;
  // A missing NpBasic counts as unrestricted, and that answer is kept like a real one until it is
  // cleared or replaced. Without a session nothing is asked or kept.
  if (!chatAsked_) {
    const ovn::NpBasic* basic = ovn::NpBasic::getInstance();
    chatRestricted_ = basic && basic->isChatRestricted() ? 1 : 0;
    chatAsked_ = 1;
  }
  return chatRestricted_ != 0;
}

bool NetTask::isTextRestricted() const { return directSessionExists() && textRestricted_ != 0; }

void NetTask::clearRestrictionAnswers() { chatRestricted_ = chatAsked_ = textRestricted_ = textAsked_ = 0; }

void NetTask::keepChatRestriction(bool restricted) {
  chatRestricted_ = restricted ? 1 : 0;
  chatAsked_ = 1;
}

void NetTask::showNetworkError(std::int32_t code) {
  lastError_ = code;
  NetErrorTask::create(this, code);
}

float sessionSeconds(const ovn::Timer* timer, float dt) {
  const ovn::FPSTimer* frames = timer ? timer->fpsTimer_ : nullptr;
  if (!frames || !frames->fixedStepMode_) return dt;
  // A measured rate of zero gives 0 seconds instead of a division by zero. At 50 frames per second
  // and a multiplier of 1 the frame lasts 0.02 s, before the cap.
  const float measured = frames->measuredFps_ > 0.0f ? 1.0f / frames->measuredFps_ : 0.0f;
  return std::min(measured * timer->timeMultiplier_, ovn::Timer::kMaxGameDelta);
}

bool NetTask::isSessionActive() { return isOnlineActive() || (taskInstance && taskInstance->sessionFlag_); }

NetTask::NetTask(ovn::TaskBase* parent) : ovn::TaskBase(parent, "NetTask", 0, kNetTaskParallelMask) {
  ovn::NpBasic::createInstance(nullptr);
  message::setNetTaskHostFlag(&hostFlag_);
  ovn::math::PoseInterpolator::setSessionQuery(&sessionFlagSet);
  jux::QdrCes::createInstance();
}

void NetTask::execute(float) {
  // Packets received since the last frame reach their receivers here, on
  // the task thread.
  EventPacketManager::deliverQueued();
  SyncStateQueue::deliver();
}

void NetTask::postExecute(float dt) {
  if (NetMatching* match = NetMatching::getInstance()) {
    // The timer holds its value while no NetMatching exists. It restarts at 0 and drops the
    // overshoot: 59.99 s plus a 0.02 s frame passes 60, ticks once and leaves 0, not 0.01.
    serviceTimer_ += dt;
    if (serviceTimer_ > kServicePeriod) {
      serviceTimer_ = 0.0f;
      if (jux::SystemService* system = jux::SystemService::getInstance()) system->tick();
    }
    match->update(dt);
  }
  if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->update(dt);
  if (ovn::Matching* session = ovn::Matching::getInstance()) {
    session->update(sessionSeconds(ovn::Timer::getInstance(), dt));
  }
  if (ovn::SendDataManager* bulk = ovn::SendDataManager::getInstance()) bulk->update(dt);
  if (ovn::MsgDialog* dialog = ovn::MsgDialog::getInstance()) dialog->update();
  ++frameCount_;
}

NetTask::~NetTask() {
  ovn::NpBasic::destroyInstance();
  // The message system holds the address of hostFlag_, a member of this object, so it has to be
  // withdrawn before the memory goes.
  if (taskInstance == this) {
    taskInstance = nullptr;
    message::setNetTaskHostFlag(nullptr);
    ovn::math::PoseInterpolator::setSessionQuery(nullptr);
  }
  jux::QdrCes::destroyInstance();
}

namespace {
// Packets carry an index into this table, so all machines of a match need the same order; moving
// an entry changes the hero an index names. Index 3 is kind 6, while kinds 18 to 20 are absent and
// heroIndexOf gives -1 for them.
constexpr std::int32_t kHeroOrder[NetTask::kHeroOrderCount] = {1,  2,  3,  6,  11, 10, 9,  4,  7,  13, 12, 5,  14, 16,
                                                               8,  15, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 17};
}  // namespace

std::int32_t NetTask::heroKindAt(std::int32_t index) {
  return index >= 0 && index < kHeroOrderCount ? kHeroOrder[index] : -1;
}

std::int32_t NetTask::heroIndexOf(std::int32_t kind) {
  for (std::int32_t i = 0; i < kHeroOrderCount; ++i) {
    if (kHeroOrder[i] == kind) return i;
  }
  return -1;
}

}  // namespace vask
