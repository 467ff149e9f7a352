#pragma once
// The graphics device stand-in: our own CPU-memory device, device contexts,
// resources, views, state objects, shaders, queries and command lists, with
// the behaviour the renderer relies on (see README.md for what it records
// and how faults are injected; inspect.h for the test-side view).
//
// Reference counting: every object starts with one reference held by the
// creator. addRef/release return the new count; the object is destroyed when
// it reaches 0. Anything that keeps a pointer keeps a reference: a view its
// resource, a context what is bound to it, a command list what it recorded,
// every child object its device. getX calls that hand out an interface add
// a reference for the caller; describe-only calls (getDesc) do not.
//
// Threads: the device is free-threaded (creation from any thread). A device
// context is used by one thread at a time, like the real one; with
// multithread protection on (Multithread::setMultithreadProtected), every
// call on the immediate context is serialised by the device.
//
// No exceptions: creation returns a Result (see types.h) and writes the new
// object only on success; a void call that breaks a rule does nothing and is
// logged as a validation error (inspect.h), as the runtime's debug layer
// would report it.

#include <cstddef>
#include <cstdint>

#include "platform/d3d11/types.h"

namespace platform::d3d11 {

// Identities of the interfaces that queryInterface/getParent hand out.
enum class InterfaceId : std::uint32_t {
  Unknown,
  Device,
  Device1,
  DeviceContext,
  DeviceContext1,
  Multithread,
  UserDefinedAnnotation,
  Resource,
  Buffer,
  Texture1D,
  Texture2D,
  Texture3D,
  DxgiDevice,
  Adapter,
  Output,
  Factory1,
  Factory2,
  SwapChain,
  SwapChain1,
  ShaderReflection,
};

class Unknown {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::Unknown;

  virtual std::uint32_t addRef() = 0;
  virtual std::uint32_t release() = 0;

  // The interface id of the same object (with one added reference), or null
  // with kNoInterface.
  virtual Result queryInterface(InterfaceId id, Unknown** out) = 0;

  template <class T>
  Result queryInterface(T** out) {
    if (out == nullptr) return kInvalidArg;
    Unknown* raw = nullptr;
    const Result r = queryInterface(T::kInterfaceId, &raw);
    *out = static_cast<T*>(raw);
    return r;
  }

protected:
  virtual ~Unknown() = default;
};

// Drops the reference object holds, if any, and clears it.
template <class T>
void releaseAndNull(T*& object) {
  if (object) object->release();
  object = nullptr;
}

// Adds a reference to object, if any, and returns it.
template <class T>
T* addRefTo(T* object) {
  if (object) object->addRef();
  return object;
}

class Device;

// Every object a device creates.
class DeviceChild : public Unknown {
public:
  // The creating device, with an added reference.
  virtual void getDevice(Device** out) = 0;
};

// ---------------------------------------------------------------------------
// Resources and views.

class Resource : public DeviceChild {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::Resource;
  virtual std::uint32_t getType() const = 0;  // ResourceDimension
};

class Buffer : public Resource {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::Buffer;
  virtual void getDesc(BufferDesc* out) const = 0;
};

class Texture1D : public Resource {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::Texture1D;
  virtual void getDesc(Texture1DDesc* out) const = 0;  // mipLevels resolved
};

class Texture2D : public Resource {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::Texture2D;
  virtual void getDesc(Texture2DDesc* out) const = 0;
};

class Texture3D : public Resource {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::Texture3D;
  virtual void getDesc(Texture3DDesc* out) const = 0;
};

class View : public DeviceChild {
public:
  // The viewed resource, with an added reference.
  virtual void getResource(Resource** out) = 0;
};

// Descriptions of views are complete: format and counts resolved.
class ShaderResourceView : public View {
public:
  virtual void getDesc(ShaderResourceViewDesc* out) const = 0;
};

class RenderTargetView : public View {
public:
  virtual void getDesc(RenderTargetViewDesc* out) const = 0;
};

class DepthStencilView : public View {
public:
  virtual void getDesc(DepthStencilViewDesc* out) const = 0;
};

class UnorderedAccessView : public View {
public:
  virtual void getDesc(UnorderedAccessViewDesc* out) const = 0;
};

// ---------------------------------------------------------------------------
// State objects. Identical descriptions give the same object (one more
// reference), as the runtime shares them; at most 4096 distinct objects of a
// kind may live at once (the next creation fails with kOutOfMemory).

class SamplerState : public DeviceChild {
public:
  virtual void getDesc(SamplerDesc* out) const = 0;
};

class BlendState : public DeviceChild {
public:
  virtual void getDesc(BlendDesc* out) const = 0;
};

class DepthStencilState : public DeviceChild {
public:
  virtual void getDesc(DepthStencilDesc* out) const = 0;
};

class RasterizerState : public DeviceChild {
public:
  virtual void getDesc(RasterizerDesc* out) const = 0;
};

class InputLayout : public DeviceChild {};

// ---------------------------------------------------------------------------
// Shaders, created from shader blobs (shader_blob.h) of the matching stage.

class VertexShader : public DeviceChild {};
class PixelShader : public DeviceChild {};
class GeometryShader : public DeviceChild {};
class ComputeShader : public DeviceChild {};

// ---------------------------------------------------------------------------
// Queries and command lists.

class Query : public DeviceChild {
public:
  virtual void getDesc(QueryDesc* out) const = 0;
  // Bytes getData writes: 4 for an event (a 32-bit true), 8 for occlusion.
  virtual std::uint32_t getDataSize() const = 0;
};

// The recorded work of a deferred context; runs on an immediate context.
class CommandList : public DeviceChild {};

// ---------------------------------------------------------------------------
// Device contexts.

class DeviceContext : public DeviceChild {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::DeviceContext;

