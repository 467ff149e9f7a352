#include "engine/render/frame/layer_manager.h"

#include <new>
#include <thread>

#include "engine/core/memory.h"
#include "engine/core/queue_order.h"
#include "engine/core/relaxed_access.h"
#include "engine/core/thread.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/graphics_object.h"
#include "engine/render/frame/layer_3d.h"
#include "engine/render/frame/render_layer.h"

namespace ovn {
using graphics::createTagged;
using graphics::destroyTagged;
using graphics::longLivedAllocator;
namespace {

constexpr std::int32_t kShadowMapEdge = 2048;
constexpr std::int32_t kSmallShadowMapEdge = 1024;
constexpr std::uint32_t kSmallShadowRenderHeight = 900;
constexpr std::int32_t kShadowSlices = 3;

// Entries a building thread cuts from a command buffer at once.
constexpr std::int32_t kEntryRunBytes = 16 * kRenderCommandSize;

// A building thread's entries cut at once and not used yet, and the mark of
// the buffer (manager and rotation) they belong to.
struct EntryRun {
  std::uint8_t* next = nullptr;
  std::uint8_t* end = nullptr;
  std::uint32_t mark = 0;
};
thread_local EntryRun tlsEntryRun;

// Every manager's buffer of every rotation has its own mark (0 is none's).
std::atomic<std::uint32_t> nextBufferMark{1};

// The built-in layer object of row id, tagged as the table says (null for
// the empty rows 18 and 20).
IRenderLayer* createBuiltinLayer(std::int32_t id) {
  switch (id) {
    case 0: return createTagged<LayerPrecompute>("LayerPrecompute", "PreCompute", 0, false);
    case 1: return createTagged<LayerComposite>("LayerComposite_L", "Composite_L", 1, false);
    case 2: return createTagged<LayerComposite>("LayerComposite_R", "Composite_R", 2, false);
    case 3: return createTagged<LayerOffsetShadow>("LayerShadow", "LayerOffsetShadow", 3, false);
    case 4: return createTagged<LayerShadow>("LayerShadow", "LayerShadow", 3, false);
    case 5: return createTagged<Layer2DOutlineFont>("Layer2DOutlineFont", "Layer2DOutlineFont", 0, false);
    case 6: return createTagged<LayerDepthClear>("Depth Buffer Clear", "Depth Buffer Clear", 0, true);
    case 7: return createTagged<LayerDepth>("LayerDepth", "Depth Buffer", 0, false);
    case 8: return createTagged<LayerPostFx>("LayerLightCulling", "LightCulling", 0, false);
    case 9: {
      // The clear layer starts the settings' clear colour at opaque black.
      if (RenderConfig* config = RenderConfig::getInstance()) {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (int i = 0; i < 4; ++i) writeSetting(config->clearColor[i], black[i]);
      }
      return createTagged<LayerClear>("LayerClear", "LayerClear", 1, true);
    }
    case 10: return createTagged<Layer2D>("LayerPostClear", "LayerPostClear", 0, false);
    case 11: return createTagged<Layer3D>("Layer3D", "3D Object", 0);
    case 12: return createTagged<Layer3D>("LayerAlpha3D", "3D AlphaTest", 0);
    case 13: return createTagged<Layer3D>("LayerAlpha3D", "3D Alpha", 0);
    case 14: return createTagged<Layer3D>("LayerPre2D", "2D Pre", 2);
    case 15: return createTagged<LayerPostFx>("LayerPostFx", "LayerDof", 0, false);
    case 16: return createTagged<LayerPostFx>("LayerPostFxSSAO", "LayerSSAO", 3, false);
    case 17: return createTagged<Layer3D>("Layer3DDebug", "Layer3DDebug", 3);
    case 19: return createTagged<LayerEffect3D>("LayerEffect", "Effect", 3);
    case 21: return createTagged<LayerEffectEx3D>("LayerEffectEx", "EffectEx", 3);
    case 22: return createTagged<LayerPostFx>("LayerPostFx", "LayerDof2", 0, false);
    case 23: return createTagged<LayerCharaMask>("LayerCharaMask", "LayerCharamask", 0, true);
    case 24: return createTagged<LayerPostFx>("LayerPostFx", "LayerPostFx", 0, false);
    case 25: return createTagged<Layer2D>("Layer3DFinal", "3D Finalize", 1, false, true);
    case 26: return createTagged<Layer2DRenderTex>("Layer2DRendTex", "2D RenderTex", 0, false);
    case 27: return createTagged<Layer2D>("Layer2D", "2D Object", 0, false);
    case 28: return createTagged<Layer2D>("Layer2D3DObject", "2D 3D Object", 0, false);
    case 29: return createTagged<LayerPostFx>("LayerPostFx", "Layer2DBlur", 0, false);
    case 30: return createTagged<Layer2D>("Layer2DTop", "2D Object Top", 0, false);
    case 31: return createTagged<Layer2D>("Layer2D3DTopObject", "2D 3D Object Top", 0, false);
    case 32: return createTagged<Layer2D>("LayerDebug", "Debug", 2, false);
    default: return nullptr;
  }
}

bool contains(const SimpleVector<LayerListElement*>& list, const LayerListElement* element) {
  for (const LayerListElement* e : list) {
    if (e == element) return true;
  }
  return false;
}

// Removes the first occurrence; false when absent.
bool eraseFirst(SimpleVector<LayerListElement*>& list, const LayerListElement* element) {
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    if (list[i] == element) {
      list.eraseAt(i);
      return true;
    }
  }
  return false;
}

template <class T>
void insertAtIndex(SimpleVector<T>& list, std::uint32_t index, const T& value) {
  list.push(value);
  for (std::uint32_t i = list.count() - 1; i > index; --i) list[i] = list[i - 1];
  list[index] = value;
}

LayerShadow* shadowLayerOf(IRenderLayer* layer) { return dynamic_cast<LayerShadow*>(layer); }

}  // namespace

