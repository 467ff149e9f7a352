#pragma once
// Installs the creators of the hero's support and AI controllers, as the
// game does at start-up, for the life of a fixture member.
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/control/role/controller_support.h"
#include "game/chara/hero/hero.h"

namespace vask::test {

class RoleControllersInstalled {
public:
  RoleControllersInstalled() { Hero::setRoleControllers(&kCreators); }
  ~RoleControllersInstalled() { Hero::setRoleControllers(nullptr); }
  RoleControllersInstalled(const RoleControllersInstalled&) = delete;
  RoleControllersInstalled& operator=(const RoleControllersInstalled&) = delete;

private:
  static constexpr Hero::RoleControllers kCreators = {&createSupportController, &createHeroAiController};
};

}  // namespace vask::test
