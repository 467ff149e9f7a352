/*
 * Collects immediate draws into per-slot batches and moves them to the renderer's layers. A draw
 * tests the slot's open batch with isCurrentBatch and canAppend. Otherwise the batch is closed and
 * a new command and arrays are cut from the frame's pools. Closing a plain batch inserts it into
 * its layer, while a depth batch waits in pendingCommands_. At the frame boundary flushFrame must
 * empty the slots before swap moves to the next pools and resets shares, depth counts and ring
 * offsets. When drawn, uploadGeometry copies a command's arrays into rings kept per device
 * context.
 */
#include "engine/render/draw/draw_helper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/core/thread.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_object.h"
#include "engine/render/device/render_context.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/light/chara_light.h"
#include "engine/render/frame/render_manager.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {


constexpr const char* kFrameLogLine = "---------------------------RenderCmdList Clear-----------------------------";

// Adding 15 and clearing the low four bits rounds up: 1 becomes 16, 16 stays 16, 17 becomes 32 and
// 0 stays 0.
std::uint64_t roundUp16(std::uint64_t bytes) { return (bytes + 15) & ~std::uint64_t{15}; }

bool depthMode2D() { return readSetting(GraphicsContext::getSettings().drawFlag2D) != 0; }


// Looks the instance up on each call, so a light that draws while no DrawHelper exists draws
// nothing.
void drawCharaLightLine(const math::Vector4& p0, const math::Vector4& p1, float key, std::uint32_t color) {
  if (DrawHelper* helper = DrawHelper::getInstance()) helper->drawLine3D(p0, p1, key, color);
}

LayerManager* drawHelperLayerManager() {
  RenderManager* manager = RenderManager::getInstance();
  return manager ? manager->getLayerManager() : nullptr;
}

// Hands out the address of a member, so the pointer is good only while the helper lives; the
// destructor unhooks this function first.
Texture* colorGradingTableHook() {
  DrawHelper* helper = DrawHelper::getInstance();
  return helper ? &helper->colorGradingLutTexture_ : nullptr;
}

// The format must take exactly two strings, label then name. A null name prints as empty, and text
// past 511 characters is cut off by snprintf.
std::string formatLogLine(const char* format, const std::string& label, const char* name) {
  char line[512];
  std::snprintf(line, sizeof(line), format, label.c_str(), name ? name : "");
  return line;
}

}  // namespace

// Refusing is the default: a command class that does not override this gets a new batch for every
// draw.
bool DrawHelper::DrawCommand::canMerge(const DrawCommand&) const { return false; }

// ---- Command memory ----

void DrawHelper::CommandMemory::init(std::int32_t commandSize, std::int32_t vertexSize) {
  // Frees the pools of an earlier init. It must come before the sizes are set, because release
  // zeroes them.
  release();
  commandPoolSize = commandSize > 0 ? commandSize : 0;
  vertexPoolSize = vertexSize > 0 ? vertexSize : 0;
  for (std::uint32_t i = 0; i < kFrameCount; ++i) {
    // A pool of size 0 keeps a null base, which reserve answers with null, so its users take the
    // same path as for an exhausted pool.
    if (commandPoolSize > 0) {
      commandPools[i].base = static_cast<std::uint8_t*>(memory::allocateAlignedFrom(
          16, static_cast<std::uint64_t>(commandPoolSize), "CommandBuffer", graphics::longLivedAllocator()));
    }
    if (vertexPoolSize > 0) {
      vertexPools[i].base = static_cast<std::uint8_t*>(memory::allocateAlignedFrom(
          16, static_cast<std::uint64_t>(vertexPoolSize), "CommandMappedBuffer", memory::getCurrentAllocator()));
    }
    commandPools[i].used.store(0, std::memory_order_relaxed);
    vertexPools[i].used.store(0, std::memory_order_relaxed);
  }
  frame = 0;
}

void DrawHelper::CommandMemory::release() {
  for (std::uint32_t i = 0; i < kFrameCount; ++i) {
    memory::release(commandPools[i].base);
    memory::release(vertexPools[i].base);
    commandPools[i].base = nullptr;
    vertexPools[i].base = nullptr;
  }
  commandPoolSize = 0;
  vertexPoolSize = 0;
}

void DrawHelper::CommandMemory::swap() {
  // Frames run 0, 1, 2, 0, so the pool emptied here was last filled three swaps ago and the two
  // frames between keep their commands. Only the counter goes back: no destructor runs, so a
  // command must not own anything that needs one.
  frame = (frame + 1) % kFrameCount;
  commandPools[frame].used.store(0, std::memory_order_relaxed);
  vertexPools[frame].used.store(0, std::memory_order_relaxed);
}

