/*
 * Checks shader objects, shader programs and GPU buffers with small shaders declared here and
 * compiled to blobs at compile time. Constants take one path throughout: a staging block is
 * allocated for a context, named values are written at reflected offsets, and a draw uploads them,
 * after which the recorded bytes are compared. Data buffers share that staging, with regions
 * behind the constant buffers, and are assigned by name through parameters. The fixture creates
 * one vertex and one pixel shader per test and releases them before the device goes away.
 */
#include "engine/render/resource/shader_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/render/resource/gpu_buffer.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/shader_blob.h"
#include "tests/engine/render/resource/shader_test_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

// A vertex shader with two constant buffers, a typed and a structured data
// buffer and a texture; a pixel shader with textures at t0 and t3.
constexpr d3d::SignatureDecl kVsInputs[] = {d3d::parameter("POSITION", 0, 0), d3d::parameter("NORMAL", 0, 1)};
constexpr d3d::SignatureDecl kVsOutputs[] = {d3d::parameter("SV_POSITION", 0, 0, d3d::kSystemValuePosition),
                                             d3d::parameter("COLOR", 0, 1)};
// Bytes 28 to 31 are padding, since the matrix starts on a 16-byte register. The last variable
// ends at 100, and the buffer is rounded up to 112.
constexpr d3d::VariableDecl kGlobalsVars[] = {d3d::variable("gColor", 0, 16), d3d::variable("gOffset", 16, 8),
                                              d3d::variable("gScale", 24, 4), d3d::variable("gMatrix", 32, 64),
                                              d3d::variable("gFlag", 96, 4)};
constexpr d3d::VariableDecl kExtraVars[] = {d3d::variable("gExtra", 0, 16)};
// In the staging block the second buffer follows the first, so Extra starts at byte 112 and the
// constants take 128 bytes together.
constexpr d3d::ConstantBufferDecl kVsBuffers[] = {d3d::constantBuffer("$Globals", 112, 0, kGlobalsVars),
                                                  d3d::constantBuffer("Extra", 16, 1, kExtraVars)};
// Buffers and textures share the t registers, so the three use 0, 1 and 2. The structured buffer
// declares a stride of 48 bytes.
constexpr d3d::BindingDecl kVsBindings[] = {d3d::typedBuffer("jointTable", 0), d3d::structuredBuffer("lights", 1, 48),
                                            d3d::texture("vsTex", 2)};
constexpr d3d::ShaderDecl kProbeVs =
    d3d::graphicsShader(d3d::kStageVertex, 7001, kVsInputs, kVsOutputs, kVsBuffers, kVsBindings);

constexpr d3d::SignatureDecl kPsInputs[] = {d3d::parameter("SV_POSITION", 0, 0, d3d::kSystemValuePosition),
                                            d3d::parameter("COLOR", 0, 1)};
constexpr d3d::SignatureDecl kPsOutputs[] = {d3d::parameter("SV_TARGET", 0, 0, d3d::kSystemValueTarget)};
// The sampler and the first texture can both be at 0, as samplers have their own registers.
// Texture slots 1 and 2 stay unused, which the unbinding test relies on.
constexpr d3d::BindingDecl kPsBindings[] = {d3d::sampler("samp0", 0), d3d::texture("colorMap", 0),
                                            d3d::texture("maskMap", 3)};
constexpr d3d::ShaderDecl kProbePs =
    d3d::graphicsShader(d3d::kStagePixel, 7002, kPsInputs, kPsOutputs, {}, kPsBindings);
// Declares neither constant buffers nor bindings, for the cases where there is nothing to stage.
constexpr d3d::ShaderDecl kEmptyPs = d3d::graphicsShader(d3d::kStagePixel, 7003, kPsInputs, kPsOutputs);

// The blobs have static storage. Shader objects keep a pointer to the bytes instead of a copy, so
// the bytes have to outlive them.
constexpr auto kProbeVsBlob = d3d::compileShaderBlob<kProbeVs>();
constexpr auto kProbePsBlob = d3d::compileShaderBlob<kProbePs>();
constexpr auto kEmptyPsBlob = d3d::compileShaderBlob<kEmptyPs>();

// Four 32-bit floats, 16 bytes per element, which is where the buffer sizes below come from.
constexpr std::uint32_t kFloat4Format = d3d::kFormatR32G32B32A32Float;

// Counts up from the first value and wraps at 256, so a write that is shifted or cut short shows
// in the comparison. Pattern(64, 1) holds 1 to 64.
std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t first) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

