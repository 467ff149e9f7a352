/*
 * Collects effect geometry as indexed triangle strips and draws it from dynamic Direct3D 11
 * buffers, together with the shader sets used for it. Strips are appended to the staging buffers
 * of the current slot; EffShaders then selects a unit, uploads vertices and flushes a batch's
 * indices. Between beginDirect and endDirect the staging cursors point into mapped device memory,
 * so appends land there without a second copy. Upload counts record how far each device buffer is
 * filled and decide between a discard and a no-overwrite map. resetDrawBuffers closes direct
 * writing, clears those counts and moves to the next slot, in that order.
 */
#include "engine/effect/effect_draw_buffer.h"

#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/effect/effect_shaders.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/shader_object.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

EffectDrawBuffer* drawBuffer = nullptr;
EffShaders* effShaders = nullptr;
EffExShaders* effExShaders = nullptr;

void overflowNotice() {
  if (ErrorMessage* list = ErrorMessage::instance_) list->add(kBufferOverflowNotice, true, false);
}


// Maps buffer (discard when from is 0, else no-overwrite) and writes the
// bytes [from, to) of source at the same offset; false when the map fails.
bool writeRange(RenderContext& context, d3d::Buffer* buffer, const void* source, std::uint32_t from, std::uint32_t to) {
  d3d::DeviceContext* device = context.getContext();
  if (!device || !buffer || !source) return false;
  d3d::MappedSubresource mapped;
  // A discard gives new storage with undefined contents, so it is right only when writing starts
  // at byte 0. No-overwrite keeps the earlier bytes, which draws already issued may still read,
  // and relies on the caller touching only bytes from the given offset on.
  const std::uint32_t type = from == 0 ? d3d::kMapWriteDiscard : d3d::kMapWriteNoOverwrite;
  if (d3d::failed(device->map(buffer, 0, type, 0, &mapped)) || !mapped.data) return false;
  // The offset applies to both sides, so source is the start of the staging memory, not of the new
  // part. The end must not be below the start, since the unsigned difference would wrap.
  std::memcpy(static_cast<std::uint8_t*>(mapped.data) + from, static_cast<const std::uint8_t*>(source) + from, to - from);
  device->unmap(buffer, 0);
  return true;
}

// Maps buffer for writing from byte from on (a discard from 0, else
// no-overwrite); null when the map fails.
std::uint8_t* mapFrom(d3d::DeviceContext* device, d3d::Buffer* buffer, std::uint32_t from) {
  d3d::MappedSubresource mapped;
  const std::uint32_t type = from == 0 ? d3d::kMapWriteDiscard : d3d::kMapWriteNoOverwrite;
  if (d3d::failed(device->map(buffer, 0, type, 0, &mapped))) return nullptr;
  // This is the start of the buffer, not byte from: callers add the offset themselves.
  return static_cast<std::uint8_t*>(mapped.data);
}

// Points staging's writes at mapped (the device buffer of the same
// capacity) from its used count on, after the bytes [uploaded, used) it
// holds that the device buffer lacks; uploaded becomes what it covers.
template <class T>
void redirect(EffectBuffer<T>& staging, std::uint8_t* mapped, std::uint32_t& uploaded) {
  // For a 4-byte T with 10 elements used and 24 bytes uploaded, bytes 24 to 39 are copied,
  // uploaded becomes 40 and the cursor points at element 10 of the mapped memory.
  const std::uint32_t bytes = staging.used_ * static_cast<std::uint32_t>(sizeof(T));
  if (uploaded < bytes) {
    std::memcpy(mapped + uploaded, reinterpret_cast<const std::uint8_t*>(staging.base_) + uploaded, bytes - uploaded);
  }
  uploaded = bytes;
  // Only the cursor moves. The used count is the same in both places, which lets endDirect find
  // the staging position again from base_ and used_.
  staging.cursor_ = reinterpret_cast<T*>(mapped) + staging.used_;
}

template <class T>
void destroyShaders(T** shaders, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) memory::destroyTagged(shaders[i]);
}

}  // namespace

