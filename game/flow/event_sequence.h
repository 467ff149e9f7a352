#pragma once
// EventSequence: the scene that plays one event on a stage between other
// scenes, started from an event step of the next-sequence list. At most one
// at a time, reachable through getInstance().
//
// It loads its stage as every stage scene does; its own loading hands its
// event scripts to the event manager (prepareStage) and waits until they
// have loaded, then for the event camera actor to be valid (a camera
// controller exists), and places its eye
// at the set record's event start. Then it starts the event script by its
// alias and, once no event plays or waits to start any more (and, at a
// chain's end, three frames later), leaves
// with the exit the script chose: message 69 asks for the end of the chain
// (B[0]) or a branch (L0[0]); else the next step. Message 68 hands over a
// value for the user record and 80 an achievement (neither when the event
// is only viewed). Writing back marks the event seen.
//
// Threads: MainThread (task code).

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/flow/stage_sequence_base.h"

namespace vask {

class EventSequenceParam;

class EventSequence final : public StageSequenceBase {
public:
  static constexpr std::int32_t kCodeRecordValue = 68;
  static constexpr std::int32_t kCodeFinish = 69;
  static constexpr std::int32_t kCodeAchievement = 80;

  // The running scene when there is one; otherwise the scene (tag
  // "EventSequence") of param under parent, which becomes the instance
  // (null without a parent).
  static EventSequence* createInstance(ovn::TaskBase* parent, const EventSequenceParam& param);
  static EventSequence* getInstance();
  ~EventSequence() override;

  // The event to play (the step's set name) and its name id (the step's
  // branch id).
  const ovn::SimpleString& getEventName() const { return eventName_; }
  std::int32_t getEventId() const { return eventId_; }
  // The scene changes nothing in the user record and grants nothing.
  bool isViewOnly() const { return viewOnly_; }
  // Frames still waited after the event before the scene ends: 3 at a
  // chain's end, else 0.
  std::int32_t getFinishDelay() const { return finishDelay_; }
  // The scene's own loading: 0 before it, 1-5 (5 done).
  std::int32_t eventLoadState() const { return eventLoadState_; }
  std::int32_t recordValue() const { return recordValue_; }

  // ---- The stage scene's hooks ----
  void draw(float) override {}
  std::int32_t loadingScreenVariant() const override { return 1; }
  bool showsLoadingTips() const override { return true; }
  bool skipsFadeIn() const override { return true; }
  bool wantsAutoSave() const override { return false; }
  void writeUserRecord(UserSlotData& record) override;
  void beginLoad() override { eventLoadState_ = 1; }
  bool stepLoad() override;
  void startBattle() override;
  void updateBattle(float dt) override;
  bool hasScriptedStart() const override { return true; }
  void handleStageMessage(const messageData& message) override;
  // The event script registers with the stage's own events.
  void collectEventNames(ovn::SimpleVector<ovn::SimpleString>& first,
                         ovn::SimpleVector<ovn::SimpleString>& second) const override;
  bool usesEventStageSetup() const override { return true; }

private:
  EventSequence(ovn::TaskBase* parent, const EventSequenceParam& param);

  std::int32_t eventLoadState_ = 0;
  ovn::SimpleString eventName_;
  std::int32_t recordValue_ = 0;
  bool viewOnly_ = false;
  bool finishToEndRequested_ = false;
  std::int32_t branchCode_ = 0;
  bool finishArmed_ = false;
  std::int32_t finishDelay_ = 0;
  std::int32_t eventId_ = 0;
};

}  // namespace vask
