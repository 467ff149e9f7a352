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
// Start-up: restart requests the character's AI file; once it is found
// onStartUp builds the mode blocks and parses the tables (a master in hero
// form parses none; online every hero plays at AI level 400).
//
// Least form: the life cycle, the AI level, the start-in-place value and the
// tables; the action machine, the modes and the targets come with the AI's
// own work. The modes' shared rows wait for the owner's AI level index: the
// blocks keep their defaults until then.
//
// Threads: the owner's (the task tree's).

#include <cstdint>

#include "engine/core/shared_block.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/hero_ai/hero_ai_tables.h"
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

  // ---- Life cycle ---------------------------------------------------------------------------------------
  void reset() override { clearTarget(); }
  void onStartUp() override;
  // Unless the tables are parsed: start-up again, empty tables, and request
  // the AI file of the owner's character.
  void restart() override;
  // True until the AI file and both its tables are found.
  bool isStartingUp() override { return !commandParam_.update() || !commandParam_.hasTables(); }
  bool isAutonomous() const override { return true; }

  // Releases the target; the air recovery is armed again and no mode is
  // chosen.
  void clearTarget();
  void clearTables();

  bool isTablesReady() const { return tablesReady_ != 0; }
  const HeroAiTables& tables() const { return tables_; }
  std::int32_t getMode() const { return mode_; }
  std::uint32_t getActionFlags() const { return actionFlags_; }

  // Bits of actionFlags_.
  static constexpr std::uint32_t kAirRecoveryArmed = 0x40;

private:
  // The owner's character id; -1 without an owner.
  std::int32_t ownerCharaId() const;

  std::uint8_t tablesReady_ = 0;
  std::int32_t aiLevel_ = 0;
  ovn::WeakHandle target_;
  std::uint32_t actionFlags_ = 0;
  std::int32_t mode_ = 8;
  std::uint8_t startInPlace_ = 1;
  HeroCommandParam commandParam_;
  HeroAiTables tables_;
};

// The hero's creator of its kind-2 controller (Hero::RoleControllers).
ControllerBase* createHeroAiController(ControllerOwner* owner);

}  // namespace vask
