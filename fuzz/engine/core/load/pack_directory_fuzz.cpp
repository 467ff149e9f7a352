// Pack directory files: checks and opens arbitrary bytes as a directory
// file, then lists the whole tree recursively and a few folders in every
// mode.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/file_list.h"
#include "engine/core/load/pack_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // open() rewrites the words in place: a copy of exactly the input's size.
  std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
  if (size) std::memcpy(bytes.get(), data, size);
  ovn::PackDirectory directory;
  if (!directory.open(size ? bytes.get() : nullptr, size)) return 0;

  ovn::FileList all;
  directory.list(all, "", "*", ovn::FILELIST_RECURSIVE | ovn::FILELIST_FULL_PATH);
  ovn::FileList names;
  directory.list(names, "/", "bin", ovn::FILELIST_RECURSIVE);
  // Folders reached by the full-path listing, listed on their own.
  for (std::int32_t i = 0; i < all.count() && i < 16; ++i) {
    const std::string& path = all.entry(i).path;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) continue;
    ovn::FileList one;
    directory.list(one, path.substr(0, slash).c_str(), nullptr, 0);
  }
  return 0;
}
