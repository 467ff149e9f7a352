#pragma once
// What the game flow asks of the parts of the game that sit above it in the
// build: the actor framework and the cache manager (which read the scenes),
// and the scenes built in their own libraries over the scene-task base (the
// basecamp, the multiplayer room). The game's start-up installs them
// (game_start.h); without them, or with a null entry, the call does
// nothing and a unit that would create such a scene creates none.
//
// Threads: installed on the first thread before the game runs; called on
// the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace ovn {
class SequenceTask;
class TaskBase;
}  // namespace ovn

namespace vask {

class BasecampSequenceParam;
class MenuCostumePanel;
class MenuPageBase;
class RoomSetupData;
class StageData;

// A menu page's map of one stage (the pause floor's AnotherBattleMinimap),
// made for the page by the game's start-up and owned by the page.
class MenuStageMap {
public:
  virtual ~MenuStageMap() = default;
  // Centred at a screen position (the HUD minimap moves there too).
  virtual void setCenter(const float center[2]) = 0;
  // Loads the stage's map at once; null is ignored.
  virtual void setStage(const StageData* stage) = 0;
  // Hides the map at once and loads the stage's after a short delay; null is
  // ignored.
  virtual void changeStage(const StageData* stage) = 0;
  // Only an active map draws.
  virtual void setActive(bool active) = 0;
  virtual bool isActive() const = 0;
  virtual void update(float dt) = 0;
  virtual void draw(float dt) = 0;
};

struct FlowServices {
  // ActorManager::releaseAll (includeLast): the scenes that leave the stages
  // release the actors.
  void (*releaseActors)(bool includeLast) = nullptr;
  // CacheManager::notifyAll: the set of a chain's battle, for the caches.
  void (*announceSet)(std::uint32_t setNameId) = nullptr;
  // CacheManager::clearAll: the room sequence starts and leaves with every
  // cache controller reset.
  void (*resetCaches)() = nullptr;
  // CacheManager::setMultiHero: a member slot's hero and costume start
  // loading in the multiplayer cache.
  void (*prepareMemberHero)(std::int32_t member, std::int32_t charaId, std::int32_t costume) = nullptr;
  // BasecampTask::createInstance.
  ovn::SequenceTask* (*createBasecamp)(ovn::TaskBase* parent, const BasecampSequenceParam& param) = nullptr;
  // NetworkRoomTask::createInstance.
  ovn::SequenceTask* (*createNetworkRoom)(ovn::TaskBase* parent) = nullptr;
  // AreaLoader::createInstance (the stage's area description).
  void (*createAreaLoader)(ovn::TaskBase* parent, const char* path, const ovn::math::Vector4& startPoint,
                           std::int32_t loadGroup) = nullptr;
  // AreaLoader::createInstanceFromFiles (a stage without an area description:
  // one area of the named stage resource holding the files).
  void (*createAreaLoaderFromFiles)(ovn::TaskBase* parent, const char* name,
                                    const ovn::SimpleVector<ovn::SimpleString>& files,
                                    const ovn::math::Vector4& startPoint) = nullptr;
  // The running AreaLoader's activation point mode (2: the eye of camera
  // view 0); nothing without a loader.
  void (*setAreaPointMode)(std::int32_t mode) = nullptr;
  // GadgetManager::createInstance under parent, then addSupportBarrage with
  // the stage's set record (null when the set has none).
  void (*createGadgetManager)(ovn::TaskBase* parent, const StageData* setRecord) = nullptr;
  // EnemyManager::create and EnemyAreaManager::createInstance under parent
  // (a stage scene's begin).
  void (*createEnemyManagers)(ovn::TaskBase* parent) = nullptr;
  // The enemy areas' part of a stage's set-up. Begin, once before the area
  // loader is made: the zone level of each of the stage's areas and the
  // sector table asked for. Finish, asked once a frame in load state 2
  // until it answers true: once the area loader is active and the table is
  // ready, the unit pools, the areas' height ranges and the area
  // connection graph are made. Without them the state passes at once.
  void (*beginEnemyAreas)(const StageData* setRecord) = nullptr;
  bool (*finishEnemyAreas)() = nullptr;
  // GadgetManager::clearGroups; nothing without a manager.
  void (*clearGadgets)() = nullptr;
  // The end of a stage: ActorManager::removePlayerActor (the player the game
  // task holds), then clearForSceneEnd (every other actor but the cache's).
  void (*releaseStageActors)() = nullptr;
  // ActorManager::resetForStage: a stage scene's construction and end, and
  // a menu task's end.
  void (*resetActorStage)() = nullptr;
  // ActorManager::enableContainers / disableContainers (all but the cache
  // container): the actors stand still while a menu loads.
  void (*setActorContainersEnabled)(bool enabled) = nullptr;
  // The home base's customise pages that the online menu shows over the
  // room's working data (23 active skills, 24 install skills, 25 costume,
  // 26 dress): made under parent, returning to backPage; null for another
  // id. Reading and writing hand a page so made the room's data (nothing
  // for another page).
  // D2aHeroSelectController::createInstance under parent: the screen the
  // gallery's hero select draws its row on.
  void (*createHeroSelectView)(ovn::TaskBase* parent) = nullptr;
  MenuPageBase* (*createRoomCustomizePage)(ovn::TaskBase* parent, std::int32_t pageId, std::int32_t backPage) = nullptr;
  void (*readRoomCustomizePage)(MenuPageBase* page, const RoomSetupData& data) = nullptr;
  void (*writeRoomCustomizePage)(MenuPageBase* page, RoomSetupData& data) = nullptr;
  // A new map for the another-battle page (null when none can be made).
  MenuStageMap* (*makeAnotherBattleMap)() = nullptr;
  // The home base's costume panel (D2aCostumeCustomize) for a page that
  // shows it beside its costume list: the panel's screen is made under
  // parent unless one lives; the object returned is the page's (null when
  // none can be made).
  MenuCostumePanel* (*makeCostumePanel)(ovn::TaskBase* parent) = nullptr;
};

// Null removes them.
void setFlowServices(const FlowServices* services);
// The installed services; an empty set when none are installed.
const FlowServices& flowServices();

}  // namespace vask
