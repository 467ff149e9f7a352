/*
 * Owns the built-in shaders and the programs built from them, feeds the projection matrices to
 * vertex shaders, and keeps a registry of further shaders and values keyed by pointer. The
 * constructor makes the shader objects from their blobs; setup then creates input layouts and
 * links both into programs, which getShader hands out only after that. The registry keeps several
 * copies of its maps: changes go to the write copy under mutex_, and publish passes them to the
 * copy that hand-off readers use without the lock. Retired entries stay allocated until the next
 * publish.
 */
#include "engine/render/resource/shader_manager.h"

#include "engine/render/resource/shader_kernels.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/core/error_message.h"
#include "engine/core/matrix.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/graphics_object.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/builtin_shaders.h"
#include "engine/render/resource/shader_kernels.h"
#include "engine/render/resource/shader_object.h"
#include "engine/render/resource/shader_program.h"
#include "engine/render/resource/shader_registry_entry.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
using graphics::createTagged;
using graphics::destroyTagged;
using graphics::longLivedAllocator;
namespace d3d = platform::d3d11;
namespace {

// The release store in create pairs with the acquire load in getInstance, so a thread that sees
// the pointer also sees the finished constructor's writes.
std::atomic<ShaderManager*> shaderManagerInstance{nullptr};

// The loops below index the built-in tables with the manager's own counts, so a mismatch would
// read past a table or leave shaders out.
static_assert(ShaderManager::kProgramCount == static_cast<std::int32_t>(builtin_shaders::kProgramCount));
static_assert(ShaderManager::kVertexShaderCount == builtin_shaders::kVertexShaderCount);
static_assert(ShaderManager::kFragmentShaderCount == builtin_shaders::kFragmentShaderCount);

// Depth range of the two 2D modes that build their matrix here (side by side and colour target).
// It is symmetric about 0, so negative depths are kept as well.
constexpr float kShaderManagerNear2D = -12000.0f;
constexpr float kShaderManagerFar2D = 12000.0f;

// The size of the context's colour target when it is a 2D texture.
bool colorTargetSize(const RenderContext& context, std::uint32_t* width, std::uint32_t* height) {
  d3d::RenderTargetView* view = context.getColorTarget();
  if (!view) return false;
  // getResource adds a reference, which the release at the end gives back. The view alone is not
  // released, as getColorTarget is used here as a plain borrow.
  d3d::Resource* resource = nullptr;
  view->getResource(&resource);
  if (!resource) return false;
  bool found = false;
  // The cast to Texture2D is valid only for this dimension. For other resources the outputs stay
  // untouched and the result is false.
  if (resource->getType() == d3d::kResourceDimensionTexture2D) {
    d3d::Texture2DDesc desc;
    static_cast<d3d::Texture2D*>(resource)->getDesc(&desc);
    *width = desc.width;
    *height = desc.height;
    found = true;
  }
  resource->release();
  return found;
}

// The view x projection of the render camera (kind 0) of the context's
// screen, for "gVPMatrix" and 2D mode 1: false for a context without a
// screen, and the caller writes nothing.
bool cameraViewProjection(const RenderContext& context, math::Matrix4* out) {
  Screen* screen = context.getScreen();
  if (!screen) return false;
  // View comes first in the product because points are row vectors multiplied on the left of the
  // matrix.
  const RenderCamera& camera = screen->getRenderCamera(0);
  *out = math::matrixMultiply(camera.viewMatrix_, camera.projMatrix_);
  return true;
}

// An entry's count reaches 0 before the entry leaves the maps, so a lookup can still meet one that
// is being torn down. Such an entry, like a null one, counts as absent.
template <class Entry>
bool live(const Entry* entry) {
  return entry && entry->refCount.load(std::memory_order_acquire) > 0;
}

}  // namespace

// ---- Singleton ----

ShaderManager* ShaderManager::create() {
  // A second call returns the existing manager. The check and the later store are separate steps,
  // so calls must not overlap on two threads.
  if (ShaderManager* existing = shaderManagerInstance.load(std::memory_order_acquire)) return existing;
  void* block =
      memory::allocateAlignedFrom(alignof(ShaderManager), sizeof(ShaderManager), "ShaderManager", longLivedAllocator());
  if (!block) return nullptr;
  ShaderManager* manager = new (block) ShaderManager();
  shaderManagerInstance.store(manager, std::memory_order_release);
  return manager;
}

