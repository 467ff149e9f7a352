// What an immediate context records: draw and marker records in its logs,
// encoded compactly and decoded for the test-side reads, and the marker
// names they refer to.

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/d3d11/device_impl.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/record_log.h"

namespace platform::d3d11::impl {
namespace {

// A null buffer gives the default record, so an unbound index buffer is stored without an id. With
// hash off, b.hash keeps its default; with it on, contentHash may first have to run work or write
// a clear that the buffer was still holding back.
BoundBuffer boundBuffer(BufferImpl* buffer, std::uint32_t stride, std::uint32_t offset, bool hash) {
  BoundBuffer b;
  if (buffer == nullptr) return b;
  b.id = buffer->id();
  b.version = buffer->version();
  if (hash) b.hash = buffer->contentHash();
  b.stride = stride;
  b.offset = offset;
  return b;
}

// Version and hash come from the viewed resource's core and cover the whole resource, not just the
// view's range. Two views of one texture therefore differ in id but agree in resourceId, version
// and hash.
template <class View>
BoundView boundView(View* view, bool hash) {
  BoundView v;
  if (view == nullptr) return v;
  v.id = view->id();
  v.resourceId = view->core->resourceId;
  v.version = view->core->version();
  if (hash) v.hash = view->core->contentHash();
  return v;
}

// A draw record in the log: this head, then per stage its constant
// buffers, views and samplers, then vertex buffers, viewports, scissors,
// targets, unordered-access views and the open markers' name ids.
struct DrawHead {
  // The context's sequence_ at the time of the draw. Markers store the same value, which lets a
  // reader place draws and markers relative to each other.
  std::uint64_t sequence;
  std::uint64_t recordedOn;
  DrawKind kind;
  std::uint32_t count;
  std::uint32_t instanceCount;
  std::uint32_t start;
  std::int32_t baseVertex;
  std::uint32_t startInstance;
  std::uint32_t groups[3];
  std::uint64_t inputLayoutId;
  BoundBuffer indexBuffer;
  std::uint32_t indexFormat;
  std::uint32_t topology;
  std::uint64_t blendStateId;
  BlendDesc blend;
  float blendFactor[4];
  std::uint32_t sampleMask;
  std::uint64_t depthStencilStateId;
  DepthStencilDesc depthStencil;
  std::uint32_t stencilRef;
  std::uint64_t rasterizerStateId;
  RasterizerDesc rasterizer;
  BoundView depthTarget;
  // The per-stage arrays are indexed in the order vertex, pixel, geometry, compute, which is the
  // order decodeDraw assigns to its snapshots.
  std::uint64_t shaderId[kStageCount];
  std::uint32_t kernelId[kStageCount];
  // From here on the fields are the entry counts of the tables behind the head. A reader finds a
  // table only by adding up the sizes of those before it, so a wrong count shifts everything that
  // follows.
  std::uint16_t constantBuffers[kStageCount];
  std::uint16_t resources[kStageCount];
  std::uint16_t samplers[kStageCount];
  std::uint16_t vertexBuffers;
  std::uint16_t viewports;
  std::uint16_t scissors;
  std::uint16_t renderTargets;
  std::uint16_t unorderedAccess;
  std::uint16_t markers;
};

// Bindings are stored sparsely, so the slot number travels with the value. Entries are written and
// read as whole structs, padding included, which is why drawMarkerIds can step over a table with
// count * sizeof.
template <class T>
struct SlotEntry {
  std::uint32_t slot;
  T what;
};

// Markers have a fixed size because the text lives in records.names and just its id is stored
// here.
struct MarkerEntry {
  std::uint64_t sequence;
  MarkerKind kind;
  std::uint32_t nameId;
};

// Reads count entries from the reader's current position and leaves it at the next table. The
// counts come from 16-bit fields of the head, so the reserve is at most 65,535 entries, and a
// failed read ends the loop at its next check.
template <class T>
void readSlots(ByteReader& in, std::uint32_t count, Slots<T>* out) {
  out->reserve(count);
  for (std::uint32_t i = 0; i < count && !in.failed(); ++i) {
    const auto e = in.get<SlotEntry<T>>();
    out->emplace_back(e.slot, e.what);
  }
}

template <class T>
void readArray(ByteReader& in, std::uint32_t count, std::vector<T>* out) {
  out->reserve(count);
  for (std::uint32_t i = 0; i < count && !in.failed(); ++i) out->push_back(in.get<T>());
}

// FNV-1a, applied to whole UTF-16 units instead of bytes. The value decides just where probing
// starts; find still compares the full text, so a collision costs extra steps and not a wrong id.
std::uint32_t nameHash(std::u16string_view name) {
  std::uint32_t h = 2166136261u;
  for (char16_t c : name) {
    h ^= static_cast<std::uint32_t>(c);
    h *= 16777619u;
  }
  return h;
}

}  // namespace

// ---------------------------------------------------------------------------
// Marker names.

MarkerNames::MarkerNames() : names_{u"(name not kept)"}, table_(64, 0) {}

// Linear probing over a table whose size is a power of two, so the mask replaces a modulo. A cell
// of 0 is empty and ends the search with 0 for an unknown name. The loop has no other way out, so
// the table must keep at least one empty cell; intern sees to that. A null name is looked up as
// empty text.
std::uint32_t MarkerNames::find(const char16_t* name) const {
  const std::u16string_view wanted = name != nullptr ? name : u"";
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = nameHash(wanted) & mask;; i = (i + 1) & mask) {
    const std::uint32_t id = table_[i];
    if (id == 0) return 0;
    if (names_[id] == wanted) return id;
  }
}

