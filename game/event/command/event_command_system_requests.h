#pragma once
// The system commands that send the stage's rules and the running scene a
// request and keep no state of their own. Every post is local and queued,
// and nothing is posted without the message system.
//
// Mission targets, gadgets and appearing characters (each done in the frame
// it starts):
//   "system_AddMissionTargetCharaDefeat" (character id): 200036 {1024;
//       ints: name id of the character's name}.
//   "system_AddMissionTargetGetArea" (area tag, option): 200035 {1024; ints:
//       the tag's area name id (0 unregistered); bytes: option}.
//   "system_AddMissionTargetDestructGimmick" (ignored, ignored): 160012 on
//       1024 (the side missions' and territory works' mask, not 256), no
//       payload.
//   The three withdraw their target when their event task releases them,
//   whether or not they started: 200038 on 1024, no payload.
//   "gadget_setActiveHeroPod" (pod name, active): 40087 {4; ints: name id
//       of the pod, 0 active / 1 not}; a skip posts it again.
//   "territory_RequestAppearCharacter" (character id, area tag, spawn name,
//       value): 200043 {1024; ints: name id of the character's name (0 for
//       none), the tag's area name id, name id of the spawn name (0 empty);
//       floats: value}.
//
// Next stage, sequence, achievements and the online match:
//   "system_SetNextStageId" (stage name): 68 {1; ints: its name id}; an
//       empty name posts nothing.
//   "system_SetNextEventSequence" (sequence name, alternative exit): 69 {1;
//       ints: its name id (0 empty); bytes: the flag}.
//   "system_TrophyCheck" (kind 0 to 4): 80 {1; ints: kind}.
//   "network_SendRequestNetworkIntroStage" (step 0 to 2): 71 {1; ints: step}.
//   "network_SendRequestNetworkVsResult" (): 100045 on 32, then it keeps
//       running until its end time, a skip, an abort or the event's end.
//   "network_SetTimingSyncPoint" (): a hold; 61 {1; intsB: this machine's
//       member} to the host (here on the host or offline), then done at the
//       first 62 with tag 0 from the session's host (any local one without
//       a session): a peer cannot release the match. Offline nobody answers.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_query.h"
#include "engine/core/simple_string.h"
#include "game/event/command/event_command_system.h"

namespace vask {

class EventCommandSystem_AddMissionTargetCharaDefeat final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 75;
  static constexpr std::int32_t kCodeTarget = 200036;
  explicit EventCommandSystem_AddMissionTargetCharaDefeat(std::int32_t charaId)
      : EventCommandSystemBase(kKind), charaNameId_(getCharaNameId(charaId)) {}
  static void CreateCommand(std::int32_t charaId);
  void start() override;
  void onRelease() override;
  std::uint32_t charaNameId_;
};

class EventCommandSystem_AddMissionTargetGetArea final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 76;
  static constexpr std::int32_t kCodeTarget = 200035;
  EventCommandSystem_AddMissionTargetGetArea(const char* areaTag, bool option)
      : EventCommandSystemBase(kKind), areaNameId_(getEventAliasId(areaTag)), option_(option) {}
  static void CreateCommand(const char* areaTag, bool option);
  void start() override;
  void onRelease() override;
  std::uint32_t areaNameId_;
  bool option_;
};

class EventCommandSystem_AddMissionTargetDestructGimmick final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 77;
  static constexpr std::int32_t kCodeTarget = 160012;
  EventCommandSystem_AddMissionTargetDestructGimmick() : EventCommandSystemBase(kKind) {}
  static void CreateCommand(const char* ignored, bool ignoredFlag);
  void start() override;
  void onRelease() override;
};

class EventCommandSystem_SetActiveHeroPod final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 77;
  static constexpr std::int32_t kCodeHeroPod = 40087;
  EventCommandSystem_SetActiveHeroPod(const char* podName, bool active);
  static void CreateCommand(const char* podName, bool active);
  void start() override;
  bool onSkip() override;
  std::uint32_t podNameId_;
  bool active_;
};

class EventCommandSystem_AppearCharacter final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 85;
  static constexpr std::int32_t kCodeAppear = 200043;
  EventCommandSystem_AppearCharacter(std::int32_t charaId, const char* areaTag, const char* spawnName, float value);
  static void CreateCommand(std::int32_t charaId, const char* areaTag, const char* spawnName, float value);
  void start() override;
  ovn::SimpleString charaName_;
  std::uint32_t areaNameId_;
  ovn::SimpleString spawnName_;
  float value_;
};

class EventCommandSystem_SetNextStageId final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 86;
  static constexpr std::int32_t kCodeNextStage = 68;
  explicit EventCommandSystem_SetNextStageId(const char* stageName)
      : EventCommandSystemBase(kKind), stageName_(stageName ? stageName : "") {}
  static void CreateCommand(const char* stageName);
  void start() override;
  ovn::SimpleString stageName_;
};

class EventCommandSystem_SetNextEventSequence final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 83;
  static constexpr std::int32_t kCodeNextSequence = 69;
  EventCommandSystem_SetNextEventSequence(const char* sequenceName, bool altExit);
  static void CreateCommand(const char* sequenceName, bool altExit);
  void start() override;
  std::uint32_t sequenceNameId_;
  bool altExit_;
};

class EventCommandSystem_TrophyCheck final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 82;
  static constexpr std::int32_t kCodeTrophy = 80;
  explicit EventCommandSystem_TrophyCheck(std::int32_t kind) : EventCommandSystemBase(kKind), trophyKind_(kind) {}
  static void CreateCommand(std::int32_t kind);
  void start() override;
  std::int32_t trophyKind_;
};

class EventCommandSystem_SendRequestNetworkStageIntro final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 84;
  static constexpr std::int32_t kCodeIntro = 71;
  explicit EventCommandSystem_SendRequestNetworkStageIntro(std::int32_t step)
      : EventCommandSystemBase(kKind), introStep_(step) {}
  static void CreateCommand(std::int32_t step);
  void start() override;
  std::int32_t introStep_;
};

class EventCommandSystem_SendRequestNetworkVsResult final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 81;
  static constexpr std::int32_t kCodeVsResult = 100045;
  EventCommandSystem_SendRequestNetworkVsResult() : EventCommandSystemBase(kKind) {}
  static void CreateCommand();
  void start() override;
  bool update(float) override { return false; }
};

class EventCommandSystem_SetNetworkTimingSyncPoint final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 80;
  static constexpr std::int32_t kCodeReached = 61;
  static constexpr std::int32_t kCodeRelease = 62;
  EventCommandSystem_SetNetworkTimingSyncPoint();
  static void CreateCommand();
  void start() override;
  bool update(float) override { return syncQuery_.isComplete(); }
  MessageQuery syncQuery_;
};

}  // namespace vask