  virtual std::uint32_t getType() const = 0;  // DeviceContextType

  // Input assembly.
  virtual void iaSetInputLayout(InputLayout* layout) = 0;
  virtual void iaSetVertexBuffers(std::uint32_t startSlot, std::uint32_t count, Buffer* const* buffers,
                                  const std::uint32_t* strides, const std::uint32_t* offsets) = 0;
  virtual void iaSetIndexBuffer(Buffer* buffer, std::uint32_t format, std::uint32_t offset) = 0;
  virtual void iaSetPrimitiveTopology(std::uint32_t topology) = 0;

  // Shader stages.
  virtual void vsSetShader(VertexShader* shader) = 0;
  virtual void psSetShader(PixelShader* shader) = 0;
  virtual void gsSetShader(GeometryShader* shader) = 0;
  virtual void csSetShader(ComputeShader* shader) = 0;

  virtual void vsSetConstantBuffers(std::uint32_t start, std::uint32_t count, Buffer* const* buffers) = 0;
  virtual void psSetConstantBuffers(std::uint32_t start, std::uint32_t count, Buffer* const* buffers) = 0;
  virtual void gsSetConstantBuffers(std::uint32_t start, std::uint32_t count, Buffer* const* buffers) = 0;
  virtual void csSetConstantBuffers(std::uint32_t start, std::uint32_t count, Buffer* const* buffers) = 0;

  // A null array binds nulls.
  virtual void vsSetShaderResources(std::uint32_t start, std::uint32_t count, ShaderResourceView* const* views) = 0;
  virtual void psSetShaderResources(std::uint32_t start, std::uint32_t count, ShaderResourceView* const* views) = 0;
  virtual void gsSetShaderResources(std::uint32_t start, std::uint32_t count, ShaderResourceView* const* views) = 0;
  virtual void csSetShaderResources(std::uint32_t start, std::uint32_t count, ShaderResourceView* const* views) = 0;

  virtual void vsSetSamplers(std::uint32_t start, std::uint32_t count, SamplerState* const* samplers) = 0;
  virtual void psSetSamplers(std::uint32_t start, std::uint32_t count, SamplerState* const* samplers) = 0;
  virtual void gsSetSamplers(std::uint32_t start, std::uint32_t count, SamplerState* const* samplers) = 0;
  virtual void csSetSamplers(std::uint32_t start, std::uint32_t count, SamplerState* const* samplers) = 0;

  // initialCounts may be null (counters kept).
  virtual void csSetUnorderedAccessViews(std::uint32_t start, std::uint32_t count, UnorderedAccessView* const* views,
                                         const std::uint32_t* initialCounts) = 0;

  // Rasterizer.
  virtual void rsSetViewports(std::uint32_t count, const Viewport* viewports) = 0;
  virtual void rsSetScissorRects(std::uint32_t count, const Rect* rects) = 0;
  virtual void rsSetState(RasterizerState* state) = 0;
  // In: capacity of out (out may be null to ask for the count); out: count.
  virtual void rsGetViewports(std::uint32_t* count, Viewport* out) = 0;

