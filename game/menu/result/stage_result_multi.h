#pragma once
// StageResultMulti: the result screen of an online battle. The online battle
// scene creates it when the match ends, hands it one record per player slot
// of its own side (up to four), whether that side won and how many human
// players took part, and polls it until it has closed (state 4). It ranks
// the players in five score categories, turns each place into points (the
// game-rule database's place points, through the source the scene installs),
// picks the MVPs by a weighted score, and closes on decide or cancel or by
// itself 20 seconds after it opened. The scene then reads the local
// player's points and MVP mark.
//
// No view is drawn, so it opens and closes at once (1 -> 2 and 3 -> 4
// without waiting for an animation).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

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

  // Points of a place (1-4) in a category (0-4) for a count of human
  // players.
  using PlacePoints = std::int32_t (*)(std::int32_t humanCount, std::int32_t place, std::int32_t category);

  // The existing result, else a new one (tag "StageResult") under parent;
  // null without either.
  static StageResultMulti* create(ovn::TaskBase* parent);
  static StageResultMulti* getInstance();
  ~StageResultMulti() override;

  // Installs (null removes) the place-points source; without one every
  // place is worth 0.
  static void setPlacePoints(PlacePoints source);

  // Called in this order by the scene: the four records, whether its side
  // won, the human player count, then the hand-over (the next update ranks
  // the players and opens the screen).
  void setRecords(const MultiResultRecord (&records)[kPlayers]);
  void setWon(bool won) { won_ = won; }
  void setHumanCount(std::int32_t count) { humanCount_ = count; }
  void setDataReady() { dataReady_ = true; }

  std::int32_t state() const { return state_; }
  bool won() const { return won_; }
  bool selfIsMvp() const { return selfIsMvp_; }
  std::int32_t selfPoints() const { return selfPoints_; }
  const MultiResultRecord& player(std::int32_t index) const { return players_[index & 3]; }

  bool query() override { return true; }
  void execute(float dt) override { update(dt); }
  // The screen keeps running while the game is paused.
  void executePaused(float dt) override { update(dt); }

private:
  explicit StageResultMulti(ovn::TaskBase* parent);
  void update(float dt);
  void rankPlayers();
  void close();

  std::int32_t state_ = kWaiting;
  bool dataReady_ = false;
  MultiResultRecord players_[kPlayers];
  bool selfIsMvp_ = false;
  std::int32_t selfPoints_ = 0;
  bool won_ = false;
  std::int32_t humanCount_ = 0;
  float autoCloseTimer_ = 0.0f;
};

}  // namespace vask
