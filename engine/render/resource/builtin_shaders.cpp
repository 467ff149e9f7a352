/*
 * Describes the built-in Direct3D 11 shaders as constexpr data and serves their bytecode, vertex
 * layouts and program pairings by index. Signature, binding and constant buffer tables feed the vs
 * and ps helpers, whose declarations are compiled into byte arrays during the build; the four
 * lookup functions at the end just read the finished tables. The index ties the parts together:
 * shader n uses kernel base + n and sits at position n of its blob table, and kPrograms refers to
 * it by that position. A new shader therefore goes at the end, with its count and the matching
 * tables extended. Nothing here changes at run time, so the lookups need no lock.
 */
#include "engine/render/resource/builtin_shaders.h"

#include "platform/d3d11/shader_blob.h"
#include "platform/d3d11/types.h"

namespace ovn::builtin_shaders {
namespace {

namespace d3d = platform::d3d11;

// Lane masks with one bit per component: x is 1, y is 2, z is 4 and w is 8, so xy is 1 + 2 = 3 and
// xyz is 7.
constexpr std::uint8_t kXY = 0x3;
constexpr std::uint8_t kXYZ = 0x7;
constexpr std::uint8_t kXYZW = 0xF;

// A parameter without a system value.
constexpr d3d::SignatureDecl in(const char* semantic, std::uint32_t index, std::uint32_t reg, std::uint8_t mask = kXYZW,
                                std::uint32_t type = d3d::kComponentFloat32) {
  // The helper's defaults describe a full float4, so a table entry spells out a mask or type just
  // where it differs.
  return d3d::parameter(semantic, index, reg, d3d::kSystemValueUndefined, mask, type);
}
// The position takes output register 0, which is why the user parameters of the vertex outputs
// below start at register 1.
constexpr d3d::SignatureDecl kSvPosition = d3d::parameter("SV_POSITION", 0, 0, d3d::kSystemValuePosition);
constexpr d3d::SignatureDecl kSvTarget = d3d::parameter("SV_TARGET", 0, 0, d3d::kSystemValueTarget);
// Depth is a single float, so only the x lane is declared.
constexpr d3d::SignatureDecl kSvDepth = d3d::parameter("SV_DEPTH", 0, 0, d3d::kSystemValueDepth, 0x1);
constexpr std::uint32_t kUint = d3d::kComponentUint32;

// The kernels read these registers (shader_kernels.cpp): keep the order.

// ---- Vertex shader inputs (after their vertex layouts) ----
constexpr d3d::SignatureDecl kInPos2[] = {in("POSITION", 0, 0, kXY)};
// Same semantic and register as kInPos2, but three lanes wide. The mask tells the kernel's input
// apart, so the two tables are not interchangeable.
constexpr d3d::SignatureDecl kInPos3[] = {in("POSITION", 0, 0, kXYZ)};
constexpr d3d::SignatureDecl kInPosColor[] = {in("POSITION", 0, 0, kXYZ), in("COLOR", 0, 1)};
constexpr d3d::SignatureDecl kInPosColorUv[] = {in("POSITION", 0, 0, kXYZ), in("COLOR", 0, 1),
                                                in("TEXCOORD", 0, 2, kXY)};
// Differs from kInPosColorUv in its four-lane TEXCOORD. Vertex shader 5 takes this input and
// declares two separate uv pairs as output.
constexpr d3d::SignatureDecl kInPosColorUv4[] = {in("POSITION", 0, 0, kXYZ), in("COLOR", 0, 1), in("TEXCOORD", 0, 2)};
// The two colours share a semantic name and are told apart by semantic index 0 and 1; each has its
// own register.
constexpr d3d::SignatureDecl kInPosColor2Uv3[] = {in("POSITION", 0, 0, kXYZ), in("COLOR", 0, 1), in("COLOR", 1, 2),
                                                  in("TEXCOORD", 0, 3, kXYZ)};
constexpr d3d::SignatureDecl kInPos2ColorUv[] = {in("POSITION", 0, 0, kXY), in("COLOR", 0, 1),
                                                 in("TEXCOORD", 0, 2, kXY)};
constexpr d3d::SignatureDecl kInPosNormalColor[] = {in("POSITION", 0, 0, kXYZ), in("NORMAL", 0, 1, kXYZ),
                                                    in("COLOR", 0, 2)};
constexpr d3d::SignatureDecl kInPosNormal[] = {in("POSITION", 0, 0, kXYZ), in("NORMAL", 0, 1, kXYZ)};
// Blend indices are declared as unsigned integers; with the default float type the signature would
// not describe integer vertex data correctly.
constexpr d3d::SignatureDecl kInSkinnedMesh[] = {in("POSITION", 0, 0, kXYZ), in("NORMAL", 0, 1, kXYZ),
                                                 in("TEXCOORD", 0, 2, kXY), in("BLENDINDICES", 0, 3, kXYZW, kUint),
                                                 in("BLENDWEIGHT", 0, 4)};
// Weights come before indices here, in registers 3 and 4, the reverse of kInSkinnedMesh. Copying
// one table over the other would swap the two inputs.
constexpr d3d::SignatureDecl kInSkinnedLine[] = {in("POSITION", 0, 0, kXYZ), in("COLOR", 0, 1),
                                                 in("NORMAL", 0, 2, kXYZ), in("BLENDWEIGHT", 0, 3),
                                                 in("BLENDINDICES", 0, 4, kXYZW, kUint)};
constexpr d3d::SignatureDecl kInPosUv[] = {in("POSITION", 0, 0, kXYZ), in("TEXCOORD", 0, 1, kXY)};
constexpr d3d::SignatureDecl kInSkinnedPosUv[] = {in("POSITION", 0, 0, kXYZ), in("TEXCOORD", 0, 1, kXY),
                                                  in("BLENDINDICES", 0, 2, kXYZW, kUint), in("BLENDWEIGHT", 0, 3)};

// ---- Vertex shader outputs ----
constexpr d3d::SignatureDecl kOutPos[] = {kSvPosition};
constexpr d3d::SignatureDecl kOutPosUv[] = {kSvPosition, in("TEXCOORD", 0, 1, kXY)};
constexpr d3d::SignatureDecl kOutPosDirColor[] = {kSvPosition, in("TEXCOORD", 0, 1, kXYZ), in("COLOR", 0, 2)};
constexpr d3d::SignatureDecl kOutPosColor[] = {kSvPosition, in("COLOR", 0, 1)};
constexpr d3d::SignatureDecl kOutPosColorUv[] = {kSvPosition, in("COLOR", 0, 1), in("TEXCOORD", 0, 2, kXY)};
constexpr d3d::SignatureDecl kOutPosColorUv2[] = {kSvPosition, in("COLOR", 0, 1), in("TEXCOORD", 0, 2, kXY),
                                                  in("TEXCOORD", 1, 3, kXY)};
constexpr d3d::SignatureDecl kOutPosColor2Uv3[] = {kSvPosition, in("COLOR", 0, 1), in("COLOR", 1, 2),
                                                   in("TEXCOORD", 0, 3, kXYZ)};
// Wider than kPsInColorUv2, which programs 37 to 40 pair it with: the pixel shader reads xy of
// both coordinates and ignores the remaining lanes.
constexpr d3d::SignatureDecl kOutExpand[] = {kSvPosition, in("COLOR", 0, 1), in("TEXCOORD", 0, 2, kXYZ),
                                             in("TEXCOORD", 1, 3)};

// ---- Pixel shader inputs and outputs ----
constexpr d3d::SignatureDecl kPsInNone[] = {kSvPosition};
constexpr d3d::SignatureDecl kPsInUv[] = {kSvPosition, in("TEXCOORD", 0, 1, kXY)};
constexpr d3d::SignatureDecl kPsInDirColor[] = {kSvPosition, in("TEXCOORD", 0, 1, kXYZ), in("COLOR", 0, 2)};
constexpr d3d::SignatureDecl kPsInColor[] = {kSvPosition, in("COLOR", 0, 1)};
constexpr d3d::SignatureDecl kPsInColorUv[] = {kSvPosition, in("COLOR", 0, 1), in("TEXCOORD", 0, 2, kXY)};
constexpr d3d::SignatureDecl kPsInColorUv2[] = {kSvPosition, in("COLOR", 0, 1), in("TEXCOORD", 0, 2, kXY),
                                                in("TEXCOORD", 1, 3, kXY)};
constexpr d3d::SignatureDecl kPsInColor2Uv3[] = {kSvPosition, in("COLOR", 0, 1), in("COLOR", 1, 2),
                                                 in("TEXCOORD", 0, 3, kXYZ)};
constexpr d3d::SignatureDecl kPsOutTarget[] = {kSvTarget};
// Has no colour target: a shader with this output writes depth alone.
constexpr d3d::SignatureDecl kPsOutDepth[] = {kSvDepth};

// ---- Textures, samplers and data buffers ----
constexpr d3d::BindingDecl kJointTable[] = {d3d::typedBuffer("jointTable", 0)};
// Samplers and textures have separate slot ranges in Direct3D 11, so both can use slot 0 without a
// clash.
constexpr d3d::BindingDecl kColorMap[] = {d3d::sampler("samp0", 0), d3d::texture("colorMap", 0)};
constexpr d3d::BindingDecl kAlphaMap[] = {d3d::sampler("samp0", 0), d3d::texture("alphaMap", 0)};
// Each texture has its own sampler here, so colour and alpha can be filtered or addressed
// differently.
constexpr d3d::BindingDecl kColorAlphaMaps[] = {d3d::sampler("samp0", 0), d3d::sampler("samp1", 1),
                                                d3d::texture("colorMap", 0), d3d::texture("alphaMap", 1)};
// The dimension is passed explicitly because a cube map needs a different view type from the other
// textures in these tables.
constexpr d3d::BindingDecl kCubeMap[] = {d3d::sampler("samp", 0),
                                         d3d::texture("CubeMap", 0, d3d::kSrvDimensionTextureCube)};
// Both planes share sampler 0, unlike kYCbCr3, where the three planes have a sampler each.
constexpr d3d::BindingDecl kYCbCr2[] = {d3d::sampler("samp0", 0), d3d::texture("yTexture", 0),
                                        d3d::texture("cbcrTexture", 1)};
constexpr d3d::BindingDecl kYCbCr3[] = {d3d::sampler("samp0", 0),     d3d::sampler("samp1", 1),
                                        d3d::sampler("samp2", 2),     d3d::texture("yTexture", 0),
                                        d3d::texture("cbTexture", 1), d3d::texture("crTexture", 2)};
// Uses the same slots as kColorMap under another texture name. The name is part of the
// declaration, so code that looks a texture up by name has to use the one its shader declares.
constexpr d3d::BindingDecl kSampler0[] = {d3d::sampler("samp0", 0), d3d::texture("gSampler0", 0)};
constexpr d3d::BindingDecl kSampler01[] = {d3d::sampler("samp0", 0), d3d::sampler("samp1", 1),
                                           d3d::texture("gSampler0", 0), d3d::texture("gSampler1", 1)};
constexpr d3d::BindingDecl kDiffuseMap[] = {d3d::sampler("DiffuseSampler", 0), d3d::texture("DiffuseMap", 0)};

// ---- "$Globals" of each shader: variables at their packed offsets ----
// (a matrix or float4 starts on a 16-byte boundary; no vector crosses one)
constexpr const char* kGlobals = "$Globals";

// cameraParam ends at 64 + 12 = 76, and the buffer size is rounded up to the next multiple of 16,
// giving 80. Direct3D 11 requires constant buffer sizes in steps of 16 bytes.
constexpr d3d::VariableDecl kSkyVars[] = {d3d::variable("viewToWorld", 0, 64), d3d::variable("cameraParam", 64, 12)};
constexpr d3d::ConstantBufferDecl kSkyCb[] = {d3d::constantBuffer(kGlobals, 80, 0, kSkyVars)};
constexpr d3d::VariableDecl kD2Vars[] = {d3d::variable("gD2VPMatrix", 0, 64)};
constexpr d3d::ConstantBufferDecl kD2Cb[] = {d3d::constantBuffer(kGlobals, 64, 0, kD2Vars)};
constexpr d3d::VariableDecl kVPVars[] = {d3d::variable("gVPMatrix", 0, 64)};
constexpr d3d::ConstantBufferDecl kVPCb[] = {d3d::constantBuffer(kGlobals, 64, 0, kVPVars)};
// gVPMatrix comes first here, but gWorldMatrix comes first in kLitVars and kColorMeshVars. Data
// laid out for one of these buffers cannot be uploaded to another by offset.
constexpr d3d::VariableDecl kTexMeshVars[] = {d3d::variable("gVPMatrix", 0, 64), d3d::variable("gWorldMatrix", 64, 64),
                                              d3d::variable("gBaseColor", 128, 16)};
constexpr d3d::ConstantBufferDecl kTexMeshCb[] = {d3d::constantBuffer(kGlobals, 144, 0, kTexMeshVars)};
// Two matrices take 128 bytes and four float4 values take 64, so the buffer is exactly 192 bytes
// with no padding.
constexpr d3d::VariableDecl kLitVars[] = {
    d3d::variable("gWorldMatrix", 0, 64),    d3d::variable("gVPMatrix", 64, 64),
    d3d::variable("gLightDir", 128, 16),     d3d::variable("gLightColor", 144, 16),
    d3d::variable("gAmbientColor", 160, 16), d3d::variable("gBaseColor", 176, 16)};
constexpr d3d::ConstantBufferDecl kLitCb[] = {d3d::constantBuffer(kGlobals, 192, 0, kLitVars)};
constexpr d3d::VariableDecl kColorMeshVars[] = {
    d3d::variable("gWorldMatrix", 0, 64), d3d::variable("gVPMatrix", 64, 64), d3d::variable("gBaseColor", 128, 16)};
constexpr d3d::ConstantBufferDecl kColorMeshCb[] = {d3d::constantBuffer(kGlobals, 144, 0, kColorMeshVars)};
constexpr d3d::VariableDecl kOneColorVars[] = {d3d::variable("gVPMatrix", 0, 64), d3d::variable("L2W", 64, 64),
                                               d3d::variable("color", 128, 16)};
constexpr d3d::ConstantBufferDecl kOneColorCb[] = {d3d::constantBuffer(kGlobals, 144, 0, kOneColorVars)};
// expandScale ends at byte 100, so the buffer is rounded up to 112.
constexpr d3d::VariableDecl kExpandVars[] = {d3d::variable("wvpMatrix", 0, 64), d3d::variable("diffuseColor", 64, 16),
                                             d3d::variable("depthTexRatio", 80, 16),
                                             d3d::variable("expandScale", 96, 4)};
constexpr d3d::ConstantBufferDecl kExpandCb[] = {d3d::constantBuffer(kGlobals, 112, 0, kExpandVars)};
// The five floats fill bytes 64 to 84. diffuseColor needs a 16-byte boundary, so it skips to 96
// and the buffer ends at 112.
constexpr d3d::VariableDecl kWidthVars[] = {
    d3d::variable("wvp", 0, 64),          d3d::variable("ForceNearWidthWeight", 64, 4),
    d3d::variable("NearDistance", 68, 4), d3d::variable("FarDistance", 72, 4),
    d3d::variable("NearWidth", 76, 4),    d3d::variable("FarWidth", 80, 4),
    d3d::variable("diffuseColor", 96, 16)};
constexpr d3d::ConstantBufferDecl kWidthCb[] = {d3d::constantBuffer(kGlobals, 112, 0, kWidthVars)};
constexpr d3d::VariableDecl kWvpVars[] = {d3d::variable("wvpMatrix", 0, 64)};
constexpr d3d::ConstantBufferDecl kWvpCb[] = {d3d::constantBuffer(kGlobals, 64, 0, kWvpVars)};

constexpr d3d::VariableDecl kClearVars[] = {d3d::variable("gClearColor", 0, 16)};
constexpr d3d::ConstantBufferDecl kClearCb[] = {d3d::constantBuffer(kGlobals, 16, 0, kClearVars)};
// exposure holds two floats, 8 bytes; the other 8 are padding up to the minimum size of 16.
constexpr d3d::VariableDecl kExposureVars[] = {d3d::variable("exposure", 0, 8)};
constexpr d3d::ConstantBufferDecl kExposureCb[] = {d3d::constantBuffer(kGlobals, 16, 0, kExposureVars)};
// keyColor needs 12 bytes but only 4 are left after enableKeying, so it moves to 16. It ends at
// 28, and hsvThreshold would cross byte 32 from there, so that one starts at 32. The end at 44
// rounds up to 48.
constexpr d3d::VariableDecl kKeyingVars[] = {d3d::variable("exposure", 0, 8), d3d::variable("enableKeying", 8, 4),
                                             d3d::variable("keyColor", 16, 12), d3d::variable("hsvThreshold", 32, 12)};
constexpr d3d::ConstantBufferDecl kKeyingCb[] = {d3d::constantBuffer(kGlobals, 48, 0, kKeyingVars)};
constexpr d3d::VariableDecl kMonoVars[] = {d3d::variable("gMonoRate", 0, 16)};
constexpr d3d::ConstantBufferDecl kMonoCb[] = {d3d::constantBuffer(kGlobals, 16, 0, kMonoVars)};
constexpr d3d::VariableDecl kDepthVars[] = {d3d::variable("gDepthValue", 0, 4)};
constexpr d3d::ConstantBufferDecl kDepthCb[] = {d3d::constantBuffer(kGlobals, 16, 0, kDepthVars)};
// The 12-byte filter leaves 4 unused bytes, as the matrix has to start on a 16-byte boundary.
constexpr d3d::VariableDecl kColorMatrixVars[] = {d3d::variable("gColorFilter", 0, 12),
                                                  d3d::variable("gColorMatrix", 16, 64)};
constexpr d3d::ConstantBufferDecl kColorMatrixCb[] = {d3d::constantBuffer(kGlobals, 80, 0, kColorMatrixVars)};
// Holds the same three variables as kColorMatrixMonoVars in another order: gMonoRate sits at 0
// here and at 80 there. Both buffers are 96 bytes, so a mix-up would not show in the size. Pixel
// shader 22 uses this one and 23 the other.
constexpr d3d::VariableDecl kMonoColorMatrixVars[] = {
    d3d::variable("gMonoRate", 0, 16), d3d::variable("gColorFilter", 16, 12), d3d::variable("gColorMatrix", 32, 64)};
constexpr d3d::ConstantBufferDecl kMonoColorMatrixCb[] = {d3d::constantBuffer(kGlobals, 96, 0, kMonoColorMatrixVars)};
constexpr d3d::VariableDecl kColorMatrixMonoVars[] = {
    d3d::variable("gColorFilter", 0, 12), d3d::variable("gColorMatrix", 16, 64), d3d::variable("gMonoRate", 80, 16)};
constexpr d3d::ConstantBufferDecl kColorMatrixMonoCb[] = {d3d::constantBuffer(kGlobals, 96, 0, kColorMatrixMonoVars)};
// Two floats and a float2 fill the first 16 bytes, so blurColor follows without a gap.
constexpr d3d::VariableDecl kLevelsBlurVars[] = {d3d::variable("thresholdW", 0, 4), d3d::variable("thresholdB", 4, 4),
                                                 d3d::variable("blurOffset", 8, 8), d3d::variable("blurColor", 16, 16)};
constexpr d3d::ConstantBufferDecl kLevelsBlurCb[] = {d3d::constantBuffer(kGlobals, 32, 0, kLevelsBlurVars)};
// Without the thresholds, bytes 8 to 16 are padding before blurColor. blurPower then starts a
// third row of its own, which makes the size 48.
constexpr d3d::VariableDecl kBlurVars[] = {d3d::variable("blurOffset", 0, 8), d3d::variable("blurColor", 16, 16),
                                           d3d::variable("blurPower", 32, 4)};
constexpr d3d::ConstantBufferDecl kBlurCb[] = {d3d::constantBuffer(kGlobals, 48, 0, kBlurVars)};
constexpr d3d::VariableDecl kGlowVars[] = {d3d::variable("gBlurOffset", 0, 8), d3d::variable("gBlurPower", 8, 4),
                                           d3d::variable("gThreshold", 12, 4)};
constexpr d3d::ConstantBufferDecl kGlowCb[] = {d3d::constantBuffer(kGlobals, 16, 0, kGlowVars)};
// The first three variables fill one row of 16 bytes. gDistOffset takes half of the second, and
// the size rounds up from 24 to 32.
constexpr d3d::VariableDecl kDistortionVars[] = {
    d3d::variable("gDistortionPower", 0, 4), d3d::variable("gDistortionPhase", 4, 4),
    d3d::variable("gDistortionCenterPos", 8, 8), d3d::variable("gDistOffset", 16, 8)};
constexpr d3d::ConstantBufferDecl kDistortionCb[] = {d3d::constantBuffer(kGlobals, 32, 0, kDistortionVars)};

// ---- Vertex shaders ----
constexpr d3d::ShaderDecl vs(std::uint32_t index, std::span<const d3d::SignatureDecl> inputs,
                             std::span<const d3d::SignatureDecl> outputs,
                             std::span<const d3d::ConstantBufferDecl> buffers = {},
                             std::span<const d3d::BindingDecl> bindings = {}) {
  // The kernel id is the base plus the shader's index, so the number given to vs decides which
  // code runs. It has to agree with the place in kVertexShaders.
  return d3d::graphicsShader(d3d::kStageVertex, kVertexKernelBase + index, inputs, outputs, buffers, bindings);
}

// Shaders 0, 1 and 8 declare no constant buffer, so no matrix reaches them and their positions
// must arrive already in the space the kernel expects.
constexpr d3d::ShaderDecl kVs0 = vs(0, kInPos2, kOutPos);
constexpr d3d::ShaderDecl kVs1 = vs(1, kInPos2, kOutPosUv);
constexpr d3d::ShaderDecl kVs2 = vs(2, kInPosColor, kOutPosDirColor, kSkyCb);
constexpr d3d::ShaderDecl kVs3 = vs(3, kInPosColor, kOutPosColor, kD2Cb);
constexpr d3d::ShaderDecl kVs4 = vs(4, kInPosColorUv, kOutPosColorUv, kD2Cb);
constexpr d3d::ShaderDecl kVs5 = vs(5, kInPosColorUv4, kOutPosColorUv2, kD2Cb);
constexpr d3d::ShaderDecl kVs6 = vs(6, kInPos3, kOutPos, kD2Cb);
constexpr d3d::ShaderDecl kVs7 = vs(7, kInPosColor2Uv3, kOutPosColor2Uv3, kD2Cb);
constexpr d3d::ShaderDecl kVs8 = vs(8, kInPos2ColorUv, kOutPosColorUv);
constexpr d3d::ShaderDecl kVs9 = vs(9, kInPosColor, kOutPosColor, kVPCb);
constexpr d3d::ShaderDecl kVs10 = vs(10, kInPosColorUv, kOutPosColorUv, kTexMeshCb);
constexpr d3d::ShaderDecl kVs11 = vs(11, kInPosNormalColor, kOutPosColor, kLitCb);
constexpr d3d::ShaderDecl kVs12 = vs(12, kInPosColor, kOutPosColor, kColorMeshCb);
constexpr d3d::ShaderDecl kVs13 = vs(13, kInPos3, kOutPosColor, kOneColorCb);
constexpr d3d::ShaderDecl kVs14 = vs(14, kInPosNormal, kOutExpand, kExpandCb);
// Skinned counterpart of shader 14: same outputs and constants, plus blend inputs and the joint
// table. Either can therefore feed pixel shaders 36 and 37. Shader 18 relates to 17 in the same
// way.
constexpr d3d::ShaderDecl kVs15 = vs(15, kInSkinnedMesh, kOutExpand, kExpandCb, kJointTable);
constexpr d3d::ShaderDecl kVs16 = vs(16, kInSkinnedLine, kOutPosColorUv, kWidthCb, kJointTable);
constexpr d3d::ShaderDecl kVs17 = vs(17, kInPosUv, kOutPosUv, kWvpCb);
constexpr d3d::ShaderDecl kVs18 = vs(18, kInSkinnedPosUv, kOutPosUv, kWvpCb, kJointTable);

// ---- Pixel shaders ----
constexpr d3d::ShaderDecl ps(std::uint32_t index, std::span<const d3d::SignatureDecl> inputs,
                             std::span<const d3d::BindingDecl> bindings = {},
                             std::span<const d3d::ConstantBufferDecl> buffers = {},
                             std::span<const d3d::SignatureDecl> outputs = kPsOutTarget) {
  // ps takes bindings before constant buffers, while vs takes them the other way round. The span
  // types differ, so swapped tables fail to compile, but an empty {} fits either place.
  return d3d::graphicsShader(d3d::kStagePixel, kPixelKernelBase + index, inputs, outputs, buffers, bindings);
}

constexpr d3d::ShaderDecl kPs0 = ps(0, kPsInNone, {}, kClearCb);
constexpr d3d::ShaderDecl kPs1 = ps(1, kPsInUv, kColorMap, kExposureCb);
constexpr d3d::ShaderDecl kPs2 = ps(2, kPsInUv, kColorMap, kKeyingCb);
constexpr d3d::ShaderDecl kPs3 = ps(3, kPsInDirColor, kCubeMap);
constexpr d3d::ShaderDecl kPs4 = ps(4, kPsInColor);
// Shaders 5 to 8 have identical declarations; the index, and with it the kernel, is what separates
// them.
constexpr d3d::ShaderDecl kPs5 = ps(5, kPsInColorUv, kColorMap);
constexpr d3d::ShaderDecl kPs6 = ps(6, kPsInColorUv, kColorMap);
constexpr d3d::ShaderDecl kPs7 = ps(7, kPsInColorUv, kColorMap);
constexpr d3d::ShaderDecl kPs8 = ps(8, kPsInColorUv, kColorMap);
constexpr d3d::ShaderDecl kPs9 = ps(9, kPsInColorUv, kAlphaMap);
constexpr d3d::ShaderDecl kPs10 = ps(10, kPsInColorUv, kAlphaMap);
constexpr d3d::ShaderDecl kPs11 = ps(11, kPsInColorUv2, kColorAlphaMaps);
constexpr d3d::ShaderDecl kPs12 = ps(12, kPsInColorUv2, kColorAlphaMaps);
constexpr d3d::ShaderDecl kPs13 = ps(13, kPsInColorUv, kColorMap, kMonoCb);
constexpr d3d::ShaderDecl kPs14 = ps(14, kPsInColorUv2, kColorAlphaMaps, kMonoCb);
// The output table has to be named here because the default is a colour target. The {} stands for
// no textures or samplers.
constexpr d3d::ShaderDecl kPs15 = ps(15, kPsInNone, {}, kDepthCb, kPsOutDepth);
constexpr d3d::ShaderDecl kPs16 = ps(16, kPsInColorUv, kYCbCr2);
constexpr d3d::ShaderDecl kPs17 = ps(17, kPsInColorUv, kYCbCr3);
constexpr d3d::ShaderDecl kPs18 = ps(18, kPsInColorUv, kColorMap);
constexpr d3d::ShaderDecl kPs19 = ps(19, kPsInColor2Uv3, kColorMap);
constexpr d3d::ShaderDecl kPs20 = ps(20, kPsInColorUv, kSampler0, kColorMatrixCb);
constexpr d3d::ShaderDecl kPs21 = ps(21, kPsInColorUv2, kSampler01, kColorMatrixCb);
constexpr d3d::ShaderDecl kPs22 = ps(22, kPsInColorUv, kSampler0, kMonoColorMatrixCb);
constexpr d3d::ShaderDecl kPs23 = ps(23, kPsInColorUv2, kSampler01, kColorMatrixMonoCb);
constexpr d3d::ShaderDecl kPs24 = ps(24, kPsInColorUv, kColorMap);
constexpr d3d::ShaderDecl kPs25 = ps(25, kPsInColorUv, kAlphaMap);
constexpr d3d::ShaderDecl kPs26 = ps(26, kPsInColorUv, kSampler0, kLevelsBlurCb);
constexpr d3d::ShaderDecl kPs27 = ps(27, kPsInColorUv, kSampler0, kBlurCb);
constexpr d3d::ShaderDecl kPs28 = ps(28, kPsInColorUv, kSampler0, kGlowCb);
constexpr d3d::ShaderDecl kPs29 = ps(29, kPsInColorUv, kSampler0, kDistortionCb);
constexpr d3d::ShaderDecl kPs30 = ps(30, kPsInColor);
constexpr d3d::ShaderDecl kPs31 = ps(31, kPsInColorUv, kColorMap);
// Takes one uv pair for two textures, so colour and alpha are read from the same coordinates;
// shaders 11 and 12 use the same maps with a pair for each.
constexpr d3d::ShaderDecl kPs32 = ps(32, kPsInColorUv, kColorAlphaMaps);
constexpr d3d::ShaderDecl kPs33 = ps(33, kPsInColor);
constexpr d3d::ShaderDecl kPs34 = ps(34, kPsInColor);
constexpr d3d::ShaderDecl kPs35 = ps(35, kPsInColor);
constexpr d3d::ShaderDecl kPs36 = ps(36, kPsInColorUv2);
constexpr d3d::ShaderDecl kPs37 = ps(37, kPsInColorUv2);
// The last {} replaces the default output table, so this shader declares no colour output. The {}
// before it means no constant buffers and is needed to reach the last argument.
constexpr d3d::ShaderDecl kPs38 = ps(38, kPsInUv, kDiffuseMap, {}, {});
constexpr d3d::ShaderDecl kPs39 = ps(39, kPsInColorUv, kColorMap);
constexpr d3d::ShaderDecl kPs40 = ps(40, kPsInUv, kColorMap);

// The blobs, compiled (and validated) at build time.
template <const d3d::ShaderDecl& Decl>
struct Compiled {
  // One static array per declaration. Bytecode merely points at these bytes, so they must outlive
  // the call, which a local variable in blob would not. Being constexpr, a declaration that does
  // not compile stops the build instead of failing at run time.
  static constexpr auto kBytes = d3d::compileShaderBlob<Decl>();
};
// Takes the declaration as a reference template argument, which requires an object with static
// storage. Each kVs and kPs constant therefore needs a name at namespace scope.
template <const d3d::ShaderDecl& Decl>
constexpr Bytecode blob() {
  return Bytecode{Compiled<Decl>::kBytes.data(), Compiled<Decl>::kBytes.size()};
}

// Position n must hold shader n. A missing entry at the end would compile and leave an empty
// Bytecode, so check the list against kVertexShaderCount when it changes.
constexpr Bytecode kVertexShaders[kVertexShaderCount] = {
    blob<kVs0>(),  blob<kVs1>(),  blob<kVs2>(),  blob<kVs3>(),  blob<kVs4>(),  blob<kVs5>(),  blob<kVs6>(),
    blob<kVs7>(),  blob<kVs8>(),  blob<kVs9>(),  blob<kVs10>(), blob<kVs11>(), blob<kVs12>(), blob<kVs13>(),
    blob<kVs14>(), blob<kVs15>(), blob<kVs16>(), blob<kVs17>(), blob<kVs18>(),
};

// Layout number for each vertex shader, in the same order. Shaders may share a layout when they
// read different parts of it: 13, 14 and 17 use layout 12, though one reads position alone, one
// adds the normal and one the uv. The same input table can also map to different layouts, as with
// shaders 0 and 1, which use 2 and 15.
constexpr std::uint32_t kVertexLayouts[kVertexShaderCount] = {2, 15, 3, 3,  4,  7,  8,  9,  16, 3,
                                                              4, 6,  3, 12, 12, 13, 20, 12, 13};

// Shader 39 has to keep its place, or 40 would move down and program 45 would draw with the wrong
// pixel shader.
constexpr Bytecode kFragmentShaders[kFragmentShaderCount] = {
    blob<kPs0>(),  blob<kPs1>(),  blob<kPs2>(),  blob<kPs3>(),  blob<kPs4>(),  blob<kPs5>(),  blob<kPs6>(),
    blob<kPs7>(),  blob<kPs8>(),  blob<kPs9>(),  blob<kPs10>(), blob<kPs11>(), blob<kPs12>(), blob<kPs13>(),
    blob<kPs14>(), blob<kPs15>(), blob<kPs16>(), blob<kPs17>(), blob<kPs18>(), blob<kPs19>(), blob<kPs20>(),
    blob<kPs21>(), blob<kPs22>(), blob<kPs23>(), blob<kPs24>(), blob<kPs25>(), blob<kPs26>(), blob<kPs27>(),
    blob<kPs28>(), blob<kPs29>(), blob<kPs30>(), blob<kPs31>(), blob<kPs32>(), blob<kPs33>(), blob<kPs34>(),
    blob<kPs35>(), blob<kPs36>(), blob<kPs37>(), blob<kPs38>(), blob<kPs39>(), blob<kPs40>(),
};

// Pixel shader 39 belongs to no program.
constexpr ProgramRecord kPrograms[kProgramCount] = {
    {0, 0, 0},    {1, 1, 1},    {2, 1, 2},    {3, 2, 3},    {4, 3, 4},    {5, 4, 5},    {6, 4, 6},    {7, 4, 7},
    {8, 4, 8},    {9, 4, 9},    {10, 4, 10},  {11, 5, 11},  {12, 5, 12},  {13, 4, 13},  {14, 5, 14},  {15, 6, 15},
    {16, 4, 16},  {17, 4, 17},  {18, 4, 18},  {19, 7, 19},  {20, 8, 5},   {21, 4, 20},  {22, 5, 21},  {23, 4, 22},
    {24, 5, 23},  {25, 4, 24},  {26, 4, 25},  {27, 4, 26},  {28, 4, 27},  {29, 4, 28},  {30, 4, 29},  {31, 9, 30},
    {32, 10, 31}, {33, 10, 32}, {34, 11, 33}, {35, 12, 34}, {36, 13, 35}, {37, 14, 36}, {38, 15, 36}, {39, 14, 37},
    {40, 15, 37}, {41, 16, 37}, {42, 17, 38}, {43, 18, 38}, {44, 17, 38}, {45, 1, 40},
};

}  // namespace

// An index beyond the table yields a default Bytecode, so test the result before creating a shader
// from it. A negative number converted to the unsigned parameter becomes huge and ends up in the
// same case.
Bytecode vertexShader(std::uint32_t index) { return index < kVertexShaderCount ? kVertexShaders[index] : Bytecode{}; }

Bytecode fragmentShader(std::uint32_t index) {
  return index < kFragmentShaderCount ? kFragmentShaders[index] : Bytecode{};
}

// 0 means out of range; none of the table's entries is 0, so the two cannot be confused.
std::uint32_t vertexLayout(std::uint32_t index) { return index < kVertexShaderCount ? kVertexLayouts[index] : 0; }

// A record holds the program's own index, then its vertex shader, then its pixel shader:
// program(20) gives {20, 8, 5}, so vertex shader 8 runs with pixel shader 5. Different programs
// may name the same pair, as 42 and 44 do. The pointer refers to the static table and stays valid
// for the whole run; the caller must not free it.
const ProgramRecord* program(std::uint32_t index) { return index < kProgramCount ? &kPrograms[index] : nullptr; }

}  // namespace ovn::builtin_shaders