LayerManager::LayerManager() {
  editLock_ = createTagged<thread::Mutex>("RMmutex", "RMmutex");
  for (std::int32_t id = 0; id < kLayerCount; ++id) {
    LayerListElement* element = createElement(createBuiltinLayer(id));
    if (!element) continue;
    element->id = id;
    element->position = static_cast<std::int16_t>(elements_.count());
    elements_.push(element);
    for (SimpleVector<RenderCommand*>& heads : heads_) heads.push(nullptr);
    tails_.push(nullptr);
    hints_.push(nullptr);
    byId_[id] = element;
  }
  // Switching the effects off switches the scene-copy effects off too.
  if (byId_[kEffect] && byId_[kEffectEx]) byId_[kEffect]->children.push(byId_[kEffectEx]);
  registerSwitches();
  RenderContext::setLayerOrder(this);
}

LayerManager::~LayerManager() {
  RenderContext::setLayerOrder(nullptr);
  if (LayerShadow* shadow = shadowLayerOf(getLayerObject(kShadow))) shadow->releaseShadowMap();
  releaseCompositeTexture();
  if (RenderConfig* config = RenderConfig::getInstance()) config->clearLayerFolder();
  for (LayerListElement* element : elements_) deleteElement(element);
  elements_.clear();
  for (SimpleVector<RenderCommand*>& heads : heads_) heads.clear();
  tails_.clear();
  hints_.clear();
  for (std::uint8_t*& buffer : buffers_) {
    memory::release(buffer);
    buffer = nullptr;
  }
  for (LayerCommand* edit : edits_) destroyTagged(edit);
  edits_.clear();
  destroyTagged(editLock_);
}

void LayerManager::setup(std::int32_t commandBufferSize) {
  bufferSize_ = commandBufferSize > 0 ? commandBufferSize : 0;
  for (std::uint32_t slot = 0; slot < kFrameSlots; ++slot) {
    memory::release(buffers_[slot]);
    buffers_[slot] = bufferSize_ > 0 ? static_cast<std::uint8_t*>(memory::allocateAlignedFrom(
                                           alignof(RenderCommand), static_cast<std::uint64_t>(bufferSize_),
                                           "CommandBuffer", longLivedAllocator()))
                                     : nullptr;
    used_[slot].store(0, std::memory_order_relaxed);
  }
  // Without its three buffers nothing can be queued.
  for (std::uint8_t* buffer : buffers_) {
    if (!buffer) bufferSize_ = 0;
  }
  bufferSlot_ = 0;
  bufferMark_ = nextBufferMark.fetch_add(1, std::memory_order_relaxed);
  if (LayerShadow* shadow = shadowLayerOf(getLayerObject(kShadow))) {
    shadow->createShadowMap(kShadowMapEdge, kShadowMapEdge, kShadowSlices);
    // The first frame clears the new map.
    shadow->alwaysRun_ = 1;
  }
}

