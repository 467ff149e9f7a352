#pragma once
// The character family's motion, gaze and body commands: what a character
// plays (motion commands, its stay motion, additional motions on the upper
// layers, its face, its motion blending), where it looks (head and eyes, or
// the eyes alone, at attached actor 0) and how its body looks and behaves
// (weapons, model, model parts, transparency, swinging parts, gravity and
// collision). Each looks its character up at its start (EventCommandActorBase)
// and, apart from playMotionCommand, finishes in the frame it starts.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/event/command/event_command_character.h"

namespace vask {

// "character_playMotionCommand" (name, motion command, seconds): plays the
// motion command and is done once it no longer plays; a positive limit
// returns the character to its stay motion when the active time passes it.
// It runs in the background (the event does not wait for it) and is ended
// without touching the character when the event's other commands are done.
// Its check fails with "MotionCommand [<name>] is not exist" for a motion
// command the character does not know.
class EventCommandCharacter_PlayMotionCommand final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 4;
  EventCommandCharacter_PlayMotionCommand(const char* actorName, const char* motionName, float timeLimit);
  static void CreateCommand(const char* actorName, const char* motionName, float timeLimit);
  bool checkAttachedActors() override;
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;
  ovn::SimpleString motionName_;
  float timeLimit_;
};

// "character_stopMotionCommand" (name): the character returns to its stay
// motion (nothing when it plays it already).
class EventCommandCharacter_StopMotionCommand final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 5;
  explicit EventCommandCharacter_StopMotionCommand(const char* actorName);
  static void CreateCommand(const char* actorName);
  void start() override;
};

// "character_setStayMotionCommand" (name, motion command): the stay motion
// from now on; a character standing in its old stay motion plays the new
// one at once.
class EventCommandCharacter_SetStayMotionCommand final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 18;
  EventCommandCharacter_SetStayMotionCommand(const char* actorName, const char* motionName);
  static void CreateCommand(const char* actorName, const char* motionName);
  void start() override;
  ovn::SimpleString motionName_;
};

// "character_changeFace" (name, index): index 12 is face 1, every other
// index (also outside 0 to 23) face 0.
class EventCommandCharacter_ChangeFace final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 20;
  EventCommandCharacter_ChangeFace(const char* actorName, std::int32_t faceIndex);
  static void CreateCommand(const char* actorName, std::int32_t faceIndex);
  // The face of a script's face index.
  static std::int32_t faceOf(std::int32_t faceIndex);
  void start() override;
  std::int32_t face_;
};

// "character_playAdditionalMotion" (name, motion, slot, weight): the motion
// of the base motion table on upper layer slot 0 to 3 (animation layers 3
// to 6; -1 the first free one) at the weight. A skip before its start
// plays nothing.
class EventCommandCharacter_PlayAdditionalMotion final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 23;
  EventCommandCharacter_PlayAdditionalMotion(const char* actorName, const char* motionName, std::int32_t layerSlot,
                                             float weight);
  static void CreateCommand(const char* actorName, const char* motionName, std::int32_t layerSlot, float weight);
  void start() override;
  bool onSkip() override { return true; }
  ovn::SimpleString motionName_;
  std::int32_t layerSlot_;
  float weight_;
};

// "character_stopAdditionalMotion" (name, slot): clears upper layer slot 0
// to 3, or all four for -1.
class EventCommandCharacter_StopAdditionalMotion final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 24;
  EventCommandCharacter_StopAdditionalMotion(const char* actorName, std::int32_t layerSlot);
  static void CreateCommand(const char* actorName, std::int32_t layerSlot);
  void start() override;
  std::int32_t layerSlot_;
};

// "character_SetAutoBlink" (name, flag) and "character_MotionCommandCall"
// (name, motion): accepted, their character required, no effect.
class EventCommandCharacter_SetAutoBlink final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 35;
  explicit EventCommandCharacter_SetAutoBlink(const char* actorName) : EventCommandActorBase(kKind, actorName) {}
  static void CreateCommand(const char* actorName, bool flag);
};

class EventCommandCharacter_MotionCommandCall final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 44;
  EventCommandCharacter_MotionCommandCall(const char* actorName, const char* motionName);
  static void CreateCommand(const char* actorName, const char* motionName);
  void start() override;
  ovn::SimpleString motionName_;
};

// "character_SetEnableMotionInterpolate" (name, enable): the character's
// motions blend (true) or switch hard.
class EventCommandCharacter_SetEnableMotionInterpolate final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 7;
  EventCommandCharacter_SetEnableMotionInterpolate(const char* actorName, bool enable);
  static void CreateCommand(const char* actorName, bool enable);
  void start() override;
  bool enable_;
};

// "character_sightcontrolon" (name, seconds, node, height, option, head
// mode) and "character_sightcontrolon2" (name, seconds, offset, option,
// head mode): head and eyes look, blending over the time, at attached
// actor 0's node (the command's, else the attachment's, else its position)
// raised by the height, or plus the offset. A non-zero option first turns
// the current gaze off over the same time. Head mode 0 gives the model its
// own sight joints back, 1 the configured head node alone. Nothing without
// attached actor 0.
class EventCommandCharacter_SightControlOn final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 14;
  EventCommandCharacter_SightControlOn(const char* actorName, float time, const char* nodeName,
                                       const ovn::math::Vector4& offset, std::int32_t option, std::int32_t headMode);
  static void CreateCommand(const char* actorName, float time, const char* nodeName, float height,
                            std::int32_t option, std::int32_t headMode);
  static void CreateCommand2(const char* actorName, float time, ovn::math::Vector4 offset, std::int32_t option,
                             std::int32_t headMode);
  void start() override;
  float time_;
  ovn::SimpleString nodeName_;
  ovn::math::Vector4 offset_;
  std::int32_t option_;
  std::int32_t headMode_;
};

