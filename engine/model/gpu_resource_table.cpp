/*
 * Turns a loaded table segment into a bound GpuResourceTable in place and answers lookups by name
 * and tag. bind checks the header and the three areas, then runs a Checker over the entries in
 * four passes: each entry alone, shared bytes, references between records, and last the writing of
 * hashes, pointers and textures. An entry that fails is marked unbound and passed over by the
 * lookups, while the rest stays usable. The record accessors follow offsets without bounds checks
 * because these passes have tested them. GpuResourceSearchList asks several tables in order, and
 * release destroys the textures that bind created.
 */
#include "engine/model/gpu_resource_table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "engine/core/byte_order.h"
#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/model/gpu_resource_file.h"
#include "engine/model/resource_name_hash.h"
#include "engine/render/resource/texture.h"

namespace ovn {
namespace {

constexpr std::uint64_t kTableHeaderSize = 32;
constexpr std::uint32_t kMaxNotices = 8;
constexpr std::uint64_t kUniformItemSize = 12;
// One stream of a vertex stream record: the u32 offset of its element list, then the u32 offset of
// its vertex buffer record.
constexpr std::uint64_t kStreamEntrySize = 8;
// An element list is a u32 count followed by this many bytes for each element.
constexpr std::uint64_t kElementSize = 16;

using T = GpuResourceTable;

// How bind treats a tag's record: its fixed bytes, its alignment, and
// whether other records or the bind rely on its bytes staying its own.
struct Layout {
  std::uint64_t bytes;
  std::uint64_t alignment;
  bool exclusive;
};

// The bind relies on these sizes before it reads or writes a record, so a field it starts to use
// must be covered here. The exclusive records are the ones fill writes pointers into. They alone
// enter the extent list, so recordEntry can find no other kind.
Layout layoutOf(std::uint32_t tag) {
  switch (tag) {
    case T::kTX2D:
    case T::kTXCU:
      return {8, 8, true};
    case T::kVXSH:
    case T::kPXSH:
    case T::kVXSB:
    case T::kPXSB:
      // 20 is where the last u32 ends. On a 64-bit target sizeof would pad to 24 and refuse a
      // record that closes the area with just its 20 bytes.
      return {20, 8, true};
    case T::kSHBI:
    case T::kSHMI:
      return {sizeof(UniformTableRecord), 8, true};
    case T::kVXST:
      // Covers the part before the stream entries; checkOwn and checkOverlaps add 8 bytes per
      // stream.
      return {offsetof(MeshGeometry, streams_), 8, true};
    case T::kIXBF:
      return {12, 8, true};
    case T::kVXBF:
      return {16, 8, true};
    case T::kSHCO:
      return {4, 4, false};
    case T::kSMST:
      return {sizeof(SamplerStateRecord), 4, false};
    case T::kVXBO:
      return {sizeof(VertexBufferObjectRecord), 4, false};
    default:
      // Other texture kinds keep the 2D texture's slot, never read.
      if ((tag & T::kTextureMask) == T::kTextureTag) return {8, 1, false};
      return {1, 1, false};  // opaque: at least its first byte
  }
}

// Tags that findEntry scans from the end of the table, so the last of several entries with one
// name wins. For other tags the first one wins. The whole tag is compared, so a search for a
// masked group such as kTextureTag runs first to last.
bool lastToFirst(std::uint32_t tag) {
  return tag == T::kPXSB || tag == T::kVXSB || tag == T::kPXSH || tag == T::kVXSH || tag == T::kSHBI ||
         tag == T::kSMST;
}

std::uint32_t load32(const std::uint8_t* p) { return loadLittleEndian32(p); }

// Copies the pointer's bytes, since the slot is raw file data and not a pointer object.
void storePointer(std::uint8_t* slot, const void* pointer) { std::memcpy(slot, &pointer, sizeof(pointer)); }

template <class P>
P loadPointer(const std::uint8_t* slot) {
  P pointer;
  std::memcpy(&pointer, slot, sizeof(pointer));
  return pointer;
}

}  // namespace

// A byte range of the record area that must belong to one record (or to one
// element list, which vertex streams may share whole). A field of
// GpuResourceTable::Checker, so not file-local.
struct GpuResourceExtent {
  std::uint64_t begin;
  std::uint64_t end;
  std::uint32_t owner;
  std::uint32_t isList;

