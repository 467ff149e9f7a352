/*
 * Records one screen's part of a frame into deferred D3D11 command lists and places the finished
 * picture on the output. updateFrame() stores the scene camera in the submitted frame's slot and
 * eases the resolve quad; kick() starts the recording and waitFinished() ends the wait for it.
 * recordFrame() prepares the layers on the screen's own context, has three workers record separate
 * bands of positions, then executes the lists in band order. updateFrame(), resize() and
 * shutdown() touch what the recording uses, so they belong between waitFinished() and the next
 * kick(). resolve() or resolveByCopy() brings the final sub-buffer to the output.
 */
#include "engine/render/frame/screen.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/core/thread.h"
#include "engine/diag/profiler.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_object.h"
#include "engine/render/device/render_context.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/device/vram_allocator.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_layer.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/light/light_manager.h"
#include "engine/render/resource/resolve_texture.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace m = math;
namespace {

// Gives each setup() the next index. The index picks the screen's mask bit, its quarter of the
// output and whether it stays visible in single-screen mode.
std::atomic<std::int32_t> screenCounter{0};

constexpr std::uint32_t kThreadStackSize = 0x40000;
constexpr std::int32_t kAboveNormal = 1;
constexpr std::int32_t kResolveProgram = 20;
constexpr std::uint32_t kResolveSampler = 1;
constexpr std::uint32_t kQuadVertexBytes = 4 * sizeof(ResolveQuadVertex);
// Two triangles that share the edge between vertices 1 and 2. They rely on the corner order of
// updateResolveQuad(): top left, bottom left, top right, bottom right.
constexpr std::uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
// Bands of layer positions of the three workers. The last band runs to the
// end of the table, so that layers that edits put past position 32 are
// recorded too.
constexpr std::int32_t kBands[Screen::kWorkerCount][2] = {
    {0, 7}, {8, 14}, {15, std::numeric_limits<std::int32_t>::max()}};
// A move that starts at progress 0 takes 2 seconds to reach 1.
constexpr float kQuadSpeed = 0.5f;  // placement progress per second

// Colours of the layers' profiler marks, by position mod 17.
constexpr float kLayerColors[17][4] = {
    {1.0f, 0.3f, 0.3f, 1.0f}, {0.3f, 1.0f, 0.3f, 1.0f}, {0.3f, 0.3f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.3f, 1.0f},
    {1.0f, 0.3f, 1.0f, 1.0f}, {0.3f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.6f, 0.2f, 1.0f}, {0.6f, 0.2f, 1.0f, 1.0f},
    {0.2f, 1.0f, 0.6f, 1.0f}, {1.0f, 0.2f, 0.6f, 1.0f}, {0.6f, 1.0f, 0.2f, 1.0f}, {0.2f, 0.6f, 1.0f, 1.0f},
    {0.8f, 0.8f, 0.8f, 1.0f}, {0.9f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.9f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.9f, 1.0f},
    {0.9f, 0.9f, 0.5f, 1.0f},
};
constexpr float kWaitColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};

using graphics::destroyTagged;

// Small objects (events, threads) come from the current allocator.
template <class T, class... Args>
T* createSmall(const char* tag, Args&&... args) {
  return graphics::createIn<T>(memory::getCurrentAllocator(), tag, static_cast<Args&&>(args)...);
}

thread::Event* createEvent(const char* format, std::int32_t number) {
  // snprintf cuts a longer name to 31 characters plus the terminator, so a format must keep its
  // number within that length to keep the names distinct.
  char name[32];
  std::snprintf(name, sizeof(name), format, number);
  return createSmall<thread::Event>("Event", name, false, false);
}

thread::Thread* createThread(const char* format, std::int32_t number, thread::ThreadEntry entry, void* argument) {
  char name[32];
  std::snprintf(name, sizeof(name), format, number);
  thread::ThreadDescription description;
  description.entry = entry;
  description.argument = argument;
  description.stackSize = kThreadStackSize;
  description.priority = kAboveNormal;
  description.affinity = 0xFFFFFFFFu;
  description.startFlag = 1;
  thread::Thread* created = createSmall<thread::Thread>("Thread", name, description);
  // An object whose underlying thread could not be started is of no use to anyone, so it is
  // destroyed here and callers only have to test the pointer.
  if (created && !created->isCreated()) destroyTagged(created);
  return created;
}

d3d::DeviceContext* createDeferredContext() {
  d3d::Device* device = GraphicsContext::currentDevice();
  d3d::DeviceContext* context = nullptr;
  if (!device || d3d::failed(device->createDeferredContext(0, &context))) return nullptr;
  return context;
}

void releaseContext(d3d::DeviceContext*& context) {
  if (!context) return;
  // Clearing the state first drops the references the context holds through its bindings, so that
  // bound views and buffers do not outlive their owners' release.
  context->clearState();
  d3d::releaseAndNull(context);
}

// The capture kinds of a slot's requests the recording acts on.
struct CaptureScan {
  bool low = false;    // kinds 0 and 1
  bool kind2 = false;  // kind 2
};

// Reduces the slot's requests to the two facts that decide layer flags and resolve steps.
// recordFrame() and recordBand() both scan the same slot, so they agree on which captures the
// frame has. Without a manager nothing is captured.
CaptureScan scanCaptures(const RenderManager* manager, std::uint32_t slot) {
  CaptureScan scan;
  if (!manager) return scan;
  const std::uint32_t count = manager->getCaptureCount(slot);
  const CaptureRequest* requests = manager->getCaptures(slot);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (requests[i].kind == 0 || requests[i].kind == 1) scan.low = true;
    if (requests[i].kind == 2) scan.kind2 = true;
  }
  return scan;
}

// Resolves every request of the slot whose kind passes.
template <class Pass>
void resolveCaptures(const RenderManager* manager, std::uint32_t slot, RenderContext& context, Pass pass) {
  const std::uint32_t count = manager->getCaptureCount(slot);
  const CaptureRequest* requests = manager->getCaptures(slot);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (requests[i].target && pass(requests[i].kind)) {
      requests[i].target->resolve(context, static_cast<std::uint32_t>(requests[i].kind));
    }
  }
}

// Copies depth texture A into B (the resources behind the two views).
void copyDepth(RenderContext& context, d3d::DepthStencilView* source, d3d::ShaderResourceView* destination) {
  if (!source || !destination) return;
  d3d::Resource* from = nullptr;
  d3d::Resource* to = nullptr;
  // getResource() adds a reference to each resource, which is why both are released below even
  // when only one was found and no copy was made.
  source->getResource(&from);
  destination->getResource(&to);
  // copyResource() takes the destination first. It needs two textures of equal size and compatible
  // format, which createDepthTargets() ensures by making both from one description.
  if (from && to) context.getContext()->copyResource(to, from);
  d3d::releaseAndNull(from);
  d3d::releaseAndNull(to);
}

// The graphics context's 2D size and letterbox margins (the settings'
// 2D size while no graphics context exists).
struct Layout2D {
  float width;
  float height;
  float letterboxX;
  float letterboxY;
};

