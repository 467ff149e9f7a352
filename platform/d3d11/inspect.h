#pragma once
// The test side of the graphics device stand-in: fault injection, and what
// the stand-in records (draws with their bound state, debug markers,
// presents, object creations, rule violations, resource contents).
//
// Fault switches are process-wide and take effect from the next call; tests
// call resetFaults() first. Records belong to the device, context or swap
// chain that made them and are read as copies. Every function here may be
// called from any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d11/d3d11.h"

namespace platform::d3d11 {

class SwapChain;

// ---------------------------------------------------------------------------
// Faults.

// Restores every switch below to its default and restarts the call counts.
void resetFaults();

// Highest feature level the devices offer (default 11_1).
void setMaxFeatureLevel(std::uint32_t level);
// A feature level the runtime does not know: a createDevice list holding it
// fails with kInvalidArg (default 0, none).
void setRejectedFeatureLevel(std::uint32_t level);
// Driver types whose createDevice fails with kDxgiUnsupported: bit
// (1 << driverType) (default none).
void setRefusedDriverTypes(std::uint32_t mask);
// Whether the factory answers for Factory2, and devices and contexts for
// Device1 and DeviceContext1 (default true).
void setFactory2Offered(bool offered);
// Whether contexts answer for UserDefinedAnnotation (default true).
void setAnnotationOffered(bool offered);

// Operations that can be made to fail.
enum class FaultOp : std::uint32_t {
  Create,  // any Device::create* call and createSwapChain*
  Map,
  Present,
  ResizeBuffers,
  ResizeTarget,
  GetBuffer,
  SetFullscreenState,
};
// The nth call of op from now on (1: the next one) fails with result
// (counted across all devices); n 0 disarms.
void failNthCall(FaultOp op, std::uint32_t n, Result result);
// Every event query, once done, still answers kFalse to its next polls
// polls (default 0).
void setQueryPendingPolls(std::uint32_t polls);

// ---------------------------------------------------------------------------
// Objects.

// A serial number given to every object at creation (never reused), 0 for
// null.
std::uint64_t objectId(const Unknown* object);
// The current reference count (without changing it), 0 for null.
std::uint32_t refCount(Unknown* object);
// The kernel id of a shader's blob, 0 for null.
std::uint32_t shaderKernelId(const DeviceChild* shader);

struct CreationCounts {
  std::uint32_t buffers = 0;
  std::uint32_t textures = 0;
  std::uint32_t shaderResourceViews = 0;
  std::uint32_t renderTargetViews = 0;
  std::uint32_t depthStencilViews = 0;
  std::uint32_t unorderedAccessViews = 0;
  std::uint32_t samplerStates = 0;
  std::uint32_t blendStates = 0;
  std::uint32_t depthStencilStates = 0;
  std::uint32_t rasterizerStates = 0;
  std::uint32_t inputLayouts = 0;
  std::uint32_t shaders = 0;
  std::uint32_t queries = 0;
  std::uint32_t deferredContexts = 0;
  std::uint32_t swapChains = 0;
};
// Successful creation calls of each kind (a state-object call that returned
// the shared object counts too).
CreationCounts creationCounts(Device* device);
// Objects of the device alive now (the device, its immediate context and
// the display interfaces not counted).
std::uint32_t liveObjectCount(Device* device);

// Calls that broke a rule and did nothing, one line each, oldest first.
std::vector<std::string> validationErrors(Device* device);
void clearValidationErrors(Device* device);

// ---------------------------------------------------------------------------
// Contents.

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// The current contents of one subresource (buffers: subresource 0), laid out
// with the stand-in's pitches: rows of rowPitch bytes, depth slices of
// depthPitch bytes. Empty for a bad subresource.
std::vector<std::uint8_t> readSubresource(Resource* resource, std::uint32_t subresource);
void subresourcePitches(Resource* resource, std::uint32_t subresource, std::uint32_t* rowPitch,
                        std::uint32_t* depthPitch);
// Bumped by every change of the contents on the immediate context.
std::uint64_t contentVersion(Resource* resource);

// ---------------------------------------------------------------------------
// Draw records, kept by the immediate context (deferred work is recorded
// when its command list runs). The newest 65,536 are kept.

struct BoundBuffer {
  std::uint64_t id = 0;
  std::uint64_t version = 0;
  std::uint32_t stride = 0;
  std::uint32_t offset = 0;
  Bytes bytes;  // the contents the draw saw
};

struct BoundView {
  std::uint64_t id = 0;
  std::uint64_t resourceId = 0;
  std::uint64_t version = 0;
  Bytes bytes;  // the whole resource's contents the draw saw
};

template <class T>
using Slots = std::vector<std::pair<std::uint32_t, T>>;  // (slot, what), non-null slots only, in slot order

struct StageSnapshot {
  std::uint64_t shaderId = 0;
  std::uint32_t kernelId = 0;
  Slots<BoundBuffer> constantBuffers;
  Slots<BoundView> resources;
  Slots<std::uint64_t> samplers;
};

enum class DrawKind : std::uint32_t { Draw, DrawIndexed, DrawInstanced, DrawIndexedInstanced, Dispatch };

struct DrawRecord {
  std::uint64_t sequence = 0;     // order among all records of the context
  std::uint64_t recordedOn = 0;   // id of the context the call was made on
  DrawKind kind = DrawKind::Draw;
  std::uint32_t count = 0;        // vertices or indices (per instance)
  std::uint32_t instanceCount = 1;
  std::uint32_t start = 0;        // first vertex or index
  std::int32_t baseVertex = 0;
  std::uint32_t startInstance = 0;
  std::uint32_t groups[3] = {0, 0, 0};

