#include "tests/support/dialog_layout_writer.h"

#include "engine/core/name_id.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

// An object of a type keyed at frame 0: position (x, y, w, h, depth 0)
// and colour (alpha 255, white), shown over length frames.
D2bObject dialogLayoutWriterKeyed(std::uint16_t type, std::uint16_t id, const char* name, float x, float y, float w,
                                  float h, float length) {
  D2bObject o;
  o.type = type;
  o.uniqueId = id;
  o.nameId = crc32String(name);
  const float box[5] = {x, y, w, h, 0.0f};
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(box[c]);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(255.0f);
  o.dispEnd = length;
  return o;
}

D2bObject dialogLayoutWriterReference(std::uint16_t id, const char* file, float length) {
  D2bObject o = dialogLayoutWriterKeyed(5, id, file, 0.0f, 0.0f, 1.0f, 1.0f, length);
  o.refType = 1;
  o.file = file;
  return o;
}

D2bObject dialogLayoutWriterMessage(std::uint16_t id, const char* name, float boxHeight, float lineSpace,
                                    float length) {
  D2bObject o = dialogLayoutWriterKeyed(1, id, name, 0.0f, 0.0f, 32.0f, 32.0f, length);
  o.text = {{0, u"", 0}};  // one empty key, which the dialog's text replaces
  o.window[0] = 600.0f;
  o.window[1] = boxHeight;
  o.lineSpace = lineSpace;
  return o;
}

// A frame whose height (channel 3) is a margin; it draws nothing (alpha 0).
D2bObject margin(std::uint16_t id, const char* name, float height, float length) {
  D2bObject o = dialogLayoutWriterKeyed(2, id, name, 0.0f, 0.0f, 1.0f, height, length);
  o.color[0] = d2bValue(0.0f);
  return o;
}

// An untextured panel of one colour (alpha, red, green, blue) that shows
// from "to_active" to the end of the press and fades out over
// "to_passive" (the column's sections).
D2bObject activePanel(std::uint16_t id, const char* name, const float box[4], const float argb[4]) {
  D2bObject o = dialogLayoutWriterKeyed(0, id, name, box[0], box[1], box[2], box[3], 50.0f);
  o.flags = 0x400;
  const float a = argb[0];
  o.color[0].keys = {{0, 0.0f, 0}, {4, a, 0}, {30, a, 0}, {34, 0.0f, 0}, {50, 0.0f, 0}};
  // The press lightens it and it settles back.
  for (int c = 1; c < 4; ++c) {
    const float lighter = argb[c] + (255.0f - argb[c]) * 0.5f;
    o.color[c].keys = {{0, argb[c], 0}, {20, argb[c], 0}, {23, lighter, 0}, {30, argb[c], 0}};
  }
  return o;
}

DialogLayoutFile file(const std::string& name, const D2bLayout& layout, const std::string& parent = "") {
  return {name + ".d2b", writeD2b(layout), parent.empty() ? "" : parent + ".d2b"};
}

