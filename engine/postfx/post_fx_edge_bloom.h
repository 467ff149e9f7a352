#pragma once
// PostFxEdgeBloom: the edge bloom, queued in "LayerPostFx" while "EdgeBloom" "Enable" is on
// and post effects are not suppressed. Its Render draws nothing and it has
// no result, so the final composite's outline variant reads an empty mask.
//
// Threads: Render runs on the render side.

#include "engine/render/frame/irender.h"

namespace ovn {

class TextureSurface;

class PostFxEdgeBloom final : public IRender {
public:
  void Render(RenderContext&) override {}
  // The result the final composite reads; none.
  const TextureSurface* getOutput() const { return nullptr; }
};

}  // namespace ovn
