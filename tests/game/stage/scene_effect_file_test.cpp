// The ".sa" files: which record a file's default is, how colours, integers
// and the light group read, the area list, the low-quality "_sd.sa" name,
// names that do not fit, and the colour conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/app/window_settings.h"
#include "engine/core/json.h"
#include "game/stage/scene_effect_area.h"
#include "tests/game/stage/scene_look_fixture.h"
#include "tests/support/error_notice.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

class SceneEffectFileTest : public SceneLookTest {
protected:
  // Loads text as "f.sa" and parses it into set; the parse result.
  bool parse(const std::string& text, SceneEffectParam& set) {
    addText("f.sa", text);
    ovn::LH_Json handle;
    area_->loadSceneEffectFile(handle, "f.sa");
    settle();
    return area_->parseSceneEffectFile(handle, set);
  }
  void SetUp() override {
    SceneLookTest::SetUp();
    area_ = makeArea();
    ASSERT_NE(area_, nullptr);
  }
  SceneEffectArea* area_ = nullptr;
};

void expectVector(const Vector4& v, float x, float y, float z, float w) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
  EXPECT_NEAR(v.w, w, 1e-5f);
}

TEST_F(SceneEffectFileTest, RecordsColoursIntegersAndTheLightGroupRead) {
  // "default_scene_effect_ps4" wins wherever it stands.
  SceneEffectParam set;
  ASSERT_TRUE(parse(R"({"default_scene_effect_ps4": {"bloom": {"weight": 7.0}},
                        "default_scene_effect": {"bloom": {"weight": 3.0, "scale": 9.0}}})",
                    set));
  EXPECT_EQ(set.bloomWeight, 7.0f);
  EXPECT_EQ(set.bloomScale, 2.0f);

  set = SceneEffectParam{};
  set.shadowSlices = 5;
  ASSERT_TRUE(parse(R"({"default_scene_effect": {
      "godray": {"color": {"r": 2.0, "g": 1.0, "b": 0.5}},
      "sky": {"color": {"g": 1.0, "r": 1.0, "b": 1.0}},
      "fog": {"color": {"h": 30.0, "s": 0.5, "v": 1.0}},
      "color_setting": {"cmtx_r_to_rgb": {"r": 0.5, "g": 0.25, "b": 2.0}, "ycbcr_add": {"y": 0.1, "cb": 0.2, "cr": 0.3}},
      "damage": {"color": {"r": 1.0, "g": 0.0, "b": 0.0, "a": 0.25}},
      "ezdof": {"near_tex_lv": 2, "far_tex_lv": 4.0},
      "light": {}}})",
                    set));
  expectVector(set.godrayColor, 60.0f, 0.5f, 2.0f, 1.0f);  // r clamped to 1 decides the hue; v keeps 2
  expectVector(set.skyColor, 0.0f, 0.0f, 0.0f, 1.0f);      // a first member "g" is no colour form
  expectVector(set.fogColor, 30.0f, 0.5f, 1.0f, 1.0f);
  expectVector(set.cmtxRToRgb, 0.5f, 0.25f, 2.0f, 1.0f);   // matrix rows stay raw
  expectVector(set.ycbcrAdd, 0.1f, 0.2f, 0.3f, 1.0f);
  expectVector(set.damageColor, 0.0f, 1.0f, 1.0f, 0.25f);  // the damage colour keeps its "a"
  EXPECT_EQ(set.dofNearTexLv, 2);
  EXPECT_EQ(set.dofFarTexLv, 0);  // written with a fraction
  EXPECT_EQ(set.shadowSlices, 3);  // an empty light object sets 3

  set = SceneEffectParam{};
  ASSERT_TRUE(parse(R"({"default_scene_effect": {"light": {"ibl_intensity_chara": 2.0, "ibl_intensity": 0.5,
      "shadow_slices": 4.0}, "wind": {"wind_direction1": {"x": 3.0, "y": 0.0, "z": 4.0}}}})",
                    set));
  EXPECT_EQ(set.iblIntensityBg, 0.5f);
  EXPECT_EQ(set.iblIntensityChara, 2.0f);
  EXPECT_EQ(set.shadowSlices, 0);
  expectVector(set.windDirection1, 0.6f, 0.0f, 0.8f, 0.0f);  // normalised, w kept

  // No root object: false, the set unchanged.
  set.bloomWeight = 5.0f;
  EXPECT_FALSE(parse("[1, 2]", set));
  EXPECT_FALSE(parse("not json", set));
  EXPECT_EQ(set.bloomWeight, 5.0f);
}

TEST_F(SceneEffectFileTest, AreasStartFromTheFilesDefaultRecord) {
  SceneEffectParam& base = area_->baseSets_[0];
  ASSERT_TRUE(parse(R"({"default_scene_effect": {"bloom": {"weight": 7.0}},
      "areas": [{"scene_effect": {"bloom": {"scale": 5.0}}},
                {"name": "no record"},
                {"scene_effect_ps4": null, "scene_effect": {"fog": {"density": 0.5}}}]})",
                    base));
  ASSERT_EQ(area_->areas_.count(), 3u);
  EXPECT_EQ(area_->areas_[0].set.bloomWeight, 7.0f);
  EXPECT_EQ(area_->areas_[0].set.bloomScale, 5.0f);
  EXPECT_EQ(area_->areas_[1].set.bloomWeight, 2.9f);  // built-in defaults, not the file's record
  EXPECT_EQ(area_->areas_[2].set.fogDensity, 0.5f);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(area_->areas_[i].measure, 2.0f);
    EXPECT_EQ(area_->areas_[i].blendSeconds, 1.0f);
  }
}

