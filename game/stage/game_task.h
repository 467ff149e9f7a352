#pragma once
// GameTask: the long-lived task that carries the state of the current game
// across scenes: the actor the local player controls and its character
// kind, the difficulty, the master's gender and names, a few option values
// mirrored from the save data, and the language tests that decide text
// layout and name order. It is created once at start-up as a permanent
// child of RootTask (boot step kStepSystemTasks) and creates under itself
// the network task, the loading screen, the scroll-info and unlock
// notices and common dialog 0; the boot's last step then has it create the actor
// system tasks (createActorSystemTasks, game_start.h).
//
// Every frame it switches the live-streaming hook, tells the window whether
// the mouse cursor may show and advances the stage data clock.
//
// The task sits below the actor framework, the databases and the flow
// (they all ask it small questions), so it holds the player through
// PlayerActor, which ActorBase implements, and reaches what sits above it
// through the services the game installs (setServices); without them those
// steps do nothing.
//
// Threads: MainThread (task code); the queries are plain reads, also made
// from actor updates during the execute phase.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/vector_math.h"

namespace vask {

class UserSlotData;
struct UserOptions;
struct UserCameraOptions;

// What the game task needs of the player's actor.
class PlayerActor {
public:
  // Sets the actor's player flag (0x1000000 of its flags).
  virtual void markAsPlayer() = 0;
  // The actor's self handle (empty while no manager holds the actor).
  virtual const ovn::WeakHandle& getSelfHandle() const = 0;
  // The actor's team id.
  virtual std::int32_t getPlayerTeam() const = 0;
  // The id of the area the actor stands in, -1 for none.
  virtual std::int32_t getPlayerAreaId() const = 0;
  // The actor's position (x, y, z, w).
  virtual const ovn::math::Vector4& getPlayerPosition() const = 0;
  // The actor's task is suspended.
  virtual bool isActorSuspended() const = 0;

protected:
  PlayerActor() = default;
  ~PlayerActor() = default;
  PlayerActor(const PlayerActor&) = default;
  PlayerActor& operator=(const PlayerActor&) = default;
};

class GameTask : public ovn::TaskBase {
public:
  // What the game task reaches above it; each entry may be null.
  struct Services {
    // NowLoadingTask::create under parent.
    ovn::TaskBase* (*createLoadingScreen)(ovn::TaskBase* parent) = nullptr;
    // The notices under parent: the scroll info (whose activity the game
    // task's ready step waits for) and the unlock notice.
    ovn::TaskBase* (*createScrollInfo)(ovn::TaskBase* parent) = nullptr;
    void (*createUnlockInfo)(ovn::TaskBase* parent) = nullptr;
    // A battle stage runs (the battle-part task exists).
    bool (*isBattleRunning)() = nullptr;
    // The basecamp task exists; and it has a menu page open.
    bool (*isBasecampRunning)() = nullptr;
    bool (*isBasecampMenuOpen)() = nullptr;
    // The basecamp task exists and is active (its scene runs).
    bool (*isBasecampActive)() = nullptr;
    // The cache manager's controllers take the save data.
    void (*applyToCaches)(const UserOptions& options, const UserSlotData& record) = nullptr;
    // The camera controller, when it exists, takes the options' camera
    // group.
    void (*applyCameraOptions)(const UserCameraOptions& camera) = nullptr;
    // The stage data clock advances by dt.
    void (*advanceStageClock)(float dt) = nullptr;
    // The event manager exists and plays no event by trigger 0 or 1.
    bool (*isEventIdle)() = nullptr;
  };
  // services must outlive the installation; null removes them.
  static void setServices(const Services* services);
  // The basecamp's scene runs (false without the services): what the
  // gadgets below the basecamp ask.
  static bool isBasecampActive();

  // Holds of holdMask_.
  static constexpr std::uint32_t kHoldEventScripts = 0x1;
  // The master's character kinds (301 male, 302 female).
  static constexpr std::int32_t kMasterMale = 301;
  // Pause bit of the pause task that lets the cursor show in battle.
  static constexpr std::uint32_t kCursorPauseBit = 0x20;

