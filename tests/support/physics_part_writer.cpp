/*
 * Serialises body and attachment specs into one byte buffer, field by field in file order, with
 * every name padded or cut to a fixed width so that records keep a constant size; a helper builds
 * a chain of bodies that can be passed to the writer.
 */
#include "tests/support/physics_part_writer.h"

#include "tests/support/byte_writer.h"

namespace ovn::test {

namespace {

void name32(ByteWriter& out, const std::string& name) {
  // A longer name is cut to 32 bytes, since one extra byte would shift every field after it.
  const std::size_t used = name.size() < 32 ? name.size() : 32;
  out.text(name.substr(0, used)).fill(32 - used);
}

}  // namespace

std::vector<std::uint8_t> writePhysicsPartSet(std::uint16_t version, std::uint16_t revision,
                                              const std::vector<PhysicsBodySpec>& bodies,
                                              const std::vector<PhysicsAttachmentSpec>& attachments) {
  const bool narrow = version == 1 && revision == 0;
  ByteWriter out;
  out.text("BLP").u8(0).u16(version).u16(revision);
  out.u32(static_cast<std::uint32_t>(bodies.size())).u32(static_cast<std::uint32_t>(attachments.size()));
  for (const PhysicsBodySpec& b : bodies) {
    name32(out, b.name);
    out.f32(b.length).i32(b.constraintType).u32(b.flags).f32(b.radius).f32(b.damping).f32(b.softness);
    out.f32(b.biasFactor).f32(b.relaxation).f32(b.hingeLow).f32(b.hingeHigh).f32(b.swingSpan1).f32(b.swingSpan2);
    out.f32(b.twistSpan);
    // These 16 bytes sit before the direction, which therefore starts at byte 100 of a wide record
    // but at 84 of a narrow one.
    if (!narrow) out.f32(b.hingeAxisAngle).f32(b.bodyDamping).fill(8);
    out.f32(b.direction[0]).f32(b.direction[1]).f32(b.direction[2]);
  }
  for (const PhysicsAttachmentSpec& a : attachments) {
    name32(out, a.name);
    out.f32(a.length).i32(a.shape).f32(a.sphereRadius).f32(a.capsuleRadius);
    out.f32(a.direction[0]).f32(a.direction[1]).f32(a.direction[2]).fill(4);
  }
  return out.bytes();
}

std::vector<PhysicsBodySpec> physicsChain(const std::string& name, int count, float length, float radius) {
  std::vector<PhysicsBodySpec> chain;
  for (int i = 0; i < count; ++i) {
    PhysicsBodySpec b;
    // With name "Hair" and count 3 this gives "Hair", "Hair1", "Hair2"; a count of zero or less
    // gives an empty chain.
    b.name = i == 0 ? name : name + std::to_string(i);
    b.length = length;
    b.radius = radius;
    b.flags = i == 0 ? 0x1u : 0u;
    chain.push_back(b);
  }
  return chain;
}

}  // namespace ovn::test
