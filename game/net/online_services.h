#pragma once
// The platform's per-user online storage (the penalty counter) that the
// online game task polls. Desktop systems have none: it is an interface
// whose instance a platform layer (or a test) installs; while none is
// installed the task skips what needs it.
//
// Threads: installed, called and removed on the task tree's thread.

#include <cstdint>

namespace vask {

class OnlineStorage {
public:
  static OnlineStorage* getInstance();
  // Installs the service (null removes it).
  static void setInstance(OnlineStorage* storage);

  virtual ~OnlineStorage() = default;
  // Asks for the stored counter of key; false when the request cannot start.
  virtual bool request(const char* key) = 0;
  // Adds delta to the stored counter of key; false when it cannot start.
  virtual bool add(const char* key, std::int64_t delta) = 0;
  virtual bool busy() const = 0;
  // The last reply: failed, its kind (1: a stored value) and the value.
  virtual bool failed() const = 0;
  virtual std::int32_t replyKind() const = 0;
  virtual std::int64_t value() const = 0;
  virtual void cancel() = 0;
};


}  // namespace vask
