#pragma once
// The six non-model map parts: a collision mesh (COLLISION), a height map
// (HEIGHT_MAP), an SH light (SHLIGHT), an image-based-lighting probe (IBL),
// a scene-effect area (SA_AREA) and an accessory gimmick
// (ACCESSORY_GIMMICK).
//
// Least forms for now: each keeps its record's main argument as its
// resource name and the switches the map sets, is ready at once, reads no
// properties and loads nothing, so a map of them builds, hides, isolates and
// restores as a whole. The SH light keeps the SH index of its record's third
// field, against which the map binds its models (a light with no data binds
// nothing).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_string.h"
#include "game/stage/area/map_parts.h"

namespace vask {

// Common shape of the least parts: main argument, ready at once.
class MapPartsLeast : public MapPartsBase {
public:
  bool query() override { return true; }
  const char* getResourceName() const override { return resourceName_.c_str(); }
  void parseProperties(MapFileReader&) override {}

protected:
  // Reads the record's main argument from reader.
  MapPartsLeast(ovn::TaskBase* owner, MapPartKind kind, MapFileReader& reader);

private:
  ovn::SimpleString resourceName_;
};

class MapPartsCollision final : public MapPartsLeast {
public:
  MapPartsCollision(ovn::TaskBase* owner, MapFileReader& reader)
      : MapPartsLeast(owner, MAP_PART_COLLISION, reader) {}
  // Sets every collision object of the file active or inactive (none yet).
  void setActive(bool) {}
};

class MapPartsHMap final : public MapPartsLeast {
public:
  MapPartsHMap(ovn::TaskBase* owner, MapFileReader& reader) : MapPartsLeast(owner, MAP_PART_HEIGHT_MAP, reader) {}
  // The ground height at point; false while no height map is loaded.
  bool queryHeight(const ovn::math::Vector4&, float&) const { return false; }
};

class MapPartsSHLight final : public MapPartsLeast {
public:
  // The SH index is the third field (0 when empty).
  MapPartsSHLight(ovn::TaskBase* owner, MapFileReader& reader);
  bool isActive() const { return active_; }
  void setActive(bool on) { active_ = on; }
  std::int32_t shIndex() const { return shIndex_; }
  // The light volume the map hands its models (null while the light holds
  // no data: always, in this least form).
  const ovn::SharedRef* lightVolume() const { return nullptr; }

  bool savedActive_ = true;

private:
  std::int32_t shIndex_ = 0;
  bool active_ = false;
};

class MapPartsIBL final : public MapPartsLeast {
public:
  MapPartsIBL(ovn::TaskBase* owner, MapFileReader& reader) : MapPartsLeast(owner, MAP_PART_IBL, reader) {}
  // The IBL data's active byte: 0 without data.
  bool isDataActive() const { return false; }
  void setDataActive(bool) {}

  bool savedActive_ = true;
};

class MapPartsSAArea final : public MapPartsLeast {
public:
  MapPartsSAArea(ovn::TaskBase* owner, MapFileReader& reader) : MapPartsLeast(owner, MAP_PART_SA_AREA, reader) {}

  bool active_ = true;
  bool savedActive_ = true;
};

class MapPartsAccessoryGimmick final : public MapPartsLeast {
public:
  MapPartsAccessoryGimmick(ovn::TaskBase* owner, MapFileReader& reader)
      : MapPartsLeast(owner, MAP_PART_ACCESSORY_GIMMICK, reader) {}
};

}  // namespace vask
