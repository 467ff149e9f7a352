/*
 * Ties a loaded model pack to what its owner can change at run time: placement, which primitives
 * show, which textures and light buffers they bind. A load call first releases the old state, then
 * setup is polled while it returns true; it takes the pack's pointers from the load handle, waits
 * for textures, and builds the per-primitive tables. Those tables are indexed by primitive number,
 * so queries made before set-up see a count of zero and do nothing. setMaterial belongs after
 * set-up, since it walks the primitives to build the light bindings that bindPrimitiveResources
 * uses at draw time. Texture overrides share one lock with the draw path.
 */
#include "engine/model/model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/name_id.h"
#include "engine/core/thread.h"
#include "engine/model/joint_palette.h"
#include "engine/model/material_base.h"
#include "engine/model/scene_conditions.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_pack.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/light/light_manager.h"
#include "engine/render/resource/gpu_buffer.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/render/resource/shader_object.h"
#include "platform/d3d11/types.h"

namespace ovn {

namespace {

constexpr std::uint32_t kFloat4Format = 2;  // R32G32B32A32_FLOAT

// One lock for the texture-replacement lists of every model: the render
// thread reads them while an owner may change them.
thread::Mutex& replacementMutex() {
  // It guards samplerTextures_ as well. No method here that holds it calls another that takes it;
  // keep it so, or a non-recursive mutex would deadlock.
  static thread::Mutex mutex;
  return mutex;
}

bool contains(std::string_view text, const char* part) { return text.find(part) != std::string_view::npos; }

// The reduced name of a primitive: the switch name with its suffix.
std::string reducedName(const char* name) {
  // Two name forms are cut differently: helm_before-geom-P1 ends at "-geom-P" and gives
  // helm_before, while helm_beforeShape-P1 loses "-P1" and then "Shape" to give the same result.
  // In the first form a "Shape" in the name stays.
  std::string s = name ? name : "";
  const std::size_t geom = s.rfind("-geom-P");
  if (s.size() > 6 && geom != std::string::npos) return s.substr(0, geom);
  const std::size_t p = s.rfind("-P");
  if (p != std::string::npos) s.resize(p);
  const std::size_t shape = s.rfind("Shape");
  if (s.size() > 4 && shape != std::string::npos) s.erase(shape, 5);
  return s;
}

bool endsWith(const std::string& s, std::string_view suffix) {
  // The size test must come first, because the unsigned subtraction would wrap for a string
  // shorter than the suffix.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The joint name a rigid primitive attaches to: swordSET_weapon_RShape-geom-P1
// gives weapon_R_joint.
std::string jointNameOf(const char* name) {
  // A name without "Shape-" is cut at its first dash instead, so blade-geom-P1 gives blade_joint.
  // A null name gives just "_joint".
  std::string s = name ? name : "";
  if (s.size() > 5) {
    const std::size_t shape = s.find("Shape-");
    if (shape != std::string::npos) s.resize(shape);
  }
  const std::size_t dash = s.find('-');
  if (dash != std::string::npos) s.resize(dash);
  if (s.size() > 3) {
    const std::size_t set = s.find("SET_");
    if (set != std::string::npos) s = s.substr(set + 4);
  }
  return s + "_joint";
}

// Length of the xyz part only; w takes no part in the scale of a matrix row.
float rowLength(const math::Vector4& r) { return std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z); }

const ShaderCodeRecord* vertexCodeOf(const Primitive& p) {
  return p.material && p.material->effect ? p.material->effect->vertexCode : nullptr;
}
const ShaderCodeRecord* pixelCodeOf(const Primitive& p) {
  return p.material && p.material->effect ? p.material->effect->pixelCode : nullptr;
}

// The primitive's vertex shader has a constant of that name.
bool vertexDeclares(const Primitive& p, const char* name) {
  VertexShader* shader = vertexShaderOf(vertexCodeOf(p));
  ShaderVariableInfo info;
  return shader && shader->findVariable(nullptr, name, &info);
}

// The register of a stage's resource (data buffer or texture) by name id.
bool resourceSlot(const Primitive& p, std::int32_t stage, std::uint32_t nameId, std::int32_t& out) {
  // Stage 0 is the vertex shader and 1 the pixel shader; any other stage fails. Data buffers are
  // searched before textures, and out is written only on success, so callers can preset it with a
  // "not found" value.
  ShaderObject* shader = nullptr;
  if (stage == 0) shader = vertexShaderOf(vertexCodeOf(p));
  if (stage == 1) shader = fragmentShaderOf(pixelCodeOf(p));
  std::uint32_t bindPoint = 0;
  if (!shader || !(shader->findDataSlot(nameId, &bindPoint) || shader->findTextureSlot(nameId, &bindPoint))) return false;
  out = static_cast<std::int32_t>(bindPoint);
  return true;
}

}  // namespace

Model::Model() { math::matrixIdentity(worldMatrix_); }

Model::~Model() { release(); }

// ---- Loading and set-up ----

bool Model::load(const char* path, bool stepwise) { return loadShared(path, stepwise, true); }

bool Model::loadShared(const char* path, bool stepwise, bool shared) {
  // Releasing first also resets the world matrix and bounding sphere, so an owner sets these after
  // the load call. shadowBuffers_ is read on the next line and must be set before it.
  release();
  handle_.loadShared(path, stepwise, shadowBuffers_, shared);
  // True only says that the request was made. A load that fails shows up later, when setup finds
  // no scene graph.
  return true;
}

void Model::assign(const LoadHandle& other) {
  // The release comes before other is read, so passing this model's own handle would hand over one
  // that has just been released.
  release();
  handle_.assign(other);
}

bool Model::loadSync(const char* path) {
  release();
  handle_.loadSync(path, 0);
  // False here means set-up has ended; true means textures are still loading and setup must be
  // called again.
  return setup();
}

std::uint32_t Model::primitiveCount() const {
  // Only variation 0 is counted. The zero for a missing graph lets every loop over primitives run
  // without its own null check.
  if (!sceneGraph_ || !sceneGraph_->variations || sceneGraph_->variationCount == 0) return 0;
  return static_cast<std::uint32_t>(sceneGraph_->variations[0].primitiveCount);
}

// Moves through states 0 (waiting for the pack), 1 (waiting for textures), 2 (building tables) and
// 3 (ended). Returns true while it must be called again and false once it has ended, which
// includes a load without a scene graph; the result alone does not tell success from failure.
bool Model::setup() {
  if (setupState_ == 3) return false;
  if (setupState_ > 3) return true;
  if (setupState_ == 0) {
    if (handle_.isLoading()) return true;
    if (!handle_.getSceneGraph()) {
      setupState_ = 3;
      return false;
    }
    if (!sceneGraph_) sceneGraph_ = handle_.getSceneGraph();
    if (!sceneConditions_) sceneConditions_ = handle_.getSceneConditions();
    if (!boneTree_) {
      boneTree_ = handle_.getBoneTree();
      // The size travels with the pointer because bindJointsByName reads raw records and uses it
      // to stay inside the block.
      boneTreeSize_ = handle_.model() ? handle_.model()->boneTreeSize() : 0;
    }
    if (!animSkeleton_) animSkeleton_ = handle_.getAnimSkeleton();
    if (!blendTargetGraph_) blendTargetGraph_ = handle_.getBlendTargetGraph();
    setupState_ = 1;
  }
  if (setupState_ == 1) {
    if (requestTextures()) return true;
    setupState_ = 2;
  }
  if (sceneGraph_) {
    // This has to run before the shadow scan below, which writes its flags into the primitive
    // states sized here.
    buildVisibilitySwitches();
    sizeTextureSlots();
    detectHwFog();
    // A pack first loaded without shadow buffers gets them now, before this
    // model draws; no model of the pack draws with buffers it lacks.
    if (shadowBuffers_) {
      // rebuildShadowBuffers returns early while this flag is set, and release does not clear it,
      // so a value left from an earlier load would skip the new pack.
      castsShadow_ = false;
      rebuildShadowBuffers();
    }
    // The world matrix is still identity here, so the sphere is in model
    // space; an owner's preset sphere stays.
    if (!(boundingSphere_.w > 0.0f)) computeBoundingSphere(boundingSphere_);
  }
  skinned_ = false;
  if (sceneGraph_ && boneTree_) {
    // The first primitive alone decides whether the whole model counts as skinned.
    const Primitive* first = primitive(0);
    if (first && first->skinKind == Primitive::kSkinned) {
      skinned_ = true;
      // With the scene conditions dropped, primitiveMatrix no longer applies a per-primitive
      // matrix to a skinned model.
      sceneConditions_ = nullptr;
    }
    jointCount_ = jointPaletteSize(*sceneGraph_);
  }
  // A forced count replaces the computed one, but for a rigid model bindJointsByName can still
  // raise it to the joint tree's own count.
  if (forcedJointCount_ != 0) jointCount_ = forcedJointCount_;
  if (sceneGraph_ && boneTree_ && !skinned_) {
    bindJointsByName();
    jointsBound_ = true;
  }
  fileSize_ = handle_.getFileSize();
  for (const auto& [id, texture] : textures_) {
    const std::uint32_t bytes = texture.memorySize();
    // The sum stops at UINT32_MAX instead of wrapping. With 4294967000 bytes counted and 500 more
    // to add, only 295 are left, so the total becomes 4294967295.
    textureBytes_ = bytes > UINT32_MAX - textureBytes_ ? UINT32_MAX : textureBytes_ + bytes;
  }
  multiMaterial_ = handle_.getMultiMaterial();
  if (blendTargetGraph_) buildBlendShapes();
  setupState_ = 3;
  return false;
}

// Gives each rigid primitive the palette index of the joint its name points to, by way of a name
// table built from the joint tree. Primitives without a matching joint keep the index they had.
void Model::bindJointsByName() {
  // The joint tree is read in the newest record layout (88 bytes from byte
  // 32); only records inside the block count.
  constexpr std::uint32_t kHeader = 32, kRecord = 88;
  std::uint32_t joints = 0;
  // The joint count sits at bytes 16 to 19, so a block under 20 bytes counts as having no joints.
  // memcpy avoids any need for the block to be aligned.
  if (boneTreeSize_ >= 20) std::memcpy(&joints, boneTree_ + 16, 4);
  jointCount_ = std::max(jointCount_, joints);
  // Whole records that fit after the header: a block of 218 bytes leaves 186, which holds 2
  // records of 88, whatever count the header gives.
  const std::uint32_t fit = boneTreeSize_ >= kHeader ? (boneTreeSize_ - kHeader) / kRecord : 0;
  std::map<std::string, std::int16_t> byName;
  for (std::uint32_t j = 0; j < std::min(joints, fit); ++j) {
    const std::uint8_t* record = boneTree_ + kHeader + j * kRecord;
    const char* name = reinterpret_cast<const char*>(record + 4);
    std::int16_t palette;
    std::memcpy(&palette, record + 26, 2);
    // The name field may fill all 16 bytes without a terminator, hence strnlen. A joint name
    // longer than 16 characters, "_joint" included, cannot match. For duplicate names emplace
    // keeps the first record.
    byName.emplace(std::string(name, strnlen(name, 16)), palette);
  }
  for (std::uint32_t i = 0; i < primitiveCount(); ++i) {
    Primitive& p = *primitive(i);
    const auto it = byName.find(jointNameOf(p.name));
    if (it != byName.end()) p.paletteIndex = it->second;
  }
}

void Model::release() {
  // The pointers below refer to data obtained through handle_, so they are dropped before the
  // handle itself is released.
  releaseCombinedGeometry();
  sceneGraph_ = nullptr;
  blendTargetGraph_ = nullptr;
  multiMaterial_ = nullptr;
  sceneConditions_ = nullptr;
  boneTree_ = nullptr;
  boneTreeSize_ = 0;
  animSkeleton_ = nullptr;
  material_ = nullptr;
  math::matrixIdentity(worldMatrix_);
  jointPalette_ = nullptr;
  anchorJoint_ = nullptr;
  textures_.clear();
  primitiveTexturesA_.clear();
  primitiveTexturesB_.clear();
  modelTextures_.clear();
  // Cleared so that the next set-up asks the handle for its external textures again.
  texturesRequested_ = false;
  texturesPending_ = false;
  handle_.release(false);
  setupState_ = 0;
  fileSize_ = 0;
  textureBytes_ = 0;
  // A zero radius makes setup compute a new sphere for the next pack.
  boundingSphere_ = math::Vector4{};
  releaseBlendShapes();
}

void Model::setTextureMap(const std::map<std::uint32_t, Texture>& map) {
  texturesRequested_ = false;
  textures_.clear();
  for (const auto& [id, texture] : map) textures_.emplace(id, texture);
  // Lets update poll the new textures on a model already set up; an empty map leaves nothing to
  // wait for.
  texturesPending_ = !textures_.empty();
}

void Model::update(float) {
  // Before state 3 set-up polls the textures itself.
  if (setupState_ != 3 || !texturesPending_) return;
  bool loading = false;
  // The call stands left of the || so that every texture is updated; the other way round, the
  // first one still loading would stop the rest from being polled.
  for (auto& entry : textures_) loading = entry.second.updateWhenLoaded() || loading;
  texturesPending_ = loading;
}

void Model::rebuildShadowBuffers() {
  // Does nothing once the names have been scanned with buffers present. After a scan that found no
  // buffers castsShadow_ is false, so a later call tries again.
  if (!shadowBuffers_ || castsShadow_) return;
  handle_.rebuildShadowBuffers();
  scanShadowNames();
}

void Model::setMaterial(MaterialBase* material) {
  // Must be stored before buildLightTables, which creates its parameters on material_. A null
  // material just empties the light bindings.
  material_ = material;
  buildLightTables();
  if (material_ && sceneGraph_) material_->buildClusterParams(*sceneGraph_);
  if (multiMaterial_ && material_) multiMaterial_->resolveMaterialParameters(*material_);
}

void Model::setShaderSet(std::int32_t kind) {
  // Without a multi-material, or with a kind outside 0 to 2, the current set stays. The
  // multi-material is fetched late in setup, so earlier calls have no effect.
  if (multiMaterial_ && kind >= 0 && kind <= 2) shaderSet_ = kind;
}

// ---- Transform queries ----

bool Model::primitiveMatrix(std::uint32_t index, const math::Matrix4* palette, math::Matrix4& out) const {
  bool own = true;
  math::matrixIdentity(out);
  if (sceneConditions_) {
    if (const math::Matrix4* m = sceneConditions_->getPrimitiveMatrix(0, index)) out = *m;
    // Set even when no matrix was found for this index: having scene conditions is enough to make
    // the result false.
    own = false;
  }
  const Primitive* p = primitive(index);
  if (jointsBound_ && palette && p && p->paletteIndex >= 0) {
    // Only a negative index is filtered out, so the caller's palette must be long enough for every
    // paletteIndex in the model.
    out = math::matrixMultiply(out, palette[p->paletteIndex]);
    own = false;
  }
  return own;
}

void Model::refreshJointCount() {
  // Takes the scene graph's count as it is, without the forced count or the joint tree's count
  // that setup may have applied.
  if (sceneGraph_) jointCount_ = jointPaletteSize(*sceneGraph_);
}

std::int32_t Model::primitiveJointIndex(std::uint32_t index) const {
  const Primitive* p = primitive(index);
  return p ? p->paletteIndex : -1;
}

void Model::setWorldMatrixKeepScale(const math::Matrix4& m) {
  // Each new row is multiplied by the length of the old one, so m should have rows of length 1. An
  // old length of 2 then stays 2, but a row of length 3 in m would make it 6. Translation is
  // copied unscaled.
  for (int r = 0; r < 3; ++r)
    worldMatrix_.row[r] = math::multiply(m.row[r], math::broadcast(rowLength(worldMatrix_.row[r])));
  worldMatrix_.row[3] = m.row[3];
}

void Model::setScale(const math::Vector4& scale) {
  const float s[3] = {scale.x, scale.y, scale.z};
  for (int r = 0; r < 3; ++r) {
    const float length = rowLength(worldMatrix_.row[r]);
    // Scales relative to the present length: a row of length 2 asked for 3 gets factor 1.5. A zero
    // row has no direction left and stays zero, so an axis once scaled to 0 cannot be brought back
    // by this call.
    const float factor = length != 0.0f ? s[r] / length : 0.0f;
    worldMatrix_.row[r] = math::multiply(worldMatrix_.row[r], math::broadcast(factor));
  }
}

void Model::addDebugItems(std::int32_t kind, MindowsFolder* folder) {
  const auto& window = RenderConfig::hooks.debugWindow;
  if (!window.addItem) return;
  if (kind == 0) {
    for (auto& [id, sw] : switches_) {
      // The first primitive stands for its whole switch, preferably one from the on list. The
      // window gets the address of that primitive's flag, and onDebugSwitchChanged carries a
      // change over to the others.
      const std::uint32_t index = sw.onPrimitives.count() ? sw.onPrimitives[0]
                                  : sw.offPrimitives.count() ? sw.offPrimitives[0]
                                                             : primitiveStates_.count();
      if (index >= primitiveStates_.count()) continue;
      window.addItem(folder, {kDebugItemBool, sw.name.c_str(), &primitiveStates_[index].shown, 0.0f, 0.0f, 0.0f,
                              &Model::onDebugSwitchChanged, this});
    }
  } else if (kind == 1) {
    window.addItem(folder, {kDebugItemFloat, "CullingRate", &cullingRate_, 0.0f, 100.0f, 0.0f, nullptr, nullptr});
    window.addItem(folder, {kDebugItemBool, "DrawBoundingSphere", &drawBoundingSphere_, 0.0f, 0.0f, 0.0f, nullptr, nullptr});
  } else if (kind == 2) {
    window.addItem(folder, {kDebugItemFloat, "CHARA LIGHT POW", &charaLightPower_, 0.0f, 100.0f, 0.01f, nullptr, nullptr});
  }
}

// ---- Primitive states and visibility switches ----

void Model::buildVisibilitySwitches() {
  const std::uint32_t count = primitiveCount();
  primitiveStates_.resize(count);
  switches_.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name = reducedName(primitive(i)->name);
    PrimitiveState& state = primitiveStates_[i];
    // Hashed before the suffix is cut, as visibilitySwitchState looks for the full helm_before or
    // helm_after. The key in switches_ is the hash of the bare helm.
    state.nameId = crc32String(name.c_str());
    bool on;
    if (name.size() > 6 && endsWith(name, "_before")) {
      name.resize(name.size() - 7);
      on = true;
    } else if (name.size() > 5 && endsWith(name, "_after")) {
      name.resize(name.size() - 6);
      on = false;
    } else {
      continue;
    }
    state.shown = on ? 1 : 0;
    VisibilitySwitch& sw = switches_[crc32String(name.c_str())];
    if (sw.name.empty()) sw.name = name;
    (on ? sw.onPrimitives : sw.offPrimitives).push(i);
  }
}

