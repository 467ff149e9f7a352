#pragma once
// The six non-model map parts: a collision mesh (COLLISION), a height map
// (HEIGHT_MAP), an SH light (SHLIGHT), an image-based-lighting probe (IBL),
// a scene-effect area (SA_AREA) and an accessory gimmick
// (ACCESSORY_GIMMICK).
//
// Each reads its record's fields at construction, starts loading its
// resource (paths through the path resolver into 256 characters; a path
// that does not fit is refused, never cut) and is ready once the resource
// no longer loads (a failed one counts). Property keys are matched by
// "contains" (so "ROTATION_TIME" is a "ROTATION" line), the scene-effect
// area's by "equals"; a missing value reads as 0, angles are degrees.
// Collision, height-map, SH-light and gimmick records read up to the next
// "MODEL", "SKY" or "FAR" line, IBL and SA_AREA records to the end of the
// file (so a first IBL record also takes the keys of a second one; the last
// occurrence wins).
//
// Placement, row vectors: collision objects at position x transform and
// basis R(rotation) x transform; the height map at transform x R(rotation)
// (no position); IBL, SA_AREA and SH light at R(rotation) translated by
// their position, times transform.
//
// Threads: constructed, queried and given their properties on the task
// tree's thread, where the map's enable operations and the scene-effect
// area's execute also run. The IBL and SH-light swaps run on the
// distribution threads: the switches they read (hidden, the SH light's
// active byte) are atomics, and the loaders take their own locks.

#include <atomic>
#include <cstdint>

#include "engine/collision/physics/blc_file.h"
#include "engine/collision/physics/hmap_file.h"
#include "engine/core/shared_block.h"
#include "game/stage/area/map_parts.h"

namespace vask {

class IBLDataLoader;
class SHLightData;

// Reads x y z of a property line (missing values read as 0).
ovn::math::Vector4 readMapVector(MapFileReader& reader);

class MapPartsCollision final : public MapPartsBase {
public:
  // The user record every collision object of the file carries.
  struct CollisionUser {
    std::int32_t value = 2;
    MapPartsCollision* part = nullptr;
  };

  MapPartsCollision(ovn::TaskBase* owner, MapFileReader& reader);
  // Unregisters the objects still registered; the file handle then deletes
  // them.
  ~MapPartsCollision() override;

  bool query() override;
  const char* getResourceName() const override { return path_; }
  void parseProperties(MapFileReader& reader) override;
  // Every collision object of the loaded file on or off.
  void setActive(bool on);

  const jux::BLCFile& collisionFile() const { return collisionFile_; }
  const CollisionUser& collisionUser() const { return collisionUser_; }

private:
  CollisionUser collisionUser_;
  jux::BLCFile collisionFile_;
  char path_[256] = {};
};

class MapPartsHMap final : public MapPartsBase {
public:
  MapPartsHMap(ovn::TaskBase* owner, MapFileReader& reader);

  bool query() override { return !heightMap_.isLoading(); }
  const char* getResourceName() const override { return path_; }
  void parseProperties(MapFileReader& reader) override;
  // The ground height at point; false while no height map is loaded, or
  // outside its grid.
  bool queryHeight(const ovn::math::Vector4& point, float& height) const;

  const jux::HMapFile& heightMap() const { return heightMap_; }

private:
  jux::HMapFile heightMap_;
  char path_[256] = {};
};

class MapPartsSHLight final : public MapPartsBase {
public:
  // The SH index is the third field (0 when empty).
  MapPartsSHLight(ovn::TaskBase* owner, MapFileReader& reader);
  // For tools: the light file path, no SH index.
  MapPartsSHLight(ovn::TaskBase* owner, MapPartKind kind, const char* path);
  // Disables the light when it is on.
  ~MapPartsSHLight() override;

  bool query() override;
  void swap(float dt) override;
  const char* getResourceName() const override { return path_; }
  void parseProperties(MapFileReader& reader) override;

  bool isActive() const { return active_.load(std::memory_order_acquire); }
  void setActive(bool on) { active_.store(on, std::memory_order_release); }
  std::int32_t shIndex() const { return shIndex_; }
  // The light volume the map hands its models (null until the file has
  // given its volume).
  const ovn::SharedRef* lightVolume() const { return volumeBuilt_ ? &shData_ : nullptr; }
  SHLightData* data() const;
  const ovn::math::Matrix4& worldMatrix() const { return world_; }

  bool savedActive_ = true;

private:
  void startLoad(const char* path);

