/*
 * Keeps the particles of one emitter in one-row textures, a texel per particle slot, and moves and
 * draws them on the GPU. The simulation side stores step times and new particle records in the
 * half of the double-buffered queues that frameParity() selects, and update consumes the other
 * half. There it replays forwarded steps, runs the frame's own step, writes the new records into
 * the ring of slots and draws. Values that a step both reads and writes exist in two texture sets
 * that swap roles at each step. Sprites and models share beginDraw, which must succeed before
 * anything is drawn.
 */
#include "engine/effect/particle_gpu.h"

#include <cmath>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/value_packing.h"
#include "engine/core/vector_math.h"
#include "engine/effect/effect_draw_list.h"
#include "engine/effect/effect_draw_pass.h"
#include "engine/effect/effect_draw_prepare.h"
#include "engine/effect/effect_emitter.h"
#include "engine/effect/effect_gpu_resource.h"
#include "engine/effect/effect_load.h"
#include "engine/effect/effect_model.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/effect/effect_step.h"
#include "engine/effect/grad_buffer.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/gpu_buffer.h"
#include "engine/render/resource/texture.h"
#include "platform/d3d11/d3d11.h"

namespace ovn::effect {
namespace {

namespace m = math;
namespace d3d = platform::d3d11;

constexpr const char* kInvalidMaxNum = "gpu particle invalid \"max num\"";
// These four constants are bit positions in the record's flag1, passed to flag1Bit; they are not
// masks.
constexpr std::uint32_t kFlag1AntiExposure = 57;
constexpr std::uint32_t kFlag1ExtraBackPass = 44;
constexpr std::uint32_t kFlag1LastPassBack = 45;
constexpr std::uint32_t kFlag1SH = 53;
constexpr std::uint32_t kWideTexel = 8;    // R16G16B16A16_FLOAT
constexpr std::uint32_t kNarrowTexel = 4;  // R16G16_FLOAT
// One graphTextureFormat argument for each state texture, in index order: 2 goes with four halves
// (kWideTexel), 1 with two (kNarrowTexel). An entry must agree with the staging texture that
// uploadParticles uses for that state, because the GPU copy needs compatible formats on both
// sides.
constexpr std::uint32_t kStateFormats[ParticleGPU::kStateTextureCount] = {2, 2, 2, 2, 2, 1, 1, 2};

// The draw constants (272 bytes; the shaders read the first 208).
struct DynamicDataDraw {
  // The order and sizes follow the shader's constant layout: two matrices (128 bytes), four floats
  // (16), three SH vectors (48) and the enable flag with its padding (16) make the 208 bytes that
  // the shaders read. A member inserted before extra shifts everything behind it.
  m::Matrix4 uVPMatrix;
  m::Matrix4 uInvViewMatrix;
  float uAntiExposure;
  float uFogCoef;
  float uSHCoef;
  float uDirectionalLightCoef;
  m::Vector4 uSHCoefR;
  m::Vector4 uSHCoefG;
  m::Vector4 uSHCoefB;
  float uIsEnableSH;
  // Fills the 16-byte register begun by uIsEnableSH, so that extra starts on a register boundary
  // at byte 208.
  float _p[3];
  m::Vector4 extra[4];  // two emitter vectors and the colour with shCoef in w
};
// D3D11 wants constant buffer sizes in multiples of 16; 272 is 17 registers.
static_assert(sizeof(DynamicDataDraw) == 272);

// Makes the intermediate one-row texture that uploadRing fills and copies from. The caller owns
// the returned reference, which the destructor releases. Without a device, or when creation fails,
// the result is null and uploadRing then skips its uploads.
d3d::Texture1D* createStaging(std::uint32_t width, std::uint32_t format) {
  d3d::Device* device = GraphicsContext::currentDevice();
  if (!device) return nullptr;
  d3d::Texture1DDesc desc;
  desc.width = width;
  desc.format = format;
  desc.usage = d3d::kUsageDefault;
  d3d::Texture1D* texture = nullptr;
  if (d3d::failed(device->createTexture1D(desc, nullptr, &texture))) return nullptr;
  return texture;
}

void write4(std::uint16_t* out, float a, float b, float c, float d) {
  out[0] = m::floatToHalf(a);
  out[1] = m::floatToHalf(b);
  out[2] = m::floatToHalf(c);
  out[3] = m::floatToHalf(d);
}

// Replaces a null or not yet ready texture by the white one, so a draw can go on while an image is
// absent. The white texture may itself be null, which is why viewOf and samplerOf test the result
// again.
const Texture* usable(const Texture* texture) {
  return texture && texture->isReady() ? texture : Texture::getWhiteTexture();
}

d3d::ShaderResourceView* viewOf(const Texture* texture) {
  const Texture* t = usable(texture);
  return t ? t->getSurface().shaderResourceView_ : nullptr;
}

d3d::SamplerState* samplerOf(const Texture* texture) {
  const Texture* t = usable(texture);
  return t ? t->getSampler() : nullptr;
}

// A null result is a valid binding: D3D11 takes a null buffer as an empty slot.
d3d::Buffer* constantsOf(const ConstantBufferResource* holder) { return holder ? holder->buffer : nullptr; }

// The exposure response of a colour: see the draw constants.
float exposureResponse(const m::Vector4& color, float exposure) {
  // The brightest channel drives the response. The next line moves a value near zero out to
  // kEpsilon with its sign kept, so a black colour does not end in 0 / 0.
  float largest = std::fmax(color.x, std::fmax(color.y, color.z));
  if (std::fabs(largest) < kEpsilon) largest = largest < 0.0f ? -kEpsilon : kEpsilon;
  const RenderConfig* config = RenderConfig::getInstance();
  const float k = config ? config->effectEmissiveTone[0] : 1.0f;
  float w = config ? config->effectEmissiveTone[1] : 1.0f;
  // Written as a negated comparison so that a NaN is replaced as well as a value that is too
  // small; w is squared and divided by below. The test on exposure catches NaN in the same way.
  if (!(w >= kEpsilon)) w = kEpsilon;
  const float e = exposure >= kEpsilon ? exposure : kEpsilon;
  const float l = k * largest / e;
  // An extended Reinhard curve with white point w, divided by the input brightness to give a gain
  // and then shaped by the power. With no config k and w are 1 and the curve reduces to l: a
  // largest channel of 1 at exposure 1 gives about 1.25, and beginDraw passes the inverse, about
  // 0.8, to the shader.
  return 1.25f * std::pow(l * (1.0f + l / (w * w)) / (1.0f + l) / (largest + 6.103515e-05f), 0.85f);
}

}  // namespace

// Translates the record's numbering into the one setBlendModeAlpha takes. The two differ for 2, 3
// and 4 (2 becomes 4, 3 becomes 2, 4 becomes 3), so a record value must not be passed on directly.
// Unknown values give 0.
std::int32_t ParticleGPU::blendKindOf(std::int32_t recordKind) {
  switch (recordKind) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 2;
    case 4: return 3;
    case 5: return 5;
    case 6: return 6;
    default: return 0;
  }
}

