/*
 * Streams a stage's resources by position: each frame it finds the areas that hold the activation
 * point, marks their neighbours, and moves references on resources so that wanted areas load and
 * the others let go. Areas and resources come either from a description file, parsed in query once
 * it has loaded, or from a plain file list. resources_ and extraResources_ own the resource
 * objects, while areas only point at them and count references. A grid over the areas' bounds
 * narrows each point test to a few candidates, so rebuildAreaIndex must run after areas_ or their
 * bounds change. Extra resources live outside the areas and are destroyed once they fall idle.
 */
#include "game/stage/area/area_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/core/tagged_object.h"
#include "engine/diag/debug_print.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/device/graphics_context.h"
#include "game/camera/camera_controller.h"
#include "game/rules/territory_manager.h"
#include "game/stage/area/area_resource.h"
#include "game/stage/area/map_task.h"
#include "game/stage/loading_screen.h"
#include "game/stage/pause_task.h"

namespace vask {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

// Set by the two create functions before they subscribe to messages, and cleared by the
// destructor.
AreaLoader* instance_ = nullptr;
AreaLoader::PointEntryFinder pointEntryFinder_ = nullptr;

using ovn::math::kDegreesToRadians;
// Category bits of the loader's messages.
constexpr std::int32_t kCategoryMap = 2;
// Only a loader made from a description file subscribes to this category; one made from a file
// list asks for kCategoryMap alone.
constexpr std::int32_t kCategoryFocus = 512;

// Every format passed here must take one string and one long long, in that order. Without an error
// list the message is dropped.
void notice(const char* format, const char* a, std::int64_t b) {
  if (!ovn::ErrorMessage::instance_) return;
  // Room for the 200-character names of the formats; the list keeps the
  // first 254 characters.
  char text[320];
  std::snprintf(text, sizeof text, format, a, static_cast<long long>(b));
  ovn::ErrorMessage::instance_->add(text, true, false);
}

// The placement of a description entry: rotation about x, then y, then z
// (degrees), then the position.
Matrix4 placement(const Vector4& position, const Vector4& rotationDegrees) {
  Matrix4 m = ovn::math::matrixFromAngles(Vector4{rotationDegrees.x * kDegreesToRadians,
                                                   rotationDegrees.y * kDegreesToRadians,
                                                   rotationDegrees.z * kDegreesToRadians, 0.0f});
  m.row[3] = Vector4{position.x, position.y, position.z, 1.0f};
  return m;
}

}  // namespace

// region.matrix maps world space into the box, so the test reduces to comparing the local point
// with half the scaled edges. An edge of 10 at scale 0.9 accepts -4.5 to 4.5, faces included.
bool containsAreaPoint(const AreaRegion& region, const Vector4& point, float scale) {
  const Vector4 local = ovn::math::transform(Vector4{point.x, point.y, point.z, 1.0f}, region.matrix);
  const float hx = region.size.x * scale * 0.5f;
  const float hy = region.size.y * scale * 0.5f;
  const float hz = region.size.z * scale * 0.5f;
  return -hx <= local.x && local.x <= hx && -hy <= local.y && local.y <= hy && -hz <= local.z && local.z <= hz;
}

