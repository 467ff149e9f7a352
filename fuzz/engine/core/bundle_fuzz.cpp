// Bundles: arbitrary bytes checked by J2bDirectory::read (what the core's
// process step runs on the loaded bytes); every listed entry's name id and
// slice is then touched, and each slice is taken as a json2bin document of
// an area-like owner and walked.
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/bundle.h"
#include "tests/support/json2bin_test_document.h"

namespace {

class FuzzBundle : public ovn::J2bDirectory {
public:
  explicit FuzzBundle(const char* path) : J2bDirectory(path) {}
  void onLoaded() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A block of exactly the input's size, so that a read past it is caught.
  std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
  if (size) std::memcpy(bytes.get(), data, size);
  FuzzBundle bundle("fuzz.j2b");
  if (!bundle.read(size ? bytes.get() : nullptr, size)) return 0;

  volatile std::uint64_t sink = 0;
  for (std::uint32_t i = 0; i < bundle.entryCount(); ++i) {
    const ovn::J2bEntry* entry = bundle.entry(i);
    sink = sink + entry->nameId;
    // read() vouched for the range; check it again, since the walk below
    // relies on it.
    if (std::uint64_t{entry->dataOffset} + entry->dataSize > size) __builtin_trap();
    std::uint8_t* slice = bytes.get() + entry->dataOffset;
    for (std::uint32_t b = 0; b < entry->dataSize; ++b) sink = sink + slice[b];
    if (entry->dataSize == 0) continue;
    ovn::test::TestJson2BinDocument document("fuzz.bin", 1, 64, 2);
    document.takeSlice(slice, entry->dataSize);
    document.process();
    sink = sink + ovn::test::walkJson2BinDocument(document);
  }
  sink = sink + (bundle.entry(bundle.entryCount()) == nullptr);
  return 0;
}