// Creates all GPU objects at a fixed capacity. emitter_, the image textures and epmResources_ are
// borrowed pointers into the emitter and the effect, so both must outlive this object; the
// destructor leaves them alone.
ParticleGPU::ParticleGPU(const EffectData& effect, const EffectEmitter& emitter) : emitter_(&emitter) {
  const NB_EPM& record = *emitter.epm;
  capacity_ = record.dataSize;
  // Every texture width, the ring arithmetic and the instance count depend on capacity_, so it is
  // forced into 1..kMaxCapacity before anything is created. Zero or a negative count becomes the
  // default, a count that is too large becomes the maximum, and both are reported.
  if (capacity_ <= 0 || capacity_ > kMaxCapacity) {
    if (ErrorMessage* list = ErrorMessage::instance_) list->add(kInvalidMaxNum, false, false);
    capacity_ = capacity_ > kMaxCapacity ? kMaxCapacity : kDefaultCapacity;
  }
  is3D_ = record.flag1Bit(kFlag1ThreeD);
  antiExposure_ = record.flag1Bit(kFlag1AntiExposure);
  // The full random share is added, so 60 frames with a random part of 20 give 80.
  endTime_ = static_cast<float>(record.lifeFrames) + static_cast<float>(record.lifeRandom);
  if (record.imageIndex < effect.imageCount && effect.imageSlots) {
    if (const MultiTexture* textures = effect.imageSlots[record.imageIndex].textures) {
      colorTexture_ = &textures->color;
      alphaTexture_ = &textures->alpha;
    }
  }
  executeConstants_ = ovn::createConstantBuffer(16, nullptr);
  drawConstants_ = ovn::createConstantBuffer(sizeof(DynamicDataDraw), nullptr);
  const auto width = static_cast<std::uint32_t>(capacity_);
  // Index 0 serves the four-component textures and index 1 the two-component ones; the last
  // argument of uploadRing selects between them.
  stagingTextures_[0] = createStaging(width, graphTextureFormat(2));
  stagingTextures_[1] = createStaging(width, graphTextureFormat(1));
  blendKind_ = blendKindOf(record.blendKind);
  // Both sets get the same width and format, since each is in turn the input and the target of
  // executeStep.
  for (Attribute* set : {stateSets_[0], stateSets_[1]}) {
    for (std::uint32_t t = 0; t < kSetTextureCount; ++t) set[t].create1D(width, graphTextureFormat(2), nullptr);
  }
  for (std::uint32_t t = 0; t < kStateTextureCount; ++t) {
    stateTextures_[t].create1D(width, graphTextureFormat(kStateFormats[t]), nullptr);
  }
  const float* c2 = record.color2;
  // The fourth component of color2 is an intensity multiplied into the colour: (0.5, 0.5, 1, 4)
  // becomes (2, 2, 4). Only the anti-exposure factor in beginDraw uses the result here.
  emissiveColor_ = m::Vector4{c2[0] * c2[3], c2[1] * c2[3], c2[2] * c2[3], 1.0f};
  if (effect.gpuResources && emitter.epmIndex < effect.epmCount) epmResources_ = &effect.gpuResources[emitter.epmIndex];
}