// The two shaders are members, so each test gets its own pair with fresh slots and nothing left
// from the test before.
class ShaderObjectTest : public ShaderTest {
protected:
  void SetUp() override {
    ShaderTest::SetUp();
    // Needs the graphics context the base fixture makes; create fails without one.
    ASSERT_TRUE(vs_.create());
    ASSERT_TRUE(ps_.create());
  }
  void TearDown() override {
    // Drops the device shaders while the base fixture's device still exists.
    vs_.release();
    ps_.release();
    ShaderTest::TearDown();
  }

  // The staging region registered for the vertex shader's buffer n.
  const std::uint8_t* region(std::uint32_t n) {
    // The context knows a region only between the allocation and the freeing of the staging block.
    // Outside that span the lookup returns null.
    return static_cast<const std::uint8_t*>(context_->findConstantData(vs_.constantBuffers()[n].bindDesc_.name));
  }

  VertexShader vs_{1, kProbeVsBlob.data(), kProbeVsBlob.size()};
  FragmentShader ps_{2, kProbePsBlob.data(), kProbePsBlob.size()};
};

// ---- Invalid input ----

TEST(ShaderObjectCreate, FailsWithoutAGraphicsContext) {
  // Runs without the fixture, so there is no graphics context. The constructor without an id
  // leaves it at -1.
  VertexShader vs(kProbeVsBlob.data(), kProbeVsBlob.size());
  EXPECT_EQ(vs.id(), -1);
  EXPECT_FALSE(vs.create());
  EXPECT_EQ(vs.reflection(), nullptr);
  EXPECT_EQ(vs.vertexShader_, nullptr);
  // Without reflection the count is -1 rather than 0, which tells a shader that was not created
  // from one without inputs.
  EXPECT_EQ(vs.getInputCount(), -1);
  std::uint32_t index = 9;
  EXPECT_EQ(vs.getInputName(0, &index), nullptr);
  EXPECT_EQ(vs.findInputRegister("POSITION", 0), -1);
}

TEST_F(ShaderObjectTest, ABlobThatDoesNotParseIsNotCreated) {
  // Works on a copy because the blob is constant. The vector is declared before the shader that
  // points into it and so outlives it.
  std::vector<std::uint8_t> damaged(kProbeVsBlob.begin(), kProbeVsBlob.end());
  damaged[0] = 'X';
  VertexShader bad(3, damaged.data(), static_cast<std::uint32_t>(damaged.size()));
  EXPECT_FALSE(bad.create());
  EXPECT_EQ(bad.vertexShader_, nullptr);
  EXPECT_TRUE(bad.constantBuffers().empty());
  ShaderVariableInfo info;
  EXPECT_FALSE(bad.getVariableByIndex(0, &info));
  // Any address that is not null does as a source here: with no buffers the call has to fail
  // before reading it.
  EXPECT_FALSE(bad.setConstant(*context_, "gColor", &info, 4));

  // A vertex blob is no pixel shader.
  FragmentShader wrongStage(4, kProbeVsBlob.data(), kProbeVsBlob.size());
  EXPECT_FALSE(wrongStage.create());
  EXPECT_EQ(wrongStage.pixelShader_, nullptr);
}

TEST_F(ShaderObjectTest, AnUnknownNameReturnsFalseAndWritesNothing) {
  void* block = vs_.allocConstantBlock(*context_);
  ASSERT_NE(block, nullptr);
  // Filled with a value other than zero, so any byte written by a refused call would show in the
  // zeroed block.
  const std::vector<std::uint8_t> source(64, 0xAB);
  EXPECT_FALSE(vs_.setConstant(*context_, "gMissing", source.data(), source.size()));
  EXPECT_FALSE(vs_.setConstant(*context_, "joint", source.data(), source.size()));  // shorter than the slot name
  EXPECT_FALSE(vs_.setConstant(*context_, "gColor", nullptr, 16));
  // The block is 112 + 16 = 128 bytes, both constant buffers together.
  const std::vector<std::uint8_t> zeros(128, 0);
  EXPECT_EQ(std::memcmp(block, zeros.data(), zeros.size()), 0);
  vs_.freeConstantBlock(*context_, block);
}

