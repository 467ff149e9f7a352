#pragma once
// RenderContext: the per-thread wrapper of one device context, immediate or
// deferred, that every draw item records with.
//
// It keeps the pipeline's fixed-function state as descriptors (blend,
// rasterizer, depth-stencil) plus the primitive topology, marks the groups
// that changed, and turns only those into state objects right before a draw
// (commitRenderStates). It also carries the bound colour and depth targets,
// the render layer being recorded, the shader program bound on it with its
// two constant staging blocks, named constant blocks and named data buffers,
// and the GPU debug markers.
//
// Lifetime: built per recording thread at the start of a frame's recording,
// reset once, used, destroyed when the command list is finished. It holds
// one reference on the wrapped context, on its annotation interface and on
// each state object it created, and one on each registered data buffer and
// view. The colour and depth targets are borrowed: their owners keep them
// alive for the frame.
//
// Threads: one thread owns a context for its whole life; nothing here is
// locked. Contexts of different threads share only the device (free
// threaded) and read the layer table.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "platform/d3d11/types.h"

namespace platform::d3d11 {
class BlendState;
class DepthStencilState;
class DepthStencilView;
class Device;
class Buffer;
class DeviceContext;
class RasterizerState;
class RenderTargetView;
class ShaderResourceView;
class UserDefinedAnnotation;
}  // namespace platform::d3d11

namespace ovn {

class LayerListElement;
class RenderContext;
class Screen;

// What a render context needs of the shader program bound on it: the upload
// of the program's staging blocks into its constant buffers before a draw.
// The shader programs implement it; binding a program stores it in
// shaderProgram_.
class ShaderProgramCommit {
public:
  virtual void commit(RenderContext& context) = 0;

protected:
  ~ShaderProgramCommit() = default;
};

// The render order of the layer table as the depth rule reads it. The layer
// manager, which owns the table, installs itself with
// RenderContext::setLayerOrder while it exists.
class LayerOrder {
public:
  // The element of the table row (layer id) id, null when there is none.
  virtual const LayerListElement* elementOfRow(std::int32_t id) const = 0;
  // The element's position in the render order, -1 when it is not in the
  // table.
  virtual std::int16_t positionOf(const LayerListElement* element) const = 0;

protected:
  ~LayerOrder() = default;
};

class RenderContext {
public:
  // Layer rows the depth rule names.
  static constexpr std::int32_t kRowOffsetShadow = 3;
  static constexpr std::int32_t kRowShadow = 4;
  static constexpr std::int32_t kRowDepthClear = 6;
  static constexpr std::int32_t kRow2D3DObjectTop = 31;
  static constexpr std::uint32_t kMarkerNameCapacity = 256;  // UTF-16 units, terminator included

  // A named constant block (names compared by pointer).
  struct ConstantData {
    const char* name;
    const void* data;
    std::uint64_t size;  // bytes
  };
  // A named data buffer with the references the context holds.
  struct DataBuffer {
    const char* name;
    platform::d3d11::Buffer* buffer;
    platform::d3d11::ShaderResourceView* view;
    std::uint32_t byteWidth;
  };

  // Takes a reference on context (which must not be null) and on its
  // device, sets the construction defaults and asks the context for its
  // annotation interface (null when unsupported).
  RenderContext(platform::d3d11::DeviceContext* context, Screen* screen);
  // Releases the context, the annotation, the state objects and every data
  // buffer still registered.
  ~RenderContext();
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  // Clears the context's state; the descriptors go back to the construction
  // defaults except that independent blending is on and front faces are
  // counter-clockwise; stencil reference 0, topology 5, all groups dirty.
  void reset();

  // The layer table the depth rule reads; null while none exists.
  static void setLayerOrder(const LayerOrder* order);

  // ---- Debug markers (nothing without the annotation interface) ----
  void beginEvent(const char16_t* name);
  // Converts the UTF-8 name into kMarkerNameCapacity units (cut at a whole
  // character, always terminated), then as above.
  void beginEvent(const char* name);
  // The annotation's nesting depth after the end, 0 without annotation.
  std::int32_t endEvent();

