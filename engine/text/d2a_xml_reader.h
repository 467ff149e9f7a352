#pragma once
// readD2aXml: the reader of the XML text form of a D2a layout (root element
// "D2A_Data", version attribute "d.d.dd"). One pass of the pull reader over
// the text creates the objects as their elements start and gathers in a
// D2aXmlContext what it can only place at the end: the keys of every
// channel (one growing pool per kind, copied once into the data's pools),
// the user float variables, the formulas and the bindings that name them,
// the parent and clip pairs, and the names of sections, point tags and
// sound tags. When the text ends it hands these to the data, lets every
// object know it is loaded, and compiles the formulas into the data's
// formula block.
//
// The text comes from files and is held to the form's rules where breaking
// them would corrupt the data: objects beyond the "obj_size" counts are
// skipped with their content, a channel takes the keys actually read for
// it, pairs and bindings beyond 512 each are dropped, a version text of
// fewer than six characters fails the read, and every sub-reader stops at
// the end of the text.
//
// Threads: the thread that loads the layout; one context per read.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/simple_vector.h"
#include "engine/text/d2a_key_list.h"
#include "engine/text/d2a_variable.h"

namespace ovn {

class D2aCommon;
class D2aData;

// What one read gathers before it hands it to the data.
struct D2aXmlContext {
  static constexpr std::uint32_t kMaxPairs = 512;

  // A channel waiting for its slice of a pool: the key list (or, for a user
  // float variable, the index of its record) and the slice.
  struct ChannelRequest {
    void* channel = nullptr;
    std::int32_t variable = -1;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };
  struct Pair {
    std::int32_t targetId = 0;
    std::int32_t objectId = 0;
  };
  struct FormulaBinding {
    std::uint32_t formula = 0;
    D2aCommon* object = nullptr;
    std::int32_t kind = 0;
    std::int32_t channel = 0;
  };
  struct Formula {
    std::string name;
    std::string text;
  };
  struct Tag {
    std::string name;
    std::uint32_t frames[2] = {};
  };

  explicit D2aXmlContext(bool load) : loadFlag(load) {}

  std::vector<D2aKey<float>> floatKeys;
  std::vector<D2aKey<std::int32_t>> intKeys;
  std::vector<D2aKey<SimpleStringWide>> stringKeys;
  std::vector<ChannelRequest> floatRequests;
  std::vector<ChannelRequest> intRequests;
  std::vector<ChannelRequest> stringRequests;
  SimpleVector<D2aVarFloat> variables;
  std::vector<Formula> formulas;
  std::vector<Tag> sections;
  std::vector<Tag> pointTags;
  std::vector<Tag> soundTags;
  std::vector<Pair> parentPairs;
  std::vector<Pair> clipPairs;
  std::vector<FormulaBinding> bindings;
  std::int32_t pendingParentId = 0;
  std::int32_t pendingClipId = 0;
  std::int32_t objectId = 0;
  bool loadFlag = false;
};

// Reads text (size bytes, not NUL-terminated) into data (empty, as
// constructed); texture files load when load is set. True when the text was
// read to its end and the data finished; false when the "D2A_Data" version
// is refused (what was read by then stays in the data, without keys,
// parents, clip objects or formulas).
bool readD2aXml(const char* text, std::uint32_t size, D2aData& data, bool load);

}  // namespace ovn