TEST_F(ShaderObjectTest, AShaderWithoutBuffersOrDataSlotsRefusesEveryName) {
  FragmentShader empty(5, kEmptyPsBlob.data(), kEmptyPsBlob.size());
  ASSERT_TRUE(empty.create());
  // With nothing to stage there is no block, so null is the expected result here and not a failed
  // allocation.
  EXPECT_EQ(empty.allocConstantBlock(*context_), nullptr);
  const float value[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  EXPECT_FALSE(empty.setConstant(*context_, "gColor", value, sizeof(value)));
  EXPECT_FALSE(empty.setConstant(*context_, "", value, sizeof(value)));
}

TEST_F(ShaderObjectTest, ConstantsNeedTheBlockOfTheirOwnContext) {
  const float value[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  // No block is allocated on this context yet, so even a known name is refused.
  EXPECT_FALSE(vs_.setConstant(*context_, "gColor", value, sizeof(value)));

  // A second context over the same device context. The block is registered only on the one it was
  // allocated for, so the same shader accepts the constant there and refuses it on the fixture's
  // context. It must also be freed there.
  RenderContext other(immediate_, nullptr);
  void* block = vs_.allocConstantBlock(other);
  EXPECT_FALSE(vs_.setConstant(*context_, "gColor", value, sizeof(value)));
  EXPECT_TRUE(vs_.setConstant(other, "gColor", value, sizeof(value)));
  vs_.freeConstantBlock(other, block);
}

TEST_F(ShaderObjectTest, ALongerSourceWritesNoMoreThanTheVariable) {
  void* block = vs_.allocConstantBlock(*context_);
  ASSERT_NE(block, nullptr);
  const std::vector<std::uint8_t> source(64, 0x11);
  // "gOffset" holds 8 bytes and "gScale" follows at once.
  EXPECT_TRUE(vs_.setConstant(*context_, "gOffset", source.data(), source.size()));
  // "gFlag" is the last 4 bytes of its buffer; "Extra" follows in the block.
  EXPECT_TRUE(vs_.setConstant(*context_, "gFlag", source.data(), source.size()));
  // Points into the staging block itself, so the shorter write further down is visible through it
  // without another lookup.
  const std::uint8_t* globals = region(0);
  for (std::size_t i = 0; i < 112; ++i) {
    // gOffset covers bytes 16 to 23 and gFlag bytes 96 to 99. Copying the whole 64-byte source
    // would have run over gScale and on into Extra.
    const bool written = (i >= 16 && i < 24) || (i >= 96 && i < 100);
    EXPECT_EQ(globals[i], written ? 0x11 : 0) << "byte " << i;
  }
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(region(1)[i], 0) << "Extra byte " << i;
  // A shorter source writes only what it holds.
  const std::uint8_t two[2] = {0x77, 0x78};
  EXPECT_TRUE(vs_.setConstant(*context_, "gColor", two, sizeof(two)));
  EXPECT_EQ(globals[0], 0x77);
  EXPECT_EQ(globals[1], 0x78);
  EXPECT_EQ(globals[2], 0);
  vs_.freeConstantBlock(*context_, block);
}

// ---- Stated values ----

TEST_F(ShaderObjectTest, ConstantsLandAtTheReflectedOffsetsOfTheirBuffer) {
  struct Case {
    const char* name;
    std::uint32_t slot;
    std::uint32_t offset;       // in the buffer
    std::uint32_t blockOffset;  // in the staging block
    std::uint32_t size;
  };
  const Case cases[] = {
      {"gColor", 0, 0, 0, 16},    {"gOffset", 0, 16, 16, 8}, {"gScale", 0, 24, 24, 4},
      {"gMatrix", 0, 32, 32, 64}, {"gFlag", 0, 96, 96, 4},   {"gExtra", 1, 0, 112, 16},
  };
  // The program has no input layout; begin allocates the staging block and binds both shaders.
  ShaderProgram program(0, &vs_, nullptr, &ps_);
  program.begin(*context_);
  // Each row starts its pattern 0x20 higher: 1, 0x21, 0x41 and so on. A value that lands at
  // another variable's place is noticed.
  std::uint8_t first = 1;
  for (const Case& c : cases) {
    ShaderVariableInfo info;
    ASSERT_TRUE(vs_.findVariable(context_, c.name, &info)) << c.name;
    EXPECT_EQ(info.kind, ShaderObject::kKindConstant);
    // This is the offset in the staging block, which differs from the offset in the buffer only
    // for gExtra, at 112 and 0.
    EXPECT_EQ(info.offset, c.blockOffset) << c.name;
    EXPECT_EQ(info.size, c.size) << c.name;
    const std::vector<std::uint8_t> source = pattern(c.size, first);
    EXPECT_TRUE(vs_.setConstant(*context_, c.name, source.data(), source.size())) << c.name;
    first = static_cast<std::uint8_t>(first + 0x20);
  }
  const d3d::DrawRecord record = drawOnce();
  // Restarts the same sequence of patterns, so the rows must be visited in the same order as when
  // writing.
  first = 1;
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bytes = constantBytes(record.vs, c.slot);
    // Fatal when the buffer is too short, because the comparison below would read past its end.
    ASSERT_GE(bytes.size(), c.offset + c.size) << c.name;
    EXPECT_EQ(std::memcmp(bytes.data() + c.offset, pattern(c.size, first).data(), c.size), 0) << c.name;
    first = static_cast<std::uint8_t>(first + 0x20);
  }
  program.end(*context_);
}

TEST_F(ShaderObjectTest, VariablesAreCountedAcrossTheBuffersAndDataSlotsHaveMarkers) {
  ShaderVariableInfo info;
  // The index runs on from one buffer to the next: 0 to 4 are the variables of the first buffer, 5
  // is the only one of Extra, and 6 is past the end.
  ASSERT_TRUE(vs_.getVariableByIndex(3, &info));
  EXPECT_STREQ(info.name, "gMatrix");
  EXPECT_EQ(info.offset, 32u);
  ASSERT_TRUE(vs_.getVariableByIndex(5, &info));
  EXPECT_STREQ(info.name, "gExtra");
  EXPECT_EQ(info.offset, 112u);
  EXPECT_FALSE(vs_.getVariableByIndex(6, &info));

  ASSERT_TRUE(vs_.getDataSlotInfo(1, &info));
  EXPECT_STREQ(info.name, "lights");
  EXPECT_EQ(info.kind, ShaderObject::kKindDataBuffer);
  // A data slot has no place among the constants, so by index both offset and size hold the marker
  // value.
  EXPECT_EQ(info.offset, ShaderObject::kMarker);
  EXPECT_EQ(info.size, ShaderObject::kMarker);
  EXPECT_FALSE(vs_.getDataSlotInfo(2, &info));

  // By name: the stride until a buffer is assigned, then its byte width.
  ASSERT_TRUE(vs_.findVariable(nullptr, "lights[2]", &info));
  EXPECT_EQ(info.offset, ShaderObject::kMarker);
  EXPECT_EQ(info.size, 48u);
  EXPECT_EQ(info.flags, d3d::kVariableUsed);
  ASSERT_TRUE(vs_.findVariable(nullptr, "jointTable", &info));
  EXPECT_EQ(info.size, ShaderObject::kTypedStride);
  DataBufferParam lights("lights", DataBufferParam::kStageVertex);
  ASSERT_TRUE(lights.createStructured(5, 48));
  // Once a buffer is assigned, the reported size changes from the stride to the width of that
  // buffer, 5 * 48 = 240 bytes.
  vs_.assignDataBuffer(*context_, lights);
  ASSERT_TRUE(vs_.findVariable(context_, "lights", &info));
  EXPECT_EQ(info.size, 240u);
  // No program ends here, so the test drops the registration itself.
  context_->unregisterDataBuffer(vs_.dataBufferSlots()[1].name_);
}

TEST_F(ShaderObjectTest, SlotsAreFoundByNameId) {
  struct Case {
    const ShaderObject* shader;
    const char* name;
    bool data;
    std::uint32_t bindPoint;
  };
  const Case cases[] = {{&vs_, "jointTable", true, 0},
                        {&vs_, "lights", true, 1},
                        {&vs_, "vsTex", false, 2},
                        {&ps_, "colorMap", false, 0},
                        {&ps_, "maskMap", false, 3}};
  for (const Case& c : cases) {
    // A value none of the slots has, to show whether a lookup wrote its result.
    std::uint32_t point = 99;
    // Slots are looked up by the CRC-32 of their name, not by the text.
    const std::uint32_t id = crc32String(c.name);
    EXPECT_EQ(c.shader->hasDataSlot(id), c.data) << c.name;
    const bool found = c.data ? c.shader->findDataSlot(id, &point) : c.shader->findTextureSlot(id, &point);
    EXPECT_TRUE(found) << c.name;
    EXPECT_EQ(point, c.bindPoint) << c.name;
  }
  std::uint32_t point = 99;
  EXPECT_FALSE(vs_.findTextureSlot(crc32String("samp0"), &point));
  EXPECT_FALSE(ps_.findTextureSlot(crc32String("samp0"), &point));  // samplers are no texture slots
  // A failed lookup leaves the output as it was.
  EXPECT_EQ(point, 99u);
  ASSERT_EQ(vs_.dataBufferSlots().size(), 2u);
  EXPECT_EQ(vs_.dataBufferSlots()[0].stride_, 16u);
  EXPECT_EQ(vs_.dataBufferSlots()[1].stride_, 48u);
  // Regions for data buffers start right behind the 128 bytes of constants.
  EXPECT_EQ(vs_.dataBufferSlots()[1].blockOffset_, 128u);
}

TEST_F(ShaderObjectTest, ReleaseKeepsTheTextureSlotsOnly) {
  ASSERT_FALSE(vs_.textureSlots().empty());
  // Texture slots survive a release while the other lists are emptied. Create therefore has to
  // replace the old texture slots rather than add to them, or a second create would leave two.
  vs_.release();
  EXPECT_EQ(vs_.reflection(), nullptr);
  EXPECT_EQ(vs_.vertexShader_, nullptr);
  EXPECT_TRUE(vs_.constantBuffers().empty());
  EXPECT_TRUE(vs_.dataBufferSlots().empty());
  EXPECT_EQ(vs_.textureSlots().size(), 1u);
  // Created again, the lists are not doubled.
  ASSERT_TRUE(vs_.create());
  EXPECT_EQ(vs_.textureSlots().size(), 1u);
  EXPECT_EQ(vs_.constantBuffers().size(), 2u);
}

TEST_F(ShaderObjectTest, VertexInputsAnswerFromTheReflection) {
  EXPECT_EQ(vs_.getInputCount(), 2);
  std::uint32_t index = 9;
  EXPECT_STREQ(vs_.getInputName(1, &index), "NORMAL");
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(vs_.getInputName(2, &index), nullptr);
  // A match needs the semantic name in the same case and the same semantic index. A miss gives -1,
  // since 0 is a valid register.
  EXPECT_EQ(vs_.findInputRegister("NORMAL", 0), 1);
  EXPECT_EQ(vs_.findInputRegister("NORMAL", 1), -1);
  EXPECT_EQ(vs_.findInputRegister("normal", 0), -1);
  EXPECT_EQ(vs_.findInputRegister(nullptr, 0), -1);
  // The same address, not just equal bytes: the blob is not copied.
  EXPECT_EQ(vs_.getBytecode(), kProbeVsBlob.data());
  EXPECT_EQ(vs_.getBytecodeSize(), kProbeVsBlob.size());
}

TEST_F(ShaderObjectTest, WriteVariableStaysInsideTheConstantBuffers) {
  void* block = vs_.allocConstantBlock(*context_);
  ASSERT_NE(block, nullptr);
  ShaderVariableInfo info;
  // With a context the description holds the block offset, 112, and this is the form writeVariable
  // takes.
  ASSERT_TRUE(vs_.findVariable(context_, "gExtra", &info));
  const std::vector<std::uint8_t> source = pattern(16, 0x40);
  vs_.writeVariable(*context_, block, source.data(), info);
  EXPECT_EQ(std::memcmp(region(1), source.data(), 16), 0);
  // A description that reaches past the constant buffers writes nothing.
  info.offset = 120;
  // 120 + 16 = 136 lies past the 128 bytes of constants, so the whole write is refused. A write
  // cut off at the end would have put 0x40 at byte 120.
  vs_.writeVariable(*context_, block, source.data(), info);
  EXPECT_EQ(static_cast<const std::uint8_t*>(block)[120], 0x40 + 8);  // unchanged byte of gExtra
  vs_.freeConstantBlock(*context_, block);
}

// ---- Programs on a context ----

TEST_F(ShaderObjectTest, BeginBindsBothStagesAndEndDropsTheRegistrations) {
  d3d::InputLayout* layout = nullptr;
  const d3d::InputElementDesc elements[] = {{"POSITION", 0, kFloat4Format, 0, 0, d3d::kInputPerVertexData, 0},
                                            {"NORMAL", 0, kFloat4Format, 0, 16, d3d::kInputPerVertexData, 0}};
  // The layout is checked against the input signature in the blob, so its semantics have to match
  // those the vertex shader declares.
  ASSERT_EQ(device_->createInputLayout(elements, 2, kProbeVsBlob.data(), kProbeVsBlob.size(), &layout), d3d::kOk);
  ShaderProgram program(3, &vs_, layout, &ps_);
  // The program took a reference of its own, so the test can drop the one it got from the device
  // and go on using the pointer while the program lives.
  layout->release();
  EXPECT_EQ(d3d::refCount(layout), 1u);  // the program's

  DataBufferParam joints("jointTable", DataBufferParam::kStageVertex);
  ASSERT_TRUE(joints.createTyped(4, kFloat4Format));
  const std::uint32_t references = d3d::refCount(joints.buffer_.buffer_);
  // Applied before begin, which sizes the staging region by the assigned buffer. The assignment
  // holds one more reference until the program ends.
  program.applyParams(*context_, {&joints, 1});
  EXPECT_EQ(d3d::refCount(joints.buffer_.buffer_), references + 1);
  program.begin(*context_);
  EXPECT_EQ(context_->shaderProgram_, &program);
  EXPECT_NE(context_->vertexConstants_, nullptr);
  EXPECT_EQ(context_->pixelConstants_, nullptr);  // the pixel shader has no constants

  const d3d::DrawRecord record = drawOnce();
  EXPECT_EQ(record.vs.shaderId, d3d::objectId(vs_.vertexShader_));
  EXPECT_EQ(record.ps.shaderId, d3d::objectId(ps_.pixelShader_));
  EXPECT_EQ(record.inputLayoutId, d3d::objectId(layout));
  ASSERT_EQ(record.vs.constantBuffers.size(), 2u);
  EXPECT_EQ(record.vs.constantBuffers[0].first, 0u);
  EXPECT_EQ(record.vs.constantBuffers[1].first, 1u);
  // Only jointTable has a buffer. The slots for lights and vsTex have nothing assigned and stay
  // empty.
  ASSERT_EQ(record.vs.resources.size(), 1u);
  EXPECT_EQ(record.vs.resources[0].first, 0u);
  EXPECT_EQ(record.vs.resources[0].second.id, d3d::objectId(joints.buffer_.view_));

  const char* jointName = vs_.dataBufferSlots()[0].name_;
  program.end(*context_);
  EXPECT_EQ(context_->shaderProgram_, nullptr);
  EXPECT_EQ(context_->vertexConstants_, nullptr);
  EXPECT_EQ(context_->findConstantData(vs_.constantBuffers()[0].bindDesc_.name), nullptr);
  EXPECT_EQ(context_->findConstantData(jointName), nullptr);
  EXPECT_EQ(context_->getDataBuffer(jointName), nullptr);
  // End returns the reference taken by the assignment, so running a program leaves the count where
  // it was.
  EXPECT_EQ(d3d::refCount(joints.buffer_.buffer_), references);
}

TEST_F(ShaderObjectTest, FragmentBindUnbindsTheViewsAtItsTextureSlots) {
  GpuBuffer views;
  ASSERT_TRUE(views.create(1, 16, kFloat4Format, nullptr));
  d3d::ShaderResourceView* view = views.view_;
  // Fills both slots the pixel shader declares, 0 and 3, and slot 1, which it does not declare.
  for (std::uint32_t slot : {0u, 1u, 3u}) immediate_->psSetShaderResources(slot, 1, &view);
  ps_.bind(*context_);
  const d3d::DrawRecord record = drawOnce();
  ASSERT_EQ(record.ps.resources.size(), 1u);
  // Binding clears the slots the shader lists and leaves others alone, so only slot 1 is left.
  EXPECT_EQ(record.ps.resources[0].first, 1u);
}

TEST_F(ShaderObjectTest, ADataBufferNameWritesTheWholeRegionByPrefix) {
  ShaderProgram program(3, &vs_, nullptr, &ps_);
  DataBufferParam joints("jointTable", DataBufferParam::kStageVertex);
  // Four elements of 16 bytes make a region of 64 bytes, exactly one matrix.
  ASSERT_TRUE(joints.createTyped(4, kFloat4Format));
  program.applyParams(*context_, {&joints, 1});
  program.begin(*context_);

  const std::vector<std::uint8_t> table = pattern(64, 1);
  // The name only has to begin with the slot name. The index in brackets does not move the write,
  // which starts at the beginning of the region.
  EXPECT_TRUE(program.setMatrix(*context_, ShaderProgram::kStageVertex, "jointTable[0]", table.data()));
  drawOnce();
  EXPECT_EQ(d3d::readSubresource(joints.buffer_.buffer_, 0), table);

  // A shorter source replaces only what it holds.
  const std::vector<std::uint8_t> head = pattern(16, 0x80);
  EXPECT_TRUE(program.setVector4(*context_, ShaderProgram::kStageVertex, "jointTable", head.data()));
  drawOnce();
  // The region keeps its contents between draws: bytes 0 to 15 are replaced, and 16 to 63 still
  // hold the first table when the second draw uploads all 64.
  std::vector<std::uint8_t> expected = table;
  std::memcpy(expected.data(), head.data(), head.size());
  EXPECT_EQ(d3d::readSubresource(joints.buffer_.buffer_, 0), expected);
  program.end(*context_);
}

TEST_F(ShaderObjectTest, ABufferLargerThanItsRegionIsNotUploaded) {
  ShaderProgram program(3, &vs_, nullptr, &ps_);
  DataBufferParam small("jointTable", DataBufferParam::kStageVertex);
  ASSERT_TRUE(small.createTyped(1, kFloat4Format));
  program.applyParams(*context_, {&small, 1});
  program.begin(*context_);  // a 16-byte region
  DataBufferParam large("jointTable", DataBufferParam::kStageVertex);
  ASSERT_TRUE(large.createTyped(8, kFloat4Format));
  // Replaces the buffer after begin, when the region already has its size. The new buffer needs
  // 128 bytes and the region holds 16.
  program.applyParams(*context_, {&large, 1});
  const std::vector<std::uint8_t> row = pattern(16, 3);
  // Writing into the region still succeeds; what is skipped is the upload at the draw, which would
  // read past the region's end. The large buffer therefore stays zero.
  EXPECT_TRUE(program.setVector4(*context_, ShaderProgram::kStageVertex, "jointTable", row.data()));
  drawOnce();
  EXPECT_EQ(d3d::readSubresource(large.buffer_.buffer_, 0), std::vector<std::uint8_t>(128, 0));
  program.end(*context_);
}

TEST_F(ShaderObjectTest, ProgramSettersWriteTheirWidthsOnTheirStage) {
  ShaderProgram program(3, &vs_, nullptr, &ps_);
  program.begin(*context_);
  const float four[4] = {1.5f, 2.5f, 3.5f, 4.5f};
  // Stage 0 is the vertex stage. A bool is stored as the float 1.0, whose bits are 0x3F800000, and
  // false as 0.
  EXPECT_TRUE(program.setBool(*context_, 0, "gFlag", true));
  EXPECT_TRUE(program.setIntAsFloat(*context_, 0, "gScale", -3));
  EXPECT_TRUE(program.setVector2(*context_, 0, "gOffset", four));
  EXPECT_TRUE(program.setVector3(*context_, 0, "gColor", four));
  EXPECT_TRUE(program.setVector4Copy(*context_, 0, "gExtra", four));
  // Stage 2 is neither vertex nor pixel. An unknown stage, a name from the other stage and a null
  // source are all refused without a write.
  EXPECT_FALSE(program.setFloats(*context_, 2, "gColor", 0, 4, four));
  EXPECT_FALSE(program.setFloats(*context_, 1, "gColor", 0, 4, four));  // not a pixel-stage name
  EXPECT_FALSE(program.setMatrix(*context_, 0, "gMatrix", nullptr));
  const d3d::DrawRecord record = drawOnce();
  const std::vector<std::uint8_t> globals = constantBytes(record.vs, 0);
  EXPECT_EQ(bitsAt(globals, 96), 0x3F800000u);
  EXPECT_EQ(floatAt(globals, 24), -3.0f);
  EXPECT_EQ(floatAt(globals, 16), 1.5f);
  EXPECT_EQ(floatAt(globals, 20), 2.5f);
  // Byte 8 is the third component. The fourth stays 0 although the source array holds 4.5 there.
  EXPECT_EQ(floatAt(globals, 8), 3.5f);
  EXPECT_EQ(floatAt(globals, 12), 0.0f);  // setVector3 writes 12 bytes
  EXPECT_EQ(floatAt(constantBytes(record.vs, 1), 12), 4.5f);

  EXPECT_TRUE(program.setBool(*context_, 0, "gFlag", false));
  // Stores the integer's own bits, so the same variable that held -3.0 now reads as 7 and not as
  // 7.0.
  EXPECT_TRUE(program.setInt(*context_, 0, "gScale", 7));
  // A change made after one draw has to reach the next one without another begin.
  const d3d::DrawRecord next = drawOnce();
  EXPECT_EQ(bitsAt(constantBytes(next.vs, 0), 96), 0u);
  EXPECT_EQ(bitsAt(constantBytes(next.vs, 0), 24), 7u);
  program.end(*context_);
}

TEST_F(ShaderObjectTest, BlendKindIsKeptAndSetOnTheContext) {
  ShaderProgram program(3, &vs_, nullptr, &ps_);
  EXPECT_EQ(program.blendKind(), 7);
  // The kind is kept in the program and also applied to the context at once, with no begin needed.
  program.setBlendMode(*context_, 1);
  EXPECT_EQ(program.blendKind(), 1);
  EXPECT_TRUE(context_->blendDesc().renderTarget[0].blendEnable);
  program.setBlendMode(*context_, 7);
  EXPECT_FALSE(context_->blendDesc().renderTarget[0].blendEnable);
}

// ---- GPU buffers ----

TEST_F(ShaderObjectTest, GpuBuffersAreStructuredOrTypedWithAView) {
  struct Case {
    std::uint32_t count;
    std::uint32_t elementSize;
    std::uint32_t format;
    std::uint32_t miscFlags;
    std::uint32_t stride;
  };
  // A format of 0 makes a structured buffer with the element size as stride. Any other format
  // makes a typed one, which carries neither the flag nor a stride.
  const Case cases[] = {{4, 48, 0, d3d::kMiscBufferStructured, 48}, {8, 16, kFloat4Format, 0, 0}};
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> data = pattern(std::size_t{c.count} * c.elementSize, 9);
    GpuBuffer buffer;
    ASSERT_TRUE(buffer.create(c.count, c.elementSize, c.format, data.data()));
    d3d::BufferDesc desc;
    buffer.buffer_->getDesc(&desc);
    EXPECT_EQ(desc.byteWidth, c.count * c.elementSize);
    EXPECT_EQ(desc.bindFlags, std::uint32_t{d3d::kBindShaderResource});
    EXPECT_EQ(desc.usage, std::uint32_t{d3d::kUsageDefault});
    EXPECT_EQ(desc.miscFlags, c.miscFlags);
    EXPECT_EQ(desc.structureByteStride, c.stride);
    d3d::ShaderResourceViewDesc view;
    buffer.view_->getDesc(&view);
    EXPECT_EQ(view.viewDimension, std::uint32_t{d3d::kSrvDimensionBuffer});
    EXPECT_EQ(view.format, c.format);
    EXPECT_EQ(view.numElements, c.count);
    EXPECT_EQ(d3d::readSubresource(buffer.buffer_, 0), data);
  }
}

