/*
 * Gives the character event commands a table of functions that reach the actor, territory and
 * enemy managers. The table is one constant, and installEventCharacterServices hands out its
 * address or withdraws it with null. Its functions look the managers up afresh on each call, so a
 * manager may come and go between two commands; without one, a query gives a fallback and an
 * action does nothing. Player commands go through activePlayer or playerHero, which accept the
 * player on different conditions.
 */
#include "game/game_event_character.h"

#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/event/command/event_command_character_services.h"
#include "game/flow/action_part_task.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"

namespace vask {
namespace {

EnemyManager* enemies() { return EnemyManager::getInstance(); }

// The player's actor while it is active; one that exists but is inactive counts as none.
// playerHero has no such check, so the two can disagree about the same actor.
ActorBase* activePlayer() {
  const ActorManager* actors = ActorManager::getInstance();
  ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  return player && player->isActorActive() ? player : nullptr;
}

// Null unless the actor is a Hero, counts as the player's hero and has a status. The callers use
// its gauge and special attack without testing again.
Hero* playerHero() {
  const ActorManager* actors = ActorManager::getInstance();
  auto* hero = dynamic_cast<Hero*>(actors ? actors->getPlayerActor(false) : nullptr);
  return hero && hero->isPlayerHero() && hero->getStatus() ? hero : nullptr;
}

const EventCharacterServices kEventCharacterServices = [] {
  EventCharacterServices services;
  services.actorManagerExists = [] { return ActorManager::getInstance() != nullptr; };
  services.restartPlayerModeCounter = [] {
    // dynamic_cast of null gives null, so a missing player and a player that is no Hero both end
    // in false.
    auto* hero = dynamic_cast<Hero*>(activePlayer());
    if (hero) hero->restartOverdriveLock();
    return hero != nullptr;
  };
  services.forcePlayerAction = [] {
    Hero* hero = playerHero();
    if (!hero) return false;
    hero->fillSpecialGauge();
    if (ActionPartTask* battle = ActionPartTask::getInstance()) battle->notify(1);
    return true;
  };
  services.isPlayerActionForced = [] {
    const Hero* hero = playerHero();
    return hero && hero->hasForcedSpecialAttack();
  };
  services.setPlayerMoveEnabled = [](bool enabled) {
    ActorBase* player = activePlayer();
    if (player) player->setMoveEnabled(enabled);
    return player != nullptr;
  };
  services.isPlayerMoveEnabled = [](bool* out) {
    const ActorBase* player = activePlayer();
    if (player && out) *out = player->isMoveEnabled();
    return player != nullptr;
  };
  services.territoryExists = [] { return TerritoryManager::instance() != nullptr; };
  services.isListedInArea = [](std::uint32_t nameId, bool presentOnly, std::int32_t owner) {
    const TerritoryManager* territory = TerritoryManager::instance();
    if (!territory) return false;
    for (std::uint32_t i = 0; i < territory->areaCount(); ++i) {
      const TerritoryManager::MainAreaInfo* area = territory->areaAt(i);
      // An owner of -1 accepts the areas of every owner. With owner 1, an area held by 2 is
      // skipped, and the first remaining area that lists nameId ends the search.
      if (!area || (owner != -1 && area->getOwner() != owner)) continue;
      if (area->findById(nameId, presentOnly)) return true;
    }
    return false;
  };
  services.playerAreaOwner = [] {
    const TerritoryManager* territory = TerritoryManager::instance();
    const TerritoryManager::MainAreaInfo* area = territory ? territory->playerArea() : nullptr;
    return area ? area->getOwner() : -1;
  };
  services.enemyManagerExists = [] { return enemies() != nullptr; };
  services.startHeroPursuit = [](std::uint32_t nameId) {
    if (EnemyManager* manager = enemies()) manager->startHeroPursuit(nameId);
  };
  services.setHeroRampageLevel = [](std::uint32_t nameId, std::int32_t level, bool add) {
    if (EnemyManager* manager = enemies()) manager->setHeroRampageLevel(nameId, level, add);
  };
  services.setHeroDamageLockHp = [](std::uint32_t nameId, float ratio) {
    if (EnemyManager* manager = enemies()) manager->setHeroDamageLockHp(nameId, ratio);
  };
  services.setHeroPowerUpRender = [](std::uint32_t nameId, bool enable, std::int32_t value, bool applyNow,
                                     bool refreshUnits) {
    if (EnemyManager* manager = enemies()) manager->setHeroPowerUpRender(nameId, enable, value, applyNow, refreshUnits);
  };
  services.callNoLoadHeroes = [](std::uint32_t nameId) {
    if (EnemyManager* manager = enemies()) manager->callNoLoadHeroes(nameId);
  };
  return services;
}();

}  // namespace

void installEventCharacterServices(bool on) { setEventCharacterServices(on ? &kEventCharacterServices : nullptr); }

}  // namespace vask
