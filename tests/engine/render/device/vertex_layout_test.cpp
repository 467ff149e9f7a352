/*
 * Turns the format table of a mesh record into input elements, checks their offsets, order and
 * names, and has the device validate layouts against shader signatures. With a second, reference
 * shader, an input's register there picks the table entry that supplies offset and format. Arrays
 * from buildVertexElements belong to the caller and go back through memory::release, while the
 * built-in tables from getVertexLayout are only read. Building elements needs no device, so the
 * tests of that step alone run without the fixture.
 */
#include "engine/render/device/vertex_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/memory.h"
#include "platform/d3d11/reflection.h"
#include "platform/d3d11/shader_blob.h"
#include "tests/engine/render/device/mesh_geometry_builder.h"
#include "tests/engine/render/device/render_device_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

// A vertex shader made from a blob of the stand-in, answering from its
// reflection as the renderer's shader objects do.
class BlobVertexShader : public VertexShaderInputs {
public:
  // Writes a blob that declares the given inputs and reflects it at once, so names and registers
  // are read back from the bytes. EXPECT is used because the fatal ASSERT macros return a value
  // and can't stand in a constructor.
  explicit BlobVertexShader(std::span<const d3d::SignatureDecl> inputs) {
    d3d::ShaderDecl decl;
    decl.stage = d3d::kStageVertex;
    decl.kernelId = 1;
    decl.inputs = inputs;
    blob_ = d3d::writeShaderBlob(decl);
    EXPECT_EQ(d3d::reflect(blob_.data(), blob_.size(), &reflection_), d3d::kOk);
  }
  ~BlobVertexShader() {
    if (reflection_) reflection_->release();
  }
  // Gives -1 when there is no usable reflection; the loop in findInputRegister then runs zero
  // times and reports the input as not found.
  std::int32_t getInputCount() const override {
    d3d::ShaderDesc desc;
    if (!reflection_ || d3d::failed(reflection_->getDesc(&desc))) return -1;
    return static_cast<std::int32_t>(desc.inputParameters);
  }
  // The name is not copied: it belongs to the reflection and must not be used after this object is
  // gone. semanticIndex is written only on success.
  const char* getInputName(std::uint32_t index, std::uint32_t* semanticIndex) const override {
    d3d::SignatureParameterDesc desc;
    if (d3d::failed(reflection_->getInputParameterDesc(index, &desc))) return nullptr;
    *semanticIndex = desc.semanticIndex;
    return desc.semanticName;
  }
  // Searches the inputs in order for an exact match of name and semantic index. With kMeshInputs,
  // TEXCOORD 0 gives register 2 and COLOR 0 gives -1.
  std::int32_t findInputRegister(const char* name, std::uint32_t semanticIndex) const override {
    for (std::int32_t i = 0; i < getInputCount(); ++i) {
      d3d::SignatureParameterDesc desc;
      reflection_->getInputParameterDesc(static_cast<std::uint32_t>(i), &desc);
      if (std::strcmp(desc.semanticName, name) == 0 && desc.semanticIndex == semanticIndex) {
        return static_cast<std::int32_t>(desc.registerIndex);
      }
    }
    return -1;
  }
  const void* getBytecode() const override { return blob_.data(); }
  std::uint32_t getBytecodeSize() const override { return static_cast<std::uint32_t>(blob_.size()); }

private:
  std::vector<std::uint8_t> blob_;
  d3d::ShaderReflection* reflection_ = nullptr;
};

// Each entry holds name, semantic index and register. As the reference shader, these registers
// number the entries of the format table.
constexpr d3d::SignatureDecl kMeshInputs[] = {{"POSITION", 0, 0}, {"NORMAL", 0, 1}, {"TEXCOORD", 0, 2}};
// Reads TEXCOORD before NORMAL: matched by name, the elements follow this order.
constexpr d3d::SignatureDecl kReorderedInputs[] = {{"POSITION", 0, 0}, {"TEXCOORD", 0, 1}, {"NORMAL", 0, 2}};
constexpr d3d::SignatureDecl kWithColorInputs[] = {{"POSITION", 0, 0}, {"COLOR", 0, 1}, {"NORMAL", 0, 2}};

// The first field starts as a filler far from any expected offset, so an offset that was not
// written fails the comparison.
MeshVertexFormat format(std::uint32_t slot, std::uint32_t size, std::uint32_t dxgiFormat) {
  return MeshVertexFormat{0xEEEEEEEEu, slot, size, dxgiFormat};
}

class VertexLayoutTest : public RenderDeviceTest {};

// ---- Invalid input ----

