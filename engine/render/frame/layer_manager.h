#pragma once
// LayerManager: the table of render layers, the per-frame command lists of
// three frame slots, the per-frame command memory ("CommandBuffer") the list
// entries are cut from, the three insertion locks, the queue of
// layer-table edits applied at the frame swap, and the layers' debug
// switches. Created and owned by the render manager.
//
// Layers are named by their id (0 to 32, the stable row number) and drawn in
// position order (the index in elements_, also the index of each frame
// slot's list heads). Each list is sorted by descending key; equal keys by
// rising queue order (engine/core/queue_order.h: the order of the task
// tree's serial walk, whichever thread queued them), and equal orders keep
// their queueing order.
//
// Threads:
// - Queueing (addCommand, insertCommand, addCommandNextFrame, the edit
//   calls) from any building thread while a frame is built: the buffer
//   reservation is one atomic add for a run of 16 entries that the
//   thread then uses up, list insertion is serialised per band of
//   positions (shadow rows, 3D rows, effect and 2D rows) by three short
//   spin locks (held only for one sorted insertion, never re-entered).
// - rotateFrame and processEdits run in the swap step while neither the
//   builders nor the render threads are active.
// - The render threads read the lists of the slot being drawn without locks;
//   the frame hand-off guarantees nobody writes that slot meanwhile.
// - The lookups may run on any thread; the table changes only in the swap.

#include <atomic>
#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/irender.h"

namespace ovn::thread {
class Mutex;
}

namespace ovn {

class IRenderLayer;

// One row of the layer table (allocation tag "LayerListElements").
class LayerListElement {
public:
  // Owned by the layer manager; null for an empty row.
  IRenderLayer* layer = nullptr;
  // The stable layer id; -1 once taken out of the table.
  std::int32_t id = -1;
  // Index in the render order; -1 while not in the table.
  std::int16_t position = -1;
  // The layer's debug switch edits it directly (any thread); readers use
  // readSetting. A disabled layer's items are not drawn.
  std::uint8_t enabled = 1;
  // Elements whose enabled follows this one's.
  SimpleVector<LayerListElement*> children;
};

// A queued table edit (allocation tag "LayerCommand").
struct LayerCommand {
  std::int32_t kind;
  LayerListElement* element;
  LayerListElement* reference;
  std::int32_t value;  // -1 when not needed
};

class LayerManager final : public LayerOrder {
public:
  static constexpr std::int32_t kLayerCount = 33;
  static constexpr std::uint32_t kFrameSlots = 3;

  // Layer ids other parts name.
  enum LayerId : std::int32_t {
    kPreCompute = 0,
    kCompositeL = 1,
    kCompositeR = 2,
    kOffsetShadow = 3,
    kShadow = 4,
    kOutlineFont = 5,
    kDepthBufferClear = 6,
    kDepthBuffer = 7,
    kLightCulling = 8,
    kClear = 9,
    kPostClear = 10,
    k3DObject = 11,
    k3DAlphaTest = 12,
    k3DAlpha = 13,
    k2DPre = 14,
    kDof = 15,
    kSsao = 16,
    k3DDebug = 17,
    kEmpty18 = 18,
    kEffect = 19,
    kEmpty20 = 20,
    kEffectEx = 21,
    kDof2 = 22,
    kCharaMask = 23,
    kPostFx = 24,
    k3DFinalize = 25,
    k2DRenderTex = 26,
    k2DObject = 27,
    k2D3DObject = 28,
    k2DBlur = 29,
    k2DObjectTop = 30,
    k2D3DObjectTop = 31,
    kDebug = 32,
  };

  // Edit kinds.
  enum EditKind : std::int32_t {
    kEditInsertFront = 1,
    kEditInsertBack = 2,
    kEditInsertAfter = 3,
    kEditInsertBefore = 4,
    kEditRemove = 5,
    kEditReplace = 7,
    kEditDestroy = 8,
    kEditAddChild = 9,
    kEditRemoveChild = 10,
  };

