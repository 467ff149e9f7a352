#pragma once
// LoadThread: the loader's I/O queue, which moves file bytes into load cores.
//
// Loader::enqueue turns each new core into a read request (or a memory-pack
// entry, served by Loader::update). The I/O step reads one request at a time
// with overlapped reads (platform/file): from the data file of a streamed
// pack when one holds the path (unless loose-file mode finds the file on
// disk), else from the loose file. Compressed pack entries go to the inflate
// step, which Loader::update runs on LoaderThread. At the end of every road
// the core has its bytes (size bytes and a zero byte after them) and READ,
// or FAILED with the notice "LoadError: " and its path: a file that cannot
// be opened (a pipe, a folder or a device is none), is empty or 4 GiB or
// more, is larger than its core's kind takes (LoadCore::fileSizeLimit; the
// notice gives both sizes, and nothing is allocated or read), a buffer that
// cannot be allocated, a read that fails or comes back short, and an entry
// that does not inflate to exactly its stated size all fail the core;
// nothing is retried for ever.
//
// Threads: the read queue is filled under the loader's request mutex from
// any thread and emptied by the I/O step (LoaderIO, or LoaderThread without
// it); the inflate queue is filled by the I/O step and emptied by the
// inflate step. Each queue is touched only under its own mutex, and no queue
// mutex is held while a request is advanced.

#include <cstdint>
#include <deque>

#include "engine/core/load/load_core.h"
#include "engine/core/thread.h"
#include "platform/file/file.h"

namespace ovn {

namespace memory {
class MemoryAllocator;
}

class Loader;
class PackFile;

enum ReadStep : std::int32_t {
  READ_STEP_START = 1111,          // new request
  READ_STEP_CHECKED = 1112,        // loose-file mode: the disk check is done
  READ_STEP_LOOKUP = 1113,         // look for the file in the streamed packs
  READ_STEP_OPENED = 1114,         // a loose file was opened (or not)
  READ_STEP_READY_TO_READ = 1115,  // handle valid; buffers to allocate, read to issue
  READ_STEP_READING = 2222,        // read issued; waiting for completion
  READ_STEP_DONE = 4444,           // bytes complete; hand them to the core
  READ_STEP_INFLATE = 5555,        // compressed bytes complete; to the inflate step
  READ_STEP_FAILED = -1,           // not opened, empty, not allocated, failed or short read
};

// What is being read into a core (tag "LoadQueueEntry").
struct LoadQueueEntry {
  std::int32_t step = READ_STEP_START;
  std::uint8_t* buffer = nullptr;        // the core's future data, size + 1 bytes
  std::int64_t size = -1;                // bytes of the file or (uncompressed) entry; -1 until known
  std::int64_t offset = -1;              // the entry's offset in the pack's data file
  std::int64_t compressedSize = -1;      // stored size of a compressed entry; 0 or less when stored
  std::uint8_t* compressedBuffer = nullptr;
  std::uint8_t fromPack = 0;             // 1 when read from a streamed pack
  std::int32_t heapIndex = 0;            // heap of buffer (the core's heapIndex)
  std::uint64_t sizeLimit = 0;           // the core's fileSizeLimit
  std::uint8_t tooLarge = 0;             // 1 when size passed sizeLimit
  LoadCore* core = nullptr;
};

// One read in the queue (tag: its path).
struct ReadRequest {
  LoadQueueEntry* entry = nullptr;       // owned
  std::uint8_t* target = nullptr;        // where the read writes (buffer or compressedBuffer)
  std::int64_t length = -1;              // bytes the read asks for
  std::uint8_t existsOnDisk = 0;         // loose-file mode: the file is on disk
  platform::file::Handle file = platform::file::kInvalidHandle;
  std::uint8_t ownsFile = 0;             // 1 for a loose file (closed by the request); a pack's is not
  platform::file::Overlapped overlapped;
  char path[LoadCore::kPathCapacity] = {};  // the file to open, at most 255 characters
};

// A request served from a memory pack's in-memory data (tag
// "LoadQueueEntry"); lives in the loader's pending list.
struct MemoryPackEntry {
  PackFile* pack = nullptr;
  LoadCore* core = nullptr;
  char path[LoadCore::kPathCapacity] = {};
  std::int32_t entryIndex = -1;
  bool done = false;
};

class LoadThread {
public:
  // Inflation per loader pass stops once this many milliseconds were spent.
  static constexpr std::uint32_t kInflateBudgetMs = 128;

  explicit LoadThread(Loader& loader) : loader_(loader) {}
  // Frees every request still queued (closing loose files); their cores stay.
  ~LoadThread();
  LoadThread(const LoadThread&) = delete;
  LoadThread& operator=(const LoadThread&) = delete;

  // Queues a read of core from path (at most 255 characters; the core's own
  // path or its override). False, with the core failed, when the request
  // cannot be allocated or the path does not fit.
  bool pushRequest(LoadCore* core, const char* path);
  // Advances requests in order, handing over every one that completes,
  // until one has to wait (true), one fails (true) or the queue is empty
  // (false).
  bool ioStep();
  // Inflates queued compressed entries and hands them over, until the queue
  // is empty or about kInflateBudgetMs were spent.
  void inflateStep();

  std::uint64_t readQueueSize();
  std::uint64_t inflateQueueSize();

  // A core's data buffer (LoadCore::storeData): size + 1 bytes, 32-byte
  // aligned, with the zero after the data already stored. Null when size is
  // 4 GiB - 1 or more (a core's size is a 32-bit word) or the allocation
  // fails. Also used by Loader::readFromMemoryPack.
  static std::uint8_t* allocateDataBuffer(std::uint64_t size, const char* tag, memory::MemoryAllocator* allocator);
  // The hand-over: onReadComplete, then bytes and size, then READ; frees the
  // request.
  static void handOver(ReadRequest* request);
  // FAILED on the request's core; frees the request and its buffers.
  static void fail(ReadRequest* request);
  static void freeRequest(ReadRequest* request);

private:
  // Advances one request through its steps; returns its step afterwards.
  std::int32_t advance(ReadRequest* request);

  Loader& loader_;
  std::deque<ReadRequest*> readQueue_;
  std::deque<ReadRequest*> inflateQueue_;
  thread::Mutex readQueueMutex_;
  thread::Mutex inflateQueueMutex_;
};

}  // namespace ovn