TEST(VertexElements, UnusableFormatTablesGiveNoElements) {
  BlobVertexShader shader(kMeshInputs);
  // A non-null start lets the null checks show that a refused call clears the output; the value
  // must not be dereferenced.
  d3d::InputElementDesc* elements = reinterpret_cast<d3d::InputElementDesc*>(1);
  MeshGeometryBuilder noStream;
  EXPECT_EQ(GraphicsDevice::buildVertexElements(noStream.geometry(), &shader, nullptr, &elements), 0u);
  EXPECT_EQ(elements, nullptr);

  MeshGeometryBuilder badSlot;
  badSlot.formats({format(0, 12, 6), format(2, 4, 28)}).stream(nullptr, 1, 12);
  EXPECT_EQ(GraphicsDevice::buildVertexElements(badSlot.geometry(), &shader, nullptr, &elements), 0u);
  EXPECT_EQ(elements, nullptr);

  MeshGeometryBuilder tooMany;
  tooMany.formats({format(0, 4, 28), format(0, 4, 28), format(0, 4, 28), format(0, 4, 28), format(0, 4, 28),
                   format(0, 4, 28), format(0, 4, 28), format(0, 4, 28), format(0, 4, 28), format(0, 4, 28),
                   format(0, 4, 28), format(0, 4, 28), format(0, 4, 28), format(0, 4, 28), format(0, 4, 28),
                   format(0, 4, 28), format(0, 4, 28)})
      .stream(nullptr, 1, 68);
  EXPECT_EQ(GraphicsDevice::buildVertexElements(tooMany.geometry(), &shader, nullptr, &elements), 0u);

  MeshGeometryBuilder valid;
  valid.formats({format(0, 12, 6)}).stream(nullptr, 1, 12);
  EXPECT_EQ(GraphicsDevice::buildVertexElements(valid.geometry(), nullptr, nullptr, &elements), 0u);
}

// ---- Stated values ----

TEST(VertexElements, OffsetsRunPerSlotOnFourByteBoundaries) {
  struct Case {
    const char* what;
    std::vector<MeshVertexFormat> entries;
    std::vector<std::uint32_t> expectedOffsets;
  };
  // In the second case 12 + 3 = 15 moves up to 16 for the next entry. In the third, slot 0 runs 0,
  // 12 and slot 1 runs 0, 8. That case also has four entries against the shader's three inputs:
  // without a reference shader, each entry still gets an element.
  const Case cases[] = {
      {"12, 4, 8 on slot 0", {format(0, 12, 6), format(0, 4, 28), format(0, 8, 16)}, {0, 12, 16}},
      {"3 rounds up to 4", {format(0, 12, 6), format(0, 3, 61), format(0, 4, 28)}, {0, 12, 16}},
      {"slots keep their own offsets",
       {format(0, 12, 6), format(1, 8, 16), format(0, 4, 28), format(1, 4, 28)},
       {0, 0, 12, 8}},
  };
  BlobVertexShader shader(kMeshInputs);
  for (const Case& c : cases) {
    MeshGeometryBuilder builder;
    builder.formats(c.entries).stream(nullptr, 1, 16);
    MeshGeometry& geometry = builder.geometry();
    // buildVertexElements writes the offsets into the record's own table as well as into the
    // elements, so both are compared.
    MeshVertexFormatTable* table = geometry.formatTable();
    const std::uint32_t count = static_cast<std::uint32_t>(c.entries.size());
    d3d::InputElementDesc* elements = nullptr;
    const std::uint32_t built = GraphicsDevice::buildVertexElements(geometry, &shader, nullptr, &elements);
    EXPECT_EQ(built, count) << c.what;
    for (std::uint32_t i = 0; i < count; ++i) {
      EXPECT_EQ(table->entries()[i].alignedOffset, c.expectedOffsets[i]) << c.what << " entry " << i;
      EXPECT_EQ(elements[i].alignedByteOffset, c.expectedOffsets[i]) << c.what << " element " << i;
      EXPECT_EQ(elements[i].inputSlot, c.entries[i].inputSlot) << c.what;
    }
    memory::release(elements);
  }
}

