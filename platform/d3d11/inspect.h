#pragma once
// The test side of the graphics device stand-in: fault injection, recording
// levels, and what the stand-in records (draws with their bound state, debug
// markers, presents, object creations, rule violations, resource contents).
//
// Fault switches are process-wide and take effect from the next call; tests
// call resetFaults() first. Records belong to the device, context or swap
// chain that made them and are read as copies. Every function here may be
// called from any thread.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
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

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// ---------------------------------------------------------------------------
// Validation: calls that broke a rule did nothing (or bound null, where the
// runtime does) and are reported, as the runtime's debug layer reports
// them, with a code and a message naming the context (and thread) that
// made the call; a deferred context reports when it records.

enum class ErrorCode : std::uint32_t {
  ImmediateContextRace = 1,       // two threads in the immediate context without multithread protection
  SlotRange,                      // slots, viewports or targets past the last one
  MissingBindFlag,                // a buffer bound where its bind flags do not allow it (bound as null)
  BadIndexFormat,                 // an index format other than 16 or 32 bits
  BadTopology,                    // an unknown primitive topology
  WrongShaderStage,               // a shader set on another stage
  TargetSizeMismatch,             // colour and depth targets of different sizes
  DrawWithoutVertexShader,
  DispatchWithoutComputeShader,
  IndexedDrawWithoutIndexBuffer,
  DispatchTooLarge,               // more than 65535 groups in a dimension
  BadUnmap,                       // unmap of what is not mapped
  MappedAtFinish,                 // a command list finished with maps still open
  BadUpdate,                      // updateSubresource of a resource, box or pitch it cannot take
  BadCopy,                        // a copy between resources or regions that do not fit
  BadResolve,
  BadGenerateMips,
  BadClear,                       // a clear of a view, value or format that cannot be cleared
  BadQuery,                       // begin of an event query, end of an occlusion query never begun
  BadCommandList,                 // executeCommandList of something that is no command list
  UnbalancedMarker,               // endEvent without beginEvent
  OutOfMemory,                    // a deferred context could not record a call
};

// The code's name, as messages and test failures print it.
const char* errorCodeName(ErrorCode code);

struct ValidationError {
  ErrorCode code = ErrorCode::ImmediateContextRace;
  std::uint64_t contextId = 0;  // the context the call was made on
  std::string message;
};

// The device's errors, oldest first (its log is capped by bytes like the
// others).
std::vector<ValidationError> validationErrors(Device* device);
void clearValidationErrors(Device* device);

// Errors of these codes reported by any device while the scope lives are
// expected: a test that provokes an error names it here.
class ExpectErrors {
public:
  ExpectErrors(std::initializer_list<ErrorCode> codes);
  ~ExpectErrors();
  ExpectErrors(const ExpectErrors&) = delete;
  ExpectErrors& operator=(const ExpectErrors&) = delete;
  // Reports of code matched so far.
  std::uint32_t count(ErrorCode code) const;

private:
  friend class ValidationRegistry;
  std::vector<ErrorCode> codes_;
  std::vector<std::uint32_t> counts_;
};

// Collects every error reported by any device while it lives (the first
// 1,024 of them, and how many more), for a test fixture to fail on the
// unexpected ones in its tear-down.
class ValidationWatch {
public:
  ValidationWatch();
  ~ValidationWatch();
  ValidationWatch(const ValidationWatch&) = delete;
  ValidationWatch& operator=(const ValidationWatch&) = delete;
  // Errors no ExpectErrors scope expected, oldest first.
  std::vector<ValidationError> unexpected() const;
  std::uint64_t unexpectedDropped() const;

private:
  friend class ValidationRegistry;
  std::vector<ValidationError> unexpected_;
  std::uint64_t dropped_ = 0;
};

// ---------------------------------------------------------------------------
// Recording.
//
// What a device keeps of its work depends on its recording level:
// - Off (the default, for long runs): draws and presents are validated and
//   counted; nothing is kept.
// - Counts: also the draws inside each debug marker name (drawCountInMarker).
// - Full (tests): every draw, marker and present is recorded (drawLog,
//   markerLog, presentLog).
// Every log is capped by bytes (setLogBudget); when full, the oldest records
// go first and are counted as dropped.

enum class RecordLevel : std::uint32_t { Off, Counts, Full };

void setRecordLevel(Device* device, RecordLevel level);
RecordLevel recordLevel(Device* device);

// Devices created while a scope lives start at its level (the previous
// default comes back when it ends); a test fixture holds one for its scope.
class RecordingScope {
public:
  explicit RecordingScope(RecordLevel level = RecordLevel::Full);
  ~RecordingScope();
  RecordingScope(const RecordingScope&) = delete;
  RecordingScope& operator=(const RecordingScope&) = delete;

private:
  RecordLevel previous_;
};

// Bytes each log of the device may hold (default 64 MiB each).
void setLogBudget(Device* device, std::size_t bytes);

struct LogStats {
  std::uint64_t records = 0;  // kept now
  std::uint64_t bytes = 0;    // what they take
  std::uint64_t dropped = 0;  // oldest records given up to stay within the budget
};

