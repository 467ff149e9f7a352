#pragma once
// GPU particles: emitters whose particles live on the graphics card.

namespace ovn {
class RenderContext;
}

namespace ovn::effect {

class ParticleGPU {
public:
  virtual ~ParticleGPU() = default;
  // Advances and uploads on the render thread, then draws.
  void update(RenderContext& context);
};

}  // namespace ovn::effect