ParticleGPU::~ParticleGPU() {
  d3d::releaseAndNull(stagingTextures_[0]);
  d3d::releaseAndNull(stagingTextures_[1]);
  d3d::releaseAndNull(executeConstants_);
  d3d::releaseAndNull(drawConstants_);
  for (Attribute& attribute : stateTextures_) attribute.release();
  for (Attribute* set : {stateSets_[0], stateSets_[1]}) {
    for (std::uint32_t t = 0; t < kSetTextureCount; ++t) set[t].release();
  }
}

// ---- Simulation side ----

void ParticleGPU::setStepTime(float frames) {
  const std::uint32_t parity = EffectResourceManager::getInstance() ? EffectResourceManager::getInstance()->frameParity() : 0;
  // Overwrites the time for this parity, while clock_ adds up over calls until queueParticles sets
  // it back to zero. update resets the stored time after use, so a frame in which this is not
  // called again runs no step of its own.
  stepTime_[parity] = frames;
  clock_ += frames;
}

// While forwarding, a batch is stored with the number of steps counted so far, so that update can
// insert it at the right point of the replay. Otherwise the records join the pending list. Either
// way clock_ restarts, even for an empty list.
void ParticleGPU::queueParticles(const std::vector<GpuParticleRecord>& records) {
  const std::uint32_t parity = EffectResourceManager::getInstance() ? EffectResourceManager::getInstance()->frameParity() : 0;
  StepList& steps = forwardSteps_[parity];
  if (steps.forwarding) {
    steps.batches.push_back(Batch{records, steps.stepCount});
  } else {
    std::vector<GpuParticleRecord>& pending = pendingRecords_[parity];
    // The pending list never grows past capacity_, and what does not fit is dropped from the end
    // of the new records. With capacity 100 and 80 pending, 30 new records leave room for 20, so
    // the first 20 are kept.
    const std::size_t room = static_cast<std::size_t>(capacity_) > pending.size() ? capacity_ - pending.size() : 0;
    pending.insert(pending.end(), records.begin(), records.begin() + static_cast<std::ptrdiff_t>(
                                                                        records.size() < room ? records.size() : room));
  }
  clock_ = 0.0f;
}

void ParticleGPU::beginForwarding() {
  const std::uint32_t parity = EffectResourceManager::getInstance() ? EffectResourceManager::getInstance()->frameParity() : 0;
  forwardSteps_[parity].forwarding = 1;
}

// Closes one forwarded step. update uploads a batch only when it replays the step with the batch's
// number, so the records of a step have to be queued before that step is counted: a batch queued
// after two counts carries step 2 and needs the third count.
void ParticleGPU::countForwardedStep() {
  const std::uint32_t parity = EffectResourceManager::getInstance() ? EffectResourceManager::getInstance()->frameParity() : 0;
  ++forwardSteps_[parity].stepCount;
}

void ParticleGPU::finishForwarding() {
  const std::uint32_t parity = EffectResourceManager::getInstance() ? EffectResourceManager::getInstance()->frameParity() : 0;
  // Only the flag is cleared. The counted steps and their batches stay until update replays them,
  // and later records go to the pending list.
  forwardSteps_[parity].forwarding = 0;
}

// ---- Render side ----

