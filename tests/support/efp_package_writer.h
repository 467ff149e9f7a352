#pragma once
// Builds effect package texts (".efp"): an EffectSequencer with its
// EffectLine, an optional EffectLoop and one Effect element per node, each
// with the elements its spec sets (attributes named as the authoring tools
// name them; the reader takes them by position).

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct EfpNodeSpec {
  std::string file = "spark.eff";
  int active = 1;
  bool frame = true;
  int startFrame = 0;
  int endFrame = 2000;
  float position[3] = {0.0f, 0.0f, 0.0f};
  float rotationDegrees[3] = {0.0f, 0.0f, 0.0f};
  float scale = 1.0f;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // a, r, g, b as the file writes them
  bool parent = false;
  int parentType = 0;
  std::string parentNode;  // a node name (version 3 and below) or "0x..." (version 4)
  std::string parentText;
  std::uint32_t parentFlags = 0;
  int parentValue = -1;
  std::vector<std::string> randomBones;  // names or "0x..." ids, as parentNode
};

struct EfpPackageWriter {
  int version = 4;
  bool loop = false;
  int loopStart = 0;
  int loopEnd = 0;
  std::vector<EfpNodeSpec> nodes;

  std::string text() const;
};

}  // namespace ovn::test
