// Reading a ".sa" file of 50 areas (the JSON document parsed, then the
// default record and every area's record read into sets, as the
// scene-effect task does once a file has loaded) beside rapidjson parsing
// the same text into a DOM and reading the same fields by name.
//
// And the per-frame work: SceneEffectArea::blendSets (every field of a set
// interpolated or switched, twelve colours blended through RGB) and the
// hand-over (the overrides, effects and brightness applied, every value
// written into the render settings and the published values), each beside a
// floor: a plain loop interpolating as many floats, which leaves out the
// colours' conversions to RGB and back, the directions' normalizing, the
// switched fields, and the hand-over's overrides, effects and writes. Its
// target is at most 4. The ratio counters read ours / floor.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/app/task_base.h"
#include "engine/core/json.h"
#include "engine/render/config/render_config.h"
#include "game/stage/scene_effect_area.h"
#include "tests/support/scene_effect_writer.h"

namespace {

using vask::SceneEffectArea;
using vask::SceneEffectParam;

constexpr int kAreas = 50;

// The keys a record holds, by group: what both readers look up.
struct Key {
  const char* group;
  const char* key;
  char kind;  // 'b' bool, 'f' float, 'i' integer, 'c' colour, 'v' vector or pair
};
constexpr Key kKeys[] = {
    {"bloom", "enable", 'b'}, {"bloom", "weight", 'f'}, {"bloom", "thershold", 'f'}, {"bloom", "scale", 'f'},
    {"bloom", "gauss_enable", 'b'}, {"bloom", "gauss_variance", 'f'}, {"godray", "enable", 'b'},
    {"godray", "weight", 'f'}, {"godray", "scale", 'f'}, {"godray", "color", 'c'}, {"godray", "dir", 'v'},
    {"sslr", "base_color", 'c'}, {"exposure", "auto", 'b'}, {"exposure", "exposure", 'f'}, {"exposure", "speed", 'f'},
    {"exposure", "limit", 'v'}, {"color_setting", "enable", 'b'}, {"color_setting", "color_filter_enable", 'b'},
    {"color_setting", "color_filter", 'c'}, {"color_setting", "mtx_enable", 'b'},
    {"color_setting", "cmtx_r_to_rgb", 'c'}, {"color_setting", "cmtx_g_to_rgb", 'c'},
    {"color_setting", "cmtx_b_to_rgb", 'c'}, {"color_setting", "add_color", 'c'}, {"color_setting", "ycbcr_multi", 'c'},
    {"color_setting", "ycbcr_add", 'c'}, {"color_setting", "lut_weight", 'f'}, {"damage", "enable", 'b'},
    {"damage", "weight", 'f'}, {"damage", "param", 'v'}, {"damage", "color1", 'c'}, {"ezdof", "enable", 'b'},
    {"ezdof", "with_effect", 'b'}, {"ezdof", "lite_mode", 'b'}, {"ezdof", "near_tex_lv", 'i'},
    {"ezdof", "far_tex_lv", 'i'}, {"ezdof", "blur_power", 'f'}, {"ezdof", "near", 'f'}, {"ezdof", "focal", 'f'},
    {"ezdof", "focal_range", 'f'}, {"ezdof", "far", 'f'}, {"sky", "fog_bias", 'f'}, {"sky", "color", 'c'},
    {"fog", "color", 'c'}, {"fog", "density", 'f'}, {"color_balance", "whiteness", 'f'},
    {"color_balance", "max_luminance", 'f'}, {"color_balance", "illum_bias", 'f'},
    {"color_balance", "illum_blend", 'f'}, {"color_balance", "chara_color", 'c'}, {"color_balance", "bg_color", 'c'},
    {"light", "sh_light_power", 'f'}, {"light", "ibl_intensity", 'f'}, {"light", "ibl_intensity_bg", 'f'},
    {"light", "ibl_intensity_chara", 'f'}, {"light", "skin_light_intensity", 'f'},
    {"light", "directional_light_dir", 'v'}, {"light", "directional_light_color", 'c'}, {"light", "shadow_color", 'c'},
    {"light", "shadow_slices", 'i'}, {"light", "aperture", 'f'}, {"edge_bloom", "color", 'c'},
    {"wind", "wind_curve_offset_intensity_min", 'f'}, {"wind", "wind_curve_offset_intensity_max", 'f'},
    {"wind", "wind_curve_offset_intensity_cycle", 'f'}, {"wind", "wind_wave_intensity_min", 'f'},
    {"wind", "wind_wave_intensity_max", 'f'}, {"wind", "wind_wave_intensity_cycle", 'f'},
    {"wind", "wind_direction1", 'v'}, {"wind", "wind_direction2", 'v'}, {"wind", "wind_direction_cycle", 'f'}};

// rapidjson's side: every key of a record read into as many floats.
int readRecord(const rapidjson::Value& record, float* out) {
  int n = 0;
  for (const Key& k : kKeys) {
    const auto group = record.FindMember(k.group);
    if (group == record.MemberEnd() || !group->value.IsObject()) continue;
    const auto member = group->value.FindMember(k.key);
    if (member == group->value.MemberEnd()) continue;
    const rapidjson::Value& v = member->value;
    switch (k.kind) {
      case 'b': out[n++] = v.IsBool() && v.GetBool() ? 1.0f : 0.0f; break;
      case 'f': out[n++] = v.IsNumber() ? v.GetFloat() : 0.0f; break;
      case 'i': out[n++] = v.IsInt() ? static_cast<float>(v.GetInt()) : 0.0f; break;
      default:
        if (!v.IsObject()) break;
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) out[n++] = it->value.IsNumber() ? it->value.GetFloat() : 0.0f;
        break;
    }
  }
  return n;
}