  // ---- State commit ----
  // Right before every draw: the bound program uploads its constants, then
  // commitRenderStates.
  void applyState();
  // Creates and binds a new state object for each dirty group (blend,
  // rasterizer, depth-stencil) and sets a changed topology; clears the flags.
  // A creation that fails binds null (the default state).
  void commitRenderStates();
  void markAllDirty();

  // ---- Targets (one colour slot) ----
  // Takes views[0] as the colour target (count 0 or null views: none), binds
  // it with the current depth target, and for a colour view of a 2D texture
  // sets the viewport to the texture's size.
  void setRenderTargets(std::uint32_t count, platform::d3d11::RenderTargetView* const* views);
  void setRenderTarget(platform::d3d11::RenderTargetView* view);
  void setTargets(std::uint32_t count, platform::d3d11::RenderTargetView* const* views,
                  platform::d3d11::DepthStencilView* depth);
  // Index 0 replaces the colour target; rebinds colour and depth, viewport
  // unchanged.
  void setColorTarget(std::uint32_t index, platform::d3d11::RenderTargetView* view);
  void setDepthTarget(platform::d3d11::DepthStencilView* view);
  platform::d3d11::RenderTargetView* getColorTarget() const { return colorTarget_; }
  platform::d3d11::DepthStencilView* getDepthTarget() const { return depthTarget_; }
  // Clear the bound colour target / the bound depth target (depth 1,
  // stencil 0); nothing when none is bound.
  void clearColor(float r, float g, float b, float a);
  void clearDepth();

  // ---- Blend group (render target 0 unless noted) ----
  bool setBlendEnable(bool enable);
  void setBlendFunc(std::uint32_t src, std::uint32_t dst, std::uint32_t op);
  void setBlendFuncAlpha(std::uint32_t src, std::uint32_t dst, std::uint32_t op);
  // Mask 15 on targets 0 and 1; targets 2 and 3 get 0 when restrictWrites is
  // true; when false, targets 2 to 7 get 15. Always marks the group dirty.
  void restrictColorWrites(bool restrictWrites);
  // Target i gets mask 15 when bit i is set, else 0.
  void setColorWriteMasks(std::uint8_t bits);

  // ---- Rasterizer group ----
  void setFillMode(std::uint32_t mode);
  void setCullMode(std::uint32_t mode);
  void setScissorEnable(bool enable);
  // Sets the scissor rectangles (at most kMaxScissorRects) and remembers
  // them, so that a pass can put back what it found.
  static constexpr std::uint32_t kMaxScissorRects = 16;
  void setScissorRects(std::uint32_t count, const platform::d3d11::Rect* rects);
  // The rectangles last set through this wrapper (none after reset); returns
  // their count.
  std::uint32_t getScissorRects(platform::d3d11::Rect* out) const;
  void setDepthClipEnable(bool enable);
  void setDepthBias(std::int32_t bias, float slopeScaled, float clamp);

  // ---- Depth-stencil group ----
  void setDepthEnable(bool enable);
  void setDepthState(bool enable, std::uint32_t func, bool write);
  // Outside the layers that may test depth (see depthTestAllowed) a change
  // forces compare "always" with writes off instead.
  void setDepthFunc(std::uint32_t func);
  void setDepthWrite(bool write);
  void setStencilEnable(bool enable);
  void setStencilFunc(std::uint32_t func);  // front face only
  void setStencilOps(const platform::d3d11::DepthStencilOpDesc& front,
                     const platform::d3d11::DepthStencilOpDesc& back);
  void setStencilMasks(std::uint8_t read, std::uint8_t write, std::uint8_t ref);
  void setStencilRef(std::uint32_t ref);
  // set: ORs bits into the reference unless all are set already; !set:
  // clears them only when all are set. Returns bits & the previous reference.
  std::uint32_t setStencilRefBits(bool set, std::uint32_t bits);
  // True while recording the shadow layers (rows 3, 4) or a layer positioned
  // from row 6 ("Depth Buffer Clear") to row 31 ("2D 3D Object Top").
  bool depthTestAllowed() const;