  ovn::SharedRef shData_;
  std::int32_t shIndex_ = 0;
  ovn::math::Matrix4 localMatrix_;
  ovn::math::Matrix4 world_;
  ovn::math::Vector4 shPosition_{};
  ovn::math::Vector4 shRotation_{};
  std::atomic<bool> active_{false};
  bool volumeBuilt_ = false;
  char path_[256] = {};
};

class MapPartsIBL final : public MapPartsBase {
public:
  MapPartsIBL(ovn::TaskBase* owner, MapFileReader& reader);
  // Switches the data off before letting it go.
  ~MapPartsIBL() override;

  bool query() override;
  void swap(float dt) override;
  const char* getResourceName() const override { return specularPath_; }
  void parseProperties(MapFileReader& reader) override;
  std::int32_t toEndKeyIndex(const char* key) const override;
  void applyKeyLines(const MapFileReader& reader, const MapKeyLines& lines) override;

  // The IBL data's active byte.
  bool isDataActive() const;
  void setDataActive(bool on);
  IBLDataLoader* data() const;

  bool savedActive_ = true;

private:
  ovn::SharedRef iblData_;
  ovn::math::Matrix4 localMatrix_;
  ovn::math::Vector4 iblPosition_{};
  ovn::math::Vector4 iblRotation_{};
  char specularPath_[256] = {};
};

class MapPartsSAArea final : public MapPartsBase {
public:
  static constexpr std::int32_t kMessageAreaReport = 20025;

  MapPartsSAArea(ovn::TaskBase* owner, MapFileReader& reader);

  bool query() override { return true; }
  void execute(float) override { report(); }
  void executePaused(float) override { report(); }
  const char* getResourceName() const override { return ""; }
  void parseProperties(MapFileReader& reader) override;
  std::int32_t toEndKeyIndex(const char* key) const override;
  void applyKeyLines(const MapFileReader& reader, const MapKeyLines& lines) override;

  // The weight of a world point: 2 outside the box (or for a box without a
  // usable size), else |(u, v, w)| / sqrt(3) of its box coordinates.
  float weightAt(const ovn::math::Vector4& point) const;
  std::int32_t areaIndex() const { return areaIndex_; }
  float blendTime() const { return blendTime_; }
  const ovn::math::Vector4& areaSize() const { return areaSize_; }

  bool active_ = true;
  bool savedActive_ = true;

private:
  // Sends 20025 when the eye of screen camera 0 is inside.
  void report();

  std::int32_t areaIndex_;
  float blendTime_;
  ovn::math::Vector4 areaSize_{};
  ovn::math::Matrix4 localMatrix_;
  ovn::math::Vector4 areaPosition_{};
  ovn::math::Vector4 areaRotation_{};
};

class MapPartsAccessoryGimmick final : public MapPartsBase {
public:
  MapPartsAccessoryGimmick(ovn::TaskBase* owner, MapFileReader& reader);
  // Takes the gimmick's gadget set out of its group.
  ~MapPartsAccessoryGimmick() override;

  bool query() override;
  void execute(float dt) override;
  const char* getResourceName() const override { return gadgetName_; }
  void parseProperties(MapFileReader& reader) override;

  std::int32_t pcConstraint() const { return pcConstraint_; }
  bool isConstrained() const { return constrained_; }
  const ovn::math::Vector4& constrainedPosition() const { return constrainedPosition_; }
  std::uint32_t gadgetSetId() const { return gadgetSetId_; }
  // Clears the first enable flag of the group's gadgets (map cache only).
  void resetGadgets();
  bool hasGroup() const { return groupKnown_; }

private:
  std::int32_t pcConstraint_ = 0;
  // The last position taken from the player; constrained once one was.
  ovn::math::Vector4 constrainedPosition_;
  bool constrained_ = false;
  std::uint32_t gadgetSetId_ = 0;
  bool groupKnown_ = false;
  bool fileRequested_ = false;
  char gadgetName_[256] = {};
  char gadgetPath_[256] = {};  // "resource/common/gadget/" + name; "" when too long
};

// One enable pass over a part list (head, linked by next()): the kind's
// switch of every part of that kind (MAP_PART_MODEL: the visible byte of
// the three model kinds; ACCESSORY_GIMMICK: on false, the first enable flag
// of the gimmicks' gadgets cleared).
void setMapPartsEnabled(MapPartsBase* head, MapPartKind kind, bool on);

}  // namespace vask
