/*
 * Supplies D3D11 input elements from two sources, a constant table of numbered layouts and a
 * builder that matches a mesh's format table to a vertex shader's inputs. createInputLayoutFor
 * runs the whole path: build the elements, create the layout against the target's bytecode, free
 * the elements. Arrays from getVertexLayout are constant data and must not be freed, while an
 * array from buildVertexElements belongs to its caller. The builder also writes the offsets it
 * computes into the mesh's format table, so two threads must not build from one table at once.
 */
#include "engine/render/device/vertex_layout.h"

#include "engine/core/memory.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/mesh_geometry.h"
#include "engine/render/device/render_context.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

constexpr std::uint32_t kAppend = d3d::kAppendAlignedElement;
constexpr std::uint32_t kFloat2 = d3d::kFormatR32G32Float;
constexpr std::uint32_t kFloat3 = d3d::kFormatR32G32B32Float;
constexpr std::uint32_t kFloat4 = d3d::kFormatR32G32B32A32Float;
constexpr std::uint32_t kColor = d3d::kFormatR8G8B8A8Unorm;
// The same four bytes as kColor, but read as plain integers: a byte of 255 reaches the shader as
// 255, where kColor gives 1.0. Bone indices need the former, colours and blend weights the latter.
constexpr std::uint32_t kBytes4 = d3d::kFormatR8G8B8A8Uint;
constexpr std::uint32_t kHalf2 = d3d::kFormatR16G16Float;

// One element of a built-in layout: the first of each layout at offset 0,
// the others appended.
constexpr d3d::InputElementDesc first(const char* semantic, std::uint32_t index, std::uint32_t format) {
  return d3d::InputElementDesc{semantic, index, format, 0, 0, d3d::kInputPerVertexData, 0};
}
constexpr d3d::InputElementDesc next(const char* semantic, std::uint32_t index, std::uint32_t format) {
  return d3d::InputElementDesc{semantic, index, format, 0, kAppend, d3d::kInputPerVertexData, 0};
}

// One element without a semantic name: getVertexLayout(1) reports a count of 1, whereas index 0
// reports 0 and a null array.
constexpr d3d::InputElementDesc kLayout1[] = {d3d::InputElementDesc{nullptr, 0, 0, 0, 0, 0, 0}};
constexpr d3d::InputElementDesc kLayout2[] = {first("POSITION", 0, kFloat2)};
constexpr d3d::InputElementDesc kLayout3[] = {first("POSITION", 0, kFloat3), next("COLOR", 0, kColor)};
// Appending puts the elements at offsets 0, 12 and 16, for a vertex of 24 bytes.
constexpr d3d::InputElementDesc kLayout4[] = {first("POSITION", 0, kFloat3), next("COLOR", 0, kColor),
                                              next("TEXCOORD", 0, kFloat2)};
constexpr d3d::InputElementDesc kLayout5[] = {first("POSITION", 0, kFloat3), next("TEXCOORD", 0, kFloat2)};
constexpr d3d::InputElementDesc kLayout6[] = {first("POSITION", 0, kFloat3), next("NORMAL", 0, kFloat3),
                                              next("COLOR", 0, kColor)};
constexpr d3d::InputElementDesc kLayout7[] = {first("POSITION", 0, kFloat3), next("COLOR", 0, kColor),
                                              next("TEXCOORD", 0, kFloat4)};
constexpr d3d::InputElementDesc kLayout8[] = {first("POSITION", 0, kFloat3)};
constexpr d3d::InputElementDesc kLayout9[] = {first("POSITION", 0, kFloat3), next("COLOR", 0, kColor),
                                              next("COLOR", 1, kColor), next("TEXCOORD", 0, kFloat3)};
constexpr d3d::InputElementDesc kLayout10[] = {first("POSITION", 0, kFloat3)};
constexpr d3d::InputElementDesc kLayout11[] = {first("POSITION", 0, kFloat4), next("NORMAL", 0, kFloat3),
                                               next("TEXCOORD", 0, kFloat2), next("TEXCOORD", 1, kFloat2)};
constexpr d3d::InputElementDesc kLayout12[] = {first("POSITION", 0, kFloat3), next("NORMAL", 0, kFloat3),
                                               next("TEXCOORD", 0, kHalf2)};
