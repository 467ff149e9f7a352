/*
 * Runs the online result for four player slots from one update that both the normal and the paused
 * task calls reach. The setters only store their input; once the data-ready flag is set, the first
 * update with a ready view ranks the players, fills the view and opens it together with the help
 * bar and the filter. Ranking writes points and MVP marks into the stored records and filling
 * reads them back, so their order is fixed. Decide, cancel or the timer starts the close, which
 * ends when the view reports itself closed.
 */
#include "game/menu/result/stage_result_multi.h"

#include <algorithm>
#include <limits>

#include "game/database/game_rule_db.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/net/online_game.h"
#include "game/stage/step_echo.h"
#include "game/stage/filter_2d_effect.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

StageResultMulti* stageResultMultiInstance = nullptr;

// Narrows a 64-bit sum to the nearest 32-bit value instead of wrapping: 2147483650 becomes
// 2147483647.
std::int32_t saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Rows 0-4 are the score categories, row 5 the points.
std::int32_t rowValue(const MultiResultRecord& record, std::int32_t row) {
  return row < MultiResultRecord::kScores ? record.scores[row] : record.points;
}

// Hiding passes the same colour, depth and layer as showing. Does nothing when there is no filter
// instance.
void showFilter(bool show) {
  if (Filter2DEffect* filters = Filter2DEffect::getInstance()) {
    filters->startFilterWithColor(show, kFilterPause, StageResultMulti::kFilterColor, StageResultMulti::kFilterDepth,
                                  StageResultMulti::kFilterLayer);
  }
}

}  // namespace

StageResultMulti* StageResultMulti::create(ovn::TaskBase* parent) {
  // An existing instance is returned before the parent is looked at, so a null parent matters only
  // for a new one.
  if (stageResultMultiInstance) return stageResultMultiInstance;
  if (!parent) return nullptr;
  return new ("StageResult") StageResultMulti(parent);
}

StageResultMulti* StageResultMulti::getInstance() { return stageResultMultiInstance; }

StageResultMulti::StageResultMulti(ovn::TaskBase* parent) : TaskBase(parent, "StageResultMulti", 0, 0) {
  stageResultMultiInstance = this;
}

StageResultMulti::~StageResultMulti() {
  if (stageResultMultiInstance == this) stageResultMultiInstance = nullptr;
}

void StageResultMulti::setRecords(const MultiResultRecord (&records)[kPlayers]) {
  for (std::int32_t i = 0; i < kPlayers; ++i) {
    // Copies the whole record, including its points, which rankPlayers later uses as the starting
    // sum.
    players_[i] = records[i];
    // A peer's name or title that fills its buffer ends at its last unit.
    players_[i].name[MultiResultRecord::kNameLength - 1] = '\0';
    players_[i].title[MultiResultRecord::kNameLength - 1] = u'\0';
  }
}

// Adds the points earned in the five categories to those each record came with. Sums are kept in
// 64 bits and narrowed only at the end. Each call adds the gains again, so it must run once per
// set of records.
void StageResultMulti::rankPlayers() {
  const GameRuleDB* rules = GameRuleDB::getInstance();
  std::int64_t weighted[kPlayers] = {};
  std::int64_t points[kPlayers] = {};
  for (std::int32_t i = 0; i < kPlayers; ++i) points[i] = players_[i].points;
  for (std::int32_t category = 0; category < MultiResultRecord::kScores; ++category) {
    // Valid players first; among them the better value first; equal values
    // keep the slot order (a stable sort).
    std::int32_t order[kPlayers] = {0, 1, 2, 3};
    const auto before = [this, category](std::int32_t a, std::int32_t b) {
      const MultiResultRecord& x = players_[a];
      const MultiResultRecord& y = players_[b];
      // Validity is compared before any score, so an empty slot's zero cannot come first in the
      // category where low values win.
      if ((x.valid != 0) != (y.valid != 0)) return x.valid != 0;
      if (x.valid == 0) return false;
      const std::int32_t u = x.scores[category];
      const std::int32_t v = y.scores[category];
      return category == kLowFirstCategory ? u < v : u > v;
    };
    std::stable_sort(order, order + kPlayers, before);
    // Equal values share a place; the place after them is the next number.
    std::int32_t place = 0;
    // Places count from 0 and are passed to the database from 1. Scores 900, 700, 700, 500 get
    // places 0, 1, 1, 2, so the last player is looked up as third, not fourth.
    for (std::int32_t step = 0; step < kPlayers && place < kPlayers; ++step) {
      const std::int32_t slot = order[step];
      const std::int32_t gained = rules ? rules->findEvaluation(humanCount_, place + 1, category) : 0;
      // A first place adds 1 to ten times the gained points. Four categories can give it, so at
      // most 4 is added, less than one gained point is worth: the bonus only separates players
      // whose gains are equal.
      weighted[slot] += static_cast<std::int64_t>(gained) * 10 + (place == 0 && category != kLowFirstCategory ? 1 : 0);
      points[slot] += gained;
      // Equal values are neighbours after the sort, so comparing with the next slot is enough. The
      // step test comes first to keep the index inside the array.
      const bool tiedWithNext =
          step + 1 < kPlayers && players_[order[step + 1]].scores[category] == players_[slot].scores[category];
      if (!tiedWithNext) ++place;
    }
  }
  std::int64_t best = 0;
  for (std::int64_t w : weighted) best = std::max(best, w);
  for (std::int32_t i = 0; i < kPlayers; ++i) {
    players_[i].points = saturate(points[i]);
    // Players who share the best weighted total all get the mark.
    players_[i].isMvp = weighted[i] == best ? 1 : 0;
  }
}

