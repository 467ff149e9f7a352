#pragma once
// Effect packages and their effect files as memory files of the loader
// (platform::file), for the tests that play packages. Node effects are read
// from "resource/common/efp/<name>" (no path resolver installed).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file/file.h"
#include "tests/support/efp_package_writer.h"

namespace ovn::test {

inline std::string nodeEffectPath(const std::string& name) { return "resource/common/efp/" + name; }

inline void addNodeEffectFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(nodeEffectPath(name).c_str(), bytes.data(), bytes.size());
}

inline void addPackageFile(const std::string& path, const EfpPackageWriter& writer) {
  const std::string text = writer.text();
  platform::file::addMemoryFile(path.c_str(), text.data(), text.size());
}

}  // namespace ovn::test