// Returns null without a device, for a size of 0 or above 32 bits (byteWidth could not hold it),
// or when creation fails. Dynamic usage with CPU write access is what the discard and no-overwrite
// maps need.
d3d::Buffer* createEffectDynamicBuffer(std::uint64_t bytes, std::uint32_t bindFlags) {
  d3d::Device* device = GraphicsContext::currentDevice();
  if (!device || bytes == 0 || bytes > 0xFFFFFFFFu) return nullptr;
  d3d::BufferDesc desc;
  desc.byteWidth = static_cast<std::uint32_t>(bytes);
  desc.usage = d3d::kUsageDynamic;
  desc.bindFlags = bindFlags;
  desc.cpuAccessFlags = d3d::kCpuAccessWrite;
  d3d::Buffer* buffer = nullptr;
  if (d3d::failed(device->createBuffer(desc, nullptr, &buffer))) return nullptr;
  return buffer;
}

// ---- EffectBuffer ----

template <class T>
bool EffectBuffer<T>::allocate(std::int32_t count) {
  // A buffer is allocated once: a second call returns false and keeps the memory it has.
  if (base_ || count <= 0) return false;
  base_ = static_cast<T*>(memory::allocateZeroedFrom(static_cast<std::uint64_t>(count), sizeof(T), "EffectBuffer",
                                                      memory::getCurrentAllocator()));
  if (!base_) return false;
  capacity_ = count;
  reset();
  return true;
}

template <class T>
void EffectBuffer<T>::push(const T* elements, std::uint32_t count) {
  // Drops the whole block silently when it does not fit, never a part of it. The append path
  // checks the room beforehand so that it can report the refusal.
  if (!base_ || !fits(count)) return;
  // During direct writing the cursor lies in mapped device memory, so this copy is then the upload
  // itself.
  std::memcpy(cursor_, elements, std::size_t{count} * sizeof(T));
  cursor_ += count;
  used_ += count;
}

template <class T>
bool EffectBuffer<T>::hasRoom(std::uint32_t count) const {
  // Same test as fits, but a refusal also posts the overflow notice.
  if (fits(count)) return true;
  overflowNotice();
  return false;
}

template <class T>
void EffectBuffer<T>::release() {
  // Frees through base_, since the cursor may be anywhere in the buffer or in mapped memory.
  memory::release(base_);
  base_ = cursor_ = nullptr;
  capacity_ = 0;
  used_ = 0;
}

// The member templates are defined only in this source file, so another element type needs its own
// instantiation here to link.
template class EffectBuffer<EffectVertex>;
template class EffectBuffer<std::uint32_t>;
template class EffectBuffer<std::uint16_t>;

// ---- EffectDrawBuffer ----

bool EffectDrawBuffer::create() {
  if (drawBuffer) return true;
  EffectDrawBuffer* buffer = memory::createTagged<EffectDrawBuffer>("EffectDrawBuffer", memory::getCurrentAllocator());
  if (!buffer) return false;
  // All slots are allocated before the pointer is published, so get never returns a buffer with
  // only some of its staging memory.
  for (std::uint32_t s = 0; s < kSlots; ++s) {
    if (!buffer->vertices_[s].allocate(kVertexCapacity) || !buffer->life_[s].allocate(kLifeCapacity) ||
        !buffer->indices_[s].allocate(kIndexCapacity)) {
      memory::destroyTagged(buffer);
      return false;
    }
  }
  drawBuffer = buffer;
  return true;
}

void EffectDrawBuffer::destroyAll() {
  // endDirect has to come first: it resets cursors inside the draw buffer that is destroyed next,
  // and a map left open would keep pointers to it.
  if (effShaders) effShaders->endDirect();
  memory::destroyTagged(drawBuffer);
}

// The argument is ignored; there is a single draw buffer.
EffectDrawBuffer* EffectDrawBuffer::get(std::int32_t) { return drawBuffer; }

void EffectDrawBuffer::beginBatch() {
  // Has to run before beginDirect, which writes indices directly only if this start still equals
  // the index cursor.
  batchIndexStart_ = indices().cursor_;
  // This is the number of indices used before the batch. The batch's own length is the later used
  // count minus this value.
  batchIndexCount_ = indices().used_;
  // The first strip of a batch starts on its own, because the batch is drawn separately from what
  // precedes it.
  joinSuppressed_ = true;
}

void EffectDrawBuffer::endBatch() {
  batchIndexStart_ = nullptr;
  batchIndexCount_ = 0;
}