bool Model::setVisibilitySwitch(std::uint32_t switchId, bool on) {
  if (switchId == 0) return false;
  const auto it = switches_.find(switchId);
  if (it == switches_.end()) return false;
  // Writes the view flag and the shadow flag together, so a hidden part casts no shadow either.
  // The two lists get opposite values, which swaps one set of primitives for the other.
  const auto apply = [this](const SimpleVector<std::uint32_t>& list, bool value) {
    for (std::uint32_t index : list) {
      if (index >= primitiveStates_.count()) continue;
      primitiveStates_[index].shown = primitiveStates_[index].shownInShadow = value ? 1 : 0;
    }
  };
  apply(it->second.onPrimitives, on);
  apply(it->second.offPrimitives, !on);
  return true;
}

bool Model::setVisibilitySwitchByName(const char* name, bool on) {
  return name && setVisibilitySwitch(crc32String(name), on);
}

void Model::setAllVisibilitySwitches(bool on) {
  for (const auto& entry : switches_) setVisibilitySwitch(entry.first, on);
}

bool Model::visibilitySwitchState(const char* name) const {
  if (!name) return false;
  // Reads the state back from the primitives instead of storing it. The first _before primitive
  // gives the answer; if there is none, the first _after primitive gives it inverted. An unknown
  // name reads as off.
  const std::uint32_t before = crc32String((std::string(name) + "_before").c_str());
  const std::uint32_t after = crc32String((std::string(name) + "_after").c_str());
  for (const PrimitiveState& s : primitiveStates_)
    if (s.nameId == before) return s.shown != 0;
  for (const PrimitiveState& s : primitiveStates_)
    if (s.nameId == after) return s.shown == 0;
  return false;
}

