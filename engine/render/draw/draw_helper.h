#pragma once
// DrawHelper: the renderer's immediate-mode draw-command builder.
//
// HUDs, menus, fonts and tools call its draw operations from the main
// thread and the two task distribution threads. Each call either appends
// its vertices and indices to the calling thread's open batch, when the new
// draw shares the batch's GPU state, or closes that batch (queues it into
// its render layer) and opens a new one. Commands and geometry are cut from
// per-frame linear memory (one atomic add each) that is recycled three
// frames later; on the render threads each command draws itself, copying
// its geometry into dynamic ring buffers owned by the drawing context.
//
// Threads:
// - Draw operations: the main thread and the distribution threads, each on
//   the batch slot its thread slot selects (the main thread and
//   distribution thread 0 share slot 0; the task tree never runs them at
//   the same time). Slot state takes no lock.
// - Pool reservations: lock-free, any building thread.
// - Parked (depth-mode) batches: under mutex_ (re-entrant).
// - swap, init, destroy: the frame thread while the render thread is idle.
// - Render-time rings: found under iaMutex_, then used by the one thread
//   that owns the device context.

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <new>
#include <string>
#include <unordered_map>

#include "engine/core/matrix.h"
#include "engine/core/relaxed_access.h"
#include "engine/core/simple_vector.h"
#include "engine/render/frame/irender.h"
#include "engine/render/resource/texture.h"

namespace platform::d3d11 {
class Buffer;
class DeviceContext;
}  // namespace platform::d3d11

