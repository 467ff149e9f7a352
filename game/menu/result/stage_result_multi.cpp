#include "game/menu/result/stage_result_multi.h"

#include <algorithm>

#include "game/ui/menu_input.h"

namespace vask {
namespace {

StageResultMulti* instance = nullptr;
StageResultMulti::PlacePoints placePoints = nullptr;

}  // namespace

StageResultMulti* StageResultMulti::create(ovn::TaskBase* parent) {
  if (instance) return instance;
  if (!parent) return nullptr;
  return new ("StageResult") StageResultMulti(parent);
}

StageResultMulti* StageResultMulti::getInstance() { return instance; }

void StageResultMulti::setPlacePoints(PlacePoints source) { placePoints = source; }

StageResultMulti::StageResultMulti(ovn::TaskBase* parent) : TaskBase(parent, "StageResultMulti", 0, 0) {
  instance = this;
}

StageResultMulti::~StageResultMulti() {
  if (instance == this) instance = nullptr;
}

void StageResultMulti::setRecords(const MultiResultRecord (&records)[kPlayers]) {
  for (std::int32_t i = 0; i < kPlayers; ++i) players_[i] = records[i];
}

void StageResultMulti::rankPlayers() {
  std::int32_t weighted[kPlayers] = {};
  for (std::int32_t category = 0; category < MultiResultRecord::kScores; ++category) {
    // Valid players first; among them the better value first; equal values
    // keep the slot order (a stable sort).
    std::int32_t order[kPlayers] = {0, 1, 2, 3};
    const auto before = [this, category](std::int32_t a, std::int32_t b) {
      const MultiResultRecord& x = players_[a];
      const MultiResultRecord& y = players_[b];
      if ((x.valid != 0) != (y.valid != 0)) return x.valid != 0;
      if (x.valid == 0) return false;
      const std::int32_t u = x.scores[category];
      const std::int32_t v = y.scores[category];
      return category == kLowFirstCategory ? u < v : u > v;
    };
    std::stable_sort(order, order + kPlayers, before);
    // Equal values share a place; the place after them is the next number.
    std::int32_t place = 0;
    for (std::int32_t step = 0; step < kPlayers && place < kPlayers; ++step) {
      MultiResultRecord& player = players_[order[step]];
      const std::int32_t points = placePoints ? placePoints(humanCount_, place + 1, category) : 0;
      weighted[order[step]] += points * 10 + (place == 0 && category != kLowFirstCategory ? 1 : 0);
      player.points += points;
      const bool tiedWithNext =
          step + 1 < kPlayers && players_[order[step + 1]].scores[category] == player.scores[category];
      if (!tiedWithNext) ++place;
    }
  }
  std::int32_t best = 0;
  for (std::int32_t w : weighted) best = std::max(best, w);
  for (std::int32_t i = 0; i < kPlayers; ++i) {
    players_[i].isMvp = weighted[i] == best ? 1 : 0;
    if (players_[i].isSelf != 0) {
      selfIsMvp_ = players_[i].isMvp != 0;
      selfPoints_ = players_[i].points;
    }
  }
}

void StageResultMulti::close() { state_ = kClosing; }

void StageResultMulti::update(float dt) {
  if (dataReady_) {
    rankPlayers();
    state_ = kOpening;
    dataReady_ = false;
  }
  if (state_ == kOpening) state_ = kShown;
  if (state_ == kClosing) state_ = kClosed;
  if (state_ != kShown) return;
  if (autoCloseTimer_ >= 0.0f) {
    autoCloseTimer_ += dt;
    if (autoCloseTimer_ > kAutoCloseSeconds) {
      autoCloseTimer_ = -1.0f;
      close();
      return;
    }
  }
  if (isMenuKeyTriggered(kMenuKeyDecide) || isMenuKeyTriggered(kMenuKeyCancel)) close();
}

}  // namespace vask
