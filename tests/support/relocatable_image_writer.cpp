/*
 * The add and set calls only record blobs, entries, pointers, raw words and slots; bytes() turns
 * the records into an image. Places stay symbolic until then, because each entry or slot added
 * lengthens the tables ahead of the body and can move the blobs. Layout and writing share the same
 * offset functions, so tables, slots and pointers agree.
 */
#include "tests/support/relocatable_image_writer.h"

#include <cstring>

namespace ovn::test {
namespace {

// Lowest byte first; at() throws std::out_of_range when the field runs past the image.
void relocatableImageWriterPut64(std::vector<std::uint8_t>& bytes, std::uint64_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void relocatableImageWriterPut32(std::vector<std::uint8_t>& bytes, std::uint64_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

int RelocatableImageWriter::addBlob(const std::vector<std::uint8_t>& bytes) {
  blobs_.push_back(bytes);
  return static_cast<int>(blobs_.size()) - 1;
}

int RelocatableImageWriter::addText(const std::string& text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return addBlob(bytes);
}

void RelocatableImageWriter::addEntry(std::uint32_t type, int nameBlob, int dataBlob, bool listFields,
                                      std::int64_t size) {
  // Taken before the push, so it is the new entry's own offset: the second entry gets 24, its name
  // field 32 and its data field 40.
  const std::uint64_t at = 24 * entries_.size();
  if (size < 0) size = dataBlob == kNone ? 0 : static_cast<std::int64_t>(blobs_.at(dataBlob).size());
  entries_.push_back({type, size});
  const ImagePlace nameField{kEntries, at + 8};
  const ImagePlace dataField{kEntries, at + 16};
  if (nameBlob != kNone) pointers_.push_back({nameField, {nameBlob, 0}});
  if (dataBlob != kNone) pointers_.push_back({dataField, {dataBlob, 0}});
  // Both fields are listed even without a blob; such a slot names a field left at zero.
  if (listFields) {
    slots_.push_back(nameField);
    slots_.push_back(dataField);
  }
}

void RelocatableImageWriter::addPointer(ImagePlace field, ImagePlace target, bool listed) {
  pointers_.push_back({field, target});
  if (listed) slots_.push_back(field);
}

void RelocatableImageWriter::setWord(ImagePlace field, std::uint64_t value) { words_.push_back({field, value}); }

void RelocatableImageWriter::addSlot(ImagePlace field) { slots_.push_back(field); }

// Child links start at byte 32 and the table link is at 96, so slots 0 to 7 fit; slot 8 would land
// on the table link.
int RelocatableImageWriter::addOctreeNode(std::uint64_t triangleNum) {
  std::vector<std::uint8_t> node(104, 0);
  relocatableImageWriterPut64(node, 0, triangleNum);
  return addBlob(node);
}

void RelocatableImageWriter::linkChild(int node, int child, int slot) {
  addPointer({node, 32 + 8 * static_cast<std::uint64_t>(slot)}, {child, 0}, false);
}

void RelocatableImageWriter::setTable(int node, int table) { addPointer({node, 96}, {table, 0}, false); }

// Comparing counts is enough, as nothing recorded is ever removed or changed. The slot count
// starts at an impossible value, which forces the first layout.
std::uint64_t RelocatableImageWriter::blobOffset(int blob) const {
  // Laid out again only when blobs or slots were added since.
  if (layoutBlobs_ != blobs_.size() || layoutSlots_ != slots_.size() || layoutEntries_ != entries_.size()) {
    layout_.clear();
    std::uint64_t at = bodyOffset() + 4;
    for (const std::vector<std::uint8_t>& b : blobs_) {
      // Rounds up to 16: with no entries or slots the body is at 40, so the first blob moves from
      // 44 to 48.
      at = (at + 15) / 16 * 16;
      layout_.push_back(at);
      at += b.size();
    }
    layoutBlobs_ = blobs_.size();
    layoutSlots_ = slots_.size();
    layoutEntries_ = entries_.size();
  }
  return layout_.at(static_cast<std::size_t>(blob));
}

std::uint64_t RelocatableImageWriter::offsetOf(ImagePlace place) const {
  if (place.blob == kEntries) return entryOffset(0) + place.offset;
  return blobOffset(place.blob) + place.offset;
}

std::vector<std::uint8_t> RelocatableImageWriter::bytes() const {
  const std::uint64_t end =
      blobs_.empty() ? bodyOffset() + 4 : blobOffset(static_cast<int>(blobs_.size()) - 1) + blobs_.back().size();
  std::vector<std::uint8_t> out(end, 0);
  std::memcpy(out.data(), header, sizeof(header));
  relocatableImageWriterPut32(out, 20, static_cast<std::uint32_t>(entryTableOffset() - 20));
  relocatableImageWriterPut32(out, entryTableOffset(), static_cast<std::uint32_t>(entries_.size()));
  // Counted from this word itself: with one entry the relocation table is at 56 and the word at
  // 28, giving 28.
  relocatableImageWriterPut32(out, entryTableOffset() + 4,
                              static_cast<std::uint32_t>(relocTableOffset() - entryTableOffset() - 4));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    relocatableImageWriterPut32(out, entryOffset(i), entries_[i].type);
    relocatableImageWriterPut32(out, entryOffset(i) + 4, static_cast<std::uint32_t>(entries_[i].size));
  }
  relocatableImageWriterPut32(out, relocTableOffset(), static_cast<std::uint32_t>(slots_.size()));
  relocatableImageWriterPut32(out, relocTableOffset() + 4,
                              static_cast<std::uint32_t>(bodyOffset() - relocTableOffset() - 4));
  // A field ahead of its slot gives a negative distance, stored by unsigned wrap: field 40 from
  // slot 64 is -24.
  for (std::size_t i = 0; i < slots_.size(); ++i)
    relocatableImageWriterPut64(out, slotOffset(i), offsetOf(slots_[i]) - slotOffset(i));
  relocatableImageWriterPut32(out, bodyOffset(), static_cast<std::uint32_t>(end - bodyOffset()));
  for (std::size_t i = 0; i < blobs_.size(); ++i) {
    if (!blobs_[i].empty()) std::memcpy(out.data() + blobOffset(static_cast<int>(i)), blobs_[i].data(), blobs_[i].size());
  }
  // Must follow the blob copy, which would overwrite fields inside blobs.
  for (const Pointer& p : pointers_)
    relocatableImageWriterPut64(out, offsetOf(p.field), offsetOf(p.target) - offsetOf(p.field));
  // Last, so a raw word replaces a pointer at the same field.
  for (const Word& w : words_) relocatableImageWriterPut64(out, offsetOf(w.field), w.value);
  return out;
}

}  // namespace ovn::test
