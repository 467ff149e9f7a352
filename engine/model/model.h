#pragma once
// ovn::Model: the run-time object of one drawable model.
//
// It owns the load handle of a model pack and, once the pack has loaded,
// set-up turns the pack's data into what a draw needs: a state record per
// primitive and the visibility switches made by the "_before"/"_after"
// naming convention, the textures the materials name, the owner's texture
// pointers and per-primitive texture replacements, and the joint and light
// tables the shaders expect. The primitives of a model are those of the
// first variation of the main scene graph; every per-primitive table is
// indexed by position in that list.
//
// Threads: everything runs on the thread that updates the owner, except the
// texture-replacement lists, which the render thread reads one frame later;
// they are guarded by one mutex shared by all models.

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/geometry.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"
#include "engine/model/model_pack.h"
#include "engine/render/resource/texture.h"

namespace ovn {

class BlendShapeInfo;
class BlendVertexBuffer;
class MaterialBase;
class MindowsFolder;
class MultiMaterial;
class Node;
class RenderCamera;
class RenderContext;
class SceneConditions;
struct SceneGraph;
struct Primitive;
struct ShaderCodeRecord;
class DataBufferParam;

// The per-primitive state the draw commands consult.
struct PrimitiveState {
  std::uint8_t shown = 1;
  std::uint8_t shownInShadow = 1;
  std::uint8_t noShadow = 0;
  std::uint8_t trigger = 0;
  std::uint8_t triggerSelected = 0;
  std::uint32_t nameId = 0;  // name id of the reduced primitive name
};

// Primitives named <name>_before (on-list) and <name>_after (off-list):
// turning the switch on shows the on-list and hides the off-list.
struct VisibilitySwitch {
  std::string name;
  SimpleVector<std::uint32_t> onPrimitives;
  SimpleVector<std::uint32_t> offPrimitives;
};

struct TextureReplacement {
  std::uint32_t nameId = 0;  // name id of the lower-case file stem replaced
  std::int32_t slot = -1;    // pixel-shader slot of the sampler naming it
  Texture* texture = nullptr;
};

struct LightBufferBinding {
  DataBufferParam* lights = nullptr;
  DataBufferParam* lightIndexList = nullptr;
  std::int32_t gridSlot = -1;
};

// A shader resource looked up by name id: stage 0 vertex, 1 pixel; slot -1
// until resolved.
struct ShaderSlotQuery {
  std::uint32_t nameId = 0;
  std::int32_t stage = 1;
  std::int32_t slot = -1;
};

class Model {
public:
  Model();
  virtual ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // ---- Loading and set-up ----
  bool load(const char* path, bool stepwise);
  bool loadShared(const char* path, bool stepwise, bool shared);
  void assign(const LoadHandle& other);
  bool loadSync(const char* path);
  // Advances the set-up: true while the model is pending, false once it is
  // ready (state 3), also when the pack failed to load.
  bool setup();
  void release();
  void setTextureMap(const std::map<std::uint32_t, Texture>& map);
  // With shadowBuffers_ set and castsShadow_ clear: gives the pack the
  // shadow buffers it lacks (LH_Model::rebuildShadowBuffers), then scans the
  // shadow names. Set-up calls it.
  void rebuildShadowBuffers();
  void setMaterial(MaterialBase* material);
  // Kinds 0, 1 and 2, only with a compiled-shader table.
  void setShaderSet(std::int32_t kind);
  // The owner's frame step (frameTime seconds), after its animation: once
  // set up, textures handed over by setTextureMap are finished as their
  // files arrive, as set-up finishes the ones it waits for.
  void update(float frameTime);

  // ---- Transform queries ----
  // True exactly when the primitive has no matrix of its own (out identity).
  bool primitiveMatrix(std::uint32_t index, const math::Matrix4* palette, math::Matrix4& out) const;
  bool primitiveMatrix(std::uint32_t index, math::Matrix4& out) const { return primitiveMatrix(index, jointPalette_, out); }
  void refreshJointCount();
  std::int32_t primitiveJointIndex(std::uint32_t index) const;
  void setWorldMatrixKeepScale(const math::Matrix4& m);
  void setScale(const math::Vector4& scale);

  // Kind 0: a bool item per visibility switch; 1: "CullingRate" and
  // "DrawBoundingSphere"; 2: "CHARA LIGHT POW". Through the debug window's
  // hooks; nothing without them.
  void addDebugItems(std::int32_t kind, MindowsFolder* folder);

