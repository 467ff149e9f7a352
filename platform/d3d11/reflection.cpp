// Reflection over shader blobs.

#include "platform/d3d11/reflection.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/d3d11/device_impl.h"

namespace platform::d3d11 {
namespace {

constexpr const char* kCreator = "ovn shader blob";

// The shared answers for unknown indices and names: every description fails.
class NullVariable final : public ShaderReflectionVariable {
public:
  Result getDesc(ShaderVariableDesc*) override { return kFail; }
};

class NullConstantBuffer final : public ShaderReflectionConstantBuffer {
public:
  Result getDesc(ShaderBufferDesc*) override { return kFail; }
  ShaderReflectionVariable* getVariableByIndex(std::uint32_t) override { return &nullVariable; }
  ShaderReflectionVariable* getVariableByName(const char*) override { return &nullVariable; }
  NullVariable nullVariable;
};

NullConstantBuffer gNullBuffer;

class VariableImpl final : public ShaderReflectionVariable {
public:
  explicit VariableImpl(const ShaderBlob::Variable* v) : v_(v) {}
  Result getDesc(ShaderVariableDesc* out) override {
    if (out == nullptr) return kInvalidArg;
    ShaderVariableDesc d;
    d.name = v_->name.c_str();
    d.startOffset = v_->offset;
    d.size = v_->size;
    d.flags = v_->flags;
    *out = d;
    return kOk;
  }

private:
  const ShaderBlob::Variable* v_;
};

class ConstantBufferImpl final : public ShaderReflectionConstantBuffer {
public:
  explicit ConstantBufferImpl(const ShaderBlob::ConstantBuffer* cb) : cb_(cb) {
    variables_.reserve(cb->variables.size());
    for (const ShaderBlob::Variable& v : cb->variables) variables_.emplace_back(&v);
  }
  Result getDesc(ShaderBufferDesc* out) override {
    if (out == nullptr) return kInvalidArg;
    ShaderBufferDesc d;
    d.name = cb_->name.c_str();
    d.type = cb_->type;
    d.variables = static_cast<std::uint32_t>(cb_->variables.size());
    d.size = cb_->size;
    d.flags = cb_->flags;
    *out = d;
    return kOk;
  }
  ShaderReflectionVariable* getVariableByIndex(std::uint32_t index) override {
    return index < variables_.size() ? static_cast<ShaderReflectionVariable*>(&variables_[index])
                                     : &gNullBuffer.nullVariable;
  }
  ShaderReflectionVariable* getVariableByName(const char* name) override {
    if (name != nullptr) {
      for (std::size_t i = 0; i < variables_.size(); ++i) {
        if (cb_->variables[i].name == name) return &variables_[i];
      }
    }
    return &gNullBuffer.nullVariable;
  }

private:
  const ShaderBlob::ConstantBuffer* cb_;
  std::vector<VariableImpl> variables_;
};

void describe(const ShaderBlob::Binding& b, ShaderInputBindDesc* out) {
  ShaderInputBindDesc d;
  d.name = b.name.c_str();
  d.type = b.type;
  d.bindPoint = b.bindPoint;
  d.bindCount = b.bindCount;
  d.flags = b.flags;
  d.returnType = b.returnType;
  d.dimension = b.dimension;
  d.numSamples = b.numSamples;
  *out = d;
}

void describe(const ShaderBlob::Parameter& p, SignatureParameterDesc* out) {
  SignatureParameterDesc d;
  d.semanticName = p.semantic.c_str();
  d.semanticIndex = p.semanticIndex;
  d.registerIndex = p.registerIndex;
  d.systemValueType = p.systemValue;
  d.componentType = p.componentType;
  d.mask = p.mask;
  d.readWriteMask = p.readWriteMask;
  d.stream = p.stream;
  d.minPrecision = p.minPrecision;
  *out = d;
}

class ReflectionImpl final : public impl::Object<ShaderReflection, InterfaceId::ShaderReflection> {
public:
  explicit ReflectionImpl(std::unique_ptr<ShaderBlob> blob) : blob_(std::move(blob)) {
    buffers_.reserve(blob_->constantBuffers.size());
    for (const ShaderBlob::ConstantBuffer& cb : blob_->constantBuffers) buffers_.emplace_back(&cb);
  }

