/*
 * Supplies the shared vocabulary of the device interface: result codes, enumerators and plain
 * records, with no code beyond two sign tests and defaulted comparisons. A caller
 * default-constructs a record, changes the fields it cares about and hands it on, so the member
 * initializers are part of the behaviour. Fields hold 32-bit numbers instead of the enum types,
 * which lets flags be combined with | without a cast, but also means the compiler does not notice
 * a constant from the wrong enum. Pipeline state records compare by value; resource and view
 * records have no comparison.
 */
#pragma once
// Result codes, numbered constants and descriptor records of the graphics
// device stand-in (namespace platform::d3d11).
//
// Every number here has the value the renderer stores, compares and passes
// (format 87, bind flag 8, blend factor 5, E_INVALIDARG 0x80070057 ...), so
// values read from data files or written in tables mean the same thing to
// the stand-in. Fields are plain 32-bit numbers; the named constants are
// unscoped enumerators that convert to them.

#include <cstddef>
#include <cstdint>

namespace platform::d3d11 {

// ---------------------------------------------------------------------------
// Result codes: negative values are failures.

using Result = std::int32_t;

inline constexpr Result kOk = 0;
// Positive, so succeeded(kFalse) is true. A caller that must know whether the effect took place
// has to compare with kOk.
inline constexpr Result kFalse = 1;  // success without the asked effect (a query not done yet)
// The failure codes have their top bit set and do not fit a signed 32-bit literal, hence the
// unsigned literal and the cast. The bit pattern is kept: 0x80004005 becomes -2147467259, which
// failed() recognises by its sign.
inline constexpr Result kFail = static_cast<Result>(0x80004005u);
inline constexpr Result kNoInterface = static_cast<Result>(0x80004002u);
inline constexpr Result kNotImplemented = static_cast<Result>(0x80004001u);
inline constexpr Result kInvalidArg = static_cast<Result>(0x80070057u);
inline constexpr Result kOutOfMemory = static_cast<Result>(0x8007000Eu);
inline constexpr Result kDxgiInvalidCall = static_cast<Result>(0x887A0001u);
inline constexpr Result kDxgiNotFound = static_cast<Result>(0x887A0002u);
inline constexpr Result kDxgiUnsupported = static_cast<Result>(0x887A0004u);
inline constexpr Result kDxgiDeviceRemoved = static_cast<Result>(0x887A0005u);
// failed() is true for this one too, although in Direct3D it only says that the GPU is still busy.
// Code that polls must test for it before treating a negative result as an error.
inline constexpr Result kDxgiWasStillDrawing = static_cast<Result>(0x887A000Au);
inline constexpr Result kDxgiNotCurrentlyAvailable = static_cast<Result>(0x887A0022u);

inline constexpr bool succeeded(Result r) { return r >= 0; }
inline constexpr bool failed(Result r) { return r < 0; }

// ---------------------------------------------------------------------------
// Device creation.

enum FeatureLevel : std::uint32_t {
  // The major version sits in the top hex digit and the minor in the next (0xb100 is 11.1), so
  // levels can be ordered with a plain < or >=.
  kFeatureLevel9_1 = 0x9100,
  kFeatureLevel9_2 = 0x9200,
  kFeatureLevel9_3 = 0x9300,
  kFeatureLevel10_0 = 0xa000,
  kFeatureLevel10_1 = 0xa100,
  kFeatureLevel11_0 = 0xb000,
  kFeatureLevel11_1 = 0xb100,
};

enum DriverType : std::uint32_t {
  kDriverTypeUnknown = 0,
  kDriverTypeHardware = 1,
  kDriverTypeReference = 2,
  kDriverTypeNull = 3,
  kDriverTypeSoftware = 4,
  kDriverTypeWarp = 5,
};

inline constexpr std::uint32_t kSdkVersion = 7;

// ---------------------------------------------------------------------------
// Formats (the numbering of the display interface). Only the ones the stand-in
// or its callers name are listed; every number 1-99 and 115 is a valid format
// for the stand-in (see format.h), 100-114 (video formats) are refused.

enum Format : std::uint32_t {
  kFormatUnknown = 0,
  // A typeless format fixes only the size and layout of a texel; in Direct3D the view made on the
  // resource chooses how the bits are read.
  kFormatR32G32B32A32Typeless = 1,
  kFormatR32G32B32A32Float = 2,
  kFormatR32G32B32A32Uint = 3,
  kFormatR32G32B32Float = 6,
  kFormatR16G16B16A16Typeless = 9,
  kFormatR16G16B16A16Float = 10,
  kFormatR16G16B16A16Unorm = 11,
  kFormatR32G32Float = 16,
  kFormatR32G32Uint = 17,
  // These four numbers describe the same 64-bit texel: 19 for the resource, 20 for a depth-stencil
  // view, 21 to read the depth in a shader and 22 to read the stencil. Formats 44 to 47 repeat the
  // pattern for 24-bit depth in a 32-bit texel.
  kFormatR32G8X24Typeless = 19,
  kFormatD32FloatS8X24Uint = 20,
  kFormatR32FloatX8X24Typeless = 21,
  kFormatX32TypelessG8X24Uint = 22,
  kFormatR10G10B10A2Unorm = 24,
  kFormatR11G11B10Float = 26,
  kFormatR8G8B8A8Typeless = 27,
  kFormatR8G8B8A8Unorm = 28,
  kFormatR8G8B8A8UnormSrgb = 29,
  kFormatR8G8B8A8Uint = 30,
  kFormatR8G8B8A8Snorm = 31,
  kFormatR16G16Float = 34,
  kFormatR32Typeless = 39,
  kFormatD32Float = 40,
  kFormatR32Float = 41,
  kFormatR32Uint = 42,
  kFormatR24G8Typeless = 44,
  kFormatD24UnormS8Uint = 45,
  kFormatR24UnormX8Typeless = 46,
  kFormatX24TypelessG8Uint = 47,
  kFormatR8G8Unorm = 49,
  kFormatR16Typeless = 53,
  kFormatR16Float = 54,
  kFormatD16Unorm = 55,
  kFormatR16Unorm = 56,
  kFormatR16Uint = 57,
  kFormatR8Unorm = 61,
  kFormatA8Unorm = 65,
  // BC formats store blocks of 4 x 4 texels: 8 bytes a block for BC1 and BC4, 16 for the others
  // here. A 256 texel wide BC1 row is therefore 64 blocks, or 512 bytes.
  kFormatBc1Unorm = 71,
  kFormatBc2Unorm = 74,
  kFormatBc3Unorm = 77,
  kFormatBc4Unorm = 80,
  kFormatBc4Snorm = 81,
  kFormatBc5Unorm = 83,
  kFormatBc5Snorm = 84,
  kFormatB8G8R8A8Unorm = 87,
  kFormatB8G8R8X8Unorm = 88,
  kFormatB8G8R8A8Typeless = 90,
  kFormatB8G8R8A8UnormSrgb = 91,
  kFormatBc7Unorm = 98,
  // Stands apart from the run that ends at 99, so a table indexed directly by format number needs
  // 116 entries to hold it.
  kFormatB4G4R4A4Unorm = 115,
};

// ---------------------------------------------------------------------------
// Resources.

enum Usage : std::uint32_t {
  // In Direct3D the usage limits who may touch the contents: immutable ones must be given at
  // creation, dynamic ones are written by the CPU through map, and staging resources serve copies
  // and cannot be bound to the pipeline.
  kUsageDefault = 0,
  kUsageImmutable = 1,
  kUsageDynamic = 2,
  kUsageStaging = 3,
};

enum BindFlag : std::uint32_t {
  // Single bits that may be combined: a texture both drawn to and sampled has 0x20 | 0x8 = 0x28.
  kBindVertexBuffer = 0x1,
  kBindIndexBuffer = 0x2,
  kBindConstantBuffer = 0x4,
  kBindShaderResource = 0x8,
  kBindStreamOutput = 0x10,
  kBindRenderTarget = 0x20,
  kBindDepthStencil = 0x40,
  kBindUnorderedAccess = 0x80,
};

enum CpuAccessFlag : std::uint32_t {
  kCpuAccessWrite = 0x10000,
  kCpuAccessRead = 0x20000,
};

enum ResourceMiscFlag : std::uint32_t {
  kMiscGenerateMips = 0x1,
  kMiscShared = 0x2,
  // In Direct3D a cube is a 2D texture array with six slices per cube, so arraySize must be a
  // multiple of 6 with this flag.
  kMiscTextureCube = 0x4,
  kMiscDrawIndirectArgs = 0x10,
  kMiscBufferAllowRawViews = 0x20,
  kMiscBufferStructured = 0x40,
};

enum ResourceDimension : std::uint32_t {
  kResourceDimensionUnknown = 0,
  kResourceDimensionBuffer = 1,
  kResourceDimensionTexture1D = 2,
  kResourceDimensionTexture2D = 3,
  kResourceDimensionTexture3D = 4,
};

struct BufferDesc {
  std::uint32_t byteWidth = 0;
  std::uint32_t usage = kUsageDefault;
  std::uint32_t bindFlags = 0;
  std::uint32_t cpuAccessFlags = 0;
  std::uint32_t miscFlags = 0;
  // Size of one structure in bytes; it has meaning together with kMiscBufferStructured, where
  // views count their elements in this unit.
  std::uint32_t structureByteStride = 0;
};

struct SampleDesc {
  // One sample means no multisampling. Zero is not a neutral value here, so a record cleared to
  // zero bytes differs from a default one.
  std::uint32_t count = 1;
  std::uint32_t quality = 0;
};

struct Texture1DDesc {
  std::uint32_t width = 0;
  std::uint32_t mipLevels = 1;  // 0: the full chain
  std::uint32_t arraySize = 1;
  std::uint32_t format = kFormatUnknown;
  std::uint32_t usage = kUsageDefault;
  std::uint32_t bindFlags = 0;
  std::uint32_t cpuAccessFlags = 0;
  std::uint32_t miscFlags = 0;
};

struct Texture2DDesc {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // A full chain halves each side until both are 1, a side that has reached 1 staying there: 256 x
  // 64 gives 9 levels, from 256 x 64 down to 1 x 1.
  std::uint32_t mipLevels = 1;  // 0: the full chain
  std::uint32_t arraySize = 1;
  std::uint32_t format = kFormatUnknown;
  SampleDesc sampleDesc;
  std::uint32_t usage = kUsageDefault;
  std::uint32_t bindFlags = 0;
  std::uint32_t cpuAccessFlags = 0;
  std::uint32_t miscFlags = 0;
};

// Has neither arraySize nor sampleDesc, since Direct3D 3D textures can be neither arrays nor
// multisampled.
struct Texture3DDesc {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t depth = 0;
  std::uint32_t mipLevels = 1;  // 0: the full chain
  std::uint32_t format = kFormatUnknown;
  std::uint32_t usage = kUsageDefault;
  std::uint32_t bindFlags = 0;
  std::uint32_t cpuAccessFlags = 0;
  std::uint32_t miscFlags = 0;
};

// Initial contents of one subresource. Pitches in bytes; rowPitch is the
// distance between rows of blocks for block-compressed formats; slicePitch
// between depth slices of a 3D texture. Both ignored for buffers.
struct SubresourceData {
  const void* sysMem = nullptr;
  std::uint32_t sysMemPitch = 0;
  std::uint32_t sysMemSlicePitch = 0;
};

// A region of a subresource: [left, right) x [top, bottom) x [front, back),
// in texels (bytes for buffers).
struct Box {
  // The defaults of bottom and back make the box one row high and one slice deep, so a buffer
  // region needs just left and right: 16 and 48 select the 32 bytes from 16 to 47. Right defaults
  // to 0, so an untouched box is empty.
  std::uint32_t left = 0;
  std::uint32_t top = 0;
  std::uint32_t front = 0;
  std::uint32_t right = 0;
  std::uint32_t bottom = 1;
  std::uint32_t back = 1;
};

// ---------------------------------------------------------------------------
// Views. One record per view kind; the fields a dimension does not use are
// ignored. "-1" mip counts (0xFFFFFFFF) mean "all remaining".

enum SrvDimension : std::uint32_t {
  // Each view kind has its own numbering: a plain 2D texture is 4 here and for render targets and
  // unordered access, but 3 for depth-stencil views. A dimension must not be carried from one kind
  // of record to another.
  kSrvDimensionUnknown = 0,
  kSrvDimensionBuffer = 1,
  kSrvDimensionTexture1D = 2,
  kSrvDimensionTexture1DArray = 3,
  kSrvDimensionTexture2D = 4,
  kSrvDimensionTexture2DArray = 5,
  kSrvDimensionTexture2DMs = 6,
  kSrvDimensionTexture2DMsArray = 7,
  kSrvDimensionTexture3D = 8,
  kSrvDimensionTextureCube = 9,
  kSrvDimensionTextureCubeArray = 10,
  kSrvDimensionBufferEx = 11,
};

struct ShaderResourceViewDesc {
  std::uint32_t format = kFormatUnknown;
  std::uint32_t viewDimension = kSrvDimensionUnknown;
  // Buffers: elements of the view's format (or of the structure stride).
  std::uint32_t firstElement = 0;
  // Counted in elements, not bytes. With a stride of 16, firstElement 4 and numElements 10 cover
  // bytes 64 up to, but not including, 224.
  std::uint32_t numElements = 0;
  std::uint32_t bufferExFlags = 0;  // 1: raw
  // Textures.
  std::uint32_t mostDetailedMip = 0;
  // The count starts at mostDetailedMip: in a chain of 9 levels with mostDetailedMip 2, the
  // default selects the last 7.
  std::uint32_t mipLevels = 0xFFFFFFFFu;
  std::uint32_t firstArraySlice = 0;  // cube arrays: first 2D face
  // The units differ for cube arrays: firstArraySlice 6 with arraySize 2 covers faces 6 to 17, the
  // second and third cubes.
  std::uint32_t arraySize = 1;        // cube arrays: number of cubes
};

enum RtvDimension : std::uint32_t {
  kRtvDimensionUnknown = 0,
  kRtvDimensionBuffer = 1,
  kRtvDimensionTexture1D = 2,
  kRtvDimensionTexture1DArray = 3,
  kRtvDimensionTexture2D = 4,
  kRtvDimensionTexture2DArray = 5,
  kRtvDimensionTexture2DMs = 6,
  kRtvDimensionTexture2DMsArray = 7,
  kRtvDimensionTexture3D = 8,
};

struct RenderTargetViewDesc {
  std::uint32_t format = kFormatUnknown;
  std::uint32_t viewDimension = kRtvDimensionUnknown;
  std::uint32_t firstElement = 0;  // buffers
  std::uint32_t numElements = 0;
  // A target view names exactly one mip level, where a shader resource view spans a range.
  std::uint32_t mipSlice = 0;
  std::uint32_t firstArraySlice = 0;  // 3D: first W slice
  // W slices are those of the chosen mip, and depth halves with each level: a texture 16 deep has
  // only 4 slices at mipSlice 2.
  std::uint32_t arraySize = 1;        // 3D: W size (-1: all)
};

enum DsvDimension : std::uint32_t {
  kDsvDimensionUnknown = 0,
  kDsvDimensionTexture1D = 1,
  kDsvDimensionTexture1DArray = 2,
  kDsvDimensionTexture2D = 3,
  kDsvDimensionTexture2DArray = 4,
  kDsvDimensionTexture2DMs = 5,
  kDsvDimensionTexture2DMsArray = 6,
};

enum DsvFlag : std::uint32_t {
  // In Direct3D a read-only aspect may be bound for depth testing and read by a shader at the same
  // time; the two bits let depth and stencil be treated separately.
  kDsvReadOnlyDepth = 0x1,
  kDsvReadOnlyStencil = 0x2,
};

struct DepthStencilViewDesc {
  std::uint32_t format = kFormatUnknown;
  std::uint32_t viewDimension = kDsvDimensionUnknown;
  std::uint32_t flags = 0;
  std::uint32_t mipSlice = 0;
  std::uint32_t firstArraySlice = 0;
  std::uint32_t arraySize = 1;
};

enum UavDimension : std::uint32_t {
  kUavDimensionUnknown = 0,
  kUavDimensionBuffer = 1,
  kUavDimensionTexture1D = 2,
  kUavDimensionTexture1DArray = 3,
  kUavDimensionTexture2D = 4,
  kUavDimensionTexture2DArray = 5,
  // Keeps the value 8 that Texture3D has in the other colour view enums; 6 and 7 are left out
  // because there are no multisampled entries here.
  kUavDimensionTexture3D = 8,
};

enum BufferUavFlag : std::uint32_t {
  kBufferUavRaw = 0x1,
  kBufferUavAppend = 0x2,
  kBufferUavCounter = 0x4,
};

struct UnorderedAccessViewDesc {
  std::uint32_t format = kFormatUnknown;
  std::uint32_t viewDimension = kUavDimensionUnknown;
  std::uint32_t firstElement = 0;  // buffers
  std::uint32_t numElements = 0;
  std::uint32_t bufferFlags = 0;
  std::uint32_t mipSlice = 0;
  std::uint32_t firstArraySlice = 0;  // 3D: first W slice
  std::uint32_t arraySize = 1;        // 3D: W size (-1: all)
};

// ---------------------------------------------------------------------------
// Pipeline state.

enum Blend : std::uint32_t {
  // Factors start at 1 and skip 12 and 13, so a zeroed record holds no valid factor and the values
  // cannot index a dense table directly.
  kBlendZero = 1,
  kBlendOne = 2,
  kBlendSrcColor = 3,
  kBlendInvSrcColor = 4,
  kBlendSrcAlpha = 5,
  kBlendInvSrcAlpha = 6,
  kBlendDestAlpha = 7,
  kBlendInvDestAlpha = 8,
  kBlendDestColor = 9,
  kBlendInvDestColor = 10,
  kBlendSrcAlphaSat = 11,
  kBlendBlendFactor = 14,
  kBlendInvBlendFactor = 15,
  // The Src1 factors take the pixel shader's second colour output (dual-source blending).
  kBlendSrc1Color = 16,
  kBlendInvSrc1Color = 17,
  kBlendSrc1Alpha = 18,
  kBlendInvSrc1Alpha = 19,
};

enum BlendOp : std::uint32_t {
  kBlendOpAdd = 1,
  // Subtract is source minus destination and RevSubtract is destination minus source. Min and Max
  // compare the unscaled colours, ignoring both factors.
  kBlendOpSubtract = 2,
  kBlendOpRevSubtract = 3,
  kBlendOpMin = 4,
  kBlendOpMax = 5,
};

// One bit per channel: red 1, green 2, blue 4, alpha 8.
inline constexpr std::uint32_t kColorWriteAll = 15;

// The default factors give source x 1 + destination x 0, so switching on blendEnable alone leaves
// the written colour unchanged.
struct RenderTargetBlendDesc {
  bool blendEnable = false;
  std::uint32_t srcBlend = kBlendOne;
  std::uint32_t destBlend = kBlendZero;
  std::uint32_t blendOp = kBlendOpAdd;
  std::uint32_t srcBlendAlpha = kBlendOne;
  std::uint32_t destBlendAlpha = kBlendZero;
  std::uint32_t blendOpAlpha = kBlendOpAdd;
  std::uint8_t renderTargetWriteMask = kColorWriteAll;
  bool operator==(const RenderTargetBlendDesc&) const = default;
};

inline constexpr std::uint32_t kMaxRenderTargets = 8;

struct BlendDesc {
  bool alphaToCoverageEnable = false;
  bool independentBlendEnable = false;
  RenderTargetBlendDesc renderTarget[kMaxRenderTargets];
  // Compares all eight targets even when independentBlendEnable is false, where Direct3D uses only
  // renderTarget[0]. Two records that differ just in the unused entries are unequal.
  bool operator==(const BlendDesc&) const = default;
};

enum FillMode : std::uint32_t { kFillWireframe = 2, kFillSolid = 3 };
enum CullMode : std::uint32_t { kCullNone = 1, kCullFront = 2, kCullBack = 3 };

struct RasterizerDesc {
  std::uint32_t fillMode = kFillSolid;
  std::uint32_t cullMode = kCullBack;
  bool frontCounterClockwise = false;
  // An integer count of depth steps, not a depth value; slopeScaledDepthBias is instead multiplied
  // by the slope of the triangle.
  std::int32_t depthBias = 0;
  float depthBiasClamp = 0.0f;
  float slopeScaledDepthBias = 0.0f;
  bool depthClipEnable = true;
  bool scissorEnable = false;
  bool multisampleEnable = false;
  bool antialiasedLineEnable = false;
  bool operator==(const RasterizerDesc&) const = default;
};

enum ComparisonFunc : std::uint32_t {
  // The new value stands on the left: Less passes when the incoming depth is smaller than the
  // stored one.
  kComparisonNever = 1,
  kComparisonLess = 2,
  kComparisonEqual = 3,
  kComparisonLessEqual = 4,
  kComparisonGreater = 5,
  kComparisonNotEqual = 6,
  kComparisonGreaterEqual = 7,
  kComparisonAlways = 8,
};

enum DepthWriteMask : std::uint32_t { kDepthWriteMaskZero = 0, kDepthWriteMaskAll = 1 };

enum StencilOp : std::uint32_t {
  kStencilOpKeep = 1,
  kStencilOpZero = 2,
  kStencilOpReplace = 3,
  kStencilOpIncrSat = 4,
  kStencilOpDecrSat = 5,
  kStencilOpInvert = 6,
  kStencilOpIncr = 7,
  kStencilOpDecr = 8,
};

struct DepthStencilOpDesc {
  std::uint32_t stencilFailOp = kStencilOpKeep;
  std::uint32_t stencilDepthFailOp = kStencilOpKeep;
  std::uint32_t stencilPassOp = kStencilOpKeep;
  std::uint32_t stencilFunc = kComparisonAlways;
  bool operator==(const DepthStencilOpDesc&) const = default;
};

struct DepthStencilDesc {
  bool depthEnable = true;
  std::uint32_t depthWriteMask = kDepthWriteMaskAll;
  std::uint32_t depthFunc = kComparisonLess;
  bool stencilEnable = false;
  // In Direct3D the mask is applied to both the reference and the stored value before they are
  // compared. With mask 0x0F, reference 0x13 equals stored 0x23, since both leave 3.
  std::uint8_t stencilReadMask = 0xFF;
  std::uint8_t stencilWriteMask = 0xFF;
  DepthStencilOpDesc frontFace;
  DepthStencilOpDesc backFace;
  bool operator==(const DepthStencilDesc&) const = default;
};

// Filter codes: bit 0x1 linear mip, 0x4 linear magnification, 0x10 linear
// minification, 0x55 anisotropic; 0x80 comparison, 0x100 minimum, 0x180
// maximum reduction.
enum Filter : std::uint32_t {
  kFilterMinMagMipPoint = 0x0,
  // 0x1 | 0x4 | 0x10 = 0x15, linear in all three; leaving out the mip bit gives 0x14 below.
  kFilterMinMagMipLinear = 0x15,
  kFilterMinMagLinearMipPoint = 0x14,
  kFilterAnisotropic = 0x55,
};

enum TextureAddressMode : std::uint32_t {
  kAddressWrap = 1,
  kAddressMirror = 2,
  kAddressClamp = 3,
  kAddressBorder = 4,
  kAddressMirrorOnce = 5,
};

struct SamplerDesc {
  std::uint32_t filter = kFilterMinMagMipLinear;
  std::uint32_t addressU = kAddressClamp;
  std::uint32_t addressV = kAddressClamp;
  std::uint32_t addressW = kAddressClamp;
  float mipLodBias = 0.0f;
  std::uint32_t maxAnisotropy = 1;
  std::uint32_t comparisonFunc = kComparisonNever;
  float borderColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // The limits are the lowest and highest finite floats, so by default the level of detail is not
  // clamped by the sampler.
  float minLod = -3.402823466e+38f;
  float maxLod = 3.402823466e+38f;
  // Floats compare by value, not by bits: 0.0 equals -0.0, and a record holding a NaN is not even
  // equal to itself, so a lookup by equality would never find it.
  bool operator==(const SamplerDesc&) const = default;
};

// ---------------------------------------------------------------------------
// Input assembly.

enum InputClassification : std::uint32_t {
  kInputPerVertexData = 0,
  kInputPerInstanceData = 1,
};

// As alignedByteOffset it asks for the place right after the previous element of the same slot:
// after a 12-byte float3 at offset 0 it means 12. The field's default of 0 does not ask for this.
inline constexpr std::uint32_t kAppendAlignedElement = 0xFFFFFFFFu;
inline constexpr std::uint32_t kInputSlotCount = 32;

struct InputElementDesc {
  // A borrowed pointer: the record neither copies nor frees the text, which must outlive every use
  // of the record.
  const char* semanticName = nullptr;
  std::uint32_t semanticIndex = 0;
  std::uint32_t format = kFormatUnknown;
  std::uint32_t inputSlot = 0;
  std::uint32_t alignedByteOffset = 0;
  std::uint32_t inputSlotClass = kInputPerVertexData;
  // Number of instances drawn before the element advances; with 2, instances 0 and 1 share one
  // value. Per-vertex elements leave it 0.
  std::uint32_t instanceDataStepRate = 0;
};

// A patch list is 32 plus its number of control points, so 3-point patches are 35. Those values
// have no enumerator and are passed as plain numbers.
enum PrimitiveTopology : std::uint32_t {
  kTopologyUndefined = 0,
  kTopologyPointList = 1,
  kTopologyLineList = 2,
  kTopologyLineStrip = 3,
  kTopologyTriangleList = 4,
  kTopologyTriangleStrip = 5,
  kTopologyLineListAdj = 10,
  kTopologyLineStripAdj = 11,
  kTopologyTriangleListAdj = 12,
  kTopologyTriangleStripAdj = 13,
  // 33-64: patch lists of 1-32 control points.
};

// Width and height default to 0, so a default viewport covers nothing until they are set, while
// its depth range is already the full 0 to 1.
struct Viewport {
  float topLeftX = 0.0f;
  float topLeftY = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float minDepth = 0.0f;
  float maxDepth = 1.0f;
  bool operator==(const Viewport&) const = default;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool operator==(const Rect&) const = default;
};

// Slot counts of one shader stage.
inline constexpr std::uint32_t kConstantBufferSlots = 14;
inline constexpr std::uint32_t kShaderResourceSlots = 128;
inline constexpr std::uint32_t kSamplerSlots = 16;
inline constexpr std::uint32_t kUnorderedAccessSlots = 8;
inline constexpr std::uint32_t kViewportSlots = 16;
// Largest constant buffer: 4096 sixteen-byte registers.
inline constexpr std::uint32_t kMaxConstantBufferBytes = 65536;

// ---------------------------------------------------------------------------
// Contexts.

enum MapType : std::uint32_t {
  // Values to compare, not bits to test: 3 looks like 1 | 2, but kMapWriteNoOverwrite is 5 and
  // would pass a test for the read bit.
  kMapRead = 1,
  kMapWrite = 2,
  kMapReadWrite = 3,
  // In Direct3D discard hands back memory with undefined contents, so the caller rewrites all it
  // needs; NoOverwrite keeps the contents on the caller's promise not to touch bytes the GPU may
  // still be using.
  kMapWriteDiscard = 4,
  kMapWriteNoOverwrite = 5,
};

inline constexpr std::uint32_t kMapFlagDoNotWait = 0x100000;

struct MappedSubresource {
  void* data = nullptr;
  // Rows must be stepped by this pitch and not by width times texel size, since a row may be
  // padded.
  std::uint32_t rowPitch = 0;
  std::uint32_t depthPitch = 0;
};

enum ClearFlag : std::uint32_t {
  kClearDepth = 0x1,
  kClearStencil = 0x2,
};

enum DeviceContextType : std::uint32_t {
  kContextImmediate = 0,
  kContextDeferred = 1,
};

enum QueryType : std::uint32_t {
  kQueryEvent = 0,
  kQueryOcclusion = 1,
};

struct QueryDesc {
  std::uint32_t query = kQueryEvent;
  std::uint32_t miscFlags = 0;
};

// getData flag: do not flush the command buffer (no effect here).
inline constexpr std::uint32_t kGetDataDoNotFlush = 0x1;

}  // namespace platform::d3d11