std::string fiftyAreas() {
  std::vector<std::string> areas;
  for (int a = 0; a < kAreas; ++a) areas.push_back(ovn::test::sceneEffectRecord(static_cast<std::uint32_t>(a + 2)));
  return ovn::test::sceneEffectFile(ovn::test::sceneEffectRecord(1), areas);
}

void BM_ReadSceneEffectFile(benchmark::State& state) {
  const std::string text = fiftyAreas();
  ovn::TaskBase root(nullptr, "root", 0, 0);
  SceneEffectArea* area = SceneEffectArea::createInstance(&root);
  std::vector<float> sink(256);
  double ours = 0.0, peer = 0.0;
  bool ok = true;
  for (auto _ : state) {
    ours += ovn::bench::perCall(4, [&] {
      ovn::JsonDocument document;
      document.parse(text.c_str());
      const ovn::JsonElement* root = document.root();
      ok = ok && root && root->asObject();
      if (!ok) return;
      area->parseSceneEffect(*root->getMember("default_scene_effect_ps4")->asObject(), area->baseSets_[0]);
      area->parseAreas(*root->getMember("areas")->asArray());
    });
    peer += ovn::bench::perCall(4, [&] {
      rapidjson::Document document;
      document.Parse(text.c_str(), text.size());
      ok = ok && !document.HasParseError();
      if (!ok) return;
      readRecord(document["default_scene_effect_ps4"], sink.data());
      for (const rapidjson::Value& a : document["areas"].GetArray()) readRecord(a["scene_effect_ps4"], sink.data());
    });
  }
  if (!ok || area->areas_.count() != kAreas) state.SkipWithError("the file did not read");
  benchmark::DoNotOptimize(sink.data());
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["ratio_rapidjson"] = ours / peer;
  root.destroyChildren();
}
BENCHMARK(BM_ReadSceneEffectFile)->Unit(benchmark::kMicrosecond);

// The floor: a plain loop interpolating the floats of a set's size.
constexpr std::size_t kSetFloats = sizeof(SceneEffectParam) / sizeof(float);

void BM_BlendAndHandOverAgainstFloor(benchmark::State& state) {
  ovn::RenderConfig::create();
  ovn::TaskBase root(nullptr, "root", 0, 0);
  SceneEffectArea* area = SceneEffectArea::createInstance(&root);
  SceneEffectParam from;
  SceneEffectParam to;
  to.bloomWeight = 5.0f;
  to.fogColor = ovn::math::Vector4{200.0f, 0.5f, 0.8f, 1.0f};
  to.lightDir = ovn::math::Vector4{-1.0f, -2.0f, 0.5f, 0.0f};
  std::vector<float> a(kSetFloats, 1.0f), b(kSetFloats, 2.0f), c(kSetFloats);
  double blend = 0.0, handOver = 0.0, plain = 0.0;
  float t = 0.0f;
  for (auto _ : state) {
    t = t >= 1.0f ? 0.0f : t + 0.01f;
    blend += ovn::bench::perCall(64, [&] { area->blendSets(from, to, t); });
    handOver += ovn::bench::perCall(64, [&] { area->handOver(); });
    plain += ovn::bench::perCall(64, [&] {
      for (std::size_t i = 0; i < kSetFloats; ++i) c[i] = a[i] + (b[i] - a[i]) * t;
      benchmark::DoNotOptimize(c.data());
    });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["blend_ns"] = blend / n * 1e9;
  state.counters["handover_ns"] = handOver / n * 1e9;
  state.counters["plain_ns"] = plain / n * 1e9;
  state.counters["floats"] = static_cast<double>(kSetFloats);
  state.counters["ratio_blend_plain"] = blend / plain;
  state.counters["ratio_handover_plain"] = handOver / plain;
  root.destroyChildren();
  ovn::RenderConfig::destroy();
}
BENCHMARK(BM_BlendAndHandOverAgainstFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
