#pragma once
// Store-client stand-in: remote storage, the signed-in user's files.
//
// The client keeps each user's files in a folder of its own under the user
// data directory: <directory>/<user id in decimal>/<remote name>, where a
// remote name is a relative path of '/'-separated parts ("savedata/
// VASKSAVEDATA.bin"). The directory is the one set by setUserDataDirectory,
// else $OVN_USER_DATA_DIR, else $XDG_DATA_HOME/vask, else
// $HOME/.local/share/vask; with none of them remote storage is unavailable.
//
// A remote name is outside input to the client: one that is empty, longer
// than kMaxNameLength, absolute, or has an empty part, a part beginning with
// '.', a backslash or a control character names no file (every call fails).
//
// Writes are crash-safe: the bytes go to a temporary file beside the target
// (".<name>.tmp"), every byte is written, the file is synced, renamed over
// the target and the folder synced; a process killed at any point leaves the
// old file or the new one, never a torn one, and a stale temporary is removed
// by removeStaleTemporaries (start does it). The stand-in stores the bytes
// before FileWriteAsync returns; its completion still waits for the pump
// (runCallbacks), as the client's does.
//
// Threads: every call is safe from any thread; completions run on the thread
// that calls runCallbacks.

#include <cstdint>
#include <functional>
#include <string>

namespace platform::store {

using SteamAPICall = std::uint64_t;
constexpr SteamAPICall kInvalidAPICall = 0;

constexpr std::size_t kMaxNameLength = 259;
// Largest file the client accepts (bytes).
constexpr std::int32_t kMaxFileSize = 100 * 1024 * 1024;

// Result codes of a completion.
constexpr std::int32_t kResultOK = 1;
constexpr std::int32_t kResultFail = 2;

struct RemoteStorageFileWriteAsyncComplete {
  SteamAPICall call = kInvalidAPICall;
  std::int32_t result = kResultFail;
};

// ---- Where the files live ----
// An empty directory returns to the environment's choice.
void setUserDataDirectory(const std::string& directory);
// The directory in use; empty when none resolves.
std::string userDataDirectory();
// The signed-in user's folder; empty when no directory resolves.
std::string userFolder();
// The full path of a remote name in the user's folder; empty for a name that
// names no file or when no directory resolves.
std::string remotePath(const char* name);
bool isValidRemoteName(const char* name);

// ---- The calls ----
// False when no directory resolves or remote storage is switched off.
bool isRemoteStorageAvailable();
// Stores size bytes of data as name and answers the call whose completion
// (RemoteStorageFileWriteAsyncComplete, result kResultOK only once the file
// is on disk) a registered call result receives through runCallbacks;
// kInvalidAPICall (and no completion) for a bad name or size, no data, or no
// storage. A failed write leaves the previous file as it was.
SteamAPICall FileWriteAsync(const char* name, const void* data, std::uint32_t size);
// True when name is a regular file of the user's.
bool FileExists(const char* name);
// The file's size in bytes; 0 when it does not exist.
std::int32_t GetFileSize(const char* name);
// Reads at most size bytes of the file into data; the number read (0 when
// the file does not exist or cannot be read).
std::int32_t FileRead(const char* name, void* data, std::int32_t size);
// True when the file existed and is gone.
bool FileDelete(const char* name);
// Moves the user's file from to the name to (same folder or another of the
// user's); false when from is not a regular file, to exists already, either
// name names no file, or the move fails (from is then as it was).
bool FileRename(const char* from, const char* to);
// Removes every ".*.tmp" file a killed write left in the user's folders.
void removeStaleTemporaries();

// ---- Call results ----
using WriteAsyncHandler = std::function<void(const RemoteStorageFileWriteAsyncComplete& result, bool ioFailure)>;
// The handler runs once, inside runCallbacks, when call has completed
// (also when it completed before the registration); a second registration
// of one call replaces the first.
void registerCallResult(SteamAPICall call, WriteAsyncHandler handler);
// The handler of call will not run.
void unregisterCallResult(SteamAPICall call);
// Delivers every completed call whose handler is registered (runCallbacks
// calls it).
void deliverCallResults();

// ---- Fault switches (tests); resetRemoteStorage turns them all off ----
void setRemoteStorageAvailable(bool available);
// The write fails (completion result kResultFail, the file untouched).
void setFailWrite(bool fail);
// Writes complete but their completion never arrives.
void setDropWriteCompletions(bool drop);
// Each write() of the operating system is given at most bytes (0: no
// limit): short writes.
void setWriteChunkLimit(std::uint32_t bytes);
// Steps of a write at which setWriteCrashStep kills the process (SIGKILL).
enum class WriteStep : std::int32_t {
  kNone = 0,
  kTemporaryOpened,
  kHalfWritten,
  kWritten,
  kSynced,
  kRenamed,
  kFolderSynced,
};
void setWriteCrashStep(WriteStep step);
void resetRemoteStorage();

}  // namespace platform::store