TEST_F(ShaderObjectTest, AGpuBufferThatCannotBeMadeLeavesBothNull) {
  GpuBuffer buffer;
  // Starts from a buffer that exists, so the failing call has to release it as well and not merely
  // leave the members alone.
  ASSERT_TRUE(buffer.create(2, 16, kFloat4Format, nullptr));
  EXPECT_FALSE(buffer.create(0, 16, kFloat4Format, nullptr));
  EXPECT_EQ(buffer.buffer_, nullptr);
  EXPECT_EQ(buffer.view_, nullptr);
  // The product is 4,295,032,832 bytes. Cut to 32 bits it would be 65,536, so the size has to be
  // checked before it is narrowed.
  EXPECT_FALSE(buffer.create(0x10000, 0x10001, 0, nullptr));  // over 32 bits
  EXPECT_EQ(buffer.buffer_, nullptr);
  // The first creation, the buffer, succeeds and the second, its view, fails. The buffer already
  // made then has to be released too.
  d3d::failNthCall(d3d::FaultOp::Create, 2, d3d::kOutOfMemory);  // the view
  EXPECT_FALSE(buffer.create(2, 16, kFloat4Format, nullptr));
  EXPECT_EQ(buffer.buffer_, nullptr);
  EXPECT_EQ(buffer.view_, nullptr);
}

