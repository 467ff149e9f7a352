// SH light images of the character lights: arbitrary bytes registered as
// the stage's SH light data registers them, then every reader over the
// registered image (evaluation at a few points, clamping, luminance, the
// placement transform and the debug outline).
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/render/light/chara_light.h"

namespace {

void countLine(const ovn::math::Vector4&, const ovn::math::Vector4&, float, std::uint32_t) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::CharaLight* lights = ovn::CharaLight::instance_;
  // Registration converts a foreign image in place: a copy of exactly the
  // input's size keeps an overread detectable.
  std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
  if (size) std::memcpy(bytes.get(), data, size);
  const std::uint32_t handle = lights->registerImage(size ? bytes.get() : nullptr, size);
  if (handle != 0) {
    namespace m = ovn::math;
    volatile float sink = 0.0f;
    ovn::SHCoefficients sh;
    const m::Vector4 points[] = {{0, 0, 0, 1}, {0.5f, 0.25f, -0.5f, 1}, {3, -2, 1, 1}, {1e6f, 0, 0, 1}};
    for (const m::Vector4& p : points) {
      lights->evaluate(sh, p, 0.5f);
      sink = sink + sh.c[0].x;
      m::Vector4 out;
      lights->clampToVolumes(out, p);
      sink = sink + out.x;
      m::Vector4 constants[7];
      lights->evaluateConstants(constants, nullptr, p, 0.25f, 1.0f);
    }
    sink = sink + lights->getAverageLuminance();
    ovn::CharaLight::lineDrawer = &countLine;
    lights->debugDraw(-1);
    ovn::CharaLight::lineDrawer = nullptr;
    lights->setImageTransform(handle, m::translationMatrix(m::Vector4{1, 2, 3, 0}));
    lights->evaluate(sh, points[1], 0.5f);
    lights->unregisterHandle(handle);
  }
  lights->unregisterAll();
  return 0;
}