  // Output merger.
  virtual void omSetRenderTargets(std::uint32_t count, RenderTargetView* const* views, DepthStencilView* depth) = 0;
  virtual void omSetRenderTargetsAndUnorderedAccessViews(std::uint32_t rtvCount, RenderTargetView* const* views,
                                                         DepthStencilView* depth, std::uint32_t uavStart,
                                                         std::uint32_t uavCount,
                                                         UnorderedAccessView* const* uavs,
                                                         const std::uint32_t* initialCounts) = 0;
  // blendFactor null means (1, 1, 1, 1).
  virtual void omSetBlendState(BlendState* state, const float* blendFactor, std::uint32_t sampleMask) = 0;
  virtual void omSetDepthStencilState(DepthStencilState* state, std::uint32_t stencilRef) = 0;
  // The first count bound colour targets and the depth target, each with an
  // added reference (null where none); either array may be null.
  virtual void omGetRenderTargets(std::uint32_t count, RenderTargetView** views, DepthStencilView** depth) = 0;

  // Draws and dispatch: recorded with a snapshot of the bound state.
  virtual void draw(std::uint32_t vertexCount, std::uint32_t startVertex) = 0;
  virtual void drawIndexed(std::uint32_t indexCount, std::uint32_t startIndex, std::int32_t baseVertex) = 0;
  virtual void drawInstanced(std::uint32_t vertexCountPerInstance, std::uint32_t instanceCount,
                             std::uint32_t startVertex, std::uint32_t startInstance) = 0;
  virtual void drawIndexedInstanced(std::uint32_t indexCountPerInstance, std::uint32_t instanceCount,
                                    std::uint32_t startIndex, std::int32_t baseVertex,
                                    std::uint32_t startInstance) = 0;
  virtual void dispatch(std::uint32_t groupsX, std::uint32_t groupsY, std::uint32_t groupsZ) = 0;

  // Map: discard gives fresh memory (a new version of the contents; work
  // recorded earlier keeps the old one); no-overwrite gives the current
  // memory (dynamic buffers; on a deferred context only after a discard of
  // the same buffer in the same list); read/write map staging resources.
  virtual Result map(Resource* resource, std::uint32_t subresource, std::uint32_t mapType, std::uint32_t mapFlags,
                     MappedSubresource* out) = 0;
  virtual void unmap(Resource* resource, std::uint32_t subresource) = 0;

  // Copies the source bytes at the call (default-usage resources).
  virtual void updateSubresource(Resource* resource, std::uint32_t subresource, const Box* box, const void* data,
                                 std::uint32_t rowPitch, std::uint32_t depthPitch) = 0;
  virtual void copyResource(Resource* destination, Resource* source) = 0;
  virtual void copySubresourceRegion(Resource* destination, std::uint32_t destinationSubresource, std::uint32_t x,
                                     std::uint32_t y, std::uint32_t z, Resource* source,
                                     std::uint32_t sourceSubresource, const Box* sourceBox) = 0;
  virtual void resolveSubresource(Resource* destination, std::uint32_t destinationSubresource, Resource* source,
                                  std::uint32_t sourceSubresource, std::uint32_t format) = 0;
  // Fills the lower mips of the view's range from the most detailed one
  // (each texel the mean of its 2 x 2 block above, in the view's format) for
  // resources made with kMiscGenerateMips.
  virtual void generateMips(ShaderResourceView* view) = 0;

  // Clears write the value in the view's format over the view's range.
  virtual void clearRenderTargetView(RenderTargetView* view, const float color[4]) = 0;
  virtual void clearDepthStencilView(DepthStencilView* view, std::uint32_t clearFlags, float depth,
                                     std::uint8_t stencil) = 0;
  virtual void clearUnorderedAccessViewUint(UnorderedAccessView* view, const std::uint32_t values[4]) = 0;
  virtual void clearUnorderedAccessViewFloat(UnorderedAccessView* view, const float values[4]) = 0;

  // Queries. An event query only has end; it is done once the work before
  // its end has run on the immediate context.
  virtual void begin(Query* query) = 0;
  virtual void end(Query* query) = 0;
  // Immediate context only: kOk with the result written (data may be null),
  // kFalse while not done (or never ended), kInvalidArg for a size other
  // than getDataSize, kDxgiInvalidCall on a deferred context.
  virtual Result getData(Query* query, void* data, std::uint32_t size, std::uint32_t flags) = 0;

  // Unbinds everything and restores the default state.
  virtual void clearState() = 0;
  virtual void flush() = 0;