namespace {

// How far from the bounds' centre a point may lie on one axis and still be
// in a region: half the size, widened by a thousandth of size and place so
// the corners' rounding never leaves a region's face out.
float axisReach(float centre, float size) { return size * 0.5f + (size + std::fabs(centre)) * 1e-3f + 1e-3f; }

float coordinate(const Vector4& p, std::uint32_t axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// An area without regions holds no point, whatever its bounds say.
bool regionsHoldPoint(const AreaInfo& area, const Vector4& point, float scale) {
  for (const AreaRegion& region : area.regions) {
    if (containsAreaPoint(region, point, scale)) return true;
  }
  return false;
}

// The -1 lets callers compare kinds without a null check, which matters because resources_ may
// hold empty slots.
std::int32_t resourceKind(const AreaResource* resource) { return resource ? resource->kind() : -1; }

// The five resource types and their allocation tags.
struct ResourceType {
  const char* name;
  const char* tag;
  std::int32_t kind;
};
// parseResources hashes these names by position and loops to a literal 5, so a new row needs an
// entry in its id table and a higher loop bound. Three names share kKindEnemy and differ only in
// their tags.
constexpr ResourceType kResourceTypes[] = {
    {"resourceTypeMap", "AreaResourceMap", AreaResource::kKindMap},
    {"resourceTypeEnemy", "AreaResourceEnemy", AreaResource::kKindEnemy},
    {"resourceTypeWayPoint", "AreaResourceWayPoint", AreaResource::kKindEnemy},
    {"resourceTypeEnsp", "AreaResourceEnsp", AreaResource::kKindEnemy},
    {"resourceTypeGadget", "AreaResourceGadget", AreaResource::kKindGadget},
};

// A resource of kind under the tag, or null when its texts do not fit.
AreaResource* makeResource(std::int32_t kind, const char* tag, AreaLoader* owner, const char* fileName,
                           const char* idText, const Matrix4& transform) {
  // Checked before the allocation, so a resource is not created with texts it cannot hold; callers
  // must deal with the null.
  if (!AreaResource::fitsTexts(fileName, idText)) {
    notice("[AreaLoader] resource name too long: %.200s (%lld)", fileName ? fileName : "", kind);
    return nullptr;
  }
  ovn::memory::MemoryAllocator* heap = ovn::memory::getHeap(0);
  switch (kind) {
    case AreaResource::kKindMap:
      return ovn::memory::createTagged<AreaResourceMap>(tag, heap, owner, fileName, idText, transform);
    case AreaResource::kKindEnemy:
      return ovn::memory::createTagged<AreaResourceEnemy>(tag, heap, owner, fileName, idText, transform);
    case AreaResource::kKindGadget:
      return ovn::memory::createTagged<AreaResourceGadget>(tag, heap, owner, fileName, idText, transform);
    default:
      return nullptr;
  }
}

void destroyResource(AreaResource* resource) { ovn::memory::destroyTagged(resource); }

void copyName(char (&out)[256], const char* name) {
  const char* text = name ? name : "";
  const std::size_t length = std::strlen(text);
  // A name of 256 characters or more is not copied and leaves out as it was, so 255 is the longest
  // that fits.
  if (length < sizeof out) std::memcpy(out, text, length + 1);
}

}  // namespace

// Zero stands for the low 16 groups together. Other numbers wrap over 32 bits: 1 and 33 both give
// bit 0, and -1 gives bit 30, as -2 modulo 32. The subtraction runs in 64 bits so that the
// smallest integer does not overflow.
std::uint32_t areaLoadGroupBit(std::int32_t n) {
  if (n == 0) return 0xFFFFu;
  const std::int64_t bit = ((std::int64_t{n} - 1) % 32 + 32) % 32;
  return 1u << bit;
}

// ---- AreaInfo ----

AreaInfo::AreaInfo() {
  regions.setGrowth(2.0f);
  resources.setGrowth(2.0f);
  neighbours.setGrowth(2.0f);
  neighbourTypes.setGrowth(2.0f);
}

// ---- Creation ----

AreaLoader* AreaLoader::instance() { return instance_; }

// Static, so it may be set before a loader exists. While it is null a focus message leaves the
// focus point unchanged.
void AreaLoader::setPointEntryFinder(PointEntryFinder finder) { pointEntryFinder_ = finder; }

AreaLoader::AreaLoader(ovn::TaskBase* parent, const Vector4& startPoint)
    : TaskBase(parent, "AreaLoader", 0, 0), focusPoint_(startPoint), startPoint_(startPoint) {
  commonArea_.loaded = commonArea_.inside = commonArea_.near = false;
}

AreaLoader* AreaLoader::createInstance(ovn::TaskBase* parent, const char* path, const Vector4& startPoint,
                                       std::int32_t loadGroup) {
  // A second call hands back the existing loader and ignores all its arguments, including a
  // different path.
  if (instance_) return instance_;
  auto* loader = new ("AreaLoader") AreaLoader(parent, startPoint);
  // Set before the subscription is made, because messageReceiver drops what arrives while
  // instance_ is null.
  instance_ = loader;
  loader->loadGroupMask_ = areaLoadGroupBit(loadGroup);
  // The callback keeps a bare pointer to the loader, so the subscription must not outlive it; the
  // destructor destroys it.
  loader->subscription_ = ovn::memory::createTagged<vask::message::MessageSubscription>(
      "AreaLoader", ovn::memory::getHeap(0), kCategoryMap | kCategoryFocus,
      [loader](const vask::message::messageData& message) { loader->messageReceiver(message); });
  // This only starts the load. query waits for the file and parses it.
  loader->areaFile_.load(path);
  return loader;
}

AreaLoader* AreaLoader::createInstanceFromFiles(ovn::TaskBase* parent, const AreaFileList& files,
                                                const Vector4& startPoint) {
  if (instance_) return instance_;
  auto* loader = new ("AreaLoader") AreaLoader(parent, startPoint);
  instance_ = loader;
  loader->loadGroupMask_ = 0xFFFFu;
  loader->subscription_ = ovn::memory::createTagged<vask::message::MessageSubscription>(
      "AreaLoader", ovn::memory::getHeap(0), kCategoryMap,
      [loader](const vask::message::messageData& message) { loader->messageReceiver(message); });
  // The areas are ready when this returns; it sets loadStep_ to 1, so query skips the description
  // step and its common resources.
  loader->buildFromFileList(files);
  return loader;
}

AreaLoader::~AreaLoader() {
  stopPathEffects();
  for (AreaResource* resource : resources_) destroyResource(resource);
  for (AreaResource* resource : extraResources_) destroyResource(resource);
  resources_.clear();
  extraResources_.clear();
  areaFile_.release(false);
  // From here on messageReceiver returns at once, which covers a message that arrives before the
  // subscription below is gone.
  if (instance_ == this) instance_ = nullptr;
  ovn::memory::destroyTagged(subscription_);
}

void AreaLoader::buildFromFileList(const AreaFileList& files) {
  loadStep_ = 1;
  Matrix4 identity;
  ovn::math::matrixIdentity(identity);
  for (const ovn::SimpleString& file : files.files) {
    const char* name = file.c_str();
    // The last dot decides, so "a.b.map" counts as a map. Names without a dot or with another
    // extension are left out without a notice.
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    if (!dot) continue;
    const char* extension = dot + 1;
    std::int32_t kind = -1;
    const char* tag = nullptr;
    if (std::strcmp(extension, "map") == 0) {
      kind = AreaResource::kKindMap;
      tag = "AreaResourceMap";
    } else if (std::strcmp(extension, "gdt") == 0) {
      kind = AreaResource::kKindGadget;
      tag = "AreaResourceGadget";
    } else if (std::strcmp(extension, "enmy") == 0 || std::strcmp(extension, "ensp") == 0 ||
               std::strcmp(extension, "wp") == 0) {
      kind = AreaResource::kKindEnemy;
      tag = "AreaResourceEnemy";
    } else {
      continue;
    }
    // Failed resources are not pushed, so this list has no empty slots and the area below can take
    // all of it unchecked.
    if (AreaResource* resource = makeResource(kind, tag, this, name, files.name, identity)) resources_.push(resource);
  }
  AreaInfo area;
  copyName(area.name, files.name);
  area.nameId = ovn::crc32String(area.name);
  // The single area is a cube of this edge about the origin. Its matrix would be the inverse of
  // its placement, and the identity is its own inverse.
  const float edge = 2.0f * kFileListHalfSize;
  area.boundsCentre = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
  area.boundsSize = Vector4{edge, edge, edge, 0.0f};
  area.loaded = area.inside = area.near = area.bossMap = false;
  area.enabled = true;
  area.loadGroupMask = 0xFFFFu;
  area.regions.push(AreaRegion{Vector4{edge, edge, edge, 0.0f}, identity});
  for (AreaResource* resource : resources_) area.resources.push(resource);
  areas_.push(area);
  // Without this the grid would not know the new area, and forEachAreaNear would not offer it to
  // updateAreas.
  rebuildAreaIndex();
}

// ---- The description ----

void AreaLoader::parseAreaDescription() {
  // A failed or empty document leaves the loader without areas or resources; query goes on
  // regardless.
  if (areaFile_.getState() != ovn::LOAD_STATE_READY) return;
  const AreaDescCore* core = areaFile_.get();
  if (!core || core->headerCount() < 1) return;
  const AreaDescRoot root = core->root(0);
  // Resources come first: the common list and the areas name them by index, and resourceAt looks
  // those indices up in resources_.
  parseResources(root);
  parseCommonResources(root);
  parseAreas(root);
  parsePaths(root);
}

void AreaLoader::parseResources(const AreaDescRoot& root) {
  // Hashed once, on the first parse, in the order of kResourceTypes, so that index t means the
  // same type in both tables.
  static const std::uint32_t typeIds[] = {
      ovn::crc32String(kResourceTypes[0].name), ovn::crc32String(kResourceTypes[1].name),
      ovn::crc32String(kResourceTypes[2].name), ovn::crc32String(kResourceTypes[3].name),
      ovn::crc32String(kResourceTypes[4].name)};
  const std::uint32_t count = root.resourceCount();
  resources_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const AreaDescResource entry = root.resource(i);
    // A record that cannot be used keeps its slot as null. Dropping it would shift the later ones,
    // and the document's indices would then name the wrong resources.
    resources_[i] = nullptr;
    const std::uint32_t typeId = ovn::crc32String(entry.resourceType());
    const ResourceType* type = nullptr;
    for (std::uint32_t t = 0; t < 5; ++t) {
      if (typeIds[t] == typeId) type = &kResourceTypes[t];
    }
    if (!type) {
      notice("[AreaLoader] unknown resource type: %.200s (%lld)", entry.resourceType(), i);
      continue;
    }
    resources_[i] = makeResource(type->kind, type->tag, this, entry.resourceName(), entry.resourceId(),
                                 placement(entry.offsetPosition(), entry.offsetRotation()));
  }
}

// Answers null with a notice both for an index out of range and for a slot that parseResources
// left empty. Callers skip the null, so an area's resource list holds none and later loops follow
// its pointers unchecked.
AreaResource* AreaLoader::resourceAt(std::int32_t index, const char* what) {
  AreaResource* resource =
      index >= 0 && static_cast<std::uint32_t>(index) < resources_.count() ? resources_[index] : nullptr;
  if (!resource) notice("[AreaLoader] %.200s names no resource: %lld", what, index);
  return resource;
}

void AreaLoader::parseCommonResources(const AreaDescRoot& root) {
  const std::uint32_t count = root.commonResourceCount();
  commonArea_.resources.clear();
  commonArea_.resources.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (AreaResource* resource = resourceAt(root.commonResource(i), "common list")) commonArea_.resources.push(resource);
  }
  // loadCommonResources sets this once the references are taken.
  commonArea_.loaded = false;
  commonArea_.inside = true;
  commonArea_.enabled = true;
}