void ParticleGPU::uploadRing(RenderContext& context, const Attribute& attribute, const void* data, std::uint32_t count,
                             std::uint32_t texelBytes, std::uint32_t staging) {
  d3d::DeviceContext* device = context.getContext();
  d3d::Texture1D* stage = stagingTextures_[staging];
  if (!device || !stage || !attribute.resource_ || count == 0) return;
  const auto capacity = static_cast<std::uint32_t>(capacity_);
  // All attributes of one upload start at this same slot, because uploadParticles moves
  // writeCursor_ only after the last of them.
  const std::uint32_t cursor = writeCursor_ % capacity;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  const auto span = [&](const std::uint8_t* from, std::uint32_t texels, std::uint32_t at) {
    d3d::Box box;
    box.right = texels;
    device->updateSubresource(stage, 0, &box, from, texels * texelBytes, 0);
    device->copySubresourceRegion(attribute.resource_, 0, at, 0, 0, stage, 0, &box);
  };
  // Splits the upload where the ring ends. With capacity 100, cursor 90 and count 25, 10 texels go
  // to slots 90..99 and the other 15 to slots 0..14. Capping the second part at cursor keeps it
  // from overwriting the first.
  const std::uint32_t first = capacity - cursor < count ? capacity - cursor : count;
  span(bytes, first, cursor);
  if (count > first) span(bytes + std::uint64_t{first} * texelBytes, count - first < cursor ? count - first : cursor, 0);
}

// Writes new particles over the oldest slots of the ring, one texture after another, reusing the
// same two conversion arrays. At most capacity_ records are taken. uploadRing hands the data over
// before it returns, so the arrays can be refilled at once.
void ParticleGPU::uploadParticles(RenderContext& context, const std::vector<GpuParticleRecord>& records) {
  const auto n = static_cast<std::uint32_t>(records.size() < static_cast<std::size_t>(capacity_) ? records.size()
                                                                                                  : capacity_);
  if (n == 0) return;
  std::vector<std::uint16_t> wide(std::size_t{n} * 4);
  std::vector<std::uint16_t> narrow(std::size_t{n} * 2);
  const auto fill = [&](auto&& value) {
    for (std::uint32_t i = 0; i < n; ++i) value(records[i], &wide[std::size_t{i} * 4]);
  };
  const auto fillNarrow = [&](auto&& value) {
    for (std::uint32_t i = 0; i < n; ++i) {
      float a, b;
      value(records[i], a, b);
      narrow[std::size_t{i} * 2] = m::floatToHalf(a);
      narrow[std::size_t{i} * 2 + 1] = m::floatToHalf(b);
    }
  };
  const auto wideTo = [&](const Attribute& attribute) { uploadRing(context, attribute, wide.data(), n, kWideTexel, 0); };
  fill([](const GpuParticleRecord& r, std::uint16_t* out) {
    write4(out, r.basePosition[0], r.basePosition[1], r.basePosition[2], r.life);
  });
  // Emission position with life, and the rotation after it, are not targets of executeStep: what
  // is written here stays until the slot is reused.
  wideTo(stateTextures_[kEmitPosLife]);
  fill([](const GpuParticleRecord& r, std::uint16_t* out) { write4(out, r.rotation[0], r.rotation[1], r.rotation[2], 0.0f); });
  wideTo(stateTextures_[kRotate]);
  fill([](const GpuParticleRecord& r, std::uint16_t* out) { write4(out, r.scale[0], r.scale[1], r.scale[2], 1.0f); });
  // Scale, angle with length, and speed with time go into both sets. Whichever set the next step
  // reads, and whichever the draw reads before it, then holds the new particle.
  wideTo(stateSets_[0][kScale]);
  wideTo(stateSets_[1][kScale]);
  fill([](const GpuParticleRecord&, std::uint16_t* out) { write4(out, 0.0f, 0.0f, 0.0f, 0.0f); });
  // The draw that follows in the same update reads kMove before any step has run for the new
  // particle. Zeroing it removes the value left by the slot's former particle.
  wideTo(stateTextures_[kMove]);
  fill([](const GpuParticleRecord& r, std::uint16_t* out) {
    write4(out, r.angleStep[0], r.angleStep[1], r.angleStep[2], r.textureSpeed);
  });
  wideTo(stateTextures_[kAngPlusAnimSpeed]);
  fill([](const GpuParticleRecord& r, std::uint16_t* out) { write4(out, r.angle[0], r.angle[1], r.angle[2], r.len); });
  wideTo(stateSets_[0][kAngLen]);
  wideTo(stateSets_[1][kAngLen]);
  fill([](const GpuParticleRecord& r, std::uint16_t* out) { write4(out, r.speed[0], r.speed[1], r.speed[2], 0.0f); });
  wideTo(stateSets_[0][kSpeedTime]);
  wideTo(stateSets_[1][kSpeedTime]);
  // Frame numbers are stored as halves, which represent whole numbers exactly only up to 2048.
  fillNarrow([](const GpuParticleRecord& r, float& a, float& b) {
    a = static_cast<float>(r.colorStartFrame);
    b = static_cast<float>(r.alphaStartFrame);
  });
  uploadRing(context, stateTextures_[kAnimePatternStart], narrow.data(), n, kNarrowTexel, 1);
  fillNarrow([](const GpuParticleRecord& r, float& a, float& b) {
    a = static_cast<float>(r.colorFrame);
    b = static_cast<float>(r.alphaFrame);
  });
  // Starts the current pattern frames at the record's own values; from the next step on
  // executeStep writes this texture.
  uploadRing(context, stateTextures_[kAnimePattern], narrow.data(), n, kNarrowTexel, 1);
  fill([](const GpuParticleRecord& r, std::uint16_t* out) {
    write4(out, r.parentRotation[0], r.parentRotation[1], r.parentRotation[2], r.parentRotation[3]);
  });
  wideTo(stateTextures_[kParentRot]);
  // Moved once for the whole batch, so the texels of one particle share a slot in every texture.
  // With capacity 100, a cursor of 90 and 25 records lead to 15.
  writeCursor_ = (writeCursor_ + n) % static_cast<std::uint32_t>(capacity_);
}

