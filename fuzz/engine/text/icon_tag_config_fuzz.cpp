// Any bytes as the icon table, read as the D2a manager reads
// "icon_tag_config.csv" (TextTagHelper::loadIconTable). No loader exists,
// so every icon's animation fails to load; the entries and tags stay.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/text/text_tag_helper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  ovn::TextTagHelper* tags = ovn::TextTagHelper::createInstance();
  // An exact copy, so that reading past the table is seen.
  auto* bytes = static_cast<char*>(ovn::memory::allocateFrom(size ? size : 1, "fuzz", ovn::memory::getCurrentAllocator()));
  if (tags && bytes) {
    std::memcpy(bytes, data, size);
    tags->loadIconTable(bytes, size);
    ovn::TextTagHelper::IconEntry entry{};
    tags->findIcon(u"star", entry);
    tags->update(1.0f / 30.0f);
  }
  if (bytes) ovn::memory::release(bytes);
  ovn::TextTagHelper::destroyInstance();
  return 0;
}