// Offsets are 0, 12, 24, 28 and 32, for a vertex of 36 bytes; the half-float pair takes 4 bytes.
constexpr d3d::InputElementDesc kLayout13[] = {first("POSITION", 0, kFloat3), next("NORMAL", 0, kFloat3),
                                               next("TEXCOORD", 0, kHalf2), next("BLENDINDICES", 0, kBytes4),
                                               next("BLENDWEIGHT", 0, kColor)};
constexpr d3d::InputElementDesc kLayout14[] = {first("POSITION", 0, kFloat3)};
constexpr d3d::InputElementDesc kLayout15[] = {first("POSITION", 0, kFloat2)};
constexpr d3d::InputElementDesc kLayout16[] = {first("POSITION", 0, kFloat2), next("COLOR", 0, kColor),
                                               next("TEXCOORD", 0, kFloat2)};
constexpr d3d::InputElementDesc kLayout17[] = {first("POSITION", 0, kFloat3), next("NORMAL", 0, kFloat4),
                                               next("COLOR", 0, kColor), next("TEXCOORD", 0, kFloat2)};
constexpr d3d::InputElementDesc kLayout18[] = {first("POSITION", 0, kFloat3), next("TEXCOORD", 0, kFloat2),
                                               next("TEXCOORD", 1, kFloat2)};
constexpr d3d::InputElementDesc kLayout19[] = {first("POSITION", 0, kFloat2), next("TEXCOORD", 0, kFloat2)};
// Also 36 bytes, like kLayout13, but with a colour instead of texture coordinates and with the
// weights ahead of the indices, so vertex data made for one cannot be read with the other.
constexpr d3d::InputElementDesc kLayout20[] = {first("POSITION", 0, kFloat3), next("COLOR", 0, kColor),
                                               next("NORMAL", 0, kFloat3), next("BLENDWEIGHT", 0, kColor),
                                               next("BLENDINDICES", 0, kBytes4)};

struct LayoutEntry {
  const d3d::InputElementDesc* elements;
  std::uint32_t count;
};

// Takes the count from the array's type, so adding an element to a layout needs no second edit.
template <std::size_t N>
constexpr LayoutEntry entry(const d3d::InputElementDesc (&elements)[N]) {
  return LayoutEntry{elements, static_cast<std::uint32_t>(N)};
}

// The position is the layout number: the empty entry at 0 is what puts kLayout1 at index 1 and
// kLayout20 at index 20. Inserting in the middle would renumber the layouts behind it.
constexpr LayoutEntry kLayouts[GraphicsDevice::kVertexLayoutCount] = {
    LayoutEntry{nullptr, 0}, entry(kLayout1),  entry(kLayout2),  entry(kLayout3),  entry(kLayout4),
    entry(kLayout5),         entry(kLayout6),  entry(kLayout7),  entry(kLayout8),  entry(kLayout9),
    entry(kLayout10),        entry(kLayout11), entry(kLayout12), entry(kLayout13), entry(kLayout14),
    entry(kLayout15),        entry(kLayout16), entry(kLayout17), entry(kLayout18), entry(kLayout19),
    entry(kLayout20),
};

}  // namespace

const d3d::InputElementDesc* GraphicsDevice::getVertexLayout(std::uint32_t index, std::uint32_t* count) {
  const LayoutEntry empty{nullptr, 0};
  // An index past the table behaves like layout 0: null elements and a count of 0.
  const LayoutEntry& layout = index < kVertexLayoutCount ? kLayouts[index] : empty;
  if (count) *count = layout.count;
  return layout.elements;
}

