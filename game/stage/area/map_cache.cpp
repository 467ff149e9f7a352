/*
 * Keeps the parts of one map loaded ahead of use, switched off until they are wanted. setMap() and
 * clear() only record a request; update() later drops the old file and parts, waits some settle
 * frames and then steps the load. The steps run from requesting the file (1) through creating its
 * parts (2) and waiting for them to become active (3) to resident (4). The parts form a linked
 * list in file order, which the switching and removal methods walk.
 */
#include "game/stage/area/map_cache.h"

#include <cstdio>
#include <cstring>

#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/stage/area/area_resource.h"
#include "game/stage/area/map_parts_env.h"
#include "game/stage/area/map_parts_model.h"
#include "game/stage/loading_screen.h"

namespace vask {

namespace {

constexpr const char* kGroupName = "MapCache";

}  // namespace

MapCache::MapCache(ovn::TaskBase* owner) : TaskBase(owner, "MapCache", kOptionTimeChannel, 0) {}

MapCache::~MapCache() { file_.release(false); }

void MapCache::setMap(const char* path) {
  // Set before the path is checked, so a refused path still drops the map held until now.
  changePending_ = true;
  path_[0] = '\0';
  const char* text = path ? path : "";
  char wanted[256];
  const ovn::WindowSettings* settings = ovn::WindowSettings::getInstance();
  const bool made = AreaResourceMap::mapFilePath(wanted, text, settings && settings->getLowQualityModelInEffect());
  // A path that could not be made is given the full field size as its length, so the one test
  // below catches both failures.
  const std::size_t length = made ? std::strlen(wanted) : sizeof path_;
  // A cut path would name another file: refuse it, the cache stays empty.
  if (length >= sizeof path_) {
    ovn::ErrorMessage::reportLoadError(text);
    return;
  }
  std::memcpy(path_, wanted, length + 1);
  loadPending_ = true;
}

void MapCache::clear() {
  changePending_ = true;
  path_[0] = '\0';
}

void MapCache::applyChange() {
  file_.release(false);
  killParts();
  changePending_ = false;
  // Updates that find this above zero only count it down; the first step of a new load comes on
  // the update after it reaches zero.
  settleFrames_ = kSettleFrames;
  state_ = 0;
}

void MapCache::update() {
  // The loading screen's busy view forbids background work.
  if (const LoadingScreen* loading = LoadingScreen::getInstance(); loading && !loading->isIdle()) return;
  if (canApplyChange()) {
    applyChange();
    if (loadPending_) {
      // Must follow applyChange(), which resets the state to 0.
      state_ = 1;
      loadPending_ = false;
    }
    return;
  }
  if (settleFrames_ > 0) {
    --settleFrames_;
    return;
  }
  if (isBusy()) step();
}

void MapCache::step() {
  switch (state_) {
    case 1: {
      // Reached when clear() follows a setMap() that was not yet applied: the load is still
      // pending but its path is gone.
      if (path_[0] == '\0') {
        state_ = 0;
        return;
      }
      char resolved[256];
      if (!ovn::Loader::resolvePath(resolved, path_)) {
        ovn::ErrorMessage::reportLoadError(path_);
        state_ = 4;  // like a file that fails: resident without parts
        return;
      }
      file_.load(resolved);
      state_ = 2;
      return;
    }
    case 2:
      // A file that failed also stops loading; createParts() then adds nothing and the state still
      // moves on.
      if (file_.isLoading()) return;
      createParts();
      state_ = 3;
      return;
    case 3:
      if (!areChildrenActive()) return;
      setPartsActive(false);
      state_ = 4;
      return;
    default:
      return;
  }
}

void MapCache::killParts() {
  while (MapPartsBase* part = parts_) {
    // The head moves on before the kill, so the list never leads to a killed part.
    parts_ = part->next_;
    part->next_ = nullptr;
    part->kill();
  }
}

void MapCache::createParts() {
  const std::uint8_t* data = file_.getData();
  if (!data || file_.getState() != ovn::LOAD_STATE_READY) return;
  static const std::uint32_t groupId = ovn::crc32String(kGroupName);
  MapFileReader reader(reinterpret_cast<const char*>(data), static_cast<std::int32_t>(file_.getSize()));
  MapPartsBase* last = parts_;
  while (last && last->next_) last = last->next_;
  std::int32_t line = 0;
  do {
    const char* keyword = reader.nextField();
    // Skipped lines still count, so lineIndex_ is the line in the file: a part after one comment
    // line gets 1, not 0.
    if (!isMapComment(keyword) && classifyMapKeyword(keyword) != MAP_PART_ACCESSORY_GIMMICK) {
      char copy[MapFileReader::kFieldCapacity];
      // createMapPart() reads on from the same reader, so the keyword is copied out of it first.
      std::strcpy(copy, keyword);
      if (MapPartsBase* part = createMapPart(this, copy, reader)) {
        part->lineIndex_ = line;
        part->groupName_ = kGroupName;
        part->groupId_ = groupId;
        if (part->isModelKind()) {
          static_cast<MapPartsModel*>(part)->visible_ = false;
        } else {
          part->setFlag100(true);
        }
        (last ? last->next_ : parts_) = part;
        last = part;
      }
    }
    ++line;
  } while (reader.nextLine());
}

void MapCache::setPartsActive(bool on) {
  setCollisionActive(on);
  // Takes no argument: gimmicks are switched off even when the other parts are switched on.
  resetGimmicks();
  setModelsVisible(on);
  setShLightsActive(on);
  setIblActive(on);
  setSaAreasActive(on);
}

void MapCache::setCollisionActive(bool on) { setMapPartsEnabled(parts_, MAP_PART_COLLISION, on); }
void MapCache::setModelsVisible(bool on) { setMapPartsEnabled(parts_, MAP_PART_MODEL, on); }
void MapCache::setShLightsActive(bool on) { setMapPartsEnabled(parts_, MAP_PART_SHLIGHT, on); }
void MapCache::setIblActive(bool on) { setMapPartsEnabled(parts_, MAP_PART_IBL, on); }
void MapCache::setSaAreasActive(bool on) { setMapPartsEnabled(parts_, MAP_PART_SA_AREA, on); }
void MapCache::resetGimmicks() { setMapPartsEnabled(parts_, MAP_PART_ACCESSORY_GIMMICK, false); }

// Unlinks the part before killing it; a part that is not in this list is left alone.
void MapCache::removePart(MapPartsBase* part) {
  MapPartsBase* previous = nullptr;
  for (MapPartsBase* at = parts_; at; previous = at, at = at->next_) {
    if (at != part) continue;
    (previous ? previous->next_ : parts_) = at->next_;
    at->next_ = nullptr;
    at->kill();
    return;
  }
}

}  // namespace vask
