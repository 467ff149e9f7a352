// The signature of a draw's work: everything a draw reads, so that two draws
// with equal keys over targets holding equal bytes write equal bytes (the
// rasteriser gives the same result on any number of threads).

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/d3d11/device_impl.h"
#include "platform/d3d11/format.h"

namespace platform::d3d11::impl {
namespace {

// Describes a resource without its contents. Views and targets both use it, so equal bytes laid
// out in another size, format or sample count still give another key.
void addShape(SignatureMix& mix, const ResourceCore& c) {
  mix.add(c.dimension).add(c.format).add(c.width).add(c.height).add(c.depth).add(c.mipLevels).add(c.arraySize);
  mix.add(c.sampleDesc.count).add(c.totalBytes);
}

// Two views of one resource can reach different mips, slices or elements, so the view's own window
// goes into the key beside the resource's shape.
void addRange(SignatureMix& mix, const ViewRange& r) {
  mix.add(r.format).add(r.dimension).add(r.firstMip).add(r.mipCount).add(r.firstSlice).add(r.sliceCount);
  mix.add(r.firstElement).add(r.numElements).add(r.elementBytes).add(r.flags);
}

// Stands for the whole buffer by its signature. The slot is mixed as well, because the same buffer
// bound elsewhere feeds other inputs.
void addBuffer(SignatureMix& mix, std::uint32_t slot, BufferImpl* buffer) {
  mix.add(slot).add(buffer->width).add(buffer->signature());
}

// A large buffer that no writer signed, by the bytes [first, end) of it a
// draw reads (a ring of vertices that each frame writes again).
void addBufferPart(SignatureMix& mix, std::uint32_t slot, BufferImpl* buffer, std::uint64_t first, std::uint64_t end) {
  // A buffer with a writer's signature, or a small one, goes in whole; the range hash is kept for
  // what is left.
  if (buffer->signedByWriter() || buffer->totalBytes <= ResourceCore::kHashedSignatureBytes) {
    addBuffer(mix, slot, buffer);
    return;
  }
  // The end is clamped before the start, so a range past the buffer becomes empty instead of
  // inverted: with width 100, [120, 150) turns into [100, 100).
  end = std::min<std::uint64_t>(end, buffer->width);
  first = std::min(first, end);
  mix.add(slot).add(buffer->width).add(first).add(end).add(buffer->partHash(first, end));
}

// The vertex and index buffers: the bytes of each that the draw can reach.
void addInput(SignatureMix& mix, const PipelineState& st, const DrawArgs& args) {
  // An unindexed draw names its vertices directly, while an indexed one has to have its indices
  // scanned to learn which vertices it reaches.
  const bool indexed = args.kind == DrawKind::DrawIndexed || args.kind == DrawKind::DrawIndexedInstanced;
  // The vertices reached: [low, high].
  std::int64_t low = args.start;
  // Inclusive: start 10 with count 3 reaches [10, 12]. A count of 0 leaves high below low, which
  // sends the buffers below down the whole-buffer path.
  std::int64_t high = static_cast<std::int64_t>(args.start) + args.count - 1;
  if (indexed) {
    // -1 stands for no vertex found yet, and remains when there is no index buffer or no index to
    // read.
    low = high = -1;
    if (BufferImpl* ib = st.indexBuffer.get()) {
      const std::uint32_t indexBytes = st.indexFormat == kFormatR32Uint ? 4 : 2;
      // The start counts indices and the offset counts bytes: offset 12, start 6 and 2-byte
      // indices begin at byte 24. The 64-bit operands keep the product from wrapping.
      const std::uint64_t first = std::uint64_t{st.indexOffset} + std::uint64_t{args.start} * indexBytes;
      const std::uint64_t end = std::min<std::uint64_t>(first + std::uint64_t{args.count} * indexBytes, ib->width);
      addBufferPart(mix, 0x4942, ib, first, end);
      const bool strip = st.topology == kTopologyTriangleStrip || st.topology == kTopologyLineStrip;
      // In a strip the highest index value cuts the strip and names no vertex. Counted as one, it
      // would stretch the range to vertex 65535 or beyond.
      const std::uint32_t cut = indexBytes == 4 ? 0xFFFFFFFFu : 0xFFFFu;
      const std::uint8_t* bytes = ib->read();
      // Stops before an index that would run past the clamped end, so a partial index at the
      // buffer's tail is not read.
      for (std::uint64_t at = first; at + indexBytes <= end; at += indexBytes) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes + at, indexBytes);
        if (strip && v == cut) continue;
        const std::int64_t vertex = static_cast<std::int64_t>(v) + args.baseVertex;
        // With base vertex 100, the indices 4, 9, 2 take low from -1 to 104 and then 102, and high
        // to 109.
        low = low < 0 ? vertex : std::min(low, vertex);
        high = std::max(high, vertex);
      }
    }
  }
  mix.add(static_cast<std::uint64_t>(low)).add(static_cast<std::uint64_t>(high));
  const InputLayoutImpl* layout = st.inputLayout.get();
  st.vertexBuffers.forEach([&](std::uint32_t slot, BufferImpl* buffer) {
    mix.add(st.strides[slot]).add(st.offsets[slot]);
    // How far past a vertex's first byte its elements reach; per-instance
    // elements take the whole buffer.
    std::uint64_t reach = 0;
    // Without a layout nothing tells which bytes of a vertex are used, so the whole buffer is
    // signed.
    bool perInstance = layout == nullptr;
    if (layout != nullptr) {
      for (const auto& e : layout->elements) {
        if (e.desc.inputSlot != slot) continue;
        if (e.desc.inputSlotClass != kInputPerVertexData) perInstance = true;
        // The furthest byte any element of this slot touches: 12 bytes at offset 0 and 4 bytes at
        // offset 12 give a reach of 16.
        reach = std::max<std::uint64_t>(reach, std::uint64_t{e.desc.alignedByteOffset} + elementBytes(e.desc.format));
      }
    }
    if (perInstance || low < 0 || high < low) {
      addBuffer(mix, slot, buffer);
      return;
    }
    const std::uint64_t stride = st.strides[slot];
    const std::uint64_t first = st.offsets[slot] + static_cast<std::uint64_t>(low) * stride;
    // The last vertex adds its reach, not a full stride. With offset 0, stride 20, vertices [2, 5]
    // and reach 16, the bytes are [40, 116).
    addBufferPart(mix, slot, buffer, first, st.offsets[slot] + static_cast<std::uint64_t>(high) * stride + reach);
  });
  // The same index bytes make other primitives under another index width or topology, so these go
  // in beside the hashes.
  mix.add(st.indexFormat).add(st.indexOffset).add(st.topology);
}

