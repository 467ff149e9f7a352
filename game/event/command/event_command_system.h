#pragma once
// The system family of event commands: the sacred wall's command
// ("gadget_setShild"), which raises (active) or breaks the wall of a name:
// 40081 {ints: name id of the wall's name; bytes: active}. It has no
// command-base life cycle and no script binding, and is the family's only
// command.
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
