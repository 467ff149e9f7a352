#include "engine/text/d2a_reference.h"

#include "engine/core/name_id.h"
#include "engine/render/device/graphics_context.h"

namespace ovn {

D2aReference::D2aReference(D2aData* owner_, std::int32_t uniqueId_) : D2aCommon(owner_, uniqueId_) {
  type = kTypeReference;
  varPos.values[4] = -100.0f;
  varPos.channels[2].setValue(0, 1.0f);
  varPos.channels[3].setValue(0, 1.0f);
}

void D2aReference::getAnchorOffset(float& dx, float& dy) const {
  dx = 0.0f;
  dy = 0.0f;
  const GraphicsContext* context = GraphicsContext::getInstance();
  if (!anchorEnable || !context) return;
  const float lx = context->letterboxX_;
  const float ly = context->letterboxY_;
  if (anchorType & kAnchorLeft) dx -= lx;
  if (anchorType & kAnchorRight) dx += lx;
  if (anchorType & kAnchorUp) dy -= ly;
  if (anchorType & kAnchorDown) dy += ly;
}

void D2aReference::setChildren(const SimpleVector<D2aCommon*>& objects, bool useRoot) {
  children = objects;
  for (D2aCommon* child : children) {
    if (child) child->setParent(this, useRoot);
  }
}

void D2aReference::setRefFile(std::int32_t type, const char* file) {
  refType = type;
  refFile.file.assignCStr(file);
  refFile.fileNameId = crc32String(file ? file : "");
  refFile.command.assignCStr("");
  refFile.flag = 0;
}

}  // namespace ovn
