#pragma once
// UnitModeMachine: the table-driven mode machine every battle unit embeds.
//
// It knows nothing about enemies: a unit kind fills it at set-up with the
// modes it uses (a callback each for entering, updating and leaving, any of
// them empty) and a transition table per mode keyed by event numbers, then
// starts it. The unit feeds it events and calls update once per frame.
// Every lookup is linear in registration order: the first entry of a mode
// and the first transition of an event are the ones found. An event that is
// not in the current mode's table is ignored; after a change to a mode that
// has no entry, updates do nothing and every fire is false until start runs
// again.
//
// The machine owns its callbacks (member functions of the unit kind bound to
// the unit) and destroys them with itself; it is not copied, since copies
// would call into the unit they were bound to. Callbacks may fire events or
// change the mode, but must not register modes or transitions while the
// machine runs them (that may move the entry being run).
//
// The mode values and event numbers are the unit's own names
// (EnemyUnitBase::MODE, EnemyUnitBase::MODE_HOLD, EnemyUnitBase::EVENT_ENGAGE).
//
// Threads: the task tree's thread (the unit's).

#include <cstdint>
#include <functional>

#include "engine/core/simple_vector.h"

namespace vask {

class UnitModeMachine {
public:
  // The modes of a battle unit; a kind registers only those it uses.
  enum MODE : std::int32_t {
    MODE_BATTLE = 0,         // members fight on their own
    MODE_SPAWN_WAIT = 1,     // waits until the unit may appear, then spawns
    MODE_HOLD = 2,           // in battle but not chosen to engage
    MODE_ROUTE = 3,          // walks a way-point route
    MODE_GUARD = 4,          // stands at its anchor, attacks what comes in reach
    MODE_AMBUSH = 5,         // waits until a target enters its radius
    MODE_DEFEND = 6,         // engages only near its home position
    MODE_HUNT = 7,           // hunts the nearest opposing unit from its anchor
    MODE_FOLLOW_UNIT = 8,    // keeps up with another battle unit
    MODE_FOLLOW_PLAYER = 9,  // keeps up with the player's actor
    MODE_APPROACH = 10,      // chosen to engage: closes in
    MODE_ATTACK = 11,        // members take turns attacking
    MODE_WIPED_OUT = 12,     // every member is down: counts respawns
    MODE_REARM_WAIT = 13,    // waits until the unit is armed again
  };
  // The unit event numbers (plain ints: fire takes any number).
  enum EVENT : std::int32_t {
    EVENT_WIPED_OUT = 0,
    EVENT_START_GUARD = 1,
    EVENT_ENGAGE = 2,
    EVENT_DEFEND = 3,
    EVENT_ATTACK = 4,
    EVENT_START_AMBUSH = 5,
    EVENT_START_HUNT = 6,
    EVENT_START_FOLLOW_UNIT = 7,
    EVENT_START_FOLLOW_PLAYER = 8,
    EVENT_REARM_WAIT = 9,
    EVENT_RESPAWN = 10,
    EVENT_BATTLE = 11,
    EVENT_HOLD = 12,
  };

  // The three callback shapes: a mode change (old, new), a mode's update
  // (seconds), and a mode's enter or exit.
  using ChangeCallback = std::function<void(MODE, MODE)>;
  using UpdateCallback = std::function<void(float)>;
  using Callback = std::function<void()>;

  struct ModeTransition {
    std::int32_t event = 0;
    std::int32_t next = 0;  // a mode value
  };
  struct ModeEntry {
    std::int32_t id = 0;  // the mode value
    Callback onEnter;
    UpdateCallback onUpdate;
    Callback onExit;
    ovn::SimpleVector<ModeTransition> transitions;
  };

  UnitModeMachine() = default;
  UnitModeMachine(const UnitModeMachine&) = delete;
  UnitModeMachine& operator=(const UnitModeMachine&) = delete;

  // Gives mode these three callbacks (an empty one clears that callback);
  // the mode's entry is appended when it has none, and keeps its
  // transitions when it has.
  void registerMode(std::int32_t mode, Callback onEnter, UpdateCallback onUpdate, Callback onExit);
  // In mode from, event leads to next: overwrites the target when the mode
  // already has a transition for event. A mode only named here exists with
  // empty callbacks.
  void addTransition(std::int32_t from, std::int32_t event, std::int32_t next);
  void setOnChange(ChangeCallback callback) { onChange_ = std::move(callback); }

  // Initial entry into mode: only its enter callback runs (no exit, no
  // change callback). Also restarts a machine whose mode had no entry.
  void start(std::int32_t mode);
  // Takes the current mode's transition for event; false when the current
  // mode has no entry or no transition for it.
  bool fire(std::int32_t event);
  // Unconditional change to next, also to the current mode: the current
  // mode's exit, the change callback (old, next), then next's enter.
  void change(std::int32_t next);
  // The current mode's update with dt seconds, when it has one.
  void update(float dt);

  // Index of event in the transitions of the entry at entryIndex; -1 when
  // the index is out of range or the entry has no transition for event.
  std::int32_t findTransition(std::int32_t entryIndex, std::int32_t event) const;
  // The entry at index; null outside 0 to count - 1.
  const ModeEntry* getEntry(std::int32_t index) const;

  // The current mode value, and its entry's index (-1 when it has none).
  std::int32_t getCurrent() const { return current_; }
  std::int32_t getCurrentIndex() const { return currentIndex_; }
  bool isStarted() const { return started_; }
  std::int32_t getModeCount() const { return static_cast<std::int32_t>(modes_.count()); }

private:
  // Index of mode's first entry, -1 when none.
  std::int32_t findMode(std::int32_t mode) const;
  // Index of mode's entry, appended (empty) when there is none.
  std::int32_t findOrAddMode(std::int32_t mode);

  std::int32_t current_ = 0;
  ovn::SimpleVector<ModeEntry> modes_;
  bool started_ = false;
  std::int32_t currentIndex_ = -1;
  ChangeCallback onChange_;
};

}  // namespace vask
