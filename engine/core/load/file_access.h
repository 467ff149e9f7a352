#pragma once
// Synchronous file access: whole-file reads that bypass the loader's queue
// (configuration files read before the loader threads run, the save
// service) and plain file helpers (size, existence, directories, writing).
//
// Paths are relative resource paths (at most 255 characters, '/'), taken
// under the loader's root as Loader::makeFullPath forms it ("./" when no
// loader exists). syncLoad, syncLoadInto and getFileSizeSync also localise
// the path's "/xx" and "_xx" placeholders first; only the relative path is
// localised, never the root. A path that does not fit the 256-byte path
// buffers with its root counts as a file that cannot be opened.
//
// Only regular files are read, sized or written: a directory, pipe or device
// of the name counts as a file that cannot be opened.
//
// Threads: no lock and no shared state of their own; any thread, also before
// the loader threads exist. The calls block the calling thread.

#include <cstdint>

#include "engine/core/load/load_core.h"

namespace ovn {

// Reads the whole file into a new buffer of exactly *size bytes (tag
// "SyncLoad", current allocator; release it with syncFree). The resolved and
// localised path is tried first, then path as given (for example an
// absolute path). With swap16 the two bytes of each of the size / 2 16-bit
// words are swapped; no terminator is added. Returns null for an empty file
// (*size 0) and on failure: neither path opens, the file is 4 GiB or more,
// the buffer cannot be allocated or the file cannot be read whole. *size is
// written only on success; size may be null. A file larger than maxSize
// (the largest file of its kind) fails too, before anything is allocated or
// read; *tooLarge (when tooLarge is non-null) is then the file's size, and 0
// in every other case. Nothing is reported: the caller knows whether a
// missing file is one.
void* syncLoad(const char* path, std::uint32_t* size, bool swap16,
               std::uint64_t maxSize = LoadCore::kDefaultMaxFileSize, std::uint64_t* tooLarge = nullptr);
// As syncLoad, but reads into buffer when it is non-null: *size then holds
// the buffer's capacity in bytes on entry, and a file larger than that fails
// (null, nothing read, no notice) rather than overrun the buffer. Returns the
// buffer used (buffer itself, also for an empty file).
void* syncLoadInto(const char* path, void* buffer, std::uint32_t* size, bool swap16,
                   std::uint64_t maxSize = LoadCore::kDefaultMaxFileSize, std::uint64_t* tooLarge = nullptr);
// Releases a buffer from syncLoad; null is ignored.
void syncFree(void* buffer);

// The size of the localised file; false with size 0 when it does not open
// or is 2 GiB or more.
bool getFileSizeSync(const char* path, std::int32_t& size);
// Creates the directory (its parent must exist); true also when the
// directory already exists. A file of that name gives false.
bool createDirectory(const char* path);
bool fileExists(const char* path);
// Opens the file for writing: created or truncated when truncate, else
// created when missing when createIfMissing, else only when it exists. When
// it does not open nothing happens. With append the bytes go to the end.
// Writes byteCount bytes of buffer (none when buffer is null). True when the
// file opened and every byte was written.
bool writeFile(const char* path, const void* buffer, std::uint32_t byteCount, bool append, bool createIfMissing,
               bool truncate);
// Opens for writing, creating an empty file when missing, and closes; true
// when it opened.
bool touchFile(const char* path);
bool deleteFile(const char* path);
// Renames from to to (both under the root), replacing a file of that name
// in one step; true on success.
bool renameFile(const char* from, const char* to);
// Whether path itself (no root) opens for reading.
bool fileExistsAsGiven(const char* path);

// Writes exactly size bytes to an open POSIX descriptor, resuming after
// partial writes and interruptions; false on an error.
bool writeAll(int fd, const void* buffer, std::uint64_t size);

}  // namespace ovn
