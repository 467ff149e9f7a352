/*
 * Turns script calls into messages for the mission rules, the gadgets, the scene and the stage
 * control. CreateCommand pushes a command with the script's arguments, the constructor keeps what
 * it needs of them, and start() packs and sends the values. The mission target commands also send
 * a withdrawal when they are released. The network sync point is the one command here that listens
 * as well: its start() prepares a query before it reports this machine's arrival, and the query's
 * completion ends the command.
 */
#include "game/event/command/event_command_system_requests.h"

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_packing.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/online/matching.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

constexpr std::int32_t kMaskRules = 1024;
constexpr std::int32_t kMaskGadget = 4;
constexpr std::int32_t kMaskScene = 1;
constexpr std::int32_t kMaskStageControl = 32;
constexpr std::int32_t kCodeWithdrawTargets = 200038;

// Sends a header without payload. Without a message system the request is silently dropped, so a
// start or a release at that time does nothing. The header's third value is the tag, 0 for the
// plain requests.
void postEmpty(std::int32_t mask, std::int32_t code) {
  if (!message::MessageSystem::getInstance()) return;
  message::sendMessageData({mask, code, 0}, message::ROUTE_LOCAL, false);
}

// The caller fills the data before this guard runs, so without the message system it is built and
// dropped. Values are kept in separate lists by type: the order of pushes matters within one type,
// not between types.
void systemRequestsPost(std::int32_t mask, std::int32_t code, const message::appendData& data) {
  if (!message::MessageSystem::getInstance()) return;
  message::sendMessage({mask, code, 0}, message::ROUTE_LOCAL, false, data);
}

// 0 stands for "no name" in the messages, so an empty name is not hashed. The null test must come
// first, because name[0] would read through the pointer.
std::uint32_t systemRequestsNameIdOf(const char* name) { return name && name[0] != '\0' ? ovn::crc32String(name) : 0; }

// One withdrawal serves all three kinds of target. It carries neither id nor kind, so the message
// itself cannot say which target is meant.
void withdrawTargets() {
  postEmpty(kMaskRules, kCodeWithdrawTargets);
  echoStep("event system: mission target withdrawn");
}

}  // namespace

// ---- Mission targets ----

void EventCommandSystem_AddMissionTargetCharaDefeat::CreateCommand(std::int32_t charaId) {
  // The values after the type's name go to the constructor, which here turns the character id into
  // a name id, so start() needs no character lookup.
  pushSystemCommand<EventCommandSystem_AddMissionTargetCharaDefeat>("EventCommandSystem_AddMissionTargetCharaDefeat",
                                                                    charaId);
}

void EventCommandSystem_AddMissionTargetCharaDefeat::start() {
  message::appendData data;
  data.pushId(charaNameId_);
  systemRequestsPost(kMaskRules, kCodeTarget, data);
}

// Tied to the release and not to start(): the command is done in one frame, and a withdrawal there
// would cancel the target as soon as it was posted.
void EventCommandSystem_AddMissionTargetCharaDefeat::onRelease() { withdrawTargets(); }

void EventCommandSystem_AddMissionTargetGetArea::CreateCommand(const char* areaTag, bool option) {
  pushSystemCommand<EventCommandSystem_AddMissionTargetGetArea>("EventCommandSystem_AddMissionTargetGetArea", areaTag,
                                                                option);
}

// The tag was resolved when the command was built, so an alias registered later does not reach
// this message. An unresolved tag is not held back; it goes out with id 0.
void EventCommandSystem_AddMissionTargetGetArea::start() {
  message::appendData data;
  data.pushId(areaNameId_);
  data.pushBool(option_);
  systemRequestsPost(kMaskRules, kCodeTarget, data);
  echoStep("event system: mission target area %08x", static_cast<unsigned>(areaNameId_));
}

void EventCommandSystem_AddMissionTargetGetArea::onRelease() { withdrawTargets(); }

// Both script arguments are dropped here, so the message tells the rules nothing about a
// particular gimmick.
void EventCommandSystem_AddMissionTargetDestructGimmick::CreateCommand(const char*, bool) {
  pushSystemCommand<EventCommandSystem_AddMissionTargetDestructGimmick>(
      "EventCommandSystem_AddMissionTargetDestructGimmick");
}

