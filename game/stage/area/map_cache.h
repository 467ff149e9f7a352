#pragma once
// MapCache: keeps one map file's resources loaded ahead of need. It reads a
// ".map" file with the map task's part factory and makes the parts its own
// children, so their models, textures, collision meshes, height maps and
// light data load and stay resident; it never places or shows them (no
// properties are read, models stay invisible, other parts are held back
// with the pause-request flag, no gimmicks are made). When the area loader
// later builds the map task of that file, its shared requests find the
// resources alive.
//
// States: 0 idle, 1 load requested, 2 loading, 3 parts loading, 4 resident.
// A change (setMap, clear) applies at once when idle or resident, else
// once resident; a new file is requested 5 frames after the old content was
// dropped. No work happens while the loading screen is up and busy.
//
// A path that does not fit 63 characters is refused (the cache is cleared
// and a notice added), never cut into another file's name.
//
// Threads: the task tree's thread (execute, also while paused).

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/load/load_handle.h"
#include "game/stage/area/map_parts.h"

namespace vask {

class MapCache : public ovn::TaskBase {
public:
  static constexpr std::uint32_t kPathCapacity = 64;
  static constexpr std::int32_t kSettleFrames = 5;

  explicit MapCache(ovn::TaskBase* owner);
  ~MapCache() override;

  void execute(float) override { update(); }
  void executePaused(float) override { update(); }
  void update();

  // The next content ("_sd.map" for ".map" with "LowQualityModel" on).
  void setMap(const char* path);
  void clear();
  bool isBusy() const { return state_ != 0 && state_ != 4; }
  bool isSettling() const { return settleFrames_ > 0; }
  // Idle with nothing pending: free to take a new path.
  bool isIdle() const { return state_ == 0 && !changePending_ && !loadPending_; }
  bool canApplyChange() const { return changePending_ && (state_ == 0 || state_ == 4) && settleFrames_ <= 0; }
  void applyChange();

  // The map task's enable passes over the cached parts.
  void setPartsActive(bool on);
  void setCollisionActive(bool on);
  void setModelsVisible(bool on);
  void setShLightsActive(bool on);
  void setIblActive(bool on);
  void setSaAreasActive(bool on);
  void resetGimmicks();
  void removePart(MapPartsBase* part);

  const char* path() const { return path_; }
  std::int32_t state() const { return state_; }
  MapPartsBase* firstPart() const { return parts_; }
  std::int32_t settleFrames() const { return settleFrames_; }

private:
  void killParts();
  void createParts();
  void step();

  char path_[kPathCapacity] = {};
  std::int32_t state_ = 0;
  ovn::LH_Binary file_;
  MapPartsBase* parts_ = nullptr;
  std::int32_t settleFrames_ = 0;
  bool loadPending_ = false;
  bool changePending_ = false;
};

}  // namespace vask