std::uint32_t MarkerNames::intern(const char16_t* name) {
  const std::uint32_t known = find(name);
  if (known != 0) return known;
  // names_ also holds the placeholder at index 0, so this test lets exactly kMaxNames real names
  // in. Later new names get id 0, which name() turns into the placeholder text.
  if (names_.size() > kMaxNames) return 0;
  // Keeps the table at most half full. With 64 cells and 31 names plus the placeholder, (32 + 1) *
  // 2 = 66 exceeds 64, so the table doubles to 128 before the 32nd name goes in.
  if ((names_.size() + 1) * 2 > table_.size()) {
    std::vector<std::uint32_t> bigger(table_.size() * 2, 0);
    for (std::uint32_t id = 1; id < names_.size(); ++id) {
      // A cell's position depends on the mask, so each id has to be placed again by its hash. The
      // names are distinct, and the first empty cell will do.
      for (std::size_t i = nameHash(names_[id]) & (bigger.size() - 1);; i = (i + 1) & (bigger.size() - 1)) {
        if (bigger[i] == 0) {
          bigger[i] = id;
          break;
        }
      }
    }
    table_ = std::move(bigger);
  }
  const std::u16string_view text = name != nullptr ? name : u"";
  // The id is the index the name is about to get in names_, so it must be taken before the append.
  const auto id = static_cast<std::uint32_t>(names_.size());
  names_.emplace_back(text);
  for (std::size_t i = nameHash(text) & (table_.size() - 1);; i = (i + 1) & (table_.size() - 1)) {
    if (table_[i] == 0) {
      table_[i] = id;
      break;
    }
  }
  return id;
}

// An id outside the list gives the placeholder, so callers can pass stored ids without checking
// them.
const std::u16string& MarkerNames::name(std::uint32_t id) const { return names_[id < names_.size() ? id : 0]; }

// Takes over a log budget changed on the device since the last record. Both logs are set together,
// so comparing the draw log's budget is enough. It runs before each append so that the new limit
// applies to that record.
void ContextImpl::followBudget() {
  const std::size_t budget = device_->logBudget.load(std::memory_order_relaxed);
  if (records.draws.budget() == budget) return;
  records.draws.setBudget(budget);
  records.markers.setBudget(budget);
}

