#pragma once
// NpBasic: the basic network-platform object, which holds the player's
// online name. The network task creates it in its constructor and deletes it
// in its destructor. On this platform its status is always 1 (success),
// chat is never restricted and the platform transfer object never exists.
//
// Threads: MainThread.

#include <cstdint>

namespace ovn {

class NpBasic {
public:
  static constexpr std::int32_t kNameSize = 65;
  using Callback = void (*)(void* argument);

  // Nothing when an instance exists; the callback is not used here.
  static void createInstance(Callback callback);
  static void destroyInstance();
  static NpBasic* getInstance();

  std::int32_t status() const { return 1; }
  bool isChatRestricted() const { return false; }
  // Zeroes the name field and copies at most 64 characters of text.
  void setUserName(const char* text);
  const char* userName() const { return userName_; }
  // Closes and clears the platform transfer object when it exists (never
  // here).
  void releaseObject();
  bool hasTransferObject() const { return transferObject_ != nullptr; }

private:
  NpBasic() = default;
  ~NpBasic() = default;

  char userName_[kNameSize] = {};
  void* transferObject_ = nullptr;
};

}  // namespace ovn
