// Seeds of the physics part set target: both record widths, every
// constraint type, chains with and without anchors, and each attachment
// shape.
#include "fuzz/seeds.h"
#include "tests/support/physics_part_writer.h"

namespace {

using ovn::test::PhysicsAttachmentSpec;
using ovn::test::PhysicsBodySpec;

std::vector<PhysicsBodySpec> everyType() {
  std::vector<PhysicsBodySpec> bodies = ovn::test::physicsChain("Hair", 5, 0.4f, 0.05f);
  // Gives types 0, 1, 2, 0 and 7 down the chain, so the edits by index below land on known types:
  // body 2 is type 2, body 3 type 0 and body 4 type 7.
  for (int i = 0; i < 5; ++i) bodies[i].constraintType = i == 4 ? 7 : i % 3;
  bodies[2].flags = 2;
  bodies[3].hingeAxisAngle = 0.7f;
  bodies[3].direction[0] = 1.0f;
  bodies[4].direction[2] = 1.0f;
  return bodies;
}

std::vector<PhysicsAttachmentSpec> everyShape() {
  std::vector<PhysicsAttachmentSpec> attachments(4);
  for (int k = 0; k < 4; ++k) {
    attachments[k].name = "Spine" + std::to_string(k);
    attachments[k].shape = k;
  }
  attachments[1].direction[0] = 1.0f;
  return attachments;
}

}  // namespace

OVN_FUZZ_SEEDS(blp) {
  PhysicsBodySpec orphan;
  orphan.constraintType = 0;
  PhysicsBodySpec thick;
  thick.flags = 1;
  thick.radius = 0.6f;
  // The same five-body chain appears twice, once with all four attachment shapes and once with a
  // single default attachment; the last seed has two bodies made without physicsChain and no
  // attachments.
  return {
      ovn::test::writePhysicsPartSet(1, 0, ovn::test::physicsChain("Tail", 3, 0.5f, 0.1f)),
      ovn::test::writePhysicsPartSet(1, 1, everyType(), everyShape()),
      ovn::test::writePhysicsPartSet(1, 0, everyType(), {PhysicsAttachmentSpec{}}),
      ovn::test::writePhysicsPartSet(2, 3, {orphan, thick}, {}),
  };
}