void ShaderManager::destroy() {
  // The pointer is cleared before the destructor runs, so getInstance already gives null during
  // teardown and a repeated destroy does nothing.
  ShaderManager* manager = shaderManagerInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!manager) return;
  manager->~ShaderManager();
  memory::release(manager);
}

ShaderManager* ShaderManager::getInstance() { return shaderManagerInstance.load(std::memory_order_acquire); }

// Only the shader objects are made here; their create() waits for setup. They outlast shutdown and
// go in the destructor, so setup finds them again after a shutdown.
ShaderManager::ShaderManager() : mutex_("ShaderMutex") {
  for (std::uint32_t i = 0; i < kVertexShaderCount; ++i) {
    const builtin_shaders::Bytecode blob = builtin_shaders::vertexShader(i);
    vertexShaders_[i] =
        createTagged<VertexShader>("VertexShader", static_cast<std::int32_t>(i), blob.data,
                                   static_cast<std::uint32_t>(blob.size), builtin_shaders::vertexLayout(i));
  }
  for (std::uint32_t i = 0; i < kFragmentShaderCount; ++i) {
    const builtin_shaders::Bytecode blob = builtin_shaders::fragmentShader(i);
    fragmentShaders_[i] = createTagged<FragmentShader>("FragmentShader", static_cast<std::int32_t>(i), blob.data,
                                                       static_cast<std::uint32_t>(blob.size));
  }
}

ShaderManager::~ShaderManager() {
  // Programs and layouts have to go first, since the programs point at the shader objects
  // destroyed below.
  shutdown();
  for (VertexShader*& shader : vertexShaders_) destroyTagged(shader);
  for (FragmentShader*& shader : fragmentShaders_) destroyTagged(shader);
}

// ---- Set-up and programs ----

void ShaderManager::setup(const char* shaderPath) {
  d3d::Device* device = GraphicsContext::currentDevice();
  // What the device runs for the built-in programs when it executes draws.
  shader_kernels::registerKernels();

  for (std::uint32_t i = 0; i < kVertexShaderCount; ++i) {
    VertexShader* shader = vertexShaders_[i];
    if (!shader) continue;
    shader->create();
    // A repeated setup replaces the layout, so the reference from the earlier run is dropped
    // first.
    if (inputLayouts_[i]) inputLayouts_[i]->release();
    inputLayouts_[i] = nullptr;
    std::uint32_t count = 0;
    const d3d::InputElementDesc* elements = GraphicsDevice::getVertexLayout(shader->layoutIndex_, &count);
    // The layout is checked against the vertex shader's bytecode, which is why there is one per
    // vertex shader even when two share a layout index. On failure the slot stays null and setup
    // goes on.
    if (device && d3d::failed(device->createInputLayout(elements, count, shader->bytecode(), shader->bytecodeSize(),
                                                        &inputLayouts_[i]))) {
      inputLayouts_[i] = nullptr;
    }
  }
  for (FragmentShader* shader : fragmentShaders_) {
    if (shader) shader->create();
  }
  shaderPath_ = shaderPath ? shaderPath : "";

  // The program array is allocated once and reused by a repeated setup, so pointers from getShader
  // stay valid until shutdown. If the allocation fails, setup returns before programsReady_ is
  // set.
  if (!programs_) {
    void* block = memory::allocateAlignedFrom(alignof(ShaderProgram), sizeof(ShaderProgram) * kProgramCount,
                                              "ShaderProgram", longLivedAllocator());
    if (!block) return;
    programs_ = static_cast<ShaderProgram*>(block);
    for (std::int32_t i = 0; i < kProgramCount; ++i) new (&programs_[i]) ShaderProgram();
  }
  for (std::int32_t i = 0; i < kProgramCount; ++i) {
    const builtin_shaders::ProgramRecord& record = *builtin_shaders::program(static_cast<std::uint32_t>(i));
    // Programs are placed by the record's id, not by its position in the table, because getShader
    // indexes by id. Each id must therefore lie in 0 to kProgramCount - 1.
    ShaderProgram& program = programs_[record.id];
    program.id_ = record.id;
    program.vertexShader_ = vertexShaders_[record.vertexShader];
    program.setInputLayout(inputLayouts_[record.vertexShader]);
    program.fragmentShader_ = fragmentShaders_[record.fragmentShader];
    program.blendKind_.store(ShaderProgram::kInitialBlendKind, std::memory_order_relaxed);
  }
  programsReady_ = true;
}

