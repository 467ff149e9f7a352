#pragma once
// EffectFileList: a list of effect files that game code builds and hands to
// EffectPool::addResidentFromList. Each item names one file (without
// extension) with its kind and whether its plays go on the slow draw layer;
// a name is listed once. Accessors by an index outside the items give the
// default item (empty name, both flags clear).
//
// Threads: built and read by one thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace vask {

class EffectFileList {
public:
  static constexpr std::uint64_t kNameCapacity = 64;

  struct Item {
    ovn::SimpleString name;
    std::uint32_t nameId = 0;
    std::uint8_t isPackage = 0;
    std::uint8_t slow = 0;
  };

  EffectFileList();
  EffectFileList(const EffectFileList&) = delete;
  EffectFileList& operator=(const EffectFileList&) = delete;

  // Becomes the container's name when not empty. A name of 64 characters or
  // more is refused (false, with a notice) and the list keeps its old one:
  // a cut name would look up another effect table.
  bool setName(const char* name);
  const char* name() const { return name_; }

  // Appends the file unless name is null or its name id is listed already.
  void add(const char* name, bool isPackage, bool slow);
  // Empties the list of files (the name stays).
  void clear() { items_.clear(); }

  std::int32_t count() const { return static_cast<std::int32_t>(items_.count()); }
  const Item& item(std::int32_t index) const;
  const char* itemName(std::int32_t index) const { return item(index).name.c_str(); }
  std::uint64_t itemNameLength(std::int32_t index) const { return item(index).name.length(); }
  bool isPackage(std::int32_t index) const { return item(index).isPackage != 0; }
  bool isSlow(std::int32_t index) const { return item(index).slow != 0; }

private:
  char name_[kNameCapacity] = {};
  ovn::SimpleVector<Item> items_;
  Item default_;
};

}  // namespace vask
