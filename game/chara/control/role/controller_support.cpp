#include "game/chara/control/role/controller_support.h"

#include "game/chara/hero/hero.h"

namespace vask {
namespace {

ControllerBase* createSupport(ControllerOwner* owner) { return new ("Controller_Support") Controller_Support(owner); }

const Hero::RoleControllers kRoleControllers = {&createSupport};

}  // namespace

void installRoleControllers() { Hero::setRoleControllers(&kRoleControllers); }

}  // namespace vask
