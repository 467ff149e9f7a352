#pragma once
// The effect file (".eff") of the current version, 0x0066, as a memory
// image: a 128-byte header, then tables the header locates by byte offsets
// from the start of the image. The records below are the image's own bytes
// (little-endian, offsets fixed by static_asserts); older versions reach
// this layout through the upgrade chain (effect_upgrade.h) before set-up.
//
// Set-up (buildEffectData) checks the whole image, then turns its offsets
// into pointers in place, converts a few stored values in place (degrees to
// radians, 0..255 colours to 0..1) and adds the run-time arrays: so an image
// is set up once, and the EffectData points into it for its whole life.
//
// Threads: set-up runs on the loader's thread before the effect is ready;
// afterwards the records are only read.

#include <cstdint>

namespace ovn {

namespace effect {
class EPMGPUResource;
class GradBufferArray;
}  // namespace effect

class EffectModelObject;
class MultiTexture;

inline constexpr std::uint16_t kEffVersionCurrent = 0x0066;
inline constexpr std::uint16_t kEffVersionTooOld = 0x0026;  // and below: refused
inline constexpr std::uint16_t kEffVersionWarned = 0x0036;  // and below: "old eff version"

// One key of a graph: a time from 0 to 1 and its value.
struct GRAPH_POINT {
  float time;
  float value;
};
static_assert(sizeof(GRAPH_POINT) == 8);

// A value over time: pointCount points, read by evalGraph (effect_graph.h).
struct EFF_GRAPH {
  std::uint32_t pointCount;
  std::uint32_t reserved0;
  // The file offset of the points; their address after set-up.
  std::uint64_t pointsOffset;
  std::uint32_t reserved1;
  float randomRange;     // per-particle random base range (UV graphs)
  std::int32_t timeMode;  // 0 relative to the life, 1 absolute
  float timeScale;        // period factor of the graph time

