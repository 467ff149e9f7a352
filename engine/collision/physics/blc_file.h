#pragma once
// Collision mesh files (".blc"): the static triangle-mesh collision of a
// stage piece or gadget.
//
// Layout (little-endian): 12 header bytes (not read); u32 N at offset 12;
// from offset 16, N keyword entries of three NUL-terminated strings each
// (group names, mask names, material names, each a "|"-separated list);
// padding of 1 to 16 bytes up to the next multiple of 16 from the start of
// the file; then, to the end, a file in Bullet's serialized format whose
// collision shapes are the meshes. Keyword entry j belongs to the j-th
// serialized shape; names unknown to the tables add nothing, and shapes past
// the entries get no bits. Only triangle meshes (Bullet shape type 21) get a
// Bullet shape; an entry of another kind keeps a shape object without one,
// and objects made from it never join the physics world.
//
// BLCFileCore is the loaded, shared form of one file: the loader's worker
// parses it (process) into the entries below and frees the file's bytes.
// Everything is checked before Bullet sees it: the keyword strings lie in
// the file, Bullet's part of the file passes BulletFileCheck, Bullet's
// parse reports ok, every pointer and count of a mesh leads to a block that
// holds it, every triangle index is below its part's vertex count and every
// coordinate is finite and within +-1e18; otherwise the core fails whole.
// Only what the mesh shapes need beyond that (the triangle info map's
// values) is handed to Bullet as the file has it.
//
// BLCFile is a handle: it creates static collision objects from the loaded
// entries for one owner, which adds them to the physics world itself.
//
// Threads: a core is processed on the loader's worker; its entries are read
// only once the core is ready. A handle and its objects belong to the
// thread that uses the physics world.

#include <cstdint>

#include "engine/collision/physics/collision_group.h"
#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/simple_vector.h"

class btTriangleIndexVertexArray;
struct btTriangleInfoMap;
class btCollisionShape;

namespace bParse {
class btBulletFile;
}

namespace jux {

class CollisionObjectBase;
class CollisionShapeBLC;
struct BulletShapeHolder;

// Keyword and material names: bit i of the word for name i.
inline constexpr std::uint32_t kCollisionMaterialNameCount = 13;
inline constexpr const char* kCollisionMaterialNames[kCollisionMaterialNameCount] = {
    "STONE", "CUBE", "SNOW", "GRASS_GREEN", "GRAVEL", "METAL", "DESERT",
    "WATER", "WINE", "WOOD", "TATAMI",      "AIR",    "FLOWER"};

// The bits that a "|"-separated list of names (length bytes, no terminator
// needed) sets, names[i] giving bit i; unknown names are ignored.
std::uint32_t parseKeywordBits(const char* text, std::uint64_t length, const char* const* names,
                               std::uint32_t nameCount);

struct BlcShapeEntry {
  CollisionShapeBLC* shape = nullptr;
  BulletShapeHolder* holder = nullptr;
  btTriangleIndexVertexArray* meshInterface = nullptr;
  btTriangleInfoMap* triangleInfoMap = nullptr;
  std::uint32_t group = 0;
  std::uint32_t mask = 0;
  std::uint32_t attributes = 0;
  // The legacy list of single 16-bit indices, copied packed (3 per
  // triangle); null otherwise.
  std::uint16_t* packedIndices = nullptr;

  CollisionFilter filter() const { return CollisionFilter{group, mask, attributes}; }
};

class BLCFileCore : public ovn::LoadCore {
public:
  // Offset of the keyword entries; the count is the u32 before them.
  static constexpr std::uint64_t kEntriesOffset = 16;
  static constexpr std::uint64_t kTailAlignment = 16;
  static constexpr std::int32_t kTriangleMeshShapeType = 21;
  static constexpr double kCoordinateLimit = 1e18;

  explicit BLCFileCore(const char* path);
  // Deletes every entry's shape object, Bullet shape, mesh interface and
  // info map, then the parsed Bullet file.
  ~BLCFileCore() override;

  // Parses the file (see the header comment); READY, or FAILED with the
  // loader's notice. The file's bytes are freed either way.
  ovn::LoadState process() override;
  // The collision meshes of a stage piece: hundreds of thousands of
  // triangles.
  static constexpr std::uint64_t kMaxFileSize = 32ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }
  std::int32_t heapIndex() const override { return 3; }

  // The entries, one per serialized shape; empty unless ready.
  const ovn::SimpleVector<BlcShapeEntry>& entries() const { return entries_; }

  // Builds the entries from a whole file's bytes (data[size] must be
  // readable and 0, as the loader guarantees; the bytes are changed in
  // place). False, with nothing kept, when the file cannot be used.
  bool build(std::uint8_t* data, std::uint64_t size);

private:
  void clear();

  bParse::btBulletFile* bulletFile_ = nullptr;
  ovn::SimpleVector<BlcShapeEntry> entries_;
};

class BLCFile : public ovn::LoadHandle {
public:
  // An empty handle; owner_ is given to every object it creates.
  explicit BLCFile(void* owner = nullptr);
  // destroyObjects, then the core is released.
  ~BLCFile() override;

  // Destroys the objects created so far, releases the core, then asks the
  // loader for the core of path (shared); flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;

  // One static collision object (heap 3) per entry of the ready core, in
  // order, with the entry's shape and filter words and owner_; not
  // registered with the physics world. Sets created_ (also when the core
  // has no entries: not ready, failed or of another kind) and returns the
  // object array.
  CollisionObjectBase** createCollisionObject();
  std::uint32_t getObjectCount() const { return objects_.count(); }
  // Null past the count.
  CollisionObjectBase* getObject(std::uint32_t index) const;
  // Deletes every created object (they must be out of the physics world),
  // count 0, created_ false.
  void destroyObjects();

  // The core as a collision mesh core when it is one and ready; else null.
  const BLCFileCore* blcCore() const;

  ovn::SimpleVector<CollisionObjectBase*> objects_;
  void* owner_;
  bool created_ = false;
};

}  // namespace jux
