/*
 * Assembles scene-effect JSON by joining strings, with no JSON library and no escaping. One
 * function turns a seed into a complete record. The other places finished record texts, unchanged,
 * under a default key and into an optional array of areas. The two meet only through that text, so
 * a caller can pass a hand-made record in place of a generated one. Small helpers format numbers
 * and colour or vector objects, and nothing is kept between calls.
 */
#include "tests/support/scene_effect_writer.h"

#include "tests/support/number_text.h"

namespace ovn::test {
namespace {

std::string sceneEffectWriterNumber(float value) { return numberText(value); }

std::string rgb(float r, float g, float b) {
  return "{\"r\": " + sceneEffectWriterNumber(r) + ", \"g\": " + sceneEffectWriterNumber(g) +
         ", \"b\": " + sceneEffectWriterNumber(b) + "}";
}

std::string xyz(float x, float y, float z) {
  return "{\"x\": " + sceneEffectWriterNumber(x) + ", \"y\": " + sceneEffectWriterNumber(y) +
         ", \"z\": " + sceneEffectWriterNumber(z) + "}";
}

}  // namespace

std::string sceneEffectRecord(std::uint32_t seed) {
  // The offset is at least 0 and below 1, and repeats every 97 seeds: seed 48 gives about 0.495,
  // while seeds 0 and 97 both give 0 and therefore identical records.
  const float s = static_cast<float>(seed % 97) / 97.0f;
  // Shifts a base value by the seed's offset, so with seed 48 a base of 1.5 is written as roughly
  // 1.995. Values written without f or s are the same for every seed.
  const auto f = [s](float base) { return sceneEffectWriterNumber(base + s); };
  std::string t = "{";
  t += "\"bloom\": {\"enable\": true, \"weight\": " + f(1.0f) + ", \"thershold\": " + f(0.2f) + ", \"scale\": " +
       f(1.5f) + ", \"gauss_enable\": false, \"gauss_variance\": " + f(4.0f) + "},\n";
  t += "\"godray\": {\"enable\": true, \"weight\": " + f(0.1f) + ", \"scale\": " + f(1.0f) + ", \"color\": " +
       rgb(1.0f, 0.8f, s) + ", \"dir\": " + xyz(0.0f, 1.0f, s) + "},\n";
  t += "\"sslr\": {\"base_color\": " + rgb(0.1f, 0.1f, 0.1f) + "},\n";
  t += "\"exposure\": {\"auto\": false, \"exposure\": " + f(1.0f) + ", \"speed\": " + f(0.5f) +
       ", \"limit\": {\"x\": 0.1, \"y\": 8.0}},\n";
  // The three matrix rows stay the identity for every seed; in this group only the blue of
  // add_color and lut_weight vary.
  t += "\"color_setting\": {\"enable\": true, \"color_filter_enable\": true, \"color_filter\": " + rgb(1.0f, 0.9f, 0.8f) +
       ", \"mtx_enable\": true, \"cmtx_r_to_rgb\": " + rgb(1.0f, 0.0f, 0.0f) + ", \"cmtx_g_to_rgb\": " +
       rgb(0.0f, 1.0f, 0.0f) + ", \"cmtx_b_to_rgb\": " + rgb(0.0f, 0.0f, 1.0f) + ", \"add_color\": " +
       rgb(0.0f, 0.0f, s) + ", \"ycbcr_multi\": {\"y\": 1.0, \"cb\": 1.0, \"cr\": 1.0}, \"ycbcr_add\": " +
       "{\"y\": 0.0, \"cb\": 0.0, \"cr\": 0.0}, \"lut_weight\": " + f(0.5f) + "},\n";
  t += "\"damage\": {\"enable\": false, \"weight\": " + f(0.5f) + ", \"param\": {\"x\": 0.0, \"y\": 0.7}, \"color1\": " +
       "{\"r\": 0.5, \"g\": 0.0, \"b\": 0.0, \"a\": 0.8}},\n";
  // One offset is added to all the distances, so near < focal < far holds for every seed: 2, 50
  // and 500 move together by less than 1.
  t += "\"ezdof\": {\"enable\": true, \"with_effect\": false, \"lite_mode\": true, \"near_tex_lv\": 1, \"far_tex_lv\": 2, "
       "\"blur_power\": " + f(1.0f) + ", \"near\": " + f(2.0f) + ", \"focal\": " + f(50.0f) + ", \"focal_range\": " +
       f(10.0f) + ", \"far\": " + f(500.0f) + "},\n";
  t += "\"sky\": {\"fog_bias\": " + f(1.0f) + ", \"color\": " + rgb(0.5f, 0.7f, 1.0f) + "},\n";
  t += "\"fog\": {\"color\": " + rgb(0.8f, 0.8f, 0.9f) + ", \"density\": " + f(0.01f) + "},\n";
  t += "\"color_balance\": {\"whiteness\": " + f(1.0f) + ", \"max_luminance\": " + f(1.0f) + ", \"illum_bias\": " +
       f(1.0f) + ", \"illum_blend\": " + f(0.5f) + ", \"chara_color\": {\"h\": 30.0, \"s\": 0.2, \"v\": 1.0}, " +
       "\"bg_color\": " + rgb(1.0f, 1.0f, 1.0f) + "},\n";
  t += "\"light\": {\"sh_light_power\": " + f(1.0f) + ", \"ibl_intensity\": " + f(1.0f) +
       ", \"skin_light_intensity\": " + f(0.3f) + ", \"directional_light_dir\": " + xyz(-0.3f, -0.9f, -0.3f) +
       ", \"directional_light_color\": " + rgb(1.0f, 0.95f, 0.9f) + ", \"shadow_color\": " + rgb(0.3f, 0.3f, 0.4f) +
       ", \"shadow_slices\": 3, \"aperture\": " + f(40.0f) + "},\n";
  t += "\"edge_bloom\": {\"color\": " + rgb(0.3f, 0.5f, 1.0f) + "},\n";
  // The last group ends without a comma, since the record's closing brace follows it.
  t += "\"wind\": {\"wind_curve_offset_intensity_min\": 0.1, \"wind_curve_offset_intensity_max\": 0.3, "
       "\"wind_curve_offset_intensity_cycle\": 1.5, \"wind_wave_intensity_min\": 0.05, \"wind_wave_intensity_max\": 0.2, "
       "\"wind_wave_intensity_cycle\": 0.5, \"wind_direction1\": " + xyz(1.0f, -0.2f, 0.0f) + ", \"wind_direction2\": " +
       xyz(0.8f, -0.2f, 0.2f) + ", \"wind_direction_cycle\": " + f(2.0f) + "}";
  t += "}";
  return t;
}

std::string sceneEffectFile(const std::string& defaultRecord, const std::vector<std::string>& areaRecords,
                            const char* defaultKey) {
  // The record goes in verbatim and must itself be a JSON value; an empty text would leave the key
  // without one.
  std::string t = "{\"" + std::string(defaultKey) + "\": " + defaultRecord;
  if (!areaRecords.empty()) {
    t += ",\n\"areas\": [";
    for (std::size_t i = 0; i < areaRecords.size(); ++i) {
      if (i) t += ",\n";
      // Areas are named by position, so the records {"", r} give area0 with a name alone and area1
      // with the record r.
      t += "{\"name\": \"area" + std::to_string(i) + "\"";
      if (!areaRecords[i].empty()) t += ", \"scene_effect_ps4\": " + areaRecords[i];
      t += "}";
    }
    t += "]";
  }
  t += "}\n";
  return t;
}

}  // namespace ovn::test
