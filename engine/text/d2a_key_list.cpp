/*
 * Stores the keys of one channel and computes its value at a frame. A list either owns its keys or
 * points at keys held elsewhere, and owned_ decides whether clear destroys and frees them.
 * allocate, takeFrom and shareKeys drop the old keys before they set up new ones, and copyFrom
 * picks between sharing and allocating. Changes are reported through D2aKeyEdits::note, while
 * evaluation only reads and relies on keys in ascending frame order.
 */
#include "engine/text/d2a_key_list.h"

#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/core/memory.h"
#include "engine/core/value_packing.h"

namespace ovn {
namespace {

// One key as a point of the curve: (frame, value), both as float.
struct CurvePoint {
  float frame = 0.0f;
  float value = 0.0f;
};

// Centripetal knot interval: the square root of the points' distance.
float knotInterval(const CurvePoint& a, const CurvePoint& b) {
  const float dx = b.frame - a.frame;
  const float dy = b.value - a.value;
  // The fourth root of the squared distance equals the square root of the distance: for 3 and 4 it
  // is 25 to the power 0.25, about 2.236.
  return std::pow(dx * dx + dy * dy, 0.25f);
}

float linearValue(const CurvePoint& p1, const CurvePoint& p2, float d) { return p1.value + (p2.value - p1.value) * d; }

// The value coordinate of the Barry-Goldman pyramid at fraction d of the
// segment p1-p2. Only the value coordinate is carried: the frame coordinate
// enters through the knot intervals alone. Points that coincide (a knot
// interval of 0) or distances beyond float range have no curve: the linear
// value stands in, so the result is never NaN.
float catmullRomValue(const CurvePoint& p0, const CurvePoint& p1, const CurvePoint& p2, const CurvePoint& p3, float d) {
  const float t0 = 0.0f;
  const float t1 = t0 + knotInterval(p0, p1);
  const float t2 = t1 + knotInterval(p1, p2);
  const float t3 = t2 + knotInterval(p2, p3);
  // Written as negated comparisons so that a NaN, such as infinity minus infinity, also takes the
  // linear way.
  if (!(t1 - t0 > 0.0f) || !(t2 - t1 > 0.0f) || !(t3 - t2 > 0.0f)) return linearValue(p1, p2, d);
  // d = 0 gives t1, where the pyramid yields p1's value, and d = 1 gives t2, where it yields p2's,
  // so the curve passes through both keys.
  const float t = t1 + d * (t2 - t1);
  const float a1 = ((t1 - t) * p0.value + (t - t0) * p1.value) / (t1 - t0);
  const float a2 = ((t2 - t) * p1.value + (t - t1) * p2.value) / (t2 - t1);
  const float a3 = ((t3 - t) * p2.value + (t - t2) * p3.value) / (t3 - t2);
  const float b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
  const float b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
  const float c = ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
  return std::isfinite(c) ? c : linearValue(p1, p2, d);
}

template <class V>
constexpr bool kIsString = std::is_same_v<V, SimpleStringWide>;

}  // namespace

template <class V>
void D2aKeyList<V>::allocate(std::int32_t count) {
  clear();
  D2aKeyEdits::note();
  // A count below 1 or a failed allocation leaves the list empty, so callers have to go by the
  // resulting count.
  if (count < 1) return;
  const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(count)} * sizeof(D2aKey<V>);
  void* block = memory::allocateFrom(bytes, "D2aKeyList", memory::getCurrentAllocator());
  if (!block) return;
  keys_ = static_cast<D2aKey<V>*>(block);
  if constexpr (kIsString<V>) {
    // Strings need their constructor run in the raw memory, as the assignments and destructor
    // calls made later expect a live object.
    for (std::int32_t i = 0; i < count; ++i) new (keys_ + i) D2aKey<V>();
  } else {
    // Every new key starts at frame 0 with value 0, so the caller still has to set the frames.
    std::memset(block, 0, bytes);
  }
  count_ = count;
  owned_ = true;
}

template <class V>
void D2aKeyList<V>::clear() {
  if (count_ > 0) D2aKeyEdits::note();
  if (owned_ && keys_) {
    if constexpr (kIsString<V>) {
      // Shared keys never get here; destroying them would pull them from under their owner.
      for (std::int32_t i = 0; i < count_; ++i) keys_[i].~D2aKey<V>();
    }
    memory::release(keys_);
  }
  keys_ = nullptr;
  count_ = 0;
  owned_ = false;
}

template <class V>
void D2aKeyList<V>::copyFrom(const D2aKeyList& other) {
  if (!other.owned_) {
    // The copy of a sharing list points at the same keys, so a value set through one list shows in
    // the other.
    shareKeys(other.keys_, other.count_);
    return;
  }
  allocate(other.count_);
  // Runs to this list's own count, which is 0 after a failed allocation, so nothing is written
  // through a null pointer.
  for (std::int32_t i = 0; i < count_; ++i) keys_[i] = other.keys_[i];
}

template <class V>
void D2aKeyList<V>::takeFrom(D2aKeyList& other) noexcept {
  clear();
  D2aKeyEdits::note();
  keys_ = other.keys_;
  count_ = other.count_;
  owned_ = other.owned_;
  // Emptied so that two lists never free the same block.
  other.keys_ = nullptr;
  other.count_ = 0;
  other.owned_ = false;
}

