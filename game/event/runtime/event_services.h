#pragma once
// EventServices: what the event runtime asks of the floors above it (the
// pause screen, the loading screen, the area loader, the game task). The
// composition root (game/game_start.cpp) installs the table; each question
// has its absent answer while no table or no entry is installed.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

struct EventServices {
  // The pause task has a pause requested under any bit of mask.
  bool (*isPauseRequested)(std::uint32_t mask) = nullptr;
  // The pause task has a pause active under any bit of mask.
  bool (*isPausedBy)(std::uint32_t mask) = nullptr;
  // Something waits this frame (the loading screen's wait indicator).
  void (*pingWait)() = nullptr;
  // The area loader exists.
  bool (*areaLoaderExists)() = nullptr;
  // The area of that name id is loaded and ready.
  bool (*isAreaReady)(std::uint32_t nameId) = nullptr;
  // The game task exists; sets or clears bit n of its flag mask.
  bool (*gameTaskExists)() = nullptr;
  void (*setGameFlag)(std::int32_t n) = nullptr;
  void (*clearGameFlag)(std::int32_t n) = nullptr;
};

// Installs (null removes) the table; not owned.
void setEventServices(const EventServices* services);
const EventServices* getEventServices();

// The questions with their absent answers.
namespace event_services {
bool isPauseRequested(std::uint32_t mask);  // false
bool isPausedBy(std::uint32_t mask);        // false
void pingWait();
bool areaLoaderExists();                     // false
bool isAreaReady(std::uint32_t nameId);      // false
bool gameTaskExists();                       // false
void setGameFlag(std::int32_t n);
void clearGameFlag(std::int32_t n);
}  // namespace event_services

}  // namespace vask
