#pragma once
// The system family of event commands. Built so far: the sacred wall's
// command ("gadget_setShild"), which raises (active) or breaks the wall of
// a name: 40081 {ints: name id of the wall's name; bytes: active}. The
// command base's life cycle, the script binding and the family's other
// commands come with the event command library.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class EventCommandSystem_SetActiveSheild_Imple {
public:
  static constexpr std::int32_t kCodeSacredWall = 40081;
  static constexpr std::int32_t kCategoryMask = 4;

  // A null name is the empty name (id 0).
  EventCommandSystem_SetActiveSheild_Imple(const char* gadgetName, bool active);
  virtual ~EventCommandSystem_SetActiveSheild_Imple() = default;

  // Posts 40081 for local delivery.
  virtual void start();

  std::uint32_t gadgetNameId_ = 0;
  bool active_ = false;
};

}  // namespace vask
