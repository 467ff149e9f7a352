#pragma once
// StageSequenceBase: the base of the scenes that play on a stage (the
// battle, the online battle, the basecamp and the event scenes). While one
// runs it is the global instance, which the databases ask for the stage's
// difficulty row and the network layer whether the stage is played online.
//
// Built so far: the instance, what the scene keeps of its parameter (stage
// and set names, character, costume, difficulty; copied while it is
// constructed), the difficulty row, the online query, the team, the part of
// the begin step that creates the list of effects added to actors (that list
// is an actor service above this library: the game installs its creator),
// and the hooks through which the stage scenes take part in the scene base:
// the user record read and written, the side missions, their own loading
// steps, the start and the per-frame update of the battle, and the stage's
// messages. The stage and set records, the managers, the areas, characters
// and music of a stage come with the stage sequence.
//
// Threads: MainThread (task code).

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/flow/game_sequence_base.h"

namespace vask {

class StageSequenceParam;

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

  // Before the first load step (when the controller has started the scene):
  // creates the gadget manager with the set record, then the actor effect
  // list (the installed creators, with the sequence as parent).
  virtual void begin();

  // Installs (null removes) the creator of the actor effect list; start-up
  // and shutdown only.
  using ActorAddEffectCreator = void (*)(ovn::TaskBase* parent);
  static void setActorAddEffectCreator(ActorAddEffectCreator create);

  const ovn::SimpleString& getStageName() const { return stageName_; }
  const ovn::SimpleString& getSetName() const { return setName_; }
  std::int32_t getPlayerCharaId() const { return characterKind_; }
  std::int32_t getCostume() const { return costume_; }
  // The parameter's difficulty when it fixed one, else the record's once
  // the user data has been applied.
  std::int32_t getDifficulty() const { return difficulty_; }

  // ---- The scene base's hooks, given to the stage scenes ----
  // The scene base's start, then begin.
  void onLaunched() override;
  void onApplyUserData(UserOptions& options, UserSlotData& record) override;
  void onWriteUserData(UserSlotData& record) override { writeUserRecord(record); }
  void receiveSequenceData(SequenceVaskData& data) override { setUpSideMissions(data); }
  // setUpStage and beginLoad once, then stepLoad until it answers true.
  bool loadStep() override;
  // resetStageCamera, then startBattle; the battle runs from then on.
  void start() override;
  void updateStage(float dt) override;
  void onStageMessage(const messageData& message) override { handleStageMessage(message); }

  // The stage set-up step: the area loader of the stage's set record, a
  // child of this sequence: from its area description file when it names
  // one (path through the resource path resolver, start position, load
  // group), else from its stage resource name and resource files; none when
  // it names neither or the set has no record of this sequence's set name.
  virtual void setUpStage();
  // At stage start: the area loader follows the eye of camera view 0
  // (point mode 1 + usesViewEye()).
  void resetStageCamera();
  // Every stage scene follows the camera.
  virtual bool usesViewEye() const { return true; }

  // ---- Stage hooks (defaults in brackets) ----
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
  virtual void startBattle() {}
  // Every frame once the battle runs.
  virtual void updateBattle(float) {}
  // Every message the stage receives.
  virtual void handleStageMessage(const messageData&) {}

protected:
  // Becomes the instance; keeps what it needs of param.
  StageSequenceBase(ovn::TaskBase* parent, const char* name, const StageSequenceParam& param);

private:
  std::int32_t difficultyIndex_ = 0;
  ovn::SimpleString stageName_;
  ovn::SimpleString setName_;
  std::int32_t characterKind_ = -1;
  std::int32_t costume_ = 0;
  bool difficultyFixed_ = false;
  std::int32_t difficulty_ = 0;
  bool loadBegun_ = false;
  bool battleRunning_ = false;
};

}  // namespace vask
