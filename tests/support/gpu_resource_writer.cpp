/*
 * Assembles a GPU resource block from pieces added one at a time. The adding methods append to
 * shared buffers for strings, records, entries and bulk data, and mostly return the offset of the
 * new record, which later calls take to refer to it; a shader's code is therefore added before its
 * binding, and buffers before the stream that uses them. Offsets count from the start of their own
 * area, so they stay valid as the buffers grow. bytes() finally lays the areas out behind a header
 * and can be called without changing the writer.
 */
#include "tests/support/gpu_resource_writer.h"

#include <cstring>

#include "tests/support/byte_writer.h"

namespace ovn::test {
namespace {

// Copies four characters as they lie in memory, so a tag needs at least four readable bytes;
// longer ones are cut.
std::uint32_t tagOf(const char* tag) {
  std::uint32_t v = 0;
  std::memcpy(&v, tag, 4);
  return v;
}

// Rounds up to a multiple of 16: 33 gives 48, while 32 stays 32.
std::uint64_t align16(std::uint64_t n) { return (n + 15) / 16 * 16; }

// leadingZeros counts bytes, not words.
std::vector<std::uint8_t> words(std::initializer_list<std::uint32_t> values, std::size_t leadingZeros = 0) {
  ByteWriter w;
  w.fill(leadingZeros);
  for (std::uint32_t v : values) w.u32(v);
  return w.bytes();
}

}  // namespace

// Returns the offset in the string area. Equal strings are not shared; each call stores another
// copy with its terminator.
std::uint32_t GpuResourceWriter::addString(const std::string& text) {
  const auto at = static_cast<std::uint32_t>(strings_.size());
  strings_.insert(strings_.end(), text.begin(), text.end());
  strings_.push_back(0);
  return at;
}

// Pads before the record, not after it, so the returned offset is itself a multiple of alignment,
// which must not be 0.
std::uint32_t GpuResourceWriter::addRecord(const std::vector<std::uint8_t>& bytes, std::uint32_t alignment) {
  while (records_.size() % alignment) records_.push_back(0);
  const auto at = static_cast<std::uint32_t>(records_.size());
  records_.insert(records_.end(), bytes.begin(), bytes.end());
  return at;
}

// The size returned is that of the data without padding. After a first piece of 20 bytes at offset
// 0, the next one starts at 32.
GpuBulk GpuResourceWriter::addBulk(std::uint32_t selector, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t>& segment = bulk_[selector];
  while (segment.size() % 16) segment.push_back(0);
  const auto at = static_cast<std::uint32_t>(segment.size());
  segment.insert(segment.end(), bytes.begin(), bytes.end());
  return {selector, at, static_cast<std::uint32_t>(bytes.size())};
}

// Returns the entry's index, not a record offset. A null name is written as kGpuNoOffset, unlike
// an empty name, which gets a string of its own.
std::uint32_t GpuResourceWriter::addEntry(const char* tag, const char* name, std::uint32_t record, GpuBulk bulk) {
  entries_.push_back({tagOf(tag), name ? addString(name) : kGpuNoOffset, record, bulk});
  return static_cast<std::uint32_t>(entries_.size()) - 1;
}

// The record is only eight zero bytes; the image itself goes to the VRAM segment and is reached
// through the entry.
std::uint32_t GpuResourceWriter::texture(const char* tag, const char* name, const std::vector<std::uint8_t>& image) {
  const std::uint32_t record = addRecord(std::vector<std::uint8_t>(8, 0));
  addEntry(tag, name, record, addBulk(kBulkVram, image));
  return record;
}

std::uint32_t GpuResourceWriter::shaderCode(const char* tag, const char* name,
                                            const std::vector<std::uint8_t>& bytecode) {
  // The bytecode's size lands at byte 16 of the record, after the zeros.
  const std::uint32_t record = addRecord(words({static_cast<std::uint32_t>(bytecode.size())}, 16));
  addEntry(tag, name, record, addBulk(kBulkMain, bytecode));
  return record;
}

std::uint32_t GpuResourceWriter::uniformTable(const char* tag, const char* name,
                                              const std::vector<GpuUniformItem>& items) {
  ByteWriter w;
  w.fill(16).u32(static_cast<std::uint32_t>(items.size())).u32(0);
  // Items start at byte 24 and take 12 bytes each, so item 2 is at 48. Adding their names here
  // only grows the string area and leaves the record under construction alone.
  for (const GpuUniformItem& item : items) w.u32(addString(item.name)).u32(item.first).u32(item.second);
  const std::uint32_t record = addRecord(w.bytes());
  addEntry(tag, name, record);
  return record;
}

std::uint32_t GpuResourceWriter::shaderBinding(const char* tag, const char* name, std::uint32_t codeRecord,
                                               std::uint32_t constantTable, std::uint32_t resourceTable) {
  // The three offsets land at bytes 8, 12 and 16.
  const std::uint32_t record = addRecord(words({codeRecord, constantTable, resourceTable}, 8));
  addEntry(tag, name, record);
  return record;
}

std::uint32_t GpuResourceWriter::shaderConstant(const char* name, const std::vector<std::uint8_t>& defaults) {
  ByteWriter w;
  // The default values follow one zero word, so they start at byte 4.
  w.u32(0).raw(defaults.data(), defaults.size());
  const std::uint32_t record = addRecord(w.bytes());
  addEntry("SHCO", name, record);
  return record;
}

std::uint32_t GpuResourceWriter::indexBuffer(const std::vector<std::uint8_t>& indices, std::uint32_t format) {
  // The format is at byte 8. The entry has no name, so a stream finds this buffer by the record
  // offset returned.
  const std::uint32_t record = addRecord(words({format, 0}, 8));
  addEntry("IXBF", nullptr, record, addBulk(kBulkMain, indices));
  return record;
}

std::uint32_t GpuResourceWriter::vertexBuffer(const std::vector<std::uint8_t>& vertices, std::uint32_t count,
                                              std::uint32_t stride) {
  const std::uint32_t record = addRecord(words({count, stride}, 8));
  addEntry("VXBF", nullptr, record, addBulk(kBulkMain, vertices));
  return record;
}

std::uint32_t GpuResourceWriter::elementList(std::initializer_list<GpuElement> elements) {
  return elementList(std::vector<GpuElement>(elements));
}

// Adds a record but no entry: the list can be reached only through a stream that holds its offset.
// It takes 4 bytes plus 16 for each element.
std::uint32_t GpuResourceWriter::elementList(const std::vector<GpuElement>& elements) {
  ByteWriter w;
  w.u32(static_cast<std::uint32_t>(elements.size()));
  for (const GpuElement& e : elements) w.u32(e.offset).u32(e.slot).u32(e.size).u32(e.format);
  return addRecord(w.bytes());
}

std::uint32_t GpuResourceWriter::vertexStream(const char* name, std::uint32_t topology, std::uint32_t indexCount,
                                              std::uint32_t indexBufferRecord, const std::vector<Stream>& streams) {
  ByteWriter w;
  // Twenty zero bytes come first, so the topology is at 20, the index count at 24, the index
  // buffer at 28 and the stream count at 32. The pairs of offsets start at 40, after one more zero
  // word.
  w.fill(20).u32(topology).u32(indexCount).u32(indexBufferRecord).u32(static_cast<std::uint32_t>(streams.size()));
  w.u32(0);
  for (const Stream& s : streams) w.u32(s.elementList).u32(s.vertexBuffer);
  const std::uint32_t record = addRecord(w.bytes());
  addEntry("VXST", name, record);
  return record;
}

std::uint32_t GpuResourceWriter::samplerState(const char* name, std::initializer_list<std::uint32_t> values) {
  const std::uint32_t record = addRecord(words(values));
  addEntry("SMST", name, record);
  return record;
}

std::uint32_t GpuResourceWriter::opaque(const char* tag, const char* name, const std::vector<std::uint8_t>& bytes) {
  const std::uint32_t record = addRecord(bytes);
  addEntry(tag, name, record);
  return record;
}

// Position of the record area in the finished file. It moves as entries and strings are added, so
// ask for it after the last addition. With two entries, 20 bytes of strings and a four-letter
// table name it is 32 + 64 + 20 + 5 = 121, rounded up to 128 past the table's start.
std::uint64_t GpuResourceWriter::recordAreaOffset() const {
  return tableOffset() + align16(32 + 32 * entries_.size() + strings_.size() + tableName.size() + 1);
}

std::vector<std::uint8_t> GpuResourceWriter::bytes() const {
  // The string area: the strings as added (records and entries hold their
  // offsets), then the table's name.
  ByteWriter table;
  // The table's header is eight words, hence 32 bytes; each entry below is eight words too.
  // recordAreaOffset() counts on both sizes.
  const std::uint32_t entryArea = 32;
  const auto stringArea = static_cast<std::uint32_t>(entryArea + 32 * entries_.size());
  const auto recordArea = static_cast<std::uint32_t>(recordAreaOffset() - tableOffset());
  table.u32(0).u32(0).u32(entryArea).u32(stringArea).u32(recordArea);
  // The size of the added strings doubles as the offset of the table's name, which is written
  // right behind them.
  table.u32(static_cast<std::uint32_t>(strings_.size())).u32(0);
  table.u32(static_cast<std::uint32_t>(entries_.size()));
  for (const Entry& e : entries_) {
    table.u32(e.tag).u32(e.name).u32(0).u32(e.record).u32(0);
    table.u32(e.bulk.offset).u32(e.bulk.size).u32(e.bulk.selector);
  }
  // This padding has to match the rounding in recordAreaOffset(), or the record area's offset in
  // the header would miss the first record.
  table.raw(strings_.data(), strings_.size()).text(tableName, true).align(16);
  table.raw(records_.data(), records_.size()).align(16);

  // Segments in the kind order of their descriptors: table, main, VRAM, aux.
  const std::vector<std::uint8_t>* segments[4] = {&table.bytes(), &bulk_[kBulkMain], &bulk_[kBulkVram],
                                                  &bulk_[kBulkAux]};
  ByteWriter file;
  // Six words here and four descriptors of two words make 56 bytes, padded to 64 below;
  // tableOffset() has to agree with where that padding ends.
  file.u32(magic).u32(0).u32(platform).u32(0).u32(version).u32(headerWord);
  std::uint64_t at = tableOffset();
  for (const std::vector<std::uint8_t>* segment : segments) {
    // Offsets are stored 16 less than the position in the file, so a segment at 64 is written as
    // 48. An empty segment gets offset 0 and does not move the next one.
    file.u32(segment->empty() ? 0 : static_cast<std::uint32_t>(at - 16)).u32(static_cast<std::uint32_t>(segment->size()));
    at = align16(at + segment->size());
  }
  file.align(16);
  // Same order and same rounding as in the descriptor loop, since the offsets written there are
  // only predictions of where these bytes land.
  for (const std::vector<std::uint8_t>* segment : segments) {
    file.raw(segment->data(), segment->size()).align(16);
  }
  return file.bytes();
}

}  // namespace ovn::test