// Advances all slots by dt in one pixel pass. It replaces the bound targets, viewport and shader
// state, so the caller must save and restore what it still needs, as update does.
void ParticleGPU::executeStep(RenderContext& context, float dt) {
  EffectResourceManager* resources = EffectResourceManager::getInstance();
  d3d::DeviceContext* device = context.getContext();
  if (!resources || !device) return;
  // Swapped before the views are collected: the set written last becomes the input and the other
  // the target, as a texture cannot be both in one draw. Afterwards currentSet_ names the newest
  // state, which is the one beginDraw binds.
  currentSet_ ^= 1;
  const Attribute* previous = stateSets_[currentSet_ ^ 1];
  const Attribute* next = stateSets_[currentSet_];
  // Padded to four floats to fill the 16 bytes that executeConstants_ was created with.
  const float execute[4] = {dt, emitter_ ? emitter_->drawCopy.scale : 1.0f, 0.0f, 0.0f};
  if (executeConstants_) device->updateSubresource(executeConstants_, 0, nullptr, execute, 0, 0);
  context.setCullMode(1);
  context.setFillMode(3);
  context.setDepthClipEnable(false);
  context.commitRenderStates();
  resources->updateShader().bind(context, nullptr);
  d3d::ShaderResourceView* inputs[6] = {previous[kAngLen].shaderResourceView_,
                                        previous[kSpeedTime].shaderResourceView_,
                                        stateTextures_[kAngPlusAnimSpeed].shaderResourceView_,
                                        previous[kScale].shaderResourceView_,
                                        stateTextures_[kAnimePatternStart].shaderResourceView_,
                                        stateTextures_[kParentRot].shaderResourceView_};
  d3d::RenderTargetView* targets[6] = {next[kAngLen].renderTargetView_,
                                       next[kSpeedTime].renderTargetView_,
                                       next[kScale].renderTargetView_,
                                       stateTextures_[kMove].renderTargetView_,
                                       stateTextures_[kDir].renderTargetView_,
                                       stateTextures_[kAnimePattern].renderTargetView_};
  // Targets first: a view still bound as a target cannot be read.
  device->omSetRenderTargets(6, targets, nullptr);
  device->psSetShaderResources(0, 6, inputs);
  d3d::Buffer* buffers[2] = {epmResources_ ? constantsOf(epmResources_->gpuConstants) : nullptr, executeConstants_};
  device->psSetConstantBuffers(0, 2, buffers);
  if (GraphicsDevice* graphics = GraphicsDevice::getInstance()) graphics->setSampler(context, 0, 0);
  // The viewport is capacity_ pixels wide and one high, so each pixel of the pass is one particle
  // slot. The four strip vertices have no vertex buffer or input layout behind them.
  const d3d::Viewport viewport{0.0f, 0.0f, static_cast<float>(capacity_), 1.0f, 0.0f, 1.0f};
  device->rsSetViewports(1, &viewport);
  const float factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  device->omSetBlendState(resources->updateBlendState(), factor, 0xFFFFFFFFu);
  device->iaSetInputLayout(nullptr);
  device->iaSetPrimitiveTopology(d3d::kTopologyTriangleStrip);
  device->draw(4, 0);
  d3d::ShaderResourceView* noViews[6] = {};
  d3d::RenderTargetView* noTargets[6] = {};
  // The textures just written are read next, by the draw or by another step. D3D11 refuses a
  // shader view of a resource that is still bound as a target, so inputs and targets are both
  // unbound here.
  device->psSetShaderResources(0, 6, noViews);
  device->omSetRenderTargets(6, noTargets, nullptr);
  // The context's cache no longer knows what is bound.
  context.markAllDirty();
}

