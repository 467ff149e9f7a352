// Seeds of the Bullet part fuzz target: serialized shapes written by
// Bullet's serializer, one file per mesh layout the reader accepts.
#include "fuzz/seeds.h"
#include "tests/support/collision_mesh_writer.h"

namespace {

using ovn::test::CollisionMeshSpec;

CollisionMeshSpec floorWith(CollisionMeshSpec::Indices indices, bool doubles, bool infoMap) {
  CollisionMeshSpec spec = ovn::test::gridFloor(4, 2, 0.0f);
  spec.indexType = indices;
  spec.doubleVertices = doubles;
  spec.triangleInfoMap = infoMap;
  return spec;
}

}  // namespace

OVN_FUZZ_SEEDS(blc_bullet) {
  using Indices = CollisionMeshSpec::Indices;
  CollisionMeshSpec sphere;
  sphere.sphereRadius = 1.0f;
  CollisionMeshSpec scaled = ovn::test::gridFloor(1, 1, 0.5f);
  scaled.scaling[0] = scaled.scaling[2] = 3.0f;
  scaled.margin = 0.04f;
  return {
      ovn::test::writeBulletShapes({floorWith(Indices::k32, false, false)}),
      ovn::test::writeBulletShapes({floorWith(Indices::k16, false, true), sphere}),
      ovn::test::writeBulletShapes({floorWith(Indices::k8, true, false)}),
      ovn::test::writeBulletShapes({floorWith(Indices::kLegacy16, false, false), scaled}),
  };
}
