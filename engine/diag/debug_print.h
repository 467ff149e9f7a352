#pragma once
// Debug print: the sink of the on-screen debug listings (the camera units'
// values, the area loader's areas). The debug tools sit above the game, so
// the program installs their printer (tools/debug's DebugFont::print) at
// start-up; without a sink a line goes nowhere.
//
// Threads: install before the frames run; print from any thread.

#include <cstdint>

namespace ovn {

// (x, y, depth, width, height) in screen units, the text (plain text:
// callers format it first) and its 0xAARRGGBB colour.
using DebugPrintSink = void (*)(float x, float y, float z, float width, float height, const char* text,
                                std::uint32_t colour);
// Null removes it.
void setDebugPrintSink(DebugPrintSink sink);
// Whether a sink is installed (the debug font exists).
bool hasDebugPrintSink();
void debugPrint(float x, float y, float z, float width, float height, const char* text, std::uint32_t colour);

}  // namespace ovn