TEST_F(ShaderObjectTest, GpuBufferCopiesShareReferences) {
  GpuBuffer a;
  ASSERT_TRUE(a.create(2, 16, kFloat4Format, nullptr));
  // Counts are compared with these starting values rather than with 1, because the view adds a
  // reference of its own to the buffer.
  const std::uint32_t buffer = d3d::refCount(a.buffer_);  // the view holds one too
  const std::uint32_t view = d3d::refCount(a.view_);
  {
    GpuBuffer b(a);
    EXPECT_EQ(d3d::refCount(a.buffer_), buffer + 1);
    GpuBuffer c;
    c = b;
    GpuBuffer& self = c;
    // An assignment that released its old references without regard for the source could drop the
    // very ones it is about to copy.
    c = self;  // self-assignment keeps the references
    // b and c each hold one reference on top of the first. Both are given back when the block
    // ends.
    EXPECT_EQ(d3d::refCount(a.view_), view + 2);
  }
  EXPECT_EQ(d3d::refCount(a.buffer_), buffer);
  EXPECT_EQ(d3d::refCount(a.view_), view);
}

TEST_F(ShaderObjectTest, DataBufferParamBindsOnItsStageOnceResolved) {
  DataBufferParam param("lights", DataBufferParam::kStagePixel);
  EXPECT_EQ(param.nameId_, crc32String("lights"));
  EXPECT_EQ(param.bindPoint_, -1);
  ASSERT_TRUE(param.createTyped(3, kFloat4Format));
  EXPECT_EQ(param.count_, 3u);
  // A bind point of -1 means no slot has been found for the name yet, and binding then does
  // nothing.
  param.bind(*context_, param.buffer_.view_);  // unresolved: nothing
  EXPECT_TRUE(drawOnce().ps.resources.empty());
  // Set by hand here, in place of a match against a shader's slots.
  param.bindPoint_ = 2;
  param.bind(*context_, nullptr);
  EXPECT_TRUE(drawOnce().ps.resources.empty());
  param.bind(*context_, param.buffer_.view_);
  const d3d::DrawRecord record = drawOnce();
  ASSERT_EQ(record.ps.resources.size(), 1u);
  EXPECT_EQ(record.ps.resources[0].first, 2u);
  // The parameter was made for the pixel stage, so the vertex stage must stay empty.
  EXPECT_TRUE(record.vs.resources.empty());
}

}  // namespace
}  // namespace ovn