void* DrawHelper::CommandMemory::reserve(Pool& pool, std::int32_t size, std::uint64_t bytes) {
  // A request larger than the pool never advances the counter; any other
  // overflow leaves it advanced, so every later reservation of the frame
  // fails too.
  if (!pool.base || bytes > static_cast<std::uint64_t>(size)) return nullptr;
  // The atomic add gives each caller its own range, and relaxed order is enough because only the
  // counter is shared. With a pool of 256 bytes and 240 used, a request for 32 gets offset 240,
  // ends at 272 and fails; the counter stays at 272.
  const std::int64_t offset = pool.used.fetch_add(static_cast<std::int64_t>(bytes), std::memory_order_relaxed);
  if (offset < 0 || offset + static_cast<std::int64_t>(bytes) > size) return nullptr;
  return pool.base + offset;
}

void* DrawHelper::CommandMemory::reserveBytes(bool vertexPool, std::uint64_t bytes) {
  return vertexPool ? reserve(vertexPools[frame], vertexPoolSize, bytes)
                    : reserve(commandPools[frame], commandPoolSize, bytes);
}

// Only a snapshot that reserves nothing: another thread may take the room before the caller does,
// so the result of the reservation itself must still be tested.
bool DrawHelper::CommandMemory::hasRoom(bool vertexPool, std::uint64_t bytes) const {
  const Pool& pool = vertexPool ? vertexPools[frame] : commandPools[frame];
  const std::int64_t size = vertexPool ? vertexPoolSize : commandPoolSize;
  const std::int64_t used = pool.used.load(std::memory_order_relaxed);
  return pool.base && used >= 0 && used + static_cast<std::int64_t>(bytes) <= size;
}

// Rounding each size keeps the next block on a 16-byte boundary, since the pool's base is aligned
// to 16 as well. Three indices, 6 bytes, therefore use up 16.
void* DrawHelper::CommandMemory::reserveVertexBytes(std::uint64_t bytes) {
  return reserve(vertexPools[frame], vertexPoolSize, roundUp16(bytes));
}

std::uint16_t* DrawHelper::CommandMemory::allocIndices(std::uint64_t count) {
  return static_cast<std::uint16_t*>(reserveVertexBytes(2 * count));
}
ColorVertex* DrawHelper::CommandMemory::allocVertices16(std::uint64_t count) {
  return static_cast<ColorVertex*>(reserveVertexBytes(16 * count));
}
ColorTexVertex* DrawHelper::CommandMemory::allocVertices24(std::uint64_t count) {
  return static_cast<ColorTexVertex*>(reserveVertexBytes(24 * count));
}
MaskVertex* DrawHelper::CommandMemory::allocVertices32(std::uint64_t count) {
  return static_cast<MaskVertex*>(reserveVertexBytes(32 * count));
}

// ---- Life cycle ----

DrawHelper::DrawHelper() : drawFlag2D_(&GraphicsContext::getSettings().drawFlag2D) {
  mutex_ = graphics::createIn<thread::Mutex>(memory::getCurrentAllocator(), "Mutex", "DrawHelper");
  iaMutex_ = graphics::createIn<thread::Mutex>(memory::getCurrentAllocator(), "Mutex", "DrawHelperIA");
  LayerManager* layers = drawHelperLayerManager();
  // Both slots start on the 2D object layer. Without a render manager the layer is null until
  // setLayer gives one.
  for (BatchSlot& slot : batchSlots_) slot.layer = layers ? layers->getLayer(LayerManager::k2DObject) : nullptr;
  RenderConfig::hooks.colorGradingTable = &colorGradingTableHook;
}

DrawHelper::~DrawHelper() {
  // The hook goes first, because it would otherwise hand out a texture that is being destroyed.
  // The white texture is withdrawn as the global fallback only if it is still this object's.
  RenderConfig::hooks.colorGradingTable = nullptr;
  if (Texture::getWhiteTexture() == &whiteTexture_) Texture::setWhiteTexture(nullptr);
  // The map owns its records, and each record owns its two buffers, so the buffers are freed
  // before the record that points at them.
  for (auto& [context, record] : iaResources_) {
    GraphicsDevice::destroyVertexBuffer(record->vertexBuffer);
    GraphicsDevice::releaseIndexBuffer(record->indexBuffer);
    graphics::destroyTagged(record);
  }
  iaResources_.clear();
  commandMemory_.release();
  graphics::destroyTagged(mutex_);
  graphics::destroyTagged(iaMutex_);
}