// Samplers enter by their settings and not by object, so two sampler objects with equal
// descriptions give the same key.
void addSampler(SignatureMix& mix, const SamplerDesc& d) {
  mix.add(d.filter).add(d.addressU).add(d.addressV).add(d.addressW).addFloat(d.mipLodBias).add(d.maxAnisotropy);
  mix.add(d.comparisonFunc);
  for (float c : d.borderColor) mix.addFloat(c);
  mix.addFloat(d.minLod).addFloat(d.maxLod);
}

void addStage(SignatureMix& mix, const StageState& stage) {
  mix.add(0x5354);
  if (stage.shaderCore != nullptr) {
    // The shader is told apart by its object's id and its blob's kernel id, with 0 standing in
    // when there is no blob.
    mix.add(stage.shaderCore->objectId).add(stage.shaderCore->blob ? stage.shaderCore->blob->kernelId : 0);
  }
  stage.constantBuffers.forEach([&](std::uint32_t slot, BufferImpl* cb) { addBuffer(mix, slot, cb); });
  // The view's range goes in even when it has no resource behind it; shape and signature follow
  // when it has one.
  stage.resources.forEach([&](std::uint32_t slot, ShaderResourceViewImpl* view) {
    mix.add(0x5256).add(slot);
    addRange(mix, view->range);
    if (view->core != nullptr) {
      addShape(mix, *view->core);
      // A texture known to hold one pattern is read without its texels.
      mix.add(view->core->signature()).add(view->core->heldPattern() != nullptr);
    }
  });
  stage.samplers.forEach([&](std::uint32_t slot, SamplerImpl* sampler) {
    mix.add(0x5341).add(slot);
    addSampler(mix, sampler->desc());
  });
}

// Holds one target's blend settings; drawKey calls it for each entry of the blend description,
// whether or not a target is bound there.
void addBlend(SignatureMix& mix, const RenderTargetBlendDesc& d) {
  mix.add(d.blendEnable).add(d.srcBlend).add(d.destBlend).add(d.blendOp).add(d.srcBlendAlpha).add(d.destBlendAlpha);
  mix.add(d.blendOpAlpha).add(d.renderTargetWriteMask);
}