template <class V>
void D2aKeyList<V>::shareKeys(D2aKey<V>* keys, std::int32_t count) {
  clear();
  D2aKeyEdits::note();
  if (!keys || count < 1) return;
  // owned_ stays false from clear: the caller keeps the keys and must let them outlive this list.
  keys_ = keys;
  count_ = count;
}

template <class V>
const D2aKey<V>* D2aKeyList<V>::findKey(std::int32_t frame) const {
  const D2aKey<V>* found = nullptr;
  // Stops at the first later key. With keys at 0, 10 and 20, frame 15 finds the key at 10 and
  // frame -1 finds none; of several keys on one frame the last wins.
  for (std::int32_t i = 0; i < count_ && keys_[i].frame <= frame; ++i) found = keys_ + i;
  return found;
}

template <class V>
void D2aKeyList<V>::setValue(std::int32_t frame, const V& value) {
  for (std::int32_t i = 0; i < count_; ++i) {
    // Only the first key on that frame changes; without one the call does nothing.
    if (keys_[i].frame == frame) {
      setValueAt(i, value);
      return;
    }
  }
}

template <class V>
void D2aKeyList<V>::setValueAt(std::int32_t index, const V& value) {
  if (index < 0 || index >= count_) return;
  V& stored = keys_[index].value;
  if constexpr (kIsString<V>) {
    // An equal value returns before the note, so setting the same text again does not count as an
    // edit.
    if (stored.equals(value.c_str())) return;
  } else {
    // Bit for bit: a NaN or another sign of zero is a change.
    if (std::memcmp(&stored, &value, sizeof(V)) == 0) return;
  }
  stored = value;
  D2aKeyEdits::note();
}

template <class V>
V D2aKeyList<V>::evaluateBetween(float frame) const {
  if constexpr (kIsString<V>) {
    (void)frame;
    // Strings are not interpolated: the first key holds for every frame.
    return count_ > 0 ? keys_[0].value : SimpleStringWide();
  } else {
    if (count_ == 0) return V{};
    const std::int32_t n = count_;
    // Outside the keys the value is clamped to the first or last key, so the scan below only deals
    // with frames between them.
    if (n == 1 || frame <= static_cast<float>(keys_[0].frame)) return keys_[0].value;
    if (frame >= static_cast<float>(keys_[n - 1].frame)) return keys_[n - 1].value;
    std::int32_t j = 1;
    while (j < n && !(frame <= static_cast<float>(keys_[j].frame))) ++j;
    // A NaN frame passes every comparison above: it ends on the last key.
    if (j >= n) return keys_[n - 1].value;
    const D2aKey<V>& k1 = keys_[j - 1];
    const D2aKey<V>& k2 = keys_[j];
    const CurvePoint p1{static_cast<float>(k1.frame), static_cast<float>(k1.value)};
    const CurvePoint p2{static_cast<float>(k2.frame), static_cast<float>(k2.value)};
    // Virtual end keys mirror the neighbouring segment's frame spacing.
    const CurvePoint p0 = j - 1 == 0 ? CurvePoint{2.0f * p1.frame - p2.frame, p1.value}
                                     : CurvePoint{static_cast<float>(keys_[j - 2].frame),
                                                  static_cast<float>(keys_[j - 2].value)};
    // For a segment from frame 10 to 30 the virtual keys lie at -10 and 50 and repeat the value of
    // the nearer end.
    const CurvePoint p3 = j == n - 1 ? CurvePoint{2.0f * p2.frame - p1.frame, p2.value}
                                     : CurvePoint{static_cast<float>(keys_[j + 1].frame),
                                                  static_cast<float>(keys_[j + 1].value)};
    // Taken from the key itself and not from p0, because a float cannot hold every 32-bit integer
    // exactly.
    const V v0 = j - 1 == 0 ? k1.value : keys_[j - 2].value;
    // The scan keeps p1.frame < frame <= p2.frame, so d lies in (0, 1].
    const float d = (frame - p1.frame) / (p2.frame - p1.frame);
    // The key at the segment's start decides the curve of the whole segment.
    const auto curve = static_cast<D2aCurve>(k1.curve);
    if (curve == D2aCurve::Linear) {
      if constexpr (std::is_same_v<V, float>) {
        return linearValue(p1, p2, d);
      } else {
        // Subtracted in 64 bits, since 2000000000 minus -2000000000 does not fit in 32.
        const float delta = static_cast<float>(std::int64_t{k2.value} - std::int64_t{k1.value});
        // The fraction is cut off, not rounded: from 0 to 10 at d = 0.25 the result is 2.
        return math::truncateSaturated(static_cast<float>(k1.value) + delta * d);
      }
    }
    if (curve == D2aCurve::CatmullRom) {
      if constexpr (std::is_same_v<V, float>) {
        return catmullRomValue(p0, p1, p2, p3, d);
      } else {
        return math::truncateSaturated(catmullRomValue(p0, p1, p2, p3, d));
      }
    }
    // Runs one key behind: with values 5, 7, 9 at frames 0, 10, 20, frame 12 gives 5 and frame 16
    // gives 7.
    if (curve == D2aCurve::HalfStep) return d < 0.5f ? v0 : k1.value;
    // The scan never lets frame pass p2.frame, so the next value appears only exactly on its key.
    if (curve == D2aCurve::Hold) return frame >= p2.frame ? k2.value : k1.value;
    return V{};
  }
}

// The member bodies are visible only in this source file, so another value type needs its own line
// here to link.
template class D2aKeyList<float>;
template class D2aKeyList<std::int32_t>;
template class D2aKeyList<SimpleStringWide>;

}  // namespace ovn