ShaderProgram* ShaderManager::getShader(std::int32_t id) {
  if (!programsReady_ || id < 0 || id >= kProgramCount) return nullptr;
  return &programs_[id];
}

VertexShader* ShaderManager::getVertexShader(std::uint32_t index) const {
  return index < kVertexShaderCount ? vertexShaders_[index] : nullptr;
}

FragmentShader* ShaderManager::getFragmentShader(std::uint32_t index) const {
  return index < kFragmentShaderCount ? fragmentShaders_[index] : nullptr;
}

d3d::InputLayout* ShaderManager::getInputLayout(std::uint32_t index) const {
  return index < kVertexShaderCount ? inputLayouts_[index] : nullptr;
}

// ---- Projection constants ----

void ShaderManager::setViewProjection(RenderContext& context, ShaderProgram* program) {
  if (!program || !program->vertexShader_) return;
  math::Matrix4 matrix;
  if (!cameraViewProjection(context, &matrix)) {
    reportNoCamera();
    return;
  }
  program->vertexShader_->setConstant(context, "gVPMatrix", &matrix, sizeof(matrix));
}

void ShaderManager::reportNoCamera() {
  // The exchange returns the old flag, so only the first caller adds the notice, even when several
  // threads draw without a camera in the same frame.
  if (noCameraReported_.exchange(true, std::memory_order_relaxed)) return;
  if (ErrorMessage::instance_) ErrorMessage::instance_->add(kNoCameraNotice, true, false);
}

void ShaderManager::set2DProjection(RenderContext& context, ShaderProgram* program) {
  if (!program || !program->vertexShader_) return;
  GraphicsContext* graphics = GraphicsContext::getInstance();
  // Identity is what gets written when a mode has no source for its matrix, such as a missing
  // graphics context, a colour target that is not a 2D texture, or an unknown mode. The camera and
  // render target modes return instead and leave the constant as it was.
  math::Matrix4 matrix = math::matrixIdentity();
  switch (context.projection2DMode_) {
    case kProjectionContext2D:
      if (graphics) matrix = graphics->projection2D_;
      break;
    case kProjectionCamera:
      // The camera's matrix, but into "gD2VPMatrix".
      if (!cameraViewProjection(context, &matrix)) {
        reportNoCamera();
        return;
      }
      break;
    case kProjectionSideBySide:
      if (graphics) {
        const auto width = static_cast<float>(graphics->renderWidth_.load(std::memory_order_relaxed));
        const auto height = static_cast<float>(graphics->renderHeight_.load(std::memory_order_relaxed));
        // Spans two render widths: at 1280 x 720, x runs over 0 to 2560 and y over 0 to 720, with
        // bottom = height and top = 0 so that y grows downwards.
        matrix = math::orthoOffCenter(0.0f, 2.0f * width, height, 0.0f, kShaderManagerNear2D, kShaderManagerFar2D);
      }
      break;
    case kProjectionRenderTarget2D: {
      // Nothing to take the matrix from while the render manager has no 2D
      // render target.
      const RenderManager* manager = RenderManager::getInstance();
      if (!manager || !manager->getRenderTarget2D()) return;
      matrix = manager->projection2D_;
      break;
    }
    case kProjectionColorTarget: {
      std::uint32_t width = 0;
      std::uint32_t height = 0;
      // Uses the size of the target bound in this context, so one unit is one pixel of it,
      // whatever the render size is.
      if (colorTargetSize(context, &width, &height)) {
        matrix = math::orthoOffCenter(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f,
                                      kShaderManagerNear2D, kShaderManagerFar2D);
      }
      break;
    }
    default:
      break;
  }
  program->vertexShader_->setConstant(context, "gD2VPMatrix", &matrix, sizeof(matrix));
}

// ---- Publish and shutdown ----