void EventCommandSystem_AddMissionTargetDestructGimmick::start() {
  postEmpty(kMaskRules, kCodeTarget);
  echoStep("event system: mission target gimmick");
}

void EventCommandSystem_AddMissionTargetDestructGimmick::onRelease() { withdrawTargets(); }

// ---- Hero pods and appearing characters ----

EventCommandSystem_SetActiveHeroPod::EventCommandSystem_SetActiveHeroPod(const char* podName, bool active)
    : EventCommandSystemBase(kKind), podNameId_(ovn::crc32String(podName ? podName : "")), active_(active) {}

void EventCommandSystem_SetActiveHeroPod::CreateCommand(const char* podName, bool active) {
  pushSystemCommand<EventCommandSystem_SetActiveHeroPod>("EventCommandSystem_SetActiveHeroPod", podName, active);
}

void EventCommandSystem_SetActiveHeroPod::start() {
  message::appendData data;
  data.pushId(podNameId_);
  // The value is the reverse of the flag: an active pod sends 0. Pushing active_ as it stands
  // would swap the two states for the receiver.
  data.pushInt(active_ ? 0 : 1);
  systemRequestsPost(kMaskGadget, kCodeHeroPod, data);
}

// The pod's switch is sent at a skip whether or not it started: a skip
// after the start sends it once more.
bool EventCommandSystem_SetActiveHeroPod::onSkip() {
  // start() rebuilds the whole message from the members, so a repeated post carries the same pod
  // and state as the first.
  start();
  return true;
}

// A character without a name gives null, which becomes an empty name and later id 0. The area tag
// is resolved now, while the spawn name stays text until start().
EventCommandSystem_AppearCharacter::EventCommandSystem_AppearCharacter(std::int32_t charaId, const char* areaTag,
                                                                       const char* spawnName, float value)
    : EventCommandSystemBase(kKind),
      areaNameId_(getEventAliasId(areaTag)),
      spawnName_(spawnName ? spawnName : ""),
      value_(value) {
  const char* name = getCharaName(charaId);
  charaName_.assignCStr(name ? name : "");
}

void EventCommandSystem_AppearCharacter::CreateCommand(std::int32_t charaId, const char* areaTag,
                                                       const char* spawnName, float value) {
  pushSystemCommand<EventCommandSystem_AppearCharacter>("EventCommandSystem_AppearCharacter", charaId, areaTag,
                                                        spawnName, value);
}

void EventCommandSystem_AppearCharacter::start() {
  // The three ids share one type, so the receiver can tell them apart by position alone:
  // character, area, spawn name.
  message::sendMessageIntsFloat({kMaskRules, kCodeAppear, 0}, message::ROUTE_LOCAL, false,
                                message::idToInt(systemRequestsNameIdOf(charaName_.c_str())),
                                message::idToInt(areaNameId_),
                                message::idToInt(systemRequestsNameIdOf(spawnName_.c_str())), value_);
}

// ---- Next stage, sequence and achievements ----

void EventCommandSystem_SetNextStageId::CreateCommand(const char* stageName) {
  pushSystemCommand<EventCommandSystem_SetNextStageId>("EventCommandSystem_SetNextStageId", stageName);
}

void EventCommandSystem_SetNextStageId::start() {
  // Without this test the id of an empty string would go out as if it were a stage. The next
  // sequence differs: its empty name is posted as id 0.
  if (stageName_.empty()) return;
  message::appendData data;
  data.pushId(ovn::crc32String(stageName_.c_str()));
  systemRequestsPost(kMaskScene, kCodeNextStage, data);
}

EventCommandSystem_SetNextEventSequence::EventCommandSystem_SetNextEventSequence(const char* sequenceName, bool altExit)
    : EventCommandSystemBase(kKind), sequenceNameId_(systemRequestsNameIdOf(sequenceName)), altExit_(altExit) {}