void addStencilOp(SignatureMix& mix, const DepthStencilOpDesc& d) {
  mix.add(d.stencilFailOp).add(d.stencilDepthFailOp).add(d.stencilPassOp).add(d.stencilFunc);
}

}  // namespace

// Gathers the state in a fixed order, so any change of order changes the keys. Bound targets give
// their shape here but not their contents, which lets one key serve the draw over different
// pictures.
std::uint64_t drawKey(const PipelineState& st, const DrawArgs& args) {
  SignatureMix mix(0x64726177);
  mix.add(static_cast<std::uint64_t>(args.kind)).add(args.count).add(args.instances).add(args.start);
  mix.add(static_cast<std::uint32_t>(args.baseVertex)).add(args.startInstance);
  addStage(mix, st.stages[kVs]);
  addStage(mix, st.stages[kPs]);
  mix.add(st.inputLayout ? st.inputLayout->id() : 0);
  addInput(mix, st, args);
  // An unset state object is replaced by a default description, so it gives the same values as an
  // object created with those defaults. Depth-stencil and rasteriser state below follow the same
  // rule.
  const BlendDesc blend = st.blend ? st.blend->desc() : BlendDesc{};
  mix.add(blend.alphaToCoverageEnable).add(blend.independentBlendEnable);
  for (const RenderTargetBlendDesc& t : blend.renderTarget) addBlend(mix, t);
  for (float f : st.blendFactor) mix.addFloat(f);
  mix.add(st.sampleMask);
  const DepthStencilDesc ds = st.depthStencil ? st.depthStencil->desc() : DepthStencilDesc{};
  mix.add(ds.depthEnable).add(ds.depthWriteMask).add(ds.depthFunc).add(ds.stencilEnable).add(ds.stencilReadMask);
  mix.add(ds.stencilWriteMask);
  addStencilOp(mix, ds.frontFace);
  addStencilOp(mix, ds.backFace);
  mix.add(st.stencilRef);
  const RasterizerDesc rs = st.rasterizer ? st.rasterizer->desc() : RasterizerDesc{};
  mix.add(rs.fillMode).add(rs.cullMode).add(rs.frontCounterClockwise).add(static_cast<std::uint32_t>(rs.depthBias));
  mix.addFloat(rs.depthBiasClamp).addFloat(rs.slopeScaledDepthBias).add(rs.depthClipEnable).add(rs.scissorEnable);
  mix.add(rs.multisampleEnable).add(rs.antialiasedLineEnable);
  mix.add(st.viewportCount);
  // The slot limit keeps the loop inside the array even if the count is larger; the count itself
  // is mixed unclamped above.
  for (std::uint32_t i = 0; i < st.viewportCount && i < kViewportSlots; ++i) {
    const Viewport& v = st.viewports[i];
    mix.addFloat(v.topLeftX).addFloat(v.topLeftY).addFloat(v.width).addFloat(v.height).addFloat(v.minDepth);
    mix.addFloat(v.maxDepth);
  }
  mix.add(st.scissorCount);
  for (std::uint32_t i = 0; i < st.scissorCount && i < kViewportSlots; ++i) {
    const Rect& r = st.scissors[i];
    mix.add(static_cast<std::uint32_t>(r.left)).add(static_cast<std::uint32_t>(r.top));
    mix.add(static_cast<std::uint32_t>(r.right)).add(static_cast<std::uint32_t>(r.bottom));
  }
  // The targets' places and shapes (their contents go in targetSignature).
  st.renderTargets.forEach([&](std::uint32_t slot, RenderTargetViewImpl* view) {
    mix.add(0x5254).add(slot);
    addRange(mix, view->range);
    if (view->core != nullptr) addShape(mix, *view->core);
  });
  if (DepthStencilViewImpl* dsv = st.depthTarget.get()) {
    mix.add(0x4453);
    addRange(mix, dsv->range);
    if (dsv->core != nullptr) addShape(mix, *dsv->core);
  }
  return mix.value();
}

// Joins a draw's key to what the target and the depth buffer held before it. The slot keeps the
// targets of one draw apart, since they share the key.
std::uint64_t targetSignature(std::uint64_t key, std::uint32_t slot, std::uint64_t prior, std::uint64_t depthPrior) {
  return SignatureMix(0x746172676574).add(key).add(slot).add(prior).add(depthPrior).value();
}

}  // namespace platform::d3d11::impl