  // recordEntry needs the start as the first sort key for its binary search. Of identical ranges,
  // the sweep in checkOverlaps meets the lowest entry index first.
  bool operator<(const GpuResourceExtent& other) const {
    if (begin != other.begin) return begin < other.begin;
    if (end != other.end) return end < other.end;
    return owner < other.owner;
  }
};

// The checks of one bind: the areas of the table segment and the notices.
struct GpuResourceTable::Checker {
  std::uint8_t* table = nullptr;
  const GpuResourceSegment* placed = nullptr;
  GpuResourceEntry* entries = nullptr;
  std::uint32_t count = 0;
  std::uint64_t stringBegin = 0;
  std::uint64_t stringEnd = 0;
  // The last zero byte of the string area (table offset), or stringEnd when
  // it holds none: strings starting at or before it are terminated.
  std::uint64_t lastZero = 0;
  std::uint8_t* records = nullptr;
  std::uint64_t recordSpan = 0;
  const char* tableName = "";
  std::uint32_t skipped = 0;
  std::uint32_t refusedImages = 0;
  GpuResourceExtent* extents = nullptr;
  std::uint64_t extentCount = 0;

  // With a string area from 200 to 400 and its last zero at 390, offset 190 is accepted as an
  // empty string and 191 is refused, because nothing ends it inside the area.
  bool stringAt(std::uint32_t offset) const {
    return offset < stringEnd - stringBegin && stringBegin + offset <= lastZero && lastZero < stringEnd;
  }

  void skip(std::uint32_t i, const char* why) {
    // Counts an entry once, even when several checks reject it. With 11 skipped entries the first
    // 8 get a notice each, and bind adds one line with the total.
    if (!entries[i].bound) return;
    entries[i].bound = 0;
    ++skipped;
    if (skipped <= kMaxNotices && ErrorMessage::instance_) {
      ErrorMessage::instance_->addFormat("[GpuResource]%s: entry %u skipped: %s", tableName, i, why);
    }
  }

  // The entry's bulk data; false when it names a range outside its segment.
  bool bulkOf(const GpuResourceEntry& e, std::uint8_t** data, std::uint64_t* size) const {
    *data = nullptr;
    *size = 0;
    // No offset or an unknown selector is not a fault. The size is then 0, and the size checks
    // accept just those records that claim no bytes.
    if (e.bulkOffset == kGpuNone || e.segment > 2) return true;
    const GpuResourceSegment& segment = placed[e.segment + 1];  // selector 0 VRAM is kind 1, and so on
    if (!segment.data) return true;                             // not placed: no bulk data
    if (e.bulkOffset > segment.size || e.bulkSize > segment.size - e.bulkOffset) return false;
    *data = segment.data + e.bulkOffset;
    *size = e.bulkSize;
    return true;
  }

  std::uint64_t bulkSize(const GpuResourceEntry& e) const {
    std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    return bulkOf(e, &data, &size) ? size : 0;
  }

  // Record-area bytes [offset, offset + length) exist.
  bool fits(std::uint64_t offset, std::uint64_t length) const {
    // Subtracting after the first test avoids both a sum that wraps and a difference below zero.
    return offset <= recordSpan && length <= recordSpan - offset;
  }

  // Pass 1: what the entry says of itself. Empty when it holds together.
  const char* checkOwn(const GpuResourceEntry& e) const {
    if (e.name != kGpuNone && !stringAt(e.name)) return "name outside the string area";
    std::uint8_t* bulk = nullptr;
    std::uint64_t bulkBytes = 0;
    if (!bulkOf(e, &bulk, &bulkBytes)) return "bulk data outside its segment";
    // A record is optional: such an entry can still be found by name, but recordOf gives null for
    // it.
    if (e.record == kGpuNone) return nullptr;
    const Layout layout = layoutOf(e.tag);
    if (!fits(e.record, layout.bytes)) return "record outside the record area";
    const std::uint8_t* r = records + e.record;
    // The address is tested, not the offset, so it also matters where the segment was placed.
    if (reinterpret_cast<std::uintptr_t>(r) % layout.alignment != 0) return "record misaligned";
    switch (e.tag) {
      case kVXSH:
      case kPXSH:
        if (load32(r + 16) > bulkBytes) return "bytecode larger than its data";
        break;
      case kVXBF:
        // The product is taken in 64 bits: 65536 times 65536 would be 0 in 32 bits and would pass
        // for any data size.
        if (std::uint64_t{load32(r + 8)} * load32(r + 12) > bulkBytes) return "vertices larger than their data";
        break;
      case kSHBI:
      case kSHMI: {
        const std::uint32_t items = load32(r + 16);
        // Five items need 24 + 5 * 12 = 84 bytes. This test has to precede the loop, which reads
        // the items, and it also limits the loop when the count is damaged.
        if (!fits(e.record, sizeof(UniformTableRecord) + kUniformItemSize * items)) return "items outside the record area";
        for (std::uint32_t k = 0; k < items; ++k) {
          if (!stringAt(load32(r + sizeof(UniformTableRecord) + kUniformItemSize * k))) return "item name outside the string area";
        }
        break;
      }
      case kVXST: {
        const std::uint32_t streams = load32(r + offsetof(MeshGeometry, streamCount_));
        // bind reserves room for two element lists per entry, so a higher limit here needs a
        // larger extent array there.
        if (streams > MeshGeometry::kMaxStreams) return "more than two streams";
        if (!fits(e.record, layout.bytes + kStreamEntrySize * streams)) return "streams outside the record area";
        for (std::uint32_t k = 0; k < streams; ++k) {
          const std::uint32_t list = load32(r + layout.bytes + kStreamEntrySize * k);
          if (list == kGpuNone) continue;
          // The first test makes the count word readable before the second one uses it. A list of
          // 3 elements takes 4 + 3 * 16 = 52 bytes.
          if (!fits(list, 4) || !fits(list, 4 + kElementSize * load32(records + list))) {
            return "element list outside the record area";
          }
          if (reinterpret_cast<std::uintptr_t>(records + list) % 4 != 0) return "element list misaligned";
        }
        break;
      }
      default:
        break;
    }
    return nullptr;
  }