// Runs the queued work of one frame and then draws, even when no step ran. Nothing is consumed if
// the resource manager or the device context is absent, so the queues stay as they are.
void ParticleGPU::update(RenderContext& context) {
  EffectResourceManager* resources = EffectResourceManager::getInstance();
  d3d::DeviceContext* device = context.getContext();
  if (!resources || !device) return;
  // The simulation side fills the half named by frameParity(); taking the other one keeps this
  // method off the lists being filled.
  const std::uint32_t q = resources->frameParity() ^ 1u;
  if (!cleared_) {
    // Positions and times start at zero in every slot.
    std::vector<std::uint16_t> zeros(static_cast<std::size_t>(capacity_) * 4, 0);
    // A count equal to the capacity covers the whole ring wherever the cursor stands, and leaves
    // the cursor in place. The life stored beside the position becomes zero too. Both sets of
    // kSpeedTime are cleared because the first step reads one and writes the other.
    uploadRing(context, stateTextures_[kEmitPosLife], zeros.data(), static_cast<std::uint32_t>(capacity_), kWideTexel, 0);
    uploadRing(context, stateSets_[0][kSpeedTime], zeros.data(), static_cast<std::uint32_t>(capacity_), kWideTexel, 0);
    uploadRing(context, stateSets_[1][kSpeedTime], zeros.data(), static_cast<std::uint32_t>(capacity_), kWideTexel, 0);
    cleared_ = true;
  }
  // The steps below bind their own targets and viewport, so the caller's are kept here and put
  // back before the draw.
  d3d::RenderTargetView* color = context.getColorTarget();
  d3d::DepthStencilView* depth = context.getDepthTarget();
  std::uint32_t viewportCount = 1;
  d3d::Viewport viewport{};
  device->rsGetViewports(&viewportCount, &viewport);

  StepList& steps = forwardSteps_[q];
  const float step = stepTime_[q];
  // Replays the forwarded steps, each with this frame's step time. A batch is uploaded after the
  // step it was tagged with, so its first movement comes from the step that follows. Three counted
  // steps and a nonzero time give four passes, counting the frame's own below.
  for (std::int32_t k = 0; k < steps.stepCount; ++k) {
    executeStep(context, step);
    for (const Batch& batch : steps.batches) {
      if (batch.step == k) uploadParticles(context, batch.records);
    }
  }
  steps.forwarding = 0;
  steps.stepCount = 0;
  steps.batches.clear();
  stepTime_[q] = 0.0f;
  // With a zero step time the pass is skipped and the pending records stay queued for a later
  // update of the same parity. Otherwise they are uploaded after the pass, so new particles are
  // first drawn at their starting state.
  if (std::fabs(step) > kEpsilon) {
    executeStep(context, step);
    uploadParticles(context, pendingRecords_[q]);
    pendingRecords_[q].clear();
  }
  context.setTargets(color ? 1 : 0, &color, depth);
  if (viewportCount > 0) device->rsSetViewports(1, &viewport);
  draw(context);
}

