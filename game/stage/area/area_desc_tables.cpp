/*
 * Reads one stage description file and copies its records into flat row tables that stay usable
 * without the document. poll drives the work one step a call: it starts the load, waits for the
 * handle, then calls build, which fills the tables the flags ask for. Resource rows are built
 * before area rows, because an unnamed area borrows its first resource's id text through
 * getResourceRow. A file that fails to load ends in empty tables, and poll still reaches its final
 * state.
 */
#include "game/stage/area/area_desc_tables.h"

#include <cstdio>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/stage/area/area_path.h"

namespace vask {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

using ovn::math::kDegreesToRadians;

// text into a row field; a text that does not fit is refused with a notice
// and leaves the field empty. True when copied (empty text included).
template <std::size_t N>
bool copyField(char (&out)[N], const char* text) {
  out[0] = '\0';
  const std::size_t length = text ? std::strlen(text) : 0;
  // The terminator needs a byte too, so a 64-byte field takes 63 characters at most; a text of 64
  // is refused.
  if (length >= N) {
    if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
      errors->addFormat("[AreaDescTables] text too long: %.64s...", text);
    }
    return false;
  }
  if (length) std::memcpy(out, text, length + 1);
  return true;
}

// Callers hash the copied field, not the document's text, so a missing or refused text ends with
// id 0.
std::uint32_t idOf(const char* text) { return text[0] ? ovn::crc32String(text) : 0; }

// Turns box or model space into world space: the angles become radians, and the position goes into
// row 3, the translation row for row vectors.
Matrix4 placed(const Vector4& position, const Vector4& rotationDegrees) {
  Matrix4 m = ovn::math::matrixFromAngles(rotationDegrees * kDegreesToRadians);
  m.row[3] = Vector4{position.x, position.y, position.z, 1.0f};
  return m;
}

}  // namespace

AreaDescTables::AreaDescTables(const char* path, std::uint32_t flags) : flags_(flags) { setPath(path); }

AreaDescTables::~AreaDescTables() { handle_.release(false); }

void AreaDescTables::clearTables() {
  commonIndices_.clear();
  resourceRows_.clear();
  pathRows_.clear();
  areaRows_.clear();
}

void AreaDescTables::setPath(const char* path) {
  if (!path || path[0] == '\0') return;
  // A refused path returns before anything is released, so the former file, tables and state stay
  // in place.
  if (std::strlen(path) >= sizeof path_) {
    ovn::ErrorMessage::reportLoadError(path);
    return;
  }
  handle_.release(false);
  clearTables();
  std::strcpy(path_, path);
  state_ = 0;
}

void AreaDescTables::reset() {
  handle_.release(false);
  path_[0] = '\0';
  clearTables();
  // State 3 is the final one, so poll answers true at once, with empty tables, until setPath sets
  // the state back to 0.
  state_ = 3;
}

bool AreaDescTables::poll() {
  switch (state_) {
    case 0: {
      if (path_[0] == '\0') return true;
      char resolved[256];
      // When the path does not resolve no load starts; the later polls still run through build,
      // which finds no ready core and leaves the tables empty.
      if (ovn::Loader::resolvePath(resolved, path_)) handle_.load(resolved);
      state_ = 1;
      return false;
    }
    case 1:
      if (handle_.isLoading()) return false;
      state_ = 2;
      return false;
    case 2:
      if (build()) state_ = 3;
      return false;
    default:
      return true;
  }
}

const AreaResourceRow* AreaDescTables::getResourceRow(std::int32_t index) const {
  return index >= 0 && static_cast<std::uint32_t>(index) < resourceRows_.count()
             ? &resourceRows_[static_cast<std::uint32_t>(index)]
             : nullptr;
}

bool AreaDescTables::build() {
  if (handle_.isLoading()) return false;
  // Clearing first makes a repeated build start over and keeps rows of an earlier file from
  // outliving a failed one.
  clearTables();
  const AreaDescCore* core = handle_.get();
  // A failed or empty document gives empty tables.
  if (!core || handle_.getState() != ovn::LOAD_STATE_READY || core->headerCount() < 1) return true;
  const AreaDescRoot root = core->root(0);
  if (!root.isValid()) return true;
  if (hasFlag(kResourceRows)) buildResources(root);
  if (hasFlag(kPathRows)) buildPaths(root);
  if (hasFlag(kCommonIndices)) {
    commonIndices_.resize(root.commonResourceCount());
    for (std::uint32_t i = 0; i < commonIndices_.count(); ++i) commonIndices_[i] = root.commonResource(i);
  }
  if (hasFlag(kAreaRows)) buildAreas(root);
  return true;
}

