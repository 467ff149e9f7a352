/*
 * Stores event arguments as lists of values kept apart by type and finds them again by a pair of
 * numbers. Positions count per type: adding an int, a float and another int fills int positions 0
 * and 1 and float position 0. CommandArgumentList owns heap copies of such lists. Its add asks
 * find first, which keeps the pairs unique, while copyFrom and the destructor go through clear to
 * free the old copies.
 */
#include "game/event/runtime/command_argument.h"

namespace vask {
namespace {

// Replaces own as a whole, not item by item: {1, 2} copied from {7} becomes {7}, and from an empty
// list stays {1, 2}.
template <class T>
void copyIfAny(ovn::SimpleVector<T>& own, const ovn::SimpleVector<T>& other) {
  if (other.count() == 0) return;
  own.clear();
  own.reserve(other.count());
  for (const T& item : other) own.push(item);
}

}  // namespace

CommandValueList::CommandValueList() {
  ints_.setGrowth(2.0f);
  floats_.setGrowth(2.0f);
  pointers_.setGrowth(2.0f);
  vectors_.setGrowth(2.0f);
  matrices_.setGrowth(2.0f);
  strings_.setGrowth(2.0f);
  wideStrings_.setGrowth(2.0f);
  flags_.setGrowth(2.0f);
  objects_.setGrowth(2.0f);
}

// Delegates to the default constructor so that the growth settings are in place before copyFrom
// pushes.
CommandValueList::CommandValueList(const CommandValueList& other) : CommandValueList() { copyFrom(other); }

CommandValueList& CommandValueList::operator=(const CommandValueList& other) {
  if (this != &other) {
    // copyFrom skips lists that are empty in other, so without this clear old values would survive
    // the assignment. The self test comes first because the clear would empty the source too.
    clear();
    copyFrom(other);
  }
  return *this;
}

void CommandValueList::clear() {
  ints_.clear();
  floats_.clear();
  pointers_.clear();
  vectors_.clear();
  matrices_.clear();
  strings_.clear();
  wideStrings_.clear();
  flags_.clear();
  objects_.clear();
  set_ = 0;
}

void CommandValueList::copyFrom(const CommandValueList& other) {
  if (this == &other) return;
  copyIfAny(ints_, other.ints_);
  copyIfAny(floats_, other.floats_);
  copyIfAny(pointers_, other.pointers_);
  copyIfAny(vectors_, other.vectors_);
  copyIfAny(matrices_, other.matrices_);
  copyIfAny(strings_, other.strings_);
  copyIfAny(wideStrings_, other.wideStrings_);
  copyIfAny(flags_, other.flags_);
  copyIfAny(objects_, other.objects_);
  set_ = other.set_;
}

void CommandValueList::addInt(std::int32_t value) {
  ints_.push(value);
  set_ = 1;
}
void CommandValueList::addFloat(float value) {
  floats_.push(value);
  set_ = 1;
}
void CommandValueList::addPointer(void* pointer) {
  pointers_.push(pointer);
  set_ = 1;
}
void CommandValueList::addVector(const ovn::math::Vector4& vector) {
  vectors_.push(vector);
  set_ = 1;
}
void CommandValueList::addMatrix(const ovn::math::Matrix4& matrix) {
  matrices_.push(matrix);
  set_ = 1;
}
void CommandValueList::addString(const ovn::SimpleString& text) {
  strings_.push(text);
  set_ = 1;
}
void CommandValueList::addString(const char* text) {
  ovn::SimpleString copy;
  // Null still pushes an entry, so positions stay in step with the calls: null, then "a", puts "a"
  // at position 1.
  if (text && text[0] != '\0') copy.assignCStr(text);
  addString(copy);
}
void CommandValueList::addWideString(const ovn::SimpleStringWide& text) {
  wideStrings_.push(text);
  set_ = 1;
}
void CommandValueList::addWideString(const char16_t* text) {
  ovn::SimpleStringWide copy;
  if (text && text[0] != u'\0') copy.assignCStr(text);
  addWideString(copy);
}
void CommandValueList::addBool(bool flag) {
  flags_.push(flag ? 1 : 0);
  set_ = 1;
}
void CommandValueList::addObject(void* object) {
  objects_.push(object);
  set_ = 1;
}

// A position of -1 becomes 4294967295 in inRange and so lies past the end.
std::int32_t CommandValueList::getInt(std::int32_t i) const { return inRange(i, ints_.count()) ? ints_[i] : 0; }
float CommandValueList::getFloat(std::int32_t i) const { return inRange(i, floats_.count()) ? floats_[i] : 0.0f; }
void* CommandValueList::getPointer(std::int32_t i) const {
  return inRange(i, pointers_.count()) ? pointers_[i] : nullptr;
}
ovn::math::Vector4 CommandValueList::getVector(std::int32_t i) const {
  return inRange(i, vectors_.count()) ? vectors_[i] : ovn::math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}
ovn::math::Matrix4 CommandValueList::getMatrix(std::int32_t i) const {
  return inRange(i, matrices_.count()) ? matrices_[i] : ovn::math::matrixIdentity();
}
// The pointer leads into the stored string: use it before the list is cleared or copied over.
const char* CommandValueList::getString(std::int32_t i) const {
  return inRange(i, strings_.count()) ? strings_[i].c_str() : nullptr;
}
const char16_t* CommandValueList::getWideString(std::int32_t i) const {
  return inRange(i, wideStrings_.count()) ? wideStrings_[i].c_str() : nullptr;
}
bool CommandValueList::getBool(std::int32_t i) const { return inRange(i, flags_.count()) && flags_[i] != 0; }
void* CommandValueList::getObject(std::int32_t i) const {
  return inRange(i, objects_.count()) ? objects_[i] : nullptr;
}

CommandArgumentList::CommandArgumentList() { arguments_.setGrowth(2.0f); }

void CommandArgumentList::add(std::int32_t kind, std::int32_t index, const CommandValueList& values) {
  if (find(kind, index)) return;
  // If the allocation gives null nothing is appended, and find goes on returning null for the
  // pair.
  if (CommandArgument* argument = new ("CommandArgument") CommandArgument(kind, index, values)) {
    arguments_.push(argument);
  }
}

void CommandArgumentList::copyFrom(const CommandArgumentList& other) {
  // Without this test clear would delete the arguments about to be copied.
  if (this == &other) return;
  clear();
  // No duplicate test is needed: add and copyFrom alone fill a list, so other's pairs are already
  // unique.
  for (const CommandArgument* argument : other.arguments_) {
    CommandArgument* copy = new ("CommandArgument") CommandArgument(argument->kind(), argument->index(), argument->values());
    if (copy) arguments_.push(copy);
  }
}

void CommandArgumentList::clear() {
  for (CommandArgument* argument : arguments_) delete argument;
  arguments_.clear();
}

// The result points into the heap argument, not into the vector, so later add calls leave it
// valid; clear, copyFrom and the destructor end its life.
const CommandValueList* CommandArgumentList::find(std::int32_t kind, std::int32_t index) const {
  for (const CommandArgument* argument : arguments_) {
    if (argument->kind() == kind && argument->index() == index) return &argument->values();
  }
  return nullptr;
}

}  // namespace vask