const char* Model::visibilitySwitchName(std::uint32_t index) const {
  if (index >= switches_.size()) return nullptr;
  auto it = switches_.begin();
  // The index counts in the map's iteration order, not in primitive order. The returned pointer is
  // to the map's own string and ends with the next rebuild of the switches.
  std::advance(it, index);
  return it->second.name.c_str();
}

bool Model::isPrimitiveShown(std::uint32_t index) const {
  return index < primitiveStates_.count() && primitiveStates_[index].shown;
}

bool Model::setPrimitiveShown(std::uint32_t index, bool shown, bool alsoShadow) {
  if (index >= primitiveStates_.count()) return false;
  primitiveStates_[index].shown = shown;
  if (alsoShadow) primitiveStates_[index].shownInShadow = shown;
  return true;
}

// The id is the hash of the reduced name with its suffix, so helm_before and helm_after are
// addressed separately here, unlike in setVisibilitySwitch.
bool Model::setPrimitivesShownByNameId(std::uint32_t nameId, bool shown, bool alsoShadow) {
  bool any = false;
  for (std::uint32_t i = 0; i < primitiveStates_.count(); ++i) {
    if (primitiveStates_[i].nameId != nameId) continue;
    setPrimitiveShown(i, shown, alsoShadow);
    any = true;
  }
  return any;
}

