// The ".sa" files: reading scene-look records from their JSON text, and the
// colour conversions the sets use.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/load/loader.h"
#include "engine/core/tagged_object.h"
#include "engine/core/value_packing.h"
#include "engine/render/resource/texture.h"
#include "game/stage/scene_effect_area.h"

namespace vask {
namespace {

using ovn::JsonArray;
using ovn::JsonElement;
using ovn::JsonObject;
using ovn::math::Vector4;

// Room for a .sa request path and for a texture file name.
constexpr std::size_t kSceneFilePathCapacity = 128;
constexpr std::size_t kTextureNameCapacity = 256;

// The format must take exactly one string. A message longer than 255 characters is cut by
// snprintf, and without an ErrorMessage instance the notice is dropped, so callers can't rely on
// it as their only failure signal.
void notice(const char* format, const char* text) {
  ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
  if (!errors) return;
  char line[256];
  std::snprintf(line, sizeof line, format, text);
  errors->add(line, false, false);
}

// A missing key and a value that is not an object both give null, so a malformed group is skipped
// just like an absent one and its fields keep their values.
const JsonObject* member(const JsonObject& object, const char* key) {
  const JsonElement* value = object.getMember(key);
  return value ? value->asObject() : nullptr;
}

// Like readFloat, this leaves the field alone when the key is missing or holds another type. That
// lets one record be read over another: an area overrides only the keys it names.
void readBool(const JsonObject& group, const char* key, bool& field) {
  const JsonElement* value = group.getMember(key);
  if (value && value->type() == JsonElement::kBool) field = value->getBool();
}

void readFloat(const JsonObject& group, const char* key, float& field) {
  const JsonElement* value = group.getMember(key);
  if (value && value->type() == JsonElement::kNumber) field = value->getFloat();
}

// A number written as an integer; one written with a fraction reads as 0.
void readInt(const JsonObject& group, const char* key, std::int32_t& field) {
  const JsonElement* value = group.getMember(key);
  if (!value || value->type() != JsonElement::kNumber) return;
  // The kNumber test above is what permits this downcast. Unlike a missing key, a fractional
  // number does write the field: 2.5 stores 0 and does not keep the old value.
  const auto* number = static_cast<const ovn::JsonValue*>(value);
  field = number->isInteger() ? static_cast<std::int32_t>(number->intValue()) : 0;
}

// Members "x", "y" (and "z" for vectors) of an object; w is left as it was.
void readXyz(const JsonObject& group, const char* key, float* xyz, int count) {
  const JsonObject* object = member(group, key);
  if (!object) return;
  static constexpr const char* kAxes[] = {"x", "y", "z"};
  for (int i = 0; i < count; ++i) readFloat(*object, kAxes[i], xyz[i]);
}

void readVector(const JsonObject& group, const char* key, Vector4& v) {
  // The copy starts from the present axes, so an axis the object omits survives. With v at (1, 2,
  // 3), an object holding only "y": 5 gives (1, 5, 3).
  float xyz[3] = {v.x, v.y, v.z};
  readXyz(group, key, xyz, 3);
  v.x = xyz[0];
  v.y = xyz[1];
  v.z = xyz[2];
}

void normalizeWhenLong(Vector4& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A near-zero vector stays as it is, since dividing by its length would give infinities or NaN.
  if (length > 1e-6f) {
    v.x /= length;
    v.y /= length;
    v.z /= length;
  }
}

// A colour key read with readColor; its alpha then becomes 1.
void readColorKey(const JsonObject& group, const char* key, bool hsv, Vector4& field) {
  const JsonElement* value = group.getMember(key);
  // Only an object reaches readColor, so a missing or mistyped key keeps the old colour. An empty
  // or unrecognised object does replace it, with black.
  if (!value || !value->asObject()) return;
  field = SceneEffectArea::readColor(value, hsv);
  field.w = 1.0f;
}

// A missing channel reads as 0 and not as the field's earlier value, so a colour is replaced as a
// whole: {"r": 1} means (1, 0, 0).
float channel(const JsonObject& color, const char* key) {
  const JsonElement* value = color.getMember(key);
  return value ? value->getFloat() : 0.0f;
}

// A texture (allocation tag debugName) loading name + extension; null for
// an empty name, and for one that does not fit its 256 characters, which is
// refused with a notice, never cut.
ovn::Texture* loadTexture(std::string_view name, const char* extension, const char* debugName) {
  if (name.empty()) return nullptr;
  char path[kTextureNameCapacity];
  const std::size_t extensionLength = std::strlen(extension);
  // The comparison keeps one byte for the terminator. With a four-character extension such as
  // ".dds", a name of 251 characters fits (255 and the terminator) and one of 252 is refused.
  if (name.size() + extensionLength >= sizeof path) {
    // The name is a view without a guaranteed terminator, hence the string copy. The limit of 200
    // characters keeps the whole notice within notice's 256-byte line.
    notice("[ERROR]SceneEffectArea texture name too long : %.200s", std::string(name).c_str());
    return nullptr;
  }
  std::memcpy(path, name.data(), name.size());
  // The extra byte copies the extension's terminator, which ends the joined path.
  std::memcpy(path + name.size(), extension, extensionLength + 1);
  ovn::Texture* texture = ovn::memory::createTagged<ovn::Texture>(debugName, ovn::memory::getHeap(0));
  if (texture) texture->load(path, 0, 1);
  return texture;
}

}  // namespace

// ---- Colour objects ----

Vector4 SceneEffectArea::readColor(const JsonElement* color, bool convert) {
  const JsonObject* object = color ? color->asObject() : nullptr;
  if (!object || object->count() == 0) return Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  // The first member alone decides the form, so member order in the file matters: an object that
  // begins with "g" gives black even if "r" follows.
  const std::string_view first = object->members()[0].key.value();
  if (first == "r") {
    const Vector4 rgb{channel(*object, "r"), channel(*object, "g"), channel(*object, "b"), 1.0f};
    // rgbToHsv takes the value before clamping, so bright colours survive: {"r": 2} becomes hue 0,
    // saturation 1, value 2. Hue and saturation come from channels clamped to 1 and rounded to
    // hundredths.
    return convert ? rgbToHsv(rgb) : rgb;
  }
  if (first == "h") return Vector4{channel(*object, "h"), channel(*object, "s"), channel(*object, "v"), 1.0f};
  if (first == "y") return Vector4{channel(*object, "y"), channel(*object, "cb"), channel(*object, "cr"), 1.0f};
  return Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

// ---- Files ----

void SceneEffectArea::loadSceneEffectFile(ovn::LH_Json& handle, const char* name) {
  char resolved[ovn::Loader::kPathCapacity];
  // The name is resolved into the loader's larger buffer first and measured afterwards, so the
  // 128-character limit applies to the resolved path and not to the name passed in.
  if (!name || !ovn::Loader::resolvePath(resolved, name) || std::strlen(resolved) >= kSceneFilePathCapacity) {
    notice("[ERROR]SceneEffectArea path too long : %s", name ? name : "(NULL)");
    handle.release(false);
    return;
  }
  char path[kSceneFilePathCapacity];
  std::strcpy(path, resolved);
  const ovn::WindowSettings* settings = ovn::WindowSettings::getInstance();
  if (settings && settings->getLowQualityModelInEffect()) {
    if (char* sa = std::strstr(path, ".sa")) {
      // ".sa" becomes "_sd.sa": three more characters, and what followed.
      const std::size_t tail = std::strlen(sa + 3);
      // The test covers the text before ".sa", the six new characters and the tail, with one byte
      // left for the terminator. A 124-character path ending in ".sa" becomes 127 and fits; one of
      // 125 is refused.
      if (static_cast<std::size_t>(sa - path) + 6 + tail >= sizeof path) {
        notice("[ERROR]SceneEffectArea path too long : %s", name);
        handle.release(false);
        return;
      }
      // The tail and its terminator move first, because the six characters written next would
      // overwrite the tail's start. The two ranges can overlap, so memmove is required.
      std::memmove(sa + 6, sa + 3, tail + 1);
      std::memcpy(sa, "_sd.sa", 6);
    }
  }
  handle.load(path, 1);
}

bool SceneEffectArea::parseSceneEffectFile(ovn::LH_Json& handle, SceneEffectParam& target) {
  const JsonElement* rootElement = handle.root();
  const JsonObject* root = rootElement ? rootElement->asObject() : nullptr;
  // On this path the handle is not released; it stays with the caller as it was.
  if (!root) return false;
  // The two records are alternatives and are not merged: when the "_ps4" one exists, the plain one
  // is not read at all.
  const JsonObject* record = member(*root, "default_scene_effect_ps4");
  if (!record) record = member(*root, "default_scene_effect");
  if (record) parseSceneEffect(*record, target);
  const JsonElement* areas = root->getMember("areas");
  // This must follow the default record, because parseAreas copies base set 0 as the starting
  // point of the areas, and a stage file's target is that set. Without an "areas" array the
  // existing area list stays.
  if (areas && areas->asArray()) parseAreas(*areas->asArray());
  // Released last, since root, record and areas all point into the handle's document.
  handle.release(false);
  return true;
}

void SceneEffectArea::parseAreas(const JsonArray& list) {
  // Entries that go, or get a record read over them, give their textures up.
  for (std::uint32_t i = list.count(); i < areas_.count(); ++i) releaseSetTextures(areas_[i].set);
  areas_.resize(list.count());
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    SceneEffectAreaEntry& entry = areas_[i];
    entry.inside = false;
    entry.measure = 2.0f;
    entry.blendSeconds = 1.0f;
    const JsonElement* area = list.getItem(i);
    // A malformed area still occupies its slot, so entry i stays the file's area i and later
    // indices do not shift.
    if (!area || !area->asObject()) continue;
    const JsonObject* record = member(*area->asObject(), "scene_effect_ps4");
    if (!record) record = member(*area->asObject(), "scene_effect");
    if (!record) continue;
    // An area starts from the file's default record, without its textures.
    releaseSetTextures(entry.set);
    entry.set = baseSets_[0];
    // The copy above also copied base set 0's texture pointers. They are cleared before parsing
    // because parseSceneEffect begins by queueing the set's textures for release, which would
    // otherwise release those base set 0 still uses. An area whose record names no texture
    // therefore ends with none.
    entry.set.lut = nullptr;
    entry.set.fogIbl = nullptr;
    entry.set.specularIbl = nullptr;
    parseSceneEffect(*record, entry.set);
  }
}

void SceneEffectArea::parseSceneEffect(const JsonObject& record, SceneEffectParam& set) {
  releaseSetTextures(set);
  // A texture of a key: created and loading when the set has none of that
  // kind.
  auto readTexture = [](const JsonObject& group, const char* key, const char* debugName, const char* extension,
                        ovn::Texture*& field) {
    const JsonElement* value = group.getMember(key);
    // Since the set's pointers were cleared on entry, a field is filled here only by this record.
    // Textures thus differ from other values: a key left out means no texture, not the previous
    // one.
    if (value && !field) field = loadTexture(value->getString(), extension, debugName);
  };

  if (const JsonObject* g = member(record, "bloom")) {
    readBool(*g, "enable", set.bloomEnable);
    readFloat(*g, "weight", set.bloomWeight);
    readFloat(*g, "thershold", set.bloomThreshold);
    readFloat(*g, "scale", set.bloomScale);
    readBool(*g, "gauss_enable", set.gaussEnable);
    readFloat(*g, "gauss_variance", set.gaussVariance);
  }
  if (const JsonObject* g = member(record, "godray")) {
    readBool(*g, "enable", set.godrayEnable);
    readFloat(*g, "weight", set.godrayWeight);
    readFloat(*g, "scale", set.godrayScale);
    readColorKey(*g, "color", true, set.godrayColor);
    readVector(*g, "dir", set.godrayDir);
  }
  if (const JsonObject* g = member(record, "sslr")) readColorKey(*g, "base_color", true, set.sslrBaseColor);
  if (const JsonObject* g = member(record, "exposure")) {
    readBool(*g, "auto", set.autoExposure);
    readFloat(*g, "exposure", set.exposure);
    readFloat(*g, "speed", set.exposureSpeed);
    readXyz(*g, "limit", set.exposureLimit, 2);
  }
  if (const JsonObject* g = member(record, "color_setting")) {
    readBool(*g, "enable", set.colorSettingEnable);
    readBool(*g, "color_filter_enable", set.colorFilterEnable);
    readColorKey(*g, "color_filter", true, set.colorFilter);
    readBool(*g, "mtx_enable", set.colorMtxEnable);
    // The matrix rows and the YCbCr values are coefficients, so they are read without the HSV
    // conversion that the real colours get.
    readColorKey(*g, "cmtx_r_to_rgb", false, set.cmtxRToRgb);
    readColorKey(*g, "cmtx_g_to_rgb", false, set.cmtxGToRgb);
    readColorKey(*g, "cmtx_b_to_rgb", false, set.cmtxBToRgb);
    readColorKey(*g, "add_color", true, set.addColor);
    readColorKey(*g, "ycbcr_multi", false, set.ycbcrMulti);
    readColorKey(*g, "ycbcr_add", false, set.ycbcrAdd);
    readTexture(*g, "lut_name", "Color Grading LUT", ".dds", set.lut);
    readFloat(*g, "lut_weight", set.lutWeight);
  }
  if (const JsonObject* g = member(record, "damage")) {
    readBool(*g, "enable", set.damageEnable);
    readFloat(*g, "weight", set.damageWeight);
    readXyz(*g, "param", set.damageParam, 2);
    // "color1" wins when both keys exist; "color" is only the fallback.
    const JsonElement* color = g->getMember("color1");
    if (!color) color = g->getMember("color");
    if (color && color->asObject()) {
      // readColor is called directly because readColorKey would force the alpha to 1, and this
      // colour may carry its own.
      set.damageColor = readColor(color, true);
      // Its alpha is the member "a"; without one the colour keeps alpha 1.
      if (const JsonElement* a = color->getMember("a")) set.damageColor.w = a->getFloat();
    }
  }
  if (const JsonObject* g = member(record, "ezdof")) {
    readBool(*g, "enable", set.dofEnable);
    readBool(*g, "with_effect", set.dofWithEffect);
    readBool(*g, "lite_mode", set.dofLiteMode);
    readInt(*g, "near_tex_lv", set.dofNearTexLv);
    readInt(*g, "far_tex_lv", set.dofFarTexLv);
    readFloat(*g, "blur_power", set.dofBlurPower);
    readFloat(*g, "near", set.dofNear);
    readFloat(*g, "focal", set.dofFocal);
    readFloat(*g, "focal_range", set.dofFocalRange);
    readFloat(*g, "far", set.dofFar);
  }
  if (const JsonObject* g = member(record, "sky")) {
    readFloat(*g, "fog_bias", set.skyFogBias);
    readColorKey(*g, "color", true, set.skyColor);
  }
  if (const JsonObject* g = member(record, "fog")) {
    readColorKey(*g, "color", true, set.fogColor);
    readFloat(*g, "density", set.fogDensity);
    readTexture(*g, "ibl_name", "Fog IBL", ".mds", set.fogIbl);
  }
  if (const JsonObject* g = member(record, "color_balance")) {
    readFloat(*g, "whiteness", set.whiteness);
    readFloat(*g, "max_luminance", set.maxLuminance);
    readFloat(*g, "illum_bias", set.illumBias);
    readFloat(*g, "illum_blend", set.illumBlend);
    readColorKey(*g, "chara_color", true, set.charaColor);
    readColorKey(*g, "bg_color", true, set.bgColor);
  }
  if (const JsonObject* g = member(record, "light")) {
    readFloat(*g, "sh_light_power", set.shLightPower);
    // "ibl_intensity" sets both; the specific keys, read after it, win.
    readFloat(*g, "ibl_intensity", set.iblIntensityBg);
    // For example, "ibl_intensity": 0.8 with "ibl_intensity_chara": 0.5 gives the background 0.8
    // and the characters 0.5.
    readFloat(*g, "ibl_intensity", set.iblIntensityChara);
    readFloat(*g, "ibl_intensity_bg", set.iblIntensityBg);
    readFloat(*g, "ibl_intensity_chara", set.iblIntensityChara);
    readFloat(*g, "skin_light_intensity", set.skinLightIntensity);
    readVector(*g, "directional_light_dir", set.lightDir);
    readColorKey(*g, "directional_light_color", true, set.lightColor);
    readColorKey(*g, "shadow_color", true, set.shadowColor);
    // Unlike the other keys, a missing "shadow_slices" does not keep its value: any "light" group
    // resets it to 3 first. An area with such a group does not inherit the default record's count.
    set.shadowSlices = 3;
    readInt(*g, "shadow_slices", set.shadowSlices);
    readFloat(*g, "aperture", set.aperture);
    readTexture(*g, "specularibl", "Specular IBL", ".mds", set.specularIbl);
  }
  if (const JsonObject* g = member(record, "edge_bloom")) readColorKey(*g, "color", true, set.edgeBloomColor);
  if (const JsonObject* g = member(record, "wind")) {
    readFloat(*g, "wind_curve_offset_intensity_min", set.windCurveOffsetMin);
    readFloat(*g, "wind_curve_offset_intensity_max", set.windCurveOffsetMax);
    readFloat(*g, "wind_curve_offset_intensity_cycle", set.windCurveOffsetCycle);
    readFloat(*g, "wind_wave_intensity_min", set.windWaveMin);
    readFloat(*g, "wind_wave_intensity_max", set.windWaveMax);
    readFloat(*g, "wind_wave_intensity_cycle", set.windWaveCycle);
    // The vector is normalised only when the file gives it, after omitted axes have been filled
    // from the old direction. An object with x 3, y 0, z 4 gives (0.6, 0, 0.8).
    if (g->getMember("wind_direction1")) {
      readVector(*g, "wind_direction1", set.windDirection1);
      normalizeWhenLong(set.windDirection1);
    }
    if (g->getMember("wind_direction2")) {
      readVector(*g, "wind_direction2", set.windDirection2);
      normalizeWhenLong(set.windDirection2);
    }
    readFloat(*g, "wind_direction_cycle", set.windDirectionCycle);
  }
}

// ---- Textures ----

void SceneEffectArea::releaseSetTextures(SceneEffectParam& set) {
  // The textures are queued and not destroyed here, so they outlive this call by some swaps. Only
  // this set's pointers are cleared; a copy of the set, such as current_, keeps the old ones until
  // it is overwritten.
  for (ovn::Texture** field : {&set.lut, &set.fogIbl, &set.specularIbl}) {
    if (*field) queueRelease(*field);
    *field = nullptr;
  }
}

void SceneEffectArea::setBaseTextureByKey(const char* key, const char* name) {
  // A pointer to member lets the chosen kind be replaced in base set 0 and in the current set by
  // the same code below.
  ovn::Texture* SceneEffectParam::*field = nullptr;
  const char* debugName = nullptr;
  const char* extension = ".mds";
  if (!key || !name) return;
  if (std::strcmp(key, "LUT_Name") == 0) {
    field = &SceneEffectParam::lut;
    debugName = "Color Grading LUT";
    extension = ".dds";
  } else if (std::strcmp(key, "IBL_Name") == 0) {
    field = &SceneEffectParam::fogIbl;
    debugName = "Fog IBL";
  } else if (std::strcmp(key, "SpecularIBL") == 0) {
    field = &SceneEffectParam::specularIbl;
    debugName = "Speculer IBL";
  } else {
    // An unknown key returns before anything is queued, so both sets stay unchanged.
    return;
  }
  queueRelease(baseSets_[0].*field);
  // The name comes without its extension. An empty or overlong name yields null, which leaves both
  // sets without this texture, as the old one is already queued.
  ovn::Texture* texture = loadTexture(name, extension, debugName);
  baseSets_[0].*field = texture;
  // Both sets share the one texture. Leaving current_ alone would keep it pointing at the texture
  // just queued for release.
  current_.*field = texture;
  dirty_ = true;
}

}  // namespace vask
