/*
 * Turns a package spec into its XML text by plain string building. The root, the node count and
 * the optional loop come first, then one Effect element per node, whose parts keep a fixed order.
 * Strings are inserted as given, without escaping, so file names, node names and parent texts must
 * not contain quotes, ampersands or angle brackets.
 */
#include "tests/support/efp_package_writer.h"

#include <cstdio>

namespace ovn::test {
namespace {

// Prints up to six significant digits without trailing zeros: 1.0f gives "1", 0.25f "0.25" and
// 2000000.0f "2e+06".
std::string efpPackageWriterNumber(float v) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(v));
  return text;
}

}  // namespace

std::string EfpPackageWriter::text() const {
  std::string out = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
  out += "<EffectSequencer version=\"" + std::to_string(version) + "\">\r\n";
  out += "  <EffectLine num=\"" + std::to_string(nodes.size()) + "\"/>\r\n";
  if (loop) {
    out += "  <EffectLoop start=\"" + std::to_string(loopStart) + "\" end=\"" + std::to_string(loopEnd) + "\"/>\r\n";
  }
  // From version 4 nodes and bones are referred to by hash, before it by name. Only the attribute
  // names change here; the spec must supply values that suit the version.
  const char* nodeAttribute = version < 4 ? "node" : "hash";
  const char* boneAttribute = version < 4 ? "name" : "hash";
  for (const EfpNodeSpec& n : nodes) {
    out += "  <Effect file=\"" + n.file + "\" active=\"" + std::to_string(n.active) + "\">\r\n";
    if (n.frame) {
      out += "    <Frame start=\"" + std::to_string(n.startFrame) + "\" end=\"" + std::to_string(n.endFrame) +
             "\"/>\r\n";
    }
    out += "    <Pos x=\"" + efpPackageWriterNumber(n.position[0]) + "\" y=\"" + efpPackageWriterNumber(n.position[1]) +
           "\" z=\"" + efpPackageWriterNumber(n.position[2]) + "\"/>\r\n";
    out += "    <Rot x=\"" + efpPackageWriterNumber(n.rotationDegrees[0]) + "\" y=\"" +
           efpPackageWriterNumber(n.rotationDegrees[1]) + "\" z=\"" + efpPackageWriterNumber(n.rotationDegrees[2]) +
           "\"/>\r\n";
    out += "    <Scl s=\"" + efpPackageWriterNumber(n.scale) + "\"/>\r\n";
    out += "    <Color a=\"" + efpPackageWriterNumber(n.color[0]) + "\" r=\"" + efpPackageWriterNumber(n.color[1]) +
           "\" g=\"" + efpPackageWriterNumber(n.color[2]) + "\" b=\"" + efpPackageWriterNumber(n.color[3]) + "\"/>\r\n";
    if (n.parent) {
      out += "    <Parent type=\"" + std::to_string(n.parentType) + "\" " + nodeAttribute + "=\"" + n.parentNode +
             "\" text=\"" + n.parentText + "\" flag=\"" + std::to_string(n.parentFlags) + "\" value=\"" +
             std::to_string(n.parentValue) + "\"/>\r\n";
    }
    // An empty list leaves the element out instead of writing one with num 0.
    if (!n.randomBones.empty()) {
      out += "    <RandomBone num=\"" + std::to_string(n.randomBones.size()) + "\">\r\n";
      for (const std::string& bone : n.randomBones) out += "      <Node " + std::string(boneAttribute) + "=\"" + bone + "\"/>\r\n";
      out += "    </RandomBone>\r\n";
    }
    out += "  </Effect>\r\n";
  }
  out += "</EffectSequencer>\r\n";
  return out;
}

}  // namespace ovn::test
