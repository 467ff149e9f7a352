#pragma once
// The name hash of the model data: the GPU resource table stores it for its
// entry names and its own name, and the strings block of a scene graph for
// each of its strings.
//
// Threads: no state; any thread.

#include <cstdint>

namespace ovn {

// Over the bytes of text up to its terminator, each taken as a signed byte
// c: T = ((c * 0x11763) ^ A) + B; B = A; A = T below 0x80000000, else
// T - 0x7FFFFFFF (all modulo 2^32), from A = 0x12A3FE2D, B = 0x38ABE8F9.
// The result is A: "" gives 0x12A3FE2D, "abc" 0x292308CF. Stored in model
// files, so the value must never change. A null text hashes as "".
std::uint32_t resourceNameHash(const char* text);

}  // namespace ovn
