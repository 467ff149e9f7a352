#pragma once
// The character family of event commands: an event script's hold on one
// character of the stage, named by its actor name ("PLAYER": the player's).
// Every class derives from EventCommandActorBase, which registers the
// character's event actor (kind 14) with the running task when the script
// calls the function, and looks it up again at every step: a character that
// goes away while a command runs makes each later step do nothing, and
// timed commands still finish by their time.
//
// Script values: positions in world units, angles in degrees (carried in
// radians), times in seconds. A non-finite number from a script counts as
// 0, so that no character is ever put at NaN.
//
// registerCharacterCommands binds the family's names in their fixed order.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/event/command/event_command_base.h"
#include "game/event/subtask/interpolate_value_chunk.h"

namespace vask {

class EventActor;

class EventCommandActorBase : public EventCommandBase {
public:
  // The event actor kind the family registers its characters under.
  static constexpr std::int32_t kActorKind = 14;
  // "Actor [%s] is not found" is formatted into this many characters.
  static constexpr std::size_t kNameErrorSize = 128;

  // Registers the character's event actor with the current task (kind 14,
  // index -1, value 0); null name is the empty name.
  EventCommandActorBase(std::int32_t kindIndex, const char* actorName);

  // The base's answer, then, when the character is found, its readiness
  // (EventActor::setup): a busy character holds the event back.
  bool validate() override;
  // The base's check, then the character must be found and valid; else
  // "Actor [<name>] is not found" and false.
  bool checkAttachedActors() override;
  std::int32_t getCommandKind() const override { return kindIndex_; }

  // The character on the current task now: kinds 0, 1, 2 and 14 count,
  // any other kind is absent.
  EventActor* getActor() const;
  // The command as a character command naming the same character (byte
  // compare of the names), or null.
  const EventCommandActorBase* sameCharacter(const EventCommandBase* other) const;

  std::int32_t kindIndex_;
  ovn::SimpleString actorName_;
};

// "character_setVisible" (name or "ALL", visible): shows or hides the
// character at the start; shown in a normal or quick event it enters the
// event state (40). "ALL" names "PLAYER" and instead posts 180001 {bytes:
// visible} on mask 512, the actor manager's draw-all switch. The event's
// argument for this kind replaces the name (string 0) and visible (bool 0).
class EventCommandCharacter_SetVisible final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 0;
  static constexpr std::int32_t kEventState = 40;
  static constexpr std::int32_t kDrawAllCode = 180001;
  static constexpr std::uint32_t kDrawAllMask = 512;
  EventCommandCharacter_SetVisible(const char* actorName, bool visible, bool all);
  static void CreateCommand(const char* actorName, bool visible);
  void start() override;
  bool visible_;
  bool all_;
};

// "character_setPosition" (name, position, seconds): moves the character
// in a straight line from where it stands at the start to the position
// (relative to attached actor 0) over the active time. Its start clears the
// follow target (unless attachment 0 asks to follow), stops a circle walk
// and cancels every earlier position command or walk on the character, so
// that a cancelled one never snaps back at its end. The end follows
// attachment 0's actor when the attachment's option is set.
class EventCommandCharacter_SetPosition : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 1;
  // The walk's kind, which also cancels position commands.
  static constexpr std::int32_t kWalkKind = 43;
  EventCommandCharacter_SetPosition(const char* actorName, const ovn::math::Vector4& position, float time,
                                    std::int32_t kindIndex = kKind);
  static void CreateCommand(const char* actorName, ovn::math::Vector4 position, float time);
  void start() override;
  bool update(float dt) override;
  void onEnd() override;
  bool onSkip() override;
  void onNotify(EventCommandBase* sender, std::int32_t value) override;
  virtual ovn::math::Vector4 getStartPosition() const;
  virtual ovn::math::Vector4 getTargetPosition() const;

  ovn::math::Vector4 position_;
  float time_;
  InterpolateVectorChunk interpolator_;
  bool cancelled_ = false;
};

// "character_actionWalk" (name, from, to, speed scale, configuration
// pattern): walks the character in a straight line from the start point
// (relative to attached actor 1) to the end point (relative to attached
// actor 0), facing the way it goes, with its configured walk motion
// command. The time is fixed at the start: the distance over the
// configuration's "walkStep" (per second at speed 1), over the speed scale
// and over the character's y scale; without a configuration or a positive
// speed scale it is 0 and the walk lands at the end point at once. Layer 0
// plays at the speed scale while it walks. A later position command or walk
// on the character cancels it where it stands; a later walk also returns it
// to its stay motion, as the walk's end does.
class EventCommandCharacter_ActionWalk final : public EventCommandCharacter_SetPosition {
public:
  static constexpr std::int32_t kKind = kWalkKind;
  EventCommandCharacter_ActionWalk(const char* actorName, const ovn::math::Vector4& from,
                                   const ovn::math::Vector4& to, float speedScale, std::int32_t configPattern);
  static void CreateCommand(const char* actorName, ovn::math::Vector4 from, ovn::math::Vector4 to, float speedScale,
                            std::int32_t configPattern);
  void start() override;
  bool update(float dt) override;
  void onEnd() override;
  void onNotify(EventCommandBase* sender, std::int32_t value) override;
  ovn::math::Vector4 getStartPosition() const override;
  ovn::math::Vector4 getTargetPosition() const override;

  ovn::math::Vector4 from_;
  std::int32_t configPattern_;
  float speedScale_;
  bool walking_ = false;

private:
  void stopWalking();
};

