#pragma once
// GPU particles: an emitter whose record has flag1 bit 58 keeps its
// particles on the graphics card, in a ParticleGPU (ParticleGPUEfmdl when
// its image is an effect model). Every attribute is a one-dimensional
// half-float texture of one texel per slot; new particles are spawned on
// the CPU, packed into records and written at a ring cursor; each update
// pass (one pixel per slot) advances all of them; then every slot is drawn
// as an instanced quad or mesh.
//
// Threads: the simulation side (setStepTime, queueParticles, the
// forwarding marks, the life test) runs in the effect update and writes the
// side of the current frame parity; update and draw run on the render
// thread under the draw lock and read the other side. The parity flips once
// per frame at the swap step, so the two never meet. The life clock is kept
// on the simulation side: it counts step time since the last queued
// emission.

#include <cstdint>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/render/resource/texture_surface.h"

namespace platform::d3d11 {
class Buffer;
class Texture1D;
}  // namespace platform::d3d11

namespace ovn {
class RenderContext;
class Texture;
struct EffectData;
struct EffectEmitter;
}  // namespace ovn

namespace ovn::effect {

class EPMGPUResource;

// One freshly spawned particle as the GPU set takes it (160 bytes).
struct GpuParticleRecord {
  float basePosition[4];
  float rotation[4];
  float unused[4];
  float scale[4];
  float angle[4];
  float angleStep[4];
  float speed[4];
  float len;
  float life;  // frames
  float age;   // not uploaded
  std::int32_t colorStartFrame;
  std::int32_t colorFrame;
  std::int32_t alphaStartFrame;
  std::int32_t alphaFrame;
  float textureSpeed;
  float parentRotation[4];  // quaternion
};
static_assert(sizeof(GpuParticleRecord) == 160);

class ParticleGPU {
public:
  static constexpr std::int32_t kDefaultCapacity = 1024;
  static constexpr std::int32_t kMaxCapacity = 16384;

  // One attribute: a 1D texture of capacity_ texels with its shader and
  // target views.
  using Attribute = TextureSurface;
  enum StateTexture : std::uint32_t {
    kEmitPosLife = 0,
    kRotate,
    kMove,
    kDir,
    kAngPlusAnimSpeed,
    kAnimePatternStart,
    kAnimePattern,
    kParentRot,
    kStateTextureCount,
  };
  enum SetTexture : std::uint32_t { kAngLen = 0, kSpeedTime, kScale, kSetTextureCount };
  // The particles of one forwarded step.
  struct Batch {
    std::vector<GpuParticleRecord> records;
    std::int32_t step = 0;
  };
  struct StepList {
    std::uint8_t forwarding = 0;
    std::int32_t stepCount = 0;
    std::vector<Batch> batches;
  };

  // The set of emitter (record epm of effect): capacity from dataSize (0
  // gives 1024, above 16384 gives 16384, each with "gpu particle invalid
  // "max num"").
  ParticleGPU(const EffectData& effect, const EffectEmitter& emitter);
  virtual ~ParticleGPU();
  ParticleGPU(const ParticleGPU&) = delete;
  ParticleGPU& operator=(const ParticleGPU&) = delete;

  // ---- Simulation side ----
  // The step length of this frame; the life clock advances by it.
  void setStepTime(float frames);
  // Appends records: as a batch of the current forwarded step while
  // forwarding, else to this frame's pending records (at most capacity_).
  // The life clock starts again.
  void queueParticles(const std::vector<GpuParticleRecord>& records);
  // Forwarding of n steps: marks this frame's step list; each forwarded
  // step counts one; finishForwarding ends the marking.
  void beginForwarding();
  void countForwardedStep();
  void finishForwarding();
  // The emitter lives on while the clock is below lifeFrames + lifeRandom.
  bool alive() const { return clock_ < endTime_; }

  // ---- Render side ----
  // The other parity's steps: the forwarded passes with their batches,
  // the frame's pass with its pending records, then draw.
  void update(RenderContext& context);
  virtual void draw(RenderContext& context);
  // The update pass: advances every slot by dt frames.
  void executeStep(RenderContext& context, float dt);
  // Writes records at the ring cursor (at most capacity_ of them) and
  // advances it.
  void uploadParticles(RenderContext& context, const std::vector<GpuParticleRecord>& records);

  std::int32_t capacity() const { return capacity_; }
  std::uint32_t writeCursor() const { return writeCursor_; }
  std::int32_t currentSet() const { return currentSet_; }
  std::int32_t blendKind() const { return blendKind_; }
  float clock() const { return clock_; }
  float endTime() const { return endTime_; }
  const Attribute& stateTexture(StateTexture t) const { return stateTextures_[t]; }
  const Attribute& setTexture(std::int32_t set, SetTexture t) const { return stateSets_[set][t]; }
  const std::vector<GpuParticleRecord>& pending(std::uint32_t parity) const { return pendingRecords_[parity & 1]; }
  const StepList& stepList(std::uint32_t parity) const { return forwardSteps_[parity & 1]; }
  // The blend kind of a record's blendKind (1 1, 2 4, 3 2, 4 3, 5 5, 6 6,
  // else 0).
  static std::int32_t blendKindOf(std::int32_t recordKind);

protected:
  // The draw constants, depth, blend and rasterizer state, and the
  // resources both draw kinds share; false when nothing can be drawn.
  bool beginDraw(RenderContext& context, bool model);
  void uploadRing(RenderContext& context, const Attribute& attribute, const void* data, std::uint32_t count,
                  std::uint32_t texelBytes, std::uint32_t staging);

  Attribute stateSets_[2][kSetTextureCount];
  Attribute stateTextures_[kStateTextureCount];
  platform::d3d11::Buffer* executeConstants_ = nullptr;
  platform::d3d11::Buffer* drawConstants_ = nullptr;
  platform::d3d11::Texture1D* stagingTextures_[2] = {};
  const Texture* colorTexture_ = nullptr;
  const Texture* alphaTexture_ = nullptr;
  bool cleared_ = false;
  std::int32_t currentSet_ = 0;
  std::uint32_t writeCursor_ = 0;
  std::int32_t blendKind_ = 0;
  std::vector<GpuParticleRecord> pendingRecords_[2];
  std::int32_t capacity_ = kDefaultCapacity;
  bool is3D_ = false;
  bool antiExposure_ = false;
  float clock_ = 0.0f;
  float endTime_ = 0.0f;
  float stepTime_[2] = {0.0f, 0.0f};  // per parity
  const EffectEmitter* emitter_ = nullptr;
  math::Vector4 emissiveColor_;
  const EPMGPUResource* epmResources_ = nullptr;
  StepList forwardSteps_[2];
};

// The model kind: the record's image is an effect model; every slot draws
// its parts instanced.
class ParticleGPUEfmdl final : public ParticleGPU {
public:
  ParticleGPUEfmdl(const EffectData& effect, const EffectEmitter& emitter) : ParticleGPU(effect, emitter) {}
  void draw(RenderContext& context) override;
};

}  // namespace ovn::effect
