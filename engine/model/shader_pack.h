#pragma once
// Compiled shader packs (".csp") and the model's table of them.
//
// A pack is a block table (pack_blocks.h) of up to three pairs of shader
// programs in the graphics device's blob format: block 2k is pair k's
// vertex program, block 2k+1 its pixel program. LoadCSP parses it (state 3)
// or fails it (state 4: no data, no pack id, a damaged table, an odd block
// count or more than six blocks); the programs point into the core's file
// data, which the core keeps. A pack's id is the name id of its file name
// without folder and extension, the same as a shader effect's packId.
//
// MultiMaterial (one per model load core) holds a handle per pack that the
// primitives of variation 0 name, keyed by pack id: the model loader
// requests them, waits, then binds every pack to the primitives whose
// effect names it (the pack's sets are made and the material's code
// records point at pair 0). The draw commands bind programs and get their
// constant blocks through it.
//
// Threads: parsing and binding on the loader thread; the per-draw
// operations on the threads recording draws, reading only the table and
// the cores. Unloading a pack releases its shader sets under "ShaderMutex".

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"

namespace platform::d3d11 {
class InputLayout;
}

namespace ovn {

class FragmentShader;
class MaterialBase;
class RenderContext;
class VertexShader;
struct SceneGraph;
struct ShaderPackPrograms;

class LoadCSP : public LoadCore {
public:
  static constexpr std::uint32_t kMaxPairs = 3;
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  struct Program {
    const void* data = nullptr;
    std::uint64_t size = 0;
  };

  // packId from the path's file name without folder and extension.
  explicit LoadCSP(const char* path);
  // Releases one reference of the pack's sets per primitive bound.
  ~LoadCSP() override;

  LoadState process() override;
  // At most six compiled programs of a few hundred KiB each.
  static constexpr std::uint64_t kMaxFileSize = 4ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }
  // Binds the pack to every primitive of variation 0 of graph whose effect
  // names it; false for a null graph, one without variations, or an
  // unparsed pack.
  bool bind(SceneGraph* graph);

  bool parsed() const { return parsed_; }
  std::uint32_t pairCount() const { return pairCount_; }
  std::uint32_t packId() const { return packId_; }
  std::uint64_t bindingCount() const { return bindings_.size(); }
  // Pair k's programs (null data outside the pack or for an absent block).
  Program vertexProgram(std::uint32_t pair) const { return pair < kMaxPairs ? vertexPrograms_[pair] : Program{}; }
  Program pixelProgram(std::uint32_t pair) const { return pair < kMaxPairs ? pixelPrograms_[pair] : Program{}; }
  // The programs as the shader sets take them.
  ShaderPackPrograms programs() const;

private:
  bool parse();

  bool parsed_ = false;
  std::uint32_t pairCount_ = kNone;
  std::uint32_t packId_ = kNone;
  std::vector<std::uint32_t> bindings_;  // one entry (a blend mode) per primitive bound
  Program vertexPrograms_[kMaxPairs];
  Program pixelPrograms_[kMaxPairs];
};

class LH_CSP : public LoadHandle {
public:
  // Shared request of a LoadCSP core; flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;

  // 0xFFFFFFFF without a (pack) core.
  std::uint32_t getPairCount() const;
  const void* getVertexProgram(std::uint32_t pair) const;
  const void* getPixelProgram(std::uint32_t pair) const;
  // The shaders and input layout of the pair's shader sets, or null.
  VertexShader* getVertexShader(std::uint32_t pair) const;
  platform::d3d11::InputLayout* getInputLayout(std::uint32_t pair, std::uint32_t layoutKey) const;
  FragmentShader* getFragmentShader(std::uint32_t pair) const;
  bool bind(SceneGraph* graph) const;
  // The core as a pack, null without one (or for a core of another class).
  LoadCSP* pack() const;
};

class MultiMaterial {
public:
  MultiMaterial() = default;
  // Releases every handle.
  ~MultiMaterial();
  MultiMaterial(const MultiMaterial&) = delete;
  MultiMaterial& operator=(const MultiMaterial&) = delete;

  // One handle per pack id that a primitive of variation 0 names: the
  // effect's file name with the extension "csp", through the loader's path
  // resolver. Nothing for a null graph.
  void requestShaderPacks(const SceneGraph* graph);
  // True while any handle is loading.
  bool isLoading() const;
  // Binds every ready pack to graph, posting "error %s.mdl use old shader"
  // (the model name) for a pack whose path has an old prefix. False, with
  // nothing changed, for a null graph, no packs or while loading; false
  // (allBound clear) when a pack failed or did not bind; true when all bound.
  bool bindShaderPacks(SceneGraph* graph);
  bool isAllBound() const { return allBound_; }
  // MaterialBase::resolvePackParameters of material for every pack, in id
  // order.
  void resolveMaterialParameters(MaterialBase& material) const;
  const std::map<std::uint32_t, LH_CSP>& packs() const { return packs_; }

  const void* getVertexProgram(std::uint32_t id, std::uint32_t pair) const;
  const void* getPixelProgram(std::uint32_t id, std::uint32_t pair) const;
  // Binds the pair's vertex shader with its layout for layoutKey and
  // returns a new constant block; null (nothing bound) when the id, the set
  // or the layout is missing.
  void* applyVertexShader(RenderContext& context, std::uint32_t id, std::uint32_t pair, std::uint32_t layoutKey) const;
  // Binds the pair's fragment shader, returns a new constant block and sets
  // the blend state of blendMode; null when the id or the set is missing.
  void* applyPixelShader(RenderContext& context, std::uint32_t id, std::uint32_t pair, std::uint32_t blendMode) const;
  // Uploads each block to its shader; true whenever id is a pack of the
  // table.
  bool uploadConstants(RenderContext& context, std::uint32_t id, std::uint32_t pair, const void* vertexData,
                       const void* pixelData) const;
  // Hands each block to its shader's release, or frees it without one.
  void releaseConstants(RenderContext& context, std::uint32_t id, std::uint32_t pair, void* vertexData,
                        void* pixelData) const;

private:
  const LH_CSP* find(std::uint32_t id) const;

  std::map<std::uint32_t, LH_CSP> packs_;
  bool allBound_ = false;
};

}  // namespace ovn