  // Builds the 33 rows (row n: id n, position n; rows 18 and 20 without a
  // layer object), registers their debug switches and installs itself as the
  // render context's layer order.
  LayerManager();
  // Removes the layer order; releases the shadow map and the composite
  // texture; deletes the locks, every element in the table with its layer
  // object, the command buffers and the queued edits.
  ~LayerManager();
  LayerManager(const LayerManager&) = delete;
  LayerManager& operator=(const LayerManager&) = delete;

  // Creates the three locks and three command buffers of commandBufferSize
  // bytes (40960 give 1280 entries a frame); row 4 gets its shadow map of
  // 2048 x 2048 x 3 and runs always. Call once.
  void setup(std::int32_t commandBufferSize);

  // ---- Queueing (any building thread) ----
  // Id -1 (or any id outside the table) is ignored.
  void addCommand(IRender* item, std::int32_t layerId, float key, std::uint8_t screenMask);
  // Nothing for a null element or one out of the table. Reserves 32 bytes
  // of the frame's buffer (the item is dropped, silently, when the buffer is
  // full) and inserts before the first entry with a smaller key, or with
  // an equal key and a later queue order (the calling thread's, now).
  void insertCommand(IRender* item, LayerListElement* element, float key, std::uint8_t screenMask);
  // Only for the element of id 24 ("LayerPostFx"): queues the item, mask 255,
  // for the frame after the one being built; other elements are ignored.
  void addCommandNextFrame(IRender* item, LayerListElement* element, float key);

  // ---- Frame control (the swap step) ----
  // Starts filling frame slot newSlot: its lists are emptied (the frame
  // rendered two swaps ago) except for what was queued for it by
  // addCommandNextFrame, and the next command buffer is reused.
  void rotateFrame(std::uint32_t newSlot);
  // Applies the queued edits, oldest first.
  void processEdits();

  // ---- Reading (render threads) ----
  std::int32_t getElementCount() const { return static_cast<std::int32_t>(elements_.count()); }
  // Null outside 0 .. count - 1.
  LayerListElement* getElementAt(std::int32_t position) const;
  // Head of the list of a position in a frame slot; null when empty or
  // outside the table.
  RenderCommand* getCommandList(std::uint32_t slot, std::int32_t position) const;
  // True when position is the position of layer 1 or 2 and both of their
  // lists in slot are empty.
  bool isCompositeSkipped(std::int32_t position, std::uint32_t slot) const;

  // ---- Lookups (any thread) ----
  LayerListElement* getLayer(std::int32_t id) const;
  IRenderLayer* getLayerObject(std::int32_t id) const;
  static IRenderLayer* getLayerObjectOf(const LayerListElement* element);
  std::int32_t getPosition(std::int32_t id) const;
  static std::int32_t getPositionOf(const LayerListElement* element);
  static std::int32_t getIdOf(const LayerListElement* element);
  static bool isEnabled(const LayerListElement* element);
  // Sets the flag and copies it to every child, recursively.
  static void setEnabled(LayerListElement* element, bool value);
  // Copies rgba into the render settings' clear colour when row 9 has a
  // layer object.
  void setClearColor(const float rgba[4]);
  // After a back-buffer resize: effect layers recreate their targets; the
  // layer named "LayerShadow" gets a new shadow map (1024 texels for a
  // render height up to 900, else 2048; 3 slices).
  void recreateTargets();

  // ---- Layer edits (queued, applied by processEdits) ----
  // A new element (id and position -1) owning layer, for the edits below.
  static LayerListElement* createElement(IRenderLayer* layer);
  void insertFront(LayerListElement* element);
  void insertBack(LayerListElement* element);
  void insertAfter(LayerListElement* element, LayerListElement* reference);
  void insertBefore(LayerListElement* element, LayerListElement* reference);
  void removeLayer(LayerListElement* element);
  // element takes over row id (0 to 32): its id, enabled flag and position.
  void replaceLayer(std::int32_t id, LayerListElement* element);
  // Takes the element out of the table and every child list, then deletes
  // it with its layer object.
  void destroyElement(LayerListElement* element);
  void addChild(LayerListElement* child, LayerListElement* parent);
  void removeChild(LayerListElement* child, LayerListElement* parent);