// "character_sightcontroloff" (name, seconds): head and eyes stop looking.
class EventCommandCharacter_SightControlOff final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 15;
  EventCommandCharacter_SightControlOff(const char* actorName, float time);
  static void CreateCommand(const char* actorName, float time);
  void start() override;
  float time_;
};

// "character_eyeaimcontrolon" (name, seconds, node, height, option) and
// "character_eyeaimcontrolon2" (name, seconds, offset, option): the eyes
// alone (heroes) turn toward attached actor 0 as the sight commands
// choose the point; the event camera is no eye target.
class EventCommandCharacter_EyeAimControlOn final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 14;
  EventCommandCharacter_EyeAimControlOn(const char* actorName, float time, const char* nodeName,
                                        const ovn::math::Vector4& offset, std::int32_t option);
  static void CreateCommand(const char* actorName, float time, const char* nodeName, float height,
                            std::int32_t option);
  static void CreateCommand2(const char* actorName, float time, ovn::math::Vector4 offset, std::int32_t option);
  void start() override;
  float time_;
  ovn::SimpleString nodeName_;
  ovn::math::Vector4 offset_;
  std::int32_t option_;
};

// "character_eyeaimcontroloff" (name, seconds): the eyes return to rest.
class EventCommandCharacter_EyeAimControlOff final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 15;
  EventCommandCharacter_EyeAimControlOff(const char* actorName, float time);
  static void CreateCommand(const char* actorName, float time);
  void start() override;
  float time_;
};

// "character_setWeaponView" (name, weapon, visible): a hero's weapon 0
// (main) or 1 (sub); "character_setWeaponView2" (name, part, visible): the
// attached part of that index of the current model;
// "character_setWeaponViewConfig" (name, unused, show, hide): shows and
// hides weapons by name ("MAIN_WEAPON", "SUB_WEAPON").
class EventCommandCharacter_SetShowWeapon final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 8;
  static constexpr std::int32_t kModeByName = 0;
  static constexpr std::int32_t kModeWeapon = 1;
  static constexpr std::int32_t kModePart = 2;
  EventCommandCharacter_SetShowWeapon(const char* actorName, std::int32_t mode, std::int32_t weaponIndex,
                                      bool visible, const char* showName, const char* hideName);
  static void CreateCommand(const char* actorName, std::int32_t weaponIndex, bool visible);
  static void CreateCommand2(const char* actorName, std::int32_t partIndex, bool visible);
  static void CreateCommandConfig(const char* actorName, bool unused, const char* showName, const char* hideName);
  void start() override;
  bool visible_;
  std::int32_t weaponIndex_;
  ovn::SimpleString showName_;
  ovn::SimpleString hideName_;
  std::int32_t mode_;
};

// "character_changeModel" (name, type): types 0 and 1 the first model
// slot, 2 the second; others nothing.
class EventCommandCharacter_SetModelType final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 9;
  EventCommandCharacter_SetModelType(const char* actorName, std::int32_t modelType);
  static void CreateCommand(const char* actorName, std::int32_t modelType);
  void start() override;
  std::int32_t modelType_;
};

// "character_setPartsVisible" (name, switch, visible): a named visibility
// switch of the character's model.
class EventCommandCharacter_SetPartsVisible final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 28;
  EventCommandCharacter_SetPartsVisible(const char* actorName, const char* switchName, bool visible);
  static void CreateCommand(const char* actorName, const char* switchName, bool visible);
  void start() override;
  bool visible_;
  ovn::SimpleString switchName_;
};

// "character_setTransparency" (name, seconds, start opacity, end opacity):
// the character's fade from start to end over the time.
class EventCommandCharacter_SetTransparency final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 29;
  EventCommandCharacter_SetTransparency(const char* actorName, float time, float startOpacity, float endOpacity);
  static void CreateCommand(const char* actorName, float time, float startOpacity, float endOpacity);
  void start() override;
  float time_;
  float startOpacity_;
  float endOpacity_;
};

// "character_setAlignmentMode" (name, text, number, number, text, number,
// number): accepted, its character required, no effect.
class EventCommandCharacter_SetAlignmentMode final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 30;
  EventCommandCharacter_SetAlignmentMode(const char* actorName, const char* first, const char* second, float value);
  static void CreateCommand(const char* actorName, const char* first, float value, float, const char* second, float,
                            float);
  ovn::SimpleString first_;
  ovn::SimpleString second_;
  float value_;
};

// "character_setPhysics" (name, enable, reset): reset restarts the
// swinging parts from the model's pose (enable unread); else they run
// (enable) or stand suspended.
class EventCommandCharacter_SetPhysics final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 31;
  EventCommandCharacter_SetPhysics(const char* actorName, bool enable, bool reset);
  static void CreateCommand(const char* actorName, bool enable, bool reset);
  void start() override;
  bool enable_;
  bool reset_;
};

// "character_setGravity" (name, enable) and "character_SetEnableCollision"
// (name, enable): the movement body's gravity; its collision.
class EventCommandCharacter_SetGravity final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 32;
  EventCommandCharacter_SetGravity(const char* actorName, bool enable);
  static void CreateCommand(const char* actorName, bool enable);
  void start() override;
  bool enable_;
};

class EventCommandCharacter_SetEnableCollision final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 45;
  EventCommandCharacter_SetEnableCollision(const char* actorName, bool enable);
  static void CreateCommand(const char* actorName, bool enable);
  void start() override;
  bool enable_;
};

}  // namespace vask