// Fills the draw constants and binds all state that sprites and models share. On false nothing has
// been bound and the caller must not draw. Without a screen it goes on with identity matrices and
// an exposure of 1.
bool ParticleGPU::beginDraw(RenderContext& context, bool model) {
  EffectResourceManager* resources = EffectResourceManager::getInstance();
  d3d::DeviceContext* device = context.getContext();
  Screen* screen = context.getScreen();
  if (!resources || !device || !emitter_) return false;
  const EffectDrawList* list = getEffectDrawList(-1);
  DynamicDataDraw block{};
  block.uVPMatrix = block.uInvViewMatrix = m::matrixIdentity();
  float exposure = 1.0f;
  if (screen) {
    const RenderCamera& camera = screen->getRenderCamera(list ? list->screenMode_ : 0);
    block.uVPMatrix = m::matrixMultiply(camera.viewMatrix_, camera.projMatrix_);
    block.uInvViewMatrix = camera.invViewMatrix_;
    exposure = screen->exposure_.load(std::memory_order_relaxed);
  }
  block.uAntiExposure = antiExposure_ ? 1.0f / exposureResponse(emissiveColor_, exposure) : 1.0f;
  const RenderConfig* config = RenderConfig::getInstance();
  // The added epsilon keeps a configured coefficient of 0 from reaching the shader as exactly 0.
  block.uFogCoef = (config ? config->effectFogCoef : 1.0f) + kEpsilon;
  block.uSHCoef = emitter_->shCoef;
  block.uDirectionalLightCoef = emitter_->directionalLightCoef;
  block.uSHCoefR = emitter_->shBlock[0];
  block.uSHCoefG = emitter_->shBlock[1];
  block.uSHCoefB = emitter_->shBlock[2];
  // SH lighting needs both the global setting and the record's flag; with no config it is off.
  block.uIsEnableSH = config && config->effectSHEnable && emitter_->epm->flag1Bit(kFlag1SH) ? 1.0f : 0.0f;
  block.extra[0] = emitter_->shBlock[3];
  block.extra[1] = emitter_->shBlock[4];
  block.extra[2] = m::Vector4{emitter_->drawCopy.color.x, emitter_->drawCopy.color.y, emitter_->drawCopy.color.z,
                              emitter_->epm->shCoef};
  if (drawConstants_) device->updateSubresource(drawConstants_, 0, nullptr, &block, 0, 0);

  context.setDepthState(true, d3d::kComparisonLessEqual, false);
  context.setCullMode(1);
  context.setFillMode(3);
  GraphicsDevice::setBlendModeAlpha(context, static_cast<std::uint32_t>(blendKind_), d3d::kBlendOne,
                                    d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd);
  context.setDepthBias(math::truncateSaturated(emitter_->drawCopy.depthBias), 0.0f, 0.0f);
  context.commitRenderStates();
  (model ? resources->modelShader() : resources->spriteShader()).bind(context, model ? resources->modelInputLayout() : nullptr);

  d3d::ShaderResourceView* vertexInputs[12] = {stateTextures_[kEmitPosLife].shaderResourceView_,
                                               stateTextures_[kRotate].shaderResourceView_,
                                               stateSets_[currentSet_][kScale].shaderResourceView_,
                                               stateSets_[currentSet_][kAngLen].shaderResourceView_,
                                               stateSets_[currentSet_][kSpeedTime].shaderResourceView_,
                                               stateTextures_[kMove].shaderResourceView_,
                                               stateTextures_[kDir].shaderResourceView_,
                                               nullptr,
                                               nullptr,
                                               stateTextures_[kAnimePattern].shaderResourceView_,
                                               stateTextures_[kParentRot].shaderResourceView_,
                                               nullptr};
  // Slots 7, 8 and 11 stay null for graphs the record does not have; a shader that reads an empty
  // slot gets zero in D3D11.
  if (epmResources_) {
    if (epmResources_->colorGraphTexture) vertexInputs[7] = epmResources_->colorGraphTexture->surface.shaderResourceView_;
    if (epmResources_->emissiveGraphTexture) {
      vertexInputs[8] = epmResources_->emissiveGraphTexture->surface.shaderResourceView_;
    }
    if (epmResources_->uvGraphTexture) vertexInputs[11] = epmResources_->uvGraphTexture->surface.shaderResourceView_;
  }
  // Only models are given slot 11, the UV graph; for sprites the slot is left untouched.
  device->vsSetShaderResources(0, model ? 12 : 11, vertexInputs);
  d3d::Buffer* buffers[3] = {resources->sceneConstants().buffer(),
                             epmResources_ ? constantsOf(epmResources_->gpuConstants) : nullptr, drawConstants_};
  device->vsSetConstantBuffers(0, 3, buffers);
  device->psSetConstantBuffers(0, 3, buffers);
  GraphicsDevice* graphics = GraphicsDevice::getInstance();
  d3d::SamplerState* vertexSamplers[2] = {graphics ? graphics->getSampler(0) : nullptr,
                                          graphics ? graphics->getSampler(1) : nullptr};
  device->vsSetSamplers(0, 2, vertexSamplers);

  // Pixel stage: the image's textures (sprites), then depth, gradient, fog.
  GradBufferArray* gradient =
      emitter_->effect && emitter_->effect->gradBuffers ? &emitter_->effect->gradBuffers[emitter_->epmIndex] : nullptr;
  d3d::ShaderResourceView* depthView = screen ? screen->getDepthCopyView() : nullptr;
  // Falls back to the white texture when the emitter has no ramp. isReady tells only that the
  // texture was created, and nothing here bakes it, so its texels have to be uploaded before this
  // draw.
  d3d::ShaderResourceView* gradientView =
      gradient && gradient->isReady() ? gradient->texture().getSurface().shaderResourceView_ : viewOf(nullptr);
  // The scene's fog image is not held by the render configuration: the
  // default texture for every blend kind.
  d3d::ShaderResourceView* fogView = viewOf(nullptr);
  // Models start at slot 1 because slot 0 takes the material texture of each part, bound in
  // ParticleGPUEfmdl::draw. Depth, gradient and fog are therefore in slots 1 to 3 for models and 2
  // to 4 for sprites.
  if (model) {
    d3d::ShaderResourceView* views[3] = {depthView, gradientView, fogView};
    device->psSetShaderResources(1, 3, views);
  } else {
    d3d::ShaderResourceView* views[5] = {viewOf(colorTexture_), viewOf(alphaTexture_), depthView, gradientView, fogView};
    device->psSetShaderResources(0, 5, views);
    d3d::SamplerState* samplers[2] = {samplerOf(colorTexture_), samplerOf(alphaTexture_)};
    device->psSetSamplers(0, 2, samplers);
  }
  d3d::SamplerState* defaults[2] = {graphics ? graphics->getSampler(3) : nullptr, graphics ? graphics->getSampler(3) : nullptr};
  device->psSetSamplers(2, 2, defaults);
  device->iaSetPrimitiveTopology(model ? d3d::kTopologyTriangleList : d3d::kTopologyTriangleStrip);
  return true;
}

