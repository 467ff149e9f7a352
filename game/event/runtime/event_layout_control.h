#pragma once
// EventLayoutControl: the label operations of a layout event actor (a D2a
// layout an event overlays) as the UI commands reach them through
// EventActor::layoutControl. Nothing here; the layout kind answers them.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class EventLayoutControl {
public:
  virtual ~EventLayoutControl() = default;

  // The label on the object (the whole layout when null or empty): loop,
  // hide at its end, front layer and which match of the object's name.
  virtual void playSection(const char* /*label*/, const char* /*object*/, std::int32_t /*loop*/,
                           std::int32_t /*hideAtEnd*/, std::int32_t /*frontLayer*/, std::int32_t /*n*/) {}
  // Forgets the sections started on objects.
  virtual void clearSections() {}
};

}  // namespace vask
