/*
 * Drives area resources through one shared state machine and gives it the load and unload steps
 * for maps, enemy data and gadgets. update() reads the reference count and calls the virtual
 * startLoad(), isLoaded(), startUnload() and isUnloaded(), so a kind only says how its content
 * starts and when it is finished. Maps go through a task this code creates and kills, while enemy
 * data and gadgets go through links that are looked up at each use. A missing link or map task
 * counts as loaded, so the state machine moves on.
 */
#include "game/stage/area/area_resource.h"

#include <cstring>

#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/rules/territory_manager.h"
#include "game/stage/area/area_enemy_link.h"
#include "game/stage/area/area_gadget_link.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/area/map_task.h"
#include "game/stage/battle_state.h"
#include "game/stage/pause_task.h"

namespace vask {

namespace {

bool fits(const char* text) { return std::strlen(text ? text : "") < AreaResource::kTextCapacity; }

// Leaves out untouched when the text does not fit, so the field keeps the zeros it was initialised
// with and reads as empty.
void copyText(char (&out)[AreaResource::kTextCapacity], const char* text) {
  if (fits(text)) std::strcpy(out, text ? text : "");
}

}  // namespace

// ---- AreaResource ----

const char* AreaResource::stateLabel(std::int32_t state) {
  switch (state) {
    case IS_NO_ACTIVE:
      return "IS_NO_ACTIVE";
    case IS_LOADING:
      return "IS_LOADING";
    case IS_VANISHING:
    case IS_COOLING_DOWN:
      return "IS_VANISHING";
    case IS_ACTIVE:
      return "IS_ACTIVE";
    default:
      return "";
  }
}

bool AreaResource::fitsTexts(const char* fileName, const char* idText) { return fits(fileName) && fits(idText); }

AreaResource::AreaResource(AreaLoader* owner, const char* fileName, const char* idText,
                           const ovn::math::Matrix4& transform)
    : owner_(owner), transform_(transform) {
  copyText(fileName_, fileName);
  copyText(idText_, idText);
  // Hashes the stored copy rather than the argument, so the id always agrees with what idText()
  // returns.
  id_ = ovn::crc32String(idText_);
}

void AreaResource::update(float) {
  switch (state_) {
    case IS_NO_ACTIVE:
      // A resident resource that never started fails this test even with no references, and so
      // falls through to the load below. A streamed one with no references stays idle here.
      if (references_ <= 0 && (mode_ != kModeResident || started_)) {
        onIdle();
      } else if (mode_ == kModeStreamed || !started_) {
        started_ = true;
        startLoad();
        state_ = IS_LOADING;
      } else {
        state_ = IS_ACTIVE;  // resident content loaded before
      }
      break;
    case IS_LOADING:
      // A started load always completes, whatever the references say.
      if (isLoaded()) state_ = IS_ACTIVE;
      break;
    case IS_ACTIVE:
      if (references_ != 0) {
        onActive();
      } else if (mode_ == kModeStreamed) {
        // Only streamed content is given up. A resident resource goes back to idle with its
        // content kept, and its next reference makes it active without a second startLoad().
        startUnload();
        state_ = IS_VANISHING;
      } else {
        state_ = IS_NO_ACTIVE;
      }
      break;
    case IS_VANISHING:
      if (isUnloaded()) {
        // The count starts on the update that ends the unloading. With 5, the next five updates
        // count it down, the fifth returns to idle, and the sixth is the earliest that can load
        // again.
        coolDown_ = kCoolDownUpdates;
        state_ = IS_COOLING_DOWN;
      }
      break;
    case IS_COOLING_DOWN:
      if (coolDown_ != 0) --coolDown_;
      if (coolDown_ == 0) state_ = IS_NO_ACTIVE;
      break;
    default:
      break;
  }
}

// ---- AreaResourceMap ----

bool AreaResourceMap::mapFilePath(char* out, const char* fileName, bool lowQuality) {
  // For example, "stage01.map" under low quality has length 11 and head 7, giving
  // "stage01_sd.map". The three added characters count against the capacity, so 252 characters is
  // the longest name that can be changed, against 255 for one copied as it is.
  const char* name = fileName ? fileName : "";
  const std::size_t length = std::strlen(name);
  const char* map = lowQuality && length > 3 ? std::strstr(name, ".map") : nullptr;
  if (!map) {
    if (length >= kTextCapacity) return false;
    std::memcpy(out, name, length + 1);
    return true;
  }
  // "_sd" goes in before the first ".map".
  const std::size_t head = static_cast<std::size_t>(map - name);
  if (length + 3 >= kTextCapacity) return false;
  std::memcpy(out, name, head);
  std::memcpy(out + head, "_sd", 3);
  std::memcpy(out + head + 3, map, length - head + 1);
  return true;
}

void AreaResourceMap::startLoad() {
  const ovn::WindowSettings* settings = ovn::WindowSettings::getInstance();
  char path[kTextCapacity];
  if (!mapFilePath(path, fileName(), settings && settings->getLowQualityModelInEffect())) {
    ovn::ErrorMessage::reportLoadError(fileName());
    return;
  }
  mapTask_ = MapTask::create(owner(), path);
  if (!mapTask_) return;
  mapTask_->groupName_ = idText();
  mapTask_->groupId_ = id();
  mapTask_->transform_ = transform();
  // Only the disabled case is passed on; otherwise the new task keeps its own starting value.
  if (!initialPartsEnabled_) mapTask_->setInitialPartsEnabled(false);
}

bool AreaResourceMap::isLoaded() {
  // A map whose path could not be made counts as an empty map, loaded.
  return !mapTask_ || mapTask_->isActive();
}

void AreaResourceMap::startUnload() {
  if (mapTask_) mapTask_->kill();
  // The pointer is dropped at once, so during the countdown the height, blend and visibility calls
  // behave as if there were no map.
  mapTask_ = nullptr;
  unloadCountdown_ = kUnloadUpdates;
}

// Each call counts down, so this must be asked once per update. From 8, the eighth call is the
// first to return true.
bool AreaResourceMap::isUnloaded() {
  if (unloadCountdown_ != 0) --unloadCountdown_;
  return unloadCountdown_ == 0;
}

void AreaResourceMap::setPartsEnabled(bool on) {
  if (mapTask_) mapTask_->setPartsEnabled(on);
}

void AreaResourceMap::blendModelParam(std::uint64_t value, float seconds) {
  // A blend asked for before the task is active is dropped, not kept for later.
  if (mapTask_ && mapTask_->isActive()) mapTask_->blendModelParam(value, seconds);
}

bool AreaResourceMap::hasHeightMap() const { return mapTask_ && mapTask_->hasHeightMap(); }

bool AreaResourceMap::queryHeight(const ovn::math::Vector4& point, float& height) const {
  return mapTask_ && mapTask_->isActive() && mapTask_->queryHeight(point, height);
}

void AreaResourceMap::updateVisibility() {
  if (!mapTask_ || !mapTask_->isActive()) return;
  bool hidden = false;
  if (const AreaLoader* loader = AreaLoader::instance()) {
    // Common and extra resources follow the enabled flag of their id. Others follow the shown
    // state of the area with that id, and when no area has it (index -1) the loader is asked about
    // the map task itself.
    if (loader->isCommonResource(this) || loader->hasExtraResource(id())) {
      hidden = !loader->isAreaEnabledById(id());
    } else {
      const std::int32_t index = loader->findAreaIndex(id());
      hidden = index == -1 ? !loader->isMapTaskInShownArea(mapTask_) : !loader->isAreaShown(index, false);
    }
  }
  mapTask_->setHidden(hidden);
}

// ---- AreaResourceEnemy ----

namespace {

// The resource's file through the path resolver (unchanged without one);
// false when it does not fit.
bool resolvedPath(char (&out)[ovn::LoadCore::kPathCapacity], const char* fileName) {
  return ovn::Loader::resolvePath(out, fileName);
}

}  // namespace

AreaResourceEnemy::AreaResourceEnemy(AreaLoader* owner, const char* fileName, const char* idText,
                                     const ovn::math::Matrix4& transform)
    : AreaResource(owner, fileName, idText, transform) {
  TerritoryManager* territory = TerritoryManager::instance();
  char path[ovn::LoadCore::kPathCapacity];
  // The parameters hide the accessors of the same name, hence this->. The stored copies are used,
  // and the file is announced at construction, before any load starts.
  if (territory && std::strstr(this->fileName(), ".enmy") && resolvedPath(path, this->fileName())) {
    territory->onAreaLoaded(id(), this->idText(), path);
  }
}

void AreaResourceEnemy::startLoad() {
  AreaEnemyLink* link = AreaEnemyLink::installed();
  if (!link) return;
  // Resources with the same id share one sub area: the first to start creates and places it, and
  // later ones only add their file.
  if (!link->hasSubArea(id())) {
    link->setSubArea(id());
    link->setSubAreaTransform(id(), transform());
  }
  char path[ovn::LoadCore::kPathCapacity];
  if (!resolvedPath(path, fileName())) return;
  // The kind of file is judged by the name as given, not by the resolved path. A name with neither
  // extension leaves just the sub area.
  if (std::strstr(fileName(), ".enmy")) {
    link->loadEnemyFile(id(), path);
  } else if (std::strstr(fileName(), ".wp")) {
    link->loadWayPointFile(id(), path);
  }
}

bool AreaResourceEnemy::isLoaded() {
  AreaEnemyLink* link = AreaEnemyLink::installed();
  if (!link) return true;
  if (const BattleState* battle = BattleState::getInstance()) {
    const PauseTask* pause = PauseTask::getInstance();
    // This query also does work: while the battle task is inactive or the game is paused, polling
    // it advances the enemy side's pending areas.
    if (!battle->getTask().isActive() || (pause && pause->isPaused())) link->updatePendingAreas(false);
  }
  return link->isSubAreaLoaded(id()) && link->isAreaReady(id());
}

void AreaResourceEnemy::startUnload() {
  AreaEnemyLink* link = AreaEnemyLink::installed();
  // The check matters when another resource with the same id has already removed the shared sub
  // area.
  if (link && link->hasSubArea(id())) link->removeSubArea(id());
}

// ---- AreaResourceGadget ----

void AreaResourceGadget::startLoad() {
  AreaGadgetLink* link = AreaGadgetLink::installed();
  if (!link || !link->hasManager()) return;
  if (!firstLoadDone_) {
    // Set only after a manager was found, so a start without one leaves the first load to a later
    // start.
    firstLoadDone_ = true;
    fileId_ = link->loadGadgetFile(idText(), fileName());
    link->setGroupTransform(id(), transform());
  } else if (fileId_ == 0) {
    fileId_ = link->getDataId(fileName());
  }
  if (!link->hasGroup(id())) return;
  // Gadgets stay in their group after an unload, so a repeated start first resumes those of this
  // file. The file is loaded again only if its data is neither pending nor present as gadgets.
  link->suspendDataGadgets(id(), fileId_, false);
  if (!link->isDataPending(id(), fileId_) && !link->hasDataGadgets(id(), fileId_)) {
    fileId_ = link->loadGadgetFile(idText(), fileName());
  }
  const AreaLoader* loader = AreaLoader::instance();
  link->setGroupAreaIndex(id(), loader ? loader->findAreaIndex(id()) : -1);
}

bool AreaResourceGadget::isLoaded() {
  AreaGadgetLink* link = AreaGadgetLink::installed();
  return !link || !link->hasGroup(id()) || link->isGroupActive(id());
}

}  // namespace vask
