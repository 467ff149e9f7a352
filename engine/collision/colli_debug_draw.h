#pragma once
// The collision wireframe commands of the renderer's DrawHelper. The
// collision layer draws through the DrawHelper and defines these commands
// and their builders (DrawHelper::drawColliObject / drawColliTree) itself,
// so the renderer never depends on it.
//
// A command holds the collider (not owned: it must outlive the frame that
// draws it) and a scratch of three vertices and three indices a triangle,
// reserved from the frame's memory when it is queued on layer 11; its
// Render hands the scratch to the collider's draw, which writes the
// triangles and draws them. Builders: the frame-recording threads; Render:
// the layer sub-thread of layer 11.

#include <cstdint>

#include "engine/collision/colli_base.h"
#include "engine/render/draw/draw_helper.h"

namespace ovn {

// The state the two commands share.
class alignas(16) ColliDrawCommand : public DrawHelper::DrawCommand {
public:
  ColliDrawVertex* vertices_ = nullptr;
  std::uint16_t* indices_ = nullptr;
  std::uint32_t vertexCount_ = 0;  // three a triangle
  std::uint32_t indexCount_ = 0;
  std::uint8_t wireframe_ = 0;
  std::uint8_t drawFlagA_ = 0;
  std::uint8_t drawFlagB_ = 0;
  std::uint32_t drawValue_ = 0;

protected:
  // Program, blend 0, cull none, depth off, fill 2 when wireframe, both
  // projections; then draw(scratch) and the fill back to solid.
  template <class Draw>
  void renderWith(RenderContext& context, const Draw& draw);
};

class alignas(16) DrawHelper::ComDrawColliObject final : public ColliDrawCommand {
public:
  void Render(RenderContext& context) override;

  const ColliObject* colliObject_ = nullptr;
};

class alignas(16) DrawHelper::ComDrawColliTree final : public ColliDrawCommand {
public:
  void Render(RenderContext& context) override;

  const ColliTree* colliTree_ = nullptr;
};

}  // namespace ovn
