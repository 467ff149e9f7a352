/*
 * Fills fixed-size records field by field, each setter returning the writer so that calls chain,
 * and passes finished records with their tables and texts to writeJson2Bin as one document.
 */
#include "tests/support/gadget_bundle_writer.h"

#include <cstring>

namespace ovn::test {

GadgetRecordWriter& GadgetRecordWriter::u64(std::uint32_t offset, std::uint64_t value) {
  if (offset + 8 <= bytes_.size()) std::memcpy(bytes_.data() + offset, &value, 8);
  return *this;
}

GadgetRecordWriter& GadgetRecordWriter::u32(std::uint32_t offset, std::uint32_t value) {
  // In a 16-byte record a value at 12 just fits, while one at 14 is dropped silently.
  if (offset + 4 <= bytes_.size()) std::memcpy(bytes_.data() + offset, &value, 4);
  return *this;
}

GadgetRecordWriter& GadgetRecordWriter::f32(std::uint32_t offset, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return u32(offset, bits);
}

std::vector<std::uint8_t> writeGadgetBlob(const GadgetBlobSpec& spec, Json2BinLayout* layout) {
  Json2BinSpec doc;
  doc.headerKind = 2;
  doc.headerRecordSize = spec.recordSize;
  doc.headerRecords = spec.records;
  doc.blocks = spec.tables;
  doc.strings = spec.texts;
  return writeJson2Bin(doc, layout);
}

}  // namespace ovn::test