  // ---- Primitive states and visibility switches ----
  void buildVisibilitySwitches();
  bool setVisibilitySwitch(std::uint32_t switchId, bool on);
  bool setVisibilitySwitchByName(const char* name, bool on);
  void setAllVisibilitySwitches(bool on);
  bool visibilitySwitchState(const char* name) const;
  const char* visibilitySwitchName(std::uint32_t index) const;
  bool isPrimitiveShown(std::uint32_t index) const;
  bool setPrimitiveShown(std::uint32_t index, bool shown, bool alsoShadow);
  bool setPrimitivesShownByNameId(std::uint32_t nameId, bool shown, bool alsoShadow);
  bool isPrimitiveShownInShadow(std::uint32_t index) const;
  void setPrimitiveShownInShadow(std::uint32_t index, bool shown);
  bool isPrimitiveNoShadow(std::uint32_t index) const;
  bool isPrimitiveTrigger(std::uint32_t index) const;
  bool isPrimitiveTriggerSelected(std::uint32_t index) const;
  void scanShadowNames();
  void selectTriggerPrimitives(bool on, const char* const* names, std::uint32_t count);
  std::int32_t findPrimitiveByName(const char* name) const;
  // Copies the name with its NUL into out (outSize bytes, cut to fit);
  // false, with nothing written, when out of range or no room.
  bool primitiveName(std::uint32_t index, char* out, std::size_t outSize) const;
  static void onDebugSwitchChanged(void* model, void* valueAddress);

  // ---- Nodes (model_nodes.cpp) ----
  // The first node of the main scene graph's node tree, depth first (a
  // node, its children, then its next sibling), whose name is name (the
  // same text) or whose name's name id is nameId; null without a tree, for
  // a null name or an id of 0, and when no node matches.
  Node* findNode(const char* name) const;
  Node* findNodeByHash(std::uint32_t nameId) const;

  // ---- Textures, replacements, light tables ----
  bool requestTextures();
  bool copySamplerFrom(Texture* target, const char* pattern) const;
  void sizeTextureSlots();
  void setAllPrimitiveTextures(Texture* a, Texture* b);
  void setPrimitiveTextures(std::uint32_t index, Texture* a, Texture* b);
  void clearPrimitiveTextures();
  void setModelTexture(std::uint32_t index, Texture* texture);
  Texture* primitiveTextureA(std::uint32_t index) const;
  Texture* primitiveTextureB(std::uint32_t index) const;
  bool modelTexturesReady() const;
  Texture* modelTexture(std::uint32_t index) const;
  void replaceTexture(const char* name, Texture* texture);
  void replaceTextureById(std::uint32_t nameId, Texture* texture);
  void clearTextureReplacements();
  Texture* findTextureReplacement(std::uint32_t nameId) const;
  void bindTextureReplacements(RenderContext& context, std::uint32_t index) const;
  void buildLightTables();
  // The primitive's texture replacements, then its light grid when its pixel
  // shader has a light binding.
  void bindPrimitiveResources(RenderContext& context, std::uint32_t index, bool translucent) const;
  bool resolveShaderSlot(ShaderSlotQuery& query) const;
  bool findShaderSlotById(std::uint32_t nameId, std::int32_t stage, std::int32_t& out) const;
  bool detectHwFog();
  bool hasShaderKind(std::uint32_t kind) const;
  // The lower-case file stem's name id, as replacements key textures.
  static std::uint32_t textureStemId(const char* name);
  // Binds texture (not owned; null removes it) to the pixel sampler whose
  // name id is samplerNameId in every primitive that declares it, when its
  // texture replacements are bound. Kept under the replacement mutex: the
  // model's lighting material sets them on the render threads.
  void setSamplerTexture(std::uint32_t samplerNameId, Texture* texture) const;
  void clearSamplerTextures() const;
  Texture* samplerTexture(std::uint32_t samplerNameId) const;

