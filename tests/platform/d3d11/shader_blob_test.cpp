/*
 * Checks the shader blob format from three sides: the writer, the parser and the reflection built
 * on a blob. Declarations made of constexpr arrays are turned into bytes, either at compile time
 * or by the run-time writer, and the two must agree. Valid blobs are then parsed back or reflected
 * and compared with their declaration. Damaged blobs, and blobs of declarations that break a rule,
 * must give one particular error, so each bad input is kept right in everything but the part under
 * test; otherwise an earlier check could answer first.
 */
#include "platform/d3d11/shader_blob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d11/reflection.h"
#include "tests/platform/d3d11/d3d11_fixture.h"

namespace {

using namespace platform::d3d11;
using d3d11_test::kColorPs;
using d3d11_test::kColorPsBlob;
using d3d11_test::kColorVs;
using d3d11_test::kColorVsBlob;

// The variables follow each other without gaps: 0 + 64 = 64, 64 + 8 = 72 and 72 + 8 = 80, the size
// declared for $Globals. A variable that ends past its buffer would be rejected.
inline constexpr VariableDecl kGridVariables[] = {
    variable("InverseProjection", 0, 64),
    variable("ScreenDimensions", 64, 8),
    variable("numComputeGrids", 72, 8),
};
inline constexpr ConstantBufferDecl kGridBuffers[] = {
    constantBuffer("$Globals", 80, 0, kGridVariables),
    // A structured buffer's element layout: reflected, but no constant buffer.
    bindInfo("Lights", 144),
};
// $Globals is not listed here because its binding is added from the buffer declaration, which
// makes four bindings after parsing. The first two entries share the t slots and so need different
// ones; the UAV's slot 5 is counted separately.
inline constexpr BindingDecl kGridBindings[] = {
    structuredBuffer("Lights", 0, 144),
    texture("DepthTexture", 1),
    binding("o_LightGrid", kInputUavRwTyped, 5, kSrvDimensionTexture2D, kReturnUint),
};
inline constexpr ShaderDecl kGridCs = computeShader(901, kGridBuffers, kGridBindings, 16, 16, 1);
inline constexpr auto kGridCsBlob = compileShaderBlob<kGridCs>();

// Builds a blob from a declaration at run time (no compile-time check), so
// the rejection cases can be written as declarations.
std::vector<std::uint8_t> blobOf(const ShaderDecl& decl) { return writeShaderBlob(decl); }

// Overwrites four bytes in place, lowest first: 0x0102 becomes 02 01 00 00. The blob is not grown,
// so at + 4 must lie within it.
void putU32(std::vector<std::uint8_t>& blob, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) blob[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(ShaderBlob, RejectsEveryTruncationAndTrailingBytes) {
  const std::vector<std::uint8_t> blob = blobOf(kGridCs);
  ShaderBlob parsed;
  for (std::size_t n = 0; n < blob.size(); ++n) {
    std::vector<std::uint8_t> cut(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(n));
    // Keep the size field honest so the cut is found by the walk, not the header.
    if (n >= kShaderBlobHeaderSize) putU32(cut, 24, static_cast<std::uint32_t>(n));
    EXPECT_NE(parseShaderBlob(cut.data(), cut.size(), &parsed), ShaderBlobError::None) << "length " << n;
    // The same result object is used for every length, and a cut behind the bindings comes after
    // they could have been read. A failed parse must still leave none of them.
    EXPECT_TRUE(parsed.bindings.empty());
  }
  std::vector<std::uint8_t> longer = blob;
  longer.push_back(0);
  // The size field has to count the added byte, or the header's size check would report a mismatch
  // before the trailing byte is found.
  putU32(longer, 24, static_cast<std::uint32_t>(longer.size()));
  EXPECT_EQ(parseShaderBlob(longer.data(), longer.size(), &parsed), ShaderBlobError::TrailingBytes);
  EXPECT_EQ(parseShaderBlob(nullptr, 0, &parsed), ShaderBlobError::TooSmall);
}

TEST(ShaderBlob, RejectsBrokenHeaders) {
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
    ShaderBlobError expected;
  };
  // Each case replaces one byte of a valid vertex shader blob. The size case clears the low byte
  // of the field, which changes it only while the blob's length is not a multiple of 256. The last
  // case gives a group size to a stage that must have none.
  const Case cases[] = {
      {"magic", 0, 'X', ShaderBlobError::BadMagic},
      {"version", 4, 2, ShaderBlobError::BadVersion},
      {"stage", 6, 3, ShaderBlobError::BadStage},
      {"size field", 24, 0, ShaderBlobError::SizeMismatch},
      {"group size of a vertex shader", 12, 1, ShaderBlobError::BadGroupSize},
  };
  for (const Case& c : cases) {
    // A fresh blob for each case keeps one patch from hiding the next.
    std::vector<std::uint8_t> blob = blobOf(kColorVs);
    blob[c.at] = c.value;
    ShaderBlob parsed;
    EXPECT_EQ(parseShaderBlob(blob.data(), blob.size(), &parsed), c.expected) << c.what;
  }
}

TEST(ShaderBlob, RejectsDeclarationsThatBreakTheRules) {
  // Starts inside the 64-byte buffer but ends at 60 + 8 = 68.
  static constexpr VariableDecl kOutside[] = {variable("a", 60, 8)};
  // The ranges 0 to 4 and 4 to 8 do not overlap, so the repeated name is the only thing wrong.
  static constexpr VariableDecl kTwice[] = {variable("a", 0, 4), variable("a", 4, 4)};
  static constexpr ConstantBufferDecl kOutsideBuffer[] = {constantBuffer("cb", 64, 0, kOutside)};
  static constexpr ConstantBufferDecl kTwiceBuffer[] = {constantBuffer("cb", 64, 0, kTwice)};
  static constexpr ConstantBufferDecl kOddSize[] = {constantBuffer("cb", 20, 0, {})};
  // 65536 + 16 is still a multiple of 16, so only the upper limit can reject it.
  static constexpr ConstantBufferDecl kHuge[] = {constantBuffer("cb", 65552, 0, {})};
  // The texture takes two slots, t2 and t3, and the structured buffer asks for t3 as well.
  static constexpr BindingDecl kOverlap[] = {binding("a", kInputTexture, 2, 4, kReturnFloat, 0, 2),
                                             structuredBuffer("b", 3, 16)};
  // Sampler slots run from 0 to 15.
  static constexpr BindingDecl kPastSlots[] = {sampler("s", 16)};
  static constexpr BindingDecl kUav[] = {binding("u", kInputUavRwTyped, 0, 4, kReturnFloat)};
  static constexpr BindingDecl kOrphanCbuffer[] = {binding("cb", kInputCbuffer, 0, 0, kReturnNone)};
  static constexpr BindingDecl kNoDimension[] = {binding("t", kInputTexture, 0, 0, kReturnFloat)};
  static constexpr BindingDecl kSameName[] = {sampler("t", 0), sampler("t", 1)};
  // The registers differ, and semantic names are compared without regard to case.
  static constexpr SignatureDecl kTwiceInput[] = {parameter("COLOR", 0, 0), parameter("color", 0, 1)};
  static constexpr SignatureDecl kBadMask[] = {parameter("COLOR", 0, 0, kSystemValueUndefined, 0)};
  static constexpr SignatureDecl kEmptyName[] = {parameter("", 0, 0)};
  // A well-formed input despite the array's name; it becomes wrong only when given to a compute
  // shader below.
  static constexpr SignatureDecl kNone[] = {parameter("POSITION", 0, 0)};
  auto vs = [](std::span<const SignatureDecl> inputs, std::span<const ConstantBufferDecl> buffers,
               std::span<const BindingDecl> bindings) {
    return graphicsShader(kStageVertex, 1, inputs, {}, buffers, bindings);
  };
  // The helper builds a vertex shader, so the stage is changed afterwards to try the overlap in a
  // pixel shader.
  ShaderDecl overlapPs = vs({}, {}, kOverlap);
  overlapPs.stage = kStagePixel;

  struct Case {
    const char* what;
    ShaderDecl decl;
    ShaderBlobError expected;
  };
  // The large compute group has 64 * 32 * 1 = 2048 threads, above Direct3D 11's limit of 1024,
  // while each single dimension is within its own limit.
  const Case cases[] = {
      {"variable past its buffer", vs({}, kOutsideBuffer, {}), ShaderBlobError::BadVariable},
      {"variable twice", vs({}, kTwiceBuffer, {}), ShaderBlobError::DuplicateName},
      {"cbuffer not a multiple of 16", vs({}, kOddSize, {}), ShaderBlobError::BadConstantBuffer},
      {"cbuffer above 64 KiB", vs({}, kHuge, {}), ShaderBlobError::BadConstantBuffer},
      {"overlapping t slots", overlapPs, ShaderBlobError::BadBinding},
      {"sampler slot 16", vs({}, {}, kPastSlots), ShaderBlobError::BadBinding},
      {"UAV in a vertex shader", vs({}, {}, kUav), ShaderBlobError::BadBinding},
      {"cbuffer binding without buffer", vs({}, {}, kOrphanCbuffer), ShaderBlobError::BadBinding},
      {"texture without dimension", vs({}, {}, kNoDimension), ShaderBlobError::BadBinding},
      {"binding name twice", vs({}, {}, kSameName), ShaderBlobError::DuplicateName},
      {"semantic twice, any case", vs(kTwiceInput, {}, {}), ShaderBlobError::DuplicateName},
      {"empty component mask", vs(kBadMask, {}, {}), ShaderBlobError::BadSignature},
      {"empty semantic", vs(kEmptyName, {}, {}), ShaderBlobError::BadString},
      {"compute without group size", computeShader(1, {}, {}, 0, 0, 0), ShaderBlobError::BadGroupSize},
      {"compute group of 2048 threads", computeShader(1, {}, {}, 64, 32, 1), ShaderBlobError::BadGroupSize},
      {"compute with a signature", [&] {
         // A group of 1 x 1 x 1 is valid, which leaves the signature as the only error.
         ShaderDecl d = computeShader(1, {}, {}, 1, 1, 1);
         d.inputs = kNone;
         return d;
       }(), ShaderBlobError::BadSignature},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> blob = blobOf(c.decl);
    ShaderBlob parsed;
    EXPECT_EQ(parseShaderBlob(blob.data(), blob.size(), &parsed), c.expected) << c.what;
  }
}

TEST(ShaderBlob, CompiledBlobEqualsTheRunTimeWriterAndRoundTrips) {
  const std::vector<std::uint8_t> written = writeShaderBlob(kGridCs);
  // The sizes must match before the comparison, which reads that many bytes from both.
  ASSERT_EQ(written.size(), kGridCsBlob.size());
  EXPECT_EQ(0, std::memcmp(written.data(), kGridCsBlob.data(), written.size()));

  ShaderBlob parsed;
  ASSERT_EQ(parseShaderBlob(kGridCsBlob.data(), kGridCsBlob.size(), &parsed), ShaderBlobError::None);
  EXPECT_EQ(parsed.stage, kStageCompute);
  EXPECT_EQ(parsed.kernelId, 901u);
  EXPECT_EQ(parsed.groupX * parsed.groupY * parsed.groupZ, 256u);
  ASSERT_EQ(parsed.constantBuffers.size(), 2u);
  const ShaderBlob::ConstantBuffer& globals = parsed.constantBuffers[0];
  EXPECT_EQ(globals.name, "$Globals");
  EXPECT_EQ(globals.size, 80u);
  ASSERT_EQ(globals.variables.size(), 3u);
  EXPECT_EQ(globals.variables[1].name, "ScreenDimensions");
  EXPECT_EQ(globals.variables[1].offset, 64u);
  EXPECT_EQ(globals.variables[1].size, 8u);
  EXPECT_EQ(parsed.constantBuffers[1].type, kCbufferTypeResourceBindInfo);
  // The cbuffer's own binding comes first, then the declared ones.
  ASSERT_EQ(parsed.bindings.size(), 4u);
  EXPECT_EQ(parsed.bindings[0].name, "$Globals");
  EXPECT_EQ(parsed.bindings[0].type, kInputCbuffer);
  // For a structured buffer this field carries the element size, here the 144 bytes of Lights.
  EXPECT_EQ(parsed.bindings[1].numSamples, 144u);
  EXPECT_EQ(parsed.bindings[3].bindPoint, 5u);
}

TEST(ShaderReflection, DescribesTheBlobWithStableNames) {
  ShaderReflection* r = nullptr;
  ASSERT_EQ(reflect(kColorVsBlob.data(), kColorVsBlob.size(), &r), kOk);
  ShaderDesc desc;
  ASSERT_EQ(r->getDesc(&desc), kOk);
  // The stage sits in the upper half of the version, so the shift drops the lower 16 bits.
  EXPECT_EQ(desc.version >> 16, kStageVertex);
  EXPECT_EQ(desc.constantBuffers, 1u);
  EXPECT_EQ(desc.boundResources, 1u);
  EXPECT_EQ(desc.inputParameters, 2u);

  ShaderBufferDesc buffer;
  ASSERT_EQ(r->getConstantBufferByIndex(0)->getDesc(&buffer), kOk);
  ShaderBufferDesc again;
  ASSERT_EQ(r->getConstantBufferByName("$Globals")->getDesc(&again), kOk);
  // Compares the pointers and not the text, unlike the semantic name further down.
  EXPECT_EQ(buffer.name, again.name) << "the same name pointer every time";
  EXPECT_EQ(buffer.size, 64u);

  ShaderVariableDesc variable;
  ASSERT_EQ(r->getConstantBufferByName("$Globals")->getVariableByName("gVPMatrix")->getDesc(&variable), kOk);
  EXPECT_EQ(variable.size, 64u);
  EXPECT_EQ(variable.flags, kVariableUsed);

  ShaderInputBindDesc binding;
  ASSERT_EQ(r->getResourceBindingDescByName("$Globals", &binding), kOk);
  EXPECT_EQ(binding.type, kInputCbuffer);
  EXPECT_EQ(binding.bindCount, 1u);

  SignatureParameterDesc input;
  ASSERT_EQ(r->getInputParameterDesc(1, &input), kOk);
  EXPECT_STREQ(input.semanticName, "COLOR");
  EXPECT_EQ(input.registerIndex, 1u);
  // Null outputs are accepted, and a shader without a thread group gives a product of 0.
  EXPECT_EQ(r->getThreadGroupSize(nullptr, nullptr, nullptr), 0u);
  r->release();
}

TEST(ShaderReflection, UnknownNamesAndIndicesFailCleanly) {
  ShaderReflection* r = nullptr;
  ASSERT_EQ(reflect(kColorPsBlob.data(), kColorPsBlob.size(), &r), kOk);
  ShaderBufferDesc buffer;
  ShaderVariableDesc variable;
  ShaderInputBindDesc binding;
  SignatureParameterDesc parameter;
  // A failed lookup of a buffer or variable still returns an object that can be called, so lookups
  // chain without null checks and the failure shows at getDesc as kFail. Calls that fill a
  // description directly answer kInvalidArg instead.
  EXPECT_EQ(r->getConstantBufferByIndex(0)->getDesc(&buffer), kFail);
  EXPECT_EQ(r->getConstantBufferByName("nothing")->getVariableByName("x")->getDesc(&variable), kFail);
  EXPECT_EQ(r->getVariableByName("gVPMatrix")->getDesc(&variable), kFail);
  EXPECT_EQ(r->getResourceBindingDesc(2, &binding), kInvalidArg);
  EXPECT_EQ(r->getResourceBindingDescByName("missing", &binding), kInvalidArg);
  EXPECT_EQ(r->getOutputParameterDesc(1, &parameter), kInvalidArg);
  r->release();

  std::vector<std::uint8_t> broken(kColorPsBlob.begin(), kColorPsBlob.end());
  broken[0] = 'D';
  // A non-null start value shows that a failed reflect writes null itself; the pointer is never
  // followed.
  ShaderReflection* none = reinterpret_cast<ShaderReflection*>(0x1);
  EXPECT_EQ(reflect(broken.data(), broken.size(), &none), kInvalidArg);
  EXPECT_EQ(none, nullptr);
}

TEST(ShaderReflection, ComputeShaderGivesItsGroupSize) {
  ShaderReflection* r = nullptr;
  ASSERT_EQ(reflect(kGridCsBlob.data(), kGridCsBlob.size(), &r), kOk);
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t z = 0;
  // The return value is the product 16 * 16 * 1, next to the three sizes written out.
  EXPECT_EQ(r->getThreadGroupSize(&x, &y, &z), 256u);
  EXPECT_EQ(x, 16u);
  EXPECT_EQ(y, 16u);
  EXPECT_EQ(z, 1u);
  ShaderBufferDesc info;
  // Index 1 is the element layout of Lights, which reflection lists among the buffers and tells
  // apart by its type.
  ASSERT_EQ(r->getConstantBufferByIndex(1)->getDesc(&info), kOk);
  EXPECT_EQ(info.type, kCbufferTypeResourceBindInfo);
  r->release();
}

}  // namespace