  void addExtent(std::uint64_t begin, std::uint64_t end, std::uint32_t owner, bool isList) {
    extents[extentCount++] = {begin, end, owner, isList ? 1u : 0u};
  }

  // Pass 2: records that must stay their own share no byte; of two that do,
  // the later entry is skipped.
  void checkOverlaps() {
    // fill writes pointers into these records after the checks, so a shared byte could change a
    // count or an offset that had already passed.
    for (std::uint32_t i = 0; i < count; ++i) {
      const GpuResourceEntry& e = entries[i];
      // Entries that failed pass 1 are left out, since the counts and list offsets read below are
      // known to be in range just for those that passed it.
      if (!e.bound || e.record == kGpuNone || !layoutOf(e.tag).exclusive) continue;
      const std::uint64_t fixed = layoutOf(e.tag).bytes;
      std::uint64_t bytes = fixed;
      const std::uint8_t* r = records + e.record;
      if (e.tag == kSHBI || e.tag == kSHMI) bytes += kUniformItemSize * load32(r + 16);
      if (e.tag == kVXST) {
        const std::uint32_t streams = load32(r + offsetof(MeshGeometry, streamCount_));
        bytes += kStreamEntrySize * streams;
        for (std::uint32_t k = 0; k < streams; ++k) {
          const std::uint32_t list = load32(r + fixed + kStreamEntrySize * k);
          if (list != kGpuNone) addExtent(list, list + 4 + kElementSize * load32(records + list), i, true);
        }
      }
      addExtent(e.record, e.record + bytes, i, false);
    }
    // The array stays sorted after the sweep, because recordEntry searches it in pass 3.
    std::sort(extents, extents + extentCount);
    const GpuResourceExtent* held = nullptr;
    for (std::uint64_t k = 0; k < extentCount; ++k) {
      const GpuResourceExtent& x = extents[k];
      if (!entries[x.owner].bound) continue;
      // held is the range kept last. If entry 2 holds [0, 24) and a range of entry 5 starts at 16,
      // entry 5 is skipped and held stays. With the owners swapped, the held entry is skipped and
      // x takes its place.
      if (held && x.begin < held->end) {
        // The bind writes nothing into element lists, so two streams may name the same one. Lists
        // that overlap in part still count as a clash.
        if (x.isList && held->isList && x.begin == held->begin && x.end == held->end) continue;
        const std::uint32_t loser = std::max(x.owner, held->owner);
        skip(loser, "record shares bytes with another record");
        if (loser == held->owner && loser != x.owner) held = &x;
        continue;
      }
      held = &x;
    }
  }

  // The usable entry whose record starts at offset and whose tag is one of
  // the two given; null otherwise.
  const GpuResourceEntry* recordEntry(std::uint32_t offset, std::uint32_t tagA, std::uint32_t tagB) const {
    // The zero end sorts the key before any real range with this start, so lower_bound lands on
    // the first of them. Lists and entries skipped since the sort are still in the array, so the
    // loop has to test for both.
    const GpuResourceExtent key{offset, 0, 0, 0};
    for (const GpuResourceExtent* x = std::lower_bound(extents, extents + extentCount, key);
         x != extents + extentCount && x->begin == offset; ++x) {
      const GpuResourceEntry& e = entries[x->owner];
      if (!x->isList && e.bound && (e.tag == tagA || e.tag == tagB)) return &e;
    }
    return nullptr;
  }

