#pragma once
// StageResultMulti: the result screen of an online battle. The online battle
// scene creates it when the match ends, hands it one record per player slot
// of its own side (up to four), whether that side won and how many human
// players took part, and polls it until it has closed (state 4). It ranks
// the players in five score categories, turns each place into points (the
// game-rule database's evaluation table: player count, place, category; 0
// without the database or a row), picks the MVPs by a weighted score, marks
// the best value of every row and shows it all on its MultiResultView, with
// the help bar's caption and the pause filter behind. It closes on decide
// or cancel or by itself 20 seconds after it opened, and keeps running
// while the game is paused. The scene then reads the local player's points
// and MVP mark.
//
// Records come from peers: a name is read within its 64 bytes and a title
// within its 64 units whether or not they end in a zero (the copies are
// always terminated). Points add up without overflow (saturating at the
// 32-bit range).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/menu/result/multi_result_view.h"

namespace vask {

struct MultiResultRecord {
  static constexpr std::int32_t kScores = 5;
  static constexpr std::int32_t kNameLength = 64;

  char name[kNameLength] = {};
  char16_t title[kNameLength] = {};
  std::uint8_t isAi = 0;
  std::uint8_t isFriend = 0;
  std::uint8_t isSelf = 0;
  // A hero of this slot was found.
  std::uint8_t valid = 0;
  std::int32_t heroKind = -1;
  std::int32_t heroValue = 0;
  std::int32_t scores[kScores] = {};
  // Written by the result.
  std::uint8_t isMvp = 0;
  std::int32_t points = 0;
};

class StageResultMulti final : public ovn::TaskBase {
public:
  static constexpr std::int32_t kPlayers = 4;
  static constexpr float kAutoCloseSeconds = 20.0f;
  // Category whose lowest value ranks first (and earns no first-place bonus).
  static constexpr std::int32_t kLowFirstCategory = 1;

  enum State : std::int32_t { kWaiting = 0, kOpening = 1, kShown = 2, kClosing = 3, kClosed = 4 };

  // The 2D filter behind the screen: the pause filter in white at a
  // quarter, at depth 5000 on layer 27.
  static constexpr float kFilterColor[4] = {1.0f, 1.0f, 1.0f, 0.25f};
  static constexpr float kFilterDepth = 5000.0f;
  static constexpr std::int32_t kFilterLayer = 27;

  // The existing result, else a new one (tag "StageResult") under parent;
  // null without either.
  static StageResultMulti* create(ovn::TaskBase* parent);
  static StageResultMulti* getInstance();
  ~StageResultMulti() override;

  // Called in this order by the scene: the four records, whether its side
  // won, the human player count, then the hand-over (the first update once
  // the view is ready ranks the players, fills the view and opens it).
  void setRecords(const MultiResultRecord (&records)[kPlayers]);
  void setWon(bool won) { won_ = won; }
  void setHumanCount(std::int32_t count) { humanCount_ = count; }
  void setDataReady() { dataReady_ = true; }

  std::int32_t state() const { return state_; }
  bool won() const { return won_; }
  bool selfIsMvp() const { return selfIsMvp_; }
  // 0 when no slot is the local player's.
  std::int32_t selfPoints() const { return selfPoints_; }
  const MultiResultRecord& player(std::int32_t index) const { return players_[index & 3]; }
  const MultiResultView& view() const { return view_; }

  // Active once the view has loaded.
  bool query() override { return view_.isReady(); }
  void execute(float dt) override { update(dt); }
  // The screen keeps running while the game is paused.
  void executePaused(float dt) override { update(dt); }
  void draw(float dt) override;

private:
  explicit StageResultMulti(ovn::TaskBase* parent);
  void update(float dt);
  void rankPlayers();
  void fillView();
  void close();

  std::int32_t state_ = kWaiting;
  MultiResultView view_;
  bool dataReady_ = false;
  MultiResultRecord players_[kPlayers];
  bool selfIsMvp_ = false;
  std::int32_t selfPoints_ = 0;
  bool won_ = false;
  std::int32_t humanCount_ = 0;
  float autoCloseTimer_ = 0.0f;
};

}  // namespace vask