// Read anew on each call, so a changed 2D size or margin takes effect in the next conversion or
// camera set-up without being stored in the screen.
Layout2D layout2D() {
  if (const GraphicsContext* graphics = GraphicsContext::getInstance()) {
    return Layout2D{static_cast<float>(graphics->width2D_), static_cast<float>(graphics->height2D_),
                    graphics->letterboxX_, graphics->letterboxY_};
  }
  const GraphicsSettings& settings = GraphicsContext::getSettings();
  return Layout2D{static_cast<float>(settings.width2D), static_cast<float>(settings.height2D), 0.0f, 0.0f};
}

}  // namespace

// ---- Construction ----

Screen::Screen() {
  for (LayerSubWorker& worker : workers_) {
    worker.firstPosition = -1;
    worker.lastPosition = -1;
  }
}

// Frees the CPU vertices and the quad's GPU buffers and takes the screen off the manager's list.
// The threads hold a pointer to this object and are only stopped by shutdown(), so that has to run
// before a screen with threads is destroyed.
Screen::~Screen() {
  memory::release(quadVertices_);
  memory::release(quadTargetVertices_);
  quadVertices_ = nullptr;
  quadTargetVertices_ = nullptr;
  GraphicsDevice::destroyVertexBuffer(quadVertexBuffer_);
  quadVertexBuffer_ = nullptr;
  GraphicsDevice::releaseIndexBuffer(quadIndexBuffer_);
  quadIndexBuffer_ = nullptr;
  if (RenderManager* manager = RenderManager::getInstance()) {
    SimpleVector<Screen*>& screens = manager->screens_;
    for (std::uint32_t i = 0; i < screens.count(); ++i) {
      if (screens[i] == this) {
        screens.eraseAt(i);
        // setup() pushes the screen once, so the search can stop at the first match. Stopping also
        // avoids walking on over a vector that has just shifted its elements.
        break;
      }
    }
  }
}

std::uint32_t Screen::maskOf(std::int32_t index) {
  // The range check keeps the shift defined, as shifting a 32-bit value by 32 or more is not.
  // Index 3 gives 8, while -1 and 32 both give 0xFF.
  if (index < 0 || index > 31) return 0xFFu;
  return 1u << index;
}

// After this the next setup() gets index 0 again, the one index isVisible() accepts in every mode.
// Screens that are already set up keep their indices.
void Screen::resetScreenCounter() { screenCounter.store(0, std::memory_order_relaxed); }

void Screen::setCameraDefaults() {
  const Layout2D layout = layout2D();
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  // The scene's aspect follows the render size, which may differ from the 2D size. Without a
  // graphics context the 2D size of the settings stands in for it.
  const float renderWidth = graphics ? static_cast<float>(graphics->renderWidth_.load()) : layout.width;
  const float renderHeight = graphics ? static_cast<float>(graphics->renderHeight_.load()) : layout.height;

  RenderCamera& scene = cameras_[0];
  scene = RenderCamera(true, RenderCamera::kLookAt, RenderCamera::kPerspective);
  scene.eye_ = m::Vector4{10.0f, 10.0f, 10.0f, 0.0f};
  scene.target_ = m::Vector4{};
  scene.up_ = m::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  scene.fov_ = 1.0471976f;  // 60 degrees
  // A height of zero would make the aspect infinite and spoil the projection, so it falls back to
  // 1. A render size of 1920 by 1080 gives about 1.78.
  scene.aspect_ = renderHeight > 0.0f ? renderWidth / renderHeight : 1.0f;
  scene.near_ = 0.5f;
  scene.far_ = 10000.0f;
  scene.update();

  RenderCamera& flat = cameras_[1];
  flat = RenderCamera(true, RenderCamera::kLookAt, RenderCamera::kOrthographic);
  flat.eye_ = m::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  flat.target_ = m::Vector4{0.0f, 0.0f, -1.0f, 0.0f};
  flat.up_ = m::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  // The 2D camera covers the margins as well as the 2D area. With a width of 1280 and a margin of
  // 160 it spans x from -160 to 1440, the same range worldToScreen() returns. Top lies below
  // bottom in value, so y grows downwards.
  flat.left_ = -layout.letterboxX;
  flat.right_ = layout.width + layout.letterboxX;
  flat.top_ = -layout.letterboxY;
  flat.bottom_ = layout.height + layout.letterboxY;
  flat.near_ = -1000.5f;
  flat.far_ = 1000.5f;
  flat.update();

  for (std::int32_t kind = 2; kind <= 3; ++kind) {
    RenderCamera& wide = cameras_[kind];
    wide = RenderCamera(true, RenderCamera::kLookAt, RenderCamera::kOrthographic);
    // Cameras 2 and 3 both span two 2D widths and leave out the margins. Camera 3 stands one width
    // to the left: with a width of 1280 its eye is at x = -1280, while camera 2's is at 0.
    const float x = kind == 3 ? -layout.width : 0.0f;
    wide.eye_ = m::Vector4{x, 0.0f, 1.0f, 0.0f};
    wide.target_ = m::Vector4{x, 0.0f, -1.0f, 0.0f};
    wide.left_ = 0.0f;
    wide.right_ = 2.0f * layout.width;
    wide.top_ = 0.0f;
    wide.bottom_ = layout.height;
    wide.near_ = -1000.0f;
    wide.far_ = 1000.0f;
    wide.update();
  }
  // Every frame slot starts with a valid camera, so a frame recorded before the first
  // updateFrame() has something to read, and the first comparison of projections in updateFrame()
  // has a sensible previous value.
  for (RenderCamera& copy : renderCameras_) copy = scene;
  setShadowCameraDefaults();
}

// ---- Set-up and shutdown ----

