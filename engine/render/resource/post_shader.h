#pragma once
// The pieces every full-screen pass is built from, shared by the renderer's
// own compute and post passes (the Forward+ light grid, the colour filter,
// the particle effects) and the post-effect chain:
// - ShaderParamList: named parameters {name, element count, value pointer}
//   that a pass's shader class registers once and copies into its shaders
//   before every draw or dispatch;
// - PostShader: a vertex-and-pixel shader pair whose constants are set by
//   name into a staging block per stage and uploaded by commit;
// - PostComputeShader: the same for one compute shader;
// - PostFxResource: the base of an effect's shader class, holding the
//   full-screen quad that the common post-effect vertex shader draws;
// - the common post-effect vertex shader ("$Globals" { float4x4 wvp; }) and
//   the unit-quad transform that maps the quad onto the whole target.
//
// Constants: a stage's variables are indexed by name at creation (only
// those the shader marks as used). begin... opens the stage's staging block
// on a render context (ShaderObject::allocConstantBlock: every constant
// buffer of the shader end to end), set... copies a value into it, commit
// uploads every open block and frees it. A set copies what the shader
// declares for the name but never more than the caller's element count of
// 4-byte values; the rest of the declared bytes become 0.
//
// Threads: created and released on the thread that owns the pass (set-up,
// before the render thread draws); bound, staged and drawn on the one
// thread recording the pass. A pair's staging blocks belong to one render
// context at a time, so a pair must not be drawn on two threads at once.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/matrix.h"

namespace platform::d3d11 {
class Buffer;
class InputLayout;
}  // namespace platform::d3d11

namespace ovn {

class ComputeShader;
class FragmentShader;
class RenderContext;
class ShaderObject;
class VertexShader;
struct VertexBufferDX11;

// One registered parameter. name has static storage (a literal); value
// points at the owning shader class's member and is read at every copy.
struct ShaderParam {
  const char* name = nullptr;
  std::int32_t count = 0;  // 4-byte elements the owner means (16 for a matrix)
  const void* value = nullptr;
};

// A fixed-capacity list of parameters, filled once by its owner's set-up.
template <std::uint32_t Capacity>
class ShaderParamListOf {
public:
  static constexpr std::uint32_t kCapacity = Capacity;

  // Appends one entry; false, adding nothing, when the list is full or name
  // or value is null.
  bool add(const char* name, std::int32_t count, const void* value) {
    if (count_ >= Capacity || !name || !value) return false;
    entries_[count_++] = ShaderParam{name, count, value};
    return true;
  }
  void clear() { count_ = 0; }
  std::uint64_t count() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::span<const ShaderParam> entries() const { return {entries_, static_cast<std::size_t>(count_)}; }

private:
  std::uint64_t count_ = 0;
  ShaderParam entries_[Capacity] = {};
};

// The lists of every pass hold 16 entries; the final composite's pixel
// lists 32.
using ShaderParamList = ShaderParamListOf<16>;
using LargeShaderParamList = ShaderParamListOf<32>;

// One stage's constants: its used variables by name and its open staging
// block.
class ShaderConstantStage {
public:
  struct Variable {
    std::string name;
    std::uint32_t offset = 0;  // bytes into the staging block
    std::uint32_t size = 0;    // bytes the shader declares
    std::uint32_t flags = 0;
  };

  // Indexes shader's used variables (those lying inside its constant
  // buffers); nothing for null.
  void index(ShaderObject* shader);
  void clear();
  const Variable* find(const char* name) const;
  // Opens the block on context (freeing one left open); false when the
  // shader has nothing to hold or allocation fails.
  bool begin(ShaderObject* shader, RenderContext& context);
  // See the file comment; nothing without an open block or a used variable
  // of that name, or for a null value.
  void set(const char* name, std::int32_t count, const void* value);
  void setAll(std::span<const ShaderParam> params);
  // Uploads and frees the open block; nothing when none is open.
  void commit(ShaderObject* shader, RenderContext& context);
  // Frees a block left open without uploading it.
  void drop(ShaderObject* shader, RenderContext* context);

  const std::vector<Variable>& variables() const { return variables_; }
  void* block() const { return block_; }
  RenderContext* blockContext() const { return blockContext_; }

private:
  std::vector<Variable> variables_;  // sorted by name
  void* block_ = nullptr;
  RenderContext* blockContext_ = nullptr;
  std::uint64_t blockSize_ = 0;
};

class PostComputeShader {
public:
  PostComputeShader() = default;
  virtual ~PostComputeShader();
  PostComputeShader(const PostComputeShader&) = delete;
  PostComputeShader& operator=(const PostComputeShader&) = delete;