  // ---- Bounds, view tests and debug bounds (model_bounds.cpp) ----
  // The whole model's sphere from its primitives' spheres (each through its
  // primitive world matrix): centre the mean of their centres, radius the
  // largest distance to a primitive's centre plus its radius. Primitives
  // without a bounds record take no part; none at all gives all zero.
  void computeBoundingSphere(math::Vector4& out) const;
  // The primitive's sphere or oriented box through its primitive world
  // matrix; all zero out of range or without the primitive's bounds record.
  // A null box does nothing.
  void primitiveBoundingSphere(std::uint32_t index, math::Vector4& out) const;
  void primitiveBox(std::uint32_t index, math::OrientedBox* out) const;
  void primitiveAabb(std::uint32_t index, math::AlignedBox& out) const;
  // The sphere centre of centerPrimitive_ in the primitive's own space (w 0);
  // zero when that index is not a primitive.
  void centerPoint(math::Vector4& out) const;
  // False without a scene graph; true with alwaysInView_ or without a
  // camera. Models bound to joints by name pass when one primitive does;
  // others test boundingSphere_ through the model world matrix.
  bool isInView(const RenderCamera* camera) const;
  // True when "FlustumCulling" is off, the model is skinned, there is no
  // camera or the primitive has no bounds record; false out of range;
  // otherwise the frustum's oriented-box test of primitiveBox.
  bool isPrimitiveInView(std::uint32_t index, const RenderCamera* camera) const;
  // With "DrawAllBoundingSph" or drawBoundingSphere_: the model's sphere in
  // red and every primitive's box in blue.
  void drawDebugBounds() const;
  // worldMatrix_, after the root joint's palette matrix for a skinned model
  // (unless boundsIgnoreRootJoint_ or rootJoint_ < 0).
  math::Matrix4 modelWorldMatrix() const;
  // The primitive's own matrix (when it has one) then worldMatrix_, after
  // the palette's first matrix for a skinned model (unless
  // boundsIgnoreRootJoint_).
  math::Matrix4 primitiveWorldMatrix(std::uint32_t index) const;

  // ---- Blend shapes (blend_shape.cpp) ----
  // Groups the targets of blendTargetGraph_ into records (set-up).
  void buildBlendShapes();
  // Record index, null outside blendShapes_.
  BlendShapeInfo* blendShapeInfo(std::uint32_t index) const;
  // The buffer of the first slot of a ready record whose base has that name
  // id; null when none (the mesh pass then draws the primitive's own).
  BlendVertexBuffer* blendVertexBuffer(std::uint32_t primitiveNameId) const;
  std::uint32_t blendShapeCount() const { return blendShapes_.count(); }
  // Deletes every record with its buffers (release).
  void releaseBlendShapes();

  // ---- Combining models (model_combine.cpp) ----
  // Replaces the geometry of every primitive by the union of the matching
  // primitives of the sources, source j placed by matrices[j]: false once
  // combined; true, with nothing changed, on an argument mismatch, a model
  // still pending, or sources whose variations, primitive counts or
  // materials do not match this model's. The combined geometry is this
  // model's own copy of its primitives (records, bytes and buffers), which
  // primitive and variationPrimitive answer from then on; the pack, and
  // every other model drawing it, keep theirs. Like set-up, it runs while
  // the model is not being drawn.
  bool combineFrom(Model* const* sources, std::uint32_t count, const math::Matrix4* matrices,
                   std::uint32_t matrixCount);
  // Frees the combined copies (release): the model draws the pack's
  // primitives again.
  void releaseCombinedGeometry();
  // Primitive index of variation variation as this model draws it: its
  // combined copy, else the pack's; null out of range.
  Primitive* variationPrimitive(std::uint32_t variation, std::uint32_t index) const;

  // ---- Drawing (model_draw.cpp) ----
  // This frame's commands through ModelDraw: the debug bounds, the
  // statistics, the shadow (drawShadow_ with castsShadow_), then, when the
  // model is in view of the calling thread's screen camera, the character
  // mask (drawCharaMask_ with castsShadow_, when the render settings ask
  // for it) and, once set up with drawEnabled_, the meshes. Nothing without
  // a scene graph or without ModelDraw.
  void draw(float sortKey);
  // wasInView_ = inView_; inView_ = the view test against camera.
  bool updateInView(const RenderCamera* camera);

  // ---- Read by the draw commands and the owner ----
  std::int32_t setupState() const { return setupState_; }
  std::uint32_t primitiveCount() const;
  // Primitive index of the first variation as this model draws it (see
  // combineFrom); null out of range.
  Primitive* primitive(std::uint32_t index) const { return variationPrimitive(0, index); }
  const std::map<std::uint32_t, Texture>& textures() const { return textures_; }
  const std::map<const ShaderCodeRecord*, LightBufferBinding>& lightBindings() const { return lightBindings_; }
  std::uint32_t switchCount() const { return static_cast<std::uint32_t>(switches_.size()); }