// The room-rule panel: the flexible dialog's rule part and the confirm
// dialog's own layout (the rows' pitch, background and list origin).
D2bLayout ruleLayout(const DialogLayoutMeasures& m) {
  D2bLayout rule;
  rule.sections = {{"loop", 0, 30}};
  rule.objects = {dialogLayoutWriterKeyed(2, 1, "n_multi_rule_00", 0.0f, m.ruleRows[0], 1.0f, 1.0f, 30.0f),
                  dialogLayoutWriterKeyed(2, 2, "n_multi_rule_01", 0.0f, m.ruleRows[1], 1.0f, 1.0f, 30.0f),
                  margin(3, "t_margin_upper_00", m.ruleMargins[0], 30.0f),
                  margin(4, "t_margin_lower_00", m.ruleMargins[1], 30.0f),
                  margin(5, "t_margin_height_00", m.ruleMargins[2], 30.0f),
                  dialogLayoutWriterKeyed(2, 6, "n_vertical_00", 0.0f, 0.0f + m.rowPitch, 1.0f, 1.0f, 30.0f),
                  dialogLayoutWriterKeyed(2, 7, "n_vertical_01", 0.0f, 0.0f, 1.0f, 1.0f, 30.0f),
                  dialogLayoutWriterKeyed(2, 8, "n_list_vertical", m.listOrigin[0], m.listOrigin[1], 1.0f,
                                          12.0f * m.rowPitch, 30.0f)};
  // The places are marks, drawn clear.
  for (std::size_t i : {0u, 1u, 5u, 6u, 7u}) rule.objects[i].color[0] = d2bValue(0.0f);
  // Untextured, so that it reads no picture: a dark panel behind the rows.
  D2bObject background = dialogLayoutWriterKeyed(0, 9, "t_bg_00", m.ruleBackgroundAt[0], m.ruleBackgroundAt[1], 700.0f,
                                                 m.confirmBackground, 30.0f);
  background.flags = 0x400;
  const float panel[4] = {220.0f, 18.0f, 26.0f, 54.0f};
  for (int c = 0; c < 4; ++c) background.color[c] = d2bValue(panel[c]);
  background.pos[4] = d2bValue(5.0f);
  rule.objects.push_back(background);
  return rule;
}

}  // namespace

