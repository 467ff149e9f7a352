#pragma once
// D2aVariableTable: every variable group of one D2a layout, listed by kind
// (float, position, UV, colour, string, int), in the order they were added.
// It evaluates the whole layout at a frame, lets game code override a
// group's frame-0 keys by name id, and finds single channel values by
// dotted name for the layout's formulas.
//
// The table holds pointers only: the groups belong to the objects and the
// layout data, which add them when they are set up and remove them when
// they are cleaned up. The same name id may be listed more than once; the
// lookups take the first.
//
// Lookups by name id go through an index of each kind's first group per
// name id, made again at the first lookup after the lists changed, so a
// layout's formulas bind in time linear in its groups. A listed group's name
// id is fixed before the first lookup that could see it (the readers set the
// ids, then compile the formulas).
//
// The setters change keys, not current values: a change shows at the next
// evaluateAll. A name id that matches no group, a channel outside the
// group, or a group without a key at frame 0 changes nothing.
//
// Threads: the owning D2a task's phases; no lock (a lookup may remake the
// index, so lookups never run on two threads at once).

#include <cstdint>
#include <unordered_map>

#include "engine/core/simple_vector.h"
#include "engine/text/d2a_variable.h"

namespace ovn {

class D2aVariableTable {
public:
  // Formula names are copied into a buffer of this size, terminator
  // included: a name of kNameCapacity characters or more finds nothing.
  static constexpr std::uint32_t kNameCapacity = 128;

  D2aVariableTable() = default;
  D2aVariableTable(const D2aVariableTable&) = delete;
  D2aVariableTable& operator=(const D2aVariableTable&) = delete;

  // Room for that many entries in each list (the file's group counts);
  // negative counts reserve nothing.
  void reserve(std::int32_t floats, std::int32_t positions, std::int32_t uvs, std::int32_t colors,
               std::int32_t strings, std::int32_t ints);

  // Appends the group to the list of its kind; null is ignored.
  template <class V, std::int32_t N, D2aVarKind K>
  void add(D2aVariable<V, N, K>* group) {
    if (!group) return;
    listOf<K>().push(group);
    indexed_ = false;
    evaluated_ = false;
  }
  // Removes the last entry equal to the group (an owner lists each of its
  // groups once), later entries moving down one place; a group not listed
  // is ignored. The search starts at the end, so groups removed in the
  // reverse of their order cost one step each.
  template <class V, std::int32_t N, D2aVarKind K>
  void remove(D2aVariable<V, N, K>* group) {
    auto& list = listOf<K>();
    for (std::uint32_t i = list.count(); i-- > 0;) {
      if (list[i] == group) {
        list.eraseAt(i);
        indexed_ = false;
        evaluated_ = false;
        return;
      }
    }
  }

  // Every listed group's current values at frame: numeric channels through
  // D2aKeyList::evaluate, strings from their first key (the empty text
  // without one; a text is copied only when it changed).
  void evaluateAll(float frame);
  // evaluateAll, unless the last evaluation of the table was made here
  // with the same groups listed, no key list has counted an edit since
  // (D2aKeyEdits), and the frame is the same (bit for bit) or one at which
  // every channel gives what it gave at that evaluation's frame (no channel
  // has the two frames on different sides of one of its keys, or either
  // between its first and last key): the current values are then already
  // those of the frame. True when it evaluated. An evaluateAll in between
  // makes the next call evaluate.
  bool evaluateChanged(float frame);

  // The frame-0 key of one channel of the first group with that name id:
  // position channels 0 to 4 (x, y, w, h, pri), UV 0 to 3, colour 0 to 3
  // (a, r, g, b; values 0 to 255).
  void setPositionChannel(std::uint32_t nameId, float value, std::int32_t channel);
  void setUvChannel(std::uint32_t nameId, float value, std::int32_t channel);
  void setColorChannel(std::uint32_t nameId, float value, std::int32_t channel);
  // The text of the frame-0 key of the first string group with that name
  // id; null sets the empty text.
  void setString(std::uint32_t nameId, const char16_t* text);

  // The current value that a dotted name names, or null. The base is the
  // name up to its last "." (the whole name without one), the suffix the
  // rest from that "." on. A position suffix finds the channel of the first
  // position group of the base's name id; else a UV suffix a UV group's,
  // else a colour suffix a colour group's; else, whatever the suffix, the
  // first float group of that name id. Int and string groups are never
  // found. Null for a null name or one of kNameCapacity characters or more.
  float* findValue(const char* name) const;

  const SimpleVector<D2aVarFloat*>& floats() const { return floats_; }
  const SimpleVector<D2aVarPos*>& positions() const { return positions_; }
  const SimpleVector<D2aVarUv*>& uvs() const { return uvs_; }
  const SimpleVector<D2aVarColor*>& colors() const { return colors_; }
  const SimpleVector<D2aVarString*>& strings() const { return strings_; }
  const SimpleVector<D2aVarInt*>& ints() const { return ints_; }

private:
  template <D2aVarKind K>
  auto& listOf() {
    if constexpr (K == D2aVarKind::Float) {
      return floats_;
    } else if constexpr (K == D2aVarKind::Position) {
      return positions_;
    } else if constexpr (K == D2aVarKind::Uv) {
      return uvs_;
    } else if constexpr (K == D2aVarKind::Color) {
      return colors_;
    } else if constexpr (K == D2aVarKind::String) {
      return strings_;
    } else {
      return ints_;
    }
  }

  // Each kind's first group per name id; valid while indexed_.
  void index() const;
  mutable std::unordered_map<std::uint32_t, D2aVarFloat*> floatIndex_;
  mutable std::unordered_map<std::uint32_t, D2aVarPos*> positionIndex_;
  mutable std::unordered_map<std::uint32_t, D2aVarUv*> uvIndex_;
  mutable std::unordered_map<std::uint32_t, D2aVarColor*> colorIndex_;
  mutable std::unordered_map<std::uint32_t, D2aVarString*> stringIndex_;
  mutable bool indexed_ = false;
  void evaluateValues(float frame);
  // evaluateValues of the channels listed as moving by the last one.
  void evaluateMovingValues(float frame);
  template <class Still>
  void keepStillFrames(const Still& still);
  // The channels of more than one key at the last evaluateValues, with
  // where their values go; valid while evaluated_ and no key list edit was
  // counted since.
  struct MovingFloat {
    const D2aKeyList<float>* channel;
    float* value;
  };
  struct MovingInt {
    const D2aKeyList<std::int32_t>* channel;
    std::int32_t* value;
  };
  SimpleVector<MovingFloat> movingFloats_;
  SimpleVector<MovingInt> movingInts_;
  // What the last evaluateChanged that evaluated saw: the frame's bits and
  // the edit count before it evaluated; valid while evaluated_.
  std::uint32_t evaluatedFrame_ = 0;
  std::uint64_t evaluatedEdits_ = 0;
  bool evaluated_ = false;
  // The frames at which the last evaluation's values hold (evaluateValues'
  // StillFrames): at most stillUpTo_, at least stillFrom_ and more than
  // stillAbove_, unless some channel was moving.
  float stillUpTo_ = 0.0f;
  float stillFrom_ = 0.0f;
  float stillAbove_ = 0.0f;
  bool stillMoving_ = true;

  SimpleVector<D2aVarFloat*> floats_;
  SimpleVector<D2aVarPos*> positions_;
  SimpleVector<D2aVarUv*> uvs_;
  SimpleVector<D2aVarColor*> colors_;
  SimpleVector<D2aVarString*> strings_;
  SimpleVector<D2aVarInt*> ints_;
};

}  // namespace ovn
