/*
 * Turns a loaded area description into data that can be read in place, then reads it through thin
 * views. onLoaded comes first: a Relocator walks the sections and overwrites string and list
 * indices with addresses. A view wraps a pointer to one element and picks its fields out at fixed
 * byte offsets, so the offsets in onLoaded and in the accessors must change together. The views
 * copy no element, so they are usable only after onLoaded has returned true and while the loaded
 * blocks stay in place. A null view or an index past a list's count gives empty or default values.
 */
#include "game/stage/area/area_desc.h"

#include <cstring>

namespace vask {

using ovn::math::Vector4;

namespace {

// An address is written over the 8-byte index it replaces, so a pointer of another size would not
// fit the field exactly.
static_assert(sizeof(const void*) == 8, "relocated fields hold 8-byte addresses");

// These are strides between elements, not the end of the last field read: a path box is read up to
// byte 97 but the next one starts at 112.
constexpr std::uint32_t kCurvePointSize = 16;
constexpr std::uint32_t kPathBoxSize = 112;
constexpr std::uint32_t kIntegerSize = 4;
constexpr std::uint32_t kRegionSize = 48;

// The read helpers copy with memcpy, so the raw bytes need no particular alignment and no object
// of the target type has to exist there.
std::uint32_t read32(const std::uint8_t* p) {
  std::uint32_t value;
  std::memcpy(&value, p, 4);
  return value;
}

const std::uint8_t* readAddress(const std::uint8_t* p) {
  const std::uint8_t* address;
  std::memcpy(&address, p, sizeof address);
  return address;
}

Vector4 readVector(const std::uint8_t* p) {
  Vector4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Relocated fields of a view; every reader tolerates a null view.
const char* text(const std::uint8_t* bytes, std::uint32_t offset) {
  // A null view and a null address both give the empty string, so callers never have to test the
  // result for null.
  if (!bytes) return "";
  const auto* address = reinterpret_cast<const char*>(readAddress(bytes + offset));
  return address ? address : "";
}

// A list field takes 16 bytes: a 32-bit count at offset 0 and the address of the first element at
// offset 8. A null address counts as empty whatever the stored count says.
std::uint32_t listCount(const std::uint8_t* bytes, std::uint32_t offset) {
  return bytes && readAddress(bytes + offset + 8) ? read32(bytes + offset) : 0;
}

// Element i of the list at offset, null past its count.
const std::uint8_t* listElement(const std::uint8_t* bytes, std::uint32_t offset, std::uint32_t i,
                                std::uint32_t elementSize) {
  if (i >= listCount(bytes, offset)) return nullptr;
  // The index is widened first so that the byte offset is computed in 64 bits; path box 3 lies 336
  // bytes after the first.
  return readAddress(bytes + offset + 8) + std::uint64_t{i} * elementSize;
}

// Past the count the result is 0, which looks the same as a stored 0; callers that care must
// compare with the count first.
std::int32_t listInteger(const std::uint8_t* bytes, std::uint32_t offset, std::uint32_t i) {
  const std::uint8_t* element = listElement(bytes, offset, i, kIntegerSize);
  return element ? static_cast<std::int32_t>(read32(element)) : 0;
}

// ---- relocation ----

class Relocator {
public:
  explicit Relocator(AreaDescCore& core) : core_(core) {}

  // The text field at p becomes its string's address.
  bool text(std::uint8_t* p) const {
    // Before relocation the field holds a 64-bit string index. When the lookup fails the field is
    // left as it was.
    std::uint64_t index;
    std::memcpy(&index, p, 8);
    const char* address = core_.string(index);
    if (!address) return false;
    std::memcpy(p, &address, sizeof address);
    return true;
  }

  // The list field at p becomes the address of its first element in
  // section; an empty list gets the null address.
  bool list(std::uint8_t* p, std::uint32_t section, std::uint32_t elementSize) const {
    // The index of an empty list is not checked, since no element is reached through it.
    const std::uint32_t count = read32(p);
    std::uint64_t index;
    std::memcpy(&index, p + 8, 8);
    const std::uint8_t* address = nullptr;
    if (count > 0) {
      const std::uint64_t elements = elementCount(section, elementSize);
      // Subtracting avoids the overflow that index + count could have. With 10 elements and index
      // 8, a count of 2 passes and 3 is refused. A missing section has 0 elements, so a non-empty
      // list fails here, before the block is dereferenced below.
      if (index > elements || count > elements - index) return false;
      address = core_.block(section)->elements + index * elementSize;
    }
    std::memcpy(p + 8, &address, sizeof address);
    return true;
  }

  // Whole elements of elementSize bytes in section's payload. A section
  // whose elements are of another size has none: lists into it are refused
  // rather than read with the wrong stride.
  std::uint64_t elementCount(std::uint32_t section, std::uint32_t elementSize) const {
    const ovn::Json2BinBlock* block = core_.block(section);
    if (!block || !block->elements) return 0;
    // The element size may stand in either of the block's two dimensions: 112 by 40 and 40 by 112
    // both hold 4480 bytes, which makes 40 path boxes.
    if (block->elementSize != elementSize && block->elementCount != elementSize) return 0;
    return std::uint64_t{block->elementSize} * block->elementCount / elementSize;
  }

  // Each element of section through relocate(element).
  template <class Relocate>
  bool eachElement(std::uint32_t section, std::uint32_t elementSize, Relocate relocate) const {
    // A missing section gives a count of 0 and passes as success; it only becomes an error when a
    // non-empty list refers to it.
    const std::uint64_t count = elementCount(section, elementSize);
    std::uint8_t* first = count ? core_.block(section)->elements : nullptr;
    for (std::uint64_t i = 0; i < count; ++i) {
      if (!relocate(first + i * elementSize)) return false;
    }
    return true;
  }

private:
  AreaDescCore& core_;
};

}  // namespace

// Must run once per load: a second pass would take the addresses already written for indices. The
// first failure ends the work and returns false without undoing earlier fields, so the data is
// then a mix of indices and addresses and must not be read through the views. The sections can be
// relocated in any order, because a list's address depends only on where its target section lies,
// not on that section's contents.
bool AreaDescCore::onLoaded() {
  const Relocator r(*this);
  const bool resources = r.eachElement(kResources, AreaDescResource::kSize, [&](std::uint8_t* e) {
    return r.text(e) && r.text(e + 8) && r.text(e + 16);
  });
  // Byte 16 is skipped because it holds a plain flag, not an index.
  const bool paths = resources && r.eachElement(kPaths, AreaDescPath::kSize, [&](std::uint8_t* e) {
    return r.text(e) && r.text(e + 8) && r.text(e + 24) && r.list(e + 32, kCurvePoints, kCurvePointSize) &&
           r.list(e + 48, kPathBoxes, kPathBoxSize);
  });
  // The last three lists share the integer section, each with its own start index and count.
  const bool areas = paths && r.eachElement(kAreas, AreaDescArea::kSize, [&](std::uint8_t* e) {
    return r.text(e) && r.list(e + 8, kRegions, kRegionSize) && r.list(e + 24, kIntegers, kIntegerSize) &&
           r.list(e + 40, kIntegers, kIntegerSize) && r.list(e + 56, kIntegers, kIntegerSize);
  });
  if (!areas) return false;
  for (std::uint32_t i = 0; i < headerCount(); ++i) {
    std::uint8_t* record = headerRecord(i);
    // The header record is four list fields of 16 bytes each, at the same offsets that
    // AreaDescRoot reads.
    if (!r.list(record, kResources, AreaDescResource::kSize) || !r.list(record + 16, kPaths, AreaDescPath::kSize) ||
        !r.list(record + 32, kIntegers, kIntegerSize) || !r.list(record + 48, kAreas, AreaDescArea::kSize)) {
      return false;
    }
  }
  return true;
}

// ---- views ----

const char* AreaDescResource::resourceName() const { return text(bytes_, 0); }
const char* AreaDescResource::resourceType() const { return text(bytes_, 8); }
const char* AreaDescResource::resourceId() const { return text(bytes_, 16); }
Vector4 AreaDescResource::offsetPosition() const { return bytes_ ? readVector(bytes_ + 32) : Vector4{}; }
Vector4 AreaDescResource::offsetRotation() const { return bytes_ ? readVector(bytes_ + 48) : Vector4{}; }

const char* AreaDescPath::pathName() const { return text(bytes_, 0); }
const char* AreaDescPath::eventId() const { return text(bytes_, 8); }
bool AreaDescPath::isBossPath() const { return bytes_ && bytes_[16] != 0; }
const char* AreaDescPath::teamId() const { return text(bytes_, 24); }
std::uint32_t AreaDescPath::curveCount() const { return listCount(bytes_, 32); }
Vector4 AreaDescPath::curvePoint(std::uint32_t i) const {
  const std::uint8_t* element = listElement(bytes_, 32, i, kCurvePointSize);
  return element ? readVector(element) : Vector4{};
}
std::uint32_t AreaDescPath::collisionCount() const { return listCount(bytes_, 48); }
// Past the count the box is returned as default-constructed. The flags are single bytes, and any
// non-zero value counts as true.
AreaDescPathBox AreaDescPath::collision(std::uint32_t i) const {
  AreaDescPathBox box;
  const std::uint8_t* e = listElement(bytes_, 48, i, kPathBoxSize);
  if (!e) return box;
  box.position = readVector(e);
  box.rotation = readVector(e + 16);
  box.size = readVector(e + 32);
  box.useEffectOffset = e[48] != 0;
  box.effectPosition = readVector(e + 64);
  box.effectRotation = readVector(e + 80);
  box.end = e[96] != 0;
  box.disablePathEffect1 = e[97] != 0;
  return box;
}

const char* AreaDescArea::areaName() const { return text(bytes_, 0); }
std::uint32_t AreaDescArea::regionCount() const { return listCount(bytes_, 8); }
AreaDescRegion AreaDescArea::region(std::uint32_t i) const {
  // The braces value-initialize the region, so an index past the count still returns defined
  // contents.
  AreaDescRegion region{};
  if (const std::uint8_t* e = listElement(bytes_, 8, i, kRegionSize)) {
    region.position = readVector(e);
    region.rotation = readVector(e + 16);
    region.size = readVector(e + 32);
  }
  return region;
}
std::uint32_t AreaDescArea::resourceCount() const { return listCount(bytes_, 24); }
std::int32_t AreaDescArea::resource(std::uint32_t i) const { return listInteger(bytes_, 24, i); }
std::uint32_t AreaDescArea::neighborAreaCount() const { return listCount(bytes_, 40); }
std::int32_t AreaDescArea::neighborArea(std::uint32_t i) const { return listInteger(bytes_, 40, i); }
std::uint32_t AreaDescArea::neighborTypeCount() const { return listCount(bytes_, 56); }
std::int32_t AreaDescArea::neighborType(std::uint32_t i) const { return listInteger(bytes_, 56, i); }
// The load group and the boss flag are stored directly in the element, so they need no relocation.
std::int32_t AreaDescArea::loadGroup() const { return bytes_ ? static_cast<std::int32_t>(read32(bytes_ + 72)) : 0; }
bool AreaDescArea::isBossMap() const { return bytes_ && bytes_[76] != 0; }

std::uint32_t AreaDescRoot::resourceCount() const { return listCount(bytes_, 0); }
// An index past the count wraps a null pointer; the resulting view answers with empty strings and
// default vectors instead of failing. Paths and areas below work the same way.
AreaDescResource AreaDescRoot::resource(std::uint32_t i) const {
  return AreaDescResource(listElement(bytes_, 0, i, AreaDescResource::kSize));
}
std::uint32_t AreaDescRoot::pathCount() const { return listCount(bytes_, 16); }
AreaDescPath AreaDescRoot::path(std::uint32_t i) const {
  return AreaDescPath(listElement(bytes_, 16, i, AreaDescPath::kSize));
}
std::uint32_t AreaDescRoot::commonResourceCount() const { return listCount(bytes_, 32); }
std::int32_t AreaDescRoot::commonResource(std::uint32_t i) const { return listInteger(bytes_, 32, i); }
std::uint32_t AreaDescRoot::areaCount() const { return listCount(bytes_, 48); }
AreaDescArea AreaDescRoot::area(std::uint32_t i) const {
  return AreaDescArea(listElement(bytes_, 48, i, AreaDescArea::kSize));
}

}  // namespace vask
