#pragma once
// The check of a precompiled Lua 5.2 chunk before the script host loads it.
//
// Lua loads binary chunks without verifying them: a damaged ".luac" file
// can make its reader write past a function's arrays and its code read and
// write past a function's registers, constants and upvalues. So the host
// loads a binary chunk only after this check has read the whole chunk
// within its bytes and found it well formed:
// - the header of this build's chunks (Lua 5.2, little-endian, 4-byte int
//   and instruction, 8-byte size_t and double);
// - every function within the bytes, nested at most kMaxChunkNesting deep, its
//   counts not negative, its parameters within its registers, its line
//   information one entry per instruction or none, at most one upvalue name
//   per upvalue, constants of the four types a chunk holds;
// - the main function with exactly one upvalue (its environment);
// - each nested function's upvalues naming a register or an upvalue of the
//   function that makes it;
// - every instruction a known opcode whose registers, register ranges,
//   constants, upvalues, nested functions and jump targets lie inside its
//   function; an instruction that needs a follower (a comparison or test
//   before its jump, a generic for's call before its loop, a constant or
//   list index in an extra argument) has it; the code ends with a return,
//   so execution never runs past it;
// - every list store (SETLIST, which takes its register for a table without
//   looking) filling the table its constructor just made: the last write of
//   that register before it is the constructor's NEWTABLE, and no jump from
//   outside lands between them.
// A chunk that fails is not loaded at all. The check only reads the bytes:
// it allocates nothing and calls no Lua function.
//
// This catches damage (cut, overwritten or flipped bytes), not a chunk
// crafted to break the virtual machine's assumptions in ways the operands
// cannot show; the chunks remain the game's own files.
//
// Threads: any thread.

#include <cstddef>

namespace ovn {

// Nested functions deeper than this are refused.
inline constexpr int kMaxChunkNesting = 100;

// True when data[0, size) is a well-formed binary chunk as above.
bool isWellFormedBinaryChunk(const char* data, std::size_t size);

}  // namespace ovn
