#pragma once
// A short list of numbers to avoid when picking one (effect variants that
// should not repeat on screen at once).
//
// Threads: the owner's.

#include <cstdint>
#include <vector>

namespace vask {

class UsedNumberList {
public:
  void add(std::int32_t value) { values_.push_back(value); }
  void clear() { values_.clear(); }
  std::uint32_t count() const { return static_cast<std::uint32_t>(values_.size()); }
  // The value is not listed (true for an empty list).
  bool isFree(std::int32_t value) const;
  // The first free number after value, wrapping from above high to low,
  // within tries further steps; -1 when none was found.
  std::int32_t nextFree(std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t tries) const;

private:
  std::vector<std::int32_t> values_;
};

}  // namespace vask