void EventCommandSystem_SetNextEventSequence::CreateCommand(const char* sequenceName, bool altExit) {
  pushSystemCommand<EventCommandSystem_SetNextEventSequence>("EventCommandSystem_SetNextEventSequence ", sequenceName,
                                                             altExit);
}

void EventCommandSystem_SetNextEventSequence::start() {
  message::appendData data;
  data.pushId(sequenceNameId_);
  data.pushBool(altExit_);
  systemRequestsPost(kMaskScene, kCodeNextSequence, data);
}

void EventCommandSystem_TrophyCheck::CreateCommand(std::int32_t kind) {
  pushSystemCommand<EventCommandSystem_TrophyCheck>("EventCommandSystem_TrophyCheck", kind);
}

// The kind goes out exactly as the script gave it; its range is not checked on the way.
void EventCommandSystem_TrophyCheck::start() {
  message::appendData data;
  data.pushInt(trophyKind_);
  systemRequestsPost(kMaskScene, kCodeTrophy, data);
}

// ---- The online match ----

void EventCommandSystem_SendRequestNetworkStageIntro::CreateCommand(std::int32_t step) {
  pushSystemCommand<EventCommandSystem_SendRequestNetworkStageIntro>("EventCommandSystem_SendRequestNetworkStageIntro",
                                                                     step);
}

// The scene's mask is shared with the stage, sequence and trophy requests. The code alone
// separates them, so no two may use the same one.
void EventCommandSystem_SendRequestNetworkStageIntro::start() {
  message::appendData data;
  data.pushInt(introStep_);
  systemRequestsPost(kMaskScene, kCodeIntro, data);
}

void EventCommandSystem_SendRequestNetworkVsResult::CreateCommand() {
  pushSystemCommand<EventCommandSystem_SendRequestNetworkVsResult>("EventCommandSystem_SendRequestNetworkVsResult");
}

// Goes to the stage control's mask, unlike the intro request, which goes to the scene.
void EventCommandSystem_SendRequestNetworkVsResult::start() { postEmpty(kMaskStageControl, kCodeVsResult); }

EventCommandSystem_SetNetworkTimingSyncPoint::EventCommandSystem_SetNetworkTimingSyncPoint()
    : EventCommandSystemBase(kKind), syncQuery_(kMaskScene, 0) {
  hold_ = true;
  // Only the session's host releases the match; offline (or without a
  // session) the release is this machine's own.
  syncQuery_.setFilter([](const message::messageData& answer) {
    // Session and role are looked up for each answer, not when the command is built, so a change
    // of host while waiting counts. The filter is set once, here; start() resets the query without
    // setting it again and so relies on the reset leaving it in place.
    const ovn::Matching* session = ovn::Matching::getInstance();
    if (!session || message::isHostOrOffline()) return true;
    return answer.data.sender == session->getHostIndex();
  });
}

void EventCommandSystem_SetNetworkTimingSyncPoint::CreateCommand() {
  pushSystemCommand<EventCommandSystem_SetNetworkTimingSyncPoint>("EventCommandSystem_SetNetworkTimingSyncPoint");
}

void EventCommandSystem_SetNetworkTimingSyncPoint::start() {
  const std::int32_t member = message::getNetworkSenderId();
  syncQuery_.reset();
  // The codes and the mode are set before the report is sent, so the query already knows which
  // answer to take when one arrives.
  syncQuery_.setRequestCode(kCodeReached);
  syncQuery_.setAnswerCode(kCodeRelease);
  syncQuery_.setMode(MessageQuery::MODE_FIRST);
  if (!message::MessageSystem::getInstance()) return;
  message::appendData data;
  // The member goes into the second int list, not the one pushInt fills; the receiver has to read
  // it from there.
  data.intsB.push(member);
  // Category and tag come from the query itself, so report and awaited answer stay matched. A host
  // or offline machine reports to itself; a peer, for example member 2, sends its report to the
  // host.
  message::sendMessage({syncQuery_.category(), kCodeReached, syncQuery_.tag()},
                       message::isHostOrOffline() ? message::ROUTE_LOCAL : message::ROUTE_HOST, false, data);
}

}  // namespace vask