bool Model::isPrimitiveShownInShadow(std::uint32_t index) const {
  // Needs both the run-time flag and a name without the no-shadow mark; setPrimitiveShownInShadow
  // cannot override that mark.
  return index < primitiveStates_.count() && primitiveStates_[index].shownInShadow && !primitiveStates_[index].noShadow;
}

void Model::setPrimitiveShownInShadow(std::uint32_t index, bool shown) {
  if (index < primitiveStates_.count()) primitiveStates_[index].shownInShadow = shown;
}

bool Model::isPrimitiveNoShadow(std::uint32_t index) const {
  return index < primitiveStates_.count() && primitiveStates_[index].noShadow;
}
bool Model::isPrimitiveTrigger(std::uint32_t index) const {
  return index < primitiveStates_.count() && primitiveStates_[index].trigger;
}
bool Model::isPrimitiveTriggerSelected(std::uint32_t index) const {
  return index < primitiveStates_.count() && primitiveStates_[index].triggerSelected;
}

void Model::scanShadowNames() {
  if (!sceneGraph_ || !sceneGraph_->shadowBuffersBuilt) {
    castsShadow_ = false;
    return;
  }
  for (std::uint32_t i = 0; i < primitiveCount() && i < primitiveStates_.count(); ++i) {
    const char* name = primitive(i)->name;
    // The shortest mark has 8 characters, so a name of 7 or fewer cannot hold it.
    if (!name || std::strlen(name) <= 7) continue;
    const std::string_view n(name);
    if (!contains(n, "NOSHADOW") && !contains(n, "noshadow")) continue;
    primitiveStates_[i].noShadow = 1;
    // A trigger mark counts only on a name that also carries the no-shadow mark.
    if (contains(n, "_TRG") || contains(n, "_trg")) primitiveStates_[i].trigger = 1;
  }
  castsShadow_ = true;
}

