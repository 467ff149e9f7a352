#pragma once
// vask::EventManager: the game's entry into the event runtime, one task and
// one singleton under the top-priority task.
//
// The manager owns the event invoker (created with the manager, destroyed
// with it) and steps it: its execute runs the invoker's frame, its draw the
// invoker's actors. Also here: the event-mode and playing queries, the
// control flag, the starts of events, the HUD gate, the stage preparation
// (the invoker's script lists) and its readiness, the event flags 1-30 (the
// heroes' costumes), the stage's event entries, character spawns, aliases,
// rotating and random texts, and the stage reset.
//
// Messages (category mask 0x21): 100010 a talk starts (L1 [character,
// value, name id], B [flag]; posted by the 2D message views): the playing
// 3D events' actors of the character take their talk switch (character,
// flag, value) and the event actors of the character (and of the name id
// unless it is 0) start talking (flag, value); 100011 every talk ends: the
// 3D events' switches are reset and every event actor stops talking.
// 100032 plays an event for a character: it reads L1[0] (the character c)
// and L0 [key, kind, extra, event id] (absent items 0). The name id is that
// of getStageEventName (key); the event is, by kind, 0 and 1 the
// character's hero entry of the costume getStageEventValue (name id), field
// 2 for kind 0 and 1 for kind 1, without its extension; 2 "de_ch%03d" of
// c; 4 the loaded 3D event of that file-name id; 3 the invoker's character
// event of c (EventInvoker::startCharaEvent), and nothing more. For the
// other kinds the values {ints 13, name id, extra; string: the event} go as
// argument (10, 11) to kPlay3dEventName, started with trigger kind 13. A
// kind with no event to play starts it too, with an empty name: its play
// ends at once and answers the wait of whoever asked (a victory would wait
// for ever).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/event/runtime/command_argument.h"
#include "game/rules/values/text_rotation_manager.h"

namespace vask {

class EventConfigCharacterList;
class EventConfigReplaceTextIdList;
struct EventConfigCharacter;
class EventSubTask;
class EventInputManager;
class Event2dMessageBackLog;
class Event2DMessageBase;
class StageData;
class D2aTheaterEffectLoop;

class EventManager final : public ovn::TaskBase {
public:
  // Returns the existing instance; creates it (tag "EventManager::instance__",
  // heap 0) only when none exists and parent is not null.
  static EventManager* createInstance(ovn::TaskBase* parent);
  static EventManager* getInstance();

  ~EventManager() override;

  // An event of that trigger kind plays (the invoker's state observers:
  // kinds 0, 1, 5, 6 and 11; false for others and without an invoker).
  bool isEventPlayingByTrigger(std::int32_t kind) const;
  // An event of trigger kind 0, and one of trigger kind 1.
  bool isEventPlaying() const { return isEventPlayingByTrigger(0); }
  bool isTriggerEventPlaying() const { return isEventPlayingByTrigger(1); }
  // The coroutine mode of the event task of that name (found as the
  // invoker's findTask finds it); -1 without an invoker or such a task, and
  // for a null name.
  std::int32_t getEventMode(const char* name) const;
  // The invoker's event mode is not off (entering, active or leaving).
  bool isEventModeActive() const;
  // The invoker's event mode is not active (2) or its screen fade runs: a
  // 3D scene's start waits meanwhile. False without an invoker.
  bool isEventModeReleased() const;
  // An event of that coroutine mode (0 normal, 1 seamless, 2 quick) plays.
  bool isEventPlayingByMode(std::int32_t mode) const;
  // A start of some event waits for the invoker's next pass.
  bool isEventStartPending() const;
  // An event of mode 0, 1 or 2 plays.
  bool isAnyEventPlaying() const {
    return isEventPlayingByMode(0) || isEventPlayingByMode(1) || isEventPlayingByMode(2);
  }
  // Starts the event of that entry alias, or of that name, through the
  // invoker (trigger kind, stack tag); false without an invoker.
  bool startEventByAlias(const char* alias, std::int32_t triggerKind, std::int32_t stackTag);
  void startEvent(const char* name, std::int32_t triggerKind, std::int32_t stackTag);
  bool startEventWithArguments(const char* name, const CommandArgumentList& arguments, std::int32_t triggerKind,
                               std::int32_t stackTag);
  void cancelStackedEvent(std::uint32_t stackTag, std::int32_t /*unused*/);