void EffectDrawBuffer::nextFrame() {
  // No map outlives the slot it writes.
  if (effShaders) effShaders->endDirect();
  slot_ = (slot_ + 1) % kSlots;
  vertices_[slot_].reset();
  life_[slot_].reset();
  indices_[slot_].reset();
  batchIndexStart_ = nullptr;
}

bool EffectDrawBuffer::refuseStrip() {
  overflowNotice();
  ++droppedStrips_;
  return false;
}

// Adds one strip to the current slot, joined to the previous strip of the batch by triangles
// without area so that one draw covers them all. Room in every buffer concerned is tested before
// the first write, so a refused strip leaves nothing behind. fill writes exactly count life words
// at the pointer it is given.
template <class Fill>
[[gnu::always_inline]] inline bool EffectDrawBuffer::append(const EffectVertex* vertices, std::uint32_t count, bool withLife, Fill fill,
                              const std::uint16_t* color) {
  EffectBuffer<EffectVertex>& v = this->vertices();
  EffectBuffer<std::uint16_t>& i = indices();
  EffectBuffer<std::uint32_t>& l = life();
  const std::uint32_t c = v.used_;
  const bool join = !joinSuppressed_;
  // The count is rounded up to even, so each strip starts at an even index position. Winding
  // alternates along a triangle strip, and an odd start would turn the next strip's faces around.
  // A joined strip of 4 vertices takes 4 + 2 + 0 = 6 indices; a first strip of 5 takes 5 + 0 + 1 =
  // 6.
  const std::uint32_t indexCount = count + (join ? 2u : 0u) + (count & 1u);
  if (count == 0 || !v.fits(count) || (withLife && !l.fits(count)) || !i.fits(indexCount)) return refuseStrip();
  // Vertex numbers of a slot stay below its capacity, so they fit 16 bits.
  std::uint16_t* out = i.cursor_;
  // Repeats the last vertex before this strip and the first of this one. With 4 vertices used, a
  // joined quad writes 3, 4, 4, 5, 6, 7; the triangles across the seam have repeated corners and
  // cover no pixels.
  if (join) {
    *out++ = static_cast<std::uint16_t>(c - 1);
    *out++ = static_cast<std::uint16_t>(c);
  }
  for (std::uint32_t k = 0; k < count; ++k) *out++ = static_cast<std::uint16_t>(c + k);
  // An odd strip repeats its last vertex: 3 vertices from number 0 on give 0, 1, 2, 2.
  if (count & 1u) *out++ = static_cast<std::uint16_t>(c + count - 1);
  i.cursor_ = out;
  i.used_ += indexCount;
  if (color) {
    // Each vertex whole, then its colour: one pass over the staged copy.
    EffectVertex* staged = v.cursor_;
    for (std::uint32_t k = 0; k < count; ++k) {
      std::memcpy(&staged[k], &vertices[k], sizeof(EffectVertex));
      std::memcpy(staged[k].color, color, sizeof staged[k].color);
    }
    v.cursor_ += count;
    v.used_ += count;
  } else {
    v.push(vertices, count);
  }
  if (withLife) {
    fill(l.cursor_);
    l.cursor_ += count;
    l.used_ += count;
  }
  // Cleared only once a strip is in: a refused first strip must not make
  // the next one join to a vertex of another batch (or to index -1).
  joinSuppressed_ = false;
  return true;
}

// Takes one life word per vertex; a null life adds vertices and indices only and leaves the life
// buffer as it was.
bool EffectDrawBuffer::appendStrip(const EffectVertex* vertices, const std::uint32_t* life, std::uint32_t count) {
  return append(
      vertices, count, life != nullptr,
      [&](std::uint32_t* out) { std::memcpy(out, life, std::size_t{count} * sizeof(std::uint32_t)); }, nullptr);
}

// Gives every vertex of the strip the same life word. A non-null colour replaces the one in each
// copied vertex, and the caller's vertices stay unchanged.
bool EffectDrawBuffer::appendStrip(const EffectVertex* vertices, std::uint32_t life, std::uint32_t count,
                                   const std::uint16_t* color) {
  const auto strip = [&](std::uint32_t n) {
    return append(
        vertices, n, true,
        [&](std::uint32_t* out) {
          for (std::uint32_t k = 0; k < n; ++k) out[k] = life;
        },
        color);
  };
  // Sprites are four vertices: their own straight-line copy.
  return count == 4 ? strip(4) : strip(count);
}

// ---- Variants ----

