#include "engine/text/d2a_variable_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/core/name_id.h"

namespace ovn {
namespace {

template <class T>
void reserveList(SimpleVector<T>& list, std::int32_t count) {
  if (count > 0) list.reserve(static_cast<std::uint32_t>(count));
}

// The frames around an evaluated frame at which every channel evaluated
// gives what it gave there: a channel of one key or none is the same at
// every frame; one of more keys is while the frame stays at or before its
// first key, or past its first and at or after its last (the cases
// D2aKeyList::evaluate answers without its curve). Between them its value
// may change with the frame.
struct StillFrames {
  float upTo = std::numeric_limits<float>::infinity();  // at most
  float from = -std::numeric_limits<float>::infinity();  // at least
  float above = -std::numeric_limits<float>::infinity();  // more than
  bool moving = false;

  template <class V>
  void add(const D2aKeyList<V>& channel, float frame) {
    const std::int32_t count = channel.count();
    if (count < 2) return;
    const float first = static_cast<float>(channel.keyAt(0)->frame);
    const float last = static_cast<float>(channel.keyAt(count - 1)->frame);
    if (frame <= first) {
      upTo = std::min(upTo, first);
    } else if (frame >= last) {
      from = std::max(from, last);
      above = std::max(above, first);
    } else {
      moving = true;  // between the keys, or a NaN frame
    }
  }
};

// Every channel of the list evaluated; those of more than one key, whose
// values may differ at another frame, listed in moving.
template <class Group, class Moving>
void evaluateNumeric(const SimpleVector<Group*>& list, float frame, StillFrames& still, SimpleVector<Moving>& moving) {
  for (Group* group : list) {
    for (std::int32_t c = 0; c < Group::kChannels; ++c) {
      const auto& channel = std::as_const(group->channels[c]);
      group->values[c] = channel.evaluate(frame);
      still.add(channel, frame);
      if (channel.count() >= 2) moving.push(Moving{&channel, &group->values[c]});
    }
  }
}

template <class Moving>
void evaluateMoving(const SimpleVector<Moving>& moving, float frame, StillFrames& still) {
  for (const Moving& m : moving) {
    *m.value = m.channel->evaluate(frame);
    still.add(*m.channel, frame);
  }
}

template <class Group>
Group* findGroup(const std::unordered_map<std::uint32_t, Group*>& index, std::uint32_t nameId) {
  const auto found = index.find(nameId);
  return found == index.end() ? nullptr : found->second;
}

// Walked from the end, so the first group of a name id is the one kept.
template <class Group>
void indexList(const SimpleVector<Group*>& list, std::unordered_map<std::uint32_t, Group*>& index) {
  index.clear();
  index.reserve(list.count());
  for (std::uint32_t i = list.count(); i-- > 0;) index[list[i]->nameId] = list[i];
}

template <class Group>
void variableTableSetChannel(const std::unordered_map<std::uint32_t, Group*>& index, std::uint32_t nameId, float value,
                             std::int32_t channel) {
  if (channel < 0 || channel >= Group::kChannels) return;
  if (Group* group = findGroup(index, nameId)) group->channels[channel].setValue(0, value);
}

// The channel index of suffix (with its "."), or -1.
std::int32_t channelIndex(const char* suffix, const char* const* names, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (std::strcmp(suffix, names[i]) == 0) return i;
  }
  return -1;
}

constexpr const char* kPositionSuffixes[5] = {".x", ".y", ".w", ".h", ".pri"};
constexpr const char* kUvSuffixes[4] = {".u0", ".v0", ".u1", ".v1"};
constexpr const char* kColorSuffixes[4] = {".a", ".r", ".g", ".b"};

}  // namespace

void D2aVariableTable::reserve(std::int32_t floats, std::int32_t positions, std::int32_t uvs, std::int32_t colors,
                               std::int32_t strings, std::int32_t ints) {
  reserveList(floats_, floats);
  reserveList(positions_, positions);
  reserveList(uvs_, uvs);
  reserveList(colors_, colors);
  reserveList(strings_, strings);
  reserveList(ints_, ints);
}

void D2aVariableTable::index() const {
  if (indexed_) return;
  indexList(floats_, floatIndex_);
  indexList(positions_, positionIndex_);
  indexList(uvs_, uvIndex_);
  indexList(colors_, colorIndex_);
  indexList(strings_, stringIndex_);
  indexed_ = true;
}

void D2aVariableTable::evaluateAll(float frame) {
  evaluated_ = false;
  evaluateValues(frame);
}

