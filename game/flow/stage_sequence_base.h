#pragma once
// StageSequenceBase: the base of the scenes that play on a stage (the
// battle, the online battle, the basecamp and the event scenes). While one
// runs it is the global instance, which the databases ask for the stage's
// difficulty row and the network layer whether the stage is played online.
//
// It holds the instance, what the scene keeps of its parameter (stage
// and set names, character, costume, difficulty; copied while it is
// constructed), the stage record (the stage list's record of the stage
// name, else of "st001", else its first) and the set record, the crash
// record's stage and character, the difficulty row, the online query, the
// team, the side-swap flag (the master is 301), the per-character records
// (experience and bond points from the record; no skill or equipment
// values) and map, the begin step (the pause
// task, the loading mix state, the gadget manager, the enemy managers, the
// collision shapes freed, the list of effects added to actors, which is an
// actor service above this library: the game installs its creator; the
// set's flagged extra characters), the load states 1-8 (the area loader and
// the stage's look, the player's hero made through the battle services and
// its entry and the heroes' costumes given to the event manager, then the
// scene's own loading), the start (the stage music, or silence when it is
// deferred or the set names none; the start positions and the start-ready
// notice unless the start is scripted, then the battle), the music again on
// message 77, the hooks through which the stage scenes take part in the
// scene base (the user record read and written, the side missions, their
// own loading steps, the start and the per-frame update of the battle, and
// the stage's messages), the 3D events of the set's characters asked for in
// advance, and the end (the event manager's stage reset, the player's and
// the other stage actors released, every BGM layer let go, the pause task,
// the actors' stage state reset, the gadgets cleared). The scene base does
// not request, group or hide the set's characters, load territories, event
// scripts, the spawn list or way points, wait for the enemy managers, play
// a second music cue or place a start camera.
//
// Threads: MainThread (task code).

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/flow/battle_services.h"
#include "game/flow/game_sequence_base.h"
#include "game/save/playable_chara.h"

namespace vask {

class StageData;
class StageSequenceParam;
struct StageRecord;

class StageSequenceBase : public ProgressSequenceBase {
public:
  // The running stage sequence, or null.
  static StageSequenceBase* getInstance();

  ~StageSequenceBase() override;

  // The row of the difficulty table chosen when the sequence started (never
  // negative).
  std::int32_t getDifficultyIndex() const { return difficultyIndex_; }
  void setDifficultyIndex(std::int32_t row) { difficultyIndex_ = row < 0 ? 0 : row; }
  // The sequence plays its stage online.
  virtual bool isOnline() const { return false; }
  // The player's team index: 0 offline; online battles give the member's.
  virtual std::int32_t getTeam() const { return 0; }

  // Before the first load step (when the controller has started the scene,
  // after the save data): the sound's loading mix state, the pause task,
  // the gadget manager with the set record, the enemy managers, the
  // collision shapes freed, the actor effect list (the installed creators,
  // with the sequence as parent), then {2048, 220134}
  // for each flagged extra character of the set (masters as the player's).
  virtual void begin();

  // Installs (null removes) the creator of the actor effect list; start-up
  // and shutdown only.
  using ActorAddEffectCreator = void (*)(ovn::TaskBase* parent);
  static void setActorAddEffectCreator(ActorAddEffectCreator create);

