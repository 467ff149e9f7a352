/*
 * Turns a model into render commands for the current frame and hands them to the layer manager.
 * Model::draw is the way in: it counts the model, queues its shadow, tests the view, then queues
 * the mask and the colour meshes, the last with their depth copy and blend shapes. Commands and
 * their arrays are cut by atomic bump allocation from one slot of a ring, so several threads may
 * queue at once and nothing is freed singly. swap moves to the next slot each frame, and
 * initCommandBuffer must have succeeded first. When a slot runs out, the command being built is
 * dropped before it reaches a layer.
 */
#include "engine/model/model_draw.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/model/blend_shape.h"
#include "engine/model/model.h"
#include "engine/model/model_commands.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_pack.h"
#include "engine/render/config/render_config.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"

namespace ovn {
namespace {

ModelDraw* instance = nullptr;

constexpr std::uint8_t kAllScreens = 255;

// Keeps each offset in a slot a multiple of 16, as the matrices and MeshBounds need: 1 gives 16,
// 16 stays 16, 17 gives 32, and 0 stays 0.
std::uint64_t drawRoundUp16(std::uint64_t bytes) { return (bytes + 15) & ~std::uint64_t{15}; }

// A command object cut from the current slot: its constructor sets the
// virtual table and the field defaults (anchorOffset zero).
template <class T>
T* newCommand(ModelDraw& draw) {
  // Null once the slot is full, so callers test it. No destructor ever runs on the object, so a
  // command type must not own anything that needs releasing.
  void* memory = draw.allocate(sizeof(T));
  return memory ? new (memory) T() : nullptr;
}

template <class T>
T* allocateArray(ModelDraw& draw, std::uint64_t count) {
  // The elements are left uninitialised. A count of 0 still yields a non-null pointer while the
  // slot has room, but null in an exhausted one, hence the "count &&" in the callers' checks.
  return static_cast<T*>(draw.allocate(count * sizeof(T)));
}

// Without a render manager or layer manager the command is silently dropped; its memory comes back
// with the slot.
void queue(IRender* command, std::int32_t layer, float key, std::uint8_t screenMask) {
  RenderManager* render = RenderManager::getInstance();
  LayerManager* layers = render ? render->getLayerManager() : nullptr;
  if (layers) layers->addCommand(command, layer, key, screenMask);
}

RenderCamera* mainCamera() {
  RenderManager* render = RenderManager::getInstance();
  return render ? render->getCamera(0, -1) : nullptr;
}

// The model's palette copied into the frame's buffer; null without one.
// False when the copy cannot be had.
bool copyJoints(ModelDraw& draw, const Model& model, math::Matrix4*& out, std::uint32_t& count) {
  out = nullptr;
  count = 0;
  // Success with a null palette: callers can tell a model without joints from a full buffer, which
  // abandons the command.
  if (!model.jointPalette_ || model.jointCount_ == 0) return true;
  out = static_cast<math::Matrix4*>(draw.allocateMatrices(model.jointCount_));
  if (!out) return false;
  // A copy, since the render thread reads it a frame later, when the model's own palette may
  // already hold the next pose.
  std::memcpy(static_cast<void*>(out), model.jointPalette_, sizeof(math::Matrix4) * model.jointCount_);
  count = model.jointCount_;
  return true;
}

// The pack pair used for colour: the model's shader set once every pack is
// bound.
std::int32_t colourPass(const Model& model) {
  // With even one pack unbound the pair falls back to 0, whatever shader set the model asks for.
  return model.multiMaterial_ && model.multiMaterial_->isAllBound() ? model.shaderSet_ : 0;
}

// The distance limit of a primitive by its name: "visi_N" and "SET_visi_N"
// with N 1 to 4 take "VisiLenN"; every other name 1e8.
float visibilityLimit(const char* name, const RenderConfig* config) {
  constexpr float kFar = 1e8f;
  if (!name) return kFar;
  char digit = 0;
  // A matched prefix guarantees that the character after it can be read, at worst the terminator.
  // One digit counts: "visi_25" takes limit 2, and "visi_" alone falls through to kFar.
  if (std::strncmp(name, "visi_", 5) == 0) digit = name[5];
  if (std::strncmp(name, "SET_visi_", 9) == 0) digit = name[9];
  if (!config) {
    static const float kDefaults[4] = {50.0f, 100.0f, 250.0f, 40.0f};
    return digit >= '1' && digit <= '4' ? kDefaults[digit - '1'] : kFar;
  }
  switch (digit) {
    case '1': return readSetting(config->visiLen1);
    case '2': return readSetting(config->visiLen2);
    case '3': return readSetting(config->visiLen3);
    case '4': return readSetting(config->visiLen4);
    default: return kFar;
  }
}

}  // namespace

bool (*ModelDraw::outlineFilterRequested)() = nullptr;

// Does nothing when an instance exists. The command slots are not made here; initCommandBuffer
// does that. The instance pointer is unguarded, so create and destroy must not race with queueing.
void ModelDraw::create(bool captureMode) {
  if (instance) return;
  void* block = memory::allocateFrom(sizeof(ModelDraw), "ModelDraw", memory::getCurrentAllocator());
  if (!block) return;
  instance = new (block) ModelDraw();
  // Captured frames are filtered at full quality: linear magnification and
  // minification, mip filtering and no LOD bias on every model texture.
  RenderConfig* config = RenderConfig::getInstance();
  if (captureMode && config) {
    writeSetting(config->magFilterLinear, true);
    writeSetting(config->minFilterLinear, true);
    writeSetting(config->mipFilterEnable, true);
    writeSetting(config->lodBiasMax, true);
  }
}

void ModelDraw::destroy() {
  if (!instance) return;
  // The instance was built by placement new in an allocator block, so the destructor is called by
  // hand, freeing the slots, before the block itself is released.
  instance->~ModelDraw();
  memory::release(instance);
  instance = nullptr;
}

ModelDraw* ModelDraw::getInstance() { return instance; }

ModelDraw::~ModelDraw() { freeSlots(); }

void ModelDraw::freeSlots() {
  for (Slot& slot : slots_) {
    memory::release(slot.buffer);
    slot.buffer = nullptr;
    slot.used.store(0, std::memory_order_relaxed);
  }
  capacity_ = 0;
}

// Frees the old slots first, so no queued command may still be waiting to run from them. It is all
// or nothing: if one slot cannot be had, the others are freed, capacity_ stays 0 and allocate
// returns null.
bool ModelDraw::initCommandBuffer(std::int32_t bytesPerSlot) {
  freeSlots();
  slotIndex_ = 0;
  if (bytesPerSlot <= 0) return false;
  for (Slot& slot : slots_) {
    slot.buffer = static_cast<std::uint8_t*>(memory::allocateFrom(static_cast<std::uint64_t>(bytesPerSlot),
                                                                  "CommandBuffer", memory::getCurrentAllocator()));
    if (!slot.buffer) {
      freeSlots();
      return false;
    }
  }
  capacity_ = bytesPerSlot;
  return true;
}

// Call it when no thread is queueing. A command cut from one slot with arrays from the next would
// lose its memory a frame before its arrays. Resetting the offset is what recycles the slot, so
// its commands must have run by then.
void ModelDraw::swap() {
  slotIndex_ = (slotIndex_ + 1) % kSlotCount;
  slots_[slotIndex_].used.store(0, std::memory_order_relaxed);
  drawnModels_.exchange(0);
  drawnClusters_.exchange(0);
  countedModels_.exchange(0);
  countedMeshes_.exchange(0);
}

std::int32_t ModelDraw::used(std::int32_t slot) const {
  if (slot < 0 || slot >= kSlotCount) return 0;
  const std::int64_t value = slots_[slot].used.load(std::memory_order_relaxed);
  // An overfull slot reports capacity_ + 1, which tells a failed allocation apart from a slot
  // filled exactly to the end.
  return static_cast<std::int32_t>(value > capacity_ ? std::int64_t{capacity_} + 1 : value);
}

// Lock-free: each caller's fetch_add reserves a range of its own. A failed request is not rolled
// back, so the slot stays exhausted until swap. With capacity 1024 and 1008 used, asking for 20
// bytes adds 32 and fails at 1040; a later request for 16 fails too.
void* ModelDraw::allocate(std::uint64_t bytes) {
  Slot& slot = slots_[slotIndex_];
  if (!slot.buffer || bytes > static_cast<std::uint64_t>(capacity_)) {
    // Too large for any slot: exhaust this one like any other failure.
    slot.used.store(std::int64_t{capacity_} + 1, std::memory_order_relaxed);
    return nullptr;
  }
  const std::int64_t size = static_cast<std::int64_t>(drawRoundUp16(bytes));
  const std::int64_t start = slot.used.fetch_add(size, std::memory_order_relaxed);
  if (start + size > capacity_) return nullptr;
  return slot.buffer + start;
}

// ---- Queueing ----

void ModelDraw::countModel(const Model* model) {
  if (!model || !model->sceneGraph_) return;
  countedModels_.fetch_add(1, std::memory_order_relaxed);
  if (model->sceneGraph_->variationCount > 0) countedMeshes_.fetch_add(model->primitiveCount(), std::memory_order_relaxed);
}

void ModelDraw::drawModel(Model* model, float sortKey) {
  if (!model || !model->sceneGraph_) return;
  // Several threads queue at once: a model is drawn only when it takes one
  // of the frame's places below the limit.
  const std::int32_t limit = modelLimit_.load(std::memory_order_relaxed);
  // The exchange retries with the fresh count, so the limit is never overshot. With limit 2 and
  // one model drawn, two threads may both read 1; one stores 2, the other fails, reloads 2 and
  // returns. A limit of 0 or less draws nothing.
  std::uint32_t drawn = drawnModels_.load(std::memory_order_relaxed);
  do {
    if (limit <= 0 || drawn >= static_cast<std::uint32_t>(limit)) return;
  } while (!drawnModels_.compare_exchange_weak(drawn, drawn + 1, std::memory_order_relaxed));
  const std::uint32_t count = model->primitiveCount();
  ComDrawMesh* mesh = newCommand<ComDrawMesh>(*this);
  if (!mesh) return;
  mesh->model = model;
  mesh->world = model->worldMatrix_;
  mesh->primitiveCount = count;
  mesh->overrideTexture = model->overrideTexture_;
  mesh->meshShown = allocateArray<std::uint8_t>(*this, count);
  mesh->meshInView = allocateArray<std::uint8_t>(*this, count);
  // Returning here leaves nothing dangling, as no layer holds the command yet. The place taken
  // under the model limit is not given back.
  if (count && (!mesh->meshShown || !mesh->meshInView)) return;
  if (model->multiMaterial_) {
    mesh->hasVariants = true;
    mesh->multiMaterial = model->multiMaterial_;
    mesh->pass = colourPass(*model);
  }

  const RenderCamera* camera = mainCamera();
  // Row 3 of the inverse view matrix is the camera's world position; without a camera, distances
  // are measured from the origin.
  const math::Vector4 eye = camera ? camera->invViewMatrix_.row[3] : math::Vector4{};
  const RenderConfig* config = RenderConfig::getInstance();
  const bool drawable = model->drawEnabled_ && model->setupState_ == 3;
  const bool cullingOff = model->skipPrimitiveCulling_ || model->alwaysInView_;
  bool anyTranslucent = false;
  bool anyAlphaTest = false;
  std::uint32_t shown = 0, culled = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Primitive& primitive = *model->primitive(i);
    const PassState* state = primitive.material ? primitive.material->passState() : nullptr;
    mesh->meshShown[i] = drawable && model->isPrimitiveShown(i) ? 1 : 0;
    mesh->meshInView[i] = 0;
    const char* name = primitive.name;
    // A cheap first-letter test for the two prefixes visibilityLimit knows. Other names starting
    // with S or v also pass, but get the 1e8 limit.
    if (name && (name[0] == 'S' || name[0] == 'v')) {
      math::Vector4 sphere;
      model->primitiveBoundingSphere(i, sphere);
      const float dx = sphere.x - eye.x, dy = sphere.y - eye.y, dz = sphere.z - eye.z;
      const float limit = visibilityLimit(name, config);
      // Squares are compared to spare a root, and the limit itself is already too far: at limit
      // 50, an offset of (30, 40, 0) gives 2500 >= 2500 and hides the primitive. The continue also
      // keeps it out of the culling rate and the pass flags below.
      if (dx * dx + dy * dy + dz * dz >= limit * limit) {
        mesh->meshShown[i] = 0;
        continue;
      }
    }
    mesh->meshInView[i] = cullingOff ? 1 : (model->isPrimitiveInView(i, camera) ? 1 : 0);
    if (mesh->meshShown[i]) {
      ++shown;
      if (!mesh->meshInView[i]) ++culled;
    }
    // Neither flag looks at meshShown or meshInView, so a hidden or culled primitive can still
    // bring the model into the alpha or alpha-test layer.
    if (state && state->blendMode != 0) anyTranslucent = true;
    if (state && (state->flags & PassState::kAlphaTest)) anyAlphaTest = true;
  }
  // The percentage of shown primitives that lie outside the view: 3 of 12 gives 25. The test for
  // zero avoids a division by zero when nothing is shown.
  model->cullingRate_ = shown ? 100.0f * static_cast<float>(culled) / static_cast<float>(shown) : 0.0f;