// ---- Queueing ----

void LayerManager::addCommand(IRender* item, std::int32_t layerId, float key, std::uint8_t screenMask) {
  insertCommand(item, getLayer(layerId), key, screenMask);
}

void LayerManager::InsertLock::waitWhileHeld() const {
  // An insertion is a few loads and stores (a walk only for an
  // out-of-order key): spin on a plain load first, then leave the
  // processor to the holder, which may share it.
  for (int spins = 0; held_.load(std::memory_order_relaxed); ++spins) {
    if (spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    } else {
      std::this_thread::yield();
    }
  }
}

LayerManager::InsertLock& LayerManager::lockFor(std::int32_t position) {
  if (position <= getPosition(kShadow)) return locks_[0];
  if (position < getPosition(kEffect)) return locks_[1];
  return locks_[2];
}

void LayerManager::insertSorted(RenderCommand** head, RenderCommand** tail, RenderCommand** hint,
                                RenderCommand* entry) {
  // The walk below passes every entry that the new one goes after, so an
  // entry that goes after a (non-NaN) last one goes to the end at once:
  // equal keys of rising order, the common case of batched draws, append in
  // constant time. A NaN key is never greater nor equal and passes
  // everything.
  RenderCommand* last = tail ? *tail : nullptr;
  if (last && last->key == last->key && goesAfter(*entry, *last)) {
    entry->next = nullptr;
    last->next = entry;
    *tail = entry;
    return;
  }
  // Walk while the new entry goes after: equal keys go by their queue order
  // (after the older ones of equal order), and a NaN key to the end. The
  // list's non-NaN entries never rise in key, nor in order within a key, so
  // when the new entry goes after the (non-NaN) entry inserted last, the
  // walk would pass that entry and every one before it: it starts behind
  // it. Draws that share a few depths then walk only the run of their own
  // key instead of the whole list.
  RenderCommand** link = head;
  RenderCommand* from = hint ? *hint : nullptr;
  if (from && from->key == from->key && goesAfter(*entry, *from)) link = &from->next;
  while (*link && goesAfter(*entry, **link)) link = &(*link)->next;
  entry->next = *link;
  *link = entry;
  if (tail && !entry->next) *tail = entry;
  if (hint && entry->key == entry->key) *hint = entry;
}

std::uint8_t* LayerManager::takeEntries() {
  const std::uint32_t slot = bufferSlot_;
  std::atomic<std::int32_t>& used = used_[slot];
  // Near the buffer's end a single entry is taken, so that a run never
  // refuses what the buffer could still hold.
  const std::int32_t seen = used.load(std::memory_order_relaxed);
  const std::int32_t bytes = seen >= 0 && seen <= bufferSize_ - kEntryRunBytes ? kEntryRunBytes : kRenderCommandSize;
  const std::int32_t offset = used.fetch_add(bytes, std::memory_order_relaxed);
  // A full buffer drops the item; the counter stays advanced (and may have
  // wrapped after very many drops, hence the sign test).
  if (offset < 0 || offset > bufferSize_ - bytes) return nullptr;
  std::uint8_t* first = buffers_[slot] + offset;
  tlsEntryRun = EntryRun{first + kRenderCommandSize, first + bytes, bufferMark_};
  return first;
}

RenderCommand* LayerManager::reserveEntry(IRender* item, float key, std::uint8_t screenMask) {
  EntryRun& run = tlsEntryRun;
  std::uint8_t* at = nullptr;
  if (run.mark == bufferMark_ && run.next != run.end) {
    at = run.next;
    run.next += kRenderCommandSize;
  } else {
    at = takeEntries();
  }
  if (!at) return nullptr;
  auto* entry = reinterpret_cast<RenderCommand*>(at);
  entry->item = item;
  entry->key = key;
  entry->screenMask = screenMask;
  entry->next = nullptr;
  entry->order = queue_order::current();
  return entry;
}

