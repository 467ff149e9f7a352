#pragma once
// JSON texts for the tests, the fuzz seeds and the benchmark.

#include <cstdint>
#include <string>

namespace ovn::test {

// depth nested arrays, "[[...]]"; left open (no closing brackets) when
// closed is false.
std::string nestedJsonArrays(std::uint32_t depth, bool closed = true);

// depth nested objects, {"a":{"a":...{}}}.
std::string nestedJsonObjects(std::uint32_t depth);

// A document of game-like records of every kind of value (objects, arrays,
// strings with escapes, integers, reals with two decimals, bools, null), at
// least minBytes long when written compact. The same seed gives the same
// text. Reals have two decimals, so the engine writes them back unchanged.
std::string jsonRecords(std::uint64_t minBytes, std::uint32_t seed = 1);

}  // namespace ovn::test
