// json2bin documents: arbitrary bytes taken as a document the way a bundle's
// owner hands over a slice (takeSlice, then process, which parses), under a
// few owner layouts, then every header record, element and text listed is
// read.
#include <cstdint>
#include <cstring>
#include <memory>

#include "tests/support/json2bin_test_document.h"

namespace {

struct Layout {
  std::int32_t kind;
  std::uint32_t recordSize;
  std::uint32_t blocks;
};

// The area data's shape, gadget shapes, odd record sizes, an unknown kind
// and an owner asking for more blocks than any input holds. Owners' record
// sizes are never 0 (a count of empty records is bounded by nothing).
constexpr Layout kLayouts[] = {{0, 0, 0}, {1, 64, 1}, {2, 72, 2}, {2, 192, 3}, {1, 6, 4},
                               {2, 8, 1}, {5, 16, 2}, {0, 0, 0xFFFFFFFFu}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  // A block of exactly the input's size, so that a read past it is caught.
  std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
  if (size) std::memcpy(bytes.get(), data, size);
  volatile std::uint64_t sink = 0;
  for (const Layout& layout : kLayouts) {
    ovn::test::TestJson2BinDocument document("fuzz.bin", layout.kind, layout.recordSize, layout.blocks);
    document.takeSlice(size ? bytes.get() : nullptr, static_cast<std::uint32_t>(size));
    document.process();
    sink = sink + ovn::test::walkJson2BinDocument(document);
    // Out-of-range indices stay null.
    sink = sink + (document.headerRecord(document.headerCount()) == nullptr);
    sink = sink + (document.element(0, 0xFFFFFFFFu) == nullptr) + (document.string(document.stringCount()) == nullptr);
  }
  return 0;
}