  // Immediate context only: runs the list's recorded work; restoreState keeps
  // this context's state as it was, otherwise the context ends cleared.
  virtual void executeCommandList(CommandList* list, bool restoreState) = 0;
  // Deferred context only: the work recorded since the last finish becomes a
  // command list; restoreState keeps the deferred context's state for what
  // it records next, otherwise it is cleared.
  virtual Result finishCommandList(bool restoreState, CommandList** out) = 0;
};

class DeviceContext1 : public DeviceContext {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::DeviceContext1;
};

// GPU debug markers of a context (queried from the context).
class UserDefinedAnnotation : public Unknown {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::UserDefinedAnnotation;
  // beginEvent returns the events open before this one; endEvent the
  // events still open after it, -1 (and a validation error) when none was.
  virtual std::int32_t beginEvent(const char16_t* name) = 0;
  virtual std::int32_t endEvent() = 0;
  virtual void setMarker(const char16_t* name) = 0;
  virtual bool getStatus() = 0;
};

// Multithread protection of the immediate context (queried from the device).
class Multithread : public Unknown {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::Multithread;
  // Returns the previous setting.
  virtual bool setMultithreadProtected(bool on) = 0;
  virtual bool getMultithreadProtected() = 0;
  virtual void enter() = 0;
  virtual void leave() = 0;
};

// ---------------------------------------------------------------------------
// The device.

class Device : public Unknown {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::Device;

  // init: null, or one record per subresource (mip-major within each array
  // slice: index = mip + slice * mipLevels). Immutable resources need it.
  // A null out validates only and returns kFalse when valid.
  virtual Result createBuffer(const BufferDesc& desc, const SubresourceData* init, Buffer** out) = 0;
  virtual Result createTexture1D(const Texture1DDesc& desc, const SubresourceData* init, Texture1D** out) = 0;
  virtual Result createTexture2D(const Texture2DDesc& desc, const SubresourceData* init, Texture2D** out) = 0;
  virtual Result createTexture3D(const Texture3DDesc& desc, const SubresourceData* init, Texture3D** out) = 0;

  // desc null: a view of the whole resource in its own format (which must
  // then be typed).
  virtual Result createShaderResourceView(Resource* resource, const ShaderResourceViewDesc* desc,
                                          ShaderResourceView** out) = 0;
  virtual Result createRenderTargetView(Resource* resource, const RenderTargetViewDesc* desc,
                                        RenderTargetView** out) = 0;
  virtual Result createDepthStencilView(Resource* resource, const DepthStencilViewDesc* desc,
                                        DepthStencilView** out) = 0;
  virtual Result createUnorderedAccessView(Resource* resource, const UnorderedAccessViewDesc* desc,
                                           UnorderedAccessView** out) = 0;

  virtual Result createSamplerState(const SamplerDesc& desc, SamplerState** out) = 0;
  virtual Result createBlendState(const BlendDesc& desc, BlendState** out) = 0;
  virtual Result createDepthStencilState(const DepthStencilDesc& desc, DepthStencilState** out) = 0;
  virtual Result createRasterizerState(const RasterizerDesc& desc, RasterizerState** out) = 0;

  // Every input of the vertex shader blob's input signature must have an
  // element of the same semantic name and index.
  virtual Result createInputLayout(const InputElementDesc* elements, std::uint32_t count, const void* bytecode,
                                   std::size_t size, InputLayout** out) = 0;

  virtual Result createVertexShader(const void* bytecode, std::size_t size, VertexShader** out) = 0;
  virtual Result createPixelShader(const void* bytecode, std::size_t size, PixelShader** out) = 0;
  virtual Result createGeometryShader(const void* bytecode, std::size_t size, GeometryShader** out) = 0;
  virtual Result createComputeShader(const void* bytecode, std::size_t size, ComputeShader** out) = 0;

  virtual Result createQuery(const QueryDesc& desc, Query** out) = 0;
  virtual Result createDeferredContext(std::uint32_t flags, DeviceContext** out) = 0;

  // The immediate context, with an added reference.
  virtual void getImmediateContext(DeviceContext** out) = 0;
  virtual std::uint32_t getFeatureLevel() = 0;
  virtual std::uint32_t getCreationFlags() = 0;
};

class Device1 : public Device {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::Device1;
};

class Adapter;

// Creates a device with the first level of featureLevels the stand-in offers
// (all of 11_1 ... 9_1 unless restricted, inspect.h). adapter may be null;
// a given adapter needs driver type unknown. featureLevels null means
// {11_0, 10_1, 10_0, 9_3, 9_2, 9_1}. Any of device, featureLevel, immediate
// may be null. kInvalidArg for a bad argument or a level the runtime does
// not know; kDxgiUnsupported when no listed level is offered or the driver
// type is refused.
Result createDevice(Adapter* adapter, std::uint32_t driverType, std::uint32_t flags,
                    const std::uint32_t* featureLevels, std::uint32_t featureLevelCount, std::uint32_t sdkVersion,
                    Device** device, std::uint32_t* featureLevel, DeviceContext** immediate);

}  // namespace platform::d3d11