  // The HUD may show: no invoker, its event mode is off, or an event of
  // trigger kind 5 plays (or one of kind 1 while the network session flag is
  // set). Recomputed by each execute, with isEventModeIdle.
  bool isHudAllowed() const { return hudAllowed_; }
  bool isEventModeIdle() const { return eventModeIdle_; }
  // The player may skip: skipping is allowed, the backlog is closed, no 3D
  // event loads, and the talk sequencer plays or holds a talk or the
  // invoker runs a skippable event.
  bool canSkipEvent() const;
  // Cleared by a special event a peer started, set again by message 100023
  // and when the event mode ends.
  std::uint8_t skipAllowed_ = 1;
  // A 2D line may start for requester (the message event asking, with the
  // theater's option): false while a message event's line is in state 1 to
  // 3 and its allowsRequest refuses the requester, while a choice is open
  // or while a tutorial shows; else true.
  bool canStart2dEvent(const Event2DMessageBase* requester, std::int32_t option) const;
  // The message backlog (a child task, suspended while it is unavailable;
  // each execute steps the loading of its dialog until it has loaded):
  // false closes it at once; the next execute suspends or resumes its task.
  void setBacklogAvailable(bool available);
  bool isBacklogAvailable() const { return backlogAvailable_; }
  // True closes an open backlog and keeps it from opening.
  void setBacklogBlocked(bool blocked);
  // A home-base talk holds the backlog: while suspended it is closed and its
  // task stays suspended whatever its availability; false gives it back.
  void setBacklogSuspended(bool suspended);
  bool isBacklogSuspended() const { return backlogSuspended_; }
  bool isBacklogOpen() const;
  void closeBacklog();
  // The log's lines and its alias go.
  void clearBacklog();
  // Its task runs and it is not closing.
  bool isBacklogActive() const;
  // Its dialog has loaded.
  bool isBacklogLoaded() const { return backlogLoaded_; }
  Event2dMessageBackLog* backlog() const { return backlog_; }
  // The fast forward, skip and their prompt (made with the manager).
  EventInputManager* inputManager() const { return inputManager_; }
  bool isAreaLoadEnabled() const { return areaLoadEnabled_; }
  void setAreaLoadEnabled(bool enabled) { areaLoadEnabled_ = enabled; }

  // The effect manager's two distance values, kept while an event plays:
  // saved and overridden (-97500.0, -99500.0) by the first start, written
  // back by the end of the last overriding event.
  void saveEffectDistances();
  void overrideEffectDistances();
  void restoreEffectDistances();
  static constexpr float kOverrideDistanceA = -97500.0f;
  static constexpr float kOverrideDistanceB = -99500.0f;

  // Same id as the last call: the toggle state inverts; another id: it is
  // remembered and the state cleared.
  void toggleById(std::int32_t id);
  std::uint8_t getToggleState() const { return toggleState_; }
  // Name ids marked by scripts, each once; resetStage empties the list.
  void markId(std::uint32_t id);
  bool isIdMarked(std::uint32_t id) const;

  // The stage's events: the invoker loads the list scripts listNames
  // (without extension) and declares eventNames (with extension); the
  // character spawns of stageData (null: none) join the spawn list, each as
  // its name and slot (charaListIndex_); flag is kept as the stage flag and
  // returned; every sub-task is set up. isStageReady is true before any
  // prepareStage; after one, false until the invoker has loaded every list
  // and event script and every sub-task has started.
  std::uint8_t prepareStage(const StageData* stageData, const ovn::SimpleVector<ovn::SimpleString>& listNames,
                            const ovn::SimpleVector<ovn::SimpleString>& eventNames, std::uint8_t flag);
  // prepareStage with the set's own event groups (its non-empty list
  // script names) and no further events, flag 0; a null set prepares none.
  void prepareStageOfSet(const StageData* set);
  bool isStageReady();
  // Creates the sub-tasks of the bits of flags (0x10 EventEffect, 0x20
  // EventEnemy, 0x100 EventSystem, 0x200 EventUI, 0x400 EventRenderPostFx,
  // 0x800 EventRenderMaterial, 0x1000 EventTransition) and, for the theater
  // family (0x1), the theater's screen frame as a child task (once, kept
  // until the manager ends); for the seamless message (0x2) Event2DMessage
  // on the battle message window with the effect that plays over it (the
  // window and the effect child tasks made once and kept until the manager
  // ends); for the stage-direction family (0x4) the two stage-direction
  // windows as child tasks and their controllers, slots 0 and 1; lists each
  // sub-task once: a sub-task already listed is not appended again (it
  // would be stepped twice a frame).
  void setTask(std::uint32_t flags);
  // Finishes every listed sub-task, then deletes them; the list empties.
  void clearTasks();
  std::uint32_t subTaskCount() const { return subTasks_.count(); }
  // The event enemy sub-task's hold state; -1 without that sub-task.
  std::int32_t getEnemyHoldState() const;
  std::uint8_t stageFlag() const { return stageFlag_; }

