#pragma once
// Builds D2a layouts in their XML text form: the "D2A_Data" root with its
// version, the object counts, and objects of every kind with their common
// part, channels and keys, in the order the form gives. Texts are returned
// whole; tests put the pieces together.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct D2aXmlKey {
  std::int32_t frame = 0;
  std::string value;
  std::int32_t curve = 0;
  std::int32_t id = -1;
};

// A channel element: the key count, then each key.
std::string d2aXmlChannel(const std::string& name, const std::vector<D2aXmlKey>& keys);
// A channel block element holding the given channel elements.
std::string d2aXmlBlock(const std::string& element, const std::string& varName, const std::string& channels);
// The common part of an object up to its terminator for the version:
// "data" (name, parent and clip ids, flag), "pos" with one key per channel
// at frame 0, "color" a, r, g, b at frame 0, and the terminator element
// ("rot_formula" up to 1219, else "shadow" with the shadow type; for a
// reference from 1508 also "refFile", from 1608 also "anchor").
struct D2aXmlCommon {
  std::string name;
  std::int32_t parentId = 0;
  std::int32_t clipId = 0;
  std::int32_t flag = 0;
  float pos[5] = {0.0f, 0.0f, 100.0f, 50.0f, 0.0f};
  float color[4] = {255.0f, 255.0f, 255.0f, 255.0f};
  std::int32_t shadowType = 0;
  std::string extra;  // further common children, placed before the terminator
};
std::string d2aXmlCommon(std::int32_t version, bool reference, const D2aXmlCommon& common);
// An object element: its id, the common part and the part of its kind.
std::string d2aXmlObject(const std::string& element, std::int32_t id, const std::string& content,
                         const std::string& second = "");
// The whole document: "D2A_Data" with the version text, "obj_size" with
// the counts (texture, message, frame, line, reference, window, msg_tag,
// collision), then body.
std::string d2aXmlDocument(const std::string& version, const std::vector<std::int32_t>& counts,
                           const std::string& body);
// A layout of objects frames, textures and messages in turn (ids from 1),
// with one formula, one section and a user float variable: the size and
// shape of a large menu layout.
std::string d2aXmlLargeLayout(std::int32_t objects);

}  // namespace ovn::test
