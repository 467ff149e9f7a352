#pragma once
// D2aNetworkStatus: the network status view of the online menus over a
// layout of its owner's (not owned), one at a time. Its close puts it in
// its state 5 and marks it closing. It drives no layout yet: the states'
// animations come with the online menus' screens.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aNetworkStatus {
public:
  static constexpr std::int32_t kStateClose = 5;

  // Made (tag "D2aNetworkStatus::setTask") over layout unless one exists;
  // returns the instance.
  static D2aNetworkStatus* setTask(ovn::D2aTask* layout);
  static D2aNetworkStatus* getInstance();
  static void destroyInstance();

  void close();
  bool isClosing() const { return closing_; }
  std::int32_t state() const { return state_; }
  ovn::D2aTask* layout() const { return layout_; }

private:
  explicit D2aNetworkStatus(ovn::D2aTask* layout) : layout_(layout) {}

  ovn::D2aTask* layout_;
  std::int32_t state_ = 0;
  bool closing_ = false;
};

}  // namespace vask
