#pragma once
// Camera animation files (".xsca", magic "XSF@"): the chunk-list reader
// (ovn::xsca::ChunkReader) and the in-memory view of one loaded file
// (ovn::XSCAObject).
//
// A file is the four-byte magic, then a flat list of chunks in depth-first
// order, ended by a 32-bit zero where the next chunk's size would stand or
// by the end of the data, whichever comes first. The magic's byte order is
// the byte order of every multi-byte value after it: "XSF@" for
// little-endian files, "@FSX" for big-endian ones. A chunk is
//   u32 size    bytes from this chunk to the next one in the list (header,
//               label and payload, not the children)
//   u16 level   depth in the tree; a child is one level below its parent
//   u16 flags   bit 0: a label follows
//   [u32 label length, label bytes padded to 4]
//   payload
// The root's first child is not read; each further child is one animation,
// whose first child is the curve of channel 0 and whose next four children
// are channel groups holding the curves of channels 1-3, 4-6, 7-9, 10-12.
//
// Every size, count and offset is checked against the bytes given: a chunk
// that runs past the data, or a name, header or key table that runs past its
// chunk makes the whole file unreadable (valid_ 0, no animations), so a
// damaged file never yields a partial animation. A file cut between two
// chunks reads as the chunks before the cut: the missing ones are missing
// channels, groups or animations.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::xsca {

class XSCameraAnimation;

// Cursor over a file's chunk list. A chunk is a pointer to its header inside
// the file bytes; null means no chunk. The chunk arguments must be chunks
// this reader returned.
class ChunkReader {
public:
  // Checks the magic and the whole chunk list over data[0, size); the list
  // ends at its zero word or at the end of the data. For a big-endian file
  // the chunk headers (size, level, flags) are then rewritten little-endian
  // in place, so a buffer must be opened only once. Returns valid(); an
  // unreadable file leaves the bytes untouched.
  bool openChunkList(std::uint8_t* data, std::uint64_t size);

  bool valid() const { return valid_; }
  // True for a big-endian file: payload values must be byte-reversed.
  bool swapped() const { return swapped_; }

  // The first chunk of the list (offset 4); null when the list is empty or
  // the reader is not valid.
  const std::uint8_t* rootChunk() const;
  // The first following chunk one level deeper, before any chunk of the
  // same or a lower level.
  const std::uint8_t* firstChildChunk(const std::uint8_t* chunk) const;
  // The first following chunk of the same level, before any lower one.
  const std::uint8_t* nextSiblingChunk(const std::uint8_t* chunk) const;
  std::uint64_t countChildChunks(const std::uint8_t* chunk) const;
  // The chunk's payload (after its header and label); *size receives the
  // payload's byte count up to the end of the chunk.
  const std::uint8_t* chunkPayload(const std::uint8_t* chunk, std::uint64_t* size) const;

  // Payload values in the file's byte order.
  std::uint32_t readU32(const std::uint8_t* p) const;
  float readF32(const std::uint8_t* p) const;

private:
  bool isChunk(const std::uint8_t* chunk) const;
  const std::uint8_t* step(const std::uint8_t* chunk) const;

  const std::uint8_t* data_ = nullptr;
  std::uint64_t listEnd_ = 0;  // where the list ends: its zero word or the end of the data
  bool valid_ = false;
  bool swapped_ = false;
};

}  // namespace ovn::xsca

namespace ovn {

// One loaded camera animation file. Built once by the loader's completion
// step over the loaded bytes, which it reads but does not own: the bytes must
// outlive the object. The loader then decodes every animation (getAnimation
// for each index below count_) before it reports the load complete; after
// that the object is only read, by any thread. Decoding is not thread-safe.
class XSCAObject {
public:
  // Indexes the animations of the file in data[0, size). Never fails: an
  // unknown magic or a damaged file gives valid_ 0 and count_ 0.
  XSCAObject(std::uint8_t* data, std::uint64_t size);
  // Destroys every decoded animation and the names.
  ~XSCAObject();
  XSCAObject(const XSCAObject&) = delete;
  XSCAObject& operator=(const XSCAObject&) = delete;

  // Animation index, decoded on first request; null when index >= count_ or
  // memory is exhausted.
  xsca::XSCameraAnimation* getAnimation(std::uint64_t index);
  // Animation index only if it is already decoded; null otherwise.
  xsca::XSCameraAnimation* findBuiltAnimation(std::uint64_t index) const;

  // Read directly by the object's users; never written by them.
  std::uint8_t* data_ = nullptr;
  std::uint64_t count_ = 0;  // number of animations
  std::uint8_t valid_ = 0;  // 1 when the magic was recognised and the file is whole
  std::uint8_t bigEndian_ = 0;
  std::string* names_ = nullptr;  // count_ names, in file order

private:
  struct Entry {
    const std::uint8_t* chunk;
    xsca::XSCameraAnimation* animation;  // null until decoded
  };

  bool allocateNames();
  bool checkAnimation(const std::uint8_t* chunk) const;

  std::vector<Entry> entries_;
  xsca::ChunkReader reader_;
};

}  // namespace ovn
