#pragma once
// Overlapped file reads: the stand-in for the system's asynchronous file
// reads (open for overlapped reading, issue a read at a 64-bit offset, poll
// for its completion without waiting, close).
//
// A read is issued with readAsync and then polled with poll until it reports
// kComplete or kFailed. Underneath, the bytes are read with pread when the
// read is issued; the poll only reports the outcome, so a read never blocks
// the polling thread past the pread itself.
//
// Fault injection (tests and fuzzing): a fault rule applies to every file
// whose path contains its pattern (the empty pattern matches every path). It
// can make open fail, make a read fail when issued or when polled, keep a
// read incomplete for a number of polls, or cut a read short. Memory files
// registered with addMemoryFile are opened and read like disk files, so a
// fuzz target can drive the reads without touching the disk.
//
// Threads: every function may be called from any thread. One handle may be
// read by several threads at once, each with its own Overlapped record.

#include <cstdint>

namespace platform::file {

struct File;
using Handle = File*;
// The value of a handle that is not open (the failed open).
inline constexpr Handle kInvalidHandle = nullptr;

// One read in flight. Zero it (value-initialise) and set offset before
// readAsync; the rest is the stand-in's own state.
struct Overlapped {
  std::uint64_t offset = 0;
  // Stand-in state, written by readAsync and poll.
  std::int32_t pollsLeft = 0;        // polls still to report kPending
  std::uint32_t transferred = 0;     // bytes read
  std::int32_t error = 0;            // 0, or the errno of a failed read
  bool issued = false;
};

enum class PollResult : std::int32_t { kPending = 0, kComplete = 1, kFailed = 2 };

// The regular-file guard every open of outside data goes through: opens path
// with the open(2) flags (plus close-on-exec and no controlling terminal) and
// mode, and returns the descriptor only when it names a regular file; -1
// otherwise. A named pipe, a directory or a device of that name is refused
// without waiting: the open does not block on a pipe's missing other end,
// and nothing is read from a device that never ends. Fault rules and memory
// files do not apply; with the disk off (setDiskEnabled) it fails at once.
int openRegular(const char* path, int flags, unsigned mode = 0);

// Opens path for reading (no writing, others may read it) through
// openRegular. kInvalidHandle when the file cannot be opened, is not a
// regular file or an open fault matches.
Handle openRead(const char* path);
// The file's size in bytes; -1 for an invalid handle or when it cannot be
// found out.
std::int64_t size(Handle file);
// Issues a read of length bytes at overlapped->offset into buffer. Returns
// false when the read cannot be issued (invalid handle, null record, a
// fail-on-issue fault); the read then counts as failed and must not be
// polled. A read past the end of the file completes with fewer bytes.
bool readAsync(Handle file, void* buffer, std::uint32_t length, Overlapped* overlapped);
// Reports the state of an issued read without waiting. On kComplete,
// *transferred (when given) receives the number of bytes read, which is below
// the length asked for at the end of the file or under a short-read fault.
PollResult poll(Handle file, Overlapped* overlapped, std::uint32_t* transferred);
// Closes an open handle; kInvalidHandle is ignored.
void close(Handle file);

// Fault rules.
struct Fault {
  bool failOpen = false;          // openRead returns kInvalidHandle
  bool failIssue = false;         // readAsync returns false
  bool failRead = false;          // the read completes as kFailed
  std::int32_t pendingPolls = 0;  // polls that report kPending before the outcome
  std::int64_t shortBy = 0;       // the read transfers this many bytes fewer (at least 0)
};
// Adds a rule for paths containing pattern (null or empty: every path). The
// rule applies to files opened after it was added; the first matching rule
// wins.
void addFault(const char* pattern, const Fault& fault);
void clearFaults();

// Memory files: an open of exactly path reads a copy of data[0, size) instead
// of the disk. Replaces an earlier memory file of the same path.
void addMemoryFile(const char* path, const void* data, std::uint64_t size);
void clearMemoryFiles();

// The disk, on by default. While it is off, every open that is not of a
// memory file fails as for an absent file (errno ENOENT), without a system
// call: a process that is served wholly from memory files (a fuzz target)
// sets it off once and never reaches the disk. Opens already made stay open.
void setDiskEnabled(bool enabled);
bool diskEnabled();

// Counters for tests: opens that succeeded, reads issued, handles still open.
std::int64_t openCount();
std::int64_t readCount();
std::int64_t openHandleCount();

}  // namespace platform::file
