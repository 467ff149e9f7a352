#pragma once
// The fixed graphics resources effect sprites and trails are drawn with:
// the CPU staging of sprite batches (EffectDrawBuffer: three frame slots of
// vertices, life values and indices, into which consecutive sprites are
// joined as one triangle strip), the sprite shader set of 256 variants
// (EffShaders) with the GPU buffers a batch is uploaded into, and the trail
// shader set (EffExShaders).
//
// A batch's vertices reach the GPU once per frame: the GPU vertex buffer
// mirrors the slot's staging array at the same offsets, and each batch
// uploads only what was added since the last upload. A deferred context may
// only write over a buffer's earlier contents in a command list that
// discarded it first, so the upload counts start again (with a discard)
// whenever a batch is uploaded through another context than the last one.
// A batch on the immediate context writes its vertices and life values
// straight into the mapped GPU buffers at those offsets instead, and its
// indices into the index buffer where its flush would copy them (mapped
// from the batch's opening to its flush), so the staging slots hold nothing
// of it.
//
// Threads: created and destroyed by effect drawing's start-up and
// shut-down; used inside the effect passes under the graphics device's draw
// lock; resetDrawBuffers runs at the swap step while nothing draws.

#include <cstdint>

#include "engine/effect/effect_draw_list.h"

namespace platform::d3d11 {
class Buffer;
class DeviceContext;
class InputLayout;
}  // namespace platform::d3d11

namespace ovn {

class FragmentShader;
class RenderContext;
class ShaderProgram;
class VertexShader;

inline constexpr const char* kBufferOverflowNotice = "[EffectDraweBuffer] Buffer OverFlow!!";

// A staging array (16-byte aligned, zeroed at allocation) that never fills
// its last element: an append fits only while used < capacity and
// used + count < capacity.
template <class T>
class EffectBuffer {
public:
  EffectBuffer() = default;
  ~EffectBuffer() { release(); }
  EffectBuffer(const EffectBuffer&) = delete;
  EffectBuffer& operator=(const EffectBuffer&) = delete;

  // False when already allocated or out of memory.
  bool allocate(std::int32_t count);
  // Appends when hasRoom would be true; silently nothing otherwise.
  void push(const T* elements, std::uint32_t count);
  bool fits(std::uint32_t count) const {
    const auto capacity = static_cast<std::uint64_t>(capacity_ > 0 ? capacity_ : 0);
    return used_ < capacity && std::uint64_t{used_} + count < capacity;
  }
  // fits; a refusal adds the overflow notice once.
  bool hasRoom(std::uint32_t count) const;
  void reset() {
    cursor_ = base_;
    used_ = 0;
  }
  void release();

  T* base_ = nullptr;
  T* cursor_ = nullptr;
  std::int32_t capacity_ = 0;
  std::uint32_t used_ = 0;
};

// The staging of one screen's sprite batches.
class EffectDrawBuffer {
public:
  static constexpr std::uint32_t kSlots = 3;
  static constexpr std::int32_t kVertexCapacity = 32768;
  static constexpr std::int32_t kLifeCapacity = 32768;
  static constexpr std::int32_t kIndexCapacity = 49152;

  // Makes the screen's buffer with its nine arrays (tag "EffectDrawBuffer");
  // true when it exists.
  static bool create();
  static void destroyAll();
  // The buffer of a screen (-1: the current one); there is one.
  static EffectDrawBuffer* get(std::int32_t screen);