  void setPrimitiveTopology(std::uint32_t topology);

  // ---- Named constant blocks ----
  void bindConstantData(const char* name, const void* data, std::uint64_t size);
  // The first block of that name pointer; null (size untouched) when absent.
  const void* findConstantData(const char* name, std::uint64_t* size) const;
  const void* findConstantData(const char* name) const;
  // Removes every block of that name, keeping the others' order.
  void unbindConstantData(const char* name);

  // ---- Named data buffers ----
  // Stores buffer and view under name with a reference each (releasing what
  // the name held); returns the buffer's byte width (0 for null).
  std::uint32_t registerDataBuffer(const char* name, platform::d3d11::Buffer* buffer,
                                   platform::d3d11::ShaderResourceView* view);
  platform::d3d11::Buffer* getDataBuffer(const char* name) const;
  platform::d3d11::ShaderResourceView* getDataBufferView(const char* name) const;
  std::uint32_t getDataBufferSize(const char* name) const;
  void unregisterDataBuffer(const char* name);

  // ---- Access ----
  platform::d3d11::DeviceContext* getContext() const { return context_; }
  platform::d3d11::Device* getDevice() const { return device_; }
  Screen* getScreen() const { return screen_; }
  const platform::d3d11::BlendDesc& blendDesc() const { return blendDesc_; }
  const platform::d3d11::RasterizerDesc& rasterDesc() const { return rasterDesc_; }
  const platform::d3d11::DepthStencilDesc& depthDesc() const { return depthDesc_; }
  std::uint32_t stencilRef() const { return stencilRef_; }
  std::uint32_t topology() const { return topology_; }

  platform::d3d11::DeviceContext* context_ = nullptr;
  platform::d3d11::UserDefinedAnnotation* annotation_ = nullptr;
  Screen* screen_ = nullptr;
  platform::d3d11::RenderTargetView* colorTarget_ = nullptr;
  platform::d3d11::DepthStencilView* depthTarget_ = nullptr;
  // Set by the screen before each layer it records; null otherwise.
  LayerListElement* currentLayer_ = nullptr;
  // The 2D projection mode (0 to 4) the layers set in begin and end.
  std::uint32_t projection2DMode_ = 0;
  // The shadow slice this context records, -1 for none: set by the shadow
  // layer around each slice. It lives here, not on the screen, because the
  // other layers of the screen record on other threads at the same time.
  std::int32_t shadowSlot_ = -1;
  ShaderProgramCommit* shaderProgram_ = nullptr;
  void* vertexConstants_ = nullptr;
  void* pixelConstants_ = nullptr;

private:
  const DataBuffer* findDataBuffer(const char* name) const;
  void setDefaults();
  void bindTargets();
  // Stores a changed depth compare and write mask where the current layer
  // may test depth; elsewhere forces compare "always" with writes off.
  void storeDepthChange(std::uint32_t func, std::uint32_t writeMask);

  platform::d3d11::Device* device_ = nullptr;
  std::uint8_t blendDirty_ = 1;
  std::uint8_t rasterDirty_ = 1;
  std::uint8_t depthDirty_ = 1;
  std::uint8_t topologyDirty_ = 1;
  platform::d3d11::BlendDesc blendDesc_;
  platform::d3d11::RasterizerDesc rasterDesc_;
  platform::d3d11::DepthStencilDesc depthDesc_;
  platform::d3d11::BlendState* blendState_ = nullptr;
  platform::d3d11::RasterizerState* rasterState_ = nullptr;
  platform::d3d11::DepthStencilState* depthState_ = nullptr;
  std::uint32_t stencilRef_ = 0;
  std::uint32_t scissorCount_ = 0;
  platform::d3d11::Rect scissorRects_[kMaxScissorRects] = {};
  std::uint32_t topology_ = 5;
  SimpleVector<ConstantData> constantData_;
  SimpleVector<DataBuffer> dataBuffers_;
};

}  // namespace ovn
