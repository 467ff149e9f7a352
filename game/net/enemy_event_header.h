#pragma once
// The header of an enemy's event packet: byte 0 the enemy's network index
// (16 + n for network enemy n, NetMatching::netIndexOf), byte 1 a value of
// the packet's own. The rest of the packet belongs to its sender.
//
// Threads: reads the matching instance; the task tree's thread.

#include <cstddef>
#include <cstdint>

namespace vask {

class ActorBase;

inline constexpr std::size_t kEnemyEventHeaderSize = 2;

// Writes the two header bytes into buffer (size bytes). False, nothing
// written, when the buffer is null or shorter than the header, or when the
// actor has no network index (or one that does not fit a byte).
bool writeEnemyEventHeader(std::uint8_t* buffer, std::size_t size, const ActorBase* actor, std::uint8_t value);

}  // namespace vask
