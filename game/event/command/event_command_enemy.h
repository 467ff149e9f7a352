#pragma once
// The enemy family of event commands: an event script spawns, removes and
// steers the stage's enemies. Battle units are named by a unit name (the
// units whose name id is the name's; several may share one) or by an area
// name (the units of the area whose id is the name's); the calls reach the
// enemy manager through the event sub-task EventEnemy, and nothing happens
// on a stage without one. Event enemy teams are event actors of kind 10 of
// the event itself (event_actor_enemy_team.h), named by a team name;
// minions appear and vanish through messages 80026 and 80027 to the enemy
// manager.
//
// Every command but "enemy_addEventEnemyTeam" waits (validate false) while
// the EventEnemy sub-task exists and has not started. None overrides the
// skip (but "enemy_playMotionCommand"): a command not yet started when its
// event is skipped starts during the skip.
//
// registerEnemyCommands binds the family's 39 script names in their fixed
// order:
//   "enemy_wakeup", "enemy_sleep" (unit name): no effect.
//   "enemy_spawn", "enemy_stopSpawn", "enemy_delete", "enemy_kill",
//       "enemy_withdraw" (unit name): the named units spawn, stop spawning,
//       leave, are defeated, withdraw.
//   "enemy_all_delete" (area name): the area's enemies leave; "ALL" (that
//       exact text) removes every enemy and the command ends in its sixth
//       update.
//   "enemy_all_kill" (area name): the area's units and heroes of camp 1 are
//       defeated; "enemy_all_withdraw": every unit of the area withdraws;
//       "delete_ready_enemy": the area's waiting spawns are dropped;
//       "enemy_SpawnAscEnemyInEnemyArea": no effect.
//   "enemy_setVisible" (visible), "enemy_setVisible_ex" (visible, filter 1:
//       units of option bit 7 only, 2: without it, else all).
//   "enemy_playMotionCommand" (unit, motion command, wait): plays it on the
//       members ("MotionCommand [unit|command] is not exist" when the unit
//       does not know it) and holds while it plays, at most wait seconds of
//       running time when wait is above 0; a pause stops it and the resume
//       plays it again from its start; a skip stops it.
//   "enemy_stopMotionCommand" (unit), "set_enemy_hp" (unit, percent at most
//       100; the unit "SUPPORT" is left alone), "enemy_set_pos" (unit or
//       team, point relative to the first attached actor: the team and the
//       units of the name), "enemy_set_rot" (unit, rotation as given),
//       "set_sub_area_active" (area, sub area, on; "" is sub area id 0),
//       "call_player_guard" (), "set_enemy_control_mode_id" (unit, mode),
//       "enemy_drawAllHero" (visible: the event manager's flag),
//       "delete_way_point_by_type", "enemy_setCampsForEnemy": no effect.
//   "enemy_addEventEnemyTeam" (team, second name, members, point, spread,
//       look-at point, camp): registers the team, which makes its members;
//       the event waits in its start until they exist, then places, turns,
//       sides (camp 0: 0, else 1), shows and activates them and plays
//       "WAIT_1".
//   "enemy_teamEventFloatDamageStart" (team, point, three values),
//       "enemy_teamEventDeadStart", "enemy_teamEventSpawnStart" (team),
//       "enemy_teamEventShow" (team, visible), "enemy_teamEventPlayMotionCommand"
//       (team, motion command, largest delay: member i starts in the update
//       whose span crosses its own delay drawn in [0, largest]; a delay below
//       0 counts as 0).
//   "enemy_appearMinion" (unit, point, look-at point, count, immediate) and
//       its three modifiers of the command made just before
//       ("_SetContinueStateFlag", "_SetSpawnRange", "_SetModelType"): posts
//       80026; "enemy_disappearMinion" (unit, flag): posts 80027.
//   "titan_brannoc_change_aura", "titan_brannoc_stand_up",
//       "enemy_coreDeadStart": boss hooks without an effect here.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/event/command/event_command_base.h"

namespace vask {

class EventActor;

class EventCommandEnemyBase : public EventCommandBase {
public:
  explicit EventCommandEnemyBase(std::int32_t kindIndex, const char* targetName = nullptr)
      : EventCommandBase(kCategoryEnemy), kindIndex_(kindIndex), targetName_(targetName ? targetName : "") {}

