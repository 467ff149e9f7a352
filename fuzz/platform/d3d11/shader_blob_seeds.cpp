// Seeds of the shader blob fuzz target: a vertex, a pixel and a compute
// shader blob written from declaration tables.
#include <vector>

#include "fuzz/seeds.h"
#include "platform/d3d11/shader_blob.h"

namespace {

using namespace platform::d3d11;

// The last input has mask 0x3, two components, so the seed holds a partial mask beside the default
// ones.
constexpr SignatureDecl kVsInputs[] = {parameter("POSITION", 0, 0), parameter("COLOR", 0, 1),
                                       parameter("TEXCOORD", 0, 2, kSystemValueUndefined, 0x3)};
constexpr SignatureDecl kVsOutputs[] = {parameter("SV_Position", 0, 0, kSystemValuePosition),
                                        parameter("COLOR", 0, 1), parameter("TEXCOORD", 0, 2)};
constexpr VariableDecl kVsVariables[] = {variable("gD2VPMatrix", 0, 64)};
constexpr ConstantBufferDecl kVsBuffers[] = {constantBuffer("$Globals", 64, 0, kVsVariables)};
constexpr ShaderDecl kVs = graphicsShader(kStageVertex, 4, kVsInputs, kVsOutputs, kVsBuffers);

constexpr SignatureDecl kPsOutputs[] = {parameter("SV_Target", 0, 0, kSystemValueTarget)};
// Offsets follow HLSL packing: keyColor's 12 bytes would cross a 16-byte register at offset 12, so
// it starts at 16. The last variable ends at 44, and the buffer size is rounded up to 48.
constexpr VariableDecl kPsVariables[] = {variable("exposure", 0, 8), variable("enableKeying", 8, 4),
                                         variable("keyColor", 16, 12), variable("hsvThreshold", 32, 12)};
constexpr ConstantBufferDecl kPsBuffers[] = {constantBuffer("$Globals", 48, 0, kPsVariables)};
constexpr BindingDecl kPsBindings[] = {sampler("samp0", 0), texture("colorMap", 0)};
// The vertex outputs serve as the pixel inputs, so the two signatures match.
constexpr ShaderDecl kPs = graphicsShader(kStagePixel, 2, kVsOutputs, kPsOutputs, kPsBuffers, kPsBindings);

constexpr VariableDecl kCsVariables[] = {variable("InverseProjection", 0, 64), variable("ScreenDimensions", 64, 8),
                                         variable("numComputeGrids", 72, 8)};
// "Lights" appears here and among the bindings below with the same 144 bytes; keep the two in
// step.
constexpr ConstantBufferDecl kCsBuffers[] = {constantBuffer("$Globals", 80, 0, kCsVariables), bindInfo("Lights", 144)};
constexpr BindingDecl kCsBindings[] = {structuredBuffer("Lights", 0, 144), texture("DepthTexture", 1),
                                       binding("o_LightGrid", kInputUavRwTyped, 5, 4, kReturnUint)};
constexpr ShaderDecl kCs = computeShader(900, kCsBuffers, kCsBindings, 16, 16, 1);

ovn::fuzz::Seed blobOf(const ShaderDecl& decl) {
  // The buffer gets its exact size first, since the writer fills it in place.
  ovn::fuzz::Seed seed(shaderBlobSize(decl));
  writeShaderBlob(decl, seed.data(), seed.size());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(shader_blob) {
  std::vector<ovn::fuzz::Seed> seeds = {blobOf(kVs), blobOf(kPs), blobOf(kCs)};
  // A copy, so the whole pixel blob stays a seed. The cut one still carries its full length in the
  // size field; the target's second run corrects that field, which lets the parser go on to the
  // missing half.
  ovn::fuzz::Seed truncated = seeds[1];
  truncated.resize(truncated.size() / 2);
  seeds.push_back(truncated);
  return seeds;
}