void LayerManager::insertCommand(IRender* item, LayerListElement* element, float key, std::uint8_t screenMask) {
  if (!element || element->position < 0) return;
  const std::int32_t position = element->position;
  if (position >= static_cast<std::int32_t>(elements_.count())) return;
  RenderCommand* entry = reserveEntry(item, key, screenMask);
  if (!entry) return;
  const auto index = static_cast<std::uint32_t>(position);
  InsertLock& lock = lockFor(position);
  lock.lock();
  // insertSorted's first case inline: an entry that goes after the
  // (non-NaN) last one, the batched draws' common case, appends.
  RenderCommand*& tail = tails_[index];
  if (tail && tail->key == tail->key && goesAfter(*entry, *tail)) {
    tail->next = entry;
    tail = entry;
  } else {
    insertSorted(&heads_[listSlot_][index], &tail, &hints_[index], entry);
  }
  lock.unlock();
}

void LayerManager::addCommandNextFrame(IRender* item, LayerListElement* element, float key) {
  if (!element || element != byId_[kPostFx] || element->position < 0) return;
  RenderCommand* entry = reserveEntry(item, key, 0xFF);
  if (!entry) return;
  InsertLock& lock = lockFor(element->position);
  lock.lock();
  insertSorted(&nextFrameHead_, nullptr, nullptr, entry);
  lock.unlock();
}

// ---- Frame control ----

void LayerManager::rotateFrame(std::uint32_t newSlot) {
  newSlot %= kFrameSlots;
  for (RenderCommand*& head : heads_[newSlot]) head = nullptr;
  for (RenderCommand*& tail : tails_) tail = nullptr;
  for (RenderCommand*& hint : hints_) hint = nullptr;
  // The next frame's entries were cut from the buffer of the frame before,
  // which is only reused three rotations later, after they were drawn.
  const LayerListElement* postFx = byId_[kPostFx];
  if (nextFrameHead_ && postFx && postFx->position >= 0 &&
      static_cast<std::uint32_t>(postFx->position) < heads_[newSlot].count()) {
    heads_[newSlot][static_cast<std::uint32_t>(postFx->position)] = nextFrameHead_;
    RenderCommand* last = nextFrameHead_;
    while (last->next) last = last->next;
    tails_[static_cast<std::uint32_t>(postFx->position)] = last;
  }
  nextFrameHead_ = nullptr;
  bufferSlot_ = (bufferSlot_ + 1) % kFrameSlots;
  used_[bufferSlot_].store(0, std::memory_order_relaxed);
  bufferMark_ = nextBufferMark.fetch_add(1, std::memory_order_relaxed);
  listSlot_ = newSlot;
}

// ---- Reading ----

LayerListElement* LayerManager::getElementAt(std::int32_t position) const {
  if (position < 0 || position >= static_cast<std::int32_t>(elements_.count())) return nullptr;
  return elements_[static_cast<std::uint32_t>(position)];
}

RenderCommand* LayerManager::getCommandList(std::uint32_t slot, std::int32_t position) const {
  const SimpleVector<RenderCommand*>& heads = heads_[slot % kFrameSlots];
  if (position < 0 || position >= static_cast<std::int32_t>(heads.count())) return nullptr;
  return heads[static_cast<std::uint32_t>(position)];
}

bool LayerManager::isCompositeSkipped(std::int32_t position, std::uint32_t slot) const {
  const std::int32_t left = getPosition(kCompositeL);
  const std::int32_t right = getPosition(kCompositeR);
  if (position < 0 || (position != left && position != right)) return false;
  return !getCommandList(slot, left) && !getCommandList(slot, right);
}

// ---- Lookups ----

LayerListElement* LayerManager::getLayer(std::int32_t id) const {
  return id >= 0 && id < kLayerCount ? byId_[id] : nullptr;
}

IRenderLayer* LayerManager::getLayerObject(std::int32_t id) const { return getLayerObjectOf(getLayer(id)); }

IRenderLayer* LayerManager::getLayerObjectOf(const LayerListElement* element) {
  return element ? element->layer : nullptr;
}

std::int32_t LayerManager::getPosition(std::int32_t id) const { return getPositionOf(getLayer(id)); }

std::int32_t LayerManager::getPositionOf(const LayerListElement* element) {
  return element ? element->position : -1;
}