  // The base's answer; then, while the EventEnemy sub-task exists, whether
  // it has started.
  bool validate() override;
  std::int32_t getCommandKind() const override { return kindIndex_; }
  // targetName_, or null when it is empty.
  const char* getTargetName() const { return targetName_.empty() ? nullptr : targetName_.c_str(); }

  std::int32_t kindIndex_;
  ovn::SimpleString targetName_;
};

// The commands whose start is one call with the target name.
class EventCommandEnemy_Named final : public EventCommandEnemyBase {
public:
  using Action = void (*)(const char* name);
  EventCommandEnemy_Named(std::int32_t kind, const char* name, Action action)
      : EventCommandEnemyBase(kind, name), action_(action) {}
  void start() override;

  Action action_;
};

// The commands whose start is one call with an area name ("" for a null
// one, name id 0).
class EventCommandEnemy_Area final : public EventCommandEnemyBase {
public:
  using Action = void (*)(const char* area);
  EventCommandEnemy_Area(std::int32_t kind, const char* area, Action action)
      : EventCommandEnemyBase(kind), areaName_(area ? area : ""), action_(action) {}
  void start() override;

  ovn::SimpleString areaName_;
  Action action_;
};

class EventCommandEnemy_DeleteAll final : public EventCommandEnemyBase {
public:
  static constexpr std::int32_t kKind = 5;
  static constexpr std::int32_t kAllFrames = 5;
  explicit EventCommandEnemy_DeleteAll(const char* area) : EventCommandEnemyBase(kKind), areaName_(area ? area : "") {}
  void start() override;
  bool update(float dt) override;

  ovn::SimpleString areaName_;
  std::int32_t framesLeft_ = 0;
};

// "enemy_setVisible" (filter -1) and "enemy_setVisible_ex".
class EventCommandEnemy_SetVisible final : public EventCommandEnemyBase {
public:
  EventCommandEnemy_SetVisible(std::int32_t kind, bool visible, std::int32_t filter)
      : EventCommandEnemyBase(kind), filter_(filter), visible_(visible) {}
  void start() override;

  std::int32_t filter_;
  bool visible_;
};

class EventCommandEnemy_PlayMotionCommand final : public EventCommandEnemyBase {
public:
  static constexpr std::int32_t kKind = 9;
  EventCommandEnemy_PlayMotionCommand(const char* unit, const char* motion, float waitTime)
      : EventCommandEnemyBase(kKind, unit), motionName_(motion ? motion : ""), waitTime_(waitTime) {}
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;
  void onAbort() override;
  void onPause() override;
  void onResume() override;

  ovn::SimpleString motionName_;
  float waitTime_;
};

class EventCommandEnemy_SetEnemyHp final : public EventCommandEnemyBase {
public:
  static constexpr std::int32_t kKind = 12;
  EventCommandEnemy_SetEnemyHp(const char* unit, std::int32_t percent)
      : EventCommandEnemyBase(kKind, unit), hpPercent_(percent < 100 ? percent : 100) {}
  void start() override;

  std::int32_t hpPercent_;
};

// "enemy_set_pos" (kind 16) and "enemy_set_rot" (kind 17).
class EventCommandEnemy_SetEnemyPos final : public EventCommandEnemyBase {
public:
  static constexpr std::int32_t kKind = 16;
  EventCommandEnemy_SetEnemyPos(const char* name, const ovn::math::Vector4& position)
      : EventCommandEnemyBase(kKind, name), position_(position) {}
  void start() override;

  ovn::math::Vector4 position_;
};

class EventCommandEnemy_SetEnemyRot final : public EventCommandEnemyBase {
public:
  static constexpr std::int32_t kKind = 17;
  EventCommandEnemy_SetEnemyRot(const char* name, const ovn::math::Vector4& rotation)
      : EventCommandEnemyBase(kKind, name), rotation_(rotation) {}
  void start() override;

  ovn::math::Vector4 rotation_;
};

class EventCommandEnemy_ChangeControlModeId final : public EventCommandEnemyBase {
public:
  static constexpr std::int32_t kKind = 21;
  EventCommandEnemy_ChangeControlModeId(const char* name, std::int32_t mode)
      : EventCommandEnemyBase(kKind, name), controlModeId_(mode) {}
  void start() override;

  std::int32_t controlModeId_;
};

class EventCommandEnemy_SetSubAreaActive final : public EventCommandEnemyBase {
public:
  static constexpr std::int32_t kKind = 18;
  EventCommandEnemy_SetSubAreaActive(const char* area, const char* subArea, bool active)
      : EventCommandEnemyBase(kKind), areaName_(area ? area : ""), subAreaName_(subArea ? subArea : ""),
        active_(active) {}
  void start() override;