void Screen::setup(std::int32_t targetWidth, std::int32_t targetHeight, std::int32_t outputWidth,
                   std::int32_t outputHeight, bool threaded, bool ownsTargets) {
  // The index has to be drawn first: the mask, the event and thread names and the quad's placement
  // below all derive from it.
  index_ = screenCounter.fetch_add(1, std::memory_order_relaxed);
  mask_ = maskOf(index_);
  threaded_ = threaded;
  ownsTargets_ = ownsTargets;
  if (RenderManager* manager = RenderManager::getInstance()) manager->screens_.push(this);

  bool usable = true;
  if (threaded_) {
    startEvent_ = createEvent("MultiRenderStart%d", index_);
    endEvent_ = createEvent("MultiRenderEnd%d", index_);
    // A missing event does not end the set-up. Targets, cameras and quad are still made, and only
    // the start of the threads and the active flags depend on this result.
    usable = startEvent_ && endEvent_;
  }
  targetWidth_ = targetWidth;
  targetHeight_ = targetHeight;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  // The sub-buffers are made only once all three depth textures exist. A failure here does not
  // clear usable, so code that uses the views has to cope with null ones.
  if (ownsTargets_ && createDepthTargets()) createSubBuffers();
  setCameraDefaults();

  // The resolve quad is rewritten with a discard map every frame, so its
  // buffer is dynamic.
  for (ResolveQuadVertex** vertices : {&quadVertices_, &quadTargetVertices_}) {
    // Video memory is tried first and the current allocator second. Zeroing matters because the
    // quad eases from its present corners and the first update reads them.
    void* block = VRamAdmin::allocate(kQuadVertexBytes, 4, "resolveQuadVertex", nullptr);
    if (!block) block = memory::allocateAlignedFrom(4, kQuadVertexBytes, "resolveQuadVertex", memory::getCurrentAllocator());
    if (block) std::memset(block, 0, kQuadVertexBytes);
    *vertices = static_cast<ResolveQuadVertex*>(block);
  }
  if (quadVertices_) {
    quadVertexBuffer_ = GraphicsDevice::createDynamicVertexBuffer(quadVertices_, sizeof(ResolveQuadVertex), 4);
  }
  quadIndexBuffer_ = GraphicsDevice::createIndexBuffer16(kQuadIndices, 6);
  quadProgress_ = 1.0f;
  // Progress 1 makes this first update jump straight to the target instead of easing from zero.
  // With single off, the screen gets its quarter of the output at full alpha. The deferred context
  // is created further down, so on a first set-up nothing is uploaded yet.
  updateResolveQuad(0.0f, false, -1);

  deferredContext_ = createDeferredContext();
  usable = usable && deferredContext_;
  if (usable && threaded_) usable = startThreads();
  // Also undoes a partial startThreads(), whose early returns leave the workers made so far
  // waiting on their wake events.
  if (!usable) stopThreads();
  // A screen that lacks any of its events, contexts or threads is never
  // kicked: its threads could not answer.
  active_.store(usable, std::memory_order_relaxed);
  activeNext_.store(usable, std::memory_order_relaxed);
}

// Makes everything a worker needs before its thread, then the render thread last, since that one
// wakes the workers. On false the caller has to run stopThreads(), as nothing made so far is
// undone here apart from the failed worker's owner.
bool Screen::startThreads() {
  for (std::int32_t i = 0; i < kWorkerCount; ++i) {
    LayerSubWorker& worker = workers_[i];
    worker.index = i;
    worker.wakeEvent = createEvent("LayerSubNotify", 0);
    worker.doneEvent = createEvent("LayerSubNotify", 0);
    worker.deferredContext = createDeferredContext();
    if (!worker.wakeEvent || !worker.doneEvent || !worker.deferredContext) return false;
    // Stored before the thread exists, because workerEntry() reads the owner at once to set its
    // current screen. A null owner is also the worker's signal to leave.
    worker.owner.store(this, std::memory_order_release);
    worker.thread = createThread("LayerSubThread%d", i, &Screen::workerEntry, &worker);
    if (!worker.thread) {
      worker.owner.store(nullptr, std::memory_order_release);
      return false;
    }
  }
  // The workers already run here, but they read their band only after a wake, and the render
  // thread that wakes them does not exist yet. The positions can therefore be written without a
  // lock.
  for (std::int32_t i = 0; i < kWorkerCount; ++i) {
    workers_[i].firstPosition = kBands[i][0];
    workers_[i].lastPosition = kBands[i][1];
  }
  renderThread_ = createThread("RenderThreadSub%d", index_, &Screen::renderThreadEntry, this);
  return renderThread_ != nullptr;
}

// Stops the workers before the render thread. If the render thread were inside a frame it would
// wait for done events that no longer come, so this must run only when no kicked frame is
// outstanding. It also serves a half-built screen, since each thread is tested before it is
// joined.
void Screen::stopThreads() {
  for (LayerSubWorker& worker : workers_) {
    if (worker.thread) {
      // The owner is cleared before the wake. In the other order a worker could wake, still find
      // its owner and record a band for a screen that is shutting down.
      worker.owner.store(nullptr, std::memory_order_release);
      worker.wakeEvent->set();
      worker.thread->join();
      destroyTagged(worker.thread);
    }
    worker.owner.store(nullptr, std::memory_order_release);
    // Events and context go only after the join, since until then the worker may still touch them.
    destroyTagged(worker.wakeEvent);
    destroyTagged(worker.doneEvent);
    releaseContext(worker.deferredContext);
  }
  if (renderThread_) {
    // renderLayers() tests active_ right after its start event, so the flag has to be false before
    // the event is set. Otherwise the thread would record one more frame and wait again, and the
    // join would never return.
    active_.store(false, std::memory_order_relaxed);
    activeNext_.store(false, std::memory_order_relaxed);
    startEvent_->set();
    renderThread_->join();
    destroyTagged(renderThread_);
  }
  destroyTagged(startEvent_);
  destroyTagged(endEvent_);
}

// Stops the threads first, because they record on the contexts and into the targets released after
// it. The quad's GPU buffers and the entry in the manager's list stay until the destructor. The
// result is true in every case.
bool Screen::shutdown() {
  stopThreads();
  releaseContext(deferredContext_);
  memory::release(quadVertices_);
  memory::release(quadTargetVertices_);
  // With these null, updateResolveQuad() returns before it writes vertices or uploads, so a late
  // updateFrame() does not touch freed memory.
  quadVertices_ = nullptr;
  quadTargetVertices_ = nullptr;
  releaseTargets();
  active_.store(false, std::memory_order_relaxed);
  activeNext_.store(false, std::memory_order_relaxed);
  return true;
}

// Replaces the targets and leaves threads, contexts and cameras as they are, so the scene camera
// keeps its old aspect. No frame may be recording meanwhile, as the layers read the views without
// a lock. If creation fails, the old targets are gone all the same.
void Screen::resize(std::int32_t targetWidth, std::int32_t targetHeight, std::int32_t outputWidth,
                    std::int32_t outputHeight) {
  releaseTargets();
  targetWidth_ = targetWidth;
  targetHeight_ = targetHeight;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  if (createDepthTargets()) createSubBuffers();
}

// ---- Targets ----

