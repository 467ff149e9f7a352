#pragma once
// D2aPaladCanonGauge: the online battle's pair of team gauges, two layouts
// "hud_enemy_gage_hp.d2b" whose frame shows a team's share in percent
// (frame 130 - value): entry 0 is the player's team, entry 1 the other.
// Phases: 0 made, 1 in, 2 shown, 3 out. The online battle's point manager
// opens, closes and fills it (through its view services). One at a time
// (create).
//
// Threads: the task tree's serial phases.

#include <cstdint>

#include "engine/text/d2a_task.h"
#include "game/ui/d2a_base_task.h"

namespace vask {

class D2aPaladCanonGauge final : public D2AManualBaseTask {
public:
  static constexpr const char* kTag = "D2aPaladCanonGauge::D2aPaladCanonGauge";
  static constexpr const char* kLayoutFile = "hud_enemy_gage_hp.d2b";
  static constexpr std::int32_t kCount = 2;
  static constexpr float kEmptyFrame = 130.0f;

  // The instance; a new one under parent when there is none.
  static D2aPaladCanonGauge* create(ovn::TaskBase* parent);
  static D2aPaladCanonGauge* getInstance();
  ~D2aPaladCanonGauge() override;

  // Both play "in" with their bars hidden; active.
  void open();
  // Both play "out"; clearValues empties both values.
  void close(bool clearValues);
  // The team's ratio (0 to 1) in percent: entry 0 for the player's team,
  // else entry 1. Ignored for a team outside 0 and 1, while closing or
  // inactive, and without a player or a gadget manager.
  void setValue(std::int32_t team, float ratio);
  // Closing or inactive.
  bool isClosed() const { return phase_ == 3 || !active_; }
  // Not closed: what the point manager's view services ask.
  bool isOpen() const { return !isClosed(); }

  // True once both layouts have loaded; their names then hidden.
  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  std::int32_t gaugePhase() const { return phase_; }
  float value(std::int32_t entry) const { return entry == 1 ? values_[1] : values_[0]; }
  ovn::D2aTask* layout(std::int32_t entry) const { return layouts_[entry == 1 ? 1 : 0]; }

private:
  explicit D2aPaladCanonGauge(ovn::TaskBase* parent);
  static bool allowedByEvents();
  void enterShown();
  void applyHpColour();

  ovn::D2aTask* layouts_[kCount] = {};
  float values_[kCount] = {};
};

}  // namespace vask
