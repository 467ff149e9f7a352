#pragma once
// WebApi: the middle library's web service for online play.
//
// This system reaches no web service: every operation answers a fixed value.
// Those values matter because the game branches on them: the service never
// has an error pending (queryA false), so the online game task never ends a
// match for it (its code query answers -1).
//
// Threads: MainThread only (the online game task creates it when a network
// game starts and destroys it at its end).

#include <cstdint>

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
  // Clears the pending error: nothing.
  void clear() {}
};

}  // namespace jux