void AreaLoader::parseAreas(const AreaDescRoot& root) {
  const std::uint32_t count = root.areaCount();
  areas_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const AreaDescArea entry = root.area(i);
    AreaInfo& area = areas_[i];
    if (std::strlen(entry.areaName()) < sizeof area.name) {
      copyName(area.name, entry.areaName());
    } else {
      notice("[AreaLoader] area name too long: %.200s (%lld)", entry.areaName(), i);
    }
    // Id 0 marks an unnamed area, and findAreaIndex refuses to search for it.
    area.nameId = area.name[0] ? ovn::crc32String(area.name) : 0;

    area.regions.reserve(entry.regionCount());
    for (std::uint32_t r = 0; r < entry.regionCount(); ++r) {
      const AreaDescRegion region = entry.region(r);
      // The inverse of the placement is kept, because containsAreaPoint takes world points into
      // the box.
      area.regions.push(AreaRegion{region.size, ovn::math::matrixInverse(placement(region.position, region.rotation))});
    }
    computeAreaBounds(area);

    area.resources.reserve(entry.resourceCount());
    for (std::uint32_t r = 0; r < entry.resourceCount(); ++r) {
      if (AreaResource* resource = resourceAt(entry.resource(r), area.name)) area.resources.push(resource);
    }
    // An unnamed area takes its first resource's id text: a map finds its
    // area by its own id.
    if (area.name[0] == '\0' && area.resources.count() > 0) {
      copyName(area.name, area.resources[0]->idText());
      area.nameId = area.resources[0]->id();
    }

    // Neighbours that name no area are dropped with their types; types past
    // the neighbour list are not used.
    area.neighbours.reserve(entry.neighborAreaCount());
    for (std::uint32_t n = 0; n < entry.neighborAreaCount(); ++n) {
      const std::int32_t neighbour = entry.neighborArea(n);
      // This check lets updateAreas index areas_ with a neighbour directly.
      if (neighbour < 0 || static_cast<std::uint32_t>(neighbour) >= count) {
        notice("[AreaLoader] %.200s: neighbour names no area: %lld", area.name, neighbour);
        continue;
      }
      area.neighbours.push(neighbour);
      // Pushed in step with the neighbour, so both lists share an index. With 5 areas, neighbours
      // 2, 99, 4 and types 0, 1, 1 become neighbours 2, 4 and types 0, 1.
      area.neighbourTypes.push(n < entry.neighborTypeCount() ? entry.neighborType(n) : 0);
    }
    if (entry.neighborTypeCount() > entry.neighborAreaCount()) {
      notice("[AreaLoader] %.200s: more neighbour types than neighbours: %lld", area.name, entry.neighborTypeCount());
    }

    area.loaded = area.inside = area.near = false;
    area.enabled = true;
    const std::int32_t group = entry.loadGroup();
    // Group 1 gives bit 0 alone, while an area without a group gets the low 16 bits. Group 17
    // gives bit 16, which lies outside that range.
    area.loadGroupMask = group > 0 ? areaLoadGroupBit(group) : 0xFFFFu;
    if (group > 0) {
      // The mode belongs to the resource, so it also holds for any ungrouped area that lists the
      // same one.
      for (AreaResource* resource : area.resources) resource->setMode(AreaResource::kModeStreamed);
    }
    area.bossMap = entry.isBossMap();
  }
  rebuildAreaIndex();
}

void AreaLoader::computeAreaBounds(AreaInfo& area) { areaRegionBounds(area.regions, area.boundsCentre, area.boundsSize); }

