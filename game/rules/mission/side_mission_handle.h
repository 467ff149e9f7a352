#pragma once
// SideMissionHandle: one side mission as the battle sees it. It owns the
// condition (side_mission_work.h), gives it its parameters and text, starts
// and ticks it, and answers the HUD's questions about it. The battle scene
// makes one generic handle per side mission the player accepted; the
// challenge-mission manager (challenge_mission_manager.h) makes the handles
// of the stage's challenge missions with the create* functions.
//
// Start posts 160020 {256; ints [key, target]} and, with a health border,
// 180047 {512}.
//
// Threads: the task-tree thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/rules/mission/side_mission_work.h"

namespace vask {

class SideMissionHandle {
public:
  // The generic handle of database row sideMissionId (tag
  // "SideMissionHandle"): target, time limit, health border and text from
  // the row; without the row, or with an unknown type name, no condition.
  static SideMissionHandle* create(std::int32_t key, std::uint32_t stageId, std::uint32_t stageKey,
                                   std::int32_t sideMissionId, std::int32_t charaId, std::int32_t doubleFlag);
  // The challenge handles. Their texts are the text database's texts of
  // textId, not formatted.
  // Kind 11, the hero named charaName; "[chara_name]" in the text becomes
  // replacement; active from set-up.
  static SideMissionHandle* createDefeatHeroHandle(std::int32_t key, const char* charaName, float timeLimit,
                                                   const char16_t* replacement, std::uint32_t textId);
  // Kind 16, the scripted mission missionName while the escort keeps hpRate.
  static SideMissionHandle* createClearMissionHandle(std::int32_t key, const char* missionName, std::int32_t escortId,
                                                     float hpRate, std::uint32_t textId);
  // Kind 13, or 15 with vask; active from set-up.
  static SideMissionHandle* createRushDefeatHeroHandle(std::int32_t key, const char* charaName, std::uint32_t textId,
                                                       bool vask);
  // Kind 12, the heroes ids at once; active from set-up.
  static SideMissionHandle* createDefeatHeroesAtOnceHandle(std::int32_t key, const ovn::SimpleVector<std::int32_t>& ids,
                                                           std::uint32_t textId);
  // Kind 17, failing after seconds (tag "SideMissionDefeatHeroesAtOnceHandle").
  static SideMissionHandle* createTimeLimitHandle(std::int32_t key, float seconds);
  // Deletes the handle and its condition; nulls the pointer.
  static void destroy(SideMissionHandle*& handle);

  virtual ~SideMissionHandle();
  SideMissionHandle(const SideMissionHandle&) = delete;
  SideMissionHandle& operator=(const SideMissionHandle&) = delete;

  // Hands the subclass's target to the condition [nothing].
  virtual void configure(SideMissionWork&) {}

  // configure, ready; activates the condition when it counts from set-up.
  void setup();
  // Nothing without a condition or before setup: activates the condition
  // unless active, posts 160020, arms the clock and the health check (with
  // 180047 for a health border), started.
  void start();
  void update(float dt);

  // Each 0 (or empty) without a condition.
  std::int32_t getCount() const;
  std::int32_t getTarget() const;
  float getElapsed() const;
  float getTimeLimit() const;
  std::int32_t getKind() const;
  // 0 until started.
  std::int32_t getResult() const;
  bool isDecided() const { return started_ && getResult() != 0; }
  const ovn::SimpleStringWide& getText() const;

  bool isReady() const { return ready_; }
  bool isStarted() const { return started_; }
  std::int32_t getSideMissionId() const { return sideMissionId_; }
  std::int32_t getCharaId() const { return charaId_; }
  std::int32_t getDoubleFlag() const { return doubleFlag_; }
  SideMissionWork* work() const { return work_; }

protected:
  SideMissionHandle(std::int32_t sideMissionId, std::int32_t charaId, std::int32_t doubleFlag, bool activateOnSetup)
      : sideMissionId_(sideMissionId), charaId_(charaId), doubleFlag_(doubleFlag), activateOnSetup_(activateOnSetup) {}
  void makeWork(std::int32_t kind, const SideMissionParams& params) {
    work_ = createSideMissionWork(this, kind, params);
  }

private:
  SideMissionWork* work_ = nullptr;
  bool ready_ = false;
  bool started_ = false;
  std::int32_t sideMissionId_;
  std::int32_t charaId_;
  std::int32_t doubleFlag_;
  bool activateOnSetup_;
};

}  // namespace vask
