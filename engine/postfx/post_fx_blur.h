#pragma once
// PostFxBlur: the 2D blur, queued in "Layer2DBlur" while "2D BLUR" "Enable" is on and
// post effects are not suppressed. Its Render draws nothing: the 2D layers
// stay sharp.
//
// Threads: Render runs on the render side.

#include "engine/render/frame/irender.h"

namespace ovn {

class PostFxBlur final : public IRender {
public:
  void Render(RenderContext&) override {}
};

}  // namespace ovn