  // ---- LayerOrder (the render context's depth rule) ----
  const LayerListElement* elementOfRow(std::int32_t id) const override { return getLayer(id); }
  std::int16_t positionOf(const LayerListElement* element) const override {
    return static_cast<std::int16_t>(getPositionOf(element));
  }

  // The slot whose lists are being filled.
  std::uint32_t listSlot() const { return listSlot_; }
  std::int32_t commandBufferSize() const { return bufferSize_; }

private:
  void enqueue(std::int32_t kind, LayerListElement* element, LayerListElement* reference, std::int32_t value);
  void applyEdit(const LayerCommand& edit);
  void insertAt(LayerListElement* element, std::uint32_t index);
  void takeOut(LayerListElement* element);
  // Empties the render settings' layer folder, renumbers the positions and
  // gives every element with a layer object its switch.
  void registerSwitches();
  static void onSwitchChanged(void* element, void* valueAddress);
  static void deleteElement(LayerListElement* element);
  // A lock held for one list insertion: one exchange to take, one store to
  // give back; a waiter spins briefly, then yields its processor.
  class InsertLock {
  public:
    void lock() {
      while (held_.exchange(true, std::memory_order_acquire)) waitWhileHeld();
    }
    void unlock() { held_.store(false, std::memory_order_release); }

  private:
    void waitWhileHeld() const;
    std::atomic<bool> held_{false};
  };
  // The lock of a position's band.
  InsertLock& lockFor(std::int32_t position);
  // 32 bytes of the frame's command buffer filled as an entry; null (the
  // item dropped) when the buffer is full. The calling thread takes them
  // from its run of entries of the buffer, cut with one atomic add for 16.
  RenderCommand* reserveEntry(IRender* item, float key, std::uint8_t screenMask);
  // A new run for the calling thread (a single entry near the buffer's
  // end); returns its first entry, or null when the buffer is full.
  std::uint8_t* takeEntries();
  // Whether a new entry goes after an entry at of the list: its key is not
  // greater, and where the keys are equal, its queue order not below at's.
  // A NaN key on either side goes after.
  [[gnu::always_inline]] static bool goesAfter(const RenderCommand& entry, const RenderCommand& at) {
    return !(entry.key > at.key) && !(entry.key == at.key && entry.order < at.order);
  }
  // Inserts before the first entry it does not go after; tail (null for a
  // list without one) is the list's last entry, and hint (null likewise) the
  // entry with a non-NaN key it inserted last, both kept up to date.
  void insertSorted(RenderCommand** head, RenderCommand** tail, RenderCommand** hint, RenderCommand* entry);

  SimpleVector<LayerListElement*> elements_;
  SimpleVector<RenderCommand*> heads_[kFrameSlots];
  // The last entry of each list of the slot being filled (listSlot_), so
  // that an entry whose key is not above the last one appends directly.
  SimpleVector<RenderCommand*> tails_;
  // Per list of the slot being filled, the entry with a non-NaN key that the
  // sorted walk inserted last (null after a rotation or a table edit): a
  // later walk for a key not above it starts there.
  SimpleVector<RenderCommand*> hints_;
  LayerListElement* byId_[kLayerCount] = {};
  SimpleVector<LayerCommand*> edits_;
  // Guards edits_: edits may be queued from several building threads.
  thread::Mutex* editLock_ = nullptr;

  std::uint32_t bufferSlot_ = 0;
  std::uint8_t* buffers_[kFrameSlots] = {};
  std::atomic<std::int32_t> used_[kFrameSlots] = {};
  std::int32_t bufferSize_ = 0;
  // The mark of the buffer being filled: new at the set-up and at each
  // rotation, so that a run of entries cut before is not used after.
  std::uint32_t bufferMark_ = 0;
  InsertLock locks_[3];
  std::uint32_t listSlot_ = 0;
  // Entries queued by addCommandNextFrame, kept apart so that the rotation
  // that empties their slot cannot drop them; joined with the slot's list
  // at that rotation.
  RenderCommand* nextFrameHead_ = nullptr;
};

}  // namespace ovn
