#pragma once
// AreaDescTables: a stage's area description (json2bin) read on its own,
// without an area loader, into flat tables whose rows own their texts:
// resource rows (flag 1), path rows (2), the common-resource indices (4)
// and area rows (8). The stage area cache keeps one with resource rows only
// to learn a stage's map files before it runs.
//
// The owner sets a path and polls once a frame until poll answers true
// (false at least 3 times: load, wait, build); without a path poll answers
// true at once. A text longer than its row field is refused (the field
// stays empty, a notice is added), never cut.
//
// Threads: the owner's; the file loads on the loader's threads.

#include <cstdint>

#include "engine/core/json2bin_handle.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"
#include "game/stage/area/area_desc.h"
#include "game/stage/area/area_loader.h"

namespace vask {

struct AreaResourceRow {
  char type[64] = {};
  std::uint32_t typeId = 0;
  char idText[128] = {};
  std::uint32_t id = 0;
  char fileName[136] = {};
  ovn::math::Matrix4 transform = ovn::math::matrixIdentity();
};

struct AreaPathPlacement {
  ovn::math::Vector4 position;
  ovn::math::Vector4 rotation;  // radians
  bool enabled = true;
};

struct AreaPathBoxRow {
  ovn::math::Matrix4 worldToBox = ovn::math::matrixIdentity();
  ovn::math::Vector4 size;
  bool end = false;
  std::uint32_t placementCount = 2;
  AreaPathPlacement placements[2];
};

struct AreaPathRow {
  char name[128] = {};
  std::uint32_t nameId = 0;
  char eventId[128] = {};
  std::int32_t team = -1;
  bool isBoss = false;
  ovn::SimpleVector<AreaPathBoxRow> boxes;
  ovn::SimpleVector<ovn::math::Vector4> points;
};

using AreaRegionRow = AreaRegion;

struct AreaNeighbourRow {
  std::int32_t area = 0;
  std::int32_t type = 0;
};

struct AreaRow {
  char name[128] = {};
  std::uint32_t nameId = 0;
  ovn::SimpleVector<AreaRegionRow> regions;
  ovn::math::Vector4 size;
  ovn::math::Vector4 centre;
  ovn::SimpleVector<std::int32_t> resources;
  ovn::SimpleVector<AreaNeighbourRow> neighbours;
  std::uint32_t loadGroupMask = 0;
  bool isBoss = false;
};

class AreaDescTables {
public:
  static constexpr std::uint32_t kResourceRows = 1;
  static constexpr std::uint32_t kPathRows = 2;
  static constexpr std::uint32_t kCommonIndices = 4;
  static constexpr std::uint32_t kAreaRows = 8;

  explicit AreaDescTables(std::uint32_t flags) : flags_(flags) {}
  AreaDescTables(const char* path, std::uint32_t flags);
  ~AreaDescTables();
  AreaDescTables(const AreaDescTables&) = delete;
  AreaDescTables& operator=(const AreaDescTables&) = delete;

  // Ignored for a null or empty path (or one over 255 characters, with a
  // notice); otherwise starts over with the new path.
  void setPath(const char* path);
  bool poll();
  void reset();
  // Builds the flagged tables from record 0 of the loaded core; false while
  // the file still loads.
  bool build();

  const AreaResourceRow* getResourceRow(std::int32_t index) const;
  bool hasFlag(std::uint32_t bits) const { return (flags_ & bits) != 0; }
  std::uint32_t resourceRowCount() const { return resourceRows_.count(); }
  std::uint32_t areaRowCount() const { return areaRows_.count(); }
  const ovn::SimpleVector<AreaPathRow>& pathRows() const { return pathRows_; }
  const ovn::SimpleVector<AreaRow>& areaRows() const { return areaRows_; }
  const ovn::SimpleVector<std::int32_t>& commonIndices() const { return commonIndices_; }
  std::int32_t state() const { return state_; }
  const char* path() const { return path_; }

private:
  void clearTables();
  void buildResources(const AreaDescRoot& root);
  void buildPaths(const AreaDescRoot& root);
  void buildAreas(const AreaDescRoot& root);

  std::int32_t state_ = 0;
  std::uint32_t flags_;
  char path_[256] = {};
  ovn::Json2binHandle<AreaDescCore> handle_;
  ovn::SimpleVector<std::int32_t> commonIndices_;
  ovn::SimpleVector<AreaResourceRow> resourceRows_;
  ovn::SimpleVector<AreaPathRow> pathRows_;
  ovn::SimpleVector<AreaRow> areaRows_;
};

}  // namespace vask