std::int32_t spriteVariantIndex(const bool features[8]) {
  // Entry n sets bit n, giving 0 to 255: features 0, 2 and 3 give 1 + 4 + 8 = 13.
  std::int32_t index = 0;
  for (std::int32_t bit = 0; bit < 8; ++bit) {
    if (features[bit]) index |= 1 << bit;
  }
  return index;
}

// ---- EffShaders ----

EffShaders::~EffShaders() {
  // Open maps are closed while the device buffers still exist; they are released at the end.
  endDirect();
  for (ShaderProgram*& unit : units_) memory::destroyTagged(unit);
  for (d3d::InputLayout*& layout : layouts_) {
    GraphicsDevice::releaseInputLayout(layout);
    layout = nullptr;
  }
  destroyShaders(vertexShaders_, kVertexShaders);
  destroyShaders(fragmentShaders_, kUnits);
  d3d::releaseAndNull(vertexBuffer_);
  d3d::releaseAndNull(lifeBuffer_);
  d3d::releaseAndNull(indexBuffer_);
}

// Many units share one vertex shader: only unit bits 0, 2, 3 and 4 matter, with 3 and 4 taken
// together. Unit 13 (bits 0, 2 and 3) gives 1 + 2 + 4 = 7, and unit 16 gives 4. The result is
// always 0 to 7.
std::int32_t EffShaders::vertexShaderOf(std::int32_t unit) {
  return (unit & 1) + 2 * ((unit >> 2) & 1) + 4 * (((unit >> 3) | (unit >> 4)) & 1);
}

// Vertex shaders and layouts come first because the units refer to them. It stops at the first
// failure and leaves what exists in the members, for the destructor to clear.
bool EffShaders::createShaders() {
  memory::MemoryAllocator* allocator = memory::getCurrentAllocator();
  for (std::int32_t i = 0; i < kVertexShaders; ++i) {
    const effect_shaders::Blob blob = effect_shaders::spriteVertexShader(static_cast<std::uint32_t>(i));
    vertexShaders_[i] = memory::createTagged<VertexShader>("effect::VertexShader", allocator, i, blob.data, blob.size);
    if (!vertexShaders_[i] || !vertexShaders_[i]->create()) return false;
    std::uint32_t count = 0;
    // Bit 2 of the shader index is the one vertexShaderOf sets for unit bits 3 and 4, so those
    // units get the other input layout.
    const d3d::InputElementDesc* layout = effect_shaders::spriteLayout((i & 4) != 0, &count);
    layouts_[i] = GraphicsDevice::createInputLayout(layout, count, blob.data, blob.size);
    if (!layouts_[i]) return false;
  }
  for (std::int32_t k = 0; k < kUnits; ++k) {
    const effect_shaders::Blob blob = effect_shaders::spriteFragmentShader(static_cast<std::uint32_t>(k));
    fragmentShaders_[k] = memory::createTagged<FragmentShader>("effect::FragmentShader", allocator, k, blob.data, blob.size);
    if (!fragmentShaders_[k] || !fragmentShaders_[k]->create()) return false;
    const std::int32_t v = vertexShaderOf(k);
    units_[k] = memory::createTagged<ShaderProgram>("EffShaderUnitList", allocator, k, vertexShaders_[v], layouts_[v],
                                                    fragmentShaders_[k]);
    if (!units_[k]) return false;
  }
  // Device buffers have the staging capacities, so any range valid in staging is valid at the same
  // offset here. Life words take 4 bytes and indices 2.
  vertexBuffer_ = createEffectDynamicBuffer(std::uint64_t{EffectDrawBuffer::kVertexCapacity} * sizeof(EffectVertex),
                                      d3d::kBindVertexBuffer);
  lifeBuffer_ = createEffectDynamicBuffer(std::uint64_t{EffectDrawBuffer::kLifeCapacity} * 4, d3d::kBindVertexBuffer);
  indexBuffer_ = createEffectDynamicBuffer(std::uint64_t{EffectDrawBuffer::kIndexCapacity} * 2, d3d::kBindIndexBuffer);
  resetUploads();
  return vertexBuffer_ && lifeBuffer_ && indexBuffer_;
}

ShaderProgram* EffShaders::selectVariant(RenderContext& context, std::int32_t blend, const bool features[8]) {
  return selectUnit(context, blend, spriteVariantIndex(features));
}

