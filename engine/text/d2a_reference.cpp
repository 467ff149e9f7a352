/*
 * Builds a layout's group node and manages the one file detail it owns: setRefFile and the
 * destructor both free it through destroyRefFile, so replacing a detail does not leak the old one.
 */
#include "engine/text/d2a_reference.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/render/device/graphics_context.h"

namespace ovn {

void RefFile::setRefFile(Detail*& slot, const char* file) {
  // The old detail is freed first, so file must not point into its strings.
  destroyRefFile(slot);
  slot = memory::createTagged<Detail>("RefFile::Detail", memory::getCurrentAllocator());
  if (!slot) return;
  slot->file.assignCStr(file ? file : "");
  slot->fileNameId = crc32String(file ? file : "");
  slot->command.assignCStr("");
  slot->flag = 0;
}

void RefFile::destroyRefFile(Detail*& slot) { memory::destroyTagged(slot); }

D2aReference::D2aReference(D2aData* owner_, std::int32_t uniqueId_) : D2aCommon(owner_, uniqueId_) {
  type = kTypeReference;
  varPos.values[4] = -100.0f;
  varPos.channels[2].setValue(0, 1.0f);
  varPos.channels[3].setValue(0, 1.0f);
}

D2aReference::~D2aReference() { RefFile::destroyRefFile(refFile); }

void D2aReference::getAnchorOffset(float& dx, float& dy) const {
  dx = 0.0f;
  dy = 0.0f;
  const GraphicsContext* context = GraphicsContext::getInstance();
  if (!anchorEnable || !context) return;
  const float lx = context->letterboxX_;
  const float ly = context->letterboxY_;
  // Opposite bits cancel out: left with right gives dx 0. With offsets 40 and 20, left and down
  // give (-40, 20).
  if (anchorType & kAnchorLeft) dx -= lx;
  if (anchorType & kAnchorRight) dx += lx;
  if (anchorType & kAnchorUp) dy -= ly;
  if (anchorType & kAnchorDown) dy += ly;
}

void D2aReference::setChildren(const SimpleVector<D2aCommon*>& objects, bool useRoot) {
  children = objects;
  // Null entries stay in the list but are passed over; objects dropped from the former list are
  // not touched here.
  for (D2aCommon* child : children) {
    if (child) child->setParent(this, useRoot);
  }
}

void D2aReference::setRefFile(std::int32_t type, const char* file) {
  refType = type;
  RefFile::setRefFile(refFile, file);
}

}  // namespace ovn
