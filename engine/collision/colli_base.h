#pragma once
// ColliBase: a collider of the engine's own collision layer, the shape that
// answers sphere and segment queries (colli_manager.h walks them).
//
// Every collider registers itself at construction with the collider manager
// when the manager exists, and unregisters at destruction; one made while the
// manager is absent stays unregistered for its whole life.
//
// The owner sets the flags (the enabled bit first of all), the attribute
// block and the collider's own parameters; this layer only reads them. The
// collider, its lists and the grid must not change while a query runs.
// Threads: the owner's thread.

#include <cstdint>

#include "engine/collision/colli_result.h"
#include "engine/collision/hocb_format.h"
#include "engine/core/matrix.h"

namespace ovn {

class ColliObject;
class ColliTree;
class RenderContext;
struct ColliSegment;

// The placement grid of the collider manager: 2D cells in x and z over the
// boxes of the enabled trees, used only to skip colliders far from a query.
struct alignas(16) ColliGrid {
  ColliTree* firstTree = nullptr;  // null: no grid, every cell test passes
  std::uint64_t unused = 0;
  math::Vector4 min;
  math::Vector4 max;
  float cellSize = 20.0f;
  std::int32_t cellCountX = 0;
};

// One vertex of the collision debug draw: position and colour, the colour's
// bytes R, G, B, A in memory (the renderer's coloured vertex).
struct ColliDrawVertex {
  float x;
  float y;
  float z;
  std::uint32_t color;
};
// Receives each full batch of triangles (count vertices, three a triangle).
using ColliDrawFlush = void (*)(void* user, const ColliDrawVertex* vertices, std::uint32_t count);

// Where a wireframe command's draw writes: its vertex and index arrays of
// capacity entries each, reserved in the frame's memory when it was queued.
struct ColliDrawScratch {
  ColliDrawVertex* vertices = nullptr;
  std::uint16_t* indices = nullptr;
  std::uint32_t capacity = 0;
};

// The nearest-hit search along one segment (or one piece of it): the
// colliders offer their hits, and the hit whose contact point lies nearest
// to start wins, the first offered on a tie. With the height limit on, hits
// whose resolved y lies above it do not count.
struct alignas(16) ColliNearest {
  math::Vector4 start;
  float heightLimit = 0.0f;
  bool heightLimitOn = false;
  bool found = false;
  float distance = 0.0f;  // squared, of the winner
  ColliResult result;     // the winner

  // Whether the hit counts, with its squared distance from start.
  bool counts(const ColliResult& hit, float* squared) const;
  // Takes the hit when it counts and lies strictly nearer than the winner.
  void offer(const ColliResult& hit);
};

class ColliBase {
public:
  // Flag bits.
  static constexpr std::uint32_t kEnabled = 0x1;           // queried and drawn
  static constexpr std::uint32_t kContactCollider = 0x2;   // contacts count as "with a collider"
  static constexpr std::uint32_t kTree = 0x4;              // set by ColliTree
  static constexpr std::uint32_t kSelect10 = 0x10;         // selection bits read by the query flags
  static constexpr std::uint32_t kSelect20 = 0x20;         // also the draw pass
  static constexpr std::uint32_t kSelect29 = 0x20000000;
  static constexpr std::uint32_t kCapsuleAsSphere = 0x40000000;
  // Colour of the debug draw of objects and primitives (opaque green).
  static constexpr std::uint32_t kDrawColor = 0xFF00FF00;
  // Kinds (3 and 4 are the file-backed colliders).
  static constexpr std::int32_t kKindSphere = 0;
  static constexpr std::int32_t kKindCapsule = 1;
  static constexpr std::int32_t kKindBox = 2;
  static constexpr std::int32_t kKindObject = 3;
  static constexpr std::int32_t kKindTree = 4;

  // Flags 0, cells -1, attribute block zeroed; registers with the manager.
  explicit ColliBase(std::int32_t kind);
  // Unregisters from both of the manager's lists.
  virtual ~ColliBase();
  ColliBase(const ColliBase&) = delete;
  ColliBase& operator=(const ColliBase&) = delete;

  // Fills up to max results from results[0] with the surfaces the segment
  // crosses, each naming this collider; mask is the query's attribute mask
  // (triangles whose bitFlag holds all of it are skipped), id the surface id
  // to test or -1 for all. Returns the count written. ColliBase: 0.
  virtual std::int32_t segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& segment,
                                    std::uint32_t mask, std::int32_t id);
  // The same for the surfaces a sphere (centre, radius in w) touches.
  virtual std::int32_t sphereQuery(ColliResult* results, std::int32_t max, const math::Vector4& sphere,
                                   std::uint32_t mask, std::int32_t id);
  // Offers nearest the surfaces the segment crosses (as segmentQuery finds
  // them, at most max, with the results at scratch to work in); the winner
  // is the nearest that segmentQuery's results hold. ColliBase: the segment
  // query into scratch, each result offered in turn.
  virtual void segmentNearest(ColliNearest& nearest, ColliResult* scratch, std::int32_t max,
                              const ColliSegment& segment, std::uint32_t mask, std::int32_t id);
  // Queues the collider's debug draw through the renderer's DrawHelper
  // (without one: nothing, and kDrawMissingNotice, once while it is shown).
  // ColliBase: nothing.
  virtual void debugDraw(bool wireframe, bool byNormal, bool byAttribute, std::int32_t extra);
  // Places the collider in the grid's cells. ColliBase: nothing.
  virtual void updateCell(const ColliGrid& grid);

  bool isEnabled() const { return (flags_ & kEnabled) != 0; }

  static constexpr const char* kDrawMissingNotice = "[Colli]debug draw is not installed";

  std::int32_t kind_;
  std::uint32_t flags_ = 0;
  std::uint64_t word_ = 0;
  // Grid cell and reach; -1: unplaced (the cell test passes).
  std::int32_t cellX_ = -1;
  std::int32_t cellZ_ = -1;
  std::int32_t cellReach_ = -1;
  // The attribute of a primitive's surface; its bitFlag also filters the
  // collider as a whole.
  OctcAttribute attribute_{};

protected:
  // Sets the cells from a centre and a reach length (see the cell rules).
  void placeInCell(const ColliGrid& grid, const math::Vector4& center, float reach);
  // Posts kDrawMissingNotice (unique) on the error list.
  static void noteDrawMissing();
};

// trunc(value) as a cell number: values outside the 32-bit range (and NaN)
// give -2^31, the processor's truncation of them.
std::int32_t colliCellNumber(float value);

}  // namespace ovn