  bool refersTo(std::uint32_t offset, std::uint32_t tagA, std::uint32_t tagB) const {
    return offset == kGpuNone || recordEntry(offset, tagA, tagB) != nullptr;
  }

  // Pass 3: what a record names is there. Streams and bindings are named by
  // nothing, so skipping one here never invalidates another.
  const char* checkReferences(const GpuResourceEntry& e) const {
    if (e.record == kGpuNone) return nullptr;
    const std::uint8_t* r = records + e.record;
    if (e.tag == kVXSB || e.tag == kPXSB) {
      // The code of either stage is accepted; it is not matched against the stage of the binding.
      // An offset of kGpuNone passes as well.
      if (!refersTo(load32(r + 8), kVXSH, kPXSH)) return "binding names no shader code";
      if (!refersTo(load32(r + 12), kSHBI, kSHMI) || !refersTo(load32(r + 16), kSHBI, kSHMI)) {
        return "binding names no uniform table";
      }
    }
    if (e.tag == kVXST) {
      const std::uint32_t index = load32(r + offsetof(MeshGeometry, indexOffset_));
      if (index != kGpuNone) {
        const GpuResourceEntry* buffer = recordEntry(index, kIXBF, kIXBF);
        if (!buffer) return "stream names no index buffer";
        // 300 indices need 1200 bytes in the 32-bit format and 600 in any other. A buffer whose
        // segment is not placed has size 0, so a stream that counts indices in it is skipped.
        const std::uint64_t width = load32(records + index + 8) == MeshGeometry::kIndexFormat32 ? 4 : 2;
        if (width * load32(r + offsetof(MeshGeometry, indexCount_)) > bulkSize(*buffer)) {
          return "indices larger than their data";
        }
      }
      const std::uint32_t streams = load32(r + offsetof(MeshGeometry, streamCount_));
      for (std::uint32_t k = 0; k < streams; ++k) {
        const std::uint32_t buffer = load32(r + offsetof(MeshGeometry, streams_) + kStreamEntrySize * k + 4);
        if (!refersTo(buffer, kVXBF, kVXBF)) return "stream names no vertex buffer";
      }
    }
    return nullptr;
  }

  // A texture whose image the DDS reader refused stays without a resource:
  // the notice names it and the reader's code.
  void refuseImage(const GpuResourceEntry& e, std::uint32_t result) {
    // Counted apart from the skipped entries: this entry stays bound and keeps its Texture object.
    ++refusedImages;
    if (refusedImages > kMaxNotices || !ErrorMessage::instance_) return;
    const char* name = e.name == kGpuNone ? "" : reinterpret_cast<const char*>(table + stringBegin + e.name);
    ErrorMessage::instance_->addFormat("[GpuResource]%s: texture %s refused (DDS reader 0x%08X)", tableName, name,
                                       result);
  }

