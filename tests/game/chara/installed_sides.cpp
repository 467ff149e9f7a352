// The character tests run with the enemy, gadget and battle HUD sides
// installed, as the game's start-up installs them: a test that makes an
// enemy manager, an enemy area manager, a gadget manager or a HUD has the
// heroes, the motion commands and the parts ask or tell it; without one
// every question finds nothing. The heroes' command spells have the HUD's
// views.

#include <gtest/gtest.h>

#include "game/actor/battle_hud_side.h"
#include "game/actor/enemy_side.h"
#include "game/actor/gadget_side.h"
#include "game/chara/hero/reijyu.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/hud/hero_hud_side.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {
namespace {

class InstalledSides : public ::testing::Environment {
public:
  void SetUp() override {
    setEnemySide(&EnemyManager::actorSide());
    setGadgetSide(&GadgetManager::actorSide());
    setBattleHudSide(&heroHudSide());
    Reijyu::setViewMaker(&makeReijuViews);
  }
  void TearDown() override {
    setEnemySide(nullptr);
    setGadgetSide(nullptr);
    setBattleHudSide(nullptr);
    Reijyu::setViewMaker(nullptr);
  }
};

[[maybe_unused]] ::testing::Environment* const installedSides = ::testing::AddGlobalTestEnvironment(new InstalledSides);

}  // namespace
}  // namespace vask