void DrawHelper::create() {
  if (instance_.load(std::memory_order_acquire)) return;
  void* block = memory::allocateAlignedFrom(alignof(DrawHelper), sizeof(DrawHelper), "DrawHelper",
                                            graphics::longLivedAllocator());
  // The release store publishes the pointer only after the constructor has finished, and pairs
  // with the acquire load in getInstance. When the allocation fails the instance stays null.
  if (block) instance_.store(new (block) DrawHelper(), std::memory_order_release);
  // The character lights draw their debug outlines as 3D lines.
  CharaLight::lineDrawer = &drawCharaLightLine;
}

void DrawHelper::destroy() {
  // The pointer is taken out before the object is torn down, so getInstance already returns null
  // during the destructor, and a second destroy finds nothing to do.
  DrawHelper* helper = instance_.exchange(nullptr, std::memory_order_acq_rel);
  if (!helper) return;
  if (CharaLight::lineDrawer == &drawCharaLightLine) CharaLight::lineDrawer = nullptr;
  // The object was built by placement new in its own block, so the destructor call and the release
  // of the memory are separate steps, in this order.
  helper->~DrawHelper();
  memory::release(helper);
}

void DrawHelper::init(std::int32_t commandPoolSize, std::int32_t vertexPoolSize) {
  commandMemory_.init(commandPoolSize, vertexPoolSize);
  // Shares still point into the pools that were just freed; a batch cut from one would write into
  // released memory.
  dropShares();
  // The order must match kSystemTexturePaths, as the two arrays are walked with one index.
  Texture* textures[5] = {&whiteTexture_, &blackTexture_, &cubeTexture_, &brdfLutTexture_, &colorGradingLutTexture_};
  for (int i = 0; i < 5; ++i) textures[i]->loadSync(kSystemTexturePaths[i]);
  Texture::setWhiteTexture(&whiteTexture_);
}

// ---- Threads and layers ----

DrawHelper::BatchSlot& DrawHelper::currentSlot() { return batchSlots_[threadSlot_]; }

LayerListElement* DrawHelper::getLayer() { return currentSlot().layer; }

LayerListElement* DrawHelper::setLayer(LayerListElement* layer) {
  BatchSlot& slot = currentSlot();
  LayerListElement* previous = slot.layer;
  if (layer != previous) {
    // Flushing comes before the layer changes: the open batch carries its layer in the slot and
    // would otherwise be queued into the new one. The held batches go too, since resuming one
    // relies on all of them sharing the slot's layer.
    flush(-1);
    slot.layer = layer;
  }
  return previous;
}

LayerListElement* DrawHelper::setLayerIndex(std::int32_t layerId) {
  LayerManager* layers = drawHelperLayerManager();
  return setLayer(layers ? layers->getLayer(layerId) : nullptr);
}

// ---- Batch protocol ----

bool DrawHelper::canAppend(const DrawCommand& prototype, float key, std::uint32_t vertexCount, std::uint32_t indexCount,
                           const Draw2DOptions& options) {
  // Only capacity, key and GPU state are tested here. The caller must first know through
  // isCurrentBatch that the open command has the prototype's class, because canMerge relies on it.
  const BatchSlot& slot = currentSlot();
  if (!slot.command || !slot.vertices || !slot.indices) return false;
  // Subtracting from the capacity avoids an overflow of used plus count. With 256 vertices of room
  // and 252 used, one more quad of 4 fits and the next one does not.
  if (vertexCount > slot.vertexCapacity - slot.vertexUsed || indexCount > slot.indexCapacity - slot.indexUsed) {
    return false;
  }
  // Past 65,536 vertices a 16-bit index would wrap: a new command starts.
  if (static_cast<std::uint64_t>(slot.vertexUsed) + vertexCount > kMaxBatchVertices) return false;
  // The slot stores an adjusted key, so the new key gets the same bias before the comparison.
  // Written as a negated equality, it also refuses a NaN key.
  if (!(adjustKey(key, options, prototype.blendKind_) == slot.key)) return false;
  return prototype.canMerge(*slot.command);
}

