#pragma once
// Base32 text of 32-bit words, with which the online layer keeps binary
// values in lobby text fields.
//
// Digit values 0 to 9 are '0' to '9', 10 to 31 are 'a' to 'v'. A word is
// exactly seven characters, least significant 5-bit group first; the seventh
// carries only the word's top two bits. Bytes are taken as little-endian
// words. This is not the base32 of RFC 4648.
//
// Counts are ints as the callers pass them; a negative count or length is
// treated as 0. Threads: no shared state; any thread.

#include <cstdint>

namespace ovn {

// Writes 7 x wordCount characters and fills the rest of dst's dstLen bytes
// with zero bytes (no terminator when dstLen is exactly the text's length).
// Returns the number of characters, or 0 with nothing written when dstLen is
// below 7 x wordCount.
int base32Encode(const std::uint32_t* words, int wordCount, char* dst, int dstLen);

// Decodes up to charCount characters into dstWords words, seven characters
// a word; stops at the first character outside the alphabet or once the
// words are full. Every one of the dstWords words is written (0 where no
// text reached). Returns the number of characters consumed.
int base32Decode(const char* text, int charCount, std::uint32_t* dst, int dstWords);

// base32Encode of (byteCount + 3) / 4 words read from data (the last word
// padded with zero bytes; nothing is read past byteCount). -1 with nothing
// written when dstLen is below byteCount x 7 / 4.
int base32EncodeBytes(const void* data, int byteCount, char* dst, int dstLen);

// base32Decode into (dstLen + 3) / 4 words, of which exactly dstLen bytes
// reach dst. -1 with nothing written when dstLen is below charCount x 4 / 7.
int base32DecodeBytes(const char* text, int charCount, void* dst, int dstLen);

// (byteCount x 7 + 3) / 4 and (charCount x 4 + 6) / 7.
int base32EncodedLength(int byteCount);
int base32DecodedLength(int charCount);

}  // namespace ovn