void ShaderManager::publish() {
  thread::ScopedLock lock(mutex_);
  for (ShaderRegistryVertexEntry* entry : retiredVertexEntries_) delete entry;
  for (ShaderRegistryPixelEntry* entry : retiredPixelEntries_) delete entry;
  retiredVertexEntries_.clear();
  retiredPixelEntries_.clear();
  // A change needs two publishes to reach both other copies. With write 0, spare 1 and read 2, the
  // first fills copy 1 and makes it the read copy; the second fills copy 2. After that the swap
  // goes on between equal copies. Stopping after one would bring back the old copy, with pointers
  // to deleted entries.
  if (pendingCopies_ > 0) {
    if (writeIndex_ != spareIndex_) {
      vertexEntries_[spareIndex_] = vertexEntries_[writeIndex_];
      pixelEntries_[spareIndex_] = pixelEntries_[writeIndex_];
      values_[spareIndex_] = values_[writeIndex_];
    }
    --pendingCopies_;
  }
  // The release half makes the freshly copied maps visible to readers that load readIndex_ with
  // acquire; the former read copy becomes the next one to fill.
  spareIndex_ = readIndex_.exchange(spareIndex_, std::memory_order_acq_rel);
}

void ShaderManager::shutdown() {
  // Deletes the entries retired so far. Entries that are still registered stay in the maps.
  publish();
  // Cleared before the array is freed, so that getShader returns null rather than a pointer into
  // it.
  programsReady_ = false;
  if (programs_) {
    for (std::int32_t i = 0; i < kProgramCount; ++i) programs_[i].~ShaderProgram();
    memory::release(programs_);
    programs_ = nullptr;
  }
  for (FragmentShader* shader : fragmentShaders_) {
    if (shader) shader->release();
  }
  for (VertexShader* shader : vertexShaders_) {
    if (shader) shader->release();
  }
  for (d3d::InputLayout*& layout : inputLayouts_) {
    if (layout) layout->release();
    layout = nullptr;
  }
}

// ---- Registry ----

namespace {
// Whether the calling thread reads only between two publishes.
thread_local bool handOffReader = false;
}  // namespace

// Affects the calling thread only. Threads start with it off and take the lock for each lookup.
void ShaderManager::setHandOffReader(bool on) { handOffReader = on; }

template <class Entry>
Entry* ShaderManager::findEntry(EntryMap<Entry> (&maps)[kCopies], const void* key) {
  // The fast path takes no lock, as publish writes only to other copies. A miss or a dead entry
  // falls through to the write copy, which finds entries added since the last publish.
  if (handOffReader) {
    const EntryMap<Entry>& read = maps[readIndex_.load(std::memory_order_acquire)];
    const auto hit = read.find(key);
    if (hit != read.end() && live(hit->second)) return hit->second;
  }
  thread::ScopedLock lock(mutex_);
  const EntryMap<Entry>& write = maps[writeIndex_];
  const auto found = write.find(key);
  return found != write.end() && live(found->second) ? found->second : nullptr;
}

ShaderRegistryVertexEntry* ShaderManager::findVertexEntry(const void* bytecode) {
  return findEntry(vertexEntries_, bytecode);
}

ShaderRegistryPixelEntry* ShaderManager::findPixelEntry(const void* bytecode) {
  return findEntry(pixelEntries_, bytecode);
}

// A missing key gives 0, the same as a stored 0. A hand-off reader can still get a removed value
// until the next publish, because a hit in the read copy ends the search.
std::int32_t ShaderManager::findValue(const void* key) {
  if (handOffReader) {
    const ValueMap& read = values_[readIndex_.load(std::memory_order_acquire)];
    const auto hit = read.find(key);
    if (hit != read.end()) return hit->second;
  }
  thread::ScopedLock lock(mutex_);
  const auto found = values_[writeIndex_].find(key);
  return found != values_[writeIndex_].end() ? found->second : 0;
}

void ShaderManager::addVertexEntry(const void* bytecode, ShaderRegistryVertexEntry* entry) {
  thread::ScopedLock lock(mutex_);
  // emplace leaves an existing key alone, so adding the same bytecode twice keeps the first entry.
  vertexEntries_[writeIndex_].emplace(bytecode, entry);
  // Set to 2 rather than raised by 2: however many changes come between publishes, two full copies
  // of the maps carry them all.
  pendingCopies_ = 2;
}