// The record is built in scratch_ because its size is unknown until the tables are written; then
// one append of the exact size takes it. The tables must be written in the order in which
// decodeDraw reads them and drawMarkerIds sums them.
void ContextImpl::encodeDraw(DrawKind kind, std::uint32_t count, std::uint32_t instances, std::uint32_t start,
                             std::int32_t baseVertex, std::uint32_t startInstance, const std::uint32_t* groups) {
  // Read once, so a change of the setting during the call cannot leave one record partly hashed.
  const bool hash = device_->hashContents.load(std::memory_order_relaxed);
  const bool isDispatch = kind == DrawKind::Dispatch;
  DrawHead h{};
  h.sequence = sequence_;
  h.recordedOn = replaySource_ != 0 ? replaySource_ : id();
  h.kind = kind;
  h.count = count;
  h.instanceCount = instances;
  h.start = start;
  h.baseVertex = baseVertex;
  h.startInstance = startInstance;
  // Without groups the three counts stay 0 from the value initialisation of h.
  if (groups != nullptr) std::copy(groups, groups + 3, h.groups);
  h.inputLayoutId = state_.inputLayout ? state_.inputLayout->id() : 0;
  h.indexBuffer = boundBuffer(state_.indexBuffer.get(), 0, state_.indexOffset, hash);
  h.indexFormat = state_.indexFormat;
  h.topology = state_.topology;
  h.blendStateId = state_.blend ? state_.blend->id() : 0;
  h.blend = state_.blend ? state_.blend->desc() : BlendDesc{};
  std::copy(state_.blendFactor, state_.blendFactor + 4, h.blendFactor);
  h.sampleMask = state_.sampleMask;
  h.depthStencilStateId = state_.depthStencil ? state_.depthStencil->id() : 0;
  h.depthStencil = state_.depthStencil ? state_.depthStencil->desc() : DepthStencilDesc{};
  h.stencilRef = state_.stencilRef;
  h.rasterizerStateId = state_.rasterizer ? state_.rasterizer->id() : 0;
  h.rasterizer = state_.rasterizer ? state_.rasterizer->desc() : RasterizerDesc{};
  h.depthTarget = boundView(state_.depthTarget.get(), hash);

  // The head goes first; its counts are known once the tables are written,
  // so it is written again over its place at the end.
  ByteWriter out(&scratch_);
  out.put(h);
  // Writes one table of views and returns its entry count, so the count stored in the head belongs
  // to the entries just written.
  const auto views = [&out, hash](const auto& table) {
    table.forEach([&](std::uint32_t slot, auto* view) { out.put(SlotEntry<BoundView>{slot, boundView(view, hash)}); });
    return static_cast<std::uint16_t>(table.count());
  };
  for (std::uint32_t s = 0; s < kStageCount; ++s) {
    const StageState& from = state_.stages[s];
    h.shaderId[s] = from.shaderId;
    h.kernelId[s] = from.shaderCore != nullptr ? from.shaderCore->blob->kernelId : 0;
    // Constant buffers carry no stride or offset in the record, hence the zeros.
    from.constantBuffers.forEach([&](std::uint32_t slot, BufferImpl* buffer) {
      out.put(SlotEntry<BoundBuffer>{slot, boundBuffer(buffer, 0, 0, hash)});
    });
    h.constantBuffers[s] = static_cast<std::uint16_t>(from.constantBuffers.count());
    h.resources[s] = views(from.resources);
    from.samplers.forEach(
        [&](std::uint32_t slot, SamplerImpl* sampler) { out.put(SlotEntry<std::uint64_t>{slot, sampler->id()}); });
    h.samplers[s] = static_cast<std::uint16_t>(from.samplers.count());
  }
  state_.vertexBuffers.forEach([&](std::uint32_t slot, BufferImpl* buffer) {
    out.put(SlotEntry<BoundBuffer>{slot, boundBuffer(buffer, state_.strides[slot], state_.offsets[slot], hash)});
  });
  h.vertexBuffers = static_cast<std::uint16_t>(state_.vertexBuffers.count());
  // Viewports and scissors are plain arrays filled from index 0, so they go in without slot
  // numbers.
  out.putBytes(state_.viewports, state_.viewportCount * sizeof(Viewport));
  h.viewports = static_cast<std::uint16_t>(state_.viewportCount);
  out.putBytes(state_.scissors, state_.scissorCount * sizeof(Rect));
  h.scissors = static_cast<std::uint16_t>(state_.scissorCount);
  h.renderTargets = views(state_.renderTargets);
  // Compute and output-merger unordered-access views are bound separately; the record holds the
  // set that this kind of call uses.
  h.unorderedAccess = views(isDispatch ? state_.computeUavs : state_.outputUavs);
  // A record keeps the outermost 65,535 open events, more than any frame opens.
  const std::size_t markers = std::min<std::size_t>(openEvents_.size(), 0xFFFF);
  out.putBytes(openEvents_.data(), markers * sizeof(std::uint32_t));
  h.markers = static_cast<std::uint16_t>(markers);
  std::memcpy(scratch_.data(), &h, sizeof h);

  followBudget();
  // A null answer means that the log gave no room; the draw is then left out of the log and the
  // call carries on.
  std::uint8_t* at = records.draws.append(scratch_.size(), &records.lastDraw);
  if (at != nullptr) std::memcpy(at, scratch_.data(), scratch_.size());
}

