#pragma once
// Event arguments: CommandValueList holds nine typed lists of values that
// the code starting an event hands to it; CommandArgument names one list by
// (kind, index); CommandArgumentList is an event's set of them, the first
// argument of a (kind, index) pair winning. What each pair means belongs to
// the commands that write and read it (the special event uses kind 10,
// index 11).
//
// Reads by position never fail: a position outside a list (compared
// unsigned, so a negative one too) reads 0, 0.0, null, the zero vector, the
// identity matrix or false. Strings are owned copies; a stored empty string
// reads back as "", not null. Pointers and objects are not owned.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/event/runtime/event_allocated.h"

namespace vask {

class CommandValueList {
public:
  CommandValueList();
  CommandValueList(const CommandValueList& other);
  CommandValueList& operator=(const CommandValueList& other);
  ~CommandValueList() = default;

  // Empties every list; the set flag becomes 0.
  void clear();
  // Every list that is not empty in other replaces this one's by a copy;
  // lists empty in other stay as they are; then the set flag is other's.
  void copyFrom(const CommandValueList& other);

  void addInt(std::int32_t value);
  void addFloat(float value);
  void addPointer(void* pointer);
  void addVector(const ovn::math::Vector4& vector);
  void addMatrix(const ovn::math::Matrix4& matrix);
  void addString(const ovn::SimpleString& text);
  // A null or empty text adds an empty string.
  void addString(const char* text);
  void addWideString(const ovn::SimpleStringWide& text);
  void addWideString(const char16_t* text);
  void addBool(bool flag);
  void addObject(void* object);

  std::int32_t getInt(std::int32_t i) const;
  float getFloat(std::int32_t i) const;
  void* getPointer(std::int32_t i) const;
  ovn::math::Vector4 getVector(std::int32_t i) const;
  ovn::math::Matrix4 getMatrix(std::int32_t i) const;
  const char* getString(std::int32_t i) const;
  const char16_t* getWideString(std::int32_t i) const;
  bool getBool(std::int32_t i) const;
  void* getObject(std::int32_t i) const;

  // 0 while nothing was added since the last clear, else 1.
  std::int32_t isSet() const { return set_; }
  std::uint32_t intCount() const { return ints_.count(); }
  std::uint32_t stringCount() const { return strings_.count(); }
  std::uint32_t vectorCount() const { return vectors_.count(); }

private:
  static bool inRange(std::int32_t i, std::uint32_t count) { return static_cast<std::uint32_t>(i) < count; }

  std::int32_t set_ = 0;
  ovn::SimpleVector<std::int32_t> ints_;
  ovn::SimpleVector<float> floats_;
  ovn::SimpleVector<void*> pointers_;
  ovn::SimpleVector<ovn::math::Vector4> vectors_;
  ovn::SimpleVector<ovn::math::Matrix4> matrices_;
  ovn::SimpleVector<ovn::SimpleString> strings_;
  ovn::SimpleVector<ovn::SimpleStringWide> wideStrings_;
  ovn::SimpleVector<std::uint8_t> flags_;
  ovn::SimpleVector<void*> objects_;
};

class CommandArgument : public EventAllocated {
public:
  // The values are copied.
  CommandArgument(std::int32_t kind, std::int32_t index, const CommandValueList& values)
      : kind_(kind), index_(index), values_(values) {}

  std::int32_t kind() const { return kind_; }
  std::int32_t index() const { return index_; }
  const CommandValueList& values() const { return values_; }

private:
  std::int32_t kind_;
  std::int32_t index_;
  CommandValueList values_;
};

class CommandArgumentList : public EventAllocated {
public:
  CommandArgumentList();
  ~CommandArgumentList() { clear(); }
  CommandArgumentList(const CommandArgumentList&) = delete;
  CommandArgumentList& operator=(const CommandArgumentList&) = delete;

  // Appends a copy of values as (kind, index) unless that pair exists (the
  // first values stay).
  void add(std::int32_t kind, std::int32_t index, const CommandValueList& values);
  // Deletes every own argument, then appends a copy of each of other's.
  void copyFrom(const CommandArgumentList& other);
  void clear();
  // The values of the first argument (kind, index), or null.
  const CommandValueList* find(std::int32_t kind, std::int32_t index) const;
  std::uint32_t count() const { return arguments_.count(); }

private:
  ovn::SimpleVector<CommandArgument*> arguments_;
};

}  // namespace vask
