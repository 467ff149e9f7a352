#pragma once
// NetworkViewServices: what the online menu's views of game/ui (the network
// status view, the room view) ask of the floors above them: the room
// sequence's status (its view mode and room timer), the multiplayer cache's
// preparation of a member's hero, the costume manager's owner of a costume
// and the user title database's words. The composition root
// (game/game_start.cpp) installs the table; each question has its absent
// answer while no table or no entry is installed.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"

namespace vask {

struct NetworkViewServices {
  // The room sequence's view mode (0 to 4) and room timer (seconds); false
  // while no room sequence exists.
  bool (*roomStatus)(std::int32_t& viewMode, float& roomTimer) = nullptr;
  // CacheManager::setMultiHero: member's hero (character id) and costume
  // start loading in the multiplayer cache.
  void (*prepareMemberHero)(std::int32_t member, std::int32_t charaId, std::int32_t costume) = nullptr;
  // CostumeManager::getCostumeCharaId: the character a costume belongs to,
  // -1 for an unknown costume.
  std::int32_t (*costumeCharaId)(std::int32_t costume) = nullptr;
  // The user title of a front and a back title id, composed as on the
  // player card.
  void (*titleText)(std::int32_t front, std::int32_t back, ovn::SimpleStringWide& out) = nullptr;
};

// Installs (null removes) the table; not owned.
void setNetworkViewServices(const NetworkViewServices* services);
const NetworkViewServices* getNetworkViewServices();

// The questions with their absent answers.
namespace network_view {
bool roomStatus(std::int32_t& viewMode, float& roomTimer);  // false
void prepareMemberHero(std::int32_t member, std::int32_t charaId, std::int32_t costume);  // nothing
// A costume other than 0 that belongs to another character than charaId;
// false without the costume manager.
bool isCostumeOfOtherChara(std::int32_t costume, std::int32_t charaId);
void titleText(std::int32_t front, std::int32_t back, ovn::SimpleStringWide& out);  // empty
}  // namespace network_view

}  // namespace vask
