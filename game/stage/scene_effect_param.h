#pragma once
// SceneEffectParam: one complete set of scene-look parameters (bloom, god
// rays, exposure, colour grading, depth of field, sky and fog, colour
// balance, the directional light and shadows, edge bloom and wind), as read
// from a ".sa" file group by group. The member initialisers are the
// built-in defaults.
//
// Colours are four floats. Most are HSV with alpha (hue in degrees, 0 to
// under 360; saturation 0..1; value, which may exceed 1; alpha); the three
// colour-matrix rows and the two YCbCr colours are raw (the file's three
// numbers and 1.0). Vectors are x, y, z, w.
//
// A set owns its three textures; copying a set copies the pointers only.
// The scene-effect task (SceneEffectArea) decides who owns which copy and
// releases textures through its deferred release list.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace ovn {
class Texture;
}

namespace vask {

struct SceneEffectParam {
  using Vector4 = ovn::math::Vector4;

  // bloom
  bool bloomEnable = false;
  float bloomWeight = 2.9f;
  float bloomThreshold = 0.3f;  // "thershold"
  float bloomScale = 2.0f;
  bool gaussEnable = false;
  float gaussVariance = 0.0f;
  // godray
  bool godrayEnable = false;
  float godrayWeight = 0.3f;
  float godrayScale = 1.0f;
  Vector4 godrayColor{1.0f, 1.0f, 1.0f, 1.0f};  // HSV
  Vector4 godrayDir{0.0f, 1.0f, 0.0f, 0.0f};
  // sslr
  Vector4 sslrBaseColor{0.0f, 0.0f, 0.0f, 0.0f};  // HSV
  // exposure
  bool autoExposure = false;  // "auto"
  float exposure = 1.0f;
  float exposureSpeed = 1.0f;
  float exposureLimit[2] = {0.0f, 10.0f};  // minimum, maximum
  // color_setting
  bool colorSettingEnable = true;
  bool colorFilterEnable = false;
  Vector4 colorFilter{0.0f, 0.0f, 1.0f, 1.0f};  // HSV
  bool colorMtxEnable = true;
  Vector4 cmtxRToRgb{1.0f, 0.0f, 0.0f, 1.0f};  // raw rows
  Vector4 cmtxGToRgb{0.0f, 1.0f, 0.0f, 1.0f};
  Vector4 cmtxBToRgb{0.0f, 0.0f, 1.0f, 1.0f};
  Vector4 addColor{0.0f, 0.0f, 0.0f, 1.0f};  // HSV
  Vector4 ycbcrMulti{1.0f, 1.0f, 1.0f, 1.0f};  // raw
  Vector4 ycbcrAdd{0.0f, 0.0f, 0.0f, 1.0f};    // raw
  ovn::Texture* lut = nullptr;                  // "lut_name": "Color Grading LUT"
  float lutWeight = 1.0f;
  // damage
  bool damageEnable = false;
  float damageWeight = 1.0f;
  float damageParam[2] = {0.0f, 0.7f};
  Vector4 damageColor{0.0f, 0.0f, 0.0f, 1.0f};  // HSV, alpha from the file
  // ezdof
  bool dofEnable = false;
  bool dofWithEffect = false;
  bool dofLiteMode = false;
  std::int32_t dofNearTexLv = 0;
  std::int32_t dofFarTexLv = 0;
  float dofBlurPower = 1.0f;
  float dofNear = 1.0f;
  float dofFocal = 100.0f;
  float dofFocalRange = 10.0f;
  float dofFar = 1000.0f;
  // sky
  float skyFogBias = 1.0f;
  Vector4 skyColor{1.0f, 1.0f, 1.0f, 1.0f};  // HSV
  // fog
  Vector4 fogColor{1.0f, 1.0f, 1.0f, 1.0f};  // HSV
  float fogDensity = 0.0f;
  ovn::Texture* fogIbl = nullptr;  // "ibl_name": "Fog IBL"
  // color_balance
  float whiteness = 1.0f;
  float maxLuminance = 1.0f;
  float illumBias = 1.0f;
  float illumBlend = 1.0f;
  Vector4 charaColor{0.0f, 0.0f, 1.0f, 1.0f};  // HSV
  Vector4 bgColor{0.0f, 0.0f, 1.0f, 1.0f};     // HSV
  // light
  float shLightPower = 1.0f;
  float iblIntensityBg = 1.0f;
  float iblIntensityChara = 1.0f;
  float skinLightIntensity = 0.4f;
  Vector4 lightDir{1.0f, 1.0f, 1.0f, 0.0f};    // "directional_light_dir"
  Vector4 lightColor{1.0f, 1.0f, 1.0f, 1.0f};  // "directional_light_color", HSV
  Vector4 shadowColor{0.0f, 0.0f, 0.5f, 0.0f};  // HSV
  std::int32_t shadowSlices = 3;
  float aperture = 30.0f;
  ovn::Texture* specularIbl = nullptr;  // "specularibl": "Specular IBL"
  // edge_bloom
  Vector4 edgeBloomColor{0.3f, 0.5f, 1.0f, 1.0f};  // HSV
  // wind: intensity ranges and their cycles (seconds)
  float windCurveOffsetMin = 0.15f;
  float windCurveOffsetMax = 0.25f;
  float windCurveOffsetCycle = 1.0f;
  float windWaveMin = 0.05f;
  float windWaveMax = 0.15f;
  float windWaveCycle = 0.5f;
  Vector4 windDirection1{1.0f, -0.2f, 0.0f, 0.0f};
  Vector4 windDirection2{0.8f, -0.2f, 0.2f, 0.0f};
  float windDirectionCycle = 2.0f;
};

// A set of a hero's special action or of an event, by id (-1 the common one).
struct SceneEffectSpecialSet {
  std::int32_t id = -1;
  SceneEffectParam set;
};

// One scene-effect area of the stage: its look, whether the camera was
// reported inside it this frame, the smallest measure reported since the
// stage's file was read, and the seconds a blend to it takes.
struct SceneEffectAreaEntry {
  SceneEffectParam set;
  bool inside = false;
  float measure = 2.0f;
  float blendSeconds = 1.0f;
};

// A texture waiting for its release: destroyed when the countdown of swaps
// reaches 0.
struct TextureReleaseEntry {
  std::int32_t countdown = 0;
  ovn::Texture* texture = nullptr;
};

}  // namespace vask