void ShaderManager::addPixelEntry(const void* bytecode, ShaderRegistryPixelEntry* entry) {
  thread::ScopedLock lock(mutex_);
  pixelEntries_[writeIndex_].emplace(bytecode, entry);
  pendingCopies_ = 2;
}

void ShaderManager::addValue(const void* key, std::int32_t value) {
  thread::ScopedLock lock(mutex_);
  values_[writeIndex_].emplace(key, value);
  pendingCopies_ = 2;
}

void ShaderManager::removeValue(const void* key) {
  thread::ScopedLock lock(mutex_);
  values_[writeIndex_].erase(key);
  pendingCopies_ = 2;
}

// Queues the entry for deletion and unlinks it from the write copy. Both happen under one lock, so
// a publish cannot delete the entry while the write copy still refers to it.
template <class Entry>
void ShaderManager::retire(EntryMap<Entry> (&maps)[kCopies], std::vector<Entry*>& retired, Entry* entry,
                           const void* key) {
  thread::ScopedLock lock(mutex_);
  retired.push_back(entry);
  const auto found = maps[writeIndex_].find(key);
  // The pointer comparison keeps a different entry registered under the same key from being
  // erased.
  if (found != maps[writeIndex_].end() && found->second == entry) maps[writeIndex_].erase(found);
  pendingCopies_ = 2;
}

// Gives back one reference. With a count of 3, the first two calls only lower it; the third sees 1
// as the old value and tears the entry down. An unknown bytecode is ignored.
void ShaderManager::releaseVertexEntry(const void* bytecode) {
  ShaderRegistryVertexEntry* entry = findVertexEntry(bytecode);
  // Only the release that takes the count from 1 to 0 retires the entry.
  if (!entry || entry->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  for (auto& [key, object] : entry->deviceObjects) {
    if (object) object->release();
    object = nullptr;
  }
  // The model code makes the object with the tagged new (createTagged).
  memory::destroyTagged(entry->object);
  // The entry itself is only queued, since a hand-off reader may still reach it through the read
  // copy and has to read its count of 0.
  retire(vertexEntries_, retiredVertexEntries_, entry, bytecode);
}

// Works as releaseVertexEntry does, without the per-device objects to release first.
void ShaderManager::releasePixelEntry(const void* bytecode) {
  ShaderRegistryPixelEntry* entry = findPixelEntry(bytecode);
  if (!entry || entry->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  memory::destroyTagged(entry->object);
  retire(pixelEntries_, retiredPixelEntries_, entry, bytecode);
}

namespace {

// The variable records of the live entry of bytecode in stage 0 (vertex) or 1
// (pixel); null otherwise.
const std::vector<ShaderVariableRecord>* stageVariables(ShaderManager& manager, const void* bytecode,
                                                        std::uint32_t stage) {
  if (stage == 0) {
    if (ShaderRegistryVertexEntry* entry = manager.findVertexEntry(bytecode)) return &entry->variables;
  } else if (stage == 1) {
    if (ShaderRegistryPixelEntry* entry = manager.findPixelEntry(bytecode)) return &entry->variables;
  }
  return nullptr;
}

}  // namespace

// The result points into the entry's own vector, so it must not be used once the entry can be
// released and published away. A stage other than 0 or 1 gives null.
const ShaderVariableRecord* ShaderManager::findVariableRecord(std::int32_t id, const void* bytecode,
                                                              std::uint32_t stage) {
  const std::vector<ShaderVariableRecord>* records = stageVariables(*this, bytecode, stage);
  if (!records) return nullptr;
  for (const ShaderVariableRecord& record : *records) {
    if (record.id == id) return &record;
  }
  return nullptr;
}

bool ShaderManager::hasVariable(const void* bytecode, const char* name, std::uint32_t stage) {
  if (!name) return false;
  const std::vector<ShaderVariableRecord>* records = stageVariables(*this, bytecode, stage);
  if (!records) return false;
  for (const ShaderVariableRecord& record : *records) {
    // Compares only as many characters as the record's name has, so the record name must be a
    // prefix of the one asked for: a record "gColor" matches "gColor" and "gColor[2]", while
    // asking for "gCol" does not match it.
    if (record.name && std::strncmp(record.name, name, std::strlen(record.name)) == 0) return true;
  }
  return false;
}

}  // namespace ovn
