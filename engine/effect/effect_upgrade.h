#pragma once
// The upgrade chain of effect files: an image of an older version is
// rewritten in memory, one version step after another, into the current
// layout (0x0066) before it is set up (effect_file.h). Versions are two
// decimal digits held in two hexadecimal nibbles; the 38 known source
// versions are 0x0027, 0x0028, 0x0030-0x0039, 0x0040-0x0049, 0x0050-0x0059
// and 0x0060-0x0065 (0x0027 and 0x0028 both step to 0x0030). Every other
// version passes through unchanged; set-up refuses what it cannot read.
//
// Each step checks the image it reads first (fileSize against the buffer,
// every table and point list inside fileSize, the names terminated, the
// image indices below imageCount), sizes its output, and fails (0xFFFF)
// when the image does not hold together or the output would not fit the
// destination; only the steps from 0x0027 and 0x0028 print a message (a
// name too long for the shorter fields, on standard output).
//
// Threads: no state; images may be upgraded on several threads at once.

#include <cstdint>

namespace ovn {

inline constexpr std::int32_t kEffUpgradeFailed = 0xFFFF;

// True for the 38 versions that have a step.
bool isUpgradableEffVersion(std::uint32_t version);
// The version a known version's step produces (0 for others).
std::uint32_t nextEffVersion(std::uint32_t version);

// Upgrades source (sourceSize bytes, of which its fileSize are the image)
// step by step into destination (capacity bytes) until its version is
// target, a step makes no progress (the image was current, or its version
// unlisted) or a step fails. Returns the version the destination holds, or
// 0xFFFF on failure (the destination then holds the last image a step made,
// untouched when the first failed). newSize gets the destination's image
// length. A current image returns 0x0066 and leaves destination and newSize
// untouched; an unlisted one is copied unchanged with its own fileSize.
std::int32_t effUpdateVersion(std::uint8_t* destination, std::uint64_t capacity, std::int32_t* newSize,
                              std::uint32_t target, const std::uint8_t* source, std::uint64_t sourceSize);

// At most one step of image (imageSize bytes) into destination: a known
// version's step (returns its target version, or 0xFFFF), 0x0066 untouched
// (returns 0x0066), an unlisted version copied (returns that version;
// 0xFFFF when it does not fit).
std::int32_t effUpdateVersionSub(std::uint8_t* destination, std::uint64_t capacity, std::int32_t* newSize,
                                 const std::uint8_t* image, std::uint64_t imageSize);

}  // namespace ovn