  // Opens a batch at the slot's index cursor; the next strip joins nothing.
  void beginBatch();
  void endBatch();
  // The next slot, emptied.
  void nextFrame();
  // Appends a strip of count vertices (life values when given): the joining
  // indices c - 1, c unless the strip opens its batch, then c .. c + count -
  // 1, the last one twice for an odd count. Stored only when all arrays have
  // room; otherwise the overflow notice (once) and a drop counted. True when
  // stored.
  bool appendStrip(const EffectVertex* vertices, const std::uint32_t* life, std::uint32_t count);
  // The same with one life value for every vertex of the strip and, when
  // color is given, its four half floats as every staged vertex's colour.
  bool appendStrip(const EffectVertex* vertices, std::uint32_t life, std::uint32_t count,
                   const std::uint16_t* color = nullptr);
  // appendStrip of a 4-vertex strip with one life value and colour (its
  // four half floats, x lowest), in straight-line code for the sprites'
  // quads: the same indices, staged bytes and refusals.
  [[gnu::always_inline]] bool appendQuad(const EffectVertex* quad, std::uint32_t life, std::uint64_t color) {
    EffectBuffer<EffectVertex>& v = vertices();
    EffectBuffer<std::uint16_t>& i = indices();
    EffectBuffer<std::uint32_t>& l = this->life();
    const std::uint32_t c = v.used_;
    const bool join = !joinSuppressed_;
    const std::uint32_t indexCount = join ? 6u : 4u;
    // fits of a count above 0: used + count below the capacity.
    if (std::int64_t{c} + 4 >= v.capacity_ || std::int64_t{l.used_} + 4 >= l.capacity_ ||
        std::int64_t{i.used_} + indexCount >= i.capacity_) {
      return refuseStrip();
    }
    std::uint16_t* out = i.cursor_;
    if (join) {
      out[0] = static_cast<std::uint16_t>(c - 1);
      out[1] = static_cast<std::uint16_t>(c);
      out += 2;
    }
    // The four vertex numbers as 16-bit lanes (a slot's stay below its
    // capacity, so they fit), by one multiply while no lane carries.
    const std::uint64_t first = c & 0xFFFFu;
    const std::uint64_t numbers = first <= 0xFFFCu ? first * 0x0001000100010001ull + 0x0003000200010000ull
                                                   : first | ((first + 1) & 0xFFFFu) << 16 |
                                                         ((first + 2) & 0xFFFFu) << 32 | ((first + 3) & 0xFFFFu) << 48;
    __builtin_memcpy(out, &numbers, sizeof numbers);
    i.cursor_ = out + 4;
    i.used_ += indexCount;
    EffectVertex* staged = v.cursor_;
    __builtin_memcpy(staged, quad, 4 * sizeof(EffectVertex));
    for (std::uint32_t k = 0; k < 4; ++k) __builtin_memcpy(staged[k].color, &color, sizeof color);
    v.cursor_ += 4;
    v.used_ += 4;
    const std::uint32_t lives[4] = {life, life, life, life};
    __builtin_memcpy(l.cursor_, lives, sizeof lives);
    l.cursor_ += 4;
    l.used_ += 4;
    joinSuppressed_ = false;
    return true;
  }

  EffectBuffer<EffectVertex>& vertices() { return vertices_[slot_]; }
  EffectBuffer<std::uint32_t>& life() { return life_[slot_]; }
  EffectBuffer<std::uint16_t>& indices() { return indices_[slot_]; }

  std::uint32_t slot_ = 0;
  EffectBuffer<EffectVertex> vertices_[kSlots];
  EffectBuffer<std::uint32_t> life_[kSlots];  // the half float in the first two bytes
  EffectBuffer<std::uint16_t> indices_[kSlots];
  std::uint16_t* batchIndexStart_ = nullptr;
  std::uint32_t batchIndexCount_ = 0;
  bool joinSuppressed_ = true;
  std::uint64_t droppedStrips_ = 0;

private:
  // A strip refused for want of room: the overflow notice and the drop.
  bool refuseStrip();
  // The indices and vertices of a strip; life values written by fill.
  template <class Fill>
  bool append(const EffectVertex* vertices, std::uint32_t count, bool withLife, Fill fill, const std::uint16_t* color);
};

// The sprite variant index of eight feature switches: the first two give
// bits 0 and 1, the rest bits 2 to 7.
std::int32_t spriteVariantIndex(const bool features[8]);

// The life stream serves the gradient variants (bits 3 and 4: the vertex
// shaders of both read it).
inline bool spriteVariantReadsLife(std::int32_t variant) { return (variant & 0x18) != 0; }

// The sprite shader set of a screen.
class EffShaders {
public:
  static constexpr std::int32_t kVertexShaders = 32;
  static constexpr std::int32_t kUnits = 256;

  EffShaders() = default;
  ~EffShaders();
  EffShaders(const EffShaders&) = delete;
  EffShaders& operator=(const EffShaders&) = delete;

  // The shaders, their layouts, the units and the three dynamic buffers
  // (the staging capacities); false when the device refuses any of them.
  bool createShaders();
  // The vertex shader of unit k: (k bit 0) + 2 (k bit 2) + 4 (k bit 3 or 4).
  static std::int32_t vertexShaderOf(std::int32_t unit);
  // Makes a unit current with blend mode (and binds it); index stored in
  // currentVariant_.
  ShaderProgram* selectVariant(RenderContext& context, std::int32_t blend, const bool features[8]);
  ShaderProgram* selectUnit(RenderContext& context, std::int32_t blend, std::int32_t index);
  ShaderProgram* unit(std::int32_t index) const { return index >= 0 && index < kUnits ? units_[index] : nullptr; }

