#pragma once
// Writes camera animation files (magic "XSF@") in either byte order.
//
// CameraChunkWriter builds any chunk list, one chunk at a time, for files of
// unusual shape; writeCameraAnimationFile builds the usual tree from a list
// of animations:
//   root (level 0)
//     info chunk (level 1, not read by the game)
//     animation (level 1): name and header
//       curve of channel 0 (level 2)
//       channel group 1..4 (level 2)
//         curves of channels 3g-2, 3g-1, 3g (level 3)

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/byte_writer.h"

namespace ovn::test {

struct CameraKeySpec {
  float time = 0.0f;
  float value = 0.0f;
  float inX = 0.0f;
  float inY = 0.0f;
  float outX = 0.0f;
  float outY = 0.0f;
};

struct CameraCurveSpec {
  std::vector<CameraKeySpec> keys;
  // Bytes per key: 8 writes time and value, 24 or more adds the tangents and
  // pads the rest of the stride with 0xEE bytes.
  std::uint32_t stride = 8;
};

struct CameraAnimationSpec {
  std::string name;
  float frameRate = 30.0f;
  float nearClip = 0.1f;
  float farClip = 1000.0f;
  std::uint32_t unreadWord = 0;  // the word between the name and the frame rate
  CameraCurveSpec curves[13];
};

// Offsets, from the start of the file, of values that tests corrupt.
struct CameraFileLayout {
  std::vector<std::size_t> chunkOffsets;  // every chunk, in list order
  std::size_t endMarker = 0;  // the list's closing zero word
  struct Animation {
    std::size_t chunk = 0;
    std::size_t nameLength = 0;
    std::size_t keyCount[13] = {};  // each curve's key count; its stride follows
  };
  std::vector<Animation> animations;
};

class CameraChunkWriter {
public:
  // Writes the magic in the given byte order.
  explicit CameraChunkWriter(bool bigEndian);

  // Closes the open chunk (its size is patched) and opens a new one; a
  // non-empty label sets flag bit 0 and is written padded to 4. Returns the
  // new chunk's offset.
  std::size_t chunk(std::uint16_t level, const std::string& label = {});
  // Payload bytes of the open chunk, in the file's byte order.
  ByteWriter& payload() { return bytes_; }
  // Closes the open chunk and, when asked, writes the list's end marker.
  std::vector<std::uint8_t> finish(bool endMarker = true);

  // The usual payloads.
  void animationPayload(const CameraAnimationSpec& animation, CameraFileLayout::Animation* layout = nullptr);
  void curvePayload(const CameraCurveSpec& curve, std::size_t* keyCountOffset = nullptr);

  std::size_t size() const { return bytes_.size(); }

private:
  void close();

  ByteWriter bytes_;
  std::size_t open_ = 0;  // offset of the open chunk, 0 when none
};

// The usual tree for the animations; labelled writes a label on every chunk.
std::vector<std::uint8_t> writeCameraAnimationFile(const std::vector<CameraAnimationSpec>& animations, bool bigEndian,
                                                   bool labelled = false, CameraFileLayout* layout = nullptr);

// Overwrites 4 bytes at offset in the given byte order.
void patchU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value, bool bigEndian);

}  // namespace ovn::test
