#pragma once
// Inflation of compressed pack archive entries.
//
// The one function that expands a compressed entry, whether its bytes were
// read from a streamed pack's data file or sit in a memory pack. It accepts a
// zlib stream or a gzip stream (the header is detected), and succeeds only
// when the stream is complete and expands to exactly the size the archive's
// table states: a damaged, cut or mis-sized entry is a failure, never a
// buffer of garbage handed on as loaded.
//
// zlib's own working memory comes from the engine's current allocator under
// the tag "zalloc".
//
// Threads: no shared state; any thread (the loader runs it on LoaderThread).

#include <cstdint>

namespace ovn {

// Inflates source[0, sourceSize) into destination, which holds
// destinationSize bytes. True when the stream ended cleanly after producing
// exactly destinationSize bytes; bytes after the stream's end are ignored.
// On false the destination's contents are undefined. A null source or
// destination (with a size above 0), or a size beyond 4 GiB - 1, is a
// failure.
bool inflatePackEntry(const void* source, std::uint64_t sourceSize, void* destination,
                      std::uint64_t destinationSize);

// Deflate expands its input at most this many times (a 258-byte match coded
// in under two bits).
inline constexpr std::uint64_t kMaxInflateRatio = 1032;
// False when sourceSize compressed bytes cannot inflate to destinationSize
// bytes, so that a damaged table's stated size is refused before a buffer of
// that size is allocated for it.
inline bool canInflateTo(std::uint64_t sourceSize, std::uint64_t destinationSize) {
  return destinationSize / kMaxInflateRatio <= sourceSize;
}

}  // namespace ovn