  // Uploads what the slot holds beyond what was uploaded (see the file
  // comment) and binds the buffers to input slots 0 (and 1 with life).
  void uploadVertices(RenderContext& context, const EffectVertex* vertices, const std::uint32_t* life,
                      std::uint32_t count);
  // On an immediate context, points the open batch's vertex writes (and,
  // with life, its life writes) in buffer straight at the device buffers,
  // mapped until endDirect, at the staging offsets, and its index writes at
  // the index buffer after the uploaded indices, where flush would copy
  // them: the batch's bytes are written once. The vertices and lives staged
  // since the last upload are written there first. A command list's discard
  // makes a block of its own whose earlier bytes are undefined, so batches
  // on a deferred context keep staging, as do batches whose map fails
  // (false; indices alone stage when only their map fails).
  bool beginDirect(RenderContext& context, EffectDrawBuffer& buffer, bool life);
  // Unmaps and puts the cursors back on the staging arrays; the upload
  // counts then cover what the batch wrote. Nothing without a direct batch.
  void endDirect();
  // Uploads count indices and draws them as one strip (the direct batch's
  // are in place already); false for none.
  bool flush(RenderContext& context, const std::uint16_t* indices, std::uint32_t count);
  // The frame's upload counts back to 0.
  void resetUploads();

  std::int32_t currentVariant_ = -1;
  ShaderProgram* currentUnit_ = nullptr;
  const ParticleSprite* lastSprite_ = nullptr;
  // lastSprite_ joined the open batch (rather than opening it).
  bool lastJoined_ = false;
  bool batchPending_ = false;
  VertexShader* vertexShaders_[kVertexShaders] = {};
  platform::d3d11::InputLayout* layouts_[kVertexShaders] = {};
  FragmentShader* fragmentShaders_[kUnits] = {};
  ShaderProgram* units_[kUnits] = {};
  platform::d3d11::Buffer* vertexBuffer_ = nullptr;
  platform::d3d11::Buffer* lifeBuffer_ = nullptr;
  platform::d3d11::Buffer* indexBuffer_ = nullptr;
  std::uint32_t vertexUploaded_ = 0;  // bytes
  std::uint32_t lifeUploaded_ = 0;
  std::uint32_t indexUploaded_ = 0;
  const platform::d3d11::DeviceContext* uploadContext_ = nullptr;  // the context the counts belong to
  // The direct batch's context and staging arrays (life null when its
  // variant reads none, indices null when they stage); null while batches
  // stage.
  platform::d3d11::DeviceContext* directContext_ = nullptr;
  EffectBuffer<EffectVertex>* directVertices_ = nullptr;
  EffectBuffer<std::uint32_t>* directLife_ = nullptr;
  EffectBuffer<std::uint16_t>* directIndices_ = nullptr;
  // The indices the last direct batch wrote at indexUploaded_ (from staging
  // count placedFrom_, placedCount_ of them), for its flush on
  // placedContext_; null once flushed.
  std::uint32_t placedFrom_ = 0;
  std::uint32_t placedCount_ = 0;
  const platform::d3d11::DeviceContext* placedContext_ = nullptr;
};

// The trail shader set of a screen: unit 0 line trails, 1 radiation trails,
// 2 blurred line trails.
class EffExShaders {
public:
  static constexpr std::int32_t kUnits = 3;

  EffExShaders() = default;
  ~EffExShaders();
  EffExShaders(const EffExShaders&) = delete;
  EffExShaders& operator=(const EffExShaders&) = delete;

  bool createShaders();
  ShaderProgram* unit(std::int32_t index) const { return index >= 0 && index < kUnits ? units_[index] : nullptr; }

  VertexShader* vertexShaders_[kUnits] = {};
  FragmentShader* fragmentShaders_[kUnits] = {};
  platform::d3d11::InputLayout* layout_ = nullptr;
  ShaderProgram* units_[kUnits] = {};
};

// A dynamic buffer of bytes (CPU-written) with the bind flags; null
// without a device or when it refuses.
platform::d3d11::Buffer* createEffectDynamicBuffer(std::uint64_t bytes, std::uint32_t bindFlags);

// The sets of every screen (one).
bool createEffShaders();
bool createEffExShaders();
void destroyEffShaders();
void destroyEffExShaders();
EffShaders* getEffShaders(std::int32_t screen);
EffExShaders* getEffExShaders(std::int32_t screen);

// Once per frame, at the swap step: every screen's upload counts to 0, its
// staging to the next slot and its trail ring's cursor to the start.
void resetDrawBuffers();

}  // namespace ovn
