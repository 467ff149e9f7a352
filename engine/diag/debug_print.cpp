/*
 * Passes each line to one replaceable function pointer held in an atomic.
 */
#include "engine/diag/debug_print.h"

#include <atomic>

namespace ovn {
namespace {

std::atomic<DebugPrintSink> installed{nullptr};

}  // namespace

void setDebugPrintSink(DebugPrintSink sink) { installed.store(sink); }

bool hasDebugPrintSink() { return installed.load() != nullptr; }

void debugPrint(float x, float y, float z, float width, float height, const char* text, std::uint32_t colour) {
  // Loaded once, so a sink removed after the test is not called as null.
  if (DebugPrintSink sink = installed.load()) sink(x, y, z, width, height, text, colour);
}

}  // namespace ovn