  // Pass 4: hashes, slots and textures of a usable entry.
  void fill(GpuResourceEntry& e) {
    // GpuResourceTable::find compares this hash before the string, so both places have to use the
    // same hash function.
    e.nameHash = e.name == kGpuNone ? 0 : resourceNameHash(reinterpret_cast<const char*>(table + stringBegin + e.name));
    if (e.record == kGpuNone) return;
    std::uint8_t* r = records + e.record;
    std::uint8_t* bulk = nullptr;
    std::uint64_t bulkBytes = 0;
    // The result can be ignored, since checkOwn has refused ranges outside the segment. bulk stays
    // null when there is no data.
    bulkOf(e, &bulk, &bulkBytes);
    const char* strings = reinterpret_cast<const char*>(table + stringBegin);
    switch (e.tag) {
      case kTX2D:
      case kTXCU: {
        Texture* texture = nullptr;
        if (bulk) {
          // The texture is constructed inside an allocated block, so release has to call the
          // destructor itself before it frees the block.
          void* block = memory::allocateFrom(sizeof(Texture), e.tag == kTX2D ? "TX2D" : "TXCU",
                                             memory::getCurrentAllocator());
          if (block) {
            texture = new (block) Texture();
            // A refused image keeps the texture without a resource; without a
            // graphics context (result 0) nothing was offered to the reader.
            std::uint32_t result = 0;
            if (!texture->getSurface().createFromDds(bulk, bulkBytes, &result) && result != 0) refuseImage(e, result);
          }
        }
        // Stored even when null: the slot still holds file bytes, which findTextureResource and
        // release would otherwise take for a pointer.
        storePointer(r, texture);
        break;
      }
      case kVXSH:
      case kPXSH:
        // Slots 0 and 8 are the two pointers of ShaderCodeRecord. The byte count at 16, already
        // checked against the bulk data, stays as loaded.
        storePointer(r, bulk);
        storePointer(r + 8, strings);
        break;
      case kSHBI:
      case kSHMI:
        storePointer(r, records);
        storePointer(r + 8, strings);
        break;
      case kVXSB:
      case kPXSB:
      case kVXST:
        // The base for the offsets kept in the record: ShaderBindingRecord adds its code and table
        // offsets to it.
        storePointer(r, records);
        break;
      case kIXBF:
      case kVXBF:
        storePointer(r, bulk);
        break;
      default:
        break;
    }
  }
};

// A header mismatch returns the code of checkHeader; bad areas or a failed allocation give
// kTableDamaged. Skipped entries do not change the result, which is still kBound. The table keeps
// pointers into the placed segments and copies none of them, so they must stay in place while it
// is bound.
std::uint32_t GpuResourceTable::bind(const GpuResourceFile& file, const GpuResourceSegment placed[4]) {
  if (table_) return kAlreadyBound;
  const std::uint32_t header = file.checkHeader();
  if (header != 0) {
    if (ErrorMessage::instance_) ErrorMessage::instance_->addFormat("[GpuResource]header refused (%u)", header);
    return header;
  }
  const GpuResourceSegment& segment = placed[GpuResourceFile::kTable];
  std::uint8_t* t = segment.data;
  const auto damaged = [] {
    if (ErrorMessage::instance_) ErrorMessage::instance_->addFormat("[GpuResource]resource table damaged");
    return kTableDamaged;
  };
  if (!t || segment.size < kTableHeaderSize) return damaged();

  // The three areas, each up to the next one's start or the segment's end.
  const std::uint64_t entryBegin = load32(t + 8);
  const std::uint64_t stringBegin = load32(t + 12);
  const std::uint64_t recordBegin = load32(t + 16);
  const std::uint32_t count = load32(t + 28);
  const std::uint64_t starts[3] = {entryBegin, stringBegin, recordBegin};
  // The areas may come in any order. In a segment of 1000 bytes with entries at 32, strings at 200
  // and records at 400, they end at 200, 400 and 1000.
  const auto areaEnd = [&](std::uint64_t begin) {
    std::uint64_t end = segment.size;
    for (std::uint64_t s : starts) {
      if (s > begin && s < end) end = s;
    }
    return end;
  };
  for (std::uint64_t s : starts) {
    if (s < kTableHeaderSize || s > segment.size) return damaged();
  }
  // Two areas with one start would also get one end and so cover the same bytes. The entry area
  // may share a start with another when it has no entries.
  if (stringBegin == recordBegin) return damaged();
  if (count > 0 && (entryBegin == stringBegin || entryBegin == recordBegin)) return damaged();
  if (reinterpret_cast<std::uintptr_t>(t + entryBegin) % alignof(GpuResourceEntry) != 0) return damaged();
  // With entries from 32 to 200 there are 168 bytes, room for 5 entries of 32 bytes, so a count of
  // 6 is refused.
  if (count > (areaEnd(entryBegin) - entryBegin) / sizeof(GpuResourceEntry)) return damaged();

  Checker c;
  c.table = t;
  c.placed = placed;
  c.entries = reinterpret_cast<GpuResourceEntry*>(t + entryBegin);
  c.count = count;
  c.stringBegin = stringBegin;
  c.stringEnd = areaEnd(stringBegin);
  // Stands for no zero found; stringAt then refuses every offset.
  c.lastZero = c.stringEnd;
  for (std::uint64_t i = c.stringEnd; i > stringBegin; --i) {
    if (t[i - 1] == 0) {
      c.lastZero = i - 1;
      break;
    }
  }
  c.records = t + recordBegin;
  c.recordSpan = areaEnd(recordBegin) - recordBegin;

  const std::uint32_t nameOffset = load32(t + 20);
  // A bad table name does not refuse the table: it is bound without a name, and the notices show
  // an empty one.
  const char* tableName = c.stringAt(nameOffset) ? reinterpret_cast<const char*>(t + stringBegin + nameOffset) : nullptr;
  c.tableName = tableName ? tableName : "";

  // Room for every record and two element lists per vertex stream.
  c.extents = static_cast<GpuResourceExtent*>(
      memory::allocate((std::uint64_t{count} * 3 + 1) * sizeof(GpuResourceExtent), "GpuResourceBind", 0));
  // Ten entries ask for 31 extents and an empty table for one, so the request is never zero bytes.
  // Nothing in the segment has been written up to here, so a refused bind leaves it as loaded.
  if (!c.extents) return damaged();

  // The passes are separate loops because a record may name one further down the table. Each entry
  // must have its final verdict from the first two passes before references are looked up through
  // the bound flags.
  for (std::uint32_t i = 0; i < count; ++i) {
    // Replaces whatever the file or an earlier bind left in the field.
    c.entries[i].bound = 1;
    if (const char* why = c.checkOwn(c.entries[i])) c.skip(i, why);
  }
  c.checkOverlaps();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!c.entries[i].bound) continue;
    if (const char* why = c.checkReferences(c.entries[i])) c.skip(i, why);
  }
  // Writing starts after the last check, so no check reads a record that fill has changed.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (c.entries[i].bound) {
      c.fill(c.entries[i]);
    } else {
      c.entries[i].nameHash = 0;
    }
  }
  memory::release(c.extents);
  if (c.skipped > kMaxNotices && ErrorMessage::instance_) {
    ErrorMessage::instance_->addFormat("[GpuResource]%s: %u entries skipped", c.tableName, c.skipped);
  }
  if (c.refusedImages > kMaxNotices && ErrorMessage::instance_) {
    ErrorMessage::instance_->addFormat("[GpuResource]%s: %u texture images refused", c.tableName, c.refusedImages);
  }
  storeLittleEndian32(t + 24, resourceNameHash(tableName));

  // The members are set last: find returns null as long as table_ is null, so no lookup sees a
  // half-filled table.
  table_ = t;
  entries_ = c.entries;
  entryCount_ = count;
  strings_ = reinterpret_cast<const char*>(t + stringBegin);
  name_ = tableName;
  records_ = c.records;
  recordSpan_ = c.recordSpan;
  return kBound;
}

