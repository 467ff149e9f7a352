#pragma once
// NetworkViewServices: what the online menu's views of game/ui (the network
// status view, the room view, the stage introduction) ask of the floors
// above them: the room sequence's status (its view mode and room timer),
// the multiplayer cache's preparation of a member's hero, the costume
// manager's owner of a costume, the user title database's words, the help
// bar's caption, the battle HUD's minimap position and the stage
// introduction's menu map of the running stage. The composition root
// (game/game_start.cpp) installs the table; each question has its absent
// answer while no table or no entry is installed.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"

namespace vask {

// The online stage introduction's map of the running stage (the pause
// floor's StageIntroMinimap), made for the view by the composition root and
// owned by it.
class StageIntroMap {
public:
  virtual ~StageIntroMap() = default;
  // One loading step; true while it still loads.
  virtual bool loadStep(float dt) = 0;
  // Centred at a screen position (the HUD minimap moves there too).
  virtual void place(const float position[2]) = 0;
  virtual void setShown(bool shown) = 0;
  virtual void update(float dt) = 0;
  virtual void draw(float dt) = 0;
};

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
  // D2AScrollInfo: its caption of a menu number, and its caption part shown
  // or hidden (the message part left as it is); nothing without the help
  // bar.
  void (*helpCaption)(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) = nullptr;
  void (*showHelpCaption)(bool shown) = nullptr;
  // MinimapHud: its screen position; false without the HUD minimap.
  bool (*minimapPosition)(float out[2]) = nullptr;
  void (*setMinimapPosition)(const float position[2]) = nullptr;
  // A new map for the stage introduction (null when none can be made).
  StageIntroMap* (*makeStageIntroMap)() = nullptr;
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
// The two words of a user title into out, a word without text left out:
// one blank between them when the text language separates words, that is
// when languageSeparates (the language index names such a language) or
// when neither word holds a character of the scripts written without
// blanks (kana and CJK ideographs, full-width forms): English words under
// language index 0 still read apart.
void joinTitleWords(const char16_t* front, const char16_t* back, bool languageSeparates, ovn::SimpleStringWide& out);
void helpCaption(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);  // nothing
void showHelpCaption(bool shown);                                                 // nothing
bool minimapPosition(float out[2]);                                               // false
void setMinimapPosition(const float position[2]);                                 // nothing
StageIntroMap* makeStageIntroMap();                                               // null
}  // namespace network_view

}  // namespace vask