bool DrawHelper::isCurrentBatch(const char* name) {
  const BatchSlot& slot = currentSlot();
  // The builders pass their batch names' constants: equal pointers are
  // the common answer, the text comparison the rule.
  if (!slot.command || !slot.name || !name) return false;
  return slot.name == name || std::strcmp(slot.name, name) == 0;
}

void DrawHelper::beginCommand(const char* name, DrawCommand* command, float key, const Draw2DOptions& options) {
  // The bias depends on whether the command blends, so the key is adjusted with the command's own
  // blend kind; a null command counts as kind 0.
  beginCommandAt(name, command, adjustKey(key, options, command ? command->blendKind_ : 0), options);
}

void* DrawHelper::allocBatchVertices(std::uint32_t count, std::uint32_t defaultCount, std::uint64_t stride) {
  BatchSlot& slot = currentSlot();
  if (count == 0) count = defaultCount;
  // The capacity is recorded even when the allocation then fails. The null array is what marks the
  // failure, and canAppend refuses such a slot.
  slot.vertexCapacity = count;
  slot.vertexUsed = 0;
  return allocBatchArray(&slot.vertices, count, count, stride);
}

void* DrawHelper::allocBatchArray(void** field, std::uint32_t count, std::uint32_t defaultCount, std::uint64_t stride) {
  if (count == 0) count = defaultCount;
  *field = commandMemory_.allocBytes(stride * count);
  return *field;
}

void* DrawHelper::allocBatchVertices16(std::uint32_t count) {
  return allocBatchVertices(count, defaultVertexCount_, 16);
}

void* DrawHelper::allocBatchVertices24(std::uint32_t count) {
  return allocBatchVertices(count, defaultTexVertexCount_, 24);
}

void* DrawHelper::allocBatchVertices32(std::uint32_t count) {
  return allocBatchVertices(count, defaultVertexCount_, 32);
}

// Glyph vertices are 32 bytes but use the textured default count: 0 asks for 256 of them, 8192
// bytes.
void* DrawHelper::allocBatchGlyphVertices(std::uint32_t count) {
  return allocBatchVertices(count, defaultTexVertexCount_, 32);
}

void DrawHelper::dropShares() {
  for (std::uint32_t s = 0; s < kBatchSlotCount; ++s) commandShares_[s] = vertexShares_[s] = PoolShare{};
}

void* DrawHelper::takeNewShare(PoolShare& share, bool vertexPool, std::uint64_t bytes) {
  // Example: a command of 160 bytes with no share left reserves 2048, returns the first 160 and
  // leaves 1888 for the slot's next batches, which then need no atomic add.
  const std::uint64_t shareBytes = vertexPool ? kVertexShareBytes : kCommandShareBytes;
  // Near the end of the pool the exact bytes are taken, so a share never
  // refuses what the pool could still hold.
  if (bytes > shareBytes || !commandMemory_.hasRoom(vertexPool, shareBytes)) {
    // The share is left as it is on this path, so its remaining bytes can still serve a smaller
    // request.
    return commandMemory_.reserveBytes(vertexPool, bytes);
  }
  auto* block = static_cast<std::uint8_t*>(commandMemory_.reserveBytes(vertexPool, shareBytes));
  if (!block) return nullptr;
  // Whatever the old share still had is given up here until the pool is recycled.
  share.next = block + bytes;
  share.end = block + shareBytes;
  return block;
}

std::uint16_t* DrawHelper::allocBatchIndices(std::uint32_t count, bool texFlag) {
  BatchSlot& slot = currentSlot();
  // The default 384 indices match the default 256 vertices for quads: 64 quads of 4 vertices and 6
  // indices.
  if (count == 0) count = texFlag ? defaultTexIndexCount_ : defaultIndexCount_;
  slot.indexCapacity = count;
  slot.indexUsed = 0;
  // allocBatchArray writes through a void pointer's address, which the typed slot field cannot
  // supply, hence the local and the cast.
  void* array = nullptr;
  allocBatchArray(&array, count, count, 2);
  slot.indices = static_cast<std::uint16_t*>(array);
  return slot.indices;
}

std::uint8_t* DrawHelper::allocBatchBytes(std::uint32_t count) {
  BatchSlot& slot = currentSlot();
  if (count == 0) count = defaultTexIndexCount_ / 2;
  slot.byteCapacity = count;
  slot.byteUsed = 0;
  void* array = nullptr;
  allocBatchArray(&array, count, count, 1);
  slot.bytes = static_cast<std::uint8_t*>(array);
  return slot.bytes;
}

