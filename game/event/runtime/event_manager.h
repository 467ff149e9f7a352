#pragma once
// vask::EventManager: the game's entry into the event runtime, one task and
// one singleton under the top-priority task.
//
// The manager owns the event invoker (created with the manager, destroyed
// with it) and steps it: its execute runs the invoker's frame, its draw the
// invoker's actors. Also here: the event-mode and playing queries, the
// control flag, the start of an event by its alias (recorded besides: the
// last alias and a count), the stage preparation (the invoker's script
// lists) and its readiness, the event flags 1-30 (the heroes' costumes),
// the hero kind test and the stage reset (the 3D event loaders and the
// rotating texts).
//
// Messages (category mask 0x21): 100032 plays a 3D event for a character: it
// reads L1[0] (the character c) and L0 [key, kind, extra, event id]
// (absent items 0). The name id is that of getStageEventName (key); the
// event is, by kind, 0 and 1 the character's hero entry of the costume
// getStageEventValue (name id), field 2 for kind 0 and 1 for kind 1,
// without its extension; 2 "de_ch%03d" of c; 4 the loaded 3D event of
// that file-name id; 3 (a character event of the invoker) starts nothing.
// The values {ints 13, name id, extra; string: the event} go as argument
// (10, 11) to kPlay3dEventName, started with trigger kind 13. A kind with
// no event to play starts it too, with an empty name: its play ends at once
// and answers the wait of whoever asked (a victory would wait for ever).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/rules/values/text_rotation_manager.h"

namespace vask {

class EventManager final : public ovn::TaskBase {
public:
  // Returns the existing instance; creates it (tag "EventManager::instance__",
  // heap 0) only when none exists and parent is not null.
  static EventManager* createInstance(ovn::TaskBase* parent);
  static EventManager* getInstance();

  ~EventManager() override;

  // An event of trigger kind 0, 1 or 2 plays: always false, the manager
  // reports no event by its trigger kind.
  bool isEventPlayingByTrigger(std::int32_t /*kind*/) const { return false; }
  // An event of trigger kind 0, and one of trigger kind 1.
  bool isEventPlaying() const { return isEventPlayingByTrigger(0); }
  bool isTriggerEventPlaying() const { return isEventPlayingByTrigger(1); }
  // The coroutine mode of the event task of that name (found as the
  // invoker's findTask finds it); -1 without an invoker or such a task, and
  // for a null name.
  std::int32_t getEventMode(const char* name) const;
  // The invoker's event mode is not off (entering, active or leaving).
  bool isEventModeActive() const;
  // An event of that coroutine mode (0 normal, 1 seamless, 2 quick) plays.
  bool isEventPlayingByMode(std::int32_t mode) const;
  // A start of some event waits for the invoker's next pass.
  bool isEventStartPending() const;
  // An event of mode 0, 1 or 2 plays.
  bool isAnyEventPlaying() const {
    return isEventPlayingByMode(0) || isEventPlayingByMode(1) || isEventPlayingByMode(2);
  }
  // Starts the event of that entry alias through the invoker (trigger kind,
  // stack tag); records the alias and counts the call.
  bool startEventByAlias(const char* alias, std::int32_t triggerKind, std::int32_t stackTag);
  const ovn::SimpleString& lastStartedAlias() const { return lastStartedAlias_; }
  std::int32_t startedCount() const { return startedCount_; }
  // Starts the event of that name once the running ones allow it (delay
  // mode, argument): recorded with its mode, until the invoker runs events.
  void startEventDelayed(const char* name, std::int32_t mode, std::int32_t argument);
  const ovn::SimpleString& lastDelayedEvent() const { return lastDelayedEvent_; }
  std::int32_t lastDelayMode() const { return lastDelayMode_; }

  // The stage's events: the invoker loads the list scripts listNames
  // (without extension) and declares eventNames (with extension); flag is
  // kept as the stage flag and returned. isStageReady is true before any
  // prepareStage; after one, false until the invoker has loaded every
  // list and event script.
  std::uint8_t prepareStage(const ovn::SimpleVector<ovn::SimpleString>& listNames,
                            const ovn::SimpleVector<ovn::SimpleString>& eventNames, std::uint8_t flag);
  bool isStageReady();
  std::uint8_t stageFlag() const { return stageFlag_; }

  void execute(float dt) override;
  void draw(float dt) override;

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
  // The character kinds the events cast as heroes: 1-16, 21-30, 301, 302.
  static bool isHeroCharaId(std::int32_t id);
  // The player's entry of the stage's events: its actor's name id, the event
  // name it plays under, its character kind and value (the costume).
  struct StageEventConfig {
    std::uint32_t id = 0;
    ovn::SimpleString name;
    std::int32_t charaId = 0;
    std::int32_t charaValue = 0;
  };
  void setStageEventConfig(std::uint32_t id, const char* name, std::int32_t charaId, std::int32_t charaValue);
  const StageEventConfig& stageEventConfig() const { return currentStageEvent_; }
  // The player's entry is the stage's one event entry: its name for a
  // non-zero id equal to its id, else null; its value for a non-zero key
  // equal to its id or its name's id, else 0.
  const char* getStageEventName(std::uint32_t id) const;
  std::int32_t getStageEventValue(std::uint32_t key) const;
  static constexpr std::int32_t kCodePlay3dEvent = 100032;
  // The end of a stage's (or a menu's) events: the 3D event loaders are
  // released, the player's entry and the rotating texts cleared.
  void resetStage();

  // Within the event named eventName, the character named target is played
  // by the character named replacement (the online battle's victory event
  // casts the winning members this way). A later call for the same event
  // and target replaces the earlier one; null texts are ignored.
  void setEventReplaceText(const char* eventName, const char* target, const char* replacement);
  // The replacement set for target in eventName; null when none.
  const char* eventReplaceText(const char* eventName, const char* target) const;

private:
  void onMessage(const message::messageData& message);

  struct ReplaceText {
    ovn::SimpleString event;
    ovn::SimpleString target;
    ovn::SimpleString replacement;
  };
  struct Alias {
    std::uint32_t id = 0;
    std::uint32_t target = 0;
  };
  TextRotationManager textRotation_;
  ovn::SimpleVector<Alias> aliases_;
  std::int32_t eventFlags_[kEventFlagCount] = {};
  StageEventConfig currentStageEvent_;
  ovn::SimpleVector<ReplaceText> replaceTexts_;
  ovn::SimpleString lastStartedAlias_;
  std::int32_t startedCount_ = 0;
  std::uint8_t stageFlag_ = 0;
  // 0 before any preparation, 1 preparing, 2 ready.
  std::int32_t stageState_ = 0;
  ovn::SimpleString lastDelayedEvent_;
  std::int32_t lastDelayMode_ = -1;
  message::MessageSubscription subscription_;
  explicit EventManager(ovn::TaskBase* parent);
};

}  // namespace vask
