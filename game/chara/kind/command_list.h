#pragma once
// CommandList: the kind ids of the heroes the player can select, in roster
// order. Menus ask it whether a hero may be chosen; the loading screen asks
// it which heroes its tips and pictures may show.
//
// The roster is the save data's list of playable characters
// (playableCharaIdAt); only main heroes (1 to 30) are listed, in its order.
//
// Without the singleton every hero may be chosen (contains is true) and the
// list is empty.
//
// Threads: created and destroyed by the boot and the shutdown on MainThread;
// read from the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class CommandList {
public:
  // Creates the singleton (tag "CommandList::instance_", heap 0) unless it
  // exists, then fills it; returns it.
  static CommandList* createInstance();
  static void destroyInstance();
  static CommandList* getInstance();

  // 0 without the singleton.
  static std::int32_t count();
  // -1 outside 0..count - 1 or without the singleton.
  static std::int32_t idAt(std::int32_t index);
  // True without the singleton; else whether the list holds id.
  static bool contains(std::int32_t id);

  // Clears the list, then appends the main heroes (1 to 30) among the
  // roster's ids 0..count - 1 in order; createInstance fills it from the
  // save data's roster.
  void fill(std::int32_t count, std::int32_t (*rosterIdAt)(std::int32_t index));

private:
  CommandList() = default;

  ovn::SimpleVector<std::int32_t> heroes_;
};

}  // namespace vask
