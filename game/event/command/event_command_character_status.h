#pragma once
// The character family's status, state and controller commands (on one
// character by name), its temporary characters, its enemy-hero unit
// commands (by unit name, through the enemy manager) and its stage
// switches (game messages). The unit commands and switches need no
// character and finish in the frame they start.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/event/command/event_command_character.h"

namespace vask {

// "character_setInvincible" (name, on): the character's invincible flag.
class EventCommandCharacter_SetInvincibleMode final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 10;
  EventCommandCharacter_SetInvincibleMode(const char* actorName, bool enable);
  static void CreateCommand(const char* actorName, bool enable);
  void start() override;
  bool enable_;
};

// "character_changeControllerMode" (name, mode): 0 no controller, 1 the
// pad, 2 the hero AI (heroes only); others nothing.
class EventCommandCharacter_SetControllerMode final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 11;
  EventCommandCharacter_SetControllerMode(const char* actorName, std::int32_t mode);
  static void CreateCommand(const char* actorName, std::int32_t mode);
  void start() override;
  std::int32_t controllerMode_;
};

// "character_generalFunction" (name, number): 0 halves a hero's hit points
// (at least 1 left); 1 waits until the player's character is another than
// at validation (or there is none), and a skip stops at it.
class EventCommandCharacter_GeneralFunction final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 12;
  static constexpr std::int32_t kWaitForCharaChange = 1;
  EventCommandCharacter_GeneralFunction(const char* actorName, std::int32_t functionNumber);
  static void CreateCommand(const char* actorName, std::int32_t functionNumber);
  bool validate() override;
  void start() override;
  bool update(float dt) override;
  std::int32_t functionNumber_;
  std::int32_t playerCharaId_ = -1;
};

// "character_stateBranchingScript" (name, state 0-3, if true, if false):
// calls one of two events by the character's territory situation. State
// 0: the second event when the character is listed in a main area; states
// 1 to 3: the first when it is present in a main area of that owner (for
// "PLAYER": when the player's area has that owner), else the second. No
// territory manager or an empty name: no event. Its check fails with
// "CharaStateId is Invalid(<state>)" outside 0 to 3, or with the call
// check's message for an event it may not call; it needs no character.
class EventCommandCharacter_StateBranchingScript final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 17;
  EventCommandCharacter_StateBranchingScript(const char* actorName, std::int32_t stateId, const char* eventIfTrue,
                                             const char* eventIfFalse);
  static void CreateCommand(const char* actorName, std::int32_t stateId, const char* eventIfTrue,
                            const char* eventIfFalse);
  bool checkAttachedActors() override;
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;
  // The event the situation chooses now; null for none.
  const ovn::SimpleString* chooseEvent() const;
  std::int32_t stateId_;
  ovn::SimpleString eventIfTrue_;
  ovn::SimpleString eventIfFalse_;
  ovn::SimpleString calledEvent_;
  std::int32_t callResult_ = -1;
};

// "character_setEventSwitch" (name, number, text): accepted, no effect.
class EventCommandCharacter_SetEventSwitch final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 19;
  explicit EventCommandCharacter_SetEventSwitch(const char* actorName) : EventCommandActorBase(kKind, actorName) {}
  static void CreateCommand(const char* actorName, std::int32_t, const char*);
};

// "character_eventFloatDamageStart" (name, source, upward, backward,
// gravity): the character is blown away from the source (relative to
// attachment 0) in its event float-damage state.
class EventCommandCharacter_EventFloatDamageStart final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 33;
  EventCommandCharacter_EventFloatDamageStart(const char* actorName, const ovn::math::Vector4& source, float upward,
                                              float backward, float gravity);
  static void CreateCommand(const char* actorName, ovn::math::Vector4 source, float upward, float backward,
                            float gravity);
  void start() override;
  ovn::math::Vector4 sourcePosition_;
  float upwardSpeed_;
  float backwardSpeed_;
  float gravity_;
};

// "character_eventDeadStart" (name): the character's event death state.
class EventCommandCharacter_EventDeadStart final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 34;
  explicit EventCommandCharacter_EventDeadStart(const char* actorName) : EventCommandActorBase(kKind, actorName) {}
  static void CreateCommand(const char* actorName);
  void start() override;
};

