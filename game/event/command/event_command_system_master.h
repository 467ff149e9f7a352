#pragma once
// The system commands that tie an event to other event content.
//
//   "system_PlayMasterInOut" (master actor, player actor, in, variant):
//       switches to "SYS_PLAY_MASTER_IN" (in) or "SYS_PLAY_MASTER_OUT" with
//       "SYS_EVT_MASTER" and "SYS_EVT_INOUTMASTER_PLAYER" replaced by the two
//       actors' names and the argument (2, 7) holding the variant's two
//       floats (0: 0.2, 0.0; 1: 0.5, 1.2; 2: 0.3, -0.9) as their bit
//       patterns, and waits for it to end. Without either actor, or with a
//       variant outside 0 to 2, no script runs and the command is done.
//       Skipped before it started, it runs nothing and leaves the master
//       hidden (in) or shown (out).
//   "system_startEncounterEvent" (actor, talk event, play talk): the
//       encounter manager's first meeting of the character actor's
//       character (actors of kinds 0, 1, 2 and 14 only).
//   "system_setAutoStartENEventFlag" (entry name, enable): the territory's
//       entries of that name may (true) or may not start their events by
//       themselves.
//   "system_waitEvent3dMarker" (3D event, marker): holds the event until
//       that 3D event has passed the marker or neither plays nor waits.
//       Placeholder names resolve to the player's own 3D event.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/event/command/event_command_system.h"

namespace vask {

class EventCommandSystem_PlayMasterInOut final : public EventCommandSystemScriptBase {
public:
  static constexpr std::int32_t kKind = 68;
  static constexpr std::int32_t kActorKind = 14;
  static constexpr const char* kScriptIn = "SYS_PLAY_MASTER_IN";
  static constexpr const char* kScriptOut = "SYS_PLAY_MASTER_OUT";
  static constexpr const char* kMasterKey = "SYS_EVT_MASTER";
  static constexpr const char* kPlayerKey = "SYS_EVT_INOUTMASTER_PLAYER";
  static constexpr std::int32_t kArgumentCategory = 2;
  static constexpr std::int32_t kArgumentKind = 7;
  static constexpr std::int32_t kVariantCount = 3;
  static constexpr float kVariants[kVariantCount][2] = {{0.2f, 0.0f}, {0.5f, 1.2f}, {0.3f, -0.9f}};

  EventCommandSystem_PlayMasterInOut(const char* masterActor, const char* playerActor, bool in, std::int32_t variant);
  // Registers both actors with the current task (kind 14).
  static void CreateCommand(const char* masterActor, const char* playerActor, bool in, std::int32_t variant);
  void runHook(bool skipping) override;
  bool onSkip() override;

  std::int32_t isIn_;
  std::uint32_t masterActorNameId_;
  std::uint32_t playerActorNameId_;
  std::int32_t variant_;
};

class EventCommandSystem_StartEncounterEvent final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 58;
  static constexpr std::int32_t kActorKind = 14;
  EventCommandSystem_StartEncounterEvent(const char* actor, const char* talkEvent, bool playTalk);
  static void CreateCommand(const char* actor, const char* talkEvent, bool playTalk);
  void start() override { play(false); }
  bool onSkip() override;

  std::uint32_t actorNameId_;
  ovn::SimpleString talkEventName_;
  bool playTalk_;

private:
  void play(bool skipping);
};

class EventCommandSystem_SetAutoStartENEventFlag final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 59;
  EventCommandSystem_SetAutoStartENEventFlag(const char* target, bool enable);
  static void CreateCommand(const char* target, bool enable);
  void start() override;

  std::uint32_t targetNameId_;
  bool enable_;
};

class EventCommandSystem_WaitEvent3dMarker final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 14;
  EventCommandSystem_WaitEvent3dMarker(const char* event3dName, const char* markerName);
  static void CreateCommand(const char* event3dName, const char* markerName);
  bool update(float dt) override;

  std::uint32_t event3dNameId_;
  std::uint32_t markerNameId_;
};

}  // namespace vask