// Ends the use of the segment without freeing it. Textures handed out by findTextureResource are
// destroyed here, so no one may keep them past this call. A second call finds entryCount_ at 0 and
// has nothing to destroy.
void GpuResourceTable::release() {
  for (std::uint32_t i = 0; i < entryCount_; ++i) {
    GpuResourceEntry& e = entries_[i];
    // The slot of a skipped entry was not written by fill and still holds file bytes, so it must
    // not be read as a pointer.
    if (!e.bound || e.record == kGpuNone || (e.tag != kTX2D && e.tag != kTXCU)) continue;
    std::uint8_t* slot = records_ + e.record;
    if (Texture* texture = loadPointer<Texture*>(slot)) {
      texture->~Texture();
      memory::release(texture);
    }
    storePointer(slot, nullptr);
  }
  table_ = nullptr;
  entries_ = nullptr;
  entryCount_ = 0;
  strings_ = nullptr;
  name_ = nullptr;
  records_ = nullptr;
  recordSpan_ = 0;
}

// The name is also empty after release, and for a table whose name offset failed the string check.
const char* GpuResourceTable::name() const { return name_ ? name_ : ""; }

std::uint8_t* GpuResourceTable::recordOf(const GpuResourceEntry& entry) const {
  return entry.bound && entry.record != kGpuNone && records_ ? records_ + entry.record : nullptr;
}

const char* GpuResourceTable::nameOf(const GpuResourceEntry& entry) const {
  return entry.bound && entry.name != kGpuNone && strings_ ? strings_ + entry.name : nullptr;
}

// Counts to the end of the record area, not of the record: with a span of 600, a record at 560
// gives 40. An address below the area wraps to a huge unsigned value and gives 0.
std::uint64_t GpuResourceTable::recordBytes(const void* record) const {
  const std::uint64_t at = reinterpret_cast<std::uintptr_t>(record) - reinterpret_cast<std::uintptr_t>(records_);
  return records_ && at < recordSpan_ ? recordSpan_ - at : 0;
}

// The tag must hold no bits outside the mask, or no entry can match. Skipped and unnamed entries
// are not found.
const GpuResourceEntry* GpuResourceTable::find(const char* name, std::uint32_t tag, std::uint32_t mask,
                                               bool lastFirst) const {
  if (!table_ || !name) return nullptr;
  const std::uint32_t hash = resourceNameHash(name);
  for (std::uint32_t k = 0; k < entryCount_; ++k) {
    // With 5 entries, k = 0 reads index 4 when scanning from the end and index 0 otherwise.
    const GpuResourceEntry& e = entries_[lastFirst ? entryCount_ - 1 - k : k];
    if (!e.bound || (e.tag & mask) != tag || e.name == kGpuNone || e.nameHash != hash) continue;
    // Different names can share a hash, so the string comparison decides.
    if (std::strcmp(strings_ + e.name, name) == 0) return &e;
  }
  return nullptr;
}

