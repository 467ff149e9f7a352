#include "engine/text/d2a_variable_table.h"

#include <cstring>
#include <utility>

#include "engine/core/name_id.h"

namespace ovn {
namespace {

template <class T>
void reserveList(SimpleVector<T>& list, std::int32_t count) {
  if (count > 0) list.reserve(static_cast<std::uint32_t>(count));
}

template <class Group>
void evaluateNumeric(const SimpleVector<Group*>& list, float frame) {
  for (Group* group : list) {
    for (std::int32_t c = 0; c < Group::kChannels; ++c) group->values[c] = group->channels[c].evaluate(frame);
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
  evaluateNumeric(floats_, frame);
  evaluateNumeric(positions_, frame);
  evaluateNumeric(uvs_, frame);
  evaluateNumeric(colors_, frame);
  for (D2aVarString* group : strings_) {
    const D2aKey<SimpleStringWide>* first = std::as_const(group->channels[0]).keyAt(0);
    const char16_t* text = first ? first->value.c_str() : u"";
    if (!group->values[0].equals(text)) group->values[0].assignCStr(text);
  }
  evaluateNumeric(ints_, frame);
}

bool D2aVariableTable::evaluateChanged(float frame) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &frame, sizeof frame);
  const std::uint64_t edits = D2aKeyEdits::count();
  if (evaluated_ && bits == evaluatedFrame_ && edits == evaluatedEdits_) return false;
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