std::int32_t LayerManager::getIdOf(const LayerListElement* element) { return element ? element->id : -1; }

bool LayerManager::isEnabled(const LayerListElement* element) {
  return element && readSetting(element->enabled) != 0;
}

void LayerManager::setEnabled(LayerListElement* element, bool value) {
  if (!element) return;
  writeSetting(element->enabled, value ? 1 : 0);
  for (LayerListElement* child : element->children) setEnabled(child, value);
}

void LayerManager::setClearColor(const float rgba[4]) {
  RenderConfig* config = RenderConfig::getInstance();
  if (!config || !getLayerObject(kClear) || !rgba) return;
  for (int i = 0; i < 4; ++i) writeSetting(config->clearColor[i], rgba[i]);
}

void LayerManager::recreateTargets() {
  for (LayerListElement* element : elements_) {
    IRenderLayer* layer = element->layer;
    if (!layer) continue;
    if (layer->isEffectLayer()) {
      const auto* effect = static_cast<LayerEffect3D*>(layer);
      if (effect->getEffectKind() == 1) static_cast<LayerEffectEx3D*>(layer)->recreateTarget();
      if (effect->getEffectKind() == 2) static_cast<LayerReductionEffect3D*>(layer)->recreateTargets();
    } else if (LayerShadow* shadow = shadowLayerOf(layer)) {
      const GraphicsContext* graphics = GraphicsContext::getInstance();
      const std::uint32_t height = graphics ? graphics->renderHeight_.load(std::memory_order_relaxed) : 0;
      const std::int32_t edge = height <= kSmallShadowRenderHeight ? kSmallShadowMapEdge : kShadowMapEdge;
      shadow->releaseShadowMap();
      shadow->createShadowMap(edge, edge, kShadowSlices);
    }
  }
}

// ---- Layer edits ----

LayerListElement* LayerManager::createElement(IRenderLayer* layer) {
  LayerListElement* element = createTagged<LayerListElement>("LayerListElements");
  if (!element) {
    destroyTagged(layer);
    return nullptr;
  }
  element->layer = layer;
  return element;
}

void LayerManager::deleteElement(LayerListElement* element) {
  if (!element) return;
  destroyTagged(element->layer);
  element->layer = nullptr;
  destroyTagged(element);
}

void LayerManager::enqueue(std::int32_t kind, LayerListElement* element, LayerListElement* reference,
                           std::int32_t value) {
  LayerCommand* edit = createTagged<LayerCommand>("LayerCommand", LayerCommand{kind, element, reference, value});
  if (!edit) return;
  thread::ScopedLock lock(*editLock_);
  edits_.push(edit);
}

void LayerManager::insertFront(LayerListElement* element) { enqueue(kEditInsertFront, element, nullptr, -1); }
void LayerManager::insertBack(LayerListElement* element) { enqueue(kEditInsertBack, element, nullptr, -1); }
void LayerManager::insertAfter(LayerListElement* element, LayerListElement* reference) {
  enqueue(kEditInsertAfter, element, reference, -1);
}
void LayerManager::insertBefore(LayerListElement* element, LayerListElement* reference) {
  enqueue(kEditInsertBefore, element, reference, -1);
}
void LayerManager::removeLayer(LayerListElement* element) { enqueue(kEditRemove, element, nullptr, -1); }
void LayerManager::replaceLayer(std::int32_t id, LayerListElement* element) {
  enqueue(kEditReplace, element, nullptr, id);
}
void LayerManager::destroyElement(LayerListElement* element) { enqueue(kEditDestroy, element, nullptr, -1); }
void LayerManager::addChild(LayerListElement* child, LayerListElement* parent) {
  enqueue(kEditAddChild, child, parent, -1);
}
void LayerManager::removeChild(LayerListElement* child, LayerListElement* parent) {
  enqueue(kEditRemoveChild, child, parent, -1);
}

void LayerManager::insertAt(LayerListElement* element, std::uint32_t index) {
  if (index > elements_.count()) index = elements_.count();
  insertAtIndex(elements_, index, element);
  for (SimpleVector<RenderCommand*>& heads : heads_) insertAtIndex<RenderCommand*>(heads, index, nullptr);
  insertAtIndex<RenderCommand*>(tails_, index, nullptr);
  insertAtIndex<RenderCommand*>(hints_, index, nullptr);
  element->position = static_cast<std::int16_t>(index);
}