// Returns the number of elements and hands over their array through out, to be freed with
// memory::release. A result of 0 goes with a null array. With a different reference shader, the
// table is taken to be in the reference's register order; otherwise entry j belongs to the
// target's input j.
std::uint32_t GraphicsDevice::buildVertexElements(MeshGeometry& geometry, const VertexShaderInputs* target,
                                                  const VertexShaderInputs* reference, d3d::InputElementDesc** out) {
  if (out) *out = nullptr;
  MeshVertexFormatTable* table = geometry.formatTable();
  if (!out || !target || !table) return 0;
  const std::uint32_t entryCount = table->count;
  // The table comes from a model file: a count or a slot the renderer
  // cannot hold makes the whole table unusable.
  if (entryCount > MeshVertexFormatTable::kMaxEntries) return 0;
  MeshVertexFormat* entries = table->entries();
  // Slots are checked before the next loop uses them to index the running offsets.
  for (std::uint32_t e = 0; e < entryCount; ++e) {
    if (entries[e].inputSlot >= MeshGeometry::kMaxStreams) return 0;
  }

  // Each element starts on a 4-byte boundary within its slot's vertex.
  std::uint64_t running[MeshGeometry::kMaxStreams] = {0, 0};
  // Offsets run separately for each slot. Sizes 12, 4 and 6 in one slot start at 0, 12 and 16, and
  // a further entry starts at 24, since 22 is rounded up.
  for (std::uint32_t e = 0; e < entryCount; ++e) {
    std::uint64_t& offset = running[entries[e].inputSlot];
    // The running offset is 64-bit so that growth past 32 bits is seen here and not lost in the
    // cast.
    if (offset > 0xFFFFFFFFu) return 0;
    entries[e].alignedOffset = static_cast<std::uint32_t>(offset);
    offset = (offset + entries[e].byteSize + 3) & ~std::uint64_t{3};
  }

  const bool byName = reference && reference != target;
  const std::int32_t inputs = byName ? target->getInputCount() : static_cast<std::int32_t>(entryCount);
  // Also catches the -1 of a shader that cannot describe itself, before it is turned into an
  // allocation size.
  if (inputs <= 0) return 0;
  auto* elements = static_cast<d3d::InputElementDesc*>(memory::allocateFrom(
      std::uint64_t(inputs) * sizeof(d3d::InputElementDesc), "VertexElement", memory::getCurrentAllocator()));
  if (!elements) return 0;

  std::uint32_t count = 0;
  for (std::int32_t j = 0; j < inputs; ++j) {
    std::uint32_t semanticIndex = 0;
    const char* name = target->getInputName(static_cast<std::uint32_t>(j), &semanticIndex);
    // By name, a target input that the reference holds in register 2 takes table entry 2, whatever
    // its own position j is.
    const std::int32_t e = byName ? (name ? reference->findInputRegister(name, semanticIndex) : -1) : j;
    // An input without an entry is left out, so count can end up below inputs and the tail of the
    // array stays unused.
    if (e < 0 || static_cast<std::uint32_t>(e) >= entryCount) continue;
    const MeshVertexFormat& format = entries[e];
    // The element keeps the name pointer it got from the target, not a copy of the text, so the
    // array must not be used after that name is gone.
    elements[count++] = d3d::InputElementDesc{name,
                                              semanticIndex,
                                              format.dxgiFormat,
                                              format.inputSlot,
                                              format.alignedOffset,
                                              d3d::kInputPerVertexData,
                                              0};
  }
  if (count == 0) {
    memory::release(elements);
    return 0;
  }
  *out = elements;
  return count;
}

d3d::InputLayout* GraphicsDevice::createInputLayoutFor(MeshGeometry& geometry, const VertexShaderInputs* target,
                                                       const VertexShaderInputs* reference) {
  d3d::InputElementDesc* elements = nullptr;
  const std::uint32_t count = buildVertexElements(geometry, target, reference, &elements);
  d3d::InputLayout* layout = nullptr;
  // A count above 0 also proves target is not null, as the builder returns 0 without one.
  if (count > 0) layout = createInputLayout(elements, count, target->getBytecode(), target->getBytecodeSize());
  memory::release(elements);
  return layout;
}

// D3D11 checks the elements against the input signature in the bytecode, so a layout fits shaders
// with a matching signature. The caller owns the returned reference and gives it up through
// releaseInputLayout.
d3d::InputLayout* GraphicsDevice::createInputLayout(const d3d::InputElementDesc* elements, std::uint32_t count,
                                                    const void* bytecode, std::uint32_t size) {
  d3d::Device* device = GraphicsContext::currentDevice();
  if (!device) return nullptr;
  d3d::InputLayout* layout = nullptr;
  if (d3d::failed(device->createInputLayout(elements, count, bytecode, size, &layout))) return nullptr;
  return layout;
}

void GraphicsDevice::setInputLayout(RenderContext& context, d3d::InputLayout* layout) {
  context.getContext()->iaSetInputLayout(layout);
}

void GraphicsDevice::releaseInputLayout(d3d::InputLayout* layout) {
  if (layout) layout->release();
}

}  // namespace ovn