ShaderProgram* EffShaders::selectUnit(RenderContext& context, std::int32_t blend, std::int32_t index) {
  ShaderProgram* program = unit(index);
  // Stored even when null, so a failed selection does not leave the previous program as the
  // current one.
  currentUnit_ = program;
  currentVariant_ = index;
  if (!program) return nullptr;
  program->setBlendMode(context, blend);
  program->bind(context);
  return program;
}

void EffShaders::resetUploads() {
  // Counts of 0 make the next map of each buffer a discard. No direct write may be open here,
  // since endDirect would set the counts again.
  vertexUploaded_ = lifeUploaded_ = indexUploaded_ = 0;
  uploadContext_ = nullptr;
  placedContext_ = nullptr;
}

// Maps the device buffers so that the following appends write straight into them. False means
// nothing was redirected and the batch goes through staging and uploadVertices as usual. Only an
// immediate context qualifies, and only one direct write can be open at a time; a true result has
// to be matched by endDirect before the draw.
bool EffShaders::beginDirect(RenderContext& context, EffectDrawBuffer& buffer, bool life) {
  placedContext_ = nullptr;
  d3d::DeviceContext* device = context.getContext();
  if (directContext_ || !device || device->getType() != d3d::kContextImmediate || !vertexBuffer_ ||
      (life && !lifeBuffer_)) {
    return false;
  }
  EffectBuffer<EffectVertex>& v = buffer.vertices();
  EffectBuffer<std::uint32_t>& l = buffer.life();
  // The device buffers hold the capacities staging was made with.
  if (!v.base_ || v.capacity_ != EffectDrawBuffer::kVertexCapacity ||
      (life && (!l.base_ || l.capacity_ != EffectDrawBuffer::kLifeCapacity))) {
    return false;
  }
  if (device != uploadContext_) {
    vertexUploaded_ = lifeUploaded_ = indexUploaded_ = 0;
    uploadContext_ = device;
  }
  std::uint8_t* vertices = mapFrom(device, vertexBuffer_, vertexUploaded_);
  if (!vertices) return false;
  std::uint8_t* lives = life ? mapFrom(device, lifeBuffer_, lifeUploaded_) : nullptr;
  if (life && !lives) {
    // Nothing written: the flush uploads as a staged batch's would.
    device->unmap(vertexBuffer_, 0);
    return false;
  }
  // Elements staged earlier but not yet uploaded are copied first, so the device buffer has no gap
  // before the direct ones.
  redirect(v, vertices, vertexUploaded_);
  if (life) redirect(l, lives, lifeUploaded_);
  directContext_ = device;
  directVertices_ = &v;
  directLife_ = life ? &l : nullptr;
  // The batch's indices go where its flush would copy them, after the
  // uploaded ones: that is at most their staging place (every index staged
  // before the batch was staged once), so the staging checks bound it.
  EffectBuffer<std::uint16_t>& i = buffer.indices();
  if (i.base_ && i.capacity_ == EffectDrawBuffer::kIndexCapacity && buffer.batchIndexStart_ == i.cursor_ &&
      indexUploaded_ / 2 <= i.used_) {
    // Indices are optional here: if this map fails, they stay in staging and flush copies them,
    // while vertices are still written directly.
    if (std::uint8_t* indices = mapFrom(device, indexBuffer_, indexUploaded_)) {
      // Unlike the vertices, indices go to the upload position, where flush will bind the buffer.
      // With 120 bytes uploaded and 100 indices used, writing starts at index 60, not 100.
      i.cursor_ = reinterpret_cast<std::uint16_t*>(indices + indexUploaded_);
      directIndices_ = &i;
      placedFrom_ = i.used_;
    }
  }
  return true;
}

