/*
 * Declares a shader pair that is compiled into blobs at compile time, and a class that builds a
 * full draw state around it. The scene's create() must succeed first: it stores the device and
 * immediate context and makes every object that the other methods use. bind() then puts that state
 * on a context, and draw() relies on it, since it sets no state of its own. frame() runs clear,
 * bind, draws and present in that order on the immediate context. Objects are held as raw
 * pointers, so the owner calls release() at the end, also after a failed create().
 */
#pragma once
// A frame of typical work for the graphics device stand-in, shared by its
// tests and benchmarks: a colour shader pair, and a scene that draws with
// the state of a typical draw (two shaders, two constant buffers, four
// views, a sampler, a target, vertex and index buffers, state objects) onto
// the back buffer of a headless window's swap chain.
//
// Header-only: the program that includes it links platform_d3d11.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/dxgi.h"
#include "platform/d3d11/shader_blob.h"
#include "platform/window/window.h"

namespace ovn::test {

namespace d3d = platform::d3d11;

// The semantic names and indices must match kColorLayout, because the input layout is created
// against this shader's blob.
inline constexpr d3d::SignatureDecl kColorVsInputs[] = {d3d::parameter("POSITION", 0, 0),
                                                        d3d::parameter("COLOR", 0, 1)};
// Also used as the pixel shader's inputs, so the two stages cannot drift apart.
inline constexpr d3d::SignatureDecl kColorVsOutputs[] = {
    d3d::parameter("SV_Position", 0, 0, d3d::kSystemValuePosition), d3d::parameter("COLOR", 0, 1)};
// 64 bytes are one 4x4 float matrix (16 x 4). The constant buffer below, perDraw_ and the copy in
// draw() all have this size and must change together.
inline constexpr d3d::VariableDecl kMatrixVariables[] = {d3d::variable("gVPMatrix", 0, 64)};
inline constexpr d3d::ConstantBufferDecl kColorVsBuffers[] = {d3d::constantBuffer("$Globals", 64, 0, kMatrixVariables)};
inline constexpr d3d::ShaderDecl kColorVs =
    d3d::graphicsShader(d3d::kStageVertex, 31, kColorVsInputs, kColorVsOutputs, kColorVsBuffers);
inline constexpr auto kColorVsBlob = d3d::compileShaderBlob<kColorVs>();

inline constexpr d3d::SignatureDecl kColorPsOutputs[] = {d3d::parameter("SV_Target", 0, 0, d3d::kSystemValueTarget)};
// The shader declares one texture, while bind() sets kViews views to match the state load of a
// typical draw.
inline constexpr d3d::BindingDecl kColorPsBindings[] = {d3d::sampler("samp0", 0), d3d::texture("colorMap", 0)};
inline constexpr d3d::ShaderDecl kColorPs =
    d3d::graphicsShader(d3d::kStagePixel, 5, kColorVsOutputs, kColorPsOutputs, {}, kColorPsBindings);
inline constexpr auto kColorPsBlob = d3d::compileShaderBlob<kColorPs>();

// Position takes bytes 0 to 11 and the appended colour bytes 12 to 15, which gives the stride of
// 16 that bind() passes and makeBuffers() sizes for.
inline constexpr d3d::InputElementDesc kColorLayout[] = {
    {"POSITION", 0, d3d::kFormatR32G32B32Float, 0, 0, d3d::kInputPerVertexData, 0},
    {"COLOR", 0, d3d::kFormatR8G8B8A8Unorm, 0, d3d::kAppendAlignedElement, d3d::kInputPerVertexData, 0},
};

// Resident bytes of this process, from /proc/self/statm (0 when unreadable):
// what a long run must keep flat.
inline std::uint64_t residentBytes() {
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return 0;
  unsigned long long size = 0;
  unsigned long long resident = 0;
  // The fields count pages: total size first, then resident size. The first is read only to reach
  // the second.
  const int read = std::fscanf(file, "%llu %llu", &size, &resident);
  std::fclose(file);
  // With 4096-byte pages, 2560 resident pages give 10485760 bytes.
  return read == 2 ? resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// Owns one set of device objects and the window they present to. bind() and draw() take the
// context as a parameter, so a scene can be drawn on a context other than the immediate one.
class TypicalScene {
public:
  static constexpr std::uint32_t kViews = 4;

  // Makes everything on device (false when any creation fails; release
  // undoes what was made). width x height is the back buffer.
  bool create(d3d::Device* device, d3d::DeviceContext* immediate, std::uint32_t width, std::uint32_t height) {
    // Call release() before a second create(), since the pointers are overwritten here and in the
    // make functions.
    device_ = device;
    immediate_ = immediate;
    window_ = new platform::window::Window(0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                                           platform::window::kStylePopup);
    // Stops at the first failure; members not reached keep their null.
    return makeSwapChain(width, height) && makeShaders() && makeBuffers() && makeViews() && makeStates();
  }

  // Binds the typical draw's state on context.
  void bind(d3d::DeviceContext* context) const {
    context->vsSetShader(vs_);
    context->psSetShader(ps_);
    context->iaSetInputLayout(layout_);
    // Must equal the size of a kColorLayout vertex.
    const std::uint32_t stride = 16;
    const std::uint32_t offset = 0;
    context->iaSetVertexBuffers(0, 1, &vertices_, &stride, &offset);
    context->iaSetIndexBuffer(indices_, d3d::kFormatR16Uint, 0);
    context->iaSetPrimitiveTopology(d3d::kTopologyTriangleList);
    // Each stage has its own slots, so both buffers can sit at slot 0.
    context->vsSetConstantBuffers(0, 1, &perDraw_);
    context->psSetConstantBuffers(0, 1, &perFrame_);
    context->psSetShaderResources(0, kViews, views_);
    context->psSetSamplers(0, 1, &sampler_);
    // No depth view is bound, which agrees with depth_ having its depth test off.
    context->omSetRenderTargets(1, &target_, nullptr);
    const float factor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The full mask lets every sample be written.
    context->omSetBlendState(blend_, factor, 0xFFFFFFFFu);
    context->omSetDepthStencilState(depth_, 0);
    context->rsSetState(raster_);
    const d3d::Viewport viewport{0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_), 0.0f, 1.0f};
    context->rsSetViewports(1, &viewport);
  }

  // One draw as the renderer issues it: new per-draw constants through a
  // discard map, then an indexed draw of two triangles.
  void draw(d3d::DeviceContext* context, std::uint32_t index) const {
    d3d::MappedSubresource mapped;
    // Discard leaves the old contents undefined, so the whole matrix is written each time. If the
    // map fails, the draw is still issued, without new constants.
    if (context->map(perDraw_, 0, d3d::kMapWriteDiscard, 0, &mapped) == d3d::kOk) {
      float matrix[16] = {};
      matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1.0f;
      // Makes the constants differ from draw to draw: index 3 puts 3.0 in element 12 of an
      // otherwise identity matrix.
      matrix[12] = static_cast<float>(index);
      std::memcpy(mapped.data, matrix, sizeof matrix);
      context->unmap(perDraw_, 0);
    }
    context->drawIndexed(6, 0, 0);
  }

  // One frame on the immediate context: clear, draws, present.
  void frame(std::uint32_t draws) const {
    const float clear[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    immediate_->clearRenderTargetView(target_, clear);
    bind(immediate_);
    for (std::uint32_t i = 0; i < draws; ++i) draw(immediate_, i);
    // Sync interval 0 asks for no wait on the vertical blank.
    swapChain_->present(0, 0);
  }

  void release() {
    for (d3d::ShaderResourceView*& view : views_) d3d::releaseAndNull(view);
    for (d3d::Texture2D*& texture : textures_) d3d::releaseAndNull(texture);
    d3d::releaseAndNull(target_);
    d3d::releaseAndNull(sampler_);
    d3d::releaseAndNull(blend_);
    d3d::releaseAndNull(depth_);
    d3d::releaseAndNull(raster_);
    d3d::releaseAndNull(perDraw_);
    d3d::releaseAndNull(perFrame_);
    d3d::releaseAndNull(vertices_);
    d3d::releaseAndNull(indices_);
    d3d::releaseAndNull(layout_);
    d3d::releaseAndNull(vs_);
    d3d::releaseAndNull(ps_);
    d3d::releaseAndNull(swapChain_);
    // The window goes after the swap chain, which was created with it as its output window.
    delete window_;
    window_ = nullptr;
  }

  // These accessors add no reference: the scene keeps ownership, and the pointers are null until
  // create() has made the objects.
  d3d::SwapChain* swapChain() const { return swapChain_; }
  d3d::RenderTargetView* target() const { return target_; }
  d3d::Buffer* perDrawConstants() const { return perDraw_; }

private:
  bool makeSwapChain(std::uint32_t width, std::uint32_t height) {
    width_ = width;
    height_ = height;
    d3d::DxgiDevice* dxgi = nullptr;
    d3d::Adapter* adapter = nullptr;
    d3d::Factory1* factory = nullptr;
    // Walks from the device to its DXGI device, adapter and factory, so that the swap chain comes
    // from the factory the device belongs to.
    bool made = device_->queryInterface(&dxgi) == d3d::kOk && dxgi->getAdapter(&adapter) == d3d::kOk &&
                adapter->getParent(&factory) == d3d::kOk;
    if (made) {
      d3d::SwapChainDesc desc;
      desc.bufferDesc.width = width;
      desc.bufferDesc.height = height;
      desc.bufferDesc.format = d3d::kFormatR8G8B8A8Unorm;
      desc.bufferUsage = d3d::kUsageRenderTargetOutput | d3d::kUsageShaderInput;
      desc.bufferCount = 1;
      desc.outputWindow = window_;
      made = factory->createSwapChain(device_, desc, &swapChain_) == d3d::kOk;
    }
    // Needed only for the creation, so they are released whether or not it worked.
    d3d::releaseAndNull(factory);
    d3d::releaseAndNull(adapter);
    d3d::releaseAndNull(dxgi);
    d3d::Texture2D* backBuffer = nullptr;
    // Testing made first keeps a failed creation from reaching the null swapChain_.
    made = made && swapChain_->getBuffer(0, &backBuffer) == d3d::kOk &&
           device_->createRenderTargetView(backBuffer, nullptr, &target_) == d3d::kOk;
    // The target view holds its own reference to the back buffer, so this one can go.
    d3d::releaseAndNull(backBuffer);
    return made;
  }

  bool makeShaders() {
    // The layout is checked against the vertex shader's input signature, hence the vertex blob
    // again; 2 is the number of elements in kColorLayout.
    return device_->createVertexShader(kColorVsBlob.data(), kColorVsBlob.size(), &vs_) == d3d::kOk &&
           device_->createPixelShader(kColorPsBlob.data(), kColorPsBlob.size(), &ps_) == d3d::kOk &&
           device_->createInputLayout(kColorLayout, 2, kColorVsBlob.data(), kColorVsBlob.size(), &layout_) == d3d::kOk;
  }

  bool makeBuffers() {
    const auto make = [this](std::uint32_t bytes, std::uint32_t usage, std::uint32_t bind, d3d::Buffer** out) {
      d3d::BufferDesc desc;
      desc.byteWidth = bytes;
      desc.usage = usage;
      desc.bindFlags = bind;
      // draw() maps perDraw_ for writing, which needs a dynamic buffer with CPU write access; the
      // default buffers get none.
      desc.cpuAccessFlags = usage == d3d::kUsageDynamic ? std::uint32_t{d3d::kCpuAccessWrite} : 0u;
      return device_->createBuffer(desc, nullptr, out) == d3d::kOk;
    };
    // One matrix, the per-frame block, four 16-byte vertices and six 16-bit indices. Constant
    // buffer sizes must stay multiples of 16.
    return make(64, d3d::kUsageDynamic, d3d::kBindConstantBuffer, &perDraw_) &&
           make(256, d3d::kUsageDefault, d3d::kBindConstantBuffer, &perFrame_) &&
           make(4 * 16, d3d::kUsageDefault, d3d::kBindVertexBuffer, &vertices_) &&
           make(6 * 2, d3d::kUsageDefault, d3d::kBindIndexBuffer, &indices_);
  }

  bool makeViews() {
    for (std::uint32_t i = 0; i < kViews; ++i) {
      d3d::Texture2DDesc desc;
      desc.width = 64;
      desc.height = 64;
      desc.format = d3d::kFormatR8G8B8A8Unorm;
      desc.bindFlags = d3d::kBindShaderResource;
      // Each texture and view is stored as soon as it is made, so release() finds those from
      // before a failure.
      if (device_->createTexture2D(desc, nullptr, &textures_[i]) != d3d::kOk ||
          device_->createShaderResourceView(textures_[i], nullptr, &views_[i]) != d3d::kOk) {
        return false;
      }
    }
    return true;
  }

  bool makeStates() {
    d3d::BlendDesc blend;
    // Alpha blending: a source alpha of 0.25 weighs the source colour by 0.25 and the target's by
    // 0.75.
    blend.renderTarget[0].blendEnable = true;
    blend.renderTarget[0].srcBlend = d3d::kBlendSrcAlpha;
    blend.renderTarget[0].destBlend = d3d::kBlendInvSrcAlpha;
    d3d::DepthStencilDesc depth;
    depth.depthEnable = false;
    return device_->createSamplerState(d3d::SamplerDesc{}, &sampler_) == d3d::kOk &&
           device_->createBlendState(blend, &blend_) == d3d::kOk &&
           device_->createDepthStencilState(depth, &depth_) == d3d::kOk &&
           device_->createRasterizerState(d3d::RasterizerDesc{}, &raster_) == d3d::kOk;
  }

  // Borrowed from the caller: release() does not touch the device or the context, and both must
  // outlive the scene's use of them.
  d3d::Device* device_ = nullptr;
  d3d::DeviceContext* immediate_ = nullptr;
  platform::window::Window* window_ = nullptr;
  // The back buffer's size, kept for the viewport in bind().
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  d3d::SwapChain* swapChain_ = nullptr;
  d3d::RenderTargetView* target_ = nullptr;
  d3d::VertexShader* vs_ = nullptr;
  d3d::PixelShader* ps_ = nullptr;
  d3d::InputLayout* layout_ = nullptr;
  d3d::Buffer* perDraw_ = nullptr;
  d3d::Buffer* perFrame_ = nullptr;
  d3d::Buffer* vertices_ = nullptr;
  d3d::Buffer* indices_ = nullptr;
  d3d::Texture2D* textures_[kViews] = {};
  d3d::ShaderResourceView* views_[kViews] = {};
  d3d::SamplerState* sampler_ = nullptr;
  d3d::BlendState* blend_ = nullptr;
  d3d::DepthStencilState* depth_ = nullptr;
  d3d::RasterizerState* raster_ = nullptr;
};

}  // namespace ovn::test
