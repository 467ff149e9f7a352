// The command buffer of the stand-in's deferred contexts.

#include "platform/d3d11/command_buffer.h"

#include <algorithm>
#include <new>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/shared_bytes.h"

namespace platform::d3d11::impl {
namespace {

// Clears the low bits after adding align - 1, which works for powers of two: n = 13, align = 8
// gives 20 & ~7 = 16.
std::size_t alignUp(std::size_t n, std::size_t align) { return (n + align - 1) & ~(align - 1); }

// Mixes the address and keeps high product bits; the low bits of aligned pointers are mostly zero
// and would crowd a masked table.
std::size_t pointerHash(const Unknown* object) {
  auto bits = reinterpret_cast<std::uintptr_t>(object);
  bits ^= bits >> 17;
  bits *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(bits >> 20);
}

}  // namespace

CommandBuffer::~CommandBuffer() { reset(); }

std::uint8_t* CommandBuffer::take(std::vector<Block>& blocks, std::size_t* current, std::size_t bytes,
                                  std::size_t align) {
  if (!blocks.empty()) {
    Block& block = blocks[*current];
    const std::size_t at = alignUp(block.used, align);
    if (at <= block.capacity && block.capacity - at >= bytes) {
      block.used = at + bytes;
      return block.bytes.get() + at;
    }
    // The rest of this block stays unused until reset, since going back to it would put a later
    // command ahead of earlier ones in forEach.
    ++*current;
  }
  if (*current < blocks.size() && blocks[*current].capacity >= bytes) {
    blocks[*current].used = bytes;
    return blocks[*current].bytes.get();
  }
  Block block;
  block.capacity = std::max(kBlockBytes, alignUp(bytes, 16));
  block.bytes.reset(new (std::nothrow) std::uint8_t[block.capacity]);
  if (!block.bytes) {
    // Steps back to the last real block, so the next call can still index blocks[*current].
    if (*current > 0 && *current == blocks.size()) --*current;
    return nullptr;
  }
  block.used = bytes;
  std::uint8_t* at = block.bytes.get();
  // Goes in front of a kept block that is too small for this request, which stays behind it for
  // later. Moving a Block moves just its pointer, so addresses already handed out still hold.
  blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(std::min(*current, blocks.size())), std::move(block));
  *current = std::min(*current, blocks.size() - 1);
  return at;
}

void* CommandBuffer::append(std::uint16_t tag, std::size_t bytes) {
  const std::size_t body = alignUp(bytes, 8);
  std::uint8_t* at = take(commands_, &commandBlock_, sizeof(Header) + body, 8);
  if (at == nullptr) return nullptr;
  // bytes holds the rounded size, as forEach steps by it: a 12-byte body takes 16 after the 8-byte
  // header.
  const Header header{tag, 0, static_cast<std::uint32_t>(body)};
  std::memcpy(at, &header, sizeof header);
  ++commandCount_;
  return at + sizeof(Header);
}

std::uint8_t* CommandBuffer::allocate(std::size_t bytes) { return take(data_, &dataBlock_, bytes, 16); }

SharedBytes* CommandBuffer::allocateShared(std::uint64_t bytes) {
  SharedBytes* block = SharedBytes::reuse(bytes);
  if (block != nullptr) shared_.push_back(block);
  return block;
}

void CommandBuffer::growHeldTable() {
  // Sizes run 64, 128, 256 and so on, powers of two so that mask works as a modulo. New slots have
  // generation 0, which reset keeps out of generation_, so they count as empty.
  std::vector<HeldSlot> bigger(std::max<std::size_t>(64, heldTable_.size() * 2));
  const std::size_t mask = bigger.size() - 1;
  for (Unknown* object : held_) {
    for (std::size_t i = pointerHash(object) & mask;; i = (i + 1) & mask) {
      if (bigger[i].generation != generation_) {
        bigger[i] = HeldSlot{object, generation_};
        break;
      }
    }
  }
  heldTable_ = std::move(bigger);
}

void CommandBuffer::hold(Unknown* object) {
  if (object == nullptr) return;
  // Growing at half full leaves a free slot for the probe below to stop at.
  if ((held_.size() + 1) * 2 > heldTable_.size()) growHeldTable();
  const std::size_t mask = heldTable_.size() - 1;
  for (std::size_t i = pointerHash(object) & mask;; i = (i + 1) & mask) {
    HeldSlot& slot = heldTable_[i];
    if (slot.generation != generation_) {
      slot = HeldSlot{object, generation_};
      object->addRef();
      held_.push_back(object);
      return;
    }
    if (slot.object == object) return;
  }
}

void CommandBuffer::reset() {
  // Releasing can destroy objects; the list is taken first so nothing here
  // is touched again by what that sets off.
  std::vector<Unknown*> held = std::move(held_);
  held_.clear();
  if (++generation_ == 0) {
    // Once in 2^32 resets: old generations would count again.
    std::fill(heldTable_.begin(), heldTable_.end(), HeldSlot{});
    generation_ = 1;
  }
  for (Block& block : commands_) block.used = 0;
  for (Block& block : data_) block.used = 0;
  commandBlock_ = 0;
  dataBlock_ = 0;
  commandCount_ = 0;
  for (SharedBytes* block : shared_) block->release();
  shared_.clear();
  for (Unknown* object : held) object->release();
  held.clear();
  if (held_.empty()) held_ = std::move(held);  // keep the capacity
}

}  // namespace platform::d3d11::impl