void EffShaders::endDirect() {
  // Makes the call harmless when no direct write is open, so teardown and frame changes can call
  // it without asking.
  if (!directContext_) return;
  directContext_->unmap(vertexBuffer_, 0);
  EffectBuffer<EffectVertex>& v = *directVertices_;
  // Counts everything used as uploaded. The staging memory never received the direct bytes, and
  // this count keeps uploadVertices from copying that range out of it.
  vertexUploaded_ = v.used_ * static_cast<std::uint32_t>(sizeof(EffectVertex));
  v.cursor_ = v.base_ + v.used_;
  if (EffectBuffer<std::uint32_t>* l = directLife_) {
    directContext_->unmap(lifeBuffer_, 0);
    lifeUploaded_ = l->used_ * 4u;
    l->cursor_ = l->base_ + l->used_;
  }
  if (EffectBuffer<std::uint16_t>* i = directIndices_) {
    directContext_->unmap(indexBuffer_, 0);
    // With 100 indices used at the start and 130 now, 30 were placed. flush accepts the placement
    // only for that same count and context.
    placedCount_ = i->used_ - placedFrom_;
    placedContext_ = directContext_;
    i->cursor_ = i->base_ + i->used_;
  }
  directContext_ = nullptr;
  directVertices_ = nullptr;
  directLife_ = nullptr;
  directIndices_ = nullptr;
}

// Brings the device buffers up to date and binds them. The pointers and count cover the slot from
// its first vertex, not just one batch, because indices are vertex numbers within the slot.
void EffShaders::uploadVertices(RenderContext& context, const EffectVertex* vertices, const std::uint32_t* life,
                                std::uint32_t count) {
  d3d::DeviceContext* device = context.getContext();
  if (!device) return;
  if (device != uploadContext_) {
    // Another command list: it may not write over what it did not discard.
    vertexUploaded_ = lifeUploaded_ = indexUploaded_ = 0;
    uploadContext_ = device;
  }
  const std::uint32_t vertexBytes = count * static_cast<std::uint32_t>(sizeof(EffectVertex));
  // Only the missing tail is written: with 8 vertices uploaded and a count of 12, vertices 8 to 11
  // are copied. After a direct batch nothing is missing and only the binding remains.
  if (vertexUploaded_ < vertexBytes) {
    // A failed map leaves the count unchanged, so a later call tries the same range again.
    if (!writeRange(context, vertexBuffer_, vertices, vertexUploaded_, vertexBytes)) return;
    vertexUploaded_ = vertexBytes;
  }
  const std::uint32_t stride = sizeof(EffectVertex);
  const std::uint32_t offset = 0;
  device->iaSetVertexBuffers(0, 1, &vertexBuffer_, &stride, &offset);
  if (!life) return;
  const std::uint32_t lifeBytes = count * 4u;
  if (lifeUploaded_ < lifeBytes) {
    if (!writeRange(context, lifeBuffer_, life, lifeUploaded_, lifeBytes)) return;
    lifeUploaded_ = lifeBytes;
  }
  const std::uint32_t lifeStride = 4;
  // Life words are a second vertex stream in input slot 1, read with the same vertex number as
  // slot 0.
  device->iaSetVertexBuffers(1, 1, &lifeBuffer_, &lifeStride, &offset);
}

// Draws one batch as a triangle strip; vertices have to be uploaded and bound before it. Returns
// false with nothing drawn for null or empty indices, a missing context or buffer, too little
// room, or a failed map.
bool EffShaders::flush(RenderContext& context, const std::uint16_t* indices, std::uint32_t count) {
  // Indices a direct batch wrote serve its own flush only, at the upload
  // count they were written after.
  bool placed = placedContext_ && placedContext_ == context.getContext() && placedCount_ == count;
  // Cleared before any early return, so a placement cannot be taken up by a later batch.
  placedContext_ = nullptr;
  if (!indices || count == 0) return false;
  d3d::DeviceContext* device = context.getContext();
  if (!device || !indexBuffer_) return false;
  if (device != uploadContext_) {
    vertexUploaded_ = lifeUploaded_ = indexUploaded_ = 0;
    uploadContext_ = device;
    placed = false;
  }
  // Computed in 64 bits so that a large count cannot wrap past the capacity test. With 120 bytes
  // uploaded, 30 indices end at byte 180.
  const std::uint64_t end = std::uint64_t{indexUploaded_} + std::uint64_t{count} * 2;
  if (end > std::uint64_t{EffectDrawBuffer::kIndexCapacity} * 2) return false;
  context.beginEvent("EffShaders::flush()");
  bool mappedOk = placed;
  if (!placed) {
    d3d::MappedSubresource mapped;
    const std::uint32_t type = indexUploaded_ == 0 ? d3d::kMapWriteDiscard : d3d::kMapWriteNoOverwrite;
    mappedOk = !d3d::failed(device->map(indexBuffer_, 0, type, 0, &mapped)) && mapped.data;
    if (mappedOk) {
      std::memcpy(static_cast<std::uint8_t*>(mapped.data) + indexUploaded_, indices, std::size_t{count} * 2);
      device->unmap(indexBuffer_, 0);
    }
  }
  if (mappedOk) {
    // The byte offset selects the batch, so drawIndexed starts at index 0. It must be bound before
    // the count moves on to the end of this batch.
    device->iaSetIndexBuffer(indexBuffer_, d3d::kFormatR16Uint, indexUploaded_);
    indexUploaded_ = static_cast<std::uint32_t>(end);
    context.setPrimitiveTopology(d3d::kTopologyTriangleStrip);
    context.applyState();
    device->drawIndexed(count, 0, 0);
  }
  context.endEvent();
  return mappedOk;
}

