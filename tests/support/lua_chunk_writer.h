#pragma once
// Lua chunks for the script host's tests and fuzz seeds: text compiled with
// the real Lua 5.2 compiler and dumped as a binary chunk (lua_dump), the form
// of the game's ".luac" files. No bytes are written by hand.

#include <string>

namespace ovn::test {

// The binary chunk of source, compiled under chunkName; empty when source
// does not compile.
std::string compileLuaChunk(const std::string& source, const char* chunkName = "=test");

// A chunk that never ends on its own and copies ever more bytes: a loop
// whose step (a subnormal number) stops moving its index once the index
// has grown, appending the index's text to a string each time. These are
// the 321 bytes a fuzzer found hanging the host.
std::string runawayConcatChunk();

}  // namespace ovn::test