  // The stage list's record (null only without a stage list or records).
  const StageRecord* getStageRecord() const { return stageRecord_; }
  // The stage's set record, or null.
  const StageData* getSetRecord() const { return setRecord_; }
  // Looks the set record up again by the set name in the set database there
  // is now (null without one, or without a record of the name). A record
  // belongs to the database it was found in: a sequence that outlives its
  // database (made anew, with new records) looks again before anything
  // reads the record, so that no reader holds a record of a database gone.
  void refreshSetRecord();
  // The stage record's id; 0 without one.
  std::uint32_t getStageId() const;
  // The stage record has no index (a stage outside the story); false
  // without a record.
  bool stageHasNoIndex() const;
  // The name id of the set record's name; 0 without a set record.
  std::uint32_t getSetNameHash() const;
  // Set when the user record's master gender is 0 (master 301).
  bool isSideSwapped() const { return sideSwap_; }
  // The player's actor id; 0 until the hero is made.
  std::uint32_t getPlayerActorId() const { return playerActorId_; }
  // The record of a playable character; a record of zeros for any other id.
  const StageCharaRecord& getCharaRecord(std::int32_t charaId) const;
  const CharaMap& getCharaMap() const { return charaMap_; }
  // The costume of a playable character; 0 for any other id.
  std::int32_t getCharaCostume(std::int32_t charaId) const;
  // One actor's start: where and facing what it begins the stage.
  struct StartPosition {
    std::uint32_t actorId = 0;
    ovn::math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    ovn::math::Vector4 direction{0.0f, 0.0f, 0.0f, 0.0f};
  };
  // Posts {512, 180016} per collected start position (L0 [actor id], V
  // [position, direction]), then {512, 180018}.
  void broadcastStartPositions();
  // The start positions of the stage [the player's, when the set record
  // has a start transform].
  virtual void collectStartPositions(ovn::SimpleVector<StartPosition>& list) const;
  // {512, 180058} with L0 [1], then onStartReady.
  void sendStartReady();

  const ovn::SimpleString& getStageName() const { return stageName_; }
  // The name id of the stage name; 0 without one.
  std::uint32_t getStageNameId() const;
  // An integer of the task's stage record (the home-base task's); 0 here.
  virtual std::int32_t getStageValue() const { return 0; }
  // The stage record's name ("st000"), or the parameter's stage name
  // without a record.
  const char* getStageLabel() const;
  const ovn::SimpleString& getSetName() const { return setName_; }
  std::int32_t getPlayerCharaId() const { return characterKind_; }
  std::int32_t getCostume() const { return costume_; }
  // The parameter's difficulty when it fixed one, else the record's once
  // the user data has been applied.
  std::int32_t getDifficulty() const { return difficulty_; }

  // ---- The scene base's hooks, given to the stage scenes ----
  // The scene base's start, then begin.
  void onLaunched() override;
  // Side swap, character records (readCharaSkills, experience, bond) and
  // map (readCharaCostume), then readUserRecord and readOptions.
  void onApplyUserData(UserOptions& options, UserSlotData& record) override;
  void onWriteUserData(UserSlotData& record) override { writeUserRecord(record); }
  void receiveSequenceData(SequenceVaskData& data) override { setUpSideMissions(data); }
  // One load state per call (logged "stage: load state N"): 1 the enemy
  // areas begun and setUpStage, 2 until the enemy areas finish, 3 the player's hero (onPlayerCreated when one was
  // made, spawnSupports), 4 the actors' work, 5 beginLoad, 6 stepLoad until
  // it answers true, 7 every child task active; true from 8 on.
  bool loadStep() override;
  // 1 at construction, 8 once loaded, 10 once started (the scene base's
  // loadState is its own).
  std::int32_t stageLoadState() const { return stageLoadState_; }
  static constexpr std::int32_t kLoadStarted = 10;
  bool hasBegun() const { return began_; }
  // The event name of the player's mob.
  static constexpr const char* kPlayerMobEventName = "SYSTEM_EVENT_MOB_PLAYER";
  // The text of the return button of a kind (1 basecamp, 2 main menu, 3
  // stage select); 0 for any other kind.
  static std::uint32_t returnButtonTextId(std::int32_t kind);
  // The stage music (a set whose music is deferred or that names none stops
  // the music playing, fade 1 s), resetStageCamera, unless
  // hasScriptedStart the start positions and the start-ready notice, then
  // startBattle; the battle runs from then on.
  void start() override;
  void updateStage(float dt) override;
  // 77 starts the set record's music again; then handleStageMessage.
  void onStageMessage(const messageData& message) override;