// Builds the lookup that forEachAreaNear reads: a reach for each area, a grid over two axes whose
// cells list areas, and a wide list for areas that do not suit the grid. It then rebuilds the mark
// and load lists from the areas' own flags, so a rebuild does not lose references that areas
// already hold.
void AreaLoader::rebuildAreaIndex() {
  const std::uint32_t count = areas_.count();
  areaReach_.clear();
  areaReach_.reserve(count);
  for (const AreaInfo& area : areas_) {
    const Vector4& c = area.boundsCentre;
    const Vector4& s = area.boundsSize;
    areaReach_.push(AreaReach{{c.x, c.y, c.z}, {axisReach(c.x, s.x), axisReach(c.y, s.y), axisReach(c.z, s.z)}});
  }

  // Each reach as a box, widened by far more than the rounding of the reach
  // test (a point that test lets in always lies within it); null when an
  // edge is not finite.
  const auto box = [this](std::uint32_t n, std::uint32_t axis, float& low, float& high) {
    const AreaReach& r = areaReach_[n];
    const double c = r.centre[axis];
    const double reach = r.reach[axis];
    // At centre 1000 and reach 51 the margin is about 0.0105, well above float rounding at that
    // size. A box that is too small would make the grid miss an area; one that is too large only
    // costs an extra test.
    const double margin = (std::fabs(c) + std::fabs(reach)) * 1e-5 + 1e-6;
    low = static_cast<float>(c - reach - margin);
    high = static_cast<float>(c + reach + margin);
    return std::isfinite(low) && std::isfinite(high) && low <= high;
  };
  // The grid's axes: the two along which the finite boxes spread widest.
  double spreadLow[3] = {1e300, 1e300, 1e300}, spreadHigh[3] = {-1e300, -1e300, -1e300};
  for (std::uint32_t n = 0; n < count; ++n) {
    float low[3], high[3];
    // A box that is not finite would spoil the spread, so it has no say in the choice of axes.
    if (!box(n, 0, low[0], high[0]) || !box(n, 1, low[1], high[1]) || !box(n, 2, low[2], high[2])) continue;
    for (std::uint32_t k = 0; k < 3; ++k) {
      spreadLow[k] = std::fmin(spreadLow[k], low[k]);
      spreadHigh[k] = std::fmax(spreadHigh[k], high[k]);
    }
  }
  const auto spread = [&](std::uint32_t k) { return spreadHigh[k] - spreadLow[k]; };
  // The narrowest axis separates the areas least and is left out. On a tie between x and y it is y
  // that goes, and with no finite box at all the axes come out as x and z.
  std::uint32_t narrowest = spread(0) < spread(1) ? 0 : 1;
  if (spread(2) < spread(narrowest)) narrowest = 2;
  AreaGrid& grid = areaGrid_;
  // Leaving out x gives axes 1 and 2, y gives 0 and 2, and z gives 0 and 1.
  grid.axis[0] = narrowest == 0 ? 1 : 0;
  grid.axis[1] = narrowest == 2 ? 1 : 2;

  // About one cell an area, shared between the axes as they spread.
  grid.low[0] = grid.low[1] = 3.0e38f;
  grid.high[0] = grid.high[1] = -3.0e38f;
  for (std::uint32_t n = 0; n < count; ++n) {
    float low[2], high[2];
    if (!box(n, grid.axis[0], low[0], high[0]) || !box(n, grid.axis[1], low[1], high[1])) continue;
    for (std::uint32_t k = 0; k < 2; ++k) {
      grid.low[k] = std::fmin(grid.low[k], low[k]);
      grid.high[k] = std::fmax(grid.high[k], high[k]);
    }
  }
  constexpr double kMaxCellsAcross = 1024.0;
  const double wanted = count > 0 ? count : 1.0;
  // With no finite box the bounds are still inverted and the widths negative. The grid then has a
  // single cell that no point reaches, and only the wide list is used.
  const double width[2] = {static_cast<double>(grid.high[0]) - grid.low[0],
                           static_cast<double>(grid.high[1]) - grid.low[1]};
  double across[2] = {1.0, 1.0};
  if (width[0] > 0.0 && width[1] > 0.0) {
    // Keeps the cells roughly square: 100 areas over 400 by 100 units give 20 by 5 cells, each 20
    // units wide.
    across[0] = std::sqrt(wanted * width[0] / width[1]);
    // The floor of 1 keeps a thin strip from asking for more cells than there are areas: 4 areas
    // over 1 by 100 units give 0.2 across, then 4 and not 20 along.
    across[1] = wanted / std::fmax(across[0], 1.0);
  } else if (width[0] > 0.0) {
    across[0] = wanted;
  } else if (width[1] > 0.0) {
    across[1] = wanted;
  }
  for (std::uint32_t k = 0; k < 2; ++k) {
    grid.cells[k] = static_cast<std::uint32_t>(std::fmin(std::fmax(std::round(across[k]), 1.0), kMaxCellsAcross));
    // A zero width gets a factor of 0 instead of a division by zero.
    grid.cellsPerUnit[k] = width[k] > 0.0 ? static_cast<float>(grid.cells[k] / width[k]) : 0.0f;
  }

  // Two passes over the areas in rising index: the count of each cell, then
  // its areas, so each cell lists them in rising index.
  constexpr std::uint32_t kWideCells = 64;
  const std::uint32_t cellCount = grid.cells[0] * grid.cells[1];
  // One entry more than there are cells, so that cell c owns the items from start[c] up to start[c
  // + 1], the last cell included.
  grid.start.resize(cellCount + 1);
  for (std::uint32_t& offset : grid.start) offset = 0;
  grid.wide.truncate(0);
  struct Span {
    std::uint32_t first[2], last[2];
  };
  // Gives the range of cells a box covers, or false when the area belongs in the wide list: its
  // box is not finite or covers more than 64 cells. Both passes must call it on unchanged data,
  // since the second writes exactly where the first has counted.
  const auto span = [&](std::uint32_t n, Span& out) {
    float low[2], high[2];
    if (!box(n, grid.axis[0], low[0], high[0]) || !box(n, grid.axis[1], low[1], high[1])) return false;
    for (std::uint32_t k = 0; k < 2; ++k) {
      out.first[k] = grid.cellOf(k, low[k]);
      out.last[k] = grid.cellOf(k, high[k]);
    }
    return (out.last[0] - out.first[0] + 1) * (out.last[1] - out.first[1] + 1) <= kWideCells;
  };
  std::uint32_t itemCount = 0;
  for (std::uint32_t n = 0; n < count; ++n) {
    Span cells;
    if (!span(n, cells)) {
      // Pushed in rising index, which the merge in forEachAreaNear relies on.
      grid.wide.push(n);
      continue;
    }
    for (std::uint32_t v = cells.first[1]; v <= cells.last[1]; ++v) {
      // Each count goes one slot up, so that the running sum turns counts into starting offsets in
      // place. Cells with 2, 0 and 3 areas hold 0, 2, 0, 3 here and 0, 2, 2, 5 after the sum.
      for (std::uint32_t u = cells.first[0]; u <= cells.last[0]; ++u) ++grid.start[v * grid.cells[0] + u + 1];
    }
    itemCount += (cells.last[0] - cells.first[0] + 1) * (cells.last[1] - cells.first[1] + 1);
  }
  for (std::uint32_t c = 0; c < cellCount; ++c) grid.start[c + 1] += grid.start[c];
  grid.items.resize(itemCount);
  ovn::SimpleVector<std::uint32_t> fill;
  fill.resize(cellCount);
  // fill holds the next free slot of each cell and moves on as areas are written, while start must
  // keep the offsets for the lookup.
  for (std::uint32_t c = 0; c < cellCount; ++c) fill[c] = grid.start[c];
  for (std::uint32_t n = 0; n < count; ++n) {
    Span cells;
    if (!span(n, cells)) continue;
    for (std::uint32_t v = cells.first[1]; v <= cells.last[1]; ++v) {
      for (std::uint32_t u = cells.first[0]; u <= cells.last[0]; ++u) grid.items[fill[v * grid.cells[0] + u]++] = n;
    }
  }

  // The lists of the passes, from the areas' own fields, with room for every
  // area so that no frame allocates.
  markedAreas_.truncate(0);
  loadedAreas_.truncate(0);
  insideAreas_.truncate(0);
  markedAreas_.reserve(count);
  loadedAreas_.reserve(count);
  insideAreas_.reserve(count);
  for (std::uint32_t n = 0; n < count; ++n) {
    const AreaInfo& area = areas_[n];
    // Areas that still carry marks have to be listed, because updateAreas clears only what
    // markedAreas_ names.
    if (area.inside || area.near || area.type0Count != 0 || area.type1Count != 0) markedAreas_.push(n);
    if (area.loaded) loadedAreas_.push(n);
  }
}

// Offers visit the areas that may hold the point, in rising index and each at most once, until it
// answers true. These are candidates only, and the caller still has to test the regions. visit
// must not rebuild the index, since the pointers here run over its lists.
template <class Visit>
void AreaLoader::forEachAreaNear(const Vector4& point, Visit&& visit) const {
  const AreaGrid& grid = areaGrid_;
  const std::uint32_t* cell = nullptr;
  const std::uint32_t* cellEnd = nullptr;
  const float u = coordinate(point, grid.axis[0]);
  const float v = coordinate(point, grid.axis[1]);
  // A point outside the grid, or one that is not a number, fails this test and meets the wide list
  // alone.
  if (u >= grid.low[0] && u <= grid.high[0] && v >= grid.low[1] && v <= grid.high[1]) {
    const std::uint32_t c = grid.cellOf(1, v) * grid.cells[0] + grid.cellOf(0, u);
    cell = grid.items.begin() + grid.start[c];
    cellEnd = grid.items.begin() + grid.start[c + 1];
  }
  // The cell's list and the wide list, merged by index.
  const std::uint32_t* wide = grid.wide.begin();
  const std::uint32_t* wideEnd = grid.wide.end();
  while (cell != cellEnd || wide != wideEnd) {
    // Takes the smaller head of the two sorted lists: a cell with 2 and 7 and a wide list with 5
    // give 2, 5, 7. An area stands in only one of the lists, so equal heads do not occur.
    const std::uint32_t n = wide == wideEnd || (cell != cellEnd && *cell < *wide) ? *cell++ : *wide++;
    if (visit(n)) return;
  }
}

void areaRegionBounds(const ovn::SimpleVector<AreaRegion>& regions, Vector4& centre, Vector4& size) {
  // Without regions the result is an empty box at the origin, not the inverted start values used
  // below.
  if (regions.count() == 0) {
    centre = size = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return;
  }
  Vector4 low{3.0e38f, 3.0e38f, 3.0e38f, 0.0f};
  Vector4 high{-3.0e38f, -3.0e38f, -3.0e38f, 0.0f};
  for (const AreaRegion& region : regions) {
    // Regions store world to box, so this inverse brings the corners back into world space.
    const Matrix4 world = ovn::math::matrixInverse(region.matrix);
    for (std::int32_t corner = 0; corner < 8; ++corner) {
      // The low three bits of corner choose the side on x, y and z: corner 5 is +x, -y, +z. A
      // turned box therefore gets the axis-aligned box around its corners, which may be larger
      // than the box itself.
      const Vector4 local{(corner & 1 ? 0.5f : -0.5f) * region.size.x, (corner & 2 ? 0.5f : -0.5f) * region.size.y,
                          (corner & 4 ? 0.5f : -0.5f) * region.size.z, 1.0f};
      const Vector4 p = ovn::math::transform(local, world);
      low = ovn::math::minimum(low, Vector4{p.x, p.y, p.z, 0.0f});
      high = ovn::math::maximum(high, Vector4{p.x, p.y, p.z, 0.0f});
    }
  }
  size = Vector4{high.x - low.x, high.y - low.y, high.z - low.z, 0.0f};
  centre = Vector4{low.x + size.x * 0.5f, low.y + size.y * 0.5f, low.z + size.z * 0.5f, 0.0f};
}