  ovn::SimpleString areaName_;
  ovn::SimpleString subAreaName_;
  bool active_;
};

class EventCommandEnemy_DrawAllHero final : public EventCommandEnemyBase {
public:
  static constexpr std::int32_t kKind = 26;
  explicit EventCommandEnemy_DrawAllHero(bool visible) : EventCommandEnemyBase(kKind), visible_(visible) {}
  void start() override;

  bool visible_;
};

// The commands that keep their arguments and change nothing.
class EventCommandEnemy_NoEffect final : public EventCommandEnemyBase {
public:
  EventCommandEnemy_NoEffect(std::int32_t kind, const char* name = nullptr, std::int32_t value = 0)
      : EventCommandEnemyBase(kind, name), value_(value) {}

  std::int32_t value_;
};

// ---- Event enemy teams ----

class EventCommandEnemy_AddEventEnemyTeam final : public EventCommandEnemyBase {
public:
  static constexpr std::int32_t kKind = 22;
  EventCommandEnemy_AddEventEnemyTeam(const char* team, const ovn::math::Vector4& position, float spread,
                                      const ovn::math::Vector4& lookAt, std::int32_t camp);
  // Replaces the family's: true without the team; false while its members
  // are being made; then places and shows them and is true.
  bool validate() override;

  std::uint32_t teamNameId_;
  ovn::math::Vector4 position_;
  ovn::math::Vector4 lookAtPoint_;
  float spread_;
  std::int32_t camp_;
};

// The group actions: float damage (23), death (24), show (28), spawn (32).
class EventCommandEnemy_TeamAction final : public EventCommandEnemyBase {
public:
  enum Action : std::int32_t { kFloatDamage, kDead, kShow, kSpawn };
  EventCommandEnemy_TeamAction(std::int32_t kind, Action action, const char* team);
  void start() override;

  Action action_;
  ovn::SimpleString teamName_;
  ovn::math::Vector4 position_;
  float floatValue1_ = 0.0f;
  float floatValue2_ = 0.0f;
  float floatValue3_ = 0.0f;
  bool visible_ = false;
};

class EventCommandEnemy_TeamPlayMotionCommand final : public EventCommandEnemyBase {
public:
  static constexpr std::int32_t kKind = 31;
  EventCommandEnemy_TeamPlayMotionCommand(const char* team, const char* motion, float maxDelay);
  void start() override;
  bool update(float dt) override;

  float elapsed_ = 0.0f;
  float maxDelay_;
  std::int32_t playedCount_ = 0;
  ovn::SimpleString teamName_;
  ovn::SimpleString motionName_;
  ovn::SimpleVector<float> delays_;
};

// ---- Minions and boss hooks ----

class EventCommandEnemy_AppearMinion final : public EventCommandEnemyBase {
public:
  static constexpr std::int32_t kKind = 35;
  static constexpr std::int32_t kCodeAppear = 80026;
  static constexpr std::int32_t kCategoryMask = 16;
  EventCommandEnemy_AppearMinion(const char* unit, const ovn::math::Vector4& position,
                                 const ovn::math::Vector4& lookAt, std::int32_t count, bool immediate)
      : EventCommandEnemyBase(kKind, unit), position_(position), lookAtPoint_(lookAt), count_(count),
        immediate_(immediate) {}
  void start() override;
  // The command pushed last when it is an appearance, else null.
  static EventCommandEnemy_AppearMinion* last();

  ovn::math::Vector4 position_;
  ovn::math::Vector4 lookAtPoint_;
  std::int32_t count_;
  bool immediate_;
  bool continueState_ = false;
  float spawnRange_ = -1.0f;
  std::int32_t modelType_ = -1;
};

class EventCommandEnemy_DisappearMinion final : public EventCommandEnemyBase {
public:
  static constexpr std::int32_t kKind = 36;
  static constexpr std::int32_t kCodeDisappear = 80027;
  EventCommandEnemy_DisappearMinion(const char* unit, bool flag) : EventCommandEnemyBase(kKind, unit), flag_(flag) {}
  void start() override;

  bool flag_;
};

void registerEnemyCommands();
// The family's bound names in their order (for the fuzz seeds); null
// outside 0 .. count - 1.
std::int32_t enemyCommandCount();
const char* enemyCommandName(std::int32_t position);

}  // namespace vask
