#pragma once
// ControllerEnemyHeroAi (kind 2, allocation tag "AIControllerPad"): plays a
// hero when no local pad drives it (allied and enemy heroes, a master in
// hero form). It writes the same input record the pad controller writes,
// from the per-character AI tables (HeroAiTables).
//
// The hero creates it through the creator installed at start-up
// (Hero::RoleControllers::createHeroAi); the actor framework hands it a
// spawn request's AI level and start-in-place value through HeroAiControl.
//
// Least form: the AI level and the start-in-place value; the tables, the
// action machine, the modes and the targets come with the AI's own work.
//
// Threads: the owner's (the task tree's).

#include <cstdint>

#include "game/chara/control/controller_base.h"
#include "game/chara/control/hero_ai_control.h"

namespace vask {

class ControllerEnemyHeroAi final : public ControllerBase, public HeroAiControl {
public:
  static constexpr const char* kTag = "AIControllerPad";

  explicit ControllerEnemyHeroAi(ControllerOwner* owner) : ControllerBase(owner, CON_AI) {}

  void setAiLevel(std::int32_t level) override { aiLevel_ = level; }
  void setStartInPlace(std::int32_t value) override { startInPlace_ = value != 0; }
  std::int32_t getAiLevel() const { return aiLevel_; }
  bool getStartInPlace() const { return startInPlace_ != 0; }

private:
  std::int32_t aiLevel_ = 0;
  std::uint8_t startInPlace_ = 1;
};

// The hero's creator of its kind-2 controller (Hero::RoleControllers).
ControllerBase* createHeroAiController(ControllerOwner* owner);

}  // namespace vask