// These references are held outside areas_, so updateStreaming does not let them go when the
// player moves.
void AreaLoader::loadCommonResources() {
  for (AreaResource* resource : commonArea_.resources) resource->addRef();
  commonArea_.loaded = true;
}

// ---- Task steps ----

bool AreaLoader::query() {
  const TerritoryManager* territory = TerritoryManager::instance();
  // Nothing is parsed or loaded until an existing territory manager is active; without a manager
  // there is no wait.
  if (territory && !territory->isActive()) return false;
  // A failed load also stops being in progress, so this step ends either way. Parsing comes before
  // the common references, which need the parsed list.
  if (loadStep_ == 0) {
    if (areaFile_.isLoading()) return false;
    parseAreaDescription();
    loadCommonResources();
    loadStep_ = 1;
    return false;
  }
  if (loadStep_ == 1) {
    if (TerritoryManager* manager = TerritoryManager::instance(); manager && !manager->isPreparedForAreas()) return false;
    frameToken_ = false;
    // The normal frame step is run by hand here, so that the areas around the activation point
    // take their references and load before the task is reported ready.
    execute(0.0f);
    for (const AreaResource* resource : resources_) {
      // Only a load in progress holds the task back; resources that no area has asked for may stay
      // unloaded.
      if (resource && resource->state() == AreaResource::IS_LOADING) return false;
    }
    loadStep_ = 2;
    return false;
  }
  return true;
}

void AreaLoader::execute(float dt) {
  // The areas move their references first, so the resources see the new counts in the same frame.
  updateAreas(dt);
  updateResources(dt);
  updatePathEffects();
}

void AreaLoader::postExecute(float) {
  if (!streamingEnabled_) {
    // While streaming is off the counter is held at its full value. After it is switched on again,
    // isStreamingActive(false) stays false until the counter has run down, one step a call.
    settleCounter_ = kSettleFrames;
  } else if (settleCounter_ > 0) {
    --settleCounter_;
  }
}

// Only mode 2 follows the camera, with the controller's eye first, then the render camera, then
// the focus point. Until the task is active that mode uses the start point, so the first loads do
// not depend on a camera.
Vector4 AreaLoader::activationPoint() const {
  if (pointMode_ != 2) return focusPoint_;
  if (!isActive()) return startPoint_;
  if (const CameraController* camera = CameraController::getInstance()) return camera->getViewEye(0);
  if (ovn::RenderManager* render = ovn::RenderManager::getInstance()) {
    if (const ovn::RenderCamera* camera = render->getCamera(0, -1)) return camera->eye_;
  }
  return focusPoint_;
}

void AreaLoader::updateAreas(float) {
  const Vector4 point = activationPoint();
  // Last frame's marks are undone where they were made (no other area holds
  // one); the areas whose reach may hold the point are tested, then the
  // inside areas mark their neighbours.
  for (const std::uint32_t n : markedAreas_) {
    AreaInfo& area = areas_[n];
    area.inside = area.near = false;
    // The counts are added up afresh each frame; left in place they would grow and keep old
    // neighbours shown.
    area.type0Count = area.type1Count = 0;
  }
  markedAreas_.truncate(0);
  insideAreas_.truncate(0);
  forEachAreaNear(point, [&](std::uint32_t n) {
    AreaInfo& area = areas_[n];
    // Ordered by cost: the load group and the reach are cheap, the region test transforms the
    // point for each region. Returning false here keeps the walk going, since several areas may
    // hold the point.
    if (!isAreaInfoInLoadGroup(area) || !mayHoldAreaPoint(n, point) || !regionsHoldPoint(area, point, 1.0f)) {
      return false;
    }
    area.inside = true;
    insideAreas_.push(n);
    markedAreas_.push(n);
    return false;
  });
  bool neighbourMarked = false;
  // Runs after the inside set is complete, so an area that is both inside and a neighbour is
  // recognised as already listed.
  for (const std::uint32_t n : insideAreas_) {
    const AreaInfo& area = areas_[n];
    for (std::uint32_t j = 0; j < area.neighbours.count(); ++j) {
      const std::uint32_t m = static_cast<std::uint32_t>(area.neighbours[j]);
      AreaInfo& neighbour = areas_[m];
      // A neighbour outside the current load groups gets no mark at all, so it is neither loaded
      // nor shown through this link.
      if (!isAreaInfoInLoadGroup(neighbour)) continue;
      // Listed only at its first mark, which keeps markedAreas_ free of duplicates. If areas 3 and
      // 5 are inside and name area 4 with types 0 and 1, area 4 is listed once with both counts at
      // 1.
      if (!neighbour.inside && !neighbour.near) {
        markedAreas_.push(m);
        neighbourMarked = true;
      }
      neighbour.near = true;
      const std::int32_t type = area.neighbourTypes[j];
      // Other types set near without a count: such an area is still loaded, but isAreaShown does
      // not show it for being near.
      if (type == 0) ++neighbour.type0Count;
      if (type == 1) ++neighbour.type1Count;
    }
  }
  // The load pass takes the marked areas in rising index.
  if (neighbourMarked) std::sort(markedAreas_.begin(), markedAreas_.end());
  updateStreaming(point);
}

void AreaLoader::updateStreaming(const Vector4& point) {
  PauseTask* pause = PauseTask::getInstance();
  LoadingScreen* loading = LoadingScreen::getInstance();
  // While streaming is off or settling, no area takes or lets go of references, whatever the marks
  // say.
  if (!isStreamingActive(false)) {
    // A loading pause alone ends at once while streaming stands still.
    if (pause && pause->isPausedExactly(kPauseBit)) {
      // Cleared along with the pause, so that a block found once streaming runs again counts as a
      // change and pauses anew.
      loadingBlocked_ = false;
      pause->requestResume(kPauseBit);
      if (loading) loading->requestClose();
    }
    return;
  }
  // Loaded areas no longer wanted let go, in rising index; then, once
  // nothing is releasing, wanted areas (all of them marked) take hold.
  std::uint32_t kept = 0;
  // Compacts the list in place: kept does not pass the read position, so no entry is overwritten
  // before it is read. Loaded 1, 4, 6 with 4 no longer wanted becomes 1, 6.
  for (const std::uint32_t n : loadedAreas_) {
    AreaInfo& area = areas_[n];
    if (area.enabled && (area.inside || area.near)) {
      loadedAreas_[kept++] = n;
      continue;
    }
    // Gives back the one reference for each entry that this area took when it became loaded. A
    // resource shared with another loaded area keeps that area's reference.
    for (AreaResource* resource : area.resources) resource->release();
    area.loaded = false;
  }
  loadedAreas_.truncate(kept);
  // A wanted area may therefore wait several frames. It stays unloaded and is tried again on the
  // next pass, as long as it is still marked.
  if (!isAnyResourceReleasing()) {
    bool taken = false;
    for (const std::uint32_t n : markedAreas_) {
      AreaInfo& area = areas_[n];
      if (area.loaded || !area.enabled) continue;
      for (AreaResource* resource : area.resources) resource->addRef();
      // loaded means that the area holds its references, not that its resources are ready; the
      // resource states tell that.
      area.loaded = true;
      loadedAreas_.push(n);
      taken = true;
    }
    if (taken) std::sort(loadedAreas_.begin(), loadedAreas_.end());
  }
  // The pause is touched only when the answer changes, not on every frame.
  if (updateLoadingBlock(point)) setLoadingPause(loadingBlocked_);
}

