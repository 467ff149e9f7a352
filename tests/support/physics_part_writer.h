#pragma once
// Writes physics part set files: a 16-byte header (version, revision, body
// and attachment counts), the body records (96 bytes each for version 1
// revision 0, else 112) and the 64-byte attachment records. Names are
// written into their 32 bytes as given (a 32-character name has no
// terminator).

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct PhysicsBodySpec {
  std::string name = "Hair";
  float length = 1.0f;
  std::int32_t constraintType = 1;  // 0 cone-twist, 1 point-to-point, 2 hinge
  std::uint32_t flags = 0;          // bit 0 anchor, bit 1 ignore push-out
  float radius = 0.1f;
  float damping = 1.0f;
  float softness = 1.0f;
  float biasFactor = 0.3f;
  float relaxation = 1.0f;
  float hingeLow = -1.0f;
  float hingeHigh = 1.0f;
  float swingSpan1 = 0.5f;
  float swingSpan2 = 0.5f;
  float twistSpan = 0.5f;
  float hingeAxisAngle = 0.0f;
  float bodyDamping = 0.0f;
  float direction[3] = {0.0f, -1.0f, 0.0f};
};

struct PhysicsAttachmentSpec {
  std::string name = "Head";
  float length = 1.0f;
  std::int32_t shape = 0;  // 0 sphere, 1 capsule, 2 both
  float sphereRadius = 0.2f;
  float capsuleRadius = 0.1f;
  float direction[3] = {0.0f, -1.0f, 0.0f};
};

std::vector<std::uint8_t> writePhysicsPartSet(std::uint16_t version, std::uint16_t revision,
                                              const std::vector<PhysicsBodySpec>& bodies,
                                              const std::vector<PhysicsAttachmentSpec>& attachments = {});

// A chain hanging from joint `name`: an anchor record of the given length
// followed by count - 1 point-to-point bones of the same length, all named
// after the joints name + "0", name + "1", ... (the first is name itself).
std::vector<PhysicsBodySpec> physicsChain(const std::string& name, int count, float length, float radius);

}  // namespace ovn::test
