#pragma once
// The effect family of event commands: an event script plays particle
// effect packages (".efp") at an attached actor, following a character, at
// the camera's origin, on the 2D screen, on a theater character or along a
// curve between two actors; it stops and pauses them by key, and switches
// the stage's accessory effects through game messages. Every effect runs
// under the EventEffect sub-task, which holds one package entry per key for
// every command and event: a stop reaches the effect a play started under
// the same key string or, with no key strings, under the same event name
// and command id (the default key: the name id of the whole text
// "<event name>_<command id>").
//
// A file command asks the EventEffect to load its package when it is first
// validated and holds its event until the package has loaded. Every effect
// command fails its check with "EventEffect == NULL" without the sub-task
// and "EventEffect is not QueriedTask" while it does not run; the curve
// command first with "interp <= 0" for a duration that is not above 0.
// Every command is done in the frame it starts in, except the curve (until
// its running time passes its duration) and the theater character's play
// (after one update). A command's end does not stop its effect; the end of
// the event mode kills every effect not kept (only "effect_startEffect2"
// with a zero event-local flag keeps one).
//
// Accessories: 20015 (show) or 20014 (hide), category 2, intsB [name id of
// the accessory]; groups 20017 (show) or 20016 (hide), intsB [group,
// member], routing 1.
//
// registerEffectCommands binds the family's 14 script names in their order.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/spline.h"
#include "engine/core/vector_math.h"
#include "game/event/command/event_command_base.h"

namespace vask {

class EventCommandEffectBase : public EventCommandBase {
public:
  explicit EventCommandEffectBase(std::int32_t kindIndex)
      : EventCommandBase(kCategoryEffect), kindIndex_(kindIndex) {}
  // The base check, then the sub-task's.
  bool checkAttachedActors() override;
  std::int32_t getCommandKind() const override { return kindIndex_; }

  std::int32_t kindIndex_;
};

class EventCommandEffectKeyed : public EventCommandEffectBase {
public:
  // key: the script's key string; null or empty takes the default key.
  EventCommandEffectKeyed(std::int32_t kindIndex, const char* key);
  // The default key is made here when none was given. True.
  bool validate() override;
  // The name id of the whole "<event name>_<id>" text.
  static std::uint32_t defaultKey(const char* eventName, std::int32_t commandId);
  // The sub-task's entry of the key (-1 without the sub-task or entry).
  std::int32_t effectIndex() const;

  std::uint32_t effectKey_ = 0;
};

class EventCommandEffectFile : public EventCommandEffectKeyed {
public:
  EventCommandEffectFile(std::int32_t kindIndex, const char* key, const char* fileName);
  // The key's validation and the package's load request (once), then
  // whether it has loaded; true without the sub-task.
  bool validate() override;

  ovn::SimpleString fileName_;
  bool loadRequested_ = false;
};

class EventCommandEffect_Play final : public EventCommandEffectFile {
public:
  static constexpr std::int32_t kKind = 0;
  EventCommandEffect_Play(const char* fileName, const char* key, const ovn::math::Vector4& offsetPosition,
                          const ovn::math::Vector4& offsetRotation, float scale, bool eventLocal);
  static void CreateCommand(const char* fileName, const char* key, bool unused, ovn::math::Vector4 position,
                            ovn::math::Vector4 rotation, float scale, float unusedValue);
  static void CreateCommand2(const char* fileName, const char* key, ovn::math::Vector4 position,
                             ovn::math::Vector4 rotation, float scale, std::int32_t eventLocal);
  void start() override;
  // Event-local and started: the effect fades out; lasting and never
  // started: it starts now.
  bool onSkip() override;

  ovn::math::Vector4 offsetPosition_;
  ovn::math::Vector4 offsetRotation_;
  float scale_;
  bool eventLocal_;
};

class EventCommandEffect_Stop final : public EventCommandEffectKeyed {
public:
  static constexpr std::int32_t kKind = 1;
  EventCommandEffect_Stop(const char* key, bool immediate) : EventCommandEffectKeyed(kKind, key), immediate_(immediate) {}
  static void CreateCommand(const char* key, bool immediate);
  // Immediate removes the effect at once; else it stops emitting.
  void start() override;

  bool immediate_;
};

class EventCommandEffect_Stop2D final : public EventCommandEffectKeyed {
public:
  static constexpr std::int32_t kKind = 2;
  EventCommandEffect_Stop2D(const char* key, bool immediate)
      : EventCommandEffectKeyed(kKind, key), immediate_(immediate) {}
  static void CreateCommand(const char* key, bool immediate);
  void start() override;

  bool immediate_;
};

// The 2D play's rotation is in radians with pi added to x, its scale times
// 1000 (a scale of almost 0 counts as 1).
class EventCommandEffect_Play2D final : public EventCommandEffectFile {
public:
  static constexpr std::int32_t kKind = 2;
  EventCommandEffect_Play2D(const char* fileName, const ovn::math::Vector4& screenPosition,
                            const ovn::math::Vector4& rotationDegrees, float scale, const char* key, bool frontLayer);
  static void CreateCommand(const char* fileName, ovn::math::Vector4 screenPosition,
                            ovn::math::Vector4 rotationDegrees, float scale, const char* key, bool frontLayer);
  void start() override;
  bool onSkip() override;

