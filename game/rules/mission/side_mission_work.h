#pragma once
// Side-mission conditions: one small goal inside a battle (reach a combo,
// defeat enemies, take areas, defeat a named hero, clear a scripted mission
// while a character keeps its health, ...). A condition counts from the
// messages actors, the HUD and mission scripts post anyway, or from the
// answer to a request it posts when it starts, and reports its progress and
// result as messages of its own (category 256, key 0, local):
//   160020 [key, target] started (posted by the handle), 160021 [key, seconds,
//   timeLimit] another whole second passed, 160022 [key, count, target] the
//   count changed, 160023 [key, result] result became 1 (achieved) or 2
//   (failed); 180047 (512) asks for health reports.
// Kinds 1-16 are named by the side-mission database's type names
// (sideMissionConditionType); 17 is the time limit challenge missions add.
// A condition is created inactive by its handle (side_mission_handle.h),
// which activates, starts and ticks it.
//
// Threads: the task-tree thread (message dispatch and update).

#include <cstdint>
#include <new>
#include <utility>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/memory.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"

namespace vask {

// The missions' objects are made in blocks named by their tag (the current
// heap) and deleted through these.
template <class T, class... Args>
T* createMissionObject(const char* tag, Args&&... args) {
  void* block = ovn::memory::allocateOrDie(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), tag, nullptr);
  return new (block) T(std::forward<Args>(args)...);
}
template <class T>
void destroyMissionObject(T*& object) {
  if (!object) return;
  object->~T();
  ovn::memory::release(object);
  object = nullptr;
}

class SideMissionHandle;

// What a condition is created with.
struct SideMissionParams {
  std::int32_t key = 0;        // identifies the condition in its messages and the answers it takes
  std::int32_t target = 1;     // count to reach
  std::int32_t timeLimit = 0;  // seconds; 0 or less: none
  float hpBorder = -1.0f;      // fails under this health ratio; negative: no health check
  std::int32_t trackedChara = 0;  // character whose health is watched; 0: the player's
  ovn::SimpleStringWide text;  // display text, already formatted
};

class SideMissionWork {
public:
  static constexpr std::int32_t kKindTimeLimit = 17;
  static constexpr std::int32_t kCategory = 256;
  static constexpr std::int32_t kCodeStarted = 160020;
  static constexpr std::int32_t kCodeSecond = 160021;
  static constexpr std::int32_t kCodeCount = 160022;
  static constexpr std::int32_t kCodeResult = 160023;
  static constexpr std::int32_t kCodeHealthRequest = 180047;

  // Copies params; subscribes on mask OR 0x600 (512 and 1024 always).
  SideMissionWork(std::int32_t kind, std::int32_t mask, const SideMissionParams& params);
  virtual ~SideMissionWork() = default;
  SideMissionWork(const SideMissionWork&) = delete;
  SideMissionWork& operator=(const SideMissionWork&) = delete;

  // The new count a message gives [current].
  virtual std::int32_t count(const message::messageData& message, std::int32_t current);
  // The message fails the condition [false].
  virtual bool fails(const message::messageData& message, std::int32_t remaining);
  // Posts the kind's start request [nothing].
  virtual void onStart() {}

  // Counting, judging and the health check (every message of the mask).
  void onMessage(const message::messageData& message);
  // The time limit, once timing runs.
  void update(float dt);
  // Health 1.0, active, result, elapsed, seconds and count 0; then onStart.
  void activate();
  // The handle's start arms the clock and the health check.
  void arm() {
    timing_ = true;
    hpArmed_ = true;
  }

  std::int32_t getKind() const { return kind_; }
  std::int32_t getKey() const { return key_; }
  std::int32_t getTarget() const { return target_; }
  std::int32_t getTimeLimit() const { return timeLimit_; }
  float getHpBorder() const { return hpBorder_; }
  std::int32_t getCount() const { return count_; }
  std::int32_t getResult() const { return result_; }
  float getElapsed() const { return elapsed_; }
  float getHpRatio() const { return hpRatio_; }
  bool isActive() const { return active_; }
  const ovn::SimpleStringWide& getText() const { return text_; }
  // Set by the handle before set-up (the named hero, the scripted mission).
  std::int32_t targetValue = 0;

protected:
  // 160021-160023 and the like: {256, code, 0} with ints [key, a(, b)].
  void post(std::int32_t code, std::int32_t a, std::int32_t b, bool third) const;
  // A start request on 512 with the condition's key.
  void postRequest(std::int32_t code, message::appendData data) const;

private:
  void decide(std::int32_t result);

  std::int32_t key_;
  std::int32_t target_;
  std::int32_t timeLimit_;
  float hpBorder_;
  std::int32_t trackedChara_;
  ovn::SimpleStringWide text_;
  std::int32_t result_ = 0;
  float elapsed_ = 0.0f;
  float hpRatio_ = 1.0f;
  std::int32_t secondsReported_ = 0;
  std::int32_t count_ = 0;
  message::MessageSubscription subscription_;
  bool active_ = false;
  bool timing_ = false;
  bool hpArmed_ = false;
  std::int32_t kind_;
};

// The counting classes: count = current + increment, added in 64 bits and
// held inside the i32 range.
class SideMissionCountingWork : public SideMissionWork {
public:
  using SideMissionWork::SideMissionWork;
  std::int32_t count(const message::messageData& message, std::int32_t current) override;
  virtual std::int64_t increment(const message::messageData& message) = 0;
};

// Kind 12: the ids of the heroes to defeat at once (asked with 180040).
class SideMissionDefeatHeroesAtOnce final : public SideMissionCountingWork {
public:
  using SideMissionCountingWork::SideMissionCountingWork;
  std::int64_t increment(const message::messageData& message) override;
  bool fails(const message::messageData& message, std::int32_t remaining) override;
  void onStart() override;
  ovn::SimpleVector<std::int32_t> ids;
};

// The condition of a kind (1-17, see the cpp's table) made under its tag;
// null for kind 0 and any other number. The caller owns it (destroy with
// destroySideMissionWork).
SideMissionWork* createSideMissionWork(SideMissionHandle* handle, std::int32_t kind, const SideMissionParams& params);
void destroySideMissionWork(SideMissionWork*& work);

// The target of a database row: a number (negative gives 0), or a result
// rank ("RESULT_A/B/C/EX") looked up in the stage's evaluation table for the
// kind's evaluation type, the kind's default when the table has no value for
// it, 0 without the result database.
std::int32_t sideMissionTargetCount(const char* typeName, std::uint32_t stageKey, const char* targetText);
// The kind's target when the evaluation table names none (0 outside 0-17).
std::int32_t sideMissionDefaultTarget(std::int32_t kind);
// "[border_count]" -> target, "[border_hp]" -> integer part of hpBorder x
// 100, "[border_time]" -> timeLimit, each "%d", every occurrence.
ovn::SimpleStringWide formatSideMissionText(const ovn::SimpleStringWide& text, std::int32_t target, float hpBorder,
                                            std::int32_t timeLimit);
// Every occurrence of pattern (non-empty) in text replaced.
ovn::SimpleStringWide replaceTextAll(const ovn::SimpleStringWide& text, const char16_t* pattern,
                                     const char16_t* replacement);
// The display text of database row id on a stage: empty without the row or
// the text database.
ovn::SimpleStringWide buildSideMissionText(std::int32_t id, std::uint32_t stageKey);
// out := buildSideMissionText (id, stageNameId); out is left as it was when
// the side-mission database has no mission of that id.
void getSideMissionText(ovn::SimpleStringWide& out, std::int32_t id, std::uint32_t stageNameId);

}  // namespace vask
