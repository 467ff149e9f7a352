// Shader blobs from raw bytes: the parser and the reflection call must fail
// cleanly on anything, and a blob they accept must write back to the very
// same bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3d11/reflection.h"
#include "platform/d3d11/shader_blob.h"

namespace {

using namespace platform::d3d11;

// Rebuilds the declaration that would have produced the parsed blob, writes it again and compares
// the bytes. A blob holding something the declaration cannot express leaves early without a
// verdict, so a plain return here means "not comparable", while a trap means the parser or the
// writer lost data.
void checkRoundTrip(const ShaderBlob& blob, const std::uint8_t* data, std::size_t size) {
  auto signature = [](const std::vector<ShaderBlob::Parameter>& params) {
    std::vector<SignatureDecl> out;
    for (const ShaderBlob::Parameter& p : params) {
      out.push_back(parameter(p.semantic.c_str(), p.semanticIndex, p.registerIndex, p.systemValue, p.mask,
                              p.componentType));
    }
    return out;
  };
  const std::vector<SignatureDecl> inputs = signature(blob.inputs);
  const std::vector<SignatureDecl> outputs = signature(blob.outputs);
  std::vector<std::vector<VariableDecl>> variables;
  std::vector<ConstantBufferDecl> buffers;
  for (const ShaderBlob::ConstantBuffer& cb : blob.constantBuffers) {
    std::vector<VariableDecl>& vars = variables.emplace_back();
    for (const ShaderBlob::Variable& v : cb.variables) vars.push_back(variable(v.name.c_str(), v.offset, v.size, v.flags));
  }
  for (std::size_t i = 0; i < blob.constantBuffers.size(); ++i) {
    const ShaderBlob::ConstantBuffer& cb = blob.constantBuffers[i];
    ConstantBufferDecl d = constantBuffer(cb.name.c_str(), cb.size, 0, variables[i]);
    d.type = cb.type;
    d.flags = cb.flags;
    buffers.push_back(d);
  }
  // The writer emits the cbuffer bindings itself, in buffer order, ahead of
  // the others; a blob written in another order is valid but not ours.
  std::vector<BindingDecl> bindings;
  std::size_t next = 0;
  for (ConstantBufferDecl& d : buffers) {
    if (d.type != kCbufferTypeCbuffer) continue;
    // Only the bind point is carried from a cbuffer's binding into its declaration, so the other
    // fields must hold the values fixed here or they would be lost. Buffers of another type take
    // no binding in this walk: with cbuffer A, another type B and cbuffer C, bindings 0 and 1 must
    // be A and C, and the loop below starts at 2.
    if (next >= blob.bindings.size() || blob.bindings[next].name != d.name || blob.bindings[next].type != kInputCbuffer ||
        blob.bindings[next].bindCount != 1 || blob.bindings[next].flags != 0 || blob.bindings[next].returnType != 0 ||
        blob.bindings[next].numSamples != 0) {
      return;
    }
    d.bindPoint = blob.bindings[next].bindPoint;
    ++next;
  }
  for (; next < blob.bindings.size(); ++next) {
    const ShaderBlob::Binding& b = blob.bindings[next];
    // Each declared cbuffer has already been matched, so one more cbuffer binding has no buffer to
    // come from and could not be written back.
    if (b.type == kInputCbuffer) return;
    BindingDecl d = binding(b.name.c_str(), b.type, b.bindPoint, b.dimension, b.returnType, b.numSamples, b.bindCount);
    d.flags = b.flags;
    bindings.push_back(d);
  }
  for (const ShaderBlob::Parameter& p : blob.inputs) {
    // The signature declarations have no room for these three fields; a parameter is comparable
    // only if its read-write mask repeats its mask and the other two are 0.
    if (p.readWriteMask != p.mask || p.stream != 0 || p.minPrecision != 0) return;
  }
  for (const ShaderBlob::Parameter& p : blob.outputs) {
    if (p.readWriteMask != p.mask || p.stream != 0 || p.minPrecision != 0) return;
  }
  ShaderDecl decl;
  decl.stage = blob.stage;
  decl.kernelId = blob.kernelId;
  decl.inputs = inputs;
  decl.outputs = outputs;
  decl.constantBuffers = buffers;
  decl.bindings = bindings;
  decl.groupX = blob.groupX;
  decl.groupY = blob.groupY;
  decl.groupZ = blob.groupZ;
  const std::vector<std::uint8_t> written = writeShaderBlob(decl);
  // The sizes are compared first, so memcmp never reads beyond the shorter buffer.
  if (written.size() != size || std::memcmp(written.data(), data, size) != 0) __builtin_trap();
}

void walkReflection(ShaderReflection* r) {
  ShaderDesc desc;
  if (r->getDesc(&desc) != kOk) __builtin_trap();
  // The bound is inclusive on purpose: with 2 buffers, index 2 is asked for too. The result is
  // used without a null check, so an index out of range must still give an object, whose getDesc
  // may then fail. The variable loop relies on the same.
  for (std::uint32_t i = 0; i <= desc.constantBuffers; ++i) {
    ShaderReflectionConstantBuffer* cb = r->getConstantBufferByIndex(i);
    ShaderBufferDesc b;
    if (cb->getDesc(&b) != kOk) continue;
    for (std::uint32_t v = 0; v <= b.variables; ++v) {
      ShaderVariableDesc vd;
      // The sum is made in 64 bits; in 32 bits an offset of 0xFFFFFFF0 plus a size of 0x20 would
      // wrap to 0x10 and pass as inside the buffer.
      if (cb->getVariableByIndex(v)->getDesc(&vd) == kOk && vd.startOffset + static_cast<std::uint64_t>(vd.size) > b.size) {
        __builtin_trap();
      }
    }
    // The lookup must return the very same object, which also means that two buffers of an
    // accepted blob cannot share a name.
    if (r->getConstantBufferByName(b.name) != cb) __builtin_trap();
  }
  for (std::uint32_t i = 0; i <= desc.boundResources; ++i) {
    ShaderInputBindDesc bind;
    if (r->getResourceBindingDesc(i, &bind) != kOk) continue;
    ShaderInputBindDesc byName;
    if (r->getResourceBindingDescByName(bind.name, &byName) != kOk || byName.name != bind.name) __builtin_trap();
  }
  SignatureParameterDesc p;
  // Results are ignored from here on: the calls, with one index past the end and null outputs,
  // only have to return.
  for (std::uint32_t i = 0; i <= desc.inputParameters; ++i) r->getInputParameterDesc(i, &p);
  for (std::uint32_t i = 0; i <= desc.outputParameters; ++i) r->getOutputParameterDesc(i, &p);
  r->getThreadGroupSize(nullptr, nullptr, nullptr);
}

void runOne(const std::uint8_t* data, std::size_t size) {
  ShaderBlob blob;
  const bool parsed = parseShaderBlob(data, size, &blob) == ShaderBlobError::None;
  ShaderReflection* reflection = nullptr;
  const Result reflected = reflect(data, size, &reflection);
  // Parser and reflection must agree on every input. After this check a refused blob has no
  // reflection to release, so the return below leaks nothing.
  if (parsed != (reflected == kOk)) __builtin_trap();
  if (!parsed) return;
  checkRoundTrip(blob, data, size);
  walkReflection(reflection);
  reflection->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  runOne(data, size);
  // Again with the size field made true, so mutations reach past the header.
  if (size >= kShaderBlobHeaderSize && size <= 0xFFFFFFFFu) {
    std::vector<std::uint8_t> fixed(data, data + size);
    // Stores the size in bytes 24 to 27, low byte first: 0x1234 becomes 34 12 00 00. The guard
    // above keeps it within 32 bits.
    for (int i = 0; i < 4; ++i) fixed[24 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    runOne(fixed.data(), fixed.size());
  }
  return 0;
}