// Without a layer manager the batch is dropped; its memory comes back with the pool.
void DrawHelper::queueBatch(const BatchSlot& batch) {
  if (LayerManager* layers = drawHelperLayerManager())
    layers->insertCommand(batch.command, batch.layer, batch.key, 0xFF);
}

void DrawHelper::closeBatch(BatchSlot& slot, std::uint32_t s) {
  // An empty slot is ignored, so a flush may be asked for at any time.
  if (!slot.command) return;
  // A plain batch with nothing parked and no log is queued straight away,
  // the common close.
  if (!slot.deferred && !logEnabled_ && pendingCount_.load(std::memory_order_relaxed) == 0) {
    queueBatch(slot);
    clearBatch(slot);
    return;
  }
  closeBatchSlow(slot, s);
}

// A depth batch is copied to the pending list. A plain one first sends out the batches its slot
// had parked, then itself, so the parked ones enter the layers ahead of it.
void DrawHelper::closeBatchSlow(BatchSlot& slot, std::uint32_t s) {
  if (slot.deferred) {
    {
      thread::ScopedLock lock(*mutex_);
      // Pushing at the front means batches parked as A, then B, are later queued as B, then A. The
      // copy holds the slot's state, so the slot can be emptied and reused at once.
      pendingCommands_.push_front(PendingCommand{slot, static_cast<std::int32_t>(s)});
      pendingCount_.store(static_cast<std::uint32_t>(pendingCommands_.size()), std::memory_order_relaxed);
      if (logEnabled_) pendingLog_.push_front(formatLogLine("PendingCommand Flush：%s [%s]", logLabel_, slot.name));
    }
  } else {
    // Only this slot's thread parks this slot's batches, and every count
    // stored while one of them is parked is above 0: a 0 read here means
    // none of this slot's is waiting, and the lock is not needed.
    if (pendingCount_.load(std::memory_order_relaxed) != 0) {
      // flushPendingCommands locks the same mutex again, so this works only because it is
      // re-entrant.
      thread::ScopedLock lock(*mutex_);
      if (!pendingCommands_.empty()) flushPendingCommands(static_cast<std::int32_t>(s));
    }
    if (logEnabled_) logCommand(formatLogLine("FlushCommand：%s [%s]", logLabel_, slot.name));
    queueBatch(slot);
  }
  clearBatch(slot);
}

// The null command is what marks a slot as empty. The key, the capacities and the byte array keep
// old values that mean nothing until a new batch sets them.
void DrawHelper::clearBatch(BatchSlot& slot) {
  slot.command = nullptr;
  slot.name = nullptr;
  slot.vertices = nullptr;
  slot.indices = nullptr;
  slot.vertexUsed = 0;
  slot.indexUsed = 0;
  slot.deferred = 0;
}

void DrawHelper::flush(std::int32_t slotIndex) {
  // A negative index means the calling thread's slot. Naming another slot touches its state
  // without a lock, so that slot's thread must not be drawing.
  const std::uint32_t s = slotIndex < 0 ? threadSlot_ : static_cast<std::uint32_t>(slotIndex);
  if (s >= kBatchSlotCount) return;
  closeBatch(batchSlots_[s], s);
  // Held batches are plain and each of its own key: their order against
  // each other and the current one does not matter.
  for (std::uint32_t i = 0; i < heldCounts_[s]; ++i) closeBatch(heldBatches_[s][i], s);
  heldCounts_[s] = 0;
}

void DrawHelper::flushThread() {
  const auto s = static_cast<std::int32_t>(threadSlot_);
  // The flush may itself park a depth batch, so the pending list is looked at only afterwards.
  flush(s);
  if (hasPendingCommands()) flushPendingCommands(s);
}

// The held batches stay open, so later draws of their keys may still join them.
void DrawHelper::flushCurrentBatch() { closeBatch(batchSlots_[threadSlot_], threadSlot_); }

