#pragma once
// Internal to the device stand-in: the recorded work of a deferred context.
//
// Commands are tagged records packed one after another in blocks of bytes;
// what they carry (mapped and updated bytes, marker names) lives in blocks
// of its own, at addresses that do not move while the buffer records; the
// buffer keeps one reference to each object its commands name. reset()
// gives the references back and keeps the blocks, so a context that
// records about the same work every frame stops allocating. Shared blocks
// (the new contents of discard-mapped buffers, which a resource takes over
// when the list runs) are made per call and given back at reset.
//
// Used by one thread at a time (the recording thread, then whoever runs or
// drops the command list).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::d3d11 {
class Unknown;
}

namespace platform::d3d11::impl {

class SharedBytes;

class CommandBuffer {
public:
  CommandBuffer() = default;
  ~CommandBuffer();
  CommandBuffer(const CommandBuffer&) = delete;
  CommandBuffer& operator=(const CommandBuffer&) = delete;

  // Space for one command of the given tag and body size; null only when
  // memory is short.
  void* append(std::uint16_t tag, std::size_t bytes);
  // Memory of bytes (16-byte aligned) that stays put until reset; null
  // only when memory is short.
  std::uint8_t* allocate(std::size_t bytes);
  // A shared block of bytes (SharedBytes::reuse: contents undefined) whose
  // reference the buffer keeps until reset; null only when memory is short.
  SharedBytes* allocateShared(std::uint64_t bytes);
  // Keeps one reference to object until reset (once per object).
  void hold(Unknown* object);

  // visit(tag, body) for every command, in the order appended.
  template <class Visit>
  void forEach(Visit&& visit) const {
    for (std::size_t b = 0; b < commands_.size() && b <= commandBlock_; ++b) {
      const Block& block = commands_[b];
      for (std::size_t at = 0; at < block.used;) {
        Header header;
        std::memcpy(&header, block.bytes.get() + at, sizeof header);
        visit(header.tag, static_cast<const void*>(block.bytes.get() + at + sizeof header));
        at += sizeof header + header.bytes;
      }
    }
  }

  // Gives the held references back and forgets the commands; the memory is
  // kept for the next recording.
  void reset();
  std::size_t commandCount() const { return commandCount_; }
  std::size_t heldCount() const { return held_.size(); }

private:
  struct Header {
    std::uint16_t tag;
    std::uint16_t reserved;
    std::uint32_t bytes;  // the body's, a multiple of 8
  };
  struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };
  struct HeldSlot {
    Unknown* object = nullptr;
    std::uint32_t generation = 0;
  };
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  // Room for bytes in the current block of blocks, or the next one that has
  // it, or a new one; null when memory is short.
  static std::uint8_t* take(std::vector<Block>& blocks, std::size_t* current, std::size_t bytes, std::size_t align);
  void growHeldTable();

  std::vector<Block> commands_;
  std::size_t commandBlock_ = 0;
  std::size_t commandCount_ = 0;
  std::vector<Block> data_;
  std::size_t dataBlock_ = 0;
  std::vector<SharedBytes*> shared_;
  // The held objects, and an open-addressing set of them; a slot counts
  // only with the current generation, so reset need not clear the table.
  std::vector<Unknown*> held_;
  std::vector<HeldSlot> heldTable_;
  std::uint32_t generation_ = 1;
};

}  // namespace platform::d3d11::impl
