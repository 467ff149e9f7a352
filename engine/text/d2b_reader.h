#pragma once
// loadD2b: the reader of the binary form of a D2a layout (".d2b"): a
// big-endian file that starts with its version word, then the eight object
// counts, the table sizes, the formula byte code, the integer, float and
// wide-string key pools, the formula block (skipped), the sections, point
// tags, sound tags, the user float variables and one record per object.
// The version decides which fields are present (1400 loop range, 1409 text
// reference ids, 1437 clip ids, 1508/1510 referenced files, 1608 slicing,
// character gap and anchors, 1609 absolute depth, 1610 anchor scale, 1612
// message reveal).
//
// The bytes come from files and are held to the form before anything is
// sized from them: every read goes through a cursor bounded by size, sizes
// are 64-bit, each count is checked against the bytes that its records need
// at least, a channel's keys must lie inside its pool, a formula slot inside
// the byte code, a string holds 0 to 1023 units, and an object record must
// fit its class's count, and the version is above 0 (a file of zeros is no
// layout). A file that breaks any of these is refused whole:
// the answer is false and the data is left empty (its root alone).
//
// A reference's child that names no object, the root or the reference
// itself is dropped; a clip id that names no object leaves no clip object.
// With message tables, a text key of a message object (type 1) whose first
// unit is 0xFFFF names a message: it becomes the message's text, or " "
// when no table answers.
//
// Threads: the thread that builds the layout; the reader keeps no state.

#include <cstdint>

namespace ovn {

class D2aData;
class D2aMessageTables;

// Reads size bytes into data (freshly constructed or cleared); texture
// files are requested when load is set. True when the whole file was read.
bool loadD2b(const std::uint8_t* bytes, std::uint64_t size, D2aData& data, const D2aMessageTables* messages,
             bool load);

}  // namespace ovn