// "character_CircleWalk" (name, centre, start point, speed scale): sets the
// character walking round the centre (relative to attached actor 0) from
// the start point (relative to attached actor 1, at the centre's height);
// done at once, the character's event actor keeps it walking until a
// position command or walk stops it. The turn rate is the configured
// "walkStep" over the radius times the y scale (without a configuration the
// y scale over the radius, with the motion "EVT_WALK"). A start on the
// centre does nothing.
class EventCommandCharacter_CircleWalk final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 7;
  static constexpr const char* kDefaultWalkMotion = "EVT_WALK";
  EventCommandCharacter_CircleWalk(const char* actorName, const ovn::math::Vector4& centre,
                                   const ovn::math::Vector4& start, float speedScale);
  static void CreateCommand(const char* actorName, ovn::math::Vector4 centre, ovn::math::Vector4 start,
                            float speedScale);
  void start() override;
  ovn::math::Vector4 centre_;
  ovn::math::Vector4 start_;
  float speedScale_;
};

// "character_setRotation" (name, degrees, seconds, relative): turns the
// character over the active time. Relative, or without attached actor 0,
// the rotation is added to the current one; otherwise the character turns
// its yaw (pitch and roll to 0) the shorter way to face actor 0, the
// rotation's y added.
class EventCommandCharacter_SetRotation final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 2;
  EventCommandCharacter_SetRotation(const char* actorName, const ovn::math::Vector4& degrees, float time,
                                    bool relative);
  static void CreateCommand(const char* actorName, ovn::math::Vector4 degrees, float time, bool relative);
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;

  ovn::math::Vector4 rotation_;  // radians
  float time_;
  bool relative_;
  InterpolateVectorChunk interpolator_;
};

// "character_setPosRot" (name, position, degrees): puts the character at
// the position and rotation (both relative to attached actor 0) at once.
class EventCommandCharacter_SetPositionRotation final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 3;
  EventCommandCharacter_SetPositionRotation(const char* actorName, const ovn::math::Vector4& position,
                                            const ovn::math::Vector4& degrees);
  static void CreateCommand(const char* actorName, ovn::math::Vector4 position, ovn::math::Vector4 degrees);
  void start() override;
  ovn::math::Vector4 position_;
  ovn::math::Vector4 rotation_;  // radians
};

// "character_worp" (name, gadget name, gadget index): puts the character
// 1.0 above the gadget, turned to the gadget's facing yaw; nothing when the
// gadget is not found. The event's argument for kind 7 replaces the gadget
// name (string 0) and index (int 0).
class EventCommandCharacter_Warp final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 7;
  static constexpr std::int32_t kGadgetKind = 3;
  static constexpr float kLift = 1.0f;
  EventCommandCharacter_Warp(const char* actorName, const char* gadgetName, std::int32_t gadgetIndex);
  static void CreateCommand(const char* actorName, const char* gadgetName, std::int32_t gadgetIndex);
  void start() override;
  ovn::SimpleString gadgetName_;
  std::int32_t gadgetIndex_;
};

// "character_spin" (name, degrees per second, accelerate): keeps turning the
// character, the vector a constant angular velocity or (accelerate) an
// angular acceleration from rest. It never completes on its own: its end
// time, a skip or the event's end stops it.
class EventCommandCharacter_Spin final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 13;
  EventCommandCharacter_Spin(const char* actorName, const ovn::math::Vector4& degrees, bool accelerate);
  static void CreateCommand(const char* actorName, ovn::math::Vector4 degrees, bool accelerate);
  bool update(float dt) override;
  ovn::math::Vector4 angularVelocity_;
  ovn::math::Vector4 angularAcceleration_;
  bool accelerate_;
};

// "character_setScale" (name, scale, seconds): scales the character's
// current model from its scale at the start over the active time.
class EventCommandCharacter_SetScale final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 16;
  EventCommandCharacter_SetScale(const char* actorName, const ovn::math::Vector4& scale, float time);
  static void CreateCommand(const char* actorName, ovn::math::Vector4 scale, float time);
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;
  ovn::math::Vector4 scale_;
  InterpolateVectorChunk interpolator_;
  float time_;
};

// "character_skipReset" (name, position, degrees, look-at point, motion,
// flags): nothing in an event played to its end; when the event is skipped
// it puts the character at the position (flag 1, relative to attached
// actor 0), turns it (flag 2: toward the look-at point relative to attached
// actor 1 plus the rotation, or the rotation alone) and plays the motion
// (flag 4). It waits for the commands before it.
class EventCommandCharacter_ResetAfterSkip final : public EventCommandActorBase {
public:
  static constexpr std::int32_t kKind = 42;
  static constexpr std::int32_t kResetPosition = 1;
  static constexpr std::int32_t kResetRotation = 2;
  static constexpr std::int32_t kResetMotion = 4;
  EventCommandCharacter_ResetAfterSkip(const char* actorName, const ovn::math::Vector4& position,
                                       const ovn::math::Vector4& degrees, const ovn::math::Vector4& lookAtPoint,
                                       const char* motionName, std::int32_t flags);
  static void CreateCommand(const char* actorName, ovn::math::Vector4 position, ovn::math::Vector4 degrees,
                            ovn::math::Vector4 lookAtPoint, const char* motionName, std::int32_t flags);
  bool onSkip() override;
  ovn::math::Vector4 position_;
  ovn::math::Vector4 rotation_;  // radians
  ovn::math::Vector4 lookAtPoint_;
  ovn::SimpleString motionName_;
  std::int32_t flags_;
};

// The character's yaw toward point, its pitch and roll kept, the yaw in
// [-pi, pi]; false when the character stands at point.
bool facingRotation(const EventActor& character, const ovn::math::Vector4& point, ovn::math::Vector4& out);

void registerCharacterCommands();
// The family's bound names in their order (for the fuzz seeds); null
// outside 0 .. count - 1.
std::int32_t characterCommandCount();
const char* characterCommandName(std::int32_t position);

}  // namespace vask