  // The stage set-up step: the area loader of the stage's set record, a
  // child of this sequence: from its area description file when it names
  // one (path through the resource path resolver, start position, load
  // group), else from its stage resource name and resource files; none when
  // it names neither or the set has no record of this sequence's set name.
  // Then the 3D events of the set's characters load in advance (loadCharaEvents).
  virtual void setUpStage();
  // At stage start: the area loader follows the eye of camera view 0
  // (point mode 1 + usesViewEye()).
  void resetStageCamera();
  // Every stage scene follows the camera.
  virtual bool usesViewEye() const { return true; }

  // ---- Stage hooks (defaults in brackets) ----
  // The per-character fills of applying the user data: the character's four
  // skill values [the hero record's four abilities] and its costume [the
  // hero's offline costume].
  virtual void readCharaSkills(StageCharaRecord& chara, std::int32_t charaId, const UserSlotData& record) const;
  virtual std::int32_t readCharaCostume(std::int32_t charaId, const UserSlotData& record) const;
  virtual void readUserRecord(UserSlotData&) {}
  virtual void readOptions(UserOptions&) {}
  // The stage's results into the record.
  virtual void writeUserRecord(UserSlotData&) {}
  virtual void setUpSideMissions(SequenceVaskData&) {}
  virtual void beginLoad() {}
  // The scene's own loading is done [true].
  virtual bool stepLoad() { return true; }
  // The stage starts without the start-position broadcast [false].
  virtual bool hasScriptedStart() const { return false; }
  // The set record's music does not start with the stage: the stage starts
  // silent [false].
  virtual bool defersStageMusic() const { return false; }
  // After the start-ready notice [nothing].
  virtual void onStartReady() {}
  // The player's hero exists [nothing].
  virtual void onPlayerCreated(std::uint32_t) {}
  // After the player's hero [nothing].
  virtual void spawnSupports() {}
  virtual void startBattle() {}
  // Every frame once the battle runs.
  virtual void updateBattle(float) {}
  // Every message the stage receives.
  virtual void handleStageMessage(const messageData&) {}
  // Event names the event manager registers with the stage's own events
  // (the first list) and beside them (the second) [none].
  virtual void collectEventNames(ovn::SimpleVector<ovn::SimpleString>& /*first*/,
                                 ovn::SimpleVector<ovn::SimpleString>& /*second*/) const {}
  // The event manager's stage set-up runs for this stage [false].
  virtual bool usesEventStageSetup() const { return false; }

protected:
  // Becomes the instance; keeps what it needs of param.
  StageSequenceBase(ovn::TaskBase* parent, const char* name, const StageSequenceParam& param);
  // The player's hero made again as charaId (a scene that changed the
  // player's character while it ran), with its record and the event
  // manager's player configuration.
  void respawnPlayer(std::int32_t charaId) {
    characterKind_ = charaId;
    spawnPlayer();
  }

private:
  void startStageMusic() const;
  void playStageMusic() const;
  void spawnPlayer();
  void announceExtraCharas() const;
  void loadCharaEvents(const StageData& data) const;

  const StageRecord* stageRecord_ = nullptr;
  const StageData* setRecord_ = nullptr;
  bool sideSwap_ = false;
  StageCharaRecord charaRecords_[kPlayableCharaCount];
  CharaMap charaMap_;
  std::uint32_t playerActorId_ = 0;
  std::int32_t difficultyIndex_ = 0;
  ovn::SimpleString stageName_;
  ovn::SimpleString setName_;
  std::int32_t characterKind_ = -1;
  std::int32_t costume_ = 0;
  bool difficultyFixed_ = false;
  std::int32_t difficulty_ = 0;
  std::int32_t stageLoadState_ = 1;
  bool loadLogged_ = false;
  bool began_ = false;
  bool battleRunning_ = false;
};

}  // namespace vask
