// Any bytes as the UTF-16 text of a message table, added as the D2a
// manager adds a table; then every entry is looked up by its id and by its
// index, and the table is added again, removed and the set cleared.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/memory.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_message_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t units = size / 2;
  if (units == 0 || units > 1u << 22) return 0;
  // An exact copy, so that reading past the units is seen.
  auto* text = static_cast<char16_t*>(ovn::memory::allocateFrom(units * 2, "fuzz", ovn::memory::getCurrentAllocator()));
  if (!text) return 0;
  std::memcpy(text, data, units * 2);
  ovn::D2aMessageTables tables;
  tables.addMessageTable("fuzz/table.txt", text, static_cast<std::int32_t>(units));
  tables.addMessageTableOnce("table.txt", text, static_cast<std::int32_t>(units));
  tables.addMessageTable("second.txt", text, static_cast<std::int32_t>(units));
  ovn::SimpleStringWide out;
  for (std::int32_t slot = 0; slot < 2; ++slot) {
    const std::int32_t count = tables.getMessageCount(slot);
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t id = tables.slot(slot).idAt(i);
      tables.getMessage(out, id);
      (void)std::char_traits<char16_t>::length(tables.getMessageText(id));
      (void)tables.getMessageId(i, slot);
    }
  }
  tables.removeMessageTable("table.txt");
  tables.getMessage(out, 0);
  tables.clearMessageTables();
  ovn::memory::release(text);
  return 0;
}
