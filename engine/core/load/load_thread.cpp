/*
 * Carries a file read from request to finished core as a step machine. A request waits in the read
 * queue, is taken out, advanced without blocking and put back at the front while unfinished; a
 * compressed pack entry then moves to the inflate queue, which is worked off under a time budget.
 * Each queue has its own mutex, held only to touch the queue, so file work and inflating run
 * unlocked on a request that sits in neither. A request ends by giving its buffer to the core or
 * by failing it, and is freed before the core's new state is stored.
 */
#include "engine/core/load/load_thread.h"

#include <cstring>
#include <new>
#include <sys/stat.h>

#include "engine/core/date_time.h"
#include "engine/core/load/loader.h"
#include "engine/core/load/pack_archive.h"
#include "engine/core/load/pack_inflate.h"
#include "engine/core/memory.h"

namespace ovn {

namespace {

// Data buffers are 32-byte aligned and carry a zero byte after the data.
constexpr std::uint64_t kBufferAlignment = 32;
// A core's size is a 32-bit word and the buffer needs one byte more.
constexpr std::int64_t kMaxDataSize = 0xFFFFFFFELL;

// Only a regular file counts: a directory of that name reads as absent, so the packs are still
// searched.
bool existsOnDisk(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// Takes no lock, so no step may be running by now. Requests still queued are freed and their cores
// keep the state they had.
LoadThread::~LoadThread() {
  for (ReadRequest* request : readQueue_) freeRequest(request);
  for (ReadRequest* request : inflateQueue_) freeRequest(request);
  readQueue_.clear();
  inflateQueue_.clear();
}

// False means the core is already FAILED and nothing was queued. A path of 255 characters fits
// with its terminator; one of 256 gets no request block and so shares the exit of a failed
// allocation.
bool LoadThread::pushRequest(LoadCore* core, const char* path) {
  const char* source = path ? path : "";
  std::uint64_t length = std::strlen(source);
  void* entryBlock = memory::allocateFrom(sizeof(LoadQueueEntry), "LoadQueueEntry", memory::getCurrentAllocator());
  void* requestBlock = length < LoadCore::kPathCapacity
                           ? memory::allocateFrom(sizeof(ReadRequest), source, memory::getCurrentAllocator())
                           : nullptr;
  if (!entryBlock || !requestBlock) {
    memory::release(entryBlock);
    memory::release(requestBlock);
    core->setState(LOAD_STATE_FAILED);
    return false;
  }
  auto* entry = new (entryBlock) LoadQueueEntry;
  // Heap and size limit are asked of the core here, once, and the later steps use these copies.
  entry->heapIndex = core->heapIndex();
  entry->sizeLimit = core->fileSizeLimit();
  entry->core = core;
  auto* request = new (requestBlock) ReadRequest;
  request->entry = entry;
  std::memcpy(request->path, source, length + 1);

  // Locked only when the request is complete: once it is listed, another thread may take it and
  // free it, so it is not touched after the push.
  thread::ScopedLock lock(readQueueMutex_);
  readQueue_.push_back(request);
  return true;
}

// Runs the request until it has to wait or change step between calls, and returns the step
// reached. A pack entry goes from START to READING in one call and needs at least one more to
// poll; a loose file needs at least four, stopping at OPENED, READY_TO_READ, READING and DONE.
std::int32_t LoadThread::advance(ReadRequest* request) {
  LoadQueueEntry& entry = *request->entry;
  switch (entry.step) {
    case READ_STEP_START:
      if (loader_.looseFileMode()) {
        request->existsOnDisk = existsOnDisk(request->path) ? 1 : 0;
        entry.step = READ_STEP_CHECKED;
      } else {
        entry.step = READ_STEP_LOOKUP;
      }
      [[fallthrough]];
    case READ_STEP_CHECKED:
      entry.step = READ_STEP_LOOKUP;
      [[fallthrough]];
    case READ_STEP_LOOKUP: {
      PackFile* pack = nullptr;
      const PackEntry* found = nullptr;
      // In loose file mode a file on disk wins over a pack entry of the same path.
      if (!(loader_.looseFileMode() && request->existsOnDisk)) {
        pack = loader_.findInStreamedPacks(request->path, &found);
      }
      if (!pack || !found) {
        request->file = platform::file::openRead(request->path);
        request->ownsFile = 1;
        entry.step = READ_STEP_OPENED;
        break;
      }
      // The handle belongs to the pack and serves its other entries, so this request must not
      // close it.
      request->file = pack->dataFile_;
      request->ownsFile = 0;
      // An entry the table places beyond the archive is never read.
      if (!pack->isEntryInArchive(static_cast<std::int32_t>(found - pack->entries_))) {
        entry.step = READ_STEP_FAILED;
        break;
      }
      entry.offset = static_cast<std::int64_t>(found->offset);
      entry.size = static_cast<std::int64_t>(found->size);
      entry.compressedSize = static_cast<std::int64_t>(found->compressedSize);
      entry.fromPack = 1;
      entry.step = READ_STEP_READY_TO_READ;
      [[fallthrough]];
    }
    case READ_STEP_READY_TO_READ: {
      if (request->file == platform::file::kInvalidHandle) {
        // A pack whose data file did not open: its entries cannot be read.
        entry.step = READ_STEP_FAILED;
        break;
      }
      // A size below 0 is replaced by the open file's own. An empty loose file fails here, as does
      // one whose size comes back negative.
      if (entry.size < 0) {
        entry.size = platform::file::size(request->file);
        if (entry.size < 1) {
          entry.step = READ_STEP_FAILED;
          break;
        }
      }
      // For a compressed entry this is the inflated size, so the limit is applied before any
      // buffer exists. A file exactly at the limit passes.
      if (static_cast<std::uint64_t>(entry.size) > entry.sizeLimit) {
        entry.tooLarge = 1;
        entry.step = READ_STEP_FAILED;
        break;
      }
      if (entry.size > kMaxDataSize || entry.compressedSize > kMaxDataSize ||
          (entry.compressedSize > 0 && !canInflateTo(static_cast<std::uint64_t>(entry.compressedSize),
                                                     static_cast<std::uint64_t>(entry.size)))) {
        entry.step = READ_STEP_FAILED;
        break;
      }
      // A failed allocation fails the core rather than being retried: it
      // would most likely fail again on every later step and hold the whole
      // queue up behind it.
      entry.buffer = allocateDataBuffer(static_cast<std::uint64_t>(entry.size), request->path,
                                        memory::getHeap(entry.heapIndex));
      if (!entry.buffer) {
        entry.step = READ_STEP_FAILED;
        break;
      }
      request->target = entry.buffer;
      request->length = entry.size;
      // The read fills a separate buffer with the packed bytes; entry.buffer stays reserved for
      // the inflated result.
      if (entry.compressedSize > 0) {
        entry.compressedBuffer = static_cast<std::uint8_t*>(
            memory::allocateAlignedFrom(kBufferAlignment, static_cast<std::uint64_t>(entry.compressedSize),
                                        request->path, memory::getCurrentAllocator()));
        if (!entry.compressedBuffer) {
          entry.step = READ_STEP_FAILED;
          break;
        }
        request->target = entry.compressedBuffer;
        request->length = entry.compressedSize;
      }
      request->overlapped = platform::file::Overlapped{};
      request->overlapped.offset = entry.fromPack ? static_cast<std::uint64_t>(entry.offset) : 0;
      if (!platform::file::readAsync(request->file, request->target, static_cast<std::uint32_t>(request->length),
                                     &request->overlapped)) {
        entry.step = READ_STEP_FAILED;
        break;
      }
      entry.step = READ_STEP_READING;
      break;
    }
    case READ_STEP_OPENED:
      entry.step = request->file == platform::file::kInvalidHandle ? READ_STEP_FAILED : READ_STEP_READY_TO_READ;
      break;
    case READ_STEP_READING: {
      std::uint32_t transferred = 0;
      platform::file::PollResult result = platform::file::poll(request->file, &request->overlapped, &transferred);
      // The step stays READING, which is how ioStep sees that nothing moved.
      if (result == platform::file::PollResult::kPending) break;
      // A failed read, and one that stopped short of the length asked for
      // (a file cut since its size was taken, an entry past the end of its
      // archive), fail the core: the bytes would be incomplete.
      if (result == platform::file::PollResult::kFailed || static_cast<std::int64_t>(transferred) != request->length) {
        entry.step = READ_STEP_FAILED;
        break;
      }
      // Closed now rather than in freeRequest; clearing ownsFile keeps it from being closed twice.
      if (request->ownsFile) {
        platform::file::close(request->file);
        request->file = platform::file::kInvalidHandle;
        request->ownsFile = 0;
      }
      entry.step = entry.fromPack && entry.compressedSize > 0 ? READ_STEP_INFLATE : READ_STEP_DONE;
      break;
    }
    default:
      break;
  }
  return entry.step;
}

// False when the read queue is found empty, true after a failure or when the front request must
// wait. Finished reads do not end the call: the loop goes on to the next request.
bool LoadThread::ioStep() {
  for (;;) {
    ReadRequest* request = nullptr;
    {
      thread::ScopedLock lock(readQueueMutex_);
      if (readQueue_.empty()) return false;
      request = readQueue_.front();
      readQueue_.pop_front();
    }
    const std::int32_t before = request->entry->step;
    const std::int32_t after = advance(request);
    // A read that moved on is progress a synchronous load waits for; one
    // still pending is not.
    if (after != before) loader_.signalProgress();
    switch (after) {
      case READ_STEP_INFLATE: {
        thread::ScopedLock lock(inflateQueueMutex_);
        inflateQueue_.push_back(request);
        continue;
      }
      case READ_STEP_DONE:
        handOver(request);
        continue;
      case READ_STEP_FAILED:
        fail(request);
        return true;
      default: {
        thread::ScopedLock lock(readQueueMutex_);
        // Back to the front, so requests behind it wait until it has finished.
        readQueue_.push_front(request);
        return true;
      }
    }
  }
}

// The budget is checked between entries only, so one that has started is finished even if it
// overruns.
void LoadThread::inflateStep() {
  std::uint32_t spentMs = 0;
  while (spentMs <= kInflateBudgetMs) {
    ReadRequest* request = nullptr;
    {
      thread::ScopedLock lock(inflateQueueMutex_);
      if (inflateQueue_.empty()) return;
      request = inflateQueue_.front();
      inflateQueue_.pop_front();
    }
    std::uint32_t start = timeGetTime();
    LoadQueueEntry& entry = *request->entry;
    if (inflatePackEntry(entry.compressedBuffer, static_cast<std::uint64_t>(entry.compressedSize), entry.buffer,
                         static_cast<std::uint64_t>(entry.size))) {
      handOver(request);
    } else {
      fail(request);
    }
    // Unsigned subtraction survives a wrap of the clock: from 0xFFFFFFFE to 3 gives 5 ms.
    spentMs += timeGetTime() - start;
  }
}

// Ten bytes of data take a block of 11, with buffer[10] set to 0. At the largest size allowed,
// size + 1 is 0xFFFFFFFF and still fits 32 bits.
std::uint8_t* LoadThread::allocateDataBuffer(std::uint64_t size, const char* tag,
                                             memory::MemoryAllocator* allocator) {
  if (size > static_cast<std::uint64_t>(kMaxDataSize)) return nullptr;
  auto* buffer = static_cast<std::uint8_t*>(memory::allocateAlignedFrom(kBufferAlignment, size + 1, tag, allocator));
  if (buffer) buffer[size] = 0;
  return buffer;
}

// The order matters: the bytes must be in the core before READ is stored, because another thread
// may process it as soon as it sees that state.
void LoadThread::handOver(ReadRequest* request) {
  LoadQueueEntry& entry = *request->entry;
  LoadCore* core = entry.core;
  core->onReadComplete();
  core->storeData(entry.buffer, static_cast<std::uint32_t>(entry.size));
  // Without this, freeRequest would release the bytes the core has just received.
  entry.buffer = nullptr;  // the core owns it now
  freeRequest(request);
  core->setState(LOAD_STATE_READ);
}

// Core and reason are copied out first, since freeRequest takes the entry with it.
void LoadThread::fail(ReadRequest* request) {
  LoadCore* core = request->entry->core;
  const bool tooLarge = request->entry->tooLarge != 0;
  const std::string reason = tooLarge ? tooLargeReason(static_cast<std::uint64_t>(request->entry->size),
                                                    request->entry->sizeLimit)
                                      : std::string();
  freeRequest(request);
  if (tooLarge) {
    core->fail(reason.c_str());
  } else {
    core->setState(LOAD_STATE_FAILED);
  }
}

// Entry and request were built by placement new in separate blocks, so each needs its destructor
// called before its block is released.
void LoadThread::freeRequest(ReadRequest* request) {
  if (!request) return;
  if (request->ownsFile) platform::file::close(request->file);
  if (LoadQueueEntry* entry = request->entry) {
    memory::release(entry->buffer);
    memory::release(entry->compressedBuffer);
    entry->~LoadQueueEntry();
    memory::release(entry);
  }
  request->~ReadRequest();
  memory::release(request);
}

// A request that ioStep has taken out is not counted, so 0 does not prove that no read is under
// way.
std::uint64_t LoadThread::readQueueSize() {
  thread::ScopedLock lock(readQueueMutex_);
  return readQueue_.size();
}

// Likewise leaves out the entry being inflated.
std::uint64_t LoadThread::inflateQueueSize() {
  thread::ScopedLock lock(inflateQueueMutex_);
  return inflateQueue_.size();
}

}  // namespace ovn