void Model::selectTriggerPrimitives(bool on, const char* const* names, std::uint32_t count) {
  // Compares the pointer, not the strings: changing names inside the same array goes unnoticed
  // unless the on value changes too.
  if (on == triggerSelectOn_ && names == triggerNames_) return;
  triggerSelectOn_ = on;
  triggerNames_ = names;
  for (std::uint32_t i = 0; i < primitiveStates_.count(); ++i) {
    PrimitiveState& state = primitiveStates_[i];
    state.triggerSelected = 0;
    const Primitive* p = primitive(i);
    if (!names || !state.trigger || !p || !p->name) continue;
    for (std::uint32_t k = 0; k < count; ++k) {
      // A match anywhere in the primitive's name is enough. Empty entries are skipped because an
      // empty string is found in every name.
      if (names[k] && names[k][0] && contains(p->name, names[k])) {
        state.triggerSelected = 1;
        break;
      }
    }
  }
}

// Compares the full, unreduced name with its case, and returns the first match or -1.
std::int32_t Model::findPrimitiveByName(const char* name) const {
  if (!name) return -1;
  for (std::uint32_t i = 0; i < primitiveCount(); ++i) {
    const char* n = primitive(i)->name;
    if (n && std::strcmp(n, name) == 0) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool Model::primitiveName(std::uint32_t index, char* out, std::size_t outSize) const {
  const Primitive* p = primitive(index);
  if (!p || !out || outSize == 0) return false;
  const char* name = p->name ? p->name : "";
  // Longer names are cut to leave room for the terminator: a buffer of 8 takes 7 characters. An
  // unnamed primitive succeeds with an empty string.
  const std::size_t n = std::min(std::strlen(name), outSize - 1);
  std::memcpy(out, name, n);
  out[n] = 0;
  return true;
}

// The callback does not use which item changed, so it brings every switch in line with its first
// primitive. An off primitive's flag is read inverted. Shadow flags are left alone.
void Model::onDebugSwitchChanged(void* context, void*) {
  Model& model = *static_cast<Model*>(context);
  auto& states = model.primitiveStates_;
  for (auto& [id, sw] : model.switches_) {
    bool value;
    if (sw.onPrimitives.count() && sw.onPrimitives[0] < states.count()) {
      value = states[sw.onPrimitives[0]].shown != 0;
    } else if (sw.offPrimitives.count() && sw.offPrimitives[0] < states.count()) {
      value = states[sw.offPrimitives[0]].shown == 0;
    } else {
      continue;
    }
    for (std::uint32_t i : sw.onPrimitives)
      if (i < states.count()) states[i].shown = value;
    for (std::uint32_t i : sw.offPrimitives)
      if (i < states.count()) states[i].shown = !value;
  }
}

// ---- Textures ----

bool Model::requestTextures() {
  // The request goes out once per load; later calls only poll. Returns true while any texture is
  // still loading.
  if (!texturesRequested_) {
    handle_.loadExternalTextures(textures_);
    texturesRequested_ = true;
  }
  bool loading = false;
  for (auto& entry : textures_) loading = entry.second.updateWhenLoaded() || loading;
  return loading;
}

bool Model::copySamplerFrom(Texture* target, const char* pattern) const {
  if (!target || !pattern) return false;
  for (const auto& [id, texture] : textures_) {
    const char* path = texture.handle_.getPath();
    // The first texture whose path contains the pattern, in map order, supplies the settings. If
    // none matches, target is left untouched.
    if (!path || !std::strstr(path, pattern)) continue;
    target->setFilter(texture.filter_, false);
    target->setAddressMode(texture.addressU_, texture.addressV_, true);
    return true;
  }
  return false;
}

void Model::sizeTextureSlots() {
  const std::uint32_t count = primitiveCount();
  primitiveTexturesA_.clear();
  primitiveTexturesB_.clear();
  primitiveTexturesA_.resize(count);
  primitiveTexturesB_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) primitiveTexturesA_[i] = primitiveTexturesB_[i] = nullptr;
  // Adds the single empty slot that setModelTexture can fill at index 0; release empties the list,
  // so slots do not pile up over reloads.
  modelTextures_.push(nullptr);
  thread::ScopedLock lock(replacementMutex());
  // Replacements made before this point of set-up are lost. The list stays empty until
  // replaceTextureById sizes it on first use.
  textureReplacements_.clear();
}

void Model::setAllPrimitiveTextures(Texture* a, Texture* b) {
  if (!sceneGraph_) return;
  for (std::uint32_t i = 0; i < primitiveTexturesA_.count() && i < primitiveTexturesB_.count(); ++i) {
    primitiveTexturesA_[i] = a;
    primitiveTexturesB_[i] = b;
  }
}

void Model::setPrimitiveTextures(std::uint32_t index, Texture* a, Texture* b) {
  if (!sceneGraph_ || index >= primitiveTexturesA_.count() || index >= primitiveTexturesB_.count()) return;
  primitiveTexturesA_[index] = a;
  // The two slots differ: a null a clears slot A, while a null b leaves slot B as it was.
  if (b) primitiveTexturesB_[index] = b;
}

void Model::clearPrimitiveTextures() {
  for (Texture*& t : primitiveTexturesA_) t = nullptr;
  for (Texture*& t : primitiveTexturesB_) t = nullptr;
}

void Model::setModelTexture(std::uint32_t index, Texture* texture) {
  if (sceneGraph_ && index < modelTextures_.count()) modelTextures_[index] = texture;
}

namespace {
Texture* readyEntry(const SimpleVector<Texture*>& list, std::uint32_t index) {
  // A texture that is set but not ready reads as null, so callers need only one test.
  return index < list.count() && list[index] && list[index]->isReady() ? list[index] : nullptr;
}
}  // namespace

Texture* Model::primitiveTextureA(std::uint32_t index) const { return readyEntry(primitiveTexturesA_, index); }
Texture* Model::primitiveTextureB(std::uint32_t index) const { return readyEntry(primitiveTexturesB_, index); }
Texture* Model::modelTexture(std::uint32_t index) const { return readyEntry(modelTextures_, index); }

bool Model::modelTexturesReady() const {
  for (const Texture* t : modelTextures_)
    if (!t || !t->isReady()) return false;
  return true;
}

std::uint32_t Model::textureStemId(const char* name) {
  std::string_view n = name ? name : "";
  const std::size_t slash = n.find_last_of("/\\");
  // The directory goes first, so a dot in a folder name cannot be taken for the extension.
  // maps/Body_D.dds becomes body_d, and a.b.tga becomes a.b, as only the last dot cuts.
  if (slash != std::string_view::npos) n.remove_prefix(slash + 1);
  const std::size_t dot = n.rfind('.');
  if (dot != std::string_view::npos) n = n.substr(0, dot);
  std::string stem(n.substr(0, 255));
  for (char& c : stem)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return crc32String(stem.c_str());
}

void Model::replaceTexture(const char* name, Texture* texture) { replaceTextureById(textureStemId(name), texture); }

// Finds every sampler in every primitive that uses the named texture and records the replacement
// under that sampler's slot. Before a scene graph is present there are no primitives, so the call
// records nothing.
void Model::replaceTextureById(std::uint32_t nameId, Texture* texture) {
  const std::uint32_t count = primitiveCount();
  thread::ScopedLock lock(replacementMutex());
  if (textureReplacements_.count() == 0) textureReplacements_.resize(count);
  for (std::uint32_t i = 0; i < count && i < textureReplacements_.count(); ++i) {
    const Material* material = primitive(i)->material;
    const SamplerSet* samplers = material ? material->pixelSamplers : nullptr;
    for (std::uint64_t s = 0; samplers && s < samplers->count; ++s) {
      const SamplerValue& value = samplers->values[s];
      if (!value.textureName || textureStemId(value.textureName) != nameId) continue;
      SimpleVector<TextureReplacement>& list = textureReplacements_[i];
      TextureReplacement* found = nullptr;
      for (TextureReplacement& r : list)
        if (r.slot == value.slot) found = &r;
      if (found) {
        // One entry per slot: a second replacement overwrites the first. A null texture stays in
        // the list, but binding skips it.
        found->texture = texture;
      } else {
        list.push({nameId, value.slot, texture});
      }
    }
  }
}

void Model::clearTextureReplacements() {
  thread::ScopedLock lock(replacementMutex());
  // Empties the inner lists only; the outer list keeps one entry per primitive.
  for (SimpleVector<TextureReplacement>& list : textureReplacements_) list.clear();
}

Texture* Model::findTextureReplacement(std::uint32_t nameId) const {
  thread::ScopedLock lock(replacementMutex());
  for (const SimpleVector<TextureReplacement>& list : textureReplacements_)
    for (const TextureReplacement& r : list)
      if (r.nameId == nameId) return r.texture;
  return nullptr;
}

void Model::setSamplerTexture(std::uint32_t samplerNameId, Texture* texture) const {
  thread::ScopedLock lock(replacementMutex());
  if (texture) {
    samplerTextures_[samplerNameId] = texture;
  } else {
    // Null removes the entry instead of storing it, so the map holds only real textures.
    samplerTextures_.erase(samplerNameId);
  }
}

void Model::clearSamplerTextures() const {
  thread::ScopedLock lock(replacementMutex());
  samplerTextures_.clear();
}

Texture* Model::samplerTexture(std::uint32_t samplerNameId) const {
  thread::ScopedLock lock(replacementMutex());
  const auto found = samplerTextures_.find(samplerNameId);
  return found == samplerTextures_.end() ? nullptr : found->second;
}

void Model::bindTextureReplacements(RenderContext& context, std::uint32_t index) const {
  thread::ScopedLock lock(replacementMutex());
  if (index < primitiveCount()) {
    // These go first, so a replacement bound below to the same slot wins. The register is looked
    // up in this primitive's own pixel shader, and a name that shader lacks is skipped.
    for (const auto& [nameId, texture] : samplerTextures_) {
      std::int32_t slot = -1;
      if (texture && resourceSlot(*primitive(index), 1, nameId, slot) && slot >= 0 &&
          slot < static_cast<std::int32_t>(platform::d3d11::kSamplerSlots))
        texture->bindPixelStage(context.getContext(), static_cast<std::uint32_t>(slot));
    }
  }
  if (index >= textureReplacements_.count()) return;
  // The slot comes from the pack: one past the stage's sampler slots (a
  // texture binds its sampler at its own slot) is not bound.
  for (const TextureReplacement& r : textureReplacements_[index]) {
    if (r.texture && r.slot >= 0 && r.slot < static_cast<std::int32_t>(platform::d3d11::kSamplerSlots))
      r.texture->bindPixelStage(context.getContext(), static_cast<std::uint32_t>(r.slot));
  }
}

// ---- Light tables and shader queries ----

void Model::buildLightTables() {
  lightBindings_.clear();
  if (!material_) return;
  bool jointTableDone = false;
  for (std::uint32_t i = 0; i < primitiveCount(); ++i) {
    const Primitive& p = *primitive(i);
    if (!jointTableDone && vertexDeclares(p, "jointTable")) {
      jointTableDone = true;
      // Three four-float rows per joint, so 40 joints need 120 elements. The size uses jointCount_
      // as it stands now; the table is created once, for the first vertex shader that declares it.
      if (DataBufferParam* table = material_->createDataBufferParamForUpdate("jointTable", DataBufferParam::kStageVertex))
        table->createTyped(jointCount_ * 3, kFloat4Format);
    }
    const ShaderCodeRecord* pixel = pixelCodeOf(p);
    FragmentShader* shader = fragmentShaderOf(pixel);
    if (!shader || !shader->hasDataSlot(crc32String("LightIndexList"))) continue;
    // Primitives that share a pixel shader record share one binding, so the parameters are created
    // only once for each record.
    const auto [it, fresh] = lightBindings_.try_emplace(pixel);
    if (!fresh) continue;
    it->second.lights = material_->createDataBufferParamForApply("Lights", DataBufferParam::kStagePixel);
    it->second.lightIndexList = material_->createDataBufferParamForApply("LightIndexList", DataBufferParam::kStagePixel);
    resourceSlot(p, 1, crc32String("LightGrid"), it->second.gridSlot);
  }
}

void Model::bindPrimitiveResources(RenderContext& context, std::uint32_t index, bool translucent) const {
  bindTextureReplacements(context, index);
  const Primitive* p = primitive(index);
  const auto it = p ? lightBindings_.find(pixelCodeOf(*p)) : lightBindings_.end();
  RenderManager* render = RenderManager::getInstance();
  // A primitive whose pixel shader has no LightIndexList has no binding and ends here, with its
  // texture replacements already bound.
  if (it == lightBindings_.end() || !render || !render->lightManager_) return;
  render->lightManager_->bindLightGrid(context, it->second.lights, it->second.lightIndexList, it->second.gridSlot,
                                       translucent);
}

bool Model::resolveShaderSlot(ShaderSlotQuery& query) const {
  // A slot of 0 or more counts as already resolved and skips the search. Reset it to a negative
  // value before using the query with another model.
  if (query.slot >= 0) return true;
  return findShaderSlotById(query.nameId, query.stage, query.slot);
}

bool Model::findShaderSlotById(std::uint32_t nameId, std::int32_t stage, std::int32_t& out) const {
  for (std::uint32_t i = 0; i < primitiveCount(); ++i)
    if (resourceSlot(*primitive(i), stage, nameId, out)) return true;
  return false;
}

bool Model::detectHwFog() {
  // One vertex shader with the constant is enough for the whole model, and the search stops there.
  for (std::uint32_t i = 0; i < primitiveCount() && !hwFogEnabled_; ++i)
    if (vertexDeclares(*primitive(i), "MayaHwFogEnabled")) hwFogEnabled_ = true;
  return hwFogEnabled_;
}

bool Model::hasShaderKind(std::uint32_t kind) const {
  if (!sceneGraph_ || !multiMaterial_) return false;
  for (std::uint32_t i = 0; i < primitiveCount(); ++i) {
    const Primitive& p = *primitive(i);
    const ShaderEffect* effect = p.material ? p.material->effect : nullptr;
    // A program for either stage is enough; the kind need not have both a vertex and a pixel
    // program.
    if (effect && (multiMaterial_->getVertexProgram(effect->packId, kind) || multiMaterial_->getPixelProgram(effect->packId, kind)))
      return true;
  }
  return false;
}

}  // namespace ovn
