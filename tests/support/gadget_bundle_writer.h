#pragma once
// Writes gadget parameter blobs (json2bin documents with a record count and
// records of one kind's size) and the records in them, for the tests and
// fuzz seeds. Bundles of blobs come from writeBundle (bundle_writer.h).

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/json2bin_writer.h"

namespace ovn::test {

// One record of a fixed size, all zeros until fields are set.
class GadgetRecordWriter {
public:
  explicit GadgetRecordWriter(std::uint32_t size) : bytes_(size, 0) {}
  // A text field (index into the blob's texts) or a list's element index.
  GadgetRecordWriter& u64(std::uint32_t offset, std::uint64_t value);
  GadgetRecordWriter& u32(std::uint32_t offset, std::uint32_t value);
  GadgetRecordWriter& f32(std::uint32_t offset, float value);
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
  std::vector<std::uint8_t> bytes_;
};

struct GadgetBlobSpec {
  std::uint32_t recordSize = 0;
  std::vector<std::vector<std::uint8_t>> records;
  std::vector<Json2BinBlockSpec> tables;
  std::vector<std::string> texts;
};

std::vector<std::uint8_t> writeGadgetBlob(const GadgetBlobSpec& spec, Json2BinLayout* layout = nullptr);

}  // namespace ovn::test