  Result getDesc(ShaderDesc* out) override {
    if (out == nullptr) return kInvalidArg;
    ShaderDesc d;
    d.version = (blob_->stage << 16) | 0x50u;
    d.creator = kCreator;
    d.constantBuffers = static_cast<std::uint32_t>(blob_->constantBuffers.size());
    d.boundResources = static_cast<std::uint32_t>(blob_->bindings.size());
    d.inputParameters = static_cast<std::uint32_t>(blob_->inputs.size());
    d.outputParameters = static_cast<std::uint32_t>(blob_->outputs.size());
    *out = d;
    return kOk;
  }

  ShaderReflectionConstantBuffer* getConstantBufferByIndex(std::uint32_t index) override {
    return index < buffers_.size() ? static_cast<ShaderReflectionConstantBuffer*>(&buffers_[index]) : &gNullBuffer;
  }

  ShaderReflectionConstantBuffer* getConstantBufferByName(const char* name) override {
    if (name != nullptr) {
      for (std::size_t i = 0; i < buffers_.size(); ++i) {
        if (blob_->constantBuffers[i].name == name) return &buffers_[i];
      }
    }
    return &gNullBuffer;
  }

  ShaderReflectionVariable* getVariableByName(const char* name) override {
    if (name != nullptr) {
      for (std::size_t i = 0; i < buffers_.size(); ++i) {
        ShaderReflectionVariable* v = buffers_[i].getVariableByName(name);
        if (v != &gNullBuffer.nullVariable) return v;
      }
    }
    return &gNullBuffer.nullVariable;
  }

  Result getResourceBindingDesc(std::uint32_t index, ShaderInputBindDesc* out) override {
    if (out == nullptr || index >= blob_->bindings.size()) return kInvalidArg;
    describe(blob_->bindings[index], out);
    return kOk;
  }

  Result getResourceBindingDescByName(const char* name, ShaderInputBindDesc* out) override {
    if (out == nullptr || name == nullptr) return kInvalidArg;
    for (const ShaderBlob::Binding& b : blob_->bindings) {
      if (b.name == name) {
        describe(b, out);
        return kOk;
      }
    }
    return kInvalidArg;
  }

  Result getInputParameterDesc(std::uint32_t index, SignatureParameterDesc* out) override {
    if (out == nullptr || index >= blob_->inputs.size()) return kInvalidArg;
    describe(blob_->inputs[index], out);
    return kOk;
  }

  Result getOutputParameterDesc(std::uint32_t index, SignatureParameterDesc* out) override {
    if (out == nullptr || index >= blob_->outputs.size()) return kInvalidArg;
    describe(blob_->outputs[index], out);
    return kOk;
  }

  std::uint32_t getThreadGroupSize(std::uint32_t* x, std::uint32_t* y, std::uint32_t* z) override {
    if (x != nullptr) *x = blob_->groupX;
    if (y != nullptr) *y = blob_->groupY;
    if (z != nullptr) *z = blob_->groupZ;
    return blob_->groupX * blob_->groupY * blob_->groupZ;
  }

private:
  std::unique_ptr<ShaderBlob> blob_;
  std::vector<ConstantBufferImpl> buffers_;
};

}  // namespace

Result reflect(const void* bytecode, std::size_t size, ShaderReflection** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  if (bytecode == nullptr) return kInvalidArg;
  auto blob = std::make_unique<ShaderBlob>();
  if (parseShaderBlob(bytecode, size, blob.get()) != ShaderBlobError::None) return kInvalidArg;
  auto* reflection = new (std::nothrow) ReflectionImpl(std::move(blob));
  if (reflection == nullptr) return kOutOfMemory;
  *out = reflection;
  return kOk;
}

}  // namespace platform::d3d11