// With hashing on, draw records carry a hash of the contents of each bound
// buffer and view's resource (computed once per contents version; off by
// default, because it reads the bytes).
void setContentHashing(Device* device, bool on);

// ---------------------------------------------------------------------------
// Contents.

// The current contents of one subresource (buffers: subresource 0), laid out
// with the stand-in's pitches: rows of rowPitch bytes, depth slices of
// depthPitch bytes. Empty for a bad subresource.
std::vector<std::uint8_t> readSubresource(Resource* resource, std::uint32_t subresource);
void subresourcePitches(Resource* resource, std::uint32_t subresource, std::uint32_t* rowPitch,
                        std::uint32_t* depthPitch);
// Bumped by every change of the contents on the immediate context.
std::uint64_t contentVersion(Resource* resource);
// The hash draw records carry: of the whole resource's current contents.
std::uint64_t contentHash(Resource* resource);
// The same hash over any bytes, for the expected side of a comparison.
std::uint64_t hashBytes(const void* data, std::size_t size);

// ---------------------------------------------------------------------------
// Draw records, kept by the immediate context at full recording (deferred
// work is recorded when its command list runs). A record holds the bound
// state and the contents versions (and, when asked, hashes) of the bound
// resources, never their bytes.

struct BoundBuffer {
  std::uint64_t id = 0;
  std::uint64_t version = 0;
  std::uint64_t hash = 0;  // 0 unless hashing is on
  std::uint32_t stride = 0;
  std::uint32_t offset = 0;
  bool operator==(const BoundBuffer&) const = default;
};

struct BoundView {
  std::uint64_t id = 0;
  std::uint64_t resourceId = 0;
  std::uint64_t version = 0;
  std::uint64_t hash = 0;  // of the whole resource; 0 unless hashing is on
  bool operator==(const BoundView&) const = default;
};

template <class T>
using Slots = std::vector<std::pair<std::uint32_t, T>>;  // (slot, what), non-null slots only, in slot order

struct StageSnapshot {
  std::uint64_t shaderId = 0;
  std::uint32_t kernelId = 0;
  Slots<BoundBuffer> constantBuffers;
  Slots<BoundView> resources;
  Slots<std::uint64_t> samplers;
  bool operator==(const StageSnapshot&) const = default;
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

  bool operator==(const DrawRecord&) const = default;
};

// The same draw apart from when it ran: equal but for the sequence number and
// the contents versions (compare hashes for the contents).
bool sameDraw(const DrawRecord& a, const DrawRecord& b);

// Draws and dispatches run on this immediate context since it was made or
// its draw log cleared (at every level).
std::uint64_t drawCount(DeviceContext* immediate);
// The newest draw record, if one is kept.
std::optional<DrawRecord> lastDraw(DeviceContext* immediate);
// Draws run while a debug event of this name was open (counts and full).
std::uint64_t drawCountInMarker(DeviceContext* immediate, const char16_t* name);
// The kept records of those draws, oldest first (full).
std::vector<DrawRecord> drawsInMarker(DeviceContext* immediate, const char16_t* name);
// Every kept record, oldest first.
std::vector<DrawRecord> drawLog(DeviceContext* immediate);
LogStats drawLogStats(DeviceContext* immediate);
// Forgets the records, the counts and the marker counts.
void clearDrawLog(DeviceContext* immediate);

// The contents a draw saw in a buffer: the buffer's current contents while
// they are still the version the draw recorded, else empty.
std::vector<std::uint8_t> contentsSeen(DeviceContext* immediate, const BoundBuffer& buffer);

enum class MarkerKind : std::uint32_t { Begin, End, Marker };

struct MarkerRecord {
  std::uint64_t sequence = 0;  // shares the numbering of the draw records
  MarkerKind kind = MarkerKind::Begin;
  std::u16string name;  // empty for End
};

std::vector<MarkerRecord> markerLog(DeviceContext* immediate);
LogStats markerLogStats(DeviceContext* immediate);
void clearMarkerLog(DeviceContext* immediate);

// Command lists run by executeCommandList on this immediate context.
std::uint32_t executedCommandListCount(DeviceContext* immediate);

// ---------------------------------------------------------------------------
// Presents, recorded at full recording. A present keeps the picture it showed
// only when a test asked for it.

struct PresentRecord {
  std::uint32_t syncInterval = 0;
  std::uint32_t flags = 0;
  Result result = kOk;
  std::uint32_t width = 0;   // back buffer size at the present
  std::uint32_t height = 0;
  std::uint32_t presentCount = 0;  // getLastPresentCount after the call
  Bytes backBuffer;                // what was presented, when captured
};

// The next n successful presents keep their picture (and are recorded at
// any level).
void capturePresents(SwapChain* swapChain, std::uint32_t n);
std::vector<PresentRecord> presentLog(SwapChain* swapChain);
LogStats presentLogStats(SwapChain* swapChain);
void clearPresentLog(SwapChain* swapChain);

}  // namespace platform::d3d11
