#pragma once
// D2aBattleCountDown: the big centre-screen countdown of an online battle
// ("hud_multi_l_count_00.d2b"). startCount counts whole seconds down ("3",
// "2", "1"), posts 220062 when the count has passed zero and then shows the
// message of its kind (1 start, 2 end, 3 extra; 0 none: it vanishes);
// startMessage shows a message at once. When the message's closing label
// has played out the countdown stops drawing and, when setAnswerValue gave
// a value, posts 220063 with it (list 2). Both messages: category 2048,
// local routing.
//
// A plain task, one per online battle scene (not a singleton); the layout
// is owned. A layout that fails to load leaves the texts and labels
// without objects; the timing still runs.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/progress_timer.h"

namespace vask {

inline constexpr D2aStateRule kBattleCountDownStates[] = {
    {"in_num", D2aStateRule::kGo, 1},    {"loop_num", D2aStateRule::kGo, 1},   {"in_start", D2aStateRule::kGo, 3},
    {"loop_start", D2aStateRule::kGo, 3}, {"out_start", D2aStateRule::kHold, 0}, {"in_end", D2aStateRule::kGo, 6},
    {"loop_end", D2aStateRule::kGo, 6},   {"out_end", D2aStateRule::kHold, 0},   {"in_extra", D2aStateRule::kGo, 9},
    {"loop_extra", D2aStateRule::kGo, 9}, {"out_extra", D2aStateRule::kHold, 0}};

// Writes the three message texts into the layout when bound (nothing
// without the text database).
class D2aObjBattleCountDown : public D2aObjStateTable<kBattleCountDownStates> {
public:
  D2aObjBattleCountDown() = default;
  explicit D2aObjBattleCountDown(ovn::D2aTask* task);
};

class D2aBattleCountDown final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "hud_multi_l_count_00.d2b";
  static constexpr std::int32_t kCodeCountOver = 220062;
  static constexpr std::int32_t kCodeMessageGone = 220063;
  enum Mode : std::int32_t { kIdle = 0, kCounting = 1, kMessage = 2 };

  // Null without a parent; a new countdown under parent otherwise.
  static D2aBattleCountDown* setTask(ovn::TaskBase* parent);

  explicit D2aBattleCountDown(ovn::TaskBase* parent);
  ~D2aBattleCountDown() override;

  // Counts down from count seconds, then the message of kind. A count of 0
  // or less has passed zero already: 220062 is posted at once and the
  // message shows (kind 0: the countdown stays idle).
  // answerTag is the tag of the request being answered: 220062 carries it,
  // so the query that asked for the count takes the answer (-1: none).
  void startCount(std::int32_t count, std::int32_t kind, std::int32_t answerTag = -1);
  // Kind 1 to 3 plays its message for 0.6, 1.8 or 1.0 s; another kind
  // plays nothing and the countdown stops on the next update.
  void startMessage(std::int32_t kind);
  // Reported with 220063 when the message has gone; startCount and
  // startMessage clear it (-1: nothing is reported).
  void setAnswerValue(std::int32_t value) { answerValue_ = value; }

  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  bool isActive() const { return active_; }
  std::int32_t mode() const { return mode_; }
  std::int32_t count() const { return count_; }
  std::int32_t messageKind() const { return messageKind_; }
  std::int32_t answerValue() const { return answerValue_; }
  const D2aObjBattleCountDown& countObj() const { return countObj_; }
  ovn::D2aTask* layout() const { return d2anime_; }

private:
  void showNumber(std::int32_t n);
  void countPassedZero();

  ovn::D2aTask* d2anime_ = nullptr;
  D2aObjBattleCountDown countObj_;
  std::int32_t messageKind_ = 0;
  ProgressTimer timer_{1.0f};
  std::int32_t mode_ = kIdle;
  std::int32_t count_ = 0;
  std::int32_t answerValue_ = -1;
  std::int32_t answerTag_ = -1;
  bool reachedZero_ = false;
  bool active_ = false;
  bool setUp_ = false;
};

}  // namespace vask
