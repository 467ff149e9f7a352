#pragma once
// ShaderProgram: a vertex shader, its input layout and a fragment shader,
// bound together on a RenderContext by draw code.
//
// Use: begin (binds both stages and gives the context a staging block per
// stage), set constants by their shader names and textures by slot, draw
// (RenderContext::applyState uploads the blocks through commit), end (frees
// the blocks and drops the named data buffers assigned meanwhile). Stage 0
// is the vertex shader, stage 1 the fragment shader; the setters do nothing
// for any other stage.
//
// Ownership: the shaders are borrowed (the shader manager owns the built-in
// ones); the program holds one reference on its input layout.
//
// Threads: a program may be begun on several render contexts at once (the
// layer sub-threads); everything per draw lives in the context. The blend
// kind is the only value written into the shared program (atomically).

#include <atomic>
#include <cstdint>
#include <span>

#include "engine/render/device/render_context.h"

namespace platform::d3d11 {
class InputLayout;
class ShaderResourceView;
}  // namespace platform::d3d11

namespace ovn {

class DataBufferParam;
class FragmentShader;
class Texture;
class TextureSurface;
class VertexShader;

class ShaderProgram final : public ShaderProgramCommit {
public:
  static constexpr std::uint32_t kStageVertex = 0;
  static constexpr std::uint32_t kStageFragment = 1;
  static constexpr std::int32_t kInitialBlendKind = 7;  // blending off

  ShaderProgram() = default;
  // Adds a reference to inputLayout.
  ShaderProgram(std::int32_t id, VertexShader* vertexShader, platform::d3d11::InputLayout* inputLayout,
                FragmentShader* fragmentShader);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // ---- Binding on a context ----
  void begin(RenderContext& context);
  void end(RenderContext& context);
  // Both stages and the program, without staging blocks.
  void bind(RenderContext& context);
  // Clears the context's program and block pointers without freeing.
  void unbind(RenderContext& context);
  // Uploads each stage's block that exists.
  void commit(RenderContext& context) override;
  // Assigns each parameter's buffer to the data-buffer slot of its name in
  // the stage it names.
  void applyParams(RenderContext& context, std::span<const DataBufferParam> params);

  // ---- Constants by name (ShaderObject::setConstant of the stage) ----
  bool setFloats(RenderContext& context, std::uint32_t stage, const char* name, std::uint32_t unused,
                 std::uint32_t count, const float* source);
  bool setMatrix(RenderContext& context, std::uint32_t stage, const char* name, const void* source);     // 64 bytes
  bool setMatrix3x4(RenderContext& context, std::uint32_t stage, const char* name, const void* source);  // 48
  bool setMatrices(RenderContext& context, std::uint32_t stage, const char* name, const void* source,
                   std::uint32_t count);  // count x 64
  bool setVector4(RenderContext& context, std::uint32_t stage, const char* name, const void* source);
  // The 16 bytes go through an aligned local copy first.
  bool setVector4Copy(RenderContext& context, std::uint32_t stage, const char* name, const void* source);
  bool setVector3(RenderContext& context, std::uint32_t stage, const char* name, const void* source);
  bool setVector2(RenderContext& context, std::uint32_t stage, const char* name, const void* source);
  bool setInt(RenderContext& context, std::uint32_t stage, const char* name, std::int32_t value);
  // 1.0f or 0.0f.
  bool setBool(RenderContext& context, std::uint32_t stage, const char* name, bool value);
  bool setIntAsFloat(RenderContext& context, std::uint32_t stage, const char* name, std::int32_t value);

  // ---- Pixel-stage resources ----
  // The texture's view and sampler (the white system texture when it has
  // none); nothing for null.
  void setTexture(RenderContext& context, std::uint32_t slot, const Texture* texture);
  // The surface's view, or the white system texture's when the surface is
  // null or has no resource; then the graphics device's shared sampler 1.
  void setSurface(RenderContext& context, std::uint32_t slot, const TextureSurface* surface);
  // The same with a bare view (null: the white texture's).
  void setView(RenderContext& context, std::uint32_t slot, platform::d3d11::ShaderResourceView* view);
  // The graphics device's shared sampler of that index.
  void setSamplerIndex(RenderContext& context, std::uint32_t slot, std::uint32_t index);

  // ---- Fixed-function state ----
  // GraphicsDevice::setBlendMode; remembers mode.
  void setBlendMode(RenderContext& context, std::int32_t mode);
  void setFillMode(RenderContext& context, std::uint32_t mode);
  // Releases the held layout and keeps layout with a reference.
  void setInputLayout(platform::d3d11::InputLayout* layout);

  std::int32_t blendKind() const { return blendKind_.load(std::memory_order_relaxed); }

  std::int32_t id_ = -1;
  VertexShader* vertexShader_ = nullptr;
  platform::d3d11::InputLayout* inputLayout_ = nullptr;
  FragmentShader* fragmentShader_ = nullptr;
  // The last blend kind set through the program.
  std::atomic<std::int32_t> blendKind_{kInitialBlendKind};

private:
  void bindStages(RenderContext& context);
  bool setConstant(RenderContext& context, std::uint32_t stage, const char* name, const void* source,
                   std::uint64_t bytes);
};

}  // namespace ovn
