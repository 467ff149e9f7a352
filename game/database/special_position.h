#pragma once
// Special positions: where the game places other actors around a hero in
// some of its special sequences. Each character has a list of entries read
// from "resource/common/parameter/hero/sp_position.json": a base position
// relative to the hero and a shape around it (a rectangle or a ring) from
// which a point is drawn at random, the cut it belongs to, a target class
// and a scale.
//
// Entries are allocated with the tag "DB_HERO" and owned by their
// character's list in the hero data (hero_data.h).
//
// Threads: main thread only (the points draw from the process-wide random
// generator).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace ovn {
class JsonElement;
}

namespace vask {

class SpecialPosition {
public:
  // Deletes an entry made by create (null is ignored).
  static void destroy(SpecialPosition* entry);
  // The entry of one element of a character's array, with slot number
  // 2 x index; null when the element is no object or lacks "CUT", "TARGET"
  // or a "POS" of three numbers.
  static SpecialPosition* create(const ovn::JsonElement* element, std::int32_t index);

  virtual ~SpecialPosition() = default;
  // A random point of the entry's shape around its position (w 0).
  virtual void computePoint(ovn::math::Vector4& out) const = 0;
  virtual bool isRect() const = 0;

  std::int32_t slotNumber = 0;  // 2 x the entry's index; the user's counter index
  std::int32_t cut = 0;
  std::int32_t target = 0;
  float scale = 1.0f;
  ovn::math::Vector4 position;
  float size1 = 0.0f;  // width (rectangle) or smallest radius (ring)
  float size2 = 0.0f;  // height (rectangle) or largest radius (ring)
};

// x within position x +- width / 2, z within position z +- height / 2.
class SpecialPositionRect final : public SpecialPosition {
public:
  void computePoint(ovn::math::Vector4& out) const override;
  bool isRect() const override { return true; }
};

// At a random angle, at a horizontal distance between the two radii.
class SpecialPositionRing final : public SpecialPosition {
public:
  void computePoint(ovn::math::Vector4& out) const override;
  bool isRect() const override { return false; }
};

// Replaces list with the entries of the array (a non-array leaves it as it
// was); elements that make no entry are skipped, keeping the others' slot
// numbers.
void readSpecialPositionList(const ovn::JsonElement* array, ovn::SimpleVector<SpecialPosition*>& list);
// Deletes every entry of list and frees it.
void clearSpecialPositionList(ovn::SimpleVector<SpecialPosition*>& list);

}  // namespace vask
