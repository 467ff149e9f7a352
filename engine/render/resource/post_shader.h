#pragma once
// The shader wrappers and the resource base class that the renderer's own
// compute and post passes (the Forward+ light grid, the colour filter) share
// with the post-effect chain, which builds on them:
// - ConstantTable: named constants {name, float count, value pointer} that a
//   pass writes by name before each dispatch or draw;
// - PostComputeShader: a compute shader with its "$Globals" variables
//   indexed by name, written through a CPU copy and uploaded at
//   endConstants;
// - PostShader: a vertex-and-pixel shader pair;
// - PostFxResource: the base of a pass's GPU resources, holding a
//   full-screen quad.
//
// Threads: created and released on one thread (the render thread or set-up);
// a pass's constants are written by the one thread recording that pass.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::d3d11 {
class Buffer;
class InputLayout;
}  // namespace platform::d3d11

namespace ovn {

class ComputeShader;
class FragmentShader;
class PostComputeShader;
class RenderContext;
class VertexShader;
struct VertexBufferDX11;

struct ConstantTable {
  static constexpr std::int32_t kCapacity = 16;
  struct Entry {
    std::string name;
    std::int32_t floatCount = 0;
    const void* value = nullptr;  // not owned
  };
  // False (nothing added) when the table is full.
  bool append(const char* name, std::int32_t floatCount, const void* value);
  // Writes every entry by name into the shader's mapped constants.
  void writeTo(PostComputeShader& shader) const;

  std::int32_t count = 0;
  Entry entries[kCapacity];
};

class PostComputeShader {
public:
  PostComputeShader() = default;
  ~PostComputeShader();
  PostComputeShader(const PostComputeShader&) = delete;
  PostComputeShader& operator=(const PostComputeShader&) = delete;

  // Makes the compute shader object from the blob (which must outlive it)
  // and indexes its used constant-buffer variables. False when there is no
  // device or the blob is refused.
  bool create(const void* bytecode, std::uint32_t size);
  void release();
  // No vertex or pixel shader; the compute shader bound.
  void bind(RenderContext& context);
  // Opens the CPU copy of the constants; false without a shader.
  bool beginConstants(RenderContext& context);
  // The variable's own byte size from data, when a used variable of that
  // name exists (count is not read).
  void setConstant(const char* name, std::int32_t count, const void* data);
  // Uploads the copy and binds the constant buffers to the compute stage.
  void endConstants(RenderContext& context);

  ComputeShader* shader() const { return shader_; }

private:
  struct Variable {
    std::string name;
    std::uint32_t offset;  // into staging_
    std::uint32_t size;
  };
  ComputeShader* shader_ = nullptr;
  std::vector<Variable> variables_;
  std::vector<std::uint8_t> staging_;
  bool open_ = false;
};

class PostShader {
public:
  PostShader() = default;
  virtual ~PostShader();
  PostShader(const PostShader&) = delete;
  PostShader& operator=(const PostShader&) = delete;

  // Both shader objects from built-in blobs (which must outlive them).
  bool create(const void* vertexBytecode, std::uint32_t vertexSize, const void* pixelBytecode,
              std::uint32_t pixelSize);
  // No geometry shader; both shaders bound with layout (may be null).
  void bind(RenderContext& context, platform::d3d11::InputLayout* layout);
  VertexShader* vertexShader() const { return vertexShader_; }
  FragmentShader* fragmentShader() const { return fragmentShader_; }

private:
  VertexShader* vertexShader_ = nullptr;
  FragmentShader* fragmentShader_ = nullptr;
};

class PostFxResource {
public:
  PostFxResource() = default;
  // Releases the quad.
  virtual ~PostFxResource();
  PostFxResource(const PostFxResource&) = delete;
  PostFxResource& operator=(const PostFxResource&) = delete;

  // The full-screen quad: 4 vertices (position x, y; texture u, v) and 6
  // indices. False (nothing kept) when a buffer cannot be made.
  virtual bool create();
  // Draws the quad with shader (its vertex shader validates the layout).
  virtual void draw(RenderContext& context, PostShader& shader);

protected:
  VertexBufferDX11* quadVertices_ = nullptr;
  platform::d3d11::Buffer* quadIndices_ = nullptr;
  platform::d3d11::InputLayout* quadLayout_ = nullptr;
};

}  // namespace ovn