// ---- EffExShaders ----

EffExShaders::~EffExShaders() {
  for (ShaderProgram*& unit : units_) memory::destroyTagged(unit);
  GraphicsDevice::releaseInputLayout(layout_);
  layout_ = nullptr;
  destroyShaders(vertexShaders_, kUnits);
  destroyShaders(fragmentShaders_, kUnits);
}

bool EffExShaders::createShaders() {
  memory::MemoryAllocator* allocator = memory::getCurrentAllocator();
  for (std::int32_t k = 0; k < kUnits; ++k) {
    const effect_shaders::Blob vs = effect_shaders::trailVertexShader(static_cast<std::uint32_t>(k));
    const effect_shaders::Blob ps = effect_shaders::trailFragmentShader(static_cast<std::uint32_t>(k));
    vertexShaders_[k] = memory::createTagged<VertexShader>("effect::VertexShader", allocator, k, vs.data, vs.size);
    fragmentShaders_[k] = memory::createTagged<FragmentShader>("effect::FragmentShader", allocator, k, ps.data, ps.size);
    if (!vertexShaders_[k] || !vertexShaders_[k]->create() || !fragmentShaders_[k] || !fragmentShaders_[k]->create()) {
      return false;
    }
    // One layout, checked against the first vertex shader's bytecode, serves all the units, so
    // every trail vertex shader has to accept the same inputs.
    if (!layout_) {
      std::uint32_t count = 0;
      const d3d::InputElementDesc* layout = effect_shaders::spriteLayout(false, &count);
      layout_ = GraphicsDevice::createInputLayout(layout, count, vs.data, vs.size);
      if (!layout_) return false;
    }
    units_[k] = memory::createTagged<ShaderProgram>("EffExShaderUnitList", allocator, k, vertexShaders_[k], layout_,
                                                    fragmentShaders_[k]);
    if (!units_[k]) return false;
  }
  return true;
}

// ---- Sets of every screen ----

bool createEffShaders() {
  if (effShaders) return true;
  effShaders = memory::createTagged<EffShaders>("EffShaders", memory::getCurrentAllocator());
  if (effShaders && effShaders->createShaders()) return true;
  // A set that was only partly built is destroyed, along with the shaders and layouts it had made.
  memory::destroyTagged(effShaders);
  return false;
}

bool createEffExShaders() {
  if (effExShaders) return true;
  effExShaders = memory::createTagged<EffExShaders>("EffExShaders", memory::getCurrentAllocator());
  if (effExShaders && effExShaders->createShaders()) return true;
  memory::destroyTagged(effExShaders);
  return false;
}

void destroyEffShaders() { memory::destroyTagged(effShaders); }
void destroyEffExShaders() { memory::destroyTagged(effExShaders); }
EffShaders* getEffShaders(std::int32_t) { return effShaders; }
EffExShaders* getEffExShaders(std::int32_t) { return effExShaders; }

void resetDrawBuffers() {
  if (effShaders) {
    // Direct writing ends before the counts are cleared, because endDirect sets them from the old
    // slot's used counts. In the other order the new frame would start with offsets of the
    // previous one.
    effShaders->endDirect();
    effShaders->resetUploads();
  }
  if (drawBuffer) drawBuffer->nextFrame();
  // A frame's first pass reserves from the ring's start: the lines its
  // quads are written to are the ones the last frame wrote, not a band
  // that moves through the whole ring. No reservation outlives its frame.
  if (EffectDrawList* list = getEffectDrawList(-1)) list->trailCursor_ = 0;
}

}  // namespace ovn