  const GRAPH_POINT* points() const { return reinterpret_cast<const GRAPH_POINT*>(pointsOffset); }
  GRAPH_POINT* points() { return reinterpret_cast<GRAPH_POINT*>(pointsOffset); }
};
static_assert(sizeof(EFF_GRAPH) == 32);

// The 56 graphs of one emitter record. Graph numbers: 0-2 scale, 3-6 colour
// RGBA (0..255 in the file), 7-9 speed, 10-11 colour UV offset, 12-14
// position offset, 15-17 rotation (degrees in the file), 18 length, 19-21
// angle (degrees in the file), 22 emitter speed, 23-26 emissive, 27-40 the
// gradient keys, 41-43 emitter rotation, 46-47 emitter values, 48-51 alpha
// and distortion UV offsets, 52-54 UV scales, 55 distortion power.
struct EPM_GRAPH_POINT {
  static constexpr std::uint32_t kGraphCount = 56;
  EFF_GRAPH graph[kGraphCount];
};
static_assert(sizeof(EPM_GRAPH_POINT) == 1792);

// One texture set or model set that emitters draw with.
struct NB_IMAGE {
  char name[44];  // colour texture
  char alphaName[32];
  std::int32_t kind;  // 2 multi-alpha sprite, 3 effect models, 4 external models
  char modelName[44];  // "_anm_" marks numbered variants
  char distortionName[32];
  std::int32_t colorFrames;
  std::int32_t alphaFrames;
  std::uint32_t reserved0;
  float centerX, centerY;
  float colorU, colorV, colorW, colorH;
  std::int32_t colorRandomStart;
  std::int32_t colorPattern;
  float colorLoopLimit;
  float spriteScale;
  float alphaU, alphaV, alphaW, alphaH;
  float boxDepth;
  std::uint32_t modelVariantCount;
  std::int32_t modelRandomStart;
  std::int32_t modelPattern;
  float modelLoopLimit;
  std::int32_t alphaRandomStart;
  std::int32_t alphaPattern;
  float alphaLoopLimit;
  std::int32_t distortionFrames;
  std::uint32_t reserved1;
  std::int32_t distortionPattern;
  float distortionLoopLimit;
  float distortionU, distortionV, distortionW, distortionH;
  float colorPivotU, colorPivotV;
  float alphaPivotU, alphaPivotV;
  float distortionPivotU, distortionPivotV;
};
static_assert(sizeof(NB_IMAGE) == 312);
static_assert(__builtin_offsetof(NB_IMAGE, kind) == 76 && __builtin_offsetof(NB_IMAGE, colorFrames) == 156);
static_assert(__builtin_offsetof(NB_IMAGE, boxDepth) == 224 && __builtin_offsetof(NB_IMAGE, distortionFrames) == 256);
static_assert(__builtin_offsetof(NB_IMAGE, colorPivotU) == 288);

// One emitter with its particle description. A particle channel keeps a
// constant, graphs, a random range, a random mode (bit 0: the random base
// multiplies as 1 + random), a base mode and per-frame Plus and Mult.
struct NB_EPM {
  char Name[36];
  std::uint32_t imageIndex;
  std::uint32_t reserved0;
  std::int32_t startFrame;
  std::uint64_t flag1;
  std::uint64_t flag2;
  std::int32_t lifeFrames;
  std::int32_t emitFrames;  // 0 or less: endless
  std::int32_t emitInterval;
  std::int32_t emitCount;
  float offset;
  float emitterScale;
  float softness;
  std::int32_t positionRandomMode, positionBaseMode;
  std::int32_t rotationRandomMode, rotationBaseMode;
  std::int32_t scaleRandomMode, scaleBaseMode;
  std::int32_t speedRandomMode, speedBaseMode;
  std::int32_t colorRandomMode, colorBaseMode;
  std::uint32_t reserved1[2];
  std::int32_t angleRandomMode, angleBaseMode;
  std::int32_t color2RandomMode, color2BaseMode;
  float position[3];
  float reserved2[3];
  float emitterVelocity[3];
  float emitterMoveMult[3];
  float positionRandom[3];
  float rotation[3];  // degrees in the file
  float reserved3[3];
  float rotatePlus[3];  // degrees in the file
  float reserved4[3];
  float rotationRandom[3];    // degrees in the file
  float rotatePlusRandom[3];  // used as stored
  float scale[3];
  float reserved5[3];
  float scalePlus[3];
  float scaleMult[3];
  float scaleRandom[3];
  float speed[3];
  float reserved6[3];
  float speedPlus[3];
  float speedMult[3];
  float speedRandom[3];
  float color[4];  // 0..255 in the file
  float reserved7[4];
  float colorPlus[4];  // 0..255 in the file
  float colorMult[4];
  float colorRandom[4];  // 0..255 in the file
  float color2[4];
  float reserved8[4];
  float color2Plus[4];
  float color2Mult[4];
  float color2Random[4];
  float len;
  float reserved9;
  float lenPlus;
  float lenMult;
  float lenRandom;
  float angle[3];  // degrees in the file
  float reserved10[3];
  float anglePlus[3];  // degrees in the file
  float angLenMult[3];
  float angleRandom[3];     // degrees in the file
  float anglePlusRandom[3];  // used as stored
  std::int32_t blendKind;
  std::int32_t followFrames;
  float textureSpeed;  // colour track
  std::int32_t physicsEnable;
  float physicsGravity, physicsRadius, physicsRepellent, physicsFriction;
  float physicsRotateRate;
  float physicsPlaneY;
  float physicsTerminalVelocity;
  std::uint32_t distanceFlags;
  float distanceStart, distanceRange, distanceMaxFactor;
  std::int32_t lifeRandom;
  std::int32_t emitIntervalRandom;
  float emitterSpeed;
  std::uint32_t reserved11[4];
  float paramOverride[4];  // replaces the effect-wide values with flag1 bit 14
  std::uint32_t reserved12[2];
  float emitCountScale;
  float normalAlphaMin;
  float normalAlphaMax;
  std::int32_t fitAngleFront;  // used only with flag1 bit 47
  std::int32_t fitAngleView;
  float normalAlphaStrength;
  float directionalLighting;
  float shCoef;  // 0: the render configuration's "EffectSHCoef"
  std::int32_t substepLimit;
  float gradColor0[4];
  float gradColor1[4];
  float gradColor2[4];
  float gradColorMid;
  float gradAlpha[3];
  float gradAlphaMid;
  std::int32_t dataSize;     // GPU particle capacity
  std::int32_t gradSamples;  // width of the GPU graph textures
  float fogCoef;             // 0: the render configuration's "EffectFogCoef"
  std::uint32_t reserved13;
  float textureSpeedModel;
  float textureSpeedAlpha;
  float textureSpeedDistortion;
  float lifeScale;
  float emitIntervalScale;
  float directionalLightCoef;
  std::uint32_t reserved14;

