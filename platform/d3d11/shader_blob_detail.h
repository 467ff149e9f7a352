/*
 * Serialises a ShaderDecl through BlobSink and checks blob bytes through BlobReader, both in one
 * forward walk, so the two must agree on field order. The writer reports no error: strings and
 * counts it cannot store become values the validator refuses, so a declaration is judged by
 * writing it and validating the bytes. The validator remembers names as NameRef offsets into the
 * blob, in fixed arrays, and compares each new entry with the earlier ones of its list. It returns
 * at the first broken rule, and matches cbuffers with their bindings last because that needs both
 * lists complete.
 */
#pragma once
// Constant-evaluable writer and validator of shader blobs (the contract is in
// shader_blob.h, which includes this file).

#include <cstddef>
#include <cstdint>

namespace platform::d3d11 {
namespace detail {

constexpr std::size_t stringLength(const char* s) {
  if (s == nullptr) return 0;
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// Appends bytes to out while they fit; counts them always.
class BlobSink {
public:
  constexpr BlobSink(std::uint8_t* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
  constexpr void u8(std::uint32_t v) {
    // size_ advances even when the byte is dropped, so the same code serves the sizing pass (null
    // out) and the writing pass. With capacity 10 and a 40-byte blob, the first 10 bytes are
    // stored and size() ends at 40.
    if (out_ != nullptr && size_ < capacity_) out_[size_] = static_cast<std::uint8_t>(v);
    ++size_;
  }
  constexpr void u16(std::uint32_t v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  constexpr void u32(std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  constexpr void str(const char* s) {
    const std::size_t n = stringLength(s);
    // The length field is one byte, so 255 is the longest string it can describe. The lone 0
    // written instead makes BlobReader::str fail with badString.
    if (n == 0 || n > 255) {
      u8(0);
      return;
    }
    u8(static_cast<std::uint32_t>(n));
    for (std::size_t i = 0; i < n; ++i) u8(static_cast<std::uint8_t>(s[i]));
  }
  constexpr std::size_t size() const { return size_; }
  constexpr void patchU32(std::size_t at, std::uint32_t v) {
    if (out_ == nullptr) return;
    // Leaves size_ alone and tests each byte against capacity_, so a field that straddles the end
    // of the buffer is patched only in part.
    for (std::size_t i = 0; i < 4; ++i) {
      if (at + i < capacity_) out_[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
    }
  }

private:
  std::uint8_t* out_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

// Keeps an oversized list from wrapping in its u16 field: 65536 would be stored as 0, while 65535
// is above every count limit of the validator.
constexpr std::uint32_t clampCount(std::size_t n) { return n > 0xFFFF ? 0xFFFFu : static_cast<std::uint32_t>(n); }

template <class Span>
constexpr void writeSignature(BlobSink& sink, const Span& params) {
  // The blob order differs from the member order of SignatureDecl: the system value goes before
  // the component type and mask. An entry takes 21 bytes plus its name, so POSITION takes 29.
  for (const auto& p : params) {
    sink.str(p.semantic);
    sink.u32(p.semanticIndex);
    sink.u32(p.registerIndex);
    sink.u32(p.systemValue);
    sink.u32(p.componentType);
    sink.u8(p.mask);
    sink.u8(p.mask);  // read-write mask: every declared component is used
    sink.u8(0);
    sink.u8(0);
  }
}

// A bounds-checked little-endian reader; any read past the end sets bad and
// yields 0.
class BlobReader {
public:
  constexpr BlobReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  constexpr bool bad() const { return bad_; }
  // The failure was a string's content (empty, or holding a 0 byte), not the
  // end of the bytes.
  constexpr bool badString() const { return badString_; }
  constexpr std::size_t position() const { return pos_; }
  // Also gives 0 after a failed read, so 0 means the end was reached only while bad() is false.
  constexpr std::size_t remaining() const { return bad_ ? 0 : size_ - pos_; }
  constexpr std::uint32_t u8() {
    // pos_ never passes size_, so the subtraction cannot wrap. Once bad_ is set every later read
    // gives 0, which lets a caller read a whole record and test bad() once before using it.
    if (bad_ || size_ - pos_ < 1) {
      bad_ = true;
      return 0;
    }
    return data_[pos_++];
  }
  constexpr std::uint32_t u16() {
    const std::uint32_t lo = u8();
    const std::uint32_t hi = u8();
    return lo | (hi << 8);
  }
  constexpr std::uint32_t u32() {
    const std::uint32_t lo = u16();
    const std::uint32_t hi = u16();
    return lo | (hi << 16);
  }
  // A string: returns its offset and length; false (and bad) when truncated,
  // empty or holding a 0 byte.
  constexpr bool str(std::size_t* offset, std::size_t* length) {
    const std::uint32_t n = u8();
    if (bad_) return false;
    if (size_ - pos_ < n) {
      bad_ = true;
      return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (data_[pos_ + i] == 0) badString_ = true;
    }
    if (n == 0) badString_ = true;
    // On failure the outputs keep the caller's values and pos_ stays just past the length byte.
    if (badString_) {
      bad_ = true;
      return false;
    }
    *offset = pos_;
    *length = n;
    pos_ += n;
    return true;
  }
  constexpr const std::uint8_t* data() const { return data_; }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool bad_ = false;
  bool badString_ = false;
};

// Only A to Z change ('P', 80, becomes 'p', 112); other bytes, including those above 127, must
// match exactly.
constexpr std::uint8_t lowerAscii(std::uint8_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<std::uint8_t>(c + 32) : c; }

// a and b are offsets into the same blob. Its strings have no terminator, so the lengths are
// compared first and bound the loop.
constexpr bool sameBytes(const std::uint8_t* data, std::size_t a, std::size_t aLen, std::size_t b, std::size_t bLen,
                         bool ignoreCase) {
  if (aLen != bLen) return false;
  for (std::size_t i = 0; i < aLen; ++i) {
    std::uint8_t x = data[a + i];
    std::uint8_t y = data[b + i];
    if (ignoreCase) {
      x = lowerAscii(x);
      y = lowerAscii(y);
    }
    if (x != y) return false;
  }
  return true;
}

// Limits of the container.
inline constexpr std::uint32_t kMaxSignatureParameters = 32;
// These limits size the arrays in validateShaderBlob, so raising one raises its stack use and the
// number of pairwise name comparisons. Each must stay below 65535, or a count clamped by
// clampCount would no longer be refused.
inline constexpr std::uint32_t kMaxConstantBuffers = 64;
inline constexpr std::uint32_t kMaxVariables = 1024;
inline constexpr std::uint32_t kMaxBindings = 256;
// Return types run to 8 (continued).
inline constexpr std::uint32_t kMaxReturnType = 8;

// Register class of a binding type and the slot count of that class:
// 0 b (14), 1 t (128), 2 s (16), 3 u (64).
constexpr std::uint32_t registerClass(std::uint32_t type) {
  // A number outside the known types also falls to class 3, so the validator checks the type's
  // range before calling this.
  switch (type) {
    case 0: return 0;
    case 1: case 2: case 5: case 7: return 1;
    case 3: return 2;
    default: return 3;
  }
}
constexpr std::uint32_t registerSlots(std::uint32_t cls) {
  constexpr std::uint32_t slots[4] = {14, 128, 16, 64};
  // cls must be 0 to 3, the values registerClass returns.
  return slots[cls];
}

// Where the strings of one list sit in the blob, for duplicate checks.
struct NameRef {
  // Counted from the start of the blob to the first character, past the length byte.
  std::size_t offset = 0;
  std::size_t length = 0;
  std::uint32_t extra = 0;  // semantic index, or binding type/slot data
  // Inclusive slot range, filled only for bindings: bind point 3 with count 2 gives 3 and 4.
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

}  // namespace detail

constexpr std::size_t writeShaderBlob(const ShaderDecl& decl, std::uint8_t* out, std::size_t capacity) {
  detail::BlobSink sink(out, capacity);
  sink.u8('O');
  sink.u8('V');
  sink.u8('S');
  sink.u8('B');
  sink.u16(kShaderBlobVersion);
  sink.u8(decl.stage);
  sink.u8(0);
  sink.u32(decl.kernelId);
  sink.u32(decl.groupX);
  sink.u32(decl.groupY);
  sink.u32(decl.groupZ);
  // The total is known only after the last record, so a 0 holds its place at offset 24 until
  // patchU32 fills it in.
  const std::size_t sizeAt = sink.size();
  sink.u32(0);
  // Each cbuffer adds a binding that decl.bindings does not list, and the header count must
  // include it: two cbuffers and three textures give 5. The type test here must stay the same as
  // in the loop that writes those bindings, or count and records would disagree.
  std::size_t cbufferBindings = 0;
  for (const ConstantBufferDecl& cb : decl.constantBuffers) {
    if (cb.type == kCbufferTypeCbuffer) ++cbufferBindings;
  }
  sink.u16(detail::clampCount(decl.inputs.size()));
  sink.u16(detail::clampCount(decl.outputs.size()));
  sink.u16(detail::clampCount(decl.constantBuffers.size()));
  sink.u16(detail::clampCount(decl.bindings.size() + cbufferBindings));
  detail::writeSignature(sink, decl.inputs);
  detail::writeSignature(sink, decl.outputs);
  for (const ConstantBufferDecl& cb : decl.constantBuffers) {
    sink.str(cb.name);
    sink.u32(cb.type);
    sink.u32(cb.size);
    sink.u32(cb.flags);
    sink.u16(detail::clampCount(cb.variables.size()));
    for (const VariableDecl& v : cb.variables) {
      sink.str(v.name);
      sink.u32(v.offset);
      sink.u32(v.size);
      sink.u32(v.flags);
    }
  }
  // A second pass is needed because all buffer records precede the first binding. These bindings
  // carry dimension 0, which the validator demands of a cbuffer.
  for (const ConstantBufferDecl& cb : decl.constantBuffers) {
    if (cb.type != kCbufferTypeCbuffer) continue;
    sink.str(cb.name);
    sink.u32(kInputCbuffer);
    sink.u32(cb.bindPoint);
    sink.u32(1);
    sink.u32(0);
    sink.u32(kReturnNone);
    sink.u32(0);
    sink.u32(0);
  }
  for (const BindingDecl& b : decl.bindings) {
    sink.str(b.name);
    sink.u32(b.type);
    sink.u32(b.bindPoint);
    sink.u32(b.bindCount);
    sink.u32(b.flags);
    sink.u32(b.returnType);
    sink.u32(b.dimension);
    sink.u32(b.numSamples);
  }
  const std::size_t total = sink.size();
  sink.patchU32(sizeAt, total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total));
  // May exceed capacity, in which case out holds only the leading part of the blob.
  return total;
}

constexpr ShaderBlobError validateShaderBlob(const std::uint8_t* data, std::size_t size) {
  using detail::NameRef;
  // With 36 bytes present no header read can run out, so the header values are used without
  // testing bad().
  if (data == nullptr || size < kShaderBlobHeaderSize) return ShaderBlobError::TooSmall;
  detail::BlobReader r(data, size);
  if (r.u8() != 'O' || r.u8() != 'V' || r.u8() != 'S' || r.u8() != 'B') return ShaderBlobError::BadMagic;
  if (r.u16() != kShaderBlobVersion) return ShaderBlobError::BadVersion;
  const std::uint32_t stage = r.u8();
  if (stage != kStagePixel && stage != kStageVertex && stage != kStageGeometry && stage != kStageCompute) {
    return ShaderBlobError::BadStage;
  }
  if (r.u8() != 0) return ShaderBlobError::BadVersion;
  r.u32();  // kernel id: any value
  const std::uint64_t gx = r.u32();
  const std::uint64_t gy = r.u32();
  const std::uint64_t gz = r.u32();
  // The stored total must equal the size passed in, so a cut or padded buffer is refused before
  // any count is used.
  if (r.u32() != size) return ShaderBlobError::SizeMismatch;
  const std::uint32_t inputCount = r.u16();
  const std::uint32_t outputCount = r.u16();
  const std::uint32_t cbufferCount = r.u16();
  const std::uint32_t bindingCount = r.u16();
  if (stage == kStageCompute) {
    // The ranges are tested before the product: 32 x 32 x 1 is 1024 and passes, 64 x 32 x 1 is
    // 2048 and fails.
    if (gx < 1 || gx > 1024 || gy < 1 || gy > 1024 || gz < 1 || gz > 64 || gx * gy * gz > 1024) {
      return ShaderBlobError::BadGroupSize;
    }
    if (inputCount != 0 || outputCount != 0) return ShaderBlobError::BadSignature;
  } else if (gx != 0 || gy != 0 || gz != 0) {
    return ShaderBlobError::BadGroupSize;
  }
  // Must come before the loops below, whose arrays hold exactly this many entries.
  if (inputCount > detail::kMaxSignatureParameters || outputCount > detail::kMaxSignatureParameters ||
      cbufferCount > detail::kMaxConstantBuffers || bindingCount > detail::kMaxBindings) {
    return ShaderBlobError::TooMany;
  }

  // Signatures.
  for (std::uint32_t list = 0; list < 2; ++list) {
    const std::uint32_t count = list == 0 ? inputCount : outputCount;
    // A fresh array for each list, so an input and an output may share a semantic and index.
    NameRef seen[detail::kMaxSignatureParameters];
    for (std::uint32_t i = 0; i < count; ++i) {
      NameRef& ref = seen[i];
      if (!r.str(&ref.offset, &ref.length)) return r.badString() ? ShaderBlobError::BadString : ShaderBlobError::Truncated;
      ref.extra = r.u32();  // semantic index
      const std::uint32_t reg = r.u32();
      r.u32();  // system value
      const std::uint32_t component = r.u32();
      const std::uint32_t mask = r.u8();
      const std::uint32_t rwMask = r.u8();
      r.u8();
      r.u8();
      if (r.bad()) return ShaderBlobError::Truncated;
      // The read-write mask may only name components present in mask: mask 3 with read-write mask
      // 4 leaves bit 4 and is refused.
      if (reg >= 32 || mask < 1 || mask > 15 || (rwMask & ~mask) != 0 || component > kComponentFloat32) {
        return ShaderBlobError::BadSignature;
      }
      for (std::uint32_t j = 0; j < i; ++j) {
        if (seen[j].extra == ref.extra &&
            detail::sameBytes(data, seen[j].offset, seen[j].length, ref.offset, ref.length, true)) {
          return ShaderBlobError::DuplicateName;
        }
      }
    }
  }

  // Constant buffers.
  NameRef buffers[detail::kMaxConstantBuffers];
  for (std::uint32_t i = 0; i < cbufferCount; ++i) {
    NameRef& ref = buffers[i];
    if (!r.str(&ref.offset, &ref.length)) return r.badString() ? ShaderBlobError::BadString : ShaderBlobError::Truncated;
    const std::uint32_t type = r.u32();
    const std::uint64_t bytes = r.u32();
    r.u32();  // flags
    const std::uint32_t variableCount = r.u16();
    if (r.bad()) return ShaderBlobError::Truncated;
    ref.extra = type;
    if (type > kCbufferTypeResourceBindInfo) return ShaderBlobError::BadConstantBuffer;
    // Only the cbuffer type has a size rule; a size of 0 meets it.
    if (type == kCbufferTypeCbuffer && (bytes % 16 != 0 || bytes > 65536)) return ShaderBlobError::BadConstantBuffer;
    if (variableCount > detail::kMaxVariables) return ShaderBlobError::TooMany;
    for (std::uint32_t j = 0; j < i; ++j) {
      if (detail::sameBytes(data, buffers[j].offset, buffers[j].length, ref.offset, ref.length, false)) {
        return ShaderBlobError::DuplicateName;
      }
    }
    // Belongs to one buffer, so variables of different buffers may share a name.
    NameRef variables[detail::kMaxVariables];
    for (std::uint32_t v = 0; v < variableCount; ++v) {
      NameRef& var = variables[v];
      if (!r.str(&var.offset, &var.length)) return r.badString() ? ShaderBlobError::BadString : ShaderBlobError::Truncated;
      const std::uint64_t offset = r.u32();
      const std::uint64_t varSize = r.u32();
      r.u32();  // flags
      if (r.bad()) return ShaderBlobError::Truncated;
      // The operands are 64-bit so the sum cannot wrap: offset 0xFFFFFFF0 plus size 0x20 would be
      // 0x10 in 32 bits and seem to fit. A variable may end exactly at the buffer's end, as 48 +
      // 16 does in 64 bytes.
      if (offset + varSize > bytes) return ShaderBlobError::BadVariable;
      for (std::uint32_t w = 0; w < v; ++w) {
        if (detail::sameBytes(data, variables[w].offset, variables[w].length, var.offset, var.length, false)) {
          return ShaderBlobError::DuplicateName;
        }
      }
    }
  }

  // Bindings.
  NameRef bindings[detail::kMaxBindings];
  for (std::uint32_t i = 0; i < bindingCount; ++i) {
    NameRef& ref = bindings[i];
    if (!r.str(&ref.offset, &ref.length)) return r.badString() ? ShaderBlobError::BadString : ShaderBlobError::Truncated;
    const std::uint32_t type = r.u32();
    const std::uint64_t bindPoint = r.u32();
    const std::uint64_t bindCount = r.u32();
    r.u32();  // flags
    const std::uint32_t returnType = r.u32();
    const std::uint32_t dimension = r.u32();
    r.u32();  // sample count
    if (r.bad()) return ShaderBlobError::Truncated;
    if (type > kInputUavRwStructuredWithCounter || bindCount < 1 || returnType > detail::kMaxReturnType ||
        dimension > 11) {
      return ShaderBlobError::BadBinding;
    }
    const std::uint32_t cls = detail::registerClass(type);
    // Also a 64-bit sum. For class 0 with 14 slots, bind point 13 with count 1 gives 14 and
    // passes, while count 2 gives 15 and fails.
    if (bindPoint + bindCount > detail::registerSlots(cls)) return ShaderBlobError::BadBinding;
    if (cls == 3 && stage != kStagePixel && stage != kStageCompute) return ShaderBlobError::BadBinding;
    if (type == kInputTexture && dimension == 0) return ShaderBlobError::BadBinding;
    if ((type == kInputSampler || type == kInputCbuffer) && dimension != 0) return ShaderBlobError::BadBinding;
    ref.extra = type;
    ref.first = static_cast<std::uint32_t>(bindPoint);
    // The count is at least 1 here, so last is never below first, and the slot check above makes
    // both casts lossless.
    ref.last = static_cast<std::uint32_t>(bindPoint + bindCount - 1);
    for (std::uint32_t j = 0; j < i; ++j) {
      if (detail::sameBytes(data, bindings[j].offset, bindings[j].length, ref.offset, ref.length, false)) {
        return ShaderBlobError::DuplicateName;
      }
      // Two inclusive ranges overlap when each starts no later than the other ends: t0-t3 collides
      // with t3 but not with t4. Equal slots in different classes, such as t3 and s3, are fine.
      if (detail::registerClass(bindings[j].extra) == cls && bindings[j].first <= ref.last &&
          ref.first <= bindings[j].last) {
        return ShaderBlobError::BadBinding;
      }
    }
  }
  // The stored total matched size, so bytes left over mean the counts describe fewer records than
  // the blob holds.
  if (r.remaining() != 0) return ShaderBlobError::TrailingBytes;

  // Every cbuffer has exactly one cbuffer binding of its name and back.
  for (std::uint32_t i = 0; i < cbufferCount; ++i) {
    // extra holds the buffer's type. Other types need no binding of their own, so an element
    // layout may share its name with a structured buffer's binding.
    if (buffers[i].extra != kCbufferTypeCbuffer) continue;
    std::uint32_t matches = 0;
    for (std::uint32_t j = 0; j < bindingCount; ++j) {
      if (bindings[j].extra == kInputCbuffer &&
          detail::sameBytes(data, buffers[i].offset, buffers[i].length, bindings[j].offset, bindings[j].length,
                            false)) {
        ++matches;
      }
    }
    if (matches != 1) return ShaderBlobError::BadBinding;
  }
  for (std::uint32_t j = 0; j < bindingCount; ++j) {
    // Catches a binding whose name belongs to no buffer, or to one of another type; the loop above
    // starts from the buffers and cannot see it.
    if (bindings[j].extra != kInputCbuffer) continue;
    bool found = false;
    for (std::uint32_t i = 0; i < cbufferCount && !found; ++i) {
      found = buffers[i].extra == kCbufferTypeCbuffer &&
              detail::sameBytes(data, buffers[i].offset, buffers[i].length, bindings[j].offset, bindings[j].length,
                                false);
    }
    if (!found) return ShaderBlobError::BadBinding;
  }
  return ShaderBlobError::None;
}

}  // namespace platform::d3d11
