#pragma once
// D2aKeyList<V>: the key frames of one animated channel of a D2a layout,
// evaluated at the layout's current frame.
//
// V is float (positions, sizes, colours 0 to 255, rotations in degrees, UV,
// shadows, text-animation parameters), std::int32_t (blend types, message
// appearance kind and end frame) or SimpleStringWide (message texts).
//
// Keys stand in ascending frame order as the readers deliver them; the list
// neither sorts nor checks the order. Evaluation is defined for any order
// and any frame: an unsorted list still picks one segment whose first key
// lies before the frame and whose last key lies at or after it.
//
// Ownership: a list either owns its array (allocate, tag "D2aKeyList", from
// the current allocator) or shares keys that another owner keeps alive
// (shareKeys: the layout data's key pools). clear and the destructor free
// only an owned array. A copy keeps the kind: a copy of an owning list owns
// a copy of the keys (empty when that allocation fails), a copy of a shared
// list shares the same keys; a move hands the array over.
//
// Edits: every change a list can make to its keys (allocate, clear,
// shareKeys, setValue, a copy or move into it) and every hand-out of a
// writable key (the non-const keyAt and findKey) counts one edit on a
// counter that all lists share (D2aKeyEdits), so that an evaluation can
// tell that no key of any list may have changed since it last ran. Reads
// through a const list count nothing.
//
// Threads: the owning D2a task's phases; no lock (the edit counter is
// atomic: tasks draw on two threads at once).

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "engine/core/simple_string_wide.h"

namespace ovn {

// The interpolation of the segment that begins at a key (`curve`). Any other
// stored value makes its segment evaluate to 0.
enum class D2aCurve : std::int32_t { Linear = 0, CatmullRom = 1, HalfStep = 2, Hold = 3 };

// The edits of every D2aKeyList: a count that only grows. Equal counts
// read at two times mean that no list changed or handed out a writable key
// between them.
class D2aKeyEdits {
public:
  static std::uint64_t count() { return count_.load(std::memory_order_acquire); }
  static void note() { count_.fetch_add(1, std::memory_order_acq_rel); }

private:
  inline static std::atomic<std::uint64_t> count_{0};
};

template <class V>
struct D2aKey {
  std::int32_t frame = 0;
  V value{};
  std::int32_t curve = 0;
};

template <class V>
class D2aKeyList {
public:
  D2aKeyList() = default;
  D2aKeyList(const D2aKeyList& other) { copyFrom(other); }
  D2aKeyList& operator=(const D2aKeyList& other) {
    if (this != &other) copyFrom(other);
    return *this;
  }
  D2aKeyList(D2aKeyList&& other) noexcept { takeFrom(other); }
  D2aKeyList& operator=(D2aKeyList&& other) noexcept {
    if (this != &other) takeFrom(other);
    return *this;
  }
  ~D2aKeyList() { clear(); }

  // Replaces the keys by an owned array of count zeroed keys (frame 0, value
  // 0 or the empty text, curve 0). A count below 1, or an allocation that
  // fails, leaves the list empty.
  void allocate(std::int32_t count);
  // Frees an owned array; forgets shared keys. The count becomes 0.
  void clear();
  // Points the list at count keys owned elsewhere (a key pool); a null
  // pointer or a count below 1 leaves it empty.
  void shareKeys(D2aKey<V>* keys, std::int32_t count);

  std::int32_t count() const { return count_; }
  bool ownsKeys() const { return owned_; }
  // Null for an index outside 0 to count - 1. The writable form counts an
  // edit.
  const D2aKey<V>* keyAt(std::int32_t index) const {
    return index >= 0 && index < count_ ? keys_ + index : nullptr;
  }
  D2aKey<V>* keyAt(std::int32_t index) {
    D2aKeyEdits::note();
    return index >= 0 && index < count_ ? keys_ + index : nullptr;
  }
  // The last key whose frame is at or below frame, scanning from key 0 and
  // stopping at the first key past it; null when the list is empty or its
  // first key stands after frame. The writable form counts an edit.
  const D2aKey<V>* findKey(std::int32_t frame) const;
  D2aKey<V>* findKey(std::int32_t frame) {
    D2aKeyEdits::note();
    return const_cast<D2aKey<V>*>(static_cast<const D2aKeyList&>(*this).findKey(frame));
  }
  // Sets the value of the first key standing exactly at frame; its frame
  // and curve stay. Nothing when no key stands there; an edit is counted
  // only when the value changes.
  void setValue(std::int32_t frame, const V& value);
  // Sets the value of key index (frame and curve stay); nothing for an
  // index outside the keys. An edit is counted only when the value
  // changes (bit for bit; a text by its characters).
  void setValueAt(std::int32_t index, const V& value);

  // The value at a frame: 0 without keys, the first or last key's value
  // before the first or from the last key on, otherwise the segment's curve.
  // Int lists interpolate in float and truncate toward zero, saturating at
  // the int32 limits (a NaN gives 0). String lists are not evaluated by
  // frame: their value is the first key's text at every frame, the empty
  // text without keys.
  V evaluate(float frame) const {
    if constexpr (std::is_same_v<V, SimpleStringWide>) {
      return evaluateBetween(frame);
    } else {
      // The cases without a curve, inline: most channels hold one key or
      // stand past their last.
      if (count_ == 0) return V{};
      if (count_ == 1 || frame <= static_cast<float>(keys_[0].frame)) return keys_[0].value;
      if (frame >= static_cast<float>(keys_[count_ - 1].frame)) return keys_[count_ - 1].value;
      return evaluateBetween(frame);
    }
  }

private:
  // evaluate for a frame strictly between the first and the last key (or a
  // NaN frame); a string list's first text.
  V evaluateBetween(float frame) const;

  void copyFrom(const D2aKeyList& other);
  void takeFrom(D2aKeyList& other) noexcept;

  D2aKey<V>* keys_ = nullptr;
  std::int32_t count_ = 0;
  bool owned_ = false;
};

extern template class D2aKeyList<float>;
extern template class D2aKeyList<std::int32_t>;
extern template class D2aKeyList<SimpleStringWide>;

}  // namespace ovn
