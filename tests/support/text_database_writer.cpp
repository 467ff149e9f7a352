/*
 * Builds a text database image in memory. Entries are ordered by key id, then their strings are
 * appended to separate pools while the table records where each one begins. The table's offsets
 * count from the start of their own pool; the header's count from the start of the file, so they
 * are computed once all the sizes are known.
 */
#include "tests/support/text_database_writer.h"

#include <algorithm>

#include "engine/core/name_id.h"
#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeTextDatabase(const std::vector<TextDbEntry>& entries) {
  // Points into the caller's entries instead of copying them, so it must not outlive the call.
  struct Sorted {
    const TextDbEntry* entry;
    std::uint32_t keyId;
  };
  std::vector<Sorted> sorted;
  for (const TextDbEntry& e : entries) {
    sorted.push_back({&e, e.keyIdOverride != 0 ? e.keyIdOverride : crc32String(e.key.c_str())});
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) { return a.keyId < b.keyId; });

  ByteWriter keys;
  ByteWriter voices;
  ByteWriter thirds;
  ByteWriter texts;
  ByteWriter table;
  // Each entry stores third offset 0, so they all share this single zero byte.
  thirds.u8(0);
  for (const Sorted& s : sorted) {
    // Offsets are taken before this entry's strings are appended. With u"text" first, the text
    // pool grows by 10 bytes (four units and the terminator), so the second entry's text offset is
    // 10.
    table.u32(static_cast<std::uint32_t>(keys.size()));
    table.u32(static_cast<std::uint32_t>(voices.size()));
    table.u32(0);
    table.u32(static_cast<std::uint32_t>(texts.size()));
    table.u32(s.keyId);
    table.fill(20);  // values 20 to 39
    table.u16(static_cast<std::uint16_t>(s.entry->charaId));
    for (const std::int16_t chara : s.entry->slotCharas) table.u16(static_cast<std::uint16_t>(chara));
    for (const std::int16_t value : s.entry->slotValues) table.u16(static_cast<std::uint16_t>(value));
    table.u16(static_cast<std::uint16_t>(s.entry->face));
    table.u16(s.entry->displayMode);
    table.u16(static_cast<std::uint16_t>(s.entry->speakerSlot));
    // Completes a 64-byte entry: 20 bytes of offsets and id, 20 filled, 20 of 16-bit fields and
    // these 4.
    table.fill(4);
    keys.text(s.entry->key, true);
    voices.text(s.entry->voice, true);
    for (char16_t c : s.entry->text) texts.u16(c);
    texts.u16(0);
  }
  // Seven 32-bit header words precede the table. With one entry the keys start at 28 + 64 = 92.
  // The pieces below must be appended in the order these positions are summed.
  const std::uint32_t tableAt = 28;
  const auto keysAt = static_cast<std::uint32_t>(tableAt + table.size());
  const auto voicesAt = static_cast<std::uint32_t>(keysAt + keys.size());
  const auto thirdsAt = static_cast<std::uint32_t>(voicesAt + voices.size());
  const auto textsAt = static_cast<std::uint32_t>(thirdsAt + thirds.size());
  ByteWriter file;
  file.u32(0).u32(static_cast<std::uint32_t>(sorted.size()));
  file.u32(tableAt).u32(keysAt).u32(voicesAt).u32(thirdsAt).u32(textsAt);
  file.raw(table.bytes().data(), table.size());
  file.raw(keys.bytes().data(), keys.size());
  file.raw(voices.bytes().data(), voices.size());
  file.raw(thirds.bytes().data(), thirds.size());
  file.raw(texts.bytes().data(), texts.size());
  return file.bytes();
}

}  // namespace ovn::test