// Answers whether loadingBlocked_ changed, not whether it is set. Before the task is active
// nothing is evaluated and the flag keeps its value.
bool AreaLoader::updateLoadingBlock(const Vector4& point) {
  if (!isActive()) return false;
  const bool old = loadingBlocked_;
  // An inside area, the point well within it (a tenth in from its faces),
  // with a resource neither active nor idle in residence.
  const auto blocks = [&](std::uint32_t i) {
    const AreaInfo& area = areas_[i];
    // At scale 0.9 a box 10 wide blocks only within 4.5 of its centre, so brushing the edge of an
    // area that is still loading does not stop the game.
    if (!area.inside || !testAreaRegions(static_cast<std::int32_t>(i), point, 0.9f)) return false;
    for (const AreaResource* resource : area.resources) {
      if (resource->state() != AreaResource::IS_ACTIVE && !resource->isIdleResident()) return true;
    }
    return false;
  };
  loadingBlocked_ = false;
  for (std::uint32_t k = 0; k < insideAreas_.count() && !loadingBlocked_; ++k) {
    loadingBlocked_ = blocks(insideAreas_[k]);
  }
  return loadingBlocked_ != old;
}

void AreaLoader::setLoadingPause(bool on) {
  PauseTask* pause = PauseTask::getInstance();
  LoadingScreen* loading = LoadingScreen::getInstance();
  // Both must exist: neither the pause nor the loading screen is requested alone.
  if (!pause || !loading) return;
  if (on) {
    pause->requestPause(kPauseBit);
    loading->show(kLoadingKind, 0, false);
  } else {
    pause->requestResume(kPauseBit);
    loading->requestClose();
  }
}

void AreaLoader::updateResources(float dt) {
  // Cleared before the first resource updates, so each pass over the resources starts with the
  // token down.
  frameToken_ = false;
  for (AreaResource* resource : resources_) {
    if (resource) resource->update(dt);
  }
  updateExtraResources(dt);
}

void AreaLoader::updateExtraResources(float dt) {
  for (std::uint32_t i = 0; i < extraResources_.count();) {
    AreaResource* resource = extraResources_[i];
    resource->update(dt);
    // An extra resource that is idle after its update is destroyed here, so pointers from the find
    // functions for extra resources must not be kept across frames. The index stays put after an
    // erase, because the next entry has moved into its place.
    if (resource->state() == AreaResource::IS_NO_ACTIVE) {
      destroyResource(resource);
      extraResources_.eraseAt(i);
    } else {
      ++i;
    }
  }
}

// ---- Messages ----

void AreaLoader::messageReceiver(const vask::message::messageData& message) {
  if (!instance_) return;
  const std::int32_t integer = message.data.intsA.at(0);
  const bool byte = message.data.bools.at(0) != 0;
  switch (message.code) {
    case kMessageStopStreaming:
    case kMessageIsolateMap:
      // This stops the exchange of areas but releases nothing: loaded areas keep their references
      // until streaming runs again.
      streamingEnabled_ = false;
      break;
    case kMessageResumeStreaming:
    case kMessageRestoreMaps:
      streamingEnabled_ = true;
      break;
    case kMessageEnableArea:
      setAreaEnabled(static_cast<std::uint32_t>(integer), byte);
      break;
    case kMessageLoadGroup: {
      // Group 0 stands for the low 16 bits, so one message can switch all of them on or off
      // together.
      const std::uint32_t bit = areaLoadGroupBit(integer);
      if (byte) {
        loadGroupMask_ |= bit;
      } else {
        loadGroupMask_ &= ~bit;
      }
      break;
    }
    case kMessageFocusPoint: {
      Vector4 position;
      // The finder writes into a local, so a failed search cannot disturb the current focus point.
      if (pointEntryFinder_ && pointEntryFinder_(message.data.intsB.at(0), position)) focusPoint_ = position;
      break;
    }
    default:
      break;
  }
}

// ---- Area queries ----

const AreaInfo* AreaLoader::getArea(std::int32_t n) const {
  // Negative and too large indices both give null, so the -1 of the find functions can be passed
  // straight in.
  return n >= 0 && static_cast<std::uint32_t>(n) < areas_.count() ? &areas_[static_cast<std::uint32_t>(n)] : nullptr;
}

AreaInfo* AreaLoader::getArea(std::int32_t n) {
  return n >= 0 && static_cast<std::uint32_t>(n) < areas_.count() ? &areas_[static_cast<std::uint32_t>(n)] : nullptr;
}

std::uint32_t AreaLoader::getAreaNameId(std::int32_t n) const {
  const AreaInfo* area = getArea(n);
  return area ? area->nameId : 0;
}

