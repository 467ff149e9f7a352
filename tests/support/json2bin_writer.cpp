/*
 * Writes the document front to back: header records, blocks, byte strings, then wide strings.
 * While doing so it notes the output offset of each part, so that a test can find and alter a
 * particular field afterwards.
 */
#include "tests/support/json2bin_writer.h"

#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeJson2Bin(const Json2BinSpec& spec, Json2BinLayout* layout) {
  Json2BinLayout placed;
  ByteWriter out;
  out.text("json2bin").fill(8);

  std::size_t recordCount = 0;
  if (spec.headerKind == 1) {
    // Kind 1 has exactly one record and no stored count; kind 2 stores the count in a 16-byte
    // head. Other kinds write no record.
    recordCount = 1;
  } else if (spec.headerKind == 2) {
    recordCount = spec.headerRecords.size();
    out.u32(static_cast<std::uint32_t>(recordCount)).fill(12);
  }
  placed.headerRecords = out.size();
  for (std::size_t i = 0; i < recordCount; ++i) {
    std::vector<std::uint8_t> record = i < spec.headerRecords.size() ? spec.headerRecords[i] : std::vector<std::uint8_t>{};
    // Brings the record to the declared size: a short or absent one is padded with zeros, a long
    // one is cut.
    record.resize(spec.headerRecordSize);
    out.raw(record.data(), record.size());
  }

  out.align(4);
  placed.blockSection = out.size();
  out.u32(0);
  for (const Json2BinBlockSpec& block : spec.blocks) {
    placed.blockHeads.push_back(out.size());
    out.u32(0).u32(block.elementSize).u32(block.elementCount).u32(static_cast<std::uint32_t>(block.extra.size()));
    out.raw(block.extra.data(), block.extra.size());
    // Noted even for a block without elements, where it equals the end of the extra bytes.
    placed.elements.push_back(out.size());
    if (block.elementSize != 0 && block.elementCount != 0) {
      std::vector<std::uint8_t> elements = block.elements;
      // The declared size and count decide the length: size 4 and count 3 write 12 bytes, whatever
      // number was supplied.
      elements.resize(std::size_t{block.elementSize} * block.elementCount);
      out.raw(elements.data(), elements.size());
    }
  }

  out.align(4);
  placed.stringPool = out.size();
  out.u32(0).u32(static_cast<std::uint32_t>(spec.strings.size()));
  for (const std::string& text : spec.strings) {
    // Taken before the text is written, so it is the offset of the first character.
    placed.strings.push_back(out.size());
    out.text(text, true);
  }

  out.align(4);
  placed.widePool = out.size();
  out.u32(0).u32(static_cast<std::uint32_t>(spec.wideStrings.size()));
  for (const std::u16string& text : spec.wideStrings) {
    placed.wideStrings.push_back(out.size());
    for (char16_t unit : text) out.u16(static_cast<std::uint16_t>(unit));
    // A zero unit ends each text, so an empty one still takes two bytes.
    out.u16(0);
  }

  // The caller may pass null when the offsets are not needed.
  if (layout) *layout = placed;
  return out.bytes();
}

// Each field takes eight bytes, so the record's size is 8 times the field count.
std::vector<std::uint8_t> json2binRecord(const std::vector<std::uint64_t>& fields) {
  ByteWriter out;
  for (std::uint64_t field : fields) out.u64(field);
  return out.bytes();
}

}  // namespace ovn::test
