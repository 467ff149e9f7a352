// The byte-capped record log of the stand-in.

#include "platform/d3d11/record_log.h"

#include <algorithm>
#include <new>

namespace platform::d3d11::impl {

std::uint64_t RecordLog::capacityKept() const {
  std::uint64_t total = 0;
  for (const Chunk& c : chunks_) total += c.capacity;
  return total;
}

void RecordLog::dropOldest(bool keepAsSpare) {
  Chunk& oldest = chunks_.front();
  records_ -= oldest.records;
  bytes_ -= oldest.used;
  dropped_ += oldest.records;
  if (keepAsSpare) spare_ = std::move(oldest);
  chunks_.pop_front();
}

bool RecordLog::newChunk(std::size_t atLeast) {
  // Small budgets get small chunks, so a budget below one chunk still holds.
  const std::size_t usual = std::clamp<std::size_t>(budget_, 4096, kChunkBytes);
  const std::size_t capacity = std::max(usual, atLeast);
  // Drop the oldest chunks until the new one fits the budget; the newest
  // record always stays, even when it alone is larger than the budget.
  std::uint64_t kept = capacityKept();
  while (!chunks_.empty() && kept + capacity > budget_) {
    Chunk& oldest = chunks_.front();
    kept -= oldest.capacity;
    dropOldest(oldest.capacity == usual);
  }
  Chunk chunk;
  if (spare_.bytes && spare_.capacity == capacity) {
    chunk = std::move(spare_);
    spare_ = Chunk{};
  } else {
    chunk.bytes.reset(new (std::nothrow) std::uint8_t[capacity]);
    if (!chunk.bytes) return false;
    chunk.capacity = capacity;
  }
  chunk.used = 0;
  chunk.records = 0;
  chunk.serial = nextSerial_++;
  chunks_.push_back(std::move(chunk));
  return true;
}

std::uint8_t* RecordLog::append(std::size_t size, Position* where) {
  const std::size_t needed = kHeader + align(size);
  if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < needed) {
    if (!newChunk(needed)) return nullptr;
  }
  Chunk& c = chunks_.back();
  std::uint8_t* at = c.bytes.get() + c.used;
  const auto size32 = static_cast<std::uint32_t>(size);
  std::memcpy(at, &size32, sizeof size32);
  if (where != nullptr) *where = Position{c.serial, static_cast<std::uint32_t>(c.used)};
  c.used += needed;
  ++c.records;
  ++records_;
  bytes_ += needed;
  return at + kHeader;
}

const std::uint8_t* RecordLog::at(const Position& where, std::size_t* size) const {
  if (where.chunk == 0 || chunks_.empty() || where.chunk < chunks_.front().serial ||
      where.chunk > chunks_.back().serial) {
    return nullptr;
  }
  const Chunk& c = chunks_[static_cast<std::size_t>(where.chunk - chunks_.front().serial)];
  if (where.offset >= c.used) return nullptr;
  std::uint32_t size32 = 0;
  std::memcpy(&size32, c.bytes.get() + where.offset, sizeof size32);
  if (size != nullptr) *size = size32;
  return c.bytes.get() + where.offset + kHeader;
}

void RecordLog::clear() {
  if (!chunks_.empty()) {
    spare_ = std::move(chunks_.back());
    chunks_.clear();
  }
  records_ = 0;
  bytes_ = 0;
  dropped_ = 0;
}

void RecordLog::setBudget(std::size_t bytes) {
  budget_ = bytes;
  spare_ = Chunk{};
  // Keep the newest chunks that fit.
  std::uint64_t kept = capacityKept();
  while (chunks_.size() > 1 && kept > budget_) {
    kept -= chunks_.front().capacity;
    dropOldest(false);
  }
}

}  // namespace platform::d3d11::impl
