#pragma once
// Format facts the device stand-in lays memory out by: bits per pixel, block
// compression and the row pitch of a surface (the same pitches the texture
// reader computes for files, so data read from a file can be handed in as
// it stands).

#include <cstdint>

namespace platform::d3d11 {

// Formats 1-99 and 115 are usable for resources; 0 and the video formats
// (100-114) are not.
bool isResourceFormat(std::uint32_t format);
bool isBlockCompressed(std::uint32_t format);
bool isTypeless(std::uint32_t format);
bool isDepthFormat(std::uint32_t format);
bool isSrgb(std::uint32_t format);
// Bits per pixel (block-compressed: per pixel of a 4 x 4 block), 0 for an
// unknown format.
std::uint32_t bitsPerPixel(std::uint32_t format);
// Bytes of one row of a surface w pixels wide (a row of 4 x 4 blocks for
// block-compressed formats; pairs of pixels for the packed formats 68, 69).
std::uint32_t rowPitch(std::uint32_t format, std::uint32_t width);
// Rows of a surface h pixels high (block rows for block-compressed formats).
std::uint32_t rowCount(std::uint32_t format, std::uint32_t height);
// Bytes of one element of a buffer view in this format, 0 when not usable.
std::uint32_t elementBytes(std::uint32_t format);
// Whether a view in viewFormat may look at a resource made in
// resourceFormat: equal, or resourceFormat typeless and both of one family
// (same bits and channel layout).
bool viewFormatCompatible(std::uint32_t resourceFormat, std::uint32_t viewFormat);
// Whether two resource formats can be copied into each other byte for byte.
bool copyCompatible(std::uint32_t a, std::uint32_t b);

}  // namespace platform::d3d11