// Expects the checks of resumeBatchAt: an open batch here is plain and has another key. With 5
// open and 1, 2, 3 held, asking for 2 opens it and leaves 1, 5, 3. Asking for 9 queues 1, leaves
// 2, 3, 5 held and the slot empty, and returns false so that the caller begins a new command.
bool DrawHelper::resumeHeldBatchAt(float key) {
  const std::uint32_t s = threadSlot_;
  BatchSlot& open = batchSlots_[s];
  BatchSlot* held = heldBatches_[s];
  std::uint32_t& count = heldCounts_[s];
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!(held[i].key == key)) continue;
    // The current batch takes the resumed one's place (all share the
    // slot's layer).
    if (open.command) {
      std::swap(open, held[i]);
    } else {
      open = held[i];
      // Closing the gap keeps the used places at the front, which the count relies on.
      for (std::uint32_t k = i + 1; k < count; ++k) held[k - 1] = held[k];
      --count;
    }
    return true;
  }
  if (!open.command) return false;
  if (count == kHeldBatchCount) {
    closeBatch(held[0], s);
    for (std::uint32_t k = 1; k < count; ++k) held[k - 1] = held[k];
    --count;
  }
  // The copy must be made before clearBatch empties the slot; both then refer to the slot's layer,
  // which clearing keeps.
  held[count++] = open;
  clearBatch(open);
  return false;
}

bool DrawHelper::hasPendingCommands() const { return pendingCount_.load(std::memory_order_relaxed) != 0; }

std::uint32_t DrawHelper::pendingCount() const { return pendingCount_.load(std::memory_order_relaxed); }

// Queues the parked batches of one slot and leaves the other slot's in place. It does not close
// the open batch, so a caller that wants everything out calls flush first.
void DrawHelper::flushPendingCommands(std::int32_t slotIndex) {
  thread::ScopedLock lock(*mutex_);
  for (auto it = pendingCommands_.begin(); it != pendingCommands_.end();) {
    if (it->slot == slotIndex) {
      queueBatch(it->batch);
      it = pendingCommands_.erase(it);
    } else {
      ++it;
    }
  }
  if (logEnabled_) {
    // Log lines carry no slot, so the lines of both slots are moved out by whichever flush comes
    // first.
    while (!pendingLog_.empty()) {
      logCommand(std::move(pendingLog_.front()));
      pendingLog_.pop_front();
    }
  }
  // Swapping with a new deque gives back the storage that erasing elements may keep.
  if (pendingCommands_.empty()) std::deque<PendingCommand>().swap(pendingCommands_);
  // Stored while the lock is held, so the count always matches the list it was taken from. It
  // stays above 0 while the other slot has batches parked.
  pendingCount_.store(static_cast<std::uint32_t>(pendingCommands_.size()), std::memory_order_relaxed);
}

// One thread closes both slots here, so no other thread may be building draws meanwhile.
void DrawHelper::flushFrame() {
  for (std::int32_t s = 0; s < static_cast<std::int32_t>(kBatchSlotCount); ++s) {
    flush(s);
    if (hasPendingCommands()) flushPendingCommands(s);
  }
  if (logEnabled_) logCommand(kFrameLogLine);
}

void DrawHelper::swap() {
  commandMemory_.swap();
  // An old share points into the frame just left. A command cut from it now would lie in a pool
  // that is recycled one frame too early for it.
  dropShares();
  draw2DCounter_.exchange(0, std::memory_order_relaxed);
  // A share counts as valid when its end equals the counter. With the counter restarted, an old
  // share of 3 to 5 would match again once the counter reached 5 and hand out 3 a second time.
  for (DepthShare& share : depthShares_) share = DepthShare{};
  thread::ScopedLock lock(*iaMutex_);
  for (auto& [context, record] : iaResources_) {
    // Offset 0 makes the next write map the buffer with discard, so each frame starts on fresh
    // storage.
    record->vertexOffset = 0;
    record->indexOffset = 0;
  }
}

// ---- Helpers ----

bool DrawHelper::isDepthMode2D() { return depthMode2D(); }

// In depth mode key 10 becomes 100010 for an opaque draw and -99990 for a blended one, which keeps
// the two groups apart in the key order. With the mode off, or with keepKey, the key is unchanged.
float DrawHelper::adjustKey(float key, const Draw2DOptions& options, std::uint32_t blendKind) {
  return adjustKeyIn(depthMode2D(), key, options, blendKind);
}

float DrawHelper::depthFromKey(float key) { return depthFromKeyIn(depthMode2D(), key); }

float DrawHelper::peekDepthFromKey(float key) const {
  if (!depthMode2D()) return 0.0f;
  // A new share would start at the counter.
  const DepthShare& share = depthShares_[threadSlot_];
  const std::int32_t top = draw2DCounter_.load(std::memory_order_relaxed);
  // Makes the same choice as takeDepthCount without taking anything. Count 250 with key 1 gives
  // 250 / 100 - 1 = 1.5. Another slot may take counts in between, so the next real depth can be
  // larger.
  return depthOfCount(share.next < share.end && top == share.end ? share.next : top, key);
}