namespace ovn {

namespace thread {
class Mutex;
}

class ColliObject;
class ColliTree;
class LayerListElement;
class RenderCamera;
class RenderContext;
struct VertexBufferDX11;
namespace math {
struct AlignedBox;
struct OrientedBox;
}  // namespace math

// Per-draw options of the batched 2D draws.
struct Draw2DOptions {
  // The draw is depth-tested, and the batch it opens is parked until its
  // slot queues a batch without depth (or the frame ends).
  std::uint8_t depthMode = 0;
  // The key bias of the 2D depth mode is not applied.
  std::uint8_t keepKey = 0;
};

// A clip rectangle: layout units when handed to a draw, render-target pixels
// in a command. A disabled clip draws unclipped.
struct ClipRect {
  std::uint8_t enable = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};
inline bool operator==(const ClipRect& a, const ClipRect& b) {
  return a.enable == b.enable && a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Vertex formats (tightly packed). Colours are stored R, G, B, A in memory
// (0xAABBGGRR as a word); draw calls take 0xAARRGGBB.
struct ColorVertex {
  float x, y, z;
  std::uint32_t color;
};
static_assert(sizeof(ColorVertex) == 16);
struct ColorTexVertex {
  float x, y, z;
  std::uint32_t color;
  float u, v;
};
static_assert(sizeof(ColorTexVertex) == 24);
struct MaskVertex {
  float x, y, z;
  std::uint32_t color;
  float u, v;
  float maskU, maskV;
};
static_assert(sizeof(MaskVertex) == 32);
struct PositionVertex {
  float x, y, z;
};
static_assert(sizeof(PositionVertex) == 12);

// A window frame piece's vertex: position, colour, the unit position inside
// its piece and the image coordinate.
struct WindowVertex {
  float x, y, z;
  std::uint32_t color;
  float u0, v0, u1, v1;
};
static_assert(sizeof(WindowVertex) == 32);

// A distance-field glyph's vertex: position, fill and outline colours (vertex
// byte order), the page coordinate and the outline threshold (a smaller one
// draws a wider outline).
struct DFGlyphVertex {
  float x, y, z;
  std::uint32_t fillColor;
  std::uint32_t outlineColor;
  float u, v;
  float outlineThreshold;
};
static_assert(sizeof(DFGlyphVertex) == 32);

// A nine-slice panel: a textured rectangle cut into 3 x 3 cells whose
// corners keep their size while the edges and the middle stretch. Layout
// units, except the borders, which are pixels of the reference image
// (refWidth x refHeight) scaled by borderScaleX/Y on screen.
struct NineSliceDesc {
  float centerX = 0.0f, centerY = 0.0f;
  // Sort key, also the source of the vertices' depth.
  float key = 0.0f;
  float width = 0.0f, height = 0.0f;
  // Rotation pivot relative to the centre, and the angle in radians.
  float pivotX = 0.0f, pivotY = 0.0f;
  float angle = 0.0f;
  // Texture coordinate rectangle of the whole image.
  float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  std::uint32_t color = 0xFFFFFFFFu;  // 0xAARRGGBB
  // May be null: the borders are then measured against the panel's size.
  const Texture* texture = nullptr;
  std::int32_t blendKind = 0;
  float borderLeft = 0.0f, borderRight = 0.0f, borderTop = 0.0f, borderBottom = 0.0f;
  float borderScaleX = 1.0f, borderScaleY = 1.0f;
  // 0 measures the borders in the texture's own pixels.
  std::uint32_t refWidth = 0, refHeight = 0;
};

// 0xAARRGGBB to the vertex byte order (red and blue exchanged).
inline std::uint32_t vertexColor(std::uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

class DrawHelper {
public:
  static constexpr std::uint32_t kBatchSlotCount = 2;
  // Plain batches of other keys a slot keeps open beside its current one.
  static constexpr std::uint32_t kHeldBatchCount = 3;
  static constexpr std::uint32_t kFrameCount = 3;
  // 16-bit indices reach at most this many vertices of one command.
  static constexpr std::uint32_t kMaxBatchVertices = 65536;
  static constexpr std::uint32_t kCommandLogLines = 101;
  // The pools the application asks for at start-up.
  static constexpr std::int32_t kCommandPoolSize = 0x7E8000;
  static constexpr std::int32_t kVertexPoolSize = 0x1000000;
  // Built-in shader programs of the commands here.
  static constexpr std::uint32_t kShaderColor2D = 4;
  static constexpr std::uint32_t kShaderTexture = 5;
  static constexpr std::uint32_t kShaderTextureOpaque = 6;
  static constexpr std::uint32_t kShaderFullScreen = 7;
  static constexpr std::uint32_t kShaderTextureMask = 11;
  static constexpr std::uint32_t kShaderTextureMaskOpaque = 12;
  static constexpr std::uint32_t kShaderMono = 13;
  static constexpr std::uint32_t kShaderMaskMono = 14;
  static constexpr std::uint32_t kShaderColorMatrix = 21;
  static constexpr std::uint32_t kShaderMaskColorMatrix = 22;
  static constexpr std::uint32_t kShaderMonoColorMatrix = 23;
  static constexpr std::uint32_t kShaderMaskMonoColorMatrix = 24;
  static constexpr std::uint32_t kShaderDepthMode = 25;
  static constexpr std::uint32_t kShaderColor3D = 31;
  static constexpr std::uint32_t kBlendOff = 7;

  static constexpr const char* kSystemTexturePaths[5] = {
      "resource/target/win/texture/sys_white.dds", "resource/target/win/texture/sys_black.dds",
      "resource/target/win/texture/sys_cube.dds", "resource/target/win/mdltex/IBL_BRDF_LUT.mds",
      "resource/target/win/texture/color_grading_lut.dds"};

  // ---- Commands ----

  // A deferred draw item of the builder. Commands live in the frame's
  // command memory and are never destroyed one by one; every class keeps a
  // size that is a multiple of 16.
  class alignas(16) DrawCommand : public IRender {
  public:
    // True when other (the open batch's command, of the same class) has
    // this command's GPU state, so this draw may append to it.
    virtual bool canMerge(const DrawCommand& other) const;

    std::uint32_t shaderId_ = 0;
    // A graphics-device blend kind; 7 and above: blending off.
    std::uint32_t blendKind_ = 0;
  };

  class ComDrawLine;
  class ComDrawTriangles;
  class ComDrawTexCommon;
  class ComDrawTexture;
  class ComDrawTextureCmatCflt;
  class ComDrawTextureMono;
  class ComDrawTextureMonoCmatCflt;
  class ComDrawTextureMask;
  class ComDrawTextureMaskCmatCflt;
  class ComDrawTextureMaskMono;
  class ComDrawTextureMaskMonoCmatCflt;
  class ComDrawWindow;
  class ComDrawTextureYUV;
  class ComDrawFontCommon;
  class ComDrawFont;
  class ComDrawFontWithDFHemming;
  class ComDrawD2LevelFilter;
  class ComDrawD2ChannelGaussianFilter;
  class ComDrawD2GlowFilter;
  class ComDrawD2DistFilter;

  // The per-frame linear memory: three command pools (objects) and three
  // vertex pools (vertex, index and byte arrays).
  class CommandMemory {
  public:
    struct Pool {
      std::uint8_t* base = nullptr;
      // 64 bits: a frame of failed reservations can never wrap it back
      // into the pool.
      std::atomic<std::int64_t> used{0};
    };

    // Three pools of each size (no vertex pools for 0); counters 0,
    // frame 0.
    void init(std::int32_t commandPoolSize, std::int32_t vertexPoolSize);
    void release();
    // The next frame's pools, emptied.
    void swap();

    // One object of T in the current command pool, constructed (zeroed
    // state); null when the pool is exhausted.
    template <class T>
    T* allocCommand() {
      void* block = reserve(commandPools[frame], commandPoolSize, (sizeof(T) + 15) & ~std::uint64_t{15});
      return block ? new (block) T() : nullptr;
    }
    // Raw arrays in the current vertex pool (sizes rounded up to 16);
    // null when the pool cannot hold them.
    void* allocBytes(std::uint64_t count) { return reserveVertexBytes(count); }
    // bytes (a multiple of 16) of the current command or vertex pool, or
    // null.
    void* reserveBytes(bool vertexPool, std::uint64_t bytes);
    // The current command or vertex pool still has bytes of room (other
    // threads may take them meanwhile).
    bool hasRoom(bool vertexPool, std::uint64_t bytes) const;
    std::uint16_t* allocIndices(std::uint64_t count);
    void* allocVertices12(std::uint64_t count) { return reserveVertexBytes(12 * count); }
    ColorVertex* allocVertices16(std::uint64_t count);
    ColorTexVertex* allocVertices24(std::uint64_t count);
    MaskVertex* allocVertices32(std::uint64_t count);

    std::uint32_t frame = 0;
    Pool commandPools[kFrameCount];
    std::int32_t commandPoolSize = 0;
    Pool vertexPools[kFrameCount];
    std::int32_t vertexPoolSize = 0;

  private:
    // offset = atomic add; null unless the whole block lies in the pool.
    static void* reserve(Pool& pool, std::int32_t size, std::uint64_t bytes);
    void* reserveVertexBytes(std::uint64_t bytes);
  };

  // A thread slot's share of one of the frame's pools: the slot's new
  // batches take their commands and arrays from it without an atomic add
  // each. Emptied at the swap.
  struct PoolShare {
    std::uint8_t* next = nullptr;
    std::uint8_t* end = nullptr;
  };
  // The bytes a share takes of the command and the vertex pool.
  static constexpr std::uint64_t kCommandShareBytes = 2048;
  static constexpr std::uint64_t kVertexShareBytes = 64 * 1024;
  // A thread slot's share of the frame's 2D depth counts: the counts
  // [next, end) it hands out without an atomic add each. A share holds only
  // while the counter still stands at its end, that is while no other slot
  // has taken counts since; otherwise its rest is left unused and the slot
  // takes a new share. Shares start at one count and double, up to
  // kDepthShareCounts, each time the slot used up the last one alone, so
  // a frame's counts stay those of its draws in order while one slot draws
  // and run ahead by at most as many again while slots take turns. Emptied
  // at the swap.
  struct DepthShare {
    std::int32_t next = 0;
    std::int32_t end = 0;
    std::int32_t size = 0;
  };
  static constexpr std::int32_t kDepthShareCounts = 64;

  // The open batch of one thread slot.
  struct BatchSlot {
    LayerListElement* layer = nullptr;
    DrawCommand* command = nullptr;
    const char* name = nullptr;
    float key = 0.0f;
    void* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    std::uint8_t* bytes = nullptr;
    std::uint32_t vertexUsed = 0, vertexCapacity = 0;
    std::uint32_t indexUsed = 0, indexCapacity = 0;
    std::uint32_t byteUsed = 0, byteCapacity = 0;
    std::uint8_t deferred = 0;
  };
  // A parked batch and the slot that parked it.
  struct PendingCommand {
    BatchSlot batch;
    std::int32_t slot = 0;
  };

  // The dynamic geometry rings of one device context.
  struct IAResouces {
    std::uint32_t vertexCapacity = 0;  // bytes
    std::uint32_t vertexOffset = 0;
    VertexBufferDX11* vertexBuffer = nullptr;
    std::uint32_t indexCapacity = 0;  // bytes
    std::uint32_t indexOffset = 0;
    platform::d3d11::Buffer* indexBuffer = nullptr;
  };

  // ---- Life cycle ----
  // Makes the instance (graphics heap, tag "DrawHelper") when none exists.
  static void create();
  static void destroy();
  static DrawHelper* getInstance() { return instance_.load(std::memory_order_acquire); }
  // The pools, then the five system textures, loaded synchronously; the
  // white one becomes every texture binding's fallback and the colour
  // grading table the render settings' default.
  void init(std::int32_t commandPoolSize, std::int32_t vertexPoolSize);
  // The black system texture: the boot hands it to the heat haze until the
  // colour fade installs the haze map.
  const Texture* getBlackTexture() const { return &blackTexture_; }

  // ---- Threads and layers ----
  // The calling thread's slot (below kBatchSlotCount; others ignored).
  static void setThreadSlot(std::uint32_t slot) {
    if (slot < kBatchSlotCount) threadSlot_ = slot;
  }
  static std::uint32_t threadSlot() { return threadSlot_; }
  LayerListElement* getLayer();
  // Flushes the slot when layer is another one; returns the previous layer.
  LayerListElement* setLayer(LayerListElement* layer);
  LayerListElement* setLayerIndex(std::int32_t layerId);

  // ---- Batch protocol ----
  bool canAppend(const DrawCommand& prototype, float key, std::uint32_t vertexCount, std::uint32_t indexCount,
                 const Draw2DOptions& options);
  bool isCurrentBatch(const char* name);
  void beginCommand(const char* name, DrawCommand* command, float key, const Draw2DOptions& options);
  // beginCommand with the key already adjusted (adjustKey of the command's
  // blend kind).
  void beginCommandAt(const char* name, DrawCommand* command, float adjustedKey, const Draw2DOptions& options) {
    BatchSlot& slot = batchSlots_[threadSlot_];
    slot.name = name;
    slot.command = command;
    slot.key = adjustedKey;
    if (logEnabled_) logLabel_ = nextLogLabel_;
    if (options.depthMode) slot.deferred = 1;
  }
  // Slot arrays of count elements (0: the default count); null when the
  // pool is exhausted.
  void* allocBatchVertices16(std::uint32_t count);
  void* allocBatchVertices24(std::uint32_t count);
  void* allocBatchVertices32(std::uint32_t count);
  void* allocBatchGlyphVertices(std::uint32_t count);
  // The slot's vertex (stride bytes each) and index arrays in one
  // reservation from the slot's share, laid out as the two calls above
  // would; false when the pool cannot hold them.
  // Inline, so the builder reads the new arrays from registers rather than
  // back from the slot.
  bool allocBatchArrays(std::uint32_t vertexCount, std::uint64_t stride, std::uint32_t indexCount) {
    const std::uint32_t s = threadSlot();
    BatchSlot& slot = batchSlots_[s];
    const std::uint64_t vertexBytes = (stride * vertexCount + 15) & ~std::uint64_t{15};
    const std::uint64_t bytes = (vertexBytes + 2ull * indexCount + 15) & ~std::uint64_t{15};
    auto* block = static_cast<std::uint8_t*>(takeShare(vertexShares_[s], true, bytes));
    slot.vertices = block;
    slot.vertexCapacity = vertexCount;
    slot.vertexUsed = 0;
    slot.indices = block ? reinterpret_cast<std::uint16_t*>(block + vertexBytes) : nullptr;
    slot.indexCapacity = indexCount;
    slot.indexUsed = 0;
    return block != nullptr;
  }
  // A constructed command of T for a new batch, from the calling thread's
  // share of the command pool; null when the pool is exhausted.
  template <class T>
  T* allocBatchCommand() {
    void* block = takeShare(commandShares_[threadSlot()], false, (sizeof(T) + 15) & ~std::uint64_t{15});
    return block ? new (block) T() : nullptr;
  }
  // The pair rotationOf keeps, when it is angle's; false otherwise.
  [[gnu::always_inline]] bool keptRotation(float angle, float& cs, float& sn) const {
    const Rotation& last = rotations_[threadSlot()];
    if (!last.valid || last.bits != std::bit_cast<std::uint32_t>(angle)) return false;
    cs = last.cs;
    sn = last.sn;
    return true;
  }
  // cos and sin of angle; the calling thread's slot keeps the last pair
  // (a quad's pieces often share their angle).
  void rotationOf(float angle, float& cs, float& sn) {
    Rotation& last = rotations_[threadSlot()];
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(angle);
    if (!last.valid || last.bits != bits) {
      last = Rotation{bits, std::cos(angle), std::sin(angle), true};
    }
    cs = last.cs;
    sn = last.sn;
  }
  std::uint16_t* allocBatchIndices(std::uint32_t count, bool texFlag);
  std::uint8_t* allocBatchBytes(std::uint32_t count);
  // The textured quads' batches: a slot keeps up to kHeldBatchCount plain
  // batches of other keys (of its one layer) open beside its current one,
  // at most one a key. Order matters only among equal keys of a layer (the
  // list is sorted by key), and an equal-key draw that cannot join a key's
  // batch queues it before opening the next, so a draw that returns to a
  // held key may still join that key's batch.
  // The calling thread's current batch cannot take a plain draw of
  // (adjusted) key: makes the batch held at key the current one, keeping
  // the current one aside in its place when it is plain and of another key;
  // without one, keeps it aside (queueing the first held one when all
  // places are taken). True when one was resumed.
  bool resumeBatchAt(float key) {
    // A parked batch must be queued before any later one of its slot: it
    // is never kept aside, and nothing is held while it is open. Tested
    // here, as the common answer for a draw at the current key.
    const BatchSlot& open = batchSlots_[threadSlot_];
    if (open.command && (open.deferred || open.key == key)) return false;
    return resumeHeldBatchAt(key);
  }
  // resumeBatchAt past its first test.
  bool resumeHeldBatchAt(float key);
  // Closes the calling thread's current batch only.
  void flushCurrentBatch();
  // Closes the current and the held batches of slot (-1: the calling
  // thread's).
  void flush(std::int32_t slot);
  // Closes every batch of the calling thread's slot, its parked ones too:
  // at the ends of a distributed phase's work items, so that no batch holds
  // the draws of two items.
  void flushThread();
  bool hasPendingCommands() const;
  void flushPendingCommands(std::int32_t slot);
  // The swap step: both slots flushed with their parked batches (and the
  // log line), before the layer manager rotates.
  void flushFrame();
  // The swap step, after the rotation: the next frame's memory, the 2D depth
  // counter and every context's ring offsets back to 0.
  void swap();

  // ---- Helpers of the builders ----
  static float adjustKey(float key, const Draw2DOptions& options, std::uint32_t blendKind);
  // Whether the 2D depth mode is on (the graphics settings' drawFlag2D).
  static bool isDepthMode2D();
  // isDepthMode2D read inline, through the flag's address kept at creation.
  [[gnu::always_inline]] bool depthMode2DNow() const { return readSetting(*drawFlag2D_) != 0; }
  // adjustKey and depthFromKey with the depth mode read by the caller (one
  // read a draw).
  [[gnu::always_inline]] static float adjustKeyIn(bool depthMode2D, float key, const Draw2DOptions& options,
                                                  std::uint32_t blendKind) {
    if (!depthMode2D || options.keepKey) return key;
    return blendKind == kBlendOff ? key + kDepthKeyBias : key - kDepthKeyBias;
  }
  float depthFromKeyIn(bool depthMode2D, float key) { return depthMode2D ? depthOfCount(takeDepthCount(), key) : 0.0f; }
  // The calling thread slot's next 2D depth count of the frame. A count is
  // taken once; a slot's counts rise with its draws, and a draw ordered
  // after another slot's draw counts above it.
  [[gnu::always_inline]] std::int32_t takeDepthCount() {
    DepthShare& share = depthShares_[threadSlot_];
    const std::int32_t top = draw2DCounter_.load(std::memory_order_relaxed);
    if (share.next < share.end && top == share.end) return share.next++;
    return takeDepthShare(share, top);
  }
  // True when takeDepthCount would take its count from the slot's share
  // (no atomic add); nothing is taken.
  [[gnu::always_inline]] bool hasSharedDepthCount() const {
    const DepthShare& share = depthShares_[threadSlot_];
    return share.next < share.end && draw2DCounter_.load(std::memory_order_relaxed) == share.end;
  }
  // The 2D depth of the nth draw of key.
  [[gnu::always_inline]] static float depthOfCount(std::int32_t n, float key) {
    const float k = key < -kDepthKeyLimit ? -kDepthKeyLimit : (key > kDepthKeyLimit ? kDepthKeyLimit : key);
    return static_cast<float>(n) / 100.0f - k;
  }
  static constexpr float kDepthKeyBias = 100000.0f;
  static constexpr float kDepthKeyLimit = 11500.0f;
  float depthFromKey(float key);
  // The depth depthFromKey would give now, the counter left as it is.
  float peekDepthFromKey(float key) const;
  static void copyClip(ClipRect& out, const ClipRect* in);
  // texture, or the white texture when it is null or not ready.
  [[gnu::always_inline]] const Texture* textureOrWhite(const Texture* texture) const {
    return texture && texture->isReady() ? texture : &whiteTexture_;
  }

  // ---- Render-time geometry ----
  IAResouces* getIAResouces(RenderContext& context);
  // Copies the arrays into the context's rings and binds them; false (and
  // nothing bound) when they cannot be placed or mapped.
  bool uploadGeometry(RenderContext& context, const void* vertices, std::uint32_t stride, std::uint32_t vertexCount,
                      const std::uint16_t* indices, std::uint32_t indexCount);

  // ---- Untextured 2D draws ----
  void drawLine(const float* x0, const float* y0, const float* x1, const float* y1, const float* key,
                const std::uint32_t* color, const Draw2DOptions& options, const ClipRect* clip);
  void drawRect(const float* x, const float* y, const float* key, const float* w, const float* h,
                const std::uint32_t* color, const Draw2DOptions& options, const ClipRect* clip);
  void drawScreenRect(const float* key, const std::uint32_t* color, const Draw2DOptions& options,
                      const ClipRect* clip);
  void drawRectFrame(const float* x, const float* y, const float* key, const float* w, const float* h,
                     const std::uint32_t* color, const Draw2DOptions& options, const ClipRect* clip);
  void drawTriangle(float x0, float y0, float x1, float y1, float x2, float y2, float key, std::uint32_t color,
                    const Draw2DOptions& options, const ClipRect* clip);
  // n segments through points 0..n (x and y of each 4-float point).
  void drawPolyline(const float (*points)[4], const std::uint32_t* segments, const float* key,
                    const std::uint32_t* color, const Draw2DOptions& options, const ClipRect* clip);
  void drawThickLine(float x0, float y0, float x1, float y1, float thickness, float key, std::uint32_t color,
                     const Draw2DOptions& options, const ClipRect* clip);
  // colors are in vertex byte order already.
  void drawTriangles(const float (*positions)[4], const float (*uvs)[4], const std::uint32_t* colors,
                     std::uint32_t count, float key, const Texture* texture, std::uint32_t blendKind,
                     const Draw2DOptions& options, const ClipRect* clip);
  void drawTrianglesOneColor(const float (*positions)[4], const float (*uvs)[4], std::uint32_t count, float key,
                             std::uint32_t color, const Texture* texture, std::uint32_t blendKind,
                             const Draw2DOptions& options, const ClipRect* clip);

  // ---- Textured quads ----
  void drawTexture(float x, float y, float key, float w, float h, std::uint32_t color, const Texture* texture,
                   const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureUv(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                     std::uint32_t color, const Texture* texture, const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureQuad(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                       std::uint32_t color, const Texture* texture, std::uint32_t shaderId,
                       const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureBlend(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                        std::uint32_t color, const Texture* texture, std::uint32_t blendKind,
                        const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureRotate(float x, float y, float key, float w, float h, float angle, std::uint32_t color,
                         const Texture* texture, const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureRotateRegion(float x, float y, float key, float w, float h, float angle, float u0, float v0,
                               float u1, float v1, std::uint32_t color, const Texture* texture,
                               const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureRotatePivot(float x, float y, float key, float w, float h, float px, float py, float angle,
                              std::uint32_t color, const Texture* texture, const Draw2DOptions& options,
                              const ClipRect* clip);
  void drawTextureRotateQuad(float x, float y, float key, float w, float h, float px, float py, float angle,
                             float u0, float v0, float u1, float v1, std::uint32_t color, const Texture* texture,
                             const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureRotateUv(float x, float y, float key, float w, float h, float angle, float u0, float v0, float u1,
                           float v1, std::uint32_t color, const Texture* texture, std::uint32_t blendKind,
                           const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureRotateBlend(float x, float y, float key, float w, float h, float px, float py, float angle,
                              float u0, float v0, float u1, float v1, std::uint32_t color, const Texture* texture,
                              std::uint32_t blendKind, const Draw2DOptions& options, const ClipRect* clip);
  void drawAlphaMapRotate(float x, float y, float key, float w, float h, float px, float py, float angle, float u0,
                          float v0, float u1, float v1, std::uint32_t color, const Texture* texture,
                          std::uint32_t blendKind, const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureRotateQuadEx(float x, float y, float key, float w, float h, float px, float py, float angle,
                               float u0, float v0, float u1, float v1, std::uint32_t color, const Texture* texture,
                               std::uint32_t shaderId, std::uint32_t blendKind, const Draw2DOptions& options,
                               const ClipRect* clip);
  void drawTextureMask(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                       std::uint32_t color, const Texture* texture, const Texture* mask, const ClipRect* clip);
  void drawTextureMaskQuad(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                           float mu0, float mv0, float mu1, float mv1, std::uint32_t color, const Texture* texture,
                           const Texture* mask, std::uint32_t blendKind, const Draw2DOptions& options,
                           const ClipRect* clip);
  void drawTextureMaskRotate(float x, float y, float key, float w, float h, float angle, float u0, float v0,
                             float u1, float v1, std::uint32_t color, const Texture* texture, const Texture* mask,
                             const ClipRect* clip);
  void drawTextureMaskRotateQuad(float x, float y, float key, float w, float h, float px, float py, float angle,
                                 float u0, float v0, float u1, float v1, float mu0, float mv0, float mu1, float mv1,
                                 std::uint32_t color, const Texture* texture, const Texture* mask,
                                 std::uint32_t blendKind, const Draw2DOptions& options, const ClipRect* clip);
  // A quad placed by (x, y, w, h, px, py, angle) with texture coordinates
  // (u0, v0)-(u1, v1), cut by a mask with its own placement: each corner's
  // mask coordinates project it into the mask rectangle (mx, my, mw, mh,
  // mpx, mpy, mangle) carrying (mu0, mv0)-(mu1, mv1), so the mask keeps
  // its place while the image moves and turns. A missing or unready mask
  // is the white texture. Blend kind 7, or flags whose low byte is not 0,
  // select the opaque mask shader.
  void drawTextureWithMask(float x, float y, float key, float w, float h, float px, float py, float angle, float u0,
                           float v0, float u1, float v1, std::uint32_t color, float mx, float my, float mw, float mh,
                           float mpx, float mpy, float mangle, float mu0, float mv0, float mu1, float mv1,
                           const Texture* texture, const Texture* mask, std::uint32_t blendKind, std::uint16_t flags);
  void drawTextureColorMatrixRotate(float x, float y, float key, float w, float h, float px, float py, float angle,
                                    float u0, float v0, float u1, float v1, std::uint32_t color,
                                    const Texture* texture, const math::Matrix4& colorMatrix,
                                    const float colorFilter[4], std::uint32_t blendKind,
                                    const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureYCbCr(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                        std::uint32_t color, const Texture* luma, const Texture* chroma, const Draw2DOptions& options,
                        const ClipRect* clip);
  void drawTextureMaskRotateUv(float x, float y, float key, float w, float h, float angle, float u0, float v0,
                               float u1, float v1, float mu0, float mv0, float mu1, float mv1, std::uint32_t color,
                               const Texture* texture, const Texture* mask, std::uint32_t blendKind,
                               const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureMaskRotatePivot(float x, float y, float key, float w, float h, float px, float py, float angle,
                                  float u0, float v0, float u1, float v1, std::uint32_t color, const Texture* texture,
                                  const Texture* mask, const ClipRect* clip);
  void drawTextureMaskColorMatrix(float x, float y, float key, float w, float h, float u0, float v0, float u1,
                                  float v1, float mu0, float mv0, float mu1, float mv1, std::uint32_t color,
                                  const Texture* texture, const Texture* mask, const math::Matrix4& colorMatrix,
                                  const float colorFilter[4], std::uint32_t blendKind, const Draw2DOptions& options,
                                  const ClipRect* clip);
  void drawTextureMaskColorMatrixRotate(float x, float y, float key, float w, float h, float px, float py,
                                        float angle, float u0, float v0, float u1, float v1, float mu0, float mv0,
                                        float mu1, float mv1, std::uint32_t color, const Texture* texture,
                                        const Texture* mask, const math::Matrix4& colorMatrix,
                                        const float colorFilter[4], std::uint32_t blendKind,
                                        const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureMonoColorMatrixRotate(float x, float y, float key, float w, float h, float px, float py,
                                        float angle, float u0, float v0, float u1, float v1, std::uint32_t color,
                                        const Texture* texture, const math::Matrix4& colorMatrix,
                                        const float colorFilter[4], std::uint32_t blendKind,
                                        const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureMaskMono(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                           float mu0, float mv0, float mu1, float mv1, std::uint32_t color, const Texture* texture,
                           const Texture* mask, std::uint32_t blendKind, const Draw2DOptions& options,
                           const ClipRect* clip);
  void drawTextureMaskMonoRotate(float x, float y, float key, float w, float h, float px, float py, float angle,
                                 float u0, float v0, float u1, float v1, float mu0, float mv0, float mu1, float mv1,
                                 std::uint32_t color, const Texture* texture, const Texture* mask,
                                 std::uint32_t blendKind, const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureMaskMonoColorMatrixRotate(float x, float y, float key, float w, float h, float px, float py,
                                            float angle, float u0, float v0, float u1, float v1, float mu0, float mv0,
                                            float mu1, float mv1, std::uint32_t color, const Texture* texture,
                                            const Texture* mask, const math::Matrix4& colorMatrix,
                                            const float colorFilter[4], std::uint32_t blendKind,
                                            const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureMono(float x, float y, float key, float w, float h, float u0, float v0, float u1, float v1,
                       std::uint32_t color, const Texture* texture, std::uint32_t blendKind,
                       const Draw2DOptions& options);
  void drawTextureMonoRotate(float x, float y, float key, float w, float h, float px, float py, float angle,
                             float u0, float v0, float u1, float v1, std::uint32_t color, const Texture* texture,
                             std::uint32_t blendKind, const Draw2DOptions& options, const ClipRect* clip);
  void drawFullScreen(std::uint32_t color, const Texture* texture, float key, const Draw2DOptions& options,
                      const ClipRect* clip);
  void drawFullScreenCrop(std::uint32_t color, const Texture* texture, float key, LayerListElement* layer,
                          std::uint32_t shaderId, const Draw2DOptions& options, const ClipRect* clip);

  // ---- Window frame ----
  // Eight pieces: corners of cornerTexture (at most half the inner size)
  // and edges stretched from edgeTexture, after the margins; one command.
  void drawWindow(float x, float y, float key, float width, float height, std::uint32_t color, float marginX,
                  float marginY, float scaleX, float scaleY, const Texture* cornerTexture, const Texture* edgeTexture,
                  std::uint32_t blendKind, const Draw2DOptions& options, const ClipRect* clip);

  // ---- Text ----
  static constexpr std::uint32_t kFontPageCount = 8;
  static constexpr std::uint32_t kShaderFontDF = 19;
  static constexpr std::uint32_t kShaderFontDepth = 26;
  // A new text command has room for at least this many glyphs.
  static constexpr std::uint32_t kMinGlyphCapacity = 256;
  // glyphCount glyphs of 4 vertices each (corners 0 and 3 opposite) and
  // one page number per glyph; pages: the font's 8 page textures (null or
  // not ready: the white texture). Appended to the calling thread's text
  // batch when it has the same font, state, key and clip; the vertices' z
  // is replaced by one depth for the whole call. shaderId is the font's,
  // used unless the options ask for depth. A call of more glyphs than
  // 16-bit indices reach (16,384) is not drawn.
  void drawFont(const ColorTexVertex* vertices, std::uint32_t glyphCount, std::uint8_t fontIndex,
                const Texture* const* pages, const std::uint8_t* glyphPages, float key, bool additive,
                std::uint32_t shaderId, const Draw2DOptions& options, const ClipRect* clip);
  // drawFont without a copy: write lays out at most maxGlyphs glyphs (at
  // most 16,384) straight into the text batch, 4 vertices with z as given
  // and one page number each, and returns how many it wrote. The recorded
  // commands are those drawFont makes of the same glyphs. Called once, on
  // the calling thread, before this returns; it must not draw.
  using FontQuadWriter = std::uint32_t (*)(void* context, ColorTexVertex* vertices, std::uint8_t* glyphPages,
                                           float z);
  void drawFontWith(std::uint32_t maxGlyphs, FontQuadWriter write, void* context, std::uint8_t fontIndex,
                    const Texture* const* pages, float key, bool additive, std::uint32_t shaderId,
                    const Draw2DOptions& options, const ClipRect* clip);
  // Distance-field glyphs with an outline (program 19). With the depth
  // option the glyphs go to the text batch as bitmap-font glyphs of font
  // index kDistanceFieldFontIndex (position, fill colour, page coordinate):
  // program 26 reads that 24-byte layout and draws the glyph body in the
  // fill colour, without the outline.
  static constexpr std::uint8_t kDistanceFieldFontIndex = 0xFF;
  void drawFontDF(const DFGlyphVertex* vertices, std::uint32_t glyphCount, const Texture* const* pages,
                  const std::uint8_t* glyphPages, float key, bool additive, const Draw2DOptions& options,
                  const ClipRect* clip);

  // ---- Nine-slice panels and projected masks ----
  // 16 vertices and 54 indices appended to a textured (or masked) batch.
  void drawTextureNineSlice(const NineSliceDesc& desc, const Draw2DOptions& options, const ClipRect* clip);
  void drawTextureMaskNineSlice(const NineSliceDesc& desc, const Draw2DOptions& options, const Texture* mask,
                                const ClipRect* clip);
  // A masked quad placed by (x, y, w, h, px, py, angle) as a rotated quad
  // with mask coordinates (mu0, mv0)-(mu1, mv1); the texture coordinates
  // project each corner into the texture rectangle (tx, ty, tw, th, tpx,
  // tpy, tangle) carrying (u0, v0)-(u1, v1), so the mask stays put while
  // the image moves and turns inside it.
  void drawTextureMaskProjected(float tx, float ty, float key, float tw, float th, float tpx, float tpy, float tangle,
                                float u0, float v0, float u1, float v1, float x, float y, float w, float h, float px,
                                float py, float angle, float mu0, float mv0, float mu1, float mv1, std::uint32_t color,
                                const Texture* texture, const Texture* mask, std::uint32_t blendKind,
                                const Draw2DOptions& options, const ClipRect* clip);
  // The same, monochrome, as a command of its own that never uses depth.
  void drawTextureMaskMonoProjected(float tx, float ty, float key, float tw, float th, float tpx, float tpy,
                                    float tangle, float u0, float v0, float u1, float v1, float x, float y, float w,
                                    float h, float px, float py, float angle, float mu0, float mv0, float mu1,
                                    float mv1, std::uint32_t color, const Texture* texture, const Texture* mask,
                                    std::uint32_t blendKind, const Draw2DOptions& options, const ClipRect* clip);

  // ---- 2D filters ----
  // A rotated textured quad (centre (x, y), pivot offset (px, py)) drawn
  // through an image filter computed in its pixel shader; blend kind 0.
  // Equal filters at one key share a command.
  // Levels of a blend of the image and its blur (blurColor: 4 floats, the
  // blur's share per channel; null: none).
  void drawLevelFilter(float x, float y, float key, float w, float h, float px, float py, float angle, float u0,
                       float v0, float u1, float v1, std::uint32_t color, const Texture* texture, float thresholdW,
                       float thresholdB, const float* blurColor, const Draw2DOptions& options, const ClipRect* clip);
  // A per-channel blur; blurPower is limited to 10.
  void drawChannelGaussianFilter(float x, float y, float key, float w, float h, float px, float py, float angle,
                                 float u0, float v0, float u1, float v1, std::uint32_t color, const Texture* texture,
                                 float blurPower, const float* blurColor, const Draw2DOptions& options,
                                 const ClipRect* clip);
  // A blurred bright pass added in screen mode; blurPower is limited to 10.
  void drawGlowFilter(float x, float y, float key, float w, float h, float px, float py, float angle, float u0,
                      float v0, float u1, float v1, std::uint32_t color, const Texture* texture, float blurPower,
                      float threshold, const Draw2DOptions& options, const ClipRect* clip);
  // A sine-wave distortion fading out one texture unit from the centre.
  void drawDistFilter(float x, float y, float key, float w, float h, float px, float py, float angle, float u0,
                      float v0, float u1, float v1, std::uint32_t color, const Texture* texture, float centerX,
                      float centerY, float phase, float power, const Draw2DOptions& options, const ClipRect* clip);

  // ---- Diagnostics ----
  // Keeps the newest kCommandLogLines lines.
  void logCommand(std::string line);
  void setLogEnabled(bool enabled) { logEnabled_ = enabled; }
  void setNextLogLabel(std::string label) { nextLogLabel_ = std::move(label); }
  const SimpleVector<std::string>& commandLog() const { return commandLog_; }
  std::uint32_t pendingCount() const;

  // ---- Members ----
  CommandMemory commandMemory_;
  Texture whiteTexture_;
  Texture blackTexture_;
  Texture cubeTexture_;
  Texture brdfLutTexture_;
  Texture colorGradingLutTexture_;
  BatchSlot batchSlots_[kBatchSlotCount];
  // heldCounts_ of each slot's are in use; the first is queued when the
  // places are all taken.
  BatchSlot heldBatches_[kBatchSlotCount][kHeldBatchCount];
  std::uint32_t heldCounts_[kBatchSlotCount] = {};
  PoolShare commandShares_[kBatchSlotCount];
  PoolShare vertexShares_[kBatchSlotCount];
  std::uint32_t defaultVertexCount_ = 256;
  std::uint32_t defaultTexVertexCount_ = 256;
  std::uint32_t defaultIndexCount_ = 384;
  std::uint32_t defaultTexIndexCount_ = 384;
  // Newest at the front.
  std::deque<PendingCommand> pendingCommands_;
  std::atomic<std::uint32_t> pendingCount_{0};
  thread::Mutex* mutex_ = nullptr;
  std::unordered_map<std::uint64_t, IAResouces*> iaResources_;
  thread::Mutex* iaMutex_ = nullptr;
  SimpleVector<std::string> commandLog_;
  std::deque<std::string> pendingLog_;
  std::string logLabel_;
  std::string nextLogLabel_;
  bool logEnabled_ = false;
  // The frame's 2D depth counts: the first count no share has taken.
  std::atomic<std::int32_t> draw2DCounter_{0};
  DepthShare depthShares_[kBatchSlotCount];

private:
  static inline std::atomic<DrawHelper*> instance_{nullptr};
  // Inline (one read a use rather than a call): the builders ask for it
  // several times a quad.
  static inline thread_local std::uint32_t threadSlot_ = 0;

  struct Rotation {
    std::uint32_t bits = 0;
    float cs = 1.0f;
    float sn = 0.0f;
    bool valid = false;
  };
  Rotation rotations_[kBatchSlotCount];
  // The graphics settings' drawFlag2D (a field of one static record).
  const std::uint32_t* drawFlag2D_ = nullptr;

  // bytes (a multiple of 16) from share, which takes a new share of the
  // pool when it is short (the exact bytes when the pool has no room for a
  // share); null when the pool cannot hold them. Inline while the share
  // has the bytes.
  void* takeShare(PoolShare& share, bool vertexPool, std::uint64_t bytes) {
    if (share.next && static_cast<std::uint64_t>(share.end - share.next) >= bytes) {
      void* block = share.next;
      share.next += bytes;
      return block;
    }
    return takeNewShare(share, vertexPool, bytes);
  }
  // takeShare when the share is short.
  void* takeNewShare(PoolShare& share, bool vertexPool, std::uint64_t bytes);
  // A new share for share's slot, top the counter as the slot last read it;
  // returns its first count.
  std::int32_t takeDepthShare(DepthShare& share, std::int32_t top);
  // The shares of every slot forgotten (their pool is reused or freed).
  void dropShares();

  DrawHelper();
  virtual ~DrawHelper();
  DrawHelper(const DrawHelper&) = delete;
  DrawHelper& operator=(const DrawHelper&) = delete;

  BatchSlot& currentSlot();
  void queueBatch(const BatchSlot& batch);
  // Parks (depth mode) or queues one open batch of slot s and empties it
  // (its layer kept).
  void closeBatch(BatchSlot& batch, std::uint32_t s);
  // closeBatch of a parked batch, or while one is parked or the log is on.
  [[gnu::noinline]] void closeBatchSlow(BatchSlot& batch, std::uint32_t s);
  // Empties a batch slot, its layer kept.
  static void clearBatch(BatchSlot& batch);
  // The batch arrays of the calling thread's slot.
  // The slot's vertex array of count (0: defaultCount) elements of stride.
  void* allocBatchVertices(std::uint32_t count, std::uint32_t defaultCount, std::uint64_t stride);
  void* allocBatchArray(void** field, std::uint32_t count, std::uint32_t defaultCount, std::uint64_t stride);
  // The batched untextured draws: a ComDrawLine batch of topology and fill.
  void appendLines(std::uint32_t topology, std::uint32_t fillMode, const float (*points)[2], std::uint32_t vertexCount,
                   const std::uint16_t* localIndices, std::uint32_t indexCount, float key, std::uint32_t color,
                   const Draw2DOptions& options, const ClipRect* clip, std::uint32_t minVertices,
                   std::uint32_t minIndices);
  // An own command's quad from its corners, queued.
  template <class Vertex, class Command, class Corners>
  void queueCorners(Command* command, const Corners& corners, float key, std::uint32_t color, bool strip,
                    LayerListElement* layer, const Draw2DOptions& options);
  template <class Command, class Vertex>
  void queueOwnQuad(Command* command, const Vertex (&quad)[4], bool strip, float key, LayerListElement* layer,
                    const Draw2DOptions& options);

  // ==== 3D debug draws ====
  // Shapes, sky box and wire triangles (draw_debug3d.cpp), gizmos and the
  // depth mask (draw_gizmo.cpp), masked 3D quads and the debug UI
  // (draw_debug_ui.cpp). Except for the batched masked quad, each call
  // flushes the calling thread's batch, takes its own command and exact-size
  // geometry from the frame's memory and queues it with screen mask 255; a
  // failed reservation draws nothing. Keys are used as given. Colours are
  // 0xAARRGGBB words; each builder says whether it stores them in vertex
  // byte order (exchanged), as passed (unchanged) or as four floats / 255.
  // Threads: the frame-recording threads, as the 2D draws.
public:
  class ComDrawSkybox;
  class ComDrawD3TriangleList;
  class ComDrawLineTriangles;
  class ComDrawD2MaskDepth;
  class ComDrawD3TextureMask;
  class ComDrawImgui;
  // Defined with their builders by the collision layer
  // (engine/collision/colli_debug_draw.*), which draws through this class.
  class ComDrawColliObject;
  class ComDrawColliTree;

  static constexpr std::uint32_t kShaderSkybox = 3;
  static constexpr std::uint32_t kShaderDepthMask = 15;
  static constexpr std::uint32_t kShaderTextureMask3D = 33;
  static constexpr std::uint32_t kShaderColliByNormal = 35;
  static constexpr std::uint32_t kShaderTriangleList3D = 36;

  // A constant unit mesh: positions and triangle-list indices.
  struct UnitMesh {
    const PositionVertex* vertices;
    std::uint32_t vertexCount;
    const std::uint16_t* indices;
    std::uint32_t indexCount;
  };
  // Sphere of radius 1 (44 vertices, 84 triangles), upper hemisphere (51,
  // 90), open cylinder of radius 1 from y -0.5 to 0.5 (20, 20), unit cube
  // centred on 0 (8, 12). Coordinates rounded to three decimals.
  static const UnitMesh& sphereMesh();
  static const UnitMesh& hemisphereMesh();
  static const UnitMesh& cylinderMesh();
  static const UnitMesh& cubeMesh();

  // Layer 17, exchanged.
  void drawLine3D(const math::Vector4& p0, const math::Vector4& p1, float key, std::uint32_t color);
  void drawTriangle3D(const math::Vector4& p0, const math::Vector4& p1, const math::Vector4& p2, float key,
                      std::uint32_t color);
  // Wireframe unit meshes on layer 13, float colour.
  void drawSphere(const math::Vector4& center, float radius, float key, std::uint32_t color);
  void drawSphereMatrix(const math::Matrix4& matrix, const math::Vector4& color, float key);
  void drawCylinderMatrix(const math::Matrix4& matrix, const math::Vector4& color, float key);
  // Poles point away from the other end; p0 == p1 draws one hemisphere.
  void drawCapsule(const math::Vector4& p0, const math::Vector4& p1, float radius, float key, std::uint32_t color);
  // Solid cube (layer 13, float colour); orientation null: identity. Its
  // rows are scaled by the full sizes and the box moved to the centre (an
  // orientation's own translation adds to it).
  void drawBox(const math::Vector4& center, const math::Vector4& halfExtents, float key, std::uint32_t color,
               const math::Matrix4* orientation);
  // A null matrix draws nothing.
  void drawBoxMatrix(float key, std::uint32_t color, const math::Matrix4* matrix);
  // A null matrix is the identity.
  void drawBoxMatrixWire(float key, std::uint32_t color, const math::Matrix4* matrix);
  void drawBoxWire(const math::Vector4& center, const math::Vector4& halfExtents, float key, std::uint32_t color,
                   const math::Matrix4* orientation);
  void drawAabbWire(const math::AlignedBox& box, std::uint32_t color);
  // Corners in the order (+,+,+), (-,+,+), (+,-,+), (-,-,+), (+,+,-),
  // (-,+,-), (+,-,-), (-,-,-) of the box's axes; wire triangles without
  // depth test on layer 17, exchanged.
  void drawBoxCorners(const math::Vector4 (&corners)[8], float key, std::uint32_t color);
  void drawBoundingBox(const math::OrientedBox& box, std::uint32_t color);
  // Layer 17, unchanged colour, segments at least 1 (0 draws nothing).
  void drawCylinder(float x, float y, float z, float key, float radius, float height, std::uint32_t segments,
                    std::uint32_t color);
  void drawCylinderArrow(float x, float y, float z, float key, float radius, float height, float angle,
                         std::uint32_t segments, std::uint32_t color);
  void drawCircle3D(float x, float y, float z, float key, float radius, std::uint32_t segments, std::uint32_t color,
                    const math::Matrix4* matrix);
  void drawCircle3DAt(const math::Vector4& center, float key, float radius, std::uint32_t segments,
                      std::uint32_t color, const math::Matrix4* matrix);
  void drawRingArc(float x, float y, float z, float key, float radius, float width, std::uint32_t segments,
                   std::uint32_t color, float startAngle, float sweep);
  void drawSector3D(float x, float y, float z, float direction, float key, float radius, float arc,
                    std::uint32_t segments, std::uint32_t color);
  // 12 ring segments and 12 side lines (48 vertices); angle in degrees.
  void drawCone(const math::Vector4& apex, const math::Vector4& axis, float length, float angleDegrees, float key,
                std::uint32_t color);
  // Layer 11, exchanged; count + 1 lines each way.
  void drawGridXZ(float spacing, std::int32_t count, float key, const math::Vector4& center, std::uint32_t color);
  // Copies both tables; matrix null: identity; color four floats 0..1.
  void drawTriangleList3D(const PositionVertex* positions, std::uint32_t count, const std::uint16_t* indices,
                          std::uint32_t indexCount, const math::Matrix4* matrix, const float color[4], float key,
                          bool wireframe);
  // The camera's far view through a cube texture (null: the system cube).
  void drawSkybox(const RenderCamera& camera, const Texture* texture, std::uint32_t color);

  // ---- Gizmos and the depth mask ----
  // Three 2D lines from (x, y) along the rotated axes; the calling thread's
  // layer.
  void drawAxes2D(float scaleX, float scaleY, float length, float key, const math::Matrix4& rotation, float x,
                  float y);
  void drawGrid3D(float spacing, std::int32_t count, float key, bool colored);
  void drawAxes3D(float x, float y, float z, float length, float key, bool solidHeads);
  // head <= 0: 0.3 of the arrow's length.
  void drawArrow3D(const math::Vector4& from, const math::Vector4& to, float key, std::uint32_t color, float head);
  // Writes depth over the rectangle, no colour; the calling thread's layer.
  void drawMaskDepth(const float* x, const float* y, const float* w, const float* h, const float* depthValue,
                     const Draw2DOptions& options, const ClipRect* clip);

  // ---- Masked 3D quads and the debug UI ----
  // A quad of unit size scaled, turned by the angles and placed at
  // position, batched like the 2D draws; the calling thread's layer.
  void drawD3TextureMask(const math::Vector4& position, const math::Vector4& angles, const math::Vector4& scale,
                         const float uvA[2], const float uvB[2], std::uint32_t color, float key,
                         const Texture* texture, const Texture* mask, bool depthTest);
  void drawD3TextureMaskMesh(const ColorTexVertex* vertices, std::uint32_t vertexCount, const std::uint16_t* indices,
                             std::uint32_t indexCount, std::uint32_t topology, const Texture* texture,
                             const Texture* mask, float key, std::uint32_t blendKind);
  // Geometry of the immediate-mode debug UI, in the debug viewer's display
  // coordinates; layer 32.
  void drawImgui(const ColorTexVertex* vertices, std::uint32_t vertexCount, const std::uint16_t* indices,
                 std::uint32_t indexCount, std::uint32_t blendKind, std::uint32_t topology, const Texture* texture,
                 float key, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  // Nothing unless the texture is ready; layer 32.
  void drawTextureDebug(float x, float y, float key, float width, float height, std::uint32_t color,
                        const Texture* texture);
  // Collision wireframes on layer 11 (defined by the collision layer).
  void drawColliObject(ColliObject* object, float key, bool wireframe, std::uint8_t flagA, std::uint8_t flagB,
                       std::uint32_t value);
  void drawColliTree(ColliTree* tree, float key, bool wireframe, std::uint8_t flagA, std::uint8_t flagB,
                     std::uint32_t value);

private:
  // A fresh 3D line command (program 31, blend 0, depth test and write on)
  // with its exact-size arrays; null when any reservation fails.
  ComDrawLine* newDebugLines(std::uint32_t vertexCount, std::uint32_t indexCount, std::uint32_t topology,
                             std::uint32_t fillMode);
  void queueDebug(IRender* command, std::int32_t layerId, float key);
};

}  // namespace ovn