  // Makes the compute shader object on the blob (which must outlive it),
  // reflects it and indexes its used variables. False, holding nothing,
  // without a device or when the blob does not reflect.
  bool create(const void* bytecode, std::uint32_t size);
  // When created: deletes the shader (and an unfinished staging block).
  void release();
  // Unbinds the vertex and pixel shaders, binds the compute shader with its
  // constant buffers. True.
  bool bind(RenderContext& context);
  bool beginConstants(RenderContext& context);
  void setConstant(const char* name, std::int32_t count, const void* value);
  void setConstants(std::span<const ShaderParam> params) { constants_.setAll(params); }
  void commit(RenderContext& context);

  bool isCreated() const { return created_; }
  ComputeShader* shader() const { return shader_; }
  const ShaderConstantStage& constants() const { return constants_; }

private:
  bool created_ = false;
  ComputeShader* shader_ = nullptr;
  ShaderConstantStage constants_;
};

class PostShader {
public:
  PostShader() = default;
  // release, then the variable maps are cleared.
  virtual ~PostShader();
  PostShader(const PostShader&) = delete;
  PostShader& operator=(const PostShader&) = delete;

  // Both shader objects on their blobs (which must outlive them), reflected,
  // and both stages' variables indexed. False, holding nothing, without a
  // device or when either blob does not reflect.
  bool create(const void* vertexBytecode, std::uint32_t vertexSize, const void* pixelBytecode,
              std::uint32_t pixelSize);
  // When created: deletes both shader objects (and unfinished staging
  // blocks) and clears created_; nothing otherwise.
  void release();
  // Unbinds any compute and geometry shader, binds the vertex shader with
  // its constant buffers, named resources and layout (may be null), then
  // the pixel shader with its own. The pair commits its own constants, so
  // no shader program stays bound on the context. True.
  bool bind(RenderContext& context, platform::d3d11::InputLayout* layout);

  bool beginVertexConstants(RenderContext& context);
  bool beginPixelConstants(RenderContext& context);
  void setVertexConstant(const char* name, std::int32_t count, const void* value);
  void setPixelConstant(const char* name, std::int32_t count, const void* value);
  void setVertexConstants(std::span<const ShaderParam> params) { vertex_.setAll(params); }
  void setPixelConstants(std::span<const ShaderParam> params) { pixel_.setAll(params); }
  // For each stage with an open block: uploads it and frees it.
  void commit(RenderContext& context);
  // One pass's constants: when a list is not empty, begin that stage and
  // copy every entry in order. commit follows with the draw.
  void copyParams(RenderContext& context, std::span<const ShaderParam> vertexParams,
                  std::span<const ShaderParam> pixelParams);

  bool isCreated() const { return created_; }
  VertexShader* vertexShader() const { return vertexShader_; }
  FragmentShader* fragmentShader() const { return fragmentShader_; }
  const ShaderConstantStage& vertexConstants() const { return vertex_; }
  const ShaderConstantStage& pixelConstants() const { return pixel_; }

private:
  bool created_ = false;
  VertexShader* vertexShader_ = nullptr;
  FragmentShader* fragmentShader_ = nullptr;
  ShaderConstantStage vertex_;
  ShaderConstantStage pixel_;
};

class PostFxResource {
public:
  PostFxResource() = default;
  // Releases the quad.
  virtual ~PostFxResource();
  PostFxResource(const PostFxResource&) = delete;
  PostFxResource& operator=(const PostFxResource&) = delete;

  // The full-screen quad: four vertices {position x, y; texture u, v}
  // (0, 1 | 0, 1), (0, 0 | 0, 0), (1, 0 | 1, 0), (1, 1 | 1, 1), indices 0, 3,
  // 1, 3, 2, 1, and the layout POSITION, TEXCOORD (two floats each) checked
  // against the common vertex shader. True only when all three exist;
  // otherwise none is kept.
  virtual bool create();
  // Commits pair's constants (when given), binds the quad and draws its six
  // indices as a triangle list. Nothing without the quad.
  virtual void draw(RenderContext& context, PostShader* pair);

  platform::d3d11::InputLayout* quadLayout() const { return quadLayout_; }

protected:
  void releaseQuad();

  VertexBufferDX11* quadVertices_ = nullptr;
  platform::d3d11::Buffer* quadIndices_ = nullptr;
  platform::d3d11::InputLayout* quadLayout_ = nullptr;
};

// The common post-effect vertex shader: inputs POSITION and TEXCOORD (two
// floats each), "$Globals" { float4x4 wvp; } at b0; outputs SV_POSITION =
// x row0 + y row1 + row3 of wvp and TEXCOORD0 = (u, v, u - 0.000390625,
// v - 0.000694444). Its kernel is registered by postVertexShaderBytecode.
struct ShaderBytecode {
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
};
ShaderBytecode postVertexShaderBytecode();
// The kernel id of the common vertex shader.
inline constexpr std::uint32_t kPostVertexKernelId = 0x380;

// The rows (2, 0, 0, 0), (0, -2, 0, 0), (0, 0, -1, 0), (-1, 1, 0, 1): the
// quad's [0, 1] x [0, 1] onto the whole clip space, y down.
math::Matrix4 unitQuadTransform();

}  // namespace ovn
