#pragma once
// PostFxEzDof: the easy depth of field, queued in "LayerDof" or, with "WithEffect" on,
// "LayerDof2" while "EZDOF" "Enable" is on and post effects are not
// suppressed. Its Render draws nothing: the picture keeps its focus.
//
// Threads: Render runs on the render side.

#include "engine/render/frame/irender.h"

namespace ovn {

class PostFxEzDof final : public IRender {
public:
  void Render(RenderContext&) override {}
};

}  // namespace ovn
