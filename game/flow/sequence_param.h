#pragma once
// Sequence parameters: the entries of the next-sequence list, each of which
// names the scene that comes next and its arguments. When its turn comes the
// controller lets the parameter push itself: a code parameter starts the
// registered unit of its code; the others build a temporary unit carrying a
// copy of themselves and start it.
//
// Sequence types (kind()): 0 launch "Lounch", 1 "Title", 2 "Main Menu", 3 a
// battle, 4 "MultiPlay", 5 an online battle, 6 the basecamp, 7 an event, 8
// "Stage Select". Code 0 always means the unit with id 0.
//
// The unit creators set the game mode (game/stage/game_mode.h) before they
// build their scene.
//
// Parameters are allocated under the tag "ParamClass"; copying one copies
// every field, both callbacks included.
//
// Threads: the task tree's thread.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/simple_string.h"
#include "game/stage/game_mode.h"

namespace vask {

class GameSequenceController;
class UserSlotData;

// ---- Sequence types ----

enum SequenceKind : std::int32_t {
  kSequenceLaunch = 0,
  kSequenceTitle = 1,
  kSequenceMainMenu = 2,
  kSequenceActionPart = 3,
  kSequenceMultiPlay = 4,
  kSequenceNetworkActionPart = 5,
  kSequenceBasecamp = 6,
  kSequenceEvent = 7,
  kSequenceStageSelect = 8,
};

// ---- Parameters ----

class ISequenceParam {
public:
  // Called when the list arrives at the entry (onEnter) or when the scene
  // started from it ends (onLeave); skipped when the list jumps over it.
  using Callback = std::function<void(ISequenceParam& entry, bool skipped)>;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  ISequenceParam() = default;
  ISequenceParam(const ISequenceParam&) = default;
  ISequenceParam& operator=(const ISequenceParam&) = default;
  virtual ~ISequenceParam() = default;

  // With the current user record, just before the parameter is pushed.
  virtual void prepare(UserSlotData&) {}
  // Starts the scene.
  virtual void push(GameSequenceController& controller) = 0;
  // Asked while the list searches for its next entry.
  virtual bool isAvailable(UserSlotData&, bool) { return true; }
  // The id an exit to a branch looks for.
  virtual std::int32_t branchId() const { return 0; }
  virtual std::int32_t kind() const = 0;

  // Leaving the entry forward records progress under id.
  void setProgress(std::int32_t id) {
    recordsProgress = true;
    progressId = id;
  }

  // The list index to return to when moving back from here (-1: the entry
  // before it).
  std::int32_t backIndex = -1;
  // Leaving the entry forward records progress, under progressId.
  bool recordsProgress = false;
  std::int32_t progressId = 0;
  // How the entry entered the list: 0 appended, 1 placed alone, 2 a
  // follow-up.
  std::int32_t addFlag = 0;
  Callback onEnter;
  Callback onLeave;
  // The last entry of a chain the list built.
  bool isChainEnd = false;
};

class CodeSequenceParam : public ISequenceParam {
public:
  explicit CodeSequenceParam(std::int32_t sequenceCode = 0) : code(sequenceCode) {}
  // Starts the registered unit of the code; nothing when there is none.
  void push(GameSequenceController& controller) override;
  std::int32_t kind() const override { return code; }

  std::int32_t code;
};

class MainMenuSequenceParam : public CodeSequenceParam {
public:
  MainMenuSequenceParam() : CodeSequenceParam(kSequenceMainMenu) {}
  void push(GameSequenceController& controller) override;

  // -1 opens page 1; the argument reaches the menu only for page 9.
  std::int32_t page = -1;
  std::int32_t argument = 0;
  std::int32_t extra = 0;
};

class StageSelectSequenceParam : public CodeSequenceParam {
public:
  StageSelectSequenceParam() : CodeSequenceParam(kSequenceStageSelect) {}
  void push(GameSequenceController& controller) override;

  bool flag = true;
};

// The stage part of the direct starts of a stage scene.
class StageSequenceParam : public ISequenceParam {
public:
  // Unless characterFixed: the record's selected hero and its costume (the
  // online one while online play is active).
  void prepare(UserSlotData& record) override;
  // The character the stage plays, kept through prepare.
  void setCharacter(std::int32_t kind, std::int32_t characterCostume) {
    characterFixed = true;
    characterKind = kind;
    costume = characterCostume;
  }
  void setDifficulty(std::int32_t value) {
    difficultyFixed = true;
    difficulty = value;
  }

  ovn::SimpleString stageName;
  // The set or event name.
  ovn::SimpleString setName;
  bool characterFixed = false;
  std::int32_t characterKind = -1;
  std::int32_t costume = 0;
  bool difficultyFixed = false;
  std::int32_t difficulty = 0;
  // Where the chain started: 1 stage select, 2 main menu, 3 basecamp, 0 other.
  std::int32_t origin = 0;
};

class ActionPartSequenceParam : public StageSequenceParam {
public:
  void push(GameSequenceController& controller) override;
  std::int32_t kind() const override { return kSequenceActionPart; }
};

class NetworkActionPartSequenceParam : public StageSequenceParam {
public:
  void push(GameSequenceController& controller) override;
  std::int32_t kind() const override { return kSequenceNetworkActionPart; }

  // Set from the multiplayer room; the online battle gives them meaning.
  std::int32_t firstValue = 0;
  std::int32_t secondValue = 0;
};

class BasecampSequenceParam : public StageSequenceParam {
public:
  // Always the master: 301 when the record's master gender is 0, else 302,
  // costume 0.
  void prepare(UserSlotData& record) override;
  void push(GameSequenceController& controller) override;
  std::int32_t kind() const override { return kSequenceBasecamp; }

  // The set of the battle that follows the visit.
  ovn::SimpleString thirdName;
};

class EventSequenceParam : public StageSequenceParam {
public:
  void push(GameSequenceController& controller) override;
  std::int32_t branchId() const override { return eventId; }
  std::int32_t kind() const override { return kSequenceEvent; }

  // Name ids of the event and of the list the entry came from.
  std::int32_t eventId = 0;
  std::int32_t listId = 0;
  // The event scene's view-only switch.
  bool flag = false;
};

// A unit of the controller by its name (the scenes the program added);
// unit 0 when the controller has none of that name.
class UnitSequenceParam : public ISequenceParam {
public:
  explicit UnitSequenceParam(const char* name) { unitName.assignCStr(name); }
  void push(GameSequenceController& controller) override;
  std::int32_t kind() const override { return kSequenceLaunch; }

  ovn::SimpleString unitName;
};

// The list index's origin of a chain that starts at an entry of kind.
std::int32_t originOfKind(std::int32_t kind);

}  // namespace vask