// "character_eventEnemySetCampColor" (name, enemy camp): the character
// joins the enemy camp (non-zero) or the player's, with its colour.
class EventCommandCharacter_EventEnemySetCampColor final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 40;
  EventCommandCharacter_EventEnemySetCampColor(const char* actorName, std::int32_t enemyCamp);
  static void CreateCommand(const char* actorName, std::int32_t enemyCamp);
  void start() override;
  std::int32_t enemyCamp_;
};

// "character_setCharaStatus" (name, operation): 1 makes the event mode's
// entry message carry the character-status byte; 3 restarts an active
// player's special-mode counter; 4 has the player's hero take its forced
// action (held until the hero has taken it) and a skip fade the screen
// back in at its end. The other operations change nothing.
class EventCommandCharacter_SetCharaStatus final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 48;
  EventCommandCharacter_SetCharaStatus(const char* actorName, std::int32_t operation);
  static void CreateCommand(const char* actorName, std::int32_t operation);
  void start() override;
  bool update(float dt) override;
  std::int32_t statusOperation_;
};

// "character_startClassChange" (name) and "character_unloadHero" (name):
// accepted, their character required, no effect.
class EventCommandCharacter_ClassChange final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 6;
  explicit EventCommandCharacter_ClassChange(const char* actorName) : EventCommandActorBase(kKind, actorName) {}
  static void CreateCommand(const char* actorName);
};

class EventCommandCharacter_UnloadHero final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 38;
  explicit EventCommandCharacter_UnloadHero(const char* actorName) : EventCommandActorBase(kKind, actorName) {}
  static void CreateCommand(const char* actorName);
};

// "character_addTemporaryCharacter" (name, hero number, costume): the
// event's own character of that name (a mob of the hero number's
// character, 302 for number 60 with a female player, costume 0 for
// character 3), spawned hidden when no mob of the name exists and removed
// with the event; later commands reach it by name. Nothing without an
// actor manager. The event's argument for kind 22 replaces the name
// (string 0), the number (int 0) and the costume (int 1).
class EventCommandCharacter_AddTemporaryCharacter final : public EventCommandBase {
public:
  static constexpr std::int32_t kKind = 22;
  static constexpr std::int32_t kMobKind = 2;
  EventCommandCharacter_AddTemporaryCharacter(const char* name, std::int32_t heroNumber, std::int32_t costume);
  static void CreateCommand(const char* name, std::int32_t heroNumber, std::int32_t costume);
  // The character id of a hero number (1 for an unlisted one).
  static std::int32_t charaIdOf(std::int32_t heroNumber);
  std::int32_t getCommandKind() const override { return kKind; }
};

// The enemy-hero unit commands, by the name id of the unit name; nothing
// for a name no unit has, or without an enemy manager.
class EventCommandCharacter_UnitBase : public EventCommandBase {
public:
  EventCommandCharacter_UnitBase(std::int32_t kind, const char* unitName);
  std::int32_t getCommandKind() const override { return kind_; }
  std::uint32_t unitNameId_;
  std::int32_t kind_;
};

// "character_startPursue" (unit): the unit's heroes pursue the player.
class EventCommandCharacter_PursueStart final : public EventCommandCharacter_UnitBase {
public:
  static constexpr std::int32_t kKind = 21;
  explicit EventCommandCharacter_PursueStart(const char* unitName) : EventCommandCharacter_UnitBase(kKind, unitName) {}
  static void CreateCommand(const char* unitName);
  void start() override;
};

// "character_setRampageLevel" (unit, level, add): the level, or the
// present one plus it, held to 0 .. 2.
class EventCommandCharacter_SetRampageLevel final : public EventCommandCharacter_UnitBase {
public:
  static constexpr std::int32_t kKind = 25;
  EventCommandCharacter_SetRampageLevel(const char* unitName, std::int32_t level, bool add);
  static void CreateCommand(const char* unitName, std::int32_t level, bool add);
  void start() override;
  std::int32_t level_;
  bool add_;
};

// "character_setDamageLockHpPercent" (unit, percent): the hit-point share
// the unit's damage stops at: a positive percent times 0.01, any other
// value as given.
class EventCommandCharacter_SetDamageLockHpPercent final : public EventCommandCharacter_UnitBase {
public:
  static constexpr std::int32_t kKind = 41;
  EventCommandCharacter_SetDamageLockHpPercent(const char* unitName, float percent);
  static void CreateCommand(const char* unitName, float percent);
  // The ratio stored for a percent.
  static float ratioOf(float percent) { return percent > 0.0f ? percent * 0.01f : percent; }
  void start() override;
  float percent_;
};