const GpuResourceEntry* GpuResourceTable::findEntry(const char* name, std::uint32_t tag, std::uint32_t mask) const {
  return find(name, tag, mask, lastToFirst(tag));
}

std::uint8_t* GpuResourceTable::findRecord(const char* name, std::uint32_t tag, std::uint32_t mask) const {
  const GpuResourceEntry* e = findEntry(name, tag, mask);
  return e ? recordOf(*e) : nullptr;
}

Texture* GpuResourceTable::findTextureResource(const char* name) const {
  // The mask takes in other texture kinds too, so the first texture entry with this name decides.
  // If it is neither TX2D nor TXCU the answer is null, even when a later entry would fit.
  const GpuResourceEntry* e = find(name, kTextureTag, kTextureMask, false);
  if (!e || (e->tag != kTX2D && e->tag != kTXCU)) return nullptr;
  const std::uint8_t* slot = recordOf(*e);
  // Null when the bind had no bulk data or no memory for the texture. A refused image still gives
  // a texture, one without a resource.
  return slot ? loadPointer<Texture*>(slot) : nullptr;
}

const ShaderBindingRecord* GpuResourceTable::findVertexShaderBinding(const char* name) const {
  // The scan order is fixed here and has to agree with lastToFirst; otherwise findEntry could
  // return a different entry for the same name and tag.
  const GpuResourceEntry* e = find(name, kVXSB, ~0u, true);
  return e ? reinterpret_cast<const ShaderBindingRecord*>(recordOf(*e)) : nullptr;
}

const ShaderBindingRecord* GpuResourceTable::findPixelShaderBinding(const char* name) const {
  const GpuResourceEntry* e = find(name, kPXSB, ~0u, true);
  return e ? reinterpret_cast<const ShaderBindingRecord*>(recordOf(*e)) : nullptr;
}

MeshGeometry* GpuResourceTable::findVertexStream(const char* name) const {
  const GpuResourceEntry* e = find(name, kVXST, ~0u, false);
  return e ? reinterpret_cast<MeshGeometry*>(recordOf(*e)) : nullptr;
}

const VertexBufferObjectRecord* GpuResourceTable::findVertexBufferObject(const char* name) const {
  const GpuResourceEntry* e = find(name, kVXBO, ~0u, false);
  return e ? reinterpret_cast<const VertexBufferObjectRecord*>(recordOf(*e)) : nullptr;
}

const ShaderConstantRecord* GpuResourceTable::findShaderConstant(const char* name) const {
  const GpuResourceEntry* e = find(name, kSHCO, ~0u, false);
  return e ? reinterpret_cast<const ShaderConstantRecord*>(recordOf(*e)) : nullptr;
}

// layoutOf has no case for kRDST, so the bind does not check the record's real length. recordBytes
// tells how far a reader may go.
const std::uint8_t* GpuResourceTable::findRenderState(const char* name) const {
  const GpuResourceEntry* e = find(name, kRDST, ~0u, false);
  return e ? recordOf(*e) : nullptr;
}

const SamplerStateRecord* GpuResourceTable::findSamplerState(const char* name) const {
  // Goes through findEntry and so scans from the end, because lastToFirst lists kSMST.
  return reinterpret_cast<const SamplerStateRecord*>(findRecord(name, kSMST, ~0u));
}

// Unnamed entries and entries without a record count too, so the result is the capacity
// listEntries needs for the same tag and mask.
std::uint32_t GpuResourceTable::countEntries(std::uint32_t tag, std::uint32_t mask) const {
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i < entryCount_; ++i) {
    if (entries_[i].bound && (entries_[i].tag & mask) == tag) ++n;
  }
  return n;
}

// Returns the number of items written, so a result equal to capacity may mean that more entries
// match. A null out gives 0. The name or record of an item is null where the entry has none.
std::uint32_t GpuResourceTable::listEntries(std::uint32_t tag, std::uint32_t mask, GpuResourceListItem* out,
                                            std::uint32_t capacity) const {
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i < entryCount_ && out && n < capacity; ++i) {
    const GpuResourceEntry& e = entries_[i];
    if (!e.bound || (e.tag & mask) != tag) continue;
    out[n++] = {nameOf(e), recordOf(e)};
  }
  return n;
}

// ---- Records ----

const UniformTableRecord::Item* UniformTableRecord::find(const char* name) const {
  if (!name) return nullptr;
  for (std::uint32_t i = 0; i < count; ++i) {
    // strcmp has no bound of its own: it relies on checkOwn having found each item name
    // terminated. Of items with equal names the first wins.
    if (std::strcmp(itemName(items()[i]), name) == 0) return &items()[i];
  }
  return nullptr;
}