  // Allocates the task (task name "GameTask", options 1, no parallel
  // phases) under parent; the instance when one exists; null without a
  // parent.
  static GameTask* createInstance(ovn::TaskBase* parent);
  static GameTask* getInstance();
  ~GameTask() override;

  // Active from the frame after the scene-effect area task became active.
  bool query() override;
  // Streaming permission, cursor permission, the stage data clock.
  void execute(float dt) override;
  void draw(float) override {}

  // ---- Player ----
  // Stores the actor the local player controls (not owned); a non-null one
  // gets its player flag.
  void setPlayer(PlayerActor* actor);
  // The player becomes null when actor is null or the player; otherwise
  // nothing changes. Actors call it as they are destroyed.
  void clearPlayer(const PlayerActor* actor);
  // actor is the player (a null actor matches when there is none).
  bool isPlayer(const PlayerActor* actor) const { return actor == player_; }
  PlayerActor* getPlayer() const { return player_; }
  // False for null; true for the player; true when the actor stands in an
  // area (not -1) and the player stands in the same one.
  bool isPlayerOrInPlayerArea(const PlayerActor* actor) const;
  // team is the current player's team (false without a player).
  bool isPlayerTeam(std::int32_t team) const { return player_ && player_->getPlayerTeam() == team; }
  // Writes a copy of the player's self handle into out (empty when there is
  // no player); returns out.
  ovn::WeakHandle& getPlayerRef(ovn::WeakHandle& out) const;
  // -1 while nothing overlays the battle HUD.
  std::int32_t getOverlayWord() const { return overlayWord_; }
  void setOverlayWord(std::int32_t word) { overlayWord_ = word; }
  std::int32_t getPlayerCharaKind() const { return playerCharaKind_; }
  void setPlayerCharaKind(std::int32_t kind) { playerCharaKind_ = kind; }

  // ---- Save data ----
  // Difficulty row index.
  std::int32_t getDifficulty() const { return difficulty_; }
  void setDifficulty(std::int32_t kind) { difficulty_ = kind; }
  // 0 male; callers treat any other value as female.
  std::int32_t getGender() const { return gender_; }
  void setGender(std::int32_t gender) { gender_ = gender; }

  // The branch the branching event commands take (-1: none); the battle
  // scene resets it as it starts.
  std::int32_t branchValue() const { return branchValue_; }
  void setBranchValue(std::int32_t value) { branchValue_ = value; }
  // The special mode the player is in (-1: none); the battle scene resets
  // it as it starts. While one is set the enemies keep still: they go back
  // to their wait, think no further and cannot be locked on.
  std::int32_t specialModeIndex() const { return specialModeIndex_; }
  void setSpecialModeIndex(std::int32_t index) { specialModeIndex_ = index; }
  bool isSpecialModeSet() const { return specialModeIndex_ != -1; }

  // The master's names (empty when none was stored).
  const ovn::SimpleStringWide& getGivenName() const { return givenName_; }
  const ovn::SimpleStringWide& getFamilyName() const { return familyName_; }
  // The game flow makes record the current one: difficulty, names (the
  // current language's defaults for a record of another language), gender,
  // the caches, the texts with name tags.
  void applyUserData(const UserOptions& options, const UserSlotData& record);
  // Set by the game flow before it loads or resets the current record.
  bool isUserDataChanged() const { return userDataChanged_; }
  void setUserDataChanged(bool changed) { userDataChanged_ = changed; }

