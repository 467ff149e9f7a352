/*
 * Builds scene graphs, joint and skeleton copies and GPU segments from the blocks of a model pack,
 * then binds materials, shader packs and shadow buffers to the graphs. LoadModel::process drives
 * this as a resumable sequence: parse makes the parts, the later steps work on them, and step_
 * with the two progress pairs carries the position from one pass to the next. The core owns what
 * it builds, and its destructor releases users before the things they use. LH_Model requests such
 * a core from the loader and forwards to it, answering null, 0 or false when it holds none.
 */
#include "engine/model/model_pack.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/animation/animation_skeleton.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/core/tagged_object.h"
#include "engine/model/gpu_resource_file.h"
#include "engine/model/joint_palette.h"
#include "engine/model/material_binding.h"
#include "engine/model/pack_blocks.h"
#include "engine/model/scene_conditions.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_pack.h"
#include "engine/model/shadow_vertex_buffer.h"
#include "engine/render/device/vram_allocator.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/texture.h"

namespace ovn {
namespace {

constexpr std::uint32_t kSceneBlock = 0;
constexpr std::uint32_t kResourceBlock = 1;
constexpr std::uint32_t kConditionBlock = 2;
constexpr std::uint32_t kBoneBlock = 3;
constexpr std::uint32_t kSkeletonBlock = 4;
constexpr std::uint32_t kBlendBlock = 5;

// The notice is dropped when no message list exists; the caller still fails or carries on as it
// would have.
void notice(const char* path, const char* why) {
  if (ErrorMessage::instance_) ErrorMessage::instance_->addFormat("[LoadModel]%s: %s", path, why);
}

// A graph of the stream in a block of exactly its computed size.
SceneGraph* buildGraph(const PackBlocks::Block& block, void*& memory) {
  // An absent block gives null and leaves memory as it was, so an optional graph costs no
  // allocation.
  if (!block.data) return nullptr;
  const std::uint64_t bytes = SceneGraph::computeSize(block.data, block.size);
  memory = memory::allocateAlignedFrom(16, bytes, "SceneGraph", memory::getCurrentAllocator());
  SceneGraph* graph = memory ? SceneGraph::build(memory, bytes, block.data, block.size) : nullptr;
  // Covers both a failed allocation and a refused stream. Either way graph and memory end up null
  // together, which releaseGraph and later null tests on the graph rely on.
  if (!graph) {
    memory::release(memory);
    memory = nullptr;
  }
  return graph;
}

// The copy is owned by the caller and outlives the file data, which process frees in its last
// step. Null stands for an absent block, an empty one and a failed allocation alike.
std::uint8_t* copyBlock(const PackBlocks::Block& block, const char* tag) {
  if (!block.data || block.size == 0) return nullptr;
  auto* copy =
      static_cast<std::uint8_t*>(memory::allocateAlignedFrom(16, block.size, tag, memory::getCurrentAllocator()));
  if (copy) std::memcpy(copy, block.data, block.size);
  return copy;
}

}  // namespace

// The order follows the bindings made while loading: the conditions are bound to the main graph,
// the graphs' materials to the resource table, and the table to the segment copies. Each user goes
// before what it refers to. A core that failed in parse passes here too, with some of these parts
// still null.
LoadModel::~LoadModel() {
  memory::destroyTagged(multiMaterial_);
  SceneConditions::destroy(sceneConditions_);
  sceneConditions_ = nullptr;
  memory::release(animSkeleton_);
  memory::release(boneTree_);
  animSkeleton_ = boneTree_ = nullptr;
  releaseGraph(sceneGraph_, sceneMemory_);
  releaseGraph(blendTargetGraph_, blendMemory_);
  table_.release();
  for (std::uint8_t*& segment : segments_) {
    memory::release(segment);
    segment = nullptr;
  }
  fileSize_ = 0;
  includesTexture_ = false;
}

// Works for a graph that was never built as well: the walk is skipped and the null memory is
// passed to release. Both references are nulled, so a second call finds nothing left to walk.
void LoadModel::releaseGraph(SceneGraph*& graph, void*& memory) {
  if (graph) {
    // Every variation's primitives hold buffers (the binding made them all).
    for (std::uint64_t v = 0; v < graph->variationCount; ++v) {
      // The draw data must go while the graph's block still exists, since the primitives are
      // reached through it; releasing memory first would leave this loop reading freed storage.
      for (std::uint64_t p = 0; p < graph->variations[v].primitiveCount; ++p) {
        graph->variations[v].primitives[p].releaseDrawData();
      }
    }
    releaseShadowVertexBuffers(*graph);
    releasePrimitiveBufferMaps(*graph);
  }
  memory::release(memory);
  memory = nullptr;
  graph = nullptr;
}

// Returns false in every case so that parse can post the reason and refuse the pack in one
// statement.
bool LoadModel::fail(const char* why) {
  notice(path(), why);
  return false;
}

// Copies each non-empty segment to memory of its own and binds the table to the copies, not to the
// file data that is freed later. The VRAM segment comes from the VRAM allocator, the other three
// from the current heap.
void LoadModel::placeResources(const std::uint8_t* block, std::uint32_t size) {
  const GpuResourceFile file(block, size);
  GpuResourceSegment placed[GpuResourceFile::kSegmentKinds];
  for (std::uint32_t kind : {GpuResourceFile::kMain, GpuResourceFile::kVram, GpuResourceFile::kAux,
                             GpuResourceFile::kTable}) {
    const std::uint32_t bytes = file.segmentSize(kind);
    // An empty segment is no error: its entry in placed keeps its default and nothing is
    // allocated.
    if (bytes == 0) continue;
    std::uint8_t* copy = nullptr;
    if (kind == GpuResourceFile::kVram) {
      copy = static_cast<std::uint8_t*>(VRamAdmin::allocate(bytes, 16, "VRAM", nullptr));
      ErrorMessage* list = ErrorMessage::instance_;
      if (!copy && list) list->addFormat("Can't allocate from VRAM : %s\n", path());
    } else {
      copy = static_cast<std::uint8_t*>(
          memory::allocateAlignedFrom(16, bytes, "GpuSegment", memory::getCurrentAllocator()));
    }
    // A failed allocation does not stop the loop. The kind is missing from placed, and the result
    // of bind decides whether the table counts as bound.
    if (!copy) continue;
    if (const std::uint8_t* from = file.segmentData(kind)) std::memcpy(copy, from, bytes);
    segments_[kind] = copy;
    placed[kind] = {copy, bytes};
  }
  // resourceTable() answers null unless this is set, so a table that did not bind is not offered
  // to the material binding.
  tableBound_ = table_.bind(file, placed) == GpuResourceTable::kBound;
}

// Checks run from the cheapest to the most specific, and each failure returns at once. Parts built
// before a failure stay in the members and are released by the destructor. After the main graph
// has passed, a part that is missing or refused no longer fails the pack.
bool LoadModel::parse() {
  const std::uint8_t* file = data();
  if (!file) return fail("no data");
  PackBlocks blocks;
  if (size() < 4 || std::memcmp(file, kModelPackMagic, sizeof(kModelPackMagic)) != 0) return fail("not a model pack");
  if (!readPackBlocks(file, size(), &blocks)) return fail("damaged block table");
  if (blocks.count < 1) return fail("no blocks");
  sceneGraph_ = buildGraph(blocks.block(kSceneBlock), sceneMemory_);
  if (!sceneGraph_) return fail("no main scene graph");
  if (sceneGraph_->variationCount == 0) return fail("main scene graph without variations");

  if (const PackBlocks::Block resources = blocks.block(kResourceBlock); resources.data) {
    placeResources(resources.data, resources.size);
  }
  const PackBlocks::Block bones = blocks.block(kBoneBlock);
  boneTree_ = copyBlock(bones, "BoneTree");
  // The size is kept only with a copy, so pointer and size are either both set or both null and 0.
  // The skeleton below follows the same rule.
  boneTreeSize_ = boneTree_ ? bones.size : 0;
  const PackBlocks::Block skeleton = blocks.block(kSkeletonBlock);
  animSkeleton_ = copyBlock(skeleton, "AnimSkeleton");
  // The check reads the aligned copy, because that is the memory later handed out by
  // animSkeleton().
  if (animSkeleton_ && !jux::animation::AnimationSkeleton::isValid(animSkeleton_, skeleton.size)) {
    notice(path(), "animation skeleton refused");
    memory::release(animSkeleton_);
    animSkeleton_ = nullptr;
  }
  animSkeletonSize_ = animSkeleton_ ? skeleton.size : 0;
  // Runs after the skeleton check, so it sees either an accepted skeleton or null with size 0, and
  // before the first material binding in step 1.
  selectJointPaletteSize(*sceneGraph_, animSkeleton_, animSkeletonSize_);

  if (const PackBlocks::Block conditions = blocks.block(kConditionBlock); conditions.data) {
    SceneConditions* made = SceneConditions::create(conditions.data, conditions.size);
    // A condition tree without a root is discarded like one that could not be created, so a
    // non-null sceneConditions_ has a root and is bound to the main graph.
    if (made && made->root) {
      sceneConditions_ = made;
      sceneConditions_->bind(sceneGraph_);
    } else {
      SceneConditions::destroy(made);
    }
  }
  // Null when the block is absent or does not build; the later steps then pass over the
  // blend-target graph.
  blendTargetGraph_ = buildGraph(blocks.block(kBlendBlock), blendMemory_);
  fileSize_ = size();
  return true;
}

// In stepwise mode one call does one portion, and progress, kept in the core for each graph, tells
// the next call where to go on. Otherwise all the work is done in this call and progress is not
// used.
bool LoadModel::bindGraph(SceneGraph* graph, std::uint32_t progress[2]) {
  const GpuResourceTable* tables[1] = {resourceTable()};
  const GpuResourceSearchList searchList(tables, 1);
  if (stepwise_.load()) {
    if (!bindMaterialsStep(*graph, searchList, progress[0], progress[1])) return false;
  } else {
    bindMaterials(*graph, searchList);
  }
  // Accumulates over both graphs: a texture found in the main graph is not forgotten when the
  // blend-target graph has none.
  includesTexture_ = includesTexture_ || hasBoundTextures(*graph);
  return true;
}

LoadState LoadModel::process() {
  // Also makes calls after the end harmless: once the state is ready or failed, nothing is run
  // again.
  if (state() != LOAD_STATE_READ) return state();
  // Each step falls through to the next as soon as it is done.
  switch (step_) {
    case 0:
      if (!parse()) return setState(LOAD_STATE_FAILED);
      step_ = 1;
      [[fallthrough]];
    case 1:
      // A return before step_ advances leaves it in place, so the next pass re-enters here. For
      // example, a stepwise graph needing three calls returns twice from step 1 and on the third
      // pass runs on through step 2 and beyond.
      if (!bindGraph(sceneGraph_, mainProgress_)) return state();
      step_ = 2;
      [[fallthrough]];
    case 2:
      if (blendTargetGraph_ && !bindGraph(blendTargetGraph_, blendProgress_)) return state();
      step_ = 3;
      [[fallthrough]];
    case 3:
      // If this allocation fails, the pointer stays null, steps 3 to 6 do nothing, and the model
      // still becomes ready.
      if (!multiMaterial_) {
        multiMaterial_ = memory::createTagged<MultiMaterial>("MultiMaterial", memory::getCurrentAllocator());
      }
      if (multiMaterial_) {
        multiMaterial_->requestShaderPacks(sceneGraph_);
        multiMaterial_->requestShaderPacks(blendTargetGraph_);
      }
      step_ = 4;
      [[fallthrough]];
    case 4:
      if (multiMaterial_ && multiMaterial_->isLoading()) return state();
      step_ = 5;
      [[fallthrough]];
    case 5:
      if (multiMaterial_) multiMaterial_->bindShaderPacks(sceneGraph_);
      step_ = 6;
      [[fallthrough]];
    case 6:
      if (multiMaterial_ && blendTargetGraph_) multiMaterial_->bindShaderPacks(blendTargetGraph_);
      step_ = 7;
      [[fallthrough]];
    case 7:
      if (shadowBuffers_.load()) {
        // Set only when buffers were asked for. A pack that passes here without the request can
        // still get them later from rebuildShadowBuffers.
        shadowBuffersTried_ = true;
        createShadowVertexBuffers(*sceneGraph_);
        if (blendTargetGraph_) createShadowVertexBuffers(*blendTargetGraph_);
      }
      step_ = 8;
      [[fallthrough]];
    default: {
      freeData();
      step_ = 0;
      // The flag and the name are read before the state changes, and the message is formatted and
      // posted first, so that setState is the last use of the core.
      const bool texture = includesTexture_;
      const char* name = sceneGraph_->name;
      // Nothing of this core is touched once another thread may see READY.
      char text[Loader::kPathCapacity + 32] = {};
      if (texture) std::snprintf(text, sizeof(text), "MESH INCLUDE TEXTURE : %s", name ? name : "");
      ErrorMessage* list = ErrorMessage::instance_;
      if (texture && list) list->add(text, false, false);
      return setState(LOAD_STATE_READY);
    }
  }
}

void LoadModel::rebuildShadowBuffers() {
  // Before ready the steps build them, once the flag is set.
  if (!shadowBuffers_.load() || state() != LOAD_STATE_READY) return;
  thread::ScopedLock lock(shadowMutex_);
  // Tested under the lock: of several threads arriving together, the first builds while the rest
  // wait and then return here. The flag records the attempt and not its success, so a failed build
  // is not repeated.
  if (shadowBuffersTried_) return;
  shadowBuffersTried_ = true;
  for (SceneGraph* graph : {sceneGraph_, blendTargetGraph_}) {
    if (graph) createShadowVertexBuffers(*graph);
  }
}

// ---- LH_Model ----

void LH_Model::load(const char* path, std::int32_t) { load(path, false, false); }

void LH_Model::load(const char* path, bool stepwise, bool shadowBuffers) {
  loadShared(path, stepwise, shadowBuffers, true);
}

void LH_Model::loadShared(const char* path, bool stepwise, bool shadowBuffers, bool shared) {
  // The old core is let go before the loader is looked up, so without a loader the handle ends up
  // empty instead of keeping the previous model.
  release(false);
  Loader* loader = Loader::getInstance();
  if (!loader) return;
  take(loader->request<LoadModel>(path, shared, nullptr));
  if (LoadModel* core = model()) core->setOptions(stepwise, shadowBuffers);
}

// The cast answers null for a missing core and for a core of another type, which is why the
// getters below test only this result.
LoadModel* LH_Model::model() const { return dynamic_cast<LoadModel*>(core()); }

SceneGraph* LH_Model::getSceneGraph() const {
  const LoadModel* core = model();
  return core ? core->sceneGraph() : nullptr;
}

SceneGraph* LH_Model::getBlendTargetGraph() const {
  const LoadModel* core = model();
  return core ? core->blendTargetGraph() : nullptr;
}

SceneConditions* LH_Model::getSceneConditions() const {
  const LoadModel* core = model();
  return core ? core->sceneConditions() : nullptr;
}

const std::uint8_t* LH_Model::getBoneTree() const {
  const LoadModel* core = model();
  return core ? core->boneTree() : nullptr;
}

const std::uint8_t* LH_Model::getAnimSkeleton() const {
  const LoadModel* core = model();
  return core ? core->animSkeleton() : nullptr;
}

MultiMaterial* LH_Model::getMultiMaterial() const {
  const LoadModel* core = model();
  return core ? core->multiMaterial() : nullptr;
}

std::uint32_t LH_Model::getFileSize() const {
  const LoadModel* core = model();
  return core ? core->fileSize() : 0;
}

bool LH_Model::includesTexture() const {
  const LoadModel* core = model();
  return core && core->includesTexture();
}

void LH_Model::loadExternalTextures(std::map<std::uint32_t, Texture>& textures) const {
  const SceneGraph* graph = getSceneGraph();
  if (!graph) return;
  std::vector<const char*> names;
  collectTextureNames(*graph, names);
  for (const char* name : names) {
    // The id comes from the name as the graph spells it, before the extension is changed, so the
    // map is keyed by the graph's own names.
    const std::uint32_t id = crc32String(name);
    if (textures.count(id)) continue;
    char path[Loader::kPathCapacity] = {};
    const std::string mds = changeExtension(std::string(name), "mds");
    // The size must stay below the capacity to leave room for the terminating zero that the copy
    // includes; a longer name is skipped.
    if (mds.size() >= sizeof(path)) continue;
    std::memcpy(path, mds.c_str(), mds.size() + 1);
    RenderManager::resolveTexturePath(path);
    char resolved[Loader::kPathCapacity];
    if (!Loader::resolvePath(resolved, path)) continue;
    // The entry is created only once the path has resolved. A name that did not resolve leaves no
    // entry and is tried again by a later call, while a name repeated in the list is stopped by
    // the count test.
    textures[id].load(resolved, 0, 1);
  }
}

void LH_Model::rebuildShadowBuffers() {
  if (LoadModel* core = model()) core->rebuildShadowBuffers();
}

}  // namespace ovn
