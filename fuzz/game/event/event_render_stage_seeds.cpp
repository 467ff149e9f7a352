// Seeds of event_render_stage: frame controls (skips and pauses among
// them), then event function bodies that call the render names with their
// types, timed and at once, masks over the int range, NaN, infinities and
// huge times, holes and wrong types; every name of the family with no,
// mixed and extreme arguments; and the colour shift and radial blur around
// a skip.
#include <string>
#include <vector>

#include "fuzz/game/event/event_seed_lua.h"
#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed renderBody(const std::vector<std::uint8_t>& controls, const std::string& source) {
  ovn::fuzz::Seed seed{static_cast<std::uint8_t>(controls.size())};
  seed.insert(seed.end(), controls.begin(), controls.end());
  seed.insert(seed.end(), source.begin(), source.end());
  return seed;
}

const char* const kRenderAt = " EventCommandBase_SetCommonParameter(1, 0, 0)\n";

// Calls every render name (found in the globals, in sorted order) with the
// Lua argument list args, each with its own id.
std::string everyRenderName(const std::string& args) {
  return vask::fuzz::callEveryName({"render_"}, args, "0");
}

}  // namespace

OVN_FUZZ_SEEDS(event_render_stage) {
  return {
      renderBody({16, 16, 16, 16, 16, 16},
           std::string("render_setBloomWeight(0.5, 0, false)") + kRenderAt + "render_setBloomThreshold(0.5, 1, true)" + kRenderAt +
               "render_setColorFilterMultColor(true, {1, 0, 0}, 1)" + kRenderAt +
               "render_setColorMtxR2rgb({1, 2, 3}, 0.5, 5)" + kRenderAt + "render_setColorMtxAddColor({1, 0.5, 0}, 0, -1)" +
               kRenderAt + "render_setDamageEffect(true, 1, {0.2, 0.8}, {1, 0, 0}, 0.5, 2)" + kRenderAt +
               "render_setHitBlurCenter({0.5, 0.5}, 0, 2)" + kRenderAt + "render_setFogColor({0.5, 0.5, 0.5}, 3, false)" +
               kRenderAt + "render_setLightPower(2, 0, true)" + kRenderAt + "render_setLightLightSyncMode(1)" + kRenderAt +
               "render_setEzDofPattern(13, 3)" + kRenderAt +
               "render_setEzDofEnable(true, false, false, 0.2, {-1, 2}, {1, 5}, {1, 2})" + kRenderAt),
      renderBody({16, 208, 16, 16},
           std::string("render_startColorShift()") + kRenderAt + "render_endColorShift(2)" + kRenderAt +
               "render_setRadialBlur({0, 0, 0}, 1, 0.1, 0.2, 0.3)" + kRenderAt + "render_2DBlur(true, 1, 0.3, 0, 0)" + kRenderAt +
               "render_2DBlur(false, 0, 0, 0, 0)" + kRenderAt + "render_setHazeWeight(0.5)" + kRenderAt +
               "render_negaposiReversal(true)" + kRenderAt + "render_setShadowMapAperture(2)" + kRenderAt),
      renderBody({16, 80, 144, 16},
           std::string("render_setBloomWeight(0/0, 1, false)") + kRenderAt + "render_setBloomScale(1, 0/0, false)" + kRenderAt +
               "render_setBloomWeight(3e38, 1, false)" + kRenderAt + "render_setBloomWeight(-3e38, 1e30, false)" + kRenderAt +
               "render_setFogColor({1/0, 0, 0}, 1, false)" + kRenderAt + "render_setColorMtxG2rgb({1, 2}, 1, 2147483647)" +
               kRenderAt + "render_setDamageEffectParam({0/0, 1}, 1, -2147483648)" + kRenderAt +
               "render_setEzDofEnable(true, true, true, 0/0, {3e9, 0/0}, {1/0, 5}, {1, 2})" + kRenderAt +
               "render_endColorShift(1/0)" + kRenderAt + "render_endColorShift(0/0)" + kRenderAt +
               "render_setRadialBlur({0/0, 0, 0}, 1/0, 1e38, 1e38, 1e38)" + kRenderAt),
      renderBody({16, 16, 255}, everyRenderName("")),
      renderBody({16, 80, 144, 16, 208, 16}, everyRenderName("1, {1, 2, 3}, 0.5, true, {0.5, 0.5}, 'x', 2")),
      renderBody({16, 16, 16}, everyRenderName("0/0, 1e10, '%s%n', {nil, 1}, {1, 2}, false, -2147483648, 2147483647")),
      renderBody({63, 63, 63, 63},
           "for i = 1, 60 do render_setBloomWeight(i, i / 10, i % 2 == 0) "
           "EventCommandBase_SetCommonParameter(i, i / 20, 0) end\n"),
  };
}
