#pragma once
// PostFxGodray: the god rays, queued in "LayerPostFx" while "GodrayEnable" is on and post
// effects are not suppressed. Its Render draws nothing and it has no
// result, so the final composite adds none.
//
// Threads: Render runs on the render side.

#include "engine/render/frame/irender.h"

namespace ovn {

class TextureSurface;

class PostFxGodray final : public IRender {
public:
  void Render(RenderContext&) override {}
  // Per frame in the swap step (dt in seconds): nothing to move.
  void update(float) {}
  // The result the final composite reads; none.
  const TextureSurface* getOutput() const { return nullptr; }
};

}  // namespace ovn
