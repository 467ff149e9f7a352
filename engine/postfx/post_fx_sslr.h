#pragma once
// PostFxSSLR: the screen-space reflections, queued in "LayerSSAO" while "SSLR" "Enable"
// is on and post effects are not suppressed. Its Render draws nothing and
// it keeps no targets to rebuild on a resize.
//
// Threads: Render runs on the render side.

#include "engine/render/frame/irender.h"

namespace ovn {

class PostFxSSLR final : public IRender {
public:
  void Render(RenderContext&) override {}
};

}  // namespace ovn
