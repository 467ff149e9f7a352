#pragma once
// PostFxCFilter: the colour filter (trail glow), queued in "LayerPostFx" while an outline
// mode is shown. Its Render draws nothing and it keeps no trail target, so
// the final composite's outline variant reads an empty mask.
//
// Threads: Render runs on the render side.

#include "engine/render/frame/irender.h"

namespace ovn {

class TextureSurface;

class PostFxCFilter final : public IRender {
public:
  void Render(RenderContext&) override {}
  // The result the final composite reads; none.
  const TextureSurface* getTrailTarget() const { return nullptr; }
};

}  // namespace ovn