bool Screen::createDepthTargets() {
  d3d::Device* device = GraphicsContext::currentDevice();
  // Zero or negative sizes are refused before the casts below, which would turn a negative size
  // into a huge unsigned one.
  if (!device || targetWidth_ <= 0 || targetHeight_ <= 0) return false;
  d3d::Texture2DDesc desc;
  desc.width = static_cast<std::uint32_t>(targetWidth_);
  desc.height = static_cast<std::uint32_t>(targetHeight_);
  // The typeless format lets one texture be written as 24-bit depth with 8-bit stencil and also be
  // read by shaders, each use through a view with its own typed format.
  desc.format = d3d::kFormatR24G8Typeless;
  desc.bindFlags = d3d::kBindDepthStencil | d3d::kBindShaderResource;
  d3d::ShaderResourceViewDesc depthRead;
  depthRead.format = d3d::kFormatR24UnormX8Typeless;
  depthRead.viewDimension = d3d::kSrvDimensionTexture2D;
  d3d::ShaderResourceViewDesc stencilRead = depthRead;
  stencilRead.format = d3d::kFormatX24TypelessG8Uint;
  d3d::DepthStencilViewDesc depthWrite;
  depthWrite.format = d3d::kFormatD24UnormS8Uint;
  depthWrite.viewDimension = d3d::kDsvDimensionTexture2D;

  d3d::Texture2D* texture = nullptr;
  // Texture A is the scene's depth: one view to write it and one to read it. Views made before a
  // failure stay in their members until releaseTargets() runs.
  if (d3d::failed(device->createTexture2D(desc, nullptr, &texture))) return false;
  bool made = !d3d::failed(device->createShaderResourceView(texture, &depthRead, &depthBufferView_)) &&
              !d3d::failed(device->createDepthStencilView(texture, &depthWrite, &depthBufferTarget_));
  // The views hold their own references to the texture, so the local one can go. The same pointer
  // then serves for the next texture.
  d3d::releaseAndNull(texture);
  if (!made) return false;
  // Texture B has the size and format of A and takes copies of it. It gets two read views, one for
  // depth and one for stencil, and no view to write through.
  if (d3d::failed(device->createTexture2D(desc, nullptr, &texture))) return false;
  made = !d3d::failed(device->createShaderResourceView(texture, &depthRead, &depthCopyView_)) &&
         !d3d::failed(device->createShaderResourceView(texture, &stencilRead, &stencilCopyView_));
  d3d::releaseAndNull(texture);
  if (!made) return false;
  // Texture C at output size: the 2D layers' and the offset shadow's depth.
  if (outputWidth_ <= 0 || outputHeight_ <= 0) return false;
  desc.width = static_cast<std::uint32_t>(outputWidth_);
  desc.height = static_cast<std::uint32_t>(outputHeight_);
  if (d3d::failed(device->createTexture2D(desc, nullptr, &texture))) return false;
  made = !d3d::failed(device->createShaderResourceView(texture, &depthRead, &outputDepthView_)) &&
         !d3d::failed(device->createDepthStencilView(texture, &depthWrite, &outputDepthTarget_));
  d3d::releaseAndNull(texture);
  return made;
}

bool Screen::createSubBuffers() {
  static constexpr std::uint32_t kFormats[kSubBufferCount] = {
      d3d::kFormatR16G16B16A16Float, d3d::kFormatR16G16B16A16Float, d3d::kFormatR16G16B16A16Float,
      d3d::kFormatR8G8Unorm,         d3d::kFormatUnknown,           d3d::kFormatR8G8B8A8Unorm};
  d3d::Device* device = GraphicsContext::currentDevice();
  if (!device) return false;
  bool made = targetWidth_ > 0 && targetHeight_ > 0;
  for (std::int32_t i = 0; made && i < kSubBufferCount; ++i) {
    // The scene buffer has no texture of its own and therefore no format in the table. It is
    // joined to sub-buffer 2 after the loop, when that one's view exists.
    if (i == kSceneBuffer) continue;
    d3d::Texture2DDesc desc;
    desc.width = static_cast<std::uint32_t>(targetWidth_);
    desc.height = static_cast<std::uint32_t>(targetHeight_);
    desc.format = kFormats[i];
    desc.bindFlags = d3d::kBindRenderTarget | d3d::kBindShaderResource;
    d3d::Texture2D* texture = nullptr;
    made = !d3d::failed(device->createTexture2D(desc, nullptr, &texture)) &&
           !d3d::failed(device->createShaderResourceView(texture, nullptr, &subBufferViews_[i])) &&
           !d3d::failed(device->createRenderTargetView(texture, nullptr, &subBufferTargets_[i]));
    d3d::releaseAndNull(texture);
  }
  if (made) {
    // Sub-buffer 4 draws into sub-buffer 2's texture and samples it through
    // 2's view.
    d3d::Resource* shared = nullptr;
    subBufferViews_[2]->getResource(&shared);
    made = shared && !d3d::failed(device->createRenderTargetView(shared, nullptr, &subBufferTargets_[kSceneBuffer]));
    d3d::releaseAndNull(shared);
    if (made) {
      subBufferViews_[kSceneBuffer] = subBufferViews_[2];
      // Two entries now hold the same view. The extra reference pays for the second release in
      // releaseSubBuffers(), which goes through all entries alike.
      subBufferViews_[kSceneBuffer]->addRef();
    }
  }
  // The set is complete or empty: one failure releases the buffers made before it as well. The
  // depth textures are not affected.
  if (!made) releaseSubBuffers();
  return made;
}

void Screen::releaseSubBuffers() {
  for (std::int32_t i = 0; i < kSubBufferCount; ++i) {
    d3d::releaseAndNull(subBufferTargets_[i]);
    d3d::releaseAndNull(subBufferViews_[i]);
  }
}

void Screen::releaseTargets() {
  releaseSubBuffers();
  d3d::releaseAndNull(depthBufferTarget_);
  d3d::releaseAndNull(depthBufferView_);
  d3d::releaseAndNull(depthCopyView_);
  d3d::releaseAndNull(stencilCopyView_);
  d3d::releaseAndNull(outputDepthTarget_);
  d3d::releaseAndNull(outputDepthView_);
}

d3d::RenderTargetView* Screen::getSubBufferTarget(std::int32_t index) const {
  return index >= 0 && index < kSubBufferCount ? subBufferTargets_[index] : nullptr;
}

d3d::ShaderResourceView* Screen::getSubBufferView(std::int32_t index) const {
  return index >= 0 && index < kSubBufferCount ? subBufferViews_[index] : nullptr;
}

d3d::ShaderResourceView* Screen::getTargetSetView(std::uint32_t entry) const {
  // The first kSubBufferCount entries have no view here, and the next kSubBufferCount map to the
  // sub-buffers in order. Entry kSubBufferCount + 2 gives view 2. Testing the lower bound first
  // keeps the unsigned subtraction below from wrapping.
  if (entry < kSubBufferCount || entry >= 2 * kSubBufferCount) return nullptr;
  return subBufferViews_[entry - kSubBufferCount];
}

void Screen::setClearColor(const float rgba[4]) {
  const RenderManager* manager = RenderManager::getInstance();
  // The colour is kept by the layer manager and not by this screen, so it holds for each screen
  // that draws through that manager. Without one the call has no effect.
  if (manager && manager->getLayerManager()) manager->getLayerManager()->setClearColor(rgba);
}

// ---- Current screen ----

void Screen::setAsCurrent() {
  RenderManager::setCurrentScreen(this);
  // Only this screen's flag changes. Making another screen current does not clear the flag here;
  // that takes clearCurrent().
  if (!isCurrent_) isCurrent_ = true;
}

void Screen::clearCurrent() {
  RenderManager::setCurrentScreen(nullptr);
  if (isCurrent_) isCurrent_ = false;
}

// ---- Frame ----

bool Screen::isVisible() const { return index_ == 0 || !singleScreenMode_ || quadProgress_ != 1.0f; }

// Threaded, this returns at once and each call needs a matching waitFinished(). Otherwise the
// whole frame is recorded before it returns.
void Screen::kick() {
  if (!active_.load(std::memory_order_relaxed) || !ownsTargets_) return;
  if (threaded_) {
    startEvent_->set();
  } else {
    renderLayers();
  }
}

