#pragma once
// MaterialBase: the per-model supplier of the shader constants that do not
// come from the model file (matrices, lights, shadow values and whatever a
// derived material computes each frame).
//
// It keeps a parameter table (params: name id, size, and where the value
// lives: a byte offset in the per-context parameter buffer, or an outside
// address), one parameter buffer per render context that draws with it (a
// layer sub-thread of any screen), per-primitive overrides and feature
// flags, and named
// GPU data buffers ("apply" buffers its owner binds itself, "update"
// buffers applyUpdateBuffers binds before each draw).
//
// At load time buildClusterParams and resolvePackParameters give every
// uniform of the model's shader sets (shader_variant_sets.h) the index of
// the parameter that supplies it (providerIndex); a set is resolved once,
// by the first material that reaches it, and a uniform without a provider
// stops the pass there. At draw time the commands call the hooks and write
// the parameters straight from the context's buffer into the shaders'
// constant blocks. A shader set is named here by its program's blob: a
// code record's bytecode or a compiled pack program.
//
// Feature flags of a primitive, from the names its shaders declare: 1
// "ShadowWVPXf" (vertex) or "Light0ShadowBias" (pixel), 2 "ProjectionMapXf",
// 4 "jointTable", 8 "SHCoefficientsAR", 16 "iLightDir", 32 "iLightDir1",
// 64 "shadowOffset" (vertex only, the last three of the vertex list also
// pixel where stated).
//
// Threads: load-time operations on the thread that sets the model up;
// uniformParam from the layer sub-threads at once (lock-free lookup, the
// first use of a context under the process-wide material mutex); the other
// draw-time operations on those threads with their own context.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/matrix.h"

namespace ovn {

class DataBufferParam;
class LH_CSP;
class Model;
class RenderContext;
struct Material;
struct SceneGraph;

class MaterialBase {
public:
  struct MaterialParam {
    std::uint32_t nameId;
    std::uint32_t size;  // bytes
    std::uint8_t external;
    // A byte offset in the per-context buffer, or the value's address when
    // external.
    std::uint64_t location;
  };
  struct ClusterParam {
    std::map<std::uint32_t, std::array<std::uint8_t, 16>> overrides;
    std::uint32_t features = 0;
  };

  MaterialBase();
  // Frees the cluster params, the groups, the context buffers and the data
  // buffer params.
  virtual ~MaterialBase();
  MaterialBase(const MaterialBase&) = delete;
  MaterialBase& operator=(const MaterialBase&) = delete;

  // ---- Hooks (empty here; a derived material fills them) ----
  virtual void update(float deltaTime);
  virtual void prepareRender(RenderContext& context);
  virtual void beginMeshDraw(RenderContext& context, const Model* model, const math::Matrix4* world,
                             const math::Matrix4* jointMatrices, const void* camera, const math::Vector4* anchorOffset);
  virtual void beginDepthDraw(RenderContext& context, const Model* model, const math::Matrix4* world,
                              const math::Matrix4* jointMatrices, const void* camera);
  virtual void setMeshMatrix(RenderContext& context, const math::Matrix4& view, const math::Matrix4& projection,
                             const math::Matrix4& meshWorld);
  virtual void reservedHook6() {}
  virtual void endMeshDraw(RenderContext& context, const Material* material, const void* vertexBinding,
                           const void* pixelBinding);
  virtual void reservedHook8() {}
  virtual bool reservedQuery9() const { return false; }
  // The names buildClusterParams marks in vertex sets; the base's nameMap.
  virtual const std::map<std::uint32_t, std::uint32_t>& parameterNameMap() const { return nameMap; }

  // ---- Data buffers ----
  DataBufferParam* createDataBufferParamForApply(const char* name, std::uint32_t stage);
  DataBufferParam* createDataBufferParamForUpdate(const char* name, std::uint32_t stage);

  // ---- Load time ----
  // Cluster params (one per primitive of variation 0), feature flags,
  // material groups and provider resolution of every primitive's sets;
  // false when it stopped early (a missing set or provider).
  bool buildClusterParams(const SceneGraph& graph);
  // Provider resolution of every pair's sets of the pack; false when it
  // stopped early.
  bool resolvePackParameters(const LH_CSP& pack);

  // ---- Draw time ----
  // The context's parameter buffer (uniformSize bytes), made at its first
  // use; null when it cannot be allocated.
  void* uniformParam(RenderContext& context);
  // Binds the update buffers to the shaders that declare them.
  void applyUpdateBuffers(RenderContext& context, const void* vertexBinding, const void* pixelBinding);
  // Every resolved uniform of the sets from its parameter (the vertex set's
  // shared constants from their values) into the given blocks.
  void writeParameters(RenderContext& context, void* vertexData, const void* vertexBinding, void* pixelData,
                       const void* pixelBinding);
  bool hasPrimitiveOverrides(std::uint32_t i) const;
  // Primitive i's overrides into the uniforms of their name id.
  void writePrimitiveOverrides(RenderContext& context, std::uint32_t i, void* vertexData, const void* vertexBinding,
                               void* pixelData, const void* pixelBinding);
  // The value address of the parameter of that name id that a uniform of
  // the sets takes (pixel first), or null.
  const void* findParameter(RenderContext& context, std::uint32_t nameId, const void* vertexBinding,
                            const void* pixelBinding);
  void clearMaterialGroups();

  std::uint64_t uniformSize = 0;
  std::vector<MaterialParam> params;
  // The per-context buffers, newest first. An entry never changes once
  // published, so the lookup reads the list without a lock.
  struct ContextBuffer {
    const RenderContext* key;
    void* buffer;
    ContextBuffer* next;
  };
  std::atomic<ContextBuffer*> contextBuffers{nullptr};
  std::vector<ClusterParam> clusterParams;
  std::int32_t clusterCount = 0;
  std::map<std::uint32_t, std::uint32_t> nameMap;
  std::vector<DataBufferParam*> updateBuffers;
  std::vector<DataBufferParam*> applyBuffers;
  std::map<std::uint32_t, std::vector<std::int32_t>> materialGroups;
  std::int32_t features = -1;

private:
  // The address of parameter index in buffer, null when it lies outside.
  const void* parameterValue(std::uint32_t index, const void* buffer, std::uint32_t bytes) const;
};

}  // namespace ovn
