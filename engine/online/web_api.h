#pragma once
// WebApi: the middle library's web service for online play.
//
// This system reaches no web service: every operation answers a fixed value.
// Those values matter because the game branches on them: the service never
// has an error pending (queryA false), so the online game task never ends a
// match for it (its code query answers -1); a request fails (-1) and leaves
// its result as it was; the item list is always empty.
//
// Threads: MainThread only (the online game task creates it when a network
// game starts and destroys it at its end).

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace jux {

class WebApi {
public:
  // Makes the instance (tag "WebApi", current allocator) unless it exists.
  static void createInstance();
  static void destroyInstance();
  // Null while none exists.
  static WebApi* getInstance();

  // A network game starts / ends: -1.
  std::int32_t begin() { return -1; }
  std::int32_t end() { return -1; }
  // An error is pending: false.
  bool queryA() const { return false; }
  // The pending error's code: -1.
  std::int32_t queryB() const { return -1; }
  bool queryC() const { return false; }
  std::int32_t queryD() const { return -1; }
  // A request (the room sequence's): -1, result untouched.
  std::int32_t request(std::int32_t&, const char*) { return -1; }
  std::int32_t count() const { return 0; }
  // Clears the pending error: nothing.
  void clear() {}
  ovn::SimpleVector<std::uint8_t>& items() { return items_; }
  const ovn::SimpleVector<std::uint8_t>& items() const { return items_; }

private:
  ovn::SimpleVector<std::uint8_t> items_;
};

}  // namespace jux