  ovn::math::Vector4 screenPosition_;
  ovn::math::Vector4 rotation_;
  float scale_;
  bool frontLayer_;
};

class EventCommandEffect_PauseEffect final : public EventCommandEffectKeyed {
public:
  static constexpr std::int32_t kKind = 4;
  EventCommandEffect_PauseEffect(const char* key, bool paused) : EventCommandEffectKeyed(kKind, key), paused_(paused) {}
  static void CreateCommand(const char* key, bool paused);
  void start() override;

  bool paused_;
};

class EventCommandEffect_StopHeroPowerupScene final : public EventCommandEffectBase {
public:
  static constexpr std::int32_t kKind = 5;
  EventCommandEffect_StopHeroPowerupScene() : EventCommandEffectBase(kKind) {}
  static void CreateCommand();
};

class EventCommandEffect_ShowAccessoriesEffect final : public EventCommandEffectBase {
public:
  static constexpr std::int32_t kKind = 6;
  EventCommandEffect_ShowAccessoriesEffect(const char* name, bool show);
  static void CreateCommand(const char* name, bool show);
  void start() override;

  std::uint32_t accessoryNameId_;
  bool show_;
};

class EventCommandEffect_SplineCurveEffect final : public EventCommandEffectFile {
public:
  static constexpr std::int32_t kKind = 7;
  EventCommandEffect_SplineCurveEffect(const char* fileName, const char* key, const ovn::math::Vector4& startOffset,
                                       const ovn::math::Vector4& endOffset, float scale, float duration,
                                       float arcHeight);
  static void CreateCommand(const char* fileName, const char* key, ovn::math::Vector4 startOffset,
                            ovn::math::Vector4 endOffset, float scale, float duration, float arcHeight);
  bool checkAttachedActors() override;
  void start() override;
  bool update(float dt) override;
  // The middle point between a and b: the midpoint, raised by the arc
  // height times the distance and turned by the arc angle about the axis
  // from b towards a.
  ovn::math::Vector4 middlePoint(const ovn::math::Vector4& a, const ovn::math::Vector4& b) const;

  ovn::math::CubicSpline spline_;
  ovn::math::Vector4 startOffset_;
  ovn::math::Vector4 endOffset_;
  float scale_;
  float duration_;
  float arcHeight_;
  float arcAngle_ = 0.0f;
};

class EventCommandEffect_PlayOnActor final : public EventCommandEffectFile {
public:
  static constexpr std::int32_t kKind = 8;
  static constexpr std::int32_t kActorKind = 14;
  // fileName without its extension.
  EventCommandEffect_PlayOnActor(const char* actorName, const char* fileName, const char* key);
  static void CreateCommand(const char* actorName, const char* fileName, const char* key);
  // "character_playEfpEffect_setScale": the last command's scale when it is
  // of this class.
  static void SetScale(float scale);
  void start() override;
  bool onSkip() override;

  std::uint32_t actorNameId_;
  float scale_ = 1.0f;
};

class EventCommandEffect_ShowAccessoriesGroup final : public EventCommandEffectBase {
public:
  static constexpr std::int32_t kKind = 9;
  EventCommandEffect_ShowAccessoriesGroup(const char* group, const char* member, bool show);
  static void CreateCommand(const char* group, const char* member, bool show);
  void start() override;

  std::uint32_t groupNameId_;
  std::uint32_t memberNameId_;
  bool show_;
};

// Follows the theater character of a slot: none is played while the slot
// shows nobody, and the effect goes when the character does.
class EventCommandEffect_PlayWithAttacheChara final : public EventCommandEffectFile {
public:
  static constexpr std::int32_t kKind = 10;
  EventCommandEffect_PlayWithAttacheChara(const char* fileName, std::int32_t charaSlot,
                                          const ovn::math::Vector4& offset, const ovn::math::Vector4& rotationDegrees,
                                          float scale, const char* key, bool frontLayer);
  static void CreateCommand(const char* fileName, std::int32_t charaSlot, ovn::math::Vector4 offset,
                            ovn::math::Vector4 rotationDegrees, float scale, const char* key, bool frontLayer);
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;

  std::int32_t charaSlot_;
  ovn::math::Vector4 offset_;
  ovn::math::Vector4 rotation_;
  float scale_;
  bool frontLayer_;
  bool playing_ = false;

private:
  // The slot's screen position; false when it shows nobody.
  bool charaPosition(ovn::math::Vector4& out) const;
  void playAt(const ovn::math::Vector4& position);
};

class EventCommandEffect_PlayOnCamera final : public EventCommandEffectFile {
public:
  static constexpr std::int32_t kKind = 11;
  // fileName without its extension.
  EventCommandEffect_PlayOnCamera(const char* fileName, const char* key, float scale);
  static void CreateCommand(const char* fileName, const char* key, float scale);
  void start() override;
  bool onSkip() override;

  float scale_;
};

void registerEffectCommands();
// The family's bound names in their order (for the fuzz seeds); null
// outside 0 .. count - 1.
std::int32_t effectCommandCount();
const char* effectCommandName(std::int32_t position);

}  // namespace vask