std::int32_t DrawHelper::takeDepthShare(DepthShare& share, std::int32_t top) {
  // True when the slot used its whole share and no other slot moved the counter since; only then
  // does the share grow.
  const bool alone = share.size > 0 && share.next == share.end && top == share.end;
  share.size = alone ? std::min(2 * share.size, kDepthShareCounts) : 1;
  // The count comes from the add itself and not from top, which may be out of date, so no two
  // slots get the same one. Starting at 0, a lone slot takes 1 count (0), then 2 (1 and 2), then 4
  // (3 to 6), up to 64 at a time.
  const std::int32_t first = draw2DCounter_.fetch_add(share.size, std::memory_order_relaxed);
  share.next = first + 1;
  share.end = first + share.size;
  return first;
}

namespace {

// The layout-to-pixel factors of the last clip a thread scaled, by what
// they are made of: clipped draws come in runs under one screen.
struct DrawHelperClipScale {
  std::uint32_t renderWidth = 0;
  std::uint32_t renderHeight = 0;
  // The scale is kept as its bit pattern, so the comparison is exact.
  std::uint32_t scaleBits = 0;
  std::uint32_t width2D = 0;
  std::uint32_t height2D = 0;
  bool valid = false;
  float sx = 0.0f;
  float sy = 0.0f;
};
// One copy per thread, so clips are scaled without a lock.
thread_local DrawHelperClipScale tDrawHelperClipScale;

}  // namespace

void DrawHelper::copyClip(ClipRect& out, const ClipRect* in) {
  // A missing or disabled clip leaves out untouched, so the caller must pass one that is already
  // disabled.
  if (!in || !in->enable) return;
  const GraphicsSettings& settings = GraphicsContext::getSettings();
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  const float scale = graphics ? graphics->screenScale_ : 1.0f;
  const std::uint32_t width2D = graphics && graphics->width2D_ ? graphics->width2D_ : 0;
  const std::uint32_t height2D = graphics && graphics->height2D_ ? graphics->height2D_ : 0;
  const std::uint32_t renderWidth = readSetting(settings.renderWidth);
  const std::uint32_t renderHeight = readSetting(settings.renderHeight);
  DrawHelperClipScale& kept = tDrawHelperClipScale;
  const std::uint32_t scaleBits = std::bit_cast<std::uint32_t>(scale);
  if (!kept.valid || kept.renderWidth != renderWidth || kept.renderHeight != renderHeight ||
      kept.scaleBits != scaleBits || kept.width2D != width2D || kept.height2D != height2D) {
    // The scaled target size is cut to whole pixels before the division. A width of 1920 at scale
    // 1 over a layout width of 1280 gives 1.5; a layout width of 0 divides by 1 instead.
    kept.sx = std::trunc(static_cast<float>(renderWidth) * scale) / (width2D ? static_cast<float>(width2D) : 1.0f);
    kept.sy = std::trunc(static_cast<float>(renderHeight) * scale) / (height2D ? static_cast<float>(height2D) : 1.0f);
    kept.renderWidth = renderWidth;
    kept.renderHeight = renderHeight;
    kept.scaleBits = scaleBits;
    kept.width2D = width2D;
    kept.height2D = height2D;
    kept.valid = true;
  }
  const float sx = kept.sx;
  const float sy = kept.sy;
  out.enable = in->enable;
  // The cast drops the fraction toward zero: at a factor of 1.5, 101 becomes 151 and -3 becomes
  // -4.
  out.left = static_cast<std::int32_t>(static_cast<float>(in->left) * sx);
  out.top = static_cast<std::int32_t>(static_cast<float>(in->top) * sy);
  out.right = static_cast<std::int32_t>(static_cast<float>(in->right) * sx);
  out.bottom = static_cast<std::int32_t>(static_cast<float>(in->bottom) * sy);
}

void DrawHelper::logCommand(std::string line) {
  // Both batch slots may log at once (mutex_ is re-entrant: the pending
  // flush logs while holding it).
  thread::ScopedLock lock(*mutex_);
  while (commandLog_.count() >= kCommandLogLines) commandLog_.eraseAt(0);
  // Old lines were removed first, so the log holds at most kCommandLogLines after this push.
  commandLog_.push(std::move(line));
}

// ---- Render-time geometry ----