  void execute(float dt) override;
  // While the manager's task is paused: the sub-tasks that run while paused
  // and the backlog switch; a full execute while the pause holds only under
  // bit 64.
  void executePaused(float dt) override;
  static constexpr std::uint32_t kPauseBitFullUpdate = 64;
  // The invoker's event mode in which a blocking event holds the stage;
  // the decide key pressed then with nothing of the events to take it
  // plays the refusal (interface sound 8, "SYS_WARN").
  static constexpr std::int32_t kEventModeActive = 2;
  static constexpr std::int32_t kRefusedSound = 8;
  static constexpr std::int32_t kCodeTalkStart = 100010;
  static constexpr std::int32_t kCodeTalkEnd = 100011;
  void draw(float dt) override;
  // The seamless message's overlay effect, a child task the manager owns,
  // ended by the tree: the message event lets it go.
  void onOwnedTaskDeleted(ovn::TaskBase* task) override;

  // Set by the script command that waits for a button, cleared when the
  // event mode starts.
  bool controlFlag_ = false;
  // Heroes other than the player's are drawn while it is set; the event
  // command that shows or hides all heroes switches it.
  std::uint8_t drawAllHeroes_ = 1;

  // The rotating text lists of the event scripts.
  TextRotationManager& textRotation() { return textRotation_; }
  // A rotation keyed by the name id of name (none is added twice), and a
  // text appended to the rotation of key as {name id of text, 0}.
  void addRotationKey(const char* name);
  void addRotationText(std::int32_t key, const char* text);
  // The alias of the name id of name becomes the name id of target (an
  // earlier alias is replaced); getEventAlias answers 0 without one.
  void setEventAlias(const char* name, const char* target);
  std::uint32_t getEventAlias(std::uint32_t id) const;
  void clearEventAliases() { aliases_.clear(); }

  // Event flag i (1 to 30): 0 for any other index. Setting one outside
  // 1-30 does nothing.
  std::int32_t getEventFlag(std::int32_t i) const;
  void setEventFlag(std::int32_t i, std::int32_t value);
  static constexpr std::int32_t kEventFlagCount = 30;
  // Character kinds: the events cast 1-17, 21-30, 291-294, 301, 302, 501,
  // 601-605 and 930; as heroes 1-16, 21-30, 301 and 302; without a
  // portrait 602-605.
  static bool isEventCharaId(std::int32_t id);
  static bool isHeroCharaId(std::int32_t id);
  static bool isPortraitlessCharaId(std::int32_t id);
  // The player's entry of the stage's events: its actor's name id, the event
  // name it plays under, its character kind and value (the costume).
  struct StageEventConfig {
    std::uint32_t id = 0;
    ovn::SimpleString name;
    std::int32_t charaId = -1;
    std::int32_t charaValue = 0;
  };
  void setStageEventConfig(std::uint32_t id, const char* name, std::int32_t charaId, std::int32_t charaValue);
  const StageEventConfig& stageEventConfig() const { return currentStageEvent_; }
  // An event actor the stage spawned: its spawn set name (keyed by its name
  // id), its actor's name, character kind and value, spawn id and flag.
  void addStageEvent(const char* name, const char* actorName, std::int32_t charaId, std::int32_t charaValue,
                     std::int32_t spawnId, std::int32_t flag);
  // The player's name for a non-zero id equal to its id; else the actor name
  // of the first entry of that name id with one; else null.
  const char* getStageEventName(std::uint32_t id) const;
  // The player's value for a non-zero key equal to its id or its name's id;
  // else the value of the first entry of that (non-zero) name id; else 0.
  std::int32_t getStageEventValue(std::uint32_t key) const;
  // By spawn id the entry's name (null), by name id its character kind (-1)
  // and its flag (0).
  const char* getCharaName(std::int32_t spawnId) const;
  std::int32_t getCharaIdByHash(std::uint32_t hash) const;
  std::int32_t getCharaEntryValue(std::uint32_t hash) const;
  // The stage's character spawns (at most kCharaSpawnCapacity; later ones
  // are dropped): by id, the name (null when none).
  static constexpr std::uint32_t kCharaSpawnCapacity = 20;
  void addCharaSpawn(const char* name, std::int32_t id);
  const char* findSpawnName(std::int32_t id) const;
  // The rotation of key steps on (back to the first after the last); its
  // current text id (0 for an unknown key).
  void advanceRotation(std::int32_t key);
  std::uint32_t getRotationText(std::int32_t key) const;
  // Into out (128 bytes): format with one of its variants 0-9 that the text
  // database holds, drawn at random among the first count (variants are
  // numbered from 0); none: the format without its number. A format with
  // other '%' conversions than one "%d" gives an empty text (false).
  static constexpr std::size_t kRandomTextSize = 128;
  // The event character row of these three values (null without one or
  // before the list is read).
  const EventConfigCharacter* findCharaConfig(std::int32_t charaId, std::int32_t modelPattern,
                                              std::int32_t configPattern) const;
  // The two configuration lists, loading from the manager's creation and
  // read as each execute polls them; either may be null.
  const EventConfigCharacterList* characterList() const { return characterList_; }
  const EventConfigReplaceTextIdList* replaceTextIdList() const { return replaceTextIdList_; }
  bool areConfigListsLoading() const;
  bool pickRandomTextId(char* out, const char* format) const;
  static constexpr std::int32_t kCodePlay3dEvent = 100032;
  // The character event the last 100032 of kind 3 started still plays, or
  // waits to load or start; false once it has ended, failed, or when that
  // request started none (resetStage forgets it).
  bool isCharaEventPlaying() const;
  // How many requests of kind 3 the manager has taken (an asker waits for
  // this to change before it asks isCharaEventPlaying).
  std::uint32_t charaEventRequests() const { return charaEventRequests_; }
  // The end of a stage's (or a menu's) events: the sub-tasks and every
  // event task go (a held event mode is handed back at once), the 3D event
  // loaders are released, the backlog closes and becomes unavailable, all
  // heroes are drawn again, and the marked ids, the player's entry, the
  // stage's entries, spawns and rotating texts are cleared. (The scene's own
  // end stops its music.)
  void resetStage();

