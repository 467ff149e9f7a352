/*
 * Loads packs of compiled shader programs and connects them to the primitives of a model.
 * MultiMaterial requests one pack per id through LH_CSP handles, a LoadCSP core splits the file
 * data into vertex and pixel programs, and once no handle is loading each pack is bound to the
 * primitives whose effect carries its id. Programs are passed around as pointers into the core's
 * file data, and the same pointers are the keys to the shared shader sets, so a core has to stay
 * alive while its shaders are in use. Draw-time calls go from pack id to handle to set, and a
 * missing link ends in null.
 */
#include "engine/model/shader_pack.h"

#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/core/thread.h"
#include "engine/model/material_base.h"
#include "engine/model/material_binding.h"
#include "engine/model/pack_blocks.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_object.h"

namespace ovn {
namespace {

constexpr std::uint32_t kMaxBlocks = 2 * LoadCSP::kMaxPairs;
// Index of the third pair, so only a pack with all six blocks has it; bind hands it to the
// primitive separately.
constexpr std::uint32_t kPackPair = 2;

// The name id of the file name without folder and extension; 0xFFFFFFFF
// for an empty name.
std::uint32_t baseNameId(const char* path) {
  if (!path) return LoadCSP::kNone;
  const char* name = path;
  for (const char* at = path; *at; ++at) {
    // Each separator of either style moves the start, so the last one wins.
    if (*at == '/' || *at == '\\') name = at + 1;
  }
  // The search starts at name, so a dot in a folder is not taken for the extension. The last dot
  // counts: "wood.v2.csp" gives "wood.v2" with length 7, while ".csp" gives length 0 and so kNone.
  const char* dot = std::strrchr(name, '.');
  const std::uint64_t length = dot ? static_cast<std::uint64_t>(dot - name) : std::strlen(name);
  return length ? crc32Buffer(name, length) : LoadCSP::kNone;
}

// The search covers the whole path, so a folder name containing such a prefix counts as well.
bool hasOldPrefix(const char* path) { return path && (std::strstr(path, "TARVIS_") || std::strstr(path, "VASK_")); }

}  // namespace

// ---- LoadCSP ----

LoadCSP::LoadCSP(const char* path) : LoadCore(path) { packId_ = baseNameId(this->path()); }

// Gives back the references that bind took, one per pair for each entry in bindings_. With two
// bound primitives and three pairs, each of the six programs is released twice. The base class is
// destroyed only after this body, so the program pointers can still serve as registry keys here.
LoadCSP::~LoadCSP() {
  ShaderManager* manager = ShaderManager::getInstance();
  if (manager && !bindings_.empty() && pairCount_ != kNone) {
    thread::ScopedLock lock(manager->mutex());
    for (std::size_t b = 0; b < bindings_.size(); ++b) {
      for (std::uint32_t k = 0; k < pairCount_ && k < kMaxPairs; ++k) {
        if (vertexPrograms_[k].data) manager->releaseVertexEntry(vertexPrograms_[k].data);
        if (pixelPrograms_[k].data) manager->releasePixelEntry(pixelPrograms_[k].data);
      }
    }
  }
}

LoadState LoadCSP::process() {
  // Parsing happens only once the data has been read; in any other state the call just reports
  // that state, so a repeated call does not parse again.
  if (state() != LOAD_STATE_READ) return state();
  return setState(parse() ? LOAD_STATE_READY : LOAD_STATE_FAILED);
}

bool LoadCSP::parse() {
  if (!data() || packId_ == kNone) return false;
  PackBlocks blocks;
  // An odd count leaves a program without its pair; more than six has no
  // room; a damaged table would point outside the file.
  if (!readPackBlocks(data(), size(), &blocks) || blocks.count % 2 != 0 ||
      static_cast<std::uint32_t>(blocks.count) > kMaxBlocks) {
    return false;
  }
  // Members are written only after the whole table has passed, so a failed parse leaves pairCount_
  // at kNone and the programs null. Four blocks give two pairs: blocks 0 and 1 form pair 0, blocks
  // 2 and 3 form pair 1, and the third slot stays null.
  pairCount_ = static_cast<std::uint32_t>(blocks.count) / 2;
  for (std::uint32_t k = 0; k < pairCount_; ++k) {
    const PackBlocks::Block vertex = blocks.block(2 * k);
    const PackBlocks::Block pixel = blocks.block(2 * k + 1);
    vertexPrograms_[k] = {vertex.data, vertex.size};
    pixelPrograms_[k] = {pixel.data, pixel.size};
  }
  parsed_ = true;
  return true;
}

ShaderPackPrograms LoadCSP::programs() const {
  ShaderPackPrograms out;
  // Before a successful parse pairCount_ is kNone, which would read as a huge count, so 0 is
  // reported instead.
  out.pairCount = parsed_ ? pairCount_ : 0;
  for (std::uint32_t k = 0; k < kMaxPairs; ++k) {
    out.vertexPrograms[k] = {vertexPrograms_[k].data, vertexPrograms_[k].size};
    out.pixelPrograms[k] = {pixelPrograms_[k].data, pixelPrograms_[k].size};
  }
  return out;
}

bool LoadCSP::bind(SceneGraph* graph) {
  if (!graph || graph->variationCount == 0 || !parsed_) return false;
  const ShaderPackPrograms pack = programs();
  Variation& variation = graph->variations[0];
  for (std::uint64_t p = 0; p < variation.primitiveCount; ++p) {
    Primitive& primitive = variation.primitives[p];
    Material* material = primitive.material;
    ShaderEffect* effect = material ? material->effect : nullptr;
    if (!effect || effect->packId != packId_) continue;
    if (!attachShaderPack(primitive, *material, pack)) return false;
    if (pairCount_ > kPackPair) {
      primitive.setUpPackPair(kPackPair, vertexPrograms_[kPackPair].data, pixelPrograms_[kPackPair].data);
    }
    // The destructor needs only the number of entries. The push follows attachShaderPack so that
    // an entry stands for references already taken; binding the same graph again takes and records
    // them again.
    bindings_.push_back(effect->passState ? effect->passState->blendMode : 0);
  }
  return true;
}

// ---- LH_CSP ----

void LH_CSP::load(const char* path, std::int32_t) {
  // The old core is let go first, so without a loader the handle ends up empty instead of keeping
  // the earlier pack.
  release(false);
  if (Loader* loader = Loader::getInstance()) take(loader->request<LoadCSP>(path, true, nullptr));
}

LoadCSP* LH_CSP::pack() const { return dynamic_cast<LoadCSP*>(core()); }

std::uint32_t LH_CSP::getPairCount() const {
  const LoadCSP* held = pack();
  return held ? held->pairCount() : LoadCSP::kNone;
}

const void* LH_CSP::getVertexProgram(std::uint32_t pair) const {
  const LoadCSP* held = pack();
  return held ? held->vertexProgram(pair).data : nullptr;
}

const void* LH_CSP::getPixelProgram(std::uint32_t pair) const {
  const LoadCSP* held = pack();
  return held ? held->pixelProgram(pair).data : nullptr;
}

// An absent pair yields a null program, which findVpSet answers with null, so no range check is
// needed here.
VertexShader* LH_CSP::getVertexShader(std::uint32_t pair) const {
  const VpSet* set = findVpSet(getVertexProgram(pair));
  return set ? set->vertexShader : nullptr;
}

platform::d3d11::InputLayout* LH_CSP::getInputLayout(std::uint32_t pair, std::uint32_t layoutKey) const {
  const VpSet* set = findVpSet(getVertexProgram(pair));
  return set ? set->inputLayout(layoutKey) : nullptr;
}

FragmentShader* LH_CSP::getFragmentShader(std::uint32_t pair) const {
  const FpSet* set = findFpSet(getPixelProgram(pair));
  return set ? set->fragmentShader : nullptr;
}

// Const for the handle only: the shared core records the bound primitives, and the graph itself is
// changed.
bool LH_CSP::bind(SceneGraph* graph) const {
  LoadCSP* held = pack();
  return held && graph && graph->variationCount > 0 && held->bind(graph);
}

// ---- MultiMaterial ----

MultiMaterial::~MultiMaterial() {
  for (auto& [id, handle] : packs_) handle.release(false);
  packs_.clear();
}

void MultiMaterial::requestShaderPacks(const SceneGraph* graph) {
  if (!graph || graph->variationCount == 0) return;
  const Variation& variation = graph->variations[0];
  for (std::uint64_t p = 0; p < variation.primitiveCount; ++p) {
    const Material* material = variation.primitives[p].material;
    const ShaderEffect* effect = material ? material->effect : nullptr;
    // One request per pack is enough however many primitives name it. The count test also finds
    // packs whose path did not resolve, so these are not tried again.
    if (!effect || !effect->fileName || packs_.count(effect->packId)) continue;
    // The entry is created before the path is resolved. If resolving fails, the handle stays
    // without a core and bindShaderPacks counts it as failed instead of overlooking it.
    LH_CSP& handle = packs_[effect->packId];
    char path[Loader::kPathCapacity];
    if (Loader::resolvePath(path, changeExtension(std::string(effect->fileName), "csp").c_str())) handle.load(path);
  }
}

bool MultiMaterial::isLoading() const {
  for (const auto& [id, handle] : packs_) {
    if (handle.isLoading()) return true;
  }
  return false;
}

bool MultiMaterial::bindShaderPacks(SceneGraph* graph) {
  if (!graph || packs_.empty() || isLoading()) return false;
  bool failed = false;
  for (auto& [id, handle] : packs_) {
    // An old prefix is only reported; the pack is still bound below.
    if (hasOldPrefix(handle.getPath()) && ErrorMessage::instance_) {
      ErrorMessage::instance_->addFormat("error %s.mdl use old shader", graph->name ? graph->name : "");
    }
    // One failed pack does not stop the loop, so the remaining ones still get bound.
    if (handle.getState() != LOAD_STATE_READY || !handle.bind(graph)) failed = true;
  }
  allBound_ = !failed;
  return allBound_;
}

void MultiMaterial::resolveMaterialParameters(MaterialBase& material) const {
  for (const auto& [id, handle] : packs_) material.resolvePackParameters(handle);
}

const LH_CSP* MultiMaterial::find(std::uint32_t id) const {
  const auto found = packs_.find(id);
  return found == packs_.end() ? nullptr : &found->second;
}

const void* MultiMaterial::getVertexProgram(std::uint32_t id, std::uint32_t pair) const {
  const LH_CSP* handle = find(id);
  return handle ? handle->getVertexProgram(pair) : nullptr;
}

const void* MultiMaterial::getPixelProgram(std::uint32_t id, std::uint32_t pair) const {
  const LH_CSP* handle = find(id);
  return handle ? handle->getPixelProgram(pair) : nullptr;
}

void* MultiMaterial::applyVertexShader(RenderContext& context, std::uint32_t id, std::uint32_t pair,
                                       std::uint32_t layoutKey) const {
  const LH_CSP* handle = find(id);
  return handle ? beginVertexStage(context, handle->getVertexShader(pair), handle->getInputLayout(pair, layoutKey))
                : nullptr;
}

void* MultiMaterial::applyPixelShader(RenderContext& context, std::uint32_t id, std::uint32_t pair,
                                      std::uint32_t blendMode) const {
  const LH_CSP* handle = find(id);
  return handle ? beginPixelStage(context, handle->getFragmentShader(pair), blendMode) : nullptr;
}

bool MultiMaterial::uploadConstants(RenderContext& context, std::uint32_t id, std::uint32_t pair,
                                    const void* vertexData, const void* pixelData) const {
  const LH_CSP* handle = find(id);
  if (!handle) return false;
  // A missing shader or block is skipped inside uploadStages, so the result says only that id is
  // known.
  uploadStages(context, handle->getVertexShader(pair), vertexData, handle->getFragmentShader(pair), pixelData);
  return true;
}

void MultiMaterial::releaseConstants(RenderContext& context, std::uint32_t id, std::uint32_t pair, void* vertexData,
                                     void* pixelData) const {
  // Nothing is released for an unknown id, which fits the apply methods: they return null for such
  // an id.
  if (const LH_CSP* handle = find(id)) {
    releaseStages(context, handle->getVertexShader(pair), vertexData, handle->getFragmentShader(pair), pixelData);
  }
}

}  // namespace ovn