  if (!copyJoints(*this, *model, mesh->jointMatrices, mesh->jointCount)) return;
  // Three-component products leave out the world translation, so the result is an offset and not a
  // position.
  if (model->useAnchorJoint_ && model->anchorJoint_) {
    const math::Vector4& t = model->anchorJoint_->row[3];
    const math::Matrix4& w = mesh->world;
    const auto dot3 = [](const math::Vector4& a, const math::Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    mesh->anchorOffset = math::Vector4{dot3(t, w.row[0]), dot3(t, w.row[1]), dot3(t, w.row[2]), 0.0f};
    mesh->hasAnchorOffset = true;
  }
  math::Vector4 sphere;
  model->computeBoundingSphere(sphere);
  // The view-space z of the sphere's centre; w is set to 1 so that the camera's translation
  // applies.
  const float depth = camera ? math::transform(math::Vector4{sphere.x, sphere.y, sphere.z, 1.0f}, camera->viewMatrix_).z
                             : 0.0f;

  // The same object may be queued again below for the alpha and alpha-test layers, so its fields
  // must be complete by this point.
  queue(mesh, LayerManager::k3DObject, sortKey, kAllScreens);
  RenderManager* render = RenderManager::getInstance();
  if (render && render->depthPrePass_) {
    ComDrawDepth* depthCommand = newCommand<ComDrawDepth>(*this);
    if (!depthCommand) return;
    // Assigning through the base copies the fields and array pointers but leaves the depth
    // command's own virtual table, so its Render is the one that runs.
    static_cast<ComDrawMesh&>(*depthCommand) = *mesh;
    depthCommand->translucentOnly = false;
    // Depth is added here and subtracted for the alpha layer, so models with equal sort keys come
    // in opposite orders: sortKey 5 and depth 20 give 25 here and -15 there.
    queue(depthCommand, LayerManager::kDepthBuffer, sortKey + depth, kAllScreens);
  }
  // With pack pair 1 the alpha layer is used whatever the blend modes say; otherwise it takes at
  // least one blended primitive.
  if (mesh->hasVariants && mesh->pass == 1) {
    queue(mesh, LayerManager::k3DAlpha, sortKey - depth, kAllScreens);
  } else if (anyTranslucent) {
    queue(mesh, LayerManager::k3DAlpha, sortKey - depth, 1);
  }
  if (anyAlphaTest) queue(mesh, LayerManager::k3DAlphaTest, sortKey, kAllScreens);
  queueBlendShapes(model, sortKey);
}

// Reached at the end of drawModel, so a model that returns early there keeps its shapes dirty for
// a later draw.
void ModelDraw::queueBlendShapes(Model* model, float sortKey) {
  for (std::uint32_t s = 0; s < model->blendShapeCount(); ++s) {
    BlendShapeInfo* info = model->blendShapeInfo(s);
    if (!info || !info->isReady() || !info->isDirty()) continue;
    ComBlendShape* command = newCommand<ComBlendShape>(*this);
    if (!command) continue;
    const std::uint32_t slots = info->slots.count();
    command->model = model;
    command->weightCount = static_cast<std::int32_t>(info->weightCount);
    command->targetCount = slots;
    command->targets = allocateArray<BlendTargetEntry>(*this, slots);
    command->weights = allocateArray<float>(*this, info->weightCount);
    if (!command->targets || !command->weights) continue;
    for (std::uint32_t k = 0; k < slots; ++k) {
      const BlendShapeSlot& slot = info->slots[k];
      // The target list is referenced, not copied, so the shape's slots must stay in place until
      // the command has run. The weights are copied and may change at once.
      command->targets[k] = BlendTargetEntry{slot.base, slot.targets.data(), slot.buffer};
    }
    std::memcpy(command->weights, info->weights.data(), sizeof(float) * info->weightCount);
    // Cleared once everything is copied: a shape whose allocation failed stays dirty and is tried
    // again at the next draw.
    info->clearDirty();
    queue(command, LayerManager::kPreCompute, sortKey, kAllScreens);
  }
}

void ModelDraw::drawShadow(Model* model, float sortKey) {
  if (!model || !model->drawShadow_ || !model->castsShadow_) return;
  queueShadow(model, sortKey, LayerManager::kShadow);
}

void ModelDraw::drawOffsetShadow(Model* model, float sortKey) {
  if (!model || !model->drawOffsetShadow_ || !model->castsShadow_) return;
  queueShadow(model, sortKey, LayerManager::kOffsetShadow);
}

namespace {

// A shadow command of either kind with its common fields: the per-primitive
// shown flags (shown and shown in the shadow) and world boxes, the joint
// copy, the model and its world matrix; null when the buffer is full.
template <class Command>
Command* newShadow(ModelDraw& draw, Model& model) {
  Command* shadow = newCommand<Command>(draw);
  if (!shadow) return nullptr;
  const std::uint32_t count = model.primitiveCount();
  shadow->meshShown = allocateArray<std::uint8_t>(draw, count);
  shadow->meshBounds = allocateArray<MeshBounds>(draw, count);
  if (count && (!shadow->meshShown || !shadow->meshBounds)) return nullptr;
  for (std::uint32_t i = 0; i < count; ++i) {
    shadow->meshShown[i] = model.isPrimitiveShown(i) && model.isPrimitiveShownInShadow(i) ? 1 : 0;
    // Boxes are taken for hidden primitives too, so the array can be indexed by primitive number
    // without gaps.
    math::AlignedBox box;
    model.primitiveAabb(i, box);
    shadow->meshBounds[i] = MeshBounds{box.min, box.max};
  }
  if (!copyJoints(draw, model, shadow->jointMatrices, shadow->jointCount)) return nullptr;
  shadow->primitiveCount = count;
  shadow->model = &model;
  shadow->world = model.worldMatrix_;
  return shadow;
}

}  // namespace

// The compiled packs are used when the model has both a multi-material and shader kind 2. Any
// other model gets built-in program 43 if skinned, else 42.
void ModelDraw::queueShadow(Model* model, float sortKey, std::int32_t layer) {
  if (!model->sceneGraph_) return;
  if (model->multiMaterial_ && model->hasShaderKind(2)) {
    ComDrawShadowMulti* shadow = newShadow<ComDrawShadowMulti>(*this, *model);
    if (!shadow) return;
    shadow->hasVariants = true;
    shadow->multiMaterial = model->multiMaterial_;
    shadow->pass = colourPass(*model);
    queue(shadow, layer, sortKey, kAllScreens);
    return;
  }
  ComDrawShadowSimple* shadow = newShadow<ComDrawShadowSimple>(*this, *model);
  if (!shadow) return;
  shadow->shaderIndex = model->skinned_ ? ComDrawShadowSimple::kSkinnedProgram : ComDrawShadowSimple::kRigidProgram;
  queue(shadow, layer, sortKey, kAllScreens);
}

// The silhouette setting is tested first, so it asks for the mask even while post effects are
// suppressed; the outline filter, hit blur and edge bloom do not.
bool ModelDraw::charaMaskWanted() {
  const RenderConfig* config = RenderConfig::getInstance();
  if (!config) return false;
  if (readSetting(config->silhouetteEnable)) return true;
  if (readSetting(config->postFxSuppressed)) return false;
  return (outlineFilterRequested && outlineFilterRequested()) || readSetting(config->hitBlurEnable) ||
         readSetting(config->edgeBloomEnable);
}

void ModelDraw::drawCharaMask(Model* model, float sortKey) {
  if (!model || !model->sceneGraph_ || !model->drawCharaMask_ || !charaMaskWanted()) return;
  const std::uint32_t count = model->primitiveCount();
  ComDrawCharaMask* mask = newCommand<ComDrawCharaMask>(*this);
  if (!mask) return;
  mask->meshExcluded = allocateArray<std::uint8_t>(*this, count);
  if (count && !mask->meshExcluded) return;
  for (std::uint32_t i = 0; i < count; ++i)
    mask->meshExcluded[i] = model->isPrimitiveShown(i) && model->isPrimitiveShownInShadow(i) ? 1 : 0;
  if (!copyJoints(*this, *model, mask->jointMatrices, mask->jointCount)) return;
  const RenderConfig* config = RenderConfig::getInstance();
  // Suppression is tested again because the silhouette can bring a mask here with post effects
  // off; the mask then uses the programs without bloom.
  mask->edgeBloom = config && readSetting(config->edgeBloomEnable) && !readSetting(config->postFxSuppressed);
  if (model->skinned_) {
    mask->shaderIndex = mask->edgeBloom ? ComDrawCharaMask::kSkinnedBloomProgram : ComDrawCharaMask::kSkinnedProgram;
  } else {
    mask->shaderIndex = mask->edgeBloom ? ComDrawCharaMask::kRigidBloomProgram : ComDrawCharaMask::kRigidProgram;
  }
  mask->model = model;
  mask->world = model->worldMatrix_;
  mask->primitiveCount = count;
  mask->multiMaterial = model->multiMaterial_;
  float key = sortKey;
  // Without edge bloom the caller's key is replaced by the view-space z of the model's origin, or
  // 0 without a camera.
  if (!mask->edgeBloom) {
    const RenderCamera* camera = mainCamera();
    const math::Vector4& t = mask->world.row[3];
    key = camera ? math::transform(math::Vector4{t.x, t.y, t.z, 1.0f}, camera->viewMatrix_).z : 0.0f;
  }
  queue(mask, LayerManager::kCharaMask, key, kAllScreens);
}

}  // namespace ovn

// ---- The model's side ----

namespace ovn {

void Model::draw(float sortKey) {
  ModelDraw* draw = ModelDraw::getInstance();
  if (!sceneGraph_ || !draw) return;
  drawDebugBounds();
  draw->countModel(this);
  // Queued before the view test, since a model outside the view can still throw its shadow into
  // it.
  if (drawShadow_ && castsShadow_) draw->drawShadow(this, sortKey);
  if (!updateInView(mainCamera())) return;
  if (drawCharaMask_ && castsShadow_ && ModelDraw::charaMaskWanted()) draw->drawCharaMask(this, sortKey);
  if (drawEnabled_ && setupState_ == 3) draw->drawModel(this, sortKey);
}

// Call it once per frame: a second call would overwrite wasInView_ with this frame's result and
// hide a change of visibility.
bool Model::updateInView(const RenderCamera* camera) {
  wasInView_ = inView_;
  inView_ = isInView(camera);
  return inView_;
}

}  // namespace ovn