const ShaderCodeRecord* ShaderBindingRecord::shaderCode() const {
  // records is the base stored by fill and codeRecord was tested in pass 3, so this works just for
  // a binding taken from a bound table.
  return codeRecord == kGpuNone ? nullptr : reinterpret_cast<const ShaderCodeRecord*>(records + codeRecord);
}

const UniformTableRecord* ShaderBindingRecord::table(std::uint32_t offset) const {
  return offset == kGpuNone ? nullptr : reinterpret_cast<const UniformTableRecord*>(records + offset);
}

std::uint32_t ShaderBindingRecord::constantOffset(const char* name) const {
  const UniformTableRecord* t = table(constantTable);
  const UniformTableRecord::Item* item = t ? t->find(name) : nullptr;
  // 0 is a valid byte offset, so a missing constant needs a value of its own.
  return item ? item->first : kGpuNone;
}

std::uint32_t ShaderBindingRecord::constantSize(const char* name) const {
  const UniformTableRecord* t = table(constantTable);
  const UniformTableRecord::Item* item = t ? t->find(name) : nullptr;
  // A missing table, a missing name and a stored size of 0 all look the same here; constantOffset
  // tells them apart.
  return item ? item->second : 0;
}

std::uint32_t ShaderBindingRecord::resourceSlot(const char* name) const {
  const UniformTableRecord* t = table(resourceTable);
  const UniformTableRecord::Item* item = t ? t->find(name) : nullptr;
  // Register 0 is valid too, hence kGpuNone for a missing resource.
  return item ? item->first : kGpuNone;
}

std::uint32_t ShaderBindingRecord::resourceValue(const char* name) const {
  const UniformTableRecord* t = table(resourceTable);
  const UniformTableRecord::Item* item = t ? t->find(name) : nullptr;
  return item ? item->second : 0;
}

// ---- Search list ----

template <class Result, class... Args>
Result GpuResourceSearchList::first(Result (GpuResourceTable::*find)(Args...) const, Args... args) const {
  // The first non-null answer ends the search, so a name in an earlier table hides the same name
  // in later ones.
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (!tables_[i]) continue;
    if (Result hit = (tables_[i]->*find)(args...)) return hit;
  }
  return nullptr;
}

Texture* GpuResourceSearchList::findTextureResource(const char* name) const {
  return first(&GpuResourceTable::findTextureResource, name);
}
const ShaderBindingRecord* GpuResourceSearchList::findVertexShaderBinding(const char* name) const {
  return first(&GpuResourceTable::findVertexShaderBinding, name);
}
const ShaderBindingRecord* GpuResourceSearchList::findPixelShaderBinding(const char* name) const {
  return first(&GpuResourceTable::findPixelShaderBinding, name);
}
MeshGeometry* GpuResourceSearchList::findVertexStream(const char* name) const {
  return first(&GpuResourceTable::findVertexStream, name);
}
const VertexBufferObjectRecord* GpuResourceSearchList::findVertexBufferObject(const char* name) const {
  return first(&GpuResourceTable::findVertexBufferObject, name);
}
const ShaderConstantRecord* GpuResourceSearchList::findShaderConstant(const char* name) const {
  return first(&GpuResourceTable::findShaderConstant, name);
}
const std::uint8_t* GpuResourceSearchList::findRenderState(const char* name) const {
  return first(&GpuResourceTable::findRenderState, name);
}
const SamplerStateRecord* GpuResourceSearchList::findSamplerState(const char* name) const {
  return first(&GpuResourceTable::findSamplerState, name);
}
// An entry without a record is a hit here, while findRecord gets null for it and moves on to the
// next table. The two can therefore answer from different tables.
const GpuResourceEntry* GpuResourceSearchList::findEntry(const char* name, std::uint32_t tag,
                                                         std::uint32_t mask) const {
  return first(&GpuResourceTable::findEntry, name, tag, mask);
}
std::uint8_t* GpuResourceSearchList::findRecord(const char* name, std::uint32_t tag, std::uint32_t mask) const {
  return first(&GpuResourceTable::findRecord, name, tag, mask);
}
std::uint64_t GpuResourceSearchList::recordBytes(const void* record) const {
  for (std::uint32_t i = 0; i < count_; ++i) {
    // A table answers 0 for an address outside its own record area, so the first nonzero answer
    // comes from the table that holds the record.
    if (const std::uint64_t bytes = tables_[i] ? tables_[i]->recordBytes(record) : 0) return bytes;
  }
  return 0;
}

}  // namespace ovn