void AreaDescTables::buildResources(const AreaDescRoot& root) {
  resourceRows_.resize(root.resourceCount());
  for (std::uint32_t i = 0; i < resourceRows_.count(); ++i) {
    const AreaDescResource entry = root.resource(i);
    AreaResourceRow& row = resourceRows_[i];
    row = AreaResourceRow{};
    copyField(row.type, entry.resourceType());
    row.typeId = idOf(row.type);
    copyField(row.idText, entry.resourceId());
    row.id = idOf(row.idText);
    copyField(row.fileName, entry.resourceName());
    row.transform = placed(entry.offsetPosition(), entry.offsetRotation());
  }
}

void AreaDescTables::buildPaths(const AreaDescRoot& root) {
  pathRows_.resize(root.pathCount());
  for (std::uint32_t p = 0; p < pathRows_.count(); ++p) {
    const AreaDescPath entry = root.path(p);
    AreaPathRow& row = pathRows_[p];
    row = AreaPathRow{};
    copyField(row.name, entry.pathName());
    row.nameId = idOf(row.name);
    copyField(row.eventId, entry.eventId());
    row.team = pathTeamOf(entry.teamId());
    row.isBoss = entry.isBossPath();
    // The curve points come before the boxes, since curveDirection below reads row.points for each
    // box.
    row.points.resize(entry.curveCount());
    for (std::uint32_t i = 0; i < row.points.count(); ++i) row.points[i] = entry.curvePoint(i);
    row.boxes.resize(entry.collisionCount());
    for (std::uint32_t b = 0; b < row.boxes.count(); ++b) {
      const AreaDescPathBox box = entry.collision(b);
      AreaPathBoxRow& out = row.boxes[b];
      out = AreaPathBoxRow{};
      // Stored inverted, so a world point can be taken into the box's own space with one
      // transform.
      out.worldToBox = ovn::math::matrixInverse(placed(box.position, box.rotation));
      out.size = box.size;
      out.end = box.end;
      const Vector4 direction = curveDirection(row.points, box.end);
      AreaPathPlacement& first = out.placements[0];
      placePathMarker(out.worldToBox, out.size, direction, true, first.position, first.rotation);
      // The document's switch acts on the first placement only; the second keeps its default of
      // enabled.
      first.enabled = !box.disablePathEffect1;
      AreaPathPlacement& second = out.placements[1];
      // The second marker either takes the document's own placement, with its degrees turned into
      // radians, or is worked out from the box and the curve direction like the first.
      if (box.useEffectOffset) {
        second.position = box.effectPosition;
        second.rotation = box.effectRotation * kDegreesToRadians;
        second.rotation.w = 0.0f;
      } else {
        placePathMarker(out.worldToBox, out.size, direction, false, second.position, second.rotation);
      }
    }
  }
}

void AreaDescTables::buildAreas(const AreaDescRoot& root) {
  areaRows_.resize(root.areaCount());
  for (std::uint32_t a = 0; a < areaRows_.count(); ++a) {
    const AreaDescArea entry = root.area(a);
    AreaRow& row = areaRows_[a];
    row = AreaRow{};
    copyField(row.name, entry.areaName());
    row.nameId = idOf(row.name);
    row.regions.resize(entry.regionCount());
    for (std::uint32_t r = 0; r < row.regions.count(); ++r) {
      const AreaDescRegion region = entry.region(r);
      row.regions[r] = AreaRegionRow{region.size, ovn::math::matrixInverse(placed(region.position, region.rotation))};
    }
    areaRegionBounds(row.regions, row.centre, row.size);
    row.resources.resize(entry.resourceCount());
    for (std::uint32_t r = 0; r < row.resources.count(); ++r) row.resources[r] = entry.resource(r);
    // This needs the resource rows: without the kResourceRows flag getResourceRow answers null and
    // the area stays unnamed with id 0. A name refused as too long is empty here too and is
    // replaced in the same way.
    if (row.resources.count() > 0 && row.name[0] == '\0') {
      if (const AreaResourceRow* first = getResourceRow(row.resources[0])) {
        std::memcpy(row.name, first->idText, sizeof first->idText);
        row.nameId = first->id;
      }
    }
    row.neighbours.resize(entry.neighborAreaCount());
    for (std::uint32_t n = 0; n < row.neighbours.count(); ++n) {
      // The type list may be shorter than the neighbour list; a neighbour without a type gets 0.
      row.neighbours[n] =
          AreaNeighbourRow{entry.neighborArea(n), n < entry.neighborTypeCount() ? entry.neighborType(n) : 0};
    }
    const std::int32_t group = entry.loadGroup();
    // Group 1 gives bit 0, group 32 bit 31, and group 33 wraps round to bit 0. Zero or a negative
    // group sets all 32 bits.
    row.loadGroupMask = group >= 1 ? 1u << ((group - 1) & 31) : 0xFFFFFFFFu;
    row.isBoss = entry.isBossMap();
  }
}

}  // namespace vask