  bool flag1Bit(std::uint32_t bit) const { return ((flag1 >> bit) & 1u) != 0; }
  bool flag2Bit(std::uint32_t bit) const { return ((flag2 >> bit) & 1u) != 0; }
};
static_assert(sizeof(NB_EPM) == 920);
static_assert(__builtin_offsetof(NB_EPM, flag1) == 48 && __builtin_offsetof(NB_EPM, positionRandomMode) == 92);
static_assert(__builtin_offsetof(NB_EPM, angleRandomMode) == 140 && __builtin_offsetof(NB_EPM, position) == 156);
static_assert(__builtin_offsetof(NB_EPM, emitterVelocity) == 180 && __builtin_offsetof(NB_EPM, rotation) == 216);
static_assert(__builtin_offsetof(NB_EPM, rotatePlus) == 240 && __builtin_offsetof(NB_EPM, rotationRandom) == 264);
static_assert(__builtin_offsetof(NB_EPM, scale) == 288 && __builtin_offsetof(NB_EPM, scalePlus) == 312);
static_assert(__builtin_offsetof(NB_EPM, speed) == 348 && __builtin_offsetof(NB_EPM, speedRandom) == 396);
static_assert(__builtin_offsetof(NB_EPM, color) == 408 && __builtin_offsetof(NB_EPM, colorPlus) == 440);
static_assert(__builtin_offsetof(NB_EPM, colorRandom) == 472 && __builtin_offsetof(NB_EPM, color2) == 488);
static_assert(__builtin_offsetof(NB_EPM, color2Plus) == 520 && __builtin_offsetof(NB_EPM, color2Random) == 552);
static_assert(__builtin_offsetof(NB_EPM, len) == 568 && __builtin_offsetof(NB_EPM, lenRandom) == 584);
static_assert(__builtin_offsetof(NB_EPM, angle) == 588 && __builtin_offsetof(NB_EPM, anglePlus) == 612);
static_assert(__builtin_offsetof(NB_EPM, angleRandom) == 636 && __builtin_offsetof(NB_EPM, blendKind) == 660);
static_assert(__builtin_offsetof(NB_EPM, distanceFlags) == 704 && __builtin_offsetof(NB_EPM, emitterSpeed) == 728);
static_assert(__builtin_offsetof(NB_EPM, paramOverride) == 748 && __builtin_offsetof(NB_EPM, emitCountScale) == 772);
static_assert(__builtin_offsetof(NB_EPM, substepLimit) == 804 && __builtin_offsetof(NB_EPM, gradColor0) == 808);
static_assert(__builtin_offsetof(NB_EPM, gradColorMid) == 856 && __builtin_offsetof(NB_EPM, gradAlphaMid) == 872);
static_assert(__builtin_offsetof(NB_EPM, dataSize) == 876 && __builtin_offsetof(NB_EPM, fogCoef) == 884);
static_assert(__builtin_offsetof(NB_EPM, textureSpeedModel) == 892 && __builtin_offsetof(NB_EPM, directionalLightCoef) == 912);

// A fixed node offset of an image's model, with a per-particle random range.
struct NB_NODE_OFFSET {
  std::uint32_t imageIndex;
  std::uint32_t node;
  float offset[4];
  float randomRange[4];
};
static_assert(sizeof(NB_NODE_OFFSET) == 40);

// An animated node offset: four graphs (x, y, z, w).
struct NB_NODE_GRAPH {
  std::uint32_t imageIndex;
  std::uint32_t node;
  EFF_GRAPH graph[4];
};
static_assert(sizeof(NB_NODE_GRAPH) == 136);

// The 128-byte header. The offsets at 48 to 104 hold addresses after
// set-up; imageOffset and epmOffset stay offsets.
struct EffFileHeader {
  std::uint32_t fileTag;
  std::uint16_t version;
  std::uint16_t toolVersion;
  std::uint32_t fileSize;
  std::uint32_t imageCount;
  std::uint32_t epmCount;
  std::uint32_t reserved[3];
  std::uint64_t imageOffset;
  std::uint64_t epmOffset;
  std::uint64_t curveFlagsOffset;
  std::uint64_t graphOffset;
  std::uint64_t enabledOffset;
  std::uint32_t nodeOffsetCount;
  std::uint32_t nodeGraphCount;
  std::uint64_t nodeOffsetOffset;
  std::uint64_t nodeGraphOffset;
  std::uint64_t epmExtraOffset;
  std::uint64_t imageSlotOffset;
  float param0;  // near fade distance
  float param1;  // near draw distance
  float param2;  // far fade distance
  float lodStartDistance;
};
static_assert(sizeof(EffFileHeader) == 128);
static_assert(__builtin_offsetof(EffFileHeader, imageOffset) == 32);
static_assert(__builtin_offsetof(EffFileHeader, nodeOffsetCount) == 72);
static_assert(__builtin_offsetof(EffFileHeader, param0) == 112);

// The run-time slot of an image (16 bytes, zero in the file): its textures
// and its model instances, filled by the effect loader.
struct EffImageSlot {
  MultiTexture* textures;
  EffectModelObject** models;  // modelVariantCount instances, or null
};
static_assert(sizeof(EffImageSlot) == 16);

// An effect file as the effect code uses it. The tables point into the file
// image, which the loaded core keeps; gradBuffers and gpuResources are the
// run-time arrays (releaseEffectData frees them).
struct EffectData {
  std::uint32_t epmCount = 0;
  NB_EPM* epms = nullptr;
  std::uint32_t imageCount = 0;
  NB_IMAGE* images = nullptr;
  std::uint32_t nodeOffsetCount = 0;
  std::uint32_t nodeGraphCount = 0;
  std::uint32_t* curveFlags = nullptr;  // per EPM: which graphs are animated
  EPM_GRAPH_POINT* graphs = nullptr;    // one block per EPM
  NB_NODE_OFFSET* nodeOffsets = nullptr;
  NB_NODE_GRAPH* nodeGraphs = nullptr;
  std::int32_t* epmEnabled = nullptr;  // per EPM: 0 or 1
  std::uint32_t* epmExtra = nullptr;   // per EPM: channels that keep their value
  EffImageSlot* imageSlots = nullptr;
  effect::GradBufferArray* gradBuffers = nullptr;  // one per EPM
  effect::EPMGPUResource* gpuResources = nullptr;  // one per EPM; null until the effect is ready
  float param0 = 0.0f;
  float param1 = 0.0f;
  float param2 = 0.0f;
  float lodStartDistance = 0.0f;
  std::uint32_t durationFrames = 0;  // 0: endless
  std::uint32_t version = 0;
  const char* path = nullptr;  // the core's path, for messages