void LayerManager::takeOut(LayerListElement* element) {
  const std::int32_t position = element->position;
  if (position < 0 || position >= static_cast<std::int32_t>(elements_.count()) ||
      elements_[static_cast<std::uint32_t>(position)] != element) {
    return;
  }
  if (element->layer) element->layer->registered_ = 0;
  elements_.eraseAt(static_cast<std::uint32_t>(position));
  for (SimpleVector<RenderCommand*>& heads : heads_) heads.eraseAt(static_cast<std::uint32_t>(position));
  tails_.eraseAt(static_cast<std::uint32_t>(position));
  hints_.eraseAt(static_cast<std::uint32_t>(position));
  element->position = -1;
}

void LayerManager::applyEdit(const LayerCommand& edit) {
  LayerListElement* element = edit.element;
  LayerListElement* reference = edit.reference;
  if (!element) return;
  // An element is in the table at most once: an insert of one already in it
  // is ignored.
  const bool inTable = element->position >= 0 && contains(elements_, element);
  switch (edit.kind) {
    case kEditInsertFront:
      if (!inTable) insertAt(element, 0);
      break;
    case kEditInsertBack:
      if (!inTable) insertAt(element, elements_.count());
      break;
    case kEditInsertAfter:
      if (!inTable) {
        const std::int32_t at = reference ? reference->position : -1;
        insertAt(element, at >= 0 ? static_cast<std::uint32_t>(at) + 1 : elements_.count());
      }
      break;
    case kEditInsertBefore:
      if (!inTable) {
        const std::int32_t at = reference ? reference->position : -1;
        insertAt(element, at >= 0 ? static_cast<std::uint32_t>(at) : elements_.count());
      }
      break;
    case kEditRemove:
      takeOut(element);
      break;
    case kEditReplace: {
      if (edit.value < 0 || edit.value >= kLayerCount || inTable) break;
      LayerListElement* old = byId_[edit.value];
      if (!old || old == element || old->position < 0) break;
      if (old->layer) old->layer->registered_ = 0;
      if (element->layer) element->layer->registered_ = 1;
      element->id = old->id;
      setEnabled(element, readSetting(old->enabled) != 0);
      element->position = old->position;
      elements_[static_cast<std::uint32_t>(old->position)] = element;
      byId_[edit.value] = element;
      old->id = -1;
      old->position = -1;
      break;
    }
    case kEditDestroy: {
      // Taken out of the table and of every child list first, so nothing
      // keeps pointing at it.
      takeOut(element);
      for (LayerListElement*& row : byId_) {
        if (row == element) row = nullptr;
      }
      for (LayerListElement* e : elements_) {
        while (eraseFirst(e->children, element)) {
        }
      }
      deleteElement(element);
      break;
    }
    case kEditAddChild:
      if (reference && reference != element && !contains(reference->children, element)) {
        reference->children.push(element);
      }
      break;
    case kEditRemoveChild:
      if (reference) eraseFirst(reference->children, element);
      break;
    default:
      break;
  }
}

void LayerManager::processEdits() {
  for (;;) {
    LayerCommand* edit = nullptr;
    {
      thread::ScopedLock lock(*editLock_);
      if (edits_.count() == 0) break;
      edit = edits_[0];
      edits_.eraseAt(0);
    }
    applyEdit(*edit);
    destroyTagged(edit);
    registerSwitches();
  }
}

// ---- Debug switches ----

void LayerManager::onSwitchChanged(void* element, void*) {
  auto* e = static_cast<LayerListElement*>(element);
  setEnabled(e, readSetting(e->enabled) != 0);
}

void LayerManager::registerSwitches() {
  RenderConfig* config = RenderConfig::getInstance();
  if (config) config->clearLayerFolder();
  for (std::uint32_t i = 0; i < elements_.count(); ++i) {
    LayerListElement* element = elements_[i];
    element->position = static_cast<std::int16_t>(i);
    if (!element->layer) continue;
    if (config) config->addLayerSwitch(&element->enabled, element->layer->name_, &onSwitchChanged, element);
    element->layer->registered_ = 1;
  }
}

}  // namespace ovn
