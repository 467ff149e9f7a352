#pragma once
// The layouts of the common dialog's window in the binary form (.d2b):
// the window "dialog_l_dialog_00" with its six child parts and the button
// column "dialog_g_btn_select_00" with its two button effects, small
// enough to read in a test. Every position and colour channel the dialog
// sets or measures is keyed at frame 0.
//
// Window sections: "in" 0-6, "loop" 6-36, "out" 36-42. Column sections:
// "to_active" 0-4, "loop_active" 4-20, "exe_active_btndown" 20-24,
// "exe_active_btnup" 24-30, "to_passive" 30-34, "loop_passive" 34-50: the
// chosen column's bar shows from "to_active" to the press's end, and no
// section ends on a frame another shows differently. The window's
// background fades out over the last frames of "out".

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct DialogLayoutFile {
  std::string name;  // file name with ".d2b"
  std::vector<std::uint8_t> bytes;
  std::string parent;  // the layout that refers to it ("" for the two roots)
};

// Measures written into the window's layouts.
struct DialogLayoutMeasures {
  float topBorder = 24.0f;
  float bottomBorder = 20.0f;
  float noteBoxHeight = 52.0f;  // note inset (52 - 42) / 2
  float noteLineSpace = 6.0f;
  float itemBoxHeight = 50.0f;
  float itemMargin = 12.0f;
  float buttonMargins[2] = {16.0f, 18.0f};  // upper, lower
  float buttonRows[2] = {0.0f, 72.0f};      // y of "n_btn_00", "n_btn_01"
  float ruleRows[2] = {0.0f, 40.0f};        // y of "n_multi_rule_00", "_01"
  float ruleMargins[3] = {8.0f, 10.0f, 200.0f};   // upper, lower, height
  float dressMargins[3] = {6.0f, 7.0f, 120.0f};   // upper, lower, height
  // The column's two button effects ("com_g_eff_cyber_00", each with its
  // layers "com_p_eff_cyber_00" and "_01"); without them the column's
  // effects stay unbound.
  bool buttonEffects = true;
  // The dress part's dress panel: the references "com_p_detail_header_00"
  // (twice) and "com_g_mcode_custom_setlist_00", whose files are the dress
  // panel's (basecamp_widget_layout_writer.h, dressPanelLayoutFiles); without
  // it the part holds only its margins.
  bool dressPanel = false;
  // The confirm window: its rows' pitch (the y of "n_vertical_00" minus
  // that of "n_vertical_01"), the list's origin ("n_list_vertical"), the
  // background's height, the anchor "n_rule"'s y and the overlay's "n_list"
  // and "n_rule_anim" x.
  float rowPitch = 40.0f;
  float listOrigin[2] = {20.0f, 100.0f};
  float confirmBackground = 560.0f;
  float anchorY = 200.0f;
  float listAt[2] = {300.0f, 50.0f};
  float ruleAnimX = 10.0f;
  // The rule part's background's place within the part; the confirm
  // window places the part so that its background stands at listAt, and
  // its rows keep their place against it.
  float ruleBackgroundAt[2] = {0.0f, 0.0f};
  // The x of a row's title against the row's place (its value 340 right of
  // it): the confirm window's list stands that much right of the part.
  float rowLeft = 0.0f;
  // The rule part's place in the dialog window (the dialog's rule block
  // lays its rows out at 960, 550 whatever the part's place).
  float dialogRuleAt[2] = {0.0f, 0.0f};
};

// Every file of the window and its column, the window first.
std::vector<DialogLayoutFile> dialogLayoutFiles(const DialogLayoutMeasures& measures = {});
// The confirm window "multi_l_confirm_rule_00" (sections as the dialog
// window's; "n_confirm_rule_anim", "n_rule", the reference
// "multi_g_detail_rule_overlay_00" with "m_caption_page_00", "n_rule_anim",
// "n_list" and the reference "multi_g_dialog_rule"), and the row
// "list_g_item_multi_rule_00" ("loop"; "m_item_00", "m_setting_00", the
// line "list_p_item_multi_rule_line_00": "loop_blue", "loop_yellow"). The
// scroll bar's "com_p_scrollbar_00" is the list windows'
// (list_layout_writer.h).
std::vector<DialogLayoutFile> confirmLayoutFiles(const DialogLayoutMeasures& measures = {});

}  // namespace ovn::test
