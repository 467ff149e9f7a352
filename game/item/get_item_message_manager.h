#pragma once
// GetItemMessageManager: the short coloured lines beside the player that say
// what an item did ("SYS_MES_acquisition_item_hp" and its kin, "[value]"
// replaced by the notice's number), and the flashing level-up banner above
// the player's head.
//
// Item notices arrive as message 73 (category 1; kind and value in intsB);
// kind 13 starts the banner, every other kind is queued (at most 32, the
// oldest dropped first). Money and experience notices (kinds 3 and 4) that
// arrive within 2/3 s of each other merge into one line. At most five lines
// show, the newest lowest; each enters (1/3 s, 1/6 s when many wait), holds
// 1 s and leaves (0.5 s), and an older line moves up one slot when a new one
// comes, keeping the hold time it had spent. Codes 1, 5 and 100001 hide
// the lines and the banner (their timers keep running), 3, 4, 100005 and
// 100006 show them again.
//
// One instance, a child of the battle scene, created at battle set-up; the
// instance pointer is cleared by the destructor.
//
// Threads: the task tree's thread (query, execute, draw, message dispatch).

#include <cstdint>
#include <string>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "game/item/tween_key_table.h"
#include "game/ui/progress_timer.h"

namespace vask {

struct GetItemMessageRecord {
  static constexpr std::uint32_t kTextCapacity = 134;  // 133 units and the terminator

  std::int32_t kind_ = -1;
  Float4 textColor_;
  Float4 outlineColor_;
  char16_t text_[kTextCapacity] = {};
  Float2 centerOffset_;

  // Copies text, cut to 133 units.
  void setText(std::u16string_view text);
};

struct PendingItemMessage {
  std::int32_t kind_ = -1;
  std::int32_t value_ = 0;
};

class GetItemMessageLine {
public:
  enum State : std::int32_t { kIdle = 0, kEntering = 1, kShifting = 2, kHolding = 3, kLeaving = 4 };

  // One frame: timer A advances, then the state's step.
  void update(float dt);
  // Queues the line's text at anchor (nothing while inactive).
  void draw(const Float2& anchor) const;
  // Takes over source as a shifted line, or clears this slot when source
  // has nothing left to show.
  void moveFrom(const GetItemMessageLine& source);
  // Inactive, idle, no record.
  void clear();
  // A new line of record, entering over 1/6 s (fast) or 1/3 s.
  void show(const GetItemMessageRecord& record, bool fast);

  bool active_ = false;
  std::int32_t loadStep_ = 0;
  std::int32_t state_ = kIdle;
  GetItemMessageRecord record_;
  float savedProgress_ = 0.0f;
  float alpha_ = 0.0f;
  Float2 slideOffset_;
  Float2 rowOffset_;
  ProgressTimer timerA_;
  ProgressTimer timerB_;
};

class LevelUpBanner {
public:
  enum Phase : std::int32_t { kIdle = 0, kIn = 1, kHold = 2, kOut = 3 };

  LevelUpBanner();
  virtual ~LevelUpBanner();
  // The manager's banner anchor; (0, 0) without a manager.
  virtual Float2 getAnchor() const;

  // One start-up step; true once ready.
  bool stepLoading();
  // Ignored unless idle: the in phase over 2/3 s.
  void start();
  // The timer and the phase's step.
  void update(float dt);
  void draw() const;

  std::int32_t loadStep_ = 0;
  std::int32_t phase_ = kIdle;
  bool active_ = false;
  ovn::Texture texture_;
  Float2 positions_[12];
  Float2 uvs_[12];
  std::uint32_t colors_[12] = {};
  ProgressTimer timer_;
  std::u16string text_;
  Float2 textCenterOffset_;
  Float2 textOffset_;
  Float2 textScale_{1.0f, 1.0f};
  float textAlpha_ = 0.0f;

private:
  void buildQuads(float r);
};

class GetItemMessageManager final : public ovn::TaskBase {
public:
  static constexpr const char* kTag = "GetItemMessageManager";
  static constexpr std::uint64_t kLineCount = 5;
  static constexpr std::uint64_t kPendingCapacity = 32;
  static constexpr std::int32_t kNoticeCode = 73;
  static constexpr std::int32_t kBannerKind = 13;
  // Seconds money and experience notices wait for more of their kind.
  static constexpr float kMergeDelay = 0.6666667f;

  // The instance under parent unless one exists (then nothing is made).
  static GetItemMessageManager* create(ovn::TaskBase* parent);
  static GetItemMessageManager* getInstance() { return instance_; }
  ~GetItemMessageManager() override;

  // The start-up steps, one a call; true once ready.
  bool query() override;
  void execute(float dt) override { update(dt); }
  void draw(float dt) override;

  void onMessage(const message::messageData& message);
  // Queues a notice (kinds 3 and 4 merge into a pending one of their kind).
  void pushMessage(std::int32_t kind, std::int32_t value);
  // Shows the next pending notice when no line is entering or shifting.
  void updateQueue();
  // Slot 0 shows entry's record with its value in place of "[value]".
  void showLine(const PendingItemMessage& entry, bool fast);
  void update(float dt);

  // The current anchors; (0, 0) without a manager.
  static Float2 getLineAnchor();
  static Float2 getBannerAnchor();

  bool isVisible() const { return visible_; }
  float mergeDelay() const { return mergeDelay_; }
  const GetItemMessageLine& line(std::uint64_t slot) const { return lines_[slot]; }
  std::uint64_t pendingCount() const { return pendingCount_; }
  const PendingItemMessage& pending(std::uint64_t i) const { return pending_[i]; }
  const LevelUpBanner& banner() const { return banner_; }

private:
  explicit GetItemMessageManager(ovn::TaskBase* parent);
  GetItemMessageManager(const GetItemMessageManager&) = delete;
  GetItemMessageManager& operator=(const GetItemMessageManager&) = delete;

  void removePending(std::uint64_t index);
  void buildRecords();
  void updateLineAnchor();
  void updateBannerAnchor();

  static inline GetItemMessageManager* instance_ = nullptr;

  std::int32_t loadStep_ = 0;
  bool visible_ = false;
  float mergeDelay_ = 0.0f;
  // Always kLineCount, which the loops use.
  [[maybe_unused]] std::uint64_t lineCount_ = kLineCount;
  GetItemMessageLine lines_[kLineCount];
  PendingItemMessage pending_[kPendingCapacity];
  std::uint64_t pendingCount_ = 0;
  ovn::SimpleVector<GetItemMessageRecord> records_;
  LevelUpBanner banner_;
  Float2 bannerAnchor_;
  Float2 bannerAnchorPrev_;
  Float2 lineAnchor_;
  Float2 lineAnchorPrev_;
  message::MessageSubscription subscription_;
};

}  // namespace vask
