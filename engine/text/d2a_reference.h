#pragma once
// ovn::D2aReference: the group node of a D2a layout (type 5): the parent of
// other objects, whose w and h channels scale its children, and the holder
// of an embedded layout file, whose content the child task bound to it
// draws. The layout's root "_root_" is one.
//
// Ownership and threads: as every D2a object (d2a_common.h).

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/text/d2a_common.h"

namespace ovn {

namespace RefFile {

// A layout file that a reference object of the layout names: its name
// without the extension and the name id of that name, the section the
// referenced layout starts in (empty: none) and its flag (bit 0: it loops).
// A reference owns at most one (tag "RefFile::Detail", current allocator).
struct Detail {
  SimpleString file;
  std::uint32_t fileNameId = 0;
  SimpleString command;
  std::int32_t flag = 0;
};

// Replaces the detail in slot by a new one naming file (null: the empty
// name), with an empty command and flag 0; the slot stays null when memory
// is exhausted.
void setRefFile(Detail*& slot, const char* file);
// Frees the detail in slot and nulls it.
void destroyRefFile(Detail*& slot);

}  // namespace RefFile

class D2aReference : public D2aCommon {
public:
  // Bits of anchorType: which letterbox offset moves the children.
  enum AnchorType : std::int32_t {
    kAnchorLeft = 0x1,    // left by the horizontal letterbox offset
    kAnchorRight = 0x2,   // right by it
    kAnchorUp = 0x4,      // up by the vertical letterbox offset
    kAnchorDown = 0x8,    // down by it
  };

  // Type 5, current depth -100; the frame-0 keys of w and h (when the
  // channels have them) are 1.0.
  D2aReference(D2aData* owner, std::int32_t uniqueId);
  // Frees the referenced-file detail.
  ~D2aReference() override;

  // Draws nothing: a reference's content is drawn by the child task bound
  // to it.
  void draw(float deltaSeconds) override { (void)deltaSeconds; }

  // The letterbox offsets by which the children are moved: 0, 0 unless
  // anchorEnable is set and a graphics context exists.
  void getAnchorOffset(float& dx, float& dy) const;
  // The text form's children: the list replaces children and each object
  // in it takes this reference as its parent (setParent with useRoot).
  void setChildren(const SimpleVector<D2aCommon*>& objects, bool useRoot);
  // refType = type; refFile becomes a detail naming file, with an empty
  // command and flag 0.
  void setRefFile(std::int32_t type, const char* file);

  // The objects hung under this reference, in file order.
  SimpleVector<D2aCommon*> children;
  // The kind of referenced file; 0 for none.
  std::int32_t refType = 0;
  // The referenced layout file, owned; null for none.
  RefFile::Detail* refFile = nullptr;
  std::uint8_t anchorEnable = 0;
  std::int32_t anchorType = 0;
};

}  // namespace ovn
