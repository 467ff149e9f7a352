#pragma once
// Draw errors: what a frame cannot draw as its data says.
//
// A part of the picture that cannot be drawn (a layout part without its
// texture, a text id without an entry, a glyph no font has, a model or
// motion a drawn actor lacks, a layout part wholly off the screen) is
// reported as "DrawError: " and the caller's printf-style text, which names
// the layout or model and what is missing. The same text is reported once
// until resetDrawErrors (a new scene): the draws that meet it every frame
// report it every frame. A first report is listed on the error list
// (error_message.h) as a plain notice when the list exists, and handed to
// the draw-error echo whether or not the list exists or has room. Texts
// are cut to the list's 254 characters; past kMaxDrawErrorsPerScene
// distinct texts in a scene further ones are dropped.
//
// Threads: any thread (the layouts draw on the distribution threads); the
// echo must be thread-safe.

#include <cstdint>

namespace ovn {

inline constexpr std::uint64_t kMaxDrawErrorsPerScene = 4096;

void reportDrawError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Forgets the draw errors reported so far: the next report of each is a
// first one again. The sequence controller calls it as it launches a scene.
void resetDrawErrors();

// The echo of every first report (its whole text); null, the default, means
// none. Set once at start-up.
using DrawErrorEcho = void (*)(const char* text);
void setDrawErrorEcho(DrawErrorEcho echo);

}  // namespace ovn