DrawHelper::IAResouces* DrawHelper::getIAResouces(RenderContext& context) {
  // The address of the device context is the key, so wrappers around the same context share one
  // set of rings.
  const auto key = reinterpret_cast<std::uint64_t>(context.getContext());
  thread::ScopedLock lock(*iaMutex_);
  auto found = iaResources_.find(key);
  if (found != iaResources_.end()) return found->second;
  auto* record = graphics::createIn<IAResouces>(memory::getCurrentAllocator(), "IAResouces");
  if (!record) return nullptr;
  // Sizes are taken from the pools when a context first draws, so init must have run by then; a
  // later init does not resize rings that exist. The index ring is sized by the command pool, in
  // bytes, and its buffer is created with half that number of 16-bit indices.
  record->vertexCapacity = static_cast<std::uint32_t>(commandMemory_.vertexPoolSize);
  record->indexCapacity = static_cast<std::uint32_t>(commandMemory_.commandPoolSize);
  record->vertexBuffer = GraphicsDevice::createDynamicVertexBuffer(nullptr, 1, record->vertexCapacity);
  record->indexBuffer = GraphicsDevice::createDynamicIndexBuffer16(nullptr, record->indexCapacity / 2);
  iaResources_.emplace(key, record);
  return record;
}

namespace {

// Writes bytes at *offset of a ring of capacity (restarting at 0 when they
// do not fit; discard at 0, no-overwrite after). Returns the offset written
// at, or -1 when the bytes cannot be placed or the map fails.
std::int64_t writeRing(d3d::DeviceContext* context, d3d::Buffer* buffer, std::uint32_t capacity, std::uint32_t* offset,
                       const void* data, std::uint64_t bytes) {
  if (!buffer || bytes > capacity) return -1;
  // With a capacity of 1000 and the offset at 900, a write of 200 restarts at 0. The ring never
  // splits a block, and the last 100 bytes go unused.
  if (*offset + bytes > capacity) *offset = 0;
  d3d::MappedSubresource mapped;
  // Discard gives new storage, so draws still reading the old contents are not disturbed.
  // No-overwrite promises to leave bytes in use alone, which holds because the offset only moves
  // forward between restarts.
  const std::uint32_t mapType = *offset == 0 ? d3d::kMapWriteDiscard : d3d::kMapWriteNoOverwrite;
  if (d3d::failed(context->map(buffer, 0, mapType, 0, &mapped))) return -1;
  if (bytes) std::memcpy(static_cast<std::uint8_t*>(mapped.data) + *offset, data, bytes);
  context->unmap(buffer, 0);
  // The start is saved before the offset moves on; it is what the caller binds.
  const std::int64_t at = *offset;
  *offset += static_cast<std::uint32_t>(bytes);
  return at;
}

}  // namespace

bool DrawHelper::uploadGeometry(RenderContext& context, const void* vertices, std::uint32_t stride,
                                std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount) {
  IAResouces* rings = getIAResouces(context);
  if (!rings || !rings->vertexBuffer || !vertices || !indices) return false;
  d3d::DeviceContext* raw = context.getContext();
  // Widened to 64 bits before multiplying, so a large count cannot wrap and slip past the capacity
  // test.
  const std::uint64_t vertexBytes = static_cast<std::uint64_t>(stride) * vertexCount;
  const std::uint64_t indexBytes = 2ull * indexCount;
  // Geometry larger than a ring is skipped whole rather than written past it.
  if (vertexBytes > rings->vertexCapacity || indexBytes > rings->indexCapacity) return false;
  const std::int64_t vertexAt = writeRing(raw, rings->vertexBuffer->buffers[0], rings->vertexCapacity,
                                          &rings->vertexOffset, vertices, vertexBytes);
  if (vertexAt < 0) return false;
  const std::int64_t indexAt =
      writeRing(raw, rings->indexBuffer, rings->indexCapacity, &rings->indexOffset, indices, indexBytes);
  // Binding waits until both writes have succeeded, so a failure leaves the earlier bindings in
  // place. The vertex bytes already written stay used until the ring restarts.
  if (indexAt < 0) return false;
  d3d::Buffer* buffer = rings->vertexBuffer->buffers[0];
  const auto offset = static_cast<std::uint32_t>(vertexAt);
  // The block's start is bound as the buffer offset, so the command's indices count from 0
  // wherever the block landed in the ring.
  raw->iaSetVertexBuffers(0, 1, &buffer, &stride, &offset);
  raw->iaSetIndexBuffer(rings->indexBuffer, d3d::kFormatR16Uint, static_cast<std::uint32_t>(indexAt));
  return true;
}

}  // namespace ovn