// Draws a four-vertex strip for every slot, filled or not, since no count of living particles is
// kept here: a capacity of 100 gives 100 instances. The strip has no vertex buffer; the particle
// data comes from the textures bound by beginDraw.
void ParticleGPU::draw(RenderContext& context) {
  if (!beginDraw(context, false)) return;
  context.getContext()->iaSetInputLayout(nullptr);
  context.getContext()->drawInstanced(4, static_cast<std::uint32_t>(capacity_), 0, 0);
  context.markAllDirty();
}

// Draws the first model of the record's image once per slot through instancing. The model is
// looked up before beginDraw, so an absent image or model returns without changing any state.
void ParticleGPUEfmdl::draw(RenderContext& context) {
  const NB_EPM* record = emitter_ ? emitter_->epm : nullptr;
  const EffectData* effect = emitter_ ? emitter_->effect : nullptr;
  if (!record || !effect || record->imageIndex >= effect->imageCount || !effect->imageSlots) return;
  EffectModelObject** models = effect->imageSlots[record->imageIndex].models;
  EffectModel* model = models && models[0] ? models[0]->effectModel() : nullptr;
  const EffectModelData* data = model ? model->modelData() : nullptr;
  EffectResourceManager* resources = EffectResourceManager::getInstance();
  if (!data || !resources || !beginDraw(context, true)) return;
  d3d::DeviceContext* device = context.getContext();
  model->updateNodeMatricesIdentity();
  const auto capacity = static_cast<std::uint32_t>(capacity_);
  // Bounded by the matrix count as well as the node count, because the node index also reads
  // nodeMatrices().
  for (std::uint32_t n = 0; n < data->header.nodeCount && n < model->nodeMatrices().count(); ++n) {
    const EffectModelNode& node = data->nodes()[n];
    for (std::int32_t p = 0; p < node.pairCount && p < EffectModelNode::kMaxPairs; ++p) {
      // A pair holds a material index first and a part index second.
      const EffectModelMaterial& material = data->materials()[node.pairs[p][0]];
      const EffectModelPart& part = data->parts()[node.pairs[p][1]];
      if (part.indexCount == 0 || !part.indexBuffer() || !part.vertexBuffer()) continue;
      d3d::ShaderResourceView* texture = viewOf(material.texture);
      device->psSetShaderResources(0, 1, &texture);
      DataPerModelDrawBuffer block{};
      block.uNodeMatrix = model->nodeMatrices()[n];
      std::memcpy(block.uMaterialDiffuse, material.diffuse, sizeof block.uMaterialDiffuse);
      std::memcpy(block.uMaterialSpecular, material.specular, sizeof block.uMaterialSpecular);
      std::memcpy(block.uMaterialAmbient, material.ambient, sizeof block.uMaterialAmbient);
      if (resources->modelDrawConstants().resource) {
        updateBuffer(resources->modelDrawConstants().resource, context, &block);
        d3d::Buffer* buffer = resources->modelDrawConstants().resource->buffer;
        // Slot 3 follows the three buffers that beginDraw bound to slots 0 to 2, which stay in
        // place for all parts.
        device->vsSetConstantBuffers(3, 1, &buffer);
      }
      GraphicsDevice::setIndexBuffer(context, part.indexBuffer(), d3d::kFormatR16Uint);
      GraphicsDevice::setVertexBuffers(context, part.vertexBuffer());
      // The cull mode differs between passes, so the render states are committed again before each
      // draw.
      const auto pass = [&](std::uint32_t cull) {
        context.setCullMode(cull);
        context.commitRenderStates();
        device->drawIndexedInstanced(part.indexCount, capacity, 0, 0, 0);
      };
      // Each part is drawn three or four times. With neither flag the cull modes are 2, 3, 1; with
      // kFlag1ExtraBackPass alone 2, 3, 3, 1; with both flags 2, 3, 3, 3. As blending accumulates,
      // the number and order of the passes affect the picture.
      pass(2);
      pass(3);
      if (record->flag1Bit(kFlag1ExtraBackPass)) pass(3);
      pass(record->flag1Bit(kFlag1LastPassBack) ? 3 : 1);
    }
  }
  context.markAllDirty();
}

}  // namespace ovn::effect
