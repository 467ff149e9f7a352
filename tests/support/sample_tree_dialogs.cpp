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
  // The dialog's rule block: its six rows at 960, 550 + half the list's
  // origin (the block's page of six scales it), 425 to 625, centred on
  // the screen, inside the part's background (700 x 320) standing at 610,
  // 365 in the rule row of a dialog with a one-line message and a button.
  measures.listOrigin[1] = -250.0f;
  measures.ruleBackgroundAt[1] = -350.0f;
  measures.rowLeft = -335.0f;
  measures.dialogRuleAt[0] = 610.0f;
  measures.dialogRuleAt[1] = 715.0f;
  measures.ruleMargins[2] = 330.0f;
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