// "character_SetSVTPowerUpRender" (unit, enable, value, post, apply now,
// refresh units): the enemy heroes' power-up look; with post, 20006
// (enable) or 20005 on mask 2. Nothing at all without an enemy manager.
class EventCommandCharacter_SetSVTPowerUpRender final : public EventCommandCharacter_UnitBase {
public:
  static constexpr std::int32_t kKind = 26;
  EventCommandCharacter_SetSVTPowerUpRender(const char* unitName, bool enable, std::int32_t value, bool postMessage,
                                            bool applyNow, bool refreshUnits);
  static void CreateCommand(const char* unitName, bool enable, std::int32_t value, bool postMessage, bool applyNow,
                            bool refreshUnits);
  void start() override;
  bool enable_;
  std::int32_t value_;
  bool postMessage_;
  bool applyNow_;
  bool refreshUnits_;
};

// "character_callNoLoadHero" (unit): the unit's held-back heroes come in.
class EventCommandCharacter_CallNoLoadHero final : public EventCommandCharacter_UnitBase {
public:
  static constexpr std::int32_t kKind = 39;
  explicit EventCommandCharacter_CallNoLoadHero(const char* unitName)
      : EventCommandCharacter_UnitBase(kKind, unitName) {}
  static void CreateCommand(const char* unitName);
  void start() override;
};

// The stage switches: one game message each (blood-temple sky 20006 show /
// 20005 hide on mask 2, then 40023 [21] {flag} on mask 4 for the gadgets of
// kind 21; jamming 200059 on / 200060 off on mask 1024; sky cube 20009
// show / 20008 hide on mask 2). "character_StopPlayerMove" (stop) shares
// the base and switches the player's movement instead.
class EventCommandCharacter_SwitchBase : public EventCommandBase {
public:
  EventCommandCharacter_SwitchBase(std::int32_t kind, bool flag)
      : EventCommandBase(kCategoryCharacter), flag_(flag), kind_(kind) {}
  std::int32_t getCommandKind() const override { return kind_; }
  bool flag_;
  std::int32_t kind_;
};

class EventCommandCharacter_SetShowBloodTempleSky final : public EventCommandCharacter_SwitchBase {
public:
  static constexpr std::int32_t kKind = 36;
  static constexpr std::int32_t kGadgetKind = 21;
  explicit EventCommandCharacter_SetShowBloodTempleSky(bool show) : EventCommandCharacter_SwitchBase(kKind, show) {}
  static void CreateCommand(bool show);
  void start() override;
};

class EventCommandCharacter_SetShowJamming final : public EventCommandCharacter_SwitchBase {
public:
  static constexpr std::int32_t kKind = 37;
  explicit EventCommandCharacter_SetShowJamming(bool on) : EventCommandCharacter_SwitchBase(kKind, on) {}
  static void CreateCommand(bool on);
  void start() override;
};

class EventCommandCharacter_SetShowSkyCube final : public EventCommandCharacter_SwitchBase {
public:
  static constexpr std::int32_t kKind = 46;
  explicit EventCommandCharacter_SetShowSkyCube(bool show) : EventCommandCharacter_SwitchBase(kKind, show) {}
  static void CreateCommand(bool show);
  void start() override;
};

class EventCommandCharacter_StopPlayerMove final : public EventCommandCharacter_SwitchBase {
public:
  static constexpr std::int32_t kKind = 47;
  explicit EventCommandCharacter_StopPlayerMove(bool stop) : EventCommandCharacter_SwitchBase(kKind, stop) {}
  static void CreateCommand(bool stop);
  // An active player actor's movement off (stop) or on again; the byte it
  // had is kept.
  void start() override;
  // When the event is aborted (stopped) while this stop is still in force
  // (the player's movement is off), the player gets back the byte this
  // command found: an event cut short between its stop and its own release
  // of the movement does not leave the player unable to move.
  void onRelease() override;

private:
  bool changed_ = false;
  bool before_ = true;
};

// "enemy_addEventEnemy" (two texts): accepted, no effect.
class EventCommandEnemy_AddEventEnemy final : public EventCommandBase {
public:
  static constexpr std::int32_t kKind = 27;
  EventCommandEnemy_AddEventEnemy() : EventCommandBase(kCategoryCharacter) {}
  static void CreateCommand(const char*, const char*);
  std::int32_t getCommandKind() const override { return kKind; }
};

}  // namespace vask