  StageSnapshot vs, ps, gs, cs;
  std::uint64_t inputLayoutId = 0;
  Slots<BoundBuffer> vertexBuffers;
  BoundBuffer indexBuffer;
  std::uint32_t indexFormat = 0;
  std::uint32_t topology = 0;

  std::uint64_t blendStateId = 0;
  BlendDesc blend;  // the default state when none is bound
  float blendFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::uint32_t sampleMask = 0xFFFFFFFFu;
  std::uint64_t depthStencilStateId = 0;
  DepthStencilDesc depthStencil;
  std::uint32_t stencilRef = 0;
  std::uint64_t rasterizerStateId = 0;
  RasterizerDesc rasterizer;
  std::vector<Viewport> viewports;
  std::vector<Rect> scissors;

  Slots<BoundView> renderTargets;
  BoundView depthTarget;
  Slots<BoundView> unorderedAccess;  // the compute stage's for dispatches, else the output merger's

  std::vector<std::u16string> markers;  // debug events open at the call, outermost first
};

std::vector<DrawRecord> drawLog(DeviceContext* immediate);
void clearDrawLog(DeviceContext* immediate);

enum class MarkerKind : std::uint32_t { Begin, End, Marker };

struct MarkerRecord {
  std::uint64_t sequence = 0;  // shares the numbering of the draw records
  MarkerKind kind = MarkerKind::Begin;
  std::u16string name;  // empty for End
};

std::vector<MarkerRecord> markerLog(DeviceContext* immediate);
void clearMarkerLog(DeviceContext* immediate);

// Command lists run by executeCommandList on this immediate context.
std::uint32_t executedCommandListCount(DeviceContext* immediate);

// ---------------------------------------------------------------------------
// Presents. The newest 1,024 are kept.

struct PresentRecord {
  std::uint32_t syncInterval = 0;
  std::uint32_t flags = 0;
  Result result = kOk;
  std::uint32_t width = 0;   // back buffer size at the present
  std::uint32_t height = 0;
  std::uint32_t presentCount = 0;  // getLastPresentCount after the call
  Bytes backBuffer;                // what was presented (null for failed and test presents)
};

std::vector<PresentRecord> presentLog(SwapChain* swapChain);
void clearPresentLog(SwapChain* swapChain);

}  // namespace platform::d3d11
