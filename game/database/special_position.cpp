/*
 * Builds a character's random placement entries from parsed JSON and draws points from them.
 * readSpecialPositionList passes each array element to create, which checks it, picks the
 * rectangle or the ring class and fills the fields both share; computePoint later reads those
 * fields through the virtual call. The list holds raw pointers, so its entries are released
 * through clearSpecialPositionList, which hands each one to destroy.
 */
#include "game/database/special_position.h"

#include <cmath>
#include <new>

#include "engine/core/json.h"
#include "engine/core/memory.h"
#include "engine/core/random.h"

namespace vask {
namespace {

// An integer member as i32 (a number beyond i32 saturates); fallback when
// the member is missing.
std::int32_t intMember(const ovn::JsonElement& object, const char* key, std::int32_t fallback) {
  const ovn::JsonElement* member = object.getMember(key);
  if (!member) return fallback;
  const std::int64_t value = member->getInt64();
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

float floatMember(const ovn::JsonElement& object, const char* key, float fallback) {
  const ovn::JsonElement* member = object.getMember(key);
  return member ? member->getFloat() : fallback;
}

template <class Shape>
SpecialPosition* allocateEntry() {
  void* block = ovn::memory::allocate(sizeof(Shape), "DB_HERO", 0);
  return block ? new (block) Shape() : nullptr;
}

}  // namespace

void SpecialPosition::destroy(SpecialPosition* entry) {
  if (!entry) return;
  // The entry was constructed in place on a block from ovn::memory, so its destructor runs by hand
  // before the block goes back to that allocator.
  entry->~SpecialPosition();
  ovn::memory::release(entry);
}

SpecialPosition* SpecialPosition::create(const ovn::JsonElement* element, std::int32_t index) {
  const ovn::JsonElement* object = element ? element->asObject() : nullptr;
  if (!object) return nullptr;
  const ovn::JsonElement* cut = object->getMember("CUT");
  const ovn::JsonElement* target = object->getMember("TARGET");
  const ovn::JsonElement* pos = object->getMember("POS");
  const ovn::JsonArray* posArray = pos ? pos->asArray() : nullptr;
  // CUT and TARGET only have to exist here; POS may hold more than three items, and the rest are
  // ignored.
  if (!cut || !target || !posArray || posArray->count() < 3) return nullptr;

  // A missing POS_TYPE, or any value other than 1, makes a ring.
  const bool rect = intMember(*object, "POS_TYPE", 0) == 1;
  SpecialPosition* entry = rect ? allocateEntry<SpecialPositionRect>() : allocateEntry<SpecialPositionRing>();
  if (!entry) return nullptr;
  entry->slotNumber = 2 * index;
  entry->cut = intMember(*object, "CUT", 0);
  entry->target = intMember(*object, "TARGET", 0);
  entry->scale = floatMember(*object, "SCALE", 1.0f);
  float xyz[3];
  for (std::uint32_t i = 0; i < 3; ++i) {
    const ovn::JsonElement* item = pos->getItem(i);
    xyz[i] = item ? item->getFloat() : 0.0f;
  }
  entry->position = ovn::math::Vector4{xyz[0], xyz[1], xyz[2], 0.0f};
  entry->size1 = floatMember(*object, rect ? "WIDTH" : "MIN_RANGE", 0.0f);
  entry->size2 = floatMember(*object, rect ? "HEIGHT" : "MAX_RANGE", 0.0f);
  return entry;
}

void SpecialPositionRect::computePoint(ovn::math::Vector4& out) const {
  out = position;
  // Width 4 around x 10 with a draw of 3 gives 10 + 3 - 2 = 11.
  out.x += ovn::randomFloatMax(size1) - size1 * 0.5f;
  out.z += ovn::randomFloatMax(size2) - size2 * 0.5f;
}

void SpecialPositionRing::computePoint(ovn::math::Vector4& out) const {
  const float distance = ovn::randomFloatRange(size1, size2);
  const float angle = ovn::randomFloatMax(ovn::math::kTwoPi);
  out = position;
  // Angle 0 lies along +z and a quarter turn along +x; y stays that of the position.
  out.x += distance * std::sin(angle);
  out.z += distance * std::cos(angle);
  out.w = 0.0f;
}

void clearSpecialPositionList(ovn::SimpleVector<SpecialPosition*>& list) {
  for (SpecialPosition* entry : list) SpecialPosition::destroy(entry);
  list.clear();
}

void readSpecialPositionList(const ovn::JsonElement* array, ovn::SimpleVector<SpecialPosition*>& list) {
  const ovn::JsonArray* items = array ? array->asArray() : nullptr;
  if (!items) return;
  // This comes after the array test, so an empty array still empties the list.
  clearSpecialPositionList(list);
  list.reserve(items->count());
  for (std::uint32_t j = 0; j < items->count(); ++j) {
    // j counts elements, not kept entries: if element 1 is rejected, elements 0 and 2 still get
    // slot numbers 0 and 4.
    if (SpecialPosition* entry = SpecialPosition::create(array->getItem(j), static_cast<std::int32_t>(j))) {
      list.push(entry);
    }
  }
}

}  // namespace vask