std::vector<DialogLayoutFile> dialogLayoutFiles(const DialogLayoutMeasures& m) {
  std::vector<DialogLayoutFile> files;
  const std::vector<D2bSection> window = {{"in", 0, 6}, {"loop", 6, 36}, {"out", 36, 42}};
  const float length = 42.0f;
  {
    D2bLayout layout;
    layout.sections = window;
    // The dialog places the window's objects relative to the screen's
    // middle (the background's y and height, the note's and the item
    // status's y): they hang under a group standing there.
    D2bObject middle = dialogLayoutWriterKeyed(5, 6, "n_dialog_middle", 960.0f, 540.0f, 1.0f, 1.0f, length);
    // Untextured, so that it reads no picture; nine-sliced for its borders;
    // a dark blue panel centred on its place, under the white texts.
    D2bObject background = dialogLayoutWriterKeyed(0, 1, "t_bg_00", 0.0f, 0.0f, 900.0f, 400.0f, length);
    background.flags = 0x400 | 0x1;
    background.slice = 1;
    background.borders[0] = background.borders[1] = 8.0f;
    background.borders[2] = m.topBorder;
    background.borders[3] = m.bottomBorder;
    background.sliceTexture[0] = background.sliceTexture[1] = 64;
    background.color[1] = d2bValue(28.0f);
    background.color[2] = d2bValue(40.0f);
    background.color[3] = d2bValue(84.0f);
    // Opaque, so that nothing of the page under it shows through its texts;
    // faded out by the end of "out", as the closed window stays on it.
    const std::vector<D2bKey> fadeOut = {{0, 255.0f, 0}, {36, 255.0f, 0}, {42, 0.0f, 0}};
    background.color[0].keys = fadeOut;
    // The note and the item status: each part under its place, its text
    // window centred across the screen. They and the answers (which follow
    // "n_bg_anim") fade out with the window, so that no text stands over
    // the page once the window has gone from behind it.
    D2bObject note = dialogLayoutWriterKeyed(5, 4, "n_pos_note", 0.0f, 0.0f, 1.0f, 1.0f, length);
    D2bObject item = dialogLayoutWriterKeyed(5, 5, "n_pos_item_status", 0.0f, 0.0f, 1.0f, 1.0f, length);
    note.color[0].keys = fadeOut;
    item.color[0].keys = fadeOut;
    D2bObject answers = dialogLayoutWriterKeyed(2, 2, "n_bg_anim", 0.0f, 0.0f, 1.0f, 1.0f, length);
    answers.color[0].keys = fadeOut;
    layout.objects = {background, answers, dialogLayoutWriterKeyed(2, 3, "n_detail_anim", 0.0f, 0.0f, 1.0f, 1.0f, length)};
    std::uint16_t id = 10;
    for (const char* part : {"dialog_p_msg_note_00", "dialog_p_item_status_00", "multi_g_dialog_rule",
                             "dialog_g_mcode_custom_00", "dialog_p_item_margin_00", "dialog_xy_btn_select_00"}) {
      layout.objects.push_back(dialogLayoutWriterReference(id++, part, length));
    }
    for (D2bObject* part : {&layout.objects[3], &layout.objects[4]}) part->pos[0] = d2bValue(-300.0f);
    layout.objects[5].pos[0] = d2bValue(m.dialogRuleAt[0]);
    layout.objects[5].pos[1] = d2bValue(m.dialogRuleAt[1]);
    note.children = {10};
    item.children = {11};
    // The dress part is placed relative to the middle too.
    middle.children = {1, 4, 5, 13};
    layout.objects.push_back(note);
    layout.objects.push_back(item);
    layout.objects.push_back(middle);
    files.push_back(file("dialog_l_dialog_00", layout));
  }
  const std::vector<D2bSection> loop = {{"loop", 0, 30}};
  {
    D2bLayout note;
    note.sections = loop;
    note.objects = {dialogLayoutWriterMessage(1, "m_note_00", m.noteBoxHeight, m.noteLineSpace, 30.0f)};
    files.push_back(file("dialog_p_msg_note_00", note, "dialog_l_dialog_00"));
    D2bLayout item;
    item.sections = loop;
    item.objects = {dialogLayoutWriterMessage(1, "m_item_00", m.itemBoxHeight, 0.0f, 30.0f)};
    files.push_back(file("dialog_p_item_status_00", item, "dialog_l_dialog_00"));
    files.push_back(file("multi_g_dialog_rule", ruleLayout(m), "dialog_l_dialog_00"));
    D2bLayout dress;
    dress.sections = loop;
    dress.objects = {margin(1, "t_margin_upper_00", m.dressMargins[0], 30.0f),
                     margin(2, "t_margin_lower_00", m.dressMargins[1], 30.0f),
                     margin(3, "t_margin_height_00", m.dressMargins[2], 30.0f)};
    if (m.dressPanel) {
      dress.objects.push_back(dialogLayoutWriterReference(4, "com_p_detail_header_00", 30.0f));
      dress.objects.push_back(dialogLayoutWriterReference(5, "com_g_mcode_custom_setlist_00", 30.0f));
      dress.objects.push_back(dialogLayoutWriterReference(6, "com_p_detail_header_00", 30.0f));
    }
    files.push_back(file("dialog_g_mcode_custom_00", dress, "dialog_l_dialog_00"));
    D2bLayout itemMargin;
    itemMargin.objects = {margin(1, "t_margin_00", m.itemMargin, 1.0f)};
    files.push_back(file("dialog_p_item_margin_00", itemMargin, "dialog_l_dialog_00"));
    D2bLayout rows;
    rows.objects = {dialogLayoutWriterKeyed(2, 1, "n_btn_00", 0.0f, m.buttonRows[0], 1.0f, 1.0f, 1.0f),
                    dialogLayoutWriterKeyed(2, 2, "n_btn_01", 0.0f, m.buttonRows[1], 1.0f, 1.0f, 1.0f)};
    files.push_back(file("dialog_xy_btn_select_00", rows, "dialog_l_dialog_00"));
  }
  {
    const float columnLength = 50.0f;
    D2bLayout column;
    column.sections = {{"to_active", 0, 4},          {"loop_active", 4, 20},  {"exe_active_btndown", 20, 24},
                       {"exe_active_btnup", 24, 30}, {"to_passive", 30, 34}, {"loop_passive", 34, 50}};
    // The column stands at the screen's middle: its text centred on it,
    // over the chosen column's bar with its bright edge.
    D2bObject buttonText = dialogLayoutWriterMessage(1, "m_msg_com_00_anim", 42.0f, 0.0f, columnLength);
    buttonText.align = 1;
    const float bar[4] = {-200.0f, 2.0f, 400.0f, 46.0f};
    const float barColour[4] = {230.0f, 64.0f, 104.0f, 190.0f};
    const float edge[4] = {-200.0f, 2.0f, 8.0f, 46.0f};
    const float edgeColour[4] = {255.0f, 255.0f, 224.0f, 128.0f};
    column.objects = {activePanel(8, "t_bg_active_00", bar, barColour), activePanel(9, "t_cursor_00", edge, edgeColour),
                      buttonText, dialogLayoutWriterMessage(2, "m_lv_00_anim", 42.0f, 0.0f, columnLength),
                      dialogLayoutWriterMessage(3, "m_difficulty_00_anim", 42.0f, 0.0f, columnLength),
                      margin(4, "t_margin_upper_00", m.buttonMargins[0], columnLength),
                      margin(5, "t_margin_lower_00", m.buttonMargins[1], columnLength)};
    if (m.buttonEffects) {
      column.objects.push_back(dialogLayoutWriterReference(6, "com_g_eff_cyber_00", columnLength));
      column.objects.push_back(dialogLayoutWriterReference(7, "com_g_eff_cyber_00", columnLength));
    }
    files.push_back(file("dialog_g_btn_select_00", column));
    if (!m.buttonEffects) return files;
    // The effect's two layers, each with the labels its actions play.
    D2bLayout effect;
    effect.sections = {{"loop", 0, 10}};
    effect.objects = {dialogLayoutWriterReference(1, "com_p_eff_cyber_00", 10.0f),
                      dialogLayoutWriterReference(2, "com_p_eff_cyber_01", 10.0f)};
    files.push_back(file("com_g_eff_cyber_00", effect, "dialog_g_btn_select_00"));
    for (const char* layer : {"com_p_eff_cyber_00", "com_p_eff_cyber_01"}) {
      D2bLayout part;
      part.sections = {{"to_active", 0, 4},          {"loop_active_A", 4, 20},    {"loop_active_B", 4, 20},
                       {"exe_active_btndown", 20, 24}, {"exe_active_btnup", 24, 30}};
      files.push_back(file(layer, part, "com_g_eff_cyber_00"));
    }
  }
  return files;
}