  // Within the event named eventName, key is replaced by text (the invoker's
  // task of that name keeps it; nothing without one).
  void setEventReplaceText(const char* eventName, const char* key, const char* text);

private:
  void onMessage(const message::messageData& message);

  struct Alias {
    std::uint32_t id = 0;
    std::uint32_t target = 0;
  };
  struct StageEvent {
    ovn::SimpleString name;
    std::uint32_t nameHash = 0;
    ovn::SimpleString actorName;
    std::int32_t charaId = -1;
    std::int32_t flag = 0;
    std::int32_t spawnId = 0;
    std::int32_t charaValue = 0;
  };
  struct CharaSpawn {
    ovn::SimpleString name;
    std::int32_t id = 0;
  };
  void updateHudAllowed();
  void applyBacklogSwitch();
  // Something of the events may take the decide key this frame: a message
  // event with a line, an open choice, a tutorial, the open backlog, the
  // fast-forward or skip prompt or a skip running, or a command waiting
  // for the button.
  bool hasDecideKeyTaker() const;
  // The frame's step after the input (both updates run it).
  void runFrame(float dt);
  EventInputManager* inputManager_ = nullptr;
  TextRotationManager textRotation_;
  ovn::SimpleVector<Alias> aliases_;
  std::int32_t eventFlags_[kEventFlagCount] = {};
  StageEventConfig currentStageEvent_;
  void listSubTask(EventSubTask* task);
  ovn::SimpleVector<EventSubTask*> subTasks_;
  EventConfigCharacterList* characterList_ = nullptr;
  EventConfigReplaceTextIdList* replaceTextIdList_ = nullptr;
  ovn::SimpleVector<StageEvent> stageEvents_;
  ovn::SimpleVector<CharaSpawn> charaSpawns_;
  ovn::SimpleVector<std::uint32_t> flaggedIds_;
  float savedEffectDistance_[2] = {};
  // Playing events that hold the distances overridden.
  std::int32_t distanceOverrides_ = 0;
  std::uint32_t charaEventId_ = 0;
  std::uint32_t charaEventRequests_ = 0;
  std::int32_t lastToggleId_ = -1;
  std::uint8_t toggleState_ = 0;
  bool hudAllowed_ = false;
  bool eventModeIdle_ = false;
  bool anyEventPlaying_ = false;
  bool areaLoadEnabled_ = true;
  bool backlogAvailable_ = false;
  bool backlogSuspended_ = false;
  bool backlogApplied_ = false;
  bool backlogLoaded_ = false;
  Event2dMessageBackLog* backlog_ = nullptr;
  // The seamless message's overlay (a child task).
  D2aTheaterEffectLoop* messageOverlay_ = nullptr;
  std::uint8_t stageFlag_ = 0;
  // 0 before any preparation, 1 preparing, 2 ready.
  std::int32_t stageState_ = 0;
  message::MessageSubscription subscription_;
  explicit EventManager(ovn::TaskBase* parent);
};

}  // namespace vask
