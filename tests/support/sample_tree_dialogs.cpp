// The sample tree's dialog layouts: the common dialog's window and its
// button column with their parts, read when the game task makes the dialog
// at start-up (the columns go without their button effects: five columns
// would read the effect layouts five times); the confirm window and its
// row, read when a room screen opens it (the rule panel's layout is the
// common dialog's). The dialog's dress part holds the dress panel.

#include "tests/support/dialog_layout_writer.h"
#include "tests/support/sample_tree_parts.h"

namespace ovn::test::detail {

void addDialogFiles(SampleFiles& files) {
  DialogLayoutMeasures measures;
  measures.buttonEffects = false;
  // The dress panel's files are the dress screens' (sample_tree_menus.cpp).
  measures.dressPanel = true;
  // The confirm window's rows right of the options' button column (to
  // x 600), where the options' preview shows them too.
  measures.listAt[0] = 640.0f;
  for (DialogLayoutFile& layout : dialogLayoutFiles(measures)) {
    const std::string folder = "resource/common/d2anime/";
    add(files, folder + layout.name, std::move(layout.bytes), SampleUse::kChecked,
        layout.parent.empty() ? "" : folder + layout.parent);
  }
  for (DialogLayoutFile& layout : confirmLayoutFiles(measures)) {
    if (layout.name == "multi_g_dialog_rule.d2b") continue;
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
}

}  // namespace ovn::test::detail
