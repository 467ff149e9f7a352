// The sample tree's dialog layouts: the common dialog's window and its
// button column with their parts, read when the game task makes the dialog
// at start-up. The columns go without their button effects: five columns
// would read the effect layouts five times.

#include "tests/support/dialog_layout_writer.h"
#include "tests/support/sample_tree_parts.h"

namespace ovn::test::detail {

void addDialogFiles(SampleFiles& files) {
  DialogLayoutMeasures measures;
  measures.buttonEffects = false;
  for (DialogLayoutFile& layout : dialogLayoutFiles(measures)) {
    const std::string folder = "resource/common/d2anime/";
    add(files, folder + layout.name, std::move(layout.bytes), SampleUse::kChecked,
        layout.parent.empty() ? "" : folder + layout.parent);
  }
}

}  // namespace ovn::test::detail