void Screen::waitFinished() {
  if (!active_.load(std::memory_order_relaxed)) return;
  // The condition mirrors that of kick(). Waiting for a frame that was never kicked would block
  // for ever.
  if (threaded_ && ownsTargets_) endEvent_->wait(-1);
  // A change requested through activeNext_ takes effect only here, after the frame is done. kick()
  // and waitFinished() of one frame thus see the same active_ and stay paired.
  active_.store(activeNext_.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void Screen::renderThreadEntry(void* screen) {
  auto* self = static_cast<Screen*>(screen);
  // Kicked only after the frame's hand-off: the registry's publish never
  // runs while this thread records.
  ShaderManager::setHandOffReader(true);
  self->setAsCurrent();
  self->renderLayers();
  self->clearCurrent();
}

void Screen::renderLayers() {
  for (;;) {
    if (threaded_) startEvent_->wait(-1);
    // Tested after the wait, because stopThreads() wakes this thread with active_ already false.
    // No end event is set on this path.
    if (!active_.load(std::memory_order_relaxed)) return;
    // A hidden screen records nothing but still reaches the end event below, so waitFinished()
    // returns for it too.
    if (isVisible()) recordFrame();
    // Both layer 20 switches last for one kicked frame, even a hidden one, and have to be set
    // again for the next.
    suppressLayer20_.store(false, std::memory_order_relaxed);
    allowLayer20_.store(false, std::memory_order_relaxed);
    if (!threaded_) return;
    endEvent_->set();
  }
}

// Runs in a fixed order: set the flags, prepare serially, record the bands, resolve the remaining
// captures, execute. The flags and the results of prepare() are read by the workers, so both must
// be complete before the wake events are set.
void Screen::recordFrame() {
  RenderManager* manager = RenderManager::getInstance();
  LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  if (!layers || !deferredContext_) return;
  // The recording reads the slot of the rendered frame count, while updateFrame() writes that of
  // the submitted count. Requests and command lists below all come from this one slot.
  const std::uint32_t slot = renderedFrameCount.load(std::memory_order_acquire) % RenderManager::kFrameSlots;
  GraphicsContext* graphics = GraphicsContext::getInstance();
  {
    RenderContext context(deferredContext_, this);
    context.reset();
    if (graphics) graphics->markRecordStart();
    Profiler::begin(nullptr, "LayerRender");

    // The per-frame target flags of the 2D layers, by what the frame holds.
    const CaptureScan captures = scanCaptures(manager, slot);
    for (bool& written : subBufferWritten_) written = false;
    effectsPrepared_.store(false, std::memory_order_relaxed);
    effectLayerDone_.store(false, std::memory_order_relaxed);
    IRenderLayer* finalize = layers->getLayerObject(LayerManager::k3DFinalize);
    IRenderLayer* renderTex = layers->getLayerObject(LayerManager::k2DRenderTex);
    IRenderLayer* object2D = layers->getLayerObject(LayerManager::k2DObject);
    IRenderLayer* object3D2D = layers->getLayerObject(LayerManager::k2D3DObject);
    IRenderLayer* top2D = layers->getLayerObject(LayerManager::k2DObjectTop);
    const auto listOf = [&](std::int32_t id) { return layers->getCommandList(slot, layers->getPosition(id)); };
    const auto setFlags = [](IRenderLayer* layer, std::int32_t flags) {
      if (layer) layer->targetFlags_ = flags;
    };
    // Only the flag values 1 and 2 make a layer run without a command list; 3 does not. With a low
    // capture the flags become 3, so alwaysRun_ has to be set to have the layer recorded all the
    // same.
    if (finalize) finalize->alwaysRun_ = captures.low ? 1 : 0;
    setFlags(finalize, captures.low ? 3 : 1);
    setFlags(object2D, captures.low ? 1 : 0);
    const bool blur = captures.kind2 || listOf(LayerManager::k2DBlur);
    setFlags(object3D2D, blur ? 2 : 0);
    setFlags(top2D, blur ? 1 : 0);
    if (listOf(LayerManager::k2DRenderTex)) {
      // Comes after the assignments above and adds to them: flags of 1 become 3, and flags of 3
      // stay 3. The 2D object layer's flag is overwritten with 1 whatever the captures asked for.
      if (finalize) finalize->targetFlags_ |= 2;
      setFlags(renderTex, 3);
      setFlags(object2D, 1);
    } else {
      setFlags(renderTex, 0);
    }

    // Prepare pass on this screen's context.
    for (std::int32_t position = 0; position < layers->getElementCount(); ++position) {
      LayerListElement* element = layers->getElementAt(position);
      IRenderLayer* layer = element->layer;
      RenderCommand* list = layers->getCommandList(slot, position);
      // Stricter than recordBand(): a disabled layer is never prepared, though its begin() and
      // end() may still be recorded when its flags are 1 or 2.
      if (!layer || layers->isCompositeSkipped(position, slot) || !LayerManager::isEnabled(element)) continue;
      if (!layer->alwaysRun_ && layer->targetFlags_ != 1 && layer->targetFlags_ != 2 && !list) continue;
      context.currentLayer_ = element;
      layer->prepare(context, list);
    }
    context.currentLayer_ = nullptr;

    if (threaded_) {
      // All workers are woken before the first wait, so the bands are recorded side by side and
      // the wait lasts about as long as the slowest band.
      for (LayerSubWorker& worker : workers_) worker.wakeEvent->set();
      Profiler::begin(kWaitColor, "WaitForLayerSub");
      for (LayerSubWorker& worker : workers_) worker.doneEvent->wait(-1);
      Profiler::end(0);
    } else {
      // Without workers the screen records the three bands itself.
      for (const auto& band : kBands) recordBand(band[0], band[1], context);
    }

    // Captures of what the targets still hold, before any layer of the frame.
    resolveCaptures(manager, slot, context, [](std::int32_t kind) { return kind > 3; });
    if (RenderConfig* config = RenderConfig::getInstance()) {
      // The setting counts for one frame. It is cleared only now because the bands have to be
      // recorded before it changes, and it is written only when it was set.
      if (readSetting(config->forwardMaterial)) writeSetting(config->forwardMaterial, false);
    }

    Profiler::begin(nullptr, "WaitForSubmit");
    if (graphics) {
      // The screen's own list goes first, so the work of prepare() precedes the layers. The
      // workers' lists follow by index, giving positions 0 to 7, 8 to 14 and 15 onwards, which
      // restores the layer order whichever worker finished first.
      graphics->executeCommandList(deferredContext_, true);
      for (LayerSubWorker& worker : workers_) {
        if (worker.deferredContext) graphics->executeCommandList(worker.deferredContext, true);
      }
    }
    Profiler::end(0);
    // Closes the LayerRender mark from the start of the block; the call before it closed
    // WaitForSubmit.
    Profiler::end(0);
  }
}

// Sleeps until woken, records its band once for each wake and reports back. The first wait stands
// before the loop, so a worker stopped before any frame sees a null owner and leaves without
// recording.
void Screen::workerEntry(void* raw) {
  auto* worker = static_cast<LayerSubWorker*>(raw);
  ShaderManager::setHandOffReader(true);
  RenderManager::setCurrentScreen(worker->owner.load(std::memory_order_acquire));
  worker->wakeEvent->wait(-1);
  while (Screen* owner = worker->owner.load(std::memory_order_acquire)) {
    {
      // The wrapper goes before the done event: the screen thread finishes
      // this context's command list right after it.
      RenderContext context(worker->deferredContext, owner);
      context.reset();
      Profiler::beginFormat(nullptr, "LayerSubThread%d", worker->index);
      owner->recordBand(worker->firstPosition, worker->lastPosition, context);
      Profiler::end(0);
    }
    worker->doneEvent->set();
    worker->wakeEvent->wait(-1);
  }
  RenderManager::setCurrentScreen(nullptr);
}

// Records the layers whose positions lie in the band, both ends included, and the resolves and
// copies tied to those positions. Several workers run this at once on different contexts, so it
// only reads the lists and flags that recordFrame() has set up.
void Screen::recordBand(std::int32_t firstPosition, std::int32_t lastPosition, RenderContext& context) {
  RenderManager* manager = RenderManager::getInstance();
  LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  if (!layers) return;
  const std::uint32_t slot = renderedFrameCount.load(std::memory_order_acquire) % RenderManager::kFrameSlots;
  const CaptureScan captures = scanCaptures(manager, slot);
  const bool renderTexPending = layers->getCommandList(slot, layers->getPosition(LayerManager::k2DRenderTex));
  // Layers can be moved in the table, so special cases go by the current position of a layer id
  // and not by a fixed number.
  const std::int32_t effect = layers->getPosition(LayerManager::kEffect);
  const std::int32_t effect20 = layers->getPosition(LayerManager::kEmpty20);
  const std::int32_t effectEx = layers->getPosition(LayerManager::kEffectEx);
  const bool layer20Exists = layers->getLayerObject(LayerManager::kEmpty20) != nullptr;
  const bool effects = effectsPresent_.load(std::memory_order_relaxed);

  for (std::int32_t position = 0; position < layers->getElementCount(); ++position) {
    LayerListElement* element = layers->getElementAt(position);
    IRenderLayer* layer = element->layer;
    // A position without a layer also loses the steps tied to it further down, since the loop
    // moves on before reaching them.
    if (!layer || position < firstPosition || position > lastPosition) continue;
    RenderCommand* list = layers->getCommandList(slot, position);
    const bool enabled = LayerManager::isEnabled(element);
    const bool runsAlways = layer->targetFlags_ == 1 || layer->targetFlags_ == 2;
    // A layer needs a reason to run: alwaysRun_, flags of 1 or 2, or a command list. It must also
    // be enabled, except that flags of 1 or 2 override that. A disabled layer with flags 1 gets
    // begin() and end() but no render(), while a disabled one with only a list is left out.
    bool record = !layers->isCompositeSkipped(position, slot) && (layer->alwaysRun_ || runsAlways || list) &&
                  (enabled || runsAlways);
    if (position == effect && !effects) record = false;
    // Layer 20 needs effects to be present, and then runs unless it is suppressed. The allow
    // switch beats the suppress switch: with both set the layer is recorded.
    if (position == effect20 &&
        !(effects && (!suppressLayer20_.load(std::memory_order_relaxed) || allowLayer20_.load(std::memory_order_relaxed)))) {
      record = false;
    }
    if (position == effectEx && !effectExPresent_.load(std::memory_order_relaxed)) record = false;

    // Set even when the layer is not recorded, because the steps after it use the same context.
    context.currentLayer_ = element;
    if (record) {
      layer->begin(context);
      // The colours repeat after 17 positions, so position 20 gets colour 3. The name passes
      // through "%s" so that a percent sign in it is not read as a format.
      Profiler::beginFormat(kLayerColors[position % 17], "%s", layer->name_);
      context.beginEvent(layer->name_);
      if (enabled) {
        layer->render(context, list);
        layer->renderLate(context, list);
      }
      Profiler::end(0);
      context.endEvent();
      layer->end(context);
    }

    // Steps after the layer's position, recorded or not.
    if (position == layers->getPosition(LayerManager::kDof2)) manager->RenderSubbuffer(context, 1, 1);
    // Sub-buffer 0 is handled once per frame, after the last effect layer in the table: position
    // 20's layer when it exists, the plain effect layer otherwise.
    if ((position == effect && !layer20Exists) || (position == effect20 && layer20Exists)) {
      manager->RenderSubbuffer(context, 0, 1);
    }
    if (position == layers->getPosition(LayerManager::k3DFinalize) && captures.low) {
      resolveCaptures(manager, slot, context, [](std::int32_t kind) { return kind == 0 || kind == 1; });
    }
    if (position == layers->getPosition(LayerManager::k2DBlur) && captures.kind2) {
      resolveCaptures(manager, slot, context, [](std::int32_t kind) { return kind == 2; });
    }
    if (position == layers->getPosition(LayerManager::k2DRenderTex) && renderTexPending) {
      if (ResolveTexture* texture = manager->getRenderTexture2D()) texture->resolve(context, ResolveTexture::kRenderTarget2D);
    }
    if (position == layers->getPosition(LayerManager::k2DPre) || position == effectEx) {
      // D3D11 does not let a texture be written as depth and read by a shader at the same time.
      // Later layers can read the copy while they go on writing the original, and the second copy
      // adds the depth drawn since the first.
      copyDepth(context, depthBufferTarget_, depthCopyView_);
    }
    // Blending left on by one layer must not carry over into the next one, nor into the steps
    // between them.
    context.setBlendEnable(false);
  }
  context.currentLayer_ = nullptr;
}

// ---- Main side ----

void Screen::updateFrame(float dt) {
  const std::uint32_t slot = submittedFrameCount.load(std::memory_order_acquire) % RenderManager::kFrameSlots;
  const RenderManager* manager = RenderManager::getInstance();
  // The light grid's tile frustums follow the projection.
  const RenderCamera& previous = renderCameras_[(slot + RenderManager::kFrameSlots - 1) % RenderManager::kFrameSlots];
  if (manager && manager->lightManager_ && math::matrixNotEqual(previous.projMatrix_, cameras_[0].projMatrix_)) {
    manager->lightManager_->invalidateLightGrid(false);
  }
  // Copied by value, so changes to the scene camera during the next frame do not reach the frame
  // being recorded. The comparison above comes first because it needs the older slot beside the
  // new camera.
  renderCameras_[slot] = cameras_[0];
  updateShadowCameras();
  updateResolveQuad(dt, !manager || manager->splitScreen_ == 0, 0);
}

// Picks a target rectangle and alpha, moves the current quad towards them and uploads it. The
// upload is recorded on the deferred context that recordFrame() also uses, and a context may serve
// one thread at a time, so this must not overlap a recording.
void Screen::updateResolveQuad(float dt, bool single, std::int32_t focusIndex) {
  singleScreenMode_ = single;
  float left = -1.0f;
  float right = 1.0f;
  float top = 1.0f;
  float bottom = -1.0f;
  float alpha = 1.0f;
  // The focused screen in single mode keeps the full output. Each other case gets a quarter: bit 0
  // of the index picks right over left, bit 1 bottom over top. Index 1 gives x from 0 to 1 and y
  // from 0 to 1, the top right; index 2 gives the bottom left.
  if (focusIndex != index_ || !single) {
    const float e = (index_ & 1) ? 0.5f : -0.5f;
    const float f = (index_ & 2) ? -0.5f : 0.5f;
    left = e - 0.5f;
    right = e + 0.5f;
    top = f + 0.5f;
    bottom = f - 0.5f;
    // In single mode the screens without focus fade out at their quarter; in split mode all of
    // them stay opaque.
    alpha = single ? 0.0f : 1.0f;
  }
  // At 60 updates a second progress grows by about 0.0083 each time, and it stops at exactly 1.
  quadProgress_ = quadProgress_ + dt * kQuadSpeed < 1.0f ? quadProgress_ + dt * kQuadSpeed : 1.0f;
  if (!quadVertices_ || !quadTargetVertices_) return;
  const float corners[4][4] = {{left, top, 0.0f, 0.0f}, {left, bottom, 0.0f, 1.0f}, {right, top, 1.0f, 0.0f},
                               {right, bottom, 1.0f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    quadTargetVertices_[i].x = corners[i][0];
    quadTargetVertices_[i].y = corners[i][1];
    // Moves by a share of the distance that is left, not of the whole way, so the quad speeds up
    // as progress grows. At 1 the entire rest is covered in one step.
    quadVertices_[i].x += (quadTargetVertices_[i].x - quadVertices_[i].x) * quadProgress_;
    quadVertices_[i].y += (quadTargetVertices_[i].y - quadVertices_[i].y) * quadProgress_;
  }
  quadAlpha_ += (alpha - quadAlpha_) * quadProgress_;
  // Alpha goes into the top byte over white. The added 0.5 rounds instead of cutting off: 1.0
  // gives 255 and 0xFFFFFFFF, 0.5 gives 128 and 0x80FFFFFF.
  const std::uint32_t color = (static_cast<std::uint32_t>(quadAlpha_ * 255.0f + 0.5f) << 24) | 0x00FFFFFFu;
  for (int i = 0; i < 4; ++i) {
    quadVertices_[i].color = color;
    quadVertices_[i].u = corners[i][2];
    quadVertices_[i].v = corners[i][3];
    quadTargetVertices_[i].color = color;
    quadTargetVertices_[i].u = corners[i][2];
    quadTargetVertices_[i].v = corners[i][3];
  }
  // On this return, as on the one above, quadWhole_ keeps its former value, since it describes the
  // quad that was last uploaded.
  if (!deferredContext_ || !quadVertexBuffer_) return;
  for (std::uint32_t stream = 0; stream < quadVertexBuffer_->streamCount; ++stream) {
    d3d::Buffer* buffer = quadVertexBuffer_->buffers[stream];
    d3d::MappedSubresource mapped;
    // A deferred context accepts a first map of a dynamic buffer only with discard, which also
    // keeps earlier draws on their old contents. Each stream gets the same four vertices, and one
    // that fails is skipped.
    if (!buffer || d3d::failed(deferredContext_->map(buffer, 0, d3d::kMapWriteDiscard, 0, &mapped))) continue;
    std::memcpy(mapped.data, quadVertices_, kQuadVertexBytes);
    deferredContext_->unmap(buffer, 0);
  }
  // The quad uploaded spans the whole output, opaque and untinted, with the
  // texture's corners at its own: resolving it copies sub-buffer 5 as it is.
  bool whole = true;
  for (int i = 0; i < 4; ++i) {
    // Being at the target is not enough, since a quarter also comes to rest. Requiring coordinates
    // of exactly 1 or -1 rejects it: the top left quarter has corners at x = 0. The colour test
    // rejects a quad that is still fading.
    whole = whole && quadVertices_[i].x == corners[i][0] && quadVertices_[i].y == corners[i][1] &&
            std::fabs(corners[i][0]) == 1.0f && std::fabs(corners[i][1]) == 1.0f &&
            quadVertices_[i].color == 0xFFFFFFFFu;
  }
  // Pairs with the acquire load in resolveByCopy(), which may run on another thread.
  quadWhole_.store(whole, std::memory_order_release);
}

namespace {

// The 2D texture behind a render target view, with a reference; null for
// another kind.
d3d::Texture2D* textureOf(d3d::RenderTargetView* view) {
  if (!view) return nullptr;
  d3d::Resource* resource = nullptr;
  view->getResource(&resource);
  d3d::Texture2D* texture = nullptr;
  // The query adds a reference for the caller, so the one on the plain resource can be released.
  // The caller has to release the result.
  if (resource && d3d::failed(resource->queryInterface(&texture))) texture = nullptr;
  d3d::releaseAndNull(resource);
  return texture;
}

}  // namespace

bool copyTargetWhole(RenderContext& context, d3d::RenderTargetView* to, d3d::RenderTargetView* from,
                     const d3d::Viewport* viewport) {
  d3d::Texture2D* destination = textureOf(to);
  d3d::Texture2D* source = textureOf(from);
  bool copied = false;
  // D3D11 cannot copy a resource onto itself, so two views of the same texture count as not
  // copied.
  if (destination && source && destination != source) {
    d3d::Texture2DDesc toDesc;
    d3d::Texture2DDesc fromDesc;
    destination->getDesc(&toDesc);
    source->getDesc(&fromDesc);
    // Each pixel's centre samples its own texel's centre only when the
    // viewport is the whole target and both are one same-sized level.
    const bool same = toDesc.width == fromDesc.width && toDesc.height == fromDesc.height &&
                      toDesc.format == fromDesc.format && toDesc.mipLevels == 1 && fromDesc.mipLevels == 1 &&
                      toDesc.arraySize == 1 && fromDesc.arraySize == 1 && toDesc.sampleDesc.count == 1 &&
                      fromDesc.sampleDesc.count == 1;
    // A null viewport stands for the whole target. On a 1920 by 1080 target, a viewport of that
    // size at the origin passes, while 960 by 540 or an offset of one pixel fails, and the caller
    // has to draw instead.
    const bool whole = !viewport || (viewport->topLeftX == 0.0f && viewport->topLeftY == 0.0f &&
                                     viewport->width == static_cast<float>(toDesc.width) &&
                                     viewport->height == static_cast<float>(toDesc.height));
    if (same && whole) {
      context.beginEvent(u"resolveSubbuffer()");
      context.getContext()->copyResource(destination, source);
      context.endEvent();
      copied = true;
    }
  }
  d3d::releaseAndNull(destination);
  d3d::releaseAndNull(source);
  return copied;
}

bool Screen::resolveByCopy(RenderContext& context, d3d::RenderTargetView* output,
                           const d3d::Viewport& viewport) const {
  // False means that nothing was recorded and the picture still has to be drawn, as resolve()
  // does. A quad that is moving, fading or confined to a quarter takes that way, because a copy
  // can neither scale nor place the image.
  if (!isVisible() || !output || !subBufferTargets_[kFinalBuffer] || !quadWhole_.load(std::memory_order_acquire)) {
    return false;
  }
  return copyTargetWhole(context, output, subBufferTargets_[kFinalBuffer], &viewport);
}

void Screen::resolve(RenderContext& context) {
  if (!isVisible()) return;
  context.beginEvent(u"resolveSubbuffer()");
  // Without culling the winding of the quad's triangles does not matter.
  context.setCullMode(d3d::kCullNone);
  ShaderManager* shaders = ShaderManager::getInstance();
  ShaderProgram* program = shaders ? shaders->getShader(kResolveProgram) : nullptr;
  if (program && quadVertexBuffer_ && quadIndexBuffer_) {
    program->begin(context);
    program->setBlendMode(context, GraphicsDevice::kBlendOff);
    d3d::DeviceContext* raw = context.getContext();
    d3d::ShaderResourceView* view = subBufferViews_[kFinalBuffer];
    raw->psSetShaderResources(0, 1, &view);
    GraphicsDevice* device = GraphicsDevice::getInstance();
    d3d::SamplerState* sampler = device ? device->getSampler(kResolveSampler) : nullptr;
    raw->psSetSamplers(0, 1, &sampler);
    GraphicsDevice::setVertexBuffers(context, quadVertexBuffer_);
    GraphicsDevice::setIndexBuffer(context, quadIndexBuffer_, d3d::kFormatR16Uint);
    GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, 6);
    program->end(context);
    d3d::ShaderResourceView* none = nullptr;
    // The final sub-buffer is a render target again in the next frame. Left bound for reading, it
    // would clash with that use, and D3D11 would drop one of the two bindings.
    raw->psSetShaderResources(0, 1, &none);
  }
  context.endEvent();
}

// ---- Cameras ----

RenderCamera& Screen::getCamera(std::int32_t kind) { return cameras_[kind >= 1 && kind <= 3 ? kind : 0]; }

RenderCamera& Screen::getRenderCamera(std::int32_t kind) {
  // Only the scene camera is kept per frame slot. Cameras 1 to 3 are the same objects on both
  // sides, so a change to them is seen at once by a frame being recorded.
  if (kind >= 1 && kind <= 3) return cameras_[kind];
  return renderCameras_[renderedFrameCount.load(std::memory_order_acquire) % RenderManager::kFrameSlots];
}

void Screen::setCamera(const RenderCamera& camera) { cameras_[0] = camera; }

m::Vector4 Screen::worldToNdc(const m::Vector4& point, bool renderSide) {
  const RenderCamera& camera = renderSide ? getRenderCamera(0) : cameras_[0];
  // The incoming w is ignored and set to 1, so that the translation in the view matrix applies.
  // The vector stands on the left, so view comes before projection.
  const m::Vector4 p{point.x, point.y, point.z, 1.0f};
  const m::Vector4 clip = m::transform(m::transform(p, camera.viewMatrix_), camera.projMatrix_);
  return m::Vector4{clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, 0.0f};
}

m::Vector4 Screen::worldToScreen(const m::Vector4& point, bool renderSide) {
  const m::Vector4 ndc = worldToNdc(point, renderSide);
  const Layout2D layout = layout2D();
  const float w = layout.width;
  const float h = layout.height;
  // Maps -1 to 1 onto 0 to the 2D width, and flips y because it grows downwards on the screen. In
  // a width of 1280, ndc x = 0 gives 640.
  const float sx = ndc.x * w * 0.5f + w * 0.5f;
  const float sy = -ndc.y * h * 0.5f + h * 0.5f;
  // Stretches the result over the margins. With a width of 1280 and a margin of 160, 0 becomes
  // -160, 1280 becomes 1440 and the centre 640 stays at 640.
  return m::Vector4{sx * (2.0f * layout.letterboxX + w) / w - layout.letterboxX,
                    sy * (2.0f * layout.letterboxY + h) / h - layout.letterboxY, ndc.z, 0.0f};
}

m::Vector4 Screen::screenToWorld(const m::Vector4& point) {
  const Layout2D layout = layout2D();
  const float w = layout.width;
  const float h = layout.height;
  // Undoes the stretch of worldToScreen(): with the same numbers, 1440 gives 1280 / 1600 * 1600 =
  // 1280 and -160 gives 0.
  const float x = w / (2.0f * layout.letterboxX + w) * (layout.letterboxX + point.x);
  const float y = h / (2.0f * layout.letterboxY + h) * (layout.letterboxY + point.y);
  m::Matrix4 viewport = m::matrixIdentity();
  // Takes ndc to 2D pixels just as worldToScreen() does, and leaves z alone. Its inverse below
  // therefore expects point.z as projected depth, 0 at one end of the range and 1 at the other.
  viewport.row[0] = m::Vector4{w * 0.5f, 0.0f, 0.0f, 0.0f};
  viewport.row[1] = m::Vector4{0.0f, -h * 0.5f, 0.0f, 0.0f};
  viewport.row[3] = m::Vector4{w * 0.5f, h * 0.5f, 0.0f, 1.0f};
  const RenderCamera& camera = cameras_[0];
  m::Vector4 p{x, y, point.z, 1.0f};
  p = m::transform(p, m::matrixInverse(viewport));
  p = m::transform(p, m::matrixInverse(camera.projMatrix_));
  p = m::transform(p, camera.invViewMatrix_);
  // The inverse projection leaves a w other than 1, and the position is right only after dividing
  // by it. The returned w is cleared.
  return m::Vector4{p.x / p.w, p.y / p.w, p.z / p.w, 0.0f};
}

// Casts a ray through the screen point and meets it with the plane through the world origin that
// has the given normal. It works from the main side's scene camera, and the point's own z is
// ignored.
m::Vector4 Screen::screenToPlane(const m::Vector4& point, const m::Vector4& normal) {
  const m::Vector4 nearPoint = screenToWorld(m::Vector4{point.x, point.y, 0.0f, 0.0f});
  const m::Vector4 farPoint = screenToWorld(m::Vector4{point.x, point.y, 1.0f, 0.0f});
  const m::Vector4 direction = m::normalize3(m::clearW(farPoint - nearPoint));
  // A ray that climbs gets the point at depth 1 as its answer, without the plane being considered.
  if (direction.y > 0.0f) return farPoint;
  // Distance along the ray to the plane. From a near point at (0, 10, 0) looking straight down at
  // a plane with normal (0, 1, 0), t = -10 / -1 = 10, and the result is the origin.
  const float t = m::dot3Scalar(m::Vector4{} - nearPoint, normal) / m::dot3Scalar(direction, normal);
  return m::clearW(nearPoint + direction * t);
}

}  // namespace ovn