  // Loading and set-up
  LH_Model handle_;
  std::int32_t setupState_ = 0;
  // Views into the loaded pack (owned by the load handle).
  SceneGraph* sceneGraph_ = nullptr;
  SceneGraph* blendTargetGraph_ = nullptr;
  MultiMaterial* multiMaterial_ = nullptr;
  std::int32_t shaderSet_ = 0;
  SceneConditions* sceneConditions_ = nullptr;
  const std::uint8_t* boneTree_ = nullptr;
  std::uint32_t boneTreeSize_ = 0;
  const std::uint8_t* animSkeleton_ = nullptr;
  MaterialBase* material_ = nullptr;

  // Transform and joints
  math::Matrix4 worldMatrix_;
  const math::Matrix4* jointPalette_ = nullptr;
  const math::Matrix4* anchorJoint_ = nullptr;

  // Switches and per-model draw parameters
  bool drawEnabled_ = true;
  bool skinned_ = false;
  bool jointsBound_ = false;
  bool skipPrimitiveCulling_ = false;
  bool hwFogEnabled_ = false;
  bool alwaysInView_ = false;
  bool useOverrideTexture_ = false;
  bool useAnchorJoint_ = false;
  bool shadowBuffers_ = false;
  bool castsShadow_ = false;
  bool drawShadow_ = false;
  // drawOffsetShadow (ModelDraw) queues the shadow into the offset-shadow
  // layer while this is set.
  bool drawOffsetShadow_ = false;
  // The texture the mesh pass binds to pixel slot 15 while
  // useOverrideTexture_ is set (not owned; drawn only once ready).
  Texture* overrideTexture_ = nullptr;
  bool drawNoShadowPrimitives_ = true;
  bool boundsIgnoreRootJoint_ = false;
  bool drawBoundingSphere_ = false;
  bool drawCharaMask_ = false;
  bool maskOpaque_ = false;
  float maskColor_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float maskAlpha_ = 1.0f;
  std::int32_t maskMode_ = 0;
  bool triggerSelectOn_ = false;
  const char* const* triggerNames_ = nullptr;
  bool alphaDepthPass_ = false;
  bool texturesRequested_ = false;
  // setTextureMap gave textures that update still has to finish.
  bool texturesPending_ = false;
  // The model asks for the per-model material: its owner binds one
  // (setMaterial) only while this is set.
  bool wantsMaterial_ = true;
  float charaLightPower_ = 1.0f;
  // Character lighting read by the lighting material: the switch (off: the
  // scene's default SH), the centre-joint switch with the offset it lights
  // at (model space), the switch that lights at the position the draw
  // passes, and the light mask (the margin the character light's volumes
  // are widened by for this model).
  bool charaLightEnabled_ = true;
  // Set while the model is the render configuration's character-light target.
  std::uint8_t lightTargetMark_ = 0;
  bool charaLightUseCenterJoint_ = false;
  math::Vector4 charaLightJointOffset_{};
  bool charaLightUseExternalPosition_ = false;
  float charaLightMask_ = 0.5f;
  std::int32_t centerPrimitive_ = -1;
  std::uint32_t jointCount_ = 64;
  std::uint32_t forcedJointCount_ = 0;

  // Tables built by set-up, statistics and view state
  std::map<const ShaderCodeRecord*, LightBufferBinding> lightBindings_;
  SimpleVector<PrimitiveState> primitiveStates_;
  std::map<std::uint32_t, VisibilitySwitch> switches_;
  SimpleVector<Texture*> primitiveTexturesA_;
  SimpleVector<Texture*> primitiveTexturesB_;
  SimpleVector<Texture*> modelTextures_;
  SimpleVector<SimpleVector<TextureReplacement>> textureReplacements_;
  mutable std::map<std::uint32_t, Texture*> samplerTextures_;  // replacement mutex
  float cullingRate_ = 0.0f;
  std::uint32_t fileSize_ = 0;
  std::uint32_t textureBytes_ = 0;
  std::map<std::uint32_t, Texture> textures_;
  math::Vector4 boundingSphere_{};
  std::int32_t rootJoint_ = 0;
  bool inView_ = false;
  bool wasInView_ = false;
  bool frontFaceCull_ = false;
  SimpleVector<BlendShapeInfo*> blendShapes_;  // owned
  struct CombinedGeometry;
  CombinedGeometry* combinedGeometry_ = nullptr;  // owned; see combineFrom

private:
  void bindJointsByName();
};

}  // namespace ovn