// Reads the tables back in the order of encodeDraw. Marker names are looked up at this point
// through their ids, so the record itself stays small and the names must still be in
// records.names.
DrawRecord ContextImpl::decodeDraw(const std::uint8_t* bytes, std::size_t size) const {
  DrawRecord r;
  ByteReader in(bytes, size);
  const auto h = in.get<DrawHead>();
  r.sequence = h.sequence;
  r.recordedOn = h.recordedOn;
  r.kind = h.kind;
  r.count = h.count;
  r.instanceCount = h.instanceCount;
  r.start = h.start;
  r.baseVertex = h.baseVertex;
  r.startInstance = h.startInstance;
  std::copy(h.groups, h.groups + 3, r.groups);
  r.inputLayoutId = h.inputLayoutId;
  r.indexBuffer = h.indexBuffer;
  r.indexFormat = h.indexFormat;
  r.topology = h.topology;
  r.blendStateId = h.blendStateId;
  r.blend = h.blend;
  std::copy(h.blendFactor, h.blendFactor + 4, r.blendFactor);
  r.sampleMask = h.sampleMask;
  r.depthStencilStateId = h.depthStencilStateId;
  r.depthStencil = h.depthStencil;
  r.stencilRef = h.stencilRef;
  r.rasterizerStateId = h.rasterizerStateId;
  r.rasterizer = h.rasterizer;
  r.depthTarget = h.depthTarget;
  StageSnapshot* stages[kStageCount] = {&r.vs, &r.ps, &r.gs, &r.cs};
  for (std::uint32_t s = 0; s < kStageCount; ++s) {
    stages[s]->shaderId = h.shaderId[s];
    stages[s]->kernelId = h.kernelId[s];
    readSlots(in, h.constantBuffers[s], &stages[s]->constantBuffers);
    readSlots(in, h.resources[s], &stages[s]->resources);
    readSlots(in, h.samplers[s], &stages[s]->samplers);
  }
  readSlots(in, h.vertexBuffers, &r.vertexBuffers);
  readArray(in, h.viewports, &r.viewports);
  readArray(in, h.scissors, &r.scissors);
  readSlots(in, h.renderTargets, &r.renderTargets);
  readSlots(in, h.unorderedAccess, &r.unorderedAccess);
  r.markers.reserve(h.markers);
  for (std::uint32_t i = 0; i < h.markers && !in.failed(); ++i) r.markers.push_back(records.names.name(in.get<std::uint32_t>()));
  return r;
}

// Fetches a draw's marker ids without decoding the rest, by adding up the sizes of the tables in
// between. One viewport and two render targets, for example, put the ids sizeof(Viewport) + 2 *
// sizeof(SlotEntry<BoundView>) past the head.
void ContextImpl::drawMarkerIds(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint32_t>* out) {
  out->clear();
  ByteReader in(bytes, size);
  const auto h = in.get<DrawHead>();
  std::size_t skip = 0;
  for (std::uint32_t s = 0; s < kStageCount; ++s) {
    skip += h.constantBuffers[s] * sizeof(SlotEntry<BoundBuffer>) + h.resources[s] * sizeof(SlotEntry<BoundView>) +
            h.samplers[s] * sizeof(SlotEntry<std::uint64_t>);
  }
  skip += h.vertexBuffers * sizeof(SlotEntry<BoundBuffer>) + h.viewports * sizeof(Viewport) +
          h.scissors * sizeof(Rect) + (h.renderTargets + h.unorderedAccess) * sizeof(SlotEntry<BoundView>);
  // The sizes come from the record, so their sum is compared with its real length before the copy.
  // A record that is too short leaves out empty.
  if (in.failed() || sizeof(DrawHead) + skip + h.markers * sizeof(std::uint32_t) > size) return;
  out->resize(h.markers);
  std::memcpy(out->data(), bytes + sizeof(DrawHead) + skip, h.markers * sizeof(std::uint32_t));
}

// Stores the current sequence_ with the marker; without room in the log the marker is dropped.
void ContextImpl::recordMarker(MarkerKind kind, std::uint32_t nameId) {
  followBudget();
  std::uint8_t* at = records.markers.append(sizeof(MarkerEntry));
  if (at == nullptr) return;
  const MarkerEntry entry{sequence_, kind, nameId};
  std::memcpy(at, &entry, sizeof entry);
}

MarkerRecord ContextImpl::decodeMarker(const std::uint8_t* bytes, std::size_t size) const {
  ByteReader in(bytes, size);
  const auto entry = in.get<MarkerEntry>();
  MarkerRecord m;
  m.sequence = entry.sequence;
  m.kind = entry.kind;
  // The end of an event has no name of its own, so its nameId is not looked up.
  if (entry.kind != MarkerKind::End) m.name = records.names.name(entry.nameId);
  return m;
}

}  // namespace platform::d3d11::impl