TEST_F(SceneEffectFileTest, LowQualityModelRequestsTheSdFileAndNamesThatDoNotFitAreRefused) {
  // A texture name of 256 characters with its extension is refused; the
  // set has no texture of that kind.
  ovn::test::clearErrorNotices();
  SceneEffectParam set;
  const std::string lut = std::string(252, 'l');
  ASSERT_TRUE(parse(R"({"default_scene_effect": {"color_setting": {"lut_name": ")" + lut + R"("}}})", set));
  EXPECT_EQ(set.lut, nullptr);
  EXPECT_EQ(ovn::test::countErrorNotices("[ERROR]SceneEffectArea texture name too long", true), 1);

  ovn::test::TempDirectory folder;
  ASSERT_TRUE(folder.writeFile("win_config.ini", std::string("LowQualityModel\ton\r\n")));
  const std::string ini = folder.join("win_config.ini");
  ovn::WindowSettings settings(ini.c_str());
  ASSERT_TRUE(settings.getLowQualityModelInEffect());
  ovn::LH_Json handle;
  area_->loadSceneEffectFile(handle, "bg01.sa");
  ASSERT_NE(handle.getPath(), nullptr);
  EXPECT_STREQ(handle.getPath(), "bg01_sd.sa");

  // A path of 127 characters fits its buffer, one of 128 does not: with
  // "_sd" 121 + 6 fit, 122 + 6 do not.
  area_->loadSceneEffectFile(handle, (std::string(121, 'n') + ".sa").c_str());
  ASSERT_NE(handle.getPath(), nullptr);
  EXPECT_EQ(std::string(handle.getPath()), std::string(121, 'n') + "_sd.sa");
  area_->loadSceneEffectFile(handle, (std::string(122, 'n') + ".sa").c_str());
  EXPECT_EQ(handle.core(), nullptr);
  EXPECT_EQ(ovn::test::countErrorNotices("[ERROR]SceneEffectArea path too long", true), 1);
  const std::string longName = std::string(130, 'n') + ".sa";
  area_->loadSceneEffectFile(handle, longName.c_str());
  EXPECT_EQ(handle.core(), nullptr);
  EXPECT_EQ(ovn::test::countErrorNotices("[ERROR]SceneEffectArea path too long", true), 2);
}

TEST_F(SceneEffectFileTest, ColoursConvertAndBlendThroughRgb) {
  struct Case {
    Vector4 hsv;
    Vector4 rgb;
  };
  const Case cases[] = {{{0.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},
                        {{120.0f, 1.0f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.0f, 0.5f}},
                        {{240.0f, 0.5f, 1.0f, 1.0f}, {0.5f, 0.5f, 1.0f, 1.0f}},
                        {{360.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},    // 360 is taken as 0
                        {{-30.0f, 1.0f, 0.75f, 1.0f}, {0.75f, 0.75f, 0.75f, 1.0f}}};  // negative hue: grey
  for (const Case& c : cases) {
    const Vector4 rgb = SceneEffectArea::hsvToRgb(c.hsv);
    expectVector(rgb, c.rgb.x, c.rgb.y, c.rgb.z, c.rgb.w);
  }
  expectVector(SceneEffectArea::rgbToHsv(Vector4{0.5f, 0.5f, 1.0f, 1.0f}), 240.0f, 0.5f, 1.0f, 1.0f);
  // Red to blue meets at purple (RGB 0.5, 0, 0.5), not along the hue circle.
  expectVector(SceneEffectArea::blendColor(Vector4{0.0f, 1.0f, 1.0f, 1.0f}, Vector4{240.0f, 1.0f, 1.0f, 1.0f}, 0.5f),
               300.0f, 1.0f, 0.5f, 1.0f);

  // Four at a time gives exactly the values of one at a time, edge values
  // (hues outside 0..360, channels above 1 and below 0, no saturation)
  // included, and for a count that is no multiple of four.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> hue(-90.0f, 450.0f), unit(-0.5f, 2.5f);
  constexpr std::uint32_t kCount = 63;
  std::vector<Vector4> from(kCount), to(kCount), blended(kCount), rgb(kCount);
  std::vector<const Vector4*> fromPointers, toPointers;
  std::vector<Vector4*> outPointers;
  for (std::uint32_t i = 0; i < kCount; ++i) {
    from[i] = Vector4{hue(random), i % 9 == 0 ? 0.0f : unit(random), unit(random), unit(random)};
    to[i] = Vector4{i % 5 == 0 ? 360.0f : hue(random), unit(random), unit(random), unit(random)};
    fromPointers.push_back(&from[i]);
    toPointers.push_back(&to[i]);
    outPointers.push_back(&blended[i]);
  }
  SceneEffectArea::blendColors(fromPointers.data(), toPointers.data(), outPointers.data(), kCount, 0.3f);
  SceneEffectArea::hsvToRgbColors(fromPointers.data(), rgb.data(), kCount);
  for (std::uint32_t i = 0; i < kCount; ++i) {
    const Vector4 one = SceneEffectArea::blendColor(from[i], to[i], 0.3f);
    EXPECT_EQ(std::memcmp(&one, &blended[i], sizeof one), 0) << i;
    const Vector4 single = SceneEffectArea::hsvToRgb(from[i]);
    EXPECT_EQ(std::memcmp(&single, &rgb[i], sizeof single), 0) << i;
  }
}

}  // namespace
}  // namespace vask::test