  // The effect's length in frames with the emission capped at emitCap frames
  // (0: no cap); 0 means endless, 1 without EPMs or without an enabled one.
  std::uint32_t getDuration(std::uint32_t emitCap) const;
  // The graph slot (0..55) of EPM epmIndex; both must be in range.
  const EFF_GRAPH& graph(std::uint32_t epmIndex, std::uint32_t slot) const {
    return graphs[epmIndex].graph[slot];
  }
  bool curveBit(std::uint32_t epmIndex, std::uint32_t bit) const { return ((curveFlags[epmIndex] >> bit) & 1u) != 0; }
};

// Set-up of the file image of size bytes (the buffer the loader read) into
// data. False, with notices as below, the image untouched and data as it
// was, when:
// - the image is null or shorter than its header;
// - the version is 0x0026 or below ("[Eff] Error: too old eff version!  ver:%08x  %s\n",
//   without a path "...ver:%08x\n");
// - the version is not 0x0066 (older images go through the upgrade chain
//   first; 0x0036 and below also get "[Eff] Warning: old eff version!  ...");
// - fileSize is below 128 or above size, a table or a graph's points lie
//   outside fileSize or off their alignment (8 bytes for the records holding
//   64-bit words, 4 for the others), an emitter or node record names an
//   image at or above imageCount, or a name field has no NUL;
// - the image was set up already;
// - the gradient array cannot be allocated.
// Otherwise relocates the offsets, clears the image slots (run-time
// pointers, whatever the file holds there), converts rotations and angles (degrees
// to radians by 2pi/360 with 2pi the float 6.2831855) and colours (/255),
// creates the gradient textures of the EPMs with flag1 bit 55, and fills
// data (gpuResources null). path is used only in messages.
bool buildEffectData(std::uint8_t* image, std::uint64_t size, EffectData& data, const char* path);

// Releases the run-time arrays of data (gradient textures, GPU resources)
// and clears their pointers. The tables belong to the file image.
void releaseEffectData(EffectData& data);

// Multiplies the three components of v by 2pi/360 in place.
void degreesToRadians(float v[3]);

}  // namespace ovn
