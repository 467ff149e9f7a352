// The gadget-name prefixes of a placement path: the bytes (up to the first
// NUL, at most 300) are the path; the stripped form must equal a plain
// reference of the rule, and a group must take the path (or refuse one the
// loader could not take) without reading past it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "game/stage/gadget/gadget_binary_data.h"
#include "game/stage/gadget/gadget_group.h"

namespace {

// For each prefix in order, the four letters after the '/' of its last
// occurrence go.
std::string reference(std::string path) {
  for (const char* prefix : {"/ACS_", "/GIM_", "/PRM_", "/SND_"}) {
    const std::size_t at = path.rfind(prefix);
    if (at != std::string::npos) path.erase(at + 1, 4);
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size < 300 ? size : 300);
  text = text.substr(0, text.find('\0'));
  std::string stripped = text;
  vask::stripGadgetPrefixes(stripped.data());
  stripped.resize(std::strlen(stripped.c_str()));
  ovn::fuzz::require(stripped == reference(text));

  // Without a loader the group records the path and its data id.
  ovn::TaskBase root(nullptr, "root", 0, 0);
  auto* group = new ("GadgetGroup") vask::GadgetGroup(&root, "FUZZ");
  const std::uint32_t id = group->addDataFile(text.c_str());
  if (text.size() < 256) {
    ovn::fuzz::require(id == ovn::crc32String(stripped.c_str()));
    ovn::fuzz::require(group->dataFileCount() == 1 && std::strcmp(group->dataFile(0)->path(), stripped.c_str()) == 0);
  } else {
    ovn::fuzz::require(id == 0 && group->dataFileCount() == 0);
  }
  root.destroyChildren();
  return 0;
}