void D2aVariableTable::evaluateValues(float frame) {
  StillFrames still;
  // Emptied, their room kept: a layout is evaluated again and again.
  movingFloats_.truncate(0);
  movingInts_.truncate(0);
  evaluateNumeric(floats_, frame, still, movingFloats_);
  evaluateNumeric(positions_, frame, still, movingFloats_);
  evaluateNumeric(uvs_, frame, still, movingFloats_);
  evaluateNumeric(colors_, frame, still, movingFloats_);
  for (D2aVarString* group : strings_) {
    const D2aKey<SimpleStringWide>* first = std::as_const(group->channels[0]).keyAt(0);
    const char16_t* text = first ? first->value.c_str() : u"";
    if (!group->values[0].equals(text)) group->values[0].assignCStr(text);
  }
  evaluateNumeric(ints_, frame, still, movingInts_);
  keepStillFrames(still);
}

void D2aVariableTable::evaluateMovingValues(float frame) {
  StillFrames still;
  evaluateMoving(movingFloats_, frame, still);
  evaluateMoving(movingInts_, frame, still);
  keepStillFrames(still);
}

template <class Still>
void D2aVariableTable::keepStillFrames(const Still& still) {
  stillUpTo_ = still.upTo;
  stillFrom_ = still.from;
  stillAbove_ = still.above;
  stillMoving_ = still.moving;
}

bool D2aVariableTable::evaluateChanged(float frame) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &frame, sizeof frame);
  const std::uint64_t edits = D2aKeyEdits::count();
  if (evaluated_ && edits == evaluatedEdits_) {
    if (bits == evaluatedFrame_) return false;
    // A layout whose channels rest between the two frames (most hold one
    // key each while their frame runs on) keeps its values.
    if (!stillMoving_ && frame <= stillUpTo_ && frame >= stillFrom_ && frame > stillAbove_) return false;
    // No key changed and no group came or went: only the channels of more
    // than one key can give other values at this frame (one of a single
    // key or none gives it at every frame, and the texts are their first
    // keys').
    evaluateMovingValues(frame);
    evaluatedFrame_ = bits;
    return true;
  }
  evaluateValues(frame);
  evaluatedFrame_ = bits;
  evaluatedEdits_ = edits;
  evaluated_ = true;
  return true;
}

void D2aVariableTable::setPositionChannel(std::uint32_t nameId, float value, std::int32_t channel) {
  index();
  variableTableSetChannel(positionIndex_, nameId, value, channel);
}

void D2aVariableTable::setUvChannel(std::uint32_t nameId, float value, std::int32_t channel) {
  index();
  variableTableSetChannel(uvIndex_, nameId, value, channel);
}

void D2aVariableTable::setColorChannel(std::uint32_t nameId, float value, std::int32_t channel) {
  index();
  variableTableSetChannel(colorIndex_, nameId, value, channel);
}

void D2aVariableTable::setString(std::uint32_t nameId, const char16_t* text) {
  index();
  D2aVarString* group = findGroup(stringIndex_, nameId);
  if (!group) return;
  D2aKeyList<SimpleStringWide>& channel = group->channels[0];
  for (std::int32_t i = 0; i < channel.count(); ++i) {
    const D2aKey<SimpleStringWide>* key = std::as_const(channel).keyAt(i);
    if (key->frame != 0) continue;
    // A key that already holds the text is not written (no edit counted).
    if (!key->value.equals(text ? text : u"")) channel.keyAt(i)->value.assignCStr(text);
    return;
  }
}

float* D2aVariableTable::findValue(const char* name) const {
  if (!name) return nullptr;
  const std::size_t length = strnlen(name, kNameCapacity);
  if (length >= kNameCapacity) return nullptr;
  char base[kNameCapacity];
  std::memcpy(base, name, length + 1);
  char* dot = std::strrchr(base, '.');
  const char* suffix = dot ? name + (dot - base) : "";
  if (dot) *dot = '\0';
  const std::uint32_t nameId = crc32String(base);
  index();
  const std::int32_t position = channelIndex(suffix, kPositionSuffixes, 5);
  if (position >= 0) {
    if (D2aVarPos* group = findGroup(positionIndex_, nameId)) return &group->values[position];
  }
  const std::int32_t uv = channelIndex(suffix, kUvSuffixes, 4);
  if (uv >= 0) {
    if (D2aVarUv* group = findGroup(uvIndex_, nameId)) return &group->values[uv];
  } else if (const std::int32_t color = channelIndex(suffix, kColorSuffixes, 4); color >= 0) {
    if (D2aVarColor* group = findGroup(colorIndex_, nameId)) return &group->values[color];
  }
  if (D2aVarFloat* group = findGroup(floatIndex_, nameId)) return &group->values[0];
  return nullptr;
}

}  // namespace ovn