TEST(VertexElements, BuiltInLayoutsHaveTheirElementsAndStrides) {
  // Bytes per element format, needed because the built-in elements carry no explicit offsets after
  // the first.
  auto bytes = [](std::uint32_t dxgiFormat) -> std::uint32_t {
    switch (dxgiFormat) {
      case 2: return 16;
      case 6: return 12;
      case 16: return 8;
      default: return 4;  // 28, 30, 34
    }
  };
  const std::uint32_t expectedStrides[GraphicsDevice::kVertexLayoutCount] = {
      0, 0, 8, 16, 24, 20, 28, 32, 12, 32, 12, 44, 28, 36, 12, 8, 20, 40, 28, 16, 36};
  const std::uint32_t expectedCounts[GraphicsDevice::kVertexLayoutCount] = {
      0, 1, 1, 2, 3, 2, 3, 3, 1, 4, 1, 4, 3, 5, 1, 1, 3, 4, 3, 2, 5};
  for (std::uint32_t i = 0; i < GraphicsDevice::kVertexLayoutCount; ++i) {
    // 99 is no layout's count, so a call that left it untouched would show; layout 0 must write 0.
    std::uint32_t count = 99;
    const d3d::InputElementDesc* elements = GraphicsDevice::getVertexLayout(i, &count);
    ASSERT_EQ(count, expectedCounts[i]) << "layout " << i;
    std::uint32_t stride = 0;
    // Layouts 0 and 1 skip the loop and keep stride 0: the first has no elements, and the single
    // element of the second has a null name.
    for (std::uint32_t e = 0; e < count && i >= 2; ++e) {
      EXPECT_EQ(elements[e].alignedByteOffset, e == 0 ? 0u : d3d::kAppendAlignedElement) << i;
      EXPECT_EQ(elements[e].inputSlot, 0u);
      EXPECT_EQ(elements[e].inputSlotClass, d3d::kInputPerVertexData);
      stride += bytes(elements[e].format);
    }
    EXPECT_EQ(stride, expectedStrides[i]) << "layout " << i;
  }
  std::uint32_t count = 99;
  EXPECT_EQ(GraphicsDevice::getVertexLayout(1, &count)[0].semanticName, nullptr);
  EXPECT_EQ(GraphicsDevice::getVertexLayout(13, &count)[3].format, d3d::kFormatR8G8B8A8Uint);
  // One past the last index gives null and sets count to 0, replacing the 5 left by layout 13.
  EXPECT_EQ(GraphicsDevice::getVertexLayout(GraphicsDevice::kVertexLayoutCount, &count), nullptr);
  EXPECT_EQ(count, 0u);
}

// ---- Scenarios ----

TEST_F(VertexLayoutTest, InputsMatchedByNameFollowTheTargetAndSkipWhatTheReferenceLacks) {
  BlobVertexShader reference(kMeshInputs);
  BlobVertexShader reordered(kReorderedInputs);
  BlobVertexShader withColor(kWithColorInputs);
  MeshGeometryBuilder builder;
  // The entry offsets become 0, 12 and 24. The reordered shader reads POSITION, TEXCOORD, NORMAL,
  // whose reference registers 0, 2, 1 pick offsets 0, 24, 12.
  builder.formats({format(0, 12, d3d::kFormatR32G32B32Float), format(0, 12, d3d::kFormatR32G32B32Float),
                   format(0, 8, d3d::kFormatR32G32Float)})
      .stream(nullptr, 1, 32);

  d3d::InputElementDesc* elements = nullptr;
  ASSERT_EQ(GraphicsDevice::buildVertexElements(builder.geometry(), &reordered, &reference, &elements), 3u);
  EXPECT_STREQ(elements[1].semanticName, "TEXCOORD");
  EXPECT_EQ(elements[1].alignedByteOffset, 24u);  // reference register 2: the third entry
  EXPECT_EQ(elements[1].format, d3d::kFormatR32G32Float);
  EXPECT_STREQ(elements[2].semanticName, "NORMAL");
  EXPECT_EQ(elements[2].alignedByteOffset, 12u);
  memory::release(elements);

  // COLOR has no register in the reference: no element for it.
  EXPECT_EQ(GraphicsDevice::buildVertexElements(builder.geometry(), &withColor, &reference, &elements), 2u);
  memory::release(elements);

  // The layout validates against the target's signature.
  d3d::InputLayout* layout = GraphicsDevice::createInputLayoutFor(builder.geometry(), &reordered, &reference);
  ASSERT_NE(layout, nullptr);
  GraphicsDevice::releaseInputLayout(layout);
  // Only POSITION and NORMAL get elements, which leaves the shader's COLOR input unfed, so
  // validation gives no layout.
  EXPECT_EQ(GraphicsDevice::createInputLayoutFor(builder.geometry(), &withColor, &reference), nullptr);
  GraphicsDevice::releaseInputLayout(nullptr);
}

// Layout 13's five elements cover the five declared inputs; layout 12 has three, so no layout can
// be made from it for the same bytecode.
TEST_F(VertexLayoutTest, BuiltInLayoutsValidateAgainstMatchingShaders) {
  constexpr d3d::SignatureDecl kSkinnedInputs[] = {
      {"POSITION", 0, 0}, {"NORMAL", 0, 1}, {"TEXCOORD", 0, 2}, {"BLENDINDICES", 0, 3}, {"BLENDWEIGHT", 0, 4}};
  BlobVertexShader shader(kSkinnedInputs);
  std::uint32_t count = 0;
  const d3d::InputElementDesc* elements = GraphicsDevice::getVertexLayout(13, &count);
  d3d::InputLayout* layout =
      GraphicsDevice::createInputLayout(elements, count, shader.getBytecode(), shader.getBytecodeSize());
  ASSERT_NE(layout, nullptr);
  GraphicsDevice::releaseInputLayout(layout);
  elements = GraphicsDevice::getVertexLayout(12, &count);  // lacks the blend inputs
  EXPECT_EQ(GraphicsDevice::createInputLayout(elements, count, shader.getBytecode(), shader.getBytecodeSize()),
            nullptr);
}

}  // namespace
}  // namespace ovn