  // ---- Holds and flags ----
  // Bit n & 31 of holdMask_.
  void setHoldBit(std::int32_t n) { holdMask_ |= 1u << (n & 31); }
  void clearHoldBit(std::int32_t n) { holdMask_ &= ~(1u << (n & 31)); }
  std::uint32_t getHoldMask() const { return holdMask_; }
  // Set at construction and while a stage scene is constructed, cleared
  // when its game part starts.
  bool getStageFlag() const { return stageFlag_; }
  void setStageFlag(bool on) { stageFlag_ = on; }
  // The option pages' value; 0 at construction, the menu task sets -1.
  std::int32_t getOptionValue() const { return optionValue_; }
  void setOptionValue(std::int32_t value) { optionValue_ = value; }
  // The row the save/load page decided on last: 0 the game in progress,
  // 1 to 10 the save slots (1 until one is decided); held to 0-10.
  std::int32_t lastSaveSlot() const { return lastSaveSlot_; }
  void setLastSaveSlot(std::int32_t row) { lastSaveSlot_ = row < 0 ? 0 : row > 10 ? 10 : row; }
  // An upload or download of the save data was asked for; a failed
  // transfer clears it.
  bool isTransferPending() const { return transferPending_; }
  void setTransferPending(bool pending) { transferPending_ = pending; }
  // Previous save data were found; the main menu reads and clears it.
  bool hasPreviousSaveData() const { return previousSaveData_; }
  void setPreviousSaveData(bool found) { previousSaveData_ = found; }
  // The 2D events' message speed, 0 (slowest) to 3 (at once); 1 at
  // construction, other values are clamped.
  std::int32_t getMessageSpeed() const { return messageSpeed_; }
  void setMessageSpeed(std::int32_t speed) { messageSpeed_ = speed < 0 ? 0 : speed > 3 ? 3 : speed; }
  // Mirrored from the options block.
  std::int32_t optionInt_ = 1;
  std::uint8_t eventAutoFlag_ = 0;
  // Set outside the game task: no live streaming while it is set.
  static inline std::uint8_t streamingVeto_ = 0;
  bool isStreamingOn() const { return streamingOn_ != 0; }
  std::int32_t queryStep() const { return queryStep_; }

private:
  explicit GameTask(ovn::TaskBase* parent);
  void updateStreaming();
  void updateCursor();

  std::int32_t playerCharaKind_ = -1;
  std::int32_t overlayWord_ = -1;
  PlayerActor* player_ = nullptr;
  std::int32_t queryStep_ = 0;
  bool stageFlag_ = true;
  ovn::SimpleStringWide givenName_;
  ovn::SimpleStringWide familyName_;
  std::int32_t difficulty_ = 0;
  std::int32_t gender_ = 0;
  std::int32_t branchValue_ = -1;
  std::int32_t specialModeIndex_ = -1;
  std::uint32_t holdMask_ = 0;
  std::uint8_t streamingOn_ = 0;
  bool userDataChanged_ = false;
  bool previousSaveData_ = false;
  bool transferPending_ = false;
  std::int32_t lastSaveSlot_ = 1;
  std::int32_t optionValue_ = 0;
  std::int32_t messageSpeed_ = 1;
  // The children whose activity the activation waits for.
  ovn::TaskBase* loadingScreen_ = nullptr;
  ovn::TaskBase* scrollInfo_ = nullptr;
};

// True from the end of the staff roll's loading until the roll has finished
// or gone; gadgets read it. Any thread.
bool isStaffRollActive();
void setStaffRollActive(bool active);

// Other entry points of the same rules, for callers that hold no game task.
inline bool isOtherTeam(std::int32_t a, std::int32_t b) { return a != b; }

// Language tests over the engine's language index (0 "_jp", 1 "_us", 13
// "_cn", 14 "_tw", 15 "_kr", ...).
bool isLanguageUs();
bool isLanguageUsOrKr();
bool isLanguageUsOrCjk();
bool isLanguageChinese();
bool isLanguageTw();
float getLanguageScale();
float getLanguageTextSize();
// out := first + " " + second (US), second + " " + first (Korean), second +
// first elsewhere; a null part counts as empty. Returns out.
ovn::SimpleStringWide& composeFullName(ovn::SimpleStringWide& out, const char16_t* first, const char16_t* second);

}  // namespace vask
