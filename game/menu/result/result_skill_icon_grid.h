#pragma once
// ResultSkillIconGrid: the small install-skill icons that fly into the
// cards of the result's install-skill dialog, one per acquired copy. They
// wait in a grid, 7 a row: slot n at (1408 + 75 (n mod 7), 780 +
// 80 (n div 7)). Each flight sends the next k icons (from the first not
// yet sent) to one card; the icons behind them move up by the rows that
// emptied, and the grid is busy until the sent icons have arrived. An
// arrived icon is no longer drawn.
//
// The grid owns its icons (IconSliderResult, each with its own layout).
// Threads: the owner's update and draw phases.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class IconSliderResult;

class ResultSkillIconGrid {
public:
  static constexpr std::int32_t kColumns = 7;
  static constexpr float kLeft = 1408.0f;
  static constexpr float kTop = 780.0f;
  static constexpr float kColumnStep = 75.0f;
  static constexpr float kRowStep = 80.0f;

  ResultSkillIconGrid() = default;
  ~ResultSkillIconGrid();
  ResultSkillIconGrid(const ResultSkillIconGrid&) = delete;
  ResultSkillIconGrid& operator=(const ResultSkillIconGrid&) = delete;

  // Deletes every icon; nothing sent, not busy.
  void clear();
  // A new icon at grid slot (icon count), respectively at position.
  void addAtNextSlot(std::int32_t skillId);
  void addAt(std::int32_t skillId, const float position[2]);
  // Each icon starts loading its layout.
  void loadAll();
  // Each icon's set-up test (all are asked); true while one answers true.
  bool isAnySettingUp();
  // Each icon shown (look 5, scale 0.4); nothing sent yet.
  void startAll();
  // Every icon; busy ends once no icon from the first sent one on moves.
  void update(float dt);
  void draw();
  // Sends the next k icons (those that exist) to target and moves the
  // icons behind them up by the rows that emptied; busy.
  void flyTo(const float target[2], std::int32_t k);
  // Every icon's move duration (seconds), respectively back to 0.15 s.
  void speedUp(float seconds);
  void resetSpeed();

  static void slotPosition(std::int32_t n, float out[2]);
  bool isBusy() const { return busy_ != 0; }
  std::int32_t count() const { return static_cast<std::int32_t>(icons_.count()); }
  const IconSliderResult* icon(std::int32_t i) const;
  std::int32_t first() const { return first_; }
  std::int32_t lastCount() const { return lastCount_; }
  const float* lastTarget() const { return lastTarget_; }

private:
  ovn::SimpleVector<IconSliderResult*> icons_;
  std::int32_t busy_ = 0;
  std::int32_t first_ = 0;
  std::int32_t lastCount_ = 0;
  float lastTarget_[2] = {};
};

}  // namespace vask
