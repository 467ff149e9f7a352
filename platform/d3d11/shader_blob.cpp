/*
 * Turns shader declarations into byte vectors at run time, and blob bytes into a ShaderBlob that
 * owns its data. parseShaderBlob clears the result, has validateShaderBlob accept the whole input,
 * then walks the same bytes again with a fresh BlobReader. That second walk tests no errors, so
 * its reads must follow the field order of the writer and the validator exactly.
 */
#include "platform/d3d11/shader_blob.h"

namespace platform::d3d11 {

namespace detail {
void invalidShaderDeclaration() {}
}  // namespace detail

std::vector<std::uint8_t> writeShaderBlob(const ShaderDecl& decl) {
  // The first pass only counts bytes; the second fills a vector of exactly that size. Nothing is
  // validated here, so a declaration that breaks the rules still gives a blob, which
  // parseShaderBlob refuses.
  std::vector<std::uint8_t> blob(shaderBlobSize(decl));
  writeShaderBlob(decl, blob.data(), blob.size());
  return blob;
}

namespace {

std::string readString(detail::BlobReader& r) {
  std::size_t offset = 0;
  std::size_t length = 0;
  // Validation has already accepted this string, so the result of str is not tested. The
  // characters are copied, so the string outlives the input.
  r.str(&offset, &length);
  return std::string(reinterpret_cast<const char*>(r.data() + offset), length);
}

void readSignature(detail::BlobReader& r, std::uint32_t count, std::vector<ShaderBlob::Parameter>* out) {
  out->resize(count);
  for (ShaderBlob::Parameter& p : *out) {
    p.semantic = readString(r);
    p.semanticIndex = r.u32();
    p.registerIndex = r.u32();
    p.systemValue = r.u32();
    p.componentType = r.u32();
    p.mask = static_cast<std::uint8_t>(r.u8());
    p.readWriteMask = static_cast<std::uint8_t>(r.u8());
    p.stream = static_cast<std::uint8_t>(r.u8());
    p.minPrecision = static_cast<std::uint8_t>(r.u8());
  }
}

}  // namespace

ShaderBlobError parseShaderBlob(const void* data, std::size_t size, ShaderBlob* out) {
  if (out == nullptr) return ShaderBlobError::TooSmall;
  *out = ShaderBlob{};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The validator proves every read below stays inside the blob.
  const ShaderBlobError error = validateShaderBlob(bytes, size);
  if (error != ShaderBlobError::None) return error;
  detail::BlobReader r(bytes, size);
  // Skipped fields still have to be read: the reader has no seek, and the next field starts where
  // the last read ended.
  for (int i = 0; i < 6; ++i) r.u8();  // magic, version
  out->stage = r.u8();
  r.u8();
  out->kernelId = r.u32();
  out->groupX = r.u32();
  out->groupY = r.u32();
  out->groupZ = r.u32();
  r.u32();  // total size
  const std::uint32_t inputCount = r.u16();
  const std::uint32_t outputCount = r.u16();
  const std::uint32_t cbufferCount = r.u16();
  const std::uint32_t bindingCount = r.u16();
  readSignature(r, inputCount, &out->inputs);
  readSignature(r, outputCount, &out->outputs);
  out->constantBuffers.resize(cbufferCount);
  for (ShaderBlob::ConstantBuffer& cb : out->constantBuffers) {
    cb.name = readString(r);
    cb.type = r.u32();
    cb.size = r.u32();
    cb.flags = r.u32();
    cb.variables.resize(r.u16());
    for (ShaderBlob::Variable& v : cb.variables) {
      v.name = readString(r);
      v.offset = r.u32();
      v.size = r.u32();
      v.flags = r.u32();
    }
  }
  out->bindings.resize(bindingCount);
  for (ShaderBlob::Binding& b : out->bindings) {
    b.name = readString(r);
    b.type = r.u32();
    b.bindPoint = r.u32();
    b.bindCount = r.u32();
    b.flags = r.u32();
    b.returnType = r.u32();
    b.dimension = r.u32();
    b.numSamples = r.u32();
  }
  return ShaderBlobError::None;
}

}  // namespace platform::d3d11