std::int32_t AreaLoader::findAreaIndex(std::uint32_t id) const {
  // Unnamed areas carry id 0, so a search for 0 would otherwise find the first of them.
  if (id == 0) return -1;
  for (std::uint32_t i = 0; i < areas_.count(); ++i) {
    // When names repeat, the area with the lowest index answers.
    if (areas_[i].nameId == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

const AreaInfo* AreaLoader::findArea(std::uint32_t id) const { return getArea(findAreaIndex(id)); }

std::int32_t AreaLoader::findAreaAt(const Vector4& point, float scale) const {
  // Scaled up, a region may reach past its area's reach: every area is tried.
  if (scale <= 1.0f) {
    std::int32_t found = -1;
    // Candidates come in rising index and the walk stops at the first hit, so both branches give
    // the lowest matching area.
    forEachAreaNear(point, [&](std::uint32_t n) {
      if (testAreaRegions(static_cast<std::int32_t>(n), point, scale)) found = static_cast<std::int32_t>(n);
      return found >= 0;
    });
    return found;
  }
  for (std::uint32_t i = 0; i < areas_.count(); ++i) {
    if (testAreaRegions(static_cast<std::int32_t>(i), point, scale)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t AreaLoader::findLastInsideArea() const {
  // The test reads i before lowering it, so the unsigned counter ends cleanly after index 0. With
  // several areas inside, the highest index wins.
  for (std::uint32_t i = areas_.count(); i-- > 0;) {
    if (areas_[i].inside) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool AreaLoader::isAreaInside(std::uint32_t id) const {
  const AreaInfo* area = findArea(id);
  return area && area->inside;
}

bool AreaLoader::isAreaEnabledById(std::uint32_t id) const {
  const AreaInfo* area = findArea(id);
  // An unknown id counts as enabled, while isAreaInside and isAreaInLoadGroup answer false for
  // one.
  return !area || area->enabled;
}

bool AreaLoader::isAreaInLoadGroup(std::uint32_t id) const {
  const AreaInfo* area = findArea(id);
  return area && isAreaInfoInLoadGroup(*area);
}

bool AreaLoader::isAreaShown(std::int32_t n, bool type0Only) const {
  const AreaInfo* area = getArea(n);
  if (!area || !area->enabled) return false;
  bool shown = area->inside;
  // Being near is not enough: a neighbour link of type 0 must lead here, or one of type 1 when
  // type0Only is false.
  if (area->near) shown = shown || (type0Only ? area->type0Count != 0 : area->type0Count + area->type1Count != 0);
  // loaded matters only while streaming runs; when it is off or settling, the marks alone decide.
  if (isStreamingActive(false)) shown = shown && area->loaded;
  return shown;
}

bool AreaLoader::isMapTaskInShownArea(const MapTask* mapTask) const {
  // The restriction applies only while a boss area is inside; otherwise every map task counts as
  // shown, even one that no area lists.
  bool bossInside = false;
  for (const AreaInfo& area : areas_) bossInside = bossInside || (area.inside && area.bossMap);
  if (!bossInside) return true;
  for (const AreaInfo& area : areas_) {
    // With a boss area inside, only maps of inside areas and of neighbours with a type 0 or 1 link
    // pass.
    if (!area.inside && area.type0Count + area.type1Count == 0) continue;
    for (const AreaResource* resource : area.resources) {
      if (resource->kind() == AreaResource::kKindMap &&
          static_cast<const AreaResourceMap*>(resource)->mapTask() == mapTask) {
        return true;
      }
    }
  }
  return false;
}

bool AreaLoader::testAreaRegions(std::int32_t n, const Vector4& point, float scale) const {
  const AreaInfo* area = getArea(n);
  if (!area) return false;
  // The area's box holds every region at scale 1 or less: a point outside it
  // (by more than the rounding of the box's corners) is in none of them.
  if (scale <= 1.0f && !mayHoldAreaPoint(static_cast<std::uint32_t>(n), point)) return false;
  // A point that passes the reach test may still lie between the regions, so the boxes themselves
  // decide.
  return regionsHoldPoint(*area, point, scale);
}

std::uint32_t AreaLoader::getAreaResourceId(std::int32_t n) const {
  const AreaInfo* area = getArea(n);
  // All bits set means that there is no such area or that it has no resources.
  return area && area->resources.count() > 0 ? area->resources[0]->id() : 0xFFFFFFFFu;
}

std::uint32_t AreaLoader::findResourceIdAt(const Vector4& point, float scale, bool skipPathAreas) const {
  // The last area holding the point; scaled up, every area is tried.
  const auto holds = [&](std::uint32_t n) {
    if (skipPathAreas && std::strstr(areas_[n].name, "PATH")) return false;
    return testAreaRegions(static_cast<std::int32_t>(n), point, scale);
  };
  std::int32_t last = -1;
  if (scale <= 1.0f) {
    forEachAreaNear(point, [&](std::uint32_t n) {
      // Returning false walks through all candidates, so the highest index remains. Where areas 2
      // and 5 overlap, this picks 5 and findAreaAt picks 2.
      if (holds(n)) last = static_cast<std::int32_t>(n);
      return false;
    });
  } else {
    // Counting down and stopping at the first hit gives the same answer as the walk above.
    for (std::uint32_t i = areas_.count(); i-- > 0 && last < 0;) {
      if (holds(i)) last = static_cast<std::int32_t>(i);
    }
  }
  const AreaInfo* area = getArea(last);
  return area && area->resources.count() > 0 ? area->resources[0]->id() : 0xFFFFFFFFu;
}

void AreaLoader::setAreaEnabled(std::uint32_t id, bool enabled) {
  // Only the flag changes here. A loaded area that is disabled gives its references back at the
  // next streaming pass.
  if (AreaInfo* area = getArea(findAreaIndex(id))) area->enabled = enabled;
}

void AreaLoader::copyAreaNeighbours(std::uint32_t id, ovn::SimpleVector<std::int32_t>& out) const {
  // For an unknown id out is left untouched, so the caller cannot take it for an empty list.
  if (const AreaInfo* area = findArea(id)) out = area->neighbours;
}

bool AreaLoader::areaHasResource(std::int32_t n, std::uint32_t id) const {
  const AreaInfo* area = getArea(n);
  if (!area) return false;
  for (const AreaResource* resource : area->resources) {
    if (resource->id() == id) return true;
  }
  return false;
}

bool AreaLoader::areInsideAreasReady() const {
  for (const AreaInfo& area : areas_) {
    // Disabled areas are skipped because streaming does not load them. With no enabled area
    // inside, the answer is true.
    if (!area.enabled || !area.inside) continue;
    for (const AreaResource* resource : area.resources) {
      if (resource->state() != AreaResource::IS_ACTIVE) return false;
    }
  }
  return true;
}

void AreaLoader::clearNearFlags() {
  for (AreaInfo& area : areas_) {
    area.near = false;
    // The marks come back with the next updateAreas if the neighbours still apply. loaded is not
    // touched here.
    area.type0Count = area.type1Count = 0;
  }
}

// ---- Resource queries ----

AreaResource* AreaLoader::findResource(const char* idText) const {
  if (!idText) return nullptr;
  return findResourceById(ovn::crc32String(idText));
}

AreaResource* AreaLoader::findResourceById(std::uint32_t id) const {
  for (AreaResource* resource : resources_) {
    if (resource && resource->id() == id) return resource;
  }
  return nullptr;
}

AreaResourceMap* AreaLoader::findMapResource(std::uint32_t id) const {
  for (AreaResource* resource : resources_) {
    if (resourceKind(resource) == AreaResource::kKindMap && resource->id() == id) {
      return static_cast<AreaResourceMap*>(resource);
    }
  }
  return nullptr;
}

bool AreaLoader::isCommonResource(const AreaResource* resource) const {
  // Compares the object itself, unlike hasCommonResource, where a different resource with the same
  // id is enough.
  for (const AreaResource* common : commonArea_.resources) {
    if (common == resource) return true;
  }
  return false;
}

bool AreaLoader::hasCommonResource(std::uint32_t id) const {
  for (const AreaResource* common : commonArea_.resources) {
    if (common->id() == id) return true;
  }
  return false;
}

void AreaLoader::blendMaps(std::uint64_t value, float seconds) {
  for (AreaResource* resource : resources_) {
    if (resourceKind(resource) != AreaResource::kKindMap) continue;
    // The map task may be missing, and one that is not active is passed over, so a map that loads
    // later does not receive this blend.
    MapTask* map = static_cast<AreaResourceMap*>(resource)->mapTask();
    if (map && map->isActive()) map->blendModelParam(value, seconds);
  }
}

void AreaLoader::addMapResource(const char* fileName, const char* idText, const Matrix4& matrix) {
  // One extra map for each id: a repeated call does nothing, even with another file or matrix.
  if (findExtraMapResource(idText)) return;
  AreaResource* resource = makeResource(AreaResource::kKindMap, "AreaResourceMap", this, fileName, idText, matrix);
  if (!resource) return;
  // This single reference keeps the resource alive until releaseExtraResources or
  // releaseAllExtraResources gives it back.
  resource->addRef();
  // The map arrives with its parts off; setExtraMapPartsEnabled turns them on once it is active.
  static_cast<AreaResourceMap*>(resource)->setInitialPartsEnabled(false);
  extraResources_.push(resource);
}

void AreaLoader::addGadgetResource(const char* fileName, const char* idText, const Matrix4& matrix) {
  // There is no check for an existing id, unlike for maps, so two gadget files may share one.
  // Releasing by id then acts on both.
  AreaResource* resource =
      makeResource(AreaResource::kKindGadget, "AreaResourceGadget", this, fileName, idText, matrix);
  if (!resource) return;
  resource->addRef();
  extraResources_.push(resource);
}

void AreaLoader::loadGroupResources(const char* groupName) {
  const std::uint32_t id = ovn::crc32String(groupName ? groupName : "");
  const auto take = [id](AreaResource* resource) {
    // Only a resource without references takes one, so repeated calls do not pile up. No area
    // records this reference, and streaming adds its own on top.
    if (resource && resource->id() == id && resource->references() <= 0) resource->addRef();
  };
  for (AreaResource* resource : resources_) take(resource);
  for (AreaResource* resource : extraResources_) take(resource);
}

bool AreaLoader::isGroupPending(std::uint32_t groupId) const {
  const auto pending = [groupId](const AreaResource* resource) {
    // A resource nobody holds is not on its way, so it does not count as pending. One that is held
    // but has not started loading does.
    if (!resource || resource->id() != groupId || resource->references() <= 0) return false;
    return resource->state() == AreaResource::IS_NO_ACTIVE || resource->state() == AreaResource::IS_LOADING;
  };
  for (const AreaResource* resource : resources_) {
    if (pending(resource)) return true;
  }
  for (const AreaResource* resource : extraResources_) {
    if (pending(resource)) return true;
  }
  return false;
}

AreaResourceMap* AreaLoader::findExtraMapResource(const char* idText) const {
  const std::uint32_t id = ovn::crc32String(idText);
  for (AreaResource* resource : extraResources_) {
    if (resource->kind() == AreaResource::kKindMap && resource->id() == id) {
      return static_cast<AreaResourceMap*>(resource);
    }
  }
  return nullptr;
}

AreaResource* AreaLoader::findExtraGadgetResource(const char* idText) const {
  const std::uint32_t id = ovn::crc32String(idText);
  for (AreaResource* resource : extraResources_) {
    if (resource->kind() == AreaResource::kKindGadget && resource->id() == id) return resource;
  }
  return nullptr;
}

void AreaLoader::releaseExtraResources(const char* idText) {
  const std::uint32_t id = ovn::crc32String(idText);
  for (AreaResource* resource : extraResources_) {
    // Skipping a resource whose release is under way keeps a second call from giving the same
    // reference back twice.
    if (resource->id() == id && !resource->isReleasing()) resource->release();
  }
}

void AreaLoader::releaseAllExtraResources() {
  for (AreaResource* resource : extraResources_) {
    if (!resource->isReleasing()) resource->release();
  }
}

bool AreaLoader::hasExtraResource(std::uint32_t id) const {
  for (const AreaResource* resource : extraResources_) {
    if (resource->id() == id) return true;
  }
  return false;
}

bool AreaLoader::areExtraResourcesReady() const {
  for (const AreaResource* resource : extraResources_) {
    // With no extra resources the answer is true, so there is nothing to wait for.
    if (resource->state() != AreaResource::IS_ACTIVE) return false;
  }
  return true;
}

// Any state other than IS_ACTIVE counts as loading here, including a resource that is on its way
// out.
bool AreaLoader::isAnyExtraResourceLoading() const { return !areExtraResourcesReady(); }

bool AreaLoader::isExtraResourceReady(std::uint32_t id) const {
  for (const AreaResource* resource : extraResources_) {
    // The first resource with the id decides, even if another with the same id is in a different
    // state.
    if (resource->id() == id) return resource->state() == AreaResource::IS_ACTIVE;
  }
  return false;
}

bool AreaLoader::areExtraResourcesIdle() const {
  for (const AreaResource* resource : extraResources_) {
    if (resource->state() != AreaResource::IS_NO_ACTIVE) return false;
  }
  return true;
}

void AreaLoader::setExtraMapPartsEnabled(std::uint32_t id, bool on) {
  for (AreaResource* resource : extraResources_) {
    // A map that is not active yet is skipped and the wish is not remembered, so callers have to
    // wait until isExtraResourceReady is true.
    if (resource->kind() != AreaResource::kKindMap || resource->id() != id ||
        resource->state() != AreaResource::IS_ACTIVE) {
      continue;
    }
    if (MapTask* map = static_cast<AreaResourceMap*>(resource)->mapTask()) map->setPartsEnabled(on);
  }
}

bool AreaLoader::isStreamingActive(bool ignoreCounter) const {
  // With ignoreCounter only the switch counts; without it the settling frames after a resume count
  // as inactive too.
  return streamingEnabled_ && (ignoreCounter || settleCounter_ <= 0);
}

bool AreaLoader::isAnyResourceReleasing() const {
  // Looks at the stage's own resources alone, so extra resources being released do not hold up the
  // streaming of areas.
  for (const AreaResource* resource : resources_) {
    if (resource && resource->isReleasing()) return true;
  }
  return false;
}

void AreaLoader::collectEnemyResourceIndices(ovn::SimpleVector<std::int32_t>& out) const {
  for (std::uint32_t i = 0; i < resources_.count(); ++i) {
    // The indices are positions in resources_, empty slots included, so they match the document's
    // numbering. They are added to out, which is not cleared first.
    if (resourceKind(resources_[i]) == AreaResource::kKindEnemy) out.push(static_cast<std::int32_t>(i));
  }
}

// ---- Debug ----

void AreaLoader::addDebugMap(const char* path, const Vector4& position, const Vector4& angles) {
  // Only the first debug map pushes the stage's maps out of the areas; later ones join those
  // already added.
  if (debugMaps_.count() == 0) detachStageMaps();
  Matrix4 matrix = ovn::math::makeRotationFromAngles(Vector4{angles.x, angles.y, angles.z, 0.0f});
  matrix.row[3] = Vector4{position.x, position.y, position.z, 1.0f};
  AreaResource* resource = makeResource(AreaResource::kKindMap, "AreaResourceMap", this, path, "DebugMap", matrix);
  if (!resource) return;
  resources_.push(resource);
  DebugMap entry;
  entry.path.assignCStr(path);
  entry.resource = resource;
  debugMaps_.push(entry);
  if (AreaInfo* first = getArea(0)) {
    first->resources.push(resource);
    // updateStreaming takes references only when an area becomes loaded. An area that already is
    // would give back a reference at release that this resource had not received, so it is taken
    // here.
    if (first->loaded) resource->addRef();
  }
}

void AreaLoader::detachStageMaps() {
  for (AreaResource* resource : resources_) {
    if (!resource || !std::strstr(resource->fileName(), ".map")) continue;
    for (AreaInfo& area : areas_) {
      for (std::uint32_t i = 0; i < area.resources.count();) {
        if (area.resources[i] != resource) {
          ++i;
          continue;
        }
        // A loaded area holds one reference for each entry in its list, so it must be given back
        // before the entry goes. The resource itself stays in resources_, which keeps the indices
        // and the ownership intact.
        if (area.loaded) resource->release();
        area.resources.eraseAt(i);
      }
    }
  }
  debugMaps_.clear();
}

void AreaLoader::drawResourceStates(const ovn::SimpleVector<AreaResource*>& list, float x, float y,
                                    float lineHeight) {
  const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance();
  const float width = graphics ? static_cast<float>(graphics->renderWidth_.load()) : 0.0f;
  const float height = graphics ? static_cast<float>(graphics->renderHeight_.load()) : 0.0f;
  for (const AreaResource* resource : list) {
    if (!resource) continue;
    char line[600];
    std::snprintf(line, sizeof line, "%s/%s::%s", resource->idText(), resource->fileName(),
                  AreaResource::stateLabel(resource->state()));
    // Active resources are drawn in white and all other states in grey.
    const std::uint32_t colour = resource->state() == AreaResource::IS_ACTIVE ? 0xFFFFFFFFu : 0xFF808080u;
    ovn::debugPrint(x, y, 0.0f, 0.0f, 0.0f, line, colour);
    y += lineHeight;
    // When the next line would reach the bottom, drawing goes on at the top, half the width
    // further right. At height 1000 with lines of 20, a new column starts once y reaches 980.
    if (y + lineHeight >= height) {
      x += width * 0.5f;
      y = 0.0f;
    }
  }
}

}  // namespace vask
