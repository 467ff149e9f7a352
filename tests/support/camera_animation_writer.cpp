/*
 * Builds a flat list of chunks behind a four-byte magic, with nesting expressed only by each
 * chunk's level number. Opening a chunk first closes the one before it, and closing goes back to
 * fill in the size, which is unknown until the payload is written. The payload methods append to
 * whichever chunk is open, so a chunk call has to come first. The file function drives these calls
 * and records offsets as it goes.
 */
#include "tests/support/camera_animation_writer.h"

namespace ovn::test {

CameraChunkWriter::CameraChunkWriter(bool bigEndian) : bytes_(bigEndian) {
  // The magic is four single bytes, reversed for a big-endian file.
  if (bigEndian) {
    bytes_.text("@FSX");
  } else {
    bytes_.text("XSF@");
  }
}

void CameraChunkWriter::close() {
  // The magic fills bytes 0 to 3, so no chunk starts at offset 0 and 0 can mean that none is open.
  if (open_ == 0) return;
  // The size counts from the chunk's own start, header included: an unlabelled chunk without
  // payload gets 8.
  bytes_.patchU32(open_, static_cast<std::uint32_t>(bytes_.size() - open_));
  open_ = 0;
}

std::size_t CameraChunkWriter::chunk(std::uint16_t level, const std::string& label) {
  close();
  open_ = bytes_.size();
  bytes_.u32(0).u16(level).u16(label.empty() ? 0 : 1);
  if (!label.empty()) {
    bytes_.u32(static_cast<std::uint32_t>(label.size())).text(label).align(4);
  }
  return open_;
}

std::vector<std::uint8_t> CameraChunkWriter::finish(bool endMarker) {
  close();
  if (endMarker) bytes_.u32(0);
  return bytes_.bytes();
}

void CameraChunkWriter::animationPayload(const CameraAnimationSpec& animation, CameraFileLayout::Animation* layout) {
  if (layout) layout->nameLength = bytes_.size();
  bytes_.u32(static_cast<std::uint32_t>(animation.name.size())).text(animation.name).align(4);
  bytes_.u32(animation.unreadWord).f32(animation.frameRate).f32(animation.nearClip).f32(animation.farClip);
}

void CameraChunkWriter::curvePayload(const CameraCurveSpec& curve, std::size_t* keyCountOffset) {
  if (keyCountOffset) *keyCountOffset = bytes_.size();
  bytes_.u32(static_cast<std::uint32_t>(curve.keys.size())).u32(curve.stride);
  for (const CameraKeySpec& key : curve.keys) {
    // Filler is counted from the key's own start: a stride of 30 gives a step of 28, so four 0xEE
    // bytes follow the 24 bytes of floats.
    std::size_t start = bytes_.size();
    bytes_.f32(key.time).f32(key.value);
    if (curve.stride > 8) bytes_.f32(key.inX).f32(key.inY).f32(key.outX).f32(key.outY);
    // The reader steps by the stride rounded down to 4; pad to that.
    std::size_t step = curve.stride & ~3u;
    while (bytes_.size() - start < step) bytes_.u8(0xEE);
  }
}

std::vector<std::uint8_t> writeCameraAnimationFile(const std::vector<CameraAnimationSpec>& animations, bool bigEndian,
                                                   bool labelled, CameraFileLayout* layout) {
  CameraChunkWriter writer(bigEndian);
  CameraFileLayout local;
  CameraFileLayout& out = layout ? *layout : local;
  // Clears offsets left from an earlier use of the caller's layout.
  out = CameraFileLayout();
  auto label = [labelled](const std::string& text) { return labelled ? text : std::string(); };

  out.chunkOffsets.push_back(writer.chunk(0, label("root")));
  out.chunkOffsets.push_back(writer.chunk(1, label("info")));
  writer.payload().u32(0x01020304).u32(static_cast<std::uint32_t>(animations.size()));
  for (const CameraAnimationSpec& animation : animations) {
    CameraFileLayout::Animation entry;
    entry.chunk = writer.chunk(1, label("camera"));
    out.chunkOffsets.push_back(entry.chunk);
    writer.animationPayload(animation, &entry);
    out.chunkOffsets.push_back(writer.chunk(2, label("fov")));
    writer.curvePayload(animation.curves[0], &entry.keyCount[0]);
    static const char* const kGroups[4] = {"position", "rotation", "target", "up"};
    for (int g = 1; g <= 4; ++g) {
      out.chunkOffsets.push_back(writer.chunk(2, label(kGroups[g - 1])));
      for (int j = 0; j < 3; ++j) {
        // Group 1 covers channels 1 to 3 and group 4 covers 10 to 12, so with channel 0 all 13
        // curves are written.
        int channel = 3 * g - 2 + j;
        out.chunkOffsets.push_back(writer.chunk(3, label(std::string(1, static_cast<char>('x' + j)))));
        writer.curvePayload(animation.curves[channel], &entry.keyCount[channel]);
      }
    }
    out.animations.push_back(entry);
  }
  // Without the marker, the byte count is the marker's own offset; its four zero bytes read the
  // same in either order.
  std::vector<std::uint8_t> bytes = writer.finish(false);
  out.endMarker = bytes.size();
  bytes.insert(bytes.end(), 4, 0);
  return bytes;
}

void patchU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    int shift = bigEndian ? (3 - i) * 8 : i * 8;
    bytes.at(offset + i) = static_cast<std::uint8_t>(value >> shift);
  }
}

}  // namespace ovn::test