std::vector<DialogLayoutFile> confirmLayoutFiles(const DialogLayoutMeasures& m) {
  std::vector<DialogLayoutFile> files;
  const std::vector<D2bSection> window = {{"in", 0, 6}, {"loop", 6, 36}, {"out", 36, 42}};
  const float length = 42.0f;
  {
    D2bLayout layout;
    layout.sections = window;
    // The rows stand at the anchor's height plus the list's place: the
    // overlay hangs at the anchor's height, its panel (the rule part's
    // background) at the list's place, so that the panel is behind them.
    D2bObject overlayRef = dialogLayoutWriterReference(3, "multi_g_detail_rule_overlay_00", length);
    overlayRef.pos[1] = d2bValue(m.anchorY);
    layout.objects = {dialogLayoutWriterKeyed(2, 1, "n_confirm_rule_anim", 0.0f, 0.0f, 1.0f, 1.0f, length),
                      dialogLayoutWriterKeyed(2, 2, "n_rule", 0.0f, m.anchorY, 1.0f, 1.0f, length), overlayRef};
    files.push_back(file("multi_l_confirm_rule_00", layout));
    D2bLayout overlay;
    overlay.sections = window;
    D2bObject caption = dialogLayoutWriterMessage(1, "m_caption_page_00", 42.0f, 0.0f, length);
    caption.pos[0] = d2bValue(m.listAt[0] + 20.0f);
    caption.pos[1] = d2bValue(m.listAt[1] + 20.0f);
    D2bObject rulePart = dialogLayoutWriterReference(4, "multi_g_dialog_rule", length);
    rulePart.pos[0] = d2bValue(m.listAt[0] - m.ruleBackgroundAt[0]);
    rulePart.pos[1] = d2bValue(m.listAt[1] - m.ruleBackgroundAt[1]);
    // The rule list's alpha follows "n_rule_anim": clear until the
    // overlay plays in and once it has played out.
    D2bObject ruleAnim = dialogLayoutWriterKeyed(2, 2, "n_rule_anim", m.ruleAnimX, 0.0f, 1.0f, 1.0f, length);
    ruleAnim.color[0].keys = {{0, 0.0f, 0}, {6, 255.0f, 0}, {36, 255.0f, 0}, {42, 0.0f, 0}};
    // The caption and the panel fade with the list: a window that has
    // played out shows nothing.
    caption.color[0].keys = ruleAnim.color[0].keys;
    rulePart.color[0].keys = ruleAnim.color[0].keys;
    overlay.objects = {caption, ruleAnim,
                       dialogLayoutWriterKeyed(2, 3, "n_list", m.listAt[0] - m.rowLeft,
                                               m.listAt[1] - m.ruleBackgroundAt[1], 1.0f, 1.0f, length),
                       rulePart};
    files.push_back(file("multi_g_detail_rule_overlay_00", overlay, "multi_l_confirm_rule_00"));
    files.push_back(file("multi_g_dialog_rule", ruleLayout(m), "multi_g_detail_rule_overlay_00"));
  }
  {
    D2bLayout item;
    item.sections = {{"loop", 0, 10}};
    // A row: the setting's title on the left, its value on the right, in
    // 26-unit glyphs, over a line blue or, highlighted, yellow.
    D2bObject title = dialogLayoutWriterMessage(1, "m_item_00", 42.0f, 0.0f, 10.0f);
    D2bObject value = dialogLayoutWriterMessage(2, "m_setting_00", 42.0f, 0.0f, 10.0f);
    for (D2bObject* text : {&title, &value}) {
      text->pos[2] = text->pos[3] = d2bValue(26.0f);
      text->window[0] = 330.0f;
    }
    title.pos[1] = value.pos[1] = d2bValue(-16.0f);
    title.pos[0] = d2bValue(m.rowLeft);
    value.pos[0] = d2bValue(m.rowLeft + 340.0f);
    D2bObject lineRef = dialogLayoutWriterReference(3, "list_p_item_multi_rule_line_00", 10.0f);
    lineRef.pos[0] = d2bValue(m.rowLeft);
    item.objects = {title, value, lineRef};
    files.push_back(file("list_g_item_multi_rule_00", item));
    D2bLayout line;
    line.sections = {{"loop_blue", 0, 10}, {"loop_yellow", 10, 20}};
    D2bObject rule = dialogLayoutWriterKeyed(2, 1, "n_line", 0.0f, 16.0f, 660.0f, 2.0f, 20.0f);
    rule.color[0] = d2bValue(200.0f);
    rule.color[1].keys = {{0, 110.0f, 0}, {9, 110.0f, 0}, {10, 240.0f, 0}, {20, 240.0f, 0}};
    rule.color[2].keys = {{0, 140.0f, 0}, {9, 140.0f, 0}, {10, 200.0f, 0}, {20, 200.0f, 0}};
    rule.color[3].keys = {{0, 210.0f, 0}, {9, 210.0f, 0}, {10, 80.0f, 0}, {20, 80.0f, 0}};
    line.objects = {rule};
    files.push_back(file("list_p_item_multi_rule_line_00", line, "list_g_item_multi_rule_00"));
  }
  return files;
}

}  // namespace ovn::test