// Needs rankPlayers to have run, since the points row and the MVP panels come from the records it
// updates.
void StageResultMulti::fillView() {
  MultiResultRecordTable& table = view_.recordTable();
  const auto showPresence = [this, &table](std::int32_t i) {
    const bool valid = players_[i].valid != 0;
    view_.setPresent(i, valid);
    view_.setPlayerBackgroundShown(i, valid);
    view_.setHeroIconVisible(i, valid);
    table.setPlayerPresent(i, valid);
  };
  for (std::int32_t i = 0; i < kPlayers; ++i) {
    const MultiResultRecord& player = players_[i];
    showPresence(i);
    for (std::int32_t row = 0; row < MultiResultRecordTable::kRows; ++row) table.setValue(i, row, rowValue(player, row));
    view_.setHero(i, player.heroKind);
    view_.setOwnPlayer(i, player.isSelf != 0);
    view_.setFriend(i, player.isFriend != 0);
    if (player.isAi == 0) {
      view_.setPlayerName(i, player.name);
      view_.setPlayerTitle(i, player.title);
    } else {
      view_.setAiPlayer(i);
    }
  }
  // The best of a row among the valid players, from the first of them (a
  // row without valid players has no best).
  for (std::int32_t row = 0; row < MultiResultRecordTable::kRows; ++row) {
    // Holds a slot, not a value, so -1 can mean "none yet" even when row values are negative.
    std::int32_t best = -1;
    for (std::int32_t i = 0; i < kPlayers; ++i) {
      if (players_[i].valid == 0) continue;
      const std::int32_t value = rowValue(players_[i], row);
      if (best < 0) {
        best = i;
      } else if (row == kLowFirstCategory ? value < rowValue(players_[best], row)
                                          : value > rowValue(players_[best], row)) {
        best = i;
      }
    }
    for (std::int32_t i = 0; i < kPlayers; ++i) {
      // Compares values rather than slots, so every player tied with the best is marked.
      table.setBest(i, row, best >= 0 && rowValue(players_[i], row) == rowValue(players_[best], row));
    }
  }
  for (std::int32_t i = 0; i < kPlayers; ++i) {
    view_.setMvpPanelShown(i, players_[i].isMvp != 0);
    if (players_[i].isSelf != 0) {
      selfIsMvp_ = players_[i].isMvp != 0;
      selfPoints_ = players_[i].points;
    }
  }
  // The best marks above reached absent players too: their cells go back.
  for (std::int32_t i = 0; i < kPlayers; ++i) showPresence(i);
}

void StageResultMulti::draw(float) {
  // Until the view has been filled and opened there is nothing to draw.
  if (state_ != kWaiting) view_.draw();
}

void StageResultMulti::close() {
  view_.close();
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->close();
  showFilter(false);
  state_ = kClosing;
}

void StageResultMulti::update(float dt) {
  if (dataReady_) {
    // Repeated on every update while the hand-over waits for the view.
    if (OnlineGame* online = OnlineGame::getInstance()) online->markResultReached();
    if (view_.isReady()) {
      rankPlayers();
      fillView();
      view_.setWinLose(won_);
      if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
        help->clearMessage();
        help->open(true);
        help->setPartVisible(1, false);
        help->setPartVisible(0, true);
        help->setCaptionPath(3, 9, -1, -1);
      }
      view_.open();
      showFilter(true);
      state_ = kOpening;
      // Ends the hand-over; otherwise the next update would rank again and add the gains twice.
      dataReady_ = false;
      echoStep("result: online %s, points %d%s", won_ ? "won" : "lost", selfPoints(), selfIsMvp_ ? ", mvp" : "");
    }
  }
  if (view_.isOpened() && state_ == kOpening) {
    state_ = kShown;
    echoStep("result: online shown");
  }
  // The filter colours are reset only after the view has closed, not when the close starts.
  if (state_ == kClosing && view_.isClosed()) {
    if (Filter2DEffect* filters = Filter2DEffect::getInstance()) filters->resetFilterColors();
    state_ = kClosed;
    echoStep("result: closed");
  }
  // Advanced after the state checks above, so a change made here is noticed on the next update.
  view_.update(dt);
  if (state_ != kShown) return;
  // Time counts only while the screen is shown, not during opening. After expiry, -1 switches the
  // timer off, and the return keeps a key pressed in the same update from closing a second time.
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
