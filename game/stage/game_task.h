#pragma once
// GameTask: the global game task, which holds the running game's state:
// the actor the local player controls and its character kind, the
// difficulty kind and gender, and a few values the scenes hand each other.
//
// Built so far: the instance, the player actor and character kind, the two
// values the databases read, the difficulty and gender taken from the save
// data when the game flow applies a record, the flag the flow sets before it
// replaces the record, the stage flag, the option value and the
// previous-save-data flag; the task's per-frame work, the rest of the user data
// and the shot model pool's countdown join it with their owners. Nothing creates it in the
// game yet: until then getInstance() is null and readers take their
// defaults.
//
// The task sits below the actor framework (databases read it), so it holds
// the player through PlayerActor, which ActorBase implements.
//
// Threads: MainThread (task code); the values are plain reads after start-up.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"

namespace vask {

class UserSlotData;
struct UserOptions;

// What the game task needs of the player's actor.
class PlayerActor {
public:
  // Sets the actor's player flag (0x1000000 of its flags).
  virtual void markAsPlayer() = 0;
  // The actor's self handle (empty while no manager holds the actor).
  virtual const ovn::WeakHandle& getSelfHandle() const = 0;
  // The actor's team id.
  virtual std::int32_t getPlayerTeam() const = 0;

protected:
  PlayerActor() = default;
  ~PlayerActor() = default;
  PlayerActor(const PlayerActor&) = default;
  PlayerActor& operator=(const PlayerActor&) = default;
};

class GameTask : public ovn::TaskBase {
public:
  // Creates the single instance under parent when none exists and a parent
  // is given; returns the instance (null without one).
  static GameTask* create(ovn::TaskBase* parent);
  static GameTask* getInstance();

  ~GameTask() override;

  // The character kind the player controls (heroes, masters 301 and 302):
  // 1 once constructed; the launch takes the record's selected hero, the
  // stage scenes their step's.
  std::int32_t getPlayerCharaKind() const { return playerCharaKind_; }
  void setPlayerCharaKind(std::int32_t kind) { playerCharaKind_ = kind; }
  // Set while a stage scene is constructed, cleared when its game part
  // starts; set at construction.
  bool getStageFlag() const { return stageFlag_; }
  void setStageFlag(bool on) { stageFlag_ = on; }
  // The option pages' value; 0 at construction, the menu task sets -1.
  std::int32_t getOptionValue() const { return optionValue_; }
  void setOptionValue(std::int32_t value) { optionValue_ = value; }
  // Previous save data were found; the main menu reads and clears it.
  bool hasPreviousSaveData() const { return previousSaveData_; }
  void setPreviousSaveData(bool found) { previousSaveData_ = found; }

  // Difficulty kind 0 to 3.
  std::int32_t getDifficulty() const { return difficulty_; }
  void setDifficulty(std::int32_t kind) { difficulty_ = kind; }
  // Stores the actor the local player controls (not owned); a non-null one
  // gets its player flag.
  void setPlayer(PlayerActor* actor);
  // The player becomes null when actor is null or the player; otherwise
  // nothing changes. Actors call it as they are destroyed.
  void clearPlayer(const PlayerActor* actor);
  // actor is the player (a null actor matches when there is none).
  bool isPlayer(const PlayerActor* actor) const { return actor == player_; }
  PlayerActor* getPlayer() const { return player_; }
  // team is the current player's team (false without a player).
  bool isPlayerTeam(std::int32_t team) const { return player_ && player_->getPlayerTeam() == team; }
  // Writes a copy of the player's self handle into out (empty when there is
  // no player); returns out.
  ovn::WeakHandle& getPlayerRef(ovn::WeakHandle& out) const;

  // 0 male, 1 female.
  std::int32_t getGender() const { return gender_; }
  void setGender(std::int32_t gender) { gender_ = gender; }

  // The branch the branching event commands take (-1: none); the battle
  // scene resets it as it starts.
  std::int32_t branchValue() const { return branchValue_; }
  void setBranchValue(std::int32_t value) { branchValue_ = value; }

  // The game flow makes record the current one: difficulty and gender.
  void applyUserData(const UserOptions& options, const UserSlotData& record);
  // Set by the game flow before it loads or resets the current record.
  bool isUserDataChanged() const { return userDataChanged_; }
  void setUserDataChanged(bool changed) { userDataChanged_ = changed; }

private:
  explicit GameTask(ovn::TaskBase* parent);

  std::int32_t playerCharaKind_ = 1;
  PlayerActor* player_ = nullptr;
  bool stageFlag_ = true;
  std::int32_t difficulty_ = 0;
  std::int32_t gender_ = 0;
  std::int32_t branchValue_ = -1;
  bool userDataChanged_ = false;
  bool previousSaveData_ = false;
  std::int32_t optionValue_ = 0;
};

// True from the end of the staff roll's loading until the roll has finished
// or gone; gadgets read it. Any thread.
bool isStaffRollActive();
void setStaffRollActive(bool active);

}  // namespace vask
